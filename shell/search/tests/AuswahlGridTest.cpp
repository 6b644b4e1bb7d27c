// The selection grid frame over objects and customers of the real schema: object list files, marking,
// removing, locating on a recorded bus, export, pools and SMS through stand-ins of their windows.
#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A message as the listener saw it, with the value copied so that it can be checked after the
// sending is over.
struct BusMessage
{
    int msg;
    QVariant value;
};

// Takes the place of the pool window. What it receives is kept in static members because the
// registered factory makes a new instance at each call and the test holds no pointer to it.
class TPoolStandIn : public QWidget, public IObjektpoolDialog
{
public:
    explicit TPoolStandIn(QWidget* parent) : QWidget(parent) {}
    bool Execute() override { return answer; }
    void AddObjekte(data::DataSet* DataSet, const QString&) override { written = DataSet; }
    void AddObjekteListe(const QStringList& Keys, const QString& KeyField) override
    {
        keys = Keys;
        keyField = KeyField;
    }
    static inline bool answer = true;
    static inline data::DataSet* written = nullptr;
    static inline QStringList keys;
    static inline QString keyField;
};

// Records by which way the recipients came: the whole data set in all, or row by row in single.
// For a single row the object number is read during the call, while the data set still stands on
// that row.
class TSmsStandIn : public ISmsWindow
{
public:
    void AddRecipients(data::DataSet* DataSet) override { all = DataSet; }
    void AddRecipient(data::DataSet* DataSet) override
    {
        single << DataSet->FieldByName(s("OBJEKT"))->AsString();
    }
    void ShowWindow() override { shown = true; }
    data::DataSet* all = nullptr;
    QStringList single;
    bool shown = false;
};

