// The pick-list loaders and the task and work dialogs on a schema database: the lists on empty and
// filled tables, the task dialog's defaults and read-backs, the appliance explorer's dialog, the new
// task of a flue or appliance written into a task data set, and "Arbeit eintragen" - each dialog made
// by the name and through the seam its callers use.
#include "appliances/explorer/ExplorerSeams.h"
#include "components/controls/ZPButton.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DatenLoadAufgabe.h"
#include "planning/appointments/DialogAufgabe.h"
#include "planning/appointments/DialogNeueAufgabe.h"
#include "planning/appointments/DialogTerminErledigt.h"
#include "planning/appointments/PlanningClasses.h"
#include "planning/appointments/tests/DatumTippen.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Base fixture of the dialog tests: it fills the pick-list tables with known rows and fixes the
// working year. The derived fixtures call its SetUp first and its TearDown last, because their own
// data sets use the connection that the base class holds.
class AufgabeDialoge : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterPlanningClasses();
        // Option 1 is answered with 2024, and the task dialog's preset due date 31.12.2024 depends
        // on it. Other options read as empty text.
        SetOptionTextReader([](int nummer) { return nummer == 1 ? QStringLiteral("2024") : QString(); });
        // The rows hold the cases the loaders must tell apart: type 0, which the expected list
        // replaces by "Alle"; an inactive employee, Z; an employee whose person has an empty name,
        // Q; and an EINGABE row of TYP 45 beside two of TYP 46. Old rows are deleted first, since
        // the tests compare whole lists.
        for (const char* sql : {
                 "DELETE FROM TERMINTYPEN",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (0, 'Ohne Termintyp', 0)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (1, 'Kehrung', 1)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (2, 'Feuerbeschau', 2)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (3, 'Messung und Prüfbericht', 3)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (4, 'Überprüfung', 4)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (5, 'Kalendereintrag', 5)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (6, 'Angebotstermin', 6)",
                 "DELETE FROM EINGABE WHERE ID BETWEEN 98620 AND 98629 OR TYP = 46",
                 "DELETE FROM MITARBEITER",
                 "DELETE FROM AUFGABEN WHERE OBJEKT = 'NA1'",
                 "DELETE FROM PERSON WHERE ID BETWEEN 98600 AND 98609",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, TITEL) VALUES (98600, 'Huber', 'Anna', 'Ing.')",
                 "INSERT INTO PERSON (ID, NAME1) VALUES (98601, 'Zeller')",
                 "INSERT INTO PERSON (ID, NAME1) VALUES (98602, '')",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (98610, 'A', 98600, 'J')",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (98611, 'Z', 98601, 'N')",
                 "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (98612, 'Q', 98602, 'J')",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (98620, 'Abgasmessung', 46)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (98621, 'Kaminbefund', 46)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (98622, 'Anderer Typ', 45)",
             })
            execute(sql);
        // Starts each test with no recorded messages, as the tests compare the whole list of
        // boxes.
        boxes.clear();
    }
    void TearDown() override
    {
        // The reader is a global hook, so it is taken back here and later tests do not see the
        // year 2024.
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // Runs the step once the dialog's own loop is running.
    static void waehrendDesDialogs(std::function<void()> step)
    {
        // Must be called before the dialog's Execute, which blocks. The zero timer waits in the
        // event queue and fires when the modal loop starts to process events, so the step can type
        // and click in the open dialog. The step has to end the dialog, otherwise Execute does not
        // return.
        QTimer::singleShot(0, qApp, std::move(step));
    }
};

TEST_F(AufgabeDialoge, TheLoadersFillTheirListsOnEmptyAndFilledTables)
{
    std::unique_ptr<TDMLoadAufgabe> loader(CreateDataModule<TDMLoadAufgabe>(nullptr));
    // The stale entries "alt" and 99 prove that LoadTermintypen replaces both lists.
    // LoadMitarbeiter below is different: it keeps "vorher" and appends.
    QStringList texte{s("alt")};
    QVariantList ids{99};
    loader->LoadTermintypen(texte, ids);
    EXPECT_EQ(texte, (QStringList{s("Alle"), s("Kehrung"), s("Feuerbeschau"), s("Messung und Prüfbericht"),
                                  s("Überprüfung"), s("Kalendereintrag"), s("Angebotstermin")}));
    // Texts and IDs run in parallel, so the index of a chosen text leads to its ID. "Alle" takes
    // ID 0 at index 0, and "Kehrung" at index 1 has ID 1.
    EXPECT_EQ(ids, (QVariantList{0, 1, 2, 3, 4, 5, 6}));
    loader->LoadBezeichnungen(texte, ids);
    EXPECT_EQ(texte, (QStringList{s("Abgasmessung"), s("Kaminbefund")}));
    EXPECT_EQ(ids, (QVariantList{98620, 98621}));
    // The employees are appended, inactive ones too; a code without a name stands alone.
    QStringList mitarbeiter{s("vorher")};
    loader->LoadMitarbeiter(mitarbeiter);
    EXPECT_EQ(mitarbeiter, (QStringList{s("vorher"), s("A - Huber Anna Ing."), s("Q"), s("Z - Zeller")}));
    // Each loader commits what it read: nothing stays open behind a pick list.
    EXPECT_FALSE(loader->Transaction()->Active());
    EXPECT_FALSE(loader->TAEingabeBez->Active());

    // Second round on emptied tables: the type list still offers "Alle" with ID 0, while the
    // descriptions and employees have no such fixed entry and come back empty. The values left
    // from the first round must be gone too.
    execute("DELETE FROM TERMINTYPEN");
    execute("DELETE FROM EINGABE WHERE TYP = 46");
    execute("DELETE FROM MITARBEITER");
    loader->LoadTermintypen(texte, ids);
    EXPECT_EQ(texte, QStringList{s("Alle")});
    EXPECT_EQ(ids, QVariantList{0});
    loader->LoadBezeichnungen(texte, ids);
    EXPECT_TRUE(texte.isEmpty());
    EXPECT_TRUE(ids.isEmpty());
    mitarbeiter.clear();
    loader->LoadMitarbeiter(mitarbeiter);
    EXPECT_TRUE(mitarbeiter.isEmpty());
}

