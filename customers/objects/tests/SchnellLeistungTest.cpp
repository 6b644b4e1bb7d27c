// Quick entry of a property's service items for an appointment, against a real database: defaults of a
// new row, the appointment's month for a tariff without schedule, the month columns of the grid frame
// and the plan day and employee letter of a newly switched-on month.
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "customers/objects/FrameGridLeistungen.h"
#include "customers/objects/FrameLeistung.h"
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QFont>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Works on one property, Q1, and an appointment in 2024. Since tests save and read back what was
// committed, SetUp removes the rows of the test before and inserts the same keys again.
class SchnellLeistungTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TDMSchnellLeistung* dm = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // Option 1 answers "2024", the year of the rows inserted here, and any other option reads
        // as empty. It is set before the data module is created, so the module cannot meet an
        // earlier reader.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2024") : QString(); });
        // Service rows go before the property, person and tariffs they refer to.
        for (const char* sql :
             {"DELETE FROM KEHRBUCH", "DELETE FROM PLANLEISTUNG",
              "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'Q1'", "DELETE FROM OBJEKT WHERE NUMMER = 'Q1'",
              "DELETE FROM PERSON WHERE ID = 62001", "DELETE FROM TARIF"})
            execute(sql);
        // Three tariffs for three cases: KOHNE has no schedule, KJAN is swept in the first month
        // only, and KALT has all twelve months but is switched off by AKTIVIERT 'N'.
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, EXTRA, BRENNSTOFF) VALUES "
                "('KOHNE', 'Ohne Schema', NULL, 2, 'J', 'H')");
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KJAN', 'Jänner', "
                "'TFFFFFFFFFFF', 1)");
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, AKTIVIERT) VALUES ('KALT', 'Alt', "
                "'TTTTTTTTTTTT', 'N')");
        execute("INSERT INTO PERSON (ID, NAME1) VALUES (62001, 'Moser') ");
        execute(
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (62001, 'Q1', 'Q1', 62001, 2024)");
        execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (62002, 'Q1', 2024, "
                "'Q1', 62001)");
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMSchnellLeistung>(owner.get());
    }
    void TearDown() override
    {
        // The module has to go while the database and the option reader are still in place; only
        // then is the reader taken away, so that it does not reach into the next suite.
        owner.reset();
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }
    // Inserts one service item as a pair of rows that share kbid as their key: the PLANLEISTUNG
    // row and its KEHRBUCH row for 2024. The tariff is KJAN whatever the schedule passed in, and
    // the employee column starts as twelve blanks. A second item of the same test is given another
    // lfdnr.
    void item(int kbid, const char* kehrung, const char* plantag = "", int lfdnr = 1)
    {
        execute(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG) VALUES (%1, "
                               "'Q1', 'Q1', %2, 'Fang')")
                    .arg(kbid)
                    .arg(lfdnr)
                    .toUtf8()
                    .constData());
        // arg(kbid) fills both places of %1; the call with two strings then fills %2 and %3 in one
        // pass.
        execute(QStringLiteral(
                    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, MITARBEITER) "
                    "VALUES (%1, %1, 2024, 'KJAN', '%2', '%3', '            ')")
                    .arg(kbid)
                    .arg(QLatin1String(kehrung), QLatin1String(plantag))
                    .toUtf8()
                    .constData());
    }
    // The appointment is 15 March 2024 with employee Maier. From it come the third place in the
    // month strings, the plan day 1503 and the letter M that the tests expect.
    void open()
    {
        dm->OpenObjekt(QStringLiteral("Q1"), QStringLiteral("Q1"), QStringLiteral("Maier"),
                       QDate(2024, 3, 15));
    }
    QString field(const char* name) const { return NamedText(dm->TAMaster, name); }
    // Reads the table and not the dataset, so it shows a change only after Save. If the row is
    // missing, value(0) is invalid and the result is an empty string.
    QString stored(int kbid, const char* column)
    {
        return committed(QStringLiteral("SELECT %1 FROM KEHRBUCH WHERE KBID = %2")
                             .arg(QLatin1String(column))
                             .arg(kbid))
            .value(0)
            .toString();
    }
};

