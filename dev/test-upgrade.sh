#!/usr/bin/env bash
# The package's upgrade, from the build before it to this one, then this
# one installed again, by dpkg into a scratch root of its own (dpkg --root,
# the maintainer scripts run outside it with DPKG_ROOT, as Debian installs
# into a chroot): a folder laid out for the account the package makes, its
# path unit enabled, keeps publishing. The build before is this .deb with a
# lower version and a service unit of its own. After each install the
# service's own command line, read from the unit dpkg put there, is run as
# the unit's account; the upgrade must put the new unit in place, keep it
# enabled, and leave the account, the arguments file and every file of the
# folder as they were. Then the maintainer scripts as an upgrade runs them
# where systemd runs, in a mount namespace of the test's own whose /run
# says so, with stand-ins for systemctl and systemd-sysusers: systemd is
# told to reload its units, and nothing is enabled or started. Needs root
# (to own files as the account and become it); skipped otherwise, and
# failed under CI.
#
#   dev/test-upgrade.sh DEB
set -eu
. "$(dirname "$0")/lib.sh"
test_name="upgrade test"
deb=$(realpath "$1")
if [ "$(id -u)" != 0 ]; then
  [ "${CI:-}" != true ] || fail "needs root, and under CI that fails"
  skip "upgrade test" "needs root, to own files as the package's account and become it"
fi
scratch=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
chmod 755 "$scratch" # the account passes through it
version=$(dpkg-deb -f "$deb" Version)
previous=$version~before
unit=lib/systemd/system/scoreboard@.service

# The build before: this one's files with a lower version, and a service
# unit that differs, so that the upgrade has a unit to replace.
dpkg-deb -R "$deb" "$scratch/previous"
sed -i "s/^Version: .*/Version: $previous/" "$scratch/previous/DEBIAN/control"
sed -i '1i # the build before' "$scratch/previous/$unit"
(cd "$scratch/previous" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb -b "$scratch/previous" "$scratch/previous.deb" >/dev/null

root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# dpkg_install DEB VERSION: dpkg -i into the scratch root; the package installed
# and configured, at VERSION. Its dependencies are the machine's.
dpkg_install() {
  dpkg --root="$root" --force-script-chrootless --force-depends -i "$1" >"$scratch/dpkg.log" 2>&1 ||
    fail "dpkg -i $1 failed: $(cat "$scratch/dpkg.log")"
  [ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version} ${Status}' scoreboard)" = \
    "$2 install ok installed" ] || fail "after dpkg -i $1, scoreboard is not $2, installed"
}
dpkg_install "$scratch/previous.deb" "$previous"

# A folder laid out as the service wants it, for the account the package
# made, as publishing by hand lays it out: results/ root's, table/ and
# its page the account's, the account's link, the arguments file, the
# path unit enabled.
account=$(sed -n 's/^User=//p' "$root/$unit")
IFS=: read -r _ _ uid gid _ < <(grep "^$account:" "$root/etc/passwd") ||
  fail "the package made no account $account"
folder=$scratch/srv/contest
example_contest "$folder/results" "$root/usr/bin/scoreboard-directory" >/dev/null
chmod 644 "$folder/db.dat"
mkdir "$folder/table"
chown "$uid:$gid" "$folder/table"
chmod 0711 "$folder/table"
: >"$folder/table/index.htm"
chown "$uid:$gid" "$folder/table/index.htm"
ln -s ../table/index.htm "$folder/results/index.htm"
chown -h "$uid:$gid" "$folder/results/index.htm"
instance=$(systemd-escape --path "$folder")
echo 'SCOREBOARD_ARGUMENTS="12 6 3 7"' >"$root/etc/scoreboard/$instance.conf"
systemctl --root="$root" enable "scoreboard@$instance.path" 2>/dev/null

# The service's ExecStart, of the unit the scratch root holds now, for the
# folder, every path in it under the scratch root, run as the account in
# its working folder; then the page must hold PARTICIPANT's row of 12 marks.
publishes() {
  local words
  read -r -a words <<<"$(sed -n 's/^ExecStart=//p' "$root/$unit")"
  words=("${words[@]//%i/$instance}")
  words=("${words[@]/#\//$root/}")
  (cd "$folder/results" && setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "${words[@]}") ||
    fail "$1: the service's command line failed"
  [ "$(grep -m 1 -A 2 "$2" "$folder/table/index.htm" | grep -o '&nbsp; [.TFO?]' | wc -l)" = 12 ] ||
    fail "$1: the page holds no row of 12 marks for $2"
}
publishes "the build before" mailto:alice
# What the organiser made and the package's account: nothing of it may change.
kept() {
  find "$folder" "$root/etc" -printf '%p %U:%G %m %l\n' | sort
  find "$folder" "$root/etc" -type f -exec md5sum {} + | sort
}
before=$(kept)

dpkg_install "$deb" "$version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$unit" | cmp -s - "$root/$unit" || fail "the upgrade left the unit before"
[ "$(systemctl --root="$root" is-enabled "scoreboard@$instance.path")" = enabled ] ||
  fail "the path unit is not enabled after the upgrade"
[ "$(kept)" = "$before" ] || fail "the upgrade changed: $(diff <(echo "$before") <(kept))"
cp "$folder/results/ALICE.TXT" "$folder/results/ZOE.TXT"
publishes "the upgrade" ZOE.TXT
before=$(kept)
dpkg_install "$deb" "$version"
[ "$(kept)" = "$before" ] || fail "the second install changed: $(diff <(echo "$before") <(kept))"
publishes "the second install" ZOE.TXT

# The maintainer scripts of an upgrade where systemd runs: the old
# package's postrm, then the new one's postinst. systemd is never started:
# /run/systemd/system is a folder of a scratch /run in the namespace alone.
mkdir "$scratch/bin"
for command in systemctl systemd-sysusers; do
  printf '#!/bin/sh\necho "%s $*" >>%s/calls\n' "$command" "$scratch" >"$scratch/bin/$command"
  chmod 755 "$scratch/bin/$command"
done
: >"$scratch/calls"
unshare --mount true 2>/dev/null || skip "upgrade test's maintainer scripts" "cannot make a mount namespace here"
unshare --mount env PATH="$scratch/bin:$PATH" sh -c '
  mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system &&
    "$1/postrm" upgrade "$3" && "$2/scoreboard.postinst" configure "$4"' \
  sh "$scratch/previous/DEBIAN" "$root/var/lib/dpkg/info" "$version" "$previous" ||
  fail "the maintainer scripts of an upgrade failed"
[ "$(cat "$scratch/calls")" = "$(printf '%s\n' 'systemctl --system daemon-reload' 'systemd-sysusers scoreboard.conf')" ] ||
  fail "an upgrade's maintainer scripts ran otherwise than daemon-reload and the account's sysusers: $(cat "$scratch/calls")"
echo "upgrade: from $previous to $version and again, a laid-out folder kept publishing with the new" \
  "unit, still enabled, its account, arguments file and files unchanged; the scripts of an upgrade" \
  "reload systemd's units and enable and start nothing"
