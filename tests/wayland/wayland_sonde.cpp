// The program's entry point as in app/main.cpp, with a probe added for the Wayland smoke test.
// A headless compositor has no keyboard or pointer, so the probe takes a user's steps when told
// on standard input, and reports on standard output what the window system did:
//   "dialog <platform> <width>x<height>"     the dialog has been exposed
//   "hauptfenster <width>x<height> <name>"   after Start, the main window has been exposed and
//                                            the dialog is gone; <name> is the time row's
//                                            accessible name
//   "bild"                                   the windows' current pictures are saved
//   "knopf <x> <y>"                          where the middle of Start lies in the dialog, in
//                                            device pixels
// Commands: "start" presses Start, "bild" saves dialog.png and hauptfenster.png (whichever is
// shown) into the folder given as the only argument, "knopf" asks where Start is, "schliessen"
// closes the main window and "abbrechen" the dialog, as the window manager's close would.
#include "anwendungsstart.h"
#include "hauptfenster.h"
#include "taktische_zeit_app.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

bool ist_gezeigt(QWidget* fenster) {
    return fenster && fenster->isVisible() && fenster->windowHandle() &&
           fenster->windowHandle()->isExposed();
}

void melden(const QString& zeile) {
    std::fputs(qPrintable(zeile + "\n"), stdout);
    std::fflush(stdout);
}

QString groesse(const QWidget* fenster) {
    return QString("%1x%2").arg(fenster->width()).arg(fenster->height());
}

class Sonde {
public:
    Sonde(TaktischeZeitApp& app, QString bilder) : app(app), bilder(std::move(bilder)) {
        QObject::connect(&takt, &QTimer::timeout, [this] { beobachten(); });
        takt.start(20);
        QObject::connect(&eingabe, &QSocketNotifier::activated, [this] { befehl(); });
    }

private:
    void beobachten() {
        if (!dialog_gemeldet && ist_gezeigt(app.abfrage_fenster)) {
            dialog_gemeldet = true;
            melden("dialog " + QGuiApplication::platformName() + " " +
                   groesse(app.abfrage_fenster));
        }
        if (!hauptfenster_gemeldet && ist_gezeigt(app.root) && !app.abfrage_fenster &&
            !app.resize_job) {
            hauptfenster_gemeldet = true;
            melden("hauptfenster " + groesse(app.root) + " " + app.zeit_frame->accessibleName());
        }
    }

    // Runs every command that has arrived, one a line.
    void befehl() {
        std::string zeile;
        do {
            if (!std::getline(std::cin, zeile)) {
                eingabe.setEnabled(false);
                return;
            }
            ausfuehren(zeile);
        } while (std::cin.rdbuf()->in_avail() > 0);
    }

    void ausfuehren(const std::string& zeile) {
        if (zeile == "start") {
            app.abfrage_fenster->findChild<QPushButton*>()->click();
        } else if (zeile == "bild") {
            if (app.abfrage_fenster)
                app.abfrage_fenster->grab().save(QDir(bilder).filePath("dialog.png"));
            if (ist_gezeigt(app.root))
                app.root->grab().save(QDir(bilder).filePath("hauptfenster.png"));
            melden("bild");
        } else if (zeile == "knopf") {
            const auto* start = app.abfrage_fenster->findChild<QPushButton*>();
            const QPointF mitte = start->mapTo(app.abfrage_fenster, start->rect().center()) *
                                  app.abfrage_fenster->devicePixelRatioF();
            melden(QString("knopf %1 %2").arg(qRound(mitte.x())).arg(qRound(mitte.y())));
        } else if (zeile == "schliessen") {
            app.root->close();
        } else if (zeile == "abbrechen") {
            app.abfrage_fenster->close();
        }
    }

    TaktischeZeitApp& app;
    QString bilder;
    QTimer takt;
    QSocketNotifier eingabe{0, QSocketNotifier::Read};
    bool dialog_gemeldet = false;
    bool hauptfenster_gemeldet = false;
};

} // namespace

int main(int argc, char* argv[]) {
    const QString bilder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // From here on as app/main.cpp.
    int qt_argc = 1;
    QGuiApplication::setDesktopFileName("de.quenlark.TaktischeZeit");
    const auto app = anwendung_starten(qt_argc, argv);
    auto* root = new Hauptfenster;
    root->hide();
    TaktischeZeitApp taktische_zeit(root);
    QObject::connect(root, &QObject::destroyed, app.get(), &QApplication::quit);

    Sonde sonde(taktische_zeit, bilder);
    const int status = app->exec();
    anwendung_verlassen(status);
    return status;
}
