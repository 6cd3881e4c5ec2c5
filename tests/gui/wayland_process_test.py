#!/usr/bin/python3
"""The program as a Wayland client, started as a user starts it, under the
compositor that tests/session/with-wayland.sh runs (VELMORA_COMPOSITOR): the whole
window, title bar included, is the form's 320 x 320 as the compositor is told
(its window geometry), from the first frame on; and, under mutter or kwin,
its window's app id is the name of the program's desktop entry, by which the
compositor finds the entry and its icon, and the compositor's close (Alt+F4
under mutter, a KWin script closing the window under KWin) ends the program
with status 0. The client's side of the protocol is read from the log that
WAYLAND_DEBUG=client makes the program write.
Usage: wayland_process_test.py [-k PATTERN] DESKTOP_ENTRY [EMULATOR...] PROGRAM
(-k, unittest's, picks the tests to run)"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

from gi.repository import Gio, GLib

from polling import wait_for

OPTIONS = sys.argv[1:3] if sys.argv[1] == "-k" else []
del sys.argv[1:1 + len(OPTIONS)]
ENTRY = sys.argv[1]
COMMAND = sys.argv[2:]
sys.argv[1:] = OPTIONS
COMPOSITOR = os.environ.get("VELMORA_COMPOSITOR", "weston")


def dbus_call(bus, name, path, interface, method, args=None):
    return bus.call_sync(name, path, interface, method, args, None,
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()


def close_with_mutter(bus, attempt):
    """Alt+F4, mutter's close key, typed on a virtual keyboard of its
    remote desktop interface (the session lives as long as this connection)."""
    remote = "org.gnome.Mutter.RemoteDesktop"
    (session,) = dbus_call(bus, remote, "/org/gnome/Mutter/RemoteDesktop", remote,
                           "CreateSession")
    dbus_call(bus, remote, session, remote + ".Session", "Start")
    alt, f4 = 0xFFE9, 0xFFC1
    for keysym, pressed in ((alt, True), (f4, True), (f4, False), (alt, False)):
        dbus_call(bus, remote, session, remote + ".Session", "NotifyKeyboardKeysym",
                  GLib.Variant("(ub)", (keysym, pressed)))
    dbus_call(bus, remote, session, remote + ".Session", "Stop")


def close_with_kwin(bus, attempt):
    """A KWin script that closes the window titled Velmora, as its close
    button does. KWin 6 (Debian 13) lists the windows with windowList(),
    KWin 5 (Debian 12) with clientList()."""
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as script:
        script.write('const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();\n'
                     'for (const window of windows)\n'
                     '  if (window.caption === "Velmora")\n'
                     '    window.closeWindow();\n')
    try:
        dbus_call(bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                  GLib.Variant.new_tuple(GLib.Variant.new_string(script.name),
                                         GLib.Variant.new_string(f"velmora-close-{attempt}")))
        dbus_call(bus, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start")
    finally:
        os.unlink(script.name)


CLOSE = {"mutter": close_with_mutter, "kwin": close_with_kwin}

# The window has its first picture once GTK has given its surface a buffer.
# (libwayland names an object wl_surface@3 up to 1.22, as on Debian 12, and
# wl_surface#3 from 1.23 on, as on Debian 13.)
DRAWN = r"-> wl_surface[@#]\d+\.attach\(wl_buffer[@#]"
# ... and the compositor has it once GTK has committed the surface: what GTK
# tells of the window along with that picture comes in between.
FIRST_FRAME = re.compile(DRAWN + r".*?-> wl_surface[@#]\d+\.commit\(\)", re.DOTALL)


class WaylandProcessTest(unittest.TestCase):
    def start(self, log):
        """Starts the program, and ends it with the test if it still runs;
        returns it and a function that reads its protocol log."""
        program = subprocess.Popen(COMMAND, stderr=log,
                                   env=dict(os.environ, WAYLAND_DEBUG="client"))

        def end():
            if program.poll() is None:
                program.kill()
                program.wait()
        self.addCleanup(end)

        def protocol():
            log.seek(0)
            return log.read()
        self.assertTrue(wait_for(lambda: re.search(DRAWN, protocol())),
                        "the program never drew its window")
        return program, protocol

    def test_whole_window_is_the_forms_size_from_the_first_frame(self):
        with tempfile.TemporaryFile("w+") as log:
            _, protocol = self.start(log)
            geometry = r"-> xdg_surface[@#]\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)"
            # GTK writes the window's geometry after the first picture's
            # buffer, and under an emulator a good while after it.
            frame = wait_for(lambda: FIRST_FRAME.search(protocol()))
            self.assertTrue(frame, "the program never committed its first frame")
            self.assertRegex(protocol()[:frame.end()], geometry,
                             "the first frame tells the compositor no window geometry")
            sizes = {(int(w), int(h)) for w, h in re.findall(geometry, protocol())}
            self.assertEqual(sizes, {(320, 320)}, "the window's sizes, title bar included")
            # And no title bar of the compositor's around it: KWin's decoration
            # protocol, where the compositor has one, ends in mode 1, the
            # client's own (2 is the compositor's).
            modes = re.findall(r"org_kde_kwin_server_decoration[@#]\d+\.mode\((\d+)\)", protocol())
            self.assertIn(modes[-1:], ([], ["1"]), "the compositor draws a title bar around the window")

    def test_app_id_is_the_entry_and_the_compositors_close_ends_it(self):
        self.assertIn(COMPOSITOR, CLOSE, "runs under mutter or kwin")
        app_id = os.path.basename(ENTRY).removesuffix(".desktop")
        with tempfile.TemporaryFile("w+") as log:
            program, protocol = self.start(log)
            # The window is on screen once the compositor has given it a
            # size and a state (active).
            shown = r"xdg_toplevel[@#]\d+\.configure\([1-9]\d*, [1-9]\d*, array\[[1-9]"
            self.assertTrue(wait_for(lambda: re.search(shown, protocol())),
                            "the compositor never showed the window")
            requested = re.findall(r'-> xdg_toplevel[@#]\d+\.set_app_id\("([^"]*)"\)',
                                   protocol())
            self.assertEqual(requested, [app_id])

            # The compositor may list the window a moment after showing it:
            # closed again until the program ends, as a user would.
            bus = Gio.bus_get_sync(Gio.BusType.SESSION)
            for attempt in range(20):
                CLOSE[COMPOSITOR](bus, attempt)
                if wait_for(lambda: program.poll() is not None, 0.5):
                    break
            self.assertEqual(program.wait(5), 0)
            self.assertRegex(protocol(), r"xdg_toplevel[@#]\d+\.close\(\)",
                             "the compositor sent no close")


if __name__ == "__main__":
    unittest.main()
