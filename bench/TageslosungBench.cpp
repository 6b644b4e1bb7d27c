// The day takings of a long day: 300 objects of cash customers, each with a sweep of 100,00 due. Printed:
// the recomputation of every row as a changed filter runs it (aim: under 1 s), and "Abrechnen" of all
// of them, an invoice and a cash payment each (aim: under 30 s).
#include "bench/BenchSize.h"
#include "billing/windows/DatenRechnungTageslosung.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/engine/DatenPreise.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

// Creates cash customers with one object and one service each, hands the objects to the day
// takings module as a memory table, and times loading, recomputing and billing one after the
// other. The program's dates are pinned to 17 May 2024, so the result does not hang on the day of
// the run. Billing is committed before the outcome is read back over the test database's own
// connection. The run fails unless there are as many invoices and payments as objects and the open
// balance is zero.
const int kObjekte = BenchSize(300, 10);

double sekundenSeit(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("tageslosungbench.fdb"));
    std::printf("Filling %d objects of cash customers ...\n", kObjekte);
    // The rows all objects share: one resident, one account with UST_PROZ 0 and one tariff at 100
    // from 1 January 2024 on, which lies before the pinned date.
    for (const char* sql :
         {"INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7001, 'Hans', 'Huber')",
          "INSERT INTO KONTONAME (ID, BEZEICHNUNG, NUMMER, KONTOART, UST_PROZ) VALUES (7991, 'Erlöse', 4090, "
          "1, 0)",
          "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TD100', 'Kehrung', 7991, 1)",
          "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7911, 'TD100', 0, "
          "'2024-01-01', 100)"})
        fb::testing::execute(temp.db(), QString::fromUtf8(sql));
    fb::testing::execute(
        temp.db(),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (10000 + :I, 'K' || :I, 7001, '2'); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) VALUES (20000 + :I, 'O' "
            "|| :I, "
            "'K' || :I, 7001, '0', 'J'); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG, MODUS) VALUES (20000 + :I, 'O' "
            "|| :I, "
            "2024, 'K' || :I, 'N', 0); "
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) VALUES (30000 + :I, 'O' || :I, "
            "'Kehrung', 1, 'K' || :I); "
            "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, KEHRUNG) VALUES (30000 + :I, "
            "30000 + :I, 2024, 'TD100', 1, 0, 'TFFFFFFFFFFF'); "
            "I = I + 1; END END")
            .arg(kObjekte));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetOption(1, 2024, true);
    SetConfiguredLand(0);
    // The price clock, the program clock and the working date are set separately, so all three
    // have to name the same day.
    SetPreiseUhr([] { return QDate(2024, 5, 17); });
    SetProgramClock([] { return QDateTime(QDate(2024, 5, 17), QTime(9, 0)); });
    SetArbeitsdatum(QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    int meldungen = 0;
    // Only the first message is printed and the rest are counted, so a repeated one does not flood
    // the output. The lambda holds meldungen by reference and is removed before main returns.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        if (++meldungen == 1) std::printf("Meldung: %s\n", qPrintable(text));
        return int(mrOk);
    });

    // The day list's object table.
    TZPMemoryData liste;
    for (const char* name : {"OBJEKT", "KUNDE", "SAMMELNR", "ZAHLUNGSART"})
        liste.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::String, 10);
    for (const char* name : {"FIRMA", "PO_ID", "MODUS", "EintragNr", "MONAT"})
        liste.FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Integer);
    liste.Open();
    // Values go in by position, in the order the fields were added: after the four texts come
    // FIRMA 1, PO_ID 7001, MODUS 0, EintragNr 1 and MONAT 5.
    for (int i = 1; i <= kObjekte; ++i)
        liste.AppendRecord({QStringLiteral("O%1").arg(i), QStringLiteral("K%1").arg(i), QStringLiteral("0"),
                            QStringLiteral("2"), 1, 7001, 0, 1, 5});

    std::unique_ptr<TDMRechnungTageslosung> dm(CreateDataModule<TDMRechnungTageslosung>());
    dm->Rechnungsdatum = QDate(2024, 5, 17);
    dm->Monat = 5;
    dm->Preise->SetVonMonat(1);
    QElapsedTimer timer;
    timer.start();
    dm->LoadObjekte(liste);
    std::printf("%d objects loaded in %.2f s\n", dm->MAObjekt->RecordCount(), sekundenSeit(timer));

    timer.restart();
    dm->RecalcAll();
    const double neu = sekundenSeit(timer);
    std::printf("RecalcAll over %d objects: %.3f s (aim: under 1 s)\n", kObjekte, neu);

    timer.restart();
    dm->AbrechnenAlle();
    // Part of the measured time, and needed before the check: the other connection sees no
    // uncommitted rows.
    dm->Transaction()->Commit();
    const double abrechnen = sekundenSeit(timer);
    std::printf("\"Abrechnen\" of %d cash objects: %.2f s (aim: under 30 s)\n", kObjekte, abrechnen);

    // UNION ALL keeps equal rows; plain UNION would merge 300 invoices and 300 payments into one
    // row and shift the positions read below. The balance is turned into whole hundredths, so an
    // open 100.00 comes back as 10000 and zero can be tested exactly.
    const QVariantList pruefung = fb::testing::firstColumn(
        temp.db(),
        QStringLiteral("SELECT COUNT(*) FROM RECHNUNG UNION ALL SELECT COUNT(*) FROM BUCHUNG WHERE "
                       "BUCHUNGSART = 'zz' UNION ALL SELECT CAST(SUM(SALDO) * 100 AS INTEGER) FROM "
                       "RECHNUNGSKONTO"));
    std::printf("invoices %d, payments %d, open balance %.2f, messages %d\n", pruefung.value(0).toInt(),
                pruefung.value(1).toInt(), pruefung.value(2).toDouble() / 100, meldungen);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = pruefung.value(0).toInt() != kObjekte ||
                                pruefung.value(1).toInt() != kObjekte || pruefung.value(2).toInt() != 0;
    if (unvollstaendig) std::printf("Rechnungen oder Zahlungen nicht gefunden\n");
    dm.reset();
    SetMessageDlgFunction(nullptr);
    SetPreiseUhr(nullptr);
    SetProgramClock(nullptr);
    return unvollstaendig ? 1 : 0;
}
