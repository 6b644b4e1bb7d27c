// The measurements of one property with 2,000 rows opened through the appliance module, every row's
// calculated fields (the emission calculator's measurement step) and the shown CO and NOx texts read:
// printed as rows per second.
#include "appliances/data/DatenAnlage.h"
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

// Times the way from opening a property's measurements to reading the display texts of their
// fields, calculated ones included. A temporary database is filled with one customer, one
// property, one appliance and kMessungen measurements; then a second connection is attached and
// the appliance module created on top of it. Only Open and the walk through the rows are timed.
// The teardown runs in reverse: module, connection, option reader.
const int kMessungen = BenchSize(2000, 50);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("emissionbench.fdb"));
    // Every key comes from the generator: the base rows keep theirs.
    fb::testing::execute(temp.db(),
                         QStringLiteral("INSERT INTO BRENNSTOFF (KENNUNG, TEXT, BRENNSTOFFART) VALUES "
                                        "('EG', 'Erdgas', 'G')"));
    // The person's key is kept in P because customer, property and year row refer to it. Each
    // measurement lies one day before the previous one: I = 10 gives 2024-12-21, EINHEIT 1, O2 5,
    // CO 30, NOX 40 and flue gas 130. 2,000 rows reach back to July 2019.
    fb::testing::execute(
        temp.db(),
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE P INTEGER; DECLARE I INTEGER = 0; BEGIN "
            "P = GEN_ID(G$ID, 1); "
            "INSERT INTO PERSON (ID, NAME1) VALUES (:P, 'Huber'); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (GEN_ID(G$ID, 1), 'K1', :P); "
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (GEN_ID(G$ID, 1), 'B1', "
            "'K1', :P, 2024); "
            "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (GEN_ID(G$ID, 1), "
            "'B1', 2024, 'K1', :P); "
            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, BRENNSTOFFTYP, "
            "BRENNSTOFF, NENNLEISTUNG_MAX) VALUES (GEN_ID(G$ID, 1), 'B1', '1', 'G', 'EG', 'Erdgas', "
            "24); "
            "WHILE (I < %1) DO BEGIN "
            "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EINHEIT, EM_O2, EM_CO, EM_NOX, "
            "EM_ABGASTEMP, EM_HEIZRAUMTEMP, TL_O2, TL_CO) VALUES (GEN_ID(G$ID, 1), 'B1', '1', "
            "CAST('2024-12-31' AS TIMESTAMP) - :I, MOD(:I, 3), 3 + MOD(:I, 8), 20 + MOD(:I, 90), "
            "30 + MOD(:I, 50), 120 + MOD(:I, 60), 20, 6, 15); I = I + 1; END END")
            .arg(kMessungen));
    // Answers option 1 with the year the property was created for and every other option with an
    // empty text. It is installed before the module exists, so it also covers reads during its
    // creation.
    SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    // The module belongs to this object and is destroyed with it; dm must not be deleted
    // separately.
    auto owner = std::make_unique<QObject>();
    TDMAnlage* dm = CreateDataModule<TDMAnlage>(owner.get());
    // Chooses property and year before the measurements are opened, and stays outside the timed
    // part.
    dm->SetObjekt(QStringLiteral("B1"), 2024);

    QElapsedTimer t;
    t.start();
    dm->TAEmission->Open();
    int rows = 0;
    QString last;
    for (dm->TAEmission->First(); !dm->TAEmission->Eof(); dm->TAEmission->Next()) {
        // Seven texts are read per row, so 2,000 rows mean 14,000 reads. The last four names are
        // not columns filled by the insert above.
        for (const char* f : {"EM_CO", "EM_NOX", "TL_CO", "COVerd", "COBezug", "Wirkungsgrad", "HdbAnlNr"})
            last = dm->TAEmission->FieldByName(QString::fromLatin1(f))->DisplayText();
        ++rows;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The guard avoids a division by zero. 2,000 rows in 500 ms print as 4,000 rows per second.
    std::printf("Measurements of one property: %d rows opened and walked with their calculated fields in %.0f ms, "
                "%.0f rows per second\n",
                rows, ms, ms > 0 ? rows * 1000.0 / ms : 0.0);
    // The module goes first, while the connection its data sets work on is still attached.
    owner.reset();
    connection.reset();
    SetOptionTextReader(nullptr);
    return 0;
}
