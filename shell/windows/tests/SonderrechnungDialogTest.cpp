// The special-work invoice dialog through its real widgets, over a recording stand-in of the billing
// module: its list of works and its templates are memory tables, its revenue groups the rows of the
// schema's FIX table read by a real data set.
#include "shell/windows/TTFODlgSonderrechnung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPListBox.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "shell/interfaces/IRechnungSonderarbeit.h"
#include "shell/windows/UpDown.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The database is created on first use and lives until the program ends. The suite's set-up and
// the module of each test share it.
schema::testing::SchemaTestDatabase& SonderrechnungDatabase()
{
    static auto temp =
        std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("sonderrechnung.fdb"));
    return *temp;
}

// The special-work module as the dialog sees it: every billing call is written down with the work it
// ran on (T), the invoice circle (K), the party flag (P), the invoice date and the located template
// (M). A work in FailOn makes the billing fail as the module would, before anything is written down.
class TRecordingSonderarbeit : public TWindowModule, public IRechnungSonderarbeit
{
public:
    // Builds the module's three data sets. The revenue groups are the FIX rows with TYP 3, and
    // their TYPWERT is the number the templates carry in GRUPPE; 300001, for example, joins
    // "Kehrung" to two templates. The transaction is set and started before the groups are opened.
    explicit TRecordingSonderarbeit(fb::Database& db)
    {
        m_tr = new TZPTransaction(db, this);
        TAErtragsgruppe = new TZPDataSet(this);
        TAErtragsgruppe->setObjectName(QStringLiteral("TAErtragsgruppe"));
        TAErtragsgruppe->SetDatabase(&db);
        TAErtragsgruppe->SetSelectSQL(
            QStringLiteral("SELECT TYPWERT, NAME FROM FIX WHERE TYP = 3 ORDER BY WERT"));
        SetTransaction(m_tr);
        m_tr->StartTransaction();
        TAErtragsgruppe->Open();

        TATermine = new data::MemTable(this);
        TATermine->setObjectName(QStringLiteral("TATermine"));
        TATermine->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        TATermine->FieldDefs().Add(QStringLiteral("PARTEIID"), data::FieldType::Integer);
        TATermine->FieldDefs().Add(QStringLiteral("AUFTRAGID"), data::FieldType::Integer);
        TATermine->CreateDataSet();
        // Work 1 has neither, 2 a party, 3 an order, 4 both, 5 neither.
        const QVariant none;
        TATermine->AppendRecord({1, none, none});
        TATermine->AppendRecord({2, 20, none});
        TATermine->AppendRecord({3, none, 300});
        TATermine->AppendRecord({4, 40, 400});
        TATermine->AppendRecord({5, none, none});
        // Appending leaves the list on its last record, so it is moved back to work 1, where the
        // dialog expects to start in these tests.
        TATermine->First();

        TASchema = new data::MemTable(this);
        TASchema->setObjectName(QStringLiteral("TAMaster"));
        TASchema->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        TASchema->FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 40);
        TASchema->FieldDefs().Add(QStringLiteral("GRUPPE"), data::FieldType::Integer);
        TASchema->CreateDataSet();
        TASchema->AppendRecord({11, QStringLiteral("Kaminreinigung"), 300001});
        TASchema->AppendRecord({12, QStringLiteral("Feuerbeschau Standard"), 300002});
        TASchema->AppendRecord({13, QStringLiteral("Kamin Sonder"), 300001});
        TASchema->First();
    }

    data::DataSet* GetSchemaMaster() override { return TASchema; }

    // Answers the dialog's request for templates and notes it as "group|filter". Group 0 stands
    // for all groups. The filter is a part of the name in any case, and an empty one fits every
    // name: 300001 with "Sonder" leaves just "Kamin Sonder".
    void GetSchemaListe(TSchemaListe& List, int Group, const QString& Filter) override
    {
        requests << QStringLiteral("%1|%2").arg(Group).arg(Filter);
        List.clear();
        // The walk moves the template table's current record, and the billing call reads its ID
        // from there. The position is therefore put back at the end.
        const int recNo = TASchema->RecNo();
        for (TASchema->First(); !TASchema->Eof(); TASchema->Next()) {
            const QString name = TASchema->FieldByName(QStringLiteral("NAME"))->AsString();
            if ((Group == 0 || TASchema->FieldByName(QStringLiteral("GRUPPE"))->AsInteger() == Group) &&
                name.contains(Filter, Qt::CaseInsensitive))
                List.append({name, TASchema->FieldByName(QStringLiteral("ID"))->AsInteger()});
        }
        TASchema->SetRecNo(recNo);
    }

    // Writes one line per billed work, for example "Sonderarbeit T4 K7 P+ 15.01.2027 M11". The
    // template is no parameter: it is read from the current record of TASchema, so the dialog has
    // to locate it there before it calls.
    void CreateRechnungSonderarbeit(int Rechnungskreis, bool AufPartei, const QDate& Rechnungsdatum) override
    {
        // The check comes first, so a failing work leaves no line in calls.
        failIfAsked();
        calls << QStringLiteral("Sonderarbeit T%1 K%2 P%3 %4 M%5")
                     .arg(work())
                     .arg(Rechnungskreis)
                     .arg(AufPartei ? QStringLiteral("+") : QStringLiteral("-"))
                     .arg(Rechnungsdatum.toString(QStringLiteral("dd.MM.yyyy")))
                     .arg(TASchema->FieldByName(QStringLiteral("ID"))->AsInteger());
    }
    void SetNichtVerrechnen() override { calls << QStringLiteral("Nicht T%1").arg(work()); }
    // The line names neither party nor template, because this call receives no party flag and
    // reads no template.
    void CreateAuftragRechnung(int Rechnungskreis, const QDate& Rechnungsdatum) override
    {
        failIfAsked();
        calls << QStringLiteral("Auftrag T%1 K%2 %3")
                     .arg(work())
                     .arg(Rechnungskreis)
                     .arg(Rechnungsdatum.toString(QStringLiteral("dd.MM.yyyy")));
    }
    void ShowAuftrag() override { calls << QStringLiteral("Zeige T%1").arg(work()); }

    // The work is taken from the list's current record. The recorded calls thus show where the
    // dialog had moved the list when it called.
    int work() const { return TATermine->FieldByName(QStringLiteral("ID"))->AsInteger(); }

    TZPDataSet* TAErtragsgruppe;
    data::MemTable* TATermine;
    data::MemTable* TASchema;
    QStringList calls;
    QStringList requests;
    // 0 means that nothing fails, since the works are numbered from 1.
    int FailOn = 0;

