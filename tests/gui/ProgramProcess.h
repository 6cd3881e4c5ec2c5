// The program started as a user starts it, as a process of its own, seen
// through the X server: its mapped windows, the close request, its end.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Mapped top-level windows whose title is the given one.
inline std::vector<Window> WindowsTitled(Display* display, const char* title) {
  std::vector<Window> found;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    char* name = nullptr;
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && XFetchName(display, children[i], &name) && name) {
      if (std::string(name) == title)
        found.push_back(children[i]);
      XFree(name);
    }
  }
  if (children)
    XFree(children);
  return found;
}

// The request a window manager sends when the user clicks the close box.
inline void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

class ProgramProcess : public testing::Test {
 protected:
  void SetUp() override {
    // The program's output goes to the test's own session directory: a fixed
    // name in a shared place would belong to whoever ran first, and two tests
    // running at once would write the same files.
    const char* session = std::getenv("VELMORA_SESSION");
    ASSERT_NE(session, nullptr) << "runs inside tests/session/with-session.sh";
    out_ = std::string(session) + "/velmora-stdout.txt";
    err_ = std::string(session) + "/velmora-stderr.txt";
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display";
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (display_)
      XCloseDisplay(display_);
  }

  void Start(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The program, behind the emulator in a cross build.
    const char* const command[] = {VELMORA_COMMAND};
    args.insert(args.begin(), std::begin(command), std::end(command));
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The caller's environment, and a library preloaded into the program
    // alone where a test names one.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    if (const char* preload = std::getenv("VELMORA_PRELOAD"))
      variables.push_back(std::string("LD_PRELOAD=") + preload);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Up to half a minute, for the window and for the end: under an emulator,
  // beside other tests, the toolkit takes its time.
  std::vector<Window> WaitForWindow() {
    for (int i = 0; i < 600; ++i) {
      auto windows = WindowsTitled(display_, "Velmora");
      if (!windows.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return WindowsTitled(display_, "Velmora");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  // The exit status, or -1 if the process is still running after the wait.
  int WaitForExit() {
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  Display* display_ = nullptr;
  pid_t pid_ = 0;
  std::string out_, err_;
};
