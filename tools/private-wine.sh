# Sourced by the scripts that run the Windows program under wine: a wine
# prefix of their own, made under a folder they remove, and wine's server
# stopped when they end. Wine's programs are in $wine (Debian keeps them in
# /usr/lib/wine, off the PATH).
#
#   source tools/private-wine.sh; start_private_wine "$work"; ...; stop_private_wine
wine=${wine:-/usr/lib/wine}

private_wine_prefix=

start_private_wine() {
    private_wine_prefix=$1/prefix
    export WINEPREFIX=$private_wine_prefix WINEARCH=win64 WINEDEBUG=-all
    # Wine names Linux files in the locale's character set: in the C locale
    # (LANG unset) it cannot make a file whose Windows name is not ASCII. The
    # Windows program names files in UTF-16 whatever the locale.
    export LC_ALL=C.UTF-8
    # No .NET or HTML engine: wine would offer to download them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    "$wine/wine64" wineboot --init >/dev/null 2>&1
}

# Only the server of the prefix made here, never one the user runs.
stop_private_wine() {
    [ -n "$private_wine_prefix" ] || return 0
    WINEPREFIX=$private_wine_prefix "$wine/wineserver" -k 2>/dev/null || true
}

# Windows sees the Linux file system as drive Z:.
windows_path() { echo "Z:${1//\//\\}"; }
