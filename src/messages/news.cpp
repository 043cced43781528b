#include "messages/news.h"

#include <string>

#include "base/game_files.h"
#include "base/module_end.h"
#include "base/text.h"
#include "door/door.h"
#include "lock/file_lock.h"

namespace keldo {
namespace {

std::string Header() {
  return CenterText("`!Zeltor News And World Report", 76) + "\r\n" + " \r\n" +
         CenterText("`%You pick up a copy of the newspaper at the corner newstand.", 76) + "\r\n" +
         "\r\n";
}

// Appends `text` to the newspaper under its lock, the header first when the file is new.  The
// test for the file is made under the lock, so a file another node just created is kept.
void AppendUnderLock(Door& door, std::string_view file_name, const std::string& text) {
  WithOwnLock(door, file_name, false, [&](const FileLock& lock) {
    bool is_new = !door.files.Exists(file_name);
    File file = OpenChecked(door, lock, file_name, OpenMode::kAppend, "Data");
    // A lock broken meanwhile: another node may have started the file with its header.
    if (lock.Lost()) return false;
    std::string bytes = is_new ? Header() : std::string();
    bytes += text;
    AppendWhole(file, bytes);
    return true;
  });
}

}  // namespace

void AddNews(Door& door, std::string_view text) {
  std::string item;
  if (!text.empty()) {
    // The item's text holds names from the player and partner files: no control byte of theirs
    // may split the item's two lines or reach a reader's terminal.
    item =
        "`3  " + ShownText(text) + "!\r\n" + CenterText("`@*       `%***`@       *", 76) + "\r\n";
  }
  if (item.empty() && door.files.Exists(game_file::kNews.name)) return;
  AppendUnderLock(door, game_file::kNews.name, item);
}

void CreateNews(Door& door, std::string_view file_name) {
  AppendUnderLock(door, file_name, std::string());
}

}  // namespace keldo
