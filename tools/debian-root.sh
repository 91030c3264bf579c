#!/usr/bin/env bash
# Runs a command in a clean root of a Debian release, made with mmdebstrap from the Debian
# mirror this machine's apt uses, and deletes the root afterwards.
#
#   tools/debian-root.sh [options] RELEASE [--] COMMAND...
#
#   RELEASE          bookworm or trixie (12 and 13 are accepted too)
#   --tree           copy this work tree (its tracked and unignored files and its .git, as a
#                    clone has them) to /src in the root; the command starts there
#   --tree=REV       the same with the tree of git revision REV
#   --bind DIR[:IN]  bind a folder of this machine into the root (at the same path, or at IN)
#   --apt-cache      keep the .deb files apt downloads in build/roots/apt-RELEASE/, shared by
#                    every root of that release (a second root installs without fetching again)
#   --base-only      only make (or find) the base root's tarball and print its path
#   --sources        only print the release's apt sources (one line each, the main suite first)
#
# The command runs as root under systemd-nspawn, so that it may create user namespaces
# (WebKit's sandbox needs them; a chroot may not). The root trusts the machine's certificate
# authorities, so apt and npm reach the same registries as here. The base root of each release
# is kept as build/roots/RELEASE-HASH.tar.gz (the hash covers the mirror and the certificates);
# piuparts takes the same file as its base.
set -euo pipefail

usage() { sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2; }

top=$(cd "$(dirname "$0")/.." && pwd)
tree= apt_cache=0 base_only=0 sources_only=0
binds=()
while [ $# -gt 0 ]; do
  case $1 in
    --tree) tree=. ;;
    --tree=*) tree=${1#--tree=} ;;
    --bind) binds+=("--bind=${2:?--bind needs a folder}"); shift ;;
    --apt-cache) apt_cache=1 ;;
    --base-only) base_only=1 ;;
    --sources) sources_only=1 ;;
    -h|--help) usage ;;
    -*) echo "debian-root.sh: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
  shift
done
release=${1:-}; shift || true
[ "${1:-}" = -- ] && shift
case $release in
  12|bookworm) release=bookworm ;;
  13|trixie) release=trixie ;;
  *) echo "debian-root.sh: RELEASE must be bookworm (12) or trixie (13)" >&2; usage ;;
esac
[ $base_only = 1 ] || [ $sources_only = 1 ] || [ $# -gt 0 ] || usage

# What this needs on the machine, installed when missing (CI starts from a fresh machine).
need=()
command -v mmdebstrap >/dev/null || need+=(mmdebstrap)
command -v systemd-nspawn >/dev/null || need+=(systemd-container)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# The machine's Debian sources (main, updates, security), with its own release's name changed
# to the one asked for: the mirror is whatever apt here is set up to use.
host_release=$(. /etc/os-release && echo "$VERSION_CODENAME")
sources=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' |
  awk -v h="$host_release" -v r="$release" '
    $2 == h || $2 == h "-updates" || $2 == h "-security" {
      sub("^" h, r, $2); print "deb " $1 " " $2 " main" }' | sort -u -k3,3)
[ -n "$sources" ] || { echo "debian-root.sh: no Debian $host_release sources in this machine's apt" >&2; exit 1; }
if [ $sources_only = 1 ]; then echo "$sources"; exit 0; fi

cache=$top/build/roots
mkdir -p "$cache"
certs=(/usr/local/share/ca-certificates)
key=$( { sort <<<"$sources"; find "${certs[@]}" -type f -name '*.crt' -print0 2>/dev/null |
  sort -z | xargs -0r cat; } | sha256sum | cut -c1-12)
base=$cache/$release-$key.tar.gz

if [ ! -s "$base" ]; then
  echo "debian-root.sh: making the base root of $release in $base" >&2
  rm -f "$cache/$release"-*.tar.gz "$cache/part-$release"-*
  # The machine's own certificate authorities, in the root's trust store before apt uses https.
  mmdebstrap --quiet --variant=apt --include=ca-certificates \
    --customize-hook='mkdir -p "$1/usr/local/share/ca-certificates"' \
    --customize-hook="sync-in ${certs[0]} /usr/local/share/ca-certificates" \
    --customize-hook='chroot "$1" update-ca-certificates --fresh >/dev/null' \
    "$release" "$cache/part-${base##*/}" - <<<"$sources"
  mv "$cache/part-${base##*/}" "$base"
fi
if [ $base_only = 1 ]; then echo "$base"; exit 0; fi

root=$(mktemp -d "$cache/$release-root.XXXXXX")
cleanup() {
  # nspawn takes its mounts down as it ends; anything left is unmounted before the delete.
  findmnt -Rrno TARGET "$root" 2>/dev/null | sort -r | xargs -r -n1 umount -l 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xzf "$base"

if [ "$tree" = . ]; then
  mkdir -p "$root/src"
  # What a clone of the tree with these changes would hold; deleted files are skipped. The
  # history comes too: the source package is made of the files git tracks.
  (cd "$top" && { git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done
    printf '.git\0'; } | tar --null -T - -cf -) | tar -C "$root/src" -xf -
elif [ -n "$tree" ]; then
  mkdir -p "$root/src"
  git -C "$top" archive --format=tar "$tree" | tar -C "$root/src" -xf -
fi
if [ $apt_cache = 1 ]; then
  mkdir -p "$cache/apt-$release"
  binds+=("--bind=$cache/apt-$release:/var/cache/apt/archives")
fi

# nspawn says nothing useful about its own propagation folder on the way out; keep the rest.
# /proc/sys is writable, as on the machine itself: bubblewrap's --disable-userns, which the
# sandbox test uses, writes the user namespace limit there.
set +e
SYSTEMD_NSPAWN_API_VFS_WRITABLE=yes systemd-nspawn --quiet --register=no --keep-unit --pipe \
  --resolv-conf=copy-host --timezone=off --capability=CAP_NET_ADMIN \
  --directory="$root" ${binds[@]+"${binds[@]}"} \
  --chdir="$([ -n "$tree" ] && echo /src || echo /root)" \
  --setenv=DEBIAN_FRONTEND=noninteractive --setenv=LANG=C.UTF-8 --setenv=HOME=/root \
  --setenv=NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
  ${CI:+--setenv=CI="$CI"} \
  -- "$@" 2> >(grep -v --line-buffered 'Attempted to remove disk file system' >&2)
status=$?
set -e
exit $status
