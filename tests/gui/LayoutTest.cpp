// The window as it opens: its frame, its fourteen controls, fonts and icon.
#include "FormTable.h"
#include "GuiDriver.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/icon.h>
#include <wx/image.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Compares the newly opened window with fixed expectations, sending it no input. The frame's own
// properties come first, then each child is matched by name to its row in kControls, then the
// fonts are checked. Last, the icon is compared pixel by pixel with the picture that BlackSpans
// describes. A change to the form therefore has to be made in the table too.
TEST_F(WindowTest, FrameIsFixedCentredAndTitled) {
  EXPECT_EQ(frame_->GetTitle(), wxT("Velmora"));
  EXPECT_EQ(frame_->GetId(), 1);
  EXPECT_EQ(frame_->GetName(), wxT("frame"));
  EXPECT_EQ(frame_->GetWindowStyleFlag(), 0x20001C00);
  EXPECT_FALSE(frame_->HasFlag(wxRESIZE_BORDER));
  EXPECT_FALSE(frame_->HasFlag(wxMAXIMIZE_BOX));
  EXPECT_FALSE(frame_->HasFlag(wxCLIP_CHILDREN));
  EXPECT_EQ(frame_->GetSize(), wxSize(320, 320));

  // The client area leaves out desktop panels, so its origin must be added: an area of 1024 x 768
  // at (0, 0) puts the frame at (352, 224).
  const wxRect area = wxDisplay(wxDisplay::GetFromPoint(wxPoint(8, 8))).GetClientArea();
  const wxPoint centred(area.x + (area.width - 320) / 2, area.y + (area.height - 320) / 2);
  EXPECT_EQ(frame_->GetPosition(), centred);

  EXPECT_EQ(frame_->GetMenuBar(), nullptr);
  EXPECT_EQ(frame_->GetToolBar(), nullptr);
  EXPECT_EQ(frame_->GetStatusBar(), nullptr);
}

TEST_F(WindowTest, ControlsStandWhereTheFormPutsThem) {
  // The loop looks up only the names in the table, so an extra control would show up in this count
  // alone.
  ASSERT_EQ(frame_->GetChildren().size(), std::size(kControls));
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    wxWindow* control = wxWindow::FindWindowByName(row.name, frame_);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetParent(), frame_);
    EXPECT_EQ(wxString(control->GetClassInfo()->GetClassName()), row.kind);
    EXPECT_EQ(control->GetId(), row.id);
    EXPECT_EQ(control->GetPosition(), row.position);
    // A text field holds its text as its value, the other controls as their label.
    if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
      EXPECT_EQ(field->GetValue(), row.text);
      EXPECT_TRUE(field->IsEditable());
      EXPECT_FALSE(field->HasFlag(wxTE_PROCESS_ENTER));
      EXPECT_FALSE(field->HasFlag(wxTE_MULTILINE));
    } else {
      EXPECT_EQ(control->GetLabel(), row.text);
    }
    // A label fits itself to its text in the form's font, whatever font
    // the desktop gives text by default.
    if (row.size == wxDefaultSize) {
      EXPECT_EQ(control->GetSize(), control->GetBestSize());
    } else
      EXPECT_EQ(control->GetSize(), row.size);
    EXPECT_TRUE(control->GetToolTipText().empty());
  }
  // No button is the default one, so Enter in a field starts nothing.
  EXPECT_EQ(frame_->GetDefaultItem(), nullptr);
}

TEST_F(WindowTest, EveryControlShowsArialTenPoint) {
  for (wxWindow* control : frame_->GetChildren()) {
    SCOPED_TRACE(control->GetName());
    const wxFont font = control->GetFont();
    EXPECT_EQ(font.GetFaceName(), wxT("Arial"));
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
  }
}

// The omega picture, row by row: the black columns, inclusive.
std::vector<std::pair<int, int>> BlackSpans(int row) {
  // Without this guard the blank rows would fall into the default case and get spans: row 1 the
  // sides, row 30 the feet.
  if (row < 2 || row > 29) return {};
  switch (row) {
    case 2: return {{12, 19}};
    case 3: return {{9, 22}};
    case 4: return {{8, 23}};
    case 5: return {{7, 24}};
    case 6: return {{6, 12}, {19, 25}};
    case 7: return {{5, 10}, {21, 26}};
    case 8: return {{5, 9}, {22, 26}};
    case 9: case 10: return {{4, 8}, {23, 27}};
    case 11: return {{3, 8}, {23, 28}};
    case 20: return {{3, 8}, {23, 28}};
    case 21: return {{4, 8}, {23, 27}};
    case 22: return {{4, 9}, {22, 27}};
    case 23: return {{5, 9}, {22, 26}};
    case 24: return {{5, 10}, {21, 26}};
    // Reached by rows 12 to 19, the two upright sides, and by rows 25 to 29, the two feet.
    default: return row <= 19 ? std::vector<std::pair<int, int>>{{3, 7}, {24, 28}}
                              : std::vector<std::pair<int, int>>{{1, 12}, {19, 30}};
  }
}

TEST_F(WindowTest, IconIsTheBlackOmegaOnYellow) {
  const wxIcon icon = frame_->GetIcon();
  ASSERT_TRUE(icon.IsOk());
  wxBitmap bitmap;
  // Pixels can be read from a wxImage, which is obtained from the icon by way of a bitmap.
  bitmap.CopyFromIcon(icon);
  const wxImage image = bitmap.ConvertToImage();
  ASSERT_EQ(image.GetSize(), wxSize(32, 32));
  int wrong = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      bool black = false;
      // A pixel is black if any span of its row holds it: in row 7, x = 10 lies in {5, 10}, while
      // x = 15 falls in the gap and must be yellow.
      for (auto [from, to] : BlackSpans(y)) black |= x >= from && x <= to;
      const wxColour expected = black ? wxColour(0, 0, 0) : wxColour(0xFF, 0xD4, 0x26);
      const wxColour actual(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
      const bool opaque = !image.HasMask() || !image.IsTransparent(x, y);
      if (actual != expected || !opaque) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << actual.GetAsString(wxC2S_HTML_SYNTAX);
        // The sixth wrong pixel ends the test, so a wholly different icon does not report up to
        // 1024 failures.
        if (++wrong > 5) return;
      }
    }
  }
}

}  // namespace
