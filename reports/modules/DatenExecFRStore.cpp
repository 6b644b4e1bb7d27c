/*
 * Writes back to the database what a report run has printed or exported, and applies list actions
 * row by row. In a print run ResetPages comes first, then AddPrinted or AddTermin collect the
 * records by page, and PagePrinted hands a finished page to StorePage, which marks its records and
 * files them under the run's printout id. That id is shared by the program's write-back modules.
 * StoreAll is the other path: it walks a data set, calls the subclass's StoreRow and commits or
 * rolls back by the outcome. Both work in the module's own transaction or in one handed in from
 * outside.
 */
#include "reports/modules/DatenExecFRStore.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMModuleVater.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataTypes.h"
#include "platform/data/GermanFormat.h"
#include "platform/firebird/FbError.h"
#include "shell/wizards/ReportSelection.h"

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <cmath>

namespace {

// The one printout id of the program's write-back modules.
int g_printoutId = 0;

// A printed or exported invoice also counts one print more (DRUCKSTATUS, the counter the invoice window
// shows and the start-up notices and the customer print selection read): else an invoice printed here
// stays "Ungedruckt".
const QStringList& druckStatements()
{
    // The sections differ in their parameters, and StoreRecord fills just those it finds: a
    // dunning takes the id alone. For an offer RUECKSTAND is no amount but a set of bits to add,
    // so a Druckstatus of 1 and a value of 2 give 3.
    static const QStringList lines = {
        QStringLiteral("[Rechnung_Gedruckt]"),
        QStringLiteral("UPDATE Rechnung SET Status=:Status, RUECKSTAND=:RUECKSTAND, "
                       "DRUCKSTATUS=COALESCE(DRUCKSTATUS, 0) + 1 WHERE ID=:RechId;"),
        QStringLiteral("[Rechnung_Datum]"),
        QStringLiteral("UPDATE Rechnung SET Status=:Status, DATUM=:Datum, Faellig=:Faellig, "
                       "RUECKSTAND=:RUECKSTAND, DRUCKSTATUS=COALESCE(DRUCKSTATUS, 0) + 1 WHERE ID=:RechId;"),
        QStringLiteral("[Mahnung]"),
        QStringLiteral("UPDATE Mahnung SET Gedruckt='J' WHERE ID=:RechId;"),
        QStringLiteral("[Angebot]"),
        QStringLiteral("UPDATE ANGEBOT SET Druckstatus=bin_or(CAST(Druckstatus AS INTEGER), "
                       "CAST(:RUECKSTAND AS INTEGER)) WHERE ID=:RechID;"),
    };
    return lines;
}

// The query gets no transaction here. The constructors therefore call SetTransaction after
// creating their queries.
TZPQuery* storeQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* q = new TZPQuery(owner);
    q->setObjectName(QString::fromLatin1(name));
    q->SetSQL(sql);
    q->SetAutoStartTransaction(true);
    return q;
}

// A template's value as the program writes it into a text, then read back as German number text.
bool textToInt(const QVariant& value, int& result)
{
    qint64 n = 0;
    if (!data::TryStrToInt64(data::VariantToText(value).trimmed(), &n)) return false;
    // Parsing in 64 bits first lets a value such as 2147483648 be refused here instead of wrapping
    // to a negative id. On failure result keeps its old value.
    if (n < INT_MIN || n > INT_MAX) return false;
    result = int(n);
    return true;
}

bool textToFloat(const QVariant& value, double& result)
{
    return data::TryStrToFloat(data::VariantToText(value).trimmed(), &result);
}

// The day counts of the invoice print's dates, as the selection wizards keep them.
QDate dayCountToDate(double days)
{
    // Day 0 is 30 December 1899, and the floor drops the time of day: 45292.75 becomes 1 January
    // 2024.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

// Grows a page table to the page and appends the value to that page's list.
template <class T> void appendToPage(QVector<QList<T>>& table, int page, const T& value)
{
    // Pages count from 1, list indexes from 0. Noting page 3 in a table of one page grows it to
    // three and leaves page 2 empty. The caller must have ruled out pages below 1.
    if (table.size() < page) table.resize(page);
    table[page - 1].append(value);
}

} // namespace

// --- TDMExecFRStore

