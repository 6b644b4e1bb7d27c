/*
 * Builds the employee lookup of the small appointment dialogs and turns plain employee codes into
 * a table for it. The two functions meet only in the data source: the caller binds it to the box,
 * and each new list replaces the source's table.
 */
#include "planning/appointments/TerminDialogTeile.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/MemTable.h"

TZPLookupEdit* MitarbeiterLookup(QWidget* Parent, const char* Name, const char* ZweiteSpalte)
{
    auto* box = new TZPLookupEdit(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    box->SetColumnStrings(
        {QStringLiteral("BEZEICHNUNG;30"), QString::fromLatin1(ZweiteSpalte) + QStringLiteral(";200")});
    return box;
}

void MitarbeiterListeSetzen(TZPDataSource* Quelle, const QStringList& Codes)
{
    auto* alt = qobject_cast<data::MemTable*>(Quelle->DataSet());
    auto* liste = new data::MemTable(Quelle);
    liste->setObjectName(QStringLiteral("TAMitarbeiterListe"));
    liste->FieldDefs().Add(QStringLiteral("BEZEICHNUNG"), data::FieldType::String, 1);
    liste->FieldDefs().Add(QStringLiteral("SUCHNAME"), data::FieldType::String, 40);
    liste->CreateDataSet();
    for (const QString& code : Codes)
        if (!code.trimmed().isEmpty()) liste->AppendRecord({code.trimmed(), QString()});
    liste->First();
    Quelle->SetDataSet(liste);
    // Deleted only after the source shows the new table, and only if the source owns it; a data
    // set with another parent stays alive.
    if (alt && alt->parent() == Quelle) delete alt;
}
