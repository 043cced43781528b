// send and inbox: what send writes is what the module's reader reads back; inbox lists it as the
// message window would show it, and neither leaves anything behind on bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "data/player_record.h"
#include "message_arguments.h"
#include "messages/message_limits.h"
#include "messages/message_reader.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/session.h"
#include "tools/admin_run.h"

namespace keldo {
namespace {

using testing::ReadFile;
using testing::RunAdminLine;

// The line that ends a message in the file, in code page 437. The literal is split because a hex
// escape takes in as many hex digits as follow it: written in one, the E of EOM would become part
// of \xAE. The same split stands before FLIRT, FIRED and "ber" further down.
constexpr std::string_view kEnd =
    "\xAE"
    "EOM\xAF\r\n";

// The names in a directory as a sorted set, so that two listings compare equal whatever order the
// directory gives them in. It sees files that were added or removed, not changed contents, so the
// tests compare the bytes of OLM.5 separately.
std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Google Test makes a new fixture object for each test and each parameter, so dir_ starts anew
// each time. Within one test the files stay, which matters to the tests that loop over several
// cases.
class MessageCommandsTest : public ::testing::Test {
 protected:
  std::string dir() const { return dir_.path().string(); }
  // Some tests have a local string called file, which hides this method; they call it as
  // this->file.
  std::filesystem::path file(std::string_view name) const { return dir_.path() / name; }

  // Players 0..5, player 3 with colour codes in his alias, player 5 with one pocket slot free.
  void WritePlayers() {
    // A record's place in the file is the player's number, so the loop index serves for both. The
    // highest number is 5, and the tests use 6 as a sender who does not exist.
    std::vector<PlayerRecord> records;
    for (int i = 0; i <= 5; ++i) {
      records.push_back(testing::MakePlayer(i, i == 3 ? "`$Vera `0Long" : "Player"));
    }
    for (size_t slot = 0; slot < player::kPocketSlots; ++slot) {
      // 99 marks the free slot and 4 is an item that fills one. The inbox test depends on there
      // being just one free slot: of two items sent, the first fits and the second does not.
      records[5].Set(player::Pocket(slot), static_cast<uint8_t>(slot == 7 ? 99 : 4));
    }
    // Eight hours in the day and none lost leave room for a sabotage to take effect, which the
    // inbox listing test needs.
    records[5].Set(player::DailyHours, int16_t{8});
    records[5].Set(player::HoursLost, int16_t{0});
    testing::WritePlayerFile(file("ZELTOR.DAT"), records);
  }

