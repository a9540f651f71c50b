#!/usr/bin/env bash
# The Windows build under Wine: every layer's unit tests and the Windows
# platform's own (through CTest, which runs each .exe with wine), then the
# contract end to end, the .exe files run as a user runs them:
#
#   - the example contest gives the same page, byte for byte, as the Linux
#     build's scoreboard;
#   - a bad token gives the fatal stop's line and status, and the old page stays;
#   - a full disk (a small tmpfs, as root) fails the write: the old page
#     stays and no temporary file is left;
#   - a page that another process holds open without sharing deletion is not
#     replaced: a fatal stop, the old page, no temporary file, no backup;
#   - a thousand participants give the Linux build's page for the same order;
#   - the zip's preview shows the example's table and no other text but its
#     heading in Chromium;
#   - the zip's README is the Windows user's alone: every file it links is
#     in the zip (the manual pages as HTML among them), and its steps in
#     cmd, the example, a contest of one's own and a whole contest, write
#     the pages the Linux build writes from the same files;
#   - the standings of a contest of two parts, their chart and each part's
#     page (--pages) are the Linux build's bytes, and a bad token in one part
#     keeps the old standings and its page, and writes the other's.
#
# Ctrl-C and Ctrl-Break go through the handler routine in the unit tests,
# since Wine cannot make a Ctrl-Break.
#
#   dev/test-windows.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR
set -u
. "$(dirname "$0")/lib.sh"
windows=$1
linux=$(cd "$2" && pwd)
need_or_skip "Windows build test" x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
need_or_skip "Windows build test" wine wine64 wine
need_or_skip "Windows build test" mandoc mandoc
"$top/dev/build-windows.sh" "$windows" "$linux" || exit 1
windows=$(cd "$windows" && pwd)

# One wineserver for every process, warmed up once: without it, each process
# stalls about three seconds on a pipe, and the first test discovery hangs.
# The first run makes the prefix; one left half made (Wine stopped while it
# set it up) fails every program after, so it is made again. Wine takes the
# arguments in the locale's character set, UTF-8 for the names below.
export WINEPREFIX="$windows/wine" WINEDEBUG=-all LC_ALL=C.UTF-8
wine cmd /c exit >/dev/null 2>&1
wineserver -p
if ! wine cmd /c exit >/dev/null 2>&1; then
  wineserver -k
  rm -rf "$WINEPREFIX"
  if ! wine cmd /c exit >/dev/null 2>&1; then
    echo "windows: Wine cannot run cmd in a new prefix"
    exit 1
  fi
  wineserver -p
fi
scratch=$(mktemp -d)
mounted=""
cleanup() {
  [ -n "$mounted" ] && umount "$mounted"
  rm -rf "$scratch"
  wineserver -k
}
trap cleanup EXIT

ctest --test-dir "$windows" --output-on-failure -j "$(nproc)" || exit 1

status=0
fail() {
  echo "windows: $1"
  status=1
}
# The example contest in DIR/work, with DIR/db.dat.
contest() { example_contest "$1/work" "$linux/scoreboard-directory"; }
run() {  # run DIR PROGRAM [ARGUMENTS...]: the .exe in DIR/work, its output in DIR.out, DIR.errors
  local dir=$1 program=$2
  shift 2
  (cd "$dir/work" && wine "$windows/$program.exe" "$@" >"$dir.out" 2>"$dir.errors")
}
only() {  # only DIR NAMES...: the working folder holds these names and no other
  local dir=$1
  shift
  [ "$(cd "$dir/work" && ls -A | sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" | sort | tr '\n' ' ')" ]
}
old='<p>the page from before</p>'
names=$(cd "$top/examples/contest" && ls)

# The same page as the Linux build's.
contest "$scratch/linux"
(cd "$scratch/linux/work" && "$linux/scoreboard")
contest "$scratch/same"
run "$scratch/same" scoreboard || fail "the example contest ended $?: $(cat "$scratch/same.errors")"
cmp -s "$scratch/same/work/index.htm" "$scratch/linux/work/index.htm" ||
  fail "the example contest's page differs from the Linux build's"
[ -s "$scratch/same.out" ] && fail "a complete run printed $(cat "$scratch/same.out")"

