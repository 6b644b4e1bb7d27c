// The comma filter frame and the small search forms: the typing rule (close below 4 characters, search
// at the fourth, locate afterwards), OK and Abbruch, the LIKE conditions with typed apostrophes, and the
// account search with and without "Nur aktive Konten durchsuchen".
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/StatementCount.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"
#include "shell/search/FormBasisSuche.h"
#include "shell/search/FormSucheFB.h"
#include "shell/search/FormSucheRV.h"
#include "shell/search/FrameKommaFilter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// Delivers the key press straight to the widget and returns when it is handled, so neither focus
// nor an event loop is needed. A key release is not sent.
void press(QWidget* target, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// An entry survives if it reads as an integer, and it keeps its spelling: +5 and 007 stay as
// typed, while x, 1.5 and empty entries are dropped. Blanks are trimmed and duplicates stay, so "
// 1, 3,x,,4 " becomes 1,3,4.
TEST(KommaFilter, NormalisesToAListOfIntegers)
{
    struct Case
    {
        const char* text;
        const char* added; // nullptr: the edit is left
        const char* result;
    } cases[] = {
        {" 1, 3,x,,4 ", nullptr, "1,3,4"}, {"", nullptr, ""},          {"1,3", "7", "1,3,7"},
        {"", "7", "7"},                    {"3,3", nullptr, "3,3"},     {"+5,007", nullptr, "+5,007"},
        {"1.5,2", nullptr, "2"},
    };
    for (const Case& c : cases) {
        TFRKommaFilter frame;
        QStringList events;
        frame.OnChange = [&](const QString& list) { events << list; };
        frame.EDFilterarten->setText(s(c.text));
        if (c.added)
            frame.AddFilterNumbers(s(c.added));
        else
            frame.EDFilterartenExit();
        EXPECT_EQ(frame.EDFilterarten->text(), s(c.result)) << c.text;
        EXPECT_EQ(events, QStringList{s(c.result)}) << c.text; // one event, also for an empty list
    }
}

// The condition is built from the upper-cased text with a % behind it, so o'brien finds names
// beginning with it. The apostrophe is doubled to stay inside the SQL literal, and the searched
// field also becomes the sort order.
TEST(SucheForms, LikeConditionDoublesTypedApostrophes)
{
    TFOBasisFIBSuche form;
    form.AddLikeCondition(s("NAME1"), s("o'brien"));
    ASSERT_EQ(form.FLTFilter->Conditions().count(), 1);
    EXPECT_EQ(form.FLTFilter->Conditions().at(0).text, s("(UPPER(NAME1) LIKE UPPER('O''BRIEN%'))"));
    EXPECT_EQ(form.FLTOrder->Order().at(0), s("NAME1"));
    // Text made of blanks yields a null value. The leading blank of " 664" turns into a % in
    // front, so the number is also found inside a longer one.
    EXPECT_TRUE(TFOBasisFIBSuche::GetLikeParam(s("  ")).isNull());
    EXPECT_EQ(TFOBasisFIBSuche::GetLikeParam(s(" 664")).toString(), s("%664%"));
}

// The database is made once for the suite, connection and form anew for each test. The counter
// opens tells a new search from a mere move within fetched rows.
class KontoSucheTest : public ::testing::Test
{
protected:
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    // Sorted by name the accounts run 12 (Zählerstand 10), 11 (Zählerstand 20), 13 (Zählerstand
    // alt, inactive), which is neither the order of the numbers nor that of the IDs. The tests
    // below rely on it.
    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        for (const char* sql : {
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, AKTIV) VALUES (11, '9000', 'Zählerstand 20', 'J')",
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, AKTIV) VALUES (12, '9010', 'Zählerstand 10', 'J')",
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, AKTIV) VALUES (13, '9020', 'Zählerstand alt', 'N')",
                 "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, AKTIV) VALUES (14, '9800', 'Zwischen O''Brien', 'J')",
             })
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TFOBasisKONTOSuche> form;
    int opens = 0;

    void SetUp() override
    {
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        form.reset(TFOVater::CreateForm<TFOBasisKONTOSuche>());
        form->TAMaster->BeforeOpen = [this](data::DataSet&) { ++opens; };
    }
    void TearDown() override
    {
        // The form goes first, because its data sets work on the connection.
        form.reset();
        connection.reset();
    }

    // An empty list stands for a closed result as well as for one without rows; where the
    // difference matters, check Active() too. The cursor is left at the end.
    QStringList column(const char* name)
    {
        QStringList out;
        data::DataSet* ds = form->TAMaster;
        if (!ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(s(name))->AsString();
        return out;
    }

    // Sets the text one character at a time, because the search reacts to each change. Text that
    // continues what stands there is only extended: from zäh to zähl is one change. Otherwise the
    // field is emptied first and typing starts over, passing through the shorter lengths.
    static void type(QLineEdit* edit, const QString& text)
    {
        const qsizetype from = text.startsWith(edit->text()) ? edit->text().size() + 1 : 1;
        if (from == 1) edit->clear();
        for (qsizetype i = from; i <= text.size(); ++i)
            edit->setText(text.left(i));
    }
};

