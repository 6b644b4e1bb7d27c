#pragma once

// The database of the booking tests: one per suite with the whole schema, a transaction per test that
// plays the caller's (the module never commits; every test ends with its rollback), and the balance of
// an account as the bookkeeping reads it.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QString>
#include <QVariant>
#include <memory>

class BuchungTestDatabase : public ModuleDatabaseTest
{
public:
    // The fixed accounts of a new database the tests book on.
    static constexpr int kUmsatzsteuer = 156;
    static constexpr int kVorsteuer = 157;
    static constexpr int kKassa = 153;
    static constexpr int kKunden = 159;
    static constexpr int kErloese = 164;

    std::unique_ptr<TZPTransaction> trans;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        trans = std::make_unique<TZPTransaction>(nullptr);
        trans->StartTransaction();
    }
    void TearDown() override
    {
        if (trans && trans->Active()) trans->Rollback();
        trans.reset();
        ModuleDatabaseTest::TearDown();
    }

    // Every value of every row as the test's transaction sees it; of EXECUTE PROCEDURE its outputs.
    QVariantList sql(const QString& text)
    {
        fb::Statement st(connection->DB(), *trans);
        st.prepare(text);
        st.execute();
        QVariantList values;
        if (st.type() == fb::StatementType::Select) {
            while (st.fetch())
                values << st.row();
        } else {
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i);
        }
        return values;
    }
    QVariant one(const QString& text) { return sql(text).value(0); }
    // Debit minus credit of the account's rows (BRUTTO), in cents.
    qint64 saldoCent(int konto)
    {
        const QVariant value =
            one(QStringLiteral("SELECT CAST(ROUND((COALESCE(SUM(IIF(SOLLKTO = %1, BRUTTO, 0)), 0) - "
                               "COALESCE(SUM(IIF(HABENKTO = %1, BRUTTO, 0)), 0)) * 100, 0) AS "
                               "INTEGER) FROM BUCHUNG WHERE %1 IN (SOLLKTO, HABENKTO)")
                    .arg(konto));
        return value.isNull() ? 0 : value.toLongLong();
    }
    int zeilen(const QString& where = QStringLiteral("1=1"))
    {
        return one(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE ") + where).toInt();
    }
    // An account of the test's own; VAT account and additional account as given (0: none).
    void konto(int id, const char* nummer, int kontoart, int ustKonto = 0, int zusatzKonto = 0,
               double zusatzProz = 0)
    {
        sql(QStringLiteral(
                "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, ZUSATZKTO, "
                "ZUSATZPROZ) VALUES (%1, '%2', 'Konto %2', %3, 20, %4, %5, %6)")
                .arg(id)
                .arg(QString::fromLatin1(nummer))
                .arg(kontoart)
                .arg(ustKonto ? QString::number(ustKonto) : QStringLiteral("NULL"))
                .arg(zusatzKonto ? QString::number(zusatzKonto) : QStringLiteral("NULL"))
                .arg(zusatzKonto ? QString::number(zusatzProz) : QStringLiteral("NULL")));
    }
    // The last closed month of a firm and year.
    void abschluss(int firma, int jahr, int monat)
    {
        sql(QStringLiteral("UPDATE OR INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (%1, %2, %3) "
                           "MATCHING (FIRMA, JAHR)")
                .arg(firma)
                .arg(jahr)
                .arg(monat));
    }
};
