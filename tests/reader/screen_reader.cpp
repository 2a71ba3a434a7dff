// A small screen reader for the end-to-end tests: in a process of its own, it reads the program's
// window the way a Windows screen reader does (MSAA: AccessibleObjectFromWindow, the children as
// AccessibleChildren gives them, the default actions and accSelect), and hears the focus and the
// other object events through an out-of-context SetWinEventHook.
//
// Commands come as lines on stdin (UTF-8); each answer is some lines on stdout ending with "end".
//   dump                     the tree: "<indent>role | name | value | states | x,y wxh"
//   do ROLE [NAME]           the default action of the first object of that role (and exact name)
//   focus ROLE [NAME]        accSelect(SELFLAG_TAKEFOCUS)
//   select ROLE [NAME]       accSelect(SELFLAG_TAKESELECTION)
//   focused                  what get_accFocus names
//   type TEXT                the text as key strokes (SendInput) to the window with the focus
//   wait-focus ROLE [NAME]   answers once a focus event on such an object has been heard
//   events                   the events heard since the last "events": "event | role | name"
//   name ID                  what the client area answers for child id ID: "<HRESULT> | name"
//   id ROLE [NAME]           the child id of the first object of that role (and exact name), as
//                            AccessibleChildren gives it (0 for an object with its own interface)
//   hit X Y                  the object at a screen point (AccessibleObjectFromPoint): "role | name"
//   navigate DIR ROLE [NAME] accNavigate from the object, DIR next, previous, firstchild or
//                            lastchild: "role | name" of where it leads
//   do-at X Y                the default action of the object at a screen point (a reader's touch)
//   list                     as dump, for the open list's own popup window (its OBJID_CLIENT)
//   caret                    the caret of the program window's thread (GetGUIThreadInfo), in
//                            screen coordinates: "x,y wxh | blinking" or "| hidden", or "none"; then
//                            "object x,y wxh" as the window's OBJID_CARET places it, or
//                            "object none (HRESULT)" when it places none
// A failure answers "error <what>" before "end". Roles: client statictext button edit combobox
// listitem radio graphic link dialog alert list.

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The interface's id is taken with __uuidof: MinGW's oleacc import library resolves
// IID_IAccessible to a call thunk rather than the GUID itself.

const wchar_t kProgramWindowClass[] = L"Direct2DAppWindow";
const wchar_t kListWindowClass[] = L"ZepDropdownPopup";
constexpr UINT kCommandMessage = WM_APP + 1;
constexpr UINT kWakeMessage = WM_APP + 2;

// ----- text -----

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size);
  return out;
}

void Print(const std::string& line) {
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

// "x,y wxh"
std::string Location(LONG x, LONG y, LONG width, LONG height) {
  return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height);
}

