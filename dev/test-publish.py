#!/usr/bin/env python3
"""Publishes the example contest the way the README says, with the real
parts, through each of Debian's web servers in turn: its own configuration
(/etc/nginx, /etc/apache2), copied into a scratch prefix with only its
listen addresses and paths changed, runs with its default site; what that
site answers to another name is kept; then the shipped site is enabled by
the README's steps, the server's own configuration test must say nothing
it did not say before, and the server reloads. curl fetches the page by the
site's name (the table), by another (the default site's answer from
before), and what must never be served; the page is fetched again and again
while scoreboard re-runs a few hundred times; headless Chromium loads it and
dumps its DOM and a screenshot, and measures where each mark stands under
the test numbers for 1, 12 and 20 tests. Beside it, on the same server, the
contest's site serves a contest of two parts, as the README lays it out and
the command line of the contest's service (scoreboard-standings --pages)
writes it: the standings page with the standings' table and chart, each
part's page with its table, the projector page and the tables it fetches,
and nothing else, also while the run repeats; Chromium reads both pages,
the award rows' colours and the chart, with it and without it, and the
projector page's rows. Each server is stopped by its PID.
A part whose Debian package is missing is installed by dev/need-package
when run as root, and skipped with a one-line message otherwise (under CI
it fails).

    dev/test-publish.py BUILD_DIR
"""

import html
import html.parser
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the sources
import testlib  # noqa: E402
from testlib import TOP, fail, find_or_install  # noqa: E402

testlib.name = "publish test"
PUBLISH = os.path.join(TOP, "publish")
RERUNS = 300
CONTEST_RERUNS = 100
# The standings' options of the contest, as its options file would give them.
STANDINGS_OPTIONS = ("--awards=fractions", "--chart")


# The name the shipped site answers to; every other name is Debian's default site's.
SITE = "scoreboard.example.org"
CONTEST = "contest.example.org"
OTHER = "localhost"
# The headers by which a browser or a proxy decides to keep a page; both
# servers must send the same, and Cache-Control: no-cache among them.
CACHING = ("Cache-Control", "Expires", "Pragma", "ETag", "Last-Modified")


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Layout:
    """The folders of the sites' comments, under one scratch folder; table/
    as the README makes it, which the web server may pass but not open."""

    def __init__(self, build):
        self.build = build
        self.root = tempfile.mkdtemp(prefix="scoreboard-publish-")
        os.chmod(self.root, 0o755)  # the servers' workers run as www-data
        self.srv = os.path.join(self.root, "srv")
        self.results = os.path.join(self.srv, "results")
        self.table = os.path.join(self.srv, "table")
        self.www = os.path.join(self.root, "www")
        for folder in (self.srv, self.results, self.table, self.www):
            os.makedirs(folder, mode=0o755)
        os.chmod(self.table, 0o711)
        # The example contest as every script sets it up (dev/lib.sh).
        testlib.lib_sh("example_contest", self.results, os.path.join(build, "scoreboard-directory"))
        os.symlink("../table/index.htm", os.path.join(self.results, "index.htm"))
        shutil.copy(os.path.join(PUBLISH, "index.html"), self.www)

    def score(self, arguments=()):
        run = subprocess.run([os.path.join(self.build, "scoreboard"), *arguments], cwd=self.results,
                             capture_output=True)
        if run.returncode != 0:
            fail(f"scoreboard ended {run.returncode}: {run.stdout!r} {run.stderr!r}")
        with open(os.path.join(self.table, "index.htm"), "rb") as page:
            return page.read()

    def paths(self):
        """The recipe's paths, as the site's comments give them, and the layout's."""
        return [("/srv/scoreboard", self.srv), ("/var/www/scoreboard", self.www)]


