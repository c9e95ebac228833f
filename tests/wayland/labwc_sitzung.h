#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A private headless labwc, the wlroots compositor of Raspberry Pi OS's desktop, with its
// XWayland, on sockets in a runtime folder of its own; driven as a user would through the
// compositor's own protocols: grim takes screenshots, wlrctl moves and clicks the pointer and
// handles the windows, wlr-randr sets the output's scale.
class LabwcSitzung {
public:
    LabwcSitzung();
    ~LabwcSitzung();

    // Buttons to click on a window for labwc's window actions that wlrctl cannot ask for: this
    // session's configuration binds them to leaving full screen, and to restoring a maximized
    // window.
    static inline const QString vollbild_verlassen = "back";
    static inline const QString maximierung_aufheben = "forward";

    // The environment that labwc gives the programs it starts, as a Raspberry Pi OS session
    // does (Wayland, its XWayland as DISPLAY, no Qt platform named), with zusatz on top.
    QProcessEnvironment umgebung(const QProcessEnvironment& zusatz = {}) const;

    // Runs a command in the session and returns what it printed; nothing if it failed.
    std::optional<QString> befehl(const QString& programm, const QStringList& argumente) const;

    // What the screen shows, in its own pixels.
    QImage bildschirmfoto() const;
    // Where the screen shows a window's picture, drawn in the screen's pixels; nothing if it does
    // not.
    std::optional<QPoint> finden(const QImage& bild) const;

    // Sets the screen's scale; its pixels stay, the desktop's units grow.
    bool skala_setzen(double skala);

    // A click at a place of the screenshot, with the left button or another. The pointer stays
    // there, and shows in the screenshots, until it is put away; the windows that open meanwhile
    // open on the screen.
    bool klicken(QPoint bildpunkt, const QString& knopf = "left") const;
    // Moves the pointer off the screen, onto a second output.
    bool zeiger_ablegen() const;

    // labwc's log, for a failing test to show.
    QString protokoll() const;

private:
    QTemporaryDir laufzeit;      // XDG_RUNTIME_DIR: created with mode 0700
    QTemporaryDir einstellungen; // labwc's configuration: its defaults and the buttons above
    QProcessEnvironment sitzung;
    QProcess labwc;
    double skala = 1;
};
