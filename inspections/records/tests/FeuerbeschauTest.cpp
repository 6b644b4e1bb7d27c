// The fire inspection module on a schema database: its statements, the processing status that reaches
// completion and defects, moving an inspection, the record filter, and the modules made by class name.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/MessageIds.h"
#include "foundation/ModuleRegistry.h"
#include "foundation/NamedFields.h"
#include "foundation/TZPMessageHandler.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPQuery.h"
#include "foundation/ZPTransaction.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/InspectionRecordsClasses.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Property FS1 with two parties; a fire inspection (type 4) of party 1 on 5 March 2024 with one open
// defect and one remedied, a check (type 2) of party 2 on 7 April 2025; property FS2 is empty.
const char* const kZeilen[] = {
    "DELETE FROM MANGEL WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM TERMIN WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM AUFGABEN WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM PARTEI WHERE OBJEKT IN ('FS1', 'FS2')",
    "DELETE FROM OBJEKT WHERE NUMMER IN ('FS1', 'FS2')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96100, 'FS1', 'FSK', 2024, 0)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96101, 'FS2', 'FSK', 2024, 0)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (96110, 'FS1', '1', 1)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (96111, 'FS1', '2', 2)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES (96200, 'FS1', "
    "96110, "
    "4, 'Feuerbeschau', 501)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG) VALUES (96201, 'FS1', 96111, 2, "
    "'Überprüfung')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, REFERENZID, TERMINTYP, DATUM, ZEIT, "
    "STATUSID) "
    "VALUES (96300, 'FS1', 96200, 96110, 501, 4, '2024-03-05 10:30', 30, 104)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, TERMINTYP, DATUM, ZEIT, STATUSID) VALUES "
    "(96301, 'FS1', 96201, 96111, 2, '2025-04-07 09:15', 45, 104)",
    "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS) VALUES (96400, 'FS1', 96300, 100001, 1)",
    "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS, BEHEBUNGSDATUM) VALUES (96401, 'FS1', "
    "96300, "
    "100001, 1, '2024-04-01')",
};

template <class Modul> class FeuerbeschauModul : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kZeilen)
            execute(sql);
        dm.reset(CreateDataModule<Modul>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s("FS1"));
        dm->TAMaster->Open();
    }
    void TearDown() override
    {
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    QVariantList erledigte()
    {
        QVariantList ids;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            ids << NamedValue(*dm->TAMaster, "ERLEDIGTID");
        return ids;
    }
    std::unique_ptr<Modul> dm;
};

using Feuerbeschau = FeuerbeschauModul<TDMFeuerbeschau>;

} // namespace

TEST_F(Feuerbeschau, EveryStatementPreparesAgainstTheSchema)
{
    QStringList texte{dm->TAMaster->SelectSQL(), dm->TAMaster->RefreshSQL(),     dm->TAMaster->InsertSQL(),
                      dm->TAMaster->DeleteSQL(), dm->TATermintypen->SelectSQL(), dm->TABefunde->SelectSQL()};
    for (TZPQuery* q : dm->template findChildren<TZPQuery*>(QString(), Qt::FindDirectChildrenOnly))
        texte << q->SQL();
    TDMPruefbericht pruef;
    texte << pruef.TAMaster->SelectSQL() << pruef.TAMaster->RefreshSQL();
    ASSERT_GE(texte.size(), 14);
    for (const QString& sql : texte) {
        fb::Statement st(connection->DB(), connection->Transaction());
        EXPECT_NO_THROW(st.prepare(sql)) << sql.toStdString();
    }
}

