// GTK, on X11 under any window manager and on Wayland under any compositor.
// On X11 the window manager draws the frame and reports it in a property of
// the window when it likes, which the toolkit counts only in part in the
// window's size; and the toolkit sends no move to where it believes the
// window is already. On Wayland the compositor places windows itself, and a
// client learns nothing of the title bar that a compositor draws.
#include "platform/WindowFrame.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#include <wx/utils.h>
#include <wx/window.h>

namespace velmora::platform {

void FollowFrame(wxWindow* window, FrameEvents* events) {
  // The window manager reports its frame in a property of the window,
  // _NET_FRAME_EXTENTS; the toolkit reads it as it arrives, and this runs
  // after it.
  g_signal_connect_after(window->GetHandle(), "property-notify-event",
                         G_CALLBACK(+[](GtkWidget*, GdkEventProperty* property, FrameEvents* events) {
                           if (property->state == GDK_PROPERTY_NEW_VALUE &&
                               property->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
                             events->FrameReported();
                           return FALSE;
                         }),
                         events);
#ifdef GDK_WINDOWING_WAYLAND
  // The whole window is the form's size, title bar included, and a client
  // learns nothing of the size of the title bar that a compositor draws
  // (KWin): there the window draws GTK's own, as under weston and mutter.
  GdkDisplay* display = gtk_widget_get_display(window->GetHandle());
  if (GDK_IS_WAYLAND_DISPLAY(display) && gdk_wayland_display_prefers_ssd(display)) {
    GtkWidget* titlebar = gtk_header_bar_new();
    // As GTK makes its own: the window's title (GTK passes on later ones), no
    // room for a subtitle.
    gtk_header_bar_set_title(GTK_HEADER_BAR(titlebar), gtk_window_get_title(GTK_WINDOW(window->GetHandle())));
    gtk_header_bar_set_has_subtitle(GTK_HEADER_BAR(titlebar), FALSE);
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(titlebar), TRUE);
    gtk_style_context_add_class(gtk_widget_get_style_context(titlebar), "default-decoration");
    gtk_widget_show(titlebar);
    gtk_window_set_titlebar(GTK_WINDOW(window->GetHandle()), titlebar);
  }
  // Where GTK draws the frame, it counts the shadow around the window in the
  // window's size, and the theme animates that shadow as the window gains or
  // loses the focus: a layout that falls inside the animation, as on a busy
  // machine, leaves the window a pixel too tall or too short, and nothing
  // lays it out again. Without the animation the shadow is the same at every
  // layout, and the window keeps its size.
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    GtkCssProvider* still = gtk_css_provider_new();
    gtk_css_provider_load_from_data(still, "decoration { transition: none; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window->GetHandle()),
                                   GTK_STYLE_PROVIDER(still), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(still);
  }
#endif
  // Realized, the window is not shown yet; the toolkit has just asked the
  // window manager for its frame.
  g_signal_connect_after(window->GetHandle(), "realize",
                         G_CALLBACK(+[](GtkWidget*, FrameEvents* events) { events->Realized(); }),
                         events);
}

bool OnWayland() { return wxGetDisplayInfo().type == wxDisplayWayland; }

wxSize ReportedFrame(const wxWindow* window) {
  wxSize size;
  GdkWindow* gdkWindow = gtk_widget_get_window(window->GetHandle());
  GdkAtom type;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  if (gdkWindow && gdk_property_get(gdkWindow, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                                    gdk_atom_intern_static_string("CARDINAL"), 0, 16, FALSE, &type,
                                    &format, &length, &data)) {
    // Left, right, top and bottom, in the server's pixels.
    const long* extents = reinterpret_cast<const long*>(data);
    const int scale = gdk_window_get_scale_factor(gdkWindow);
    if (format == 32 && length >= int(4 * sizeof(long)))
      size = wxSize(int(extents[0] + extents[1]), int(extents[2] + extents[3])) / scale;
    g_free(data);
  }
  return size;
}

// The title bar that GTK draws itself on Wayland.
int OwnTitleBarHeight(const wxWindow* window) {
  int height = 0;
  GtkWidget* titlebar = nullptr;
  gtk_container_forall(GTK_CONTAINER(window->GetHandle()),
                       [](GtkWidget* child, gpointer found) {
                         if (GTK_IS_HEADER_BAR(child))
                           *static_cast<GtkWidget**>(found) = child;
                       },
                       &titlebar);
  if (titlebar)
    gtk_widget_get_preferred_height(titlebar, nullptr, &height);
  return height;
}

void MoveTo(wxWindow* window, const wxPoint& place) {
  gtk_window_move(GTK_WINDOW(window->GetHandle()), place.x, place.y);
}

// As geometry hints, the minimum and the maximum size both.
void FixSize(wxWindow* window, const wxSize& size) {
  GdkGeometry fixed{};
  fixed.min_width = fixed.max_width = size.x;
  fixed.min_height = fixed.max_height = size.y;
  gdk_window_set_geometry_hints(gtk_widget_get_window(window->GetHandle()), &fixed,
                                GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

}  // namespace velmora::platform
