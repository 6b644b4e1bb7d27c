#pragma once

#include "customers/persons/FormMaskePerson.h"

#include <QList>
#include <functional>

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class TDMKunde;
class TMSEmailSyntax;
class TZPBemerkButton;
class TZPBitBtn;
class TZPDBCheckBox;
class TZPDBComboBox;
class TZPDBCtrlGrid;
class TZPDBEdit;
class TZPDBLookupCombo;
class TZPDBMemo;
class TZPDBRadioButton;
class TZPDBText;
class TZPDataSource;

// "Kundenverwaltung": the customer with its person, its billing settings and SEPA mandate, the
// e-mail invoice syntax, and the customer's properties and invoices, one panel each; a double click on
// a property or an invoice asks the open property or invoice windows to move there.
class TFOKunde : public TFOMaskePerson
{
    Q_OBJECT

public:
    explicit TFOKunde(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOKunde"));
    ~TFOKunde() override;

    void InitControls() override;
    void DataModuleChanged() override;
    void OptionChanged(int Number, const QVariant& Value) override;
    // The page decides which lists are open: the master page the bank accounts, "Objekte" the
    // properties, "Rechnungen" the invoices.
    void UpdateControls() override;
    // The address dialog with its number edit on the customer number.
    TEINPersonBezeichnung* CreatePersonDialog() override;
    // A customer still in use stays; the module has told the user why.
    void DeleteRecord() override;

    TDMKunde* Module() const { return m_module; }

    // "Eingabefenster für Syntax": on OK the customer's EMAILSYNTAX becomes the composed text and the
    // row is posted.
    void BtnEmailSyntaxClick();
    // Double click on the IBAN panel: the SEPA mandate of the customer; on OK the payment type follows
    // the mandate's IBAN (direct debit with one, paying-in form without). The row is read again in any
    // case.
    void SepaMandatClick();
    // Double click on a property or invoice panel, or "Sucht das Objekt": MSG_LOCATE with
    // ["OBJEKT", number] on page "Objekte", else ["RECHNUNG", [JAHR, FIRMA, RECHNR]].
    void SucheObjekt();
    // "Zweizeilige Anzeige": switches option 90.
    void ZweizeiligClick();

    // Red from one cent upwards.
    static bool SaldoRot(double Saldo);

    // The syntax dialog; true on OK. Without one, the dialog is shown modally.
    std::function<bool(TMSEmailSyntax& Dialog)> ShowSyntaxDialog;

    QWidget* TSKundenstamm = nullptr;
    QWidget* TSObjekte = nullptr;
    QWidget* TSRechnungen = nullptr;
    TZPDBEdit* DBEmailSyntax = nullptr;
    TZPBitBtn* BtnEmailSyntax = nullptr;
    TZPDBText* DBLBetreff = nullptr;
    TZPBitBtn* BtnSucheObjekt = nullptr;
    QFrame* PASepa = nullptr;
    TZPDBText* DBIban = nullptr;
    TZPDBText* DBBic = nullptr;
    TZPDBComboBox* DBZahlungsart = nullptr;
    TZPDBComboBox* DBFormular = nullptr;
    TZPDBComboBox* DBVerrechnungsart = nullptr;
    TZPDBLookupCombo* DBBank = nullptr;
    TZPDBRadioButton* DBMahntyp[4] = {};
    TZPDBMemo* DBRechtext = nullptr;
    TZPDBCheckBox* DBDetail = nullptr;
    TZPDBCheckBox* DBERechnung = nullptr;
    TZPDBCheckBox* DBRechnungDrucken = nullptr;
    TZPDBCtrlGrid* GridObjekt = nullptr;
    TZPDBCtrlGrid* GridRechnung = nullptr;
    TZPDBText* DBRechNr = nullptr;
    TZPDBText* DBSaldo = nullptr;
    QMenu* PMRechnung = nullptr;
    QAction* MENZweizeilig = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRRechnung = nullptr;
    TZPDataSource* SRBankkonto = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildStammdaten(QWidget* Page);
    void BuildObjekte();
    void BuildRechnungen();
    TZPBemerkButton* NotizButton(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field);
    void RechnungPaint();
    void SetZweizeilig(bool On);
    // The panels fill their page: properties at 25 pixels, invoices below their header.
    void FitGrids();

    TDMKunde* m_module = nullptr;
    QWidget* m_rechnungKopf = nullptr;
    QList<QWidget*> m_zweiteZeile;
};

void RegisterKundeWindow();