class ContestLayout:
    """A contest of two parts laid out as the README lays it out, in the
    layout's scratch folder: table/ and a folder in it for each part, the
    links into it, and the pages the contest's run writes."""

    # The parts as contest.tsv names them (dev/lib.sh's example_whole_contest).
    PARTS = (("apples", "Apples", ""), ("pears", "Pears & <plums>", "12 6 3 7"))

    def __init__(self, layout):
        self.build = layout.build
        self.folder = os.path.join(layout.root, "contest")
        self.table = os.path.join(self.folder, "table")
        self.www = os.path.join(layout.root, "www-contest")
        # The two parts every test lays out, and in pears one participant
        # of its own, who took no part in apples.
        testlib.lib_sh("example_whole_contest", self.folder, os.path.join(self.build, "scoreboard-directory"))
        with open(os.path.join(self.folder, "pears", "Zoe.txt"), "w") as result:
            result.write("1 0 0\n" * 12)
        os.makedirs(self.table, mode=0o755)
        os.chmod(self.table, 0o711)
        for part, _, _ in self.PARTS:
            os.makedirs(os.path.join(self.table, part), mode=0o711)
            for page in ("index.htm", "title.htm"):
                os.symlink(f"../table/{part}/{page}", os.path.join(self.folder, part, page))
        for name in ("standings.htm", "standings.svg"):
            os.symlink(f"table/{name}", os.path.join(self.folder, name))
        # The contest's run as its service runs it: its runner, from the
        # sources, with an options file of the options, and the build's programs.
        options = os.path.join(layout.root, "contest.conf")
        with open(options, "w") as conf:
            conf.write(f'SCOREBOARD_STANDINGS="{" ".join(STANDINGS_OPTIONS)}"\n')
        with open(os.path.join(PUBLISH, "scoreboard-contest@.service.in")) as unit:
            command = next(line for line in unit if line.startswith("ExecStart=")).split("=", 1)[1].split()
        places = {"@LIBEXECDIR@/scoreboard/": PUBLISH + "/", "/etc/scoreboard/%i.conf": options, "@BINDIR@": self.build}
        self.run_command = []
        for word in command:
            for place, path in places.items():
                word = word.replace(place, path)
            self.run_command.append(word)
        for part, _, _ in self.PARTS:
            os.makedirs(os.path.join(self.www, part))
            shutil.copy(os.path.join(PUBLISH, "part.html"), os.path.join(self.www, part, "index.html"))
        shutil.copy(os.path.join(PUBLISH, "standings.html"), os.path.join(self.www, "index.html"))
        shutil.copy(os.path.join(PUBLISH, "screen.html"), self.www)

    def score(self):
        """The contest's run; the standings, the chart and each part's table."""
        run = subprocess.run(self.run_command, cwd=self.folder, capture_output=True)
        if run.returncode != 0:
            fail(f"the contest's run ended {run.returncode}: {run.stdout!r} {run.stderr!r}")
        return {name: self.read(name) for name in ("standings.htm", "standings.svg", *self.part_pages())}

    def part_pages(self):
        return [f"{part}/index.htm" for part, _, _ in self.PARTS]

    def read(self, name):
        with open(os.path.join(self.table, name), "rb") as page:
            return page.read()

    def listing(self):
        """The standings as --list prints them: a dict of the fields of each row."""
        run = subprocess.run([os.path.join(self.build, "scoreboard-standings"), STANDINGS_OPTIONS[0], "--list"],
                             cwd=self.folder, capture_output=True, text=True, check=True)
        lines = [line.split("\t") for line in run.stdout.splitlines()]
        return [dict(zip(lines[0], line)) for line in lines[1:]]


def rewrite(path, replacements):
    with open(path) as original:
        text = original.read()
    for old, new in replacements:
        if old not in text:
            fail(f"{path} does not hold {old!r}; has Debian's configuration changed?")
        text = text.replace(old, new)
    with open(path, "w") as changed:
        changed.write(text)


def contest_paths(contest):
    return [("/srv/contest", contest.folder), ("/var/www/contest", contest.www)]


def wait_for_file(path):
    for _ in range(100):
        if os.path.exists(path):
            return
        time.sleep(0.05)
    fail(f"{path} did not appear")


class Server:
    """A web server on a copy of its Debian configuration folder, /etc/FOLDER,
    in the layout's scratch folder; stopped by its PID."""

    def __init__(self, name, folder, layout, port):
        self.name = name
        self.layout = layout
        self.port = port
        self.etc = os.path.join(layout.root, "etc", folder)
        shutil.copytree(os.path.join("/etc", folder), self.etc, symlinks=True)
        self.pid_file = None

    def default_site_alone(self, default, stock, modules=()):
        """Debian's configuration as installed: its default site alone
        enabled. What this machine's organiser added (a published contest's
        site, the modules its steps enable, a default site disabled) is
        theirs; kept, it would listen on their port or stand in the way of
        the README's steps."""
        for folder, kept in (("sites-available", stock), ("sites-enabled", ())):
            for entry in os.listdir(os.path.join(self.etc, folder)):
                if entry not in kept:
                    os.remove(os.path.join(self.etc, folder, entry))
        os.symlink(f"../sites-available/{default}", os.path.join(self.etc, "sites-enabled", default))
        for module in modules:
            for suffix in (".load", ".conf"):
                path = os.path.join(self.etc, "mods-enabled", module + suffix)
                if os.path.lexists(path):
                    os.remove(path)

    def stop(self):
        with open(self.pid_file) as pid:
            os.kill(int(pid.read()), signal.SIGTERM)


