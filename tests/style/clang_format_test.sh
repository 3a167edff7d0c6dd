#!/usr/bin/env bash
# The C and C++ sources follow .clang-format: clang-format --dry-run --Werror over every one
# of them (the game, its tests, benchmarks, browser pages and tools) finds nothing to change.
# Argument: the project's root (the folder with .clang-format).
set -euo pipefail
cd "${1:?usage: clang_format_test.sh PROJECT_ROOT}"
command -v clang-format >/dev/null || { echo "FAIL: clang-format is missing (scripts/setup.sh installs it)"; exit 1; }

mapfile -d '' sources < <(find src tests bench web tools -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) -print0 | sort -z)
# A search that found (almost) nothing would pass without checking anything
[ "${#sources[@]}" -ge 50 ] || { echo "FAIL: only ${#sources[@]} sources found"; exit 1; }

if ! report=$(clang-format --dry-run --Werror "${sources[@]}" 2>&1); then
  echo "FAIL: not formatted as .clang-format says (clang-format -i FILE formats one):"
  findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning)' <<<"$report" || true)
  head -n 40 <<<"${findings:-$report}"
  echo "files: $(cut -d: -f1 <<<"$findings" | sort -u | tr '\n' ' ')"
  exit 1
fi
echo "PASS: ${#sources[@]} sources formatted"
