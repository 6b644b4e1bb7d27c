/*
 * Tests the program's option slots from the fixed table through the values in memory to the
 * OPTIONS table of a database. A value arrives through SetOption or, on loading, by its stored
 * name; it is converted, may give way to a per-user registry value, and is then broadcast as a
 * message. The slots, the busy switch and the registry root are shared by the whole process, so
 * the fixtures clear the slots and redirect the registry around each test. The first tests need
 * only the option table, the middle ones the fixture with the temporary registry, and the last
 * ones a database as well.
 */
#include "shell/core/OptionsRegistry.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/GlobalBusy.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/core/Currency.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionTable.h"
#include "shell/core/TMM.h"
#include "shell/options/TDMStoreOptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// One database with the whole schema for the binary; each test starts with an empty OPTIONS table.
schema::testing::SchemaTestDatabase& Database()
{
    // Built on the first call and kept until the program ends. Rows therefore outlive a test, and
    // the database fixture has to empty the table itself.
    static auto temp = std::make_unique<schema::testing::SchemaTestDatabase>(QStringLiteral("options.fdb"));
    return *temp;
}

// ---- the option table ----

TEST(OptionTable, PerUserOptionsAreTheHundredOfTheTable)
{
    // Spelled out by hand and not derived from the table under test: 21 single numbers and 79 from
    // the ranges.
    const std::set<int> expected = [] {
        std::set<int> s = {1,   24,  38,  39,  53,  57,  67,  99,  103, 105, 134,
                           135, 150, 180, 183, 195, 210, 218, 254, 287, 288};
        const std::pair<int, int> ranges[] = {{10, 21},   {27, 33},   {83, 90},   {107, 117}, {142, 148},
                                              {156, 161}, {163, 165}, {167, 169}, {197, 199}, {221, 239}};
        for (auto [from, to] : ranges)
            for (int n = from; n <= to; ++n)
                s.insert(n);
        return s;
    }();
    // A set swallows duplicates, so this also catches a number listed both singly and in a range.
    ASSERT_EQ(expected.size(), 100u);
    for (int n = 1; n <= kOptionCount; ++n) {
        EXPECT_EQ(IsUserOption(n), expected.count(n) == 1) << n;
        // The six registry-only numbers are all per-user numbers too; the second kind is a subset
        // of the first.
        EXPECT_EQ(IsRegistryOnlyOption(n), std::set<int>({57, 99, 103, 117, 150, 218}).count(n) == 1) << n;
    }
}

