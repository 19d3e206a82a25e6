// The top-ten score file and its two bulletins.
#pragma once

#include <cstdint>
#include <string>

struct ScoreEntry {
  int32_t score = 0;
  std::string name;
};

// The plain bulletin's name as the score file gives it (LoadScores,
// AskTopTen).
extern std::string BulletinFile;

// Reads the score file (creating it when missing or damaged).
void LoadScores(std::string& scoreFile, std::string& bulletinFile,
                ScoreEntry entries[10]);
// Enters a score for the caller and writes all three files, under the score
// file's lock (VOKRINA.LCK). False when another process held the lock past
// its bound: nothing was written, and the sysop has been told.
bool RecordScore(int32_t score);
// Writes the plain bulletin, the score file and the colour bulletin.
void WriteBulletins(const std::string& scoreFile,
                    const std::string& bulletinFile,
                    const ScoreEntry entries[10]);
// The colour bulletin's name made from the plain one (VOKRINA.BLT ->
// VOKRINAG.BLT).
std::string ColourBulletinName(const std::string& bulletinFile);
// Whether AskTopTen asks the caller before it shows the list.
enum class TopTenQuestion { Ask, Skip };
// Shows the plain bulletin, asking first when told to.
void AskTopTen(TopTenQuestion question);
