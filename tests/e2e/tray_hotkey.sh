#!/usr/bin/env bash
# vistrel.exe end to end under Wine on an X display: the real program against the demo Index server on
# 127.0.0.1, Wine's notepad as the application in front, xdotool for the keys and the mouse, and a
# recorder named xdg-open first on PATH in place of the browser (Wine's winebrowser calls xdg-open).
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/tray_hotkey.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=tray_hotkey

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

e2e_tray_scenario "$0"

# The results page goes to the Wine user's own folder, %LOCALAPPDATA%\Vistrel\.
local_app_data="$("$wine_run" cmd /c echo %LOCALAPPDATA% | tr -d '\r')"
results_page="$("$wine_run" winepath -u "$local_app_data\\Vistrel\\VistrelIndex.html" | tr -d '\r')"
style_sheet="${results_page%/*}/style.css"
same_as() { cmp -s "$1" "$2" && echo yes || echo no; }  # same_as FILE FILE
page_of() {  # the results page's path as the browser got it (a file address or a path)
  printf '%s\n' "$1" | sed -e 's#^file://##' | python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(sys.stdin.read().strip()))'
}

# --- plain hotkey, marked-text mode: several hits, one hit -----------------------------------------
start_tray "$prog"

notepad_with "Lindqvist GmbH"
rm -f "$results_page" "$style_sheet"
press ctrl+d
got="$(opened)"
check "several hits: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "several hits: the page shows the marked text" "yes" \
  "$(grep -q 'Lindqvist GmbH' "$results_page" 2>/dev/null && echo yes || echo no)"
check "several hits: Vistrel's own style sheet beside the page" "yes" \
  "$(same_as "$style_sheet" "$root/src/search/resources/style.css")"

notepad_with "  Brandt & Co. KG "
press ctrl+d
check "one hit: its document reached the browser" "${DEMO_IX_BASE}doc/1020" "$(opened)"

# --- the wildcard hotkey: "*" on both sides -----------------------------------------------------------
notepad_with "Lindqvist"
rm -f "$results_page"
# An administrator's style sheet in the configuration directory replaces Vistrel's own.
printf '\xef\xbb\xbfh1 { color: navy; }\r\n' >"$conf/style.css"
press ctrl+w
got="$(opened)"
check "wildcard: the results page reached the browser" "$results_page" "$(page_of "$got")"
check "wildcard: the page shows the text with its wildcards" "yes" \
  "$(grep -q '\*Lindqvist\*' "$results_page" 2>/dev/null && echo yes || echo no)"
check "wildcard: the administrator's style sheet copied byte for byte" "yes" "$(same_as "$style_sheet" "$conf/style.css")"
rm -f "$conf/style.css"

# --- a second start: the message, and the first one goes on -------------------------------------------
"$wine_run" "$prog/vistrel.exe" &
second=$!
started+=("$second")
already_running_box() { window_line '#32770' 'Vistrel|' | grep -q 'läuft bereits'; }
wait_until 20 already_running_box || true
box="$(window_line '#32770' 'Vistrel|')"
check "second start: the message" "yes" "$(printf '%s' "$box" |
  grep -qF '|Diese Anwendung läuft bereits!\n\rUm Konflikte zu vermeiden, lässt sich nur eine Instanz zur Zeit ausführen.' && echo yes || echo "no: $box")"
check "second start: one button, OK" "OK" "$(printf '%s' "$box" | tr '|' '\n' | grep -x 'OK' || true)"
"$wine_run" "$probe" press "Vistrel" "OK" || true
wait_ended "$second" 10
check "second start: it ends" "exit status 0" "$ended"
check "second start: the first goes on" "running" "$(kill -0 "$tray_pid" 2>/dev/null && echo running || echo ended)"
notepad_with "Brandt & Co. KG"
press ctrl+d
check "second start: the first still has its hotkey" "${DEMO_IX_BASE}doc/1020" "$(opened)"

# --- "Ende" in the tray icon's menu ends the program ------------------------------------------------
choose_from_tray_menu last || true
wait_ended "$tray_pid" 10
check "Ende: the program ended" "exit status 0" "$ended"

# --- marked-text mode off: the plain hotkey opens the search dialog, which searches what is typed -------
set_hotkeys "$conf/lumivoGlobal.xml" no
start_tray "$prog"
press ctrl+d
wait_until 10 showing TF_EingabeSuchen 'Suche|' || true
check "dialog mode: the hotkey opens the search dialog with the default template's field" "TF_EingabeSuchen|Suche|Kunde|Suchen..." \
  "$(window_line TF_EingabeSuchen)"
# The field has the focus: typing and Enter search.
dialog_window="$(xdotool search --onlyvisible --name '^Suche$' | head -1)"
if [ -n "$dialog_window" ]; then xdotool windowfocus --sync "$dialog_window" 2>/dev/null || true; fi
wait_until 5 foreground_is Suche || true
xdotool type --delay 20 "Brandt & Co. KG"
xdotool key Return
check "dialog mode: the typed text's document reached the browser" "${DEMO_IX_BASE}doc/1020" "$(opened)"
wait_until 5 not_showing TF_EingabeSuchen || true
check "dialog mode: the dialog closed after its search" "no" "$(shown TF_EingabeSuchen)"
stop_tray

e2e_summary
