#!/usr/bin/env python3
"""Loads the projector page, publish/screen.html, in headless Chromium at
1920 x 1080 from a loopback server that serves the tables the real tools
write for a contest, first one and then a changed one, and watches it in a
frame of the same server: the changed table shows without a reload, in
one step and only when it changed, and while a fetch fails the page keeps
the table and the time of the last good fetch; each row is at least 28
pixels high, at most 30 a screen; 100 participants are paged through a
screenful at a time, each row once, and back to the top; and with
?part= it shows one part's table under its title, or each in turn. Chromium's virtual time
runs the page's timers at once. Chromium is installed by dev/need-package
when run as root, and the check is skipped with a one-line message
otherwise (under CI it fails).

    dev/test-screen.py BUILD_DIR
"""

import html
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the sources
import testlib  # noqa: E402
from testlib import TOP, fail  # noqa: E402

testlib.name = "screen test"
SCREEN = os.path.join(TOP, "publish", "screen.html")
WIDTH, HEIGHT = 1920, 1080
# The participant who joins the contest in its changed standings, with
# every test passed in both parts, so at the top.
NEWCOMER = "NEWCOMER.TXT"


def contest_tables(build, folder, participants, newcomer):
    """The standings and both parts' tables, as the contest's run writes
    them, of a contest of two parts with participants (and the newcomer):
    P001 passes most tests of apples, each next one fewer; every tenth,
    from P001 on, took no part in pears, which gives few points."""
    for part in ("apples", "pears"):
        os.makedirs(os.path.join(folder, part), exist_ok=True)
    for number in range(1, participants + 1):
        taken = (("apples", 20),) if number % 10 == 1 else (("apples", 20), ("pears", 12))
        for part, tests in taken:
            passed = (participants - number) * tests // participants
            lines = ["1 0 0\n"] * passed + ["0 0 -1\n", "0 0 0\n", "0 0 1\n"] * tests
            with open(os.path.join(folder, part, f"P{number:03}.TXT"), "w") as result:
                result.write("".join(lines[:tests]))
    for part, tests in (("apples", 20), ("pears", 12)):
        path = os.path.join(folder, part, NEWCOMER)
        if newcomer:
            with open(path, "w") as result:
                result.write("1 0 0\n" * tests)
        elif os.path.exists(path):
            os.remove(path)
    with open(os.path.join(folder, "contest.tsv"), "w") as contest:
        contest.write("# folder\ttitle\targuments\napples\tApples & <b>\t\npears\tPears\t12 6 1 1\n")
    for part in ("apples", "pears"):
        open(os.path.join(folder, part, "title.htm"), "a").close()  # where the titles go, as laid out
    run = subprocess.run([os.path.join(build, "scoreboard-standings"), "--awards=fractions", "--pages"],
                         cwd=folder, capture_output=True)
    if run.returncode != 0:
        fail(f"scoreboard-standings ended {run.returncode}: {run.stderr!r}")
    tables = {}
    for served, written in (("standings.htm", "standings.htm"), ("apples/table.htm", "apples/index.htm"),
                            ("pears/table.htm", "pears/index.htm"), ("apples/title.htm", "apples/title.htm"),
                            ("pears/title.htm", "pears/title.htm")):
        with open(os.path.join(folder, written), "rb") as table:
            tables[served] = table.read()
    return tables


class State:
    """What the loopback server serves: the version of the tables, a way
    of failing the tables' requests, and the requests it answered."""

    def __init__(self, versions, harness):
        self.versions = versions
        self.harness = harness
        self.version = 0
        self.failing = ""  # "", "503" or "drop"
        self.log = []      # (path, how it was answered)
        self.lock = threading.Lock()


def handler_for(state):
    with open(SCREEN, "rb") as page:
        screen = page.read()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *arguments):
            pass

        def send(self, status, body, kind="text/html; charset=utf-8"):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            path = urllib.parse.unquote(url.path).lstrip("/")
            with state.lock:
                if path == "control":
                    for key, value in urllib.parse.parse_qsl(url.query, keep_blank_values=True):
                        if key == "version":
                            state.version = int(value)
                        elif key == "fail":
                            state.failing = value
                    return self.send(200, b"{}", "application/json")
                if path == "log":
                    return self.send(200, json.dumps(state.log).encode(), "application/json")
                tables = state.versions[state.version]
                answer = "page" if path in ("screen.html", "harness.html") else \
                    "table" if path in tables else "none"
                if answer == "table" and state.failing:
                    answer = state.failing
                state.log.append((path, answer))
            if answer == "drop":
                self.close_connection = True
                self.connection.shutdown(2)
            elif answer == "503":
                self.send(503, b"Service Unavailable")
            elif answer == "table":
                self.send(200, tables[path])
            elif path == "screen.html":
                self.send(200, screen)
            elif path == "harness.html":
                self.send(200, state.harness.encode())
            else:
                self.send(404, b"Not Found")

    return Handler


