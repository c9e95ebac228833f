#include "x_sitzung.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atspi/atspi.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

// The program as a screen reader sees it: through the desktop's accessibility stack (AT-SPI),
// on a private X server with a session bus of its own. On that bus at-spi2-core's launcher
// brings up the accessibility bus and its registry when first asked, as on a desktop, and the
// screen reader's switch is turned on before the program starts. This test then reads the tree
// with libatspi, the library screen readers use, and acts on the dialog as they do.

namespace {

struct Freigabe {
    void operator()(gpointer objekt) const { g_object_unref(objekt); }
};
using Zugang = std::unique_ptr<AtspiAccessible, Freigabe>;

QString als_qstring(gchar* text) {
    const QString ergebnis = QString::fromUtf8(text ? text : "");
    g_free(text);
    return ergebnis;
}

QString name(AtspiAccessible* zugang) {
    return als_qstring(atspi_accessible_get_name(zugang, nullptr));
}

QString beschreibung(AtspiAccessible* zugang) {
    return als_qstring(atspi_accessible_get_description(zugang, nullptr));
}

AtspiRole rolle(AtspiAccessible* zugang) {
    return atspi_accessible_get_role(zugang, nullptr);
}

bool hat_zustand(AtspiAccessible* zugang, AtspiStateType zustand) {
    AtspiStateSet* zustaende = atspi_accessible_get_state_set(zugang);
    const bool hat = atspi_state_set_contains(zustaende, zustand);
    g_object_unref(zustaende);
    return hat;
}

std::vector<Zugang> kinder(AtspiAccessible* zugang) {
    std::vector<Zugang> liste;
    const int anzahl = atspi_accessible_get_child_count(zugang, nullptr);
    for (int i = 0; i < anzahl; ++i)
        liste.emplace_back(atspi_accessible_get_child_at_index(zugang, i, nullptr));
    return liste;
}

// The first child with this role and name, once there is one.
Zugang warten_auf_kind(AtspiAccessible* eltern, AtspiRole gesucht, const QString& gesuchter_name,
                       int ms = 10000) {
    Zugang gefunden;
    warten_bis(
        [&] {
            for (Zugang& kind : kinder(eltern))
                if (kind && rolle(kind.get()) == gesucht && name(kind.get()) == gesuchter_name &&
                    hat_zustand(kind.get(), ATSPI_STATE_SHOWING)) {
                    gefunden = std::move(kind);
                    return true;
                }
            return false;
        },
        ms);
    return gefunden;
}

bool aktion_ausfuehren(AtspiAccessible* zugang) {
    AtspiAction* aktion = atspi_accessible_get_action_iface(zugang);
    if (!aktion)
        return false;
    const bool ausgefuehrt = atspi_action_do_action(aktion, 0, nullptr);
    g_object_unref(aktion);
    return ausgefuehrt;
}

// A session bus with the accessibility stack behind it. Whatever the bus starts on its own
// (the launcher, the accessibility bus, the registry) is adopted by this test when its parent
// leaves, and ended with the bus.
class ZugangsStapel {
public:
    explicit ZugangsStapel(const XSitzung& x) : vorher(eigene_kinder()) {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        umgebung_fuer_alle.insert("XDG_RUNTIME_DIR", ablage.path());
        umgebung_fuer_alle.insert("HOME", ablage.path());
        umgebung_fuer_alle.insert("DBUS_SESSION_BUS_ADDRESS",
                                  "unix:path=" + ablage.filePath("bus"));
        auto umgebung = x.umgebung();
        for (const QString& name : umgebung_fuer_alle.keys())
            umgebung.insert(name, umgebung_fuer_alle.value(name));
        bus.setProcessEnvironment(umgebung);
        bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                  "--address=" + umgebung.value("DBUS_SESSION_BUS_ADDRESS")});
        if (!bus.waitForStarted() || !bus.waitForReadyRead(10000))
            throw std::runtime_error("dbus-daemon did not start");

