/*
 * Converts text between Windows-1252 and UTF-8 by way of Unicode code points and checks bytes for
 * valid UTF-8. Windows1252Table maps single bytes to code points and back, while appendUtf8 and
 * decodeOne handle the UTF-8 side. Checking and converting share decodeOne, so they agree on what
 * is malformed.
 */
#include "platform/ini/Windows1252.h"

#include "platform/core/Windows1252Table.h"

#include <cstdint>

namespace {

// The lead byte carries the top bits and each further byte six more: U+00E4 becomes C3 A4.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; returns its length, 0 when it is malformed.
size_t decodeOne(std::string_view s, size_t i, char32_t& cp)
{
    // Needs i < s.size(). E2 82 AC starts with cp = 2, then gives 0x82 and finally U+20AC.
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: C0 80 would decode to 0, below the 0x80 that two bytes require.
    // Surrogates and values above U+10FFFF are no characters either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

namespace Windows1252 {

std::string toUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, Windows1252Table::toUnicode(b));
    }
    return out;
}

std::string fromUtf8(std::string_view utf8, bool* lossless)
{
    std::string out;
    out.reserve(utf8.size());
    bool ok = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const size_t len = decodeOne(utf8, i, cp);
        if (len == 0) { // a stray byte: keep it as it stands
            out += utf8[i++];
            continue;
        }
        i += len;
        const int code = Windows1252Table::toByte(cp);
        // A character without a Windows-1252 byte becomes "?" and is reported through lossless, if
        // the caller passed it.
        if (code < 0) ok = false;
        const char mapped = code < 0 ? '?' : static_cast<char>(code);
        out += mapped;
    }
    if (lossless) *lossless = ok;
    return out;
}

// Empty and pure ASCII input is valid too, so true alone does not show that UTF-8 was intended.
bool isValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const size_t len = decodeOne(bytes, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

} // namespace Windows1252
