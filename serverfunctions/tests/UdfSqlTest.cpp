/*
 * Runs the server functions as SQL in temporary databases, declared either as routines or as
 * legacy external functions. The parameterized tests take their database from a cache with one
 * entry per kind of declaration and leave the comparison with direct calls to the shared checks.
 * The other tests build databases of their own: they compare the signatures in the system tables,
 * switch one database from one kind to the other, and compare results for null, empty and long
 * arguments. A database needs its functions declared before a statement can name them, so
 * declareFunctions comes first on every path.
 */
#include "serverfunctions/tests/UdfSqlChecks.h"
#include "serverfunctions/tests/UdfTestSupport.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

// The functions through the embedded engine, once as the routines of the UDR module (plugins/udr) and
// once as the legacy external functions (Firebird's UDF folder); scripts/install-udf puts both there.
class UdfSql : public ::testing::TestWithParam<udftest::Declarations>
{
protected:
    // Removes the databases when the suite ends. Left in the static map they would last until
    // static destruction at exit, where the order against statics of other source files is not
    // fixed.
    static void TearDownTestSuite() { s_dbs.clear(); }
    static fb::Database& db()
    {
        // The first test of a kind creates its database and the later ones reuse it, so the
        // declaring script runs once per kind. Tests of one kind therefore see whatever an earlier
        // one left in the database.
        std::unique_ptr<fb::testing::TempDatabase>& temp = s_dbs[GetParam()];
        if (!temp) {
            // The database enters the map only after its functions are declared. If the script
            // throws, the entry stays empty and the next test starts over instead of using a
            // half-declared database.
            auto made = std::make_unique<fb::testing::TempDatabase>();
            udftest::declareFunctions(made->db(), GetParam());
            temp = std::move(made);
        }
        return temp->db();
    }

    static std::map<udftest::Declarations, std::unique_ptr<fb::testing::TempDatabase>> s_dbs;
};

std::map<udftest::Declarations, std::unique_ptr<fb::testing::TempDatabase>> UdfSql::s_dbs;

TEST_P(UdfSql, SchedulesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkSchedules(db());
}

TEST_P(UdfSql, DateListsGiveTheSameResultsAsDirectCalls)
{
    udftest::checkDateLists(db());
}

TEST_P(UdfSql, DueDatesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkDueDates(db());
}

TEST_P(UdfSql, VersionAndFederalState)
{
    // The embedded engine runs inside this process, hence under the same user as the direct calls.
    udftest::checkVersion(db(), true);
}

TEST_P(UdfSql, PricesGiveTheSameResultsAsDirectCalls)
{
    udftest::checkPrices(db());
}

TEST_P(UdfSql, RoundingFormulasAndTextsGiveTheSameResultsAsDirectCalls)
{
    udftest::checkSmallFunctions(db());
}

// The name function replaces the index in the test names, giving for example ".../Legacy" instead
// of ".../1". GoogleTest accepts only letters, digits and underscores there, so declarationsName
// has to keep to them.
INSTANTIATE_TEST_SUITE_P(Declarations, UdfSql,
                         ::testing::Values(udftest::Declarations::Routines, udftest::Declarations::Legacy),
                         [](const auto& info) { return udftest::declarationsName(info.param); });