  testing::TempDir dir_;
};

struct SendCase {
  std::string name;
  // args[0] is the kind and goes before the header options; the rest go after them. So each case
  // also shows that arguments are still understood when they follow options, "-2147483648" among
  // them, which starts with a dash like an option.
  std::vector<std::string> args;   // after "send DIR 5"; the header options are added
  std::string sender_line;         // the third line written
  // Without the tag, the date, the sender's two lines and the end line, which the test adds
  // itself. These can differ from args: send puts in the item count for PITEMS and writes 007 as
  // 7.
  std::vector<std::string> lines;  // the kind's own lines as written (code page 437)
  // Given the message as the reader understood it, to check the kind and the fields that belong to
  // that kind.
  std::function<void(const Message&)> check;
};

// The fixture derives from plain ::testing::Test, so the parameter comes in through
// WithParamInterface. That lets this suite and SendRefuses share the fixture with the TEST_F
// tests.
class SendRoundTrip : public MessageCommandsTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendRoundTrip, WritesTheKindAsTheReaderReadsIt) {
  const SendCase& c = GetParam();
  // No player file is written here. With --alias given, send has no need to look up the sender's
  // name, and without it the same directory would make send fail. The alias goes in as UTF-8 and
  // must come out in code page 437, as kBob has it.
  std::vector<std::string> line = {"send",   dir(),   "5",       c.args[0],
                                   "--from", "3",     "--alias", "Bob \xE2\x96\x91",
                                   "--date", "3/7/26"};
  line.insert(line.end(), c.args.begin() + 1, c.args.end());
  testing::AdminResult r = RunAdminLine(line);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::string file = ReadFile(this->file("OLM.5"));
  std::string expected;
  for (const std::string& text : c.lines) expected += text + "\r\n";
  MessageRead read = ReadFirstMessage(file);
  // The tag is made from the kind that was read, so the comparison below proves that tag and kind
  // agree, not that the kind is the one asked for. That is left to c.check, and each new case has
  // to test Kind there.
  std::string tag = "\xAE" + std::string(KindText(read.message.Kind)) + "\xAF\r\n";
  // The whole file is compared, so the order is pinned too: tag, date, sender's alias, sender's
  // number, the kind's own lines, end line, each closed by CR LF.
  EXPECT_EQ(file, tag + "3/7/26\r\n" + c.sender_line + "\r\n3\r\n" + expected + std::string(kEnd));
  EXPECT_NE(read.message.Kind, MessageKind::kUnknown);
  EXPECT_FALSE(read.Garbled);
  EXPECT_FALSE(read.Malformed);
  // The reader must use up the file to its last byte; a smaller End would mean that it took an
  // earlier line for the end of the message.
  EXPECT_EQ(read.End, file.size());
  EXPECT_EQ(read.message.Date, "3/7/26");
  EXPECT_EQ(read.message.SenderNo, 3);
  c.check(read.message);
  EXPECT_FALSE(std::filesystem::exists(this->file("OLM.X"))) << "the lock is given back";
}

// The alias of the command line after conversion: the three UTF-8 bytes E2 96 91 become the single
// byte B0.
const std::string kBob = "Bob \xB0";

INSTANTIATE_TEST_SUITE_P(
    EveryKind, SendRoundTrip,
    ::testing::Values(
        SendCase{
            "Message",
            {"MESSAGE", "`3Meet me.", "", "\xC3\x9Cmit \xE2\x96\x91\xE2\x96\x92"},
            kBob,
            {"`3Meet me.", "", "\x9Amit \xB0\xB1"},
            [](const Message& m) {
              EXPECT_EQ(m.Kind, MessageKind::kMessage);
              // The empty line in the middle is written to the file but is not among the notices
              // read back, so three lines give two notices. The Chief's message below keeps its
              // empty line.
              EXPECT_EQ(m.Notices, (std::vector<std::string>{"`3Meet me.", "\x9Amit \xB0\xB1"}));
              EXPECT_EQ(m.SenderAlias, kBob);
            }},
        SendCase{"ChiefInAnyCaseSignedAsTheChief",
                 {"chief", "Good work.", ""},
                 "\xAEThe Chief\xAF",
                 {"Good work.", ""},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kChief);
                   // The Chief's name takes the place of the alias, although --alias was given.
                   // The number line is still the 3 of --from, as the common checks show.
                   EXPECT_EQ(m.SenderAlias, "\xAEThe Chief\xAF");
                   EXPECT_EQ(m.Notices, (std::vector<std::string>{"Good work.", ""}));
                 }},
        SendCase{"TransferOfTheLeastAmount",
                 {"TRANSFER", std::string(80, 'x'), "-2147483648"},
                 kBob,
                 {std::string(80, 'x'), "-2147483648"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kTransfer);
                   // Written as a subtraction because 2147483648 does not fit an int, so
                   // -2147483648 would not be an int constant. The notice in this case has the
                   // full 80 characters; SendRefuses has the one of 81.
                   EXPECT_EQ(m.Amount, -2147483647 - 1);
                   EXPECT_EQ(m.Notices, (std::vector<std::string>{std::string(80, 'x')}));
                 }},
        SendCase{"TamperedOfTheMostAmount",
                 {"Tampered", "`!Someone was here", "2147483647"},
                 kBob,
                 {"`!Someone was here", "2147483647"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kTampered);
                   EXPECT_EQ(m.Amount, 2147483647);
                 }},
        SendCase{"Sabotage",
                 {"SABOTAGE", "3"},
                 kBob,
                 {"3"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kSabotage);
                   EXPECT_EQ(m.Hours, 3);
                 }},
        SendCase{"Flirt",
                 {"FLIRT", "9"},
                 kBob,
                 {"9"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kFlirt);
                   EXPECT_EQ(m.FlirtNo, 9);
                 }},
        SendCase{"FlirtAnswerRejected",
                 {"flirt-answer", "0", "1"},
                 kBob,
                 {"0", "1"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kFlirtAnswer);
                   EXPECT_EQ(m.FlirtNo, 0);
                   // The answer runs against the usual sense of a flag: 1 in the file is a
                   // rejection and 0 an acceptance. The next case has the 0.
                   EXPECT_FALSE(m.Accepted);
                 }},
        SendCase{"FlirtAnswerAcceptedTypedWithItsBlank",
                 {"FLIRT ANSWER", "4", "0"},
                 kBob,
                 {"4", "0"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kFlirtAnswer);
                   EXPECT_EQ(m.FlirtNo, 4);
                   EXPECT_TRUE(m.Accepted);
                 }},
        SendCase{"Partner",
                 {"PARTNER"},
                 kBob,
                 {},
                 [](const Message& m) { EXPECT_EQ(m.Kind, MessageKind::kPartner); }},
        SendCase{"Accpart",
                 {"accpart"},
                 kBob,
                 {},
                 [](const Message& m) { EXPECT_EQ(m.Kind, MessageKind::kAccpart); }},
        SendCase{"Rejpart",
                 {"REJPART"},
                 kBob,
                 {},
                 [](const Message& m) { EXPECT_EQ(m.Kind, MessageKind::kRejpart); }},
        SendCase{"Fired",
                 {"FIRED"},
                 kBob,
                 {},
                 [](const Message& m) { EXPECT_EQ(m.Kind, MessageKind::kFired); }},
        SendCase{"Dpartner",
                 {"DPARTNER"},
                 kBob,
                 {},
                 [](const Message& m) { EXPECT_EQ(m.Kind, MessageKind::kDpartner); }},
        SendCase{"Mwanted",
                 {"MWANTED", "`4Wanted!"},
                 kBob,
                 {"`4Wanted!"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kMwanted);
                   EXPECT_EQ(m.Notices, (std::vector<std::string>{"`4Wanted!"}));
                 }},
        SendCase{"PbonusAtTheLimits",
                 {"PBONUS", "Esteem!", "-32768", "Hours!", "32767"},
                 kBob,
                 {"Esteem!", "-32768", "Hours!", "32767"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kPbonus);
                   EXPECT_EQ(m.Esteem, -32768);
                   EXPECT_EQ(m.Hours, 32767);
                   // The two texts end up together in Notices, in file order, although each is
                   // followed by its own number in the file: text, esteem, text, hours.
                   EXPECT_EQ(m.Notices, (std::vector<std::string>{"Esteem!", "Hours!"}));
                 }},
        SendCase{"PitemsCountedFromTheItemsGiven",
                 {"PITEMS", "Found:", "0*-32768", "60*32767", "5*007"},
                 kBob,
                 {"Found:", "3", "0*-32768", "60*32767", "5*7"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kPitems);
                   // The size is asserted first, since indexing a shorter list would be undefined.
                   // The 3 in the file is counted by send from the items typed; nobody types it.
                   ASSERT_EQ(m.Items.size(), 3u);
                   EXPECT_EQ(m.Items[0].Item, 0);
                   EXPECT_EQ(m.Items[0].Value, -32768);
                   EXPECT_EQ(m.Items[1].Item, 60);
                   EXPECT_EQ(m.Items[1].Value, 32767);
                   EXPECT_EQ(m.Items[2].Item, 5);
                   EXPECT_EQ(m.Items[2].Value, 7);
                 }},
        SendCase{"PitemsOfNone",
                 {"PITEMS", "Nothing today."},
                 kBob,
                 {"Nothing today.", "0"},
                 [](const Message& m) {
                   EXPECT_EQ(m.Kind, MessageKind::kPitems);
                   // With no items the count line is still written, as 0, so the reader finds a
                   // whole message and not one that lacks a line.
                   EXPECT_TRUE(m.Items.empty());
                 }}),
    testing::CaseName<SendCase>);

