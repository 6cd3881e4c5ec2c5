// The program's frame, of the same style, title and size, without any
// control: what the start-up benchmark compares the program with.
#include <wx/app.h>
#include <wx/frame.h>

class EmptyFrameApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, 1, wxT("Velmora"), wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX);
    frame->SetSize(8, 8, 320, 320);
    frame->Centre(wxBOTH);
    SetTopWindow(frame);
    frame->Show();
    return true;
  }
};

wxIMPLEMENT_APP(EmptyFrameApp);
