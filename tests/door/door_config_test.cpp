// The door configuration file: what each line sets, what ends the module, where the file is
// found and what the door does with it.
#include "door/door_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/module_end.h"
#include "door/door.h"
#include "door/door_input.h"
#include "door/door_output.h"
#include "door/door_start.h"
#include "platform/screen_model.h"
#include "support/case_name.h"
#include "support/door_fixture.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::CaseName;

// Checks a door's configuration from text to effect, in three layers. Tables feed bytes to
// ParseDoorConfig and compare the result with a default DoorConfig to which the expected changes
// were applied; this function makes that comparison field by field, so a failure points at the
// value that differs. ReadDoorConfig is then run on files written to the fixture's folder, where
// bad values and missing files surface as a ModuleEnd. Last, DoorStart takes a whole setup, and
// the tests look at the line it asked the platform to open and at the bytes the caller received.
void ExpectSame(const DoorConfig& g, const DoorConfig& w) {
  EXPECT_EQ(g.SysopFirst, w.SysopFirst);
  EXPECT_EQ(g.SysopLast, w.SysopLast);
  EXPECT_EQ(g.BbsName, w.BbsName);
  EXPECT_EQ(g.BbsType, w.BbsType);
  EXPECT_EQ(g.StatusOn, w.StatusOn);
  EXPECT_EQ(g.Digi, w.Digi);
  EXPECT_EQ(g.Fossil, w.Fossil);
  EXPECT_EQ(g.FossilReady, w.FossilReady);
  EXPECT_EQ(g.LockBaud, w.LockBaud);
  EXPECT_EQ(g.ComDevice, w.ComDevice);
  EXPECT_EQ(g.Socket, w.Socket);
  EXPECT_EQ(g.Telnet, w.Telnet);
  EXPECT_EQ(g.Utf8, w.Utf8);
  EXPECT_EQ(g.ClearHome, w.ClearHome);
  EXPECT_EQ(g.LocalScreen, w.LocalScreen);
  EXPECT_EQ(g.LogFile, w.LogFile);
  // Ports is indexed from 0 while the keywords count from 1, so PORT1 is Ports[0]; the message
  // gives the keyword's number.
  for (size_t i = 0; i < g.Ports.size(); ++i) {
    EXPECT_EQ(g.Ports[i].base, w.Ports[i].base) << "port " << i + 1;
    EXPECT_EQ(g.Ports[i].irq, w.Ports[i].irq) << "port " << i + 1;
  }
  EXPECT_EQ(g.StatusFore, w.StatusFore);
  EXPECT_EQ(g.StatusBack, w.StatusBack);
  EXPECT_EQ(g.MaxTime, w.MaxTime);
  EXPECT_EQ(g.Color1, w.Color1);
  EXPECT_EQ(g.PauseCode, w.PauseCode);
  EXPECT_EQ(g.BbsDrop, w.BbsDrop);
  EXPECT_EQ(g.ComPort, w.ComPort);
  EXPECT_EQ(g.ColorDisplay, w.ColorDisplay);
  EXPECT_EQ(g.RecordDir, w.RecordDir);
  EXPECT_EQ(g.RecordKeep, w.RecordKeep);
  EXPECT_EQ(g.RecordMax, w.RecordMax);
}

struct ConfigDoor : testing::DoorFixture {
  void Write(std::string_view name, std::string_view text) {
    testing::WriteFile(dir.path() / std::string(name), text);
  }
  bool ScreenHas(std::string_view text) { return screen().Text().find(text) != std::string::npos; }
  // Reads `name` and returns how the module ended, or nothing when it went on.
  std::optional<ModuleEnd> Read(std::string_view name) {
    // Reading a bad or missing file leaves by throwing ModuleEnd. Caught here and handed back as a
    // value, it lets a test check the end code together with what the door had already taken from
    // the file.
    try {
      ReadDoorConfig(door, name);
    } catch (const ModuleEnd& end) {
      return end;
    }
    return std::nullopt;
  }
};

// --- What each line sets ------------------------------------------------------------------

struct ParseCase {
  // Labels the case in the test's name. googletest accepts only letters, digits and underscores
  // there and wants each name once in a suite.
  std::string name;
  std::string bytes;
  std::function<void(DoorConfig&)> expect;  // applied to the values a configuration starts with
  // A case for a bad value gives the error as well as `expect`, since the lines before the bad one
  // still count.
  DoorConfigError error = DoorConfigError::kNone;
};

class ParseDoorConfigTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDoorConfigTest, SetsExactlyWhatTheBytesSay) {
  const ParseCase& c = GetParam();
  // Starting from the defaults means that a line which changes a compared field other than its own
  // fails the case too.
  DoorConfig want;
  c.expect(want);
  DoorConfigParse parse = ParseDoorConfig(c.bytes);
  EXPECT_EQ(parse.error, c.error);
  ExpectSame(parse.config, want);
}

// For input that must leave the defaults as they are: unknown keywords, comments, numbers out of
// range, or a switch that is turned on and then back off.
void Nothing(DoorConfig&) {}

