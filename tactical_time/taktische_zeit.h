#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The tactical time model: zones, month names and the four displayed segments.
// Pure computation over a UTC instant; no toolkit, no locale, no time zone database.
namespace taktische_zeit {

struct Zone {
    std::string_view buchstabe;
    int utc_offset; // whole hours added to UTC
    std::string_view text;
};

// In dialog order.
inline constexpr std::array<Zone, 3> zonen{{
    {"A", 1, "A-Zeit = UTC + 1 Stunde"},
    {"B", 2, "B-Zeit = UTC + 2 Stunden"},
    {"Z", 0, "Z-Zeit = UTC"},
}};

inline constexpr std::string_view vorgewaehlte_zone = "Z";

inline constexpr std::array<std::string_view, 12> monate_englisch{
    "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// For the spoken form; UTF-8, like every text of the program.
inline constexpr std::array<std::string_view, 12> monate_deutsch{
    "Januar", "Februar", "März",      "April",   "Mai",      "Juni",
    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The spoken form puts a zone's text "A-Zeit = UTC + 1 Stunde" as "A-Zeit (UTC + 1 Stunde)".
inline constexpr std::string_view zonen_trenner = " = ";
static_assert(std::ranges::all_of(zonen, [](const Zone& zone) {
    return zone.text.find(zonen_trenner) != std::string_view::npos;
}));

// The zone's offset in hours, or nothing for a letter that is not a zone.
std::optional<int> offset_der_zone(std::string_view zeit_zone);

// The zone's text; anything that is not "A" or "B" reads as Z.
std::string_view beschreibung_der_zone(std::string_view zeit_zone);

struct Segmente {
    std::string tag;        // "15"
    std::string uhrzeit;    // "1430"
    std::string zone;       // "A"
    std::string monat_jahr; // "dec26"

    std::string komplett() const { return tag + uhrzeit + zone + monat_jahr; }
    bool operator==(const Segmente&) const = default;
};

// Seconds precision keeps every year up to 9999 representable; the seconds are dropped anyway.
Segmente segmente_berechnen(std::chrono::sys_seconds utc, int utc_offset,
                            std::string_view zeit_zone);

// The same instant in full German words and numbers, for assistive technology to speak:
// "15. Dezember 2026, 15:30 Uhr, A-Zeit (UTC + 1 Stunde)".
std::string gesprochene_zeit(std::chrono::sys_seconds utc, int utc_offset,
                             std::string_view zeit_zone);

} // namespace taktische_zeit
