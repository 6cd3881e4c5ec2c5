// Drives the real calculator window as a user does: mouse clicks and key
// presses go through the X server, then the event loop delivers them.
#pragma once

#include "VelmoraFrm.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <ostream>

// Readable values in failure messages.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << '"' << text.utf8_str() << '"'; }
inline void PrintTo(const wxPoint& p, std::ostream* out) { *out << '(' << p.x << ", " << p.y << ')'; }
inline void PrintTo(const wxSize& s, std::ostream* out) { *out << s.x << " x " << s.y; }

// Processes events until the condition holds or the time is up: by default
// half a minute, which only a failing wait takes, as under an emulator on a
// busy machine a step takes many times longer than at home.
inline bool WaitFor(const std::function<bool()>& condition, long timeoutMs = 30000) {
  wxStopWatch watch;
  while (!condition()) {
    if (watch.Time() > timeoutMs)
      return false;
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

inline void Settle(long ms = 100) {
  WaitFor([] { return false; }, ms);
}

template <class Control>
Control* ControlById(wxWindow* frame, int id) {
  return dynamic_cast<Control*>(frame->FindWindow(id));
}

class GuiDriver {
 public:
  // Moves the pointer to the middle of the control and clicks it.
  void Click(wxWindow* control) {
    sim_.MouseMove(control->GetScreenPosition() + control->GetSize() / 2);
    Settle(30);
    sim_.MouseClick();
    Settle(30);
  }

  // Clicks into the field, selects what it holds, deletes it and types text.
  void TypeInto(wxTextCtrl* field, const wxString& text) {
    Click(field);
    WaitFor([field] { return field->HasFocus(); }, 2000);
    sim_.Char('a', wxMOD_CONTROL);
    sim_.Char(WXK_DELETE);
    WaitFor([field] { return field->IsEmpty(); }, 2000);
    if (!text.empty())
      sim_.Text(text.utf8_str());
    WaitFor([field, text] { return field->GetValue() == text; }, 3000);
  }

  // Types into whatever has the keyboard focus.
  void Type(const char* text) {
    sim_.Text(text);
    Settle(50);
  }

  void Key(int keycode, int modifiers = wxMOD_NONE) {
    sim_.Char(keycode, modifiers);
    Settle(30);
  }

 private:
  wxUIActionSimulator sim_;
};

// A freshly created and shown calculator window for each test.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    frame_ = new VelmoraFrm(nullptr, 1, wxT("Velmora"), wxDefaultPosition, wxDefaultSize,
                            VelmoraFrm_STYLE);
    frame_->Show();
    ASSERT_TRUE(WaitFor([this] { return frame_->IsShownOnScreen(); }));
    frame_->Raise();
    Settle(200);
  }

  void TearDown() override {
    if (frame_)
      frame_->Destroy();
    Settle(50);
  }

  // Types a trace's length, width and thickness into the three input fields.
  void EnterTrace(const wxString& length, const wxString& width, const wxString& thickness) {
    user_.TypeInto(Edit(1), length);
    user_.TypeInto(Edit(2), width);
    user_.TypeInto(Edit(3), thickness);
  }

  wxTextCtrl* Edit(int n) { return ControlById<wxTextCtrl>(frame_, 1000 + n); }
  wxButton* ResistanceButton() { return ControlById<wxButton>(frame_, 1011); }
  wxButton* AboutButton() { return ControlById<wxButton>(frame_, 1013); }
  wxButton* ClearButton() { return ControlById<wxButton>(frame_, 1014); }

  VelmoraFrm* frame_ = nullptr;
  GuiDriver user_;
};
