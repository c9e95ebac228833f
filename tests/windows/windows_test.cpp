// The Windows build (make windows) as a Windows user and an IT department meet it, under Debian's
// wine on a private X server with openbox, each group of cases in a fresh wine prefix: the
// installer, the installed program, the uninstaller and the portable zip; the MSI package; an
// upgrade by either installer, and each installer over the other's installation; the Windows
// guide's lines for IT departments as written (the check of the checksums' signature, msiexec,
// the product code, the version query, the switch from the one installer to the other, the
// removal, the start at log-on); the program on a 150 % screen; the guide beside the program.
// Then the files themselves: what the program and its DLLs import, its manifest, their SBOM, and
// the signatures of a signed build.
#include "fenster/x_sitzung.h"
#include "fenster/zeit_ablesen.h"
#include "sbom/sbom_pruefung.h"
#include "tinte.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

namespace {

// The build to test: the one make test-windows names, else build-windows/ of this tree.
const QString bau = qEnvironmentVariable("TAKTISCHE_ZEIT_WINDOWS_BAU", WINDOWS_BAU);
const QString version = VERSION;
const QString installer = bau + "/taktische-zeit-" + version + "-win64-setup.exe";
const QString zip = bau + "/taktische-zeit-" + version + "-win64.zip";
const QString msi = bau + "/taktische-zeit-" + version + "-win64.msi";
// The tree built once more as a later version, for the upgrades: the version's third field raised,
// as a security release raises it (2.0 becomes 2.0.1), which Windows Installer tells apart.
const QString neue_version = [] {
    QStringList teile = version.split('.');
    while (teile.size() < 3)
        teile << "0";
    teile[2] = QString::number(teile[2].toInt() + 1);
    return teile.join('.');
}();
const QString neuer_bau = "build-windows-pruefversion";
const QString ordner_im_zip = "taktische-zeit-" + version + "-win64";
const QString installiert = "Program Files/Taktische Zeit";
const QString deinstallation_schluessel =
    R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\de.quenlark.TaktischeZeit)";
const QString startmenue_eintrag =
    "ProgramData/Microsoft/Windows/Start Menu/Programs/Taktische Zeit.lnk";
const QString apps_liste = R"(HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall)";
const QString sbom_daneben = bau + "/taktische-zeit-" + version + "-win64.cdx.json";
const QString sbom_name = "taktische-zeit.cdx.json";

// Runs a command and returns its exit status (-1: did not end in time) and what it printed.
std::pair<int, QString>
ausfuehren(const QString& programm, const QStringList& argumente,
           const QProcessEnvironment& umgebung = QProcessEnvironment::systemEnvironment(),
           int ms = 120000) {
    QProcess prozess;
    prozess.setProcessEnvironment(umgebung);
    prozess.setProcessChannelMode(QProcess::MergedChannels);
    prozess.start(programm, argumente);
    if (!prozess.waitForFinished(ms) || prozess.exitStatus() != QProcess::NormalExit) {
        prozess.kill();
        prozess.waitForFinished();
        return {-1, QString::fromUtf8(prozess.readAll())};
    }
    return {prozess.exitCode(), QString::fromUtf8(prozess.readAll())};
}

// The zip unpacked into a folder of its own.
QString auspacken(const QTemporaryDir& ziel) {
    const auto [status, ausgabe] =
        ausfuehren("cmake", {"-E", "chdir", ziel.path(), "cmake", "-E", "tar", "xf", zip});
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    return ziel.path() + "/" + ordner_im_zip;
}

// A fresh wine prefix on a private X server, with Arial, as Windows has it: Liberation Sans
// under Arial's name, in the prefix only.
class Wine {
public:
    // dpi: the screen's scale as Windows' display settings write it, 96 for 100 %, 144 for 150 %.
    explicit Wine(int dpi = 96) {
        if (!ablage.isValid())
            throw std::runtime_error("no temporary folder");
        QDir().mkpath(ablage.path() + "/home");
        auto [status, ausgabe] = ausfuehren("wine", {"wineboot", "--init"}, umgebung(), 300000);
        if (status != 0)
            throw std::runtime_error("wineboot: " + ausgabe.toStdString());
        warten();
        arial_einrichten();
        if (dpi != 96) {
            for (const auto& [name, wert] :
                 {std::pair{"LogPixels", dpi}, std::pair{"Win8DpiScaling", 1}})
                wine({"reg", "add", R"(HKCU\Control Panel\Desktop)", "/v", name, "/t", "REG_DWORD",
                      "/d", QString::number(wert), "/f"});
            warten();
        }
    }
    ~Wine() { ausfuehren("wineserver", {"-k"}, umgebung()); }

    QString laufwerk_c() const { return ablage.path() + "/prefix/drive_c"; }

    QProcessEnvironment umgebung() const {
        auto umgebung = x.umgebung();
        umgebung.insert("WINEPREFIX", ablage.path() + "/prefix");
        umgebung.insert("WINEARCH", "win64");
        umgebung.insert("WINEDEBUG", "-all");
        // No .NET or browser engine to install, and no menu entries on this machine's desktop.
        umgebung.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        umgebung.insert("HOME", ablage.path() + "/home");
        return umgebung;
    }

    std::pair<int, QString> wine(const QStringList& argumente, int ms = 120000) const {
        return ausfuehren("wine", argumente, umgebung(), ms);
    }
    // Until every process of the prefix has ended.
    void warten() const { ausfuehren("wineserver", {"-w"}, umgebung(), 300000); }

    QString registrierung(const QString& schluessel) const {
        return wine({"reg", "query", schluessel}).second;
    }

    // The program's entries in the list of installed apps, by key: each one's values by name.
    QMap<QString, QMap<QString, QString>> app_eintraege() const {
        QMap<QString, QMap<QString, QString>> alle;
        QString schluessel;
        const QRegularExpression wert(R"(^\s+(\S+)\s+REG_\w+\s+(.*?)\r?$)");
        for (const QString& zeile : wine({"reg", "query", apps_liste, "/s"}).second.split('\n')) {
            if (zeile.startsWith("HKEY_"))
                schluessel = zeile.trimmed();
            else if (const auto treffer = wert.match(zeile); treffer.hasMatch())
                alle[schluessel][treffer.captured(1)] = treffer.captured(2);
        }
        QMap<QString, QMap<QString, QString>> programm;
        for (auto eintrag = alle.cbegin(); eintrag != alle.cend(); ++eintrag)
            if (eintrag.value().value("DisplayName") == "Taktische Zeit")
                programm.insert(eintrag.key(), eintrag.value());
        return programm;
    }

    // Every file in drive C and every key of the registry, to see what an installation leaves.
    QSet<QString> bestand() const {
        QSet<QString> alles;
        QDirIterator dateien(laufwerk_c(), QDir::Files | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        while (dateien.hasNext())
            alles << dateien.next().mid(laufwerk_c().size());
        for (const char* name : {"system.reg", "user.reg", "userdef.reg"}) {
            QFile datei(ablage.path() + "/prefix/" + name);
            if (!datei.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& zeile : datei.readAll().split('\n'))
                if (zeile.startsWith('['))
                    alles << QString::fromUtf8(zeile.left(zeile.indexOf(']') + 1));
        }
        return alles;
    }

    XSitzung x;

private:
    void arial_einrichten() const {
        const QString fonts = laufwerk_c() + "/windows/Fonts";
        for (const auto& [stil, datei, name] :
             {std::tuple{"Regular", "arial.ttf", "Arial (TrueType)"},
              std::tuple{"Bold", "arialbd.ttf", "Arial Bold (TrueType)"}}) {
            const QString liberation =
                ausfuehren("fc-match", {"-f", "%{file}", QString("Liberation Sans:%1").arg(stil)})
                    .second;
            const auto [status, ausgabe] = ausfuehren(
                "/usr/bin/python3", {ARIAL_SKRIPT, liberation, fonts + "/" + datei, stil});
            if (status != 0)
                throw std::runtime_error("Arial: " + ausgabe.toStdString());
            wine({"reg", "add", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts)", "/v",
                  name, "/d", datei, "/f"});
        }
        warten();
    }

