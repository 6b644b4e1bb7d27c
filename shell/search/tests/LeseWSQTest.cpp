// The dataset definition reader on literal definition texts against the schema database: blocks,
// master links, preset filters and orders, switches, parameters, and the SQL editor of a list window.
#include "shell/search/DatenLeseWSQ.h"
#include "shell/search/ListeWSQ.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "shell/interfaces/tests/ListStandIns.h"
#include "shell/windows/FormParams.h"
#include "shell/windows/FormSQL.h"
#include "shell/windows/ListeBasisSQL.h"

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Built on first use and shared by the tests of this program run, so a test that changed rows
// would disturb the later ones. The expected values rest on these rows: customer 100 (MAIER) has
// invoices 1 and 2, customer 102 (BERGER) has invoice 3, and 101 (HUBER) has none.
schema::testing::SchemaTestDatabase& wsqDatabase()
{
    static auto db = [] {
        auto created = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("wsq.fdb"));
        for (const char* sql :
             {"INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (1, '100', 'MAIER')",
              "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (2, '101', 'HUBER')",
              "INSERT INTO KUNDE (ID, NUMMER, SUCHCODE) VALUES (3, '102', 'BERGER')",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG) VALUES (1, 2024, '100', 120.5)",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG) VALUES (2, 2025, '100', 80)",
              "INSERT INTO RECHNUNG (ID, JAHR, KUNDE, RECHNUNGSBETRAG) VALUES (3, 2025, '102', 45.25)"})
            created->db().executeImmediate(QString::fromLatin1(sql));
        return created;
    }();
    return *db;
}

// Gives each test a fresh connection and a fresh reader over the shared database. The reader's
// callbacks and the message boxes are collected in lists, so a test can compare what was reported
// and in which order.
class LeseWSQTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& db = wsqDatabase();
        connection = std::make_unique<TDMDBConnect>();
        connection->SetDatabaseName(db.path());
        connection->DBParams() << s("user_name=") + db.params().user << s("password=") + db.params().password;
        connection->OpenDatabase();
        owner.setObjectName(s("DMReport"));
        reader = CreateDataModule<TDMLeseWSQ>(&owner);
        reader->OnChange = [this](QObject* sender) { changes << sender; };
        reader->OnStateChange = [this](int state) { states << state; };
        // Takes the place of the modal message box, which would wait for a user; the text is kept
        // and the answer is OK.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and has to go before it does. The reader is deleted
        // while the connection still exists, since its data sets work on it.
        SetMessageDlgFunction(nullptr);
        delete reader;
        connection.reset();
    }

    // Null when the reader has no component of that name or the component is no data set; the
    // tests use this to show that a data set is gone.
    TZPDataSet* DataSet(const char* name) const
    {
        return qobject_cast<TZPDataSet*>(FindModuleComponent(reader, QString::fromLatin1(name)));
    }
    TLIBasisSQL* Window(int index) const { return reader->ListWindows().at(index); }
    // Reads the whole data set through its cursor and puts it back on the first row. A position
    // the caller had before is lost, and detail data sets follow the moves.
    static QStringList Column(TZPDataSet* ds, const char* field)
    {
        QStringList values;
        ds->First();
        while (!ds->Eof()) {
            values << ds->FieldByName(QString::fromLatin1(field))->AsString();
            ds->Next();
        }
        ds->First();
        return values;
    }

    // Declared first and therefore destroyed last, after the connection and the owner.
    listtest::RegisteredListParts parts;
    std::unique_ptr<TDMDBConnect> connection;
    QObject owner;
    TDMLeseWSQ* reader = nullptr;
    QList<QObject*> changes;
    QList<int> states;
    QStringList messages;
};

