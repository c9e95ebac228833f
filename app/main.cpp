#include "anwendungsstart.h"
#include "hauptfenster.h"
#include "taktische_zeit_app.h"

int main(int, char* argv[]) {
    // The program takes no command line; Qt is given only the program's name.
    int argc = 1;
    // Desktops find the menu entry, and with it the icon, by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName("de.quenlark.TaktischeZeit");
    const auto app = anwendung_starten(argc, argv);
    auto* root = new Hauptfenster;
    root->hide();
    TaktischeZeitApp taktische_zeit(root);
    // The program ends when the main window is gone, whether closed or never shown.
    QObject::connect(root, &QObject::destroyed, app.get(), &QApplication::quit);
    const int status = app->exec();
    anwendung_verlassen(status);
    return status;
}
