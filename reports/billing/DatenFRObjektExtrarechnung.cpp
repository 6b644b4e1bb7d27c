/*
 * Writes an extra invoice for each object in the master list by copying the header texts and lines
 * of a chosen sample invoice. The choice of sample comes first and leaves its ID in MusterID, the
 * run parameters follow, and then the run walks the master and handles each object in a
 * transaction of its own. The inherited invoice writer creates the header and takes the lines,
 * while the sample module supplies both. MusterID, the dates, the firm and the running count and
 * sum are members that these steps share. A second class narrows the same run to a single object.
 */
#include "reports/billing/DatenFRObjektExtrarechnung.h"

#include "billing/core/DatenRechnungErstellen.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/ISchemaDlg.h"

#include <QCoreApplication>
#include <QWidget>
#include <memory>

namespace {

// Extra invoices may be collected by direct debit.
constexpr int kOptionBankeinzugExtra = 162;
// Days from the invoice date to the due date.
constexpr int kOptionZahlungsfrist = 92;
// The extra kind of an extra invoice.
constexpr int kExtraRechnung = 1;

void keineMusterrechnung()
{
    MessageDlg(QStringLiteral("Musterrechnung nicht gefunden!"), TMsgDlgType::Error, mbOK);
}

// A column the data set does not have reads as null, just like an empty one, so callers cannot
// tell the two apart.
QVariant exWert(const data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->Value() : QVariant();
}

// A missing column is skipped silently; the data set must already be in edit mode.
void exSetze(data::DataSet* ds, const char* name, const QVariant& value)
{
    if (data::Field* f = ds->FindField(QString::fromLatin1(name))) f->SetValue(value);
}

// Null or a missing column counts as zero, so amounts can be added without checking first.
Currency exBetrag(const data::DataSet* ds, const char* name)
{
    const QVariant v = exWert(ds, name);
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

} // namespace

TDMFRObjektExtrarechnung::TDMFRObjektExtrarechnung(QObject* owner) : TDMFRObjektAbrechnung(owner)
{
    setObjectName(QStringLiteral("DMFRObjektExtrarechnung"));
    // every object of the year may get an extra invoice
    TAMaster->SetSelectSQL(MasterSQL(false));

    TAEvidenz = new TZPDataSet(this);
    TAEvidenz->setObjectName(QStringLiteral("TAEvidenz"));
    TAEvidenz->SetSelectSQL(QStringLiteral(
        "SELECT T.ID, T.OBJEKT, T.DATUM, T.TERMINTYP, T.TEXT, T.MITARBEITER, T.STATUSID, B.BEZEICHNUNG AS "
        "STATUS "
        "FROM VW_TERMIN T LEFT JOIN BEARBSTATUS B ON T.STATUSID = B.ID "
        "WHERE (T.OBJEKT = :OBJEKT AND T.OBJEKT IS NOT NULL) AND T.TERMINTYP <> 1 ORDER BY T.DATUM"));
    // Ties the rows to the master's current object through :OBJEKT.
    TAEvidenz->SetDataSource(SRMaster);
    TAEvidenz->SetTag(1);
    SREvidenz = new TZPDataSource(this);
    SREvidenz->setObjectName(QStringLiteral("SREvidenz"));
    SREvidenz->SetDataSet(TAEvidenz);

    m_schema = CreateDataModule<TDMSchema>(this);
    // Both this module and the invoice writer have a TAMaster and a TALeistAbr; a prefix different
    // from the writer's "Rechnung" keeps them apart in reports.
    m_schema->setProperty("ReportPrefix", QStringLiteral("Muster"));

    Rechnungsdatum = QDateTime(QDate::currentDate(), QTime(0, 0));
    // With 14 in the option, an invoice date of 3 March falls due on 17 March.
    Faelligkeit = Rechnungsdatum.addDays(GetOptionInt(kOptionZahlungsfrist));
    Monat = Rechnungsdatum.date().month();
    // The base constructor's call could only reach the base version, because virtual calls do not
    // dispatch to a class not yet constructed. TAEvidenz and the sample module get the transaction
    // here.
    if (ReadTrans) ApplyReadTransaction(ReadTrans);
}

TDMFRObjektExtrarechnung::~TDMFRObjektExtrarechnung()
{
    delete m_schema;
    m_schema = nullptr;
}

void TDMFRObjektExtrarechnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektAbrechnung::ApplyTransaction(Transaction);
    // The writer posts in the transaction the run commits or rolls back, so header and lines of an
    // object stand or fall together.
    if (m_rechnung) m_rechnung->SetTransaction(Transaction);
}

