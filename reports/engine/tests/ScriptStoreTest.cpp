// The script store on a database with the whole schema: which row of a number is read, what writing
// touches, the modules it hands out per owner and the command rows of the mobile users.
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/ScriptClasses.h"
#include "reports/engine/TDMFastScript.h"
#include "reports/engine/TDMScript.h"
#include "reports/engine/TFOFastScriptEditor.h"
#include "shell/app/TCTInit.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using schema::testing::SchemaTestDatabase;

// One database serves the whole suite, and each test gets a fresh store on it. SetUp empties only
// SCRIPT and ANWENDER, so rows that a test puts into other tables stay for the tests after it. The
// settings reset in TearDown are program-wide.
class ScriptStoreTest : public ::testing::Test
{
public:
    static inline std::unique_ptr<SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

protected:
    void SetUp() override
    {
        exec("DELETE FROM SCRIPT");
        exec("DELETE FROM ANWENDER");
        store = std::make_unique<TDMScript>(temp->db());
    }
    void TearDown() override
    {
        store.reset();
        SetProgramSetting(QStringLiteral("SKRIPT"), QVariant());
        SetConfiguredUserName(QString());
    }

    void exec(const char* sql, const QVariantList& params = {})
    {
        fb::testing::execute(temp->db(), QString::fromUtf8(sql), params);
    }
    // ORIGINAL is 'J' for the delivered version of a script and 'N' for the installation's own. A
    // null pointer writes NULL.
    void scriptRow(int typ, const QByteArray& data, const char* original)
    {
        exec("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (?, ?, ?)",
             {typ, data, original ? QVariant(QString::fromLatin1(original)) : QVariant()});
    }
    // TYP, ORIGINAL and DATA of every row, ordered by TYP and ORIGINAL.
    QStringList rows()
    {
        // A transaction of its own sees only what the store has committed, since Firebird does not
        // show the uncommitted changes of others.
        fb::Transaction tr(temp->db());
        fb::Statement st(temp->db(), tr);
        st.prepare(QStringLiteral("SELECT TYP, ORIGINAL, DATA FROM SCRIPT ORDER BY TYP, ORIGINAL"));
        st.execute();
        QStringList out;
        while (st.fetch())
            out << QStringLiteral("%1 %2 %3")
                       .arg(st.value(0).toInt())
                       .arg(st.value(1).toString(), QString::fromUtf8(st.value(2).toByteArray()));
        return out;
    }

    std::unique_ptr<TDMScript> store;
};

TEST_F(ScriptStoreTest, TheInstallationsOwnVersionWinsAndWritingNeverTouchesTheDeliveredOne)
{
    scriptRow(12, "geliefert", "J");
    EXPECT_EQ(store->GetScriptText(12), QStringLiteral("geliefert"));

    scriptRow(12, "eigen", "N");
    EXPECT_EQ(store->GetScriptText(12), QStringLiteral("eigen"));

    // The first two writes both end in the existing 'N' row of number 12, and the third finds no
    // row for 13 and adds one, again with 'N'. A second 'N' row or a change to the 'J' row would
    // show in the list below.
    store->SetScriptText(12, QStringLiteral("geändert"));
    store->SetScriptText(12, QStringLiteral("noch einmal geändert"));
    store->SetScriptText(13, QStringLiteral("neu"));
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("12 J geliefert"), QString::fromUtf8("12 N noch einmal geändert"),
                           QStringLiteral("13 N neu")}));
    EXPECT_EQ(store->GetScriptText(12), QString::fromUtf8("noch einmal geändert"));

    // Deleting the own version is the way back to the delivered one. The store has just answered
    // with the own text and must not keep it. A number without a row gives an empty text, not an
    // error.
    exec("DELETE FROM SCRIPT WHERE TYP = 12 AND ORIGINAL = 'N'");
    EXPECT_EQ(store->GetScriptText(12), QStringLiteral("geliefert"));
    EXPECT_EQ(store->GetScriptText(99), QString());
}

