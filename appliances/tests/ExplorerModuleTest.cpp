// The appliance explorer's module on a real fixture property: the procedure's rows, the switches, the
// selection after a rebuild, moves, deletes and the new records.
#include "appliances/tests/ExplorerFixture.h"

#include "appliances/explorer/ExplorerSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/FbError.h"

#include <QDate>
#include <QIcon>
#include <QImage>
#include <QSet>
#include <QWidget>

namespace {

// Works on a copy, so the lists in the case tables keep their order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

TEST_F(ExplorerTest, ProcedureRowsFollowTheirParents)
{
    // A defect found at a measurement, which the fixture lacks. It is the fourth defect in the row
    // count below.
    execute("INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, ERLEDIGTID) VALUES "
            "(8004, 'A1', 100012, 4001, 4, 'An der Messung', 5001)");
    for (int quelle : {0, 1}) {
        // Another attachment sees only what is committed, so the result does not depend on the
        // module's open transaction.
        auto reader = temp->attachAnother();
        const QVariantList rows = fb::testing::firstColumn(
            *reader, QStringLiteral("SELECT EBENE || '/' || ID || ';' || COALESCE(PARENTEBENE || '/' || PARENTID, '') "
                                    "FROM GET_ANLAGENEXPLORER('A1', %1)")
                         .arg(quelle));
        // Holds the "level/key" of the rows read so far. A parent that is not in it yet would mean
        // that a child came before its parent, and a key already in it would mean that a record
        // was returned twice.
        QSet<QString> seen;
        for (const QVariant& row : rows) {
            // A row without parent ends in ";" because COALESCE turns the NULL into an empty text;
            // split keeps that empty part, so at(1) exists for it too.
            const QStringList parts = row.toString().split(u';');
            if (!parts.at(1).isEmpty()) {
                EXPECT_TRUE(seen.contains(parts.at(1))) << "Quelle " << quelle << ": " << parts.at(0).toStdString()
                                                        << " vor " << parts.at(1).toStdString();
            }
            EXPECT_FALSE(seen.contains(parts.at(0))) << parts.at(0).toStdString();
            seen.insert(parts.at(0));
        }
        // Property, 2 parties, 2 flues, 4 appliances, 3 measurements, 2 checks, 4 defects.
        EXPECT_EQ(rows.size(), 18) << quelle;
        EXPECT_TRUE(seen.contains(s("5/8004")));
    }
    // With the defects of checks, the one found at measurement 1 follows that measurement.
    auto reader = temp->attachAnother();
    const QVariantList parent = fb::testing::firstColumn(
        *reader, s("SELECT PARENTEBENE || '/' || PARENTID FROM GET_ANLAGENEXPLORER('A1', 1) WHERE ID = 8004"));
    ASSERT_EQ(parent.size(), 1);
    EXPECT_EQ(parent.first().toString(), s("4/5001"));
}

TEST_F(ExplorerTest, SwitchesGiveTheseTrees)
{
    const QStringList base = {"0 1003 < -",    "1 2001 < 1003", "2 3001 < 2001", "3 4001 < 3001", "4 5001 < 4001",
                              "4 5002 < 4001", "5 8001 < 4001", "3 4002 < 3001", "6 6001 < 4002", "5 8002 < 6001",
                              "1 2002 < 1003", "6 6002 < 2002", "3 4004 < -"};
    // Derives an expected tree from base by taking nodes out and adding others. Moving a node
    // means naming it in both lists, once with the old parent and once with the new one. The
    // additions land at the end, which is why both sides are sorted before the comparison.
    const auto without = [&base](const QStringList& out, const QStringList& in = {}) {
        QStringList l = base;
        for (const QString& s : out) l.removeAll(s);
        return l + in;
    };
    // The flags stand in the order of SetFilter's parameters. A node whose parent is switched off
    // moves to the root, not to the next higher ancestor: without parties, flue 3001 and check
    // 6002 become "< -" although the property is still shown, and without special works defect
    // 8002 does the same. With defects shown at appliances, 8002 leaves check 6001 for appliance
    // 4002.
    const struct
    {
        const char* name;
        bool parteien, messungen, alt, mangelAnlagen, mangelErledigt, behoben, sonder;
        QStringList expected;
    } cases[] = {
        {"Anfang", true, true, false, false, true, false, true, base},
        {"ohne Parteien", false, true, false, false, true, false, true,
         without({"1 2001 < 1003", "1 2002 < 1003", "2 3001 < 2001", "6 6002 < 2002"}, {"2 3001 < -", "6 6002 < -"})},
        {"mit Altanlagen", true, true, true, false, true, false, true,
         without({"3 4004 < -"}, {"3 4003 < 3001", "4 5003 < 4003", "2 3002 < 1003", "3 4004 < 3002"})},
        {"ohne Messungen", true, false, false, false, true, false, true, without({"4 5001 < 4001", "4 5002 < 4001"})},
        {"Mängel zu Anlagen", true, true, false, true, false, false, true,
         without({"5 8002 < 6001"}, {"5 8002 < 4002"})},
        {"ohne Mängel", true, true, false, false, false, false, true, without({"5 8001 < 4001", "5 8002 < 6001"})},
        {"behobene Mängel", true, true, false, false, true, true, true, without({}, {"5 8003 < 3001"})},
        {"ohne Sonderarbeiten", true, true, false, false, true, false, false,
         without({"6 6001 < 4002", "6 6002 < 2002", "5 8002 < 6001"}, {"5 8002 < -"})},
    };
    // The cases share one module, so each switches over from the filter of the case before it.
    // This also tests that nodes come back after having been hidden.
    for (const auto& c : cases) {
        dm->SetFilter(c.parteien, c.messungen, c.alt, c.mangelAnlagen, c.mangelErledigt, c.behoben, c.sonder);
        EXPECT_EQ(sorted(shape()), sorted(c.expected)) << c.name;
    }
}

TEST_F(ExplorerTest, HiddenOldFlueLeavesItsLiveApplianceAtTheRootNotUnderAnotherFlue)
{
    // Repeats the filter of SetUp, so the result must hold after a renewed build as well.
    dm->SetFilter(true, true, false, false, true, false, true);
    EXPECT_EQ(parentOf(kFeuerLive, 3), QStringLiteral("-"));
    EXPECT_EQ(node(kFangAlt, 2), nullptr);
}

TEST_F(ExplorerTest, CaptionsCarryTheOtherPartyOfASharedFlue)
{
    // Flue 1 belongs to party 1 but appliance 2 to party 2. The tree hangs the appliance under
    // party 1, so its caption has to name its own party. Appliance 1 has the same party as the
    // flue and needs no such hint.
    EXPECT_EQ(node(kFeuer2, 3)->text(0), s("2 - Ölkessel (Top 2 Berger)"));
    EXPECT_TRUE(data(node(kFeuer2, 3))->HasInfo);
    EXPECT_FALSE(data(node(kFeuer1, 3))->HasInfo);
    EXPECT_EQ(node(kMessung1, 4)->text(0), s("05.03.2024"));
    EXPECT_EQ(node(kObjekt, 0)->text(0), s("A1 - Huber Anna"));
    EXPECT_EQ(node(kCheck, 6)->text(0), s("01.04.2024 Reinigung"));
}

TEST_F(ExplorerTest, DefectSourceSwapsTheSelectTextOnceEachWay)
{
    const QString aus = s("Select * FROM Get_Anlagenexplorer(:Nummer, 0)");
    const QString an = s("Select * FROM Get_Anlagenexplorer(:Nummer, 1)");
    // Starts with the switch off, so the first comparison does not depend on what SetUp left in
    // the text.
    dm->SetMangelQuelle(false);
    EXPECT_EQ(dm->TAMaster->SelectSQL(), aus);
    dm->SetMangelQuelle(true);
    EXPECT_EQ(dm->TAMaster->SelectSQL(), an);
    dm->SetMangelQuelle(false);
    EXPECT_EQ(dm->TAMaster->SelectSQL(), aus);
    dm->SetMangelQuelle(true);
    // A second switch-on finds the text switched and leaves it alone.
    dm->TAMaster->SetSelectSQL(an + s(" /* 0) */"));
    // The appended comment contains "0)". If the call replaced the argument in the text once more,
    // that part would change as well and the comparison below would fail.
    dm->SetMangelQuelle(true);
    EXPECT_EQ(dm->TAMaster->SelectSQL(), an + s(" /* 0) */"));
}

TEST_F(ExplorerTest, RebuildKeepsTheSelectionOrFallsBackToTheFirstNodeOfItsLevel)
{
    // BuildTree gets no key here, so it has to take the record to select from the current
    // selection.
    view->SetSelected(node(kMessung2, 4));
    dm->BuildTree(QVariant());
    ASSERT_NE(view->Selected(), nullptr);
    EXPECT_EQ(data(view->Selected())->Key, QVariant(kMessung2));

    // The selected measurement is gone: the first measurement in tree order is selected.
    dm->TAMaster->Close();
    // Deleted in the module's own transaction, so that the next build sees it without a commit.
    // The tree still shows the measurement and has it selected until then.
    TZPQuery q;
    q.SetDatabase(&connection->DB());
    q.SetTransaction(dm->Transaction());
    q.SetSQL(s("DELETE FROM EMISSION WHERE ID = 5002"));
    q.ExecQuery();
    dm->BuildTree(QVariant());
    ASSERT_NE(view->Selected(), nullptr);
    // Finds the expected node by walking the tree, because the view is sorted and the first
    // measurement follows from that order.
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItemIterator it(view.get()); *it && !first; ++it)
        if (data(*it)->Level == 4) first = *it;
    EXPECT_EQ(view->Selected(), first);