TEST_F(AufgabeDialoge, TheTaskDialogStartsAtTheYearEndAndReadsItsFieldsBack)
{
    std::unique_ptr<TDlgAufgabe> d(TFOVater::CreateForm<TDlgAufgabe>());
    EXPECT_EQ(d->windowTitle(), s("Aufgabe"));
    EXPECT_EQ(d->EDFaellig->text(), s("31.12.2024"));
    EXPECT_EQ(d->GetFaellig().toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(d->EDKategorie->currentText(), s("Evidenz"));
    EXPECT_EQ(d->EDKategorie->itemText(0), s("Alle"));
    EXPECT_EQ(d->EDPeriode->toolTip(), s("Periode in Monaten"));
    // The text is looked up exactly, including its case: "Kehrung" gives 1, but "kehrung" is
    // unknown, gives 0 and raises the message. "Alle" also gives 0, without a message, so the
    // number alone does not tell the two apart. The preset "Evidenz" is not among the types loaded
    // here and counts as unknown.
    const struct
    {
        const char* kategorie;
        int id;
        bool meldung;
    } kategorien[] = {{"Evidenz", 0, true}, {"Alle", 0, false}, {"Kehrung", 1, false}, {"kehrung", 0, true}};
    for (const auto& k : kategorien) {
        SCOPED_TRACE(k.kategorie);
        boxes.clear();
        d->EDKategorie->setEditText(s(k.kategorie));
        EXPECT_EQ(d->GetKategorie(), k.id);
        EXPECT_EQ(boxes, k.meldung ? QStringList{s("Kategorie nicht vorhanden")} : QStringList());
    }
    // The employee code is what stands before " - ", with blanks around it removed: "  Z - Zeller"
    // gives "Z". Empty or blank text gives Null instead of an empty code.
    const struct
    {
        const char* text;
        QVariant code;
    } mitarbeiter[] = {
        {"A - Huber Anna Ing.", s("A")}, {"  Z - Zeller", s("Z")}, {"", QVariant()}, {"   ", QVariant()}};
    for (const auto& m : mitarbeiter) {
        d->EDMitarbeiter->setEditText(s(m.text));
        EXPECT_EQ(d->GetMitarbeiter(), m.code) << m.text;
    }
    d->EDPeriode->clear();
    // An empty period is Null, which differs from a period of 0.
    EXPECT_TRUE(d->GetPeriode().isNull());
    d->EDPeriode->setText(s("24"));
    EXPECT_EQ(d->GetPeriode(), QVariant(24));
    d->EDFaellig->clear();
    EXPECT_TRUE(d->GetFaellig().isNull());
}

TEST_F(AufgabeDialoge, TheWorkListGetsTheTaskValuesThroughItsSeam)
{
    std::unique_ptr<IWerteDialog> seam(CreateNeighbour<IWerteDialog>(s("TDlgAufgabe"), nullptr));
    ASSERT_NE(seam, nullptr);
    // The seam keeps the ownership; this pointer to the same object only serves to reach the edit
    // fields that the seam does not show.
    auto* d = dynamic_cast<TDlgAufgabe*>(seam.get());
    ASSERT_NE(d, nullptr);
    waehrendDesDialogs([=] {
        d->EDKategorie->setEditText(s("Feuerbeschau"));
        d->EDBezeichnung->setEditText(s("Kaminbefund"));
        d->EDMitarbeiter->setCurrentIndex(d->EDMitarbeiter->findText(s("Z - Zeller")));
        d->EDPeriode->setText(s("12"));
        d->EDFaellig->setText(s("30.06.2024"));
        d->BtnSpeichern()->click();
    });
    // Execute hands its values over by position: description, type ID, period in months, due date,
    // employee code. "Feuerbeschau" arrives as 2 and "Z - Zeller" as "Z", so the caller needs no
    // lookup of its own.
    QVariantList werte;
    ASSERT_TRUE(seam->Execute(werte));
    EXPECT_EQ(werte, (QVariantList{s("Kaminbefund"), 2, 12, QDate(2024, 6, 30), s("Z")}));

    // A date that is no date keeps the dialog open; cancelling gives nothing.
    waehrendDesDialogs([=] {
        d->EDFaellig->setText(s("31.02.2024"));
        d->BtnSpeichern()->click();
        EXPECT_TRUE(d->isVisible());
        d->BtnEsc()->click();
    });
    // Cleared after the step was queued but before it runs, since the step waits for the loop
    // inside Execute. The messages compared below therefore come from this second run alone.
    boxes.clear();
    werte.clear();
    EXPECT_FALSE(seam->Execute(werte));
    EXPECT_TRUE(werte.isEmpty());
    EXPECT_EQ(boxes, QStringList{s("Bitte ein gültiges Datum (TT.MM.JJJJ) angeben.")});
}

TEST_F(AufgabeDialoge, TheExplorersSpecialWorkDialogTurnsDueIntoDone)
{
    // As the appliance explorer makes it: a window by class name that is the dialog seam.
    std::unique_ptr<QWidget> fenster(CreateWindowOfClass(s("TDlgAufgabeAnl"), nullptr));
    // The window is made as a plain QWidget and asked for the seam by dynamic_cast, so the class
    // must derive from both. The unique_ptr on the widget owns the dialog; seam and d are further
    // views of the same object.
    auto* seam = dynamic_cast<IAufgabeDialog*>(fenster.get());
    ASSERT_NE(seam, nullptr);
    auto* d = static_cast<TDlgAufgabeAnl*>(seam);
    EXPECT_EQ(d->windowTitle(), s("Neue Sonderarbeit/Aufgabe anlegen"));
    EXPECT_TRUE(d->CBDurchgefuehrt->isChecked());
    EXPECT_EQ(d->LbFaellig->text(), s("Durchgeführt am:"));
    EXPECT_EQ(d->LbMitarbeiter->text(), s("Durchgeführt von"));
    EXPECT_EQ(d->GetFaellig().toDate(), QDate::currentDate());
    // One check box switches the meaning of the same two fields: checked, they are the date and
    // performer of done work; unchecked, the due date and the person in charge. Only the labels
    // tell the user which applies, so they have to follow both the click here and SetDurchgefuehrt
    // below.
    d->CBDurchgefuehrt->click();
    EXPECT_EQ(d->LbFaellig->text(), s("Fällig bis:"));
    EXPECT_EQ(d->LbMitarbeiter->text(), s("Zuständig"));

    // This caller brings its own type names, and SetKategorie then picks one of them. GetKategorie
    // still returns the ID of the type table, 4 for "Überprüfung", not the position 1 in the list
    // handed over.
    seam->SetKategorien({s("Kehrung"), s("Überprüfung")});
    seam->SetBezeichnung(s("Rauchfang sanieren"));
    seam->SetKategorie(s("Überprüfung"));
    seam->SetPeriode(36);
    seam->SetDurchgefuehrt(true);
    EXPECT_EQ(d->LbFaellig->text(), s("Durchgeführt am:"));
    EXPECT_EQ(d->GetKategorie(), 4);
    // The layout is checked inside the running dialog, where it is shown with its final sizes.
    waehrendDesDialogs([=] {
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        d->EDFaellig->setText(s("03.05.2024"));
        d->EDMitarbeiter->setEditText(s("A - Huber Anna Ing."));
        d->BtnSpeichern()->click();
    });
    ASSERT_EQ(seam->Execute(), mrOk);
    EXPECT_EQ(seam->Kategorie(), s("Überprüfung"));
    EXPECT_EQ(seam->Bezeichnung(), s("Rauchfang sanieren"));
    EXPECT_EQ(seam->Datum().toDate(), QDate(2024, 5, 3));
    EXPECT_EQ(seam->Periode(), QVariant(36));
    EXPECT_EQ(seam->Mitarbeiter(), s("A"));
    EXPECT_TRUE(seam->Durchgefuehrt());
}

// The appliance types of the task source: OPTIONS bit 1 flues, bit 2 appliances.
class NeueAufgabe : public AufgabeDialoge
{
public:
    void SetUp() override
    {
        // The base SetUp comes first because the lines below use its connection. The type source
        // is a memory table, so each test decides which types exist, while the tasks go to the
        // real AUFGABEN table.
        AufgabeDialoge::SetUp();
        typen.FieldDefs().Add(s("ID"), data::FieldType::Integer);
        typen.FieldDefs().Add(s("KATEGORIE"), data::FieldType::String, 40);
        typen.FieldDefs().Add(s("OPTIONS"), data::FieldType::Integer);
        typen.FieldDefs().Add(s("DEFAULTTEXT"), data::FieldType::String, 40);
        typen.FieldDefs().Add(s("DEFAULTPERIODE"), data::FieldType::Integer);
        typen.CreateDataSet();
        aufgaben.setObjectName(s("TAAufgaben"));
        aufgaben.SetDatabase(&connection->DB());
        aufgaben.SetTransaction(&connection->Transaction());
        // The dialog writes the field names of a task data set, DATUMDURCHFUEHRUNG and
        // TERMINMITARBEITER. The aliases here produce them, and the insert statement below maps
        // them back to LETZTEDURCHFUEHRUNG and MITARBEITER. Both statements fix the property NA1,
        // whose rows the base SetUp deletes.
        aufgaben.SetSelectSQL(
            s("SELECT ID, PERIODE, TERMINTYP, BEZEICHNUNG, FAELLIGBIS, LETZTEDURCHFUEHRUNG "
              "AS DATUMDURCHFUEHRUNG, MITARBEITER AS TERMINMITARBEITER FROM AUFGABEN WHERE OBJEKT = "
              "'NA1' ORDER BY ID"));
        aufgaben.SetInsertSQL(
            s("INSERT INTO AUFGABEN (ID, OBJEKT, PERIODE, TERMINTYP, BEZEICHNUNG, FAELLIGBIS, "
              "LETZTEDURCHFUEHRUNG, MITARBEITER) VALUES (:ID, 'NA1', :PERIODE, :TERMINTYP, "
              ":BEZEICHNUNG, :FAELLIGBIS, :DATUMDURCHFUEHRUNG, :TERMINMITARBEITER)"));
        // Gives each new row its key before it is posted. The counter is raised first, so the
        // first task gets 98701, and the rising IDs keep ORDER BY ID in the order of insertion.
        aufgaben.AfterInsert = [this](data::DataSet& ds) { SetNamed(ds, "ID", ++naechste); };
        connection->Transaction().StartTransaction();
    }
    void TearDown() override
    {
        // The data set is closed before its transaction ends. The rollback depends on Active
        // because one test commits its rows itself; the others leave nothing in AUFGABEN.
        aufgaben.Close();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        AufgabeDialoge::TearDown();
    }
    // Adds one type to the source. Without a text DEFAULTTEXT is Null, the case in which the
    // dialog falls back to the type's name.
    void typ(int id, const char* name, int options, const char* text, int periode)
    {
        typen.AppendRecord({id, s(name), options, text ? QVariant(s(text)) : QVariant(), periode});
    }
    // The type source is bound here because FillKategorien builds its radio buttons from it. The
    // table belongs to the fixture and outlives each dialog.
    std::unique_ptr<TDLGNeueAufgabe> dialog()
    {
        std::unique_ptr<TDLGNeueAufgabe> d(TFOVater::CreateForm<TDLGNeueAufgabe>());
        d->SRTermintyp->SetDataSet(&typen);
        return d;
    }
    QStringList eintraege(TDLGNeueAufgabe* d)
    {
        QStringList namen;
        for (QAbstractButton* b : d->Kategorien->buttons())
            namen << b->text();
        return namen;
    }

    data::MemTable typen;
    TZPDataSet aufgaben;
    int naechste = 98700;
};

// A type is offered when its OPTIONS contain the mask. The loop gives even numbers 3 and odd ones
// 2, so mask 2 finds all seven "Feuer" types, and mask 1 finds "Fang 1" and the four even ones.
// "Nichts" with 0 is in neither list, and mask 4 finds no type.
TEST_F(NeueAufgabe, OnlyTypesWithEveryBitOfTheMaskAreOfferedAndManyMakeTheDialogTaller)
{
    typ(11, "Fang 1", 1, "Kehrung", 12);
    for (int i = 0; i < 7; ++i)
        typ(20 + i, qPrintable(QStringLiteral("Feuer %1").arg(i)), i % 2 ? 2 : 3, nullptr, 0);
    typ(30, "Nichts", 0, nullptr, 0);
    auto d = dialog();
    d->FillKategorien(2);
    EXPECT_EQ(eintraege(d.get()), (QStringList{s("Feuer 0"), s("Feuer 1"), s("Feuer 2"), s("Feuer 3"),
                                               s("Feuer 4"), s("Feuer 5"), s("Feuer 6")}));
    // The height grows in steps of 25 from 265: seven types need two steps, 265 + 50 = 315, five
    // need one, 290, and an empty list keeps 265.
    EXPECT_EQ(d->height(), 315);
    EXPECT_TRUE(d->Kategorien->button(0)->isChecked());
    // Without a default text the type's name is the text.
    EXPECT_EQ(d->EDText->text(), s("Feuer 0"));
    EXPECT_EQ(d->LbDatum->text(), s("Feuer 0"));

    auto klein = dialog();
    klein->FillKategorien(1);
    EXPECT_EQ(eintraege(klein.get()),
              (QStringList{s("Fang 1"), s("Feuer 0"), s("Feuer 2"), s("Feuer 4"), s("Feuer 6")}));
    EXPECT_EQ(klein->height(), 265 + 25 * 1);
    // The first offered type is preselected and fills the fields: "Fang 1" brings its default text
    // "Kehrung", which differs from its name, and the period 12.
    EXPECT_EQ(klein->EDText->text(), s("Kehrung"));
    EXPECT_EQ(klein->EDPeriode->value(), 12);
    auto leer = dialog();
    leer->FillKategorien(4);
    EXPECT_TRUE(eintraege(leer.get()).isEmpty());
    EXPECT_EQ(leer->height(), 265);
}

TEST_F(NeueAufgabe, LastWritesTheDoneDateAndEmployeeNextTheDueDate)
{
    typ(11, "Messung", 2, "Messung", 24);
    typ(12, "Überprüfung", 2, "Überprüfung", 12);
    // The two radio buttons decide which columns are written. "Letzte" stores the date as done,
    // with the employee if one is given, and leaves FAELLIGBIS Null. "Nächste" stores it as due
    // only. The third case sets an employee although the field is hidden, and the code must still
    // not be stored. "A=..." is cut down to "A".
    const struct
    {
        bool letzte;
        int typIndex;
        const char* mitarbeiter;
        QVariant faellig;
        QVariant durchgefuehrt;
        QVariant code;
    } faelle[] = {
        {true, 0, "A=Huber Anna", QVariant(), QDate(2024, 3, 4), s("A")},
        {true, 1, "", QVariant(), QDate(2024, 3, 4), QVariant()},
        {false, 1, "A=Huber Anna", QDate(2024, 3, 4), QVariant(), QVariant()},
    };
    int zeilen = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.letzte) + " " + f.mitarbeiter);
        auto d = dialog();
        d->FillKategorien(2);
        d->Kategorien->button(f.typIndex)->click();
        (f.letzte ? d->RBLetzte : d->RBNaechste)->setChecked(true);
        // setChecked changes the button but does not emit clicked, so the handler that shows or
        // hides the employee field is called by hand.
        d->NaechsteLetzteClick();
        EXPECT_EQ(d->EDMitarbeiter->isVisibleTo(d.get()), f.letzte);
        // The date is entered by keystrokes, so the dialog is shown first. It is not run modally
        // here; InsertAufgabe is called directly.
        d->show();
        DatumTippen(d->EDDatum, s("04.03.2024"));
        d->EDMitarbeiter->setEditText(s(f.mitarbeiter));
        ASSERT_TRUE(d->InsertAufgabe(&aufgaben));
        ++zeilen;
        EXPECT_EQ(aufgaben.RecordCount(), zeilen);
        // The data set sorts by ID and the IDs rise, so the last row is the one just inserted.
        aufgaben.Last();
        EXPECT_EQ(NamedValue(aufgaben, "TERMINTYP").toInt(), f.typIndex == 0 ? 11 : 12);
        EXPECT_EQ(NamedValue(aufgaben, "PERIODE").toInt(), f.typIndex == 0 ? 24 : 12);
        EXPECT_EQ(NamedText(aufgaben, "BEZEICHNUNG"), f.typIndex == 0 ? s("Messung") : s("Überprüfung"));
        // A Null column gives an invalid QDate, and two invalid dates are equal, so this
        // comparison also covers the cases where the column must stay Null.
        EXPECT_EQ(NamedValue(aufgaben, "FAELLIGBIS").toDate(), f.faellig.toDate());
        EXPECT_EQ(NamedValue(aufgaben, "DATUMDURCHFUEHRUNG").toDate(), f.durchgefuehrt.toDate());
        EXPECT_EQ(NamedValue(aufgaben, "TERMINMITARBEITER"), f.code.isNull() ? QVariant() : f.code);
    }
    // A type that left the source inserts nothing.
    auto d = dialog();
    d->FillKategorien(2);
    // Removes type 11 after its radio button was made, while that first button is still selected.
    // InsertAufgabe has to find the type again in the source; when it is gone, it returns false
    // and the number of tasks stays the same.
    typen.First();
    typen.Delete();
    EXPECT_FALSE(d->InsertAufgabe(&aufgaben));
    EXPECT_EQ(aufgaben.RecordCount(), zeilen);
}

