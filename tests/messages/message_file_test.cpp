// The message writers and the newspaper: the exact bytes other nodes and the main game read.
#include "messages/message_file.h"

#include <gtest/gtest.h>

#include "base/game_files.h"
#include "base/text.h"
#include "game/visit.h"
#include "messages/message_reader.h"
#include "messages/news.h"
#include "support/door_fixture.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::DoorFixture;
using testing::ReadFile;
using testing::WriteFile;

// Calls the message and news writers against files in the fixture's directory and compares the
// bytes they leave, or the exit code and screen text when a file cannot be opened. A message is a
// kind line between \xAE and \xAF, then the date, the alias and the sender's number, then its own
// lines and an end line. The tests share one Visit, whose date, alias and two player numbers
// supply that header. The later tests put hostile aliases into the same record, and the last one
// reads the bytes back with ReadFirstMessage to show that writer and reader agree on where a
// message ends.
class MessageFileTest : public ::testing::Test, public DoorFixture {
 protected:
  // The door comes from the DoorFixture base, which is constructed before the visit member that
  // takes it.
  MessageFileTest() : visit(door, {}) {
    visit.DateText = "3/7/26";
    // Two numbers for the sender, so a test tells which one a writer signs with.
    visit.CurrentPlayer = 3;
    visit.Record.Set(player::PlayerNo, uint8_t{4});
    visit.Record.Set(player::Alias, "`!Bob");
  }
  Visit visit;
};

TEST_F(MessageFileTest, EachWriterAppendsOneWholeMessage) {
  struct Case {
    const char* what;
    // Held as a call so that nothing is written until the loop reaches the case; the order of the
    // list is the order in the file.
    std::function<void()> write;
    std::string lines;  // between the header and the end line
    std::string kind;
    const char* sender;  // CurrentPlayer 3 or the record's PlayerNo 4
  };
  // The amount becomes a last line only for TAMPERED: -500 is written there, while the 77 given
  // with MESSAGE appears nowhere. An empty string in the body keeps its place as an empty line.
  const std::vector<Case> cases = {
      {"tampered", [&] { WriteMessage(visit, 9, "TAMPERED", {"`!stolen `0$500`!!"}, -500); },
       "`!stolen `0$500`!!\r\n-500\r\n", "TAMPERED", "3"},
      {"message without body", [&] { WriteMessage(visit, 9, "MESSAGE", {}, 77); }, "", "MESSAGE",
       "3"},
      {"message",
       [&] {
         WriteMessage(visit, 9, "MESSAGE", {"hi", "", "there"}, 0);
       },
       "hi\r\n\r\nthere\r\n", "MESSAGE", "3"},
      {"notice", [&] { WriteNotice(visit, 9, "ACCPART"); }, "", "ACCPART", "4"},
      {"flirt answer", [&] { WriteFlirtAnswer(visit, 9, 7, 1); }, "7\r\n1\r\n", "FLIRT ANSWER",
       "3"},
      {"sabotage", [&] { WriteSabotageNotice(visit, 9, 2); }, "2\r\n", "SABOTAGE", "4"},
  };
  // Grows with each case and is compared with the whole file, so a writer that truncated or
  // altered earlier messages would fail here, not just one that wrote its own message wrongly.
  std::string expected;
  for (const Case& c : cases) {
    c.write();
    expected += "\xAE" + c.kind + "\xAF\r\n3/7/26\r\n`!Bob\r\n" + c.sender + "\r\n" + c.lines +
                "\xAE"
                "EOM\xAF\r\n";
    EXPECT_EQ(ReadFile(file("OLM.9")), expected) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(file("OLM.X")));
}

// The kind "The Chief" also replaces the alias on the third line, marks included. The number stays
// CurrentPlayer, 3, and the amount 5 is dropped because the kind is not TAMPERED.
TEST_F(MessageFileTest, TheChiefSignsAsTheChief) {
  WriteMessage(visit, 12, "The Chief", {"Report to me."}, 5);
  EXPECT_EQ(ReadFile(file("OLM.12")),
            "\xAEThe Chief\xAF\r\n3/7/26\r\n\xAEThe Chief\xAF\r\n3\r\nReport to me.\r\n\xAE"
            "EOM\xAF\r\n");
}

