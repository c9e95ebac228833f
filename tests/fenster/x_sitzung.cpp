#include "x_sitzung.h"

#include "tinte.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

bool warten_bis(const std::function<bool()>& bedingung, int ms) {
    QElapsedTimer uhr;
    uhr.start();
    while (!bedingung()) {
        if (uhr.elapsed() >= ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

XSitzung::XSitzung(QSize bildschirm) {
    // Now and then, while other tests' servers come and go, openbox cannot open a display that
    // has only just come up and ends at once. The session then starts afresh on a new server.
    for (int versuch = 0; versuch < 3; ++versuch) {
        if (hochfahren(bildschirm))
            return;
        beenden();
    }
    throw std::runtime_error("no X server with openbox came up");
}

XSitzung::~XSitzung() {
    beenden();
}

bool XSitzung::hochfahren(QSize bildschirm) {
    // Xvfb picks a free display number itself and writes it to the given descriptor (1: stdout).
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                        QString("%1x%2x24").arg(bildschirm.width()).arg(bildschirm.height()),
                        "-nolisten", "tcp", "-dpi", "96"});
    if (!xvfb.waitForStarted() || !xvfb.waitForReadyRead(10000))
        return false;
    anzeige = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();

    // openbox claims the screen long before it handles windows: a window mapped in between can
    // wait in openbox's own event queue until some other event arrives, which on a quiet display
    // never happens. The command given with --startup runs once openbox has finished starting;
    // it writes a line to openbox's output, which is ours to read.
    const QByteArray bereit = "openbox bereit";
    wm.setProcessEnvironment(umgebung());
    wm.start("openbox", {"--startup", "echo " + bereit});
    QElapsedTimer uhr;
    uhr.start();
    while (wm.waitForReadyRead(static_cast<int>(std::max<qint64>(0, 10000 - uhr.elapsed()))))
        while (wm.canReadLine())
            if (wm.readLine().trimmed() == bereit)
                return true;
    return false;
}

void XSitzung::beenden() {
    for (QProcess* prozess : {&wm, &xvfb}) {
        prozess->terminate();
        if (!prozess->waitForFinished(3000))
            prozess->kill();
        prozess->waitForFinished();
    }
}

QProcessEnvironment XSitzung::umgebung(const QProcessEnvironment& zusatz) const {
    auto umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("DISPLAY", anzeige);
    umgebung.remove("QT_QPA_PLATFORM");
    umgebung.remove("WAYLAND_DISPLAY");
    // The release build's time stamp, which make exports, is nothing a user's program sees;
    // fontconfig reads it, and counts its caches stale when it is set.
    umgebung.remove("SOURCE_DATE_EPOCH");
    for (const QString& name : zusatz.keys())
        umgebung.insert(name, zusatz.value(name));
    return umgebung;
}

QString XSitzung::befehl(const QString& programm, const QStringList& argumente) const {
    QProcess prozess;
    prozess.setProcessEnvironment(umgebung());
    prozess.start(programm, argumente);
    if (!prozess.waitForFinished(20000) || prozess.exitStatus() != QProcess::NormalExit ||
        prozess.exitCode() != 0)
        return {};
    return QString::fromUtf8(prozess.readAllStandardOutput());
}

std::optional<QString> XSitzung::fenster_warten(const QString& titel, int ms) const {
    QString id;
    warten_bis(
        [&] {
            id = befehl("xdotool", {"search", "--onlyvisible", "--name", titel}).trimmed();
            return !id.isEmpty();
        },
        ms);
    if (id.isEmpty())
        return std::nullopt;
    return id.section('\n', 0, 0);
}

bool XSitzung::ist_sichtbar(const QString& titel) const {
    return !befehl("xdotool", {"search", "--onlyvisible", "--name", titel}).trimmed().isEmpty();
}

QRect XSitzung::geometrie(const QString& fenster) const {
    const QString info = befehl("xwininfo", {"-id", fenster});
    const auto wert = [&](const char* name) {
        const QRegularExpression muster(QString("%1:\\s*(-?\\d+)").arg(name));
        return muster.match(info).captured(1).toInt();
    };
    return {wert("Absolute upper-left X"), wert("Absolute upper-left Y"), wert("Width"),
            wert("Height")};
}

QImage XSitzung::bildschirmfoto(const QString& fenster, bool mit_rahmen) const {
    QProcess prozess;
    prozess.setProcessEnvironment(umgebung());
    QStringList argumente{"-window", fenster, "png:-"};
    if (mit_rahmen)
        argumente.prepend("-frame");
    prozess.start("import", argumente);
    prozess.waitForFinished(20000);
    return QImage::fromData(prozess.readAllStandardOutput(), "PNG");
}

QImage XSitzung::groesse_setzen(const QString& fenster, int breite, int hoehe) const {
    befehl("xdotool",
           {"windowsize", "--sync", fenster, QString::number(breite), QString::number(hoehe)});
    QThread::msleep(600);
    QImage bild = bildschirmfoto(fenster);
    QRect text = tinte(bild);
    warten_bis(
        [&] {
            QThread::msleep(200);
            bild = bildschirmfoto(fenster);
            return std::exchange(text, tinte(bild)) == text;
        },
        5000);
    return bild;
}

Programm::Programm(const XSitzung& sitzung, const QProcessEnvironment& zusatz,
                   const QStringList& vorsatz, const QString& pfad) {
    ablauf.setProcessEnvironment(sitzung.umgebung(zusatz));
    ablauf.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (vorsatz.isEmpty())
        ablauf.start(pfad, {});
    else
        ablauf.start(vorsatz.front(), vorsatz.mid(1) << pfad);
    ablauf.waitForStarted();
}

Programm::~Programm() {
    if (ablauf.state() != QProcess::NotRunning) {
        ablauf.kill();
        ablauf.waitForFinished();
    }
}

std::optional<int> Programm::ende_warten(int ms) {
    if (!ablauf.waitForFinished(ms) || ablauf.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return ablauf.exitCode();
}

void fenster_melden(const XSitzung& x, const char* was) {
    QStringList benannt;
    for (const QString& zeile : x.befehl("xwininfo", {"-root", "-tree"}).split('\n'))
        if (zeile.contains("\": ("))
            benannt << zeile.trimmed();
    // Windows with the program's titles, mapped or not, and how far the window manager took them.
    QStringList unsere;
    for (const QString& titel : {dialog_titel, haupt_titel})
        for (const QString& id : x.befehl("xdotool", {"search", "--name", titel}).split('\n'))
            if (!id.isEmpty())
                unsere << id + " " + titel + ": " +
                              x.befehl("xwininfo", {"-id", id})
                                  .section("Map State: ", 1, 1)
                                  .section('\n', 0, 0) +
                              ", " + x.befehl("xprop", {"-id", id, "WM_STATE"}).simplified();
    // The test's own processes (the server, the window manager, the program): whether each still
    // runs, and where in the kernel it waits.
    QStringList prozesse;
    for (const auto& [pid, zustand] : eigene_kinder()) {
        QFile wchan(QString("/proc/%1/wchan").arg(pid));
        wchan.open(QIODevice::ReadOnly);
        prozesse << QString("%1 %2 %3 %4")
                        .arg(pid)
                        .arg(zustand)
                        .arg(QString::fromLatin1(wchan.readAll()), befehlszeile(pid));
    }
    std::fprintf(stderr,
                 "%s; named windows on %s:\n%s\nmanaged:\n%s\nthe program's windows:\n%s\n"
                 "processes of this test:\n%s\n",
                 was, qPrintable(x.display()), qPrintable(benannt.join('\n')),
                 qPrintable(x.befehl("wmctrl", {"-lG"})), qPrintable(unsere.join('\n')),
                 qPrintable(prozesse.join('\n')));
}

QString starten(const XSitzung& x, const QString& titel) {
    // Generous waits: on a machine busy with other tests a start may take seconds; a program that
    // never shows its windows still fails, and says what the display held.
    const auto dialog = x.fenster_warten(dialog_titel);
    if (!dialog) {
        fenster_melden(x, "no dialog after 30 s");
        return {};
    }
    // Start is the dialog's default button. The key goes where the input focus is: ask the window
    // manager to activate the dialog, and also give it the focus directly, so that a slow or
    // declined activation does not swallow the key. Press again while the dialog is still up.
    for (int versuch = 0; versuch < 3 && x.ist_sichtbar(dialog_titel); ++versuch) {
        x.befehl("xdotool", {"windowactivate", *dialog});
        x.befehl("xdotool", {"windowfocus", "--sync", *dialog, "key", "Return"});
        if (const auto haupt = x.fenster_warten(titel, 5000))
            return *haupt;
    }
    // The last press may have closed the dialog with the main window still on its way.
    if (const auto haupt = x.fenster_warten(titel, 10000))
        return *haupt;
    fenster_melden(x, "no main window after pressing Start");
    return {};
}

std::map<pid_t, char> eigene_kinder() {
    std::map<pid_t, char> kinder;
    const pid_t ich = ::getpid();
    for (const QString& eintrag : QDir("/proc").entryList(QDir::Dirs)) {
        bool zahl = false;
        const pid_t pid = eintrag.toInt(&zahl);
        QFile stat("/proc/" + eintrag + "/stat");
        if (!zahl || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const QByteArray zeile = stat.readAll();
        const QList<QByteArray> felder = zeile.mid(zeile.lastIndexOf(')') + 2).split(' ');
        if (felder.size() > 1 && felder[1].toInt() == ich)
            kinder[pid] = felder[0].at(0);
    }
    return kinder;
}

QString befehlszeile(pid_t pid) {
    QFile datei(QString("/proc/%1/cmdline").arg(pid));
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(datei.readAll().replace('\0', ' ')).trimmed();
}

QStringList farbfolge(const QImage& bild) {
    // Only clear, saturated pixels count; the anti-aliased edges in between are skipped.
    const auto farbe = [](QRgb p) -> QString {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (b > 200 && r < 60 && g < 60)
            return "blue";
        if (r > 200 && g > 200 && b < 60)
            return "yellow";
        if (g > 100 && r < 60 && b < 60)
            return "green";
        if (r > 200 && g > 200 && b > 200)
            return "white";
        return {};
    };
    QStringList folge;
    for (int x = 0; x < bild.width(); ++x) {
        for (int y = 0; y < bild.height(); ++y) {
            const QString f = farbe(bild.pixel(x, y));
            if (!f.isEmpty()) {
                if (folge.isEmpty() || folge.back() != f)
                    folge.append(f);
                break;
            }
        }
    }
    return folge;
}
