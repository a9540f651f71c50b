# The contest's own layout for scoreboard-setup, which sources it: the
# folders, the account's table/, pages and links, the arguments file,
# contest.tsv, the units' drop-ins and the path unit. Each plan_ function
# inspects what is there and adds the commands that are missing to steps,
# or what is in the way to refusals; nothing here changes anything.

say() { printf '%s: %s\n' "$me" "$*" >&2; }

# A word as a shell reads it back: bare when it is plain, else in quotes.
quote() {
  case $1 in
    '' | *[!A-Za-z0-9_./=:@%+,-]*) printf "'%s'" "${1//\'/\'\\\'\'}" ;;
    *) printf '%s' "$1" ;;
  esac
}
step() {
  local line="" word
  for word; do line+="${line:+ }$(quote "$word")"; done
  steps+=("$line")
}
# step_into FILE COMMAND...: the command, its output written to FILE.
step_into() {
  local file=$1
  shift
  step "$@"
  steps[-1]+=" > $(quote "$file")"
}
refuse() { refusals+=("$*"); }
# A path as the words name it: in the contest's folder, from there.
rel() { printf '%s' "${1#"$folder/"}"; }
kind() {
  if [ -L "$1" ]; then
    printf 'a link to %s' "$(readlink -- "$1")"
  elif [ -d "$1" ]; then
    printf 'a folder'
  elif [ -f "$1" ]; then
    printf 'a file'
  else
    printf 'neither a file nor a folder'
  fi
}
there() { [ -e "$1" ] || [ -L "$1" ]; }
as_account() { setpriv --reuid="$uid" --regid="$gid" --init-groups -- "$@"; }

