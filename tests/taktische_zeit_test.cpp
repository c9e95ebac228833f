/*
 * Checks the conversion of a UTC instant and a zone letter into the four display segments and into
 * the spoken German sentence. Two tables of cases drive parameterised tests; plain tests loop over
 * seconds, time zones, locales and months, and check the zone lookup. Expected values are written
 * out by hand, so a case fails when day, month or year do not roll over together after the offset
 * is added. One test changes the process-wide TZ and locale, which the results must not depend on.
 */
#include "taktische_zeit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <utility>

using namespace std::chrono;
using taktische_zeit::Segmente;
using taktische_zeit::segmente_berechnen;

namespace {

// One row of the segment table. The offset is in whole hours and is passed beside the zone letter,
// so a row has to keep the two consistent itself.
struct Fall {
    const char* name;
    sys_seconds utc;
    int offset;
    const char* zone;
    Segmente erwartet;
};

// Rows cluster around rollovers. In b_monatsende, 31 January 22:30 UTC plus 2 hours is 1 February
// 00:30, so day, time and month all change: 01, 0030, B, feb26.
const Fall faelle[] = {
    {"beispiel", sys_days{2024y / 10 / 9} + 13h + 30min, 1, "A", {"09", "1430", "A", "oct24"}},
    {"b_monatsende", sys_days{2026y / 1 / 31} + 22h + 30min, 2, "B", {"01", "0030", "B", "feb26"}},
    {"b_jahresende", sys_days{2026y / 12 / 31} + 22h + 30min, 2, "B", {"01", "0030", "B", "jan27"}},
    {"b_kurz_davor", sys_days{2026y / 12 / 31} + 21h + 59min, 2, "B", {"31", "2359", "B", "dec26"}},
    {"a_mitternacht", sys_days{2026y / 3 / 15} + 23h, 1, "A", {"16", "0000", "A", "mar26"}},
    {"a_jahresende", sys_days{2026y / 12 / 31} + 23h, 1, "A", {"01", "0000", "A", "jan27"}},
    {"z_verschiebt_nie",
     sys_days{2026y / 12 / 31} + 23h + 59min + 59s,
     0,
     "Z",
     {"31", "2359", "Z", "dec26"}},
    {"schalttag", sys_days{2024y / 2 / 29} + 12h, 0, "Z", {"29", "1200", "Z", "feb24"}},
    {"b_in_den_schalttag", sys_days{2024y / 2 / 28} + 22h, 2, "B", {"29", "0000", "B", "feb24"}},
    {"b_kein_schalttag", sys_days{2023y / 2 / 28} + 22h, 2, "B", {"01", "0000", "B", "mar23"}},
    {"jahr_05", sys_days{2005y / 6 / 7} + 8h + 9min, 0, "Z", {"07", "0809", "Z", "jun05"}},
    {"jahr_2000", sys_days{2000y / 1 / 1}, 0, "Z", {"01", "0000", "Z", "jan00"}},
    {"jahr_2100_durch_a",
     sys_days{2099y / 12 / 31} + 23h + 5min,
     1,
     "A",
     {"01", "0005", "A", "jan00"}},
    {"sekunden_werden_nicht_gerundet",
     sys_days{2026y / 5 / 1} + 9h + 59s,
     0,
     "Z",
     {"01", "0900", "Z", "may26"}},
};

// GoogleTest finds this overload through the argument's type and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Fall& fall, std::ostream* aus) {
    *aus << fall.name;
}

// The plain TEST cases below share this name but not this fixture: the parameterised ones are
// registered under the prefix Faelle.
class Segmentberechnung : public testing::TestWithParam<Fall> {};

TEST_P(Segmentberechnung, ergibt_die_vier_segmente) {
    const Fall& fall = GetParam();
    const Segmente segmente = segmente_berechnen(fall.utc, fall.offset, fall.zone);
    EXPECT_EQ(segmente, fall.erwartet);
    // Two digits of day, four of time, one zone letter and five characters of month and year make
    // 12, whatever the date.
    EXPECT_EQ(segmente.komplett().size(), 12u);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, Segmentberechnung, testing::ValuesIn(faelle),
                         [](const auto& info) { return std::string(info.param.name); });

// Seconds are cut off, not rounded: 14:30:59 must give the same segments as 14:30:00.
TEST(Segmentberechnung, innerhalb_einer_minute_gleich) {
    const sys_seconds anfang = sys_days{2026y / 12 / 15} + 14h + 30min;
    for (int sekunde = 1; sekunde < 60; ++sekunde)
        EXPECT_EQ(segmente_berechnen(anfang + seconds{sekunde}, 1, "A"),
                  segmente_berechnen(anfang, 1, "A"));
}

TEST(Segmentberechnung, unabhaengig_von_zeitzone_und_sprache) {
    // 23:30 UTC plus 1 hour is 00:30 on 2 July. Berlin is two hours ahead of UTC in July, so a
    // result taken from local time would read 0130 there.
    const sys_seconds sommer = sys_days{2026y / 7 / 1} + 23h + 30min;
    const Segmente erwartet{"02", "0030", "A", "jul26"};
    for (const char* tz : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Kiritimati"}) {
        setenv("TZ", tz, 1);
        // Makes the C library take up the changed TZ.
        tzset();
        for (const char* sprache : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
            // Where a locale is not installed, setlocale returns null and the previous one stays
            // in force, so that round repeats the check under it.
            std::setlocale(LC_ALL, sprache);
            EXPECT_EQ(segmente_berechnen(sommer, 1, "A"), erwartet) << tz << " " << sprache;
        }
    }
    // The locale belongs to the whole process, and later tests run in it too.
    std::setlocale(LC_ALL, "C");
}

