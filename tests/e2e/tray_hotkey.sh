#!/usr/bin/env bash
# vistrel.exe end to end under Wine on an X display: the real program against the demo Index server on
# 127.0.0.1, Wine's notepad as the application in front, xdotool for the keys and the mouse, and a
# recorder named xdg-open first on PATH in place of the browser (Wine's winebrowser calls xdg-open).
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/tray_hotkey.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
wbuild="${VISTREL_WINDOWS_BUILD_DIR:-$root/build/windows}"

if [ -z "${DEMO_IX_BASE:-}" ]; then
  if [ ! -f "$wbuild/src/app/win32/vistrel.exe" ]; then
    echo "tray_hotkey: $wbuild/src/app/win32/vistrel.exe is not built; skipped"
    exit 0
  fi
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  VISTREL_E2E_WORK="$work" "$root/tools/demo-ix/run-with-server" -- bash "$0" "$@"
  exit
fi

work="$VISTREL_E2E_WORK"
wine_run="$root/scripts/wine-run"
probe="$wbuild/tests/win32/vistrel-window-probe.exe"
prog="$work/prog"
conf="$work/conf"
failures=0
passed=0
started=()

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
  fi
}

cleanup() {
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}" wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

wait_for() {  # wait_for TENTHS COMMAND...: true once COMMAND succeeds
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# The recorder: its arguments, one a line, to opened.txt.
mkdir -p "$work/bin"
cat > "$work/bin/xdg-open" <<REC
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >> "$work/opened.txt"
REC
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

opened() {  # what reached the browser since the last call (waits at most TENTHS tenths of a second)
  for _ in $(seq "${1:-150}"); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
  sleep 0.3
  cat "$work/opened.txt" 2>/dev/null || true
  rm -f "$work/opened.txt"
}

# --- the configuration: the demo one, with both hotkeys active --------------------------------------
demo_config="$root/build/linux/src/cli/vistrel-demo-config"
if [ -x "$demo_config" ]; then
  "$demo_config" "$conf" "$DEMO_IX_BASE"
else
  "$wine_run" "$wbuild/src/cli/vistrel-demo-config.exe" "$(winepath -w "$conf" 2>/dev/null || echo "Z:${conf//\//\\}")" "$DEMO_IX_BASE"
fi
set_hotkeys() {  # set_hotkeys MARKED-TEXT-MODE(yes|no)
  python3 - "$conf/lumivoGlobal.xml" "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, smmt = sys.argv[1], sys.argv[2]
tree = ET.parse(path)
root = tree.getroot()
def element(name):
    found = root.find(".//" + name)
    if found is None:
        found = ET.SubElement(root, name)
    return found
plain = element("HotKeyValue")
plain.text = "D"
plain.set("HotKeyActive", "yes")
plain.set("HotKeySMMT", smmt)
wild = element("HotKeyValueWild")
wild.text = "W"
wild.set("HotKeyActiveWild", "yes")
wild.set("HotKeyWildcard", "*")
wild.set("HotKeySetWild", "2")
tree.write(path, encoding="UTF-8", xml_declaration=True)
PY
}
set_hotkeys yes

mkdir -p "$prog"
cp "$wbuild/src/app/win32/vistrel.exe" "$prog/"
printf '[GENERAL]\r\nConfigDir=Z:%s\r\n' "${conf//\//\\}" > "$prog/lv_Vistrel.ini"

windows() { "$wine_run" "$probe" list 2>/dev/null; }
tray_window() { xdotool search --name "Wine System Tray" 2>/dev/null | head -1; }
logins() { grep -c '"operation": *"login"' "$DEMO_IX_LOG" 2>/dev/null || true; }

start_tray() {
  local before
  before=$(logins)
  "$wine_run" "$prog/vistrel.exe" &
  tray_pid=$!
  started+=("$tray_pid")
  # Start-up logs in; the icon follows.
  wait_for 300 test "$(logins)" -gt "$before" || echo "no login at start-up"
  wait_for 100 tray_window || echo "no tray icon"
  sleep 0.5
}

stop_tray() {
  kill "$tray_pid" 2>/dev/null || true
  wait "$tray_pid" 2>/dev/null || true
}

# Notepad in front with a text in it, all of it marked.
notepad_with() {  # notepad_with TEXT
  if [ -z "${notepad_window:-}" ]; then
    "$wine_run" notepad &
    started+=("$!")
    wait_for 300 xdotool search --name "Notepad" || echo "notepad did not start"
    notepad_window=$(xdotool search --name "Notepad" | head -1)
  fi
  xdotool windowactivate --sync "$notepad_window" 2>/dev/null || xdotool windowfocus --sync "$notepad_window"
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 5 "$1"
  xdotool key --clearmodifiers ctrl+a
  sleep 0.3
}

press() {  # press KEYS: the real key presses, with notepad in front
  xdotool windowactivate --sync "$notepad_window" 2>/dev/null || xdotool windowfocus --sync "$notepad_window"
  xdotool key "$1"
}

results_page="$conf/VistrelIndex.html"
page_of() {  # the results page's path as the browser got it (a file address or a path)
  printf '%s\n' "$1" | sed -e 's#^file://##' | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read().strip()))'
}

