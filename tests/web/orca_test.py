#!/usr/bin/python3
"""The web page as a blind user hears it: Orca runs on the private
accessibility bus, the page is served and shown in a browser with a window of
its own on the test's X server (VELMORA_WEB_ENGINE: chromium or firefox), and
the test walks through it with real key presses and clicks, as such a user
would, checking what Orca says at every stop. What Orca says is read from the
"SPEECH OUTPUT:" lines of its debug log.
Run it inside tests/session/with-orca.sh, which starts Orca and names its log.
Usage: orca_test.py (with VELMORA_WEB_ENGINE and VELMORA_WEB_SITE set)"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "session"))
from orca_speech import BUTTON, DOT, ORCA, FOCUS, OrcaLog, focus_on, xdotool  # noqa: E402

ENGINE = os.environ["VELMORA_WEB_ENGINE"]
SITE = os.environ["VELMORA_WEB_SITE"]
SERVE = os.path.join(here, "..", "..", "web", "serve.py")

# How long Orca says nothing more after a step before the next one.
QUIET = 1.5

# The longest the browser may take to show the page.
PAGE_TIMEOUT = 60

# At most this many Tab presses lead from About through the browser's own
# controls back into the page.
BROWSER_STOPS = 30

# Prefs of a new Firefox profile that keep its first run from showing
# anything of its own: no question for the default browser, no notice of the
# data it would send, no welcome page.
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionPolicyBypassNotification": True,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.aboutwelcome.enabled": False,
    "browser.startup.homepage_override.mstone": "ignore",
}


def browser_command(profile, url):
    """The command that opens url in a new window of the engine's browser,
    with its profile in the directory profile.

    Neither browser needs its accessibility forced on: both turn it on as
    they start when the session bus's accessibility status says it is
    enabled, which Orca sets as it starts. So the browser keeps the session's
    (private) bus, which the other web tests take away."""
    if ENGINE == "chromium":
        command = ["/usr/bin/chromium", f"--user-data-dir={profile}", "--no-first-run",
                   "--no-default-browser-check", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--password-store=basic"]
        if os.getuid() == 0:
            command.append("--no-sandbox")
        return command + [url]
    if ENGINE == "firefox":
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as prefs:
            for name, value in FIREFOX_PREFS.items():
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        return ["/usr/bin/firefox-esr", "--no-remote", "--profile", profile, url]
    raise ValueError(f"no engine {ENGINE}")


def page_window():
    """The browser's window, once its title is the page's. A search fails
    when a window goes while it looks (the browser makes and ends some as it
    starts): it is tried again."""
    end = time.monotonic() + PAGE_TIMEOUT
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora "],
                               capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.1)
    raise AssertionError(f"no window of the page within {PAGE_TIMEOUT} s")


def centre_of(role, name):
    """The middle of the page's object of the role and name on the screen,
    from the accessibility tree."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        found = pyatspi.findDescendant(
            app, lambda obj: obj.getRole() == role and obj.name == name
            and obj.getState().contains(pyatspi.STATE_SHOWING))
        if found:
            box = found.get_extents(pyatspi.DESKTOP_COORDS)
            if box.x < 0 or box.y < 0:
                # Firefox on Debian 13 does not know where its window is on
                # the screen: its place in the window, and the window's.
                box = found.get_extents(pyatspi.WINDOW_COORDS)
                window = dict(line.split("=") for line in
                              xdotool("getwindowgeometry", "--shell", page_window()).splitlines())
                box.x += int(window["X"])
                box.y += int(window["Y"])
            return box.x + box.width // 2, box.y + box.height // 2
    raise AssertionError(f"no {name!r} on the screen")


