// Delivering the messages waiting for the player: the passes over the file, the window, the
// answers and the replies.
#include "messages/inbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/partner_file.h"
#include "game/own_record.h"
#include "messages/message_reader.h"
#include "platform/fault_plan.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/seeds.h"
#include "support/visit_fixture.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The literal is split because a hex escape takes every hex digit that follows it: in "\xAEEOM"
// the first E would be read as part of the number. The FLIRT ANSWER and ACCPART texts below are
// split for the same reason; MESSAGE and REJPART start with a letter that is no hex digit and need
// no split.
const std::string kEnd =
    "\xAE"
    "EOM\xAF\r\n";

// Builds one message as it stands in a message file: kind, date, sender's alias, sender's number,
// body, end line. `lines` must bring its own CR LF after each line, while `sender` holds two lines
// without the last CR LF, which is added here. With the default sender, replies and answers are
// looked for in OLM.3.
std::string Message(const std::string& kind, const std::string& lines,
                    const std::string& sender = "`!Bob\r\n3") {
  return "\xAE" + kind + "\xAF\r\n3/7/26\r\n" + sender + "\r\n" + lines + kEnd;
}

// n must not be negative: the cast would turn it into a huge length.
std::string Blocks(char block, int n) {
  return std::string(static_cast<size_t>(n), block);
}

// Harry (player 5) with messages waiting; Bob is player 3.
class InboxTest : public ::testing::Test, public testing::VisitFixture {
 protected:
  // Most fields get fixed values so that each effect can be checked as an exact sum, such as
  // Esteem 10 going to 15. The bank balance is not set here, yet the tests count from 1000.
  InboxTest() {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 8; ++i) players.push_back(testing::MakePlayer(i, "Player"));
    players[3] = testing::MakePlayer(3, "`!Bob");
    players[5] = testing::MakePlayer(5, "`!Harry");
    // The reference stays good because the vector does not grow any more; the changes must be made
    // before UsePlayers hands the records over.
    PlayerRecord& harry = players[5];
    for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
      harry.Set(player::Pocket(slot), uint8_t{99});
    }
    harry.Set(player::DailyHours, int16_t{8});
    harry.Set(player::HoursLost, int16_t{0});
    harry.Set(player::Health, int16_t{50});
    harry.Set(player::Esteem, int16_t{10});
    harry.Set(player::BonusHours, int16_t{0});
    harry.Set(player::TotalHours, int16_t{40});
    harry.Set(player::MostWanted, uint8_t{0});
    // The number 9 is neither Bob's 3 nor the 255 of a cleared field, so a test can tell a partner
    // field that was written from one left alone.
    harry.Set(player::PartnerNo, uint8_t{9});
    harry.Set(player::RequestedPartner, uint8_t{9});
    harry.Set(player::PartnerName, "Old Pal");
    UsePlayers(players, 5);
  }

  // Sets the whole content of the file, so a test that wants several messages waiting joins them
  // into one string first.
  void Waiting(const std::string& bytes) { WriteFile(file("OLM.5"), bytes); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

  // Runs CheckInbox with chunk w of `keys` typed at wait w; returns rows 18..24 as they stood at
  // each wait.
  std::vector<std::map<int, std::string>> Deliver(std::vector<std::string> keys,
                                                  const std::function<void()>& at_wait = nullptr) {
    std::vector<std::map<int, std::string>> seen;
    // The hook runs at each wait for a key: first the test's own look at files and record, then
    // the copy of the rows. The result therefore has one entry per wait, and an empty one means
    // that no message stopped for a key. Tests check the size before they index it.
    KeysInChunks(std::move(keys), [&](size_t) {
      if (at_wait) at_wait();
      std::map<int, std::string> rows;
      for (int row = 18; row <= 24; ++row) rows[row] = Row(row);
      seen.push_back(rows);
      EXPECT_TRUE(door.time().DoorBusy) << "busy while a message is on screen";
    });
    CheckInbox(visit);
    // The flag must be down again on return, also when nothing was shown.
    EXPECT_FALSE(door.time().DoorBusy);
    return seen;
  }

  // Checks the lock files of all the data a delivery may touch, partner table and news included,
  // and also TempM.5, which is no lock but the copy of the messages still to come.
  void NoLocksLeft() const {
    for (const char* name : {"OLM.X", "TEMPM.X", "PARTNER.DAX", "TNEWS.DAX", "ZELTOR.DAX"}) {
      EXPECT_FALSE(Exists(name)) << name;
    }
    EXPECT_FALSE(Exists("TempM.5"));
  }
};

// The three footers all end at column 79: two blanks, then 77 characters, here 35 + 7 + 35. Where
// the blocks cannot be shared evenly the right side gets one or two more, as in 26 + 24 + 27 and
// 28 + 19 + 30.
const std::string kLastFooter = "  " + Blocks('\xDF', 35) + "<ENTER>" + Blocks('\xDF', 35);
const std::string kNextFooter =
    "  " + Blocks('\xDF', 26) + "<ENTER> For Next Message" + Blocks('\xDF', 27);
