/*
 * Supplies the data for closing the months of a year for one client. An in-memory list holds the
 * twelve months; moving to another row passes that month's period to the report data sets and
 * reopens those that were open. Closing and resetting run once per company of the client, inside
 * the module's own transaction, and mark the module as modified instead of committing here. The
 * month list has to be complete before parameters are passed on, which the flag Bereit ensures.
 */
#include "reports/billing/DatenFRMonatsabschluss.h"

#include "components/controls/ZPDBComponent.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "shell/core/OptionsRegistry.h"

namespace {

// A static inside the function exists from its first use on, whatever the order in which other
// statics are initialised. It is shared by all instances of the module.
std::function<QDate()>& abschlussUhr()
{
    static std::function<QDate()> uhr;
    return uhr;
}

QDate heute()
{
    return abschlussUhr() ? abschlussUhr()() : QDate::currentDate();
}

const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");
const QString kZeitFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// The month texts of the list as the statements' date parameters.
QDateTime alsZeitpunkt(const QString& Text)
{
    // The end of a month carries a time and the start does not, so the longer format is tried
    // first. "01.03.2024" fails it and becomes midnight of that day.
    const QDateTime mitZeit = QDateTime::fromString(Text, kZeitFormat);
    return mitZeit.isValid() ? mitZeit : QDateTime(QDate::fromString(Text, kDatumFormat), QTime(0, 0));
}

TZPDataSet* abschlussDataSet(QObject* owner, const char* name, const char* sql)
{
    auto* ds = new TZPDataSet(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetSelectSQL(QString::fromLatin1(sql));
    return ds;
}

TZPQuery* abschlussQuery(QObject* owner, const char* name, const char* sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(QString::fromLatin1(sql));
    return q;
}

// A statement without the named parameter is skipped silently, which lets one helper serve data
// sets with different parameters.
void setzeParam(TZPDataSet* ds, const char* name, const QVariant& wert)
{
    if (fb::SqlVar* p = ds->FindParam(QString::fromLatin1(name))) p->SetValue(wert);
}

} // namespace

// Acts on later calls of heute() only; a month list already built stays as it is until BuildMonate
// runs again. An empty function brings back the system date.
void TDMFRMonatsabschluss::SetUhr(std::function<QDate()> Uhr)
{
    abschlussUhr() = std::move(Uhr);
}

TDMFRMonatsabschluss::TDMFRMonatsabschluss(QObject* owner) : TDMFR(owner)
{
    setObjectName(QStringLiteral("MONATSABSCHLUSS"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));

    TAMonate = new TZPMemTab(this);
    TAMonate->setObjectName(QStringLiteral("TAMonate"));
    TAMonate->FieldDefs().Add(QStringLiteral("NR"), data::FieldType::Integer);
    TAMonate->FieldDefs().Add(QStringLiteral("MONAT"), data::FieldType::String, 15);
    TAMonate->FieldDefs().Add(QStringLiteral("VONDATUM"), data::FieldType::String, 12);
    // Wider than VONDATUM because it holds date and time, 19 characters in the format used.
    TAMonate->FieldDefs().Add(QStringLiteral("BISDATUM"), data::FieldType::String, 24);
    TAMonate->FieldDefs().Add(QStringLiteral("MANDANT"), data::FieldType::Integer);
    TAMonate->CreateDataSet();
    SRMonate = new TZPDataSource(this);
    SRMonate->setObjectName(QStringLiteral("SRMonate"));
    SRMonate->SetDataSet(TAMonate);
    DBField1 = new TZPDBComponent(this);
    DBField1->setObjectName(QStringLiteral("DBField1"));
    DBField1->SetDataSource(SRMonate);
    DBField1->SetDataField(QStringLiteral("NR"));
    // Following NR is enough to notice a change of row, since the number differs in all twelve
    // months.
    DBField1->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { DBField1FieldChanged(); };

    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT ID, KTONR, KTONAME, SOLLNETTO, SOLLUST, SOLLBRUTTO, HABENNETTO, HABENUST, HABENBRUTTO, SALDO "
        "FROM Get_Monatskonten(:VonDatum, :BisDatum, :Mandant)"));
    SQLStrings->SetStrings({});
    TAErfolg = abschlussDataSet(this, "TAErfolg",
                                "SELECT ID, KTONR, KTONAME, NETTO, UST, BRUTTO FROM "
                                "Get_MonatsAbschluss(:VonDatum, :BisDatum, :Mandant)");
    // Invoice statuses are text: "A" marks an exported invoice, which is still not taken over; a cancelled
    // one ("7") is never taken over and so is not waiting for the closing.
    TAOffen =
        abschlussDataSet(this, "TAOffen",
                         "SELECT R.Kunde, R.ReNr, R.KundeName1, R.Kundestrasse, R.KundeHNR FROM Rechnung R "
                         "JOIN VW_Mandanten M ON R.Firma=M.Firma AND M.Mandant=:Mandant "
                         "WHERE Uebernommen='N' AND Datum<=:Datum AND Status<>'0' AND Status<>'7'");
    // A client can have several companies, and this shows the least advanced one: with closings at
    // 3 and 5 the result is 3. The invoice number is the highest among them.
    TAFirma_Jahr = abschlussDataSet(
        this, "TAFirma_Jahr",
        "SELECT M.Mandant, F.Jahr, MAX(F.RECHNR) RechNr, MIN(F.ABSCHLUSS) Abschluss FROM Firma_Jahr F "
        "JOIN VW_Mandanten M ON M.Firma=F.Firma WHERE Mandant=:Mandant AND Jahr=:Jahr GROUP BY 1,2");
    TAMandanten = abschlussDataSet(this, "TAMandanten",
                                   "SELECT Firma FROM VW_Mandanten WHERE Mandant=:Mandant ORDER BY Firma");
    SPMonatsabschluss = abschlussQuery(this, "SPMonatsabschluss",
                                       "EXECUTE PROCEDURE Mache_Monatsabschluss (:Firma, :Monat, :Jahr);");
    // Sets the closing back to 0 for the whole year of a company, not just for one month.
    SPRuecksetzen = abschlussQuery(this, "SPRuecksetzen",
                                   "UPDATE Firma_Jahr SET Abschluss=0 WHERE Firma=:Firma AND Jahr=:Jahr");
    // The state the window shows must see a closing that is not saved yet: it reads in the module's
    // transaction.
    m_stand =
        abschlussQuery(this, "SPAbschlussstand",
                       "SELECT MIN(COALESCE(F.ABSCHLUSS, 0)) FROM FIRMA_JAHR F WHERE F.JAHR = :JAHR AND "
                       "F.FIRMA IN (SELECT M.FIRMA FROM VW_MANDANTEN M WHERE M.MANDANT = :MANDANT)");

    // Year and client come before BuildMonate, which writes both into the rows, and all data sets
    // SetParams touches exist by now. The explicit SetParams is needed because changes of row are
    // ignored while the list is being built.
    Jahr = GetOptionInt(1);
    Mandant = 99;
    BuildMonate();
    SetParams();
}

