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


def lib_sh(function, *arguments):
    """A function of dev/lib.sh, the shell scripts' shared pieces, run with
    arguments: the example contests are laid out one way for every test."""
    subprocess.run(["bash", "-c", f'. "$0/dev/lib.sh" && {function} "$@"', TOP, *arguments], check=True,
                   stdout=subprocess.DEVNULL)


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


def _luminance(colour):
    """The relative luminance of a CSS colour as a browser computes it,
    "rgb(r, g, b)" or "rgba(r, g, b, a)" (opaque), or "#rrggbb"."""
    if colour.startswith("#"):
        channels = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    else:
        channels = [float(part) for part in colour[colour.index("(") + 1:colour.index(")")].split(",")[:3]]
    linear = [c / 255 / 12.92 if c / 255 <= 0.04045 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(foreground, background):
    """The contrast ratio of two colours, as WCAG defines it (1 to 21)."""
    lighter, darker = sorted((_luminance(foreground), _luminance(background)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def chromium_or_skip(what):
    """Chromium's path, found or installed; without it the script ends as
    skipped, in one line (under CI as failed)."""
    chromium = find_or_install("chromium", "chromium")
    if chromium is None:
        print(f"{what} skipped: needs chromium (Debian package chromium), not installed")
        sys.exit(0)
    return chromium


def check_marks_legible(marks, where):
    """Each "took no part" mark ({award, colour, background}) at least
    4.5 : 1 on its row, and marks on the gold, silver, bronze and plain rows."""
    if {mark["award"] for mark in marks} != {"gold", "silver", "bronze", ""}:
        fail(f"{where}: the \"took no part\" mark shows on the rows {sorted({m['award'] for m in marks})} alone")
    for mark in marks:
        ratio = contrast(mark["colour"], mark["background"])
        if ratio < 4.5:
            fail(f"{where}: the mark {mark['colour']} on the {mark['award'] or 'plain'} row's "
                 f"{mark['background']} is {ratio:.2f} : 1")
