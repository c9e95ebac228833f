// The Debian packages of a release as they ship: every taktische-zeit .deb that a .changes file
// in the folder TAKTISCHE_ZEIT_PAKETE names (make release writes them, make test-release runs
// these tests on them), whatever its release and architecture.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include "installation/pruefwerkzeug.h"
#include "sbom/sbom_pruefung.h"

namespace {

const QString sbom_im_paket = "usr/share/doc/taktische-zeit/taktische-zeit.cdx.json";
const QString changelog = "usr/share/doc/taktische-zeit/changelog.Debian.gz";

// A field of a deb822 file (a .changes, a .dsc), its lines joined; empty if it has none.
QString feld_in(const QString& datei, const QString& name) {
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString wert;
    bool drin = false;
    for (const QString& zeile : QString::fromUtf8(f.readAll()).split('\n')) {
        if (drin && zeile.startsWith(' '))
            wert += '\n' + zeile.trimmed();
        else if ((drin = zeile.startsWith(name + ":")))
            wert = zeile.mid(name.size() + 1).trimmed();
    }
    return wert.trimmed();
}

QString feld(const QString& deb, const char* name) {
    return ausfuehren("dpkg-deb", {"--field", deb, name}).ausgabe.trimmed();
}

// One package of the release: its .changes, the .deb, and its files unpacked.
struct Paket {
    QString changes, deb, dsc;
    QString name() const { return QFileInfo(deb).fileName(); }
};

QList<Paket> pakete() {
    const QDir ordner(qEnvironmentVariable("TAKTISCHE_ZEIT_PAKETE"));
    QList<Paket> liste;
    for (const QString& changes : ordner.entryList({"taktische-zeit_*.changes"}, QDir::Files)) {
        const QString pfad = ordner.filePath(changes);
        // The source package of the same version, in the same folder.
        const QString dsc = ordner.filePath(
            QString("taktische-zeit_%1.dsc").arg(feld_in(pfad, "Version")));
        for (const QString& zeile : feld_in(pfad, "Files").split('\n')) {
            const QString datei = zeile.section(' ', -1);
            if (datei.startsWith("taktische-zeit_") && datei.endsWith(".deb"))
                liste.append({pfad, ordner.filePath(datei), dsc});
        }
    }
    return liste;
}

class Pakete : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TAKTISCHE_ZEIT_PAKETE"))
            GTEST_SKIP() << "TAKTISCHE_ZEIT_PAKETE names no folder of packages (make test-release)";
        liste = pakete();
        ASSERT_FALSE(liste.isEmpty()) << "no package in " << qPrintable(qEnvironmentVariable(
                                             "TAKTISCHE_ZEIT_PAKETE"));
        for (const Paket& paket : liste) {
            const QString ziel = inhalt.filePath(paket.name());
            const Ergebnis auspacken = ausfuehren("dpkg-deb", {"--extract", paket.deb, ziel});
            ASSERT_EQ(auspacken.code, 0) << auspacken.ausgabe.toStdString();
        }
    }
    QString wurzel(const Paket& paket) const { return inhalt.filePath(paket.name()); }

    QList<Paket> liste;
    QTemporaryDir inhalt;
};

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

