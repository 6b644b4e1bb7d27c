// The writing step of the measurement import: 10,000 import records over 1,000 properties (one oil
// appliance each, with a measurement service in the sweep book) written into one transaction, half of
// them matched by the appliance ID and half by the property number. A second run hands over the same
// records, which are all skipped as present. Printed: records per second of both runs.
#include "appliances/data/DatenMessdatenImport.h"
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

namespace {

const int kObjekte = BenchSize(1000, 20);
const int kMessungen = 10 * kObjekte;

void fuelleDatenbank(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, KATEGORIE) VALUES ('MESS', 'Messung', 'Messung')"));
    // The tester's keys come from the generator: the base rows keep theirs.
    fb::testing::execute(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE P INTEGER; DECLARE A INTEGER; BEGIN "
                           "P = GEN_ID(G$ID, 1); A = GEN_ID(G$ID, 1); "
                           "INSERT INTO PERSON (ID, NAME1) VALUES (:P, 'Prüfer'); "
                           "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG) VALUES (:A, :P, 'P1'); "
                           "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PRUEFER) "
                           "VALUES (GEN_ID(G$ID, 1), 'K', :P, :A); "
                           "END"));
    fb::testing::execute(db, QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); BEGIN WHILE (I < %1) DO BEGIN "
                   "N = LPAD(:I, 6, '0'); "
                   "INSERT INTO ADRESSE (ID, STRASSE) VALUES (10000 + :I, 'Gasse ' || :I); "
                   "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (20000 + :I, 'Name' || :I, 10000 + :I, 1); "
                   "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (30000 + :I, :N, 20000 + :I); "
                   "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (40000 + :I, :N, :N, 20000 + :I, 2024); "
                   "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART) VALUES (50000 + :I, :N, '1', 'Ö'); "
                   "INSERT INTO PLANLEISTUNG (ID, OBJEKT, FEUERSTAETTE, JAHRESMODUS) VALUES (60000 + :I, :N, '1', 1); "
                   "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF) VALUES (70000 + :I, 60000 + :I, 2024, 'MESS'); "
                   "I = I + 1; END END")
                   .arg(kObjekte));
}

double laufe(TDMMessdatenImport& dm)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kMessungen; ++i) {
        const int objekt = i % kObjekte;
        const int folge = i / kObjekte; // 10 measurements per appliance, on different days
        TFeuerRec& r = dm.ImportRec;
        if (i % 2 == 0)
            r.AnlagenID = QString::number(50000 + objekt);
        else
            r.KundenNr = QString::number(objekt);
        r.Emission.Datum = QDateTime(QDate(2024, 1 + folge, 10), QTime(9, 0));
        r.Emission.AT = 150 + folge;
        r.Emission.CO2 = 11.2;
        r.Emission.O2 = 5.1;
        r.Emission.CO = 30;
        r.Emission.Russ1 = 1;
        r.Emission.Russ2 = 2;
        r.Emission.Russ3 = 2;
        dm.WriteMessung();
    }
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("messimportbench.fdb"));
    std::printf("Filling %d properties with an appliance and a measurement service each ...\n", kObjekte);
    fuelleDatenbank(temp.db());
    SetOptionTextReader([](int) { return QString(); });
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrNo); });

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    std::unique_ptr<TDMMessdatenImport> dm(CreateDataModule<TDMMessdatenImport>());
    TMessParams p;
    p.Typ = 0;
    p.PrueferNr = QStringLiteral("P1");
    p.Anlass = QStringLiteral("Routine");
    dm->SetImportParams(p);

    const double erster = laufe(*dm);
    std::printf("First run: %d records written in %.2f s, %.0f records per second (%d log lines; aim at "
                "least 5,000 a second)\n",
                kMessungen, erster, kMessungen / erster, dm->ErrorLog->GetCount());
    dm->ErrorLog->Clear();
    const double zweiter = laufe(*dm);
    std::printf("Second run: %d records skipped as present in %.2f s, %.0f records per second (%d log lines)\n",
                kMessungen, zweiter, kMessungen / zweiter, dm->ErrorLog->GetCount());
    dm->Transaction->Rollback();
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    return 0;
}
