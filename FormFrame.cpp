#include "FormFrame.h"

#include <wx/display.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#endif

#include <algorithm>
#include <vector>

BEGIN_EVENT_TABLE(FormFrame, wxFrame)
  EVT_SHOW(FormFrame::OnShow)
  EVT_DPI_CHANGED(FormFrame::OnDPIChanged)
  EVT_CHAR_HOOK(FormFrame::OnCharHook)
END_EVENT_TABLE()

namespace {

bool OnWayland() {
#if defined(__WXGTK__) && defined(__UNIX__)
  return wxGetDisplayInfo().type == wxDisplayWayland;
#else
  return false;
#endif
}

// The frame that the window manager reports around the window, its two sides
// and its top and bottom together; none before it has, nor on Wayland.
wxSize ReportedFrame([[maybe_unused]] const wxWindow* frame) {
  wxSize size;
#ifdef __WXGTK__
  GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
  GdkAtom type;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  if (window && gdk_property_get(window, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                 gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type,
                                 &format, &length, &data)) {
    // Left, right, top and bottom, in the server's pixels.
    const long* extents = reinterpret_cast<const long*>(data);
    const int scale = gdk_window_get_scale_factor(window);
    if (format == 32 && length >= int(4 * sizeof(long)))
      size = wxSize(int(extents[0] + extents[1]), int(extents[2] + extents[3])) / scale;
    g_free(data);
  }
#endif
  return size;
}

// The height of the title bar that GTK draws itself (on Wayland), once the
// window is realized; 0 before, or where it draws none.
int TitleBarHeight([[maybe_unused]] const wxWindow* frame) {
  int height = 0;
#ifdef __WXGTK__
  GtkWidget* titlebar = nullptr;
  gtk_container_forall(GTK_CONTAINER(frame->GetHandle()),
                       [](GtkWidget* child, gpointer found) {
                         if (GTK_IS_HEADER_BAR(child))
                           *static_cast<GtkWidget**>(found) = child;
                       },
                       &titlebar);
  if (titlebar)
    gtk_widget_get_preferred_height(titlebar, nullptr, &height);
#endif
  return height;
}

// Moves the window there even where the toolkit believes it is there already.
void MoveTo([[maybe_unused]] wxWindow* frame, [[maybe_unused]] const wxPoint& place) {
#ifdef __WXGTK__
  gtk_window_move(GTK_WINDOW(frame->GetHandle()), place.x, place.y);
#endif
}

}  // namespace

FormFrame::FormFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
#ifdef __WXGTK__
  // The window manager reports its frame in a property of the window,
  // _NET_FRAME_EXTENTS; the toolkit reads it as it arrives, and this runs
  // after it.
  g_signal_connect_after(GetHandle(), "property-notify-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventProperty* property, FormFrame* frame) {
                           if (property->state == GDK_PROPERTY_NEW_VALUE &&
                               property->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
                             frame->OnFrameReported();
                           return FALSE;
                         }),
                         this);
#ifdef GDK_WINDOWING_WAYLAND
  // The whole window is the form's size, title bar included, and a client
  // learns nothing of the size of the title bar that a compositor draws
  // (KWin): there the window draws GTK's own, as under weston and mutter.
  GdkDisplay* display = gtk_widget_get_display(GetHandle());
  if (GDK_IS_WAYLAND_DISPLAY(display) && gdk_wayland_display_prefers_ssd(display)) {
    GtkWidget* titlebar = gtk_header_bar_new();
    // As GTK makes its own: the window's title (GTK passes on later ones), no
    // room for a subtitle.
    gtk_header_bar_set_title(GTK_HEADER_BAR(titlebar), gtk_window_get_title(GTK_WINDOW(GetHandle())));
    gtk_header_bar_set_has_subtitle(GTK_HEADER_BAR(titlebar), FALSE);
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titlebar), TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(titlebar), "default-decoration");
    gtk_widget_show(titlebar);
    gtk_window_set_titlebar(GTK_WINDOW(GetHandle()), titlebar);
  }
#endif
  // Realized, the window is not shown yet. On Wayland GTK's title bar exists
  // now. On X11 the toolkit asks the window manager for its frame now,
  // before GTK has told it that the window's size is fixed, and openbox and
  // icewm would answer with the larger frame of a window that can be
  // resized: told first, they answer with the frame they draw (fluxbox
  // 1.3.7 answers with that guess all the same).
  g_signal_connect_after(GetHandle(), "realize", G_CALLBACK(+[](GtkWidget* widget, FormFrame* frame) {
                           if (OnWayland()) {
                             frame->Place();
                             return;
                           }
                           GdkGeometry fixed{};
                           fixed.min_width = fixed.max_width = frame->GetClientSize().x;
                           fixed.min_height = fixed.max_height = frame->GetClientSize().y;
                           gdk_window_set_geometry_hints(gtk_widget_get_window(widget), &fixed,
                                                         GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
                         }),
                         this);
#endif
}

