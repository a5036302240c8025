// The runtime loader against the stand-in runtime: which registration or folder it finds, what it
// hands the runtime's entry point, and the failure each broken installation gives.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/win32/wide_text.hpp"
#include "webview2_test_support.hpp"

namespace pallund::win32::testing {
namespace {

// Compared whole for every kNoRuntime row in the search table; other failures are checked by parts
// of their texts.
constexpr char kNoRuntimeText[] = "A Microsoft Edge WebView2 futtatókörnyezet nincs telepítve.";

// The 32-bit registry view, the Wow6432Node keys on 64-bit Windows.
constexpr REGSAM kWow = KEY_WOW64_32KEY;
// The native 64-bit registry view; the per-user rows pass 0, no view flag.
constexpr REGSAM kNative = KEY_WOW64_64KEY;
// Channels numbered from most stable to least, the same numbers a ReleaseChannels list such as "3,
// 2" names. In these rows a non-stable channel's files sit in a folder suffixed with its number,
// like user-1 or machine-3.
constexpr int kStable = 0;
constexpr int kBeta = 1;
constexpr int kDev = 2;
constexpr int kCanary = 3;

// Clients' "pv" with the files in the channel's folder for that version, or (with `state`)
// ClientState's "EBWebView" naming a folder below the scratch folder.
struct Registration {
  // HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
  HKEY hive;
  REGSAM view;
  const wchar_t* version;
  const wchar_t* files_at;  // below the scratch folder; nullptr: no files
  int channel = kStable;
  // When set, add_state writes the ClientState folder and version is not written.
  const wchar_t* state = nullptr;
};

// Exactly one of variable and policy is set in each row; a policy is written for kTestAppName.
struct Setting {
  const wchar_t* variable;  // set in the environment, or
  const wchar_t* policy;    // written as an HKCU policy for the program
  const wchar_t* value;
};

// found nullptr means start() must fail with failure; otherwise found names the folder, and its
// last part is the version.
struct SearchCase {
  const char* name;
  std::vector<Registration> registrations;
  const wchar_t* found;  // below the scratch folder; nullptr: no runtime
  std::vector<Setting> settings = {};
  WebView2Failure failure = WebView2Failure::kNoRuntime;
};

// gtest prints the parameter with this in failure messages and test listings instead of dumping
// its bytes.
void PrintTo(const SearchCase& tested, std::ostream* out) {
  *out << tested.name;
}

class RuntimeSearchTest : public LoaderTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(RuntimeSearchTest, FindsTheRuntimeAsTheLoaderDoes) {
  for (const Registration& registration : GetParam().registrations) {
    if (registration.state) {
      registrations_.add_state(registration.hive, registration.view, in_scratch(registration.state),
                               registration.channel);
    } else {
      registrations_.add(registration.hive, registration.view, registration.version,
                         registration.channel);
    }
    // Files and registrations are independent: a row can register a version with no files, or put
    // files where a climbing version leads, as VersionThatClimbsOutOfTheFolder does.
    if (registration.files_at) install_runtime(in_scratch(registration.files_at), kStandinLibrary);
  }
  // Each ScopedVariable lives until the test ends, so every variable stays set while start() runs;
  // the pointers keep each one at a fixed address as the vector grows.
  std::vector<std::unique_ptr<ScopedVariable>> variables;
  for (const Setting& setting : GetParam().settings) {
    if (setting.variable) {
      variables.push_back(std::make_unique<ScopedVariable>(setting.variable, setting.value));
    } else {
      registrations_.add_policy(HKEY_CURRENT_USER, setting.policy, kTestAppName, setting.value);
    }
  }
  auto started = start();
  if (!GetParam().found) {
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, GetParam().failure);
    // Only the no-runtime text is fixed; the kTooOld text names versions and is tested on its own
    // below.
    if (GetParam().failure == WebView2Failure::kNoRuntime) {
      EXPECT_EQ(started.error().text, kNoRuntimeText);
    }
    // A failed search never reaches the runtime, so the handler is never called.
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
  // One entry call, the running-instance check asked for, kind 0 for an installed runtime (a fixed
  // folder gives 1), and no options object.
  EXPECT_EQ(record->entry_calls, 1);
  EXPECT_TRUE(record->check_running_instance);
  EXPECT_EQ(record->runtime_kind, 0);
  EXPECT_FALSE(record->had_options);
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, RuntimeSearchTest,
    ::testing::Values(
        SearchCase{"MachineWideInTheWow6432NodeView",
                   {{HKEY_LOCAL_MACHINE, kWow, L"120.0.2210.91", L"machine\\120.0.2210.91"}},
                   L"machine\\120.0.2210.91"},
        SearchCase{"MachineWideInTheNativeView",
                   {{HKEY_LOCAL_MACHINE, kNative, L"120.0.2210.92", L"machine\\120.0.2210.92"}},
                   L"machine\\120.0.2210.92"},
        SearchCase{"PerUser",
                   {{HKEY_CURRENT_USER, 0, L"96.0.1054.62", L"user\\96.0.1054.62"}},
                   L"user\\96.0.1054.62"},
        SearchCase{"MachineWideBeforePerUser",
                   {{HKEY_LOCAL_MACHINE, kWow, L"100.0.0.1", L"machine\\100.0.0.1"},
                    {HKEY_CURRENT_USER, 0, L"130.0.0.1", L"user\\130.0.0.1"}},
                   L"machine\\100.0.0.1"},
        SearchCase{"ZeroVersionMeansNotInstalled",
                   {{HKEY_LOCAL_MACHINE, kWow, L"0.0.0.0", L"machine\\0.0.0.0"},
                    {HKEY_CURRENT_USER, 0, L"110.0.0.1", L"user\\110.0.0.1"}},
                   L"user\\110.0.0.1"},
        SearchCase{"RegistrationWithoutFilesIsPassedOver",
                   {{HKEY_LOCAL_MACHINE, kWow, L"140.0.0.1", nullptr},
                    {HKEY_CURRENT_USER, 0, L"140.0.0.2", L"user\\140.0.0.2"}},
                   L"user\\140.0.0.2"},
        SearchCase{"EmptyVersion", {{HKEY_LOCAL_MACHINE, kWow, L"", nullptr}}, nullptr},
        // A version is never a path: this one would lead to a runtime outside the install folder.
        SearchCase{"VersionThatClimbsOutOfTheFolder",
                   {{HKEY_LOCAL_MACHINE, kWow, L"..\\elsewhere", L"elsewhere"}},
                   nullptr},
        SearchCase{"NothingRegistered", {}, nullptr},
        // The folder the updater points at once a version's files are in place comes first; a
        // "pv" of a version whose files are still arriving is not used then.
        SearchCase{"ClientStateFolderBeforeTheVersion",
                   {{HKEY_LOCAL_MACHINE, kWow, L"121.0.0.2", L"machine\\121.0.0.2"},
                    {HKEY_LOCAL_MACHINE, kWow, nullptr, L"moved\\121.0.0.1", kStable,
                     L"moved\\121.0.0.1"}},
                   L"moved\\121.0.0.1"},
        SearchCase{"ClientStateFolderWithoutFilesFallsBackToTheVersion",
                   {{HKEY_LOCAL_MACHINE, kWow, L"121.0.0.3", L"machine\\121.0.0.3"},
                    {HKEY_LOCAL_MACHINE, kWow, nullptr, nullptr, kStable, L"gone\\121.0.0.1"}},
                   L"machine\\121.0.0.3"},
        SearchCase{"PerUserClientStateFolder",
                   {{HKEY_CURRENT_USER, 0, nullptr, L"own\\122.0.0.1", kStable, L"own\\122.0.0.1"}},
                   L"own\\122.0.0.1"},
        SearchCase{"BetaWhenNoStableRuntime",
                   {{HKEY_CURRENT_USER, 0, L"123.0.0.1", L"user-1\\123.0.0.1", kBeta},
                    {HKEY_LOCAL_MACHINE, kWow, L"123.0.0.2", L"machine-3\\123.0.0.2", kCanary}},
                   L"user-1\\123.0.0.1"},
        SearchCase{"ChannelsFromMostStable",
                   {{HKEY_LOCAL_MACHINE, kWow, L"124.0.0.3", L"machine-3\\124.0.0.3", kCanary},
                    {HKEY_LOCAL_MACHINE, kWow, L"124.0.0.2", L"machine-2\\124.0.0.2", kDev},
                    {HKEY_CURRENT_USER, 0, L"124.0.0.1", L"user\\124.0.0.1", kStable}},
                   L"user\\124.0.0.1"},
        SearchCase{"LeastStableFirstFromTheVariable",
                   {{HKEY_CURRENT_USER, 0, L"125.0.0.1", L"user\\125.0.0.1", kStable},
                    {HKEY_CURRENT_USER, 0, L"125.0.0.3", L"user-3\\125.0.0.3", kCanary}},
                   L"user-3\\125.0.0.3",
                   {{kChannelSearchKindVariable, nullptr, L"1"}}},
        SearchCase{"LeastStableFirstFromThePolicy",
                   {{HKEY_CURRENT_USER, 0, L"125.0.1.1", L"user\\125.0.1.1", kStable},
                    {HKEY_CURRENT_USER, 0, L"125.0.1.2", L"user-2\\125.0.1.2", kDev}},
                   L"user-2\\125.0.1.2",
                   {{nullptr, L"ChannelSearchKind", L"1"}}},
        SearchCase{"OnlyTheListedChannels",
                   {{HKEY_CURRENT_USER, 0, L"126.0.0.1", L"user\\126.0.0.1", kStable},
                    {HKEY_CURRENT_USER, 0, L"126.0.0.2", L"user-2\\126.0.0.2", kDev},
                    {HKEY_CURRENT_USER, 0, L"126.0.0.3", L"user-3\\126.0.0.3", kCanary}},
                   L"user-2\\126.0.0.2",
                   {{kReleaseChannelsVariable, nullptr, L"3, 2"}}},
        SearchCase{"ListedChannelsFromThePolicy",
                   {{HKEY_CURRENT_USER, 0, L"126.0.1.1", L"user\\126.0.1.1", kStable},
                    {HKEY_CURRENT_USER, 0, L"126.0.1.2", L"user-1\\126.0.1.2", kBeta}},
                   L"user-1\\126.0.1.2",
                   {{nullptr, L"ReleaseChannels", L"1"}}},
        SearchCase{
            "TheVariableBeforeThePolicy",
            {{HKEY_CURRENT_USER, 0, L"126.0.2.1", L"user\\126.0.2.1", kStable},
             {HKEY_CURRENT_USER, 0, L"126.0.2.2", L"user-1\\126.0.2.2", kBeta}},
            L"user\\126.0.2.1",
            {{kReleaseChannelsVariable, nullptr, L"0"}, {nullptr, L"ReleaseChannels", L"1"}}},
        SearchCase{"AListOfNoKnownChannelMeansAll",
                   {{HKEY_CURRENT_USER, 0, L"126.0.3.1", L"user-1\\126.0.3.1", kBeta}},
                   L"user-1\\126.0.3.1",
                   {{kReleaseChannelsVariable, nullptr, L"7,x"}}},
        SearchCase{"AListedChannelThatIsNotInstalled",
                   {{HKEY_CURRENT_USER, 0, L"126.0.4.1", L"user\\126.0.4.1", kStable}},
                   nullptr,
                   {{kReleaseChannelsVariable, nullptr, L"3"}}},
        // Older than the interfaces the window calls: passed over for a channel that has them,
        // and refused with a text of its own when none has.
        SearchCase{"TooOldIsPassedOver",
                   {{HKEY_LOCAL_MACHINE, kWow, L"86.0.622.37", L"machine\\86.0.622.37"},
                    {HKEY_CURRENT_USER, 0, L"86.0.622.38", L"user\\86.0.622.38"}},
                   L"user\\86.0.622.38"},
        SearchCase{"TooOld",
                   {{HKEY_LOCAL_MACHINE, kWow, L"85.0.564.40", L"machine\\85.0.564.40"}},
                   nullptr,
                   {},
                   WebView2Failure::kTooOld}),
    [](const ::testing::TestParamInfo<SearchCase>& tested) {
      // Names come from each row's name, which gtest requires to be unique and made of letters,
      // digits and underscores.
      return std::string(tested.param.name);
    });

TEST_F(LoaderTest, TooOldNamesTheVersionsInItsText) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"80.0.361.111");
  install_runtime(in_scratch(L"user\\80.0.361.111"), kStandinLibrary);
  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().text,
            "A Microsoft Edge WebView2 futtatókörnyezet túl régi (80.0.361.111); legalább a "
            "86.0.622.38 változat kell.");
  // No record: the registered version is refused before its library is ever loaded.
  EXPECT_EQ(standin_record(in_scratch(L"user\\80.0.361.111")), nullptr);
}

