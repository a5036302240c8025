#pragma once
// The answer channel of one bridge call: resolved with a JSON value or rejected with a text,
// exactly once, from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "common/json.hpp"
#include "common/json_text.hpp"

namespace pallund::shell {

class Reply {
 public:
  // `ok` true: `value` is the reply; false: `value` is the rejection (a JSON string).
  using Sink = std::function<void(bool ok, const JsonText& value)>;

  Reply() = default;
  explicit Reply(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  void resolve(const Json& value) const { answer(true, JsonText(value)); }
  void resolve(const JsonText& value) const { answer(true, value); }
  void reject(const std::string& text) const { answer(false, JsonText(Json(text))); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    Sink sink;
    std::atomic<bool> answered{false};
  };

  void answer(bool ok, const JsonText& value) const {
    if (!state_ || state_->answered.exchange(true)) return;
    state_->sink(ok, value);
  }

  std::shared_ptr<State> state_;
};

}  // namespace pallund::shell
