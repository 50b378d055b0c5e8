#!/usr/bin/env bash
# The Windows Installer packages end to end under Wine on an X display: scripts/package builds them
# (signed with a certificate made here), Wine's msiexec installs them silently in a prefix of their own,
# the installed vistrel.exe finds its configuration directory in the registry and searches the demo Index
# server with its hotkey, a newer package replaces the installed one, a package without the AutoStart
# feature leaves the Run value out, and removal takes away what the package brought and nothing else.
# Run from scripts/test (after the builds) or alone, with a display:
#   scripts/with-display tests/e2e/msi_install.sh      (VISTREL_WINDOWS_BUILD_DIR defaults to build/windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=msi_install

# shellcheck source=../../scripts/lib/tray-desktop.sh
. "$root/scripts/lib/tray-desktop.sh"
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"
e2e_need_wine_desktop
need "wixl (scripts/setup)" command -v wixl || exit 0
need "osslsigncode (scripts/setup)" command -v osslsigncode || exit 0
need "openssl (scripts/setup)" command -v openssl || exit 0
e2e_with_demo_server "$0"

work="$VISTREL_E2E_WORK"
conf="$work/conf"
# Installing writes the Run value, which Wine starts whenever its prefix starts: the other scripts' prefix
# stays out of it.
export WINEPREFIX="$root/build/wineprefix-msi"
WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true
WINEPREFIX="$WINEPREFIX" wineserver -w 2>/dev/null || true
rm -rf "$WINEPREFIX"
trap e2e_cleanup EXIT
install_recorder "$work"

# --- the packages: this version signed with a certificate made here, and a newer one ------------------
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
  -subj "/CN=Vistrel Test Signing" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
printf 'geheim\n' > "$work/password.txt"
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/test.pfx" \
  -passout "file:$work/password.txt"
version="$(sed -n 's/^project(Vistrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
newer="$(echo "$version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }')"
"$root/scripts/package" --sign "$work/test.pfx" --password-file "$work/password.txt" --out "$work/pkg" >/dev/null
"$root/scripts/package" --version "$newer" --out "$work/pkg-newer" >/dev/null
msi="$work/pkg/vistrel-$version-x64.msi"
newer_msi="$work/pkg-newer/vistrel-$newer-x64.msi"
machine_msi="$work/pkg/vistrel-$version-x64-machine.msi"
for f in "$msi" "$newer_msi" "$machine_msi" "$work/pkg/vistrel-$version-x64.zip"; do
  check "package built: $(basename "$f")" yes "$([ -s "$f" ] && echo yes || echo no)"
done

# --- signatures -------------------------------------------------------------------------------------------
(cd "$work" && python3 -m zipfile -e "pkg/vistrel-$version-x64.zip" unzipped)
verified() {  # verified FILE CA-FILE: "ok" or osslsigncode's last words
  local log
  if log="$(osslsigncode verify -CAfile "$2" -in "$1" 2>&1)"; then echo ok; else echo "$log" | tail -2 | tr '\n' ' '; fi
}
check "signature: vistrel.exe verifies" ok "$(verified "$work/unzipped/vistrel.exe" "$work/cert.pem")"
check "signature: the per-user MSI verifies" ok "$(verified "$msi" "$work/cert.pem")"
check "signature: the per-machine MSI verifies" ok "$(verified "$machine_msi" "$work/cert.pem")"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/other-key.pem" -out "$work/other.pem" -days 2 \
  -subj "/CN=Someone Else" 2>/dev/null
check "signature: another certificate does not vouch for the MSI" no \
  "$([ "$(verified "$msi" "$work/other.pem")" = ok ] && echo yes || echo no)"
check "signature: an unsigned package does not verify" no \
  "$([ "$(verified "$newer_msi" "$work/cert.pem")" = ok ] && echo yes || echo no)"