    // No selection and no key: nothing is selected.
    view->SetSelected(nullptr);
    dm->BuildTree(QVariant());
    EXPECT_EQ(view->Selected(), nullptr);
}

TEST_F(ExplorerTest, AKeySharedByTwoLevelsSelectsTheLastNode)
{
    // A measurement carrying the key of appliance 1, under appliance 2, which comes later.
    execute("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (4001, 'A1', '2', '2024-02-02')");
    dm->TAMaster->Close();
    // The key carries no level. Both appliance 1 and the new measurement match 4001, and the later
    // one in the tree wins, so level 4 is selected.
    dm->BuildTree(kFeuer1);
    ASSERT_NE(view->Selected(), nullptr);
    EXPECT_EQ(data(view->Selected())->Level, 4);
}

TEST_F(ExplorerTest, MovesRehangTheRecords)
{
    // The cases run in this order on the same data, each on the result of the one before. Flue and
    // appliance are stored by designation, so a move to flue 3002 writes "2". An appliance moved
    // straight to a party loses its flue: the joined text is NULL because one of its parts is, and
    // the next case reads the party alone. A defect moved to check 6001 also takes over the
    // check's appliance, 4002, as its record. Moved to a flue, it changes TABELLE and drops the
    // link to its check.
    const struct
    {
        int key, level, target, targetLevel;
        const char* check;
        QVariant expected;
    } cases[] = {
        {kFang1, 2, kPartei2, 1, "SELECT PARTEIID FROM RAUCHFANG WHERE ID = 3001", kPartei2},
        {kFang1, 2, kObjekt, 0, "SELECT PARTEIID FROM RAUCHFANG WHERE ID = 3001", QVariant()},
        {kFeuer1, 3, kFangAlt, 2, "SELECT RAUCHFANG FROM FEUERSTAETTE WHERE ID = 4001", s("2")},
        {kFeuer2, 3, kPartei1, 1, "SELECT RAUCHFANG || '/' || PARTEIID FROM FEUERSTAETTE WHERE ID = 4002",
         QVariant()},
        {kFeuer2, 3, kPartei1, 1, "SELECT PARTEIID FROM FEUERSTAETTE WHERE ID = 4002", kPartei1},
        {kMessung1, 4, kFeuer2, 3, "SELECT FEUERSTAETTE FROM EMISSION WHERE ID = 5001", s("2")},
        {kMangel1, 5, kCheck, 6, "SELECT ERLEDIGTID || '/' || DATENSATZ FROM MANGEL WHERE ID = 8001", s("6001/4002")},
        {kMangelCheck, 5, kFang1, 2, "SELECT TABELLE || '/' || DATENSATZ || '/' || COALESCE(ERLEDIGTID, 0) FROM MANGEL "
                                      "WHERE ID = 8002", s("100011/3001/0")},
        {kSigniert, 6, kFeuer1, 3, "SELECT REFERENZID FROM TERMINERLEDIGT WHERE ID = 6002", kFeuer1},
    };
    // Old installations must be visible, since flue 3002 is the target of one of the moves.
    dm->SetFilter(true, true, true, false, true, true, true);
    for (const auto& c : cases) {
        // Looked up anew for each case, because the tree follows every move.
        QTreeWidgetItem* s_ = node(c.key, c.level);
        QTreeWidgetItem* t = node(c.target, c.targetLevel);
        ASSERT_TRUE(s_ && t) << c.check;
        dm->MoveNode(s_, t);
        const QVariant v = committedInModule(c.check);
        // Null is tested apart, as its text is empty and would also equal an empty string in the
        // column.
        if (c.expected.isNull())
            EXPECT_TRUE(v.isNull()) << c.check << " = " << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.check;
        // The moves stay in the module's transaction until someone saves.
        EXPECT_TRUE(dm->UpdatesPending());
    }
    // The tree follows: the measurement now hangs under appliance 2.
    EXPECT_EQ(parentOf(kMessung1, 4), QString::number(kFeuer2));
}

