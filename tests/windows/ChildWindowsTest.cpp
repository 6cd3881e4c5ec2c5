// Velmora.exe as Windows's screen readers find it: started as a process of
// its own, its window's child windows are read in their z-order, where
// Windows looks for the label that names a field (the static text just
// before it), and each field's name and description are asked of Active
// Accessibility (AccessibleObjectFromWindow), as a screen reader asks.
// Usage: velmora_child_windows_tests PATH-OF-VELMORA.EXE [gtest options]
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace {

std::wstring program;

struct Child {
  int id;
  std::wstring text;
  bool tabStop;
};

std::wstring TextOf(HWND hwnd) {
  wchar_t text[256] = L"";
  GetWindowTextW(hwnd, text, 256);
  return text;
}

// The frame's child windows from the top of the z-order down.
std::vector<Child> ChildWindows(HWND frame) {
  std::vector<Child> children;
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back({GetDlgCtrlID(child), TextOf(child),
                        (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) != 0});
  return children;
}

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindVelmora(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == search->process && IsWindowVisible(hwnd) && TextOf(hwnd) == L"Velmora") {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Each field (by its identifier) and the caption that names it: the three
// labels and, in the result row, the Resistance button.
struct CaptionedField {
  int field;
  int caption;
  const wchar_t* name;
  const wchar_t* unit;
};
const CaptionedField kFields[] = {
    {1001, 1005, L"Length", L"millimetres"},
    {1002, 1007, L"Width", L"millimetres"},
    {1003, 1009, L"Thickness", L"micrometres"},
    {1004, 1011, L"Resistance", L"ohms"},
};

class VelmoraProcess : public testing::Test {
 protected:
  void SetUp() override {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + program + L"\"";
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process_))
        << "cannot start " << std::string(program.begin(), program.end());
    WaitForInputIdle(process_.hProcess, 30000);
    Search search{process_.dwProcessId, nullptr};
    for (int i = 0; i < 300 && !search.found; ++i) {
      EnumWindows(FindVelmora, reinterpret_cast<LPARAM>(&search));
      if (!search.found)
        Sleep(100);
    }
    frame_ = search.found;
    ASSERT_NE(frame_, nullptr) << "no window titled Velmora";
  }

  void TearDown() override {
    if (!process_.hProcess)
      return;
    if (frame_)
      PostMessageW(frame_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "Velmora did not end when its window was closed";
      TerminateProcess(process_.hProcess, 1);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }

  PROCESS_INFORMATION process_{};
  HWND frame_ = nullptr;
};

TEST_F(VelmoraProcess, EachCaptionStandsJustBeforeItsFieldAndFocusFollowsTheTabOrder) {
  const std::vector<Child> children = ChildWindows(frame_);
  ASSERT_EQ(children.size(), 14u);
  auto at = [&](int id) {
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].id == id)
        return i;
    ADD_FAILURE() << "no child window " << id;
    return children.size();
  };
  for (const CaptionedField& row : kFields) {
    SCOPED_TRACE(testing::Message() << "field " << row.field);
    const std::size_t field = at(row.field);
    ASSERT_GT(field, 0u);
    ASSERT_LT(field, children.size());
    EXPECT_EQ(children[field - 1].id, row.caption);
    EXPECT_EQ(children[field - 1].text, row.name);
  }
  // The windows that take the focus come in the order that Tab walks.
  const std::vector<int> tabOrder = {1001, 1002, 1003, 1011, 1004, 1014, 1013};
  std::vector<int> tabStops;
  for (const Child& child : children)
    if (child.tabStop)
      tabStops.push_back(child.id);
  EXPECT_EQ(tabStops, tabOrder);
}

// What Active Accessibility answers for a window: its name, description
// and role.
struct AccessibleAnswer {
  HRESULT object;
  std::wstring name;
  std::wstring description;
  long role;
};

// The text that a get_acc... call left in *text. It takes the pointer, not
// the BSTR: arguments are evaluated in no set order, and a BSTR passed by
// value could be read before the call that fills it has run.
std::wstring Take(HRESULT result, BSTR* text) {
  std::wstring taken = SUCCEEDED(result) && *text ? *text : L"";
  SysFreeString(*text);
  return taken;
}

AccessibleAnswer AskActiveAccessibility(HWND hwnd) {
  AccessibleAnswer answer{E_FAIL, L"", L"", 0};
  IAccessible* accessible = nullptr;
  // __uuidof, not IID_IAccessible: MinGW's oleacc import library also
  // exports that name, as a DLL import, not as the identifier's data.
  answer.object = AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&accessible));
  if (FAILED(answer.object) || !accessible)
    return answer;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  answer.name = Take(accessible->get_accName(self, &text), &text);
  text = nullptr;
  answer.description = Take(accessible->get_accDescription(self, &text), &text);
  VARIANT role;
  VariantInit(&role);
  if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
    answer.role = role.lVal;
  accessible->Release();
  return answer;
}

TEST_F(VelmoraProcess, ActiveAccessibilityNamesEachFieldAndGivesItsUnit) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  for (const CaptionedField& row : kFields) {
    SCOPED_TRACE(testing::Message() << "field " << row.field);
    const AccessibleAnswer answer = AskActiveAccessibility(GetDlgItem(frame_, row.field));
    ASSERT_TRUE(SUCCEEDED(answer.object)) << "no accessible object, HRESULT " << std::hex
                                          << answer.object;
    std::printf("field %d: name \"%ls\", description \"%ls\", role %ld\n", row.field,
                answer.name.c_str(), answer.description.c_str(), answer.role);
    EXPECT_EQ(answer.name, row.name);
    EXPECT_EQ(answer.description, row.unit);
    EXPECT_EQ(answer.role, ROLE_SYSTEM_TEXT);
  }
  CoUninitialize();
}

// The windows whose value changed (EVENT_OBJECT_VALUECHANGE of the window
// itself), as a screen reader's event hook outside the program sees them.
std::vector<HWND> valueChanged;

void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child,
                            DWORD, DWORD) {
  if (event == EVENT_OBJECT_VALUECHANGE && object == OBJID_CLIENT && child == CHILDID_SELF)
    valueChanged.push_back(hwnd);
}

// A field's text as its window answers it: GetWindowText does not ask a
// window of another process.
std::wstring FieldText(HWND field) {
  wchar_t text[256] = L"";
  SendMessageW(field, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
  return text;
}

// Hands this thread's messages, the hook's events among them, on until the
// result field's value change has come or 10 s have passed.
bool ValueChangeCame(HWND field) {
  for (int i = 0; i < 200; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&message);
    for (HWND changed : valueChanged)
      if (changed == field)
        return true;
    Sleep(50);
  }
  return false;
}

TEST_F(VelmoraProcess, ResistanceTellsScreenReadersOfTheNewResultEveryTime) {
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, OnValueChange,
                      process_.dwProcessId, 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const HWND result = GetDlgItem(frame_, 1004);
  // Empty fields give "Error" both times: the second press leaves the text
  // as it is and is told all the same.
  for (int press = 1; press <= 2; ++press) {
    valueChanged.clear();
    SendMessageW(GetDlgItem(frame_, 1011), BM_CLICK, 0, 0);
    EXPECT_TRUE(ValueChangeCame(result)) << "press " << press;
    EXPECT_EQ(FieldText(result), L"Error");
  }
  UnhookWinEvent(hook);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH-OF-VELMORA.EXE [gtest options]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  program.assign(path.begin(), path.end());
  return RUN_ALL_TESTS();
}
