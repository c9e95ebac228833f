#include "tinte.h"
#include "x_sitzung.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(EchteFenster, erst_der_dialog_und_schliessen_beendet_ohne_hauptfenster) {
    XSitzung x;
    Programm programm(x);

    // Watch from launch on: the main window must not map, not even briefly.
    bool hauptfenster_gesehen = false;
    QElapsedTimer uhr;
    uhr.start();
    while (!x.ist_sichtbar(dialog_titel) && uhr.elapsed() < 30000)
        hauptfenster_gesehen |= x.ist_sichtbar(haupt_titel);
    if (!x.ist_sichtbar(dialog_titel)) {
        fenster_melden(x, "no dialog after 30 s");
        FAIL();
    }
    const auto dialog = *x.fenster_warten(dialog_titel);
    EXPECT_EQ(x.geometrie(dialog).size(), QSize(360, 220));
    for (uhr.restart(); uhr.elapsed() < 1000;)
        hauptfenster_gesehen |= x.ist_sichtbar(haupt_titel);
    EXPECT_FALSE(hauptfenster_gesehen);

    x.befehl("wmctrl", {"-c", dialog_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

TEST(EchteFenster, start_zeigt_die_zeit_schwarz_in_vier_farben) {
    XSitzung x;
    Programm programm(x);
    const QString haupt = starten(x);
    ASSERT_FALSE(haupt.isEmpty());
    QThread::msleep(500);

    EXPECT_FALSE(x.ist_sichtbar(dialog_titel));
    EXPECT_EQ(x.geometrie(haupt).size(), QSize(620, 260));
    EXPECT_TRUE(x.befehl("xprop", {"-id", haupt, "WM_NORMAL_HINTS"})
                    .contains("program specified minimum size: 300 by 150"));

    const QImage bild = x.bildschirmfoto(haupt);
    ASSERT_EQ(bild.size(), QSize(620, 260));
    EXPECT_EQ(farbfolge(bild), QStringList({"blue", "yellow", "green", "blue"}));
    for (const QPoint ecke : {QPoint(0, 0), QPoint(619, 0), QPoint(0, 259), QPoint(619, 259)})
        EXPECT_EQ(bild.pixel(ecke), qRgb(0, 0, 0));
    const QRect text = tinte(bild);
    EXPECT_TRUE(QRect(0, 0, 620, 260).contains(text));
    EXPECT_GT(text.width(), 620 / 2);

    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

TEST(EchteFenster, schrift_folgt_der_fenstergroesse) {
    XSitzung x({3200, 2000});
    Programm programm(x);
    const QString haupt = starten(x);
    ASSERT_FALSE(haupt.isEmpty());
    QThread::msleep(500);

    const auto text_bei = [&](int breite, int hoehe) {
        const QImage bild = x.groesse_setzen(haupt, breite, hoehe);
        const QRect text = tinte(bild);
        // The window keeps the size it was given; nothing in it makes it grow or shrink.
        EXPECT_EQ(x.geometrie(haupt).size(), QSize(breite, hoehe));
        // The whole row is inside the window, clear of its edges.
        EXPECT_TRUE(QRect(1, 1, breite - 2, hoehe - 2).contains(text))
            << breite << "x" << hoehe << ": " << text.x() << "," << text.y() << " " << text.width()
            << "x" << text.height();
        EXPECT_EQ(farbfolge(bild), QStringList({"blue", "yellow", "green", "blue"}));
        return text;
    };

    const QRect anfang = text_bei(620, 260);
    const QRect gross = text_bei(1300, 500);
    EXPECT_GT(gross.width(), anfang.width());
    EXPECT_GT(gross.height(), anfang.height());

    const QRect klein = text_bei(300, 150);
    EXPECT_LT(klein.width(), anfang.width());

    // Wide and low: the title band keeps its height, the row still shows whole.
    text_bei(1800, 150);

    // The font stops at its largest size.
    const QRect riesig = text_bei(2800, 1300);
    const QRect riesiger = text_bei(3100, 1700);
    // Heights only: a new minute between the two pictures may change the digits' ink width.
    EXPECT_EQ(riesig.height(), riesiger.height());

    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

// A window's picture with openbox's frame once it has settled: the window maps before it is
// drawn whole, and the frame takes the focus colours a moment later, so pictures are taken until
// two in a row agree.
QImage ruhiges_bild(const XSitzung& x, const QString& fenster) {
    QImage bild = x.bildschirmfoto(fenster, true);
    warten_bis(
        [&] {
            QThread::msleep(300);
            return std::exchange(bild, x.bildschirmfoto(fenster, true)) == bild;
        },
        10000);
    return bild;
}

// The pictures of the dialog and the main window in the guide for the people at the screen, as
// a user sees them, framed and titled by the window manager: written on every run to bilder/ in
// the build folder, from where make bilder copies them to docs/, so that the guide shows the
// windows as they are. The clock stands at the guide's example, 151430Adec26, which zone Z,
// chosen with the one click that the guide describes, shows as 151330Zdec26.
TEST(EchteFenster, bilder_fuer_die_anleitung) {
    XSitzung x;
    QProcessEnvironment umgebung;
    // The faked clock leaves the monotonic clock alone, which the program's timers run on, and
    // files their true times, which fontconfig's caches go by.
    umgebung.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    umgebung.insert("NO_FAKE_STAT", "1");
    // With sanitizers, libfaketime is loaded before their run-time library.
    umgebung.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
    // faketime reads the time it is given in the local zone.
    umgebung.insert("TZ", "UTC");
    Programm programm(x, umgebung, {"faketime", "-f", "@2026-12-15 13:30:00"});
    const QDir ablage(BILDER_ORDNER);
    ASSERT_TRUE(ablage.mkpath("."));

    const auto dialog = x.fenster_warten(dialog_titel);
    ASSERT_TRUE(dialog);
    const QImage dialog_bild = ruhiges_bild(x, *dialog);
    // The frame adds a title bar above the dialog's 360 x 220 pixels and a border around them.
    EXPECT_GE(dialog_bild.width(), 360);
    EXPECT_GT(dialog_bild.height(), 220 + 10);
    ASSERT_TRUE(dialog_bild.save(ablage.filePath("dialog.png")));

    const QString haupt = starten(x);
    ASSERT_FALSE(haupt.isEmpty());
    QThread::msleep(500);
    const QImage haupt_bild = ruhiges_bild(x, haupt);
    EXPECT_GE(haupt_bild.width(), 620);
    EXPECT_GT(haupt_bild.height(), 260 + 10);
    EXPECT_EQ(farbfolge(x.bildschirmfoto(haupt)), QStringList({"blue", "yellow", "green", "blue"}));
    ASSERT_TRUE(haupt_bild.save(ablage.filePath("hauptfenster.png")));

    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

} // namespace
