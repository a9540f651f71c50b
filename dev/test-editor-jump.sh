#!/usr/bin/env bash
# Every message of the four tools that names a place in a file must be one
# an editor jumps to: each tool's words on a contest with faults in it are
# loaded into vim's quickfix list with vim's default 'errorformat', and every
# line in the form FILE:LINE: must land on that file and that line, while no
# other line may land anywhere.
#
#   dev/test-editor-jump.sh BUILD_DIR
set -u
. "$(dirname "$0")/lib.sh"
build=$(cd "$1" && pwd)
need_or_skip "editor jumps check" vim vim-nox
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work="$scratch/work"
mkdir -p "$work"
cd "$work"
printf '1 0 0\r\n1 0 0\r\n1 0 0\r\nO 0 0\r\n' >lukas.txt
printf '1 0 0\r\n\r\n1 0\r\n0 0 7\r\n1 0 0\r\n1 0 0\r\n' >'ana maria.txt'
printf 'ann\tAnn\ta@x\nALEXANDRA\tAlexandra\talex@x\n\tNobody\tn@x\n BO\tBo\tbo@x\n' >people.tsv

words="$scratch/words"
{
  "$build/scoreboard" 4 4 5 5
  "$build/scoreboard-check" 4 4 5 5
  "$build/scoreboard-directory" build people.tsv ../db.dat
  # The folder above as a contest of one part, work: a bad line of
  # contest.tsv, then the part's own bad token.
  printf 'work\tWork\t4 4 5 5\n../up\tUp\n' >../contest.tsv
  (cd .. && "$build/scoreboard-standings")
  printf 'work\tWork\t4 4 5 5\n' >../contest.tsv
  (cd .. && "$build/scoreboard-standings")
} >"$words" 2>&1

# What our own form says: the place every FILE:LINE: line names.
expected=$(sed -n 's/^\(.*\):\([0-9][0-9]*\): .*/\1|\2/p' "$words")
[ "$(printf '%s\n' "$expected" | grep -c .)" -ge 6 ] ||
  { echo "too few located messages to check:"; cat "$words"; exit 1; }
vim -N -u NONE -i NONE -es -c 'set errorformat&' -c "cgetfile $words" \
  -c "redir! > $scratch/landed" \
  -c 'for e in getqflist() | if e.valid | echo bufname(e.bufnr) . "|" . e.lnum | endif | endfor' \
  -c 'redir END' -c 'qa!' </dev/null
landed=$(grep . "$scratch/landed")
if [ "$landed" != "$expected" ]; then
  echo "vim's default errorformat lands elsewhere than the messages say:"
  diff <(printf '%s\n' "$expected") <(printf '%s\n' "$landed")
  echo "the messages:"
  cat "$words"
  exit 1
fi
echo "editor jumps: $(printf '%s\n' "$expected" | wc -l) located messages of the four tools land on their file and line in vim"
