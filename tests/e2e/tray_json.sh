#!/usr/bin/env bash
# vistrel.exe end to end under Wine against the demo Index server's JSON interface: with the JSON base
# address in the settings, the marked-text hotkey in Wine's notepad gives the hit list page and opens a
# single hit's document, every call going over JSON; then, started with the WSDL address, the
# configuration window's "Connect..." with the JSON address typed in logs in over JSON and the next hotkey
# search goes there too.
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/tray_json.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=tray_json

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

e2e_tray_scenario "$0"

json_address="${DEMO_IX_BASE}ix-Demo/rest/"
wsdl_address="$DEMO_IX_BASE"
config_title="Vistrel Konfiguration"

set_address() {  # set_address ADDRESS: the Index server address in the settings file
  python3 - "$conf/lumivoGlobal.xml" "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, address = sys.argv[1:]
tree = ET.parse(path)
tree.getroot().find(".//IXWSDLLocation").text = address
tree.write(path, encoding="UTF-8", xml_declaration=True)
PY
}

logged() { wc -l < "$DEMO_IX_LOG"; }
# The Index server calls logged after line N: their interfaces (the WSDL's fetch counts as "soap") and
# their operations, e.g. "json: login getConstants ...".
calls_since() {  # calls_since N
  python3 - "$DEMO_IX_LOG" "$1" <<'PY'
import json, sys
entries = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines()[int(sys.argv[2]):]]
calls = [e for e in entries if e.get("interface") or e.get("operation") == "WSDL"]
kinds = sorted({e.get("interface", "soap") for e in calls})
print("%s: %s" % ("+".join(kinds) or "none", " ".join(dict.fromkeys(e["operation"] or "?" for e in calls))))
PY
}
interfaces_since() { calls_since "$1" | cut -d: -f1; }
# The operations logged after line N over one interface, e.g. "login getConstants ...".
operations_since() {  # operations_since N soap|json
  python3 - "$DEMO_IX_LOG" "$1" "$2" <<'PY'
import json, sys
entries = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines()[int(sys.argv[2]):]]
calls = [e for e in entries if e.get("interface", "soap" if e.get("operation") == "WSDL" else None) == sys.argv[3]]
print(" ".join(e["operation"] or "?" for e in calls))
PY
}
# Every JSON call after line N but the logins carried a session cookie and the ELO-Approved header.
session_on_every_call_since() {  # session_on_every_call_since N
  python3 - "$DEMO_IX_LOG" "$1" <<'PY'
import json, sys
entries = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8").read().splitlines()[int(sys.argv[2]):]]
calls = [e for e in entries if e.get("interface") == "json" and e.get("operation") != "login"]
bare = [e["operation"] for e in calls
        if "JSESSIONID=" not in e["headers"].get("cookie", "") or not e["headers"].get("elo-approved")]
print("yes (%d calls)" % len(calls) if calls and not bare else "no: %d calls, without: %s" % (len(calls), bare))
PY
}

local_app_data="$("$wine_run" cmd /c echo %LOCALAPPDATA% | tr -d '\r')"
results_page="$("$wine_run" winepath -u "$local_app_data\\Vistrel\\VistrelIndex.html" | tr -d '\r')"
page_of() {  # the results page's path as the browser got it (a file address or a path)
  printf '%s\n' "$1" | sed -e 's#^file://##' | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read().strip()))'
}
json_page="$VISTREL_E2E_WORK/json-page.html"

# --- the JSON address in the settings: the hotkey's list page and single hit ------------------------------
set_address "$json_address"
mark=$(logged)
start_tray "$prog"

notepad_with "Lindqvist GmbH"
rm -f "$results_page"
press ctrl+d
got="$(opened)"
check "JSON, several hits: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "JSON, several hits: the page shows the marked text" "yes" \
  "$(grep -q 'Lindqvist GmbH' "$results_page" 2>/dev/null && echo yes || echo no)"
cp "$results_page" "$json_page" 2>/dev/null || true

notepad_with "  Brandt & Co. KG "
press ctrl+d
check "JSON, one hit: its document reached the browser" "${DEMO_IX_BASE}doc/1020" "$(opened)"
check "JSON: every call went over JSON" "json" "$(interfaces_since "$mark")"
check "JSON: the find, the page's look-ups and the single hit's" "yes" \
  "$(calls_since "$mark" | grep -q 'findFirstSords.*checkoutDoc' && echo yes || echo "no: $(calls_since "$mark")")"
check "JSON: the session's cookie and header on every call" "yes" \
  "$(session_on_every_call_since "$mark" | cut -d' ' -f1)"

choose_from_tray_menu last || true
wait_ended "$tray_pid" 10
check "JSON: Ende ends the program" "exit status 0" "$ended"

