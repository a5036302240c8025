/*
 * Keeps the process's single connection to the relay: newline-terminated JSON lines over TCP on
 * the loopback address. connect() must run first, on the thread that will handle events. It opens
 * the socket, makes a message-only window owned by that thread, and starts a reader thread. send()
 * writes one line at a time under a lock. The reader splits the incoming bytes at newlines, parses
 * each line, and passes it to later(). later() queues the work and posts kRunQueued to the window,
 * so the handler runs from the connecting thread's message loop, one queued item per message.
 */
#include "relay_link.hpp"

#include <ws2tcpip.h>

#include <cstdlib>
#include <cwchar>

namespace standin {
namespace {

// This private message tells the dispatcher window that the queue has work.
constexpr UINT kRunQueued = WM_APP + 1;
constexpr wchar_t kDispatcherClass[] = L"PallundStandinRuntimeDispatcher";
// A line from the relay is an event; the largest is a request's headers.
constexpr std::size_t kMaxLine = 16 * 1024 * 1024;

int relay_port() {
  wchar_t value[64] = {};
  const DWORD length = GetEnvironmentVariableW(L"PALLUND_STANDIN_RELAY", value, 64);
  if (length == 0 || length >= 64) return 0;
  const wchar_t* colon = std::wcsrchr(value, L':');
  return static_cast<int>(std::wcstol(colon ? colon + 1 : value, nullptr, 10));
}

}  // namespace

RelayLink& RelayLink::get() {
  static RelayLink* link = new RelayLink();  // lives until the process ends, like its thread
  return *link;
}

HRESULT RelayLink::connect() {
  // A second call on a live link does nothing, so the window and the reader thread are made only
  // once.
  if (connected()) return S_OK;
  const int port = relay_port();
  if (port <= 0 || port > 65535) return HRESULT_FROM_WIN32(ERROR_ENVVAR_NOT_FOUND);
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return E_FAIL;
  SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket == INVALID_SOCKET) return HRESULT_FROM_WIN32(WSAGetLastError());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = WSAGetLastError();
    closesocket(socket);
    return HRESULT_FROM_WIN32(error);
  }
  // Turning off Nagle's delay lets each short JSON line leave right away instead of waiting to be
  // coalesced.
  BOOL no_delay = TRUE;
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay),
             sizeof no_delay);

  WNDCLASSW type{};
  type.lpfnWndProc = &RelayLink::dispatch;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kDispatcherClass;
  RegisterClassW(&type);
  // HWND_MESSAGE makes an invisible window that belongs to the calling thread, so only that
  // thread's message loop runs its messages.
  dispatcher_ = CreateWindowExW(0, kDispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                type.hInstance, nullptr);
  if (!dispatcher_) {
    closesocket(socket);
    return HRESULT_FROM_WIN32(GetLastError());
  }
  // Stores this object on the window so the static dispatch can find it.
  SetWindowLongPtrW(dispatcher_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // socket_ is set only after the window exists, so connected() stays false after any earlier
  // failure.
  socket_ = socket;
  HANDLE reader = CreateThread(nullptr, 0, &RelayLink::read_events, this, 0, nullptr);
  if (!reader) return HRESULT_FROM_WIN32(GetLastError());
  CloseHandle(reader);  // it ends with the connection or the process
  return S_OK;
}

void RelayLink::send(const Json& call) {
  if (!connected()) return;
  // An indent of -1 gives a single line, which the relay needs because newlines separate messages.
  // The replace handler keeps invalid UTF-8 from throwing.
  const std::string line = call.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  // The lock keeps lines from different threads from interleaving inside the byte stream.
  std::lock_guard hold(sending_);
  std::size_t sent = 0;
  while (sent < line.size()) {
    const int chunk = ::send(socket_, line.data() + sent, static_cast<int>(line.size() - sent), 0);
    // On a socket error, the rest of the line is dropped without notice.
    if (chunk <= 0) return;
    sent += static_cast<std::size_t>(chunk);
  }
}

// May run on the reader thread, so the queue is changed only under its lock, and the post happens
// after the lock is released.
void RelayLink::later(std::function<void()> work) {
  {
    std::lock_guard hold(queue_lock_);
    queue_.push_back(std::move(work));
  }
  PostMessageW(dispatcher_, kRunQueued, 0, 0);
}

DWORD WINAPI RelayLink::read_events(void* self) {
  auto* link = static_cast<RelayLink*>(self);
  std::string buffered;
  char chunk[65536];
  for (;;) {
    const int got = recv(link->socket_, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    buffered.append(chunk, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = buffered.find('\n')) != std::string::npos) {
      // Parsing with exceptions off gives a discarded value for a malformed line; that line is
      // skipped and the lines after it still arrive.
      Json event = Json::parse(buffered.substr(0, end), nullptr, false);
      buffered.erase(0, end + 1);
      if (event.is_discarded()) continue;
      // The handler is read when the work runs on the window thread, not when the event is queued.
      link->later([link, event = std::move(event)] {
        if (link->handler_) link->handler_(event);
      });
    }
    // Checked after complete lines are taken out, so only a partial line longer than kMaxLine ends
    // the reading.
    if (buffered.size() > kMaxLine) break;
  }
  // Queued whether the peer closed, the socket failed or a line ran too long, so the handler
  // always gets a final "end".
  link->later([link] {
    if (link->handler_) link->handler_(Json{{"ev", "end"}});
  });
  return 0;
}

LRESULT CALLBACK RelayLink::dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRunQueued) {
    auto* link = reinterpret_cast<RelayLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (link) link->run_queued();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// One piece of work per message: a handler that runs a modal loop of its own still lets the
// next events through, as the runtime's would.
void RelayLink::run_queued() {
  std::function<void()> work;
  {
    std::lock_guard hold(queue_lock_);
    if (queue_.empty()) return;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  // The work runs outside the lock, so it can call later() itself without deadlocking.
  work();
}

}  // namespace standin
