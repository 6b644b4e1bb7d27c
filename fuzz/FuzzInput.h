#pragma once
// Shared by the harnesses: the fuzzer's bytes as the texts the parsers read.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline std::string bytes(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace fuzz