// Keywords match as whole words in any case, and a later valid line overrides an earlier one. A
// number outside its range is ignored and the earlier value kept (COMPORT 3, then 300, gives 3),
// but a COMPORT that is no number counts as 0. PORT1 to PORT4 take a hexadecimal base up to FFFF
// and an interrupt below 256; if either is bad, neither is stored. The good BBSTYPE cases expect
// the default, because a reading that ends without an error sets the type back to local.
INSTANTIATE_TEST_SUITE_P(
    DoorConfig, ParseDoorConfigTest,
    ::testing::ValuesIn(std::vector<ParseCase>{
        {"EmptyFile", "", Nothing},
        {"StatusOff", "STATUS OFF\r\n", [](DoorConfig& c) { c.StatusOn = false; }},
        {"StatusOffSmallLetters", "status off\r\n", [](DoorConfig& c) { c.StatusOn = false; }},
        {"StatusOffMixedCase", "Status oFf", [](DoorConfig& c) { c.StatusOn = false; }},
        {"StatusOn", "STATUS ON\n", Nothing},
        {"LastOfTwoWins", "STATUS OFF\r\nSTATUS ON\r\nSTATUS OFF\r\n",
         [](DoorConfig& c) { c.StatusOn = false; }},
        {"StatusOnAfterOff", "STATUS OFF\r\nSTATUS ON\r\n", Nothing},
        {"ExtraWordsIgnored", "STATUS OFF please\r\n", [](DoorConfig& c) { c.StatusOn = false; }},
        {"LeadingBlanks", "   STATUS OFF\r\n", [](DoorConfig& c) { c.StatusOn = false; }},
        {"TabsBetweenWords", "\tSTATUS\t\tOFF\t\r\n", [](DoorConfig& c) { c.StatusOn = false; }},
        {"UnixLineEnds", "MONO\nSTATUS OFF\n",
         [](DoorConfig& c) {
           // A bare LF ends a line just as CR LF does. Otherwise `STATUS OFF` would be taken for
           // extra words on the MONO line and ignored.
           c.ColorDisplay = false;
           c.StatusOn = false;
         }},
        {"LastLineWithoutEnd", "MONO\r\nSTATUS OFF",
         [](DoorConfig& c) {
           // What follows the last line end is still a line, so a file without a final CR LF loses
           // nothing.
           c.ColorDisplay = false;
           c.StatusOn = false;
         }},
        {"Mono", "MONO\r\n", [](DoorConfig& c) { c.ColorDisplay = false; }},
        {"MonoSmallLetters", "mono\r\n", [](DoorConfig& c) { c.ColorDisplay = false; }},
        {"Color", "COLOR\r\n", [](DoorConfig& c) { c.ColorDisplay = true; }},
        {"MonoThenColor", "MONO\r\nCOLOR\r\n", [](DoorConfig& c) { c.ColorDisplay = true; }},
        {"MonoValueIgnored", "MONO COLOR\r\n", [](DoorConfig& c) { c.ColorDisplay = false; }},
        {"Color1", "color1\r\n", [](DoorConfig& c) { c.Color1 = true; }},
        {"ColorsIsNoKeyword", "MONO\r\nCOLORS\r\n", [](DoorConfig& c) { c.ColorDisplay = false; }},
        {"StatusOffIsNoKeyword", "STATUSOFF\r\n", Nothing},
        {"UnknownKeyword", "FROBNICATE 12\r\nBBSTYPE2 FIDO\r\n", Nothing},
        {"ComPort", "COMPORT 2\r\n", [](DoorConfig& c) { c.ComPort = 2; }},
        {"ComPortZero", "COMPORT 0\r\n", [](DoorConfig& c) { c.ComPort = 0; }},
        {"ComPortHighest", "COMPORT 255\r\n", [](DoorConfig& c) { c.ComPort = 255; }},
        {"ComPortOutOfRangeIsNotSet", "COMPORT 256\r\nCOMPORT -1\r\n", Nothing},
        {"ComPortThatIsNoNumberIsZero", "COMPORT 3\r\nCOMPORT two\r\n",
         [](DoorConfig& c) { c.ComPort = 0; }},
        {"ComPortOutOfRangeKeepsTheLastGood", "COMPORT 3\r\nCOMPORT 300\r\n",
         [](DoorConfig& c) { c.ComPort = 3; }},
        {"LockBaud", "LOCKBAUD 19200\r\n", [](DoorConfig& c) { c.LockBaud = 19200; }},
        {"LockBaudHighest", "LOCKBAUD 2147483647\r\n",
         [](DoorConfig& c) { c.LockBaud = 2147483647; }},
        {"LockBaudOutOfRange", "LOCKBAUD 2147483648\r\nLOCKBAUD -1\r\n", Nothing},
        {"StatFore", "STATFORE 14\r\n", [](DoorConfig& c) { c.StatusFore = 14; }},
        {"StatBack", "statback 4\r\n", [](DoorConfig& c) { c.StatusBack = 4; }},
        {"StatusColoursOutOfRange", "STATFORE 256\r\nSTATBACK -1\r\n", Nothing},
        {"MaxTime", "MAXTIME 60\r\n", [](DoorConfig& c) { c.MaxTime = 60; }},
        {"MaxTimeNegative", "MAXTIME -32768\r\n", [](DoorConfig& c) { c.MaxTime = -32768; }},
        {"MaxTimeOutOfRange", "MAXTIME 32768\r\n", Nothing},
        {"Port1", "PORT1 2f8 3\r\n", [](DoorConfig& c) { c.Ports[0] = {0x2F8, 3}; }},
        {"Port2WithSmallLetters", "port2 2e8 5\r\n",
         [](DoorConfig& c) { c.Ports[1] = {0x2E8, 5}; }},
        {"Port4WithoutIrqTakesIrq0", "PORT4 FFFF\r\n",
         [](DoorConfig& c) { c.Ports[3] = {0xFFFF, 0}; }},
        {"PortBadBaseOrIrqChangesNothing",
         "PORT1 10000 4\r\nPORT2 2G8 3\r\nPORT3 3E8 256\r\nPORT4\r\n", Nothing},
        {"Port5IsNoKeyword", "PORT5 100 1\r\nPORT0 100 1\r\n", Nothing},
        {"Fossil", "FOSSIL\r\n", [](DoorConfig& c) { c.Fossil = true; }},
        {"XFossil", "XFOSSIL\r\n",
         [](DoorConfig& c) {
           // XFOSSIL sets both flags, FOSSIL only the first. At start-up the pair asks for a
           // kFossilReady line and the first flag alone for kFossil.
           c.Fossil = true;
           c.FossilReady = true;
         }},
        {"Digi", "DIGI\r\n", [](DoorConfig& c) { c.Digi = true; }},
        {"NamesKeepCaseAndInnerBlanks",
         "SYSOPFIRST   John Q  \r\nsysoplast van der Berg\r\nBBSNAME The  Dark Side \r\n",
         [](DoorConfig& c) {
           // Only the blanks around a name are cut: the two inside `The  Dark Side` stay. The
           // value runs to the end of the line, unlike BBSDROP, which keeps one word and puts it
           // in capitals.
           c.SysopFirst = "John Q";
           c.SysopLast = "van der Berg";
           c.BbsName = "The  Dark Side";
         }},
        {"NameWithoutValueIsEmpty", "BBSNAME\r\n", [](DoorConfig& c) { c.BbsName = ""; }},
        {"PauseCodeKeepsCase", "PAUSECODE  @Wait@ \r\n",
         [](DoorConfig& c) { c.PauseCode = "@Wait@"; }},
        {"BbsDropInCapitalsFirstWordOnly", "BBSDROP c:\\bbs\\door.sys extra\r\n",
         [](DoorConfig& c) { c.BbsDrop = "C:\\BBS\\DOOR.SYS"; }},
        {"BbsTypeReadButLocalAfterwards", "BBSTYPE WWIV\r\n", Nothing},
        {"BbsTypeSmallLetters", "bbstype pcb15\r\n", Nothing},
        // Comments: a ';' first or second.
        {"CommentFirst", ";MONO\r\n", Nothing},
        {"CommentSecond", " ;MONO\r\na;b\r\n", Nothing},
        {"SemicolonThirdIsAnIgnoredKeyword", "  ;x\r\nMONO\r\n",
         [](DoorConfig& c) { c.ColorDisplay = false; }},
        {"CommentDoesNotHideTheNextLine", "; STATUS OFF\r\nSTATUS OFF\r\n",
         [](DoorConfig& c) { c.StatusOn = false; }},
        {"CommentedBadValueIsNoError", ";STATUS MAYBE\r\nS;TATUS MAYBE\r\n", Nothing},
        {"BlankLines", "\r\n   \r\n\r\nDIGI\r\n", [](DoorConfig& c) { c.Digi = true; }},
        // The link's own keywords.
        {"ComDeviceKeepsCaseAndInnerBlanks", "comdevice  /dev/serial/by-id/USB Modem-if00 \r\n",
         [](DoorConfig& c) { c.ComDevice = "/dev/serial/by-id/USB Modem-if00"; }},
        {"ComDeviceLastWins", "COMDEVICE /dev/ttyS1\r\nCOMDEVICE /dev/ttyUSB0\r\n",
         [](DoorConfig& c) { c.ComDevice = "/dev/ttyUSB0"; }},
        {"LogFileKeepsCaseAndInnerBlanks", "logfile  Logs/Keldo Visits.log \r\n",
         [](DoorConfig& c) { c.LogFile = "Logs/Keldo Visits.log"; }},
        {"LogFileLastWins", "LOGFILE /var/log/a.log\r\nLOGFILE keldo.log\r\n",
         [](DoorConfig& c) { c.LogFile = "keldo.log"; }},
        {"Socket", "SOCKET\r\n", [](DoorConfig& c) { c.Socket = true; }},
        {"SocketValueIgnored", "socket 5\r\n", [](DoorConfig& c) { c.Socket = true; }},
        {"TelnetOn", "TELNET ON\r\n", [](DoorConfig& c) { c.Telnet = true; }},
        {"TelnetOnThenOff", "telnet on\r\nTelnet Off\r\n", Nothing},
        {"Utf8On", "UTF8 on\r\n", [](DoorConfig& c) { c.Utf8 = true; }},
        {"Utf8OnThenOff", "UTF8 ON\r\nUTF8 OFF\r\n", Nothing},
        {"ClearHomeOn", "clearhome on\r\n", [](DoorConfig& c) { c.ClearHome = true; }},
        {"ClearHomeOff", "CLEARHOME ON\r\nCLEARHOME OFF\r\n", Nothing},
        {"LocalScreenOn", "LOCALSCREEN ON\r\n", [](DoorConfig& c) { c.LocalScreen = true; }},
        {"LocalScreenOff", "LOCALSCREEN OFF\r\n", Nothing},
        {"EnrolAndNewDayOn", "enrol on\r\nNewDay ON\r\n",
         [](DoorConfig& c) {
           c.Enrol = true;
           c.NewDay = true;
         }},
        {"EnrolAndNewDayOff", "ENROL ON\r\nNEWDAY ON\r\nENROL OFF\r\nNEWDAY OFF\r\n", Nothing},
        {"TelnetIsAWholeWord", "TELNETON\r\nUTF8ON\r\nSOCKETS\r\n", Nothing},
        {"CommentedLinkKeywords", ";TELNET ON\r\n;SOCKET\r\n", Nothing},
        // Session recordings.
        {"RecordKeepsCaseAndInnerBlanks", "record  /srv/My Recordings \r\n",
         [](DoorConfig& c) { c.RecordDir = "/srv/My Recordings"; }},
        {"RecordRelative", "RECORD casts\r\n", [](DoorConfig& c) { c.RecordDir = "casts"; }},
        {"RecordWithoutFolderIsOff", "RECORD casts\r\nRECORD\r\n", Nothing},
        {"RecordKeepAndMax", "RECORDKEEP 30\r\nrecordmax 500\r\n",
         [](DoorConfig& c) {
           c.RecordKeep = 30;
           c.RecordMax = 500;
         }},
        {"RecordLimitsZeroAreNoLimit", "RECORDKEEP 0\r\nRECORDMAX 0\r\n",
         [](DoorConfig& c) { c.RecordKeep = 0; }},
        {"RecordLimitsOutOfRangeKeepTheirValue", "RECORDKEEP 65536\r\nRECORDMAX 1048577\r\n",
         Nothing},
        {"RecordLimitsAtTheirTop", "RECORDKEEP 65535\r\nRECORDMAX 1048576\r\n",
         [](DoorConfig& c) {
           // These are the highest values taken. One more, 65536 or 1048577, leaves the field as
           // it was instead of cutting the number down to the limit.
           c.RecordKeep = 65535;
           c.RecordMax = 1048576;
         }},
        {"RecordIsAWholeWord", "RECORDS casts\r\nRECORDDIR casts\r\n", Nothing},
        // Values outside their list stop the reading at their line: the lines before it are
        // applied, the ones after it are not, and BBSTYPE keeps what it was given.
        {"StatusMaybe", "STATUS MAYBE\r\n", Nothing, DoorConfigError::kStatus},
        {"StatusWithoutValue", "STATUS\r\n", Nothing, DoorConfigError::kStatus},
        {"StatusOnOff", "STATUS ONOFF\r\n", Nothing, DoorConfigError::kStatus},
        {"BbsTypeUnknown", "BBSTYPE FIDO\r\n", Nothing, DoorConfigError::kBbsType},
        {"BbsTypeWithoutValue", "BBSTYPE\r\n", Nothing, DoorConfigError::kBbsType},
        {"BbsTypeLonger", "BBSTYPE LOCAL1\r\n", Nothing, DoorConfigError::kBbsType},
        {"BbsTypeNumber", "BBSTYPE 1\r\n", Nothing, DoorConfigError::kBbsType},
        {"AfterGoodLines", "MONO\r\nDIGI\r\nstatus yes\r\n",
         [](DoorConfig& c) {
           // The bad line is the third, so the two before it have taken effect although the parse
           // reports an error.
           c.ColorDisplay = false;
           c.Digi = true;
         },
         DoorConfigError::kStatus},
        {"LinesAfterTheBadOneAreNotApplied", "COMPORT 3\r\nSTATUS MAYBE\r\nDIGI\r\nMONO\r\n",
         [](DoorConfig& c) { c.ComPort = 3; }, DoorConfigError::kStatus},
        {"BbsTypeBeforeTheBadLineStays", "BBSTYPE WWIV\r\nUTF8 YES\r\n",
         [](DoorConfig& c) { c.BbsType = 5; }, DoorConfigError::kUtf8},
        {"TelnetYes", "TELNET YES\r\n", Nothing, DoorConfigError::kTelnet},
        {"TelnetWithoutValue", "TELNET\r\n", Nothing, DoorConfigError::kTelnet},
        {"Utf8Maybe", "UTF8 MAYBE\r\n", Nothing, DoorConfigError::kUtf8},
        {"ClearHomeYes", "CLEARHOME YES\r\n", Nothing, DoorConfigError::kClearHome},
        {"LocalScreenWithoutValue", "LOCALSCREEN\r\n", Nothing, DoorConfigError::kLocalScreen},
        {"EnrolYes", "ENROL YES\r\n", Nothing, DoorConfigError::kEnrol},
        {"NewDayWithoutValue", "NEWDAY\r\n", Nothing, DoorConfigError::kNewDay},
        {"Utf8WithoutValue", "SOCKET\r\nUTF8\r\n", [](DoorConfig& c) { c.Socket = true; },
         DoorConfigError::kUtf8},
    }),
    CaseName<ParseCase>);