private:
    void failIfAsked()
    {
        if (work() == FailOn) throw ERuVexaError(QStringLiteral("Arbeit noch nicht erledigt"));
    }

    TZPTransaction* m_tr;
};

struct ShownMessage
{
    QString text;
    TMsgDlgType type;
};

class SonderrechnungDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        fb::Database& db = SonderrechnungDatabase().db();
        // FIX is emptied first, so the groups in these tests are exactly the rows inserted here.
        db.executeImmediate(QStringLiteral("DELETE FROM FIX"));
        db.executeImmediate(QStringLiteral(
            "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (1, 3, 1, 300001, 'Kehrung')"));
        db.executeImmediate(QStringLiteral(
            "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (2, 3, 2, 300002, 'Feuerbeschau')"));
        // A value of another list with a group's name must not count as a group.
        db.executeImmediate(QStringLiteral(
            "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (3, 5, 1, 500001, 'Barzahlung')"));
    }

    void SetUp() override
    {
        // The window placement is kept in the registry. Each test gets a folder of its own for it,
        // set before the dialog is created, so a size stored by one test does not reach the next.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Messages are collected with their type and answered with OK, so no message box blocks a
        // test.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType type, int) {
            messages.push_back({text, type});
            return int(mrOk);
        });
        // The module must exist before the dialog, because CreateBound hands its data sets and the
        // module itself over as plain pointers.
        module = std::make_unique<TRecordingSonderarbeit>(SonderrechnungDatabase().db());
        dialog = CreateBound();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Circle 7 and 15 January 2027 return in the expected calls as "K7" and "15.01.2027",
        // unless a case sets another circle.
        dialog->EDRechnungskreis()->setText(QStringLiteral("7"));
        dialog->EDRechDat()->SetDate(QDate(2027, 1, 15));
    }

    void TearDown() override
    {
        // The dialog goes first because it is bound to the module's data sets. The message
        // function captures this fixture and is taken out last.
        delete dialog;
        module.reset();
        SetMessageDlgFunction(nullptr);
    }

    // As the billing window does it: the list of works, the revenue groups and the module.
    TTFODlgSonderrechnung* CreateBound()
    {
        // The form has no owner here, so whoever calls this has to delete it.
        auto* d = TFOVater::CreateForm<TTFODlgSonderrechnung>();
        d->SRTermin()->SetDataSet(module->TATermine);
        d->SREingabe()->SetDataSet(module->TAErtragsgruppe);
        d->SetDataModule(module.get());
        return d;
    }

    QStringList TemplateNames() const
    {
        QStringList names;
        for (int i = 0; i < dialog->LBMusterrechnung()->count(); ++i)
            names << dialog->LBMusterrechnung()->item(i)->text();
        return names;
    }

    // The name must match in full and occur once. The entry is then selected by its row.
    void SelectTemplate(const QString& name)
    {
        const QList<QListWidgetItem*> found = dialog->LBMusterrechnung()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        dialog->LBMusterrechnung()->SetItemIndex(dialog->LBMusterrechnung()->row(found.first()));
    }

    // The list is moved on the module's side, not through the dialog. The dialog has to follow
    // through its data source.
    void GoToWork(int id) { ASSERT_TRUE(module->TATermine->Locate(QStringLiteral("ID"), id)); }

    // Clicks the button with the mouse, as a user can: only a visible button.
    void Press(const QString& name)
    {
        auto* b = dialog->findChild<TZPBitBtn*>(name);
        ASSERT_TRUE(b) << name.toStdString();
        // A click aimed at a hidden button would prove nothing, so it is reported together with
        // the current work. The assertion ends only this helper, and the rest of the sequence
        // still runs.
        ASSERT_TRUE(b->isVisible()) << name.toStdString() << " is hidden at work " << module->work();
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // The user leaves the control for the template list.
    void Leave(QWidget* control)
    {
        control->setFocus(Qt::TabFocusReason);
        // A control made of several widgets passes the focus on to its proxy, which counts as
        // having it. Without the focus there would be nothing to leave, and the refresh under test
        // would not be triggered.
        ASSERT_TRUE(control->hasFocus() || (control->focusProxy() && control->focusProxy()->hasFocus()));
        dialog->LBMusterrechnung()->setFocus(Qt::TabFocusReason);
    }

    QTemporaryDir registryDir;
    std::unique_ptr<TRecordingSonderarbeit> module;
    // The guarded pointer turns null when the dialog is deleted.
    QPointer<TTFODlgSonderrechnung> dialog;
    std::vector<ShownMessage> messages;
};

