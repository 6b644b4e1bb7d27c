// "Alle angezeigten verrechnen" over 500 done special works of one property with a three-line invoice
// template through the special works module, and the save; works per second printed (a timed run; the
// target is under 30 s).
#include "bench/BenchSize.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

// Fills a fresh database with one customer, one property and a template of three price lines, adds
// pairs of done works and appointments, then times the billing of them together with the save. The
// set-up and the final count use the test database's own connection, the billing module uses the
// program's, so the count sees only what was committed. The list and the template are opened
// before the clock starts. The exit code is 0 only if the billed works and their stored invoice
// lines both match the number filled.
const int kArbeiten = BenchSize(500, 20);

// The statements run in array order, so a row stands before those that name it: person 8001,
// customer K81, property S1, then template 8701 before its lines. The check at the end relies on
// exactly three lines; adding one here means changing the factor 3 there.
const char* const kStamm[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8001, 'Anna', 'Auer')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, RABATT) VALUES (8101, 'K81', 8001, '1', 10)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT, KEHRKUNDE, JAHR, FIRMA) "
    "VALUES (8201, 'S1', 'K81', 8001, '0', 'J', 'J', 2025, 1)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (8701, 'Sonderarbeit', 'Reparatur')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8711, 8701, 164, 'Arbeitszeit', 5, 0, 40, 0, 0, "
    "1, 0, 1, 0, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8712, 8701, 164, 'Material', 5, 0, 25, 0, 0, "
    "1, 0, 1, 0, 2)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8713, 8701, 164, 'Fahrt', 5, 0, 10, 0, 0, 1, 0, "
    "1, 0, 3)",
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("sonderarbeitbench.fdb"));
    fb::Database& db = temp.db();
    for (const char* sql : kStamm)
        db.executeImmediate(QString::fromUtf8(sql));
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
            "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, "
            "BEZEICHNUNG, ZEIT) VALUES (100000 + :I, 'S1', 2025, 3, CAST('2025-03-01' AS TIMESTAMP) "
            "+ MOD(:I, 28), 'A', 3, 'Arbeit ' || :I, 30); "
            "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, ERLEDIGTID) "
            "VALUES (200000 + :I, 'S1', 2025, 3, CAST('2025-03-01' AS TIMESTAMP) + MOD(:I, 28), 3, "
            "'Arbeit ' || :I, 100000 + :I); I = I + 1; END END")
            .arg(kArbeiten));

    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("Meldung: %s\n", qPrintable(text));
        return int(mrOk);
    });
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2025") : QString(); });
    SetOption(1, 2025, true);
    SetOption(92, 14, true);
    RegisterBillingWindowsClasses();
    RegisterTariffDocumentsClasses();

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMRechnungSonderarbeit> dm(CreateDataModule<TDMRechnungSonderarbeit>());
    dm->ApplyFilter(TSonderarbeitFilter());
    // Done before the clock starts, so whatever reading this move causes is not part of the
    // measured time.
    dm->TATermine->Last();
    data::DataSet* muster = dm->GetSchemaMaster();
    if (!muster->Active()) muster->Open();
    muster->Locate(QStringLiteral("ID"), 8701);

    QElapsedTimer timer;
    timer.start();
    const int verrechnet = dm->CreateRechnungAlle(1, false, QDate(2025, 3, 31));
    dm->Save();
    const double sekunden = double(timer.nsecsElapsed()) / 1e9;

    // The join counts an invoice's lines once per work on it, so it expects one invoice for each
    // work: 500 works give 1,500 lines, while one shared invoice of 1,500 lines would give
    // 750,000. Works without an invoice number drop out.
    const int zeilen =
        fb::testing::firstColumn(
            db, QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG L JOIN TERMINERLEDIGT "
                               "E ON E.RECHID = L.RECHNUNG"))
            .value(0)
            .toInt();
    std::printf("%d special works billed and saved in %.2f s: %.0f works/s (target: 500 under 30 s)\n",
                verrechnet, sekunden, verrechnet / sekunden);
    // A run that left work undone is no measurement: it fails.
    const bool unvollstaendig = verrechnet != kArbeiten || zeilen != 3 * kArbeiten;
    if (unvollstaendig)
        std::printf("Nicht alle verrechnet: %d von %d, %d Zeilen\n", verrechnet, kArbeiten, zeilen);
    dm.reset();
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    return unvollstaendig ? 1 : 0;
}
