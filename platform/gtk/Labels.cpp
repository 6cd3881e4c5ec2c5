// GTK, on X11 and on Wayland: a label fits itself to its text as it gets its
// font, but GTK measures it in the desktop's default font until the new one
// takes effect, when the window's style is first worked out, before it is
// drawn: fitted again then.
#include "platform/Labels.h"

#include <gtk/gtk.h>
#include <wx/stattext.h>

namespace velmora::platform {

void KeepFittedToItsFont(wxStaticText* label) {
  g_signal_connect_after(label->GetHandle(), "style-updated",
                         G_CALLBACK(+[](GtkWidget*, wxStaticText* label) {
                           label->InvalidateBestSize();
                           label->SetSize(label->GetBestSize());
                         }),
                         label);
}

}  // namespace velmora::platform
