"""What the screen reader Orca says and where its focus is, read from its
debug log as tests/session/with-orca.sh has Orca write it: what it speaks
shows there as "SPEECH OUTPUT:" lines. Shared by the window's and the web
page's Orca tests."""

import os
import re
import subprocess
import time

# The longest a single step may take to be spoken; an emulator is slow.
STEP_TIMEOUT = 30.0

SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?(?:\{|$)")


def orca_version():
    """Orca's major version: 43 prints "43.1", 48 "Orca version 48.1, ..."."""
    out = subprocess.run(["orca", "--version"], check=True, capture_output=True,
                         text=True).stdout
    return int(re.search(r"(\d+)\.\d+", out).group(1))


# Orca's words differ between its versions, as Debian has them: 43 on Debian
# 12, 48 on 13. Orca 48 says a push button's role as "button" and a typed
# full stop as "."; it writes an object in its log as [text: 'Length'] rather
# than [text | Length] and words the lines of its log otherwise.
ORCA = orca_version()
BUTTON = "push button" if ORCA < 48 else "button"
DOT = "dot" if ORCA < 48 else "."
FOCUS_MOVE = ("ORCA: Changing locusOfFocus" if ORCA < 48
              else "FOCUS MANAGER: Changing locus of focus")
# Any move of Orca's focus, with the object it moved to as "role | name".
FOCUS = re.compile(f"{FOCUS_MOVE} from .* to "
                   + (r"\[(?P<role>[^|\]]*) \| (?P<name>[^\]]*)\]\. " if ORCA < 48
                      else r"\[(?P<role>[^:\]]*): '(?P<name>[^\]]*)'\]\. "))


def logged(accessible):
    """An object, given as "push button | Clear", as Orca's log writes it."""
    role, name = accessible.split(" | ")
    return re.escape(f"[{role} | {name}]" if ORCA < 48 else f"[{role}: '{name}']")


def focus_on(accessible):
    """Orca's line for a move of its focus to an object."""
    return re.compile(f"{FOCUS_MOVE} from .* to {logged(accessible)}\\. ")


def dequeued(event, accessible):
    """Orca's line for taking up an event of an object."""
    return re.compile(f"Dequeued {event} {'' if ORCA < 48 else 'for '}{logged(accessible)}")


class OrcaLog:
    """Follows Orca's debug log from its current end on."""

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.file.seek(0, os.SEEK_END)
        self.pending = ""
        # Where Orca's focus last moved to, as "role | name".
        self.focus = None

    def close(self):
        self.file.close()

    def lines(self, timeout):
        """Yields each new line as Orca writes it, until timeout, and None
        whenever there is none yet."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            chunk = self.file.readline()
            if not chunk:
                time.sleep(0.02)
                yield None
                continue
            self.pending += chunk
            if self.pending.endswith("\n"):
                line, self.pending = self.pending, ""
                if match := FOCUS.search(line):
                    self.focus = f"{match['role']} | {match['name']}"
                yield line

    def hear(self, count, until=None):
        """What Orca says next, as far as count utterances and, if a pattern
        is given, until Orca has logged a line that matches it."""
        said, seen = [], until is None
        for line in self.lines(STEP_TIMEOUT):
            if line is None:
                continue
            if until and until.search(line):
                seen = True
            if match := SPEECH.search(line):
                said.append(match.group(1).strip())
            if seen and len(said) >= count:
                break
        return said, seen

    def hear_until_quiet(self, quiet, timeout=STEP_TIMEOUT):
        """What Orca says until it has said nothing for quiet seconds."""
        said, last = [], time.monotonic()
        for line in self.lines(timeout):
            if line and (match := SPEECH.search(line)):
                said.append(match.group(1).strip())
                last = time.monotonic()
            elif time.monotonic() - last >= quiet:
                break
        return said


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()
