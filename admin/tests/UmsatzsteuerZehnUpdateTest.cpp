// The update script that brings the accounts of the reduced VAT rate into a database made before them,
// run through the database update window as an administrator runs it.
#include "admin/tests/UpdateScriptRun.h"

#include "database/testing/SchemaTestDatabase.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The accounts of 10 % with the number of the VAT account each books its VAT on.
const char* const kKonten10 =
    "SELECT LIST(X, ' ') FROM (SELECT K.NUMMER || ':' || K.BEZEICHNUNG || ':' || K.KONTOART || ':' || "
    "COALESCE(U.NUMMER, '-') AS X FROM KONTONAME K LEFT JOIN KONTONAME U ON U.ID = K.USTKONTO WHERE "
    "K.UST_PROZ = 10 ORDER BY K.NUMMER)";

class UmsatzsteuerZehnUpdate : public UpdateScriptTest
{
protected:
    QString konten(fb::Database& db)
    {
        return fb::testing::firstColumn(db, QString::fromLatin1(kKonten10)).value(0).toString();
    }
    QString alle(fb::Database& db)
    {
        return fb::testing::firstColumn(
                   db, QStringLiteral("SELECT LIST(X, ' ') FROM (SELECT ID || ':' || NUMMER || ':' || "
                                      "COALESCE(USTKONTO, 0) AS X FROM KONTONAME ORDER BY ID)"))
            .value(0)
            .toString();
    }
    void zweimal()
    {
        for (int lauf = 0; lauf < 2; ++lauf) {
            SCOPED_TRACE(lauf);
            ASSERT_TRUE(runScript("updates/umsatzsteuer-zehn.sql")) << shown.join(u'|').toStdString();
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        }
    }
};

} // namespace

// A database made before the reduced rate gets the accounts of a new one; a second run adds nothing.
TEST_F(UmsatzsteuerZehnUpdate, AnOlderDatabaseGetsTheAccountsOfANewOne)
{
    schema::testing::SchemaTestDatabase fresh;
    const QString neu = konten(fresh.db());
    EXPECT_EQ(neu, QStringLiteral("3510:Umsatzsteuer 10%:11:- 4015:Erlöse 10%:1:3510"));
    makeOld({"DELETE FROM KONTONAME WHERE NUMMER = '4015'", "DELETE FROM KONTONAME WHERE NUMMER = '3510'"});
    ASSERT_EQ(konten(old.db()), QString());
    zweimal();
    EXPECT_EQ(konten(old.db()), neu);
    EXPECT_EQ(alle(old.db()), alle(fresh.db()));
}

// The firm's own accounts of 10 % stay; a revenue account of 10 % that booked its VAT on the account of
// 20 % (or on none) books it on the firm's VAT account of 10 % from now on. A taken key is passed over.
TEST_F(UmsatzsteuerZehnUpdate, KeepsTheFirmsOwnAccountsAndMendsTheirVatAccount)
{
    const struct
    {
        const char* fall;
        std::initializer_list<const char*> vorher;
        const char* danach;
        const char* schluessel181;
    } faelle[] = {
        {"eigene Konten",
         {"DELETE FROM KONTONAME WHERE NUMMER = '4015'", "DELETE FROM KONTONAME WHERE NUMMER = '3510'",
          "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9001, '3520', 'USt "
          "ermäßigt', 11, 10)",
          "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO) VALUES (9002, "
          "'4100', "
          "'Erlöse Holz', 1, 10, 156)",
          "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9003, '4110', 'Erlöse "
          "Pellets', 1, 10)"},
         "3520:USt ermäßigt:11:- 4100:Erlöse Holz:1:3520 4110:Erlöse Pellets:1:3520",
         ""},
        {"Schlüssel vergeben",
         {"DELETE FROM KONTONAME WHERE NUMMER = '4015'", "DELETE FROM KONTONAME WHERE NUMMER = '3510'",
          "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (181, '7000', "
          "'Aufwand', "
          "10, 0)"},
         "3510:Umsatzsteuer 10%:11:- 4015:Erlöse 10%:1:3510",
         "7000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        schema::testing::SchemaTestDatabase db;
        for (const char* sql : f.vorher)
            db.db().executeImmediate(QString::fromUtf8(sql));
        shown.clear();
        for (int lauf = 0; lauf < 2; ++lauf) {
            ASSERT_TRUE(RunSchemaScript(db.path(), QStringLiteral("updates/umsatzsteuer-zehn.sql")))
                << shown.join(u'|').toStdString();
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_EQ(konten(db.db()), QString::fromUtf8(f.danach));
        EXPECT_EQ(
            fb::testing::firstColumn(db.db(), QStringLiteral("SELECT NUMMER FROM KONTONAME WHERE ID = 181"))
                .value(0)
                .toString(),
            QString::fromUtf8(f.schluessel181));
    }
}
