/*
 * Checks that the outbox batches events into runs, keeps answers in their place among them, and
 * drops events from a document that was left. The fixture's post callback only queues work, so
 * nothing reaches the page until run_posted; the delivery callback and answers both append to
 * seen_, giving one string per delivery in order.
 */
#include "shell/outbox.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <thread>

namespace pallund::shell {
namespace {

// The page's thread is the test's: posted work waits until it is run.
class OutboxTest : public ::testing::Test {
 protected:
  void run_posted() {
    // Runs queued work in order, including work queued while it runs; called only when no sender
    // thread is active, so it takes no lock.
    while (!posted_.empty()) {
      auto work = std::move(posted_.front());
      posted_.pop_front();
      work();
    }
  }
  // One string per delivery: a run of events as "[a b]", an answer as its name.
  std::function<void()> answer(std::string name) {
    return [this, name] { seen_.push_back(name); };
  }

  std::deque<std::function<void()>> posted_;
  std::vector<std::string> seen_;
  // Guards posted_ while several sender threads post at once.
  std::mutex posting_;
  // Declared last so posted_, seen_ and posting_ exist before the outbox can call its callbacks.
  Outbox outbox_{[this](std::function<void()> work) {
                   std::lock_guard lock(posting_);
                   posted_.push_back(std::move(work));
                 },
                 [this](const std::vector<std::string>& events) {
                   std::string run = "[";
                   // Joins the run with spaces: {"a", "b"} becomes "[a b]".
                   for (const auto& e : events) run += (run.size() > 1 ? " " : "") + e;
                   seen_.push_back(run + "]");
                 }};
};

TEST_F(OutboxTest, EventsThatWaitTogetherLeaveAsOneRunAndAnswersKeepTheirPlace) {
  outbox_.event("a");
  outbox_.event("b");
  outbox_.answer(answer("reply"));
  outbox_.event("c");
  // Only one flush is queued however many events and answers arrive before it runs.
  EXPECT_EQ(posted_.size(), 1u) << "one flush is pending at a time";
  run_posted();
  EXPECT_EQ(seen_, (std::vector<std::string>{"[a b]", "reply", "[c]"}));
  outbox_.event("d");
  run_posted();
  EXPECT_EQ(seen_.back(), "[d]");
}

TEST_F(OutboxTest, EventsForADocumentThatWasLeftAreDropped) {
  outbox_.event("old");
  outbox_.answer(answer("reply"));
  // Events queued before new_document are dropped, but the answer still arrives; one call makes
  // document() 1.
  outbox_.new_document();
  outbox_.event("new");
  run_posted();
  EXPECT_EQ(seen_, (std::vector<std::string>{"reply", "[new]"}));
  EXPECT_EQ(outbox_.document(), 1u);
}

TEST_F(OutboxTest, EachThreadsEventsAndAnswerArriveOnceAndInItsOrder) {
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([this, t] {
      // Four threads each send 500 numbered events and then one answer.
      for (int i = 0; i < 500; ++i) outbox_.event(std::to_string(t) + ":" + std::to_string(i));
      outbox_.answer(answer(std::to_string(t) + ":end"));
    });
  }
  for (auto& sender : senders) sender.join();
  run_posted();
  std::map<std::string, int> next;
  for (const std::string& delivery : seen_) {
    std::string items =
        delivery.front() == '[' ? delivery.substr(1, delivery.size() - 2) : delivery;
    for (std::size_t at = 0; at < items.size();) {
      // A missing space gives npos, which min turns into the end of the string.
      const std::size_t end = std::min(items.find(' ', at), items.size());
      const std::string item = items.substr(at, end - at);
      const std::string thread = item.substr(0, item.find(':'));
      const std::string rest = item.substr(item.find(':') + 1);
      if (rest == "end") {
        EXPECT_EQ(next[thread], 500) << "an answer overtook its events";
      } else {
        // Each thread's numbers must come in order with none missing or repeated, and its "end"
        // only after all 500.
        EXPECT_EQ(std::stoi(rest), next[thread]++) << item;
      }
      at = end + 1;
    }
  }
  for (int t = 0; t < 4; ++t) EXPECT_EQ(next[std::to_string(t)], 500);
}

}  // namespace
}  // namespace pallund::shell
