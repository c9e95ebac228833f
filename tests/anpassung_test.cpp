#include "anwendung.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono;
using schriftgroesse::titel_groesse;

namespace {

struct Gestartet : Anwendung {
    Gestartet() {
        starten("A");
        QTest::qWait(100);
    }

    QSize fenster() const { return app.root->size(); }
    QString text() const { return anzeige(); }
    int groesse() const { return app.zeit_font.pointSize(); }

    // Resizes and waits for the debounced fit, the one its new sizes ask for, and the layout
    // after them; in a slow (sanitized) build each may take a while.
    void groesse_setzen(int breite, int hoehe) {
        app.root->resize(breite, hoehe);
        for (int fit = 0; fit < 2; ++fit) {
            QTest::qWait(60);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !app.resize_job; }, 5000));
        }
        QApplication::sendPostedEvents();
    }

    // The title band at the title size derived from a time size: one line and 12 + 4 px.
    int titelband_bei(int zeit_groesse) const {
        const QFont titel(schriftfamilie, titel_groesse(zeit_groesse));
        return QFontMetrics(titel, app.root).height() + 16;
    }
    bool passt(int zeit_groesse) const {
        const QFontMetrics metrik(QFont(schriftfamilie, zeit_groesse, QFont::Bold), app.root);
        return metrik.horizontalAdvance(text()) <= std::max(100, fenster().width() - 20) &&
               metrik.height() <=
                   std::max(30, fenster().height() - 10 - titelband_bei(zeit_groesse));
    }

    // The fitted size is the largest that fits, and the row shows whole below the title band.
    void pruefe_passform() const {
        const QString wo =
            QString("%1x%2 at %3 pt").arg(fenster().width()).arg(fenster().height()).arg(groesse());
        EXPECT_TRUE(passt(groesse())) << wo.toStdString();
        if (groesse() < 179) {
            EXPECT_FALSE(passt(groesse() + 1)) << wo.toStdString();
        }
        EXPECT_TRUE(app.root->rect().contains(app.zeit_frame->geometry())) << wo.toStdString();
        EXPECT_EQ(app.titel_label->geometry(),
                  QRect(0, 12, fenster().width(), titelband_bei(groesse()) - 16));
        EXPECT_GE(app.zeit_frame->y(), app.titel_label->geometry().bottom() + 4)
            << wo.toStdString();
        for (QLabel* segment :
             {app.tag_label, app.uhrzeit_label, app.zone_label, app.monat_jahr_label})
            EXPECT_EQ(segment->font().pointSize(), groesse());
        EXPECT_EQ(app.titel_font.pointSize(), titel_groesse(groesse()));
        EXPECT_EQ(app.titel_label->font().pointSize(), titel_groesse(groesse()));
        EXPECT_EQ(app.info_font.pointSize(), schriftgroesse::info_groesse(groesse()));
    }
};

TEST(Anpassung, folgt_dem_fenster_beim_vergroessern_und_verkleinern) {
    Gestartet g;
    g.pruefe_passform();
    const int anfang = g.groesse();

    struct Fall {
        int breite, hoehe;
    };
    for (const Fall f : {Fall{1300, 500}, Fall{300, 150}, Fall{1800, 150}, Fall{900, 700},
                         Fall{3000, 2000}, Fall{620, 260}}) {
        g.groesse_setzen(f.breite, f.hoehe);
        ASSERT_EQ(g.fenster(), QSize(f.breite, f.hoehe)) << "the window keeps its size";
        g.pruefe_passform();
        if (f.breite == 1300) {
            EXPECT_GT(g.groesse(), anfang);
        }
        if (f.breite == 300) {
            EXPECT_LT(g.groesse(), anfang);
        }
        if (f.breite == 3000) {
            EXPECT_EQ(g.groesse(), 179);
        }
        if (f.breite == 620) {
            EXPECT_EQ(g.groesse(), anfang);
        }
    }
}

TEST(Anpassung, eine_anpassung_nach_einer_folge_von_aenderungen) {
    Gestartet g;
    const int anfang = g.groesse();
    g.auf_aktualisierung_warten(); // the next second is free of refreshes

    // The changes come faster than the delay: each one puts the fit off by 50 ms again, and
    // only one fit is ever pending.
    for (int breite = 700; breite <= 1100; breite += 100) {
        QPointer<QTimer> vorige = g.app.resize_job;
        g.app.root->resize(breite, 400);
        EXPECT_EQ(g.groesse(), anfang) << "no fit while the changes keep coming";
        ASSERT_TRUE(g.app.resize_job);
        EXPECT_NE(g.app.resize_job, vorige);
        EXPECT_TRUE(g.app.resize_job->isActive());
        EXPECT_EQ(g.app.resize_job->interval(), 50);
        EXPECT_FALSE(vorige && vorige->isActive()) << "the pending fit is put off, not kept";
        const auto wartend = g.app.root->findChildren<QTimer*>();
        EXPECT_EQ(std::ranges::count_if(
                      wartend, [](QTimer* t) { return t->isActive() && t->interval() == 50; }),
                  1);
    }

    // The fit comes 50 ms after the last change; in a slow build it may take a while itself,
    // and the labels are laid out for its sizes once it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.groesse() != anfang; }, 2000));
    QApplication::sendPostedEvents();
    EXPECT_GT(g.groesse(), anfang);
    g.pruefe_passform();
    // The new sizes move the labels, which asks for one more fit; it changes nothing.
    const int gefittet = g.groesse();
    QTest::qWait(100);
    EXPECT_FALSE(g.app.resize_job);
    EXPECT_EQ(g.groesse(), gefittet);
}

TEST(Anpassung, kommt_zur_ruhe_und_verschieben_aendert_nichts) {
    Gestartet g;
    g.groesse_setzen(1000, 400);
    QTest::qWait(100);

    // Count what reaches the row from now on.
    struct Zaehler : QObject {
        int schriftwechsel = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            schriftwechsel += e->type() == QEvent::FontChange;
            return false;
        }
    } zaehler;
    g.app.zeit_frame->installEventFilter(&zaehler);
    const QRect zeile = g.app.zeit_frame->geometry();
    const int groesse = g.groesse();

    g.app.root->move(g.app.root->pos() + QPoint(40, 30));
    EXPECT_TRUE(g.app.resize_job) << "a move schedules a fit";
    QTest::qWait(1200); // the fit after the move and at least one refresh
    EXPECT_FALSE(g.app.resize_job);
    EXPECT_EQ(g.groesse(), groesse);
    EXPECT_EQ(g.app.zeit_frame->geometry(), zeile);
    EXPECT_EQ(zaehler.schriftwechsel, 0);
    EXPECT_EQ(g.fenster(), QSize(1000, 400));
}

TEST(Anpassung, breiterer_monat_wird_mit_der_aktualisierung_eingepasst) {
    Gestartet g;
    g.groesse_setzen(900, 600); // width binds
    // From the narrow "jul" to the wide "may" at the turn of the month... and back.
    for (const sys_days tag :
         {sys_days{2026y / 7 / 1}, sys_days{2026y / 5 / 1}, sys_days{2026y / 7 / 1}}) {
        g.jetzt = tag + 10h;
        g.app.zeit_aktualisieren();
        QTest::qWait(20); // laid out again, before any debounced fit
        g.pruefe_passform();
    }
}

} // namespace
