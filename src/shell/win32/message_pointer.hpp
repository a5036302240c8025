#pragma once
// Win32 hands pointers over as integers: a message's LPARAM, a window's user data.

#include <windows.h>

namespace pallund::win32 {

template <class T>
T* message_pointer(LONG_PTR value) {
  return reinterpret_cast<T*>(value);  // NOLINT(performance-no-int-to-ptr): the API's own form
}

}  // namespace pallund::win32