// One database serves the whole suite, while each test gets its own message module, listener,
// transaction, frame and registry folder. A test fills ds first, mostly through Objects, because
// Listed and Mark use it without a check for null.
class AuswahlGridTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        temp = new schema::testing::SchemaTestDatabase(QStringLiteral("auswahlgrid.fdb"));
        fb::Database& db = temp->db();
        db.executeImmediate(s("INSERT INTO KUNDE (ID, NUMMER) VALUES (1, 'K1')"));
        db.executeImmediate(s("INSERT INTO KUNDE (ID, NUMMER) VALUES (2, 'K2')"));
        db.executeImmediate(
            s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (11, 'O1', 'K1', 'Haus')"));
        db.executeImmediate(
            s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (12, 'O2', 'K1', 'Hütte')"));
        // The apostrophe in the number and the semicolon in the name are awkward on purpose: the
        // first has to survive the list file and the SQL condition, the second the export with ";"
        // between its fields.
        db.executeImmediate(s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (13, "
                              "'O''3', 'K2', 'Stall; alt')"));
        db.executeImmediate(
            s("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, INTERNEBEZEICHNUNG) VALUES (14, 'O4', 'K2', NULL)"));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }
    void SetUp() override
    {
        // The user's registry root moves to a temporary folder before the module is made, so that
        // nothing under the real root takes part in a test. TearDown sets it back last.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        ClearOptions();
        mm = std::make_unique<TMMRuvexa>();
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Just these four messages are kept, so that counts and positions in bus do not depend on
        // other traffic.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE || m.Msg == MSG_LOCATE_DONE || m.Msg == MSG_ADD_TO_POOL ||
                m.Msg == MSG_OPEN_SMS)
                bus.push_back({m.Msg, m.Value});
        });
        // Message boxes are answered with OK at once and their texts kept, since a modal box would
        // wait for a user.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        tr = std::make_unique<fb::Transaction>(temp->db());
        tr->start();
        frame = new TFRAuswahlGrid;
        frame->resize(600, 300);
        // The path is read from the member at each call, so a test may still change fileName after
        // SetUp, as the export test does.
        frame->OpenDialog = [this](const QString&, const QString&, const QString&, const QString&) {
            return fileName;
        };
        frame->SaveDialog = frame->OpenDialog;
        frame->show();
    }
    void TearDown() override
    {
        // The order follows who points at whom: the frame goes before the data set it shows, and
        // the data set before its transaction. The message box function captures this fixture and
        // must be taken out before the fixture is gone.
        delete frame;
        ds.reset();
        tr.reset();
        SetMessageDlgFunction(nullptr);
        mm.reset();
        ClearOptions();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
    // Opens a fresh object list and binds it to the frame. The where text must bring its own
    // "WHERE". On a second call the assignment frees the previous data set while the frame is
    // still bound to it, so this relies on the frame letting go of a freed data set.
    TZPDataSet* Objects(const char* where = "")
    {
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&temp->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(s("SELECT O.NUMMER AS OBJEKT, O.KUNDE, O.INTERNEBEZEICHNUNG FROM OBJEKT O ") +
                         s(where) + s(" ORDER BY O.NUMMER"));
        ds->Open();
        frame->SetDataSet(ds.get());
        return ds.get();
    }
    // Reads the data set and not the grid, so the result shows what filters and removals have
    // left, in the order of the rows. Afterwards the data set stands at its end.
    QStringList Listed()
    {
        QStringList numbers;
        for (ds->First(); !ds->Eof(); ds->Next())
            numbers << ds->FieldByName(s("OBJEKT"))->AsString();
        return numbers;
    }
    // Locate makes the row current and the grid then selects its current row; marks set earlier
    // stay, so the numbers add up. A failed assertion leaves just this helper, not the test that
    // called it.
    void Mark(const QStringList& numbers)
    {
        for (const QString& n : numbers) {
            ASSERT_TRUE(ds->Locate(s("OBJEKT"), n));
            frame->GridMaster()->SetCurrentRowSelected(true);
        }
    }
    // A file that cannot be opened gives a text that no list equals, so a save that wrote nothing
    // is told apart from one that wrote an empty file.
    QByteArray FileBytes() const
    {
        QFile f(fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void WriteFile(const QByteArray& bytes) const
    {
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static schema::testing::SchemaTestDatabase* temp;
    QTemporaryDir registryDir;
    QTemporaryDir files;
    // The initialiser uses files, which therefore has to be declared before it.
    QString fileName = files.filePath(s("objekte.lis"));
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<BusMessage> bus;
    QStringList boxes;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    TFRAuswahlGrid* frame = nullptr;
};

schema::testing::SchemaTestDatabase* AuswahlGridTest::temp = nullptr;

} // namespace

// The file holds the numbers in row order, each in double quotes, with commas and no blanks
// between them and one pair of brackets around. The apostrophe of O'3 is written as it is;
// doubling it is left to the loading.
TEST_F(AuswahlGridTest, ListedObjectsAreSavedAsAValueList)
{
    Objects("WHERE O.ID IN (11, 12, 13)");
    EXPECT_TRUE(frame->BtnSave()->isEnabled());
    frame->BtnSave()->click();
    EXPECT_EQ(FileBytes(), QByteArray("(\"O'3\",\"O1\",\"O2\")"));
    EXPECT_EQ(boxes, QStringList{s("Die Liste wurde gespeichert")});

    Objects("WHERE O.ID = 0");
    EXPECT_FALSE(frame->BtnSave()->isEnabled());
    // click() does nothing on a disabled button, so the handler is called directly. The list
    // without rows replaces the earlier file with a bare pair of brackets.
    frame->BtnSaveClick();
    EXPECT_EQ(FileBytes(), QByteArray("()"));
}

// Loading turns the file's double quotes into SQL quotes and doubles the apostrophe, so "O'3"
// becomes 'O''3' in the condition named LISTE. O4 is not in the file, which leaves three of the
// four rows.
TEST_F(AuswahlGridTest, ALoadedListRestrictsTheRows)
{
    WriteFile("(\"O'3\",\"O1\",\"O2\")");
    Objects();
    ASSERT_EQ(Listed().size(), 4);
    frame->BtnOpen()->click();
    EXPECT_TRUE(frame->FLTMaster()->Active());
    const int liste = frame->FLTMaster()->IndexOfCondition(s("LISTE"));
    // An absent condition has the index -1, which must not reach at() below.
    ASSERT_GE(liste, 0);
    EXPECT_EQ(frame->FLTMaster()->Conditions().at(liste).text, s("(O.Nummer IN ('O''3','O1','O2'))"));
    EXPECT_EQ(Listed(), (QStringList{s("O'3"), s("O1"), s("O2")}));
    EXPECT_TRUE(boxes.isEmpty());
}

// The data set goes to the source and not through the frame's SetDataSet, so opening a file has to
// point the filter at whatever the source holds by then. The IDs above 11 are O2, O'3 and O4, and
// the file's single number leaves one row.
TEST_F(AuswahlGridTest, AListPutIntoTheDataSourceDirectlyGetsTheFilterToo)
{
    WriteFile("(\"O2\")");
    Objects();
    auto other = std::make_unique<TZPDataSet>();
    other->SetDatabase(&temp->db());
    other->SetTransaction(tr.get());
    other->SetSelectSQL(s("SELECT O.NUMMER AS OBJEKT FROM OBJEKT O WHERE O.ID > 11"));
    other->Open();
    // As the list windows bind their lists.
    frame->SRMaster()->SetDataSet(other.get());
    frame->BtnOpenClick();
    EXPECT_EQ(frame->FLTMaster()->DataSet(), other.get());
    other->FetchAll();
    EXPECT_EQ(other->RecordCount(), 1);
    // The local data set is freed at the end of this test, before TearDown deletes the frame, so
    // the frame lets go of it first.
    frame->SetDataSet(nullptr);
}

// The file's text ends up in a statement, so it has to match the form that saving writes. A
// bracket closed early with SQL behind it, a blank after the comma and bare lines are each refused
// with one message. "()" has the right form but names no object: it sets no condition and shows no
// message.
TEST_F(AuswahlGridTest, AFileOfAnotherFormChangesNothing)
{
    Objects();
    struct Case
    {
        QByteArray bytes;
        bool message;
    };
    for (const Case& c : {Case{"(\"1\") OR (1=1", true}, Case{"(\"O1\", \"O2\")", true},
                          Case{"O1\r\nO2\r\n", true}, Case{"()", false}}) {
        boxes.clear();
        WriteFile(c.bytes);
        frame->BtnOpenClick();
        EXPECT_EQ(frame->FLTMaster()->IndexOfCondition(s("LISTE")), -1) << c.bytes.constData();
        EXPECT_FALSE(frame->FLTMaster()->Active());
        EXPECT_EQ(boxes.size(), c.message ? 1 : 0) << c.bytes.constData();
        EXPECT_EQ(Listed().size(), 4);
    }
}

// One marked row is a case of its own: the button then marks all four, where a plain inversion
// would leave three. With O1 and O2 marked it does invert, which leaves O'3 and O4.
TEST_F(AuswahlGridTest, InvertMarksAllWithOneMarkedRowAndInvertsWithTwo)
{
    Objects();
    Mark({s("O1")});
    frame->SBAuswahl()->click();
    EXPECT_EQ(frame->GridMaster()->SelectedBookmarks().size(), 4);

    frame->GridMaster()->ClearSelection();
    Mark({s("O1"), s("O2")});
    frame->SBAuswahl()->click();
    QStringList keys;
    QString keyField;
    frame->GetMarkedKeys(keys, keyField);
    EXPECT_EQ(keyField, s("OBJEKT"));
    EXPECT_EQ(keys, (QStringList{s("O'3"), s("O4")}));
}

TEST_F(AuswahlGridTest, RemovingMarkedRowsLeavesTheDatabaseAlone)
{
    Objects();
    Mark({s("O1"), s("O4")});
    frame->SBEntfernen()->click();
    EXPECT_EQ(Listed(), (QStringList{s("O'3"), s("O2")}));
    EXPECT_TRUE(frame->GridMaster()->SelectedBookmarks().isEmpty());
    // The commit would make a deletion in the table lasting. That the reopened list has four rows
    // again shows that the rows were taken out of the list alone.
    tr->commit();
    tr->start();
    Objects();
    EXPECT_EQ(Listed().size(), 4);
}

// Without an OBJEKT field the list file buttons stay off, while the export needs no more than an
// open data set. Nothing is marked here, so GetMarkedKeys falls back to the current row, K1, and
// names KUNDE as the key field.
TEST_F(AuswahlGridTest, WithoutObjectsTheListButtonsStayOff)
{
    ds = std::make_unique<TZPDataSet>();
    ds->SetDatabase(&temp->db());
    ds->SetTransaction(tr.get());
    ds->SetSelectSQL(s("SELECT NUMMER AS KUNDE FROM KUNDE ORDER BY NUMMER"));
    ds->Open();
    frame->SetDataSet(ds.get());
    EXPECT_TRUE(frame->BtnAscii()->isEnabled());
    EXPECT_FALSE(frame->BtnOpen()->isEnabled());
    EXPECT_FALSE(frame->BtnSave()->isEnabled());
    QStringList keys;
    QString keyField;
    frame->GetMarkedKeys(keys, keyField);
    EXPECT_EQ(keyField, s("KUNDE"));
    EXPECT_EQ(keys, QStringList{s("K1")});
    // A locate without objects names the customer twice: as KUNDE and as KUNDENR.
    frame->BtnLocateClick();
    ASSERT_EQ(bus.size(), 3u);
    EXPECT_EQ(bus[0].value, QVariant(QVariantList{s("KUNDE"), s("K1")}));
    EXPECT_EQ(bus[1].value, QVariant(QVariantList{s("KUNDENR"), s("K1")}));
    // Closing the data set has to reach the frame by itself, as SetDataSet is not called again.
    ds->Close();
    EXPECT_FALSE(frame->BtnAscii()->isEnabled());
}

// Each locate carries a pair of field name and value. O2 belongs to K1, so the object goes out
// first, then its customer as KUNDENR, and MSG_LOCATE_DONE closes the sequence.
TEST_F(AuswahlGridTest, LocateSendsTheObjectThenTheCustomer)
{
    Objects();
    ASSERT_TRUE(ds->Locate(s("OBJEKT"), s("O2")));
    frame->BtnLocate()->click();
    ASSERT_EQ(bus.size(), 3u);
    EXPECT_EQ(bus[0].msg, MSG_LOCATE);
    EXPECT_EQ(bus[0].value, QVariant(QVariantList{s("OBJEKT"), s("O2")}));
    EXPECT_EQ(bus[1].msg, MSG_LOCATE);
    EXPECT_EQ(bus[1].value, QVariant(QVariantList{s("KUNDENR"), s("K1")}));
    EXPECT_EQ(bus[2].msg, MSG_LOCATE_DONE);
}

// A foreign CSV reader checks quoting and encoding together: "Stall; alt" contains the separator
// and must come back as one field, and the umlaut in "Hütte" must be readable as cp1252.
TEST_F(AuswahlGridTest, ExportIsReadBackByPython)
{
    const QString python = QStandardPaths::findExecutable(s("python3"));
    ASSERT_FALSE(python.isEmpty());
    SetOptionDirect(118, s(";"));
    SetOptionDirect(119, s("(Return)"));
    Objects();
    fileName = files.filePath(s("steuer.csv"));
    frame->BtnAscii()->click();
    EXPECT_EQ(boxes, QStringList{s("Die Steuerdatei wurde erstellt")});

    QProcess py;
    // newline='' leaves the line ends to Python's csv module, and r[:3] cuts each row to the three
    // fields of the query.
    py.start(python, {s("-c"),
                      s("import csv, json, sys\n"
                        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                        "    print(json.dumps([r[:3] for r in csv.reader(f, delimiter=';')]))\n"),
                      fileName});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    // One row of field names and four objects. O'3 sorts first and is row 1; O2 with "Hütte" is
    // row 3.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].toArray()[0].toString(), s("OBJEKT"));
    EXPECT_EQ(rows[1].toArray()[0].toString(), s("O'3"));
    EXPECT_EQ(rows[1].toArray()[2].toString(), s("Stall; alt"));
    EXPECT_EQ(rows[3].toArray()[2].toString(), s("Hütte"));
}

// One pool button hands over the data set itself, the other the keys of the marked rows with the
// name of their field. The SMS window is given the marked rows one at a time.
TEST_F(AuswahlGridTest, PoolsAndSmsGetTheListOrTheMarkedRows)
{
    RegisterShellPart<IObjektpoolDialog>(
        s("TDLGObjektpool"), [](QWidget* p) -> IObjektpoolDialog* { return new TPoolStandIn(p); });
    TSmsStandIn sms;
    // The factory hands out the address of a local, so the window stays owned by the test.
    RegisterShellPart<ISmsWindow>(s("TFOSms"), [&sms](QWidget*) -> ISmsWindow* { return &sms; });
    Objects();
    frame->BtnPool()->click();
    EXPECT_EQ(TPoolStandIn::written, ds.get());
    Mark({s("O1"), s("O4")});
    frame->BtnPoolSelected()->click();
    EXPECT_EQ(TPoolStandIn::keys, (QStringList{s("O1"), s("O4")}));
    EXPECT_EQ(TPoolStandIn::keyField, s("OBJEKT"));

    frame->BtnSms()->click();
    EXPECT_EQ(sms.single, (QStringList{s("O1"), s("O4")}));
    EXPECT_TRUE(sms.shown);
    // Being first in bus also shows that neither pool button sent one of the recorded messages.
    EXPECT_EQ(bus.front().msg, MSG_OPEN_SMS);

    bus.clear();
    frame->MarkSelectedObjects();
    ASSERT_EQ(bus.size(), 2u);
    EXPECT_EQ(bus[1].value.toString(), s("O4"));

    // The registrations outlast the test, and one of them refers to the local sms, so both are
    // emptied here.
    RegisterShellPart<IObjektpoolDialog>(s("TDLGObjektpool"), {});
    RegisterShellPart<ISmsWindow>(s("TFOSms"), {});
}

// The first double click on a title sorts ascending, hence "(Auf)" behind the field name, and
// keeps all rows. The handler is called directly here, without a mouse event.
TEST_F(AuswahlGridTest, ATitleDoubleClickSortsThroughTheOrder)
{
    Objects();
    frame->GridMaster()->OnTitleDblClick(0);
    EXPECT_TRUE(frame->ORDMaster()->Active());
    EXPECT_TRUE(frame->ORDMaster()->IsAscending(s("OBJEKT")));
    EXPECT_EQ(frame->GridMaster()->EffectiveColumns().at(0).Title, s("OBJEKT(Auf)"));
    EXPECT_EQ(Listed().size(), 4);
    ds->First();
    Mark({s("O1"), s("O4")});
    // The picture shows the sorted list with two marked rows. It is not compared with anything;
    // the test checks just that it can be saved.
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_TRUE(frame->grab().save(folder + s("/auswahl-grid.png")));
}

// The program frees a wizard's report data set while the wizard and its list still exist: the sorted
// list lets go of it without touching what is left of it.
TEST_F(AuswahlGridTest, ASortedListOutlivesItsFreedDataSet)
{
    Objects();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QHeaderView* header = frame->GridMaster()->horizontalHeader();
    // The middle of the title, because a double click near a section's border belongs to the
    // resize handle. Mouse events of a header go to its viewport, so the point is in the
    // viewport's coordinates.
    const QPoint title(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, title);
    ASSERT_TRUE(frame->ORDMaster()->Active());
    EXPECT_EQ(frame->GridMaster()->EffectiveColumns().at(0).Title, s("OBJEKT(Auf)"));
    // Frees the data set while frame, order and filter are bound to it. All three must then report
    // null, although SetDataSet was not called.
    ds.reset();
    EXPECT_EQ(frame->DataSet(), nullptr);
    EXPECT_EQ(frame->ORDMaster()->DataSet(), nullptr);
    EXPECT_EQ(frame->FLTMaster()->DataSet(), nullptr);
    // the frame takes the next list as before
    Objects();
    EXPECT_EQ(frame->ORDMaster()->DataSet(), ds.get());
    EXPECT_EQ(Listed().size(), 4);
}
