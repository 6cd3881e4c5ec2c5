#include "FormFrame.h"

#include "platform/Labels.h"
#include "platform/Screen.h"

#include <wx/display.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

BEGIN_EVENT_TABLE(FormFrame, wxFrame)
  EVT_SHOW(FormFrame::OnShow)
  EVT_DPI_CHANGED(FormFrame::OnDPIChanged)
  EVT_CHAR_HOOK(FormFrame::OnCharHook)
END_EVENT_TABLE()

namespace platform = velmora::platform;

FormFrame::FormFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
  platform::FollowFrame(this, this);
}

// Where text is rendered larger than at 96 dpi, every place and size grows by
// the same factor, rounded to whole pixels, so that captions still end before
// their fields and every button's label fits inside it. At 96 dpi the factor
// is 1 and nothing changes.
int FormFrame::Scaled(int pixels) const { return platform::ScaledForText(this, pixels); }

wxPoint FormFrame::Scaled(const wxPoint& pixels) const {
  return wxPoint(Scaled(pixels.x), Scaled(pixels.y));
}

wxSize FormFrame::Scaled(const wxSize& pixels) const {
  return wxSize(Scaled(pixels.x), Scaled(pixels.y));
}

void FormFrame::PlaceOnScreen(const wxPoint& place, const wxSize& size) {
  place_ = place;
  size_ = size;
  Place();
}

wxRect FormFrame::Target() const {
  const int display = wxDisplay::GetFromPoint(place_);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
  return wxRect(place_, Scaled(size_)).CentreIn(area);
}

void FormFrame::Place() {
  if (platform::OnWayland()) {
    // A Wayland compositor places windows itself. There GTK draws the title
    // bar, and its shadow around it, and counts both in the window's size:
    // the form gets what its size leaves below the title bar.
    SetClientSize(Scaled(size_) - wxSize(0, platform::OwnTitleBarHeight(this)));
    return;
  }
  const wxRect target = Target();
  const bool believedThere = GetPosition() == target.GetPosition();
  SetSize(target);
  // openbox's answer to the toolkit's question for the frame puts the window
  // at (0, 0), and the toolkit, which believes it where it asked, sends no
  // move to where it believes the window is already.
  if (believedThere)
    platform::MoveTo(this, target.GetPosition());
}

void FormFrame::CountFrame() {
  frame_ = platform::ReportedFrame(this);
  if (frame_ == wxSize()) {
    uncountedFrame_ = wxSize();
    return;
  }
  int width, height;
  wxFrame::DoGetSize(&width, &height);
  uncountedFrame_ = frame_ - (wxSize(width, height) - GetClientSize());
}

void FormFrame::DoGetSize(int* width, int* height) const {
  wxFrame::DoGetSize(width, height);
  if (width)
    *width += uncountedFrame_.x;
  if (height)
    *height += uncountedFrame_.y;
}

void FormFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  wxFrame::DoSetSize(x, y, width < 0 ? width : width - uncountedFrame_.x,
                     height < 0 ? height : height - uncountedFrame_.y, sizeFlags);
}

void FormFrame::AddChild(wxWindowBase* child) {
  wxFrame::AddChild(child);
  auto* label = dynamic_cast<wxStaticText*>(child);
  if (label && !label->HasFlag(wxST_NO_AUTORESIZE))
    platform::KeepFittedToItsFont(label);
}

// The toolkit holds the window back until the window manager has answered
// its question for the frame, and then shows it; where the window manager
// does not answer (KWin) it shows it at once. Either way the window is placed
// again as it is shown, with the frame known then.
void FormFrame::OnShow(wxShowEvent& event) {
  if (event.IsShown()) {
    CountFrame();
    if (GetRect() != Target())
      Place();
  }
  event.Skip();
}

// A report of another frame: the first one after the window was shown
// without any (KWin; fluxbox 1.3.5, which reports its frame only once the
// window is shown), or a correction of a first guess (fluxbox 1.3.7 answers
// the toolkit's question with the larger frame of a window that can be
// resized, and draws a smaller one). The toolkit keeps the client's size and
// changes the window's; the window is given its size and centred again. The
// same frame reported again, as some window managers do, changes nothing, so
// a window that the user has moved stays where it is.
void FormFrame::FrameReported() {
  const wxSize before = frame_;
  CountFrame();
  if (frame_ != before && GetRect() != Target())
    Place();
}

// Realized, the window is not shown yet. On Wayland the title bar that GTK
// draws exists now, and the form gets what the window's size leaves below
// it. On X11 the toolkit has just asked the window manager for its frame,
// before GTK has told it that the window's size is fixed, and openbox and
// icewm would answer with the larger frame of a window that can be resized:
// told first, they answer with the frame they draw (fluxbox 1.3.7 answers
// with that guess all the same).
void FormFrame::Realized() {
  if (platform::OnWayland()) {
    Place();
    return;
  }
  platform::FixSize(this, GetClientSize());
}

// Moved to a monitor of another DPI, Windows gives the fonts the new size but
// leaves every control at its old pixels: lay them out again. The old pixels
// are whole multiples of the form's (the DPI is never below 96), so rounding
// them back gives the form's pixels exactly.
void FormFrame::OnDPIChanged(wxDPIChangedEvent& event) {
  const wxSize old = event.GetOldDPI();
  const auto unscaled = [](int pixels, int dpi) { return wxRound(pixels * 96.0 / dpi); };
  for (wxWindow* control : GetChildren()) {
    const wxRect rect = control->GetRect();
    const wxPoint at = Scaled(wxPoint(unscaled(rect.x, old.x), unscaled(rect.y, old.y)));
    const wxSize size = dynamic_cast<wxStaticText*>(control)
                            ? control->GetBestSize()
                            : Scaled(wxSize(unscaled(rect.width, old.x), unscaled(rect.height, old.y)));
    control->SetSize(wxRect(at, size));
  }
  // The frame grows or shrinks about its centre, which stays on the monitor
  // that it has just been moved to. The event counts as handled, so the
  // toolkit leaves the frame's size to this handler.
  const wxRect before = GetRect();
  const wxSize size = Scaled(size_);
  SetSize(wxRect(before.GetPosition() + (before.GetSize() - size) / 2, size));
}

// Tab and Shift+Tab move the focus along the tab order, round and round. The
// controls sit on the frame itself, without a panel: GTK moves the focus for
// such a frame, Windows does not, so the frame does it on both.
void FormFrame::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_TAB || (event.GetModifiers() & ~wxMOD_SHIFT) != 0) {
    event.Skip();
    return;
  }
  std::vector<wxWindow*> chain;
  for (wxWindow* child : GetChildren())
    if (child->CanAcceptFocusFromKeyboard())
      chain.push_back(child);
  if (chain.empty())
    return;
  const auto focused = std::find(chain.begin(), chain.end(), FindFocus());
  std::size_t next = 0;
  if (focused != chain.end()) {
    const std::size_t at = focused - chain.begin();
    next = event.ShiftDown() ? (at + chain.size() - 1) % chain.size() : (at + 1) % chain.size();
  }
  chain[next]->SetFocus();
}