class SpokenPage(unittest.TestCase):
    def setUp(self):
        self.log = OrcaLog(os.environ["VELMORA_ORCA_LOG"])
        self.addCleanup(self.log.close)
        server = subprocess.Popen([sys.executable, SERVE, "--port", "0", SITE],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.addCleanup(server.wait, 10)
        self.addCleanup(server.terminate)
        self.addCleanup(server.stdout.close)
        url = re.search(r" at (http://127\.0\.0\.1:\d+/)", server.stdout.readline())[1]

        # The browser's profile, home, settings and caches in one new
        # directory; the session bus and the X display are the test's.
        profile = tempfile.mkdtemp(prefix=f"velmora-{ENGINE}-")
        self.addCleanup(shutil.rmtree, profile, ignore_errors=True)
        env = dict(os.environ, HOME=os.path.join(profile, "home"), MESA_SHADER_CACHE_DISABLE="true")
        for name, directory in (("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                                ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
            env[name] = os.path.join(profile, "home", directory)
            os.makedirs(env[name])
        os.makedirs(os.path.join(profile, "browser"))
        xdotool("mousemove", "0", "0")
        output = open(os.path.join(profile, "output.txt"), "w+", encoding="utf-8", errors="replace")
        self.addCleanup(output.close)
        browser = subprocess.Popen(browser_command(os.path.join(profile, "browser"), url), env=env,
                                   stdout=output, stderr=subprocess.STDOUT)
        self.addCleanup(browser.wait, 20)
        self.addCleanup(browser.terminate)
        self.addCleanup(self.ended_by_itself, browser, output)
        xdotool("windowfocus", "--sync", page_window())

    @staticmethod
    def ended_by_itself(browser, output):
        """Shows what the browser said if it ended before the test was done."""
        if browser.poll() is not None:
            output.seek(0)
            print(f"{ENGINE} ended by itself with status {browser.returncode}:\n"
                  + "".join(output.readlines()[-30:]), flush=True)

    def step(self, what, keys, said, focus=None, also=()):
        """Does one thing and checks that Orca says exactly said (or one of
        also),
        in order, with its focus moved to focus, and then nothing more for a
        while, as a person would wait."""
        keys()
        heard, seen = self.log.hear(len(said), focus_on(focus) if focus else None)
        heard += self.log.hear_until_quiet(QUIET)
        print(f"{what:<28} {' | '.join(heard)}", flush=True)
        if focus:
            self.assertTrue(seen, f"{what}: Orca's focus did not move to {focus}; it said {heard}")
        if heard not in also:
            self.assertEqual(heard, said, what)

    def key(self, name):
        return lambda: xdotool("key", "--clearmodifiers", name)

    def type(self, text):
        return lambda: xdotool("type", "--delay", "50", text)

    def click(self, role, name):
        return lambda: xdotool("mousemove", *map(str, centre_of(role, name)), "click", "1")

    def back_to_length(self):
        """Tab from About through the browser's own controls until the focus
        is back in the page's length field; checks what Orca says there."""
        for _ in range(BROWSER_STOPS):
            self.key("Tab")()
            heard, _ = self.log.hear(0, FOCUS)
            heard += self.log.hear_until_quiet(QUIET)
            print(f"{'Tab to ' + str(self.log.focus):<28} {' | '.join(heard)}", flush=True)
            if self.log.focus == "entry | Length":
                self.assertIn("Length entry. | millimetres.", " | ".join(heard))
                return
        self.fail(f"{BROWSER_STOPS} presses of Tab after About did not come back to Length")

    def test_every_stop_says_name_and_unit_and_resistance_says_the_result(self):
        tab = self.key("Tab")
        space = self.key("space")
        entry, button = "entry | ", BUTTON + " | "
        # The page opens with the focus in the length field.
        self.log.hear(0, focus_on(entry + "Length"))
        print(f"{'start':<28} {' | '.join(self.log.hear_until_quiet(3.0))}", flush=True)
        for what, focus, said in (
                ("Width", entry + "Width", ["Width entry.", "millimetres."]),
                ("Thickness", entry + "Thickness", ["Thickness entry.", "micrometres."]),
                ("Resistance", button + "Resistance", [f"Resistance {BUTTON}.", "Browse mode"]),
                ("the result", entry + "Resistance", ["Resistance entry.", "ohms.", "Focus mode"]),
                ("Clear", button + "Clear", [f"Clear {BUTTON}.", "Browse mode"]),
                ("About", button + "About", [f"About {BUTTON}."])):
            # Orca leaves focus mode without a word when its focus goes
            # outside the page's document; where the browser sends such a
            # focus event as its window settles, after the length field's,
            # the first Tab comes back to focus mode and says so.
            also = [["tab"] + said + ["Focus mode"]] if what == "Width" else ()
            self.step(f"Tab to {what}", tab, ["tab"] + said, focus, also=also)
        self.back_to_length()

        self.step("type 15", self.type("15"), ["1", "5"])
        self.step("Tab to Width", tab, ["tab", "Width entry.", "millimetres."], entry + "Width")
        self.step("type 0.5", self.type("0.5"), ["0", DOT, "5"])
        self.step("Tab to Thickness", tab, ["tab", "Thickness entry.", "micrometres."],
                  entry + "Thickness")
        self.step("type 35", self.type("35"), ["3", "5"])
        self.step("Tab to Resistance", tab, ["tab", f"Resistance {BUTTON}.", "Browse mode"],
                  button + "Resistance")
        # The result is spoken where the focus is, and again for the same result.
        self.step("Space", space, ["space", "0.014743 ohms"])
        self.step("Space again", space, ["space", "0.014743 ohms"])
        self.step("Space once more", space, ["space", "0.014743 ohms"])
        # Chromium may tell of the selected text before it tells of the
        # focus, and Orca then speaks the selection first.
        said = ["Resistance entry 0.014743 selected.", "ohms.", "Focus mode"]
        self.step("Tab to the result", tab, ["tab"] + said, entry + "Resistance",
                  also=[["tab", "0.014743", "selected"] + said])
        self.step("Tab to Clear", tab, ["tab", f"Clear {BUTTON}.", "Browse mode"], button + "Clear")
        self.step("Space on Clear", space, ["space"])
        self.step("Shift+Tab to the result", self.key("shift+Tab"),
                  ["left shift", "Resistance entry.", "ohms.", "Focus mode"], entry + "Resistance")
        # A click takes the focus to the control as the mouse button goes
        # down. Orca names the control when it learns of the focus before it
        # has taken in the press; otherwise it moves its focus there silently
        # and says only what follows, as it does in the window.
        self.step("click Resistance", self.click(pyatspi.ROLE_PUSH_BUTTON, "Resistance"),
                  [f"Resistance {BUTTON}.", "Browse mode", "Error"], button + "Resistance",
                  also=[["Error"]])
        self.step("Space", space, ["space", "Error"])
        # A click into the result: the words depend on which Orca takes in
        # first, as above, and on whether it then still says its mode; but
        # wherever it names the field, the name is "Resistance".
        self.click(pyatspi.ROLE_ENTRY, "Resistance")()
        heard, seen = self.log.hear(1, focus_on(entry + "Resistance"))
        heard += self.log.hear_until_quiet(QUIET)
        print(f"{'click the result':<28} {' | '.join(heard)}", flush=True)
        self.assertTrue(seen, f"click the result: Orca's focus did not move there; it said {heard}")
        for said in heard:
            if "entry" in said:
                self.assertTrue(said.startswith("Resistance entry"), f"click the result: {heard}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