// Holds the oddities a definition may contain: a line before the first block, an empty line inside
// the SELECT, doubled semicolons, lower-case keywords, blanks around a block name and an equals
// sign, and an [end] that is not at the start of its line. The second SELECT has no (END);
// MASTERSOURCE follows it directly and must not end up in the statement.
const char* const kKundenUndRechnungen = "Kopfzeile, die nichts bedeutet\n"
                                         "[Kunden]\n"
                                         "SELECT ID, NUMMER, SUCHCODE FROM KUNDE\n"
                                         "\n"
                                         "ORDER BY NUMMER;;\n"
                                         "(END)\n"
                                         "FILTER=ON\n"
                                         "(FILTER)\n"
                                         "NUMMER >= '100'\n"
                                         "SUCHCODE <> 'HUBER'\n"
                                         "(END)\n"
                                         "ORDER=ON\n"
                                         "(ORDER)\n"
                                         "NUMMER DESC\n"
                                         "SUCHCODE\n"
                                         "(END)\n"
                                         "[END]\n"
                                         "  [Rechnungen]  \n"
                                         "  select ID, KUNDE, JAHR, RECHNUNGSBETRAG from RECHNUNG\n"
                                         "  where KUNDE = :NUMMER ;\n"
                                         "MASTERSOURCE = Kunden\n"
                                         "ende der Zeile [end]\n";

TEST_F(LeseWSQTest, BlocksBecomeNamedDataSetsWithMasterFilterAndLastOrder)
{
    // False means the definition was read anew; true is returned when the name was already loaded.
    // The state is 0 when loading begins and 1 when it is done.
    EXPECT_FALSE(reader->LoadWSQ(s("Report1"), QString::fromLatin1(kKundenUndRechnungen)));
    EXPECT_EQ(states, (QList<int>{0, 1}));
    EXPECT_EQ(reader->LoadedName(), s("Report1"));
    ASSERT_EQ(reader->ListWindows().size(), 2);
    EXPECT_TRUE(changes.isEmpty()) << "loading is no change";

    TZPDataSet* kunden = DataSet("takunden");
    TZPDataSet* rechnungen = DataSet("TARECHNUNGEN");
    ASSERT_TRUE(kunden && rechnungen) << "names looked up without regard to case";
    EXPECT_EQ(kunden->objectName(), s("TAkunden"));
    EXPECT_TRUE(FindModuleComponent(reader, s("SRKunden")));
    EXPECT_TRUE(qobject_cast<TZPFilter*>(FindModuleComponent(reader, s("FLTKunden"))));
    EXPECT_EQ(Window(0)->objectName(), s("FOKunden"));
    EXPECT_EQ(Window(0)->windowTitle(), s("Kunden"));
    EXPECT_EQ(Window(0)->SearchField(), s("ID")) << "the search is in the first column";

    // Empty lines dropped, every trailing ";" gone.
    EXPECT_EQ(kunden->SelectSQL(), s("SELECT ID, NUMMER, SUCHCODE FROM KUNDE\nORDER BY NUMMER"));
    EXPECT_EQ(rechnungen->SelectSQL(),
              s("select ID, KUNDE, JAHR, RECHNUNGSBETRAG from RECHNUNG\nwhere KUNDE = :NUMMER"));

    // Both conditions active; only the last order line sorts.
    EXPECT_EQ(Window(0)->ConditionList(), (QStringList{s("NUMMER >= '100'"), s("SUCHCODE <> 'HUBER'")}));
    EXPECT_TRUE(Window(0)->CBFilter()->isChecked());
    EXPECT_TRUE(Window(0)->ZPFilter()->Active());
    EXPECT_TRUE(Window(0)->CBOrder()->isChecked());
    EXPECT_EQ(Window(0)->SortFields(), s("SUCHCODE"));
    ASSERT_TRUE(kunden->Active());
    // The filter leaves 102 BERGER and 100 MAIER, and sorting by SUCHCODE puts BERGER first. Had
    // the ORDER BY NUMMER of the SELECT still decided, MAIER would lead.
    EXPECT_EQ(Column(kunden, "SUCHCODE"), (QStringList{s("BERGER"), s("MAIER")}));

    // The invoices follow the customer.
    EXPECT_EQ(rechnungen->DataSource(), FindModuleComponent(reader, s("SRKunden")));
    ASSERT_TRUE(rechnungen->Active());
    // Column() left the customers on BERGER, number 102, so :NUMMER selects invoice 3. One step on
    // is MAIER, number 100, with invoices 1 and 2.
    EXPECT_EQ(Column(rechnungen, "ID"), QStringList{s("3")});
    kunden->Next();
    EXPECT_EQ(Column(rechnungen, "ID"), (QStringList{s("1"), s("2")}));

    // Money columns show money, others do not.
    auto* betrag = dynamic_cast<data::FloatField*>(rechnungen->FieldByName(s("RECHNUNGSBETRAG")));
    ASSERT_TRUE(betrag);
    EXPECT_TRUE(betrag->ShowsCurrency());
}