TEST_F(ScriptStoreTest, DataIsReadAsUtf8WhenValidElseAsWindows1252)
{
    struct Case
    {
        int typ;
        QByteArray data;
        QString text;
    };
    // The bytes fc and df of the second row are not valid UTF-8, so the whole text is read as
    // Windows-1252. That code page, unlike Latin-1, has the euro sign at 80 and quotation marks at
    // 84 and 93. The literals are split before the e because a hex escape takes in as many hex
    // digits as follow it.
    const Case cases[] = {
        {1,
         QByteArray("Gr\xc3\xbc\xc3\x9f"
                    "e \xe2\x82\xac"),
         QString::fromUtf8("Grüße €")},
        {2,
         QByteArray("Gr\xfc\xdf"
                    "e \x80 \x84x\x93"),
         QString::fromUtf8("Grüße € „x“")},
        {3, QByteArray("plain"), QStringLiteral("plain")},
    };
    for (const Case& c : cases) {
        scriptRow(c.typ, c.data, "J");
        EXPECT_EQ(store->GetScriptText(c.typ), c.text) << c.typ;
    }
    QBuffer stream;
    // The buffer is handed over unopened and comes back readable and set to its start, so the
    // caller can read at once. It holds the stored bytes as they are, without the conversion that
    // GetScriptText makes.
    store->GetScriptStream(2, stream);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.readAll(), cases[1].data);
}

TEST_F(ScriptStoreTest, ModulesByNumber)
{
    scriptRow(7, "function Wert: Integer; begin Result := 42; end; begin end.", "J");
    scriptRow(8, "function Kaputt: Integer; begin Result := ; end;", "J");
    QObject owner;
    // Callers have to tell two cases apart: a missing row gives no module, so the pointer must be
    // checked. A text with an error gives a module whose calls answer with an invalid QVariant, so
    // a call needs no IsCompiled() before it.
    EXPECT_EQ(store->GetScriptModule(&owner, 5, {}), nullptr) << "a number without a row";
    IScriptModule* seven = store->GetScriptModule(&owner, 7, {});
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->IsCompiled());
    EXPECT_EQ(seven->CallFunction(QStringLiteral("Wert"), QVariant()), QVariant(qlonglong(42)));
    EXPECT_EQ(store->GetScriptModule(&owner, 7, {}), seven) << "cached for the same owner";
    IScriptModule* eight = store->GetScriptModule(&owner, 8, {});
    ASSERT_NE(eight, nullptr) << "a text that does not compile still gives its module";
    EXPECT_FALSE(eight->IsCompiled());
    EXPECT_FALSE(store->GetScriptModule(&owner, 8, {})->CallFunction(QStringLiteral("Kaputt"), {}).isValid());
}

TEST_F(ScriptStoreTest, TwoOwnersOfOneNumberShareTheCompiledTextButNotTheirObjects)
{
    // The answer has three parts, each from another source: a registered object, a variable of the
    // script and a registered function. "Erster 2 erster" thus shows in one string whether all
    // three belong to the right owner.
    scriptRow(7,
              "var Aufrufe: Integer;\n"
              "function Wer: String; begin Aufrufe := Aufrufe + 1; Result := Besitzer.Name + ' ' + "
              "IntToStr(Aufrufe) + ' ' + Herkunft; end;\n"
              "begin end.",
              "J");
    // Makes a register callback for one owner. The inner lambdas copy the pointer and do not refer
    // to the parameter, so they stay valid after this one returns. The owner must live as long as
    // the module can call Herkunft, which holds because the module goes with its owner.
    auto registerOwner = [](QObject* owner) {
        return [owner](IScriptModule& module) {
            module.AddObject(QStringLiteral("Besitzer"), owner);
            module.AddFunction(QStringLiteral("function Herkunft: String"),
                               [owner](QVariantList&) { return QVariant(owner->objectName().toLower()); });
        };
    };
    // On the heap, so that it can end in the middle of the test while the others live on.
    auto first = std::make_unique<QObject>();
    first->setObjectName(QStringLiteral("Erster"));
    QObject second;
    second.setObjectName(QStringLiteral("Zweiter"));
    auto* a = static_cast<TDMFastScript*>(store->GetScriptModule(first.get(), 7, registerOwner(first.get())));
    auto* b = static_cast<TDMFastScript*>(store->GetScriptModule(&second, 7, registerOwner(&second)));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Only the program is shared. The variables belong to each module: b starts at 1 after a has
    // already counted to 2.
    EXPECT_EQ(a->Program(), b->Program()) << "compiled once";
    EXPECT_EQ(a->CallFunction(QStringLiteral("Wer"), {}), QVariant(QStringLiteral("Erster 1 erster")));
    EXPECT_EQ(a->CallFunction(QStringLiteral("Wer"), {}), QVariant(QStringLiteral("Erster 2 erster")));
    EXPECT_EQ(b->CallFunction(QStringLiteral("Wer"), {}), QVariant(QStringLiteral("Zweiter 1 zweiter")));

    // the first owner goes with its module; the second keeps its own, a new owner gets a new one
    QPointer<TDMFastScript> gone = a;
    first.reset();
    EXPECT_TRUE(gone.isNull());
    // The store has noticed the end of the first owner and dropped the entry; a kept one would
    // point to a deleted module.
    EXPECT_EQ(store->CachedModuleCount(), 1);
    EXPECT_EQ(b->CallFunction(QStringLiteral("Wer"), {}), QVariant(QStringLiteral("Zweiter 2 zweiter")));
    QObject third;
    third.setObjectName(QStringLiteral("Dritter"));
    // A later owner of the same number starts with its own variables, so it counts from 1 although
    // both earlier modules have counted.
    IScriptModule* c = store->GetScriptModule(&third, 7, registerOwner(&third));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CallFunction(QStringLiteral("Wer"), {}), QVariant(QStringLiteral("Dritter 1 dritter")));
}

