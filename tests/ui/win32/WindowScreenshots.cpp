// Renders the Windows launcher's dialogs into PNG files, the twins of the Qt window_screenshots'
// pictures:
//   win32_window_screenshots OUTPUT_DIR
// The windows are filled as a player would see them on a demo installation, each opened as the
// launcher opens it, read back from its own window once drawn, and closed. Needs a display
// large enough for the largest window (the news, 800 x 480), and the skin and stand_in_java.exe
// beside the program.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Clock.h"
#include "app/ErrorReport.h"
#include "app/UpdateErrorDisplay.h"
#include "core/ProgramPaths.h"
#include "platform/Process.h"
#include "support/TempDir.h"
#include "ui/DemoInstallation.h"
#include "ui/win32/ComRef.h"
#include "ui/win32/LauncherWindows.h"
#include "ui/win32/TfrmMain.h"

namespace vrh::win32ui {
namespace {

// The client area of window as drawn, in 32-bit BGRA rows from the top.
std::vector<BYTE> ClientPixels(HWND window, int& width, int& height) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT client{};
  GetClientRect(window, &client);
  width = client.right;
  height = client.bottom;
  HDC screen = GetDC(window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 0xFF;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, screen);
  return pixels;
}

// Writes the window's client area as a PNG file; whether it was written.
bool SavePicture(HWND window, const std::filesystem::path& file) {
  int width = 0;
  int height = 0;
  std::vector<BYTE> pixels = ClientPixels(window, width, height);
  ComRef<IWICImagingFactory> factory;
  ComRef<IWICStream> stream;
  ComRef<IWICBitmapEncoder> encoder;
  ComRef<IWICBitmapFrameEncode> frame;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out()))) &&
         SUCCEEDED(factory->CreateStream(stream.Out())) &&
         SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
         SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) &&
         SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) &&
         IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
         SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                      static_cast<UINT>(pixels.size()), pixels.data())) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// The child of window of class kind whose text contains text (any text when empty).
HWND FindChild(HWND window, const wchar_t* kind, const std::wstring& text = L"") {
  for (HWND child = FindWindowExW(window, nullptr, kind, nullptr); child != nullptr;
       child = FindWindowExW(window, child, kind, nullptr)) {
    wchar_t buffer[512] = {};
    GetWindowTextW(child, buffer, 512);
    if (std::wstring(buffer).find(text) != std::wstring::npos) return child;
  }
  return nullptr;
}

// Picks the troubleshooting window's page as a click on its tab does.
void PickPage(HWND problems, int page) {
  HWND tabs = FindChild(problems, WC_TABCONTROLW);
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  NMHDR notice{tabs, 0, TCN_SELCHANGE};
  SendMessageW(problems, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
}

// Takes the picture of each dialog the main window opens, once it shows what it is for, and
// closes it. Driven by a thread timer, which every message loop of the thread dispatches.
class Grabber {
 public:
  Grabber(HWND main, std::filesystem::path out) : m_main(main), m_out(std::move(out)) {
    s_self = this;
    SetTimer(nullptr, 0, 50, &Grabber::Tick);
  }

  // The next dialog's picture: its file name, what a player does first, and when it shows
  // what the picture is for (at once when not given).
  void Next(std::string name, std::function<void(HWND)> prepare = nullptr,
            std::function<bool(HWND)> ready = nullptr) {
    m_name = std::move(name);
    m_prepare = std::move(prepare);
    m_ready = std::move(ready);
    m_prepared = false;
  }

  int failures = 0;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    static bool ticking = false;
    if (ticking) return;  // a player's action below may run a message loop of its own
    ticking = true;
    s_self->Step();
    ticking = false;
  }

  // The dialog showing over the main window, if any.
  HWND Shown() const {
    struct Search {
      HWND main;
      HWND found = nullptr;
    } search{m_main};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
          auto* search = reinterpret_cast<Search*>(data);
          if (window == search->main || !IsWindowVisible(window) ||
              GetWindow(window, GW_OWNER) != search->main) {
            return TRUE;
          }
          search->found = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  }

  void Step() {
    HWND window = Shown();
    if (m_name.empty() || window == nullptr) return;
    if (!m_prepared) {
      m_prepared = true;
      if (m_prepare) m_prepare(window);
      return;
    }
    if (m_ready && !m_ready(window)) return;
    const std::filesystem::path file = m_out / (m_name + ".png");
    if (!SavePicture(window, file)) {
      std::fprintf(stderr, "could not write %s\n", file.string().c_str());
      ++failures;
    }
    m_name.clear();
    PostMessageW(window, WM_CLOSE, 0, 0);
  }

  static Grabber* s_self;
  HWND m_main;
  std::filesystem::path m_out;
  std::string m_name;
  std::function<void(HWND)> m_prepare;
  std::function<bool(HWND)> m_ready;
  bool m_prepared = false;
};