TEST(ParseDoorConfigErrorLineTest, AnInvalidValueNamesItsLineCommentsAndBlankLinesCounted) {
  DoorConfigParse parse =
      ParseDoorConfig("BBSNAME Board\r\n; a comment\r\n\r\nSTATUS MAYBE\r\r\nDIGI\r\n");
  EXPECT_EQ(parse.error, DoorConfigError::kStatus);
  EXPECT_EQ(parse.error_line, 4);
  EXPECT_EQ(parse.error_text, "STATUS MAYBE");
  EXPECT_EQ(ParseDoorConfig("STATUS ON\nSTATUS OFF").error_line, 0) << "no error, no line";
}

TEST(ParseDoorConfigTypeTest, EveryBbsTypeIsAcceptedAndTheTypeIsLocalAfterwards) {
  // A type has to match in full: QBBS1 is one of these names, while LOCAL1 is refused in the table
  // above.
  const char* kTypes[] = {"LOCAL", "QBBS",    "WILDCAT",  "PCB12", "WWIV",
                          "PCB15", "RBBS",    "PHOENIX",  "QBBS1", "RBBS1",
                          "PCB14", "DOORSYS", "SPITFIRE", "2AM",   "TRIBBS"};
  for (const char* type : kTypes) {
    DoorConfigParse parse = ParseDoorConfig(std::string("BBSTYPE ") + type + "\r\n");
    EXPECT_EQ(parse.error, DoorConfigError::kNone) << type;
    // Type 1 is LOCAL. The type named in the file shows in the result only when a later line stops
    // the reading, as with WWIV, which then stays as 5.
    EXPECT_EQ(parse.config.BbsType, 1) << type;
  }
}

