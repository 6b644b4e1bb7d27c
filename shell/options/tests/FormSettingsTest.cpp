/*
 * Runs the options window TFOSettings against a real OPTIONS table, a temporary user registry and
 * the message bus, and compares what the user sees with the option values in memory, the stored
 * rows and the messages sent. The fixture resets the global option, connection and federal-state
 * values around each test, records bus messages in received and message boxes in boxes, and
 * answers those boxes with answer. Tests prepare rows and options first and then build the window,
 * because building it already completes the table and broadcasts the options. Two tests walk the
 * table from SettingsControls(), so a control added there is checked without new test code,
 * provided its kind is known to the switches here.
 */
#include "shell/options/FormSettings.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMDBBasis.h"
#include "foundation/system/ServiceAccount.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "platform/registry/testing/UnwritableRegistry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/windows/UpDown.h"

#include <QApplication>
#include <QColorDialog>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One database serves the whole run: it is made on the first call and lives until the program
// ends. Rows therefore outlast a single test, which is why SetUp empties OPTIONS.
schema::testing::SchemaTestDatabase& settingsDatabase()
{
    static auto temp = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("settings.fdb"));
    return *temp;
}

// Runs one statement in a transaction of its own and commits it, so transactions started later see
// the change. A parameter is bound only when its argument is given, so the SQL must contain :NAME
// exactly when a name is passed, and :WERT exactly when a value is.
void execSql(const QString& sql, const QString& name = {}, const QVariant& value = {})
{
    fb::Transaction tr(settingsDatabase().db());
    fb::Statement st(settingsDatabase().db(), tr);
    st.prepare(sql);
    if (!name.isEmpty()) st.setParam(QStringLiteral("NAME"), name);
    // A default QVariant means "no parameter". A QVariant holding an empty string is still valid
    // and would be bound.
    if (value.isValid()) st.setParam(QStringLiteral("WERT"), value);
    st.execute();
    tr.commit();
}

// The stored WERT of a row; nullopt when the row is missing.
std::optional<QString> storedRow(const QString& name)
{
    // Each read starts a new transaction, so it sees what the window has committed up to this
    // moment.
    fb::Transaction tr(settingsDatabase().db());
    fb::Statement st(settingsDatabase().db(), tr);
    st.prepare(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = :NAME"));
    st.setParam(QStringLiteral("NAME"), name);
    st.execute();
    std::optional<QString> result;
    if (st.fetch()) result = st.value(0).toString();
    st.close();
    tr.commit();
    return result;
}

// Counts the rows, so that a test can show that an action neither added nor removed one.
int rowCount()
{
    fb::Transaction tr(settingsDatabase().db());
    fb::Statement st(settingsDatabase().db(), tr);
    st.prepare(QStringLiteral("SELECT COUNT(*) FROM OPTIONS"));
    st.execute();
    // COUNT(*) delivers one row even for an empty table, so the result of fetch() needs no check.
    st.fetch();
    const int n = st.value(0).toInt();
    st.close();
    tr.commit();
    return n;
}

// One message as the listener saw it. For MSG_WINDOW_CLOSED, number and value keep the defaults of
// TOptionPayload; there the sender is what tells the windows apart.
struct SettingsMessage
{
    int msg;
    int number;
    QVariant value;
    QObject* sender;
};

// Tells whether the control carries the yellow mark of a changed option. Which palette role holds
// the mark depends on the kind: Window for check boxes, radio buttons and radio groups, Base for
// the rest. Colour fields fall under Base although they paint their own colour in Window, so a
// chosen colour is not mistaken for the mark.
bool isYellow(const TSettingsControl& c, QWidget* w)
{
    // A combo box shows its colour in the edit it types into.
    if (auto* box = qobject_cast<TZPComboBox*>(w)) w = box->InnerEdit();
    const bool button = c.Kind == TSettingsKind::Check || c.Kind == TSettingsKind::Radio ||
                        c.Kind == TSettingsKind::RadioGroup;
    return w->palette().color(button ? QPalette::Window : QPalette::Base) == QColor(Qt::yellow);
}

// What the control shows, as the option text it stands for.
QString shownText(const TSettingsControl& c, QWidget* w)
{
    // The result is comparable with GetOptionStr() only within limits. A MobileBit box yields its
    // own bit or 0, not the sum of the bits, so the option must hold no other bit. A NoYes box is
    // inverted: checked stands for "N". A radio button knows just its own value and yields "-"
    // when it is not selected.
    switch (c.Kind) {
    case TSettingsKind::Check: {
        const bool on = qobject_cast<QCheckBox*>(w)->isChecked();
        if (c.Rule == TSettingsRule::MobileBit) return QString::number(on ? c.Extra : 0);
        if (c.Rule == TSettingsRule::NoYes) return on ? QStringLiteral("N") : QStringLiteral("J");
        return on ? QStringLiteral("J") : QStringLiteral("N");
    }
    case TSettingsKind::Radio:
        return qobject_cast<QRadioButton*>(w)->isChecked() ? QString::number(c.Extra) : QStringLiteral("-");
    case TSettingsKind::RadioGroup:
        return QString::number(qobject_cast<TZPRadioBox*>(w)->ItemIndex());
    case TSettingsKind::Combo:
        return QString::number(qobject_cast<TZPComboBox*>(w)->GetItemIndex());
    case TSettingsKind::Separator:
        return qobject_cast<TZPComboBox*>(w)->Text();
    case TSettingsKind::Colour:
        return QString::number(w->property("ColourValue").toInt());
    default:
        return qobject_cast<QLineEdit*>(w)->text();
    }
}

// Shared surroundings of the tests. Members that a test changes, such as answer, start fresh each
// time because the test framework builds a new fixture object per test; the program's globals do
// not, so SetUp and TearDown reset them.
class FormSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user registry is redirected before anything else, so that neither the option
        // functions nor the window touch the real settings of the account running the tests.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        ClearOptions();
        ClearConnectionGlobals();
        SetMaintenanceMode(false);
        // Federal state 6 is the default for the tests; those that depend on regional rules set
        // another one before they build the window.
        SetConfiguredLand(6);
        execSql(QStringLiteral("DELETE FROM OPTIONS"));
        mm = std::make_unique<TMMRuvexa>();
        // The listener gets mm as its owner and the fixture does not delete it, so the pointer
        // must not be used after mm.reset().
        listener = new TZPMessageSource(mm.get());
        listener->SetMessageHandler(mm->ZP());
        listener->SetOnMessage([this](TZPMessage& m) {
            // Other message kinds are dropped here, so received holds option changes and window
            // closings, in the order they were sent.
            if (m.Msg != MSG_OPTION_CHANGED && m.Msg != MSG_WINDOW_CLOSED) return;
            TOptionPayload p;
            if (m.Msg == MSG_OPTION_CHANGED) ReadOptionPayload(m.Value, p);
            received.push_back({m.Msg, p.Number, p.Value, m.Sender});
        });
        // Replaces the modal message box, which would otherwise wait for a user. The lambda reads
        // answer when a box is asked for, so a test may change it between two actions without
        // installing the function again.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes.push_back(text);
            return answer;
        });
    }
    void TearDown() override
    {
        // The window goes before mm, so the bus it is connected to outlives it. The two replaced
        // functions are taken out afterwards; the message box one captures this fixture and must
        // not stay installed beyond it.
        window.reset();
        TFOSettings::SetColourChooser(nullptr);
        SetMessageDlgFunction(nullptr);
        mm.reset();
        ClearOptions();
        ClearConnectionGlobals();
        SetConfiguredLand(-1);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    // Builds the window and forgets the messages of its start, so tests count just what happens
    // afterwards. The new window is built before reset() deletes an old one; loops that call this
    // therefore end with window.reset(), which keeps two windows from existing side by side.
    void create()
    {
        window.reset(TFOVater::CreateForm<TFOSettings>(settingsDatabase().db()));
        received.clear();
    }
    QWidget* control(const char* name) const { return window->Control(QLatin1String(name)); }
    // Counts the recorded changes of one option. Adding the bool contributes 1 for a match and 0
    // otherwise.
    int messagesFor(int number) const
    {
        int n = 0;
        for (const SettingsMessage& m : received)
            n += m.msg == MSG_OPTION_CHANGED && m.number == number;
        return n;
    }

    QTemporaryDir registryDir;
    std::unique_ptr<TMMRuvexa> mm;
    TZPMessageSource* listener = nullptr;
    std::vector<SettingsMessage> received;
    QStringList boxes;
    int answer = mrOk;
    std::unique_ptr<TFOSettings> window;
};

