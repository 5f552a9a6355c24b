#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, as a package build would,
# and checks that everything a desktop needs is there and well formed.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() { echo "install_test: $*" >&2; failures=$((failures + 1)); }
need() { [[ -e "$prefix/$1" ]] || fail "missing $1"; }

need bin/orvrun
[[ -x "$prefix/bin/orvrun" ]] || fail "bin/orvrun is not executable"
version=$("$prefix/bin/orvrun" --version) || fail "orvrun --version failed"
[[ "$version" == orvrun\ * ]] || fail "orvrun --version said: $version"

# The library with its header and pkg-config file: a host builds against them.
need include/orvrun.h
library=$(find "$prefix" -name liborvengine.so | head -n1)
[[ -n "$library" ]] || fail "missing liborvengine.so"
pc=$(find "$prefix" -name orvrun.pc | head -n1)
if [[ -z "$pc" ]]; then
  fail "missing orvrun.pc"
else
  flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs orvrun)
  [[ "$flags" == *"-I$prefix/include"* && "$flags" == *-lorvengine* ]] || fail "orvrun.pc gives: $flags"
  host='#include <orvrun.h>
int main(void) { orv_engine* e = orv_create(); orv_destroy(e); return 0; }'
  # shellcheck disable=SC2086 # the flags are words
  echo "$host" | cc -x c - -o "$root/host" $flags || fail "a host does not build with pkg-config orvrun"
fi

# The plug-in header is plain C; the example plug-in lies beside the runtime.
need include/orvrun_plugin.h
need bin/liborvextra.so
need bin/liborvbrowser.so   # the browser's web engine, loaded from beside orvrun
plugin='#include <orvrun_plugin.h>
const orv_class* orvrun_plugin_class(int v, const char* n) { (void)v; (void)n; return 0; }'
echo "$plugin" | cc -x c -std=c99 -Wall -Werror -shared -fPIC -I"$prefix/include" - -o "$root/plugin.so" ||
  fail "a plug-in does not build against orvrun_plugin.h"

for entry in orvrun.desktop orvrun-edit.desktop; do
  need "share/applications/$entry"
  desktop-file-validate "$prefix/share/applications/$entry" || fail "$entry does not validate"
done
grep -qx 'Exec=orvrun %f' "$prefix/share/applications/orvrun.desktop" || fail "orvrun.desktop does not run a file"
grep -qx 'Exec=orvrun --edit %f' "$prefix/share/applications/orvrun-edit.desktop" || fail "orvrun-edit.desktop does not edit a file"

# The file type: the database built from our XML knows both extensions and
# the content rule.
need share/mime/packages/orvrun.xml
mime=$root/mime
mkdir -p "$mime/packages"
cp "$prefix/share/mime/packages/orvrun.xml" "$mime/packages/"
update-mime-database "$mime" 2>/dev/null || fail "update-mime-database refused orvrun.xml"
for glob in '*.orv' '*.orx'; do
  grep -qxF "text/x-orvane:$glob" <(cut -d: -f2- "$mime/globs2") || fail "no glob $glob for text/x-orvane"
done
grep -qa 'text/x-orvane' "$mime/magic" || fail "no content rule for text/x-orvane"

# A PNG's width is the big-endian number at bytes 16..19.
png_width() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
need share/icons/hicolor/scalable/apps/orvrun.svg
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/orvrun.png mimetypes/text-x-orvane.png; do
    file=share/icons/hicolor/${size}x${size}/$icon
    need "$file"
    [[ -e "$prefix/$file" && "$(png_width "$prefix/$file")" == "$size" ]] || fail "$file is not $size pixels wide"
  done
done

need share/man/man1/orvrun.1.gz
if [[ -e "$prefix/share/man/man1/orvrun.1.gz" ]]; then
  page=$(gzip -dc "$prefix/share/man/man1/orvrun.1.gz")
  for part in '.TH ORVRUN 1' '.SH SYNOPSIS' '.SH OPTIONS' 'ORVRUN_DIALOG_LANGUAGE'; do
    [[ "$page" == *"$part"* ]] || fail "the manual page lacks $part"
  done
fi

if ((failures)); then
  echo "install_test: $failures failed" >&2
  exit 1
fi
echo "install_test: everything in place under a temporary prefix"
