// The three commands, used with real clicks and key presses.
#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// Types traces into the window, clicks its commands and compares what the fields then show: 1 to 3
// hold length, width and thickness, 4 the result. A change that must come is awaited with WaitFor;
// where nothing may change, Settle gives a wrong reaction time to appear before the fields are
// read.
struct Entry {
  const char* length;
  const char* width;
  const char* thickness;
  const char* shown;
};

TEST_F(WindowTest, ResistanceShowsTheResultOrError) {
  // Results follow 0.0172 * length / (width * thickness), to six decimals: 100, 0.5 and 35 give
  // 1.72 / 17.5 = 0.098286. An empty length counts as zero, but a zero width is an error.
  const Entry entries[] = {
      {"100", "0.5", "35", "0.098286"},
      {"15", "1.6", "12", "0.013437"},  // exactly halfway, extended evaluation
      {"9", "1.6", "12", "0.008063"},
      {"", "1", "35", "0.000000"},
      {"1", "0.0", "35", "Error"},
      {"1,5", "", "", "Error"},
      {"1", "1", "1e3", "Error"},
      {"25.4", "0.254", "35", "0.049143"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(testing::Message() << e.length << " / " << e.width << " / " << e.thickness);
    EnterTrace(e.length, e.width, e.thickness);
    // Stops here if the typing went astray, as the result would then mean nothing.
    ASSERT_EQ(Edit(1)->GetValue(), e.length);
    user_.Click(ResistanceButton());
    EXPECT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == e.shown; }))
        << "result field shows \"" << Edit(4)->GetValue() << "\"";
    // The inputs are left as typed.
    EXPECT_EQ(Edit(2)->GetValue(), e.width);
    EXPECT_EQ(Edit(3)->GetValue(), e.thickness);
  }
}

TEST_F(WindowTest, ResultDoesNotDependOnWhatTheResultFieldHeld) {
  EnterTrace("1000", "1", "35");
  user_.TypeInto(Edit(4), "typed by hand");
  user_.Click(ResistanceButton());
  ASSERT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "0.491429"; }));
  user_.Click(ResistanceButton());
  // The expected text is already there, so WaitFor would succeed before the second click had any
  // effect.
  Settle();
  EXPECT_EQ(Edit(4)->GetValue(), "0.491429");
}

TEST_F(WindowTest, EnterInAFieldStartsNothing) {
  EnterTrace("100", "0.5", "35");
  user_.Key(WXK_RETURN);
  Settle(200);
  EXPECT_EQ(Edit(4)->GetValue(), "");
  EXPECT_EQ(Edit(3)->GetValue(), "35");
}

TEST_F(WindowTest, ClearEmptiesAllFourFields) {
  EnterTrace("100", "0.5", "35");
  user_.Click(ResistanceButton());
  ASSERT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "0.098286"; }));

  user_.Click(ClearButton());
  EXPECT_TRUE(WaitFor([&] {
    return Edit(1)->IsEmpty() && Edit(2)->IsEmpty() && Edit(3)->IsEmpty() && Edit(4)->IsEmpty();
  }));
  // Clearing again changes nothing; the empty width is then rejected.
  user_.Click(ClearButton());
  user_.Click(ResistanceButton());
  EXPECT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "Error"; }));
  EXPECT_TRUE(Edit(1)->IsEmpty() && Edit(2)->IsEmpty() && Edit(3)->IsEmpty());
}

TEST_F(WindowTest, ClosingDestroysTheWindow) {
  user_.TypeInto(Edit(1), "100");
  EXPECT_TRUE(frame_->Close());
  // Close only schedules a top-level window for deletion; the event loop deletes it later, hence
  // the Settle before the list is checked.
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame_));
  Settle(100);
  EXPECT_TRUE(wxTopLevelWindows.empty());
  // The window is gone by now, and the pointer would otherwise dangle.
  frame_ = nullptr;
}

}  // namespace
