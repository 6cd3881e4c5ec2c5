// The frame that the desktop draws around a top-level window of fixed size,
// and the window's place on the screen.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace velmora::platform {

// What the window hears of its frame from the desktop.
class FrameEvents {
 public:
  // The window manager has reported another frame around the window.
  virtual void FrameReported() = 0;
  // The window exists and is not shown yet, where the toolkit makes it in
  // two steps: the title bar that the toolkit draws has its size now, and
  // the window manager has not yet answered the toolkit's question for its
  // frame.
  virtual void Realized() = 0;

 protected:
  ~FrameEvents() = default;
};

// Sets up `window`, just created, for the frame that the desktop gives it,
// telling `events` of it from then on.
void FollowFrame(wxWindow* window, FrameEvents* events);

// Whether the program is a client of a Wayland compositor, which places
// windows itself.
bool OnWayland();

// The frame that the window manager reports around the window, its two sides
// and its top and bottom together; none before it has, nor on Wayland.
wxSize ReportedFrame(const wxWindow* window);

// The height of the title bar that the toolkit draws itself, inside the
// window, once the window is realized; 0 before, or where it draws none.
int OwnTitleBarHeight(const wxWindow* window);

// Moves the window there even where the toolkit believes it is there already.
void MoveTo(wxWindow* window, const wxPoint& place);

// Tells the window manager that the window's client area keeps `size`.
void FixSize(wxWindow* window, const wxSize& size);

}  // namespace velmora::platform
