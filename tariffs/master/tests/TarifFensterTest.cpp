// The tariff window offscreen on a schema database: the price captions and grid columns that follow the
// default type, the type lists per federal state, the filter frames and buttons, sorting, the gross/net
// label, F12, the route defaults, closing an unnumbered tariff, the supplier's address-book entry behind
// the person button, and the price grid's sorting and kept column widths. Screenshots of the pages "Tarifstamm",
// "Preise" and "Lieferant" go to build/screenshots/.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "components/richtext/FrameRichEdit.h"
#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/search/FrameKommaFilter.h"
#include "shell/windows/FormRichEdit.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/master/DatenTarifArtikel.h"
#include "tariffs/master/FormTarif.h"
#include "tariffs/master/FormTarifExplorer.h"
#include "tariffs/master/FrameTarifgruppe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// The three tariffs differ in what the tests filter and sort by: numbers 100, 200, 300, filter
// numbers 1, 2, 4 and groups Kehren, Messen, Abgas, so that order by group is 300, 100, 200.
// Tariff 100 has two prices, 300 has one and 200 has none. Only 300 has a supplier, 9901, which
// has a person behind it; 9902 has none. Each supplier owns one discount group.
const char* const kFensterZeilen[] = {
    // The suite's own tariffs only, without the base tariffs of the price cap.
    "DELETE FROM TARIF WHERE ID IN (50, 51)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT, TARIFTYP, ROUTENINDEX) "
    "VALUES ('100', 'Kehrung', 150, 1, 'Kehren', 'J', 0, '1')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT, TARIFTYP) "
    "VALUES ('200', 'Messung', 150, 2, 'Messen', 'J', 2)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT, TARIFTYP) "
    "VALUES ('300', 'Abgasprüfung', 150, 4, 'Abgas', 'J', 24)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, EINZELZUSCHLAG, TARIFTYP) "
    "VALUES (9801, '300', 0, '2025-01-01', 40, 5, 22)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, TARIFTYP) "
    "VALUES (9802, '100', 0, '2024-01-01', 30, 0)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, TARIFTYP) "
    "VALUES (9803, '100', 0, '2026-01-01', 35, 0)",
    "INSERT INTO PERSON (ID, NAME1, NAME2, TEL1) VALUES (9901, 'Huber', 'Ofenbau und Kamine', '02742 1234')",
    "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (9901, 9901, 'Huber Ofenbau', 'Lieferant')",
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (9902, 'Maier Kamine', 'Lieferant')",
    "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, LIEFERID, RABATT) VALUES (9911, 'A', 9901, -10)",
    "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, LIEFERID, RABATT) VALUES (9912, 'B', 9902, -5)",
    "UPDATE TARIF SET LIEFERID = 9901 WHERE TARIFNR = '300'",
};

