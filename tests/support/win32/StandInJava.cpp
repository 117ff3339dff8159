// A stand-in for the Java runtime, copied as java.exe and javaw.exe into a folder on PATH by
// scripts/test-windows: asked with -version it answers as Java 8 does (on error output);
// otherwise it writes its command line and its working directory, one a line, to launch.txt
// beside itself, as the game would start.
#include <cstdio>
#include <cwchar>

#include "support/win32/RecordStart.h"

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"-version") == 0) {
    std::fputs("java version \"1.8.0_401\"\n", stderr);
    return 0;
  }
  return vrh::test::RecordStart(L"launch.txt");
}