TDMFRMonatsabschluss::~TDMFRMonatsabschluss()
{
    // the watcher must not follow the months while they go
    DBField1->OnFieldChanged = nullptr;
    DBField1->SetDataSource(nullptr);
}

void TDMFRMonatsabschluss::AfterConstruction()
{
    TDMFR::AfterConstruction();
    SetTransaction(Trans);
}

void TDMFRMonatsabschluss::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMFR::ApplyTransaction(Transaction);
    // Entries that are still null are skipped, so the method can also be called before all of them
    // have been created.
    for (TZPDataSet* ds : {TAOffen, TAMandanten, TAErfolg})
        if (ds) ds->SetTransaction(Transaction);
    for (TZPQuery* q : {SPMonatsabschluss, SPRuecksetzen, m_stand})
        if (q) q->SetTransaction(Transaction);
}

void TDMFRMonatsabschluss::ZPSoruceMessage(TZPMessage& Mess)
{
    TDMFR::ZPSoruceMessage(Mess);
    // The base class answers first, and a question it has handled is left alone.
    if (Mess.Msg != MSG_GET_CURRENT_KEY || Mess.Handled) return;
    const QString frage = Mess.Value.toString().trimmed();
    if (frage.compare(QStringLiteral("MONAT"), Qt::CaseInsensitive) == 0) {
        if (!TAMonate->Active() || TAMonate->IsEmpty()) return;
        // Start and end go out as the texts of the list, not as date values, so a receiver has to
        // parse two different formats.
        Mess.Value = QVariantList{TAMonate->FieldByName(QStringLiteral("VONDATUM"))->AsString(),
                                  TAMonate->FieldByName(QStringLiteral("BISDATUM"))->AsString()};
        Mess.Result = 1;
        Mess.Handled = true;
    } else if (frage.compare(QStringLiteral("MANDANT"), Qt::CaseInsensitive) == 0) {
        Mess.Value = Mandant;
        Mess.Result = 1;
    }
}

