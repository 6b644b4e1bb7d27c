#pragma once

#include "shell/FormBasisSuche.h"

class QCheckBox;
class TZPDataSet;
class TZPTransaction;

// The person search form: occupants, customers, parties and contacts through the person search
// procedure (the kind boxes filter the fetched rows on the client), or, with "Rechnungen", invoices by
// year, firm, number and their customer's name and address. The result is the object number.
class TFOSucheRV : public TFOBasisFIBSuche
{
    Q_OBJECT

public:
    explicit TFOSucheRV(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOSucheRV"));
    ~TFOSucheRV() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMaster = nullptr;

    QLineEdit* EDName1 = nullptr;
    QLineEdit* EDStrasse = nullptr;
    QLineEdit* EDPlz = nullptr;
    QLineEdit* EDOrt = nullptr;
    QLineEdit* EDTel = nullptr;
    QLineEdit* EDKehrbuch = nullptr;
    QLineEdit* EDRoute = nullptr;
    QLineEdit* EDRoutenname = nullptr;
    QLineEdit* EDSuchcode = nullptr;
    QFrame* PARechnung = nullptr;
    QLineEdit* EDJahr = nullptr;
    QLineEdit* EDFirma = nullptr;
    QLineEdit* EDRechNr = nullptr;
    QCheckBox* CBObjekt = nullptr;
    QCheckBox* CBKunde = nullptr;
    QCheckBox* CBPartei = nullptr;
    QCheckBox* CBKontakt = nullptr;
    QCheckBox* CBRechnung = nullptr;

    bool InvoiceMode() const;
    // Installs the statement of the mode, shows or hides the invoice fields and the phone field.
    virtual void ApplyMode();
    void SetSearchParams() override;
    void SetSearchConditions() override;
    void SetSearchOrder() override;
    void GetLocateValues(QStringList& Values, QString& Fields) override;
    // The kind boxes: "Rechnungen" excludes the four person kinds; the result is reopened.
    void KindClicked(QCheckBox* Box);
    // Leaving the invoice number: the result is fetched anew with all fields.
    void EDRechNrExit();
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_inKindClick = false;
    QLabel* m_lblTel = nullptr;
};

// "Suche": the object search of the appointment windows.
class TFOSuche : public TFOSucheRV
{
    Q_OBJECT

public:
    explicit TFOSuche(QWidget* owner = nullptr);
    void AfterConstruction() override;
};