// March is the third month, so the T and the M stand in the third place of their twelve
// characters. PLANTAG is parted by plus signs: in "++1503+" the first two months are empty and the
// third holds day 15, month 03. KEHRUNGPLAN stays all F, because the tariff itself plans nothing.
TEST_F(SchnellLeistungTest, ANewRowOfATariffWithoutScheduleIsSweptInTheAppointmentsMonth)
{
    open();
    dm->TAMaster->Insert();
    EXPECT_EQ(field("OBJEKT"), s("Q1"));
    EXPECT_EQ(field("KUNDE"), s("Q1"));
    EXPECT_EQ(field("AKTIVIERT"), s("J"));
    EXPECT_EQ(field("KEHRUNG"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(field("JAHR"), s("2024"));
    EXPECT_EQ(field("JAHRNEXT"), s("2024"));
    EXPECT_EQ(NamedValue(dm->TAMaster, "STK").toDouble(), 1.0);
    EXPECT_GT(NamedValue(dm->TAMaster, "KBID").toInt(), 0);
    // Setting the tariff is what fills in the month, the plan day and the employee; up to here the
    // new row has only its defaults.
    SetNamed(dm->TAMaster, "TARIF", QStringLiteral("KOHNE"));
    EXPECT_EQ(field("KEHRUNG"), s("FFTFFFFFFFFF"));
    EXPECT_EQ(field("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(field("JAHRESMODUS"), s("2"));
    EXPECT_EQ(field("EXTRA"), s("J"));
    EXPECT_EQ(field("BRENNSTOFF"), s("H"));
    EXPECT_EQ(field("PLANTAG"), s("++1503+"));
    EXPECT_EQ(field("MITARBEITER"), s("  M         "));
    // The key is there from Insert on. It is kept because the row is looked up in the table after
    // saving.
    const int kbid = NamedValue(dm->TAMaster, "KBID").toInt();
    dm->TAMaster->Post();
    dm->Save();
    EXPECT_EQ(stored(kbid, "KEHRUNG"), s("FFTFFFFFFFFF"));
    EXPECT_EQ(stored(kbid, "PLANTAG"), s("++1503+"));
    EXPECT_EQ(stored(kbid, "TARIF"), s("KOHNE"));
}

// December is the last character of the month strings: both the new row and a switched-on month stay
// twelve characters long, so the database takes them.
TEST_F(SchnellLeistungTest, ADecemberAppointmentMarksTheLastMonthWithinTheColumns)
{
    // An item already stored, with no month on, so that switching on December by hand can be
    // compared with the new row.
    item(62501, "FFFFFFFFFFFF");
    dm->OpenObjekt(QStringLiteral("Q1"), QStringLiteral("Q1"), QStringLiteral("Maier"), QDate(2024, 12, 9));
    dm->TAMaster->Insert();
    SetNamed(dm->TAMaster, "TARIF", QStringLiteral("KOHNE"));
    EXPECT_EQ(field("KEHRUNG"), s("FFFFFFFFFFFT"));
    EXPECT_EQ(field("MITARBEITER"), s("           M"));
    const int kbid = NamedValue(dm->TAMaster, "KBID").toInt();
    // The new row is posted before Locate leaves it for the stored item.
    dm->TAMaster->Post();
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("KBID"), 62501));
    // Months count from 1, so 12 is the last character. The return value tells that the month was
    // switched.
    EXPECT_TRUE(ToggleKehrungMonat(*dm->TAMaster, 12));
    dm->Save();
    for (int id : {kbid, 62501}) {
        EXPECT_EQ(stored(id, "KEHRUNG"), s("FFFFFFFFFFFT")) << id;
        EXPECT_EQ(stored(id, "MITARBEITER"), s("           M")) << id;
        // GetField counts from 1 too: the twelfth field holds "0912", day 9 of month 12.
        EXPECT_EQ(GetField(stored(id, "PLANTAG"), QLatin1Char('+'), 12), s("0912")) << id;
    }
}

// KALT would switch on all twelve months, yet the row stays all F because the tariff is inactive.
// KJAN puts its own schedule into both KEHRUNG and KEHRUNGPLAN; the appointment's month, March, is
// not added and no plan day is set.
TEST_F(SchnellLeistungTest, ATariffWithScheduleKeepsItAndAnInactiveTariffChangesNothing)
{
    open();
    dm->TAMaster->Insert();
    SetNamed(dm->TAMaster, "TARIF", QStringLiteral("KALT"));
    EXPECT_EQ(field("KEHRUNG"), s("FFFFFFFFFFFF"));
    SetNamed(dm->TAMaster, "TARIF", QStringLiteral("KJAN"));
    EXPECT_EQ(field("KEHRUNG"), s("TFFFFFFFFFFF"));
    EXPECT_EQ(field("KEHRUNGPLAN"), s("TFFFFFFFFFFF"));
    EXPECT_EQ(field("PLANTAG"), QString());
    // The row was never meant to be stored, so the insert is taken back.
    dm->TAMaster->Cancel();
}

// In the first item March is on and can be switched off and on again. The second holds O and 2 in
// its first four months; these characters are neither T nor F, and a click must leave them alone.
TEST_F(SchnellLeistungTest, TheMonthColumnsSwitchOnlyFreeAndSweptMonths)
{
    item(62101, "FFTFFFFFFFFF");
    item(62102, "OO22FFFFFFFF", "", 2);
    open();
    TFRGridLeistungen frame;
    frame.SetDataModule(dm);
    // Finds a column by its field name, so the test does not depend on the column order. Columns
    // without a field are passed over, and -1 means not found.
    auto columnOf = [&](const QString& name) {
        for (int c = 0; c < frame.Grid()->ColumnCount(); ++c)
            if (frame.Grid()->ColumnField(c) && frame.Grid()->ColumnField(c)->FieldName() == name) return c;
        return -1;
    };
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("KBID"), 62101));
    EXPECT_TRUE(NamedValue(dm->TAMaster, "KZ3").toBool());
    frame.GridCellClick(columnOf(QStringLiteral("KZ3")));
    EXPECT_EQ(field("KEHRUNG"), s("FFFFFFFFFFFF"));
    EXPECT_FALSE(NamedValue(dm->TAMaster, "KZ3").toBool());
    EXPECT_EQ(field("PLANTAG"), QString());
    // Switching the month on again does more than restore the T: it also enters the appointment's
    // day and the employee's letter, neither of which the item had before.
    frame.GridCellClick(columnOf(QStringLiteral("KZ3")));
    EXPECT_EQ(field("KEHRUNG"), s("FFTFFFFFFFFF"));
    EXPECT_EQ(field("PLANTAG"), s("++1503+"));
    EXPECT_EQ(field("MITARBEITER"), s("  M         "));
    EXPECT_TRUE(NamedValue(dm->TAMaster, "KehrungDurchfuehren").toBool());
    // A click on another column changes nothing.
    frame.GridCellClick(columnOf(QStringLiteral("TARIF")));
    EXPECT_EQ(field("KEHRUNG"), s("FFTFFFFFFFFF"));

    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("KBID"), 62102));
    for (const char* kz : {"KZ1", "KZ2", "KZ3", "KZ4"})
        frame.GridCellClick(columnOf(QString::fromLatin1(kz)));
    EXPECT_EQ(field("KEHRUNG"), s("OO22FFFFFFFF"));
    // The refused clicks must not even put the row into edit state, or leaving it would post a
    // change nobody made.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    dm->Save();
    EXPECT_EQ(stored(62101, "KEHRUNG"), s("FFTFFFFFFFFF"));
    EXPECT_EQ(stored(62101, "PLANTAG"), s("++1503+"));
}