TEST(OptionTable, StoredNames)
{
    // Numbers without a stored name give an empty text. That includes 0 and 291 beyond the ends of
    // the table, where GetOptionStr would throw.
    struct Case
    {
        int number;
        const char* name;
    } cases[] = {
        {1, "JAHR"},
        {77, "BRUTTO"},
        {219, "TXT_NEBENGEBÄUDE"},
        {255, "PRÜFBERICHT ALT"},
        {289, "ZAHLUNGSREFERENZ"},
        {75, ""},
        {216, ""},
        {269, ""},
        {270, ""},
        {284, ""},
        {55, ""},
        {290, ""},
        {0, ""},
        {291, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetOptionName(c.number), QString::fromUtf8(c.name)) << c.number;
    // The two lookups are not mirror images: 75 is found by its name, although GetOptionName gives
    // no name for it.
    EXPECT_EQ(OptionNumberByName(QStringLiteral("DB_VERSION")), 75);
    // 0 stands for "not an option". The search is case-sensitive, so a caller has to upper-case
    // the name first.
    EXPECT_EQ(OptionNumberByName(QStringLiteral("TXT_AUFWAND")), 0);
    EXPECT_EQ(OptionNumberByName(QStringLiteral("jahr")), 0);
}

TEST(OptionTable, DefaultsOfTheOptionsWindow)
{
    EXPECT_EQ(OptionDefault(24, 1, {}), QVariant(QStringLiteral("N")));
    EXPECT_EQ(OptionDefault(66, 1, {}), QVariant(15));
    EXPECT_EQ(OptionDefault(178, 1, {}), QVariant(QStringLiteral("h")));
    EXPECT_EQ(OptionDefault(280, 1, {}), QVariant(QStringLiteral("inkl. [%]% Zuschlag für ")));
    // For option 260 the second argument picks the text.
    EXPECT_EQ(OptionDefault(260, 10, {}), QVariant(QStringLiteral("Anlagenfenster NÖ")));
    EXPECT_EQ(OptionDefault(260, 5, {}), QVariant(QStringLiteral("Heizungsdatenbank")));
    // Here the default is simply the third argument handed through.
    EXPECT_EQ(OptionDefault(288, 1, 3), QVariant(3));
    // An invalid QVariant means that the option has no default, which differs from a default that
    // is empty.
    EXPECT_FALSE(OptionDefault(22, 1, {}).isValid());
    EXPECT_TRUE(OptionDefaultOnlyWhenUnassigned(289));
    EXPECT_FALSE(OptionDefaultOnlyWhenUnassigned(24));
}

// ---- the registry in memory, the per-user store and the bus ----

// Options on a clean slate, a user registry in a temporary folder, a message module with a window
// that records every option message.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearOptions();
        // Must come before any option is loaded or walked, so that the tests read and write below
        // the temporary folder and not in the user's own registry.
        Registry::setRootFolder(RegistryRoot::CurrentUser, dir.path().toStdString());
        // The base ends in a backslash and "Options" is put behind it, which gives the key used in
        // the helpers below.
        SetUserRegistryBase(QStringLiteral("SOFTWARE\\Ruvexa\\Version\\2.0\\"));
        auto* source = new TZPMessageSource(&window, mm.ZP());
        // Receives what any window on the bus would see. Other messages and unreadable payloads
        // are passed over, so the list holds option changes only, in the order they were sent.
        source->SetOnMessage([this](TZPMessage& m) {
            TOptionPayload p;
            if (m.Msg == MSG_OPTION_CHANGED && ReadOptionPayload(m.Value, p)) {
                changes << QVariantList{p.Number, p.Value};
                EXPECT_EQ(m.Sender, nullptr);
            }
        });
        // Replaces the question box; a test sets the answer beforehand and then reads which
        // questions came.
        SetOptionQuestionFunction([this](const QString& question) {
            questions << question;
            return answer;
        });
    }
    void TearDown() override
    {
        ClearOptions();
        // An empty folder ends the redirection before the temporary directory is deleted.
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
    }

    // Puts a text into the per-user store behind the back of the option code. The key is created
    // if needed, as the temporary registry starts empty.
    void UserValue(const QString& name, const QString& value)
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Version\\2.0\\Options", true));
        reg.WriteString(name.toStdString(), value.toStdString());
    }
    // The fallback text tells a value that was never written from one written as an empty text.
    QString UserValueInRegistry(const QString& name)
    {
        return QString::fromStdString(Registry::readString(RegistryRoot::CurrentUser,
                                                           "SOFTWARE\\Ruvexa\\Version\\2.0\\Options",
                                                           name.toStdString(), "<missing>"));
    }

    QTemporaryDir dir;
    TMM mm;
    // Members are destroyed in reverse order, so the window goes before mm, whose ZP() the message
    // source was given.
    QObject window;
    QList<QVariantList> changes;
    QStringList questions;
    bool answer = true;
};

TEST_F(OptionsTest, ChangeIsBroadcastWithNumberAndValue)
{
    SetOption(22, QStringLiteral("GAS"));
    SetOption(99, true);
    SetOption(100, false);

    // Booleans are turned into J and N before they are sent, so receivers compare texts and never
    // see a bool.
    EXPECT_EQ(changes,
              QList<QVariantList>(
                  {{22, QStringLiteral("GAS")}, {99, QStringLiteral("J")}, {100, QStringLiteral("N")}}));
    EXPECT_EQ(GetOptionStr(22), QStringLiteral("GAS"));
    EXPECT_TRUE(GetOptionBool(99));
    EXPECT_FALSE(GetOptionBool(100));
}

