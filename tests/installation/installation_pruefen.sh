#!/bin/sh
# Installs the build into temporary DESTDIRs, with the configured prefix and with another one,
# and checks the files laid out, the menu entry, the metainfo and the icons.
# Usage: installation_pruefen.sh BUILD_DIR CONFIGURED_PREFIX
set -eu
bau=$1
vorgabe=$2
hier=$(dirname "$0")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fehler=0
fehlschlag() {
    echo "FAILED: $*" >&2
    fehler=1
}

# Every file under the tree, relative to it, sorted; symbolic links and empty folders count too.
inhalt() {
    (cd "$1" && find . \( -type f -o -type l -o -type d -empty \) | sed 's|^\./||' | LC_ALL=C sort)
}

pruefen() { # DESTDIR PREFIX
    wurzel=$1$2
    # Exactly the expected files, all under the prefix, and nothing else below DESTDIR.
    sed "s|^|${2#/}/|" "$hier/erwartete_dateien.txt" | LC_ALL=C sort > "$tmp/erwartet"
    inhalt "$1" > "$tmp/ist"
    diff -u "$tmp/erwartet" "$tmp/ist" >&2 ||
        fehlschlag "the files below DESTDIR with prefix $2 differ (- expected, + found)"

    desktop-file-validate "$wurzel/share/applications/de.quenlark.TaktischeZeit.desktop" ||
        fehlschlag "desktop-file-validate"
    appstreamcli validate --no-net "$wurzel/share/metainfo/de.quenlark.TaktischeZeit.metainfo.xml" ||
        fehlschlag "appstreamcli validate --no-net"

    [ -x "$wurzel/bin/taktische-zeit" ] || fehlschlag "bin/taktische-zeit is not executable"
    file -b "$wurzel/bin/taktische-zeit" | grep -q '^ELF' || fehlschlag "bin/taktische-zeit is no ELF file"
    for groesse in 16 24 32 48 64 128 256; do
        png="$wurzel/share/icons/hicolor/${groesse}x$groesse/apps/de.quenlark.TaktischeZeit.png"
        file -b "$png" | grep -q "^PNG image data, $groesse x $groesse," ||
            fehlschlag "icon ${groesse}x$groesse: $(file -b "$png")"
    done
    file -b "$wurzel/share/icons/hicolor/scalable/apps/de.quenlark.TaktischeZeit.svg" |
        grep -q '^SVG' || fehlschlag "the scalable icon is no SVG"
    grep -qx 'Icon=de.quenlark.TaktischeZeit' "$wurzel/share/applications/de.quenlark.TaktischeZeit.desktop" ||
        fehlschlag "the menu entry names another icon"
    grep -qx 'Exec=taktische-zeit' "$wurzel/share/applications/de.quenlark.TaktischeZeit.desktop" ||
        fehlschlag "the menu entry starts another program"
}

DESTDIR="$tmp/vorgabe" cmake --install "$bau" > /dev/null
pruefen "$tmp/vorgabe" "$vorgabe"

DESTDIR="$tmp/anderswo" cmake --install "$bau" --prefix /opt/taktische-zeit > /dev/null
pruefen "$tmp/anderswo" /opt/taktische-zeit

exit $fehler
