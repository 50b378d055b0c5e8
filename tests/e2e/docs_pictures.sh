#!/usr/bin/env bash
# The README's pictures in docs/ are what the program shows today: scripts/screenshots --check-docs draws
# them anew (the tray program's windows under Wine, the results page of a demo search in headless
# Chromium) and compares them with tolerance (see its docs_differ). When it fails, look at the new
# pictures in build/docs-check/ and keep them with scripts/screenshots --docs.
# Run from scripts/test (after the builds) or alone:
#   tests/e2e/docs_pictures.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
e2e_name=docs_pictures
# shellcheck source=lib/e2e.sh
. "$root/tests/e2e/lib/e2e.sh"

need "wine" command -v wine || exit 0
need "chromium" command -v chromium || exit 0
need "xvfb-run" command -v xvfb-run || exit 0
need "ImageMagick's compare" command -v compare || exit 0

if "$root/scripts/screenshots" --check-docs; then
  echo "$e2e_name: the pictures in docs/ show the program as it is"
else
  echo "$e2e_name: FAILED" >&2
  exit 1
fi
