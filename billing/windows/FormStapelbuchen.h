#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TDMStapelbuchen;
class TFOBasisJournal;
class TFRBuchFIBUSplit;
class TFRKontoname;
class TZPDateEdit;
class TZPLookupEdit;

// "Stapelbuchen": one booking line after another (kind, credit account, supplier, text, voucher, amount,
// VAT, debit account), booked at once or gathered in the split list; learned rules propose accounts,
// supplier and amount from the words of the text. The debit ledger shows below the input, the credit
// ledger in the journal window beside it, which lives and goes with this window.
class TFOStapelbuchen : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOStapelbuchen(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("FOStapelbuchen"));
    ~TFOStapelbuchen() override;

    // The kind box's texts; the code is the first two characters.
    static QStringList Buchungsarten();

    QFrame* PAFirma = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    TZPLookupEdit* EDFirma = nullptr;
    QComboBox* EDBuchungsart = nullptr;
    TFRKontoname* FRHabenkonto = nullptr;
    QCheckBox* CBSplit = nullptr;
    QFrame* PABuchungsParam = nullptr;
    TFRKontoname* FRZwischenkonto = nullptr;
    TZPLookupEdit* EDLieferant = nullptr;
    TZPLookupEdit* EDText = nullptr;
    TZPLookupEdit* EDBelegnummer = nullptr;
    QLineEdit* EDBeleg = nullptr;
    QLabel* LblLieferdatum = nullptr;
    TZPDateEdit* EDLieferdatum = nullptr;
    QPlainTextEdit* EDBuchtext = nullptr;
    TFRBuchFIBUSplit* FRBuchFIBU = nullptr;
    QPointer<TFOBasisJournal> Journal;

    TDMStapelbuchen* Module() const;
    QString Buchungsart() const;

    void InitControls() override;
    void DataModuleChanged() override;
    void AfterConstruction() override;
    void UpdateControls() override;
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;

    void Buchen();
    void ClearInput();
    // Trigger 1 the kind box was left, 2 the text field, 3 the supplier field.
    void SchlageRegelVor(int Trigger);
    void SetBuchungsart();
    void FocusInput();
    void KontoChanged(QObject* Sender);
    void CBSplitClick();
    void BtnSplitApplyClick();
    void BtnSplitCancelClick();
    void BtnKorrClick();
    void EDDatumChange();
    void EDFirmaChange();
    void EDBelegnummerExit();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Registers "TFOStapelbuchen" with the main window's factory ("MENStapelbuchen").
void RegisterStapelbuchenWindow();
