#pragma once

#include "foundation/modules/TDMVater.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TZPQuery;
class TZPStringContainer;
class TZPTransaction;
namespace data {
class DataSet;
}

// The write-back of a report whose printout changes records: the report module that owns it notes
// every record its template prints (page by page) and, once the engine says a page really went to the
// printer or into a file, this module marks those records; or it applies one action to every row of a
// list (StoreAll). It works in its own transaction unless its report module hands it a foreign one.
//
// The transaction's time-out action is commit: the module's end commits what is still open, so a
// printout that was never followed by AfterPrint does not lose its marks.
class TDMExecFRStore : public TDMVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRStore)

public:
    explicit TDMExecFRStore(QObject* owner = nullptr);
    ~TDMExecFRStore() override;

    // The update statement of one record; it starts its transaction by itself.
    TZPQuery* SPDruck = nullptr;
    // Named statements ("[Name]" up to ";") that SPDruck switches to.
    TZPStringContainer* SQLStrings = nullptr;
    // The module's own transaction (component "Transaction").
    TZPTransaction* Trans = nullptr;
    // Set by the creator or the caller before a run; shown when a row fails, and replaced by the message
    // of a failing record.
    QString ErrorText;

    // Inherited set-up, then UseOwnTransaction.
    void AfterConstruction() override;
    // Applies one action (Kind, a set of bits) to the row the data set stands on; true when the caller
    // must move on to the next row, false when the row left the list and the cursor already stands on
    // the next one.
    virtual bool StoreRow(data::DataSet* DataSet, int Kind) = 0;

    void UseOwnTransaction();
    // Commits when updates are pending and the module works in its own transaction; in a foreign one the
    // owner of that transaction commits.
    void CommitOwn();
    // On an active transaction: Commit false rolls back, true commits (retaining when asked); the module
    // is then not modified.
    void EndTransaction(bool Commit, bool Retaining);
    // StoreRow for every row of the data set, from the first, while the owning module's busy flag stays
    // on (switching it off from outside stops the run after the current row). A row that raises shows
    // ErrorText as a warning, rolls the transaction back and ends the run; false then. The end commits;
    // with AllOrNothing a run stopped from outside before the last row is rolled back instead (false).
    bool StoreAll(data::DataSet* DataSet, int Kind, bool AllOrNothing = false);

protected:
    // Shows the message of a failing record in an error box and keeps it as ErrorText.
    void ShowRecordError(const QString& Message);
    // The record changed: the module and the owner of its transaction (when that is a data module)
    // become modified, so the owner's window offers saving.
    void MarkModified();
    // The German text of an error, through the program's error handler for a database error.
    QString ErrorMessage(const std::exception& Error, QObject* Sender) const;
};

// Marks the invoices, dunnings or offers of the printed or exported pages of a report run, and draws
// one printout id for the run under which every marked record gets a row in REPORTS_PRINTED.
class TDMExecFRStoreDruck : public TDMExecFRStore
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRStoreDruck)

public:
    explicit TDMExecFRStoreDruck(QObject* owner = nullptr);
    ~TDMExecFRStoreDruck() override;

    TZPQuery* SPReport = nullptr;
    TZPQuery* SPGetRepID = nullptr;
    // The last page event was an export: records are marked "A" instead of "9".
    bool Export = false;
    // Every record is committed (retaining) right after its REPORTS_PRINTED row.
    bool CommitRecord = false;

    // Inherited, then SPReport and SPGetRepID.
    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Executes SPDruck for one record with the parameters the current statement has. A failing record
    // shows its message and gives false; nothing else happens to it.
    virtual bool StoreRecord(int RechID, double Betrag);
    // Writes back the records noted on the page; see the source for what ends a page.
    virtual void StorePage(int Seitennr);
    // Forgets every noted record, sets the printout id to 0 and selects the invoice statement (with the
    // new invoice date when the invoice print asks for one).
    virtual void ResetPages();
    // Notes a record with its amount on a page. The values come from a template: each is read as German
    // number text; a page or record not above 0, or a value that is no number, notes nothing; nor does a
    // record already noted on that page.
    void AddPrinted(const QVariant& RechID, const QVariant& Saldo, const QVariant& Seitennr);
    void PagePrinted(int Seitennr, bool Exported);
    // The first column of Get_REPID.
    int GetRepID();
    void InsertPrinted(int RefID, int PrintoutID);
    // SPDruck takes the statement of that section of SQLStrings.
    void SelectSQL(const QString& Name);
    // A list action needs one of the list write-backs; this one has none and refuses every row.
    bool StoreRow(data::DataSet* DataSet, int Kind) override;

    // The records noted on a page, in the order they were noted (tests and the object write-back).
    QList<int> PageIDs(int Seitennr) const;
    // One printout id for every write-back module of the program; 0 until a record of the run is written.
    static int PrintoutID();

protected:
    // Shows the error that ended a page, with the record it happened at, as a failing record's is shown.
    void ShowPageError(int RecordID, const std::exception& Error, QObject* Sender);
    // The printout id of the run, drawn on first use.
    int CurrentPrintoutID();

private:
    QVector<QList<int>> m_ids;
    QVector<QList<double>> m_betraege;
};

// The write-back of appointments: the template notes each printed appointment with the status, defect
// status and remark that SET_TerminInfo then writes; the values of the last call hold for every
// appointment written afterwards.
class TDMExecFRStoreObjekt : public TDMExecFRStoreDruck
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMExecFRStoreObjekt)

public:
    explicit TDMExecFRStoreObjekt(QObject* owner = nullptr);
    ~TDMExecFRStoreObjekt() override;

    void ResetPages() override;
    void AddTermin(const QVariant& TerminID, const QVariant& StatusID, const QVariant& MangelStatus,
                   const QVariant& Seitennr, const QVariant& Info);
    // SET_TerminInfo for one appointment with the module's values; an empty status is Null, one that is
    // no number raises the conversion error.
    void StoreTermin(int TerminID);
    void StorePage(int Seitennr) override;

    QList<int> TerminIDs(int Seitennr) const;

private:
    QVector<QList<int>> m_termine;
    QString m_statusID;
    QString m_mangelStatus;
    QString m_info;
};
