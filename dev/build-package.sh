#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage -us -uc -b)
# from a copy of the sources under BUILD_DIR/package, installing debhelper,
# build-essential and the build dependencies with apt-get when they are
# missing and we run as root, and prints the path of the .deb. Exits 77
# when it cannot be built here for want of those (1 under CI).
#
#   dev/build-package.sh BUILD_DIR
set -eu
. "$(dirname "$0")/lib.sh"
build=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(project_version)
out="$build/package"
source="$out/scoreboard-$version"

status=0
"$top/dev/need-package" dpkg-buildpackage dpkg-dev || status=$?
[ "$status" = 0 ] && { "$top/dev/need-package" dh debhelper || status=$?; }
# dpkg-buildpackage asks for build-essential itself, which apt brings with
# dpkg-dev only where recommended packages are installed.
[ "$status" = 0 ] &&
  { "$top/dev/need-package" /usr/share/build-essential/list build-essential || status=$?; }
if [ "$status" != 0 ]; then
  echo "package not built: needs dpkg-buildpackage, debhelper and build-essential (Debian packages" \
    "dpkg-dev, debhelper, build-essential)" >&2
  exit "$status"
fi

rm -rf "$out"
mkdir -p "$source"
# The project's own files, listed before any is copied, and no build folder.
mapfile -d '' files < <(project_files)
(cd "$top" && cp --parents -t "$source" "${files[@]}")
# dpkg-buildpackage wants the packaging at debian/ of the sources it builds.
mv "$source/packaging/debian" "$source/debian"
(cd "$source" && dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log" >&2
  exit 1
}
deb=$(ls "$out"/scoreboard_"$version"_*.deb)
echo "$deb"