// Each case sets a start position and the inputs, presses buttons and compares the recorded calls,
// the final work and the check box. The cases share one dialog and one module, so whatever a case
// depends on has to be set in the loop.
TEST_F(SonderrechnungDialogTest, ButtonSequencesBillInOrder)
{
    struct Case
    {
        const char* name;
        int startWork;
        bool alle;
        const char* kreis;
        // An empty string leaves the selection in the template list as it is; it is used for
        // buttons that need no template.
        const char* muster;
        QStringList buttons;
        QStringList calls;
        int endWork;
        bool alleAfter;
    };
    // With the box checked, BtnOK starts at the first work wherever the list stands, ends on the
    // last one and clears the box. BtnAuftrag walks the same way but bills just works 3 and 4,
    // which have an order, and keeps the box. Unchecked, BtnOK bills the current work and steps
    // on: from 2 two presses bill 2 and 3 and stop on 4. On work 5 there is no next one, so it
    // stays.
    const std::vector<Case> cases = {
        {"all listed from the third row, then the box is cleared",
         3,
         true,
         "7",
         "Feuerbeschau Standard",
         {"BtnOK"},
         {"Sonderarbeit T1 K7 P- 15.01.2027 M12", "Sonderarbeit T2 K7 P- 15.01.2027 M12",
          "Sonderarbeit T3 K7 P- 15.01.2027 M12", "Sonderarbeit T4 K7 P- 15.01.2027 M12",
          "Sonderarbeit T5 K7 P- 15.01.2027 M12"},
         5,
         false},
        {"current work, then the next one",
         2,
         false,
         "12",
         "Kaminreinigung",
         {"BtnOK", "BtnOK"},
         {"Sonderarbeit T2 K12 P- 15.01.2027 M11", "Sonderarbeit T3 K12 P- 15.01.2027 M11"},
         4,
         false},
        {"the last work stays the current one",
         5,
         false,
         "0",
         "Kamin Sonder",
         {"BtnOK"},
         {"Sonderarbeit T5 K0 P- 15.01.2027 M13"},
         5,
         false},
        {"on the party without a step",
         4,
         false,
         "7",
         "Kaminreinigung",
         {"BtnAufPartei", "BtnAufPartei"},
         {"Sonderarbeit T4 K7 P+ 15.01.2027 M11", "Sonderarbeit T4 K7 P+ 15.01.2027 M11"},
         4,
         false},
        {"on the party ignores the check box",
         2,
         true,
         "7",
         "Kaminreinigung",
         {"BtnAufPartei"},
         {"Sonderarbeit T2 K7 P+ 15.01.2027 M11"},
         2,
         true},
        {"orders of all listed works, those without one skipped, the box kept",
         3,
         true,
         "99",
         "",
         {"BtnAuftrag"},
         {"Auftrag T3 K99 15.01.2027", "Auftrag T4 K99 15.01.2027"},
         5,
         true},
        {"the current work's order",
         4,
         false,
         "7",
         "",
         {"BtnAuftrag"},
         {"Auftrag T4 K7 15.01.2027"},
         4,
         false},
        {"not billed, stepping and showing the order",
         1,
         false,
         "7",
         "",
         {"BtnNicht", "BtnNext", "BtnNext", "BtnAuftragZeigen", "BtnBack", "BtnNicht"},
         {"Nicht T1", "Zeige T3", "Nicht T2"},
         2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module->calls.clear();
        GoToWork(c.startWork);
        dialog->CBAlle()->setChecked(c.alle);
        dialog->EDRechnungskreis()->setText(QString::fromLatin1(c.kreis));
        if (*c.muster) SelectTemplate(QString::fromUtf8(c.muster));
        // In the last case BtnNicht records work 1 without stepping. Two presses of BtnNext lead
        // to 3, whose order is shown, and BtnBack returns to 2, where BtnNicht records again. The
        // list therefore ends on 2.
        for (const QString& button : c.buttons)
            Press(button);
        EXPECT_EQ(module->calls, c.calls);
        EXPECT_EQ(module->work(), c.endWork);
        EXPECT_EQ(dialog->CBAlle()->isChecked(), c.alleAfter);
        // The messages are not cleared between cases, so this also covers the cases before.
        EXPECT_TRUE(messages.empty());
    }
}

// A missing template or circle has to be reported before anything is billed. One error message
// appears, no call reaches the module, and both the list position and the check box stay as they
// were.
TEST_F(SonderrechnungDialogTest, BillingNeedsATemplateAndACircle)
{
    struct Case
    {
        const char* button;
        bool selectTemplate;
        const char* kreis;
        const char* message; // nullptr: billed
    } cases[] = {
        {"BtnOK", false, "7", "Es muss vorher eine Musterrechnung ausgewählt werden !"},
        {"BtnAufPartei", false, "7", "Es muss vorher eine Musterrechnung ausgewählt werden !"},
        {"BtnOK", true, "", "Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."},
        {"BtnAuftrag", false, "", "Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."},
        {"BtnAuftrag", false, "7", nullptr}, // order billing uses no template
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with circle '" + c.kreis + "'");
        messages.clear();
        module->calls.clear();
        // Work 4 has both a party and an order, so each of the buttons used here is visible and
        // can be pressed.
        GoToWork(4);
        dialog->CBAlle()->setChecked(true);
        // The selection of the previous case would otherwise count as a chosen template.
        dialog->LBMusterrechnung()->SetItemIndex(-1);
        if (c.selectTemplate) SelectTemplate(QStringLiteral("Kaminreinigung"));
        dialog->EDRechnungskreis()->setText(QString::fromLatin1(c.kreis));
        Press(QString::fromLatin1(c.button));
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages[0].type, TMsgDlgType::Error);
            EXPECT_TRUE(module->calls.isEmpty());
            EXPECT_EQ(module->work(), 4) << "the list does not move";
            EXPECT_TRUE(dialog->CBAlle()->isChecked()) << "the box keeps its state";
        } else {
            EXPECT_TRUE(messages.empty());
            // With the box checked the order billing runs over the whole list, and two works, 3
            // and 4, have an order.
            EXPECT_EQ(module->calls.size(), 2);
        }
    }
}

