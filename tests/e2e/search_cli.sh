#!/usr/bin/env bash
# vistrel-cli search end to end: the real program against the demo Index server on 127.0.0.1, with a
# recorder in place of xdg-open. Run from scripts/test (after the builds) or alone:
#   tests/e2e/search_cli.sh            (VISTREL_BUILD_DIR defaults to build/linux)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=search_cli
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

# The demo server runs on an archive with 120 hits visible to this account.
e2e_prepare() {
  python3 "$root/tools/demo-ix/make_archive.py" --out "$1/archive.json" --hits 120
  e2e_server_options=(--archive "$1/archive.json")
}
build="${VISTREL_BUILD_DIR:-$root/build/linux}"
cli="$build/src/cli/vistrel-cli"
need "$cli (build the linux preset)" test -x "$cli" || exit 0
need "$build/src/cli/vistrel-demo-config (build the linux preset)" test -x "$build/src/cli/vistrel-demo-config" || exit 0
wbuild="${VISTREL_WINDOWS_BUILD_DIR:-$root/build/windows}"
# The Windows part needs the Windows build and Wine.
windows_part=yes
need "$wbuild/src/cli/vistrel-cli.exe (build the windows preset)" test -f "$wbuild/src/cli/vistrel-cli.exe" || windows_part=no
[ "$windows_part" = no ] || need "wine" command -v wine || windows_part=no
e2e_with_demo_server "$0"

work="$VISTREL_E2E_WORK"
conf="$work/conf"
# The results page goes to the user's own cache folder, not into the configuration directory.
export XDG_CACHE_HOME="$work/cache"
pages="$XDG_CACHE_HOME/vistrel"
install_recorder "$work"

"$build/src/cli/vistrel-demo-config" "$conf" "$DEMO_IX_BASE"
printf 'h1 { color: navy; }\n' >"$conf/style.css"

# Several hits: the hit list page goes to the browser.
out="$("$cli" --config "$conf" search "Lindqvist GmbH")"
check "several hits: printed line" "Ergebnisseite: $pages/VistrelIndex.html" "$out"
check "several hits: opened" "$pages/VistrelIndex.html" "$(opened)"
check "page starts with a byte-order mark" "efbbbf3c68746d6c3e0d0a" "$(head -c 11 "$pages/VistrelIndex.html" | od -An -tx1 | tr -d ' \n')"
check "logos written" "yes" "$(cmp -s "$pages/lumivo.jpg" "$root/src/search/resources/lumivo.jpg" && cmp -s "$pages/orvane.jpg" "$root/src/search/resources/orvane.jpg" && echo yes)"
check "markup in a short name is escaped (short and detail list)" "2" "$(grep -c 'Angebot &quot;Nord &amp; S' "$pages/VistrelIndex.html" || true)"
check "a hit without a document is left out" "0" "$(grep -c 'nur Papier' "$pages/VistrelIndex.html" || true)"
check "style sheet copied beside the page" "yes" "$(cmp -s "$conf/style.css" "$pages/style.css" && echo yes)"
check "nothing written into the configuration directory" "" "$(cd "$conf" && ls VistrelIndex.html lumivo.jpg orvane.jpg 2>/dev/null)"

# One hit: its document goes to the browser.
out="$("$cli" --config "$conf" search --template Rechnungen.Nummer "R-2008-0815")"
check "one hit: printed line" "Dokument: ${DEMO_IX_BASE}doc/1020" "$out"
check "one hit: opened" "${DEMO_IX_BASE}doc/1020" "$(opened)"

# One hit whose address is no web address: nothing is opened.
out="$("$cli" --config "$conf" search --template rechnungen.nummer "R-2008-0666")"
check "no web address: message" "Die Dokumentadresse ist keine Web-Adresse und wird nicht geöffnet: file:///C:/Archiv/Rechnungen/R-2008-0666.pdf" "$out"
check "no web address: nothing opened" "" "$(opened 5)"

# --no-open prints the line and opens nothing.
out="$("$cli" --config "$conf" search --no-open --template Rechnungen.Nummer "gibt es nicht")"
check "no hit: printed line" "Ergebnisseite: $pages/VistrelIndex.html" "$out"
check "no hit: page" "$(cat "$root/tests/unit/search/fixtures/no_hit_page.html" | od -An -tx1)" "$(od -An -tx1 "$pages/VistrelIndex.html")"
check "--no-open: nothing opened" "" "$(opened 5)"

