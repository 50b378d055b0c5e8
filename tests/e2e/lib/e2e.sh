# What every end-to-end script shares: a run against a fresh demo Index server, the browser recorder,
# the checks with their count, and for the scripts under Wine the demo configuration and the start and
# end of vistrel.exe. Source it after setting $root (the project folder) and $e2e_name (the script's name).

# shellcheck source=../../../scripts/lib/browser-recorder.sh
. "$root/scripts/lib/browser-recorder.sh"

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

# --- vistrel.exe under Wine ----------------------------------------------------------------------------

wbuild="${wbuild:-${VISTREL_WINDOWS_BUILD_DIR:-$root/build/windows}}"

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
  WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}" wineserver -k 2>/dev/null || true
}

probe="$wbuild/tests/win32/vistrel-window-probe.exe"
windows() { "$wine_run" "$probe" list 2>/dev/null; }
logins() { grep -c '"operation": "login"' "$DEMO_IX_LOG" 2>/dev/null || true; }
more_logins_than() { test "$(logins)" -gt "$1"; }

start_tray() {  # starts PROGRAM-FOLDER/vistrel.exe ($tray_pid) and waits for its login and its icon
  local before
  before=$(logins)
  "$wine_run" "$1/vistrel.exe" &
  tray_pid=$!
  started+=("$tray_pid")
  wait_for 300 more_logins_than "$before" || echo "no login at start-up"
  wait_for 100 tray_window || echo "no tray icon"
  sleep 0.5
}

stop_tray() {
  kill "$tray_pid" 2>/dev/null || true
  wait "$tray_pid" 2>/dev/null || true
}

tray_ended() { ! kill -0 "$tray_pid" 2>/dev/null; }
