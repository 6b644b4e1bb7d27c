// The lookup edits and the data-aware combos on a real database: value lists of EINGABE, routes, and
// fields written by the boxes, checked by reading the tables again.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDBStringFields.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"

#include <QFormLayout>
#include <QFrame>
#include <QHeaderView>
#include <memory>

using namespace zptest;

namespace {

// The background of the inner edit while its text matches no lookup record.
const QColor kLookupAqua(0, 255, 255);

// One database for the whole suite, created before the first test and released after the last.
// Rows survive from test to test, so SetUp has to empty the tables it fills.
std::unique_ptr<schema::testing::SchemaTestDatabase> lookupDb;

// The tests open data sets in one transaction, attach boxes to them, type, and move the focus away
// to make the box finish its entry. The result is then read from the boxes, the data sets and the
// tables.
class LookupTest : public ControlTest
{
protected:
    static void SetUpTestSuite() { lookupDb = std::make_unique<schema::testing::SchemaTestDatabase>(); }
    static void TearDownTestSuite() { lookupDb.reset(); }

    void SetUp() override
    {
        ControlTest::SetUp();
        fb::Database& db = lookupDb->db();
        // TYP divides EINGABE into separate value lists: two rows of 46, one of 47, three of 50
        // and one of 51. Row 8 is different: the lookup combo tests read its TYP, 7, as the key of
        // the route Nord. Tests rely on these IDs, counts and spellings, so a further row here
        // changes expected record counts.
        for (const char* sql : {
                 "DELETE FROM EINGABE",
                 "DELETE FROM ROUTE",
                 "DELETE FROM FIRMA",
                 "DELETE FROM ANWENDER_AKTIV",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (1, 'Herr', 46)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (2, 'Frau', 46)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (3, 'Firma', 47)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (4, 'Maier', 50)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (5, 'Müller', 50)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (6, 'Müllner', 50)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (7, '01.02.2024', 51)",
                 "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (8, '830', 7)",
                 "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT) VALUES (5, 'S', 'Süd', 'J')",
                 "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT) VALUES (7, 'N', 'Nord', "
                 "'J')",
                 "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT) VALUES (9, 'A', 'Alt', 'N')",
             })
            db.executeImmediate(QString::fromUtf8(sql));
        // Shared by the data sets and by Select. The rows above are written through the database
        // and not through this transaction; as it reads committed data, a test can also add rows
        // that way after the start.
        tr = std::make_unique<fb::Transaction>(db, fb::TransactionOptions::readCommitted(false));
        tr->start();
        other = window.Add<QLineEdit>();
    }

    // The order matters, because the objects hold plain pointers to one another. The boxes go
    // first, ahead of the window that contains them, since they refer to the sources; then the
    // sources, the data sets they point to, and last the transaction the data sets use.
    void TearDown() override
    {
        window.hide();
        for (QWidget* w : boxes)
            delete w;
        sources.clear();
        dataSets.clear();
        tr.reset();
        ControlTest::TearDown();
    }

    // A data set with its source; the value list EINGABE can be written (new IDs from the generator).
    TZPDataSource* Open(const QString& select, const QString& insert = {}, const QString& update = {})
    {
        auto ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&lookupDb->db());
        ds->SetTransaction(tr.get());
        ds->SetSelectSQL(select);
        if (!insert.isEmpty()) ds->SetInsertSQL(insert);
        if (!update.isEmpty()) ds->SetUpdateSQL(update);
        auto source = std::make_unique<TZPDataSource>();
        source->SetDataSet(ds.get());
        ds->Open();
        // Moving the unique_ptr into the vector leaves the object where it is, so the pointer held
        // by the source and the one returned here remain valid until TearDown, even when the
        // vectors grow.
        dataSets.push_back(std::move(ds));
        sources.push_back(std::move(source));
        return sources.back().get();
    }
    TZPDataSource* OpenEingabe()
    {
        TZPDataSource* s =
            Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE ORDER BY ID"),
                 QStringLiteral("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (:ID, :WERT, :TYP)"));
        s->setObjectName(QStringLiteral("SREingabe"));
        // Runs for a new record and supplies the key that the insert statement needs.
        s->DataSet()->OnNewRecord = [](data::DataSet& ds) {
            ds.FieldByName(QStringLiteral("ID"))->SetValue(newId++);
        };
        return s;
    }
    // One ROUTE record whose name field a box writes.
    TZPDataSource* OpenRoute(int id)
    {
        // One update statement covers both fields, so the same record serves the boxes that write
        // a text into ROUTENNAME and those that write a number into KEHRTAG.
        return Open(QStringLiteral("SELECT ID, ROUTENNAME, KEHRTAG FROM ROUTE WHERE ID = %1").arg(id), {},
                    QStringLiteral(
                        "UPDATE ROUTE SET ROUTENNAME = :ROUTENNAME, KEHRTAG = :KEHRTAG WHERE ID = :OLD_ID"));
    }
    // Gives the first field of the first row, or an invalid QVariant when no row is found; tests
    // for missing rows therefore ask isValid(). The query uses a fresh data set, so rows already
    // loaded elsewhere do not hide what the table holds, and the shared transaction, so that
    // posted but uncommitted changes are seen.
    QVariant Select(const QString& sql)
    {
        TZPDataSet q;
        q.SetDatabase(&lookupDb->db());
        q.SetTransaction(tr.get());
        q.SetSelectSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields()[0]->Value();
    }
    // Registers the widget for TearDown, which deletes it before the sources it uses. A box made
    // directly with window.Add would still be there when its source is destroyed.
    template <class B> B* Box()
    {
        auto* b = window.Add<B>();
        boxes << b;
        return b;
    }
    // Moving the focus to the plain line edit is what makes a box complete its entry: store,
    // insert, restore or refuse.
    void Leave() { other->setFocus(Qt::TabFocusReason); }

    // Starts well above the fixed IDs of SetUp and is not reset between tests, so a new record
    // never meets an existing key unless a test arranges it.
    static inline int newId = 1000;
    std::unique_ptr<fb::Transaction> tr;
    std::vector<std::unique_ptr<TZPDataSet>> dataSets;
    std::vector<std::unique_ptr<TZPDataSource>> sources;
    QList<QWidget*> boxes;
    QLineEdit* other = nullptr;
};

