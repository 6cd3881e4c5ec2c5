/*
 * Lays out the calculator form and answers its three buttons and its close request. The
 * constructor builds everything in one pass: controls first, then the Tab order, then the names
 * for screen readers, which rely on that order, and last the placing on screen. A calculation runs
 * from the texts of three fields through ResistanceText into the fourth field, which is then read
 * out. No result or input is stored apart from the fields themselves.
 */
#include "VelmoraFrm.h"

#include "Accessibility.h"
#include "TraceResistance.h"
#include "VelmoraConfig.h"

#include <wx/aboutdlg.h>
#include <wx/font.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/icon.h>

#include "Velmora.xpm"

// Naming FormFrame as the base chains the tables, so show, DPI and key events that have no entry
// here still reach its handlers.
BEGIN_EVENT_TABLE(VelmoraFrm, FormFrame)
  EVT_CLOSE(VelmoraFrm::OnClose)
  EVT_BUTTON(ID_WXBUTTON3, VelmoraFrm::WxButton3Click)
  EVT_BUTTON(ID_WXBUTTON2, VelmoraFrm::WxButton2Click)
  EVT_BUTTON(ID_WXBUTTON1, VelmoraFrm::WxButton1Click)
END_EVENT_TABLE()

namespace {

// Every control shows the same font. Arial is asked for by name; where it is
// missing, fontconfig picks a metric-compatible face such as Liberation Sans.
wxFont ControlFont() {
  // The 10 is in points, not pixels, so the text grows with the resolution; that is why the places
  // and sizes below go through Scaled.
  return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                false, wxT("Arial"), wxFONTENCODING_DEFAULT);
}

}  // namespace

VelmoraFrm::VelmoraFrm(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style)
    : FormFrame(parent, id, title, pos, size, style) {
  // Replaces whatever place, size and title the caller passed, since the method ends by setting
  // its own.
  CreateGUIControls();
}

// Coordinates are the designer's pixels at 96 dpi: where text is drawn at 144 dpi the factor is
// 1.5, and x = 256 becomes 384.
void VelmoraFrm::CreateGUIControls() {
  // Setting the font lets each label fit itself to its text again.
  WxButton3 = new wxButton(this, ID_WXBUTTON3, wxT("Clear"), Scaled(wxPoint(256, 184)),
                           Scaled(wxSize(50, 40)), 0, wxDefaultValidator, wxT("WxButton3"));
  WxButton3->SetFont(ControlFont());

  WxButton2 = new wxButton(this, ID_WXBUTTON2, wxT("About"), Scaled(wxPoint(256, 8)),
                           Scaled(wxSize(50, 40)), 0, wxDefaultValidator, wxT("WxButton2"));
  WxButton2->SetFont(ControlFont());

  // UnitInWords compares this text exactly, so the character must stay U+03A9; the similar ohm
  // sign U+2126 would be passed on without being turned into words.
  WxStaticText7 = new wxStaticText(this, ID_WXSTATICTEXT7, L"\u03A9", Scaled(wxPoint(204, 240)),
                                   wxDefaultSize, 0, wxT("WxStaticText7"));
  WxStaticText7->SetFont(ControlFont());

  WxButton1 = new wxButton(this, ID_WXBUTTON1, wxT("Resistance"), Scaled(wxPoint(8, 240)),
                           Scaled(wxSize(75, 25)), 0, wxDefaultValidator, wxT("WxButton1"));
  WxButton1->SetFont(ControlFont());

  // Likewise the micro sign U+00B5, not the Greek letter mu U+03BC, is what matches "micrometres".
  WxStaticText6 = new wxStaticText(this, ID_WXSTATICTEXT6, L"\u00B5m", Scaled(wxPoint(204, 152)),
                                   wxDefaultSize, 0, wxT("WxStaticText6"));
  WxStaticText6->SetFont(ControlFont());

  WxStaticText5 = new wxStaticText(this, ID_WXSTATICTEXT5, wxT("Thickness"), Scaled(wxPoint(8, 152)),
                                   wxDefaultSize, 0, wxT("WxStaticText5"));
  WxStaticText5->SetFont(ControlFont());

  WxStaticText4 = new wxStaticText(this, ID_WXSTATICTEXT4, wxT("mm"), Scaled(wxPoint(204, 84)),
                                   wxDefaultSize, 0, wxT("WxStaticText4"));
  WxStaticText4->SetFont(ControlFont());

  WxStaticText3 = new wxStaticText(this, ID_WXSTATICTEXT3, wxT("Width"), Scaled(wxPoint(8, 84)),
                                   wxDefaultSize, 0, wxT("WxStaticText3"));
  WxStaticText3->SetFont(ControlFont());

  WxStaticText2 = new wxStaticText(this, ID_WXSTATICTEXT2, wxT("mm"), Scaled(wxPoint(204, 16)),
                                   wxDefaultSize, 0, wxT("WxStaticText2"));
  WxStaticText2->SetFont(ControlFont());

  WxStaticText1 = new wxStaticText(this, ID_WXSTATICTEXT1, wxT("Length"), Scaled(wxPoint(8, 16)),
                                   wxDefaultSize, 0, wxT("WxStaticText1"));
  WxStaticText1->SetFont(ControlFont());

  WxEdit4 = new wxTextCtrl(this, ID_WXEDIT4, wxEmptyString, Scaled(wxPoint(96, 240)),
                           Scaled(wxSize(100, 20)), 0, wxDefaultValidator, wxT("WxEdit4"));
  WxEdit4->SetFont(ControlFont());

  WxEdit3 = new wxTextCtrl(this, ID_WXEDIT3, wxEmptyString, Scaled(wxPoint(96, 152)),
                           Scaled(wxSize(100, 20)), 0, wxDefaultValidator, wxT("WxEdit3"));
  WxEdit3->SetFont(ControlFont());

  WxEdit2 = new wxTextCtrl(this, ID_WXEDIT2, wxEmptyString, Scaled(wxPoint(96, 84)),
                           Scaled(wxSize(100, 20)), 0, wxDefaultValidator, wxT("WxEdit2"));
  WxEdit2->SetFont(ControlFont());

  WxEdit1 = new wxTextCtrl(this, ID_WXEDIT1, wxEmptyString, Scaled(wxPoint(96, 16)),
                           Scaled(wxSize(100, 20)), 0, wxDefaultValidator, wxT("WxEdit1"));
  WxEdit1->SetFont(ControlFont());

  // Tab follows the form in reading order rather than the order of creation:
  // the three inputs, "Resistance", the result, "Clear" and "About".
  WxEdit2->MoveAfterInTabOrder(WxEdit1);
  // Each call relies on the one before it. The fields were created as 4, 3, 2, 1; the first move
  // gives 4, 3, 1, 2 and this one 4, 1, 2, 3.
  WxEdit3->MoveAfterInTabOrder(WxEdit2);
  WxButton1->MoveAfterInTabOrder(WxEdit3);
  // A caption that takes the focus is not moved later, so this call is what puts the button right
  // before the result field it names.
  WxEdit4->MoveAfterInTabOrder(WxButton1);
  WxButton3->MoveAfterInTabOrder(WxEdit4);
  WxButton2->MoveAfterInTabOrder(WxButton3);
  // Screen readers name each field after its caption and read out its unit.
  velmora::NameFieldsForScreenReaders(this, {{WxStaticText1, WxEdit1, WxStaticText2},
                                             {WxStaticText3, WxEdit2, WxStaticText4},
                                             {WxStaticText5, WxEdit3, WxStaticText6},
                                             {WxButton1, WxEdit4, WxStaticText7}});

  SetTitle(wxT("Velmora"));
  SetIcon(wxIcon(Velmora_xpm));
  // Outer place and size in one call, then centred on the work area of the
  // display holding that place.
  PlaceOnScreen(wxPoint(8, 8), wxSize(320, 320));
}

