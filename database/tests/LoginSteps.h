#pragma once
// The administrator's steps to add a login, as the README gives them: the SQL block after the marker
// "<!-- login steps: embedded -->" or "<!-- login steps: server -->", with its placeholders filled in, run
// by Firebird's isql as the README says, and the login then checked as the program's start checks it.
#include "database/tests/RoleRights.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace loginsteps {

// The README's SQL block of that kind ("embedded" or "server"); empty when there is none.
inline QString readmeBlock(const char* kind)
{
    QFile readme(ruvexa::BuildSourceDir() + QStringLiteral("/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype marker =
        text.indexOf(QStringLiteral("<!-- login steps: %1 -->").arg(QLatin1String(kind)));
    if (marker < 0) return {};
    const qsizetype start = text.indexOf(QStringLiteral("```sql\n"), marker);
    const qsizetype end = text.indexOf(QStringLiteral("\n```"), start);
    if (start < 0 || end < 0) return {};
    return text.mid(start + 7, end - start - 7);
}

struct Login
{
    QString name;
    QString role;
    QString shown;
    QString password;
};

inline QString filledIn(QString block, const Login& login)
{
    return block.replace(QStringLiteral("<name>"), login.name)
        .replace(QStringLiteral("<rolle>"), login.role)
        .replace(QStringLiteral("<anzeigename>"), login.shown)
        .replace(QStringLiteral("<kennwort>"), login.password);
}

// The statements run by isql-fb on that database as that user, as the administrator types them.
inline void runIsql(const QString& database, const QString& user, const QString& password, const QString& sql)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"), user};
    if (!password.isEmpty()) arguments << QStringLiteral("-password") << password;
    isql.start(QStringLiteral("isql-fb"), arguments << database);
    ASSERT_TRUE(isql.waitForStarted(-1));
    isql.write((sql + QStringLiteral("\nQUIT;\n")).toUtf8());
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(-1));
    const QString out = QString::fromUtf8(isql.readAll());
    EXPECT_EQ(isql.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("Statement failed"))) << out.toStdString();
}

// The login as the program's start sees it: the server gives the connection the role the login list
// names, and the role's rights hold (only the master writes the login list).
inline void checkLogin(fb::Database& db, const Login& login)
{
    fb::Transaction tr(db);
    const QVariantList who = fb::Statement::selectRow(
        db, tr, QStringLiteral("SELECT TRIM(CURRENT_USER), TRIM(CURRENT_ROLE) FROM RDB$DATABASE"));
    EXPECT_EQ(who, (QVariantList{login.name, login.role}));
    const QVariantList listed = fb::Statement::selectRow(
        db, tr,
        QStringLiteral("SELECT TRIM(ROLLE), SACHBEARBEITER FROM DBUSER WHERE NAME = '%1'").arg(login.name));
    EXPECT_EQ(listed, (QVariantList{login.role, login.shown}));
    tr.commit();
    EXPECT_EQ(rolerights::allowed(db, QStringLiteral("UPDATE DBUSER SET SACHBEARBEITER = SACHBEARBEITER")),
              login.role == QLatin1String("ROLLE_MEISTER"))
        << login.role.toStdString();
}

} // namespace loginsteps