TEST_F(MessageCommandsTest, SignsWithTheSendersAliasAndAppendsAfterWhatWaits) {
  WritePlayers();
  // Neither --alias nor --date is given, so the name has to come from the sender's record and the
  // date from send itself.
  testing::AdminResult first = RunAdminLine({"send", dir(), "5", "PARTNER", "--from", "3"});
  ASSERT_EQ(first.code, 0) << first.err;
  // rfind with position 0 finds the text only at the very start, so this is a test for a prefix.
  // It stops before the date, which send chose. The report drops the colour codes of the alias;
  // the file keeps them, as the check of SenderAlias below shows.
  EXPECT_EQ(first.out.rfind("Sent PARTNER to player 5 (OLM.5), from Vera Long (3), dated ", 0), 0u)
      << first.out;
  // Without --from the message is the game's own notice: it carries the recipient's number.
  testing::AdminResult second = RunAdminLine({"send", dir(), "5", "MWANTED", "Wanted!"});
  ASSERT_EQ(second.code, 0) << second.err;

  std::string file = ReadFile(this->file("OLM.5"));
  MessageRead partner = ReadFirstMessage(file);
  EXPECT_EQ(partner.message.Kind, MessageKind::kPartner);
  EXPECT_EQ(partner.message.SenderAlias, "`$Vera `0Long");
  EXPECT_EQ(partner.message.SenderNo, 3);
  // Since the date was left to send, only its form can be checked: two groups of one or two
  // digits, then one of exactly two.
  EXPECT_TRUE(std::regex_match(partner.message.Date, std::regex("[0-9]{1,2}/[0-9]{1,2}/[0-9]{2}")))
      << partner.message.Date;
  // The second message starts where the first one ended. The two lengths add up to the size of the
  // file, so appending neither lost bytes nor put any between or after the messages.
  MessageRead wanted = ReadFirstMessage(std::string_view(file).substr(partner.End));
  EXPECT_EQ(wanted.message.Kind, MessageKind::kMwanted);
  EXPECT_EQ(wanted.message.SenderAlias, "Player");
  EXPECT_EQ(wanted.message.SenderNo, 5);
  EXPECT_EQ(partner.End + wanted.End, file.size());
}

