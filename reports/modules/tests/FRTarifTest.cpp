// The tariff list on a schema database: the wizard's conditions as the list they give, the price
// filter, the gross display of option 77 and the two price-column functions.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/TariffVocabulary.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRTarif.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/modules/WizardFRTarif.h"
#include "shell/core/OptionsRegistry.h"

#include "components/controls/ZPPageControl.h"
#include "platform/core/BuildPaths.h"
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {

// Runs top to bottom: accounts and the supplier come before the tariffs that name them, and the
// tariffs before their prices. The expected lists below rest on these values. T1 hangs on the 20 %
// account, T2 on the 10 % one and has the supplier, and T3 is the one with AKTIVIERT 'N'. The
// first row uses UPDATE OR INSERT, so it works whether or not price class 1 already exists.
const char* const kTarifRows[] = {
    "UPDATE OR INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Sonder')",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9101, '4010', 'Erlöse 20', "
    "1, 20)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9102, '4011', 'Erlöse 10', "
    "1, 10)",
    "INSERT INTO PERSON (ID, NAME1) VALUES (9101, 'Maier')",
    "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (9101, 9101, 'Lieferant Maier', "
    "'Lieferant')",
    "INSERT INTO TARIF (TARIFNR, ID, NAME, GRUPPENTEXT, KATEGORIE, FILTERNR, ARTIKELMATCHCODE, AKTIVIERT, "
    "TARIFTYP, KONTONAME, ARTTXT1, ORGTXT1) VALUES ('T1', 9101, 'Fangkehrung', 'G1', 'A', 1, 'O''BRIEN', "
    "'J', 1, "
    "9101, 'Rohr', 'Ofen')",
    "INSERT INTO TARIF (TARIFNR, ID, NAME, NAMEKEHRBUCH, GRUPPENTEXT, KATEGORIE, FILTERNR, AKTIVIERT, "
    "TARIFTYP, "
    "KONTONAME, LIEFERID) VALUES ('T2', 9102, 'Messung', 'Kehrung', 'G2', 'B', 2, 'J', 2, 9102, 9101)",
    "INSERT INTO TARIF (TARIFNR, ID, NAME, GRUPPENTEXT, KATEGORIE, FILTERNR, AKTIVIERT, TARIFTYP, KONTONAME) "
    "VALUES ('T3', 9103, 'Alt', 'G3', 'C', 3, 'N', 0, 9101)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9101, 'T1', 0, '1.1.2025', "
    "10)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9102, 'T1', 0, '1.1.2026', "
    "12)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9103, 'T1', 1, '1.1.2026', "
    "15)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, MINDESTBETRAG) "
    "VALUES (9104, 'T2', 0, '1.6.2026', 10, 5)",
};

// The rows go in once for the suite, while each test builds its own wizard and module through
// open(). Tests only read the rows, so they don't depend on each other's order.
class FRTarifTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base class goes first, because the loop below already uses temp.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kTarifRows)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    // Both options are set before a test calls open(). The year 2026 matches the validity dates
    // the wizard is expected to show, and 'N' for option 77 makes the prices start out net.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        SetOptionDirect(77, s("N"));
        RegisterReportModules();
    }
    void TearDown() override
    {
        // Wizard and module go while their classes are still registered and before the base class
        // tears down its part.
        drop();
        UnregisterReportModules();
        ModuleDatabaseTest::TearDown();
    }

    // A wizard made by class name with the module made by class name.
    void drop()
    {
        // The wizard goes before the module it was given in open(). Both members are QPointers and
        // turn null on deletion, so a second drop() deletes null and does nothing.
        delete wizard.data();
        delete module.data();
    }
    void open()
    {
        drop();
        // The cast gives null both for a missing object and for one of another class, so the
        // assert below catches either case.
        module = dynamic_cast<TDMFRTarif*>(CreateModuleOfClass(s("TDMFRTarif"), nullptr));
        ASSERT_NE(module, nullptr);
        TReportWizardCreator create = GetReportWizardClass(910);
        ASSERT_TRUE(create) << "wizard 910 made by class name";
        wizard = dynamic_cast<TWIZFRTarif*>(create());
        ASSERT_NE(wizard, nullptr);
        wizard->SetDataModule(module.data());
    }
    // ApplySelection() has to come before OpenAll(), since it brings the wizard's choices to the
    // module whose rows are then read. The loop leaves TAMaster at its end, so callers that need a
    // certain tariff must locate it afterwards. The list keeps the order of the dataset, and
    // comparisons depend on it.
    QStringList tarife()
    {
        wizard->ApplySelection();
        module->OpenAll();
        QStringList list;
        for (module->TAMaster->First(); !module->TAMaster->Eof(); module->TAMaster->Next())
            list << module->TAMaster->FieldByName(s("TARIFNR"))->AsString().trimmed();
        // the base rows bring tariffs of their own
        return list.filter(QRegularExpression(s("^T\\d$")));
    }
    // The prices of T1 as "class/year".
    QStringList preiseT1()
    {
        // Called for its effect only: it applies the wizard's present state and opens the data.
        // TAPreis then holds the prices of the tariff TAMaster stands on, hence the Locate to T1.
        tarife();
        EXPECT_TRUE(module->TAMaster->Locate(s("TARIFNR"), s("T1")));
        QStringList list;
        for (module->TAPreis->First(); !module->TAPreis->Eof(); module->TAPreis->Next())
            list << module->TAPreis->FieldByName(s("PREISKLASSE"))->AsString() + u'/' +
                        QString::number(module->TAPreis->FieldByName(s("DATUM"))->AsDateTime().date().year());
        return list;
    }

    QStringList allTexts() const
    {
        QStringList texts;
        for (const TZPConditions::Condition& c : wizard->FLTPreis->Conditions().items())
            texts << c.text;
        return texts;
    }

    QPointer<TDMFRTarif> module;
    QPointer<TWIZFRTarif> wizard;
};