TDMExecFRStore::TDMExecFRStore(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMExecFRStore"));
    // The parent matters beyond ownership: MarkModified finds the module to flag through the
    // transaction's parent.
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    SPDruck = storeQuery(this, "SPDruck",
                         QStringLiteral("UPDATE Rechnung SET Status='9', RUECKSTAND=:RUECKSTAND, "
                                        "DRUCKSTATUS=COALESCE(DRUCKSTATUS, 0) + 1 WHERE ID=:RechId"));
    SQLStrings = new TZPStringContainer(this);
    SQLStrings->setObjectName(QStringLiteral("SQLStrings"));
    SQLStrings->SetStrings(
        {QStringLiteral("[Rechnung_Gedruckt]"),
         QStringLiteral("UPDATE Rechnung SET Status='9', RUECKSTAND=:RUECKSTAND, "
                        "DRUCKSTATUS=COALESCE(DRUCKSTATUS, 0) + 1 WHERE ID=:RechId;"),
         QStringLiteral("[Rechnung_Datum]"),
         QStringLiteral(
             "UPDATE Rechnung SET Status='9', DATUM=:Datum, Faellig=:Faellig, RUECKSTAND=:RUECKSTAND, "
             "DRUCKSTATUS=COALESCE(DRUCKSTATUS, 0) + 1 WHERE ID=:RechId;")});
    SetTransaction(Trans);
}

TDMExecFRStore::~TDMExecFRStore() = default;

void TDMExecFRStore::AfterConstruction()
{
    TDMVater::AfterConstruction();
    // This runs after the inherited set-up, so a foreign transaction has to be handed in after
    // AfterConstruction or it is replaced here.
    UseOwnTransaction();
}

void TDMExecFRStore::UseOwnTransaction()
{
    SetTransaction(Trans);
}

void TDMExecFRStore::CommitOwn()
{
    if (UpdatesPending() && Transaction() == Trans) EndTransaction(true, false);
}

void TDMExecFRStore::EndTransaction(bool Commit, bool Retaining)
{
    TZPTransaction* transaction = Transaction();
    if (transaction && transaction->Active()) {
        if (!Commit)
            transaction->Rollback();
        else if (Retaining)
            transaction->CommitRetaining();
        else
            transaction->Commit();
    }
    // The flag is cleared even when no transaction was active. Retaining has no effect on a
    // rollback.
    SetModified(false);
}

bool TDMExecFRStore::StoreAll(data::DataSet* DataSet, int Kind, bool AllOrNothing)
{
    // Without an owning module nobody can stop the run from outside; it then runs to the end.
    auto* owner = qobject_cast<TDMModuleVater*>(parent());
    // Without an owner this stays true, so only the end of the data set or an exception ends the
    // loop.
    const auto busy = [owner] { return owner ? owner->Busy() : true; };
    const auto setBusy = [owner](bool on) {
        if (owner) TDMModuleVater::SetBusy(owner, on);
    };
    DataSet->First();
    setBusy(true);
    try {
        // The flag is read before the events are processed. A stop that arrives during
        // processEvents at row 5 still lets row 5 be stored, and the loop ends before row 6.
        while (busy() && !DataSet->Eof()) {
            QCoreApplication::processEvents();
            // StoreRow may have committed and so ended the transaction; the check is repeated for
            // each row so that the next one has an active transaction again.
            if (Transaction() && !Transaction()->Active()) Transaction()->StartTransaction();
            // On false the row has left the list and the cursor is already on its successor. With
            // rows A, B, C and B removed, it stands on C, and a further Next would skip C. A
            // StoreRow that returns false without removing its row would be called for it again
            // and again.
            if (StoreRow(DataSet, Kind)) DataSet->Next();
        }
    } catch (const data::EAbort&) {
        // The row's own module has told the user already (or the user cancelled its question).
        EndTransaction(false, false);
        setBusy(false);
        return false;
    } catch (const std::exception&) {
        // The text of the exception itself is not shown. ErrorText is what the caller set before
        // the run, or the message of the last failing record if ShowRecordError has replaced it.
        // The rollback that follows reaches back only to the last commit, so rows that StoreRow
        // committed itself stay stored.
        MessageDlg(ErrorText, TMsgDlgType::Warning, mbOK);
        EndTransaction(false, false);
        setBusy(false);
        return false;
    }
    // Eof tells a stopped run from a finished one. A stop during the last row counts as finished,
    // because the cursor has moved past the end by then. Without AllOrNothing a stopped run falls
    // through to the commit and returns true.
    if (AllOrNothing && !DataSet->Eof()) {
        // stopped before the last row: what was done so far goes back with the rest
        EndTransaction(false, false);
        setBusy(false);
        return false;
    }
    EndTransaction(true, false);
    setBusy(false);
    return true;
}

