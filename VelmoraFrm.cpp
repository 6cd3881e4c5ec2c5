#include "VelmoraFrm.h"

#include "Accessibility.h"
#include "TraceResistance.h"
#include "VelmoraConfig.h"

#include <wx/aboutdlg.h>
#include <wx/font.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/icon.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "Velmora.xpm"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <vector>

BEGIN_EVENT_TABLE(VelmoraFrm, wxFrame)
  EVT_CLOSE(VelmoraFrm::OnClose)
  EVT_SHOW(VelmoraFrm::OnShow)
  EVT_DPI_CHANGED(VelmoraFrm::OnDPIChanged)
  EVT_CHAR_HOOK(VelmoraFrm::OnCharHook)
  EVT_BUTTON(ID_WXBUTTON3, VelmoraFrm::WxButton3Click)
  EVT_BUTTON(ID_WXBUTTON2, VelmoraFrm::WxButton2Click)
  EVT_BUTTON(ID_WXBUTTON1, VelmoraFrm::WxButton1Click)
END_EVENT_TABLE()

namespace {

// Every control shows the same font. Arial is asked for by name; where it is
// missing, fontconfig picks a metric-compatible face such as Liberation Sans.
wxFont ControlFont() {
  return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                false, wxT("Arial"), wxFONTENCODING_DEFAULT);
}

}  // namespace

VelmoraFrm::VelmoraFrm(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
#ifdef __WXGTK__
  // The window manager reports its frame in a property of the window,
  // _NET_FRAME_EXTENTS; the toolkit reads it as it arrives, and this runs
  // after it.
  g_signal_connect_after(GetHandle(), "property-notify-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventProperty* property, VelmoraFrm* frame) {
                           if (property->state == GDK_PROPERTY_NEW_VALUE &&
                               property->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
                             frame->OnFrameReported();
                           return FALSE;
                         }),
                         this);
#endif
  CreateGUIControls();
}

void VelmoraFrm::CreateGUIControls() {
  // Setting the font lets each label fit itself to its text again.
  WxButton3 = new wxButton(this, ID_WXBUTTON3, wxT("Clear"), Scaled(wxPoint(256, 184)),
                           Scaled(wxSize(50, 40)), 0, wxDefaultValidator, wxT("WxButton3"));
  WxButton3->SetFont(ControlFont());

  WxButton2 = new wxButton(this, ID_WXBUTTON2, wxT("About"), Scaled(wxPoint(256, 8)),
                           Scaled(wxSize(50, 40)), 0, wxDefaultValidator, wxT("WxButton2"));
  WxButton2->SetFont(ControlFont());

  WxStaticText7 = new wxStaticText(this, ID_WXSTATICTEXT7, L"\u03A9", Scaled(wxPoint(204, 240)),
                                   wxDefaultSize, 0, wxT("WxStaticText7"));
  WxStaticText7->SetFont(ControlFont());

  WxButton1 = new wxButton(this, ID_WXBUTTON1, wxT("Resistance"), Scaled(wxPoint(8, 240)),
                           Scaled(wxSize(75, 25)), 0, wxDefaultValidator, wxT("WxButton1"));
  WxButton1->SetFont(ControlFont());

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
  WxEdit3->MoveAfterInTabOrder(WxEdit2);
  WxButton1->MoveAfterInTabOrder(WxEdit3);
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
  PlaceOnScreen();
}

// The form is drawn in pixels for text at 96 dpi. Where text is rendered
// larger, every place and size grows by the same factor, rounded to whole
// pixels, so that captions still end before their fields and every button's
// label fits inside it. At 96 dpi the factor is 1 and nothing changes.
int VelmoraFrm::Scaled(int pixels) const {
#ifdef __WXGTK__
  // GTK draws text at the screen's font resolution (Xft.dpi, or the desktop's
  // large-text setting) in logical pixels; integer window scaling such as
  // GDK_SCALE=2 is applied by GTK to the whole window and is not in it.
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return dpi > 0 ? wxRound(pixels * dpi / 96) : pixels;
#else
  return FromDIP(pixels);
#endif
}