# --program: the template the hotkeys take while that program is in front, the first in tree order that
# names it, else the default one ("Rechnungen", which searches the customer and finds no invoice number).
sed -i 's#</lv_Vistrel>#  <Programs>notepad.exe; FIBU*.EXE</Programs>\r\n</lv_Vistrel>#' "$conf/Rechnungen.Nummer.xml"
out="$("$cli" --config "$conf" search --no-open --program 'C:\Programme\Fibu\fibu32.exe' "R-2008-0815")"
check "program named by a template: its template" "Dokument: ${DEMO_IX_BASE}doc/1020" "$out"
out="$("$cli" --config "$conf" search --no-open --program winword.exe "R-2008-0815")"
check "program named by none: the default template" "Ergebnisseite: $pages/VistrelIndex.html" "$out"
check "program named by none: no hit" "$(cat "$root/tests/unit/search/fixtures/no_hit_page.html" | od -An -tx1)" "$(od -An -tx1 "$pages/VistrelIndex.html")"
check "templates show the programs" "  Nummer [Programme: notepad.exe; FIBU*.EXE]" "$("$cli" --config "$conf" templates | grep Nummer)"

# Failures: a German message and exit code 1.
set +e
err="$("$cli" --config "$conf" search --no-open --template Fehlt "x" 2>&1 >/dev/null)"; rc=$?
set -e
check "unknown template: exit code" "1" "$rc"
check "unknown template: message" 'Die Suchvorlage "Fehlt" gibt es nicht.' "$err"

control() {  # control JSON: a request to the demo server's control address
  python3 -c 'import sys, urllib.request; urllib.request.urlopen(urllib.request.Request(sys.argv[1] + "control", sys.argv[2].encode(), {"Content-Type": "application/json"})).read()' "$DEMO_IX_BASE" "$1"
}

# A failing find is no "nothing found": the server's reason, exit code 1, no page.
rm -f "$pages/VistrelIndex.html"
control '{"action": "fault", "kind": "soapfault", "operation": "findFirstSords", "text": "Suche gesperrt \u001b[2J"}'
set +e
err="$("$cli" --config "$conf" search "Lindqvist GmbH" 2>&1 >/dev/null)"; rc=$?
set -e
check "failed find: exit code" "1" "$rc"
check "failed find: message" 'Die Suche ist fehlgeschlagen:
Suche gesperrt \x1b[2J' "$err"
check "failed find: nothing opened" "" "$(opened 5)"
check "failed find: no page" "no" "$([ -e "$pages/VistrelIndex.html" ] && echo yes || echo no)"

# Paging: 120 visible hits on three pages of the demo server, none lost and none repeated.
sed -i 's#<MaxFindDoc>100</MaxFindDoc>#<MaxFindDoc>10000</MaxFindDoc>#' "$conf/lumivoGlobal.xml"
cat > "$conf/Massendaten.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<lv_Vistrel ver="1.0">
  <mask value="40"><index name="1" ShowInMask="yes" value=""/></mask>
  <DefaultProfile>no</DefaultProfile>
</lv_Vistrel>
XML
lines_before=$(wc -l < "$DEMO_IX_LOG")
out="$("$cli" --config "$conf" search --no-open --template Massendaten "Massenkunde GmbH")"
check "paging: printed line" "Ergebnisseite: $pages/VistrelIndex.html" "$out"
check "paging: every hit once, in order" "$(seq -f 'Massenbeleg %05g' 1 120)" \
  "$(grep -o '<td><H2>Massenbeleg [0-9]*</H2></td></tr>' "$pages/VistrelIndex.html" | sed 's#<td><H2>\(.*\)</H2></td></tr>#\1#')"
check "paging: further pages start at 50 and 100" "50 100" "$(tail -n +"$((lines_before + 1))" "$DEMO_IX_LOG" | python3 -c '
import json, sys
starts = [json.loads(l)["params"].get("int_3") for l in sys.stdin if json.loads(l).get("operation") == "findNextSords"]
print(" ".join(starts))')"

# The Windows program hands the document to the shell under Wine (winebrowser runs xdg-open).
if [ "$windows_part" = yes ]; then
  out="$("$root/scripts/wine-run" "$wbuild/src/cli/vistrel-cli.exe" --config "$conf" search --template Rechnungen.Nummer "R-2008-0815" | tr -d '\r')"
  check "Windows: printed line" "Dokument: ${DEMO_IX_BASE}doc/1020" "$out"
  check "Windows: opened through the shell" "${DEMO_IX_BASE}doc/1020" "$(opened)"
  control '{"action": "fault", "kind": "http500", "operation": "findFirstSords"}'
  set +e
  "$root/scripts/wine-run" "$wbuild/src/cli/vistrel-cli.exe" --config "$conf" search --no-open "Lindqvist GmbH" \
    >/dev/null 2>"$work/err.txt"; rc=$?
  set -e
  err="$(tr -d '\r' < "$work/err.txt")"
  check "Windows: failed find: exit code" "1" "$rc"
  check "Windows: failed find: message" 'Die Suche ist fehlgeschlagen:
Der Indexserver hat die Anfrage findFirstSords mit dem HTTP-Status 500 beantwortet' "$err"
  e2e_end_wine
fi

e2e_summary
