#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that both programs and
# both man pages land where users look for them.
set -eu
build=$1
prefix=$(mktemp -d)
chmod 755 "$prefix"  # the service's command runs as another user
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/scoreboard bin/scoreboard-directory bin/scoreboard-check \
            share/man/man1/scoreboard.1 share/man/man1/scoreboard-directory.1 \
            share/man/man1/scoreboard-check.1 lib/systemd/system/scoreboard@.service \
            lib/systemd/system/scoreboard@.path; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$prefix/bin/scoreboard" ] && [ -x "$prefix/bin/scoreboard-directory" ] &&
  [ -x "$prefix/bin/scoreboard-check" ]
"$prefix/bin/scoreboard-directory" 2>&1 | grep -q '^usage: scoreboard-directory build'
for tool in scoreboard scoreboard-directory scoreboard-check; do
  "$prefix/bin/$tool" --version | grep -q "^$tool [0-9]" || { echo "$tool --version"; exit 1; }
done
grep -q "^ExecStart=.* $prefix/bin/scoreboard " "$prefix/lib/systemd/system/scoreboard@.service" ||
  { echo "the installed service does not run $prefix/bin/scoreboard"; exit 1; }
"$(dirname "$0")/test-units.sh" "$prefix"
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
