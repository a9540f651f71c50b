#!/usr/bin/env python3
"""Writes the standings and their chart for contests made from the
examples and for one of large totals, and looks at each chart in headless
Chromium at a phone's width and at a projector's, as the publish test
looks at the page: the bars' rendered heights against the counts of the
totals that --list prints, the award lines, every text at least 12 pixels
high at 360 and in the same proportion to the chart at 1920, no text over
another or past the chart's edge, and every text's colour at least 4.5 : 1
on the chart's white; a screenshot and a print to PDF. The standings page
(publish/standings.html with the standings in place) shows the "took no
part" mark at least 4.5 : 1 on every row's colour at both widths. Chromium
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
from testlib import TOP, contrast, fail  # noqa: E402

testlib.name = "chart test"
PHONE_WIDTH = 360
PROJECTOR_WIDTH = 1920
SMALLEST_TEXT = 12
# Its pages are files (file://), which may then read the files beside them.
FLAGS = ("--allow-file-access-from-files",)


def write_contest(build, folder, parts, results):
    """A contest of parts ((folder, title, arguments)...) and result files
    ({part: {name: lines}}), with the examples' directory."""
    os.makedirs(folder)
    for part, _, _ in parts:
        os.makedirs(os.path.join(folder, part))
        for name, lines in results[part].items():
            with open(os.path.join(folder, part, name), "w") as result:
                result.write(lines)
    with open(os.path.join(folder, "contest.tsv"), "w") as contest:
        contest.write("# folder\ttitle\targuments\n" + "".join(f"{p}\t{t}\t{a}\n" for p, t, a in parts))
    subprocess.run([os.path.join(build, "scoreboard-directory"), "build",
                    os.path.join(TOP, "examples", "directory.tsv"), os.path.join(folder, "db.dat")], check=True)


def examples_contest(build, folder):
    """The two parts made from the example contest (dev/lib.sh), the second
    with fewer tests and, here, two more participants who tie."""
    testlib.lib_sh("example_whole_contest", folder, os.path.join(build, "scoreboard-directory"))
    for name in ("FRED.TXT", "GINA.TXT"):
        with open(os.path.join(folder, "pears", name), "w") as result:
            result.write("1 0 0\n1 0 0\n0 0 -1\n")
    return ("--awards=fractions",)


