// GTK, on X11 and on Wayland: GTK draws text at the screen's font resolution
// (Xft.dpi, or the desktop's large-text setting) in logical pixels, which the
// toolkit's own scale leaves out. Integer window scaling such as GDK_SCALE=2
// is applied by GTK to the whole window and is not in it.
#include "platform/Screen.h"

#include <gtk/gtk.h>
#include <wx/math.h>

namespace velmora::platform {

int ScaledForText(const wxWindow*, int pixels) {
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return dpi > 0 ? wxRound(pixels * dpi / 96) : pixels;
}

}  // namespace velmora::platform
