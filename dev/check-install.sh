#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a packager does with DESTDIR
# (make install DESTDIR=...), and checks that every program, its man page,
# the units and the examples land where users look for them, that each
# program runs there, and that make uninstall takes away every file it put
# there.
#
#   dev/check-install.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd)
prefix=$(mktemp -d)
chmod 755 "$prefix"  # the service's command runs as another user
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
mapfile -t programs < <(programs_of "$build")
for program in "${programs[@]}"; do
  for file in "bin/$program" "share/man/man1/$program.1"; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
  done
  [ -x "$prefix/bin/$program" ] || { echo "not executable: bin/$program"; exit 1; }
  "$prefix/bin/$program" --version | grep -q "^$program [0-9]" || { echo "$program --version"; exit 1; }
done
for file in share/man/man5/scoreboard.5 share/doc/scoreboard/doc/publishing-by-hand.md \
  share/doc/scoreboard/doc/links.md share/doc/scoreboard/doc/limits.md; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
for unit in scoreboard@.service scoreboard@.path scoreboard-contest@.service scoreboard-contest@.path; do
  [ -e "$prefix/lib/systemd/system/$unit" ] || { echo "not installed: lib/systemd/system/$unit"; exit 1; }
done
# The examples, where the README names them.
for example in directory.tsv contest/ALICE.TXT publish/run-once.sh publish/scoreboard.cron publish/entr-loop.sh \
  publish/index.html publish/screen.html publish/part.html; do
  [ -f "$prefix/share/doc/scoreboard/examples/$example" ] ||
    { echo "not installed: share/doc/scoreboard/examples/$example"; exit 1; }
done
"$prefix/bin/scoreboard-directory" --help | grep -q '^Usage: scoreboard-directory build'
# The setup command, its man page, and the pieces and recipes it reads.
[ "$("$prefix/bin/scoreboard-setup" --version)" = "scoreboard-setup $(project_version)" ] ||
  { echo "scoreboard-setup --version"; exit 1; }
"$prefix/bin/scoreboard-setup" --help | grep -q '^Usage: scoreboard-setup \[OPTION\]\.\.\. FOLDER$' ||
  { echo "scoreboard-setup --help"; exit 1; }
for file in share/man/man8/scoreboard-setup.8 share/scoreboard/setup-layout.sh share/scoreboard/nginx-site.conf \
  share/scoreboard/apache-contest-site.conf share/scoreboard/standings.html; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
grep -q "^ExecStart=.* $prefix/bin/scoreboard$" "$prefix/lib/systemd/system/scoreboard@.service" ||
  { echo "the installed service does not run $prefix/bin/scoreboard"; exit 1; }
grep -q "^ExecStart=.* $prefix/bin/scoreboard-standings$" \
  "$prefix/lib/systemd/system/scoreboard-contest@.service" ||
  { echo "the installed contest's service does not run $prefix/bin/scoreboard-standings"; exit 1; }
# The runner both services run their runs by, where they name it, and
# beside it the rules of its checks, where the setup command reads them.
[ -x "$prefix/libexec/scoreboard/scoreboard-run" ] || { echo "not installed: libexec/scoreboard/scoreboard-run"; exit 1; }
grep -qx "checks=$prefix/libexec/scoreboard/run-checks.sh" "$prefix/bin/scoreboard-setup" &&
  [ -f "$prefix/libexec/scoreboard/run-checks.sh" ] ||
  { echo "the runner's checks are not where scoreboard-setup reads them"; exit 1; }
for service in scoreboard@.service scoreboard-contest@.service; do
  grep -q "^ExecStart=$prefix/libexec/scoreboard/scoreboard-run " "$prefix/lib/systemd/system/$service" ||
    { echo "the installed $service does not run $prefix/libexec/scoreboard/scoreboard-run"; exit 1; }
done
"$(dirname "$0")/test-units.sh" "$prefix"

# As a packager installs: the files under DESTDIR, the units naming PREFIX's
# programs; then make uninstall's script takes every one of them away.
destination=$(mktemp -d)
trap 'rm -rf "$prefix" "$destination"' EXIT
DESTDIR=$destination cmake --install "$build" --prefix /usr/local >/dev/null
for program in "${programs[@]}"; do
  [ -x "$destination/usr/local/bin/$program" ] || { echo "DESTDIR: no bin/$program"; exit 1; }
done
grep -q "^ExecStart=.* /usr/local/bin/scoreboard$" \
  "$destination/usr/local/lib/systemd/system/scoreboard@.service" ||
  { echo "under DESTDIR, the service does not run the prefix's scoreboard"; exit 1; }
DESTDIR=$destination "$top/dev/uninstall.sh" "$build" /usr/local >/dev/null
left=$(find "$destination" -type f)
[ -z "$left" ] || { echo "uninstall left: $left"; exit 1; }
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