# A bad token: the stop's line, CR LF and all, its status, and the old page.
contest "$scratch/bad"
printf '%s\r\n' "$old" >"$scratch/bad/work/index.htm"
printf '1 0 0\r\nO 0 0\r\n' >"$scratch/bad/work/TYPO.TXT"
run "$scratch/bad" scoreboard 2 1 5 5
code=$?
[ "$code" = 106 ] || fail "a bad token ended $code, not 106"
# The position is TYPO.TXT's in the order the folder lists its six files.
[ "$(wc -l <"$scratch/bad.out")" = 1 ] &&
  grep -qE $'^Runtime error 106 at 0005:000[1-6]\.\r$' "$scratch/bad.out" ||
  fail "a bad token printed $(od -c "$scratch/bad.out" | head -2)"
grep -q "TYPO.TXT:2: error: test 2: the status 'O' is not an integer" "$scratch/bad.errors" ||
  fail "a bad token was said as $(cat "$scratch/bad.errors")"
[ "$(cat "$scratch/bad/work/index.htm")" = "$old"$'\r' ] || fail "a bad token changed the page"

# A full disk: the write fails, 101, and nothing of the run is left.
if [ "$(id -u)" = 0 ] && mkdir -p "$scratch/full" && mount -t tmpfs -o size=64k tmpfs "$scratch/full"; then
  mounted="$scratch/full"
  contest "$scratch/full"
  printf '%s\r\n' "$old" >"$scratch/full/work/index.htm"
  dd if=/dev/zero of="$scratch/full/filler" bs=1k count=256 2>/dev/null
  run "$scratch/full" scoreboard
  code=$?
  [ "$code" = 101 ] || fail "a full disk ended $code, not 101: $(cat "$scratch/full.errors")"
  grep -q '^Runtime error 101 at 0007:0000\.' "$scratch/full.out" || fail "a full disk printed $(cat "$scratch/full.out")"
  [ "$(cat "$scratch/full/work/index.htm")" = "$old"$'\r' ] || fail "a full disk changed the page"
  # shellcheck disable=SC2086
  only "$scratch/full" $names index.htm || fail "a full disk left $(ls -A "$scratch/full/work")"
  umount "$scratch/full"
  mounted=""
else
  echo "windows: a full disk not tried: needs root, to mount a small tmpfs"
fi

# A reader that holds the page without sharing deletion.
contest "$scratch/held"
printf '%s\r\n' "$old" >"$scratch/held/work/index.htm"
mkfifo "$scratch/held/hold-input"
(cd "$scratch/held/work" && wine "$windows/hold_file.exe" index.htm <"$scratch/held/hold-input" \
  >"$scratch/held/holding") &
holder=$!
exec 9>"$scratch/held/hold-input"
for _ in $(seq 100); do grep -q holding "$scratch/held/holding" 2>/dev/null && break; sleep 0.1; done
run "$scratch/held" scoreboard
code=$?
exec 9>&-
wait "$holder"
[ "$code" = 5 ] || fail "a held page ended $code, not 5: $(cat "$scratch/held.errors")"
grep -q '^Runtime error 005 at 0007:0000\.' "$scratch/held.out" || fail "a held page printed $(cat "$scratch/held.out")"
[ "$(cat "$scratch/held/work/index.htm")" = "$old"$'\r' ] || fail "a held page was changed"
# shellcheck disable=SC2086
only "$scratch/held" $names index.htm || fail "a held page left $(ls -A "$scratch/held/work")"

# Names beyond the ANSI code page in path arguments, Zoë and 李: taken from
# the command line as UTF-16, they reach the files and the words whole, and
# a path is said as it was typed, so that an editor jumps to its line.
mkdir -p "$scratch/names/work"
{ printf '\357\273\277'; cat "$top/examples/directory.tsv"; } >"$scratch/names/Zoë.tsv"
run "$scratch/names" scoreboard-directory build '..\Zoë.tsv' '..\李.dat' ||
  fail "a build from ..\\Zoë.tsv to ..\\李.dat ended $?: $(cat "$scratch/names.errors")"
[ "$(cat "$scratch/names.errors")" = '..\Zoë.tsv:1: warning: dropped the UTF-8 byte-order mark at its start' ] ||
  fail "a byte-order mark in ..\\Zoë.tsv was said as $(cat "$scratch/names.errors")"
cmp -s "$scratch/names/李.dat" "$scratch/linux/db.dat" || fail "..\\李.dat is not the Linux build's db.dat"
run "$scratch/names" scoreboard-directory list '..\李.dat'
grep -q $'^DAVE\tDavid Müller\t' "$scratch/names.out" || fail "a list of ..\\李.dat printed $(cat "$scratch/names.out")"
run "$scratch/names" scoreboard Zoë 李 1 2
code=$?
[ "$code" = 1 ] && [ "$(head -n 1 "$scratch/names.errors")" = \
  "scoreboard: argument 1: 'Zoë' is not an integer from -32768 to 32767" ] ||
  fail "a bad argument Zoë ended $code: $(cat "$scratch/names.errors")"

