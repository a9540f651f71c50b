#!/usr/bin/env bash
# Checks installed systemd units, and every other way of running a contest
# that ROOT ships, the way an organiser's machine would meet them, without
# ever starting systemd: systemd-analyze verify, the sandbox's exposure
# rating offline (at most 2.0), the assertion that keeps a contest without
# its arguments file from starting (evaluated by systemd-analyze), and the
# README's steps on a scratch contest, with nobody as the service's user:
# the folders and owners, the link (refused while it is root's, run once it
# is the user's), a first run by hand (run-once.sh) under umask 077 that
# leaves the page readable by others, and the service's own command line,
# read from the unit, run as that user with its arguments file, read alike
# with CR LF line ends. Every run is the runner's (scoreboard-run), which
# refuses, with its words and the page kept, what would publish a wrong
# page: anything but four arguments, a file where the link goes or no
# link, a db.dat the user may not read, a page others may not read; and the
# lock: another account cannot even open it, a run waits for the service's
# user holding it, and gives up after its wait, saying so. A result file
# written after a run read the folder is scored by a run of its own, and a
# run past its time limit is ended. The same for a whole contest's units,
# on a scratch contest of two parts laid out as the README lays it out,
# whose service runs scoreboard-standings --pages: a first run by hand under
# umask 077 that leaves every page readable by others, the standings and
# each part's page with its arguments from contest.tsv, the links, an
# options file without SCOREBOARD_STANDINGS, a part that stops (the others'
# pages written, its own and the standings kept), a contest.tsv the
# standings refuse, a folder written with an escape, the slips, the lock,
# and the run again for a result file written, or rewritten in place with
# the same size, in a part during a run, but not for the pages it writes.
# Then run-once.sh refuses every count of arguments but four, cron's line,
# run as the file ROOT ships writes it, scores and sends its words to the
# system log, and the entr loop (Debian's entr) scores new and changed
# result files, watches no name with a line end, stops with words without
# entr, pauses between restarts, and a kill of it ends entr too. Needs root
# for all but the first checks (to become those users), and skips them
# otherwise.
#
#   dev/test-units.sh ROOT
#
# ROOT is where the units and programs were installed or unpacked: the
# units in ROOT/lib/systemd/system, the programs and the runner where their
# ExecStart says under ROOT, the examples (run-once.sh, the cron file, the
# entr loop) in ROOT/usr/share/doc/scoreboard/examples or
# ROOT/share/doc/scoreboard/examples, the man pages in ROOT/usr/share/man or
# ROOT/share/man.
set -eu
. "$(dirname "$0")/lib.sh"
test_name="units test"
root=$(cd "$1" && pwd)
units="$root/lib/systemd/system"
status=0
"$top/dev/need-package" systemd-analyze systemd || status=$?
or_skip "$status" "units check" "needs systemd-analyze (Debian package systemd), not installed"
scratch=$(mktemp -d)
loop=""
trap '[ -n "$loop" ] && kill -TERM -- "-$loop" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
contest="$scratch/srv/contest"
whole="$scratch/srv/olympiad"  # a whole contest's folder
export MANPATH="$root/usr/share/man:$root/share/man:"
publish=""
for examples in "$root/usr/share/doc/scoreboard/examples" "$root/share/doc/scoreboard/examples"; do
  [ -d "$examples/publish" ] && publish=$examples/publish
done
[ -n "$publish" ] || fail "no examples/publish under $root"

