/*
 * Builds the window's web view in asynchronous steps. create() asks the environment for a
 * controller; its completion handler runs configure(), which sets options and adds handlers and
 * then calls guard(). Next it adds the document script, and only that script's completion starts
 * navigation to the first URL. Every runtime handler returns S_OK and hands its outcome to
 * report(), so ready, failed, lost and open_outside run later from the window queue. controller_
 * and view_ stay null until the controller arrives, so resize, focus, moved and post do nothing
 * before then.
 */
#include "shell/win32/webview_page.hpp"

#include "shell/win32/com_callback.hpp"
#include "shell/win32/page_guards.hpp"
#include "shell/win32/page_origin.hpp"
#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A text the runtime allocated, freed with CoTaskMemFree.
std::string take_text(LPWSTR text) {
  // A null pointer gives an empty string; the pointer is freed in both cases, which CoTaskMemFree
  // accepts for null.
  std::string out = text ? utf8(text) : std::string();
  CoTaskMemFree(text);
  return out;
}

// Joins the caller's text, the system message when there is one and the hex code, as "what:
// message (0x80070002)", or "what (0x80070002)" when the system has no message.
std::string failure(const std::string& what, HRESULT code) {
  const std::string message = system_message(static_cast<DWORD>(code));
  return what + (message.empty() ? std::string() : ": " + message) + " (" + hresult_text(code) +
         ")";
}

}  // namespace

// Every event callback goes through here, so none runs inside a runtime handler; queue_ must
// already be set, which create() does before anything can report.
void WebViewPage::report(std::function<void()> work) {
  queue_->post(std::move(work));
}

void WebViewPage::create(ICoreWebView2Environment* environment, HWND window, PageSettings settings,
                         PageLink& link, WindowQueue& queue, PageEvents events) {
  environment_ = environment;
  window_ = window;
  queue_ = &queue;
  settings_ = std::move(settings);
  events_ = std::move(events);
  // Wrapping the event in report() makes failures from the handlers and from the synchronous start
  // arrive the same way, from the queue.
  auto failed = [this](const std::string& text) { report([this, text] { events_.failed(text); }); };
  const HRESULT started = with_callback<ControllerCompleted>(
      [this, &link, failed](HRESULT code, ICoreWebView2Controller* controller) {
        // A success code with a null controller still counts as failure; E_FAIL stands in so the
        // message carries a code.
        if (FAILED(code) || !controller) {
          failed(
              failure("A WebView2 nézet létrehozása nem sikerült", FAILED(code) ? code : E_FAIL));
          return S_OK;
        }
        controller_ = controller;
        // When configuration fails, controller_ stays set, but no script is added and no
        // navigation or ready follows.
        if (auto configured = configure(link); !configured) {
          failed(configured.error());
          return S_OK;
        }
        // The script must be in place before the first document is created.
        const std::wstring script = wide(settings_.document_script);
        const HRESULT added = with_callback<ScriptAdded>(
            [this, failed](HRESULT result, LPCWSTR) {
              if (FAILED(result)) {
                failed(failure("A WebView2 oldal-szkript nem adható hozzá", result));
                return S_OK;
              }
              // Navigation waits for the script's completion, so the first document already has
              // the script.
              const HRESULT navigated = view_->Navigate(wide(settings_.url).c_str());
              if (FAILED(navigated)) {
                failed(failure("A WebView2 nézet nem tölti be az oldalt", navigated));
              } else {
                report([this] { events_.ready(); });
              }
              return S_OK;
            },
            [&](ScriptAdded* handler) {
              return view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), handler);
            });
        // This is the case where registering the script fails outright; its completion then never
        // runs, so neither navigation nor ready follows.
        if (FAILED(added)) failed(failure("A WebView2 oldal-szkript nem adható hozzá", added));
        return S_OK;
      },
      [&](ControllerCompleted* handler) {
        return environment_->CreateCoreWebView2Controller(window_, handler);
      });
  // Only the synchronous start of controller creation is checked here; later failures arrive
  // through the completion handler.
  if (FAILED(started)) failed(failure("A WebView2 nézet létrehozása nem sikerült", started));
}

