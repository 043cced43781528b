// The door configuration file: where it is found, what each line sets, what ends the module.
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
#include "door/door_start.h"
#include "door/door_state.h"
#include "platform/screen_model.h"
#include "support/case_name.h"
#include "support/game_files.h"
#include "support/scripted_platform.h"
#include "support/session.h"

namespace keldo {
namespace {

using testing::CaseName;

// Everything reading the file may change.
struct Settings {
  DoorConfig config;
  bool color_display = true;
  uint8_t com_port = 0;
};

Settings SettingsOf(const Door& door) {
  return {door.config(), door.output().ColorDisplay, door.exit_step().ComPort};
}

void ExpectSame(const Settings& got, const Settings& want) {
  const DoorConfig& g = got.config;
  const DoorConfig& w = want.config;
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
  EXPECT_EQ(got.color_display, want.color_display);
  EXPECT_EQ(got.com_port, want.com_port);
}

struct ConfigDoor {
  void Write(std::string_view name, std::string_view text) {
    testing::WriteFile(dir.path() / std::string(name), text);
  }
  ScreenModel& screen() { return platform.scripted_console().screen(); }
  DoorExit& exit_step() { return ExitOf(door); }
  bool ScreenHas(std::string_view text) { return screen().Text().find(text) != std::string::npos; }
  // Reads `name` and returns how the module ended, or nothing when it went on.
  std::optional<ModuleEnd> Read(std::string_view name) {
    try {
      ReadDoorConfig(door, name);
    } catch (const ModuleEnd& end) {
      return end;
    }
    return std::nullopt;
  }

