#pragma once
// The Linux side of OpenFile: a file descriptor.

#include <memory>

#include "platform/files.hpp"

namespace pallund::platform {

struct OpenFile::Native {
  explicit Native(int descriptor) : fd(descriptor) {}
  int fd;
};

// A descriptor as an open file; an invalid one gives a closed file.
inline OpenFile adopt_descriptor(int fd) {
  if (fd < 0) return OpenFile();
  return OpenFile(std::make_unique<OpenFile::Native>(fd));
}

}  // namespace pallund::platform
