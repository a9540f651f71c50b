#!/usr/bin/env python3
"""Every example of the tools' words in the documents (the README, doc/,
the man pages, README.Debian) is what the tools say.

An example is marked, in Markdown by a comment on the line before a fenced
block, or just before an inline code span:

    <!-- example SCENE [at PATH] [as USER] [whole]: COMMAND -->

and in a man page by a comment on the line before an .nf block, or before
the line that holds the words:

    .\\" example SCENE [at PATH] [as USER] [whole]: COMMAND

SCENE is a fixture of dev/doc-scenes.sh, laid out in a scratch folder,
where COMMAND runs with the build's programs, as installed, first on PATH
($PREFIX the install's prefix, for its scripts); its standard output and
error, in the order written, are the output. With "at PATH", PATH in the
command stands for the scene's folder and the scene's folder in the output
reads as PATH; "as USER" runs the command as nobody (as root alone may),
nobody and nogroup in the output reading as USER, and "as root" as root.
Each line of a block must be a whole line of the output, in order, "..."
standing for any text (with "whole", the block is the whole output); an
inline span must stand within one line of it.

Words in the tools' forms (FILE:LINE: error: ..., PROGRAM: ...: warning:
..., Runtime error NNN at PPPP:QQQQ., ...) anywhere else in a document
fail the check: every example is run.

    dev/check-doc-examples.py BUILD_DIR [DOCUMENT...]
"""

import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = r"\bscoreboard(?:-check|-directory|-standings|-setup)?"
# The tools' forms of words, concrete (placeholders such as FILE or KIND in
# capitals are a form's description, not an example).
WORDS = re.compile("|".join([
    r"[\w.\\/-]+:\d+: (?:error|warning|note): ",
    PROGRAM + r": [^\s:]+(?: [a-z][^\s:]*)*: (?:error|warning|note): ",
    PROGRAM + r": (?:error|warning|note): ",
    r"Runtime error \d{3} at [0-9A-F]{4}:[0-9A-F]{4}\.",
    PROGRAM + r": (?:\d+ arguments given|argument \d+:)",
    r"Try '" + PROGRAM + r" --help'",
    # A line that a program or a shipped script starts with its name.
    r"^\s*(?:" + PROGRAM + r"|run-once\.sh|entr-loop\.sh|scoreboard-run): \S",
]), re.M)
# The capitals that stand for a part of a form.
PLACEHOLDER = re.compile(r"\b(?:FILE|LINE|KIND|PROGRAM|PART|NAME|NNN|PPPP|QQQQ)\b")
MARKER = re.compile(r"example (?P<scene>[\w-]+)(?P<options>(?: (?:at \S+|as \S+|whole))*): (?P<command>.+)")


class Example:
    def __init__(self, place, marker, lines, inline):
        self.place = place
        match = MARKER.fullmatch(marker.strip())
        if not match:
            raise ValueError(f"{place}: not an example marker: {marker.strip()}")
        self.scene = match["scene"]
        words = match["options"].split()
        self.whole = "whole" in words
        words = [word for word in words if word != "whole"]
        options = dict(zip(words[::2], words[1::2]))
        self.at = options.get("at")
        self.user = options.get("as")
        self.inline = inline
        self.command = match["command"].strip()
        self.expected = lines
        if not lines:
            raise ValueError(f"{place}: an example without words")


def roff_text(line):
    """A man page's line as it reads: a request's arguments joined, the
    escapes the pages use as their characters."""
    if line.startswith("."):
        request, _, rest = line[1:].partition(" ")
        try:
            arguments = shlex.split(rest.replace("\\(dq", "\x00"))
        except ValueError:  # a quote left open, which roff closes at the line's end
            arguments = rest.replace('"', "").replace("\\(dq", "\x00").split()
        joiner = " " if request in ("B", "I", "SM", "IP", "TP") else ""
        line = joiner.join(arguments).replace("\x00", '"')
    replacements = [("\\-", "-"), ("\\e", "\\"), ("\\(aq", "'"), ("\\(dq", '"'), ("\\(lq", "\u201c"),
                    ("\\(rq", "\u201d"), ("\\(bu", "\u2022"), ("\\&", ""), ("\\ ", " "),
                    ("\\fB", ""), ("\\fI", ""), ("\\fR", ""), ("\\fP", ""), ("\\c", "")]
    for escape, text in replacements:
        line = line.replace(escape, text)
    return line


