/*
 * Reads the users and their roles over a second connection and runs the login dialog with them.
 * AfterConstruction connects, which calls BeforeConnect for the login lines; Login then fills the
 * dialog through FillUserList, takes the answer and asks GetRole for the role. A failed look-up
 * gives an empty result instead of an exception, so the dialog still opens without a user list.
 */
#include "foundation/data/TDMDBGetRole.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TFOLogin.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <cstdio>

namespace {

std::function<bool(TFOLogin&)>& runner()
{
    // Being local to the function, the object is constructed at its first use, whatever the order
    // in which static objects of other units are set up.
    static std::function<bool(TFOLogin&)> r;
    return r;
}

} // namespace

TDMDBGetRole::TDMDBGetRole(QObject* owner) : TDMDBConnect(owner)
{
    setObjectName(QStringLiteral("DMDBGetRole"));
    DBParams().clear();
    // With any other owner, or none, the database name stays empty until someone sets it.
    if (auto* connection = qobject_cast<TDMDBConnect*>(owner)) SetDatabaseName(connection->DatabaseName());
}

TDMDBGetRole::~TDMDBGetRole()
{
    try {
        if (Transaction().isActive()) Transaction().commit();
        // This only suspends the connection; the base class destructor runs next and detaches if
        // it is still attached.
        CloseDatabase();
    } catch (...) {
        // a read-only look-up leaves nothing to keep
    }
}

void TDMDBGetRole::AfterConstruction()
{
    Connect();
}

void TDMDBGetRole::BeforeConnect()
{
    // The service account may read the login list, through its role, and nothing more.
    DBParams() << QStringLiteral("user_name=") + GetServiceUser()
               << QStringLiteral("password=") + GetServicePassword()
               << QStringLiteral("sql_role_name=") + ServiceRole();
}

QString TDMDBGetRole::GetRole(const QString& Name)
{
    if (!Connected()) return {};
    try {
        fb::Statement st(DB(), Transaction());
        st.prepare(QStringLiteral("SELECT ROLLE FROM DBUSER WHERE NAME=:NAME"));
        st.setParam(QStringLiteral("NAME"), Name);
        st.execute();
        const QString role = st.fetch() ? st.value(0).toString() : QString();
        st.close();
        return role;
    } catch (...) {
        return {};
    }
}

void TDMDBGetRole::FillUserList(QStringList& Items, QStringList& Clerks)
{
    if (!Connected()) return;
    try {
        fb::Statement st(DB(), Transaction());
        st.prepare(QStringLiteral("SELECT NAME, Sachbearbeiter FROM DBUSER"));
        st.execute();
        // Both lists grow by one entry a row, because Login uses a position in the user list as
        // the index into the clerks.
        while (st.fetch()) {
            Items << st.value(0).toString();
            Clerks << st.value(1).toString();
        }
    } catch (...) {
        // Older databases have no clerk column.
        try {
            fb::Statement st(DB(), Transaction());
            st.prepare(QStringLiteral("SELECT NAME FROM DBUSER"));
            st.execute();
            while (st.fetch()) {
                Items << st.value(0).toString();
                Clerks << QString();
            }
        } catch (...) {
            // no list: the user types the name
        }
    }
}

bool TDMDBGetRole::Login(QString& User, QString& Password, QString& Role)
{
    TFOLogin dialog;
    dialog.LblDatenbank()->setText(DatabaseName());
    QStringList names, clerks;
    FillUserList(names, clerks);
    dialog.EDUser()->addItems(names);
    // Filling an empty combo box selects its first entry; index and text are reset so that no user
    // is suggested.
    dialog.EDUser()->setCurrentIndex(-1);
    dialog.EDUser()->setEditText(QString());
    bool ok = false;
    // The runner is asked before the platform, so a replaced dialog also works offscreen.
    if (runner()) {
        ok = runner()(dialog);
    } else if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Without a screen nobody can log in: as if the dialog were cancelled.
        std::fputs(
            "Datenbank Login: ohne Bildschirm nicht möglich (USERNAME und PASSWORT der Ini-Datei fehlen)\n",
            stderr);
    } else {
        ok = dialog.exec() == QDialog::Accepted;
    }
    // After a cancel the three output arguments and the clerk name keep their earlier values.
    if (!ok) return false;
    User = dialog.EDUser()->currentText();
    Password = dialog.EDPW()->text();
    Role = GetRole(User);
    // The match ignores case, so a typed "ANNA" finds the entry "Anna" and its clerk. A name not
    // in the list gives -1 and sets an empty clerk name, so none is left over from before.
    const int index = dialog.EDUser()->findText(User, Qt::MatchFixedString);
    SetClerkName(index >= 0 && index < clerks.size() ? clerks[index] : QString());
    return true;
}

void TDMDBGetRole::SetDialogRunner(std::function<bool(TFOLogin&)> r)
{
    runner() = std::move(r);
}
