// The window "Routen und Kehrbuch zuweisen" offscreen over the real route assignment module on the
// work-list fixture: L1, L2 and L4 of employee A without sweep books, L5 of employee B with B-005.
#include "planning/routes/FormRoutenEinteilung.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "reports/planning/DatenFRRouteEinteilung.h"
#include "reports/planning/WizardFRLadeListe.h"
#include "reports/planning/tests/PlanningReportFixture.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

namespace {

// Opens the real window on a prepared database and loads its list before each test. The tests then
// work the widgets as a user would and compare three views of the result: the rows of the module
// (zeilen), the list box (liste) and, where saving matters, what has been committed. Changes stay
// pending in the module until Save, and TearDown drops what is left.
class RoutenEinteilung : public PlanningReportTest
{
public:
    void SetUp() override
    {
        PlanningReportTest::SetUp();
        // The rows must be there before the window loads its list. L4 and L5 are created here,
        // while L1 and L2 are only updated and have to come from the base fixture. The only T in
        // the plan of L4 is in the third place, the place the working time test reads for March.
        for (const char* sql : {
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (6004, 'L4', 'K2', "
                 "5003, 'J')",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (6005, 'L5', 'K2', "
                 "5003, 'J')",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS) VALUES "
                 "(7004, 'L4', 2026, 'K2', 5003, '000000000000')",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS) VALUES "
                 "(7005, 'L5', 2026, 'K2', 5003, '000000000000')",
                 "UPDATE OBJEKT_JAHR SET MITARBEITER = 'A', KEHRBUCH = NULL WHERE JAHR = 2026 AND OBJEKT IN "
                 "('L1', 'L2', 'L4')",
                 "UPDATE OBJEKT_JAHR SET MITARBEITER = 'B', KEHRBUCH = 'B-005' WHERE JAHR = 2026 AND OBJEKT "
                 "= 'L5'",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) "
                 "VALUES "
                 "(7904, 'L4', 'K2', 1, 'Fang', 1, 'FFTFFFFFFFFF')",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK) VALUES (7904, 7904, "
                 "2026, "
                 "'K1', 'FFTFFFFFFFFF', 1)",
             })
            execute(sql);
        // Registered before the form is created and unregistered in TearDown only after the form
        // is gone.
        RegisterLoadObjekteGrid();
        window.reset(TFOVater::CreateForm<TFORoutenEinteilung>());
        window->resize(1280, 680);
        window->show();
        // Later tests send keys and drag events and measure the layout, which needs a window that
        // is really on show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dm = window->Module();
        ASSERT_NE(dm, nullptr);
        // These two values reappear in the expected rows: B as the prefix of the sweep books, as
        // in B-000, and A as the employee.
        window->EDKennung->setText(QStringLiteral("B"));
        window->EDMitarbeiterRoute->setText(QStringLiteral("A"));
        window->BtnListeLaden->click();
        ASSERT_TRUE(dm->TAMaster->Active());
    }
    void TearDown() override
    {
        // dm stays null when SetUp stops early. It was obtained from the window, so it is used
        // before the window is destroyed.
        if (dm) dm->Rollback();
        window.reset();
        UnregisterLoadObjekteGrid();
        PlanningReportTest::TearDown();
    }

