#include "taktische_zeit_app.h"

#include "band_label.h"
#include "band_layout.h"
#include "groessen_filter.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int aktualisierung_ms = 1000;
constexpr int entprellung_ms = 50;
constexpr int titel_abstand_oben = 12;
constexpr int titel_abstand_unten = 4;
constexpr int version_abstand_unten = 4;

QString qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void schwarz_hinterlegen(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Sets a display font's size and hands it to the widget and to the children that share it.
// Each child gets the font itself: once a window has moved to a screen of another dpi, Qt 6.4
// takes the font that a child had inherited for the child's own and stops passing the parent's
// font on to it.
void schriftgroesse_setzen(QFont& font, int groesse, QWidget* widget) {
    font.setPointSize(groesse);
    widget->setFont(font);
    for (QWidget* kind : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        kind->setFont(font);
}

QLabel* eingefaerbt(QLabel* label, const char* farbe) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(farbe));
    label->setPalette(palette);
    return label;
}

} // namespace

std::chrono::sys_seconds TaktischeZeitApp::systemuhr() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

TaktischeZeitApp::TaktischeZeitApp(QWidget* root, Uhr uhr) : root(root), uhr(std::move(uhr)) {
    root->setWindowTitle("Taktische Zeit by Quenlark, Ver. " TAKTISCHE_ZEIT_VERSION);
    root->resize(620, 260);
    root->setMinimumSize(300, 150);
    // Closing the main window destroys it, which ends the program.
    root->setAttribute(Qt::WA_DeleteOnClose);
    auswahl = qstring(taktische_zeit::vorgewaehlte_zone);
    start_abfrage();
}

TaktischeZeitApp::~TaktischeZeitApp() {
    delete root;
}

void TaktischeZeitApp::start_abfrage() {
    abfrage_fenster = new QDialog(root);
    abfrage_fenster->setWindowTitle("Zeit auswählen");
    abfrage_fenster->setFixedSize(360, 220);
    abfrage_fenster->setWindowModality(Qt::ApplicationModal);

    auto* spalte = new QVBoxLayout(abfrage_fenster);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(0);

    // The question is wider than the dialog in one line, so it wraps onto two centred lines.
    auto* frage = new QLabel("Welche taktische Zeit soll angezeigt werden?");
    frage->setFont(QFont(schriftfamilie, 14));
    frage->setAlignment(Qt::AlignHCenter);
    frage->setWordWrap(true);
    spalte->addSpacing(15);
    spalte->addWidget(frage);
    spalte->addSpacing(15);

    for (const taktische_zeit::Zone& zone : taktische_zeit::zonen) {
        const QString buchstabe = qstring(zone.buchstabe);
        auto* knopf = new QRadioButton(qstring(zone.text));
        knopf->setFont(QFont(schriftfamilie, 12));
        knopf->setChecked(buchstabe == auswahl);
        QObject::connect(knopf, &QRadioButton::toggled, knopf, [this, buchstabe](bool an) {
            if (an)
                auswahl = buchstabe;
        });
        auto* zeile = new QHBoxLayout;
        zeile->setSpacing(0);
        zeile->addSpacing(50);
        zeile->addWidget(knopf);
        zeile->addStretch();
        zeile->addSpacing(50);
        spalte->addLayout(zeile);
    }

    auto* start = new QPushButton("Start");
    start->setFont(QFont(schriftfamilie, 12));
    QObject::connect(start, &QPushButton::clicked, start, [this] { zeit_starten(); });
    spalte->addSpacing(18);
    spalte->addWidget(start, 0, Qt::AlignHCenter);
    spalte->addSpacing(18);
    spalte->addStretch();

    // Closing the dialog (window manager or Escape) ends the program without the main window.
    QObject::connect(abfrage_fenster, &QDialog::rejected, root, [this] { root->deleteLater(); });
    abfrage_fenster->show();
}

void TaktischeZeitApp::zeit_starten() {
    zeit_zone = auswahl;
    const auto offset = taktische_zeit::offset_der_zone(auswahl.toStdString());
    if (!offset) {
        QMessageBox::critical(abfrage_fenster, "Fehler", "Ungültige Auswahl");
        return;
    }
    utc_offset = *offset;

    // Hiding releases the modal grab at once; the button's own signal is still running, so
    // the dialog is deleted once control is back in the event loop.
    abfrage_fenster->hide();
    abfrage_fenster->deleteLater();
    abfrage_fenster = nullptr;

    hauptfenster_aufbauen();
    zeit_aktualisieren();
}