void TDMFRObjektExtrarechnung::ApplyReadTransaction(TZPTransaction* Transaction)
{
    TDMFRObjektAbrechnung::ApplyReadTransaction(Transaction);
    if (TAEvidenz) TAEvidenz->SetTransaction(Transaction);
    if (m_schema) {
        m_schema->SetTransaction(Transaction);
        m_schema->SetReadTransaction(Transaction);
    }
}

// Every way out other than a confirmed choice leaves an empty name, a zero amount and a null
// MusterID, and a run started with that ends at once with -1.
void TDMFRObjektExtrarechnung::SelectMusterrechnung(QString& Name, Currency& Betrag)
{
    Name.clear();
    Betrag = Currency();
    if (!m_schema->HasSchema()) {
        // A new installation has no invoice template yet: the run could only fail, so the choice says
        // so now, before any object is billed.
        MusterID = QVariant();
        keineMusterrechnung();
        return;
    }
    std::unique_ptr<QWidget> fenster(CreateWindowOfClass(QStringLiteral("TFOSchemaDlg"), nullptr));
    // A window that could not be created and one without the interface both end up as a null
    // picker. The unique_ptr keeps ownership, so picker must not outlive it.
    auto* picker = dynamic_cast<ISchemaDlg*>(fenster.get());
    if (!picker) {
        MusterID = QVariant();
        MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                   TMsgDlgType::Information, mbOK);
        return;
    }
    picker->SetSchemaModule(m_schema);
    if (picker->ShowModal() != mrOk) {
        MusterID = QVariant();
        return;
    }
    // The dialog worked on this same module, so its current row is taken as the chosen sample.
    data::DataSet* muster = m_schema->TAMaster;
    MusterID = exWert(muster, "ID");
    Name = exWert(muster, "BEZEICHNUNG").toString();
    // The amount is gross: 100.00 net and 20.00 tax give 120.00.
    Betrag = (exBetrag(muster, "NETTO") + exBetrag(muster, "UST")).round(2);
}

void TDMFRObjektExtrarechnung::SetRunParams(const QVariant& Firma, const QVariant& Lieferdatum,
                                            const QString& Text, const QDateTime& Faelligkeit,
                                            const QDateTime& Rechnungsdatum)
{
    this->Firma = Firma;
    this->Lieferdatum = Lieferdatum;
    this->Text = Text;
    this->Faelligkeit = Faelligkeit;
    this->Rechnungsdatum = Rechnungsdatum;
    // The month is derived from the invoice date, never passed in; an invalid date gives 0.
    Monat = Rechnungsdatum.date().month();
}

// Returns the ID of the last invoice created, or -1 when the sample is missing or no object got an
// invoice. A failed object goes to the error log and does not end the run.
int TDMFRObjektExtrarechnung::CreateRechnungen()
{
    Anzahl = 0;
    Summe = Currency();
    bool gefunden = false;
    try {
        if (!m_schema->TAMaster->Active()) m_schema->TAMaster->Open();
        // Closed so that the first object opens the lines anew, after the sample has been located.
        m_schema->TALeistAbr->Close();
        gefunden = !MusterID.isNull() && m_schema->TAMaster->Locate(QStringLiteral("ID"), MusterID);
    } catch (const std::exception&) {
        // a sample list that cannot be read is a missing sample
        gefunden = false;
    }
    if (!gefunden) {
        keineMusterrechnung();
        return -1;
    }

    int letzte = -1;
    SetBusy(this, true);
    try {
        if (!TAMaster->Active()) TAMaster->Open();
        TAMaster->First();
        while (Busy() && !TAMaster->Eof()) {
            // Handling events here can clear the busy flag, but the loop tests it only at the next
            // pass: the current object is still billed.
            QCoreApplication::processEvents();
            try {
                if (!Trans->Active()) Trans->StartTransaction();
                const int id = CreateExtraRechnung();
                // An object without an invoice returns -1 and keeps the earlier ID; it is not
                // logged as an error.
                if (id > 0) letzte = id;
                if (Trans->Active()) Trans->Commit();
                TAMaster->Next();
            } catch (const std::exception& e) {
                ErrorLog->Add(ObjektZeile(FehlerText(e)));
                // the object's header and the lines copied so far are one invoice: half of it is never kept,
                // and the refused line does not wait to be posted with the next object
                m_rechnung->CancelEdits();
                if (Trans->Active()) Trans->Rollback();
                TAMaster->Next();
                Save();
            }
        }
    } catch (...) {
        // Reached when the master cannot be opened or the error handling itself throws; the busy
        // flag must not stay set.
        Save();
        SetBusy(this, false);
        throw;
    }
    Save();
    SetBusy(this, false);
    return letzte;
}

