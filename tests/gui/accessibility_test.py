#!/usr/bin/python3
"""The calculator as a screen reader meets it: the program runs as its own
process and this test reads its accessible tree over the accessibility bus
(AT-SPI), as Orca does, while typing and clicking through the X server.
Run it inside tests/session/with-accessibility-bus.sh.
Usage: accessibility_test.py [EMULATOR...] PROGRAM"""

import subprocess
import sys
import time
import unittest
import warnings

import pyatspi

from polling import wait_for

# The command that starts the program (behind an emulator in a cross build).
COMMAND = sys.argv[1:] or ["build/velmora"]
del sys.argv[1:]

# The rows of the form from top to bottom: the field's name, the caption that
# names it, the caption's role, and the unit that describes the field.
ROWS = [
    ("Length", pyatspi.ROLE_LABEL, "millimetres"),
    ("Width", pyatspi.ROLE_LABEL, "millimetres"),
    ("Thickness", pyatspi.ROLE_LABEL, "micrometres"),
    ("Resistance", pyatspi.ROLE_PUSH_BUTTON, "ohms"),
]


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def relations(accessible, kind):
    return [relation.getTarget(i)
            for relation in accessible.getRelationSet()
            if relation.getRelationType() == kind
            for i in range(relation.getNTargets())]


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def click(accessible):
    """Clicks the middle of the object on the screen, as a user would."""
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
            "click", "1")
    time.sleep(0.2)


class ScreenReaderView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # pyatspi itself still calls libatspi's older names.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
        cls.program = subprocess.Popen(COMMAND)
        desktop = pyatspi.Registry.getDesktop(0)

        # GTK names the application after the program name, which is the
        # program's name on the desktop, its desktop entry's.
        def frame():
            for app in desktop:
                if app is not None and app.name == "org.velmora.Velmora":
                    for window in app:
                        if window is not None and window.name == "Velmora":
                            return window
            return None

        def fields():
            window = frame()
            texts = [o for o in descendants(window) if o.getRole() == pyatspi.ROLE_TEXT] \
                if window else []
            return texts if len(texts) == len(ROWS) else None

        found = wait_for(fields)
        if not found:
            cls.tearDownClass()
            raise AssertionError("no window Velmora with four text fields on the accessibility bus")
        cls.frame = frame()
        # The fields in reading order, by their places on the screen.
        cls.fields = sorted(found, key=lambda f: f.queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS).y)
        cls.everything = list(descendants(cls.frame))

    @classmethod
    def tearDownClass(cls):
        cls.program.terminate()
        cls.program.wait(10)

    def named(self, name, role):
        matches = [o for o in self.everything if o.name == name and o.getRole() == role]
        self.assertEqual(len(matches), 1, f"one {role} named {name!r}")
        return matches[0]

    def test_each_field_is_named_after_its_caption_and_described_by_its_unit(self):
        for field, (caption, role, unit) in zip(self.fields, ROWS):
            with self.subTest(field=caption):
                self.assertEqual(field.name, caption)
                self.assertEqual(field.description, unit)
                label = self.named(caption, role)
                self.assertEqual(relations(field, pyatspi.RELATION_LABELLED_BY), [label])
                self.assertEqual(relations(label, pyatspi.RELATION_LABEL_FOR), [field])

    def test_only_the_captions_label_anything(self):
        # A unit or a caption wrongly tied to a neighbour (say "\u00b5m" to the
        # Resistance button) would make the screen reader read the wrong name.
        labelling = {(o.name, t.name) for o in self.everything
                     for t in relations(o, pyatspi.RELATION_LABEL_FOR)}
        labelled = {(t.name, o.name) for o in self.everything
                    for t in relations(o, pyatspi.RELATION_LABELLED_BY)}
        expected = {(caption, caption) for caption, _, _ in ROWS}
        self.assertEqual(labelling, expected)
        self.assertEqual(labelled, expected)

    def test_result_is_read_after_a_calculation_and_after_clear(self):
        length, width, thickness, result = self.fields
        for field, text in ((length, "100"), (width, "0.5"), (thickness, "35")):
            click(field)
            xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
            xdotool("type", "--delay", "30", text)
            wait_for(lambda f=field, t=text: text_of(f) == t)
            self.assertEqual(text_of(field), text)
        click(self.named("Resistance", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: text_of(result) == "0.098286"),
                        f"the result field reads {text_of(result)!r}")
        self.assertEqual(result.name, "Resistance")

        click(self.named("Clear", pyatspi.ROLE_PUSH_BUTTON))
        self.assertTrue(wait_for(lambda: all(text_of(f) == "" for f in self.fields)),
                        f"after Clear the fields read {[text_of(f) for f in self.fields]}")
        self.assertEqual([f.name for f in self.fields], [caption for caption, _, _ in ROWS])


if __name__ == "__main__":
    unittest.main(verbosity=2)