// Both items are swept in March, but only the first is planned for the 15th, the day of the
// appointment. The month alone is therefore not enough for bold type.
TEST_F(SchnellLeistungTest, RowsPlannedOnTheAppointmentsDayAreBold)
{
    item(62201, "FFTFFFFFFFFF", "++1503+");
    item(62202, "FFTFFFFFFFFF", "++1603+", 2);
    open();
    TFRGridLeistungen frame;
    frame.SetDataModule(dm);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QAbstractItemModel* model = frame.Grid()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(model->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // the month columns carry the month names as hints
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), s("1"));
    EXPECT_EQ(model->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(), s("Jänner"));
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), s("Geschosse / Meter / kW"));
}

// The option is handed straight to the module, without going through the option store. Option 97
// with "J" makes the amount gross and "N" makes it net again, on the field object that already
// exists.
TEST_F(SchnellLeistungTest, TheFlatAmountFollowsTheGrossOption)
{
    item(62301, "FFFFFFFFFFFF");
    open();
    auto* pauschale = dynamic_cast<TZPCurrencyField*>(dm->TAMaster->FindField(QStringLiteral("PAUSCHALE")));
    // The test must stop here if the field is missing or of another class, since the pointer is
    // used below.
    ASSERT_NE(pauschale, nullptr);
    dm->OptionChanged(97, QStringLiteral("J"));
    EXPECT_TRUE(pauschale->Brutto());
    dm->OptionChanged(97, QStringLiteral("N"));
    EXPECT_FALSE(pauschale->Brutto());
}