int TDMFRObjektExtrarechnung::CreateExtraRechnung()
{
    data::DataSet* muster = m_schema->TAMaster;
    if (!muster->Active()) muster->Open();
    if (MusterID.isNull() || !muster->Locate(QStringLiteral("ID"), MusterID)) return -1;

    const QString objekt = TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString();
    // A null or blank firm means the object's own: "  " takes FIRMA from the master, "3" bills
    // under firm 3.
    const int firma = Firma.isNull() || Firma.toString().trimmed().isEmpty()
                          ? TAMaster->FieldByName(QStringLiteral("FIRMA"))->AsInteger()
                          : Firma.toInt();
    QVariant rechID;
    m_rechnung->CreateRechnungKopf(objekt, TAMaster->FieldByName(QStringLiteral("KUNDE"))->AsString(), rechID,
                                   Rechnungskreis, true, exWert(TAMaster, "SAMMELNR"), 0, kExtraRechnung,
                                   Faelligkeit, Rechnungsdatum, firma, Monat, Monat, exWert(TAMaster, "PID"));
    const int id = rechID.toInt();
    // The ID comes back through rechID; null converts to 0 and counts as no header, so nothing is
    // copied or counted.
    if (id < 1) return -1;

    auto* kopf = m_rechnung->TAMaster;
    // Reopened for this object so that the header just created is among the rows Locate searches.
    kopf->Close();
    kopf->ParamByName(QStringLiteral("NUMMER")).SetValue(objekt);
    kopf->Open();
    if (kopf->Locate(QStringLiteral("ID"), id)) {
        kopf->Edit();
        if (!Lieferdatum.isNull()) exSetze(kopf, "LIEFERDATUM", Lieferdatum);
        // Placeholders are filled from the header row, so it has to be the current one by now.
        for (const char* name : {"TEXT", "FUSSTEXT", "BEITEXT"})
            exSetze(kopf, name, ReplaceObjektPlaceholders(*kopf, exWert(muster, name).toString()));
        exSetze(kopf, "SKONTO", exWert(muster, "SKONTO"));
        exSetze(kopf, "ERTRAGSGRUPPE", exWert(muster, "ERTRAGSGRUPPE"));
        kopf->Post();
    }

    // the lines are copied as they are: no tariff fill-in and one totals refresh at the end
    m_rechnung->OpenLines();
    // The writer serves the whole run, so both switches are put back on success and on failure;
    // otherwise they would stay changed for later work.
    const bool autoFill = m_rechnung->AutoFill;
    const bool ohneSummen = m_rechnung->SuppressTotalsRefresh;
    m_rechnung->AutoFill = false;
    m_rechnung->SuppressTotalsRefresh = true;
    try {
        data::DataSet* zeilen = m_schema->TALeistAbr;
        if (!zeilen->Active()) zeilen->Open();
        // The lines stay open between objects and the previous one left them at the end, hence the
        // rewind.
        for (zeilen->First(); !zeilen->Eof(); zeilen->Next())
            m_schema->AppendPosition(m_rechnung->TALeistAbr, id, Currency(), objekt);
    } catch (...) {
        m_rechnung->AutoFill = autoFill;
        m_rechnung->SuppressTotalsRefresh = ohneSummen;
        throw;
    }
    m_rechnung->AutoFill = autoFill;
    m_rechnung->SuppressTotalsRefresh = ohneSummen;

    m_rechnung->RefreshRechnung(id, objekt);
    // RECHNUNGSBETRAG is read for the sum only after the totals are recalculated and the row is
    // fetched again.
    kopf->Refresh();
    if (kopf->Locate(QStringLiteral("ID"), id)) Summe += exBetrag(kopf, "RECHNUNGSBETRAG");
    // The callback runs before the caller commits, so the invoice is still part of the open
    // transaction.
    if (OnRechnungErstellt) OnRechnungErstellt(id);
    ++Anzahl;
    if (!GetOptionBool(kOptionBankeinzugExtra)) m_rechnung->SetZahlungsart(id, 0);
    return id;
}

TDMFRTerminRechnung::TDMFRTerminRechnung(QObject* owner) : TDMFRObjektExtrarechnung(owner)
{
    setObjectName(QStringLiteral("DMFRTerminRechnung"));
    // The base statement already ends in a WHERE clause, so the condition can be appended with
    // AND. :OBJEKT needs a value before the master opens, and an object not marked for billing
    // gives an empty list.
    TAMaster->SetSelectSQL(MasterSQL(true) + QStringLiteral(" AND O.OBJEKT = :OBJEKT"));
}