        // What a screen reader does when it starts.
        QProcess schalter;
        schalter.setProcessEnvironment(umgebung);
        schalter.start("dbus-send",
                       {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                        "string:ScreenReaderEnabled", "variant:boolean:true"});
        if (!schalter.waitForFinished(20000) || schalter.exitCode() != 0)
            throw std::runtime_error("the accessibility bus did not start");

        qputenv("DBUS_SESSION_BUS_ADDRESS", umgebung.value("DBUS_SESSION_BUS_ADDRESS").toUtf8());
        qunsetenv("DISPLAY");
        if (atspi_init() != 0)
            throw std::runtime_error("libatspi did not start");
        desktop.reset(atspi_get_desktop(0));
    }

    ~ZugangsStapel() {
        desktop.reset();
        atspi_exit();
        bus.terminate();
        bus.waitForFinished();
        // The launcher ends its accessibility bus and the registry when the session bus goes.
        std::vector<pid_t> rest;
        warten_bis(
            [&] {
                rest.clear();
                for (const auto& [pid, zustand] : eigene_kinder())
                    if (!vorher.contains(pid) && ::waitpid(pid, nullptr, WNOHANG) == 0)
                        rest.push_back(pid);
                return rest.empty();
            },
            3000);
        for (pid_t pid : rest) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    // The running program, once it has joined the accessibility tree.
    Zugang anwendung(int ms = 10000) const {
        return warten_auf_kind(desktop.get(), ATSPI_ROLE_APPLICATION, "taktische-zeit", ms);
    }

    QProcessEnvironment umgebung_fuer_alle;
    Zugang desktop;

private:
    std::map<pid_t, char> vorher;
    QTemporaryDir ablage;
    QProcess bus;
};

// The program's clock runs six times as fast from 21:58:30 UTC on the last day of 2026, so that
// zone B's midnight, and with it a new day, month and year, comes within seconds.
const QStringList schnelle_uhr = {"faketime", "-m", "-f", "@2026-12-31 21:58:30 x6"};

