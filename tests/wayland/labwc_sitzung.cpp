#include "labwc_sitzung.h"

#include "fenster/x_sitzung.h"
#include "sonde.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace {

// The screen, and a second output far to its right where the pointer rests once it has done
// its clicks: wlroots draws the pointer into the screen's pictures, over the windows.
const QString ausgabe = "HEADLESS-1";
const QString ablage = "HEADLESS-2";

} // namespace

LabwcSitzung::LabwcSitzung() {
    if (!laufzeit.isValid() || !einstellungen.isValid())
        throw std::runtime_error("no runtime or configuration folder");
    QFile::setPermissions(laufzeit.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // wlroots without hardware: a headless output drawn by the pixman renderer, whose pictures
    // the screencopy protocol hands out, and no input devices of its own.
    auto umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM", "SOURCE_DATE_EPOCH"})
        umgebung.remove(name);
    umgebung.insert("XDG_RUNTIME_DIR", laufzeit.path());
    // What the login manager sets for a Wayland session, and Qt reads to choose its platform.
    umgebung.insert("XDG_SESSION_TYPE", "wayland");
    umgebung.insert("WLR_BACKENDS", "headless");
    umgebung.insert("WLR_RENDERER", "pixman");
    umgebung.insert("WLR_HEADLESS_OUTPUTS", "2");
    umgebung.insert("WLR_LIBINPUT_NO_DEVICES", "1");

    // The command given with -s runs once labwc has started, with the environment labwc gives
    // every program it starts: it writes that down for the test, and then the session is up.
    const QString bereit = QDir(laufzeit.path()).filePath("bereit");
    const QString aufgeschrieben = QDir(laufzeit.path()).filePath("umgebung");
    QFile skript(bereit);
    if (!skript.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + bereit.toStdString());
    skript.write("#!/bin/sh\nenv -0 >\"$0.neu\" && mv \"$0.neu\" '" + aufgeschrieben.toUtf8() +
                 "'\n");
    skript.close();
    skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QFile konfiguration(QDir(einstellungen.path()).filePath("rc.xml"));
    if (!konfiguration.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write labwc's configuration");
    // labwc's name of a button is wlrctl's, capitalised.
    konfiguration.write(R"(<?xml version="1.0"?>
<labwc_config>
  <mouse>
    <default />
    <context name="Client">
      <mousebind button="Back" action="Click"><action name="ToggleFullscreen" /></mousebind>
      <mousebind button="Forward" action="Click"><action name="UnMaximize" /></mousebind>
    </context>
  </mouse>
</labwc_config>
)");
    konfiguration.close();

    labwc.setProcessEnvironment(umgebung);
    labwc.setProcessChannelMode(QProcess::MergedChannels);
    labwc.setStandardOutputFile(QDir(laufzeit.path()).filePath("labwc.log"));
    labwc.start("labwc", {"-C", einstellungen.path(), "-s", bereit});
    if (!labwc.waitForStarted())
        throw std::runtime_error("labwc did not start");
    if (!warten_bis(
            [&] { return QFileInfo::exists(aufgeschrieben) || labwc.state() != QProcess::Running; },
            10000) ||
        !QFileInfo::exists(aufgeschrieben))
        throw std::runtime_error("labwc did not come up:\n" + protokoll().toStdString());

    QFile datei(aufgeschrieben);
    datei.open(QIODevice::ReadOnly);
    for (const QByteArray& eintrag : datei.readAll().split('\0')) {
        const qsizetype gleich = eintrag.indexOf('=');
        // The variables that make wlroots headless are this test's, not the session's.
        if (gleich > 0 && !eintrag.startsWith("WLR_"))
            sitzung.insert(QString::fromUtf8(eintrag.left(gleich)),
                           QString::fromUtf8(eintrag.mid(gleich + 1)));
    }
    if (!sitzung.contains("WAYLAND_DISPLAY") || !sitzung.contains("DISPLAY"))
        throw std::runtime_error("labwc named no Wayland socket or no X display:\n" +
                                 protokoll().toStdString());

    // New windows open on the output that has the pointer: the screen's top left corner.
    if (!befehl("wlr-randr",
                {"--output", ausgabe, "--pos", "0,0", "--output", ablage, "--pos", "10000,0"}) ||
        !befehl("wlrctl", {"pointer", "move", "-100000", "-100000"}))
        throw std::runtime_error("labwc's outputs or pointer cannot be set:\n" +
                                 protokoll().toStdString());
}

LabwcSitzung::~LabwcSitzung() {
    labwc.terminate();
    if (!labwc.waitForFinished(3000)) {
        labwc.kill();
        labwc.waitForFinished();
    }
}

QProcessEnvironment LabwcSitzung::umgebung(const QProcessEnvironment& zusatz) const {
    auto umgebung = sitzung;
    for (const QString& name : zusatz.keys())
        umgebung.insert(name, zusatz.value(name));
    return umgebung;
}

std::optional<QString> LabwcSitzung::befehl(const QString& programm,
                                            const QStringList& argumente) const {
    QProcess prozess;
    prozess.setProcessEnvironment(sitzung);
    prozess.start(programm, argumente);
    if (!prozess.waitForFinished(20000) || prozess.exitStatus() != QProcess::NormalExit ||
        prozess.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(prozess.readAllStandardOutput());
}

QImage LabwcSitzung::bildschirmfoto() const {
    QProcess grim;
    grim.setProcessEnvironment(sitzung);
    // Uncompressed, which is quicker to write and to read than PNG.
    grim.start("grim", {"-t", "ppm", "-o", ausgabe, "-"});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
        return {};
    return QImage::fromData(grim.readAllStandardOutput(), "PPM");
}

std::optional<QPoint> LabwcSitzung::finden(const QImage& bild) const {
    // At a scale that is not a whole number, a window at an odd place of the desktop lies half a
    // pixel off on the screen, and labwc filters its picture there.
    return fundstelle(bildschirmfoto(), bild, skala == std::round(skala) ? 0 : 1);
}

bool LabwcSitzung::skala_setzen(double neu) {
    if (!befehl("wlr-randr", {"--output", ausgabe, "--scale", QString::number(neu)}))
        return false;
    skala = neu;
    return true;
}

bool LabwcSitzung::klicken(QPoint bildpunkt, const QString& knopf) const {
    // The pointer moves by steps in the desktop's units and stops at the output's edges: first
    // into the top left corner, from there to the place.
    const auto einheiten = [&](int pixel) { return QString::number(std::lround(pixel / skala)); };
    return befehl("wlrctl", {"pointer", "move", "-100000", "-100000"}) &&
           befehl("wlrctl",
                  {"pointer", "move", einheiten(bildpunkt.x()), einheiten(bildpunkt.y())}) &&
           befehl("wlrctl", {"pointer", "click", knopf});
}

bool LabwcSitzung::zeiger_ablegen() const {
    return befehl("wlrctl", {"pointer", "move", "100000", "100000"}).has_value();
}

QString LabwcSitzung::protokoll() const {
    QFile datei(QDir(laufzeit.path()).filePath("labwc.log"));
    return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
}