// ---- start ----

TEST_F(FormSettingsTest, StartCompletesDefaultsWritesMissingRowsAndBroadcastsEveryOptionOnce)
{
    // State 4 must be set before the window is built: the default expected below for option 260 is
    // the Tyrolean text. The same number is passed to OptionDefault() in the search, so that both
    // look at the same defaults.
    SetConfiguredLand(4);
    // A per-user option whose value came from the user's registry, once without a row and once with
    // the shared row holding another value.
    int userWithoutRow = 0, userWithRow = 0;
    // The conditional on the left of the assignment picks the variable: the first match goes to
    // userWithoutRow, the second to userWithRow. If options 20 and 35 were the first to qualify,
    // they would become 20 and 35 in that order, and the loop would end. Options with a default
    // are passed over, because a row could then come from the default instead of the personal
    // value.
    for (int n = 1; n <= 290 && (!userWithoutRow || !userWithRow); ++n) {
        if (!IsUserOption(n) || GetOptionName(n).isEmpty() || OptionDefault(n, 4, {}).isValid()) continue;
        (userWithoutRow ? userWithRow : userWithoutRow) = n;
    }
    ASSERT_TRUE(userWithoutRow && userWithRow);
    execSql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, 'shared')"), GetOptionName(userWithRow));
    SetOptionDirect(userWithoutRow, QStringLiteral("personal"));
    SetOptionDirect(userWithRow, QStringLiteral("personal"));
    // A row already present keeps its value.
    execSql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES ('ZOOM', '80')"));
    // Option 245 is the one stored as ZOOM. Memory and row agree on 80, as they would after
    // loading, so a row showing something else afterwards would have been overwritten by a
    // default.
    SetOptionDirect(245, 80);
    SetOptionDirect(74, QStringLiteral("x")); // any option with a value and no row
    mm->ZP(); // the bus exists before the window

    // Not done through create(), because that clears received, and the broadcast of the start is
    // what gets counted below.
    window.reset(TFOVater::CreateForm<TFOSettings>(settingsDatabase().db()));

    // The expected rows after the start. MOBILE_OPTIONS is a sum of bits, 15 = 1 + 2 + 4 + 8,
    // which is why CBMOptions8 must be checked further down; MAHNSPESEN_AUSBUCHEN 2 likewise
    // selects RBSpesen2.
    const struct
    {
        const char* name;
        std::optional<QString> wert;
    } rows[] = {
        {"MOBILE_OPTIONS", QStringLiteral("15")},
        {"ZOOM", QStringLiteral("80")},
        {"RISIKOKLASSEN", QStringLiteral("GMH")},
        {"MOBILE_GRENZ1", QStringLiteral("400")},
        {"COL_NICHTABGERECHNET", QStringLiteral("65535")},
        {"MAHNSPESEN_AUSBUCHEN", QStringLiteral("2")},
        {"MOBILE_KKZ_H1", QStringLiteral("h")},
        {"TXT_AUFWAND", std::nullopt}, // 284 has no stored name
    };
    for (const auto& r : rows)
        EXPECT_EQ(storedRow(QString::fromLatin1(r.name)), r.wert) << r.name;
    EXPECT_EQ(storedRow(GetOptionName(260)), QStringLiteral("Anlagenfenster Tirol"));
    EXPECT_EQ(storedRow(GetOptionName(280)), QStringLiteral("inkl. [%]% Zuschlag für "));
    // Without a stored name there is no row to look for, so the check applies only if option 74
    // has one.
    if (!GetOptionName(74).isEmpty()) {
        EXPECT_EQ(storedRow(GetOptionName(74)), QStringLiteral("x"));
    }
    // A personal value must not reach the table that all users share: no row is created for it,
    // and an existing row keeps "shared". In memory the personal value still wins.
    EXPECT_EQ(storedRow(GetOptionName(userWithoutRow)), std::nullopt);
    EXPECT_EQ(storedRow(GetOptionName(userWithRow)), QStringLiteral("shared"));
    EXPECT_EQ(GetOptionStr(userWithRow), QStringLiteral("personal"));

    std::map<int, int> counts;
    for (const SettingsMessage& m : received)
        if (m.msg == MSG_OPTION_CHANGED) ++counts[m.number];
    // 290 different numbers, and a count of 1 for each of them below, together rule out both a
    // missing and a repeated broadcast.
    ASSERT_EQ(counts.size(), 290u);
    for (const auto& [number, count] : counts)
        EXPECT_EQ(count, 1) << number;
    EXPECT_TRUE(OptionsLoaded());
    // The window shows what it broadcast.
    EXPECT_EQ(qobject_cast<QLineEdit*>(control("EDRisiko"))->text(), QStringLiteral("GMH"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("CBMOptions8"))->isChecked());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(control("RBSpesen2"))->isChecked());
    EXPECT_EQ(ReadUserOption(QStringLiteral("CURRENT_VERSION"), true), GetProgramVersion());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FormSettingsTest, UpdateIntervalFromTheUsersRegistry)
{
    const std::string key = "\\" + GetUserRegistryBase().toStdString();
    // Position is what the up-down shows, afterwards what the registry holds once the window is
    // built. A stored 150 is shown as 100 but stays 150 in the registry, so showing it does not
    // write it back. The 99 in the last case is the fallback handed to readInteger() and means
    // that no value was stored.
    const struct
    {
        const char* name;
        std::optional<int> stored;
        bool unwritable;
        int position;
        long long afterwards;
        int warnings;
    } cases[] = {
        {"never set", std::nullopt, false, 0, 0, 0},
        {"30 days", 30, false, 30, 30, 0},
        {"above the maximum", 150, false, 100, 150, 0},
        {"registry not writable", std::nullopt, true, 0, 99, 1},
    };
    for (const auto& c : cases) {
        // A folder per case keeps a value written by one case from being found by the next. It is
        // deleted at the end of the pass, after the window.reset() there.
        QTemporaryDir dir;
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.path().toStdString());
        if (c.stored) {
            Registry reg;
            ASSERT_TRUE(reg.OpenKey(key, true));
            reg.WriteInteger("LiveUpdate", *c.stored);
        }
        // Has to follow the redirection and come before create(), because the window makes its
        // attempt to write while it is being built.
        if (c.unwritable) {
            ASSERT_TRUE(registry::testing::MakeUserRegistryUnwritable(dir.path()));
        }
        boxes.clear();
        create();
        EXPECT_EQ(window->UDLiveUpdate()->Position(), c.position) << c.name;
        EXPECT_EQ(Registry::readInteger(RegistryRoot::CurrentUser, key, "LiveUpdate", 99), c.afterwards) << c.name;
        if (!c.stored && !c.unwritable) {
            EXPECT_EQ(Registry::readString(RegistryRoot::CurrentUser, key, "LastUpdateCheck", ""), "1.1.2006");
        }
        // Counts this exact text, so another message box would not be taken for the registry
        // warning.
        EXPECT_EQ(boxes.count(QStringLiteral("Registry für LiveUpdate konnte nicht geschrieben werden.")),
                  c.warnings)
            << c.name;
        window.reset();
    }
}