// A block's master is looked up as SR plus the given name, without regard to case, among the
// reader's own components and in its owner as well. An unknown name is no error: the data set
// stays without a master.
TEST_F(LeseWSQTest, MasterSourceIsFoundInTheReaderThenInItsOwnerElseNone)
{
    auto* outer = new TZPDataSource(&owner);
    outer->setObjectName(s("SRAussen"));
    const struct
    {
        const char* master;
        const char* expected; // the master data source's name, empty: none
    } cases[] = {{"Erster", "SRErster"}, {"aussen", "SRAussen"}, {"Nirgends", ""}};
    int round = 0;
    for (const auto& c : cases) {
        const QString text =
            s("[Erster]\nSELECT ID FROM KUNDE\n[END]\n[Zweiter]\nSELECT ID FROM RECHNUNG\nMASTERSOURCE=") +
            QString::fromLatin1(c.master) + s("\n[END]\n");
        // Each round needs a name of its own, because loading the name already loaded would leave
        // the first definition in place.
        reader->LoadWSQ(s("R%1").arg(++round), text);
        TZPDataSet* second = DataSet("TAzweiter");
        ASSERT_TRUE(second) << c.master;
        const data::DataSource* master = second->DataSource();
        EXPECT_EQ(master ? master->objectName() : QString(), QString::fromLatin1(c.expected)) << c.master;
    }
}

// Three blocks with different switches. FENSTER=OFF minimises the window, FILTER=OFF lists the
// conditions without applying them, AKTIV=OFF keeps the data set closed, and OBJEKTAUSWAHL, though
// written inside a block, sets a flag of the whole reader.
TEST_F(LeseWSQTest, SwitchesFilterOffAktivOffFensterOffAndObjectSelection)
{
    reader->LoadWSQ(s("R"), s("[Kunden]\n"
                              "FENSTER=OFF\n"
                              "OBJEKTAUSWAHL\n"
                              "SELECT ID, SUCHCODE FROM KUNDE\n"
                              "(END)\n"
                              "FILTER=OFF\n"
                              "(FILTER)\n"
                              "SUCHCODE = 'MAIER'\n"
                              "SUCHCODE = 'HUBER'\n"
                              "(END)\n"
                              "[END]\n"
                              "[Rechnungen]\n"
                              "AKTIV=OFF\n"
                              "SELECT ID FROM RECHNUNG\n"
                              "[END]\n"
                              "[Offen]\n"
                              "SELECT ID FROM RECHNUNG\n"
                              "AKTIV=OFF\n"
                              "[END]\n"));
    EXPECT_TRUE(reader->ObjectSelection());
    TLIBasisSQL* kunden = Window(0);
    EXPECT_TRUE(kunden->windowState() & Qt::WindowMinimized);
    EXPECT_EQ(kunden->ConditionList().size(), 2) << "listed";
    EXPECT_FALSE(kunden->CBFilter()->isChecked());
    EXPECT_FALSE(kunden->ZPFilter()->Active());
    // The two conditions contradict each other, so no row could be left if they were applied; all
    // three customers show that they are not.
    EXPECT_EQ(Column(DataSet("TAkunden"), "ID").size(), 3) << "inactive conditions restrict nothing";
    EXPECT_FALSE(Window(1)->windowState() & Qt::WindowMinimized);

    EXPECT_FALSE(Window(1)->CBAktiv()->isChecked());
    EXPECT_FALSE(DataSet("TArechnungen")->Active());
    EXPECT_TRUE(Window(0)->CBAktiv()->isChecked());
    // A switch inside the SQL section acts and belongs to the SELECT too.
    EXPECT_FALSE(DataSet("TAoffen")->Active());
    EXPECT_EQ(DataSet("TAoffen")->SelectSQL(), s("SELECT ID FROM RECHNUNG\nAKTIV=OFF"));

    // The box opens and closes the data set, and follows it.
    Window(1)->CBAktiv()->click();
    EXPECT_TRUE(DataSet("TArechnungen")->Active());
    DataSet("TArechnungen")->Close();
    EXPECT_FALSE(Window(1)->CBAktiv()->isChecked());
}

