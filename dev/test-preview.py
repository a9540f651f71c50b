#!/usr/bin/env python3
"""Renders preview pages (make demo's, the Windows zip's) in headless
Chromium from the disk and compares what a reader sees with the table
each holds: the only visible text outside the table is the including
page's own heading and links, and the table's text in the browser is the
text of the table file, whole. Chromium is installed by dev/need-package when
run as root, and the check is skipped with a one-line message otherwise
(under CI it fails).

    dev/test-preview.py PREVIEW=TABLE...
"""

import html.parser
import json
import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the sources
import testlib  # noqa: E402
from testlib import fail  # noqa: E402

testlib.name = "preview test"

# The visible text outside the outer table (each text node that is
# rendered and holds more than white space), and the outer table's text.
SEEN = """
<script>
window.addEventListener("load", () => {
  const page = document.getElementById("page").contentDocument;
  const table = page.querySelector("table");
  const walk = page.createTreeWalker(page.body, NodeFilter.SHOW_TEXT);
  const outside = [];
  for (let node = walk.nextNode(); node; node = walk.nextNode()) {
    if (node.data.trim() && !(table && table.contains(node)) && node.parentElement.checkVisibility()) {
      outside.push(node.data.trim());
    }
  }
  document.getElementById("out").textContent = JSON.stringify({
    outside, table: table ? table.textContent : null,
    tables: page.querySelectorAll("body table:not(table table)").length});
});
</script>
"""


class TableText(html.parser.HTMLParser):
    """The text of a table file's table, as a browser's textContent gives it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.text = ""
        self.depth = 0

    def handle_starttag(self, tag, attrs):
        self.depth += tag == "table"

    def handle_endtag(self, tag):
        self.depth -= tag == "table"

    def handle_data(self, data):
        if self.depth > 0:
            self.text += data


def heading_of(preview):
    """The texts of the page's own heading and links, in their order."""
    texts = re.findall(r"<(?:h1|a href=\"[^\"]*\")>(.*?)</(?:h1|a)>", preview, re.S)
    return [html.unescape(text.strip()) for text in texts if "<" not in text]


def check(chromium, preview, table_file):
    with open(preview, encoding="utf-8") as page:
        heading = heading_of(page.read())
    with open(table_file, encoding="utf-8") as table:
        expected = TableText()
        expected.feed(table.read())
    scratch = tempfile.mkdtemp(prefix="scoreboard-preview-")
    try:
        harness = os.path.join(scratch, "harness.html")
        with open(harness, "w", encoding="utf-8") as out:
            out.write(f'<!DOCTYPE html><meta charset="utf-8"><iframe id="page" src="file://{preview}" '
                      f'width="1000" height="800"></iframe><pre id="out"></pre>{SEEN}')
        ran = testlib.run_chromium(chromium, f"file://{harness}", "--dump-dom",
                                   flags=("--allow-file-access-from-files",))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    found = re.search(r'<pre id="out">(.*?)</pre>', ran.stdout.decode("utf-8"), re.S)
    if not found or not found.group(1):
        fail(f"Chromium read nothing of {preview}: {ran.stderr.decode()[-400:]}")
    seen = json.loads(html.unescape(found.group(1)))
    if seen["outside"] != heading or not heading:
        fail(f"{preview} shows {seen['outside']} outside its table, not its heading and links {heading} alone")
    if seen["tables"] != 1 or seen["table"] != expected.text:
        fail(f"{preview} does not show the whole table of {table_file}")


def main():
    chromium = testlib.chromium_or_skip("preview test")
    for pair in sys.argv[1:]:
        preview, _, table = pair.partition("=")
        check(chromium, os.path.abspath(preview), table)
    pages = len(sys.argv) - 1
    print(f"chromium: {'the preview page shows' if pages == 1 else f'each of {pages} preview pages shows'} "
          "its heading and its whole table, and no other text")


if __name__ == "__main__":
    main()
