// The comma filter frame and the small search forms: the typing rule (close below 4 characters, search
// at the fourth, locate afterwards), OK and Abbruch, the LIKE conditions with typed apostrophes, and the
// account search with and without "Nur aktive Konten durchsuchen".
#include "components/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/TDMDBConnect.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPFilter.h"
#include "platform/data/Field.h"
#include "shell/FormBasisSuche.h"
#include "shell/FrameKommaFilter.h"
#include "shell/FormSucheRV.h"
#include "platform/core/BuildPaths.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// Parts are split at commas and trimmed, and those that are not whole numbers are dropped: " 1,
// 3,x,,4 " gives "1,3,4", and "1.5,2" keeps only the 2. Kept parts stay as typed, so "+5,007" is
// not rewritten and a repeated 3 remains.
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
        // OnChange is already set here, so an event raised by setText itself would also show up in
        // the list compared below.
        frame.EDFilterarten->setText(s(c.text));
        if (c.added)
            frame.AddFilterNumbers(s(c.added));
        else
            frame.EDFilterartenExit();
        EXPECT_EQ(frame.EDFilterarten->text(), s(c.result)) << c.text;
        EXPECT_EQ(events, QStringList{s(c.result)}) << c.text; // one event, also for an empty list
    }
}

// AddLikeCondition upper-cases the text, doubles its apostrophe, appends % and also puts the field
// into the sort order. GetLikeParam turns a leading blank into %, so " 664" is found anywhere in
// the value, while blanks alone give a null value.
TEST(SucheForms, LikeConditionDoublesTypedApostrophes)
{
    TFOBasisFIBSuche form;
    form.AddLikeCondition(s("NAME1"), s("o'brien"));
    ASSERT_EQ(form.FLTFilter->Conditions().count(), 1);
    EXPECT_EQ(form.FLTFilter->Conditions().at(0).text, s("(UPPER(NAME1) LIKE UPPER('O''BRIEN%'))"));
    EXPECT_EQ(form.FLTOrder->Order().at(0), s("NAME1"));
    EXPECT_TRUE(TFOBasisFIBSuche::GetLikeParam(s("  ")).isNull());
    EXPECT_EQ(TFOBasisFIBSuche::GetLikeParam(s(" 664")).toString(), s("%664%"));
}

// The suite shares one database, filled once, so a test must leave its rows unchanged for the next
// one. Connection, form and open count are new for each test.
class KontoSucheTest : public ::testing::Test
{
protected:
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        // The names sort differently from the IDs: "Zählerstand 10" is ID 12 and comes before ID
        // 11, so a wrong order shows in the results. ID 13 is the one inactive account; ID 14 has
        // an apostrophe, doubled here for the SQL literal.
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
    // Counted in BeforeOpen, which tells a new search from mere locating in the open result.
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
        // Reverse order of SetUp: the form and its data set go while the connection still exists.
        form.reset();
        connection.reset();
    }

    // Walks the whole result and leaves the cursor at its end, so check the current row before
    // calling this. A closed data set gives an empty list.
    QStringList column(const char* name)
    {
        QStringList out;
        data::DataSet* ds = form->TAMaster;
        if (!ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(s(name))->AsString();
        return out;
    }

    // Feeds the text in character by character, because the typing rule depends on the lengths
    // passed on the way.
    static void type(QLineEdit* edit, const QString& text)
    {
        // A text that continues the present one is only extended: from "zäh" to "zähl" the loop
        // starts at 4 and sets the text once. Otherwise the edit is cleared and typing starts at
        // length 1. The same text again changes nothing, as the start lies past the end.
        const qsizetype from = text.startsWith(edit->text()) ? edit->text().size() + 1 : 1;
        if (from == 1) edit->clear();
        for (qsizetype i = from; i <= text.size(); ++i)
            edit->setText(text.left(i));
    }
};

// The steps run on one form, each starting from the text and result the last one left. The
// expected opens are running totals, so a 1 in the later steps means that no further search took
// place.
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
    // "zählerstand 2" and "zählerstand x" both have 13 characters. Passing the second through type
    // would clear the edit and reach the fourth character again, which would open the result a
    // second time.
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
    // Sorted by name: "10" (ID 12), "20" (ID 11), and "alt" (ID 13) last, once inactive accounts
    // are included. ID 14 begins with "Zwi" and does not match.
    EXPECT_EQ(column("ID"), (QStringList{s("12"), s("11")}));
    form->CBNurAktive->setChecked(false);
    form->BtnSuchenClick();
    EXPECT_EQ(column("ID"), (QStringList{s("12"), s("11"), s("13")}));
}

// The search already runs at "zwis"; the apostrophe is the eleventh character and meets an open
// result, so it goes through locating.
TEST_F(KontoSucheTest, ApostropheInTheNameIsFound)
{
    type(form->EDName1, s("zwischen o'b"));
    EXPECT_EQ(column("ID"), QStringList{s("14")});
}