// The server's refusal leaves LoadWSQ as an exception. The state stays at 0 and the name is not
// kept; therefore the same name R can be loaded again with a good SELECT instead of being taken as
// already loaded.
TEST_F(LeseWSQTest, RefusedSelectReachesTheCallerAndNothingCountsAsLoaded)
{
    EXPECT_THROW(reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT GIBTSNICHT FROM KUNDE\n[END]\n")),
                 std::exception);
    EXPECT_TRUE(reader->LoadedName().isEmpty());
    EXPECT_EQ(states, QList<int>{0});
    EXPECT_FALSE(reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT ID FROM KUNDE\n[END]\n"))) << "loads anew";
    EXPECT_TRUE(DataSet("TAkunden")->Active());
}

// Without [END] the window and the data set exist, but the SELECT is not assigned, so the data set
// stays closed. (Parameter) is not read as the parameter section here, hence X is no parameter.
TEST_F(LeseWSQTest, BlockWithoutEndKeepsItsDataSetWithoutSelect)
{
    EXPECT_FALSE(reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT ID FROM KUNDE\n(Parameter)\nX=1\n(END)\n")));
    ASSERT_EQ(reader->ListWindows().size(), 1);
    EXPECT_TRUE(DataSet("TAkunden")->SelectSQL().isEmpty());
    EXPECT_FALSE(DataSet("TAkunden")->Active());
    EXPECT_TRUE(reader->Params().isEmpty()) << "the parameter section lies inside the open block";
}

// A ? in front of a name makes a parameter of it, except inside quotation marks, as '?KEINER'
// shows. (Parameter) gives the starting values; a name found in a SELECT but not listed there is
// added with 0.
TEST_F(LeseWSQTest, QuestionMarkParametersAreDeclaredAndAppliedOnlyWhereTheyChangeSomething)
{
    reader->LoadWSQ(s("R"), s("(Parameter)\n"
                              " MONAT = 3 \n"
                              "(END)\n"
                              "[Jahr]\n"
                              "SELECT ID FROM RECHNUNG WHERE JAHR = ?JAHR AND KUNDE <> '?KEINER'\n"
                              "[END]\n"
                              "[Monat]\n"
                              "AKTIV=OFF\n"
                              "SELECT ID FROM RECHNUNG WHERE ID > ?MONAT\n"
                              "[END]\n"));
    // The outer blanks of the MONAT line are trimmed and those around its equals sign kept, yet
    // the value reaches the data set as 3. JAHR was added with 0, and no invoice has the year 0,
    // so TAjahr is open but empty.
    EXPECT_EQ(reader->Params(), (QStringList{s("MONAT = 3"), s("JAHR=0")}));
    TZPDataSet* jahr = DataSet("TAjahr");
    TZPDataSet* monat = DataSet("TAmonat");
    ASSERT_TRUE(jahr->Active());
    EXPECT_TRUE(Column(jahr, "ID").isEmpty());
    EXPECT_EQ(monat->ParamByName(s("MONAT")).AsString(), s("3"));

    // The new year brings invoices 2 and 3 of 2025 into TAjahr. The one event names the parameter
    // window as sender; MONAT is given the value it had and adds no event.
    reader->SetParams({s("MONAT=3"), s("JAHR=2025")});
    EXPECT_EQ(Column(jahr, "ID"), (QStringList{s("2"), s("3")}));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], reader->ParamWindow());

    // A parameter no data set uses changes nothing.
    reader->SetParams({s("MONAT=3"), s("JAHR=2025"), s("NIEMAND=5")});
    EXPECT_EQ(changes.size(), 1);
    // One of a closed data set is set, nothing is opened, no event.
    reader->SetParams({s("MONAT=1"), s("JAHR=2025")});
    EXPECT_EQ(monat->ParamByName(s("MONAT")).AsString(), s("1"));
    EXPECT_FALSE(monat->Active());
    EXPECT_EQ(changes.size(), 1);
}

