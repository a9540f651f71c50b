#!/usr/bin/env bash
# Checks installed systemd units the way an organiser's machine would meet
# them, without ever starting systemd: systemd-analyze verify, the sandbox's
# exposure rating offline (at most 2.0), the assertion that keeps a contest
# without its arguments file from starting (evaluated by systemd-analyze),
# and the README's steps on a scratch contest, with nobody as the service's
# user: the folders and owners, the link (refused while it is root's, run
# once it is the user's), a first run by hand under umask 077 that leaves
# the page readable by others, and the service's own command lines, read
# from the unit with its arguments file, run as that user; an arguments
# file without four arguments fails its start. Then the lock: another
# account cannot even open it, a run waits for the service's user holding
# it, and gives up after its wait. A result file written after a run read
# the folder is scored by a run of its own, and a run past its time limit
# is ended. The same for a whole contest's units, on a scratch contest of
# two parts laid out as the README lays it out, whose service runs
# scoreboard-standings --pages: a first run by hand under umask 077 that
# leaves every page readable by others, the standings and each part's page
# with its arguments from contest.tsv, the links, an options file without
# SCOREBOARD_STANDINGS, a part that stops (the others' pages written, its
# own and the standings kept), a contest.tsv the standings refuse, a folder
# written with an escape, the lock, and the run again for a result file
# written in a part during a run, but not for the pages it writes. Where
# ROOT holds the examples, run-once.sh, the run of cron and the entr loop, scores with
# the arguments file and refuses a misnamed variable or a lost link; and
# where it is the package, the entr loop runs, a new lower-case result file
# must reach the page, and a kill of the loop ends entr too. Needs root for
# all but the first checks (to become those users), and skips them otherwise.
#
#   dev/test-units.sh ROOT
#
# ROOT is where the units and programs were installed or unpacked: the
# units in ROOT/lib/systemd/system, the programs (and run-while-changed,
# which both services run them with) where their ExecStart says
# under ROOT, the man pages in ROOT/usr/share/man or ROOT/share/man.
set -eu
. "$(dirname "$0")/lib.sh"
root=$(cd "$1" && pwd)
units="$root/lib/systemd/system"
service="$units/scoreboard@.service"
status=0
"$top/dev/need-package" systemd-analyze systemd || status=$?
or_skip "$status" "units check" "needs systemd-analyze (Debian package systemd), not installed"
fail() {
  echo "units: $*"
  exit 1
}
scratch=$(mktemp -d)
loop=""
trap '[ -n "$loop" ] && kill -TERM -- "-$loop" 2>/dev/null; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
contest="$scratch/srv/contest"
whole="$scratch/srv/olympiad"  # a whole contest's folder
export MANPATH="$root/usr/share/man:$root/share/man:"

# check_units NAME FOLDER CONF-LINE [DROP-IN-LINE...]: the units NAME@.path
# and NAME@.service for the instance of FOLDER, verified by name as
# systemctl would load them, with the path unit's drop-in when lines are
# given (Documentation= names man pages, which verify looks up); the
# service's rating; its assertion, which keeps it from starting without its
# file /etc/scoreboard/INSTANCE.conf (systemd evaluates it, pointed at a
# scratch /etc, where the file is then written with CONF-LINE). Sets
# service, instance, conf and said.
check_units() {
  local name=$1 folder=$2 line=$3 rating assertion complaints starts
  shift 3
  service="$units/$name@.service"
  instance=$(systemd-escape --path "$folder")
  [ -f "$units/$name@.path" ] || fail "no $name@.path in $units"
  cp "$service" "$units/$name@.path" "$scratch/"
  # The script the service starts, where ROOT holds it, for verify looks for it.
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
  grep -qx 'EnvironmentFile=/etc/scoreboard/%i.conf' "$service" || fail "the file is not $name@.service's"
  conf="$scratch/etc/scoreboard/$instance.conf"
  mkdir -p "$(dirname "$conf")"
  ! systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
    fail "$name@.service would start without $conf"
  echo "$line" >"$conf"
  systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
    fail "$name@.service would not start with $conf"

  said="verify accepts both$([ $# = 0 ] || echo ", the drop-in too"); exposure rating $rating;"
  said+=" no start without $instance.conf"
}

