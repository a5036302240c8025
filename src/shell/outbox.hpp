#pragma once
// What goes from the host to one page, from any thread, in the order it was sent: events and
// answers. Events that wait together leave in one delivery, so that a verification's tens of
// thousands of progress events do not each cost a trip into the web view; every event still
// reaches the page's listeners on its own and in order, and no answer overtakes an event sent
// before it or falls behind one sent after it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pallund::shell {

class Outbox {
 public:
  // `post` queues work onto the page's thread behind everything posted before it; `deliver`
  // runs there with a run of event texts, oldest first.
  using Post = std::function<void(std::function<void()>)>;
  using Deliver = std::function<void(const std::vector<std::string>& events)>;
  Outbox(Post post, Deliver deliver);

  // Any thread: an event for the page's document as it is now; dropped when another document
  // has started before it is delivered.
  void event(std::string text);
  // Any thread: runs on the page's thread after every event sent before it.
  void answer(std::function<void()> answer);

  // Page thread: a new document starts.
  void new_document();
  // The current document's number, counted from 0.
  std::uint64_t document() const;

 private:
  struct Item {
    std::uint64_t document = 0;
    std::string event;
    std::function<void()> answer;  // none for an event
  };
  void push(std::string event, std::function<void()> answer);
  void flush();

  Post post_;
  Deliver deliver_;
  mutable std::mutex mutex_;
  std::vector<Item> items_;
  bool scheduled_ = false;
  std::uint64_t document_ = 0;
};

}  // namespace pallund::shell