# Words the units and the sites name unquoted, and the arguments file holds in quotes.
check_words_given() {
  local words
  if [ -n "$arguments" ]; then
    read -r -a words <<<"$arguments"
    [ ${#words[@]} = 4 ] && [[ "${words[*]}" =~ ^[0-9]+( [0-9]+){3}$ ]] ||
      bad_usage "--arguments '$arguments' is not 4 integers (TESTS FIRST-TIER-LAST FIRST-TIER-POINTS SECOND-TIER-POINTS)"
    arguments=${words[*]}
  fi
  [[ "$standings" =~ ^[-A-Za-z0-9=,.\ ]*$ ]] || bad_usage "--standings '$standings' holds more than options of scoreboard-standings"
  standings=$(words_of "$standings")
  if [ -n "$host" ] && ! [[ "$host" =~ ^[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?(\.[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?)*$ ]]; then
    bad_usage "'$host' is not a host name"
  fi
  if ! $contest && $standings_given; then bad_usage "--standings is for a whole contest (--contest)"; fi
}

# The service cannot reach what its sandbox hides, and the units and sites
# name the folder unquoted.
check_folder_path() {
  local hidden
  [[ "$folder" =~ ^[A-Za-z0-9/._+@-]+$ ]] ||
    bad_usage "the folder '$folder' holds a character the units and the web server's site cannot name: use letters, digits and . _ - + @"
  for hidden in /home /root /run/user /tmp /var/tmp; do
    case $folder/ in
      "$hidden"/*)
        say "the service cannot reach $folder: its sandbox hides $hidden; keep the contest elsewhere, as /srv/contest"
        exit 1
        ;;
    esac
  done
}

check_account() {
  if ! uid=$(id -u -- "$user" 2>/dev/null); then
    say "the account $user does not exist$([ "$user" != scoreboard ] || echo " (the package makes it; make install does not)"): adduser --system --group --no-create-home $user"
    exit 1
  fi
  [ "$uid" != 0 ] || bad_usage "the service runs as an account of its own, not as root"
  gid=$(id -g -- "$user")
  group=$(id -gn -- "$user")
}

# One folder's layout and a whole contest's hold different files, and the
# runs of one in the other's would be refused for what is missing; said
# first, as the option to give or leave out.
check_layout_kind() {
  if ! $contest && [ -e "$folder/contest.tsv" ]; then
    refuse "$folder holds contest.tsv, so it is a whole contest's folder: run $me --contest $folder"
  elif $contest && [ ! -e "$folder/contest.tsv" ] && [ -d "$folder/results" ]; then
    refuse "$folder holds results/ and no contest.tsv, so it is one folder's: run $me without --contest, or give the contest a folder of its own"
  fi
  [ ${#refusals[@]} = 0 ] || stop_refused
}

# A folder of the contest that is the organiser's or the judging system's,
# made root's when it is missing.
contest_folder() {
  if ! there "$1"; then
    step mkdir -p "$1"
  elif [ -L "$1" ] || [ ! -d "$1" ]; then
    refuse "$(rel "$1") is $(kind "$1"), not a folder"
  fi
}

# mend PATH MODE: the owner and mode the layout gives what is the
# account's. Root's becomes the account's where that loses nothing (a
# folder, an empty page); anyone else's is the wrong owner.
mend() {
  local path=$1 mode=$2 owner fix
  owner=$(stat -c %U "$path")
  if [ "$(stat -c %u "$path")" != "$uid" ]; then
    if [ "$(stat -c %u "$path")" = 0 ] && { [ -d "$path" ] || [ ! -s "$path" ]; }; then
      step chown "$user:$group" "$path"
    else
      fix="give it to $user (chown $user: $path)"
      [ "$owner" = root ] || fix+=", or pass --user $owner"
      [ -d "$path" ] || fix="it is a page $me did not make: $fix, or move it away"
      refuse "$(rel "$path") is owned by $owner, not by $user, the account the service runs as; $fix"
      return
    fi
  elif [ "$(stat -c %g "$path")" != "$gid" ]; then
    step chown "$user:$group" "$path"
  fi
  [ "$(stat -c %a "$path")" = "$mode" ] || step chmod "$mode" "$path"
}

# table/ or a part's folder in it: the account's, 0711, which lets the web
# server read the pages and nobody else open it (the lock of every run).
account_folder() {
  if ! there "$1"; then
    step install -d -o "$user" -g "$group" -m 0711 "$1"
  elif [ -L "$1" ] || [ ! -d "$1" ]; then
    refuse "$(rel "$1") is $(kind "$1"), not the folder the service writes in"
  else
    mend "$1" 711
  fi
}

# A page the service replaces, first made empty and 0644, since a run keeps
# the mode of the page it replaces.
account_page() {
  if ! there "$1"; then
    step install -o "$user" -g "$group" -m 0644 /dev/null "$1"
  elif [ -L "$1" ] || [ ! -f "$1" ]; then
    refuse "$(rel "$1") is $(kind "$1"), not the page the service writes"
  else
    mend "$1" 644
  fi
}

# account_link LINK TARGET: the account's link, which a run follows only
# when the account made it (or the owner of what it leads to did).
account_link() {
  local link=$1 target=$2
  if ! there "$link"; then
    step ln -s "$target" "$link"
    step chown -h "$user:$group" "$link"
  elif [ ! -L "$link" ]; then
    runner_check "$folder" check_not_in_the_way "$(rel "$link")" "$target" || true
  elif [ "$(readlink -- "$link")" != "$target" ]; then
    refuse "$(rel "$link") is $(kind "$link"), not the link to $target that the service writes through"
  elif [ "$(stat -c %u:%g "$link")" != "$uid:$gid" ]; then
    step chown -h "$user:$group" "$link"
  fi
}

# What the account must read to score right: the result files' folders.
account_reads() {
  if [ -d "$1" ] && there "$1" && ! as_account test -r "$1" -a -x "$1"; then
    refuse "$(rel "$1") may not be read by $user ($(stat -c '%U, mode %a' "$1")), so nothing in it would be scored"
  fi
}
# And db.dat, which a run that may not read it replaces with file names,
# with success: refused as every run refuses it.
directory_reads() {
  if there "$folder"; then runner_check --with-fix "$folder" check_directory db.dat || true; fi
}

# The account must reach the folder (or what of its path is there yet).
check_reachable() {
  local path=$folder
  while ! [ -e "$path" ]; do path=$(dirname -- "$path"); done
  as_account test -x "$path" ||
    refuse "$user cannot reach $path ($(stat -c '%U, mode %a' "$path")): the service reads and writes through it"
}

# The words of a line, as systemd splits them, one blank between each.
words_of() {
  local words
  read -r -a words <<<"$1"
  printf '%s' "${words[*]}"
}

# conf_file NAME VALUE GIVEN: the service's file /etc/scoreboard/INSTANCE.conf,
# NAME="VALUE"; one there is kept, read as every run reads it, and must say
# what was asked.
conf_file() {
  local name=$1 value=$2 given=$3 held="" kind=folder file variable=$1
  conf=$root/etc/scoreboard/$instance.conf
  file=$conf
  if ! there "$conf"; then
    [ -d "$root/etc/scoreboard" ] || step install -d -m 0755 "$root/etc/scoreboard"
    step_into "$conf" printf '%s\n' "$name=\"$value\""
    conf_value=$value
    return
  fi
  $contest && kind=contest
  runner_check --with-fix / read_arguments || { conf_value="" && return 0; }
  held=$setting
  # A run passes words that are not integers on, and scoreboard stops there.
  if [ "$name" = SCOREBOARD_ARGUMENTS ] && ! [[ "$(words_of "$held")" =~ ^[0-9]+( [0-9]+){3}$ ]]; then
    refuse "$conf holds SCOREBOARD_ARGUMENTS=\"$held\", not the 4 arguments of a run: mend it, or remove it and run $me again"
  elif [ -n "$given" ] && [ "$(words_of "$held")" != "$value" ]; then
    refuse "$conf holds $name=\"$held\", not \"$value\": edit it, or remove it and run $me again"
  fi
  conf_value=$held
}

plan_folder() {
  check_reachable
  contest_folder "$folder"
  contest_folder "$folder/results"
  account_reads "$folder/results"
  account_folder "$folder/table"
  account_page "$folder/table/index.htm"
  account_link "$folder/results/index.htm" ../table/index.htm
  directory_reads
  conf_file SCOREBOARD_ARGUMENTS "${arguments:-20 10 5 10}" "$arguments"
}

# The parts, the folders of contest.tsv, as the standings read them.
read_parts() {
  local number=0 line part
  while IFS= read -r line || [ -n "$line" ]; do
    number=$((number + 1))
    line=${line%$'\r'}
    [ $number != 1 ] || line=${line#$'\xef\xbb\xbf'}
    [ -n "$line" ] || continue
    [ $number != 1 ] || [ "${line#\#}" = "$line" ] || continue
    part=${line%%$'\t'*}
    if ! [[ "$part" =~ ^[A-Za-z0-9._+@-]+$ ]] || [ "$part" = . ] || [ "$part" = .. ] || [ "$part" = table ]; then
      refuse "contest.tsv:$number: error: the folder '$part' is not one $me can lay out: a name of letters, digits and . _ - + @, not table"
    else
      parts+=("$part")
    fi
  done <"$folder/contest.tsv"
}

plan_contest() {
  local part page chart=false standings_pages
  check_reachable
  contest_folder "$folder"
  parts=()
  if ! there "$folder/contest.tsv"; then
    parts=(part1)
    step_into "$folder/contest.tsv" printf '# folder\ttitle\targuments\n%s\t%s\t%s\n' part1 "Part 1" "${arguments:-20 10 5 10}"
  elif [ -n "$arguments" ]; then
    refuse "contest.tsv is there: each part's arguments are its line's, and --arguments is for the example part of a new one"
  else
    read_parts
  fi
  local options=--chart
  ! $standings_given || options=$standings
  conf_file SCOREBOARD_STANDINGS "$options" "$($standings_given && echo given)"
  case " $(words_of "$conf_value") " in *" --chart "*) chart=true ;; esac
  for part in "${parts[@]}"; do
    contest_folder "$folder/$part"
    account_reads "$folder/$part"
  done
  account_folder "$folder/table"
  for part in "${parts[@]}"; do account_folder "$folder/table/$part"; done
  standings_pages=(standings.htm)
  if $chart; then standings_pages+=(standings.svg); fi
  for page in "${standings_pages[@]}"; do account_page "$folder/table/$page"; done
  for part in "${parts[@]}"; do
    account_page "$folder/table/$part/index.htm"
    account_page "$folder/table/$part/title.htm"
  done
  for part in "${parts[@]}"; do
    account_link "$folder/$part/index.htm" "../table/$part/index.htm"
    account_link "$folder/$part/title.htm" "../table/$part/title.htm"
  done
  for page in "${standings_pages[@]}"; do account_link "$folder/$page" "table/$page"; done
  directory_reads
  plan_parts_drop_in
}
