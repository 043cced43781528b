/*
 * Plays the outside world for a door: tests fill key queues, and the door takes keys from them
 * through PollKey, ByteAvailable and Receive. OpenLink copies the caller's bytes into a new link
 * and notes the settings it was asked for. What the door sends, its drains and its close go to a
 * log that the platform shares with the link.
 */
#include "support/scripted_platform.h"

namespace keldo::testing {

std::optional<LocalKey> ScriptedConsole::PollKey() {
  if (keys_.empty() || presents_ == 0) return std::nullopt;
  LocalKey key = keys_.front();
  keys_.pop_front();
  return key;
}

void ScriptedConsole::Type(std::string_view text) {
  for (char c : text) keys_.push_back(LocalKey{static_cast<uint8_t>(c), 0});
}

bool ScriptedLink::ByteAvailable() {
  if (!waiting.empty()) return true;
  if (input.empty()) {
    // Asking for a byte when none is left is what hangs up: Carrier() is false from here on.
    dropped_ = true;
    return false;
  }
  // A key taken at 500 ms keeps the next one back until the clock shows another time. Bytes in
  // `waiting` are not paced.
  return paced_by == nullptr || paced_by->now_ms() != key_at_ms;
}

uint8_t ScriptedLink::Receive() {
  if (!waiting.empty()) {
    uint8_t byte = waiting.front();
    waiting.pop_front();
    return byte;
  }
  // Needs a byte in `input`, since front() of an empty deque is undefined; ask ByteAvailable()
  // first.
  uint8_t byte = input.front();
  input.pop_front();
  if (paced_by != nullptr) key_at_ms = paced_by->now_ms();
  return byte;
}

ScriptedPlatform::ScriptedPlatform(std::filesystem::path dir) : dir_(std::move(dir), &faults_) {}

std::optional<std::string> ScriptedPlatform::GetEnv(const char* name) const {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

namespace {

// Keeps what happens on the line in a log that outlives the link.
class RecordingLink : public ScriptedLink {
 public:
  explicit RecordingLink(std::shared_ptr<ScriptedPlatform::CallerLog> log) : log_(std::move(log)) {}
  void Send(std::string_view bytes) override {
    ScriptedLink::Send(bytes);
    log_->received += bytes;
  }
  void Drain() override { ++log_->drains; }
  void Close() override { log_->closed = true; }

 private:
  std::shared_ptr<ScriptedPlatform::CallerLog> log_;
};

}  // namespace

std::unique_ptr<Link> ScriptedPlatform::OpenLink(const LinkSettings& settings) {
  opened_with = settings;
  if (!link_opens) return nullptr;
  auto opened = std::make_unique<RecordingLink>(caller_);
  for (char c : caller_typed_ahead) opened->waiting.push_back(static_cast<uint8_t>(c));
  for (char c : caller_keys) opened->input.push_back(static_cast<uint8_t>(c));
  if (caller_paced) opened->paced_by = &clock_;
  return opened;
}

}  // namespace keldo::testing
