// What the desktop draws a window's text at.
#pragma once

class wxWindow;

namespace velmora::platform {

// `pixels` of a form drawn for text at 96 dpi, at the resolution at which the
// desktop draws the text of `window`.
int ScaledForText(const wxWindow* window, int pixels);

}  // namespace velmora::platform