class Nginx(Server):
    """Debian's own nginx configuration, copied from /etc/nginx into a scratch
    prefix, with only its listen addresses and its paths changed."""

    def __init__(self, binary, layout, port):
        super().__init__("nginx", "nginx", layout, port)
        logs = os.path.join(layout.root, "nginx-log")
        os.makedirs(logs)
        self.pid_file = os.path.join(layout.root, "nginx.pid")
        rewrite(os.path.join(self.etc, "nginx.conf"),
                [("/etc/nginx/", self.etc + "/"), ("/run/nginx.pid", self.pid_file),
                 ("/var/log/nginx/", logs + "/")])
        # The default site keeps its content; only where it listens changes.
        default = os.path.join(self.etc, "sites-available", "default")
        rewrite(default, [("listen 80 default_server;", f"listen 127.0.0.1:{port} default_server;"),
                          ("listen [::]:80 default_server;", "")])
        self.default_site_alone("default", ("default",))
        self.command = [binary, "-p", layout.root + "/", "-e", os.path.join(logs, "error.log"),
                        "-c", os.path.join(self.etc, "nginx.conf")]

    def start(self):
        self.configuration_test()
        subprocess.run(self.command, check=True)
        wait_for_file(self.pid_file)

    def configuration_test(self):
        tested = subprocess.run([*self.command, "-t"], capture_output=True, text=True)
        if tested.returncode != 0 or "[warn]" in tested.stderr or "[emerg]" in tested.stderr:
            fail(f"nginx -t on Debian's configuration: {tested.stderr}")

    def enable_site(self, contest):
        """The steps of the README, for the folder's site and the contest's:
        copy into sites-available, link into sites-enabled."""
        for recipe, name, paths in (("nginx-site.conf", "scoreboard", self.layout.paths()),
                                    ("nginx-contest-site.conf", "contest", contest_paths(contest))):
            site = os.path.join(self.etc, "sites-available", name)
            shutil.copy(os.path.join(PUBLISH, recipe), site)
            rewrite(site, [("listen 80;", f"listen 127.0.0.1:{self.port};"), ("listen [::]:80;", ""), *paths])
            os.symlink(f"../sites-available/{name}", os.path.join(self.etc, "sites-enabled", name))
        self.configuration_test()
        subprocess.run([*self.command, "-s", "reload"], check=True)


class Apache(Server):
    """Debian's own Apache configuration, copied from /etc/apache2 into a
    scratch folder, with only its listen addresses and its paths changed, and
    driven by Debian's own apache2ctl, a2enmod and a2ensite on that copy."""

    def __init__(self, layout, port):
        super().__init__("apache", "apache2", layout, port)
        state = os.path.join(layout.root, "apache-state")
        os.makedirs(state)
        # apache2ctl hands a start to systemctl on a systemd machine unless
        # told that systemd started it; a2enmod keeps its notes in the state folder.
        self.environment = dict(os.environ, APACHE_CONFDIR=self.etc, APACHE_STATE_DIRECTORY=state,
                                APACHE_STARTED_BY_SYSTEMD="true")
        run = os.path.join(layout.root, "apache-run")
        self.pid_file = os.path.join(run, "apache2.pid")
        rewrite(os.path.join(self.etc, "envvars"),
                [("/var/run/apache2$SUFFIX", run), ("/var/lock/apache2$SUFFIX", os.path.join(layout.root, "apache-lock")),
                 ("/var/log/apache2$SUFFIX", os.path.join(layout.root, "apache-log"))])
        os.makedirs(os.path.join(layout.root, "apache-log"))
        rewrite(os.path.join(self.etc, "ports.conf"), [("Listen 80\n", f"Listen 127.0.0.1:{port}\n")])
        rewrite(os.path.join(self.etc, "sites-available", "000-default.conf"),
                [("<VirtualHost *:80>", f"<VirtualHost *:{port}>")])
        self.default_site_alone("000-default.conf", ("000-default.conf", "default-ssl.conf"),
                                ("include", "headers"))
        self.stock_test = None

    def run(self, *command):
        return subprocess.run(command, env=self.environment, capture_output=True, text=True)

    def configuration_test(self):
        """apache2ctl configtest: Syntax OK, and no word the stock configuration did not give."""
        tested = self.run("apache2ctl", "configtest")
        if tested.returncode != 0 or "Syntax OK" not in tested.stderr:
            fail(f"apache2ctl configtest: {tested.stderr}")
        if self.stock_test is None:
            self.stock_test = tested.stderr
        elif tested.stderr != self.stock_test:
            fail(f"apache2ctl configtest with the site says {tested.stderr!r}, not {self.stock_test!r}")

    def start(self):
        self.configuration_test()
        self.step("apache2ctl", "start")
        wait_for_file(self.pid_file)

    def enable_site(self, contest):
        """The steps of the README, for the folder's site and the contest's:
        a2enmod, copy into sites-available, a2ensite, restart."""
        self.step("a2enmod", "include", "headers")
        for recipe, name, paths in (("apache-site.conf", "scoreboard", self.layout.paths()),
                                    ("apache-contest-site.conf", "contest", contest_paths(contest))):
            site = os.path.join(self.etc, "sites-available", f"{name}.conf")
            shutil.copy(os.path.join(PUBLISH, recipe), site)
            rewrite(site, [("<VirtualHost *:80>", f"<VirtualHost *:{self.port}>"), *paths])
            self.step("a2ensite", name)
        self.configuration_test()
        self.step("apache2ctl", "restart")

    def step(self, *command):
        done = self.run(*command)
        if done.returncode != 0:
            fail(f"{' '.join(command)}: {done.stdout} {done.stderr}")


