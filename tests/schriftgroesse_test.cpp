#include "schriftgroesse.h"

#include <gtest/gtest.h>

#include <vector>

using namespace schriftgroesse;

namespace {

// Text ten pixels wide per point, as high as its size, no title band.
Messung linear(int groesse) {
    return {10 * groesse, groesse, 0};
}

struct Fenster {
    int breite, hoehe, erwartet;
};

TEST(Schriftgroessensuche, untergrenzen_fuer_kleine_fenster) {
    // Below 120x40 the available area is 100x30, whatever the window says.
    for (const Fenster f : {Fenster{0, 0, 10},
                            {50, 20, 10},
                            {119, 39, 10},
                            {120, 40, 10},
                            {121, 1000, 10},
                            {140, 1000, 12},
                            {1000, 39, 30},
                            {1000, 50, 40}}) {
        EXPECT_EQ(schriftgroessen_suchen(f.breite, f.hoehe, linear).zeit, f.erwartet)
            << f.breite << "x" << f.hoehe;
    }
}

TEST(Schriftgroessensuche, acht_punkt_wenn_nichts_passt) {
    const auto zu_breit = [](int) { return Messung{100000, 1, 0}; };
    EXPECT_EQ(schriftgroessen_suchen(620, 260, zu_breit), (Schriftgroessen{8, 8, 7}));
}

TEST(Schriftgroessensuche, hoechstens_179_und_180_wird_nie_gemessen) {
    std::vector<int> gemessen;
    const auto winzig = [&](int groesse) {
        gemessen.push_back(groesse);
        return Messung{1, 1, 0};
    };
    EXPECT_EQ(schriftgroessen_suchen(100000, 100000, winzig).zeit, 179);
    EXPECT_EQ(gemessen.front(), 8);
    EXPECT_EQ(gemessen.back(), 179);
    EXPECT_EQ(gemessen.size(), 172u);
}

TEST(Schriftgroessensuche, haelt_beim_ersten_fehlschlag) {
    // Size 20 is too wide, larger sizes would fit again: the search must not look past 20.
    std::vector<int> gemessen;
    const auto mit_ausreisser = [&](int groesse) {
        gemessen.push_back(groesse);
        return Messung{groesse == 20 ? 10000 : groesse, 1, 0};
    };
    EXPECT_EQ(schriftgroessen_suchen(1000, 1000, mit_ausreisser).zeit, 19);
    EXPECT_EQ(gemessen.back(), 20);
}

TEST(Schriftgroessensuche, titelband_geht_von_der_hoehe_ab) {
    // 200 px window: 190 px less a 50 px title band leaves 140 px for the row.
    const auto mit_titel = [](int groesse) { return Messung{groesse, groesse, 50}; };
    EXPECT_EQ(schriftgroessen_suchen(10000, 200, mit_titel).zeit, 140);
    // The floor of 30 px still holds when the band would take everything.
    const auto grosser_titel = [](int groesse) { return Messung{groesse, groesse, 500}; };
    EXPECT_EQ(schriftgroessen_suchen(10000, 200, grosser_titel).zeit, 30);
}

TEST(Schriftgroessensuche, abgeleitete_groessen) {
    const Schriftgroessen tabelle[] = {{8, 8, 7},    {32, 8, 7},    {33, 9, 7},   {45, 12, 8},
                                       {58, 16, 10}, {100, 28, 18}, {179, 50, 32}};
    for (const Schriftgroessen& zeile : tabelle) {
        EXPECT_EQ(titel_groesse(zeile.zeit), zeile.titel) << zeile.zeit;
        EXPECT_EQ(info_groesse(zeile.zeit), zeile.info) << zeile.zeit;
    }
    for (int groesse = kleinste_groesse; groesse <= groesste_groesse; ++groesse) {
        EXPECT_EQ(titel_groesse(groesse), std::max(8, static_cast<int>(groesse * 0.28)));
        EXPECT_EQ(info_groesse(groesse), std::max(7, static_cast<int>(groesse * 0.18)));
    }
}

} // namespace
