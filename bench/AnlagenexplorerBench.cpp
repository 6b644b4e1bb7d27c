// The appliance explorer's rebuild of one property with 60 flues, 200 appliances and 2,000 measurements
// (with parties, checks and defects): the procedure's rows through the raw client cursor, and the whole
// rebuild of the tree, in milliseconds.
#include "appliances/explorer/DatenAnlagenExplorer.h"
#include "bench/BenchSize.h"
#include "components/grids/ZPTreeView.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidgetItemIterator>
#include <cstdio>
#include <memory>

namespace {

double anlexMs(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    schema::testing::SchemaTestDatabase temp(QStringLiteral("anlexbench.fdb"));
    fb::Database& db = temp.db();
    // Keys above the base rows; the appointment type is numbered whether or not the base rows have it.
    fb::testing::execute(db, QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (1000, 'B1', 2024)"));
    fb::testing::execute(
        db, QStringLiteral("UPDATE OR INSERT INTO TERMINTYPEN (ID, KATEGORIE, ANZEIGE) VALUES (7, "
                           "'Sonderarbeit', 'J') MATCHING (ID)"));
    fb::testing::execute(
        db,
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
            "WHILE (I < 10) DO BEGIN INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (2000 + :I, 'B1', "
            "'Top ' || :I); I = I + 1; END I = 0; "
            "WHILE (I < %1) DO BEGIN INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, PARTEIID, FTYP) "
            "VALUES (10000 + :I, 'B1', :I + 1, IIF(MOD(:I, 2) = 0, 2000 + MOD(:I, 10), NULL), 0); "
            "I = I + 1; END I = 0; "
            "WHILE (I < %2) DO BEGIN INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, "
            "PARTEIID, BRENNSTOFFART) VALUES (20000 + :I, 'B1', :I + 1, MOD(:I, %1) + 1, 2000 + MOD(:I, 10), "
            "'G'); I = I + 1; END I = 0; "
            "WHILE (I < %3) DO BEGIN INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES "
            "(30000 + :I, 'B1', MOD(:I, %2) + 1, DATEADD(:I DAY TO CAST('2015-01-01' AS DATE))); "
            "I = I + 1; END I = 0; "
            "WHILE (I < %4) DO BEGIN INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, "
            "BEZEICHNUNG, REFERENZID) VALUES (40000 + :I, 'B1', CAST('2024-01-01' AS DATE), 7, 'Arbeit', "
            "20000 + :I); INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, ERLEDIGTID) "
            "VALUES (50000 + :I, 'B1', 100012, 20000 + :I, :I, 'Mangel', IIF(MOD(:I, 2) = 0, 40000 + :I, "
            "NULL)); I = I + 1; END END")
            .arg(BenchSize(60, 6))
            .arg(BenchSize(200, 20))
            .arg(BenchSize(2000, 100))
            .arg(BenchSize(100, 10)));

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(temp.params());
    connection->DB().attach();

    for (int quelle : {0, 1}) {
        QElapsedTimer t;
        t.start();
        fb::Transaction tr(connection->DB());
        fb::Statement st(connection->DB(), tr);
        st.prepare(QStringLiteral("SELECT * FROM GET_ANLAGENEXPLORER('B1', %1)").arg(quelle));
        st.execute();
        int rows = 0;
        while (st.fetch()) ++rows;
        std::printf("Get_Anlagenexplorer (defects of %s), raw cursor: %d rows in %.0f ms\n",
                    quelle ? "checks" : "appliances", rows, anlexMs(t));
    }

    std::unique_ptr<TDMAnlagenexplorer> dm(CreateDataModule<TDMAnlagenexplorer>());
    dm->TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(QStringLiteral("B1"));
    TZPTreeView view;
    view.setSortingEnabled(true);
    dm->SetTreeView(&view);
    dm->SetFilter(true, true, true, false, true, true, true);
    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer t;
        t.start();
        if (run == 1)
            dm->SetTreeActive(true);
        else
            dm->BuildTree(QVariant());
        int nodes = 0;
        for (QTreeWidgetItemIterator it(&view); *it; ++it) ++nodes;
        std::printf("Rebuild %d of the tree: %d nodes in %.0f ms (aim under 200 ms)\n", run, nodes, anlexMs(t));
    }
    dm.reset();
    return 0;
}