// A file cut at every length: a keyword cut short is another (unknown) keyword, and a STATUS
// line cut before its whole value is an invalid value.
TEST(ParseDoorConfigTruncatedTest, EveryLengthOfASmallFile) {
  // `MONO` with its line end is 6 bytes and `STATUS OFF` another 10, so the keyword STATUS is
  // whole at length 12 and its value at 16. The last two bytes change nothing.
  const std::string file = "MONO\r\nSTATUS OFF\r\n";
  struct Expected {
    size_t from, to;  // lengths, both included
    bool mono;
    DoorConfigError error;
    bool status_on;
  };
  const Expected kExpected[] = {
      {0, 3, false, DoorConfigError::kNone, true},     // "", "M" .. "MON"
      {4, 11, true, DoorConfigError::kNone, true},     // "MONO" .. "MONO\r\nSTATU"
      {12, 15, true, DoorConfigError::kStatus, true},  // "MONO\r\nSTATUS" .. "...STATUS OF"
      {16, 18, true, DoorConfigError::kNone, false},   // "...STATUS OFF" .. the whole file
  };
  for (const Expected& e : kExpected) {
    // Both ends are included and the four ranges join without a gap, so lengths 0 to 18 make 19
    // parses.
    for (size_t length = e.from; length <= e.to; ++length) {
      DoorConfigParse parse = ParseDoorConfig(std::string_view(file).substr(0, length));
      EXPECT_EQ(parse.error, e.error) << "length " << length;
      // ColorDisplay is empty until a MONO or COLOR line is read, so that the door can tell `not
      // mentioned` from a choice. A false `mono` therefore expects no value, not true.
      EXPECT_EQ(parse.config.ColorDisplay, e.mono ? std::optional<bool>(false) : std::nullopt)
          << "length " << length;
      EXPECT_EQ(parse.config.StatusOn, e.status_on) << "length " << length;
    }
  }
}