TEST_F(NeueAufgabe, ExecuteInsertsOnOkOnly)
{
    typ(11, "Messung", 3, "Messung", 24);
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), s("Neue Aufgabe anlegen"));
    waehrendDesDialogs([&] { d->BtnEsc()->click(); });
    // The second argument is the mask for the types; "Messung" with OPTIONS 3 contains bit 1 and
    // is offered.
    EXPECT_FALSE(d->Execute(&aufgaben, 1));
    // After a cancel the data set may still be closed, so the count is read only when it is
    // active.
    EXPECT_EQ(aufgaben.Active() ? aufgaben.RecordCount() : 0, 0);
    waehrendDesDialogs([&] {
        EXPECT_EQ(layouttest::LayoutFaults(d.get()), QStringList());
        d->RBNaechste->click();
        DatumTippen(d->EDDatum, s("01.10.2024"));
        d->BtnSpeichern()->click();
    });
    // The same dialog runs a second time: the cancelled run must leave it usable and must not add
    // a row, hence exactly one record afterwards.
    EXPECT_TRUE(d->Execute(&aufgaben, 1));
    ASSERT_EQ(aufgaben.RecordCount(), 1);
    EXPECT_EQ(NamedValue(aufgaben, "FAELLIGBIS").toDate(), QDate(2024, 10, 1));
}