    TZPXDBGrid* grid() { return window->FRGrid()->GridMaster(); }
    // Locate moves the module's current row, and the grid then marks whichever row is current, so
    // the two calls belong together. A failed ASSERT leaves only this helper; the calling test
    // runs on.
    void markieren(const QStringList& objekte)
    {
        for (const QString& objekt : objekte) {
            ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("OBJEKT"), objekt)) << objekt.toStdString();
            grid()->SetCurrentRowSelected(true);
        }
    }
    // Reads the property number stored with each item, in the order shown, so the tests do not
    // depend on the wording of the visible line.
    QStringList liste()
    {
        QStringList objekte;
        for (int i = 0; i < window->LBRoute->count(); ++i)
            objekte << window->LBRoute->item(i)->data(TFORoutenEinteilung::kObjektRole).toString();
        return objekte;
    }
    // OBJEKT/KEHRBUCH/MITARBEITER of the module's rows, all of them, in order.
    QStringList zeilen()
    {
        // The filter hides rows that are already in the list, so it is taken off for the walk.
        // Afterwards it is switched on, whatever it was before, because the tests go on to check
        // what the filtered rows show. The walk also moves the current row. An empty sweep book
        // leaves nothing between the slashes, as in "L2//A".
        dm->SetLocalFilter(false, window->Prefix(), window->ListenMitarbeiter());
        QStringList werte;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            werte << QStringLiteral("%1/%2/%3")
                         .arg(dm->TAMaster->FieldByName(QStringLiteral("OBJEKT"))->AsString(),
                              dm->TAMaster->FieldByName(QStringLiteral("KEHRBUCH"))->AsString(),
                              dm->TAMaster->FieldByName(QStringLiteral("MITARBEITER"))->AsString());
        dm->SetLocalFilter(true, window->Prefix(), window->ListenMitarbeiter());
        return werte;
    }
    // Replaces the selection with the given list positions, counted from 0. They must exist,
    // because item() returns null for a position outside the list. Positions shift when rows move
    // or leave the list.
    void auswaehlen(const QList<int>& reihen)
    {
        window->LBRoute->clearSelection();
        for (int r : reihen)
            window->LBRoute->item(r)->setSelected(true);
    }
    // The common start of the tests: L1, L2 and L4 go into the list in this order, and L5 stays
    // outside.
    void aufnehmen()
    {
        markieren({QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L4")});
        window->BntMarkLaden->click();
    }

    std::unique_ptr<TFORoutenEinteilung> window;
    TDMFRRouteEinteilung* dm = nullptr;
};

// Loading gives all three rows the same number 000; only the sort button hands out 001 to 003 in
// list order. L5 has the same prefix but is not in the list, so its number stays untouched.
TEST_F(RoutenEinteilung, LoadingMarkedRowsThenSortingNumbersThemAndTheGridHidesThem)
{
    aufnehmen();
    EXPECT_EQ(zeilen(), (QStringList{"L1/B-000/A", "L2/B-000/A", "L4/B-000/A", "L5/B-005/B"}));
    EXPECT_EQ(liste(), (QStringList{"L1", "L2", "L4"}));
    window->TBSort->click();
    EXPECT_EQ(zeilen(), (QStringList{"L1/B-001/A", "L2/B-002/A", "L4/B-003/A", "L5/B-005/B"}));
    // the grid shows only what is not yet in the list: B's B-005 stays
    EXPECT_EQ(column(dm->TAMaster, "OBJEKT"), QStringList{"L5"});
    EXPECT_TRUE(window->LBRoute->item(0)->text().startsWith(QStringLiteral("A  B-001   L1   ")))
        << window->LBRoute->item(0)->text().toStdString();
    EXPECT_TRUE(grid()->SelectedBookmarks().isEmpty());
    // The new numbers are only pending changes so far; nothing has been saved.
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(RoutenEinteilung, RemovingARowEmptiesItsSweepBookKeepsTheEmployeeAndShowsItInTheGrid)
{
    aufnehmen();
    // Position 1 is L2.
    auswaehlen({1});
    QTest::keyClick(window->LBRoute, Qt::Key_Delete);
    EXPECT_EQ(liste(), (QStringList{"L1", "L4"}));
    EXPECT_EQ(zeilen(), (QStringList{"L1/B-000/A", "L2//A", "L4/B-000/A", "L5/B-005/B"}));
    EXPECT_EQ(column(dm->TAMaster, "OBJEKT"), (QStringList{"L2", "L5"}));
}

// Row 2 (L4) is moved before row 0, which gives L4, L1, L2. Then rows 0 and 1 (L4 and L1) go to
// target -1, the end of the list, which gives L2, L4, L1. Sorting numbers them in that order: L2
// gets 001, L4 gets 002 and L1 gets 003. The rows of the module keep their own order, so the
// numbers there read 003, 001, 002.
TEST_F(RoutenEinteilung, DraggedRowsMoveBeforeTheTargetAndSortingFollowsTheNewOrder)
{
    aufnehmen();
    auswaehlen({2});
    window->MoveSelectedRows(0);
    EXPECT_EQ(liste(), (QStringList{"L4", "L1", "L2"}));
    auswaehlen({0, 1});
    window->MoveSelectedRows(-1);
    EXPECT_EQ(liste(), (QStringList{"L2", "L4", "L1"}));
    window->TBSort->click();
    EXPECT_EQ(zeilen(), (QStringList{"L1/B-003/A", "L2/B-001/A", "L4/B-002/A", "L5/B-005/B"}));
}

// The drag events are sent by hand to the viewport, because a real drag would run its own event
// loop and block the test.
TEST_F(RoutenEinteilung, DraggingNearTheListsEdgesScrollsItUntilTheDrop)
{
    aufnehmen();
    // A viewport of 32 pixels: not all three rows fit, and its middle lies on no edge.
    QWidget* flaeche = window->LBRoute->viewport();
    // The list's height minus that of its viewport is what the frame takes; adding 32 to this
    // leaves exactly 32 pixels for the rows.
    window->LBRoute->setFixedHeight(window->LBRoute->height() - flaeche->height() + 32);
    // Lets the pending layout events run, so that the new height is in force before it is checked.
    QTest::qWait(0);
    ASSERT_EQ(flaeche->height(), 32);
    QMimeData daten;
    // This is the format Qt's item views use for their own drags. The data is empty, so the drop
    // at the end carries no rows.
    daten.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    // Sends an enter before every move, as Qt does when a drag comes into a widget. The heights
    // used are 30 (near the lower edge, direction 1), 16 (the middle, 0) and 1 (near the upper
    // edge, -1).
    const auto ziehen = [&](int y) {
        QDragEnterEvent e(QPoint(10, y), Qt::MoveAction, &daten, Qt::LeftButton, {});
        QApplication::sendEvent(flaeche, &e);
        QDragMoveEvent m(QPoint(10, y), Qt::MoveAction, &daten, Qt::LeftButton, {});
        QApplication::sendEvent(flaeche, &m);
    };
    EXPECT_EQ(window->ScrollTimer->interval(), 50);
    ziehen(flaeche->height() - 2);
    EXPECT_EQ(window->ScrollDirection(), 1);
    EXPECT_TRUE(window->ScrollTimer->isActive());
    // The scrolling is done by the timer and needs the event loop, so the test polls for up to two
    // seconds instead of looking once.
    QTRY_VERIFY_WITH_TIMEOUT(window->LBRoute->verticalScrollBar()->value() > 0, 2000);
    ziehen(flaeche->height() / 2);
    EXPECT_EQ(window->ScrollDirection(), 0);
    EXPECT_FALSE(window->ScrollTimer->isActive());
    // Kept from the scrolled-down position, so that the upward drag can be seen to lower it.
    const int unten = window->LBRoute->verticalScrollBar()->value();
    ziehen(1);
    EXPECT_EQ(window->ScrollDirection(), -1);
    QTRY_VERIFY_WITH_TIMEOUT(window->LBRoute->verticalScrollBar()->value() < unten, 2000);
    // The drop lands at the upper edge, where the list is still scrolling. That it stops there is
    // the work of the drop itself and not of leaving the edge.
    QDropEvent fallen(QPointF(10, 1), Qt::MoveAction, &daten, Qt::LeftButton, {});
    QApplication::sendEvent(flaeche, &fallen);
    EXPECT_EQ(window->ScrollDirection(), 0);
    EXPECT_FALSE(window->ScrollTimer->isActive());
    // A drop from elsewhere changes nothing.
    EXPECT_EQ(liste(), (QStringList{"L1", "L2", "L4"}));
}

TEST_F(RoutenEinteilung, AfterASaveTheListIsLoadedAgainByTheFilterThatLoadedIt)
{
    aufnehmen();
    ASSERT_TRUE(window->ListeUeberFilter());
    // The upper limit is changed after the rows were taken in. Only a real reload can apply it,
    // and L4 missing from the list afterwards shows that one took place. The message is handed to
    // the window directly; the test calls no Save.
    window->EDBisObjNr->setText(QStringLiteral("L2"));
    TZPMessage gespeichert;
    gespeichert.Msg = MSG_AFTER_SAVE;
    window->ZPSourceMessage(gespeichert);
    EXPECT_EQ(liste(), (QStringList{"L1", "L2"}));
    EXPECT_EQ(column(dm->TAMaster, "OBJEKT"), QStringList{});
}

// Each click lacks one thing it needs: loading and sorting find empty fields, and the search finds
// no selected row. L5 is marked so that the first click does have a row to take. The messages are
// expected in the order of the clicks.
TEST_F(RoutenEinteilung, TheThreeErrorsStopBeforeAnyChange)
{
    aufnehmen();
    const QStringList vorher = zeilen();
    window->EDKennung->clear();
    window->EDMitarbeiterRoute->clear();
    markieren({QStringLiteral("L5")});
    window->BntMarkLaden->click();
    window->TBSort->click();
    window->LBRoute->clearSelection();
    window->TBObjektSuchen->click();
    EXPECT_EQ(
        boxes,
        (QStringList{"Mitarbeiter und Kehrbuchkennung muss angegeben werden !",
                     QString::fromUtf8("Die Sortierung ist nur möglich, wenn bereits eine "
                                       "Kehrbuchbezeichnung festgelegt wurde."),
                     "Es muss mindestens eine Zeile markiert sein, um das Objekt zu \r\npositionieren."}));
    // zeilen passes the window's prefix and employee to the filter, so the fields are filled again
    // before the rows are compared.
    window->EDKennung->setText(QStringLiteral("B"));
    window->EDMitarbeiterRoute->setText(QStringLiteral("A"));
    EXPECT_EQ(zeilen(), vorher);
}

TEST_F(RoutenEinteilung, SearchNextWalksTheSelectedRows)
{
    aufnehmen();
    QVariantList geoeffnet;
    // A second source on the same bus stands in for another window and collects what the search
    // sends out.
    TZPMessageSource empfaenger(nullptr, bus.get());
    empfaenger.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) geoeffnet << m.Value;
    });
    window->SBAuswahl->click();
    ASSERT_EQ(window->LBRoute->selectedItems().size(), 3);
    EXPECT_TRUE(window->PANeueRoute->isVisible());
    // Each click sends one selected row, in list order, so three clicks cover all three.
    for (int i = 0; i < 3; ++i)
        window->BtnSearchNext->click();
    ASSERT_EQ(geoeffnet.size(), 3);
    EXPECT_EQ(geoeffnet.value(0).toList(), (QVariantList{"OBJEKT", "L1"}));
    EXPECT_EQ(geoeffnet.value(1).toList(), (QVariantList{"OBJEKT", "L2"}));
    EXPECT_EQ(geoeffnet.value(2).toList(), (QVariantList{"OBJEKT", "L4"}));
    // With everything selected, this button clears the selection, and the panel for the new route
    // disappears with it.
    window->BtnToggleSelect->click();
    EXPECT_TRUE(window->LBRoute->selectedItems().isEmpty());
    EXPECT_FALSE(window->PANeueRoute->isVisible());
}