const std::string kContinueFooter =
    "  " + Blocks('\xDF', 28) + "<ENTER> To Continue" + Blocks('\xDF', 30);

// A body row as the window draws it: two blanks, a border, 75 columns of text and a border, 79 in
// all. "hello" is followed by 70 blanks. The line must have no more than 75 characters, since the
// unsigned subtraction would wrap, and no colour codes, since the screen shows none.
std::string Text(const std::string& line) {
  return "  \xDB" + line + std::string(75 - line.size(), ' ') + "\xDB";
}

TEST_F(InboxTest, ThreeMessagesInThreePassesAndTheFileGoneAfterwards) {
  const std::string second = Message("TRANSFER", "`!Money for you\r\n-500\r\n");
  const std::string third = Message("MWANTED", "`@You are wanted!\r\n");
  Waiting(Message("MESSAGE", "hello\r\n") + second + third);
  std::vector<std::string> files;
  std::vector<int32_t> bank;
  // Looks at the file and the balance while each message is on screen, which shows the order of
  // steps that the end state alone could not.
  std::vector<std::map<int, std::string>> seen = Deliver({"\r", "\r", "\r"}, [&] {
    files.push_back(Exists("OLM.5") ? ReadFile(file("OLM.5")) : "gone");
    bank.push_back(visit.Record.Get(player::BankMoney));
  });
  ASSERT_EQ(seen.size(), 3u);
  // Each message is out of the file and applied before it is shown.
  EXPECT_EQ(files, (std::vector<std::string>{second + third, third, "gone"}));
  // The note changes nothing, so the first wait sees 1000; the transfer of -500 is already in the
  // balance at the second wait, and MWANTED leaves it at 500.
  EXPECT_EQ(bank, (std::vector<int32_t>{1000, 500, 500}));
  EXPECT_EQ(seen[0][19], Text("hello"));
  EXPECT_EQ(seen[1][19], Text("Money for you"));
  EXPECT_EQ(seen[2][19], Text("You are wanted!"));
  // The footer promises a next message as long as the file still holds one; only the third message
  // gets the plain <ENTER>.
  EXPECT_EQ(seen[0][24], kNextFooter);
  EXPECT_EQ(seen[1][24], kNextFooter);
  EXPECT_EQ(seen[2][24], kLastFooter);

  EXPECT_FALSE(Exists("OLM.5"));
  NoLocksLeft();
  // Read from the disk, so the effects must have been saved and not just made in the visit's
  // record.
  PlayerRecord saved = OnDisk(5);
  EXPECT_EQ(saved.Get(player::BankMoney), 500);
  EXPECT_EQ(saved.Get(player::MostWanted), 1);
  // The window is wiped after the last message and the command prompt is back on row 15.
  for (int row = 18; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;
  EXPECT_NE(Row(15).find("Your Command Harry V [$100] :"), std::string::npos) << Row(15);
}

// The sender and date are centred in 77 columns, and an odd block goes to the right: "Bob 3/7/26"
// has 10 characters, which leaves 67 blocks, 33 before and 34 after. The reply offer takes the
// place of blocks on the left without moving the name: 1 + 7 + 25 is again 33. The longest alias
// is cut to 70 characters, which with a blank and the date fills the 77 exactly.
TEST_F(InboxTest, TheHeaderFillsColumnsThreeToSeventyNine) {
  const std::string dc(1, '\xDC');
  const struct {
    const char* what;
    std::string file;
    std::string row;
  } cases[] = {
      {"a note from Bob, with the reply offered", Message("MESSAGE", "hi\r\n"),
       "  " + dc + "[R]eply" + Blocks('\xDC', 25) + "Bob 3/7/26" + Blocks('\xDC', 34)},
      {"the hidden sender of the ATM", Message("TAMPERED", "n\r\n-1\r\n"),
       "  " + dc + "[R]eply" + Blocks('\xDC', 27) + "3/7/26" + Blocks('\xDC', 36)},
      {"a notice with the player's own number shows the date only",
       Message("MWANTED", "n\r\n", "`!Harry\r\n5"),
       "  " + Blocks('\xDC', 35) + "3/7/26" + Blocks('\xDC', 36)},
      {"the Chief is named whatever the number",
       Message("The Chief", "n\r\n", "\xAEThe Chief\xAF\r\n5"),
       "  " + Blocks('\xDC', 29) + "\xAEThe Chief\xAF 3/7/26" + Blocks('\xDC', 30)},
      {"an alias of ten characters with a colour code",
       Message("PBONUS", "a\r\n1\r\nb\r\n1\r\n", "`!Abcdefgh\r\n3"),
       "  " + Blocks('\xDC', 31) + "Abcdefgh 3/7/26" + Blocks('\xDC', 31)},
      {"an alias of 255 characters is cut to fit",
       Message("DPARTNER", "", std::string(255, 'x') + "\r\n3"),
       "  " + std::string(70, 'x') + " 3/7/26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Waiting(c.file);
    std::vector<std::map<int, std::string>> seen = Deliver({"\r"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][18], c.row);
  }
}

// A page holds five lines, in rows 19 to 23. Fifteen lines must give exactly three pages, with no
// empty fourth, and 6 and 12 lines leave a last page that is partly filled.
TEST_F(InboxTest, PagesOfFiveLinesAndTheReplyOnlyOnTheLast) {
  auto body = [](int n) {
    std::string lines;
    for (int i = 1; i <= n; ++i) lines += "line " + std::to_string(i) + "\r\n";
    return lines;
  };
  // Both headers have 33 columns before the name, so it stays in place when the offer appears on
  // the last page.
  const std::string reply_header =
      "  \xDC[R]eply" + Blocks('\xDC', 25) + "Bob 3/7/26" + Blocks('\xDC', 34);
  const std::string plain_header = "  " + Blocks('\xDC', 33) + "Bob 3/7/26" + Blocks('\xDC', 34);
  const struct {
    int lines;
    std::vector<std::string> keys;  // R on a page before the last acts like Enter
    std::vector<int> first_lines;   // the first line of each page
    int last_line;
  } cases[] = {
      {6, {"R", "\r"}, {1, 6}, 6},
      {12, {"\r", "R", "\r"}, {1, 6, 11}, 12},
      {15, {"r", "\r", "\r"}, {1, 6, 11}, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    Waiting(Message("MESSAGE", body(c.lines)));
    // One key per page: a surplus wait, such as an editor opened by the early R, would change the
    // number of entries checked next.
    std::vector<std::map<int, std::string>> seen = Deliver(c.keys);
    ASSERT_EQ(seen.size(), c.first_lines.size());
    for (size_t page = 0; page < seen.size(); ++page) {
      SCOPED_TRACE(page);
      bool last = page + 1 == seen.size();
      int first = c.first_lines[page];
      for (int row = 19; row <= 23; ++row) {
        int line = first + row - 19;
        EXPECT_EQ(seen[page][row], Text(line <= c.last_line ? "line " + std::to_string(line) : ""));
      }
      EXPECT_EQ(seen[page][24], last ? kLastFooter : kContinueFooter);
      EXPECT_EQ(seen[page][18], last ? reply_header : plain_header);
    }
    EXPECT_FALSE(Exists("OLM.3")) << "no reply was written";
  }
}

TEST_F(InboxTest, AReplyReachesTheSenderWithItsExactBytes) {
  const std::string x71(71, 'x');
  // Every byte from 128 to 255, the two that frame a header included, must pass through the editor
  // unchanged. With no blank to break at, the 128 characters are cut into 71 and 57.
  std::string high;
  for (int byte = 128; byte < 256; ++byte) high.push_back(static_cast<char>(byte));
  // A typed end line goes out as an empty line, so the header typed after it stays plain text of
  // the same note. The 1,000 characters come without an ESC: the expected body is five full lines,
  // 5 * 71 = 355 characters, and the reply is sent all the same.
  const struct {
    const char* what;
    std::string typed;
    std::string body;  // "" when nothing is sent
  } cases[] = {
      {"one line", "See you there\x1b", "See you there\r\n"},
      {"two lines and an empty one", "Hi\r\rBye\x1b", "Hi\r\n\r\nBye\r\n"},
      {"/a first, then text", "/a\rstill sent\x1b", "/a\r\nstill sent\r\n"},
      {"text, then /A", "some text\r/A\x1b", ""},
      {"nothing typed", "\x1b", ""},
      {"a typed end line cannot end the message",
       "\xAE"
       "EOM\xAF\r\xAETRANSFER\xAF\r3/7/26\x1b",
       "\r\n\xAETRANSFER\xAF\r\n3/7/26\r\n"},
      // A word longer than a line goes as the editor cut it.
      {"one word of 1,000 characters", std::string(1000, 'x'),
       x71 + "\r\n" + x71 + "\r\n" + x71 + "\r\n" + x71 + "\r\n" + x71 + "\r\n"},
      {"the 128 high bytes without a blank", high + "\x1b",
       high.substr(0, 71) + "\r\n" + high.substr(71) + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is compared whole, and the cases that send nothing need it to be absent, so a reply
    // from the case before must go.
    std::filesystem::remove(file("OLM.3"));
    Waiting(Message("MESSAGE", "Meet me?\r\n"));
    // Three waits: the note with its reply offer, the editor, and the window with the outcome in
    // its footer.
    std::vector<std::map<int, std::string>> seen = Deliver({"R", c.typed, "\r"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1][18].find("ESC To Save"), std::string::npos) << seen[1][18];
    EXPECT_NE(seen[1][24].find("/A To Abort"), std::string::npos) << seen[1][24];
    if (c.body.empty()) {
      EXPECT_FALSE(Exists("OLM.3"));
      EXPECT_NE(seen[2][24].find("Aborted" + Blocks('\xDF', 4)), std::string::npos);
      continue;
    }
    // The reply carries the answering player's alias and number, Harry and 5; the receiver appears
    // only in the file name, OLM.3.
    const std::string sent = "\xAEMESSAGE\xAF\r\n3/7/26\r\n`!Harry\r\n5\r\n" + c.body + kEnd;
    EXPECT_EQ(ReadFile(file("OLM.3")), sent);
    EXPECT_NE(seen[2][24].find("Message Sent"), std::string::npos) << seen[2][24];
    // Bob's inbox reads it back as one note from Harry.
    MessageRead read = ReadFirstMessage(sent);
    EXPECT_EQ(read.message.Kind, MessageKind::kMessage);
    // The first message must reach to the last byte. An end line that slipped through from the
    // typed text would make it stop earlier.
    EXPECT_EQ(read.End, sent.size());
  }
}

// The first four are refused by their kind although Bob is the sender. The last two are plain
// notes refused by the sender's number: 5 is the player himself, and 256 belongs to none of the
// eight players, who are numbered from 0 to 7.
TEST_F(InboxTest, NoReplyForTheKindsThatForbidItNorToOneself) {
  const std::string cases[] = {
      Message("PBONUS", "a\r\n1\r\nb\r\n1\r\n"),
      Message("MWANTED", "w\r\n"),
      Message("The Chief", "c\r\n"),
      Message("DPARTNER", ""),
      Message("MESSAGE", "to myself\r\n", "`!Harry\r\n5"),
      Message("MESSAGE", "from nobody\r\n", "`!Ghost\r\n256"),
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    Waiting(bytes);
    // R ends the message like Enter; an editor would wait for more keys.
    std::vector<std::map<int, std::string>> seen = Deliver({"R"});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0][18].find("[R]eply"), std::string::npos);
  }
  EXPECT_FALSE(Exists("OLM.5"));
  EXPECT_FALSE(Exists("OLM.3"));
}

TEST_F(InboxTest, MessagesThatAreNotShown) {
  // A garbled message keeps its effects, a malformed one has none; both are gone and the note
  // after them is shown.
  Waiting(Message("TRANSFER", "n\r\n5\r\nsurplus\r\n") + Message("FLIRT", "10\r\n") +
          Message("TRANSFER", "n\r\n99999999999\r\n") + Message("MESSAGE", "after\r\n"));
  // Four messages but one wait. The first transfer has a line too many and still pays its 5,
  // giving 1005; the flirt numbered 10 and the amount of 99999999999, beyond what 32 bits can
  // hold, are dropped without effect.
  std::vector<std::map<int, std::string>> seen = Deliver({"\r"});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][19], Text("after"));
  EXPECT_EQ(OnDisk(5).Get(player::BankMoney), 1005);
  EXPECT_FALSE(Exists("OLM.5"));
  EXPECT_FALSE(Exists("OLM.3")) << "no flirt answer for a malformed flirt";

  // A file that ends in its first header is deleted and nothing is shown.
  Waiting("\xAEMESSAGE\xAF\r\n3/7/26\r\n");
  // No keys are supplied, because the delivery must not wait for one.
  EXPECT_TRUE(Deliver({}).empty());
  EXPECT_FALSE(Exists("OLM.5"));

  // A kind not among the fifteen is a lost message.
  Waiting(Message("NEWKIND", "x\r\n"));
  seen = Deliver({"\r"});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][19], Text("Oh oh!  Seems as though this message was scrambled and lost!"));
  NoLocksLeft();
}

