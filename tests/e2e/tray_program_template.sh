#!/usr/bin/env bash
# vistrel.exe end to end under Wine: the template chosen by the program in front, and the clipboard given
# back after the hotkey's copy. Wine's notepad is the program in front; the demo Index server's request log
# shows which storage mask a search asked for. Run from scripts/test (after the builds) or alone:
#   scripts/with-display tests/e2e/tray_program_template.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=tray_program_template

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

# The demo configuration: "Rechnungen" (mask 11) is the default template, "Lieferscheine" has mask 12.
e2e_tray_scenario "$0"

# set_options PROGRAMS-OF-LIEFERSCHEINE yes|no: the template's program list and the clipboard setting.
set_options() {
  python3 - "$conf/Lieferscheine.xml" "$1" "$conf/lumivoGlobal.xml" "$2" <<'PY'
import sys
import xml.etree.ElementTree as ET
def put(path, name, text):
    tree = ET.parse(path)
    root = tree.getroot()
    element = root.find(name)
    if element is None:
        element = ET.SubElement(root, name)
    element.text = text
    tree.write(path, encoding="UTF-8", xml_declaration=True)
put(sys.argv[1], "Programs", sys.argv[2])
put(sys.argv[3], "RestoreClipboard", sys.argv[4])
PY
}

# The storage mask of the last find the program asked the server for since log line $1.
mask_of_find_since() {
  tail -n +"$(($1 + 1))" "$DEMO_IX_LOG" | python3 -c '
import json, sys
def mask_ids(value):
    if isinstance(value, dict):
        for key, item in value.items():
            if key == "maskId":
                yield item
            else:
                yield from mask_ids(item)
    elif isinstance(value, list):
        for item in value:
            yield from mask_ids(item)
found = [m for line in sys.stdin for m in mask_ids(json.loads(line)) if json.loads(line).get("operation") == "findFirstSords"]
print(found[-1] if found else "no find")'
}

notepad_holds() {  # notepad_holds TEXT...: notepad's edit holds one of the texts
  local line text
  line="$(focus_line)"
  for text in "$@"; do [[ "$line" == *"Notepad|Edit|$text|"* ]] && return 0; done
  return 1
}

# hotkey_round CLIPBOARD-BEFORE MARKED: copies CLIPBOARD-BEFORE in notepad, marks MARKED, presses the
# plain hotkey and waits for the browser; then pastes in notepad. Sets $mask and $pasted.
hotkey_round() {
  notepad_with "$1"
  xdotool key --clearmodifiers ctrl+c
  notepad_with "$2"
  local lines
  lines=$(wc -l < "$DEMO_IX_LOG")
  press ctrl+d
  opened >/dev/null
  mask="$(mask_of_find_since "$lines")"
  focus_notepad
  xdotool key --clearmodifiers ctrl+a ctrl+v
  wait_until 10 notepad_holds "$1" "$2" || true
  pasted="$(focus_line | cut -d'|' -f3)"
}

# --- a template bound to notepad, the clipboard given back ------------------------------------------
set_options "winword.exe; NOTEPAD.EXE" yes
start_tray "$prog"
hotkey_round "Zwischenablage vorher" "Lindqvist GmbH"
check "bound template: the search uses its storage mask" "12" "$mask"
check "RestoreClipboard on: the clipboard holds what it held before the hotkey" "Zwischenablage vorher" "$pasted"
choose_from_tray_menu last || true
wait_ended "$tray_pid" 10
check "the program ended" "exit status 0" "$ended"

# --- no template names notepad, the clipboard not given back: as without both options ----------------
set_options "winword.exe" no
start_tray "$prog"
hotkey_round "Zwischenablage vorher" "Lindqvist GmbH"
check "no bound template: the search uses the default template's mask" "11" "$mask"
check "RestoreClipboard off: the clipboard holds the marked text" "Lindqvist GmbH" "$pasted"
stop_tray

e2e_summary