TEST_F(OptionsTest, NothingHappensWhileBusy)
{
    SetOption(22, QStringLiteral("alt"));
    changes.clear();
    // The data modules switch the program's global busy switch, which the registry obeys.
    SetGlobalBusy(true);
    EXPECT_TRUE(OptionsBusy());

    // Even the forced call, which skips the question for important options, is dropped while busy:
    // no new value and no message.
    SetOption(22, QStringLiteral("neu"), true);

    EXPECT_EQ(GetOptionStr(22), QStringLiteral("alt"));
    EXPECT_TRUE(changes.isEmpty());
    // Clears the global switch as well, as there is only one. Left on, it would make every later
    // SetOption in this process do nothing.
    SetOptionsBusy(false);
    EXPECT_FALSE(IsGlobalBusy());
}

TEST_F(OptionsTest, ImportantOptionAsksOnceAndARefusalStillBroadcastsTheOldValue)
{
    // Set before the confirmation is switched on, so the starting value raises no question.
    SetOption(77, QStringLiteral("J"));
    SetOptionConfirmation(true);
    changes.clear();
    answer = false;

    SetOption(77, QStringLiteral("N"));

    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(),
              QStringLiteral("Achtung - Wichtige Option wurde geändert !\r\nSind Sie sicher, dass "
                             "Sie die Option Tarife brutto/netto umstellen wollen ?"));
    EXPECT_EQ(GetOptionStr(77), QStringLiteral("J"));
    // The message goes out although nothing changed, and it carries the old value. A receiver that
    // already shows N is thereby told to go back to J.
    EXPECT_EQ(changes, QList<QVariantList>({{77, QStringLiteral("J")}}));
}

TEST_F(OptionsTest, ConfirmationRules)
{
    SetOption(97, QStringLiteral("N"));
    SetOption(241, QStringLiteral("N"));
    SetOption(22, QStringLiteral("a"));
    SetOptionConfirmation(true);

    SetOption(97, QStringLiteral("N")); // unchanged: no question
    SetOption(22, QStringLiteral("b")); // not important: no question
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(GetOptionStr(22), QStringLiteral("b"));

    answer = true;
    SetOption(241, QStringLiteral("J"));
    EXPECT_EQ(GetOptionStr(241), QStringLiteral("J"));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains(QStringLiteral("Rechnungsdruck brutto/netto")));

    // With a refusal waiting, J can only get into the slot if the question is really skipped.
    answer = false;
    SetOption(97, QStringLiteral("J"), true); // forced: no question
    EXPECT_EQ(GetOptionStr(97), QStringLiteral("J"));
    EXPECT_EQ(questions.size(), 1);
}

// An option has three states: unassigned, null and filled. Text and integer readers treat the
// first two alike, as an empty text and 0. They part in GetOptionValue, which is invalid for an
// unassigned option and 0 for a null one, and in the raw value, which keeps the null.
TEST_F(OptionsTest, AccessorsOnUnassignedNullAndTextValues)
{
    EXPECT_EQ(GetOptionStr(22), QString());
    EXPECT_EQ(GetOptionInt(22), 0);
    EXPECT_FALSE(GetOptionValue(22).isValid());

    SetOption(92, OptionNull());
    EXPECT_EQ(GetOptionStr(92), QString());
    EXPECT_EQ(GetOptionInt(92), 0);
    EXPECT_EQ(GetOptionValue(92), QVariant(0));
    EXPECT_TRUE(IsOptionNull(GetOptionRaw(92)));

    SetOption(92, QStringLiteral("14"));
    EXPECT_EQ(GetOptionInt(92), 14);
    SetOption(92, QStringLiteral("vierzehn"));
    // A text that is no number throws instead of reading as 0, while the boolean reader just says
    // false for anything like this.
    EXPECT_THROW(GetOptionInt(92), EConvertError);
    EXPECT_FALSE(GetOptionBool(92));

    // Numbers outside the table throw on reading and on writing.
    EXPECT_THROW(GetOptionStr(291), ERuVexaError);
    EXPECT_THROW(SetOption(0, 1), ERuVexaError);
    // The boolean reader does not throw for 1006, although SetRunParameter rejects that number.
    EXPECT_FALSE(GetOptionBool(1006));
}

