#!/usr/bin/env bash
# Fails when files include each other in a loop. A header and its .cpp count as
# one unit (core/raster/Canvas.h and Canvas.cpp are core/raster/Canvas), so
# that a unit whose header includes another's, while that one's source
# includes the first, is a loop too. The order across layers is
# check-layers.sh's; this finds the loops inside one, and prints each.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# One "includer included" pair a line, both as units, for every include of a
# project header by another unit.
edges=$(find core store ui app -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z \
  | xargs -0 grep -H '^[[:space:]]*#include "' \
  | sed -E 's/^([^:]*)\.(h|cpp):[[:space:]]*#include "([^"]*)\.h".*/\1 \3/' \
  | awk '$1 != $2 && system("test -f " $2 ".h") == 0' | sort -u)

# tsort orders the units when it can, and names the units of each loop it
# finds on its error output otherwise.
if ! loops=$(tsort <<<"$edges" 2>&1 >/dev/null) || [[ -n $loops ]]; then
  echo "include loop among these units (a header and its .cpp are one unit):" >&2
  sed -n 's/^tsort: \([^:]*\)$/  \1/p' <<<"$loops" >&2
  exit 1
fi
