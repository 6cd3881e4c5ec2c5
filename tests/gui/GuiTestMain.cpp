// Runs the window tests inside a plain application object, so that each test
// can create, drive and destroy its own calculator window.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {

// A failed toolkit assertion fails the running test instead of opening a
// message box that nobody would close.
void FailTest(const wxString& file, int line, const wxString& func, const wxString& cond,
              const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << func << ": " << cond << " " << msg;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  wxSetAssertHandler(FailTest);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    fprintf(stderr, "cannot initialise the toolkit (is DISPLAY set?)\n");
    return 2;
  }
  const int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  return result;
}
