#pragma once
// The checksum list (checksum.json): file paths relative to the install folder mapped to their
// SHA-256 digests.

#include <cstddef>
#include <string>
#include <string_view>

#include "client/verify/verify_error.hpp"
#include "common/result.hpp"
#include "common/string_map.hpp"
#include "net/http_client.hpp"

namespace pallund::client {

// Sorted by path, each path once.
using ChecksumMap = StringMap;

// Room for some 60,000 entries of a path and its digest; a larger body fails as unreadable.
inline constexpr std::size_t kChecksumListBodyLimit = 8 << 20;

// An optional UTF-8 byte-order mark, then one object of strings; a repeated key keeps its last
// value. The error is the JSON reader's text.
Result<ChecksumMap> parse_checksum_list(std::string_view body);

// Reads the whole body before looking at the status.
Result<ChecksumMap, VerifyError> fetch_checksum_list(const std::string& url,
                                                     const net::HttpOptions& options);

}  // namespace pallund::client
