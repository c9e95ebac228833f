#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// The probe (wayland_sonde.cpp) as a test drives it: the program's own start-up, told what to do
// on standard input, reporting what the window system did.
class Sonde {
public:
    // umgebung: the environment the program gets, as its desktop session would give it.
    explicit Sonde(const QProcessEnvironment& umgebung);
    ~Sonde();

    // The next line the probe reports, or an empty one after the wait.
    QString zeile(int ms = 10000);
    void befehl(const char* text);
    // The window's picture as the program draws it now, in device pixels.
    QImage bild(const char* fenster);
    // Where the middle of Start lies in the dialog, in device pixels; nothing without a dialog.
    std::optional<QPoint> knopf();
    // The exit status once the probe has ended by itself, or nothing after the wait.
    std::optional<int> ende(int ms = 5000);

private:
    QTemporaryDir bilder;
    QProcess ablauf;
};

// Where the picture shows, pixel for pixel, on the screen; nothing if it does not. With umkreis,
// each pixel of the screen may lie anywhere in the range of colours of the picture's pixel and
// its neighbours up to that many pixels away, as when a compositor has put the picture a
// fraction of a pixel off and filtered it; the pixels that far from its edges do not count.
std::optional<QPoint> fundstelle(const QImage& bildschirm, const QImage& bild, int umkreis = 0);
