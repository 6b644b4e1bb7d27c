/*
 * Reads the task descriptions and the employees into lists the caller passes in, through a dataset
 * and a query that the constructor builds and puts on the module's transaction. Loading the
 * employees ends by committing that transaction if it is active.
 */
#include "planning/appointments/DatenLoadAufgabe.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

TDMLoadAufgabe::TDMLoadAufgabe(QObject* owner) : TDMLoadTermintypen(owner)
{
    setObjectName(QStringLiteral("DMLoadAufgabe"));
    TAEingabeBez = NamedDataSet(
        this, "TAEingabeBez",
        QStringLiteral(
            "SELECT EINGABE.ID, EINGABE.WERT, EINGABE.TYP, EINGABE.KENNUNG FROM Eingabe WHERE Typ=46"));
    SPGetMitarbeiter = NamedQuery(
        this, "SPGetMitarbeiter",
        QStringLiteral(
            "SELECT Bezeichnung, u_Str2SuchName(Titel, Vorname, Name1) SuchName FROM Mitarbeiter JOIN "
            "Person ON Mitarbeiter.Person=Person.ID ORDER BY Bezeichnung"));
    // The inherited constructor gave its transaction before these existed.
    ApplyTransaction(Transaction());
}

void TDMLoadAufgabe::LoadBezeichnungen(QStringList& List, QVariantList& Objects)
{
    List.clear();
    Objects.clear();
    load(TAEingabeBez, "WERT", List, Objects);
}

// The list is not cleared here, so a second call with the same list appends the employees again.
void TDMLoadAufgabe::LoadMitarbeiter(QStringList& List)
{
    SPGetMitarbeiter->ExecQuery();
    while (!SPGetMitarbeiter->Eof()) {
        QString zeile = SPGetMitarbeiter->FieldByName(QStringLiteral("BEZEICHNUNG")).Value().toString();
        const QString suchName = SPGetMitarbeiter->FieldByName(QStringLiteral("SUCHNAME")).Value().toString();
        // Code K with search name MUSTER gives "K - MUSTER"; an empty search name leaves just "K".
        if (!suchName.isEmpty()) zeile += QStringLiteral(" - ") + suchName;
        List << zeile.trimmed();
        SPGetMitarbeiter->Next();
    }
    // Closed before the commit, which ends the transaction the query reads on.
    SPGetMitarbeiter->Close();
    if (Transaction() && Transaction()->Active()) Transaction()->Commit();
}
