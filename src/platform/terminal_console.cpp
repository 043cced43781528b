#include "platform/terminal_console.h"

// The wide-character half of ncurses (cchar_t, wget_wch) is what draws CP437 as Unicode.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/full_write.h"

namespace keldo {
namespace {

// PC colour 0..7 (black, blue, green, cyan, red, magenta, brown, light grey) to curses colour.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Scan codes of the extended keys a PC keyboard sends with character 0.
struct ExtendedKey {
  int curses_key;
  uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {KEY_UP, 72},  {KEY_DOWN, 80},  {KEY_LEFT, 75},  {KEY_RIGHT, 77}, {KEY_HOME, 71},
    {KEY_END, 79}, {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_DC, 83},    {KEY_IC, 82},
};

FILE* OpenDuplicate(int fd, const char* mode) {
  // A duplicate, so that fclose leaves the caller's descriptor open.
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  FILE* file = ::fdopen(copy, mode);
  if (file == nullptr) ::close(copy);
  return file;
}

class TerminalConsole : public LocalConsole {
 public:
  TerminalConsole(int in_fd, int out_fd, std::string help_line)
      : in_fd_(in_fd), out_fd_(out_fd), help_line_(std::move(help_line)) {}
  ~TerminalConsole() override { Close(); }
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  ScreenModel& screen() override { return screen_; }

  int input_fd() const override { return in_fd_; }

  void Present() override {
    if (state_ == State::kIdle && (!help_line_.empty() || !(screen_ == ScreenModel{}))) Start();
    if (state_ != State::kActive) return;
    Draw();
    // A model replaced by a fresh one counts its bells from 0 again.
    bells_rung_ = std::min(bells_rung_, screen_.bells());
    for (; bells_rung_ < screen_.bells(); ++bells_rung_) beep();
    refresh();
  }

  std::optional<LocalKey> PollKey() override {
    if (state_ != State::kActive) return std::nullopt;
    for (;;) {
      wint_t wc = 0;
      int kind = wget_wch(stdscr, &wc);
      if (kind == ERR) return std::nullopt;
      if (kind == KEY_CODE_YES && wc == KEY_RESIZE) {
        Draw();
        refresh();
        continue;
      }
      if (kind == KEY_CODE_YES) {
        if (std::optional<LocalKey> key = FromKeyCode(static_cast<int>(wc))) return key;
        continue;
      }
      if (std::optional<LocalKey> key = FromCharacter(static_cast<char32_t>(wc))) return key;
    }
  }

  void Close() override {
    if (state_ != State::kActive) {
      state_ = State::kClosed;
      return;
    }
    state_ = State::kClosed;
    endwin();
    std::fflush(out_file_);
    delscreen(screen_handle_);
    screen_handle_ = nullptr;
    std::fclose(in_file_);
    std::fclose(out_file_);
    in_file_ = out_file_ = nullptr;
    RestoreLocale();
    const std::string text = LastText();
    WriteFully(out_fd_, text.data(), text.size());
  }

 private:
  enum class State { kIdle, kActive, kFailed, kClosed };

  void Start() {
    // A terminal that cannot be opened stays headless for good.
    state_ = State::kFailed;
    SelectUtf8Locale();
    in_file_ = OpenDuplicate(in_fd_, "r");
    out_file_ = OpenDuplicate(out_fd_, "w");
    if (in_file_ != nullptr && out_file_ != nullptr) {
      screen_handle_ = newterm(nullptr, out_file_, in_file_);
    }
    if (screen_handle_ == nullptr) {
      if (in_file_ != nullptr) std::fclose(in_file_);
      if (out_file_ != nullptr) std::fclose(out_file_);
      in_file_ = out_file_ = nullptr;
      RestoreLocale();
      return;
    }
    state_ = State::kActive;
    set_term(screen_handle_);
    // raw, not cbreak: Ctrl-C and Ctrl-Z are keys for the door, as on a DOS keyboard.
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    StartColors();
    erase();
  }

  void StartColors() {
    colors_ = ColorMode::kNone;
    if (!has_colors() || start_color() == ERR) return;
    // Pair 0 is fixed as light grey on black, so the numbering puts that combination there:
    // pair = background * foregrounds + (foreground ^ 7).  That fits the 64 pairs of an
    // 8-colour terminal.
    int foregrounds = 0;
    if (COLORS >= 16 && COLOR_PAIRS >= 128) {
      colors_ = ColorMode::kSixteen;
      foregrounds = 16;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colors_ = ColorMode::kEight;
      foregrounds = 8;
    } else {
      return;
    }
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        int pair = PairNumber(fg, bg);
        if (pair == 0) continue;
        short curses_fg = static_cast<short>(kCursesColor[fg & 7] + (fg & 8));
        init_pair(static_cast<short>(pair), curses_fg, kCursesColor[bg]);
      }
    }
  }

  int PairNumber(int fg, int bg) const {
    int foregrounds = colors_ == ColorMode::kSixteen ? 16 : 8;
    return bg * foregrounds + ((fg % foregrounds) ^ 7);
  }

