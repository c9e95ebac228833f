#include "schriftgroesse.h"

#include <algorithm>

namespace schriftgroesse {

Schriftgroessen schriftgroessen_suchen(int fenster_breite, int fenster_hoehe,
                                       const Messfunktion& messen) {
    const int verfuegbare_breite = std::max(mindest_breite, fenster_breite - rand_breite);
    int beste_groesse = kleinste_groesse;
    for (int groesse = kleinste_groesse; groesse <= groesste_groesse; ++groesse) {
        const Messung messung = messen(groesse);
        // The title band is served first, so the row only gets what the band leaves over.
        const int verfuegbare_hoehe =
            std::max(mindest_hoehe, fenster_hoehe - rand_hoehe - messung.titelband_hoehe);
        if (messung.breite > verfuegbare_breite || messung.hoehe > verfuegbare_hoehe)
            break;
        beste_groesse = groesse;
    }
    return {beste_groesse, titel_groesse(beste_groesse), info_groesse(beste_groesse)};
}

} // namespace schriftgroesse
