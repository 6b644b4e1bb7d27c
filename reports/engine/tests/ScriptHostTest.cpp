// The script host without a database: calls by name, the program's functions and classes as scripts
// see them, and the choice of the script file for a user.
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "reports/engine/ScriptEnvironment.h"
#include "reports/engine/TDMFastScript.h"
#include "shell/core/OptionsRegistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One text for the whole table of calls: a variable that lives between calls, arguments, two ways
// to fail at run time and access to objects of the program. Daten and Eingabe are not declared in
// it, so a module that is to compile it has to register both.
const char* const kHostScript = R"(
var Zaehler: Integer;
procedure Zaehle;
begin
  Zaehler := Zaehler + 1;
end;
function Ohne: Integer;
begin
  Zaehle;
  Result := Zaehler;
end;
function Summe(A, B: Integer): Integer;
begin
  Result := A + B;
end;
function Wirf(X: Integer): Integer;
begin
  raise Exception.Create('absichtlich');
end;
function Teile(X: Integer): Integer;
begin
  Result := 10 div X;
end;
function Zustand: String;
begin
  Result := Daten.State;
end;
function Feld: String;
begin
  Result := Eingabe.Text;
end;
begin
end.
)";

// Sets the text but does not compile it: the caller calls Compile() itself and asserts its result.
// The callback is handed on to the module and adds the objects the text refers to. The caller owns
// the module.
std::unique_ptr<TDMFastScript> compiledHost(TScriptRegisterEvent onRegister = {})
{
    std::unique_ptr<TDMFastScript> module(TDMFastScript::CreateEmpty(nullptr, std::move(onRegister)));
    module->SetScriptText(QString::fromUtf8(kHostScript));
    return module;
}

TEST(ScriptHostTest, CallFunctionAnswersNullInsteadOfRaising)
{
    // Both are declared before the module, which is given only their addresses, and so are
    // destroyed after it.
    TZPDataSet closed;
    TZPEdit edit;
    edit.setText(QStringLiteral("Kamin"));
    auto module = compiledHost([&](IScriptModule& m) {
        m.AddObject(QStringLiteral("Daten"), &closed);
        m.AddObject(QStringLiteral("Eingabe"), &edit);
    });
    ASSERT_TRUE(module->Compile()) << module->LastCompileError().toString().toStdString();
    std::unique_ptr<TDMFastScript> notCompiled(TDMFastScript::CreateEmpty(nullptr, {}));
    notCompiled->SetScriptText(QString::fromUtf8(kHostScript));
    std::unique_ptr<TDMFastScript> empty(TDMFastScript::CreateEmpty(nullptr, {}));
    EXPECT_FALSE(empty->Compile());

    // In params a list is spread over the routine's parameters, a null QVariant means no
    // arguments, and another value is the single argument. In expected a null QVariant stands for
    // a call that failed. That is different from an empty string, which is the valid answer for
    // the state of a closed data set.
    struct Case
    {
        const char* what;
        TDMFastScript* module;
        const char* name;
        QVariant params;
        QVariant expected;
    };
    // The rows run in order on shared modules. Ohne answers 1 because it is the first routine to
    // raise Zaehler from 0; a successful call of it placed earlier would make this row answer 2.
    // Teile with 5 gives 10 div 5 = 2, and with 0 it fails inside the script.
    const Case cases[] = {
        {"two arguments in a variant array", module.get(), "Summe", QVariantList{2, 3}, qlonglong(5)},
        {"Params Null calls a routine without parameters", module.get(), "Ohne", QVariant(), qlonglong(1)},
        {"a single value is the only argument", module.get(), "Teile", 5, qlonglong(2)},
        {"a routine the script does not declare", module.get(), "GibtEsNicht", QVariant(), QVariant()},
        {"too few arguments", module.get(), "Summe", QVariantList{2}, QVariant()},
        {"too many arguments", module.get(), "Ohne", QVariantList{1}, QVariant()},
        {"a raising routine", module.get(), "Wirf", 1, QVariant()},
        {"a division by zero", module.get(), "Teile", 0, QVariant()},
        {"a module that is not compiled", notCompiled.get(), "Summe", QVariantList{2, 3}, QVariant()},
        {"a module without text", empty.get(), "Summe", QVariantList{2, 3}, QVariant()},
        {"the State of a closed data set", module.get(), "Zustand", QVariant(), QStringLiteral("")},
        {"an edit of the owner", module.get(), "Feld", QVariant(), QStringLiteral("Kamin")},
    };
    for (const Case& c : cases) {
        QVariant result;
        // The assignment sits inside the macro so that one call is checked twice. The exception
        // check cannot be dropped: a throw would leave result null, and the rows that expect null
        // would then pass the comparison below.
        EXPECT_NO_THROW(result = c.module->CallFunction(QString::fromLatin1(c.name), c.params)) << c.what;
        EXPECT_EQ(result, c.expected) << c.what;
    }
    EXPECT_TRUE(module->HasFunction(QStringLiteral("summe"))) << "names are case-insensitive";
    // Zaehle is a procedure without a result; HasFunction() finds it just like a function.
    EXPECT_TRUE(module->HasFunction(QStringLiteral("Zaehle")));
    EXPECT_FALSE(module->HasFunction(QStringLiteral("GibtEsNicht")));
    EXPECT_FALSE(notCompiled->HasFunction(QStringLiteral("Summe"))) << "a module that is not compiled";
    EXPECT_FALSE(empty->HasFunction(QStringLiteral("Summe")));
    // The main block of the script is empty, so the answer depends on the state of the module:
    // true once compiled, false for the same text that was only set.
    EXPECT_TRUE(module->Execute());
    EXPECT_FALSE(notCompiled->Execute());
}

