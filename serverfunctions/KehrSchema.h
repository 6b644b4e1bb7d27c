#pragma once

// Schedule characters, shared by the schedule and date-list functions. Internal to the library.

#include <cstddef>
#include <string_view>

namespace rvudf {

// A schedule has one character per month.
inline constexpr std::size_t SchemaLength = 12;

// The code of a schedule character: "T" 1, "V" 2, "S" 3, "2" 4, "O" 5, "G" 6, any other 0.
int monthCode(char c);
// Every character but "F" and blank counts as a sweep month.
bool countsAsSweep(char c);
// The code of month 1..12 of a schedule (missing positions are blank); 0 for other months.
int kehrungImMonat(std::string_view schema, int monat);

} // namespace rvudf
