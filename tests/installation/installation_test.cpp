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

#include "sbom/sbom_pruefung.h"

// Readable failure messages for texts and lists of them.
void PrintTo(const QString& text, std::ostream* aus) {
    *aus << '"' << text.toStdString() << '"';
}

namespace {

const QString id = "de.quenlark.TaktischeZeit";

// What an install lays out below its prefix, and nothing else.
QStringList erwartete_dateien() {
    QStringList dateien{"bin/taktische-zeit",
                        "share/applications/" + id + ".desktop",
                        "share/icons/hicolor/scalable/apps/" + id + ".svg",
                        "share/metainfo/" + id + ".metainfo.xml",
                        "share/man/man1/taktische-zeit.1.gz",
                        "share/doc/taktische-zeit/copyright",
                        "share/doc/taktische-zeit/changelog.gz"};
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
    // No limit of its own: a separate build takes minutes on a busy machine, and ctest's
    // timeout ends a step that hangs.
    if (!prozess.waitForFinished(-1))
        return {-1, "did not start"};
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

// The tags of a checker's errors and warnings, from lines such as "W: <name>: <tag> <details>".
// A checker that fails without naming a finding yields its whole output instead.
QStringList befunde(const Ergebnis& pruefung) {
    QStringList tags;
    for (const QString& zeile : pruefung.ausgabe.split('\n'))
        if (zeile.startsWith("E: ") || zeile.startsWith("W: "))
            tags << zeile.section(' ', 2, 2);
    if (pruefung.code != 0 && tags.isEmpty())
        tags << pruefung.ausgabe;
    return tags;
}

QStringList metainfo_befunde(const QString& metainfo) {
    return befunde(ausfuehren("appstreamcli", {"validate", "--no-net", metainfo}));
}

QStringList lintian_befunde(const QString& paket) {
    return befunde(ausfuehren("lintian", {paket}));
}

QStringList ohne(QStringList tags, const QStringList& erlaubt) {
    tags.removeIf([&](const QString& tag) { return erlaubt.contains(tag); });
    return tags;
}

// The gzip header of a reproducible file: no stored file name, no time stamp (gzip -n).
bool ohne_name_und_zeit(const QString& datei) {
    QFile gz(datei);
    if (!gz.open(QIODevice::ReadOnly))
        return false;
    const QByteArray kopf = gz.read(8);
    constexpr char fname = 0x08;
    return kopf.size() == 8 && kopf.startsWith("\x1f\x8b") && (kopf[3] & fname) == 0 &&
           kopf.mid(4, 4) == QByteArray(4, '\0');
}

// A field of this system's /etc/os-release, without its quotes.
QString os_release(const QString& feld) {
    QFile datei("/etc/os-release");
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    for (const QString& zeile : QString::fromUtf8(datei.readAll()).split('\n'))
        if (zeile.startsWith(feld + "="))
            return zeile.mid(feld.size() + 1).remove('"');
    return {};
}

QString paket_in(const QString& ordner) {
    const QString architektur = ausfuehren("dpkg", {"--print-architecture"}).ausgabe.trimmed();
    return QDir(ordner).filePath(
        QString("taktische-zeit_%1_%2.deb").arg(PAKET_VERSION, architektur));
}

QStringList mit_prefix(const QString& prefix) {
    QStringList dateien;
    for (const QString& datei : erwartete_dateien())
        dateien << QDir(prefix.mid(1)).filePath(datei);
    return dateien;
}

// The paths that the manual page's FILES section (DATEIEN) lists, each the tag of an entry (.TP,
// .TQ), some as patterns.
QStringList handbuch_dateien(const QString& seite) {
    const QString text = ausfuehren("gzip", {"-dc", seite}).ausgabe;
    QStringList pfade;
    bool in_dateien = false;
    QString davor;
    for (const QString& zeile : text.split('\n')) {
        if (zeile.startsWith(".SH "))
            in_dateien = zeile == ".SH DATEIEN";
        else if (in_dateien && (davor == ".TP" || davor == ".TQ") && zeile.startsWith(".I "))
            pfade << zeile.mid(3);
        davor = zeile;
    }
    return pfade;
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
    // Until a homepage is set, Debian 13's validator reports that none is named; that alone.
    const QStringList erlaubt =
        QString(HOMEPAGE).isEmpty() ? QStringList{"url-homepage-missing"} : QStringList{};
    EXPECT_EQ(
        ohne(metainfo_befunde(wurzel.filePath("share/metainfo/" + id + ".metainfo.xml")), erlaubt),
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
            wurzel.filePath(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(groesse).arg(id));
        QImageReader bild(png);
        EXPECT_EQ(bild.format(), "png") << png.toStdString();
        EXPECT_EQ(bild.size(), QSize(groesse, groesse)) << png.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Prefixe, Installation,
                         testing::Values(VORGABE_PREFIX, "/opt/taktische-zeit"),
                         [](const auto& info) { return info.index == 0 ? "vorgabe" : "anderswo"; });

// Where the package puts its SBOM, below its prefix.
const QString sbom_im_paket = "usr/share/doc/taktische-zeit/taktische-zeit.cdx.json";

// The Debian package that cpack builds of this build, in the folder given.
Ergebnis paket_bauen(const QString& ordner) {
    return ausfuehren("cpack", {"--config", QString(BAU_VERZEICHNIS) + "/CPackConfig.cmake", "-G",
                                "DEB", "-B", ordner});
}

TEST(DebianPaket, steuerfelder_dateien_und_lintian) {
    QTemporaryDir ablage;
    const Ergebnis cpack = paket_bauen(ablage.path());
    ASSERT_EQ(cpack.code, 0) << cpack.ausgabe.toStdString();
    const QString paket = paket_in(ablage.path());
    ASSERT_TRUE(QFile::exists(paket)) << paket.toStdString();

    const auto feld = [&](const char* name) {
        return ausfuehren("dpkg-deb", {"--field", paket, name}).ausgabe.trimmed();
    };
    EXPECT_EQ(feld("Package"), "taktische-zeit");
    // Each Debian release's build has a version of its own, which sorts by release.
    EXPECT_EQ(feld("Version"), QString("%1-1~deb%2").arg(VERSION, os_release("VERSION_ID")));
    EXPECT_EQ(feld("Section"), "utils");
    EXPECT_EQ(feld("Maintainer"), MAINTAINER);
    EXPECT_EQ(feld("Homepage"), HOMEPAGE);

    // The Qt libraries the program links, whatever the release calls their packages (Debian 13
    // added "t64" to the names), their platform plugins, and the Liberation 2 fonts that stand in
    // for Arial.
    QStringList pakete;
    for (const QString& eintrag : feld("Depends").split(','))
        for (const QString& alternative : eintrag.split('|'))
            pakete << alternative.trimmed().section(' ', 0, 0);
    for (const char* bibliothek : {"libqt6core6", "libqt6gui6", "libqt6widgets6"})
        EXPECT_TRUE(std::ranges::any_of(
            pakete, [&](const QString& name) { return name.startsWith(bibliothek); }))
            << bibliothek << " in " << feld("Depends").toStdString();
    for (const char* paket : {"qt6-qpa-plugins", "fonts-liberation2"})
        EXPECT_TRUE(pakete.contains(paket)) << paket << " in " << feld("Depends").toStdString();
    // Qt's Wayland plugin, for a native window on a Wayland desktop.
    EXPECT_EQ(feld("Recommends"), "qt6-wayland");

    // The same files as an install to /usr and the package's SBOM, and nothing else, but for the
    // changelog, which a package with a Debian revision keeps as changelog.Debian.gz; the program
    // stripped, the compressed files reproducible.
    const Ergebnis auspacken =
        ausfuehren("dpkg-deb", {"--extract", paket, ablage.filePath("inhalt")});
    ASSERT_EQ(auspacken.code, 0) << auspacken.ausgabe.toStdString();
    const QString changelog = "usr/share/doc/taktische-zeit/changelog";
    QStringList im_paket = mit_prefix("/usr") << sbom_im_paket;
    im_paket.replaceInStrings(QRegularExpression("^" + changelog + "\\.gz$"),
                              changelog + ".Debian.gz");
    im_paket.sort();
    EXPECT_EQ(dateien_unter(ablage.filePath("inhalt")), im_paket);
    const QString programm = ablage.filePath("inhalt/usr/bin/taktische-zeit");
    EXPECT_TRUE(ausfuehren("file", {"-b", programm}).ausgabe.contains(", stripped"));
    for (const QString& gz :
         QStringList{"usr/share/man/man1/taktische-zeit.1.gz", changelog + ".Debian.gz"})
        EXPECT_TRUE(ohne_name_und_zeit(ablage.filePath("inhalt/") + gz)) << gz.toStdString();
    // Its latest entry names the package's version and the release it is built for.
    const Ergebnis eintrag =
        ausfuehren("sh", {"-c", "zcat \"$0\" | head -n 1",
                          ablage.filePath("inhalt/") + changelog + ".Debian.gz"});
    EXPECT_TRUE(eintrag.ausgabe.startsWith(
        QString("taktische-zeit (%1) %2;").arg(feld("Version"), os_release("VERSION_CODENAME"))))
        << eintrag.ausgabe.toStdString();

    // The manual page names every file of the package, and no other.
    const QStringList genannt =
        handbuch_dateien(ablage.filePath("inhalt/usr/share/man/man1/taktische-zeit.1.gz"));
    const auto passt = [](const QString& muster, const QString& datei) {
        return QRegularExpression::fromWildcard(muster).match(datei).hasMatch();
    };
    for (const QString& datei : im_paket)
        EXPECT_TRUE(std::ranges::any_of(
            genannt, [&](const QString& muster) { return passt(muster, "/" + datei); }))
            << datei.toStdString() << " is not in the manual page";
    for (const QString& muster : genannt)
        EXPECT_TRUE(std::ranges::any_of(
            im_paket, [&](const QString& datei) { return passt(muster, "/" + datei); }))
            << muster.toStdString() << " is in the manual page, not in the package";

    // The placeholder maintainer has no valid address, in the control file and in the changelog;
    // without a homepage, Debian 13's lintian passes on the AppStream validator's complaint.
    // lintian may report these and nothing else.
    QStringList erlaubt;
    if (!BETREUER_GESETZT)
        erlaubt << "malformed-contact"
                << "bogus-mail-host-in-debian-changelog";
    if (QString(HOMEPAGE).isEmpty())
        erlaubt << "appstream-metadata-validation-failed";
    EXPECT_EQ(ohne(lintian_befunde(paket), erlaubt), QStringList{});
}

// The package's SBOM, in it and beside it, describes every file in it as it ships (stripped)
// and the packages it depends on exactly as its control file names them; it passes the official
// schema and BSI's required fields. Without a homepage or a maintainer's address, the program's
// maker has neither URL nor e-mail, and that alone may be missing. The check itself finds a file
// changed after the SBOM was written, and a file left out.
TEST(DebianPaket, sbom_beschreibt_jede_datei_und_die_abhaengigkeiten) {
    QTemporaryDir ablage;
    const Ergebnis cpack = paket_bauen(ablage.path());
    ASSERT_EQ(cpack.code, 0) << cpack.ausgabe.toStdString();
    const QString paket = paket_in(ablage.path());
    const QString inhalt = ablage.filePath("inhalt");
    ASSERT_EQ(ausfuehren("dpkg-deb", {"--extract", paket, inhalt}).code, 0);
    const QString sbom = inhalt + "/" + sbom_im_paket;
    const QString daneben = paket.chopped(QString(".deb").size()) + ".cdx.json";
    QFile drinnen(sbom), draussen(daneben);
    ASSERT_TRUE(drinnen.open(QIODevice::ReadOnly)) << sbom.toStdString();
    ASSERT_TRUE(draussen.open(QIODevice::ReadOnly)) << daneben.toStdString();
    EXPECT_EQ(drinnen.readAll(), draussen.readAll());

    QStringList pruefung{"--wurzel", inhalt, "--ausser", sbom_im_paket};
    if (!BETREUER_GESETZT && QString(HOMEPAGE).isEmpty())
        pruefung << "--ohne-kontakt"
                 << "Quenlark";
    const SbomPruefung ergebnis = sbom_pruefen(sbom, pruefung);
    EXPECT_EQ(ergebnis.befunde, QStringList{});
    EXPECT_EQ(ergebnis.code, 0);

    const QJsonObject inhalt_sbom = sbom_lesen(sbom);
    const QJsonObject programm = inhalt_sbom["metadata"].toObject()["component"].toObject();
    EXPECT_EQ(programm["name"].toString(), "taktische-zeit");
    EXPECT_EQ(programm["version"].toString(), VERSION);
    EXPECT_EQ(programm["licenses"].toArray()[0].toObject()["expression"].toString(), "MIT");

    // Every entry of Depends, alternatives and versions as written, and an external component for
    // each package it names, with the versions it accepts as a range: "libc6 (>= 2.34)" gives
    // vers:deb/>=2.34, a package without a version vers:deb/*.
    QSet<QString> eintraege, im_sbom;
    QMap<QString, QString> bereiche, im_sbom_bereiche;
    const QRegularExpression beziehung(R"(^([a-z0-9][a-z0-9+.-]*)(?: \(>= ([^)]+)\))?$)");
    for (const QString& eintrag :
         ausfuehren("dpkg-deb", {"--field", paket, "Depends"}).ausgabe.trimmed().split(", ")) {
        eintraege << eintrag;
        for (const QString& alternative : eintrag.split('|')) {
            const auto teile = beziehung.match(alternative.trimmed());
            ASSERT_TRUE(teile.hasMatch()) << alternative.toStdString();
            bereiche[teile.captured(1)] =
                "vers:deb/" + (teile.hasCaptured(2) ? ">=" + teile.captured(2) : "*");
        }
    }
    for (const QJsonObject& komponente : sbom_komponenten(inhalt_sbom))
        for (const auto& eigenschaft : komponente["properties"].toArray())
            if (eigenschaft.toObject()["name"].toString() == "taktische-zeit:debian:depends") {
                im_sbom << eigenschaft.toObject()["value"].toString();
                EXPECT_TRUE(komponente["isExternal"].toBool())
                    << komponente["name"].toString().toStdString();
                im_sbom_bereiche[komponente["name"].toString()] =
                    komponente["versionRange"].toString();
            }
    EXPECT_EQ(im_sbom, eintraege);
    EXPECT_EQ(im_sbom_bereiche, bereiche);

    const QString desktop = "usr/share/applications/" + id + ".desktop";
    const QString ohne = ablage.filePath("ohne.cdx.json");
    sbom_schreiben(ohne_komponente(inhalt_sbom, desktop), ohne);
    EXPECT_TRUE(sbom_pruefen(ohne, pruefung).befunde.contains(desktop + ": not in the SBOM"));
    QFile programm_datei(inhalt + "/usr/bin/taktische-zeit");
    ASSERT_TRUE(programm_datei.open(QIODevice::Append));
    programm_datei.write("\n");
    programm_datei.close();
    const SbomPruefung geaendert = sbom_pruefen(sbom, pruefung);
    EXPECT_TRUE(
        geaendert.befunde.contains("usr/bin/taktische-zeit: SHA-512 in the SBOM is not the file's"))
        << geaendert.befunde.join('\n').toStdString();
    EXPECT_NE(geaendert.code, 0);
}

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
        ASSERT_TRUE(QDir().mkpath(baum.filePath("tools")) && QDir().mkpath(baum.filePath("data")));
        ASSERT_TRUE(
            QFile::copy(QUELL_VERZEICHNIS "/tools/quellstand", baum.filePath("tools/quellstand")));
        ASSERT_TRUE(QFile::copy(QUELL_VERZEICHNIS "/data/changelog.in",
                                baum.filePath("data/changelog.in")));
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
    QFile changelog(baum.filePath("data/changelog.in"));
    ASSERT_TRUE(changelog.open(QIODevice::ReadOnly));
    const auto unterschrift = QRegularExpression("\n -- [^\n]*  ([^\n]+)\n")
                                  .match(QString::fromUtf8(changelog.readAll()));
    ASSERT_TRUE(unterschrift.hasMatch());
    const QDateTime datum = QDateTime::fromString(unterschrift.captured(1), Qt::RFC2822Date);
    ASSERT_TRUE(datum.isValid()) << unterschrift.captured(1).toStdString();
    EXPECT_EQ(quellstand(), "- " + QString::number(datum.toSecsSinceEpoch()));
}

// A rebuild from a build record (tools/nachbau) first compares the record's Debian packages with
// this machine's, and where they differ it names them, and the files that cannot come out the
// same, and stops before it builds anything.
TEST(Nachbau, nennt_was_anders_ist_und_baut_nicht) {
    const auto abfrage = [](const QString& format, const QString& paket = {}) {
        QStringList argumente{"-W", "-f=" + format};
        if (!paket.isEmpty())
            argumente << paket;
        return ausfuehren("dpkg-query", argumente).ausgabe.trimmed();
    };
    const QString cmake = abfrage("${Version}", "cmake");
    QTemporaryDir ordner;
    QFile nachweis(ordner.filePath("taktische-zeit_1-1_amd64.buildinfo"));
    ASSERT_TRUE(nachweis.open(QIODevice::WriteOnly));
    nachweis.write(QString("Format: 1.0\n"
                           "Source: taktische-zeit\n"
                           "Build-Target: deb\n"
                           "Architecture: %1\n"
                           "Commit: 0123456789abcdef0123456789abcdef01234567\n"
                           "Source-Date-Epoch: 1797336000\n"
                           "Build-Distribution: %2\n"
                           "Build-Architecture: %1\n"
                           "Checksums-Sha256:\n"
                           " %3 64044 taktische-zeit_1-1_%1.deb\n"
                           "Installed-Build-Depends:\n"
                           " cmake (= 0.1-1),\n"
                           " gibt-es-nicht (= 1.0),\n"
                           " dpkg (= %4)\n")
                       .arg(abfrage("${Architecture}", "dpkg"), os_release("VERSION_CODENAME"),
                            QString(64, 'a'), abfrage("${Version}", "dpkg"))
                       .toUtf8());
    nachweis.close();

    const Ergebnis lauf = ausfuehren(QUELL_VERZEICHNIS "/tools/nachbau", {nachweis.fileName()});
    EXPECT_EQ(lauf.code, 1);
    const QStringList zeilen = lauf.ausgabe.split('\n');
    for (const QString& zeile :
         {"    cmake: 0.1-1 in the record, " + cmake + " here",
          QString("    gibt-es-nicht: 1.0 in the record, not installed here"),
          QString("    taktische-zeit_1-1_%1.deb").arg(abfrage("${Architecture}", "dpkg"))})
        EXPECT_TRUE(zeilen.contains(zeile)) << zeile.toStdString() << "\n"
                                            << lauf.ausgabe.toStdString();
    EXPECT_FALSE(lauf.ausgabe.contains("dpkg:")) << "dpkg is as in the record";
    EXPECT_FALSE(lauf.ausgabe.contains("building")) << lauf.ausgabe.toStdString();
}

// A package built as a packager would, with maintainer and homepage set: lintian, AppStream's
// validator and the SBOM's check find nothing at all. It is configured and built apart, in a
// temporary folder.
TEST(DebianPaket, mit_betreuer_und_homepage_ohne_befund) {
    QTemporaryDir bau;
    const QString betreuer = "Erika Mustermann <erika@example.org>";
    const QString homepage = "https://example.org/taktische-zeit?sprache=de&ansicht=uhr";
    for (const QStringList& schritt :
         {QStringList{"cmake", "-S", QUELL_VERZEICHNIS, "-B", bau.path(), "-DBUILD_TESTING=OFF",
                      "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
                      "-DTAKTISCHE_ZEIT_MAINTAINER=" + betreuer,
                      "-DTAKTISCHE_ZEIT_HOMEPAGE=" + homepage},
          QStringList{"cmake", "--build", bau.path(), "-j", "2"},
          QStringList{"cpack", "--config", bau.filePath("CPackConfig.cmake"), "-B", bau.path()}}) {
        const Ergebnis lauf = ausfuehren(schritt.first(), schritt.mid(1));
        ASSERT_EQ(lauf.code, 0) << schritt.join(' ').toStdString() << "\n"
                                << lauf.ausgabe.toStdString();
    }
    const QString paket = paket_in(bau.path());
    EXPECT_EQ(ausfuehren("dpkg-deb", {"--field", paket, "Maintainer"}).ausgabe.trimmed(), betreuer);
    EXPECT_EQ(ausfuehren("dpkg-deb", {"--field", paket, "Homepage"}).ausgabe.trimmed(), homepage);
    EXPECT_EQ(lintian_befunde(paket), QStringList{});

    const Ergebnis auspacken = ausfuehren("dpkg-deb", {"--extract", paket, bau.filePath("inhalt")});
    ASSERT_EQ(auspacken.code, 0) << auspacken.ausgabe.toStdString();
    EXPECT_EQ(metainfo_befunde(bau.filePath("inhalt/usr/share/metainfo/" + id + ".metainfo.xml")),
              QStringList{});
    // With both, the SBOM names the maker's URL and e-mail, and lacks nothing BSI requires.
    EXPECT_EQ(sbom_pruefen(bau.filePath("inhalt/") + sbom_im_paket).befunde, QStringList{});
}

} // namespace