// Having no effect ends the delivery, not just this message: the SABOTAGE is taken out of the
// file, while the note behind it stays untouched for the next call.
TEST_F(InboxTest, ASabotageThatDoesNotTakeEffectLeavesTheRestForTheNextTurn) {
  // Set only in the visit's record, which is the one the delivery works on. DailyHours is 8 from
  // the constructor.
  visit.Record.Set(player::HoursLost, int16_t{6});
  const std::string note = Message("MESSAGE", "next turn\r\n");
  Waiting(Message("SABOTAGE", "2\r\n") + note);
  EXPECT_TRUE(Deliver({}).empty());
  EXPECT_EQ(ReadFile(file("OLM.5")), note);
  EXPECT_EQ(visit.Record.Get(player::HoursLost), 6);
  for (int row = 18; row <= 24; ++row) EXPECT_EQ(Row(row), "") << row;

  // The second call stands for the next turn and finds only the note.
  std::vector<std::map<int, std::string>> seen = Deliver({"\r"});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][19], Text("next turn"));
  EXPECT_FALSE(Exists("OLM.5"));
}

// The inbox is slow (a large file, a loaded machine) and another node, having waited nine times,
// breaks its lock as stale, takes its own and appends a message, just as the inbox is about to
// commit.  The inbox must not rename its copy over the file (nor delete the file), which would
// lose that message: it puts the record back and delivers afresh under a new lock, which it
// takes only once the other node has released its own (never deleting it).
TEST_F(InboxTest, ALockBrokenMeanwhileIsNotCommittedOverAndTheStepDoneAgain) {
  const std::string kA = Message("TRANSFER", "a\r\n100\r\n");
  const std::string kB = Message("TRANSFER", "b\r\n20\r\n");
  const std::string kC = Message("TRANSFER", "c\r\n3\r\n");
  // A second application of the first transfer would show in the sums: the second case would end
  // at 1203 instead of 1000 + 100 + 3 = 1103. A lost message of the other node would leave out the
  // 3.
  const struct {
    const char* what;
    std::string waiting;
    std::vector<std::string> keys;
    int32_t bank;  // each message applied once: 100, 20 and 3 in the sum
  } cases[] = {
      {"the rest renamed over the file", kA + kB, {"\r", "\r", "\r"}, 1123},
      {"the last message's file deleted", kA, {"\r", "\r"}, 1103},
  };
  for (const auto& c : cases) {
    // Each case starts from 1000 both in memory and on disk, since the hooks below read the disk.
    visit.Record.Set(player::BankMoney, int32_t{1000});
    SaveOwnRecord(visit);
    Waiting(c.waiting);
    std::optional<FileId> theirs;
    // With error 0 the fault is there for its `before` hook, not to make the operation fail.
    FaultPlan::Fault broken;  // at the inbox's look at its lock before committing
    broken.op = FileOp::kCheck;
    broken.name = "OLM.X";
    broken.error = 0;
    // Plays the other node in one go: it removes the inbox's lock, puts its own file in that
    // place, and appends a message while holding it. The identity is noted so that the next hook
    // can tell whether that lock is still the same file.
    broken.before = [&] {
      std::filesystem::remove(file("OLM.X"));
      WriteFile(file("other.tmp"), "");
      std::filesystem::rename(file("other.tmp"), file("OLM.X"));
      theirs = door.files.Identity("OLM.X");
      WriteFile(file("OLM.5"), ReadFile(file("OLM.5")) + kC);
      EXPECT_EQ(OnDisk(5).Get(player::BankMoney), 1100) << c.what << ": A saved first";
    };
    platform.faults().Add(broken);
    // This hook relies on `theirs`, set by the one above, so it has to come into play after it.
    FaultPlan::Fault released;  // the inbox's next try to take the lock
    released.op = FileOp::kCreate;
    released.name = "OLM.X";
    released.error = 0;
    // At this moment the inbox must have undone its own step but not touched the foreign lock.
    // Removing the lock here is the other node letting go; the inbox can then take it and start
    // again from the file, which now includes the third transfer.
    released.before = [&] {
      EXPECT_EQ(door.files.Identity("OLM.X"), theirs) << c.what << ": their lock left alone";
      EXPECT_EQ(OnDisk(5).Get(player::BankMoney), 1000) << c.what << ": the record put back";
      std::filesystem::remove(file("OLM.X"));
    };
    platform.faults().Add(released);
    Deliver(c.keys);
    EXPECT_TRUE(platform.faults().AllDue()) << c.what;
    EXPECT_EQ(visit.Record.Get(player::BankMoney), c.bank) << c.what;
    EXPECT_EQ(OnDisk(5).Get(player::BankMoney), c.bank) << c.what;
    EXPECT_FALSE(Exists("OLM.5")) << c.what;
    NoLocksLeft();
  }
}

