// Session recordings: a seeded visit recorded with RECORD, read back as asciicast v2 and
// replayed on a screen model, the limits, and the visit unchanged whatever becomes of the
// recording.
#include "recording/session_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "door/ansi_interpreter.h"
#include "platform/cp437.h"
#include "platform/fault_plan.h"
#include "platform/screen_model.h"
#include "recording/asciicast.h"
#include "support/alley_session.h"
#include "support/case_name.h"
#include "support/game_files.h"

namespace keldo {
namespace {

namespace fs = std::filesystem;
using testing::AlleySession;
using testing::CaseName;
using testing::ReadFile;
using testing::WriteFile;

// The fake clock starts on 2026-03-07 at 12:00; the visit is player 5's on node 1.
constexpr std::string_view kName = "2026-03-07_1200_node1_player5.cast";
// A visit that draws several screens: the status screen twice, the menu, a key it does not
// take, the quit.
constexpr std::string_view kKeys = "V\rxV\rQ";
constexpr uint32_t kSeed = 4242;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The code page 437 bytes of a recording's UTF-8 text: what a caller's terminal that takes
// code page 437 would have been sent.
std::string Cp437Of(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<uint8_t>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length == 1) {
      out += utf8[i++];
      continue;
    }
    char32_t code = lead & (0x7F >> (length + 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(length);
    std::optional<uint8_t> byte = UnicodeToCp437(code);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

// How many bytes of `sent` from `offset` on the recorded `bytes` stand for: the same bytes,
// except that a clear screen without its cursor home got one (ESC[H after ESC[2J).  npos when
// they differ otherwise.
size_t CallerBytesOf(std::string_view bytes, std::string_view sent, size_t offset) {
  size_t i = offset;
  size_t j = 0;
  while (j < bytes.size()) {
    if (i >= 4 && sent.substr(i - 4, 4) == "\x1b[2J" && sent.substr(i, 3) != "\x1b[H" &&
        bytes.substr(j, 3) == "\x1b[H") {
      j += 3;
    } else if (i < sent.size() && sent[i] == bytes[j]) {
      ++i;
      ++j;
    } else {
      return std::string_view::npos;
    }
  }
  return i - offset;
}

struct Recording {
  std::optional<CastFormat> format;
  std::string header;
  std::vector<CastEvent> events;
  std::vector<std::string> bad_lines;
};

Recording Read(const fs::path& path) {
  Recording recording;
  std::vector<std::string> lines = Lines(ReadFile(path));
  if (lines.empty()) return recording;
  recording.header = lines[0];
  recording.format = ParseCastHeader(lines[0]);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::optional<CastEvent> event = ParseCastEvent(lines[i]);
    if (event) {
      recording.events.push_back(*event);
    } else {
      recording.bad_lines.push_back(lines[i]);
    }
  }
  return recording;
}

// The screen after `bytes`, row by row with each cell's colour, as the local screen's
// interpreter draws the ANSI a caller receives.
struct Screen {
  ScreenModel model;
  AnsiInterpreter ansi;
  void Write(std::string_view bytes) { ansi.Write(bytes, model); }
  std::string Picture() const {
    std::string picture = model.Text();
    for (int row = 1; row <= ScreenModel::kRows; ++row) {
      for (int column = 1; column <= ScreenModel::kColumns; ++column) {
        const Cell& cell = model.At(column, row);
        picture += static_cast<char>(cell.color + (cell.blink ? 16 : 0));
        picture += static_cast<char>(cell.background);
      }
    }
    return picture + std::to_string(model.column()) + "," + std::to_string(model.row());
  }
};

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    names.insert(fs::relative(entry.path(), dir).string());
  }
  return names;
}

class RecordedVisit : public AlleySession {
 public:
  explicit RecordedVisit(std::string_view config) {
    WriteFile(file("ZR.1"), std::string("STATUS ON\r\n") + std::string(config));
    platform().caller_paced = true;
  }
  int Play() { return AlleySession::Play(kKeys, kSeed); }
};

TEST(SessionRecording, ASeededVisitReplaysToTheCallersScreens) {
  // CLEARHOME ON: the door's own clears carry their cursor home (the pictures' do not).
  RecordedVisit visit("CLEARHOME ON\r\nRECORD casts\r\n");
  ASSERT_EQ(visit.Play(), 0);
  EXPECT_EQ(Names(visit.file("casts")), std::set<std::string>{std::string(kName)});
  EXPECT_EQ(fs::status(visit.file("casts")).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::path cast = visit.file("casts") / std::string(kName);
  EXPECT_EQ(fs::status(cast).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  Recording recording = Read(cast);
  ASSERT_TRUE(recording.format) << recording.header;
  EXPECT_EQ(recording.format->version, 2);
  EXPECT_EQ(recording.format->width, 80);
  EXPECT_EQ(recording.format->height, 25);
  EXPECT_NE(recording.header.find("\"timestamp\": "), std::string::npos) << recording.header;
  EXPECT_NE(recording.header.find("\"title\": \"Zeltor Keldo v2.53, node 1, player 5 (Harry)\""),
            std::string::npos)
      << recording.header;
  EXPECT_NE(recording.header.find("\"env\": {\"TERM\": \"ansi\"}"), std::string::npos)
      << recording.header;
  EXPECT_TRUE(recording.bad_lines.empty()) << recording.bad_lines.front();
  ASSERT_GT(recording.events.size(), 3u);

  // Each event is the output up to a wait: the caller's screen at that moment is the replay's.
  const std::string& sent = visit.received();
  Screen caller;
  Screen replay;
  size_t offset = 0;
  double last = 0;
  for (size_t i = 0; i < recording.events.size(); ++i) {
    const CastEvent& event = recording.events[i];
    EXPECT_EQ(event.code, "o");
    EXPECT_GE(event.seconds, last) << "event " << i;
    last = event.seconds;
    std::string bytes = Cp437Of(event.text);
    size_t length = CallerBytesOf(bytes, sent, offset);
    ASSERT_NE(length, std::string::npos) << "event " << i;
    caller.Write(std::string_view(sent).substr(offset, length));
    offset += length;
    replay.Write(bytes);
    ASSERT_EQ(replay.Picture(), caller.Picture()) << "event " << i;
  }
  EXPECT_EQ(offset, sent.size());
  // The visit took time on the door's clock: the status screen waits for a key, and so on.
  EXPECT_GT(last, 0);
}

TEST(SessionRecording, ClearsGetTheirCursorHomeAndTheScreensStayTheCallers) {
  // CLEARHOME OFF, as for a BBS terminal: the recording adds the cursor home after each clear,
  // which the terminals recordings are played on need, and the screens are the caller's still.
  RecordedVisit visit("RECORD casts\r\n");
  ASSERT_EQ(visit.Play(), 0);
  Recording recording = Read(visit.file("casts") / std::string(kName));
  std::string replayed;
  for (const CastEvent& event : recording.events) replayed += Cp437Of(event.text);
  const std::string& sent = visit.received();
  ASSERT_NE(sent.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J\x1b[H"), std::string::npos);
  EXPECT_EQ(testing::Count(replayed, "\x1b[2J\x1b[H"), testing::Count(sent, "\x1b[2J"));
  Screen caller;
  Screen replay;
  caller.Write(sent);
  replay.Write(replayed);
  EXPECT_EQ(replay.Picture(), caller.Picture());
}

TEST(SessionRecording, TheVisitIsTheSameWithAndWithoutARecording) {
  RecordedVisit plain("");
  RecordedVisit recorded("RECORD casts\r\nRECORDKEEP 5\r\n");
  // A folder that cannot be made: its parent is a file.
  RecordedVisit unmade("RECORD ZELTOR.DAT/casts\r\n");
  // A folder given by its absolute path.
  RecordedVisit absolute("");
  WriteFile(absolute.file("ZR.1"),
            "STATUS ON\r\nRECORD " + (absolute.dir() / "deep" / "casts").string() + "\r\n");
  std::vector<std::string> shown;
  unmade.clock().on_advance = [&](int64_t) { shown.push_back(unmade.ScreenText()); };

  int code = plain.Play();
  EXPECT_EQ(recorded.Play(), code);
  EXPECT_EQ(unmade.Play(), code);
  EXPECT_EQ(absolute.Play(), code);
  EXPECT_EQ(recorded.received(), plain.received());
  EXPECT_EQ(unmade.received(), plain.received());
  EXPECT_EQ(absolute.received(), plain.received());
  EXPECT_EQ(ReadFile(recorded.file("ZELTOR.DAT")), ReadFile(plain.file("ZELTOR.DAT")));

  // Without RECORD nothing new is made; with it, only the recording; a folder that cannot be
  // made is said on the local screen and nothing is made.
  std::set<std::string> files = Names(plain.dir());
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& n) { return n.ends_with(".cast"); }),
            0);
  std::set<std::string> with_recording = files;
  with_recording.insert("casts");
  with_recording.insert("casts/" + std::string(kName));
  EXPECT_EQ(Names(recorded.dir()), with_recording);
  EXPECT_EQ(Names(unmade.dir()), files);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& screen) {
    return screen.find("Recording off: cannot make") != std::string::npos;
  }));
  EXPECT_TRUE(fs::exists(absolute.dir() / "deep" / "casts" / std::string(kName)));
}

