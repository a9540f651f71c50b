#!/usr/bin/env python3
"""Publishes the example contest the way the README says, with the real
parts: Debian's own nginx configuration, copied into a scratch prefix with
its listen addresses and paths changed, serves the shipped site beside its
default site; curl fetches the page, which is fetched again and again while
scoreboard re-runs a few hundred times, and headless Chromium loads it and
dumps its DOM and a screenshot. A part whose Debian package is missing is
installed by scripts/need-package when run as root, and skipped with a
one-line message otherwise (under CI it fails).

    scripts/test-publish.py BUILD_DIR
"""

import html.parser
import http.client
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PUBLISH = os.path.join(TOP, "examples", "publish")
RERUNS = 300


# The name the shipped site answers to; every other name is Debian's default site's.
SITE = "scoreboard.example.org"


def locate(command):
    """The command on PATH, or in /usr/sbin, which an ordinary user's PATH may lack."""
    sbin = f"/usr/sbin/{command}"
    return shutil.which(command) or (sbin if os.path.exists(sbin) else None)


def find_or_install(command, package):
    """The command, installed by the project's one installer when missing; None
    when it cannot be had, which under CI ends the test as a failure."""
    path = locate(command)
    if path:
        return path
    status = subprocess.run([os.path.join(TOP, "scripts", "need-package"), command, package]).returncode
    if status not in (0, 77):
        fail(f"{command} (Debian package {package}) cannot be installed")
    return locate(command)


def fail(message):
    print(f"publish test failed: {message}")
    sys.exit(1)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Layout:
    """The folders of nginx-site.conf, under one scratch folder."""

    def __init__(self, build):
        self.build = build
        self.root = tempfile.mkdtemp(prefix="scoreboard-publish-")
        os.chmod(self.root, 0o755)  # nginx's workers run as nobody
        self.srv = os.path.join(self.root, "srv")
        self.results = os.path.join(self.srv, "results")
        self.table = os.path.join(self.srv, "table")
        self.www = os.path.join(self.root, "www")
        for folder in (self.srv, self.results, self.table, self.www):
            os.makedirs(folder, mode=0o755)
        for name in os.listdir(os.path.join(TOP, "examples", "contest")):
            shutil.copy(os.path.join(TOP, "examples", "contest", name), self.results)
        subprocess.run([os.path.join(build, "scoreboard-directory"), "build",
                        os.path.join(TOP, "examples", "directory.tsv"), os.path.join(self.srv, "db.dat")], check=True)
        os.symlink("../table/index.htm", os.path.join(self.results, "index.htm"))
        shutil.copy(os.path.join(PUBLISH, "index.html"), self.www)

    def score(self):
        run = subprocess.run([os.path.join(self.build, "scoreboard")], cwd=self.results, capture_output=True)
        if run.returncode != 0:
            fail(f"scoreboard ended {run.returncode}: {run.stdout!r} {run.stderr!r}")
        with open(os.path.join(self.table, "index.htm"), "rb") as page:
            return page.read()


class Nginx:
    """Debian's own nginx configuration, copied from /etc/nginx into a scratch
    prefix, with only its listen addresses and its paths changed, and the
    shipped site enabled as the README says."""

    def __init__(self, binary, layout, port):
        self.layout = layout
        etc = os.path.join(layout.root, "etc", "nginx")
        shutil.copytree("/etc/nginx", etc, symlinks=True)
        logs = os.path.join(layout.root, "log")
        os.makedirs(logs)
        self.pid_file = os.path.join(layout.root, "nginx.pid")
        rewrite(os.path.join(etc, "nginx.conf"),
                [("/etc/nginx/", etc + "/"), ("/run/nginx.pid", self.pid_file), ("/var/log/nginx/", logs + "/")])
        # The default site keeps its content; only where it listens changes.
        default = os.path.join(etc, "sites-available", "default")
        rewrite(default, [("listen 80 default_server;", f"listen 127.0.0.1:{port} default_server;"),
                          ("listen [::]:80 default_server;", "")])
        relink(os.path.join(etc, "sites-enabled", "default"), "../sites-available/default")
        # The steps of the README: copy into sites-available, link into sites-enabled.
        site = os.path.join(etc, "sites-available", "scoreboard")
        shutil.copy(os.path.join(PUBLISH, "nginx-site.conf"), site)
        rewrite(site, [("listen 80;", f"listen 127.0.0.1:{port};"), ("listen [::]:80;", ""),
                       ("/srv/scoreboard", layout.srv), ("/var/www/scoreboard", layout.www)])
        os.symlink("../sites-available/scoreboard", os.path.join(etc, "sites-enabled", "scoreboard"))
        self.command = [binary, "-p", layout.root + "/", "-e", os.path.join(logs, "error.log"),
                        "-c", os.path.join(etc, "nginx.conf")]
        tested = subprocess.run([*self.command, "-t"], capture_output=True, text=True)
        if tested.returncode != 0 or "[warn]" in tested.stderr or "[emerg]" in tested.stderr:
            fail(f"nginx -t on Debian's configuration with the site enabled: {tested.stderr}")
        subprocess.run(self.command, check=True)
        for _ in range(100):
            if os.path.exists(self.pid_file):
                break
            time.sleep(0.05)

    def stop(self):
        with open(self.pid_file) as pid:
            os.kill(int(pid.read()), signal.SIGTERM)


