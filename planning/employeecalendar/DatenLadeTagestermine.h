#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QDateTime>
#include <QVariant>

class TZPDataSet;
class TZPOrder;

// The appointments of one day, narrowed to an employee, a route's sweep appointments or a property,
// from the open or the done appointments, in the list order the user chose (option 210), with the
// sweep-time summary of that day. The employee calendar keeps one for its day list; the Outlook entry
// builder derives from it.
class TDMLadeTagesTermine : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMLadeTagesTermine)

public:
    explicit TDMLadeTagesTermine(QObject* owner = nullptr);
    ~TDMLadeTagesTermine() override;

    TZPDataSet* TAKehrzeit = nullptr;
    TZPOrder* ORDMaster = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Option 59 re-reads the extra minutes per property, option 210 re-applies the order.
    void OptionChanged(int Number, const QVariant& Value) override;
    void GetNewNummer(QVariant& Nummer) override;

    // True when the day has rows; the cursor stands on the first.
    virtual bool LoadTermine(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDateTime& Datum,
                             const QVariant& Route, bool DayRange, bool OnlyOpen, bool Done, bool TruncDate,
                             bool StripTime);
    virtual bool LoadTermineExact(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDateTime& Datum,
                                  const QVariant& Route, bool DayRange, bool OnlyOpen, bool Done);
    // From whichever view (open or done) the last LoadTermine chose.
    virtual bool LoadTerminById(int TerminID, const QVariant& Mitarbeiter);
    // Never raises: a summary that cannot be read leaves it closed.
    virtual void LoadKehrzeiten(const QVariant& Objekt, const QVariant& Mitarbeiter, const QDateTime& Datum,
                                const QVariant& Route, bool OnlyOpen, bool Done);
    // Never raises: the list keeps its previous order.
    virtual void SetOrder();

    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAKehrzeitCalcFields(data::DataSet& DataSet);

    int ExtraMinuten() const { return m_extraMinuten; }

protected:
    // Steps 1 to 4 of both loaders: the view, the employee and the route.
    void PrepareLoad(const QVariant& Mitarbeiter, const QVariant& Route, bool Done);
    // Steps 7 to 9: the property, open ones only, and the opening.
    bool FinishLoad(const QVariant& Objekt, const QDateTime& Datum, bool OnlyOpen);

private:
    int m_extraMinuten = 0;
    int m_sortierung = 0;
};

void RegisterTDMLadeTagesTermine();
