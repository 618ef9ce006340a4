#!/usr/bin/env bash
# Makes a new Debian 12 root with debootstrap and, in it, installs and builds
# what tools/setup play, test and check need (tools/setup prepare), from a
# clone of the commit in root's own folder. A package that the install lists
# miss fails here even on a machine that has it, as it would on a new one.
#
#   check_fresh_root.sh SOURCE_DIR WORK_DIR
#
# The root holds what debootstrap gives a minimal Debian and what the lists
# install. Of the host's, it is given only what any machine has of its own:
# the trust store and the package clients' settings. It borrows two caches,
# neither of which decides what is installed or how it builds: the packages
# the host has downloaded (apt checks each against the root's own signed
# lists) and the host's compiler cache (ccache compiles anew wherever a header
# it read is missing or differs).
set -euo pipefail
source_dir=$(realpath "$1")
work=$2

if [ "$(id -u)" -ne 0 ]; then
    echo "check_fresh_root: a Debian root is made as root: run tools/setup check as root" >&2
    exit 1
fi
# The root's mounts live in a namespace of its own (below), never the host's:
# removing it removes its files alone. Its logs stay beside it.
rm -rf --one-file-system "$work"
mkdir -p "$work"
work=$(realpath "$work")
root=$work/root
trap 'rm -rf --one-file-system "$root"' EXIT
started=$SECONDS

say() { echo "--- $* ($((SECONDS - started)) s)"; }

# The mirror the host's own lists name for Debian 12, else Debian's.
mirror=$(grep -h -o -E '^URIs: *[^ ]+/debian$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 |
    sed 's/^URIs: *//')
: "${mirror:=http://deb.debian.org/debian}"
say "debootstrap bookworm from $mirror"
downloads=/var/cache/apt/archives
if ! debootstrap --variant=minbase --cache-dir="$downloads" bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -n 40 "$work/debootstrap.log"
    echo "check_fresh_root: debootstrap could not make the root (its log: $work/debootstrap.log)" >&2
    exit 1
fi

# The trust store: the host's certificate authorities, the local ones where
# ca-certificates would gather them if it is installed.
mkdir -p "$root/etc/ssl/certs" "$root/usr/local/share/ca-certificates"
cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/"
cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
# The package clients' settings: apt's sources, keys and options, and npm's.
rm -rf "$root/etc/apt/sources.list.d" "$root/etc/apt/apt.conf.d"
cp -r /etc/apt/sources.list.d /etc/apt/apt.conf.d "$root/etc/apt/"
[ ! -e /etc/apt/sources.list ] || cp /etc/apt/sources.list "$root/etc/apt/"
cp -r /etc/apt/trusted.gpg.d/. "$root/etc/apt/trusted.gpg.d/"
for npmrc in /etc/npmrc /root/.npmrc; do
    [ ! -e "$npmrc" ] || cp "$npmrc" "$root$npmrc"
done

# The commit, in a folder only root may enter, as a root user's clone is.
git clone --quiet --no-hardlinks "$source_dir" "$root/root/tavrolo"
chmod 700 "$root/root"
host_ccache=$(ccache --get-config cache_dir 2>/dev/null || true)
mkdir -p "$root/root/.cache/ccache"

# In a mount namespace of its own, so that nothing stays mounted however it ends.
say "tools/setup prepare in the root"
status=0
unshare --mount --propagation private -- bash -euo pipefail -c '
    root=$1 downloads=$2 host_ccache=$3
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --bind "$downloads" "$root/var/cache/apt/archives"
    [ -z "$host_ccache" ] || { mkdir -p "$host_ccache" && mount --bind "$host_ccache" "$root/root/.cache/ccache"; }
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        TERM=dumb CI="${CI:-}" CCACHE_DIR=/root/.cache/ccache \
        /bin/bash -c "cd /root/tavrolo && tools/setup prepare"
' fresh-root "$root" "$downloads" "$host_ccache" >"$work/prepare.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/prepare.log"
    echo "check_fresh_root: tools/setup prepare failed in a new Debian root, with status $status" \
        "(its log: $work/prepare.log)" >&2
    exit 1
fi
grep -E '^(Installing|prepare): ' "$work/prepare.log" | sed 's/^/    /' || true
say "a new Debian root installed and built all that the commands need"
