#pragma once

#include <QString>
#include <span>

// The reference code lists of the flue calculation program aladin: the fuel codes (BRENNSTOFFID) and
// category codes (KATEGORIEID) its product tables use, each with its name, short name and group.
struct RecAladinBrst
{
    int Code;
    const char* Name; // UTF-8
    const char* Kurz;
    const char* Gruppe;
};

std::span<const RecAladinBrst> AladinBrennstoffe();
// The categories carry no short name (empty).
std::span<const RecAladinBrst> AladinKategorien();
// The entry of a code, nullptr when the list has none.
const RecAladinBrst* FindAladinCode(std::span<const RecAladinBrst> List, int Code);