TEST_F(ScriptStoreTest, ModulesByNameComeFromTheScriptFolderAndEndWithTheirOwner)
{
    QTemporaryDir folder;
    SetProgramSetting(QStringLiteral("SKRIPT"), folder.path() + u'/');
    QFile file(folder.filePath(QStringLiteral("Emission9.pas")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // an older file in Windows-1252
    file.write("function Grenze: String; begin Result := 'K\xf6rper'; end; begin end.");
    // Closed before the store is asked, because the written text may still sit in the buffer of
    // the QFile.
    file.close();

    auto owner = std::make_unique<QObject>();
    IScriptModule* module = store->GetScriptModuleByName(owner.get(), QStringLiteral("Emission9"), {});
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->CallFunction(QStringLiteral("Grenze"), {}), QVariant(QString::fromUtf8("Körper")));
    // Modules by name get negative numbers, counted down in the order in which the names are first
    // asked for: Emission9 gets -1, Emission3 gets -2. They therefore cannot meet the positive
    // numbers of the table scripts used here.
    EXPECT_EQ(store->NameNumber(QStringLiteral("Emission9")), -1);
    EXPECT_EQ(store->GetScriptModuleByName(owner.get(), QStringLiteral("Emission9"), {}), module);

    IScriptModule* missing = store->GetScriptModuleByName(owner.get(), QStringLiteral("Emission3"), {});
    // Other than a number without a row, a name without a file still gives a module. It uses up a
    // number, is not compiled and answers its calls with an invalid QVariant.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(store->NameNumber(QStringLiteral("Emission3")), -2);
    EXPECT_FALSE(missing->IsCompiled());
    EXPECT_FALSE(missing->CallFunction(QStringLiteral("Grenze"), {}).isValid());

    // The interface is not a QObject itself, so the cast goes across to the object behind it,
    // which QPointer can watch.
    QPointer<QObject> first = dynamic_cast<QObject*>(module);
    owner.reset();
    EXPECT_TRUE(first.isNull());
    // 0 means that the name has no live module. The number went with the owner, and asking again
    // below loads the file anew.
    EXPECT_EQ(store->NameNumber(QStringLiteral("Emission9")), 0);
    QObject next;
    IScriptModule* again = store->GetScriptModuleByName(&next, QStringLiteral("Emission9"), {});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsCompiled());
    // Only the new module counts: the one for Emission3 belonged to the first owner too and ended
    // with it.
    EXPECT_EQ(store->CachedModuleCount(), 1);
}

