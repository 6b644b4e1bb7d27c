#pragma once

#include "customers/objects/ObjektEingabeSeams.h"
#include "foundation/master/DatenVaterMaster.h"
#include "platform/core/Currency.h"

namespace data {
class DataSet;
}

// The yearly billing figures of a property for the working year and the four years before it, beside
// the price the object window has just computed for the property and the change in percent. The
// property input module makes it on its transactions with its property row as master source.
class TDMObjektPreise : public TDMVaterMaster, public IObjektPreise
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektPreise)

public:
    explicit TDMObjektPreise(QObject* owner = nullptr);
    ~TDMObjektPreise() override;

    // Stores the gross price; the rows are read again when it is above 0 and when a price they were
    // computed with goes.
    void SetAktuellerPreis(Currency Betrag);
    // Percentages against the sweep price only, or against the year's total.
    void SetNurKehrtarif(bool Flag);
    Currency AktuellerPreis() const { return m_aktuellerPreis; }
    bool NurKehrtarif() const { return m_nurKehrtarif; }

    void SetObjekt(Currency Betrag) override { SetAktuellerPreis(Betrag); }
    void ReopenPreise() override;

    void GetNewNummer(QVariant& Nummer) override;

private:
    void TAMasterCalcFields(data::DataSet& DataSet);
    void TAMasterAfterOpen(data::DataSet& DataSet);

    Currency m_aktuellerPreis;
    bool m_nurKehrtarif = false;
};

void RegisterTDMObjektPreise();
