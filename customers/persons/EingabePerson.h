#pragma once

#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/interfaces/IPersonDialogs.h"
#include "shell/windows/EingabeBasis.h"

#include <QVariant>
#include <functional>

class QPushButton;
class QRadioButton;
class TDMPerson;
class TFRNummer;
class TFRPerson;
class TFRWohnung;
class TZPDBEingabeCombo;

// "Adressdaten eingeben": the person frame with its OK button, shown modally by its caller. OK saves
// through the frame and closes with mrOk; any other close throws the person's pending input away.
class TEINPerson : public TEINBasis, public IPersonAddressDialog, public IPersonEditDialog
{
    Q_OBJECT

public:
    explicit TEINPerson(QWidget* owner = nullptr, const QString& name = QStringLiteral("EINPerson"));
    ~TEINPerson() override;

    TFRPerson* FRPerson = nullptr;

    // Binds the person frame to the module.
    void SetPersonModule(TDMPerson* Module);
    TDMPerson* PersonModule() const;
    // The close result of "Löschen" (mrOk and mrCancel as the message boxes have them).
    static constexpr int ModalAbort = IPersonEditDialog::Deleted;
    // Shows the window modally until it closes; the close result (mrOk, mrCancel, ModalAbort).
    int ShowModal() override;
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int Result);
    // The close hook: the person's pending input is cancelled unless the window closed with OK.
    void InputClosed() override;
    // The general master data window's address dialog: the person of that module, shown modally.
    void ShowPerson(TDMModuleVater* PersonModule, const QVariant& PersonID) override;
    // Windows of other subsystems: the person of that module, or a new one for an empty ID.
    QVariant EditPerson(TDMModuleVater* PersonModule, const QVariant& PersonID, const QString& NummerCaption) override;

protected:
    // Loads the person into the frame (the number line's caption where the window has one).
    virtual void LoadPerson(const QVariant& PersonID, const QString& NummerCaption);

    void showEvent(QShowEvent* event) override;

private:
    int m_modalResult = 0;
};

// "Adresseingabe": the person with its number line above.
class TEINPersonBezeichnung : public TEINPerson
{
    Q_OBJECT

public:
    explicit TEINPersonBezeichnung(QWidget* owner = nullptr,
                                   const QString& name = QStringLiteral("EINPersonBezeichnung"));
    ~TEINPersonBezeichnung() override;

    TFRNummer* FRNummer = nullptr;

    // "INVISIBLE" hides the number line; another caption is shown when not empty. Loads the person and
    // focuses the salutation, or the number with its text selected when it may be edited.
    void SetPerson(const QVariant& PersonID, const QString& NummerCaption, bool NummerEditable);
    // The person frame's save veto: "?" is no number.
    void CheckNummer(bool& CanSave);
    void InputClosed() override;

protected:
    void LoadPerson(const QVariant& PersonID, const QString& NummerCaption) override;
};

// The address window of a party: the flat frame, and "Wohnung" or "Rechnung" to switch between the
// occupant and the invoice recipient.
class TEINPersonPartei : public TEINPersonBezeichnung
{
    Q_OBJECT

public:
    explicit TEINPersonPartei(QWidget* owner = nullptr, const QString& name = QStringLiteral("EINPersonPartei"));
    ~TEINPersonPartei() override;

    TFRWohnung* FRWohnung = nullptr;
    QRadioButton* RBWohnung = nullptr;
    QRadioButton* RBRechnung = nullptr;
    QVariant WohnungsPersonID;
    QVariant RechnungsPersonID;
    // Creates a new invoice recipient and stores its ID in RechnungsPersonID.
    std::function<void(TEINPersonPartei* Dialog)> OnRechnungsPerson;
    // True when the customer number may be used.
    std::function<bool(const QString& Nummer)> OnCheckKundennummer;

    // The number button: a party without customer number gets one built from its property and
    // running number, offered to OnCheckKundennummer.
    void NummerClick();
    // "Wohnung" (false) or "Rechnung" (true) was chosen.
    void ChoosePerson(bool Rechnung);
};

// "Adressbucheintrag bearbeiten": the number line is the address-book number, with its category.
class TEINPersonAdrBuch : public TEINPersonBezeichnung
{
    Q_OBJECT

public:
    explicit TEINPersonAdrBuch(QWidget* owner = nullptr, const QString& name = QStringLiteral("EINPersonAdrBuch"));
    ~TEINPersonAdrBuch() override;

    TZPDBEingabeCombo* CBKategorie = nullptr;
};

// The person window with "Löschen", which closes with ModalAbort: the caller then removes the person
// reference.
class TEINPersonDelete : public TEINPerson
{
    Q_OBJECT

public:
    explicit TEINPersonDelete(QWidget* owner = nullptr, const QString& name = QStringLiteral("EINPersonDelete"));
    ~TEINPersonDelete() override;

    QPushButton* BtnLoeschen = nullptr;
};