TEST(RuntimeVersions, CompareNumberByNumber) {
  EXPECT_EQ(compare_versions(L"86.0.622.38", L"86.0.622.38"), 0);
  // Numbers, not text: 9 is less than 38 although "9" sorts after "3".
  EXPECT_EQ(compare_versions(L"86.0.622.9", L"86.0.622.38"), -1);
  EXPECT_EQ(compare_versions(L"100.0.0.0", L"86.0.622.38"), 1);
  EXPECT_EQ(compare_versions(L"86.1.0.0", L"86.0.622.38"), 1);
  // A number too large for 64 bits still compares as larger.
  EXPECT_EQ(compare_versions(L"99999999999999999999.0.0.0", L"86.0.622.38"), 1);
}

TEST_F(LoaderTest, VariableFolderComesBeforeTheRegistry) {
  registrations_.add(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"120.1.2.4");
  install_runtime(in_scratch(L"machine\\120.1.2.4"), kStandinLibrary);
  install_runtime(in_scratch(L"fixed"), kStandinLibrary);
  ScopedVariable folder(kBrowserFolderVariable, in_scratch(L"fixed"));

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, in_scratch(L"fixed"));
  EXPECT_EQ(started->kind, RuntimeKind::kFixedFolder);
  // The runtime is told it was given a fixed folder, kind 1, and the registered runtime's library
  // is never loaded.
  EXPECT_EQ(standin_record(in_scratch(L"fixed"))->runtime_kind, 1);
  EXPECT_EQ(standin_record(in_scratch(L"machine\\120.1.2.4")), nullptr);
  EXPECT_EQ(created_with_, S_OK);
}

