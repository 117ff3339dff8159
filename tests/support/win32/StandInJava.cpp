// A stand-in for the Java runtime, copied as java.exe and javaw.exe into a folder on PATH by
// scripts/test-windows: asked with -version it answers as Java 8 does (on error output);
// otherwise it writes its command line and its working directory, one a line, to launch.txt
// beside itself, as the game would start.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wcscmp(argv[1], L"-version") == 0) {
    std::fputs("java version \"1.8.0_401\"\n", stderr);
    return 0;
  }
  std::wstring record(MAX_PATH, L'\0');
  record.resize(GetModuleFileNameW(nullptr, record.data(), MAX_PATH));
  record = record.substr(0, record.find_last_of(L'\\') + 1) + L"launch.txt";
  wchar_t directory[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, directory);
  FILE* out = _wfopen(record.c_str(), L"w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%ls\n%ls\n", GetCommandLineW(), directory);
  std::fclose(out);
  return 0;
}
