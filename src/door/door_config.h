#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace keldo {

class Door;

/// What the door configuration file (ddplus.ctl format) sets, with the values it starts with.
struct DoorConfig {
  struct Port {
    uint16_t base;
    uint8_t irq;
  };

  std::string SysopFirst = "The";
  std::string SysopLast = "Sysop";
  std::string BbsName = "A Keldo BBS";
  uint8_t BbsType = 1;  // LOCAL; every type is accepted and none selects a drop file
  bool StatusOn = true;
  bool Digi = false;
  bool Fossil = false;
  bool FossilReady = false;  // XFOSSIL: set up by the BBS, left as found
  int32_t LockBaud = 0;
  std::string ComDevice;  // COMDEVICE: the tty device of the default driver and DIGI
  bool Socket = false;    // SOCKET: the port number is an inherited socket descriptor
  bool Telnet = false;    // TELNET ON: the link speaks telnet
  bool Utf8 = false;      // UTF8 ON: the caller's terminal takes UTF-8, not code page 437
  std::array<Port, 4> Ports{{{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}}};
  uint8_t StatusFore = 7;
  uint8_t StatusBack = 1;
  int16_t MaxTime = 999;
  bool Color1 = false;
  std::string PauseCode = "@PAUSE@";
  std::string BbsDrop;
};

/// Reads `config_name`, or ddplus.ctl when it cannot be opened, into the door's configuration
/// (and `ComPort` and `ColorDisplay`).  A missing file ends the module with run-time error 103, a
/// BBSTYPE, STATUS, TELNET or UTF8 value outside its list with the invalid-parameter message and
/// exit code 0.
void ReadDoorConfig(Door& door, std::string_view config_name);

}  // namespace keldo