TEST_F(ExplorerTest, SignedCheckAsksTwiceAndOkReleasesAndDeletes)
{
    // The reply the message box gives; boxes collects the texts shown. With mrOk the check is
    // released and then deleted.
    answer = mrOk;
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(kSigniert, 6))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(s("Unterschriebene Termine sind geschützt!\r\n")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 6002"), 0);
    EXPECT_EQ(node(kSigniert, 6), nullptr);
}

TEST_F(ExplorerTest, SignedCheckStaysOnCancel)
{
    answer = mrCancel;
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(kSigniert, 6))));
    ASSERT_EQ(boxes.size(), 1);
    // The fixture inserts the check without LOCKED. Counting only rows where it is still NULL
    // shows that the cancelled delete has not released the check either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 6002 AND LOCKED IS NULL"), 1);
    EXPECT_NE(node(kSigniert, 6), nullptr);
}

TEST_F(ExplorerTest, FlueWithASignedCheckIsRefusedWithAWarning)
{
    // Hangs the signed check on the flue, so that deleting the flue would have to take it along.
    execute("UPDATE TERMINERLEDIGT SET REFERENZID = 3001 WHERE ID = 6002");
    dm->TAMaster->Close();
    dm->BuildTree(QVariant());
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(kFang1, 2))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Die Anlage enthält unterschriebene Termine.\r\nDiese müssen zuerst gelöscht werden!"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RAUCHFANG WHERE ID = 3001"), 1);
    // Appliances 4001, 4002 and 4003 still name the flue, so the refusal came before any of them
    // was changed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE RAUCHFANG = '1'"), 3);
}