// A text of the program on one line of the answer: a line break shows as "\n".
std::string TakeString(BSTR text) {
  if (!text) return std::string();
  const std::string read = Utf8(std::wstring(text, SysStringLen(text)));
  SysFreeString(text);
  std::string out;
  for (char c : read) {
    if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

// ----- what is read -----

VARIANT ChildId(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::string RoleName(LONG role) {
  switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_STATICTEXT: return "statictext";
    case ROLE_SYSTEM_PUSHBUTTON: return "button";
    case ROLE_SYSTEM_TEXT: return "edit";
    case ROLE_SYSTEM_COMBOBOX: return "combobox";
    case ROLE_SYSTEM_LISTITEM: return "listitem";
    case ROLE_SYSTEM_RADIOBUTTON: return "radio";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_LINK: return "link";
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_ALERT: return "alert";
    case ROLE_SYSTEM_LIST: return "list";
    default: return "role" + std::to_string(role);
  }
}

std::string StateNames(LONG states) {
  static const struct {
    LONG bit;
    const char* name;
  } kNames[] = {{STATE_SYSTEM_FOCUSABLE, "focusable"}, {STATE_SYSTEM_FOCUSED, "focused"},
                {STATE_SYSTEM_CHECKED, "checked"},     {STATE_SYSTEM_SELECTABLE, "selectable"},
                {STATE_SYSTEM_SELECTED, "selected"},   {STATE_SYSTEM_EXPANDED, "expanded"},
                {STATE_SYSTEM_COLLAPSED, "collapsed"}, {STATE_SYSTEM_READONLY, "readonly"},
                {STATE_SYSTEM_OFFSCREEN, "offscreen"}, {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                {STATE_SYSTEM_INVISIBLE, "invisible"}, {STATE_SYSTEM_PROTECTED, "protected"}};
  std::string out;
  for (const auto& state : kNames) {
    if (states & state.bit) out += (out.empty() ? "" : ",") + std::string(state.name);
  }
  return out;
}

// One object as found: the object that answers for it and its child id there.
struct Found {
  IAccessible* holder = nullptr;  // owned
  LONG id = CHILDID_SELF;
  int depth = 0;
  std::string role, name, value, states, location;
};

// Whether a call was refused since this was last cleared: the tree changed under the reading.
bool g_refused = false;

void ReadProperties(Found& found) {
  const VARIANT child = ChildId(found.id);
  VARIANT role;
  VariantInit(&role);
  const HRESULT hr = found.holder->get_accRole(child, &role);
  if (hr == E_INVALIDARG) g_refused = true;
  if (SUCCEEDED(hr) && role.vt == VT_I4) found.role = RoleName(role.lVal);
  VariantClear(&role);
  BSTR text = nullptr;
  if (found.holder->get_accName(child, &text) == S_OK) found.name = TakeString(text);
  text = nullptr;
  if (found.holder->get_accValue(child, &text) == S_OK) found.value = TakeString(text);
  VARIANT state;
  VariantInit(&state);
  if (SUCCEEDED(found.holder->get_accState(child, &state)) && state.vt == VT_I4) found.states = StateNames(state.lVal);
  VariantClear(&state);
  LONG x = 0, y = 0, w = 0, h = 0;
  if (SUCCEEDED(found.holder->accLocation(&x, &y, &w, &h, child))) {
    found.location = Location(x, y, w, h);
  }
}

// Depth first, in the order the children are given: every object below `holder`.
void Walk(IAccessible* holder, int depth, std::vector<Found>& out) {
  LONG count = 0;
  HRESULT hr = holder->get_accChildCount(&count);
  g_refused = g_refused || hr == E_INVALIDARG;
  if (FAILED(hr) || count <= 0) return;
  std::vector<VARIANT> children(static_cast<size_t>(count));
  LONG got = 0;
  hr = AccessibleChildren(holder, 0, count, children.data(), &got);
  g_refused = g_refused || hr == E_INVALIDARG;
  if (FAILED(hr)) return;
  for (LONG i = 0; i < got; ++i) {
    VARIANT& child = children[static_cast<size_t>(i)];
    Found found;
    found.depth = depth;
    if (child.vt == VT_DISPATCH && child.pdispVal) {
      IAccessible* object = nullptr;
      if (SUCCEEDED(child.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&object)))) {
        found.holder = object;
        ReadProperties(found);
        out.push_back(found);
        Walk(object, depth + 1, out);
      }
    } else if (child.vt == VT_I4) {
      holder->AddRef();
      found.holder = holder;
      found.id = child.lVal;
      ReadProperties(found);
      out.push_back(found);
    }
    VariantClear(&child);
  }
}

HWND ProgramWindow() { return FindWindowW(kProgramWindowClass, nullptr); }

// The open list's popup window; null while none is shown.
HWND ListWindow() {
  HWND window = FindWindowW(kListWindowClass, nullptr);
  return window && IsWindowVisible(window) ? window : nullptr;
}

// The client area's object; null, and says why, when there is none.
IAccessible* ClientObject(HWND window) {
  if (!window) {
    Print("error no window to read");
    return nullptr;
  }
  IAccessible* client = nullptr;
  const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&client));
  if (FAILED(hr) || !client) {
    Print("error AccessibleObjectFromWindow answered " + Hex(hr));
    return nullptr;
  }
  return client;
}

void Release(std::vector<Found>& all) {
  for (Found& found : all) found.holder->Release();
  all.clear();
}

// The whole tree of `window` (the program's unless told), the client area first. Empty when
// there is no window to read. A tree that changed while it was read (a page replaced between
// two calls) is read again, a few times.
std::vector<Found> ReadTree(HWND window = ProgramWindow()) {
  std::vector<Found> all;
  for (int attempt = 0; attempt < 5; ++attempt) {
    Release(all);
    IAccessible* client = ClientObject(window);
    if (!client) return all;
    g_refused = false;
    Found root;
    root.holder = client;
    ReadProperties(root);
    all.push_back(root);
    Walk(client, 1, all);
    if (!g_refused) break;
  }
  return all;
}