TEST_F(Feuerbeschau, ListsInspectionsNewestFirstWithTheirDisplayFields)
{
    EXPECT_EQ(erledigte(), (QVariantList{96301, 96300}));
    dm->TAMaster->Last();
    EXPECT_EQ(NamedValue(*dm->TAMaster, "AnzDatum").toString(), s("05.03.2024"));
    EXPECT_EQ(NamedValue(*dm->TAMaster, "DATUMDURCHFUEHRUNG").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    EXPECT_EQ(NamedValue(*dm->TAMaster, "STARTZEIT").toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    EXPECT_EQ(NamedValue(*dm->TAMaster, "Name").toString(),
              NamedValue(*dm->TAMaster, "PARTEINAME").toString());
}

TEST_F(Feuerbeschau, StatusReachesTheCompletionAndItsOpenDefects)
{
    const struct
    {
        int status;
        QVariant mangel;
    } faelle[] = {{10, 0}, {13, 3}, {16, 6}, {17, 7}, {19, 9}, {107, 4}, {108, 6}, {106, QVariant()}};
    int vorher = 1;
    for (const auto& f : faelle) {
        dm->SetTerminStatus(96300, f.status);
        EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{f.status});
        const int erwartet = f.mangel.isNull() ? vorher : f.mangel.toInt();
        EXPECT_EQ(gesehen("SELECT STATUS FROM MANGEL WHERE ID = 96400"), QVariantList{erwartet}) << f.status;
        vorher = erwartet;
    }
    // The remedied defect keeps its status.
    EXPECT_EQ(gesehen("SELECT STATUS FROM MANGEL WHERE ID = 96401"), QVariantList{1});
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(TDMBasisFeuerbeschau::MangelStatusFuer(12), QVariant(2));
    EXPECT_TRUE(TDMBasisFeuerbeschau::MangelStatusFuer(103).isNull());
}

TEST_F(Feuerbeschau, MovingToAnotherPropertyTakesTheDefectsAndToTheSameDoesNothing)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    dm->MoveToObjekt(s("FS1"), s("FS1"));
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{s("FS1")});
    dm->MoveToObjekt(s("FS1"), s("FS2"));
    EXPECT_EQ(gesehen("SELECT OBJEKT FROM TERMINERLEDIGT WHERE ID = 96300"), QVariantList{s("FS2")});
    EXPECT_EQ(gesehen("SELECT LIST(OBJEKT) FROM MANGEL WHERE ERLEDIGTID = 96300"),
              QVariantList{s("FS2,FS2")});
    // The fire inspection task stays with the property, now without a completion.
    EXPECT_EQ(erledigte(), (QVariantList{96301, QVariant()}));
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, RecordFilterByDayTypePartyAndReference)
{
    const struct
    {
        QVariant partei, referenz, datum;
        bool feuer, ueber;
        QVariantList zeilen;
        bool tagGefunden;
    } faelle[] = {
        {QVariant(), QVariant(), QVariant(), true, true, {96301, 96300}, false},
        {QVariant(), QVariant(), QDate(2024, 3, 5), true, true, {96300}, true},
        {96111, QVariant(), QVariant(), true, true, {96301}, false},
        // The reference wins over the party: party 2 is named, yet the row of party 1 passes.
        {96111, 501, QVariant(), true, true, {96300}, false},
        {QVariant(), QVariant(), QVariant(), false, true, {96301}, false},
        {QVariant(), QVariant(), QVariant(), true, false, {96300}, false},
        {QVariant(), QVariant(), QDate(2025, 1, 1), true, true, {}, false},
    };
    for (const auto& f : faelle) {
        dm->ShowFeuerbeschau = f.feuer;
        dm->ShowUeberpruefung = f.ueber;
        EXPECT_EQ(dm->SetTerminFilter(true, f.partei, f.referenz, f.datum), f.tagGefunden);
        EXPECT_EQ(erledigte(), f.zeilen);
    }
    dm->SetTerminFilter(false, QVariant(), QVariant(), QVariant());
    EXPECT_EQ(erledigte().size(), 2);
}

TEST_F(Feuerbeschau, TheModulesAreMadeByTheirClassNames)
{
    RegisterInspectionRecordsClasses();
    for (const char* name : {"TDMBasisFeuerbeschau", "TDMFeuerbeschau", "TDMPruefbericht"}) {
        std::unique_ptr<TDMModuleVater> m(CreateModuleOfClass(s(name), nullptr));
        ASSERT_NE(m, nullptr) << name;
        EXPECT_NE(qobject_cast<TDMBasisFeuerbeschau*>(m.get()), nullptr) << name;
    }
}

TEST_F(Feuerbeschau, TheTestReportListsMeasurementsOnly)
{
    execute(
        "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, TERMINTYP, DATUM) VALUES (96302, 'FS1', 3, '2024-06-01')");
    TDMPruefbericht pruef;
    pruef.SetTransaction(&connection->Transaction());
    pruef.SetReadTransaction(&connection->Transaction());
    pruef.TAMaster->ParamByName(s("NUMMER")).SetValue(s("FS1"));
    pruef.TAMaster->Open();
    QVariantList ids;
    for (pruef.TAMaster->First(); !pruef.TAMaster->Eof(); pruef.TAMaster->Next())
        ids << NamedValue(*pruef.TAMaster, "ERLEDIGTID");
    EXPECT_EQ(ids, QVariantList{96302});
    EXPECT_FALSE(pruef.AcceptTermin(*dm->TAMaster));
}