TEST_F(OptionsTest, RunParametersKeepTheirOwnValuesInBothRanges)
{
    // The report catalogue stores the run parameters that print dialogs send on the bus.
    auto* catalogue = new TZPMessageSource(&window, mm.ZP());
    // A second receiver beside the one of the fixture. It takes only numbers from 1000 up; the
    // check keeps ordinary options out of the run parameters, where SetRunParameter would not
    // accept them.
    catalogue->SetOnMessage([](TZPMessage& m) {
        TOptionPayload p;
        if (m.Msg == MSG_OPTION_CHANGED && ReadOptionPayload(m.Value, p) && p.Number >= 1000)
            SetRunParameter(p.Number, p.Value);
    });
    const QVariantList sent[] = {{PARA_RUECKSTAND, QStringLiteral("J")},
                                 {PARA_RUECKMONAT, 12},
                                 {PARA_GUTHABEN, QStringLiteral("N")},
                                 {PARA_KEHRZEIT, 7},
                                 {PARA_TERMINFILTER, 3}};
    // Sent directly on the bus, not through SetOption, so the values can only arrive by way of the
    // receiver above.
    for (const QVariantList& p : sent)
        mm.Send(MSG_OPTION_CHANGED, p);

    EXPECT_TRUE(GetOptionBool(PARA_RUECKSTAND));
    EXPECT_EQ(GetOptionInt(PARA_RUECKMONAT), 12);
    EXPECT_FALSE(GetOptionBool(PARA_GUTHABEN));
    EXPECT_EQ(GetOptionStr(PARA_KEHRZEIT), QStringLiteral("7"));
    EXPECT_EQ(GetOptionStr(PARA_TERMINFILTER), QStringLiteral("3"));
    EXPECT_EQ(GetOptionInt(PARA_TERMINFILTER), 3);
    EXPECT_EQ(GetOptionStr(PARA_KEHRZEIT + 11), QString());
    // Unlike an unassigned option, which reads as 0, a run parameter never sent is an empty text,
    // and its conversion to a number fails.
    EXPECT_THROW(GetOptionInt(PARA_RECHNUNGSKOPIE), EConvertError); // empty
    SetRunParameter(PARA_VORLAGE, QStringLiteral("x"));
    EXPECT_THROW(GetOptionInt(PARA_VORLAGE), EConvertError);
    // Both ranges have limits: 1006 and 2013 belong to neither.
    EXPECT_THROW(SetRunParameter(1006, 1), ERuVexaError);
    EXPECT_THROW(SetRunParameter(2013, 1), ERuVexaError);
    // Run parameters are no options: the option slots stay as they were.
    EXPECT_FALSE(GetOptionRaw(1).isValid());
}

TEST_F(OptionsTest, PerUserValuesReplaceTheTablesAtLoad)
{
    UserValue("PANELFELD1", "3");
    UserValue("QUICKLOAD", "J");

    // The marks stand for the two kinds of per-user option. For "u" the registry wins if it has a
    // value, otherwise the table's value stays. For "r" only the registry counts, so DELETE_OK
    // loses its J and ends up empty.
    SetOptionByName("PANELFELD1", "1", false); // u, registry value present
    SetOptionByName("PANELFELD2", "2", false); // u, registry value missing
    SetOptionByName("QUICKLOAD", "N", false);  // r, registry value present
    SetOptionByName("DELETE_OK", "J", false);  // r, registry value missing
    SetOptionByName("TARIFFILTER", "GAS", false);

    EXPECT_EQ(GetOptionStr(10), QStringLiteral("3"));
    EXPECT_EQ(GetOptionStr(11), QStringLiteral("2"));
    EXPECT_EQ(GetOptionStr(57), QStringLiteral("J"));
    EXPECT_EQ(GetOptionStr(99), QString());
    EXPECT_EQ(GetOptionStr(22), QStringLiteral("GAS"));
    EXPECT_EQ(GetStoredOptionValue(10), QVariant(QStringLiteral("3")));
    // Each load is broadcast, whichever source supplied the value.
    EXPECT_EQ(changes.size(), 5);
}