// Each step builds on the state the one before has left. The counter rises once, at the fourth
// character, and stays 1 while longer texts move the cursor or find nothing; falling below four
// characters closes the result without another open.
TEST_F(KontoSucheTest, TypingRule)
{
    struct Step
    {
        const char* typed;
        bool open;
        int opens;
        const char* message;
    } steps[] = {
        {"zäh", false, 0, "Wert eingeben!"}, // three characters: closed
        {"zähl", true, 1, "9010"},           // the fourth searches (ordered by the name)
        {"zählerstand 2", true, 1, "9000"},  // later characters only locate
        {"zählerstand x", true, 1, "Nicht gefunden!"},
        {"zä", false, 1, nullptr},
    };
    // Both texts beginning with "zählerstand " have 13 characters. Typing the second anew would
    // pass through one to four characters, close the result and open it again, and opens would be
    // 2 instead of 1.
    for (const Step& step : steps) {
        // Changing the fifth character is one change of the text, not typing it anew.
        if (form->EDName1->text().size() == 13 && s(step.typed).size() == 13)
            form->EDName1->setText(s(step.typed));
        else
            type(form->EDName1, s(step.typed));
        EXPECT_EQ(form->TAMaster->Active(), step.open) << step.typed;
        EXPECT_EQ(opens, step.opens) << step.typed;
        if (step.message) {
            EXPECT_EQ(form->LblMess->text(), s(step.message)) << step.typed;
        }
    }
    // A text beginning with "%" never opens the result.
    type(form->EDName1, s("%zäh"));
    EXPECT_FALSE(form->TAMaster->Active());
}

TEST_F(KontoSucheTest, OnlyActiveAccountsUnlessUnchecked)
{
    type(form->EDName1, s("zähl"));
    EXPECT_EQ(column("ID"), (QStringList{s("12"), s("11")}));
    // After the box is cleared the search is run again; account 13, marked N, then joins the two
    // others, last by name.
    form->CBNurAktive->setChecked(false);
    form->BtnSuchenClick();
    EXPECT_EQ(column("ID"), (QStringList{s("12"), s("11"), s("13")}));
}

// The rows are fetched at "zwis"; the apostrophe comes later and passes through the locating of
// further characters. It must neither fail there nor close the result.
TEST_F(KontoSucheTest, ApostropheInTheNameIsFound)
{
    type(form->EDName1, s("zwischen o'b"));
    EXPECT_EQ(column("ID"), QStringList{s("14")});
}

