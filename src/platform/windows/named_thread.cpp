#include "platform/named_thread.hpp"

#include <process.h>

#include <cerrno>

#include "platform/os_error.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

struct Start {
  const char* name;
  const std::function<void()>* body;
};

// SetThreadDescription exists from Windows 10 1607 on; earlier systems keep the thread unnamed.
void name_current_thread(const char* name) {
  using Describe = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto describe = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    return reinterpret_cast<Describe>(reinterpret_cast<void*>(found));
  }();
  if (describe != nullptr) (void)describe(GetCurrentThread(), windows::widen(name).c_str());
}

unsigned __stdcall thread_main(void* raw) {
  auto* start = static_cast<Start*>(raw);
  name_current_thread(start->name);
  (*start->body)();
  return 0;
}

}  // namespace

Status run_on_named_thread(const char* name, std::size_t stack_bytes,
                           const std::function<void()>& body) {
  if (stack_bytes > UINT_MAX)
    return fail(io_error_text(windows::win32_error(ERROR_INVALID_PARAMETER)));
  Start start{name, &body};
  _doserrno = 0;
  // The size reserves the address space; pages are committed as the stack grows into them.
  const auto thread = _beginthreadex(nullptr, static_cast<unsigned>(stack_bytes), thread_main,
                                     &start, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == 0) {
    // The C runtime keeps the system's error beside errno.
    const unsigned long system_error = _doserrno;
    if (system_error != 0) return fail(io_error_text(windows::win32_error(system_error)));
    return fail(io_error_text(std::error_code(errno, std::generic_category())));
  }
  // _beginthreadex gives the thread's handle as an integer.
  windows::Handle handle(reinterpret_cast<HANDLE>(thread));  // NOLINT(performance-no-int-to-ptr)
  WaitForSingleObject(handle.get(), INFINITE);
  return {};
}

}  // namespace pallund::platform
