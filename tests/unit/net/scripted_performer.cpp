#include "net/scripted_performer.h"

#include <utility>

#include <gtest/gtest.h>

ScriptedPerformer::ScriptedPerformer(StackShape shape, std::vector<ScriptedRequest> script)
    : shape_(shape), script_(std::move(script)) {
  if (shape_ != StackShape::kMsxml) return;
  for (ScriptedRequest& request : script_) {
    std::string whole;
    for (const std::string& piece : request.pieces) whole += piece;
    request.pieces.assign(1, std::move(whole));
  }
}

bool ScriptedPerformer::Send(const HttpExchange& request, ReplyHead* head, RequestFailure* failure) {
  sent_.push_back(request);
  if (sent_.size() > script_.size()) {
    ADD_FAILURE() << "request " << sent_.size() << " was not scripted: " << request.url;
    *failure = RequestFailure{"send", TransportFault::kOther, 0};
    return false;
  }
  const ScriptedRequest& scripted = script_[sent_.size() - 1];
  if (scripted.send_failure) {
    *failure = *scripted.send_failure;
    return false;
  }
  *head = scripted.head;
  return true;
}

bool ScriptedPerformer::ReadBody(const BodyPieceSink& take, RequestFailure* failure) {
  const ScriptedRequest& scripted = script_[sent_.size() - 1];
  for (const std::string& piece : scripted.pieces) {
    ++pieces_offered_;
    if (!take(piece)) return true;
  }
  if (scripted.read_failure) {
    *failure = *scripted.read_failure;
    return false;
  }
  return true;
}

ConnectionFacts ScriptedPerformer::LastConnection() {
  ConnectionFacts facts;
  if (shape_ == StackShape::kWinhttp) {
    facts.route = kScriptedRoute;
    facts.tls.protocol = TlsProtocol::kTls12;
  }
  return facts;
}