TEST_F(LookupTest, CompletionSearchesTheLookupFieldAndTheWholeTextAfterBackspace)
{
    TZPDataSource* names = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(names);
    box->SetLookupField(QStringLiteral("WERT"));
    Show();
    Focus(box);
    Type(box->InnerEdit(), QStringLiteral("mü"));
    // The first record by ID that begins with "mü" is Müller, ahead of Müllner. The box takes the
    // record's spelling and selects the part that was not typed.
    EXPECT_EQ(box->Text(), QStringLiteral("Müller"));
    EXPECT_EQ(box->InnerEdit()->selectedText(), QStringLiteral("ller"));
    EXPECT_NE(Base(box->InnerEdit()), kLookupAqua);
    // Backspace: "Mü" is searched as a whole text and no record is exactly that.
    Type(box->InnerEdit(), QStringLiteral("#"));
    // The Backspace only removes the selected "ller"; the two typed letters remain.
    EXPECT_EQ(box->Text(), QStringLiteral("Mü"));
    EXPECT_EQ(Base(box->InnerEdit()), kLookupAqua);
    // The next typed letter searches the beginning again.
    Type(box->InnerEdit(), QStringLiteral("llN"));
    // The two letters l lead to Müller again with "er" selected. N replaces that selection, and
    // "MüllN" fits only Müllner.
    EXPECT_EQ(box->Text(), QStringLiteral("Müllner"));
    EXPECT_EQ(box->InnerEdit()->selectedText(), QStringLiteral("er"));
}

TEST_F(LookupTest, LeavingWithMustFindAndRequired)
{
    TZPDataSource* names = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(names);
    box->SetLookupField(QStringLiteral("WERT"));
    int valueChanged = 0;
    // Counts 2 over the four cases: the two that type "mex" raise it, while emptying the box with
    // SetText does not.
    box->OnValueChanged = [&](QObject*) { ++valueChanged; };
    Show();
    struct Case
    {
        bool mustFind;
        bool required;
        const char* typed; // "" types nothing and empties the box
        const char* left;
    } cases[] = {
        {true, false, "mex", "Maier"}, // "me" finds nothing either; the current record is Maier
        {false, false, "mex", "Mex"},  // the "M" came with the completion of "m"
        {false, true, "", "Maier"},
        {false, false, "", ""},
    };
    for (const Case& c : cases) {
        // Makes Maier the current record again, since that is the text a box with MustFind or
        // Required falls back to. Without this, the outcome of one case would depend on the
        // searches of the one before.
        names->DataSet()->First();
        box->SetMustFind(c.mustFind);
        box->SetRequired(c.required);
        Focus(box);
        box->SetText(QString());
        Type(box->InnerEdit(), QString::fromUtf8(c.typed));
        Leave();
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.left)) << c.typed << c.mustFind << c.required;
    }
    EXPECT_EQ(valueChanged, 2) << "only after typing";
}