// The name alone decides: the second text is different, but under the loaded name it is not read.
// The cursor is moved off the first row beforehand, so that a data set closed and opened again
// would be noticed by its record number.
TEST_F(LeseWSQTest, LoadingTheLoadedNameAgainLeavesEverythingAsItIs)
{
    const QString text = s("[Kunden]\nSELECT ID FROM KUNDE\n[END]\n");
    EXPECT_FALSE(reader->LoadWSQ(s("DMReport"), text));
    TZPDataSet* before = DataSet("TAkunden");
    before->Next();
    const int recNo = before->RecNo();
    EXPECT_TRUE(reader->LoadWSQ(s("DMReport"), s("[Andere]\nSELECT ID FROM RECHNUNG\n[END]\n")));
    EXPECT_EQ(DataSet("TAkunden"), before);
    EXPECT_FALSE(DataSet("TAandere"));
    EXPECT_TRUE(before->Active());
    EXPECT_EQ(before->RecNo(), recNo);
    EXPECT_EQ(states, (QList<int>{0, 1}));

    reader->ClearDataSets();
    EXPECT_TRUE(reader->ListWindows().isEmpty());
    EXPECT_FALSE(DataSet("TAkunden"));
    EXPECT_TRUE(reader->LoadedName().isEmpty());
}

// A SELECT changed in the editor is tried when it is executed. If the server refuses it, a message
// names the cause, and the former statement is put back and opened, so the window does not lose
// its rows.
TEST_F(LeseWSQTest, RefusedSelectIsReportedAndThePreviousOneOpensAgain)
{
    reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT ID, SUCHCODE FROM KUNDE\n[END]\n"));
    TLIBasisSQL* window = Window(0);
    TZPDataSet* kunden = DataSet("TAkunden");
    ASSERT_TRUE(kunden->Active());
    window->TBSQL()->click();
    TFOSQL* editor = window->SQLEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->EDSQL()->toPlainText(), s("SELECT ID, SUCHCODE FROM KUNDE"));

    editor->EDSQL()->setPlainText(s("SELECT ID, GIBTSNICHT FROM KUNDE"));
    editor->TBExecuteClick();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(s("SQL-Anweisung fehlerhaft:\n\r\n\r"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(s("GIBTSNICHT"))) << messages[0].toStdString();
    EXPECT_EQ(kunden->SelectSQL(), s("SELECT ID, SUCHCODE FROM KUNDE"));
    EXPECT_TRUE(kunden->Active());
    EXPECT_EQ(Column(kunden, "ID").size(), 3);

    // A good SELECT takes its place, stays open and is reported as a change.
    editor->EDSQL()->setPlainText(s("SELECT ID FROM KUNDE WHERE ID > 1"));
    editor->TBExecuteClick();
    EXPECT_EQ(Column(kunden, "ID"), (QStringList{s("2"), s("3")}));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(changes.contains(window));
}

// Column 0 of the grid holds the name and column 1 the value. Executing takes the cells over; a
// refused value is reported, and the parameter list keeps the last good one, JAHR=2025.
TEST_F(LeseWSQTest, ParameterEditorShowsOneRowEachAndRestoresRefusedValues)
{
    reader->LoadWSQ(
        s("R"),
        s("(Parameter)\nJAHR=2025\n(END)\n[Jahr]\nSELECT ID FROM RECHNUNG WHERE JAHR = :JAHR\n[END]\n"));
    TFOParams* params = reader->ParamWindow();
    params->show();
    ASSERT_EQ(params->Grid()->rowCount(), 1);
    EXPECT_EQ(params->Grid()->item(0, 0)->text(), s("JAHR"));
    EXPECT_EQ(params->Grid()->item(0, 1)->text(), s("2025"));
    EXPECT_EQ(params->Grid()->columnWidth(1), 200);

    params->Grid()->item(0, 1)->setText(s("kein Jahr"));
    params->TBExecuteClick();
    EXPECT_EQ(messages, QStringList{s("Parameter ungültig")});
    EXPECT_EQ(reader->Params(), QStringList{s("JAHR=2025")});
}

} // namespace