void TDMFRMonatsabschluss::DBField1FieldChanged()
{
    SetParams();
}

// Rebuilds the twelve rows from Jahr and Mandant. Bereit is false meanwhile, as appending and
// locating move the current row, and SetParams would otherwise close and reopen the report data
// sets again and again. Callers must call SetParams themselves afterwards.
void TDMFRMonatsabschluss::BuildMonate()
{
    Bereit = false;
    if (!TAMonate->Active()) TAMonate->Open();
    TAMonate->EmptyTable();
    if (Jahr == 0) Jahr = GetOptionInt(1);
    // without a working year (no options read yet) the year of today
    if (Jahr == 0) Jahr = heute().year();
    for (int i = 1; i <= 12; ++i) {
        const QDate erster(Jahr, i, 1);
        // The first of the next month minus one day gives the right last day in leap years too:
        // for February 2024 that is 01.03.2024 less a day, 29.02.2024.
        const QDateTime bis(erster.addMonths(1).addDays(-1), QTime(0, 0));
        TAMonate->Append();
        TAMonate->FieldByName(QStringLiteral("NR"))->SetValue(i);
        TAMonate->FieldByName(QStringLiteral("MANDANT"))->SetValue(Mandant);
        TAMonate->FieldByName(QStringLiteral("MONAT"))
            ->SetValue(GetMonthName(i, true) + u' ' + QString::number(Jahr));
        TAMonate->FieldByName(QStringLiteral("VONDATUM"))->SetValue(erster.toString(kDatumFormat));
        // Adds 0.999 of a day, about 86.3 million milliseconds, so the stored end reads 23:58:33
        // on the last day. The format has no milliseconds, so the fraction is dropped.
        TAMonate->FieldByName(QStringLiteral("BISDATUM"))
            ->SetValue(bis.addMSecs(qint64(0.999 * 86400000.0)).toString(kZeitFormat));
        TAMonate->Post();
    }
    // the previous month; in January none is found and the list stays on December
    TAMonate->Locate(QStringLiteral("NR"), heute().month() - 1);
    Bereit = true;
}

void TDMFRMonatsabschluss::SetParams()
{
    // Leaves the data sets untouched while BuildMonate is working or when there is no current
    // month to read.
    if (!Bereit || !TAMonate->Active() || TAMonate->IsEmpty()) return;
    // The open states are noted before closing, because new parameter values take effect only with
    // a new open. A data set nobody has opened stays closed and costs no query.
    const bool masterOffen = TAMaster->Active();
    const bool erfolgOffen = TAErfolg->Active();
    const bool offenOffen = TAOffen->Active();
    for (TZPDataSet* ds : {TAMaster, TAErfolg, TAOffen, TAFirma_Jahr})
        ds->Close();
    // For March 2024 this gives 01.03.2024 00:00:00 to 31.03.2024 23:58:33.
    const QDateTime von = alsZeitpunkt(TAMonate->FieldByName(QStringLiteral("VONDATUM"))->AsString());
    const QDateTime bis = alsZeitpunkt(TAMonate->FieldByName(QStringLiteral("BISDATUM"))->AsString());
    for (TZPDataSet* ds : {TAMaster, TAErfolg}) {
        setzeParam(ds, "VONDATUM", von);
        setzeParam(ds, "BISDATUM", bis);
        setzeParam(ds, "MANDANT", Mandant);
    }
    setzeParam(TAOffen, "DATUM", bis);
    setzeParam(TAOffen, "MANDANT", Mandant);
    setzeParam(TAFirma_Jahr, "MANDANT", Mandant);
    setzeParam(TAFirma_Jahr, "JAHR", Jahr);
    // TAFirma_Jahr has no state of its own here; it is opened together with the open invoices.
    if (offenOffen) {
        TAFirma_Jahr->Open();
        TAOffen->Open();
    }
    if (masterOffen) TAMaster->Open();
    if (erfolgOffen) TAErfolg->Open();
}