TEST_F(RoutenEinteilung, WorkingTimeSumsAllOrTheSelectedRowsAndAMonthSelectsItsDueRows)
{
    // Has to be set before the times are shown, and has to agree with the 4 minutes that zeit adds
    // for each property below.
    SetOptionDirect(59, 4);
    aufnehmen();
    // The oracle: the procedures themselves, row by row.
    const auto zeit = [this](const QStringList& objekte, int monat) {
        // Each property is asked for on its own and returns its count and its time as
        // "count/minutes". Time is added only when the count is above 0, with 4 minutes on top.
        // Two properties of count 1 with 30 and 45 minutes give 34 + 49 = 83 minutes, written as
        // "2 01:23". Without any count the result is a single blank, which is what gezeigt makes
        // of two empty labels.
        int anzahl = 0, minuten = 0;
        for (const QString& o : objekte) {
            const QVariantList w =
                committed(QStringLiteral("SELECT CAST(COALESCE(ANZAHLOBJEKTE, 0) AS INTEGER) || '/' || "
                                         "CAST(COALESCE(WEGZEIT, 0) + "
                                         "COALESCE(KEHRZEIT, 0) AS INTEGER) FROM GET_KEHRZEIT('%1', 2026, "
                                         "%2, NULL, NULL, 'A', NULL, 0)")
                              .arg(o)
                              .arg(monat));
            const QStringList teile = w.value(0).toString().split(QLatin1Char('/'));
            const int a = teile.value(0).toInt();
            anzahl += a;
            if (a > 0) minuten += teile.value(1).toInt() + 4;
        }
        return anzahl > 0 ? QStringLiteral("%1 %2:%3")
                                .arg(anzahl)
                                .arg(minuten / 60, 2, 10, QLatin1Char('0'))
                                .arg(minuten % 60, 2, 10, QLatin1Char('0'))
                          : QStringLiteral(" ");
    };
    const auto gezeigt = [this](int monat) {
        return window->Txt[monat - 1]->text() + QLatin1Char(' ') + window->Txa[monat - 1]->text();
    };
    window->BtnZeit->click();
    // Twelve empty months would match twelve empty expectations, so at least one month must show a
    // value.
    bool irgendwas = false;
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(gezeigt(m), zeit({"L1", "L2", "L4"}, m)) << m;
        irgendwas = irgendwas || !window->Txt[m - 1]->text().isEmpty();
    }
    EXPECT_TRUE(irgendwas);
    // With rows selected, the same button sums only those, here L1 and L2.
    auswaehlen({0, 1});
    window->BtnZeit->click();
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(gezeigt(m), zeit({"L1", "L2"}, m)) << m;

    // "Mär" with nothing selected: exactly the rows whose schedule has March
    window->LBRoute->clearSelection();
    // The expected rows come from the database procedure, not from the window. Months count from 0
    // in the text, so March is at index 2, and anything but F there counts as due.
    QStringList maerz;
    for (const char* o : {"L1", "L2", "L4"}) {
        const QString k =
            committed(
                QStringLiteral("SELECT KEHRUNG FROM GET_KEHRUNG('%1', 2026)").arg(QString::fromLatin1(o)))
                .value(0)
                .toString();
        if (k.size() >= 12 && k.at(2) != u'F') maerz << QString::fromLatin1(o);
    }
    // due in March: some rows, not all
    ASSERT_FALSE(maerz.isEmpty());
    // If all rows were due, the month button could not be told apart from one that selects
    // everything.
    ASSERT_LT(maerz.size(), 3);
    window->Bt[2]->click();
    QStringList gewaehlt;
    for (QListWidgetItem* item : window->LBRoute->selectedItems())
        gewaehlt << item->data(TFORoutenEinteilung::kObjektRole).toString();
    EXPECT_EQ(gewaehlt, maerz);
    EXPECT_TRUE(window->PANeueRoute->isVisible());
    // The month button also shows the time of the rows it has just selected.
    EXPECT_EQ(gezeigt(3), zeit(maerz, 3));
}