# The harness: the screen page in a frame of 1920 x 1080, watched from the
# outside as a viewer would see it, with helpers for each scenario.
HARNESS = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
body { margin: 0; } iframe { position: fixed; left: 0; top: 0; border: 0; }
</style></head><body>
<iframe id="screen" width="%(width)d" height="%(height)d"></iframe>
<pre id="found" hidden></pre>
<script>
const frame = document.getElementById("screen");
const sleep = ms => new Promise(done => setTimeout(done, ms));
const control = query => fetch("/control?" + query).then(response => response.json());
const log = () => fetch("/log").then(response => response.json());
function load(query) {
  return new Promise(done => {
    frame.onload = () => done(frame.contentDocument);
    frame.src = "/screen.html" + query;
  });
}
async function until(test, what) {
  for (let i = 0; i < 400; i++) {
    if (test()) return;
    await sleep(250);
  }
  throw new Error("waited in vain for " + what);
}
// Each row of the table on the board as the viewer sees it: whole when
// both its top and its bottom line show, partly when one of them does.
function seen(doc) {
  const table = doc.querySelector("#board > table");
  if (!table) return {rows: [], header: false};
  // A row's first cell, where the header row's cells stay at the top.
  const shows = (row, box, y) => {
    const hit = doc.elementFromPoint(box.left + box.width / 2, y);
    return hit !== null && row.contains(hit);
  };
  const rows = [...table.rows].map((row, index) => {
    const box = row.cells[0].getBoundingClientRect();
    const top = shows(row, box, box.top + 2), bottom = shows(row, box, box.bottom - 2);
    // The Name cell: the second of the standings' cells, the first of a part's.
    const name = row.cells[row.cells.length >= 5 ? 1 : 0].textContent;
    return {index, name,
            first: row.cells[0].textContent, height: box.height, whole: top && bottom,
            partly: top !== bottom, top: box.top, bottom: box.bottom};
  });
  return {rows: rows.slice(1).filter(row => row.whole || row.partly),
          header: rows[0].whole && rows[0].top >= 0, count: rows.length - 1,
          title: doc.querySelector("h1").textContent};
}
function status(doc) {
  const time = doc.getElementById("updated");
  return {datetime: time.getAttribute("datetime"), text: time.textContent, className: time.className};
}
// Each batch of changes to the board, and what the viewer saw after it.
function watch(doc) {
  const batches = [];
  new doc.defaultView.MutationObserver(() => {
    const now = seen(doc);
    batches.push({tables: doc.querySelectorAll("#board > table").length, count: now.count,
                  first: now.rows.length ? now.rows[0].index : null});
  }).observe(doc.getElementById("board"), {childList: true, subtree: true, characterData: true});
  return batches;
}
(async () => {
  let found;
  try {
    found = await (async () => { %(scenario)s })();
  } catch (error) {
    found = {error: String(error)};
  }
  document.getElementById("found").textContent = JSON.stringify(found);
})();
</script></body></html>
"""

# The first table, then a fetch that fails in each way, then the changed table.
LIVE = """
  const doc = await load("");
  await until(() => seen(doc).count > 0, "the first table");
  const first = seen(doc);
  frame.contentWindow.sentinel = "the same page";
  const batches = watch(doc);
  const good = status(doc);
  const failures = [];
  for (const mode of ["503", "drop"]) {
    await control("fail=" + mode);
    const failed = async n => (await log()).filter(([path, how]) => how === mode).length >= n;
    for (let n = 1; n <= 2; n++) {
      while (!await failed(n)) await sleep(250);
      await sleep(100);
      failures.push({mode, status: status(doc), seen: seen(doc)});
    }
  }
  await control("fail=&version=1");
  await until(() => seen(doc).count > first.count, "the changed table");
  return {first, good, failures, batches, after: seen(doc), status: status(doc),
          sentinel: frame.contentWindow.sentinel,
          resources: frame.contentWindow.performance.getEntriesByType("resource").map(entry => entry.name),
          log: await log()};