// Database rows, registry folder and options are shared by the whole suite, while the window and
// the readers are set up for each test. A test that stores something past the rollback in TearDown
// has to put it back itself.
class TarifFensterTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kFensterZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
        // the person module of the supplier's address dialog
        RegisterObjectWindowClasses();
        // the grid layouts the windows store go to a registry of this suite's own
        userRoot = QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
        registry = new QTemporaryDir;
        // The former root was saved in userRoot just before, so that TearDownTestSuite can restore
        // it. From here on the column widths a window stores stay out of the user's own settings.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry->path().toStdString());
    }
    // The registry goes back to its old root before the temporary folder is deleted, since
    // deleting the QTemporaryDir removes the folder from the disk.
    static void TearDownTestSuite()
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
        delete registry;
        registry = nullptr;
        ModuleDatabaseTest::TearDownTestSuite();
    }
    // Both are static because the suite functions use them without a test object. The folder lives
    // as long as the suite, so a grid layout stored by one window is found by the next.
    static inline QTemporaryDir* registry = nullptr;
    static inline QString userRoot;

    std::unique_ptr<TFOTarifArtikel> window;
    // The reader set in SetUp looks at this value at each call. A test that wants another state
    // changes it and then calls open() for a new window.
    int land = 1;

    void SetUp() override
    {
        // The readers are installed before open(), so the window is already built with them.
        // Option 1 answers "2026"; other numbers go to GetOptionStr, so that a value set with
        // SetOption still counts.
        ModuleDatabaseTest::SetUp();
        SetFederalStateReader([this] { return land; });
        SetOptionTextReader([](int n) { return n == 1 ? QStringLiteral("2026") : GetOptionStr(n); });
        open();
    }
    // Tests call this again for a second window. The new form is created before the old one is
    // destroyed, because reset() receives the finished object; a test that needs the old window
    // closed first calls window.reset() itself. The ASSERT leaves only this helper, not the
    // calling test.
    void open()
    {
        window.reset(TFOTarifArtikel::CreateForm<TFOTarifArtikel>());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The search function is static to the window class and would otherwise reach the next test.
    // Rollback drops what a test posted without saving, and it needs the window's data module, so
    // it comes before the reset. The readers go after the window, which may still ask them, and
    // before the fixture object their lambda points to is gone.
    void TearDown() override
    {
        TFOTarif::SetSearchFunction(nullptr);
        if (window && window->Tarif()) window->Tarif()->Rollback();
        window.reset();
        SetOptionTextReader(nullptr);
        SetFederalStateReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    TDMTarif* dm() { return window->Tarif(); }
    // A tariff that is filtered out is not found, so a test has to lift the filter first. The
    // ASSERT ends only this helper; the test goes on with the record it stood on.
    void aufTarif(const char* nr) { ASSERT_TRUE(dm()->TAMaster->Locate(s("TARIFNR"), QString::fromLatin1(nr))) << nr; }
    // The record stays in edit after the call. A test ends that with Cancel, or with Post if the
    // stored value matters; several calls in a row change the same pending record.
    void setze(const char* feld, const QVariant& wert)
    {
        dm()->TAMaster->Edit();
        dm()->TAMaster->FieldByName(QString::fromLatin1(feld))->SetValue(wert);
    }
    // isHidden() tells whether the label itself was switched off. isVisible() would also be false
    // for a label on a page that is not in front, and the count would depend on the current page.
    int sichtbareBeschriftungen()
    {
        int n = 0;
        for (int i = 0; i < 11; ++i) n += window->LblPreis(i)->isHidden() ? 0 : 1;
        return n;
    }
    // The walk shows the list as filtered and sorted at the moment and leaves the cursor at its
    // end, so a test that needs a certain tariff afterwards calls aufTarif again.
    QStringList liste()
    {
        QStringList nummern;
        for (dm()->TAMaster->First(); !dm()->TAMaster->Eof(); dm()->TAMaster->Next())
            nummern << dm()->TAMaster->FieldByName(s("TARIFNR"))->AsString();
        return nummern;
    }
};

TEST_F(TarifFensterTest, PriceColumnsFollowTheDefaultType)
{
    aufTarif("100");
    setze("TARIFTYP", 24);
    EXPECT_EQ(sichtbareBeschriftungen(), 11);
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(window->LblPreis(i)->text().isEmpty()) << i;

    setze("TARIFTYP", 2);
    EXPECT_EQ(sichtbareBeschriftungen(), 0);
    // The grid keeps its 14 columns for any type: three fixed ones for date, price class and type,
    // then eleven for the values. For type 2 the value columns lose their titles, 3 to 6 stay
    // visible and 7 to 13 are hidden.
    const QList<TZPGridColumn> spalten = window->GridPreise()->Columns();
    ASSERT_EQ(spalten.size(), 14);
    for (int i = 3; i < 14; ++i) {
        EXPECT_TRUE(spalten[i].Title.isEmpty()) << i;
        EXPECT_EQ(spalten[i].Visible, i < 7) << i;
    }
    EXPECT_EQ(window->GridHint(0), s("Gültigkeitsdatum des Tarifs"));
    EXPECT_EQ(window->GridHint(1), s("Ortsklasse"));
    dm()->TAMaster->Cancel();

    // the suffix of the single surcharge, and the own-line box only for 11 and 26
    aufTarif("300");
    struct Fall
    {
        int typ;
        const char* suffix;
        bool eigeneZeile;
    };
    // The tariff's type decides, not the type stored in the price row: row 9801 was inserted with
    // type 22, yet the suffix changes from " min" to " %" as the tariff goes from 22 to 11.
    for (const Fall& f : {Fall{22, " min", false}, Fall{11, " %", true}, Fall{26, " %", true}, Fall{24, " %", false}}) {
        setze("TARIFTYP", f.typ);
        // The field is looked up again in each round, so the test does not depend on the field
        // object surviving a change of type.
        auto* zuschlag = dynamic_cast<TZPCurrencyField*>(dm()->TAPreise->FindField(s("EINZELZUSCHLAG")));
        ASSERT_NE(zuschlag, nullptr);
        EXPECT_EQ(zuschlag->AttachString(), QString::fromLatin1(f.suffix)) << f.typ;
        EXPECT_EQ(!window->CBVonRechts()->isHidden(), f.eigeneZeile) << f.typ;
        // Value column 3 belongs to caption 0, so the hint of a value column is the tooltip of the
        // caption three places lower.
        if (f.typ == 24) EXPECT_EQ(window->GridHint(3), window->LblPreis(0)->toolTip());
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, TypeListsFollowTheFederalState)
{
    EXPECT_EQ(window->CBTariftyp()->itemText(0), s("Normalpreis NÖ"));
    land = 8;
    // The new state is set before the window is built again. findText compares whole entries, so
    // the check below rules out an entry that reads exactly "Normaler".
    open();
    EXPECT_EQ(window->CBTariftyp()->findText(s("Normaler")), -1);
    EXPECT_GT(window->CBTariftyp()->count(), 0);
}

TEST_F(TarifFensterTest, AddingTheCurrentFilterNumberAndGroup)
{
    aufTarif("300");
    // The text is only set, not applied, so tariff 300 stays current although its filter number 4
    // is not in "1,3". The button then appends the 4 to the box and hands the complete list to the
    // data module.
    window->FRFilterNr()->EDFilterarten->setText(s("1,3"));
    window->BtnAddFilter()->click();
    EXPECT_EQ(window->FRFilterNr()->EDFilterarten->text(), s("1,3,4"));
    EXPECT_EQ(dm()->FilterNummern(), s("1,3,4"));

    window->FRFilterNr()->EDFilterarten->setText(QString());
    // Leaving the box applies the empty list, which brings back all tariffs. Only then can
    // aufTarif find 300.
    window->FRFilterNr()->EDFilterartenExit();
    aufTarif("300");
    window->BtnAddFilter()->click();
    // Added to an empty list the number stands alone, without a leading comma, and the filter
    // leaves just 300.
    EXPECT_EQ(window->FRFilterNr()->EDFilterarten->text(), s("4"));
    EXPECT_EQ(liste(), (QStringList{s("300")}));
}

TEST_F(TarifFensterTest, AGroupTypedInQuotesIsAppliedBare)
{
    // Blanks, quotes and the empty entries after the last commas are removed, so the box shows
    // "Kehren,Messen" and two tariffs remain.
    window->FRTarifgruppe()->EDGruppe->setText(s(" 'Kehren' , Messen,,"));
    window->FRTarifgruppe()->ApplyGruppen();
    EXPECT_EQ(window->FRTarifgruppe()->EDGruppe->text(), s("Kehren,Messen"));
    EXPECT_EQ(liste(), (QStringList{s("100"), s("200")}));
    // The window stands on 100 when the filter changes to "Abgas". That tariff drops out and 300
    // becomes the current one, so the button adds the group of 300 and the name then stands in the
    // list twice.
    aufTarif("100");
    window->FRTarifgruppe()->EDGruppe->setText(s("Abgas"));
    window->FRTarifgruppe()->ApplyGruppen();
    EXPECT_EQ(liste(), (QStringList{s("300")}));
    window->BtnAddGruppe()->click();
    EXPECT_EQ(window->FRTarifgruppe()->EDGruppe->text(), s("Abgas,Abgas"));
}

TEST_F(TarifFensterTest, SortingByGroupDoesNotReload)
{
    int geoeffnet = 0;
    // The counter would rise with each opening of the tariff list. It must still be 0 at the end,
    // which shows that both orders were made from the rows already loaded.
    dm()->OnMasterAfterOpen = [&geoeffnet](data::DataSet&) { ++geoeffnet; };
    window->RBTarifgruppe()->setChecked(true);
    EXPECT_EQ(liste(), (QStringList{s("300"), s("100"), s("200")}));
    window->RBTarifnummer()->setChecked(true);
    EXPECT_EQ(liste(), (QStringList{s("100"), s("200"), s("300")}));
    EXPECT_EQ(geoeffnet, 0);
}

TEST_F(TarifFensterTest, ActivationBoxHasThreeStates)
{
    // The row is changed in the database and not through the window, so the value reaches the list
    // only when the activation filter is set.
    execute("UPDATE TARIF SET AKTIVIERT = 'N' WHERE TARIFNR = '200'");
    dm()->SetAktivFilter(1);
    EXPECT_EQ(liste(), (QStringList{s("100"), s("300")}));
    EXPECT_EQ(window->CBAktiv()->checkState(), Qt::Checked);
    // The neighbouring box for services stays grey: setting one filter must not move the other.
    EXPECT_EQ(window->CBLeistung()->checkState(), Qt::PartiallyChecked);
    window->CBAktiv()->click(); // ticked → unticked: only deactivated
    EXPECT_EQ(window->CBAktiv()->checkState(), Qt::Unchecked);
    EXPECT_EQ(liste(), (QStringList{s("200")}));
    window->CBAktiv()->click(); // unticked → grey: both
    EXPECT_EQ(window->CBAktiv()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(liste(), (QStringList{s("100"), s("200"), s("300")}));
    // The change is not undone by the window's rollback, and later tests expect 200 to be active.
    execute("UPDATE TARIF SET AKTIVIERT = 'J' WHERE TARIFNR = '200'");
}

TEST_F(TarifFensterTest, DoubleClickOnTheGrossLabelTogglesOption77)
{
    // The option is given a known start, whatever an earlier test left in it. The label must
    // follow the option when it is set from outside as well as when it is double-clicked.
    SetOption(77, s("N"), true);
    EXPECT_EQ(window->LblBrutto()->text(), s("Preise sind NETTO !"));
    QTest::mouseDClick(window->LblBrutto(), Qt::LeftButton);
    EXPECT_EQ(GetOptionStr(77), s("J"));
    EXPECT_EQ(window->LblBrutto()->text(), s("Preise sind BRUTTO !"));
    QTest::mouseDClick(window->LblBrutto(), Qt::LeftButton);
    EXPECT_EQ(GetOptionStr(77), s("N"));
}

TEST_F(TarifFensterTest, F12FindsAndPositions)
{
    // The replacement answers at once in place of the search window. A number moves the tariff
    // list there, and an empty text means the search was cancelled.
    TFOTarif::SetSearchFunction([](QWidget*) { return s("300"); });
    aufTarif("100");
    window->FormKeyDown(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("TARIFNR"))->AsString(), s("300"));
    // a cancelled search stays
    TFOTarif::SetSearchFunction([](QWidget*) { return QString(); });
    window->FormKeyDown(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("TARIFNR"))->AsString(), s("300"));
}

TEST_F(TarifFensterTest, RouteDefaultsOnlyAboveIndexOne)
{
    aufTarif("100");
    // An empty index and "0" count like "1": the panel with the route defaults appears only for
    // "2" and "3".
    for (const auto& [index, sichtbar] : {std::pair{"1", false}, std::pair{"2", true}, std::pair{"3", true},
                                          std::pair{"", false}, std::pair{"0", false}}) {
        setze("ROUTENINDEX", QString::fromLatin1(index));
        window->UpdateControls();
        EXPECT_EQ(!window->PARoute()->isHidden(), sichtbar) << index;
    }
    dm()->TAMaster->Cancel();
}

// Picks entry i of a choice box as the user does: the list drops down and closes on the entry.
void waehleEintrag(TZPDBComboBox* box, int i)
{
    box->setFocus();
    box->DropDown();
    box->List()->setCurrentRow(i);
    // Moving the row alone changes just the dropped-down list. CloseUp(true) accepts the entry and
    // takes it over into the box and its field.
    box->CloseUp(true);
}

TEST_F(TarifFensterTest, TheInvoiceTextKindIsChosenFromItsListAndStoredAsItsIndex)
{
    auto* box = window->findChild<TZPDBComboBox*>(s("EDRECHTEXTTYP"));
    ASSERT_NE(box, nullptr);
    const QStringList texte{s("Gemäß Optionen"),
                            s("Bezeichnung aus Leistung"),
                            s("Rechnungstext aus Leistung"),
                            s("Bezeichnung aus Tarif"),
                            s("Rechnungstext aus Tarif"),
                            s("Gesetzestext aus Preisen"),
                            s("Gesetzestext+Leistungsbezeichnung"),
                            s("Leistungsbezeichnung+Gesetzestext"),
                            s("Leistung+Tarifrechnungstext"),
                            s("Leistung+Kehrbuchtext")};
    // The order of the entries is part of the stored data, because RECHTEXTTYP holds the position.
    // An entry inserted in the middle would give existing tariffs another meaning.
    EXPECT_EQ(box->Items(), texte);
    aufTarif("100");
    // This direction goes from the field to the box, with the first and the last index among the
    // cases. The loop after the Cancel goes the other way, from a picked entry to the field.
    for (int index : {5, 0, 9}) {
        setze("RECHTEXTTYP", index);
        EXPECT_EQ(box->Text(), texte.at(index)) << index;
    }
    dm()->TAMaster->Cancel();
    for (int index : {7, 2}) {
        waehleEintrag(box, index);
        EXPECT_EQ(dm()->TAMaster->FieldByName(s("RECHTEXTTYP"))->AsInteger(), index);
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, TheMobileTreatmentShowsItsChoiceAndStoresItsLetter)
{
    auto* box = window->findChild<TZPDBComboBox*>(s("EDMOBILEPFLICHT"));
    ASSERT_NE(box, nullptr);
    // The cases stand in the order of the list, so that entry i must store the letter of case i.
    // Picking entry 3, for example, stores "I".
    const struct
    {
        const char* code;
        const char* text;
    } faelle[] = {{"J", "normale Arbeit"}, {"G", "Gunstarbeit"}, {"N", "seperat"}, {"I", "ignorieren"}};
    QStringList texte;
    for (const auto& f : faelle)
        texte << QString::fromUtf8(f.text);
    EXPECT_EQ(box->Items(), texte);
    aufTarif("100");
    for (const auto& f : faelle) {
        setze("MOBILEPFLICHT", QString::fromLatin1(f.code));
        EXPECT_EQ(box->Text(), QString::fromUtf8(f.text)) << f.code;
    }
    // A field without a value shows an empty box, not the first entry.
    setze("MOBILEPFLICHT", QVariant());
    EXPECT_EQ(box->Text(), QString());
    dm()->TAMaster->Cancel();
    for (int i : {1, 3, 0}) {
        waehleEintrag(box, i);
        EXPECT_EQ(dm()->TAMaster->FieldByName(s("MOBILEPFLICHT"))->AsString(),
                  QString::fromLatin1(faelle[i].code));
    }
    dm()->TAMaster->Cancel();
}

// The print flags of the sweep book and the sweep list are boxes of the organisation group; the filter
// number says what it is for.
TEST_F(TarifFensterTest, ThePrintFlagsOfSweepBookAndListAreTickedInTheWindow)
{
    const struct
    {
        const char* feld;
        const char* text;
    } faelle[] = {{"KEHRBUCHDRUCK", "Ins Kehrbuch drucken"}, {"KEHRLISTENDRUCK", "Auf Kehrliste drucken"}};
    aufTarif("100");
    for (const auto& f : faelle) {
        // The box is found by its object name, "CB" followed by the field name, so renaming it in
        // the form breaks this lookup.
        auto* box = window->findChild<TZPDBCheckBox*>(s("CB") + QString::fromLatin1(f.feld));
        ASSERT_NE(box, nullptr) << f.feld;
        EXPECT_EQ(box->text(), QString::fromUtf8(f.text));
        setze(f.feld, s("J"));
        EXPECT_TRUE(box->isChecked()) << f.feld;
        box->click();
        EXPECT_FALSE(box->isChecked()) << f.feld;
        dm()->TAMaster->Post(); // the box writes its field when the record is stored
        EXPECT_EQ(dm()->TAMaster->FieldByName(QString::fromLatin1(f.feld))->AsString(), s("N")) << f.feld;
    }
    EXPECT_EQ(window->findChild<QWidget*>(s("EDFILTERNR"))->toolTip(),
              s("Filternummer oder Gruppennummer zum leichteren Auffinden des Tarifs"));
}

TEST_F(TarifFensterTest, TheRouteIsChosenByItsThreeButtons)
{
    const char* const namen[] = {"RBHauptroute", "RBNebenroute", "RBSonderroute"};
    const char* const texte[] = {"Hauptroute", "Nebenroute", "Sonderroute"};
    QList<TZPDBRadioButton*> knoepfe;
    for (int i = 0; i < 3; ++i) {
        auto* knopf = window->findChild<TZPDBRadioButton*>(QString::fromLatin1(namen[i]));
        ASSERT_NE(knopf, nullptr) << namen[i];
        EXPECT_EQ(knopf->text(), QString::fromLatin1(texte[i]));
        knoepfe << knopf;
    }
    // The buttons take real mouse clicks, so their page has to be in front.
    window->PageControl()->setCurrentWidget(window->TSTarifstamm());
    aufTarif("100");
    EXPECT_TRUE(knoepfe[0]->isChecked());
    EXPECT_TRUE(window->PARoute()->isHidden());
    // Button i stores i + 1 as text. The tariff starts on the first button, so going from the last
    // to the first makes each click a real change.
    for (int i : {2, 1, 0}) {
        QTest::mouseClick(knoepfe[i], Qt::LeftButton);
        EXPECT_EQ(dm()->TAMaster->FieldByName(s("ROUTENINDEX"))->AsString(), QString::number(i + 1));
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(knoepfe[k]->isChecked(), k == i) << i << k;
        window->UpdateControls();
        EXPECT_EQ(!window->PARoute()->isHidden(), i > 0) << i;
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, TheScheduleRowEditsTheDefaultScheduleOfNewServices)
{
    auto* zeile = window->findChild<TDBLeistungsZeile*>(s("DBSchema"));
    ASSERT_NE(zeile, nullptr);
    window->PageControl()->setCurrentWidget(window->TSTarifstamm());
    // The row needs its final size before Unit() and the month positions mean anything.
    QApplication::processEvents();
    aufTarif("100");
    setze("KEHRSCHEMA", s("TFFOFFFFFFFF"));
    dm()->TAMaster->Post();
    EXPECT_EQ(zeile->GetKehrText(), s("TFFOFFFFFFFF"));
    // A click into the upper half of a month toggles its code: "F" becomes "T", any other "F".
    const int u = zeile->Unit();
    ASSERT_GT(u, 0);
    // The clicks build on each other, as nothing is cancelled in between. From "TFFOFFFFFFFF"
    // month 2 turns F into T, month 4 turns O into F, month 1 turns T into F, and month 12 turns F
    // into T.
    const struct
    {
        int monat;
        const char* schema;
    } klicks[] = {{2, "TTFOFFFFFFFF"}, {4, "TTFFFFFFFFFF"}, {1, "FTFFFFFFFFFF"}, {12, "FTFFFFFFFFFT"}};
    for (const auto& k : klicks) {
        // The point lies one unit to the right of the month's left edge and 3 pixels from the top,
        // which is inside the upper half.
        QTest::mouseClick(zeile, Qt::LeftButton, {}, QPoint(TLeistungsZeile::MonthLeft(u, k.monat) + u, 3));
        EXPECT_EQ(dm()->TAMaster->FieldByName(s("KEHRSCHEMA"))->AsString(), QString::fromLatin1(k.schema))
            << k.monat;
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, ClosingWithAnUnnumberedTariffStaysOpen)
{
    window->NewRecord();
    EXPECT_TRUE(window->EDTarifNr()->isEnabled());
    EXPECT_EQ(window->EDTarifNr()->text(), s("?"));
    bool canClose = true;
    // The question is asked directly instead of closing the window, so that the refusal and its
    // message can be checked while the window lives on.
    window->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_TRUE(boxes.contains(s("Bitte geben Sie zuerst eine Nummer ein !")));
    // numbered and stored, the field closes again
    setze("TARIFNR", s("500"));
    dm()->TAMaster->Post();
    EXPECT_FALSE(window->EDTarifNr()->isEnabled());
}

// After F5 the clerk types the number straight away: it takes the place of the "?".
TEST_F(TarifFensterTest, TheNumberTypedAfterANewTariffReplacesTheQuestionMark)
{
    window->NewRecord();
    QTest::keyClicks(window->EDTarifNr(), s("720"));
    EXPECT_EQ(window->EDTarifNr()->text(), s("720"));
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, TariffKindShowsItsTextAndStoresItsNumber)
{
    aufTarif("100");
    // 7 and 0 have no text of their own, so the box is empty for them and does not keep the text
    // of the case before.
    for (const auto& [art, text] : {std::pair{3, "Messung"}, std::pair{1, "Kehrung"}, std::pair{7, ""}, std::pair{0, ""}}) {
        setze("KATART", art);
        window->UpdateControls();
        EXPECT_EQ(window->CBKatArt()->currentText(), QString::fromLatin1(text)) << art;
    }
    window->CBKatArt()->setCurrentIndex(4);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand to have the number stored.
    emit window->CBKatArt()->activated(4);
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("KATART"))->AsInteger(), 4);
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, TheSupplierRestrictsTheDiscountGroups)
{
    // The discount groups belong to the article data module, while dm() returns the type of its
    // base.
    auto* artikel = qobject_cast<TDMTarifArtikel*>(dm());
    ASSERT_NE(artikel, nullptr);
    // The discount groups are open only while the supplier page is in front, so the page is chosen
    // before the rows are read.
    window->PageControl()->setCurrentWidget(window->TSLieferant());
    aufTarif("100");
    for (int liefer : {9901, 9902}) {
        setze("LIEFERID", liefer);
        window->UpdateControls();
        QStringList gruppen;
        for (artikel->TARabattgruppen->First(); !artikel->TARabattgruppen->Eof(); artikel->TARabattgruppen->Next())
            gruppen << artikel->TARabattgruppen->FieldByName(s("KURZBEZEICHNUNG"))->AsString();
        EXPECT_EQ(gruppen, (QStringList{liefer == 9901 ? s("A") : s("B")})) << liefer;
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, InvoiceFilterFrameKeepsItsListInOption22)
{
    // The option is cut at its commas and entries that are not numbers are dropped: "x;DROP" goes,
    // 1 and 3 stay. Building the frame is enough to write the cleaned list back.
    SetOption(22, s("1,x;DROP,3"), true);
    TFRTarifFilterRech frame;
    EXPECT_EQ(frame.EDFilterarten->text(), s("1,3"));
    EXPECT_EQ(GetOptionStr(22), s("1,3"));
    frame.EDFilterarten->setText(s(" 5 , 6,"));
    frame.EDFilterartenExit();
    EXPECT_EQ(frame.EDFilterarten->text(), s("5,6"));
    EXPECT_EQ(GetOptionStr(22), s("5,6"));
    // Option 22 outlives this test, so it is emptied again.
    SetOption(22, QString(), true);
}

TEST_F(TarifFensterTest, FloatingEditorsOverThePriceGrid)
{
    aufTarif("300");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    QApplication::processEvents();
    TZPXDBGrid* grid = window->GridPreise();
    // Going to column 3 first makes the next line a real change of cell. If the grid already stood
    // on column 1, no signal would come and no editor would open.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    EXPECT_FALSE(window->EDPreisklasse()->isHidden());
    grid->setCurrentIndex(grid->model()->index(0, 2));
    EXPECT_FALSE(window->CBPreisTyp()->isHidden());
    window->PreisZelle(0);
    EXPECT_FALSE(window->EDPreisDatum()->isHidden());
    // the editor stands over the cell
    const QRect zelle = grid->visualRect(grid->model()->index(0, 0));
    EXPECT_EQ(window->EDPreisDatum()->width(), zelle.width());
    // The editor and the grid may have different parents, so their corners are compared in screen
    // coordinates.
    EXPECT_EQ(window->EDPreisDatum()->mapToGlobal(QPoint(0, 0)), grid->viewport()->mapToGlobal(zelle.topLeft()));
    window->WindowDeactivated();
    EXPECT_TRUE(window->EDPreisklasse()->isHidden());
    EXPECT_TRUE(window->CBPreisTyp()->isHidden());
    EXPECT_TRUE(window->EDPreisDatum()->isHidden());
}

TEST_F(TarifFensterTest, ChoosingAnArticleInTheExplorerPositionsTheWindow)
{
    aufTarif("100");
    window->BtnExplorer()->click();
    ASSERT_NE(window->Explorer(), nullptr);
    EXPECT_TRUE(window->Explorer()->isVisible());
    // The handler is called by hand below, which needs one to be set; the window connects it when
    // the explorer is opened.
    ASSERT_TRUE(window->Explorer()->OnKeySelected);
    window->Explorer()->OnKeySelected(s("200"));
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("TARIFNR"))->AsString(), s("200"));
    // the same explorer comes again
    TFOTarifExplorer* explorer = window->Explorer();
    window->BtnExplorer()->click();
    // A second click brings back the existing explorer and does not build another one.
    EXPECT_EQ(window->Explorer(), explorer);
}

TEST_F(TarifFensterTest, LineOperationsBelongToThePricePage)
{
    aufTarif("300");
    window->PageControl()->setCurrentWidget(window->TSTarifstamm());
    window->UpdateControls();
    EXPECT_FALSE(window->EnabledToolButtons() & ToolButton(tbInsertLine));
    // Away from the price page the call must do nothing, even if it arrives although the button is
    // off: the price rows stay in browse state.
    window->InsertLine();
    EXPECT_EQ(dm()->TAPreise->State(), data::DataSetState::Browse);
    window->PageControl()->setCurrentWidget(window->TSPreise());
    window->UpdateControls();
    EXPECT_TRUE(window->EnabledToolButtons() & ToolButton(tbInsertLine));
    EXPECT_TRUE(window->EnabledToolButtons() & ToolButton(tbDeleteLine));

    // With option 99 set to "J" the test expects the question before a row goes. answer is what
    // the message box returns, so Cancel keeps the only row and Ok removes it.
    SetOption(99, s("J"), true);
    answer = mrCancel;
    window->DeleteLine();
    EXPECT_EQ(boxes, (QStringList{s("Zeile löschen ?")}));
    EXPECT_EQ(dm()->TAPreise->RecordCount(), 1);
    answer = mrOk;
    window->DeleteLine();
    EXPECT_EQ(dm()->TAPreise->RecordCount(), 0);
    SetOption(99, QString(), true);
}

TEST_F(TarifFensterTest, SupplierAndDiscountGroupListsAreReadOnlyOnTheirPage)
{
    auto* artikel = qobject_cast<TDMTarifArtikel*>(dm());
    ASSERT_NE(artikel, nullptr);
    aufTarif("300");
    window->PageControl()->setCurrentWidget(window->TSTarifstamm());
    EXPECT_FALSE(artikel->TAAdrBuch->Active());
    EXPECT_FALSE(artikel->TARabattgruppen->Active());
    window->PageControl()->setCurrentWidget(window->TSLieferant());
    ASSERT_TRUE(artikel->TAAdrBuch->Active());
    EXPECT_TRUE(artikel->TARabattgruppen->Active());
    // The list is opened standing on the tariff's own supplier, and the discount groups are
    // already limited to it.
    EXPECT_EQ(artikel->TAAdrBuch->FieldByName(s("ID"))->AsInteger(), 9901);
    EXPECT_EQ(artikel->TARabattgruppen->FieldByName(s("KURZBEZEICHNUNG"))->AsString(), s("A"));
    window->PageControl()->setCurrentWidget(window->TSPreise());
    EXPECT_FALSE(artikel->TAAdrBuch->Active());
    EXPECT_FALSE(artikel->TARabattgruppen->Active());
}

TEST_F(TarifFensterTest, TheOwnerBlockShowsTheSupplier)
{
    EXPECT_EQ(window->PageControl()->tabText(window->PageControl()->indexOf(window->TSTarifstamm())), s("Tarifstamm"));
    EXPECT_EQ(window->GPPerson()->title(), s("Lieferant "));
    EXPECT_TRUE(window->TSLieferant()->isAncestorOf(window->GPPerson()));
    EXPECT_TRUE(window->TSLieferant()->isAncestorOf(window->BtnChangePerson()));
    ASSERT_NE(window->PersonDialog(), nullptr);
    EXPECT_EQ(window->PersonDialog()->windowTitle(), s("Adressbucheintrag bearbeiten"));
    // The number line of the dialog works on the tariff record itself, so what is typed there
    // lands in the fields of the current tariff.
    EXPECT_EQ(window->PersonDialog()->FRNummer->SRMaster->DataSet(), dm()->TAMaster);

    aufTarif("300");
    EXPECT_TRUE(window->GPPerson()->isEnabled());
    // The names are read through two links: the tariff's LIEFERID leads to address-book entry
    // 9901, and that entry leads to person 9901.
    EXPECT_EQ(window->DBLName1()->text(), s("Huber"));
    EXPECT_EQ(window->DBLName2()->text(), s("Ofenbau und Kamine"));
    EXPECT_EQ(window->DBLTel1()->text(), s("02742 1234"));
    // without a supplier the display is off, the person button stays usable
    aufTarif("200");
    EXPECT_FALSE(window->GPPerson()->isEnabled());
    EXPECT_TRUE(window->BtnChangePerson()->isEnabled());
    EXPECT_TRUE(window->DBLName1()->text().isEmpty());
}

TEST_F(TarifFensterTest, ThePlainTariffWindowHasNoPersonOfItsOwn)
{
    std::unique_ptr<TFOTarif> tarif(TFOTarif::CreateForm<TFOTarif>());
    EXPECT_EQ(tarif->PersonDialog(), nullptr);
    EXPECT_TRUE(tarif->GPPerson()->isHidden());
    EXPECT_FALSE(tarif->EditPerson(false));
    EXPECT_TRUE(tarif->AcceptNewRecord());
    // TearDown cares only for the fixture's own window, so this second one is rolled back here.
    tarif->Tarif()->Rollback();
}

TEST_F(TarifFensterTest, ThePersonButtonEditsTheSuppliersEntry)
{
    aufTarif("300");
    bool gezeigt = false;
    // The click further down does not return until the dialog closes. The steps are therefore
    // queued before it and run from the dialog's own event loop.
    QTimer::singleShot(0, window.get(), [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        gezeigt = dialog->isVisible();
        EXPECT_EQ(dialog->FRNummer->EDNummer->text(), s("Huber Ofenbau"));
        // The name of an existing address-book entry cannot be changed here; only the person
        // behind it can.
        EXPECT_FALSE(dialog->FRNummer->EDNummer->isEnabled());
        dialog->FRPerson->EDName1->setFocus();
        dialog->FRPerson->EDName1->selectAll();
        QTest::keyClicks(dialog->FRPerson->EDName1, s("Hofer"));
        dialog->FRPerson->BtnSpeichern->click();
    });
    window->BtnChangePerson()->click();
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(window->DBLName1()->text(), s("Hofer"));
    // The supplier number is unchanged, so the person was edited in place and no new entry was
    // made.
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("LIEFERID"))->AsInteger(), 9901);
    // a dialog closed without OK is no success
    QTimer::singleShot(0, window.get(), [&] { window->PersonDialog()->close(); });
    EXPECT_FALSE(window->EditPerson(false));
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("LIEFERID"))->AsInteger(), 9901);
}

