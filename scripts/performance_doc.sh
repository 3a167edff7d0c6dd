# shellcheck shell=bash
# shellcheck disable=SC2154 # root is set by the script that sources this one
# Sourced by the benchmark scripts (bench.sh, bench_web.sh, bench_windows.sh): each writes its
# own section of docs/PERFORMANCE.md from the run it has just made, so that the figures there
# are always one run's, with the run named beside them. The other sections are left as they
# are. Set `root` (the project's folder) first.

performance_doc=$root/docs/PERFORMANCE.md
# The sections in the order the document shows them: NAME|heading|script that writes it
performance_sections=("desktop|Desktop (Linux, native)|./bench.sh"
  "browser|Browser|./bench_web.sh"
  "windows|Windows under wine|./bench_windows.sh")

# The commit measured, marked when the working tree's code differs from it (documents aside)
performance_commit() {
  local commit
  commit=$(git -C "$root" log -1 --format='%h (%cs)' 2>/dev/null) || { echo "not a git checkout"; return; }
  if [ -n "$(git -C "$root" status --porcelain --untracked-files=no -- . ':!docs' ':!*.md' 2>/dev/null)" ]; then
    commit+=" with uncommitted changes"
  fi
  echo "$commit"
}

# The lines naming a run: when, which commit, on what, under which load. Arguments: the
# renderer, the load average (1, 5, 15 minutes) when the run began and when it ended.
performance_run() {
  echo "- measured: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- commit: $(performance_commit)"
  echo "- machine: $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')), $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo); renderer: $1"
  echo "- load average (1, 5, 15 min): $2 at the start, $3 at the end"
}

# The document's frame: a title, what it is, and every section (a placeholder until its script runs)
performance_skeleton() {
  local entry name heading script
  echo "# Performance"
  echo
  echo "Written by the benchmark scripts, each section from one run of the script named in it;"
  echo "do not edit by hand (history lives in git). Ratios come first: they hold across machines,"
  echo "where times on one machine wander with its load. See docs/TESTING.md for what each"
  echo "benchmark measures and how to run one alone."
  for entry in "${performance_sections[@]}"; do
    IFS='|' read -r name heading script <<<"$entry"
    echo
    echo "<!-- begin $name -->"
    echo "## $heading"
    echo
    echo "Not measured yet: \`$script\` writes this section."
    echo "<!-- end $name -->"
  done
}

# Replaces the named section of the document with standard input (which starts with its
# "## " heading); makes the document first when it is missing
write_performance_section() {
  local name=$1 body
  body=$(mktemp)
  cat >"$body"
  [ -f "$performance_doc" ] || performance_skeleton >"$performance_doc"
  grep -qx "<!-- begin $name -->" "$performance_doc" ||
    { echo "docs/PERFORMANCE.md has no section $name" >&2; rm -f "$body"; return 1; }
  awk -v name="$name" -v body="$body" '
    $0 == "<!-- begin " name " -->" { print; while ((getline line < body) > 0) print line; skip = 1; next }
    $0 == "<!-- end " name " -->" { skip = 0 }
    !skip { print }' "$performance_doc" >"$performance_doc.new"
  mv "$performance_doc.new" "$performance_doc"
  rm -f "$body"
  echo "== wrote the $name section of docs/PERFORMANCE.md"
}

# The render benchmark's figures (bench/render_bench.cpp prints them) as "key value" lines:
# ratio_W, game_W, floor_W, clear_W for the capacity frame at width W (1280, 1920) against the
# floor frame; one_by_one (capacity, 1280, one draw per actor); typical and recording (1920 x
# 1080, without and with a GIF recording); typical_4k; peak_kib (not printed under wine)
render_figures() {
  local line number='([0-9.]+)'
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [[ $line =~ ^capacity\ +([0-9]+)\ x\ +[0-9]+:\ game\ +$number\ ms,\ floor\ +$number\ ms,\ clear\ and\ present\ +$number\ ms,\ game\ /\ floor\ $number ]]; then
      echo "game_${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
      echo "floor_${BASH_REMATCH[1]} ${BASH_REMATCH[3]}"
      echo "clear_${BASH_REMATCH[1]} ${BASH_REMATCH[4]}"
      echo "ratio_${BASH_REMATCH[1]} ${BASH_REMATCH[5]}"
    elif [[ $line =~ ^capacity\ +1280\ x\ +720,\ one\ by\ one\ *:\ +$number\ ms ]]; then
      echo "one_by_one ${BASH_REMATCH[1]}"
    elif [[ $line =~ ^typical\ +1920\ x\ 1080.*:\ +$number\ ms\ per\ frame.*\ +$number\ ms\ while\ recording ]]; then
      echo "typical ${BASH_REMATCH[1]}"
      echo "recording ${BASH_REMATCH[2]}"
    elif [[ $line =~ ^typical\ +3840\ x\ 2160.*:\ +$number\ ms\ per\ frame ]]; then
      echo "typical_4k ${BASH_REMATCH[1]}"
    elif [[ $line =~ ^peak\ resident\ memory\ at\ capacity:[[:space:]]+([0-9]+)\ kB ]]; then
      echo "peak_kib ${BASH_REMATCH[1]}"
    fi
  done <"$1"
}
size_of() { case $1 in 1280) echo "1280 × 720" ;; 1920) echo "1920 × 1080" ;; *) echo "$1" ;; esac; }
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
