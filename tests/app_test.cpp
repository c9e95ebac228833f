/*
 * Follows the application from the zone dialog through the running display to shutdown, using
 * simulated clicks and a clock that moves only when a test moves it. Each test builds its own
 * Anwendung and compares widget state, label text or the number of clock readings. To see a new
 * time, a test sets the clock first and then waits for the next reading. The accessibility tests
 * query Qt's interfaces for the same widgets and expect them to match the display.
 */
#include "anwendung.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

TEST(Abfrage, inhalt_und_reihenfolge) {
    Anwendung a;
    QDialog* dialog = a.app.abfrage_fenster;
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(a.app.root->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Zeit auswählen");
    EXPECT_EQ(dialog->parentWidget(), a.app.root);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->size(), QSize(360, 220));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

    const auto* frage = dialog->findChild<QLabel*>();
    ASSERT_TRUE(frage);
    EXPECT_EQ(frage->text(), "Welche taktische Zeit soll angezeigt werden?");
    EXPECT_EQ(frage->font().pointSize(), 14);

    // Order matters here: texts are compared by index, and knoepfe[2] stands for the preselected
    // Z.
    const auto knoepfe = a.knoepfe();
    ASSERT_EQ(knoepfe.size(), 3);
    const char* texte[] = {"A-Zeit = UTC + 1 Stunde", "B-Zeit = UTC + 2 Stunden", "Z-Zeit = UTC"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(knoepfe[i]->text(), texte[i]);
        EXPECT_EQ(knoepfe[i]->font().pointSize(), 12);
        EXPECT_EQ(knoepfe[i]->x(), 50);
    }
    EXPECT_TRUE(knoepfe[2]->isChecked());
    EXPECT_FALSE(knoepfe[0]->isChecked() || knoepfe[1]->isChecked());
    EXPECT_EQ(a.app.auswahl, "Z");
    EXPECT_EQ(a.start_knopf()->text(), "Start");
    EXPECT_EQ(a.start_knopf()->font().pointSize(), 12);

    // Top to bottom, 15/15 and 18/18 px of free space, nothing cut and nothing overlapping.
    QList<QWidget*> reihe{const_cast<QLabel*>(frage)};
    for (QRadioButton* knopf : knoepfe)
        reihe.append(knopf);
    reihe.append(a.start_knopf());
    EXPECT_EQ(frage->y(), 15);
    // A wrapped label needs more height the narrower it is, so the height is checked against the
    // width it actually got.
    EXPECT_GE(frage->height(), frage->heightForWidth(frage->width()));
    EXPECT_GE(frage->height(), 2 * frage->fontMetrics().height()) << "the question takes two lines";
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a label at y 15 with
    // height 40 has bottom 54, and the button belongs at 54 + 1 + 15 = 70.
    EXPECT_EQ(knoepfe[0]->y(), frage->geometry().bottom() + 1 + 15);
    EXPECT_EQ(a.start_knopf()->y(), knoepfe[2]->geometry().bottom() + 1 + 18);
    EXPECT_LE(a.start_knopf()->geometry().bottom() + 1 + 18, 220);
    EXPECT_EQ(a.start_knopf()->geometry().center().x(), dialog->rect().center().x());
    for (int i = 0; i < reihe.size(); ++i) {
        EXPECT_TRUE(dialog->rect().contains(reihe[i]->geometry())) << i;
        EXPECT_GE(reihe[i]->width(), reihe[i]->sizeHint().width()) << i;
        EXPECT_GE(reihe[i]->height(), reihe[i]->minimumSizeHint().height()) << i;
        if (i > 0) {
            EXPECT_GT(reihe[i]->y(), reihe[i - 1]->geometry().bottom()) << i;
        }
    }
}

