// The calculator as a Wayland client (run by with-wayland.sh). A Wayland
// compositor takes no input from other programs, so the steps go through
// GTK's own signals on the controls: text inserted at the cursor as typing
// does, buttons activated as Space does, the close request as the
// compositor's close button sends it.
#include "GuiDriver.h"

#include <gdk/gdkwayland.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void TypeInto(wxTextCtrl* field, const char* text) {
  g_signal_emit_by_name(field->GetHandle(), "insert-at-cursor", text);
}

void Press(wxWindow* button) { gtk_widget_activate(button->GetHandle()); }

wxGenericAboutDialog* AboutBox() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* about = dynamic_cast<wxGenericAboutDialog*>(window))
      return about;
  return nullptr;
}

// The height of the title bar that GTK has laid out in the window.
int TitleBarHeight(wxWindow* frame) {
  GtkWidget* titlebar = nullptr;
  gtk_container_forall(GTK_CONTAINER(frame->GetHandle()),
                       [](GtkWidget* child, gpointer found) {
                         if (GTK_IS_HEADER_BAR(child))
                           *static_cast<GtkWidget**>(found) = child;
                       },
                       &titlebar);
  return titlebar ? gtk_widget_get_allocated_height(titlebar) : 0;
}

TEST_F(WindowTest, RunsOnWaylandWithOneWindowTitledVelmora) {
  EXPECT_TRUE(GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default()));
  EXPECT_EQ(wxTopLevelWindows.size(), 1u);
  EXPECT_EQ(frame_->GetTitle(), "Velmora");
  EXPECT_TRUE(frame_->IsShownOnScreen());
  // GTK draws the title bar there, in the window's 320 x 320 (what the
  // compositor is told of that is checked by wayland_process_test.py): the
  // form has what is left below it, the window's width, and every control
  // fits inside. On a busy machine GTK may still be laying the new window
  // out when it is shown, so the sizes are read once they are final.
  int titleBar = 0;
  WaitFor([&] {
    titleBar = TitleBarHeight(frame_);
    return titleBar > 0 && frame_->GetClientSize() == wxSize(320, 320 - titleBar);
  }, 10000);
  EXPECT_GT(titleBar, 0) << "GTK draws the title bar";
  const wxRect form(frame_->GetClientSize());
  EXPECT_EQ(form.GetSize(), wxSize(320, 320 - titleBar));
  for (wxWindow* control : frame_->GetChildren())
    EXPECT_TRUE(form.Contains(control->GetRect())) << control->GetName() << " is cut off";

  // The window as GTK draws it, with the title bar where GTK draws that, is
  // kept for a look: a compositor takes no screenshot for other programs.
  Settle(200);
  GtkWidget* window = frame_->GetHandle();
  cairo_surface_t* picture = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, gtk_widget_get_allocated_width(window), gtk_widget_get_allocated_height(window));
  cairo_t* painter = cairo_create(picture);
  gtk_widget_draw(window, painter);
  cairo_destroy(painter);
  // One picture for each compositor and back end: two tests may run at once.
  const char* compositor = std::getenv("VELMORA_COMPOSITOR");
  wxString name = wxString::Format("velmora-wayland-%s", compositor ? compositor : "weston");
  if (const char* backend = std::getenv("VELMORA_WESTON_BACKEND"))
    name += "-" + wxString(backend).BeforeFirst('-');
  wxFileName file(name + ".png");
  file.MakeAbsolute();
  EXPECT_EQ(cairo_surface_write_to_png(picture, file.GetFullPath().utf8_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(picture);
  std::printf("screenshot: %s\n", file.GetFullPath().utf8_str().data());
}

TEST_F(WindowTest, ComputesOnWayland) {
  TypeInto(Edit(1), "100");
  TypeInto(Edit(2), "0.5");
  TypeInto(Edit(3), "35");
  Press(ResistanceButton());
  EXPECT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "0.098286"; }))
      << "result field shows \"" << Edit(4)->GetValue() << "\"";
  Press(ClearButton());
  EXPECT_TRUE(WaitFor([&] { return Edit(1)->IsEmpty() && Edit(4)->IsEmpty(); }));
}

TEST_F(WindowTest, AboutOpensAndClosesOnWayland) {
  TypeInto(Edit(1), "100");
  // Runs inside the dialog's modal loop: once the dialog is on screen,
  // presses its OK button.
  bool shown = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxGenericAboutDialog* dialog = AboutBox();
    if (shown || !dialog || !dialog->IsShownOnScreen())
      return;
    shown = true;
    EXPECT_TRUE(dialog->IsModal());
    EXPECT_EQ(dialog->GetTitle(), "About Velmora");
    Press(dialog->FindWindow(wxID_OK));
  });
  timer.Start(50);
  Press(AboutButton());
  EXPECT_TRUE(WaitFor([&] { return shown; })) << "the About box did not open";
  EXPECT_TRUE(WaitFor([] { return AboutBox() == nullptr; })) << "the About box closes with OK";
  EXPECT_EQ(Edit(1)->GetValue(), "100");
}

TEST_F(WindowTest, ClosingDestroysTheWindow) {
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(frame_->GetHandle())));
  gtk_main_do_event(close);
  gdk_event_free(close);
  EXPECT_TRUE(WaitFor([] { return wxTopLevelWindows.empty(); }));
  frame_ = nullptr;
}

}  // namespace
