#include "VelmoraApp.h"

#include "VelmoraConfig.h"
#include "VelmoraFrm.h"
#include "platform/AppIdentity.h"

IMPLEMENT_APP(VelmoraFrmApp)

// The desktop finds the program's entry, and with it the icon for its window,
// by the application's id, given before the toolkit starts.
VelmoraFrmApp::VelmoraFrmApp() { velmora::platform::NameOnDesktop(VELMORA_APP_ID); }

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
