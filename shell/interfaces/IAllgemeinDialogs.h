#pragma once

#include <QString>
#include <QVariant>

class TDMModuleVater;
namespace data {
class DataSet;
}

// The dialogs of the general master data window that higher subsystems build; each is made through the
// window factory by its class name and used through these interfaces.

// "TFOBuchKonto": edits the current row of the account set (a new row when the window appended one),
// with the VAT accounts and the additional accounts as choice lists.
class IBuchKontoDialog
{
public:
    virtual ~IBuchKontoDialog() = default;
    virtual void SetKontoDataSets(data::DataSet* Konto, data::DataSet* UstKonten, data::DataSet* ZusatzKonten) = 0;
    // The close result (mrOk, mrCancel).
    virtual int ShowModal() = 0;
};

// "TEINPerson": the address dialog on the person module, showing one person.
class IPersonAddressDialog
{
public:
    virtual ~IPersonAddressDialog() = default;
    virtual void ShowPerson(TDMModuleVater* PersonModule, const QVariant& PersonID) = 0;
};

// "TMSChangeGemeinde", "Gemeinden zusammenfassen": the new number, name and whether the contact person
// goes with it, for the old municipality shown.
class IChangeGemeindeDialog
{
public:
    virtual ~IChangeGemeindeDialog() = default;
    virtual void SetGemeinden(data::DataSet* Gemeinden, const QString& AltAnzeige, bool Ansprechpartner) = 0;
    virtual int ShowModal() = 0;
    virtual QString NeueNummer() const = 0;
    virtual QString NeuerName() const = 0;
    virtual bool Ansprechpartner() const = 0;
};