  testing::TempDir dir;
  testing::ScriptedPlatform platform{dir.path()};
  Door door{platform};
};

// --- What each line sets ------------------------------------------------------------------

struct LineCase {
  std::string name;
  std::string text;
  std::function<void(Settings&)> expect;  // applied to the settings the door starts with
};

class ConfigLineTest : public ::testing::TestWithParam<LineCase>, public ConfigDoor {};

TEST_P(ConfigLineTest, SetsExactlyWhatTheFileSays) {
  const LineCase& c = GetParam();
  Write("ZR.1", c.text);
  Settings want = SettingsOf(door);
  c.expect(want);
  ASSERT_FALSE(Read("ZR.1").has_value());
  ExpectSame(SettingsOf(door), want);
  EXPECT_EQ(screen().bells(), 0);
}

void Nothing(Settings&) {}

INSTANTIATE_TEST_SUITE_P(
    DoorConfig, ConfigLineTest,
    ::testing::ValuesIn(std::vector<LineCase>{
        {"EmptyFile", "", Nothing},
        {"StatusOff", "STATUS OFF\r\n", [](Settings& s) { s.config.StatusOn = false; }},
        {"StatusOffSmallLetters", "status off\r\n", [](Settings& s) { s.config.StatusOn = false; }},
        {"StatusOffMixedCase", "Status oFf", [](Settings& s) { s.config.StatusOn = false; }},
        {"StatusOn", "STATUS ON\n", Nothing},
        {"LastOfTwoWins", "STATUS OFF\r\nSTATUS ON\r\nSTATUS OFF\r\n",
         [](Settings& s) { s.config.StatusOn = false; }},
        {"StatusOnAfterOff", "STATUS OFF\r\nSTATUS ON\r\n", Nothing},
        {"ExtraWordsIgnored", "STATUS OFF please\r\n",
         [](Settings& s) { s.config.StatusOn = false; }},
        {"LeadingBlanks", "   STATUS OFF\r\n", [](Settings& s) { s.config.StatusOn = false; }},
        {"UnixLineEnds", "MONO\nSTATUS OFF\n",
         [](Settings& s) {
           s.color_display = false;
           s.config.StatusOn = false;
         }},
        {"LastLineWithoutEnd", "MONO\r\nSTATUS OFF",
         [](Settings& s) {
           s.color_display = false;
           s.config.StatusOn = false;
         }},
        {"Mono", "MONO\r\n", [](Settings& s) { s.color_display = false; }},
        {"MonoSmallLetters", "mono\r\n", [](Settings& s) { s.color_display = false; }},
        {"MonoThenColor", "MONO\r\nCOLOR\r\n", Nothing},
        {"MonoValueIgnored", "MONO COLOR\r\n", [](Settings& s) { s.color_display = false; }},
        {"Color1", "color1\r\n", [](Settings& s) { s.config.Color1 = true; }},
        {"ColorsIsNoKeyword", "MONO\r\nCOLORS\r\n", [](Settings& s) { s.color_display = false; }},
        {"StatusOffIsNoKeyword", "STATUSOFF\r\n", Nothing},
        {"UnknownKeyword", "FROBNICATE 12\r\nBBSTYPE2 FIDO\r\n", Nothing},
        {"ComPort", "COMPORT 2\r\n", [](Settings& s) { s.com_port = 2; }},
        {"LockBaud", "LOCKBAUD 19200\r\n", [](Settings& s) { s.config.LockBaud = 19200; }},
        {"StatFore", "STATFORE 14\r\n", [](Settings& s) { s.config.StatusFore = 14; }},
        {"StatBack", "statback 4\r\n", [](Settings& s) { s.config.StatusBack = 4; }},
        {"Fossil", "FOSSIL\r\n", [](Settings& s) { s.config.Fossil = true; }},
        {"XFossil", "XFOSSIL\r\n",
         [](Settings& s) {
           s.config.Fossil = true;
           s.config.FossilReady = true;
         }},
        {"Digi", "DIGI\r\n", [](Settings& s) { s.config.Digi = true; }},
        {"NamesKeepCaseAndInnerBlanks",
         "SYSOPFIRST   John Q  \r\nsysoplast van der Berg\r\nBBSNAME The  Dark Side \r\n",
         [](Settings& s) {
           s.config.SysopFirst = "John Q";
           s.config.SysopLast = "van der Berg";
           s.config.BbsName = "The  Dark Side";
         }},
        {"NameWithoutValueIsEmpty", "BBSNAME\r\n", [](Settings& s) { s.config.BbsName = ""; }},
        {"PauseCodeKeepsCase", "PAUSECODE  @Wait@ \r\n",
         [](Settings& s) { s.config.PauseCode = "@Wait@"; }},
        {"BbsTypeReadButLocalAfterwards", "BBSTYPE WWIV\r\n", Nothing},
        {"BbsTypeSmallLetters", "bbstype pcb15\r\n", Nothing},
        // Comments: a ';' first or second.
        {"CommentFirst", ";MONO\r\n", Nothing},
        {"CommentSecond", " ;MONO\r\na;b\r\n", Nothing},
        {"SemicolonThirdIsAnIgnoredKeyword", "  ;x\r\nMONO\r\n",
         [](Settings& s) { s.color_display = false; }},
        {"CommentDoesNotHideTheNextLine", "; STATUS OFF\r\nSTATUS OFF\r\n",
         [](Settings& s) { s.config.StatusOn = false; }},
        {"CommentedBadValueIsNoError", ";STATUS MAYBE\r\nS;TATUS MAYBE\r\n", Nothing},
        {"BlankLines", "\r\n   \r\n\r\nDIGI\r\n", [](Settings& s) { s.config.Digi = true; }},
        // The link's own keywords.
        {"ComDeviceKeepsCaseAndInnerBlanks", "comdevice  /dev/serial/by-id/USB Modem-if00 \r\n",
         [](Settings& s) { s.config.ComDevice = "/dev/serial/by-id/USB Modem-if00"; }},
        {"ComDeviceLastWins", "COMDEVICE /dev/ttyS1\r\nCOMDEVICE /dev/ttyUSB0\r\n",
         [](Settings& s) { s.config.ComDevice = "/dev/ttyUSB0"; }},
        {"Socket", "SOCKET\r\n", [](Settings& s) { s.config.Socket = true; }},
        {"SocketValueIgnored", "socket 5\r\n", [](Settings& s) { s.config.Socket = true; }},
        {"TelnetOn", "TELNET ON\r\n", [](Settings& s) { s.config.Telnet = true; }},
        {"TelnetOnThenOff", "telnet on\r\nTelnet Off\r\n", Nothing},
        {"Utf8On", "UTF8 on\r\n", [](Settings& s) { s.config.Utf8 = true; }},
        {"Utf8OnThenOff", "UTF8 ON\r\nUTF8 OFF\r\n", Nothing},
        {"TelnetIsAWholeWord", "TELNETON\r\nUTF8ON\r\nSOCKETS\r\n", Nothing},
        {"CommentedLinkKeywords", ";TELNET ON\r\n;SOCKET\r\n", Nothing},
    }),
    CaseName<LineCase>);

TEST(ConfigValueTest, ComPortZeroInTheFileReplacesThePortGiven) {
  ConfigDoor c;
  c.exit_step().ComPort = 1;
  c.Write("ZR.1", "COMPORT 0\r\n");
  ASSERT_FALSE(c.Read("ZR.1").has_value());
  EXPECT_EQ(c.door.exit_step().ComPort, 0);
}

TEST(ConfigValueTest, EveryBbsTypeIsAcceptedAndTheTypeIsLocalAfterwards) {
  const char* kTypes[] = {"LOCAL", "QBBS",    "WILDCAT",  "PCB12", "WWIV",
                          "PCB15", "RBBS",    "PHOENIX",  "QBBS1", "RBBS1",
                          "PCB14", "DOORSYS", "SPITFIRE", "2AM",   "TRIBBS"};
  for (const char* type : kTypes) {
    ConfigDoor c;
    c.Write("ZR.1", std::string("BBSTYPE ") + type + "\r\n");
    EXPECT_FALSE(c.Read("ZR.1").has_value()) << type;
    EXPECT_EQ(c.door.config().BbsType, 1) << type;
  }
}

// --- Values that end the module -------------------------------------------------------------

struct InvalidCase {
  std::string name;
  std::string text;
};

class InvalidParameterTest : public ::testing::TestWithParam<InvalidCase>, public ConfigDoor {};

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

INSTANTIATE_TEST_SUITE_P(DoorConfig, InvalidParameterTest,
                         ::testing::ValuesIn(std::vector<InvalidCase>{
                             {"StatusMaybe", "STATUS MAYBE\r\n"},
                             {"StatusWithoutValue", "STATUS\r\n"},
                             {"StatusOnOff", "STATUS ONOFF\r\n"},
                             {"BbsTypeUnknown", "BBSTYPE FIDO\r\n"},
                             {"BbsTypeWithoutValue", "BBSTYPE\r\n"},
                             {"BbsTypeLonger", "BBSTYPE LOCAL1\r\n"},
                             {"BbsTypeNumber", "BBSTYPE 1\r\n"},
                             {"AfterGoodLines", "MONO\r\nDIGI\r\nstatus yes\r\n"},
                             {"TelnetYes", "TELNET YES\r\n"},
                             {"TelnetWithoutValue", "TELNET\r\n"},
                             {"Utf8Maybe", "UTF8 MAYBE\r\n"},
                             {"Utf8WithoutValue", "SOCKET\r\nUTF8\r\n"},
                         }),
                         CaseName<InvalidCase>);

// --- Finding the file -----------------------------------------------------------------------

class ConfigFileTest : public ::testing::Test, public ConfigDoor {};

TEST_F(ConfigFileTest, AMissingFileIsRunTimeError103) {
  std::optional<ModuleEnd> end = Read("ZR.1");
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 103);
  EXPECT_TRUE(end->run_time_error);
  EXPECT_TRUE(ScreenHas("ERROR: Configuration file, ZR.1, is missing!"));
  EXPECT_GT(screen().bells(), 0);
  EXPECT_EQ(platform.fake_clock().slept_ms(), 2000);
}

TEST_F(ConfigFileTest, TheNameIsFoundInAnyCase) {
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
  EXPECT_TRUE(door.output().LocalSession);
  EXPECT_FALSE(platform.opened_with.has_value());
  EXPECT_FALSE(door.link());
}

TEST_F(ConfigStartTest, WithoutComPortTheGivenPortIsOpened) {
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
  platform.caller_typed_ahead = "yyy\r";
  platform.caller_keys = "n";
  DoorSetup setup;
  setup.ComPort = 1;
  setup.GraphicsMode = 3;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_FALSE(door.output().LocalSession);
  EXPECT_EQ(ReadKey(door), 'n');
  EXPECT_EQ(platform.caller_received(), "\x1b[44m") << "what the door sends is kept";
}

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
  setup.ComPort = 7;
  setup.ConfigName = "ZR.1";
  DoorStart(door, setup);
  ASSERT_TRUE(platform.opened_with.has_value());
  EXPECT_EQ(platform.opened_with->kind, c.kind);
  EXPECT_EQ(platform.opened_with->com_port, 7);
  EXPECT_EQ(platform.opened_with->com_device, c.com_device);
  EXPECT_EQ(platform.opened_with->telnet, c.telnet);
  EXPECT_EQ(platform.opened_with->utf8, c.utf8);
}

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

struct StartColourCase {
  std::string name;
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