// A link planted where the temporary copy goes: the inbox writes its copy as a file of its own,
// and the file the link points to stays as it was.
TEST_F(InboxTest, ALinkPlantedAsTheTemporaryFileIsNotFollowed) {
  testing::TempDir elsewhere;
  WriteFile(elsewhere.path() / "file", "not the game's");
  // Two messages are needed: a copy is written only when something remains after the first one.
  std::filesystem::create_symlink(elsewhere.path() / "file", file("TempM.5"));
  Waiting(Message("TRANSFER", "n\r\n500\r\n") + Message("MWANTED", "w\r\n"));
  Deliver({"\r", "\r"});
  EXPECT_EQ(ReadFile(elsewhere.path() / "file"), "not the game's");
  EXPECT_EQ(visit.Record.Get(player::BankMoney), 1500);
  EXPECT_EQ(visit.Record.Get(player::MostWanted), 1);
  EXPECT_FALSE(Exists("OLM.5"));
  // Also shows that the link itself is gone: the existence check follows links and the target
  // still exists, so a link left behind would be found.
  NoLocksLeft();
}

TEST_F(InboxTest, AMessageThatCannotBeRemovedIsNotApplied) {
  const std::string bytes = Message("TRANSFER", "n\r\n500\r\n") + Message("MWANTED", "w\r\n");
  Waiting(bytes);
  // A directory under the name of the temporary copy keeps it from being opened as a file. The
  // second message is there so that a copy is needed at all.
  std::filesystem::create_directory(file("TempM.5"));
  ModuleEnd end = EndOf([&] { CheckInbox(visit); });
  EXPECT_EQ(end.code, 11);
  EXPECT_NE(screen().Text().find("Error: Opening Data -- Exiting"), std::string::npos);
  EXPECT_EQ(visit.Record.Get(player::BankMoney), 1000) << "the exit must not save it";
  EXPECT_EQ(ReadFile(file("OLM.5")), bytes);
  EXPECT_FALSE(door.time().DoorBusy);
  // Only this lock is checked, as NoLocksLeft would trip over the directory, which stays.
  EXPECT_FALSE(Exists("OLM.X"));
}

