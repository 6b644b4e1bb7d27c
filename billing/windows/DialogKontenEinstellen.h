#pragma once

#include "billing/core/DatenKontenBasis.h"
#include "shell/windows/DialogBasis.h"

class QCheckBox;
class TFRKontoname;

// "Buchhaltungskonten einstellen": the debit (revenue) and credit (receipt) account of an invoice
// window, each a picker with "Standardkonto verwenden". Choosing an account unticks the box of its side;
// ticking the box empties the picker; emptying the picker ticks it again.
class TDLGKontenEinstellen : public TDLGBasis, public IKontenEinstellenDialog
{
    Q_OBJECT

public:
    explicit TDLGKontenEinstellen(QWidget* owner = nullptr);
    ~TDLGKontenEinstellen() override;

    TFRKontoname* FRKontoSoll = nullptr;
    TFRKontoname* FRKontoHaben = nullptr;
    QCheckBox* CBStandardSoll = nullptr;
    QCheckBox* CBStandardHaben = nullptr;

    void SetKonten(data::DataSet* Soll, int SollID, data::DataSet* Haben, int HabenID) override;
    int ShowModal() override;
    bool StandardSoll() const override;
    bool StandardHaben() const override;

private:
    void kontoGewaehlt(TFRKontoname* Frame, QCheckBox* Standard);
    void zeigeKonto(TFRKontoname* Frame, QCheckBox* Standard, data::DataSet* Liste, int ID);
};