// ---- control ↔ option, for every control of the window ----

TEST_F(FormSettingsTest, EveryControlWritesItsOptionAndFollowsIt)
{
    create();
    // Stands in for the colour dialog: it chooses 255 and returns true for "confirmed". The 255
    // must match the value B given to colour fields below.
    TFOSettings::SetColourChooser([](QWidget*, int& colour) {
        colour = 255;
        return true;
    });
    for (const TSettingsControl& c : SettingsControls()) {
        const QString name = QString::fromLatin1(c.Name);
        QWidget* w = window->Control(name);
        ASSERT_TRUE(w) << c.Name;
        const int n = c.Option;

        // The value the control starts from (A) and the one the user gives it (B).
        QString a, b;
        // A and B must differ and both be acceptable to the control, otherwise the user action
        // would change nothing or be refused. The inverted NoYes boxes start from "J" so that they
        // too begin unchecked and one click brings them to B.
        switch (c.Kind) {
        case TSettingsKind::Check:
            a = c.Rule == TSettingsRule::MobileBit ? QStringLiteral("0")
                : c.Rule == TSettingsRule::NoYes  ? QStringLiteral("J")
                                                  : QStringLiteral("N");
            b = c.Rule == TSettingsRule::MobileBit ? QString::number(c.Extra)
                : c.Rule == TSettingsRule::NoYes   ? QStringLiteral("N")
                                                   : QStringLiteral("J");
            break;
        case TSettingsKind::Radio:
            // Any value but the button's own leaves it unselected. Adding 1 modulo 4 gives such a
            // value: Extra 3 becomes 0, Extra 0 becomes 1.
            a = QString::number((c.Extra + 1) % 4);
            b = QString::number(c.Extra);
            break;
        case TSettingsKind::RadioGroup:
        case TSettingsKind::Combo:
            a = QStringLiteral("0");
            b = QStringLiteral("1");
            break;
        case TSettingsKind::Separator:
            a = QStringLiteral("#");
            b = QStringLiteral("@");
            break;
        case TSettingsKind::Colour:
            a = QStringLiteral("65280");
            b = QStringLiteral("255");
            break;
        case TSettingsKind::Number:
            // Option 1 is the working year and gets four-digit years; the other number fields get
            // a single digit.
            a = n == 1 ? QStringLiteral("2020") : QStringLiteral("3");
            b = n == 1 ? QStringLiteral("2021") : QStringLiteral("7");
            break;
        case TSettingsKind::Time:
            a = QStringLiteral("06:00");
            b = QStringLiteral("07:30");
            break;
        case TSettingsKind::Edit:
            a = c.Rule == TSettingsRule::Amount ? QStringLiteral("3") : QStringLiteral("a");
            b = QStringLiteral("7");
            break;
        }
        // A is made the stored value as well as the current one. The mark stands for a difference
        // between the two, so the control must be unmarked now, turn yellow when B is entered and
        // lose the mark when A returns.
        SetStoredOptionValue(n, a);
        SetOption(n, a, true);
        // For an unselected radio button shownText() gives "-", which cannot equal A.
        if (c.Kind != TSettingsKind::Radio) {
            EXPECT_EQ(shownText(c, w), a) << c.Name;
        }
        EXPECT_FALSE(isYellow(c, w)) << c.Name;

        received.clear();
        switch (c.Kind) {
        case TSettingsKind::Check:
        case TSettingsKind::Radio:
            qobject_cast<QAbstractButton*>(w)->click();
            break;
        case TSettingsKind::RadioGroup:
            qobject_cast<TZPRadioBox*>(w)->Button(1)->click();
            break;
        case TSettingsKind::Combo:
            qobject_cast<TZPComboBox*>(w)->SetItemIndex(1);
            break;
        case TSettingsKind::Separator:
            qobject_cast<TZPComboBox*>(w)->SetText(b);
            break;
        case TSettingsKind::Colour:
            QTest::mouseClick(w, Qt::LeftButton);
            break;
        // The digits are typed without the colon: the mask supplies it, so "0730" from the first
        // position becomes "07:30".
        case TSettingsKind::Time: {
            auto* e = qobject_cast<QLineEdit*>(w);
            e->setCursorPosition(0);
            QTest::keyClicks(e, QStringLiteral("0730"));
            break;
        }
        default: {
            auto* e = qobject_cast<QLineEdit*>(w);
            // With the old text selected, the first key replaces it. Each further key is a change
            // of its own: typing 2021 passes through 2, 20 and 202.
            e->selectAll();
            QTest::keyClicks(e, b);
            break;
        }
        }
        EXPECT_EQ(GetOptionStr(n), b) << c.Name;
        bool sent = false;
        // Looks for at least one message carrying B, not for exactly one, because typing several
        // characters may send intermediate values too.
        for (const SettingsMessage& m : received)
            sent = sent || (m.msg == MSG_OPTION_CHANGED && m.number == n && OptionValueText(m.value) == b);
        EXPECT_TRUE(sent) << c.Name;
        // Colour fields show their colour, not the mark.
        EXPECT_EQ(isYellow(c, w), c.Kind != TSettingsKind::Colour) << c.Name;
        EXPECT_EQ(window->LblOptNr()->text(), QStringLiteral("OptNr: ") + QString::number(n)) << c.Name;

        // Changed elsewhere: the control follows and is no longer marked.
        SetOption(n, a, true);
        if (c.Kind != TSettingsKind::Radio) {
            EXPECT_EQ(shownText(c, w), a) << c.Name;
        } else {
            EXPECT_FALSE(qobject_cast<QRadioButton*>(w)->isChecked()) << c.Name;
        }
        EXPECT_FALSE(isYellow(c, w)) << c.Name;
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// ---- side rules ----

TEST_F(FormSettingsTest, WorkingYearIsHeldToTheLastPreparedYear)
{
    create();
    // Option 104 holds the last prepared year, here 2024, and is the upper limit for what is typed
    // into the year field.
    SetOption(104, 2024, true);
    const struct
    {
        const char* typed;
        const char* shown;
        int year;
    } cases[] = {{"2030", "2024", 2024}, {"1899", "1899", 1899}, {"2022", "2022", 2022}};
    auto* edit = qobject_cast<QLineEdit*>(control("EDJahr"));
    // Keys arrive one at a time: 2, 20 and 203 are below the limit, and the fourth digit makes
    // 2030, which is replaced by 2024 in the edit and in the option. The limit works downwards
    // only, so 1899 and 2022 stay as typed.
    for (const auto& c : cases) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(GetOptionInt(1), c.year) << c.typed;
    }
    // Emptied to type anew: nothing written and no message; a text that is no number is refused.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    auto* frist = qobject_cast<QLineEdit*>(control("EDFrist"));
    SetOption(102, 14, true);
    frist->selectAll();
    QTest::keyClick(frist, Qt::Key_Delete);
    EXPECT_TRUE(boxes.isEmpty());
    QTest::keyClicks(frist, QStringLiteral("x"));
    // The one box belongs to the "x"; emptying the two fields had produced none. Option 102 keeps
    // 14 and the working year keeps 2022 from the last case.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(GetOptionInt(102), 14);
    EXPECT_EQ(GetOptionInt(1), 2022);
    EXPECT_EQ(window->UpDownOf(QStringLiteral("EDJahr"))->Max(), 2024);
    EXPECT_EQ(window->UpDownOf(QStringLiteral("EDJahr"))->toolTip(),
              QStringLiteral("Leistungen sind angelegt bis zum Jahr 2024"));
}

TEST_F(FormSettingsTest, RegionalCheckBoxesFollowTheFederalState)
{
    // For each federal state, one box that must be visible, one that must be hidden, and what a
    // click on CBEuroAbRunden writes.
    const struct
    {
        int land;
        const char* visible;
        const char* hidden;
        const char* euroWritten;
    } cases[] = {
        {0, "CBObjGebVoll", "CBEuroAbRunden", "N"}, {4, "CBPlankehrungTirol", "CBObjGebVoll", "N"},
        {6, "CBEinzelZuschlag", "CB30Prozent", "J"}, {7, "CB30Prozent", "CBKehrpreisVorjahr", "N"},
        {8, "CBKehrpreisVorjahr", "CBBearbeitungsgeb", "N"},
    };
    for (const auto& c : cases) {
        ClearOptions();
        // Must precede create(), since the window is expected to come up with the boxes of this
        // state.
        SetConfiguredLand(c.land);
        create();
        EXPECT_FALSE(control(c.visible)->isHidden()) << c.land;
        EXPECT_TRUE(control(c.hidden)->isHidden()) << c.land;
        SetOption(242, QStringLiteral("J"), true);
        auto* euro = qobject_cast<QCheckBox*>(control("CBEuroAbRunden"));
        // Option 242 reaches the box only in state 6. There "J" checks it, "N" unchecks it and the
        // click writes "J". In the other states it stays unchecked despite "J", and the click
        // leaves "N".
        EXPECT_EQ(euro->isChecked(), c.land == 6) << c.land;
        SetOption(242, QStringLiteral("N"), true);
        euro->click();
        EXPECT_EQ(GetOptionStr(242), QString::fromLatin1(c.euroWritten)) << c.land;
        window.reset();
    }
}

TEST_F(FormSettingsTest, DependentCheckBoxesAndMobileBits)
{
    create();
    SetOption(66, 0, true);
    qobject_cast<QCheckBox*>(control("CBMOptions1"))->click();
    qobject_cast<QCheckBox*>(control("CBMOptions8"))->click();
    // Each box adds its own bit and leaves the others alone: 0 + 1 + 8 = 9.
    EXPECT_EQ(GetOptionInt(66), 9);

    auto* zeit = qobject_cast<QCheckBox*>(control("CBZeit"));
    auto* uhrzeit = qobject_cast<QCheckBox*>(control("CBUhrzeit"));
    SetOption(91, QStringLiteral("N"), true);
    SetOption(79, QStringLiteral("N"), true);
    // The two boxes depend on each other in one direction each: checking CBUhrzeit also checks
    // CBZeit, and unchecking CBZeit also unchecks CBUhrzeit. Both options must follow, not just
    // the display.
    uhrzeit->click();
    EXPECT_TRUE(zeit->isChecked());
    EXPECT_EQ(GetOptionStr(91), QStringLiteral("J"));
    zeit->click();
    EXPECT_FALSE(uhrzeit->isChecked());
    EXPECT_EQ(GetOptionStr(79), QStringLiteral("N"));

    auto* verw = qobject_cast<QCheckBox*>(control("CBCalcVerweigerung"));
    auto* verwObj = qobject_cast<QCheckBox*>(control("CBCalcVerwObj"));
    SetOption(100, QStringLiteral("N"), true);
    SetOption(25, QStringLiteral("J"), true);
    EXPECT_TRUE(verwObj->isEnabled());
    // Checking CBCalcVerweigerung rules out the second box: it is unchecked, disabled, and its
    // option 25 is written as "N".
    verw->click();
    EXPECT_FALSE(verwObj->isChecked());
    EXPECT_FALSE(verwObj->isEnabled());
    EXPECT_EQ(GetOptionStr(25), QStringLiteral("N"));

    // A separator that is no item leaves both boxes without a selection.
    SetOption(118, QStringLiteral("xx"), true);
    SetOption(119, QStringLiteral("xx"), true);
    EXPECT_EQ(qobject_cast<TZPComboBox*>(control("EDTrennFeld"))->GetItemIndex(), -1);
    EXPECT_EQ(qobject_cast<TZPComboBox*>(control("EDTrennSatz"))->GetItemIndex(), -1);
    SetOption(118, QStringLiteral("|"), true);
    EXPECT_EQ(qobject_cast<TZPComboBox*>(control("EDTrennFeld"))->Text(), QStringLiteral("|"));

    // Any other value of the old planned services checks "vorletztem Jahr".
    SetOption(266, QStringLiteral("7"), true);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(control("RBPlanAlt0"))->isChecked());
    // Unlike option 266 above, an unknown value here selects none of the three buttons.
    SetOption(184, QStringLiteral("7"), true);
    for (const char* rb : {"RBSpesen1", "RBSpesen2", "RBSpesen3"})
        EXPECT_FALSE(qobject_cast<QRadioButton*>(control(rb))->isChecked()) << rb;
}

