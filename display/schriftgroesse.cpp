/*
 * Steps one point at a time from a starting size, measuring through the callback, and derives the
 * title and info sizes from the result.
 */
#include "schriftgroesse.h"

#include <algorithm>

namespace schriftgroesse {

Schriftgroessen schriftgroessen_suchen(int fenster_breite, int fenster_hoehe,
                                       const Messfunktion& messen, int start) {
    const int verfuegbare_breite = std::max(mindest_breite, fenster_breite - rand_breite);
    const auto passt = [&](int groesse) {
        const Messung messung = messen(groesse);
        // The title band is served first, so the row only gets what the band leaves over.
        const int verfuegbare_hoehe =
            std::max(mindest_hoehe, fenster_hoehe - rand_hoehe - messung.titelband_hoehe);
        return messung.breite <= verfuegbare_breite && messung.hoehe <= verfuegbare_hoehe;
    };

    int beste_groesse = std::clamp(start, kleinste_groesse, groesste_groesse);
    if (passt(beste_groesse)) {
        // The bound is tested before the probe, so messen is not asked for a size above 179.
        while (beste_groesse < groesste_groesse && passt(beste_groesse + 1))
            ++beste_groesse;
    } else {
        do
            --beste_groesse;
        while (beste_groesse >= kleinste_groesse && !passt(beste_groesse));
        // If even 8 does not fit, the loop ends at 7 and this restores 8.
        beste_groesse = std::max(beste_groesse, kleinste_groesse);
    }
    return {beste_groesse, titel_groesse(beste_groesse), info_groesse(beste_groesse)};
}

} // namespace schriftgroesse