wxPoint VelmoraFrm::Scaled(const wxPoint& pixels) const {
  return wxPoint(Scaled(pixels.x), Scaled(pixels.y));
}

wxSize VelmoraFrm::Scaled(const wxSize& pixels) const {
  return wxSize(Scaled(pixels.x), Scaled(pixels.y));
}

// Outer size and place in one call, then centred on the work area of the
// display holding (8, 8).
void VelmoraFrm::PlaceOnScreen() {
#if defined(__WXGTK__) && defined(__UNIX__)
  // A Wayland compositor places windows itself, and there GTK draws the
  // title bar and a shadow around the window, which the toolkit counts in
  // the window's size and so takes from the form. The form gets its whole
  // area instead.
  if (wxGetDisplayInfo().type == wxDisplayWayland) {
    SetClientSize(Scaled(320), Scaled(320));
    return;
  }
#endif
  SetSize(8, 8, Scaled(320), Scaled(320));
  Center(wxBOTH);
}

// Moved to a monitor of another DPI, Windows gives the fonts the new size but
// leaves every control at its old pixels: lay them out again. The old pixels
// are whole multiples of the form's (the DPI is never below 96), so rounding
// them back gives the form's pixels exactly.
void VelmoraFrm::OnDPIChanged(wxDPIChangedEvent& event) {
  const wxSize old = event.GetOldDPI();
  const auto unscaled = [](int pixels, int dpi) { return wxRound(pixels * 96.0 / dpi); };
  for (wxWindow* control : GetChildren()) {
    const wxRect rect = control->GetRect();
    const wxPoint at = Scaled(wxPoint(unscaled(rect.x, old.x), unscaled(rect.y, old.y)));
    const wxSize size = dynamic_cast<wxStaticText*>(control)
                            ? control->GetBestSize()
                            : Scaled(wxSize(unscaled(rect.width, old.x), unscaled(rect.height, old.y)));
    control->SetSize(wxRect(at, size));
  }
  // The frame grows or shrinks about its centre, which stays on the monitor
  // that it has just been moved to. The event counts as handled, so the
  // toolkit leaves the frame's size to this handler.
  const wxRect before = GetRect();
  const wxSize size = Scaled(wxSize(320, 320));
  SetSize(wxRect(before.GetPosition() + (before.GetSize() - size) / 2, size));
}

void VelmoraFrm::OnClose(wxCloseEvent& WXUNUSED(event)) { Destroy(); }

// Under some window managers (openbox) the first place is lost: the toolkit
// holds the window back until the window manager has told it the size of its
// frame, and the window manager's answer reports the unmapped window at
// (0, 0) with a size of 2 x 1, which the toolkit takes for the truth. Placing
// the frame again once it is really shown, by the same two steps, puts it
// where it belongs (GTK drops a move to where it believes the window already
// is, so the detour over (8, 8) matters); where nothing was lost this
// changes nothing.
void VelmoraFrm::OnShow(wxShowEvent& event) {
  if (event.IsShown()) {
#ifdef __WXGTK__
    uncountedFrame = UncountedFrame();
    // What counts is whether the toolkit has taken the frame in yet, not
    // whether the window manager has reported it: on a slow machine its
    // report can be waiting in the queue as the window is shown.
    placeWhenFramed = CountsNoFrame();
#endif
    PlaceOnScreen();
  }
  event.Skip();
}

#ifdef __WXGTK__
// The toolkit counts the window manager's frame in the window's size only
// where the window manager answers _NET_REQUEST_FRAME_EXTENTS, its question
// before the window is shown. KWin does not list that request, so the
// toolkit never counts its frame: it keeps the client area and the title bar
// makes the whole window taller. The sizes this frame gets and sets count the
// frame all the same, so that its outer size is the form's wherever the
// window manager draws one. The frame is read from the window's property when
// the window is shown and when the property changes, not each time the size
// is asked for.
wxSize VelmoraFrm::UncountedFrame() const {
  // The frame's top, one side and bottom, as the window manager reports them
  // (-1 on Wayland, or before it has); the toolkit takes both sides alike.
  const int top = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, this);
  const int side = wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_X, this);
  const int bottom = wxSystemSettings::GetMetric(wxSYS_FRAMESIZE_Y, this);
  if (top < 0 || side < 0 || bottom < 0)
    return wxSize();
  int width, height;
  wxFrame::DoGetSize(&width, &height);
  const wxSize counted = wxSize(width, height) - GetClientSize();
  return wxSize(std::max(0, 2 * side - counted.x), std::max(0, top + bottom - counted.y));
}

