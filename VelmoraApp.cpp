#include "VelmoraApp.h"

#include "VelmoraFrm.h"

IMPLEMENT_APP(VelmoraFrmApp)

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
