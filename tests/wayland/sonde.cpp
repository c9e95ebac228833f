/*
 * Drives the probe as a child process over its standard input and output, and finds a picture in a
 * screenshot. bild() and knopf() write one command and take the next line as its answer, so the
 * probe's other reports have to be read before them, in the order they come. The pictures
 * themselves travel as files in bilder, and only the reply comes through the pipe. fundstelle uses
 * no process: it compares the two images it is given.
 */
#include "sonde.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

Sonde::Sonde(const QProcessEnvironment& umgebung) {
    ablauf.setProcessEnvironment(umgebung);
    // Only standard output is piped, so zeile() sees reports alone; the probe's error messages
    // appear among the test's own.
    ablauf.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ablauf.start(WAYLAND_SONDE, {bilder.path()});
    ablauf.waitForStarted();
}

Sonde::~Sonde() {
    if (ablauf.state() != QProcess::NotRunning) {
        ablauf.kill();
        ablauf.waitForFinished();
    }
}

QString Sonde::zeile(int ms) {
    QElapsedTimer uhr;
    uhr.start();
    // The wait goes in steps of 100 ms, so that the time limit and the probe's end are noticed. A
    // line already buffered is returned even after the probe has ended.
    while (!ablauf.canReadLine() && uhr.elapsed() < ms && ablauf.state() == QProcess::Running)
        ablauf.waitForReadyRead(100);
    return QString::fromUtf8(ablauf.readLine()).trimmed();
}

void Sonde::befehl(const char* text) {
    ablauf.write(QByteArray(text) + "\n");
    ablauf.waitForBytesWritten();
}

QImage Sonde::bild(const char* fenster) {
    befehl("bild");
    // The probe answers after saving, so the file is complete by now. A window that has closed is
    // not saved again: its last picture is loaded, with which a test can check that it has left
    // the screen.
    if (zeile() != "bild")
        return {};
    return QImage(QDir(bilder.path()).filePath(QString(fenster) + ".png"));
}

std::optional<QPoint> Sonde::knopf() {
    befehl("knopf");
    const QStringList teile = zeile().split(' ');
    if (teile.size() != 3 || teile[0] != "knopf")
        return std::nullopt;
    return QPoint(teile[1].toInt(), teile[2].toInt());
}

std::optional<int> Sonde::ende(int ms) {
    // A crash gives nothing, just as a probe still running after the wait does, so neither passes
    // for exit status 0.
    if (!ablauf.waitForFinished(ms) || ablauf.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return ablauf.exitCode();
}

std::optional<QPoint> fundstelle(const QImage& bildschirm_roh, const QImage& bild_roh,
                                 int umkreis) {
    // RGB32 keeps each pixel in one QRgb, which the row pointers below rely on.
    const QImage bildschirm = bildschirm_roh.convertToFormat(QImage::Format_RGB32);
    const QImage bild = bild_roh.convertToFormat(QImage::Format_RGB32);
    if (bild.isNull() || bildschirm.isNull())
        return std::nullopt;

    // For each pixel of the picture, the least and the greatest value of each colour among it
    // and its neighbours up to umkreis pixels away.
    QImage tief = bild;
    QImage hoch = bild;
    // With umkreis 0 the loop is skipped and both bounds stay the picture itself, so only equal
    // colours pass. With 1, a pixel between black and white neighbours gets the range 0 to 255,
    // and a filtered grey of 128 passes.
    for (int v = 0; umkreis > 0 && v < bild.height(); ++v) {
        for (int u = 0; u < bild.width(); ++u) {
            int min[3] = {255, 255, 255}, max[3] = {0, 0, 0};
            for (int b = std::max(0, v - umkreis); b <= std::min(bild.height() - 1, v + umkreis);
                 ++b)
                for (int a = std::max(0, u - umkreis); a <= std::min(bild.width() - 1, u + umkreis);
                     ++a) {
                    const QRgb p = bild.pixel(a, b);
                    const int farben[3] = {qRed(p), qGreen(p), qBlue(p)};
                    for (int k = 0; k < 3; ++k) {
                        min[k] = std::min(min[k], farben[k]);
                        max[k] = std::max(max[k], farben[k]);
                    }
                }
            tief.setPixel(u, v, qRgb(min[0], min[1], min[2]));
            hoch.setPixel(u, v, qRgb(max[0], max[1], max[2]));
        }
    }
    const auto passt = [](QRgb p, QRgb unten, QRgb oben) {
        return qRed(p) >= qRed(unten) && qRed(p) <= qRed(oben) && qGreen(p) >= qGreen(unten) &&
               qGreen(p) <= qGreen(oben) && qBlue(p) >= qBlue(unten) && qBlue(p) <= qBlue(oben);
    };

    // Filtered, the pixels along the picture's edges take on some of what lies beside it on the
    // screen: only those within count.
    const QRect innen = bild.rect().adjusted(umkreis, umkreis, -umkreis, -umkreis);

    // A pixel whose range leaves out the picture's corner rules most places out at one look: a
    // black window is black at most places, and its text is not.
    QPoint anker = innen.topLeft();
    const QRgb ecke = bild.pixel(anker);
    // Stops at the first such pixel; in a picture of a single colour the anchor stays at the
    // corner.
    for (int v = innen.top(); v <= innen.bottom() && anker == innen.topLeft(); ++v)
        for (int u = innen.left(); u <= innen.right() && anker == innen.topLeft(); ++u)
            if (!passt(ecke, tief.pixel(u, v), hoch.pixel(u, v)))
                anker = {u, v};
    const QRgb anker_tief = tief.pixel(anker);
    const QRgb anker_hoch = hoch.pixel(anker);

    // Only places where the whole picture fits are tried: 360 pixels on a screen of 1024 give x
    // from 0 to 664. The topmost match wins, then the leftmost.
    for (int y = 0; y + bild.height() <= bildschirm.height(); ++y) {
        for (int x = 0; x + bild.width() <= bildschirm.width(); ++x) {
            if (!passt(bildschirm.pixel(x + anker.x(), y + anker.y()), anker_tief, anker_hoch))
                continue;
            bool gleich = true;
            for (int v = innen.top(); gleich && v <= innen.bottom(); ++v) {
                const auto* zeile = reinterpret_cast<const QRgb*>(bildschirm.constScanLine(y + v));
                const auto* unten = reinterpret_cast<const QRgb*>(tief.constScanLine(v));
                const auto* oben = reinterpret_cast<const QRgb*>(hoch.constScanLine(v));
                for (int u = innen.left(); gleich && u <= innen.right(); ++u)
                    gleich = passt(zeile[x + u], unten[u], oben[u]);
            }
            if (gleich)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}