// ---- closing ----

TEST_F(FormSettingsTest, ClosingAsksOnceAndSavesRestoresOrStaysOpen)
{
    const QString question = QStringLiteral("Es wurden Optionen geändert.\r\nSollen die Änderungen gespeichert werden?");
    // Two options are changed before closing, 77 from N to J and 245 from 100 to 125. No puts both
    // back, hence two messages, and leaves the row at 100. Cancel keeps the changes in memory and
    // the window open. Yes writes 125 to the row and needs no message, because the values are
    // already current.
    const struct
    {
        int answer;
        bool closed;
        const char* brutto;  // option 77 afterwards
        const char* zoomRow; // row of 245 afterwards
        int restoreMessages;
    } cases[] = {
        {mrNo, true, "N", "100", 2},
        {mrCancel, false, "J", "100", 0},
        {mrYes, true, "J", "125", 0},
    };
    for (const auto& c : cases) {
        ClearOptions();
        execSql(QStringLiteral("DELETE FROM OPTIONS"));
        // As loaded at login.
        for (const auto& [number, value] : {std::pair{77, "N"}, std::pair{245, "100"}}) {
            // Current and stored value are set alike, so nothing counts as changed yet and No has
            // a value to go back to.
            SetOptionDirect(number, QString::fromLatin1(value));
            SetStoredOptionValue(number, QString::fromLatin1(value));
        }
        create();
        // A row changed behind the window's back: Yes must not write it over.
        execSql(QStringLiteral("UPDATE OPTIONS SET WERT = 'shared' WHERE NAME = 'RISIKOKLASSEN'"));
        // Counted after create(), because building the window adds the missing rows to the table
        // just emptied.
        const int rows = rowCount();
        window->show();
        qobject_cast<QCheckBox*>(control("CBBrutto"))->click();
        auto* zoom = qobject_cast<QLineEdit*>(control("EDZoom"));
        zoom->selectAll();
        QTest::keyClicks(zoom, QStringLiteral("125"));
        boxes.clear();
        received.clear();
        answer = c.answer;

        window->close();
        EXPECT_EQ(boxes, QStringList{question}) << c.answer;
        EXPECT_EQ(window->isVisible(), !c.closed) << c.answer;
        EXPECT_EQ(GetOptionStr(77), QString::fromLatin1(c.brutto)) << c.answer;
        EXPECT_EQ(storedRow(QStringLiteral("ZOOM")), QString::fromLatin1(c.zoomRow)) << c.answer;
        EXPECT_EQ(storedRow(QStringLiteral("RISIKOKLASSEN")), QStringLiteral("shared")) << c.answer;
        EXPECT_EQ(rowCount(), rows) << c.answer;
        EXPECT_EQ(messagesFor(77) + messagesFor(245), c.restoreMessages) << c.answer;
        // The closing message is expected once when the window really closes and not at all after
        // Cancel.
        int closedMessages = 0;
        for (const SettingsMessage& m : received)
            closedMessages += m.msg == MSG_WINDOW_CLOSED && m.sender == window.get();
        EXPECT_EQ(closedMessages, c.closed ? 1 : 0) << c.answer;
        EXPECT_FALSE(isYellow(*FindSettingsControl(QStringLiteral("CBBrutto")), control("CBBrutto")) &&
                     c.answer == mrNo)
            << c.answer;

        // Closing again asks only after Cancel.
        boxes.clear();
        // After Cancel the changes are still pending, so the second close asks again; answering No
        // now lets the window close. After No or Yes nothing is pending and no box may appear.
        answer = mrNo;
        window->show();
        window->close();
        EXPECT_EQ(boxes.size(), c.answer == mrCancel ? 1 : 0) << c.answer;
        window.reset();
    }
}

