// The small windows of the main program's shell through their real widgets: the tips module and its
// counters, the working-year window, the about box's maintenance switch and the notice window.
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "platform/registry/testing/UnwritableRegistry.h"
#include "shell/app/TAboutBox.h"
#include "shell/app/TFOCheckAll.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/interfaces/ICheckAllModule.h"
#include "shell/options/TFOJahr.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/TFODataHint.h"
#include "shell/windows/TFOHints.h"
#include "shell/windows/UpDown.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One message off the bus as the listener saw it. The sender is kept only as a raw pointer for
// comparing, so a test must look at it while the sending window still exists.
struct Received
{
    int msg;
    QVariant value;
    QObject* sender;
};

// A fresh per-user registry, a message module with a listener on the bus, message boxes recorded, and
// the options, role and maintenance mode back at their start values.
class SmallWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Redirected first, so that tip counters and window placements written during a test land
        // in the temporary folder and not in the settings of the user who runs the tests.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        ClearOptions();
        ClearConnectionGlobals();
        SetMaintenanceMode(false);
        mm = std::make_unique<TMMRuvexa>();
        // The listener is built on the module and takes its handler from it, so the module has to
        // exist before these lines.
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        // Option initialisation is left out because the tests compare the whole list of ids.
        // SetOption is recorded as MSG_OPTION_CHANGED, which is why tests clear the list just
        // before the action they measure.
        listener->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg != MSG_OPTION_INIT) received.push_back({m.Msg, m.Value, m.Sender});
        });
        // Answers OK at once, so no modal box can block a test run. The texts are kept so that a
        // test can also prove that no box came up.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes.push_back(text);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The function captures the fixture by pointer, so it has to be taken out before the
        // fixture is destroyed.
        SetMessageDlgFunction(nullptr);
        mm.reset();
        ClearOptions();
        ClearConnectionGlobals();
        SetMaintenanceMode(false);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    // Keeps order and duplicates: comparing with this list also proves that nothing was sent twice
    // or in another order.
    std::vector<int> receivedIds() const
    {
        std::vector<int> ids;
        for (const Received& r : received)
            ids.push_back(r.msg);
        return ids;
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper. The
    // calling test then runs on, though it is already marked as failed.
    void makeRegistryUnwritable()
    {
        ASSERT_TRUE(registry::testing::MakeUserRegistryUnwritable(registryDir.path()));
    }

    // Created with the fixture, so the path is ready in SetUp. As the first member it is destroyed
    // last, and the folder is removed only after TearDown is through with the registry.
    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<Received> received;
    QStringList boxes;
};

// ---- tips ----

TEST_F(SmallWindowsTest, TipShowsOnItsFirstFiveOccasionsAndNeverAgain)
{
    TDMHints hints;
    QPushButton control(QStringLiteral("Verlauf"));
    control.show();
    // Seven occasions go two past the limit: 1 to 5 must show the balloon, 6 and 7 must not.
    for (int occasion = 1; occasion <= 7; ++occasion) {
        // Without hiding it, the balloon of occasion 5 would still be visible on occasion 6 and be
        // taken for a new one. There may be no balloon yet on the first pass.
        if (hints.BalloonHint()) hints.BalloonHint()->hide();
        hints.ShowTip(4, &control);
        const bool shown = hints.BalloonHint() && hints.BalloonHint()->isVisible();
        EXPECT_EQ(shown, occasion <= 5) << occasion;
    }
    EXPECT_EQ(hints.BalloonHeader(), QStringLiteral("Hinweis"));
    EXPECT_EQ(
        hints.BalloonText(),
        QStringLiteral("Gewünschte Anzeigefenster können nun über Menü \"Anzeige\" ausgewählt werden!"));
    // Seven calls leave a count of 5, so suppressed occasions are not counted. The default of -1
    // tells a missing entry from a stored number.
    EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, "Software\\Ruvexa\\Hints", "4", -1), 5);
    // Another tip keeps its own count.
    EXPECT_TRUE(hints.MayShowTip(6));
}

