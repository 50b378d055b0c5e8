#!/usr/bin/env bash
# vistrel.exe end to end under Wine: a long search. The demo Index server answers slowly (its control's
# "delay" fault), so a wildcard hotkey search is still running after a second: the progress
# window appears, a real click on "Abbrechen" stops the search, nothing reaches the browser, and the next
# hotkey search works.
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/tray_cancel.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=tray_cancel

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

e2e_tray_scenario "$0"

server_control() {  # server_control JSON: a request to the demo server's control
  python3 - "${DEMO_IX_BASE}control" "$1" <<'PY'
import sys, urllib.request
request = urllib.request.Request(sys.argv[1], data=sys.argv[2].encode(), headers={"Content-Type": "application/json"})
print(urllib.request.urlopen(request, timeout=10).read().decode())
PY
}

start_tray "$prog"

# --- a search that takes long: the progress window, and "Abbrechen" ----------------------------------
# The hit list page asks for each hit's document, and the server takes a second and a half for each
# answer: the search takes a while.
check "the server is slow" '{"ok": true}' \
  "$(server_control '{"action": "fault", "kind": "delay", "operation": "checkoutDoc", "count": 100, "seconds": 1.5}')"
notepad_with "Lindqvist"
press ctrl+w
wait_until 15 showing VistrelProgress 'Vistrel|' || true
progress="$(window_line VistrelProgress 'Vistrel|')"
check "long search: the progress window appears" "yes" "$([ -n "$progress" ] && echo yes || echo "no: $(windows)")"
check "long search: it says the search runs" "yes" \
  "$(printf '%s' "$progress" | grep -qF '|Suche läuft...' && echo yes || echo "no: $progress")"
check "long search: the program answers" "yes" "$(program_idle && echo yes || echo no)"

button="$(middle_of Vistrel Button Abbrechen)"
check "long search: the window has its button" "yes" "$([ -n "$button" ] && echo yes || echo no)"
if [ -n "$button" ]; then
  read -r x y <<< "$button"
  xdotool mousemove --sync "$x" "$y" click 1
fi
wait_until 10 not_showing VistrelProgress || true
check "Abbrechen: the progress window goes" "no" "$(shown VistrelProgress)"

# --- the next search: it starts once the cancelled one is over (the server answers at once again) -----
server_control '{"action": "reset"}' >/dev/null
all_opened=""
next_search_opens() {
  local got
  notepad_with "Brandt & Co. KG" || return 1
  press ctrl+d
  got="$(opened 30)"
  all_opened+="$got"
  [ -n "$got" ]
}
wait_until 90 next_search_opens || true
check "after Abbrechen: only the next search reached the browser" "${DEMO_IX_BASE}doc/1020" "$all_opened"
check "after Abbrechen: no box" "" "$(window_line '#32770')"

stop_tray
e2e_summary
