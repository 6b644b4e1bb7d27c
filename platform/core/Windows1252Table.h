#pragma once

// Code points of the Windows-1252 bytes 0x80 to 0x9F; every other byte equals its Latin-1 code point.
// The five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same
// number, as Windows converts them. Plain C++ and header-only, so that the libraries without Qt (ini
// files, the server function library) share the one table.
namespace Windows1252Table {

inline constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t toUnicode(unsigned char b)
{
    return b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t(b);
}

// The byte of a code point, or -1 when the code page has none.
constexpr int toByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

} // namespace Windows1252Table
