// The measurement import end to end: a ZIV file and a CSV file ("Messdaten" layout) of 10,000
// measurements each, on 2,500 properties with one appliance each, read, matched and written through the
// import module into a fresh database. Printed: measurements per second of each run (a timed run).
#include "appliances/data/DatenMessdatenImport.h"
#include "appliances/data/DatenMessdatenImportLeser.h"
#include "bench/BenchSize.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/CodePage.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const int kMessungen = BenchSize(10000, 100);
const int kObjekte = kMessungen / 4;

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(CodePage::toWindows1252(text)) < 0)
        std::printf("Datei %s nicht geschrieben\n", qPrintable(path));
}

// Property i, appliance ID 100000 + i, its measurement n on day n / kObjekte of 2024.
QString zivText()
{
    QString text = QStringLiteral("0010001 ,\r\n0010100 tt.mm.jjjj\r\n");
    for (int n = 0; n < kMessungen; ++n) {
        const int i = n % kObjekte;
        const QDate day = QDate(2024, 1, 1).addDays(n / kObjekte);
        text += QStringLiteral("5300002 %1\r\n5300001 O%2\r\n5356004 %3\r\n5351130 Heizöl EL\r\n5356012 180,5\r\n"
                               "5356011 20\r\n5356020 5,5\r\n5356021 11,9\r\n5356022 25\r\n5356026 40\r\n"
                               "5356031 1\r\n5356032 1\r\n5356033 2\r\n5356050 0,12\r\n5356060 6,5\r\n")
                    .arg(100000 + i)
                    .arg(i)
                    .arg(day.toString(QStringLiteral("dd.MM.yyyy")));
    }
    return text;
}

QString csvText()
{
    QString text = QStringLiteral("KUNDENNR;KESSELNR;DATUM;AT;VT;CO2;O2;COMG;NOXMG;RUSSZAHL;ZUG;OELDERIVATE\r\n");
    for (int n = 0; n < kMessungen; ++n) {
        const QDate day = QDate(2024, 6, 1).addDays(n / kObjekte);
        text += QStringLiteral("O%1;1;%2;175,5;21;12,1;4,8;31,25;82,16;1;12;Nein\r\n")
                    .arg(n % kObjekte)
                    .arg(day.toString(QStringLiteral("dd.MM.yyyy")));
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("messdateibench.fdb"));
    std::printf("Filling %d properties with one appliance each ...\n", kObjekte);
    fb::testing::execute(temp.db(), QStringLiteral("INSERT INTO ADRESSE (ID, STRASSE) VALUES (900000, 'Ringweg')"));
    fb::testing::execute(temp.db(),
                         QStringLiteral("INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (900000, 'Prüfer', "
                                        "900000, 1)"));
    fb::testing::execute(temp.db(),
                         QStringLiteral("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG) VALUES (900001, 900000, 'P1')"));
    fb::testing::execute(temp.db(),
                         QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                        "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, JAHR) VALUES (100000 + :I, "
                                        "'O' || :I, 900000, 2024); "
                                        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, "
                                        "BRENNSTOFF) VALUES (100000 + :I, 'O' || :I, '1', 'Ö', 'HEL'); "
                                        "I = I + 1; END END")
                             .arg(kObjekte));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrNo); });
    SetOptionTextReader([](int number) { return number == 63 ? QStringLiteral("0") : QString(); });
    QTemporaryDir dir;
    SetProgramSetting(QStringLiteral("TEMP"), dir.path() + QLatin1Char('/'));
    SetProgramSetting(QStringLiteral("ZIVDATEI"), dir.filePath(QStringLiteral("EMDat.txt")));
    writeFile(dir.filePath(QStringLiteral("EMDat.txt")), zivText());
    writeFile(dir.filePath(QStringLiteral("messdaten.csv")), csvText());

    for (const int typ : {0, 4}) {
        auto* dm = CreateDataModule<TDMMessdatenImport>();
        dm->SetLeser(std::make_unique<TMessdatenImportLeser>());
        TMessParams params;
        params.Typ = typ;
        params.PrueferNr = QStringLiteral("P1");
        params.Datei = dir.filePath(QStringLiteral("messdaten.csv"));
        dm->SetImportParams(params);
        QElapsedTimer timer;
        timer.start();
        dm->RunImport();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const int written = dm->TAMaster->RecordCount();
        std::printf("%s: %d of %d measurements written in %.1f s, %.0f measurements per second (%lld log lines; "
                    "aim at least 5,000 a second)\n",
                    typ == 0 ? "ZIV file" : "CSV file", written, kMessungen, seconds, written / seconds,
                    static_cast<long long>(dm->ErrorLog->Lines().size()));
        dm->Transaction->Rollback();
        delete dm;
    }
    SetMessageDlgFunction(nullptr);
    SetOptionTextReader(nullptr);
    ClearConnectionGlobals();
    return 0;
}
