// GTK, on X11 and on Wayland: the desktop matches a window to the program's
// entry by the window's name, on Wayland the app id, which GTK takes from the
// program name that GLib holds, and on X11 WM_CLASS, whose first part is the
// same name (the toolkit sets the second, the class, to "Velmora"). Given
// before GTK starts, the name is the entry's own rather than the file's.
#include "platform/AppIdentity.h"

#include <glib.h>

namespace velmora::platform {

void NameOnDesktop(const char* appId) { g_set_prgname(appId); }

}  // namespace velmora::platform