TEST_F(OptionsTest, LoadFromDatabaseSwitchKeepsTheTableForUserOptionsButNotForRegistryOnes)
{
    // The switch is itself a value in the per-user key. It makes the table win for PANELFELD1, but
    // QUICKLOAD still comes from the registry because its kind never uses the table's value in a
    // load like this.
    UserValue("LoadFromDatabase", "1");
    UserValue("PANELFELD1", "3");
    UserValue("QUICKLOAD", "J");

    SetOptionByName("PANELFELD1", "1", false);
    SetOptionByName("QUICKLOAD", "N", false);

    EXPECT_EQ(GetOptionStr(10), QStringLiteral("1"));
    EXPECT_EQ(GetOptionStr(57), QStringLiteral("J"));
}

TEST_F(OptionsTest, DirectLoadIgnoresTheRegistryAndTheStoredValue)
{
    UserValue("PANELFELD1", "3");
    // With true as the last argument the value is taken as given: no look at the registry, even
    // for the registry-only QUICKLOAD, and nothing noted as the stored value.
    SetOptionByName("PANELFELD1", "1", true);
    SetOptionByName("QUICKLOAD", "N", true);

    EXPECT_EQ(GetOptionStr(10), QStringLiteral("1"));
    EXPECT_EQ(GetOptionStr(57), QStringLiteral("N"));
    EXPECT_FALSE(GetStoredOptionValue(10).isValid());
}

TEST_F(OptionsTest, LoadRulesConvertIntegersAmountsAndTheDocumentName)
{
    // The option decides the type of the loaded value. Integer options turn empty and null into 0,
    // amounts turn null into a zero Currency, and NEWDOC replaces an empty text by its default
    // file name. An option without such a rule keeps what it got: 92 stays the text "14" and 22
    // stays null.
    struct Case
    {
        const char* name;
        QVariant loaded;
        int number;
        QVariant expected;
    } cases[] = {
        {"COL_PLAN", QStringLiteral("255"), 2, 255},
        {"JAHR", QStringLiteral(""), 1, 0},
        {"JAHR", OptionNull(), 1, 0},
        {"COL_NICHTABGERECHNET", QStringLiteral("65535"), 256, 65535},
        {"R_MINDESTGEB", QStringLiteral("12,50"), 80, QVariant::fromValue(Currency::parse("12,5"))},
        {"R_MAHNSALDO", OptionNull(), 139, QVariant::fromValue(Currency())},
        {"NEWDOC", QStringLiteral(""), 71, QStringLiteral("NewDoc.doc")},
        {"NEWDOC", QStringLiteral("Brief.doc"), 71, QStringLiteral("Brief.doc")},
        {"R_ZAHLUNGSFRIST", QStringLiteral("14"), 92, QStringLiteral("14")},
        {"TARIFFILTER", OptionNull(), 22, OptionNull()},
    };
    for (const Case& c : cases) {
        SetOptionByName(c.name, c.loaded, true);
        EXPECT_EQ(GetOptionRaw(c.number), c.expected) << c.name;
    }
    // An amount reads back in its short form, so the "12,50" that was loaded becomes "12,5".
    EXPECT_EQ(GetOptionStr(80), QStringLiteral("12,5"));
    EXPECT_EQ(GetOptionInt(1), 0);

    // Text that cannot be converted is not replaced by 0; the error reaches whoever loads the
    // options.
    EXPECT_THROW(SetOptionByName("MESSUNG_TOLERANZ", "fünf", true), EConvertError);
    EXPECT_THROW(SetOptionByName("R_MINDESTGEB", "zwölf", true), EConvertError);
}

TEST_F(OptionsTest, NamesOutsideTheTableAndNamesWithoutSlotAreIgnored)
{
    // Unknown names, a known name in lower case and the empty name are dropped without an error or
    // a message, so rows that are not options can pass through the same load.
    for (const char* name : {"ARCHIVIERTBIS", "TXT_AUFWAND", "jahr", "KKZ_X", ""})
        SetOptionByName(name, "1", false);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(GetOptionRaw(284).isValid());
}