bool VelmoraFrm::CountsNoFrame() const { return GetSize() == GetClientSize(); }

void VelmoraFrm::DoGetSize(int* width, int* height) const {
  wxFrame::DoGetSize(width, height);
  if (width)
    *width += uncountedFrame.x;
  if (height)
    *height += uncountedFrame.y;
}

void VelmoraFrm::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  wxFrame::DoSetSize(x, y, width < 0 ? width : width - uncountedFrame.x,
                     height < 0 ? height : height - uncountedFrame.y, sizeFlags);
}

// The first report of a frame after the window was shown without one (KWin,
// and fluxbox, which reports its frame only once the toolkit has shown the
// window): the frame has grown a window placed without it and moved its
// centre, so the window is placed again, once, by the same two steps. Reports
// of no frame, and later reports, change nothing but the frame's count.
void VelmoraFrm::OnFrameReported() {
  uncountedFrame = UncountedFrame();
  if (!placeWhenFramed || CountsNoFrame())
    return;
  placeWhenFramed = false;
  PlaceOnScreen();
}
#endif

// Tab and Shift+Tab move the focus along the tab order, round and round. The
// controls sit on the frame itself, without a panel: GTK moves the focus for
// such a frame, Windows does not, so the frame does it on both.
void VelmoraFrm::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_TAB || (event.GetModifiers() & ~wxMOD_SHIFT) != 0) {
    event.Skip();
    return;
  }
  std::vector<wxWindow*> chain;
  for (wxWindow* child : GetChildren())
    if (child->CanAcceptFocusFromKeyboard())
      chain.push_back(child);
  if (chain.empty())
    return;
  const auto focused = std::find(chain.begin(), chain.end(), FindFocus());
  std::size_t next = 0;
  if (focused != chain.end()) {
    const std::size_t at = focused - chain.begin();
    next = event.ShiftDown() ? (at + chain.size() - 1) % chain.size() : (at + 1) % chain.size();
  }
  chain[next]->SetFocus();
}

void VelmoraFrm::WxButton1Click(wxCommandEvent& WXUNUSED(event)) {
  WxEdit4->SetValue(velmora::ResistanceText(WxEdit1->GetValue().ToStdWstring(),
                                            WxEdit2->GetValue().ToStdWstring(),
                                            WxEdit3->GetValue().ToStdWstring()));
  velmora::ReadOutResult(WxEdit4);
}

void VelmoraFrm::WxButton2Click(wxCommandEvent& WXUNUSED(event)) {
  const wxString author = wxString::FromUTF8(VELMORA_AUTHOR);
  wxAboutDialogInfo info;
  info.SetName(wxT("Velmora"));
  info.SetVersion(wxT("V") VELMORA_VERSION);
  info.SetDescription(L"Resistance calculator for copper traces  T = 20\u00B0C");
  info.SetCopyright(L"\u00A9 " VELMORA_YEAR " " + author);
  info.SetLicence(wxT("Velmora is free software under the MIT License: use, copy, ")
                  wxT("modify and share it freely. It comes with no warranty."));
  info.SetIcon(wxIcon(Velmora_xpm));
  info.SetWebSite(wxString::FromUTF8(VELMORA_WEBSITE));
  info.AddDeveloper(author + L" \u00B7 " + wxString::FromUTF8(VELMORA_EMAIL));
  // The generic dialog on every platform, shown modally: wxGenericAboutBox
  // would show it modeless on GTK, leaving the calculator usable behind it.
  wxGenericAboutDialog dialog(info, this);
  dialog.ShowModal();
}

void VelmoraFrm::WxButton3Click(wxCommandEvent& WXUNUSED(event)) {
  WxEdit1->Clear();
  WxEdit2->Clear();
  WxEdit3->Clear();
  WxEdit4->Clear();
}
