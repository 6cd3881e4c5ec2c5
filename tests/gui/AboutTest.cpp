// The About box: what it shows, and that it is modal over the calculator.
#include "GuiDriver.h"
#include "VelmoraConfig.h"

#include <gtest/gtest.h>
#include <wx/collpane.h>
#include <wx/generic/aboutdlgg.h>
#include <wx/hyperlink.h>
#include <wx/statbmp.h>
#include <wx/testing.h>
#include <wx/timer.h>

#include <vector>

namespace {

// Opens the About box by clicking its button and checks it in two ways. The first test registers
// an expectation that takes the place of the modal loop: its handler walks the dialog's child
// windows, gathers their texts, links and pictures, and compares them. The second lets the dialog
// run for real and drives it from a timer, because the modal loop holds up the test's own code
// until the dialog closes.
void CollectTexts(wxWindow* window, std::vector<wxString>& texts, std::vector<wxString>& links,
                  int& pictures) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child))
      links.push_back(link->GetURL() + " | " + link->GetLabel());
    else if (dynamic_cast<wxStaticText*>(child))
      texts.push_back(child->GetLabel().Strip(wxString::both));  // lists end in a newline
    else if (auto* picture = dynamic_cast<wxStaticBitmap*>(child))
      pictures += picture->GetBitmap().GetSize() == wxSize(32, 32);
    // Descends whether or not the child matched, so labels nested inside panes are found too.
    CollectTexts(child, texts, links, pictures);
  }
}

bool Contains(const std::vector<wxString>& texts, const wxString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Inspects the dialog when it is shown, then lets it return at once.
class ExpectAboutBox : public wxExpectModalBase<wxGenericAboutDialog> {
 public:
  explicit ExpectAboutBox(bool* seen) : seen_(seen) {}

 protected:
  int OnInvoked(wxGenericAboutDialog* dialog) const override {
    *seen_ = true;
    std::vector<wxString> texts, links;
    int pictures = 0;
    CollectTexts(dialog, texts, links, pictures);
    const wxString author = wxString::FromUTF8(VELMORA_AUTHOR);
    EXPECT_TRUE(Contains(texts, "Velmora V1.1"));
    EXPECT_TRUE(Contains(texts, L"Resistance calculator for copper traces  T = 20\u00B0C"));
    // The year has to be a string literal, as it is joined to the wide literal at compile time.
    EXPECT_TRUE(Contains(texts, L"\u00A9 " VELMORA_YEAR " " + author));
    EXPECT_TRUE(Contains(texts, author + L" \u00B7 " + wxString::FromUTF8(VELMORA_EMAIL)));
    const wxString site = wxString::FromUTF8(VELMORA_WEBSITE);
    EXPECT_TRUE(Contains(links, site + " | " + site));
    EXPECT_EQ(pictures, 1);
    // The licence is one long text, so a part of it is enough here, where Contains wants the whole
    // label.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const wxString& t) { return t.Contains("MIT License"); }));
    return wxID_OK;
  }

 private:
  // Not owned: the test's local flag, which must outlive the expectation. OnInvoked is const and
  // can still report through it.
  bool* seen_;
};

TEST_F(WindowTest, AboutShowsNameVersionDescriptionAndCredits) {
  // Each press builds the dialog afresh.
  for (int press = 0; press < 2; ++press) {
    bool seen = false;
    wxTEST_DIALOG(
        {
          user_.Click(AboutButton());
          WaitFor([&] { return seen; });
        },
        ExpectAboutBox(&seen));
    EXPECT_TRUE(seen);
  }
}

TEST_F(WindowTest, AboutIsModalAndLeavesTheFieldsAsTheyWere) {
  user_.TypeInto(Edit(1), "100");
  user_.TypeInto(Edit(2), "0.5");

  // Runs inside the dialog's own modal loop: first checks the dialog and
  // clicks "Clear" behind it, then, a few ticks later, presses its OK button.
  int ticksOpen = 0;
  bool closed = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxGenericAboutDialog* dialog = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* about = dynamic_cast<wxGenericAboutDialog*>(window)) dialog = about;
    // Ticks before the dialog is on screen are not counted, nor is anything done after OK was
    // pressed.
    if (closed || !dialog || !dialog->IsShownOnScreen())
      return;
    if (ticksOpen++ == 0) {
      EXPECT_TRUE(dialog->IsModal());
      EXPECT_EQ(dialog->GetParent(), frame_);
      user_.Click(ClearButton());
    } else if (ticksOpen == 10) {
      EXPECT_EQ(Edit(1)->GetValue(), "100") << "the calculator took a click";
      // Set before the click, so that a tick handled while the dialog closes does not press OK
      // again.
      closed = true;
      user_.Click(dialog->FindWindow(wxID_OK));
    }
  });
  timer.Start(50);
  user_.Click(AboutButton());
  ASSERT_TRUE(WaitFor([&] { return closed; }));
  EXPECT_TRUE(WaitFor([] {
    return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                        [](wxWindow* w) { return dynamic_cast<wxGenericAboutDialog*>(w); });
  })) << "the About box closes with OK";
  EXPECT_EQ(Edit(1)->GetValue(), "100");
  EXPECT_EQ(Edit(2)->GetValue(), "0.5");
  EXPECT_EQ(Edit(4)->GetValue(), "");
}

}  // namespace