TEST_F(OptionsTest, WalkOverAllOptionsWritesThePerUserValuesAndRebuildsTheTimeFormats)
{
    SetOption(10, 4);
    SetOption(57, QStringLiteral("J"));
    SetOption(22, QStringLiteral("nur Tabelle"));
    // This time is handed on with both patterns below as the earliest time.
    SetOption(58, QStringLiteral("07:00"));
    SetOption(276, QStringLiteral("ab VonZeit1 Uhr"));
    SetOption(277, QStringLiteral("ca. Runden(2,30)"));
    QStringList rebuilt;
    SetTimeFormatRebuilder([&](int n, const QString& pattern, const QString& earliest) {
        rebuilt << QStringLiteral("%1|%2|%3").arg(n).arg(pattern, earliest);
    });

    QList<int> walked;
    int number = 1;
    QString name;
    QVariant value;
    int steps = 0;
    // GetNextOption moves number on to the next slot and sets it to 0 after the last. The step
    // limit only keeps a broken walk from running forever.
    while (number != 0 && ++steps < 1000) {
        // Kept before the call, because number already points to the next option when the name
        // comes back.
        const int current = number;
        GetNextOption(number, name, value);
        if (!name.isEmpty()) walked << current;
    }

    // That makes 263 names. Slots that are not saved are still visited but come back with an empty
    // name, which is how the caller knows to skip them.
    EXPECT_EQ(walked.size(), 290 - 22 - 5); // 22 slots without a name; 75, 216, 269, 270, 284 not saved
    EXPECT_EQ(walked.last(), 289);
    // Writing the registry is a side effect of the walk: per-user options are stored as text,
    // others such as TARIFFILTER are left out.
    EXPECT_EQ(UserValueInRegistry("PANELFELD1"), QStringLiteral("4"));
    EXPECT_EQ(UserValueInRegistry("QUICKLOAD"), QStringLiteral("J"));
    EXPECT_EQ(UserValueInRegistry("JAHR"), QString()); // unassigned writes an empty text
    EXPECT_EQ(UserValueInRegistry("TARIFFILTER"), QStringLiteral("<missing>"));
    EXPECT_EQ(rebuilt, QStringList({"276|ab VonZeit1 Uhr|07:00", "277|ca. Runden(2,30)|07:00"}));
}

