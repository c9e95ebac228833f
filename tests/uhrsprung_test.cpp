#include "anwendung.h"
#include "taktische_zeit.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// The system clock does not only move forward a second at a time: it is set back and forward,
// a suspended machine wakes up with its timer late, and a clock may read far in the future.
// Whatever the clock reads, the next refresh shows the tactical time for that reading, and the
// refreshes go on.
struct Uhrsprung {
    const char* name;
    const char* zone;
    sys_seconds vorher;
    sys_seconds nachher; // what the clock reads at the next refresh
    const char* anzeige; // what that refresh shows
};

void PrintTo(const Uhrsprung& fall, std::ostream* aus) {
    *aus << fall.name;
}

constexpr sys_days tag(int j, int m, int t) {
    return sys_days{year{j} / m / t};
}

const Uhrsprung uhrspruenge[] = {
    {"eine_stunde_zurueck", "A", tag(2026, 12, 15) + 14h + 30min + 5s,
     tag(2026, 12, 15) + 13h + 30min + 5s, "151430Adec26"},
    {"zurueck_ins_alte_jahr", "Z", tag(2027, 1, 1) + 20min, tag(2026, 12, 31) + 23h + 20min,
     "312320Zdec26"},
    {"einen_tag_vor_in_den_maerz", "B", tag(2026, 2, 28) + 10h, tag(2026, 3, 1) + 10h,
     "011200Bmar26"},
    {"vor_auf_neujahr", "A", tag(2026, 7, 14) + 9h + 15min, tag(2026, 12, 31) + 23h,
     "010000Ajan27"},
    // The timer fires 30 s late, as after a suspend: the clock has moved 31 s, not 1 s.
    {"dreissig_sekunden_zu_spaet", "Z", tag(2026, 12, 31) + 23h + 59min + 50s,
     tag(2027, 1, 1) + 21s, "010000Zjan27"},
    // One second past the largest signed 32-bit count of seconds since 1970.
    {"nach_2038", "A", tag(2026, 12, 15) + 14h, tag(2038, 1, 19) + 3h + 14min + 8s, "190414Ajan38"},
    // One second past the largest unsigned 32-bit count.
    {"nach_2106", "Z", tag(2026, 12, 15) + 14h, tag(2106, 2, 7) + 6h + 28min + 16s, "070628Zfeb06"},
    // 2100 is no leap year, and its year digits are 00.
    {"2100_ohne_29_februar", "B", tag(2100, 2, 28) + 21h + 59min + 59s, tag(2100, 2, 28) + 22h,
     "010000Bmar00"},
    {"ende_9999", "Z", tag(2026, 12, 15) + 14h, tag(9999, 12, 31) + 23h + 59min + 59s,
     "312359Zdec99"},
    {"ueber_9999_hinaus", "B", tag(9999, 12, 31) + 22h + 59min, tag(9999, 12, 31) + 23h,
     "010100Bjan00"},
    // A clock without its battery starts again at 1970, or before it.
    {"zurueck_auf_1970", "Z", tag(2026, 12, 15) + 14h, tag(1970, 1, 1), "010000Zjan70"},
    {"vor_1970", "A", tag(2026, 12, 15) + 14h, tag(1969, 12, 31) + 22h + 59min + 59s,
     "312359Adec69"},
};

class Uhrspruenge : public testing::TestWithParam<Uhrsprung> {};

TEST_P(Uhrspruenge, naechste_aktualisierung_zeigt_die_neue_zeit) {
    const Uhrsprung& fall = GetParam();
    const int offset = *taktische_zeit::offset_der_zone(fall.zone);
    Anwendung a;
    a.jetzt = fall.vorher;
    a.starten(fall.zone);
    EXPECT_EQ(a.anzeige().toStdString(),
              taktische_zeit::segmente_berechnen(fall.vorher, offset, fall.zone).komplett());

    a.jetzt = fall.nachher;
    a.auf_aktualisierung_warten();
    EXPECT_EQ(a.anzeige(), fall.anzeige);

    // The refreshes go on from the new reading.
    a.jetzt += 1min;
    a.auf_aktualisierung_warten();
    EXPECT_EQ(a.anzeige().toStdString(),
              taktische_zeit::segmente_berechnen(a.jetzt, offset, fall.zone).komplett());
}

INSTANTIATE_TEST_SUITE_P(Faelle, Uhrspruenge, testing::ValuesIn(uhrspruenge),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
