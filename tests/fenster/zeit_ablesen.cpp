#include "zeit_ablesen.h"

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

QString taktische_zeit(const QDateTime& utc, int offset, const QString& zone) {
    static const char* const monate[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    const QDateTime zeit = utc.addSecs(offset * 3600);
    return zeit.toString("ddHHmm") + zone + monate[zeit.date().month() - 1] + zeit.toString("yy");
}

QString texterkennung(const QImage& bild, const QStringList& optionen) {
    QTemporaryDir ablage;
    const QString datei = ablage.path() + "/bild.png";
    bild.save(datei);
    QProcess tesseract;
    tesseract.start("tesseract", QStringList{datei, "stdout"} + optionen);
    if (!tesseract.waitForFinished(120000) || tesseract.exitStatus() != QProcess::NormalExit ||
        tesseract.exitCode() != 0)
        return {};
    return QString::fromUtf8(tesseract.readAllStandardOutput()).trimmed();
}

QString ablesen(const QImage& bild) {
    // Everything brighter than the black ground becomes black on white, as OCR wants it.
    QImage vorlage(bild.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            vorlage.setPixel(
                x, y, QColor(bild.pixel(x, y)).value() > 100 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return texterkennung(vorlage, {"--psm", "7", "-c",
                                   "tessedit_char_whitelist=0123456789ABZabcdefgjlmnoprstuvy"})
        .remove(' ');
}

void zeigt_die_zeit(const XSitzung& x, const QString& fenster, int offset, const QString& zone) {
    zeigt_die_zeit([&] { return x.bildschirmfoto(fenster); }, offset, zone);
}

void zeigt_die_zeit(const std::function<QImage()>& aufnahme, int offset, const QString& zone) {
    const QDateTime vorher = QDateTime::currentDateTimeUtc().addSecs(-2);
    const QImage bild = aufnahme();
    const QDateTime nachher = QDateTime::currentDateTimeUtc();
    ASSERT_FALSE(bild.isNull());
    EXPECT_EQ(farbfolge(bild), QStringList({"blue", "yellow", "green", "blue"}));
    for (const QPoint ecke :
         {QPoint(0, 0), QPoint(bild.width() - 1, 0), QPoint(0, bild.height() - 1),
          QPoint(bild.width() - 1, bild.height() - 1)})
        EXPECT_EQ(bild.pixel(ecke), qRgb(0, 0, 0));
    const QString gelesen = ablesen(bild);
    EXPECT_TRUE(gelesen == taktische_zeit(vorher, offset, zone) ||
                gelesen == taktische_zeit(nachher, offset, zone))
        << "read " << gelesen.toStdString() << ", expected "
        << taktische_zeit(vorher, offset, zone).toStdString();
}