TEST_F(SonderrechnungDialogTest, TheCircleEditTakesOnlyNumbersOfTheUpDownRange)
{
    // The fixture's dialog already holds circle 7, so the starting value 0 and the range can be
    // seen only on a new one.
    auto* fresh = CreateBound();
    EXPECT_EQ(fresh->EDRechnungskreis()->text(), QStringLiteral("0"));
    EXPECT_EQ(fresh->UDRechnungskreis()->Min(), 0);
    EXPECT_EQ(fresh->UDRechnungskreis()->Max(), 99);
    delete fresh;

    dialog->EDRechnungskreis()->setText(QStringLiteral("98"));
    // The up-down counts on from the text in the edit: 98 becomes 99, and the second step stays at
    // the upper limit.
    dialog->UDRechnungskreis()->Step(1);
    dialog->UDRechnungskreis()->Step(1);
    EXPECT_EQ(dialog->EDRechnungskreis()->text(), QStringLiteral("99"));
    dialog->EDRechnungskreis()->clear();
    dialog->EDRechnungskreis()->setFocus();
    // The keys arrive one by one: 1 is taken, x is no digit, 2 makes 12, and 3 would make 123,
    // which is above 99.
    QTest::keyClicks(dialog->EDRechnungskreis(), QStringLiteral("1x23"));
    EXPECT_EQ(dialog->EDRechnungskreis()->text(), QStringLiteral("12"));
}