TEST_F(LoaderTest, RelativeVariableFolderCountsFromTheProgramFolder) {
  // The process id keeps this folder apart from other runs'; it is made in the program folder,
  // where a relative name leads.
  const std::wstring name = L"pallund-fixed-" + std::to_wstring(GetCurrentProcessId());
  install_runtime(program_folder() + L"\\" + name, kStandinLibrary);
  ScopedVariable folder(kBrowserFolderVariable, name);

  auto started = start();
  // Removed before the ASSERTs, which return early, so the folder goes even when the start failed.
  remove_tree(program_folder() + L"\\" + name);
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, program_folder() + L"\\" + name);
}

TEST_F(LoaderTest, EmptyVariableIsNoFolder) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.7");
  install_runtime(in_scratch(L"user\\120.0.0.7"), kStandinLibrary);
  // An empty value counts as unset, and the registered runtime is found instead.
  ScopedVariable folder(kBrowserFolderVariable, L"");

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->kind, RuntimeKind::kInstalled);
}

TEST_F(LoaderTest, VariableFolderWithoutRuntimeFailsWithoutFallingBack) {
  registrations_.add(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"120.1.2.4");
  install_runtime(in_scratch(L"machine\\120.1.2.4"), kStandinLibrary);
  // Two folders refused: one with no runtime files, and one laid out like the browser's own
  // Application\<version> folder although it holds runtime files. The text names the folder in
  // each case.
  const struct {
    const wchar_t* folder;
    bool install;
    const char* says;
  } cases[] = {
      {L"empty", false, "megadott mappában nincs WebView2 futtatókörnyezet: "},
      {L"Edge\\Application\\120.0.2210.91", true, "Edge böngésző mappájára mutat"},
  };
  // Each iteration's ScopedVariable is gone before the next sets its own; that the registered
  // runtime is never used as a fallback is checked after the loop.
  for (const auto& each : cases) {
    if (each.install) install_runtime(in_scratch(each.folder), kStandinLibrary);
    ScopedVariable folder(kBrowserFolderVariable, in_scratch(each.folder));
    auto started = start();
    ASSERT_FALSE(started) << utf8(each.folder);
    EXPECT_EQ(started.error().kind, WebView2Failure::kBadOverride);
    EXPECT_NE(started.error().text.find(each.says), std::string::npos) << started.error().text;
    EXPECT_NE(started.error().text.find(utf8(in_scratch(each.folder))), std::string::npos);
  }
  EXPECT_EQ(standin_record(in_scratch(L"machine\\120.1.2.4")), nullptr);
  EXPECT_EQ(environment_handler_.calls, 0);
}

