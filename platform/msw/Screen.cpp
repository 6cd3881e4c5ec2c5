// Windows: text grows with the DPI of the monitor (its scaling setting),
// which the toolkit's device-independent pixels follow.
#include "platform/Screen.h"

#include <wx/window.h>

namespace velmora::platform {

int ScaledForText(const wxWindow* window, int pixels) { return window->FromDIP(pixels); }

}  // namespace velmora::platform
