# One run of scoreboard, as the entr loop and cron make it and a person may,
# with the arguments of the contest's arguments file, the one its service
# reads, so that every run scores alike. Run it in the results folder, as
# the account that runs scoreboard:
#
#   cd /srv/scoreboard/results
#   sudo -u scoreboard sh /usr/share/doc/scoreboard/examples/publish/run-once.sh /etc/scoreboard/srv-scoreboard.conf
#
# It refuses, with a line on standard error and status 1, a file without
# four arguments in SCOREBOARD_ARGUMENTS, with which a run would score with
# the defaults, and an index.htm that is not a symbolic link, to which a run
# would write a page that is never published. It takes the lock that the
# service, cron and a person take, the folder ../table, for 30 s at most, and
# a page it creates is readable by the web server, whatever the umask of
# whoever started it.
set -u
me=${0##*/}
if [ $# != 1 ]; then
  echo "Usage: $me ARGUMENTS-FILE (in the results folder; /etc/scoreboard/INSTANCE.conf)" >&2
  exit 2
fi
file=$1
# The line of the file that systemd reads for the service, quoted or not;
# the last one counts.
if ! line=$(sed -n '/^[[:blank:]]*SCOREBOARD_ARGUMENTS=/h; ${x; s/^[[:blank:]]*SCOREBOARD_ARGUMENTS=//; p}' -- "$file" 2>/dev/null); then
  echo "$me: $file: error: cannot read it" >&2
  exit 1
fi
case $line in
  \"*\") line=${line#\"} line=${line%\"} ;;
  \'*\') line=${line#\'} line=${line%\'} ;;
esac
set -f
# shellcheck disable=SC2086 # the arguments are words, as systemd splits them
set -- $line
if [ $# != 4 ]; then
  echo "$me: $file: error: SCOREBOARD_ARGUMENTS holds $# words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS), so nothing is scored" >&2
  exit 1
fi
if [ ! -L index.htm ]; then
  echo "$me: index.htm: error: is not the link to the page, ../table/index.htm, so a run would write a page that is never published; nothing is scored (is this the results folder?)" >&2
  exit 1
fi
umask 022
exec flock --wait 30 --conflict-exit-code 75 ../table scoreboard "$@"
