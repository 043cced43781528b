#pragma once

#include <cstdint>
#include <string>

namespace keldo {

class DoorUser;

/// What start-up fixes once, before the door starts: start-up builds it from the command line and
/// hands it to DoorStart, which keeps it unchanged for the rest of the run.
struct DoorSetup {
  std::string ConfigName;       // the door configuration file, read by DoorStart
  uint8_t ComPort = 0;          // the seventh parameter; the configuration's COMPORT overrides it
  uint8_t GraphicsMode = 0;     // 3 is colour ANSI
  bool ForceLocal = false;      // the test flag "1"
  bool NavigationKeys = false;  // InputWord ends on the navigation keys
  // The status line on the local screen.
  uint8_t StatusColorFore = 14;
  uint8_t StatusColorBack = 1;
  std::string Title;
  std::string TimeoutMarker;  // empty: a time-out says nothing
  /// The game this door runs, for the names and money it shows and the keys chosen.
  DoorUser* User = nullptr;
};

}  // namespace keldo