// Switches year and client. The three data sets are closed before SetParams runs, so it finds them
// closed and only sets parameters, and they are opened once at the end. The selected month is not
// kept: BuildMonate moves to the month before the current one, or to December in January.
void TDMFRMonatsabschluss::SetJahrMandant(int J, int M)
{
    const bool masterOffen = TAMaster->Active();
    const bool erfolgOffen = TAErfolg->Active();
    const bool offenOffen = TAOffen->Active();
    for (TZPDataSet* ds : {TAMaster, TAErfolg, TAOffen})
        ds->Close();
    Jahr = J;
    Mandant = M;
    BuildMonate();
    SetParams();
    if (masterOffen) TAMaster->Open();
    if (erfolgOffen) TAErfolg->Open();
    if (offenOffen) TAOffen->Open();
}

// Leaves TAMandanten open on the companies of client M for the caller's loop. A transaction is
// started only if none is active, so several closings can share one and be saved or dropped
// together.
void TDMFRMonatsabschluss::firmenDesMandanten(int M)
{
    if (!Trans->Active()) Trans->StartTransaction();
    TAMandanten->Close();
    setzeParam(TAMandanten, "MANDANT", M);
    TAMandanten->Open();
}

// Closes the selected month of Jahr for the companies of client M, which need not be the client
// the list was built for. The result is that of the last company in order of number, and 0 if
// there is no company or the procedure returns no field.
int TDMFRMonatsabschluss::MakeMonatsabschluss(int M)
{
    // Closed here and opened again after the loop, so the list of open invoices is read anew with
    // the closings in place. It is open afterwards even if it was not before.
    TAOffen->Close();
    firmenDesMandanten(M);
    int ergebnis = 0;
    // Read once before the loop, so all companies get the same month.
    const int monat = TAMonate->FieldByName(QStringLiteral("NR"))->AsInteger();
    for (TAMandanten->First(); !TAMandanten->Eof(); TAMandanten->Next()) {
        SPMonatsabschluss->Close();
        SPMonatsabschluss->ParamByName(QStringLiteral("FIRMA"))
            .SetValue(TAMandanten->FieldByName(QStringLiteral("FIRMA"))->Value());
        SPMonatsabschluss->ParamByName(QStringLiteral("MONAT")).SetValue(monat);
        SPMonatsabschluss->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
        SPMonatsabschluss->ExecQuery();
        // The field must be read before Close gives up the result.
        ergebnis = SPMonatsabschluss->FieldCount() > 0 ? SPMonatsabschluss->Fields(0).AsInteger() : 0;
        SPMonatsabschluss->Close();
    }
    TAOffen->Open();
    SetModified(true);
    return ergebnis;
}

// Works on the whole year, so the selected month plays no part. As with the closing, the change is
// only marked as modified here and still has to be saved.
void TDMFRMonatsabschluss::ResetAbschluss(int M)
{
    firmenDesMandanten(M);
    for (TAMandanten->First(); !TAMandanten->Eof(); TAMandanten->Next()) {
        SPRuecksetzen->Close();
        SPRuecksetzen->ParamByName(QStringLiteral("FIRMA"))
            .SetValue(TAMandanten->FieldByName(QStringLiteral("FIRMA"))->Value());
        SPRuecksetzen->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
        SPRuecksetzen->ExecQuery();
        SPRuecksetzen->Close();
    }
    SetModified(true);
}

data::DataSet* TDMFRMonatsabschluss::Monate() const
{
    return TAMonate;
}

// The pointer stays the same when the month changes, but SetParams closes and reopens the data set
// behind it, so values read from it must not be kept across a change.
data::DataSet* TDMFRMonatsabschluss::Konten() const
{
    return TAMaster;
}

data::DataSet* TDMFRMonatsabschluss::Erfolgsrechnung() const
{
    return TAErfolg;
}

data::DataSet* TDMFRMonatsabschluss::OffeneRechnungen() const
{
    return TAOffen;
}

// Returns the lowest closing among the client's companies, so a month counts as closed only when
// all of them have reached it. A company without a value counts as 0: 5 and NULL give 0.
int TDMFRMonatsabschluss::Abschlussstand() const
{
    if (!Trans->Active()) Trans->StartTransaction();
    m_stand->Close();
    m_stand->ParamByName(QStringLiteral("JAHR")).SetValue(Jahr);
    m_stand->ParamByName(QStringLiteral("MANDANT")).SetValue(Mandant);
    m_stand->ExecQuery();
    // MIN over no rows yields a single NULL, which is the case when the client has no entry for
    // this year; it is reported as 0 like a year with nothing closed.
    const int stand = m_stand->Fields(0).IsNull() ? 0 : m_stand->Fields(0).AsInteger();
    m_stand->Close();
    return stand;
}
