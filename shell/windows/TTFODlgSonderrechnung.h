#pragma once

#include "shell/windows/FormBasis.h"

class IRechnungSonderarbeit;
class QCheckBox;
class QLabel;
class TDBField;
class TUpDown;
class TZPBitBtn;
class TZPDataSource;
class TZPDateEdit;
class TZPEdit;
class TZPListBox;
class TZPLookupEdit;

// "Sonderarbeit verrechnen": the modeless companion of the billing window for special works. It
// steps through the window's list of works done and not yet billed (SRTermin) and bills the current
// work, or every listed one, with the invoice template chosen in LBMusterrechnung; it bills a work
// to the party of its flat, bills the work order behind it, or takes it off the list unbilled.
//
// The billing window creates the dialog once, binds SRTermin to its list of works, SREingabe to its
// revenue groups (TYPWERT, NAME) and its special-work module as the data module (SetDataModule); the
// module is reached through IRechnungSonderarbeit. Failures of the billing reach the caller.
class TTFODlgSonderrechnung : public TFOBasis
{
    Q_OBJECT

public:
    explicit TTFODlgSonderrechnung(QWidget* owner = nullptr);
    ~TTFODlgSonderrechnung() override;

    // The bound data module when it is the special-work module, else nullptr.
    IRechnungSonderarbeit* SonderarbeitModule() const;

    // Fills LBMusterrechnung anew: the templates of the revenue group named in EDGruppe (all groups
    // when the text names none) whose name contains the text of EDFilter.
    void RefreshTemplateList();

    // The buttons' actions.
    void BtnOKClick();
    void BtnAufParteiClick();
    void BtnNichtClick();
    void BtnBackClick();
    void BtnNextClick();
    void BtnAuftragClick();
    void BtnAuftragZeigenClick();

    TZPDataSource* SRTermin() const { return m_srTermin; }
    TZPDataSource* SREingabe() const { return m_srEingabe; }
    TZPEdit* EDRechnungskreis() const { return m_edRechnungskreis; }
    TUpDown* UDRechnungskreis() const { return m_udRechnungskreis; }
    TZPDateEdit* EDRechDat() const { return m_edRechDat; }
    TZPLookupEdit* EDGruppe() const { return m_edGruppe; }
    TZPEdit* EDFilter() const { return m_edFilter; }
    TZPListBox* LBMusterrechnung() const { return m_lbMusterrechnung; }
    QCheckBox* CBAlle() const { return m_cbAlle; }
    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BtnAufPartei() const { return m_btnAufPartei; }
    TZPBitBtn* BtnNicht() const { return m_btnNicht; }
    TZPBitBtn* BtnBack() const { return m_btnBack; }
    TZPBitBtn* BtnNext() const { return m_btnNext; }
    TZPBitBtn* BtnAuftrag() const { return m_btnAuftrag; }
    TZPBitBtn* BtnAuftragZeigen() const { return m_btnAuftragZeigen; }
    TDBField* SFBParteiID() const { return m_sfbParteiID; }
    TDBField* DBAuftrag() const { return m_dbAuftrag; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen template located in the template module's master data set; false (after the error
    // box when none is chosen) when billing cannot go on.
    bool LocateTemplate(IRechnungSonderarbeit* module);
    // The invoice circle of EDRechnungskreis; false after an error box when the text is no number
    // of the up-down's range.
    bool ReadRechnungskreis(int& Rechnungskreis);
    // "Auf Partei" while the current work has a party, the order buttons while it has an order.
    void UpdateOptionalButtons();

    TZPDataSource* m_srTermin;
    TZPDataSource* m_srEingabe;
    QLabel* m_lblRechnungskreis;
    TZPEdit* m_edRechnungskreis;
    TUpDown* m_udRechnungskreis;
    QLabel* m_lblRechDat;
    TZPDateEdit* m_edRechDat;
    QLabel* m_lblGruppe;
    TZPLookupEdit* m_edGruppe;
    QLabel* m_lblFilter;
    TZPEdit* m_edFilter;
    TZPListBox* m_lbMusterrechnung;
    QCheckBox* m_cbAlle;
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnAufPartei;
    TZPBitBtn* m_btnNicht;
    TZPBitBtn* m_btnBack;
    TZPBitBtn* m_btnNext;
    TZPBitBtn* m_btnAuftrag;
    TZPBitBtn* m_btnAuftragZeigen;
    TDBField* m_sfbParteiID;
    TDBField* m_dbAuftrag;
};
