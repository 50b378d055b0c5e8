# A recorder in place of the browser: a program named xdg-open first on PATH (Wine's winebrowser and
# vistrel-cli both hand web addresses and pages to xdg-open) that writes its arguments, one a line, to
# DIR/opened.txt. Source it; then `install_recorder DIR` and read with `opened`.

# shellcheck source=wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

install_recorder() {  # install_recorder DIR
  recorder_dir="$1"
  mkdir -p "$recorder_dir/bin"
  # One write per opening, so a reader never sees half of one.
  cat > "$recorder_dir/bin/xdg-open" <<REC
#!/bin/sh
printf '%s\n' "\$@" >> "$recorder_dir/opened.txt"
REC
  chmod +x "$recorder_dir/bin/xdg-open"
  export PATH="$recorder_dir/bin:$PATH"
}

something_opened() { [ -s "$recorder_dir/opened.txt" ]; }

opened() {  # opened [TENTHS]: what reached the browser since the last call, waiting at most TENTHS
            # tenths of a second (default 15 s) for the detached opener; "" when nothing came
  wait_until "$(awk -v t="${1:-150}" 'BEGIN { print t / 10 }')" something_opened 2>/dev/null || true
  cat "$recorder_dir/opened.txt" 2>/dev/null || true
  rm -f "$recorder_dir/opened.txt"
}