def read_man(path):
    """The examples of a man page, and its other lines as they read."""
    lines = open(path, encoding="utf-8").read().split("\n")
    examples, rest = [], []
    index = 0
    while index < len(lines):
        line = lines[index]
        place = f"{os.path.relpath(path, TOP)}:{index + 1}"
        marker = re.match(r'^\.\\" (example .*)$', line)
        if not marker:
            if not line.startswith('.\\"'):
                rest.append((place, roff_text(line)))
            index += 1
            continue
        index += 1
        if index < len(lines) and lines[index] == ".nf":
            end = lines.index(".fi", index)
            block = [roff_text(text) for text in lines[index + 1:end]]
            examples.append(Example(place, roff_text(marker[1]), block, inline=False))
            index = end + 1
        else:
            examples.append(Example(place, roff_text(marker[1]), [roff_text(lines[index])], inline=True))
            index += 1
    return examples, rest


def read_markdown(path):
    """The examples of a Markdown document, and its other code, each
    paragraph's spans joined across its lines."""
    lines = open(path, encoding="utf-8").read().split("\n")
    examples, rest = [], []
    index = 0
    paragraph, paragraph_start = [], 0

    def end_paragraph():
        text = "\n".join(paragraph)

        def place_of(offset):
            return f"{os.path.relpath(path, TOP)}:{paragraph_start + text.count(chr(10), 0, offset) + 1}"

        position = 0
        for marker in re.finditer(r"<!-- (example .*?) -->", text):
            for span in re.finditer(r"(`+)(.+?)\1", text[position:marker.start()], re.S):
                rest.append((place_of(position + span.start()), span[2].replace("\n", " ")))
            span = re.match(r"\s*(`+)(.+?)\1", text[marker.end():], re.S)
            if not span:
                raise ValueError(f"{place_of(marker.start())}: an inline example marker before no code")
            examples.append(Example(place_of(marker.start()), marker[1],
                                    [span[2].replace("\n", " ")], inline=True))
            position = marker.end() + span.end()
        for span in re.finditer(r"(`+)(.+?)\1", text[position:], re.S):
            rest.append((place_of(position + span.start()), span[2].replace("\n", " ")))
        paragraph.clear()

    while index < len(lines):
        line = lines[index]
        fence = re.match(r"^\s*(`{3,})", line)
        if fence:
            end_paragraph()
            marker = None
            if index > 0:
                marker = re.fullmatch(r"\s*<!-- (example .*) -->\s*", lines[index - 1])
            close = index + 1
            while not re.match(r"^\s*" + fence[1] + r"\s*$", lines[close]):
                close += 1
            block = [re.sub(r"^\s{0,%d}" % (len(line) - len(line.lstrip())), "", text)
                     for text in lines[index + 1:close]]
            place = f"{os.path.relpath(path, TOP)}:{index + 1}"
            if marker:
                examples.append(Example(place, marker[1], block, inline=False))
            else:
                rest.extend((place, text) for text in block)
            index = close + 1
            continue
        if re.fullmatch(r"\s*<!-- (example .*) -->\s*", line):
            end_paragraph()
            index += 1
            continue
        if not line.strip():
            end_paragraph()
        else:
            if not paragraph:
                paragraph_start = index
            paragraph.append(line)
        index += 1
    end_paragraph()
    return examples, rest


def line_matches(expected, line, inline):
    pattern = ".*".join(re.escape(piece) for piece in expected.split("..."))
    return re.search(pattern, line) if inline else re.fullmatch(pattern, line)


