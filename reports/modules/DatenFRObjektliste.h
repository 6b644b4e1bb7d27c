#pragma once

#include "customers/worklist/DatenObjektListe.h"
#include "reports/modules/DatenFRKehrliste.h"

#include <functional>

class TZPDataSource;

// The report module of the work list: for the list's current row (through SRListe) the object or
// party with its occupant, customer, customer contact, route and price class, with the columns of the
// sweep lists, and the appointment data of the row as calculated fields. Serial letters and their
// scripts read it.
class TDMFRObjektliste : public TDMFRKehrliste, public IObjektlisteReport
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRObjektliste)

public:
    explicit TDMFRObjektliste(QObject* owner = nullptr);
    ~TDMFRObjektliste() override;

    TZPDataSource* SRListe = nullptr;

    // IObjektlisteReport
    void SetListe(data::DataSet* Liste) override;
    QObject* ReportObject() override { return this; }
    data::DataSet* ObjektDataSet() override;
    void OpenObjektDataSet() override;
    void RegisterScriptObjects(IScriptModule& Program) override
    {
        TDMFRKehrliste::RegisterScriptObjects(Program);
    }

    // The prices of the object lists first (they stay empty unless a price print asked for them), then
    // the country of the customer contact and the appointment of the list row.
    void TAMasterCalcFields(data::DataSet& DataSet);
    // The inherited preparation (master fields, list type), then the contact kinds of occupant and customer
    // contact: the answer of an open contact selection to MSG_GET_SELECTION_SQL, else occupant kind 1,
    // customer contact kind 2, else 1.
    void TAMasterBeforeOpen(data::DataSet& DataSet);

private:
    void folgen();

    bool m_folgen = false;
    std::function<void(data::DataSet&)> m_inheritedBeforeOpen;
};