"""

# Every quarter second for two rounds of the screenfuls and more, the
# changed table arriving on the third screenful of the second round.
PAGING = """
  const doc = await load("");
  await until(() => seen(doc).count > 0, "the first table");
  const batches = watch(doc);
  const samples = [];
  let changedAt = null, round = 0;
  for (let tick = 0; tick < 4 * 130; tick++) {
    const now = seen(doc);
    const first = now.rows.length ? now.rows[0].index : null;
    if (first === 1 && samples.length && samples[samples.length - 1].first > 1) round++;
    samples.push({tick, first, rows: now.rows, header: now.header, count: now.count});
    if (changedAt === null && round === 1 && first > 2 * now.rows.length) {
      changedAt = tick;
      await control("version=1");
    }
    await sleep(250);
  }
  // Each "took no part" mark, its colour and its row's.
  const marks = [...doc.querySelectorAll("td.absent")].map(mark => ({
    award: mark.parentElement.className, colour: getComputedStyle(mark).color,
    background: getComputedStyle(mark.parentElement).backgroundColor}));
  return {samples, batches, changedAt, marks};
"""

# One part's table, and two in turn.
PARTS = """
  const result = {};
  for (const query of ["?part=apples", "?part=apples&part=pears"]) {
    const doc = await load(query);
    await until(() => seen(doc).count > 0, "a part's table");
    const titles = [];
    for (let tick = 0; tick < 4 * 45; tick++) {
      const now = seen(doc);
      const shown = now.title + " " + now.rows.map(row => row.name).join(",");
      if (titles[titles.length - 1] !== shown) titles.push(shown);
      await sleep(250);
    }
    result[query] = titles;
  }
  return result;
"""


def run_scenario(chromium, versions, scenario, seconds):
    """The scenario's result, from the harness in Chromium, and the
    server's log of the requests."""
    state = State(versions, HARNESS % {"width": WIDTH, "height": HEIGHT, "scenario": scenario})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler_for(state))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        url = f"http://127.0.0.1:{server.server_address[1]}/harness.html"
        ran = testlib.run_chromium(chromium, url, f"--window-size={WIDTH},{HEIGHT}", "--dump-dom",
                                   f"--virtual-time-budget={seconds * 1000}")
    finally:
        server.shutdown()
        server.server_close()
    found = re.search(r'<pre id="found" hidden="">(.*?)</pre>', ran.stdout.decode("utf-8"), re.S)
    if not found or not found.group(1):
        fail(f"the harness found nothing: {ran.stderr.decode()[-600:]}")
    result = json.loads(html.unescape(found.group(1)))
    if "error" in result:
        fail(f"the harness: {result['error']}")
    return result


def names(view):
    return [row["name"] for row in view["rows"]]


def check_live(chromium, small):
    """The changed table shows without a reload, in one step; while the
    fetches fail the page keeps its table and the last good fetch's time."""
    found = run_scenario(chromium, small, LIVE, 300)
    first, after = found["first"], found["after"]
    if not first["header"] or len(first["rows"]) != first["count"] or NEWCOMER in names(first):
        fail(f"the first table shows {names(first)} of {first['count']}")
    if NEWCOMER not in names(after) or after["count"] != first["count"] + 1 or not after["header"]:
        fail(f"the changed table shows {names(after)}")
    if not found["good"]["datetime"] or not found["good"]["text"].startswith("Updated "):
        fail(f"after the first fetch, the time reads {found['good']}")
    for failure in found["failures"]:
        if names(failure["seen"]) != names(first):
            fail(f"while the fetches fail ({failure['mode']}), the page shows {names(failure['seen'])}")
        kept = failure["status"]
        if kept["datetime"] != found["failures"][0]["status"]["datetime"] or kept["datetime"] is None or \
                not kept["text"].endswith("cannot update now") or kept["className"] != "failing":
            fail(f"while the fetches fail ({failure['mode']}) the time reads {kept}, "
                 f"first {found['failures'][0]['status']}")
    if found["status"]["className"] or found["status"]["datetime"] <= found["failures"][-1]["status"]["datetime"]:
        fail(f"after the fetches came back, the time reads {found['status']}")
    # One change of the board for the one change of the table, never without a table.
    if [batch["tables"] for batch in found["batches"]] != [1]:
        fail(f"the board changed in these steps: {found['batches']}")
    pages = [path for path, how in found["log"] if path == "screen.html"]
    if found["sentinel"] != "the same page" or len(pages) != 1:
        fail(f"the page was loaded again ({len(pages)} requests for it)")
    # The browser's own request for an icon aside.
    tables = {path for path, how in found["log"] if how != "page"} - {"control", "log", "favicon.ico"}
    asked = {urllib.parse.urlsplit(name).path for name in found["resources"]}
    if tables != {"standings.htm"} or asked != {"/standings.htm"}:
        fail(f"the page asked for {sorted(tables)}, the browser fetched {sorted(asked)}")
    return len(first["rows"]), len(found["failures"])