TEST_F(LookupTest, InputComboOffersOneListAndAddsNewValuesToIt)
{
    TZPDataSource* list = OpenEingabe();
    TZPDataSource* route = OpenRoute(5);
    auto* box = Box<TZPDBEingabeCombo>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetEingabeKennung(QStringLiteral("46"));
    box->SetDataSource(route);
    box->SetDataField(QStringLiteral("ROUTENNAME"));
    // Both are on although the test has not set them; the filtering and the insert below depend on
    // them.
    EXPECT_TRUE(box->EingabeFilter());
    EXPECT_TRUE(box->AutoInsert());
    // The text comes from the bound field of route 5 and need not occur in the value list.
    EXPECT_EQ(box->Text(), QStringLiteral("Süd"));
    Show();

    Focus(box);
    // The focus switches the filter on, which leaves Herr and Frau, the two rows with TYP 46.
    EXPECT_TRUE(box->FilterActive());
    EXPECT_EQ(list->DataSet()->RecordCount(), 2);
    box->SetText(QString());
    Type(box->InnerEdit(), QStringLiteral("Dr. med."));
    Leave();
    EXPECT_FALSE(box->FilterActive());
    // The eight rows of SetUp and the one just added, now that the filter is off.
    EXPECT_EQ(list->DataSet()->RecordCount(), 9) << "the list's own filter state is back";
    // The user types only the text; the box itself gives the new row the TYP of the list it
    // offers.
    EXPECT_EQ(Select(QStringLiteral("SELECT TYP FROM EINGABE WHERE WERT = 'Dr. med.'")), QVariant(46));
    EXPECT_EQ(route->DataSet()->FieldByName(QStringLiteral("ROUTENNAME"))->AsString(),
              QStringLiteral("Dr. med."));

    // The current record's own text (blanks aside) and an empty text add nothing.
    const QVariant before = Select(QStringLiteral("SELECT COUNT(*) FROM EINGABE"));
    for (const char* typed : {"herr ", ""}) {
        Focus(box);
        box->SetText(QString());
        Type(box->InnerEdit(), QString::fromUtf8(typed));
        // Only the first round types something that can be completed: "herr " takes the spelling
        // of the record, and the trailing blank must not turn it into a new value.
        if (QString::fromUtf8(typed).trimmed() == QStringLiteral("herr")) {
            EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Herr"));
        }
        Leave();
    }
    EXPECT_EQ(Select(QStringLiteral("SELECT COUNT(*) FROM EINGABE")), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(LookupTest, AFailedInsertIsShownAndTheLookupSetStaysBrowsable)
{
    TZPDataSource* list = OpenEingabe();
    auto* box = Box<TZPDBEingabeCombo>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetEingabeId(46);
    // The window's own key makes the insert a duplicate.
    box->AfterInsert = [](data::DataSet& ds) { ds.FieldByName(QStringLiteral("ID"))->SetValue(1); };
    Show();
    Focus(box);
    // Not in the list, so leaving tries to insert it. AfterInsert has the last word on the key: 1
    // replaces the generated number and collides with the row Herr.
    Type(box->InnerEdit(), QStringLiteral("Magister"));
    Leave();
    // Lets the event loop run before the message and the returned focus are checked.
    QTest::qWait(20);
    ASSERT_EQ(messages.size(), 1);
    // The failed insert has been taken back. A set left in the insert state would carry the
    // half-made record along when the list is used again.
    EXPECT_EQ(list->DataSet()->State(), data::DataSetState::Browse);
    EXPECT_EQ(box->Text(), QStringLiteral("Magister"));
    EXPECT_TRUE(box->InnerEdit()->hasFocus()) << "the box keeps the focus";
    EXPECT_TRUE(box->HasFocus());
    EXPECT_FALSE(Select(QStringLiteral("SELECT ID FROM EINGABE WHERE WERT = 'Magister'")).isValid());
    // The user corrects the key source and leaves again: now the value is added.
    box->AfterInsert = nullptr;
    // The generated key now stands, and the text that remained in the box is inserted without
    // being typed again.
    Leave();
    EXPECT_EQ(Select(QStringLiteral("SELECT TYP FROM EINGABE WHERE WERT = 'Magister'")), QVariant(46));
}

TEST_F(LookupTest, LookupComboShowsTheKeysTextAndClearsTheFieldForAnUnknownText)
{
    TZPDataSource* routes = Open(QStringLiteral("SELECT ID, ROUTENNAME FROM ROUTE ORDER BY ID"));
    // The bound record keeps a route key in TYP.
    TZPDataSource* bound = Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE WHERE ID = 8"), {},
                                QStringLiteral("UPDATE EINGABE SET TYP = :TYP WHERE ID = :OLD_ID"));
    auto* box = Box<TZPDBLookupCombo>();
    box->SetLookupSource(routes);
    box->SetLookupField(QStringLiteral("ROUTENNAME"));
    box->SetKeyField(QStringLiteral("ID"));
    box->SetDataSource(bound);
    box->SetDataField(QStringLiteral("TYP"));
    EXPECT_TRUE(box->MustFind());
    // The bound TYP is 7, and the route with ID 7 is Nord: the field holds the key and the box
    // shows the text.
    EXPECT_EQ(box->Text(), QStringLiteral("Nord"));
    Show();
    data::Field* typ = bound->DataSet()->FieldByName(QStringLiteral("TYP"));

    Focus(box);
    // The key is written while typing, not only on leaving: as soon as "s" finds Süd, the field
    // holds 5.
    Type(box->InnerEdit(), QStringLiteral("s"));
    EXPECT_EQ(box->Text(), QStringLiteral("Süd"));
    EXPECT_EQ(typ->AsInteger(), 5);
    box->SetText(QString());
    // The failed search clears the field but leaves the lookup set on Süd. That is why leaving can
    // bring back both the text and the key 5.
    Type(box->InnerEdit(), QStringLiteral("zzz"));
    EXPECT_TRUE(typ->IsNull()) << "a text matching no record clears the field";
    Leave();
    EXPECT_EQ(box->Text(), QStringLiteral("Süd")) << "MustFind shows the current lookup record again";
    EXPECT_EQ(typ->AsInteger(), 5);
}

TEST_F(LookupTest, LookupEingabeComboOffersOnlyActivatedRoutes)
{
    TZPDataSource* routes = Open(QStringLiteral("SELECT ID, ROUTENNAME, AKTIVIERT FROM ROUTE ORDER BY ID"));
    TZPDataSource* bound = Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE WHERE ID = 8"), {},
                                QStringLiteral("UPDATE EINGABE SET TYP = :TYP WHERE ID = :OLD_ID"));
    auto* box = Box<TZPDBLookupEingabeCombo>();
    box->SetLookupSource(routes);
    box->SetLookupField(QStringLiteral("ROUTENNAME"));
    box->SetKeyField(QStringLiteral("ID"));
    // A field name and the value it must have. It lets routes 5 and 7 through and holds back 9,
    // which has AKTIVIERT = 'N'.
    box->SetEingabeKennFeld(QStringLiteral("AKTIVIERT=J"));
    box->SetEingabeFilter(true);
    box->SetDataSource(bound);
    box->SetDataField(QStringLiteral("TYP"));
    data::DataSet* ds = routes->DataSet();
    // Walks the set as it is currently filtered, in order of ID. It moves the current record to
    // the end, so checks of the current record have to come before it.
    auto offered = [&] {
        QStringList names;
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(QStringLiteral("ROUTENNAME"))->AsString();
        return names;
    };
    Show();
    Focus(box);
    EXPECT_TRUE(box->FilterActive());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("ID"))->AsInteger(), 7) << "the lookup record is the field's";
    EXPECT_EQ(box->Text(), QStringLiteral("Nord"));
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Süd"), QStringLiteral("Nord")}));
    Leave();
    EXPECT_FALSE(box->FilterActive());
    EXPECT_EQ(offered().size(), 3);

    // The set's own filter text applies as well while it is filtered, and stays after leaving.
    ds->SetFilter(QStringLiteral("ID > 5"));
    bool ownFilterCalled = false;
    // Accepts every record and only notes that it was called, so it proves which event is in force
    // without changing the result.
    ds->OnFilterRecord = [&](data::DataSet&, bool& accept) {
        ownFilterCalled = true;
        accept = true;
    };
    ds->SetFiltered(true);
    Focus(box);
    // "ID > 5" leaves 7 and 9, and the box's own condition then removes 9.
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Nord")}));
    // Reset after the walk above, so that a true value after Leave() can only come from the set's
    // own event being active again.
    ownFilterCalled = false;
    Leave();
    EXPECT_TRUE(ds->Filtered()) << "the set's own flag is back";
    EXPECT_TRUE(ownFilterCalled) << "and its own filter event";
    EXPECT_EQ(offered(), (QStringList{QStringLiteral("Nord"), QStringLiteral("Alt")}));
}

