#pragma once

#include "shell/search/FormBasisSuche.h"

class QCheckBox;
class TZPAppStorage;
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
    // The mode whose statement ApplyMode installed last.
    bool InvoiceStatement() const { return m_invoiceStatement; }
    void SetSearchParams() override;
    void SetSearchConditions() override;
    void SetSearchOrder() override;
    void GetLocateValues(QStringList& Values, QString& Fields) override;
    // The kind boxes: "Rechnungen" excludes the four person kinds. An open result follows the choice: a
    // kind checked is fetched anew (the search procedure returns only the kinds asked for), a kind
    // unchecked only hides its fetched rows. A closed result stays closed until the next search.
    void KindClicked(QCheckBox* Box);
    // Leaving the invoice number: the result is fetched anew with all fields.
    void EDRechNrExit();
    void TAMasterFilterRecord(data::DataSet& DataSet, bool& Accept);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The kind boxes come back from the form storage: a restored "Rechnungen" needs its statement.
    void FormStorageAfterRestorePlacement() override;

private:
    void refilter();

    bool m_inKindClick = false;
    bool m_invoiceStatement = false;
    QLabel* m_lblTel = nullptr;
};

// "Suche": the object search of the appointment windows. Its grid keeps the user's column layout under
// "Ruvexa\Suche".
class TFOSuche : public TFOSucheRV
{
    Q_OBJECT

public:
    explicit TFOSuche(QWidget* owner = nullptr);
    ~TFOSuche() override;
    void AfterConstruction() override;

    TZPAppStorage* GridStorage = nullptr;
};