def rewrite(path, replacements):
    with open(path) as original:
        text = original.read()
    for old, new in replacements:
        if old not in text:
            fail(f"{path} does not hold {old!r}; has Debian's nginx configuration changed?")
        text = text.replace(old, new)
    with open(path, "w") as changed:
        changed.write(text)


def relink(link, target):
    os.remove(link)
    os.symlink(target, link)


def fetch(port, path, host=SITE):
    """A request to the local nginx for path, by the name host, as a browser sends it."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", path, headers={"Host": host})
        response = connection.getresponse()
        return response.status, response.headers, response.read()
    finally:
        connection.close()


def the_table_in(body, pages):
    """The one whole table between the page's own markup, if it is one of pages."""
    start = body.find(b"<table border=\"1\"")
    end = body.rfind(b"</table>\r\n")
    if start < 0 or end < 0:
        return None
    table = body[start:end + len(b"</table>\r\n")]
    return table if table in pages else None


def check_served(curl, port, table):
    fetched = subprocess.run([curl, "--silent", "--show-error", "--fail", "--resolve", f"{SITE}:{port}:127.0.0.1",
                              f"http://{SITE}:{port}/"], capture_output=True)
    body = fetched.stdout
    if fetched.returncode != 0 or b'<meta charset="utf-8">' not in body:
        fail(f"curl could not fetch the page (the welcome page instead?): {fetched.stderr!r} {body[:200]!r}")
    if body.count(table) != 1 or body.count(b"<table border=\"1\"") != 1:
        fail("the served page does not hold the whole table exactly once")
    for secret in ("/table.htm", "/db.dat", "/results/ALICE.TXT", "/../srv/db.dat", "/index.htm"):
        if fetch(port, secret)[0] == 200:
            fail(f"{secret} is served")
    # Debian's default site still answers every other name, as it did before.
    status, _, welcome = fetch(port, "/", host="localhost")
    if status != 200 or b"Welcome to nginx" not in welcome:
        fail("the default site no longer serves its welcome page to other names")


def check_while_rerunning(layout, port, table):
    """Every response during a few hundred re-runs holds exactly one whole table."""
    alice = os.path.join(layout.results, "ALICE.TXT")
    with open(alice, "rb") as original:
        first = original.read()
    second = first.replace(b"1 ", b"0 ", 3)  # three tests fewer passed
    pages = {table}
    with open(alice, "wb") as changed:
        changed.write(second)
    pages.add(layout.score())
    done = threading.Event()
    seen = {"responses": 0, "broken": 0}

    def fetcher():
        while not done.is_set():
            status, _, body = fetch(port, "/")
            seen["responses"] += 1
            if status != 200 or the_table_in(body, pages) is None or body.count(b"<table border=\"1\"") != 1:
                seen["broken"] += 1

    threads = [threading.Thread(target=fetcher) for _ in range(2)]
    for thread in threads:
        thread.start()
    for run in range(RERUNS):
        with open(alice, "wb") as changed:
            changed.write(second if run % 2 else first)
        layout.score()
    done.set()
    for thread in threads:
        thread.join()
    if seen["broken"] or seen["responses"] < RERUNS:
        fail(f"{seen['broken']} of {seen['responses']} responses did not hold one whole table")
    return seen["responses"]