    QTemporaryDir ablage;
};

// A Windows program run through wine; ended with the prefix's processes if still running.
class WindowsProgramm {
public:
    WindowsProgramm(const Wine& wine, const QString& programm) : wine(wine) {
        ablauf.setProcessEnvironment(wine.umgebung());
        ablauf.setProcessChannelMode(QProcess::ForwardedChannels);
        ablauf.start("wine", {programm});
        ablauf.waitForStarted();
    }
    ~WindowsProgramm() {
        if (ablauf.state() != QProcess::NotRunning) {
            ausfuehren("wineserver", {"-k"}, wine.umgebung());
            ablauf.waitForFinished();
        }
    }
    std::optional<int> ende_warten(int ms = 20000) {
        if (!ablauf.waitForFinished(ms) || ablauf.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return ablauf.exitCode();
    }

private:
    const Wine& wine;
    QProcess ablauf;
};

// The ink of the time row once the picture has settled after a resize.
QRect tinte_nach_groesse(const XSitzung& x, const QString& fenster, int breite, int hoehe) {
    const QRect text = tinte(x.groesse_setzen(fenster, breite, hoehe));
    EXPECT_EQ(x.geometrie(fenster).size(), QSize(breite, hoehe));
    EXPECT_TRUE(QRect(1, 1, breite - 2, hoehe - 2).contains(text))
        << breite << "x" << hoehe << ": " << text.width() << "x" << text.height();
    return text;
}

// Rows of a column band of a picture that have a pixel darker than the limit, as runs: the lines
// of text or the controls drawn there on the dialog's light ground.
QList<std::pair<int, int>> dunkle_zeilen(const QImage& bild, int links, int rechts, int grenze,
                                         int ab = 0) {
    QList<std::pair<int, int>> baender;
    for (int y = ab; y < bild.height(); ++y) {
        bool dunkel = false;
        for (int x = links; x <= rechts && !dunkel; ++x)
            dunkel = QColor(bild.pixel(x, y)).value() < grenze;
        if (!dunkel)
            continue;
        if (!baender.isEmpty() && baender.back().second == y - 1)
            baender.back().second = y;
        else
            baender.append({y, y});
    }
    return baender;
}

// How much of the window the lettering fills, in width and height.
QSizeF fuellung(const QRect& tinte, QSize fenster) {
    return {double(tinte.width()) / fenster.width(), double(tinte.height()) / fenster.height()};
}
// As measured at 100 % by the cases that run first, for the 150 % screen to compare with.
std::optional<QSizeF> fuellung_bei_100;

void klicken(const XSitzung& x, const QString& fenster, QPoint punkt) {
    x.befehl("xdotool", {"mousemove", "--window", fenster, QString::number(punkt.x()),
                         QString::number(punkt.y()), "click", "1"});
}

// A path of this machine as wine's programs take it: on drive Z, which is the root.
QString windows_pfad(QString pfad) {
    return "Z:" + pfad.replace('/', '\\');
}

// A Windows exit code as a program run through wine ends with on Linux: its lowest 8 bits
// (Windows Installer's 1603 arrives as 67).
constexpr int unter_wine(int code) {
    return code & 0xff;
}

// msiexec with a package and the switch given (/i, /x), silently, as software distribution runs
// it.
std::pair<int, QString> msiexec(const Wine& wine, const QString& schalter, const QString& paket) {
    auto ergebnis = wine.wine({"msiexec", schalter, windows_pfad(paket), "/qn"}, 300000);
    wine.warten();
    return ergebnis;
}

// The installed program starts and shows its dialog, and ends when the dialog is closed.
void startet(const Wine& wine) {
    WindowsProgramm programm(wine, "C:/" + installiert + "/taktische-zeit.exe");
    ASSERT_TRUE(wine.x.fenster_warten(dialog_titel, 60000)) << "no dialog";
    wine.x.befehl("wmctrl", {"-c", dialog_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

// The program at pfad starts, Start (Z is preselected) shows zone Z's current time, and closing
// the main window ends it with status 0.
void zeigt_zone_z(const Wine& wine, const QString& pfad) {
    WindowsProgramm programm(wine, pfad);
    const XSitzung& x = wine.x;
    ASSERT_TRUE(x.fenster_warten(dialog_titel, 60000));
    const QString haupt = starten(x);
    ASSERT_FALSE(haupt.isEmpty());
    QThread::msleep(1000);
    zeigt_die_zeit(x, haupt, 0, "Z");
    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

// What a second installation left: a single entry in the list of apps, of this version.
void ein_eintrag(const Wine& wine, const QString& erwartet) {
    const auto eintraege = wine.app_eintraege();
    ASSERT_EQ(eintraege.size(), 1) << QStringList(eintraege.keys()).join('\n').toStdString();
    EXPECT_EQ(eintraege.first().value("DisplayVersion"), erwartet);
}

// What is in drive C and the registry now and was not before, but for temporary files and the
// keys that Windows Installer keeps its records of all packages in: Windows has them from the
// start, wine makes them when it first installs a package. What a package puts below them is
// not spared.
QStringList neu_seit(const Wine& wine, const QSet<QString>& vorher) {
    static const QSet<QString> windows_installer = {
        R"([Software\\Classes\\Installer\\Features])",
        R"([Software\\Classes\\Installer\\Products])",
        R"([Software\\Classes\\Installer\\UpgradeCodes])",
        R"([Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes])",
        R"([Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components])",
        R"([Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products])"};
    QStringList neu;
    for (const QString& eintrag : wine.bestand() - vorher - windows_installer)
        if (!eintrag.contains("/Temp/", Qt::CaseInsensitive))
            neu << eintrag;
    neu.sort();
    return neu;
}

// The checker's findings on an SBOM of the Windows build, less what it may lack: the maker's
// URL and e-mail when the build was given none, and the version of third-party code for which
// Qt's own SBOM names none.
SbomPruefung sbom_befunde_windows(const QString& sbom, QStringList argumente) {
    argumente << "--ausser" << sbom_name << "--ohne-kontakt"
              << "Quenlark";
    SbomPruefung pruefung = sbom_pruefen(sbom, argumente);
    pruefung.befunde.removeIf([](const QString& befund) {
        return befund.startsWith("qt-eingebaut:") && befund.endsWith(": version");
    });
    return pruefung;
}

// The files that both installers put into the program's folder.
constexpr std::array installierte_dateien = {"taktische-zeit.exe",
                                             "Qt6Core.dll",
                                             "Qt6Gui.dll",
                                             "Qt6Widgets.dll",
                                             "platforms/qwindows.dll",
                                             "styles/qmodernwindowsstyle.dll",
                                             "libstdc++-6.dll",
                                             "libgcc_s_seh-1.dll",
                                             "libssp-0.dll",
                                             "libwinpthread-1.dll",
                                             "LICENSE.txt",
                                             "LIESMICH.txt",
                                             "Lizenzen/Lizenzhinweise.txt",
                                             "Lizenzen/LGPL-3.0-only.txt",
                                             "Lizenzen/GPL-3.0-only.txt"};

// What keeps a text file from reading right in Windows' own tools (Notepad, Windows PowerShell),
// if anything: it is to be UTF-8 with a byte order mark, with CRLF line ends.
QStringList windows_text_befunde(const QString& datei) {
    QFile inhalt(datei);
    if (!inhalt.open(QIODevice::ReadOnly))
        return {datei + ": missing"};
    const QByteArray roh = inhalt.readAll();
    QStringList befunde;
    if (!roh.startsWith("\xEF\xBB\xBF"))
        befunde << "no UTF-8 byte order mark";
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(roh);
    if (utf8.hasError() || text.isEmpty())
        befunde << "not UTF-8";
    const qsizetype crlf = roh.count("\r\n");
    if (roh.count('\n') != crlf || roh.count('\r') != crlf || !roh.endsWith("\r\n"))
        befunde << QString("line ends: %1 LF, %2 CR, %3 CRLF")
                       .arg(roh.count('\n'))
                       .arg(roh.count('\r'))
                       .arg(crlf);
    return befunde;
}

// What is wrong with the guide for the people at the screen, if anything: it is German text for
// Windows' own tools and says what they need to know, with the dialog's words as the dialog has
// them.
QStringList anleitung_befunde(const QString& datei) {
    QStringList befunde = windows_text_befunde(datei);
    QFile anleitung(datei);
    if (!anleitung.open(QIODevice::ReadOnly))
        return befunde;
    const QString text = QString::fromUtf8(anleitung.readAll()).simplified();
    for (const char* stelle :
         {"Anleitung", "151430Adec26", "15. Dezember 2026, 14:30 Uhr A-Zeit", "Zeit auswählen",
          "A-Zeit = UTC + 1 Stunde", "B-Zeit = UTC + 2 Stunden", "Z-Zeit = UTC", "Sommerzeit",
          "Windows-Zeitdienst", "Größe", "Alt+F4", "Der Computer wurde durch Windows geschützt",
          "Trotzdem ausführen", "Deinstallieren"})
        if (!text.contains(QString::fromUtf8(stelle)))
            befunde << QString("does not say \"%1\"").arg(QString::fromUtf8(stelle));
    return befunde;
}

// The program's one entry in the list of installed apps leads to the guide in the installed
// folder: its read-me and its help link name it.
void eintrag_fuehrt_zur_anleitung(const Wine& wine) {
    const auto eintraege = wine.app_eintraege();
    ASSERT_EQ(eintraege.size(), 1);
    QMap<QString, QString> werte;
    for (auto wert = eintraege.first().cbegin(); wert != eintraege.first().cend(); ++wert)
        werte.insert(wert.key().toLower(), wert.value());
    for (const char* name : {"readme", "helplink"})
        EXPECT_EQ(werte.value(name).toStdString(),
                  R"(C:\Program Files\Taktische Zeit\LIESMICH.txt)")
            << name;
    EXPECT_EQ(anleitung_befunde(wine.laufwerk_c() + "/" + installiert + "/LIESMICH.txt")
                  .join('\n')
                  .toStdString(),
              "");
}

// A suite whose cases run one after another in one fresh prefix (install, use, remove), with what
// that prefix held before. Suite::gebaut names the files of make windows that it needs.
template <typename Suite> class EinPrefix : public testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const QString& datei : Suite::gebaut())
            ASSERT_TRUE(QFile::exists(datei)) << datei.toStdString() << ": make windows";
        wine = std::make_unique<Wine>();
        vor_der_installation = wine->bestand();
    }
    static void TearDownTestSuite() { wine.reset(); }

    static inline std::unique_ptr<Wine> wine;
    static inline QSet<QString> vor_der_installation;
};

class UnterWine : public EinPrefix<UnterWine> {
public:
    static QStringList gebaut() { return {installer, zip}; }
};

TEST_F(UnterWine, installiert_still_ins_startmenue_und_die_liste_der_apps) {
    const auto [status, ausgabe] = wine->wine({installer, "/S"});
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    wine->warten();

    for (const char* datei : installierte_dateien)
        EXPECT_TRUE(QFile::exists(wine->laufwerk_c() + "/" + installiert + "/" + datei)) << datei;
    EXPECT_TRUE(QFile::exists(wine->laufwerk_c() + "/" + installiert + "/Deinstallieren.exe"));
    EXPECT_TRUE(QFile::exists(wine->laufwerk_c() + "/" + startmenue_eintrag));
    // The installed folder is what the SBOM beside the program describes, file for file, but
    // for the uninstaller that the installer writes.
    const QString ordner = wine->laufwerk_c() + "/" + installiert;
    const SbomPruefung pruefung = sbom_befunde_windows(
        ordner + "/" + sbom_name, {"--wurzel", ordner, "--ausser", "Deinstallieren.exe"});
    EXPECT_EQ(pruefung.befunde.join('\n').toStdString(), "");

    const QString eintrag = wine->registrierung(deinstallation_schluessel);
    for (const char* wert :
         {R"(DisplayName\s+REG_SZ\s+Taktische Zeit\r?$)", R"(Publisher\s+REG_SZ\s+Quenlark\r?$)",
          R"(DisplayVersion\s+REG_SZ\s+2\.0\r?$)",
          R"(DisplayIcon\s+REG_SZ\s+C:\\Program Files\\Taktische Zeit\\taktische-zeit\.exe,0)",
          R"(UninstallString\s+REG_SZ\s+"C:\\Program Files\\Taktische Zeit\\Deinstallieren\.exe")"})
        EXPECT_TRUE(eintrag.contains(QRegularExpression(wert, QRegularExpression::MultilineOption)))
            << wert << " in:\n"
            << eintrag.toStdString();
    eintrag_fuehrt_zur_anleitung(*wine);
}

TEST_F(UnterWine, installiertes_programm_zeigt_die_zone_die_die_maus_waehlt) {
    WindowsProgramm programm(*wine, "C:/" + installiert + "/taktische-zeit.exe");
    const XSitzung& x = wine->x;
    const auto dialog = x.fenster_warten(dialog_titel, 60000);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(x.geometrie(*dialog).size(), QSize(360, 220));
    EXPECT_FALSE(x.ist_sichtbar(haupt_titel));

    // The radio buttons' circles start 50 px from the dialog's left edge, A first; below them,
    // "Start" is written in the middle of its button. The window maps before it is drawn whole,
    // so pictures are taken until all of them show. The question above them may reach into that
    // column too.
    QList<std::pair<int, int>> knoepfe;
    QList<std::pair<int, int>> start;
    warten_bis(
        [&] {
            const QImage bild = x.bildschirmfoto(*dialog);
            knoepfe = dunkle_zeilen(bild, 50, 58, 215);
            if (knoepfe.size() < 3)
                return false;
            knoepfe = knoepfe.last(3);
            start = dunkle_zeilen(bild, 170, 190, 110, knoepfe.back().second + 5);
            return !start.isEmpty();
        },
        10000);
    ASSERT_EQ(knoepfe.size(), 3) << "radio buttons found at x 50..58";
    ASSERT_FALSE(start.isEmpty()) << "no Start button below the radio buttons";
    klicken(x, *dialog, {56, (knoepfe[0].first + knoepfe[0].second) / 2});
    QThread::msleep(300);
    klicken(x, *dialog, {180, (start[0].first + start[0].second) / 2});

    const auto haupt = x.fenster_warten(haupt_titel, 20000);
    ASSERT_TRUE(haupt);
    QThread::msleep(1000);
    EXPECT_FALSE(x.ist_sichtbar(dialog_titel));
    EXPECT_EQ(x.geometrie(*haupt).size(), QSize(620, 260));
    zeigt_die_zeit(x, *haupt, 1, "A");

    const QRect anfang = tinte_nach_groesse(x, *haupt, 620, 260);
    fuellung_bei_100 = fuellung(anfang, {620, 260});
    const QRect gross = tinte_nach_groesse(x, *haupt, 1300, 500);
    EXPECT_GT(gross.width(), anfang.width());
    EXPECT_GT(gross.height(), anfang.height());
    const QRect klein = tinte_nach_groesse(x, *haupt, 300, 150);
    EXPECT_LT(klein.width(), anfang.width());

    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

TEST_F(UnterWine, dialog_schliessen_beendet_ohne_hauptfenster) {
    WindowsProgramm programm(*wine, "C:/" + installiert + "/taktische-zeit.exe");
    const XSitzung& x = wine->x;
    ASSERT_TRUE(x.fenster_warten(dialog_titel, 60000));
    x.befehl("wmctrl", {"-c", dialog_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
    EXPECT_FALSE(x.ist_sichtbar(haupt_titel));
}

TEST_F(UnterWine, deinstalliert_still_ohne_reste) {
    const auto [status, ausgabe] = wine->wine({"C:/" + installiert + "/Deinstallieren.exe", "/S"});
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    // The uninstaller runs on as a copy of itself in the temporary folder, to delete itself.
    wine->warten();

    EXPECT_FALSE(QFileInfo::exists(wine->laufwerk_c() + "/" + installiert));
    EXPECT_FALSE(QFileInfo::exists(wine->laufwerk_c() + "/" + startmenue_eintrag));
    EXPECT_FALSE(wine->registrierung(deinstallation_schluessel).contains("DisplayName"));
    const QStringList neu = neu_seit(*wine, vor_der_installation);
    EXPECT_TRUE(neu.isEmpty()) << "left behind:\n" << neu.join('\n').toStdString();
}

TEST_F(UnterWine, zip_ausgepackt_anderswo_startet_mit_zone_z) {
    QTemporaryDir ablage;
    zeigt_zone_z(*wine, auspacken(ablage) + "/taktische-zeit.exe");
}

// Our fix to Qt's CBOR code in the Qt DLLs of the zip: an empty URL converts to an empty string.
TEST_F(UnterWine, qt_wandelt_eine_leere_cbor_url_nach_json) {
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    ASSERT_TRUE(QFile::copy(bau + "/tests/windows/cbor_url.exe", ordner + "/cbor_url.exe"));
    const auto [status, ausgabe] = wine->wine({ordner + "/cbor_url.exe"});
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    EXPECT_EQ(ausgabe.simplified().toStdString(), "[] []");
}

class MsiUnterWine : public EinPrefix<MsiUnterWine> {
public:
    static QStringList gebaut() { return {msi}; }
};

TEST_F(MsiUnterWine, installiert_still_fuer_alle_benutzer) {
    const auto [status, ausgabe] = msiexec(*wine, "/i", msi);
    EXPECT_EQ(status, 0) << ausgabe.toStdString();

    for (const char* datei : installierte_dateien)
        EXPECT_TRUE(QFile::exists(wine->laufwerk_c() + "/" + installiert + "/" + datei)) << datei;
    // For every user: in the Start menu of all of them, not the installing user's own.
    EXPECT_TRUE(QFile::exists(wine->laufwerk_c() + "/" + startmenue_eintrag));

    const auto eintraege = wine->app_eintraege();
    ASSERT_EQ(eintraege.size(), 1);
    const auto& werte = eintraege.first();
    EXPECT_EQ(werte.value("Publisher"), "Quenlark");
    EXPECT_EQ(werte.value("DisplayVersion"), version);
    EXPECT_EQ(werte.value("NoModify"), "0x1");
    EXPECT_EQ(werte.value("NoRepair"), "0x1");
    eintrag_fuehrt_zur_anleitung(*wine);
}

TEST_F(MsiUnterWine, installiertes_programm_zeigt_zone_z) {
    zeigt_zone_z(*wine, "C:/" + installiert + "/taktische-zeit.exe");
}

TEST_F(MsiUnterWine, entfernt_still_ohne_reste) {
    const auto [status, ausgabe] = msiexec(*wine, "/x", msi);
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    EXPECT_TRUE(wine->app_eintraege().isEmpty());
    const QStringList neu = neu_seit(*wine, vor_der_installation);
    EXPECT_TRUE(neu.isEmpty()) << "left behind:\n" << neu.join('\n').toStdString();
}

// The tree built once more as a later version (make windows PRUEFVERSION=...), installed over
// the release by each installer, and the release over it; then each installer over the other's
// installation. Each case has a prefix of its own.
class Aktualisierung : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto [status, ausgabe] =
            ausfuehren("make",
                       {"-C", QUELL_VERZEICHNIS, "windows", "WINDOWS_BUILD_DIR=" + neuer_bau,
                        "PRUEFVERSION=" + neue_version},
                       QProcessEnvironment::systemEnvironment(), 1800000);
        gebaut = status == 0;
        if (!gebaut)
            std::cerr << ausgabe.right(3000).toStdString() << "\n";
    }
    void SetUp() override {
        ASSERT_TRUE(gebaut) << "make windows PRUEFVERSION=" << neue_version.toStdString();
        ASSERT_TRUE(QFile::exists(installer) && QFile::exists(msi)) << "make windows";
        wine = std::make_unique<Wine>();
        vorher = wine->bestand();
    }
    void TearDown() override { wine.reset(); }

    static QString neu(const QString& datei) {
        return QString(QUELL_VERZEICHNIS) + "/" + neuer_bau + "/" +
               QFileInfo(datei).fileName().replace(version, neue_version);
    }
    std::pair<int, QString> setup(const QString& datei) const {
        auto ergebnis = wine->wine({datei, "/S"});
        wine->warten();
        return ergebnis;
    }

    static inline bool gebaut = false;
    std::unique_ptr<Wine> wine;
    QSet<QString> vorher;
};

TEST_F(Aktualisierung, msi_ersetzt_die_aeltere_version_und_verweigert_die_rueckkehr) {
    ASSERT_EQ(msiexec(*wine, "/i", msi).first, 0);
    ein_eintrag(*wine, version);

    EXPECT_EQ(msiexec(*wine, "/i", neu(msi)).first, 0);
    ein_eintrag(*wine, neue_version);
    startet(*wine);

    // The release over the later version: refused, and the later one keeps working.
    EXPECT_EQ(msiexec(*wine, "/i", msi).first, unter_wine(1603));
    ein_eintrag(*wine, neue_version);
    startet(*wine);

    // The installer leaves the MSI package's installation to the software distribution.
    EXPECT_EQ(setup(installer).first, 2);
    ein_eintrag(*wine, neue_version);

    EXPECT_EQ(msiexec(*wine, "/x", neu(msi)).first, 0);
    const QStringList neu_da = neu_seit(*wine, vorher);
    EXPECT_TRUE(neu_da.isEmpty()) << "left behind:\n" << neu_da.join('\n').toStdString();
}

TEST_F(Aktualisierung, installer_ersetzt_gleiche_und_aeltere_version) {
    ASSERT_EQ(setup(installer).first, 0);
    ein_eintrag(*wine, version);
    EXPECT_EQ(setup(installer).first, 0);
    ein_eintrag(*wine, version);

    EXPECT_EQ(setup(neu(installer)).first, 0);
    ein_eintrag(*wine, neue_version);
    startet(*wine);

    EXPECT_EQ(setup(installer).first, 2);
    ein_eintrag(*wine, neue_version);
    // The MSI package is not installed over the installer's installation either.
    EXPECT_EQ(msiexec(*wine, "/i", msi).first, unter_wine(1603));
    ein_eintrag(*wine, neue_version);

    EXPECT_EQ(wine->wine({"C:/" + installiert + "/Deinstallieren.exe", "/S"}).first, 0);
    wine->warten();
    const QStringList neu_da = neu_seit(*wine, vorher);
    EXPECT_TRUE(neu_da.isEmpty()) << "left behind:\n" << neu_da.join('\n').toStdString();
}

// A command block of the Windows guide, as written (tools/anleitung-block), with Windows' line
// ends.
QString anleitung_block(const QString& name) {
    const auto [status, block] = ausfuehren(QUELL_VERZEICHNIS "/tools/anleitung-block",
                                            {QUELL_VERZEICHNIS "/docs/windows-it.md", name});
    return status == 0 ? QString(block).replace("\n", "\r\n") : QString();
}

// The guide's lines that switch a machine from the installer's installation to the MSI package,
// taken from it as written: a batch file beside the package, run while the clock runs, which the
// installer has put into a folder with parentheses in its name. When the batch file returns, the
// installer's installation is gone, the package is installed in its place, and its exit code is
// msiexec's; run again, it finds the package installed.
TEST(Umstieg, vom_installer_zum_msi_paket_wie_in_der_anleitung) {
    const QString zeilen = anleitung_block("umstieg");
    ASSERT_FALSE(zeilen.isEmpty()) << "no block umstieg in docs/windows-it.md";
    QTemporaryDir ablage;
    const QString skript = ablage.filePath("umstieg.cmd");
    QFile datei(skript);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write(zeilen.toUtf8());
    datei.close();
    ASSERT_TRUE(QFile::copy(msi, ablage.filePath(QFileInfo(msi).fileName())));

    const Wine wine;
    const QSet<QString> vorher = wine.bestand();
    // NSIS takes /D= unquoted, as the last argument: through a batch file, as an administrator
    // would type it.
    const QString anderswo = "Leitstelle (Nord)/Taktische Zeit";
    QFile installation(ablage.filePath("installieren.cmd"));
    ASSERT_TRUE(installation.open(QIODevice::WriteOnly));
    installation.write(QString("\"%1\" /S /D=C:\\%2\r\n")
                           .arg(windows_pfad(installer), QString(anderswo).replace('/', '\\'))
                           .toUtf8());
    installation.close();
    ASSERT_EQ(wine.wine({"cmd", "/c", windows_pfad(installation.fileName())}).first, 0);
    wine.warten();
    ASSERT_TRUE(QFile::exists(wine.laufwerk_c() + "/" + anderswo + "/taktische-zeit.exe"));
    WindowsProgramm uhr(wine, "C:/" + anderswo + "/taktische-zeit.exe");
    ASSERT_TRUE(wine.x.fenster_warten(dialog_titel, 60000));

    // What the batch file left is looked at before anything else of the prefix is waited for.
    const auto [status, ausgabe] = wine.wine({"cmd", "/c", windows_pfad(skript)}, 300000);
    EXPECT_EQ(status, 0) << ausgabe.toStdString();
    const auto eintraege = wine.app_eintraege();
    ASSERT_EQ(eintraege.size(), 1) << QStringList(eintraege.keys()).join('\n').toStdString();
    EXPECT_EQ(eintraege.first().value("WindowsInstaller"), "0x1");
    for (const char* name : installierte_dateien)
        EXPECT_TRUE(QFile::exists(wine.laufwerk_c() + "/" + installiert + "/" + name)) << name;
    EXPECT_FALSE(QFileInfo::exists(wine.laufwerk_c() + "/" + anderswo))
        << "the installer's folder is still there";
    EXPECT_TRUE(QFile::exists(wine.laufwerk_c() + "/" + startmenue_eintrag));
    EXPECT_TRUE(uhr.ende_warten(5000).has_value()) << "the clock still runs";
    wine.warten();
    // The uninstaller ran in place, waited for, and not as the copy of itself that NSIS starts in
    // a folder ~nsu*.tmp of the temporary folder when it is not told where to run, and which is
    // still at work when the command returns; msiexec wrote its log.
    QMap<QString, QStringList> gefunden;
    QDirIterator suche(wine.laufwerk_c(), {"~nsu*.tmp", "taktische-zeit.log"},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (suche.hasNext()) {
        const QString pfad = suche.next();
        gefunden[suche.fileInfo().isDir() ? "kopie" : "protokoll"] << pfad;
    }
    EXPECT_EQ(gefunden.value("kopie").join('\n').toStdString(), "")
        << "the uninstaller ran as a copy";
    EXPECT_EQ(gefunden.value("protokoll").size(), 1) << "msiexec's log";

    EXPECT_EQ(wine.wine({"cmd", "/c", windows_pfad(skript)}, 300000).first, 0);
    wine.warten();
    ein_eintrag(wine, version);

    EXPECT_EQ(msiexec(wine, "/x", msi).first, 0);
    const QStringList neu_da = neu_seit(wine, vorher);
    EXPECT_TRUE(neu_da.isEmpty()) << "left behind:\n" << neu_da.join('\n').toStdString();
}

// The guide's lines for the MSI package and the start at log-on, each as written, in a folder
// that holds the package under the name they use: install, and remove by the package and by the
// product code that the guide gives for this version; the product code in the registry; the
// version query, before anything is installed, for the package and for the installer's
// installation; the line that starts the clock at every log-on for all users, and the two ways
// out of it: entfernen.cmd, which takes it out only once the package is gone, and the one line.
TEST(Anleitung, msiexec_version_und_autostart_wie_geschrieben) {
    const QStringList zeilen = anleitung_block("msiexec").split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 3) << "the block msiexec in docs/windows-it.md";
    const QString produktcode =
        QRegularExpression(R"(\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\})")
            .match(zeilen[2])
            .captured();
    ASSERT_FALSE(produktcode.isEmpty()) << zeilen[2].toStdString();
    QTemporaryDir ablage;
    ASSERT_TRUE(QFile::copy(msi, ablage.filePath(QFileInfo(msi).fileName())));
    const Wine wine;
    // A line, or a whole block as the batch file the guide makes of it, run in the package's
    // folder.
    const auto ausfuehren_dort = [&](const QString& name, const QString& inhalt) {
        QFile skript(ablage.filePath(name));
        skript.open(QIODevice::WriteOnly | QIODevice::Truncate);
        skript.write(inhalt.toUtf8());
        skript.close();
        const auto ergebnis = wine.wine({"cmd", "/c", windows_pfad(skript.fileName())}, 300000);
        wine.warten();
        return ergebnis;
    };
    const auto zeile = [&](const QString& befehl) {
        return ausfuehren_dort("zeile.cmd",
                               "cd /d " + windows_pfad(ablage.path()) + "\r\n" + befehl + "\r\n");
    };
    const auto batchdatei = [&](const QString& name) {
        const QString block = anleitung_block(name);
        EXPECT_FALSE(block.isEmpty())
            << "the block " << name.toStdString() << " in docs/windows-it.md";
        return ausfuehren_dort(name + ".cmd", block);
    };
    const auto zeigt_version = [&](const QString& ausgabe) {
        return ausgabe.contains(QRegularExpression(
            R"(^\s*DisplayVersion\s+REG_SZ\s+)" + QRegularExpression::escape(version) + R"(\r?$)",
            QRegularExpression::MultilineOption));
    };

    // Nothing installed: the version query says so, with status 1.
    EXPECT_EQ(batchdatei("version").first, 1);

    for (const auto& [installieren, entfernen] :
         {std::pair{zeilen[0], zeilen[1]}, std::pair{zeilen[0], zeilen[2]}}) {
        const auto [status, ausgabe] = zeile(installieren);
        EXPECT_EQ(status, 0) << installieren.toStdString() << "\n" << ausgabe.toStdString();
        EXPECT_EQ(wine.app_eintraege().size(), 1) << installieren.toStdString();
        EXPECT_EQ(zeile(entfernen).first, 0) << entfernen.toStdString();
        EXPECT_TRUE(wine.app_eintraege().isEmpty()) << entfernen.toStdString();
    }

    ASSERT_EQ(zeile(zeilen[0]).first, 0);
    const auto [code_status, code] = zeile(anleitung_block("produktcode").trimmed());
    EXPECT_EQ(code_status, 0);
    EXPECT_TRUE(code.contains(produktcode)) << code.toStdString();
    const auto [version_status, installiert_ist] = batchdatei("version");
    EXPECT_EQ(version_status, 0);
    EXPECT_TRUE(zeigt_version(installiert_ist)) << installiert_ist.toStdString();

    const QString autostart = anleitung_block("autostart").trimmed();
    ASSERT_FALSE(autostart.isEmpty()) << "the block autostart in docs/windows-it.md";
    const QString run = R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run)";
    const auto startet_mit = [&] {
        return wine.registrierung(run).contains(
            R"("C:\Program Files\Taktische Zeit\taktische-zeit.exe")");
    };
    EXPECT_EQ(zeile(autostart).first, 0) << autostart.toStdString();
    EXPECT_TRUE(startet_mit()) << wine.registrierung(run).toStdString();

    EXPECT_EQ(batchdatei("entfernen").first, 0);
    EXPECT_TRUE(wine.app_eintraege().isEmpty());
    EXPECT_FALSE(startet_mit()) << "the start at log-on outlives the package";
    // With no package to remove, msiexec fails: the value stays, for it may serve the clock that
    // the installer put there, and the failure is the batch file's status.
    EXPECT_EQ(zeile(autostart).first, 0);
    EXPECT_NE(batchdatei("entfernen").first, 0);
    EXPECT_TRUE(startet_mit());
    const QString heraus = anleitung_block("autostart-entfernen").trimmed();
    ASSERT_FALSE(heraus.isEmpty()) << "the block autostart-entfernen in docs/windows-it.md";
    EXPECT_EQ(zeile(heraus).first, 0) << heraus.toStdString();
    EXPECT_FALSE(startet_mit());

    // Installed by the installer, the version query reads the installer's entry.
    ASSERT_EQ(wine.wine({installer, "/S"}).first, 0);
    wine.warten();
    const auto [setup_status, setup_ist] = batchdatei("version");
    EXPECT_EQ(setup_status, 0);
    EXPECT_TRUE(zeigt_version(setup_ist)) << setup_ist.toStdString();
}

// The guide's check of the checksums' signature, run with gpg as on a Debian machine (Gpg4win
// takes the same lines): a throw-away key signs the build's SHA256SUMS as the repository signs
// its own, and the administrator's gpg knows no key before. The lines show the key's fingerprint
// and a good signature; a changed SHA256SUMS fails.
TEST(Anleitung, signatur_der_pruefsummen_wie_geschrieben) {
    const QStringList zeilen = anleitung_block("signatur").split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 3) << "the block signatur in docs/windows-it.md";
    QTemporaryDir anbieter, ordner, verwaltung;
    auto umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("LC_ALL", "C.UTF-8");
    umgebung.insert("GNUPGHOME", anbieter.path());
    const auto gpg = [&](const QStringList& argumente) {
        return ausfuehren("gpg", QStringList{"--batch"} << argumente, umgebung);
    };
    ASSERT_EQ(gpg({"--quiet", "--passphrase", "", "--quick-gen-key",
                   "Paketquelle Test <pakete@example.org>", "ed25519", "sign", "1y"})
                  .first,
              0);
    const QString fingerabdruck =
        QRegularExpression("^fpr:+([0-9A-F]{40}):", QRegularExpression::MultilineOption)
            .match(gpg({"--with-colons", "--list-keys"}).second)
            .captured(1);
    ASSERT_FALSE(fingerabdruck.isEmpty());
    const QString pruefsummen = ordner.filePath("SHA256SUMS");
    ASSERT_TRUE(QFile::copy(bau + "/SHA256SUMS", pruefsummen)) << "make windows";
    ASSERT_EQ(gpg({"--export", "--output", ordner.filePath("taktische-zeit-archive-keyring.pgp"),
                   fingerabdruck})
                  .first,
              0);
    ASSERT_EQ(
        gpg({"--detach-sign", "--armor", "--output", pruefsummen + ".asc", pruefsummen}).first, 0);
    ausfuehren("gpgconf", {"--kill", "gpg-agent"}, umgebung);

    // Each line as the administrator runs it in the download folder, with a gpg of their own.
    umgebung.insert("GNUPGHOME", verwaltung.path());
    const auto zeile = [&](const QString& befehl) {
        return ausfuehren(
            "cmake", QStringList{"-E", "chdir", ordner.path()} << QProcess::splitCommand(befehl),
            umgebung);
    };
    const auto [zeigen, schluessel] = zeile(zeilen[0]);
    EXPECT_EQ(zeigen, 0) << schluessel.toStdString();
    EXPECT_TRUE(schluessel.contains(fingerabdruck)) << schluessel.toStdString();
    EXPECT_EQ(zeile(zeilen[1]).first, 0) << zeilen[1].toStdString();
    const auto [korrekt, bericht] = zeile(zeilen[2]);
    EXPECT_EQ(korrekt, 0) << bericht.toStdString();
    EXPECT_TRUE(bericht.contains("Good signature")) << bericht.toStdString();

    QFile datei(pruefsummen);
    ASSERT_TRUE(datei.open(QIODevice::Append));
    datei.write(
        "0000000000000000000000000000000000000000000000000000000000000000  untergeschoben.exe\n");
    datei.close();
    const auto [falsch, verworfen] = zeile(zeilen[2]);
    EXPECT_NE(falsch, 0);
    EXPECT_TRUE(verworfen.contains("BAD signature")) << verworfen.toStdString();
    ausfuehren("gpgconf", {"--kill", "gpg-agent"}, umgebung);
}

// The installed program on a screen scaled to 150 %, as Windows' display settings set it: Qt
// scales the dialog and the main window by 1.5 itself, and the lettering fills the window as at
// 100 %.
TEST(HoheDichte, dialog_und_hauptfenster_wachsen_mit) {
    const Wine wine(144);
    ASSERT_EQ(wine.wine({installer, "/S"}).first, 0);
    wine.warten();
    WindowsProgramm programm(wine, "C:/" + installiert + "/taktische-zeit.exe");
    const XSitzung& x = wine.x;
    const auto dialog = x.fenster_warten(dialog_titel, 60000);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(x.geometrie(*dialog).size(), QSize(540, 330));

    // Every line whole: the question and the three zones, read off the dialog.
    QString gelesen;
    warten_bis(
        [&] {
            gelesen = texterkennung(x.bildschirmfoto(*dialog), {"--psm", "6", "-l", "eng"})
                          .remove(QRegularExpression(R"(\s)"));
            return gelesen.contains("Start");
        },
        10000);
    for (const char* zeile :
         {"Welche taktische Zeit soll angezeigt werden?", "A-Zeit = UTC + 1 Stunde",
          "B-Zeit = UTC + 2 Stunden", "Z-Zeit = UTC"})
        EXPECT_TRUE(gelesen.contains(QString(zeile).remove(' ')))
            << zeile << " not in: " << gelesen.toStdString();

    const QString haupt = starten(x);
    ASSERT_FALSE(haupt.isEmpty());
    const QSize groesse(930, 390);
    EXPECT_EQ(x.geometrie(haupt).size(), groesse);
    const QSizeF hier = fuellung(tinte_nach_groesse(x, haupt, 930, 390), groesse);
    ASSERT_TRUE(fuellung_bei_100) << "the 100 % case did not run";
    EXPECT_NEAR(hier.width(), fuellung_bei_100->width(), 0.03);
    EXPECT_NEAR(hier.height(), fuellung_bei_100->height(), 0.03);
    x.befehl("wmctrl", {"-c", haupt_titel});
    EXPECT_EQ(programm.ende_warten(), 0);
}

// The guide lies beside the program in the zip, and it is the only LIESMICH.txt there: the licence
// note, a Windows text as well, has a name of its own.
TEST(Anleitung, liegt_im_zip_neben_dem_programm) {
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    EXPECT_EQ(anleitung_befunde(ordner + "/LIESMICH.txt").join('\n').toStdString(), "");
    EXPECT_EQ(
        windows_text_befunde(ordner + "/Lizenzen/Lizenzhinweise.txt").join('\n').toStdString(), "");
    QStringList liesmich;
    QDirIterator suche(ordner, {"liesmich*"}, QDir::Files, QDirIterator::Subdirectories);
    while (suche.hasNext())
        liesmich << QDir(ordner).relativeFilePath(suche.next());
    EXPECT_EQ(liesmich, QStringList{"LIESMICH.txt"});
}

// What a DLL or program imports, and which subsystem it is built for, as objdump reads it.
struct PeKopf {
    QString subsystem;
    QStringList importe;
    QString merkmale;
};
PeKopf pe_kopf(const QString& datei) {
    const auto [status, ausgabe] = ausfuehren("objdump", {"-p", datei});
    EXPECT_EQ(status, 0) << datei.toStdString() << ": " << ausgabe.toStdString();
    PeKopf kopf;
    // The DllCharacteristics, one flag a line below their number.
    kopf.merkmale = QRegularExpression(R"(DllCharacteristics\s+\S+\n((?:\t+\S+\n)*))")
                        .match(ausgabe)
                        .captured(1)
                        .simplified();
    kopf.subsystem =
        QRegularExpression(R"(^Subsystem\s+\S+\s+\((.*)\))", QRegularExpression::MultilineOption)
            .match(ausgabe)
            .captured(1);
    auto treffer = QRegularExpression(R"(DLL Name: (\S+))").globalMatch(ausgabe);
    while (treffer.hasNext())
        kopf.importe << treffer.next().captured(1);
    return kopf;
}

TEST(PeDateien, programm_ist_ein_gui_programm) {
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    EXPECT_EQ(pe_kopf(ordner + "/taktische-zeit.exe").subsystem.toStdString(), "Windows GUI");
}

// Every DLL that the program or a DLL beside it imports is either part of Windows itself or
// shipped beside the program.
TEST(PeDateien, jede_importierte_dll_ist_von_windows_oder_liegt_bei) {
    // Windows 10 and 11 have these in System32.
    const QSet<QString> windows = {
        "advapi32.dll", "authz.dll",    "bcrypt.dll",  "comctl32.dll", "comdlg32.dll",
        "d3d11.dll",    "d3d12.dll",    "d3d9.dll",    "dwmapi.dll",   "dwrite.dll",
        "dxgi.dll",     "gdi32.dll",    "imm32.dll",   "kernel32.dll", "mpr.dll",
        "msvcrt.dll",   "netapi32.dll", "ntdll.dll",   "ole32.dll",    "oleaut32.dll",
        "setupapi.dll", "shcore.dll",   "shell32.dll", "shlwapi.dll",  "user32.dll",
        "userenv.dll",  "uxtheme.dll",  "version.dll", "winmm.dll",    "ws2_32.dll",
        "wtsapi32.dll", "cfgmgr32.dll", "dcomp.dll",   "d2d1.dll",     "runtimeobject.dll"};
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    QSet<QString> beigelegt;
    QStringList dateien;
    QDirIterator suche(ordner, {"*.exe", "*.dll"}, QDir::Files, QDirIterator::Subdirectories);
    while (suche.hasNext()) {
        dateien << suche.next();
        beigelegt << suche.fileName().toLower();
    }
    EXPECT_GE(dateien.size(), 9);
    for (const QString& datei : dateien) {
        for (const QString& dll : pe_kopf(datei).importe) {
            const QString name = dll.toLower();
            EXPECT_TRUE(windows.contains(name) || beigelegt.contains(name) ||
                        name.startsWith("api-ms-win-"))
                << QDir(ordner).relativeFilePath(datei).toStdString() << " imports "
                << dll.toStdString() << ", which is neither Windows' own nor shipped";
        }
    }
}

// The program and every DLL beside it load at a random address anywhere in the 64-bit space
// (ASLR with high entropy) and keep data from being run (DEP); the program and Qt are built with
// GCC's stack protector, whose runtime ships beside them.
TEST(PeDateien, gehaertet) {
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    QDirIterator suche(ordner, {"*.exe", "*.dll"}, QDir::Files, QDirIterator::Subdirectories);
    while (suche.hasNext()) {
        const QString datei = suche.next();
        const QStringList merkmale = pe_kopf(datei).merkmale.split(' ');
        for (const char* merkmal : {"HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT"})
            EXPECT_TRUE(merkmale.contains(merkmal))
                << QDir(ordner).relativeFilePath(datei).toStdString() << " lacks " << merkmal;
    }
    for (const char* datei : {"taktische-zeit.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll"})
        EXPECT_TRUE(pe_kopf(ordner + "/" + datei).importe.contains("libssp-0.dll"))
            << datei << " is built without the stack protector";
}

// The version resource as Explorer shows it, and the icon, read with icoutils' wrestool.
TEST(PeDateien, versionsangaben_und_symbol) {
    QTemporaryDir ablage;
    const QString programm = auspacken(ablage) + "/taktische-zeit.exe";
    const auto [status, liste] = ausfuehren("wrestool", {"--list", programm});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(liste.contains("--type=14")) << "group icon:\n" << liste.toStdString();
    QProcess auszug;
    auszug.start("wrestool", {"--extract", "--type=16", "--raw", programm});
    auszug.waitForFinished();
    const QByteArray roh = auszug.readAllStandardOutput();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(roh.constData()), roh.size() / 2);
    // Each name and its value, padded with zeros to the next four bytes.
    for (const auto& [name, wert] :
         {std::pair{"ProductName", "Taktische Zeit"}, std::pair{"CompanyName", "Quenlark"},
          std::pair{"ProductVersion", VERSION}})
        EXPECT_TRUE(text.contains(QRegularExpression(QString(name) + "\\x{0}+" + wert + "\\x{0}")))
            << name;
}

