#pragma once
// A scripted SingleRequestPerformer in the two shapes of the program's HTTP stacks: WinHTTP's,
// which reports every reply (redirects one by one) and hands the body over in pieces, and
// MSXML's, which has followed redirects itself and hands the body over whole.

#include <optional>
#include <string>
#include <vector>

#include "net/single_request.h"

enum class StackShape { kWinhttp, kMsxml };

// What the stack does for one request.
struct ScriptedRequest {
  std::optional<RequestFailure> send_failure;  // no head at all
  ReplyHead head;
  std::vector<std::string> pieces;             // the body, in the pieces the stack hands over
  std::optional<RequestFailure> read_failure;  // the connection breaks after the pieces
};

class ScriptedPerformer final : public SingleRequestPerformer {
 public:
  // WinHTTP's shape names its route and protocol; MSXML's names neither, as the real one.
  ScriptedPerformer(StackShape shape, std::vector<ScriptedRequest> script);

  bool Send(const HttpExchange& request, ReplyHead* head, RequestFailure* failure) override;
  bool ReadBody(const BodyPieceSink& take, RequestFailure* failure) override;
  ConnectionFacts LastConnection() override;
  bool FollowsRedirectsItself() const override { return shape_ == StackShape::kMsxml; }

  const std::vector<HttpExchange>& Sent() const { return sent_; }
  // The pieces handed to the sequence so far, refused ones included.
  size_t PiecesOffered() const { return pieces_offered_; }

 private:
  StackShape shape_;
  std::vector<ScriptedRequest> script_;
  std::vector<HttpExchange> sent_;
  size_t pieces_offered_ = 0;
};

// The route and protocol the WinHTTP shape reports.
inline constexpr char kScriptedRoute[] = "proxy 127.0.0.1:3128";
