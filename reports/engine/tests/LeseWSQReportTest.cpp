// The report variant of the dataset-definition reader against a schema database and the real engines:
// extra calculated fields from a template's variable category, parameters from the template's
// variables, the four script functions.
#include "reports/engine/DatenLeseWSQReport.h"

#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "platform/reportkit/Report.h"
#include "reports/engine/TDMFRBasis.h"
#include "reports/engines/TDMREPEngine2.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/interfaces/ICalcStatistik.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/tests/ListStandIns.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// One database serves the whole test program and is created on first use, since building the
// schema for each test would be slow. The tests share its three customers and must leave them
// unchanged.
schema::testing::SchemaTestDatabase& readerDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("wsqreport.fdb"));
        for (const char* sql : {"INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (1, '100', 'MAIER')",
                                "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (2, '101', 'HUBER')",
                                "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (3, '102', 'BERGER')"})
            created->db().executeImmediate(QString::fromLatin1(sql));
        return created;
    }();
    return *db;
}

// The block name matters twice: the data set becomes the component "TAKunden", and a variable
// category of the same name supplies extra fields. ORDER BY fixes 100 as the first number,
// followed by 101.
const char* const kKunden = "[Kunden]\n"
                            "SELECT ID, NUMMER, SUCHCODE FROM KUNDE ORDER BY ID\n"
                            "(END)\n"
                            "[END]\n";

// The two parameters are joined by OR, so one of them may be null and the other still finds its
// record.
const char* const kKundenMitParametern = "[Kunden]\n"
                                         "SELECT ID, NUMMER FROM KUNDE WHERE ID = :KID OR NUMMER = :NUMMER\n"
                                         "(END)\n"
                                         "[END]\n";

class LeseWSQReportTest : public ::testing::Test
{
protected:
    // The connection is opened before the reader is created, as loading a definition opens data
    // sets at once. Message boxes are answered with OK so that no dialog can halt the run.
    void SetUp() override
    {
        auto& db = readerDatabase();
        connection = std::make_unique<TDMDBConnect>();
        connection->SetDatabaseName(db.path());
        connection->DBParams() << s("user_name=") + db.params().user << s("password=") + db.params().password;
        connection->OpenDatabase();
        owner.setObjectName(s("DMReport"));
        reader = CreateDataModule<TDMLeseWSQReport>(&owner);
        SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrOk); });
    }
    // The reader goes first because it refers to an engine, and the connection goes last because
    // data sets may still be using it. Deleting a null engine does nothing, so tests may leave
    // either one out.
    void TearDown() override
    {
        SetMessageDlgFunction(nullptr);
        delete reader;
        delete engine4;
        delete engine2;
        connection.reset();
    }
    // Makes the engine whose template has a category "Kunden" with two variables. The fixture
    // deletes it in TearDown, so call this once per test; a second call would lose the first
    // engine.
    TDMREPEngine4* Engine4WithKundenVariables()
    {
        engine4 = TDMREPEngineBasis::Create<TDMREPEngine4>(nullptr);
        reportkit::ReportTemplate tmpl;
        tmpl.variableCategories.push_back(
            {s("Kunden"), {{s("Anrede"), s("'Herr'")}, {s("Briefkopf"), s("'Kopf'")}}});
        engine4->frxReport->setTemplate(tmpl);
        return engine4;
    }
    // Gives null until a definition with the block "Kunden" has been loaded.
    TZPDataSet* Kunden() const
    {
        return qobject_cast<TZPDataSet*>(FindModuleComponent(reader, s("TAKunden")));
    }

    listtest::RegisteredListParts parts;
    std::unique_ptr<TDMDBConnect> connection;
    QObject owner;
    TDMLeseWSQReport* reader = nullptr;
    TDMREPEngine4* engine4 = nullptr;
    TDMREPEngine2* engine2 = nullptr;
};

