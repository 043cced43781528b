#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/link/link_filter.h"

struct telnet_t;
union telnet_event_t;

namespace keldo {

/// The server side of telnet, through libtelnet.  At the start it offers to echo and to
/// suppress go-ahead and asks for binary both ways; on output 255 is doubled; on input commands
/// and subnegotiations are taken out (options the door does not know are refused), and CR LF and
/// CR NUL arrive as one 13.  Broken input (a lone IAC, a subnegotiation that never ends) is
/// absorbed: libtelnet bounds what it collects and falls back to plain data.
class TelnetFilter : public LinkFilter {
 public:
  TelnetFilter();
  ~TelnetFilter() override;
  TelnetFilter(const TelnetFilter&) = delete;
  TelnetFilter& operator=(const TelnetFilter&) = delete;

  /// False when libtelnet could not be set up; the link is then not opened.
  bool Ready() const { return telnet_ != nullptr; }

  std::string Start() override;
  std::string Encode(std::string_view bytes) override;
  void Decode(std::string_view wire, std::string& data, std::string& reply) override;

 private:
  struct Deleter {
    void operator()(::telnet_t* telnet) const;
  };
  static void OnEvent(::telnet_t* telnet, ::telnet_event_t* event, void* self);
  void Data(std::string_view bytes);

  std::unique_ptr<::telnet_t, Deleter> telnet_;
  std::string* data_ = nullptr;  // where received data goes during Decode
  std::string* wire_ = nullptr;  // where bytes for the wire go
  bool after_cr_ = false;        // the last data byte was a CR
};

}  // namespace keldo
