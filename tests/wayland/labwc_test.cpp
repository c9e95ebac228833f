// The program under labwc, the compositor of Raspberry Pi OS's desktop, started as that desktop
// starts it: natively on Wayland (with Qt's Wayland plugin, which the package recommends) and
// through XWayland (without it). Every step is a user's, taken through the compositor: a click
// of its pointer, its own window commands; its screenshots are the witness of what it shows.
// Debian 12 has no labwc: there the tests are skipped.
#include "fenster/x_sitzung.h"
#include "fenster/zeit_ablesen.h"
#include "labwc_sitzung.h"
#include "sonde.h"
#include "tinte.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <utility>

namespace {

// How the program finds its display: the desktop's own environment, and for XWayland the
// platform named, as a system without qt6-wayland ends up with.
struct Plattform {
    const char* name;
    QProcessEnvironment zusatz;
    const char* plugin; // the platform plugin the program loads
};

void PrintTo(const Plattform& plattform, std::ostream* aus) {
    *aus << plattform.name;
}

QProcessEnvironment xcb() {
    QProcessEnvironment zusatz;
    zusatz.insert("QT_QPA_PLATFORM", "xcb");
    return zusatz;
}

const Plattform wayland{"wayland", {}, "libqwayland"};
const Plattform xwayland{"xcb", xcb(), "libqxcb"};

class Labwc : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("labwc").isEmpty())
            GTEST_SKIP() << "labwc is not installed: Debian 12 has no package of it; on Debian 13 "
                            "make test installs it";
        for (const auto& [programm, paket] : {std::pair{"grim", "grim"},
                                              {"wlrctl", "wlrctl"},
                                              {"wlr-randr", "wlr-randr"},
                                              {"tesseract", "tesseract-ocr"}})
            if (QStandardPaths::findExecutable(programm).isEmpty())
                FAIL() << "the labwc tests need " << programm << ", which the Debian package "
                       << paket << " brings";
    }
};

class LabwcPlattform : public Labwc, public testing::WithParamInterface<Plattform> {};

// The size of a window's picture in the output's pixels.
QSize pixel(QSize groesse, double skala) {
    return (QSizeF(groesse) * skala).toSize();
}

// Waits until the dialog shows whole on the screen, pixel for pixel as the program draws it, and
// clicks Start there; the probe's report of the main window, or an empty line.
QString start_klicken(const LabwcSitzung& labwc, Sonde& sonde) {
    std::optional<QPoint> dialog;
    warten_bis([&] { return (dialog = labwc.finden(sonde.bild("dialog"))).has_value(); }, 10000);
    const auto knopf = sonde.knopf();
    if (!dialog || !knopf) {
        ADD_FAILURE() << "the dialog is not on the screen whole, as the program draws it";
        return {};
    }
    if (!labwc.klicken(*dialog + *knopf)) {
        ADD_FAILURE() << "wlrctl could not click";
        return {};
    }
    const QString meldung = sonde.zeile();
    labwc.zeiger_ablegen();
    return meldung;
}

// The main window as the screen shows it: its place there (empty if it does not show), and the
// program's own picture of it, which the screen shows.
struct Hauptfenster {
    QRect stelle;
    QImage bild;
};

// The main window once it shows what the program draws in it, at a size that groesse accepts,
// and the lettering fills it; or an empty place after the wait.
Hauptfenster hauptfenster_gefuellt(const LabwcSitzung& labwc, Sonde& sonde,
                                   const std::function<bool(QSize)>& groesse, int ms) {
    Hauptfenster fenster;
    warten_bis(
        [&] {
            const QImage bild = sonde.bild("hauptfenster");
            if (!groesse(bild.size()))
                return false;
            const auto stelle = labwc.finden(bild);
            const QRect text = tinte(bild);
            // The lettering is the largest that fits: as wide as the window allows, and clear of
            // its edges.
            if (!stelle || !bild.rect().adjusted(1, 1, -1, -1).contains(text) ||
                text.width() < bild.width() * 0.85)
                return false;
            fenster = {QRect(*stelle, bild.size()), bild};
            return true;
        },
        ms);
    return fenster;
}
Hauptfenster hauptfenster_gefuellt(const LabwcSitzung& labwc, Sonde& sonde, QSize groesse, int ms) {
    return hauptfenster_gefuellt(
        labwc, sonde, [&](QSize gezeigt) { return gezeigt == groesse; }, ms);
}

