#!/usr/bin/env bash
# The manual page renders without a warning, and it and --help name the same flags: a flag
# added to the game but not to the page, or left on the page after it went, fails here.
#   check-man-page.sh GAME MAN_PAGE
set -euo pipefail
game=$1 page=$2

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "man reports on $page:" >&2
  echo "$warnings" >&2
  exit 1
fi

# Long flags as --help prints them, and as the page spells them (roff writes a dash as \-).
help_flags=$("$game" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
page_flags=$(grep -oE -- '\\-\\-[a-z][a-z0-9\\-]*' "$page" | sed 's/\\-/-/g' | sort -u)
status=0
missing=$(comm -23 <(echo "$help_flags") <(echo "$page_flags"))
if [ -n "$missing" ]; then
  echo "--help has flags the manual page does not describe:" $missing >&2
  status=1
fi
stale=$(comm -13 <(echo "$help_flags") <(echo "$page_flags"))
if [ -n "$stale" ]; then
  echo "the manual page names flags --help does not have:" $stale >&2
  status=1
fi
# The short help flag too.
if "$game" --help | grep -qE -- '(^|[ ,])-h,' && ! grep -qF -- '\-h' "$page"; then
  echo "the manual page does not describe -h" >&2
  status=1
fi
exit $status