TEST(SessionRecording, AFailingWriteStopsTheRecordingNotTheVisit) {
  RecordedVisit plain("");
  RecordedVisit full("RECORD casts\r\n");
  // The fourth write (the header and the events held until the file opened are the first)
  // puts part of its line on disk, then the disk is full.
  FaultPlan::Fault fault;
  fault.op = FileOp::kWrite;
  fault.name = std::string(kName);
  fault.nth = 4;
  fault.error = ENOSPC;
  fault.bytes_first = 7;
  full.platform().faults().Add(fault);
  std::vector<std::string> shown;
  full.clock().on_advance = [&](int64_t) { shown.push_back(full.ScreenText()); };

  EXPECT_EQ(full.Play(), plain.Play());
  EXPECT_EQ(full.received(), plain.received());
  EXPECT_TRUE(full.platform().faults().AllDue());
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& screen) {
    return screen.find("Recording stopped: cannot write 2026-") != std::string::npos;
  }));
  // What was written before stays readable to its last line: the header and two events.
  Recording recording = Read(full.file("casts") / std::string(kName));
  ASSERT_TRUE(recording.format);
  EXPECT_TRUE(recording.bad_lines.empty()) << recording.bad_lines.front();
  EXPECT_EQ(recording.events.size(), 2u);
}

