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
# Each run is run-once.sh's, beside this file: it takes the lock the
# service, cron and a person take, the folder ../table, for 30 s at most,
# and refuses, with a line, an arguments file without four arguments and an
# index.htm that is not the link to the page. Ctrl-C or a kill of the loop
# stops it, entr included.
if [ $# != 1 ]; then
  echo "Usage: ${0##*/} ARGUMENTS-FILE (in the results folder; /etc/scoreboard/INSTANCE.conf)" >&2
  exit 2
fi
once=$(dirname "$0")/run-once.sh
# entr runs in the background, for the shell does not act on a signal until
# a command in the foreground ends; a kill of the loop must end entr too.
entr=
trap '[ -z "$entr" ] || kill "$entr" 2>/dev/null; exit 143' HUP INT TERM
while true; do
  { echo .; find . -maxdepth 1 -iname '?*.txt'; } |
    entr -adn sh "$once" "$1" &
  entr=$!
  wait "$entr"
done
