// The parts of the data-module chain that need no database: field validators, the yes/no display,
// the walks over nested modules, the look-up by name, the busy switch and the bus handler.
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <gtest/gtest.h>

namespace {

using data::Field;
using data::FieldType;
using data::MemTable;

using Validator = void (*)(Field&);

// Gives every test an open one-row table with an integer and a string field, so that a validator
// can be hung on a field and triggered by a plain assignment.
class FieldValidatorTest : public ::testing::Test
{
public:
    MemTable t;

    void SetUp() override
    {
        t.FieldDefs().Add(QStringLiteral("WERT"), FieldType::Integer);
        t.FieldDefs().Add(QStringLiteral("TEXT"), FieldType::String, 20);
        t.Open();
        t.AppendRecord({1, QStringLiteral("N")});
        // The row is put into editing because the tests assign to its fields.
        t.Edit();
    }
    Field* wert() { return t.FieldByName(QStringLiteral("WERT")); }
    Field* text() { return t.FieldByName(QStringLiteral("TEXT")); }
};

TEST_F(FieldValidatorTest, ValidatorsAcceptAndRefuseByTheirRules)
{
    const QString notEmpty =
        QStringLiteral("Feld darf nicht leer sein.\n\r\n\rBitte geben Sie einen Wert ein.");
    // One assignment and its outcome. When refused is true, message is the exception's exact text;
    // an empty message means that the validator raises without a text of its own. The constraint
    // message replaces the text of CheckNotEmpty, CheckNotNull and CheckProz100, but CheckBoolean
    // ignores it and builds its text from the display label.
    struct Case
    {
        const char* name;
        Validator validator;
        bool onText; // the text field, else the integer field
        QVariant value;
        QString constraintMessage;
        bool refused;
        QString message;
    } cases[] = {
        {"leerer Text", &TDMModuleVater::CheckNotEmpty, true, QString(), {}, true, notEmpty},
        {"leerer Text, eigene Meldung", &TDMModuleVater::CheckNotEmpty, true, QString(), "Name fehlt", true,
         "Name fehlt"},
        {"Text", &TDMModuleVater::CheckNotEmpty, true, QStringLiteral("x"), {}, false, {}},
        {"Null", &TDMModuleVater::CheckNotNull, false, QVariant(), {}, true, {}},
        {"Null, eigene Meldung", &TDMModuleVater::CheckNotNull, false, QVariant(), "Pflicht", true,
         "Pflicht"},
        {"0 nicht null", &TDMModuleVater::CheckNotNull, false, 0, {}, false, {}},
        {"-1 negativ", &TDMModuleVater::CheckNotNegativ, false, -1, {}, true, {}},
        {"0 nicht negativ", &TDMModuleVater::CheckNotNegativ, false, 0, {}, false, {}},
        {"0 nicht positiv",
         &TDMModuleVater::CheckPositiv,
         false,
         0,
         {},
         true,
         "Wert darf nicht negativ sein."},
        {"1 positiv", &TDMModuleVater::CheckPositiv, false, 1, {}, false, {}},
        {"Jahr leer", &TDMModuleVater::CheckYear, false, QVariant(), {}, false, {}},
        {"Jahr 1900", &TDMModuleVater::CheckYear, false, 1900, {}, false, {}},
        {"Jahr 2100", &TDMModuleVater::CheckYear, false, 2100, {}, false, {}},
        {"Jahr 1899", &TDMModuleVater::CheckYear, false, 1899, {}, true, "Ungültige Jahresangabe"},
        {"Jahr 2101", &TDMModuleVater::CheckYear, false, 2101, {}, true, "Ungültige Jahresangabe"},
        {"Prozent leer", &TDMModuleVater::CheckProz100, false, QVariant(), {}, false, {}},
        {"Prozent 100", &TDMModuleVater::CheckProz100, false, 100, {}, false, {}},
        {"Prozent 101", &TDMModuleVater::CheckProz100, false, 101, "0 bis 100", true, "0 bis 100"},
        {"Prozent -1", &TDMModuleVater::CheckProz100, false, -1, {}, true, {}},
        {"J", &TDMModuleVater::CheckBoolean, true, QStringLiteral("J"), {}, false, {}},
        {"X", &TDMModuleVater::CheckBoolean, true, QStringLiteral("X"), {}, false, {}},
        {"j", &TDMModuleVater::CheckBoolean, true, QStringLiteral("j"), "wird nicht genommen", true,
         "Aktiv: Ungültiger Wert."},
    };
    for (const Case& c : cases) {
        Field* field = c.onText ? text() : wert();
        field->SetDisplayLabel(QStringLiteral("Aktiv"));
        field->SetConstraintErrorMessage(c.constraintMessage);
        // Label and constraint message are set first, since the validator reads them during
        // SetValue.
        field->OnValidate = c.validator;
        try {
            field->SetValue(c.value);
            // Reached when nothing was thrown, so a case that should have been refused fails here.
            EXPECT_FALSE(c.refused) << c.name;
            EXPECT_EQ(field->Value(), c.value) << c.name;
        } catch (const ERVFieldError& e) {
            EXPECT_TRUE(c.refused) << c.name;
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
        // The fields outlive the round, so the validator is taken off before the next case.
        field->OnValidate = nullptr;
    }
}

// The typed text is compared exactly: "Ja" and "J" store J, but "ja" falls through to X, which is
// displayed as an empty text.
TEST_F(FieldValidatorTest, YesNoFieldsShowJaAndNeinAndStoreXForAnythingElse)
{
    TDMModuleVater::BindBooleanField(text());
    const struct
    {
        const char* typed;
        const char* stored;
        const char* shown;
    } cases[] = {
        {"Ja", "J", "Ja"},  {"J", "J", "Ja"}, {"Nein", "N", "Nein"},
        {"N", "N", "Nein"}, {"ja", "X", ""},  {"x", "X", ""},
    };
    for (const auto& c : cases) {
        text()->SetText(QString::fromUtf8(c.typed));
        EXPECT_EQ(text()->AsString(), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_EQ(text()->DisplayText(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

// A module whose PostEdits is counted; its components are memory tables and data sources.
class TDMZaehler : public TDMModuleVater
{
public:
    explicit TDMZaehler(QObject* owner, const QString& name) : TDMModuleVater(owner) { setObjectName(name); }
    void PostEdits() override { ++posts; }
    // Makes a closed table owned by the module, which is how the walks find it. Tag 0 takes part
    // in OpenAll, Tag 1 is left out.
    MemTable* table(const QString& name, int tag = 0)
    {
        auto* t = new MemTable(this);
        t->setObjectName(name);
        t->SetTag(tag);
        t->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
        return t;
    }
    int posts = 0;
};

class DataModuleWalkTest : public ::testing::Test
{
public:
    // Handler and window are declared before the source, which keeps pointers to both; being
    // destroyed in reverse order, the source goes first.
    TZPMessageHandler handler;
    QObject window;
    TZPMessageSource windowSource{&window, &handler};
    QStringList messages;

    void SetUp() override
    {
        SetProgramMessageHandler(&handler);
        // Each message is noted as "number:value:sender". The sender is dereferenced unchecked, so
        // messages sent in these tests need one.
        windowSource.SetOnMessage([this](TZPMessage& m) {
            messages
                << QStringLiteral("%1:%2:%3").arg(m.Msg).arg(m.Value.toInt()).arg(m.Sender->objectName());
        });
    }
    // The handler, the option reader and the busy flag are process-wide. The handler dies with the
    // fixture, so its pointer must be withdrawn before the next test.
    void TearDown() override
    {
        SetProgramMessageHandler(nullptr);
        SetOptionTextReader(nullptr);
        SetGlobalBusy(false);
    }
};

TEST_F(DataModuleWalkTest, NestedModulesAndTagOneAreWalkedAsTheRulesSay)
{
    auto* dm = CreateDataModule<TDMZaehler>(nullptr, QStringLiteral("DMKunde"));
    // The outer module was created without an owner and is freed here; the nested modules belong
    // to it and go with it.
    std::unique_ptr<TDMZaehler> owner(dm);
    MemTable* master = dm->table(QStringLiteral("TAMaster"));
    MemTable* skipped = dm->table(QStringLiteral("TAListe"), 1);
    auto* source = new data::DataSource(dm);
    source->SetDataSet(master);
    auto* inner = CreateDataModule<TDMZaehler>(dm, QStringLiteral("DMPerson"));
    MemTable* person = inner->table(QStringLiteral("TAPerson"));
    auto* innerSource = new data::DataSource(inner);
    auto* asleep = CreateDataModule<TDMZaehler>(dm, QStringLiteral("DMNotiz"));
    // Tag 1 on a module takes everything inside it out of the walk, even a table whose own tag is
    // 0.
    asleep->SetTag(1);
    MemTable* notiz = asleep->table(QStringLiteral("TANotiz"));
    auto* asleepSource = new data::DataSource(asleep);

    dm->OpenAll();
    EXPECT_TRUE(master->Active());
    EXPECT_FALSE(skipped->Active());
    EXPECT_TRUE(person->Active());
    EXPECT_FALSE(notiz->Active());

    // Opened by hand, because OpenAll passed it over and CloseDataSets below needs an open table
    // in a Tag 1 module to prove that it ignores tags.
    notiz->Open();
    master->Append();
    person->Append();
    dm->CancelEdits();
    EXPECT_EQ(master->State(), data::DataSetState::Browse);
    EXPECT_EQ(person->State(), data::DataSetState::Browse);

    dm->DisableDataSources();
    EXPECT_FALSE(source->Enabled());
    EXPECT_FALSE(innerSource->Enabled());
    EXPECT_TRUE(asleepSource->Enabled()); // a module with Tag 1 leaves its sources alone
    dm->EnableDataSources();
    EXPECT_TRUE(source->Enabled());
    EXPECT_TRUE(innerSource->Enabled());

    dm->DisableControls();
    EXPECT_TRUE(person->ControlsDisabled());
    dm->EnableControls();
    EXPECT_FALSE(person->ControlsDisabled());

    dm->CloseDataSets(); // closes everything, Tag or not
    for (MemTable* t : {master, skipped, person, notiz})
        EXPECT_FALSE(t->Active()) << t->objectName().toStdString();
}

// Both modules hold a TAMaster. Searching from the outer one returns its own table, searching from
// the inner one returns the inner table, and the spelling's case is ignored. A name missing in the
// outer module is looked for in the nested one; one found nowhere gives nullptr.
TEST_F(DataModuleWalkTest, ComponentsAreFoundByNameInTheModuleFirstThenInItsModules)
{
    TDMZaehler dm(nullptr, QStringLiteral("DMObjekt"));
    MemTable* own = dm.table(QStringLiteral("TAMaster"));
    auto* inner = new TDMZaehler(&dm, QStringLiteral("DMPerson"));
    MemTable* innerMaster = inner->table(QStringLiteral("TAMaster"));
    MemTable* person = inner->table(QStringLiteral("TAPerson"));

    EXPECT_EQ(FindModuleComponent(&dm, QStringLiteral("tamaster")), own);
    EXPECT_EQ(FindModuleComponent(inner, QStringLiteral("TAMaster")), innerMaster);
    EXPECT_EQ(FindModuleComponent(&dm, QStringLiteral("TAPerson")), person);
    EXPECT_EQ(FindModuleComponent(&dm, QStringLiteral("ZPSoruce")), dm.ZPSoruce);
    EXPECT_EQ(FindModuleComponent(&dm, QStringLiteral("TAFehlt")), nullptr);
}

// The sender receives its own broadcast too, which is why a posts once as well. With the value 0,
// the undo side of the protocol, neither module posts.
TEST_F(DataModuleWalkTest, EveryModulePostsOnTheBeforeSaveMessageWithOneOnly)
{
    TDMZaehler a(nullptr, QStringLiteral("DMA"));
    TDMZaehler b(nullptr, QStringLiteral("DMB"));
    SendProgramMessage(MSG_BEFORE_SAVE, 0, &a);
    EXPECT_EQ(a.posts + b.posts, 0);
    SendProgramMessage(MSG_BEFORE_SAVE, 1, &a);
    EXPECT_EQ(a.posts, 1);
    EXPECT_EQ(b.posts, 1);
}

TEST_F(DataModuleWalkTest, BusySwitchesTheModuleAndTheProgramAndTellsTheBus)
{
    TDMZaehler dm(nullptr, QStringLiteral("DMWizard"));
    TDMModuleVater::SetBusy(&dm, true);
    EXPECT_TRUE(dm.Busy());
    EXPECT_TRUE(IsGlobalBusy());
    TDMModuleVater::SetBusy(&dm, false);
    EXPECT_FALSE(dm.Busy());
    EXPECT_FALSE(IsGlobalBusy());
    // Message 17 goes out on each switch, with 1 for busy and 0 for free, and names the module as
    // sender.
    EXPECT_EQ(messages, (QStringList{"17:1:DMWizard", "17:0:DMWizard"}));
}

TEST_F(DataModuleWalkTest, AutoSaveFollowsOptionAutosave)
{
    // The reader must be in place before the module is constructed, which is when the option is
    // read; later changes arrive through OptionChanged. Option 104 is another option and leaves
    // the switch alone.
    SetOptionTextReader([](int number) { return number == 103 ? QStringLiteral("J") : QString(); });
    TDMZaehler on(nullptr, QStringLiteral("DMA"));
    EXPECT_TRUE(on.AutoSaveOn());
    on.OptionChanged(103, QStringLiteral("N"));
    EXPECT_FALSE(on.AutoSaveOn());
    on.OptionChanged(104, QStringLiteral("J"));
    EXPECT_FALSE(on.AutoSaveOn());

    SetOptionTextReader(nullptr);
    TDMZaehler off(nullptr, QStringLiteral("DMB"));
    EXPECT_FALSE(off.AutoSaveOn());
}

TEST_F(DataModuleWalkTest, CurrencyFieldsGetTheInstallationsVatPercent)
{
    TDMZaehler dm(nullptr, QStringLiteral("DMA"));
    // Set after the module exists, so the handler has to read the rate when it is called, not at
    // construction.
    SetInstallationUstProz(10);
    double percent = 0;
    dm.OnGetUstProz(percent);
    // percent already holds its copy, so this does not disturb the check; it leaves 20 for later
    // tests.
    SetInstallationUstProz(20);
    EXPECT_DOUBLE_EQ(percent, 10);
}

// The modified state lives on the transaction. A module without one has nowhere to keep it, so
// SetModified and StateChange end quietly without a message.
TEST_F(DataModuleWalkTest, WithoutTransactionNothingIsModified)
{
    TDMZaehler dm(nullptr, QStringLiteral("DMA"));
    dm.SetModified(true);
    dm.StateChange(&dm);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(dm.UpdatesPending());
}

} // namespace