TEST_F(Feuerbeschau, ASecondCompletionOfTheSameTaskAndPartyAddsARowAndBooksOnlyWithATariff)
{
    execute("DELETE FROM TERMINTYPEN WHERE ID = 4");
    execute("INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (4, 'Feuerbeschau')");
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    answer = mrYes;
    dm->DefaultText = s("Dachboden");
    dm->Maengelfrist = QDate(2030, 1, 1);
    EXPECT_EQ(dm->InsertTermin(96110, 501, QVariant(), dm->DefaultText, s("Feuerbeschau"), 4, s("FS1"), 106,
                               0, QVariant(), s("A"), QVariant(), QVariant(),
                               QDateTime(QDate(2025, 6, 2), QTime(8, 0))),
              -1);
    // The task of the current row, a new completion beside the first; minutes Null store 0.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE AUFGABENID = 96200"), QVariantList{2});
    EXPECT_EQ(
        gesehen(
            "SELECT ZEIT || ' ' || STATUSID FROM TERMINERLEDIGT WHERE AUFGABENID = 96200 AND ID <> 96300"),
        QVariantList{s("0 106")});
    EXPECT_EQ(NamedValue(*dm->TAMaster, "DATUMDURCHFUEHRUNG").toDateTime(),
              QDateTime(QDate(2025, 6, 2), QTime(8, 0)));
    EXPECT_EQ(dm->TAMaster->RecordCount(), 3);
    EXPECT_TRUE(dm->Maengelfrist.isNull());
    EXPECT_TRUE(dm->UpdatesPending());
    // A type without tariff asks nothing and books no service.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = 'FS1'"), QVariantList{0});

    // 45 minutes: the stored date is the end of the work, and the other party gets its own task.
    dm->InsertTermin(96111, QVariant(), QVariant(), QVariant(), s("Feuerbeschau neu"), 4, s("FS1"), 104, 0,
                     45, s("A"), QVariant(), QVariant(), QDateTime(QDate(2025, 6, 3), QTime(8, 0)));
    EXPECT_EQ(
        gesehen("SELECT DATUM || ' ' || ZEIT FROM TERMINERLEDIGT WHERE PARTEIID = 96111 AND TERMINTYP = 4"),
        QVariantList{s("03-JUN-2025 8:45:00.0000 45")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'FS1'"), QVariantList{3});
}

TEST_F(Feuerbeschau, TheCurrentKeyIsTheCompletionAndTheTextFilterTakesApostrophesLiterally)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96300));
    TZPMessage m;
    m.Msg = MSG_GET_CURRENT_KEY;
    m.Value = s("OBJEKTID");
    dm->ZPSoruceMessage(m);
    EXPECT_EQ(m.Value.toString(), s("96300"));
    EXPECT_TRUE(m.Handled);

    execute("UPDATE TERMINERLEDIGT SET BEZEICHNUNG = 'O''Brien' WHERE ID = 96301");
    TZPMessage f;
    f.Msg = MSG_LEISTUNG_FILTER;
    f.Value = QVariantList{s("TEXT"), s("O'Brien")};
    dm->ZPSoruceMessage(f);
    ReopenDataSet(dm->TAMaster);
    EXPECT_EQ(erledigte(), QVariantList{96301});
    f.Value = QVariantList{s("TEXT"), QVariant()};
    dm->ZPSoruceMessage(f);
    ReopenDataSet(dm->TAMaster);
    EXPECT_EQ(erledigte().size(), 2);
}

TEST_F(Feuerbeschau, ADefectFromTheCatalogueNeedsAnExecutionDate)
{
    // The task without completion lists without an execution date.
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96202, 'FS1', 4, 'Leer')");
    ReopenDataSet(dm->TAMaster);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 96202));
    QVariant result;
    dm->ReceiveAction(72, QVariantList{300, 301}, result);
    EXPECT_EQ(dm->DragInhaltID, QVariant(301));
    dm->ReceiveAction(71, QVariant(), result);
    EXPECT_EQ(boxes,
              QStringList{s("Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht "
                            "eingetragen.")});
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE OBJEKT = 'FS1'"), QVariantList{2});
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(Feuerbeschau, ADefectFromTheCatalogueJoinsTheInspectionWhichThenHasDefects)
{
    for (const char* sql : kMangelTestZeilen)
        execute(sql);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96301));
    QVariant result;
    dm->ReceiveAction(71, QVariantList{300, 301}, result);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(
        gesehen("SELECT MANGELID || ' ' || TABELLE || ' ' || DATENSATZ || ' ' || PARTEIID FROM MANGEL WHERE "
                "ERLEDIGTID = 96301"),
        QVariantList{s("301 100001 96100 96111")});
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96301"), QVariantList{106});
    EXPECT_TRUE(dm->UpdatesPending());
}
