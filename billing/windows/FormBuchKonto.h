#pragma once

#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/windows/DialogBasis.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QRadioButton;
class TZPComboBox;
class TZPDataSource;
class TZPEdit;
class TZPFloatEdit;
class TZPLookupEdit;

// "Buchhaltungskonto editieren/anlegen": one account of the chart of accounts, the current row of the
// account list of the general master data window (a new row when it appended one). The VAT accounts
// and all accounts are the choice lists of the VAT account and the additional account. OK writes the
// row (posts it) and keeps a settlement kind on this one account; the master data window saves. Any
// other close cancels what the dialog had put into the row.
class TFOBuchKonto : public TDLGBasis, public IBuchKontoDialog
{
    Q_OBJECT

public:
    explicit TFOBuchKonto(QWidget* owner = nullptr);
    ~TFOBuchKonto() override;

    TZPEdit* EDNummer = nullptr;
    TZPEdit* EDBezeichnung = nullptr;
    // The kind names in the dialog's own order; the stored value is always the kind of the name.
    TZPComboBox* CBKontoart = nullptr;
    QRadioButton* RBUst = nullptr;
    QRadioButton* RBVorsteuer = nullptr;
    QRadioButton* RBKeineSteuer = nullptr;
    // "0", "10", "20"; the account stores an integer.
    TZPComboBox* CBUstProz = nullptr;
    TZPLookupEdit* EDUstKonto = nullptr;
    QCheckBox* CBAktiv = nullptr;
    QCheckBox* CBSichtbar = nullptr;
    // The VAT-return codes; the stored value is the item's position.
    TZPComboBox* CBUvaCode = nullptr;
    TZPLookupEdit* EDZusatzKonto = nullptr;
    TZPFloatEdit* EDZusatzProz = nullptr;
    TZPEdit* EDRechHinweis = nullptr;
    TZPEdit* EDStGrundlage = nullptr;
    TZPEdit* EDTaxCode = nullptr;
    QLabel* LblRcTyp = nullptr;
    TZPComboBox* CBRcTyp = nullptr;
    QLabel* LblVerrechnungsart = nullptr;
    TZPComboBox* CBVerrechnungsart = nullptr;
    TZPDataSource* SRUstKonten = nullptr;
    TZPDataSource* SRZusatzKonten = nullptr;

    // Edits the current row of Konto; nothing happens without Konto or UstKonten.
    int ShowKonto(data::DataSet* Konto, data::DataSet* UstKonten, data::DataSet* ZusatzKonten);
    // The same for a new account.
    int ShowNeuesKonto(data::DataSet* Konto, data::DataSet* UstKonten, data::DataSet* ZusatzKonten);

    // IBuchKontoDialog: a row the window appended is a new account.
    void SetKontoDataSets(data::DataSet* Konto, data::DataSet* UstKonten,
                          data::DataSet* ZusatzKonten) override;
    int ShowModal() override;

    bool NeuesKonto() const { return m_neu; }
    // The row's values into the controls.
    void LoadKonto();
    // The controls into the row, posted; false (with the reason shown) keeps the dialog open and writes
    // nothing the dialog refused.
    bool StoreKonto();
    // Every other account of the list that carries the settlement kind of the current one loses it.
    void ClearVerrechnungsart();

    // The radio buttons and the percent box: the VAT account and the percent only with tax, "Keine
    // Steuer" sets 0 % and no VAT account, "Ust" offers the output-VAT accounts, "Vorsteuer" the
    // input-VAT accounts. With Vorschlagen a VAT account of another rate than the percent gives way to
    // the first one of the kind with that rate, so that 10 % are not booked as 20 %.
    void SteuerGeaendert(bool Vorschlagen = true);
    // The settlement kind only for revenue accounts (kind 1).
    void KontoartGeaendert();

    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;

private:
    int zeigen();
    // The VAT list to the kind of the tax choice; whether the filter changed.
    bool ustKontenFiltern();
    // The VAT list onto the first account of the percent when the one it stands on has another rate;
    // whether it moved.
    bool ustKontoZumSatz();

    QPointer<data::DataSet> m_konto;
    QPointer<data::DataSet> m_ustKonten;
    QPointer<data::DataSet> m_zusatzKonten;
    bool m_neu = false;
    bool m_laden = false;
};
