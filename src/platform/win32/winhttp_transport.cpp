#include "platform/win32/winhttp_transport.h"

#include <windows.h>

#include <winhttp.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "net/declared_length.h"
#include "net/exchange_deadline.h"
#include "net/failure_log.h"
#include "net/redirect_rule.h"
#include "net/reply_encoding.h"
#include "platform/win32/network_thread.h"
#include "platform/win32/system_proxy.h"
#include "platform/win32/text_conversion.h"

namespace {

constexpr wchar_t kUserAgent[] = L"Shopfront/1.0";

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

// A text header of the reply, empty when it has none.
std::string ReplyHeader(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::string();  // no such header
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, &value[0], &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::string();
  }
  value.resize(size / sizeof(wchar_t));
  return WideToUtf8(value);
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

// The protocol of the connection as SChannel names it (SP_PROT_*): the first member of the
// WINHTTP_SECURITY_INFO that WINHTTP_OPTION_SECURITY_INFO gives from Windows 10 build 20348 on
// (Windows 11, Server 2022); 0 where the system cannot tell (older systems, Wine 8).
constexpr DWORD kOptionSecurityInfo = 151;
DWORD NegotiatedProtocol(HINTERNET request) {
  alignas(DWORD) unsigned char info[512] = {};
  DWORD size = sizeof(info);
  if (!WinHttpQueryOption(request, kOptionSecurityInfo, info, &size) || size < sizeof(DWORD)) return 0;
  DWORD protocol = 0;
  std::memcpy(&protocol, info, sizeof(protocol));
  return protocol;
}

// WinHTTP names what was wrong with a certificate only to a status callback.
void CALLBACK NoteSecureFailure(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information,
                                DWORD length) {
  if (status != WINHTTP_CALLBACK_STATUS_SECURE_FAILURE || !context || !information || length < sizeof(DWORD))
    return;
  *reinterpret_cast<DWORD*>(context) = *static_cast<const DWORD*>(information);
}

HINTERNET OpenSession(const ProxyChoice& proxy) {
  switch (proxy.route) {
    case ProxyRoute::kNamed:
      return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, Utf8ToWide(proxy.server).c_str(),
                         WINHTTP_NO_PROXY_BYPASS, 0);
    case ProxyRoute::kDirect:
      return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                         WINHTTP_NO_PROXY_BYPASS, 0);
    default:
      return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                         WINHTTP_NO_PROXY_BYPASS, 0);
  }
}

std::string RouteName(const ProxyChoice& proxy) {
  switch (proxy.route) {
    case ProxyRoute::kNamed:
      return "proxy " + proxy.server;
    case ProxyRoute::kDirect:
      return "direct";
    default:
      return "system setting";
  }
}

// One request and its reply, redirects not followed.
struct Hop {
  bool no_session = false;  // WinHTTP could not be opened at all
  HttpReply reply;
  std::string location;         // the Location header of a redirect
  FailedExchangeFacts failure;  // filled in when the reply is a failure
};