void TDMExecFRStore::ShowRecordError(const QString& Message)
{
    ErrorText = Message;
    MessageDlg(Message, TMsgDlgType::Error, mbOK);
}

void TDMExecFRStore::MarkModified()
{
    TZPTransaction* transaction = Transaction();
    // The owner first: it is the one whose window listens, and the pending flag is sent only once.
    auto* owner = transaction ? qobject_cast<TDMVater*>(transaction->parent()) : nullptr;
    // With the own transaction the parent is this module, so the test avoids flagging it twice.
    if (owner && owner != this) owner->SetModified(true);
    SetModified(true);
}

QString TDMExecFRStore::ErrorMessage(const std::exception& Error, QObject* Sender) const
{
    if (const auto* db = dynamic_cast<const fb::Error*>(&Error)) {
        if (IErrorHandler* handler = GlobalErrorHandler()) {
            // HandleError has to run before GetMessage, which returns the text for the error just
            // handled. If that text is empty, the database's own message is used.
            handler->HandleError(*db, Sender);
            const QString text = handler->GetMessage();
            if (!text.isEmpty()) return text;
        }
        return db->message();
    }
    if (const auto* own = dynamic_cast<const ERuVexaError*>(&Error)) return own->message();
    return QString::fromUtf8(Error.what());
}

// --- TDMExecFRStoreDruck

TDMExecFRStoreDruck::TDMExecFRStoreDruck(QObject* owner) : TDMExecFRStore(owner)
{
    setObjectName(QStringLiteral("DMExecFRStoreDruck"));
    SPReport = storeQuery(
        this, "SPReport",
        QStringLiteral("INSERT INTO Reports_PRINTED (ReportID, RefID) VALUES (:ReportID, :RefID)"));
    SPGetRepID = storeQuery(this, "SPGetRepID", QStringLiteral("EXECUTE PROCEDURE Get_REPID"));
    SQLStrings->SetStrings(druckStatements());
    // Unlike the base class's statement with its fixed '9', this one has a Status parameter, which
    // lets StoreRecord tell an export from a print.
    SPDruck->SetSQL(SQLStrings->GetSection(QStringLiteral("Rechnung_Gedruckt")));
    // The two tables run in parallel: the amount of the record at position i of a page stands at
    // position i of the same page in m_betraege. Code that adds to or clears one must do the same
    // to the other.
    m_ids.resize(1);
    m_betraege.resize(1);
    // The base constructor set the transaction before SPReport and SPGetRepID existed, so it is
    // set once more for them.
    SetTransaction(Trans);
}

TDMExecFRStoreDruck::~TDMExecFRStoreDruck() = default;

void TDMExecFRStoreDruck::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMExecFRStore::ApplyTransaction(Transaction);
    for (TZPQuery* q : {SPReport, SPGetRepID})
        if (q) q->SetTransaction(Transaction);
}

bool TDMExecFRStoreDruck::StoreRecord(int RechID, double Betrag)
{
    const TReportSelection& auswahl = ReportSelection();
    try {
        SPDruck->Close();
        // Every parameter is optional because SPDruck may hold any section of SQLStrings. A
        // parameter the statement lacks is passed over without an error.
        if (fb::SqlVar* p = SPDruck->FindParam(QStringLiteral("RechId"))) p->SetAsInteger(RechID);
        if (fb::SqlVar* p = SPDruck->FindParam(QStringLiteral("Status")))
            p->SetAsString(Export ? QStringLiteral("A") : QStringLiteral("9"));
        // The dates come from the selection as it stands when the page is written, not when the
        // record was noted.
        if (fb::SqlVar* p = SPDruck->FindParam(QStringLiteral("Datum")))
            p->SetAsDate(dayCountToDate(auswahl.RechDat));
        if (fb::SqlVar* p = SPDruck->FindParam(QStringLiteral("Faellig")))
            p->SetAsDate(dayCountToDate(auswahl.FaelligDat));
        if (fb::SqlVar* p = SPDruck->FindParam(QStringLiteral("Rueckstand"))) p->SetAsDouble(Betrag);
        SPDruck->ExecQuery();
        SPDruck->Close();
    } catch (const std::exception& e) {
        SPDruck->Close();
        ShowRecordError(ErrorMessage(e, SPDruck));
        return false;
    }
    // Reached only after a successful update, so a failed record does not make the module look
    // modified.
    MarkModified();
    return true;
}