TEST_F(LoaderTest, RuntimeLibraryThatDoesNotLoad) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.8");
  // The library's path is taken before the installed file is replaced with text.
  const std::wstring library = runtime_library(in_scratch(L"user\\120.0.0.8"));
  install_runtime(in_scratch(L"user\\120.0.0.8"), kStandinLibrary);
  HANDLE file = CreateFileW(library.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // 13 is the length of "not a library". Loading it gives ERROR_BAD_EXE_FORMAT, 193, which the
  // text repeats as "(os error 193)".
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
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.9");
  // kNoEntryLibrary loads but lacks the entry point that the error text names.
  install_runtime(in_scratch(L"user\\120.0.0.9"), kNoEntryLibrary);

  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kEntryPointMissing);
  EXPECT_NE(started.error().text.find("CreateWebViewEnvironmentWithOptionsInternal"),
            std::string::npos);
  EXPECT_EQ(environment_handler_.calls, 0);
}

TEST_F(LoaderTest, EntryPointThatRefuses) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.10");
  install_runtime(in_scratch(L"user\\120.0.0.10"), kStandinLibrary);
  ScopedVariable mode(kStandinModeVariable, L"call-fails");

  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kCallFailed);
  EXPECT_EQ(started.error().code, E_FAIL);
  EXPECT_NE(started.error().text.find("A WebView2 környezet létrehozása nem sikerült"),
            std::string::npos);
  // E_FAIL is written as 0x80004005 in the text.
  EXPECT_NE(started.error().text.find("(0x80004005)."), std::string::npos) << started.error().text;
  EXPECT_EQ(environment_handler_.calls, 0);
  // Two entry calls: the failed creation was tried once more before start() gave up.
  EXPECT_EQ(standin_record(in_scratch(L"user\\120.0.0.10"))->entry_calls, 2);
}

