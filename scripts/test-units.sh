#!/usr/bin/env bash
# Checks installed systemd units the way an organiser's machine would meet
# them, without ever starting systemd: systemd-analyze verify, the sandbox's
# exposure rating offline (at most 2.0), the assertion that keeps a contest
# without its arguments file from starting (evaluated by systemd-analyze),
# and the README's steps on a scratch contest, with nobody as the service's
# user: the folders and owners, the link (refused while it is root's, run
# once it is the user's), and the service's own ExecStart line, read from
# the unit with its arguments file, run as that user. Then the lock: another
# account cannot even open it, a run waits for the service's user holding
# it, and gives up after its wait. Where ROOT holds the package's entr loop,
# that loop runs too, and a new lower-case result file must reach the page.
# Needs root for all but the first checks (to become those users), and
# skips them otherwise.
#
#   scripts/test-units.sh ROOT
#
# ROOT is where the units and programs were installed or unpacked: the
# units in ROOT/lib/systemd/system, the programs where their ExecStart says
# under ROOT, the man pages in ROOT/usr/share/man or ROOT/share/man.
set -eu
. "$(dirname "$0")/lib.sh"
root=$(cd "$1" && pwd)
units="$root/lib/systemd/system"
service="$units/scoreboard@.service"
status=0
"$top/scripts/need-package" systemd-analyze systemd || status=$?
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
instance=$(systemd-escape --path "$contest")

# Verified by name, as systemctl would load them; Documentation= names man
# pages, which verify looks up.
cp "$service" "$units"/scoreboard@.path "$scratch/"
export MANPATH="$root/usr/share/man:$root/share/man:"
complaints=$(systemd-analyze verify "$scratch/scoreboard@$instance.path" \
  "$scratch/scoreboard@$instance.service" 2>&1) || fail "systemd-analyze verify: $complaints"
[ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"
rating=$(systemd-analyze security --offline=true --no-pager "$scratch/scoreboard@$instance.service" 2>&1 |
  sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
[ -n "$rating" ] || fail "systemd-analyze security gave no rating"
awk -v r="$rating" 'BEGIN { exit !(r <= 2.0) }' || fail "the service's exposure rating is $rating, above 2.0"

# Without its arguments file the service must not start: systemd evaluates
# the unit's own assertion, pointed at a scratch /etc.
assertion=$(sed -n 's/^AssertPathExists=//p' "$service")
[ "$assertion" = "/etc/scoreboard/%i.conf" ] || fail "the service asserts '$assertion', not its arguments file"
grep -qx 'EnvironmentFile=/etc/scoreboard/%i.conf' "$service" || fail "the arguments file is not the service's"
conf="$scratch/etc/scoreboard/$instance.conf"
mkdir -p "$(dirname "$conf")"
! systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
  fail "the service would start without $conf"
echo 'SCOREBOARD_ARGUMENTS="12 6 3 7"' >"$conf"
systemd-analyze condition "AssertPathExists=$conf" >/dev/null 2>&1 ||
  fail "the service would not start with $conf"

command_line=$(sed -n 's/^ExecStart=//p' "$service")
# A bounded wait for the lock, and a start timeout above it.
wait_seconds=$(sed -n 's/.*--wait \([0-9]*\) .*/\1/p' <<<"$command_line")
[ -n "$wait_seconds" ] || fail "the service waits for its lock without bound: $command_line"
timeout=$(sed -n 's/^TimeoutStartSec=//p' "$service")
timeout_us=$(systemd-analyze timespan "$timeout" 2>/dev/null | sed -n 's/^ *μs: //p')
[ -n "$timeout_us" ] && [ "$timeout_us" -gt $((wait_seconds * 1000000)) ] ||
  fail "the service's start timeout '$timeout' is not above its wait of $wait_seconds s"
echo "units: verify accepts both; exposure rating $rating; no start without $instance.conf;" \
  "the lock waited for $wait_seconds s at most, a start ended after $timeout"

if [ "$(id -u)" != 0 ]; then
  echo "units: the README's steps not run: needs root, to run them as an unprivileged user"
  exit 0
fi
# The line as systemd runs it: %i and %f replaced, the arguments split at blanks.
arguments=$(sed -n 's/^SCOREBOARD_ARGUMENTS="\(.*\)"$/\1/p' "$conf")
command_line=${command_line//%i/$instance}
command_line=${command_line//%f/$contest}
command_line=${command_line//\$SCOREBOARD_ARGUMENTS/$arguments}
# The programs are where they were installed or unpacked, under ROOT.
read -r -a words <<<"$command_line"
for i in "${!words[@]}"; do
  case "${words[$i]}" in */scoreboard) words[$i]="$root${words[$i]#"$root"}" ;; esac
done
for i in "${!words[@]}"; do
  case "${words[$i]}" in */scoreboard) lock=${words[$((i - 1))]} ;; esac
done
[ "$lock" = "$contest/table" ] || fail "the service locks $lock, not the contest's table/"
bin=$(dirname "$(printf '%s\n' "${words[@]}" | grep '/scoreboard$')")
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
run_service() { (cd "$contest/results" && umask 022 && "${as_user[@]}" "$@"); }

# The README's steps: the results folder (the judging system's; root's
# here), table/ the user's and openable by nobody else, db.dat readable.
install -d -o nobody -g nogroup -m 0711 "$contest/table"
example_contest "$contest/results" "$bin/scoreboard-directory"
chmod 644 "$contest/db.dat"
page="$contest/table/index.htm"
# The link made by root alone, a slip: the run refuses it and makes no page.
ln -s ../table/index.htm "$contest/results/index.htm"
status=0
run_service "${words[@]}" >/dev/null 2>&1 || status=$?
[ "$status" = 5 ] && [ ! -e "$page" ] || fail "a link root made was followed (status $status)"
# The link made the user's, as the steps say: the first run writes the page.
chown -h nobody:nogroup "$contest/results/index.htm"
# shellcheck disable=SC2086 # the arguments are words, as systemd splits them
run_service "$bin/scoreboard-check" $arguments >/dev/null ||
  fail "scoreboard-check, run as the user, says a run would stop"
run_service "${words[@]}" || fail "the service's ExecStart failed: ${words[*]}"
grep -q '<a href=.mailto:alice@example.org.>' "$page" || fail "the service's ExecStart wrote no page"
# The arguments of the file were the run's: 12 marks a row, not 20.
marks=$(grep -m 1 -A 2 'mailto:alice' "$page" | grep -o '&nbsp; [.TFO?]' | wc -l)
[ "$marks" = 12 ] || fail "a row has $marks marks, not the arguments file's 12"
[ "$(stat -c '%U %a' "$page")" = "nobody 644" ] || fail "the page is $(stat -c '%U %a' "$page")"

# Another account may not open the lock, so it cannot hold it either.
other=(setpriv --reuid=64999 --regid=64999 --clear-groups)
status=0
"${other[@]}" flock -n "$lock" true 2>/dev/null || status=$?
[ "$status" = 66 ] || fail "another account could open the lock (flock ended $status)"
# Held by the service's user (a run of cron's, say): a run with a wait of
# 1 s gives up with 75 and keeps the page; the unit's own wait outlasts it.
before=$(cat "$page")
"${as_user[@]}" flock "$lock" sleep 3 &
holder=$!
for _ in $(seq 50); do flock -n "$lock" true || break; sleep 0.1; done
short=("${words[@]}")
for i in "${!short[@]}"; do [ "${short[$i]}" = "$wait_seconds" ] && short[$i]=1; done
status=0
run_service "${short[@]}" || status=$?
[ "$status" = 75 ] && [ "$(cat "$page")" = "$before" ] || fail "a run did not give up the held lock (status $status)"
echo '1 0 0' >"$contest/results/ALICE.TXT"
run_service "${words[@]}" || fail "a run did not wait for the lock's holder"
wait "$holder"
[ "$(cat "$page")" != "$before" ] || fail "the run that waited wrote no new page"
echo "units: the README's steps, run as nobody: a link of root's refused, the user's followed;" \
  "the arguments file's 12 tests; another account cannot open the lock; a run waits for its holder"

# The entr loop as the package ships it, run as the service's user.
entr_loop="$root/usr/share/doc/scoreboard/examples/publish/entr-loop.sh"
[ -f "$entr_loop" ] || exit 0
status=0
"$top/scripts/need-package" entr entr || status=$?
or_skip "$status" "units' entr loop" "needs entr (Debian package entr), not installed"
chown nobody:nogroup "$contest/results"  # nobody writes the results here, as a judging system would
wait_for_page() {
  for _ in $(seq 100); do grep -q "$1" "$page" 2>/dev/null && return 0; sleep 0.1; done
  fail "the entr loop did not score $2: $(cat "$scratch/entr.log")"
}
rm "$page"
# shellcheck disable=SC2086
(cd "$contest/results" && PATH="$bin:$PATH" exec setsid "${as_user[@]}" sh "$entr_loop" $arguments \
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
kill -TERM -- "-$loop"
loop=""
echo "units: the entr loop, run as nobody, scored a new paul.txt, a new Zoe.Txt and a changed paul.txt"