struct GesprochenFall {
    const char* name;
    sys_seconds utc;
    const char* zone;
    const char* erwartet;
};

void PrintTo(const GesprochenFall& fall, std::ostream* aus) {
    *aus << fall.name;
}

class GesprocheneZeit : public testing::TestWithParam<GesprochenFall> {};

// The spoken form comes from the same instant as the segments: both roll over together.
TEST_P(GesprocheneZeit, in_ganzen_worten) {
    const GesprochenFall& fall = GetParam();
    // The zone letter alone decides the offset here. The dereference needs a letter the table
    // knows, because an unknown one yields an empty optional.
    const int offset = *taktische_zeit::offset_der_zone(fall.zone);
    EXPECT_EQ(taktische_zeit::gesprochene_zeit(fall.utc, offset, fall.zone), fall.erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, GesprocheneZeit,
    testing::Values(GesprochenFall{"beispiel", sys_days{2026y / 12 / 15} + 14h + 30min + 5s, "A",
                                   "15. Dezember 2026, 15:30 Uhr, A-Zeit (UTC + 1 Stunde)"},
                    GesprochenFall{"b_ueber_das_jahresende",
                                   sys_days{2026y / 12 / 31} + 22h + 30min, "B",
                                   "1. Januar 2027, 0:30 Uhr, B-Zeit (UTC + 2 Stunden)"},
                    GesprochenFall{"z_mit_umlaut_und_fuehrender_null",
                                   sys_days{2025y / 3 / 9} + 9h + 5min, "Z",
                                   "9. März 2025, 9:05 Uhr, Z-Zeit (UTC)"},
                    GesprochenFall{"schalttag_sekunden_nicht_gerundet",
                                   sys_days{2024y / 2 / 28} + 22h + 59min + 59s, "A",
                                   "28. Februar 2024, 23:59 Uhr, A-Zeit (UTC + 1 Stunde)"},
                    GesprochenFall{"b_in_den_schalttag", sys_days{2024y / 2 / 28} + 22h, "B",
                                   "29. Februar 2024, 0:00 Uhr, B-Zeit (UTC + 2 Stunden)"},
                    GesprochenFall{"jahr_2100_vierstellig", sys_days{2099y / 12 / 31} + 23h + 5min,
                                   "A", "1. Januar 2100, 0:05 Uhr, A-Zeit (UTC + 1 Stunde)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every month, as shown and as spoken.
TEST(Monate, jeder_monat_hat_kuerzel_und_namen) {
    const std::pair<const char*, const char*> monate[] = {
        {"jan", "Januar"},    {"feb", "Februar"}, {"mar", "März"},     {"apr", "April"},
        {"may", "Mai"},       {"jun", "Juni"},    {"jul", "Juli"},     {"aug", "August"},
        {"sep", "September"}, {"oct", "Oktober"}, {"nov", "November"}, {"dec", "Dezember"}};
    for (unsigned monat = 1; monat <= 12; ++monat) {
        // Midnight UTC with offset 0 keeps the date on the 15th, so only the month varies.
        const sys_days tag = year{2026} / month{monat} / 15;
        const auto [kuerzel, name] = monate[monat - 1];
        EXPECT_EQ(segmente_berechnen(tag, 0, "Z").monat_jahr, std::string(kuerzel) + "26");
        EXPECT_EQ(taktische_zeit::gesprochene_zeit(tag, 0, "Z"),
                  "15. " + std::string(name) + " 2026, 0:00 Uhr, Z-Zeit (UTC)");
    }
}

TEST(Zonentabelle, offsets_und_texte) {
    EXPECT_EQ(taktische_zeit::offset_der_zone("A"), 1);
    EXPECT_EQ(taktische_zeit::offset_der_zone("B"), 2);
    EXPECT_EQ(taktische_zeit::offset_der_zone("Z"), 0);
    // The lookup matches exactly one capital letter: lower case, an empty string and a longer
    // string that starts with a known letter yield no offset.
    for (const char* keine : {"", "a", "X", "AB"})
        EXPECT_EQ(taktische_zeit::offset_der_zone(keine), std::nullopt) << keine;

    EXPECT_EQ(taktische_zeit::beschreibung_der_zone("A"), "A-Zeit = UTC + 1 Stunde");
    EXPECT_EQ(taktische_zeit::beschreibung_der_zone("B"), "B-Zeit = UTC + 2 Stunden");
    EXPECT_EQ(taktische_zeit::beschreibung_der_zone("Z"), "Z-Zeit = UTC");
    // Unlike the offset lookup, the description falls back to the text for Z when the letter is
    // unknown.
    EXPECT_EQ(taktische_zeit::beschreibung_der_zone("X"), "Z-Zeit = UTC");
}

} // namespace
