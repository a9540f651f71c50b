# Re-runs scoreboard whenever a result file changes or a new one appears,
# where systemd does not: entr watches the result files (.txt in any letter
# case) and the folder, -a runs again for what changed during a run, and -d
# ends it when a file is added, so that the loop lists them again. Run it in
# the results folder, as the account that runs scoreboard, with the run's
# arguments:
#
#   cd /srv/scoreboard/results
#   sudo -u scoreboard sh /usr/share/doc/scoreboard/examples/publish/entr-loop.sh 12 6 3 7
#
# Each run takes the lock the service, cron and a person take, the folder
# ../table, so that no two runs overlap; it waits 30 s for it at most.
while true; do
  { echo .; find . -maxdepth 1 -iname '?*.txt'; } |
    entr -adn flock --wait 30 --conflict-exit-code 75 ../table scoreboard "$@"
done
