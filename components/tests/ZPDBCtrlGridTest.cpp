// The panel grid over a real database: the live panel follows the current record, the other panels are
// pictures of their own records, double clicks ask for a new or the clicked record, and the rows fit
// the parent's height.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QDir>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

using namespace zptest;

namespace {

// Common setup of the panel grid tests: a temporary database with three devices, a data set over
// it and a grid of five panels, each 40 pixels high. The records fill panels 0 to 2; panels 3 and
// 4 stay empty, which tests below rely on.
class CtrlGridTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        db = std::make_unique<fb::testing::TempDatabase>();
        db->db().executeImmediate(QStringLiteral("CREATE TABLE GERAET (ID INTEGER NOT NULL PRIMARY KEY, "
                                                 "BEZEICHNUNG VARCHAR(40))"));
        for (const char* sql : {"INSERT INTO GERAET VALUES (1, 'Ölkessel')", "INSERT INTO GERAET VALUES (2, 'Kachelofen')",
                                "INSERT INTO GERAET VALUES (3, 'Gastherme')"})
            db->db().executeImmediate(QString::fromUtf8(sql));
        tr = std::make_unique<fb::Transaction>(db->db());
        ds = std::make_unique<TZPDataSet>();
        ds->SetDatabase(&db->db());
        ds->SetTransaction(tr.get());
        // The fixed order makes record number and ID agree, so RecNo 2 is Kachelofen in panel 1.
        ds->SetSelectSQL(QStringLiteral("SELECT ID, BEZEICHNUNG FROM GERAET ORDER BY ID"));
        source.SetDataSet(ds.get());
        grid = window.Add<TZPDBCtrlGrid>();
        grid->setMinimumSize(300, 5 * 40);
        grid->SetPanelHeight(40);
        grid->SetRowCount(5);
        label = new TDBText(grid->Panel());
        label->setGeometry(4, 4, 200, 30);
        label->SetDataSource(&source);
        label->SetDataField(QStringLiteral("BEZEICHNUNG"));
        grid->SetDataSource(&source);
        ds->Open();
        Show();
    }
    // Takes things down from user to used: the grid with its panel and label, then the data set,
    // its transaction and the database. Deleting the grid also removes it from the window, so the
    // window does not delete it again. The source outlives the data set as a member and is
    // therefore detached first.
    void TearDown() override
    {
        delete grid;
        source.SetDataSet(nullptr);
        ds.reset();
        tr.reset();
        db.reset();
        ControlTest::TearDown();
    }

    std::unique_ptr<fb::testing::TempDatabase> db;
    std::unique_ptr<fb::Transaction> tr;
    std::unique_ptr<TZPDataSet> ds;
    TZPDataSource source;
    TZPDBCtrlGrid* grid = nullptr;
    TDBText* label = nullptr;
};

TEST_F(CtrlGridTest, TheLivePanelFollowsTheRecordAndTheCopiesShowTheirOwnRecords)
{
    EXPECT_EQ(grid->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), grid->Panel());
    EXPECT_EQ(grid->property("PanelIndex").toInt(), 0);
    // Panels count from 0, records from 1: copy 1 shows record 2. The picture is kept to compare
    // it with the live panel once that stands on the same record.
    const QImage copyOfSecond = grid->PanelCopy(1).toImage();
    const QImage copyOfThird = grid->PanelCopy(2).toImage();
    ASSERT_FALSE(copyOfSecond.isNull());
    EXPECT_NE(copyOfSecond, copyOfThird);
    EXPECT_TRUE(grid->PanelCopy(3).isNull()) << "no record for the fourth panel";
    EXPECT_EQ(label->text(), QString::fromUtf8("Ölkessel")) << "back on the current record";

    // Goes through the Qt property by name. An undeclared name would merely store a dynamic value
    // and leave the record where it was.
    grid->setProperty("PanelIndex", 1);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(grid->Panel()->y(), 40);
    EXPECT_EQ(grid->Panel()->grab().toImage(), copyOfSecond) << "the copy looked like the live panel";
}

