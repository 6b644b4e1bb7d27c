// The product pickers on a real catalogue, headless: the two grids and their search edits, the detail
// labels, the preselection from a record, the modal choice copying a product, the missing catalogue and
// the registration by class name.
#include "appliances/kesa/DatenKesaFang.h"
#include "appliances/kesa/FormKesaFang.h"
#include "appliances/kesa/FormKesaFeuer.h"
#include "appliances/kesa/KesaSync.h"
#include "appliances/tests/ApplianceTestSupport.h"
#include "appliances/windows/ApplianceClasses.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The window test's own seam: a catalogue whose check always started the synchronisation.
class KesaFangSyncStarted : public TDMKesaFang
{
public:
    using TDMKesaFang::TDMKesaFang;

protected:
    // Answers without looking at a data file or starting a program, so the notice can be tested on
    // its own.
    bool RunSyncCheck() override { return true; }
};

// Swaps the picker's module through its virtual creation hook. This works as long as the hook is
// called after the base constructor has finished, since a virtual call made inside that
// constructor would not reach this override.
class KesaFangPickerSyncStarted : public TFOKesaFang
{
public:
    using TFOKesaFang::TFOKesaFang;

protected:
    void CreateKesaModule() override { SetKesaModule(::CreateDataModule<KesaFangSyncStarted>(this)); }
};

// The user registry in a temporary folder (placements and grid layouts go there) and every message
// box recorded with its answer OK, for the life of the object.
struct PickerEnvironment
{
    // The destructor body takes the registry root away from this folder before the member's own
    // destructor deletes it.
    QTemporaryDir registryDir;
    QStringList messages;

    PickerEnvironment()
    {
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // The handler captures this object, so it must not outlive it, and the object must stay at
        // its address while the handler is installed.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType type, int) {
            // Error boxes get a suffix, so a test can tell an error from a plain message with the
            // same text.
            messages << text + (type == TMsgDlgType::Error ? s(" [Fehler]") : QString());
            return int(mrOk);
        });
    }
    ~PickerEnvironment()
    {
        SetMessageDlgFunction(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }
};

class KesaPickerTest : public KesaCatalogueTest
{
protected:
    // As a member it is in place before SetUp runs and goes after TearDown, so windows created in
    // a test body find the temporary registry and the recording message box.
    PickerEnvironment environment;
    // Bound to the member above, which therefore has to be declared first.
    QStringList& messages = environment.messages;
    std::unique_ptr<TZPTransaction> trans;

    void SetUp() override
    {
        KesaCatalogueTest::SetUp();
        // Created here and not in a constructor, because it needs the connection, which the base
        // SetUp has to prepare first.
        trans = std::make_unique<TZPTransaction>(connection->DB());
    }
    void TearDown() override
    {
        // The transaction refers to the connection's database, so it is released before the base
        // class tears down.
        trans.reset();
        KesaCatalogueTest::TearDown();
    }

    // The record of the test table with the given product keys (Null for none), in the data set's cache.
    std::unique_ptr<TZPDataSet> record(const QString& table, const QVariant& maker, const QVariant& type)
    {
        auto ds = cachedTable(table, *trans);
        ds->Edit();
        ds->FieldByName(s("KESAHERSTELLERID"))->SetValue(maker);
        ds->FieldByName(s("KESATYPID"))->SetValue(type);
        // Posting ends the edit, so the picker receives a record that is not in the middle of a
        // change. With cached updates the keys stay in memory.
        ds->Post();
        return ds;
    }
    // Reads the row the cursor is on and does not move it, so it can check where a key press or a
    // preselection has landed.
    static QString current(data::DataSet* ds, const char* field)
    {
        return ds->FieldByName(QString::fromLatin1(field))->AsString();
    }
    // Reads the first column from the grid's model, that is, what the grid shows. Unlike a walk
    // through the data set, this leaves the cursor alone.
    static QStringList rows(TZPDBGrid* grid)
    {
        QStringList out;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << grid->model()->index(row, 0).data().toString();
        return out;
    }
    // Finds the label by its object name, "DT" plus the field name. A missing label gives a marker
    // text instead of an empty one, so a test that expects an empty value still fails when the
    // label is not there.
    static QString detail(TFOBasisKesa& w, const char* field)
    {
        auto* text = w.PADaten()->findChild<TZPDBText*>(s("DT") + QString::fromLatin1(field));
        return text ? text->text() : s("<kein Feld>");
    }
};

} // namespace