bool Matches(const Found& found, const std::string& role, const std::string& name) {
  return found.role == role && (name.empty() || found.name == name);
}

// ----- events -----

struct Heard {
  DWORD event;
  HWND window;
  LONG object, child;
};
std::vector<Heard> g_unread;         // raised, not yet looked at
std::vector<std::string> g_events;   // "event | role | name" of those looked at, for "events"
std::vector<std::string> g_focused;  // "role | name" of each focus event, oldest first
size_t g_focus_matched = 0;          // focus events before this one were used by a wait

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  // Only noted here: the objects are read once the call that may be under way has returned.
  if (object != OBJID_CLIENT || !window || window != ProgramWindow()) return;
  g_unread.push_back({event, window, object, child});
  // The callback runs inside GetMessage, which does not return for it: a wait is woken this way.
  PostThreadMessageW(GetCurrentThreadId(), kWakeMessage, 0, 0);
}

std::string EventName(DWORD event) {
  switch (event) {
    case EVENT_OBJECT_FOCUS: return "focus";
    case EVENT_OBJECT_VALUECHANGE: return "value";
    case EVENT_OBJECT_NAMECHANGE: return "name";
    case EVENT_OBJECT_STATECHANGE: return "state";
    case EVENT_OBJECT_SHOW: return "show";
    case EVENT_OBJECT_HIDE: return "hide";
    case EVENT_SYSTEM_ALERT: return "alert";
    default: return "event" + std::to_string(event);
  }
}

// What each event names, read as a screen reader reads it: AccessibleObjectFromEvent.
void ReadHeardEvents() {
  std::vector<Heard> heard;
  heard.swap(g_unread);
  for (const Heard& event : heard) {
    Found found;
    VARIANT child;
    VariantInit(&child);
    std::string what = "?";
    if (event.event != EVENT_OBJECT_HIDE &&
        SUCCEEDED(AccessibleObjectFromEvent(event.window, static_cast<DWORD>(event.object), static_cast<DWORD>(event.child),
                                            &found.holder, &child)) &&
        found.holder) {
      found.id = child.vt == VT_I4 ? child.lVal : CHILDID_SELF;
      ReadProperties(found);
      found.holder->Release();
      what = found.role + " | " + found.name;
      if (event.event == EVENT_OBJECT_FOCUS) g_focused.push_back(what);
    }
    VariantClear(&child);
    g_events.push_back(EventName(event.event) + " | " + what);
  }
}

// ----- commands -----

struct Waiting {
  bool active = false;
  std::string role, name;
} g_wait;

bool FocusHeard(const std::string& role, const std::string& name) {
  const std::string whole = role + " | " + name;
  for (size_t i = g_focus_matched; i < g_focused.size(); ++i) {
    if (g_focused[i] == whole || (name.empty() && g_focused[i].rfind(role + " | ", 0) == 0)) {
      g_focus_matched = i + 1;
      return true;
    }
  }
  return false;
}

void TypeText(const std::wstring& text) {
  HWND window = ProgramWindow();
  if (window) SetForegroundWindow(window);
  std::vector<INPUT> keys;
  for (wchar_t c : text) {
    const SHORT vk = VkKeyScanW(c);
    for (int up = 0; up < 2; ++up) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = static_cast<WORD>(LOBYTE(vk));
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      keys.push_back(input);
    }
  }
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Splits "VERB ROLE NAME..." (the name may hold spaces).
void Split(const std::string& line, std::string* verb, std::string* role, std::string* name) {
  const size_t first = line.find(' ');
  *verb = line.substr(0, first);
  if (first == std::string::npos) return;
  const size_t second = line.find(' ', first + 1);
  *role = line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) *name = line.substr(second + 1);
}

// "role | name" of an object a call gave back: an object of its own or a child id of `holder`.
// Consumes `result`.
std::string Describe(IAccessible* holder, VARIANT& result) {
  Found found;
  if (result.vt == VT_DISPATCH && result.pdispVal) {
    result.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&found.holder));
  } else if (result.vt == VT_I4) {
    holder->AddRef();
    found.holder = holder;
    found.id = result.lVal;
  }
  VariantClear(&result);
  if (!found.holder) return "error nothing there";
  ReadProperties(found);
  found.holder->Release();
  return found.role + " | " + found.name;
}

