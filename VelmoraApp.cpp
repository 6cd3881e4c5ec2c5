#include "VelmoraApp.h"

#include "VelmoraConfig.h"
#include "VelmoraFrm.h"

#ifdef __WXGTK__
#include <glib.h>
#endif

IMPLEMENT_APP(VelmoraFrmApp)

// The desktop finds the program's entry, and with it the icon for its window,
// by the window's name: on Wayland the app id, which GTK takes from the
// program name that GLib holds, and on X11 WM_CLASS, whose first part is the
// same name (the toolkit sets the second, the class, to "Velmora"). Given
// before GTK starts, the name is the entry's own rather than the file's.
VelmoraFrmApp::VelmoraFrmApp() {
#ifdef __WXGTK__
  g_set_prgname(VELMORA_APP_ID);
#endif
}

// The base class's OnInit is not called on purpose: it would parse the command
// line, and the program takes no arguments and ignores any it is given.
bool VelmoraFrmApp::OnInit() {
  VelmoraFrm* frame = new VelmoraFrm(nullptr, 1, wxT("Velmora"), wxDefaultPosition,
                                     wxDefaultSize, VelmoraFrm_STYLE);
  SetTopWindow(frame);
  frame->Show();
  return true;
}

int VelmoraFrmApp::OnExit() { return 0; }