# check_limits NAME: NAME@.service's one ExecStart line runs its command
# by run-while-changed in its working folder, each run ended after a time
# limit, above the bounded wait for the lock, and the start has no timeout,
# so that the runs go on as long as the changes do. Sets command_line,
# wait_seconds and limit, and adds to said.
check_limits() {
  local name=$1
  command_line=$(sed -n 's/^ExecStart=//p' "$service")
  case $command_line in
    */libexec/scoreboard/run-while-changed\ [0-9]*\ .\ --\ flock\ *) ;;
    *) fail "$name@.service does not run its command by run-while-changed in its folder: $command_line" ;;
  esac
  limit=$(cut -d ' ' -f 2 <<<"$command_line")
  wait_seconds=$(sed -n 's/.* flock --wait \([0-9]*\) --conflict-exit-code 75 .*/\1/p' <<<"$command_line")
  [ -n "$wait_seconds" ] || fail "$name@.service waits for its lock without bound: $command_line"
  [ "$limit" -gt "$wait_seconds" ] || fail "$name@.service's run limit of $limit s is not above its wait of $wait_seconds s"
  ! grep -q '^TimeoutStartSec=' "$service" || fail "$name@.service's start has a timeout, which would end a stream of runs"
  said+="; the lock waited for $wait_seconds s at most, a run ended after $limit s, the start not"
}

