#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks that both programs and
# both man pages land where users look for them.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/scoreboard bin/scoreboard-directory \
            share/man/man1/scoreboard.1 share/man/man1/scoreboard-directory.1; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file"; exit 1; }
done
[ -x "$prefix/bin/scoreboard" ] && [ -x "$prefix/bin/scoreboard-directory" ]
"$prefix/bin/scoreboard-directory" 2>&1 | grep -q '^usage: scoreboard-directory build'
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
