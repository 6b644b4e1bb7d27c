// The property price tab against a schema database: the five newest years up to the working year, the
// amount per billing period, the percent against the window's gross price (the base made gross with the
// installation's VAT), a change of property, the gross display and the cell colours of the window.
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/master/DatenVaterMaster.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IExecRechnung.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/master/DatenObjektPreise.h"
#include "tariffs/master/FormObjektPreise.h"

#include <QCheckBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace {

// OP1 has the years 2019 to 2024 (2023 quarterly with 400.00 net, 2022 in four periods with 360.00, the
// working year quarterly with 400.00 billed up to March); OP2 only 2024.
const char* const kPreiseFixture[] = {
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (40001, 'OP1')",
    "INSERT INTO OBJEKT (ID, NUMMER) VALUES (40002, 'OP2')",
    "EXECUTE BLOCK AS DECLARE J INTEGER = 2019; BEGIN WHILE (J <= 2024) DO BEGIN "
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, QUITTIERUNG, MODUS, ALIQUOT, JAHRESABSCHLUSS, "
    "PAUSCHALBETRAG) "
    "VALUES (40000 + :J, 'OP1', :J, 'N', 1, 'N', 'N', 0); J = J + 1; END "
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, QUITTIERUNG, MODUS, ALIQUOT, JAHRESABSCHLUSS) "
    "VALUES (50000, 'OP2', 2024, 'N', 1, 'N', 'N'); END",
    "UPDATE OBJEKT_JAHR SET MODUS = 3 WHERE OBJEKT = 'OP1' AND JAHR IN (2023, 2024)",
    "UPDATE OBJEKT_JAHR SET MODUS = 4 WHERE OBJEKT = 'OP1' AND JAHR = 2022",
    "UPDATE OBJEKT_JAHR_RECH SET NETTO1 = 100, NETTO4 = 100, NETTO7 = 100, NETTO10 = 100, ABRMONAT = 3, "
    "NETTO = 100, BETRAG0 = 0, BETRAG1 = 250, BETRAG2 = 100, BETRAG3 = 0, BETRAG4 = 50, BETRAG5 = 0 WHERE "
    "OBJEKT = 'OP1' AND JAHR IN (2023, 2024)",
    "UPDATE OBJEKT_JAHR_RECH SET NETTO3 = 90, NETTO6 = 90, NETTO9 = 90, NETTO12 = 90, ABRMONAT = 0, "
    "BETRAG1 = 0, BETRAG4 = 0, BETRAG2 = 360 WHERE OBJEKT = 'OP1' AND JAHR = 2022",
    "UPDATE OBJEKT_JAHR_RECH SET NETTO1 = 50, BETRAG1 = 50 WHERE OBJEKT = 'OP2'",
};

// The property input module's property rows.
class TDMObjektAttrappe : public TDMVaterMaster
{
public:
    // Ordered by number, so the first row is OP1 and one Next() leads to OP2. The prefix keeps
    // other properties out of the list.
    explicit TDMObjektAttrappe(QObject* owner = nullptr) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(QStringLiteral("SELECT NUMMER FROM OBJEKT WHERE NUMMER STARTING WITH 'OP' "
                                              "ORDER BY NUMMER"));
    }
    void GetNewNummer(QVariant& Nummer) override { Nummer = QVariant(); }
};

