// The drop-file readers and writers, one file per format with its reader and
// writer side by side. Each reader sets DropFileKind first and fills the
// session record from DropFilePath; each writer rewrites what it read. The
// table in formats.h says which name selects which.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::detail {

// Runs before every reader: a missing drop file shows "Error reading System
// File!!" and is error 53 at the reader's location.
void CheckDropFile(const std::string& path, int16_t location);

void ReadPcboardSys();   void WritePcboardSys();   // kind 1
void ReadPcboardDat();   void UpdateUserFile();    // shared by kinds 1, 2
void ReadUsersSys();     void WriteUsersSys();     // kind 2
void ReadDoorSys();      void WriteDoorSys();      // kind 3
void ReadCallInfo();     void WriteCallInfo();     // kind 4
void ReadDorInfo();      void WriteDorInfo();      // kind 6
void ReadSfDoors();      void WriteSfDoors();      // kind 7
void ReadUserInfo();     void WriteUserInfo();     // kind 8 (after DOOR.SYS)
void ReadDoorSysAndUserInfo();  // the DOOR.SYS beside it, then USERINFO.DAT
void ReadGtUser();                                 // kind 9, never written
void ReadGtUserWith(const std::vector<std::string>& config);  // port, node
void ReadTriBbs();       void WriteTriBbs();       // kind 10
void ReadDoor32();                                 // kind 11, never written

// hh:mm as minutes: first two characters * 60 + last two characters.
int16_t HourMinuteToMinutes(const std::string& text);
// The caller's logon time: CallTimeText and its minutes.
void SetCallTime(const std::string& hourMinute);

}  // namespace vantrel::detail
