#pragma once

#include "shell/windows/FrameBasis.h"

#include <functional>

class QPushButton;
class TDMPerson;
class TZPDataSource;
class TZPDBCheckBox;
class TZPDBEdit;
class TZPDBEingabeCombo;
class TZPDBLookupEdit;

// The person frame "Adresse ": the person's names, street, house number, place, phones, e-mail and
// bank, bound to a person module (SetDataModule). Streets and places are chosen from the module's
// lists; an unknown street asks for its place ("Neue Straße"). Ctrl+N and Ctrl+B in the name edits
// move a word between first name and surname.
class TFRPerson : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRPerson(QWidget* owner = nullptr);
    ~TFRPerson() override;

    TZPDataSource* SRPerson = nullptr;
    TZPDataSource* SRAdresse = nullptr;
    TZPDataSource* SROrt = nullptr;
    TZPDataSource* SRBank = nullptr;
    TZPDataSource* SREingabe = nullptr;

    TZPDBEingabeCombo* CBAnrede = nullptr;
    TZPDBEingabeCombo* CBTitel = nullptr;
    TZPDBEdit* EDVorname = nullptr;
    TZPDBEdit* EDName1 = nullptr;
    TZPDBEdit* EDName2 = nullptr;
    TZPDBEdit* EDName3 = nullptr;
    TZPDBLookupEdit* CBStrasse = nullptr;
    TZPDBEdit* EDHausNr = nullptr;
    TZPDBLookupEdit* CBPlz = nullptr;
    TZPDBLookupEdit* CBOrt = nullptr;
    TZPDBEdit* EDStaat = nullptr;
    TZPDBEdit* EDTel1 = nullptr;
    TZPDBEdit* EDTel2 = nullptr;
    TZPDBEdit* EDTel3 = nullptr;
    TZPDBEdit* EDFax = nullptr;
    TZPDBEdit* EDWww = nullptr;
    TZPDBEdit* EDEmail = nullptr;
    TZPDBEdit* EDEmail2 = nullptr;
    TZPDBLookupEdit* CBBlz = nullptr;
    TZPDBEdit* EDBankname = nullptr;
    TZPDBEdit* EDKtoNr = nullptr;
    TZPDBEdit* EDIban = nullptr;
    TZPDBCheckBox* CBS1 = nullptr;
    TZPDBCheckBox* CBS2 = nullptr;
    TZPDBCheckBox* CBS3 = nullptr;
    TZPDBCheckBox* CBS4 = nullptr;
    TZPDBCheckBox* CBS5 = nullptr;
    TZPDBCheckBox* CBE1 = nullptr;
    TZPDBCheckBox* CBE2 = nullptr;
    TZPDBCheckBox* CBE8 = nullptr;
    QPushButton* BtnSpeichern = nullptr;

    // Asked before the person is saved; setting the flag to false vetoes the save.
    std::function<void(bool& CanSave)> OnBeforeSave;

    // The bound module when it is a person module.
    TDMPerson* GetPersonModule() const;
    // Shows the person: the data set reads again when the ID is another.
    void SetPersonID(const QVariant& ID);
    // OnBeforeSave, then the module's PostEdits; false when vetoed.
    bool Save();
    // "OK": finishes the input, saves and closes the owning window with OK.
    void BtnSpeichernClick();
    // By name, then SRPerson on the module's TAMaster.
    void BindDataSources() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An unknown street: a new street row and "Neue Straße"; Abbruch drops the row again.
    void NewStreet(const QString& Strasse);
    // A chosen street brings its place into the person row.
    void StreetChosen();
};