TEST_F(ExplorerTest, DeletedApplianceLeavesNoRowPointingAtIt)
{
    // Appliance 2 carries check 6001, and defect 8002 refers to both. All three have to go. No box
    // appears, because the check is unsigned.
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(kFeuer2, 3))));
    EXPECT_TRUE(boxes.isEmpty());
    for (const char* sql : {"SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 4002",
                            "SELECT COUNT(*) FROM TERMINERLEDIGT WHERE REFERENZID = 4002",
                            "SELECT COUNT(*) FROM MANGEL WHERE TABELLE = 100012 AND DATENSATZ = 4002",
                            "SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 6001"})
        EXPECT_EQ(count(sql), 0) << sql;
    // A deleted flue keeps its appliances, without flue.
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(kFang1, 2))));
    // Covers 4003 too, which is old and has no node under the current switches. The links are
    // cleared in the table, not only for the nodes shown.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE RAUCHFANG = '1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID IN (4001, 4003)"), 2);
    // Without a flue, the appliance hangs under the party named in its own record.
    EXPECT_EQ(parentOf(kFeuer1, 3), QString::number(kPartei1));
}

TEST_F(ExplorerTest, AnotherDeleteErrorIsShownAndChangesNothing)
{
    // OR ALTER lets the test run again on a database that still has the exception and the trigger.
    execute("CREATE OR ALTER EXCEPTION ANLEX_TESTFEHLER 'Zum Test gesperrt'");
    // Blocks this one key only, so other defects can still be deleted while the trigger exists.
    execute("CREATE OR ALTER TRIGGER ANLEX_TESTSPERRE FOR MANGEL ACTIVE BEFORE DELETE POSITION 5 AS BEGIN "
            "IF (OLD.ID = 8999) THEN EXCEPTION ANLEX_TESTFEHLER; END");
    execute("INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT) VALUES (8999, 'A1', 100012, 4001, 9, "
            "'Gesperrt')");
    dm->TAMaster->Close();
    dm->BuildTree(QVariant());
    const QStringList before = shape();
    int built = 0;
    // Counts the builds from here on. A failed delete must leave the tree as it is and not build
    // it again.
    dm->AfterBuild = [&built] { ++built; };
    dm->DeleteNode(*static_cast<TAnlNodeData*>(data(node(8999, 5))));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains(s("Zum Test gesperrt"))) << boxes.first().toStdString();
    EXPECT_EQ(built, 0);
    EXPECT_EQ(shape(), before);
    // What the delete did before the error must be taken back, so nothing is left to save.
    EXPECT_FALSE(dm->UpdatesPending());
}

TEST_F(ExplorerTest, NewFluesPipesAndAppliancesAreNumberedPerTable)
{
    // Answers the question for the fuel in place of a user. The answer "G" shows up in the new
    // appliance's record below.
    TDMAnlage::SetFuelKindQuestion([](QString& art) {
        art = s("G");
        return true;
    });
    // The second argument tells what to create: 2 a flue, 7 a pipe, 3 an appliance. Designations 1
    // and 2 are taken, so the flue gets 3. Created at the property, it has no party.
    dm->NewNode(node(kObjekt, 0), 2);
    // The newest record has the highest ID, because SetUp moved the generator above the fixture's
    // keys.
    EXPECT_EQ(committedInModule("SELECT BEZEICHNUNG || '/' || FTYP || '/' || COALESCE(PARTEIID, 0) FROM RAUCHFANG "
                                "ORDER BY ID DESC ROWS 1").toString(),
              s("3/0/0"));
    ASSERT_NE(view->Selected(), nullptr);
    EXPECT_EQ(data(view->Selected())->Level, 2);
    // Pipes are stored in the same table with FTYP 1 and continue its numbering, hence 4.
    dm->NewNode(node(kPartei1, 1), 7);
    EXPECT_EQ(committedInModule("SELECT BEZEICHNUNG || '/' || FTYP || '/' || PARTEIID FROM RAUCHFANG "
                                "ORDER BY ID DESC ROWS 1").toString(),
              s("4/1/2001"));
    // Appliances count on their own: 1 to 4 exist, so this one gets 5. It takes over the flue's
    // designation and the flue's party.
    dm->NewNode(node(kFang1, 2), 3);
    EXPECT_EQ(committedInModule("SELECT BEZEICHNUNG || '/' || RAUCHFANG || '/' || BRENNSTOFFART || '/' || PARTEIID "
                                "FROM FEUERSTAETTE ORDER BY ID DESC ROWS 1").toString(),
              s("5/1/G/2001"));
    // The question is set on the class, so it would otherwise stay in force for later tests.
    TDMAnlage::SetFuelKindQuestion(nullptr);
}

