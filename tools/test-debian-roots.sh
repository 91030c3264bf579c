#!/usr/bin/env bash
# The packages as a lab gets them, on each Debian release named, in clean roots
# (tools/debian-root.sh):
#   build     the README's `make run` (under Xvfb: a screenshot) and `make package` from this tree
#             in a clean root of the release
#   install   tools/debian-roots/check-install.sh in a second, minimal root: the terminal package
#             alone, then the window under Xvfb (screenshot in build/roots/RELEASE/)
#   piuparts  installs, removes and purges the terminal package alone, then both, and finds
#             nothing left behind
#   upgrade   with --old REV: the packages of git revision REV, built in a root of the release,
#             upgraded with apt to this tree's; tools/debian-roots/check-upgrade.sh
#
#   tools/test-debian-roots.sh [--old REV] [--skip STEP]... RELEASE...
#   (STEP: build, run, install, piuparts, upgrade)
#
# Each step says how long it took. Everything lands in build/roots/RELEASE/.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

old= skip=" "
while [ $# -gt 0 ]; do
  case $1 in
    --old) old=${2:?--old needs a git revision}; shift ;;
    --skip) skip+="${2:?--skip needs a step} "; shift ;;
    -*) echo "test-debian-roots.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
[ $# -gt 0 ] || { sed -n '2,/^set /{/^#/s/^# \{0,1\}//p}' "$0" >&2; exit 2; }

command -v piuparts >/dev/null || {
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends piuparts >/dev/null
}

timed() {
  local name=$1 start=$SECONDS; shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

# `make package` in a clean root from the tree of $2 (. for this work tree), after `make run`
# when $4 is run; the packages and the screenshot to $3.
build_in_root() {
  local release=$1 tree=$2 into=$3 run=${4:-}
  rm -rf "$into" && mkdir -p "$into"
  tools/debian-root.sh "--tree$([ "$tree" = . ] || echo "=$tree")" --apt-cache --bind "$into:/out" "$release" bash -c '
    set -e
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends make git >/dev/null
    if [ "$1" = run ]; then make run; cp build/dev/screenshot.png /out/make-run.png; fi
    make package
    # The Debian source package puts them in build/package/, CPack in build/release/package/.
    cp $(ls build/package/*.deb 2>/dev/null || ls build/release/package/*.deb) /out/' - "$run"
  ls "$into"
}

# piuparts on the packages after $2, its log in $out/piuparts-$1.log.
piuparts_run() {
  local release=$1 log=$out/piuparts-$2.log; shift 2
  local base sources mirror extra=()
  base=$(tools/debian-root.sh --base-only "$release")
  sources=$(tools/debian-root.sh --sources "$release")
  mirror=$(awk -v r="$release" '$3 == r {print $2; exit}' <<<"$sources")
  while read -r line; do extra+=("--extra-repo=$line"); done < <(awk -v r="$release" '$3 != r' <<<"$sources")
  # The upgrade from an older version is the upgrade step's; piuparts knows only the archive's.
  # The window's libraries bring systemd, whose tmpfiles make folders that stay after systemd
  # itself is purged with them: those are not this package's.
  local systemds=(/root/.ssh/ /var/cache/private/ /var/lib/private/ /var/log/private/
    /var/lib/systemd/coredump/ /var/lib/systemd/pstore/)
  # They also bring systemd-sysv, the init, which apt protects from removal from Debian 13 on, as
  # it would on any machine that boots: the root starts with it, as such a machine does.
  piuparts --distribution="$release" --mirror="$mirror main" "${extra[@]}" --basetgz="$base" \
    --fake-essential-packages=systemd-sysv "${systemds[@]/#/--ignore=}" --no-upgrade-test \
    --log-level=info --logfile="$log" "$@" >/dev/null || { tail -n 40 "$log"; return 1; }
  tail -n 1 "$log"
}

for release in "$@"; do
  case $release in 12) release=bookworm ;; 13) release=trixie ;; esac
  out=$top/build/roots/$release
  mkdir -p "$out"
  run=$([[ $skip == *" run "* ]] || echo run)
  [[ $skip == *" build "* ]] || timed "$release: ${run:+make run and }make package in a clean root" \
    build_in_root "$release" . "$out/new" "$run"
  mapfile -t debs < <(find "$out/new" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*' | sort)
  [ ${#debs[@]} -gt 0 ] || { echo "test-debian-roots.sh: no packages in $out/new" >&2; exit 1; }

  [[ $skip == *" install "* ]] || timed "$release: install in a minimal root" \
    tools/debian-root.sh --apt-cache --bind "$out:/out" --bind "$top/tools/debian-roots:/checks" "$release" \
      /checks/check-install.sh /out/new /out

  if [[ $skip != *" piuparts "* ]]; then
    cli=$(printf '%s\n' "${debs[@]}" | grep '/fenwir-tessaro-cli_' || true)
    [ -z "$cli" ] || timed "$release: piuparts, the terminal package alone" piuparts_run "$release" cli "$cli"
    timed "$release: piuparts, all packages" piuparts_run "$release" all "${debs[@]}"
  fi

  if [ -n "$old" ] && [[ $skip != *" upgrade "* ]]; then
    timed "$release: make package of $old in a clean root" build_in_root "$release" "$old" "$out/old"
    timed "$release: upgrade from $old" \
      tools/debian-root.sh --apt-cache --bind "$out:/out" --bind "$top/tools/debian-roots:/checks" "$release" \
        /checks/check-upgrade.sh /out/old /out/new
  fi
done