TEST_F(TarifFensterTest, ThePersonButtonWithoutSupplierMakesANewEntry)
{
    auto* artikel = qobject_cast<TDMTarifArtikel*>(dm());
    ASSERT_NE(artikel, nullptr);
    aufTarif("200");
    QString nummer, kategorie;
    bool offen = false;
    // The values seen in the dialog are kept in outer variables and checked after it has closed.
    // Here the tariff has no supplier, so the number line starts with "?" and can be edited.
    QTimer::singleShot(0, window.get(), [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        nummer = dialog->FRNummer->EDNummer->text();
        offen = dialog->FRNummer->EDNummer->isEnabled();
        kategorie = dm()->TAMaster->FieldByName(s("ADRKATEGORIE"))->AsString();
        // what the user types into the number line and the name (the dialog is not the active window
        // offscreen, so typed text would wait for a focus change that never comes)
        setze("ADRBUCH", s("Ofenbau Neu"));
        data::DataSet* person = dialog->PersonModule()->TAMaster;
        person->Edit();
        person->FieldByName(s("NAME1"))->SetAsString(s("Neubauer"));
        dialog->FRPerson->BtnSpeichern->click();
    });
    EXPECT_TRUE(window->EditPerson(false));
    EXPECT_EQ(nummer, s("?"));
    EXPECT_TRUE(offen);
    EXPECT_EQ(kategorie, s("Lieferant"));
    const QVariant liefer = dm()->TAMaster->FieldByName(s("LIEFERID"))->Value();
    ASSERT_FALSE(liefer.isNull());
    // The tariff was posted together with its new LIEFERID; nothing is left pending for the user
    // to save.
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("ADRBUCH"))->AsString(), s("Ofenbau Neu"));
    EXPECT_EQ(window->DBLName1()->text(), s("Neubauer"));
    // the new supplier is in the supplier list, where the window stands on it
    window->PageControl()->setCurrentWidget(window->TSLieferant());
    EXPECT_EQ(artikel->TAAdrBuch->FieldByName(s("ID"))->Value().toLongLong(), liefer.toLongLong());
    EXPECT_EQ(artikel->TAAdrBuch->FieldByName(s("BEZEICHNUNG"))->AsString(), s("Ofenbau Neu"));
    EXPECT_EQ(artikel->TAAdrBuch->FieldByName(s("EINTRAGSTYP"))->AsString(), s("Lieferant"));
}

