#!/usr/bin/python3
"""The calculator as a blind user hears it: the screen reader Orca runs on the
program's accessibility bus and this test walks through the window with the
keyboard, as such a user would, and checks what Orca says at every stop. What
Orca says is read from the "SPEECH OUTPUT:" lines of its debug log.
Run it inside tests/session/with-orca.sh, which starts Orca and names its log.
Usage: orca_test.py [EMULATOR...] PROGRAM"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "session"))
from orca_speech import BUTTON, DOT, ORCA, OrcaLog, dequeued, focus_on, xdotool  # noqa: E402

# The command that starts the program (behind an emulator in a cross build).
COMMAND = sys.argv[1:] or ["build/velmora"]
del sys.argv[1:]

# Orca 48 says the window's name and role without a full stop.
FRAME = "Velmora frame." if ORCA < 48 else "Velmora frame"
# The last event of an emptied result field that Orca takes up.
EMPTIED = "object:text-caret-moved" if ORCA < 48 else "object:text-changed:delete"


class SpokenWalk(unittest.TestCase):
    def setUp(self):
        self.log = OrcaLog(os.environ["VELMORA_ORCA_LOG"])
        self.addCleanup(self.log.close)
        # With no window manager the window under the pointer has the
        # keyboard. The pointer leaves the middle of the screen, where the
        # window appears, so that the window gets the focus once, when the
        # test gives it.
        xdotool("mousemove", "0", "0")
        self.program = subprocess.Popen(COMMAND)
        self.addCleanup(self.program.wait, 10)
        self.addCleanup(self.program.terminate)
        self.window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Velmora$")
        self.window = self.window.split()[0]

    def step(self, what, keys, said, focus=None, until=None):
        """Does one thing and checks that Orca says exactly said, in order,
        once its focus has moved to focus, or it has logged a line like until."""
        keys()
        until = focus_on(focus) if focus else until
        heard, seen = self.log.hear(len(said), until)
        print(f"{what:<28} {' | '.join(heard)}", flush=True)
        if until:
            self.assertTrue(seen, f"{what}: Orca logged no {until.pattern!r}; it said {heard}")
        self.assertEqual(heard, said, what)

    def key(self, name):
        return lambda: xdotool("key", "--clearmodifiers", name)

    def type(self, text):
        return lambda: xdotool("type", "--delay", "50", text)

    def test_every_stop_says_name_and_unit_and_resistance_says_the_result(self):
        tab = self.key("Tab")
        space = self.key("space")
        text, button = "text | ", BUTTON + " | "
        self.step("start", lambda: xdotool("windowfocus", "--sync", self.window),
                  [FRAME, "Length text.", "millimetres."], text + "Length")
        for what, focus, said in (
                ("Width", text + "Width", ["Width text.", "millimetres."]),
                ("Thickness", text + "Thickness", ["Thickness text.", "micrometres."]),
                ("Resistance", button + "Resistance", [f"Resistance {BUTTON}."]),
                ("the result", text + "Resistance", ["Resistance text.", "ohms."]),
                ("Clear", button + "Clear", [f"Clear {BUTTON}."]),
                ("About", button + "About", [f"About {BUTTON}."]),
                ("Length", text + "Length", ["Length text.", "millimetres."])):
            self.step(f"Tab to {what}", tab, ["tab"] + said, focus)

        self.step("type 15", self.type("15"), ["1", "5"])
        self.step("Tab to Width", tab, ["tab", "Width text.", "millimetres."], text + "Width")
        self.step("type 0.5", self.type("0.5"), ["0", DOT, "5"])
        self.step("Tab to Thickness", tab, ["tab", "Thickness text.", "micrometres."],
                  text + "Thickness")
        self.step("type 35", self.type("35"), ["3", "5"])
        self.step("Tab to Resistance", tab, ["tab", f"Resistance {BUTTON}."],
                  button + "Resistance")
        # The result is spoken where the focus is, and again for the same result.
        self.step("Space", space, ["space", "0.014743 ohms"])
        self.step("Space again", space, ["space", "0.014743 ohms"])
        # The first visit to the result after a calculation names the field.
        self.step("Tab to the result", tab,
                  ["tab", "Resistance text.", "0.014743 selected.", "ohms."],
                  text + "Resistance")
        self.step("Tab to Clear", tab, ["tab", f"Clear {BUTTON}."], button + "Clear")
        # Orca takes the emptied fields in before the focus moves on, as it
        # would at a human's pace.
        self.step("Space on Clear", space, ["space"],
                  until=dequeued(EMPTIED, text + "Resistance"))
        self.step("Shift+Tab to the result", self.key("shift+Tab"),
                  ["left shift", "Resistance text.", "ohms."], text + "Resistance")
        # A click speaks the result too, here the error of the empty inputs.
        # The button takes the focus as it is pressed, and Orca names it or
        # not, as it sees the press or the focus first; the click is the
        # release.
        self.press_on_resistance()
        self.log.hear(0, focus_on(button + "Resistance"))
        xdotool("mouseup", "1")
        heard, _ = self.log.hear(1, re.compile(r"SPEECH OUTPUT: 'Error'"))
        print(f"{'click Resistance':<28} {' | '.join(heard)}", flush=True)
        self.assertIn(heard, (["Error"], [f"Resistance {BUTTON}.", "Error"]))

    def press_on_resistance(self):
        """Presses the mouse button on the middle of the Resistance button, at
        (8, 240) in the frame and 75 x 25 pixels large."""
        geometry = dict(line.split("=") for line in
                        xdotool("getwindowgeometry", "--shell", self.window).splitlines())
        xdotool("mousemove", str(int(geometry["X"]) + 8 + 37),
                str(int(geometry["Y"]) + 240 + 12), "mousedown", "1")


if __name__ == "__main__":
    unittest.main(verbosity=2)
