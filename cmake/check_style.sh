#!/usr/bin/env bash
# Checks the C++ files changed since BASE (default: main), and files git does not track yet:
# clang-format's layout (.clang-format) and clang-tidy's findings (.clang-tidy) in them.
# usage: cmake/check_style.sh [BASE]    (uses build/test's compile_commands.json)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
base="${1:-main}"
build="$top/build/test"
cd "$top"
mapfile -t files < <({ git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h';
                       git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
[ ${#files[@]} -eq 0 ] && { echo "style: no changed C++ files"; exit 0; }
[ -f "$build/compile_commands.json" ] || { echo "style: run ./test first (needs $build)" >&2; exit 2; }

failed=0
for file in "${files[@]}"; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "$file: not formatted (clang-format -i $file)"
    failed=1
  fi
done

# clang-tidy reads each header's naming rules from the .clang-tidy above it, so it must see
# headers at their place in the tree rather than through the build's include roots.
database="$(mktemp -d)"
trap 'rm -rf "$database"' EXIT
sed -E "s#-I$build/include_roots/[^ \"]*#-I$top#g" "$build/compile_commands.json" > "$database/compile_commands.json"
changed_regex="$(printf '%s\n' "${files[@]}" | sed 's/[.]/[.]/g' | paste -sd'|')"
sources=()
for file in "${files[@]}"; do
  [[ "$file" == *.cpp ]] && grep -q "\"file\": \"$top/$file\"" "$database/compile_commands.json" && sources+=("$file")
done
if [ ${#sources[@]} -gt 0 ]; then
  findings="$(clang-tidy -p "$database" --quiet --header-filter="($changed_regex)$" "${sources[@]}" 2>/dev/null |
              grep -E "^$top/($changed_regex):[0-9]+:[0-9]+: (warning|error):" || true)"
  if [ -n "$findings" ]; then
    echo "$findings" | sed "s#^$top/##"
    failed=1
  fi
fi
[ "$failed" -eq 0 ] && echo "style: ${#files[@]} changed files clean"
exit "$failed"
