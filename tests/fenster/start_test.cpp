#include "x_sitzung.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>

namespace {

// Where there is no display, the program says so in one line and ends with status 1.
struct OhneAnzeigeFall {
    const char* name;
    std::map<QString, QString> anzeige; // the display variables that are set; all others are not
    const char* zeile;
};

void PrintTo(const OhneAnzeigeFall& fall, std::ostream* aus) {
    *aus << fall.name;
}

class OhneAnzeige : public testing::TestWithParam<OhneAnzeigeFall> {};

TEST_P(OhneAnzeige, eine_zeile_und_status_1) {
    const OhneAnzeigeFall& fall = GetParam();
    QTemporaryDir laufzeit; // an empty runtime directory: no Wayland socket in it
    ASSERT_TRUE(laufzeit.isValid());
    auto umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        umgebung.remove(name);
    umgebung.insert("XDG_RUNTIME_DIR", laufzeit.path());
    for (const auto& [name, wert] : fall.anzeige)
        umgebung.insert(name, wert);

    QProcess programm;
    programm.setProcessEnvironment(umgebung);
    programm.start(TAKTISCHE_ZEIT_PROGRAMM, {});
    ASSERT_TRUE(programm.waitForFinished(10000)) << "the program ends by itself";
    EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit) << "no abort, no core dump";
    EXPECT_EQ(programm.exitCode(), 1);
    EXPECT_EQ(programm.readAllStandardError().toStdString(), std::string(fall.zeile) + "\n");
    EXPECT_TRUE(programm.readAllStandardOutput().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, OhneAnzeige,
    testing::Values(
        OhneAnzeigeFall{"keine",
                        {},
                        "taktische-zeit: Keine grafische Anzeige gefunden (weder X11 noch "
                        "Wayland)."},
        // Display numbers that no server of this machine uses.
        OhneAnzeigeFall{"x11_ohne_server",
                        {{"DISPLAY", ":4711"}},
                        "taktische-zeit: Grafische Anzeige nicht erreichbar (X11 :4711)."},
        OhneAnzeigeFall{"wayland_ohne_compositor",
                        {{"WAYLAND_DISPLAY", "wayland-4711"}, {"XDG_SESSION_TYPE", "wayland"}},
                        "taktische-zeit: Grafische Anzeige nicht erreichbar (Wayland "
                        "wayland-4711)."},
        OhneAnzeigeFall{"beide_ohne_server",
                        {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", "wayland-4711"}},
                        "taktische-zeit: Grafische Anzeige nicht erreichbar (X11 :4711, Wayland "
                        "wayland-4711)."}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Ende { dialog, hauptfenster };

void PrintTo(Ende ende, std::ostream* aus) {
    *aus << (ende == Ende::dialog ? "dialog" : "hauptfenster");
}

class OhneSitzungsbus : public testing::TestWithParam<Ende> {};

// On an X server with no session bus, as on a wall screen, the program starts no process: none
// that outlives it and none for a bus. This test adopts every process that its descendants leave
// behind, so whatever the program started and left running turns up as a child of the test.
TEST_P(OhneSitzungsbus, nichts_bleibt_zurueck) {
    ASSERT_FALSE(QStandardPaths::findExecutable("dbus-launch").isEmpty())
        << "dbus-launch (dbus-x11) is what libdbus would start for a missing session bus";
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    XSitzung x;
    QTemporaryDir ablage;
    ASSERT_TRUE(ablage.isValid());
    QProcessEnvironment umgebung;
    umgebung.insert("HOME", ablage.path());
    umgebung.insert("XDG_RUNTIME_DIR", ablage.path()); // holds no bus socket
    umgebung.insert("DBUS_SESSION_BUS_ADDRESS", "");
    const auto vorher = eigene_kinder();
    {
        Programm programm(x, umgebung);
        if (GetParam() == Ende::dialog) {
            ASSERT_TRUE(x.fenster_warten(dialog_titel));
            x.befehl("wmctrl", {"-c", dialog_titel});
        } else {
            ASSERT_FALSE(starten(x).isEmpty());
            x.befehl("wmctrl", {"-c", haupt_titel});
        }
        EXPECT_EQ(programm.ende_warten(10000), 0);
    }

    QStringList neu;
    for (const auto& [pid, zustand] : eigene_kinder()) {
        if (vorher.contains(pid))
            continue;
        neu << QString("%1 %2 (%3)").arg(pid).arg(zustand).arg(befehlszeile(pid));
        if (zustand != 'Z')
            ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(neu.isEmpty()) << "processes started by the program:\n"
                               << neu.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schliessen, OhneSitzungsbus,
                         testing::Values(Ende::dialog, Ende::hauptfenster), [](const auto& info) {
                             return info.param == Ende::dialog ? "dialog" : "hauptfenster";
                         });

} // namespace
