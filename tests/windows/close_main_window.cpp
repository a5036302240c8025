// Waits for the launcher's window "main" to appear and asks it to close, as the user's click on
// the close button does; exits with 1 when no window came within the limit.

#include <windows.h>

int main() {
  // A limit for a hang, not a timing: the window normally appears within seconds.
  for (int tries = 0; tries < 1200; ++tries) {
    if (HWND window = FindWindowW(L"PallundMainWindow", nullptr)) {
      if (IsWindowVisible(window)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        return 0;
      }
    }
    Sleep(100);
  }
  return 1;
}
