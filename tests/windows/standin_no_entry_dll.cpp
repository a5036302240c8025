// A loadable library without the runtime's entry point: a runtime of an unknown kind.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
