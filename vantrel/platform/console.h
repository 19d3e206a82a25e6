// The local console: the sysop's 80 x 25 text screen and keyboard.
//
// The screen model (screen.h) is both the "console device" whose ANSI
// interpreter draws what the door writes, and the "text screen memory" that
// the BIOS-style operations read and write cell by cell. The renderer shows
// the model on the sysop's terminal; keys typed there are decoded into keys
// (keys.h). Rows and columns here are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vantrel/terminal/keys.h"

namespace vantrel::detail {

class Screen;

namespace console {

// The model itself (tests read cells from it).
Screen& Model();

// The console device: bytes through the ANSI interpreter at the cursor.
// They are kept and taken by the model in one go before anything here next
// reads or changes it (a flush included), so that a long display costs its
// caller nothing while it goes out.
void Write(std::string_view bytes);

// BIOS-style operations on the cells.
void SetCursor(int row, int col);            // place the cursor
void GetCursor(int& row, int& col);
void SetCursorVisible(bool visible);
void WriteCharAttr(uint8_t ch, uint8_t attr);  // at the cursor, cursor stays
// A cell of an overlay drawn over the caller's screen (the status rows):
// the cursor, the colour and the scrolling region stay as they are.
void PutCell(int row, int col, uint8_t ch, uint8_t attr);
void Teletype(uint8_t ch);                   // at the cursor, cursor advances
uint16_t ReadCell(int row, int col);         // character | attribute << 8
void SetScrollRegion(int top, int bottom);   // rows 1-23 or 1-25
void SetColor(int fg, int bg);               // colour for teletype and clears
void Clear();                                // whole screen, current colour
void SaveCells(uint16_t cells[2000]);        // 2000 cells, row by row
void LoadCells(const uint16_t cells[2000]);

// Shows what changed on the sysop's terminal and to every attached viewer.
// Called before every wait and pause, not after every write.
void Flush();

// Whether the sysop's terminal shows the model (the local display toggle).
// Hidden, it shows a cleared screen while the model stays current: viewers
// and the screen save still see what the caller sees.
void SetLocalShown(bool shown);

// Puts the sysop's terminal back as it was found (every exit path).
void Restore();

// The next local key, without waiting (none when nothing was typed).
Key ReadKey();

// True while a lone ESC waits to be told from the start of a key sequence;
// a wait for input should then last at most a few tens of milliseconds, so
// that ReadKey can hand over the Escape key in time.
bool KeyPending();

}  // namespace console

}  // namespace vantrel::detail