namespace {

// Name, kind of every argument and of the result, and text lengths, as the system tables give them;
// the legacy CSTRING(n) and the routines' VARCHAR(n) both count as a text of n characters.
std::map<QString, QStringList> signatures(fb::Database& db)
{
    // An argument's type comes from its domain in RDB$FIELDS when it has one, otherwise from the
    // argument row itself; the LEFT JOIN keeps the rows without a domain. Sorting by column 6
    // before the position puts the arguments ('A') ahead of the result ('R'), so the two sets may
    // number the result differently and still compare equal.
    const QString sql = QStringLiteral(
        "SELECT TRIM(A.RDB$FUNCTION_NAME), A.RDB$ARGUMENT_POSITION, "
        "  COALESCE(F1.RDB$FIELD_TYPE, A.RDB$FIELD_TYPE), "
        "  COALESCE(F1.RDB$CHARACTER_LENGTH, F1.RDB$FIELD_LENGTH, A.RDB$CHARACTER_LENGTH, A.RDB$FIELD_LENGTH), "
        "  COALESCE(F1.RDB$CHARACTER_SET_ID, A.RDB$CHARACTER_SET_ID), "
        "  IIF(A.RDB$ARGUMENT_POSITION = F.RDB$RETURN_ARGUMENT, 'R', 'A') "
        "FROM RDB$FUNCTION_ARGUMENTS A "
        "JOIN RDB$FUNCTIONS F ON F.RDB$FUNCTION_NAME = A.RDB$FUNCTION_NAME "
        "LEFT JOIN RDB$FIELDS F1 ON F1.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
        "WHERE F.RDB$SYSTEM_FLAG = 0 "
        "ORDER BY 1, 6, 2");
    std::map<QString, QStringList> result;
    fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
    fb::Statement st(db, tr);
    st.prepare(sql);
    st.execute();
    while (st.fetch()) {
        // Both text types become 37, so a CSTRING(12) and a VARCHAR(12) with character set 0 both
        // give "A:37(12,0)" as arguments. Other types carry no length: an INTEGER argument, type
        // 8, gives "A:8".
        int type = st.value(2).toInt();
        const bool text = type == 37 || type == 40; // VARCHAR, CSTRING
        if (text) type = 37;
        result[st.value(0).toString()] << QStringLiteral("%1:%2%3")
                                              .arg(st.value(5).toString())
                                              .arg(type)
                                              .arg(text ? QStringLiteral("(%1,%2)")
                                                              .arg(st.value(3).toInt())
                                                              .arg(st.value(4).toInt())
                                                        : QString());
    }
    return result;
}

} // namespace

TEST(UdfDeclarations, BothSetsDeclareTheSameFunctionsWithTheSameSignatures)
{
    // Two databases are needed because both sets use the same function names.
    fb::testing::TempDatabase routines, legacy;
    udftest::declareFunctions(routines.db(), udftest::Declarations::Routines);
    udftest::declareFunctions(legacy.db(), udftest::Declarations::Legacy);
    const auto r = signatures(routines.db());
    const auto l = signatures(legacy.db());
    // The count comes first because two empty maps, or two that lack the same function, would also
    // be equal. It has to change whenever a function is added to or removed from both scripts.
    EXPECT_EQ(r.size(), 51u);
    EXPECT_EQ(r, l);
}

// A database switches from one set to the other: the functions are dropped and declared anew, and the
// same statement gives the same result.
TEST(UdfDeclarations, ADatabaseSwitchesBetweenTheSets)
{
    fb::testing::TempDatabase temp;
    udftest::declareFunctions(temp.db(), udftest::Declarations::Legacy);
    // Gives the engine name and the result of one call in the same row. RDB$ENGINE_NAME is null
    // for a legacy function, which COALESCE turns into 'UDF'. The transaction ends with each call,
    // so it is no longer open when the script drops the function.
    const auto engineOf = [&] {
        fb::Transaction tr(temp.db(), fb::TransactionOptions::readOnlyCommitted());
        return fb::Statement::selectRow(temp.db(), tr,
                                        QStringLiteral("SELECT TRIM(COALESCE(RDB$ENGINE_NAME, 'UDF')), "
                                                       "f_GetAnzahlKehrungen('TFSVFO2GF NT') FROM RDB$FUNCTIONS "
                                                       "WHERE RDB$FUNCTION_NAME = 'F_GETANZAHLKEHRUNGEN'"));
    };
    const QVariantList before = engineOf();
    EXPECT_EQ(before.value(0).toString(), QStringLiteral("UDF"));
    // The drop has to come first, since the new declarations use the names of the old ones.
    fb::testing::runScriptFile(temp.db(), fb::testing::dropServerFunctionsScript());
    udftest::declareFunctions(temp.db(), udftest::Declarations::Routines);
    const QVariantList after = engineOf();
    EXPECT_EQ(after.value(0).toString(), QStringLiteral("UDR"));
    EXPECT_EQ(after.value(1), before.value(1));
}