struct RefusedCase {
  std::string name;
  std::vector<std::string> args;  // after "send DIR"
  // Compared right after "keldo-admin: send: " and only as a prefix, so a case may give just as
  // much of the text as tells its error from the others.
  std::string error;              // the start of the message
};

class SendRefuses : public MessageCommandsTest,
                    public ::testing::WithParamInterface<RefusedCase> {};

// Exit code 2 is for a command line that is wrong in itself. One that is well formed but that the
// files cannot satisfy gives 1, as SendRefusesWhatTheFilesCannotGive checks.
TEST_P(SendRefuses, WithExitCode2AndWritesNothing) {
  const RefusedCase& c = GetParam();
  // The players are there so that a refusal can come only from the arguments: without the file,
  // the cases that give no --alias could fail for want of a sender's name, with code 1.
  WritePlayers();
  // A message already waits, so that a send which emptied the file or added half a message before
  // refusing would show in the bytes. The listing taken next shows a lock or other new file left
  // behind.
  const std::string waiting = "\xAEPARTNER\xAF\r\n3/6/26\r\nBob\r\n3\r\n" + std::string(kEnd);
  testing::WriteFile(file("OLM.5"), waiting);
  std::set<std::string> before = Listing(dir_.path());

  std::vector<std::string> line = {"send", dir()};
  line.insert(line.end(), c.args.begin(), c.args.end());
  testing::AdminResult r = RunAdminLine(line);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("keldo-admin: send: " + c.error, 0), 0u) << r.err;
  EXPECT_EQ(ReadFile(file("OLM.5")), waiting);
  EXPECT_EQ(Listing(dir_.path()), before);
}

// Arguments for the cases with one thing too many: recipient 5, the kind, then count copies of
// arg. PITEMS takes its first argument as the notice, so 17 copies make 16 items, while for
// MESSAGE 16 copies are 16 body lines.
std::vector<std::string> Repeated(std::string first, size_t count, const std::string& arg) {
  std::vector<std::string> args = {"5", std::move(first)};
  args.insert(args.end(), count, arg);
  return args;
}

