#pragma once

#include "shell/windows/FrameBasis.h"

class QFrame;
class QHBoxLayout;
class TFRBelegBasis;
class TFRKontoname;

// The ledger with its account chooser: the account frame over the ledger module's account list (choosing
// an account scrolls the list, which reloads the ledger) and the ledger frame below it.
class TFRBuchKonto : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRBuchKonto(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBuchKonto"));
    ~TFRBuchKonto() override;

    QFrame* PATop = nullptr;
    // The row of the top panel; the frames on this one add their inputs to it.
    QHBoxLayout* TopLayout = nullptr;
    TFRKontoname* FRKonto = nullptr;
    TFRBelegBasis* FRBeleg = nullptr;

    // The ledger frame takes the module; the account frame its account list.
    void BindDataSources() override;
    // Also the account frame's source, and the ledger frame's.
    void ActivateDataSources() override;
    // The account frame reported another account; nothing here (batch booking follows it).
    virtual void KontoChanged();
};