TEST_F(ScriptStoreTest, CommandsGoToTheRowOfTheUsersIdRange)
{
    // Three active users and, with AKTIV 'N', one inactive. A user's commands go to the SCRIPT row
    // whose TYP is 20 plus his IDRANGE, so 0, 1 and 21 lead to the rows 20, 21 and 41.
    exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Zentrale', 'J', '2', 0)");
    exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Laptop1', 'J', '1', 1)");
    exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Handy21', 'J', '3', 21)");
    exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Alt', 'N', '1', 5)");
    TDMPalviScript palvi(temp->db());

    struct Step
    {
        qint64 id;
        const char* text;
        bool allUsers;
        QStringList expected;
    };
    // Each step builds on the ones before it, and expected is the whole table afterwards, so the
    // order cannot be changed. A further command is added to its row after a CR LF. "Alle" reaches
    // the active users, making row 20 on the way, and leaves out the inactive one, whose row would
    // be 25.
    const Step steps[] = {
        {175000000, "RequestBefund:7", false, {QStringLiteral("41  RequestBefund:7")}},
        {150000000,
         "RequestData:Befund;1",
         false,
         {QStringLiteral("21  RequestData:Befund;1"), QStringLiteral("41  RequestBefund:7")}},
        {175000001,
         "ResendData:BEFUND;Objekt;9",
         false,
         {QStringLiteral("21  RequestData:Befund;1"),
          QStringLiteral("41  RequestBefund:7\r\nResendData:BEFUND;Objekt;9")}},
        {1,
         "Alle",
         true,
         {QStringLiteral("20  Alle"), QStringLiteral("21  RequestData:Befund;1\r\nAlle"),
          QStringLiteral("41  RequestBefund:7\r\nResendData:BEFUND;Objekt;9\r\nAlle")}},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(palvi.AppendCommand(s.id, QString::fromUtf8(s.text), s.allUsers)) << s.text;
        EXPECT_EQ(rows(), s.expected) << s.text;
    }
    // a user without a row of its own: nothing is written, and that is no failure
    EXPECT_TRUE(palvi.AppendCommand(300000000, QStringLiteral("x"), false));
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(ScriptStoreTest, LoadImageLoadsTheStoredPictureAndLeavesItOnFailure)
{
    // The pictures differ in size so that the label's size tells which one is loaded. They also
    // differ in format, which the script does not name: it passes only the number.
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&out, "PNG"));
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer outJpeg(&jpeg);
    outJpeg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(blue.save(&outJpeg, "JPG"));
    scriptRow(70, png, "J");
    scriptRow(71, jpeg, "J");
    scriptRow(72, "kein Bild", "J");
    scriptRow(9, "procedure Lade(Nr: Integer); begin Bild.Picture.LoadImage(Nr); end; begin end.", "J");

    // Declared before owner and so destroyed after it: the module ends with its owner and holds
    // the address of the label until then.
    QLabel label;
    QObject owner;
    IScriptModule* module = store->GetScriptModule(
        &owner, 9, [&label](IScriptModule& m) { m.AddObject(QStringLiteral("Bild"), &label); });
    ASSERT_TRUE(module && module->IsCompiled());
    struct Step
    {
        int nr;
        QSize size; // of the picture afterwards
    };
    // The order matters: 70 loads the 4 x 3 picture, then 72 (a row that is no picture) and 5 (no
    // row) must leave it, and 71 replaces it by 2 x 2. Without a success before them the two
    // failures would have nothing to keep.
    const Step steps[] = {{70, {4, 3}}, {72, {4, 3}}, {5, {4, 3}}, {71, {2, 2}}};
    for (const Step& s : steps) {
        module->CallFunction(QStringLiteral("Lade"), s.nr);
        EXPECT_EQ(label.pixmap().size(), s.size) << s.nr;
    }
}

TEST_F(ScriptStoreTest, TheEditorOfATableScriptSavesTheInstallationsOwnVersion)
{
    scriptRow(11, "begin end.", "J");
    // Needed only while the store makes the module for this owner, because that is when the editor
    // is created.
    SetMaintenanceMode(true);
    QObject owner;
    auto* module = static_cast<TDMFastScript*>(store->GetScriptModule(&owner, 11, {}));
    SetMaintenanceMode(false);
    ASSERT_TRUE(module && module->Editor());
    EXPECT_EQ(module->Editor()->Memo()->toPlainText(), QStringLiteral("begin end."));
    module->Editor()->Memo()->setPlainText(QStringLiteral("var X: Integer; begin X := 1; end."));
    // Saving follows the same rule as SetScriptText: the delivered 'J' row keeps its text, and the
    // edited text goes into an 'N' row beside it.
    module->Editor()->SaveScript();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("11 J begin end."),
                                   QStringLiteral("11 N var X: Integer; begin X := 1; end.")}));
}