def run(example, programs, scratch, number):
    folder = os.path.join(scratch, str(number))
    os.makedirs(folder)
    os.chmod(folder, 0o755)
    # A scene's own bin/ (stand-ins) comes first, then the installed programs.
    path = os.pathsep.join([os.path.join(folder, "bin"), programs, os.environ["PATH"]])
    # PREFIX is where the build is installed, for its scripts (run-once.sh).
    environment = dict(os.environ, PATH=path, LC_ALL="C.UTF-8", SCOREBOARD_TOP=TOP,
                       PREFIX=os.path.dirname(programs),
                       SCOREBOARD_SETUP_ROOT=os.path.join(folder, "setup-root"))
    lay_out = f'. "$SCOREBOARD_TOP/dev/doc-scenes.sh" && scene_{example.scene.replace("-", "_")}'
    scene = subprocess.run(["bash", "-c", lay_out], cwd=folder, env=environment, capture_output=True,
                           text=True)
    if scene.returncode != 0:
        return [f"the scene {example.scene} could not be laid out: {scene.stdout}{scene.stderr}"]
    command = example.command
    if example.at:
        command = command.replace(example.at, folder)
    runner = ["bash", "-c", command]
    if example.user and example.user != "root":
        runner = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + runner
    done = subprocess.run(runner, cwd=folder, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    output = done.stdout.decode("utf-8", "surrogateescape").replace("\r\n", "\n").split("\n")
    if output and output[-1] == "":
        output.pop()
    if example.at:
        output = [line.replace(folder, example.at) for line in output]
    if example.user and example.user != "root":
        output = [re.sub(r"\bno(body|group)\b", example.user, line) for line in output]
    return compare(example, output)


def compare(example, output):
    said = "\n".join("    " + line for line in output) or "    (nothing)"
    if example.inline:
        if any(line_matches(example.expected[0], line, True) for line in output):
            return []
        return [f"no line of its output holds {example.expected[0]!r}; it said:\n{said}"]
    if example.whole and len(output) != len(example.expected):
        return [f"its output has {len(output)} lines, the example {len(example.expected)}; it said:\n{said}"]
    position = 0
    for expected in example.expected:
        while position < len(output) and not line_matches(expected, output[position], False):
            if example.whole:
                return [f"{expected!r} is not line {position + 1} of its output; it said:\n{said}"]
            position += 1
        if position == len(output):
            return [f"{expected!r} is not a line of its output (in the example's order); it said:\n{said}"]
        position += 1
    return []


def documents():
    found = [os.path.join(TOP, name) for name in ("README.md",)]
    found += sorted(glob.glob(os.path.join(TOP, "doc", "*.md")))
    found += sorted(glob.glob(os.path.join(TOP, "man", "*.[1-8]")))
    found.append(os.path.join(TOP, "packaging", "debian", "README.Debian"))
    return [path for path in found if os.path.exists(path)]


def line_at(text, offset):
    start = text.rfind("\n", 0, offset) + 1
    end = text.find("\n", offset)
    return text[start:] if end < 0 else text[start:end]


def check(programs, scratch, paths):
    failures, examples, skipped = [], [], 0
    for path in paths:
        try:
            found, rest = read_man(path) if re.search(r"\.[1-8]$", path) else read_markdown(path)
        except ValueError as error:
            failures.append(str(error))
            continue
        examples += found
        for place, text in rest:
            if any(not PLACEHOLDER.search(line_at(text, words.start()))
                   for words in WORDS.finditer(text)):
                failures.append(f"{place}: the tools' words, in no example the check runs: {text.strip()}")
    scenes = tempfile.mkdtemp(prefix="scenes-", dir=scratch)
    os.chmod(scenes, 0o755)
    for number, example in enumerate(examples):
        if example.user and os.geteuid() != 0:
            skipped += 1
            continue
        failures += [f"{example.place}: {problem}" for problem in run(example, programs, scenes, number)]
    return failures, len(examples), skipped


def check_catches_drift(programs, scratch):
    """The check itself fails a document with one wrong example and one
    unmarked line of words, and only those, so that it never passes what
    it cannot read."""
    document = os.path.join(scratch, "drift.md")
    with open(document, "w", encoding="utf-8") as out:
        out.write("<!-- example lukas: cd results && scoreboard -->\n```\n"
                  "Runtime error 106 at 0005:0001.\n```\n\n"
                  "<!-- example lukas: cd results && scoreboard -->\n```\n"
                  "Runtime error 105 at 0005:0001.\n```\n\n"
                  "`lukas.txt:4: error: test 4`\n")
    failures, count, _ = check(programs, scratch, [document])
    places = sorted(failure.split(": ")[0].rsplit("/", 1)[-1] for failure in failures)
    return count == 2 and places == ["drift.md:11", "drift.md:7"]


def main():
    build = os.path.abspath(sys.argv[1])
    paths = [os.path.abspath(path) for path in sys.argv[2:]] or documents()
    # scoreboard-setup refuses a folder under /tmp, which the service cannot
    # reach; root's scenes stand in /srv instead, as a contest would.
    where = "/srv" if os.geteuid() == 0 and os.path.isdir("/srv") else None
    with tempfile.TemporaryDirectory(prefix="scoreboard-doc-", dir=where) as scratch:
        os.chmod(scratch, 0o755)
        prefix = os.path.join(scratch, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        programs = os.path.join(prefix, "bin")
        if not check_catches_drift(programs, scratch):
            print("doc examples: the check passes a wrong example or words no example runs")
            return 1
        failures, count, skipped = check(programs, scratch, paths)
    for failure in failures:
        print(failure)
    if failures:
        print(f"doc examples: {len(failures)} of the documents' words are not what the tools say")
        return 1
    if skipped and os.environ.get("CI") == "true":
        print(f"doc examples: {skipped} examples need root, to run as another user")
        return 1
    note = f", {skipped} skipped: they run as another user, which needs root" if skipped else ""
    print(f"doc examples: {count - skipped} examples in {len(paths)} documents are what the tools say{note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