TEST(ScriptHostTest, ProgramFunctionsAsScriptsSeeThem)
{
    std::unique_ptr<TDMFastScript> module(TDMFastScript::CreateEmpty(nullptr, {}));
    module->SetScriptText(QStringLiteral(R"(
function Tage: Integer; begin Result := DaysApart(EncodeDate(2024, 2, 27), EncodeDate(2024, 3, 2)); end;
function Rueckwaerts: Integer; begin Result := DaysApart(EncodeDate(2024, 3, 2), EncodeDate(2024, 2, 27)); end;
function Plus: String; begin Result := Date2Str(AddDays(EncodeDate(2024, 2, 28), 2)); end;
function Halb: String; begin Result := FormatDateTime('dd.mm.yyyy hh:nn', AddDays(EncodeDate(2024, 2, 28), 1.5)); end;
function Monat: String; begin Result := Date2Str(AddMonths(EncodeDate(2024, 1, 31), 1)); end;
function Tag: Integer; begin Result := Date2Day(EncodeDate(2024, 2, 29)); end;
function Woche: Integer; begin Result := Date2WeekNo(EncodeDate(2021, 1, 1)); end;
function Woche2: Integer; begin Result := Date2WeekNo(EncodeDate(2024, 12, 30)); end;
function Zeilen: String; begin Result := StrToStrings('a;b;c', ';'); end;
function Log: Double; begin Result := Log10(1000); end;
function Option: String; begin Result := UF_RuvexaOption(87) + '/' + UF_RuvexaOption(88); end;
begin end.
)"));
    ASSERT_TRUE(module->Compile()) << module->LastCompileError().toString().toStdString();
    // The options are program-wide, so they are emptied before and after. They are set after the
    // compile and still reach the script, which therefore reads them when it is called. One is a
    // text and one a number, and both are joined as strings to "J/3".
    ClearOptions();
    SetOption(87, QStringLiteral("J"));
    SetOption(88, 3);
    // 2024 is a leap year: from 27.02. to 02.03. it is 4 days, with the sign following the order
    // of the arguments, and 28.02. plus 2 days is 01.03. Adding 1.5 days gives noon of the 29th. A
    // month after 31.01. is cut to the last day of February. The weeks are those of ISO 8601:
    // 01.01.2021 is a Friday still in week 53 of 2020, 30.12.2024 a Monday already in week 1 of
    // 2025.
    const std::pair<const char*, QVariant> cases[] = {
        {"Tage", qlonglong(4)},
        {"Rueckwaerts", qlonglong(-4)},
        {"Plus", QStringLiteral("01.03.2024")},
        {"Halb", QStringLiteral("29.02.2024 12:00")},
        {"Monat", QStringLiteral("29.02.2024")},
        {"Tag", qlonglong(29)},
        {"Woche", qlonglong(53)},
        {"Woche2", qlonglong(1)},
        {"Zeilen", QStringLiteral("a\r\nb\r\nc")},
        {"Log", 3.0},
        {"Option", QStringLiteral("J/3")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(module->CallFunction(QString::fromLatin1(name), QVariant()), expected) << name;
    ClearOptions();
}

TEST(ScriptHostTest, ControlsMeetTheirScriptClassesAndAncestors)
{
    const auto env = MakeScriptEnvironment();
    // The object is held as a plain QObject, so the lookup gets no static type to help it and has
    // to find the script class from the object itself. The virtual destructor of QObject deletes
    // the control correctly.
    struct Case
    {
        std::unique_ptr<QObject> object;
        const char* scriptClass;
        const char* ancestor; // somewhere up the chain
    };
    // Filled one by one, because an initializer list can only be copied from and a Case with its
    // unique_ptr can only be moved.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<TZPDataSet>(), "TZPDataSet", "TDataset"});
    cases.push_back({std::make_unique<TZPDataSource>(), "TZPDataSource", "TDataSource"});
    cases.push_back({std::make_unique<TZPSFEdit>(), "TZPSFEdit", "TCustomEdit"});
    cases.push_back({std::make_unique<TZPDBCurrencyEdit>(), "TZPDBCurrencyEdit", "TZPEdit"});
    cases.push_back({std::make_unique<TZPSFMemo>(), "TZPSFMemo", "TCustomEdit"});
    cases.push_back(
        {std::make_unique<TZPSFLookupEingabeCombo>(), "TZPSFLookupEingabeCombo", "TZPLookupEdit"});
    cases.push_back({std::make_unique<TZPSFTimeComboBox>(), "TZPSFTimeComboBox", "TWinControl"});
    cases.push_back({std::make_unique<TZPSFCheckBox>(), "TZPSFCheckBox", "TCustomCheckBox"});
    cases.push_back({std::make_unique<TZPSFRadioButton>(), "TZPSFRadioButton", "TRadioButton"});
    cases.push_back({std::make_unique<TZPSFCheckListBox>(), "TZPSFCheckListBox", "TCustomListBox"});
    for (const Case& c : cases) {
        const script::HostClass* cls = env->classForQObject(c.object.get());
        ASSERT_NE(cls, nullptr) << c.scriptClass;
        EXPECT_EQ(cls->name(), QString::fromLatin1(c.scriptClass));
        // The ancestor may be several steps up the chain. Names are asked for in lower case here,
        // and the root tcomponent is shared by the data classes and the visible controls.
        EXPECT_TRUE(cls->inheritsFrom(QString::fromLatin1(c.ancestor).toLower())) << c.scriptClass;
        EXPECT_TRUE(cls->inheritsFrom(QStringLiteral("tcomponent"))) << c.scriptClass;
    }

    // the members of the table reach the controls: Check and UnCheck of the string-field check box (which
    // change nothing without a data source, but must be callable)
    TZPSFCheckBox box;
    std::unique_ptr<TDMFastScript> module(TDMFastScript::CreateEmpty(
        nullptr, [&box](IScriptModule& m) { m.AddObject(QStringLiteral("Haken"), &box); }));
    module->SetScriptText(
        QStringLiteral("function An: String; begin Haken.Check; Result := 'an'; end;\n"
                       "function Aus: String; begin Haken.UnCheck; Result := 'aus'; end;\nbegin end."));
    ASSERT_TRUE(module->Compile()) << module->LastCompileError().toString().toStdString();
    // The braces make a null QVariant, that is a call without arguments. The routine sets its
    // result after the call on Haken, so a failing Check would give null and not 'an'.
    EXPECT_EQ(module->CallFunction(QStringLiteral("An"), {}), QVariant(QStringLiteral("an")));
    EXPECT_EQ(module->CallFunction(QStringLiteral("Aus"), {}), QVariant(QStringLiteral("aus")));
}

TEST(ScriptHostTest, ScriptFileOfAUser)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    // ASSERT_TRUE is possible here because the lambda returns nothing. A failure leaves only the
    // lambda, and the test itself goes on.
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("begin end.");
    };
    // The files cover the choices: a user's .skr without a .pas of his own shuts off even the
    // common script, a user's own .pas wins although his .skr lies next to it, and everybody else
    // falls back to Emission9.pas.
    touch("Emission9.pas");
    touch("Emission9MEIER.skr");
    touch("Emission9HUBER.skr");
    touch("Emission9HUBER.pas");
    struct Case
    {
        const char* user;
        QString expected;
    };
    const Case cases[] = {
        {"MEIER", QString()}, // the marker without a file of the user: no script at all
        {"HUBER", dir.filePath(QStringLiteral("Emission9HUBER.pas"))},
        {"MUELLER", dir.filePath(QStringLiteral("Emission9.pas"))},
        {"", dir.filePath(QStringLiteral("Emission9.pas"))},
        // a login name cannot leave the folder: its separators become part of the file name
        {"../../etc/passwd", dir.filePath(QStringLiteral("Emission9.pas"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            TDMFastScript::ScriptFileFor(folder, QStringLiteral("Emission9"), QString::fromUtf8(c.user)),
            c.expected)
            << c.user;
    // Here the script name carries the path, not the user. Two answers are accepted: no file at
    // all, or a file directly in the script folder.
    const QString escaped = TDMFastScript::ScriptFileFor(folder, QStringLiteral("../Emission9"), QString());
    EXPECT_TRUE(escaped.isEmpty() || QFileInfo(escaped).absolutePath() == QDir(dir.path()).absolutePath())
        << escaped.toStdString();

    // the MEIER case through the constructor: the module stays without text and answers Null
    SetProgramSetting(QStringLiteral("SKRIPT"), folder);
    // CreateFromFile is given neither folder nor user. It takes both from the program-wide
    // settings, so they must be set before the module is made, and changing the user name is
    // enough to get another file below.
    SetConfiguredUserName(QStringLiteral("MEIER"));
    std::unique_ptr<TDMFastScript> meier(
        TDMFastScript::CreateFromFile(nullptr, {}, QStringLiteral("Emission9")));
    EXPECT_FALSE(meier->Loaded());
    EXPECT_FALSE(meier->Compile());
    SetConfiguredUserName(QStringLiteral("MUELLER"));
    std::unique_ptr<TDMFastScript> mueller(
        TDMFastScript::CreateFromFile(nullptr, {}, QStringLiteral("Emission9")));
    EXPECT_TRUE(mueller->Loaded());
    EXPECT_TRUE(mueller->Compile());
    // Both settings outlive the test, while the temporary folder is deleted with dir. Left as they
    // are, they would point later tests at a folder that no longer exists.
    SetConfiguredUserName(QString());
    SetProgramSetting(QStringLiteral("SKRIPT"), QVariant());
}

} // namespace
