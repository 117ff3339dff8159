#include "net/WinHttpTransport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/win32/WideText.h"
#include "net/Transfer.h"

// WinHTTP's calls block, synchronously, on a handle. The transfer's own rules (stall, rate
// floor, stop) live in the receiver's Progress, which must be asked also while a call blocks:
// a watchdog thread asks it every kStopCheckMs, under the lock the transfer's thread takes for
// every call of the receiver, and closes the request when it says stop, which ends the blocked
// call on Windows. Wine's WinHTTP does not end it, so a wait for data is also bounded by the
// request's stall time-out, after which the receiver has said stop anyway.
namespace vrh {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, HandleCloser>;

// libcurl's words for the failures both transports meet, so a player reads the same on both.
std::string Describe(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return "Couldn't connect to server";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return "Couldn't resolve host name";
    case ERROR_WINHTTP_TIMEOUT:
      return "Timeout was reached";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_INVALID_URL:
      return "Unsupported protocol";
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return "Callback aborted";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return "Weird server reply";
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string described = length > 0 ? Narrow({text, length}) : "";
  LocalFree(text);
  while (!described.empty() && (described.back() == '\n' || described.back() == '\r' ||
                                described.back() == '.' || described.back() == ' ')) {
    described.pop_back();
  }
  return (described.empty() ? "WinHTTP error" : described) + " (" + std::to_string(error) + ")";
}

std::wstring Part(const wchar_t* text, DWORD length) {
  return text != nullptr ? std::wstring(text, length) : std::wstring();
}

struct Url {
  bool secure = false;
  std::wstring host;
  INTERNET_PORT port = 0;
  std::wstring path;  // with the query
};

bool CrackUrl(const std::wstring& text, Url& url) {
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
      static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts)) return false;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return false;
  }
  url.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  url.host = Part(parts.lpszHostName, parts.dwHostNameLength);
  url.port = parts.nPort;
  url.path = Part(parts.lpszUrlPath, parts.dwUrlPathLength) +
             Part(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (url.path.empty()) url.path = L"/";
  return !url.host.empty();
}

// The player's proxy settings, as Internet Options keep them: a proxy named there, or a
// configuration script or automatic detection, which WinHTTP asks for each URL.
struct ProxySettings {
  std::wstring proxy;
  std::wstring bypass;
  bool autoDetect = false;
  std::wstring scriptUrl;

  // The proxy the deployment names, else the player's.
  static ProxySettings For(const HttpRequest& request) {
    if (request.proxy.empty()) return OfCurrentUser();
    ProxySettings settings;
    settings.proxy = Widen(request.proxy);
    return settings;
  }

  static ProxySettings OfCurrentUser() {
    ProxySettings settings;
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
    if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return settings;
    const auto take = [](wchar_t* text) {
      std::wstring taken = text != nullptr ? text : L"";
      if (text != nullptr) GlobalFree(text);
      return taken;
    };
    settings.autoDetect = config.fAutoDetect != FALSE;
    settings.scriptUrl = take(config.lpszAutoConfigUrl);
    settings.proxy = take(config.lpszProxy);
    settings.bypass = take(config.lpszProxyBypass);
    return settings;
  }
};

// Sets the proxy a configuration script or automatic detection names for url, if any; without
// an answer the request goes direct, as a browser's does.
void ApplyProxyScript(HINTERNET session, HINTERNET request, const ProxySettings& settings,
                      const std::wstring& url) {
  if (!settings.autoDetect && settings.scriptUrl.empty()) return;
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (!settings.scriptUrl.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = settings.scriptUrl.c_str();
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (WinHttpGetProxyForUrl(session, url.c_str(), &options, &info)) {
    WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &info, sizeof info);
    if (info.lpszProxy != nullptr) GlobalFree(info.lpszProxy);
    if (info.lpszProxyBypass != nullptr) GlobalFree(info.lpszProxyBypass);
  }
}

// A number from the response head; -1 when it has none.
int64_t QueryNumber(HINTERNET request, DWORD what) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return -1;
  }
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(text, &end, 10);
  return end != text && *end == L'\0' && value >= 0 ? value : -1;
}

// A text field of the response head; empty when it has none.
std::string QueryText(HINTERNET request, DWORD what) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return "";
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return "";
  }
  text.resize(size / sizeof(wchar_t));
  return Narrow(text);
}

// The request's own header lines: the encoding, and the part asked for when it resumes.
std::wstring RequestHeaders(const HttpRequest& request) {
  // A package is taken byte for byte as it lies on the server: no content encoding is asked
  // for, and WinHTTP decodes none unless told to.
  std::wstring headers = L"Accept-Encoding: identity";
  if (request.rangeFrom > 0) {
    headers += L"\r\nRange: bytes=" + std::to_wstring(request.rangeFrom) + L"-\r\nIf-Range: " +
               Widen(request.ifRange);
  }
  return headers;
}