TEST_F(KontoSucheTest, OkGivesTheIdAndAClosedResultNothing)
{
    // Nothing has been searched, so the result is closed and OK leaves Result invalid. Four
    // characters in the number field then open it on account 9010, whose ID 12 is what OK returns;
    // Abbruch takes that back.
    form->BtnOKClick();
    EXPECT_FALSE(form->Result.isValid());
    type(form->EDNr, s("9010"));
    form->BtnOKClick();
    EXPECT_EQ(form->Result.toInt(), 12);
    form->BtnCancelClick();
    EXPECT_FALSE(form->Result.isValid());

    type(form->EDName1, s("zähl"));
    form->show();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + s("/suche-buchhaltungskonto.png")));
}

TEST_F(KontoSucheTest, ClearFieldsClosesAndEmpties)
{
    // Focus is put on the name field, so that its return to EDNr is the work of the button and not
    // the starting state.
    form->EDName1->setFocus();
    type(form->EDName1, s("zähl"));
    form->BtnClearClick();
    EXPECT_TRUE(form->EDName1->text().isEmpty());
    EXPECT_FALSE(form->TAMaster->Active());
    EXPECT_EQ(form->FLTFilter->Conditions().count(), 0);
    EXPECT_EQ(form->focusWidget(), form->EDNr); // the field first in line when the form was made
}

TEST_F(KontoSucheTest, KeysMoveSearchAndTake)
{
    type(form->EDName1, s("zähl"));
    // With two rows a page reaches as far as a single step. The cursor keys stay within fetched
    // rows and send nothing; F9 searches again, costs one statement and ends on the first row.
    struct Step
    {
        int key;
        int id;
        std::uint64_t statements;
    } steps[] = {
        {Qt::Key_Down, 11, 0},   {Qt::Key_Up, 12, 0}, {Qt::Key_PageDown, 11, 0},
        {Qt::Key_PageUp, 12, 0}, {Qt::Key_F9, 12, 1},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = fb::ExecutedStatementCount();
        press(form.get(), step.key);
        EXPECT_EQ(form->TAMaster->FieldByName(s("ID"))->AsInteger(), step.id) << step.key;
        EXPECT_EQ(fb::ExecutedStatementCount() - before, step.statements) << step.key;
    }
    form->TAMaster->Next();
    press(form->Grid, Qt::Key_Enter);
    EXPECT_EQ(form->ModalResult, 1);
    EXPECT_EQ(form->Result.toInt(), 11);
}

} // namespace

