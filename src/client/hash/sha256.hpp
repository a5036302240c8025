#pragma once
// SHA-256 (FIPS 180-4) as 64 lower-case hexadecimal digits, fed piece by piece or from a file.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "common/result.hpp"

namespace pallund::client {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(const char* data, std::size_t size);
  // The digest of everything fed so far; the context cannot be fed afterwards until reset().
  std::string finish_hex();
  // Starts a new digest on the same context.
  void reset();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// Hashes one file after another through one 1 MiB buffer and one digest context, so that a
// thread hashing thousands of small files allocates and clears nothing per file. One per thread.
class FileHasher {
 public:
  FileHasher();
  Result<std::string, std::error_code> hash(const std::filesystem::path& path);

 private:
  std::unique_ptr<char[]> buffer_;
  Sha256 sha_;
};

// Reads the file through one 1 MiB buffer.
Result<std::string, std::error_code> sha256_file(const std::filesystem::path& path);

// Unicode white space trimmed at both ends, ASCII letters lower-cased; no other check.
std::string normalize_hash(std::string_view digest);

}  // namespace pallund::client