// What the date edit says of a day that does not exist, as the year is typed and as it is left; an edit
// with a label of its own names it.
QString gibtEsNicht(const char* Tag, const char* Feld = nullptr)
{
    // With a field name the text gains "in Feld '...'". The tests compare whole messages, so they
    // have to ask for the form that matches the edit's label.
    if (Feld)
        return s("Den %1 gibt es nicht. Bitte geben Sie in Feld '%2' ein gültiges Datum ein.").arg(s(Tag), s(Feld));
    return s("Den %1 gibt es nicht. Bitte geben Sie ein gültiges Datum ein.").arg(s(Tag));
}

const QString kBitteDatum = QStringLiteral("Bitte ein gültiges Datum (TT.MM.JJJJ) angeben.");

TEST_F(NeueAufgabe, ADayTheDateEditRefusesKeepsTheDialogOpenAndIsNeverStored)
{
    typ(11, "Messung", 3, "Messung", 24);
    // Covers days missing in their month, a month 13, and 29 February in a year that is no leap
    // year, each combined with due or done. Two cases end with a corrected day and two with
    // Cancel, so exactly two rows may reach the table.
    const struct
    {
        const char* falsch;
        bool letzte;
        bool mitTab;         // the clerk leaves the date with Tab before clicking OK
        const char* richtig; // typed after the refusal; nullptr: the clerk cancels
    } faelle[] = {
        {"31.02.2024", false, false, "29.02.2024"},
        {"15.13.2024", true, true, nullptr},
        {"31.04.2025", true, true, "30.04.2025"},
        {"29.02.2025", false, false, nullptr},
    };
    // Collects the expected columns row by row. After the loop faellig is 29.02.2024, Null and
    // durchgefuehrt is Null, 30.04.2025, since the first corrected case is due and the other done.
    QVariantList faellig, durchgefuehrt;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.falsch);
        boxes.clear();
        auto d = dialog();
        bool offen = false;
        bool imDatum = false;
        QStringList meldungen;
        // Captures by reference, because the results are taken while the dialog is open and
        // compared only after Execute has returned. By then the dialog is closed and boxes may
        // hold more messages.
        waehrendDesDialogs([&] {
            (f.letzte ? d->RBLetzte : d->RBNaechste)->click();
            DatumTippen(d->EDDatum, s(f.falsch));
            if (f.mitTab) QTest::keyClick(d->EDDatum, Qt::Key_Tab);
            QTest::mouseClick(d->BtnSpeichern(), Qt::LeftButton);
            offen = d->isVisible();
            imDatum = d->EDDatum->hasFocus();
            // A copy taken before the correction or the cancel. It separates the messages of the
            // refusal from those that follow, which the mid() check further down looks at.
            meldungen = boxes;
            if (f.richtig) {
                DatumTippen(d->EDDatum, s(f.richtig));
                QTest::mouseClick(d->BtnSpeichern(), Qt::LeftButton);
            } else {
                QTest::mouseClick(d->BtnEsc(), Qt::LeftButton);
            }
        });
        // Execute reports success only where a valid day followed; a refused first click must
        // neither end the dialog nor count as OK.
        EXPECT_EQ(d->Execute(&aufgaben, 1), f.richtig != nullptr);
        EXPECT_TRUE(offen);
        EXPECT_TRUE(imDatum) << "the refused day is to be typed again";
        // The edit names the day and its caption "am:" beside it as its year is typed and as it is left;
        // left for OK it has said all, left earlier OK says it once more.
        QStringList erwartet{gibtEsNicht(f.falsch, "am"), gibtEsNicht(f.falsch, "am")};
        if (f.mitTab) erwartet << kBitteDatum;
        EXPECT_EQ(meldungen, erwartet);
        // The corrected day is taken without a word; Cancel leaves the edit, which names the day again.
        EXPECT_EQ(boxes.mid(erwartet.size()), f.richtig ? QStringList() : QStringList{gibtEsNicht(f.falsch, "am")});
        // A cancelled case stored no row and must not add to the expected columns.
        if (!f.richtig) continue;
        const QDate tag = QDate::fromString(s(f.richtig), s("dd.MM.yyyy"));
        faellig << (f.letzte ? QVariant() : QVariant(tag));
        durchgefuehrt << (f.letzte ? QVariant(tag) : QVariant());
    }
    // Ends the transaction opened in SetUp before the table is read back through committed().
    // TearDown then has no rollback left to do, and the next SetUp removes the NA1 rows.
    connection->Transaction().Commit();
    // Reads one column in the order of the IDs. Values are reduced to their date and Null is kept
    // as an empty QVariant, so the list can be compared directly with the expected one.
    const auto tage = [this](const char* spalte) {
        QVariantList werte;
        for (const QVariant& v :
             committed(s("SELECT %1 FROM AUFGABEN WHERE OBJEKT = 'NA1' ORDER BY ID").arg(s(spalte))))
            werte << (v.isNull() ? QVariant() : QVariant(v.toDate()));
        return werte;
    };
    EXPECT_EQ(tage("FAELLIGBIS"), faellig);
    EXPECT_EQ(tage("LETZTEDURCHFUEHRUNG"), durchgefuehrt);
}

