#!/bin/sh
# Builds the Debian package with CPack into a temporary folder and checks its control fields and
# the files it holds. Installing it is left to people: see the README.
# Usage: paket_pruefen.sh BUILD_DIR VERSION
set -eu
bau=$(cd "$1" && pwd)
version=$2
hier=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fehler=0
fehlschlag() {
    echo "FAILED: $*" >&2
    fehler=1
}

cpack --config "$bau/CPackConfig.cmake" -G DEB -B "$tmp" > "$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
architektur=$(dpkg --print-architecture)
paket="$tmp/taktische-zeit_${version}_$architektur.deb"
[ -f "$paket" ] || { fehlschlag "no $(basename "$paket")"; ls "$tmp" >&2; exit 1; }

feld() { dpkg-deb --field "$paket" "$1"; }
[ "$(feld Package)" = taktische-zeit ] || fehlschlag "Package: $(feld Package)"
[ "$(feld Version)" = "$version" ] || fehlschlag "Version: $(feld Version)"
[ "$(feld Architecture)" = "$architektur" ] || fehlschlag "Architecture: $(feld Architecture)"
[ "$(feld Section)" = utils ] || fehlschlag "Section: $(feld Section)"
[ -n "$(feld Maintainer)" ] || fehlschlag "no Maintainer"
[ -n "$(feld Description)" ] || fehlschlag "no Description"
# Depends: the libraries dpkg-shlibdeps found in the program, and the font.
abhaengigkeiten=$(feld Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for noetig in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 fonts-liberation2; do
    echo "$abhaengigkeiten" | grep -qx "$noetig" || fehlschlag "Depends lacks $noetig: $(feld Depends)"
done

# The same files as an install to /usr, and nothing else.
sed 's|^|usr/|' "$hier/erwartete_dateien.txt" | LC_ALL=C sort > "$tmp/erwartet"
dpkg-deb --contents "$paket" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort \
    > "$tmp/ist"
diff -u "$tmp/erwartet" "$tmp/ist" >&2 || fehlschlag "the package's files differ (- expected, + found)"

# Installed programs are stripped of their debugging information.
dpkg-deb --extract "$paket" "$tmp/inhalt"
file -b "$tmp/inhalt/usr/bin/taktische-zeit" | grep -q ', stripped' ||
    fehlschlag "the program is not stripped: $(file -b "$tmp/inhalt/usr/bin/taktische-zeit")"

exit $fehler
