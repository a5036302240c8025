#pragma once
// The written forms of a verification's results: each checked file's record, and the reply and
// "done" event that hold them all. Records are written where the file was checked, then joined in
// checking order; the reply and the event share that one text.

#include <cstddef>
#include <string>

#include "client/client_records.hpp"
#include "common/json_text.hpp"

namespace pallund::client {

// About the length of a written record: the key twice (itself and in the full path), the install
// folder, two digests and the keys and punctuation around them.
inline std::size_t record_size_hint(std::size_t key, std::size_t install_path) {
  return 2 * key + install_path + std::size_t{2 * 64 + 130};
}

// The file's FileCheckResult as one compact JSON object.
void write_record(JsonWriter& out, const FileCheckResult& entry);

// {"all_ok":...,"results":[...]}
JsonText reply_text(const VerifyResult& result);

// {"type":"done","all_ok":...,"results":[...]}
JsonText done_text(const VerifyResult& result);

}  // namespace pallund::client
