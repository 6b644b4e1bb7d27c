// The change protocol's procedure over the change log on a real database: one row per property or
// customer changed in the period, the newest log id, the flags of the kinds of tables changed and the
// choice of one user.
#include "database/testing/ModuleDatabaseTest.h"

#include <gtest/gtest.h>

namespace {

class ChangedProcedureTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        const struct
        {
            int id;
            const char* name;
        } tables[] = {{9801, "OBJEKT"}, {9802, "RAUCHFANG"}, {9803, "FEUERSTAETTE"}, {9804, "KEHRBUCH"},
                      {9805, "OLE"},    {9806, "TERMIN"},    {9807, "KUNDE"},        {9808, "ANDERE"}};
        for (const auto& t : tables)
            db.executeImmediate(QStringLiteral("INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (%1, '%2')")
                                    .arg(t.id)
                                    .arg(QString::fromLatin1(t.name)));
        const char* rows[] = {
            "(9901, 9802, 'C1', '2024-05-02 10:00', 'ANNA')",
            "(9902, 9804, 'C1', '2024-05-03 23:59', 'BERT')", // the last day counts whole
            "(9903, 9805, 'C1', '2024-05-01 00:00', 'ANNA')",
            "(9904, 9801, 'C2', '2024-05-02 09:00', 'BERT')",
            "(9905, 9806, 'C2', '2024-05-04 00:00', 'ANNA')", // after the period
            "(9906, 9807, 'K7', '2024-05-02 09:00', 'ANNA')",
            "(9907, 9808, 'C3', '2024-04-30 23:59', 'ANNA')", // before the period
            "(9908, 9803, NULL, '2024-05-02 09:00', 'ANNA')", // belongs to nothing
        };
        for (const char* r : rows)
            db.executeImmediate(
                QStringLiteral(
                    "INSERT INTO LOG_ACTIVITIES (ID, TABID, OBJEKT, CHANGE_TIME, USER_NAME) VALUES ") +
                QString::fromLatin1(r));
    }

    // Kind, number, newest id and the flags master, flue, boiler, service, sketches, appointment.
    QStringList rows(const char* user)
    {
        QVariantList list = committed(
            QStringLiteral(
                "SELECT ACTIVITY_TYP || OBJEKT || ' ' || OLDOBJEKT || ' ' || SYNCINDEX || ' ' || "
                "FLAG_STAMM || FLAG_FANG || FLAG_KESSEL || FLAG_LEISTUNG || FLAG_SKIZZEN || FLAG_TERMIN "
                "|| FLAG_INFO FROM VWP_CHANGED('2024-05-01', '2024-05-03', %1)")
                .arg(user ? QStringLiteral("'%1'").arg(QString::fromLatin1(user)) : QStringLiteral("NULL")));
        QStringList out;
        for (const QVariant& v : list)
            out << v.toString();
        return out;
    }
};

TEST_F(ChangedProcedureTest, OneRowPerPropertyOrCustomerChangedInThePeriod)
{
    EXPECT_EQ(rows(nullptr),
              (QStringList{QStringLiteral("OC1 C1 9903 0101100"), QStringLiteral("OC2 C2 9904 1000000"),
                           QStringLiteral("KK7 K7 9906 1000000")}));
}

TEST_F(ChangedProcedureTest, AUserSeesOnlyTheirOwnChanges)
{
    EXPECT_EQ(rows("BERT"),
              (QStringList{QStringLiteral("OC1 C1 9902 0001000"), QStringLiteral("OC2 C2 9904 1000000")}));
    EXPECT_TRUE(rows("NIEMAND").isEmpty());
}

} // namespace
