// The update script that gives a database made before the document store its tables and the findings
// their columns, run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The store's tables and the findings as the system tables describe them: columns by name with type,
// length, sub-type and default, the indexes with their columns, the roles' rights and the procedures.
const char* const kDokumentObjekte[] = {
    "SELECT TRIM(R.RDB$RELATION_NAME) || ':' || TRIM(R.RDB$FIELD_NAME) || ':' || F.RDB$FIELD_TYPE || ':' || "
    "COALESCE(F.RDB$CHARACTER_LENGTH, 0) || ':' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || ':' || "
    "COALESCE(R.RDB$NULL_FLAG, 0) || ':' || COALESCE(R.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE, '-') FROM "
    "RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
    "R.RDB$RELATION_NAME IN ('BEFUND', 'DATEN', 'DATEN_EPEN') ORDER BY 1",
    "SELECT TRIM(I.RDB$INDEX_NAME) || ' ' || TRIM(I.RDB$RELATION_NAME) || ' ' || COALESCE(I.RDB$UNIQUE_FLAG, "
    "0) "
    "|| ' ' || TRIM(S.RDB$FIELD_NAME) || ' ' || S.RDB$FIELD_POSITION FROM RDB$INDICES I JOIN "
    "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME IN ('BEFUND', "
    "'DATEN', 'DATEN_EPEN') ORDER BY 1",
    "SELECT TRIM(RDB$RELATION_NAME) || ':' || TRIM(RDB$USER) || ':' || TRIM(RDB$PRIVILEGE) FROM "
    "RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME STARTING WITH 'DATEN' OR RDB$RELATION_NAME STARTING WITH "
    "'BLOB_' ORDER BY 1",
    "SELECT TRIM(RDB$PROCEDURE_NAME) || ':' || RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE "
    "RDB$PROCEDURE_NAME STARTING WITH 'BLOB_' ORDER BY 1",
};

class DokumentenspeicherUpdate : public UpdateScriptTest
{
protected:
    void SetUp() override
    {
        UpdateScriptTest::SetUp();
        // The database as the schema made it before the store: no store tables or procedures, the
        // findings with their first columns and a kind of 20 characters.
        makeOld({"DROP PROCEDURE BLOB_UMNUMMERIEREN", "DROP PROCEDURE BLOB_GET_DATEN",
                 "DROP PROCEDURE BLOB_LESE_DATEN", "DROP PROCEDURE BLOB_EDIT_DATEN",
                 "DROP PROCEDURE BLOB_DELETE_DATEN", "DROP PROCEDURE BLOB_SQL_DATEN",
                 "DROP PROCEDURE BLOB_GET_EPEN", "DROP PROCEDURE BLOB_SQL_EPEN",
                 "DROP PROCEDURE BLOB_LESE_EPEN", "DROP PROCEDURE BLOB_EDIT_EPEN",
                 "DROP PROCEDURE BLOB_QUELLE", "DROP TABLE DATEN", "DROP TABLE DATEN_EPEN"});
        makeOld({"ALTER TABLE BEFUND DROP INHALT, DROP REFERENZID, DROP FORMULARTYP, DROP DATEINAME, "
                 "DROP STRINGFELD, DROP GRUPPE, DROP SYNCDATUM, DROP SYNCSTATUS, DROP ZUORDNUNG, DROP NOTIZ, "
                 "DROP LASTCHANGEID",
                 "DROP INDEX BEFUND_OBJEKT", "ALTER TABLE BEFUND DROP ART"});
        makeOld({"ALTER TABLE BEFUND ADD ART VARCHAR(20)",
                 "CREATE INDEX BEFUND_OBJEKT ON BEFUND (OBJEKT, ART)",
                 "INSERT INTO BEFUND (ID, OBJEKT, ART, NAME) VALUES (93001, 'U1', 'Brief', 'Mahnung')"});
    }
    bool runScript()
    {
        return UpdateScriptTest::runScript("updates/dokumentenspeicher.sql") &&
               UpdateScriptTest::runScript("30-procedures/12-documents.sql");
    }
    static QVariantList objekte(fb::Database& db)
    {
        QVariantList all;
        // sorted here: the server orders the texts by their column's collation, which differs between
        // columns made by the schema and by the script
        for (const char* sql : kDokumentObjekte) {
            QStringList rows;
            for (const QVariant& v : fb::testing::firstColumn(db, QString::fromUtf8(sql)))
                rows << v.toString();
            rows.sort();
            for (const QString& r : rows)
                all << r;
        }
        return all;
    }
    QVariantList rows(const char* sql) { return fb::testing::firstColumn(old.db(), QString::fromUtf8(sql)); }
};

} // namespace

TEST_F(DokumentenspeicherUpdate, MakesTheStoreOfANewDatabaseKeepsTheFindingsAndASecondRunChangesNothing)
{
    schema::testing::SchemaTestDatabase fresh;
    const QVariantList expected = objekte(fresh.db());
    ASSERT_NE(objekte(old.db()), expected);

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(rows("SELECT OBJEKT || ' ' || ART || ' ' || NAME FROM BEFUND WHERE ID = 93001"),
              QVariantList{QStringLiteral("U1 Brief Mahnung")});

    // The store works: a document written is read back from the current store.
    old.db().executeImmediate(QStringLiteral("EXECUTE PROCEDURE BLOB_EDIT_DATEN (93001, 'U1', '01.02.2024', "
                                             "NULL, 'mahnung.rtf', NULL, 'x', NULL)"));
    EXPECT_EQ(rows("SELECT NAME || ' ' || EXTENSION || ' ' || ARCHIVDBID FROM BLOB_GET_DATEN(93001, 0)"),
              QVariantList{QStringLiteral("mahnung.rtf rtf 0")});

    ASSERT_TRUE(runScript()) << shown.join(u'|').toStdString();
    EXPECT_EQ(objekte(old.db()), expected);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM DATEN"), QVariantList{1});
}