def fetch(port, path, host=SITE):
    """A request to the local server for path, by the name host, as a browser sends it."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        connection.request("GET", path, headers={"Host": host})
        response = connection.getresponse()
        return response.status, response.headers, response.read()
    finally:
        connection.close()


def the_table_in(body, pages, opening=b"<table border=\"1\""):
    """The one whole table between the page's own markup, if it is one of pages."""
    start = body.find(opening)
    end = body.rfind(b"</table>\r\n")
    if start < 0 or end < 0:
        return None
    table = body[start:end + len(b"</table>\r\n")]
    return table if table in pages else None


def wait_for_site(port, table):
    """Until the reloaded server serves the page by the site's name."""
    for _ in range(100):
        try:
            status, _, body = fetch(port, "/")
            if status == 200 and table in body:
                return
        except OSError:
            pass
        time.sleep(0.1)
    fail(f"{SITE} did not serve the page after the server reloaded")


def check_served(curl, port, table, default_answer):
    """The page with the table by the site's name, the default site's own
    answer by another, nothing else; the page's caching headers."""
    fetched = subprocess.run([curl, "--silent", "--show-error", "--fail", "--resolve", f"{SITE}:{port}:127.0.0.1",
                              f"http://{SITE}:{port}/"], capture_output=True)
    body = fetched.stdout
    if fetched.returncode != 0 or b'<meta charset="utf-8">' not in body:
        fail(f"curl could not fetch the page (the default page instead?): {fetched.stderr!r} {body[:200]!r}")
    if body.count(table) != 1 or body.count(b"<table border=\"1\"") != 1:
        fail("the served page does not hold the whole table exactly once")
    for secret in ("/table.htm", "/db.dat", "/results/ALICE.TXT", "/../srv/db.dat", "/index.htm"):
        if fetch(port, secret)[0] == 200:
            fail(f"{secret} is served")
    status, _, answer = fetch(port, "/", host=OTHER)
    if (status, answer) != default_answer:
        fail(f"the default site answers {OTHER} otherwise than before the site was enabled: {answer[:200]!r}")
    _, headers, _ = fetch(port, "/")
    caching = {name: headers.get(name) if name in ("Cache-Control", "Expires", "Pragma") else name in headers
               for name in CACHING}
    if caching["Cache-Control"] != "no-cache":
        fail(f"the page's Cache-Control is {caching['Cache-Control']!r}, not no-cache")
    return caching


def two_results(alice):
    """A result file's content, and the same with three tests fewer passed."""
    with open(alice, "rb") as original:
        first = original.read()
    return first, first.replace(b"1 ", b"0 ", 3)


def rerun_while_fetching(alice, results, runs, score, checks):
    """Runs score() runs times, the result file alice alternating between
    the two results, while each of checks (one fetch, true when the
    response held one whole table) repeats in its own thread; then puts the
    first back and scores it. How many responses came, and how many were
    broken."""
    first, second = results
    done = threading.Event()
    seen = {"responses": 0, "broken": 0}

    def fetcher(check):
        while not done.is_set():
            whole = check()
            seen["responses"] += 1
            seen["broken"] += 0 if whole else 1

    threads = [threading.Thread(target=fetcher, args=(check,)) for check in checks]
    for thread in threads:
        thread.start()
    for run in range(runs):
        with open(alice, "wb") as changed:
            changed.write(second if run % 2 else first)
        score()
    done.set()
    for thread in threads:
        thread.join()
    with open(alice, "wb") as restored:
        restored.write(first)
    score()
    return seen["responses"], seen["broken"]


def check_while_rerunning(layout, port, table):
    """Every response during a few hundred re-runs holds exactly one whole table."""
    alice = os.path.join(layout.results, "ALICE.TXT")
    results = two_results(alice)
    pages = {table}
    with open(alice, "wb") as changed:
        changed.write(results[1])
    pages.add(layout.score())

    def check():
        status, _, body = fetch(port, "/")
        return status == 200 and the_table_in(body, pages) is not None and body.count(b"<table border=\"1\"") == 1

    responses, broken = rerun_while_fetching(alice, results, RERUNS, layout.score, [check, check])
    if broken or responses < RERUNS:
        fail(f"{broken} of {responses} responses did not hold one whole table")
    return responses