TEST_F(LeseWSQReportTest, AVariableCategoryOfTheBlocksNameGivesCalculatedTextFields)
{
    // Set before loading, because the calculated fields are added from the variable category when
    // the definition is read.
    reader->SetEngine(Engine4WithKundenVariables());
    QStringList calculated;
    // the template's CalcDataSet fills the extra fields through the script functions
    reader->SetOnCalcDataSet([this, &calculated](const QString& name) {
        calculated << name;
        QVariantList nummer{s("kunden"), s("NUMMER")};
        QVariant value;
        reader->ExecuteUserFunction(s("GetDataSetValue"), nummer, value);
        QVariantList set{s("Kunden"), s("Briefkopf"), s("Kunde ") + value.toString()};
        reader->ExecuteUserFunction(s("SetDataSetValue"), set, value);
    });
    reader->LoadDefinition(QString::fromLatin1(kKunden), s("DMREPAuswahl"), false);

    TZPDataSet* ds = Kunden();
    ASSERT_TRUE(ds);
    ASSERT_TRUE(ds->Active());
    // The extra fields follow the columns of the query, in the order of the template's variables.
    EXPECT_EQ(ds->FieldNames(),
              (QStringList{s("ID"), s("NUMMER"), s("SUCHCODE"), s("Anrede"), s("Briefkopf")}));
    for (const char* name : {"Anrede", "Briefkopf"}) {
        data::Field* field = ds->FieldByName(QString::fromLatin1(name));
        EXPECT_TRUE(field->Calculated()) << name;
        EXPECT_EQ(field->Size(), 255) << name;
        EXPECT_NE(dynamic_cast<data::StringField*>(field), nullptr) << name;
    }
    EXPECT_EQ(ds->FieldByName(s("NUMMER"))->AsString(), s("100"));
    EXPECT_EQ(ds->FieldByName(s("Briefkopf"))->AsString(), s("Kunde 100"));
    // Moving on calculates the fields again, so Briefkopf now follows the second customer's
    // number.
    ds->Next();
    EXPECT_EQ(ds->FieldByName(s("Briefkopf"))->AsString(), s("Kunde 101"));
    ASSERT_FALSE(calculated.isEmpty());
    // The handler is given the component's name with its TA prefix, while the script functions
    // above take the block's name.
    EXPECT_EQ(calculated.first().compare(s("TAKunden"), Qt::CaseInsensitive), 0);
}

// With this engine the same definition yields just the columns of the query, as no variable
// category adds to them.
TEST_F(LeseWSQReportTest, BandTemplatesAddNoFields)
{
    engine2 = TDMREPEngineBasis::Create<TDMREPEngine2>(nullptr);
    reader->SetEngine(engine2);
    reader->LoadDefinition(QString::fromLatin1(kKunden), s("DMREPAuswahl"), false);
    ASSERT_TRUE(Kunden());
    EXPECT_EQ(Kunden()->FieldNames(), (QStringList{s("ID"), s("NUMMER"), s("SUCHCODE")}));
}

TEST_F(LeseWSQReportTest, RefreshParamsTakesTheTemplatesVariablesAndNullWithoutOne)
{
    reader->LoadDefinition(QString::fromLatin1(kKundenMitParametern), s("DMREPAuswahl"), false);
    TZPDataSet* ds = Kunden();
    ASSERT_TRUE(ds);
    // A value other than null, so that "left alone" and "set to null" can be told apart in the
    // steps below.
    ds->ParamByName(s("NUMMER")).SetValue(s("102"));
    reader->RefreshParams();
    EXPECT_EQ(ds->ParamByName(s("NUMMER")).Value(), QVariant(s("102")))
        << "without an engine nothing changes";

    // KID now has a variable and NUMMER has none. Refreshing sets the first to 2 and the second to
    // null, overwriting the "102" from above.
    reader->SetEngine(Engine4WithKundenVariables());
    engine4->SetVariable(s("KID"), 2);
    QVariantList params;
    QVariant result;
    ASSERT_TRUE(reader->ExecuteUserFunction(s("REFRESHPARAMS"), params, result));
    EXPECT_TRUE(ds->ParamByName(s("NUMMER")).Value().isNull());
    EXPECT_EQ(ds->ParamByName(s("KID")).Value().toInt(), 2);
    ASSERT_TRUE(ds->Active()) << "an open data set is opened again";
    // A comparison with null is never true in SQL, so ID = 2 alone decides and exactly the
    // customer with number 101 remains.
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(s("NUMMER"))->AsString(), s("101"));
}

