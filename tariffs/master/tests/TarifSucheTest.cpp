// The tariff search on a real database: every field's condition (apostrophes included) and the order
// it gives, the current net price, the incremental locate with its values, the tariff number told to
// the other windows on scrolling, and the grid layout kept for the next run.
#include "components/grids/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMMRuvexa.h"
#include "tariffs/master/FormTarifSuche.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Rows come in the order of their references: the person before the address book entry that names
// it, suppliers before tariffs, tariffs before prices. A doubled apostrophe is SQL's way of
// writing one, so the stored name is O'Neill. Tariffs 200 and 2000 share a prefix on purpose: a
// search for 2000 must not bring 200.
const char* const kSucheZeilen[] = {
    "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1, 'Neill', 'Sean')",
    "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (1, 1, 'Holzbau O''Neill', 'Lieferant')",
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (2, 'Kaminwerk', 'Hersteller')",
    "INSERT INTO TARIF (TARIFNR, NAME, NAMEKEHRBUCH, ARTIKELMATCHCODE, ARTTXT1, ORGTXT1) "
    "VALUES ('100', 'Kehrung Fang', 'Kehrbuch Fang', 'KEHR-FANG', 'Rohr', 'Kamine')",
    "INSERT INTO TARIF (TARIFNR, NAME, ARTIKELMATCHCODE, LIEFERID, ARTTXT1, ARTTXT2, ARTTXT3, ORGTXT1, ORGTXT2, "
    "ORGTXT3) VALUES ('200', 'Rauchrohr', 'ROHR-120', 1, 'Rohr', 'Bogen 45', 'Stahl', 'Zubehör', 'Rohre', "
    "'Edelstahl')",
    "INSERT INTO TARIF (TARIFNR, NAME, NAMERECH, LIEFERID, ARTTXT1, ORGTXT1, ORGTXT2, ORGTXT3) VALUES ('300', "
    "'O''Brien Aufsatz', 'Haube laut Rechnung', 2, 'Aufsatz', 'Kaminaufsatz', 'Aufsätze', 'Regenhaube')",
    "INSERT INTO TARIF (TARIFNR, NAME) VALUES ('2000', 'Messung')",
    // The current price of 200 is the standard class's newest row up to today.
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) "
    "VALUES (1, '200', 0, '2020-01-01', 10, 2)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (2, '200', 0, '2099-01-01', 99)",
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Eins')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (3, '200', 1, '2021-01-01', 50)",
};

class TarifSucheTest : public ::testing::Test
{
protected:
    // One database serves the whole suite because it is costly to build; the tests here send no
    // changes to its tables, so they don't depend on their order.
    static inline std::unique_ptr<schema::testing::SchemaTestDatabase> temp;

