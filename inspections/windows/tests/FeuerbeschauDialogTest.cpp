// The dialog "Neue Feuerbeschau" made by its name for the fire inspection module on a schema database:
// what it records through the module, the party choice only where the property has parties, the type
// defaults, the employee and party look-ups, a wrong date refused, and the small screen.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/records/IDLGFeuerbeschau.h"
#include "inspections/windows/DialogFeuerbeschau.h"
#include "inspections/windows/DialogFeuerbeschauObjekt.h"
#include "inspections/windows/FrameRisikoklassen.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Property NF1 with two parties of their own persons, property NF2 without parties; employee "A"; the
// defaults of the types check (2) and fire inspection (4).
const char* const kDialogZeilen[] = {
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT IN ('NF1', 'NF2', 'NF3')",
    "DELETE FROM AUFGABEN WHERE OBJEKT IN ('NF1', 'NF2', 'NF3')",
    "DELETE FROM PARTEI WHERE OBJEKT IN ('NF1', 'NF2')",
    "DELETE FROM OBJEKT WHERE NUMMER IN ('NF1', 'NF2', 'NF3')",
    "DELETE FROM MITARBEITER WHERE ID = 96950",
    "DELETE FROM PERSON WHERE ID IN (96940, 96941, 96942)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (96940, 'Anna', 'Berger')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (96941, 'Karl', 'Huber')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (96942, 'Eva', 'Moser')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (96950, 'N', 96940, 'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96960, 'NF1', 'NFK', 2024, 0)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96961, 'NF2', 'NFK', 2024, 0)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (96970, 'NF1', '1', 1, 96941)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (96971, 'NF1', '2', 2, 96942)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96962, 'NF3', 'NFK', 2024, 0)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96980, 'NF3', 4, 'Feuerbeschau')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, TERMINTYP, DATUM, ZEIT, STATUSID) VALUES (96981, "
    "'NF3', 96980, 4, '2024-03-05 10:30', 30, 104)",
    "UPDATE TERMINTYPEN SET DEFAULTTEXT = 'Feuerbeschau jährlich', DEFAULTPERIODE = 12 WHERE ID = 4",
    "UPDATE TERMINTYPEN SET DEFAULTTEXT = 'Überprüfung Gas', DEFAULTPERIODE = 24 WHERE ID = 2",
};

// Runs the dialog through the module that normally opens it, then reads the tables to see what was
// recorded. A test picks its property with objekt(), fills in the dialog and checks the new
// completions with neue().
class FeuerbeschauDialogTest : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kDialogZeilen)
            execute(sql);
        // The dialogs are made by name, so their classes have to be registered before a test or
        // the module asks for one.
        RegisterInspectionWindowsClasses();
        dm.reset(CreateDataModule<TDMFeuerbeschau>(nullptr));
        // Reading and writing share one transaction, so the checks see what the dialog recorded
        // without a commit.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
    }
    void TearDown() override
    {
        // The module goes before the property record, because its master source still points to
        // that data set. The rollback then drops the recorded rows.
        dm.reset();
        objekte.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // The property record of the owner: the master link of the module and its party list.
    void objekt(const char* nummer)
    {
        // Kept in the fixture and not in the function, since the module goes on using it as its
        // master after objekt() has returned.
        objekte = std::make_unique<TZPDataSet>();
        objekte->SetDatabase(&connection->DB());
        objekte->SetTransaction(&connection->Transaction());
        objekte->SetSelectSQL(s("SELECT NUMMER, KUNDE FROM OBJEKT WHERE NUMMER = '%1'").arg(s(nummer)));
        objekte->Open();
        dm->MSMaster->SetDataSet(objekte.get());
        // The number has to be set before the data set is reopened, because the query takes it up
        // on opening. The party list is reopened last: it decides whether the dialog offers a
        // party, with two rows for NF1 and none for NF2.
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s(nummer));
        ReopenDataSet(dm->TAMaster);
        ReopenDataSet(dm->Mangel()->TAPartei);
    }
    QVariantList neue(const char* spalten)
    {
        // NF3 is left out because it starts with a completion of its own; for NF1 and NF2 any row
        // found is new. Callers join several columns into one text, and a NULL among them would
        // make the whole text NULL, so a column that may be empty needs COALESCE.
        return fb::testing::seenIn(
            connection->DB(), connection->Transaction(),
            s("SELECT %1 FROM TERMINERLEDIGT WHERE OBJEKT IN ('NF1', 'NF2') ORDER BY ID").arg(s(spalten)));
    }
    std::unique_ptr<TZPDataSet> objekte;
    std::unique_ptr<TDMFeuerbeschau> dm;
};