// Needs neither an engine nor a definition. The function name is given in lower case, as names are
// matched without regard to case.
TEST_F(LeseWSQReportTest, GetStatusColorGivesTheStatusColours)
{
    const struct
    {
        // Statuses 101 and 103 share a colour, and 0, a status without one of its own, gives the
        // same 0 as 107.
        int status;
        int color;
    } cases[] = {{101, 0x808000}, {103, 0x808000}, {102, 8421504}, {104, 12632256},
                 {105, 0x00FFFF}, {106, 255},      {107, 0},       {0, 0}};
    for (const auto& c : cases) {
        QVariantList params{c.status};
        QVariant result;
        ASSERT_TRUE(reader->ExecuteUserFunction(s("getstatuscolor"), params, result));
        EXPECT_EQ(result.toInt(), c.color) << c.status;
    }
}

TEST_F(LeseWSQReportTest, DataSetValuesByTableAndFieldName)
{
    reader->LoadDefinition(QString::fromLatin1(kKunden), s("DMREPAuswahl"), false);
    QVariant result;
    QVariantList unknown{s("Rechnungen"), s("NUMMER")};
    // The call counts as handled although the table is missing, so an unset result is the sole
    // sign of it. This has to come first, while result is still empty.
    ASSERT_TRUE(reader->ExecuteUserFunction(s("GetDataSetValue"), unknown, result));
    EXPECT_FALSE(result.isValid()) << "an unknown table leaves the value unassigned";

    QVariantList known{s("KUNDEN"), s("suchcode")};
    ASSERT_TRUE(reader->ExecuteUserFunction(s("GetDataSetValue"), known, result));
    EXPECT_EQ(result.toString(), s("MAIER"));

    // A missing field throws, unlike a missing table.
    QVariantList badField{s("Kunden"), s("GIBTSNICHT")};
    EXPECT_ANY_THROW(reader->ExecuteUserFunction(s("GetDataSetValue"), badField, result));

    // Here the data set is merely being browsed. The same function succeeds inside the calculation
    // handler of the first test.
    QVariantList set{s("Kunden"), s("SUCHCODE"), s("MEIER")};
    EXPECT_ANY_THROW(reader->ExecuteUserFunction(s("SetDataSetValue"), set, result))
        << "only a data set in edit or insert state takes a value";

    QVariantList none;
    // False tells the caller that the name is not one of the reader's functions, so it can look
    // elsewhere.
    EXPECT_FALSE(reader->ExecuteUserFunction(s("UF_Gedruckt"), none, result)) << "left to the module";
}

