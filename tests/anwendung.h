/*
 * Starts the application with a settable clock, operates its dialog by simulated clicks and reads
 * the time back from the four labels. Clock readings are counted, which lets tests notice a
 * refresh even when the display stays the same.
 */
#pragma once

#include "hauptfenster.h"
#include "taktische_zeit_app.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

// An application whose clock reads whatever the test sets.
struct Anwendung {
    // 2026-12-15 14:30:05 UTC
    std::chrono::sys_seconds jetzt = std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} +
                                     std::chrono::hours{14} + std::chrono::minutes{30} +
                                     std::chrono::seconds{5};
    int ablesungen = 0;
    // Declared after jetzt and ablesungen because the clock function uses both through this; they
    // must be initialised before the application can read the clock.
    TaktischeZeitApp app{new Hauptfenster, [this] {
                             ++ablesungen;
                             return jetzt;
                         }};

    QList<QRadioButton*> knoepfe() const {
        return app.abfrage_fenster->findChildren<QRadioButton*>();
    }
    QPushButton* start_knopf() const { return app.abfrage_fenster->findChild<QPushButton*>(); }
    void starten(const char* zone) {
        // A zone that matches no button leaves the current choice in place, and Start is still
        // clicked.
        for (QRadioButton* knopf : knoepfe())
            if (knopf->text().startsWith(zone))
                QTest::mouseClick(knopf, Qt::LeftButton);
        QTest::mouseClick(start_knopf(), Qt::LeftButton);
    }
    QString anzeige() const {
        return app.tag_label->text() + app.uhrzeit_label->text() + app.zone_label->text() +
               app.monat_jahr_label->text();
    }
    // Waits until the refresh chain has just read the clock, so that a second is free.
    void auf_aktualisierung_warten() {
        const int vorher = ablesungen;
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ablesungen > vorher; }, 2000));
    }
};