// The dialog does not catch an error of the module. The walk ends at the failing work, which stays
// current, and the check box keeps its state so that the user can go on from there.
TEST_F(SonderrechnungDialogTest, ABillingFailureReachesTheCallerAndStopsTheWalk)
{
    SelectTemplate(QStringLiteral("Kaminreinigung"));
    module->FailOn = 3;
    dialog->CBAlle()->setChecked(true);
    // Starting on the last work shows that the walk goes back to the first: works 1 and 2 are
    // billed before 3 fails.
    GoToWork(5);
    // The handler is called directly and not by a mouse click, because Qt does not support
    // exceptions thrown through its event handling.
    EXPECT_THROW(dialog->BtnOKClick(), ERuVexaError);
    EXPECT_EQ(module->calls,
              (QStringList{"Sonderarbeit T1 K7 P- 15.01.2027 M11", "Sonderarbeit T2 K7 P- 15.01.2027 M11"}));
    EXPECT_EQ(module->work(), 3) << "the failed work stays the current one";
    EXPECT_TRUE(dialog->CBAlle()->isChecked());

    module->calls.clear();
    // Without the box only the current work 3 is tried. It fails again, and the step to the next
    // work, which follows a successful billing, must not happen.
    dialog->CBAlle()->setChecked(false);
    EXPECT_THROW(dialog->BtnOKClick(), ERuVexaError);
    EXPECT_EQ(module->work(), 3) << "no step past a work that was not billed";

    module->calls.clear();
    // Works 1 and 2 have no order and are skipped, 3 is billed and 4 fails, so exactly one call is
    // recorded.
    module->FailOn = 4;
    dialog->CBAlle()->setChecked(true);
    EXPECT_THROW(dialog->BtnAuftragClick(), ERuVexaError);
    EXPECT_EQ(module->calls, (QStringList{"Auftrag T3 K7 15.01.2027"}));
    EXPECT_TRUE(messages.empty()) << "the dialog shows nothing itself";
}