bool hat_geladen(qint64 pid, const char* bibliothek) {
    QFile karte(QString("/proc/%1/maps").arg(pid));
    return karte.open(QIODevice::ReadOnly) && karte.readAll().contains(bibliothek);
}

TEST_P(LabwcPlattform,
       dialog_ganz_start_zeigt_die_zeit_von_z_in_620x260_und_schliessen_endet_mit_0) {
    LabwcSitzung labwc;
    Sonde sonde(labwc.umgebung(GetParam().zusatz));
    ASSERT_EQ(sonde.zeile().toStdString(), "dialog " + std::string(GetParam().name) + " 360x220")
        << labwc.protokoll().toStdString();

    const QString meldung = start_klicken(labwc, sonde);
    ASSERT_TRUE(QRegularExpression(R"(^hauptfenster 620x260 \d{6}Z[a-z]{3}\d{2}$)")
                    .match(meldung)
                    .hasMatch())
        << meldung.toStdString();
    const QRect fenster = hauptfenster_gefuellt(labwc, sonde, {620, 260}, 5000).stelle;
    ASSERT_FALSE(fenster.isEmpty()) << "the main window is not on the screen, filled";
    EXPECT_FALSE(labwc.finden(sonde.bild("dialog"))) << "the dialog is still shown";
    zeigt_die_zeit([&] { return labwc.bildschirmfoto().copy(fenster); }, 0, "Z");

    EXPECT_TRUE(labwc.befehl("wlrctl", {"toplevel", "close", "title:" + haupt_titel}));
    EXPECT_EQ(sonde.ende(), 0);
}

// The program itself, started ten times: closing its dialog ends it each time. Ending under
// Wayland hung now and then, after the windows had gone.
TEST_P(LabwcPlattform, schliessen_des_dialogs_beendet_das_programm_mit_0) {
    LabwcSitzung labwc;
    // labwc lists the dialog by its title; natively also by the program's app id, by which the
    // desktop finds its menu entry and icon.
    QStringList dialog = {"title:" + dialog_titel};
    if (GetParam().zusatz.isEmpty())
        dialog << "app_id:de.quenlark.TaktischeZeit";

    for (int mal = 1; mal <= 10; ++mal) {
        QProcess programm;
        programm.setProcessEnvironment(labwc.umgebung(GetParam().zusatz));
        programm.setProcessChannelMode(QProcess::ForwardedChannels);
        programm.start(TAKTISCHE_ZEIT_PROGRAMM, {});
        ASSERT_TRUE(programm.waitForStarted());
        ASSERT_TRUE(labwc.befehl("wlrctl", QStringList{"toplevel", "waitfor"} + dialog))
            << labwc.protokoll().toStdString();
        EXPECT_TRUE(hat_geladen(programm.processId(), GetParam().plugin));

        EXPECT_TRUE(labwc.befehl("wlrctl", QStringList{"toplevel", "close"} + dialog));
        ASSERT_TRUE(programm.waitForFinished(5000)) << "start " << mal << " did not end";
        EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programm.exitCode(), 0);
    }
}

