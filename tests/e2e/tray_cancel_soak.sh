#!/usr/bin/env bash
# vistrel.exe end to end under Wine: cancel after cancel. The demo Index server takes its time over each
# document (its --delay), so a hotkey search with 400 hits runs for seconds; 20 of them in a row are each
# stopped with a real click on "Abbrechen" at a random moment. Then a one-hit search must open its
# document. Nothing of the cancelled searches reaches the browser, no box appears, and the server read
# every request it got (its log marks one it could not read: garbage from a cut request).
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/tray_cancel_soak.sh   (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
# VISTREL_SOAK_SEED=N repeats the moments of an earlier run (the run prints its seed).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=tray_cancel_soak

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

# 400 invoices of one customer, each document taking 0.1 s: the hotkey search for that customer runs for
# seconds with look-ups starting all the time (four at once), so a cancel cuts requests in every state.
e2e_prepare() {
  python3 "$root/tools/demo-ix/make_archive.py" --out "$1/archive.json" --hits 400
  python3 - "$1/archive.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    archive = json.load(f)
mass = archive["generate"][-1]
mass["mask"] = 11  # "Rechnung", which the demo configuration's hotkey template searches
mass["values"] = {"RENR": "MR-{n:05}", "KUNDE": "Massenkunde GmbH", "BETRAG": "{n},00", "BEMERK": "Beleg <{n}> & Co"}
with open(path, "w", encoding="utf-8") as f:
    json.dump(archive, f, ensure_ascii=False)
PY
  e2e_server_options=(--archive "$1/archive.json" --delay checkoutDoc=100)
}
e2e_tray_scenario "$0"
# Every hit on the list, not only the first 100.
sed -i 's#<MaxFindDoc>100</MaxFindDoc>#<MaxFindDoc>1000</MaxFindDoc>#' "$conf/lumivoGlobal.xml"

rounds=20
seed="${VISTREL_SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}"
echo "$e2e_name: seed $seed"
RANDOM=$seed

# The hotkey list search, until its progress window shows (once the search before it has wound down).
search_running() {
  notepad_with "Massenkunde GmbH" || return 1
  press ctrl+d
  wait_until 8 showing VistrelProgress 'Vistrel|'
}

start_tray "$prog"

cancelled=0
for round in $(seq 1 "$rounds"); do
  if ! wait_until 60 search_running; then
    check "round $round: the search runs" "yes" "no: $(windows)"
    break
  fi
  # A random moment of the first 2.5 s of the running search, in tenths of a second.
  sleep "$(awk -v t=$((RANDOM % 26)) 'BEGIN { printf "%.1f", t / 10 }')"
  button="$(middle_of Vistrel Button Abbrechen)" || true
  if [ -z "$button" ]; then
    check "round $round: the progress window has its button" "yes" "no: $(windows)"
    break
  fi
  read -r x y <<< "$button"
  xdotool mousemove --sync "$x" "$y" click 1
  wait_until 15 not_showing VistrelProgress || true
  check "round $round: Abbrechen: the progress window goes" "no" "$(shown VistrelProgress)"
  check "round $round: no box" "" "$(window_line '#32770')"
  cancelled=$((cancelled + 1))
done
check "every search was cancelled" "$rounds" "$cancelled"
check "the cancelled searches reached no browser" "" "$(opened 1)"
check "the program answers" "yes" "$(program_idle && echo yes || echo no)"

# --- a one-hit search after them opens its document ---------------------------------------------------
all_opened=""
next_search_opens() {
  local got
  notepad_with "Brandt & Co. KG" || return 1
  press ctrl+d
  got="$(opened 300)"
  all_opened+="$got"
  [ -n "$got" ]
}
wait_until 120 next_search_opens || true
check "after the cancels: the one-hit search opens its document" "${DEMO_IX_BASE}doc/1020" "$all_opened"
check "after the cancels: no box" "" "$(window_line '#32770')"

# The cancels cut requests the server was answering; every request that reached it whole was readable.
check "the server looked up documents" "yes" \
  "$([ "$(grep -c '"operation": "checkoutDoc"' "$DEMO_IX_LOG")" -gt "$rounds" ] && echo yes || echo no)"
check "requests the server could not read" "0" "$(grep -c '"unreadable"' "$DEMO_IX_LOG" || true)"

stop_tray
e2e_summary