TEST_F(ExplorerTest, ExplorerAndApplianceModuleNumberAlike)
{
    // The expected number comes from TDMAnlage::LeadingNumber instead of being written out, so the
    // test compares the two modules with each other. The texts cover a trailing letter, a leading
    // blank, a leading letter, leading zeros and an overlong number. Cut to ten characters, the
    // last one is 1234567890, and adding one still fits an int.
    const char* designations[] = {"7", "12b", " 3", "x9", "0012", "1234567890123"};
    for (const char* d : designations) {
        // Leaves a single appliance at 'B1', so the next number can come from this designation
        // alone.
        execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'B1'");
        execute(QStringLiteral("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (9100, 'B1', '%1')")
                    .arg(QString::fromLatin1(d).left(10))
                    .toUtf8()
                    .constData());
        // NextBezeichnung counts within the property named by this parameter, so it has to point
        // to 'B1' before the call.
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s("B1"));
        EXPECT_EQ(dm->NextBezeichnung(s("FEUERSTAETTE")),
                  TDMAnlage::LeadingNumber(QString::fromLatin1(d).left(10)) + 1)
            << d;
    }
    execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'B1'");
    // Without any record the numbering starts at 1, in both tables.
    EXPECT_EQ(dm->NextBezeichnung(s("FEUERSTAETTE")), 1);
    EXPECT_EQ(dm->NextBezeichnung(s("RAUCHFANG")), 1);
}

TEST_F(ExplorerTest, SecondMeasurementOfTheSameApplianceIsDatedToday)
{
    // Sets the date that the loader offers for the next measurement. The first new measurement of
    // an appliance takes it. A second one for the same appliance would then repeat the date, so it
    // gets today's instead.
    loader->SetLastEmission(QDateTime(QDate(2023, 1, 15), QTime()), QVariant(), QVariant(), QVariant(), QVariant());
    // IDs above 9000 leave out the fixture's measurements and find the ones made here.
    const char* last = "SELECT DATUM FROM EMISSION WHERE OBJEKT = 'A1' AND ID > 9000 ORDER BY ID DESC ROWS 1";
    dm->NewNode(node(kFeuer1, 3), 4);
    EXPECT_EQ(committedInModule(last).toDate(), QDate(2023, 1, 15));
    dm->NewNode(node(kFeuer1, 3), 4);
    EXPECT_EQ(committedInModule(last).toDate(), QDate::currentDate());
    // Another appliance gets the offered date again, so the switch to today did not overwrite it.
    dm->NewNode(node(kFeuer2, 3), 4);
    EXPECT_EQ(committedInModule(last).toDate(), QDate(2023, 1, 15));
    EXPECT_EQ(committedInModule("SELECT COUNT(*) FROM EMISSION WHERE FEUERSTAETTE = '1' AND ID > 9000").toInt(), 2);
    EXPECT_TRUE(boxes.isEmpty());
}

// --- special works

class FakeAufgabeDialog : public QWidget, public IAufgabeDialog
{
public:
    // What a user would have entered. The getters return these fields and the presets do not touch
    // them, so a test can tell the module's preset from the dialog's result.
    QString bezeichnung = s("Kontrolle");
    QString kategorie = s("Sonderarbeit");
    QVariant datum = QDate(2024, 7, 1);
    QVariant periode;
    QString mitarbeiter;
    bool durchgefuehrt = true;
    int result = mrOk;
    // Keeps the text the module put into the dialog before running it.
    QString presetBezeichnung;

    // The other presets are dropped, as no test asks for them.
    void SetKategorien(const QStringList&) override {}
    void SetBezeichnung(const QString& Text) override { presetBezeichnung = Text; }
    void SetKategorie(const QString&) override {}
    void SetPeriode(const QVariant&) override {}
    void SetDurchgefuehrt(bool) override {}
    // Returns at once without showing a window.
    int Execute() override { return result; }
    QString Bezeichnung() const override { return bezeichnung; }
    QString Kategorie() const override { return kategorie; }
    QVariant Datum() const override { return datum; }
    QVariant Periode() const override { return periode; }
    QString Mitarbeiter() const override { return mitarbeiter; }
    bool Durchgefuehrt() const override { return durchgefuehrt; }
};