// The texts are chosen to tell similar filters apart. "kehr" finds T1 through Fangkehrung and T2
// through its NAMEKEHRBUCH Kehrung, while " kehr" with a leading blank wants a word start and
// leaves T2. "o'b" must find O'BRIEN despite the apostrophe and the lower case. The category case
// gives "A" as upper end below "B", and still expects B and C, because that choice has no upper
// end.
TEST_F(FRTarifTest, EachChoiceAndTextFilterGivesItsTariffs)
{
    const struct Fall
    {
        const char* was;
        int auswahl;
        const char* von;
        const char* bis;
        // Empty when a case sets no further filter; the loop tests it before the call.
        std::function<void(TWIZFRTarif*)> setze;
        // Unchecked lists active tariffs only, Checked only the deactivated ones, PartiallyChecked
        // both.
        Qt::CheckState deaktiviert;
        QStringList erwartet;
    } faelle[] = {
        {"all active", 0, "", "", nullptr, Qt::Unchecked, {s("T1"), s("T2")}},
        {"number range", 1, "T1", "T1", nullptr, Qt::Unchecked, {s("T1")}},
        {"group range, active", 2, "G2", "G3", nullptr, Qt::Unchecked, {s("T2")}},
        {"group range, all", 2, "G2", "G3", nullptr, Qt::PartiallyChecked, {s("T2"), s("T3")}},
        {"category from B on", 3, "B", "A", nullptr, Qt::PartiallyChecked, {s("T2"), s("T3")}},
        {"filter number",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDFilter->setText(s("2")); },
         Qt::Unchecked,
         {s("T2")}},
        {"apostrophe",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDMatchcode->setText(s("o'b")); },
         Qt::Unchecked,
         {s("T1")}},
        {"name anywhere",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDBezeichnung->setText(s("kehr")); },
         Qt::Unchecked,
         {s("T1"), s("T2")}},
        {"name at a word start",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDBezeichnung->setText(s(" kehr")); },
         Qt::Unchecked,
         {s("T2")}},
        {"supplier",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDLieferant->setText(s("maier")); },
         Qt::Unchecked,
         {s("T2")}},
        {"article text",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDArt1->setText(s("rohr")); },
         Qt::Unchecked,
         {s("T1")}},
        {"category text",
         0,
         "",
         "",
         [](TWIZFRTarif* w) { w->EDKat1->setText(s("ofen")); },
         Qt::Unchecked,
         {s("T1")}},
        {"only deactivated", 0, "", "", nullptr, Qt::Checked, {s("T3")}},
        {"all tariffs", 0, "", "", nullptr, Qt::PartiallyChecked, {s("T1"), s("T2"), s("T3")}},
    };
    for (const Fall& f : faelle) {
        // A fresh pair for each case, so no filter text is carried over from the one before.
        open();
        wizard->RGAuswahl->SetItemIndex(f.auswahl);
        // Has to run before the range is filled in, because the handler empties EDVon.
        wizard->RGAuswahlClick();
        wizard->EDVon->SetText(s(f.von));
        wizard->EDBis->SetText(s(f.bis));
        wizard->CBDeaktiviert->setCheckState(f.deaktiviert);
        if (f.setze) f.setze(wizard.data());
        EXPECT_EQ(tarife(), f.erwartet) << f.was;
        EXPECT_TRUE(boxes.isEmpty()) << f.was << ": " << qPrintable(boxes.join(u'\n'));
    }
}

