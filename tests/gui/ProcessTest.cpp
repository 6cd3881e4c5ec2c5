// The program as started from a shell: with arguments, it still opens its one
// window and prints nothing; closing the window ends the process.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

namespace {

TEST_F(ProgramProcess, IgnoresArgumentsAndEndsWhenItsWindowCloses) {
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"--help"},
      {"-v", "--verbose", "file.txt", "-h"},
  };
  for (const auto& args : commandLines) {
    SCOPED_TRACE(testing::Message() << args.size() << " arguments");
    Start(args);
    const std::vector<Window> windows = WaitForWindow();
    ASSERT_EQ(windows.size(), 1u) << "one window titled Velmora";

    XWindowAttributes attributes;
    XGetWindowAttributes(display_, windows[0], &attributes);
    EXPECT_EQ(attributes.width, 320);
    EXPECT_EQ(attributes.height, 320);

    RequestClose(display_, windows[0]);
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(ReadFile(out_), "");
    EXPECT_EQ(ReadFile(err_), "");
  }
}

}  // namespace
