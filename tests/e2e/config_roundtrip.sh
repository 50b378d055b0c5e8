#!/usr/bin/env bash
# The configuration window end to end under Wine: vistrel.exe against the demo Index server opens
# "Konfiguration" from its tray menu, a new search template is made there with the keyboard and the mouse
# (its storage mask, two ticked fields, the default mark), a configuration password is set, and
# "Einstellungen speichern" writes it all. After "Ende" and a new start the password guards the window,
# and the marked-text hotkey searches with the new template.
#   scripts/with-display bash tests/e2e/config_roundtrip.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=config_roundtrip

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

e2e_tray_scenario "$0"

config_title="Vistrel Konfiguration"
new_template="Kundenbemerkung"
password="Geheim-7"

# --- what the scripts sees of the windows ------------------------------------------------------------

controls() { "$wine_run" "$probe" controls "$1" 2>/dev/null | tr -d '\r'; }
x_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }

# The middle of the first visible control of CLASS with TEXT (any text when TEXT is "*") in the window
# TITLE, as "x y" in screen pixels.
middle_of() {  # middle_of TITLE CLASS TEXT
  controls "$1" | awk -F'|' -v cls="$2" -v text="$3" '
    $1 == cls && (text == "*" || $2 == text) { split($3, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit }'
}

# The edit right below the label TEXT in the window TITLE (a labelled edit), as "x y".
edit_below() {  # edit_below TITLE LABEL-TEXT
  controls "$1" | awk -F'|' -v text="$2" '
    $1 == "Static" && $2 == text { split($3, l, " "); found = 1; next }
    found && $1 == "Edit" { split($3, r, " "); if (r[2] >= l[4] - 2) { print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit } }'
}

click() {  # click "X Y": a real click of the left button at that screen position, on a control that
           # takes the keyboard focus; waits until it has it
  local x y
  read -r x y <<< "$1"
  xdotool mousemove --sync "$x" "$y" click 1
  wait_until 5 focus_at "$x" "$y"
}

focus_at() {  # focus_at X Y: the focused control of the foreground window covers that screen point
  local rect
  rect="$(focus_line | cut -d'|' -f4)"
  [ -n "$rect" ] && awk -v x="$1" -v y="$2" -v r="$rect" \
    'BEGIN { split(r, a, " "); exit !(x >= a[1] && x < a[3] && y >= a[2] && y < a[4]) }'
}

# Without a window manager xdotool gives the X focus to the window; Wine then makes it the foreground.
focus_window() {  # focus_window TITLE
  local w
  w="$(x_window "$1")"
  [ -n "$w" ] && { xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true; }
  wait_until 5 foreground_is "$1"
}

# Real key presses to the window with the X focus; Wine handles them in order, so a script waits only
# where it needs their effect.
keys() {  # keys KEY...
  for k in "$@"; do xdotool key --clearmodifiers "$k"; done
}

type_text() { xdotool type --delay 20 "$1"; }

# A message box (a task dialog or the system's box) with TEXT, answered with its button BUTTON.
answer_box() {  # answer_box CAPTION TEXT BUTTON: true when the box was there
  wait_until 10 box_with "$1" "$2" || return 1
  "$wine_run" "$probe" press "$1" "$3" >/dev/null 2>&1
  wait_until 5 not box_with "$1" "$2"
}
box_with() { window_line '#32770' "$1|" | grep -qF "$2"; }  # box_with CAPTION TEXT
not() { ! "$@"; }

# "Konfiguration" in the tray icon's right-button menu: real clicks on Wine's notification area.
open_configuration() { choose_from_tray_menu first; }

# --- first run: no configuration password --------------------------------------------------------------
start_tray "$prog"
open_configuration || true
wait_until 10 showing TF_Main "$config_title" || true
check "without a password: Konfiguration opens the window" "yes" "$(shown TF_Main "$config_title")"
check "without a password: no prompt" "no" "$(shown Tfrm_Password)"
focus_window "$config_title"

# "Suchvorlage": the name, "&neue Suchvorlage", "default &Suchvorlage" (the labels' and buttons'
# accelerators, as a user at the keyboard would).
click "$(edit_below "$config_title" "Be&zeichnung")"
keys Home shift+End BackSpace
type_text "$new_template"
keys alt+n
name_field() { controls "$config_title" | awk -F'|' '$1 == "Edit" { print $2; exit }'; }
name_field_is() { [ "$(name_field)" = "$1" ]; }
wait_until 5 name_field_is "$new_template" || true
check "new template: its name in the name field" "$new_template" "$(name_field)"
keys alt+s

# "Suchmaske": the tab with a click and the arrow key, the mask by its first letter, two fields ticked
# with Space.
tab="$(controls "$config_title" | awk -F'|' '$1 == "SysTabControl32" { split($3, r, " "); print r[1] + 20, r[2] + 10; exit }')"
click "$tab"
keys Right
mask_box_shown() { [ -n "$(middle_of "$config_title" ComboBox "*")" ]; }
wait_until 5 mask_box_shown || true
mask_box="$(middle_of "$config_title" ComboBox "*")"
click "$mask_box"
keys R Return
list="$(controls "$config_title" | awk -F'|' '$1 == "ListBox" { split($3, r, " "); print r[1] + 60, r[2] + 7; exit }')"
click "$list"
keys Home Down space Down Down Down space

# "Einstellungen": a configuration password, "Passwort ändern" and its information box.
click "$tab"
keys Right Right
click "$(edit_below "$config_title" "Neues Passwort")"
type_text "$password"
click "$(edit_below "$config_title" "Passwort Wiederholen")"
type_text "$password"
# The button's box takes the focus at once: no wait for the button's focus.
read -r x y <<< "$(middle_of "$config_title" Button "Passwort ändern")"
xdotool mousemove --sync "$x" "$y" click 1
check "password: changed" "yes" \
  "$(answer_box Informationen "Das Passwort wurde geändert." OK && echo yes || echo no)"

# "Datei" > "Einstellungen speichern" with the keyboard: F10 opens the menu bar.
focus_window "$config_title"
keys F10 Down Return

# --- the files on disk -----------------------------------------------------------------------------------
template_file="$conf/$new_template.xml"
field_state() {  # the template's lines as "index:ShowInMask" and its mask and default mark
  python3 - "$template_file" <<'PY'
import sys
import xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as e:
    print("unreadable:", e)
    sys.exit()
mask = root.find("mask")
lines = " ".join("%s:%s" % (i.get("name"), i.get("ShowInMask")) for i in mask.findall("index"))
print("mask %s; %s; default %s" % (mask.get("value"), lines, root.findtext("DefaultProfile")))
PY
}
old_default() {
  python3 -c 'import sys, xml.etree.ElementTree as ET; print(ET.parse(sys.argv[1]).getroot().findtext("DefaultProfile"))' "$conf/Rechnungen.xml"
}
password_saved() {
  python3 -c 'import sys, xml.etree.ElementTree as ET; e = ET.parse(sys.argv[1]).getroot().find(".//AdminPasswort"); print("yes" if e is not None and (e.text or "").strip() else "no")' "$conf/lumivoGlobal.xml"
}
# The save writes the settings, then the templates one by one: the checks wait for all of it.
all_saved() {
  [ "$(password_saved)" = yes ] && [ "$(field_state)" = "mask 11; 1:yes 4:yes; default yes" ] && [ "$(old_default)" = no ]
}
wait_until 10 all_saved || true
check "saved: the template file exists" "yes" "$([ -f "$template_file" ] && echo yes || echo no)"
check "saved: mask Rechnung, Kunde and Bemerkung shown, the default" "mask 11; 1:yes 4:yes; default yes" "$(field_state)"
check "saved: the old default is no longer one" "no" "$(old_default)"
check "saved: the settings hold a configuration password" "yes" "$(password_saved)"

# "Ende" in the tray menu ends the program (the window is closed with Alt+F4 first: it only hides).
keys alt+F4
wait_until 5 not_showing TF_Main "$config_title" || true
check "Alt+F4 hides the window" "no" "$(shown TF_Main "$config_title")"
choose_from_tray_menu last || true
wait_ended "$tray_pid" 10
check "Ende: the program ended" "exit status 0" "$ended"

# --- second run: the password guards the window ----------------------------------------------------------
start_tray "$prog"

prompt_with() {  # prompt_with TEXT: opens Konfiguration, types TEXT into the prompt and presses Enter
  open_configuration || return 1
  wait_until 10 showing Tfrm_Password || return 1
  focus_window "$(windows | grep -a '^Tfrm_Password|' | head -1 | cut -d'|' -f2)"
  type_text "$1"
  keys Return
}
prompt_with "geheim-7" || echo "no password prompt"
check "wrong password: Falsches Passwort!" "yes" "$(answer_box Fehler "Falsches Passwort!" OK && echo yes || echo no)"
check "wrong password: the window stays hidden" "no" "$(shown TF_Main "$config_title")"
prompt_with "$password" || echo "no password prompt"
wait_until 10 showing TF_Main "$config_title" || true
check "right password: the window opens" "yes" "$(shown TF_Main "$config_title")"
check "right password: the new template is in the tree, selected" "$new_template" \
  "$(controls "$config_title" | awk -F'|' '$1 == "Edit" { print $2; exit }')"
focus_window "$config_title"
keys alt+F4

# --- the hotkey searches with the new template -----------------------------------------------------------
finds_before=$(grep -c '"operation": "findFirstSords"' "$DEMO_IX_LOG" || true)
notepad_with "Lindqvist GmbH"
# The results page goes to the Wine user's own folder, %LOCALAPPDATA%\Vistrel\.
local_app_data="$("$wine_run" cmd /c echo %LOCALAPPDATA% | tr -d '\r')"
results_page="$("$wine_run" winepath -u "$local_app_data\\Vistrel\\VistrelIndex.html" | tr -d '\r')"
rm -f "$results_page"
press ctrl+d
got="$(opened)"
check "hotkey: the results page reached the browser" "$results_page" \
  "$(printf '%s\n' "$got" | sed -e 's#^file://##' | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read().strip()))')"
# The new template asks for Kunde and Bemerkung of mask 11 together, which no document of the demo
# archive has: "Lindqvist GmbH" in Kunde alone (the old default) has hits.
check "hotkey: the page is the no-hit page" "yes" \
  "$(grep -q 'Es wurde kein Dokument gefunden!' "$results_page" 2>/dev/null && echo yes || echo no)"
# The find names the fields by their index keys (Kunde is KUNDE, Bemerkung is BEMERK).
check "hotkey: the find names the two ticked fields" "11: KUNDE=Lindqvist GmbH, BEMERK=Lindqvist GmbH" \
  "$(tail -n +"$((finds_before + 1))" <(grep '"operation": "findFirstSords"' "$DEMO_IX_LOG") | head -1 | python3 -c '
import json, sys
line = sys.stdin.readline()
if not line:
    print("no find"); sys.exit()
find = json.loads(line)["params"]
info = next(v for v in find.values() if isinstance(v, dict) and v.get("@type") == "FindInfo")
by_index = info["findByIndex"]
keys = [k for k in (by_index.get("objKeys") or []) if k and k.get("data") and k["data"][0]]
print("%s: %s" % (by_index.get("maskId"), ", ".join("%s=%s" % (k.get("name"), k["data"][0]) for k in keys)))')"

stop_tray
e2e_summary
