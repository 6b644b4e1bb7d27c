#pragma once

// ISO-8859-15 (Latin-9): Latin-1 with eight bytes changed, the euro sign among them. Plain C++ and
// header-only, as the Windows-1252 table beside it.
namespace Iso885915Table {

struct Change
{
    unsigned char byte;
    char16_t codePoint; // the character of the byte in ISO-8859-15
    char16_t latin1;    // the Latin-1 character the byte held, which ISO-8859-15 no longer has
};

inline constexpr Change kChanges[8] = {{0xA4, 0x20AC, 0x00A4}, {0xA6, 0x0160, 0x00A6}, {0xA8, 0x0161, 0x00A8},
                                       {0xB4, 0x017D, 0x00B4}, {0xB8, 0x017E, 0x00B8}, {0xBC, 0x0152, 0x00BC},
                                       {0xBD, 0x0153, 0x00BD}, {0xBE, 0x0178, 0x00BE}};

constexpr char16_t toUnicode(unsigned char b)
{
    for (const Change& c : kChanges)
        if (c.byte == b) return c.codePoint;
    return char16_t(b);
}

// The byte of a code point, or -1 when the code page has none.
constexpr int toByte(char32_t cp)
{
    for (const Change& c : kChanges) {
        if (c.codePoint == cp) return c.byte;
        if (c.latin1 == cp) return -1;
    }
    return cp <= 0xFF ? int(cp) : -1;
}

} // namespace Iso885915Table
