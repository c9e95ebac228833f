/*
 * Asks for a zone in a modal dialog, then shows the tactical time in a window that is refreshed
 * once a second. Control runs from start_abfrage through zeit_starten and hauptfenster_aufbauen to
 * zeit_aktualisieren, which dereferences zeit_zone and utc_offset and so needs both set first.
 * Window changes reach fenstergroesse_geaendert, whose debounce timer ends in
 * schriftgroesse_anpassen.
 */
#pragma once

#include "schriftanpassung.h"
#include "taktische_zeit.h"

#include <QFont>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class BandLayout;
class QDialog;
class QEvent;
class QFrame;
class QLabel;
class QTimer;
class QWidget;

// Owns the whole program: the main window, the zone dialog, the display and its timers.
class TaktischeZeitApp {
public:
    using Uhr = std::function<std::chrono::sys_seconds()>;
    static std::chrono::sys_seconds systemuhr();

    // Takes ownership of root, which must still be hidden.
    explicit TaktischeZeitApp(QWidget* root, Uhr uhr = systemuhr);
    ~TaktischeZeitApp();
    TaktischeZeitApp(const TaktischeZeitApp&) = delete;
    TaktischeZeitApp& operator=(const TaktischeZeitApp&) = delete;

    void start_abfrage();
    void zeit_starten();
    void hauptfenster_aufbauen();
    QString beschreibung_erzeugen() const;
    void fenstergroesse_geaendert(QEvent* event);
    void schriftgroesse_anpassen();
    void zeit_aktualisieren();

    // Closing destroys the window by itself, so this pointer turns null and the destructor's
    // delete then does nothing.
    QPointer<QWidget> root;
    std::optional<QString> zeit_zone;
    std::optional<int> utc_offset;
    // Each call of fenstergroesse_geaendert replaces the pending 50 ms timer, so a quick burst
    // ends in one refit.
    QPointer<QTimer> resize_job;
    const std::array<std::string_view, 12>& monate_englisch = taktische_zeit::monate_englisch;

    QPointer<QDialog> abfrage_fenster;
    QString auswahl;

    QFont titel_font;
    QFont zeit_font;
    QFont info_font;
    QFont version_font;

    QLabel* titel_label = nullptr;
    QFrame* zeit_frame = nullptr;
    QLabel* tag_label = nullptr;
    QLabel* uhrzeit_label = nullptr;
    QLabel* zone_label = nullptr;
    QLabel* monat_jahr_label = nullptr;
    QLabel* info_label = nullptr;
    QLabel* version_label = nullptr;

private:
    QString komplette_anzeige() const;
    int titelband_zusatz() const;

    Uhr uhr;
    BandLayout* band_layout = nullptr;
    QTimer* naechste_aktualisierung = nullptr;
    Schriftanpassung schriftanpassung;

    // What the last refresh put on screen, and for which window.
    struct Stand {
        taktische_zeit::Segmente segmente;
        QSize fenster;
        int dpi;
        bool operator==(const Stand&) const = default;
    };
    // Empty until the first refresh, so that one always sets the texts and fits the fonts.
    std::optional<Stand> gezeigt;
};