TEST_F(CtrlGridTest, DoubleClickBelowTheLastPanelAsksForANewRecordOnAPanelToEdit)
{
    QStringList asked;
    grid->WantInsert = [&](QObject*) { asked << QStringLiteral("insert"); };
    grid->WantEdit = [&](QObject*) { asked << QStringLiteral("edit"); };
    grid->WantDelete = [&](QObject*) { asked << QStringLiteral("delete"); };
    // y is 170, inside panel 4, which has no record. The next click at y 50 hits panel 1 and makes
    // record 2 current. x 250 lies to the right of the label, which ends at 204.
    QTest::mouseDClick(grid, Qt::LeftButton, {}, QPoint(250, 4 * 40 + 10));
    QTest::mouseDClick(grid, Qt::LeftButton, {}, QPoint(250, 1 * 40 + 10));
    EXPECT_EQ(ds->RecNo(), 2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    // With Shift added the key asks for nothing, hence four entries for five actions.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(asked, (QStringList{"insert", "edit", "insert", "delete"}));
}

TEST_F(CtrlGridTest, TheDeleteButtonLooksActiveOnlyOnTheCurrentPanel)
{
    auto* button = new TZPDeleteButton(grid->Panel());
    button->move(270, 10);
    button->show();
    const QRect at = button->geometry();
    // Both looks are recorded before the grid gets the button, because from then on the grid sets
    // its state. If they were equal, the comparisons below would say nothing.
    button->SetActive(true);
    const QImage active = grid->Panel()->grab(at).toImage();
    button->SetActive(false);
    const QImage inactive = grid->Panel()->grab(at).toImage();
    ASSERT_NE(active, inactive) << "the two glyphs differ";

    grid->SetDeleteButton(button);
    grid->RefreshPanels();
    EXPECT_TRUE(button->Active()) << "the live panel is the current one";
    EXPECT_EQ(grid->Panel()->grab(at).toImage(), active);
    EXPECT_EQ(grid->PanelCopy(1).copy(at).toImage(), inactive);
    EXPECT_EQ(grid->PanelCopy(2).copy(at).toImage(), inactive);

    // Moving the record moves the live panel: panel 2 is now live, and panel 0, whose button was
    // active, turns into a copy.
    ds->SetRecNo(3);
    EXPECT_EQ(grid->PanelIndex(), 2);
    EXPECT_TRUE(button->Active());
    EXPECT_EQ(grid->PanelCopy(0).copy(at).toImage(), inactive) << "the former current panel";

    // The button can be destroyed while the grid refers to it. The grid then has to drop its
    // pointer, or the refresh below would use a deleted object.
    delete button;
    EXPECT_EQ(grid->DeleteButton(), nullptr);
    grid->RefreshPanels(); // paints without the button
}

TEST_F(CtrlGridTest, DroppedFilesReachOnDropFileWhenTheWindowTakesThem)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("Befund Kachelofen.pdf"));
    // longer than the 254 characters a name could once have: it arrives whole
    const QString longName = dir.filePath(QString(120, QLatin1Char('a')) + QLatin1Char('/') +
                                          QString(150, QLatin1Char('b')) + QStringLiteral(".txt"));
    // 120 + 1 + 150 + 4 characters make 275 even without the folder.
    ASSERT_GT(longName.size(), 254);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(plain), QUrl(QStringLiteral("https://example.org/liste.csv")),
                  QUrl::fromLocalFile(longName)});
    // Returns whether the drag was taken. The event starts out ignored, so an accepted state can
    // come from its handling alone.
    auto enter = [&] {
        QDragEnterEvent e(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        e.ignore();
        QApplication::sendEvent(grid, &e);
        return e.isAccepted();
    };
    auto drop = [&] {
        QDropEvent e(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        e.ignore();
        QApplication::sendEvent(grid, &e);
        return e.isAccepted();
    };
    QList<QPair<QObject*, QStringList>> dropped;
    grid->OnDropFile = [&](QObject* sender, const QStringList& files) { dropped.append({sender, files}); };

    EXPECT_FALSE(grid->AcceptDraggedFiles());
    EXPECT_FALSE(grid->acceptDrops());
    EXPECT_FALSE(enter()) << "the window did not ask for dropped files";
    // One switch for both: it also turns on acceptDrops, without which Qt does not deliver drag
    // events to the widget.
    grid->SetAcceptDraggedFiles(true);
    EXPECT_TRUE(grid->acceptDrops());
    EXPECT_TRUE(enter());
    EXPECT_TRUE(drop());
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].first, grid);
    EXPECT_EQ(dropped[0].second, (QStringList{plain, longName})) << "the files, not the web address";

    grid->OnDropFile = nullptr;
    EXPECT_FALSE(drop()) << "nobody takes them";
    grid->SetAcceptDraggedFiles(false);
    EXPECT_FALSE(enter());
    EXPECT_EQ(dropped.size(), 1);
}

TEST_F(CtrlGridTest, RowsFitTheParentsHeight)
{
    QWidget parent;
    auto* fitted = new TDBCtrlGrid(&parent);
    fitted->SetPanelHeight(40);
    struct Case
    {
        // The count is that of the whole rows that fit: (200 - 39) / 40 gives 4, 200 / 30 gives 6,
        // 239 / 40 gives 5. A rowHeight of 0 selects the call that goes by the panel height of 40.
        // In 20 pixels no row fits, and the expected 6 is the count left by the case before, so
        // the order of the cases matters.
        int parentHeight, offset, rowHeight, rows;
    } cases[] = {{200, 0, 0, 5}, {200, 39, 0, 4}, {200, 0, 30, 6}, {20, 0, 0, 6}, {239, 0, 0, 5}};
    for (const Case& c : cases) {
        parent.resize(300, c.parentHeight);
        if (c.rowHeight)
            FitCtrlGridRowsHeight(fitted, c.offset, c.rowHeight);
        else
            FitCtrlGridRows(fitted, c.offset);
        EXPECT_EQ(fitted->RowCount(), c.rows) << c.parentHeight << "/" << c.offset << "/" << c.rowHeight;
    }
}

