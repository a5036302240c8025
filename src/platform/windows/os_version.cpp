#include "platform/os_version.hpp"

#include "platform/windows/win32.hpp"

namespace pallund::platform {

// RtlGetVersion tells the truth whatever the program's manifest declares (GetVersionEx does not),
// and ntdll, which every process has, is asked for it by name.
OsVersion os_version() {
  using GetVersion = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  static_assert(sizeof(OSVERSIONINFOEXW) == 284, "the extended record fills the service pack");
  OSVERSIONINFOEXW info{};
  info.dwOSVersionInfoSize = sizeof info;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  FARPROC found = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  auto query = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(found));
  // Without an answer the version stays zero, which the guard refuses.
  if (query == nullptr || query(&info) != 0) return {0, 0, 0, 0};
  return {info.dwMajorVersion, info.dwMinorVersion, info.wServicePackMajor, info.dwBuildNumber};
}

}  // namespace pallund::platform
