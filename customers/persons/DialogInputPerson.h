#pragma once

#include "foundation/modules/TDMWZBasis.h"
#include "shell/windows/DialogBasis.h"
#include "shell/windows/FrameBasis.h"

class TZPDataSource;
class TZPDBComboBox;
class TZPDBEdit;

// The distinct streets (with postcode and place) and places of the database, as choices for an
// address typed into a document.
class TDMWZAdressInput : public TDMWZBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMWZAdressInput)

public:
    explicit TDMWZAdressInput(QObject* owner = nullptr);
    ~TDMWZAdressInput() override;

    // "SELECT DISTINCT PLZ, Ort, Staat FROM Ort"
    TZPDataSet* TAOrte = nullptr;
};

// The address fields of a document (an invoice or offer) that copies an address rather than pointing
// to a person: its edits are bound to Prefix + ANREDE ... of the caller's data set.
class TFRInputPerson : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRInputPerson(QWidget* owner = nullptr);
    ~TFRInputPerson() override;

    TZPDataSource* SRMaster = nullptr;
    TZPDBEdit* EDAnrede = nullptr;
    TZPDBEdit* EDTitel = nullptr;
    TZPDBEdit* EDVorname = nullptr;
    TZPDBEdit* EDName1 = nullptr;
    TZPDBEdit* EDName2 = nullptr;
    TZPDBEdit* EDName3 = nullptr;
    TZPDBEdit* EDStaat = nullptr;
    TZPDBComboBox* CBPlz = nullptr;
    TZPDBComboBox* CBOrt = nullptr;
    TZPDBComboBox* CBStrasse = nullptr;
    TZPDBEdit* EDHausNr = nullptr;
    TZPDBEdit* EDEmail = nullptr;
    TDMWZAdressInput* DMAdressInput = nullptr;

    // Binds every edit to Prefix + its field of the data set.
    void SetFeldPrefix(data::DataSet* DataSet, const QString& Prefix);
    // Fills the street, postcode and place choices (the places of the postcode when one is given).
    void FillLists(const QString& Plz = {});

private:
    QString m_lastPlz;
};

// "Person ändern": the address fields of a document; OK splits the house number into its number and
// the rest.
class TDLGInputPerson : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDLGInputPerson(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGInputPerson"));
    ~TDLGInputPerson() override;

    TFRInputPerson* FRInputPerson = nullptr;

    void SetFeldPrefix(data::DataSet* DataSet, const QString& Prefix);
    const QString& FeldPrefix() const { return m_prefix; }
    void BtnSpeichernClick() override;

private:
    QString m_prefix;
    data::DataSet* m_dataSet = nullptr;
};
