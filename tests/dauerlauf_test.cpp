#include "aktualisierungslauf.h"
#include "anwendung.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace std::chrono;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator replaces malloc's, and keeps this count instead of mallinfo2.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes of heap the program holds right now, from whichever allocator it runs on.
std::size_t heap_in_gebrauch() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The tactical time of zone B for an instant, by another road than the program's: the C
// library's calendar (gmtime_r) and a month list of the test's own.
std::string zone_b_nach_der_c_bibliothek(sys_seconds utc) {
    const std::time_t zeit = (utc + 2h).time_since_epoch().count();
    std::tm feld{};
    gmtime_r(&zeit, &feld);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02dB%.3s%02d", feld.tm_mday, feld.tm_hour,
                  feld.tm_min, "janfebmaraprmayjunjulaugsepoctnovdec" + 3 * feld.tm_mon,
                  feld.tm_year % 100);
    return text;
}

// Over two years of display at 61 minutes a refresh: every hour and minute, every month, two
// changes of year. Each refresh must show the tactical time of its clock reading.
// The first year is the warm-up: it brings every glyph and every fitted size the display can
// show into the toolkit's caches. After it, the heap must stay where it is: one leaked 8-byte
// allocation a refresh takes 32 bytes of heap, over 300 KB over the 10,000 that follow.
TEST(Dauerlauf, zehntausend_aktualisierungen_im_abstand_von_61_minuten) {
    constexpr int gemessen = 10'000;
    constexpr std::size_t spielraum = 64 * 1024;
    Anwendung a;
    a.starten("B");
    QTest::qWait(100);

    // One year of display.
    const int warmlauf = static_cast<int>(duration_cast<minutes>(years{1}) / 61min) + 1;
    std::size_t nach_warmlauf = 0;
    std::size_t hoechststand = 0;
    int falsch = 0;
    std::string erster_fehler;

    aktualisierungen_fahren(a.app, warmlauf + gemessen, [&](int nummer) {
        const std::string erwartet = zone_b_nach_der_c_bibliothek(a.jetzt);
        const std::string gezeigt = a.anzeige().toStdString();
        if (gezeigt != erwartet && falsch++ == 0)
            erster_fehler = "refresh " + std::to_string(nummer) + " showed " + gezeigt +
                            " instead of " + erwartet;
        if (nummer + 1 == warmlauf)
            nach_warmlauf = heap_in_gebrauch();
        else if (nummer >= warmlauf)
            hoechststand = std::max(hoechststand, heap_in_gebrauch());
        a.jetzt += 61min;
    });

    EXPECT_EQ(falsch, 0) << erster_fehler;
    const long zuwachs = static_cast<long>(hoechststand) - static_cast<long>(nach_warmlauf);
    std::printf("Heap in use after the warm-up of %d refreshes: %zu KiB; highest over the next "
                "%d: %+ld KiB\n",
                warmlauf, nach_warmlauf / 1024, gemessen, zuwachs / 1024);
    EXPECT_LE(zuwachs, static_cast<long>(spielraum));
}

} // namespace