TEST_F(LeseWSQReportTest, AReportModuleMakesTheReaderAndOffersItsFunctionsToTheEngine)
{
    // The module obtains its reader through the class registry, so the creator has to be
    // registered before CreateWSQReader.
    RegisterReportDataReader();
    auto* module = CreateDataModule<TDMFR>(nullptr);
    module->CreateWSQReader();
    auto* own = dynamic_cast<TDMLeseWSQReport*>(module->WSQReader());
    ASSERT_TRUE(own);
    // As a child of the module the reader is deleted with it and needs no delete of its own.
    EXPECT_EQ(own->parent(), module);
    EXPECT_EQ(own->Transaction(), module->ReadTransaction()) << "it reads in the module's read transaction";
    module->SetEngine(Engine4WithKundenVariables());
    // Signature and description are registered as a pair, and both must match exactly.
    EXPECT_TRUE(engine4->RegisteredFunctions.contains(
        {s("function GetStatusColor(ColorID: Integer): TColor"),
         s("Gibt für den Erledigungsstatus die zugeordnete Farbe zurück. Parameter: StatusID")}));
    EXPECT_TRUE(engine4->RegisteredFunctions.contains(
        {s("procedure RefreshParams"), s("Aktualisiert die Query-Parameter der Datasets")}));
    QVariantList params{104};
    QVariant result;
    // Calling an empty std::function would throw, so the test stops here if SetEngine installed no
    // handler.
    ASSERT_TRUE(engine4->OnUserFunction);
    EXPECT_TRUE(engine4->OnUserFunction(s("GetStatusColor"), params, result));
    EXPECT_EQ(result.toInt(), 12632256);
    delete module;
    // The registry is shared by the whole program; without this the creator would remain for later
    // tests.
    ClassRegistry<TReportDataReaderCreator>::Unregister(s("TDMLeseWSQReport"));
}

// Records the calls in order instead of showing anything. It derives from QObject so that the
// report module can become its parent and name it, and AskParameters returns true so that the run
// goes on.
class StatistikStandIn : public QObject, public ICalcStatistik
{
public:
    void Clear() override { calls << s("Clear"); }
    bool AskParameters() override
    {
        calls << s("AskParameters");
        return true;
    }
    void AddObjekt(const QString& Nummer) override { calls << s("AddObjekt ") + Nummer; }
    void ShowChart() override { calls << s("ShowChart"); }
    QStringList calls;
};

// The template's statistics functions reach one statistics module, made on first use under the report
// module and named after it.
TEST_F(LeseWSQReportTest, AReportModuleRunsTheWorkStatisticsThroughOneStatisticsModule)
{
    int made = 0;
    StatistikStandIn* statistik = nullptr;
    // The factory holds references to two local variables, so it must not stay registered beyond
    // this test.
    RegisterShellPart<ICalcStatistik>(s("TDMCalcStatistik"), [&](QWidget*) -> ICalcStatistik* {
        ++made;
        statistik = new StatistikStandIn;
        return statistik;
    });
    auto* module = CreateDataModule<TDMFR>(nullptr);
    module->SetEngine(Engine4WithKundenVariables());
    EXPECT_TRUE(engine4->RegisteredFunctions.contains(
        {s("procedure UF_CalcStatistik(Objekt: String)"),
         s("Legt für das übergebene Objekt einen Datensatz im Statistik-Modul an")}));
    QVariant result;
    // Clearing causes two calls, Clear and AskParameters; the other two functions cause one each.
    // An invalid QVariant stands for "no argument" and leaves the parameter list empty.
    for (const auto& [name, argument] : {std::pair{"uf_clearstatistik", QVariant()},
                                         std::pair{"UF_CalcStatistik", QVariant(s("W1"))},
                                         std::pair{"UF_ShowStatistik", QVariant()}}) {
        QVariantList params;
        if (argument.isValid()) params << argument;
        EXPECT_TRUE(engine4->OnUserFunction(QString::fromLatin1(name), params, result)) << name;
    }
    // Has to stop the test on failure, as statistik is still null if the factory never ran.
    ASSERT_EQ(made, 1);
    EXPECT_EQ(statistik->calls, (QStringList{s("Clear"), s("AskParameters"), s("AddObjekt W1"), s("ShowChart")}));
    EXPECT_EQ(statistik->parent(), module);
    EXPECT_EQ(statistik->objectName(), module->objectName() + s("_STATISTIK"));
    // Deletes the statistics module too, being its parent, so statistik must not be used from here
    // on.
    delete module;
    // Replaces the factory with an empty one before the variables it refers to go out of scope.
    RegisterShellPart<ICalcStatistik>(s("TDMCalcStatistik"), {});
}

} // namespace
