// The two drop files a Linux BBS writes for a door: what the door reads from each, and where it
// finds the file.
#include "startup/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/module_end.h"
#include "support/case_name.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "support/session.h"

namespace keldo {
namespace {

using Kind = DropLine::Kind;

// The lines joined with `end` after each.
std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
  // The last line gets its line end too, so a text that stops without one has to be written out by
  // hand, as in door32_no_final_line_end.
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

std::vector<std::string> Door32(const std::string& comm, const std::string& handle) {
  return {comm, handle, "38400", "Mystic BBS 1.12", "17", "Vera Vice", "`!Vera", "20",
          "45", "1",    "4"};
}

// A 52-line DOOR.SYS with the lines a door reads set and the rest as a BBS fills them.
std::vector<std::string> DoorSys52(const std::string& port, const std::string& graphics) {
  std::vector<std::string> lines(52, "Y");
  lines[0] = port;
  lines[1] = "38400";
  lines[3] = "2";
  lines[9] = "Harold Vance";
  lines[17] = "1500";
  lines[18] = "25";
  lines[19] = graphics;
  lines[20] = "24";
  lines[35] = "Harry";
  return lines;
}

// The vector comes by value, so the cut is made in a copy. The count has to stay within the
// length, as resize would otherwise pad with empty lines.
std::vector<std::string> First(std::vector<std::string> lines, size_t count) {
  lines.resize(count);
  return lines;
}

// One text and what ParseDropFile must make of it. `port` is the number that goes with `kind`: the
// socket handle, the descriptor, the COM number, or 0 for a local session. The cases fill the
// fields by position, so their order matters.
struct ParseCase {
  const char* name;
  std::string text;
  DropFile::Format format;
  Kind kind;
  int port;
  int node;
  int minutes;
  bool ansi;
  const char* real_name;
  const char* handle;
};

class ParseDropFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDropFileTest, ReadsTheCallersLineTimeAndNames) {
  const ParseCase& c = GetParam();
  std::optional<DropFile> drop = ParseDropFile(c.text);
  // Stops the test on a refused text, since the checks below read through the optional.
  ASSERT_TRUE(drop.has_value());
  EXPECT_EQ(drop->FileFormat, c.format);
  EXPECT_EQ(drop->Line.LineKind, c.kind);
  EXPECT_EQ(drop->Line.Port, c.port);
  EXPECT_EQ(drop->Node, c.node);
  EXPECT_EQ(drop->Minutes, c.minutes);
  EXPECT_EQ(drop->Ansi, c.ansi);
  EXPECT_EQ(drop->Caller.RealName, c.real_name);
  EXPECT_EQ(drop->Caller.Handle, c.handle);
}

using F = DropFile::Format;
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDropFileTest,
    ::testing::Values(
        ParseCase{"door32_crlf_socket", Joined(Door32("2", "5"), "\r\n"), F::kDoor32, Kind::kSocket,
                  5, 4, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_lf", Joined(Door32("2", "5"), "\n"), F::kDoor32, Kind::kSocket, 5, 4, 45,
                  true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_handle_above_255", Joined(Door32("2", "300"), "\r\n"), F::kDoor32,
                  Kind::kSocket, 300, 4, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_handle_0", Joined(Door32("2", "0"), "\n"), F::kDoor32, Kind::kSocket, 0,
                  4, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_local", Joined(Door32("0", "0"), "\r\n"), F::kDoor32, Kind::kLocal, 0, 4,
                  45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_serial_descriptor", Joined(Door32("1", "7"), "\r\n"), F::kDoor32,
                  Kind::kTtyFd, 7, 4, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_trailing_blanks_and_eof_byte",
                  "2  \r\n301\t\r\n38400\r\nBBS\r\n1\r\nVera Vice   \r\n  Vera  \r\n20\r\n"
                  "45 \r\n0 \r\n12  \r\n\x1a",
                  F::kDoor32, Kind::kSocket, 301, 12, 45, false, "Vera Vice", "Vera"},
        ParseCase{"door32_extra_lines", Joined(Door32("2", "9"), "\n") + "extra\nmore\n",
                  F::kDoor32, Kind::kSocket, 9, 4, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_no_final_line_end", "2\n5\n1\nB\n1\nVera Vice\nVera\n9\n30\n1\n3",
                  F::kDoor32, Kind::kSocket, 5, 3, 30, true, "Vera Vice", "Vera"},
        // Missing at the end: node, emulation, minutes, then the names.
        ParseCase{"door32_without_node", Joined(First(Door32("2", "5"), 10), "\r\n"), F::kDoor32,
                  Kind::kSocket, 5, 1, 45, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_without_names", Joined(First(Door32("2", "5"), 5), "\r\n"), F::kDoor32,
                  Kind::kSocket, 5, 1, 60, true, "", ""},
        ParseCase{"door32_ascii_caller",
                  Joined(
                      [] {
                        // A lambda called on the spot makes the changed copy inside the argument
                        // list. Door32 returns a new vector, so the other cases keep their lines.
                        auto l = Door32("2", "5");
                        l[9] = "0";
                        return l;
                      }(),
                      "\n"),
                  F::kDoor32, Kind::kSocket, 5, 4, 45, false, "Vera Vice", "`!Vera"},
        ParseCase{"doorsys_52_crlf", Joined(DoorSys52("COM1:", "GR"), "\r\n"), F::kDoorSys,
                  Kind::kComPort, 1, 2, 25, true, "Harold Vance", "Harry"},
        ParseCase{"doorsys_52_lf_lower_case", Joined(DoorSys52("com2:", "gr"), "\n"), F::kDoorSys,
                  Kind::kComPort, 2, 2, 25, true, "Harold Vance", "Harry"},
        ParseCase{"doorsys_local", Joined(DoorSys52("COM0:", "NG"), "\r\n"), F::kDoorSys,
                  Kind::kLocal, 0, 2, 25, false, "Harold Vance", "Harry"},
        ParseCase{"doorsys_7e_caller", Joined(DoorSys52("COM1", "7E"), "\r\n"), F::kDoorSys,
                  Kind::kComPort, 1, 2, 25, false, "Harold Vance", "Harry"},
        ParseCase{"doorsys_31_lines_no_handle", Joined(First(DoorSys52("COM1:", "GR"), 31), "\r\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 25, true, "Harold Vance", ""},
        // Without line 19 the seconds of line 18 give the minutes; without either, 60.
        ParseCase{"doorsys_seconds_only", Joined(First(DoorSys52("COM1:", "GR"), 18), "\r\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 25, true, "Harold Vance", ""},
        ParseCase{"doorsys_up_to_the_name", Joined(First(DoorSys52("COM1:", "GR"), 10), "\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 60, true, "Harold Vance", ""},
        // A time line that holds no number takes the default, as a missing one does.
        ParseCase{"door32_minutes_not_a_number",
                  Joined(
                      [] {
                        auto l = Door32("2", "5");
                        // The line begins with a good number but still counts as none: 60 is
                        // expected, not 45, so the whole line has to be numeric.
                        l[8] = "45 min";
                        return l;
                      }(),
                      "\r\n"),
                  F::kDoor32, Kind::kSocket, 5, 4, 60, true, "Vera Vice", "`!Vera"},
        ParseCase{"door32_minutes_zero",
                  Joined(
                      [] {
                        auto l = Door32("2", "5");
                        // Zero is a number, so it stands as given; taking 0 for a missing value
                        // would give 60 here.
                        l[8] = "0";
                        return l;
                      }(),
                      "\r\n"),
                  F::kDoor32, Kind::kSocket, 5, 4, 0, true, "Vera Vice", "`!Vera"},
        ParseCase{"doorsys_minutes_not_a_number_takes_the_seconds",
                  Joined(
                      [] {
                        auto l = DoorSys52("COM1:", "GR");
                        l[18] = "lots";
                        return l;
                      }(),
                      "\r\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 25, true, "Harold Vance", "Harry"},
        ParseCase{"doorsys_neither_time_a_number",
                  Joined(
                      [] {
                        auto l = DoorSys52("COM1:", "GR");
                        l[17] = "x";
                        l[18] = "?";
                        return l;
                      }(),
                      "\r\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 60, true, "Harold Vance", "Harry"},
        ParseCase{"doorsys_minutes_kept_to_16_bits",
                  Joined(
                      [] {
                        auto l = DoorSys52("COM1:", "GR");
                        // The result is held at 32767, the largest signed 16-bit value. Keeping
                        // the low 16 bits instead would give 99999 - 65536 = 34463, which is
                        // negative as a signed value.
                        l[18] = "99999";
                        return l;
                      }(),
                      "\r\n"),
                  F::kDoorSys, Kind::kComPort, 1, 2, 32767, true, "Harold Vance", "Harry"}),
    testing::CaseName<ParseCase>);

// None of these starts with a lone 0, 1 or 2 or with COM and a short number. 3 is one past the
// comm types used above, 12 has a digit too many, and the COM lines have a letter, four digits or
// no digit where the port goes. The parser answers with an empty optional; ReadDropFile turns that
// into an error.
TEST(ParseDropFile, RefusesWhatIsNeitherFormat) {
  for (const char* text : {"", "\r\n", "3\r\n5\r\n", "12\n", "COMX:\n", "COM1234:\n", "COM:\n",
                           "Harold Vance\nHarry\n", "STATUS ON\r\nSOCKET\r\n"}) {
    EXPECT_FALSE(ParseDropFile(text).has_value()) << text;
  }
}

// Where ReadDropFile finds the file: the path itself or, for a directory, door32.sys before
// DOOR.SYS, in the case the BBS wrote it.
struct LocateCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> files;  // name, first line
  const char* path;  // relative to the directory; "" is the directory itself
  DropFile::Format format;
};

class ReadDropFileTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(ReadDropFileTest, FindsTheFile) {
  const LocateCase& c = GetParam();
  testing::DoorFixture fixture;
  std::filesystem::path bbs = fixture.dir.path() / "node1";
  std::filesystem::create_directory(bbs);
  for (const auto& [file, first] : c.files) {
    // Two lines are enough for either format: the first tells which it is and the rest fall back
    // to their defaults.
    testing::WriteFile(bbs / file, std::string(first) + "\r\n5\r\n");
  }
  // Appending "" to a path adds a trailing separator, so the directory cases pass ".../node1/";
  // the test of both files below passes the directory without one.
  std::string path = (bbs / c.path).string();
  DropFile drop = ReadDropFile(fixture.door, path);
  EXPECT_EQ(drop.FileFormat, c.format);
}

// The format comes from the content, not the name: caller.txt is a DOOR.SYS because its first line
// is COM1:. In upper_case_by_lower_path the given name differs in case from the file on disk and
// must still lead to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadDropFileTest,
    ::testing::Values(
        LocateCase{"door32_by_path", {{"door32.sys", "2"}}, "door32.sys", F::kDoor32},
        LocateCase{"upper_case_by_lower_path", {{"DOOR32.SYS", "2"}}, "door32.sys", F::kDoor32},
        LocateCase{"any_name_by_content", {{"caller.txt", "COM1:"}}, "caller.txt", F::kDoorSys},
        LocateCase{"dir_lower_door32", {{"door32.sys", "2"}}, "", F::kDoor32},
        LocateCase{"dir_upper_door32", {{"DOOR32.SYS", "1"}}, "", F::kDoor32},
        LocateCase{"dir_lower_doorsys", {{"door.sys", "COM1:"}}, "", F::kDoorSys},
        LocateCase{"dir_upper_doorsys", {{"DOOR.SYS", "COM0:"}}, "", F::kDoorSys}),
    testing::CaseName<LocateCase>);

// A BBS leaves the drop file of an earlier door in the node's directory: with both files there
// the one written for this call, the newer, is read; when their times are the same nothing tells
// which, and the run is refused.
TEST(ReadDropFile, BothFilesInTheDirectoryTheNewerIsRead) {
  struct Case {
    const char* what;
    int door32_age;  // seconds before now
    int door_sys_age;
    std::optional<DropFile::Format> read;  // nullopt: refused
  };
  // The larger age is the older file: 600 and 0 make door32.sys ten minutes stale, so DOOR.SYS is
  // read. The third row shows that one second is enough to decide, and that door32.sys has no
  // precedence once both files are there.
  const Case cases[] = {
      {"a stale door32.sys beside a fresh DOOR.SYS", 600, 0, F::kDoorSys},
      {"a stale DOOR.SYS beside a fresh door32.sys", 0, 600, F::kDoor32},
      {"one second apart", 1, 0, F::kDoorSys},
      {"written at the same time", 5, 5, std::nullopt},
  };
  for (const Case& c : cases) {
    testing::DoorFixture fixture;
    std::filesystem::path bbs = fixture.dir.path() / "node1";
    std::filesystem::create_directory(bbs);
    testing::WriteFile(bbs / "door32.sys", Joined(Door32("2", "5"), "\r\n"));
    testing::WriteFile(bbs / "DOOR.SYS", Joined(DoorSys52("COM1:", "GR"), "\r\n"));
    // Read once for both files: two readings could differ, and the row with equal ages would no
    // longer be a tie.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Set after both files are written, since writing sets the time to the present.
    std::filesystem::last_write_time(bbs / "door32.sys", now - std::chrono::seconds(c.door32_age));
    std::filesystem::last_write_time(bbs / "DOOR.SYS", now - std::chrono::seconds(c.door_sys_age));
    try {
      DropFile drop = ReadDropFile(fixture.door, bbs.string());
      EXPECT_EQ(std::optional(drop.FileFormat), c.read) << c.what;
      // The two files name different callers, so the handle shows that the content read belongs to
      // the format reported.
      EXPECT_EQ(drop.Caller.Handle, c.read == F::kDoor32 ? "`!Vera" : "Harry") << c.what;
    } catch (const ModuleEnd& end) {
      EXPECT_EQ(c.read, std::nullopt) << c.what << ": " << end.cause;
      EXPECT_EQ(end.code, 103) << c.what;
      EXPECT_NE(end.cause.find("holds door32.sys and DOOR.SYS written at the same time"),
                std::string::npos)
          << end.cause;
    }
  }
}

// What stands where the drop file should be, when it is no drop file the door can read: each is
// said as what it is, and nothing blocks (a FIFO with no writer, a device that never ends).
struct RefusedCase {
  const char* name;
  // Puts something at `path` (the drop file's place in the game directory); returns the path
  // to pass, when it is not `path`.
  std::function<std::string(const std::filesystem::path& path)> make;
  // 103 where the thing at the path is missing or of a kind or size that is not accepted, 201
  // where its content is turned down.
  int code;
  const char* shown;  // after "ERROR: Drop file, PATH, " or as the whole line's end
};

class RefusedDropFileTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedDropFileTest, SaysWhatStandsThere) {
  const RefusedCase& c = GetParam();
  testing::DoorFixture fixture;
  std::filesystem::path path = fixture.dir.path() / "door32.sys";
  std::string given = c.make(path);
  if (given.empty()) given = path.string();
  try {
    ReadDropFile(fixture.door, given);
    ADD_FAILURE() << "no end";
  } catch (const ModuleEnd& end) {
    EXPECT_TRUE(end.run_time_error);
    EXPECT_EQ(end.code, c.code);
    EXPECT_NE(end.cause.find(c.shown), std::string::npos) << end.cause;
    // In the directory cases `given` is the directory, which is found because the message names it
    // or a file below it.
    EXPECT_NE(end.cause.find(given), std::string::npos) << end.cause;
  }
  // The message is longer than a row with the test's directory in it: rows joined up.
  std::string shown = fixture.screen().Text();
  std::erase(shown, '\n');
  // The same text has to reach the screen, so it is written before the exception leaves
  // ReadDropFile.
  EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
}

// Returns an empty string so that a case can write the file and select the default path in one
// return statement.
std::string Written(const std::filesystem::path& path, const std::string& text) {
  testing::WriteFile(path, text);
  return {};
}

// The device case ignores `path` and passes /dev/zero. That has no end, so its kind has to be
// found out before anything tries to read it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDropFileTest,
    ::testing::Values(
        RefusedCase{"missing", [](const auto&) { return std::string(); }, 103, ", is missing!"},
        RefusedCase{"missing_in_a_directory",
                    [](const std::filesystem::path& path) {
                      std::filesystem::create_directory(path.parent_path() / "node1");
                      return (path.parent_path() / "node1").string();
                    },
                    103, ", is missing!"},
        RefusedCase{"neither_format",
                    [](const auto& path) { return Written(path, "STATUS ON\r\n"); }, 201,
                    "is neither a door32.sys nor a DOOR.SYS"},
        RefusedCase{"a_fifo",
                    [](const std::filesystem::path& path) {
                      // Checked because a failed mkfifo would leave nothing at the path, and the
                      // case would then meet the missing-file message.
                      EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                      return std::string();
                    },
                    103, ", is a FIFO!"},
        RefusedCase{"a_device", [](const auto&) { return std::string("/dev/zero"); }, 103,
                    "/dev/zero, is a device!"},
        RefusedCase{"a_directory_of_that_name",
                    [](const std::filesystem::path& path) {
                      std::filesystem::create_directory(path.parent_path() / "node1");
                      // With no door32.sys beside it the search arrives at DOOR.SYS, and a
                      // directory of that name must be reported, not passed over as missing.
                      std::filesystem::create_directory(path.parent_path() / "node1" / "DOOR.SYS");
                      return (path.parent_path() / "node1").string();
                    },
                    103, "DOOR.SYS, is a directory!"},
        // A link planted where the BBS writes the file, to a file the caller should not see.
        RefusedCase{"a_link",
                    [](const std::filesystem::path& path) {
                      testing::WriteFile(path.parent_path() / "secret",
                                         "2\r\n5\r\n\r\n\r\n"
                                         "\r\n\r\nHidden\r\n");
                      std::filesystem::create_symlink(path.parent_path() / "secret", path);
                      return std::string();
                    },
                    103, ", is a symbolic link, which is not followed!"},
        RefusedCase{"a_link_in_the_directory_form",
                    [](const std::filesystem::path& path) {
                      // The relative target is resolved from the link's own directory. Creating
                      // the link does not need the target to exist, and the refusal is about the
                      // link itself.
                      std::filesystem::create_symlink("ZELTOR.DAT", path);
                      return path.parent_path().string();
                    },
                    103, "door32.sys, is a symbolic link, which is not followed!"},
        RefusedCase{"over_the_size_limit",
                    [](const std::filesystem::path& path) {
                      testing::WriteFile(path, "2\r\n5\r\n");
                      // Grows the file with zero bytes to 104857600, the figure the message must
                      // show. The two good lines at its start leave the size as the reason to
                      // refuse it.
                      std::filesystem::resize_file(path, 100 * 1024 * 1024);
                      return std::string();
                    },
                    103, ", holds 104857600 bytes, more than any drop file!"},
        // The game numbers its nodes in one byte: node 1000 must not run as node 100.
        RefusedCase{"node_above_255",
                    [](const auto& path) {
                      return Written(path, Joined(
                                               [] {
                                                 auto l = Door32("2", "5");
                                                 l[10] = "1000";
                                                 return l;
                                               }(),
                                               "\r\n"));
                    },
                    201, ", names node 1000; the game's nodes are 0 to 255!"},
        RefusedCase{"node_below_0",
                    [](const auto& path) {
                      return Written(path, Joined(
                                               [] {
                                                 auto l = DoorSys52("COM1:", "GR");
                                                 l[3] = "-1";
                                                 return l;
                                               }(),
                                               "\n"));
                    },
                    201, ", names node -1; the game's nodes are 0 to 255!"}),
    testing::CaseName<RefusedCase>);

TEST(ReadDropFile, NodesFrom0To255AreTaken) {
  for (const char* node : {"0", "255"}) {
    testing::DoorFixture fixture;
    std::filesystem::path path = fixture.dir.path() / "door32.sys";
    auto lines = Door32("2", "5");
    lines[10] = node;
    testing::WriteFile(path, Joined(lines, "\r\n"));
    // The number is turned back into text to compare with the line as written; a refusal would
    // throw and fail the test.
    EXPECT_EQ(std::to_string(ReadDropFile(fixture.door, path.string()).Node), node);
  }
}

}  // namespace
}  // namespace keldo
