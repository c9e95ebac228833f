/*
 * Places up to three items as stacked bands, with heights taken from their size hints. The setters
 * wrap widgets in items that the array owns, while addItem fills the first free slot. An empty
 * slot keeps its place with a null item, so counting and indexing skip it and it takes no height.
 */
#include "band_layout.h"

#include <QWidget>

#include <algorithm>

BandLayout::BandLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

BandLayout::~BandLayout() {
    for (Band& band : baender)
        delete band.item;
}

void BandLayout::band_setzen(int index, QWidget* widget, int abstand_oben, int abstand_unten) {
    addChildWidget(widget);
    // Only the old layout item is deleted; the widget it wrapped stays alive.
    delete baender[index].item;
    baender[index] = {new QWidgetItem(widget), abstand_oben, abstand_unten};
    invalidate();
}

void BandLayout::titel_setzen(QWidget* widget, int abstand_oben, int abstand_unten) {
    band_setzen(titel, widget, abstand_oben, abstand_unten);
}

void BandLayout::mitte_setzen(QWidget* widget) {
    band_setzen(mitte, widget, 0, 0);
}

void BandLayout::fuss_setzen(QWidget* widget, int abstand_oben, int abstand_unten) {
    band_setzen(fuss, widget, abstand_oben, abstand_unten);
}

int BandLayout::Band::hoehe() const {
    return item ? item->sizeHint().height() + abstand_oben + abstand_unten : 0;
}

int BandLayout::titelband_hoehe() const {
    return baender[titel].hoehe();
}

void BandLayout::addItem(QLayoutItem* item) {
    const auto frei = std::ranges::find(baender, nullptr, &Band::item);
    if (frei == baender.end()) {
        qWarning("BandLayout: all three bands are taken");
        delete item;
        return;
    }
    frei->item = item;
}

// The index counts occupied bands only: with no title set, index 0 is the centre.
QLayoutItem* BandLayout::itemAt(int index) const {
    int gefunden = 0;
    for (const Band& band : baender)
        if (band.item && gefunden++ == index)
            return band.item;
    return nullptr;
}

// The caller owns the returned item; the band's spacing stays behind in the slot.
QLayoutItem* BandLayout::takeAt(int index) {
    QLayoutItem* item = itemAt(index);
    if (item)
        std::ranges::find(baender, item, &Band::item)->item = nullptr;
    return item;
}

int BandLayout::count() const {
    return static_cast<int>(std::ranges::count_if(baender, [](const Band& b) { return b.item; }));
}

QSize BandLayout::sizeHint() const {
    int breite = 0;
    for (const Band& band : baender)
        if (band.item)
            breite = std::max(breite, band.item->sizeHint().width());
    return {breite, baender[titel].hoehe() + baender[mitte].hoehe() + baender[fuss].hoehe()};
}

QSize BandLayout::minimumSize() const {
    return {0, 0};
}

void BandLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);

    // Who gets how much height, in order of priority.
    const int titel_hoehe = std::min(baender[titel].hoehe(), rect.height());
    const int rest = rect.height() - titel_hoehe;
    // With bands of 40, 90 and 20 pixels, a height of 260 leaves 220 below the title: the centre
    // takes max(200, 90) = 200 and the foot 20. At 120, 80 are left, the centre takes max(60, 80)
    // = 80 and the foot 0.
    const int mitte_hoehe =
        std::max(rest - baender[fuss].hoehe(), std::min(baender[mitte].hoehe(), rest));
    const int fuss_hoehe = rest - mitte_hoehe;

    const auto band_platzieren = [&](const Band& band, int oben, int hoehe) {
        if (!band.item)
            return;
        // Spacing larger than the band would give a negative height, so it stops at zero.
        const int innen = std::max(0, hoehe - band.abstand_oben - band.abstand_unten);
        band.item->setGeometry({rect.x(), oben + band.abstand_oben, rect.width(), innen});
    };
    band_platzieren(baender[titel], rect.y(), titel_hoehe);
    band_platzieren(baender[fuss], rect.y() + titel_hoehe + mitte_hoehe, fuss_hoehe);

    if (QLayoutItem* item = baender[mitte].item) {
        const QRect bereich(rect.x(), rect.y() + titel_hoehe, rect.width(), mitte_hoehe);
        // The hint is not clipped to the area, so a larger widget overhangs it evenly on both
        // sides.
        QRect inhalt({}, item->sizeHint());
        inhalt.moveCenter(bereich.center());
        item->setGeometry(inhalt);
    }
}
