#include "platform/win32/accessible_window.h"

#include <oleacc.h>

#include <string>
#include <utility>
#include <vector>

#include "access/popup_reading.h"
#include "access/reader_actions.h"
#include "access/reader_geometry.h"
#include "gfx/accessible.h"
#include "gfx/reader_ids.h"
#include "platform/win32/graphics_device.h"
#include "platform/win32/main_window.h"
#include "platform/win32/process_objects.h"
#include "platform/win32/text_conversion.h"
#include "purchase/ui_context.h"

namespace {

// The interface's id is taken with __uuidof: MinGW's oleacc import library resolves
// IID_IAccessible to a call thunk rather than the GUID itself.

constexpr int32_t kClient = -1;  // the index of the client area itself: the objects' root
constexpr int32_t kNoList = -2;  // what a list's popup shows while the list is not in the tree
constexpr int32_t kGone = -3;    // an object held by its reader id that the tree no longer has

// Which window handed an object out, and which part of the main window's tree it shows.
struct View {
  HWND window = nullptr;  // the window that answered WM_GETOBJECT: locations are on its client area
  HWND main = nullptr;    // the main window, whose last frame the objects are
  std::string list;       // the dropdown whose open list the window shows; empty: the whole tree
};

// The tree as it is now; null once a window of the view is gone. Before the first frame of the
// page on screen there is nothing to read.
const AccessibleTree* TreeNow(const View& view) {
  if (!IsWindow(view.main) || !IsWindow(view.window)) return nullptr;
  static const AccessibleTree kNothing;
  const AccessibleTree* tree = ReadableFrame(CurrentUi(AppSession()));
  return tree ? tree : &kNothing;
}

bool Exists(const AccessibleTree& tree, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < tree.objects.size();
}

std::vector<int32_t> ChildrenOf(const AccessibleTree& tree, int32_t parent) {
  std::vector<int32_t> children;
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    if (tree.objects[i].parent == parent) children.push_back(static_cast<int32_t>(i));
  }
  return children;
}

bool HasChildren(const AccessibleTree& tree, int32_t index) {
  for (const AccessibleObject& object : tree.objects) {
    if (object.parent == index) return true;
  }
  return false;
}

// Whether `index` lies inside `ancestor` (the client holds everything).
bool Within(const AccessibleTree& tree, int32_t index, int32_t ancestor) {
  // A parent lies before its children, so the walk only goes back; a bad link ends it.
  for (int32_t at = index; Exists(tree, at); at = tree.objects[at].parent) {
    if (at == ancestor) return true;
    if (tree.objects[at].parent >= at) break;
  }
  return ancestor == kClient;
}

LONG RoleOf(AccessRole role) {
  switch (role) {
    case AccessRole::kStaticText: return ROLE_SYSTEM_STATICTEXT;
    case AccessRole::kPushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessRole::kEditableText: return ROLE_SYSTEM_TEXT;
    case AccessRole::kComboBox: return ROLE_SYSTEM_COMBOBOX;
    case AccessRole::kListItem: return ROLE_SYSTEM_LISTITEM;
    case AccessRole::kRadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case AccessRole::kGraphic: return ROLE_SYSTEM_GRAPHIC;
    case AccessRole::kLink: return ROLE_SYSTEM_LINK;
    case AccessRole::kDialog: return ROLE_SYSTEM_DIALOG;
    case AccessRole::kAlert: return ROLE_SYSTEM_ALERT;
  }
  return ROLE_SYSTEM_STATICTEXT;
}

LONG StatesOf(uint32_t states) {
  static const struct {
    uint32_t ours;
    LONG system;
  } kStates[] = {
      {kAccessFocusable, STATE_SYSTEM_FOCUSABLE}, {kAccessFocused, STATE_SYSTEM_FOCUSED},
      {kAccessChecked, STATE_SYSTEM_CHECKED},     {kAccessSelectable, STATE_SYSTEM_SELECTABLE},
      {kAccessSelected, STATE_SYSTEM_SELECTED},   {kAccessExpanded, STATE_SYSTEM_EXPANDED},
      {kAccessCollapsed, STATE_SYSTEM_COLLAPSED}, {kAccessReadOnly, STATE_SYSTEM_READONLY},
      {kAccessOffscreen, STATE_SYSTEM_OFFSCREEN},
  };
  LONG system = 0;
  for (const auto& state : kStates) {
    if (states & state.ours) system |= state.system;
  }
  return system;
}

bool HasAction(const AccessibleObject& object) { return object.target >= 0 || object.option >= 0; }