int TDMExecFRStoreDruck::CurrentPrintoutID()
{
    // 0 means that no id has been drawn yet. Drawing it on first use keeps a run that marks
    // nothing from using one up.
    if (g_printoutId == 0) g_printoutId = GetRepID();
    return g_printoutId;
}

void TDMExecFRStoreDruck::ShowPageError(int RecordID, const std::exception& Error, QObject* Sender)
{
    // A page whose records stay unmarked must not pass as printed and written back.
    ShowRecordError(QStringLiteral("Der Ausdruck von Datensatz %1 konnte nicht vermerkt werden: %2")
                        .arg(RecordID)
                        .arg(ErrorMessage(Error, Sender)));
}

void TDMExecFRStoreDruck::StorePage(int Seitennr)
{
    if (Seitennr < 1 || Seitennr > m_ids.size()) return;
    // The loop works on its own copies, so a change to the page tables while a message box is open
    // does not disturb it.
    const QList<int> ids = m_ids.at(Seitennr - 1);
    const QList<double> betraege = m_betraege.value(Seitennr - 1);
    // With records 11, 12 and 13, a failed mark on 12 skips only 12, and 13 is still handled. If
    // the mark on 12 succeeds but its printout row fails, the page ends there: 12 has been marked
    // and 13 is left untouched.
    for (int i = 0; i < ids.size() && i < betraege.size(); ++i) {
        const int id = ids.at(i);
        // A record that could not be marked has told the user and gets no printout row.
        if (!StoreRecord(id, betraege.at(i))) continue;
        try {
            InsertPrinted(id, CurrentPrintoutID());
        } catch (const std::exception& e) {
            ShowPageError(id, e, SPReport);
            return; // what was written stays written
        }
    }
}

void TDMExecFRStoreDruck::ResetPages()
{
    m_ids = QVector<QList<int>>(1);
    m_betraege = QVector<QList<double>>(1);
    // The id is shared, so a reset in one module starts a new printout for all of them.
    g_printoutId = 0;
    // DatumNeu is read here, so the selection must be complete before the reset. A statement for
    // dunnings or offers has to be selected after it, as this call replaces it.
    SelectSQL(ReportSelection().DatumNeu ? QStringLiteral("Rechnung_Datum")
                                         : QStringLiteral("Rechnung_Gedruckt"));
}

void TDMExecFRStoreDruck::AddPrinted(const QVariant& RechID, const QVariant& Saldo, const QVariant& Seitennr)
{
    int id = 0;
    int seite = 0;
    double betrag = 0;
    // One unreadable value drops the whole note, which keeps ids and amounts in step.
    if (!textToInt(RechID, id) || !textToFloat(Saldo, betrag) || !textToInt(Seitennr, seite)) return;
    if (seite <= 0 || id <= 0) return;
    // a template printed in two passes notes each record twice: once a page is enough
    if (m_ids.size() >= seite && m_ids.at(seite - 1).contains(id)) return;
    // Record 17 with 50 on page 2 puts 17 into m_ids[1] and 50 into m_betraege[1]. A repeat on
    // page 2 never gets here, so the first amount stands, while the same record on page 3 is noted
    // there as well.
    appendToPage(m_ids, seite, id);
    appendToPage(m_betraege, seite, betrag);
}

void TDMExecFRStoreDruck::PagePrinted(int Seitennr, bool Exported)
{
    // Must be set before StorePage, since StoreRecord reads it to choose between "A" and "9".
    Export = Exported;
    StorePage(Seitennr);
}

int TDMExecFRStoreDruck::GetRepID()
{
    // Each call runs the procedure again; for the id of the current run use CurrentPrintoutID,
    // which remembers it.
    SPGetRepID->Close();
    SPGetRepID->ExecQuery();
    const int id = SPGetRepID->Fields(0).AsInteger();
    SPGetRepID->Close();
    return id;
}

void TDMExecFRStoreDruck::InsertPrinted(int RefID, int PrintoutID)
{
    SPReport->Close();
    SPReport->ParamByName(QStringLiteral("REPORTID")).SetAsInteger(PrintoutID);
    SPReport->ParamByName(QStringLiteral("REFID")).SetAsInteger(RefID);
    SPReport->ExecQuery();
    SPReport->Close();
    // Retaining keeps the transaction open for the next record. The commit covers everything
    // pending in the current transaction, including a foreign one, and clears the modified flag.
    if (CommitRecord) EndTransaction(true, true);
}

void TDMExecFRStoreDruck::SelectSQL(const QString& Name)
{
    SPDruck->Close();
    SPDruck->SetSQL(SQLStrings->GetSection(Name));
}

