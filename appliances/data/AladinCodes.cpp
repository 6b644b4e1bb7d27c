/*
 * Holds two constant code tables, fuels and categories, and hands them out as spans over static
 * storage, so a caller copies nothing and may keep the pointers. FindAladinCode searches whichever
 * list it is given.
 */
#include "appliances/data/AladinCodes.h"

namespace {

// The same short name can stand for several codes (10 and 11 are both HEL), so the code is the key
// and Kurz is not.
constexpr RecAladinBrst kAladinBrennstoffe[] = {
    {10, "Heizöl EL", "HEL", "Öl"},
    {11, "Diesel", "HEL", "Öl"},
    {12, "Schweröl bis 4 Prozent Schwefel", "HS", "Öl"},
    {13, "Schweröl bis 2 Prozent Schwefel", "HS", "Öl"},
    {14, "Schweröl bis 1 Prozent Schwefel", "HS", "Öl"},
    {15, "Rapsöl", "HL", "Öl"},
    {20, "Erdgas (H)", "Erdgas", "GAtm"},
    {21, "Erdgas (L)", "Erdgas", "GAtm"},
    {25, "Biogas", "Biogas", "GAtm"},
    {30, "Stadtgas Berlin", "St.Gas", "GAtm"},
    {31, "Stadtgas GSP (S) Lch", "St.Gas", "GAtm"},
    {40, "Flüssiggas", "Fl.Gas", "GAtm"},
    {50, "Koks", "Koks", "Fest"},
    {60, "Steinkohle", "Steinkohle", "Fest"},
    {70, "Braunkohle", "Braunkohle", "Fest"},
    {80, "Holz Feuchte 23 Prozent", "Holz", "Fest"},
    {81, "Holz Feuchte 33 Prozent", "Holz", "Fest"},
    {85, "Pellets", "Pellets", "Fest"},
    {86, "Getreide", "Getreide", "Fest"},
};

// The rows are not sorted by code (70 is followed by 30), so a binary search would not work here.
// Codes overlap with the fuel table: 10 is Heizöl EL there and Öl-Gebläse here.
constexpr RecAladinBrst kAladinKategorien[] = {
    {10, "Öl-Gebläse", "", "Öl"},
    {16, "Diesel-Motor (BHKW)", "", "Öl"},
    {20, "Gas-Gebläse", "", "GAtm"},
    {26, "Gas-Motor (BHKW)", "", "Gas"},
    {40, "Gas-Atmosphärisch", "", "GAtm"},
    {70, "Gas-Brennwert", "", "Gas"},
    {30, "Öl-Verdampfer", "", "Öl"},
    {60, "Öl-Brennwert", "", "Öl"},
    {50, "Festbrennstoff", "", "Fest"},
    {51, "Ofen / Herd  für feste Brennstoffe", "", "Fest"},
    {41, "Gasofen / Gasherd", "", "GAtm"},
    {31, "Ölofen", "", "Öl"},
    {52, "Kaminofen für feste Brennstoffe", "", "Fest"},
    {42, "Gas-Kaminofen", "", "GAtm"},
    {32, "Öl-Kaminofen", "", "Öl"},
    {53, "Kachelofen für feste Brennstoffe", "", "Fest"},
    {43, "Gas-Kachelofen", "", "GAtm"},
    {33, "Öl-Kachelofen", "", "Öl"},
};

} // namespace

std::span<const RecAladinBrst> AladinBrennstoffe()
{
    return kAladinBrennstoffe;
}

std::span<const RecAladinBrst> AladinKategorien()
{
    return kAladinKategorien;
}

// Linear search; the first entry with the code wins. The result points into the caller's list and
// lives as long as that list does.
const RecAladinBrst* FindAladinCode(std::span<const RecAladinBrst> List, int Code)
{
    for (const RecAladinBrst& entry : List)
        if (entry.Code == Code) return &entry;
    return nullptr;
}