// The runtime's own failures reach the handler; the start itself succeeded.
TEST_F(LoaderTest, FailureReportedToTheHandler) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.11");
  install_runtime(in_scratch(L"user\\120.0.0.11"), kStandinLibrary);
  ScopedVariable mode(kStandinModeVariable, L"handler-fails");

  auto started = start();
  ASSERT_TRUE(started) << started.error().text;
  // The handler is called once, with the failure, although the entry point ran twice.
  EXPECT_EQ(environment_handler_.calls, 1);
  EXPECT_EQ(created_with_, E_ACCESSDENIED);
  EXPECT_EQ(environment_, nullptr);
  EXPECT_EQ(standin_record(in_scratch(L"user\\120.0.0.11"))->entry_calls, 2);
}

// A creation that failed is tried once more, whichever way the runtime reported the failure.
TEST_F(LoaderTest, AFailedCreationIsTriedOnceMore) {
  // n gives each mode its own version and folder, so each library keeps its own fresh record.
  int n = 0;
  for (const wchar_t* mode : {L"call-fails-once", L"handler-fails-once"}) {
    const std::wstring version = L"120.0.1." + std::to_wstring(++n);
    const std::wstring runtime = in_scratch(L"user\\" + version);
    registrations_.add(HKEY_CURRENT_USER, 0, version);
    install_runtime(runtime, kStandinLibrary);
    ScopedVariable chosen(kStandinModeVariable, mode);
    // Reset because the fixture's handler keeps counting across both starts.
    environment_handler_.calls = 0;
    auto started = start();
    ASSERT_TRUE(started) << started.error().text;
    EXPECT_EQ(started->folder, runtime);
    EXPECT_EQ(environment_handler_.calls, 1) << utf8(mode);
    EXPECT_EQ(created_with_, S_OK) << utf8(mode);
    // The first try fails and the second succeeds: two entry calls, one handler call with S_OK.
    EXPECT_EQ(standin_record(runtime)->entry_calls, 2) << utf8(mode);
  }
}