// The tip stands over the window of its control, not over other programs' windows: a tool window
// that window carries, never a tooltip or stay-on-top window of the whole desktop.
TEST_F(SmallWindowsTest, TheTipBelongsToTheWindowOfItsControl)
{
    TDMHints hints;
    QWidget window;
    // The control is a child inside the window, so the tip has to find the top-level window from
    // it instead of using the control itself.
    auto* control = new QPushButton(QStringLiteral("Verlauf"), &window);
    window.show();
    hints.ShowTip(4, control);
    QWidget* balloon = hints.BalloonHint();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(balloon->isVisible());
    // windowType() gives only the type part of the flags. Staying on top is a separate flag that a
    // tool window could carry as well, hence the second check.
    EXPECT_EQ(balloon->windowType(), Qt::Tool);
    EXPECT_FALSE(balloon->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A native window handle exists only once the widget has been created on screen, so this check
    // has to follow the showing and guards the next line against null.
    ASSERT_NE(balloon->windowHandle(), nullptr);
    EXPECT_EQ(balloon->windowHandle()->transientParent(), window.windowHandle());
}

TEST_F(SmallWindowsTest, RegistryErrorSuppressesTheTip)
{
    makeRegistryUnwritable();

    TDMHints hints;
    QPushButton control;
    hints.ShowTip(1, &control);
    // Both outcomes count as no tip: a balloon that was never created, or one that exists but is
    // hidden.
    EXPECT_TRUE(!hints.BalloonHint() || hints.BalloonHint()->isHidden());
    // The answer is no even though tip 1 has not been shown once: a count that cannot be stored
    // stops the tip altogether.
    EXPECT_FALSE(hints.MayShowTip(1));
}

TEST_F(SmallWindowsTest, PlacementThatCannotBeStoredIsLoggedOnce)
{
    makeRegistryUnwritable();
    // The message handler must be a plain function pointer, so its lambda cannot capture and needs
    // a static list. A static outlives the test, so it is emptied before use in case the test is
    // repeated in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) warnings << text;
        });
    // Each pass builds and destroys its own window, so the single warning is proved across windows
    // and not just within one.
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TFOJahr> w(TFOVater::CreateForm<TFOJahr>());
        w->RestorePlacement(); // a placement is stored only after it was restored
        w->SavePlacement();
    }
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // handler would stay installed for the tests after it.
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(
        warnings[0].startsWith(QStringLiteral("Die Fensterposition von \"FOJahr\" kann nicht gespeichert "
                                              "werden: ")))
        << warnings[0].toStdString();
}

// ---- working year ----