# Each form of the request for help that Windows users type, cmd's among
# them, is the help, in Windows' terms (the paths it names with Windows'
# separator, and no slash at all), and reads and writes nothing: the page
# beside it stays as it was.
mkdir -p "$scratch/help/work"
printf '%s\r\n' "$old" >"$scratch/help/work/index.htm"
for program in scoreboard scoreboard-check scoreboard-directory scoreboard-standings; do
  case $program in
    scoreboard-standings) path='FOLDER\NAME.TXT' ;;
    *) path='..\db.dat' ;;
  esac
  for form in '/?' '/h' '/help' '/HELP' '-?' '-h'; do
    run "$scratch/help" "$program" "$form"
    code=$?
    [ "$code" = 0 ] && grep -qi '^usage: ' "$scratch/help.out" &&
      [ "$(tail -n 1 "$scratch/help.out")" = "Full documentation: README.md, beside $program.exe." ] ||
      fail "$program $form ended $code and printed $(head -c 200 "$scratch/help.out")"
    if grep -q "man \|quote it in a shell" "$scratch/help.out"; then fail "$program $form speaks of Linux"; fi
    forms='--help, /?, /h, /help, -? or -h shows this help, and --version the version.'
    grep -qxF -e "$forms" "$scratch/help.out" || fail "$program $form names not every form of the help"
    grep -qF "$path" "$scratch/help.out" && ! grep -vxF -e "$forms" "$scratch/help.out" | grep -q / ||
      fail "$program $form names its paths otherwise than $path: $(grep -F -e / -e '\' "$scratch/help.out")"
    [ "$(ls -A "$scratch/help/work")" = index.htm ] && [ "$(cat "$scratch/help/work/index.htm")" = "$old"$'\r' ] ||
      fail "$program $form left $(ls -A "$scratch/help/work") and changed the page"
  done
done

# Windows' own names: a page with the read-only attribute, and nul.txt, which
# names the device NUL there (on Linux it is a result file like any other).
contest "$scratch/readonly"
printf '%s\r\n' "$old" >"$scratch/readonly/work/index.htm"
chmod a-w "$scratch/readonly/work/index.htm"
run "$scratch/readonly" scoreboard
code=$?
[ "$code" = 5 ] && [ "$(cat "$scratch/readonly.errors")" = \
  "scoreboard: index.htm: error: has the read-only attribute, so a run leaves it alone" ] ||
  fail "a read-only page ended $code: $(cat "$scratch/readonly.errors")"
contest "$scratch/device"
touch "$scratch/device/work/nul.txt"
run "$scratch/device" scoreboard
code=$?
[ "$code" = 5 ] && grep -qE $'^Runtime error 005 at 0005:000[1-6]\.\r$' "$scratch/device.out" &&
  grep -q '^scoreboard: nul.txt: error: is a device or a pipe (Windows reads names such as NUL as devices), not a result file' \
    "$scratch/device.errors" || fail "nul.txt ended $code: $(cat "$scratch/device.out" "$scratch/device.errors")"

# The zip as a Windows user unpacks it, into C:\, and the commands of its
# README's steps, each block run by cmd as it is written there.
drive="$WINEPREFIX/drive_c"
unpacked="$drive/scoreboard-windows"
rm -rf "$unpacked" "$drive/contest" "$drive"/step*.bat
(cd "$drive" && cmake -E tar xf "$windows/scoreboard-windows.zip") || fail "the zip does not unpack"
[ -z "$(find "$unpacked" -maxdepth 1 -iname '*.txt')" ] || fail "the zip's folder holds $(ls "$unpacked")"
readme="$unpacked/README.md"
if grep -qv $'\r$' "$readme"; then fail "the zip's README has lines without CR LF"; fi
sed 's/\r*$/\r/' "$top/packaging/windows/README.md" | cmp -s - "$readme" ||
  fail "the zip's README is not packaging/windows/README.md"
# The Windows user's alone: every file it links is in the zip, and no Linux
# step (sudo, systemctl, a man command) is in it.
for target in $(grep -o '](\([^)#]*\))' "$readme" | sed 's/^](//; s/)$//'); do
  [ -s "$unpacked/$target" ] || fail "the zip's README links $target, which the zip does not hold"
done
! grep -q -e 'sudo ' -e 'systemctl' -e 'man scoreboard' -e 'apt-get' -e '](DEVELOPMENT\.md' "$readme" ||
  fail "the zip's README speaks of $(grep -o -e 'sudo ' -e 'systemctl' -e 'man scoreboard' -e 'apt-get' "$readme" | head -1)"
