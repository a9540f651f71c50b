#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch folder, runs the
# unpacked scoreboard on the example contest and compares its page with the
# build tree's, checks the systemd units it installs (dev/test-units.sh)
# and its upgrade from the build before it (dev/test-upgrade.sh), and runs
# lintian on the package: no error and no warning.
# Installs what it needs with apt-get when missing and run as root;
# otherwise it is skipped with a one-line message.
#
#   dev/test-package.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd)
status=0
deb=$("$top/dev/build-package.sh" "$build") || status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] || echo "the package did not build"
or_skip "$status" "package test" "cannot build a Debian package here"
lintian_status=0
"$top/dev/need-package" lintian lintian || lintian_status=$?
[ "$lintian_status" = 1 ] && exit 1

scratch=$(mktemp -d)
chmod 755 "$scratch"  # the service's command runs as another user
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
version=$(project_version)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  { echo "the package's version is not the project's $version"; exit 1; }
for tool in $(programs_of "$build"); do
  [ "$("$scratch/root/usr/bin/$tool" --version | head -n 1)" = "$tool $version" ] ||
    { echo "unpacked $tool --version is wrong"; exit 1; }
  [ -f "$scratch/root/usr/share/man/man1/$tool.1.gz" ] || { echo "no man page for $tool"; exit 1; }
done
[ -f "$scratch/root/usr/share/man/man5/scoreboard.5.gz" ] || { echo "no man page of the files"; exit 1; }
[ -f "$scratch/root/usr/share/doc/scoreboard/README.md.gz" ] || { echo "no README"; exit 1; }
[ -n "$(find "$scratch/root/usr/share/doc/scoreboard/doc" -name 'publishing-by-hand.md*')" ] ||
  { echo "no guide to publishing by hand"; exit 1; }
for recipe in index.html nginx-site.conf apache-site.conf entr-loop.sh run-once.sh scoreboard.cron standings.html \
  nginx-contest-site.conf apache-contest-site.conf screen.html part.html; do
  [ -f "$scratch/root/usr/share/doc/scoreboard/examples/publish/$recipe" ] || { echo "no $recipe"; exit 1; }
done
# Compressed, as debhelper compresses documents of more than 4 KiB.
[ -f "$scratch/root/usr/share/doc/scoreboard/README.Debian" ] ||
  [ -f "$scratch/root/usr/share/doc/scoreboard/README.Debian.gz" ] || { echo "no README.Debian"; exit 1; }
# Every file README.Debian names is in the package, by the name it gives
# (a document compressed or not).
for named in $(zcat -f "$scratch/root/usr/share/doc/scoreboard/README.Debian"* | grep -o '/usr/[^ ),]*' | sort -u); do
  compgen -G "$scratch/root${named%.}" >/dev/null || { echo "README.Debian names $named, which the package lacks"; exit 1; }
done
for unit in scoreboard@.service scoreboard@.path scoreboard-contest@.service scoreboard-contest@.path; do
  [ -f "$scratch/root/lib/systemd/system/$unit" ] || { echo "the package installs no $unit"; exit 1; }
done
grep -q '^ExecStart=.* /usr/bin/scoreboard-standings$' "$scratch/root/lib/systemd/system/scoreboard-contest@.service" ||
  { echo "the package's contest service does not run /usr/bin/scoreboard-standings"; exit 1; }
[ -x "$scratch/root/usr/libexec/scoreboard/scoreboard-run" ] &&
  grep -q '^ExecStart=/usr/libexec/scoreboard/scoreboard-run ' "$scratch/root/lib/systemd/system/scoreboard@.service" ||
  { echo "the package's services do not run /usr/libexec/scoreboard/scoreboard-run"; exit 1; }
# The folder of the arguments files, without which the service does not start.
[ -d "$scratch/root/etc/scoreboard" ] || { echo "the package makes no /etc/scoreboard"; exit 1; }
# The maintainer scripts: the account made from the package's sysusers file,
# systemd told of the units on install, upgrade and removal, none enabled.
dpkg-deb -e "$deb" "$scratch/control"
! grep -Eq '(systemctl|deb-systemd-helper|deb-systemd-invoke) .*\b(enable|start)\b' "$scratch/control/postinst" ||
  { echo "the package enables or starts a unit"; exit 1; }