# check_units NAME FOLDER PROGRAM CONF-LINE [DROP-IN-LINE...]: the units
# NAME@.path and NAME@.service for the instance of FOLDER, verified by name
# as systemctl would load them, with the path unit's drop-in when lines are
# given (Documentation= names man pages, which verify looks up); the
# service's rating; its assertion, which keeps it from starting without its
# file /etc/scoreboard/INSTANCE.conf (systemd evaluates it, pointed at a
# scratch /etc, where the file is then written with CONF-LINE); its one
# ExecStart line, PROGRAM run by the runner with that file, and no timeout
# of the start, so that the runs go on as long as the changes do. Sets
# service, instance, conf, command_line and said.
check_units() {
  local name=$1 folder=$2 program=$3 line=$4 rating assertion complaints starts
  shift 4
  service="$units/$name@.service"
  instance=$(systemd-escape --path "$folder")
  [ -f "$units/$name@.path" ] || fail "no $name@.path in $units"
  cp "$service" "$units/$name@.path" "$scratch/"
  # The runner the service starts, where ROOT holds it, for verify looks for it.
  starts=$(sed -n 's/^ExecStart=\([^ ]*\) .*/\1/p' "$service")
  sed -i "s#^ExecStart=$starts #ExecStart=$root${starts#"$root"} #" "$scratch/$name@.service"
  if [ $# -gt 0 ]; then
    mkdir -p "$scratch/$name@$instance.path.d"
    { echo '[Path]'; printf '%s\n' "$@"; } >"$scratch/$name@$instance.path.d/parts.conf"
  fi
  complaints=$(systemd-analyze verify "$scratch/$name@$instance.path" \
    "$scratch/$name@$instance.service" 2>&1) || fail "systemd-analyze verify: $complaints"
  [ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"
  rating=$(systemd-analyze security --offline=true --no-pager "$scratch/$name@$instance.service" 2>&1 |
    sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  [ -n "$rating" ] || fail "systemd-analyze security gave no rating of $name@.service"
  awk -v r="$rating" 'BEGIN { exit !(r <= 2.0) }' || fail "$name@.service's exposure rating is $rating, above 2.0"

  assertion=$(sed -n 's/^AssertPathExists=//p' "$service")
  [ "$assertion" = "/etc/scoreboard/%i.conf" ] || fail "$name@.service asserts '$assertion', not its file"
  command_line=$(sed -n 's/^ExecStart=//p' "$service")
  case $command_line in
    */libexec/scoreboard/scoreboard-run\ /etc/scoreboard/%i.conf\ */$program) ;;
    *) fail "$name@.service does not run $program by the runner with its file: $command_line" ;;
  esac
  ! grep -q '^TimeoutStartSec=' "$service" || fail "$name@.service's start has a timeout, which would end a stream of runs"
  conf="$scratch/etc/scoreboard/$instance.conf"
  mkdir -p "$(dirname "$conf")"
  ! systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
    fail "$name@.service would start without $conf"
  echo "$line" >"$conf"
  systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
    fail "$name@.service would not start with $conf"

  said="verify accepts both$([ $# = 0 ] || echo ", the drop-in too"); exposure rating $rating;"
  said+=" no start without $instance.conf; $program run by the runner, the start without a timeout"
}

# service_words FOLDER: the ExecStart line as systemd runs it for FOLDER's
# instance, %i and %f replaced, split at blanks, with the programs and the
# runner where they were installed or unpacked, under ROOT, and the
# arguments file in the scratch /etc: the array words.
service_words() {
  local i
  command_line=${command_line//%i/$instance}
  command_line=${command_line//%f/$1}
  command_line=${command_line//\/etc\/scoreboard\//$scratch/etc/scoreboard/}
  read -r -a words <<<"$command_line"
  for i in "${!words[@]}"; do
    case "${words[$i]}" in
      */scoreboard | */scoreboard-standings | */scoreboard-run) words[$i]="$root${words[$i]#"$root"}" ;;
    esac
  done
}

check_units scoreboard "$contest" scoreboard 'SCOREBOARD_ARGUMENTS="12 6 3 7"'
folder_conf=$conf
arguments=$(sed -n 's/^SCOREBOARD_ARGUMENTS="\(.*\)"$/\1/p' "$conf")
grep -qx 'WorkingDirectory=%f/results' "$service" || fail "the service does not run in results/"
echo "units: $said"
service_words "$contest"
folder_words=("${words[@]}")
check_units scoreboard-contest "$whole" scoreboard-standings 'SCOREBOARD_STANDINGS="--awards=fractions --chart"' \
  "PathChanged=$whole/apples" "PathChanged=$whole/pears"
grep -qx 'WorkingDirectory=%f' "$service" || fail "the contest's service does not run in its folder"
echo "units, a whole contest's: $said"
grep -qx "PathChanged=%f/contest.tsv" "$units/scoreboard-contest@.path" ||
  fail "scoreboard-contest@.path does not watch contest.tsv"
service_words "$whole"
contest_words=("${words[@]}")
contest_conf=$conf

if [ "$(id -u)" != 0 ]; then
  echo "units: the README's steps not run: needs root, to run them as an unprivileged user"
  exit 0
fi
words=("${folder_words[@]}")
program=${words[2]}
bin=$(dirname "$program")
page="$contest/table/index.htm"
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# Runs that would never end fail the test after two minutes instead of holding it.
run_service() { (cd "$contest/results" && umask 022 && timeout -k 5 120 "${as_user[@]}" "$@"); }
run_once() { (cd "$1" && shift && timeout -k 5 120 "${as_user[@]}" sh "$publish/run-once.sh" "$@"); }
# with_option OPTION: the service's words with OPTION given to the runner.
with_option() { words_with=("${words[0]}" "$1" "${words[@]:1}"); }

# refused SHOWN WORDS RUN...: RUN, which must fail with status 1 and the one
# line WORDS on standard error, and keep what the function SHOWN prints.
refused() {
  local shown=$1 expected=$2 before told status=0
  shift 2
  before=$($shown)
  told=$("$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 1 ] && [ "$told" = "$expected" ] && [ "$($shown)" = "$before" ] ||
    fail "$* (status $status) said
  $told
not
  $expected
or changed what it writes"
}

# The README's steps: the results folder (the judging system's; root's
# here), table/ the user's and openable by nobody else, with an empty page
# that others may read, db.dat readable.
install -d -o nobody -g nogroup -m 0711 "$contest/table"
install -o nobody -g nogroup -m 0644 /dev/null "$page"
example_contest "$contest/results" "$bin/scoreboard-directory"
chmod 644 "$contest/db.dat"
# The link made by root alone, a slip: the run refuses it and writes no page.
ln -s ../table/index.htm "$contest/results/index.htm"
status=0
run_service "${words[@]}" >/dev/null 2>&1 || status=$?
[ "$status" = 5 ] && [ ! -s "$page" ] || fail "a link root made was followed (status $status)"
# The link made the user's, as the steps say: the check and the first run
# by hand, by an organiser whose umask is 077, write a page others may read.
chown -h nobody:nogroup "$contest/results/index.htm"
# shellcheck disable=SC2086 # the arguments are words, as systemd splits them
run_service "$bin/scoreboard-check" $arguments >/dev/null ||
  fail "scoreboard-check, run as the user, says a run would stop"
(umask 077 && run_once "$contest/results" "$folder_conf") || fail "the first run by hand, run-once.sh, failed"
[ -s "$page" ] && [ "$(stat -c '%U %a' "$page")" = "nobody 644" ] ||
  fail "the first run by hand left the page $(stat -c '%U %a' "$page")"
# marks FILE: the marks of alice's row, one for each test of the run.
marks() { grep -m 1 -A 2 'mailto:alice' "$1" | grep -o '&nbsp; [.TFO?]' | wc -l; }
[ "$(marks "$page")" = 12 ] || fail "run-once.sh wrote $(marks "$page") marks a row, not the arguments file's 12"
rm "$page"
run_service "${words[@]}" || fail "the service's ExecStart failed: ${words[*]}"
grep -q '<a href=.mailto:alice@example.org.>' "$page" || fail "the service's ExecStart wrote no page"
[ "$(marks "$page")" = 12 ] || fail "a row has $(marks "$page") marks, not the arguments file's 12"
[ "$(stat -c '%U %a' "$page")" = "nobody 644" ] || fail "the page is $(stat -c '%U %a' "$page")"
# An arguments file saved with CR LF line ends reads as with LF.
cp "$folder_conf" "$scratch/folder.conf"
printf '# the arguments of a run\r\nSCOREBOARD_ARGUMENTS="12 6 3 7"\r\n' >"$folder_conf"
: >"$page"
run_service "${words[@]}" || fail "the service failed with an arguments file in CR LF"
[ "$(marks "$page")" = 12 ] || fail "an arguments file in CR LF gave $(marks "$page") marks a row, not 12"
cp "$scratch/folder.conf" "$folder_conf"

# Anything but four arguments would score with the defaults: the runner
# refuses it, naming the file, by run-once.sh as by the service.
page_shown() { cat "$page"; }
for wrong in "" "12" "12 6" "12 6 3" "12 6 3 7 1"; do
  printf 'SCOREBOARD_ARGUMENTS="%s"\n' "$wrong" >"$scratch/wrong.conf"
  read -r -a count <<<"$wrong"
  refused page_shown "scoreboard-run: $scratch/wrong.conf: error: SCOREBOARD_ARGUMENTS holds ${#count[@]} words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS); nothing was scored" \
    run_once "$contest/results" "$scratch/wrong.conf"
done
printf 'SCOREBOARD_ARGS="12 6 3 7"\n' >"$folder_conf"
refused page_shown "scoreboard-run: $folder_conf: error: SCOREBOARD_ARGUMENTS holds 0 words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS); nothing was scored" \
  run_service "${words[@]}"
cp "$scratch/folder.conf" "$folder_conf"

# The slips that would publish a wrong page with success, each refused
# before the run with the file and the fix, the page kept: a db.dat the
# user may not read, a page others may not read, a file where the link
# goes, and no link at all.
chmod 600 "$contest/db.dat"
refused page_shown "scoreboard-run: ../db.dat: error: the account nobody may not read it (-rw-------, owned by root), so the page would show every participant by the name of their result file; nothing was scored (as root: chgrp nogroup $contest/db.dat && chmod g+r $contest/db.dat)" \
  run_service "${words[@]}"
chmod 644 "$contest/db.dat"
chmod 600 "$page"
refused page_shown "scoreboard-run: $page: error: others may not read it (-rw-------), so the web server would serve an error in place of the table; nothing was scored (chmod o+r $page)" \
  run_service "${words[@]}"
chmod 644 "$page"
mv "$contest/results/index.htm" "$scratch/link"
refused page_shown "scoreboard-run: error: there is no index.htm, the link to ../table/index.htm that the service writes through, so a run would write a page that is never published; nothing was scored (is this the results folder? if so, as nobody: ln -s ../table/index.htm index.htm)" \
  run_once "$contest/results" "$folder_conf"
echo 'an old page' >"$contest/results/index.htm"
refused page_shown "scoreboard-run: error: index.htm is a file, not the link to ../table/index.htm that the service writes through; nothing was scored (move it away, then, as nobody: ln -s ../table/index.htm index.htm)" \
  run_service "${words[@]}"
rm "$contest/results/index.htm"
mv "$scratch/link" "$contest/results/index.htm"

# check_lock LOCK SHOWN RUN CHANGE: another account may not open the lock,
# so it cannot hold it either. Held by the service's user (a run of
# cron's, say), the service's words run by the function RUN with a wait of
# 1 s give up with 75 and their line, and keep what the function SHOWN
# prints; after the function CHANGE changes a result, the unit's own wait
# outlasts the holder, and the run writes anew.
check_lock() {
  local lock=$1 shown=$2 run=$3 change=$4 status before holder told
  status=0
  setpriv --reuid=64999 --regid=64999 --clear-groups flock -n "$lock" true 2>/dev/null || status=$?
  [ "$status" = 66 ] || fail "another account could open the lock $lock (flock ended $status)"
  before=$($shown)
  "${as_user[@]}" flock "$lock" sleep 3 &
  holder=$!
  for _ in $(seq 50); do flock -n "$lock" true || break; sleep 0.1; done
  with_option --wait=1
  status=0
  told=$($run "${words_with[@]}" 2>&1) || status=$?
  [ "$status" = 75 ] && [ "$($shown)" = "$before" ] &&
    [ "$told" = "scoreboard-run: error: another run holds the lock table/ in ${lock%/table} longer than this run waits (1 s); nothing was scored" ] ||
    fail "a run did not give up the held lock $lock ($status): $told"
  $change
  $run "${words[@]}" || fail "a run did not wait for the holder of $lock"
  wait "$holder"
  [ "$($shown)" != "$before" ] || fail "the run that waited for $lock wrote nothing new"
}
alice_passes_one() { echo '1 0 0' >"$contest/results/ALICE.TXT"; }
check_lock "$contest/table" page_shown run_service alice_passes_one

# check_run_again RUN PROGRAM CHANGE SCORED SHOWN: a result file changed
# after a run read the folders, which systemd, not watching during the run,
# never reports, is scored by a run of its own. A stand-in for PROGRAM in
# the service's words counts the runs and, after the first, runs the
# command CHANGE in the working folder as the judging system would; the
# function SCORED must then say the change is scored. With nothing changed
# during it, a run is not repeated, whatever it writes (and never more than
# 5). A run that outlasts its time limit (1 s here) is ended, says so, and
# keeps what the function SHOWN prints. RUN runs the words.
check_run_again() {
  local run=$1 program=$2 change=$3 scored=$4 shown=$5 calls standin before status told
  calls=$(mktemp -d "$scratch/calls.XXXX")
  chmod 777 "$calls"
  standin=$calls/${program##*/}
  # It stops after 5 runs, so that runs that would never end fail the test.
  printf '#!/bin/sh\necho run >>%s/log\n[ "$(wc -l <%s/log)" -le 5 ] || exit 99\n%s "$@" || exit\n[ -e %s/written ] && exit\n: >%s/written\n%s\n' \
    "$calls" "$calls" "$program" "$calls" "$calls" "$change" >"$standin"
  chmod 755 "$standin"
  $run "${words[0]}" "${words[1]}" "$standin" || fail "the service's command failed"
  $scored && [ "$(wc -l <"$calls/log")" = 2 ] ||
    fail "a change during a run ($change) was not scored by another ($(wc -l <"$calls/log") runs)"
  $run "${words[0]}" "${words[1]}" "$standin" || fail "the service's command failed"
  [ "$(wc -l <"$calls/log")" = 3 ] || fail "a run with nothing changed during it ran again"
  before=$($shown)
  printf '#!/bin/sh\nsleep 5\n' >"$standin"
  status=0
  told=$($run "${words[0]}" --limit=1 --wait=0 "${words[1]}" "$standin" 2>&1) || status=$?
  [ "$status" = 124 ] && [ "$($shown)" = "$before" ] &&
    [ "$told" = "scoreboard-run: error: the run was ended after 1 s; what it was to write stays as it was" ] ||
    fail "a run past its time limit was not ended (status $status): $told"
}
chown nobody:nogroup "$contest/results" # nobody writes the results here, as a judging system would
zoe_scored() { grep -q '>ZOE.TXT<' "$page"; }
check_run_again run_service "$program" 'echo "1 0 0" >ZOE.TXT' zoe_scored page_shown
echo "units: the README's steps, run as nobody: a link of root's refused, the user's followed;" \
  "the arguments file's 12 tests, read alike in CR LF, and none scored without four, by" \
  "run-once.sh as by the service; an unreadable db.dat, a page others may not read, a file for" \
  "the link and no link refused with their words; another account cannot open the lock; a run" \
  "waits for its holder, and gives up with its words; a file written during a run scored by the" \
  "next; a run past its limit ended"

# A whole contest by the README's steps: the contest folder and the parts'
# folders (the organiser's and the judging system's; root's here), table/
# and a folder in it for each part the user's, with an empty page that
# others may read for each page the runs write, db.dat readable, and the
# links to the pages, first made by root alone.
install -d -o nobody -g nogroup -m 0711 "$whole/table" "$whole/table/apples" "$whole/table/pears"
for written in standings.htm standings.svg {apples,pears}/{index,title}.htm; do
  install -o nobody -g nogroup -m 0644 /dev/null "$whole/table/$written"
done
example_whole_contest "$whole" "$bin/scoreboard-directory" >/dev/null
chmod 644 "$whole/db.dat"
links=("$whole"/{apples,pears}/{index,title}.htm "$whole/standings.htm" "$whole/standings.svg")
for written in {apples,pears}/{index,title}.htm; do ln -s "../table/$written" "$whole/$written"; done
for file in standings.htm standings.svg; do ln -s "table/$file" "$whole/$file"; done
# The contest's service runs the standings of the folder's prefix.
words=("${contest_words[@]}")
[ "${words[2]}" = "$bin/scoreboard-standings" ] || fail "the contest's service runs ${words[*]}, not $bin/scoreboard-standings"
# Runs that would never end fail the test after two minutes instead of holding it.
run_in_contest() { (cd "$whole" && umask 022 && timeout -k 5 120 "${as_user[@]}" "$@"); }
run_contest() { run_in_contest "$@" >"$scratch/contest.out" 2>"$scratch/contest.err"; }
# Every page and its inode, which each replacement changes, even to the same bytes.
pages() {
  local written=("$whole/table/standings.htm" "$whole/table/standings.svg" "$whole/table"/*/index.htm)
  stat -c '%n %i' "${written[@]}" 2>/dev/null
  cat "${written[@]}" 2>/dev/null
}

# The links made by root alone: neither the standings nor a part's page is written.
before=$(pages)
status=0
run_contest "${words[@]}" || status=$?
[ "$status" = 3 ] && [ "$(pages)" = "$before" ] || fail "links root made were followed (status $status)"
# The links made the user's, as the steps say: the first run by hand, by an
# organiser whose umask is 077, writes every page, each readable by others.
chown -h nobody:nogroup "${links[@]}"
(umask 077 && run_once "$whole" "$contest_conf") || fail "the contest's first run by hand, run-once.sh, failed"
for written in "$whole/table"/*/index.htm "$whole/table"/standings.*; do
  [ -s "$written" ] && [ "$(stat -c '%U %a' "$written")" = "nobody 644" ] ||
    fail "the contest's first run by hand left $written $(stat -c '%U %a' "$written")"
done
run_contest "${words[@]}" || fail "the contest's ExecStart failed: $(cat "$scratch/contest.err")"
grep -q '<tr class="gold">' "$whole/table/standings.htm" || fail "the standings give no gold, as --awards asks"
grep -q '<svg' "$whole/table/standings.svg" || fail "no chart, as --chart asks"
for written in "$whole/table"/*/index.htm "$whole/table"/standings.*; do
  [ "$(stat -c '%U %a' "$written")" = "nobody 644" ] || fail "$written is $(stat -c '%U %a' "$written")"
done
# An options file that sets no SCOREBOARD_STANDINGS (a misspelt name) would
# publish standings without the awards asked for: the runner refuses it,
# naming the file; an empty one, for no options, is taken.
cp "$contest_conf" "$scratch/contest.conf"
printf 'SCOREBOARD_STANDINGS=\r\n' >"$contest_conf"
run_contest "${words[@]}" || fail "the contest's runner refuses an empty SCOREBOARD_STANDINGS"
printf 'SCOREBOARD_STANDING="--chart"\n' >"$contest_conf"
refused pages "scoreboard-run: $contest_conf: error: sets no SCOREBOARD_STANDINGS, the options of the standings (empty for none); nothing was scored" \
  run_in_contest "${words[@]}"
cp "$scratch/contest.conf" "$contest_conf"
# Each part's page is scored with its arguments of contest.tsv, and its
# totals are the standings' column.
[ "$(marks "$whole/table/pears/index.htm")" = 12 ] ||
  fail "a row of pears' page has $(marks "$whole/table/pears/index.htm") marks, not contest.tsv's 12"
listed=$(cd "$whole" && "${as_user[@]}" "$bin/scoreboard-standings" --list | awk -F '\t' '$2 == "ALICE"')
for column in 4:apples 5:pears; do
  part_page="$whole/table/${column#*:}/index.htm"
  total=$(grep -m 1 -A 2 'mailto:alice' "$part_page" | sed -n 's/.*<td align="right">\([0-9]*\)<.*/\1/p')
  [ -n "$total" ] && [ "$total" = "$(cut -f "${column%:*}" <<<"$listed")" ] ||
    fail "ALICE has '$total' on ${column#*:}'s page, and the standings say: $listed"
done

# A part that stops: the other part's page is written, its own and the
# standings are kept, and the words name the part's file.
standings=$(cat "$whole/table/standings.htm")
pears=$(cat "$whole/table/pears/index.htm")
apples=$(cat "$whole/table/apples/index.htm")
printf '1 0 0\nx 0 0\n' >"$whole/pears/TYPO.TXT"
echo '1 0 0' >"$whole/apples/ALICE.TXT"
status=0
run_contest "${words[@]}" || status=$?
[ "$status" = 2 ] || fail "a part that stops ended the contest's run with $status"
grep -q '^pears/TYPO.TXT:2: error: ' "$scratch/contest.err" || fail "the words do not name pears/TYPO.TXT:2"
grep -q '^scoreboard-standings: pears: note: its page keeps the old table' "$scratch/contest.err" ||
  fail "the words do not say pears' page is old: $(cat "$scratch/contest.err")"
[ "$(cat "$whole/table/standings.htm")" = "$standings" ] && [ "$(cat "$whole/table/pears/index.htm")" = "$pears" ] ||
  fail "a part that stops did not keep the standings and its page"
[ "$(cat "$whole/table/apples/index.htm")" != "$apples" ] || fail "one part that stops kept the other's old page"
rm "$whole/pears/TYPO.TXT"
# Its name in the words acts on no terminal, as the programs' words do not.
cp "$whole/contest.tsv" "$scratch/contest.tsv"
mkdir "$whole/"$'ap\033[2Jples'
printf 'x 0 0\n' >"$whole/"$'ap\033[2Jples/TYPO.TXT'
printf '%s\n' $'ap\033[2Jples\tEscape' >>"$whole/contest.tsv"
run_contest "${words[@]}" || true
! grep -q $'\033' "$scratch/contest.err" && grep -qF 'ap\x1b[2Jples/TYPO.TXT:1: error: ' "$scratch/contest.err" ||
  fail "the words show a part's folder as it is: $(cat -v "$scratch/contest.err")"
rm -r "$whole/"$'ap\033[2Jples'
cp "$scratch/contest.tsv" "$whole/contest.tsv"

# A contest.tsv the standings refuse: nothing is written.
before=$(pages)
printf 'apples\tApples\npears\tPears\t12 6 3\n' >"$whole/contest.tsv"
status=0
run_contest "${words[@]}" || status=$?
[ "$status" = 1 ] && [ "$(pages)" = "$before" ] && grep -q '^contest.tsv:2: error: ' "$scratch/contest.err" ||
  fail "a run with arguments of three numbers in contest.tsv ended $status: $(cat "$scratch/contest.err")"
# A folder written with an escape is the folder it names, for its page as
# for its column: the one reading of contest.tsv is the standings'.
printf 'apples\tApples\np\\x65ars\tPears\t12 6 3 7\n' >"$whole/contest.tsv"
run_contest "${words[@]}" || fail "a folder written with an escape failed the run: $(cat "$scratch/contest.err")"
[ "$(pages)" != "$before" ] && [ "$(cat "$whole/table/pears/index.htm")" = "$pears" ] ||
  fail "a folder written with an escape did not have its page written as before"
cp "$scratch/contest.tsv" "$whole/contest.tsv"

# The slips, as for a folder, in a contest folder the user may write (as
# by hand, where a page written in place of a link would otherwise start
# one run after another): a file where a link goes, the standings' or a
# part's, a part's page others may not read, a db.dat the user may not read.
chown nobody:nogroup "$whole" "$whole/pears"
mv "$whole/standings.htm" "$scratch/standings-link"
echo 'old standings' >"$whole/standings.htm"
refused pages "scoreboard-run: error: standings.htm is a file, not the link to table/standings.htm that the service writes through; nothing was scored (move it away, then, as nobody: ln -s table/standings.htm standings.htm)" \
  run_in_contest "${words[@]}"
mv "$scratch/standings-link" "$whole/standings.htm"
mv "$whole/pears/index.htm" "$scratch/pears-link"
echo 'old page' >"$whole/pears/index.htm"
refused pages "scoreboard-run: error: pears/index.htm is a file, not the link to ../table/pears/index.htm that the service writes through; nothing was scored (move it away, then, as nobody: ln -s ../table/pears/index.htm pears/index.htm)" \
  run_in_contest "${words[@]}"
mv "$scratch/pears-link" "$whole/pears/index.htm"
chmod 640 "$whole/table/pears/index.htm"
refused pages "scoreboard-run: $whole/table/pears/index.htm: error: others may not read it (-rw-r-----), so the web server would serve an error in place of the table; nothing was scored (chmod o+r $whole/table/pears/index.htm)" \
  run_once "$whole" "$contest_conf"
chmod 644 "$whole/table/pears/index.htm"
chmod 600 "$whole/db.dat"
refused pages "scoreboard-run: db.dat: error: the account nobody may not read it (-rw-------, owned by root), so the page would show every participant by the name of their result file; nothing was scored (as root: chgrp nogroup $whole/db.dat && chmod g+r $whole/db.dat)" \
  run_in_contest "${words[@]}"
chmod 644 "$whole/db.dat"
chown root:root "$whole"

# The lock is the contest's table/, for the standings and every page.
alice_as_shipped() { cp "$top/examples/contest/ALICE.TXT" "$whole/apples/"; }
check_lock "$whole/table" pages run_in_contest alice_as_shipped
# A result file new in a part, and one the judging system rewrites in
# place with the same size (a test judged again), each during a run.
zoe_in_pears() { grep -q '>ZOE.TXT<' "$whole/table/standings.htm" && grep -q '>ZOE.TXT<' "$whole/table/pears/index.htm"; }
check_run_again run_in_contest "$bin/scoreboard-standings" 'echo "1 0 0" >pears/ZOE.TXT' zoe_in_pears pages
rm "$whole/pears/ZOE.TXT"
# The owner's change is the file's last before the runs, long before the
# rewrite, so that no clock tick holds both.
chown nobody:nogroup "$whole/pears/ALICE.TXT"
run_contest "${words[@]}" || fail "the contest's ExecStart failed: $(cat "$scratch/contest.err")"
pears=$(cat "$whole/table/pears/index.htm")
size=$(stat -c %s "$whole/pears/ALICE.TXT")
pears_rescored() {
  [ "$(stat -c %s "$whole/pears/ALICE.TXT")" = "$size" ] && [ "$(cat "$whole/table/pears/index.htm")" != "$pears" ]
}
check_run_again run_in_contest "$bin/scoreboard-standings" \
  'printf 0 | dd of=pears/ALICE.TXT bs=1 count=1 conv=notrunc status=none' pears_rescored pages
echo "units: a whole contest by the README's steps, run as nobody: links of root's refused, the user's" \
  "followed; a first run by hand under umask 077 leaves every page readable by others; the standings," \
  "their chart and each part's page with its arguments of contest.tsv, the totals the standings' own;" \
  "no run without SCOREBOARD_STANDINGS; a part that stops keeps its page and the standings, the" \
  "other's is written; a refused contest.tsv writes nothing, an escaped folder is read as the" \
  "standings read it; a file for a link, a page others may not read and an unreadable db.dat" \
  "refused with their words; the lock is table/, and a run waits for its holder; a file written," \
  "or rewritten in place with the same size, in a part during a run scored by the next, no run" \
  "again for the pages written; a run past its limit ended"

# cron's line, as the shipped cron file writes it for /srv/scoreboard (and,
# commented out, /srv/contest), run as cron runs it: by sh, as the user it
# names, with cron's PATH, its words to the system log by logger (here a
# stand-in, which notes its arguments and what it reads). A run that
# scores says nothing; a slip says its line.
cron_file="$publish/scoreboard.cron"
[ -f "$cron_file" ] || fail "no scoreboard.cron in $publish"
# cron_line PATTERN FOLDER CONF: the line of the cron file that runs in
# PATTERN, commented out or not, for FOLDER and CONF, without its times and
# user, and with the examples where ROOT holds them (an unpacked package's
# name their installed place).
cron_line() {
  local line
  line=$(sed -n "s|^#* *\* \* \* \* \* scoreboard \(.*cd $1[/ ].*\)|\1|p" "$cron_file")
  [ -n "$line" ] || fail "the cron file has no line that runs in $1"
  [[ $line == *" $publish/"* ]] || line=${line//" ${publish#"$root"}/"/" $publish/"}
  line=${line//$1/$2}
  echo "${line//\/etc\/scoreboard\/srv-${1##*/}.conf/$3}"
}
mkdir "$scratch/cron-bin"
printf '#!/bin/sh\n{ echo "logger $*"; cat; } >>%s\n' "$scratch/cron.log" >"$scratch/cron-bin/logger"
chmod 755 "$scratch/cron-bin/logger"
: >"$scratch/cron.log"
chmod 666 "$scratch/cron.log"
run_cron() { (cd / && env -i PATH="$scratch/cron-bin:/usr/bin:/bin" "${as_user[@]}" sh -c "$1"); }
line=$(cron_line /srv/scoreboard "$contest" "$folder_conf")
rm "$page"
run_cron "$line" || fail "cron's line failed: $line"
[ "$(marks "$page")" = 12 ] && [ "$(cat "$scratch/cron.log")" = "logger -t scoreboard" ] ||
  fail "cron's line wrote $(marks "$page") marks a row and logged: $(cat "$scratch/cron.log")"
chmod 600 "$page"
: >"$scratch/cron.log"
run_cron "$line"
[ "$(cat "$scratch/cron.log")" = "logger -t scoreboard
scoreboard-run: $page: error: others may not read it (-rw-------), so the web server would serve an error in place of the table; nothing was scored (chmod o+r $page)" ] ||
  fail "cron's line did not send its slip to the system log: $(cat "$scratch/cron.log")"
chmod 644 "$page"
line=$(cron_line /srv/contest "$whole" "$contest_conf")
rm "$whole/table/standings.htm"
run_cron "$line" || fail "cron's line for a whole contest failed: $line"
grep -q '<tr class="gold">' "$whole/table/standings.htm" || fail "cron's line for a whole contest wrote no standings"
echo "units: cron's lines, run as cron runs them, score a folder and a whole contest, and send a" \
  "slip's words to the system log by logger"

# The entr loop, run as the user in the results folder, with Debian's entr.
status=0
"$top/dev/need-package" entr entr || status=$?
or_skip "$status" "units' entr loop" "needs entr (Debian package entr), not installed"
# start_loop PATH [FOLDER FILE]: the loop in the results folder (or
# FOLDER, with FILE), in a session of its own, with PATH; its words in
# entr.log.
start_loop() {
  (cd "${2:-$contest/results}" && exec setsid "${as_user[@]}" env PATH="$1" /bin/sh "$publish/entr-loop.sh" \
    "${3:-$folder_conf}" >"$scratch/entr.log" 2>&1) &
  loop=$!
}
stop_loop() {
  # A kill of the loop's shell alone, as of the PID nohup's user knows, ends entr too.
  kill -TERM "$loop"
  for _ in $(seq 50); do [ -z "$(ps -o pid= -s "$loop")" ] && break; sleep 0.1; done
  left=$(ps -o pid=,args= -s "$loop" || true)
  [ -z "$left" ] || fail "a kill of the entr loop left: $left"
  loop=""
}
# wait_for_page PATTERN WHAT [PAGE]
wait_for_page() {
  for _ in $(seq 100); do grep -q "$1" "${3:-$page}" 2>/dev/null && return 0; sleep 0.1; done
  fail "the entr loop did not score $2: $(cat "$scratch/entr.log")"
}
# A result file whose name holds a line end, after index.htm, would have
# entr watch the page, which every run replaces: one run after another.
strange=$contest/results/index.htm$'\n'ALICE.TXT
"${as_user[@]}" cp "$contest/results/ALICE.TXT" "$strange"
rm "$page"
start_loop "$PATH"
wait_for_page 'mailto:alice' "the contest at its start"
first=$(stat -c %i "$page")
sleep 2
[ "$(stat -c %i "$page")" = "$first" ] && [ ! -s "$scratch/entr.log" ] ||
  fail "the entr loop ran again and again, watching the page: $(cat "$scratch/entr.log")"
"${as_user[@]}" sh -c "echo '1 0 0' >'$contest/results/paul.txt'"
wait_for_page '>paul.txt<' "a new paul.txt"
"${as_user[@]}" sh -c "printf '1 0 0\n1 0 0\n' >'$contest/results/Zoe.Txt'"
wait_for_page '>Zoe.Txt<' "a new Zoe.Txt"
before=$(cat "$page")
"${as_user[@]}" sh -c "printf '1 0 0\n1 0 0\n' >'$contest/results/paul.txt'"
for _ in $(seq 100); do [ "$(cat "$page")" != "$before" ] && break; sleep 0.1; done
[ "$(cat "$page")" != "$before" ] || fail "the entr loop did not score a changed paul.txt"
stop_loop
rm "$strange"
# A slip is said where the loop runs, and its run scores nothing.
chmod 600 "$page"
before=$(cat "$page")
start_loop "$PATH"
said="scoreboard-run: $page: error: others may not read it (-rw-------), so the web server would serve an error in place of the table; nothing was scored (chmod o+r $page)"
for _ in $(seq 100); do [ "$(cat "$scratch/entr.log")" = "$said" ] && break; sleep 0.1; done
stop_loop
[ "$(cat "$scratch/entr.log")" = "$said" ] && [ "$(cat "$page")" = "$before" ] ||
  fail "the entr loop did not say its slip: $(cat "$scratch/entr.log")"
chmod 644 "$page"
# In a whole contest's folder it watches every part: a new result file in
# one part, and a changed one in the other, reach the standings.
standings=$whole/table/standings.htm
start_loop "$PATH" "$whole" "$contest_conf"
echo '1 0 0' >"$whole/pears/NEWCOMER.TXT"
wait_for_page '>NEWCOMER.TXT<' "a new result file of a part" "$standings"
before=$(cat "$standings")
printf '1 0 0\n1 0 0\n' >"$whole/apples/EVE.TXT"
for _ in $(seq 100); do [ "$(cat "$standings")" != "$before" ] && break; sleep 0.1; done
[ "$(cat "$standings")" != "$before" ] || fail "the entr loop did not score a changed result file of a part"
stop_loop
rm "$whole/pears/NEWCOMER.TXT"
cp "$top/examples/contest/EVE.TXT" "$whole/apples/"
# Without entr, the loop stops at once, saying so.
mkdir "$scratch/no-entr"
for command in find dirname sleep; do ln -s "$(command -v "$command")" "$scratch/no-entr/"; done
status=0
(cd "$contest/results" && timeout 10 "${as_user[@]}" env PATH="$scratch/no-entr" /bin/sh "$publish/entr-loop.sh" \
  "$folder_conf" >/dev/null 2>"$scratch/entr.log") || status=$?
[ "$status" = 1 ] && [ "$(cat "$scratch/entr.log")" = "entr-loop.sh: error: cannot run entr (not found; Debian package entr), so nothing is watched" ] ||
  fail "the entr loop without entr ended $status: $(cat "$scratch/entr.log")"
# An entr that fails at once is started again after a pause, not at once.
printf '#!/bin/sh\necho started >>%s/entr-starts\nexit 1\n' "$scratch/no-entr" >"$scratch/no-entr/entr"
chmod 755 "$scratch/no-entr/entr"
: >"$scratch/no-entr/entr-starts"
chmod 666 "$scratch/no-entr/entr-starts"
start_loop "$scratch/no-entr"
sleep 2
stop_loop
[ "$(wc -l <"$scratch/no-entr/entr-starts")" = 1 ] &&
  [ "$(cat "$scratch/entr.log")" = "entr-loop.sh: entr ended with status 1; starting it again in 5 s" ] ||
  fail "a failing entr was started $(wc -l <"$scratch/no-entr/entr-starts") times in 2 s: $(cat "$scratch/entr.log")"
echo "units: the entr loop, run as nobody, scored a new paul.txt, a new Zoe.Txt and a changed" \
  "paul.txt, watched no name with a line end, said a slip and scored nothing, scored a whole" \
  "contest's new and changed result files in its parts, stopped with its words without entr," \
  "paused before starting a failed entr again, and a kill of it ended entr too"
