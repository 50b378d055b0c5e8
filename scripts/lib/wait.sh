# Waiting for a condition instead of a fixed time. Source it.

wait_until() {  # wait_until SECONDS COMMAND...: true once COMMAND succeeds; after SECONDS (e.g. 10 or 0.5)
                # a message on stderr and false
  local deadline
  # %.0f, not %d: mawk's %d stops at 2^31 nanoseconds, which cut every wait to 2.1 s.
  deadline=$(($(date +%s%N) + $(awk -v s="$1" 'BEGIN { printf "%.0f", s * 1e9 }')))
  shift
  until "$@" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -ge "$deadline" ]; then
      echo "timed out waiting for: $*" >&2
      return 1
    fi
    sleep 0.05
  done
}