// One transfer: the request handle, the receiver, and the watchdog that asks it for progress.
class Exchange {
 public:
  Exchange(HINTERNET request, HttpReceiver& receiver)
      : m_request(request), m_receiver(receiver), m_watchdog([this] { Watch(); }) {}
  ~Exchange() {
    {
      const std::lock_guard lock(m_mutex);
      m_done = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
    CloseRequest();
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  HINTERNET Request() const { return m_request; }
  bool Ended() {
    const std::lock_guard lock(m_mutex);
    return m_ended;
  }
  // After WinHTTP's own time-out: the receiver asked once more, which ends the transfer when
  // its stall time has passed too (the watchdog may not have asked since).
  bool Stalled() {
    const std::lock_guard lock(m_mutex);
    if (!m_ended && !m_receiver.Progress(m_total, m_received)) End();
    return m_ended;
  }
  // The head has arrived: the body's announced size, and the head handed to the receiver;
  // false when it ended the transfer.
  bool Start(int64_t total, const HttpHead& head) {
    const std::lock_guard lock(m_mutex);
    m_total = total;
    if (!m_ended && !m_receiver.Head(head)) End();
    return !m_ended;
  }
  // The connection ended before the announced size arrived.
  bool Short() {
    const std::lock_guard lock(m_mutex);
    return m_total > 0 && m_received < m_total;
  }
  // Hands the bytes on and asks for progress; false when the receiver ended the transfer.
  bool Deliver(std::span<const uint8_t> bytes) {
    const std::lock_guard lock(m_mutex);
    if (m_ended) return false;
    m_received += static_cast<int64_t>(bytes.size());
    if (!m_receiver.Receive(bytes) || !m_receiver.Progress(m_total, m_received)) End();
    return !m_ended;
  }

 private:
  void Watch() {
    std::unique_lock lock(m_mutex);
    while (!m_done && !m_ended) {
      m_wake.wait_for(lock, std::chrono::milliseconds(kStopCheckMs));
      if (!m_done && !m_ended && !m_receiver.Progress(m_total, m_received)) End();
    }
  }
  // Under the lock: the transfer ends, and a call blocked on the request returns.
  void End() {
    m_ended = true;
    CloseRequest();
  }
  void CloseRequest() {
    if (m_request != nullptr) WinHttpCloseHandle(std::exchange(m_request, nullptr));
  }

  HINTERNET m_request;
  HttpReceiver& m_receiver;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_done = false;
  bool m_ended = false;
  int64_t m_total = 0;
  int64_t m_received = 0;
  std::thread m_watchdog;
};

// A whole response's body, read into receiver with large reads (WinHTTP is slow with small
// ones). The error text, empty when it all arrived.
std::string ReadBody(Exchange& exchange, size_t readSize) {
  std::vector<uint8_t> buffer(std::clamp<size_t>(readSize, 1, HttpRequest::kLargestRead));
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(exchange.Request(), buffer.data(), static_cast<DWORD>(buffer.size()),
                         &got)) {
      const DWORD error = GetLastError();
      return exchange.Ended() || exchange.Stalled() ? "Callback aborted" : Describe(error);
    }
    if (got == 0) return exchange.Short() ? "Transferred a partial file" : "";
    if (!exchange.Deliver(std::span(buffer.data(), got))) return "Callback aborted";
  }
}

}  // namespace

HttpOutcome WinHttpTransport::Get(const HttpRequest& request, HttpReceiver& receiver) const {
  const std::wstring wideUrl = Widen(request.url);
  Url url;
  if (!CrackUrl(wideUrl, url)) return {"Unsupported protocol"};
  const ProxySettings proxy = ProxySettings::For(request);
  const InternetHandle session(WinHttpOpen(
      L"vrh", proxy.proxy.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
      proxy.proxy.empty() ? WINHTTP_NO_PROXY_NAME : proxy.proxy.c_str(),
      proxy.bypass.empty() ? WINHTTP_NO_PROXY_BYPASS : proxy.bypass.c_str(), 0));
  if (!session) return {"cannot start an HTTP transfer: " + Describe(GetLastError())};
  // Connecting is bounded by the request's time-out; waits for data by the receiver's rules.
  WinHttpSetTimeouts(session.get(), 0, request.connectTimeoutMs, request.stallTimeoutMs,
                     request.stallTimeoutMs);
  const InternetHandle connection(WinHttpConnect(session.get(), url.host.c_str(), url.port, 0));
  if (!connection) return {Describe(GetLastError())};
  HINTERNET handle =
      WinHttpOpenRequest(connection.get(), L"GET", url.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                         WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0);
  if (handle == nullptr) return {Describe(GetLastError())};
  DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
  WinHttpSetOption(handle, WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
  ApplyProxyScript(session.get(), handle, proxy, wideUrl);

  Exchange exchange(handle, receiver);
  HttpOutcome outcome;
  const std::wstring headers = RequestHeaders(request);
  if (!WinHttpSendRequest(handle, headers.c_str(), static_cast<DWORD>(-1),
                          WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(handle, nullptr)) {
    const DWORD error = GetLastError();
    outcome.error = exchange.Ended() || exchange.Stalled() ? "Callback aborted" : Describe(error);
    return outcome;
  }
  outcome.status =
      static_cast<long>(std::max<int64_t>(QueryNumber(handle, WINHTTP_QUERY_STATUS_CODE), 0));
  const int64_t announced = QueryNumber(handle, WINHTTP_QUERY_CONTENT_LENGTH);
  if (outcome.status >= 400) {
    outcome.error = "HTTP response code said error";
  } else if (announced > request.maxBodyBytes) {
    outcome.error = "Maximum file size exceeded";
  } else {
    const HttpHead head{.status = outcome.status,
                        .contentLength = announced,
                        .contentRange = QueryText(handle, WINHTTP_QUERY_CONTENT_RANGE),
                        .etag = QueryText(handle, WINHTTP_QUERY_ETAG),
                        .lastModified = QueryText(handle, WINHTTP_QUERY_LAST_MODIFIED)};
    outcome.error = exchange.Start(std::max<int64_t>(announced, 0), head) ? ReadBody(exchange, request.readSize)
                                                                          : "Callback aborted";
  }
  return outcome;
}

}  // namespace vrh