TEST_F(FRTarifTest, CategoryChoiceHidesTheUpperEndAndSetsTheLookupField)
{
    open();
    // Qt reports a child of a hidden window as not visible, so without this the check of EDBis
    // would fail for the first two choices.
    wizard->show();
    const struct
    {
        int auswahl;
        const char* feld;
        const char* caption;
        bool bisSichtbar;
    } faelle[] = {{1, "TARIFNR", "Tarifnummer", true},
                  {2, "GRUPPENTEXT", "Tarifgruppe", true},
                  {3, "KATEGORIE", "Kategorie", false}};
    for (const auto& f : faelle) {
        // Some text must be there first, or the check for an empty field at the end would prove
        // nothing.
        wizard->EDVon->SetText(s("x"));
        wizard->RGAuswahl->SetItemIndex(f.auswahl);
        wizard->RGAuswahlClick();
        EXPECT_EQ(wizard->EDVon->LookupField(), s(f.feld));
        EXPECT_EQ(wizard->LblVon->text(), s(f.caption));
        EXPECT_EQ(wizard->EDBis->isVisible(), f.bisSichtbar) << f.auswahl;
        EXPECT_TRUE(wizard->EDVon->Text().isEmpty());
    }
}

TEST_F(FRTarifTest, ValidityAndPriceClassFilterThePrices)
{
    open();
    EXPECT_EQ(wizard->EDDatumVon->Date(), QDate(2026, 1, 1));
    EXPECT_EQ(wizard->EDDatumBis->Date(), QDate(2026, 12, 31));
    EXPECT_FALSE(wizard->EDDatumVon->isEnabled());
    // Class 0 comes before class 1, and within a class the newer date comes first.
    EXPECT_EQ(preiseT1(), (QStringList{s("0/2026"), s("0/2025"), s("1/2026")}));
    EXPECT_EQ(allTexts(), QStringList()) << "no date condition without a ticked box";

    // setChecked() doesn't emit clicked, so the handler is called by hand to enable the date
    // field.
    wizard->CBGueltigVon->setChecked(true);
    wizard->CBGueltigVonClick();
    EXPECT_TRUE(wizard->EDDatumVon->isEnabled());
    EXPECT_FALSE(wizard->EDDatumBis->isEnabled());
    // From 1.1.2026 on, the price of 1.1.2025 drops out. With only the lower end ticked, the
    // condition text names 31.12.2100 as the upper one.
    EXPECT_EQ(preiseT1(), (QStringList{s("0/2026"), s("1/2026")}));
    EXPECT_TRUE(allTexts().join(u' ').contains(s("31.12.2100")));

    wizard->CBGueltigVon->setChecked(false);
    wizard->CBGueltigBis->setChecked(true);
    // Now only the upper end counts: both prices of 1.1.2026 lie after 31.12.2025, and the text
    // shows 1.1.1900 as the lower end.
    wizard->EDDatumBis->SetDate(QDate(2025, 12, 31));
    EXPECT_EQ(preiseT1(), (QStringList{s("0/2025")}));
    EXPECT_TRUE(allTexts().join(u' ').contains(s("1.1.1900")));

    // With both boxes off, the price class filters alone: Sonder is class 1, which has a single T1
    // price.
    wizard->CBGueltigBis->setChecked(false);
    wizard->EDPreisklasse->SetText(s("Sonder"));
    EXPECT_EQ(preiseT1(), (QStringList{s("1/2026")}));
}