// The verb a reader speaks for the default action.
const wchar_t* ActionVerb(const AccessibleObject& object) {
  if (!HasAction(object)) return nullptr;
  switch (object.role) {
    case AccessRole::kComboBox: return (object.states & kAccessExpanded) ? L"关闭" : L"打开";
    case AccessRole::kListItem:
    case AccessRole::kRadioButton: return L"选择";
    case AccessRole::kLink: return L"打开";
    case AccessRole::kEditableText: return L"编辑";
    default: return L"按下";
  }
}

HRESULT Text(const std::wstring& text, BSTR* out) {
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// A UTF-8 text of the core; S_FALSE and no string when it is empty.
HRESULT Utf8Text(const std::string& text, BSTR* out) {
  *out = nullptr;
  return text.empty() ? S_FALSE : Text(Utf8ToWide(text), out);
}

// What the view's window shows of the tree as it is now: the object its root stands for
// (kClient: the whole tree) and where its client area begins in the tree's DIPs.
PopupReading Shown(const View& view) {
  if (view.list.empty()) return PopupReading{kClient, PointF{}};
  const std::optional<PopupReading> list = PopupReadingOf(CurrentUi(AppSession()), view.list);
  return list ? *list : PopupReading{kNoList, PointF{}};
}

// One object of the tree that has objects of its own (the client area, a dropdown with its rows,
// the dialog with its parts), with its children in drawing order as enumerated by readers.
class AccessibleNode final : public IAccessible, public IEnumVARIANT {
 public:
  // `held`: the reader id of the object it stands for; kWindowReaderId: the view's root.
  AccessibleNode(View view, int32_t held, size_t cursor = 0) : view_(std::move(view)), held_(held), cursor_(cursor) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
    } else if (riid == IID_IEnumVARIANT) {
      *out = static_cast<IEnumVARIANT*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: readers use the interface's own methods; nothing is scripted through it.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    if (self == kClient) {
      return AccessibleObjectFromWindow(view_.window, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                        reinterpret_cast<void**>(parent));
    }
    const int32_t above = tree->objects[self].parent;
    *parent = new AccessibleNode(view_, Exists(*tree, above) ? tree->objects[above].id : kWindowReaderId);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    *count = static_cast<LONG>(ChildrenOf(*tree, InTree(self)).size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    if (index == SelfIn(*tree)) return E_INVALIDARG;  // CHILDID_SELF names no child
    if (!HasChildren(*tree, index)) return S_FALSE;  // a simple element: asked through its parent
    *out = new AccessibleNode(view_, tree->objects[index].id);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    if (index == kClient && view_.list.empty()) {
      wchar_t title[256] = {};
      GetWindowTextW(view_.window, title, 256);
      return Text(title, name);
    }
    // A list's popup is named as its box.
    const int32_t named = InTree(index);
    return Exists(*tree, named) ? Utf8Text(tree->objects[named].name, name) : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    if (index == kClient) return S_FALSE;
    const AccessibleObject& object = tree->objects[index];
    // An empty field or box still has a value: the empty one.
    if (object.role == AccessRole::kEditableText || object.role == AccessRole::kComboBox) {
      return Text(Utf8ToWide(object.value), value);
    }
    return Utf8Text(object.value, value);
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return NoText(child, text); }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override { return NoText(child, text); }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
    return NoText(child, text);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    if (topic) *topic = 0;
    return NoText(child, file);
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    role->vt = VT_I4;
    if (index != kClient) {
      role->lVal = RoleOf(tree->objects[index].role);
    } else {
      role->lVal = view_.list.empty() ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_LIST;
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    VariantInit(state);
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    state->vt = VT_I4;
    if (index == kClient && !view_.list.empty()) {
      // A list's popup never takes the focus: the main window keeps it.
      state->lVal = IsWindowVisible(view_.window) ? 0 : STATE_SYSTEM_INVISIBLE;
    } else if (index == kClient) {
      // The client area holds the keyboard focus itself while no object of it has it.
      const bool focused = GetFocus() == view_.window && FocusedObject(*tree) < 0;
      state->lVal = STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0) |
                    (IsWindowEnabled(view_.window) ? 0 : STATE_SYSTEM_UNAVAILABLE);
    } else {
      state->lVal = StatesOf(tree->objects[index].states);
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    const int32_t focused = FocusedObject(*tree);
    const int32_t shown = InTree(self);
    if (focused >= 0 && focused != shown && Within(*tree, focused, shown)) return ChildVariant(*tree, focused, focus);
    if (focused == shown || (self == kClient && GetFocus() == view_.window)) {
      focus->vt = VT_I4;
      focus->lVal = CHILDID_SELF;
      return S_OK;
    }
    return S_FALSE;  // VT_EMPTY: the focus lies elsewhere
  }

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    for (int32_t child : ChildrenOf(*tree, InTree(self))) {
      if (tree->objects[child].states & kAccessSelected) return ChildVariant(*tree, child, selection);
    }
    return S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    const wchar_t* verb = index == kClient ? nullptr : ActionVerb(tree->objects[index]);
    return verb ? Text(verb, action) : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    if (flags & ~(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION)) return E_INVALIDARG;
    if (flags & SELFLAG_TAKEFOCUS) {
      // Typing reaches the object only through the main window's own keyboard focus.
      if (GetFocus() != view_.main) SetFocus(view_.main);
      if (index != kClient) {
        if (!IsWindowEnabled(view_.main)) return E_ACCESSDENIED;
        UiContext ui = CurrentUi(AppSession());
        if (!TakeFocus(ui, index)) return DISP_E_MEMBERNOTFOUND;
      }
      InvalidateRect(view_.main, nullptr, FALSE);
    }
    if (flags & SELFLAG_TAKESELECTION) {
      // Choosing a row or an option is what its default action does.
      if (index == kClient) return DISP_E_MEMBERNOTFOUND;
      const AccessRole role = tree->objects[index].role;
      if (role != AccessRole::kListItem && role != AccessRole::kRadioButton) return DISP_E_MEMBERNOTFOUND;
      return Act(index);
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    RECT pixels = {};
    if (index == kClient) {
      GetClientRect(view_.window, &pixels);
    } else {
      const PixelRect rect = PixelsInView(tree->objects[index].rect, Shown(view_).origin, WindowDpi());
      pixels = RECT{rect.left, rect.top, rect.right, rect.bottom};
    }
    POINT origin = {pixels.left, pixels.top};
    ClientToScreen(view_.window, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = pixels.right - pixels.left;
    *height = pixels.bottom - pixels.top;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    VariantInit(end);
    const AccessibleTree* tree = nullptr;
    int32_t from = 0;
    HRESULT hr = Lookup(start, &tree, &from);
    if (hr != S_OK) return hr;
    std::vector<int32_t> row;
    size_t at = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        row = ChildrenOf(*tree, InTree(from));
        if (row.empty()) return S_FALSE;
        return ChildVariant(*tree, direction == NAVDIR_FIRSTCHILD ? row.front() : row.back(), end);
      case NAVDIR_NEXT:
      case NAVDIR_PREVIOUS:
        // The client area's own siblings are the window's business.
        if (from == kClient) return S_FALSE;
        row = ChildrenOf(*tree, tree->objects[from].parent);
        while (at < row.size() && row[at] != from) ++at;
        if (direction == NAVDIR_NEXT) return at + 1 < row.size() ? ChildVariant(*tree, row[at + 1], end) : S_FALSE;
        return at > 0 ? ChildVariant(*tree, row[at - 1], end) : S_FALSE;
      default:
        return DISP_E_MEMBERNOTFOUND;  // no navigation by direction on the screen
    }
  }

  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
    if (!found) return E_POINTER;
    VariantInit(found);
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    POINT point = {x, y};
    ScreenToClient(view_.window, &point);
    const PointF at = DipsInView(point.x, point.y, Shown(view_).origin, WindowDpi());
    const float dx = at.x;
    const float dy = at.y;
    // The last drawn lies on top, and a parent is drawn before what lies in it.
    const int32_t shown = InTree(self);
    for (size_t i = tree->objects.size(); i-- > 0;) {
      const int32_t index = static_cast<int32_t>(i);
      if (index == shown || !Within(*tree, index, shown)) continue;
      if (RectContains(tree->objects[i].rect, dx, dy)) return ChildVariant(*tree, index, found);
    }
    RECT client = {};
    GetClientRect(view_.window, &client);
    const bool inside = self == kClient ? PtInRect(&client, point) != FALSE
                                        : RectContains(tree->objects[self].rect, dx, dy);
    if (!inside) return S_FALSE;
    found->vt = VT_I4;
    found->lVal = CHILDID_SELF;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    HRESULT hr = Lookup(child, &tree, &index);
    if (hr != S_OK) return hr;
    if (index == kClient) return DISP_E_MEMBERNOTFOUND;
    return Act(index);
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  // IEnumVARIANT: the children, as AccessibleChildren reads them (child ids are not 1..n here).
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!out) return E_POINTER;
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    const std::vector<int32_t> children = ChildrenOf(*tree, InTree(self));
    ULONG given = 0;
    for (; given < count && cursor_ < children.size(); ++given, ++cursor_) {
      VariantInit(&out[given]);
      ChildVariant(*tree, children[cursor_], &out[given]);
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const AccessibleTree* tree = nullptr;
    int32_t self = 0;
    HRESULT hr = Lookup(SelfId(), &tree, &self);
    if (hr != S_OK) return hr;
    const size_t total = ChildrenOf(*tree, InTree(self)).size();
    cursor_ += count;
    if (cursor_ <= total) return S_OK;
    cursor_ = total;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    cursor_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override {
    if (!copy) return E_POINTER;
    *copy = new AccessibleNode(view_, held_, cursor_);
    return S_OK;
  }

 private:
  ~AccessibleNode() = default;

  static VARIANT SelfId() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }

  // Where the object this stands for lies in `tree`: kClient for the view's root, kGone once the
  // tree no longer has it.
  int32_t SelfIn(const AccessibleTree& tree) const {
    if (held_ == kWindowReaderId) return kClient;
    const int32_t index = ObjectWithId(tree, held_);
    return index < 0 ? kGone : index;
  }

  // The object a call names, in the tree as it is now: this one for CHILDID_SELF, else the object
  // with that reader id, wherever it lies now, which must lie in what the view's window shows.
  // E_INVALIDARG for an object that has gone (or is not shown there), RPC_E_DISCONNECTED once a
  // window is gone.
  HRESULT Lookup(const VARIANT& child, const AccessibleTree** tree, int32_t* index) const {
    *tree = TreeNow(view_);
    if (!*tree) return RPC_E_DISCONNECTED;
    const int32_t self = SelfIn(**tree);
    if (self == kGone) return E_INVALIDARG;
    if (child.vt != VT_I4) return E_INVALIDARG;
    if (child.lVal == CHILDID_SELF) {
      *index = self;
      return S_OK;
    }
    const int32_t named = ObjectWithId(**tree, static_cast<int32_t>(child.lVal));
    const int32_t root = InTree(kClient);
    if (named < 0 || named == root || !Within(**tree, named, root)) return E_INVALIDARG;
    *index = named;
    return S_OK;
  }

  // The object of the tree that `index` stands for: the view's root (kClient) is the whole tree
  // in the main window and the list's combo box in its popup.
  int32_t InTree(int32_t index) const { return index == kClient ? Shown(view_).combo : index; }

  // A child as a reader takes it: an object of its own when it has children, else its id.
  HRESULT ChildVariant(const AccessibleTree& tree, int32_t index, VARIANT* out) const {
    const int32_t id = tree.objects[index].id;
    if (HasChildren(tree, index)) {
      out->vt = VT_DISPATCH;
      out->pdispVal = new AccessibleNode(view_, id);
    } else {
      out->vt = VT_I4;
      out->lVal = id;
    }
    return S_OK;
  }

  HRESULT NoText(const VARIANT& child, BSTR* text) const {
    if (!text) return E_POINTER;
    *text = nullptr;
    const AccessibleTree* tree = nullptr;
    int32_t index = 0;
    const HRESULT hr = Lookup(child, &tree, &index);
    return hr == S_OK ? S_FALSE : hr;
  }

  // What a click on the object does. A message box it may show runs its own message loop, in
  // which the render context may be replaced: nothing of it is used after the action.
  HRESULT Act(int32_t index) {
    if (!IsWindowEnabled(view_.main)) return E_ACCESSDENIED;  // a message box owns the window: no click gets through
    UiContext ui = CurrentUi(AppSession());
    if (!DoDefaultAction(ui, index, GetTickCount())) return DISP_E_MEMBERNOTFOUND;
    if (IsWindow(view_.main)) InvalidateRect(view_.main, nullptr, FALSE);
    return S_OK;
  }

  View view_;
  int32_t held_;   // kWindowReaderId (the view's root), or the reader id of the object with children
                   // this stands for
  size_t cursor_;  // the enumeration's next child
  ULONG refs_ = 1;
};

}  // namespace

namespace {

LRESULT AnswerFor(View view, WPARAM wparam, LPARAM lparam) {
  if (static_cast<DWORD>(lparam) != static_cast<DWORD>(OBJID_CLIENT)) {
    return DefWindowProcW(view.window, WM_GETOBJECT, wparam, lparam);
  }
  AccessibleNode* client = new AccessibleNode(std::move(view), kWindowReaderId);
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, static_cast<IAccessible*>(client));
  client->Release();
  return result;
}

}  // namespace

LRESULT AnswerGetObject(HWND window, WPARAM wparam, LPARAM lparam) {
  return AnswerFor(View{window, window, {}}, wparam, lparam);
}

LRESULT AnswerListGetObject(HWND popup, HWND main, const std::string& dropdown_id, WPARAM wparam, LPARAM lparam) {
  return AnswerFor(View{popup, main, dropdown_id}, wparam, lparam);
}
