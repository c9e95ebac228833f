/*
 * Runs a headless weston in a temporary runtime folder and takes screenshots of it with weston's
 * own client. The constructor returns only once the socket exists, so a program started with
 * umgebung() can connect at once. The folder holds both the socket and the log. A failed start
 * throws, while a failed screenshot gives a null image.
 */
#include "weston_sitzung.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>

namespace {

// One fixed name is enough, since each session looks for it in its own runtime folder.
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
    // Written to a file, the log can be read by protokoll() while weston is still running.
    weston.setStandardOutputFile(QDir(laufzeit.path()).filePath("weston.log"));
    // --debug offers the screenshooter protocol to clients; the socket is private to this test.
    weston.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--width=1024",
                            "--height=768", "--socket=" + socket_name, "--idle-time=0", "--debug"});
    if (!weston.waitForStarted())
        throw std::runtime_error("weston did not start");

    const QString socket = QDir(laufzeit.path()).filePath(socket_name);
    QElapsedTimer uhr;
    uhr.start();
    // The socket's file is the sign that weston is ready; if weston ends early, the loop ends too
    // instead of using up the ten seconds.
    while (!QFileInfo::exists(socket) && weston.state() == QProcess::Running &&
           uhr.elapsed() < 10000)
        QThread::msleep(20);
    // The log goes into the message because its folder is removed when the constructor throws.
    if (!QFileInfo::exists(socket))
        throw std::runtime_error("weston offered no socket:\n" + protokoll().toStdString());
}

WestonSitzung::~WestonSitzung() {
    weston.terminate();
    // Waits for the end in either case, so that weston is gone before its runtime folder is.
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
    // Without DISPLAY, a program cannot reach an X server of the surrounding desktop.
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
    // fundstelle finds nothing in a null image, so a test that waits for a picture simply tries
    // again.
    if (!aufnahme.waitForFinished(10000) || aufnahme.exitCode() != 0)
        return {};
    const QStringList dateien = QDir(ordner.path()).entryList({"*.png"}, QDir::Files);
    return dateien.isEmpty() ? QImage() : QImage(QDir(ordner.path()).filePath(dateien.first()));
}

QString WestonSitzung::protokoll() const {
    QFile datei(QDir(laufzeit.path()).filePath("weston.log"));
    return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
}
