// The used-tariffs overview offscreen on a schema database: one row per tariff and number of sweeps,
// the objects and services behind a row, the check boxes, and the replacement of the tariff number in
// one or in all objects (counted as the server counts sweeps), kept until save or undo.
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/FrameGridLeistungen.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/master/DatenTarifUeberblick.h"
#include "tariffs/master/FormTarifUeberblick.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

namespace {

// Tariff TA in 2012: U1 once with one sweep and twice with two (one schedule with blanks); U2 once with
// one, once with two and once with two but switched off. TB is the new tariff, TX one switched off.
const char* const kUeberblickFixture[] = {
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, AKTIVIERT) VALUES ('TA', 'Alter Tarif', 150, 'J')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, AKTIVIERT) VALUES ('TB', 'Neuer Tarif', 150, 'J')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, AKTIVIERT) VALUES ('TX', 'Stillgelegt', 150, 'N')",
    "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (60001, 'U1', 'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (60002, 'U2', 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, QUITTIERUNG, MODUS, ALIQUOT, JAHRESABSCHLUSS) "
    "VALUES (61001, 'U1', 2012, 'N', 1, 'N', 'N')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, QUITTIERUNG, MODUS, ALIQUOT, JAHRESABSCHLUSS) "
    "VALUES (61002, 'U2', 2012, 'N', 1, 'N', 'N')",
};

// A planned service and its sweep-book row in one. The kbid is the key of both, and kbid minus
// 62000 is the running number, so 62003 gives 3. In kehrung each T counts as one sweep; F and
// blank count as none.
struct Zeile
{
    int kbid;
    const char* objekt;
    const char* kehrung;
    const char* aktiviert;
};

// By number of T: 62001 and 62004 have one sweep, the other four have two. The tests' expected
// counts and keys come from this, so a changed pattern here changes them as well.
const Zeile kZeilen[] = {
    {62001, "U1", "FFTFFFFFFFFF", "J"}, {62002, "U1", "TFFFFFTFFFFF", "J"},
    {62003, "U1", "T     T     ", "J"}, {62004, "U2", "FFFFFFFFFFFT", "J"},
    {62005, "U2", "FFFFFFTFFFTF", "J"}, {62006, "U2", "FTFFFFFTFFFF", "N"},
};

class TarifUeberblickTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TFOTarifUeberblick> window;

    // Hides the base class's function of the same name, so it must call it itself, and first: the
    // inserts below need the database in temp.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kUeberblickFixture)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        for (const Zeile& z : kZeilen) {
            // The planned service goes in before the sweep-book row that refers to it by the same
            // key.
            fb::testing::execute(temp->db(),
                                 QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR) "
                                                "VALUES (?, ?, 'Fang', ?)"),
                                 {z.kbid, QString::fromLatin1(z.objekt), z.kbid - 62000});
            fb::testing::execute(
                temp->db(),
                QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, "
                               "KEHRUNG, AKTIVIERT) VALUES (?, ?, 2012, 'TA', 1, 0, ?, ?)"),
                {z.kbid, z.kbid, QString::fromLatin1(z.kehrung), QString::fromLatin1(z.aktiviert)});
        }
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        // The year must be set before the window is created, since the window is expected to start
        // on it. ClearOptions beforehand drops whatever another test left in the shared options.
        SetOption(1, 2012, true);
        window.reset(TFOVater::CreateForm<TFOTarifUeberblick>());
        window->show();
        // Visibility and height are checked later and mean something just for a window really on
        // screen. A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // Throws away replacements not saved, while the module that owns the transaction still
        // exists; the database is shared by the suite and must show TA again for the next test.
        // The checks cover a SetUp that stopped before there was a window or module.
        if (window && window->Module()) window->Module()->Trans->Rollback();
        window.reset();
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    TDMTarifUeberblick* dm() { return window->Module(); }
    // The tariff row of a number of sweeps.
    void zeile(int kehrungen)
    {
        // Leaves the cursor on the first match, which is what callers want from it. Comparing the
        // sweeps is enough because all sweep-book rows start with the same tariff.
        TZPDataSet* m = dm()->TAMaster;
        for (m->First(); !m->Eof(); m->Next())
            if (NamedValue(m, "KEHRUNGEN").toInt() == kehrungen) return;
        // Ends just this helper: the test is marked as failed, yet its body goes on with the
        // cursor at the end of the rows.
        FAIL() << "no row with " << kehrungen << " sweeps";
    }
    // The tariff of every sweep-book row, by key, as the window's transaction sees them.
    QStringList tarife()
    {
        // Run in the window's own transaction, so replacements not yet saved are visible. Sorted
        // by key, position 0 is 62001 and position 5 is 62006. The detour through QVariant turns
        // the list of values into strings.
        return QVariant(
                   fb::testing::seenIn(connection->DB(), *dm()->Trans,
                                       QStringLiteral("SELECT TARIF FROM KEHRBUCH WHERE KBID BETWEEN 62001 "
                                                      "AND 62006 ORDER BY KBID")))
            .toStringList();
    }
    // Works from the current tariff row and object, so the caller positions both first; with alle
    // set, the replacement goes beyond the current object.
    void ersetzen(const char* tarif, bool alle)
    {
        window->EDTarif()->SetText(QString::fromLatin1(tarif));
        // A click toggles, so it is made only when the box differs from the wanted state. This way
        // the helper can be called repeatedly with the same value.
        if (window->CBAlleObjekte()->isChecked() != alle) window->CBAlleObjekte()->click();
        window->BtnErsetzen()->click();
    }
    void anzeigenMitLeistungen()
    {
        // Must come first: the services box is disabled until the rows are shown, and Qt ignores
        // click() on a disabled button.
        window->BtnAnzeigen()->click();
        window->CBLeistungen()->click();
    }
};

