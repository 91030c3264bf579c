#!/usr/bin/env bash
# Run inside a clean root (tools/debian-root.sh): installs the previous version's packages from
# OLD, registers a lab's own FrontPanel library and FPGA file above the package's (as the README
# says), upgrades with apt to the packages in NEW, and checks that the lab's choice is still the
# one the program loads. Then removes the new packages: the lab's registrations stay.
#
#   check-upgrade.sh OLD NEW
set -euo pipefail

old=${1:?usage: check-upgrade.sh OLD NEW}
new=${2:?usage: check-upgrade.sh OLD NEW}
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
fail() { echo "check-upgrade ($release): $*" >&2; exit 1; }
resources=/usr/lib/fenwir-tessaro/resources

apt-get update -qq
mapfile -t old_debs < <(find "$old" -maxdepth 1 -name 'fenwir-tessaro*.deb' ! -name '*-dbgsym_*')
mapfile -t new_debs < <(find "$new" -maxdepth 1 -name 'fenwir-tessaro*.deb' ! -name '*-dbgsym_*')
[ ${#old_debs[@]} -gt 0 ] && [ ${#new_debs[@]} -gt 0 ] || fail "no packages in $old or $new"
apt-get install -y -qq --no-install-recommends "${old_debs[@]}" >/dev/null
echo "check-upgrade ($release): installed $(dpkg-query -W -f='${Package} ${Version}, ' 'fenwir-tessaro*')"

# The lab's files: a FrontPanel library (the simulator's, under another path, so that the program
# still runs here) and an FPGA file of its own.
mkdir -p /opt/lab
cp "$(readlink -f "$resources/libokFrontPanel.so")" /opt/lab/libokFrontPanel.so
echo 'lab FPGA file' > /opt/lab/dalo7310a75.bit
update-alternatives --install "$resources/libokFrontPanel.so" fenwir-tessaro-frontpanel /opt/lab/libokFrontPanel.so 50
update-alternatives --install "$resources/dalo7310a75.bit" fenwir-tessaro-fpga-file /opt/lab/dalo7310a75.bit 50

check_choice() {
  for pair in fenwir-tessaro-frontpanel:/opt/lab/libokFrontPanel.so fenwir-tessaro-fpga-file:/opt/lab/dalo7310a75.bit; do
    local name=${pair%%:*} file=${pair#*:}
    update-alternatives --query "$name" | grep -qx "Value: $file" ||
      fail "$1: $name is no longer $file: $(update-alternatives --query "$name" | tr '\n' ' ')"
  done
}
check_choice "before the upgrade"
[ "$(readlink -f "$resources/libokFrontPanel.so")" = /opt/lab/libokFrontPanel.so ] || fail "the link does not lead to the lab's library"

apt-get install -y -qq --no-install-recommends "${new_debs[@]}" >/tmp/upgrade.log 2>&1 ||
  fail "apt could not upgrade: $(grep -E '^(dpkg|E):|overwrite' /tmp/upgrade.log | head -n 5)"
echo "check-upgrade ($release): upgraded to $(dpkg-query -W -f='${Package} ${Version}, ' 'fenwir-tessaro*')"
check_choice "after the upgrade"
[ "$(readlink -f "$resources/libokFrontPanel.so")" = /opt/lab/libokFrontPanel.so ] || fail "after the upgrade the link does not lead to the lab's library"
fenwir-tessaro --version | grep -q /opt/lab/libokFrontPanel.so ||
  fail "the program does not load the lab's library: $(fenwir-tessaro --version 2>&1)"

# Removing the packages takes back only their own registrations.
mapfile -t installed < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 'fenwir-tessaro*' | awk '/^ii/ {print $2}')
apt-get remove -y -qq "${installed[@]}" >/dev/null
check_choice "after removing the packages"
echo "check-upgrade ($release): the lab's library and FPGA file stayed chosen through the upgrade and the removal"
