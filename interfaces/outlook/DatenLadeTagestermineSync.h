#pragma once

#include "interfaces/calendar/ZPOutlookSource.h"
#include "planning/employeecalendar/DatenLadeTagestermine.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class IScriptModule;
class TZPQuery;

namespace data {
class DataSet;
}

// The street list of a sweep day, as the entry script sees it ("StrStrassen"): sorted without regard to
// case, each street once.
class TStrassenListe : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TStrassenListe)
    Q_PROPERTY(int Count READ Count)
    Q_PROPERTY(QString CommaText READ CommaText)
    Q_PROPERTY(QString Text READ Text)

public:
    explicit TStrassenListe(QObject* owner = nullptr) : QObject(owner) {}

    // The position of the street; one already there is not added again.
    Q_INVOKABLE int Add(const QString& Strasse);
    Q_INVOKABLE void Clear() { m_lines.clear(); }
    Q_INVOKABLE QString Get(int Index) const { return m_lines.value(Index); }
    int Count() const { return int(m_lines.size()); }
    // Comma-separated; a street holding a blank, comma or double quote is put in double quotes (inner
    // quotes doubled).
    QString CommaText() const;
    // One street per line, CR LF.
    QString Text() const;
    const QStringList& Lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The worker of the calendar synchronisation: loads the appointments behind one calendar entry (through
// the day appointment loader), builds the entry's texts (from script 301, else the built-in ones),
// writes the entry, records it in OUTLOOKAPPOINTMENT with its links, writes a changed entry back into the
// appointment, records conflicts and takes entries made in the calendar over as new appointments.
// Main thread only.
class TDMLadeTagesTermineSync : public TDMLadeTagesTermine
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLadeTagesTermineSync)

public:
    explicit TDMLadeTagesTermineSync(QObject* owner = nullptr);
    ~TDMLadeTagesTermineSync() override;

    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSet* TATermintypen = nullptr;
    TZPQuery* SPDelAppTermin = nullptr;
    TZPQuery* SPInsAppTermin = nullptr;
    TZPQuery* SPNewAppointment = nullptr;
    TZPQuery* SPInsertTermin = nullptr;
    TZPQuery* SPDeleteTermin = nullptr;
    TZPQuery* SPFindObjekt = nullptr;
    TStrassenListe* StrStrassen = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;

    // Asks the script store for script 301 (done by the constructor); any failure leaves no script.
    void LoadScript();
    IScriptModule* Script() const;

    // Writes the loaded appointments into the entry and saves it; false on any failure.
    bool FillItem(const TOutlookAppointmentItem& Item, const QVariant& KalenderID, const QVariant& Key,
                  bool IsSweepDay);
    // Records the written entry for the current row of DataSet inside the savepoint "SYNC"; false (back
    // at the savepoint) on any failure.
    bool StoreRow(const TOutlookAppointmentItem& Item, data::DataSet* DataSet);
    // Writes the entry into the first loaded appointment; raises on failure.
    void UpdateTerminFromItem(const TOutlookAppointmentItem& Item);
    // Keeps the entry's start, subject and body in the row as a conflict; raises on failure.
    void MarkConflict(const TOutlookAppointmentItem& Item, data::DataSet* DataSet);
    void MarkDeletedInOutlook(const QVariant& ID);
    // Never raises.
    void DeleteRowAndItem(const TOutlookAppointmentItem& Item, data::DataSet* DataSet);
    // Takes an entry made in the calendar over as a new appointment; never raises.
    void ImportNewItem(const TOutlookAppointmentItem& Item, const QVariant& KalenderID,
                       const QString& Employee);
    // The object a location names ("*" and the number, or name, street, town separated by commas); Null
    // when none (or on any failure).
    QVariant FindObjektByLocation(const QString& Location);
    QVariant CategoryToType(const QString& Categories, const QVariant& Default);
    QVariant CategoryToEmployee(const QString& Categories, const QVariant& Default);
    QString EmployeeTitle(const QString& Code);

    QString MacheKehrBetreffString();
    QString MacheKehrTextString();
    QString MacheKehrOrtString();
    QString MacheExtraBetreffString();
    QString MacheExtraTextString();
    QString MacheExtraOrtString();

private:
    QString scriptText(const char* Function, const std::function<QString()>& Default);
    void insertLinks(const QVariant& AppointmentID);
    void openLookup(TZPDataSet* DataSet);
    // The value of the first row whose name equals a part of Categories (ignoring case), else Default.
    QVariant categoryLookup(TZPDataSet* DataSet, const char* NameField, const char* ValueField,
                            const QString& Categories, const QVariant& Default);

    IScriptModule* m_script = nullptr;
    QPointer<QObject> m_scriptObject;
    bool m_scriptIsObject = false;
};
