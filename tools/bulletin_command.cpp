#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/game_files.h"
#include "base/text.h"
#include "commands.h"
#include "data/game_tables.h"
#include "data/player_scan.h"
#include "door/door.h"
#include "door/door_output.h"
#include "door/pc_colors.h"
#include "game_dir.h"
#include "game_owner.h"
#include "lock/file_lock.h"
#include "messages/news.h"
#include "player_update.h"
#include "staged_message.h"

namespace keldo::admin {
namespace {

// The newspaper's latest items the bulletin shows.
constexpr size_t kNewsItems = 5;

struct Standing {
  int number = 0;
  std::string alias;  // as stored, colour codes and all
  int rank = 0;
  int hours = 0;
  int arrests = 0;
  int kills = 0;
};

// How the bulletin writes a DisplayText: with --ansi its colour codes become ANSI colour
// sequences and its code page 437 characters stay; plain, only printable ASCII is left.
class BulletinText {
 public:
  explicit BulletinText(bool ansi) : ansi_(ansi) {}

  std::string operator()(std::string_view display_text) const {
    // Control bytes from the shared files are made blanks before anything else: no name
    // reaches a reader's terminal with a sequence of its own.
    std::string shown = ShownText(display_text);
    if (!ansi_) {
      std::string plain;
      for (char c : StripCodes(shown)) {
        if (static_cast<unsigned char>(c) < 128) plain.push_back(c);
      }
      return plain;
    }
    std::string out;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == '`' && i + 1 < shown.size()) {
        int code = ColorCodeOf(shown[i + 1]);
        if (code >= 0) {
          out += Sgr(code);
          ++i;
          continue;
        }
      }
      out.push_back(shown[i]);
    }
    return out + "\x1b[0m";
  }

 private:
  // The whole colour in one sequence (a bulletin has no colour to start from): codes 0..15 the
  // PC colours, 16..31 the same blinking.
  static std::string Sgr(int code) {
    int color = code % 16;
    std::string sgr = "\x1b[0;";
    if (color >= 8) sgr += "1;";
    if (code >= 16) sgr += "5;";
    return sgr + "3" + std::to_string(AnsiColorOf(static_cast<uint8_t>(color))) + "m";
  }

  bool ansi_;
};

// `display_text` padded with blanks to `width` characters on screen (its colour codes take
// none); a text that is longer keeps its length.
std::string Padded(std::string_view display_text, size_t width) {
  size_t visible = StripCodes(display_text).size();
  return std::string(display_text) + std::string(visible < width ? width - visible : 0, ' ');
}

std::string Right(int number, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, number);
  return text;
}

// The newspaper's lines that are items: not its header, not the separators between items.
std::vector<std::string> NewsItems(std::string_view bytes) {
  const std::string skipped[] = {
      "Zeltor News And World Report",
      "You pick up a copy of the newspaper at the corner newstand.",
      "*       ***       *",
  };
  std::vector<std::string> items;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t stop = bytes.find('\n', start);
    std::string_view line =
        bytes.substr(start, stop == std::string_view::npos ? bytes.npos : stop - start);
    start = stop == std::string_view::npos ? bytes.size() : stop + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "\x1A") break;
    std::string visible = StripCodes(line);
    size_t first = visible.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    visible = visible.substr(first, visible.find_last_not_of(' ') - first + 1);
    if (std::find(std::begin(skipped), std::end(skipped), visible) != std::end(skipped)) continue;
    items.emplace_back(line);
  }
  return items;
}

// An item without the blanks and colour codes it starts with (the items are indented).
std::string WithoutLead(std::string_view item) {
  size_t i = 0;
  while (i < item.size()) {
    if (item[i] == ' ') {
      ++i;
    } else if (item[i] == '`' && i + 1 < item.size() && ColorCodeOf(item[i + 1]) >= 0) {
      i += 2;
    } else {
      break;
    }
  }
  return std::string(item.substr(i));
}

}  // namespace

int RunBulletin(const std::vector<std::string>& args, CommandIo& io) {
  bool ansi = args.size() == 2 && args[1] == "--ansi";
  if (args.size() == 2 && !ansi) {
    io.err << "keldo-admin: bulletin: after DIR only --ansi may follow\n";
    return 2;
  }
  OwnerScope owner;  // the locks made meanwhile are the game's user's
  if (!owner.Enter(args[0], io.err)) return 1;
  if (!CheckGameFile(args[0], game_file::kPlayers.name, io.err)) return 1;
  GameDir game(args[0]);
  Door& door = game.door();
  std::vector<Standing> standings;
  std::string news;
  std::optional<ModuleEnd> end = game.Run([&] {
    ScanPlayers(door, game_file::kPlayers.name, 0, [&](int index, const PlayerRecord& record) {
      if (!IsFreeSlot(record)) {
        standings.push_back({index, record.Get(player::Alias), record.Get(player::Rank),
                             record.Get(player::TotalHours), record.Get(player::Arrests),
                             record.Get(player::Kills)});
      }
      return true;
    });
    if (door.files.Exists(game_file::kNews.name)) {
      FileLock lock = LockFile(door, game_file::kNews.name, false);
      File file = OpenChecked(door, lock, game_file::kNews.name, OpenMode::kRead, "Data");
      std::optional<std::string> all = file.ReadAll(kNewsFileLimit);
      if (!all) RunTimeError(100);
      news = *all;
    }
  });
  if (end) {
    io.err << "keldo-admin: bulletin: " << EndText(*end, "a file") << '\n';
    return 1;
  }
  // The highest rank first, then the most hours; the older player first among equals.
  std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
    return a.rank != b.rank ? a.rank > b.rank : a.hours > b.hours;
  });

  BulletinText text(ansi);
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line(text(CenterText("`!The Zeltor Police Force `3- standings of " + TodayText(door), 76)));
  line("");
  if (standings.empty()) {
    line(text("`3  No cop has joined the force yet."));
  } else {
    line(text("`3   #  Cop                   Rank             Hours  Arrests  Kills"));
    int place = 0;
    for (const Standing& s : standings) {
      // Plain, the alias is padded as it will be shown: without what is left out.
      std::string alias = ansi ? s.alias : text(s.alias);
      line(text("`3" + Right(++place, 4) + "  `3" + Padded(alias, 20) + "`3  " +
                Padded(RankName(s.rank), 15) + Right(s.hours, 7) + Right(s.arrests, 9) +
                Right(s.kills, 7)));
    }
  }
  line("");
  std::vector<std::string> items = NewsItems(news);
  line(text("`!  The latest news"));
  if (items.empty()) line(text("`3    Nothing in the newspaper yet."));
  size_t first = items.size() > kNewsItems ? items.size() - kNewsItems : 0;
  for (size_t i = first; i < items.size(); ++i) {
    line(text("`3    " + WithoutLead(items[i])));
  }
  io.out << out;
  return 0;
}

}  // namespace keldo::admin