// Many cases sit one step past a value that SendRoundTrip sends: 10 against flirt 9, 61 against
// item 60, 81 characters against 80. A wrong number of arguments gets the kind's usage line; the
// line feed after FIRED's usage pins that nothing follows [OPTIONS]. \xFF is not UTF-8, while
// \xE2\x9C\x93 is good UTF-8 for a character that code page 437 does not have, and both get the
// same answer. The end line is typed in UTF-8, so it is recognised although its bytes differ from
// kEnd; let through, it would end the message early.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, SendRefuses,
    ::testing::Values(
        RefusedCase{"RecipientAbove255", {"256", "PARTNER"}, "N must be a player number 0..255"},
        RefusedCase{"RecipientNegative", {"-1", "PARTNER"}, "N must be"},
        RefusedCase{"RecipientNotANumber", {"five", "PARTNER"}, "N must be"},
        RefusedCase{"UnknownKind", {"5", "POSTCARD"}, "no message kind \"POSTCARD\""},
        RefusedCase{"KindWithoutItsBlank", {"5", "FLIRTANSWER", "1", "0"}, "no message kind"},
        RefusedCase{"FlirtAbove9", {"5", "FLIRT", "10"}, "FLIRT takes a number 0..9"},
        RefusedCase{
            "FlirtAnswerOther", {"5", "FLIRT-ANSWER", "3", "2"}, "ANSWER takes a number 0..1"},
        RefusedCase{"SabotageOfNoHours", {"5", "SABOTAGE", "0"}, "HOURS takes a number 1..3"},
        RefusedCase{"SabotageOfFourHours", {"5", "SABOTAGE", "4"}, "HOURS takes"},
        RefusedCase{"AmountBeyond32Bits",
                    {"5", "TRANSFER", "x", "2147483648"},
                    "AMOUNT takes a number -2147483648..2147483647"},
        RefusedCase{"AmountWithBlank", {"5", "TRANSFER", "x", " 500"}, "AMOUNT takes"},
        RefusedCase{"EsteemBeyond16Bits",
                    {"5", "PBONUS", "a", "32768", "b", "0"},
                    "ESTEEM takes a number -32768..32767"},
        RefusedCase{"HoursBelow16Bits", {"5", "PBONUS", "a", "0", "b", "-32769"}, "HOURS takes"},
        RefusedCase{"ItemAbove60", {"5", "PITEMS", "x", "61*1"}, "an item is ITEM*VALUE"},
        RefusedCase{"ItemValueBeyond16Bits", {"5", "PITEMS", "x", "1*32768"}, "an item is"},
        RefusedCase{"ItemWithoutStar", {"5", "PITEMS", "x", "3-150"}, "an item is"},
        RefusedCase{"SixteenItems", Repeated("PITEMS", 17, "1*1"),
                    "usage: keldo-admin send DIR N PITEMS [OPTIONS] NOTICE ITEM*VALUE..."},
        RefusedCase{"SixteenBodyLines", Repeated("MESSAGE", 16, "hi"),
                    "usage: keldo-admin send DIR N MESSAGE [OPTIONS] LINE..."},
        RefusedCase{"TooFewForTheKind",
                    {"5", "TRANSFER", "notice only"},
                    "usage: keldo-admin send DIR N TRANSFER [OPTIONS] NOTICE AMOUNT"},
        RefusedCase{"TooManyForTheKind",
                    {"5", "FIRED", "why"},
                    "usage: keldo-admin send DIR N FIRED [OPTIONS]\n"},
        RefusedCase{"NoticeOf81",
                    {"5", "MWANTED", std::string(81, 'x')},
                    "NOTICE holds at most 80 characters, not 81"},
        RefusedCase{"LineFeedInANotice", {"5", "MWANTED", "one\ntwo"}, "NOTICE holds a control"},
        RefusedCase{"CarriageReturnInABody", {"5", "MESSAGE", "one\rtwo"}, "LINE holds a control"},
        RefusedCase{"EscapeSequence", {"5", "MESSAGE", "\x1B[2J"}, "LINE holds a control"},
        RefusedCase{"Tab", {"5", "MWANTED", "a\tb"}, "NOTICE holds a control"},
        RefusedCase{"Delete", {"5", "MWANTED", "a\x7F"}, "NOTICE holds a control"},
        RefusedCase{"NotUtf8", {"5", "MWANTED", "\xFF"}, "NOTICE holds a control"},
        RefusedCase{"NotInTheCodePage", {"5", "MWANTED", "\xE2\x9C\x93"}, "NOTICE holds a control"},
        RefusedCase{"TheEndLineAsABodyLine",
                    {"5", "MESSAGE", "hi",
                     "\xC2\xAB"
                     "EOM\xC2\xBB"},
                    "LINE reads as the end line"},
        RefusedCase{"AliasOf21",
                    {"5", "PARTNER", "--alias", std::string(21, 'a')},
                    "--alias holds at most 20 characters"},
        RefusedCase{
            "AliasWithLineFeed", {"5", "PARTNER", "--alias", "a\nb"}, "--alias holds a control"},
        RefusedCase{"DateOf9", {"5", "PARTNER", "--date", "12/31/1999"}, "--date holds at most 8"},
        RefusedCase{"SenderAbove255", {"5", "PARTNER", "--from", "256"}, "--from takes a player"},
        RefusedCase{"OptionWithoutValue", {"5", "PARTNER", "--from"}, "--from needs a value"},
        RefusedCase{"UnknownOption", {"5", "PARTNER", "--frmo", "3"}, "unknown option --frmo"}),
    testing::CaseName<RefusedCase>);

