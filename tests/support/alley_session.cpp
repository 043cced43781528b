/*
 * Prepares a game directory, runs a visit on scripted keys and checks what the caller was sent.
 * The constructor writes the files; Player and SetMaxHealth change them on disk, so they belong
 * before Play, and After reads the record back from disk. ShownFrom compares text that WithoutAnsi
 * has stripped.
 */
#include "support/alley_session.h"

#include "data/maintenance.h"
#include "support/alley_player.h"
#include "support/game_files.h"
#include "support/seeds.h"

namespace keldo::testing {

AlleySession::AlleySession() {
  // Must come first, as Player edits files that already exist.
  WriteMinimalGame(dir(), "STATUS ON\r\n");
  Player(ReadyForTheDay);
}

void AlleySession::Player(const std::function<void(PlayerRecord&)>& edit) {
  EditPlayer(file("ZELTOR.DAT"), 5, edit);
  EditPlayer(file("ZIRAVED.DAT"), 5, edit);
}

void AlleySession::SetMaxHealth(int32_t max_health) {
  Maintenance settings;
  settings.Set(maintenance::MaxHealth, max_health);
  WriteFile(
      file("ZRMAINT.DAT"),
      std::string_view(reinterpret_cast<const char*>(settings.bytes().data()), Maintenance::kSize));
}

int AlleySession::Play(std::string_view keys, uint32_t seed, std::vector<std::string> params) {
  CallerTypes(keys);
  UseSeed(*this, seed);
  return Run(params);
}

PlayerRecord AlleySession::After() {
  return ReadPlayer(file("ZELTOR.DAT"), 5);
}

std::string AlleySession::Shown() const {
  return WithoutAnsi(received());
}

std::string WithoutAnsi(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // For ESC[1;33m the inner loop stops at `m` and the outer ++i steps over it. An ESC without
    // `[` is kept; a sequence cut off by the end is dropped.
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= '@' && bytes[i] <= '~')) ++i;
      continue;
    }
    text.push_back(bytes[i]);
  }
  return text;
}

int Count(std::string_view text, std::string_view part) {
  int count = 0;
  // Moving on by one counts overlaps: "aa" occurs twice in "aaa".
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

::testing::AssertionResult ShownFrom(std::string_view bytes, std::string_view first,
                                     std::string_view text) {
  size_t start = bytes.find(first);
  if (start == std::string_view::npos) {
    return ::testing::AssertionFailure()
           << "the caller was never sent " << ::testing::PrintToString(std::string(first));
  }
  // Stripping comes before cutting, so the length counts shown characters only.
  std::string shown = WithoutAnsi(bytes.substr(start)).substr(0, text.size());
  if (shown == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "shown " << ::testing::PrintToString(shown) << "\ninstead of "
         << ::testing::PrintToString(std::string(text));
}

std::string ClearedRows(int column, int from_row, int to_row) {
  std::string bytes;
  // Rows 2 to 3 at column 5 give ESC[2;5f ESC[K ESC[3;5f ESC[K.
  for (int row = from_row; row <= to_row; ++row) {
    bytes += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "f\x1b[K";
  }
  return bytes;
}

}  // namespace keldo::testing
