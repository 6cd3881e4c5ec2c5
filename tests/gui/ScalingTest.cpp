// The form where text is drawn larger: with the X resource Xft.dpi set on the
// test's own X server (VELMORA_XFT_DPI), every place and size grows by the
// same factor, nothing overlaps and no text is cut off.
#include "FormTable.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <vector>

namespace {

int TestDpi() {
  const char* dpi = std::getenv("VELMORA_XFT_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

int Scaled(int pixels) { return wxRound(pixels * TestDpi() / 96.0); }

wxRect AllocationOf(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return wxRect(a.x, a.y, a.width, a.height);
}

// The space a GTK widget needs at the least to show all of itself.
wxSize MinimumOf(GtkWidget* widget) {
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(widget, &minimum, nullptr);
  return wxSize(minimum.width, minimum.height);
}

class ScaledWindowTest : public WindowTest {
 protected:
  wxWindow* Control(const ControlRow& row) { return wxWindow::FindWindowByName(row.name, frame_); }
};

TEST_F(ScaledWindowTest, GtkDrawsTextAtTheServersResolution) {
  EXPECT_DOUBLE_EQ(gdk_screen_get_resolution(gdk_screen_get_default()), TestDpi());
}

TEST_F(ScaledWindowTest, EveryPlaceAndSizeGrowsByTheSameFactor) {
  const wxSize size(Scaled(320), Scaled(320));
  EXPECT_EQ(frame_->GetSize(), size);
  const wxRect area = wxDisplay(wxDisplay::GetFromPoint(wxPoint(8, 8))).GetClientArea();
  EXPECT_EQ(frame_->GetPosition(), wxPoint(area.x + (area.width - size.x) / 2,
                                           area.y + (area.height - size.y) / 2));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    wxWindow* control = Control(row);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetPosition(), wxPoint(Scaled(row.position.x), Scaled(row.position.y)));
    if (row.size != wxDefaultSize) {
      EXPECT_EQ(control->GetSize(), wxSize(Scaled(row.size.x), Scaled(row.size.y)));
    }
  }
}

TEST_F(ScaledWindowTest, NothingOverlapsAndNoTextIsCutOff) {
  const wxRect client(frame_->GetClientSize());
  std::vector<wxRect> taken;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    wxWindow* control = Control(row);
    ASSERT_NE(control, nullptr);
    const wxRect rect = control->GetRect();
    EXPECT_TRUE(client.Contains(rect)) << "outside the window";
    for (const wxRect& other : taken)
      EXPECT_FALSE(rect.Intersects(other)) << "overlaps another control";
    taken.push_back(rect);

    // A label is a GTK label: what GTK gives it against what its text
    // needs. A button's text is drawn centred and clipped by the button's
    // own frame, so the text must fit inside that. A field must be as tall
    // as a line of its font.
    GtkWidget* widget = control->GetHandle();
    if (GTK_IS_LABEL(widget)) {
      const wxRect given = AllocationOf(widget);
      const wxSize needed = MinimumOf(widget);
      EXPECT_GE(given.width, needed.x) << "text cut off at the side";
      EXPECT_GE(given.height, needed.y) << "text cut off at the top or bottom";
    } else if (GTK_IS_BUTTON(widget)) {
      const wxSize text = control->GetTextExtent(control->GetLabel());
      EXPECT_LE(text.x + 2, rect.width) << "label wider than its button";
      EXPECT_LE(text.y + 2, rect.height) << "label taller than its button";
    } else {
      EXPECT_GE(rect.height, control->GetCharHeight()) << "field lower than its text";
    }
  }
}

TEST_F(ScaledWindowTest, EachCaptionEndsBeforeItsField) {
  const std::pair<const char*, const char*> rows[] = {
      {"WxStaticText1", "WxEdit1"}, {"WxStaticText3", "WxEdit2"},
      {"WxStaticText5", "WxEdit3"}, {"WxButton1", "WxEdit4"},
      {"WxEdit1", "WxStaticText2"}, {"WxEdit2", "WxStaticText4"},
      {"WxEdit3", "WxStaticText6"}, {"WxEdit4", "WxStaticText7"},
  };
  for (auto [left, right] : rows) {
    SCOPED_TRACE(testing::Message() << left << " before " << right);
    const wxRect before = wxWindow::FindWindowByName(left, frame_)->GetRect();
    const wxRect after = wxWindow::FindWindowByName(right, frame_)->GetRect();
    EXPECT_LT(before.GetRight(), after.GetLeft());
  }
}

// Clicks and typing at the grown places still reach the controls; the
// window's picture is kept for a look.
TEST_F(ScaledWindowTest, ComputesWithClicksAndTyping) {
  EnterTrace("100", "0.5", "35");
  user_.Click(ResistanceButton());
  EXPECT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "0.098286"; }))
      << "result field shows \"" << Edit(4)->GetValue() << "\"";

  Settle(200);
  const wxRect rect = frame_->GetScreenRect();
  wxBitmap picture(rect.GetSize());
  wxMemoryDC memory(picture);
  wxScreenDC screen;
  memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
  memory.SelectObject(wxNullBitmap);
  wxImage::AddHandler(new wxPNGHandler);
  const wxString file = wxString::Format("velmora-%ddpi.png", TestDpi());
  EXPECT_TRUE(picture.SaveFile(file, wxBITMAP_TYPE_PNG));
  wxFileName name(file);
  name.MakeAbsolute();
  std::printf("screenshot: %s\n", name.GetFullPath().utf8_str().data());
}

}  // namespace