namespace {

// Persons with their objects, customers, parties, invoices and appointments; the form under test on a
// connection of its own, the user's registry in a folder of its own.
template <class Form> class SucheFormTest : public ::testing::Test
{
protected:
    // Static in a template: TFOSuche and TFOSucheFB each get a database of their own.
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    // Person 1 (Meier) lives in object 101 and is also customer K1, person 2 (Meierhof) lives in
    // 102, and person 3 (Meiler) is solely a party of 101. So "meie" can give two objects and one
    // customer, "meil" one party. Appointments 501 (type 1) and 502 (type 2) both belong to object
    // 101.
    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        for (const char* sql : {
                 // The fixture's own appointment types in place of the base rows.
                 "DELETE FROM TERMINTYPEN",
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (1, '5020', 'Salzburg')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (1, 'Hauptstraße', 1)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (1, 'Meier', 'Anna', 1, 3)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (2, 'Meierhof', 'Eva', 1, 7)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (3, 'Meiler', 'Rosa', 1, 4)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (1, '101', 'K1', 1)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (2, '102', NULL, 2)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (1, 'K1', 1)",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (1, '101', '1', 3)",
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, KUNDESTRASSE) VALUES "
                 "(1, 2024, 1, 5, '2024/1/5', 'K1', 'O''Brien', 'Hauptstraße')",
                 "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('101', 1)",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (1, 'Kehrung')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (2, 'Feuerbeschau')",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP, BEZEICHNUNG) VALUES "
                 "(501, '101', 2024, '2024-03-04 08:30:00', 1, 'Kehrung März')",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP, BEZEICHNUNG) VALUES "
                 "(502, '101', 2024, '2024-05-06 10:00:00', 2, 'Beschau Mai')",
             })
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    QTemporaryDir registryDir;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<Form> form;
    int opens = 0;

    // The registry folder is redirected before the form exists, since a new form reads its stored
    // grid layout; a fresh folder per test keeps one test's settings out of the next.
    void SetUp() override
    {
        // The form keeps its kind boxes and its grid layout in the user's registry.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        form.reset(TFOVater::CreateForm<Form>());
        form->TAMaster->BeforeOpen = [this](data::DataSet&) { ++opens; };
    }
    void TearDown() override
    {
        // The form writes its grid layout when it is destroyed, so the registry folder is set back
        // only after that; otherwise the layout would miss the test's own folder.
        form.reset();
        connection.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    QStringList column(const char* name)
    {
        QStringList out;
        data::DataSet* ds = form->TAMaster;
        if (!ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(s(name))->AsString();
        return out;
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        const qsizetype from = text.startsWith(edit->text()) ? edit->text().size() + 1 : 1;
        if (from == 1) edit->clear();
        for (qsizetype i = from; i <= text.size(); ++i)
            edit->setText(text.left(i));
    }
};

using PersonSucheTest = SucheFormTest<TFOSuche>;

TEST_F(PersonSucheTest, TypingRuleAndKinds)
{
    // Statements are counted per step: from "meie" to "meierh" two more characters are typed and
    // nothing reaches the server, because Meierhof is among the rows fetched for "meie".
    struct Step
    {
        const char* typed;
        bool open;
        int opens;
        std::uint64_t statements; // sent to the server by this step
        const char* current;      // NAME1 of the current row
    } steps[] = {
        {"mei", false, 0, 0, nullptr},
        {"meie", true, 1, 1, "Meier"},
        {"meierh", true, 1, 0, "Meierhof"}, // located, not searched again
    };
    for (const Step& step : steps) {
        const std::uint64_t before = fb::ExecutedStatementCount();
        type(form->EDName1, s(step.typed));
        EXPECT_EQ(fb::ExecutedStatementCount() - before, step.statements) << step.typed;
        EXPECT_EQ(form->TAMaster->Active(), step.open) << step.typed;
        EXPECT_EQ(opens, step.opens) << step.typed;
        if (step.current) {
            EXPECT_EQ(form->TAMaster->FieldByName(s("NAME1"))->AsString(), s(step.current));
        }
    }
    EXPECT_EQ(column("NUMMER"), (QStringList{s("101"), s("102")})); // objects only

    form->EDName1->clear();
    type(form->EDName1, s("%mei"));
    EXPECT_FALSE(form->TAMaster->Active());
    form->BtnOKClick();
    EXPECT_FALSE(form->Result.isValid());
}

// In invoice mode the form hides person fields such as EDTel and searches invoices instead.
// Leaving it checks objects and customers, although a fresh form starts with objects alone.
TEST_F(PersonSucheTest, InvoiceModeOnAndOff)
{
    form->CBRechnung->click();
    EXPECT_FALSE(form->CBObjekt->isChecked());
    EXPECT_FALSE(form->EDTel->isVisibleTo(form.get()));
    form->EDJahr->setText(s("2024"));
    form->EDFirma->setText(s("1"));
    // A 0 counts as no invoice number. SetSearchConditions() is called on an emptied filter so
    // that the loop sees the conditions of this one call; none of them may name RechNr, or 0 would
    // be searched for.
    form->EDRechNr->setText(s("0"));
    form->FLTFilter->ClearConditions();
    form->SetSearchConditions();
    for (const auto& c : form->FLTFilter->Conditions().items())
        EXPECT_FALSE(c.text.contains(s("RechNr"), Qt::CaseInsensitive)) << c.text.toStdString();
    // Emptied again, so the search typed next builds its own conditions. Year 2024 and Firma 1 are
    // still in their fields and fit invoice 2024/1/5 of O'Brien.
    form->FLTFilter->ClearConditions();
    type(form->EDName1, s("o'br"));
    EXPECT_EQ(column("RENR"), QStringList{s("2024/1/5")});

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    form->show();
    EXPECT_TRUE(form->grab().save(folder + s("/suche-rechnungen.png")));

    form->CBRechnung->click();
    EXPECT_TRUE(form->CBObjekt->isChecked());
    EXPECT_TRUE(form->CBKunde->isChecked());
    EXPECT_FALSE(form->CBPartei->isChecked());
    EXPECT_FALSE(form->CBKontakt->isChecked());
    EXPECT_TRUE(form->EDTel->isVisibleTo(form.get()));
    // The longer caption of the person mode gets its room.
    EXPECT_EQ(form->LblNr->text(), s("ObjektNr:"));
    // Layout changes arrive as posted events; until they are delivered the label may still have
    // the width of the old caption.
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(form->LblNr->width(), form->LblNr->sizeHint().width());
    form->BtnClearClick();
    type(form->EDName1, s("meie"));
    EXPECT_TRUE(form->grab().save(folder + s("/suche-personen.png")));
}

// Unchecking a box filters the fetched rows and sends nothing, while checking one sends a
// statement. KENNUNG tells the kinds apart: O for objects, K for customers.
TEST_F(PersonSucheTest, KindBoxesFilterFetchedRowsAndFetchOnlyNewKinds)
{
    const auto kinds = [&] { return column("KENNUNG"); };
    std::uint64_t before = fb::ExecutedStatementCount();
    // Nothing searched yet: the box opens the result all the same, which then holds no row.
    form->CBKunde->click();
    EXPECT_EQ(fb::ExecutedStatementCount() - before, 1u);
    EXPECT_TRUE(form->TAMaster->Active());
    EXPECT_EQ(kinds(), QStringList{});

    type(form->EDName1, s("meie"));
    EXPECT_EQ(kinds(), (QStringList{s("O"), s("K"), s("O")}));

    // Starts from O, K, O with both boxes checked. Taking customers away leaves O, O; taking
    // objects away leaves nothing. Checking customers again brings K for person 1, and objects
    // then complete the list.
    struct Click
    {
        QCheckBox* TFOSucheRV::*box;
        std::uint64_t statements;
        QStringList kinds;
    } clicks[] = {
        {&TFOSucheRV::CBKunde, 0, {s("O"), s("O")}},          // unchecked: fetched rows hidden
        {&TFOSucheRV::CBObjekt, 0, {}},                       // nothing left to show
        {&TFOSucheRV::CBKunde, 1, {s("K")}},                  // checked: asked of the server
        {&TFOSucheRV::CBObjekt, 1, {s("O"), s("K"), s("O")}}, // the procedure delivers one kind after the other
    };
    for (const Click& c : clicks) {
        before = fb::ExecutedStatementCount();
        (form.get()->*c.box)->click();
        EXPECT_EQ(fb::ExecutedStatementCount() - before, c.statements) << (form.get()->*c.box)->text().toStdString();
        EXPECT_EQ(kinds(), c.kinds) << (form.get()->*c.box)->text().toStdString();
    }
    EXPECT_EQ(form->LblNr->text(), s("ObjNr"));
}

TEST_F(PersonSucheTest, AKindBoxReopensAClosedResultWithTheLastSearch)
{
    type(form->EDName1, s("meie"));
    ASSERT_EQ(column("KENNUNG"), (QStringList{s("O"), s("O")}));
    // Three characters close the result; a box opens it again with the rows of the last search,
    // filtered by the boxes now checked.
    type(form->EDName1, s("mei"));
    ASSERT_FALSE(form->TAMaster->Active());
    // The first click checks CBPartei, the second unchecks CBObjekt. The reopened rows are both
    // objects, so they show in the first round and are filtered away in the second, when parties
    // alone are wanted.
    const struct
    {
        QCheckBox* TFOSucheRV::*box;
        QStringList kinds;
    } clicks[] = {
        {&TFOSucheRV::CBPartei, {s("O"), s("O")}}, // the last search asked for objects only
        {&TFOSucheRV::CBObjekt, {}},
    };
    for (const auto& c : clicks) {
        // Closed by hand before each click, as the first click has opened the result again and the
        // second could not show a reopening otherwise.
        form->TAMaster->Close();
        const int before = opens;
        (form.get()->*c.box)->click();
        EXPECT_TRUE(form->TAMaster->Active()) << (form.get()->*c.box)->text().toStdString();
        EXPECT_EQ(opens - before, 1) << (form.get()->*c.box)->text().toStdString();
        EXPECT_EQ(column("KENNUNG"), c.kinds) << (form.get()->*c.box)->text().toStdString();
    }
}

// A person kind and invoice mode exclude each other. "meil" finds person 3, entered solely as a
// party, so the P shows that the person statement ran.
TEST_F(PersonSucheTest, CheckingAPersonKindLeavesInvoiceMode)
{
    form->CBRechnung->click();
    ASSERT_TRUE(form->InvoiceStatement());
    form->CBPartei->click();
    EXPECT_FALSE(form->CBRechnung->isChecked());
    EXPECT_FALSE(form->InvoiceStatement()); // the person statement, not the invoices' under person kinds
    EXPECT_FALSE(form->PARechnung->isVisibleTo(form.get()));
    EXPECT_TRUE(form->EDTel->isVisibleTo(form.get()));
    type(form->EDName1, s("meil"));
    EXPECT_EQ(column("KENNUNG"), QStringList{s("P")});
}

// The listener hangs on the message handler the form broadcasts through. Opening may broadcast
// more than once, so there the last value counts; a single key press must then add exactly one.
TEST_F(PersonSucheTest, EveryRowChangeBroadcastsTheObjectNumber)
{
    TMM mm;
    std::vector<QVariant> scrolls;
    auto* listener = new TZPMessageSource(&mm);
    listener->SetMessageHandler(mm.ZP());
    listener->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_SEARCH_SCROLL) scrolls.push_back(m.Value);
    });
    type(form->EDName1, s("meie"));
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back(), QVariant(QVariantList{1, s("101")}));
    const size_t before = scrolls.size();
    press(form.get(), Qt::Key_Down);
    ASSERT_EQ(scrolls.size(), before + 1);
    EXPECT_EQ(scrolls.back(), QVariant(QVariantList{1, s("102")}));
}