// A wall screen's set-up makes the window fill the screen; the lettering follows, and again when
// the window is given back its size. It does so 50 ms after the change, or at the next refresh
// at the latest; the wait here is longer, since on a busy machine a look at the screen alone
// (the probe's picture, a screenshot) can take half a second.
TEST_P(LabwcPlattform, maximiert_und_vollbild_wird_die_schrift_neu_eingepasst) {
    LabwcSitzung labwc;
    Sonde sonde(labwc.umgebung(GetParam().zusatz));
    ASSERT_EQ(sonde.zeile().toStdString(), "dialog " + std::string(GetParam().name) + " 360x220")
        << labwc.protokoll().toStdString();
    ASSERT_FALSE(start_klicken(labwc, sonde).isEmpty());
    ASSERT_FALSE(hauptfenster_gefuellt(labwc, sonde, {620, 260}, 5000).stelle.isEmpty());
    const QSize bildschirm = labwc.bildschirmfoto().size();

    QElapsedTimer uhr;
    const auto eingepasst = [&](const char* was, const std::function<bool(QSize)>& groesse) {
        const QRect fenster = hauptfenster_gefuellt(labwc, sonde, groesse, 5000).stelle;
        EXPECT_FALSE(fenster.isEmpty())
            << was << ": the lettering does not fill the window " << uhr.elapsed() << " ms later";
        return fenster;
    };
    const auto wlrctl = [&](const char* befehl) {
        uhr.start();
        EXPECT_TRUE(labwc.befehl("wlrctl", {"toplevel", befehl, "title:" + haupt_titel}));
    };
    const auto klick = [&](const QRect& fenster, const QString& knopf) {
        uhr.start();
        EXPECT_TRUE(labwc.klicken(fenster.center(), knopf));
        labwc.zeiger_ablegen();
    };

    // Maximized, the window keeps labwc's title bar above it.
    wlrctl("maximize");
    const QRect maximiert = eingepasst("maximized", [&](QSize groesse) {
        return groesse.width() == bildschirm.width() && groesse.height() < bildschirm.height() &&
               groesse.height() > bildschirm.height() / 2;
    });
    wlrctl("fullscreen");
    const QRect vollbild =
        eingepasst("full screen", [&](QSize groesse) { return groesse == bildschirm; });
    klick(vollbild, LabwcSitzung::vollbild_verlassen);
    eingepasst("maximized again", [&](QSize groesse) { return groesse == maximiert.size(); });
    klick(maximiert, LabwcSitzung::maximierung_aufheben);
    eingepasst("restored", [](QSize groesse) { return groesse == QSize(620, 260); });

    EXPECT_TRUE(labwc.befehl("wlrctl", {"toplevel", "close", "title:" + haupt_titel}));
    EXPECT_EQ(sonde.ende(), 0);
}

INSTANTIATE_TEST_SUITE_P(Plattformen, LabwcPlattform, testing::Values(wayland, xwayland),
                         [](const auto& info) { return std::string(info.param.name); });

// A Raspberry Pi on a 4K screen runs its desktop at scale 1.5: natively on Wayland the program
// draws at the output's resolution, and what shows on the screen is its own picture pixel for
// pixel, not one drawn smaller and scaled up; its lettering fills the window as at scale 1.
TEST_F(Labwc, skala_1_5_in_voller_aufloesung_und_gefuellt_wie_bei_1) {
    LabwcSitzung labwc;
    ASSERT_TRUE(labwc.skala_setzen(1.5));
    Sonde sonde(labwc.umgebung());
    ASSERT_EQ(sonde.zeile().toStdString(), "dialog wayland 360x220")
        << labwc.protokoll().toStdString();
    EXPECT_EQ(sonde.bild("dialog").size(), pixel({360, 220}, 1.5));
    ASSERT_TRUE(start_klicken(labwc, sonde).startsWith("hauptfenster 620x260 "));
    const QImage bild = hauptfenster_gefuellt(labwc, sonde, pixel({620, 260}, 1.5), 5000).bild;
    ASSERT_FALSE(bild.isNull()) << "the main window is not on the screen, filled";
    const QRect text = tinte(bild);

    // The same window at scale 1, set while it runs.
    ASSERT_TRUE(labwc.skala_setzen(1));
    const QImage einfach = hauptfenster_gefuellt(labwc, sonde, {620, 260}, 5000).bild;
    ASSERT_FALSE(einfach.isNull()) << "the main window is not on the screen, filled";
    const QRect text_einfach = tinte(einfach);
    // Within a pixel of scale 1 at each edge, scaled; widths only roughly, since a new minute in
    // between may change the digits' ink.
    EXPECT_NEAR(text.top(), text_einfach.top() * 1.5, 1.5 * 1.5);
    EXPECT_NEAR(text.height(), text_einfach.height() * 1.5, 2 * 1.5);
    EXPECT_NEAR(text.width(), text_einfach.width() * 1.5, text.width() * 0.03);

    EXPECT_TRUE(labwc.befehl("wlrctl", {"toplevel", "close", "title:" + haupt_titel}));
    EXPECT_EQ(sonde.ende(), 0);
}

} // namespace