// The fields of each package, its files, the manual page that names them, and its changelog.
TEST_F(Pakete, steuerfelder_dateien_handbuch_und_changelog) {
    for (const Paket& paket : liste) {
        SCOPED_TRACE(paket.name().toStdString());
        EXPECT_EQ(feld(paket.deb, "Package"), "taktische-zeit");
        EXPECT_EQ(feld(paket.deb, "Version"), feld_in(paket.changes, "Version"));
        EXPECT_EQ(feld(paket.deb, "Section"), "utils");
        EXPECT_EQ(feld(paket.deb, "Maintainer"), feld_in(paket.dsc, "Maintainer"));
        EXPECT_EQ(feld(paket.deb, "Homepage"), feld_in(paket.dsc, "Homepage"));

        // The Qt libraries the program links, whatever the release calls their packages (Debian
        // 13 added "t64" to the names), their platform plugins, and the Liberation 2 fonts that
        // stand in for Arial; Qt's Wayland plugin, for a native window on a Wayland desktop.
        QStringList namen;
        for (const QString& eintrag : feld(paket.deb, "Depends").split(','))
            for (const QString& alternative : eintrag.split('|'))
                namen << alternative.trimmed().section(' ', 0, 0);
        for (const char* bibliothek : {"libqt6core6", "libqt6gui6", "libqt6widgets6"})
            EXPECT_TRUE(std::ranges::any_of(
                namen, [&](const QString& name) { return name.startsWith(bibliothek); }))
                << bibliothek;
        for (const char* noetig : {"qt6-qpa-plugins", "fonts-liberation2"})
            EXPECT_TRUE(namen.contains(noetig)) << noetig;
        EXPECT_EQ(feld(paket.deb, "Recommends"), "qt6-wayland");

        // What an install to /usr lays out, the manual page compressed, the package's documents,
        // and nothing else.
        QStringList erwartet = mit_prefix("/usr");
        erwartet.replaceInStrings(QRegularExpression("\\.1$"), ".1.gz");
        erwartet << sbom_im_paket << changelog << "usr/share/doc/taktische-zeit/changelog.gz"
                 << "usr/share/doc/taktische-zeit/copyright";
        erwartet.sort();
        EXPECT_EQ(dateien_unter(wurzel(paket)), erwartet);

        // The manual page names every file of the package, and no other.
        const QStringList genannt =
            handbuch_dateien(wurzel(paket) + "/usr/share/man/man1/taktische-zeit.1.gz");
        const auto passt = [](const QString& muster, const QString& datei) {
            return QRegularExpression::fromWildcard(muster).match(datei).hasMatch();
        };
        for (const QString& datei : erwartet)
            EXPECT_TRUE(std::ranges::any_of(
                genannt, [&](const QString& muster) { return passt(muster, "/" + datei); }))
                << datei.toStdString() << " is not in the manual page";
        for (const QString& muster : genannt)
            EXPECT_TRUE(std::ranges::any_of(
                erwartet, [&](const QString& datei) { return passt(muster, "/" + datei); }))
                << muster.toStdString() << " is in the manual page, not in the package";

        // The changelog's latest entry names the package's version and its release.
        const Ergebnis eintrag = ausfuehren(
            "sh", {"-c", "zcat \"$0\" | head -n 1", wurzel(paket) + "/" + changelog});
        EXPECT_TRUE(eintrag.ausgabe.startsWith(QString("taktische-zeit (%1) %2;")
                                                   .arg(feld(paket.deb, "Version"),
                                                        feld_in(paket.changes, "Distribution"))))
            << eintrag.ausgabe.toStdString();
    }
}

// The program ships stripped, and its debug symbols are in the -dbgsym package beside it, under
// its build ID, for reading a crash report. (Its hardening Debian 13's hardening-check reads:
// tools/lintian-pruefen.)
TEST_F(Pakete, ohne_symbole_mit_debug_symbolen_daneben) {
    for (const Paket& paket : liste) {
        SCOPED_TRACE(paket.name().toStdString());
        const QString programm = wurzel(paket) + "/usr/bin/taktische-zeit";
        EXPECT_TRUE(ausfuehren("file", {"-b", programm}).ausgabe.contains(", stripped"));

        const QString id = QRegularExpression("BuildID\\[sha1\\]=([0-9a-f]+)")
                               .match(ausfuehren("file", {"-b", programm}).ausgabe)
                               .captured(1);
        ASSERT_FALSE(id.isEmpty());
        const QString dbgsym = QString(paket.deb).replace("taktische-zeit_", "taktische-zeit-dbgsym_");
        const Ergebnis inhalt = ausfuehren("dpkg-deb", {"--contents", dbgsym});
        ASSERT_EQ(inhalt.code, 0) << inhalt.ausgabe.toStdString();
        EXPECT_TRUE(inhalt.ausgabe.contains(
            QString("/usr/lib/debug/.build-id/%1/%2.debug").arg(id.left(2), id.mid(2))))
            << inhalt.ausgabe.toStdString();
    }
}