TEST_F(KesaPickerTest, TheFluePickerShowsMakersAndTypes)
{
    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    ASSERT_TRUE(w->Usable()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->windowTitle(), s("KESA Abgasanlagen"));
    // The window is never shown here, so isVisible() would be false for anything in it.
    // isVisibleTo() tells whether the notice would appear once the window is shown.
    EXPECT_FALSE(w->MEHinweis()->isVisibleTo(w.get()));
    EXPECT_EQ(w->SRHersteller()->DataSet(), w->KesaModule()->TAMaster);
    EXPECT_EQ(w->SRType()->DataSet(), w->KesaModule()->TAType);
    EXPECT_EQ(w->GetDataModule(), w->KesaModule());

    QStringList shown, hidden;
    // Sorts the column names by visibility; the hidden ones remain in the grid and can be switched
    // on through its layout.
    for (const TZPGridColumn& c : w->GridHersteller()->Columns())
        (c.Visible ? shown : hidden) << c.FieldName;
    EXPECT_EQ(shown, (QStringList{s("KURZBEZEICHNUNG"), s("NAME")}));
    EXPECT_EQ(hidden, (QStringList{s("NAME2"), s("STRASSE"), s("PLZORT")}));
    EXPECT_EQ(w->GridHersteller()->LayoutSection(), s("Ruvexa\\GridKesaHersteller"));
    EXPECT_EQ(w->GridType()->LayoutSection(), s("Ruvexa\\GridKesaFangtypen"));
    EXPECT_EQ(w->GridType()->Columns().size(), 18);
    EXPECT_EQ(rows(w->GridHersteller()), (QStringList{s("Schornag"), s("Rohrwerk")}));
    // The grid starts on the first maker, so the type of Rohrwerk is not listed.
    EXPECT_EQ(rows(w->GridType()), (QStringList{s("Ab12 X"), s("AB-12X")}));
    // The labels draw on both data sets: the designations come from the current type, the short
    // name from its maker.
    EXPECT_EQ(detail(*w, "BEZEICHNUNG"), s("Ab12 X"));
    EXPECT_EQ(detail(*w, "BEZEICHNUNGC"), s("Dritte"));
    EXPECT_EQ(detail(*w, "KURZBEZEICHNUNG"), s("Schornag"));
    EXPECT_EQ(detail(*w, "KLASSTROCKENFEUCHT"), s("W1"));

    auto fang = record(s("RVT_FANG"), 1, 11);
    w->Preselect(fang.get());
    SaveDialogShot(*w, "appliance-kesa-fang.png");
}

TEST_F(KesaPickerTest, SearchEditsFilterAndArrowKeysMoveTheGrids)
{
    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    ASSERT_TRUE(w->Usable());
    data::DataSet* makers = w->KesaModule()->TAMaster;
    data::DataSet* types = w->KesaModule()->TAType;

    // Gives the type search a text that fits nothing. If typing in the maker edit did not empty
    // it, Rohrwerk's type would stay hidden below.
    QTest::keyClicks(w->EDType(), s("zz"));
    QTest::keyClicks(w->EDHersteller(), s("rohr"));
    EXPECT_TRUE(w->EDType()->text().isEmpty()) << "a new maker search empties the type search";
    EXPECT_EQ(rows(w->GridHersteller()), QStringList{s("Rohrwerk")});
    EXPECT_EQ(rows(w->GridType()), QStringList{s("Ab12 Z")});

    w->EDHersteller()->clear();
    EXPECT_EQ(rows(w->GridHersteller()).size(), 2);
    QTest::keyClicks(w->EDType(), s("ab 12"));
    EXPECT_EQ(rows(w->GridType()), QStringList{s("Ab12 X")});
    // Brings the second type back; with "ab 12" still in force there would be no row for the Down
    // key to move to.
    w->EDType()->clear();

    // Cursor keys in the edits step through the grid below, the text stays.
    EXPECT_EQ(current(types, "BEZEICHNUNG"), s("Ab12 X"));
    QTest::keyClick(w->EDType(), Qt::Key_Down);
    EXPECT_EQ(current(types, "BEZEICHNUNG"), s("AB-12X"));
    // The labels follow the cursor, not just the search.
    EXPECT_EQ(detail(*w, "BEZEICHNUNG"), s("AB-12X"));
    QTest::keyClick(w->EDType(), Qt::Key_Up);
    EXPECT_EQ(current(types, "BEZEICHNUNG"), s("Ab12 X"));
    // Moving the maker also exchanges the types below it, without any search text being involved.
    QTest::keyClick(w->EDHersteller(), Qt::Key_Down);
    EXPECT_EQ(current(makers, "KURZBEZEICHNUNG"), s("Rohrwerk"));
    EXPECT_EQ(rows(w->GridType()), QStringList{s("Ab12 Z")});
    EXPECT_EQ(detail(*w, "KURZBEZEICHNUNG"), s("Rohrwerk"));
    EXPECT_TRUE(w->EDHersteller()->text().isEmpty());
}

