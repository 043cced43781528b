// Names and texts from the files other programs and players write, through whole visits: no
// control byte of theirs reaches the caller's terminal or splits a line of another shared file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/partner_file.h"
#include "support/academy_files.h"
#include "support/alley_session.h"
#include "support/game_files.h"

namespace keldo {
namespace {

using testing::AlleySession;

// Sets the terminal's title, rings its bell and clears its screen.
const std::string kHostile = "\x1b]2;PWNED\x07\x1b[2J";

// The control bytes stand in both the sender's line and the text, as the two are shown separately.
// The literal is split before EOM because E is a hex digit and would otherwise become part of the
// \xAE escape.
const std::string kNote = "\xAEMESSAGE\xAF\r\n3/7/26\r\n" + kHostile + "Bob\r\n3\r\nhi" + kHostile +
                          "\r\n\xAE"
                          "EOM\xAF\r\n";
// Bob's alias holds only a colour code here; in the case that uses this request the control bytes
// come from the player's own alias.
const std::string kPartnerRequest =
    "\xAEPARTNER\xAF\r\n3/7/26\r\n`!Bob\r\n3\r\n\xAE"
    "EOM\xAF\r\n";

// The leading colour code must survive in the files while each control byte becomes one blank. The
// bell and the escape after it stand side by side, which gives the two blanks after PWNED.
void HostileAlias(AlleySession& s) {
  s.Player([](PlayerRecord& r) { r.Set(player::Alias, "`!Ha" + kHostile); });
}

// The first alias and player number repeat those of the sender in kPartnerRequest, so that the
// request and the table agree.
void OpenPartnerEntry(AlleySession& s) {
  PartnerTable table;
  table.Set(PartnerTable::FirstAlias(0), "`!Bob");
  table.Set(PartnerTable::FirstPlayer(0), uint8_t{3});
  table.Set(PartnerTable::SecondRank(0), uint8_t{255});
  table.Set(PartnerTable::SecondPlayer(0), uint8_t{255});
  // The size is passed along with the pointer because the table is binary, and a zero byte would
  // end a plain C string early.
  testing::WriteFile(
      s.file("PARTNER.DAT"),
      std::string(reinterpret_cast<const char*>(table.bytes().data()), PartnerTable::kSize));
}

// True when `bytes` holds a control byte other than CR and LF.
bool HasControlByte(const std::string& bytes) {
  for (char c : bytes) {
    // Plain char may be signed. A byte such as \xAE would then be negative and count as below 32.
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 32 && c != '\r' && c != '\n') || byte == 127) return true;
  }
  return false;
}

// Each case plants the bytes in one source, plays a visit and checks what the caller received.
// Where a case names a file, its whole contents are compared as well, since a name copied there
// would be read by other programs.
TEST(SharedNamesTest, ControlBytesFromEverySharedFileNeverReachTheCaller) {
  const struct {
    const char* source;
    std::function<void(AlleySession&)> set_up;
    const char* keys;
    std::string shown;  // what the caller sees instead, ANSI sequences left out
    const char* file;   // a shared file the name goes into, or null
    std::string written;
  } cases[] = {
      {"a record holder in Highs.dat",
       [](AlleySession& s) {
         testing::WriteAcademyFile(s.file("zpa.dat"), {{}, {}, {}, {}, {}, {1, 1, 1}});
         // The time is kept in hundredths, so 1234 appears as 12.34.
         testing::WriteHighs(s.file("Highs.dat"), {{{kHostile, 1234}, {"Bob", 7000}, {"Al", 9}}});
       },
       "VxQ", "\xB3 ]2;PWNED  [2J     12.34\xB3", nullptr, ""},
      {"the player's own alias in the player file", HostileAlias, "Q",
       "Your Command Ha ]2;PWNED  [2J V [$1,234]", nullptr, ""},
      {"the player's alias where a missing Highs.dat is created",
       [](AlleySession& s) {
         HostileAlias(s);
         testing::WriteAcademyFile(s.file("zpa.dat"), {});
       },
       "VxQ", "\xB3Ha ]2;PWNED  [2J   77.22\xB3", "Highs.dat",
       "`!Ha ]2;PWNED  [2J\r\n7722\r\n`!Ha ]2;PWNED  [2J\r\n7000\r\n`!Ha ]2;PWNED  [2J\r\n"
       "9999\r\n"},
      {"the module's name in the module list",
       [](AlleySession& s) {
         // The module's name is shown in lower case, so the expected text has pwned and [2j.
         testing::WriteModuleList(s.dir(), testing::KeldoModuleList(3, kHostile));
       },
       "Q", "Quit To  ]2;pwned  [2j", nullptr, ""},
      // The message reader drops them altogether.
      {"a message's sender and text",
       [](AlleySession& s) { testing::WriteFile(s.file("OLM.5"), kNote); }, "\rQ", "]2;PWNED[2JBob",
       nullptr, ""},
      {"a message's text", [](AlleySession& s) { testing::WriteFile(s.file("OLM.5"), kNote); },
       "\rQ", "hi]2;PWNED[2J", nullptr, ""},
      {"the player's alias in PARTNER.DAT and the news",
       [](AlleySession& s) {
         HostileAlias(s);
         OpenPartnerEntry(s);
         // The news already holds a line, which must stay in front of the two that the partnership
         // adds.
         testing::WriteFile(s.file("Tnews.dat"), "paper\r\n");
         testing::WriteFile(s.file("OLM.5"), kPartnerRequest);
       },
       "A\rQ", "Bob will be gleefully notified!", "Tnews.dat",
       "paper\r\n`3  `*`!`!Bob `3and `!`!Ha ]2;PWNED  [2J `3have become partners!\r\n" +
           std::string(28, ' ') + "`@*       `%***`@       *\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    AlleySession s;
    c.set_up(s);
    EXPECT_EQ(s.Play(c.keys), 0);
    const std::string& sent = s.received();
    // Escape bytes as such cannot be forbidden here, because the game's own colours and cursor
    // moves use them. Only the title sequence and the bell have no place in its output.
    EXPECT_EQ(sent.find("\x1b]"), std::string::npos) << "a title sequence reached the caller";
    EXPECT_EQ(sent.find('\x07'), std::string::npos) << "a bell reached the caller";
    EXPECT_NE(s.Shown().find(c.shown), std::string::npos) << s.Shown();
    if (c.file != nullptr) {
      std::string written = testing::ReadFile(s.file(c.file));
      EXPECT_EQ(written, c.written);
      EXPECT_FALSE(HasControlByte(written));
    }
  }
}

}  // namespace
}  // namespace keldo