TEST_F(TarifFensterTest, ATitleClickSortsThePricesInMemory)
{
    aufTarif("100");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    QApplication::processEvents();
    TZPXDBGrid* grid = window->GridPreise();
    auto daten = [this] {
        QStringList d;
        for (dm()->TAPreise->First(); !dm()->TAPreise->Eof(); dm()->TAPreise->Next())
            d << dm()->TAPreise->FieldByName(s("DATUM"))->AsDateTime().toString(s("yyyy"));
        return d;
    };
    // Unsorted by the user, the newest price comes first. The first click on the title turns to
    // ascending dates, the second one to descending.
    EXPECT_EQ(daten(), (QStringList{s("2026"), s("2024")}));
    QHeaderView* titel = grid->horizontalHeader();
    // The position counts from the viewport, so it stays right when the grid is scrolled sideways;
    // 5 pixels further lies within the title of column 0.
    QTest::mouseClick(titel->viewport(), Qt::LeftButton, {}, QPoint(titel->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(daten(), (QStringList{s("2024"), s("2026")}));
    // the rows of the next tariff come in the chosen order
    aufTarif("300");
    aufTarif("100");
    EXPECT_EQ(daten(), (QStringList{s("2024"), s("2026")}));
    QTest::mouseClick(titel->viewport(), Qt::LeftButton, {}, QPoint(titel->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(daten(), (QStringList{s("2026"), s("2024")}));
}

TEST_F(TarifFensterTest, PriceColumnWidthsAreKeptForTheUser)
{
    // The column is looked up by its field, because its position may change with the type. Columns
    // without a field are passed over, and -1 means that the field is not shown.
    auto spalte = [this](const char* feld) {
        TZPXDBGrid* grid = window->GridPreise();
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnField(c) && grid->ColumnField(c)->FieldName() == QString::fromLatin1(feld)) return c;
        return -1;
    };
    aufTarif("100");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    QApplication::processEvents();
    ASSERT_GE(spalte("HAUPTBETRAG"), 3);
    window->GridPreise()->setColumnWidth(spalte("HAUPTBETRAG"), 177);
    window->GridPreise()->setColumnWidth(0, 131);
    // another type moves the columns' meaning; the field keeps its width
    setze("TARIFTYP", 24);
    ASSERT_GE(spalte("HAUPTBETRAG"), 3);
    EXPECT_EQ(window->GridPreise()->columnWidth(spalte("HAUPTBETRAG")), 177);
    dm()->TAMaster->Cancel();
    // and so does the next window
    window.reset();
    // The old window has already been destroyed here, which open() alone would do only after
    // building the new one. The widths can therefore come only from the registry.
    open();
    aufTarif("100");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    QApplication::processEvents();
    EXPECT_EQ(window->GridPreise()->columnWidth(0), 131);
    EXPECT_EQ(window->GridPreise()->columnWidth(spalte("HAUPTBETRAG")), 177);
    // Restoring the widths must leave the number of columns and their titles as the window builds
    // them.
    EXPECT_EQ(window->GridPreise()->Columns().size(), 14);
    EXPECT_EQ(window->GridPreise()->Columns().at(1).Title, s("Preisklasse"));
}

// A clerk makes a new tariff, types its number and name, adds a price row on "Preise", types the main
// amount into the grid and saves: the tariff and its price row are in the database.
TEST_F(TarifFensterTest, ANewTariffGetsAPriceRowTypedIntoTheGrid)
{
    window->NewRecord();
    ASSERT_TRUE(window->EDTarifNr()->isEnabled());
    // The selected "?" is replaced by the typing.
    window->EDTarifNr()->selectAll();
    QTest::keyClicks(window->EDTarifNr(), s("710"));
    auto* name = window->findChild<QLineEdit*>(s("EDNAME"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, s("Kehrung Neubau"));
    window->PageControl()->setCurrentWidget(window->TSPreise());
    window->UpdateControls();
    QApplication::processEvents();

    window->InsertLine();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    ASSERT_EQ(dm()->TAPreise->State(), data::DataSetState::Insert);
    TZPXDBGrid* grid = window->GridPreise();
    // InsertLine has to leave the grid on the main amount, so that the clerk can type the price
    // without a click.
    const QModelIndex zelle = grid->currentIndex();
    ASSERT_TRUE(zelle.isValid());
    ASSERT_EQ(grid->ColumnField(zelle.column())->FieldName(), s("HAUPTBETRAG"));
    EXPECT_TRUE(grid->model()->flags(zelle) & Qt::ItemIsEditable);
    // as typed on the keyboard: the first key opens the cell's editor, which takes the rest
    for (const QChar c : s("45,5")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // The comma is the decimal sign of the input, so "45,5" is 45.5.
    EXPECT_DOUBLE_EQ(dm()->TAPreise->FieldByName(s("HAUPTBETRAG"))->AsFloat(), 45.5);

    window->SaveChanges();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The check reads the database and not the window's dataset, which would also show rows that
    // were never saved.
    EXPECT_EQ(committed(s("SELECT NAME FROM TARIF WHERE TARIFNR = '710'")), (QVariantList{s("Kehrung Neubau")}));
    const QVariantList betrag = committed(s("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF = '710'"));
    ASSERT_EQ(betrag.size(), 1);
    EXPECT_DOUBLE_EQ(betrag.at(0).toDouble(), 45.5);
    // The saved rows survive the rollback in TearDown and would appear in the lists of later
    // tests.
    execute("DELETE FROM TARIFPREIS WHERE TARIF = '710'");
    execute("DELETE FROM TARIF WHERE TARIFNR = '710'");
}

// A second row added before the first got a date of its own falls on the same date and price class:
// the clerk is asked, and Cancel drops the second row without a further message.
TEST_F(TarifFensterTest, ASecondRowOnTheSameDateIsDroppedOnCancelWithoutAMessage)
{
    aufTarif("200");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    window->UpdateControls();
    QApplication::processEvents();
    window->InsertLine();
    ASSERT_EQ(dm()->TAPreise->State(), data::DataSetState::Insert);
    // This call stores the first new row and starts a second one with the same date and price
    // class. Only the third call has to store that second row, which is where the question comes,
    // so answer is set just before it.
    window->InsertLine();
    answer = mrCancel;
    window->InsertLine();
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.first().startsWith(s("Zum angegebenen Datum ist bereits ein Datensatz angelegt.")));
    EXPECT_EQ(dm()->TAPreise->State(), data::DataSetState::Browse);
    // The first row is kept, the second is dropped, and the third is not started after the Cancel.
    EXPECT_EQ(dm()->TAPreise->RecordCount(), 1);
}

// A date the calendar does not know, typed into a new price row and saved with F2: the clerk is told in
// German which column holds it, and the row stays for the correction; nothing is stored.
TEST_F(TarifFensterTest, AWrongDateInANewPriceRowIsNamedByItsColumnAndTheRowStays)
{
    aufTarif("100");
    window->PageControl()->setCurrentWidget(window->TSPreise());
    window->UpdateControls();
    QApplication::processEvents();
    TZPXDBGrid* grid = window->GridPreise();
    // Both counts are taken before the insert: the grid must show one row more at the end, while
    // the database still holds the old number.
    const int zeilen = grid->model()->rowCount();
    const QVariant gespeichert = committed(s("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = '100'")).value(0);
    window->InsertLine();
    ASSERT_EQ(dm()->TAPreise->State(), data::DataSetState::Insert);
    // Column 0 of the new row is the date. Clicking it opens the floating date editor, which must
    // then have the focus.
    const QModelIndex datum = grid->model()->index(grid->currentIndex().row(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(datum).center());
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_EQ(editor, window->EDPreisDatum());
    // The new row already has a date in the editor, so it is selected to be overwritten.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, s("31.02.2025"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    // Messages from leaving the cell are cleared, so that the one checked below is the answer to
    // F2.
    boxes.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), s("'31.02.2025' ist kein gültiger Datumswert für Feld 'Datum'"))
        << boxes.join(u'|').toStdString();
    EXPECT_EQ(dm()->TAPreise->State(), data::DataSetState::Insert) << "the new row stays";
    EXPECT_EQ(grid->model()->rowCount(), zeilen + 1);
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = '100'")).value(0), gespeichert);
    dm()->TAPreise->Cancel();
}

// Opened as the menu opens it, the window fits the office's smallest screen with room for its title bar,
// also while the route defaults are shown, and every page shows its whole text.
TEST_F(TarifFensterTest, EveryPageFitsTheSmallScreen)
{
    aufTarif("100");
    setze("ROUTENINDEX", QStringLiteral("2"));
    window->UpdateControls();
    ASSERT_FALSE(window->PARoute()->isHidden());
    for (int i = 0; i < window->PageControl()->count(); ++i) {
        window->PageControl()->setCurrentIndex(i);
        // The new page gets its layout only when events are processed; measured earlier, sizes and
        // texts would be those of an unfinished layout.
        QApplication::processEvents();
        const std::string page = window->PageControl()->tabText(i).toStdString();
        EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList()) << page;
        // The 40 pixels stand for the title bar, which height() does not include.
        EXPECT_LE(window->height() + 40, layouttest::kSmallScreen.height()) << page;
    }
    dm()->TAMaster->Cancel();
}

TEST_F(TarifFensterTest, Screenshots)
{
    aufTarif("300");
    window->resize(1100, 760);
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    window->PageControl()->setCurrentWidget(window->TSTarifstamm());
    // The page change has to be laid out and painted before the grab, otherwise the picture may
    // show an unfinished page.
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/tariff-window-stamm.png")));
    window->PageControl()->setCurrentWidget(window->TSPreise());
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/tariff-window-preise.png")));
    window->PageControl()->setCurrentWidget(window->TSLieferant());
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/tariff-window-lieferant.png")));
}

} // namespace

// The fixture lives in the unnamed namespace closed above, but it can still be used here because
// both are in the same source file.
TEST_F(TarifFensterTest, FormattedTextWindowStoresRtfAndThePlainTextButtonRemovesIt)
{
    aufTarif("300");
    setze("TEXT", s("Abgas messen"));
    dm()->TAMaster->Post();
    window->PageControl()->setCurrentWidget(window->TSArtikel());
    window->TSArtikel()->findChild<QPushButton*>(s("BtnFormatText"))->click();
    TFORichEdit* form = window->RichEdit();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), s("Formatierbaren Text eingeben"));
    TZPDBRichEdit* editor = form->FRRichEdit1()->Editor();
    EXPECT_EQ(editor->toPlainText(), s("Abgas messen"));
    EXPECT_TRUE(editor->PlainText());

    editor->setFocus();
    // The first five characters, "Abgas", are selected, so bold applies to a part of the text and
    // cannot be kept as plain text.
    QTextCursor c(editor->document());
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    editor->setTextCursor(c);
    form->FRRichEdit1()->ToolBar()->findChild<QToolButton*>(s("TBBold"))->click();
    // Leaving the formatting window is what stores its text; the tariff is posted by it and back
    // in browse state.
    form->FormDeactivate();
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Browse);
    const QString rtf = dm()->TAMaster->FieldByName(s("TEXT"))->AsString();
    ASSERT_TRUE(IsRtfText(rtf)) << rtf.toStdString();
    QTextDocument stored;
    ReadRtfDocument(rtf, stored);
    QTextCursor bold(&stored);
    // The format belongs to the character before the position, here the second letter of "Abgas",
    // well inside the bold part.
    bold.setPosition(2);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);

    // the same window serves the next text
    window->TSArtikel()->findChild<QPushButton*>(s("BtnFormatText"))->click();
    EXPECT_EQ(window->RichEdit(), form);

    window->TSArtikel()->findChild<QPushButton*>(s("BtnPlainText"))->click();
    EXPECT_EQ(dm()->TAMaster->State(), data::DataSetState::Browse);
    // After the way through RTF and back, the plain text ends with a blank.
    EXPECT_EQ(dm()->TAMaster->FieldByName(s("TEXT"))->AsString(), s("Abgas messen "));
}

