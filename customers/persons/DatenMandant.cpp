/*
 * Keeps the pairs of client and firm number in MANDANTEN; a client exists only through its pairs,
 * so the one without a firm has no row. The changing operations edit TAMaster row by row and end
 * in Store, which commits them together or rolls them back. TAFirma supplies the firm numbers, and
 * the two lists are gathered from the same rows of TAMaster.
 */
#include "customers/persons/DatenMandant.h"

#include "foundation/data/NamedComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"

#include <QStringList>

TDMMandant::TDMMandant(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMMandant"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    TAMaster->SetSelectSQL(QStringLiteral("SELECT MANDANT, FIRMA FROM MANDANTEN ORDER BY MANDANT, FIRMA"));
    TAMaster->SetInsertSQL(QStringLiteral("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (:MANDANT, :FIRMA)"));
    // Both columns form the condition, so a delete removes one firm of the client and not the
    // whole client.
    TAMaster->SetDeleteSQL(
        QStringLiteral("DELETE FROM MANDANTEN WHERE MANDANT = :OLD_MANDANT AND FIRMA = :OLD_FIRMA"));
    BindErrorEvents(TAMaster);
    TAFirma = NamedDataSet(this, "TAFirma", QStringLiteral("SELECT Bezeichnung FROM FIRMA ORDER BY BEZEICHNUNG"));
}

TDMMandant::~TDMMandant() = default;

void TDMMandant::AfterConstruction()
{
    if (Constructed()) return;
    // One transaction serves reading and writing, so the reads see rows that are posted but not
    // yet committed.
    SetTransaction(Trans);
    SetReadTransaction(Trans);
    TDMVaterMaster::AfterConstruction();
}

void TDMMandant::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVaterMaster::ApplyTransaction(Transaction);
    TAMaster->SetTransaction(Transaction);
    TAFirma->SetTransaction(Transaction);
}

void TDMMandant::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

bool TDMMandant::HasRow(int Mandant, int Firma)
{
    if (!TAMaster->Active()) TAMaster->Open();
    return TAMaster->ForceLocate(QStringLiteral("MANDANT;FIRMA"), QVariantList{Mandant, Firma});
}

// TAMaster must be open already; the callers see to it directly or through HasRow.
void TDMMandant::AppendRow(int Mandant, int Firma)
{
    TAMaster->Append();
    SetNamed(TAMaster, "MANDANT", Mandant);
    SetNamed(TAMaster, "FIRMA", Firma);
    TAMaster->Post();
}

void TDMMandant::Store()
{
    try {
        Commit();
    } catch (...) {
        Rollback();
        // Closed so that the rows rolled back do not stay in the set; the next operation opens it
        // again.
        TAMaster->Close();
        throw;
    }
    SetModified(false);
}

bool TDMMandant::NewMandant(int Mandant)
{
    if (!TAMaster->Active()) TAMaster->Open();
    if (TAMaster->ForceLocate(QStringLiteral("MANDANT"), Mandant)) {
        MessageDlg(QStringLiteral("Mandantennummer ist bereits vergeben!"), TMsgDlgType::Error, mbOK);
        return false;
    }
    TAFirma->Close();
    TAFirma->Open();
    for (TAFirma->First(); !TAFirma->Eof(); TAFirma->Next())
        AppendRow(Mandant, NamedValue(TAFirma, "BEZEICHNUNG").toInt());
    Store();
    TAMaster->Close();
    return true;
}

void TDMMandant::AssignAllFirms(int Mandant)
{
    TAFirma->Close();
    TAFirma->Open();
    for (TAFirma->First(); !TAFirma->Eof(); TAFirma->Next()) {
        const int firma = NamedValue(TAFirma, "BEZEICHNUNG").toInt();
        // With firms 1, 2 and 3 and a client 5 that has 1 and 3, only the pair 5, 2 is added.
        // HasRow moves TAMaster, not the TAFirma of this loop.
        if (!HasRow(Mandant, firma)) AppendRow(Mandant, firma);
    }
    Store();
}

void TDMMandant::RemoveFirm(int Mandant, int Firma)
{
    // Delete acts on the current row, which HasRow has just located.
    if (HasRow(Mandant, Firma)) TAMaster->Delete();
    Store();
}

void TDMMandant::DeleteMandant(int Mandant)
{
    if (!TAMaster->Active()) TAMaster->Open();
    // Each pass deletes one pair, and the search starts anew until none of the client is left.
    while (TAMaster->ForceLocate(QStringLiteral("MANDANT"), Mandant))
        TAMaster->Delete();
    Store();
    TAMaster->Close();
}

void TDMMandant::ListMandanten(QStringList& Strings)
{
    Strings.clear();
    if (!TAMaster->Active()) TAMaster->Open();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        const QString mandant = NamedText(TAMaster, "MANDANT");
        // The pairs 1/1, 1/2 and 2/1 give "1" and "2".
        if (!Strings.contains(mandant)) Strings << mandant;
    }
}

void TDMMandant::ListFirmen(int Mandant, QStringList& Strings)
{
    Strings.clear();
    if (!TAMaster->Active()) TAMaster->Open();
    for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
        if (NamedValue(TAMaster, "MANDANT").toInt() != Mandant) continue;
        const QString firma = NamedText(TAMaster, "FIRMA");
        if (!Strings.contains(firma)) Strings << firma;
    }
}