def check_contest_served(curl, port, contest, pages):
    """The standings page with the standings' table and the chart at /, each
    part's page with its table at /PART/, and nothing else; the caching
    headers of the pages and the chart."""
    for path, name in (("/", "standings.htm"), *((f"/{part}/", f"{part}/index.htm") for part, _, _ in contest.PARTS)):
        fetched = subprocess.run([curl, "--silent", "--show-error", "--fail", "--resolve",
                                  f"{CONTEST}:{port}:127.0.0.1", f"http://{CONTEST}:{port}{path}"], capture_output=True)
        body = fetched.stdout
        if fetched.returncode != 0 or b'<meta charset="utf-8">' not in body:
            fail(f"curl could not fetch {path} of {CONTEST}: {fetched.stderr!r} {body[:200]!r}")
        if body.count(pages[name]) != 1 or body.count(b"<table ") - pages[name].count(b"<table ") != 0:
            fail(f"{path} of {CONTEST} does not hold {name} exactly once")
        if b"error occurred" in body or b"Not Found" in body:
            fail(f"{path} of {CONTEST} holds a failed include: {body[:300]!r}")
    status, headers, chart = fetch(port, "/standings.svg", host=CONTEST)
    if status != 200 or chart != pages["standings.svg"] or headers.get("Content-Type") != "image/svg+xml":
        fail(f"the chart is served as {status} {headers.get('Content-Type')}, not the chart as image/svg+xml")
    # What the projector page fetches: itself and the tables, as they are.
    with open(os.path.join(PUBLISH, "screen.html"), "rb") as screen:
        served = [("/screen.html", screen.read()), ("/standings.htm", pages["standings.htm"]),
                  *((f"/{part}/table.htm", pages[f"{part}/index.htm"]) for part, _, _ in contest.PARTS),
                  *((f"/{part}/title.htm", contest.read(f"{part}/title.htm")) for part, _, _ in contest.PARTS)]
    for path, expected in served:
        status, headers, body = fetch(port, path, host=CONTEST)
        if status != 200 or body != expected or headers.get("Content-Type") != "text/html; charset=utf-8":
            fail(f"{path} of {CONTEST} is served as {status} {headers.get('Content-Type')}, not as it is: {body[:200]!r}")
    parts = [part for part, _, _ in contest.PARTS]
    secrets = ["/contest.tsv", "/db.dat", "/table/standings.htm", "/standings.html",
               "/index.htm", "/../contest/db.dat", "/table.htm"]
    for part in parts:
        secrets += [f"/{part}/index.htm", f"/table/{part}/index.htm", f"/{part}/ALICE.TXT", f"/{part}/../db.dat"]
    for secret in secrets:
        if fetch(port, secret, host=CONTEST)[0] == 200:
            fail(f"{secret} of {CONTEST} is served")
    caching = {}
    for path in ("/", f"/{parts[0]}/", "/standings.svg", "/standings.htm", f"/{parts[0]}/table.htm"):
        _, headers, _ = fetch(port, path, host=CONTEST)
        caching[path] = {name: headers.get(name) if name in ("Cache-Control", "Expires", "Pragma") else name in headers
                         for name in CACHING}
        if caching[path]["Cache-Control"] != "no-cache":
            fail(f"{path} of {CONTEST} has Cache-Control {caching[path]['Cache-Control']!r}, not no-cache")
    return caching


def check_contest_while_rerunning(contest, port, pages):
    """Every response for the standings page, a part's page and the
    standings' table itself during a hundred runs of the contest holds
    exactly one whole table, old or new."""
    alice = os.path.join(contest.folder, "apples", "ALICE.TXT")
    results = two_results(alice)
    seen = {name: {pages[name]} for name in ("standings.htm", "apples/index.htm")}
    with open(alice, "wb") as changed:
        changed.write(results[1])
    for name, page in contest.score().items():
        if name in seen:
            seen[name].add(page)

    def check(path, name, opening):
        status, _, body = fetch(port, path, host=CONTEST)
        return status == 200 and the_table_in(body, seen[name], opening) is not None

    checks = [lambda: check("/", "standings.htm", b"<table class=\"standings\""),
              lambda: check("/apples/", "apples/index.htm", b"<table border=\"1\""),
              lambda: check("/standings.htm", "standings.htm", b"<table class=\"standings\"")]
    responses, broken = rerun_while_fetching(alice, results, CONTEST_RERUNS, contest.score, checks)
    if broken or responses < CONTEST_RERUNS:
        fail(f"{broken} of {responses} responses of {CONTEST} did not hold one whole table")
    return responses


