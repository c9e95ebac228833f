#pragma once

#include <QLayout>

#include <array>

// Stacks a title band, a centre area and a bottom band, full width, from top to bottom.
// The centre's widget keeps its natural size and sits centred in the area left between the bands.
// Unlike QVBoxLayout, a window too low for all three does not share the shortfall out: the title
// band keeps its height first, the centre's content next, and the bottom band gets what is left.
// It imposes no minimum size and never asks the window to grow.
class BandLayout : public QLayout {
public:
    explicit BandLayout(QWidget* parent);
    ~BandLayout() override;

    void titel_setzen(QWidget* widget, int abstand_oben, int abstand_unten);
    void mitte_setzen(QWidget* widget);
    void fuss_setzen(QWidget* widget, int abstand_oben, int abstand_unten);

    // Height the title band needs: its widget's natural height plus the free space around it.
    int titelband_hoehe() const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Band {
        QLayoutItem* item = nullptr;
        int abstand_oben = 0;
        int abstand_unten = 0;
        int hoehe() const;
    };
    enum { titel, mitte, fuss };

    void band_setzen(int index, QWidget* widget, int abstand_oben, int abstand_unten);

    std::array<Band, 3> baender;
};
