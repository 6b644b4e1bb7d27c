/*
 * Stateless conversions of text from an article list, in which a failed conversion comes back as
 * an empty optional instead of an exception, so that the caller decides what to do about it.
 */
#include "tariffs/master/ArtikelImportRegeln.h"

#include <QLocale>
#include <cmath>

namespace artikelimport {

QString FormatArtikelNr(const QString& Format, const QString& Value)
{
    const qsizetype hash = Format.indexOf(u'#');
    if (hash < 0) return Value;
    qsizetype pos = hash + 1;
    int width = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, where
    // subtracting "0" gives the digit's value.
    for (int n = 0; n < 2 && pos < Format.size() && Format[pos].isDigit() && Format[pos].unicode() < 128; ++n, ++pos)
        width = width * 10 + (Format[pos].unicode() - u'0');
    // The format "A#4-X" turns "12" into "A0012-X".
    return Format.left(hash) + Value.rightJustified(width, u'0') + Format.mid(pos, 20);
}

std::optional<double> ParseZahl(const QString& Text)
{
    QString t = Text.trimmed();
    t.remove(u' ');
    if (t.isEmpty()) return std::nullopt;
    // "1.234,5" is read as 1234.5, but "1.234" without a comma as 1.234.
    if (t.contains(u',')) {
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> BetragOhneUst(const QString& Text, double UstProzent)
{
    const std::optional<double> brutto = ParseZahl(Text);
    if (!brutto) return std::nullopt;
    const double netto = *brutto / (1.0 + UstProzent / 100.0);
    // A rate of -100 makes the divisor zero; the infinite result counts as no amount.
    if (!std::isfinite(netto)) return std::nullopt;
    return std::round(netto * 10000.0) / 10000.0;
}

} // namespace artikelimport
