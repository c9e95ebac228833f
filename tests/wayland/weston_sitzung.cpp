#include "weston_sitzung.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>

namespace {

const QString socket_name = "taktische-zeit-test";

} // namespace

WestonSitzung::WestonSitzung() {
    if (!laufzeit.isValid())
        throw std::runtime_error("no runtime folder");
    QFile::setPermissions(laufzeit.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("XDG_RUNTIME_DIR", laufzeit.path());
    umgebung.remove("WAYLAND_DISPLAY");
    umgebung.remove("DISPLAY");
    weston.setProcessEnvironment(umgebung);
    weston.setProcessChannelMode(QProcess::MergedChannels);
    weston.setStandardOutputFile(QDir(laufzeit.path()).filePath("weston.log"));
    // --debug offers the screenshooter protocol to clients; the socket is private to this test.
    weston.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--width=1024",
                            "--height=768", "--socket=" + socket_name, "--idle-time=0", "--debug"});
    if (!weston.waitForStarted())
        throw std::runtime_error("weston did not start");

    const QString socket = QDir(laufzeit.path()).filePath(socket_name);
    QElapsedTimer uhr;
    uhr.start();
    while (!QFileInfo::exists(socket) && weston.state() == QProcess::Running &&
           uhr.elapsed() < 10000)
        QThread::msleep(20);
    if (!QFileInfo::exists(socket))
        throw std::runtime_error("weston offered no socket:\n" + protokoll().toStdString());
}

WestonSitzung::~WestonSitzung() {
    weston.terminate();
    if (!weston.waitForFinished(3000)) {
        weston.kill();
        weston.waitForFinished();
    }
}

QProcessEnvironment WestonSitzung::umgebung() const {
    auto umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("XDG_RUNTIME_DIR", laufzeit.path());
    umgebung.insert("WAYLAND_DISPLAY", socket_name);
    umgebung.insert("QT_QPA_PLATFORM", "wayland");
    umgebung.remove("DISPLAY");
    return umgebung;
}

QImage WestonSitzung::bildschirmfoto() const {
    // weston-screenshooter writes wayland-screenshot-<time>.png into its working folder.
    QTemporaryDir ordner;
    QProcess aufnahme;
    aufnahme.setProcessEnvironment(umgebung());
    aufnahme.setWorkingDirectory(ordner.path());
    aufnahme.start("weston-screenshooter", {});
    if (!aufnahme.waitForFinished(10000) || aufnahme.exitCode() != 0)
        return {};
    const QStringList dateien = QDir(ordner.path()).entryList({"*.png"}, QDir::Files);
    return dateien.isEmpty() ? QImage() : QImage(QDir(ordner.path()).filePath(dateien.first()));
}

QString WestonSitzung::protokoll() const {
    QFile datei(QDir(laufzeit.path()).filePath("weston.log"));
    return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
}

std::optional<QPoint> fundstelle(const QImage& bildschirm_roh, const QImage& bild_roh) {
    const QImage bildschirm = bildschirm_roh.convertToFormat(QImage::Format_RGB32);
    const QImage bild = bild_roh.convertToFormat(QImage::Format_RGB32);
    if (bild.isNull() || bildschirm.isNull())
        return std::nullopt;
    const auto farbe = [](const QImage& i, int x, int y) { return i.pixel(x, y) & 0xffffff; };

    // A pixel unlike the picture's corner rules most places out at one look: a black window
    // is black at most places, and its text is not.
    QPoint anker(0, 0);
    for (int v = 0; v < bild.height() && anker.isNull(); ++v)
        for (int u = 0; u < bild.width() && anker.isNull(); ++u)
            if (farbe(bild, u, v) != farbe(bild, 0, 0))
                anker = {u, v};
    const QRgb ankerfarbe = farbe(bild, anker.x(), anker.y());

    for (int y = 0; y + bild.height() <= bildschirm.height(); ++y) {
        for (int x = 0; x + bild.width() <= bildschirm.width(); ++x) {
            if (farbe(bildschirm, x + anker.x(), y + anker.y()) != ankerfarbe)
                continue;
            bool gleich = true;
            for (int v = 0; gleich && v < bild.height(); ++v) {
                const auto* oben = reinterpret_cast<const QRgb*>(bildschirm.constScanLine(y + v));
                const auto* muster = reinterpret_cast<const QRgb*>(bild.constScanLine(v));
                for (int u = 0; gleich && u < bild.width(); ++u)
                    gleich = ((oben[x + u] ^ muster[u]) & 0xffffff) == 0;
            }
            if (gleich)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}
