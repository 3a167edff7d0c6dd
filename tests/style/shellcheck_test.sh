#!/usr/bin/env bash
# The shell scripts are clean under shellcheck (every severity, .shellcheckrc at the root):
# every *.sh of the project and every extensionless bash script (such as .ci/run).
# Argument: the project's root.
set -euo pipefail
cd "${1:?usage: shellcheck_test.sh PROJECT_ROOT}"
command -v shellcheck >/dev/null || { echo "FAIL: shellcheck is missing (scripts/setup.sh installs it)"; exit 1; }

# The project's own files: no build folder, no dependency prefix, no downloads
skip=(-path ./.git -o -path './build*' -o -path './.deps*' -o -path ./dist -o -name node_modules)
mapfile -d '' scripts < <(find . \( "${skip[@]}" \) -prune -o -type f -name '*.sh' -print0 | sort -z)
while IFS= read -r -d '' file; do
  head -n 1 "$file" | grep -qE '^#!(/usr/bin/env bash|/bin/bash)' && scripts+=("$file")
done < <(find . \( "${skip[@]}" \) -prune -o -type f ! -name '*.*' -perm -u+x -print0)
[ "${#scripts[@]}" -ge 30 ] || { echo "FAIL: only ${#scripts[@]} scripts found"; exit 1; }

if ! report=$(shellcheck -f gcc "${scripts[@]}" 2>&1); then
  echo "FAIL: shellcheck's findings (fix them, or disable one on its line with the reason):"
  head -n 40 <<<"$report"
  exit 1
fi
echo "PASS: ${#scripts[@]} scripts clean"
