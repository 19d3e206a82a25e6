// What the vokrina command says about itself, and the door directory it
// lays out for a sysop (vokrina --init DIR).
#include "vokrina/setup.h"

#include "vokrina/questions.h"
#include "vokrina/questions_import.h"

// VOKRINA_VERSION comes from the build (cmake/install.cmake), where the
// package's version is written too.

namespace {

// CR LF like every text file the door writes; the lines after the fourth
// are not read (lines 5 and 6 only for GTUSER.BBS: its port and node).
const char kSample[] =
    "/bbs/node%NODE%/DOOR32.SYS\r\n"
    "My Board\r\n"
    "Sysop-first-name\r\n"
    "Sysop-last-name\r\n"
    "\r\n"
    "\r\n"
    "Vokrina's configuration: only the first four lines are read.\r\n"
    "  1  the drop file the board writes (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF,\r\n"
    "     PCBOARD.SYS, USERS.SYS, CALLINFO.BBS, USERINFO.DAT, SFDOORS.DAT,\r\n"
    "     GTUSER.BBS or TRIBBS.SYS); %NODE% is the number given with --node,\r\n"
    "     %PCBNODE%, %PCBDIR%, %PCBDRIVE% and %WCNODEID% come from the\r\n"
    "     environment. --dropfile PATH on the command line replaces this line.\r\n"
    "  2  the board's name   3  the sysop's first name   4  last name\r\n"
    "  (5, 6: COM port and node, read only for GTUSER.BBS; leave them blank.)\r\n"
    "One file serves every node:\r\n"
    "  vokrina /bbs/doors/vokrina/VOKRINA.CFG --node 3\r\n"
    "Run the door with this directory as its working directory: the score\r\n"
    "file and bulletins are written here. See vokrina(6) and vantrel(7).\r\n";

// The settings file --init writes: every key with the value the game has
// without it, commented out, so the sample changes nothing until edited.
const char kSettings[] =
    "# Vokrina's settings: \"key = value\" lines under [section] headers;\r\n"
    "# \"#\" or \";\" begins a comment. Without this file, or with every\r\n"
    "# key commented out as here, the game plays as it always has.\r\n"
    "\r\n"
    "[game]\r\n"
    "# Questions in one quiz; 0 puts the whole set.\r\n"
    "# round = 0\r\n"
    "# yes: each quiz asks the set in a fresh random order, no question\r\n"
    "# twice; no: in the file's order.\r\n"
    "# shuffle = no\r\n"
    "# The sets' names in the menu (up to 23 columns; the keys stay W, P, S).\r\n"
    "# set1 = Words\r\n"
    "# set2 = Phrases\r\n"
    "# set3 = Sentences\r\n"
    "# yes: the caller sees the score after each answer and at a quiz's end.\r\n"
    "# show_score = no\r\n";

}  // namespace

const vantrel::Program& VokrinaProgram() {
  static const vantrel::Program program = {
      .name = "vokrina",
      .version = VOKRINA_VERSION,
      .summary = "Vokrina " VOKRINA_VERSION
                 ": a multiple-choice vocabulary quiz door with a top-ten bulletin.",
      .usage = "vokrina CONFIG-FILE [/FD] [--node N] [--dropfile PATH] "
               "[--connect HOST:PORT] | vokrina LOCAL | vokrina --init DIR",
      .notes =
          "Settings (environment): VANTREL_COM<n> (the caller link of port n: a\n"
          "device, fd:N, stdio or tcp:HOST:PORT), VANTREL_TELNET, VANTREL_FLOW\n"
          "(rtscts, xonxoff, none), VANTREL_CLOCAL, VANTREL_CONSOLE, VANTREL_LOG\n"
          "(a file for the failure reports where there is no system log).\n"
          "See vokrina(6) and vantrel(7).\n",
      .dataFiles = {"QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"},
      .sampleName = "VOKRINA.CFG",
      .sampleText = kSample,
      .settingsName = "VOKRINA.INI",
      .settingsText = kSettings,
      .commands =
          {{.option = "--check-questions",
            .args = "[FILE...]",
            .help = "check question files (QUEST1-3.DAT when none is named)",
            .run = CheckQuestionsCommand},
           {.option = "--import",
            .args = "opentdb|aiken|gift FILE --set N [--replace|--append] "
                    "[--seed N]",
            .help = "make set N's QUESTn.DAT from a quiz maker's file",
            .run = ImportCommand}},
  };
  return program;
}