Grabber* Grabber::s_self = nullptr;

// A demo installation beside the program's skin, with a Java runtime on the search path that
// answers the version check as Java 8 does.
void LayOut(const std::filesystem::path& dir, const std::filesystem::path& programs) {
  std::filesystem::copy(programs / "skin", dir / "skin", std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(dir / "bin");
  std::filesystem::copy_file(programs / "stand_in_java.exe", dir / "bin" / "java.exe");
  std::wstring path(32767, L'\0');
  path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
  SetEnvironmentVariableW(L"PATH", ((dir / "bin").wstring() + L";" + path).c_str());
  vrh::test::WriteDemoInstallation(dir);
}

int Run(const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  vrh::test::TempDir dir;
  LayOut(dir.path(), OwnExecutablePath().parent_path());
  const Deployment deployment = vrh::test::DemoDeployment();
  SystemClock clock;
  LauncherWindows windows(dir.path(), deployment);
  TfrmMain main(dir.path(), {clock, [](int) {}}, windows);
  ShowWindow(main.Handle(), SW_SHOW);
  Grabber grabber(main.Handle(), out);

  grabber.Next("win32-TfrmProblemsWithUpdater");
  main.ShowUpdaterErrorDialog(
      UpdateErrorLines(ErrorStatus::esCouldNotPingAutoUpdateServer, true, 3), [](bool) {});
  grabber.Next("win32-TfrmTCP_UDP_Information-address");
  main.ShowNetworkNotice(NoticeForm::kAddress);
  grabber.Next("win32-TfrmTCP_UDP_Information-slow-server");
  main.ShowNetworkNotice(NoticeForm::kSlowServer);
  grabber.Next("win32-TfrmSendErrorReport");
  CheckErrorLog(ProgramPaths(dir.path()), main);

  grabber.Next("win32-TfrmProblems-intro");
  main.ShowProblemsWindow();
  grabber.Next(
      "win32-TfrmProblems-java",
      [](HWND problems) {
        PickPage(problems, 1);
        PostMessageW(FindChild(problems, WC_BUTTONW, L"Determine"), BM_CLICK, 0, 0);
      },
      [](HWND problems) { return FindChild(problems, WC_EDITW, L"java version") != nullptr; });
  main.ShowProblemsWindow();
  grabber.Next("win32-TfrmProblems-data", [](HWND problems) { PickPage(problems, 3); });
  main.ShowProblemsWindow();

  grabber.Next("win32-TfrmUpdateNews-text");
  main.ShowNewsText("Varnholt News",
                    "<html><body><h2>The winter season</h2><br>"
                    "The <b>winter season</b> starts on Saturday at 18:00 server time: every "
                    "kingdom begins again with its capital and two villages.<br><br>"
                    "Clans keep their names &amp; banners; their treasuries are emptied.<br><br>"
                    "The servers are down for about an hour before the start.<br><br>"
                    "&mdash; the Varnholt team</body></html>");
  return grabber.failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace vrh::win32ui

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: win32_window_screenshots OUTPUT_DIR\n", stderr);
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return vrh::win32ui::Run(argv[1]);
}