// Goes through the three ways out of the input window: reject cancels the edit, accept posts it,
// and an accept the database refuses keeps the row in edit state until reject cancels it.
TEST_F(SchnellLeistungTest, TheInputWindowPostsOnOkAndThrowsEditsAwayOtherwise)
{
    item(62401, "FFFFFFFFFFFF");
    open();
    TFRGridLeistungen frame;
    frame.SetDataModule(dm);
    frame.EditRecord();
    TFOInputLeistung* input = frame.InputLeistung();
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(input->windowTitle(), s("Eingabe Leistung"));
    EXPECT_EQ(input->FRLeistung1->SRLeistung->DataSet(), dm->TAMaster);
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEZEICHNUNG", QStringLiteral("Verworfen"));
    input->reject();
    // "Fang" is the text item gave the row, so the rejected text is gone from the dataset as well.
    EXPECT_EQ(field("BEZEICHNUNG"), s("Fang"));
    frame.EditRecord();
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEZEICHNUNG", QStringLiteral("Übernommen"));
    input->accept();
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    // A post the database refuses keeps the window open with the row.
    frame.EditRecord();
    dm->TAMaster->Edit();
    // No such tariff was inserted, so the post has to fail in the database.
    SetNamed(dm->TAMaster, "TARIF", QStringLiteral("UNBEKANNT"));
    // Emptied so that the check below sees only messages caused by this accept.
    boxes.clear();
    input->accept();
    EXPECT_TRUE(input->isVisible());
    EXPECT_NE(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_FALSE(boxes.isEmpty());
    input->reject();
    EXPECT_EQ(field("TARIF"), s("KJAN"));
    dm->Save();
    // BEZEICHNUNG is kept in PLANLEISTUNG and not in KEHRBUCH, so this also shows that saving a
    // row reaches the second table.
    EXPECT_EQ(committed(QStringLiteral("SELECT BEZEICHNUNG FROM PLANLEISTUNG WHERE ID = 62401"))
                  .value(0)
                  .toString(),
              s("Übernommen"));
}

// With the quick-entry module the frame finds its tariff list but no parties. With
// TDMObjektEingabe the parties come from TAWohnung, and the other lists move over to the new
// module's datasets.
TEST_F(SchnellLeistungTest, OnlyAPropertyInputModuleGivesTheServiceFrameItsPartiesAndLists)
{
    TFRLeistungAnlage frame;
    frame.SetDataModule(dm);
    EXPECT_EQ(frame.SRPartei->DataSet(), nullptr);
    EXPECT_EQ(frame.SRTarif->DataSet(), dm->TATarif); // by name
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    frame.SetDataModule(eingabe);
    EXPECT_EQ(frame.SRPartei->DataSet(), eingabe->TAWohnung);
    EXPECT_EQ(frame.SRTarif->DataSet(), eingabe->TATarif);
    EXPECT_EQ(frame.SRBrennstoff->DataSet(), eingabe->TABrennstoff);
    EXPECT_EQ(frame.SRErschwernis->DataSet(), eingabe->TAErschwernis);
    EXPECT_EQ(frame.SRMitarbeiter->DataSet(), eingabe->TAMitarbeiter);
    // no appliance module in this program: no flue and appliance lists
    EXPECT_EQ(frame.SRFang->DataSet(), nullptr);
    // The modules live until TearDown, longer than the frame, which lets go of its datasets before
    // it is destroyed.
    frame.SetDataModule(nullptr);
}

} // namespace
