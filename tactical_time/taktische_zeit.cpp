/*
 * Turns a UTC instant and a zone letter into the short segments and the spoken sentence. Both
 * forms take date and time from the same shifted, minute-exact value, so they agree on the day
 * even when the offset crosses midnight.
 */
#include "taktische_zeit.h"

#include <algorithm>

namespace taktische_zeit {
namespace {

// The match is exact, including case. The pointer refers into the constant table, so it stays
// valid.
const Zone* zone_suchen(std::string_view buchstabe) {
    const auto treffer = std::ranges::find(zonen, buchstabe, &Zone::buchstabe);
    return treffer == zonen.end() ? nullptr : &*treffer;
}

// Keeps the last two decimal digits and pads with a zero: 7 gives "07".
std::string zwei_ziffern(unsigned wert) {
    return {static_cast<char>('0' + wert / 10 % 10), static_cast<char>('0' + wert % 10)};
}

// The zone's time of day at the instant, to the minute: seconds are dropped, never rounded.
struct Zonenzeit {
    std::chrono::year_month_day datum;
    std::chrono::hh_mm_ss<std::chrono::minutes> uhrzeit;
};

Zonenzeit zonenzeit(std::chrono::sys_seconds utc, int utc_offset) {
    using namespace std::chrono;
    // The offset is added before the day is split off, so the date moves too: 23:30 on 31 December
    // plus 1 hour is 0:30 on 1 January.
    const auto verschoben = floor<minutes>(utc + hours{utc_offset});
    const auto tag = floor<days>(verschoben);
    return {year_month_day{tag}, hh_mm_ss{verschoben - tag}};
}

} // namespace

std::optional<int> offset_der_zone(std::string_view zeit_zone) {
    if (const Zone* zone = zone_suchen(zeit_zone))
        return zone->utc_offset;
    return std::nullopt;
}

std::string_view beschreibung_der_zone(std::string_view zeit_zone) {
    const Zone* zone = zone_suchen(zeit_zone);
    // The fallback is dereferenced unchecked, so vorgewaehlte_zone must remain an entry of zonen.
    return (zone ? zone : zone_suchen(vorgewaehlte_zone))->text;
}

Segmente segmente_berechnen(std::chrono::sys_seconds utc, int utc_offset,
                            std::string_view zeit_zone) {
    const auto [datum, uhrzeit] = zonenzeit(utc, utc_offset);
    const int jahr = static_cast<int>(datum.year());
    const unsigned monat = static_cast<unsigned>(datum.month());

    return {
        zwei_ziffern(static_cast<unsigned>(datum.day())),
        zwei_ziffern(uhrzeit.hours().count()) + zwei_ziffern(uhrzeit.minutes().count()),
        std::string{zeit_zone},
        std::string{monate_englisch[monat - 1]} + zwei_ziffern((jahr % 100 + 100) % 100),
    };
}

std::string gesprochene_zeit(std::chrono::sys_seconds utc, int utc_offset,
                             std::string_view zeit_zone) {
    const auto [datum, uhrzeit] = zonenzeit(utc, utc_offset);
    const std::string_view zone = beschreibung_der_zone(zeit_zone);
    // The separator is found in every zone text, as the static_assert beside the table ensures.
    const auto trenner = zone.find(zonen_trenner);

    std::string text = std::to_string(static_cast<unsigned>(datum.day())) + ". ";
    text += monate_deutsch[static_cast<unsigned>(datum.month()) - 1];
    text += " " + std::to_string(static_cast<int>(datum.year())) + ", ";
    // The hour has no leading zero but the minutes do, as in "0:00".
    text += std::to_string(uhrzeit.hours().count()) + ":" +
            zwei_ziffern(static_cast<unsigned>(uhrzeit.minutes().count())) + " Uhr, ";
    text += zone.substr(0, trenner);
    text += " (" + std::string{zone.substr(trenner + zonen_trenner.size())} + ")";
    return text;
}

} // namespace taktische_zeit