// What the MSI package says of itself, read with msitools: German, per machine, and the upgrade
// code that every release keeps (the one the Windows guide gives to IT departments).
TEST(MsiPaket, deutsch_pro_maschine_mit_der_festen_upgrade_kennung) {
    QMap<QString, QString> eigenschaften;
    for (const QString& zeile :
         ausfuehren("msiinfo", {"export", msi, "Property"}).second.split('\n')) {
        const QStringList teile = zeile.trimmed().split('\t');
        if (teile.size() == 2)
            eigenschaften.insert(teile[0], teile[1]);
    }
    EXPECT_EQ(eigenschaften.value("UpgradeCode"), "{34EE0B95-2F77-4B2B-B287-067B9C0BA08A}");
    EXPECT_EQ(eigenschaften.value("ALLUSERS"), "1");
    EXPECT_EQ(eigenschaften.value("ProductLanguage"), "1031");
    EXPECT_EQ(eigenschaften.value("ProductVersion"), version);
    EXPECT_EQ(eigenschaften.value("Manufacturer"), "Quenlark");
    EXPECT_TRUE(ausfuehren("msiinfo", {"suminfo", msi}).second.contains("Template: x64;1031"));
}

// The manifest Windows reads when the program starts (resource type 24): no elevation, the
// identifier that Windows 10 and 11 share, and the program's own per-monitor DPI scaling.
TEST(PeDateien, manifest) {
    QTemporaryDir ablage;
    const QString programm = auspacken(ablage) + "/taktische-zeit.exe";
    QProcess auszug;
    auszug.start("wrestool", {"--extract", "--type=24", "--raw", programm});
    auszug.waitForFinished();
    QXmlStreamReader xml(auszug.readAllStandardOutput());
    QMap<QString, QStringList> gelesen;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "requestedExecutionLevel")
            gelesen[name] << xml.attributes().value("level").toString();
        else if (name == "supportedOS")
            gelesen[name] << xml.attributes().value("Id").toString();
        else if (name == "dpiAwareness")
            gelesen[name] << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(gelesen.value("requestedExecutionLevel"), QStringList{"asInvoker"});
    EXPECT_EQ(gelesen.value("supportedOS"), QStringList{"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"});
    EXPECT_EQ(gelesen.value("dpiAwareness"), QStringList{"PerMonitorV2"});
}