TEST_F(KesaPickerTest, PreselectPositionsOnTheRecordsProduct)
{
    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    ASSERT_TRUE(w->Usable());
    // The cases share one window, so each preselection after the first also has to undo what the
    // previous one left behind. makerRows tells whether the maker filter is in force: 1 row when
    // it is, 2 when it is not.
    const struct
    {
        QVariant maker, type;
        const char *makerText, *typeText, *currentType;
        int makerRows;
    } cases[] = {
        {1, 12, "Schornag", "AB-12X", "AB-12X", 1},
        {2, 21, "Rohrwerk", "Ab12 Z", "Ab12 Z", 1},
        {1, 99, "Schornag", "", "Ab12 X", 1},    // an unknown type leaves the maker's types unfiltered
        {QVariant(), QVariant(), "", "", "Ab12 X", 2}, // no product: unfiltered, empty edits
    };
    for (const auto& c : cases) {
        QTest::keyClicks(w->EDType(), s("alt")); // the search of an earlier use goes
        auto fang = record(s("RVT_FANG"), c.maker, c.type);
        w->Preselect(fang.get());
        // Names the failing case, for example "1/12"; missing keys give just "/".
        const QString label = c.maker.toString() + u'/' + c.type.toString();
        EXPECT_EQ(w->EDHersteller()->text(), QString::fromUtf8(c.makerText)) << label.toStdString();
        EXPECT_EQ(w->EDType()->text(), QString::fromUtf8(c.typeText)) << label.toStdString();
        // For 1/99 the type edit is empty and the cursor rests on the maker's first type, so an
        // unknown key does not leave the picker without a current row.
        EXPECT_EQ(current(w->KesaModule()->TAType, "BEZEICHNUNG"), QString::fromUtf8(c.currentType))
            << label.toStdString();
        EXPECT_EQ(rows(w->GridHersteller()).size(), c.makerRows) << label.toStdString();
        EXPECT_EQ(detail(*w, "BEZEICHNUNG"), QString::fromUtf8(c.currentType)) << label.toStdString();
    }
}

TEST_F(KesaPickerTest, PreselectStaysOnAMakerWhoseNameIsPartOfAnEarlierOne)
{
    // "Rohr" also finds "Rohrwerk", which comes first.
    connection->DB().executeImmediate(s("INSERT INTO KESAFANGHERSTELLER (ID, KURZBEZEICHNUNG) VALUES (3, 'Rohr')"));
    connection->DB().executeImmediate(s("INSERT INTO KESAFANGTYPEN (ID, HERSTELLERID, BEZEICHNUNG) VALUES "
                                        "(31, 3, 'Ab12')"));
    // The guard also runs when an assertion leaves the test early. It is declared before the
    // window and the record, so they are destroyed before the rows are deleted. The type goes
    // before the maker it refers to.
    const auto cleanUp = qScopeGuard([this] {
        connection->DB().executeImmediate(s("DELETE FROM KESAFANGTYPEN WHERE ID = 31"));
        connection->DB().executeImmediate(s("DELETE FROM KESAFANGHERSTELLER WHERE ID = 3"));
    });
    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    ASSERT_TRUE(w->Usable());
    auto fang = record(s("RVT_FANG"), 3, 31);
    w->Preselect(fang.get());
    // The maker filter "Rohr" lets both names through and Rohrwerk is the first row. Staying on
    // the first hit would select maker 2, so the position has to come from the key.
    EXPECT_EQ(rows(w->GridHersteller()), (QStringList{s("Rohrwerk"), s("Rohr")}));
    EXPECT_EQ(current(w->KesaModule()->TAMaster, "ID"), s("3"));
    EXPECT_EQ(w->EDType()->text(), s("Ab12"));
    EXPECT_EQ(current(w->KesaModule()->TAType, "ID"), s("31"));
}

