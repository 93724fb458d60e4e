"""The sample host the terminal scripts run build/telvo on: a fresh copy of examples/drive_c with
its generated message base (47 messages), the environment a run on it needs (the date set by
faketime to Monday 7 December 2026, 10:00), and the helpers that hold a run or read its base.

A script in tests/e2e imports it with
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import sample_host
"""
import os
import shutil
import subprocess
import tempfile
import time

RECORD = 128  # bytes of one MESSAGE.CTL record
FIRST_NEW = 48  # the number the first message a run writes takes


def make(source, prefix="telvo-tmux-"):
    """A fresh sample host in a new temporary directory (its path returned), copied from the
    source tree at source and with its message base generated."""
    root = tempfile.mkdtemp(prefix=prefix)
    shutil.copytree(os.path.join(source, "examples", "drive_c"), root, dirs_exist_ok=True)
    subprocess.run(["/usr/bin/python3", os.path.join(source, "examples", "make_sample_host.py"),
                    root], check=True)
    return root


def environment(root, faketime_lib):
    """The variables a run on the host at root needs, the date set by faketime (the monotonic
    clock left alone, so pauses last as long as they say)."""
    return {"OMBPATH": os.path.join(root, "TELVO"), "GTPATH": os.path.join(root, "GT"),
            "TELVO_DRIVE_C": root, "LD_PRELOAD": faketime_lib,
            "FAKETIME": "@2026-12-07 10:00:00", "DONT_FAKE_MONOTONIC": "1", "LANG": "C.UTF-8",
            "ASAN_OPTIONS": "verify_asan_link_order=0"}


def control_file(root):
    """The path of the host's MESSAGE.CTL."""
    return os.path.join(root, "GT", "MAIN", "MESSAGE.CTL")


def records(root):
    """How many records the host's MESSAGE.CTL holds."""
    return os.path.getsize(control_file(root)) // RECORD


def check_base(telvo, root, faketime_lib, timeout=30):
    """(exit status, output) of telvo --check on the host, run without a terminal."""
    env = dict(environment(root, faketime_lib), PATH="/usr/bin:/bin")
    done = subprocess.run([telvo, "--check"], env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout)
    return done.returncode, done.stdout + done.stderr


class AreasFifo:
    """The host's GTMDIR.BBS made a FIFO, which each request of a run reads once before its
    request lines show: the run waits there until the test serves it the file's text."""

    def __init__(self, root):
        self.path = os.path.join(root, "GT", "GTMDIR.BBS")
        with open(self.path, "rb") as f:
            self.data = f.read()
        os.remove(self.path)
        os.mkfifo(self.path)

    def serve(self, timeout):
        """Waits (polling) until the run opens the FIFO for reading and gives it the text;
        returns False when timeout seconds pass with no reader."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                fd = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError:  # ENXIO: no reader yet
                if time.monotonic() > deadline:
                    return False
                time.sleep(0.01)
        # A fresh FIFO takes the name before this one is written and closed, so the next open
        # waits for the next serve instead of meeting this writer before it is closed.
        os.mkfifo(self.path + ".next")
        os.rename(self.path + ".next", self.path)
        os.set_blocking(fd, True)
        os.write(fd, self.data)
        os.close(fd)
        return True

    def restore(self):
        """Puts the regular file back, so later reads (and --check) meet no FIFO."""
        with open(self.path + ".file", "wb") as f:
            f.write(self.data)
        os.rename(self.path + ".file", self.path)