class Dom(html.parser.HTMLParser):
    """The rows of the outer table and the text and links of their cells."""

    def __init__(self):
        super().__init__()
        self.depth = 0          # of nested tables
        self.rows = []          # each a list of cells: (text, links, tags inside)
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.depth += 1
        if self.depth == 1 and tag == "tr":
            self.rows.append([])
        elif self.depth == 1 and tag == "td":
            self.cell = {"text": "", "links": [], "tags": []}
            self.rows[-1].append(self.cell)
        elif self.cell is not None:
            self.cell["tags"].append(tag)
            if tag == "a":
                self.cell["links"].append(dict(attrs).get("href", ""))

    def handle_endtag(self, tag):
        if tag == "table":
            self.depth -= 1
        if tag == "td" and self.depth == 1:
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data


def check_in_browser(chromium, port, build):
    url = f"http://{SITE}:{port}/"
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--hide-scrollbars",
             f"--host-resolver-rules=MAP {SITE} 127.0.0.1"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium will not start as root otherwise
    profile = tempfile.mkdtemp(prefix="scoreboard-chromium-")
    try:
        flags.append(f"--user-data-dir={profile}")
        dumped = subprocess.run([chromium, *flags, "--dump-dom", url], capture_output=True, timeout=120)
        shot = os.path.join(build, "publish-screenshot.png")
        subprocess.run([chromium, *flags, "--window-size=1100,700", f"--screenshot={shot}", url],
                       capture_output=True, timeout=120)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    dom = Dom()
    dom.feed(dumped.stdout.decode("utf-8"))
    rows = dom.rows
    if len(rows) != 1 + 5 + 1:
        fail(f"the DOM's table has {len(rows)} rows, not a header, 5 participants and a legend")
    if [cell["text"] for cell in rows[0]][0::2] != ["Name", "Total"] or "20" not in rows[0][1]["text"]:
        fail(f"the header row reads {[cell['text'] for cell in rows[0]]}")
    if "PASSED" not in rows[-1][0]["text"] or "RESULT NOT OPTIMAL" not in rows[-1][0]["text"]:
        fail("the legend row is not there")
    names = {}
    for row in rows[1:-1]:
        name = row[0]
        names[name["text"]] = name
        for link in name["links"]:
            if not link.startswith("mailto:"):
                fail(f"a link to {link}")
        if name["tags"] not in ([], ["a"]):
            fail(f"the Name cell {name['text']!r} holds elements {name['tags']}")
    expected = {"Alice Lindqvist", "Bob O'Neill", "Carol <b>Ng</b>", "David Müller", "EVE.TXT"}
    if set(names) != expected:
        fail(f"the Name cells read {sorted(names)}")
    if names["Carol <b>Ng</b>"]["links"] != ["mailto:carol@example.org"] or names["EVE.TXT"]["links"]:
        fail("the links are not the directory's")
    return shot


def main():
    build = os.path.abspath(sys.argv[1])
    nginx = find_or_install("nginx", "nginx")
    if nginx is None:
        print("publish test skipped: needs nginx (Debian package nginx), not installed")
        return
    layout = Layout(build)
    port = free_port()
    server = None
    try:
        table = layout.score()
        server = Nginx(nginx, layout, port)
        curl = find_or_install("curl", "curl")
        if curl is None:
            fail("needs curl (Debian package curl), and cannot install it")
        check_served(curl, port, table)
        responses = check_while_rerunning(layout, port, table)
        print(f"nginx, on Debian's own configuration beside its default site: {SITE} serves the page "
              f"with the whole table; {responses} responses during {RERUNS} re-runs held one whole table each")
        chromium = find_or_install("chromium", "chromium")
        if chromium is None:
            print("browser check skipped: needs chromium (Debian package chromium), not installed")
        else:
            # The first table again, whose names the browser check expects.
            with open(os.path.join(TOP, "examples", "contest", "ALICE.TXT"), "rb") as original:
                with open(os.path.join(layout.results, "ALICE.TXT"), "wb") as restored:
                    restored.write(original.read())
            layout.score()
            shot = check_in_browser(chromium, port, build)
            print(f"chromium: header, 5 rows, legend, names as text, mailto links, UTF-8; screenshot {shot}")
    finally:
        if server is not None:
            server.stop()
        shutil.rmtree(layout.root, ignore_errors=True)


if __name__ == "__main__":
    main()
