#!/usr/bin/env bash
# Checks installed systemd units the way an organiser's machine would meet
# them, without ever starting systemd: systemd-analyze verify, the sandbox's
# exposure rating offline (at most 2.0), and the service's own ExecStart
# line, read from the unit with a scratch contest as its instance, run as an
# unprivileged user; it must write the page. Needs root for the last (to
# become that user), and skips it otherwise.
#
#   scripts/test-units.sh ROOT
#
# ROOT is where the units and programs were installed or unpacked: the
# units in ROOT/lib/systemd/system, the programs where their ExecStart says
# under ROOT, the man pages in ROOT/usr/share/man or ROOT/share/man.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$1" && pwd)
units="$root/lib/systemd/system"
"$top/scripts/need-package" systemd-analyze systemd || {
  status=$?
  [ "$status" = 77 ] && { echo "units not checked: needs systemd-analyze (Debian package systemd)"; exit 0; }
  exit "$status"
}
scratch=$(mktemp -d)
lock=""
trap 'rm -rf "$scratch"; [ -n "$lock" ] && rm -f "$lock"' EXIT
chmod 755 "$scratch"
contest="$scratch/srv/contest"
instance=$(systemd-escape --path "$contest")

# Verified by name, as systemctl would load them; Documentation= names man
# pages, which verify looks up.
cp "$units"/scoreboard@.service "$units"/scoreboard@.path "$scratch/"
export MANPATH="$root/usr/share/man:$root/share/man:"
complaints=$(systemd-analyze verify "$scratch/scoreboard@$instance.path" \
  "$scratch/scoreboard@$instance.service" 2>&1) ||
  { echo "systemd-analyze verify: $complaints"; exit 1; }
[ -z "$complaints" ] || { echo "systemd-analyze verify: $complaints"; exit 1; }
rating=$(systemd-analyze security --offline=true --no-pager "$scratch/scoreboard@$instance.service" 2>&1 |
  sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
[ -n "$rating" ] || { echo "systemd-analyze security gave no rating"; exit 1; }
awk -v r="$rating" 'BEGIN { exit !(r <= 2.0) }' ||
  { echo "the service's exposure rating is $rating, above 2.0"; exit 1; }
echo "units: verify accepts both; exposure rating $rating"

if [ "$(id -u)" != 0 ]; then
  echo "ExecStart not run: needs root, to run it as an unprivileged user"
  exit 0
fi
command_line=$(sed -n 's/^ExecStart=//p' "$units/scoreboard@.service")
command_line=${command_line//%i/$instance}
command_line=${command_line//%f/$contest}
command_line=${command_line//\$SCOREBOARD_ARGUMENTS/}
# The programs are where they were installed or unpacked, under ROOT.
read -r -a words <<<"$command_line"
for i in "${!words[@]}"; do
  case "${words[$i]}" in */scoreboard) words[$i]="$root${words[$i]#"$root"}" ;; esac
done
lock=$(printf '%s\n' "${words[@]}" | grep '^/run/lock/' || true)
bin=$(dirname "$(printf '%s\n' "${words[@]}" | grep '/scoreboard$')")

# The contest as the unit expects it, owned by the user the service runs as.
mkdir -p "$contest/results" "$contest/table"
cp "$top"/examples/contest/*.TXT "$contest/results/"
"$bin/scoreboard-directory" build "$top/examples/directory.tsv" "$contest/db.dat"
ln -s ../table/index.htm "$contest/results/index.htm"
chown -R nobody:nogroup "$contest"
(cd "$contest/results" && setpriv --reuid=nobody --regid=nogroup --clear-groups "${words[@]}") ||
  { echo "the service's ExecStart failed: ${words[*]}"; exit 1; }
grep -q '<a href=.mailto:alice@example.org.>' "$contest/table/index.htm" ||
  { echo "the service's ExecStart wrote no page"; exit 1; }
echo "units: the service's ExecStart, run as nobody, wrote the page"