# --- started with the WSDL address; "Connect..." with the JSON address -----------------------------------
controls() { "$wine_run" "$probe" controls "$1" 2>/dev/null | tr -d '\r'; }
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
middle_of() {  # middle_of TITLE CLASS TEXT: the middle of that visible control, "x y" in screen pixels
  controls "$1" | awk -F'|' -v cls="$2" -v text="$3" '
    $1 == cls && $2 == text { split($3, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit }'
}
edit_below() {  # edit_below TITLE LABEL-TEXT: the middle of the edit right below that label
  controls "$1" | awk -F'|' -v text="$2" '
    $1 == "Static" && $2 == text { split($3, l, " "); found = 1; next }
    found && $1 == "Edit" { split($3, r, " "); if (r[2] >= l[4] - 2) { print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit } }'
}
focus_at() {  # focus_at X Y: the focused control of the foreground window covers that screen point
  local rect
  rect="$(focus_line | cut -d'|' -f4)"
  [ -n "$rect" ] && awk -v x="$1" -v y="$2" -v r="$rect" \
    'BEGIN { split(r, a, " "); exit !(x >= a[1] && x < a[3] && y >= a[2] && y < a[4]) }'
}
click() {  # click "X Y": a real click on a control that takes the focus; waits until it has it
  local x y
  read -r x y <<< "$1"
  xdotool mousemove --sync "$x" "$y" click 1
  wait_until 5 focus_at "$x" "$y"
}
focus_window() {  # focus_window TITLE
  local w
  w="$(x_window "$1")"
  [ -n "$w" ] && { xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true; }
  wait_until 5 foreground_is "$1"
}
address_field() { controls "$config_title" | awk -F'|' '
  $1 == "Static" && $2 == "IX WSDLLocation" { found = 1; next } found && $1 == "Edit" { print $2; exit }'; }
address_field_is() { [ "$(address_field)" = "$1" ]; }
masks_reloaded_since() { operations_since "$1" json | grep -q 'login.*createSord'; }

set_address "$wsdl_address"
mark=$(logged)
start_tray "$prog"
check "WSDL address: the start-up logs in over SOAP" "soap" "$(interfaces_since "$mark")"
notepad_with "Lindqvist GmbH"
rm -f "$results_page"
press ctrl+d
got="$(opened)"
check "SOAP, several hits: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "the same hit list page over SOAP as over JSON" "same" \
  "$(cmp -s "$json_page" "$results_page" && echo same || echo "differs: $(diff "$json_page" "$results_page" 2>&1 | head -5)")"

choose_from_tray_menu first || true
wait_until 30 showing TF_Main "$config_title" || true
check "Konfiguration opens the window" "yes" "$(shown TF_Main "$config_title")"
focus_window "$config_title" || true
tab="$(controls "$config_title" | awk -F'|' '$1 == "SysTabControl32" { split($3, r, " "); print r[1] + 20, r[2] + 10; exit }')"
click "$tab" || true
xdotool key --clearmodifiers Right Right
wait_until 30 address_field_is "$wsdl_address" || true
check "Einstellungen: the WSDL address in its field" "$wsdl_address" "$(address_field)"
click "$(edit_below "$config_title" "IX WSDLLocation")" || true
xdotool key --clearmodifiers Home shift+End BackSpace
xdotool type --delay 20 "$json_address"
wait_until 30 address_field_is "$json_address" || true
check "Einstellungen: the JSON address typed in" "$json_address" "$(address_field)"
mark=$(logged)
read -r x y <<< "$(middle_of "$config_title" Button "Connect...")"
xdotool mousemove --sync "$x" "$y" click 1
wait_until 15 masks_reloaded_since "$mark" || true
# The session before is ended where it was opened; all else goes to the new address.
check "Connect...: only the SOAP session's logout goes over SOAP" "logout" "$(operations_since "$mark" soap)"
check "Connect...: logs in over JSON and reloads the masks there" "yes" \
  "$(masks_reloaded_since "$mark" && echo yes || echo "no: $(calls_since "$mark")")"
check "Connect...: no message box" "" "$(window_line '#32770')"
xdotool key --clearmodifiers alt+F4
wait_until 30 not_showing TF_Main "$config_title" || true

mark=$(logged)
notepad_with "Brandt & Co. KG"
press ctrl+d
check "after Connect...: the hotkey's single hit reached the browser" "${DEMO_IX_BASE}doc/1020" "$(opened)"
check "after Connect...: the search went over JSON" "json" "$(interfaces_since "$mark")"
check "after Connect...: the session's cookie and header on every call" "yes" \
  "$(session_on_every_call_since "$mark" | cut -d' ' -f1)"
stop_tray

e2e_summary
