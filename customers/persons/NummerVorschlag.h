#pragma once

#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/DocumentTexts.h"

// Customer and property numbers are ten characters at most; "?" marks the place where no proposal could
// be made, so a number with it is no number a clerk may store.
constexpr int kNummerLaenge = 10;

inline bool NummerHatFragezeichen(const QString& Nummer)
{
    return Nummer.contains(u'?');
}

// The refusal of such a number, named by the caption of its field.
inline QString FragezeichenText(const QString& Caption)
{
    return QStringLiteral("\"?\" ist als ") + (Caption.isEmpty() ? QStringLiteral("Nummer") : Caption) +
           QStringLiteral(" nicht erlaubt!\r\nBitte geben Sie eine Nummer ein");
}

// A free number after Aktuell for a new property or customer: the query Naechste (parameter
// AKTUELLENUMMER) gives the next existing number, and ProposeNummer one between the two. The proposal
// does not always sort between them in the database's order: after "1" with "10a" as the next number it
// is "1a", after "a" with none it is "1", and either may be in use already. The query Vergeben (parameter
// NUMMER, a count as its first column) tells; a number in use is proposed after again, until one is free.
// Between two close numbers the proposals grow by an "a" each ("1a", "1aa" ...) until no room is left:
// the proposal then ends in "?" or is longer than a number may be. From there the numbers are counted on
// instead, from the current number's digits (after "1aaaaaaaaa" comes "2", or the first free one after
// it), so that a proposal is made however many numbers were made before.
inline QString ProposeNummerNach(TZPQuery& Naechste, TZPQuery& Vergeben, const QString& Aktuell)
{
    const auto run = [](TZPQuery& query, const char* param, const QString& value) {
        query.Close();
        query.ParamByName(QString::fromLatin1(param)).SetValue(value);
        query.ExecQuery();
        const QVariant first = query.Eof() ? QVariant() : query.Fields(0).Value();
        query.Close();
        return first;
    };
    const auto brauchbar = [](const QString& nummer) {
        return !nummer.isEmpty() && nummer.size() <= kNummerLaenge && !NummerHatFragezeichen(nummer);
    };
    const auto frei = [&](const QString& nummer) { return run(Vergeben, "NUMMER", nummer).toInt() == 0; };
    QString letzte = Aktuell;
    for (int step = 0; step < 100; ++step) {
        const QString vorschlag = ProposeNummer(letzte, run(Naechste, "AKTUELLENUMMER", letzte).toString());
        if (!brauchbar(vorschlag)) break;
        if (frei(vorschlag)) return vorschlag;
        letzte = vorschlag;
    }
    // Counting on from the current number: each step is one more, so the free numbers above the ones in
    // use are reached; the bound only ends a search among numbers that are all taken.
    letzte = Aktuell;
    for (int step = 0; step < 100000; ++step) {
        const QString vorschlag = ProposeNummer(letzte, QString());
        if (!brauchbar(vorschlag)) break;
        if (frei(vorschlag)) return vorschlag;
        letzte = vorschlag;
    }
    throw ERVDataSetError(
        QStringLiteral("Es wurde keine freie Nummer gefunden. Bitte geben Sie die Nummer ein."));
}
