#pragma once

#include "shell/windows/FormMaske.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class TDBText;
class TEINPersonBezeichnung;
class TZPBemerkButton;
class TZPBitBtn;
class TZPDBText;
class TZPDataSource;

// Base of the windows of records that own a PERSON row (properties, customers, firms, tariffs,
// employees): the owner block on the master page, bound to the master data set of the module, and the
// address dialog kept for the window's whole life. A double click anywhere in the owner block opens
// the address; Ctrl+click on a phone number or an e-mail address starts the program configured for it.
class TFOMaskePerson : public TFOMaske
{
    Q_OBJECT

public:
    explicit TFOMaskePerson(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOMaskePerson"));
    ~TFOMaskePerson() override;

    void AfterConstruction() override;
    void DataModuleChanged() override;
    // The new record is kept only when its address dialog closed with OK.
    bool AcceptNewRecord() override;
    // Shows the address of the record's person (field PID) modally and reloads the owner block; true
    // when the dialog closed with OK, false without a dialog.
    virtual bool EditPerson(bool NummerEditable);
    // The address dialog of the window; a descendant may return its own class. Called once, after the
    // construction, so that the descendant's override is the one that runs.
    virtual TEINPersonBezeichnung* CreatePersonDialog();

    void BtnChangePersonClick();
    // Red for a data set whose EMAILPERMISSION is above 0, else black; for every e-mail text of the
    // window (the object window's address panel too).
    void DBLEmailGetText(QObject* Sender, QString& Text);
    // Ctrl+click on a phone text: the configured program with the normalised number.
    void MouseDownTelefon(TDBText* Sender, Qt::KeyboardModifiers Shift);
    // Ctrl+click on an e-mail text: the configured program, else a new mail in the mail program.
    void MouseDownEmail(TDBText* Sender, Qt::KeyboardModifiers Shift);

    // The information text when no phone program is configured.
    static QString LinkTelefonHelpText();

    TEINPersonBezeichnung* PersonDialog() const;
    TZPDataSource* SRPerson() const { return m_srPerson; }
    QGroupBox* GPPerson() const { return m_gpPerson; }
    TZPDBText* DBLName1() const { return m_dbLName1; }
    TZPDBText* DBLName2() const { return m_dbLName2; }
    TZPDBText* DBLName3() const { return m_dbLName3; }
    TZPDBText* DBLStrasse() const { return m_dbLStrasse; }
    TZPDBText* DBLPLZ() const { return m_dbLPLZ; }
    TZPDBText* DBLOrtsname() const { return m_dbLOrtsname; }
    QLabel* LblTel() const { return m_lblTel; }
    TZPDBText* DBLTel1() const { return m_dbLTel1; }
    TZPDBText* DBLTel2() const { return m_dbLTel2; }
    QLabel* LbEMail() const { return m_lbEMail; }
    TZPDBText* DBLEmail() const { return m_dbLEmail; }
    TZPBemerkButton* BemPerson() const { return m_bemPerson; }
    TZPBitBtn* BtnChangePerson() const { return m_btnChangePerson; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnsurePersonDialog();
    void BindPersonDialog();
    // Starts the program of the setting with the value as one argument; false when none is configured.
    static bool StartLinkProgram(const QString& setting, const QString& value);

    QPointer<TEINPersonBezeichnung> m_personDialog;
    bool m_dialogCreated = false;
    TZPDataSource* m_srPerson = nullptr;
    QGroupBox* m_gpPerson = nullptr;
    TZPDBText* m_dbLName1 = nullptr;
    TZPDBText* m_dbLName2 = nullptr;
    TZPDBText* m_dbLName3 = nullptr;
    TZPDBText* m_dbLStrasse = nullptr;
    TZPDBText* m_dbLPLZ = nullptr;
    TZPDBText* m_dbLOrtsname = nullptr;
    QLabel* m_lblTel = nullptr;
    TZPDBText* m_dbLTel1 = nullptr;
    TZPDBText* m_dbLTel2 = nullptr;
    QLabel* m_lbEMail = nullptr;
    TZPDBText* m_dbLEmail = nullptr;
    TZPBemerkButton* m_bemPerson = nullptr;
    TZPBitBtn* m_btnChangePerson = nullptr;
};
