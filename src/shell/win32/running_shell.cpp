#include "shell/win32/running_shell.hpp"

#include <wrl/client.h>

#include "common/panic.hpp"
#include "platform/app_dirs.hpp"
#include "platform/platform_facts.hpp"
#include "shell/win32/com_callback.hpp"
#include "shell/win32/page_origin.hpp"
#include "shell/win32/startup_failure.hpp"
#include "shell/win32/webview2_loader.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

constexpr std::string_view kSetupFailed = "Failed to setup app: ";

#ifdef NDEBUG
constexpr bool kDevTools = false;
#else
constexpr bool kDevTools = true;
#endif

// The runtime keeps its browsing data beside the launcher's other per-user cache, not beside
// the executable, whose folder need not be writable.
std::wstring user_data_folder(const std::string& identifier) {
  auto cache = platform::resolve_app_dir(platform::AppDir::Cache, identifier);
  if (!cache) return L"";
  return (*cache / "EBWebView").wstring();
}

}  // namespace

RunningShell::RunningShell(shell::AppContext context, shell::Extensions extensions,
                           shell::SetupHook setup, shell::CommandHandler commands,
                           WindowQueue& queue)
    : context_(std::move(context)),
      extensions_(std::move(extensions)),
      setup_(std::move(setup)),
      queue_(queue),
      registry_(std::make_shared<shell::EventRegistry>()),
      link_(context_.window.label, registry_, queue) {
  app_ = std::make_shared<Win32AppHandle>(
      context_.identifier, registry_, link_, queue_, [this](int code) { quit(code); },
      [this] { return window_ ? window_->handle() : nullptr; });
  extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
  bridge_ =
      std::make_unique<shell::Bridge>(app_, std::move(commands), extensions_, context_.permitted);
}

Status RunningShell::start(const RuntimeSearch& search) {
  if (!shell::find_asset(context_.assets, shell::kIndexPath)) {
    return fail("the embedded front end holds no index.html");
  }
  // What follows runs from the queue: a failure shows its message box, which must not run inside
  // the runtime's handler.
  auto* handler = new EnvironmentCompleted([this](HRESULT code,
                                                  ICoreWebView2Environment* environment) {
    queue_.post([this, code, held = Microsoft::WRL::ComPtr<ICoreWebView2Environment>(environment)] {
      if (FAILED(code) || !held) {
        const std::string message = system_message(static_cast<DWORD>(code));
        startup_panic(std::string(kSetupFailed) + "A WebView2 környezet létrehozása nem sikerült" +
                      (message.empty() ? std::string() : ": " + message) + " (" +
                      hresult_text(FAILED(code) ? code : E_FAIL) + ").");
      }
      environment_ready(held.Get());
    });
    return S_OK;
  });
  auto location = start_environment(search, user_data_folder(context_.identifier), handler);
  handler->Release();
  if (!location) return fail(location.error().text);
  return {};
}

void RunningShell::environment_ready(ICoreWebView2Environment* environment) {
  WindowEvents events;
  events.resized = [this](RECT client) { page_.resize(client); };
  events.moved = [this] { page_.moved(); };
  events.focused = [this] { page_.focus(); };
  events.destroyed = [this] { quit(0); };
  auto made = MainWindow::create(context_.window, context_.window_icon, std::move(events));
  if (!made) startup_panic(std::string(kSetupFailed) + made.error());
  window_ = std::move(*made);

  const std::string& first = context_.window.page;
  PageSettings settings{page_url(first == "index.html" ? "" : first),
                        link_.document_script(platform::platform_facts()), context_.assets,
                        kDevTools};
  link_.attach(bridge_.get(), [this](const std::string& json) { page_.post(json); });
  PageEvents page_events;
  page_events.ready = [this] { page_ready(); };
  page_events.failed = [](const std::string& text) {
    startup_panic(std::string(kSetupFailed) + text);
  };
  // After the setup hook this is recorded as the panic of the run.
  page_events.lost = [](const std::string& text) { panic(text); };
  page_events.open_outside = [this](const std::string& url) {
    // Nobody is waiting for the answer; a browser that does not start shows its own message.
    (void)app_->open_with_system(url);
  };
  page_.create(environment, window_->handle(), std::move(settings), link_, queue_,
               std::move(page_events));
}

// From the window queue: the setup hook may show its message box, which must not run inside one of
// the runtime's handlers.
void RunningShell::page_ready() {
  window_->show();
  if (setup_) setup_(*app_);
  link_.open();
}

void RunningShell::quit(int code) {
  if (quitting_) return;
  quitting_ = true;
  exit_code_ = code;
  PostQuitMessage(code);
}

}  // namespace pallund::win32
