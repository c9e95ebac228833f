#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Bounding box of everything brighter than the black ground, in the image's own pixels.
inline QRect tinte(const QImage& bild) {
    QRect rahmen;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (QColor(bild.pixel(x, y)).value() > 40)
                rahmen |= QRect(x, y, 1, 1);
    return rahmen;
}