// --- Reading the file into the door --------------------------------------------------------

class ConfigDoorTest : public ::testing::Test, public ConfigDoor {};

TEST_F(ConfigDoorTest, TheFileSetsTheDoorsPortAndColour) {
  // MONO has to reach the output's own flag, while the port and the status colour are looked up in
  // the door's configuration. A silent bell means the file was read without complaint.
  Write("ZR.1", "COMPORT 4\r\nMONO\r\nSTATFORE 14\r\n");
  ASSERT_FALSE(Read("ZR.1").has_value());
  EXPECT_EQ(door.config().ComPort, 4);
  EXPECT_FALSE(door.output().ColorDisplay);
  EXPECT_EQ(door.config().StatusFore, 14);
  EXPECT_EQ(screen().bells(), 0);
}

TEST_F(ConfigDoorTest, ComPortZeroInTheFileReplacesThePortGiven) {
  Write("ZR.1", "COMPORT 0\r\n");
  DoorSetup setup;
  // The file's 0 has to beat this 1. Zero is a value in its own right and not a sign that no port
  // was given, so the session becomes local and no line is opened.
  setup.ComPort = 1;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  // Port 0: no caller's line.
  EXPECT_TRUE(door.output().LocalSession);
  EXPECT_FALSE(platform.opened_with.has_value());
}