TEST_F(FRTarifTest, Option77ShowsThePricesGrossAtTheTariffsRate)
{
    open();
    tarife();
    // Reads the first price of the tariff, which for T1 is the newest of class 0, so 12 and not
    // the 10 of 2025. Locating anew each time also leaves TAMaster on the tariff asked for last.
    const auto haupt = [this](const char* tarif) {
        EXPECT_TRUE(module->TAMaster->Locate(s("TARIFNR"), s(tarif)));
        module->TAPreis->First();
        return module->TAPreis->FieldByName(s("HAUPTBETRAG"))->AsFloat();
    };
    EXPECT_DOUBLE_EQ(haupt("T1"), 12.0);
    EXPECT_DOUBLE_EQ(haupt("T2"), 10.0);
    // The change reaches the module while its data is open. The rate comes from the tariff's
    // account: 12 * 1.2 = 14.4 for T1 and 10 * 1.1 = 11 for T2.
    module->ReportOptionChanged(77, s("J"));
    EXPECT_DOUBLE_EQ(haupt("T1"), 14.4) << "20 %";
    EXPECT_DOUBLE_EQ(haupt("T2"), 11.0) << "10 %";
    // Switching back must give exactly the net 10 again, so the surcharge may not stay in the
    // value.
    module->ReportOptionChanged(77, s("N"));
    EXPECT_DOUBLE_EQ(haupt("T2"), 10.0);
    // Relies on the haupt("T2") call just before, which left TAMaster on T2 with TARIFTYP 2.
    EXPECT_EQ(module->TAMaster->FieldByName(s("StrTariftyp"))->AsString(), GetTariftypName(2));
}

TEST_F(FRTarifTest, PriceColumnFunctionsNameAndReadTheColumnOfTheType)
{
    open();
    tarife();
    ASSERT_TRUE(module->TAMaster->Locate(s("TARIFNR"), s("T2")));
    QVariant val;
    // The parameters are tariff type and column number. Type 2, column 1 reads T2's HAUPTBETRAG of
    // 10. The calls spell the function names in differing case on purpose, as the lookup must
    // ignore it.
    QVariantList p{2, 1};
    ASSERT_TRUE(module->ExecuteUserFunction(s("uf_preiswert"), p, val));
    EXPECT_DOUBLE_EQ(val.toDouble(), 10.0);
    p = {2, 4};
    // An old value is put in so that the null below shows the function cleared it, and did not
    // just leave the result alone.
    val = s("stale");
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_PREISWERT"), p, val));
    EXPECT_TRUE(val.isNull()) << "type 2 has no fourth column";
    // Asks for type 1 while TAMaster stands on T2 of type 2: the heading follows the parameter,
    // not the current record.
    p = {1, 1};
    ASSERT_TRUE(module->ExecuteUserFunction(s("UF_PreisBez"), p, val));
    QString caption, hint;
    GetTarifFeldText(1, GetTarifPreisFeld(1, 1), caption, hint);
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(val.toString(), caption);
    p = {s("kein Typ"), QVariant()};
    EXPECT_TRUE(module->ExecuteUserFunction(s("UF_PREISBEZ"), p, val)) << "errors count as handled";
    bool declared = false;
    // Declaration and help text must match within the same entry.
    for (const auto& [decl, help] : module->UserFunctionList())
        declared |= decl.contains(s("UF_PreisWert")) && help.contains(s("bundesländerspez"));
    EXPECT_TRUE(declared);
}

TEST_F(FRTarifTest, DetailsPageAsScreenshot)
{
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    open();
    wizard->resize(1366, 768);
    wizard->show();
    // The window must be on screen before its state is checked and grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    wizard->StartForReport(1);
    wizard->PM->SetActivePage(wizard->TSFilter);
    // Ticked so that the picture shows the validity group with its start date enabled.
    wizard->CBGueltigVon->setChecked(true);
    wizard->CBGueltigVonClick();
    // Lets pending layout and paint events run before the page is checked and saved.
    QCoreApplication::processEvents();
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSFilter);
    EXPECT_TRUE(wizard->GBGueltigkeit->isVisible());
    EXPECT_FALSE(wizard->BtnErstellen->isVisible());
    ASSERT_TRUE(wizard->grab().save(folder + s("/tarifliste-details.png")));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
}

} // namespace
