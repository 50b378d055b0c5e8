# What every end-to-end script shares: a run against a fresh demo Index server, the browser recorder,
# the checks with their count, and for the scripts under Wine the demo configuration and the start and
# end of vistrel.exe. Source it after setting $root (the project folder) and $e2e_name (the script's name).

# shellcheck source=../../../scripts/lib/browser-recorder.sh
. "$root/scripts/lib/browser-recorder.sh"

# A run that lacks what it needs fails: a green run means every check ran. VISTREL_ALLOW_SKIP=1 turns
# this into a skip that says so.
need() {  # need WHAT COMMAND...: true when COMMAND succeeds; else exit 1, or with VISTREL_ALLOW_SKIP=1 false
  local what="$1"
  shift
  "$@" >/dev/null 2>&1 && return 0
  if [ "${VISTREL_ALLOW_SKIP:-}" = 1 ]; then
    # Said once: the script checks again when it runs itself under the demo server.
    [ -n "${DEMO_IX_BASE:-}" ] || echo "$e2e_name: SKIPPED (VISTREL_ALLOW_SKIP=1): $what is missing" >&2
    return 1
  fi
  echo "$e2e_name: FAILED: $what is missing (VISTREL_ALLOW_SKIP=1 skips on purpose)" >&2
  exit 1
}

# What every script needs: the demo Index server and Python for it and for reading files.
need "python3" command -v python3 || exit 0
need "the demo Index server (tools/demo-ix/run-with-server)" test -x "$root/tools/demo-ix/run-with-server" || exit 0

# Runs the calling script again under tools/demo-ix/run-with-server, in a fresh work folder
# ($VISTREL_E2E_WORK), unless it already runs there. A function `e2e_prepare WORK` (when the script
# defines one) runs before the server starts and may put server options into the array
# e2e_server_options (e.g. --archive WORK/archive.json).
e2e_with_demo_server() {  # e2e_with_demo_server SCRIPT
  [ -n "${DEMO_IX_BASE:-}" ] && return 0
  local work status=0
  work="$(mktemp -d)"
  e2e_server_options=()
  if declare -F e2e_prepare >/dev/null; then e2e_prepare "$work"; fi
  VISTREL_E2E_WORK="$work" "$root/tools/demo-ix/run-with-server" "${e2e_server_options[@]}" -- bash "$1" || status=$?
  rm -rf "$work"
  exit "$status"
}

failures=0
passed=0
check() {  # check NAME EXPECTED ACTUAL; on a display a failure leaves a screenshot in build/e2e-failures/
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    if [ -n "${DISPLAY:-}" ]; then
      mkdir -p "$root/build/e2e-failures"
      import -window root "$root/build/e2e-failures/$e2e_name-$failures.png" 2>/dev/null || true
    fi
  fi
}

e2e_summary() {  # prints the count; fails when a check failed
  echo "$e2e_name: $passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}

# --- vistrel.exe under Wine (source scripts/lib/tray-desktop.sh first) ---------------------------------

# What the scripts under Wine need; run before e2e_with_demo_server.
e2e_need_wine_desktop() {
  need "xdotool" command -v xdotool || exit 0
  need "an X display (run under scripts/with-display)" xdotool getdisplaygeometry || exit 0
  need "wine" command -v wine || exit 0
  need "wineserver" command -v wineserver || exit 0
  need "$wbuild/src/app/win32/vistrel.exe (build the windows preset)" test -f "$wbuild/src/app/win32/vistrel.exe" || exit 0
  need "the window probe $probe (build the windows preset)" test -f "$probe" || exit 0
  need "vistrel-demo-config (the linux or windows build)" \
    test -x "$root/build/linux/src/cli/vistrel-demo-config" -o -f "$wbuild/src/cli/vistrel-demo-config.exe" || exit 0
}

# The start of each scenario with the tray program: a Wine desktop, the demo Index server, the work
# folders ($work; $prog with the program installed; $conf with the demo configuration, both hotkeys
# active) and the browser recorder. The script goes on where $conf may still be changed before the start.
e2e_tray_scenario() {  # e2e_tray_scenario SCRIPT
  e2e_need_wine_desktop
  e2e_with_demo_server "$1"
  work="$VISTREL_E2E_WORK"
  prog="$work/prog"
  conf="$work/conf"
  trap e2e_cleanup EXIT
  install_recorder "$work"
  e2e_demo_config "$conf"
  set_hotkeys "$conf/lumivoGlobal.xml" yes
  install_program "$wbuild/src/app/win32/vistrel.exe" "$prog" "$conf"
}

# The demo configuration for the demo Index server, written by the native helper or else the Windows one.
e2e_demo_config() {  # e2e_demo_config CONFIG-DIR
  local native="$root/build/linux/src/cli/vistrel-demo-config"
  if [ -x "$native" ]; then
    "$native" "$1" "$DEMO_IX_BASE"
  else
    "$wine_run" "$wbuild/src/cli/vistrel-demo-config.exe" "$(winepath -w "$1" 2>/dev/null || echo "Z:${1//\//\\}")" "$DEMO_IX_BASE"
  fi
}

started=()
e2e_main_shell=$BASHPID
e2e_cleanup() {  # ends every process the script started, notepad and the Wine server
  # Only at the script's own end: a subshell stopped by an error (an unset variable) runs the EXIT
  # trap too, and ending the Wine server there took the program down in the middle of the run.
  [ "$BASHPID" = "$e2e_main_shell" ] || return 0
  for p in "${started[@]}" ${notepad_pid:-}; do kill "$p" 2>/dev/null || true; done
  e2e_end_wine
}

# Ends the Wine server and every Wine process and waits until they are gone: one still connected when the
# display stops would print an X "connection broken" message after the run.
e2e_end_wine() {
  WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}" wineserver -k 2>/dev/null || true
  WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}" wineserver -w 2>/dev/null || true
}