def large_contest(build, folder):
    """Totals of seven digits in 37 bands, a thousand participants in the
    lowest band, and the awards' lines in the chart's left half."""
    parts = [(f"part{n}", f"Part {n}", "20 10 30000 30000") for n in range(1, 4)]
    results = {part: {} for part, _, _ in parts}
    for number in range(1, 1041):
        passed = max(0, 60 - (number - 1) * 60 // 40) if number <= 40 else 0
        for index, (part, _, _) in enumerate(parts):
            tests = min(20, max(0, passed - 20 * index))
            results[part][f"P{number:04}.TXT"] = "1 0 0\n" * tests + "0 0 -1\n" * (20 - tests)
    write_contest(build, folder, parts, results)
    return ("--awards=30,1,1",)


def marks_contest(build, folder):
    """Three parts, in two of which each of the three awarded took part,
    and a fourth participant in one."""
    passed, one_failed = "1 0 0\n" * 20, "1 0 0\n" * 19 + "0 0 -1\n"
    write_contest(build, folder, (("apples", "Apples", ""), ("pears", "Pears", ""), ("plums", "Plums", "")),
                  {"apples": {"ANA.TXT": passed, "BEN.TXT": passed, "DOT.TXT": "1 0 0\n" + "0 0 0\n" * 19},
                   "pears": {"ANA.TXT": passed, "CY.TXT": one_failed},
                   "plums": {"BEN.TXT": one_failed, "CY.TXT": one_failed}})
    return ("--awards=1,1,1",)


def standings(build, folder, *arguments):
    run = subprocess.run([os.path.join(build, "scoreboard-standings"), *arguments], cwd=folder,
                         capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"scoreboard-standings {' '.join(arguments)} ended {run.returncode}: {run.stderr}")
    return run.stdout


# The chart's bars, award lines and texts as Chromium draws them: each
# text's box, the size its font shows at and its colour.
MEASURE = """
<script>
const svg = document.querySelector("svg");
const frame = svg.getBoundingClientRect();
const scale = frame.width / svg.viewBox.baseVal.width;
const bars = [...document.querySelectorAll("rect.bar")].map(bar => ({
  from: Number(bar.dataset.from), to: Number(bar.dataset.to),
  height: bar.getBoundingClientRect().height}));
const lines = [...document.querySelectorAll("line.gold, line.silver, line.bronze")].map(line => {
  const box = line.getBoundingClientRect();
  return {text: line.getAttribute("class") + "'s line", award: line.getAttribute("class"),
          left: box.left, right: box.right, top: box.top, bottom: box.bottom};
});
const texts = [...document.querySelectorAll("text")].map(text => {
  const box = text.getBoundingClientRect();
  const style = getComputedStyle(text);
  return {text: text.textContent, left: box.left, right: box.right, top: box.top, bottom: box.bottom,
          size: parseFloat(style.fontSize) * scale, colour: style.fill};
});
document.getElementById("out").textContent = JSON.stringify({
  width: frame.width, height: frame.height, aspect: svg.viewBox.baseVal.height / svg.viewBox.baseVal.width,
  frame: {left: frame.left, right: frame.right, top: frame.top, bottom: frame.bottom},
  background: getComputedStyle(svg.querySelector("rect:not(.bar)")).fill, bars, lines, texts});
</script>
"""

# Each "took no part" mark of the standings page: its colour and its row's.
MARKS = """
<script>
window.addEventListener("load", () => {
  const page = document.getElementById("page").contentDocument;
  const behind = element => {
    for (; element; element = element.parentElement) {
      const colour = getComputedStyle(element).backgroundColor;
      if (colour !== "rgba(0, 0, 0, 0)") return colour;
    }
    return "rgb(255, 255, 255)";
  };
  document.getElementById("out").textContent = JSON.stringify([...page.querySelectorAll("td.absent")].map(
    mark => ({award: mark.parentElement.className, colour: getComputedStyle(mark).color, background: behind(mark)})));
});
</script>
"""


def in_chromium(chromium, scratch, body, width, script):
    """What script leaves in #out of a page of body at width, as JSON."""
    page = os.path.join(scratch, f"measure-{width}.html")
    with open(page, "w", encoding="utf-8") as html:
        html.write(f'<!DOCTYPE html><meta charset="utf-8"><body style="margin:0">{body}'
                   f'<pre id="out"></pre>{script}')
    dumped = testlib.run_chromium(chromium, f"file://{page}", f"--window-size={width},1200", "--dump-dom",
                                  flags=FLAGS)
    found = re.search(r'<pre id="out">(.*?)</pre>', dumped.stdout.decode("utf-8"), re.S)
    if not found or not found.group(1):
        fail(f"Chromium measured nothing: {dumped.stderr.decode()[-400:]}")
    return json.loads(found.group(1).replace("&quot;", '"').replace("&lt;", "<").replace("&gt;", ">")
                      .replace("&amp;", "&"))


def overlapping(texts, lines):
    """Two texts, or a text and an award's line, that overlap."""
    for i, one in enumerate(texts):
        for other in texts[i + 1:] + lines:
            if one["left"] < other["right"] and other["left"] < one["right"] and \
                    one["top"] < other["bottom"] and other["top"] < one["bottom"]:
                return one["text"], other["text"]
    return None


def check_chart(measured, width, totals, awards, what):
    """The bars, the award lines, and each text's size, place and colour."""
    bars = measured["bars"]
    counts = [sum(bar["from"] <= total <= bar["to"] for total in totals) for bar in bars]
    if sum(counts) != len(totals) or not bars:
        fail(f"{what}: the bars cover {sum(counts)} of the {len(totals)} totals")
    plot = max(bar["height"] for bar in bars)
    for bar, count in zip(bars, counts):
        if abs(bar["height"] - count * plot / max(counts)) > 1.5:
            fail(f"{what}: the bar of {bar['from']} to {bar['to']} is {bar['height']:.1f} px high, "
                 f"not {count * plot / max(counts):.1f} for {count} of {max(counts)}")
    if sorted(line["award"] for line in measured["lines"]) != sorted(awards):
        fail(f"{what}: the award lines are {measured['lines']}, the awards given {sorted(awards)}")
    expected_width = min(width, 720)
    if abs(measured["width"] - expected_width) > 1 or \
            abs(measured["height"] - expected_width * measured["aspect"]) > 1:
        fail(f"{what}: the chart is {measured['width']} x {measured['height']} px, not {expected_width} wide "
             "in its own proportions")
    texts = measured["texts"]
    small = [text for text in texts if text["size"] < SMALLEST_TEXT * expected_width / PHONE_WIDTH - 0.01]
    if small:
        fail(f"{what}: at {width} px the texts {[(t['text'], round(t['size'], 1)) for t in small]} are smaller than "
             f"{SMALLEST_TEXT} px would be at {PHONE_WIDTH}")
    frame = measured["frame"]
    outside = [text["text"] for text in texts if text["left"] < frame["left"] or text["right"] > frame["right"] or
               text["top"] < frame["top"] or text["bottom"] > frame["bottom"]]
    if outside:
        fail(f"{what}: at {width} px the texts {outside} pass the chart's edge")
    crossed = overlapping(texts, measured["lines"])
    if crossed:
        fail(f"{what}: at {width} px the text {crossed[0]!r} stands over {crossed[1]!r}")
    faint = [(text["text"], text["colour"]) for text in texts if contrast(text["colour"], measured["background"]) < 4.5]
    if faint:
        fail(f"{what}: the texts {faint} are less than 4.5 : 1 on {measured['background']}")
    return min(text["size"] for text in texts)


def check_marks(chromium, scratch, folder, width):
    """Every "took no part" mark of the standings page at width, on its row's colour."""
    page = os.path.join(scratch, "standings-page.html")
    with open(page, "wb") as out:
        out.write(subprocess.run([os.path.join(TOP, "dev", "preview-page.sh"),
                                  os.path.join(TOP, "publish", "standings.html"),
                                  f"standings.htm={os.path.join(folder, 'standings.htm')}"],
                                 check=True, capture_output=True).stdout)
    marks = in_chromium(chromium, scratch, f'<iframe id="page" src="file://{page}" width="{width}" height="900">'
                        '</iframe>', width, MARKS)
    testlib.check_marks_legible(marks, f"the standings page at {width} px")
    return len(marks)


def main():
    build = os.path.abspath(sys.argv[1])
    chromium = testlib.chromium_or_skip("chart test")
    scratch = tempfile.mkdtemp(prefix="scoreboard-chart-")
    try:
        for name, make in (("the examples' contest", examples_contest), ("a contest of large totals", large_contest)):
            folder = os.path.join(scratch, make.__name__)
            awards_option = make(build, folder)
            rows = [line.split("\t") for line in standings(build, folder, *awards_option, "--list").splitlines()[1:]]
            standings(build, folder, *awards_option, "--chart")
            totals = [int(row[-2]) for row in rows]
            awards = {row[-1] for row in rows if row[-1]}
            with open(os.path.join(folder, "standings.svg"), encoding="utf-8") as chart:
                svg = chart.read()
            sizes = []
            for width in (PHONE_WIDTH, PROJECTOR_WIDTH):
                measured = in_chromium(chromium, scratch, f'<div style="width:{width}px">{svg[svg.index("<svg"):]}</div>',
                                       width, MEASURE)
                sizes.append(check_chart(measured, width, totals, awards, name))
            print(f"chromium: {name}, {len(totals)} participants at the --list counts, award lines "
                  f"{sorted(awards)}; no text over another or an award line or past the edge, each at least {sizes[0]:.1f} px high at "
                  f"{PHONE_WIDTH} px and {sizes[1]:.1f} at {PROJECTOR_WIDTH}, at least 4.5 : 1 on white")
        folder = os.path.join(scratch, "examples_contest")
        with open(os.path.join(folder, "standings.svg"), encoding="utf-8") as chart:
            if "Pears &amp; &lt;plums&gt;" not in chart.read():
                fail("the chart does not hold the part's title escaped")
        marked = os.path.join(scratch, "marks")
        standings(build, marked, *marks_contest(build, marked))
        marks = [check_marks(chromium, scratch, marked, width) for width in (PHONE_WIDTH, PROJECTOR_WIDTH)]
        print(f"chromium: the standings page's {marks[0]} \"took no part\" marks at least 4.5 : 1 on the gold, "
              f"silver, bronze and plain rows at {PHONE_WIDTH} and {PROJECTOR_WIDTH} px")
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
        print(f"chromium: screenshot {shot}, print {printed}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
