// The reference a sysop looks things up in, the manual pages and the sample configuration, held
// to the lists the programs are made of: every file of the game directory (game_files.def),
// every configuration keyword (kKeywords), every keldo-admin subcommand (kCommands) and every
// message kind send takes (message_kinds.def) has its entry, and no entry names one the lists
// lack.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "admin_command.h"
#include "base/game_files.h"
#include "base/node_number.h"
#include "door/door_config.h"
#include "message_arguments.h"
#include "messages/message.h"
#include "platform/console/console_server.h"
#include "platform/system_sysop_log.h"

namespace keldo {
namespace {

std::string Source(const std::string& path) {
  std::ifstream in(std::string(KELDO_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of section `name` of a manual page, up to the next section.
std::vector<std::string> Section(const std::string& page, const std::string& name) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& line : Lines(Source(page))) {
    if (line.starts_with(".SH ")) {
      in = line == ".SH " + name;
      continue;
    }
    if (in) lines.push_back(line);
  }
  return lines;
}

// A text as the manual pages write it: a hyphen is "\-".
std::string Man(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-') out += '\\';
    out += c;
  }
  return out;
}

std::string Bold(std::string_view text) {
  return "\\fB" + Man(text) + "\\fP";
}

// The head line of every entry (.TP) of a section, with the line after it.
struct Entry {
  std::string head;
  std::string body;
};

std::vector<Entry> Entries(const std::vector<std::string>& section) {
  std::vector<Entry> entries;
  for (size_t i = 0; i + 2 < section.size(); ++i) {
    if (section[i] == ".TP") entries.push_back({section[i + 1], section[i + 2]});
  }
  return entries;
}

// The names an entry's head starts with: "\fBA\fP, \fBB\fP rest" gives A and B.
std::vector<std::string> HeadNames(std::string head) {
  std::vector<std::string> names;
  while (head.starts_with("\\fB")) {
    size_t end = head.find("\\fP");
    if (end == std::string::npos) break;
    std::string name = head.substr(3, end - 3);
    size_t at;
    while ((at = name.find("\\-")) != std::string::npos) name.erase(at, 1);
    names.push_back(name);
    head = head.substr(end + 3);
    if (!head.starts_with(", ")) break;
    head = head.substr(2);
  }
  return names;
}

TEST(Reference, Keldo1DescribesEveryFileOfTheGameDirectoryWithItsCodes) {
  std::vector<Entry> entries = Entries(Section("docs/man/keldo.1", "FILES"));
  std::set<std::string> listed;
  for (const GameFile& file : kGameFiles) listed.insert(std::string(file.name));
  for (const GameFile& file : kGameFiles) {
    SCOPED_TRACE(std::string(file.name));
    const Entry* found = nullptr;
    for (const Entry& entry : entries) {
      std::vector<std::string> names = HeadNames(entry.head);
      for (const std::string& name : names) {
        if (name == file.name) found = &entry;
      }
    }
    ASSERT_NE(found, nullptr) << "keldo.1 has no entry for it";
    std::string codes;
    std::istringstream words{std::string(file.codes)};
    for (std::string code; words >> code;) codes += (codes.empty() ? "(" : ", ") + Bold(code);
    if (codes.empty()) {
      EXPECT_FALSE(found->body.starts_with("(\\fB")) << found->body;
    } else {
      EXPECT_TRUE(found->body.starts_with(codes + ") ")) << found->body;
    }
  }
  for (const Entry& entry : entries) {
    for (const std::string& name : HeadNames(entry.head)) {
      EXPECT_TRUE(listed.contains(name)) << name << ": in keldo.1, not in game_files.def";
    }
  }
}

TEST(Reference, Keldo1AndTheSampleDescribeEveryConfigurationKeyword) {
  std::vector<Entry> entries = Entries(Section("docs/man/keldo.1", "CONFIGURATION"));
  std::set<std::string> described;
  for (const Entry& entry : entries) {
    for (const std::string& name : HeadNames(entry.head)) described.insert(name);
  }
  std::set<std::string> keywords;
  for (std::string_view keyword : ConfigKeywords()) keywords.insert(std::string(keyword));
  EXPECT_EQ(described, keywords);
  // The sample shows each one commented out.
  std::set<std::string> sampled;
  for (const std::string& line : Lines(Source("docs/sample/ZR.1"))) {
    if (line.size() < 2 || line[0] != ';' || line[1] < 'A' || line[1] > 'Z') continue;
    std::string word = line.substr(1, line.find_first_of(" \r", 1) - 1);
    if (keywords.contains(word)) sampled.insert(word);
  }
  EXPECT_EQ(sampled, keywords);
}

TEST(Reference, KeldoAdmin1DescribesEverySubcommand) {
  std::vector<std::string> section = Section("docs/man/keldo-admin.1", "COMMANDS");
  std::set<std::string> described;
  for (const std::string& line : section) {
    if (!line.starts_with(".BI ") || line.starts_with(".BI \\-")) continue;
    std::string name = line.substr(4, line.find(' ', 4) - 4);
    size_t at;
    while ((at = name.find("\\-")) != std::string::npos) name.erase(at, 1);
    described.insert(name);
  }
  std::set<std::string> commands;
  for (const admin::AdminCommand& command : admin::AdminCommands()) {
    commands.insert(std::string(command.name));
  }
  EXPECT_EQ(described, commands);
}

TEST(Reference, KeldoAdmin1DescribesEveryMessageKindAsSendTakesIt) {
  std::vector<std::string> section = Section("docs/man/keldo-admin.1", "COMMANDS");
  for (const KindFacts& facts : kMessageKinds) {
    SCOPED_TRACE(std::string(facts.typed));
    std::string head = ".B " + Man(facts.typed);
    if (std::string args = admin::ArgumentsText(facts); !args.empty()) {
      head += " \\fI" + Man(args) + "\\fP";
    }
    std::string body(facts.player);
    body[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(body[0])));
    if (std::string ranges = admin::RangesText(facts); !ranges.empty()) {
      body += " (" + ranges + ")";
    }
    body = Man(body + ".");
    bool found = false;
    for (size_t i = 0; i + 1 < section.size(); ++i) {
      if (section[i] != head) continue;
      found = true;
      EXPECT_EQ(section[i + 1], body);
    }
    EXPECT_TRUE(found) << head << ": not in keldo-admin.1";
  }
}

// The console socket's and the fallback log's names are the platform's own (below the list's
// layer); the file list names them the same.
TEST(Reference, ThePlatformsFilesAreNamedAsTheFileListSays) {
  for (int node : {kFirstNode, 7, kLastNode}) {
    EXPECT_EQ(ConsoleSocketName(node).string(), NameFor(game_file::kConsoleSocket, node));
  }
  EXPECT_EQ(kFallbackLogName, game_file::kFallbackLog.name);
}

}  // namespace
}  // namespace keldo
