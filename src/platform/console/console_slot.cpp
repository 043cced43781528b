/*
 * Keeps the one screen model and passes it to the shown console and, if there is one, to the
 * server's viewer. Offer and Replace keep the server watching the shown console's descriptor,
 * which is what lets input_fd() return a single one.
 */
#include "platform/console/console_slot.h"

namespace keldo {

ConsoleSlot::ConsoleSlot(std::unique_ptr<LocalConsole> shown) : shown_(std::move(shown)) {}

ConsoleSlot::~ConsoleSlot() = default;

std::optional<LocalKey> ConsoleSlot::PollKey() {
  if (std::optional<LocalKey> key = shown_->PollKey()) return key;
  if (server_) return server_->PollKey();
  return std::nullopt;
}

int ConsoleSlot::input_fd() const {
  return server_ ? server_->input_fd() : shown_->input_fd();
}

void ConsoleSlot::Present() {
  shown_->screen() = screen_;
  shown_->Present();
  if (server_) server_->Publish(screen_);
}

void ConsoleSlot::Close() {
  shown_->Close();
  server_.reset();
}

void ConsoleSlot::Replace(std::unique_ptr<LocalConsole> shown) {
  // The old descriptor must leave the server's poll group before Close may invalidate it; the new
  // one joins after the swap.
  if (server_) server_->Unwatch(shown_->input_fd());
  shown_->Close();
  shown_ = std::move(shown);
  if (server_) server_->Watch(shown_->input_fd());
}

void ConsoleSlot::Offer(std::unique_ptr<ConsoleServer> server) {
  // Destroys any earlier server, and its viewer's connection with it; a null `server` just ends
  // the offer.
  server_ = std::move(server);
  if (!server_) return;
  server_->Watch(shown_->input_fd());
  server_->SetStatus(status_);
}

bool ConsoleSlot::Watched() const {
  return shown_->Watched() || (server_ && server_->has_viewer());
}

void ConsoleSlot::SetStatus(const ConsoleStatus& status) {
  status_ = status;
  if (server_) server_->SetStatus(status);
}

bool ConsoleSlot::EjectRequested() const {
  return server_ && server_->eject_requested();
}

}  // namespace keldo
