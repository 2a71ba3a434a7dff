#include "platform/win32/winhttp_transport.h"

#include <windows.h>

#include <winhttp.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/exchange_sequence.h"
#include "net/single_request.h"
#include "platform/win32/network_thread.h"
#include "platform/win32/stack_facts.h"
#include "platform/win32/system_proxy.h"
#include "platform/win32/text_conversion.h"

namespace {

constexpr wchar_t kUserAgent[] = L"Shopfront/1.0";

// Closes a WinHTTP handle when the exchange leaves, whichever way it leaves.
class InternetHandle {
 public:
  InternetHandle() = default;
  ~InternetHandle() {
    if (handle_) WinHttpCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  // Takes the handle to close (once, on a handle that holds none yet).
  void Own(HINTERNET handle) { handle_ = handle; }
  // Someone else has closed the handle.
  void Forget() { handle_ = nullptr; }

 private:
  HINTERNET handle_ = nullptr;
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

// The requests of one exchange through WinHTTP, one at a time: each takes the proxy the system
// names for its address, and its handles stay open until its body has been read (or the next
// request begins). Redirects are never followed here.
class WinhttpRequests final : public SingleRequestPerformer {
 public:
  explicit WinhttpRequests(ExchangeCancel& cancel) : cancel_(cancel) {}

  bool Send(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure) override;
  bool ReadBody(const BodyPieceSink& take, RequestFailure* failure) override;
  ConnectionFacts LastConnection() override;
  bool FollowsRedirectsItself() const override { return false; }

 private:
  // Closed in reverse order: the cancel action goes before the handle it closes.
  struct OpenRequest {
    InternetHandle session;
    InternetHandle connection;
    InternetHandle request;
    std::optional<CancelByClosing> cancellable;
  };

  ExchangeCancel& cancel_;
  std::string route_;
  bool secure_ = false;
  // Written by the status callback of the request handle, so it outlives that handle.
  DWORD certificate_flags_ = 0;
  std::unique_ptr<OpenRequest> open_;
};

bool WinhttpRequests::Send(const HttpExchange& exchange, ReplyHead* head, RequestFailure* failure) {
  open_.reset();
  route_.clear();
  secure_ = false;
  certificate_flags_ = 0;
  UrlParts url;
  if (!SplitUrl(Utf8ToWide(exchange.url), &url))
    return Failing(failure, FailureOfSystemError("address", GetLastError()));

  const ProxyChoice proxy = SystemProxyFor(exchange.url);
  route_ = RouteName(proxy);
  open_ = std::make_unique<OpenRequest>();
  open_->session.Own(OpenSession(proxy));
  if (!open_->session.get()) {
    return Failing(failure, RequestFailure{"session", TransportFault::kStackUnavailable, GetLastError()});
  }
  if (url.secure) AskForCurrentTls(open_->session.get());
  const int limit_ms = StackTimeoutMs(exchange);
  WinHttpSetTimeouts(open_->session.get(), limit_ms, limit_ms, limit_ms, limit_ms);

  open_->connection.Own(WinHttpConnect(open_->session.get(), url.host.c_str(), url.port, 0));
  if (!open_->connection.get()) return Failing(failure, FailureOfSystemError("connect", GetLastError()));
  open_->request.Own(WinHttpOpenRequest(open_->connection.get(), exchange.post ? L"POST" : L"GET",
                                        url.object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, url.secure ? WINHTTP_FLAG_SECURE : 0));
  const HINTERNET request = open_->request.get();
  if (!request) return Failing(failure, FailureOfSystemError("open", GetLastError()));
  // From here on the protocol is known, and the certificate's problems where the handshake failed.
  secure_ = url.secure;
  open_->cancellable.emplace(cancel_, open_->request);
  // Redirects are the core's to follow, the same way on every system.
  DWORD no_redirects = WINHTTP_DISABLE_REDIRECTS;
  WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &no_redirects, sizeof(no_redirects));
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&certificate_flags_);
  if (WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
    WinHttpSetStatusCallback(request, NoteSecureFailure, WINHTTP_CALLBACK_FLAG_SECURE_FAILURE, 0);
  }

  std::wstring headers;
  if (exchange.post && !exchange.content_type.empty()) {
    headers = L"Content-Type: " + Utf8ToWide(exchange.content_type) + L"\r\n";
  }
  // The body goes out as the UTF-8 bytes it already is.
  const std::string body = exchange.post ? exchange.body : std::string();
  if (body.size() > static_cast<size_t>(MAXDWORD)) return Failing(failure, FailureOfSystemError("send", 0));
  const DWORD body_len = static_cast<DWORD>(body.size());
  if (!WinHttpSendRequest(request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          headers.empty() ? 0 : static_cast<DWORD>(-1),
                          body_len ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA, body_len,
                          body_len, 0)) {
    return Failing(failure, FailureOfSystemError("send", GetLastError()));
  }
  if (!WinHttpReceiveResponse(request, nullptr))
    return Failing(failure, FailureOfSystemError("receive", GetLastError()));

  DWORD status = 0;
  DWORD status_size = sizeof(status);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
    return Failing(failure, FailureOfSystemError("status", GetLastError()));
  }
  head->status = static_cast<int32_t>(status);
  head->content_length = ReplyHeader(request, WINHTTP_QUERY_CONTENT_LENGTH);
  head->content_encoding = ReplyHeader(request, WINHTTP_QUERY_CONTENT_ENCODING);
  head->location = ReplyHeader(request, WINHTTP_QUERY_LOCATION);
  return true;
}

bool WinhttpRequests::ReadBody(const BodyPieceSink& take, RequestFailure* failure) {
  // Pieces of at most this size, whatever WinHTTP says it holds, so that a piece past the
  // limit is refused before much of it is read.
  constexpr DWORD kPieceBytes = 64 * 1024;
  const HINTERNET request = open_->request.get();
  std::string piece;
  for (;;) {
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available))
      return Failing(failure, FailureOfSystemError("read", GetLastError()));
    if (available == 0) return true;
    piece.resize(available < kPieceBytes ? available : kPieceBytes);
    DWORD read = 0;
    if (!WinHttpReadData(request, &piece[0], static_cast<DWORD>(piece.size()), &read)) {
      return Failing(failure, FailureOfSystemError("read", GetLastError()));
    }
    if (read == 0) return true;
    if (!take(std::string_view(piece.data(), read))) return true;
  }
}

ConnectionFacts WinhttpRequests::LastConnection() {
  ConnectionFacts facts;
  facts.route = route_;
  if (secure_) {
    facts.tls = TlsProtocolOf(NegotiatedProtocol(open_->request.get()));
    facts.certificate = CertificateProblemsOf(certificate_flags_);
  }
  return facts;
}

}  // namespace

HttpReply WinhttpTransport::Exchange(const HttpExchange& exchange, ExchangeCancel& cancel) {
  ExchangeOutcome outcome;
  {
    WinhttpRequests requests(cancel);
    outcome = RunExchange(exchange, requests);
  }
  if (outcome.fault == TransportFault::kStackUnavailable) return fallback_.Exchange(exchange, cancel);
  return ReplyAfterLogging(std::move(outcome));
}

void WinhttpTransport::StartHelper(std::function<void()> body) { StartNetworkThread(std::move(body)); }