class Dom(html.parser.HTMLParser):
    """The rows of the outer table, each row's class, and the text and links
    of their cells, header cells included; the images' sources."""

    def __init__(self):
        super().__init__()
        self.depth = 0          # of nested tables
        self.rows = []          # each a list of cells: (text, links, tags inside)
        self.classes = []       # each row's class attribute, or None
        self.images = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.depth += 1
        if tag == "img":
            self.images.append(dict(attrs).get("src"))
        if self.depth == 1 and tag == "tr":
            self.rows.append([])
            self.classes.append(dict(attrs).get("class"))
        elif self.depth == 1 and tag in ("td", "th"):
            self.cell = {"text": "", "links": [], "tags": []}
            self.rows[-1].append(self.cell)
        elif self.cell is not None:
            self.cell["tags"].append(tag)
            if tag == "a":
                self.cell["links"].append(dict(attrs).get("href", ""))

    def handle_endtag(self, tag):
        if tag == "table":
            self.depth -= 1
        if tag in ("td", "th") and self.depth == 1:
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell["text"] += data


def chromium_run(chromium, port, path, *options, host=SITE):
    """Headless Chromium on the page at path, by the site's name; its standard output."""
    flags = ["--disable-quic", f"--host-resolver-rules=MAP {SITE} 127.0.0.1, MAP {CONTEST} 127.0.0.1"]
    ran = testlib.run_chromium(chromium, f"http://{host}:{port}{path}", *options, flags=flags)
    return ran.stdout.decode("utf-8")


def check_in_browser(chromium, port, shot):
    dom = Dom()
    dom.feed(chromium_run(chromium, port, "/", "--dump-dom"))
    chromium_run(chromium, port, "/", "--window-size=1100,700", f"--screenshot={shot}")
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


def measured(chromium, port, www, measure, height, host=SITE, src="/"):
    """What the script measure returns (a string, or a promise of one) once
    the served page at src has loaded, unchanged, in a frame of the same
    site, with the frame's document as page: a page put beside it for the
    purpose, and taken away."""
    with open(os.path.join(www, "measure.html"), "w") as page:
        page.write(f"""<!DOCTYPE html>
<html><body>
<iframe id="page" src="{src}" width="1100" height="{height}"></iframe>
<pre id="found"></pre>
<script>
window.addEventListener("load", () => {{
  const page = document.getElementById("page").contentDocument;
  (async () => {{ {measure} }})().then(text => {{ document.getElementById("found").textContent = text; }});
}});
</script>
</body></html>
""")
    try:
        dumped = chromium_run(chromium, port, "/measure.html", "--dump-dom", "--virtual-time-budget=10000", host=host)
    finally:
        os.remove(os.path.join(www, "measure.html"))
    found = re.search(r'<pre id="found">(.*?)</pre>', dumped, re.S)
    if found is None or not found.group(1).strip():
        fail(f"the browser measured nothing on {host}: {dumped[:300]!r}")
    return html.unescape(found.group(1))


# Where the browser put each visible character of the header's test numbers
# and of each row's marks: "index:character:left:right".
MARKS = """
  const lines = [];
  for (const font of page.querySelectorAll('font[face="Courier New"]')) {
    const text = font.firstChild;
    const found = [];
    for (let i = 0; i < text.length; i++) {
      if (text.data[i] === " " || text.data[i] === "\\u00a0") continue;
      const range = page.createRange();
      range.setStart(text, i);
      range.setEnd(text, i + 1);
      const box = range.getBoundingClientRect();
      found.push(i + ":" + text.data[i] + ":" + box.left + ":" + box.right);
    }
    lines.push(found.join(" "));
  }
  return lines.join("\\n");
"""


def check_marks_under_numbers(chromium, port, layout):
    """For 1, 12 and 20 tests, each mark t stands under the test number t: the
    number's three characters and the mark's share their place in the cell,
    and so the mark's letter is where the number's last digit is."""
    try:
        for arguments in (("1", "1", "5", "10"), ("12", "6", "3", "7"), ("20", "10", "5", "10")):
            tests = int(arguments[0])
            layout.score(arguments)
            found = measured(chromium, port, layout.www, MARKS, 700)
            lines = [[token.split(":") for token in line.split()] for line in found.split("\n")]
            digits = {int(i): (float(left), float(right)) for i, _, left, right in lines[0]}
            for row in lines[1:]:
                if len(row) != tests:
                    fail(f"a row shows {len(row)} marks for {tests} tests")
                for i, mark, left, right in row:
                    test = (int(i) + 1) // 3
                    last_digit = digits.get(int(i))
                    centre = (float(left) + float(right)) / 2
                    if last_digit is None or not last_digit[0] <= centre <= last_digit[1]:
                        fail(f"with {tests} tests, the mark {mark!r} of test {test} stands at {centre:.1f} px, "
                             f"not under the number {test} at {last_digit}")
    finally:
        layout.score()


