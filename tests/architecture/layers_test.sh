#!/usr/bin/env bash
# The house is one-way: each layer includes only the layers below it, no two files include
# each other round a circle, the simulation stands on the record alone, headless, and the
# differences between systems stay in the program.
#   main -> program -> interface | presentation -> towers -> enemies -> core
# Arguments: the source folder and the simulation's static library.
set -uo pipefail
src=$1
sim_library=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rank() {
  case $1 in
    core) echo 0 ;; enemies) echo 1 ;; towers) echo 2 ;;
    presentation | interface) echo 3 ;; program) echo 4 ;; main.cpp) echo 5 ;;
    *) echo -1 ;;
  esac
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  relative=${file#"$src"/}
  layer=${relative%%/*}
  own=$(rank "$layer")
  [ "$own" -ge 0 ] || { fail "$relative is in no layer"; continue; }
  while IFS= read -r included; do
    target=${included%%/*}
    [ "$target" = "$included" ] && continue # a dependency's header, judged below
    theirs=$(rank "$target")
    if [ "$theirs" -lt 0 ]; then
      fail "$relative includes $included, which is in no layer"
    elif [ "$theirs" -gt "$own" ]; then
      fail "$relative ($layer) includes $included from the higher layer $target"
    elif [ "$theirs" -eq "$own" ] && [ "$target" != "$layer" ]; then
      fail "$relative ($layer) includes $included from its neighbour $target"
    fi
    echo "$relative $included" >>"$edges"
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
  # The simulation draws nothing, hears nothing and opens no window
  if [ "$own" -le 2 ]; then
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](rlgl\.h|raygui\.h|GL/|GLFW/|gif_lib\.h|malloc\.h)' "$file" |
      while IFS= read -r line; do echo "FAIL: $relative includes a window, GL, GUI or capture header: $line"; done |
      grep . && failures=$((failures + 1))
  fi
  # What differs between Linux, Windows and the browser is the program's business; below it
  # only the system GL header's own file may ask which system it is on
  if [ "$own" -le 3 ] && [ "$relative" != presentation/system_gl.h ]; then
    grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|__EMSCRIPTEN__|__linux__|__APPLE__|__unix__)' "$file" |
      while IFS= read -r line; do echo "FAIL: $relative asks which system it is on: $line"; done |
      grep . && failures=$((failures + 1))
  fi
done < <(find "$src" -name '*.h' -o -name '*.cpp' -o -name '*.c' | sort)

# No circle of includes between the game's own files (a header and its .cpp are one file)
if [ -s "$edges" ]; then
  if ! sed -E 's/\.(h|cpp|c)( |$)/\2/g' "$edges" | awk '$1 != $2' | tsort >/dev/null 2>"$edges.loop"; then
    fail "the includes form a circle: $(tr '\n' ' ' <"$edges.loop")"
  fi
  rm -f "$edges.loop"
fi

# Of raylib the simulation calls only the random draw: any other C function it needs from
# outside itself must be the C library's (or the C++ runtime's unwinder)
allowed='^(GetRandomValue|SetRandomSeed|memmove|memset|memcpy|memcmp|sqrtf|sqrt|fabsf|fabs|powf|sinf|cosf|atan2f|acosf|fmodf|time|abort|_Unwind_Resume|__.*)$'
if [ ! -f "$sim_library" ]; then
  fail "no simulation library at $sim_library"
else
  defined=$(nm --defined-only "$sim_library" 2>/dev/null | awk 'NF == 3 {print $3}' | sort -u)
  outside=$(nm -u "$sim_library" 2>/dev/null | awk '{print $2}' | grep -v '^_Z' | sort -u |
    comm -23 - <(echo "$defined") | grep -vE "$allowed" || true)
  # shellcheck disable=SC2086,SC2116 # the names split and joined again on one line
  [ -z "$outside" ] || fail "the simulation calls outside itself: $(echo $outside)"
  # C++ functions it needs must be its own or the standard library's
  missing=$(nm -u "$sim_library" 2>/dev/null | awk '{print $2}' | grep '^_Z' | sort -u |
    comm -23 - <(echo "$defined") | c++filt | grep -vE '^(std::|operator |__gnu_cxx::|typeinfo|vtable)' || true)
  # shellcheck disable=SC2086,SC2116 # the names split and joined again on one line
  [ -z "$missing" ] || fail "the simulation needs code from above it: $(echo $missing)"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures layering faults"
  exit 1
fi
echo "layers: every include points down, no circle, the simulation is headless"