// Where text is rendered larger than at 96 dpi, every place and size grows by
// the same factor, rounded to whole pixels, so that captions still end before
// their fields and every button's label fits inside it. At 96 dpi the factor
// is 1 and nothing changes.
int FormFrame::Scaled(int pixels) const {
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

wxPoint FormFrame::Scaled(const wxPoint& pixels) const {
  return wxPoint(Scaled(pixels.x), Scaled(pixels.y));
}

wxSize FormFrame::Scaled(const wxSize& pixels) const {
  return wxSize(Scaled(pixels.x), Scaled(pixels.y));
}

void FormFrame::PlaceOnScreen(const wxPoint& place, const wxSize& size) {
  place_ = place;
  size_ = size;
  Place();
}

wxRect FormFrame::Target() const {
  const int display = wxDisplay::GetFromPoint(place_);
  const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea();
  return wxRect(place_, Scaled(size_)).CentreIn(area);
}

void FormFrame::Place() {
  if (OnWayland()) {
    // A Wayland compositor places windows itself. There GTK draws the title
    // bar, and its shadow around it, and counts both in the window's size:
    // the form gets what its size leaves below the title bar.
    SetClientSize(Scaled(size_) - wxSize(0, TitleBarHeight(this)));
    return;
  }
  const wxRect target = Target();
  const bool believedThere = GetPosition() == target.GetPosition();
  SetSize(target);
  // openbox's answer to the toolkit's question for the frame puts the window
  // at (0, 0), and the toolkit, which believes it where it asked, sends no
  // move to where it believes the window is already.
  if (believedThere)
    MoveTo(this, target.GetPosition());
}

void FormFrame::CountFrame() {
  frame_ = ReportedFrame(this);
  if (frame_ == wxSize()) {
    uncountedFrame_ = wxSize();
    return;
  }
  int width, height;
  wxFrame::DoGetSize(&width, &height);
  uncountedFrame_ = frame_ - (wxSize(width, height) - GetClientSize());
}

void FormFrame::DoGetSize(int* width, int* height) const {
  wxFrame::DoGetSize(width, height);
  if (width)
    *width += uncountedFrame_.x;
  if (height)
    *height += uncountedFrame_.y;
}

void FormFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags) {
  wxFrame::DoSetSize(x, y, width < 0 ? width : width - uncountedFrame_.x,
                     height < 0 ? height : height - uncountedFrame_.y, sizeFlags);
}

// A label fits itself to its text as it gets its font, but GTK measures it in
// the desktop's default font until the new one takes effect, when the
// window's style is first worked out, before it is drawn: fitted again then.
void FormFrame::AddChild(wxWindowBase* child) {
  wxFrame::AddChild(child);
#ifdef __WXGTK__
  auto* label = dynamic_cast<wxStaticText*>(child);
  if (label && !label->HasFlag(wxST_NO_AUTORESIZE))
    g_signal_connect_after(label->GetHandle(), "style-updated",
                           G_CALLBACK(+[](GtkWidget*, wxStaticText* label) {
                             label->InvalidateBestSize();
                             label->SetSize(label->GetBestSize());
                           }),
                           label);
#endif
}

// The toolkit holds the window back until the window manager has answered
// its question for the frame, and then shows it; where the window manager
// does not answer (KWin) it shows it at once. Either way the window is placed
// again as it is shown, with the frame known then.
void FormFrame::OnShow(wxShowEvent& event) {
  if (event.IsShown()) {
    CountFrame();
    if (GetRect() != Target())
      Place();
  }
  event.Skip();
}

// A report of another frame: the first one after the window was shown
// without any (KWin; fluxbox 1.3.5, which reports its frame only once the
// window is shown), or a correction of a first guess (fluxbox 1.3.7 answers
// the toolkit's question with the larger frame of a window that can be
// resized, and draws a smaller one). The toolkit keeps the client's size and
// changes the window's; the window is given its size and centred again. The
// same frame reported again, as some window managers do, changes nothing, so
// a window that the user has moved stays where it is.
void FormFrame::OnFrameReported() {
  const wxSize before = frame_;
  CountFrame();
  if (frame_ != before && GetRect() != Target())
    Place();
}

// Moved to a monitor of another DPI, Windows gives the fonts the new size but
// leaves every control at its old pixels: lay them out again. The old pixels
// are whole multiples of the form's (the DPI is never below 96), so rounding
// them back gives the form's pixels exactly.
void FormFrame::OnDPIChanged(wxDPIChangedEvent& event) {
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
  const wxSize size = Scaled(size_);
  SetSize(wxRect(before.GetPosition() + (before.GetSize() - size) / 2, size));
}

// Tab and Shift+Tab move the focus along the tab order, round and round. The
// controls sit on the frame itself, without a panel: GTK moves the focus for
// such a frame, Windows does not, so the frame does it on both.
void FormFrame::OnCharHook(wxKeyEvent& event) {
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