// What the time row is to say at each minute that the test may meet.
const std::map<QString, QString> gesprochen = {
    {"312358Bdec26", "31. Dezember 2026, 23:58 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"312359Bdec26", "31. Dezember 2026, 23:59 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010000Bjan27", "1. Januar 2027, 0:00 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010001Bjan27", "1. Januar 2027, 0:01 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010002Bjan27", "1. Januar 2027, 0:02 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010003Bjan27", "1. Januar 2027, 0:03 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010004Bjan27", "1. Januar 2027, 0:04 Uhr, B-Zeit (UTC + 2 Stunden)"},
    {"010005Bjan27", "1. Januar 2027, 0:05 Uhr, B-Zeit (UTC + 2 Stunden)"},
};

// Name and description read as one: the description is taken between two readings of the name
// that agree, so both belong to the same refresh. Nothing if a refresh came in between.
std::optional<std::pair<QString, QString>> zeile_lesen(AtspiAccessible* zeile) {
    const QString vorher = name(zeile);
    const QString text = beschreibung(zeile);
    if (name(zeile) != vorher)
        return std::nullopt;
    return std::pair{vorher, text};
}

TEST(Bildschirmleser, dialog_hauptfenster_und_die_naechste_minute) {
    XSitzung x;
    ZugangsStapel stapel(x);
    auto umgebung = stapel.umgebung_fuer_alle;
    // The faked clock leaves the monotonic clock alone, which the program's timers run on.
    umgebung.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    // Files keep their true times: with faked ones, fontconfig takes the machine's font caches
    // for stale and rewrites them, and every other program then rewrites them back.
    umgebung.insert("NO_FAKE_STAT", "1");
    // With sanitizers, libfaketime is loaded before their run-time library.
    umgebung.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
    Programm programm(x, umgebung, schnelle_uhr);

    const Zugang anwendung = stapel.anwendung();
    ASSERT_TRUE(anwendung) << "the program joins the accessibility tree";
    // Read afresh each time, as the program changes under the test.
    atspi_accessible_set_cache_mask(anwendung.get(), ATSPI_CACHE_NONE);

    // The dialog: its question, the three zones in order with Z chosen, and Start.
    const Zugang dialog = warten_auf_kind(anwendung.get(), ATSPI_ROLE_DIALOG, dialog_titel);
    ASSERT_TRUE(dialog);
    std::vector<Zugang> inhalt = kinder(dialog.get());
    // Roles as libatspi names them; the names differ between its releases ("push button",
    // "button"), the roles do not.
    const auto eintrag = [](AtspiRole rolle, const QString& name) {
        return als_qstring(atspi_role_get_name(rolle)) + ": " + name;
    };
    QStringList gelesen;
    for (const Zugang& kind : inhalt)
        gelesen << eintrag(rolle(kind.get()), name(kind.get()));
    const QStringList erwartet = {
        eintrag(ATSPI_ROLE_LABEL, "Welche taktische Zeit soll angezeigt werden?"),
        eintrag(ATSPI_ROLE_RADIO_BUTTON, "A-Zeit = UTC + 1 Stunde"),
        eintrag(ATSPI_ROLE_RADIO_BUTTON, "B-Zeit = UTC + 2 Stunden"),
        eintrag(ATSPI_ROLE_RADIO_BUTTON, "Z-Zeit = UTC"), eintrag(ATSPI_ROLE_PUSH_BUTTON, "Start")};
    EXPECT_EQ(gelesen.join('\n').toStdString(), erwartet.join('\n').toStdString());
    ASSERT_EQ(inhalt.size(), 5u);
    EXPECT_TRUE(hat_zustand(inhalt[3].get(), ATSPI_STATE_CHECKED));

    // Choose B and press Start through the accessibility stack.
    ASSERT_TRUE(aktion_ausfuehren(inhalt[2].get()));
    EXPECT_TRUE(
        warten_bis([&] { return hat_zustand(inhalt[2].get(), ATSPI_STATE_CHECKED); }, 5000));
    EXPECT_FALSE(hat_zustand(inhalt[3].get(), ATSPI_STATE_CHECKED));
    ASSERT_TRUE(aktion_ausfuehren(inhalt[4].get()));
    inhalt.clear();

    // The main window: a window with its title, holding the time row and nothing else.
    const Zugang fenster = warten_auf_kind(anwendung.get(), ATSPI_ROLE_FRAME, haupt_titel);
    ASSERT_TRUE(fenster) << "the main window is offered as a window with its title";
    for (const Zugang& kind : kinder(anwendung.get()))
        EXPECT_FALSE(rolle(kind.get()) == ATSPI_ROLE_DIALOG &&
                     hat_zustand(kind.get(), ATSPI_STATE_SHOWING))
            << "the dialog is gone";
    std::vector<Zugang> im_fenster = kinder(fenster.get());
    ASSERT_EQ(im_fenster.size(), 1u) << "only the time row; no empty band, no unplaced line";
    AtspiAccessible* zeile = im_fenster[0].get();
    EXPECT_TRUE(hat_zustand(zeile, ATSPI_STATE_SHOWING));

    // Its name is the twelve characters as shown, its description the spoken form, and both
    // change together at the next minute.
    std::set<QString> minuten;
    QElapsedTimer uhr;
    uhr.start();
    while (minuten.size() < 2 && uhr.elapsed() < 30000) {
        if (const auto stand = zeile_lesen(zeile)) {
            ASSERT_TRUE(gesprochen.contains(stand->first)) << stand->first.toStdString();
            EXPECT_EQ(stand->second.toStdString(), gesprochen.at(stand->first).toStdString());
            minuten.insert(stand->first);
        }
        QThread::msleep(20);
    }
    EXPECT_EQ(minuten.size(), 2u) << "a new minute came";

    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(10000), 0);
}

} // namespace