// A step of taking the message out of the file fails on the disk: the module stops, the record
// is saved as it was before the message, and every message still waits in OLM.5.
struct RemovalFault {
  // Also names the test case, through testing::CaseName.
  std::string name;
  bool last;  // the only message in the file: the file is deleted rather than rewritten
  std::function<void(FaultPlan&)> arrange;
  // The exit code of the module: in the cases below a failed rename or removal ends with 5, a
  // failed write with 101, both as run-time errors, and a copy that cannot be created with 11,
  // which is not one.
  int code;
  bool run_time_error;
  std::string temp_left;  // what TempM.5 holds afterwards ("" for none)
  std::string cause;      // what the sysop's log is told
};

class InboxRemovalFaultTest : public InboxTest,
                              public ::testing::WithParamInterface<RemovalFault> {};

// These must stand below kEnd, which Message reads: objects at namespace scope are initialised in
// the order they are defined within a file.
const std::string kTransfer = Message("TRANSFER", "n\r\n500\r\n");
const std::string kWanted = Message("MWANTED", "w\r\n");

TEST_P(InboxRemovalFaultTest, SavesNothingAndLosesNoMessage) {
  const RemovalFault& c = GetParam();
  // The transfer comes first in both cases, since its 500 would be visible in the balance if the
  // exit saved it.
  const std::string bytes = c.last ? kTransfer : kTransfer + kWanted;
  Waiting(bytes);
  c.arrange(platform.faults());
  ModuleEnd end = EndOf([&] { CheckInbox(visit); });
  EXPECT_TRUE(platform.faults().AllDue());
  EXPECT_EQ(end.code, c.code);
  EXPECT_EQ(end.run_time_error, c.run_time_error);
  EXPECT_EQ(end.cause, c.cause);
  EXPECT_EQ(ReadFile(file("OLM.5")), bytes) << "every message still waits";
  EXPECT_EQ(visit.Record.Get(player::BankMoney), 1000) << "the exit must not save the transfer";
  // By the time the commit fails the record on disk may already hold 1500, so checking the one in
  // memory is not enough.
  EXPECT_EQ(OnDisk(5).Get(player::BankMoney), 1000) << "the record saved before is put back";
  EXPECT_EQ(Exists("TempM.5") ? ReadFile(file("TempM.5")) : "", c.temp_left);
  EXPECT_FALSE(Exists("OLM.X"));
  EXPECT_FALSE(Exists("TEMPM.X"));
  EXPECT_FALSE(door.time().DoorBusy);
}