// On a new installation's empty list the clerk makes a tariff for services: "für Leistungen verw." can be
// used from the start and stands ticked, so the tariff is one a property can take; unticked it says "N".
TEST_F(TarifFensterTest, ANewTariffIsForServicesAndItsBoxCanBeUsed)
{
    // The active numbers are remembered, so that the end of the test switches on exactly these and
    // no others.
    const QVariantList aktive = committed(s("SELECT TARIFNR FROM TARIF WHERE AKTIVIERT = 'J'"));
    execute("UPDATE TARIF SET AKTIVIERT = 'N' WHERE AKTIVIERT = 'J'");
    // The window is built anew so that it opens on the changed rows; with no active tariff left
    // its list is empty.
    window.reset();
    open();
    ASSERT_EQ(dm()->TAMaster->RecordCount(), 0);
    auto* fuer = window->findChild<TZPDBCheckBox*>(s("CBFUERLEISTUNG"));
    ASSERT_NE(fuer, nullptr);
    const struct
    {
        const char* nummer;
        bool abhaken;
        const char* gespeichert;
    } faelle[] = {{"730", false, "J"}, {"731", true, "N"}};
    // The first tariff keeps the tick and stores "J". The second is unticked by the mouse and
    // stores "N", which also shows that the box is ticked again for the next new record.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        window->NewRecord();
        EXPECT_TRUE(fuer->isVisible() && fuer->isEnabled());
        EXPECT_EQ(fuer->checkState(), Qt::Checked);
        QTest::keyClicks(window->EDTarifNr(), QString::fromLatin1(f.nummer));
        if (f.abhaken) QTest::mouseClick(fuer, Qt::LeftButton);
        window->SaveChanges();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(
            committed(
                s("SELECT FUERLEISTUNG FROM TARIF WHERE TARIFNR = '%1'").arg(QString::fromLatin1(f.nummer))),
            QVariantList{QString::fromLatin1(f.gespeichert)});
    }
    // Both tariffs were saved and have to be deleted by hand before the former ones are activated
    // again.
    execute("DELETE FROM TARIF WHERE TARIFNR IN ('730', '731')");
    for (const QVariant& nummer : aktive)
        temp->db().executeImmediate(
            s("UPDATE TARIF SET AKTIVIERT = 'J' WHERE TARIFNR = '%1'").arg(nummer.toString()));
}