TEST_F(RoutenEinteilung, NewRouteEmployeeAndSweepBookNameAreSavedOnlyAfterYes)
{
    aufnehmen();
    const QString sql = QStringLiteral(
        "SELECT OBJEKT || '/' || COALESCE(KEHRBUCH, '-') || '/' || COALESCE(MITARBEITER, '-') || '/' || "
        "COALESCE(ROUTE, 0) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND OBJEKT IN ('L1', 'L2', 'L4') ORDER BY "
        "OBJEKT");
    // No, an unknown route and an unknown employee change nothing
    auswaehlen({0});
    window->EDNeueRoute->setEditText(QStringLiteral("R2"));
    // answer is the reply to the window's question. No must stop the assignment, while R9 and Z
    // further down must fail even with Yes.
    answer = mrNo;
    window->TBRoute->click();
    answer = mrYes;
    window->EDNeueRoute->setEditText(QStringLiteral("R9"));
    auswaehlen({0});
    window->TBRoute->click();
    window->EDNeuerMitarbeiter->setEditText(QStringLiteral("Z"));
    auswaehlen({0});
    window->TBMitarbeiter->click();
    EXPECT_EQ(zeilen(), (QStringList{"L1/B-000/A", "L2/B-000/A", "L4/B-000/A", "L5/B-005/B"}));

    window->EDNeueRoute->setEditText(QStringLiteral("R2"));
    auswaehlen({0, 1});
    window->TBRoute->click();
    window->EDNeuesKehrbuch->setText(QStringLiteral("C"));
    // Positions 1 and 2 are L2 and L4. Renaming their book also switches the prefix field to C,
    // and the list then shows only the rows of that prefix, so L1 drops out.
    auswaehlen({1, 2});
    window->TBName->click();
    EXPECT_EQ(window->EDKennung->text(), QStringLiteral("C"));
    EXPECT_EQ(liste(), (QStringList{"L2", "L4"}));
    window->EDNeuerMitarbeiter->setEditText(QStringLiteral("B"));
    // The list is now L2, L4, so position 1 means L4. Given to employee B, it leaves the list of
    // A.
    auswaehlen({1});
    window->TBMitarbeiter->click();
    EXPECT_EQ(liste(), (QStringList{"L2"}));

    // This query sees only committed data, so none of the assignments may show before Save.
    EXPECT_EQ(committed(sql), (QVariantList{"L1/-/A/0", "L2/-/A/0", "L4/-/A/0"}));
    dm->Save();
    // The route is stored as a number, so R2 reads as 62. L4 keeps 0 because the route was given
    // only to L1 and L2.
    EXPECT_EQ(committed(sql), (QVariantList{"L1/B-000/A/62", "L2/C-000/A/62", "L4/C-000/B/0"}));
}

