#pragma once

#include "foundation/data/TDMDBConnect.h"

#include <functional>

class TFOLogin;

// The login: a connection of its own under the built-in service account reads the user list and the
// user's role; the dialog "Datenbank Login" asks for user and password. Lives for one login only.
class TDMDBGetRole : public TDMDBConnect
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMDBGetRole)

public:
    // Takes the database name of an owning connection module.
    explicit TDMDBGetRole(QObject* owner = nullptr);
    // Commits the transaction when it is active, disconnects.
    ~TDMDBGetRole() override;

    // Connects (a failure leaves the module unconnected).
    void AfterConstruction() override;
    // The service account's user name and password.
    void BeforeConnect() override;

    // "SELECT ROLLE FROM DBUSER WHERE NAME=:NAME"; empty when not connected or on any error.
    QString GetRole(const QString& Name);
    // Names and clerks of DBUSER in row order; older databases without the clerk column give names
    // with empty clerks.
    void FillUserList(QStringList& Items, QStringList& Clerks);
    // Shows the dialog with the user list. On OK: the typed or chosen user, the password and the
    // user's role; the clerk of the chosen user becomes the clerk name. Whether OK was pressed.
    bool Login(QString& User, QString& Password, QString& Role);

    // Replaces the modal run of the dialog (tests, programs without windows): the function fills the
    // dialog's fields and returns whether it was accepted. Null restores the modal dialog.
    static void SetDialogRunner(std::function<bool(TFOLogin& dialog)> runner);
};
