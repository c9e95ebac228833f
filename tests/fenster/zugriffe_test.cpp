#include "x_sitzung.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What the program touches, read from a trace of all its calls that name a file and all its
// socket calls, from launch through Start and a few refreshes to the close of the main window.
// It runs with an empty home folder of its own and a session bus of its own, as on a desktop.

// One traced call: its name, its arguments as strace prints them, and the file it names.
struct Aufruf {
    QString name;
    QString argumente;
    QString pfad; // the first string argument, which is the path for every call that has one
};

// The trace is one file per thread (strace -ff), so that no call is split by another thread's.
QList<Aufruf> spur_lesen(const QString& ordner, const QString& name) {
    // "openat(AT_FDCWD, "/etc/fonts/fonts.conf", O_RDONLY) = 3"
    static const QRegularExpression zeile(R"(^(\w+)\((.*)$)");
    static const QRegularExpression zeichenkette(R"re("((?:[^"\\]|\\.)*)")re");
    QList<Aufruf> aufrufe;
    for (const QFileInfo& datei : QDir(ordner).entryInfoList({name + ".*"}, QDir::Files)) {
        QFile f(datei.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString& text : QString::fromUtf8(f.readAll()).split('\n')) {
            const auto treffer = zeile.match(text);
            if (!treffer.hasMatch())
                continue;
            const QString argumente = treffer.captured(2);
            aufrufe.append(
                {treffer.captured(1), argumente, zeichenkette.match(argumente).captured(1)});
        }
    }
    return aufrufe;
}

QString als_text(const Aufruf& aufruf) {
    return aufruf.name + "(" + aufruf.argumente.left(200);
}

// Calls that create, change or remove a file or directory by its name.
const QStringList aendernde_aufrufe = {
    "creat",     "mkdir",    "mkdirat",   "rmdir",       "unlink",      "unlinkat",
    "rename",    "renameat", "renameat2", "link",        "linkat",      "symlink",
    "symlinkat", "truncate", "chmod",     "fchmodat",    "chown",       "lchown",
    "fchownat",  "utime",    "utimes",    "utimensat",   "futimesat",   "mknod",
    "mknodat",   "setxattr", "lsetxattr", "removexattr", "lremovexattr"};

bool schreibt(const Aufruf& aufruf) {
    static const QRegularExpression schreibend(R"(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)");
    if (aufruf.name.startsWith("open"))
        return schreibend.match(aufruf.argumente).hasMatch();
    return aendernde_aufrufe.contains(aufruf.name);
}

// The one thing the toolkit writes: without XDG_RUNTIME_DIR, Qt makes its runtime directory
// runtime-<user> (mode 0700) in the temporary folder ($TMPDIR, else /tmp) at start-up if it is
// missing, and corrects its mode.
bool laufzeitordner_von_qt(const Aufruf& aufruf) {
    static const QRegularExpression ordner("^" + QRegularExpression::escape(QDir::tempPath()) +
                                           "/runtime-[^/]+$");
    return (aufruf.name == "mkdir" || aufruf.name == "chmod") &&
           ordner.match(aufruf.pfad).hasMatch();
}

// What the libraries below the program look for in any user's home folder, relative to it.
// None of it is the program's: each library reads the same for every program that uses it.
const QStringList bibliotheken_im_heim = {
    // fontconfig: the user's font configuration, fonts and font caches
    ".config/fontconfig/",
    ".fonts.conf",
    ".fonts",
    ".local/share/fonts",
    ".cache/fontconfig/",
    ".fontconfig/",
    // libxcb: the credentials for the X display
    ".Xauthority",
    // Xlib's resource database and libXcursor: cursor size and theme, and the cursor themes
    ".Xdefaults",
    ".icons/",
    ".local/share/icons/",
    // libxkbcommon, through the toolkit's input method: the user's compose sequences
    ".XCompose",
    ".config/XCompose",
    // Qt: logging rules that apply to every Qt program
    ".config/QtProject/",
};

// Beside the program, Qt looks for plugin folders and for a qt.conf, as beside any Qt program.
bool qt_neben_dem_programm(const Aufruf& aufruf, const QString& programm_ordner) {
    const QFileInfo info(aufruf.pfad);
    if (aufruf.pfad == programm_ordner)
        return true;
    if (info.absolutePath() != programm_ordner)
        return false;
    return info.fileName() == "qt.conf" || info.fileName() == "qt6.conf" ||
           (aufruf.name.startsWith("open") && aufruf.argumente.contains("O_DIRECTORY"));
}

TEST(Zugriffe, schreibt_nichts_lauscht_nirgends_und_liest_nichts_eigenes) {
    XSitzung x;
    QTemporaryDir ablage;
    ASSERT_TRUE(ablage.isValid());
    const QString heim = ablage.filePath("heim");
    ASSERT_TRUE(QDir().mkpath(heim));

    QProcess bus;
    const QString bus_pfad = ablage.filePath("bus");
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                              "--address=unix:path=" + bus_pfad});
    ASSERT_TRUE(bus.waitForStarted() && bus.waitForReadyRead(10000)) << "dbus-daemon";
    const QString bus_adresse = QString::fromUtf8(bus.readLine()).trimmed();

    QProcessEnvironment umgebung;
    umgebung.insert("HOME", heim);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "XDG_RUNTIME_DIR", "XAUTHORITY"})
        umgebung.insert(name, "");
    umgebung.insert("DBUS_SESSION_BUS_ADDRESS", bus_adresse);
    // LeakSanitizer, in a build with sanitizers, cannot work under a tracer.
    umgebung.insert("ASAN_OPTIONS", "detect_leaks=0");
    // A freshly installed system may hold a font folder's cache out of date (another package's
    // trigger changed the folder after fontconfig's had run), and the first program to draw
    // text renews it. That housekeeping is done here first, in the program's environment, so
    // that the trace holds only what the program itself writes.
    QProcess schriften;
    schriften.setProcessEnvironment(x.umgebung(umgebung));
    schriften.start("fc-cache", {});
    schriften.waitForFinished(60000);

    const QString spur_datei = ablage.filePath("spur");
    {
        Programm programm(x, umgebung,
                          {"strace", "-ff", "-qq", "-s", "4096", "-e", "signal=none", "-e",
                           "trace=%file,%network", "-o", spur_datei});
        ASSERT_FALSE(starten(x).isEmpty());
        QThread::msleep(3000); // a few refreshes, and a new minute now and then
        x.befehl("wmctrl", {"-c", haupt_titel});
        EXPECT_EQ(programm.ende_warten(10000), 0);
    }
    bus.terminate();
    bus.waitForFinished();

    const QList<Aufruf> spur = spur_lesen(ablage.path(), "spur");
    const QString programm_pfad = QFileInfo(TAKTISCHE_ZEIT_PROGRAMM).absoluteFilePath();
    const QString programm_ordner = QFileInfo(TAKTISCHE_ZEIT_PROGRAMM).absolutePath();
    const QString baum = QDir(programm_ordner + "/../..").absolutePath();
    const QString anzeige_nummer = x.display().mid(1);
    // The display's socket, in the abstract namespace or as a file.
    const QRegularExpression anzeige_socket(
        QString(R"(sun_path=@?"/tmp/\.X11-unix/X%1")").arg(anzeige_nummer));

    QStringList geschrieben, fremde_sockets, eigene_dateien, fremde_programme;
    bool mit_der_anzeige_verbunden = false;
    for (const Aufruf& aufruf : spur) {
        if (schreibt(aufruf) && !laufzeitordner_von_qt(aufruf))
            geschrieben << als_text(aufruf);

        if (aufruf.name == "socket" && !aufruf.argumente.startsWith("AF_UNIX,"))
            fremde_sockets << als_text(aufruf);
        if (QStringList{"bind", "listen", "accept", "accept4"}.contains(aufruf.name))
            fremde_sockets << als_text(aufruf);
        if (aufruf.name == "connect") {
            if (anzeige_socket.match(aufruf.argumente).hasMatch())
                mit_der_anzeige_verbunden |= aufruf.argumente.contains(") = 0");
            // Qt's accessibility bridge asks the session bus whether a screen reader runs, and
            // glibc asks its name-service cache daemon, if there is one, for the user's name.
            else if (!aufruf.argumente.contains("sun_path=\"" + bus_pfad + "\"") &&
                     !aufruf.argumente.contains(R"(sun_path="/var/run/nscd/socket")"))
                fremde_sockets << als_text(aufruf);
        }

        if (aufruf.name == "execve" && aufruf.pfad != programm_pfad)
            fremde_programme << als_text(aufruf);

        // The program's own path, and the folders on the way to it, which resolving that path
        // visits.
        if (aufruf.pfad.isEmpty() || aufruf.pfad == programm_pfad ||
            programm_pfad.startsWith(aufruf.pfad + "/"))
            continue;
        // The tree the program was built in may bear its name (a clone is called
        // taktische-zeit); only what lies beyond it counts.
        const QString ohne_baum = aufruf.pfad == baum || aufruf.pfad.startsWith(baum + "/")
                                      ? aufruf.pfad.mid(baum.size())
                                      : aufruf.pfad;
        const bool nach_dem_programm_benannt =
            ohne_baum.contains("taktische", Qt::CaseInsensitive) ||
            ohne_baum.contains("quenlark", Qt::CaseInsensitive);
        const QString im_heim =
            aufruf.pfad.startsWith(heim + "/") ? aufruf.pfad.mid(heim.size() + 1) : QString();
        const bool bibliothek_im_heim =
            std::ranges::any_of(bibliotheken_im_heim,
                                [&](const QString& anfang) { return im_heim.startsWith(anfang); });
        if (qt_neben_dem_programm(aufruf, programm_ordner))
            continue;
        if (nach_dem_programm_benannt || (aufruf.pfad.startsWith(heim) && !bibliothek_im_heim) ||
            aufruf.pfad.startsWith(programm_ordner + "/"))
            eigene_dateien << als_text(aufruf);
    }

    ASSERT_GT(spur.size(), 100) << "the trace holds the program's calls";
    EXPECT_TRUE(mit_der_anzeige_verbunden) << "the trace shows the display connection";
    EXPECT_TRUE(geschrieben.isEmpty()) << "writes:\n" << geschrieben.join('\n').toStdString();
    EXPECT_TRUE(fremde_sockets.isEmpty()) << "sockets:\n"
                                          << fremde_sockets.join('\n').toStdString();
    EXPECT_TRUE(eigene_dateien.isEmpty()) << "own files:\n"
                                          << eigene_dateien.join('\n').toStdString();
    EXPECT_TRUE(fremde_programme.isEmpty()) << "programs started:\n"
                                            << fremde_programme.join('\n').toStdString();
}

} // namespace
