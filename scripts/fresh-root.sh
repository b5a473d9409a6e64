#!/usr/bin/env bash
# fresh-root.sh RELEASE COMMANDS: runs COMMANDS (one shell command line) as root in a bare Debian
# root of RELEASE (12 or bookworm, 13 or trixie) that holds a clean clone of this repository's
# committed tree at /root/ordalis, as a new user's machine would: nothing installed but a minimal
# system, no upgrades, no locales, no Wine. Exits with the commands' status.
#
# The bare root is made once per release with debootstrap --variant=minbase from the machine's own
# Debian mirror and kept in ORDALIS_FRESH_ROOTS (default ~/.cache/ordalis/fresh-roots); each run
# works in a copy of it, removed on every exit, signals included. The commands run in private
# mount and process namespaces: their mounts (/proc, /sys, a /dev of their own) are seen by nobody
# else, and every process they start ends with them, a Wine server included. Packages that the
# commands download are kept beside the bare root and laid into the next run's apt cache, which
# still installs each one (and checks it against the archive's index as any download). Needs root
# and Debian's packages only (debootstrap is installed if missing).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() {
    echo "usage: fresh-root.sh RELEASE COMMANDS  (RELEASE: 12, bookworm, 13 or trixie)" >&2
    exit 2
}
[ $# -eq 2 ] || usage
case $1 in
12 | bookworm) release=bookworm ;;
13 | trixie) release=trixie ;;
*) usage ;;
esac
commands=$2
[ "$(id -u)" -eq 0 ] || { echo "fresh-root.sh: must run as root (it makes a root and mounts in it)" >&2; exit 1; }
command -v debootstrap >/dev/null || "$root/scripts/apt-install" debootstrap

# The machine's Debian mirror: the first source of the main archive (not the security archive),
# in either of apt's two formats.
mirror() {
    local uri
    uri=$(
        {
            sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | tr ' ' '\n'
            sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' \
                /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
        } | grep -E '/debian/?$' | head -n 1
    ) || true
    echo "${ORDALIS_FRESH_ROOT_MIRROR:-${uri:-http://deb.debian.org/debian}}"
}

cache=${ORDALIS_FRESH_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/ordalis/fresh-roots}
base=$cache/$release
mkdir -p "$cache" "$base.archives"
(
    flock 9
    if [ ! -f "$base.made" ]; then
        rm -rf "$base"
        echo "fresh-root: making a bare $release root in $base" >&2
        debootstrap --variant=minbase "$release" "$base" "$(mirror)" >"$base.log" 2>&1 ||
            { echo "fresh-root: debootstrap failed; see $base.log" >&2; exit 1; }
        rm -f "$base"/var/cache/apt/archives/*.deb
        touch "$base.made"
    fi
) 9>"$base.lock"

run=$(mktemp -d "$cache/run-$release.XXXXXX")
namespace=
cleanup() {
    trap - INT TERM HUP QUIT
    [ -z "$namespace" ] || kill -KILL "$namespace" 2>/dev/null || true
    [ -z "$namespace" ] || wait "$namespace" 2>/dev/null || true
    rm -rf "$run"
}
trap cleanup EXIT
for signal in INT TERM HUP QUIT; do
    # shellcheck disable=SC2064
    trap "cleanup; trap - $signal EXIT; kill -$signal \$\$" "$signal"
done

cp -a "$base/." "$run/"
# Hard links both ways: apt replaces a package file rather than writing into it.
find "$base.archives" -maxdepth 1 -name '*.deb' -exec cp -al -t "$run/var/cache/apt/archives" {} +
git -c advice.detachedHead=false clone -q --no-hardlinks "$root" "$run/root/ordalis"

# Inside new mount and PID namespaces (unshare kills the namespace's first process, and so all of
# them, when it is killed): the root's own /proc, a read-only /sys, a /dev that holds only the
# usual devices, the machine's name server, then the commands in a login
# shell's environment of a new root user.
inside() {
    local r=$1 commands=$2
    # The root a mount of its own, as a container's is, so that mounts inside can be made private.
    mount --bind "$r" "$r"
    mount -t proc proc "$r/proc"
    mount -t sysfs -o ro sysfs "$r/sys"
    mount -t tmpfs -o mode=755,nosuid tmpfs "$r/dev"
    local node
    for node in null zero full random urandom tty; do
        touch "$r/dev/$node"
        mount --bind "/dev/$node" "$r/dev/$node"
    done
    mkdir "$r/dev/pts" "$r/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$r/dev/pts"
    ln -s pts/ptmx "$r/dev/ptmx"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$r/dev/shm"
    ln -s /proc/self/fd "$r/dev/fd"
    ln -s /proc/self/fd/0 "$r/dev/stdin"
    ln -s /proc/self/fd/1 "$r/dev/stdout"
    ln -s /proc/self/fd/2 "$r/dev/stderr"
    cp -L /etc/resolv.conf "$r/etc/resolv.conf"
    exec chroot "$r" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        /bin/bash -c "cd /root/ordalis && $commands"
}
status=0
unshare --mount --propagation private --pid --fork --kill-child \
    bash -c "$(declare -f inside); inside \"\$@\"" inside "$run" "$commands" <&0 &
namespace=$!
wait "$namespace" || status=$?
namespace=
cp -aln "$run/var/cache/apt/archives/"*.deb "$base.archives/" 2>/dev/null || true
exit "$status"
