// The host side: calls by name with the Null rules, var write-back, host functions, classes with
// plain and indexed properties, QObject reflection, data sets, one instance per owner, report mode.
#include "platform/script/tests/ScriptTestSupport.h"

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QHash>
#include <QObject>
#include <gtest/gtest.h>

using namespace scripttest;
using script::Environment;
using script::Instance;
using script::Program;

namespace {

// A control as the dynamic forms hand it to scripts: Qt properties and invokable methods.
class ReflectedCheckBox : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ checked)

public:
    // Scripts see this pair as the property Caption, because Q_PROPERTY names it as READ and
    // WRITE; neither accessor is invokable under its own name.
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    // The property Checked has no WRITE accessor, so its value changes through Check and UnCheck
    // and not by assignment.
    bool checked() const { return m_checked; }
    // Q_INVOKABLE enters the method in Qt's meta-object, which lets a script call it by name
    // without any class registration in the Environment.
    Q_INVOKABLE void Check() { m_checked = true; }
    Q_INVOKABLE void UnCheck() { m_checked = false; }
    Q_INVOKABLE int Add(int a, int b) const { return a + b; }

private:
    QString m_caption;
    bool m_checked = false;
};

// Named fields reached through a string index, as the string-field component offers them.
struct StringFields
{
    // Both indexed properties of the test class work on this hash: FieldAsString passes the text
    // on, FieldAsInteger converts it when read, so "4" gives 4 and an absent key gives 0.
    QHash<QString, QString> values;
    // Counts the runs of the script method Write, so the test can tell one call from none or two.
    int writes = 0;
};

// Compiles and reports a failure with the compiler's message. EXPECT is used because gtest's
// ASSERT macros need a void function; on failure the caller therefore still gets a null program
// and has to check it before building an Instance.
std::shared_ptr<const Program> compileOrFail(const QString& text, std::shared_ptr<const Environment> env,
                                             const script::CompileOptions& options = {})
{
    script::CompileError error;
    auto p = Program::compile(text, std::move(env), &error, options);
    EXPECT_TRUE(p) << error.toString().toStdString();
    return p;
}

const char* const kEntryPoints = R"(
var Zaehler: Integer;

function Vier(a, b, c, d: Integer): Integer;
begin
  Result := a + b + c + d;
end;

function Wirft(a: Integer): Integer;
begin
  Result := a;
  raise EConvertError.Create('kaputt');
end;

function CalcFormel(Nr: Integer; P1, P2, P3, P4, P5, P6, P7: Double): Double;
begin
  if Nr = 1 then
    Result := P1 * 2 + P7;
end;

procedure AfterCreation;
begin
  Zaehler := Zaehler + 1;
end;

function Art(const S: String): String;
begin
  case AnsiLowerCase(S) of
    'einheitändern': Result := 'Einheit';
    'adresse', 'person': Result := 'Stammdaten';
  else
    Result := 'sonst';
  end;
end;

begin
end.
)";

} // namespace

