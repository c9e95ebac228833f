#pragma once

#include "schriftgroesse.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class QPaintDevice;

inline constexpr const char* schriftfamilie = "Arial";

// The font-size search with real fonts: bold candidates for the time text, the title font's
// line height for the title band. Each probe font is made for its one measurement and released.
// A search starts at the size the last one found, so that a new minute or a small resize measures
// two or three sizes. The text stays the same for a minute while the window may be resized many
// times, and the title band does not depend on the text at all, so measurements are kept and
// reused as long as they hold; the search over them gives exactly what a fresh one would.
class Schriftanpassung {
public:
    // titelband_zusatz: what the title band adds to its font's line height (insets, free space).
    schriftgroesse::Schriftgroessen groessen(const QString& text, QSize fenster,
                                             const QPaintDevice* geraet, int titelband_zusatz);

private:
    struct Zeile {
        int breite;
        int hoehe;
    };
    template <typename T>
    using JeGroesse = std::array<std::optional<T>, schriftgroesse::groesste_groesse + 1>;

    QString gemessener_text;
    int gemessene_dpi = 0;
    int letzte_groesse = schriftgroesse::kleinste_groesse;
    JeGroesse<Zeile> zeilen;           // the time text in bold, by its size
    JeGroesse<int> titel_zeilenhoehen; // the title font's line height, by the title size
};

// The line height (ascent plus descent) of a font on a device.
int zeilenhoehe(const QFont& font, const QPaintDevice* geraet);
