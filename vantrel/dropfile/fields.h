// What the drop-file formats share: the lines of a text drop file, numbers
// as boards write them, and the fields of the binary records (little-endian
// numbers, fixed-width text padded with blanks), each read with its length
// checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::detail {

namespace dropfile {

// --- Text drop files ---------------------------------------------------------

using Lines = std::vector<std::string>;

// Line n (1 is the first) exactly as read; empty past the end of the file.
const std::string& Raw(const Lines& lines, int n);
// Line n with blanks removed at both ends.
std::string Text(const Lines& lines, int n);
bool Has(const Lines& lines, int n);  // the file reached line n

// Decimal digits with a leading "-" when negative and no blanks.
std::string Number(int64_t value);
// As Number, with one leading blank when not negative.
std::string BlankNumber(int64_t value);

// The number formed by the text after the first three characters of a port
// line (COM2: gives 2); a line shorter than three characters cannot name a
// port and is an illegal function call (error 5).
int16_t PortNumber(const std::string& portLine);

// A number as a board's 16-bit field holds it: the low 16 bits, signed
// (32768 is -32768), as the board's own arithmetic would leave it.
int16_t Int16(int value);

// True when text contains piece.
bool Contains(const std::string& text, const std::string& piece);

// Pieces of a text that may be shorter than asked for (0-based from).
std::string Mid(const std::string& text, size_t from, size_t count);
std::string Right(const std::string& text, size_t count);

// --- Binary records ----------------------------------------------------------

uint8_t GetByte(const std::string& record, size_t at);
int16_t GetInt(const std::string& record, size_t at);   // 2 bytes, signed
int32_t GetLong(const std::string& record, size_t at);  // 4 bytes, signed
std::string GetText(const std::string& record, size_t at, size_t width);

void PutByte(std::string& record, size_t at, int32_t value);  // clamped 0..255
void PutInt(std::string& record, size_t at, int32_t value);   // low 16 bits
void PutLong(std::string& record, size_t at, int32_t value);
// Text cut to width or padded on the right with blanks; a field that holds
// the text already, blank or NUL padding around it aside, is left as it is.
void PutText(std::string& record, size_t at, size_t width,
             const std::string& text);

}  // namespace dropfile

}  // namespace vantrel::detail
