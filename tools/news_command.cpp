/*
 * Prints the game's newspaper as plain text. The guarded run reads the whole file into memory
 * under its lock; lines are split, converted and printed only after it ended well, so a failed
 * read prints no part of the paper.
 */
#include "base/game_files.h"
#include "base/module_end.h"
#include "commands.h"
#include "game_dir.h"
#include "game_owner.h"
#include "lock/file_lock.h"
#include "messages/news.h"
#include "people_text.h"

namespace keldo::admin {

int RunNews(const std::vector<std::string>& args, CommandIo& io) {
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kNews.name, io.err)) return 1;
  GameDir game(args[0]);
  std::string bytes;
  int64_t too_large = -1;  // the size of a file over the limit
  std::optional<ModuleEnd> end = game.Run([&] {
    Door& door = game.door();
    FileLock lock = LockFile(door, game_file::kNews.name, false);
    File file = OpenChecked(door, lock, game_file::kNews.name, OpenMode::kRead, "Data");
    std::optional<std::string> all = file.ReadAll(kNewsFileLimit);
    // The size is kept outside the run because error 100 alone would not say that the file is too
    // big; it is tested before `end` below, so its message wins.
    if (!all && file.Size() > static_cast<int64_t>(kNewsFileLimit)) too_large = file.Size();
    if (!all) RunTimeError(100);
    bytes = *all;
  });
  if (too_large >= 0) {
    io.err << "keldo-admin: " << game_file::kNews.name << " holds " << too_large
           << " bytes, more than the newspaper may (" << kNewsFileLimit << ")\n";
    return 1;
  }
  if (end) {
    io.err << "keldo-admin: " << EndText(*end, game_file::kNews.name) << '\n';
    return 1;
  }
  // Lines end in CR LF; a DOS end-of-file mark is not text.
  size_t start = 0;
  while (start < bytes.size()) {
    size_t stop = bytes.find('\n', start);
    std::string_view line = std::string_view(bytes).substr(
        start, stop == std::string::npos ? std::string::npos : stop - start);
    start = stop == std::string::npos ? bytes.size() : stop + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "\x1A") break;
    std::string text = ForPeopleWithoutCodes(line);
    // For a line of blanks only the search gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    io.out << text << '\n';
  }
  return 0;
}

}  // namespace keldo::admin
