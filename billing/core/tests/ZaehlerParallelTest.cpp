// The first number of a new invoice circle, order year or offer circle drawn by two connections of their
// own at once, in READ COMMITTED and in SNAPSHOT: the one that comes second meets a lock conflict (never
// the duplicate key of the counter, never the same number), and once the first has saved, a new
// transaction goes on without a gap. Each case keeps to a year of its own.
#include "billing/core/tests/RechnungTestDatabase.h"

#include "platform/firebird/Statement.h"

#include <functional>

namespace {

// One numbered record kind: the statement that draws its next number in a year, and the number it gave.
struct Zaehler
{
    const char* name;
    QString (*erstellen)(int Jahr);
    QString (*nummer)(int Jahr);
};

const Zaehler kZaehler[] = {
    {"Rechnung",
     [](int Jahr) {
         return QStringLiteral("EXECUTE PROCEDURE RECHNUNG_ERSTELLEN(-1, %1, 1, 5, 'O3', 'K1', '12.03.2025', "
                               "NULL, 1, 3, 'N', '0', NULL, NULL)")
             .arg(Jahr);
     },
     [](int Jahr) {
         return QStringLiteral("SELECT MAX(RECHNR) - 50000 FROM RECHNUNG WHERE JAHR = %1").arg(Jahr);
     }},
    {"Auftrag",
     [](int Jahr) {
         return QStringLiteral("EXECUTE PROCEDURE AUFTRAG_ERSTELLEN('PC', %1, 1, 'O3', 'K1', NULL, NULL)")
             .arg(Jahr);
     },
     [](int Jahr) {
         return QStringLiteral("SELECT MAX(CAST(AUFTRAGSNR AS INTEGER)) FROM AUFTRAG WHERE JAHR = %1")
             .arg(Jahr);
     }},
    {"Angebot",
     [](int Jahr) {
         return QStringLiteral("EXECUTE PROCEDURE ANGEBOT_ERSTELLEN(%1, 1, 5, 'O3', 'K1', '12.03.2025')")
             .arg(Jahr);
     },
     [](int Jahr) {
         return QStringLiteral("SELECT MAX(ANGEBOTNR) - 50000 FROM ANGEBOT WHERE JAHR = %1").arg(Jahr);
     }},
};

struct Isolation
{
    const char* name;
    fb::TransactionOptions options;
    bool seesWhatOthersSave; // read committed: a row saved meanwhile is seen in the same transaction
};

fb::TransactionOptions ohneWarten(fb::TransactionOptions options)
{
    return options.withWait(false);
}

const Isolation kIsolationen[] = {
    {"READ COMMITTED", ohneWarten(fb::TransactionOptions::readCommitted()), true},
    {"SNAPSHOT", ohneWarten(fb::TransactionOptions::snapshot()), false},
};

class ZaehlerParallel : public RechnungTest
{
public:
    int jahr = 2060;

    static fb::Error fehlerVon(const std::function<void()>& call) { return errorOf(call); }
    static QVariant eins(fb::Database& db, fb::Transaction& tr, const QString& sql)
    {
        return fb::testing::seenIn(db, tr, sql).value(0);
    }
};

} // namespace

TEST_F(ZaehlerParallel, TheFirstNumbersOfAYearAreDrawnInEveryIsolationWithoutGaps)
{
    for (const Zaehler& z : kZaehler)
        for (const Isolation& iso : kIsolationen) {
            SCOPED_TRACE(std::string(z.name) + " " + iso.name);
            ++jahr;
            auto db = temp->attachAnother();
            fb::Transaction tr(*db, iso.options);
            fb::testing::seenIn(*db, tr, z.erstellen(jahr));
            EXPECT_EQ(eins(*db, tr, z.nummer(jahr)), QVariant(1));
            fb::testing::seenIn(*db, tr, z.erstellen(jahr));
            EXPECT_EQ(eins(*db, tr, z.nummer(jahr)), QVariant(2));
            // A rollback takes the new counter along with the numbers.
            tr.rollback();
            tr.start();
            fb::testing::seenIn(*db, tr, z.erstellen(jahr));
            EXPECT_EQ(eins(*db, tr, z.nummer(jahr)), QVariant(1));
            tr.commit();
        }
}

TEST_F(ZaehlerParallel, ASecondConnectionDrawingTheFirstNumberMeetsALockConflictNotTheCountersKey)
{
    jahr = 2080;
    for (const Zaehler& z : kZaehler)
        for (const Isolation& iso : kIsolationen) {
            SCOPED_TRACE(std::string(z.name) + " " + iso.name);
            ++jahr;
            auto erste = temp->attachAnother();
            auto zweite = temp->attachAnother();
            fb::Transaction t1(*erste, fb::TransactionOptions::readCommitted());
            fb::Transaction t2(*zweite, iso.options);
            // the second one's transaction and snapshot begin before the first one saves
            eins(*zweite, t2, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE"));
            fb::testing::seenIn(*erste, t1, z.erstellen(jahr));

            fb::Error offen = fehlerVon([&] { fb::testing::seenIn(*zweite, t2, z.erstellen(jahr)); });
            EXPECT_TRUE(offen.isLockConflict()) << offen.message().toStdString();
            t1.commit();
            if (!iso.seesWhatOthersSave) {
                // The counter saved after this snapshot began cannot be counted on in it.
                fb::Error gespeichert =
                    fehlerVon([&] { fb::testing::seenIn(*zweite, t2, z.erstellen(jahr)); });
                EXPECT_TRUE(gespeichert.isLockConflict()) << gespeichert.message().toStdString();
                t2.rollback();
                t2.start();
            }
            // Once the first one has saved, the second gets the next number.
            fb::testing::seenIn(*zweite, t2, z.erstellen(jahr));
            EXPECT_EQ(eins(*zweite, t2, z.nummer(jahr)), QVariant(2));
            t2.commit();
        }
}