TEST_F(LookupTest, ColumnsFromTheirLines)
{
    TZPDataSource* list = OpenEingabe();
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetColumnStrings({QStringLiteral("ID;40"), QStringLiteral("WERT;120"), QStringLiteral("TYP")});
    box->RebuildColumns();
    ASSERT_EQ(box->Grid()->ColumnCount(), 2) << "a line without width adds nothing";
    EXPECT_EQ(box->Grid()->ColumnField(1)->FieldName(), QStringLiteral("WERT"));
    EXPECT_EQ(box->Grid()->columnWidth(0), 40);
    // The lookup field's column is drawn in red; the ID column has no colour of its own.
    EXPECT_EQ(box->Grid()->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(box->Grid()->model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // Storing a wrong line raises nothing yet. The error comes when RebuildColumns reads the
    // widths, so only that call stands in the try block.
    box->SetColumnStrings({QStringLiteral("NUMMER;x")});
    try {
        box->RebuildColumns();
        ADD_FAILURE() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Wrong Field Definition"));
    }

    // Without lines the lookup field makes the one column, and its line is kept.
    box->SetColumnStrings({});
    box->SetDropDownWidth(200);
    box->RebuildColumns();
    ASSERT_EQ(box->Grid()->ColumnCount(), 1);
    // The column is 25 pixels narrower than the drop-down, while the line that is kept carries the
    // full 200.
    EXPECT_EQ(box->Grid()->columnWidth(0), 175);
    EXPECT_EQ(box->ColumnStrings(), QStringList{QStringLiteral("WERT;200")});
}

TEST_F(LookupTest, DateLookupSearchesEightDigitsAsADate)
{
    TZPDataSource* dates = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 51"));
    auto* box = Box<TZPLookupDatumEdit>();
    box->SetLookupSource(dates);
    box->SetLookupField(QStringLiteral("WERT"));
    Show();
    // WERT holds the date as text with dots. Eight digits that form a real date get their dots and
    // are then found; "1.2.24" is searched as typed and fails, because no completion to a full
    // date takes place.
    struct Case
    {
        const char* typed;
        const char* text;
        bool found;
    } cases[] = {
        {"01022024", "01.02.2024", true},
        {"1.2.24", "1.2.24", false},
        {"31022024", "31022024", false}, // no such day
        {"01.02.2024", "01.02.2024", true},
    };
    for (const Case& c : cases) {
        Focus(box);
        box->SetText(QString());
        Type(box->InnerEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(box->Text(), QString::fromUtf8(c.text)) << c.typed;
        // Compares two truth values: the background must be aqua exactly when the text is not
        // found.
        EXPECT_EQ(Base(box->InnerEdit()) == kLookupAqua, !c.found) << c.typed;
        Leave();
    }
}

TEST_F(LookupTest, DownOpensTheGridAndMovesTheLookupRecord)
{
    TZPDataSource* names = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(names);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetDeleteEnable(false);
    Show();
    Focus(box);
    // The first Down opens the grid and shows the current record, Maier, without moving on. Only
    // the second one goes to the next record.
    QTest::keyClick(box->InnerEdit(), Qt::Key_Down);
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_EQ(box->Text(), QStringLiteral("Maier"));
    QTest::keyClick(box->InnerEdit(), Qt::Key_Down);
    EXPECT_EQ(box->Text(), QStringLiteral("Müller"));
    // Without DeleteEnable, Delete and Ctrl+Delete in the grid delete nothing.
    QTest::keyClick(box->Grid(), Qt::Key_Delete);
    QTest::keyClick(box->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(names->DataSet()->RecordCount(), 3);
    // Return closes the open grid and keeps the record reached with the arrow keys.
    QTest::keyClick(box->InnerEdit(), Qt::Key_Return);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->Text(), QStringLiteral("Müller"));
}

TEST_F(LookupTest, DeleteInTheGridDeletesTheLookupRecord)
{
    TZPDataSource* list =
        Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    // DataSet() returns the base type, which has to be cast to reach SetDeleteSQL. Open() takes no
    // delete statement, so it is added afterwards.
    static_cast<TZPDataSet*>(list->DataSet())
        ->SetDeleteSQL(QStringLiteral("DELETE FROM EINGABE WHERE ID = :OLD_ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    EXPECT_TRUE(box->DeleteEnable());
    Show();
    // With this option the grid asks before it deletes, and the record goes only when the answer
    // is mrOk.
    box->SetGridOptions(dgConfirmDelete);
    QStringList questions;
    int answer = mrCancel;
    // Replaces the message box by a function that notes the question. It captures answer by
    // reference, so changing the variable later changes the next reply.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        questions << text;
        return answer;
    });
    Focus(box);
    box->DropDown();
    QTest::keyClick(box->Grid(), Qt::Key_Delete);
    EXPECT_EQ(questions, QStringList{QStringLiteral("Datensatz löschen?")});
    EXPECT_EQ(list->DataSet()->RecordCount(), 3) << "the question was cancelled";
    answer = mrOk;
    QTest::keyClick(box->Grid(), Qt::Key_Delete);
    // The function refers to local variables of this test and must be removed before they go out
    // of scope.
    SetMessageDlgFunction(nullptr);
    EXPECT_EQ(list->DataSet()->RecordCount(), 2);
    // The grid opened on the first record, Maier with ID 4, so that is the one deleted.
    EXPECT_FALSE(Select(QStringLiteral("SELECT ID FROM EINGABE WHERE ID = 4")).isValid());
}

TEST_F(LookupTest, DataAwareComboValues)
{
    TZPDataSource* route = OpenRoute(7);
    data::Field* tag = route->DataSet()->FieldByName(QStringLiteral("KEHRTAG"));
    // The value is set before the box is bound, so that the first text already comes from it.
    // Indexes count from 0, which makes 2 the third item, Mittwoch.
    route->DataSet()->Edit();
    tag->SetValue(2);
    auto* box = Box<TZPDBComboBox>();
    box->SetItems({QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch")});
    box->SetIndexAsValue(true);
    box->SetDataSource(route);
    box->SetDataField(QStringLiteral("KEHRTAG"));
    EXPECT_EQ(box->Text(), QStringLiteral("Mittwoch"));
    Show();
    Focus(box);
    box->SetText(QString());
    // A text that is not among the items has no index, and the field gets -1.
    Type(box->InnerEdit(), QStringLiteral("Feiertag"));
    Leave();
    EXPECT_EQ(tag->AsInteger(), -1);
    route->DataSet()->Post();
    EXPECT_EQ(box->Text(), QString()) << "-1 reads back as an empty text";
    EXPECT_EQ(Select(QStringLiteral("SELECT KEHRTAG FROM ROUTE WHERE ID = 7")), QVariant(-1));

    // With a delimiter the field holds the part before it.
    box->SetIndexAsValue(false);
    box->SetValueDelimiter(QStringLiteral("-"));
    box->SetItems({QStringLiteral("1 - Montag"), QStringLiteral("2 - Dienstag")});
    Focus(box);
    box->SetText(QString());
    // Completes to "2 - Dienstag". The part before the delimiter, without its blank, fits the
    // integer field as 2.
    Type(box->InnerEdit(), QStringLiteral("2"));
    EXPECT_EQ(box->Text(), QStringLiteral("2 - Dienstag"));
    Leave();
    EXPECT_EQ(tag->AsInteger(), 2);
    // The way back: the value 1 is looked up among the parts before the delimiter, and the whole
    // item is shown.
    tag->SetValue(1);
    EXPECT_EQ(box->Text(), QStringLiteral("1 - Montag"));
}

TEST_F(LookupTest, TimeComboStoresHoursTimesHundredOrLeavesTheDate)
{
    TZPDataSource* route = OpenRoute(7);
    data::Field* tag = route->DataSet()->FieldByName(QStringLiteral("KEHRTAG"));
    auto* box = Box<TZPDBTimeComboBox>();
    // The time is stored as hours × 100 + minutes: 08:30 becomes 830 and 17:45 becomes 1745.
    box->SetStoreFormat(TTimeStoreFormat::tfAsShortInt);
    box->SetDataSource(route);
    box->SetDataField(QStringLiteral("KEHRTAG"));
    // SetUp gives the route no KEHRTAG, and the box shows midnight for it.
    EXPECT_EQ(box->Text(), QStringLiteral("00:00"));
    Show();
    struct Case
    {
        const char* typed;
        QVariant stored;
    } cases[] = {{"830", 830}, {"", QVariant()}, {"1745", 1745}};
    for (const Case& c : cases) {
        Focus(box);
        box->SetText(QString());
        Type(box->InnerEdit(), QString::fromUtf8(c.typed));
        // An empty string sends no key at all. The "#" is typed as Backspace, so that the box sees
        // an action of the user and stores the empty text as null.
        if (QString::fromUtf8(c.typed).isEmpty()) Type(box->InnerEdit(), QStringLiteral("#"));
        Leave();
        // Null is compared first, since AsInteger() alone would not tell an empty field from a
        // stored number.
        EXPECT_EQ(tag->Value().isNull(), c.stored.isNull()) << c.typed;
        if (!c.stored.isNull()) {
            EXPECT_EQ(tag->AsInteger(), c.stored.toInt()) << c.typed;
        }
    }
    route->DataSet()->Post();
    EXPECT_EQ(Select(QStringLiteral("SELECT KEHRTAG FROM ROUTE WHERE ID = 7")), QVariant(1745));

    // tfAsDate: an empty text leaves the stored date-time alone.
    lookupDb->db().executeImmediate(QStringLiteral(
        "INSERT INTO ANWENDER_AKTIV (ID, NAME, OFFTIME) VALUES (1, 'x', '2024-02-01 10:15:00')"));
    TZPDataSource* run =
        Open(QStringLiteral("SELECT ID, OFFTIME FROM ANWENDER_AKTIV WHERE ID = 1"), {},
             QStringLiteral("UPDATE ANWENDER_AKTIV SET OFFTIME = :OFFTIME WHERE ID = :OLD_ID"));
    auto* dateBox = Box<TZPDBTimeComboBox>();
    dateBox->SetDataSource(run);
    dateBox->SetDataField(QStringLiteral("OFFTIME"));
    const QVariant before = run->DataSet()->FieldByName(QStringLiteral("OFFTIME"))->Value();
    Focus(dateBox);
    // Selecting everything and pressing Backspace empties the box the way a user would; the
    // date-time read before must still be there after leaving.
    dateBox->InnerEdit()->selectAll();
    Type(dateBox->InnerEdit(), QStringLiteral("#"));
    Leave();
    EXPECT_EQ(run->DataSet()->FieldByName(QStringLiteral("OFFTIME"))->Value(), before);
}

// A name typed into a box too long for its list is refused by the box's label, not by the column name.
TEST_F(LookupTest, ATooLongNewEntryIsRefusedByTheBoxsLabel)
{
    TZPDataSource* routen =
        Open(QStringLiteral("SELECT ID, KURZBEZEICHNUNG FROM ROUTE ORDER BY ID"),
             QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG) VALUES (:ID, :KURZBEZEICHNUNG)"));
    routen->DataSet()->OnNewRecord = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("ID"))->SetValue(newId++);
    };
    // Only the form is registered for deletion. The box is its child and goes with it; registering
    // both would delete the box twice.
    auto* form = Box<QWidget>();
    auto* rows = new QFormLayout(form);
    auto* box = new TZPLookupEdit(form);
    box->SetLookupSource(routen);
    box->SetLookupField(QStringLiteral("KURZBEZEICHNUNG"));
    box->SetAutoInsert(true);
    // The row's label supplies the name in the message, where it appears without its colon,
    // instead of KURZBEZEICHNUNG.
    rows->addRow(QStringLiteral("Route:"), box);
    Show();
    Focus(box);
    // "Graz-Sued-West" has 14 characters and the column takes 10, so the insert on leaving is
    // refused.
    Type(box->InnerEdit(), QStringLiteral("Graz-Sued-West"));
    Leave();
    QTest::qWait(20);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Der Text für Feld 'Route' ist 14 Zeichen lang, erlaubt sind "
                                                   "höchstens 10 Zeichen.")});
    // The refusal leaves no record half inserted, neither in the set nor in the table.
    EXPECT_EQ(routen->DataSet()->State(), data::DataSetState::Browse);
    EXPECT_FALSE(Select(QStringLiteral("SELECT ID FROM ROUTE WHERE KURZBEZEICHNUNG STARTING WITH 'Graz'")).isValid());
}