TEST_F(PersonSucheTest, KeysMoveSearchAndTake)
{
    type(form->EDName1, s("meie"));
    struct Step
    {
        int key;
        const char* nummer;
        std::uint64_t statements;
    } steps[] = {
        {Qt::Key_Down, "102", 0}, {Qt::Key_Up, "101", 0},     {Qt::Key_PageDown, "102", 0},
        {Qt::Key_PageUp, "101", 0}, {Qt::Key_F9, "101", 1}, // "Suchen" fetches anew with all fields
    };
    for (const Step& step : steps) {
        const std::uint64_t before = fb::ExecutedStatementCount();
        press(form.get(), step.key);
        EXPECT_EQ(form->TAMaster->FieldByName(s("NUMMER"))->AsString(), s(step.nummer)) << step.key;
        EXPECT_EQ(fb::ExecutedStatementCount() - before, step.statements) << step.key;
    }
    // The grid's own cursor keys stay the grid's; Enter in the grid takes the row.
    form->TAMaster->Next();
    press(form->Grid, Qt::Key_Return);
    EXPECT_EQ(form->ModalResult, 1);
    // Result is the object number here, not an ID as in the account search.
    EXPECT_EQ(form->Result.toString(), s("102"));
}

// A fresh form has its focus in EDName1; the test moves it to the street field, so that the return
// shows. The street follows the typing rule too: "haupt" is long enough to open the result.
TEST_F(PersonSucheTest, ClearFieldsFocusesTheFieldOfTheStart)
{
    EXPECT_EQ(form->focusWidget(), form->EDName1);
    form->EDStrasse->setFocus();
    type(form->EDStrasse, s("haupt"));
    ASSERT_TRUE(form->TAMaster->Active());
    form->BtnClearClick();
    EXPECT_TRUE(form->EDStrasse->text().isEmpty());
    EXPECT_FALSE(form->TAMaster->Active());
    EXPECT_EQ(form->focusWidget(), form->EDName1);
}

