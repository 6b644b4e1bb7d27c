#pragma once

#include "billing/windows/FrameBuchKonto.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class TZPDataSource;
class TZPDBGrid;
class TZPFloatEdit;

// The booking input of batch booking over the debit ledger: "Betrag:", "Ust%" and the VAT amount, which
// follows amount and percent, and "Buchen", enabled only with an amount and a percent. The percent comes
// from the account chosen unless the kind books without VAT ("UB").
class TFRBuchFIBU : public TFRBuchKonto
{
    Q_OBJECT

public:
    explicit TFRBuchFIBU(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBuchFIBU"));
    ~TFRBuchFIBU() override;

    QLabel* LblBetrag = nullptr;
    TZPFloatEdit* EDBetrag = nullptr;
    QLabel* LblUstProz = nullptr;
    QComboBox* EDUstProz = nullptr;
    TZPFloatEdit* EDUst = nullptr;
    QPushButton* BtnOK = nullptr;

    // "Buchen".
    std::function<void()> OnBuchen;

    bool UstAusKonto() const { return m_ustAusKonto; }
    // VAT = RoundToCents(p/100 x amount / (p/100 + 1)) with an amount other than 0 and a percent; then
    // "Buchen" is enabled, otherwise disabled.
    void UpdateUst();
    // Labels and VAT inputs of the kind (the code's first two characters).
    void SetBuchungsart(const QString& Code);
    // With the account's VAT flag on, the percent box shows the account's percent.
    void KontoChanged() override;

private:
    bool m_ustAusKonto = true;
};

// The booking input with the split panel below it: the prepared lines and "Übernehmen", "Abbruch",
// "Korrektur". The panel keeps its height while it is closed.
class TFRBuchFIBUSplit : public TFRBuchFIBU
{
    Q_OBJECT

public:
    explicit TFRBuchFIBUSplit(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRBuchFIBU"));
    ~TFRBuchFIBUSplit() override;

    QFrame* PASplit = nullptr;
    TZPDBGrid* GRSplit = nullptr;
    // Not named "SR...": the split list belongs to batch booking, not to the frame's ledger.
    TZPDataSource* SplitQuelle = nullptr;
    QPushButton* BtnSplitApply = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnKorr = nullptr;

    // Opens the panel at its remembered height (100 when that is below 50) or closes it, remembering it.
    void ZeigeSplit(bool Offen);
    int SplitHoehe() const { return m_hoehe; }

private:
    int m_hoehe = 100;
};
