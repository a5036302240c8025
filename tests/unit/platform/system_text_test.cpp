// Contract of how system errors read, which of them mean access denied, the UTF-8 text scope and
// the version the start-up guard reads.
#include "platform/os_error.hpp"

#include <gtest/gtest.h>

#include <cwchar>
#include <thread>

#include "launcher/startup/version_guard.hpp"
#include "platform/file_io.hpp"
#include "platform/os_version.hpp"
#include "platform/system.hpp"
#include "platform/utf8_locale.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// Errors that carry no system code.
class OwnCategory final : public std::error_category {
 public:
  // A category that is not the system's, so the same numeric value in it must not be read as a
  // system error.
  const char* name() const noexcept override { return "own"; }
  std::string message(int value) const override { return "own failure " + std::to_string(value); }
};
const OwnCategory kOwn;

TEST(PlatformOsError, SystemErrorsReadAsTheSystemsMessageAndTheirNumber) {
  const auto& expected = system::expected();
  for (const auto& [code, text] : expected.error_texts) {
    EXPECT_EQ(platform::io_error_text(code), text);
  }
  // For example, ENOENT must end in " (os error 2)" with the system's message before it.
  for (const auto& code : {expected.missing_file, expected.name_taken, expected.access_denied[0]}) {
    const std::string text = platform::io_error_text(code);
    const std::string number = " (os error " + std::to_string(code.value()) + ")";
    ASSERT_GT(text.size(), number.size()) << text;
    EXPECT_TRUE(text.ends_with(number)) << text;
  }
  // A non-system category reads as its own message alone, with no "os error" suffix.
  EXPECT_EQ(platform::io_error_text({5, kOwn}), "own failure 5");
}

TEST(PlatformOsError, OnlyTheSystemsAccessDeniedCodesCount) {
  const auto& expected = system::expected();
  for (const auto& code : expected.access_denied) {
    EXPECT_TRUE(platform::is_permission_denied(code)) << code.value();
    // Only the category and value together count: the same number in kOwn is not access denied.
    EXPECT_FALSE(platform::is_permission_denied({code.value(), kOwn})) << code.value();
  }
  for (const auto& code : expected.not_access_denied) {
    EXPECT_FALSE(platform::is_permission_denied(code)) << code.value();
  }
  // A default error code (value 0, system category) is not access denied.
  EXPECT_FALSE(platform::is_permission_denied({}));
}

TEST(PlatformOsError, ARealRefusalCountsAsAccessDenied) {
  if (auto reason = system::unprivileged_unavailable()) GTEST_SKIP() << *reason;
  TempDir dir;
  const fs::path locked = dir.path() / "locked";
  fs::create_directories(locked);
  system::hand_over(dir.path());
  system::deny_writes(locked);
  // Runs as the other user in a child, where the write into the locked folder meets a real
  // permission refusal.
  auto answer = system::run_unprivileged([&] {
    auto written = platform::write_whole_file(locked / "f.txt", "x");
    if (written) return std::string("written");
    return std::string(platform::is_permission_denied(written.error()) ? "denied " : "other ") +
           platform::io_error_text(written.error());
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->starts_with("denied ")) << *answer;
}

// The character the calling thread decodes from the UTF-8 bytes of "á", or 0.
wchar_t decode_a_acute() {
  std::mbstate_t state{};
  wchar_t decoded = 0;
  // mbrtowc consumes 2 bytes when the calling thread's locale decodes UTF-8. Any other result,
  // including failure, gives 0.
  return std::mbrtowc(&decoded, "\xC3\xA1", 2, &state) == 2 ? decoded : 0;
}

TEST(PlatformUtf8TextScope, TheCallingThreadDecodesUtf8WhileTheScopeLives) {
  if (auto reason = system::expected().utf8_scope_unneeded) GTEST_SKIP() << *reason;
  const wchar_t before = decode_a_acute();
  // If the locale already decoded á, the test could not tell whether the scope had any effect.
  ASSERT_NE(before, L'\u00E1') << "the tests run with a locale that is not UTF-8";
  {
    const platform::Utf8TextScope scope;
    EXPECT_EQ(decode_a_acute(), L'\u00E1');
    wchar_t elsewhere = 0;
    // The scope changes only the calling thread, so a new thread must decode as before.
    std::thread other([&] { elsewhere = decode_a_acute(); });
    other.join();
    EXPECT_EQ(elsewhere, before) << "other threads keep their own";
    { const platform::Utf8TextScope nested; }
    EXPECT_EQ(decode_a_acute(), L'\u00E1') << "an inner scope gives back the outer one";
  }
  EXPECT_EQ(decode_a_acute(), before);
}

TEST(PlatformOsVersion, TheVersionIsTheSystemsAndTheGuardAcceptsIt) {
  const auto version = platform::os_version();
  const auto& want = system::expected().os_version;
  // Compared with std::tie so all four parts are checked in one comparison. The guard must then
  // accept the same version.
  EXPECT_EQ(std::tie(version.major, version.minor, version.pack, version.build),
            std::tie(want.major, want.minor, want.pack, want.build));
  EXPECT_TRUE(startup::is_supported({version.major, version.minor, version.pack, version.build}));
}

}  // namespace
}  // namespace pallund::testing
