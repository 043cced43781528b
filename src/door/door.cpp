/*
 * Ties the door's state to one platform and pushes pending output to both sides before it sleeps,
 * so neither waits in front of stale text.
 */
#include "door/door.h"

#include "door/door_output.h"

namespace keldo {

Door::Door(Platform& p)
    : platform(p),
      clock(p.clock()),
      console(p.console()),
      screen(p.console().screen()),
      files(p.data_dir()) {}

void Door::Sleep(int ms) {
  if (link_) link_->Flush();
  console.Present();
  clock.SleepMs(ms);
}

void Door::SayLocally(std::string_view line) {
  WriteLocalLine(*this, line);
}

void Door::TellCallerOfFault() {
  keldo::TellCallerOfFault(*this);
}

}  // namespace keldo
