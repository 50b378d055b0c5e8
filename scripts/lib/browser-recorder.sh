# A recorder in place of the browser: a program named xdg-open first on PATH (Wine's winebrowser and
# vistrel-cli both hand web addresses and pages to xdg-open) that writes its arguments, one a line, to
# DIR/opened.txt. Source it; then `install_recorder DIR` and read with `opened`.

install_recorder() {  # install_recorder DIR
  recorder_dir="$1"
  mkdir -p "$recorder_dir/bin"
  cat > "$recorder_dir/bin/xdg-open" <<REC
#!/bin/sh
for a in "\$@"; do printf '%s\n' "\$a"; done >> "$recorder_dir/opened.txt"
REC
  chmod +x "$recorder_dir/bin/xdg-open"
  export PATH="$recorder_dir/bin:$PATH"
}

opened() {  # opened [TENTHS]: what reached the browser since the last call, waiting at most TENTHS
            # tenths of a second (default 15 s) for the detached opener
  for _ in $(seq "${1:-150}"); do [ -s "$recorder_dir/opened.txt" ] && break; sleep 0.1; done
  # A results page and its document may come one after the other.
  [ -s "$recorder_dir/opened.txt" ] && sleep 0.3
  cat "$recorder_dir/opened.txt" 2>/dev/null || true
  rm -f "$recorder_dir/opened.txt"
}