// Made here without a module, so the values are those of the form itself: 120 as the period and
// "Feuerbeschau" as the text. The tests with a module get the defaults of the type in their place.
TEST_F(FeuerbeschauDialogTest, IsMadeByItsNameWithTheDefaultsOfTheForm)
{
    std::unique_ptr<IDLGFeuerbeschau> made = CreateDLGFeuerbeschau(nullptr);
    // The factory hands out the interface; the cast reaches the controls behind it.
    auto* dialog = dynamic_cast<TDLGFeuerbeschau*>(made.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), s("Neue Feuerbeschau"));
    EXPECT_EQ(dialog->EDBezeichnung->Text(), s("Feuerbeschau"));
    EXPECT_EQ(dialog->Periode(), QVariant(120));
    EXPECT_TRUE(dialog->RBNein->isChecked());
    EXPECT_TRUE(dialog->Maengelfrist().isNull());
    EXPECT_EQ(dialog->Termintyp(), 4);
    EXPECT_EQ(dialog->EDStartzeit->RangeFrom(), 6);
    EXPECT_EQ(dialog->EDStartzeit->RangeTo(), 20);
    // Without a module no party can be chosen and no employee is found.
    EXPECT_TRUE(dialog->EDPartei->isHidden());
    // Employee N exists in the database, so the null result comes from the lack of a module and
    // not from an unknown name.
    dialog->EDMitarbeiter->SetText(s("N"));
    EXPECT_TRUE(dialog->GetMitarbeiter().isNull());
}

// The status follows from the checked button alone, so the dialog needs neither a module nor a
// database here.
TEST_F(FeuerbeschauDialogTest, TheDefectsChoiceGivesTheStatus)
{
    TDLGFeuerbeschau dialog;
    struct Fall
    {
        QRadioButton* knopf;
        int status;
        QString text;
    };
    for (const Fall& f : {Fall{dialog.RBJa, 106, s("Ja")}, Fall{dialog.RBNein, 104, s("Nein")},
                          Fall{dialog.RBNZ, 103, s("Nicht zuhause")}}) {
        // Set from code without a click: the dialog has to read the state of the buttons when it
        // is asked, not remember the last click.
        f.knopf->setChecked(true);
        EXPECT_EQ(dialog.GetStatusID(), f.status);
        EXPECT_EQ(dialog.Maengel(), f.text);
    }
}

TEST_F(FeuerbeschauDialogTest, OnAPropertyWithoutPartiesRecordsAFireInspectionWithoutPartyChoice)
{
    objekt("NF2");
    // Starts with the opposite of what is expected, so the test also fails if the dialog never
    // appeared.
    bool parteiSichtbar = true;
    QString bezeichnung;
    // The answer is laid ready before NeueFeuerbeschau, which does not return until its dialog is
    // closed. The function fills in the fields first; then the named button, here the one for
    // saving, is pressed.
    AnswerModalDialogs({ModalAnswer{s("BtnSpeichern"), QString(), [&](QWidget* w) {
                                        auto* d = qobject_cast<TDLGFeuerbeschau*>(w);
                                        ASSERT_NE(d, nullptr);
                                        parteiSichtbar = d->EDPartei->isVisible() || d->LBPartei->isVisible();
                                        bezeichnung = d->EDBezeichnung->Text();
                                        d->EDDatum->setText(s("12.03.2025"));
                                        d->EDStartzeit->SetTime(QTime(10, 0));
                                        d->EDZeit->setValue(45);
                                        // Part of the display text is enough.
                                        d->EDMitarbeiter->SetText(s("N - Ber"));
                                        d->RBJa->setChecked(true);
                                    }}});
    EXPECT_TRUE(dm->NeueFeuerbeschau());
    EXPECT_FALSE(parteiSichtbar);
    // The default text of type 4 in the database has replaced the "Feuerbeschau" of the form.
    EXPECT_EQ(bezeichnung, s("Feuerbeschau jährlich"));
    // The stored date is the end: start 10:00 plus 45 minutes.
    EXPECT_EQ(neue("TERMINTYP || ' ' || STATUSID || ' ' || ZEIT || ' ' || MITARBEITER || ' ' || "
                   "COALESCE(PARTEIID, 0) || ' ' || DATUM"),
              QVariantList{s("4 106 45 N 0 12-MAR-2025 10:45:00.0000")});
    // The list of the module has to show the new inspection at once, joined with its completion.
    ASSERT_EQ(dm->TAMaster->RecordCount(), 1);
    EXPECT_FALSE(NamedValue(*dm->TAMaster, "ERLEDIGTID").isNull());
}

