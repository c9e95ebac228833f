/*
 * Computes the height from font metrics and margins, leaving the width to QLabel.
 */
#include "band_label.h"

QSize BandLabel::sizeHint() const {
    const QMargins innen = contentsMargins();
    const int rand = 2 * margin();
    const int hoehe = fontMetrics().height() + innen.top() + innen.bottom() + rand;
    return {QLabel::sizeHint().width(), hoehe};
}