# The visible top-level windows as the probe lists them. A probe that fails is no "no window": the
# output is then "window probe failed ..." and the status 1.
windows() {
  local list status=0
  list="$("$wine_run" "$probe" list 2>"$VISTREL_E2E_WORK/probe.err")" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "window probe failed (status $status): $(tr '\n' ' ' < "$VISTREL_E2E_WORK/probe.err")"
    return 1
  fi
  printf '%s\n' "$list"
}

window_line() {  # window_line CLASS [TITLE]: the probe's line of the first such window, "" when none
  local list
  list="$(windows)" || { printf '%s\n' "$list"; return 1; }
  printf '%s\n' "$list" | grep -a -m1 "^$1|${2:-}" || true
}

shown() {  # shown CLASS [TITLE]: "yes", "no", or the probe's failure
  local line
  line="$(window_line "$@")" || { printf '%s\n' "$line"; return 0; }
  if [ -n "$line" ]; then echo yes; else echo no; fi
}
showing() { [ "$(shown "$@")" = yes ]; }
not_showing() { [ "$(shown "$@")" = no ]; }

# The middle of the visible control of CLASS with TEXT in the window TITLE, as "x y" in screen pixels.
middle_of() {  # middle_of TITLE CLASS TEXT
  "$wine_run" "$probe" controls "$1" 2>/dev/null | tr -d '\r' | awk -F'|' -v cls="$2" -v text="$3" '
    $1 == cls && $2 == text { split($3, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); exit }'
}

logins() { grep -c '"operation": "login"' "$DEMO_IX_LOG" 2>/dev/null || true; }
more_logins_than() { test "$(logins)" -gt "$1"; }

# Starts PROGRAM-FOLDER/vistrel.exe ($tray_pid) and checks its start-up: no icon was there before, the
# program logs in, its icon appears and it is ready for input.
start_tray() {  # start_tray PROGRAM-FOLDER
  local before
  # An icon of an earlier run (it goes with the last of its windows) would pass for the new one.
  wait_until 10 no_tray_icon || true
  check "start-up: no icon left from before" "" "$(tray_window)"
  before=$(logins)
  launch_tray "$1" || true
  started+=("$tray_pid")
  wait_until 30 more_logins_than "$before" || true
  check "start-up: the program logs in" "yes" "$(more_logins_than "$before" && echo yes || echo no)"
  check "start-up: its tray icon appears" "yes" "$(no_tray_icon && echo no || echo yes)"
}

# Waits for the started process PID to end and sets $ended to "exit status N" (or "still running after
# SECONDS s"). Not in a command substitution: only the script's own shell can wait for its children.
wait_ended() {  # wait_ended PID SECONDS
  local status=0
  if ! wait_until "$2" process_gone "$1" 2>/dev/null; then
    ended="still running after $2 s"
    return 0
  fi
  wait "$1" 2>/dev/null || status=$?
  ended="exit status $status"
}
process_gone() { ! kill -0 "$1" 2>/dev/null; }

stop_tray() {
  kill "$tray_pid" 2>/dev/null || true
  wait "$tray_pid" 2>/dev/null || true
}