# service_words FOLDER LOCK: the ExecStart line as systemd runs it for
# FOLDER's instance, %i and %f replaced and the file's variable in its
# place, split at blanks, with the programs and run-while-changed where they
# were installed or unpacked, under ROOT: the array words, whose lock must be
# LOCK. Sets pre, the ExecStartPre line's script as sh runs it: the lines
# joined where they end in a backslash, the script in single quotes, $$ a
# dollar, %n, %i and %f replaced.
service_words() {
  local variable value i name
  variable=$(sed -n 's/^\([A-Z_]*\)=.*/\1/p' "$conf")
  value=$(sed -n 's/^[A-Z_]*="\(.*\)"$/\1/p' "$conf")
  command_line=${command_line//%i/$instance}
  command_line=${command_line//%f/$1}
  command_line=${command_line//\$$variable/$value}
  read -r -a words <<<"$command_line"
  lock=""
  for i in "${!words[@]}"; do
    case "${words[$i]}" in
      */scoreboard | */scoreboard-standings | */run-while-changed) words[$i]="$root${words[$i]#"$root"}" ;;
    esac
    case "${words[$i]}" in */scoreboard | */scoreboard-standings) lock=${words[$((i - 1))]} ;; esac
  done
  [ "$lock" = "$2" ] || fail "the service locks '$lock', not the contest's table/"
  name=$(basename "$service")
  pre=$(awk '/^ExecStartPre=/ { on = 1 } on { if (sub(/\\$/, "")) { printf "%s ", $0 } else { print; exit } }' \
    "$service")
  case $pre in
    "ExecStartPre=/bin/sh -c '"*"'") pre=${pre#"ExecStartPre=/bin/sh -c '"} pre=${pre%"'"} ;;
    *) fail "$name checks its file by no shell's script in quotes: $pre" ;;
  esac
  pre=${pre//\$\$/\$}
  pre=${pre//%n/${name/@/@$instance}}
  pre=${pre//%i/$instance}
  pre=${pre//%f/$1}
}

check_units scoreboard "$contest" 'SCOREBOARD_ARGUMENTS="12 6 3 7"'
folder_instance=$instance
folder_conf=$conf
arguments=$(sed -n 's/^SCOREBOARD_ARGUMENTS="\(.*\)"$/\1/p' "$conf")
grep -qx 'WorkingDirectory=%f/results' "$service" || fail "the service does not run in results/"
check_limits scoreboard
echo "units: $said"
service_words "$contest" ../table
folder_words=("${words[@]}")
folder_pre=$pre
folder_wait=$wait_seconds
check_units scoreboard-contest "$whole" 'SCOREBOARD_STANDINGS="--awards=fractions --chart"' \
  "PathChanged=$whole/apples" "PathChanged=$whole/pears"
grep -qx 'WorkingDirectory=%f' "$service" || fail "the contest's service does not run in its folder"
check_limits scoreboard-contest
echo "units, a whole contest's: $said"
grep -qx "PathChanged=%f/contest.tsv" "$units/scoreboard-contest@.path" ||
  fail "scoreboard-contest@.path does not watch contest.tsv"
service_words "$whole" "$whole/table"
contest_words=("${words[@]}")
contest_pre=$pre
contest_instance=$instance
contest_wait=$wait_seconds

if [ "$(id -u)" != 0 ]; then
  echo "units: the README's steps not run: needs root, to run them as an unprivileged user"
  exit 0
fi
words=("${folder_words[@]}")
for word in "${words[@]}"; do
  case $word in */scoreboard) program=$word ;; esac
done
bin=$(dirname "$program")
lock="$contest/table"
wait_seconds=$folder_wait
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
# Runs that would never end fail the test after two minutes instead of holding it.
run_service() { (cd "$contest/results" && umask 022 && timeout -k 5 120 "${as_user[@]}" "$@"); }

# The README's steps: the results folder (the judging system's; root's
# here), table/ the user's and openable by nobody else, with an empty page
# that others may read, db.dat readable.
install -d -o nobody -g nogroup -m 0711 "$contest/table"
page="$contest/table/index.htm"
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
# shellcheck disable=SC2086
(cd "$contest/results" && umask 077 &&
  "${as_user[@]}" flock --wait 30 --conflict-exit-code 75 ../table "$program" $arguments) ||
  fail "the first run by hand failed"
[ -s "$page" ] && [ "$(stat -c '%U %a' "$page")" = "nobody 644" ] ||
  fail "the first run by hand left the page $(stat -c '%U %a' "$page")"
run_service "${words[@]}" || fail "the service's ExecStart failed: ${words[*]}"
grep -q '<a href=.mailto:alice@example.org.>' "$page" || fail "the service's ExecStart wrote no page"
# The arguments of the file were the run's: 12 marks a row, not 20.
marks=$(grep -m 1 -A 2 'mailto:alice' "$page" | grep -o '&nbsp; [.TFO?]' | wc -l)
[ "$marks" = 12 ] || fail "a row has $marks marks, not the arguments file's 12"
[ "$(stat -c '%U %a' "$page")" = "nobody 644" ] || fail "the page is $(stat -c '%U %a' "$page")"

# An arguments file without four arguments (a misnamed variable, one
# forgotten) would score with the defaults: the start fails before
# ExecStart, naming the file.
run_service env "SCOREBOARD_ARGUMENTS=$arguments" sh -c "$folder_pre" ||
  fail "the service's check refuses SCOREBOARD_ARGUMENTS='$arguments'"
for wrong in "" "12 6 3"; do
  status=0
  told=$(run_service env "SCOREBOARD_ARGUMENTS=$wrong" sh -c "$folder_pre" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "the service would score with SCOREBOARD_ARGUMENTS='$wrong' (status $status)"
  grep -q "^scoreboard@$folder_instance.service: /etc/scoreboard/$folder_instance.conf: error: SCOREBOARD_ARGUMENTS holds [03] words, not the 4 arguments" <<<"$told" ||
    fail "the service's words for SCOREBOARD_ARGUMENTS='$wrong' do not name the file: $told"
done

# check_lock LOCK WAIT SHOWN RUN CHANGE: another account may not open the
# lock, so it cannot hold it either. Held by the service's user (a run of
# cron's, say), the service's words run by the function RUN with a wait of
# 1 s instead of WAIT give up with 75 and keep what the function SHOWN
# prints; after the function CHANGE changes a result, the unit's own wait
# outlasts the holder, and the run writes anew.
check_lock() {
  local lock=$1 wait=$2 shown=$3 run=$4 change=$5 status before holder i short=("${words[@]}")
  status=0
  setpriv --reuid=64999 --regid=64999 --clear-groups flock -n "$lock" true 2>/dev/null || status=$?
  [ "$status" = 66 ] || fail "another account could open the lock $lock (flock ended $status)"
  before=$($shown)
  "${as_user[@]}" flock "$lock" sleep 3 &
  holder=$!
  for _ in $(seq 50); do flock -n "$lock" true || break; sleep 0.1; done
  for i in "${!short[@]}"; do
    [ "${short[$i]}" = --wait ] && [ "${short[$((i + 1))]}" = "$wait" ] && short[$((i + 1))]=1
  done
  status=0
  $run "${short[@]}" || status=$?
  [ "$status" = 75 ] && [ "$($shown)" = "$before" ] || fail "a run did not give up the held lock $lock ($status)"
  $change
  $run "${words[@]}" || fail "a run did not wait for the holder of $lock"
  wait "$holder"
  [ "$($shown)" != "$before" ] || fail "the run that waited for $lock wrote nothing new"
}
page_shown() { cat "$page"; }
alice_passes_one() { echo '1 0 0' >"$contest/results/ALICE.TXT"; }
check_lock "$lock" "$wait_seconds" page_shown run_service alice_passes_one

# check_run_again RUN PROGRAM NEW SCORED SHOWN: a result file written after
# a run read the folders, which systemd, not watching during the run, never
# reports, is scored by a run of its own. A stand-in for PROGRAM in the
# service's words counts the runs and, after the first, writes the result
# file NEW (of the working folder) as the judging system would; the file
# SCORED must then show it. With nothing changed during it, a run is not
# repeated, whatever it writes (and never more than 5). A run that outlasts its time limit (1 s
# here) is ended, says so, and keeps what the function SHOWN prints. RUN
# runs the words.
check_run_again() {
  local run=$1 program=$2 new=$3 scored=$4 shown=$5 calls i standin=("${words[@]}") before status told
  calls=$(mktemp -d "$scratch/calls.XXXX")
  chmod 777 "$calls"
  # It stops after 5 runs, so that runs that would never end fail the test.
  printf '#!/bin/sh\necho run >>%s/log\n[ "$(wc -l <%s/log)" -le 5 ] || exit 99\n%s "$@" || exit\n[ -e %s/written ] && exit\n: >%s/written\necho "1 0 0" >%s\n' \
    "$calls" "$calls" "$program" "$calls" "$calls" "$new" >"$calls/program"
  chmod 755 "$calls/program"
  for i in "${!standin[@]}"; do [ "${standin[$i]}" != "$program" ] || standin[$i]=$calls/program; done
  $run "${standin[@]}" || fail "the service's command failed"
  grep -q '>ZOE.TXT<' "$scored" && [ "$(wc -l <"$calls/log")" = 2 ] ||
    fail "a result file written during a run was not scored by another ($(wc -l <"$calls/log") runs)"
  $run "${standin[@]}" || fail "the service's command failed"
  [ "$(wc -l <"$calls/log")" = 3 ] || fail "a run with nothing changed during it ran again"
  before=$($shown)
  printf '#!/bin/sh\nsleep 5\n' >"$calls/program"
  standin[1]=1
  status=0
  told=$($run "${standin[@]}" 2>&1) || status=$?
  [ "$status" = 124 ] && [ "$($shown)" = "$before" ] &&
    grep -q "^run-while-changed: the run was ended after 1 s; what it was to write stays as it was" <<<"$told" ||
    fail "a run past its time limit was not ended (status $status): $told"
}
chown nobody:nogroup "$contest/results" # nobody writes the results here, as a judging system would
check_run_again run_service "$program" ZOE.TXT "$page" page_shown
echo "units: the README's steps, run as nobody: a link of root's refused, the user's followed;" \
  "the arguments file's 12 tests, and none scored without four; another account cannot open" \
  "the lock; a run waits for its holder; a file written during a run scored by the next;" \
  "a run past its limit ended"

# A whole contest by the README's steps: the contest folder and the parts'
# folders (the organiser's and the judging system's; root's here), table/
# and a folder in it for each part the user's, with an empty page that
# others may read for each page the runs write, db.dat readable, and the
# links to the pages, first made by root alone.
install -d -o nobody -g nogroup -m 0711 "$whole/table" "$whole/table/apples" "$whole/table/pears"
for written in standings.htm standings.svg apples/index.htm pears/index.htm; do
  install -o nobody -g nogroup -m 0644 /dev/null "$whole/table/$written"
done
mkdir -p "$whole/apples" "$whole/pears"
cp "$top"/examples/contest/*.TXT "$whole/apples/"
cp "$top"/examples/contest/ALICE.TXT "$top"/examples/contest/BOB.TXT "$whole/pears/"
printf '# folder\ttitle\targuments\napples\tApples\t\npears\tPears\t12 6 3 7\n' >"$whole/contest.tsv"
"$bin/scoreboard-directory" build "$top/examples/directory.tsv" "$whole/db.dat" >/dev/null
chmod 644 "$whole/db.dat"
links=("$whole/apples/index.htm" "$whole/pears/index.htm" "$whole/standings.htm" "$whole/standings.svg")
for part in apples pears; do ln -s "../table/$part/index.htm" "$whole/$part/index.htm"; done
for file in standings.htm standings.svg; do ln -s "table/$file" "$whole/$file"; done
# The contest's service runs the standings of the folder's prefix, with
# every part's page.
words=("${contest_words[@]}")
standings_at=$(printf '%s\n' "${words[@]}" | grep -n '/scoreboard-standings$' | cut -d: -f1)
[ -n "$standings_at" ] && [ "${words[$((standings_at - 1))]}" = "$bin/scoreboard-standings" ] &&
  [ "${words[$standings_at]}" = --pages ] || fail "the contest's service runs ${words[*]}, not $bin/scoreboard-standings --pages"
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
(cd "$whole" && umask 077 && "${as_user[@]}" flock --wait 30 --conflict-exit-code 75 table \
  "$bin/scoreboard-standings" --pages --awards=fractions --chart) || fail "the contest's first run by hand failed"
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
# publish standings without the awards asked for: the start fails before
# ExecStart, naming the file; an empty one, for no options, is taken.
for right in "SCOREBOARD_STANDINGS=--chart" "SCOREBOARD_STANDINGS="; do
  run_in_contest env "$right" sh -c "$contest_pre" || fail "the contest's service refuses $right"
done
status=0
told=$(run_in_contest env -u SCOREBOARD_STANDINGS sh -c "$contest_pre" 2>&1) || status=$?
[ "$status" = 1 ] && grep -q "^scoreboard-contest@$contest_instance.service: /etc/scoreboard/$contest_instance.conf: error: sets no SCOREBOARD_STANDINGS" <<<"$told" ||
  fail "the contest's service would run without SCOREBOARD_STANDINGS (status $status): $told"
# Each part's page is scored with its arguments of contest.tsv, and its
# totals are the standings' column.
marks=$(grep -m 1 -A 2 'mailto:alice' "$whole/table/pears/index.htm" | grep -o '&nbsp; [.TFO?]' | wc -l)
[ "$marks" = 12 ] || fail "a row of pears' page has $marks marks, not contest.tsv's 12"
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
cp "$whole/contest.tsv" "$scratch/contest.tsv"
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

# The lock is the contest's table/, for the standings and every page.
alice_as_shipped() { cp "$top/examples/contest/ALICE.TXT" "$whole/apples/"; }
check_lock "$whole/table" "$contest_wait" pages run_contest alice_as_shipped
chown nobody:nogroup "$whole/pears"
check_run_again run_in_contest "$bin/scoreboard-standings" pears/ZOE.TXT "$whole/table/standings.htm" pages
grep -q '>ZOE.TXT<' "$whole/table/pears/index.htm" || fail "the run again did not write pears' page with ZOE.TXT"
echo "units: a whole contest by the README's steps, run as nobody: links of root's refused, the user's" \
  "followed; a first run by hand under umask 077 leaves every page readable by others; the standings," \
  "their chart and each part's page with its arguments of contest.tsv, the totals the standings' own;" \
  "no start without SCOREBOARD_STANDINGS; a part that stops keeps its page and the standings, the" \
  "other's is written; a refused contest.tsv writes nothing, an escaped folder is read as the" \
  "standings read it; the lock is table/, and a run waits for its holder; a file written in a part" \
  "during a run scored by the next, no run again for the pages written; a run past its limit ended"

# The runs of cron and the entr loop, as ROOT ships them (the package's
# folder of examples, or make install's), run as the service's user.
publish=""
for examples in "$root/usr/share/doc/scoreboard/examples" "$root/share/doc/scoreboard/examples"; do
  [ -d "$examples/publish" ] && publish=$examples/publish
done
[ -n "$publish" ] || exit 0
run_once() { (cd "$contest/results" && PATH="$bin:$PATH" "${as_user[@]}" sh "$publish/run-once.sh" "$@"); }
# With the service's arguments file: its 12 tests, and a page it creates
# readable by others, whatever the umask of whoever started it.
rm "$page"
(umask 077 && run_once "$folder_conf") || fail "run-once.sh failed"
marks=$(grep -m 1 -A 2 'mailto:alice' "$page" | grep -o '&nbsp; [.TFO?]' | wc -l)
[ "$marks" = 12 ] && [ "$(stat -c '%a' "$page")" = 644 ] ||
  fail "run-once.sh wrote $marks marks a row, mode $(stat -c '%a' "$page")"
# It refuses, with its words, what would publish a wrong page or none.
before=$(cat "$page")
printf 'SCOREBOARD_ARGS="12 6 3 7"\n' >"$scratch/misnamed.conf"
status=0
told=$(run_once "$scratch/misnamed.conf" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$(cat "$page")" = "$before" ] &&
  grep -q "^run-once.sh: $scratch/misnamed.conf: error: SCOREBOARD_ARGUMENTS holds 0 words" <<<"$told" ||
  fail "run-once.sh scored with a misnamed variable (status $status): $told"
mv "$contest/results/index.htm" "$scratch/link"
status=0
told=$(run_once "$folder_conf" 2>&1) || status=$?
[ "$status" = 1 ] && [ ! -e "$contest/results/index.htm" ] && [ "$(cat "$page")" = "$before" ] &&
  grep -q "^run-once.sh: index.htm: error: is not the link to the page" <<<"$told" ||
  fail "run-once.sh ran without the link (status $status): $told"
mv "$scratch/link" "$contest/results/index.htm"
echo "units: run-once.sh, as nobody under umask 077, scored the arguments file's 12 tests into" \
  "a page of mode 644, and refused a misnamed variable and a lost link"

# The entr loop, as the package ships it (the install's is the same file).
[ "$publish" = "$root/usr/share/doc/scoreboard/examples/publish" ] || exit 0
status=0
"$top/dev/need-package" entr entr || status=$?
or_skip "$status" "units' entr loop" "needs entr (Debian package entr), not installed"
wait_for_page() {
  for _ in $(seq 100); do grep -q "$1" "$page" 2>/dev/null && return 0; sleep 0.1; done
  fail "the entr loop did not score $2: $(cat "$scratch/entr.log")"
}
rm "$page"
(cd "$contest/results" && PATH="$bin:$PATH" exec setsid "${as_user[@]}" sh "$publish/entr-loop.sh" "$folder_conf" \
  >"$scratch/entr.log" 2>&1) &
loop=$!
wait_for_page 'mailto:alice' "the contest at its start"
"${as_user[@]}" sh -c "echo '1 0 0' >'$contest/results/paul.txt'"
wait_for_page '>paul.txt<' "a new paul.txt"
"${as_user[@]}" sh -c "printf '1 0 0\n1 0 0\n' >'$contest/results/Zoe.Txt'"
wait_for_page '>Zoe.Txt<' "a new Zoe.Txt"
before=$(cat "$page")
"${as_user[@]}" sh -c "printf '1 0 0\n1 0 0\n' >'$contest/results/paul.txt'"
for _ in $(seq 100); do [ "$(cat "$page")" != "$before" ] && break; sleep 0.1; done
[ "$(cat "$page")" != "$before" ] || fail "the entr loop did not score a changed paul.txt"
# A kill of the loop's shell alone, as of the PID nohup's user knows, ends entr too.
kill -TERM "$loop"
for _ in $(seq 50); do [ -z "$(ps -o pid= -s "$loop")" ] && break; sleep 0.1; done
left=$(ps -o pid=,args= -s "$loop" || true)
[ -z "$left" ] || fail "a kill of the entr loop left: $left"
loop=""
echo "units: the entr loop, run as nobody, scored a new paul.txt, a new Zoe.Txt and a changed" \
  "paul.txt, and a kill of it ended entr too"