// The opposite case to NF2: NF1 has two parties, so the choice is visible. The check box turns the
// fire inspection (4) into a check (2), and the recorded task has to carry the period of that
// type.
TEST_F(FeuerbeschauDialogTest, ACheckOfAPartyTakesTheTypeDefaultsAndTheChosenParty)
{
    objekt("NF1");
    bool parteiSichtbar = false;
    QString bezeichnung;
    int periode = 0;
    AnswerModalDialogs({ModalAnswer{s("BtnSpeichern"), QString(), [&](QWidget* w) {
                                        auto* d = qobject_cast<TDLGFeuerbeschau*>(w);
                                        ASSERT_NE(d, nullptr);
                                        parteiSichtbar = d->EDPartei->isVisible() && d->LBPartei->isVisible();
                                        // The text and the period are read right after this click,
                                        // before anything else is entered, so they can only come
                                        // from the defaults of type 2.
                                        d->CBUeberpr->click();
                                        bezeichnung = d->EDBezeichnung->Text();
                                        periode = d->EDPeriode->value();
                                        data::DataSet* parteien = d->SRPartei->DataSet();
                                        ASSERT_TRUE(parteien->Locate(s("ID"), 96971));
                                        // Takes the text from the party list itself, so the test
                                        // does not depend on how the display text is put together.
                                        d->EDPartei->SetText(NamedText(*parteien, "Anzeige"));
                                        d->EDDatum->setText(s("02.05.2025"));
                                        d->EDStartzeit->SetTime(QTime(8, 30));
                                        // With a duration of 0 the end equals the start, so the
                                        // stored date is 8:30 exactly.
                                        d->EDZeit->setValue(0);
                                        d->RBNZ->setChecked(true);
                                    }}});
    EXPECT_TRUE(dm->NeueFeuerbeschau());
    EXPECT_TRUE(parteiSichtbar);
    EXPECT_EQ(bezeichnung, s("Überprüfung Gas"));
    EXPECT_EQ(periode, 24);
    EXPECT_EQ(neue("TERMINTYP || ' ' || STATUSID || ' ' || PARTEIID || ' ' || DATUM"),
              QVariantList{s("2 103 96971 02-MAY-2025 8:30:00.0000")});
    // The period belongs to the task and not to the completion, so it is read from AUFGABEN.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                  s("SELECT PERIODE FROM AUFGABEN WHERE OBJEKT = 'NF1' AND TERMINTYP = 2")),
              QVariantList{24});
}

// February has no 31st day, so the text has the right form but is no date. Saving must give the
// message, write nothing and leave the dialog open for a correction.
TEST_F(FeuerbeschauDialogTest, AWrongDateIsRefusedAndTheDialogStaysOpen)
{
    objekt("NF2");
    bool offen = false;
    AnswerModalDialogs({ModalAnswer{s("BtnEsc"), QString(), [&](QWidget* w) {
                                        auto* d = qobject_cast<TDLGFeuerbeschau*>(w);
                                        ASSERT_NE(d, nullptr);
                                        d->EDDatum->setText(s("31.02.2025"));
                                        // Pressed inside the function and not named as the answer,
                                        // so that the test can look at the dialog between the
                                        // refusal and the cancel button that then closes it.
                                        d->BtnSpeichern()->click();
                                        offen = d->isVisible();
                                    }}});
    EXPECT_FALSE(dm->NeueFeuerbeschau());
    EXPECT_TRUE(offen);
    EXPECT_EQ(boxes, QStringList{s("Bitte ein gültiges Datum (TT.MM.JJJJ) angeben.")});
    EXPECT_EQ(neue("ID"), QVariantList{});
}

