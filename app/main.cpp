#include "taktische_zeit_app.h"

#include <QApplication>
#include <QWidget>

int main(int, char* argv[]) {
    // The program takes no command line; Qt is given only the program's name.
    int argc = 1;
    // Desktops find the menu entry, and with it the icon, by this name (the Wayland app id).
    QGuiApplication::setDesktopFileName("de.quenlark.TaktischeZeit");
    QApplication app(argc, argv);
    auto* root = new QWidget;
    root->hide();
    TaktischeZeitApp taktische_zeit(root);
    // The program ends when the main window is gone, whether closed or never shown.
    QObject::connect(root, &QObject::destroyed, &app, &QApplication::quit);
    return app.exec();
}