# --- Wine's view of the user's folders and registry ---------------------------------------------------------
"$wine_run" wineboot -i >/dev/null 2>&1 || true
unix_path() { "$wine_run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
wine_env() { "$wine_run" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
program_dir="$(unix_path "$(wine_env LOCALAPPDATA)\\Programs\\Vistrel")"
program_exe_windows="$(wine_env LOCALAPPDATA)\\Programs\\Vistrel\\vistrel.exe"
shortcut="$(unix_path "$(wine_env APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Vistrel.lnk")"
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
reg_value() {  # reg_value KEY NAME: the value's data, "" when there is none
  "$wine_run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v name="$2" '$1 == name { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}
installations() {  # the installed products named Vistrel with their versions, one a line
  "$wine_run" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null | tr -d '\r' |
    awk '/^HKEY/ { name = ""; version = "" } $1 == "DisplayName" { name = $3 } $1 == "DisplayVersion" { version = $3 }
         name == "Vistrel" && version != "" { print name " " version; name = "" }'
}
msiexec() { "$wine_run" msiexec "$@" >/dev/null 2>&1; }
windows_path() { echo "Z:${1//\//\\}"; }
present() { [ -e "$1" ] && echo yes || echo no; }

e2e_demo_config "$conf"
set_hotkeys "$conf/lumivoGlobal.xml" yes
conf_windows="$(windows_path "$conf")"
conf_files_before="$(cd "$conf" && find . -type f | sort | xargs sha256sum)"

# --- a silent per-user install with the configuration directory -----------------------------------------------
status=0
"$wine_run" msiexec /i "$(windows_path "$msi")" /qn "CONFIGDIR=$conf_windows" >/dev/null 2>&1 || status=$?
check "install: msiexec succeeds" 0 "$status"
check "install: the exe is in the user's programs folder" yes "$(present "$program_dir/vistrel.exe")"
check "install: the installed exe is the signed one" ok "$(verified "$program_dir/vistrel.exe" "$work/cert.pem")"
check "install: ConfigDir names the configuration directory" "$conf_windows" \
  "$(reg_value 'HKCU\Software\Vistrel' ConfigDir)"
check "install: the Run value holds the quoted exe path" "\"$program_exe_windows\"" "$(reg_value "$run_key" Vistrel)"
check "install: the Start menu shortcut exists" yes "$(present "$shortcut")"
check "install: one installation" "Vistrel $version" "$(installations)"

# --- the installed program: no folder dialog, the tray icon, a hotkey search -------------------------------------
start_tray "$program_dir"
check "installed program: no folder dialog" no "$(shown '#32770')"
check "installed program: no pointer file written" no "$(present "$program_dir/lv_Vistrel.ini")"
notepad_with "Brandt & Co. KG"
press ctrl+d
check "installed program: the hotkey's search opened the one hit" "${DEMO_IX_BASE}doc/1020" "$(opened)"
# Before an upgrade the administrator ends the program as the README says: taskkill without /f asks its
# windows to close, and it ends as "Ende" does.
"$wine_run" taskkill /im vistrel.exe >/dev/null 2>&1 || true
wait_ended "$tray_pid" 20
check "taskkill: the program ended cleanly" "exit status 0" "$ended"
wait_until 10 no_tray_icon || true
check "taskkill: its icon is gone" yes "$(no_tray_icon && echo yes || echo no)"

# --- a newer package over it, without CONFIGDIR ---------------------------------------------------------------
status=0
"$wine_run" msiexec /i "$(windows_path "$newer_msi")" /qn >/dev/null 2>&1 || status=$?
check "upgrade: msiexec succeeds" 0 "$status"
check "upgrade: one installation, the newer one" "Vistrel $newer" "$(installations)"
check "upgrade: the exe is in place" yes "$(present "$program_dir/vistrel.exe")"
check "upgrade: ConfigDir is kept" "$conf_windows" "$(reg_value 'HKCU\Software\Vistrel' ConfigDir)"
check "upgrade: the Run value is kept" "\"$program_exe_windows\"" "$(reg_value "$run_key" Vistrel)"

# --- removal: what the package brought goes, the configuration and a pointer file stay ---------------------------
printf '[GENERAL]\r\nConfigDir=%s\r\n' "$conf_windows" > "$program_dir/lv_Vistrel.ini"
status=0
"$wine_run" msiexec /x "$(windows_path "$newer_msi")" /qn >/dev/null 2>&1 || status=$?
check "removal: msiexec succeeds" 0 "$status"
check "removal: the exe is gone" no "$(present "$program_dir/vistrel.exe")"
check "removal: the shortcut is gone" no "$(present "$shortcut")"
check "removal: ConfigDir is gone" "" "$(reg_value 'HKCU\Software\Vistrel' ConfigDir)"
check "removal: the Run value is gone" "" "$(reg_value "$run_key" Vistrel)"
check "removal: no installation left" "" "$(installations)"
check "removal: the pointer file the program wrote stays" yes "$(present "$program_dir/lv_Vistrel.ini")"
check "removal: the configuration directory is untouched" "$conf_files_before" \
  "$(cd "$conf" && find . -type f | sort | xargs sha256sum)"
rm -f "$program_dir/lv_Vistrel.ini"

# --- only the Program feature: no autostart ------------------------------------------------------------------
status=0
"$wine_run" msiexec /i "$(windows_path "$msi")" /qn ADDLOCAL=Program "CONFIGDIR=$conf_windows" >/dev/null 2>&1 ||
  status=$?
check "ADDLOCAL=Program: msiexec succeeds" 0 "$status"
check "ADDLOCAL=Program: the exe is in place" yes "$(present "$program_dir/vistrel.exe")"
check "ADDLOCAL=Program: ConfigDir is set" "$conf_windows" "$(reg_value 'HKCU\Software\Vistrel' ConfigDir)"
check "ADDLOCAL=Program: no Run value" "" "$(reg_value "$run_key" Vistrel)"
msiexec /x "$(windows_path "$msi")" /qn || true
check "ADDLOCAL=Program: removed again" "no|" "$(present "$program_dir/vistrel.exe")|$(installations)"

# --- the per-machine package: %ProgramFiles% and HKEY_LOCAL_MACHINE ----------------------------------------------
machine_dir="$(unix_path "$(wine_env ProgramW6432)\\Vistrel")"
status=0
"$wine_run" msiexec /i "$(windows_path "$machine_msi")" /qn "CONFIGDIR=$conf_windows" >/dev/null 2>&1 || status=$?
check "per machine: msiexec succeeds" 0 "$status"
check "per machine: the exe is in the programs folder" yes "$(present "$machine_dir/vistrel.exe")"
check "per machine: ConfigDir under HKEY_LOCAL_MACHINE" "$conf_windows" "$(reg_value 'HKLM\Software\Vistrel' ConfigDir)"
check "per machine: the Run value under HKEY_LOCAL_MACHINE" "\"$(wine_env ProgramW6432)\\Vistrel\\vistrel.exe\"" \
  "$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' Vistrel)"
msiexec /x "$(windows_path "$machine_msi")" /qn || true
check "per machine: removal takes the exe and both values" "no||" \
  "$(present "$machine_dir/vistrel.exe")|$(reg_value 'HKLM\Software\Vistrel' ConfigDir)|$(reg_value 'HKLM\Software\Microsoft\Windows\CurrentVersion\Run' Vistrel)"

e2e_summary
