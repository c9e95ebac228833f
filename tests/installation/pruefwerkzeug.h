// What the tests of the install and of the Debian packages share: running a program, the files
// below a folder, the findings of a checker, and what an install lays out.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStringList>

#include <ostream>

// Readable failure messages for texts and lists of them.
inline void PrintTo(const QString& text, std::ostream* aus) {
    *aus << '"' << text.toStdString() << '"';
}

inline const QString anwendungs_id = "de.quenlark.TaktischeZeit";

// What an install lays out below its prefix, and nothing else.
inline QStringList erwartete_dateien() {
    QStringList dateien{"bin/taktische-zeit",
                        "share/applications/" + anwendungs_id + ".desktop",
                        "share/icons/hicolor/scalable/apps/" + anwendungs_id + ".svg",
                        "share/metainfo/" + anwendungs_id + ".metainfo.xml",
                        "share/man/man1/taktische-zeit.1"};
    for (const int groesse : {16, 24, 32, 48, 64, 128, 256})
        dateien << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(groesse).arg(anwendungs_id);
    dateien.sort();
    return dateien;
}

// The same below a prefix such as /usr, without its leading slash.
inline QStringList mit_prefix(const QString& prefix) {
    QStringList dateien;
    for (const QString& datei : erwartete_dateien())
        dateien << QDir(prefix.mid(1)).filePath(datei);
    return dateien;
}

struct Ergebnis {
    int code;
    QString ausgabe;
};

inline Ergebnis ausfuehren(const QString& programm, const QStringList& argumente,
                           const QString& destdir = {}) {
    QProcess prozess;
    if (!destdir.isEmpty()) {
        auto umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("DESTDIR", destdir);
        prozess.setProcessEnvironment(umgebung);
    }
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    prozess.start(programm, argumente);
    // No limit of its own: ctest's timeout ends a step that hangs.
    if (!prozess.waitForFinished(-1))
        return {-1, "did not start"};
    return {prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1,
            QString::fromUtf8(prozess.readAll())};
}

// Every file and link below a folder, relative to it, sorted.
inline QStringList dateien_unter(const QString& wurzel) {
    QStringList dateien;
    QDirIterator it(wurzel, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << QDir(wurzel).relativeFilePath(it.next());
    dateien.sort();
    return dateien;
}

// The tags of a checker's errors and warnings, from lines such as "W: <name>: <tag> <details>".
// A checker that fails without naming a finding yields its whole output instead.
inline QStringList befunde(const Ergebnis& pruefung) {
    QStringList tags;
    for (const QString& zeile : pruefung.ausgabe.split('\n'))
        if (zeile.startsWith("E: ") || zeile.startsWith("W: "))
            tags << zeile.section(' ', 2, 2);
    if (pruefung.code != 0 && tags.isEmpty())
        tags << pruefung.ausgabe;
    return tags;
}

inline QStringList metainfo_befunde(const QString& metainfo) {
    return befunde(ausfuehren("appstreamcli", {"validate", "--no-net", metainfo}));
}

inline QStringList ohne(QStringList tags, const QStringList& erlaubt) {
    tags.removeIf([&](const QString& tag) { return erlaubt.contains(tag); });
    return tags;
}
