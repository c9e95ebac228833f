#pragma once

#include "schriftgroesse.h"

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

class QPaintDevice;

inline constexpr const char* schriftfamilie = "Arial";

// The font-size search with real fonts: bold candidates for the time text, the title font's
// line height for the title band. The window's size and text rarely change between refreshes,
// so the last answer is kept and given again for the same question.
class Schriftanpassung {
public:
    // titelband_zusatz: what the title band adds to its font's line height (insets, free space).
    schriftgroesse::Schriftgroessen groessen(const QString& text, QSize fenster,
                                             const QPaintDevice* geraet, int titelband_zusatz);

private:
    struct Frage {
        QString text;
        QSize fenster;
        int dpi;
        int titelband_zusatz;
        bool operator==(const Frage&) const = default;
    };
    std::optional<Frage> letzte_frage;
    schriftgroesse::Schriftgroessen letzte_antwort{};
};

// The line height (ascent plus descent) of a font on a device.
int zeilenhoehe(const QFont& font, const QPaintDevice* geraet);