  void CellLook(const Cell& cell, attr_t& attrs, short& pair) const {
    attrs = A_NORMAL;
    pair = 0;
    if (cell.blink) attrs |= A_BLINK;
    switch (colors_) {
      case ColorMode::kSixteen:
        pair = static_cast<short>(PairNumber(cell.color, cell.background));
        break;
      case ColorMode::kEight:
        pair = static_cast<short>(PairNumber(cell.color & 7, cell.background));
        if (cell.color >= 8) attrs |= A_BOLD;
        break;
      case ColorMode::kNone:
        if (cell.color >= 8) attrs |= A_BOLD;
        if (cell.background != 0) attrs |= A_REVERSE;
        break;
    }
  }

  void Draw() {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    rows = std::min(rows, ScreenModel::kRows);
    columns = std::min(columns, ScreenModel::kColumns);
    std::vector<cchar_t> line(static_cast<size_t>(std::max(columns, 0)));
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= columns; ++c) {
        const Cell& cell = screen_.At(c, r);
        attr_t attrs = A_NORMAL;
        short pair = 0;
        CellLook(cell, attrs, pair);
        wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
        setcchar(&line[static_cast<size_t>(c - 1)], text, attrs, pair, nullptr);
      }
      // The n-string form does not move the cursor, so the bottom right cell is safe.
      if (columns > 0) mvadd_wchnstr(r - 1, 0, line.data(), columns);
    }
    DrawHelpLine();
    if (rows > 0 && columns > 0) {
      move(std::min(screen_.row(), rows) - 1, std::min(screen_.column(), columns) - 1);
    }
    curs_set(screen_.cursor_visible() ? 1 : 0);
  }

  void DrawHelpLine() {
    if (help_line_.empty()) return;
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    if (rows <= 0 || columns <= 0) return;
    int row = std::min(rows - 1, ScreenModel::kRows);
    // Not the terminal's bottom right cell: writing there would scroll it.
    int width = std::min(row == rows - 1 ? columns - 1 : columns, ScreenModel::kColumns);
    std::string text = help_line_.substr(0, static_cast<size_t>(width));
    text.resize(static_cast<size_t>(width), ' ');
    attr_set(A_REVERSE, 0, nullptr);
    mvaddnstr(row, 0, text.c_str(), static_cast<int>(text.size()));
    attr_set(A_NORMAL, 0, nullptr);
  }

  static std::optional<LocalKey> FromKeyCode(int key) {
    if (key >= KEY_F(1) && key <= KEY_F(10)) {
      return LocalKey{0, static_cast<uint8_t>(kScanF1 + (key - KEY_F(1)))};
    }
    for (const ExtendedKey& extended : kExtendedKeys) {
      if (extended.curses_key == key) return LocalKey{0, extended.scan};
    }
    if (key == KEY_BACKSPACE) return LocalKey{8, 0};
    if (key == KEY_ENTER) return LocalKey{13, 0};
    // Other keys have no meaning for the door.
    return std::nullopt;
  }

  static std::optional<LocalKey> FromCharacter(char32_t ch) {
    if (ch == 127) return LocalKey{8, 0};
    if (ch == '\r' || ch == '\n') return LocalKey{13, 0};
    if (ch < 0x80) return LocalKey{static_cast<uint8_t>(ch), 0};
    // Only the upper half: a typed or pasted glyph such as a note or an arrow must not act as
    // the control code that shares its byte (Enter, Escape).
    std::optional<uint8_t> byte = UnicodeToCp437(ch);
    if (!byte || *byte < 0x80) return std::nullopt;
    return LocalKey{*byte, 0};
  }

  // The rows down to the cursor, as text for the terminal the program gives back.
  std::string LastText() const {
    int last = screen_.row();
    while (last >= 1 && screen_.RowText(last).find_first_not_of(' ') == std::string::npos) {
      --last;
    }
    std::string text = "\x1b[0m";
    for (int r = 1; r <= last; ++r) {
      std::string row = screen_.RowText(r);
      row.erase(row.find_last_not_of(' ') + 1);
      for (char c : row) text += Utf8Encode(Cp437ToUnicode(static_cast<uint8_t>(c)));
      text += "\r\n";
    }
    return text;
  }

  // The screens are CP437 drawn as Unicode, which needs a UTF-8 locale.  Linux terminals are
  // UTF-8 even where the environment names no locale, so C.UTF-8 stands in for the C locale.
  void SelectUtf8Locale() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    saved_locale_ = current != nullptr ? current : "C";
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  void RestoreLocale() { std::setlocale(LC_CTYPE, saved_locale_.c_str()); }

  enum class ColorMode { kNone, kEight, kSixteen };

  int in_fd_;
  int out_fd_;
  std::string help_line_;
  ScreenModel screen_;
  State state_ = State::kIdle;
  ColorMode colors_ = ColorMode::kNone;
  FILE* in_file_ = nullptr;
  FILE* out_file_ = nullptr;
  SCREEN* screen_handle_ = nullptr;
  int bells_rung_ = 0;
  std::string saved_locale_;
};

}  // namespace

std::unique_ptr<LocalConsole> OpenTerminalConsole(int in_fd, int out_fd, std::string help_line) {
  return std::make_unique<TerminalConsole>(in_fd, out_fd, std::move(help_line));
}

}  // namespace keldo
