#pragma once
// What WinHTTP, SChannel and COM report, turned into the core's named facts
// (net/transport_fault.h), and where the exchange's failure line goes. The numbers of the
// system stay on this side.

#include <windows.h>

#include <string>

#include "net/exchange_sequence.h"
#include "net/single_request.h"

// Stores `what` in `failure` and gives false, for a performer's calls that end there.
bool Failing(RequestFailure* failure, RequestFailure what);

// A request that failed at `step` with a Win32 or WinHTTP error code.
RequestFailure FailureOfSystemError(const char* step, DWORD error);

// The same for a COM result; one that wraps a Win32 code is reported as that code.
RequestFailure FailureOfHresult(const char* step, HRESULT result);

// The protocol named by SChannel's SP_PROT_* bits of a connection; 0 is not known.
TlsProtocolFact TlsProtocolOf(DWORD protocol_bits);

// The problems named by WinHTTP's secure-failure flags (WINHTTP_CALLBACK_STATUS_FLAG_*).
CertificateProblems CertificateProblemsOf(DWORD secure_failure_flags);

// Writes the outcome's failure line, if it has one, to the debugger output, and hands over
// its reply.
HttpReply ReplyAfterLogging(ExchangeOutcome outcome);
