// The runtime loader against the stand-in runtime: which registration or folder it finds, what it
// hands the runtime's entry point, and the failure each broken installation gives.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/win32/wide_text.hpp"
#include "webview2_test_support.hpp"

namespace pallund::win32::testing {
namespace {

constexpr char kNoRuntimeText[] = "A Microsoft Edge WebView2 futtatókörnyezet nincs telepítve.";

struct Registration {
  HKEY hive;
  REGSAM view;
  const wchar_t* version;
  const wchar_t* files_at;  // below the scratch folder; nullptr: no files
};

struct SearchCase {
  const char* name;
  std::vector<Registration> registrations;
  const wchar_t* found;  // below the scratch folder; nullptr: no runtime
};

void PrintTo(const SearchCase& tested, std::ostream* out) {
  *out << tested.name;
}

class RuntimeSearchTest : public LoaderTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(RuntimeSearchTest, FindsTheDocumentedRegistration) {
  for (const Registration& registration : GetParam().registrations) {
    registrations_.add(registration.hive, registration.view, registration.version);
    if (registration.files_at) install_runtime(in_scratch(registration.files_at), kStandinLibrary);
  }
  auto started = start();
  if (!GetParam().found) {
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, WebView2Failure::kNoRuntime);
    EXPECT_EQ(started.error().text, kNoRuntimeText);
    EXPECT_EQ(environment_handler_.calls, 0);
    return;
  }
  ASSERT_TRUE(started) << started.error().text;
  const std::wstring folder = in_scratch(GetParam().found);
  EXPECT_EQ(started->folder, folder);
  EXPECT_EQ(started->version, folder.substr(folder.find_last_of(L'\\') + 1));
  EXPECT_EQ(started->kind, RuntimeKind::kInstalled);
  EXPECT_EQ(environment_handler_.calls, 1);
  EXPECT_EQ(created_with_, S_OK);
  EXPECT_NE(environment_, nullptr);
  StandinRecord* record = standin_record(folder);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->entry_calls, 1);
  EXPECT_TRUE(record->check_running_instance);
  EXPECT_EQ(record->runtime_kind, 0);
  EXPECT_FALSE(record->had_options);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, RuntimeSearchTest,
    ::testing::Values(
        SearchCase{"MachineWideInTheWow6432NodeView",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"1.2.3.4", L"machine\\1.2.3.4"}},
                   L"machine\\1.2.3.4"},
        SearchCase{"MachineWideInTheNativeView",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"1.2.3.5", L"machine\\1.2.3.5"}},
                   L"machine\\1.2.3.5"},
        SearchCase{"PerUser",
                   {{HKEY_CURRENT_USER, 0, L"96.0.1054.62", L"user\\96.0.1054.62"}},
                   L"user\\96.0.1054.62"},
        SearchCase{"MachineWideBeforePerUser",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"2.0.0.1", L"machine\\2.0.0.1"},
                    {HKEY_CURRENT_USER, 0, L"3.0.0.1", L"user\\3.0.0.1"}},
                   L"machine\\2.0.0.1"},
        SearchCase{"ZeroVersionMeansNotInstalled",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"0.0.0.0", L"machine\\0.0.0.0"},
                    {HKEY_CURRENT_USER, 0, L"1.0.0.1", L"user\\1.0.0.1"}},
                   L"user\\1.0.0.1"},
        SearchCase{"RegistrationWithoutFilesIsPassedOver",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"4.0.0.1", nullptr},
                    {HKEY_CURRENT_USER, 0, L"4.0.0.2", L"user\\4.0.0.2"}},
                   L"user\\4.0.0.2"},
        SearchCase{"EmptyVersion", {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"", nullptr}}, nullptr},
        // A version is never a path: this one would lead to a runtime outside the install folder.
        SearchCase{"VersionThatClimbsOutOfTheFolder",
                   {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"..\\elsewhere", L"elsewhere"}},
                   nullptr},
        SearchCase{"NothingRegistered", {}, nullptr}),
    [](const ::testing::TestParamInfo<SearchCase>& tested) {
      return std::string(tested.param.name);
    });

TEST_F(LoaderTest, VariableFolderComesBeforeTheRegistry) {
  registrations_.add(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"1.2.3.4");
  install_runtime(in_scratch(L"machine\\1.2.3.4"), kStandinLibrary);
  install_runtime(in_scratch(L"fixed"), kStandinLibrary);
  ScopedVariable folder(kBrowserFolderVariable, in_scratch(L"fixed"));

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, in_scratch(L"fixed"));
  EXPECT_EQ(started->kind, RuntimeKind::kFixedFolder);
  EXPECT_EQ(standin_record(in_scratch(L"fixed"))->runtime_kind, 1);
  EXPECT_EQ(standin_record(in_scratch(L"machine\\1.2.3.4")), nullptr);
  EXPECT_EQ(created_with_, S_OK);
}

TEST_F(LoaderTest, RelativeVariableFolderCountsFromTheProgramFolder) {
  const std::wstring name = L"pallund-fixed-" + std::to_wstring(GetCurrentProcessId());
  install_runtime(program_folder() + L"\\" + name, kStandinLibrary);
  ScopedVariable folder(kBrowserFolderVariable, name);

  auto started = start();
  remove_tree(program_folder() + L"\\" + name);
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, program_folder() + L"\\" + name);
}

