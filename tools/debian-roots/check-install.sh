#!/usr/bin/env bash
# Run inside a clean root with no desktop (tools/debian-root.sh): installs the packages in DEBS
# with apt as a lab would, and checks them as a user of the machine.
#   1. the terminal package alone (fenwir-tessaro-cli) brings no GTK or WebKit, and a user who
#      is not root lists the demonstration units with --list;
#   2. the window's package on top opens the window under Xvfb with the units in it; a
#      screenshot goes to OUT for a person to look at.
# A single package (the older layout) goes through step 2 only.
#
#   check-install.sh DEBS OUT
set -euo pipefail

debs=${1:?usage: check-install.sh DEBS OUT}
out=${2:?usage: check-install.sh DEBS OUT}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
apt_install() { apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
fail() { echo "check-install ($release): $*" >&2; exit 1; }

apt-get update -qq
# A minimal root has no useradd: it comes with passwd, which is not essential.
command -v useradd >/dev/null || apt_install passwd
id lab >/dev/null 2>&1 || useradd --create-home lab
as_lab() { runuser -u lab -- env HOME=/home/lab USER=lab LOGNAME=lab "$@"; }

# The demonstration set's two units, by serial; one module of it does not open, so --list ends 1.
check_list() {
  local status=0
  as_lab fenwir-tessaro --list >/tmp/list.txt 2>/tmp/list.err || status=$?
  cat /tmp/list.txt
  [ "$status" = 1 ] || fail "--list ended $status, not 1 (a demonstration module does not open)"
  grep -q '1A2B3C4D' /tmp/list.txt && grep -q '4D2F1' /tmp/list.txt ||
    fail "--list did not list the demonstration units: $(cat /tmp/list.err)"
}

graphical='^(libgtk-3-0|libgtk-3-0t64|libwebkit2gtk-4\.1-0|libgstreamer1\.0-0)$'
cli=$(find "$debs" -maxdepth 1 -name 'fenwir-tessaro-cli_*.deb' | head -n1)
window=$(find "$debs" -maxdepth 1 -name 'fenwir-tessaro_*.deb' | head -n1)
[ -n "$window" ] || fail "no fenwir-tessaro package in $debs"

if [ -n "$cli" ]; then
  apt_install "$cli"
  dpkg-query -W -f='${Package}\n' | grep -E "$graphical" && fail "the terminal package pulls in a graphical library"
  echo "check-install ($release): $(basename "$cli") alone: $(dpkg-query -W | wc -l) packages, none graphical"
  check_list
  # Started without options, it says there is no window here and ends with the window's status.
  status=0
  as_lab fenwir-tessaro >/tmp/nowindow.txt 2>&1 </dev/null || status=$?
  [ "$status" = 101 ] || fail "without the window's package the program ended $status, not 101: $(cat /tmp/nowindow.txt)"
  grep -qE 'package fenwir-tessaro( |$)' /tmp/nowindow.txt || fail "no word of the window's package: $(cat /tmp/nowindow.txt)"
  echo "check-install ($release): no window: $(cat /tmp/nowindow.txt)"
fi

apt_install "$window" xvfb xauth x11-utils imagemagick
check_list

# The window, as that user, on a private display: it must show up and still run after the page
# and a first inventory had time to show. The page's sandbox must start (this root allows user
# namespaces), so its line must not appear.
mkdir -p "$out"
shot=$out/window-$release.png
as_lab env SHOT=/tmp/window.png xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  fenwir-tessaro 2>/tmp/window.err &
  pid=$!
  for _ in $(seq 1 150); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"Fenwir Tessaro\"" && break
    kill -0 $pid 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
    sleep 0.2
  done
  sleep 8
  kill -0 $pid 2>/dev/null || { echo "the program ended while showing its window" >&2; exit 1; }
  import -window root "$SHOT"
  kill -TERM $pid; wait $pid
' || fail "the window: $(cat /tmp/window.err 2>/dev/null)"
cp /tmp/window.png "$shot"
! grep -i 'without its sandbox' /tmp/window.err || fail "the page ran without its sandbox"
echo "check-install ($release): window shown; screenshot in $shot"