TEST_F(OptionsTest, ReadUserOptionCreatesTheMissingKey)
{
    // Reading already creates the key, so the check below holds before anything has been written.
    EXPECT_EQ(ReadUserOption("JAHR", false), QString());
    Registry reg(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Ruvexa\\Version\\2.0\\Options"));

    WriteUserOption("JAHR", "2025");
    EXPECT_EQ(ReadUserOption("JAHR", false), QStringLiteral("2025"));
    WriteUserOption("", "x");
    EXPECT_EQ(reg.OpenKeyReadOnly("\\SOFTWARE\\Ruvexa\\Version\\2.0\\Options"), true);
    // Only JAHR is there, so the write with an empty name left nothing behind.
    EXPECT_EQ(reg.GetValueNames().size(), 1u);
}

TEST_F(OptionsTest, UnreadableRegistryGivesEmptyTexts)
{
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Ruvexa\\Version\\2.0\\Options", true));
    reg.WriteInteger("JAHR", 2025); // an integer where a text belongs

    // A value of the wrong registry type counts as empty and raises no error.
    EXPECT_EQ(ReadUserOption("JAHR", true), QString());
}

TEST_F(OptionsTest, InvoiceCircle)
{
    SetOption(38, 2);
    SetOption(39, 9);
    // true reads option 39 and false option 38. The value set by SetIniRechnungskreis takes the
    // place of 38 only; 39 is still read from its slot.
    EXPECT_EQ(GetRechnungskreis(true), 9);
    EXPECT_EQ(GetRechnungskreis(false), 2);
    SetIniRechnungskreis(5);
    EXPECT_EQ(GetRechnungskreis(false), 5);
    EXPECT_EQ(GetRechnungskreis(true), 9);
}

TEST(OptionsRegistry, CurrencyFieldNames)
{
    // Case does not matter, and the numbered MAHNGEBUEHR_3 counts. A name that merely begins like
    // an amount does not: BETRAG2, USTPROZ and SUMMEN are refused.
    for (const char* yes : {"BETRAG", "betrag", "Ust", "MAHNGEBUEHR_3", "EINZELPREIS", "BEARBEITUNGSGEBUEHR",
                            "OBJEKTBETRAG", "HABEN"})
        EXPECT_TRUE(IsCurrencyFieldName(yes)) << yes;
    for (const char* no : {"BETRAG2", "USTPROZ", "NAME", "SUMMEN", ""})
        EXPECT_FALSE(IsCurrencyFieldName(no)) << no;
}

// ---- loading from and writing to the table OPTIONS ----

class OptionsDatabaseTest : public OptionsTest
{
protected:
    void SetUp() override
    {
        // The base comes first, so the slots are clean and the registry redirected before a test
        // loads anything.
        OptionsTest::SetUp();
        Database().db().executeImmediate(QStringLiteral("DELETE FROM OPTIONS"));
    }
    // Uses its own transaction and commits it, so the loader and the store find the row from
    // theirs. An invalid QVariant is written as NULL.
    void Row(const QString& name, const QVariant& value)
    {
        fb::Database& db = Database().db();
        fb::Transaction tr(db);
        fb::Statement st(db, tr);
        st.prepare(QStringLiteral("INSERT INTO OPTIONS (NAME, WERT) VALUES (:NAME, :WERT)"));
        st.setParam(QStringLiteral("NAME"), name);
        st.setParam(QStringLiteral("WERT"), value);
        st.execute();
        tr.commit();
    }
    // WERT of a row; "<no row>" when there is none, "<null>" for NULL.
    QString Stored(const QString& name)
    {
        // Reads in a fresh transaction, so it shows only what has been committed.
        fb::Database& db = Database().db();
        fb::Transaction tr(db);
        const QVariantList row = fb::Statement::selectRow(
            db, tr, QStringLiteral("SELECT WERT, NAME FROM OPTIONS WHERE NAME = :NAME"), {{"NAME", name}});
        if (row.isEmpty()) return QStringLiteral("<no row>");
        return row.at(0).isValid() ? row.at(0).toString() : QStringLiteral("<null>");
    }
    int RowCount()
    {
        fb::Database& db = Database().db();
        fb::Transaction tr(db);
        return fb::Statement::selectRow(db, tr, QStringLiteral("SELECT COUNT(*) FROM OPTIONS")).at(0).toInt();
    }
};

TEST_F(OptionsDatabaseTest, LoadsTheRowsWithPerUserOverrides)
{
    Row("JAHR", "2024");
    Row("brutto", "J");          // names are upper-cased
    Row("Prüfbericht alt", "N"); // also with umlauts
    Row("TXT_NEBENGEBÄUDE", "Schuppen");
    Row("R_MINDESTGEB", "25,00");
    Row("PANELFELD1", "1");
    Row("QUICKLOAD", "N");
    Row("TARIFFILTER", QVariant());
    Row("ZAHLUNGSREFERENZ", "1");
    Row("KKZ_T", "X");
    Row("ARCHIVIERTBIS", "2020");
    UserValue("JAHR", "2025");
    UserValue("PANELFELD1", "2");
    UserValue("QUICKLOAD", "J");
    QStringList seen;

    // The arguments say to respect the per-user values and to include the report options. The
    // callback gets the name of each row, known or not, already in upper case.
    LoadOptionsFromDatabase(Database().db(), false, true,
                            [&](const QString& name, const QVariant&) { seen << name; });

    // The registry's 2025 replaces the 2024 of the row and is still usable as an integer.
    EXPECT_EQ(GetOptionStr(1), QStringLiteral("2025"));
    EXPECT_EQ(GetOptionInt(1), 2025);
    EXPECT_TRUE(GetOptionBool(77));
    EXPECT_EQ(GetOptionStr(255), QStringLiteral("N"));
    EXPECT_EQ(GetOptionStr(219), QStringLiteral("Schuppen"));
    EXPECT_EQ(GetOptionValue(80), QVariant::fromValue(Currency::fromInt(25)));
    EXPECT_EQ(GetOptionStr(10), QStringLiteral("2"));
    EXPECT_EQ(GetOptionStr(57), QStringLiteral("J"));
    EXPECT_TRUE(IsOptionNull(GetOptionRaw(22)));
    EXPECT_EQ(GetOptionInt(289), 1); // the last options of the table load like all others
    // Eleven rows were inserted; KKZ_T and ARCHIVIERTBIS have no slot, which leaves nine messages.
    EXPECT_EQ(changes.size(), 9);    // every option row, not the KKZ and unknown rows
    EXPECT_TRUE(seen.contains(QStringLiteral("ARCHIVIERTBIS")));
    EXPECT_TRUE(seen.contains(QStringLiteral("PRÜFBERICHT ALT")));
    EXPECT_EQ(seen.size(), 11);
}

TEST_F(OptionsDatabaseTest, ReloadWithoutReportsSkipsReportOptionsAndUserValues)
{
    Row("REP_KEHRBUCH", "Kehrbuch neu");
    Row("PANELFELD1", "1");
    UserValue("PANELFELD1", "2");
    // A value the row does not have, so that an overwritten report option would be noticed.
    SetOption(221, QStringLiteral("Kehrbuch"));

    // True leaves the registry's 2 out for PANELFELD1, and false skips the report options, so 221
    // keeps the value set above.
    LoadOptionsFromDatabase(Database().db(), true, false);

    EXPECT_EQ(GetOptionStr(221), QStringLiteral("Kehrbuch"));
    EXPECT_EQ(GetOptionStr(10), QStringLiteral("1"));
}

TEST_F(OptionsDatabaseTest, AnOptionThatIsNoNumberStopsTheLoadWithAConversionError)
{
    Row("MESSUNG_TOLERANZ", "viel");
    // The conversion error is not swallowed row by row but leaves the loader.
    EXPECT_THROW(LoadOptionsFromDatabase(Database().db(), false, true), EConvertError);
}

TEST_F(OptionsDatabaseTest, WriteOptionInsertsUpdatesAndStoresEmptyAsNull)
{
    Row("JAHR", "2024");
    Row("BRUTTO", "J");
    TDMStoreOptions store(Database().db());

    store.WriteOption("JAHR", 2025);                  // changed: update
    store.WriteOption("BRUTTO", QStringLiteral("J")); // same: untouched
    store.WriteOption("TARIFFILTER", QString());      // missing: insert, empty as NULL
    store.WriteOption("R_MINDESTGEB", QVariant::fromValue(Currency::parse("12,5")));
    store.WriteOption("", 1);                // no name: nothing
    store.WriteOption("NEWDOC", QVariant()); // unassigned: nothing
    // All writes share the store's transaction and become visible to the readers below only now.
    store.Commit();

    EXPECT_EQ(Stored("JAHR"), QStringLiteral("2025"));
    EXPECT_EQ(Stored("BRUTTO"), QStringLiteral("J"));
    EXPECT_EQ(Stored("TARIFFILTER"), QStringLiteral("<null>"));
    EXPECT_EQ(Stored("R_MINDESTGEB"), QStringLiteral("12,5"));
    EXPECT_EQ(Stored("NEWDOC"), QStringLiteral("<no row>"));
    // Two rows from the start and two inserted; the calls without a name or a value added none.
    EXPECT_EQ(RowCount(), 4);

    // Written and loaded again, every value comes back the same.
    ClearOptions();
    // The slots were just emptied and the registry is ignored, so these values can only come from
    // the table.
    LoadOptionsFromDatabase(Database().db(), true, true);
    EXPECT_EQ(GetOptionInt(1), 2025);
    EXPECT_EQ(GetOptionValue(80), QVariant::fromValue(Currency::parse("12,5")));
    EXPECT_TRUE(IsOptionNull(GetOptionRaw(22)));
}

TEST_F(OptionsDatabaseTest, UncommittedWritesRollBackWithTheStore)
{
    {
        // The inner block ends the store's life without a Commit, and the row must be gone with
        // it.
        TDMStoreOptions store(Database().db());
        store.WriteOption("JAHR", 2025);
    }
    EXPECT_EQ(Stored("JAHR"), QStringLiteral("<no row>"));
}

} // namespace
