#include "aktualisierungslauf.h"
#include "hauptfenster.h"
#include "taktische_zeit_app.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>

using namespace std::chrono;

// An offscreen run of the whole application for a memory checker: Start with zone B, as many
// refreshes as the argument says, each reading the clock an hour and a minute later than the
// one before, and then the main window is closed, which ends the program as a user's close does.
int main(int argc, char* argv[]) {
    const int anzahl = argc > 1 ? std::atoi(argv[1]) : 300;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication anwendung(qt_argc, argv);

    sys_seconds jetzt = sys_days{2026y / 12 / 15} + 14h + 30min;
    auto* root = new Hauptfenster;
    root->hide();
    TaktischeZeitApp app(root, [&] { return jetzt += 61min; });
    QObject::connect(root, &QObject::destroyed, &anwendung, &QApplication::quit);
    // From within the event loop, as the user's clicks come.
    QTimer::singleShot(0, &anwendung, [&] {
        app.auswahl = "B";
        app.zeit_starten();
        aktualisierungen_fahren(app, anzahl);
        app.root->close();
    });
    return anwendung.exec();
}