TEST_F(ExplorerTest, CancelInTheExistingTaskQuestionWritesNothing)
{
    // An open task that matches appliance 2 and type 7, which makes the module ask before it
    // writes.
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, REFERENZID, BEZEICHNUNG, FAELLIGBIS) VALUES "
            "(9001, 'A1', 7, 4002, 'Reinigung', '2024-12-31')");
    const QStringList before = shape();
    // WriteSonderarbeit gets no node. It takes the record from the context built here, so this
    // call has to come first.
    dm->BuildContext(node(kFeuer2, 3));
    answer = mrCancel;
    const QVariant key = dm->WriteSonderarbeit(true, s("Reinigung"), 7, QDate(2024, 7, 1), 12, QVariant());
    // A null key tells the caller that nothing was written.
    EXPECT_TRUE(key.isNull());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), s("Soll für die bereits bestehende Aufgabe ein Durchführungstermin eingetragen werden?\r\n"
                               "Reinigung, Fällig bis: 31.12.2024\r\nJa=Durchführung eintragen\r\n"
                               "Nein=Neue Aufgabe anlegen\r\n"));
    // Still the fixture's two checks, and below the one task inserted above: neither answer of the
    // question was carried out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TERMINERLEDIGT"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM AUFGABEN"), 1);
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(shape(), before);
}

TEST_F(ExplorerTest, SpecialWorkOnAPartysCheckLooksUpThePartysTask)
{
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PARTEIID, BEZEICHNUNG) VALUES (9002, 'A1', 7, 2002, 'Prüfung')");
    // Check 6002 has a party but no REFERENZID, so the task has to be looked up by the party.
    dm->BuildContext(node(kSigniert, 6));
    // Yes enters the work as the completion of the existing task, whose key 9002 then stands in
    // AUFGABENID.
    answer = mrYes;
    const QVariant key = dm->WriteSonderarbeit(true, s("Prüfung"), 7, QDate(2024, 8, 1), 12, s("M"));
    ASSERT_FALSE(key.isNull());
    EXPECT_TRUE(dm->SPGetAufgabe->SQL().endsWith(s("AND ParteiID=:ParteiID")));
    EXPECT_EQ(boxes.size(), 1);
    // One joined text checks five columns. Only REFERENZID is wrapped in COALESCE, as it has to be
    // NULL here; a NULL in one of the others would make the whole text NULL and fail the
    // comparison.
    const QString row = committedInModule(
                            QStringLiteral("SELECT AUFGABENID || '/' || PARTEIID || '/' || COALESCE(REFERENZID, 0) || '/' "
                                           "|| MITARBEITER || '/' || STATUSID FROM TERMINERLEDIGT WHERE ID = %1")
                                .arg(key.toInt())
                                .toUtf8()
                                .constData())
                            .toString();
    EXPECT_EQ(row, s("9002/2002/0/M/101"));
}

TEST_F(ExplorerTest, SpecialWorkOnAnAppliancesCheckUsesTheApplianceAsReference)
{
    // Check 6001 names both appliance 4002 and party 2002. The appliance takes precedence in the
    // lookup.
    dm->BuildContext(node(kCheck, 6));
    // The first argument says that the work is not done, so the row goes into AUFGABEN and not
    // into TERMINERLEDIGT. The returned key belongs to that table.
    const QVariant key = dm->WriteSonderarbeit(false, s("Nachschau"), 7, QDate(2025, 1, 10), 6, QVariant());
    ASSERT_FALSE(key.isNull());
    EXPECT_TRUE(dm->SPGetAufgabe->SQL().endsWith(s("AND ReferenzID=:ReferenzID")));
    // No task exists for this appliance, so there is nothing to ask.
    EXPECT_TRUE(boxes.isEmpty());
    // Not done: a task due on the date, whose key comes back.
    EXPECT_EQ(committedInModule(QStringLiteral("SELECT REFERENZID || '/' || FAELLIGBIS FROM AUFGABEN WHERE ID = %1")
                                    .arg(key.toInt())
                                    .toUtf8()
                                    .constData())
                  .toString()
                  .left(5),
              s("4002/"));
}

TEST_F(ExplorerTest, NewSpecialWorkOnACheckPresetsTheDialogAndSelectsTheNewRecord)
{
    auto* dialog = new FakeAufgabeDialog;
    // Hands the module the prepared dialog in place of a real one.
    TDMAnlagenexplorer::SetAufgabeDialogFactory([dialog](QWidget*) -> IAufgabeDialog* { return dialog; });
    dm->NewNode(node(kCheck, 6), 6);
    // The preset is the text of the check on which the new work was started.
    EXPECT_EQ(dialog->presetBezeichnung, s("Reinigung"));
    ASSERT_NE(view->Selected(), nullptr);
    const TNodeData* d = data(view->Selected());
    EXPECT_EQ(d->Level, 6);
    // Date and text come from the dialog's fields, not from the preset.
    EXPECT_EQ(view->Selected()->text(0), s("01.07.2024 Kontrolle"));
    // The new record hangs beside the check at the appliance, not below the check.
    EXPECT_EQ(parentOf(d->Key, 6), QString::number(kFeuer2));
    // The factory is set on the class and its lambda holds this test's dialog, so it must not
    // outlive the test.
    TDMAnlagenexplorer::SetAufgabeDialogFactory(nullptr);
}

