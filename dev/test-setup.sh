#!/usr/bin/env bash
# Runs scoreboard-setup, as make install puts it, as root on scratch
# contests under /srv (the service's sandbox hides /tmp) for a scratch
# account, with its system paths in a scratch root that holds copies of
# Debian's nginx and Apache configurations (only their listen addresses and
# paths changed, as dev/test-publish.py changes them) and the installed
# units. systemd is never started: a stand-in systemctl enables the path
# unit with systemctl --root on the scratch root and drives the servers,
# which run on the copies and are stopped by their PIDs. Checks: the
# commands of a dry run, byte for byte, and that it changes nothing; the
# layout a run makes, its owners and modes; the service's own command line,
# read from the installed unit, run by hand as the account, and the page
# fetched through the server; a second run changes nothing and says so; a
# third mends the modes and owners it made; without systemd running, the
# unit is enabled and nothing started; each refusal and each wrong command
# line, with its words, changes nothing. Then a whole contest, through Apache. Needs root (to
# make the account and become it); skipped otherwise, and failed under CI.
#
#   dev/test-setup.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
test_name="setup test"
build=$(cd "$1" && pwd)
if [ "$(id -u)" != 0 ]; then
  [ "${CI:-}" != true ] || { echo "setup test: needs root, and under CI that fails"; exit 1; }
  skip "setup test" "needs root, to make a scratch account and become it"
fi
need_or_skip "setup test" nginx nginx
need_or_skip "setup test" apache2ctl apache2
need_or_skip "setup test" curl curl

account=sbsetup$$
scratch=$(mktemp -d)
srv=$(mktemp -d /srv/scoreboard-setup-test.XXXXXX)
servers=()
cleanup() {
  local pid
  for pid in "${servers[@]}"; do [ ! -s "$pid" ] || kill "$(cat "$pid")" 2>/dev/null || true; done
  [ -n "${KEEP:-}" ] || rm -rf "$scratch" "$srv"
  ! id -u "$account" >/dev/null 2>&1 || userdel "$account"
}
trap cleanup EXIT
chmod 755 "$scratch" "$srv" # the servers' workers and the account pass through them
useradd --system --user-group --no-create-home --shell /usr/sbin/nologin "$account"
prefix=$scratch/prefix
root=$scratch/root
cmake --install "$build" --prefix "$prefix" >/dev/null
setup=$prefix/bin/scoreboard-setup
share=$prefix/share/scoreboard
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
apache_port=$(free_port)
# The shipped sites listen where the copies' servers do; nothing else of them changes.
sed -i "s/^    listen 80;/    listen 127.0.0.1:$port;/; /^    listen \[::\]:80;/d" "$share"/nginx-*site.conf
sed -i "s/^<VirtualHost \*:80>/<VirtualHost *:$apache_port>/" "$share"/apache-*site.conf

