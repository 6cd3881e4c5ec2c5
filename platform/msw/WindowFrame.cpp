// Windows: the system draws the frame, counts it in the window's size and
// tells the toolkit of it; it places the window where it is told and keeps
// the size of a frame without a resizing border. Nothing here has anything
// to do.
#include "platform/WindowFrame.h"

namespace velmora::platform {

void FollowFrame(wxWindow*, FrameEvents*) {}
bool OnWayland() { return false; }
wxSize ReportedFrame(const wxWindow*) { return wxSize(); }
int OwnTitleBarHeight(const wxWindow*) { return 0; }
void MoveTo(wxWindow*, const wxPoint&) {}
void FixSize(wxWindow*, const wxSize&) {}

}  // namespace velmora::platform
