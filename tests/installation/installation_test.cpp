#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "installation/pruefwerkzeug.h"
#include "sbom/sbom_pruefung.h"

namespace {

class Installation : public testing::TestWithParam<const char*> {};

TEST_P(Installation, legt_genau_die_dateien_ab_und_die_validatoren_nehmen_sie_an) {
    const QString prefix = GetParam();
    QTemporaryDir destdir;
    const Ergebnis installation =
        ausfuehren("cmake", {"--install", BAU_VERZEICHNIS, "--prefix", prefix}, destdir.path());
    ASSERT_EQ(installation.code, 0) << installation.ausgabe.toStdString();
    EXPECT_EQ(dateien_unter(destdir.path()), mit_prefix(prefix));

    const QDir wurzel(destdir.path() + prefix);
    const QString desktop = wurzel.filePath("share/applications/" + anwendungs_id + ".desktop");
    const Ergebnis eintrag = ausfuehren("desktop-file-validate", {desktop});
    EXPECT_EQ(eintrag.code, 0) << eintrag.ausgabe.toStdString();
    // Until a homepage is set, Debian 13's validator reports that none is named; that alone.
    const QStringList erlaubt =
        QString(HOMEPAGE).isEmpty() ? QStringList{"url-homepage-missing"} : QStringList{};
    EXPECT_EQ(
        ohne(metainfo_befunde(wurzel.filePath("share/metainfo/" + anwendungs_id + ".metainfo.xml")), erlaubt),
        QStringList{});

    QFile eintrag_datei(desktop);
    ASSERT_TRUE(eintrag_datei.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(eintrag_datei.readAll());
    for (const char* zeile : {"Name=Taktische Zeit", "Exec=taktische-zeit",
                              "Icon=de.quenlark.TaktischeZeit", "Categories=Utility;Clock;"})
        EXPECT_TRUE(text.split('\n').contains(zeile)) << zeile;

    EXPECT_TRUE(QFileInfo(wurzel.filePath("bin/taktische-zeit")).isExecutable());
    for (const int groesse : {16, 24, 32, 48, 64, 128, 256}) {
        const QString png =
            wurzel.filePath(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(groesse).arg(anwendungs_id));
        QImageReader bild(png);
        EXPECT_EQ(bild.format(), "png") << png.toStdString();
        EXPECT_EQ(bild.size(), QSize(groesse, groesse)) << png.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Prefixe, Installation,
                         testing::Values(VORGABE_PREFIX, "/opt/taktische-zeit"),
                         [](const auto& info) { return info.index == 0 ? "vorgabe" : "anderswo"; });

// The SBOM's time stamp is SOURCE_DATE_EPOCH, else the commit's time; a value that is not a whole
// number of seconds stops it. Its serial number follows the content: the same tree gives the same
// one, a changed file another.
TEST(Sbom, zeitstempel_und_seriennummer) {
    QTemporaryDir baum;
    QFile programm(baum.filePath("programm"));
    ASSERT_TRUE(programm.open(QIODevice::WriteOnly));
    programm.write("eins");
    programm.close();
    const auto erzeugen = [&](const std::optional<QString>& epoche) {
        QProcess lauf;
        auto umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.remove("SOURCE_DATE_EPOCH");
        if (epoche)
            umgebung.insert("SOURCE_DATE_EPOCH", *epoche);
        lauf.setProcessEnvironment(umgebung);
        lauf.setProcessChannelMode(QProcess::MergedChannels);
        lauf.start(SBOM_ERZEUGEN,
                   {"deb", "--wurzel", baum.path(), "--programm", "programm", "--ausgabe",
                    "sbom.json", "--name", "uhr", "--version", "1", "--hersteller", "Quenlark",
                    "--lizenz", "MIT", "--quelle", QUELL_VERZEICHNIS});
        lauf.waitForFinished();
        return std::pair{lauf.exitCode(), QString::fromUtf8(lauf.readAll())};
    };
    const auto metadaten = [&] {
        return sbom_lesen(baum.filePath("sbom.json"))["metadata"].toObject();
    };

    const QString commit_zeit =
        ausfuehren(QUELL_VERZEICHNIS "/tools/quellstand", {"zeit"}).ausgabe.trimmed();
    for (const auto& [epoche, zeit] :
         {std::pair{std::optional<QString>("0"), QString("1970-01-01T00:00:00Z")},
          std::pair{std::optional<QString>("1797390885"), QString("2026-12-16T03:14:45Z")},
          std::pair{std::optional<QString>(),
                    QDateTime::fromSecsSinceEpoch(commit_zeit.toLongLong())
                        .toUTC()
                        .toString(Qt::ISODate)}}) {
        const auto [code, ausgabe] = erzeugen(epoche);
        ASSERT_EQ(code, 0) << ausgabe.toStdString();
        EXPECT_EQ(metadaten()["timestamp"].toString(), zeit)
            << epoche.value_or("unset").toStdString();
    }
    for (const char* falsch : {"1.5", "", "morgen"}) {
        const auto [code, ausgabe] = erzeugen(QString(falsch));
        EXPECT_NE(code, 0) << falsch;
        EXPECT_TRUE(ausgabe.contains("SOURCE_DATE_EPOCH")) << ausgabe.toStdString();
    }

    ASSERT_EQ(erzeugen(QString("0")).first, 0);
    const QString nummer = sbom_lesen(baum.filePath("sbom.json"))["serialNumber"].toString();
    EXPECT_TRUE(nummer.startsWith("urn:uuid:")) << nummer.toStdString();
    ASSERT_EQ(erzeugen(QString("0")).first, 0);
    EXPECT_EQ(sbom_lesen(baum.filePath("sbom.json"))["serialNumber"].toString(), nummer);
    ASSERT_TRUE(programm.open(QIODevice::WriteOnly));
    programm.write("zwei");
    programm.close();
    ASSERT_EQ(erzeugen(QString("0")).first, 0);
    EXPECT_NE(sbom_lesen(baum.filePath("sbom.json"))["serialNumber"].toString(), nummer);
}

// What a tree was made from (tools/quellstand): in a tree that git archive made, as a release
// tarball is, the commit and its time that git wrote into it; in a copy that has neither git nor
// what git archive writes, no commit ("-") and the time of the changelog's latest entry.
TEST(Quellstand, aus_dem_archiv_und_aus_dem_changelog) {
    QTemporaryDir baum;
    const auto quellstand = [&] {
        return ausfuehren(baum.filePath("tools/quellstand"), {}).ausgabe.trimmed();
    };
    if (QFileInfo::exists(QUELL_VERZEICHNIS "/.git")) {
        const Ergebnis archiv =
            ausfuehren("sh", {"-c", "git -C \"$0\" archive HEAD | tar -x -C \"$1\"",
                              QUELL_VERZEICHNIS, baum.path()});
        ASSERT_EQ(archiv.code, 0) << archiv.ausgabe.toStdString();
        const auto git = [](const QStringList& argumente) {
            return ausfuehren("git", QStringList{"-C", QUELL_VERZEICHNIS} + argumente)
                .ausgabe.trimmed();
        };
        EXPECT_EQ(quellstand(),
                  git({"rev-parse", "HEAD"}) + " " + git({"log", "-1", "--format=%ct"}));
    } else {
        // A release tarball itself: its own tools and changelog.
        ASSERT_TRUE(QDir().mkpath(baum.filePath("tools")) &&
                    QDir().mkpath(baum.filePath("debian")));
        ASSERT_TRUE(
            QFile::copy(QUELL_VERZEICHNIS "/tools/quellstand", baum.filePath("tools/quellstand")));
        ASSERT_TRUE(QFile::copy(QUELL_VERZEICHNIS "/debian/changelog",
                                baum.filePath("debian/changelog")));
    }

    // Without what git archive wrote, the changelog's date: " -- Name <address>  DATE".
    QFile skript(baum.filePath("tools/quellstand"));
    ASSERT_TRUE(skript.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(skript.readAll());
    skript.close();
    text.replace(QRegularExpression("\narchiv='[^']*'\n"), "\narchiv='$Format:%H %ct$'\n");
    ASSERT_TRUE(skript.open(QIODevice::WriteOnly | QIODevice::Truncate));
    skript.write(text.toUtf8());
    skript.close();
    QFile changelog(baum.filePath("debian/changelog"));
    ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
    const auto unterschrift = QRegularExpression("\n -- [^\n]*  ([^\n]+)\n")
                                  .match(QString::fromUtf8(changelog.readAll()));
    ASSERT_TRUE(unterschrift.hasMatch());
    const QDateTime datum = QDateTime::fromString(unterschrift.captured(1), Qt::RFC2822Date);
    ASSERT_TRUE(datum.isValid()) << unterschrift.captured(1).toStdString();
    EXPECT_EQ(quellstand(), "- " + QString::number(datum.toSecsSinceEpoch()));
}

} // namespace
