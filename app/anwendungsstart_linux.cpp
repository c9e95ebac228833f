#include "anwendungsstart.h"

#include <QList>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Whether a session bus is there: named in the environment, or the user's own socket at the
// standard place in the runtime directory, which libdbus and GDBus use when none is named.
bool sitzungsbus_vorhanden() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray laufzeit = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    return !laufzeit.isEmpty() && ::stat((laufzeit + "/bus").constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

// With no session bus, libdbus would start one for the toolkit's accessibility bridge on the X
// display (dbus-launch --autolaunch), and that daemon outlives the program. An address with a
// transport that does not exist makes every attempt fail at once and start nothing, so
// accessibility stays off: there is no bus for a screen reader to listen on anyway.
void keinen_sitzungsbus_starten() {
    if (!sitzungsbus_vorhanden())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

// What the toolkit reports while it starts is held back until the start has succeeded; if it
// fails, one line of our own takes the place of its reports and its abort.
struct Meldung {
    QtMsgType typ;
    QByteArray datei, funktion, kategorie;
    int zeile;
    QString text;
};

std::mutex sperre;
bool startet = false;
QtMessageHandler bisheriger = nullptr;
QList<Meldung> zurueckgehalten;

[[noreturn]] void ohne_anzeige_beenden() {
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QByteArray zeile = "taktische-zeit: ";
    if (x11.isEmpty() && wayland.isEmpty()) {
        zeile += "Keine grafische Anzeige gefunden (weder X11 noch Wayland).";
    } else {
        QByteArrayList anzeigen;
        if (!x11.isEmpty())
            anzeigen << "X11 " + x11;
        if (!wayland.isEmpty())
            anzeigen << "Wayland " + wayland;
        zeile += "Grafische Anzeige nicht erreichbar (" + anzeigen.join(", ") + ").";
    }
    zeile += '\n';
    std::fwrite(zeile.constData(), 1, static_cast<size_t>(zeile.size()), stderr);
    std::fflush(stderr);
    // No abort and so no core dump; nothing has been built yet that would need taking down.
    std::_Exit(1);
}

void beim_start(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    std::unique_lock lock(sperre);
    if (!startet) {
        lock.unlock();
        bisheriger(typ, kontext, text);
        return;
    }
    // The toolkit's one fatal report while it starts: no platform plugin could connect.
    if (typ == QtFatalMsg)
        ohne_anzeige_beenden();
    zurueckgehalten.append(
        {typ, kontext.file, kontext.function, kontext.category, kontext.line, text});
}

} // namespace

std::unique_ptr<QApplication> anwendung_starten(int& argc, char** argv) {
    keinen_sitzungsbus_starten();
    {
        const std::lock_guard lock(sperre);
        startet = true;
        bisheriger = qInstallMessageHandler(beim_start);
    }
    auto app = std::make_unique<QApplication>(argc, argv);
    QList<Meldung> meldungen;
    {
        const std::lock_guard lock(sperre);
        startet = false;
        meldungen.swap(zurueckgehalten);
    }
    for (const Meldung& meldung : meldungen) {
        const QMessageLogContext kontext(meldung.datei.constData(), meldung.zeile,
                                         meldung.funktion.constData(),
                                         meldung.kategorie.constData());
        bisheriger(meldung.typ, kontext, meldung.text);
    }
    qInstallMessageHandler(bisheriger);
    return app;
}

void anwendung_verlassen(int status) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fflush(nullptr);
    std::_Exit(status);
}