TEST_F(FormSettingsTest, MaintenanceModeShowsTheAssignmentText)
{
    // The mode is set before the window is built. The last pass leaves maintenance mode on; SetUp
    // switches it off again for the next test.
    for (const bool maintenance : {false, true}) {
        SetMaintenanceMode(maintenance);
        create();
        window->show();
        EXPECT_EQ(control("EDZession")->isHidden(), !maintenance);
        ASSERT_TRUE(window->LblZession());
        EXPECT_EQ(window->LblZession()->text(), QStringLiteral("Zessionstext:"));
        EXPECT_EQ(window->LblZession()->isHidden(), !maintenance);
        window.reset();
    }
}

TEST_F(FormSettingsTest, DefaultAsksBeforeReloading)
{
    create();
    // Cancel stops at the question, as this test opens no TDMDBBasis connection. The reload itself
    // is covered by the test that follows.
    answer = mrCancel;
    window->BtnDefault()->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Die Defaulteinstellungen werden neu aus der Datenbank übernommen!"
                                                "\r\nACHTUNG: Die individuellen Einstellungen werden dabei "
                                                "zurückgesetzt")});
    EXPECT_EQ(window->BtnDefault()->text(), QStringLiteral("Default"));
    EXPECT_EQ(window->BtnSchliessen()->text(), QStringLiteral("Schließen"));
}

