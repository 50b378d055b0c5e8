# A web page as a browser draws it: headless Chromium (Debian's chromium) writes a PNG of its window.
# Source it. Chromium starts with a new empty profile each time and without any of its own network
# traffic (no updates, no sync, no background requests), so a picture depends on the page alone.

page_picture() {  # page_picture PAGE-FILE PNG WIDTH HEIGHT: the window's WIDTH x HEIGHT pixels
  local profile status=0 page
  page="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  profile="$(mktemp -d "${TMPDIR:-/tmp}/vistrel-chromium-XXXXXX")"
  # As root it only runs without its sandbox.
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile" \
    --screenshot="$2" --window-size="$3,$4" "file://$page" >"$profile.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || [ ! -s "$2" ]; then
    echo "chromium drew no picture of $1 (status $status):" >&2
    tail -n 5 "$profile.log" >&2
    status=1
  fi
  rm -rf "$profile" "$profile.log"
  return "$status"
}
