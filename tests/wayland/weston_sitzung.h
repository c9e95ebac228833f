#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private headless Wayland compositor (weston with its headless backend and the pixman
// renderer, so that it can take screenshots), on a socket in a runtime folder of its own.
class WestonSitzung {
public:
    WestonSitzung();
    ~WestonSitzung();

    // The environment of a Qt client of this compositor: Wayland only, no X display.
    QProcessEnvironment umgebung() const;

    // What the compositor shows on its output, as weston-screenshooter captures it.
    QImage bildschirmfoto() const;

    // Weston's log, for a failing test to show.
    QString protokoll() const;

private:
    QTemporaryDir laufzeit; // XDG_RUNTIME_DIR: created with mode 0700
    QProcess weston;
};
