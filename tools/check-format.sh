#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it with
# the tree's .clang-format. The whole tree was formatted once (that commit is
# in .git-blame-ignore-revs); this keeps it so.
#   tools/check-format.sh          check, listing the files that differ
#   tools/check-format.sh --fix    format those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || tools/install-deps.sh test
fix=no
[ "${1:-}" = "--fix" ] && fix=yes
differ=()
while IFS= read -r -d '' file; do
  if ! clang-format --style=file "$file" | cmp -s - "$file"; then
    differ+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#differ[@]} -eq 0 ]; then
  echo "check-format: every C++ file keeps to .clang-format"
  exit 0
fi
if [ "$fix" = yes ]; then
  clang-format --style=file -i "${differ[@]}"
  echo "check-format: formatted ${#differ[@]} files"
  exit 0
fi
echo "check-format: these files differ from .clang-format (tools/check-format.sh --fix, or git clang-format):"
printf '  %s\n' "${differ[@]}"
exit 1