# Each row's award class and background on the standings page, and whether
# the chart loaded and how large it shows.
STANDINGS = """
  const rows = [...page.querySelectorAll("table.standings tr")].map(row => ({
    award: row.className, background: page.defaultView.getComputedStyle(row).backgroundColor}));
  const chart = page.querySelector("img.chart");
  const box = chart.getBoundingClientRect();
  return JSON.stringify({rows: rows,
    chart: {loaded: chart.complete && chart.naturalWidth > 0, width: box.width, height: box.height}});
"""


# The rows of the table the projector page shows once it fetched it: the
# Name cell of each (the standings' second, a part's first), and the
# page's heading and time.
SCREEN = """
  for (let i = 0; i < 100 && !page.querySelector("#board > table"); i++) {
    await new Promise(done => setTimeout(done, 100));
  }
  const table = page.querySelector("#board > table");
  return JSON.stringify({
    names: table ? [...table.rows].map(row => row.cells[row.cells.length >= 5 ? 1 : 0].textContent) : [],
    heading: page.querySelector("h1").textContent, updated: page.getElementById("updated").textContent});
"""


def check_screen_in_browser(chromium, port, contest, listing):
    """The projector page, through the site, shows the standings' rows, and
    with ?part= the part's, in the order of its own table."""
    part_table = Dom()
    part_table.feed(contest.read("pears/index.htm").decode("utf-8"))
    for query, names in (("", [listed["name"] for listed in listing]),
                         ("?part=pears", [row[0]["text"] for row in part_table.rows[1:-1]])):
        shown = json.loads(measured(chromium, port, contest.www, SCREEN, 900, host=CONTEST, src=f"/screen.html{query}"))
        part = query.partition("=")[2]
        rows = shown["names"][1:-1] if part else shown["names"][1:]
        title = dict((folder, title) for folder, title, _ in contest.PARTS).get(part)
        if rows != names or not shown["updated"].startswith("Updated ") or \
                not shown["heading"].endswith(f" \u2013 {title}" if part else "standings"):
            fail(f"screen.html{query} shows {shown}, not the rows {names}")


def measure_standings(chromium, port, contest):
    return json.loads(measured(chromium, port, contest.www, STANDINGS, 900, host=CONTEST))


def check_contest_in_browser(chromium, port, contest, shot):
    """Chromium's DOM of the standings page against --list, and of a part's
    page; the award rows' colours, and the chart, shown when it is there
    and left out when it is not; a screenshot."""
    listing = contest.listing()
    dom = Dom()
    dom.feed(chromium_run(chromium, port, "/", "--dump-dom", host=CONTEST))
    titles = [title for _, title, _ in contest.PARTS]
    header = [cell["text"] for cell in dom.rows[0]] if dom.rows else []
    if header != ["Place", "Name", *titles, "Total", "Award"]:
        fail(f"the standings' header row reads {header}")
    if len(dom.rows) != 1 + len(listing):
        fail(f"the standings show {len(dom.rows) - 1} rows, not the {len(listing)} participants")
    for row, award, listed in zip(dom.rows[1:], dom.classes[1:], listing):
        cells = [cell["text"] for cell in row]
        expected = [listed["place"], listed["name"], *(listed[part] or "\u2013" for part, _, _ in contest.PARTS),
                    listed["total"], listed["award"].capitalize()]
        if cells != expected or award != (listed["award"] or None):
            fail(f"a standings row reads {cells} with class {award}, not {expected}")
        if row[1]["tags"] not in ([], ["a"]) or any(not link.startswith("mailto:") for link in row[1]["links"]):
            fail(f"the Name cell {cells[1]!r} holds {row[1]['tags']} {row[1]['links']}")
    if {listed["award"] for listed in listing} != {"gold", "silver", "bronze", ""}:
        fail(f"the contest gives the awards {sorted({listed['award'] for listed in listing})}, not each of them")
    if dom.images != ["standings.svg"]:
        fail(f"the standings page shows the images {dom.images}")
    part = Dom()
    dumped = chromium_run(chromium, port, "/pears/", "--dump-dom", host=CONTEST)
    part.feed(dumped)
    names = {row[0]["text"] for row in part.rows[1:-1]}
    if names != {"Alice Lindqvist", "Bob O'Neill", "Carol <b>Ng</b>", "Zoe.txt"} or "PASSED" not in part.rows[-1][0]["text"]:
        fail(f"the part's page shows {sorted(names)}")
    # It names its part, as contest.tsv titles it, and leads back to the standings.
    title = html.escape(contest.PARTS[1][1], quote=False)
    for named in (f"<title>{title}\n</title>", f"<h1>{title}\n</h1>", '<a href="../index.html">'):
        if named not in dumped:
            fail(f"the part's page lacks {named!r}: {dumped[:600]!r}")

    measured = measure_standings(chromium, port, contest)
    backgrounds = {row["award"]: row["background"] for row in measured["rows"][1:]}
    plain = backgrounds.get("")
    if plain not in ("rgba(0, 0, 0, 0)", "transparent") or len(
            {backgrounds.get(award) for award in ("gold", "silver", "bronze")} - {plain, None}) != 3:
        fail(f"the award rows are not coloured each its own way: {backgrounds}")
    chart = measured["chart"]
    if not chart["loaded"] or chart["height"] < 100 or abs(chart["height"] / chart["width"] - 360 / 480) > 0.01:
        fail(f"the chart does not show on the standings page: {chart}")
    chromium_run(chromium, port, "/", "--window-size=1100,900", f"--screenshot={shot}", host=CONTEST)
    # Standings written without --chart: the page shows no broken picture.
    chart_file = os.path.join(contest.table, "standings.svg")
    os.rename(chart_file, chart_file + ".away")
    try:
        without = measure_standings(chromium, port, contest)["chart"]
    finally:
        os.rename(chart_file + ".away", chart_file)
    if without["loaded"] or without["height"] != 0:
        fail(f"without the chart, the standings page still shows a picture: {without}")
    check_screen_in_browser(chromium, port, contest, listing)
    return len(listing)