// send --help gives the limits the reader and send go by (message_limits.h), so the text cannot
// drift from them; the figures themselves are pinned by the cases above.
// Every kind of the list of kinds can be sent by the name --help gives it, with the least of each
// argument, and the reader reads it back as that kind, whole.
TEST_F(MessageCommandsTest, EveryKindOfTheListIsSentAndReadBack) {
  std::string help = RunAdminLine({"send", "--help"}).out;
  // The loop runs over the module's own table, so a kind added there is tested without a change
  // here. A new argument type, though, needs its own case in the switch, or the line is sent one
  // argument short.
  for (const KindFacts& facts : kMessageKinds) {
    SCOPED_TRACE(std::string(facts.typed));
    std::vector<std::string> line = {"send",   dir(), "5",       std::string(facts.typed),
                                     "--from", "3",   "--alias", "Bob"};
    // facts.own lists the lines of the file, and ArgumentOf turns each into what is typed for it.
    // For a number that includes its lowest value, which is what gets sent: SABOTAGE goes out with
    // 1 hour, since 0 is refused.
    for (MessageLine own : facts.own) {
      admin::LineArgument arg = admin::ArgumentOf(own);
      switch (arg.type) {
        case admin::ArgType::kText:
        case admin::ArgType::kBody:
          line.push_back("x");
          break;
        case admin::ArgType::kNumber:
          line.push_back(std::to_string(arg.low));
          break;
        case admin::ArgType::kItems:
          line.push_back("0*0");
          break;
      }
    }
    // send appends and ReadFirstMessage reads from the top, so without this each round would read
    // the first kind again. On the first round there is no file yet, and remove simply returns
    // false.
    std::filesystem::remove(file("OLM.5"));
    testing::AdminResult r = RunAdminLine(line);
    ASSERT_EQ(r.code, 0) << r.err;
    MessageRead read = ReadFirstMessage(ReadFile(file("OLM.5")));
    EXPECT_EQ(read.message.Kind, facts.kind);
    EXPECT_EQ(read.message.TagLine, "\xAE" + std::string(facts.tag) + "\xAF");
    EXPECT_FALSE(read.Garbled);
    EXPECT_FALSE(read.Malformed);
    std::string usage = std::string(facts.typed);
    // The blank is added only when there are arguments, because the search below expects the line
    // to end right after the usage: a kind such as PARTNER stands in the help with nothing after
    // its name.
    if (std::string args = admin::ArgumentsText(facts); !args.empty()) usage += " " + args;
    EXPECT_NE(help.find("\n  " + usage + "\n      " + std::string(facts.player) + "\n"),
              std::string::npos)
        << help;
  }
}

TEST(SendHelp, GivesTheLimitsOfTheMessageFormat) {
  std::string help = RunAdminLine({"send", "--help"}).out;
  // before and after are the help's words around the number. The text after it matters as well: a
  // limit of 9 searched for as "0..9" alone would also be found in "0..90".
  struct Figure {
    std::string before;
    size_t limit;
    std::string after;
  };
  for (const Figure& f : std::vector<Figure>{
           {"of player N (0..", kLastMessagePlayer, ")"},
           {"the sender's player number 0..", kLastMessagePlayer, " (default N"},
           {"the date line, up to ", kMessageDateWidth, " characters"},
           {"MESSAGE LINE...\n      reads a note he can answer\n      up to ", kMostBodyLines,
            " lines\n"},
           {"SABOTAGE HOURS\n      loses HOURS explaining himself, if he has hours left today\n"
            "      HOURS 1..",
            kMostSabotageHours, "\n"},
           {"FLIRT FLIRT\n      answers the flirt FLIRT\n      FLIRT 0..", kLastFlirt, "\n"},
           {"FLIRT-ANSWER FLIRT ANSWER\n      hears the answer to his flirt FLIRT: ANSWER 0 "
            "accepted, 1 rejected\n      FLIRT 0..",
            kLastFlirt, ", ANSWER 0..1\n"},
           {"up to ", kMostItems, " items, ITEM 0.."},
           {"ITEM 0..", kLastItem, ", VALUE"},
           {"at most ", kMessageLineWidth, " characters of code page 437"},
       }) {
    // The number comes from the constant, so the test fails if the help has a figure of its own
    // that no longer agrees. The line breaks in the words also tie a figure to its kind, as FLIRT
    // 0.. appears under two of them.
    std::string figure = f.before + std::to_string(f.limit) + f.after;
    EXPECT_NE(help.find(figure), std::string::npos) << figure;
  }
}