INSTANTIATE_TEST_SUITE_P(
    Inbox, InboxRemovalFaultTest,
    ::testing::Values(
        RemovalFault{"RenameOverTheFileFails", false,
                     [](FaultPlan& plan) { plan.Fail(FileOp::kRename, "OLM.5", EIO); }, 5, true, "",
                     "TempM.5 could not be renamed over OLM.5: Input/output error"},
        // The copy stays behind then; the next delivery writes it afresh.
        RemovalFault{"RenameAndTheRemovalOfTheCopyFail", false,
                     [](FaultPlan& plan) {
                       // The clean-up of the copy fails after the rename did. The cause expected
                       // in the log is still that of the rename, the error that stopped the
                       // delivery.
                       plan.Fail(FileOp::kRename, "OLM.5", EIO);
                       plan.Fail(FileOp::kRemove, "TempM.5", EACCES);
                     },
                     5, true, kWanted,
                     "TempM.5 could not be renamed over OLM.5: Input/output error"},
        RemovalFault{"CopyWrittenPartWay", false,
                     [](FaultPlan& plan) {
                       // Built by hand to set bytes_first as well: the write gets through 7 bytes
                       // before the disk is full, and the partial copy must not stay behind.
                       FaultPlan::Fault fault;
                       fault.op = FileOp::kWrite;
                       fault.error = ENOSPC;
                       fault.name = "TempM.5";
                       fault.bytes_first = 7;
                       plan.Add(fault);
                     },
                     101, true, "", "TempM.5 could not be written: No space left on device"},
        RemovalFault{"CopyCannotBeCreated", false,
                     [](FaultPlan& plan) { plan.Fail(FileOp::kCreate, "TempM.5", ENOSPC); }, 11,
                     false, "", "open error (Data): TempM.5: No space left on device"},
        RemovalFault{"LastMessagesFileCannotBeDeleted", true,
                     [](FaultPlan& plan) { plan.Fail(FileOp::kRemove, "OLM.5", EACCES); }, 5, true,
                     "", "OLM.5 could not be removed: Permission denied"}),
    testing::CaseName<RemovalFault>);

