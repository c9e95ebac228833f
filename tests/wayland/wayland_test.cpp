// The program on Wayland: a private headless weston, Qt's wayland platform, and the compositor's
// own screenshots as the witness of what it shows.
#include "sonde.h"
#include "weston_sitzung.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Waits until the compositor shows the picture; its place on the screen, or nothing.
std::optional<QPoint> gezeigt(const WestonSitzung& weston, const std::function<QImage()>& bild,
                              int ms = 5000) {
    QElapsedTimer uhr;
    uhr.start();
    do {
        if (const auto stelle = fundstelle(weston.bildschirmfoto(), bild()))
            return stelle;
        QThread::msleep(100);
    } while (uhr.elapsed() < ms);
    return std::nullopt;
}

TEST(Wayland, dialog_dann_start_dann_hauptfenster_und_ende) {
    WestonSitzung weston;
    Sonde sonde(weston.umgebung());

    ASSERT_EQ(sonde.zeile(), "dialog wayland 360x220") << weston.protokoll().toStdString();
    const QImage dialog = sonde.bild("dialog");
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(gezeigt(weston, [&] { return dialog; })) << "the dialog is not on the screen";

    sonde.befehl("start");
    const QString meldung = sonde.zeile();
    const auto treffer =
        QRegularExpression(R"(^hauptfenster 620x260 (\d{6}Z[a-z]{3}\d{2})$)").match(meldung);
    ASSERT_TRUE(treffer.hasMatch()) << meldung.toStdString();

    // The main window shows what the program draws, and the dialog has gone.
    QImage hauptfenster;
    EXPECT_TRUE(gezeigt(weston, [&] { return hauptfenster = sonde.bild("hauptfenster"); }))
        << "the main window is not on the screen";
    EXPECT_EQ(hauptfenster.size(), QSize(620, 260) * hauptfenster.devicePixelRatio());
    EXPECT_FALSE(fundstelle(weston.bildschirmfoto(), dialog)) << "the dialog is still shown";

    sonde.befehl("schliessen");
    EXPECT_EQ(sonde.ende(), 0);
}

TEST(Wayland, schliessen_des_dialogs_beendet_das_programm) {
    WestonSitzung weston;
    Sonde sonde(weston.umgebung());
    ASSERT_EQ(sonde.zeile(), "dialog wayland 360x220") << weston.protokoll().toStdString();
    const QImage dialog = sonde.bild("dialog");
    EXPECT_TRUE(gezeigt(weston, [&] { return dialog; }));

    sonde.befehl("abbrechen");
    EXPECT_EQ(sonde.ende(), 0);
    EXPECT_EQ(sonde.zeile(100), "") << "the main window must not show";

    // The program itself, started as a user starts it, shows the same dialog, and names its
    // desktop entry as its app id. WAYLAND_DEBUG makes the client log its requests.
    QProcess programm;
    auto umgebung = weston.umgebung();
    umgebung.insert("WAYLAND_DEBUG", "client");
    programm.setProcessEnvironment(umgebung);
    programm.setReadChannel(QProcess::StandardError);
    programm.start(TAKTISCHE_ZEIT_PROGRAMM, {});
    ASSERT_TRUE(programm.waitForStarted());
    // The screen may still show the probe's dialog for a moment, so the pixels alone do not
    // tell that the program is up: first wait for its requests for the dialog.
    const QString titel = R"(.set_title("Zeit auswählen"))";
    const QString app_id = R"(.set_app_id("de.quenlark.TaktischeZeit"))";
    QString anfragen;
    QElapsedTimer uhr;
    uhr.start();
    while (!(anfragen.contains(titel) && anfragen.contains(app_id)) && uhr.elapsed() < 10000 &&
           programm.state() == QProcess::Running) {
        programm.waitForReadyRead(100);
        anfragen += QString::fromUtf8(programm.readAllStandardError());
    }
    EXPECT_TRUE(anfragen.contains(titel));
    EXPECT_TRUE(anfragen.contains(app_id));
    const auto derselbe_dialog = [&] { return dialog; };
    EXPECT_TRUE(gezeigt(weston, derselbe_dialog, 10000))
        << "the program's dialog is not on the screen";
    EXPECT_EQ(programm.state(), QProcess::Running);
    programm.kill();
    programm.waitForFinished();
}

} // namespace