// What tarife() returns while nothing has been replaced, one entry for each of the six rows.
const QStringList kAlle{QStringLiteral("TA"), QStringLiteral("TA"), QStringLiteral("TA"),
                        QStringLiteral("TA"), QStringLiteral("TA"), QStringLiteral("TA")};

} // namespace

TEST_F(TarifUeberblickTest, TheWindowStartsWithTheWarningAndDisabledBoxes)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Verwendete Tarife - Überblick"));
    EXPECT_EQ(window->EDJahr()->value(), 2012);
    EXPECT_EQ(window->EDJahr()->minimum(), 1900);
    EXPECT_EQ(window->EDJahr()->maximum(), 2300);
    EXPECT_FALSE(window->CBObjekte()->isEnabled());
    EXPECT_FALSE(window->CBLeistungen()->isEnabled());
    EXPECT_TRUE(window->Warnung()->isVisible());
    EXPECT_TRUE(window->Warnung()->toPlainText().contains(QStringLiteral("\"Wartung/Datenbank sichern\"")));
    // An empty list means that no layout fault was found; comparing with a list rather than
    // testing for emptiness prints the faults when it fails.
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    EXPECT_EQ(window->GridTarif()->LayoutSection(), QStringLiteral("Ruvexa\\VerwTarife"));
}

TEST_F(TarifUeberblickTest, OneRowPerTariffAndNumberOfSweeps)
{
    window->BtnAnzeigen()->click();
    EXPECT_FALSE(window->Warnung()->isVisible());
    EXPECT_TRUE(window->CBObjekte()->isEnabled());
    EXPECT_TRUE(window->CBLeistungen()->isEnabled());
    TZPDataSet* m = dm()->TAMaster;
    ASSERT_EQ(m->RecordCount(), 2);
    zeile(1);
    // The rows 62001 of U1 and 62004 of U2.
    EXPECT_EQ(NamedValue(m, "ANZAHL").toInt(), 2);
    EXPECT_EQ(NamedValue(m, "OBJEKTE").toInt(), 2);
    zeile(2);
    // Every sweep-book row of the year, the switched-off one too; the blanks count as no sweep.
    EXPECT_EQ(NamedValue(m, "ANZAHL").toInt(), 4);
    // Objects are counted once each: four rows, 62002 and 62003 of U1 and 62005 and 62006 of U2,
    // make two objects.
    EXPECT_EQ(NamedValue(m, "OBJEKTE").toInt(), 2);
}

TEST_F(TarifUeberblickTest, TheCheckBoxesOpenAndShowTheLists)
{
    window->BtnAnzeigen()->click();
    EXPECT_FALSE(window->FRObjekte()->isVisible());
    // The dataset stays closed while its list is hidden, so showing the tariffs alone does not
    // fetch the objects.
    EXPECT_FALSE(dm()->TAObjekt->Active());
    // The services shown are those of an object, so ticking them must tick and open the objects as
    // well.
    window->CBLeistungen()->click();
    EXPECT_TRUE(window->CBObjekte()->isChecked());
    EXPECT_TRUE(window->FRObjekte()->isVisible());
    EXPECT_TRUE(window->FRLeistungen()->isVisible());
    EXPECT_TRUE(window->PAErsetzen()->isVisible());
    EXPECT_TRUE(dm()->TAObjekt->Active());
    EXPECT_TRUE(dm()->Leistungen->TAMaster->Active());
    // The object list's columns carry titles the clerk reads, not the field names.
    QAbstractItemModel* objekte = window->FRObjekte()->GridMaster()->model();
    QStringList titel;
    for (int c = 0; c < 6; ++c) titel << objekte->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titel, (QStringList{QStringLiteral("Objekt"), QStringLiteral("Name"), QStringLiteral("Adresse"),
                                  QStringLiteral("Name 2"), QStringLiteral("Name 3"), QStringLiteral("Telefon 1")}));
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());
    layouttest::SaveScreenshot(window.get(), QStringLiteral("TFOTarifUeberblick"));
    // Both lists have room to be seen.
    EXPECT_GT(window->FRObjekte()->height(), 100);
    EXPECT_GT(window->FRLeistungen()->height(), 100);

    // Unticking the objects hides both lists.
    window->CBObjekte()->click();
    EXPECT_FALSE(window->CBLeistungen()->isChecked());
    EXPECT_FALSE(window->FRObjekte()->isVisible());
    EXPECT_FALSE(window->FRLeistungen()->isVisible());
    EXPECT_FALSE(dm()->TAObjekt->Active());
    EXPECT_FALSE(dm()->Leistungen->TAMaster->Active());
}

