// The fit on high-density screens. CTest runs this executable once per screen setting
// (QT_SCALE_FACTOR, QT_FONT_DPI, two offscreen screens of different dpi), each in its own
// process, since Qt reads those settings once at start; they come as --umgebung=NAME=VALUE.
#include "anwendung.h"
#include "band_layout.h"
#include "schriftanpassung.h"
#include "schriftgroesse.h"
#include "tinte.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

using namespace schriftgroesse;

// Waits until the debounced fit has run and nothing has asked for another one.
void fit_abwarten(Anwendung& a) {
    for (int runde = 0; runde < 3; ++runde) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.app.resize_job; }, 2000));
        QTest::qWait(80);
    }
    ASSERT_FALSE(a.app.resize_job);
}

// Whether the time row at this size fits the window, measured the way the window measures:
// QFontMetrics on the window, in its logical pixels.
bool passt(const Anwendung& a, int groesse) {
    QWidget* fenster = a.app.root;
    const auto* band = static_cast<const BandLayout*>(fenster->layout());
    const int titelband_zusatz =
        band->titelband_hoehe() - QFontMetrics(a.app.titel_font, fenster).height();
    const QFontMetrics zeile(QFont(schriftfamilie, groesse, QFont::Bold), fenster);
    const int titelband =
        QFontMetrics(QFont(schriftfamilie, titel_groesse(groesse)), fenster).height() +
        titelband_zusatz;
    const int breite = std::max(mindest_breite, fenster->width() - rand_breite);
    const int hoehe = std::max(mindest_hoehe, fenster->height() - rand_hoehe - titelband);
    return zeile.horizontalAdvance(a.anzeige()) <= breite && zeile.height() <= hoehe;
}

// The ink of a label's text drawn freely on a large black canvas, with nothing to clip it.
QSize freie_tinte(const QLabel* label, qreal dpr) {
    const QFontMetrics metrik(label->font(), label);
    const QSize platz = metrik.size(0, label->text()) + QSize(200, 200);
    QImage bild(platz * dpr, QImage::Format_RGB32);
    bild.setDevicePixelRatio(dpr);
    // The canvas measures fonts at the label's dpi, not at the primary screen's.
    bild.setDotsPerMeterX(qRound(label->logicalDpiX() / 0.0254));
    bild.setDotsPerMeterY(qRound(label->logicalDpiY() / 0.0254));
    bild.fill(Qt::black);
    QPainter maler(&bild);
    maler.setFont(label->font());
    maler.setPen(label->palette().color(QPalette::WindowText));
    maler.drawText(QPoint(100, 100 + metrik.ascent()), label->text());
    maler.end();
    return tinte(bild).size();
}

void pruefen(Anwendung& a, QSize groesse) {
    SCOPED_TRACE(testing::Message()
                 << groesse.width() << "x" << groesse.height() << " at "
                 << a.app.root->logicalDpiY() << " dpi, device pixel ratio "
                 << a.app.root->devicePixelRatioF() << ", size " << a.app.zeit_font.pointSize());
    QWidget* fenster = a.app.root;
    fenster->resize(groesse);
    fit_abwarten(a);

    // The window keeps its size in its own logical pixels, whatever the screen's density.
    ASSERT_EQ(fenster->size(), groesse);

    // The largest size that fits: it fits, and one point more does not.
    const int s = a.app.zeit_font.pointSize();
    EXPECT_EQ(a.app.zeit_frame->font().pointSize(), s);
    if (s > kleinste_groesse) {
        EXPECT_TRUE(passt(a, s)) << "size " << s;
    }
    if (s < groesste_groesse) {
        EXPECT_FALSE(passt(a, s + 1)) << "size " << s + 1;
    }

    // The row lies inside the window, and every segment has the room its text asks for.
    EXPECT_TRUE(fenster->rect().contains(a.app.zeit_frame->geometry()));
    const QList<QLabel*> segmente{a.app.tag_label, a.app.uhrzeit_label, a.app.zone_label,
                                  a.app.monat_jahr_label};
    for (const QLabel* segment : segmente) {
        EXPECT_GE(segment->width(), segment->sizeHint().width()) << segment->text().toStdString();
        EXPECT_GE(segment->height(), segment->sizeHint().height()) << segment->text().toStdString();
    }

    // Nothing is cut in what is drawn, in device pixels: each segment shows as much ink as its
    // text drawn freely, and all of it lies inside the window.
    const QImage bild = fenster->grab().toImage();
    const qreal dpr = bild.devicePixelRatio();
    EXPECT_DOUBLE_EQ(dpr, fenster->devicePixelRatioF());
    const QRect alles = tinte(bild);
    EXPECT_TRUE(QRect({1, 1}, bild.size() - QSize(2, 2)).contains(alles))
        << alles.x() << "," << alles.y() << " " << alles.width() << "x" << alles.height();
    for (const QLabel* segment : segmente) {
        const QRect logisch(segment->mapTo(fenster, QPoint(0, 0)), segment->size());
        const QRect geraet(logisch.topLeft() * dpr, (QSizeF(logisch.size()) * dpr).toSize());
        const QSize gezeigt = tinte(bild.copy(geraet)).size();
        const QSize frei = freie_tinte(segment, dpr);
        EXPECT_LE(std::abs(gezeigt.width() - frei.width()), 1) << segment->text().toStdString();
        EXPECT_LE(std::abs(gezeigt.height() - frei.height()), 1) << segment->text().toStdString();
    }
}

