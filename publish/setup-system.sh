# The system's side of scoreboard-setup, which sources it: the units'
# drop-ins, the path unit, and the web server's site and pages. As in
# setup-layout.sh, each plan_ function only adds to steps, refusals and
# notes.

systemd_running() {
  local state
  state=$(systemctl is-system-running 2>/dev/null) || true
  [ -n "$state" ] && [ "$state" != offline ]
}

# drop_in FILE LINE...: a drop-in of the units, written whole. One there
# that differs is rewritten only when it holds no more than such lines
# (the pattern given as $kept).
drop_in() {
  local file=$1
  shift
  if ! there "$file"; then
    [ -d "$(dirname -- "$file")" ] || step mkdir -p "$(dirname -- "$file")"
  elif cmp -s -- "$file" <(printf '%s\n' "$@"); then
    return
  elif grep -qvE "$kept" -- "$file"; then
    refuse "$file holds more than $me writes there: mend it by hand"
    return
  fi
  step_into "$file" printf '%s\n' "$@"
  reload=true
}

# The path unit of a whole contest watches each part's folder, which only
# contest.tsv knows.
plan_parts_drop_in() {
  local kept='^(\[Path\]|PathChanged=.*)$'
  drop_in "$root/etc/systemd/system/$unit.d/parts.conf" '[Path]' "${parts[@]/#/PathChanged=$folder/}"
  restart=$reload
}

# Another account than the units' own runs the service by a drop-in.
plan_service_user() {
  local file=$root/etc/systemd/system/${unit%.path}.service.d/user.conf kept='^$'
  if [ "$user" != scoreboard ]; then
    drop_in "$file" '[Service]' "User=$user" "Group=$group"
  elif [ -e "$file" ] && file_setting "$file" User && $is_set && [ "$setting" != scoreboard ]; then
    refuse "$file runs the service as $setting: pass --user $setting"
  fi
}

