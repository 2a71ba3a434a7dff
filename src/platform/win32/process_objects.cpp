#include "platform/win32/process_objects.h"

#include "platform/win32/msxml_transport.h"
#include "platform/win32/win32_desktop.h"
#include "session/session_state.h"

namespace {

// Constructs its value in place and never runs its destructor.
template <typename T>
union NeverDestroyed {
  NeverDestroyed() : value() {}
  ~NeverDestroyed() {}
  T value;
};

NeverDestroyed<SessionState> session;
NeverDestroyed<MsxmlTransport> transport;
NeverDestroyed<Win32Desktop> desktop;

}  // namespace

SessionState& AppSession() { return session.value; }
HttpTransport& AppTransport() { return transport.value; }
Desktop& AppDesktop() { return desktop.value; }
