#!/usr/bin/env bash
# Builds the Debian package the Debian way (dpkg-buildpackage -us -uc -b)
# from a copy of the sources under BUILD_DIR/package, installing debhelper and
# the build dependencies with apt-get when they are missing and we run as
# root, and prints the path of the .deb. Exits 77 when it cannot be built
# here for want of those.
#
#   scripts/build-package.sh BUILD_DIR
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^project(scoreboard VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
out="$build/package"
source="$out/scoreboard-$version"

have_build_tools() { command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null; }
if ! have_build_tools || ! (cd "$top" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing debhelper and the build dependencies" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q dpkg-dev debhelper cmake g++ \
      >/dev/null 2>&1 || true
  fi
fi
if ! have_build_tools; then
  echo "package not built: needs dpkg-buildpackage and debhelper (Debian packages dpkg-dev, debhelper)" >&2
  exit 77
fi

rm -rf "$out"
mkdir -p "$source"
# The committed sources and those about to be, without any build folder.
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$source")
else
  (cd "$top" && tar cf - --exclude='./build*' .) | (cd "$source" && tar xf -)
fi
(cd "$source" && dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log" >&2
  exit 1
}
deb=$(ls "$out"/scoreboard_"$version"_*.deb)
echo "$deb"
