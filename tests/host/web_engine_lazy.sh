#!/usr/bin/env bash
# A console run of a program without a browser maps no Qt WebEngine library;
# the same program with a browser does, so the check can see one. A runtime
# without its browser module says so and goes on.
# Usage: web_engine_lazy.sh ORVRUN
set -euo pipefail
orvrun=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export QT_QPA_PLATFORM=offscreen ORVRUN_HOME=$work/home

loaded() {   # the WebEngine libraries the dynamic linker opened for the program
  LD_DEBUG=files "$orvrun" --console "$1" 2>&1 >/dev/null | grep -o 'file=[^ ]*libQt6WebEngine[^ ]*' | sort -u || true
}

printf '%s\n' 'ボタン1を作る' '表1を作る' '「ok」を表示' >plain.orv
printf '%s\n' 'ブラウザ1を作る' '「ok」を表示' >browser.orv

failures=0
without=$(loaded plain.orv)
if [[ -n "$without" ]]; then
  echo "web_engine_lazy: a program without a browser loaded: $without" >&2
  failures=1
fi
with=$(loaded browser.orv)
if [[ -z "$with" ]]; then
  echo "web_engine_lazy: a program with a browser loaded no WebEngine library (is the check blind?)" >&2
  failures=1
fi
mkdir alone
cp "$orvrun" alone/orvrun
printf '%s\n' 'ブラウザ1を作る' '「続き」を表示' >alone.orv
out=$(alone/orvrun --console alone.orv 2>err.txt) || true
if [[ "$out" != 続き ]] || ! grep -q 'ブラウザを使えません：liborvbrowser.so がありません' err.txt; then
  echo "web_engine_lazy: without its module orvrun said: $out / $(cat err.txt)" >&2
  failures=1
fi
exit $failures
