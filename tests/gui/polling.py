"""Waiting in the window tests: poll for a state rather than sleep for a time."""

import time

# The longest a step may take: under an emulator, on a machine busy with other
# work, the program is many times slower than at home. Only a failing wait
# takes that long.
TIMEOUT = 60.0


def wait_for(condition, timeout=TIMEOUT):
    """Polls until condition() gives a true value, and returns that value."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)