TEST_F(KesaPickerTest, GridLayoutsAreKeptForTheNextRun)
{
    {
        // The enclosing block destroys this window before the registry is read, so the layouts
        // have to be stored by the end of the window's life.
        std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
        // This is a copy of the column list; the changes take effect when it is handed back
        // through SetColumns.
        QList<TZPGridColumn> columns = w->GridHersteller()->Columns();
        columns[1].Visible = false; // NAME
        columns[4].Visible = true;  // PLZORT
        w->GridHersteller()->SetColumns(columns);
    }
    Registry reg(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\Ruvexa\\GridKesaHersteller"));
    // The type grid was not touched, yet its layout is stored too.
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\Ruvexa\\GridKesaFangtypen"));
    // This window is never told about the changed columns, so what it shows can only come from the
    // stored layout.
    std::unique_ptr<TFOKesaFang> again(TFOVater::CreateForm<TFOKesaFang>());
    QStringList shown;
    for (const TZPGridColumn& c : again->GridHersteller()->EffectiveColumns())
        if (c.Visible) shown << c.FieldName;
    EXPECT_EQ(shown, (QStringList{s("KURZBEZEICHNUNG"), s("PLZORT")}));
}

TEST_F(KesaPickerTest, ChooseProductCopiesOnOkOnly)
{
    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    ASSERT_TRUE(w->Usable());
    auto fang = record(s("RVT_FANG"), QVariant(), QVariant());

    // A double click on the second type takes it.
    QTimer::singleShot(0, qApp, [&] {
        // This runs inside ChooseProduct: the timer is queued before the call, and the modal loop
        // in there delivers it. Capturing by reference is fine because the call does not return
        // before the window closes.
        EXPECT_EQ(QApplication::activeModalWidget(), w.get());
        EXPECT_TRUE(w->EDType()->text().isEmpty());
        TZPDBGrid* grid = w->GridType();
        // Row 1 is the second type. visualRect() gives viewport coordinates, which is why the
        // click goes to the viewport and not to the grid itself.
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        if (w->isVisible()) w->close(); // the double click failed; the test goes on
    });
    w->ChooseProduct(fang.get());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(current(fang.get(), "FANGTYPE"), s("AB-12X"));
    // The flue kind comes along with the product: type 12 gives FE, while type 11 gives FU at the
    // end of this test.
    EXPECT_EQ(current(fang.get(), "FANGART"), s("FE"));
    EXPECT_EQ(current(fang.get(), "KESATYPID"), s("12"));

    // Opened again on that product; another type chosen, then Abbruch changes nothing.
    QTimer::singleShot(0, qApp, [&] {
        // The first choice wrote key 12 into the record, and the window now preselects from it.
        EXPECT_EQ(w->EDType()->text(), s("AB-12X"));
        // The preselected name still filters the grid to one type. Clearing it brings both back,
        // and Down followed by Up then ends on the first row, whichever of the two was current.
        w->EDType()->clear();
        QTest::keyClick(w->EDType(), Qt::Key_Down);
        QTest::keyClick(w->EDType(), Qt::Key_Up);
        EXPECT_EQ(current(w->KesaModule()->TAType, "BEZEICHNUNG"), s("Ab12 X"));
        w->BtnCancel()->click();
    });
    w->ChooseProduct(fang.get());
    // The cursor stood on the other type when the window was cancelled, so moving through the grid
    // must not write to the record.
    EXPECT_EQ(current(fang.get(), "FANGTYPE"), s("AB-12X"));

    // OK takes the current type.
    QTimer::singleShot(0, qApp, [&] {
        w->EDType()->clear();
        QTest::keyClick(w->EDType(), Qt::Key_Down);
        QTest::keyClick(w->EDType(), Qt::Key_Up);
        w->BtnOK()->click();
    });
    w->ChooseProduct(fang.get());
    EXPECT_EQ(current(fang.get(), "FANGTYPE"), s("Ab12 X"));
    // FE from the double click has been replaced, so the whole product was copied again and not
    // just its name.
    EXPECT_EQ(current(fang.get(), "FANGART"), s("FU"));
}

TEST_F(KesaPickerTest, TheAppliancePickerShowsTheTypeWithItsUnits)
{
    std::unique_ptr<TFOKesaFeuer> w(TFOVater::CreateForm<TFOKesaFeuer>());
    ASSERT_TRUE(w->Usable());
    EXPECT_EQ(w->windowTitle(), s("KESA Feuerungsanlagen"));
    EXPECT_EQ(w->GridType()->Columns().size(), 9);
    EXPECT_NE(w->GridType()->LayoutSection(), s("Ruvexa\\Bearbeitungsliste")) << "the work list's layout";
    auto feuer = record(s("RVT_FEUER"), 5, 51);
    w->Preselect(feuer.get());
    EXPECT_EQ(w->EDHersteller()->text(), s("Heizwerk"));
    EXPECT_EQ(w->EDType()->text(), s("Therm 24"));
    // The texts are as displayed: a decimal comma and a unit behind the number. ABGASTEMP has no
    // value and shows an empty label, without a unit standing alone.
    const struct
    {
        const char* field;
        const char* text;
    } cases[] = {{"BRENNSTOFF", "Erdgas"},         {"KATEGORIE", "Pelletkessel"}, {"KURZBEZEICHNUNG", "Heizwerk"},
                 {"NENNWAERMELEISTUNG", "24,5 kW"}, {"ABGASSTUTZEN", "130 cm"},    {"ERSTAUFNAHME", "2015"},
                 {"UEBERUNTERDRUCK", "L"},          {"ABGASTEMP", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(detail(*w, c.field), QString::fromUtf8(c.text)) << c.field;
    SaveDialogShot(*w, "appliance-kesa-feuer.png");
}

TEST_F(KesaPickerTest, AStartedSynchronisationShowsTheNotice)
{
    // Creating the window is enough; the notice appears without a further call.
    std::unique_ptr<KesaFangPickerSyncStarted> w(TFOVater::CreateForm<KesaFangPickerSyncStarted>());
    ASSERT_TRUE(w->Usable());
    EXPECT_TRUE(w->MEHinweis()->isVisibleTo(w.get()));
    EXPECT_EQ(w->MEHinweis()->Text(), KesaSyncNotice());
}

TEST_F(KesaPickerTest, PickersAreCreatedByClassName)
{
    // The classes have to be registered before a window can be asked for by name.
    RegisterApplianceClasses();
    for (const char* name : {"TFOKesaFang", "TFOKesaFeuer"}) {
        std::unique_ptr<QWidget> w(CreateWindowOfClass(QString::fromLatin1(name), nullptr));
        ASSERT_NE(w, nullptr) << name;
        // Compares the class of the created object itself, so a window of the shared base class
        // would not pass.
        EXPECT_STREQ(w->metaObject()->className(), name);
        EXPECT_TRUE(qobject_cast<TFOBasisKesa*>(w.get())->Usable());
    }
}

// Without the catalogue's tables (the synchronisation never ran) the picker says so once and then
// does nothing.
TEST(KesaPickerMissingTest, AMissingCatalogueLeavesThePickerUnusable)
{
    // Set up by hand, because this test does without the fixture and its catalogue. Declared
    // first, it is in place for the message from the window's creation and is destroyed last.
    PickerEnvironment environment;
    const QStringList& messages = environment.messages;
    fb::testing::TempDatabase database;
    // The flue table is the only one created, so there is a record to offer but no product to
    // choose from.
    fb::testing::execute(database.db(), s("CREATE TABLE RVT_FANG (ID INTEGER NOT NULL PRIMARY KEY, "
                                          "FANGTYPE VARCHAR(40), KESAHERSTELLERID INTEGER, KESATYPID INTEGER)"));
    fb::testing::execute(database.db(), s("INSERT INTO RVT_FANG (ID, FANGTYPE) VALUES (1, 'Alt')"));
    TDMDBConnect connection;
    connection.DB().setParams(database.params());
    // CreateForm is given no connection, so an attached one has to exist before the window is
    // created.
    connection.DB().attach();

    std::unique_ptr<TFOKesaFang> w(TFOVater::CreateForm<TFOKesaFang>());
    EXPECT_FALSE(w->Usable());
    // Comparing the whole list also shows that the message came once and not again for a second
    // table.
    EXPECT_EQ(messages, QStringList{s("KESA-Daten noch nicht vorhanden! [Fehler]")});

    TZPTransaction trans(connection.DB());
    TZPDataSet fang;
    fang.SetDatabase(&connection.DB());
    fang.SetTransaction(&trans);
    fang.SetCachedUpdates(true);
    fang.SetSelectSQL(s("SELECT * FROM RVT_FANG"));
    fang.Open();
    bool shown = false;
    // Should the window open after all, this records it and closes it, so that the test fails
    // instead of hanging in a modal loop.
    QTimer::singleShot(0, qApp, [&] {
        shown = w->isVisible();
        w->close();
    });
    w->ChooseProduct(&fang);
    // ChooseProduct returns without a modal loop here, so the timer may still be pending. It has
    // to fire now, while the locals it refers to exist and before the flag is checked.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(fang.FieldByName(s("FANGTYPE"))->AsString(), s("Alt"));
    // The record was not even put into edit state.
    EXPECT_EQ(fang.State(), data::DataSetState::Browse);
}