LONG Direction(const std::string& name) {
  if (name == "next") return NAVDIR_NEXT;
  if (name == "previous") return NAVDIR_PREVIOUS;
  if (name == "firstchild") return NAVDIR_FIRSTCHILD;
  if (name == "lastchild") return NAVDIR_LASTCHILD;
  return 0;
}

// Acts on the first object of the role (and name); false when there is none.
bool ActOn(const std::string& verb, const std::string& role, const std::string& name) {
  std::vector<Found> all = ReadTree();
  if (all.empty()) return false;
  bool done = false;
  for (Found& found : all) {
    if (!Matches(found, role, name)) continue;
    const VARIANT child = ChildId(found.id);
    HRESULT hr = E_INVALIDARG;
    if (verb == "do") hr = found.holder->accDoDefaultAction(child);
    if (verb == "focus") hr = found.holder->accSelect(SELFLAG_TAKEFOCUS, child);
    if (verb == "select") hr = found.holder->accSelect(SELFLAG_TAKESELECTION, child);
    if (Direction(verb)) {
      VARIANT end;
      VariantInit(&end);
      hr = found.holder->accNavigate(Direction(verb), child, &end);
      if (hr == S_OK) Print(Describe(found.holder, end));
      if (hr == S_FALSE) Print("error nothing that way");
    }
    if (FAILED(hr)) Print("error " + verb + " answered " + Hex(hr));
    done = hr == S_OK;
    break;
  }
  if (!done) {
    bool any = false;
    for (const Found& found : all) any = any || Matches(found, role, name);
    if (!any) Print("error no " + role + (name.empty() ? "" : " named " + name));
  }
  Release(all);
  return done;
}

// One line per object of the window's tree, indented by depth.
void PrintTree(HWND window) {
  std::vector<Found> all = ReadTree(window);
  for (const Found& found : all) {
    Print(std::string(static_cast<size_t>(found.depth) * 2, ' ') + found.role + " | " + found.name + " | " +
          found.value + " | " + found.states + " | " + found.location);
  }
  Release(all);
}

// The caret as another process finds it: the window thread's caret, then the caret object.
void PrintCaret() {
  HWND window = ProgramWindow();
  if (!window) {
    Print("error no program window");
    return;
  }
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
    Print("error GetGUIThreadInfo failed with " + std::to_string(GetLastError()));
    return;
  }
  if (!info.hwndCaret) {
    Print("none");
  } else if (info.hwndCaret != window) {
    Print("error the caret lies in another window");
  } else {
    POINT at = {info.rcCaret.left, info.rcCaret.top};
    ClientToScreen(info.hwndCaret, &at);
    Print(Location(at.x, at.y, info.rcCaret.right - info.rcCaret.left, info.rcCaret.bottom - info.rcCaret.top) +
          ((info.flags & GUI_CARETBLINKING) ? " | blinking" : " | hidden"));
  }
  IAccessible* caret = nullptr;
  HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CARET), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&caret));
  LONG x = 0, y = 0, w = 0, h = 0;
  if (SUCCEEDED(hr) && caret) hr = caret->accLocation(&x, &y, &w, &h, ChildId(CHILDID_SELF));
  if (hr == S_OK && w > 0 && h > 0) {
    Print("object " + Location(x, y, w, h));
  } else {
    Print("object none (" + Hex(hr) + ")");
  }
  if (caret) caret->Release();
}

// The object at a screen point, as AccessibleObjectFromPoint finds it: its holder (owned) and
// child id; a null holder, and says why, when there is none.
IAccessible* ObjectAt(const std::string& x, const std::string& y, VARIANT* child) {
  POINT point = {std::atol(x.c_str()), std::atol(y.c_str())};
  IAccessible* object = nullptr;
  VariantInit(child);
  const HRESULT hr = AccessibleObjectFromPoint(point, &object, child);
  if (FAILED(hr) || !object) {
    Print("error AccessibleObjectFromPoint answered " + Hex(hr));
    return nullptr;
  }
  return object;
}

