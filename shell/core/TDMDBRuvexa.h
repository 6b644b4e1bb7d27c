#pragma once

#include "foundation/modules/TDMDBBasis.h"

#include <QStringList>
#include <array>

// The main program's connection module: reads the program ini of the configuration, takes the
// credentials from it or from the login dialog, connects with the user's SQL role, loads the option
// table into the options registry, reacts to a newer program version or a database already moved to
// the newer engine, switches the archive databases and reads the VAT percent.
//
// Its construction (AfterConstruction) ends either connected, or not connected with the error flag
// set (missing configuration, refused login, a program or engine update that ends the run).
class TDMDBRuvexa : public TDMDBBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBRuvexa)

public:
    explicit TDMDBRuvexa(QObject* owner = nullptr);

    // The connection's life cycle; then, while the error flag is clear, the archive databases, the
    // federal state and the VAT percent.
    void AfterConstruction() override;

    // The program ini (GetIniFilePath, else the application folder's "Ruvexa.ini") into the program
    // settings, then the credentials. A missing or unreadable file: "Fehler beim Lesen der Datei" with
    // the ini's name, and the application terminates.
    void ReadSettings() override;
    // The option table into the options registry, with the checks on its rows (program version,
    // engine, archived-until year, converter of the findings fields).
    void AfterConnect() override;
    // The login dialog (TDMDBGetRole).
    bool Login() override;

    // Whether the dialog is to be shown even with user and password in the ini; false.
    virtual bool ForceLogin() { return false; }
    // The DATENBANK setting as connection name, the credentials from the ini or the dialog into the
    // connection parameters, the role number. False when the dialog was cancelled.
    virtual bool ApplyCredentials();

    // Offers the update installer when the network has a newer program version than this one.
    void CheckProgramVersion(const QString& Text);
    // ARCHIVPFAD and ARCHIVSERVER of the ini replace folder and server of every archive database.
    void SwitchArchiveDatabases();

    // A program or engine update was started: the run must end.
    bool StopFlag() const { return m_stop; }
    QString UserName() const { return m_user; }
    QString RoleName() const { return m_role; }
    // The report menu sections of the ini ("MENU-Rechnung", "MENU-Buchung", "MENU-FIBU",
    // "MENU-Ausgabelisten", "MENU-Arbeitsplanung"): their key names.
    const std::array<QStringList, 5>& MenuLists() const { return m_menus; }
    // The VAT percent read at start (20.0 unless the database gives another).
    double UstProz() const { return m_ustProz; }
    // Why reading the program ini failed (for the program's log line); empty when it did not.
    QString SettingsError() const { return m_settingsError; }

protected:
    QString ConfigurationFileName() const override;
    // Credentials that replace the ini's before the credentials step: with user and password both set
    // no login dialog is shown; the role is left empty.
    void SetUserAndPassword(const QString& User, const QString& Password);
    // Only the main program offers the update installer (the other programs share this module).
    virtual bool IsMainProgram() const;

private:
    void ReadUstProz();
    // False when the connection was asked for a role the server did not give it.
    bool ConnectedRoleHolds();

    QString m_user, m_password, m_role;
    bool m_stop = false;
    std::array<QStringList, 5> m_menus;
    double m_ustProz = 20.0;
    QString m_settingsError;
};

// Reads the option table again into the options registry (direct values; rows "REP_..." only with
// reports). A database error shows "User hat keine Zugriffsberechtigung!" when the server refused
// and, in every case, sets the connection's error flag and terminates the application.
void ReloadDatabaseOptions(TDMDBBasis& Connection, bool WithReports);