grep -qx '   systemd-sysusers ${DPKG_ROOT:+--root="$DPKG_ROOT"} scoreboard.conf' "$scratch/control/postinst" ||
  { echo "the package's postinst makes no account by systemd-sysusers"; exit 1; }
for script in postinst postrm; do
  grep -qx '      systemctl --system daemon-reload >/dev/null || true' "$scratch/control/$script" ||
    { echo "the package's $script runs no daemon-reload"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q 'systemd | systemd-standalone-sysusers | systemd-sysusers' ||
  { echo "the package does not depend on a systemd-sysusers"; exit 1; }
# The account the file makes, on a scratch root: a system account of its
# own group, with no home and no login.
mkdir -p "$scratch/accounts/etc"
systemd-sysusers --root="$scratch/accounts" "$scratch/root/usr/lib/sysusers.d/scoreboard.conf" 2>/dev/null
account=$(grep '^scoreboard:' "$scratch/accounts/etc/passwd") || { echo "the sysusers file makes no account scoreboard"; exit 1; }
IFS=: read -r _ _ uid gid _ home shell <<<"$account"
[ "$uid" -lt 1000 ] && [ "$gid" = "$(sed -n 's/^scoreboard:x:\([0-9]*\):.*/\1/p' "$scratch/accounts/etc/group")" ] &&
  [ "$home" = /nonexistent ] && [ "$shell" = /usr/sbin/nologin ] ||
  { echo "the sysusers file makes the account $account"; exit 1; }
# The setup command, with its pieces and the sites and pages it fills in.
[ -x "$scratch/root/usr/bin/scoreboard-setup" ] && [ -f "$scratch/root/usr/share/man/man8/scoreboard-setup.8.gz" ] ||
  { echo "the package has no scoreboard-setup and its man page"; exit 1; }
grep -qx 'share=/usr/share/scoreboard' "$scratch/root/usr/bin/scoreboard-setup" ||
  { echo "the packaged scoreboard-setup looks for its pieces elsewhere than /usr/share/scoreboard"; exit 1; }
grep -qx 'checks=/usr/libexec/scoreboard/run-checks.sh' "$scratch/root/usr/bin/scoreboard-setup" &&
  [ -f "$scratch/root/usr/libexec/scoreboard/run-checks.sh" ] ||
  { echo "the packaged scoreboard-setup does not find the runner's checks beside it"; exit 1; }
for piece in setup-layout.sh setup-system.sh index.html standings.html screen.html part.html nginx-site.conf nginx-contest-site.conf \
  apache-site.conf apache-contest-site.conf; do
  [ -f "$scratch/root/usr/share/scoreboard/$piece" ] || { echo "the package has no /usr/share/scoreboard/$piece"; exit 1; }
done
"$top/dev/test-units.sh" "$scratch/root"
"$top/dev/test-upgrade.sh" "$deb"

# The same contest, scored by the unpacked binary and by the build tree's.
for which in package tree; do
  example_contest "$scratch/$which/contest" "$build/scoreboard-directory"
done
(cd "$scratch/package/contest" && "$scratch/root/usr/bin/scoreboard")
(cd "$scratch/tree/contest" && "$build/scoreboard")
cmp "$scratch/package/contest/index.htm" "$scratch/tree/contest/index.htm" ||
  { echo "the packaged scoreboard writes another page"; exit 1; }

if command -v lintian >/dev/null; then
  # lintian says it would rather not run as root, which is no finding.
  findings=$(lintian "$deb" 2>&1 | grep -E '^[EW]: ' || true)
  [ -z "$findings" ] || { echo "lintian:"; echo "$findings"; exit 1; }
  echo "package: $deb unpacks to the same page; lintian reports no error or warning"
else
  echo "package: $deb unpacks to the same page; lintian not installed, not run"
fi