// The writer has to find olm.7 whatever its case. The final check needs a file system that tells
// case apart, where a second file OLM.7 could otherwise appear beside the first and split the
// player's messages.
TEST_F(MessageFileTest, AnExistingFileInAnotherSpellingIsAppendedTo) {
  WriteFile(file("olm.7"), "older\r\n");
  WriteNotice(visit, 7, "REJPART");
  EXPECT_EQ(ReadFile(file("olm.7")),
            "older\r\n\xAEREJPART\xAF\r\n3/7/26\r\n`!Bob\r\n4\r\n\xAE"
            "EOM\xAF\r\n");
  EXPECT_FALSE(std::filesystem::exists(file("OLM.7")));
}

TEST_F(MessageFileTest, AFileThatCannotBeOpenedStopsWithTheWritersCode) {
  // A directory under the file's name makes the open fail even for root, whom file permissions
  // would not stop.
  std::filesystem::create_directory(file("OLM.4"));
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { WriteMessage(visit, 4, "MESSAGE", {}, 0); }, "df"},
      {[&] { WriteNotice(visit, 4, "ACCPART"); }, "Data"},
      {[&] { WriteFlirtAnswer(visit, 4, 1, 0); }, "Data1"},
      {[&] { WriteSabotageNotice(visit, 4, 1); }, "df"},
  };
  for (const auto& [write, code] : cases) {
    ModuleEnd end = EndOf(write);
    EXPECT_EQ(end.code, 11) << code;
    // The text after the code is part of the search, so "Data" cannot be satisfied by a message
    // that says "Data1".
    EXPECT_NE(screen().Text().find(std::string("Error: Opening ") + code + " -- Exiting"),
              std::string::npos)
        << code;
  }
}

TEST_F(MessageFileTest, NewsItemsAndTheHeaderOfANewPaper) {
  const std::string header =
      std::string(24, ' ') + "`!Zeltor News And World Report\r\n \r\n" + std::string(8, ' ') +
      "`%You pick up a copy of the newspaper at the corner newstand.\r\n\r\n";
  // The 28 blanks centre the separator in 76 columns with the colour codes not counted: 1 + 7 + 3
  // + 7 + 1 = 19 visible characters, and (76 - 19) / 2 rounds down to 28.
  const std::string separator = std::string(28, ' ') + "`@*       `%***`@       *\r\n";
  AddNews(door, "");
  EXPECT_EQ(ReadFile(file("Tnews.dat")), header) << "a missing paper is created";
  AddNews(door, "");
  EXPECT_EQ(ReadFile(file("Tnews.dat")), header) << "an empty item writes nothing";
  // Removed so that the next call must create the paper and add its item in one go; the header has
  // to come first and the item must not be lost.
  std::filesystem::remove(file("Tnews.dat"));
  AddNews(door, "Bob `!has won the `$Dice Game`! in the alley");
  // AddNews supplies the "`3  " in front, the closing "!" and the separator line; the caller
  // passes only the sentence.
  const std::string item = "`3  Bob `!has won the `$Dice Game`! in the alley!\r\n" + separator;
  EXPECT_EQ(ReadFile(file("Tnews.dat")), header + item) << "the item that found it missing too";
  AddNews(door, "Bob `!has won the `$Dice Game`! in the alley");
  EXPECT_EQ(ReadFile(file("Tnews.dat")), header + item + item);
  EXPECT_FALSE(std::filesystem::exists(file("TNEWS.DAX")));
}

TEST_F(MessageFileTest, APaperThatCannotBeOpenedStopsWithCodeData) {
  std::filesystem::create_directory(file("Tnews.dat"));
  ModuleEnd end = EndOf([&] { AddNews(door, "an item"); });
  EXPECT_EQ(end.code, 11);
  EXPECT_NE(screen().Text().find("Error: Opening Data -- Exiting at Errorlevel 11"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file("TNEWS.DAX")));
}

TEST_F(MessageFileTest, CreateNewsKeepsAPaperThatExists) {
  // The content lacks the usual header, so both a rewritten paper and a header added to an
  // existing one would show.
  WriteFile(file("TNEWS.DAT"), "today's paper\r\n");
  CreateNews(door, game_file::kNews.name);
  EXPECT_EQ(ReadFile(file("TNEWS.DAT")), "today's paper\r\n");
}

