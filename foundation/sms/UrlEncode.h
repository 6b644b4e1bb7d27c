#pragma once

#include <QString>

// Form encoding of a text for the web SMS gateway: letters, digits and !$'()*-.@_ stay, a blank becomes
// "+", every other character "%XX" of its Windows-1252 code (a character outside that code page is sent
// as "?", %3F).
QString UrlEncode(const QString& text);
