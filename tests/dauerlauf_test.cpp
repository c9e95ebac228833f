#include "aktualisierungslauf.h"
#include "anwendung.h"
#include "taktische_zeit.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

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

taktische_zeit::Segmente gezeigt(const Anwendung& a) {
    const auto text = [](const QLabel* label) { return label->text().toStdString(); };
    return {text(a.app.tag_label), text(a.app.uhrzeit_label), text(a.app.zone_label),
            text(a.app.monat_jahr_label)};
}

// Over two years of display at 61 minutes a refresh: every hour and minute, every month, two
// changes of year. Each refresh must show what the time model gives for its clock reading.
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
        const auto erwartet = taktische_zeit::segmente_berechnen(a.jetzt, 2, "B");
        if (gezeigt(a) != erwartet && falsch++ == 0)
            erster_fehler = "refresh " + std::to_string(nummer) + " showed " +
                            gezeigt(a).komplett() + " instead of " + erwartet.komplett();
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