TEST_F(LoaderTest, EmptyVariableIsNoFolder) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.7");
  install_runtime(in_scratch(L"user\\1.0.0.7"), kStandinLibrary);
  ScopedVariable folder(kBrowserFolderVariable, L"");

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->kind, RuntimeKind::kInstalled);
}

TEST_F(LoaderTest, VariableFolderWithoutRuntimeFailsWithoutFallingBack) {
  registrations_.add(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"1.2.3.4");
  install_runtime(in_scratch(L"machine\\1.2.3.4"), kStandinLibrary);
  const struct {
    const wchar_t* folder;
    bool install;
    const char* says;
  } cases[] = {
      {L"empty", false, "megadott mappában nincs WebView2 futtatókörnyezet: "},
      {L"Edge\\Application\\120.0.2210.91", true, "Edge böngésző mappájára mutat"},
  };
  for (const auto& each : cases) {
    if (each.install) install_runtime(in_scratch(each.folder), kStandinLibrary);
    ScopedVariable folder(kBrowserFolderVariable, in_scratch(each.folder));
    auto started = start();
    ASSERT_FALSE(started) << utf8(each.folder);
    EXPECT_EQ(started.error().kind, WebView2Failure::kBadOverride);
    EXPECT_NE(started.error().text.find(each.says), std::string::npos) << started.error().text;
    EXPECT_NE(started.error().text.find(utf8(in_scratch(each.folder))), std::string::npos);
  }
  EXPECT_EQ(standin_record(in_scratch(L"machine\\1.2.3.4")), nullptr);
  EXPECT_EQ(environment_handler_.calls, 0);
}

TEST_F(LoaderTest, RuntimeLibraryThatDoesNotLoad) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.8");
  const std::wstring library = runtime_library(in_scratch(L"user\\1.0.0.8"));
  install_runtime(in_scratch(L"user\\1.0.0.8"), kStandinLibrary);
  HANDLE file = CreateFileW(library.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "not a library", 13, &written, nullptr);
  CloseHandle(file);

  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kDllNotLoadable);
  EXPECT_EQ(started.error().code, ERROR_BAD_EXE_FORMAT);
  EXPECT_NE(started.error().text.find("nem tölthető be (" + utf8(library) + "): "),
            std::string::npos)
      << started.error().text;
  EXPECT_NE(started.error().text.find("(os error 193)"), std::string::npos);
}

TEST_F(LoaderTest, RuntimeLibraryWithoutTheEntryPoint) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.9");
  install_runtime(in_scratch(L"user\\1.0.0.9"), kNoEntryLibrary);

  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kEntryPointMissing);
  EXPECT_NE(started.error().text.find("CreateWebViewEnvironmentWithOptionsInternal"),
            std::string::npos);
  EXPECT_EQ(environment_handler_.calls, 0);
}

TEST_F(LoaderTest, EntryPointThatRefuses) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.10");
  install_runtime(in_scratch(L"user\\1.0.0.10"), kStandinLibrary);
  ScopedVariable mode(kStandinModeVariable, L"call-fails");

  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kCallFailed);
  EXPECT_EQ(started.error().code, E_FAIL);
  EXPECT_NE(started.error().text.find("A WebView2 környezet létrehozása nem sikerült"),
            std::string::npos);
  EXPECT_NE(started.error().text.find("(0x80004005)."), std::string::npos) << started.error().text;
  EXPECT_EQ(environment_handler_.calls, 0);
}

// The runtime's own failures reach the handler; the start itself succeeded.
TEST_F(LoaderTest, FailureReportedToTheHandler) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.11");
  install_runtime(in_scratch(L"user\\1.0.0.11"), kStandinLibrary);
  ScopedVariable mode(kStandinModeVariable, L"handler-fails");

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(environment_handler_.calls, 1);
  EXPECT_EQ(created_with_, E_ACCESSDENIED);
  EXPECT_EQ(environment_, nullptr);
}

TEST_F(LoaderTest, UserDataFolderAndItsVariable) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"1.0.0.12");
  const std::wstring runtime = in_scratch(L"user\\1.0.0.12");
  install_runtime(runtime, kStandinLibrary);

  ASSERT_TRUE(start(L"C:\\data\\given"));
  EXPECT_STREQ(standin_record(runtime)->user_data_folder, L"C:\\data\\given");

  ScopedVariable variable(kUserDataFolderVariable, L"C:\\data\\variable");
  ASSERT_TRUE(start(L"C:\\data\\given"));
  EXPECT_STREQ(standin_record(runtime)->user_data_folder, L"C:\\data\\variable");
  EXPECT_EQ(standin_record(runtime)->entry_calls, 2);
}

// The launcher's own search, against the documented key and folder that tests/windows/seed-runtime
// seeds into its private Wine prefix with `wine reg add`. Never seeded on a real machine.
TEST_F(LoaderTest, InstalledRuntimeThroughTheDocumentedKey) {
  const DWORD size = GetEnvironmentVariableW(L"PALLUND_WEBVIEW2_SEEDED_VERSION", nullptr, 0);
  if (size == 0) GTEST_SKIP() << "needs the Wine prefix that tests/windows/seed-runtime seeds";
  std::wstring version(size, L'\0');
  version.resize(GetEnvironmentVariableW(L"PALLUND_WEBVIEW2_SEEDED_VERSION", version.data(), size));

  auto started = start_environment(installed_runtime_search(), L"", &environment_handler_);
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->version, version);
  EXPECT_EQ(started->folder,
            L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\" + version);
  EXPECT_EQ(created_with_, S_OK);
}

}  // namespace
}  // namespace pallund::win32::testing
