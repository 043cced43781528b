#pragma once

#include <string>
#include <string_view>

namespace keldo {

/// One layer of coding between the program's bytes and the wire (telnet, UTF-8).  A link holds
/// its filters in order from the wire up; each sees only the layer below it.
class LinkFilter {
 public:
  virtual ~LinkFilter() = default;

  /// What the filter sends as the link opens (a telnet server's first offers).
  virtual std::string Start() { return {}; }

  /// The wire form of `bytes` the program sends.
  virtual std::string Encode(std::string_view bytes) = 0;

  /// Takes bytes from the wire: appends what the program receives to `data` and what the filter
  /// must answer on the wire to `reply`.  Input may stop anywhere; state carries over.
  virtual void Decode(std::string_view wire, std::string& data, std::string& reply) = 0;
};

}  // namespace keldo