def publish_through(server, layout, curl, chromium, shots):
    """The whole check on one server, for the folder's site and the
    contest's; their pages' caching headers."""
    table = layout.score()
    contest = ContestLayout(layout)
    pages = contest.score()
    server.start()
    try:
        default_answer = fetch(server.port, "/", host=OTHER)[0::2]
        server.enable_site(contest)
        wait_for_site(server.port, table)
        caching = {"folder": check_served(curl, server.port, table, default_answer)}
        responses = check_while_rerunning(layout, server.port, table)
        print(f"{server.name}, on Debian's own configuration beside its default site: {SITE} serves the page "
              f"with the whole table, {OTHER} what it did before; {responses} responses during {RERUNS} re-runs "
              "held one whole table each")
        caching.update(check_contest_served(curl, server.port, contest, pages))
        responses = check_contest_while_rerunning(contest, server.port, pages)
        print(f"{server.name}: {CONTEST} serves the standings page with the standings and the chart, each part's "
              f"page with its table, the projector page and the tables it fetches, and none of the results, "
              f"contest.tsv or db.dat; {responses} "
              f"responses during {CONTEST_RERUNS} runs of the contest held one whole table each")
        if chromium is not None:
            check_in_browser(chromium, server.port, shots[0])
            check_marks_under_numbers(chromium, server.port, layout)
            print(f"chromium, through {server.name}: header, 5 rows, legend, names as text, mailto links, UTF-8; "
                  f"each mark under its number for 1, 12 and 20 tests; screenshot {shots[0]}")
            rows = check_contest_in_browser(chromium, server.port, contest, shots[1])
            print(f"chromium, through {server.name}: the standings' header and {rows} rows as --list gives them, "
                  f"the gold, silver and bronze rows each coloured, the chart shown, and left out without it; "
                  f"a part's page; the projector page's rows, and a part's; screenshot {shots[1]}")
        return caching
    finally:
        server.stop()


def main():
    build = os.path.abspath(sys.argv[1])
    nginx = find_or_install("nginx", "nginx")
    apache = find_or_install("apache2", "apache2")
    if nginx is None and apache is None:
        print("publish test skipped: needs nginx or apache2 (Debian packages nginx, apache2), neither installed")
        return
    curl = find_or_install("curl", "curl")
    if curl is None:
        fail("needs curl (Debian package curl), and cannot install it")
    chromium = find_or_install("chromium", "chromium")
    if chromium is None:
        print("browser check skipped: needs chromium (Debian package chromium), not installed")
    caching = {}
    for name, binary in (("nginx", nginx), ("apache", apache)):
        if binary is None:
            print(f"publish test of {name} skipped: needs Debian's package {name.replace('apache', 'apache2')}")
            continue
        layout = Layout(build)
        try:
            server = Nginx(binary, layout, free_port()) if name == "nginx" else Apache(layout, free_port())
            suffix = "" if name == "nginx" else f"-{name}"
            shots = [os.path.join(build, f"publish-{page}{suffix}.png") for page in ("screenshot", "standings")]
            caching[name] = publish_through(server, layout, curl, chromium, shots)
        finally:
            shutil.rmtree(layout.root, ignore_errors=True)
    if len(caching) == 2 and caching["nginx"] != caching["apache"]:
        fail(f"the servers' caching headers differ: nginx {caching['nginx']}, Apache {caching['apache']}")
    if len(caching) == 2:
        print(f"both servers send the pages and the chart with the same caching headers: {caching['nginx']}")


if __name__ == "__main__":
    main()
