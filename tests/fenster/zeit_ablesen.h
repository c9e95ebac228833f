#pragma once

#include "x_sitzung.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// The tactical time as the test reckons it itself, for the UTC time given.
QString taktische_zeit(const QDateTime& utc, int offset, const QString& zone);

// Text read off a picture by OCR (tesseract, with its options); empty if that failed.
QString texterkennung(const QImage& bild, const QStringList& optionen);

// The time row read off a screenshot by OCR.
QString ablesen(const QImage& bild);

// Whether the window shows the tactical time of the zone, of the minute before or after the
// picture was taken, its four segments blue, yellow, green and blue on black (as GoogleTest
// expectations). The program repaints once a second, and where it runs slowly (under wine, under
// emulation) a repaint can come late, so just after a minute begins the picture may still show
// the minute before.
void zeigt_die_zeit(const XSitzung& x, const QString& fenster, int offset, const QString& zone);
// The same for a window whose picture aufnahme takes, on any display.
void zeigt_die_zeit(const std::function<QImage()>& aufnahme, int offset, const QString& zone);