// The package's SBOM, in it and beside it, describes every file in it as it ships and the
// packages it depends on exactly as its control file names them; it passes the official schema
// and BSI's required fields. Without a homepage or a maintainer's address, the program's maker
// has neither URL nor e-mail, and that alone may be missing. The check itself finds a file
// changed after the SBOM was written, and a file left out.
TEST_F(Pakete, sbom_beschreibt_jede_datei_und_die_abhaengigkeiten) {
    for (const Paket& paket : liste) {
        SCOPED_TRACE(paket.name().toStdString());
        const QString inhalt = wurzel(paket);
        const QString sbom = inhalt + "/" + sbom_im_paket;
        const QString daneben = paket.deb.chopped(QString(".deb").size()) + ".cdx.json";
        QFile drinnen(sbom), draussen(daneben);
        ASSERT_TRUE(drinnen.open(QIODevice::ReadOnly)) << sbom.toStdString();
        ASSERT_TRUE(draussen.open(QIODevice::ReadOnly)) << daneben.toStdString();
        EXPECT_EQ(drinnen.readAll(), draussen.readAll());
        EXPECT_TRUE(feld_in(paket.changes, "Files").contains(QFileInfo(daneben).fileName()))
            << "the SBOM beside the package is not in " << paket.changes.toStdString();

        QStringList pruefung{"--wurzel", inhalt, "--ausser", sbom_im_paket};
        if (!feld(paket.deb, "Maintainer").contains('@') && feld(paket.deb, "Homepage").isEmpty())
            pruefung << "--ohne-kontakt" << "Quenlark";
        const SbomPruefung ergebnis = sbom_pruefen(sbom, pruefung);
        EXPECT_EQ(ergebnis.befunde, QStringList{});
        EXPECT_EQ(ergebnis.code, 0);

        const QJsonObject bom = sbom_lesen(sbom);
        const QJsonObject programm = bom["metadata"].toObject()["component"].toObject();
        EXPECT_EQ(programm["name"].toString(), "taktische-zeit");
        EXPECT_EQ(programm["version"].toString(), feld(paket.deb, "Version").section('-', 0, 0));
        EXPECT_EQ(programm["licenses"].toArray()[0].toObject()["expression"].toString(), "MIT");

        // Every entry of Depends, alternatives and versions as written, and an external component
        // for each package it names, with the versions it accepts as a range: "libc6 (>= 2.34)"
        // gives vers:deb/>=2.34, a package without a version vers:deb/*.
        QSet<QString> eintraege, im_sbom;
        QMap<QString, QString> bereiche, im_sbom_bereiche;
        const QRegularExpression beziehung(R"(^([a-z0-9][a-z0-9+.-]*)(?: \(>= ([^)]+)\))?$)");
        for (const QString& eintrag : feld(paket.deb, "Depends").split(", ")) {
            eintraege << eintrag;
            for (const QString& alternative : eintrag.split('|')) {
                const auto teile = beziehung.match(alternative.trimmed());
                ASSERT_TRUE(teile.hasMatch()) << alternative.toStdString();
                bereiche[teile.captured(1)] =
                    "vers:deb/" + (teile.hasCaptured(2) ? ">=" + teile.captured(2) : "*");
            }
        }
        for (const QJsonObject& komponente : sbom_komponenten(bom))
            for (const auto& eigenschaft : komponente["properties"].toArray())
                if (eigenschaft.toObject()["name"].toString() == "taktische-zeit:debian:depends") {
                    im_sbom << eigenschaft.toObject()["value"].toString();
                    EXPECT_TRUE(komponente["isExternal"].toBool());
                    im_sbom_bereiche[komponente["name"].toString()] =
                        komponente["versionRange"].toString();
                }
        EXPECT_EQ(im_sbom, eintraege);
        EXPECT_EQ(im_sbom_bereiche, bereiche);
    }

    // The check finds a file left out of the SBOM, and a file changed after it was written.
    const QString inhalt = wurzel(liste.first());
    const QString sbom = inhalt + "/" + sbom_im_paket;
    const QStringList pruefung{"--wurzel", inhalt, "--ausser", sbom_im_paket, "--ohne-kontakt",
                               "Quenlark"};
    const QString desktop = "usr/share/applications/" + anwendungs_id + ".desktop";
    const QString ohne_desktop = inhalt + ".ohne.cdx.json";
    sbom_schreiben(ohne_komponente(sbom_lesen(sbom), desktop), ohne_desktop);
    EXPECT_TRUE(sbom_pruefen(ohne_desktop, pruefung).befunde.contains(desktop + ": not in the SBOM"));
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

} // namespace