plan_path_unit() {
  if ! systemd_running; then
    systemctl is-enabled --quiet "$unit" 2>/dev/null || step systemctl enable "$unit"
    notes+=("systemd is not running here: $unit starts when it does, and until then nothing re-scores the folder but cron's line or the entr loop")
    return
  fi
  local action=()
  if ! systemctl is-enabled --quiet "$unit" 2>/dev/null; then
    action=(enable --now "$unit")
  elif ! systemctl is-active --quiet "$unit"; then
    action=(start "$unit")
  elif ${restart:-false}; then
    action=(restart "$unit")
  fi
  # systemd learns of the drop-ins, and of units make install put in place.
  if $reload || [ ${#action[@]} != 0 ]; then step systemctl daemon-reload; fi
  [ ${#action[@]} = 0 ] || step systemctl "${action[@]}"
}

# own_file FILE WHAT COMMAND...: FILE as COMMAND prints it; one there that
# differs is another's, or an older version's copy, and stays.
own_file() {
  local file=$1 what=$2
  shift 2
  if ! there "$file"; then
    step_into "$file" "$@"
  elif [ -L "$file" ] || ! cmp -s -- "$file" <("$@"); then
    refuse "$file is not $what $me writes there (another's, or an older version's copy): move it away, or choose another host name"
  fi
}

# The including pages, in the web root of the host: the standings page,
# the projector page and each part's, or the folder's.
plan_web_pages() {
  local part
  [ -d "$www" ] || step install -d -m 0755 "$www"
  if ! $contest; then
    own_file "$www/index.html" "a page" cat "$share/index.html"
    return
  fi
  own_file "$www/index.html" "a page" cat "$share/standings.html"
  own_file "$www/screen.html" "a page" cat "$share/screen.html"
  for part in "${parts[@]}"; do
    [ -d "$www/$part" ] || step install -d -m 0755 "$www/$part"
    own_file "$www/$part/index.html" "a page" cat "$share/part.html"
  done
}

# The shipped site, for the host, the folder and the web root: the command
# that prints it, as the array site_command.
site_command() {
  local example=scoreboard template=$server-site.conf
  if $contest; then example=contest template=$server-contest-site.conf; fi
  site_command=(sed -e "s|$example\\.example\\.org|$host|g" -e "s|/srv/$example/|$folder/|g"
    -e "s|/var/www/$example|$www|g" "$share/$template")
}

# reload_server NAME ACTION: after a change of its site.
reload_server() {
  if ! systemd_running; then
    notes+=("systemd is not running here: $2 $1 yourself to serve the site")
  elif systemctl is-active --quiet "$1"; then
    step systemctl "$2" "$1"
  else
    notes+=("$1 is not running: start it (systemctl start $1) to serve the site")
  fi
}

plan_nginx() {
  local etc=$root/etc/nginx test=(nginx -t) site link web_changed=false site_command planned
  www=$root/var/www/$host
  command -v nginx >/dev/null || { refuse "nginx is not installed: apt-get install nginx"; return; }
  [ -z "$root" ] || test+=(-c "$etc/nginx.conf")
  plan_web_pages
  site=$etc/sites-available/$host
  link=$etc/sites-enabled/$host
  site_command
  planned=${#steps[@]}
  own_file "$site" "a site" "${site_command[@]}"
  [ ${#steps[@]} = "$planned" ] || web_changed=true
  if ! there "$link"; then
    step ln -s "../sites-available/$host" "$link"
    web_changed=true
  elif [ "$(readlink -- "$link")" != "../sites-available/$host" ]; then
    refuse "$link is $(kind "$link"), not the link to ../sites-available/$host that enables the site"
  fi
  $web_changed || return 0
  step "${test[@]}"
  reload_server nginx reload
}

plan_apache() {
  local etc=${APACHE_CONFDIR:-$root/etc/apache2} env=() module modules=() site web_changed=false site_command planned
  www=$root/var/www/$host
  command -v apache2ctl >/dev/null || { refuse "Apache is not installed: apt-get install apache2"; return; }
  # a2enmod, a2ensite and apache2ctl work on the configuration it names.
  [ "$etc" = /etc/apache2 ] || env=(env "APACHE_CONFDIR=$etc")
  export APACHE_CONFDIR=$etc
  plan_web_pages
  for module in include headers; do
    [ -e "$etc/mods-enabled/$module.load" ] || modules+=("$module")
  done
  [ ${#modules[@]} = 0 ] || step "${env[@]}" a2enmod "${modules[@]}"
  site=$etc/sites-available/$host.conf
  site_command
  planned=${#steps[@]}
  own_file "$site" "a site" "${site_command[@]}"
  [ ${#steps[@]} = "$planned" ] || web_changed=true
  if ! there "$etc/sites-enabled/$host.conf"; then
    step "${env[@]}" a2ensite "$host"
    web_changed=true
  elif [ "$(readlink -f -- "$etc/sites-enabled/$host.conf")" != "$(readlink -f -- "$site")" ]; then
    refuse "$etc/sites-enabled/$host.conf is $(kind "$etc/sites-enabled/$host.conf"), not the link to ../sites-available/$host.conf that enables the site"
  fi
  [ ${#modules[@]} = 0 ] && ! $web_changed && return 0
  step "${env[@]}" apache2ctl configtest
  reload_server apache2 "$([ ${#modules[@]} = 0 ] && echo reload || echo restart)"
}

# What the organiser does next, said after the commands ran.
what_next() {
  local page=""
  [ -z "$host" ] || page=", and http://$host/ shows them"
  if $contest; then
    # Run again without the server's option, it would leave the new part's page out of the site.
    local again="$me --contest"
    [ "$user" = scoreboard ] || again+=" --user $user"
    [ -z "$server" ] || again+=" --$server $host"
    printf 'copy each part'\''s result files into its folder (%s)%s; a new part is a line of contest.tsv and this command again: %s' \
      "${parts[*]/#/$folder/}" "$page" "$again $folder"
  else
    printf 'copy the result files into %s/results%s' "$folder" "$page"
  fi
}