// Supplies the work dialog with its two lookups as memory tables: the employees by code, and the
// states with an ID and a displayed text. Each test binds them itself if it needs them; the seam
// test runs without.
class TerminEintragen : public AufgabeDialoge
{
public:
    void SetUp() override
    {
        AufgabeDialoge::SetUp();
        mitarbeiter.FieldDefs().Add(s("BEZEICHNUNG"), data::FieldType::String, 1);
        mitarbeiter.FieldDefs().Add(s("NAME1"), data::FieldType::String, 40);
        mitarbeiter.CreateDataSet();
        mitarbeiter.AppendRecord({s("A"), s("Huber")});
        mitarbeiter.AppendRecord({s("B"), s("Berger")});
        status.FieldDefs().Add(s("ID"), data::FieldType::Integer);
        status.FieldDefs().Add(s("ANZEIGE"), data::FieldType::String, 40);
        status.CreateDataSet();
        status.AppendRecord({101, s("erledigt")});
        status.AppendRecord({102, s("verweigert")});
    }
    data::MemTable mitarbeiter;
    data::MemTable status;
};

TEST_F(TerminEintragen, TheStateTextBecomesItsRowsIdOrNullAndMidnightIsNoTime)
{
    // Two independent rules share this table. The state text is turned into the ID of its row,
    // "verweigert" into 102, and an empty or unknown text into Null. "00:00" and an empty time
    // mean that no time was chosen, while "00:15" is a time.
    const struct
    {
        const char* status;
        const char* zeit;
        QVariant id;
        bool hatZeit;
    } faelle[] = {
        {"erledigt", "08:30", 101, true},
        {"verweigert", "00:00", 102, false},
        {"gibt es nicht", "00:15", QVariant(), true},
        {"", "", QVariant(), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.status);
        std::unique_ptr<TDLGTerminEintragen> d(TFOVater::CreateForm<TDLGTerminEintragen>());
        d->SRMitarbeiter->SetDataSet(&mitarbeiter);
        d->SRStatus->SetDataSet(&status);
        // A new dialog starts without a state, so a Null after Execute in the unknown case cannot
        // be told from the start value by itself; the cases with 101 and 102 show that the field
        // is written.
        EXPECT_TRUE(d->Status.isNull());
        d->SetDatumZeit(QDateTime(QDate(2024, 5, 7), QTime(0, 0)));
        waehrendDesDialogs([&] {
            d->EDStatus->SetText(s(f.status));
            d->EDZeit->SetText(s(f.zeit));
            d->EDMitarbeiter->SetText(s("B"));
            d->BtnSpeichern()->click();
        });
        ASSERT_TRUE(d->Execute());
        EXPECT_EQ(d->Status, f.id);
        EXPECT_EQ(d->HasZeit(), f.hatZeit);
        // The day must survive each choice of time, also when no time counts as chosen.
        EXPECT_EQ(d->GetDatumZeit().date(), QDate(2024, 5, 7));
        EXPECT_EQ(d->Mitarbeiter(), s("B"));
    }
}