Hop ExchangeOnce(const HttpExchange& exchange, ExchangeCancel& cancel) {
  Hop hop;
  FailedExchangeFacts& facts = hop.failure;
  facts.method = exchange.post ? "POST" : "GET";
  facts.url = exchange.url;
  // Written by the status callback of the request handle, so it outlives that handle.
  DWORD certificate_flags = 0;
  // `error` is the system's, or 0 where the program itself refuses the reply.
  const auto fail = [&hop](const char* step, DWORD error) {
    hop.failure.step = step;
    hop.failure.error = error;
    hop.reply = HttpReply{};
    return std::move(hop);
  };
  UrlParts url;
  if (!SplitUrl(Utf8ToWide(exchange.url), &url)) return fail("address", GetLastError());

  const ProxyChoice proxy = SystemProxyFor(exchange.url);
  facts.route = RouteName(proxy);
  InternetHandle session(OpenSession(proxy));
  if (!session.get()) {
    hop.no_session = true;
    return hop;
  }
  if (url.secure) AskForCurrentTls(session.get());
  const int limit_ms = TimeoutMs(exchange.timeout_s);
  WinHttpSetTimeouts(session.get(), limit_ms, limit_ms, limit_ms, limit_ms);

  InternetHandle connection(WinHttpConnect(session.get(), url.host.c_str(), url.port, 0));
  if (!connection.get()) return fail("connect", GetLastError());
  InternetHandle request(WinHttpOpenRequest(
      connection.get(), exchange.post ? L"POST" : L"GET", url.object.c_str(), nullptr, WINHTTP_NO_REFERER,
      WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0));
  if (!request.get()) return fail("open", GetLastError());
  const CancelByClosing cancellable(cancel, request);
  // Redirects are the core's to follow (net/redirect_rule.h), the same way on every system.
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof(no_redirects));
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&certificate_flags);
  if (WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
    WinHttpSetStatusCallback(request.get(), NoteSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
  }
  // After the connection is made the protocol is known, and the certificate's problems where
  // the handshake failed.
  const auto fail_connected = [&](const char* step, DWORD error) {
    if (url.secure) {
      facts.tls_protocol = NegotiatedProtocol(request.get());
      facts.certificate_flags = certificate_flags;
    }
    return fail(step, error);
  };

  std::wstring headers;
  if (exchange.post && !exchange.content_type.empty()) {
    headers = L"Content-Type: " + Utf8ToWide(exchange.content_type) + L"\r\n";
  }
  // The body goes out as the UTF-8 bytes it already is.
  const std::string body = exchange.post ? exchange.body : std::string();
  if (body.size() > static_cast<size_t>(MAXDWORD)) return fail("send", 0);
  const DWORD body_len = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1),
                          body_len ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA, body_len,
                          body_len, 0)) {
    return fail_connected("send", GetLastError());
  }
  if (!WinHttpReceiveResponse(request.get(), nullptr)) return fail_connected("receive", GetLastError());

  DWORD status = 0;
  DWORD status_size = sizeof(status);
  if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
    return fail_connected("status", GetLastError());
  }
  facts.status = static_cast<int32_t>(status);
  // A proxy that wants a password answers for the shop: no reply of the shop's came.
  if (status == HTTP_STATUS_PROXY_AUTH_REQ) return fail_connected("proxy authentication", 0);
  if (DeclaresOversizedBody(ReplyHeader(request.get(), WINHTTP_QUERY_CONTENT_LENGTH))) {
    return fail_connected("length", 0);
  }
  if (!ContentEncodingIsReadable(ReplyHeader(request.get(), WINHTTP_QUERY_CONTENT_ENCODING))) {
    return fail_connected("content coding", 0);
  }
  if (!ReadBody(request.get(), &hop.reply.body)) return fail_connected("read", GetLastError());
  hop.reply.status = static_cast<int32_t>(status);
  hop.reply.ok = hop.reply.status >= 200 && hop.reply.status <= 399;
  hop.location = ReplyHeader(request.get(), WINHTTP_QUERY_LOCATION);
  if (!hop.reply.ok && url.secure) facts.tls_protocol = NegotiatedProtocol(request.get());
  facts.step = "status";
  return hop;
}

}  // namespace

HttpReply WinhttpTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  HttpExchange current = exchange;
  for (int redirects = 0;; ++redirects) {
    Hop hop = ExchangeOnce(current, cancel);
    if (hop.no_session) return fallback_.Exchange(exchange, cancel);
    if (redirects < kMaxRedirects) {
      std::optional<HttpExchange> next = FollowRedirect(current, hop.reply.status, hop.location);
      if (next) {
        current = std::move(*next);
        continue;
      }
    }
    if (!hop.reply.ok) {
      const std::string line = FailedExchangeLogLine(hop.failure) + "\n";
      OutputDebugStringA(line.c_str());
    }
    return hop.reply;
  }
}

void WinhttpTransport::StartHelper(std::function<void()> body) { StartNetworkThread(std::move(body)); }