TEST_F(ExplorerTest, ContextOfAMeasurementNamesItsPath)
{
    // Walks up from the measurement: each ancestor fills its own fields, with FeuerNr and FangNr
    // as designations and the ID fields as keys.
    dm->BuildContext(node(kMessung1, 4));
    const TAnlTreeData& c = CurrentAnlTreeData();
    EXPECT_EQ(c.Objekt.toString(), s("A1"));
    EXPECT_EQ(c.Ebene, 4);
    EXPECT_EQ(c.ID, kMessung1);
    EXPECT_EQ(c.FeuerNr.toString(), s("1"));
    EXPECT_EQ(c.FeuerID.toInt(), kFeuer1);
    EXPECT_EQ(c.FangNr.toString(), s("1"));
    EXPECT_EQ(c.FangID.toInt(), kFang1);
    EXPECT_EQ(c.ParteiID.toInt(), kPartei1);
    EXPECT_EQ(c.ObjektID.toInt(), kObjekt);
    EXPECT_EQ(c.EmissionID.toInt(), kMessung1);
    EXPECT_EQ(c.EmissionBezeichnung.toString(), s("05.03.2024"));
    // The reference is the appliance, not the measurement itself, and 100012 is the matching table
    // number.
    EXPECT_EQ(c.ReferenzID.toInt(), kFeuer1);
    EXPECT_EQ(c.ReferenzArt.toInt(), 100012);
    // A second context must not keep anything of the first: the party has no appliance above it,
    // so FeuerID is null again.
    dm->BuildContext(node(kPartei2, 1));
    EXPECT_EQ(CurrentAnlTreeData().ReferenzArt.toInt(), 100010);
    EXPECT_TRUE(CurrentAnlTreeData().FeuerID.isNull());
}

TEST_F(ExplorerTest, TextFilterTakesApostrophesAsText)
{
    // Put into the SQL unescaped, the apostrophe would end the text literal and raise an error. No
    // box and an empty tree show that it was searched for as an ordinary character.
    dm->ApplyNodeFilter(s("TEXT"), s("O'Brien"));
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(view->topLevelItemCount(), 0);
    dm->ApplyNodeFilter(s("TEXT"), s("Therme"));
    EXPECT_NE(node(kFeuer1, 3), nullptr);
    // OFF takes the filter away and the property is back.
    dm->ApplyNodeFilter(s("OFF"), QVariant());
    EXPECT_NE(node(kObjekt, 0), nullptr);
}

} // namespace

namespace {

// Every row of the procedure in its order: level/key < parent level/key, type.
QStringList explorerRows(fb::Database& db, int quelle)
{
    // Reads the procedure itself and not the tree, so switches and sorting play no part. The
    // statement has no ORDER BY because the procedure's own order is what the test checks.
    QStringList rows;
    for (const QVariant& row : fb::testing::firstColumn(
             db, QStringLiteral(
                     "SELECT EBENE || '/' || ID || ' < ' || COALESCE(PARENTEBENE || '/' || PARENTID, '-') "
                     "|| ' ' || TYP FROM GET_ANLAGENEXPLORER('A1', %1)")
                     .arg(quelle)))
        rows << row.toString();
    return rows;
}

} // namespace