struct ZonenFall {
    const char* zone;
    int offset;
    const char* anzeige; // for 2026-12-15 14:30:05 UTC
    const char* beschreibung;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ZonenFall. Failure messages then show the zone letter instead of raw bytes.
void PrintTo(const ZonenFall& fall, std::ostream* aus) {
    *aus << fall.zone;
}

// The parameterised cases run under the suite name Zonen/Start, so they do not clash with the
// plain TEST(Start, ...) cases, which use a different fixture class.
class Start : public testing::TestWithParam<ZonenFall> {};

TEST_P(Start, zeigt_sofort_die_taktische_zeit) {
    const ZonenFall fall = GetParam();
    Anwendung a;
    a.starten(fall.zone);

    EXPECT_EQ(a.app.zeit_zone, fall.zone);
    EXPECT_EQ(a.app.utc_offset, fall.offset);
    EXPECT_FALSE(a.app.abfrage_fenster);
    EXPECT_TRUE(a.app.root->isVisible());
    EXPECT_EQ(a.app.root->windowTitle(),
              "Taktische Zeit by Quenlark, Ver. " TAKTISCHE_ZEIT_VERSION);
    EXPECT_EQ(a.app.root->minimumSize(), QSize(300, 150));
    // The first refresh ran inside Start, from one reading of the clock.
    EXPECT_EQ(a.ablesungen, 1);
    EXPECT_EQ(a.anzeige(), fall.anzeige);
    EXPECT_EQ(a.app.info_label->text(), fall.beschreibung);
    EXPECT_FALSE(a.app.info_label->isVisible());
}

// The last argument names each case by its letter, so one can be run alone, for example the one
// ending in /A. Letters must therefore stay unique within the list.
INSTANTIATE_TEST_SUITE_P(
    Zonen, Start,
    testing::Values(ZonenFall{"A", 1, "151530Adec26", "A-Zeit = UTC + 1 Stunde"},
                    ZonenFall{"B", 2, "151630Bdec26", "B-Zeit = UTC + 2 Stunden"},
                    ZonenFall{"Z", 0, "151430Zdec26", "Z-Zeit = UTC"}),
    [](const auto& info) { return std::string(info.param.zone); });

TEST(Start, ohne_auswahl_ist_es_z) {
    Anwendung a;
    QTest::mouseClick(a.start_knopf(), Qt::LeftButton);
    EXPECT_EQ(a.app.zeit_zone, "Z");
    EXPECT_EQ(a.app.utc_offset, 0);
}

TEST(Start, ungueltige_auswahl_meldet_fehler_und_bleibt_offen) {
    Anwendung a;
    // Set directly, because none of the radio buttons offers a letter outside the zone table.
    a.app.auswahl = "X";
    QString titel, text;
    // Queued before the click because the message box is modal: the click returns only once the
    // box is closed, so the box has to be read and dismissed from the event loop that runs
    // meanwhile.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        titel = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(a.start_knopf(), Qt::LeftButton);

    EXPECT_EQ(titel, "Fehler");
    EXPECT_EQ(text, "Ungültige Auswahl");
    // The rejected letter is stored all the same; the empty offset is what shows that no zone was
    // accepted.
    EXPECT_EQ(a.app.zeit_zone, "X");
    EXPECT_EQ(a.app.utc_offset, std::nullopt);
    ASSERT_TRUE(a.app.abfrage_fenster);
    EXPECT_TRUE(a.app.abfrage_fenster->isVisible());
    EXPECT_FALSE(a.app.root->isVisible());
    EXPECT_EQ(a.ablesungen, 0);

    // Start can be pressed again with a proper choice.
    a.starten("B");
    EXPECT_EQ(a.app.utc_offset, 2);
    EXPECT_TRUE(a.app.root->isVisible());
}

TEST(Start, schliessen_des_dialogs_zerstoert_das_hauptfenster) {
    Anwendung a;
    // QPointer becomes null when its object is destroyed, so it can be tested after the window is
    // gone.
    QPointer<QWidget> root = a.app.root;
    a.app.abfrage_fenster->close();
    // Deferred deletions normally wait for the event loop, which the test does not run here, so
    // they are delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root);
}

TEST(Aktualisierung, ueber_mitternacht_wechseln_tag_monat_und_jahr_zugleich) {
    Anwendung a;
    // In zone A this is 23:59:58 on 31 December. The 3 seconds added below make it 0:00:01 on 1
    // January 2027, so one refresh has to change day, time, month and year together.
    a.jetzt = sys_days{2026y / 12 / 31} + 22h + 59min + 58s;
    a.starten("A");
    EXPECT_EQ(a.anzeige(), "312359Adec26");

    // The next refresh comes by itself, a second later.
    a.jetzt += 3s;
    a.auf_aktualisierung_warten();
    EXPECT_EQ(a.anzeige(), "010000Ajan27");
}

// The timers running now apart from the 50 ms of a debounced fit: the chain's next refresh.
QList<QTimer*> laufende_aktualisierungen(const Anwendung& a) {
    // Only timers below the main window are found, and the refresh is told from a fit by its
    // interval alone; a refresh interval of 50 ms would be overlooked.
    QList<QTimer*> laufend;
    for (QTimer* timer : a.app.root->findChildren<QTimer*>())
        if (timer->isActive() && timer->interval() != 50)
            laufend.append(timer);
    return laufend;
}

// A refresh that finds nothing new on the clock still arms the next one, a second later, so
// that the display goes on when the minute changes.
TEST(Aktualisierung, laeuft_weiter_wenn_sich_nichts_aendert) {
    Anwendung a;
    a.starten("Z");
    for (int aktualisierung = 0; aktualisierung < 3; ++aktualisierung) {
        const auto laufend = laufende_aktualisierungen(a);
        // None would mean that the chain has stopped, more than one that refreshes are piling up.
        ASSERT_EQ(laufend.size(), 1) << "after refresh " << aktualisierung;
        // A single-shot timer does not repeat, so each refresh has to arm its successor.
        EXPECT_TRUE(laufend[0]->isSingleShot());
        EXPECT_EQ(laufend[0]->interval(), 1000);
        a.auf_aktualisierung_warten();
        EXPECT_EQ(a.anzeige(), "151430Zdec26");
    }

    // The clock stood still through the three rounds; now 14:30:05 becomes 14:31:05 and the minute
    // shown must follow.
    a.jetzt += 1min;
    a.auf_aktualisierung_warten();
    EXPECT_EQ(a.anzeige(), "151431Zdec26");
    EXPECT_EQ(laufende_aktualisierungen(a).size(), 1);
}

// What assistive technology is told about a widget.
QString barrierefreier_name(QWidget* widget) {
    // Qt keeps ownership of the interface, so it is not deleted here. A widget without one yields
    // an empty string, which fails the comparison in the calling test.
    QAccessibleInterface* schnittstelle = QAccessible::queryAccessibleInterface(widget);
    return schnittstelle ? schnittstelle->text(QAccessible::Name) : QString();
}

TEST(Barrierefreiheit, dialog_behaelt_die_namen_von_qt) {
    Anwendung a;
    const auto knoepfe = a.knoepfe();
    ASSERT_EQ(knoepfe.size(), 3);
    for (QRadioButton* knopf : knoepfe) {
        // An empty accessibleName means that no name was set by hand, so the name checked next is
        // the one Qt derives from the button's text.
        EXPECT_TRUE(knopf->accessibleName().isEmpty());
        EXPECT_EQ(barrierefreier_name(knopf), knopf->text());
    }
    EXPECT_TRUE(a.start_knopf()->accessibleName().isEmpty());
    EXPECT_EQ(barrierefreier_name(a.start_knopf()), "Start");
}

QString barrierefreie_beschreibung(QWidget* widget) {
    QAccessibleInterface* schnittstelle = QAccessible::queryAccessibleInterface(widget);
    return schnittstelle ? schnittstelle->text(QAccessible::Description) : QString();
}

TEST(Barrierefreiheit, zeitzeile_heisst_wie_die_anzeige_und_beschreibt_sie_in_worten) {
    Anwendung a;
    a.jetzt = sys_days{2026y / 12 / 31} + 22h + 59min + 58s;
    a.starten("A");
    EXPECT_EQ(barrierefreier_name(a.app.zeit_frame), "312359Adec26");
    EXPECT_EQ(barrierefreier_name(a.app.zeit_frame), a.anzeige());
    EXPECT_EQ(barrierefreie_beschreibung(a.app.zeit_frame),
              "31. Dezember 2026, 23:59 Uhr, A-Zeit (UTC + 1 Stunde)");

    // Every refresh brings name and description along with the labels.
    a.jetzt += 3s;
    a.auf_aktualisierung_warten();
    EXPECT_EQ(a.anzeige(), "010000Ajan27");
    EXPECT_EQ(barrierefreier_name(a.app.zeit_frame), "010000Ajan27");
    // The spoken hour is "0" while the name keeps "0000": only the segments pad the hour.
    EXPECT_EQ(barrierefreie_beschreibung(a.app.zeit_frame),
              "1. Januar 2027, 0:00 Uhr, A-Zeit (UTC + 1 Stunde)");
}

// The main window is offered as a window with its title, holding only what shows.
TEST(Barrierefreiheit, hauptfenster_bietet_nur_die_zeitzeile_an) {
    Anwendung a;
    a.starten("Z");
    QAccessibleInterface* fenster = QAccessible::queryAccessibleInterface(a.app.root);
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->role(), QAccessible::Window);
    EXPECT_EQ(fenster->text(QAccessible::Name),
              "Taktische Zeit by Quenlark, Ver. " TAKTISCHE_ZEIT_VERSION);
    // The count comes from the window's own filtered list, so a further visible child with
    // something to show would raise it and fail here.
    ASSERT_EQ(fenster->childCount(), 1);
    QAccessibleInterface* zeile = fenster->child(0);
    ASSERT_TRUE(zeile);
    EXPECT_EQ(zeile->object(), a.app.zeit_frame);
    EXPECT_EQ(fenster->indexOfChild(zeile), 0);
    // Navigation has to agree in both directions: the row names the window as its parent, and the
    // window lists the row as its child.
    EXPECT_EQ(zeile->parent(), fenster);
    // These labels can still be queried for an interface of their own; what counts is that the
    // window does not list them, which gives -1.
    for (QLabel* verborgen : {a.app.titel_label, a.app.info_label, a.app.version_label})
        EXPECT_EQ(fenster->indexOfChild(QAccessible::queryAccessibleInterface(verborgen)), -1);
}

TEST(Aktualisierung, schliessen_des_hauptfensters_beendet_die_kette) {
    Anwendung a;
    a.starten("Z");
    QPointer<QWidget> root = a.app.root;
    a.app.root->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root);
    const int vorher = a.ablesungen;
    // Longer than the 1000 ms between refreshes, so a timer that outlived the window would have
    // read the clock and raised the count.
    QTest::qWait(1300);
    EXPECT_EQ(a.ablesungen, vorher);
}

} // namespace
