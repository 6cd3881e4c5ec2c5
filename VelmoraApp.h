// The application object that the toolkit creates at start-up.
#pragma once

#include <wx/app.h>

class VelmoraFrmApp : public wxApp {
 public:
  VelmoraFrmApp();
  bool OnInit() override;
  int OnExit() override;
};

DECLARE_APP(VelmoraFrmApp)