TEST_F(ConfigDoorTest, WithoutComPortOrColourTheDoorKeepsItsOwn) {
  // Set against the door's usual true, so that a start-up which put the default back would be
  // noticed.
  output().ColorDisplay = false;
  // COMPORT 256 is out of range and counts as if the line were not there, which leaves the setup's
  // port 2 in force. DIGI shows that the reading went on after it.
  Write("ZR.1", "COMPORT 256\r\nDIGI\r\n");
  DoorSetup setup;
  setup.ComPort = 2;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_TRUE(platform.opened_with.has_value());
  EXPECT_EQ(platform.opened_with->com_port, 2);
  EXPECT_FALSE(door.output().ColorDisplay);
  EXPECT_TRUE(door.config().Digi);
}

TEST_F(ConfigDoorTest, BbsTypeIsLocalAfterReading) {
  Write("ZR.1", "BBSTYPE WWIV\r\n");
  ASSERT_FALSE(Read("ZR.1").has_value());
  EXPECT_EQ(door.config().BbsType, 1);
}

// --- Values that end the module -------------------------------------------------------------

struct InvalidCase {
  std::string name;
  std::string text;
};

class InvalidParameterTest : public ::testing::TestWithParam<InvalidCase>, public ConfigDoor {};

// A bad value is an orderly end with code 0 and no run-time error, unlike a missing file, which
// gives 103. The two seconds pass on the fake clock, so the test itself does not wait for them.
TEST_P(InvalidParameterTest, EndsTheModuleWithTheMessage) {
  Write("ZR.1", GetParam().text);
  std::optional<ModuleEnd> end = Read("ZR.1");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_FALSE(end->run_time_error);
  EXPECT_TRUE(ScreenHas("ERROR: Invalid parameter"));
  EXPECT_GT(screen().bells(), 0);
  EXPECT_EQ(platform.fake_clock().slept_ms(), 2000) << "the sysop gets time to read it";
}

// The parser's table has the finer variations. Here one value for each of four keywords shows that
// a parse error turns into the message and the end, and Utf8 does so with a good line ahead of the
// bad one.
INSTANTIATE_TEST_SUITE_P(DoorConfig, InvalidParameterTest,
                         ::testing::ValuesIn(std::vector<InvalidCase>{
                             {"Status", "STATUS MAYBE\r\n"},
                             {"BbsType", "BBSTYPE FIDO\r\n"},
                             {"Telnet", "TELNET YES\r\n"},
                             {"Utf8", "SOCKET\r\nUTF8\r\n"},
                         }),
                         CaseName<InvalidCase>);

TEST_F(ConfigDoorTest, TheLinesBeforeAnInvalidValueAreApplied) {
  // The fourth line stops the reading. The three before it are in force, with the type still at 5
  // because the return to local belongs to a reading that gets through. The two after it are not
  // applied; COLOR would otherwise have undone MONO.
  Write("ZR.1", "MONO\r\nCOMPORT 3\r\nBBSTYPE WWIV\r\nstatus yes\r\nDIGI\r\nCOLOR\r\n");
  std::optional<ModuleEnd> end = Read("ZR.1");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_FALSE(door.output().ColorDisplay);
  EXPECT_EQ(door.config().ComPort, 3);
  EXPECT_EQ(door.config().BbsType, 5);
  EXPECT_FALSE(door.config().Digi);
}

// --- Finding the file -----------------------------------------------------------------------

class ConfigFileTest : public ::testing::Test, public ConfigDoor {};

TEST_F(ConfigFileTest, AMissingFileIsRunTimeError103) {
  std::optional<ModuleEnd> end = Read("ZR.1");
  ASSERT_TRUE(end.has_value());
  // The code and the run_time_error flag together set a missing file apart from a bad value. The
  // sysop gets the bell and the same two seconds to read the message.
  EXPECT_EQ(end->code, 103);
  EXPECT_TRUE(end->run_time_error);
  EXPECT_TRUE(ScreenHas("ERROR: Configuration file, ZR.1, is missing!"));
  EXPECT_GT(screen().bells(), 0);
  EXPECT_EQ(platform.fake_clock().slept_ms(), 2000);
}

