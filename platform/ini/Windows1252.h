#pragma once

#include <string>
#include <string_view>

// The Windows-1252 code page of the files the programs exchange with their peers. Plain C++, so that the
// server function library can use it too.
namespace Windows1252 {

// Every byte maps to one code point; the five bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 control of the same number, as Windows converts them.
std::string toUtf8(std::string_view bytes);

// Characters outside the code page become "?"; `lossless` tells whether none had to be replaced.
// Invalid UTF-8 bytes are taken as Windows-1252 bytes already.
std::string fromUtf8(std::string_view utf8, bool* lossless = nullptr);

// True when the bytes are well-formed UTF-8 (ASCII included).
bool isValidUtf8(std::string_view bytes);

} // namespace Windows1252
