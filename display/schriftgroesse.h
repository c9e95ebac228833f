#pragma once

#include <algorithm>
#include <functional>

// The search for the largest time font that fits a window. Plain data in, plain data out:
// the caller supplies how text is measured, so the search runs without a toolkit.
namespace schriftgroesse {

inline constexpr int kleinste_groesse = 8;
inline constexpr int groesste_groesse = 179;
inline constexpr int rand_breite = 20;
inline constexpr int rand_hoehe = 10;
inline constexpr int mindest_breite = 100;
inline constexpr int mindest_hoehe = 30;

// What a candidate size occupies, in pixels.
struct Messung {
    int breite;          // horizontal advance of the whole time text
    int hoehe;           // ascent plus descent
    int titelband_hoehe; // the title band at the title size derived from this candidate
};

using Messfunktion = std::function<Messung(int groesse)>;

struct Schriftgroessen {
    int zeit;
    int titel;
    int info;
    bool operator==(const Schriftgroessen&) const = default;
};

constexpr int titel_groesse(int zeit_groesse) {
    return std::max(8, zeit_groesse * 28 / 100);
}
constexpr int info_groesse(int zeit_groesse) {
    return std::max(7, zeit_groesse * 18 / 100);
}

// The largest size from 8 up to the first one that does not fit, or 8 when none fits. The search
// begins at start (usually the size the last search found) and goes upward while the sizes fit,
// or downward until one fits. A larger size is never narrower or lower than a smaller one, so
// whether a size fits changes at most once along the sizes, and every start gives the same answer
// as trying all sizes upward from 8; from a nearby start it takes two or three measurements.
Schriftgroessen schriftgroessen_suchen(int fenster_breite, int fenster_hoehe,
                                       const Messfunktion& messen, int start = kleinste_groesse);

} // namespace schriftgroesse