TEST_F(FormSettingsTest, DefaultOkTakesEveryOptionFromTheTableAgain)
{
    // The program's connection, through which the table is read again.
    TDMDBBasis connection;
    connection.SetDatabaseName(settingsDatabase().path());
    connection.DBParams() << QStringLiteral("user_name=") + GetServiceUser()
                          << QStringLiteral("password=") + GetServicePassword();
    ASSERT_TRUE(connection.Connect());
    // Connecting must have made this object the global connection, since the reload is to go
    // through it and not through the handle passed to the window.
    ASSERT_EQ(TDMDBConnect::Global(), &connection);

    // A per-user option holding the user's own value from the registry.
    int user = 0;
    for (int n = 1; n <= 290 && !user; ++n)
        if (IsUserOption(n) && !GetOptionName(n).isEmpty() && !OptionDefault(n, 6, {}).isValid()) user = n;
    ASSERT_TRUE(user);
    // The personal value counts as current and stored, as after a login, so the reload has to
    // replace both a personal value and an unsaved edit.
    SetOptionDirect(user, QStringLiteral("7"));
    SetStoredOptionValue(user, QStringLiteral("7"));
    create();
    window->show();
    // A plain INSERT is possible after create(), because the window adds no row for a user option
    // without a default. For option 77 the statement below works whether or not a row exists.
    execSql(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, '8')"), GetOptionName(user));
    execSql(QStringLiteral("UPDATE OPTIONS SET WERT = '90' WHERE NAME = 'ZOOM'"));
    execSql(QStringLiteral("UPDATE OR INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, 'J') MATCHING (NAME)"),
            GetOptionName(77));
    // Changed in the window and not saved.
    auto* zoom = qobject_cast<QLineEdit*>(control("EDZoom"));
    zoom->selectAll();
    QTest::keyClicks(zoom, QStringLiteral("125"));
    ASSERT_EQ(GetOptionInt(245), 125);

    // Takes a snapshot of the table. Names are put in upper case to match the lookup below, and a
    // NULL becomes a null QString, which compares equal to an empty text.
    auto readTable = [] {
        std::map<QString, QString> rows;
        fb::Transaction tr(settingsDatabase().db());
        fb::Statement st(settingsDatabase().db(), tr);
        st.prepare(QStringLiteral("SELECT NAME, WERT FROM OPTIONS"));
        st.execute();
        while (st.fetch())
            rows[st.value(0).toString().toUpper()] = st.isNull(1) ? QString() : st.value(1).toString();
        st.close();
        tr.commit();
        return rows;
    };
    const std::map<QString, QString> before = readTable();
    boxes.clear();
    received.clear();
    answer = mrOk;
    window->BtnDefault()->click();

    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(connection.ErrorFlag());
    // Every option with a row holds the row's value again, the user's own one included.
    int compared = 0;
    for (int n = 1; n <= 290; ++n) {
        const QString name = GetOptionName(n).toUpper();
        const auto row = before.find(name);
        // Skips options without a name or row, and those whose name starts with KKZ.
        if (name.isEmpty() || row == before.end() || name.startsWith(QLatin1String("KKZ"))) continue;
        EXPECT_EQ(GetOptionStr(n), row->second) << n;
        ++compared;
    }
    // Ensures that the loop really compared something. A row that belongs to no option, or one
    // skipped for its KKZ name, would leave the count short.
    EXPECT_EQ(compared, int(before.size()));
    EXPECT_EQ(GetOptionStr(user), QStringLiteral("8"));
    // Every value went out, so the window shows the table's values.
    EXPECT_EQ(zoom->text(), QStringLiteral("90"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(control("CBBrutto"))->isChecked());
    // The reload sends each of these values once, so the edit can follow without repeated updates.
    EXPECT_EQ(messagesFor(245), 1);
    EXPECT_EQ(messagesFor(user), 1);
    // Reading writes nothing.
    EXPECT_EQ(readTable(), before);
}

TEST_F(FormSettingsTest, ColourFieldTakesTheColourChosenInTheColourDialog)
{
    create();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* shape = control("PAColGemacht");
    const QColor chosen(0x12, 0x34, 0x56);
    // Red stands in the lowest byte and blue in the highest: red 12, green 34 and blue 56 give
    // hexadecimal 563412, which is 5649426 in the option text. The start value 65280 is pure
    // green, the middle byte.
    const QString chosenValue = QString::number(0x563412); // as the class library writes colours
    for (const bool confirm : {true, false}) {
        // Set anew in each pass, because the confirmed first pass leaves the chosen colour behind.
        SetStoredOptionValue(4, QStringLiteral("65280"));
        SetOption(4, QStringLiteral("65280"), true);
        received.clear();
        bool dialogSeen = false;
        QColor offered;
        bool arrowShown = false;
        QPoint arrowAt;
        // Runs inside the dialog's own event loop.
        QTimer::singleShot(0, window.get(), [&] {
            // The timer has to be queued before the click, as mouseClick() returns only after the
            // dialog has closed. The findings are kept in variables and checked afterwards;
            // dialogSeen starts as false, so a lambda that never ran is noticed.
            QColorDialog* dialog = window->ColorDialog();
            dialogSeen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
            offered = dialog->currentColor();
            arrowShown = window->IMPfeil()->isVisible();
            arrowAt = window->IMPfeil()->pos();
            // The new colour is set in both passes, so that rejecting shows it being discarded and
            // not merely never chosen.
            dialog->setCurrentColor(chosen);
            if (confirm) dialog->accept();
            else dialog->reject();
        });
        QTest::mouseClick(shape, Qt::LeftButton);

        EXPECT_TRUE(dialogSeen) << confirm;
        EXPECT_EQ(offered, QColor(0, 0xFF, 0)) << confirm;
        // The arrow stands right of the field, 2 pixels below its top, while the dialog is open.
        const QPoint shapeAt = shape->mapTo(window.get(), QPoint(0, 0));
        EXPECT_TRUE(arrowShown) << confirm;
        EXPECT_EQ(arrowAt.y(), shapeAt.y() + 2) << confirm;
        EXPECT_GE(arrowAt.x(), shapeAt.x() + shape->width()) << confirm;
        EXPECT_FALSE(window->IMPfeil()->isVisible()) << confirm;

        const QString expected = confirm ? chosenValue : QStringLiteral("65280");
        EXPECT_EQ(GetOptionStr(4), expected) << confirm;
        EXPECT_EQ(shape->palette().color(QPalette::Window), confirm ? chosen : QColor(0, 0xFF, 0)) << confirm;
        EXPECT_EQ(window->LblOptNr()->text(), QStringLiteral("OptNr: 4")) << confirm;
        bool sent = false;
        for (const SettingsMessage& m : received)
            sent = sent || (m.msg == MSG_OPTION_CHANGED && m.number == 4 && OptionValueText(m.value) == expected);
        // A message is expected after rejecting too, then with the unchanged 65280.
        EXPECT_TRUE(sent) << confirm;
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FormSettingsTest, ControlsAreTheProgramsOwn)
{
    create();
    for (const TSettingsControl& c : SettingsControls()) {
        QWidget* w = control(c.Name);
        ASSERT_TRUE(w) << c.Name;
        // Kinds that reach default are checked for existence only. The assertions on the casts
        // stop the test before a null pointer is used.
        switch (c.Kind) {
        case TSettingsKind::Check:
            EXPECT_TRUE(qobject_cast<TZPCheckBox*>(w)) << c.Name;
            break;
        case TSettingsKind::RadioGroup: {
            auto* box = qobject_cast<TZPRadioBox*>(w);
            ASSERT_TRUE(box) << c.Name;
            EXPECT_EQ(box->title(), QString::fromUtf8(c.Caption)) << c.Name;
            EXPECT_EQ(box->Items(), SettingsItems(c)) << c.Name;
            break;
        }
        case TSettingsKind::Combo:
        case TSettingsKind::Separator: {
            auto* box = qobject_cast<TZPComboBox*>(w);
            ASSERT_TRUE(box) << c.Name;
            EXPECT_EQ(box->Items(), SettingsItems(c)) << c.Name;
            break;
        }
        case TSettingsKind::Time: {
            auto* edit = qobject_cast<TZPMaskEdit*>(w);
            ASSERT_TRUE(edit) << c.Name;
            EXPECT_TRUE(edit->IsMasked()) << c.Name;
            break;
        }
        default:
            break;
        }
    }
    TZPPageControl* pages = window->PageControlBasis();
    ASSERT_EQ(pages->count(), 4);
    // The first two pages contain page controls of their own; the other two are plain pages, as
    // the list of titles in the next test shows.
    for (int i : {0, 1})
        EXPECT_TRUE(qobject_cast<TZPPageControl*>(pages->widget(i))) << i;
    EXPECT_EQ(window->BtnDefault()->toolTip(), QStringLiteral("Standardwerte neu aus Datenbank laden"));
    EXPECT_TRUE(window->BtnSchliessen()->Default());
    // The arrow is a picture, hidden until a colour field is clicked.
    EXPECT_TRUE(window->IMPfeil()->isHidden());
    EXPECT_TRUE(window->IMPfeil()->text().isEmpty());
    EXPECT_FALSE(window->IMPfeil()->pixmap().isNull());
}

TEST_F(FormSettingsTest, PagesAndSubPagesWithScreenshots)
{
    create();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    QTabWidget* pages = window->PageControlBasis();
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        auto* sub = qobject_cast<QTabWidget*>(pages->widget(i));
        // A page without sub-pages counts as one, so the inner loop runs once for it and its title
        // gets no suffix.
        const int subCount = sub ? sub->count() : 1;
        for (int j = 0; j < subCount; ++j) {
            // The tab texts may be padded with blanks, as "Programmoptionen   " is; trimming keeps
            // them out of the titles and file names. The fourth sub-page of the first page becomes
            // options-Programmoptionen-Mobile.png.
            QString title = pages->tabText(i).trimmed();
            if (sub) {
                sub->setCurrentIndex(j);
                title += QLatin1Char('-') + sub->tabText(j);
            }
            titles << title;
            ASSERT_TRUE(window->grab().save(folder + QStringLiteral("/options-") + title + QStringLiteral(".png")));
        }
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Programmoptionen-Allgemeines"),
                                   QStringLiteral("Programmoptionen-Abrechnung"),
                                   QStringLiteral("Programmoptionen-Sonstiges"),
                                   QStringLiteral("Programmoptionen-Mobile"),
                                   QStringLiteral("Programmoptionen-Zugangsdaten"), QStringLiteral("Anzeige-Farben"),
                                   QStringLiteral("Anzeige-Anzeige"), QStringLiteral("Anzeige-Sortierung"),
                                   QStringLiteral("Druckoptionen"), QStringLiteral("Texte")}));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Programmoptionen   "));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Optionen"));
}

} // namespace