// The SBOM in the zip is the one beside the installers, and describes every file in the zip as
// it ships; it passes the official schema and BSI's required fields. It names the third-party
// code that Qt compiled into its DLLs (HarfBuzz and zlib from Debian, and no PNG, PCRE2 or
// FreeType code at all), the Debian sources Qt was built from, as the licence note does, and
// the Debian packages of the compiler's runtime.
TEST(Sbom, beschreibt_jede_datei_im_zip) {
    QTemporaryDir ablage;
    const QString ordner = auspacken(ablage);
    const QString sbom = ordner + "/" + sbom_name;
    QFile drinnen(sbom), draussen(sbom_daneben);
    ASSERT_TRUE(drinnen.open(QIODevice::ReadOnly)) << sbom.toStdString();
    ASSERT_TRUE(draussen.open(QIODevice::ReadOnly)) << sbom_daneben.toStdString();
    EXPECT_EQ(drinnen.readAll(), draussen.readAll());

    const SbomPruefung pruefung = sbom_befunde_windows(sbom, {"--wurzel", ordner});
    EXPECT_EQ(pruefung.befunde.join('\n').toStdString(), "");

    const QJsonObject inhalt = sbom_lesen(sbom);
    QSet<QString> bibliotheken;
    QSet<QString> qt_quellen;
    QMap<QString, QJsonObject> nach_ref, nach_name;
    for (const QJsonObject& komponente : sbom_komponenten(inhalt)) {
        if (komponente["type"] == "library")
            bibliotheken << komponente["name"].toString().toLower();
        nach_ref[komponente["bom-ref"].toString()] = komponente;
        nach_name[komponente["name"].toString()] = komponente;
        for (const auto& ahne : komponente["pedigree"].toObject()["ancestors"].toArray())
            if (ahne.toObject()["name"].toString() == "qt6-base")
                qt_quellen << ahne.toObject()["version"].toString();
    }
    for (const char* fort : {"libpng", "pcre2", "freetype", "md4c"})
        EXPECT_FALSE(bibliotheken.contains(fort)) << fort;
    const QString harfbuzz = nach_name["harfbuzz"]["version"].toString();
    EXPECT_TRUE(nach_name["harfbuzz"]["purl"].toString().startsWith("pkg:deb/debian/harfbuzz@"));
    EXPECT_TRUE(
        nach_name["zlib"]["purl"].toString().startsWith("pkg:deb/debian/libz-mingw-w64-dev@"));
    ASSERT_EQ(qt_quellen.size(), 1);
    QFile hinweise(ordner + "/Lizenzen/Lizenzhinweise.txt");
    ASSERT_TRUE(hinweise.open(QIODevice::ReadOnly));
    const QString hinweistext = QString::fromUtf8(hinweise.readAll());
    EXPECT_TRUE(hinweistext.contains("qt6-base, Version " + *qt_quellen.begin()));
    EXPECT_TRUE(hinweistext.contains("harfbuzz, Version " + harfbuzz)) << harfbuzz.toStdString();
    // Each named with a version, Qt as the CVE records and the VEX name it.
    for (const QJsonObject& komponente : sbom_komponenten(inhalt)) {
        const QString ref = komponente["bom-ref"].toString();
        EXPECT_NE(komponente["cpe"].toString().section(':', 5, 5), "*") << ref.toStdString();
        if (komponente.contains("purl"))
            EXPECT_TRUE(komponente["purl"].toString().contains('@')) << ref.toStdString();
    }
    for (const char* dll : {"Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
                            "styles/qmodernwindowsstyle.dll"}) {
        const QJsonObject ahne = nach_ref[dll]["pedigree"].toObject()["ancestors"][0].toObject();
        EXPECT_EQ(ahne["name"].toString(), "qt6-base") << dll;
        EXPECT_EQ(nach_ref[dll]["purl"], ahne["purl"]) << dll;
        EXPECT_EQ(nach_ref[dll]["cpe"].toString(),
                  "cpe:2.3:a:qt:qt:" + nach_ref[dll]["version"].toString() + ":*:*:*:*:*:*:*")
            << dll;
    }
    for (const auto& [dll, paket] :
         {std::pair{"libstdc++-6.dll", "pkg:deb/debian/gcc-mingw-w64"},
          std::pair{"libgcc_s_seh-1.dll", "pkg:deb/debian/gcc-mingw-w64"},
          std::pair{"libssp-0.dll", "pkg:deb/debian/gcc-mingw-w64"},
          std::pair{"libwinpthread-1.dll", "pkg:deb/debian/mingw-w64"}}) {
        EXPECT_TRUE(nach_ref[dll]["purl"].toString().startsWith(paket))
            << dll << ": " << nach_ref[dll]["purl"].toString().toStdString();
        EXPECT_FALSE(nach_ref[dll]["version"].toString().isEmpty()) << dll;
    }
    // The program needs the Qt DLLs it imports and the plugins Qt loads for it.
    QSet<QString> braucht;
    for (const auto& eintrag : inhalt["dependencies"].toArray())
        if (eintrag.toObject()["ref"].toString() == "taktische-zeit.exe")
            for (const auto& ref : eintrag.toObject()["dependsOn"].toArray())
                braucht << ref.toString();
    for (const char* ref : {"Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll", "platforms/qwindows.dll",
                            "styles/qmodernwindowsstyle.dll", "libstdc++-6.dll"})
        EXPECT_TRUE(braucht.contains(ref)) << ref;

    // The check itself finds a DLL left out, zlib in Qt's DLL left out or named with another
    // version, and a file changed after the SBOM was written.
    const QString ohne = ablage.filePath("ohne.cdx.json");
    sbom_schreiben(ohne_komponente(inhalt, "Qt6Gui.dll"), ohne);
    EXPECT_TRUE(sbom_befunde_windows(ohne, {"--wurzel", ordner})
                    .befunde.contains("Qt6Gui.dll: not in the SBOM"));
    const QString zlib = nach_name["zlib"]["bom-ref"].toString();
    sbom_schreiben(ohne_komponente(inhalt, zlib), ohne);
    EXPECT_TRUE(
        sbom_befunde_windows(ohne, {"--wurzel", ordner})
            .befunde.contains("Qt6Core.dll: holds zlib, which the SBOM does not name in it"));
    QJsonObject alt = nach_name["zlib"];
    alt["version"] = "1.2.13+dfsg-1";
    alt["cpe"] = "cpe:2.3:a:zlib:zlib:1.2.13:*:*:*:*:*:*:*";
    sbom_schreiben(mit_komponente(ohne_komponente(inhalt, zlib), alt), ohne);
    const QString zlib_version = nach_name["zlib"]["cpe"].toString().split(':').value(5);
    EXPECT_TRUE(sbom_befunde_windows(ohne, {"--wurzel", ordner})
                    .befunde.contains("Qt6Core.dll: holds zlib " + zlib_version +
                                      ", which the SBOM names as 1.2.13+dfsg-1"));
    QFile dll(ordner + "/libwinpthread-1.dll");
    ASSERT_TRUE(dll.open(QIODevice::Append));
    dll.write("x");
    dll.close();
    EXPECT_TRUE(
        sbom_befunde_windows(sbom, {"--wurzel", ordner})
            .befunde.contains("libwinpthread-1.dll: SHA-512 in the SBOM is not the file's"));
}