for program in $(programs_of "$windows"); do
  grep -q "<title>${program^^}(1)</title>" "$unpacked/man/$program.1.html" ||
    fail "the zip lacks $program's manual page as HTML"
done
for example in "$top"/examples/contest/*.TXT; do
  cmp -s "$example" "$unpacked/example/results/${example##*/}" || fail "the zip lacks the example's ${example##*/}"
done
[ -s "$unpacked/example/directory.tsv" ] || fail "the zip lacks the example's directory table"
"$top/dev/preview-page.sh" "$top/publish/index.html" table.htm="$scratch/linux/work/index.htm" |
  cmp -s - "$unpacked/example/preview.html" || fail "the zip's preview is not the example's page"
"$top/dev/need-package" python3 python3
case $? in
  0) "$top/dev/test-preview.py" "$unpacked/example/preview.html=$scratch/linux/work/index.htm" || exit 1 ;;
  77) echo "the zip's preview in Chromium skipped: needs python3 (Debian package python3), not installed" ;;
  *) exit 1 ;;
esac
# Run in the zip's folder (a double click, which says it is a command-line
# tool instead, Wine cannot make), scoreboard.exe finds no participant there.
(cd "$unpacked" && wine ./scoreboard.exe >"$scratch/click.out" 2>"$scratch/click.errors")
code=$?
[ "$code" = 0 ] && grep -q '^scoreboard: no result file' "$scratch/click.errors" ||
  fail "scoreboard.exe in the zip's folder ended $code: $(cat "$scratch/click.out" "$scratch/click.errors")"
