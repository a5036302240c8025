#pragma once
// What an open file holds on Windows.

#include "platform/files.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {

struct OpenFile::Native {
  explicit Native(windows::Handle file) : handle(std::move(file)) {}
  windows::Handle handle;
};

}  // namespace pallund::platform
