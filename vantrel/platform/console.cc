// The local console: one screen model with its ANSI interpreter, shown on
// the sysop's terminal by the renderer, with the sysop's keys decoded from it.
#include "vantrel/platform/console.h"

#include <memory>

#include "vantrel/terminal/ansi.h"
#include "vantrel/terminal/charset.h"
#include "vantrel/platform/context.h"
#include "vantrel/platform/host.h"
#include "vantrel/terminal/keys.h"
#include "vantrel/terminal/render.h"
#include "vantrel/terminal/screen.h"
#include "vantrel/platform/viewers.h"

namespace vantrel::detail {

struct Console {
  Console() { blank.SetCursorVisible(false); }
  Screen screen;
  AnsiInterpreter ansi{screen};
  // Made at the first flush to a terminal, when the host can say whether it
  // takes UTF-8; dropped on Reset, so the next flush starts from a clear
  // terminal.
  std::unique_ptr<Renderer> renderer;
  unsigned resizes = 0;  // the terminal's resize count the renderer knows
  bool bell = false;     // a BEL was written since the last frame
  // Bytes written that the interpreter has not taken yet: the model takes
  // them when anything looks at it or changes it, so a long display costs
  // the caller nothing while it goes out (see Write).
  std::string pending;
  KeyDecoder keys;
  // A UTF-8 terminal's characters to CP437 keys, as the caller's are.
  Utf8KeyDecoder utf8Keys;
  // The local display is off: the terminal shows this cleared screen.
  bool shown = true;
  Screen blank;
};

namespace {

Console& TheConsole() { return TheDoor().console.Get(); }

constexpr size_t kTakeAt = 256 * 1024;  // pending bytes taken at once
constexpr size_t kKeep = 16 * 1024;     // room kept after a long display

// The model brought up to date with everything written.
Screen& S() {
  Console& c = TheConsole();
  if (!c.pending.empty()) {
    c.ansi.Feed(c.pending.data(), c.pending.size());
    c.pending.clear();
    if (c.pending.capacity() > kKeep) std::string().swap(c.pending);
  }
  return c.screen;
}

// The next frame, or "" when there is no terminal or nothing changed. A
// resized terminal gets the whole screen again, fitted to its size; a bell
// rings after the frame.
std::string Frame() {
  Console& c = TheConsole();
  Host& host = TheHost();
  bool bell = c.bell;
  c.bell = false;
  if (!host.TerminalPresent()) return "";
  int rows = 0, cols = 0;
  unsigned resizes = 0;
  host.TerminalSize(rows, cols, resizes);
  if (!c.renderer) {
    c.renderer = std::make_unique<Renderer>(host.TerminalUtf8());
    c.resizes = resizes;
  }
  if (resizes != c.resizes) {
    c.resizes = resizes;
    c.renderer->Invalidate();
  }
  c.renderer->SetSize(rows, cols);
  std::string out = c.renderer->Frame(c.shown ? S() : c.blank);
  if (bell) out += '\a';
  return out;
}

}  // namespace

namespace console {

Screen& Model() { return S(); }

// Kept for the model to take later, in one go, before anything reads or
// changes it; a display longer than kTakeAt is taken in steps of that size.
void Write(std::string_view bytes) {
  Console& c = TheConsole();
  if (bytes.find('\a') != std::string_view::npos) c.bell = true;
  // A long display: room for all it may leave pending, taken once.
  if (c.pending.size() + bytes.size() > kKeep &&
      c.pending.capacity() < kTakeAt + kKeep)
    c.pending.reserve(kTakeAt + kKeep);
  c.pending.append(bytes.data(), bytes.size());
  if (c.pending.size() >= kTakeAt) S();
}

void SetCursor(int row, int col) { S().MoveCursor(row, col); }

void GetCursor(int& row, int& col) {
  row = S().CursorRow();
  col = S().CursorCol();
}

void SetCursorVisible(bool visible) { S().SetCursorVisible(visible); }

void WriteCharAttr(uint8_t ch, uint8_t attr) {
  S().SetCell(S().CursorRow(), S().CursorCol(), ch, attr);
}

void Teletype(uint8_t ch) {
  Screen& s = S();
  switch (ch) {
    case 7:
      TheConsole().bell = true;
      break;
    case 8:
      s.Backspace();
      break;
    case 10:
      s.LineFeed();
      break;
    case 13:
      s.CarriageReturn();
      break;
    default:
      s.Print(ch);
      break;
  }
}

void PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  S().SetCell(row, col, ch, attr);
}

uint16_t ReadCell(int row, int col) { return S().Cell(row, col); }

void SetScrollRegion(int top, int bottom) { S().SetRegion(top, bottom); }

void SetColor(int fg, int bg) {
  // A foreground of 16 or more blinks, as in a packed attribute.
  S();
  TheConsole().ansi.SetAttr(
      static_cast<uint8_t>((fg & 16 ? 0x80 : 0) | (bg & 7) << 4 | (fg & 15)));
}

void Clear() { S().Clear(); }

void SaveCells(uint16_t cells[2000]) {
  for (int i = 0; i < kScreenCells; ++i)
    cells[i] = S().Cell(i / kScreenCols + 1, i % kScreenCols + 1);
}

void LoadCells(const uint16_t cells[2000]) {
  for (int i = 0; i < kScreenCells; ++i)
    S().SetCell(i / kScreenCols + 1, i % kScreenCols + 1,
                static_cast<uint8_t>(cells[i] & 0xFF),
                static_cast<uint8_t>(cells[i] >> 8));
}

void Flush() {
  std::string bytes = Frame();
  if (!bytes.empty()) TheHost().TerminalWrite(bytes);
  viewers::Flush(S());
}

void SetLocalShown(bool shown) {
  Console& c = TheConsole();
  if (c.shown == shown) return;
  c.shown = shown;
  c.blank.SetCursorVisible(false);
  if (c.renderer) c.renderer->Retarget();
}

void Restore() {
  // Only a terminal we have taken over is handed back, once: the last
  // changes are shown first. A later flush takes it over afresh (after the
  // sysop's shell); a second restore at the end has nothing to undo.
  Renderer* renderer = TheConsole().renderer.get();
  if (!renderer || !renderer->Started() || !TheHost().TerminalPresent()) return;
  std::string bytes = Frame();
  bytes += TerminalRestoreBytes(renderer->BottomRow());
  renderer->Invalidate();
  TheHost().TerminalWrite(bytes);
}

Key ReadKey() {
  Console& c = TheConsole();
  Host& host = TheHost();
  if (host.TerminalPresent()) {
    std::string bytes = host.TerminalRead();
    // A character CP437 has no glyph for is dropped whole, as the caller's.
    if (host.TerminalUtf8()) bytes = c.utf8Keys.Keys(bytes);
    int64_t now = host.MonotonicMs();
    if (bytes.empty()) {
      c.keys.Tick(now);
    } else {
      c.keys.Feed(bytes, now);
    }
  }
  return c.keys.Next();
}

bool KeyPending() {
  return TheConsole().keys.EscapeWaiting() || viewers::KeyPending();
}

}  // namespace console

}  // namespace vantrel::detail