// The party button depends on PARTEIID, and the two order buttons depend on AUFTRAGID. Their
// visibility has to follow the list in whatever way it changes: binding, moving, editing,
// inserting, cancelling and closing.
TEST_F(SonderrechnungDialogTest, OptionalButtonsFollowTheCurrentWork)
{
    // The bound dialog was shown on work 1.
    auto* fresh = TFOVater::CreateForm<TTFODlgSonderrechnung>();
    fresh->show();
    EXPECT_FALSE(fresh->BtnAufPartei()->isVisible());
    EXPECT_FALSE(fresh->BtnAuftrag()->isVisible());
    EXPECT_FALSE(fresh->BtnAuftragZeigen()->isVisible());
    delete fresh;
    // Bound while the list stands on a work with party and order.
    GoToWork(4);
    // The list does not move after the binding, so the buttons must be right from the position
    // found there.
    fresh = CreateBound();
    fresh->show();
    EXPECT_TRUE(fresh->BtnAufPartei()->isVisible());
    EXPECT_TRUE(fresh->BtnAuftrag()->isVisible());
    EXPECT_TRUE(fresh->BtnAuftragZeigen()->isVisible());
    delete fresh;
    // The walk below begins at work 1, and the fixture's dialog is bound to the same list.
    GoToWork(1);

    struct Expect
    {
        int work;
        bool party;
        bool order;
    };
    // The flags mirror the records of the module's constructor: a party on works 2 and 4, an order
    // on 3 and 4.
    const Expect forward[] = {
        {1, false, false}, {2, true, false}, {3, false, true}, {4, true, true}, {5, false, false}};
    auto check = [&](const Expect& e) {
        EXPECT_EQ(module->work(), e.work);
        EXPECT_EQ(dialog->BtnAufPartei()->isVisible(), e.party) << "work " << e.work;
        EXPECT_EQ(dialog->BtnAuftrag()->isVisible(), e.order) << "work " << e.work;
        EXPECT_EQ(dialog->BtnAuftragZeigen()->isVisible(), e.order) << "work " << e.work;
        // These two buttons do not depend on the work and stay visible on each one.
        EXPECT_TRUE(dialog->BtnOK()->isVisible());
        EXPECT_TRUE(dialog->BtnNicht()->isVisible());
    };
    for (size_t i = 0; i < std::size(forward); ++i) {
        // The first entry is checked where the list already stands; a step comes before each later
        // one.
        if (i > 0) Press(QStringLiteral("BtnNext"));
        check(forward[i]);
    }
    // The list is on work 5 after the way forward, so the way back starts with index 3, work 4.
    // The index is an int because it has to reach -1 to end the loop; an unsigned one would wrap
    // around.
    for (int i = int(std::size(forward)) - 2; i >= 0; --i) {
        Press(QStringLiteral("BtnBack"));
        check(forward[i]);
    }

    // A change of the fields themselves.
    GoToWork(4);
    // The fields are changed without a Post. The buttons must react to each change at once: both
    // fields cleared hides them, order 401 alone brings the order buttons back, and Cancel
    // restores the stored values.
    module->TATermine->Edit();
    module->TATermine->FieldByName(QStringLiteral("AUFTRAGID"))->Clear();
    module->TATermine->FieldByName(QStringLiteral("PARTEIID"))->Clear();
    EXPECT_FALSE(dialog->BtnAufPartei()->isVisible());
    EXPECT_FALSE(dialog->BtnAuftrag()->isVisible());
    module->TATermine->FieldByName(QStringLiteral("AUFTRAGID"))->SetAsInteger(401);
    EXPECT_TRUE(dialog->BtnAuftrag()->isVisible());
    EXPECT_TRUE(dialog->BtnAuftragZeigen()->isVisible());
    module->TATermine->Cancel();
    check({4, true, true});

    // A new work has neither; cancelling it brings back the current one.
    module->TATermine->Insert();
    EXPECT_FALSE(dialog->BtnAufPartei()->isVisible());
    EXPECT_FALSE(dialog->BtnAuftrag()->isVisible());
    module->TATermine->Cancel();
    EXPECT_EQ(module->work(), 4);
    EXPECT_TRUE(dialog->BtnAufPartei()->isVisible());
    EXPECT_TRUE(dialog->BtnAuftrag()->isVisible());

    // A closed list has no current work.
    module->TATermine->Close();
    EXPECT_FALSE(dialog->BtnAufPartei()->isVisible());
    EXPECT_FALSE(dialog->BtnAuftrag()->isVisible());
    EXPECT_FALSE(dialog->BtnAuftragZeigen()->isVisible());
}