TEST_F(SmallWindowsTest, TypedYearIsHeldToTheLastPreparedYear)
{
    const struct
    {
        const char* name;
        // An unassigned value leaves option 104 unset, an empty string sets it to empty; neither
        // limits the year. The number 0 does limit it: typing 2026 then leaves 0 in the field.
        QVariant prepared; // option 104
        const char* typed;
        const char* shown;
        // Differs from the text shown only in the row with 0: the field holds 0, but the working
        // year stays at the 2023 it started with.
        int year; // option 1 afterwards
    } cases[] = {
        {"prepared 2024, 2026 typed", QVariant(2024), "2026", "2024", 2024},
        {"prepared 2024, 2022 typed", QVariant(2024), "2022", "2022", 2022},
        {"no year change on record (empty)", QVariant(QStringLiteral("")), "2026", "2026", 2026},
        {"nothing prepared (0)", QVariant(0), "2026", "0", 2023},
        {"no year change on record (unassigned)", QVariant(), "2026", "2026", 2026},
    };
    for (const auto& c : cases) {
        ClearOptions();
        SetOption(1, 2023);
        if (c.prepared.isValid()) SetOption(104, c.prepared);
        std::unique_ptr<TFOJahr> w(TFOVater::CreateForm<TFOJahr>());
        ASSERT_EQ(w->EDJahr()->text(), QStringLiteral("2023")) << c.name;

        // Selected so that the typed digits replace 2023 instead of being added to it.
        w->EDJahr()->selectAll();
        // The digits arrive one by one, so the window also meets unfinished years such as 202 on
        // the way. None of them may raise a message box, which is checked after the loop.
        QTest::keyClicks(w->EDJahr(), QString::fromLatin1(c.typed));
        EXPECT_EQ(w->EDJahr()->text(), QString::fromLatin1(c.shown)) << c.name;
        EXPECT_EQ(GetOptionInt(1), c.year) << c.name;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

// The small window keeps room for its whole title beside the window manager's buttons, also when an
// older, narrower placement was stored.
TEST_F(SmallWindowsTest, TheWorkingYearWindowHoldsItsWholeTitle)
{
    std::unique_ptr<TFOJahr> w(TFOVater::CreateForm<TFOJahr>());
    // Stands for the narrow stored placement: the window must not accept a width of 120.
    w->resize(120, 43);
    QFont bold = w->font();
    bold.setBold(true);
    // The title is measured in a bold copy of the window's font, and 100 pixels are added for the
    // buttons beside it.
    EXPECT_GE(w->width(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Bearbeitungsjahr")) + 100);
    EXPECT_LE(w->width(), 1366);
}

TEST_F(SmallWindowsTest, EmptiedYearWaitsForTheNewOneAndKeepsTheYear)
{
    SetOption(1, 2023);
    SetOption(104, 2024);
    std::unique_ptr<TFOJahr> w(TFOVater::CreateForm<TFOJahr>());
    w->EDJahr()->selectAll();
    // With everything selected, one Delete empties the field. An empty field is neither reported
    // nor taken as a year, so option 1 keeps 2023 until 2022 has been typed.
    QTest::keyClick(w->EDJahr(), Qt::Key_Delete);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(GetOptionInt(1), 2023);
    QTest::keyClicks(w->EDJahr(), QStringLiteral("2022"));
    EXPECT_EQ(GetOptionInt(1), 2022);
}

TEST_F(SmallWindowsTest, WorkingYearChangedElsewhereMovesTheUpDown)
{
    SetOption(1, 2023);
    SetOption(104, 2030);
    std::unique_ptr<TFOJahr> w(TFOVater::CreateForm<TFOJahr>());
    // Drops the messages from the setup above, so that exactly one change of option 1 is left to
    // count.
    received.clear();
    SetOption(1, 2027);
    EXPECT_EQ(w->UDJahr()->Position(), 2027);
    EXPECT_EQ(w->EDJahr()->text(), QStringLiteral("2027"));
    // The window follows without setting the year once more.
    EXPECT_EQ(receivedIds(), std::vector<int>{MSG_OPTION_CHANGED});

    // A year outside the up-down's range still shows as it is.
    SetOption(1, 1993);
    // Neither the text nor the option may be pulled to the range limit, or merely having the
    // window open would alter the year.
    EXPECT_EQ(w->EDJahr()->text(), QStringLiteral("1993"));
    EXPECT_EQ(GetOptionInt(1), 1993);
    // Back to a year within the range, so that the next steps start from a known position.
    SetOption(1, 2027);

    // Another option leaves it alone; the arrow steps on from the year shown.
    SetOption(104, 2031);
    EXPECT_EQ(w->UDJahr()->Position(), 2027);
    // One step from 2027 gives 2028, which lies below the prepared year 2031 and is therefore not
    // held back.
    QTest::mouseClick(w->UDJahr()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(w->EDJahr()->text(), QStringLiteral("2028"));
    EXPECT_EQ(GetOptionInt(1), 2028);
}

TEST_F(SmallWindowsTest, ClosingTheYearWindowHidesItAndTellsTheMainWindow)
{
    SetOption(1, 2023);
    // A guarded pointer turns null when its object is deleted, which shows below whether closing
    // merely hid the window.
    QPointer<TFOJahr> w = TFOVater::CreateForm<TFOJahr>();
    EXPECT_EQ(TFOJahr::instance(), w.data());
    w->show();
    received.clear();
    w->close();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isHidden());
    // Exactly one message is required, which also makes the access to the first entry below valid.
    ASSERT_EQ(receivedIds(), std::vector<int>{MSG_WINDOW_CLOSED});
    EXPECT_EQ(received[0].sender, w.data());
    // Closing does not free this window, so the test has to.
    delete w.data();
}

// ---- tips window and data hint window ----

TEST_F(SmallWindowsTest, TipsAndDataHintWindowsOnlyHideWhenClosed)
{
    QPointer<TFOHints> tips = new TFOHints;
    EXPECT_TRUE(tips->Memo()->isReadOnly());
    EXPECT_TRUE(tips->Memo()->toPlainText().startsWith(QStringLiteral("Hier erhalten Sie Informationen")));
    tips->show();
    tips->close();
    ASSERT_FALSE(tips.isNull());
    EXPECT_TRUE(tips->isHidden());

    QPointer<TFODataHint> hint = new TFODataHint;
    EXPECT_EQ(hint->pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
    EXPECT_EQ(hint->width(), 212);
    hint->show();
    hint->close();
    ASSERT_FALSE(hint.isNull());
    EXPECT_TRUE(hint->isHidden());
    // Both windows survive their closing and have no other owner here.
    delete tips.data();
    delete hint.data();
}

// ---- about box ----

TEST_F(SmallWindowsTest, AboutBoxShowsVersionsAndFederalState)
{
    // Set before the box is built; the same value must appear in the program version and in the
    // database version.
    SetOption(75, QStringLiteral("3.8.0"));
    TAboutBox box;
    const struct
    {
        int land;
        const char* name;
    } cases[] = {{0, "Wien"}, {8, "Kärnten"}, {10, "Salzburg+Niederösterreich"}, {11, ""}};
    // One box serves every case: it is hidden and shown again, so the federal state must be read
    // afresh and not only when the box is built.
    for (const auto& c : cases) {
        SetFederalStateReader([&] { return c.land; });
        box.show();
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("LblLand"))->text(), QString::fromUtf8(c.name))
            << c.land;
        box.hide();
    }
    // The reader refers to the loop variable, which is gone after the loop, so it must not stay
    // installed.
    SetFederalStateReader({});
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("Version"))->text(), QStringLiteral("Version 3.8.0 /"));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("LblDBVersion"))->text(),
              QStringLiteral("DB-Version: 3.8.0"));
    // The number itself is left open. The anchored pattern asks only that digits, and nothing
    // else, follow the caption.
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("UDFVersion"))
                    ->text()
                    .contains(QRegularExpression(QStringLiteral("^Serverfunktionen: \\d+$"))));
}

