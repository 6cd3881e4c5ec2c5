#include "FormFrame.h"

#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <vector>

BEGIN_EVENT_TABLE(FormFrame, wxFrame)
  EVT_SHOW(FormFrame::OnShow)
  EVT_DPI_CHANGED(FormFrame::OnDPIChanged)
  EVT_CHAR_HOOK(FormFrame::OnCharHook)
END_EVENT_TABLE()

FormFrame::FormFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
#ifdef __WXGTK__
  // The window manager reports its frame in a property of the window,
  // _NET_FRAME_EXTENTS; the toolkit reads it as it arrives, and this runs
  // after it.
  g_signal_connect_after(GetHandle(), "property-notify-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventProperty* property, FormFrame* frame) {
                           if (property->state == GDK_PROPERTY_NEW_VALUE &&
                               property->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
                             frame->OnFrameReported();
                           return FALSE;
                         }),
                         this);
#endif
}

// Where text is rendered larger than at 96 dpi, every place and size grows by
// the same factor, rounded to whole pixels, so that captions still end before
// their fields and every button's label fits inside it. At 96 dpi the factor
// is 1 and nothing changes.
int FormFrame::Scaled(int pixels) const {
#ifdef __WXGTK__
  // GTK draws text at the screen's font resolution (Xft.dpi, or the desktop's
  // large-text setting) in logical pixels; integer window scaling such as
  // GDK_SCALE=2 is applied by GTK to the whole window and is not in it.
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return dpi > 0 ? wxRound(pixels * dpi / 96) : pixels;
#else
  return FromDIP(pixels);
#endif
}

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

void FormFrame::Place() {
#if defined(__WXGTK__) && defined(__UNIX__)
  // A Wayland compositor places windows itself, and there GTK draws the
  // title bar and a shadow around the window, which the toolkit counts in
  // the window's size and so takes from the form. The form gets its whole
  // area instead.
  if (wxGetDisplayInfo().type == wxDisplayWayland) {
    SetClientSize(Scaled(size_));
    return;
  }
#endif
  SetSize(wxRect(place_, Scaled(size_)));
  Center(wxBOTH);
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

// Under some window managers (openbox) the first place is lost: the toolkit
// holds the window back until the window manager has told it the size of its
// frame, and the window manager's answer reports the unmapped window at
// (0, 0) with a size of 2 x 1, which the toolkit takes for the truth. Placing
// the frame again once it is really shown, by the same two steps, puts it
// where it belongs (GTK drops a move to where it believes the window already
// is, so the detour over the first place matters); where nothing was lost
// this changes nothing.
void FormFrame::OnShow(wxShowEvent& event) {
  if (event.IsShown()) {
#ifdef __WXGTK__
    uncountedFrame_ = UncountedFrame();
    // What counts is whether the toolkit has taken the frame in yet, not
    // whether the window manager has reported it: on a slow machine its
    // report can be waiting in the queue as the window is shown.
    placeWhenFramed_ = CountsNoFrame();
#endif
    Place();
  }
  event.Skip();
}

#ifdef __WXGTK__
// The toolkit counts the window manager's frame in the window's size only
// where the window manager answers _NET_REQUEST_FRAME_EXTENTS, its question
// before the window is shown. KWin does not list that request, so the
// toolkit never counts its frame: it keeps the client area and the title bar
// makes the whole window taller. The sizes this frame gets and sets count the
// frame all the same, so that its outer size is the form's wherever the
// window manager draws one. The frame is read from the window's property when
// the window is shown and when the property changes, not each time the size
// is asked for.
wxSize FormFrame::UncountedFrame() const {
  // The frame's top, one side and bottom, as the window manager reports them
  // (-1 on Wayland, or before it has); the toolkit takes both sides alike.
  const int top = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this);
  const int side = wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, this);
  const int bottom = wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_Y, this);
  if (top < 0 || side < 0 || bottom < 0)
    return wxSize();
  int width, height;
  wxFrame::DoGetSize(&width, &height);
  const wxSize counted = wxSize(width, height) - GetClientSize();
  return wxSize(std::max(0, 2 * side - counted.x), std::max(0, top + bottom - counted.y));
}

bool FormFrame::CountsNoFrame() const { return GetSize() == GetClientSize(); }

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

// The first report of a frame after the window was shown without one (KWin,
// and fluxbox, which reports its frame only once the toolkit has shown the
// window): the frame has grown a window placed without it and moved its
// centre, so the window is placed again, once, by the same two steps. Reports
// of no frame, and later reports, change nothing but the frame's count.
void FormFrame::OnFrameReported() {
  uncountedFrame_ = UncountedFrame();
  if (!placeWhenFramed_ || CountsNoFrame())
    return;
  placeWhenFramed_ = false;
  Place();
}
#endif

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