// The Delete key takes an entry out of the list box and leaves the template table untouched. The
// next refresh fills the list from the module again and brings the entry back.
TEST_F(SonderrechnungDialogTest, DeleteRemovesATemplateFromTheListOnlyUntilTheNextRefresh)
{
    EXPECT_EQ(TemplateNames(), (QStringList{"Kaminreinigung", "Feuerbeschau Standard", "Kamin Sonder"}))
        << "showing the dialog fills the list";
    // The entry carries the template's ID as user data, so the template can be found without
    // relying on its name.
    EXPECT_EQ(dialog->LBMusterrechnung()->item(1)->data(Qt::UserRole).toInt(), 12);

    SelectTemplate(QStringLiteral("Feuerbeschau Standard"));
    dialog->LBMusterrechnung()->setFocus();
    QTest::keyClick(dialog->LBMusterrechnung(), Qt::Key_Delete);
    EXPECT_EQ(TemplateNames(), (QStringList{"Kaminreinigung", "Kamin Sonder"}));
    EXPECT_EQ(module->TASchema->RecordCount(), 3) << "the template itself stays";

    // The difference is compared because showing the dialog has already sent requests. Leaving the
    // filter once must cause exactly one more.
    const int before = int(module->requests.size());
    Leave(dialog->EDFilter());
    EXPECT_EQ(module->requests.size(), before + 1);
    EXPECT_EQ(TemplateNames(), (QStringList{"Kaminreinigung", "Feuerbeschau Standard", "Kamin Sonder"}));

    // Delete without a selected entry removes nothing.
    dialog->LBMusterrechnung()->SetItemIndex(-1);
    // The list still has the focus from Leave, so the key reaches it with no entry selected.
    QTest::keyClick(dialog->LBMusterrechnung(), Qt::Key_Delete);
    EXPECT_EQ(TemplateNames().size(), 3);
}

// The group counts only when its full name matches a revenue group, in any case: "kehrung" gives
// 300001, the unfinished "Keh" gives 0. "Barzahlung" also gives 0, since its FIX row belongs to
// TYP 5. Group 0 does not narrow the list. Group and filter work together, so "Feuerbeschau" with
// "Kamin" finds nothing.
TEST_F(SonderrechnungDialogTest, GroupAndFilterNarrowTheTemplates)
{
    struct Case
    {
        const char* gruppe;
        const char* filter;
        bool leaveGroup; // else the filter is left
        int group;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"", "", true, 0, {"Kaminreinigung", "Feuerbeschau Standard", "Kamin Sonder"}},
        {"Kehrung", "", true, 300001, {"Kaminreinigung", "Kamin Sonder"}},
        {"kehrung", "", false, 300001, {"Kaminreinigung", "Kamin Sonder"}},
        {"Feuerbeschau", "", true, 300002, {"Feuerbeschau Standard"}},
        {"Barzahlung", "", true, 0, {"Kaminreinigung", "Feuerbeschau Standard", "Kamin Sonder"}},
        {"Keh", "", false, 0, {"Kaminreinigung", "Feuerbeschau Standard", "Kamin Sonder"}},
        {"", "kamin", false, 0, {"Kaminreinigung", "Kamin Sonder"}},
        {"Kehrung", "Sonder", false, 300001, {"Kamin Sonder"}},
        {"Feuerbeschau", "Kamin", true, 300002, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gruppe) + " / " + c.filter);
        dialog->EDGruppe()->SetText(QString::fromUtf8(c.gruppe));
        dialog->EDFilter()->setText(QString::fromUtf8(c.filter));
        // Cleared directly before the control is left, so that a request from setting up the case
        // is not taken for the one under test.
        module->requests.clear();
        // Leaving either control must send both values, whichever of them was changed.
        Leave(c.leaveGroup ? static_cast<QWidget*>(dialog->EDGruppe()) : dialog->EDFilter());
        ASSERT_FALSE(module->requests.isEmpty());
        EXPECT_EQ(module->requests.last(),
                  QStringLiteral("%1|%2").arg(c.group).arg(QString::fromUtf8(c.filter)));
        EXPECT_EQ(TemplateNames(), c.names);
    }
}

