#pragma once

#include "foundation/modules/TDMFIBVater.h"
#include "shell/app/TFOCheckAll.h"
#include "shell/interfaces/ICheckAllModule.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

class TZPDataSet;
class TZPQuery;
class TZPStringContainer;

// The notices of every start of the main program: what waits for the office (unprinted invoices and
// dunnings, due notes, news from the mobile devices, bank collections, Outlook conflicts, stock, devices,
// unsent mails ...) goes line by line into the window "Benachrichtigung", which then steps through the
// categories that have entries as lists. Afterwards the maintenance tasks of every start are handed to
// the background task runner.
//
// Everything happens in AfterConstruction, on the main connection in the module's own transaction. The
// start-up container reads "NothingToShow" right after creation and frees the module when it is set;
// otherwise the window stays open without blocking and frees the module when it goes.
class TDMCheckAll : public TDMFIBVater, public ICheckAllModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCheckAll)
    Q_PROPERTY(bool NothingToShow READ NothingToShow)

public:
    static constexpr int CategoryCount = 17; // 0 to 16; 16 has no statement (the unsent mail files)
    static constexpr int LastListCategory = 14;

    explicit TDMCheckAll(QObject* owner = nullptr);
    ~TDMCheckAll() override;

    // The count statements, one section per category name.
    TZPStringContainer* StrList = nullptr;
    // Runs the count statement of one category after the other.
    TZPQuery* SPCheck = nullptr;
    // The list statements, one section per category name.
    TZPStringContainer* StrTable = nullptr;
    // "UPDATE OutlookAppointment SET SYNCStatus=:SyncStatus, UPDStatus='U' WHERE ID=:ID"
    TZPQuery* SPOutlookSync = nullptr;
    // "DELETE FROM Termin WHERE ID=:ID AND Termintyp<>1"
    TZPQuery* SPDelTermin = nullptr;
    // "DELETE FROM OutlookAppointment WHERE ID=:ID"
    TZPQuery* SPDelTermin1 = nullptr;
    // Acknowledges all unacknowledged changes of one object and kind.
    TZPQuery* SPQuittieren = nullptr;
    // "SELECT Wert FROM Options WHERE Name=:Name"
    TZPQuery* SPGetOpt = nullptr;
    // Marks one bank collection as booked.
    TZPQuery* SPQuittiereBankeinzug = nullptr;

    // The inherited binding, the notices, then the maintenance tasks.
    void AfterConstruction() override;

    // Writes the notice lines into a new window and shows it at the first category with entries; a
    // window that never showed is released again and NothingToShow set.
    void CollectNotices();
    // The notice on the outdated database engine, when DB_VERSION is below 3.0.0.
    void AddEngineNotice(QStringList& Lines);
    // The "*.pdf" entries in "ERSTELLT/" below the PDF folder; 0 for a missing or unreadable folder.
    int CountUnsentPdfFiles() const;
    // Hands the maintenance tasks of every start to the task runner as one unit; nothing reaches the
    // caller when that fails.
    void QueueMaintenanceTasks();
    // The option row's value as a number; 0 when it is missing, empty or no number, and on any error.
    int GetOptionNumber(const QString& Name);
    // Deletes the appointment of the current Outlook row (not one of type 1) and the Outlook row itself.
    void DeleteAppointment();

    // ICheckAllModule
    void MoveCategory(bool Forward, int& Index, QString& Caption, bool& AtEnd) override;
    data::DataSet* TATable() override;
    void Quittieren(QWidget* Grid) override;
    void ResolveOutlookConflict(bool KeepOwn) override;
    QObject* GetModuleObject() override { return this; }

    TZPDataSet* ListDataSet() const { return m_taTable; }
    bool NothingToShow() const { return m_nothingToShow; }
    int CurrentIndex() const { return m_index; }
    bool HasEntries(int Category) const;
    // The lines written into the window's memo, kept also when the window was released.
    const QStringList& NoticeLines() const { return m_lines; }
    // The window while it exists.
    TFOCheckAll* Window() const { return m_window.data(); }

    // The caption of categories without a list.
    static QString MailSenderCaption();

private:
    void addLine(const QString& Line);
    void writeCategoryLines(int Category, int Count);
    // Runs a changing statement of an action on the current row: committed (retaining) and the list
    // reloaded when it worked; rolled back and raised with the German text when it did not.
    template <class F> void runRowAction(F&& Action);
    void reopenList();

    TZPDataSet* m_taTable = nullptr;
    QPointer<TFOCheckAll> m_window;
    QStringList m_lines;
    int m_index = -1;
    bool m_nothingToShow = false;
    std::array<bool, CategoryCount> m_hasEntries{};
};

// Registers the module as the start-up class "TDMCheckAll".
void RegisterCheckAllModule();
