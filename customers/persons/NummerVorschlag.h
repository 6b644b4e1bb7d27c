#pragma once

#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/DocumentTexts.h"

// A free number after Aktuell for a new property or customer: the query Naechste (parameter
// AKTUELLENUMMER) gives the next existing number, and ProposeNummer one between the two. The proposal
// does not always sort between them in the database's order: after "1" with "10a" as the next number it
// is "1a", after "a" with none it is "1", and either may be in use already. The query Vergeben (parameter
// NUMMER, a count as its first column) tells; a number in use is proposed after again, until one is free.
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
    QString letzte = Aktuell;
    for (int step = 0; step < 100; ++step) {
        const QString vorschlag = ProposeNummer(letzte, run(Naechste, "AKTUELLENUMMER", letzte).toString());
        if (run(Vergeben, "NUMMER", vorschlag).toInt() == 0) return vorschlag;
        letzte = vorschlag;
    }
    throw ERVDataSetError(
        QStringLiteral("Es wurde keine freie Nummer gefunden. Bitte geben Sie die Nummer ein."));
}