TEST_F(SonderrechnungDialogTest, ControlsCarryTheirTextsAndThePlacementItsPath)
{
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sonderarbeit verrechnen"));
    struct Text
    {
        const char* name;
        const char* caption;
        const char* hint;
    } texts[] = {
        {"BtnOK", "Verrechnen", "Sonderarbeit / Feuerbeschau mit angegebener Musterrechnung verrechnen"},
        {"BtnAufPartei", "Auf Partei", "Rechnung für Partei erstellen"},
        {"BtnNicht", "Nicht verrechnen", "Arbeit ohne Verrechnung aus Liste entfernen"},
        {"BtnBack", "", "Zurück"},
        {"BtnNext", "", "Weiter"},
        {"BtnAuftrag", "Verrechnen", "Rechnung aus Auftrag erstellen"},
        {"BtnAuftragZeigen", "", "Auftrag anzeigen"},
    };
    for (const Text& t : texts) {
        // The buttons are looked up by object name, so the names are checked along with the texts.
        // Buttons with an empty caption can be told apart by their hint alone.
        auto* b = dialog->findChild<TZPBitBtn*>(QString::fromLatin1(t.name));
        ASSERT_TRUE(b) << t.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(t.caption)) << t.name;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(t.hint)) << t.name;
    }
    EXPECT_EQ(dialog->CBAlle()->text(), QStringLiteral("Alle angezeigten verrechnen"));
    QStringList labels;
    for (const char* name : {"LblRechnungskreis", "LblRechDat", "LblGruppe", "LblFilter"})
        labels << dialog->findChild<QLabel*>(QString::fromLatin1(name))->text();
    EXPECT_EQ(labels, (QStringList{"Rechnungskreis: ", "Rechnungsdatum:", "Ertragsgruppe", "Filter:"}));

    dialog->resize(520, 410);
    // Hiding the dialog stores its size, which is then read straight from the storage under the
    // dialog's own path. A second dialog must take the same 520 by 410 when it is shown.
    dialog->hide();
    TZPAppStorage storage;
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("FODLGSonderrechnung\\"), QStringLiteral("Width")), 520);
    EXPECT_EQ(storage.ReadInteger(QStringLiteral("FODLGSonderrechnung\\"), QStringLiteral("Height")), 410);
    auto* again = CreateBound();
    again->show();
    EXPECT_EQ(again->size(), QSize(520, 410));
    delete again;
}

TEST_F(SonderrechnungDialogTest, Screenshot)
{
    // Work 4 has a party and an order, so the picture shows the optional buttons too.
    GoToWork(4);
    SelectTemplate(QStringLiteral("Kaminreinigung"));
    dialog->CBAlle()->setChecked(true);
    dialog->EDGruppe()->SetText(QStringLiteral("Kehrung"));
    // The dialog was shown in SetUp. The wait makes sure that it is on screen before the picture
    // is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QImage shot = dialog->grab().toImage();
    EXPECT_TRUE(dialog->BtnAuftrag()->isVisible());
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/special-work-invoice-dialog.png")));
}

} // namespace
