# Shell helpers for driving vistrel.exe under Wine on an X display without a window manager: the hotkey
# settings, Wine's notepad as the application in front, the tray icon's menu. Source it; it expects
# $root (the project folder) to be set.

wine_run="$root/scripts/wine-run"
wbuild="${wbuild:-${VISTREL_WINDOWS_BUILD_DIR:-$root/build/windows}}"
# What the scripts see of the windows inside Wine (class, text, focus); see its own description.
probe="$wbuild/tests/win32/vistrel-window-probe.exe"

# shellcheck source=wait.sh
. "$root/scripts/lib/wait.sh"

# Both hotkeys active: Ctrl+D plain (marked-text mode yes|no), Ctrl+W with "*" on both sides.
set_hotkeys() {  # set_hotkeys SETTINGS-FILE yes|no
  python3 - "$1" "$2" <<'PY'
import sys
import xml.etree.ElementTree as ET
path, smmt = sys.argv[1], sys.argv[2]
tree = ET.parse(path)
root = tree.getroot()
def element(name):
    found = root.find(".//" + name)
    return found if found is not None else ET.SubElement(root, name)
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

# The program folder: vistrel.exe with the pointer file to the configuration directory.
install_program() {  # install_program EXE PROGRAM-FOLDER CONFIG-FOLDER
  mkdir -p "$2"
  cp "$1" "$2/"
  printf '[GENERAL]\r\nConfigDir=Z:%s\r\n' "${3//\//\\}" > "$2/lv_Vistrel.ini"
  # Web pages open in the registered browser, as on a Windows machine (Wine registers ".html" only with
  # its HTML engine, which the project leaves out): Wine's winebrowser, which runs xdg-open.
  "$wine_run" reg add 'HKCR\.html' /ve /d htmlfile /f >/dev/null 2>&1
}

# Wine keeps its notification area's X window after the last icon went, unmapped: only a mapped one
# shows an icon.
tray_window() { xdotool search --onlyvisible --name "Wine System Tray" 2>/dev/null | head -1; }
no_tray_icon() { [ -z "$(tray_window)" ]; }

# The program PROGRAM-FOLDER/vistrel.exe started in the background ($tray_pid), done with its start-up
# (its icon shown, its hotkeys registered) and reading its messages; false with a message otherwise.
launch_tray() {  # launch_tray PROGRAM-FOLDER
  "$wine_run" "$1/vistrel.exe" &
  tray_pid=$!
  wait_until 10 tray_window && program_idle
}

program_idle() { "$wine_run" "$probe" idle TF_Main 2>/dev/null; }

# The foreground window and its focused control as the probe sees them (see the probe's "focus").
focus_line() { "$wine_run" "$probe" focus 2>/dev/null | tr -d '\r'; }
foreground_is() { [ "$(focus_line | cut -d'|' -f1)" = "$1" ]; }  # foreground_is TITLE

# Without a window manager xdotool gives the X focus itself (a window that is just being mapped may
# refuse it once; the click in notepad_with settles it).
focus_notepad() { xdotool windowfocus --sync "$notepad_window" 2>/dev/null || xdotool windowfocus "$notepad_window" 2>/dev/null || true; }

# Notepad in front with TEXT in it, all of it marked. Starts notepad the first time (its process id in
# $notepad_pid).
notepad_with() {  # notepad_with TEXT
  if [ -z "${notepad_window:-}" ]; then
    "$wine_run" notepad &
    notepad_pid=$!
    wait_until 30 xdotool search --onlyvisible --name "Notepad" || return 1
    notepad_window=$(xdotool search --onlyvisible --name "Notepad" | head -1)
    wait_until 10 "$wine_run" "$probe" idle Notepad || return 1
    # Away from the notification area at the top left.
    xdotool windowmove "$notepad_window" 200 200
  fi
  focus_notepad
  # A click makes it Wine's active window again after another program's box had the focus.
  xdotool mousemove --window "$notepad_window" 300 200 click 1
  # Keys sent before Wine has made it the foreground window would be lost.
  wait_until 10 notepad_in_front || { echo "notepad: not in front; in front: $(focus_line)" >&2; return 1; }
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 5 "$1"
  xdotool key --clearmodifiers ctrl+a
  # Wine handles the keys after xdotool has sent them: the text must be there and marked before a hotkey.
  wait_until 10 notepad_marked "$1" || { echo "notepad: \"$1\" not marked; in front: $(focus_line)" >&2; return 1; }
}

notepad_in_front() { [[ "$(focus_line)" == *"Notepad|Edit|"* ]]; }

notepad_marked() {  # notepad_marked TEXT: notepad in front, its edit holding TEXT, all of it marked
  local line
  line="$(focus_line)"
  [[ "$line" == *"Notepad|Edit|$1|"*"|0 ${#1}" ]]
}

press() {  # press KEYS: a hotkey pressed with notepad in front, held as a person holds it
  focus_notepad
  # A person holds a hotkey for a tenth of a second or more, and the program copies the marked text while
  # it is held. xdotool's own press lets go at once: under Wine that release can come between the keys of
  # the program's Ctrl+C, which then types a "c" over the marked text.
  xdotool keydown "$1"
  sleep 0.15
  xdotool keyup "$1"
}

# The tray icon's right-button menu on screen: a window of the program without a name (its other
# windows, also the configuration window once shown, keep an X window with their caption).
tray_menu_window() {
  local w
  for w in $(xdotool search --onlyvisible --class vistrel.exe 2>/dev/null); do
    if [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ]; then echo "$w"; return 0; fi
  done
  return 1
}

# Opens the tray icon's right-button menu and clicks its first or last entry ("Konfiguration" or
# "Ende"). Keys would go to the window with the X focus, which the menu does not take.
choose_from_tray_menu() {  # choose_from_tray_menu first|last
  local tray menu
  tray="$(tray_window)"
  [ -n "$tray" ] || { echo "no tray icon to click" >&2; return 1; }
  xdotool windowraise "$tray"
  # Wine without a window manager: hiding a window blocks in ShowWindow for 2 s, and the X server's
  # FocusOut for the unmapped window is handled only after that, while a right click made meanwhile has
  # already made the hidden window the foreground again for its menu; Wine then sends WM_CANCELMODE and
  # the menu closes at once. Windows has no such late focus event: a second click is allowed, no third.
  local clicks
  for clicks in 1 2; do
    xdotool mousemove --window "$tray" 10 10 click 3
    wait_until 3 tray_menu_window 2>/dev/null && break
    xdotool mousemove 600 600
  done
  menu="$(tray_menu_window)" || { echo "the tray menu did not open after $clicks right clicks" >&2; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  if [ "$1" = first ]; then
    xdotool mousemove --window "$menu" $((WIDTH / 2)) 10 click 1
  else
    xdotool mousemove --window "$menu" $((WIDTH / 2)) $((HEIGHT - 8)) click 1
  fi
}
