#!/usr/bin/env bash
# The runner (publish/scoreboard-run) as a person and the loops meet it,
# with the build's programs: a run writes only what the runner does not
# count as a change, so that nothing it writes starts another (a part's
# page written in the part's folder, where the part has no link, or a
# part whose folder's name holds a line end), while a result file added
# during a run is still scored by the next; and a signal to the runner (a
# Ctrl-C at the terminal, to its whole process group; a SIGTERM or SIGHUP
# to it alone) ends its run too, which gets its break and is gone, and
# the runner ends by that signal, running nothing after it. So does a kill
# of the entr loop's shell alone (with Debian's entr) end the run under
# way, and entr.
#
#   dev/test-runner.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
test_name="runner test"
build=$(cd "$1" && pwd)
runner=$top/publish/scoreboard-run
scratch=$(mktemp -d)
started=""
standin_group=""
trap 'kill -KILL -- ${started:+"-$started"} ${standin_group:+"-$standin_group"} 2>/dev/null || true
  rm -rf "$scratch"' EXIT
# waiting WHAT COMMAND...: runs COMMAND until it fails, for 10 s at most.
waiting() {
  local what=$1 tries=0
  shift
  while "$@"; do
    sleep 0.05
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || fail "$what"
  done
}

# contest FOLDER: the whole example contest as the README lays it out,
# table/ with every page, and a link to each.
contest() {
  example_whole_contest "$1" "$build/scoreboard-directory"
  mkdir -p "$1/table/apples" "$1/table/pears"
  for page in standings.htm standings.svg; do ln -s "table/$page" "$1/$page"; done
  for part in apples pears; do ln -s "../table/$part/index.htm" "$1/$part/index.htm"; done
}

# A stand-in for the standings that counts its runs, runs the real ones,
# and after the first makes the change it is given; it gives up after 5
# runs, so that runs that would never end fail the test.
mkdir -p "$scratch/bin"
standings=$scratch/bin/scoreboard-standings
echo 'SCOREBOARD_STANDINGS=--chart' >"$scratch/contest.conf"
cases=0
# runs CASE EXPECTED CHANGE SETUP: the runner's runs in a fresh contest
# after SETUP, with CHANGE made during the first.
runs() {
  local folder count
  cases=$((cases + 1))
  folder=$scratch/contest$cases
  contest "$folder"
  (cd "$folder" && eval "$4")
  printf '%s\n' '#!/bin/sh' "echo run >>'$folder.log'" \
    "[ \"\$(wc -l <'$folder.log')\" -le 5 ] || exit 99" \
    "'$build/scoreboard-standings' \"\$@\" || exit" \
    "[ \"\$(wc -l <'$folder.log')\" = 1 ] || exit 0" "$3" >"$standings"
  chmod 755 "$standings"
  (cd "$folder" && "$runner" --wait=5 --limit=60 "$scratch/contest.conf" "$standings") ||
    fail "$1: the runner failed"
  count=$(wc -l <"$folder.log")
  [ "$count" = "$2" ] || fail "$1: $count runs, not $2"
}
runs "a part's page written in its folder" 1 : 'rm pears/index.htm'
runs "a part's folder with a line end in its name" 1 : \
  "printf 'new\\\\nline\\tNew\\n' >>contest.tsv && mkdir 'new
line' && cp apples/ALICE.TXT 'new
line/'"
runs "a result file added during a run, beside a page" 2 'echo "1 0 0" >pears/ZOE.TXT' 'rm pears/index.htm'
[ -f "$scratch/contest1/pears/index.htm" ] || fail "the part without its link got no page in its folder"

# A stand-in for scoreboard that notes its start and its break, and waits.
folder=$scratch/folder
mkdir -p "$folder/results" "$folder/table"
ln -s ../table/index.htm "$folder/results/index.htm"
echo '1 0 0' >"$folder/results/ALICE.TXT"
echo 'SCOREBOARD_ARGUMENTS=20 10 5 10' >"$scratch/folder.conf"
cat >"$scratch/bin/scoreboard" <<EOF
#!/bin/sh
echo "started \$\$" >>"$scratch/signal.log"
trap 'echo break >>"$scratch/signal.log"; exit 255' INT TERM HUP
sleep 60 &
wait
EOF
chmod 755 "$scratch/bin/scoreboard"
not_started() { ! grep -q started "$scratch/signal.log"; }
# running PID: the process is there, and no zombie.
running() { ps -o stat= -p "$1" | grep -q '^[^Z]'; }
# start COMMAND...: COMMAND in the results folder, as a shell in the
# foreground starts it (no signal ignored, a process group of its own),
# once the stand-in has started.
start() {
  : >"$scratch/signal.log"
  (cd "$folder/results" && exec setsid env --default-signal=INT,TERM,HUP "$@") &
  started=$!
  waiting "the stand-in never started" not_started
  standin=$(sed -n 's/^started //p' "$scratch/signal.log")
  standin_group=$(ps -o pgid= -p "$standin" | tr -d ' ')
}
# broken WHAT: the stand-in got its break, once, and is gone.
broken() {
  waiting "$1: its run goes on" kill -0 "$standin" 2>/dev/null
  [ "$(cat "$scratch/signal.log")" = "started $standin
break" ] || fail "$1: the run was not broken, or ran again: $(cat "$scratch/signal.log")"
  standin_group=""
}
# stop SIGNAL WHOM: the runner sent SIGNAL during its run, to WHOM: "group"
# or "runner". Its time limit is far beyond the 10 s it has to end.
stop() {
  local signal=$1 whom=$2 status
  start "$runner" --limit=120 "$scratch/folder.conf" "$scratch/bin/scoreboard"
  # The shell's words of a job that a signal ended are not this test's.
  exec 3>&2 2>/dev/null
  if [ "$whom" = group ]; then kill -s "$signal" -- "-$started"; else kill -s "$signal" "$started"; fi
  waiting "SIG$signal to the $whom: the runner goes on" running "$started"
  status=0
  wait "$started" || status=$?
  exec 2>&3 3>&-
  started=""
  [ "$status" = $((128 + $(kill -l "$signal"))) ] ||
    fail "SIG$signal to the $whom: the runner ended with $status, not by the signal"
  broken "SIG$signal to the $whom"
}
stop INT group
stop TERM runner
stop HUP runner
echo "runner: no run again for a part's page in its folder nor a folder with a line end, a file" \
  "added during a run scored; SIGINT to the group, SIGTERM and SIGHUP to the runner end its run"

# The entr loop and run-once.sh beside the runner, as an install lays them
# out, with the stand-in for scoreboard; a kill of the loop's shell alone,
# as of the PID nohup's user knows.
need_or_skip "runner's entr loop" entr entr
examples=$scratch/examples
mkdir -p "$examples"
cp "$top/publish/entr-loop.sh" "$runner" "$top/publish/run-checks.sh" "$examples/"
sed 's|@RUNNER_FROM_EXAMPLES@|scoreboard-run|; s|@BINDIR_FROM_EXAMPLES@|../bin|' \
  "$top/publish/run-once.sh.in" >"$examples/run-once.sh"
start sh "$examples/entr-loop.sh" "$scratch/folder.conf"
loop=$started
kill -TERM "$loop"
wait "$loop" || true
started=""
broken "a kill of the entr loop"
waiting "a kill of the entr loop left $(ps -o args= -s "$loop")" test -n "$(ps -o pid= -s "$loop")"
echo "runner: a kill of the entr loop ends entr and its run"
