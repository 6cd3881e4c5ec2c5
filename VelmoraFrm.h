// The calculator window: three input rows, the result row and three buttons,
// placed at fixed pixel positions directly on the frame.
#pragma once

#include "FormFrame.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Caption, system menu, minimise and close box: a window of fixed size.
inline constexpr long VelmoraFrm_STYLE =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX;

class VelmoraFrm : public FormFrame {
 public:
  VelmoraFrm(wxWindow* parent, wxWindowID id = 1,
             const wxString& title = wxT("Velmora"),
             const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize,
             long style = VelmoraFrm_STYLE);

 private:
  // The controls; the frame owns them as its children.
  wxButton* WxButton3;
  wxButton* WxButton2;
  wxStaticText* WxStaticText7;
  wxButton* WxButton1;
  wxStaticText* WxStaticText6;
  wxStaticText* WxStaticText5;
  wxStaticText* WxStaticText4;
  wxStaticText* WxStaticText3;
  wxStaticText* WxStaticText2;
  wxStaticText* WxStaticText1;
  wxTextCtrl* WxEdit4;
  wxTextCtrl* WxEdit3;
  wxTextCtrl* WxEdit2;
  wxTextCtrl* WxEdit1;

  enum {
    ID_WXEDIT1 = 1001,
    ID_WXEDIT2 = 1002,
    ID_WXEDIT3 = 1003,
    ID_WXEDIT4 = 1004,
    ID_WXSTATICTEXT1 = 1005,
    ID_WXSTATICTEXT2 = 1006,
    ID_WXSTATICTEXT3 = 1007,
    ID_WXSTATICTEXT4 = 1008,
    ID_WXSTATICTEXT5 = 1009,
    ID_WXSTATICTEXT6 = 1010,
    ID_WXSTATICTEXT7 = 1012,
    ID_WXBUTTON1 = 1011,
    ID_WXBUTTON2 = 1013,
    ID_WXBUTTON3 = 1014,
  };

  void CreateGUIControls();
  void OnClose(wxCloseEvent& event);
  void WxButton1Click(wxCommandEvent& event);  // Resistance
  void WxButton2Click(wxCommandEvent& event);  // About
  void WxButton3Click(wxCommandEvent& event);  // Clear

  DECLARE_EVENT_TABLE()
};