def screenfuls(samples):
    """The distinct screenfuls in the order they showed: (first row, last
    row, the sample)."""
    shown = []
    for sample in samples:
        rows = sample["rows"]
        key = (rows[0]["index"], rows[-1]["index"], sample["count"]) if rows else None
        if key and (not shown or shown[-1][:3] != key):
            shown.append((*key, sample))
    return shown


def check_paging(chromium, large):
    """100 participants, a screenful at a time, each row whole and once,
    then the top again; rows at least 28 pixels high, at most 30 a screen;
    the changed table leaves the screenful where it was; the "took no
    part" mark legible on every row."""
    found = run_scenario(chromium, large, PAGING, 200)
    shown = screenfuls(found["samples"])
    for first, last, count, sample in shown:
        rows = sample["rows"]
        if any(row["partly"] for row in rows) or [row["index"] for row in rows] != list(range(first, last + 1)):
            fail(f"a screenful shows rows {[(row['index'], row['whole']) for row in rows]}")
        if not sample["header"]:
            fail(f"the screenful of rows {first} to {last} lacks the header row")
        if len(rows) > 30 or min(row["height"] for row in rows) < 28:
            fail(f"a screenful of {len(rows)} rows, the lowest {min(row['height'] for row in rows):.1f} px high")
    before = [entry for entry in shown if entry[2] == 100]
    starts = [first for first, _, _, _ in before]
    if starts[0] != 1 or 1 not in starts[1:]:
        fail(f"the screenfuls start at rows {starts}, not at the top and back")
    cycle = before[:starts.index(1, 1)]
    if [first for first, _, _, _ in cycle[1:]] != [last + 1 for _, last, _, _ in cycle[:-1]] or \
            cycle[-1][1] != 100 or len(cycle) < 4:
        fail(f"the screenfuls {[(first, last) for first, last, _, _ in cycle]} do not show rows 1 to 100 once each")
    # The changed table arrives in one step and keeps the screenful where it was.
    if found["changedAt"] is None or [batch["tables"] for batch in found["batches"]] != [1]:
        fail(f"the change arrived in the steps {found['batches']}")
    batch = found["batches"][0]
    seen_before = [sample for sample in found["samples"] if sample["count"] == 100][-1]
    if batch["count"] != 101 or batch["first"] != seen_before["first"]:
        fail(f"with the changed table the screenful starts at row {batch['first']}, "
             f"not {seen_before['first']} as before")
    later = [entry for entry in shown if entry[2] == 101]
    if not any(first == 1 and NEWCOMER == entry["rows"][0]["name"] for first, _, _, entry in later):
        fail("the newcomer never shows at the top of the changed table")
    testlib.check_marks_legible([dict(mark, background=mark["background"] if mark["award"] else "rgb(255, 255, 255)")
                                 for mark in found["marks"]], f"at {WIDTH} x {HEIGHT}")
    heights = [row["height"] for _, _, _, sample in cycle for row in sample["rows"]]
    return [(first, last) for first, last, _, _ in cycle], min(heights)


def check_parts(chromium, small):
    found = run_scenario(chromium, small, PARTS, 200)
    one = found["?part=apples"]
    if len(one) != 1 or not one[0].startswith("Contest standings \u2013 Apples & <b> P001.TXT"):
        fail(f"screen.html?part=apples shows {one}")
    both = found["?part=apples&part=pears"]
    if len(both) < 3 or [shown.split(" ")[3] for shown in both[:3]] != ["Apples", "Pears", "Apples"]:
        fail(f"screen.html?part=apples&part=pears shows in turn {both}")


def main():
    build = os.path.abspath(sys.argv[1])
    chromium = testlib.chromium_or_skip("screen test")
    scratch = tempfile.mkdtemp(prefix="scoreboard-screen-")
    try:
        small = [contest_tables(build, os.path.join(scratch, "small"), 5, newcomer) for newcomer in (False, True)]
        large = [contest_tables(build, os.path.join(scratch, "large"), 100, newcomer) for newcomer in (False, True)]
        rows, failures = check_live(chromium, small)
        print(f"chromium: the projector page showed {rows} rows, kept them and the last good time through "
              f"{failures} failed fetches (503, a dropped connection), then the changed table with the new "
              "row, in one step, without a reload, fetching nothing but standings.htm")
        cycle, lowest = check_paging(chromium, large)
        print(f"chromium: 100 participants at {WIDTH} x {HEIGHT} in the screenfuls {cycle}, then the top again, "
              f"rows at least {lowest:.1f} px high; the changed table kept the screenful in place; the \"took no "
              "part\" mark at least 4.5 : 1 on every row's colour")
        check_parts(chromium, small)
        print("chromium: ?part=apples shows apples' table under its title, ?part=apples&part=pears each part in turn")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
