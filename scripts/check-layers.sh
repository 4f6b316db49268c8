#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own, or of another
# layer on its own level, or when a header, or a file outside store/, includes
# the tree's storage (store/storage/); and when one of the programs given after
# the source folder, whose libraries read no pictures, needs libjpeg or libpng
# itself (a NEEDED entry of its own: a link line reaching the decoders).
#   scripts/check-layers.sh [SOURCE_DIR [PROGRAM...]]
# The layers, bottom to top, one line a level (folders on one line may not
# include each other):
set -euo pipefail
layers=(
  "core/platform"
  "store"
  "store/storage"
  "store/tree"
  "store/format"
  "core/file"
  "core/journal"
  "core/raster"
  "core/redraw"
  "core/decoders"
  "core/metafile/device"
  "core/metafile/records"
  "core/metafile"
  "core/pictures"
  "core/editor core/exchange"
  "core/editor/registry"
  "ui"
  "app"
)

cd "${1:-$(dirname "$0")/..}"
shift || true

# The level and folder of a path, or nothing for a path outside every layer.
declare -A level_of
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do
    level_of[$folder]=$i
  done
done
# The longest folder that holds the path: core/metafile/records/ before core/metafile/.
layer_folder() {
  local path=$1 folder found=""
  for folder in "${!level_of[@]}"; do
    if [[ $path == "$folder"/* && ${#folder} -gt ${#found} ]]; then
      found=$folder
    fi
  done
  echo "$found"
}

status=0
while IFS=: read -r file line include; do
  header=$(sed -E 's/^[[:space:]]*#include "([^"]*)".*/\1/' <<<"$include")
  from=$(layer_folder "$file")
  to=$(layer_folder "$header")
  [[ -n $from && -n $to && $from != "$to" ]] || continue
  if ((level_of[$to] >= level_of[$from])); then
    echo "$file:$line: includes $header, of $to, which is not below $from" >&2
    status=1
  fi
done < <(find core store ui app -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 grep -Hn '^[[:space:]]*#include "')

# The tree's storage is behind its public API: only store's own .cpp files (and
# store's tests) include it, so no header hands it on; the one exception is
# the storage's reading half (WordReader.h), which the tree's headers use to
# read nodes inline.
while IFS=: read -r file line include; do
  [[ $file == store/storage/* || ($file == store/* && $file == *.cpp) || $file == tests/store/* ]] && continue
  [[ $file == store/tree/*.h && $include == *'"store/storage/WordReader.h"'* ]] && continue
  echo "$file:$line: includes the tree's storage, which only store's .cpp files may; use store/tree/" >&2
  status=1
done < <(find core store ui app bench fuzz tests -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  sort -z | xargs -0 grep -Hn '^[[:space:]]*#include "store/storage/')

# The codecs' libraries a program names itself. What a library it needs needs
# in turn (Debian's libQt6Gui needs libpng) is that library's, and not listed.
for program in "$@"; do
  codecs=$(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(lib(jpeg|png)[^]]*)\].*/\1/p' | tr '\n' ' ')
  if [[ -n $codecs ]]; then
    echo "$program: needs ${codecs% }, which only the picture readers may link" >&2
    status=1
  fi
done
exit $status
