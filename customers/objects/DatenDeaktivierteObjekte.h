#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPTransaction;

// The deactivated properties (AKTIVIERT "N") with their occupant, street and place, from which a
// property is brought back into the working year. Changes wait in the module's own transaction until
// the window saves.
class TDMDeaktivierteObjekte : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDeaktivierteObjekte)

public:
    explicit TDMDeaktivierteObjekte(QObject* owner = nullptr);
    ~TDMDeaktivierteObjekte() override;

    TZPTransaction* Trans = nullptr;

    // Nothing is created in this list.
    void GetNewNummer(QVariant& Nummer) override;
    // Option 1, the working year.
    void OptionChanged(int Number, const QVariant& Value) override;
    int Arbeitsjahr() const { return m_arbeitsjahr; }

    // The current property becomes active in the working year; the reopened list stands on the row
    // before it (on the first row when it was the first).
    void Reaktivieren();

private:
    int m_arbeitsjahr = 0;
};
