#pragma once

#include "customers/worklist/DatenObjektListe.h"
#include "reports/engine/TDMFRBasis.h"

class TZPDataSource;

// The report module of the work list: for the list's current row (through SRListe) the object or
// party with its occupant, customer, customer contact, route and price class, and the appointment
// data of the row as calculated fields. Serial letters and their scripts read it.
class TDMFRObjektliste : public TDMFR, public IObjektlisteReport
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
    void RegisterScriptObjects(IScriptModule& Program) override { TDMFR::RegisterScriptObjects(Program); }

    void TAMasterCalcFields(data::DataSet& DataSet);
    // The contact kinds of occupant and customer contact: the answer of an open contact selection to
    // MSG_GET_SELECTION_SQL, else occupant kind 1, customer contact kind 2, else 1.
    void TAMasterBeforeOpen(data::DataSet& DataSet);

private:
    void folgen();

    bool m_folgen = false;
};
