// Reading a message file's first message and applying it to the player: bytes in, the lines the
// window shows and the record's changes out.
#include "messages/message_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "messages/message_effects.h"
#include "support/game_files.h"

namespace keldo {
namespace {

// Feeds hand-built message bytes to ReadFirstMessage, then passes the parsed message to
// ApplyMessage together with a player record. The reader reports where the message ends and
// whether it is cut in its header, malformed or garbled; applying it changes the record and
// settles the lines to show. From3 builds well-formed input, Player a record whose fields start at
// known values, and Shown picks out the visible lines. Later tests cover the limits on sabotage
// and notes, the message boundaries, and files cut off at every possible byte.
const std::string kEnd =
    "\xAE"
    "EOM\xAF\r\n";

// A message from Bob, player 3, sent on 3/7/26: tag, header, `lines` (each ended by CR LF), end.
std::string From3(const std::string& kind, const std::string& lines) {
  // The caller ends the lines itself, so an empty `lines` puts the end line fifth, directly after
  // the header.
  return "\xAE" + kind + "\xAF\r\n3/7/26\r\n`!Bob\r\n3\r\n" + lines + kEnd;
}

// The starting values are chosen so that a change shows: HoursLost 0 and HoursLostTotal 7 cannot
// be mistaken for one another, and the partner fields hold 9 so that a reset to 255 is visible.
PlayerRecord Player() {
  PlayerRecord record = testing::MakePlayer(5, "`!Harry");
  for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
    record.Set(player::Pocket(slot), uint8_t{1});
  }
  // 99 marks a free pocket. It is the single one, so a message with two items has room for the
  // first and none for the second.
  record.Set(player::Pocket(4), uint8_t{99});
  record.Set(player::BankMoney, int32_t{1000});
  record.Set(player::Esteem, int16_t{10});
  record.Set(player::TotalHours, int16_t{40});
  record.Set(player::MostWanted, uint8_t{2});
  record.Set(player::DailyHours, int16_t{8});
  record.Set(player::HoursLost, int16_t{0});
  record.Set(player::HoursLostTotal, int16_t{7});
  record.Set(player::PartnerNo, uint8_t{9});
  record.Set(player::RequestedPartner, uint8_t{9});
  record.Set(player::PartnerName, "Old Pal");
  record.Set(player::ChiefNotice, uint8_t{0});
  return record;
}

// Only the first LineCount entries count as shown; what lies behind them in MessageLines is
// ignored.
std::vector<std::string> Shown(const Message& m) {
  return {m.MessageLines.begin(), m.MessageLines.begin() + m.LineCount};
}

TEST(MessageReaderTest, EachKindAndEachMalformationAgainstTheRecordAndTheLines) {
  // kShown means well formed and applied, even if no line comes out, as with the tag in the wrong
  // case. kGarbled is still applied but had surplus lines; kMalformed is rejected by the reader
  // and never reaches the record.
  enum Outcome { kShown, kGarbled, kMalformed, kNotApplied };
  struct Case {
    const char* what;
    std::string file;
    Outcome outcome;
    std::vector<std::string> lines;
    // Makes on the expected record the change the message should cause; null means the record must
    // stay as it was.
    std::function<void(PlayerRecord&)> change;
  };
  // Amounts sit on either side of their type's range. 2147483648 no longer fits in 32 bits and is
  // malformed, while 2147483647 fits, but added to the 1000 in the bank it would overflow, so the
  // balance stops at INT32_MAX. Likewise 32768 is one more than a 16-bit item value can hold. Text
  // that is no number, such as 5x, is not an error but counts as 0.
  const Case cases[] = {
      {"transfer",
       From3("TRANSFER", "`!You get money\r\n-500\r\n"),
       kShown,
       {"`!You get money"},
       [](PlayerRecord& r) { r.Set(player::BankMoney, int32_t{500}); }},
      {"tampered, an amount that is no number counts as 0",
       From3("TAMPERED", "stolen\r\n5x\r\n"),
       kShown,
       {"stolen"},
       nullptr},
      {"an amount wider than 32 bits",
       From3("TRANSFER", "n\r\n2147483648\r\n"),
       kMalformed,
       {},
       nullptr},
      {"the bank stops at its limit",
       From3("TRANSFER", "n\r\n2147483647\r\n"),
       kShown,
       {"n"},
       [](PlayerRecord& r) { r.Set(player::BankMoney, INT32_MAX); }},
      {"most wanted",
       From3("MWANTED", "`@Wanted!\r\n"),
       kShown,
       {"`@Wanted!"},
       [](PlayerRecord& r) { r.Set(player::MostWanted, uint8_t{3}); }},
      {"bonus",
       From3("PBONUS", "first\r\n3\r\nsecond\r\n-2\r\n"),
       kShown,
       {"first", "second"},
       [](PlayerRecord& r) {
         // Esteem goes from 10 to 10 + 3 = 13 and the hours from 40 to 40 - 2 = 38; a negative
         // bonus is subtracted.
         r.Set(player::Esteem, int16_t{13});
         r.Set(player::TotalHours, int16_t{38});
       }},
      {"bonus without esteem shows the second notice only",
       From3("PBONUS", "first\r\n0\r\nsecond\r\n5\r\n"),
       kShown,
       {"second"},
       [](PlayerRecord& r) { r.Set(player::TotalHours, int16_t{45}); }},
      {"bonus wider than 16 bits",
       From3("PBONUS", "a\r\n40000\r\nb\r\n1\r\n"),
       kMalformed,
       {},
       nullptr},
      {"items: one free slot",
       From3("PITEMS", "`!Items!\r\n2\r\n35*1200\r\n7*5\r\n"),
       kShown,
       {"`!Items!", "`!Cellular Phone      `0$1,200",
        "`!Gun Belt            `0$5 must have been stolen!"},
       [](PlayerRecord& r) {
         // Item 35 takes the free pocket 4. Item 7 then finds none, so it changes nothing in the
         // record and its line says it must have been stolen.
         r.Set(player::Pocket(4), uint8_t{35});
         r.Set(player::PocketValue(4), int16_t{1200});
       }},
      {"item 61", From3("PITEMS", "n\r\n1\r\n61*5\r\n"), kMalformed, {}, nullptr},
      {"sixteen items", From3("PITEMS", "n\r\n16\r\n"), kMalformed, {}, nullptr},
      {"a negative count", From3("PITEMS", "n\r\n-1\r\n"), kMalformed, {}, nullptr},
      {"an item line without *", From3("PITEMS", "n\r\n1\r\n35\r\n"), kMalformed, {}, nullptr},
      {"an item value wider than 16 bits",
       From3("PITEMS", "n\r\n1\r\n3*32768\r\n"),
       kMalformed,
       {},
       nullptr},
      {"fewer item lines than counted",
       From3("PITEMS", "n\r\n2\r\n3*1\r\n"),
       kMalformed,
       {},
       nullptr},
      {"fired",
       From3("FIRED", ""),
       kShown,
       {"`3Sorry, but I had to fire you!  No hard feelings ok?"},
       [](PlayerRecord& r) {
         // Being fired clears the name and sets both numbers from 9 to 255, the request as well as
         // the partner.
         r.Set(player::PartnerName, "");
         r.Set(player::PartnerNo, uint8_t{255});
         r.Set(player::RequestedPartner, uint8_t{255});
       }},
      {"partner request",
       From3("PARTNER", ""),
       kShown,
       {"`!`!Bob `3has requested you to become their partner!", "",
        "`3Do you Accept or Reject : (`!A`3/`!R`3) : "},
       nullptr},
      {"partner request from player 256",
       "\xAEPARTNER\xAF\r\n3/7/26\r\nBob\r\n256\r\n" + kEnd,
       kMalformed,
       {},
       nullptr},
      {"accepted",
       From3("ACCPART", ""),
       kShown,
       {"`!`!Bob `3has accepted your partner request!"},
       nullptr},
      {"rejected",
       From3("REJPART", ""),
       kShown,
       {"`!`!Bob `3has rejected your partner request!"},
       nullptr},
      {"deleted partner",
       From3("DPARTNER", ""),
       kShown,
       {"`3I'm sorry, but I've been deleted from the game!"},
       nullptr},
      {"sabotage of one hour",
       From3("SABOTAGE", "1\r\n"),
       kShown,
       {"  `3You have been accused of beating up some punks.  You have to spend",
        "  `!1 `3hour explaining your innocence to the Chief!"},
       [](PlayerRecord& r) {
         // The hour is added to both counters: 0 + 1 and 7 + 1.
         r.Set(player::HoursLost, int16_t{1});
         r.Set(player::HoursLostTotal, int16_t{8});
       }},
      {"sabotage of three hours",
       From3("SABOTAGE", "3\r\n"),
       kShown,
       {"  `3You have been accused of beating up some punks.  You have to spend",
        "  `!3 `3hours explaining your innocence to the Chief!"},
       [](PlayerRecord& r) {
         r.Set(player::HoursLost, int16_t{3});
         r.Set(player::HoursLostTotal, int16_t{10});
       }},
      {"flirt",
       From3("FLIRT", "9\r\n"),
       kShown,
       {"`!A Flirt!  `!Bob`3 wants to make out with you!", "",
        "`3Do you Accept or Reject : (`!A`3/`!R`3) : "},
       nullptr},
      {"flirt 10", From3("FLIRT", "10\r\n"), kMalformed, {}, nullptr},
      {"flirt -1", From3("FLIRT", "-1\r\n"), kMalformed, {}, nullptr},
      {"flirt from a sender wider than 16 bits",
       "\xAE"
       "FLIRT\xAF\r\n3/7/26\r\nBob\r\n70000\r\n2\r\n" +
           kEnd,
       kMalformed,
       {},
       nullptr},
      {"rejected love letter",
       From3("FLIRT ANSWER", "4\r\n1\r\n"),
       kShown,
       {"`!`!Bob`3 has rejected your request to `!Send A Love Letter"},
       nullptr},
      {"accepted smile",
       From3("FLIRT ANSWER", "0\r\n0\r\n"),
       kShown,
       {"`!`!Bob`3 has accepted your request of a `!Subtle Smile"},
       nullptr},
      {"note: empty lines dropped", From3("MESSAGE", "\r\nhello\r\n"), kShown, {"hello"}, nullptr},
      {"note: control bytes dropped",
       From3("MESSAGE", "a\x1b[2J\tb\x7f\r\n"),
       kShown,
       {"a[2Jb"},
       nullptr},
      {"note: lines cut at 80",
       From3("MESSAGE", std::string(90, 'x') + "\r\n"),
       kShown,
       {std::string(80, 'x')},
       nullptr},
      {"note whose first line is the end line", From3("MESSAGE", ""), kShown, {}, nullptr},
      {"the Chief keeps empty lines",
       From3("The Chief", "a\r\n\r\nb\r\n"),
       kShown,
       {"a", "", "b"},
       [](PlayerRecord& r) { r.Set(player::ChiefNotice, uint8_t{1}); }},
      {"a tag in the wrong case is lost", From3("Message", "text\r\n"), kShown, {}, nullptr},
      {"surplus lines: applied, not shown",
       From3("TRANSFER", "n\r\n5\r\nmore\r\n"),
       kGarbled,
       {"n"},
       [](PlayerRecord& r) { r.Set(player::BankMoney, int32_t{1005}); }},
      {"one line more at the end of the file counts as the end",
       "\xAEMWANTED\xAF\r\n3/7/26\r\nBob\r\n3\r\nnotice\r\nlast",
       kShown,
       {"notice"},
       [](PlayerRecord& r) { r.Set(player::MostWanted, uint8_t{3}); }},
      {"two lines more at the end of the file are surplus",
       "\xAEMWANTED\xAF\r\n3/7/26\r\nBob\r\n3\r\nnotice\r\na\r\nb\r\n",
       kGarbled,
       {"notice"},
       [](PlayerRecord& r) { r.Set(player::MostWanted, uint8_t{3}); }},
      {"lines ended by LF alone",
       "\xAEMESSAGE\xAF\n3/7/26\nBob\n3\nhi\n\xAE"
       "EOM\xAF\n",
       kShown,
       {"hi"},
       nullptr},
      {"an end line in the header",
       "\xAEMESSAGE\xAF\r\n3/7/26\r\n" + kEnd + "x\r\ny\r\n",
       kShown,
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRead read = ReadFirstMessage(c.file);
    // A message cut in its header has no body to judge, so the checks below would mean nothing.
    ASSERT_FALSE(read.HeaderCut);
    EXPECT_EQ(read.Malformed, c.outcome == kMalformed);
    EXPECT_EQ(read.Garbled, c.outcome == kGarbled);
    // A malformed message must not be applied, so there is no record or line to compare.
    if (c.outcome == kMalformed) continue;
    // Two equal records: the message changes one, the case's `change` the other. Comparing them
    // whole also catches a field the message should have left alone.
    PlayerRecord record = Player();
    PlayerRecord expected = Player();
    if (c.change) c.change(expected);
    EXPECT_EQ(ApplyMessage(read.message, record), c.outcome != kNotApplied);
    EXPECT_EQ(record, expected);
    // Compared after ApplyMessage because some lines depend on the record, such as the stolen item
    // when no pocket is free.
    EXPECT_EQ(Shown(read.message), c.lines);
  }
}

TEST(MessageReaderTest, ASabotageTakesEffectOnlyWithHoursLeftToLose) {
  const std::string file = From3("SABOTAGE", "2\r\n");
  const struct {
    int16_t daily_hours;
    int16_t hours_lost;
    // For a sabotage of two hours, 3 daily hours are enough and 2 are not; 5 hours already lost
    // still allow it and 6 do not.
    bool applied;
  } cases[] = {{8, 0, true}, {3, 5, true}, {2, 0, false}, {8, 6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.daily_hours) + " " + std::to_string(c.hours_lost));
    PlayerRecord record = Player();
    record.Set(player::DailyHours, c.daily_hours);
    record.Set(player::HoursLost, c.hours_lost);
    // Copied after the case's hours are set, so that a refused sabotage can be compared with the
    // exact record it was given.
    PlayerRecord before = record;
    MessageRead read = ReadFirstMessage(file);
    EXPECT_EQ(ApplyMessage(read.message, record), c.applied);
    EXPECT_EQ(record.Get(player::HoursLost), c.applied ? c.hours_lost + 2 : c.hours_lost);
    if (!c.applied) {
      // Covers the fields not checked above, HoursLostTotal among them: a refusal must leave no
      // partial change.
      EXPECT_EQ(record, before);
    }
  }
}

TEST(MessageReaderTest, ANoteShowsAtMostFifteenLinesAndNotTheLineItStoppedOn) {
  auto body = [](int n) {
    std::string lines;
    for (int i = 1; i <= n; ++i) lines += "line " + std::to_string(i) + "\r\n";
    return lines;
  };
  const struct {
    const char* what;
    std::string file;
    // Without an end line the last line of the file is taken as the end, so two lines show one and
    // a single empty line shows none.
    int line_count;
  } cases[] = {
      {"15 lines", From3("MESSAGE", body(15)), 15},
      {"20 lines", From3("MESSAGE", body(20)), 15},
      {"two lines and no end line", "\xAEMESSAGE\xAF\r\nd\r\nBob\r\n3\r\nline 1\r\nline 2\r\n", 1},
      {"one empty line and no end line", "\xAEMESSAGE\xAF\r\nd\r\nBob\r\n3\r\n\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageRead read = ReadFirstMessage(c.file);
    // The record is a throwaway; the temporary lives until the end of this statement, long enough
    // for the call.
    ApplyMessage(read.message, *std::make_unique<PlayerRecord>());
    // Must stop the test on a mismatch, since the count is used as an index below.
    ASSERT_EQ(read.message.LineCount, c.line_count);
    // With a count of 0 the index would wrap round to a huge size_t.
    if (c.line_count > 0) {
      EXPECT_EQ(read.message.MessageLines[static_cast<size_t>(c.line_count - 1)],
                "line " + std::to_string(c.line_count));
    }
  }
}

TEST(MessageReaderTest, TheHeaderAndWhereTheMessageEnds) {
  const std::string first =
      "\xAETRANSFER\xAF\r\n12/31/2026 noon\r\n`!Bob\r\n 3\r\nn\r\n5\r\n" + kEnd;
  const std::string second = From3("MWANTED", "w\r\n");
  MessageRead read = ReadFirstMessage(first + second);
  EXPECT_EQ(read.message.TagLine, "\xAETRANSFER\xAF");
  // The date is cut to its first 8 characters, so "12/31/2026 noon" loses the end of the year.
  EXPECT_EQ(read.message.Date, "12/31/20");
  EXPECT_EQ(read.message.SenderAlias, "`!Bob");
  EXPECT_EQ(read.message.SenderNoText, " 3");
  // The leading blank is kept in the text but does not stop the number from being read.
  EXPECT_EQ(read.message.SenderNo, 3);
  // End is the offset just past the end line's CR LF, which is where the next message starts.
  EXPECT_EQ(read.End, first.size());

  // Whatever the first message lacks, nothing of the second is read into it.
  const std::string cut = "\xAETRANSFER\xAF\r\nd\r\nBob\r\n3\r\nn\r\n" + kEnd;
  read = ReadFirstMessage(cut + second);
  EXPECT_EQ(read.End, cut.size());
  // The end line stands where the amount belongs, so the amount stays 0 instead of being taken
  // from the following message.
  EXPECT_EQ(read.message.Amount, 0);
  EXPECT_FALSE(read.Garbled);

  // A stray end line is a message of its own, and the one after it is read next.
  read = ReadFirstMessage(kEnd + second);
  EXPECT_EQ(read.End, kEnd.size());
  EXPECT_EQ(read.message.Kind, MessageKind::kUnknown);
}

TEST(MessageReaderTest, AFileOfAtMostFourLinesEndsInTheHeader) {
  const std::string cases[] = {"", "\xAEMESSAGE\xAF", "\xAEMESSAGE\xAF\r\n3/7/26\r\nBob\r\n3\r\n",
                               "\xAEMESSAGE\xAF\r\n3/7/26\r\nBob\r\n3"};
  for (const std::string& file : cases) {
    MessageRead read = ReadFirstMessage(file);
    EXPECT_TRUE(read.HeaderCut) << file;
    // Nothing is left over: a cut header uses up the whole file, so a caller that goes on from End
    // does not meet the same bytes again.
    EXPECT_EQ(read.End, file.size());
  }
  // A fifth line is enough even if it is empty.
  EXPECT_FALSE(ReadFirstMessage("\xAEMESSAGE\xAF\r\n3/7/26\r\nBob\r\n3\r\n\r\n").HeaderCut);
}

TEST(MessageReaderTest, EveryTruncatedLengthOfTwoMessages) {
  const std::string first = From3("TRANSFER", "n\r\n-500\r\n");
  const std::string file = first + From3("MESSAGE", "hi\r\n");
  // The header takes 30 bytes and "n" with its CR LF 3 more, so the amount starts at offset 33 and
  // the fifth line at 30; the whole first message is 46 bytes long.
  const size_t amount_at = first.find("-500");
  const size_t fifth_line_at = first.find("n\r\n-500");
  for (size_t length = 0; length <= file.size(); ++length) {
    SCOPED_TRACE(length);
    std::string_view prefix = std::string_view(file).substr(0, length);
    MessageRead read = ReadFirstMessage(prefix);
    // A prefix of 20 bytes is used up whole, one of 60 ends at 46, where the second message
    // begins.
    EXPECT_EQ(read.End, std::min(length, first.size()));
    // The file has a fifth line once a byte of it is there.
    ASSERT_EQ(read.HeaderCut, length <= fifth_line_at);
    if (read.HeaderCut) continue;
    EXPECT_EQ(read.message.Kind, MessageKind::kTransfer);
    EXPECT_FALSE(read.Malformed);
    // A half-written end line is one extra line at the end of the file, which counts as the end
    // and not as surplus.
    EXPECT_FALSE(read.Garbled);
    // Cuts out as much of the amount as the prefix holds: 36 bytes give "-50". The min keeps the
    // start within the prefix, since substr throws when it lies past the end.
    std::string typed(prefix.substr(std::min(length, amount_at), 4));
    while (!typed.empty() && (typed.back() == '\r' || typed.back() == '\n')) typed.pop_back();
    // What a cut amount must read as: a lone minus sign has no digits and counts as 0, like a
    // missing line. An unlisted text would make at() throw and fail the test.
    static const std::map<std::string, int32_t> kAmounts = {
        {"", 0}, {"-", 0}, {"-5", -5}, {"-50", -50}, {"-500", -500}};
    EXPECT_EQ(read.message.Amount, kAmounts.at(typed));
    // What is left is read the same way from its own start.
    MessageRead next = ReadFirstMessage(prefix.substr(read.End));
    // The rest is empty or a piece of the second message, so it is either cut in its header or
    // already known as a note.
    EXPECT_TRUE(next.HeaderCut || next.message.Kind == MessageKind::kMessage);
  }
}

}  // namespace
}  // namespace keldo
