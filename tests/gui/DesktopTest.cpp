// The program under a real window manager (VELMORA_WM, started by
// with-xvfb.sh), as the window manager shows it: the whole window, frame
// included, centred on the work area, of fixed size, and closed by its close
// box, and matched to its desktop entry. VELMORA_XFT_DPI sets the font
// resolution as well.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A property of 32-bit items, as the desktop conventions store them.
std::vector<long> CardinalsOf(Display* display, Window window, const char* name, Atom type) {
  std::vector<long> values;
  Atom actualType;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actualType, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data)
    XFree(data);
  return values;
}

// The managed windows titled so: under a window manager the top-level windows
// are its frames, so ask it for its list of clients.
std::vector<Window> ClientsTitled(Display* display, const char* title) {
  std::vector<Window> found;
  for (long client : CardinalsOf(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
    char* name = nullptr;
    if (XFetchName(display, client, &name) && name) {
      if (std::string(name) == title)
        found.push_back(client);
      XFree(name);
    }
  }
  return found;
}

// Where the window manager shows the client: its area on the root window,
// grown by the frame that the window manager puts around it.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

struct Placement {
  Rect client, outer;
  std::vector<long> extents;  // left, right, top, bottom
  int askedWidth = 0, askedHeight = 0;  // the program's fixed size, from its size hints
  bool operator==(const Placement& other) const { return outer == other.outer; }
  // The window manager has drawn the frame, and the client has the size the
  // program last asked for.
  bool Framed() const {
    return extents[2] > 0 && client.width == askedWidth && client.height == askedHeight;
  }
};

Placement PlacementOf(Display* display, Window client) {
  Placement p;
  XWindowAttributes attributes;
  XGetWindowAttributes(display, client, &attributes);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, client, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  p.client = {x, y, attributes.width, attributes.height};
  p.extents = CardinalsOf(display, client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  p.extents.resize(4, 0);
  p.outer = {x - int(p.extents[0]), y - int(p.extents[2]),
             attributes.width + int(p.extents[0] + p.extents[1]),
             attributes.height + int(p.extents[2] + p.extents[3])};
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(display, client, &hints, &supplied) && (hints.flags & PMinSize)) {
    p.askedWidth = hints.min_width;
    p.askedHeight = hints.min_height;
  }
  return p;
}

// The window manager settles the frame in a few steps, and a slow program
// may take a while to answer the last: waits until the window has stayed
// framed, at the size the program asks for, for a second (up to half a
// minute, as under an emulator beside other tests).
Placement Settled(Display* display, Window client) {
  Placement placed = PlacementOf(display, client);
  for (int i = 0, same = 0; i < 120 && !(same >= 4 && placed.Framed()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const Placement before = placed;
    placed = PlacementOf(display, client);
    same = placed == before ? same + 1 : 0;
  }
  return placed;
}

// The value of a key of the desktop entry, as the menus read it.
std::string EntryValue(const std::string& key) {
  std::istringstream entry(ReadFile(VELMORA_DESKTOP_ENTRY));
  for (std::string line; std::getline(entry, line);)
    if (line.rfind(key + "=", 0) == 0)
      return line.substr(key.size() + 1);
  return "";
}

int Scaled(int pixels) {
  const char* dpi = std::getenv("VELMORA_XFT_DPI");
  return int(std::lround(pixels * (dpi ? std::atoi(dpi) : 96) / 96.0));
}

TEST_F(ProgramProcess, StandsCentredUnderTheWindowManagerAndKeepsItsSize) {
  ASSERT_NE(std::getenv("VELMORA_WM"), nullptr) << "runs under a window manager";
  Start({});
  // Up to half a minute: under an emulator, beside other tests, the toolkit
  // takes its time to start.
  std::vector<Window> windows;
  for (int i = 0; i < 600 && windows.empty(); ++i) {
    windows = ClientsTitled(display_, "Velmora");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(windows.size(), 1u) << "one managed window titled Velmora";

  const Placement placed = Settled(display_, windows[0]);
  const Rect& outer = placed.outer;
  const std::vector<long>& e = placed.extents;
  std::printf("client %d,%d %dx%d, frame %ld %ld %ld %ld, outer %d,%d %dx%d\n", placed.client.x,
              placed.client.y, placed.client.width, placed.client.height, e[0], e[1], e[2], e[3],
              outer.x, outer.y, outer.width, outer.height);

  std::vector<long> area = CardinalsOf(display_, DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL);
  if (area.size() < 4) {
    const Screen* screen = DefaultScreenOfDisplay(display_);
    area = {0, 0, long(WidthOfScreen(screen)), long(HeightOfScreen(screen))};
  }
  const Rect work{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
  // The whole window, frame included, is the form's size to the pixel and
  // stands in the middle of the work area, whenever and however often the
  // window manager has reported its frame.
  const double dx = (outer.x + outer.width / 2.0) - (work.x + work.width / 2.0);
  const double dy = (outer.y + outer.height / 2.0) - (work.y + work.height / 2.0);
  EXPECT_EQ(outer.width, Scaled(320));
  EXPECT_EQ(outer.height, Scaled(320));
  EXPECT_LE(std::abs(dx), 1.0) << "work area " << work.width << "x" << work.height;
  EXPECT_LE(std::abs(dy), 1.0) << "work area " << work.width << "x" << work.height;

  // The desktop finds the window's entry, and with it the icon for the
  // panel, by the first part of its class, the entry's StartupWMClass.
  XClassHint classHint{};
  ASSERT_TRUE(XGetClassHint(display_, windows[0], &classHint));
  EXPECT_EQ(std::string(classHint.res_name), EntryValue("StartupWMClass"));
  std::printf("WM_CLASS \"%s\", \"%s\"\n", classHint.res_name, classHint.res_class);
  XFree(classHint.res_name);
  XFree(classHint.res_class);

  // The size hints tell the window manager that the size is fixed.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, windows[0], &hints, &supplied));
  ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
  EXPECT_EQ(hints.min_width, placed.client.width);
  EXPECT_EQ(hints.min_height, placed.client.height);

  // Another frame reported once the window is shown, as fluxbox 1.3.7
  // corrects its first guess: the whole window is the form's size again, and
  // centred.
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  std::vector<long> guess = placed.extents;
  guess[3] += 4;
  XChangeProperty(display_, windows[0], extents, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(guess.data()), 4);
  XSync(display_, False);
  const Placement corrected = Settled(display_, windows[0]);
  EXPECT_EQ(corrected.outer.width, Scaled(320));
  EXPECT_EQ(corrected.outer.height, Scaled(320));
  EXPECT_LE(std::abs(corrected.outer.y + corrected.outer.height / 2.0 - (work.y + work.height / 2.0)), 1.0);

  // Moved elsewhere (here by a request of its own, which the window manager
  // carries out as it does the user's drag), the window stays there, also
  // when the window manager reports the same frame again, as some do on
  // each change of focus or state.
  XMoveWindow(display_, windows[0], placed.outer.x - 100, placed.outer.y - 50);
  XSync(display_, False);
  const Placement moved = Settled(display_, windows[0]);
  ASSERT_NE(moved.outer.x, placed.outer.x) << "the window manager did not move the window";
  XChangeProperty(display_, windows[0], extents, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(moved.extents.data()), 4);
  XSync(display_, False);
  EXPECT_EQ(Settled(display_, windows[0]).outer, moved.outer) << "the window went back";

  RequestClose(display_, windows[0]);
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
