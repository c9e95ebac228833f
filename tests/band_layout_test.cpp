#include "band_layout.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Kasten : public QWidget {
public:
    Kasten(QWidget* parent, QSize hinweis) : QWidget(parent), hinweis(hinweis) {}
    QSize sizeHint() const override { return hinweis; }

private:
    QSize hinweis;
};

struct Fixture {
    QWidget fenster;
    Kasten* titel = new Kasten(&fenster, {50, 30});
    Kasten* mitte = new Kasten(&fenster, {200, 80});
    Kasten* fuss = new Kasten(&fenster, {50, 10});

    Fixture() {
        auto* layout = new BandLayout(&fenster);
        layout->titel_setzen(titel, 12, 4); // band of 46
        layout->mitte_setzen(mitte);
        layout->fuss_setzen(fuss, 0, 4); // band of 14
    }
    void auslegen(int breite, int hoehe) {
        fenster.resize(breite, hoehe);
        fenster.layout()->activate();
        fenster.layout()->setGeometry(fenster.rect());
    }
};

TEST(BandLayout, hoch_genug_fuer_alle_drei) {
    Fixture f;
    f.auslegen(400, 300);
    EXPECT_EQ(f.titel->geometry(), QRect(0, 12, 400, 30));
    EXPECT_EQ(f.fuss->geometry(), QRect(0, 300 - 14, 400, 10));
    // The centre keeps its natural size, centred in the 240 px between the bands.
    EXPECT_EQ(f.mitte->size(), QSize(200, 80));
    EXPECT_EQ(f.mitte->geometry().center().x(), QRect(0, 0, 400, 300).center().x());
    EXPECT_NEAR(f.mitte->geometry().center().y(), 46 + 240 / 2, 1);
}

TEST(BandLayout, zu_niedrig_titel_zuerst_dann_mitte) {
    struct Fall {
        int hoehe, mitte_oben, fuss_hoehe;
    };
    // 46 title + 80 centre + 14 foot = 140 wanted.
    for (const Fall fall : {Fall{135, 46, 9}, Fall{126, 46, 0}, Fall{100, 46 - 13, 0}}) {
        Fixture f;
        f.auslegen(400, fall.hoehe);
        EXPECT_EQ(f.titel->geometry(), QRect(0, 12, 400, 30)) << fall.hoehe;
        EXPECT_EQ(f.mitte->size(), QSize(200, 80)) << fall.hoehe;
        EXPECT_EQ(f.mitte->y(), fall.mitte_oben) << fall.hoehe;
        EXPECT_EQ(f.fuss->height(), std::max(0, fall.fuss_hoehe - 4)) << fall.hoehe;
    }
}

// A window smaller than the three bands want keeps the size it is given: the layout neither
// grows it nor sets a minimum size on it (a QVBoxLayout would do both).
TEST(BandLayout, verlangt_keine_groesse_vom_fenster) {
    Fixture f;
    f.fenster.show();
    f.fenster.resize(120, 60); // the bands want 200 x 140
    QApplication::processEvents();
    f.fenster.layout()->activate();
    QApplication::processEvents();
    EXPECT_EQ(f.fenster.size(), QSize(120, 60));
    EXPECT_EQ(f.fenster.minimumSize(), QSize(0, 0));
}

} // namespace