TEST_F(ConfigFileTest, TheNameIsFoundInAnyCase) {
  // Where the file system tells capitals from small letters, `zr.1` and `ZR.1` are different
  // names, so the door has to search without regard to case.
  Write("zr.1", "MONO\r\n");
  ASSERT_FALSE(Read("ZR.1").has_value());
  EXPECT_FALSE(door.output().ColorDisplay);
}

TEST_F(ConfigFileTest, DdplusCtlStandsInForAMissingFile) {
  Write("DDPLUS.CTL", "MONO\r\n");
  ASSERT_FALSE(Read("ZR.1").has_value());
  EXPECT_FALSE(door.output().ColorDisplay);
  EXPECT_EQ(screen().bells(), 0);
}

TEST_F(ConfigFileTest, TheNamedFileComesBeforeDdplusCtl) {
  // If this file were read as well as ZR.1, or instead of it, colour would be off. ColorDisplay
  // staying true shows that the two are not merged.
  Write("ddplus.ctl", "MONO\r\n");
  Write("ZR.1", "DIGI\r\n");
  ASSERT_FALSE(Read("ZR.1").has_value());
  EXPECT_TRUE(door.output().ColorDisplay);
  EXPECT_TRUE(door.config().Digi);
}

// --- Through the door's start-up -------------------------------------------------------------

class ConfigStartTest : public ::testing::Test, public ConfigDoor {};

TEST_F(ConfigStartTest, ComPortZeroInTheFileMakesTheSessionLocal) {
  Write("ZR.1", "COMPORT 0\r\n");
  DoorSetup setup;
  setup.ComPort = 1;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  // A local session has to be settled before the platform is asked for a line: nothing was opened,
  // and the door holds no link.
  EXPECT_TRUE(door.output().LocalSession);
  EXPECT_FALSE(platform.opened_with.has_value());
  EXPECT_FALSE(door.link());
}

TEST_F(ConfigStartTest, WithoutComPortTheGivenPortIsOpened) {
  // The file says how the line is driven and the setup says which port it is. With no COMPORT
  // line, port 1 stays and is opened with the locked speed and the link kind from here.
  Write("ZR.1", "LOCKBAUD 38400\r\nXFOSSIL\r\n");
  DoorSetup setup;
  setup.ComPort = 1;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  EXPECT_FALSE(door.output().LocalSession);
  ASSERT_TRUE(platform.opened_with.has_value());
  EXPECT_EQ(platform.opened_with->com_port, 1);
  EXPECT_EQ(platform.opened_with->lock_baud, 38400);
  EXPECT_EQ(platform.opened_with->kind, LinkKind::kFossilReady);
}

TEST_F(ConfigStartTest, KeysTypedBeforeTheLineOpensAreDropped) {
  Write("ZR.1", "STATUS OFF\r\n");
  // These keys are already waiting when the line opens, while `n` comes afterwards. If they were
  // kept, ReadKey would return the first `y`, and a caller's early typing would answer a prompt
  // not yet shown.
  platform.caller_typed_ahead = "yyy\r";
  platform.caller_keys = "n";
  DoorSetup setup;
  setup.ComPort = 1;
  // In mode 3 the start-up sends a colour code to the caller. That gives the last check something
  // to find: dropping the input must not drop the output with it.
  setup.GraphicsMode = 3;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_FALSE(door.output().LocalSession);
  EXPECT_EQ(ReadKey(door), 'n');
  EXPECT_EQ(platform.caller_received(), "\x1b[44m") << "what the door sends is kept";
}

// A configuration text and the line request it should lead to. `telnet` and `utf8` are switches of
// their own beside `kind`; a FOSSIL line, for instance, can carry both.
struct LinkSettingsCase {
  std::string name;
  std::string config;
  LinkKind kind;
  std::string com_device;
  bool telnet;
  bool utf8;
};

class LinkSettingsTest : public ::testing::TestWithParam<LinkSettingsCase>, public ConfigDoor {};

TEST_P(LinkSettingsTest, TheDoorOpensTheLineTheFileDescribes) {
  const LinkSettingsCase& c = GetParam();
  Write("ZR.1", c.config);
  DoorSetup setup;
  // No configuration below mentions port 7, so finding it in opened_with shows that it came from
  // the setup.
  setup.ComPort = 7;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_TRUE(platform.opened_with.has_value());
  EXPECT_EQ(platform.opened_with->kind, c.kind);
  EXPECT_EQ(platform.opened_with->com_port, 7);
  // The device path travels beside the port number and does not replace it. Without a COMDEVICE
  // line it is empty.
  EXPECT_EQ(platform.opened_with->com_device, c.com_device);
  EXPECT_EQ(platform.opened_with->telnet, c.telnet);
  EXPECT_EQ(platform.opened_with->utf8, c.utf8);
}

