#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString id = "de.quenlark.TaktischeZeit";

// What an install lays out below its prefix, and nothing else.
QStringList erwartete_dateien() {
    QStringList dateien{"bin/taktische-zeit", "share/applications/" + id + ".desktop",
                        "share/icons/hicolor/scalable/apps/" + id + ".svg",
                        "share/metainfo/" + id + ".metainfo.xml"};
    for (const int groesse : {16, 24, 32, 48, 64, 128, 256})
        dateien << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(groesse).arg(id);
    dateien.sort();
    return dateien;
}

struct Ergebnis {
    int code;
    QString ausgabe;
};

Ergebnis ausfuehren(const QString& programm, const QStringList& argumente,
                    const QString& destdir = {}) {
    QProcess prozess;
    if (!destdir.isEmpty()) {
        auto umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("DESTDIR", destdir);
        prozess.setProcessEnvironment(umgebung);
    }
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    prozess.start(programm, argumente);
    if (!prozess.waitForFinished(120000))
        return {-1, "timed out"};
    return {prozess.exitStatus() == QProcess::NormalExit ? prozess.exitCode() : -1,
            QString::fromUtf8(prozess.readAll())};
}

// Every file and link below a folder, relative to it, sorted.
QStringList dateien_unter(const QString& wurzel) {
    QStringList dateien;
    QDirIterator it(wurzel, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        dateien << QDir(wurzel).relativeFilePath(it.next());
    dateien.sort();
    return dateien;
}

QStringList mit_prefix(const QString& prefix) {
    QStringList dateien;
    for (const QString& datei : erwartete_dateien())
        dateien << QDir(prefix.mid(1)).filePath(datei);
    return dateien;
}

class Installation : public testing::TestWithParam<const char*> {};

TEST_P(Installation, legt_genau_die_dateien_ab_und_die_validatoren_nehmen_sie_an) {
    const QString prefix = GetParam();
    QTemporaryDir destdir;
    const Ergebnis installation =
        ausfuehren("cmake", {"--install", BAU_VERZEICHNIS, "--prefix", prefix}, destdir.path());
    ASSERT_EQ(installation.code, 0) << installation.ausgabe.toStdString();
    EXPECT_EQ(dateien_unter(destdir.path()), mit_prefix(prefix));

    const QDir wurzel(destdir.path() + prefix);
    const QString desktop = wurzel.filePath("share/applications/" + id + ".desktop");
    const Ergebnis eintrag = ausfuehren("desktop-file-validate", {desktop});
    EXPECT_EQ(eintrag.code, 0) << eintrag.ausgabe.toStdString();
    const Ergebnis metainfo =
        ausfuehren("appstreamcli", {"validate", "--no-net",
                                    wurzel.filePath("share/metainfo/" + id + ".metainfo.xml")});
    EXPECT_EQ(metainfo.code, 0) << metainfo.ausgabe.toStdString();

    QFile eintrag_datei(desktop);
    ASSERT_TRUE(eintrag_datei.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(eintrag_datei.readAll());
    for (const char* zeile : {"Name=Taktische Zeit", "Exec=taktische-zeit",
                              "Icon=de.quenlark.TaktischeZeit", "Categories=Utility;Clock;"})
        EXPECT_TRUE(text.split('\n').contains(zeile)) << zeile;

    EXPECT_TRUE(QFileInfo(wurzel.filePath("bin/taktische-zeit")).isExecutable());
    for (const int groesse : {16, 24, 32, 48, 64, 128, 256}) {
        const QString png =
            wurzel.filePath(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(groesse).arg(id));
        QImageReader bild(png);
        EXPECT_EQ(bild.format(), "png") << png.toStdString();
        EXPECT_EQ(bild.size(), QSize(groesse, groesse)) << png.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Prefixe, Installation,
                         testing::Values(VORGABE_PREFIX, "/opt/taktische-zeit"),
                         [](const auto& info) { return info.index == 0 ? "vorgabe" : "anderswo"; });

TEST(DebianPaket, steuerfelder_und_dateien) {
    QTemporaryDir ablage;
    const Ergebnis cpack =
        ausfuehren("cpack", {"--config", QString(BAU_VERZEICHNIS) + "/CPackConfig.cmake", "-G",
                             "DEB", "-B", ablage.path()});
    ASSERT_EQ(cpack.code, 0) << cpack.ausgabe.toStdString();
    const QString architektur = ausfuehren("dpkg", {"--print-architecture"}).ausgabe.trimmed();
    const QString paket =
        QDir(ablage.path()).filePath(QString("taktische-zeit_%1_%2.deb").arg(VERSION, architektur));
    ASSERT_TRUE(QFile::exists(paket)) << paket.toStdString();

    const auto feld = [&](const char* name) {
        return ausfuehren("dpkg-deb", {"--field", paket, name}).ausgabe.trimmed();
    };
    EXPECT_EQ(feld("Package"), "taktische-zeit");
    EXPECT_EQ(feld("Version"), VERSION);
    EXPECT_EQ(feld("Architecture"), architektur);
    EXPECT_EQ(feld("Section"), "utils");
    EXPECT_FALSE(feld("Maintainer").isEmpty());
    EXPECT_FALSE(feld("Description").isEmpty());

    // The libraries dpkg-shlibdeps found in the program, and the font that stands in for Arial.
    QStringList abhaengigkeiten;
    for (const QString& eintrag : feld("Depends").split(','))
        abhaengigkeiten << eintrag.trimmed().section(' ', 0, 0);
    for (const char* noetig : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6",
                               "fonts-liberation2"})
        EXPECT_TRUE(abhaengigkeiten.contains(noetig))
            << noetig << " in " << feld("Depends").toStdString();

    // The same files as an install to /usr, and nothing else; the program stripped.
    const Ergebnis auspacken =
        ausfuehren("dpkg-deb", {"--extract", paket, ablage.filePath("inhalt")});
    ASSERT_EQ(auspacken.code, 0) << auspacken.ausgabe.toStdString();
    EXPECT_EQ(dateien_unter(ablage.filePath("inhalt")), mit_prefix("/usr"));
    const QString programm = ablage.filePath("inhalt/usr/bin/taktische-zeit");
    EXPECT_TRUE(ausfuehren("file", {"-b", programm}).ausgabe.contains(", stripped"));
}

} // namespace
