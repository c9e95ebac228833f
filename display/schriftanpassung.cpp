/*
 * Measures text with real font metrics on demand and feeds the results to the size search, keeping
 * them in two arrays indexed by point size. A new dpi empties both arrays, a new text only the one
 * for the time text.
 */
#include "schriftanpassung.h"

#include <QFontMetrics>
#include <QPaintDevice>

int zeilenhoehe(const QFont& font, const QPaintDevice* geraet) {
    return QFontMetrics(font, geraet).height();
}

schriftgroesse::Schriftgroessen Schriftanpassung::groessen(const QString& text, QSize fenster,
                                                           const QPaintDevice* geraet,
                                                           int titelband_zusatz) {
    const int dpi = geraet->logicalDpiY();
    if (dpi != gemessene_dpi) {
        gemessene_dpi = dpi;
        zeilen.fill(std::nullopt);
        titel_zeilenhoehen.fill(std::nullopt);
    }
    if (text != gemessener_text) {
        gemessener_text = text;
        zeilen.fill(std::nullopt);
    }

    const auto messen = [&](int groesse) {
        auto& zeile = zeilen[groesse];
        if (!zeile) {
            const QFontMetrics metrik(QFont(schriftfamilie, groesse, QFont::Bold), geraet);
            zeile = Zeile{metrik.horizontalAdvance(text), metrik.height()};
        }
        const int titel_groesse = schriftgroesse::titel_groesse(groesse);
        // Neighbouring time sizes share a title size, so one measurement serves several: 50 and 53
        // both give 14.
        auto& titel_hoehe = titel_zeilenhoehen[titel_groesse];
        if (!titel_hoehe)
            titel_hoehe = zeilenhoehe(QFont(schriftfamilie, titel_groesse), geraet);
        // The addition stays out of the stored heights, so a different titelband_zusatz needs no
        // new measurement.
        return schriftgroesse::Messung{zeile->breite, zeile->hoehe,
                                       *titel_hoehe + titelband_zusatz};
    };
    const auto groessen = schriftgroesse::schriftgroessen_suchen(fenster.width(), fenster.height(),
                                                                 messen, letzte_groesse);
    letzte_groesse = groessen.zeit;
    return groessen;
}