TEST(Bildschirmdichte, groesste_passende_schrift_und_nichts_abgeschnitten) {
    Anwendung a;
    a.starten("Z");

    // The setting this run was started with has taken effect.
    const QWidget* fenster = a.app.root;
    const bool skaliert = qEnvironmentVariable("QT_ENABLE_HIGHDPI_SCALING") != "0";
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_DOUBLE_EQ(fenster->devicePixelRatioF(),
                         qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    if (qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
        EXPECT_DOUBLE_EQ(fenster->devicePixelRatioF(), skaliert ? dpi / 96.0 : 1.0);
        EXPECT_EQ(fenster->logicalDpiY(), skaliert ? 96 : dpi);
    }
    for (const QSize groesse :
         {QSize(620, 260), QSize(300, 150), QSize(1300, 500), QSize(1800, 150), QSize(900, 700)})
        pruefen(a, groesse);
}

// Two offscreen screens of 96 and 192 dpi with Qt's scaling off: moving the window changes only
// the dpi, not its size or its text, and the fit must measure again.
TEST(ZweiBildschirme, wechsel_auf_den_dichten_bildschirm_misst_neu) {
    QScreen* normal = nullptr;
    QScreen* dicht = nullptr;
    for (QScreen* bildschirm : QGuiApplication::screens())
        (bildschirm->logicalDotsPerInchY() > 150 ? dicht : normal) = bildschirm;
    ASSERT_TRUE(normal && dicht) << "needs the two-screen configuration";

    Anwendung a;
    a.starten("Z");
    QWidget* fenster = a.app.root;
    const auto wechseln = [&](QScreen* bildschirm) {
        fenster->windowHandle()->setScreen(bildschirm);
        fenster->move(bildschirm->geometry().topLeft() + QPoint(40, 40));
        fit_abwarten(a);
        EXPECT_EQ(fenster->screen(), bildschirm);
    };

    wechseln(normal);
    pruefen(a, {620, 260});
    const int auf_normal = a.app.zeit_font.pointSize();

    wechseln(dicht);
    EXPECT_EQ(fenster->logicalDpiY(), 192);
    pruefen(a, {620, 260});
    const int auf_dicht = a.app.zeit_font.pointSize();
    EXPECT_LT(auf_dicht, auf_normal * 6 / 10);

    wechseln(normal);
    pruefen(a, {620, 260});
    EXPECT_EQ(a.app.zeit_font.pointSize(), auf_normal);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    const QByteArray vorsilbe = "--umgebung=";
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(vorsilbe)) {
            const QByteArray einstellung = argument.mid(vorsilbe.size());
            const qsizetype gleich = einstellung.indexOf('=');
            qputenv(einstellung.left(gleich), einstellung.mid(gleich + 1));
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
