#pragma once

#include <QString>
#include <optional>

// The conversions of a supplier's article list: the article number in the firm's format and prices
// that contain VAT.
namespace artikelimport {

// With a "#" in the format: the text before it, the value padded on the left with "0" to the width
// (the at most two digits after "#"; none gives 0) and up to 20 characters of the format after the
// digits; a value longer than the width stays whole. Without "#" the value is kept.
QString FormatArtikelNr(const QString& Format, const QString& Value);
// A number of a file or an input: decimal comma (a point then groups thousands) or decimal point.
std::optional<double> ParseZahl(const QString& Text);
// The net amount of a price that contains UstProzent VAT, to four decimals; nothing when the text is
// no number.
std::optional<double> BetragOhneUst(const QString& Text, double UstProzent);

} // namespace artikelimport
