// The calculator used from the keyboard alone.
#include "GuiDriver.h"

#include <gtest/gtest.h>

namespace {

// Sends key presses through the user_ driver and judges the outcome by which control holds the
// focus and what the fields contain. Both tests first wait for the focus to reach Edit(1), because
// a key goes to whatever has the focus at that moment. From there one test follows a calculation
// to its result, and the other walks the Tab ring forwards and then backwards.
TEST_F(WindowTest, NumbersTypedWithTabBetweenThemGiveTheResult) {
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Edit(1); }))
      << "typing starts in the length field";
  user_.Type("100");
  user_.Key(WXK_TAB);
  user_.Type("0.5");
  user_.Key(WXK_TAB);
  user_.Type("35");
  user_.Key(WXK_TAB);
  // Space presses only the focused button, so the test stops here if the focus went elsewhere.
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == ResistanceButton(); }))
      << "the third Tab leads to Resistance";
  user_.Key(WXK_SPACE);
  EXPECT_TRUE(WaitFor([&] { return Edit(4)->GetValue() == "0.098286"; }))
      << "result field shows \"" << Edit(4)->GetValue() << "\"";
  EXPECT_EQ(Edit(1)->GetValue(), "100");
  EXPECT_EQ(Edit(2)->GetValue(), "0.5");
  EXPECT_EQ(Edit(3)->GetValue(), "35");
}

TEST_F(WindowTest, TabAndShiftTabWalkTheFormInReadingOrder) {
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == Edit(1); }));
  const std::vector<wxWindow*> order = {Edit(1), Edit(2),      Edit(3),      ResistanceButton(),
                                        Edit(4), ClearButton(), AboutButton()};
  auto focusIs = [](wxWindow* expected) {
    return WaitFor([expected] { return wxWindow::FindFocus() == expected; });
  };
  // Forward twice round, so that "About" comes round to the length field.
  for (std::size_t step = 1; step <= 2 * order.size(); ++step) {
    user_.Key(WXK_TAB);
    // With seven controls, steps 7 and 14 both give index 0, so the backward walk below starts
    // from the length field.
    wxWindow* expected = order[step % order.size()];
    EXPECT_TRUE(focusIs(expected)) << "after " << step << " Tab presses focus is on "
                                   << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing")
                                   << ", not " << expected->GetName();
  }
  for (std::size_t step = 1; step <= order.size(); ++step) {
    user_.Key(WXK_TAB, wxMOD_SHIFT);
    // Step 1 gives index 6, About, and step 7 gives 0; step never exceeds the size, so the
    // unsigned subtraction cannot wrap.
    wxWindow* expected = order[(order.size() - step) % order.size()];
    EXPECT_TRUE(focusIs(expected)) << "after " << step << " Shift+Tab presses focus is on "
                                   << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing")
                                   << ", not " << expected->GetName();
  }
}

}  // namespace