// Captions over a panel of a wide, a narrow and a hidden column: each caption stands over its column
// and is as wide as it; the narrow column grows to its caption, the hidden one keeps its place.
TEST(CtrlGridCaptionsTest, CaptionsStandOverTheirColumnsWhereverThePanelPutsThem)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* row = new QWidget(&form);
    // The labels have no layout; ZPColumnCaptions places them. Their order of creation must match
    // names, since the loop below pairs them by index.
    for (const char* caption : {"Bezeichnung", "Lebensgefahr", "Frist"})
        new QLabel(QString::fromUtf8(caption), row);
    layout->addWidget(row);
    auto* grid = new TDBCtrlGrid(&form);
    grid->SetPanelHeight(24);
    auto* panelRow = new QHBoxLayout(grid->Panel());
    const QStringList names{QStringLiteral("Bez"), QStringLiteral("Gefahr"), QStringLiteral("Frist")};
    for (int i = 0; i < names.size(); ++i) {
        auto* column = new QLineEdit(grid->Panel());
        column->setObjectName(names.at(i));
        if (i == 1) column->setFixedWidth(12);
        panelRow->addWidget(column, i == 0 ? 3 : 1);
    }
    layout->addWidget(grid, 1);
    ZPColumnCaptions(row, grid->Panel(), names);
    // Hidden after the captions were set up. A box layout normally closes the gap of a hidden
    // widget; here the column must keep its position and width.
    grid->Panel()->findChild<QWidget*>(QStringLiteral("Gefahr"))->hide();
    form.resize(600, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Layout changes arrive as posted events, so they are delivered before positions are read.
    QCoreApplication::sendPostedEvents();
    const QList<QLabel*> captions = row->findChildren<QLabel*>();
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names.at(i).toStdString());
        const QWidget* column = grid->Panel()->findChild<QWidget*>(names.at(i));
        EXPECT_EQ(captions.at(i)->x(), column->mapTo(&form, QPoint()).x() - row->mapTo(&form, QPoint()).x());
        EXPECT_EQ(captions.at(i)->width(), column->width());
        EXPECT_GE(captions.at(i)->width(), captions.at(i)->sizeHint().width());
    }
    EXPECT_EQ(row->height(), captions.at(0)->sizeHint().height());
}

TEST_F(CtrlGridTest, ScreenshotOfTheListGridWithTotalsAndStripesAndThePanelGrid)
{
    TZPMemoryData lines;
    lines.FieldDefs().Add(QStringLiteral("LEISTUNG"), data::FieldType::String, 40);
    lines.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Float);
    lines.CreateDataSet();
    for (auto [text, amount] : {std::pair{"Kehrung Fang", 12.5}, {"Überprüfung", 30.0}, {"Messung", 48.2}})
        lines.AppendRecord({QString::fromUtf8(text), amount});
    TZPDataSource linesSource;
    linesSource.SetDataSet(&lines);
    auto* list = new TZPXDBGrid(&window);
    window.layout()->addWidget(list);
    list->setMinimumHeight(150);
    list->SetDataSource(&linesSource);
    list->SetStripeColors(ZPGridColor(0xFFFFFF), ZPGridColor(0xF0F0F0));
    list->SetShowTotals(true);
    window.resize(420, 420);
    QApplication::processEvents();
    // 12.5 + 30.0 + 48.2 = 90.7, shown with a decimal comma and two places; column 1 is BETRAG.
    EXPECT_EQ(list->TotalText(1), QStringLiteral("90,70"));

    const QPixmap shot = window.grab();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/zp-grids.png")));
    const QImage image = shot.toImage();
    // The totals strip lies below the viewport, so the point is taken 3 pixels under its bottom
    // edge.
    const QPoint totals = list->mapTo(&window, QPoint(list->width() / 2, list->viewport()->geometry().bottom() + 3));
    EXPECT_EQ(image.pixelColor(totals), ZPGridColor(16776176));
    // Row 1 is the second line and takes the second stripe colour. The rectangle is in viewport
    // coordinates, and the point steps in from its corner to stay off the cell's edge.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    EXPECT_EQ(image.pixelColor(list->viewport()->mapTo(&window, second.bottomRight() - QPoint(3, 2))),
              ZPGridColor(0xF0F0F0));
    // The list belongs to the window, which lives as long as the fixture, while lines and
    // linesSource are locals, so the list has to go before they do.
    delete list;
}

} // namespace
