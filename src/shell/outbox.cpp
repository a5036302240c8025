/*
 * Queues events and answers under one mutex and drains them on the page's thread, one flush at a
 * time. Each item is tagged with the document number current when it was queued. flush drops
 * events of older documents, sends consecutive events as one delivery, and runs each answer only
 * after the events queued before it.
 */
#include "shell/outbox.hpp"

namespace pallund::shell {

Outbox::Outbox(Post post, Deliver deliver) : post_(std::move(post)), deliver_(std::move(deliver)) {}

void Outbox::event(std::string text) {
  push(std::move(text), {});
}

void Outbox::answer(std::function<void()> answer) {
  push({}, std::move(answer));
}

void Outbox::push(std::string event, std::function<void()> answer) {
  std::lock_guard lock(mutex_);
  items_.push_back({document_, std::move(event), std::move(answer)});
  // One flush is pending at a time; what arrives while it runs waits for the next one.
  if (scheduled_) return;
  scheduled_ = true;
  post_([this] { flush(); });
}

void Outbox::new_document() {
  std::lock_guard lock(mutex_);
  ++document_;
}

std::uint64_t Outbox::document() const {
  std::lock_guard lock(mutex_);
  return document_;
}

void Outbox::flush() {
  std::vector<Item> items;
  std::uint64_t current = 0;
  {
    std::lock_guard lock(mutex_);
    items.swap(items_);
    scheduled_ = false;
    current = document_;
  }
  std::vector<std::string> events;
  for (Item& item : items) {
    if (!item.answer) {
      // Stale events are dropped here, but answers never are.
      if (item.document == current) events.push_back(std::move(item.event));
      continue;
    }
    if (!events.empty()) deliver_(events);
    events.clear();
    item.answer();
  }
  if (!events.empty()) deliver_(events);
}

}  // namespace pallund::shell