QString pruefen(const QString& datei, const QString& zertifikat = {}) {
    QStringList argumente{"verify", "-in", datei};
    if (!zertifikat.isEmpty())
        argumente << "-CAfile" << zertifikat;
    return ausfuehren("osslsigncode", argumente).second;
}

TEST(Signatur, ohne_zertifikat_ist_nichts_signiert) {
    QTemporaryDir ablage;
    for (const QString& datei : {installer, msi, auspacken(ablage) + "/taktische-zeit.exe"}) {
        const QString bericht = pruefen(datei);
        EXPECT_TRUE(bericht.contains("No signature found") || bericht.contains("has no signature"))
            << datei.toStdString() << ":\n"
            << bericht.toStdString();
    }
}

// make windows with a throw-away certificate signs the program and both installers.
TEST(Signatur, mit_zertifikat_sind_programm_und_installer_signiert) {
    QTemporaryDir ablage;
    const QString zertifikat = ablage.path() + "/zertifikat.pem";
    const QString schluessel = ablage.path() + "/schluessel.pem";
    auto [status, ausgabe] = ausfuehren(
        "openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=Taktische Zeit Test/O=Quenlark", "-addext", "extendedKeyUsage=codeSigning",
                    "-keyout", schluessel, "-out", zertifikat});
    ASSERT_EQ(status, 0) << ausgabe.toStdString();

    const QString signiert_bau = "build-windows-signiert";
    std::tie(status, ausgabe) =
        ausfuehren("make",
                   {"-C", QUELL_VERZEICHNIS, "windows", "SIGN_CERT=" + zertifikat,
                    "SIGN_KEY=" + schluessel, "WINDOWS_BUILD_DIR=" + signiert_bau},
                   QProcessEnvironment::systemEnvironment(), 1800000);
    ASSERT_EQ(status, 0) << ausgabe.right(3000).toStdString();

    const QString ort = QString(QUELL_VERZEICHNIS) + "/" + signiert_bau;
    QTemporaryDir ausgepackt;
    ASSERT_EQ(ausfuehren("cmake", {"-E", "chdir", ausgepackt.path(), "cmake", "-E", "tar", "xf",
                                   ort + "/taktische-zeit-" + version + "-win64.zip"})
                  .first,
              0);
    for (const QString& datei : {ort + "/taktische-zeit-" + version + "-win64-setup.exe",
                                 ort + "/taktische-zeit-" + version + "-win64.msi",
                                 ausgepackt.path() + "/" + ordner_im_zip + "/taktische-zeit.exe"}) {
        const QString bericht = pruefen(datei, zertifikat);
        EXPECT_TRUE(bericht.contains("Signature verification: ok")) << datei.toStdString() << ":\n"
                                                                    << bericht.toStdString();
    }
    // The SBOM was written after signing: its hashes are those of the signed files.
    const QString ordner = ausgepackt.path() + "/" + ordner_im_zip;
    EXPECT_EQ(
        sbom_befunde_windows(ordner + "/" + sbom_name, {"--wurzel", ordner}).befunde.join('\n'),
        "");
}

} // namespace
