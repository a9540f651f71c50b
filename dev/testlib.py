"""What the Python scripts of make test share, in one place; imported,
never run. A script names itself first, for the words of its failures:

    import testlib
    testlib.name = "chart test"
"""

import os
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The script's own name in its words, as "publish test failed: ...".
name = "test"


def fail(message):
    print(f"{name} failed: {message}")
    sys.exit(1)


def find_or_install(command, package):
    """The command's full path, found or installed by the project's one
    installer; None when it cannot be had, which under CI ends the test as a
    failure."""
    found = subprocess.run([os.path.join(TOP, "dev", "need-package"), "--path", command, package],
                           stdout=subprocess.PIPE, text=True)
    if found.returncode == 77:
        return None
    if found.returncode != 0:
        fail(f"{command} (Debian package {package}) cannot be installed")
    return found.stdout.strip()


def run_chromium(chromium, url, *options, flags=()):
    """Headless Chromium on url, with a profile of its own that is gone
    afterwards, the flags of the test (FLAGS) and of this run (OPTIONS)."""
    common = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--hide-scrollbars"]
    if os.geteuid() == 0:
        common.append("--no-sandbox")  # Chromium will not start as root otherwise
    profile = tempfile.mkdtemp(prefix="scoreboard-chromium-")
    try:
        return subprocess.run([chromium, *common, f"--user-data-dir={profile}", *flags, *options, url],
                              capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