// Two things are stored at two moments: the boxes when the form is hidden, the grid layout when it
// is destroyed. They also come back separately, the layout with the new form and the boxes with
// its first showing.
TEST_F(PersonSucheTest, KindBoxesAndGridLayoutAreKeptForTheUser)
{
    form->show(); // the first showing restores what is stored
    form->CBRechnung->click();
    QList<TZPGridColumn> columns = form->Grid->EffectiveColumns();
    for (TZPGridColumn& c : columns)
        if (c.FieldName == s("SUCHNAME")) c.Visible = false;
    form->Grid->SetColumns(columns);
    form->BtnCancelClick(); // hides the form: the boxes are stored
    form.reset();           // the layout is stored when the form goes

    TZPAppStorage storage;
    EXPECT_TRUE(storage.ReadBoolean(s("FOSuche\\"), s("CBRechnung.checked")));
    // Read with the default true, so the false must come from the storage and not from a missing
    // entry.
    EXPECT_FALSE(storage.ReadBoolean(s("FOSuche\\"), s("CBObjekt.checked"), true));

    form.reset(TFOVater::CreateForm<TFOSuche>());
    for (const TZPGridColumn& c : form->Grid->EffectiveColumns())
        if (c.FieldName == s("SUCHNAME")) {
            EXPECT_FALSE(c.Visible);
        }
    form->show();
    EXPECT_TRUE(form->CBRechnung->isChecked());
    EXPECT_FALSE(form->CBObjekt->isChecked());
    EXPECT_TRUE(form->InvoiceStatement()); // the restored choice has its statement
    EXPECT_TRUE(form->PARechnung->isVisible());
}

} // namespace

