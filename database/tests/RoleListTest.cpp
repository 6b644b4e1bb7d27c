// The list of database/README.md that names, per role, every table the role may write (insert, update or
// delete, on any column) is the catalogue's: a new database's grants are compared with it, so that the
// list and the grants cannot part.
#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace rolelist {

struct Listed
{
    QStringList roles;
    bool everyTableExcept = false;
    QSet<QString> tables;
};

// The lines "- `ROLLE_X` [and `ROLLE_Y`] write(s) ...: `TABLE`, ..." of the section "What each role
// writes".
QList<Listed> listedRights(const QString& readme)
{
    QList<Listed> result;
    const qsizetype start = readme.indexOf(QStringLiteral("\n## What each role writes"));
    if (start < 0) return result;
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    const QString section = readme.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression name(QStringLiteral("`([A-Z_0-9$]+)`"));
    // an entry runs over its continuation lines, up to the next entry or a blank line
    static const QRegularExpression entry(QStringLiteral(R"(^- (`ROLLE_[^\n]*(?:\n  [^\n]+)*))"),
                                          QRegularExpression::MultilineOption);
    for (auto m = entry.globalMatch(section); m.hasNext();) {
        const QString text = m.next().captured(1);
        const qsizetype colon = text.indexOf(u':');
        static const QRegularExpression listHead(QStringLiteral(R"((writes?|except)$)"));
        if (colon < 0 || !listHead.match(text.left(colon)).hasMatch()) continue;
        Listed l;
        for (auto n = name.globalMatch(text.left(colon)); n.hasNext();) l.roles << n.next().captured(1);
        l.everyTableExcept = text.left(colon).contains(QStringLiteral("every table except"));
        for (auto n = name.globalMatch(text.mid(colon + 1)); n.hasNext();) l.tables << n.next().captured(1);
        result << l;
    }
    return result;
}

QSet<QString> namesFrom(fb::Database& db, const QString& sql)
{
    QSet<QString> set;
    for (const QVariant& v : fb::testing::firstColumn(db, sql)) set << v.toString().trimmed();
    return set;
}

} // namespace rolelist

using namespace rolelist;

TEST(RoleList, TheReadmeNamesEveryTableEachRoleWrites)
{
    QFile file(QDir(schema::testing::SchemaTestDatabase::schemaDir()).filePath(QStringLiteral("README.md")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<Listed> listed = listedRights(QString::fromUtf8(file.readAll()));
    schema::testing::SchemaTestDatabase temp;
    const QSet<QString> tables =
        namesFrom(temp.db(), QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                                         "AND RDB$VIEW_BLR IS NULL"));
    QSet<QString> roles = namesFrom(
        temp.db(), QStringLiteral("SELECT RDB$ROLE_NAME FROM RDB$ROLES WHERE RDB$ROLE_NAME STARTING WITH 'ROLLE_'"));
    ASSERT_FALSE(roles.isEmpty());
    for (const Listed& l : listed) {
        const QSet<QString> expected = l.everyTableExcept ? tables - l.tables : l.tables;
        for (const QString& role : l.roles) {
            SCOPED_TRACE(role.toStdString());
            EXPECT_TRUE(roles.remove(role)) << "listed twice or no role";
            const QSet<QString> granted = namesFrom(
                temp.db(),
                QStringLiteral("SELECT DISTINCT P.RDB$RELATION_NAME FROM RDB$USER_PRIVILEGES P JOIN RDB$RELATIONS R "
                               "ON R.RDB$RELATION_NAME = P.RDB$RELATION_NAME WHERE P.RDB$USER = '%1' AND "
                               "P.RDB$USER_TYPE = 13 AND P.RDB$PRIVILEGE IN ('I', 'U', 'D') AND "
                               "R.RDB$SYSTEM_FLAG = 0 AND R.RDB$VIEW_BLR IS NULL")
                    .arg(role));
            QStringList unlisted = (granted - expected).values(), notGranted = (expected - granted).values();
            unlisted.sort();
            notGranted.sort();
            EXPECT_TRUE(unlisted.isEmpty()) << "written but not listed: " << unlisted.join(u' ').toStdString();
            EXPECT_TRUE(notGranted.isEmpty()) << "listed but not written: " << notGranted.join(u' ').toStdString();
        }
    }
    QStringList missing = roles.values();
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "roles the list leaves out: " << missing.join(u' ').toStdString();
}
