#pragma once
// Descriptors of regular files only. The launcher's small records and the files it hashes are
// opened with O_NONBLOCK, so that a FIFO in a file's place cannot stall the open (no writer for a
// reader, no reader for a writer); anything but a regular file is then refused, and the
// descriptor goes back to blocking.

#include <system_error>

#include "common/result.hpp"

namespace pallund::platform {

// The error of an open made with O_NONBLOCK, from errno: ENXIO (a FIFO without a reader, a device
// without its driver) is told as what it is, an entry of a kind that is not handled.
std::error_code nonblocking_open_error();

// `fd` refers to a regular file and is blocking again; otherwise the system's error for a folder,
// or the one for an entry of a kind that is not handled (a pipe, a device, a socket). The caller
// keeps and closes `fd` either way.
Result<void, std::error_code> keep_if_regular(int fd);

}  // namespace pallund::platform