rm -f "$unpacked/index.htm"
# The steps: the example, a contest of one's own in C:\contest, and a whole
# contest in C:\tournament, whose contest.tsv is the README's own.
rm -rf "$drive/tournament"
mkdir -p "$drive/contest/results" "$drive/tournament/day1" "$drive/tournament/day2"
cp "$top"/examples/contest/*.TXT "$drive/contest/results/"
cp "$top/examples/directory.tsv" "$drive/contest/people.tsv"
tournament() {  # tournament DIR: the README's whole contest, its files from the examples
  cp "$top"/examples/contest/*.TXT "$1/day1/"
  cp "$top"/examples/contest/ALICE.TXT "$top"/examples/contest/BOB.TXT "$1/day2/"
  cp "$top/examples/directory.tsv" "$1/people.tsv"
  grep -a $'^day[0-9]\t' "$readme" >"$1/contest.tsv"
}
tournament "$drive/tournament"
[ "$(wc -l <"$drive/tournament/contest.tsv")" = 2 ] ||
  fail "the zip's README has no contest.tsv of two parts: $(cat "$drive/tournament/contest.tsv")"
mkdir -p "$scratch/tournament/day1" "$scratch/tournament/day2"
tournament "$scratch/tournament"
(cd "$scratch/tournament" && "$linux/scoreboard-directory" build people.tsv db.dat &&
  "$linux/scoreboard-standings" --awards=fractions --chart --pages)
awk -v drive="$drive" '/^ *```bat\r?$/ { file = drive "/step" ++n ".bat"; print "@echo off\r" >file; inside = 1; next }
  /^ *```\r?$/ { inside = 0 } inside { sub(/^ +/, ""); print >file }' "$readme"
blocks=("$drive"/step*.bat)
[ "${#blocks[@]}" = 3 ] || fail "the zip's README has ${#blocks[@]} blocks of commands, not 3"
contest "$scratch/own"
(cd "$scratch/own/work" && "$linux/scoreboard" 12 6 3 7)
for step in 1 2 3; do
  (cd "$drive" && wine cmd /c "C:\\step$step.bat" >"$scratch/step$step.out" 2>"$scratch/step$step.errors")
  code=$?
  [ "$code" = 0 ] || fail "the README's step $step ended $code: $(cat "$scratch/step$step.out" "$scratch/step$step.errors")"
done
cmp -s "$unpacked/example/db.dat" "$scratch/linux/db.dat" || fail "the README's first step wrote no example\\db.dat"
cmp -s "$unpacked/example/results/index.htm" "$scratch/linux/work/index.htm" ||
  fail "the README's first step did not write the example's page"
cmp -s "$drive/contest/db.dat" "$scratch/linux/db.dat" || fail "the README's second step wrote no C:\\contest\\db.dat"
cmp -s "$drive/contest/results/index.htm" "$scratch/own/work/index.htm" ||
  fail "the README's second step did not write the contest's page"
for file in standings.htm standings.svg day1/index.htm day2/index.htm; do
  cmp -s "$drive/tournament/$file" "$scratch/tournament/$file" ||
    fail "the README's third step did not write the whole contest's $file"
done

# A thousand participants, beyond the tables of old, give the Linux build's
# page. Wine lists a folder in an order of its own, which decides ties, so
# the Linux run reads the same files in that order, from a tmpfs, which
# lists a folder newest first.
if cmake --build "$linux" --target make_contest >/dev/null; then
  mkdir -p "$scratch/large/work"
  "$linux/make_contest" "$scratch/large" 1000
  run "$scratch/large" scoreboard || fail "1,000 participants ended $?: $(cat "$scratch/large.errors")"
  run "$scratch/large" scoreboard-check --list ||
    fail "1,000 participants' check ended $?: $(head -3 "$scratch/large.out")"
  # The listing's second column is the position in Wine's order, its fourth the file.
  tail -n +2 "$scratch/large.out" | sort -t $'\t' -k 2,2n | cut -f 4 >"$scratch/large.order"
  [ "$(wc -l <"$scratch/large.order")" = 1000 ] || fail "the check listed $(wc -l <"$scratch/large.order") of 1,000"
  same=$(mktemp -d /dev/shm/scoreboard-windows.XXXXXX)
  mkdir "$same/work"
  cp "$scratch/large/db.dat" "$same/"
  tac "$scratch/large.order" | while read -r name; do cp "$scratch/large/work/$name" "$same/work/"; done
  if [ "$(cd "$same/work" && ls -f | grep -v '^\.\.\?$')" = "$(cat "$scratch/large.order")" ]; then
    (cd "$same/work" && "$linux/scoreboard")
    cmp -s "$same/work/index.htm" "$scratch/large/work/index.htm" ||
      fail "1,000 participants' page differs from the Linux build's"
  else
    fail "the tmpfs did not list the files newest first, so the order cannot be had on Linux"
  fi
  rm -rf "$same"
else
  fail "cannot build make_contest for 1,000 participants"
fi

# The standings of two parts made from the examples, the second with its own arguments.
standings_contest() { example_whole_contest "$1" "$linux/scoreboard-directory"; }
standings() {  # standings DIR [ARGUMENTS...]: the .exe in the contest folder DIR
  local dir=$1
  shift
  (cd "$dir" && wine "$windows/scoreboard-standings.exe" "$@" >"$dir.out" 2>"$dir.errors")
}
standings_contest "$scratch/standings-linux"
(cd "$scratch/standings-linux" && "$linux/scoreboard-standings" --awards=fractions --chart --pages)
standings_contest "$scratch/standings"
standings "$scratch/standings" --awards=fractions --chart --pages ||
  fail "the standings ended $?: $(cat "$scratch/standings.errors")"
for file in standings.htm standings.svg apples/index.htm pears/index.htm; do
  cmp -s "$scratch/standings/$file" "$scratch/standings-linux/$file" ||
    fail "the standings' $file differs from the Linux build's"
done
printf '1 0 0\r\nO 0 0\r\n' >"$scratch/standings/pears/TYPO.TXT"
echo '1 0 0' >"$scratch/standings/apples/ALICE.TXT"
standings "$scratch/standings" --awards=fractions --chart --pages
code=$?
[ "$code" = 2 ] || fail "a bad token in a part ended the standings $code, not 2"
# A part's file is named with Windows' separator, as an editor there opens it.
grep -qF "pears\TYPO.TXT:2: error: test 2: the status 'O' is not an integer" "$scratch/standings.errors" ||
  fail "a bad token in a part was said as $(cat "$scratch/standings.errors")"
for file in standings.htm pears/index.htm; do
  cmp -s "$scratch/standings/$file" "$scratch/standings-linux/$file" ||
    fail "a bad token in a part changed $file"
done
! cmp -s "$scratch/standings/apples/index.htm" "$scratch/standings-linux/apples/index.htm" ||
  fail "a bad token in pears kept apples' old page"
for folder in . apples pears; do
  [ -z "$(cd "$scratch/standings/$folder" && ls -A | grep -i -e '^\.scoreboard-')" ] ||
    fail "the standings left $(ls -A "$scratch/standings/$folder")"
done
[ -z "$(cd "$scratch/standings" && ls -A | grep -v -x -e apples -e pears -e contest.tsv -e db.dat \
  -e standings.htm -e standings.svg)" ] || fail "the standings left $(ls -A "$scratch/standings")"

[ "$status" = 0 ] && echo "windows: the unit tests and the contract end to end pass under Wine"
exit "$status"
