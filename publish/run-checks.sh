#!/bin/sh
# The rules by which a run of scoreboard-run refuses to publish a wrong
# page, sourced by the runner and by scoreboard-setup, so that what the
# setup accepts and lays out is what every run accepts, said in the same
# words. POSIX sh. A check that finds a slip calls the caller's
#
#   slip PLACE PROBLEM [FIX]
#
# (PLACE the file it is about, or empty), which does not return. The caller
# sets account, the account the runs run as, and for the arguments file
# file, variable (SCOREBOARD_ARGUMENTS or SCOREBOARD_STANDINGS) and kind
# (folder or contest). Sourced, never run; it starts as a script all the
# same, as Debian makes every file beside the runner executable.

# absolute PATH: PATH from the root, for the words of a fix.
absolute() {
  case $1 in
    /*) echo "$1" ;;
    *) echo "$(cd "$(dirname "$1")" 2>/dev/null && pwd)/${1##*/}" ;;
  esac
}

# file_setting FILE NAME: the value FILE gives NAME, as systemd reads an
# environment file: the last line that sets it, blanks before its name and
# after its value aside and one pair of quotes around the value taken off; a
# CR before a line's end is a line end too, as systemd takes it. Sets
# setting to the value, and is_set; fails when FILE cannot be read.
file_setting() {
  setting=$(sed -n "s/\r\$//; /^[[:blank:]]*$2=/h; \${x; s/^[[:blank:]]*$2=/=/p}" "$1") || return 1
  is_set=false
  case $setting in =*) is_set=true ;; esac
  setting=${setting#=}
  setting=$(printf '%s\n' "$setting" | sed 's/[[:blank:]]*$//')
  case $setting in
    \"*\") setting=${setting#\"} setting=${setting%\"} ;;
    \'*\') setting=${setting#\'} setting=${setting%\'} ;;
  esac
}

# The arguments file's setting, as the account reads it, and the run's
# arguments, its words: four for scoreboard (any other count would score
# with the defaults), any options for the standings, but the variable set
# (a misspelt name would drop the awards asked for).
read_arguments() {
  if [ ! -e "$file" ]; then
    slip "$file" "there is no such file, the contest's arguments file (/etc/scoreboard/INSTANCE.conf)"
  fi
  if [ ! -r "$file" ]; then
    slip "$file" "the account $account may not read it" "as root: chmod o+r $(absolute "$file")"
  fi
  file_setting "$file" "$variable" || slip "$file" "cannot read it"
  set -f
  # shellcheck disable=SC2086 # the arguments are words, as systemd splits them
  set -- $setting
  set +f
  if [ "$kind" = folder ] && [ $# != 4 ]; then
    slip "$file" "$variable holds $# words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)"
  fi
  if [ "$kind" = contest ] && ! $is_set; then
    slip "$file" "sets no $variable, the options of the standings (empty for none)"
  fi
}

# check_not_in_the_way NAME TARGET: a file or folder where the link to
# TARGET goes would take the page instead, never published (or, where the
# run may write it, score again every run).
check_not_in_the_way() {
  if [ -L "$1" ] || [ ! -e "$1" ]; then return 0; fi
  what=file
  if [ -d "$1" ]; then what=folder; fi
  slip "" "$1 is a $what, not the link to $2 that the service writes through" \
    "move it away, then, as $account: ln -s $2 $1"
}

# check_directory DB: a directory file the account may not read shows
# everyone by the name of their result file, and the run itself succeeds
# with a warning.
check_directory() {
  [ -e "$1" ] && [ ! -r "$1" ] || return 0
  at=$(absolute "$1")
  slip "$1" "the account $account may not read it ($(stat -c '%A, owned by %U' -- "$1")), so the page would show every participant by the name of their result file" \
    "as root: chgrp $(id -gn 2>/dev/null || id -g) $at && chmod g+r $at"
}
