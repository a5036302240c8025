#pragma once
// Minisign signatures: the public key of the configuration and the signature of an update
// package, checked with Ed25519 (legacy "Ed": over the file; prehashed "ED": over its BLAKE2b-512).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace pallund::extensions {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature + trusted comment
};

// The configured key: base64 of the whole public-key file, or the file's key line alone.
Result<MinisignKey> parse_minisign_key(std::string_view setting);

// The text of a signature file (four lines).
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// Checks `file` against `signature` (base64 of a signature file, as update manifests carry it).
Status verify_minisign_file(const MinisignKey& key, std::string_view signature_base64,
                            const std::filesystem::path& file);

}  // namespace pallund::extensions
