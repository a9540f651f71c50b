# Re-runs scoreboard whenever a result file changes or a new one appears,
# where systemd does not: entr watches the result files (.txt in any letter
# case) and the folder, -a runs again for what changed during a run, and -d
# ends it when a file is added, so that the loop lists them again. Run it in
# the results folder, as the account that runs scoreboard, with the
# contest's arguments file, the one its service reads:
#
#   cd /srv/scoreboard/results
#   sudo -u scoreboard sh /usr/share/doc/scoreboard/examples/publish/entr-loop.sh /etc/scoreboard/srv-scoreboard.conf
#
# In a whole contest's folder, with its options file, it watches
# contest.tsv and every part's folder and result files alike.
#
# Each run is run-once.sh's, beside this file, by the service's script: the
# same lock and time limit, and the same refusals, each with a line, of a
# run that would publish a wrong page. A result file whose name holds a
# line end is scored but not watched: entr reads one name a line, and the
# name's parts would be watched instead (index.htm, the page itself, which
# every run changes). Ctrl-C or a kill of the loop stops it, entr and the
# run under way included; so does a missing entr, with a line.
if [ $# != 1 ]; then
  echo "Usage: ${0##*/} ARGUMENTS-FILE (in a results folder or a contest's; /etc/scoreboard/INSTANCE.conf)" >&2
  exit 2
fi
me=${0##*/}
once=$(dirname "$0")/run-once.sh
line_end='
'
no_entr() {
  echo "$me: error: cannot run entr ($1; Debian package entr), so nothing is watched" >&2
  exit 1
}
command -v entr >/dev/null || no_entr "not found"
# entr (and the pause between its starts) runs in the background, for the
# shell does not act on a signal until a command in the foreground ends; a
# kill of the loop must end entr too. entr, ended, signals its run's
# process group and waits for it, so each run leads a group of its own
# (setsid): in entr's, the signal would reach nothing, and entr would wait
# for the whole run.
child=
trap '[ -z "$child" ] || kill "$child" 2>/dev/null; exit 143' HUP INT TERM
# What a run reads: the result files and their folder, or in a whole
# contest's folder contest.tsv and every part's folder and result files
# (table/, which the runs write, aside).
watched() {
  echo .
  if [ -e contest.tsv ]; then
    echo contest.tsv
    find . -mindepth 1 -maxdepth 2 -path ./table -prune -o ! -path "*$line_end*" \
      \( -path './*/*' -iname '?*.txt' -o ! -path './*/*' -type d \) -print
  else
    find . -maxdepth 1 -iname '?*.txt' ! -name "*$line_end*"
  fi
}
while :; do
  watched | entr -adn setsid sh "$once" "$1" &
  child=$!
  wait "$child"
  status=$?
  case $status in
    # A file was added: list the files again, at once.
    2) continue ;;
    # A Ctrl-C that reached entr alone.
    0) exit 0 ;;
    126 | 127) no_entr "status $status" ;;
  esac
  # Anything else would end each new entr as well: start it again after a
  # pause, rather than at once, over and over.
  echo "$me: entr ended with status $status; starting it again in 5 s" >&2
  sleep 5 &
  child=$!
  wait "$child"
done