// Every draw from 0 to 5 is forced once, so each row of the table is one possible gain. The second
// part rejects a flirt and must leave health and esteem alone.
TEST_F(InboxTest, AcceptingAFlirtGivesTheGainOfTheDrawAndAnswersTheSender) {
  // Flirt 4 counts 5 in the gain.
  const struct {
    uint32_t draw;
    Field<int16_t> field;
    int16_t before;
    int16_t after;
    const char* text;
  } cases[] = {
      {0, player::Esteem, 10, 15, "You feel Great!  You gain 5 esteem!"},
      {1, player::Health, 50, 60, "You feel Great!  You gain 10% health!"},
      {2, player::Health, 50, 65, "You feel Great!  You gain 15% health!"},
      {3, player::BonusHours, 0, 1, "You feel Great!  You gain 1 hour of work!"},
      {4, player::BonusHours, 0, 2, "You feel Great!  You gain 2 hours of work!"},
      {5, player::TotalHours, 40, 45, "You feel Great!  You gain 5 hours experience!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    std::filesystem::remove(file("OLM.3"));
    // Needed in each case because the record is carried along: health is 60 after draw 1 and has
    // to be back at 50 for draw 2.
    visit.Record.Set(c.field, c.before);
    // Looks for a seed whose first random(6) is the wanted draw. This works only as long as the
    // delivery takes no other random number before the gain.
    visit.random.Seed(testing::FindSeed([&](Random& random) { return random(6) == c.draw; }));
    Waiting(Message("FLIRT", "4\r\n"));
    std::vector<std::map<int, std::string>> seen = Deliver({"a", "\r"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0][19], Text("A Flirt!  Bob has written you a Love Letter!"));
    EXPECT_EQ(seen[1][23], Text(c.text));
    EXPECT_EQ(visit.Record.Get(c.field), c.after);
    EXPECT_EQ(OnDisk(5).Get(c.field), c.after);
    // The answer repeats the number of the flirt and then says how it was taken: 0 when accepted,
    // and 1 in the rejection below.
    EXPECT_EQ(ReadFile(file("OLM.3")),
              "\xAE"
              "FLIRT ANSWER\xAF\r\n3/7/26\r\n`!Harry\r\n5\r\n4\r\n0\r\n" +
                  kEnd);
  }

  std::filesystem::remove(file("OLM.3"));
  Waiting(Message("FLIRT", "9\r\n"));
  PlayerRecord before = visit.Record;
  // The first R rejects; the second only closes the message, as there is no reply to a flirt
  // already answered.
  std::vector<std::map<int, std::string>> seen = Deliver({"R", "R"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1][23], Text("Bob will be disappointed, but notified."));
  EXPECT_EQ(visit.Record.Get(player::Health), before.Get(player::Health));
  EXPECT_EQ(visit.Record.Get(player::Esteem), before.Get(player::Esteem));
  EXPECT_EQ(ReadFile(file("OLM.3")),
            "\xAE"
            "FLIRT ANSWER\xAF\r\n3/7/26\r\n`!Harry\r\n5\r\n9\r\n1\r\n" +
                kEnd);
}

class PartnerTest : public InboxTest {
 protected:
  PartnerTest() {
    table.Set(PartnerTable::FirstAlias(12), "`!Bob");
    table.Set(PartnerTable::FirstRank(12), uint8_t{4});
    table.Set(PartnerTable::FirstPlayer(12), uint8_t{3});
    table.Set(PartnerTable::SecondAlias(12), "");
    table.Set(PartnerTable::SecondRank(12), uint8_t{255});
    table.Set(PartnerTable::SecondPlayer(12), uint8_t{255});
    table.Set(PartnerTable::FirstAlias(30), "`!Bob");
    table.Set(PartnerTable::SecondRank(30), uint8_t{255});
    table.Set(PartnerTable::SecondPlayer(30), uint8_t{255});
    WriteFile(file("PARTNER.DAT"), Bytes(table));
    WriteFile(file("Tnews.dat"), "paper\r\n");
    WriteFile(file("PARTREQ.5"), "");
  }
  static std::string Bytes(const PartnerTable& t) {
    return std::string(reinterpret_cast<const char*>(t.bytes().data()), PartnerTable::kSize);
  }
  // Reads the file back into the raw bytes of a table, so that tests can compare whole tables and
  // notice a change in any entry. The file must not be longer than the table.
  PartnerTable OnDiskTable() const {
    PartnerTable t;
    std::string bytes = ReadFile(file("PARTNER.DAT"));
    std::copy(bytes.begin(), bytes.end(), t.bytes().begin());
    return t;
  }
  PartnerTable table;
};

TEST_F(PartnerTest, AcceptingARequestCompletesTheSendersEntryAndMakesTheNews) {
  Waiting(Message("PARTNER", ""));
  // R after the answer does not open the editor.
  std::vector<std::map<int, std::string>> seen = Deliver({"A", "R"});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0][21], Text("Do you Accept or Reject : (A/R) :"));
  EXPECT_EQ(seen[1][23], Text("Bob will be gleefully notified!"));

  // Only entry 12 is completed; entry 30 matches too but has to stay open.
  PartnerTable expected = table;
  expected.Set(PartnerTable::SecondAlias(12), "`!Harry");
  expected.Set(PartnerTable::SecondRank(12), uint8_t{1});
  expected.Set(PartnerTable::SecondPlayer(12), uint8_t{5});
  EXPECT_EQ(OnDiskTable(), expected) << "the search ends at the entry just filled";
  EXPECT_EQ(ReadFile(file("Tnews.dat")),
            "paper\r\n`3  `*`!`!Bob `3and `!`!Harry `3have become partners!\r\n" +
                std::string(28, ' ') + "`@*       `%***`@       *\r\n");
  EXPECT_EQ(ReadFile(file("OLM.3")),
            "\xAE"
            "ACCPART\xAF\r\n3/7/26\r\n`!Harry\r\n5\r\n" +
                kEnd);
  PlayerRecord saved = OnDisk(5);
  EXPECT_EQ(saved.Get(player::PartnerNo), 3);
  EXPECT_EQ(saved.Get(player::PartnerName), "`!Bob");
  // Accepting leaves the requested partner at its old 9, whereas a rejection sets it to 255.
  EXPECT_EQ(saved.Get(player::RequestedPartner), 9);
  EXPECT_FALSE(Exists("PARTREQ.5"));
  NoLocksLeft();
}