TEST_F(TerminEintragen, ThePropertysServiceModuleAsksThroughItsSeam)
{
    // As the property's service module does: the date and employee in, minutes and state hidden.
    std::unique_ptr<IArbeitEintragenDialog> seam(
        CreateNeighbour<IArbeitEintragenDialog>(s("TDLGTerminEintragen"), nullptr));
    ASSERT_NE(seam, nullptr);
    auto* d = dynamic_cast<TDLGTerminEintragen*>(seam.get());
    EXPECT_EQ(d->windowTitle(), s("Arbeit eintragen"));
    seam->SetDatumZeit(QDateTime(QDate(2024, 5, 7), QTime(9, 0)));
    seam->SetMitarbeiter(s("Q"));
    // The second argument hides the minutes field; the step below checks this in the open dialog,
    // along with the hidden state and the layout without both fields.
    seam->SetMinuten(10, false);
    seam->SetStatusSichtbar(false);
    waehrendDesDialogs([=] {
        EXPECT_FALSE(d->EDMinuten->isVisible());
        EXPECT_FALSE(d->EDStatus->isVisible());
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        DatumTippen(d->EDDatum, s("08.05.2024"));
        d->BtnSpeichern()->click();
    });
    ASSERT_TRUE(seam->Execute());
    // Only the day was typed, so 09:00 from SetDatumZeit has to be kept and counts as a chosen
    // time.
    EXPECT_EQ(seam->GetDatumZeit(), QDateTime(QDate(2024, 5, 8), QTime(9, 0)));
    EXPECT_TRUE(seam->UhrzeitGewaehlt());
    EXPECT_EQ(seam->Mitarbeiter(), s("Q"));
    // A second run of the same dialog ends with Cancel; its false must not be covered by the
    // earlier OK.
    waehrendDesDialogs([=] { d->BtnEsc()->click(); });
    EXPECT_FALSE(seam->Execute());
}

