#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the build's emulator for its tests.
# Wine keeps its prefix (its C: drive and registry) under HOME unless told otherwise: this takes
# WINEPREFIX from the caller (make test-windows gives a fresh one) or one of its own under the
# temporary folder. The first start of a prefix sets it up, which takes some seconds; Wine's own
# debug output and its offers to install Mono and Gecko are switched off. No display is needed
# for console programs.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/tessaro-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# The program's own folder comes first in Windows' DLL search: nothing else is added to it.
unset WINEPATH
mkdir -p "$WINEPREFIX"
exec wine "$@"
