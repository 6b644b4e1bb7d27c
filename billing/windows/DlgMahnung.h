#pragma once

#include "billing/core/DatenMahnung.h"
#include "shell/windows/DialogBasis.h"
#include "shell/windows/FrameBasis.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class TZPDateEdit;
class TZPFloatEdit;

// The choice of a dunning: level (radio box "Mahnstufe "), date, fee and rate, and the labels of the
// current level, the open amount, fee, interest and total. Every change recalculates.
class TFRMahnung : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRMahnung(QWidget* owner = nullptr);

    QGroupBox* RBMahnstufe = nullptr;
    QButtonGroup* Auswahl = nullptr;
    TZPDateEdit* EDMahnDat = nullptr;
    TZPFloatEdit* EDSpesen = nullptr;
    TZPFloatEdit* EDZinsen = nullptr;
    QLabel* LblMahnstufe = nullptr;
    QLabel* LblRechBetrag = nullptr;
    QLabel* LblSpesen = nullptr;
    QLabel* LblZinsen = nullptr;
    QLabel* LblSumme = nullptr;

    // The firm row fee and rate come from; nullptr: both 0.
    data::DataSet* Firma = nullptr;

    void Init(const QString& Stufe, Currency Offen, const QDate& Faellig);
    void ApplyStufe();
    void Recalculate();
    Currency GetSpesen() const { return m_spesen.round(2); }
    Currency Zinsen() const { return m_zinsen; }
    QVariant GetMahnstufeParam() const;
    // The level number the radio choice gives.
    int NeueStufe() const;

private:
    void OnChange();

    int m_stufe = 0;
    QDate m_faellig;
    Currency m_offen;
    Currency m_spesen;
    Currency m_zinsen;
    bool m_setzen = false;
};

// "Mahnung erstellen".
class TDLGMahnung : public TDLGBasis, public IMahnungDialog
{
    Q_OBJECT

public:
    explicit TDLGMahnung(QWidget* owner = nullptr);

    TFRMahnung* FRMahnung = nullptr;

    void BindModule(TDMMahnung* Module) override;
    void SetFirma(data::DataSet* Firma) override;
    void SetSpesenEditable(bool Editable) override;
    void Init(const QString& Stufe, Currency Offen, const QDate& Faellig) override;
    int ShowModal() override;
    QDate MahnDatum() const override;
    QVariant MahnstufeParam() const override;
    Currency Spesen() const override;
    Currency Zinsen() const override;
};
