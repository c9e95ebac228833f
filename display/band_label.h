#pragma once

#include <QLabel>

// A label one line of its font high even when it shows no text, so that an empty band
// grows and shrinks with its font. QLabel alone sizes an empty text to nothing.
class BandLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
};