Status WebViewPage::configure(PageLink& link) {
  // view_ must be filled first because every later step registers on it.
  if (FAILED(controller_->get_CoreWebView2(&view_)) || !view_) {
    return fail("A WebView2 nézet nem érhető el.");
  }
  // The controller gets the window's current client area and is made visible before any handler is
  // added.
  RECT client{};
  GetClientRect(window_, &client);
  resize(client);
  controller_->put_IsVisible(TRUE);

  ComPtr<ICoreWebView2Settings> options;
  if (FAILED(view_->get_Settings(&options)) || !options) {
    return fail("A WebView2 beállításai nem érhetők el.");
  }
  options->put_IsScriptEnabled(TRUE);
  options->put_IsWebMessageEnabled(TRUE);
  // With host objects off, page script reaches the shell only through web messages.
  options->put_AreHostObjectsAllowed(FALSE);
  options->put_IsZoomControlEnabled(FALSE);
  options->put_AreDevToolsEnabled(settings_.dev_tools ? TRUE : FALSE);

  // One token is reused for every registration and overwritten each time; the tokens are not kept.
  EventRegistrationToken token{};
  // Only requests matching kPageFilter raise the handler, which answers them from
  // settings_.assets.
  HRESULT result =
      view_->AddWebResourceRequestedFilter(kPageFilter, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (SUCCEEDED(result)) {
    result = with_callback<ResourceRequested>(
        [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
          if (args) answer_request(environment_.Get(), settings_.assets, args);
          return S_OK;
        },
        [&](ResourceRequested* handler) {
          return view_->add_WebResourceRequested(handler, &token);
        });
  }
  // If adding the filter failed, result still holds that error, so one message covers both steps.
  if (FAILED(result)) return fail(failure("Az oldal kiszolgálása nem állítható be", result));

  // The top document stays on the page's origin; a dropped file or an outside link would
  // otherwise replace the page. A new document of the origin starts with a fresh link.
  result = with_callback<NavigationStarting>(
      [&link](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR uri = nullptr;
        if (!args || FAILED(args->get_Uri(&uri))) return S_OK;
        // A navigation within the page's origin resets the link for the new document; any other
        // address is cancelled.
        if (is_page_origin(take_text(uri))) {
          link.new_document();
        } else {
          args->put_Cancel(TRUE);
        }
        return S_OK;
      },
      [&](NavigationStarting* handler) { return view_->add_NavigationStarting(handler, &token); });
  if (FAILED(result)) return fail(failure("A navigáció nem figyelhető", result));

  // Only the top document's messages arrive here; their source is checked all the same.
  result = with_callback<MessageReceived>(
      [&link](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        LPWSTR source = nullptr;
        LPWSTR text = nullptr;
        if (!args || FAILED(args->get_Source(&source))) return S_OK;
        // The source is copied and freed before the text is fetched, so a message that is not a
        // string leaks nothing.
        std::string from = take_text(source);
        // A message that is not a string is not one of the bridge script's.
        if (FAILED(args->TryGetWebMessageAsString(&text))) return S_OK;
        // The link gets the sender's source together with the text, so it can check the origin
        // itself.
        link.arrived(std::move(from), take_text(text));
        return S_OK;
      },
      [&](MessageReceived* handler) { return view_->add_WebMessageReceived(handler, &token); });
  if (FAILED(result)) return fail(failure("A hídüzenetek nem fogadhatók", result));
  // guard() runs last, and its status becomes configure's result.
  return guard();
}

Status WebViewPage::guard() {
  EventRegistrationToken token{};
  HRESULT result = with_callback<NewWindowRequested>(
      [this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        if (!args) return S_OK;
        // Handled is set before the URI is read, so the runtime opens no window whatever the
        // target turns out to be.
        args->put_Handled(TRUE);
        LPWSTR uri = nullptr;
        if (FAILED(args->get_Uri(&uri))) return S_OK;
        std::string address = take_text(uri);
        switch (new_window_target(address)) {
          case NewWindowTarget::kThisWindow:
            // address is captured by value because the runtime's text has already been freed.
            report([this, address] { view_->Navigate(wide(address).c_str()); });
            break;
          case NewWindowTarget::kSystemBrowser:
            report([this, address] { events_.open_outside(address); });
            break;
          case NewWindowTarget::kNowhere:
            break;
        }
        return S_OK;
      },
      [&](NewWindowRequested* handler) { return view_->add_NewWindowRequested(handler, &token); });
  if (FAILED(result)) return fail(failure("Az új ablakok nem tilthatók le", result));

  result = with_callback<ProcessFailed>(
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        auto kind = COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED;
        // If the kind cannot be read, the failure is ignored.
        if (!args || FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        switch (failure_action(kind)) {
          case FailureAction::kReload:
            report([this] { renderer_failed(); });
            break;
          case FailureAction::kEnd:
            report([this] { events_.lost("a WebView2 böngészőfolyamata váratlanul leállt"); });
            break;
          case FailureAction::kNone:
            break;
        }
        return S_OK;
      },
      [&](ProcessFailed* handler) { return view_->add_ProcessFailed(handler, &token); });
  if (FAILED(result)) return fail(failure("A WebView2 folyamatai nem figyelhetők", result));
  return {};
}

void WebViewPage::renderer_failed() {
  // reloads_ only ever increases here, so failures are counted over the page's whole life: once
  // kMaxReloads reloads have been spent, the next failure reports lost instead of reloading.
  if (++reloads_ > kMaxReloads) {
    events_.lost("a WebView2 oldalfolyamata újratöltés után is leállt");
    return;
  }
  view_->Reload();
}

void WebViewPage::resize(RECT client) {
  if (controller_) controller_->put_Bounds(client);
}

void WebViewPage::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebViewPage::moved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebViewPage::post(const std::string& json) {
  // A message posted before the view exists is dropped without notice.
  if (view_) view_->PostWebMessageAsJson(wide(json).c_str());
}

}  // namespace pallund::win32
