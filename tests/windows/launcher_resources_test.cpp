// The launcher executable's resources as Windows reads them: the icon group, the version record
// and the application manifest.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON directory. pack(2) makes it 14 bytes; without it the trailing WORD
// after the DWORD would pad the struct to 16, and every entry after the first would be read from
// the wrong offset.
struct GroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits;
  // Byte size of the matching RT_ICON resource, checked against the loaded image.
  DWORD bytes;
  // Resource id of the RT_ICON that holds this entry's image.
  WORD id;
};
#pragma pack(pop)

class LauncherResources : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t path[MAX_PATH * 4];
    const DWORD length =
        GetEnvironmentVariableW(L"PALLUND_LAUNCHER_EXE", path, static_cast<DWORD>(std::size(path)));
    // A return of 0 means the variable is unset. A value at least the buffer's size means it did
    // not fit and the buffer holds nothing usable, so the tests are skipped rather than failed.
    if (length == 0 || length >= std::size(path)) GTEST_SKIP() << "PALLUND_LAUNCHER_EXE is not set";
    path_.assign(path, length);
    // Loaded as data and image resources only, so the launcher's code neither runs nor resolves
    // its imports.
    module_ = LoadLibraryExW(path_.c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // Returns the resource's raw bytes, or an empty string when it is missing, so callers check
  // sizes instead of pointers.
  std::string resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(module_, found)) : std::string();
  }

  std::wstring version_text(const std::vector<char>& record, const wchar_t* name) const {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    // The length VerQueryValueW gives counts wide characters including the terminator, hence
    // length - 1. A zero length returns empty.
    if (!VerQueryValueW(record.data(), key.c_str(), &value, &length) || length == 0) return L"";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
  }

  std::wstring path_;
  HMODULE module_ = nullptr;
};

TEST_F(LauncherResources, TheIconGroupHoldsSixPngImagesInTheConfiguredOrder) {
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(32512));
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  // The directory header is three WORDs with the count at byte 4. Six entries give 6 + 6 * 14 = 90
  // bytes in all.
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(count, 6);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
  const int sides[] = {32, 16, 24, 48, 64, 256};
  for (WORD i = 0; i < count; ++i) {
    GroupEntry entry{};
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A width or height byte of 0 stands for 256, so the last expected side reads as 256.
    EXPECT_EQ(entry.width == 0 ? 256 : entry.width, sides[i]) << i;
    EXPECT_EQ(entry.height == 0 ? 256 : entry.height, sides[i]) << i;
    const std::string image = resource(RT_ICON, MAKEINTRESOURCEW(entry.id));
    // Each image must begin with the eight-byte PNG signature.
    EXPECT_EQ(image.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << "image " << i;
    EXPECT_EQ(image.size(), entry.bytes) << i;
  }
}

TEST_F(LauncherResources, TheVersionRecord) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, record.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG(low, high) puts major in the high word and minor in the low word. Patch goes in the
  // high word of the LS part, with 0 below it: version 1.2.3 gives 0x00010002 and 0x00030000.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(PALLUND_VERSION_MINOR, PALLUND_VERSION_MAJOR));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, PALLUND_VERSION_PATCH));
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
  EXPECT_EQ(version_text(record, L"FileVersion"), PALLUND_VERSION_TEXT);
  EXPECT_EQ(version_text(record, L"ProductVersion"), PALLUND_VERSION_TEXT);
  EXPECT_EQ(version_text(record, L"ProductName"), L"Pallund Launcher");
  EXPECT_EQ(version_text(record, L"FileDescription"), L"Pallund Launcher");
  EXPECT_EQ(version_text(record, L"CompanyName"), L"pallund");
}

TEST_F(LauncherResources, TheManifestKeepsTheUsersRights) {
  // Looks for the manifest under resource id 1. An empty result makes both find checks fail.
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
            std::string::npos);
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos);
}

}  // namespace