TEST_F(ScriptStoreTest, EmployeeFunctionsAskTheDefaultLoader)
{
    // Employee 'A' is person 6001 today, and the history row names person 6002 up to the change on
    // 01.07.2020. An appointment on 30.06.2020 therefore gives Huber, one on 01.01.2021 gives
    // Berger. Huber has no title, and his name must then end without a blank.
    for (const char* sql :
         {"INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (6001, 'Ing.', 'Anna', 'Berger')",
          "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (6002, NULL, 'Karl', 'Huber')",
          "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, PERSONHISTORYID) VALUES (6201, 'A', 6001, 6301)",
          "INSERT INTO PERSONHISTORY (ID, DATUM, PERSON) VALUES (6301, '01.07.2020', 6002)"})
        exec(sql);
    scriptRow(4,
              "function Name(B: String): Variant; begin Result := GetMitarbeiterName(B); end;\n"
              "function Termin(B: String; D: TDateTime): Variant; begin Result := "
              "GetMitarbeiterFuerTermin(B, D); end;\n"
              "begin end.",
              "J");
    QObject owner;
    IScriptModule* module = store->GetScriptModule(&owner, 4, {});
    ASSERT_TRUE(module && module->IsCompiled());
    // without a default loader the scripts get no answer
    EXPECT_FALSE(module->CallFunction(QStringLiteral("Name"), QStringLiteral("A")).isValid());

    // Making the loader is enough for the scripts to find it. The module was compiled before and
    // had no answer a moment ago, so the loader is looked up at the call and not at the compile.
    TDMLoadDefault loader(temp->db());
    struct Case
    {
        const char* routine;
        QVariantList params;
        QVariant expected;
    };
    const Case cases[] = {
        {"Name", {QStringLiteral("A")}, QStringLiteral("Berger Anna Ing.")},
        {"Name", {QStringLiteral("Z")}, QVariant()},
        {"Termin",
         {QStringLiteral("A"), QDateTime(QDate(2020, 6, 30), QTime())},
         QStringLiteral("Huber Karl")},
        {"Termin",
         {QStringLiteral("A"), QDateTime(QDate(2021, 1, 1), QTime())},
         QStringLiteral("Berger Anna Ing.")},
        {"Termin", {QStringLiteral("Z"), QDateTime(QDate(2021, 1, 1), QTime())}, QVariant()},
    };
    // value(1) is used for the message because the Name rows have a single parameter. It gives an
    // invalid QVariant there, where an index would be out of range.
    for (const Case& c : cases)
        EXPECT_EQ(module->CallFunction(QString::fromLatin1(c.routine), c.params), c.expected)
            << c.routine << " " << c.params.value(1).toDateTime().toString().toStdString();
}

TEST_F(ScriptStoreTest, TheStartUpFactoryMakesTheGlobalStore)
{
    // A TDMScript is the global store while it lives, so the one of the fixture has to go before
    // the factory can make another.
    store.reset();
    ASSERT_EQ(ScriptStore(), nullptr);
    // The factory is handed a container but no database, so a connected TDMDBConnect has to be
    // there before the store is made.
    TDMDBConnect connection;
    connection.DB().setParams(temp->params());
    connection.DB().attach();
    scriptRow(3, "function Drei: Integer; begin Result := 3; end; begin end.", "J");
    RegisterScriptClasses();
    QObject container;
    QObject* made = CreateStartupClass(QStringLiteral("TDMScript"), &container);
    // The registration is needed only for making the object, so it is taken back before the checks
    // and a failing assertion leaves none behind.
    UnregisterScriptClasses();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<IScriptStore*>(made), ScriptStore());
    QObject owner;
    IScriptModule* module = ScriptStore()->GetScriptModule(&owner, 3, {});
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->CallFunction(QStringLiteral("Drei"), {}), QVariant(qlonglong(3)));
    // Deleted by hand to see the global pointer cleared. A QObject takes itself out of its parent
    // when it is destroyed, so the container does not delete it a second time.
    delete made;
    EXPECT_EQ(ScriptStore(), nullptr);
}

} // namespace
