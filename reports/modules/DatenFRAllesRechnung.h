#pragma once

#include "reports/modules/DatenFRKehrbuch.h"

class TDMFRRechnungFuerObjekt;

// The sweep book with every invoice of each object: an inner invoice module ("OBJEKTRECHNUNG") follows
// the sweep book's object and answers the invoice functions of the template; printed pages mark their
// invoices printed, exported ones do not.
class TDMFRAllesRechnung : public TDMFRKehrbuch
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRAllesRechnung)

public:
    explicit TDMFRAllesRechnung(QObject* owner = nullptr);
    ~TDMFRAllesRechnung() override;

    // Inherited, then the inner module and the arrears of all months.
    void AfterConstruction() override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    void SetEngine(TDMREPEngineBasis* Engine) override;
    void RegisterUserFunctions() override;
    // "UF_Zeitraum", "UF_OCRB" and "UF_Gedruckt" go to the inner module, every other name to the sweep
    // book.
    bool ExecuteUserFunction(const QString& Name, QVariantList& Params, QVariant& Val) override;
    void ResetData() override;
    void AfterPrint() override;
    void DoProgress(int ProgressType, int Position) override;

    TDMFRRechnungFuerObjekt* Rechnung() const { return m_rechnung; }

private:
    TDMFRRechnungFuerObjekt* m_rechnung = nullptr;
};
