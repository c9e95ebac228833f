#include "schriftanpassung.h"

#include <QFontMetrics>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using namespace schriftgroesse;

// Real bold Arial (or its stand-in) at one dpi, each size loaded once for all texts. Any size
// can be asked for, also sizes outside 8..179 that a faulty search might try.
class EchteSchrift {
public:
    explicit EchteSchrift(int dpi) : geraet(1, 1, QImage::Format_RGB32) {
        geraet.setDotsPerMeterX(qRound(dpi / 0.0254));
        geraet.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    const QFontMetrics& zeit(int groesse) { return metrik(zeit_schriften, groesse, QFont::Bold); }
    const QFontMetrics& titel(int groesse) {
        return metrik(titel_schriften, groesse, QFont::Normal);
    }

private:
    const QFontMetrics& metrik(std::map<int, QFontMetrics>& schriften, int groesse,
                               QFont::Weight gewicht) {
        auto it = schriften.find(groesse);
        if (it == schriften.end())
            it = schriften
                     .emplace(groesse,
                              QFontMetrics(QFont(schriftfamilie, groesse, gewicht), &geraet))
                     .first;
        return it->second;
    }
    QImage geraet;
    std::map<int, QFontMetrics> zeit_schriften, titel_schriften;
};

constexpr int test_dpis[] = {96, 192};
const char* const monate[] = {"jan", "feb", "mar", "apr", "may", "jun",
                              "jul", "aug", "sep", "oct", "nov", "dec"};

// Every month abbreviation, every zone letter, the narrowest and the widest digits.
std::vector<QString> test_texte() {
    std::vector<QString> texte;
    const char* const zonen[] = {"A", "B", "Z"};
    const char* const ziffern[] = {"111111", "000000", "311959", "282348"};
    for (int monat = 0; monat < 12; ++monat)
        texte.push_back(
            QString("%1%2%3%4")
                .arg(ziffern[monat % 4], zonen[monat % 3], monate[monat], monat % 2 ? "11" : "00"));
    for (const char* zone : zonen)
        texte.push_back(QString("888888%1may88").arg(zone));
    return texte;
}

// The plain search, written out here as the reference: every size upward from 8, stopping at the
// first that does not fit.
bool passt(int breite, int hoehe, const Messung& m) {
    return m.breite <= std::max(100, breite - 20) &&
           m.hoehe <= std::max(30, hoehe - 10 - m.titelband_hoehe);
}
int groesse_ab_8(int breite, int hoehe, const Messfunktion& messen) {
    int beste = 8;
    for (int groesse = 8; groesse <= 179 && passt(breite, hoehe, messen(groesse)); ++groesse)
        beste = groesse;
    return beste;
}

// Wherever the search starts, it finds what the plain search from 8 finds, with real fonts.
TEST(Suchbeginn, gibt_dasselbe_wie_die_suche_ab_8) {
    const QSize fenster[] = {{120, 40},    {121, 41},   {300, 150},  {420, 90},   {620, 260},
                             {800, 600},   {1024, 768}, {1280, 200}, {1800, 150}, {1920, 1080},
                             {2560, 1440}, {3000, 700}, {3840, 2160}};
    constexpr int titelband_zusatz = 16;
    int cap_erreicht = 0, nichts_passt = 0;
    for (const int dpi : test_dpis) {
        EchteSchrift schrift(dpi);
        for (const QString& text : test_texte()) {
            const Messfunktion messen = [&](int groesse) {
                return Messung{schrift.zeit(groesse).horizontalAdvance(text),
                               schrift.zeit(groesse).height(),
                               schrift.titel(titel_groesse(groesse)).height() + titelband_zusatz};
            };
            for (const QSize f : fenster) {
                const int erwartet = groesse_ab_8(f.width(), f.height(), messen);
                cap_erreicht += erwartet == 179;
                nichts_passt += !passt(f.width(), f.height(), messen(8));
                for (const int start : {7, 8, 9, erwartet - 20, erwartet - 1, erwartet,
                                        erwartet + 1, erwartet + 20, 178, 179, 180}) {
                    EXPECT_EQ(schriftgroessen_suchen(f.width(), f.height(), messen, start).zeit,
                              erwartet)
                        << dpi << " dpi, " << text.toStdString() << ", " << f.width() << "x"
                        << f.height() << ", start " << start;
                }
            }
        }
    }
    // The table reaches both ends of the range.
    EXPECT_GT(cap_erreicht, 0);
    EXPECT_GT(nichts_passt, 0);
}

// What the search relies on, checked on the real font: from one size to the next, no character
// the clock can show, and no text of the table, gets narrower, and no line gets lower.
TEST(Suchbeginn, breite_und_zeilenhoehe_wachsen_mit_der_groesse) {
    std::vector<QString> proben = test_texte();
    for (const QChar zeichen :
         QString("0123456789ABZ") + QString(monate[0]) + "febmaraprmayjun" + "julaugsepoctnovdec")
        proben.emplace_back(zeichen);
    for (const int dpi : test_dpis) {
        EchteSchrift schrift(dpi);
        for (int groesse = 8; groesse < 179; ++groesse) {
            const QFontMetrics &klein = schrift.zeit(groesse), &gross = schrift.zeit(groesse + 1);
            EXPECT_LE(klein.height(), gross.height()) << dpi << " dpi, " << groesse << " pt";
            for (const QString& probe : proben)
                EXPECT_LE(klein.horizontalAdvance(probe), gross.horizontalAdvance(probe))
                    << dpi << " dpi, " << groesse << " pt: " << probe.toStdString();
        }
        for (int groesse = titel_groesse(8); groesse < titel_groesse(179); ++groesse)
            EXPECT_LE(schrift.titel(groesse).height(), schrift.titel(groesse + 1).height())
                << dpi << " dpi, title " << groesse << " pt";
    }
}

// Kept measurements must never change an answer: every question, asked of one long-lived
// search and of a fresh one, gets the same sizes.
TEST(Schriftanpassung, gemerkte_messungen_geben_dasselbe_wie_frische) {
    QWidget fenster;
    Schriftanpassung gemerkt;
    struct Frage {
        const char* text;
        int breite, hoehe;
    };
    const Frage fragen[] = {
        {"151430Adec26", 620, 260},   {"151430Adec26", 1300, 500}, {"151430Adec26", 300, 150},
        {"311959Bmay26", 1300, 500},  {"311959Bmay26", 1800, 150}, {"010000Zjan27", 1800, 150},
        {"010000Zjan27", 3000, 2000}, {"151430Adec26", 620, 260},  {"151430Adec26", 50, 20},
    };
    for (const Frage& frage : fragen) {
        Schriftanpassung frisch;
        const QSize groesse(frage.breite, frage.hoehe);
        EXPECT_EQ(gemerkt.groessen(frage.text, groesse, &fenster, 16),
                  frisch.groessen(frage.text, groesse, &fenster, 16))
            << frage.text << " " << frage.breite << "x" << frage.hoehe;
    }
}

TEST(Schriftanpassung, echte_schrift_passt_und_die_naechste_nicht) {
    QWidget fenster;
    Schriftanpassung anpassung;
    const QString text = "151430Adec26";
    const auto breite_bei = [&](int groesse) {
        return QFontMetrics(QFont(schriftfamilie, groesse, QFont::Bold), &fenster)
            .horizontalAdvance(text);
    };
    // Tall windows: only the width binds.
    for (const int breite : {400, 620, 1000, 1500}) {
        const int groesse = anpassung.groessen(text, {breite, 3000}, &fenster, 16).zeit;
        EXPECT_LE(breite_bei(groesse), breite - 20) << breite;
        EXPECT_GT(breite_bei(groesse + 1), breite - 20) << breite;
    }
}

} // namespace
