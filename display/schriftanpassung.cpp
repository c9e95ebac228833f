#include "schriftanpassung.h"

#include <QFontMetrics>
#include <QPaintDevice>

int zeilenhoehe(const QFont& font, const QPaintDevice* geraet) {
    return QFontMetrics(font, geraet).height();
}

schriftgroesse::Schriftgroessen Schriftanpassung::groessen(const QString& text, QSize fenster,
                                                           const QPaintDevice* geraet,
                                                           int titelband_zusatz) {
    Frage frage{text, fenster, geraet->logicalDpiY(), titelband_zusatz};
    if (frage == letzte_frage)
        return letzte_antwort;

    const auto messen = [&](int groesse) {
        const QFont probe(schriftfamilie, groesse, QFont::Bold);
        const QFontMetrics metrik(probe, geraet);
        const QFont titel(schriftfamilie, schriftgroesse::titel_groesse(groesse));
        return schriftgroesse::Messung{metrik.horizontalAdvance(text), metrik.height(),
                                       zeilenhoehe(titel, geraet) + titelband_zusatz};
    };
    letzte_antwort =
        schriftgroesse::schriftgroessen_suchen(fenster.width(), fenster.height(), messen);
    letzte_frage = std::move(frage);
    return letzte_antwort;
}