TEST_F(LookupTest, EditModeRenamesTheCurrentLookupRecord)
{
    TZPDataSource* list = Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE WHERE TYP = 50 ORDER BY ID"),
                               {}, QStringLiteral("UPDATE EINGABE SET WERT = :WERT WHERE ID = :OLD_ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    // With AutoInsert on, an unknown name would normally become a new record. The test shows that
    // edit mode takes precedence.
    box->SetAutoInsert(true);
    Show();
    Focus(box);
    // Makes Müller, ID 5, the current lookup record. This has to happen before edit mode is
    // switched on, because the record that is current then is the one renamed.
    Type(box->InnerEdit(), QStringLiteral("mül"));
    ASSERT_EQ(box->Text(), QStringLiteral("Müller"));
    box->SetEditMode(true);
    EXPECT_FALSE(box->BoxButton()->isVisible()) << "no drop-down while renaming";
    box->InnerEdit()->selectAll();
    Type(box->InnerEdit(), QStringLiteral("Möller"));
    EXPECT_EQ(box->Text(), QStringLiteral("Möller")) << "no completion in edit mode";
    Leave();
    // Leaving stores the new name and ends edit mode, after which the drop-down button is back.
    EXPECT_FALSE(box->EditMode());
    EXPECT_TRUE(box->BoxButton()->isVisible());
    EXPECT_EQ(Select(QStringLiteral("SELECT WERT FROM EINGABE WHERE ID = 5")),
              QVariant(QStringLiteral("Möller")));
    EXPECT_EQ(Select(QStringLiteral("SELECT COUNT(*) FROM EINGABE WHERE TYP = 50")), QVariant(3))
        << "nothing inserted";
}

TEST_F(LookupTest, EditModeOfATrackingBoxStoresTheTypedName)
{
    // As the place box of a new place: it follows the list's record and is switched into edit mode
    // before the clerk types the name.
    TZPDataSource* list = Open(QStringLiteral("SELECT ID, WERT, TYP FROM EINGABE WHERE TYP = 50 ORDER BY ID"),
                               {}, QStringLiteral("UPDATE EINGABE SET WERT = :WERT WHERE ID = :OLD_ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetTrackLookup(true);
    Show();
    // A failed Locate must stop the test, since the rename would otherwise go to whichever record
    // happens to be current.
    ASSERT_TRUE(list->DataSet()->Locate(QStringLiteral("ID"), 5));
    box->RefreshText();
    box->SetEditMode(true);
    Focus(box);
    box->InnerEdit()->selectAll();
    // The tracked record still reads Müller while the new name is typed. The typed text has to
    // survive until leaving stores it in ID 5.
    Type(box->InnerEdit(), QStringLiteral("Möller"));
    Leave();
    EXPECT_EQ(Select(QStringLiteral("SELECT WERT FROM EINGABE WHERE ID = 5")),
              QVariant(QStringLiteral("Möller")));
}

TEST_F(LookupTest, TrackLookupFollowsTheLookupRecordAndTheGridPicks)
{
    TZPDataSource* names = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(names);
    box->SetLookupField(QStringLiteral("WERT"));
    // Collects the values reported when the lookup record changes.
    QStringList changes;
    box->OnSourceChange = [&](QObject*, const QVariant& value) { changes << value.toString(); };
    Show();
    names->DataSet()->Last();
    EXPECT_EQ(box->Text(), QString()) << "without TrackLookup the text stays";
    box->SetTrackLookup(true);
    names->DataSet()->First();
    EXPECT_EQ(box->Text(), QStringLiteral("Maier"));

    Focus(box);
    box->DropDown();
    // Typing in the open grid searches the lookup field; a click on a cell takes the record.
    Type(box->Grid(), QStringLiteral("mül"));
    EXPECT_EQ(names->DataSet()->FieldByName(QStringLiteral("WERT"))->AsString(), QStringLiteral("Müller"));
    EXPECT_EQ(changes.last(), QStringLiteral("Müller"));
    // Row 2 is the third record, Müllner. visualRect is relative to the viewport, so the click has
    // to go there as well.
    const QRect cell = box->Grid()->visualRect(box->Grid()->model()->index(2, 0));
    QTest::mouseClick(box->Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->Text(), QStringLiteral("Müllner"));
    // Picking a record with the mouse counts as a change by the user, just as typing does.
    EXPECT_TRUE(box->UserChanged());
}

TEST_F(LookupTest, StringFieldVariantsReadAndWriteTheirNamedValue)
{
    // The field holds several named values, one to a line: name, colon, tab, value, carriage
    // return and line feed. ASCII_CHAR puts the control characters into the SQL text.
    lookupDb->db().executeImmediate(
        QString::fromUtf8("INSERT INTO FIRMA (ID, BEZEICHNUNG, STRINGFELD) VALUES (1, 1, "
                          "'ANREDE:' || ASCII_CHAR(9) || 'Herr' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                          "'ZAHLART:' || ASCII_CHAR(9) || 'Bar' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                          "'BEGINN:' || ASCII_CHAR(9) || '830' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                          "'ROUTE:' || ASCII_CHAR(9) || '7' || ASCII_CHAR(13) || ASCII_CHAR(10))"));
    TZPDataSource* firm =
        Open(QStringLiteral("SELECT ID, STRINGFELD FROM FIRMA WHERE ID = 1"), {},
             QStringLiteral("UPDATE FIRMA SET STRINGFELD = :STRINGFELD WHERE ID = :OLD_ID"));
    TZPDataSource* list = OpenEingabe();
    TZPDataSource* routes = Open(QStringLiteral("SELECT ID, ROUTENNAME FROM ROUTE ORDER BY ID"));

    auto* anrede = Box<TZPSFEingabeCombo>();
    anrede->SetLookupSource(list);
    anrede->SetLookupField(QStringLiteral("WERT"));
    anrede->SetEingabeId(46);
    auto* zahlart = Box<TZPSFComboBox>();
    zahlart->SetItems({QStringLiteral("Bar"), QStringLiteral("Bankeinzug")});
    auto* beginn = Box<TZPSFTimeComboBox>();
    beginn->SetStoreFormat(TTimeStoreFormat::tfAsShortInt);
    auto* route = Box<TZPSFLookupCombo>();
    route->SetLookupSource(routes);
    route->SetLookupField(QStringLiteral("ROUTENNAME"));
    route->SetKeyField(QStringLiteral("ID"));
    auto* notiz = Box<TZPSFLookupEdit>();
    notiz->SetLookupSource(list);
    notiz->SetLookupField(QStringLiteral("WERT"));
    // A generic lambda, so one binding routine serves all five box types. They share the same
    // field STRINGFELD and differ only in the name of their value.
    auto bind = [&](auto* box, const char* name) {
        box->SetDataSource(firm);
        box->SetDataField(QStringLiteral("STRINGFELD"));
        box->SetStringFieldName(QString::fromUtf8(name));
    };
    bind(anrede, "ANREDE");
    bind(zahlart, "ZAHLART");
    bind(beginn, "BEGINN");
    bind(route, "ROUTE");
    bind(notiz, "NOTIZ");
    // Emptied first, so that the Nord expected below can only come from the re-read of the record.
    route->InnerEdit()->clear();
    firm->DataSet()->Refresh(); // the lookup combo reads its name at the next change of the record
    EXPECT_EQ(anrede->Text(), QStringLiteral("Herr"));
    EXPECT_EQ(zahlart->Text(), QStringLiteral("Bar"));
    EXPECT_EQ(beginn->Text(), QStringLiteral("08:30"));
    EXPECT_EQ(route->Text(), QStringLiteral("Nord"));
    // The field has no entry NOTIZ yet, which reads as an empty text.
    EXPECT_EQ(notiz->Text(), QString());

    Show();
    // What is stored depends on the box: "fr" becomes the text Frau and "bank" the item
    // Bankeinzug, while "s" finds Süd and stores its key 5. For notiz the entry does not exist
    // beforehand and has to be added.
    struct Case
    {
        TZPComboButtonBox* box;
        const char* keys;
        const char* stored;
    } cases[] = {
        {anrede, "fr", "ANREDE:\tFrau"},   {zahlart, "bank", "ZAHLART:\tBankeinzug"},
        {beginn, "1745", "BEGINN:\t1745"}, {route, "s", "ROUTE:\t5"},
        {notiz, "firma", "NOTIZ:\tFirma"},
    };
    for (const Case& c : cases) {
        Focus(c.box);
        c.box->InnerEdit()->selectAll();
        Type(c.box->InnerEdit(), QString::fromUtf8(c.keys));
        Leave();
    }
    // Posted once after all five boxes have written. Since they change the same field in turn, the
    // final string holds all five entries only if each box leaves the others' values in place.
    firm->DataSet()->Post();
    const QString stored = Select(QStringLiteral("SELECT STRINGFELD FROM FIRMA WHERE ID = 1")).toString();
    for (const Case& c : cases)
        EXPECT_TRUE(stored.contains(QString::fromUtf8(c.stored))) << c.stored << "\n" << stored.toStdString();
}

TEST_F(LookupTest, FunctionKeysAndTheClosedBoxsEnterAndEscapeAreTheWindows)
{
    TZPDataSource* list = OpenEingabe();
    TZPDataSource* route = OpenRoute(5);
    auto* box = Box<TZPDBLookupEdit>();
    box->SetLookupSource(list);
    box->SetLookupField(QStringLiteral("WERT"));
    box->SetDataSource(route);
    box->SetDataField(QStringLiteral("ROUTENNAME"));
    int boxKeys = 0;
    // Counts the keys that the box itself reports, as opposed to those passed on to the window.
    box->OnKeyDown = [&](QObject*, int&, Qt::KeyboardModifiers) { ++boxKeys; };
    Show();
    Focus(box);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_F2, Qt::Key_F12})
        QTest::keyClick(box->InnerEdit(), key);
    EXPECT_EQ(window.keys, (QList<int>{Qt::Key_Return, Qt::Key_Escape, Qt::Key_F2, Qt::Key_F12}));
    EXPECT_EQ(boxKeys, 0);
    // None of the four keys may put the bound record into the edit state.
    EXPECT_EQ(route->DataSet()->State(), data::DataSetState::Browse);
    // The counterpart: End is a key for the box and does reach its event.
    QTest::keyClick(box->InnerEdit(), Qt::Key_End);
    EXPECT_EQ(boxKeys, 1);
}

TEST_F(LookupTest, TheOpenGridFitsItsRowsAndGrowsForWideColumns)
{
    TZPDataSource* names = Open(QStringLiteral("SELECT ID, WERT FROM EINGABE WHERE TYP = 50 ORDER BY ID"));
    auto* box = Box<TZPLookupEdit>();
    box->SetLookupSource(names);
    box->SetLookupField(QStringLiteral("WERT"));
    // Together 640 pixels.
    box->SetColumnStrings({QStringLiteral("ID;40"), QStringLiteral("WERT;600")});
    window.move(300, 100); // room to grow to the left
    Show();
    Focus(box);
    const int boxWidth = box->width();
    box->DropDown();
    QWidget* dropDown = box->DropDownWindow();
    // galFit: the width starts at the box's and grows five times by 10 pixels to the left for the wide
    // columns.
    EXPECT_EQ(dropDown->width(), boxWidth + 50);
    EXPECT_EQ(box->FitWidth(), boxWidth + 50);
    // QRect::right() is the last pixel inside, one less than the box's right edge. The window has
    // grown only to the left.
    EXPECT_EQ(dropDown->geometry().right(), box->mapToGlobal(QPoint(box->width(), 0)).x() - 1);
    // Three rows take far less than the screen: the window ends 15 pixels below them.
    const int rowsHeight = 3 * box->Grid()->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(box->Grid()->viewport()->height(), rowsHeight + 15);

    // galNone keeps the box's width.
    QTest::keyClick(box->InnerEdit(), Qt::Key_Escape);
    // Changed while the grid is closed, so the next opening uses it. The same drop-down window
    // serves both openings, which is why the pointer can be used again.
    box->SetDropDownAlign(TZPGridAlign::galNone);
    box->DropDown();
    EXPECT_EQ(dropDown->width(), boxWidth);
}

} // namespace