// Returns false when the answer is to wait.
bool Run(const std::string& line) {
  std::string verb, role, name;
  Split(line, &verb, &role, &name);
  if (verb == "dump") {
    PrintTree(ProgramWindow());
  } else if (verb == "list") {
    PrintTree(ListWindow());
  } else if (verb == "caret") {
    PrintCaret();
  } else if (verb == "do" || verb == "focus" || verb == "select") {
    if (ActOn(verb, role, name)) Print("ok");
  } else if (verb == "navigate") {
    // "navigate DIR ROLE [NAME]": the direction stands where the verb does.
    const size_t space = name.find(' ');
    ActOn(role, name.substr(0, space), space == std::string::npos ? "" : name.substr(space + 1));
  } else if (verb == "hit") {
    VARIANT child;
    if (IAccessible* object = ObjectAt(role, name, &child)) {
      Print(Describe(object, child));
      object->Release();
    }
  } else if (verb == "do-at") {
    VARIANT child;
    if (IAccessible* object = ObjectAt(role, name, &child)) {
      const HRESULT hr = object->accDoDefaultAction(child);
      Print(hr == S_OK ? "ok" : "error accDoDefaultAction answered " + Hex(hr));
      VariantClear(&child);
      object->Release();
    }
  } else if (verb == "focused") {
    IAccessible* client = ClientObject(ProgramWindow());
    VARIANT focus;
    VariantInit(&focus);
    if (client && client->get_accFocus(&focus) == S_OK) {
      Found found;
      if (focus.vt == VT_DISPATCH && focus.pdispVal) {
        focus.pdispVal->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&found.holder));
      } else if (focus.vt == VT_I4) {
        client->AddRef();
        found.holder = client;
        found.id = focus.lVal;
      }
      if (found.holder) {
        ReadProperties(found);
        found.holder->Release();
        Print(found.role + " | " + found.name + " | " + found.value);
      }
    } else if (client) {
      Print("error nothing has the focus");
    }
    VariantClear(&focus);
    if (client) client->Release();
  } else if (verb == "type") {
    TypeText(Wide(line.substr(verb.size() + 1)));
    Print("ok");
  } else if (verb == "wait-focus") {
    ReadHeardEvents();
    if (!FocusHeard(role, name)) {
      g_wait = Waiting{true, role, name};
      return false;
    }
    Print("ok");
  } else if (verb == "name") {
    if (IAccessible* client = ClientObject(ProgramWindow())) {
      BSTR text = nullptr;
      const HRESULT hr = client->get_accName(ChildId(std::atol(role.c_str())), &text);
      Print(Hex(hr) + " | " + TakeString(text));
      client->Release();
    }
  } else if (verb == "id") {
    std::vector<Found> all = ReadTree();
    const Found* first = nullptr;
    for (const Found& found : all) {
      if (!first && Matches(found, role, name)) first = &found;
    }
    Print(first ? std::to_string(first->id) : "error no " + role + (name.empty() ? "" : " named " + name));
    Release(all);
  } else if (verb == "events") {
    ReadHeardEvents();
    for (const std::string& event : g_events) Print(event);
    g_events.clear();
  } else {
    Print("error unknown command " + verb);
  }
  return true;
}

// The lines of stdin, each posted to the main thread, which owns every COM object.
DWORD WINAPI ReadCommands(LPVOID main_thread) {
  const DWORD thread = static_cast<DWORD>(reinterpret_cast<uintptr_t>(main_thread));
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string pending;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(in, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    pending.append(buffer, got);
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending.erase(0, end + 1);
      PostThreadMessageW(thread, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
    }
  }
  PostThreadMessageW(thread, WM_QUIT, 0, 0);
  return 0;
}

}  // namespace

int main() {
  CoInitialize(nullptr);
  // Out of context, every process (0): Wine 8 filters WINEVENT_SKIPOWNPROCESS against the wrong
  // process and would drop the program's events.
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) {
    Print("error SetWinEventHook failed");
    return 1;
  }
  MSG message;
  PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the thread's queue, before the reader posts
  HANDLE reader = CreateThread(nullptr, 0, ReadCommands,
                               reinterpret_cast<LPVOID>(static_cast<uintptr_t>(GetCurrentThreadId())), 0, nullptr);
  Print("ready");
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == kCommandMessage && !message.hwnd) {
      std::string* line = reinterpret_cast<std::string*>(message.lParam);
      if (Run(*line)) Print("end");
      delete line;
    } else {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Each event is read as soon as it is heard, while its child id still names its object.
    if (!g_unread.empty()) ReadHeardEvents();
    if (g_wait.active) {
      if (FocusHeard(g_wait.role, g_wait.name)) {
        g_wait.active = false;
        Print("ok");
        Print("end");
      }
    }
  }
  UnhookWinEvent(hook);
  if (reader) CloseHandle(reader);
  CoUninitialize();
  return 0;
}