    static void SetUpTestSuite()
    {
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        // The literals hold umlauts, so they are read as UTF-8; read as Latin-1, "Zubehör" would
        // be stored garbled.
        for (const char* sql : kSucheZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    static void TearDownTestSuite() { temp.reset(); }

    // The test framework builds a new fixture object for each test, so each gets an empty registry
    // folder and a grid layout saved by one test cannot reach another.
    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    // Created with mm as its constructor argument and not deleted here, so the pointer must not be
    // used once mm is reset.
    TZPMessageSource* listener = nullptr;
    // Value and sender of the scroll messages since the last clear, oldest first.
    QList<std::pair<QVariant, QObject*>> scrolls;
    std::unique_ptr<TDMDBConnect> connection;
    std::unique_ptr<TFOTarifSuche> form;

    void SetUp() override
    {
        // Must come before mm and the form are created, so that what they read or write in the
        // registry stays in the temporary folder.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_SEARCH_SCROLL) scrolls << std::pair{m.Value, m.Sender};
        });
        // CreateForm is handed no connection, so this one has to exist and be attached before the
        // form is built.
        connection = std::make_unique<TDMDBConnect>();
        connection->DB().setParams(temp->params());
        connection->DB().attach();
        form.reset(TFOVater::CreateForm<TFOTarifSuche>());
    }
    // Takes things down in the reverse order of SetUp: the form goes while its connection and the
    // message bus still exist. The registry root is put back last, because a form's layout is kept
    // across its destruction and must land in the temporary folder.
    void TearDown() override
    {
        form.reset();
        connection.reset();
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    // Reads one field from all rows in result order. A closed dataset gives an empty list, just as
    // an empty result does, so a caller that cares must check Active itself. The walk leaves the
    // cursor at the end; tests that read fields afterwards do so on a result of one row.
    QStringList column(const char* name)
    {
        QStringList out;
        data::DataSet* ds = form->TAMaster;
        if (!ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out << ds->FieldByName(QString::fromLatin1(name))->AsString();
        return out;
    }
    // Imitates typing by setting one prefix after another, so the search runs on every keystroke.
    static void type(QLineEdit* edit, const QString& text)
    {
        // Text that continues what is in the field goes on from the next character: with "kami"
        // present, "kamine" starts at 5 and sets "kamin", then "kamine". Anything else starts at 1
        // after a clear. Repeating the same text sets nothing, as the start lies past its end.
        const qsizetype from = text.startsWith(edit->text()) ? edit->text().size() + 1 : 1;
        if (from == 1) edit->clear();
        for (qsizetype i = from; i <= text.size(); ++i)
            edit->setText(text.left(i));
    }
};

TEST_F(TarifSucheTest, EveryFieldSearchesItsColumnsAndOrdersByThem)
{
    // Compared as plain text further down, so even a change of letter case or spacing in the
    // form's SQL fails the test, although the server would treat it alike.
    const QString bezeichnung =
        s("u_StringCat(u_StringCat(T.NAME, T.NameKehrbuch, T.NameRech), u_stringcat(T.arttxt1, T.arttxt2, "
          "T.ArtTxt3), u_stringcat(T.Orgtxt1, T.Orgtxt2, T.OrgTxt3))");
    struct Case
    {
        QLineEdit* edit;
        const char* typed;
        QString expression;
        // The pattern as it stands in the SQL: upper case, apostrophes doubled, blanks turned into
        // %, and a % at the end. A leading blank thus searches inside the text: "kehrbuch" gives
        // KEHRBUCH% and misses tariff 100, whose joined text begins with "Kehrung Fang", while "
        // kehrbuch" gives %KEHRBUCH% and finds it.
        const char* pattern;
        const char* order;
        QStringList found;
    } cases[] = {
        {form->EDNr, "2000", s("T.TARIFNR"), "2000%", "T.TARIFNR", {s("2000")}},
        {form->EDMatchcode, "rohr", s("T.ARTIKELMATCHCODE"), "ROHR%", "T.ARTIKELMATCHCODE", {s("200")}},
        // The name field looks through all names, article texts and categories.
        {form->EDBezeichnung, "o'brien a", bezeichnung, "O''BRIEN%A%", "T.NAME", {s("300")}},
        {form->EDBezeichnung, " edelst", bezeichnung, "%EDELST%", "T.NAME", {s("200")}},
        {form->EDBezeichnung, " haube laut", bezeichnung, "%HAUBE%LAUT%", "T.NAME", {s("300")}},
        {form->EDBezeichnung, "kehrbuch", bezeichnung, "KEHRBUCH%", "T.NAME", {}},
        {form->EDBezeichnung, " kehrbuch", bezeichnung, "%KEHRBUCH%", "T.NAME", {s("100")}},
        {form->EDLieferant, "holzbau o'n", s("AB.Bezeichnung"), "HOLZBAU%O''N%", "AB.Bezeichnung", {s("200")}},
        {form->EDArt1, "aufs", s("T.ARTTXT1"), "AUFS%", "T.ARTTXT1", {s("300")}},
        {form->EDArt2, "boge", s("T.ARTTXT2"), "BOGE%", "T.ARTTXT2", {s("200")}},
        {form->EDArt3, "stah", s("T.ARTTXT3"), "STAH%", "T.ARTTXT3", {s("200")}},
        // Ordered by the category, not by the tariff number.
        {form->EDKategorie1, "kami", s("T.ORGTXT1"), "KAMI%", "T.ORGTXT1", {s("300"), s("100")}},
        {form->EDKategorie2, "rohr", s("T.ORGTXT2"), "ROHR%", "T.ORGTXT2", {s("200")}},
        {form->EDKategorie3, "rege", s("T.ORGTXT3"), "REGE%", "T.ORGTXT3", {s("300")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Empties the field of the previous case; otherwise its condition would still be there and
        // the count of one would not hold.
        form->BtnClearClick();
        c.edit->setText(s(c.typed)); // pasted: the whole text searches
        // Fatal on purpose, since the next check takes the first entry and needs it to exist.
        ASSERT_EQ(form->FLTFilter->Conditions().count(), 1);
        EXPECT_EQ(form->FLTFilter->Conditions().at(0).text,
                  s("(UPPER(") + c.expression + s(") LIKE UPPER('") + s(c.pattern) + s("'))"));
        ASSERT_EQ(form->FLTOrder->Order().count(), 1);
        EXPECT_EQ(form->FLTOrder->Order().at(0), s(c.order));
        EXPECT_FALSE(form->FLTOrder->Order().entries().at(0).descending);
        // Tells an empty result from a closed dataset, which column() reports alike; the
        // "kehrbuch" case expects no rows.
        EXPECT_TRUE(form->TAMaster->Active());
        EXPECT_EQ(column("TARIFNR"), c.found);
    }
}

TEST_F(TarifSucheTest, ResultCarriesSupplierAndCurrentNetPrice)
{
    type(form->EDLieferant, s("holz"));
    // Also secures the field checks below: with one row there is no doubt which record they read.
    ASSERT_EQ(column("TARIFNR"), QStringList{s("200")});
    const auto field = [&](const char* name) { return form->TAMaster->FieldByName(QString::fromLatin1(name)); };
    EXPECT_EQ(field("HAUPTBETRAG")->AsFloat(), 10.0); // neither the future row nor another class
    EXPECT_EQ(field("NEBENBETRAG")->AsFloat(), 2.0);
    EXPECT_EQ(field("ADRBUCH")->AsString(), s("Holzbau O'Neill"));
    EXPECT_EQ(field("ADRKATEGORIE")->AsString(), s("Lieferant"));
    EXPECT_FALSE(field("LTITELNAME")->AsString().isEmpty());
    // Pins just the surname, leaving the exact make-up of the title and name open.
    EXPECT_TRUE(field("LTITELNAME")->AsString().contains(s("Neill")));
    // mid() returns fewer entries when fewer exist, so the size shows a missing column before the
    // titles are compared.
    EXPECT_EQ(form->Grid->EffectiveColumns().mid(0, 4).size(), 4);
    QStringList titles;
    for (const TZPGridColumn& c : form->Grid->EffectiveColumns().mid(0, 4)) titles << c.Title;
    EXPECT_EQ(titles, (QStringList{s("Tarif"), s("Bezeichnung"), s("Nettopreis"), s("Kategorie")}));

    // A tariff without a current price is listed too.
    form->BtnClearClick();
    type(form->EDNr, s("2000"));
    ASSERT_EQ(column("TARIFNR"), QStringList{s("2000")});
    // A missing price must stay null and not turn into 0, which would read as a free tariff.
    EXPECT_TRUE(form->TAMaster->FieldByName(s("HAUPTBETRAG"))->IsNull());
}

TEST_F(TarifSucheTest, LocateValuesFollowTheFieldsOrder)
{
    // Filled out of order deliberately, so that the expected order can come from the form alone
    // and not from the order of input.
    const std::pair<QLineEdit*, const char*> filled[] = {
        {form->EDKategorie3, "k3"}, {form->EDNr, "nr"},     {form->EDArt2, "a2"},
        {form->EDLieferant, "lf"},  {form->EDBezeichnung, "bz"}, {form->EDMatchcode, "mc"},
    };
    for (const auto& [edit, text] : filled) {
        // Without the blocker every setText would start a search; here the texts are merely put in
        // place for GetLocateValues to read.
        const QSignalBlocker block(edit);
        edit->setText(s(text));
    }
    QStringList values;
    QString fields;
    form->GetLocateValues(values, fields);
    // Fields left empty, such as the first article text, add neither a value nor a name, so both
    // lists stay in step.
    EXPECT_EQ(values, (QStringList{s("nr"), s("mc"), s("bz"), s("lf"), s("a2"), s("k3")}));
    // These are names of the result's fields, not SQL columns: the supplier is ADRBUCH here but
    // AB.Bezeichnung in the condition. Each name ends in a semicolon, the last one too.
    EXPECT_EQ(fields, s("TARIFNR;ARTIKELMATCHCODE;NAME;ADRBUCH;ARTTXT2;ORGTXT3;"));

    form->BtnClearClick();
    // Emptied by hand, so that the check holds whether GetLocateValues replaces or appends.
    values.clear();
    fields.clear();
    form->GetLocateValues(values, fields);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_TRUE(fields.isEmpty());
}

TEST_F(TarifSucheTest, ScrollingTellsTheTariffNumberAndOkReturnsIt)
{
    type(form->EDKategorie1, s("kami"));
    // "kami" fits Kaminaufsatz (300) and Kamine (100); by category the first sorts ahead, so the
    // cursor starts on 300.
    ASSERT_EQ(form->TAMaster->FieldByName(s("TARIFNR"))->AsString(), s("300"));
    EXPECT_EQ(form->LblMess->text(), s("O'Brien Aufsatz"));
    // Drops the messages of the first search, so that what follows belongs to the typing below.
    scrolls.clear();

    // Typing on moves within the fetched rows, and every move is told with the tariff number.
    type(form->EDKategorie1, s("kamine"));
    EXPECT_EQ(form->TAMaster->FieldByName(s("TARIFNR"))->AsString(), s("100"));
    EXPECT_EQ(form->LblMess->text(), s("Kehrung Fang"));
    ASSERT_FALSE(scrolls.isEmpty());
    // Looks at the last message because "kamin" comes before "kamine" and may report a position of
    // its own.
    EXPECT_EQ(scrolls.last().first.toList(), (QVariantList{2, s("100")}));
    EXPECT_EQ(scrolls.last().second, form.get());

    scrolls.clear();
    // The cursor stands on 100, the second row, so this is a real move back to 300 and must be
    // told exactly once.
    form->TAMaster->First();
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0).first.toList().value(0).toInt(), 2);
    EXPECT_EQ(scrolls.at(0).first.toList().value(1).toString(), s("300"));

    form->BtnOKClick();
    EXPECT_EQ(form->Result.toString(), s("300"));
    // Cancelling after OK has to wipe the result already set, so a caller cannot take the old
    // number for a choice.
    form->BtnCancelClick();
    EXPECT_FALSE(form->Result.isValid());
}

TEST_F(TarifSucheTest, GridLayoutIsKeptForTheNextRun)
{
    type(form->EDArt1, s("rohr"));
    form->show();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(form->grab().save(folder + s("/suche-tarif.png")));

    // The list is a copy; hiding a column takes effect when it is handed back through SetColumns.
    QList<TZPGridColumn> columns = form->Grid->EffectiveColumns();
    columns[3].Visible = false; // KATEGORIE
    form->Grid->SetColumns(columns);
    // The form is destroyed before the registry is read, so the layout must have been written by
    // then at the latest.
    form.reset();
    Registry reg(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\Ruvexa\\SucheTarif"));

    // Stands for the next run: a new form over the same registry folder.
    form.reset(TFOVater::CreateForm<TFOTarifSuche>());
    QStringList hidden;
    // Goes through all columns, so it also shows that none but KATEGORIE is hidden.
    for (const TZPGridColumn& c : form->Grid->EffectiveColumns())
        if (!c.Visible) hidden << c.FieldName;
    EXPECT_EQ(hidden, QStringList{s("KATEGORIE")});
}

} // namespace
