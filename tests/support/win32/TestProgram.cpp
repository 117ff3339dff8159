// A small Windows program the Windows tests start, one behaviour per first argument:
//   print                  writes "out" to standard output and "err" to error output, then
//                          whether it sees the variables VRH_MARK and PATH ("VRH_MARK unset")
//   wait EVENT             runs until the named event is set
//   report PIPE            writes its working directory to the named pipe and ends
//   window TITLE CLASS EVENT
//                          shows a top-level window of that title and class, sets "EVENT-ready"
//                          and ends once EVENT is set
//   shown TITLE CLASS      shows a top-level window of that title and class until it is ended,
//                          as the game client's window is while the game runs
//   -version               never answers, as a hung Java runtime: starts "wait" on the event
//                          vrh-test-never-answers as a program of its own, writes that
//                          program's process id to standard output and waits for the event too
//   (no argument)          reports as "report" does to the pipe named by VRH_TEST_PIPE, as a
//                          launcher started without arguments; exit status 1 without it
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE OpenEvent(const wchar_t* name) {
  return OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name);
}

int Print() {
  std::fputs("out\n", stdout);
  std::fflush(stdout);
  std::fputs("err\n", stderr);
  std::fflush(stderr);
  for (const wchar_t* name : {L"VRH_MARK", L"PATH"}) {
    const bool set = GetEnvironmentVariableW(name, nullptr, 0) > 0;
    std::printf("%ls %s\n", name, set ? "set" : "unset");
  }
  return 0;
}

int Wait(const wchar_t* event) {
  const HANDLE handle = OpenEvent(event);
  if (!handle) return 2;
  WaitForSingleObject(handle, INFINITE);
  return 0;
}

int Report(const wchar_t* pipe) {
  wchar_t directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  if (!WaitNamedPipeW(pipe, 20000)) return 2;
  const HANDLE handle = CreateFileW(pipe, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 2;
  DWORD written = 0;
  WriteFile(handle, directory, length * sizeof(wchar_t), &written, nullptr);
  CloseHandle(handle);
  return 0;
}

HWND MakeWindow(const wchar_t* title, const wchar_t* className, DWORD style) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  if (!RegisterClassW(&windowClass)) return nullptr;
  return CreateWindowExW(0, className, title, style, 0, 0, 100, 100, nullptr, nullptr,
                         windowClass.hInstance, nullptr);
}

int Window(const wchar_t* title, const wchar_t* className, const wchar_t* event) {
  const HWND window = MakeWindow(title, className, WS_OVERLAPPEDWINDOW);
  if (!window) return 3;
  const HANDLE done = OpenEvent(event);
  const HANDLE ready = OpenEvent((std::wstring(event) + L"-ready").c_str());
  if (!done || !ready) return 2;
  SetEvent(ready);
  while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  DestroyWindow(window);
  return 0;
}

int Shown(const wchar_t* title, const wchar_t* className) {
  if (!MakeWindow(title, className, WS_OVERLAPPEDWINDOW | WS_VISIBLE)) return 3;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

int NeverAnswer() {
  constexpr const wchar_t* kEvent = L"vrh-test-never-answers";
  std::wstring self(MAX_PATH, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
  std::wstring line = L"\"" + self + L"\" wait " + kEvent;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 2;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("%lu\n", process.dwProcessId);
  std::fflush(stdout);
  return Wait(kEvent);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 1) {
    wchar_t pipe[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"VRH_TEST_PIPE", pipe, MAX_PATH);
    return length > 0 && length < MAX_PATH ? Report(pipe) : 1;
  }
  const std::wstring mode = argv[1];
  if (mode == L"print") return Print();
  if (mode == L"-version") return NeverAnswer();
  if (mode == L"wait" && argc == 3) return Wait(argv[2]);
  if (mode == L"report" && argc == 3) return Report(argv[2]);
  if (mode == L"window" && argc == 5) return Window(argv[2], argv[3], argv[4]);
  if (mode == L"shown" && argc == 4) return Shown(argv[2], argv[3]);
  return 1;
}
