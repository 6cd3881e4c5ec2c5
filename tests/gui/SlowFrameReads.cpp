// Preloaded into the program by the tests that play a slow machine: each read
// of a window's _NET_FRAME_EXTENTS that finds no frame returns only after a
// while. A window manager that reports its frame as the window is shown has
// then done so by the program's next read, while the notice of the change
// still waits behind it, as happens when the program runs under an emulator.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <thread>

extern "C" int XGetWindowProperty(Display* display, Window window, Atom property, long offset,
                                  long length, Bool remove, Atom type, Atom* actualType,
                                  int* format, unsigned long* count, unsigned long* after,
                                  unsigned char** data) {
  using Read = decltype(&XGetWindowProperty);
  static const Read read = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "XGetWindowProperty"));
  const int status = read(display, window, property, offset, length, remove, type, actualType,
                          format, count, after, data);
  if (property == XInternAtom(display, "_NET_FRAME_EXTENTS", True) && *actualType == None)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return status;
}