// Drives Instance::call through a table of names and argument lists. The first five rows must
// answer Null for different reasons, the rest must give a value, which shows that Null comes from
// the failed call and not from the routine itself.
TEST(ScriptHost, CallsGiveNullForMissingRoutinesWrongArityRaisesAndUnassignedResults)
{
    auto program = compileOrFail(QString::fromUtf8(kEntryPoints), std::make_shared<Environment>());
    ASSERT_TRUE(program);
    // execute() is not called here: routines can be called on a fresh instance, and Zaehler then
    // counts up from 0.
    Instance inst(program);
    const struct
    {
        const char* what;
        const char* name;
        QVariantList args;
        // An invalid QVariant stands for Null. For the assigned CalcFormel row the value is P1 * 2
        // + P7 = 1.5 * 2 + 1.0 = 4.0; with Nr = 2 the if is skipped and Result stays unassigned.
        QVariant expected;
    } cases[] = {
        {"missing routine", "GetHaGrenz", {1, 2, 3, 4}, QVariant()},
        {"five arguments to four parameters", "Vier", {1, 2, 3, 4, 5}, QVariant()},
        {"three arguments to four parameters", "Vier", {1, 2, 3}, QVariant()},
        {"raising routine", "Wirft", {7}, QVariant()},
        {"Result left unassigned", "CalcFormel", {2, 1.5, 0, 0, 0, 0, 0, 1.0}, QVariant()},
        {"matching call", "Vier", {1, 2, 3, 4}, QVariant(qlonglong(10))},
        {"names without regard to case", "vIER", {1, 2, 3, "4"}, QVariant(qlonglong(10))},
        {"assigned Result", "CalcFormel", {1, 1.5, 0, 0, 0, 0, 0, 1.0}, QVariant(4.0)},
        {"string case labels",
         "Art",
         {QString::fromUtf8("EinheitÄndern")},
         QVariant(QStringLiteral("Einheit"))},
        {"string case list", "Art", {QStringLiteral("Person")}, QVariant(QStringLiteral("Stammdaten"))},
        {"string case else", "Art", {QStringLiteral("x")}, QVariant(QStringLiteral("sonst"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant r = inst.call(QString::fromLatin1(c.name), c.args);
        // Nullness is compared first and the value only for rows that expect one, so a Null row
        // passes whatever type the null QVariant carries.
        EXPECT_EQ(r.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(r, c.expected);
        }
    }
    // Raises once more right before the error is read, because other calls have run since the
    // Wirft row of the table.
    EXPECT_TRUE(inst.call(QStringLiteral("Wirft"), {1}).isNull());
    EXPECT_EQ(inst.lastError().className, QStringLiteral("EConvertError"));
    EXPECT_EQ(inst.lastError().message, QStringLiteral("kaputt"));
    // The line counts from the start of the script text, not from the start of the routine.
    EXPECT_EQ(inst.lastError().line, 12);
    // a procedure called with no arguments runs and answers Null; globals live on between calls
    EXPECT_TRUE(inst.call(QStringLiteral("AfterCreation")).isNull());
    inst.call(QStringLiteral("AfterCreation"));
    // Two calls on the same instance give 0 + 1 + 1 = 2, so the global is not reset between calls.
    EXPECT_EQ(inst.variable(QStringLiteral("Zaehler")), QVariant(qlonglong(2)));
}

// Covers var parameters in both directions: a host function changing variables of the script, then
// a script routine changing the argument list of the host.
TEST(ScriptHost, VarArgumentsAreWrittenBackBothWays)
{
    auto env = std::make_shared<Environment>();
    QString seenMethod;
    // a host function that writes its var parameters, as the appliance window's ExecuteFunction does
    env->addFunction(
        QStringLiteral(
            "function ExecuteFunction(const MethodName: String; var Params, Val: Variant): String"),
        [&](QVariantList& a) {
            seenMethod = a.at(0).toString();
            // The right side is built from the old a[1] before the assignment replaces it. P goes
            // in as ['x', 17], so element 1 is 17 and P comes back as ['DELETE', 17].
            a[1] = QVariantList{QStringLiteral("DELETE"), a.at(1).toList().value(1)};
            // V is unassigned when the script passes it, so the 42 read later can only have come
            // through this write.
            a[2] = 42;
            return QVariant(QStringLiteral("ok"));
        });
    auto program = compileOrFail(QStringLiteral(R"(
var P, V: Variant;
    R: String;
procedure Swap(var A, B: Variant; Faktor: Integer);
var T: Variant;
begin
  T := A; A := B * Faktor; B := T;
end;
begin
  P := VarArrayOf(['x', 17]);
  R := ExecuteFunction('person', P, V);
end.
)"),
                                 env);
    ASSERT_TRUE(program);
    Instance inst(program);
    // The main block has to run before the checks, since it fills P and makes the call that sets R
    // and V.
    ASSERT_TRUE(inst.execute());
    EXPECT_EQ(seenMethod, QStringLiteral("person"));
    EXPECT_EQ(inst.variable(QStringLiteral("R")), QVariant(QStringLiteral("ok")));
    EXPECT_EQ(inst.variable(QStringLiteral("V")), QVariant(qlonglong(42)));
    EXPECT_EQ(inst.variable(QStringLiteral("P")),
              QVariant(QVariantList{QStringLiteral("DELETE"), qlonglong(17)}));

    QVariantList args{1, 5, 3};
    // With A = 1, B = 5 and Faktor = 3, the routine keeps T = 1, sets A to 5 * 3 = 15 and B to 1.
    // The list is changed in place, so it has to be a named variable.
    inst.callWithWriteBack(QStringLiteral("Swap"), args);
    // Faktor is not a var parameter, so the third entry keeps the 3 that was passed in.
    EXPECT_EQ(args, (QVariantList{qlonglong(15), qlonglong(1), 3}));
}

// The declaration text given to addFunction rules what the handler receives: arguments arrive
// converted to the declared types, and the list is filled up to the declared number of parameters.
TEST(ScriptHost, HostFunctionsGetTheirDeclaredTypesAndNullForMissingTrailingArguments)
{
    auto env = std::make_shared<Environment>();
    // The handler captures this list by reference, so it has to live as long as scripts may call
    // the function.
    QVariantList seen;
    env->addFunction(
        QStringLiteral("function UF_Kehrtag(Datum: TDateTime; Monat: Integer; const Text: String):Double;"),
        [&](QVariantList& a) {
            seen = a;
            return QVariant(1.5);
        });
    QString error;
    // A declaration that cannot be parsed is refused with false and a message. The same
    // Environment is used for the compile that follows, so the refusal must leave it usable.
    EXPECT_FALSE(env->addFunction(QStringLiteral("function Kaputt(: Integer"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    auto program =
        compileOrFail(QStringLiteral("var X: Double;\nbegin\n  X := UF_Kehrtag('03.02.2025');\nend.\n"), env);
    ASSERT_TRUE(program);
    Instance inst(program);
    ASSERT_TRUE(inst.execute());
    ASSERT_EQ(seen.size(), 3);
    // The script passes the text '03.02.2025' and the handler sees a date. Text is read day first,
    // so this is 3 February and not 2 March.
    EXPECT_EQ(seen.at(0).toDateTime(), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
    // Monat and Text were left out of the call. They are present in the list as Null, which lets a
    // handler index its parameters without checking the size.
    EXPECT_TRUE(seen.at(1).isNull());
    EXPECT_TRUE(seen.at(2).isNull());
    EXPECT_EQ(inst.variable(QStringLiteral("X")), QVariant(1.5));
    // The refused declaration does not show up here; the accepted one is listed with its text
    // unchanged, closing semicolon included.
    ASSERT_EQ(program->hostFunctions().size(), 1);
    EXPECT_EQ(
        program->hostFunctions().at(0).declaration,
        QStringLiteral("function UF_Kehrtag(Datum: TDateTime; Monat: Integer; const Text: String):Double;"));
}

// Runs the usual data set loop from a script (First, Eof, Next), then an edit cycle, and checks
// the result both in the script's variables and in the table itself.
TEST(ScriptHost, ScriptWalksAndEditsAMemoryTable)
{
    data::MemTable table;
    table.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 30);
    table.FieldDefs().Add(QStringLiteral("BETRAG"), data::FieldType::Float);
    // The field definitions come first, because CreateDataSet builds the table from them.
    table.CreateDataSet();
    table.AppendRecord({QStringLiteral("Huber"), 10.5});
    table.AppendRecord({QString::fromUtf8("Öller"), 4.25});
    table.AppendRecord({QStringLiteral("Zach"), 1.0});

    auto env = std::make_shared<Environment>();
    // The Environment holds just the name, so that the script compiles; the table behind it is
    // bound later for each Instance.
    env->addObject(QStringLiteral("TAMaster"));
    auto program = compileOrFail(QString::fromUtf8(R"(
var Namen, Zustand: String;
    Summe: Double;
begin
  Summe := 0;
  Namen := '';
  TAMaster.First;
  while not TAMaster.Eof do
  begin
    Namen := Namen + TAMaster.FieldByName('NAME').AsString + ';';
    Summe := Summe + TAMaster.FieldByName('BETRAG').AsFloat;
    TAMaster.Next;
  end;
  TAMaster.First;
  TAMaster.Edit;
  Zustand := TAMaster.State;
  TAMaster.FieldByName('NAME').AsString := 'Maier';
  TAMaster.FieldValues['BETRAG'] := 99;
  TAMaster.Post;
  Zustand := Zustand + ',' + TAMaster.State;
end.
)"),
                                 env);
    ASSERT_TRUE(program);
    Instance inst(program);
    // Bound in lower case although it was declared as TAMaster: object names are matched without
    // regard to case. The pointer refers to a local table, which has to outlive the runs that use
    // it.
    ASSERT_TRUE(inst.setObject(QStringLiteral("tamaster"), &table));
    ASSERT_TRUE(inst.execute()) << inst.lastError().message.toStdString();
    EXPECT_EQ(inst.variable(QStringLiteral("Namen")), QVariant(QString::fromUtf8("Huber;Öller;Zach;")));
    // 10.5 + 4.25 + 1.0 = 15.75. These amounts are exact in binary, so comparing for equality is
    // sound.
    EXPECT_EQ(inst.variable(QStringLiteral("Summe")), QVariant(15.75));
    // The script reads State once after Edit and once after Post, which gives the two names in
    // that order.
    EXPECT_EQ(inst.variable(QStringLiteral("Zustand")), QVariant(QStringLiteral("dsEdit,dsBrowse")));
    // The script moved back to the first record before editing, so the changed values are looked
    // for there: Huber became Maier and 10.5 became 99.
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Maier"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("BETRAG"))->AsFloat(), 99.0);

    // a closed data set has an empty state; an unknown field raises into the script with the line
    table.Close();
    EXPECT_EQ(inst.evaluate(QStringLiteral("TAMaster.State")), QVariant(QString()));
    // Opened again so that the next failure comes from the unknown field and not from the closed
    // table.
    table.Open();
    // The field name is a run-time string, so this script compiles and fails only when it runs.
    // FieldByName stands on the third line of the text.
    auto failing = compileOrFail(
        QStringLiteral("begin\n  TAMaster.First;\n  TAMaster.FieldByName('FEHLT').AsString;\nend.\n"), env);
    Instance inst2(failing);
    inst2.setObject(QStringLiteral("TAMaster"), &table);
    EXPECT_FALSE(inst2.execute());
    EXPECT_EQ(inst2.lastError().className, QStringLiteral("EDatabaseError"));
    EXPECT_EQ(inst2.lastError().line, 3);
}

// Felder is a plain struct served by registered callbacks, Haken a QObject served by reflection.
// One script uses both, so the two ways must fit together in the same expression.
TEST(ScriptHost, ClassesOfferPlainAndStringIndexedPropertiesAndMethods)
{
    auto env = std::make_shared<Environment>();
    // Each callback gets the object as void* and casts it to StringFields without a check. An
    // object bound under this class name therefore has to be a StringFields.
    env->addClass(QStringLiteral("TZPDBStringFields"), QStringLiteral("TComponent"))
        .indexedProperty(
            QStringLiteral("FieldAsString"),
            [](void* self, const QVariant& i) {
                return QVariant(static_cast<StringFields*>(self)->values.value(i.toString()));
            },
            [](void* self, const QVariant& i, const QVariant& v) {
                // operator[] creates a missing entry, so assigning to a new index adds a field
                // instead of failing.
                static_cast<StringFields*>(self)->values[i.toString()] = v.toString();
            })
        .indexedProperty(QStringLiteral("FieldAsInteger"),
                         [](void* self, const QVariant& i) {
                             // No setter is passed for this property, which makes it read-only;
                             // the script further down that assigns to it relies on this.
                             return QVariant(
                                 static_cast<StringFields*>(self)->values.value(i.toString()).toInt());
                         })
        .method(QStringLiteral("procedure Write"),
                [](void* self, QVariantList&) {
                    ++static_cast<StringFields*>(self)->writes;
                    return QVariant();
                })
        .method(QStringLiteral("procedure Namen(var Liste: Variant)"), [](void* self, QVariantList& a) {
            QVariantList names;
            for (auto it = static_cast<StringFields*>(self)->values.cbegin();
                 it != static_cast<StringFields*>(self)->values.cend(); ++it)
                names << it.key();
            // Writing a[0] replaces the caller's variable, because Liste is declared as var. QHash
            // has no fixed order, so the test checks the number of names and not their sequence.
            a[0] = names;
            return QVariant();
        });
    env->addObject(QStringLiteral("Felder"));
    env->addObject(QStringLiteral("Haken"));
    auto program = compileOrFail(QStringLiteral(R"(
var Alt: String;
    Summe, Anzahl: Integer;
    Liste: Variant;
begin
  Liste := VarArrayOf([1]);
  Felder.Namen(Liste);
  Anzahl := VarArrayHighBound(Liste, 1) + 1;
  Alt := Felder.FieldAsString['NAME'];
  Felder.FieldAsString['NAME'] := Alt + ' neu';
  Summe := Felder.FieldAsInteger['ANZAHL'] + Haken.Add(2, 3);
  Felder.Write;
  Haken.Caption := 'Kamin';
  Haken.Check;
  if Haken.Checked then Haken.Caption := Haken.Caption + ' geprüft';
end.
)"),
                                 env);
    ASSERT_TRUE(program);
    StringFields fields;
    fields.values.insert(QStringLiteral("NAME"), QStringLiteral("Rauchfang"));
    fields.values.insert(QStringLiteral("ANZAHL"), QStringLiteral("4"));
    ReflectedCheckBox box;
    Instance inst(program);
    // A void* carries no type, so the class name has to be given to find the registered properties
    // and methods. The QObject below needs none, since its meta-object describes it.
    ASSERT_TRUE(inst.setObject(QStringLiteral("Felder"), &fields, QStringLiteral("TZPDBStringFields")));
    ASSERT_TRUE(inst.setObject(QStringLiteral("Haken"), &box));
    ASSERT_TRUE(inst.execute()) << inst.lastError().message.toStdString();
    EXPECT_EQ(fields.values.value(QStringLiteral("NAME")), QStringLiteral("Rauchfang neu"));
    // FieldAsInteger turns "4" into 4 and Haken.Add(2, 3) gives 5 through reflection, together 9.
    EXPECT_EQ(inst.variable(QStringLiteral("Summe")), QVariant(qlonglong(9)));
    EXPECT_EQ(fields.writes, 1);
    // Liste starts with one element, which would give 0 + 1 = 1. The two field names written back
    // raise the high bound to 1 and the result to 2.
    EXPECT_EQ(inst.variable(QStringLiteral("Anzahl")), QVariant(qlonglong(2)));
    // The suffix is added only if Checked reads true, so this also shows that Haken.Check reached
    // the object.
    EXPECT_EQ(box.caption(), QString::fromUtf8("Kamin geprüft"));

    // a read-only property and a destroyed object end in clear run-time errors, not in a crash
    auto readOnly = compileOrFail(QStringLiteral("begin\n  Felder.FieldAsInteger['X'] := 1;\nend.\n"), env);
    Instance inst2(readOnly);
    inst2.setObject(QStringLiteral("Felder"), &fields, QStringLiteral("TZPDBStringFields"));
    // The assignment compiles, as the Environment knows Felder by name alone; the missing setter
    // is found when the statement runs.
    EXPECT_FALSE(inst2.execute());
    EXPECT_TRUE(inst2.lastError().message.contains(QStringLiteral("schreibgeschützt")));
    auto gone = compileOrFail(QStringLiteral("begin\n  Haken.Check;\nend.\n"), env);
    Instance inst3(gone);
    {
        // The inner block destroys the object while the instance is still bound to it, and the
        // script runs afterwards.
        ReflectedCheckBox temporary;
        inst3.setObject(QStringLiteral("Haken"), &temporary);
    }
    EXPECT_FALSE(inst3.execute());
    EXPECT_EQ(inst3.lastError().className, QStringLiteral("EAccessViolation"));
}

// Program is shared and Instance holds the state. Name uses both a global and a bound object, so
// its text, caption plus counter, shows at once if either leaks from one instance to another.
TEST(ScriptHost, EachOwnerRunsTheSharedProgramWithItsOwnObjectsAndGlobals)
{
    auto env = std::make_shared<Environment>();
    env->addObject(QStringLiteral("TAFeuerstaette"));
    auto program = compileOrFail(QStringLiteral(R"(
var Aufrufe: Integer;
function Name: String;
begin
  Aufrufe := Aufrufe + 1;
  Result := TAFeuerstaette.Caption + IntToStr(Aufrufe);
end;
begin
end.
)"),
                                 env);
    ASSERT_TRUE(program);
    ReflectedCheckBox first, second;
    first.setCaption(QStringLiteral("A"));
    second.setCaption(QStringLiteral("B"));
    Instance one(program), two(program);
    one.setObject(QStringLiteral("TAFeuerstaette"), &first);
    two.setObject(QStringLiteral("TAFeuerstaette"), &second);
    EXPECT_EQ(one.call(QStringLiteral("Name")), QVariant(QStringLiteral("A1")));
    EXPECT_EQ(one.call(QStringLiteral("Name")), QVariant(QStringLiteral("A2")));
    // The counter of this instance starts on its own: B1, although the other instance has already
    // reached 2.
    EXPECT_EQ(two.call(QStringLiteral("Name")), QVariant(QStringLiteral("B1")));
    // an owner that bound nothing gets Null, not another owner's object
    Instance three(program);
    EXPECT_TRUE(three.call(QStringLiteral("Name")).isNull());
}

// Covers object values passed as call arguments, as opposed to objects bound by name with
// setObject.
TEST(ScriptHost, ObjectsTravelInsideArgumentArrays)
{
    auto program = compileOrFail(QStringLiteral(R"(
function OnWatchdogDataChange(ResultID: Integer; Watcher: TObject): String;
begin
  Result := IntToStr(ResultID) + ':' + Watcher.Caption;
end;
function Sender(S: TObject): String;
begin
  Result := 'von ' + S;
end;
begin
end.
)"),
                                 std::make_shared<Environment>());
    ASSERT_TRUE(program);
    ReflectedCheckBox watcher;
    watcher.setCaption(QStringLiteral("Wächter"));
    Instance inst(program);
    // The explicit QObject* makes the variant hold the base pointer and not ReflectedCheckBox*.
    // Watcher.Caption is then found through the meta-object.
    EXPECT_EQ(inst.call(QStringLiteral("OnWatchdogDataChange"), {7, QVariant::fromValue<QObject*>(&watcher)}),
              QVariant(QStringLiteral("7:Wächter")));
    // event senders arrive as their component name: a class-typed parameter takes the text as it is
    EXPECT_EQ(inst.call(QStringLiteral("Sender"), {QStringLiteral("edName")}),
              QVariant(QStringLiteral("von edName")));
}

// A host function named in the options is called by the script itself, with whatever arguments the
// script gives, through the function fallback; other unknown names stay compile errors.
TEST(ScriptHost, NamedHostFunctionsAreCalledThroughTheFallback)
{
    auto env = std::make_shared<Environment>();
    const QString text = QStringLiteral(R"(
var Ergebnis: String;
begin
  UF_Merken(1);
  Ergebnis := UF_Text('a', 2, 'c');
end.
)");
    script::CompileOptions options;
    // This option alone covers unknown names but not unknown function calls, so the first compile
    // still has to fail at UF_Merken.
    options.unknownNamesToResolver = true;
    script::CompileError error;
    EXPECT_FALSE(Program::compile(text, env, &error, options));
    EXPECT_TRUE(error.message.contains(QStringLiteral("UF_Merken"))) << error.message.toStdString();

    // Given in lower case while the script writes UF_Merken and UF_Text: the list is matched
    // without regard to case.
    options.fallbackFunctions = {QStringLiteral("uf_merken"), QStringLiteral("uf_text")};
    auto program = Program::compile(text, env, &error, options);
    ASSERT_TRUE(program) << error.toString().toStdString();
    Instance inst(program);
    QStringList calls;
    // Stands in for both functions. It records the call and answers with the arguments joined, so
    // UF_Text('a', 2, 'c') gives "a2c".
    inst.setFunctionFallback([&](const QString& name, const QVariantList& args, QVariant* result) {
        QStringList values;
        for (const QVariant& a : args)
            values << a.toString();
        calls << name + u'(' + values.join(u',') + u')';
        *result = values.join(QString());
        // True tells the instance that the name was handled and that *result holds the answer.
        return true;
    });
    ASSERT_TRUE(inst.execute()) << inst.lastError().message.toStdString();
    // The names arrive in the script's spelling, not in that of the options. UF_Merken is called
    // as a statement, so its result is dropped.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("UF_Merken(1)"), QStringLiteral("UF_Text(a,2,c)")}));
    EXPECT_EQ(inst.evaluate(QStringLiteral("Ergebnis")).toString(), QStringLiteral("a2c"));
}

// Evaluates single expressions against a program that has already run. Names may come from the
// script's routines and globals, from bound objects, from the variable resolver or from a function
// fallback, and the table holds a row for each.
TEST(ScriptHost, ReportExpressionsUseTheProgramTheResolverAndBothFallbacks)
{
    data::MemTable table;
    table.FieldDefs().Add(QStringLiteral("FELD"), data::FieldType::String, 30);
    table.CreateDataSet();
    table.AppendRecord({QStringLiteral("Inhalt")});
    auto env = std::make_shared<Environment>();
    env->addObject(QStringLiteral("RSMaster"));
    script::CompileOptions options;
    // Without this option OPT_Logo would stop the compile, since neither the script nor the
    // Environment declares it.
    options.unknownNamesToResolver = true;
    auto program = compileOrFail(QStringLiteral(R"(
var Faktor: Integer;
function Doppelt(X: Integer): Integer;
begin
  Result := X * Faktor;
end;
begin
  Faktor := 2;
  if OPT_Logo then Faktor := 3;
end.
)"),
                                 env, options);
    ASSERT_TRUE(program);
    Instance inst(program);
    inst.setObject(QStringLiteral("RSMaster"), &table);
    // Has to be set before execute(), because the main block asks for OPT_Logo. A dotted name
    // without a bound object, such as RSKunde."ANREDE", arrives as one text with its quotes.
    inst.setVariableResolver([](const QString& name, QVariant* v) {
        if (name.compare(QStringLiteral("opt_logo"), Qt::CaseInsensitive) == 0)
            *v = true;
        else if (name == QStringLiteral("ausw_Jahr"))
            *v = 2025;
        else if (name == QStringLiteral("RSKunde.\"ANREDE\""))
            *v = QStringLiteral("Frau");
        else
            return false;
        // Returning false for other names is what turns them into errors; the unbekannt check at
        // the end depends on it.
        return true;
    });
    // Faktor becomes 2 and then 3, because the resolver answers OPT_Logo with true. The first
    // table row builds on that: 2025 * 3 + 1 = 6076.
    ASSERT_TRUE(inst.execute());
    QString seenName;
    QVariantList seenValues;
    // UF_Monat is not listed in any options here; in an evaluated expression an unknown function
    // goes to the fallback without that.
    inst.setFunctionFallback([&](const QString& name, const QVariantList& args, QVariant* result) {
        seenName = name;
        seenValues = args;
        *result = QStringLiteral("gen4");
        return true;
    });
    const struct
    {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"Doppelt(ausw_Jahr) + 1", QVariant(qlonglong(6076))},
        {"RSMaster.\"FELD\" + '!'", QVariant(QStringLiteral("Inhalt!"))},
        {"RSKunde.\"ANREDE\"", QVariant(QStringLiteral("Frau"))},
        {"UF_Monat(3, 'x' + 'y')", QVariant(QStringLiteral("gen4"))},
        {"Faktor", QVariant(qlonglong(3))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = false;
        EXPECT_EQ(inst.evaluate(QString::fromUtf8(c.text), &ok), c.expected);
        EXPECT_TRUE(ok) << inst.lastError().message.toStdString();
    }
    EXPECT_EQ(seenName, QStringLiteral("UF_Monat"));
    // The fallback gets values, not source text: 'x' + 'y' has already been joined to "xy".
    EXPECT_EQ(seenValues, (QVariantList{qlonglong(3), QStringLiteral("xy")}));

    // the older generation gets the argument texts, always three
    QStringList seenTexts;
    // The value fallback is still set from above, yet the same expression now answers 1 and no
    // longer "gen4", so this one decides.
    inst.setFunctionTextFallback([&](const QString&, const QStringList& texts, QVariant* result) {
        seenTexts = texts;
        *result = 1;
        return true;
    });
    EXPECT_EQ(inst.evaluate(QStringLiteral("UF_Monat(3, 'x' + 'y')")), QVariant(qlonglong(1)));
    // The arguments come as written and unevaluated, quotes and + included. The call has two, so
    // the third text is empty.
    EXPECT_EQ(seenTexts, (QStringList{QStringLiteral("3"), QStringLiteral("'x' + 'y'"), QString()}));

    // Starts as true so that the check below proves evaluate() cleared it. The unfinished
    // expression gives Null and no exception.
    bool ok = true;
    EXPECT_TRUE(inst.evaluate(QStringLiteral("Doppelt(1 +"), &ok).isNull());
    EXPECT_FALSE(ok);
    // The resolver declines this name, so the expression fails as a whole and the error names it.
    EXPECT_TRUE(inst.evaluate(QStringLiteral("unbekannt * 2"), &ok).isNull());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(inst.lastError().message.contains(QStringLiteral("unbekannt")));
}

// Checks what a Program tells about itself without being run, and at the end that the listed
// function can also be called.
TEST(ScriptHost, TheProgramListsItsRoutinesVariablesClassesAndTypes)
{
    auto program = compileOrFail(QStringLiteral(R"(
const MwSt = 20;
var Summe: Currency;
    Namen: array[1..3] of String;
function Brutto(Netto: Currency): Currency;
begin
  Result := Netto * (100 + MwSt) / 100;
end;
procedure Leeren;
begin
end;
begin
end.
)"),
                                 std::make_shared<Environment>());
    ASSERT_TRUE(program);
    const QList<script::RoutineInfo> routines = program->functions();
    ASSERT_EQ(routines.size(), 2);
    EXPECT_EQ(routines.at(0).name, QStringLiteral("Brutto"));
    // The declaration is given without the closing semicolon of the source.
    EXPECT_EQ(routines.at(0).declaration, QStringLiteral("function Brutto(Netto: Currency): Currency"));
    EXPECT_TRUE(routines.at(0).isFunction);
    EXPECT_EQ(routines.at(1).parameterCount, 0);
    QStringList vars;
    for (const script::VariableInfo& v : program->variables())
        vars << v.name + QLatin1Char(':') + v.typeName;
    // The constant MwSt is listed among the variables, with the type taken from its value; the
    // order is that of the source.
    EXPECT_EQ(vars, (QStringList{"MwSt:Int64", "Summe:Currency", "Namen:array[1..3] of String"}));
    bool hasDataSet = false;
    // The Environment is empty, so TDataset has to be among the classes the script engine brings
    // along. The search does not depend on its position.
    for (const script::ClassInfo& c : program->classes())
        hasDataSet |= c.name == QStringLiteral("TDataset") && c.ancestor == QStringLiteral("TComponent");
    EXPECT_TRUE(hasDataSet);
    EXPECT_TRUE(program->types().contains(QStringLiteral("TDateTime")));
    Instance inst(program);
    // 100 * (100 + 20) / 100 = 120, passed in and returned as Currency.
    EXPECT_EQ(inst.call(QStringLiteral("Brutto"), {QVariant::fromValue(Currency::fromInt(100))}),
              QVariant::fromValue(Currency::fromInt(120)));
}

#include "HostTest.moc"
