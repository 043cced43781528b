/*
 * Sets up a Visit on the fixture's door for tests that call a handler directly. UsePlayers gives
 * it a record to work on, and KeysInChunks hangs a script on the fake clock, so that the program's
 * own waits release the keys.
 */
#include "support/visit_fixture.h"

#include <memory>

#include "base/text.h"
#include "data/player_file.h"
#include "support/game_files.h"
#include "support/screen_text.h"

namespace keldo::testing {

VisitFixture::VisitFixture() : visit(door, {"1", "0", "0", "3", "3", "60", "0"}) {
  visit.PlayerFileName = "ZELTOR.DAT";
  visit.DateText = "3/7/26";
  Plays(visit);
}

void VisitFixture::UsePlayers(const std::vector<PlayerRecord>& players, int current) {
  WritePlayerFile(file("ZELTOR.DAT"), players);
  visit.CurrentPlayer = static_cast<int16_t>(current);
  ReadPlayerRecord(door, visit.PlayerFileName, current, visit.Record);
  // Measured from the record just read, so it must follow ReadPlayerRecord.
  visit.AliasWidth = AliasWidthOf(visit.Record.Get(player::Alias));
}

PlayerRecord VisitFixture::OnDisk(int index) const {
  return RecordIn(ReadFile(file("ZELTOR.DAT")), index);
}

void VisitFixture::KeysInChunks(std::vector<std::string> chunks,
                                std::function<void(size_t wait)> at_wait) {
  // Keys reach the program from its first wait on, so chunk w is typed at wait w.
  auto state = std::make_shared<size_t>(0);
  // The counter sits behind a shared pointer so that copies of the hook count together. With
  // chunks {"a", "b"}, waits 0 and 1 type them and wait 2 runs only at_wait. A second call
  // replaces the hook and counts from 0 again.
  platform.fake_clock().on_advance = [this, state, chunks = std::move(chunks),
                                      at_wait = std::move(at_wait)](int64_t) {
    size_t wait = (*state)++;
    if (at_wait) at_wait(wait);
    if (wait < chunks.size()) platform.scripted_console().Type(chunks[wait]);
  };
}

std::string VisitFixture::Row(int row) {
  return TrimmedRow(screen(), row);
}

PlayerRecord FreeSlot(int number, bool open_account) {
  PlayerRecord record = MakePlayer(number, open_account ? "\xAEOPEN ACCOUNT\xAF" : "");
  return record;
}

}  // namespace keldo::testing
