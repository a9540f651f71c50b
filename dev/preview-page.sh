#!/usr/bin/env bash
# Prints the page a web server would send around a table: the including page
# (publish/index.html) with the table in place of its include, so
# that a browser shows it right without a server (`make demo`, the Windows zip).
#
#   dev/preview-page.sh TABLE >preview.html
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$1" ]
awk -v table="$1" \
  '/^<!-- The table/ { next } /<!--#include/ { while ((getline line < table) > 0) print line; next } { print }' \
  "$top/publish/index.html"