// The price module follows the current row of the property module, and both work in one
// transaction that belongs to the test. They have to be connected in SetUp() before the prices are
// opened, and released in TearDown() before the transaction is deleted.
class ObjektPreiseTest : public ModuleDatabaseTest
{
public:
    // Parent of the transaction. TearDown() deletes that object by hand, which also takes it off
    // this parent, so it is not deleted twice.
    QObject owner;
    TZPTransaction* trans = nullptr;
    std::unique_ptr<TDMObjektAttrappe> objekt;
    std::unique_ptr<TDMObjektPreise> dm;

    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kPreiseFixture)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        // The working year: it limits the years shown, and the tests change it or count on it
        // being 2024.
        SetOption(1, 2024, true);
        SetInstallationUstProz(20);
        trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        trans->StartTransaction();
        objekt.reset(CreateDataModule<TDMObjektAttrappe>());
        objekt->SetTransaction(trans);
        // Opened before the price module is attached, so that there is a current property, OP1,
        // when the prices are read.
        objekt->TAMaster->Open();
        dm.reset(CreateDataModule<TDMObjektPreise>());
        dm->SetTransaction(trans);
        dm->SetMasterModule(objekt.get());
        // Comes last because it reads with the transaction and the property set above.
        dm->ReopenPreise();
    }
    void TearDown() override
    {
        // The price module goes first as it was given the property module; both go before the
        // transaction they work in.
        dm.reset();
        objekt.reset();
        if (trans->Active()) trans->Rollback();
        delete trans;
        // Some tests set the VAT to 10, and it is a global value, so 20 is put back here.
        SetInstallationUstProz(20);
        ClearOptions();
        ModuleDatabaseTest::TearDown();
    }

    // A column of every shown row, as the grid shows it.
    QStringList spalte(const char* name)
    {
        QStringList werte;
        TZPDataSet* ds = dm->TAMaster;
        // Moves the dataset's own cursor through all rows and puts it on the first one afterwards,
        // which is the newest year. A test that has gone to another row loses its place by calling
        // this.
        for (ds->First(); !ds->Eof(); ds->Next())
            werte << ds->FieldByName(QString::fromLatin1(name))->DisplayText();
        ds->First();
        return werte;
    }
};

} // namespace

TEST_F(ObjektPreiseTest, SixStoredYearsShowTheFiveNewestUpToTheWorkingYear)
{
    // Newest year first. Of the six stored years 2019 is the one that drops out.
    EXPECT_EQ(spalte("JAHR"),
              (QStringList{QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2022"),
                           QStringLiteral("2021"), QStringLiteral("2020")}));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NETTO1"))->DisplayLabel(), QStringLiteral("Jän"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("KEHRPREIS"))->DisplayLabel(),
              QStringLiteral("Kehrtarif"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ANZ5"))->DisplayLabel(),
              QStringLiteral("Anz Sonst 2"));
    // An earlier working year shows the years up to it.
    SetOption(1, 2021, true);
    // The changed option is taken over by reading the years again. With 2021 as the working year
    // only three stored years remain, and the list is not filled up with later ones.
    dm->ReopenPreise();
    EXPECT_EQ(spalte("JAHR"),
              (QStringList{QStringLiteral("2021"), QStringLiteral("2020"), QStringLiteral("2019")}));
}

TEST_F(ObjektPreiseTest, TheAmountPerPeriodOnlyForPastYearsBilledInPeriods)
{
    // Rows 0 to 4 are the years 2024 down to 2020, so an index in these lists stands for a year.
    const QStringList gesamt = spalte("Gesamt");
    const QStringList zeitraum = spalte("AbrZeitraum");
    // 2024 quarterly in the working year; 2023 quarterly; 2022 in four periods; 2021 monthly.
    EXPECT_EQ(zeitraum.mid(0, 4),
              (QStringList{QString(), QStringLiteral("100,00 €"), QStringLiteral("120,00 €"), QString()}));
    EXPECT_EQ(gesamt.mid(0, 3), (QStringList{QStringLiteral("400,00 €"), QStringLiteral("400,00 €"),
                                             QStringLiteral("360,00 €")}));
}