TEST_F(SmallWindowsTest, MaintenanceSwitchOnlyForTheMasterRole)
{
    // The switch needs the master role, in upper or lower case, together with both Shift and
    // Control. The last two rows drop one key each and must leave the mode off.
    const struct
    {
        const char* role;
        Qt::KeyboardModifiers modifiers;
        bool switchedOn;
    } cases[] = {
        {"ROLLE_MEISTER", Qt::ShiftModifier | Qt::ControlModifier, true},
        {"rolle_meister", Qt::ShiftModifier | Qt::ControlModifier, true},
        {"ROLLE_GESELLE", Qt::ShiftModifier | Qt::ControlModifier, false},
        {"ROLLE_LAPTOP", Qt::ShiftModifier | Qt::ControlModifier, false},
        {"ROLLE_MEISTER", Qt::ControlModifier, false},
        {"ROLLE_MEISTER", Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        // Reset for each case, since a mode switched on by an earlier row would otherwise make a
        // later one look successful.
        SetMaintenanceMode(false);
        SetConnectionCredentials(QString(), QString::fromLatin1(c.role));
        TAboutBox box;
        box.show();
        // Pressing is enough; the button is not released before the mode is checked.
        QTest::mousePress(box.Label8(), Qt::LeftButton, c.modifiers);
        EXPECT_EQ(MaintenanceMode(), c.switchedOn) << c.role << " " << int(c.modifiers);
        EXPECT_EQ(box.Label8()->text(),
                  c.switchedOn ? QStringLiteral("Wartung ein") : QStringLiteral("RuVexa"))
            << c.role;
    }
}

// ---- notice window ----

// A notice module with a fixed set of categories that have entries; its list holds the given fields.
class TestCheckAll : public QObject, public ICheckAllModule
{
public:
    explicit TestCheckAll(std::vector<int> withEntries) : m_withEntries(std::move(withEntries)) {}

    // Steps at least once, then on past categories without entries. With {3, 11} and the start at
    // -1, forward gives 3, then 11; backward from there gives 3, then -1, the introduction page. A
    // further step forward from 11 would run out at 17.
    void MoveCategory(bool Forward, int& Index, QString& Caption, bool& AtEnd) override
    {
        auto has = [this](int i) {
            return std::find(m_withEntries.begin(), m_withEntries.end(), i) != m_withEntries.end();
        };
        if (Forward) {
            do
                ++m_current;
            while (m_current <= 16 && !has(m_current));
        } else {
            do
                --m_current;
            while (m_current >= 0 && !has(m_current));
        }
        Index = m_current;
        Caption = QStringLiteral("Kategorie %1").arg(m_current);
        // Looks only ahead of the current category, whichever way the step went. With {3, 11} it
        // is true at 11 but false again after stepping back to 3.
        AtEnd = true;
        for (int i = m_current + 1; i <= 16; ++i)
            if (has(i)) AtEnd = false;
    }
    data::DataSet* TATable() override { return &table; }
    void Quittieren(QWidget*) override { ++acknowledged; }
    void ResolveOutlookConflict(bool KeepOwn) override { resolved.push_back(KeepOwn); }
    QObject* GetModuleObject() override { return this; }

    data::MemTable table;
    int acknowledged = 0;
    std::vector<bool> resolved;

private:
    std::vector<int> m_withEntries;
    // One before the first category, so that the first step forward tests category 0.
    int m_current = -1;
};

TEST_F(SmallWindowsTest, NoticeWindowBackButtonIsDisabledOnTheIntroductionPage)
{
    TestCheckAll module({3, 11});
    // On the heap because closing the window deletes it. The module lives on the stack and
    // outlasts it.
    QPointer<TFOCheckAll> w = new TFOCheckAll;
    w->SetDataModule(&module);
    w->show();
    EXPECT_FALSE(w->BtnBack()->isEnabled());
    EXPECT_TRUE(w->BtnNext()->isEnabled());

    // Walks forward to the last category and back to the introduction. Each row gives the category
    // reached and the buttons enabled there: Next goes off at 11, Back at -1.
    const struct
    {
        bool forward;
        int index;
        bool back, next;
    } steps[] = {
        {true, 3, true, true}, {true, 11, true, false}, {false, 3, true, true}, {false, -1, false, true}};
    for (const auto& s : steps) {
        QTest::mouseClick(s.forward ? w->BtnNext() : w->BtnBack(), Qt::LeftButton);
        EXPECT_EQ(w->CategoryIndex(), s.index);
        EXPECT_EQ(w->BtnBack()->isEnabled(), s.back) << s.index;
        EXPECT_EQ(w->BtnNext()->isEnabled(), s.next) << s.index;
    }
    EXPECT_EQ(w->LblMess()->text(), QStringLiteral("Kategorie -1"));

    // Closing frees the window, not the module.
    w->close();
    // Deferred deletion normally waits for an event loop, and none is running here. The pending
    // deletions are therefore carried out by hand, for all receivers, before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(SmallWindowsTest, NoticeWindowShowsWhatFitsTheCategory)
{
    const struct
    {
        int index;
        bool grid, objekt, memo, quittieren, conflict, postiro;
        const char* quittierenHint;
    } cases[] = {
        {-1, false, false, true, false, false, false, ""},
        {0, true, true, false, false, false, false, ""},
        {4, true, true, false, true, false, false, "Mängel als gelesen quittieren"},
        {6, true, true, false, true, false, false, "Fotos als gelesen quittieren"},
        {10, true, true, false, true, false, false, "Bankeinzug als \"Ausgebucht\" markieren"},
        {11, true, true, false, false, true, false, ""},
        {12, true, false, false, false, true, false, ""},
        {14, true, false, false, false, false, false, ""},
        {15, false, false, false, false, false, false, ""},
        {16, false, false, false, false, false, true, ""},
    };
    for (const auto& c : cases) {
        // Only the wanted category has entries, so a single step forward lands on it from any
        // distance.
        TestCheckAll module({c.index});
        TFOCheckAll w;
        w.SetDataModule(&module);
        // The introduction page at -1 is already there once the module is set; a step would leave
        // it.
        if (c.index >= 0) w.ShowCategory(true);
        ASSERT_EQ(w.CategoryIndex(), c.index);
        // The window is never shown here, so isVisible() would be false for every part. isHidden()
        // tells whether the part itself was hidden, even without a visible parent.
        EXPECT_EQ(!w.PAGrid()->isHidden(), c.grid) << c.index;
        EXPECT_EQ(!w.BtnObjekt()->isHidden(), c.objekt) << c.index;
        EXPECT_EQ(!w.Memo1()->isHidden(), c.memo) << c.index;
        EXPECT_EQ(!w.BtnQuittieren()->isHidden(), c.quittieren) << c.index;
        // The hint matters only where the button is offered; the other rows leave it empty.
        if (c.quittieren) {
            EXPECT_EQ(w.BtnQuittieren()->toolTip(), QString::fromUtf8(c.quittierenHint));
        }
        EXPECT_EQ(!w.BtnRuvexa()->isHidden(), c.conflict) << c.index;
        EXPECT_EQ(!w.BtnOutlook()->isHidden(), c.conflict) << c.index;
        EXPECT_EQ(!w.BtnPostiro()->isHidden(), c.postiro) << c.index;
    }
}

TEST_F(SmallWindowsTest, NoticeWindowOpensTheObjectOfTheCurrentRow)
{
    const struct
    {
        const char* fields; // the list's columns
        bool button;        // BtnObjekt, else a double click on the row
        std::vector<int> ids;
        const char* key;
        // OBJEKT is looked up by name and wins over KUNDE wherever it stands: with the columns
        // KUNDE;OBJEKT the value is Maier, from the second column. KUNDE serves only when OBJEKT
        // is missing, and with neither column nothing is sent.
        const char* value;
    } cases[] = {
        {"OBJEKT;NAME", true, {MSG_OPEN_OBJEKT, MSG_LOCATE}, "OBJEKT", "1002"},
        {"KUNDE;OBJEKT", true, {MSG_OPEN_OBJEKT, MSG_LOCATE}, "OBJEKT", "Maier"},
        {"KUNDE;NAME", true, {MSG_OPEN_OBJEKT, MSG_LOCATE}, "KUNDE", "1002"},
        {"OBJEKT;NAME", false, {MSG_LOCATE}, "OBJEKT", "1002"},
        {"JAHR;NAME", true, {}, "", ""},
    };
    for (const auto& c : cases) {
        TestCheckAll module({2});
        const QStringList fields = QString::fromLatin1(c.fields).split(QLatin1Char(';'));
        for (const QString& f : fields)
            module.table.FieldDefs().Add(f, data::FieldType::String, 20);
        // The fields must be defined before the data set is created. The records are then filled
        // by position, so the first column always gets the number and the second the name.
        module.table.CreateDataSet();
        module.table.AppendRecord({QStringLiteral("1001"), QStringLiteral("Huber")});
        module.table.AppendRecord({QStringLiteral("1002"), QStringLiteral("Maier")});
        // Starts on record 1, so that record 2 below can only come from the choice in the grid.
        module.table.First();

        TFOCheckAll w;
        w.SetDataModule(&module);
        w.show();
        w.ShowCategory(true);
        ASSERT_EQ(w.Grid()->rowCount(), 2) << c.fields;
        // The second line chosen in the grid is the list's current record.
        w.Grid()->setCurrentCell(1, 0);
        // Grid rows count from 0 and records from 1, so row 1 is record 2.
        EXPECT_EQ(module.table.RecNo(), 2);

        received.clear();
        if (c.button)
            QTest::mouseClick(w.BtnObjekt(), Qt::LeftButton);
        else {
            // The cell's rectangle is given in viewport coordinates, so the mouse events go to the
            // viewport and not to the grid around it.
            const QPoint cell = w.Grid()->visualRect(w.Grid()->model()->index(1, 0)).center();
            QTest::mouseClick(w.Grid()->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(w.Grid()->viewport(), Qt::LeftButton, {}, cell);
        }
        // The button opens the object window first and then locates the record, while a double
        // click only locates. Stopping here on a mismatch also keeps the access to the last
        // message valid.
        ASSERT_EQ(receivedIds(), c.ids) << c.fields;
        if (!c.ids.empty()) {
            EXPECT_EQ(received.back().value,
                      QVariant(QVariantList{QString::fromLatin1(c.key), QString::fromLatin1(c.value)}))
                << c.fields;
        }
    }
}

TEST_F(SmallWindowsTest, NoticeWindowButtonsActOnTheModuleWhileItExists)
{
    // Category 4 offers the acknowledge button and 11 the two conflict buttons, so one step
    // forward leads to each set.
    TestCheckAll module({4, 11});
    QPointer<TFOCheckAll> w = new TFOCheckAll;
    w->SetDataModule(&module);
    w->show();
    w->ShowCategory(true);
    QTest::mouseClick(w->BtnQuittieren(), Qt::LeftButton);
    EXPECT_EQ(module.acknowledged, 1);
    w->ShowCategory(true);
    QTest::mouseClick(w->BtnRuvexa(), Qt::LeftButton);
    QTest::mouseClick(w->BtnOutlook(), Qt::LeftButton);
    // The order matters: the first button keeps the program's own entry (true), the second does
    // not (false).
    EXPECT_EQ(module.resolved, (std::vector<bool>{true, false}));

    // A module that goes first leaves a window that no longer asks it.
    auto* early = new TestCheckAll({1, 2});
    w->SetDataModule(early);
    // Deleted while the window is still open and set to it; the window must drop its pointer by
    // itself.
    delete early;
    EXPECT_EQ(w->DataModule(), nullptr);
    QTest::mouseClick(w->BtnNext(), Qt::LeftButton);
    // The click changes nothing: the window stays at 11, the last category the first module gave
    // it.
    EXPECT_EQ(w->CategoryIndex(), 11);
    delete w.data();
}

} // namespace
