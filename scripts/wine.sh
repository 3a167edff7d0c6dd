# shellcheck shell=bash
# Sourced by the scripts that run the Windows build here: wine64 with a wine prefix of the
# project's own under build/windows/, made once. Debian's wine64 keeps its launcher off the
# PATH. Set `root` (the project's folder) first.

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
export WINEPREFIX=${KORVENDAL_WINEPREFIX:-$root/build/windows/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=" # no offer to install Mono or Gecko

# prepare_wine: the prefix exists and its server is up
prepare_wine() {
  [ -x "$WINE" ] || { echo "wine64 is not installed: run scripts/setup_windows.sh" >&2; return 1; }
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$WINE" wineboot --init >/dev/null 2>&1 || { echo "wineboot failed" >&2; return 1; }
  fi
}

# end_wine: every program of the prefix ended and its server gone
end_wine() { "$WINESERVER" -k >/dev/null 2>&1 || true; }

# wine_faults LOG...: the lines in which wine reports a fault of the program it ran
wine_faults() { grep -h "Unhandled page fault\|Unhandled exception" "$@"; }