struct LimitCase {
  std::string name;
  std::string config;
  std::vector<std::pair<std::string, size_t>> before;  // name and size
  std::set<std::string> after;                         // besides the new recording
};

class RecordingLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RecordingLimitTest, TheOldestAreRemoved) {
  const LimitCase& c = GetParam();
  RecordedVisit visit("RECORD casts\r\n" + c.config);
  fs::create_directory(visit.file("casts"));
  for (const auto& [name, size] : c.before) {
    WriteFile(visit.file("casts") / name, std::string(size, 'x'));
  }
  ASSERT_EQ(visit.Play(), 0);
  std::set<std::string> want = c.after;
  want.insert(std::string(kName));
  EXPECT_EQ(Names(visit.file("casts")), want);
}

const std::vector<std::pair<std::string, size_t>> kOlder = {
    {"2026-03-05_1000_node1_player5.cast", 10},
    {"2026-03-01_0900_node1_player5.cast", 600 * 1024},
    {"2026-03-02_0900_node2_player1.cast", 600 * 1024},
    {"demo.cast", 2 * 1024 * 1024},  // the sysop's own: never counted, never removed
};

INSTANTIATE_TEST_SUITE_P(
    SessionRecording, RecordingLimitTest,
    ::testing::Values(
        LimitCase{"KeepThree",
                  "RECORDKEEP 3\r\n",
                  kOlder,
                  {"2026-03-02_0900_node2_player1.cast", "2026-03-05_1000_node1_player5.cast",
                   "demo.cast"}},
        LimitCase{"KeepOne", "RECORDKEEP 1\r\n", kOlder, {"demo.cast"}},
        LimitCase{"NoCountLimit",
                  "RECORDKEEP 0\r\n",
                  kOlder,
                  {"2026-03-01_0900_node1_player5.cast", "2026-03-02_0900_node2_player1.cast",
                   "2026-03-05_1000_node1_player5.cast", "demo.cast"}},
        // 1.2 MB of recordings: the oldest goes, 600 KB and 10 bytes stay under 1 MB.
        LimitCase{"OneMegabyte",
                  "RECORDKEEP 0\r\nRECORDMAX 1\r\n",
                  kOlder,
                  {"2026-03-02_0900_node2_player1.cast", "2026-03-05_1000_node1_player5.cast",
                   "demo.cast"}},
        // The same minute again (a caller back at once): a second name, nothing removed.
        LimitCase{"SameMinuteAgain",
                  "",
                  {{std::string(kName), 10}},
                  {"2026-03-07_1200_node1_player5_2.cast"}}),
    CaseName<LimitCase>);

struct ClearCase {
  std::string name;
  std::string bytes;
  std::string recorded;
};

class HomeAfterClearTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(HomeAfterClearTest, Recorded) {
  EXPECT_EQ(WithHomeAfterClear(GetParam().bytes), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(
    SessionRecording, HomeAfterClearTest,
    ::testing::Values(ClearCase{"NoClear", "\x1b[1;1Hab", "\x1b[1;1Hab"},
                      ClearCase{"Clear", "a\x1b[2Jb", "a\x1b[2J\x1b[Hb"},
                      ClearCase{"ClearAtTheEnd", "\x1b[2J", "\x1b[2J\x1b[H"},
                      ClearCase{"HomeAlreadyThere", "\x1b[2J\x1b[Hb", "\x1b[2J\x1b[Hb"},
                      ClearCase{"TwoClears", "\x1b[2J\x1b[2J\x1b[H", "\x1b[2J\x1b[H\x1b[2J\x1b[H"},
                      ClearCase{"OtherErase", "\x1b[J\x1b[0J", "\x1b[J\x1b[0J"}),
    CaseName<ClearCase>);

}  // namespace
}  // namespace keldo