// The property's service module enters a month's work through the real "Arbeit eintragen".
class ArbeitEintragenImObjekt : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Both groups of classes are needed: the module under test comes with the object classes,
        // and the dialog it asks for by name is registered by the planning classes.
        RegisterObjectClasses();
        RegisterPlanningClasses();
        for (const char* sql :
             {"DELETE FROM TERMIN", "DELETE FROM KEHRBUCH WHERE KBID = 98901",
              "DELETE FROM PLANLEISTUNG WHERE ID = 98901", "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'AE1'",
              "DELETE FROM KUNDE WHERE NUMMER = 'AE1'", "DELETE FROM OBJEKT WHERE NUMMER = 'AE1'",
              "DELETE FROM PERSON WHERE ID = 98900", "DELETE FROM TARIF WHERE TARIFNR = 'AEK'",
              "INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, EXTRA, TARIFTYP) VALUES ('AEK', "
              "'Kehrung', "
              "'FFFFTFFFFFFF', 1, 'N', 1)",
              "INSERT INTO PERSON (ID, NAME1) VALUES (98900, 'Berger')",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR) VALUES (98900, 'AE1', "
              "'AE1', 98900, 'J', "
              "2024)",
              "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (98902, 'AE1', 98900)",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, JAHRESABSCHLUSS, ALIQUOT) VALUES "
              "(98903, "
              "'AE1', 2024, 'AE1', 98900, 'N', 'J')",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS) VALUES (98901, "
              "'AE1', "
              "'AE1', 1, 'Fang', 1)",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES "
              "(98901, "
              "98901, 2024, 'AEK', 'FFFFTFFFFFFF', '', '', 1)"})
            execute(sql);
        // The year must agree with the 2024 written into OBJEKT, OBJEKT_JAHR and KEHRBUCH above.
        SetOptionTextReader([](int nummer) {
            return nummer == 1 ? s("2024") : nummer == 84 ? s("1") : nummer == 67 ? s("0") : QString();
        });
        // The archive limit is global, so the old value is kept and restored in TearDown. With
        // 2020 the test's year 2024 lies after the limit.
        archiviert = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        // A fixed clock makes the test independent of the day it runs. March also differs from the
        // May that is entered, so a date taken from the clock would show up in the result.
        SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(0, 0)); });
        owner = std::make_unique<QObject>();
    }
    void TearDown() override
    {
        // The modules belong to this object and are destroyed with it first, while the database
        // connection and the global settings they work with are still in place.
        owner.reset();
        ClearArbeitsdatum();
        SetProgramClock(nullptr);
        SetArchivedUntilYear(archiviert);
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    // The service module on the property AE1 with its service list open.
    TDMObjektLeistung* modul()
    {
        auto* dm = CreateDataModule<TDMObjektLeistung>(owner.get());
        dm->OpenDataSets();
        // The master is placed on the property before the link to the services is activated, so
        // the service list belongs to AE1.
        EXPECT_TRUE(dm->TAMaster->Locate(s("NUMMER"), s("AE1")));
        dm->MSLeistung->SetActive(true);
        // Activating the link may already have opened the list; it is opened here only if that did
        // not happen.
        if (!dm->TALeistung->Active()) dm->TALeistung->Open();
        return dm;
    }
    QString kehrtag()
    {
        // Reads the stored row through committed() and not through the module, so only a saved
        // change is seen.
        return committed(s("SELECT KEHRTAG FROM KEHRBUCH WHERE KBID = 98901")).value(0).toString();
    }

    std::unique_ptr<QObject> owner;
    int archiviert = 0;
};

