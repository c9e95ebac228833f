# Shared by bench/idle and bench/start: the programs to compare, private X servers and session
# buses, and the ratios. Sourced, not run.

arbeit=$(mktemp -d)
gestartet=()
aufraeumen() {
    local pid
    for pid in "${gestartet[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${gestartet[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

fehler() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# The programs to compare, found in the build folder.
programme_finden() {
    local build=$1
    taktische_zeit=$(realpath -m "$build/app/taktische-zeit")
    qt_boden=$(realpath -m "$build/bench/qt_boden")
    xcb_boden=$(realpath -m "$build/bench/xcb_boden")
    startzeit=$(realpath -m "$build/bench/startzeit")
    # The version that the clock's title shows, as the build was configured.
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" 2>/dev/null)
    [ -n "$version" ] || fehler "no configured build in $build (make bench configures it)"
    local p
    for p in "$taktische_zeit" "$qt_boden" "$xcb_boden" "$startzeit"; do
        [ -x "$p" ] || fehler "no program at $p (make bench builds it)"
    done
}

# Waits up to 10 s for a server to write its address into a file.
warten_auf() {
    local datei=$1 wer=$2 i
    for ((i = 0; i < 100; i++)); do
        [ -s "$datei" ] && return
        sleep 0.1
    done
    fehler "$wer did not start"
}

# Starts Xvfb at 96 dpi, with openbox unless the second argument is "bare". Sets anzeige_NAME to
# the display and xvfb_NAME to the server's pid.
x_sitzung() {
    local name=$1 art=${2:-openbox} datei="$arbeit/$1.display"
    # Xvfb picks a free display number itself and writes it to descriptor 5, here a file.
    Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -dpi 96 5>"$datei" \
        >"$arbeit/$name.xvfb.log" 2>&1 &
    gestartet+=($!)
    printf -v "xvfb_$name" '%s' "$!"
    warten_auf "$datei" Xvfb
    local anzeige=":$(head -n1 "$datei")"
    printf -v "anzeige_$name" '%s' "$anzeige"
    [ "$art" = bare ] && return
    # openbox claims the screen before it handles windows, and a window mapped in between may
    # stay unmapped; its --startup command runs once it is up and writes a line to its log.
    DISPLAY=$anzeige openbox --startup "echo openbox bereit" >"$arbeit/$name.openbox.log" 2>&1 &
    gestartet+=($!)
    local i
    for ((i = 0; i < 100; i++)); do
        grep -qsx "openbox bereit" "$arbeit/$name.openbox.log" && return
        sleep 0.1
    done
    fehler "openbox did not start on $anzeige"
}

# A session bus of its own, as a desktop has one, but with no services to activate: Qt's
# accessibility bridge asks it for the accessibility bus, gets no answer and stays off, the same
# for every program. Sets bus_NAME to its address.
sitzungsbus() {
    local name=$1 ordner="$arbeit/$1.bus"
    mkdir -m 700 "$ordner"
    cat >"$ordner/bus.conf" <<KONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$ordner</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
KONF
    dbus-daemon --config-file="$ordner/bus.conf" --nofork --print-address=5 5>"$ordner/adresse" \
        >"$ordner/log" 2>&1 &
    gestartet+=($!)
    warten_auf "$ordner/adresse" dbus-daemon
    printf -v "bus_$name" '%s' "$(head -n1 "$ordner/adresse")"
}

# The command prefix for a clean desktop-like environment, in the array umgebung: the given
# display and session bus, a private runtime folder, nothing from the caller's own session. env
# execs the program, so a program started in the background keeps the pid that $! gives.
umgebung_fuer() {
    local anzeige=$1 bus=$2 laufzeit="$arbeit/laufzeit$1"
    mkdir -p -m 700 "$laufzeit"
    umgebung=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_ACCESSIBILITY
        -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON
        DISPLAY="$anzeige" DBUS_SESSION_BUS_ADDRESS="$bus" XDG_RUNTIME_DIR="$laufzeit")
}

# Prints a ratio a / b, and whether it meets the goal, if one is given.
verhaeltnis() {
    local text=$1 a=$2 b=$3 ziel=${4:-}
    awk -v a="$a" -v b="$b" -v ziel="$ziel" -v text="$text" 'BEGIN {
        if (b <= 0) { printf "%-56s    --  (nothing to compare with)\n", text; exit }
        printf "%-56s %5.2f", text, a / b
        if (ziel == "") printf "  (for comparison)\n"
        else printf "  (goal: at most %.2f, %s)\n", ziel, a / b <= ziel ? "met" : "MISSED"
    }'
}