# --- plain hotkey, marked-text mode: several hits, one hit -----------------------------------------
start_tray

notepad_with "Lindqvist GmbH"
rm -f "$results_page"
press ctrl+d
got="$(opened)"
check "several hits: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "several hits: the page lists the marked text" "1" "$(grep -c 'Lindqvist GmbH' "$results_page" 2>/dev/null | head -1 | sed 's/^[1-9][0-9]*$/1/')"

notepad_with "  Brandt & Co. KG "
press ctrl+d
check "one hit: its document reached the browser" "${DEMO_IX_BASE}doc/1020" "$(opened)"

# --- the wildcard hotkey: "*" on both sides -----------------------------------------------------------
notepad_with "Lindqvist"
rm -f "$results_page"
press ctrl+w
got="$(opened)"
check "wildcard: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "wildcard: the page shows the text with its wildcards" "yes" \
  "$(grep -q '\*Lindqvist\*' "$results_page" 2>/dev/null && echo yes || echo no)"

# --- a second start: the message, and the first one goes on -------------------------------------------
"$wine_run" "$prog/vistrel.exe" &
second=$!
started+=("$second")
wait_for 200 sh -c "\"$wine_run\" \"$probe\" list 2>/dev/null | grep -q 'läuft bereits'" || true
check "second start: the message" \
  '#32770|Vistrel|Diese Anwendung läuft bereits!\n\rUm Konflikte zu vermeiden, lässt sich nur eine Instanz zur Zeit ausführen.|OK' \
  "$(windows | grep -a '^#32770|Vistrel|Diese' | head -1)"
"$wine_run" "$probe" press "Vistrel" "OK" || true
wait_for 100 sh -c "! kill -0 $second 2>/dev/null"
check "second start: it ends" "ended" "$(kill -0 "$second" 2>/dev/null && echo running || echo ended)"
check "second start: the first goes on" "running" "$(kill -0 "$tray_pid" 2>/dev/null && echo running || echo ended)"
notepad_with "Brandt & Co. KG"
press ctrl+d
check "second start: the first still has its hotkey" "${DEMO_IX_BASE}doc/1020" "$(opened)"

# --- "Ende" in the tray icon's menu ends the program ------------------------------------------------
tray="$(tray_window)"
xdotool mousemove --window "$tray" 10 10 click 3
sleep 0.5
xdotool key Down Down Return
wait_for 100 sh -c "! kill -0 $tray_pid 2>/dev/null"
check "Ende: the program ended" "ended" "$(kill -0 "$tray_pid" 2>/dev/null && echo running || echo ended)"

# --- marked-text mode off: the plain hotkey opens the search dialog ---------------------------------
if strings -el "$prog/vistrel.exe" | grep -q '^TF_EingabeSuchen$'; then
  set_hotkeys no
  start_tray
  press ctrl+d
  wait_for 50 sh -c "\"$wine_run\" \"$probe\" list 2>/dev/null | grep -q '^TF_EingabeSuchen|Suche'" || true
  check "dialog mode: the hotkey opens the search dialog" "TF_EingabeSuchen|Suche" \
    "$(windows | grep -a -o '^TF_EingabeSuchen|Suche' | head -1)"
  stop_tray
else
  echo "tray_hotkey: this build has no search dialog window yet; dialog-mode check skipped"
fi

echo "tray_hotkey: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
