#include "schriftanpassung.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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
