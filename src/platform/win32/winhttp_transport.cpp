#include "platform/win32/winhttp_transport.h"

#include <windows.h>

#include <winhttp.h>

#include <climits>
#include <string>
#include <utility>

#include "net/declared_length.h"
#include "net/exchange_deadline.h"
#include "platform/win32/network_thread.h"
#include "platform/win32/text_conversion.h"

namespace {

// Closes a WinHTTP handle when the exchange leaves, whichever way it leaves.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) WinHttpCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  // Someone else has closed the handle.
  void Forget() { handle_ = nullptr; }

 private:
  HINTERNET handle_;
};

struct UrlParts {
  std::wstring host;
  std::wstring object;  // path and query
  INTERNET_PORT port = 0;
  bool secure = false;
};

bool SplitUrl(const std::wstring& url, UrlParts* parts) {
  URL_COMPONENTS c = {};
  c.dwStructSize = sizeof(c);
  c.dwSchemeLength = static_cast<DWORD>(-1);
  c.dwHostNameLength = static_cast<DWORD>(-1);
  c.dwUrlPathLength = static_cast<DWORD>(-1);
  c.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &c)) return false;
  if (c.nScheme != INTERNET_SCHEME_HTTP && c.nScheme != INTERNET_SCHEME_HTTPS) return false;
  if (!c.lpszHostName || c.dwHostNameLength == 0) return false;
  parts->host.assign(c.lpszHostName, c.dwHostNameLength);
  if (c.lpszUrlPath) parts->object.assign(c.lpszUrlPath, c.dwUrlPathLength);
  if (c.lpszExtraInfo) parts->object.append(c.lpszExtraInfo, c.dwExtraInfoLength);
  if (parts->object.empty()) parts->object = L"/";
  parts->port = c.nPort;
  parts->secure = c.nScheme == INTERNET_SCHEME_HTTPS;
  return true;
}

int TimeoutMs(int32_t timeout_s) {
  const long long seconds = timeout_s > 0 ? timeout_s : 30;
  const long long ms = seconds * 1000;
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// While it lives, closing the request handle is the exchange's cancel action. The action closes
// the handle under the cancel's lock; once unregistered, a handle it has closed is forgotten.
class CancelByClosing {
 public:
  CancelByClosing(ExchangeCancel& cancel, InternetHandle& request) : cancel_(cancel), request_(request) {
    HINTERNET handle = request.get();
    cancel_.SetAction([handle] { WinHttpCloseHandle(handle); });
  }
  ~CancelByClosing() {
    if (cancel_.ClearAction()) request_.Forget();
  }
  CancelByClosing(const CancelByClosing&) = delete;
  CancelByClosing& operator=(const CancelByClosing&) = delete;

 private:
  ExchangeCancel& cancel_;
  InternetHandle& request_;
};

// Reads the whole body; false when the connection fails part-way, since a cut body is no reply,
// and past kMaxReplyBodyBytes, which is no reply either.
bool ReadBody(HINTERNET request, std::string* body) {
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) return false;
    if (available == 0) return true;
    if (available > kMaxReplyBodyBytes - body->size()) return false;
    const size_t old_size = body->size();
    body->resize(old_size + available);
    DWORD read = 0;
    if (!WinHttpReadData(request, &(*body)[old_size], available, &read)) return false;
    body->resize(old_size + read);
    if (read == 0) return true;
  }
}

// Whether the reply names a body past kMaxReplyBodyBytes in its Content-Length header, so that
// none of it need be received. A reply without the header is judged by its bytes as they come.
bool AnnouncesOversizedBody(HINTERNET request) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &size, WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;  // no such header
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, &value[0], &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  value.resize(size / sizeof(wchar_t));
  return DeclaresOversizedBody(WideToUtf8(value));
}

// Windows 7 offers TLS 1.2 only when asked, so a shop that accepts nothing older would fail
// there. Each set is tried in turn: a system without TLS 1.3 refuses the first, and one
// without the TLS 1.2 update refuses both and keeps its own default.
void AskForCurrentTls(HINTERNET session) {
  const DWORD choices[] = {
      WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3,
      WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2,
  };
  for (DWORD protocols : choices) {
    if (WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) return;
  }
}

}  // namespace

HttpReply WinhttpTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  const HttpReply failed;
  UrlParts url;
  if (!SplitUrl(Utf8ToWide(exchange.url), &url)) return failed;

  InternetHandle session(WinHttpOpen(L"Shopfront/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session.get()) return fallback_.Exchange(exchange, cancel);
  if (url.secure) AskForCurrentTls(session.get());
  const int limit_ms = TimeoutMs(exchange.timeout_s);
  WinHttpSetTimeouts(session.get(), limit_ms, limit_ms, limit_ms, limit_ms);

  InternetHandle connection(WinHttpConnect(session.get(), url.host.c_str(), url.port, 0));
  if (!connection.get()) return failed;
  InternetHandle request(WinHttpOpenRequest(
      connection.get(), exchange.post ? L"POST" : L"GET", url.object.c_str(), nullptr, WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request.get()) return failed;
  const CancelByClosing cancellable(cancel, request);

  std::wstring headers;
  if (exchange.post && !exchange.content_type.empty()) {
    headers = L"Content-Type: " + Utf8ToWide(exchange.content_type) + L"\r\n";
  }
  // The body goes out as the UTF-8 bytes it already is.
  const std::string body = exchange.post ? exchange.body : std::string();
  if (body.size() > static_cast<size_t>(MAXDWORD)) return failed;
  const DWORD body_len = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1),
                          body_len ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA, body_len,
                          body_len, 0)) {
    return failed;
  }
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return failed;

  DWORD status = 0;
  DWORD status_size = sizeof(status);
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
    return failed;
  }
  if (AnnouncesOversizedBody(request.get())) return failed;
  HttpReply reply;
  if (!ReadBody(request.get(), &reply.body)) return failed;
  reply.status = static_cast<int32_t>(status);
  reply.ok = reply.status >= 200 && reply.status <= 399;
  return reply;
}

void WinhttpTransport::StartHelper(std::function<void()> body) { StartNetworkThread(std::move(body)); }