// Destroy puts off the deletion until pending events are handled, so the frame outlives this
// handler.
void VelmoraFrm::OnClose(wxCloseEvent& WXUNUSED(event)) { Destroy(); }

void VelmoraFrm::WxButton1Click(wxCommandEvent& WXUNUSED(event)) {
  // The texts go in as typed, with no check here: rejected input comes back as the error text and
  // is shown like a result.
  WxEdit4->SetValue(velmora::ResistanceText(WxEdit1->GetValue().ToStdWstring(),
                                            WxEdit2->GetValue().ToStdWstring(),
                                            WxEdit3->GetValue().ToStdWstring()));
  // Has to follow SetValue, because it looks at the field's current text to tell a resistance from
  // the error.
  velmora::ReadOutResult(WxEdit4);
}

void VelmoraFrm::WxButton2Click(wxCommandEvent& WXUNUSED(event)) {
  const wxString author = wxString::FromUTF8(VELMORA_AUTHOR);
  wxAboutDialogInfo info;
  info.SetName(wxT("Velmora"));
  // The version must be a macro for a string literal, since it is joined to the "V" at compile
  // time; the same holds for the year below.
  info.SetVersion(wxT("V") VELMORA_VERSION);
  info.SetDescription(wxString::FromUTF8(VELMORA_DESCRIPTION));
  info.SetCopyright(L"\u00A9 " VELMORA_YEAR " " + author);
  info.SetLicence(wxString::FromUTF8(VELMORA_LICENCE));
  info.SetIcon(wxIcon(Velmora_xpm));
  info.SetWebSite(wxString::FromUTF8(VELMORA_WEBSITE));
  info.AddDeveloper(author + L" \u00B7 " + wxString::FromUTF8(VELMORA_EMAIL));
  // The generic dialog on every platform, shown modally: wxGenericAboutBox
  // would show it modeless on GTK, leaving the calculator usable behind it.
  wxGenericAboutDialog dialog(info, this);
  // Returns only when the dialog is closed, which lets the dialog live on the stack.
  dialog.ShowModal();
}

void VelmoraFrm::WxButton3Click(wxCommandEvent& WXUNUSED(event)) {
  // Empties the result along with the inputs, so no old resistance stays beside new values.
  WxEdit1->Clear();
  WxEdit2->Clear();
  WxEdit3->Clear();
  WxEdit4->Clear();
}
