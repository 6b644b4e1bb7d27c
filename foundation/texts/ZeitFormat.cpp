#include "foundation/texts/ZeitFormat.h"

#include "foundation/texts/TextHelpers.h"

namespace {

int numberOrZero(const QString& text)
{
    int value = 0;
    return TryTextToInt(text.trimmed(), value) ? value : 0;
}

// Takes the rounding digit behind a marker: "0" to "3" set the rounding and are consumed.
QString takeRounding(const QString& rest, int& rounding)
{
    if (!rest.isEmpty() && rest[0] >= u'0' && rest[0] <= u'3') {
        rounding = rest[0].unicode() - u'0';
        return TrimRight(rest.mid(1));
    }
    rounding = 0;
    return TrimRight(rest);
}

QTime readEarliest(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return QTime(0, 0);
    for (const QString& format : {QStringLiteral("H:mm"), QStringLiteral("H:mm:ss"), QStringLiteral("H")}) {
        const QTime time = QTime::fromString(t, format);
        if (time.isValid()) return time;
    }
    return QTime(6, 0);
}

} // namespace

TZeitFormat::TZeitFormat(const QString& pattern, const QString& earliestText)
    : Earliest(readEarliest(earliestText))
{
    static const QString kRunden = QStringLiteral("Runden");
    static const QString kVon = QStringLiteral("VonZeit");
    static const QString kBis = QStringLiteral("BisZeit");

    const qsizetype runden = pattern.indexOf(kRunden);
    if (runden >= 0) {
        WindowMode = true;
        Prefix = pattern.left(runden);
        const QString numbers = GetBracketContent(pattern.mid(runden + kRunden.size()));
        const qsizetype comma = numbers.indexOf(u',');
        if (comma < 0) {
            VonRunden = numberOrZero(numbers);
        } else {
            VonRunden = numberOrZero(numbers.left(comma));
            BisRunden = numberOrZero(numbers.mid(comma + 1, 3));
        }
        return;
    }

    QString rest = pattern;
    const qsizetype von = rest.indexOf(kVon);
    if (von >= 0) {
        HasVon = true;
        Prefix = rest.left(von);
        rest = takeRounding(rest.mid(von + kVon.size()), VonRunden);
    }
    const qsizetype bis = rest.indexOf(kBis);
    if (bis >= 0) {
        HasBis = true;
        BisPrefix = rest.left(bis);
        rest = takeRounding(rest.mid(bis + kBis.size()), BisRunden);
    }
    Suffix = rest;
}

QString TZeitFormat::Format(const QDateTime& start, const QDateTime& end) const
{
    if (WindowMode) return Prefix + FormatHourWindow(VonRunden, BisRunden, start, Earliest) + Suffix;

    QString out;
    if (HasVon && start.isValid() && start.time().hour() > 0)
        out += Prefix + FormatTimeRounded(VonRunden, start);
    // A missing start counts as the empty date-time, before every end.
    if (HasBis && end.isValid() && (!start.isValid() || end > start) && end.time().hour() > 0)
        out += BisPrefix + FormatTimeRounded(BisRunden, end);
    out += Suffix;
    return out;
}
