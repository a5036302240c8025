/*
 * Tests verification of minisign signatures against a configured public key, using key pairs and
 * signatures made by the minisign command in a temporary folder. Valid prehashed and legacy
 * signatures must pass. Each altered signature, key or package must fail with an error that names
 * the cause.
 */
#include "extensions/minisign.hpp"

#include "extensions/base64.hpp"
#include "extensions/test_servers.hpp"

namespace pallund::testing {
namespace {

using extensions::decode_base64;
using extensions::parse_minisign_key;
using extensions::verify_minisign_file;

// Replaces line `index` of the base64-wrapped signature file.
std::string with_line(const std::string& signature_base64, size_t index, const std::string& line) {
  // Decodes the file, splits it at each newline, swaps in the new line, then joins every line with
  // a trailing newline and re-encodes. index must be below the number of lines.
  std::string file = *decode_base64(signature_base64);
  std::vector<std::string> lines;
  for (size_t start = 0; start < file.size();) {
    size_t end = file.find('\n', start);
    lines.push_back(file.substr(start, end - start));
    start = end + 1;
  }
  lines[index] = line;
  std::string rebuilt;
  for (const auto& l : lines) rebuilt += l + "\n";
  return encode_base64(rebuilt);
}

TEST(Minisign, VerifiesPackagesSignedWithTheConfiguredKey) {
  TempDir dir;
  const auto key = make_minisign_key(dir.path(), "release");
  const auto other = make_minisign_key(dir.path(), "other");
  // An empty key means the minisign command failed, so the test stops here instead of reporting
  // every case as a failure.
  ASSERT_FALSE(key.pubkey_setting.empty()) << "minisign is needed";
  auto parsed = parse_minisign_key(key.pubkey_setting);
  ASSERT_TRUE(parsed) << parsed.error();

  const fs::path package = dir.path() / "installer.bin";
  write_file(package, std::string(100000, 'x') + "payload");
  // The false and true flags make a prehashed and a legacy signature of the same file.
  const std::string prehashed = minisign_signature(key, package, false);
  const std::string legacy = minisign_signature(key, package, true);
  const std::string foreign = minisign_signature(other, package, false);
  ASSERT_FALSE(prehashed.empty() || legacy.empty() || foreign.empty());

  struct Case {
    const char* what;
    std::string signature;
    bool valid;
    const char* error_part;
  } cases[] = {
      {"prehashed", prehashed, true, ""},
      {"legacy", legacy, true, ""},
      {"other key", foreign, false, "another key"},
      {"not base64", "%%%", false, "invalid signature"},
      {"not a signature file", encode_base64("hello\n"), false, "invalid signature"},
      {"short signature line", with_line(prehashed, 1, "RUQAAAA="), false, "invalid signature"},
      {"altered trusted comment", with_line(prehashed, 2, "trusted comment: forged"), false,
       "trusted comment"},
  };
  for (const auto& c : cases) {
    auto verified = verify_minisign_file(*parsed, c.signature, package);
    EXPECT_EQ(verified.ok(), c.valid) << c.what;
    // The text is only checked when the outcome matched, so a wrongly accepted case shows one
    // failure instead of two.
    if (!c.valid && !verified.ok()) {
      EXPECT_NE(verified.error().find(c.error_part), std::string::npos)
          << c.what << ": " << verified.error();
    }
  }

  // Changing one byte of the payload must break both signature forms.
  write_file(package, std::string(100000, 'x') + "payloaD");
  for (const auto& signature : {prehashed, legacy}) {
    auto verified = verify_minisign_file(*parsed, signature, package);
    ASSERT_FALSE(verified.ok()) << "tampered package";
    EXPECT_NE(verified.error().find("does not match"), std::string::npos) << verified.error();
  }
}

TEST(Minisign, RefusesMalformedKeys) {
  EXPECT_FALSE(parse_minisign_key(""));
  EXPECT_FALSE(parse_minisign_key("not a key"));
  // A comment line followed by a key line that is too short is refused.
  EXPECT_FALSE(parse_minisign_key(encode_base64("untrusted comment: x\nAAAA\n")));
  // A key line of the right length but another algorithm tag.
  EXPECT_FALSE(parse_minisign_key(encode_base64("Xx" + std::string(40, 'k'))));
  // The same length with the expected tag is accepted, so a bare key line with no comment line is
  // enough.
  EXPECT_TRUE(parse_minisign_key(encode_base64("Ed" + std::string(40, 'k'))));
}

}  // namespace
}  // namespace pallund::testing
