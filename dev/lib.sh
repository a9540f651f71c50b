# What the scripts of make test share, in one place; sourced, never run:
#
#   . "$(dirname "$0")/lib.sh"      (sets $top, the project's top folder)
#
# Bash only.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# skip WHAT WHY: ends the script as passed, saying in one line what did not
# run here and why, as every part of make test does that lacks what it needs.
skip() {
  echo "$1 skipped: $2"
  exit 0
}

# The script's own name in its words, as "setup test failed: ...": a
# script sets test_name after sourcing this file.
test_name="test"

# fail WHY...: ends the script as failed, in one line that names it.
fail() {
  echo "$test_name failed: $*"
  exit 1
}

# or_skip STATUS WHAT WHY: after a command that answers as need-package
# does (0 it is there, 77 it cannot be had here, anything else a failure,
# as under CI), goes on, skips the script, or fails it.
or_skip() {
  case $1 in
    0) ;;
    77) skip "$2" "$3" ;;
    *) exit 1 ;;
  esac
}

# need_or_skip WHAT COMMAND-OR-PATH PACKAGE...: makes sure the command is
# there (dev/need-package, which installs it when it may), or skips.
need_or_skip() {
  local what=$1
  shift
  "$top/dev/need-package" "$@"
  or_skip $? "$what" "needs $1 (Debian package ${*:2}), not installed"
}

# The project's version, as CMakeLists.txt's project() states it.
project_version() {
  sed -n 's/^project(scoreboard VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt"
}

# The programs a build made, one a line, as CMake lists them (BUILD/programs.txt).
programs_of() {
  cat "$1/programs.txt"
}

# example_contest FOLDER DIRECTORY_TOOL: the example contest's result files
# in FOLDER and its participant directory in FOLDER/../db.dat, where a run in
# FOLDER looks for it, written from examples/directory.tsv by DIRECTORY_TOOL
# (a scoreboard-directory).
example_contest() {
  mkdir -p "$1"
  cp "$top"/examples/contest/*.TXT "$1/"
  "$2" build "$top/examples/directory.tsv" "$1/../db.dat"
}

# example_whole_contest FOLDER DIRECTORY_TOOL: a whole contest of two parts
# made from the example contest, in FOLDER, as every script that needs one
# lays it out: apples, the example contest, with the defaults; pears, three
# of its participants (ALICE, BOB and CAROL), with 12 tests (12 6 3 7) and a
# title with markup in it; contest.tsv naming both, and FOLDER/db.dat.
example_whole_contest() {
  example_contest "$1/apples" "$2"
  mkdir -p "$1/pears"
  cp "$top"/examples/contest/{ALICE,BOB,CAROL}.TXT "$1/pears/"
  printf '# folder\ttitle\targuments\napples\tApples\t\npears\tPears & <plums>\t12 6 3 7\n' >"$1/contest.tsv"
}

# The project's own files, NUL-terminated and relative to $top: in a git
# checkout those git tracks, so that no build folder, whatever its name, is
# one; elsewhere every file but those of the folders CMake built in (a folder
# that holds a CMakeCache.txt).
project_files() {
  if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    local file
    git -C "$top" ls-files -z --cached | while IFS= read -r -d '' file; do
      # Deleted in the worktree and not yet in the index: no file to read.
      if [ -f "$top/$file" ]; then printf '%s\0' "$file"; fi
    done
  else
    local prune=() cache
    while IFS= read -r -d '' cache; do
      [ "$cache" = CMakeCache.txt ] || prune+=(-path "./$(dirname "$cache")" -prune -o)
    done < <(cd "$top" && find . -name CMakeCache.txt -printf '%P\0')
    (cd "$top" && find . "${prune[@]}" -type f -printf '%P\0')
  fi
}