// An alias holding CR LF would split the header line of every message its owner sends and let
// him forge one after a faked end line; every line is written with its control bytes made blanks,
// so the file holds exactly one message.  The news item keeps its two lines together too.
TEST_F(MessageFileTest, AnAliasCannotSplitALineOfAMessageOrANewsItem) {
  // This alias is 21 bytes and the record keeps 20, which is why the expected text ends in
  // TRANSFE. Each CR and LF turns into one blank, so the length does not change otherwise.
  visit.Record.Set(player::Alias,
                   "Bob\r\n\xAE"
                   "EOM\xAF\r\n\xAETRANSFER");
  WriteNotice(visit, 9, "ACCPART");
  EXPECT_EQ(ReadFile(file("OLM.9")),
            "\xAE"
            "ACCPART\xAF\r\n3/7/26\r\nBob  \xAE"
            "EOM\xAF  \xAETRANSFE\r\n4\r\n\xAE"
            "EOM\xAF\r\n");
  // An empty paper still counts as existing, so no header is expected before the item.
  WriteFile(file("Tnews.dat"), "");
  AddNews(door, visit.Record.Get(player::Alias) + " `!won");
  EXPECT_EQ(ReadFile(file("Tnews.dat")),
            "`3  Bob  \xAE"
            "EOM\xAF  \xAETRANSFE `!won!\r\n" +
                CenterText("`@*       `%***`@       *", 76) + "\r\n");
}

// An alias (or a body line) that reads as the end line would end the message in its header: the
// owner's node would read a message cut short and the rest as garbage.  Every writer writes
// such a line empty, so the reader takes the whole message as one.
TEST_F(MessageFileTest, ALineThatReadsAsTheEndLineIsWrittenEmpty) {
  const std::string end_line =
      "\xAE"
      "EOM\xAF";
  // Stays in the record for the cases below until one of them sets another alias, so their order
  // matters.
  visit.Record.Set(player::Alias, end_line);
  const struct {
    const char* what;
    std::function<std::string()> write;
    std::string expected;
    MessageKind kind;
  } cases[] = {
      {"tampered",
       [&] {
         WriteMessage(visit, 9, "TAMPERED", {"stolen"}, -500);
         return ReadFile(file("OLM.9"));
       },
       "\xAETAMPERED\xAF\r\n3/7/26\r\n\r\n3\r\nstolen\r\n-500\r\n" + end_line + "\r\n",
       MessageKind::kTampered},
      {"note with the end line in its body",
       [&] {
         // The body line is emptied rather than left out, so "b" remains the third line of the
         // body.
         WriteMessage(visit, 9, "MESSAGE", {"a", end_line, "b"}, 0);
         return ReadFile(file("OLM.9"));
       },
       "\xAEMESSAGE\xAF\r\n3/7/26\r\n\r\n3\r\na\r\n\r\nb\r\n" + end_line + "\r\n",
       MessageKind::kMessage},
      {"notice",
       [&] {
         WriteNotice(visit, 9, "ACCPART");
         return ReadFile(file("OLM.9"));
       },
       "\xAE"
       "ACCPART\xAF\r\n3/7/26\r\n\r\n4\r\n" +
           end_line + "\r\n",
       MessageKind::kAccpart},
      {"a control byte made a blank does not hide it",
       [&] {
         // The bell byte becomes a blank, and the end line followed by a blank is no longer the
         // end line: it is written as it stands, and the reader must compare whole lines to read
         // past it.
         visit.Record.Set(player::Alias, end_line + "\x07");
         WriteSabotageNotice(visit, 9, 2);
         return ReadFile(file("OLM.9"));
       },
       "\xAESABOTAGE\xAF\r\n3/7/26\r\n" + end_line + " \r\n4\r\n2\r\n" + end_line + "\r\n",
       MessageKind::kSabotage},
      {"a staged message",
       [&] {
         // MessageText returns the bytes without writing a file and takes the date, alias and
         // number as arguments, so it has to empty the alias itself.
         return MessageText("TRANSFER", "3/7/26", end_line, 6, {"gift", "70"});
       },
       "\xAETRANSFER\xAF\r\n3/7/26\r\n\r\n6\r\ngift\r\n70\r\n" + end_line + "\r\n",
       MessageKind::kTransfer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The writers append, so a message left by the previous case would be the one read first.
    // Removing a file that is not there is no error.
    std::filesystem::remove(file("OLM.9"));
    std::string bytes = c.write();
    EXPECT_EQ(bytes, c.expected);
    MessageRead read = ReadFirstMessage(bytes);
    EXPECT_EQ(read.message.Kind, c.kind);
    // Had the alias ended the message early, End would fall short of the size and the remaining
    // lines would be left over.
    EXPECT_EQ(read.End, bytes.size()) << "one message, read to its end";
    EXPECT_FALSE(read.Garbled);
    EXPECT_FALSE(read.Malformed);
  }
}

}  // namespace
}  // namespace keldo