// The percent is the change from the year's gross amount to the entered price. For 2022 at 20 %
// the base is 360 x 1.2 = 432, and 480 / 432 gives 11.11 %. At 10 % both sides shrink alike, 440
// against 396, and the percent stays the same. Comparing with the net amount would show a rise
// where there is none.
TEST_F(ObjektPreiseTest, ThePercentComparesGrossWithGross)
{
    const struct
    {
        const char* fall;
        double ust;
        double preis;
        bool nurKehrtarif;
        // Each list holds the texts of the years 2024, 2023 and 2022 in this order.
        QStringList aktuell, prozent;
    } faelle[] = {
        // Gesamt 400 net is 480 gross: an unchanged price is no change.
        {"unchanged at 20 %",
         20,
         480,
         false,
         {QStringLiteral("480,00 €"), QStringLiteral("480,00 €"), QStringLiteral("480,00 €")},
         {QStringLiteral("0,00 %"), QStringLiteral("0,00 %"), QStringLiteral("11,11 %")}},
        {"at 10 %",
         10,
         440,
         false,
         {QStringLiteral("440,00 €"), QStringLiteral("440,00 €"), QStringLiteral("440,00 €")},
         {QStringLiteral("0,00 %"), QStringLiteral("0,00 %"), QStringLiteral("11,11 %")}},
        // Kehrpreis 300 net, 360 gross; none in 2022.
        {"sweep price only",
         20,
         480,
         true,
         {QStringLiteral("480,00 €"), QStringLiteral("480,00 €"), QStringLiteral("480,00 €")},
         {QStringLiteral("33,33 %"), QStringLiteral("33,33 %"), QString()}},
        {"price 0", 20, 0, false, {QString(), QString(), QString()}, {QString(), QString(), QString()}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // ReopenPreise() is not called here: the new rate and the choice of base have to take
        // effect through the two setters that follow.
        SetInstallationUstProz(f.ust);
        dm->SetNurKehrtarif(f.nurKehrtarif);
        dm->SetAktuellerPreis(Currency::fromDouble(f.preis));
        EXPECT_EQ(spalte("AktuellerPreis").mid(0, 3), f.aktuell);
        EXPECT_EQ(spalte("Prozent").mid(0, 3), f.prozent);
        // A year without figures has no base.
        EXPECT_EQ(spalte("Prozent").value(3), QString());
    }
}

TEST_F(ObjektPreiseTest, GrossColumnsShowTheInstallationsVat)
{
    const struct
    {
        double ust;
        const char* netto1;
        const char* kehrpreis;
        const char* gesamtpreis;
    } faelle[] = {{20, "120,00 €", "360,00 €", "480,00 €"}, {10, "110,00 €", "330,00 €", "440,00 €"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ust);
        SetInstallationUstProz(f.ust);
        // The amounts shown depend on the rate, so the rows are read again after it has changed.
        dm->ReopenPreise();
        EXPECT_EQ(spalte("NETTO1").first(), QString::fromUtf8(f.netto1));
        EXPECT_EQ(spalte("KEHRPREIS").first(), QString::fromUtf8(f.kehrpreis));
        EXPECT_EQ(spalte("GESAMTPREIS").first(), QString::fromUtf8(f.gesamtpreis));
        // The sum of the months is shown as stored.
        EXPECT_EQ(spalte("Gesamt").first(), QStringLiteral("400,00 €"));
    }
}

// 480 belongs to OP1. After the move to OP2 neither the price nor a percent from it may remain in
// the new property's only row.
TEST_F(ObjektPreiseTest, AChangeOfPropertyShowsNoPercentOfThePreviousPrice)
{
    dm->SetAktuellerPreis(Currency::fromDouble(480));
    EXPECT_EQ(spalte("Prozent").first(), QStringLiteral("0,00 %"));
    // The input module moves the row first and tells the price module afterwards.
    objekt->TAMaster->Next();
    // An empty Currency is a price of 0, and with that both the price and the percent column stay
    // empty.
    dm->SetObjekt(Currency());
    EXPECT_EQ(spalte("JAHR"), QStringList{QStringLiteral("2024")});
    EXPECT_EQ(spalte("Prozent"), QStringList{QString()});
    EXPECT_EQ(spalte("AktuellerPreis"), QStringList{QString()});
}

TEST_F(ObjektPreiseTest, TheWindowShowsTheColumnsInOrderWithTheirColours)
{
    // Declared in the test body, so the window is destroyed before TearDown() releases the module
    // it is bound to.
    std::unique_ptr<TFOObjektPreise> window(TFOVater::CreateForm<TFOObjektPreise>());
    window->Binden(dm.get(), nullptr);
    window->resize(1300, 300);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preise"));
    // The data source is active only while the window is shown; the end of the test checks that
    // hiding it switches it off again.
    EXPECT_TRUE(window->SRMaster()->Active());
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList());

    const QList<TZPGridColumn> columns = window->Grid()->EffectiveColumns();
    QStringList namen;
    for (const TZPGridColumn& c : columns)
        namen << c.FieldName;
    // The rest indexes into this list, so its size has to be right before the test goes on.
    ASSERT_EQ(namen.size(), 37);
    EXPECT_EQ(namen.mid(0, 10),
              (QStringList{QStringLiteral("JAHR"), QStringLiteral("ABRMONAT"), QStringLiteral("MODUS"),
                           QStringLiteral("Gesamt"), QStringLiteral("AktuellerPreis"),
                           QStringLiteral("Prozent"), QStringLiteral("AbrZeitraum"), QStringLiteral("NETTO"),
                           QStringLiteral("PAUSCHALBETRAG"), QStringLiteral("NETTO1")}));
    // The ANZ columns are part of the list but hidden. They still count in the index that
    // PaintColumnCell() is given.
    for (const TZPGridColumn& c : columns)
        EXPECT_EQ(c.Visible, !c.FieldName.startsWith(QLatin1String("ANZ"))) << c.FieldName.toStdString();

    // The click has to reach the module, which then compares with the sweep price instead of the
    // total.
    window->CBNurKehrtarif()->click();
    EXPECT_TRUE(dm->NurKehrtarif());
    dm->SetAktuellerPreis(Currency::fromDouble(480));

    const QColor fenster = window->Grid()->palette().color(QPalette::Base);
    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    // Returns the background the window chooses for a field in the current row. It starts with (1,
    // 2, 3), a colour the window does not use in these checks, so getting it back means that the
    // cell was left alone, as with JAHR.
    const auto farbe = [&](const char* feld) {
        const int spalte = int(namen.indexOf(QString::fromLatin1(feld)));
        QColor hintergrund(1, 2, 3), schrift;
        window->PaintColumnCell(spalte, hintergrund, schrift);
        return hintergrund;
    };
    TZPDataSet* ds = dm->TAMaster;
    // The colours depend on the dataset's current row, so each block of checks first moves to its
    // year.
    ds->First(); // 2024, billed up to March
    EXPECT_EQ(farbe("NETTO1"), QColor(166, 202, 240));
    // ABRMONAT is 3 in this row: months 1 to 3 count as billed and get the blue, month 4 already
    // has the normal background.
    EXPECT_EQ(farbe("NETTO3"), QColor(166, 202, 240));
    EXPECT_EQ(farbe("NETTO4"), fenster);
    EXPECT_EQ(farbe("KEHRPREIS"), QColor(192, 220, 192));
    EXPECT_EQ(farbe("GESAMTPREIS"), tip);
    EXPECT_EQ(farbe("AktuellerPreis"), QColor(255, 251, 240));
    EXPECT_EQ(farbe("Gesamt"), QColor(192, 220, 192));
    EXPECT_EQ(farbe("JAHR"), QColor(1, 2, 3));
    ds->Next(); // 2023
    // The same column changes with the year: green in the working year, the tooltip colour in a
    // past year with figures, and the normal background in 2021, which has none.
    EXPECT_EQ(farbe("Gesamt"), tip);
    ds->Next(); // 2022, billed up to no month
    // ABRMONAT is 0 here, so not even January counts as billed.
    EXPECT_EQ(farbe("NETTO1"), fenster);
    ds->Next(); // 2021 without figures
    EXPECT_EQ(farbe("Gesamt"), fenster);
    // Back to the first row, so that the picture shows the grid on the working year.
    ds->First();
    layouttest::SaveScreenshot(window.get(), QStringLiteral("TFOObjektPreise"));

    window->hide();
    EXPECT_FALSE(window->SRMaster()->Active());
}
