#!/usr/bin/env bash
# Formats each man page and fails on any warning; skipped where man is missing.
set -u
if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: man pages not checked"
  exit 0
fi
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    status=1
  fi
done
exit $status