// Another user holds one property's year row: giving it a route stops with the German text of the lock,
// and the route given to another property before stays to be saved; the held one can be given it later.
TEST_F(RoutenEinteilung, AnotherUsersLockStopsOnlyItsOwnAssignment)
{
    aufnehmen();
    // Saved at once, so that from here on the routes are the only pending changes.
    dm->Save();
    const QString sql = QStringLiteral(
        "SELECT OBJEKT || '/' || COALESCE(ROUTE, 0) FROM OBJEKT_JAHR WHERE JAHR = 2026 AND OBJEKT IN ('L1', "
        "'L2', 'L4') ORDER BY OBJEKT");
    answer = mrYes;
    window->EDNeueRoute->setEditText(QStringLiteral("R2"));
    auswaehlen({0});
    window->TBRoute->click();

    auto andere = temp->attachAnother();
    // A second connection with its own transaction plays the other user.
    fb::Transaction fremd(*andere, fb::TransactionOptions::readCommitted(false));
    {
        fb::Statement halten(*andere, fremd);
        // The update changes no value, but Firebird holds the row for this transaction until it
        // ends.
        halten.prepare(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = ROUTE WHERE JAHR = 2026 AND OBJEKT = 'L2'"));
        halten.execute();
    }
    // Drops the messages of the first assignment, so that the checks below see only those of the
    // blocked one.
    boxes.clear();
    auswaehlen({1});
    window->TBRoute->click();
    EXPECT_TRUE(boxes.contains(
        QStringLiteral("Der Datensatz ist gerade gesperrt, da er von einem anderen Anwender bearbeitet wird")))
        << boxes.join(u'|').toStdString();
    // The raw wording of the database error must not reach the user in any box.
    for (const QString& box : boxes)
        EXPECT_FALSE(box.contains(u"concurrent") || box.contains(u"deadlock")) << box.toStdString();
    EXPECT_EQ(liste(), (QStringList{"L1", "L2", "L4"}));
    fremd.rollback();

    // the other user is done: the held property gets its route now
    auswaehlen({2});
    window->TBRoute->click();
    dm->Save();
    // The route of L1, given before the lock was met, has survived the stopped assignment and is
    // saved together with that of L4. L2 is saved with 0, because its only assignment was stopped.
    EXPECT_EQ(committed(sql), (QVariantList{"L1/62", "L2/0", "L4/62"}));
}

TEST_F(RoutenEinteilung, IsMadeByClassNameAndFitsTheSmallScreen)
{
    // The class must be registered before it can be created by name. The window made this way is a
    // second one and is deleted again, so the checks below concern the one from SetUp.
    RegisterTFORoutenEinteilung();
    std::unique_ptr<QWidget> made(CreateWindowOfClass(QStringLiteral("TFORoutenEinteilung"), nullptr));
    EXPECT_NE(qobject_cast<TFORoutenEinteilung*>(made.get()), nullptr);
    made.reset();
    // the list wizard loads the module's list
    auto* wizard = qobject_cast<TWIZFRLadeListe*>(window->GetLoadWizard());
    ASSERT_NE(wizard, nullptr);
    // Wizard and window must share one module, otherwise the wizard would load a list the window
    // does not show.
    EXPECT_EQ(wizard->GetDataModule(), window->GetDataModule());

    aufnehmen();
    auswaehlen({0, 2});
    // Fills the month labels while rows are selected, so the layout is checked with the times and
    // the route panel in view.
    window->BtnZeit->click();
    window->move(window->screen()->availableGeometry().topLeft());
    QTest::qWait(0);
    EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
    QDir().mkpath(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots"));
    // The picture is only for looking at: the result of save is not checked, so a failed write
    // does not fail the test.
    window->grab().save(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots/RoutenEinteilung.png"));
}

} // namespace