TEST_F(PartnerTest, RejectingARequestClearsThePartnerAndFreesTheSendersEntries) {
  Waiting(Message("PARTNER", ""));
  ASSERT_EQ(Deliver({"r", "\r"}).size(), 2u);
  PartnerTable expected = table;
  // Unlike accepting, rejecting treats both of Bob's entries. Only his alias is cleared in the
  // first place: rank 4 and player 3 of entry 12 remain, as the comparison of the whole table
  // shows.
  for (int i : {12, 30}) {
    expected.Set(PartnerTable::FirstAlias(i), "");
    expected.Set(PartnerTable::SecondRank(i), uint8_t{255});
    expected.Set(PartnerTable::SecondPlayer(i), uint8_t{255});
  }
  EXPECT_EQ(OnDiskTable(), expected);
  EXPECT_EQ(ReadFile(file("Tnews.dat")), "paper\r\n");
  EXPECT_EQ(ReadFile(file("OLM.3")), "\xAEREJPART\xAF\r\n3/7/26\r\n`!Harry\r\n5\r\n" + kEnd);
  PlayerRecord saved = OnDisk(5);
  // The old partner, number 9, is lost as well: 255 and an empty name mean that there is none.
  EXPECT_EQ(saved.Get(player::PartnerNo), 255);
  EXPECT_EQ(saved.Get(player::PartnerName), "");
  EXPECT_EQ(saved.Get(player::RequestedPartner), 255);
  EXPECT_FALSE(Exists("PARTREQ.5"));
}

// Here Bob answers Harry, so one Enter is enough and nothing is sent back. The second half starts
// from the partnership made by the first, which REJPART then clears.
TEST_F(PartnerTest, TheAnswersToThePlayersOwnRequest) {
  Waiting(Message("ACCPART", ""));
  ASSERT_EQ(Deliver({"\r"}).size(), 1u);
  PlayerRecord saved = OnDisk(5);
  EXPECT_EQ(saved.Get(player::PartnerNo), 3);
  EXPECT_EQ(saved.Get(player::PartnerName), "`!Bob");
  EXPECT_EQ(saved.Get(player::RequestedPartner), 9);
  EXPECT_FALSE(Exists("PARTREQ.5"));

  // Put back because the first delivery removed it; otherwise the later check would prove nothing.
  WriteFile(file("PARTREQ.5"), "");
  Waiting(Message("REJPART", ""));
  ASSERT_EQ(Deliver({"\r"}).size(), 1u);
  saved = OnDisk(5);
  EXPECT_EQ(saved.Get(player::PartnerNo), 255);
  EXPECT_EQ(saved.Get(player::PartnerName), "");
  EXPECT_EQ(saved.Get(player::RequestedPartner), 255);
  EXPECT_FALSE(Exists("PARTREQ.5"));
  EXPECT_EQ(OnDiskTable(), table) << "the answers to one's own request leave the file alone";
  EXPECT_FALSE(Exists("OLM.3"));
}

}  // namespace
}  // namespace keldo