// The frame makes one button per letter, 30 pixels apart, so "GMH" gives buttons at 0, 30 and 60.
// A button writes its letter to FBArt of the current row.
TEST_F(FeuerbeschauDialogTest, TheRiskClassesAreTheLettersOfTheOptionAndPostingStoresThePropertysClass)
{
    const QString vorher = GetOptionStr(272);
    SetOption(272, s("GMH"), true);
    TFRRisikoklassen frame;
    // Put back at once, before any check can fail and leave the changed option to other tests. It
    // also shows that the buttons keep the letters they were made with.
    SetOption(272, vorher, true);
    // Stops here if the number is wrong, since the loop and the later check use fixed indexes.
    ASSERT_EQ(frame.Buttons.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frame.Buttons[i]->pos(), QPoint(i * 30, 0));
        EXPECT_EQ(frame.Buttons[i]->text(), QString(s("GMH").at(i)));
        EXPECT_EQ(frame.Buttons[i]->AssignedValue(), QString(s("GMH").at(i)));
        EXPECT_EQ(frame.Buttons[i]->DataField(), s("FBArt"));
    }
    objekt("NF3");
    ASSERT_EQ(dm->TAMaster->RecordCount(), 1);
    frame.SRObjekt->SetDataSet(dm->TAMaster);
    // Index 1 is the "M" of "GMH". The button changes the row in the list of the module; the value
    // reaches the database with the Post that follows.
    frame.Buttons[1]->Check();
    dm->TAMaster->Post();
    // The list shows inspections, but the class belongs to the property, so the proof is the
    // OBJEKT row.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                  s("SELECT FBART FROM OBJEKT WHERE NUMMER = 'NF3'")),
              QVariantList{s("M")});
    EXPECT_TRUE(frame.Buttons[1]->isChecked());
}

// The same dialog with a choice of property. It is shown without its own event loop, so the test
// can click, look and go on in a straight line.
TEST_F(FeuerbeschauDialogTest, ThePropertyVariantRefusesOkWithoutAPropertyAndNeverOffersTheParty)
{
    objekt("NF1");
    std::unique_ptr<QWidget> made(CreateWindowOfClass(s("TDLGFeuerbeschauObjekt"), nullptr));
    auto* dialog = qobject_cast<TDLGFeuerbeschauObjekt*>(made.get());
    ASSERT_NE(dialog, nullptr);
    dialog->SetModul(dm.get());
    TZPDataSet liste;
    liste.SetDatabase(&connection->DB());
    liste.SetTransaction(&connection->Transaction());
    liste.SetSelectSQL(s("SELECT NUMMER, KUNDE FROM OBJEKT WHERE NUMMER IN ('NF1', 'NF2')"));
    liste.Open();
    dialog->SRObjekt->SetDataSet(&liste);
    // Party 96970 belongs to NF1, which has parties, and still the party fields have to stay
    // hidden in this variant.
    dialog->SetPartei(96970);
    dialog->show();
    layouttest::Settle();
    EXPECT_FALSE(dialog->EDPartei->isVisible());
    EXPECT_FALSE(dialog->LBPartei->isVisible());
    EXPECT_TRUE(dialog->EDObjekt->isVisible());

    // Three attempts in turn: no property, then NF9, which is not in the list, then NF2. The first
    // two add a message box apiece and keep the dialog open; the third adds none, so the count
    // stays at 2 and the dialog closes.
    dialog->BtnSpeichern()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes, QStringList{s("Bitte ein Objekt auswählen.")});
    dialog->EDObjekt->SetText(s("NF9"));
    dialog->BtnSpeichern()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(boxes.size(), 2);
    dialog->EDObjekt->SetText(s("NF2"));
    EXPECT_EQ(dialog->Objekt(), QVariant(s("NF2")));
    dialog->BtnSpeichern()->click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    // The list is declared after the dialog and therefore destroyed before it, so the source has
    // to let go of it first.
    dialog->SRObjekt->SetDataSet(nullptr);
}

// Uses NF1 because its parties bring the party field into view, which gives the dialog more to fit
// in than NF2 would.
TEST_F(FeuerbeschauDialogTest, FitsTheSmallScreen)
{
    objekt("NF1");
    TDLGFeuerbeschau dialog;
    // The module comes first, because the dialog cannot find the employee set below without one.
    dialog.SetModul(dm.get());
    dialog.SetTyp(4);
    dialog.SetMitarbeiter(s("N"));
    dialog.SetPartei(96970);
    dialog.show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(&dialog), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(&dialog, s("Neue Feuerbeschau")));
}

} // namespace