bool TDMExecFRStoreDruck::StoreRow(data::DataSet*, int)
{
    throw ERuVexaError(QStringLiteral("Diese Aktion ist für diese Liste nicht vorgesehen."));
}

QList<int> TDMExecFRStoreDruck::PageIDs(int Seitennr) const
{
    return Seitennr >= 1 ? m_ids.value(Seitennr - 1) : QList<int>();
}

int TDMExecFRStoreDruck::PrintoutID()
{
    return g_printoutId;
}

// --- TDMExecFRStoreObjekt

TDMExecFRStoreObjekt::TDMExecFRStoreObjekt(QObject* owner) : TDMExecFRStoreDruck(owner)
{
    setObjectName(QStringLiteral("DMExecFRStoreObjekt"));
    SPDruck->SetSQL(
        QStringLiteral("EXECUTE PROCEDURE SET_TerminInfo(:ID, :StatusID, :MangelStatus, :Info);"));
    // Appointments have their own page table. The inherited id and amount tables play no part in
    // this class's StorePage.
    m_termine.resize(1);
}

TDMExecFRStoreObjekt::~TDMExecFRStoreObjekt() = default;

void TDMExecFRStoreObjekt::ResetPages()
{
    // The invoice statements of the inherited reset are not this module's: its statement stays.
    const QString statement = SPDruck->SQL();
    // Still needed for the shared printout id, which it sets back to 0.
    TDMExecFRStoreDruck::ResetPages();
    SPDruck->SetSQL(statement);
    m_termine = QVector<QList<int>>(1);
}

void TDMExecFRStoreObjekt::AddTermin(const QVariant& TerminID, const QVariant& StatusID,
                                     const QVariant& MangelStatus, const QVariant& Seitennr,
                                     const QVariant& Info)
{
    // These values are taken over before the id and page are checked, so even a call that notes
    // nothing changes them. If appointment 5 comes with status 3 and then 6 with status 4 on the
    // same page, both are written with 4.
    m_statusID = data::VariantToText(StatusID).trimmed();
    m_mangelStatus = data::VariantToText(MangelStatus).trimmed();
    m_info = data::VariantToText(Info);
    int id = 0;
    int seite = 0;
    if (!textToInt(TerminID, id) || !textToInt(Seitennr, seite)) return;
    if (seite <= 0 || id <= 0) return;
    appendToPage(m_termine, seite, id);
}

void TDMExecFRStoreObjekt::StoreTermin(int TerminID)
{
    // Empty text becomes Null, "3" becomes the integer 3, and text that is no number or lies
    // outside the int range raises the conversion error.
    const auto integerParam = [](const QString& text) {
        if (text.isEmpty()) return QVariant();
        int value = 0;
        if (!textToInt(text, value)) throw EConvertError::invalidInteger(text);
        return QVariant(value);
    };
    try {
        SPDruck->Close();
        SPDruck->ParamByName(QStringLiteral("ID")).SetAsInteger(TerminID);
        SPDruck->ParamByName(QStringLiteral("StatusID")).SetValue(integerParam(m_statusID));
        SPDruck->ParamByName(QStringLiteral("MangelStatus")).SetValue(integerParam(m_mangelStatus));
        SPDruck->ParamByName(QStringLiteral("Info"))
            .SetValue(m_info.isEmpty() ? QVariant() : QVariant(m_info));
        SPDruck->ExecQuery();
        SPDruck->Close();
    } catch (...) {
        SPDruck->Close();
        // Unlike StoreRecord, the error is passed on after closing the statement, so the caller
        // decides how to report it.
        throw;
    }
    MarkModified();
}

void TDMExecFRStoreObjekt::StorePage(int Seitennr)
{
    if (Seitennr < 1 || Seitennr > m_termine.size()) return;
    const QList<int> ids = m_termine.at(Seitennr - 1);
    for (const int id : ids) {
        try {
            // The status is written before the printout row. An error in either step ends the
            // page, so the appointments after it stay unwritten, whereas the inherited StorePage
            // goes on after a failed mark.
            StoreTermin(id);
            InsertPrinted(id, CurrentPrintoutID());
        } catch (const std::exception& e) {
            ShowPageError(id, e, SPDruck);
            return; // what was written stays written
        }
    }
}

QList<int> TDMExecFRStoreObjekt::TerminIDs(int Seitennr) const
{
    return Seitennr >= 1 ? m_termine.value(Seitennr - 1) : QList<int>();
}