TEST_F(TarifUeberblickTest, TheServicesOfTheObjectFollowTheTariffRowUnlessAllAreShown)
{
    anzeigenMitLeistungen();
    zeile(2);
    // Two clicks switch the services off and on again, so they are reopened with the two-sweep row
    // already current.
    window->CBLeistungen()->click();
    window->CBLeistungen()->click();
    ASSERT_TRUE(dm()->TAObjekt->Locate(QStringLiteral("OBJEKT"), QStringLiteral("U1")));
    TZPDataSet* l = dm()->Leistungen->TAMaster;
    EXPECT_EQ(dm()->Leistungen->TarifFilter(), QVariant(QStringLiteral("TA")));
    // The filter goes by tariff and not by number of sweeps: although the two-sweep row is
    // current, U1's one-sweep service 62001 is listed with 62002 and 62003.
    EXPECT_EQ(l->RecordCount(), 3);
    window->CBAlleLeistungen()->click();
    EXPECT_TRUE(dm()->Leistungen->TarifFilter().isNull());
    // Still three, as U1 has no service under another tariff. The count cannot tell the two states
    // apart here; the null filter above does.
    EXPECT_EQ(l->RecordCount(), 3);
}

TEST_F(TarifUeberblickTest, ReplacingInTheTwoSweepRowLeavesTheOneSweepServices)
{
    anzeigenMitLeistungen();
    // This choice limits the replacement: the row gives the sweeps to match, so 62001 with its
    // single sweep must keep TA.
    zeile(2);
    ASSERT_TRUE(dm()->TAObjekt->Locate(QStringLiteral("OBJEKT"), QStringLiteral("U1")));
    ersetzen("TB", false);
    // U1's two services of two sweeps, the one with blanks by the same count.
    EXPECT_EQ(tarife(), (QStringList{QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("TB"),
                                     QStringLiteral("TA"), QStringLiteral("TA"), QStringLiteral("TA")}));
    // A replacement that succeeds brings up no message box.
    EXPECT_TRUE(boxes.isEmpty());
    // The filter is back on.
    EXPECT_EQ(dm()->Leistungen->TarifFilter(), QVariant(QStringLiteral("TA")));

    // The same row for all objects: 62005 joins 62002 and 62003, which already carry TB.
    ersetzen("TB", true);
    // U2's active service of two sweeps too; its switched-off one is no listed service.
    EXPECT_EQ(tarife(), (QStringList{QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("TB"),
                                     QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("TA")}));
    // Reads what is committed, not the window's transaction: three rows show TB above, but nobody
    // else may see them before saving.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM KEHRBUCH WHERE TARIF = 'TB'")), QVariantList{0});
}

TEST_F(TarifUeberblickTest, ANumberThatIsNoActiveTariffChangesNothing)
{
    anzeigenMitLeistungen();
    zeile(2);
    // One tariff that is switched off, one that does not exist, and no entry at all; all three
    // must be refused alike.
    for (const char* tarif : {"TX", "ZZ", ""}) {
        SCOPED_TRACE(tarif);
        // Emptied on every pass, so that the count of one below stands for this number's message
        // alone.
        boxes.clear();
        // Asks for all objects, the widest reach, so a slip in the check would show in as many
        // rows as possible.
        ersetzen(tarif, true);
        EXPECT_EQ(tarife(), kAlle);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("kein aktiver Tarif")));
    }
}

TEST_F(TarifUeberblickTest, UndoRestoresSaveCommits)
{
    anzeigenMitLeistungen();
    zeile(2);
    ersetzen("TB", true);
    answer = mrOk;
    window->CancelChanges();
    // Read through the window's transaction, where the replaced rows would still show if the undo
    // had missed them.
    EXPECT_EQ(tarife(), kAlle);

    window->BtnAnzeigen()->click();
    window->CBLeistungen()->click();
    // Takes the other row on purpose: should the undone change have survived, its keys, such as
    // 62002, would turn up beside 62001 and 62004 in the saved result.
    zeile(1);
    ersetzen("TB", true);
    // After this commit the rollback in TearDown can no longer bring TA back, which is why the
    // test ends by resetting the rows in the shared database itself.
    window->SaveChanges();
    EXPECT_EQ(committed(QStringLiteral("SELECT KBID FROM KEHRBUCH WHERE TARIF = 'TB' ORDER BY KBID")),
              (QVariantList{62001, 62004}));
    // The fixture again for the other tests.
    fb::testing::execute(temp->db(), QStringLiteral("UPDATE KEHRBUCH SET TARIF = 'TA' WHERE TARIF = 'TB'"));
}