// "9010" has four characters, so typing it opens the result and OK takes the ID of the row found,
// 12. Cancel must then discard that earlier Result.
TEST_F(KontoSucheTest, OkGivesTheIdAndAClosedResultNothing)
{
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
    // mkpath also succeeds when the folder already exists, so repeated runs pass.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + s("/suche-buchhaltungskonto.png")));
}

TEST_F(KontoSucheTest, ClearFieldsClosesAndEmpties)
{
    type(form->EDName1, s("zähl"));
    form->BtnClearClick();
    EXPECT_TRUE(form->EDName1->text().isEmpty());
    EXPECT_FALSE(form->TAMaster->Active());
    EXPECT_EQ(form->FLTFilter->Conditions().count(), 0);
}

} // namespace

namespace {

// Same pattern as KontoSucheTest, for the person and invoice search: one filled database for the
// suite, a new connection and form for each test.
class PersonSucheTest : public ::testing::Test
{
protected:
    static inline std::unique_ptr<SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<SchemaTestDatabase>();
        // "meie" matches Meier and Meierhof, the residents of objects 101 and 102, but not Meiler,
        // who is entered in PARTEI. The invoice carries its own customer name, O'Brien, which no
        // PERSON row has, so a hit on it comes from RECHNUNG.
        for (const char* sql : {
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
             })
            temp->db().executeImmediate(s(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TFOSuche> form;
    int opens = 0;

    void SetUp() override
    {
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        form.reset(TFOVater::CreateForm<TFOSuche>());
        form->TAMaster->BeforeOpen = [this](data::DataSet&) { ++opens; };
    }
    void TearDown() override
    {
        form.reset();
        connection.reset();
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

TEST_F(PersonSucheTest, TypingRuleAndKinds)
{
    struct Step
    {
        const char* typed;
        bool open;
        int opens;
        const char* current; // NAME1 of the current row
    } steps[] = {
        {"mei", false, 0, nullptr},
        {"meie", true, 1, "Meier"},
        {"meierh", true, 1, "Meierhof"}, // located, not searched again
    };
    for (const Step& step : steps) {
        type(form->EDName1, s(step.typed));
        EXPECT_EQ(form->TAMaster->Active(), step.open) << step.typed;
        EXPECT_EQ(opens, step.opens) << step.typed;
        if (step.current) {
            EXPECT_EQ(form->TAMaster->FieldByName(s("NAME1"))->AsString(), s(step.current));
        }
    }
    // Locating Meierhof did not narrow the result: the row of Meier, object 101, is still in it.
    EXPECT_EQ(column("NUMMER"), (QStringList{s("101"), s("102")})); // objects only

    form->EDName1->clear();
    // Four characters, but the leading % keeps the result closed, so OK has no row to return.
    type(form->EDName1, s("%mei"));
    EXPECT_FALSE(form->TAMaster->Active());
    form->BtnOKClick();
    EXPECT_FALSE(form->Result.isValid());
}

TEST_F(PersonSucheTest, InvoiceModeOnAndOff)
{
    form->CBRechnung->click();
    EXPECT_FALSE(form->CBObjekt->isChecked());
    // The form is not shown yet, so isVisible would be false for its children in either mode;
    // isVisibleTo ignores that.
    EXPECT_FALSE(form->EDTel->isVisibleTo(form.get()));
    form->EDJahr->setText(s("2024"));
    form->EDFirma->setText(s("1"));
    form->EDRechNr->setText(s("0"));
    // Emptied first so that the loop checks only what the next call adds: a RechNr of 0 must not
    // become a condition.
    form->FLTFilter->ClearConditions();
    form->SetSearchConditions();
    for (const auto& c : form->FLTFilter->Conditions().items())
        EXPECT_FALSE(c.text.contains(s("RechNr"), Qt::CaseInsensitive)) << c.text.toStdString();
    form->FLTFilter->ClearConditions();
    // With four characters the apostrophe is part of the search text itself, not only of a later
    // locate.
    type(form->EDName1, s("o'br"));
    EXPECT_EQ(column("RENR"), QStringList{s("2024/1/5")});

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    form->show();
    EXPECT_TRUE(form->grab().save(folder + s("/suche-rechnungen.png")));

    // Leaving invoice mode selects objects and customers and brings the EDTel field back.
    form->CBRechnung->click();
    EXPECT_TRUE(form->CBObjekt->isChecked());
    EXPECT_TRUE(form->CBKunde->isChecked());
    EXPECT_FALSE(form->CBPartei->isChecked());
    EXPECT_FALSE(form->CBKontakt->isChecked());
    EXPECT_TRUE(form->EDTel->isVisibleTo(form.get()));
    form->BtnClearClick();
    type(form->EDName1, s("meie"));
    EXPECT_TRUE(form->grab().save(folder + s("/suche-personen.png")));
}

} // namespace
