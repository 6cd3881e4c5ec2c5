// Starts a program and reports how long it takes until its first top-level
// window is mapped, and its peak resident memory.
//
// Usage: velmora_startup_probe SETTLE_MS PROGRAM [ARGS...]
// Prints "MILLISECONDS PEAK_RSS_KIB". The program runs SETTLE_MS longer after
// the map, so that its first drawing counts towards the memory, and is then
// ended. Needs an X server without a window manager (Xvfb), where a mapped
// top-level window is a child of the root window.
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Milliseconds(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
}

// Waits for a MapNotify of a normal (not override-redirect) window on the
// root; false after ten seconds without one.
bool WaitForMappedWindow(Display* display) {
  for (int waited = 0; waited < 10000;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect) return true;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (poll(&fd, 1, 100) == 0) waited += 100;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SETTLE_MS PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  timespec start{}, mapped{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child == 0) {
    close(ConnectionNumber(display));
    execv(argv[2], argv + 2);
    _exit(127);
  }
  const bool ok = WaitForMappedWindow(display);
  clock_gettime(CLOCK_MONOTONIC, &mapped);

  usleep(static_cast<useconds_t>(std::atoi(argv[1])) * 1000);
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  XCloseDisplay(display);
  if (!ok) {
    std::fprintf(stderr, "%s mapped no window\n", argv[2]);
    return 1;
  }
  std::printf("%.3f %ld\n", Milliseconds(start, mapped), usage.ru_maxrss);
  return 0;
}
