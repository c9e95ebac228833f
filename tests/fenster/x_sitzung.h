#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// Asks every 20 ms whether the condition holds, for at most ms; whether it came to hold.
bool warten_bis(const std::function<bool()>& bedingung, int ms);

// A private X server (Xvfb) with the openbox window manager, for tests that need real windows.
class XSitzung {
public:
    explicit XSitzung(QSize bildschirm = {1600, 1200});
    ~XSitzung();

    const QString& display() const { return anzeige; }
    // The environment of a program on this display, with the variables of zusatz on top.
    QProcessEnvironment umgebung(const QProcessEnvironment& zusatz = {}) const;

    // Runs a command on this display and returns what it printed; empty if it failed.
    QString befehl(const QString& programm, const QStringList& argumente) const;

    // The id of a mapped window whose title matches, once it shows, or nothing after the wait.
    std::optional<QString> fenster_warten(const QString& titel, int ms = 30000) const;
    bool ist_sichtbar(const QString& titel) const;
    QRect geometrie(const QString& fenster) const; // content area, on the screen
    // The window's content; with the frame, also the title bar and border that openbox draws
    // around it, as a user sees the window.
    QImage bildschirmfoto(const QString& fenster, bool mit_rahmen = false) const;
    // Gives a window a new size and returns its picture once the lettering has settled: after
    // the debounced fit and a repaint, which on a busy machine may take longer, two pictures in
    // a row agree.
    QImage groesse_setzen(const QString& fenster, int breite, int hoehe) const;

private:
    bool hochfahren(QSize bildschirm);
    void beenden();

    QString anzeige;
    QProcess xvfb;
    QProcess wm;
};

// The program under test, started on a session's display.
class Programm {
public:
    // vorsatz: a command that runs the program, such as a tracer, with the program's path
    // appended to its arguments. pfad: another program than the one built here.
    explicit Programm(const XSitzung& sitzung, const QProcessEnvironment& zusatz = {},
                      const QStringList& vorsatz = {},
                      const QString& pfad = TAKTISCHE_ZEIT_PROGRAMM);
    ~Programm();
    QProcess& prozess() { return ablauf; }
    // Exit status once the program has ended by itself, or nothing if it is still running.
    std::optional<int> ende_warten(int ms = 5000);

private:
    QProcess ablauf;
};

inline const QString dialog_titel = "Zeit auswählen";
// The main window's title for a version of the program; this build's.
inline QString haupt_titel_von(const QString& version) {
    return "Taktische Zeit by Quenlark, Ver. " + version;
}
inline const QString haupt_titel = haupt_titel_von(TAKTISCHE_ZEIT_VERSION);

// Prints why a window did not show: what the display held, and the test's processes.
void fenster_melden(const XSitzung& x, const char* was);

// Presses Start in the dialog and returns the main window, with the title given, once it shows,
// or an empty id.
QString starten(const XSitzung& x, const QString& titel = haupt_titel);

// The processes whose parent is this test, each with its state letter ('Z': ended, not reaped).
// A test that makes itself a subreaper (PR_SET_CHILD_SUBREAPER) finds here also what its
// descendants left behind when they ended.
std::map<pid_t, char> eigene_kinder();

// The command line of a process, for messages.
QString befehlszeile(pid_t pid);

// The colours of the text from left to right, one entry per run of columns: "blue", ...
QStringList farbfolge(const QImage& bild);