// Runs the whole way from the module through the real dialog to the table. The service is planned
// for May alone, the T at the fifth place of KEHRUNG, and month 5 is entered.
TEST_F(ArbeitEintragenImObjekt, TheMonthsSweepDayAndEmployeeComeFromTheDialog)
{
    auto* dm = modul();
    QTimer::singleShot(0, qApp, [] {
        // The module makes the dialog itself and gives the test no pointer, so it is found as the
        // active modal window. This works only inside the step, while the dialog's loop is
        // running.
        auto* d = qobject_cast<TDLGTerminEintragen*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->EDStatus->isVisible());
        DatumTippen(d->EDDatum, s("07.05.2024"));
        d->EDZeit->SetText(s("00:00"));
        d->EDMitarbeiter->SetText(s("Q"));
        d->BtnSpeichern()->click();
    });
    dm->ArbeitEintragen(5);
    dm->Save();
    // Four plus signs stand before the entry of May, the fifth month, and 7 May is written as day
    // and month, 0705. "00:00" in the dialog counts as no time and does not prevent the entry.
    EXPECT_EQ(kehrtag(), s("++++0705+"));
    // May's employee is the fifth character.
    EXPECT_EQ(committed(s("SELECT MITARBEITER FROM KEHRBUCH WHERE KBID = 98901")).value(0).toString().left(5),
              s("    Q"));
    // The employee confirmed in the dialog also becomes the standard employee, a value outside the
    // dialog that later calls can read.
    EXPECT_EQ(GetStandardMitarbeiter(), s("Q"));
}

TEST_F(ArbeitEintragenImObjekt, ARefusedOrEmptyDayIsNotEnteredAndTheDialogStaysOpen)
{
    auto* dm = modul();
    // A day that does not exist, then Cancel: nothing is entered.
    bool offen = false;
    QStringList meldungen;
    QTimer::singleShot(0, qApp, [&] {
        auto* d = qobject_cast<TDLGTerminEintragen*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        DatumTippen(d->EDDatum, s("31.04.2024"));
        // The edit reports the bad day while its year is typed and again when the click takes the
        // focus away, hence two equal messages. The state is copied at once, because the Cancel
        // that follows closes the dialog.
        QTest::mouseClick(d->BtnSpeichern(), Qt::LeftButton);
        offen = d->isVisible();
        meldungen = boxes;
        QTest::mouseClick(d->BtnEsc(), Qt::LeftButton);
    });
    dm->ArbeitEintragen(5);
    // Saves after the cancelled dialog as well: had the module changed the row in memory, the day
    // would now be in the table and the check for an empty KEHRTAG would fail.
    dm->Save();
    EXPECT_TRUE(offen);
    EXPECT_EQ(meldungen, (QStringList{gibtEsNicht("31.04.2024", "Arbeit erledigt am"),
                                      gibtEsNicht("31.04.2024", "Arbeit erledigt am")}));
    EXPECT_EQ(kehrtag(), QString());

    // An emptied date is no day of work either; the day typed then is entered.
    boxes.clear();
    offen = false;
    QTimer::singleShot(0, qApp, [&] {
        auto* d = qobject_cast<TDLGTerminEintragen*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Empties the field by keyboard. There is no day to name, so the edit itself stays silent
        // and the only message is the dialog's request for a valid date, raised by the click on
        // OK.
        DatumTippen(d->EDDatum, QString());
        QTest::keyClick(d->EDDatum, Qt::Key_Delete);
        QTest::mouseClick(d->BtnSpeichern(), Qt::LeftButton);
        offen = d->isVisible();
        meldungen = boxes;
        DatumTippen(d->EDDatum, s("07.05.2024"));
        QTest::mouseClick(d->BtnSpeichern(), Qt::LeftButton);
    });
    // Uses the module of the cancelled run again, which shows that a refused day leaves it ready
    // for the next entry. The correction is typed into the same open dialog, so one call is enough
    // for both clicks.
    dm->ArbeitEintragen(5);
    dm->Save();
    EXPECT_TRUE(offen);
    EXPECT_EQ(meldungen, QStringList{kBitteDatum});
    EXPECT_EQ(kehrtag(), s("++++0705+"));
}

} // namespace
