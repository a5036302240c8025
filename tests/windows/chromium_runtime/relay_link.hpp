#pragma once
// The stand-in runtime's one connection to its relay on Linux: JSON lines over a socket on
// 127.0.0.1 (the port in PALLUND_STANDIN_RELAY). Calls go out at once; the relay's events are read
// on a thread of their own and handled on the thread that connected, the host's window thread,
// through a message-only window, as the runtime raises its events from the host's message loop.

#include <windows.h>

#include <winsock2.h>

#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace standin {

using Json = nlohmann::json;

class RelayLink {
 public:
  static RelayLink& get();

  // Connects on the calling thread, which then handles every event.
  HRESULT connect();
  bool connected() const { return socket_ != INVALID_SOCKET; }
  void send(const Json& call);
  // The function that gets every event from the relay; the relay's end arrives as {"ev":"end"}.
  void on_event(std::function<void(const Json&)> handler) { handler_ = std::move(handler); }
  // Runs `work` later on the window thread, from its message loop.
  void later(std::function<void()> work);

 private:
  static DWORD WINAPI read_events(void* self);
  static LRESULT CALLBACK dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_queued();

  SOCKET socket_ = INVALID_SOCKET;
  HWND dispatcher_ = nullptr;
  std::mutex sending_;
  std::mutex queue_lock_;
  std::deque<std::function<void()>> queue_;
  std::function<void(const Json&)> handler_;
};

}  // namespace standin