// The procedure reads at each node only what may hang there; the tree stays the same row for row: checks
// at an appliance, a flue, a party or the property, defects at their record, at a check or a measurement,
// and a defect whose record is gone at the property.
TEST_F(ExplorerTest, EveryCheckAndDefectHangsWhereItBelongsInTheSameOrder)
{
    // Check 6003 names a flue and a party and hangs at the flue. The reference of 6004 matches no
    // record, so it goes to the property. 6006 has the type with ANZEIGE 'N' and gets no row, so
    // defect 8008, found there, falls back to its appliance 4004. Defect 8006 points to an
    // appliance that does not exist and ends at the property. 8009 with state 7 appears in neither
    // list.
    for (const char* sql :
         {"INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, REFERENZID, PARTEIID) "
          "VALUES "
          "(6003, 'A1', '2024-02-01', 7, 'Am Fang', 3001, 2002)",
          "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES "
          "(6004, 'A1', '2024-01-15', 7, 'Am Objekt', 9999)",
          "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES "
          "(6005, 'A1', '2024-01-15', 7, 'Andere Anlage', 4004)",
          "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES "
          "(6006, 'A1', '2024-01-10', 8, 'Versteckt', 4004)",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT) VALUES "
          "(8004, 'A1', 100010, 2001, 4, 'An der Partei')",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, ERLEDIGTID) VALUES "
          "(8005, 'A1', 100012, 4001, 5, 'An der Messung', 5002)",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT) VALUES "
          "(8006, 'A1', 100012, 4999, 6, 'Anlage fehlt')",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, ERLEDIGTID) VALUES "
          "(8007, 'A1', 100011, 3002, 0, 'Am Fang, erledigt', 6005)",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, ERLEDIGTID) VALUES "
          "(8008, 'A1', 100012, 4004, 7, 'Bei verstecktem Termin', 6006)",
          "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, STATUS) VALUES "
          "(8009, 'A1', 100012, 4001, 8, 'Deaktiviert', 7)"})
        execute(sql);
    auto reader = temp->attachAnother();
    // The last number is the type that also selects the icon. A resolved defect adds 100 to its
    // state, so 8003 with state 3 shows 103. The old appliance 4003 has type 0 although its fuel
    // is 'F', while 4004 with the same fuel has 3.
    const QStringList mitMaengelnDerAnlagen = {
        "0/1003 < - 0",        "6/6004 < 0/1003 7", "5/8006 < 0/1003 0", "1/2001 < 0/1003 0",
        "2/3001 < 1/2001 0",   "3/4001 < 2/3001 4", "4/5001 < 3/4001 1", "4/5002 < 3/4001 1",
        "5/8001 < 3/4001 2",   "5/8005 < 3/4001 0", "3/4002 < 2/3001 5", "6/6001 < 3/4002 7",
        "5/8002 < 3/4002 1",   "3/4003 < 2/3001 0", "4/5003 < 3/4003 0", "6/6003 < 2/3001 7",
        "5/8003 < 2/3001 103", "5/8004 < 1/2001 0", "1/2002 < 0/1003 0", "6/6002 < 1/2002 7",
        "2/3002 < 0/1003 4",   "3/4004 < 2/3002 3", "6/6005 < 3/4004 7", "5/8008 < 3/4004 0",
        "5/8007 < 2/3002 0"};
    // Three defects change place against the list above: 8005 goes to measurement 5002, 8002 to
    // check 6001 and 8007 to check 6005. Children follow their parent directly, so 8005 now comes
    // before 8001, and 8007 before 8008. Both lists have 25 rows.
    const QStringList mitMaengelnDerPruefungen = {
        "0/1003 < - 0",        "6/6004 < 0/1003 7", "5/8006 < 0/1003 0", "1/2001 < 0/1003 0",
        "2/3001 < 1/2001 0",   "3/4001 < 2/3001 4", "4/5001 < 3/4001 1", "4/5002 < 3/4001 1",
        "5/8005 < 4/5002 0",   "5/8001 < 3/4001 2", "3/4002 < 2/3001 5", "6/6001 < 3/4002 7",
        "5/8002 < 6/6001 1",   "3/4003 < 2/3001 0", "4/5003 < 3/4003 0", "6/6003 < 2/3001 7",
        "5/8003 < 2/3001 103", "5/8004 < 1/2001 0", "1/2002 < 0/1003 0", "6/6002 < 1/2002 7",
        "2/3002 < 0/1003 4",   "3/4004 < 2/3002 3", "6/6005 < 3/4004 7", "5/8007 < 6/6005 0",
        "5/8008 < 3/4004 0"};
    EXPECT_EQ(explorerRows(*reader, 0), mitMaengelnDerAnlagen);
    EXPECT_EQ(explorerRows(*reader, 1), mitMaengelnDerPruefungen);
}

// Each node shows the image of its kind, on the first build and on every rebuild that reuses the images.
TEST_F(ExplorerTest, EveryNodeShowsTheImageOfItsKind)
{
    // Renders the numbered resource at the size used for the nodes below, so that pixels can be
    // compared.
    const auto image = [](int number) {
        return QIcon(QStringLiteral(":/anlagenexplorer/%1").arg(number)).pixmap(16, 16).toImage();
    };
    // Level, key and the number of the image: the property, a party, a flue, a gas and an oil appliance,
    // a measurement, a special work and an open defect.
    const struct
    {
        int level, key, bild;
    } cases[] = {{0, 1003, 0}, {1, 2001, 14}, {2, 3001, 1},  {3, 4001, 9},
                 {3, 4002, 8}, {4, 5001, 3},  {6, 6001, 32}, {5, 8001, 18}};
    // Resources that cannot be loaded would all give the same empty image, and the comparisons
    // below would then pass without proving anything.
    ASSERT_NE(image(8), image(9)); // the images tell the kinds apart
    for (int build = 1; build <= 2; ++build) {
        // The second round rebuilds the tree without a change to the data, so the same images are
        // expected.
        if (build == 2) dm->BuildTree(QVariant());
        for (const auto& c : cases) {
            QTreeWidgetItem* n = node(c.key, c.level);
            ASSERT_TRUE(n) << c.key;
            EXPECT_EQ(n->icon(0).pixmap(16, 16).toImage(), image(c.bild)) << build << ": " << c.key;
        }
    }
}