// The policies' folders, for this program or for all, when no variable names one; the variable
// comes first.
TEST_F(LoaderTest, FoldersFromThePolicies) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.2.1");
  install_runtime(in_scratch(L"user\\120.0.2.1"), kStandinLibrary);
  install_runtime(in_scratch(L"policy"), kStandinLibrary);
  install_runtime(in_scratch(L"variable"), kStandinLibrary);
  // "*" applies the policy to every program; the other.exe UserDataFolder belongs to another
  // program and is not used.
  registrations_.add_policy(HKEY_CURRENT_USER, L"BrowserExecutableFolder", L"*",
                            in_scratch(L"policy"));
  registrations_.add_policy(HKEY_CURRENT_USER, L"UserDataFolder", kTestAppName,
                            L"C:\\data\\policy");
  registrations_.add_policy(HKEY_CURRENT_USER, L"UserDataFolder", L"other.exe", L"C:\\other");

  // The given user data folder loses to the program's UserDataFolder policy.
  auto started = start(L"C:\\data\\given");
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, in_scratch(L"policy"));
  EXPECT_EQ(started->kind, RuntimeKind::kFixedFolder);
  ASSERT_NE(standin_record(in_scratch(L"policy")), nullptr);
  EXPECT_STREQ(standin_record(in_scratch(L"policy"))->user_data_folder, L"C:\\data\\policy");

  // Now both folders come from variables, and both win over the policies.
  ScopedVariable folder(kBrowserFolderVariable, in_scratch(L"variable"));
  ScopedVariable data(kUserDataFolderVariable, L"C:\\data\\variable");
  started = start(L"C:\\data\\given");
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->folder, in_scratch(L"variable"));
  ASSERT_NE(standin_record(in_scratch(L"variable")), nullptr);
  EXPECT_STREQ(standin_record(in_scratch(L"variable"))->user_data_folder, L"C:\\data\\variable");
  // The registered runtime's library is never loaded in either start.
  EXPECT_EQ(standin_record(in_scratch(L"user\\120.0.2.1")), nullptr);
}

TEST_F(LoaderTest, PolicyFolderWithoutRuntimeSaysSo) {
  registrations_.add_policy(HKEY_CURRENT_USER, L"BrowserExecutableFolder", kTestAppName,
                            in_scratch(L"nothing"));
  auto started = start();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, WebView2Failure::kBadOverride);
  // rfind at position 0 tests that the text starts with the message naming the policy.
  EXPECT_EQ(started.error().text.rfind("A BrowserExecutableFolder házirend által megadott mappában "
                                       "nincs WebView2 futtatókörnyezet: ",
                                       0),
            0u)
      << started.error().text;
}

TEST_F(LoaderTest, UserDataFolderAndItsVariable) {
  registrations_.add(HKEY_CURRENT_USER, 0, L"120.0.0.12");
  const std::wstring runtime = in_scratch(L"user\\120.0.0.12");
  install_runtime(runtime, kStandinLibrary);

  ASSERT_TRUE(start(L"C:\\data\\given"));
  // With nothing overriding it, the given folder reaches the runtime unchanged.
  EXPECT_STREQ(standin_record(runtime)->user_data_folder, L"C:\\data\\given");

  ScopedVariable variable(kUserDataFolderVariable, L"C:\\data\\variable");
  ASSERT_TRUE(start(L"C:\\data\\given"));
  EXPECT_STREQ(standin_record(runtime)->user_data_folder, L"C:\\data\\variable");
  // The record counts both starts of this runtime.
  EXPECT_EQ(standin_record(runtime)->entry_calls, 2);
}

// The launcher's own search, against the documented key and folder that tests/windows/seed-runtime
// seeds into its private Wine prefix with `wine reg add`. Never seeded on a real machine.
TEST_F(LoaderTest, InstalledRuntimeThroughTheDocumentedKey) {
  // This first call returns the size including the terminating null; zero means unset, and the
  // test is skipped.
  const DWORD size = GetEnvironmentVariableW(L"PALLUND_WEBVIEW2_SEEDED_VERSION", nullptr, 0);
  if (size == 0) GTEST_SKIP() << "needs the Wine prefix that tests/windows/seed-runtime seeds";
  std::wstring version(size, L'\0');
  // The second call returns the length without the null, and resize trims the string to it.
  version.resize(GetEnvironmentVariableW(L"PALLUND_WEBVIEW2_SEEDED_VERSION", version.data(), size));

  // The installed-runtime search itself rather than the fixture's start(), with an empty user data
  // folder.
  auto started = start_environment(installed_runtime_search(), L"", &environment_handler_);
  ASSERT_TRUE(started) << started.error().text;
  EXPECT_EQ(started->version, version);
  EXPECT_EQ(started->folder,
            L"C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application\\" + version);
  EXPECT_EQ(created_with_, S_OK);
}

}  // namespace
}  // namespace pallund::win32::testing