void TaktischeZeitApp::hauptfenster_aufbauen() {
    schwarz_hinterlegen(root);

    titel_font = QFont(schriftfamilie, 16);
    zeit_font = QFont(schriftfamilie, 58, QFont::Bold);
    info_font = QFont(schriftfamilie, 11);
    version_font = QFont(schriftfamilie, 6);

    titel_label = eingefaerbt(new BandLabel(root), "white");
    titel_label->setFont(titel_font);

    zeit_frame = new QFrame(root);
    zeit_frame->setFont(zeit_font);
    auto* zeile = new QHBoxLayout(zeit_frame);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(0);
    tag_label = eingefaerbt(new QLabel("--", zeit_frame), "blue");
    uhrzeit_label = eingefaerbt(new QLabel("----", zeit_frame), "yellow");
    zone_label = eingefaerbt(new QLabel(*zeit_zone, zeit_frame), "green");
    monat_jahr_label = eingefaerbt(new QLabel("---00", zeit_frame), "blue");
    for (QLabel* segment : {tag_label, uhrzeit_label, zone_label, monat_jahr_label})
        zeile->addWidget(segment);

    // Prepared with the zone's description but given no place in the window.
    info_label = eingefaerbt(new QLabel(beschreibung_erzeugen(), root), "white");
    info_label->setFont(info_font);
    info_label->hide();

    version_label = eingefaerbt(new BandLabel(root), "white");
    version_label->setFont(version_font);

    band_layout = new BandLayout(root);
    band_layout->titel_setzen(titel_label, titel_abstand_oben, titel_abstand_unten);
    band_layout->mitte_setzen(zeit_frame);
    band_layout->fuss_setzen(version_label, 0, version_abstand_unten);

    // One timer for the whole chain: each refresh arms it once more, so a refresh run from
    // anywhere else re-arms the chain instead of starting a second one.
    naechste_aktualisierung = new QTimer(root);
    naechste_aktualisierung->setSingleShot(true);
    naechste_aktualisierung->setTimerType(Qt::PreciseTimer);
    QObject::connect(naechste_aktualisierung, &QTimer::timeout, root,
                     [this] { zeit_aktualisieren(); });

    auto* filter =
        new GroessenFilter(root, [this](QEvent* event) { fenstergroesse_geaendert(event); });
    for (QWidget* widget :
         std::initializer_list<QWidget*>{root, titel_label, zeit_frame, tag_label, uhrzeit_label,
                                         zone_label, monat_jahr_label, info_label, version_label})
        widget->installEventFilter(filter);

    root->show();
}

QString TaktischeZeitApp::beschreibung_erzeugen() const {
    return qstring(
        taktische_zeit::beschreibung_der_zone(zeit_zone.value_or(QString()).toStdString()));
}

void TaktischeZeitApp::fenstergroesse_geaendert(QEvent*) {
    if (resize_job) {
        resize_job->stop();
        resize_job->deleteLater();
    }
    auto* job = new QTimer(root);
    job->setSingleShot(true);
    QObject::connect(job, &QTimer::timeout, job, [this, job] {
        schriftgroesse_anpassen();
        job->deleteLater();
    });
    job->start(entprellung_ms);
    resize_job = job;
}

// The twelve characters of the tactical time as the four segments show them.
QString TaktischeZeitApp::komplette_anzeige() const {
    return tag_label->text() + uhrzeit_label->text() + zone_label->text() +
           monat_jahr_label->text();
}

int TaktischeZeitApp::titelband_zusatz() const {
    return band_layout->titelband_hoehe() - zeilenhoehe(titel_font, root);
}

void TaktischeZeitApp::schriftgroesse_anpassen() {
    if (!zeit_frame)
        return;

    const auto groessen =
        schriftanpassung.groessen(komplette_anzeige(), root->size(), root, titelband_zusatz());

    schriftgroesse_setzen(zeit_font, groessen.zeit, zeit_frame);
    schriftgroesse_setzen(titel_font, groessen.titel, titel_label);
    schriftgroesse_setzen(info_font, groessen.info, info_label);
    resize_job = nullptr;
}

void TaktischeZeitApp::zeit_aktualisieren() {
    const auto jetzt = uhr();
    const std::string zone = zeit_zone->toStdString();
    Stand stand{taktische_zeit::segmente_berechnen(jetzt, *utc_offset, zone), root->size(),
                root->logicalDpiY()};
    // Within a minute the texts stay the same. On an unchanged window, setting them and fitting
    // again would give exactly what is shown, so such a refresh only arms the next one.
    if (stand != gezeigt) {
        const auto& segmente = stand.segmente;
        tag_label->setText(qstring(segmente.tag));
        uhrzeit_label->setText(qstring(segmente.uhrzeit));
        zone_label->setText(qstring(segmente.zone));
        monat_jahr_label->setText(qstring(segmente.monat_jahr));

        // Assistive technology reads the row as one thing: the whole tactical time as shown,
        // and as a sentence to speak, from the same reading of the clock. Both are set before
        // control returns to the event loop, where a screen reader's questions are answered.
        const QString anzeige = komplette_anzeige();
        const QString gesprochen =
            qstring(taktische_zeit::gesprochene_zeit(jetzt, *utc_offset, zone));
        if (zeit_frame->accessibleDescription() != gesprochen)
            zeit_frame->setAccessibleDescription(gesprochen);
        if (zeit_frame->accessibleName() != anzeige)
            zeit_frame->setAccessibleName(anzeige);

        schriftgroesse_anpassen();
        gezeigt = std::move(stand);
    }
    naechste_aktualisierung->start(aktualisierung_ms);
}