// Null arguments, empty texts and texts of the declared length: the routines pass them to the exports
// as the legacy interface does, so both sets give the same results (Null where the legacy one does).
TEST(UdfDeclarations, NullEmptyAndLongestArgumentsGiveTheSameResultsInBothSets)
{
    // 3998 + 2 = 4000 characters, with the only "ab" at the very end, so a replacement is seen
    // only if the whole text gets through.
    const QString longText = QString(3998, QLatin1Char('x')) + QStringLiteral("ab");
    const QString dateList = QStringLiteral("0101+0202+0303+0404+0505+0606+0707+0808+0909+1010+1111+1212");
    const QStringList expressions = {
        "f_GetAnzahlKehrungen(NULL)", "f_GetAnzahlKehrungen('')", "f_KehrungImMonat(NULL, NULL)",
        "f_GetKehrSchema(NULL)", "f_GetKehrSchema('')", "f_MergeKehrSchema(NULL, 'TTTTTTTTTTTT')",
        "f_SchemaAusZiffer(NULL)", "f_MitarbeiterImMonat(NULL, 3)",
        "f_SetzeDatumStr(NULL, NULL, NULL)", "f_SetzeDatumStr(:LISTE, '15.03.2024', 3)",
        "f_SetzePlanDatum(:LISTE, '01.01.2024')", "f_KehrDatumImMonat(:LISTE, 12)",
        "f_KehrungAmDatum(NULL, NULL, NULL, NULL, NULL, NULL)", "f_TagAusDatum(NULL)", "f_JahrAusDatum(NULL)",
        "f_DatumAusTag(NULL, NULL)", "f_DatumAusTag('3112', 2023)", "f_CalcMessdatum(NULL, NULL, NULL, NULL)",
        "f_CalcPruefdatum(NULL, '01.06.2024', NULL, 12, 0, NULL)",
        "f_PruefungFaellig(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "f_GetNewPreis(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "f_GetPreis(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)", "f_Runden(NULL, NULL)",
        "f_Runden(2.345, '0,01')", "f_MathFunc(NULL, 2, NULL)", "f_CalcFormel(NULL, 1, 2, 3, 4, 5, 6, 7)",
        "f_StrReplace(NULL, NULL, NULL)", "f_StrReplace(:LANG, 'ab', 'xyz')", "f_StrReplace(:LANG, '', 'y')",
        "f_GetName(NULL, NULL)", "f_GetName('', 'Müller')", "f_GetStrasse(NULL)", "f_GetRechNr(NULL)",
        "f_GetReleaseNr(NULL)", "f_GetFixwert_Typ(NULL)", "f_VersuchImMonat(NULL, NULL)"};
    const QVariantMap params = {{QStringLiteral("LISTE"), dateList}, {QStringLiteral("LANG"), longText}};

    // Evaluates the whole list in a new database with the given declarations. The transaction is
    // declared after the database and so ends before the database is removed.
    const auto results = [&](udftest::Declarations which) {
        fb::testing::TempDatabase temp;
        udftest::declareFunctions(temp.db(), which);
        QStringList values;
        fb::Transaction tr(temp.db(), fb::TransactionOptions::readOnlyCommitted());
        for (const QString& expression : expressions) {
            QVariantMap used;
            // Each statement gets only the parameters whose ":NAME" occurs in its expression; most
            // expressions have none.
            for (auto it = params.begin(); it != params.end(); ++it)
                if (expression.contains(u':' + it.key())) used.insert(it.key(), it.value());
            const QVariant v = fb::Statement::selectRow(temp.db(), tr,
                                                        QStringLiteral("SELECT ") + expression +
                                                            QStringLiteral(" FROM RDB$DATABASE"),
                                                        used)
                                   .value(0);
            // The expression is part of the entry, so a failed comparison shows which call
            // differs. "<null>" keeps a null result apart from an empty text, which toString alone
            // would not.
            values << expression + QStringLiteral(" = ") +
                          (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return values;
    };
    const QStringList routines = results(udftest::Declarations::Routines);
    const QStringList legacy = results(udftest::Declarations::Legacy);
    // Stops the test on unequal lengths, because the loop indexes both lists with the size of the
    // first.
    ASSERT_EQ(routines.size(), legacy.size());
    for (int i = 0; i < routines.size(); ++i)
        EXPECT_EQ(routines[i], legacy[i]);
    // Equal results would also come from two sets that cut the text off in the same way, so one
    // result is checked against its full value: 3998 + 3 = 4001 characters, one more than the
    // argument had. The loop above carries the check over to the legacy set.
    EXPECT_TRUE(routines.contains(QStringLiteral("f_StrReplace(:LANG, 'ab', 'xyz') = ") +
                                  QString(3998, QLatin1Char('x')) + QStringLiteral("xyz")));
}
