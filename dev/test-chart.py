#!/usr/bin/env python3
"""Writes the standings and their chart for a contest of two parts made
from the examples, and looks at the chart in headless Chromium, as the
publish test looks at the page: the bars' rendered heights against the
counts of the totals that --list prints, the award lines, the text's size
at a phone's width, a screenshot at that width and a print to PDF. Chromium
is installed by dev/need-package when run as root, and the check is
skipped with a one-line message otherwise (under CI it fails).

    dev/test-chart.py BUILD_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the sources
import testlib  # noqa: E402
from testlib import TOP, fail, find_or_install  # noqa: E402

testlib.name = "chart test"
PHONE_WIDTH = 360
# Its pages are files (file://), which may then read the files beside them.
FLAGS = ("--allow-file-access-from-files",)


def make_contest(build, folder):
    """The example contest as two parts, the second with fewer tests and
    two more participants who tie."""
    examples = os.path.join(TOP, "examples", "contest")
    for part in ("apples", "pears"):
        os.makedirs(os.path.join(folder, part))
    for name in os.listdir(examples):
        shutil.copy(os.path.join(examples, name), os.path.join(folder, "apples"))
    for name in ("ALICE.TXT", "BOB.TXT", "CAROL.TXT"):
        shutil.copy(os.path.join(examples, name), os.path.join(folder, "pears"))
    for name in ("FRED.TXT", "GINA.TXT"):
        with open(os.path.join(folder, "pears", name), "w") as result:
            result.write("1 0 0\n1 0 0\n0 0 -1\n")
    with open(os.path.join(folder, "contest.tsv"), "w") as contest:
        contest.write("# folder\ttitle\targuments\napples\tApples & <pears>\t\npears\tPears\t12 6 3 7\n")
    subprocess.run([os.path.join(build, "scoreboard-directory"), "build",
                    os.path.join(TOP, "examples", "directory.tsv"), os.path.join(folder, "db.dat")], check=True)


def standings(build, folder, *arguments):
    run = subprocess.run([os.path.join(build, "scoreboard-standings"), *arguments], cwd=folder,
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"scoreboard-standings {' '.join(arguments)} ended {run.returncode}: {run.stderr}")
    return run.stdout


MEASURE = """
<script>
const svg = document.querySelector("svg");
const bars = [...document.querySelectorAll("rect.bar")].map(bar => ({
  from: Number(bar.dataset.from), to: Number(bar.dataset.to),
  height: bar.getBoundingClientRect().height}));
const lines = [...document.querySelectorAll("line.gold, line.silver, line.bronze")].map(
  line => line.getAttribute("class"));
const sizes = [...document.querySelectorAll("text")].map(text => text.getBoundingClientRect().height);
document.getElementById("out").textContent = JSON.stringify({
  width: svg.getBoundingClientRect().width, height: svg.getBoundingClientRect().height,
  plot: 208 * Math.min(svg.getBoundingClientRect().width / 480, svg.getBoundingClientRect().height / 320),
  bars, lines, smallestText: Math.min(...sizes)});
</script>
"""


def main():
    build = os.path.abspath(sys.argv[1])
    chromium = find_or_install("chromium", "chromium")
    if chromium is None:
        print("chart test skipped: needs chromium (Debian package chromium), not installed")
        return
    scratch = tempfile.mkdtemp(prefix="scoreboard-chart-")
    try:
        folder = os.path.join(scratch, "contest")
        os.makedirs(folder)
        make_contest(build, folder)
        listed = standings(build, folder, "--awards=fractions", "--list")
        standings(build, folder, "--awards=fractions", "--chart")
        rows = [line.split("\t") for line in listed.splitlines()[1:]]
        totals = [int(row[-2]) for row in rows]
        awards = {row[-1] for row in rows if row[-1]}
        with open(os.path.join(folder, "standings.svg"), encoding="utf-8") as chart:
            svg = chart.read()
        if "Apples &amp; &lt;pears&gt;" not in svg:
            fail("the chart does not hold the part's title escaped")
        page = os.path.join(scratch, "chart.html")
        with open(page, "w", encoding="utf-8") as html:
            html.write(f'<!DOCTYPE html><meta charset="utf-8"><body style="margin:0">'
                       f'<div style="width:{PHONE_WIDTH}px">{svg[svg.index("<svg"):]}</div>'
                       f'<pre id="out"></pre>{MEASURE}')
        dumped = testlib.run_chromium(chromium, f"file://{page}", f"--window-size={PHONE_WIDTH},800",
                                      "--dump-dom", flags=FLAGS)
        found = re.search(r'<pre id="out">(.*?)</pre>', dumped.stdout.decode("utf-8"), re.S)
        if not found or not found.group(1):
            fail(f"Chromium measured nothing: {dumped.stderr.decode()[-400:]}")
        measured = json.loads(found.group(1).replace("&quot;", '"').replace("&amp;", "&"))
        bars = measured["bars"]
        counts = [sum(bar["from"] <= total <= bar["to"] for total in totals) for bar in bars]
        if sum(counts) != len(totals) or not bars:
            fail(f"the bars cover {sum(counts)} of the {len(totals)} totals")
        most = max(counts)
        for bar, count in zip(bars, counts):
            expected = count * measured["plot"] / most
            if abs(bar["height"] - expected) > 1.5:
                fail(f"the bar of {bar['from']} to {bar['to']} is {bar['height']:.1f} px high, "
                     f"not {expected:.1f} for {count} of {most}")
        if sorted(measured["lines"]) != sorted(awards):
            fail(f"the award lines are {measured['lines']}, the awards given {sorted(awards)}")
        if not PHONE_WIDTH - 1 <= measured["width"] <= PHONE_WIDTH + 1:
            fail(f"at a phone's width the chart is {measured['width']} px wide")
        if measured["smallestText"] < 9:
            fail(f"at a phone's width the smallest text is {measured['smallestText']:.1f} px high")
        shot = os.path.join(build, "standings-chart.png")
        printed = os.path.join(build, "standings-chart.pdf")
        chart_url = f"file://{os.path.join(folder, 'standings.svg')}"
        testlib.run_chromium(chromium, chart_url, f"--window-size={PHONE_WIDTH},300", f"--screenshot={shot}",
                             flags=FLAGS)
        testlib.run_chromium(chromium, chart_url, f"--print-to-pdf={printed}", "--no-pdf-header-footer",
                             flags=FLAGS)
        for made in (shot, printed):
            if not os.path.exists(made) or os.path.getsize(made) == 0:
                fail(f"Chromium wrote no {made}")
        print(f"chromium: {len(bars)} bars of {len(totals)} participants at the --list counts, "
              f"award lines {sorted(measured['lines'])}, text at least {measured['smallestText']:.1f} px "
              f"at {PHONE_WIDTH} px; screenshot {shot}, print {printed}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
