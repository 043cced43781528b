/*
 * Runs the door's bytes through libtelnet, which hands its results to a callback instead of
 * returning them. Start, Encode and Decode point wire_ (Decode also data_) at the strings to fill,
 * call the library, then clear the pointers; OnEvent appends to them while that call runs. Without
 * a telnet state all three add nothing.
 */
#include "platform/link/telnet_filter.h"

#include <libtelnet.h>

namespace keldo {
namespace {

// What the door does and wants: it echoes and suppresses go-ahead itself, and both directions
// are binary.  Everything else is refused.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

void TelnetFilter::Deleter::operator()(telnet_t* telnet) const {
  telnet_free(telnet);
}

// libtelnet keeps `this` for its callbacks, so the filter must stay at one address for life.
TelnetFilter::TelnetFilter() : telnet_(telnet_init(kOptions, &TelnetFilter::OnEvent, 0, this)) {}

TelnetFilter::~TelnetFilter() = default;

void TelnetFilter::OnEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* self) {
  auto& filter = *static_cast<TelnetFilter*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      filter.Data(std::string_view(event->data.buffer, event->data.size));
      break;
    case TELNET_EV_SEND:
      // During Decode these are libtelnet's own answers to the caller's option requests, so they
      // land in `reply`.
      if (filter.wire_ != nullptr) filter.wire_->append(event->data.buffer, event->data.size);
      break;
    default:
      // Commands, option changes, subnegotiations, warnings and errors: nothing for the door.
      break;
  }
}

// after_cr_ outlives the call, so a CR that ends one read and the LF that opens the next still
// give one 13. CR LF CR NUL arrives as 13 13.
void TelnetFilter::Data(std::string_view bytes) {
  if (data_ == nullptr) return;
  for (char c : bytes) {
    bool follows_cr = after_cr_;
    after_cr_ = c == '\r';
    if (follows_cr && (c == '\n' || c == '\0')) continue;
    data_->push_back(c);
  }
}

std::string TelnetFilter::Start() {
  std::string out;
  if (!telnet_) return out;
  wire_ = &out;
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_.get(), TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_.get(), TELNET_DO, TELNET_TELOPT_BINARY);
  wire_ = nullptr;
  return out;
}

std::string TelnetFilter::Encode(std::string_view bytes) {
  std::string out;
  if (!telnet_ || bytes.empty()) return out;
  wire_ = &out;
  telnet_send(telnet_.get(), bytes.data(), bytes.size());
  wire_ = nullptr;
  return out;
}

void TelnetFilter::Decode(std::string_view wire, std::string& data, std::string& reply) {
  if (!telnet_ || wire.empty()) return;
  data_ = &data;
  wire_ = &reply;
  telnet_recv(telnet_.get(), wire.data(), wire.size());
  data_ = nullptr;
  wire_ = nullptr;
}

}  // namespace keldo
