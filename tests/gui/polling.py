"""Waiting in the window tests: poll for a state rather than sleep for a time."""

import time


def wait_for(condition, timeout=10.0):
    """Polls until condition() gives a true value, and returns that value."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)