namespace {

// Four lines are expected for three customers: one ahead of the data, then a line per row.
// Customer 100 comes first by NUMMER and is therefore looked for in lines[1].
TEST_F(LeseWSQTest, ExportWritesTheDataSetAsSemicolonLines)
{
    reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT NUMMER, SUCHCODE FROM KUNDE ORDER BY NUMMER\n[END]\n"));
    QTemporaryDir dir;
    const QString file = dir.filePath(s("kunden.txt"));
    QStringList asked;
    // Replaces the file dialog and returns the target at once. The extension and the filter
    // offered are noted, in that order, for the comparison below.
    Window(0)->SaveDialog = [&](const QString&, const QString& ext, const QString& filter) {
        asked << ext << filter;
        return file;
    };
    Window(0)->TBAscii()->click();
    EXPECT_EQ(asked, (QStringList{s("*.txt"), s("Textdatei (*.txt)")}));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(written.readAll()).split(s("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines[1].contains(s("100")) && lines[1].contains(s(";")) && lines[1].contains(s("MAIER")))
        << lines[1].toStdString();
}

// Under a main window that is a multi-document frame every list window is a child of the frame, shown
// at once, and closing it minimises it; the frame's child goes when the reader frees the window.
TEST_F(LeseWSQTest, UnderAMultiDocumentMainWindowListWindowsAreChildrenThatMinimiseInsteadOfClosing)
{
    QMainWindow main;
    auto* frame = new QMdiArea;
    main.setCentralWidget(frame);
    main.show();
    ASSERT_EQ(TLIWSQ::MultiDocumentFrame(), frame);
    reader->LoadWSQ(s("R"), s("[Kunden]\nSELECT ID FROM KUNDE\n[END]\n"));
    // QPointer turns null when its object is destroyed, which is how the test tells a minimised
    // window from a freed one.
    QPointer<TLIBasisSQL> window = Window(0);
    EXPECT_TRUE(window->inherits("TLIWSQ"));
    ASSERT_EQ(frame->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> child = frame->subWindowList().first();
    EXPECT_EQ(child->widget(), window.data());
    EXPECT_TRUE(window->isVisible());
    child->close();
    // No event loop runs here, so a pending deleteLater() would go unnoticed; delivering the
    // deferred deletions makes it happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isMinimized());
    EXPECT_EQ(reader->ListWindows().size(), 1);
    // Called while the main window still lives: it is a local of this test and goes before
    // TearDown() deletes the reader.
    reader->ClearDataSets();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child);
    EXPECT_TRUE(frame->subWindowList().isEmpty());
}

// A window may be deleted by its own close rather than by the reader. The reader has to drop it
// from ListWindows(), otherwise Window(0) would reach a freed object; FORechnungen moves up to
// index 0.
TEST_F(LeseWSQTest, ListWindowFreedElsewhereLeavesTheList)
{
    reader->LoadWSQ(
        s("R"), s("[Kunden]\nSELECT ID FROM KUNDE\n[END]\n[Rechnungen]\nSELECT ID FROM RECHNUNG\n[END]\n"));
    EXPECT_EQ(TLIWSQ::MultiDocumentFrame(), nullptr);
    EXPECT_FALSE(Window(0)->inherits("TLIWSQ")) << "without a multi-document main window";
    Window(0)->close(); // a plain list window is freed when closed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(reader->ListWindows().size(), 1);
    EXPECT_EQ(Window(0)->objectName(), s("FORechnungen"));
    reader->ClearDataSets();
    EXPECT_FALSE(DataSet("TAkunden"));
}

} // namespace