// These command lines are well formed and fail only on what is on the disk, hence exit code 1. The
// message text is left open; there just has to be one.
TEST_F(MessageCommandsTest, SendRefusesWhatTheFilesCannotGive) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after "send"
    bool players;
  };
  const std::string missing = (dir_.path() / "nowhere").string();
  // The order matters, as the cases share one directory: the first needs it without a player file,
  // and WritePlayers leaves one there for those after it. The second case gives --alias, so the
  // missing directory is its only trouble. In the third, player 6 is one past the last record.
  for (const Case& c : {
           Case{"no player file to sign from", {dir(), "5", "PARTNER"}, false},
           Case{"no directory", {missing, "5", "PARTNER", "--alias", "Bob"}, true},
           Case{"no such sender", {dir(), "5", "PARTNER", "--from", "6"}, true},
       }) {
    if (c.players) WritePlayers();
    std::vector<std::string> line = {"send"};
    line.insert(line.end(), c.args.begin(), c.args.end());
    testing::AdminResult r = RunAdminLine(line);
    EXPECT_EQ(r.code, 1) << c.what;
    EXPECT_NE(r.err, "") << c.what;
    EXPECT_FALSE(std::filesystem::exists(file("OLM.5"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists(file("ZR.ERR"))) << c.what;
  }
}

// A file the way other programs may leave it: whole messages, one with a line too many, one
// with a flirt the format does not have, one of a kind nobody knows, a sabotage, and a last
// message cut off in its header.
TEST_F(MessageCommandsTest, InboxListsTheMessagesAsTheWindowShowsThemAndChangesNothing) {
  WritePlayers();
  // The numbers after the names are the senders'. The FIRED at the end has a tag and a date but no
  // sender, so it is less than a header: the listing mentions it in a note and leaves it out of
  // the count of 6.
  const std::string bytes =
      "\xAEMESSAGE\xAF\r\n3/6/26\r\n`#Rita\r\n1\r\n`3Meet me\r\n\r\n`3after \x9A"
      "ber\r\n" +
      std::string(kEnd) +
      "\xAETRANSFER\xAF\r\n3/6/26\r\n`$Vera `0Long\r\n3\r\n`!Money!\r\n500\r\nsurplus\r\n" +
      std::string(kEnd) +
      "\xAE"
      "FLIRT\xAF\r\n3/6/26\r\nRita\r\n1\r\n12\r\n" +
      std::string(kEnd) + "\xAEPOSTCARD\xAF\r\n3/6/26\r\nRita\r\n1\r\nGreetings\r\n" +
      std::string(kEnd) +
      "\xAEPITEMS\xAF\r\n3/7/26\r\nVera\r\n3\r\nFor you:\r\n2\r\n3*150\r\n12*40\r\n" +
      std::string(kEnd) + "\xAESABOTAGE\xAF\r\n3/7/26\r\nBob\r\n2\r\n1\r\n" + std::string(kEnd) +
      "\xAE"
      "FIRED\xAF\r\n3/7/26\r\n";
  testing::WriteFile(file("OLM.5"), bytes);
  std::set<std::string> before = Listing(dir_.path());

  testing::AdminResult r = RunAdminLine({"inbox", dir(), "5"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The whole text is compared, as inbox plays the delivery through in order. The notepad takes
  // player 5's one free slot, so the tape after it is stolen. Flirt 12 is past the highest, 9, and
  // is dropped, while the transfer with a surplus line still pays its 500. Colour codes are left
  // out, and the byte 9A is printed as the UTF-8 pair C3 9C.
  EXPECT_EQ(r.out,
            "OLM.5, as player 5 would see it now:\n"
            "\n"
            "1. MESSAGE from Rita (1), 3/6/26\n"
            "   Meet me\n"
            "   after \xC3\x9C"
            "ber\n"
            "\n"
            "2. TRANSFER from Vera Long (3), 3/6/26\n"
            "   Money!\n"
            "   [BankMoney +500]\n"
            "   [garbled: surplus lines before its end line; applied, not shown]\n"
            "\n"
            "3. FLIRT from Rita (1), 3/6/26\n"
            "   [malformed: a number outside its range; taken out, neither applied nor shown]\n"
            "\n"
            "4. unknown kind \"\xC2\xABPOSTCARD\xC2\xBB\" from Rita (1), 3/6/26\n"
            "   [lost: shown as a scrambled and lost message]\n"
            "\n"
            "5. PITEMS from Vera (3), 3/7/26\n"
            "   For you:\n"
            "   Notepad             $150\n"
            "   8-Track Tape        $40 must have been stolen!\n"
            "\n"
            "6. SABOTAGE from Bob (2), 3/7/26\n"
            "     You have been accused of beating up some punks.  You have to spend\n"
            "     1 hour explaining your innocence to the Chief!\n"
            "   [the sender is not shown to the player]\n"
            "   [HoursLost +1, HoursLostTotal +1]\n"
            "   [the file ends within a message's first four lines: nothing more to deliver]\n"
            "\n"
            "6 messages in OLM.5.\n");
  // The notes speak of messages taken out and money added, but that is what the game would do:
  // after inbox the same bytes must still wait for the player.
  EXPECT_EQ(ReadFile(file("OLM.5")), bytes);
  EXPECT_EQ(Listing(dir_.path()), before);
}

TEST_F(MessageCommandsTest, InboxOfAPlayerWithoutMessagesOrRecord) {
  testing::AdminResult none = RunAdminLine({"inbox", dir(), "7"});
  EXPECT_EQ(none.code, 0) << none.err;
  // A missing message file is an ordinary state and not an error, so the exit code is 0. The
  // listing is empty afterwards, so looking makes no file either.
  EXPECT_EQ(none.out, "No messages wait for player 7.\n");
  EXPECT_TRUE(Listing(dir_.path()).empty());

  // Without the player file a sabotage still shows, as for a player with the day before him.
  ASSERT_EQ(
      RunAdminLine({"send", dir(), "7", "SABOTAGE", "--alias", "Bob", "--date", "1/2/26", "2"})
          .code,
      0);
  testing::AdminResult one = RunAdminLine({"inbox", dir(), "7"});
  EXPECT_EQ(one.code, 0) << one.err;
  // The sender is shown as Bob (7) because no --from was given and the message carries the
  // recipient's number. The heading says what inbox assumes for a player without a record, since a
  // real pocket could change what is listed.
  EXPECT_EQ(one.out,
            "OLM.7, as player 7 would see it now (not in ZELTOR.DAT: an empty pocket assumed):\n"
            "\n"
            "1. SABOTAGE from Bob (7), 1/2/26\n"
            "     You have been accused of beating up some punks.  You have to spend\n"
            "     2 hours explaining your innocence to the Chief!\n"
            "   [the sender is not shown to the player]\n"
            "   [HoursLost +2, HoursLostTotal +2]\n"
            "\n"
            "1 message in OLM.7.\n");

  // The two exit codes again, as for send: a number outside 0..255 is a wrong command line and
  // gives 2, a directory that does not exist gives 1.
  EXPECT_EQ(RunAdminLine({"inbox", dir(), "256"}).code, 2);
  EXPECT_EQ(RunAdminLine({"inbox", (dir_.path() / "nowhere").string(), "7"}).code, 1);
}

// A sabotage that finds the day's hours used up ends the delivery of that turn.
TEST_F(MessageCommandsTest, InboxSaysWhenASabotageHoldsUpTheRest) {
  WritePlayers();
  std::vector<PlayerRecord> records;
  for (int i = 0; i <= 5; ++i) records.push_back(testing::MakePlayer(i, "Player"));
  // With a day of 2 hours even a sabotage of 1 hour finds too few left. Player 5 of WritePlayers
  // has 8 and loses the hour, which is why this test writes its own records.
  records[5].Set(player::DailyHours, int16_t{2});
  testing::WritePlayerFile(file("ZELTOR.DAT"), records);
  // The sabotage has to be sent first: it is the message behind it, FIRED, that waits for the next
  // turn. As in SendRoundTrip, the kind goes before the options and its arguments after them.
  for (const std::vector<std::string>& kind :
       {std::vector<std::string>{"SABOTAGE", "1"}, std::vector<std::string>{"FIRED"}}) {
    std::vector<std::string> line = {"send",    dir(), "5",      kind[0],
                                     "--alias", "Bob", "--date", "1/2/26"};
    line.insert(line.end(), kind.begin() + 1, kind.end());
    ASSERT_EQ(RunAdminLine(line).code, 0);
  }
  testing::AdminResult r = RunAdminLine({"inbox", dir(), "5"});
  // The message held back is still listed with its effect, numbered and counted. That it comes in
  // a later turn is said in the note under the sabotage and in the last line, which differs here
  // from the plain count of the other tests.
  EXPECT_EQ(r.out,
            "OLM.5, as player 5 would see it now:\n"
            "\n"
            "1. SABOTAGE from Bob (5), 1/2/26\n"
            "   [no effect today (too few hours left, or six lost already): taken out, not "
            "shown; the messages after it wait for the next turn]\n"
            "\n"
            "2. FIRED from Bob (5), 1/2/26\n"
            "   Sorry, but I had to fire you!  No hard feelings ok?\n"
            "   [PartnerName, PartnerNo and RequestedPartner cleared]\n"
            "\n"
            "2 messages in OLM.5, not all of them delivered in one turn.\n");
}

}  // namespace
}  // namespace keldo