// With no link keyword the line is a UART, and a COMDEVICE path alone does not change that. DIGI
// keeps its own kind when a path is given, and SOCKET wins over a FOSSIL line that stands before
// it.
INSTANTIATE_TEST_SUITE_P(
    DoorConfig, LinkSettingsTest,
    ::testing::ValuesIn(std::vector<LinkSettingsCase>{
        {"Default", "", LinkKind::kUart, "", false, false},
        {"ComDevice", "COMDEVICE /dev/ttyUSB0\r\n", LinkKind::kUart, "/dev/ttyUSB0", false, false},
        {"DigiOnComDevice", "DIGI\r\nCOMDEVICE /dev/ttyD1\r\n", LinkKind::kDigi, "/dev/ttyD1",
         false, false},
        {"Socket", "SOCKET\r\n", LinkKind::kSocket, "", false, false},
        {"SocketBeforeFossil", "FOSSIL\r\nSOCKET\r\n", LinkKind::kSocket, "", false, false},
        {"FossilTelnetUtf8", "FOSSIL\r\nTELNET ON\r\nUTF8 ON\r\n", LinkKind::kFossil, "", true,
         true},
        {"XFossil", "XFOSSIL\r\nUTF8 ON\r\n", LinkKind::kFossilReady, "", false, true},
    }),
    CaseName<LinkSettingsCase>);

// What a remote session's clear screen sends, and whether a terminal of the process may be the
// local screen, for each configuration.
struct CallerTerminalCase {
  std::string name;
  std::string config;
  std::string cleared;
  bool local_screen;
};

class CallerTerminalTest : public ::testing::TestWithParam<CallerTerminalCase>,
                           public ConfigDoor {};

TEST_P(CallerTerminalTest, TheDoorDrawsForTheCallersTerminal) {
  const CallerTerminalCase& c = GetParam();
  Write("ZR.1", c.config);
  DoorSetup setup;
  setup.ComPort = 1;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  // ASSERT and not EXPECT, because the next line reads through the optional, which must hold a
  // value.
  ASSERT_TRUE(platform.opened_with.has_value());
  EXPECT_EQ(platform.opened_with->local_screen, c.local_screen);
  ClearScreen(door);
  // This compares all that was sent since the start, not just the end of it. GraphicsMode is left
  // at its default, in which the start-up sends no colours, so the clear is the whole stream.
  EXPECT_EQ(platform.caller_received(), c.cleared);
}

// On a standard ANSI terminal ESC [2J clears but leaves the cursor where it is, while many BBS
// terminals also move it home. UTF8 ON therefore adds ESC [H without being asked, and CLEARHOME ON
// adds it for any other line. LOCALSCREEN ON leaves the bytes alone and only changes what the
// platform is told.
INSTANTIATE_TEST_SUITE_P(DoorConfig, CallerTerminalTest,
                         ::testing::ValuesIn(std::vector<CallerTerminalCase>{
                             {"BbsTerminal", "FOSSIL\r\n", "\x1b[2J", false},
                             {"Utf8Homes", "FOSSIL\r\nUTF8 ON\r\n", "\x1b[2J\x1b[H", false},
                             {"ClearHomeAsked", "SOCKET\r\nCLEARHOME ON\r\n", "\x1b[2J\x1b[H",
                              false},
                             {"LocalScreenAsked", "SOCKET\r\nLOCALSCREEN ON\r\n", "\x1b[2J", true},
                         }),
                         CaseName<CallerTerminalCase>);

struct StartColourCase {
  std::string name;
  // Of the modes tried, 0, 2 and 3, only 3 sends colours to the caller. The value is narrowed to
  // uint8_t for the setup.
  int graphics_mode;
  std::string config;
  std::string received;
};

class StartColourTest : public ::testing::TestWithParam<StartColourCase>, public ConfigDoor {};

TEST_P(StartColourTest, TheStatusColoursGoToTheCallerInColourMode) {
  const StartColourCase& c = GetParam();
  Write("ZR.1", c.config);
  DoorSetup setup;
  setup.ComPort = 1;
  setup.GraphicsMode = static_cast<uint8_t>(c.graphics_mode);
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_FALSE(door.output().LocalSession);
  EXPECT_EQ(platform.caller_received(), c.received);
}

// The file uses PC colour numbers and the caller gets ANSI ones, which order the colours
// differently. Background 1 is blue, ANSI 44, and 2 is green, 42. Foreground 14 is 8 + 6: the 8
// becomes the bold `1` and the 6 becomes 33, giving `1;33`, sent ahead of the background. With an
// empty file only the blue background is sent; the default grey foreground needs no code.
INSTANTIATE_TEST_SUITE_P(DoorConfig, StartColourTest,
                         ::testing::ValuesIn(std::vector<StartColourCase>{
                             {"StatBackBlue", 3, "STATBACK 1\r\n", "\x1b[44m"},
                             {"DefaultsAreGreyOnBlue", 3, "", "\x1b[44m"},
                             {"StatForeAndBack", 3, "STATFORE 14\r\nSTATBACK 2\r\n",
                              "\x1b[1;33m\x1b[42m"},
                             {"NotInAnsiMode", 2, "STATBACK 1\r\n", ""},
                             {"NotInPlainMode", 0, "STATFORE 14\r\nSTATBACK 1\r\n", ""},
                         }),
                         CaseName<StartColourCase>);

}  // namespace
}  // namespace keldo
