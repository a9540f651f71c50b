#!/usr/bin/env bash
# The one reader of the file `layers` (cmake/layers.cmake), which the build
# and dev/check-layers.sh both use: comments at the end of a line and on
# lines of their own, blank lines and blanks around the names are no part of
# a folder's list; any other line is refused with its file and line.
set -u
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' '# the order' 'base:' 'platform: base   # the system' '' \
  '  results:  platform base ' 'check: results# no blank before it' >"$scratch/layers"
read_back=$(cmake -DLAYERS="$scratch/layers" -P cmake/layers.cmake) ||
  { echo "the reader refused a good file"; exit 1; }
expected=$'base:\nplatform: base\nresults: platform base\ncheck: results'
[ "$read_back" = "$expected" ] ||
  { echo "the reader read:"; echo "$read_back"; echo "instead of:"; echo "$expected"; exit 1; }
printf '%s\n' 'base:' 'platform base' >"$scratch/bad"
if refusal=$(cmake -DLAYERS="$scratch/bad" -P cmake/layers.cmake 2>&1); then
  echo "the reader took a line without a colon"
  exit 1
fi
case "$refusal" in
  *"$scratch/bad:2: "*) ;;
  *) echo "the refusal names no line: $refusal"; exit 1 ;;
esac
echo "layers reader: comments and blanks are no folders; a bad line is refused by its line"
