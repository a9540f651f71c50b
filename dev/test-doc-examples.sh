#!/usr/bin/env bash
# Runs every example of the tools' words in the README, doc/ and the man
# pages, and fails on any the tools do not say (dev/check-doc-examples.py).
#
#   dev/test-doc-examples.sh BUILD_DIR
set -u
. "$(dirname "$0")/lib.sh"
need_or_skip "documents' examples" python3 python3
exec python3 "$top/dev/check-doc-examples.py" "$1"