# The scratch root: the installed units where systemctl --root finds them,
# Debian's configurations of both servers, and stand-ins on PATH.
mkdir -p "$root/lib/systemd/system" "$root/bin" "$root/etc" "$root/var/www" "$root/log"
cp "$prefix"/lib/systemd/system/* "$root/lib/systemd/system/"
cp -a /etc/nginx /etc/apache2 "$root/etc/"
# Debian's configurations as installed, each default site alone enabled:
# what this machine's organiser added (a published contest's site, the
# modules its steps enable) would listen on their port or be taken for
# another's in the setup's way.
find "$root/etc/nginx/sites-available" "$root/etc/nginx/sites-enabled" -mindepth 1 ! -path '*-available/default' -delete
find "$root/etc/apache2/sites-available" "$root/etc/apache2/sites-enabled" -mindepth 1 \
  ! -path '*-available/000-default.conf' ! -path '*-available/default-ssl.conf' -delete
rm -f "$root"/etc/apache2/mods-enabled/{include,headers}.{load,conf}
ln -s ../sites-available/000-default.conf "$root/etc/apache2/sites-enabled/000-default.conf"
nginx_conf=$root/etc/nginx/nginx.conf
sed -i "s#/etc/nginx/#$root/etc/nginx/#g; s#/run/nginx.pid#$root/nginx.pid#; s#/var/log/nginx/#$root/log/#g" "$nginx_conf"
sed -i "s/listen 80 default_server;/listen 127.0.0.1:$port default_server;/; /listen \[::\]:80 default_server;/d" \
  "$root/etc/nginx/sites-available/default"
ln -s ../sites-available/default "$root/etc/nginx/sites-enabled/default"
sed -i "s#/var/run/apache2\$SUFFIX#$root/apache-run#; s#/var/lock/apache2\$SUFFIX#$root/apache-lock#; s#/var/log/apache2\$SUFFIX#$root/log#" \
  "$root/etc/apache2/envvars"
sed -i "s/^Listen 80$/Listen 127.0.0.1:$apache_port/" "$root/etc/apache2/ports.conf"
sed -i "s/<VirtualHost \*:80>/<VirtualHost *:$apache_port>/" "$root/etc/apache2/sites-available/000-default.conf"
export APACHE_STATE_DIRECTORY=$root/apache-state APACHE_STARTED_BY_SYSTEMD=true
mkdir -p "$APACHE_STATE_DIRECTORY"
nginx=$(command -v nginx)
cat >"$root/bin/nginx" <<EOF
#!/bin/sh
exec $nginx -p $root/ -e $root/log/error.log "\$@"
EOF
# The stand-in systemctl: systemd is running, as on the organiser's
# machine (not while the file offline is there, as in a container); enable is the real systemctl's on the scratch root, and what was
# started is remembered; the servers are reloaded on their copies. What
# would change anything is logged.
cat >"$root/bin/systemctl" <<EOF
#!/bin/bash
set -eu
case \$1 in is-*) ;; *) echo "\$*" >>$root/systemctl.log ;; esac
case \$1 in
  is-system-running) if [ -e $root/offline ]; then echo offline; else echo running; fi ;;
  is-enabled) /usr/bin/systemctl --root=$root "\$@" ;;
  is-active)
    case \$3 in
      nginx) [ -s $root/nginx.pid ] ;;
      apache2) [ -s $root/apache-run/apache2.pid ] ;;
      *) grep -qxF "\$3" $root/started ;;
    esac
    ;;
  enable) [ "\$2" != --now ] || { shift; echo "\$2" >>$root/started; }; /usr/bin/systemctl --root=$root enable "\$2" 2>/dev/null ;;
  daemon-reload) ;;
  start | reload | restart)
    case \$1:\$2 in
      *:nginx) $root/bin/nginx -c $nginx_conf -s reload ;;
      reload:apache2) apache2ctl graceful ;;
      restart:apache2) apache2ctl restart ;;
      *) echo "\$2" >>$root/started ;;
    esac
    ;;
  *) echo "systemctl stand-in: \$*" >&2; exit 1 ;;
esac
EOF
chmod 755 "$root/bin/nginx" "$root/bin/systemctl"
touch "$root/systemctl.log" "$root/started"
export PATH="$root/bin:$prefix/bin:$PATH" SCOREBOARD_SETUP_ROOT=$root

# Every file, folder and link under the contests and the scratch root, with
# its owner, mode, size, time and target, and what systemctl was told.
state() { find "$srv" "$root" -path "$root/log" -prune -o -printf '%p %U:%G %m %s %T@ %l\n' | sort; }
# run NAME ARGUMENT...: scoreboard-setup's status, standard output and error.
run() {
  local name=$1
  shift
  status=0
  "$setup" "$@" >"$scratch/$name.out" 2>"$scratch/$name.err" || status=$?
}
# expect_words NAME LINE...: what the run NAME said on standard error,
# exactly, but for the words of the commands it ran.
expect_words() {
  local name=$1
  shift
  diff <(printf '%s\n' "$@") <(grep -E "^(scoreboard-setup: |Try 'scoreboard-setup --help'\.)" "$scratch/$name.err") >/dev/null 2>&1 ||
    fail "scoreboard-setup said otherwise than expected: $(cat "$scratch/$name.err")"
}
q() { printf "'%s'" "$1"; }

# A dry run says every command, in the order that works, and changes nothing.
folder=$srv/contest-1
instance=$(systemd-escape --path "$folder")
conf=$root/etc/scoreboard/$instance.conf
www=$root/var/www/scores.example.org
site=$root/etc/nginx/sites-available/scores.example.org
a=$account
before=$(state)
run dry --dry-run "$folder" --nginx scores.example.org --user "$a" --arguments "12 6 3 7"
[ "$status" = 0 ] && [ "$(state)" = "$before" ] || fail "the dry run ended $status or changed something"
cat >"$scratch/dry.expected" <<EOF
mkdir -p $folder
mkdir -p $folder/results
install -d -o $a -g $a -m 0711 $folder/table
install -o $a -g $a -m 0644 /dev/null $folder/table/index.htm
ln -s ../table/index.htm $folder/results/index.htm
chown -h $a:$a $folder/results/index.htm
install -d -m 0755 $root/etc/scoreboard
printf '%s\n' 'SCOREBOARD_ARGUMENTS="12 6 3 7"' > $(q "$conf")
mkdir -p $(q "$root/etc/systemd/system/scoreboard@$instance.service.d")
printf '%s\n' '[Service]' User=$a Group=$a > $(q "$root/etc/systemd/system/scoreboard@$instance.service.d/user.conf")
install -d -m 0755 $www
cat $share/index.html > $www/index.html
sed -e 's|scoreboard\.example\.org|scores.example.org|g' -e 's|/srv/scoreboard/|$folder/|g' -e 's|/var/www/scoreboard|$www|g' $share/nginx-site.conf > $site
ln -s ../sites-available/scores.example.org $root/etc/nginx/sites-enabled/scores.example.org
nginx -t -c $nginx_conf
systemctl reload nginx
systemctl daemon-reload
systemctl enable --now $(q "scoreboard@$instance.path")
EOF
"$root/bin/nginx" -c "$nginx_conf"
servers+=("$root/nginx.pid")
for _ in $(seq 50); do [ -s "$root/nginx.pid" ] && break; sleep 0.1; done
run dry --dry-run "$folder" --nginx scores.example.org --user "$a" --arguments "12 6 3 7"
diff "$scratch/dry.expected" "$scratch/dry.out" || fail "the dry run's commands are not the expected ones"
expect_words dry "scoreboard-setup: a dry run: nothing was changed"

# The run: the same commands, each said as it runs.
run first "$folder" --nginx scores.example.org --user "$a" --arguments "12 6 3 7"
[ "$status" = 0 ] || fail "the first run ended $status: $(cat "$scratch/first.err")"
diff "$scratch/dry.expected" "$scratch/first.out" || fail "the run's commands are not the dry run's"
expect_words first "scoreboard-setup: $folder is set up: copy the result files into $folder/results, and http://scores.example.org/ shows them"
for expected in "table $a:$a 711" "table/index.htm $a:$a 644" "results root:root 755"; do
  path=$folder/${expected%% *}
  [ "$(stat -c '%U:%G %a' "$path")" = "${expected#* }" ] || fail "$path is $(stat -c '%U:%G %a' "$path"), not ${expected#* }"
done
[ "$(stat -c '%U:%G %N' "$folder/results/index.htm")" = "$a:$a '$folder/results/index.htm' -> '../table/index.htm'" ] ||
  fail "the link is $(stat -c '%U:%G %N' "$folder/results/index.htm")"
[ "$(cat "$conf")" = 'SCOREBOARD_ARGUMENTS="12 6 3 7"' ] || fail "the arguments file holds $(cat "$conf")"
[ "$(readlink "$root/etc/systemd/system/paths.target.wants/scoreboard@$instance.path")" = /lib/systemd/system/scoreboard@.path ] ||
  fail "the path unit is not enabled on the scratch root"
grep -q "^    server_name scores.example.org;$" "$site" && grep -q "^        alias $folder/table/index.htm;$" "$site" &&
  grep -q "^    root $www;$" "$site" || fail "the site does not name the host, the folder and the web root: $(cat "$site")"

# The service's own command line, read from the installed unit with its
# arguments file, run by hand as the account, writes the page the server serves.
example_contest "$folder/results" "$prefix/bin/scoreboard-directory" >/dev/null
chmod 644 "$folder/db.dat"
# run_unit UNIT FOLDER WORKING-FOLDER: the ExecStart of the installed
# UNIT, %f and %i in their places and its arguments file the scratch
# root's, as the account.
run_unit() {
  local command_line words
  command_line=$(sed -n 's/^ExecStart=//p' "$prefix/lib/systemd/system/$1")
  command_line=${command_line//%f/$2}
  command_line=${command_line//%i/$(systemd-escape --path "$2")}
  read -r -a words <<<"${command_line//\/etc\/scoreboard\//$root/etc/scoreboard/}"
  (cd "$3" && setpriv --reuid="$a" --regid="$a" --init-groups -- "${words[@]}")
}
run_unit scoreboard@.service "$folder" "$folder/results" || fail "the service's command failed as $a"
marks=$(grep -m 1 -A 2 'mailto:alice' "$folder/table/index.htm" | grep -o '&nbsp; [.TFO?]' | wc -l)
[ "$marks" = 12 ] || fail "a row has $marks marks, not the arguments file's 12"
# served HOST PATH PAGE: the reloaded server (which takes a moment) serves
# PATH by the name HOST, with the table PAGE in it.
served() {
  local body
  for _ in $(seq 50); do
    body=$(curl --silent --fail --resolve "$1:$port:127.0.0.1" "http://$1:$port$2") || true
    [[ "$body" != *"$(cat "$3")"* ]] || return 0
    sleep 0.1
  done
  fail "$1$2 is not served with $3 in it: ${body:0:300}"
}
served scores.example.org / "$folder/table/index.htm"

# A second run changes nothing, and says so.
before=$(state)
run second "$folder" --nginx scores.example.org --user "$a" --arguments "12 6 3 7"
[ "$status" = 0 ] && [ ! -s "$scratch/second.out" ] && [ "$(state)" = "$before" ] ||
  fail "the second run ended $status, or changed something: $(cat "$scratch/second.out")"
expect_words second "scoreboard-setup: nothing to change: $folder is set up"

# It mends the owners and modes of what it made; then nothing is left to mend.
chmod 600 "$folder/table/index.htm"
chown -h root:root "$folder/results/index.htm"
chmod 755 "$folder/table"
run mend "$folder" --nginx scores.example.org --user "$a"
printf '%s\n' "chmod 711 $folder/table" "chmod 644 $folder/table/index.htm" "chown -h $a:$a $folder/results/index.htm" |
  diff - "$scratch/mend.out" || fail "the mending run ran otherwise (status $status)"
[ "$(stat -c %a "$folder/table/index.htm")" = 644 ] && [ "$(stat -c %U "$folder/results/index.htm")" = "$a" ] ||
  fail "the page or the link was not mended"
run again "$folder" --nginx scores.example.org --user "$a"
expect_words again "scoreboard-setup: nothing to change: $folder is set up"

# The arguments file is read by the runs' own rule: what a run takes (CR LF
# line ends, blanks and quotes, the last line that sets the variable), the
# setup takes as set up; what a run refuses, the setup refuses in the
# run's words. Each case: a file's bytes, its mode, and the run's words
# (none: taken); the runner as make install put it checks the same folder
# as the account.
runner=$prefix/libexec/scoreboard/scoreboard-run
cp -p "$conf" "$scratch/conf.kept"
while IFS='|' read -r bytes mode problem fix; do
  # shellcheck disable=SC2059 # the bytes are printf's format, \r and \n in it
  printf "$bytes" >"$conf"
  chmod "$mode" "$conf"
  run read "$folder" --nginx scores.example.org --user "$a"
  checked=0
  (cd "$folder/results" && setpriv --reuid="$a" --regid="$a" --init-groups -- \
    "$runner" --check "$conf" "$prefix/bin/scoreboard") 2>"$scratch/check.err" || checked=$?
  if [ -z "$problem" ]; then
    [ "$status" = 0 ] && [ "$checked" = 0 ] || fail "$bytes: the setup ended $status, the runner $checked"
    expect_words read "scoreboard-setup: nothing to change: $folder is set up"
  else
    [ "$status" = 1 ] && [ "$checked" = 1 ] || fail "$bytes: the setup ended $status, the runner $checked"
    expect_words read "scoreboard-setup: $conf: $problem${fix:+ ($fix)}" \
      "scoreboard-setup: nothing was changed: mend or move away what is named above, and run scoreboard-setup again"
    [ "$(cat "$scratch/check.err")" = "scoreboard-run: $conf: error: $problem; nothing was scored${fix:+ ($fix)}" ] ||
      fail "$bytes: the runner said $(cat "$scratch/check.err")"
  fi
done <<EOF
SCOREBOARD_ARGUMENTS="12 6 3 7"\r\n|644||
SCOREBOARD_ARGUMENTS='12 6 3 7'  \r\n|644||
# the tiers\nSCOREBOARD_ARGUMENTS="20 10 5 10"\n  SCOREBOARD_ARGUMENTS=12 6 3 7\n|644||
SCOREBOARD_ARGUMENTS="12 6 3"\r\n|644|SCOREBOARD_ARGUMENTS holds 3 words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)|
SCOREBOARD_ARGUMENT="12 6 3 7"\n|644|SCOREBOARD_ARGUMENTS holds 0 words, not the 4 arguments of a run (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)|
SCOREBOARD_ARGUMENTS="12 6 3 7"\n|600|the account $a may not read it|as root: chmod o+r $conf
EOF
cp -p "$scratch/conf.kept" "$conf"

# After an upgrade that changed a shipped page, the copy in the web root is
# an older version's: named, and written again once it is moved away.
echo '<!-- as an older version shipped it -->' >>"$www/index.html"
run older "$folder" --nginx scores.example.org --user "$a"
expect_words older "scoreboard-setup: $www/index.html is not a page scoreboard-setup writes there (another's, or an older version's copy): move it away, or choose another host name" \
  "scoreboard-setup: nothing was changed: mend or move away what is named above, and run scoreboard-setup again"
mv "$www/index.html" "$scratch/older.html"
run newer "$folder" --nginx scores.example.org --user "$a"
[ "$status" = 0 ] && [ "$(cat "$scratch/newer.out")" = "cat $share/index.html > $www/index.html" ] &&
  cmp -s "$share/index.html" "$www/index.html" || fail "a page moved away was not written again: $(cat "$scratch/newer.out")"

# Without systemd running, the unit is enabled for when it does, and
# nothing is started or reloaded; the words say so.
touch "$root/offline"
folder=$srv/contest-2
run offline --dry-run "$folder" --nginx=offline.example.org --user="$a"
printf '%s\n' "ln -s ../sites-available/offline.example.org $root/etc/nginx/sites-enabled/offline.example.org" \
  "nginx -t -c $nginx_conf" "systemctl enable $(q "scoreboard@$(systemd-escape --path "$folder").path")" |
  diff - <(tail -n 3 "$scratch/offline.out") || fail "without systemd, the run would end otherwise"
! grep -q '^systemctl \(daemon-reload\|reload\|enable --now\)' "$scratch/offline.out" ||
  fail "without systemd, the run would reload or start: $(cat "$scratch/offline.out")"
expect_words offline "scoreboard-setup: systemd is not running here: reload nginx yourself to serve the site" \
  "scoreboard-setup: systemd is not running here: scoreboard@$(systemd-escape --path "$folder").path starts when it does, and until then nothing re-scores the folder but cron's line or the entr loop" \
  "scoreboard-setup: a dry run: nothing was changed"
rm "$root/offline"
echo "setup: a dry run said every command and changed nothing; the run laid the folder out," \
  "the service's command line as $a wrote the page nginx serves; a second run changed nothing," \
  "a third mended the modes and owner it made; an arguments file taken or refused as the runner" \
  "takes or refuses it, in its words; an older page named, then written again once moved away;" \
  "without systemd, the unit enabled and nothing started"

# A wrong command line: status 2, its words and the pointer to --help, nothing changed.
folder=$srv/contest-3
before=$(state)
while IFS='|' read -r words line; do
  read -r -a given <<<"$line"
  given=("${given[@]//\~/ }") # ~ stands for a blank inside an argument
  run usage "${given[@]}"
  [ "$status" = 2 ] && [ ! -s "$scratch/usage.out" ] && [ "$(state)" = "$before" ] ||
    fail "'${given[*]}' ended $status, or changed something"
  expect_words usage "scoreboard-setup: $words" "Try 'scoreboard-setup --help'."
done <<EOF
--arguments '12 6 3' is not 4 integers (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)|--arguments 12~6~3 $folder
--arguments '12 6 3 7 1' is not 4 integers (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)|--arguments=12~6~3~7~1 $folder
--arguments '12 6 3 x' is not 4 integers (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)|--arguments 12~6~3~x $folder
one web server at a time: --nginx or --apache|--nginx a.example.org --apache a.example.org $folder
'scores_example.org' is not a host name|--nginx scores_example.org $folder
--standings is for a whole contest (--contest)|--standings --chart $folder
the service runs as an account of its own, not as root|--user root $folder
unrecognized option '--awards'|--awards $folder
--arguments is empty|--arguments= $folder
option '--user' requires an argument|$folder --user
one FOLDER, the contest's, is needed|$folder $folder
the folder '$srv/a b' holds a character the units and the web server's site cannot name: use letters, digits and . _ - + @|$srv/a~b
EOF
# Four arguments are taken, as the arguments file's.
run usage --dry-run --arguments "1 1 1  1" "$folder" --user "$a"
grep -qF "'SCOREBOARD_ARGUMENTS=\"1 1 1 1\"'" "$scratch/usage.out" || fail "four arguments were not taken: $(cat "$scratch/usage.out")"
# No options for the standings, given as such: none, and so no chart.
run usage --dry-run --contest --standings "" "$folder" --user "$a"
grep -qF "'SCOREBOARD_STANDINGS=\"\"'" "$scratch/usage.out" && ! grep -q standings.svg "$scratch/usage.out" ||
  fail "--standings '' was not taken as no options: $(cat "$scratch/usage.out")"
# The sandbox hides /tmp from the service: such a folder is refused.
run hidden --user "$a" /tmp/contest
[ "$status" = 1 ] && [ ! -e /tmp/contest ] || fail "a folder under /tmp was taken"
expect_words hidden "scoreboard-setup: the service cannot reach /tmp/contest: its sandbox hides /tmp; keep the contest elsewhere, as /srv/contest"

# Each refusal: its words, status 1, no command run, nothing changed. A
# case's function lays out what is in the way in a folder of its own
# (folder), sets the options (given) and the words expected (words).
in_the_way() {
  local name=$1 before
  folder=$srv/$name given=() words=()
  mkdir -p "$folder/results"
  "case_$name"
  before=$(state)
  run "$name" "${given[@]}" "$folder"
  [ "$status" = 1 ] && [ ! -s "$scratch/$name.out" ] && [ "$(state)" = "$before" ] ||
    fail "$name: the run ended $status, ran $(cat "$scratch/$name.out"), or changed something"
  expect_words "$name" "${words[@]/#/scoreboard-setup: }" \
    "scoreboard-setup: nothing was changed: mend or move away what is named above, and run scoreboard-setup again"
}
case_link_a_file() {
  given=(--user "$a")
  echo '<table></table>' >"$folder/results/index.htm"
  words=("results/index.htm is a file, not the link to ../table/index.htm that the service writes through")
}
case_links_of_a_contest() {
  given=(--contest --user "$a")
  echo '<table></table>' >"$folder/standings.htm"
  mkdir "$folder/standings.svg"
  ln -s ../elsewhere.htm "$folder/results/index.htm"
  printf 'results\tResults\n' >"$folder/contest.tsv"
  words=("results/index.htm is a link to ../elsewhere.htm, not the link to ../table/results/index.htm that the service writes through"
    "standings.htm is a file, not the link to table/standings.htm that the service writes through"
    "standings.svg is a folder, not the link to table/standings.svg that the service writes through")
}
case_a_page_of_another() {
  given=(--user "$a")
  install -d -o "$a" -g "$a" -m 0711 "$folder/table"
  install -o nobody -g nogroup -m 0644 <(echo '<table></table>') "$folder/table/index.htm"
  words=("table/index.htm is owned by nobody, not by $a, the account the service runs as; it is a page scoreboard-setup did not make: give it to $a (chown $a: $folder/table/index.htm), or pass --user nobody, or move it away")
}
case_a_page_of_root() {
  given=(--user "$a")
  install -d -o "$a" -g "$a" -m 0711 "$folder/table"
  echo '<table></table>' >"$folder/table/index.htm"
  words=("table/index.htm is owned by root, not by $a, the account the service runs as; it is a page scoreboard-setup did not make: give it to $a (chown $a: $folder/table/index.htm), or move it away")
}
case_a_table_of_another() {
  given=(--user "$a")
  install -d -o nobody -g nogroup -m 0711 "$folder/table"
  words=("table is owned by nobody, not by $a, the account the service runs as; give it to $a (chown $a: $folder/table), or pass --user nobody")
}
case_results_a_file() {
  given=(--user "$a")
  rmdir "$folder/results"
  echo '1 0 0' >"$folder/results"
  words=("results is a file, not a folder")
}
case_db_unreadable() {
  given=(--user "$a")
  install -m 0600 /dev/null "$folder/db.dat"
  words=("db.dat: the account $a may not read it (-rw-------, owned by root), so the page would show every participant by the name of their result file (as root: chgrp $a $folder/db.dat && chmod g+r $folder/db.dat)")
}
case_other_arguments() {
  given=(--user "$a" --arguments "12 6 3 7")
  mkdir -p "$root/etc/scoreboard"
  echo 'SCOREBOARD_ARGUMENTS="20 10 5 10"' >"$root/etc/scoreboard/$(systemd-escape --path "$folder").conf"
  words=("$root/etc/scoreboard/$(systemd-escape --path "$folder").conf holds SCOREBOARD_ARGUMENTS=\"20 10 5 10\", not \"12 6 3 7\": edit it, or remove it and run scoreboard-setup again")
}
# Read as a run reads it: the value without its CR.
case_other_arguments_in_crlf() {
  given=(--user "$a" --arguments "12 6 3 7")
  mkdir -p "$root/etc/scoreboard"
  printf 'SCOREBOARD_ARGUMENTS="20 10 5 10"\r\n' >"$root/etc/scoreboard/$(systemd-escape --path "$folder").conf"
  words=("$root/etc/scoreboard/$(systemd-escape --path "$folder").conf holds SCOREBOARD_ARGUMENTS=\"20 10 5 10\", not \"12 6 3 7\": edit it, or remove it and run scoreboard-setup again")
}
case_no_standings_options() {
  given=(--user "$a" --contest)
  mkdir -p "$root/etc/scoreboard"
  printf 'SCOREBOARD_STANDING="--chart"\n' >"$root/etc/scoreboard/$(systemd-escape --path "$folder").conf"
  printf 'results\tResults\n' >"$folder/contest.tsv"
  words=("$root/etc/scoreboard/$(systemd-escape --path "$folder").conf: sets no SCOREBOARD_STANDINGS, the options of the standings (empty for none)")
}
case_a_page_not_made() {
  given=(--user "$a" --nginx page.example.org)
  mkdir -p "$root/var/www/page.example.org"
  echo '<p>the organiser'\''s own</p>' >"$root/var/www/page.example.org/index.html"
  words=("$root/var/www/page.example.org/index.html is not a page scoreboard-setup writes there (another's, or an older version's copy): move it away, or choose another host name")
}
case_a_site_not_made() {
  given=(--user "$a" --nginx site.example.org)
  echo 'server { }' >"$root/etc/nginx/sites-available/site.example.org"
  words=("$root/etc/nginx/sites-available/site.example.org is not a site scoreboard-setup writes there (another's, or an older version's copy): move it away, or choose another host name")
}
# A whole contest's folder without --contest, and one folder's with it.
case_a_contest_as_a_folder() {
  given=(--user "$a" --nginx kind.example.org)
  printf 'results\tResults\n' >"$folder/contest.tsv"
  words=("$folder holds contest.tsv, so it is a whole contest's folder: run scoreboard-setup --contest $folder")
}
case_a_folder_as_a_contest() {
  given=(--contest --user "$a")
  words=("$folder holds results/ and no contest.tsv, so it is one folder's: run scoreboard-setup without --contest, or give the contest a folder of its own")
}
for case in a_contest_as_a_folder a_folder_as_a_contest link_a_file links_of_a_contest a_page_of_another \
  a_page_of_root a_table_of_another results_a_file db_unreadable other_arguments other_arguments_in_crlf \
  no_standings_options a_page_not_made a_site_not_made; do
  in_the_way "$case"
done
# A missing account is said alone, before anything else is looked at.
folder=$srv/no_account
before=$(state)
run no_account --user "no$account" "$folder"
[ "$status" = 1 ] && [ "$(state)" = "$before" ] || fail "a missing account ended $status, or changed something"
expect_words no_account "scoreboard-setup: the account no$account does not exist: adduser --system --group --no-create-home no$account"
echo "setup: each refusal said with its words, and nothing changed: a file, a folder or another link" \
  "where a link goes, a page or table/ of another owner, a page of root's, results/ a file, an" \
  "unreadable db.dat, a whole contest without --contest and one folder with it, an arguments file" \
  "of other arguments (in CR LF too) or without its variable, a page and a site it did not make, a" \
  "missing account, a folder under /tmp; each wrong command line with status 2"

# A whole contest, published by Apache: contest.tsv with its example part,
# the parts' drop-in, the links and pages, the service's command line as
# the account, the standings and the part's page served. A new part in
# contest.tsv is laid out by a run again, and the path unit restarted.
folder=$srv/olympiad
instance=$(systemd-escape --path "$folder")
unit=scoreboard-contest@$instance.path
www=$root/var/www/contest.example.org
export APACHE_CONFDIR=$root/etc/apache2
port=$apache_port
apache2ctl start 2>"$root/log/apache-start.err" || fail "Apache did not start: $(cat "$root/log/apache-start.err")"
servers+=("$root/apache-run/apache2.pid")
for _ in $(seq 50); do [ -s "$root/apache-run/apache2.pid" ] && break; sleep 0.1; done
run contest --contest "$folder" --apache contest.example.org --user "$a" --standings "--awards=fractions  --chart"
[ "$status" = 0 ] || fail "the contest's run ended $status: $(cat "$scratch/contest.err")"
expect_words contest "scoreboard-setup: $folder is set up: copy each part's result files into its folder ($folder/part1), and http://contest.example.org/ shows them; a new part is a line of contest.tsv and this command again: scoreboard-setup --contest --user $a --apache contest.example.org $folder"
[ "$(cat "$folder/contest.tsv")" = "$(printf '# folder\ttitle\targuments\npart1\tPart 1\t20 10 5 10')" ] ||
  fail "contest.tsv holds $(cat "$folder/contest.tsv")"
[ "$(cat "$root/etc/scoreboard/$instance.conf")" = 'SCOREBOARD_STANDINGS="--awards=fractions --chart"' ] ||
  fail "the options file holds $(cat "$root/etc/scoreboard/$instance.conf")"
drop_in=$root/etc/systemd/system/$unit.d/parts.conf
[ "$(cat "$drop_in")" = "$(printf '[Path]\nPathChanged=%s/part1' "$folder")" ] || fail "the drop-in holds $(cat "$drop_in")"
for link in part1/index.htm:../table/part1/index.htm standings.htm:table/standings.htm standings.svg:table/standings.svg; do
  [ "$(stat -c '%U %a' "$folder/table/${link#*:*table/}")" = "$a 644" ] &&
    [ "$(stat -c %U "$folder/${link%%:*}")" = "$a" ] && [ "$(readlink "$folder/${link%%:*}")" = "${link#*:}" ] ||
    fail "${link%%:*} is not the account's link to its empty page"
done
[ "$(stat -c '%U %a' "$folder/table/part1")" = "$a 711" ] || fail "table/part1 is $(stat -c '%U %a' "$folder/table/part1")"
[ "$(readlink "$root/etc/systemd/system/paths.target.wants/$unit")" = /lib/systemd/system/scoreboard-contest@.path ] ||
  fail "$unit is not enabled"
grep -q '^enable --now scoreboard-contest@' "$root/systemctl.log" && grep -q '^restart apache2$' "$root/systemctl.log" ||
  fail "systemctl was not told to enable and start the unit, and to restart apache2: $(cat "$root/systemctl.log")"
cp "$top"/examples/contest/*.TXT "$folder/part1/"
"$prefix/bin/scoreboard-directory" build "$top/examples/directory.tsv" "$folder/db.dat" >/dev/null
chmod 644 "$folder/db.dat"
run_unit scoreboard-contest@.service "$folder" "$folder" || fail "the contest's command failed as $a"
grep -q '<tr class="gold">' "$folder/table/standings.htm" || fail "the standings give no gold, as the options ask"
served contest.example.org / "$folder/table/standings.htm"
cmp -s "$share/screen.html" "$www/screen.html" || fail "the projector page is not in the web root"
served contest.example.org /part1/ "$folder/table/part1/index.htm"
served contest.example.org /part1/ "$folder/table/part1/title.htm"
run contest_again --contest "$folder" --apache contest.example.org --user "$a"
expect_words contest_again "scoreboard-setup: nothing to change: $folder is set up"

# A new part: its folder, table/, page and link, the drop-in, a restart of
# the path unit, its page on the site; then nothing to change.
printf 'pears\tPears\t12 6 3 7\n' >>"$folder/contest.tsv"
: >"$root/systemctl.log"
run new_part --contest "$folder" --apache contest.example.org --user "$a"
[ "$status" = 0 ] || fail "the run for a new part ended $status: $(cat "$scratch/new_part.err")"
[ "$(cat "$drop_in")" = "$(printf '[Path]\nPathChanged=%s/part1\nPathChanged=%s/pears' "$folder" "$folder")" ] ||
  fail "the drop-in holds $(cat "$drop_in")"
[ "$(printf '%s\n' daemon-reload "restart $unit")" = "$(cat "$root/systemctl.log")" ] ||
  fail "systemctl was told $(cat "$root/systemctl.log"), not to reload and restart the path unit"
[ -L "$folder/pears/index.htm" ] && [ -f "$folder/table/pears/index.htm" ] && [ -L "$folder/pears/title.htm" ] &&
  [ -f "$folder/table/pears/title.htm" ] && cmp -s "$share/part.html" "$www/pears/index.html" ||
  fail "the new part was not laid out"
# pears has no result file yet, which the standings say.
run_unit scoreboard-contest@.service "$folder" "$folder" 2>/dev/null ||
  fail "the contest's command failed as $a"
served contest.example.org /pears/ "$folder/table/pears/index.htm"
run new_part_again --contest "$folder" --apache contest.example.org --user "$a"
expect_words new_part_again "scoreboard-setup: nothing to change: $folder is set up"
echo "setup: a whole contest through Apache: contest.tsv with its example part, the options file, the" \
  "parts' drop-in, the links and empty pages the account's; the contest's command line as $a wrote" \
  "the standings and the part's page, both served; a new part laid out by a run again, the path" \
  "unit restarted; then nothing to change"
