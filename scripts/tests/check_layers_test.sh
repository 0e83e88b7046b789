#!/usr/bin/env bash
# The layer check on a copy of the tree: the copy as it stands passes, and
# each fault planted in it (a link or an include, with quotes or angle
# brackets, that goes down floors.txt) is refused and named.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
check="$here/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

fresh() {
  rm -rf -- "$work/tree"
  mkdir "$work/tree"
  tar -C "$here" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$work/tree" -xf -
}

# expect <exit code> <text the report must hold, or empty> <what was planted>
runner=python3
expect() {
  local want=$1 text=$2 what=$3 out rc
  out=$("$runner" "$check" --root "$work/tree" 2>&1)
  rc=$?
  [ "$rc" -eq "$want" ] || fail "$what: exit $rc, expected $want: $out"
  if [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then fail "$what: no \"$text\" in: $out"; fi
}

fresh
expect 0 "" "the tree as it stands"

source_file=$(cd "$work/tree" && ls sheet/*.cpp | head -1)

# Links down the floors, by a line of the build file and by DEPS.
fresh
echo 'target_link_libraries(plexa_sheet PUBLIC plexa_render)' >>"$work/tree/sheet/CMakeLists.txt"
expect 1 "plexa_sheet links plexa_render" "a target_link_libraries line"
fresh
echo 'target_link_libraries(plexa_sheet plexa_render)' >>"$work/tree/sheet/CMakeLists.txt"
expect 1 "plexa_sheet links plexa_render" "a target_link_libraries line without a keyword"
fresh
sed -i 's/plexa_subsystem(sheet DEPS/plexa_subsystem(sheet DEPS plexa_render/' "$work/tree/sheet/CMakeLists.txt"
expect 1 "plexa_sheet links plexa_render" "a DEPS entry"

# Includes down the floors, with angle brackets and with quotes.
for form in '<render/render_cache.h>' '"render/render_cache.h"'; do
  fresh
  sed -i "1i #include $form" "$work/tree/$source_file"
  expect 1 "includes render/render_cache.h of render/" "#include $form"
done

# Headers of the system and of folders below stay allowed in either form.
fresh
sed -i '1i #include <vector>\n#include <core/base/errors.h>' "$work/tree/$source_file"
expect 0 "" "a system header and a header of a lower folder"

# Run by bash, as the build notes name it, it checks the same.
fresh
echo 'target_link_libraries(plexa_sheet PUBLIC plexa_render)' >>"$work/tree/sheet/CMakeLists.txt"
runner=bash expect 1 "plexa_sheet links plexa_render" "a target_link_libraries line, the check run by bash"

[ "$failures" -eq 0 ] && echo "all planted faults refused"
exit $((failures > 0))