namespace {

using SucheFBTest = SucheFormTest<TFOSucheFB>;

// NUMMER/ID of every row.
QStringList objectsAndAppointments(data::DataSet* ds)
{
    // An object without an appointment has an empty ID and yields "102/". The cursor is left at
    // the end, so a caller who needs a certain row has to locate it.
    QStringList out;
    if (!ds->Active()) return out;
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->FieldByName(s("NUMMER"))->AsString() + u'/' + ds->FieldByName(s("ID"))->AsString();
    return out;
}

TEST_F(SucheFBTest, ReturnsTheInspectionAppointmentOfTheTypedOccupant)
{
    type(form->EDName1, s("meie"));
    // Sweep appointments (type 1) are no inspections: the property without one shows once, empty.
    EXPECT_EQ(objectsAndAppointments(form->TAMaster), (QStringList{s("101/502"), s("102/")}));
    // The listing has left the cursor at the end, so row 502 is looked up first. DATUM holds 10:00
    // as well but shows the day alone; OK returns the appointment's ID, not the object number.
    ASSERT_TRUE(form->TAMaster->Locate(s("ID"), 502, {}));
    EXPECT_EQ(form->TAMaster->FieldByName(s("DATUM"))->DisplayText(), s("06.05.2024"));
    EXPECT_EQ(form->TAMaster->FieldByName(s("KATEGORIE"))->AsString(), s("Feuerbeschau"));
    form->BtnOKClick();
    EXPECT_EQ(form->Result.toInt(), 502);
}

TEST_F(SucheFBTest, TheNumberFiltersTheAppointmentStatement)
{
    type(form->EDNr, s("101"));
    EXPECT_FALSE(form->TAMaster->Active()); // three characters
    // The button searches whatever the length; the limit of four characters holds for typing.
    // Object 101 appears with 502, its sole inspection.
    form->BtnSuchenClick();
    EXPECT_EQ(objectsAndAppointments(form->TAMaster), QStringList{s("101/502")});
    EXPECT_FALSE(form->CBRechnung->isVisibleTo(form.get()));
    EXPECT_EQ(form->InvoiceStatement(), false);
}

} // namespace
