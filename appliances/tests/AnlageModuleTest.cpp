// The appliance module against a real database: numbers of new flues and appliances, the template
// values and tasks of new rows, the calculated fields, the field rules, old appliances with tasks, the
// party filter, the measurement-task switch, copies and refused tasks.
#include "appliances/data/AnlTreeData.h"
#include "appliances/data/AnlageSeams.h"
#include "appliances/data/DatenAnlage.h"
#include "appliances/tests/AnlageModuleFixture.h"
#include "appliances/windows/ApplianceClasses.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// A copy tool that records what the appliance module hands it.
class TFakeCopyTool : public TDMModuleVater, public IAnlageCopyTool
{
public:
    // The owner passed in becomes the QObject parent, as for a real module, so the module that
    // asks for the tool decides how long it lives.
    explicit TFakeCopyTool(QObject* owner) : TDMModuleVater(owner) {}
    int Art() const override { return 1; }
    // Each call is kept as one line of text, the name first and then its arguments, so a test can
    // compare order and values with a single list.
    void SetQuelle(const QVariant& Objekt) override { calls << s("Quelle %1").arg(Objekt.toString()); }
    void AddFang(const QVariant& ID) override { calls << s("Fang %1").arg(ID.toInt()); }
    void AddFeuer(const QVariant& ID) override { calls << s("Feuer %1").arg(ID.toInt()); }
    void SetZiel(const QVariant& Objekt, const QVariant& ParteiID) override
    {
        calls << s("Ziel %1 %2").arg(Objekt.toString()).arg(ParteiID.toInt());
    }
    void ShowDialog() override { calls << s("Dialog"); }
    QStringList calls;
};

// The tool is looked up by class name in the module registry, so registering a fake under
// "TDMCopyTool" is enough to put it in place of the real one.
TEST_F(AnlageModuleTest, CopyToolIsMadeOnceOnTheModulesTransactionsAndGetsTheExplorersSelection)
{
    int made = 0;
    RegisterModuleClass(s("TDMCopyTool"), [&made](QObject* owner) -> TDMModuleVater* {
        ++made;
        return new TFakeCopyTool(owner);
    });
    auto* tool = dynamic_cast<TFakeCopyTool*>(dm->GetCopyTool());
    // Unregistered before the first assertion, because ASSERT_NE leaves the test at once. A
    // factory left behind would serve later tests and would still hold a reference to the local
    // counter.
    UnregisterModuleClass(s("TDMCopyTool"));
    ASSERT_NE(tool, nullptr);
    // The name is no longer registered here, so this second call can only succeed with the tool
    // kept from the first one; the counter staying at 1 says the same.
    EXPECT_EQ(dm->GetCopyTool(), tool);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(tool->Transaction(), dm->Transaction());
    EXPECT_EQ(tool->ReadTransaction(), dm->ReadTransaction());

    // CurrentAnlTreeData hands out a reference to state shared by the whole program. The old
    // content is put back before the expectation, so other tests do not find this selection.
    const TAnlTreeData saved = CurrentAnlTreeData();
    CurrentAnlTreeData().Ebene = 2;
    CurrentAnlTreeData().ID = 4711;
    CurrentAnlTreeData().ParteiID = 12;
    for (int msg : {MSG_OPEN_COPYTOOL, MSG_COPYTOOL_TARGET}) {
        TZPMessage m;
        m.Msg = msg;
        dm->ZPSoruceMessage(m);
    }
    CurrentAnlTreeData() = saved;
    // Ebene 2 makes the selected ID a flue: 4711 arrives through AddFang and no Feuer line
    // appears. The party 12 goes only into the target, while the property A1 is both source and
    // target.
    EXPECT_EQ(tool->calls, (QStringList{s("Dialog"), s("Quelle A1"), s("Fang 4711"), s("Ziel A1 12")}));
}

TEST_F(AnlageModuleTest, NewNumbersContinueAfterTheHighestLeadingNumber)
{
    struct Case
    {
        // Designations may carry text after the number. For 1, 2a and 10-B the leading numbers are
        // 1, 2 and 10, so the next is 11; a comparison as text would put 2a last and give 3. Kamin
        // has no leading number and counts for nothing, so with 2 beside it the next is 3.
        QStringList existing;
        const char* next;
    } cases[] = {{{s("1"), s("2a"), s("10-B")}, "11"}, {{}, "1"}, {{s("3"), s("7")}, "8"}, {{s("Kamin"), s("2")}, "3"}};
    int id = 2000;
    for (const Case& c : cases) {
        // Each case starts from an empty property, otherwise the highest number of the case before
        // would still count.
        execute("DELETE FROM RAUCHFANG WHERE OBJEKT = 'A1'");
        execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'A1'");
        for (const QString& nr : c.existing) {
            ++id;
            execute(s("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (%1, 'A1', '%2')").arg(id).arg(nr));
            // The offset of 500 keeps appliance keys apart from flue keys: the first pair is 2001
            // and 2501.
            execute(s("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (%1, 'A1', '%2')").arg(id + 500).arg(nr));
        }
        dm->Transaction()->Commit();
        open(dm->TAFang);
        open(dm->TAFeuer);
        // Flues and appliances are numbered separately, each from its own table. Both hold the
        // same designations here, so one expected value serves for both.
        EXPECT_EQ(dm->NextFangNummer(), QString::fromLatin1(c.next)) << c.existing.join(u',').toStdString();
        EXPECT_EQ(dm->NextFeuerNummer(), QString::fromLatin1(c.next)) << c.existing.join(u',').toStdString();
        dm->TAFang->Append();
        EXPECT_EQ(text(dm->TAFang, "BEZEICHNUNG"), QString::fromLatin1(c.next));
        EXPECT_EQ(text(dm->TAFang, "OBJEKT"), s("A1"));
        // The new row was only needed for its preset values. Cancelling it leaves the data set
        // without a pending insert when the next case deletes and reopens.
        dm->TAFang->Cancel();
    }
}

// Two rows are appended: the first is cancelled and must leave no trace, the second is posted and
// must bring its task along.
TEST_F(AnlageModuleTest, NewFlueTakesTemplateAndItsTasksAfterItsFirstPost)
{
    open(dm->TAFang);
    dm->TAFang->Append();
    EXPECT_EQ(text(dm->TAFang, "FANGART"), s("FE"));
    EXPECT_EQ(text(dm->TAFang, "KEHRTUER"), s("N")); // the template's value
    EXPECT_EQ(text(dm->TAFang, "PUTZTUER"), s("J"));
    EXPECT_EQ(text(dm->TAFang, "ZUGANG"), s("N"));
    // The key is already there while the row is still being entered, which is what lets the tasks
    // refer to it later.
    const QVariant id = field(dm->TAFang, "ID")->Value();
    ASSERT_FALSE(id.isNull());
    // Nothing is stored before the row is.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'A1'")), 0);
    dm->TAFang->Cancel();
    // Saving after a cancelled insert must neither write tasks prepared for the dropped row nor
    // close the data set, since the next step appends to it again.
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'A1'")), 0);
    ASSERT_TRUE(dm->TAFang->Active());

    dm->TAFang->Append();
    const QVariant id2 = field(dm->TAFang, "ID")->Value();
    dm->TAFang->Post();
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM RAUCHFANG WHERE ID = %1").arg(id2.toInt())), 1);
    // The list has exactly one entry, so this checks the number of tasks as well as their link:
    // one task, and it points to the key of the second row, not to that of the cancelled one.
    EXPECT_EQ(committed(s("SELECT REFERENZID FROM AUFGABEN WHERE OBJEKT = 'A1'")), QVariantList{id2});
    EXPECT_EQ(value(s("SELECT BEZEICHNUNG FROM AUFGABEN WHERE OBJEKT = 'A1'")).toString(), s("Kehrung Fang"));
    EXPECT_TRUE(value(s("SELECT PARTEIID FROM AUFGABEN WHERE OBJEKT = 'A1'")).isNull());
}

// A fuel kind set beforehand replaces the question that Append otherwise asks, and it also selects
// the template, here the one for gas.
TEST_F(AnlageModuleTest, NewApplianceWithPresetFuelKindAsksNothing)
{
    // A precondition of the key check further down: the fixture's database must not contain a
    // firm.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM FIRMA")), 0);
    open(dm->TAFeuer);
    dm->SetBrennstoffart(s("G"));
    dm->TAFeuer->Append();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(text(dm->TAFeuer, "BRENNSTOFFART"), s("G"));
    EXPECT_EQ(text(dm->TAFeuer, "TYPBEZEICHNUNG"), s("Gastherme"));
    // The property has no appliance yet, so numbering starts at 1.
    EXPECT_EQ(text(dm->TAFeuer, "BEZEICHNUNG"), s("1"));
    // The key comes from the program's generator although there is no firm.
    EXPECT_FALSE(field(dm->TAFeuer, "ID")->IsNull());
    EXPECT_TRUE(field(dm->TAFeuer, "RAUCHFANG")->IsNull());
    EXPECT_EQ(text(dm->TAFeuer, "T_GEFAESSE"), s("0"));
    EXPECT_EQ(text(dm->TAFeuer, "EIGENPRUEFUNG"), s("J"));
    EXPECT_EQ(text(dm->TAFeuer, "ALTANLAGE"), s("N"));
    dm->TAFeuer->Cancel();
}

// Append raises no error when the question is cancelled; it simply returns with the data set back
// in Browse. Callers therefore have to look at the state before they write to fields.
TEST_F(AnlageModuleTest, CancelInTheFuelQuestionLeavesNoRowAndNoTask)
{
    open(dm->TAFeuer);
    questionOk = false;
    dm->TAFeuer->Append();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(dm->TAFeuer->State(), data::DataSetState::Browse);
    // Save is called although nothing is pending, to show that no task of the abandoned appliance
    // was waiting to be written.
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'A1'")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'A1'")), 0);
}

// No fuel kind is preset here, so the question is asked once and the fixture's answer, Ö, picks
// the oil template.
TEST_F(AnlageModuleTest, NewApplianceGetsTheTemplateTasksOnItsNewKey)
{
    open(dm->TAFeuer);
    dm->TAFeuer->Append();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(text(dm->TAFeuer, "BRENNSTOFFART"), s("Ö"));
    EXPECT_EQ(text(dm->TAFeuer, "TYPBEZEICHNUNG"), s("Ölkessel"));
    EXPECT_TRUE(field(dm->TAFeuer, "W_BAUJAHR")->IsNull()); // the template's 0
    // Read before Post, because the key given at Append is the one under which the row and its
    // tasks must be found afterwards.
    const int id = field(dm->TAFeuer, "ID")->AsInteger();
    dm->TAFeuer->Post();
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = %1").arg(id)), 1);
    // The order by TERMINTYP makes the list comparable: the measurement has type 3 and the check
    // task a lower one, so Überprüfung comes first.
    EXPECT_EQ(committed(s("SELECT BEZEICHNUNG FROM AUFGABEN WHERE REFERENZID = %1 ORDER BY TERMINTYP").arg(id)),
              (QVariantList{s("Überprüfung"), s("Messung")}));
    // The same two tasks must also carry the property and the reference text; a task with only the
    // key filled in would pass the query above but not this one.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM AUFGABEN WHERE REFERENZID = %1 AND REFERENZ = '1' AND OBJEKT = 'A1'").arg(id)),
              2);
}

TEST_F(AnlageModuleTest, CalculatedFieldsOfFlues)
{
    // One diameter means a round flue: 20 gives pi times 10 squared, 314.16, shown as 314. Two
    // values are the sides of a rectangle: 20 times 30 is 600. With neither, the area reads 0 and
    // the size text stays empty.
    struct Case
    {
        const char* d1;
        const char* d2;
        const char* querschnitt;
        const char* laengeBreite;
    } cases[] = {{"20", "NULL", "314", "ø 20"}, {"20", "30", "600", "20 x 30"}, {"NULL", "NULL", "0", ""}};
    int id = 3000;
    for (const Case& c : cases) {
        ++id;
        // The first arg fills both places of %1, so the designation equals the key. That is why
        // the flue name is expected as "3001 Zentralheizung" for the first case.
        execute(s("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, DURCHMESSER1, DURCHMESSER2, TYPBEZEICHNUNG) VALUES "
                  "(%1, 'A1', '%1', %2, %3, 'Zentralheizung')")
                    .arg(id)
                    .arg(QString::fromLatin1(c.d1), QString::fromLatin1(c.d2)));
    }
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, TEMPERATURKLASSE, FANGART_DRUCK, KONDENSATKLASSE, Z07, "
            "RUSSBRANDKLASSE, Z08, FREI7, FANGART) VALUES (3100, 'A1', 'L', 'T400', 'N1', 'W', 3, 'G', 50, 'x', 'FU')");
    dm->Transaction()->Commit();
    open(dm->TAFang);
    // Set back to the start value so that this loop meets the same keys, 3001 to 3003, as the loop
    // that inserted them.
    id = 3000;
    for (const Case& c : cases) {
        ++id;
        ASSERT_TRUE(dm->TAFang->Locate(s("ID"), id));
        EXPECT_EQ(text(dm->TAFang, "StrQuerschnitt"), QString::fromLatin1(c.querschnitt)) << c.d1 << c.d2;
        EXPECT_EQ(text(dm->TAFang, "LaengeBreite"), QString::fromUtf8(c.laengeBreite)) << c.d1 << c.d2;
        EXPECT_EQ(text(dm->TAFang, "StrFangName"), s("%1 Zentralheizung").arg(id));
    }
    ASSERT_TRUE(dm->TAFang->Locate(s("ID"), 3100));
    // The parts are joined with blanks, but a class and its number stay together: W and 3 become
    // W3, G and 50 become G50. The free text x comes last.
    EXPECT_EQ(text(dm->TAFang, "Leistungsmerkmale"), s("T400 N1 W3 G50 x"));
    EXPECT_EQ(text(dm->TAFang, "Feuchteempfindlich"), s("W"));
}

TEST_F(AnlageModuleTest, CalculatedFieldsOfAppliances)
{
    // This party has no staircase and the next one has, to cover both forms of the location text:
    // an empty part is left out together with its slash.
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS) VALUES (4001, 'A1', '3', NULL, 'EG')");
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS) VALUES (4002, 'A1', '4', '2', '1')");
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, PARTEIID, BRENNSTOFFART, T_GEFAESSE, T_VOLUMEN, "
            "TYPBEZEICHNUNG, KESSELHERSTELLER, W_TYPE, BEZ1, ANLNR, HDBBETRIEB) VALUES (4003, 'A1', '1', 4001, 'F', 2, "
            "1.5, 'Kachelofen', 'Vaillo', 'VK 1', 'Wohnzimmer', 'W-1', '042')");
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, PARTEIID, BRENNSTOFFART, T_GEFAESSE, T_VOLUMEN, "
            "TYPBEZEICHNUNG, KESSELHERSTELLER, W_TYPE) VALUES (4004, 'A1', '2', 4002, 'Ö', 1, 1000, 'Ölkessel', "
            "'Vaillo', 'VK 2')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    ASSERT_TRUE(dm->TAFeuer->Locate(s("ID"), 4003));
    EXPECT_EQ(text(dm->TAFeuer, "StGeTuer"), s("EG/3"));
    // Number of vessels times volume of one: 2 times 1.5 is 3. The unit depends on the fuel kind,
    // cubic metres for the solid fuel F here and litres for the oil appliance below.
    EXPECT_EQ(field(dm->TAFeuer, "Tankvolumen")->AsFloat(), 3.0);
    EXPECT_TRUE(field(dm->TAFeuer, "Tankvolumen")->DisplayText().endsWith(s(" m³")))
        << field(dm->TAFeuer, "Tankvolumen")->DisplayText().toStdString();
    // Built from HDBBETRIEB and ANLNR with a hyphen between them. The second appliance has neither
    // value and must show an empty text, not a lone hyphen.
    EXPECT_EQ(text(dm->TAFeuer, "HdbAnlNr"), s("042-W-1"));
    EXPECT_EQ(field(dm->TAFeuer, "Jahr")->AsInteger(), 2024);
    ASSERT_TRUE(dm->TAFeuer->Locate(s("ID"), 4004));
    EXPECT_EQ(text(dm->TAFeuer, "StGeTuer"), s("2/1/4"));
    EXPECT_TRUE(field(dm->TAFeuer, "Tankvolumen")->DisplayText().endsWith(s(" l")));
    EXPECT_EQ(text(dm->TAFeuer, "HdbAnlNr"), s(""));

    // Option 268 chooses the display text: 0 the type designation, 1 maker and type, 2 the text in
    // BEZ1. The values 11 and 12 show the same as 1 and 2 with the appliance number in brackets,
    // which are dropped when there is no number, as for 4004. An unknown value such as x acts like
    // 0.
    struct Case
    {
        const char* option;
        int id;
        const char* anzeige;
    } cases[] = {{"0", 4003, "Kachelofen"},       {"1", 4003, "Vaillo VK 1"},       {"2", 4003, "Wohnzimmer"},
                 {"11", 4003, "Vaillo VK 1 (W-1)"}, {"11", 4004, "Vaillo VK 2"},      {"x", 4003, "Kachelofen"},
                 {"12", 4003, "Wohnzimmer (W-1)"}};
    for (const Case& c : cases) {
        dm->OptionChanged(268, QString::fromLatin1(c.option));
        // Reopened after each change of the option, so the calculated fields are worked out anew
        // with the value under test.
        open(dm->TAFeuer);
        ASSERT_TRUE(dm->TAFeuer->Locate(s("ID"), c.id));
        EXPECT_EQ(text(dm->TAFeuer, "Kesselanzeige"), QString::fromUtf8(c.anzeige)) << c.option << " " << c.id;
        // The full name is the designation, a blank and the display text, so it has to follow the
        // option too.
        EXPECT_EQ(text(dm->TAFeuer, "StrFeuerName"),
                  text(dm->TAFeuer, "BEZEICHNUNG") + u' ' + QString::fromUtf8(c.anzeige));
    }
}

TEST_F(AnlageModuleTest, FieldRulesOfAppliances)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, HDBSTATUS) VALUES (5001, 'A1', '1', "
            "'G', '2')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    QStringList captions;
    // Declared after captions, which its handler writes to by reference; locals are destroyed in
    // reverse order, so the listener goes first.
    TZPMessageSource listener(owner.get(), bus.get());
    listener.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_CAPTION) captions << m.Value.toString();
    });
    dm->TAFeuer->Edit();
    // Going into Edit announces one caption, made of the property number and the customer's name.
    EXPECT_EQ(captions, QStringList{s("A1 Anna Huber")});
    set(dm->TAFeuer, "BRENNSTOFFTYP", s("EG"));
    EXPECT_EQ(text(dm->TAFeuer, "BRENNSTOFF"), s("Erdgas"));
    set(dm->TAFeuer, "BRENNSTOFF", s("Flüssiggas"));
    // The pair works in both directions: the type code sets the fuel text, and the text sets the
    // code. The two rules must not set each other off endlessly or overwrite the value just
    // entered.
    EXPECT_EQ(text(dm->TAFeuer, "BRENNSTOFFTYP"), s("FL"));

    // The stored state words are reduced to the one-letter fuel kind: Kein gives a hyphen and GAtm
    // gives G. A word without a rule is passed on unchanged, as the question mark shows.
    struct Case
    {
        const char* zustand;
        const char* art;
    } cases[] = {{"Kein", "-"}, {"Öl", "Ö"}, {"Fest", "F"}, {"GAtm", "G"}, {"?", "?"}};
    for (const Case& c : cases) {
        set(dm->TAFeuer, "AGGREGATSZUSTAND", QString::fromUtf8(c.zustand));
        EXPECT_EQ(text(dm->TAFeuer, "BRENNSTOFFART"), QString::fromUtf8(c.art)) << c.zustand;
    }
    set(dm->TAFeuer, "BRENNWERT", s("J"));
    EXPECT_EQ(text(dm->TAFeuer, "BRENNERTYP"), s("B"));
    set(dm->TAFeuer, "VB_ROHRWAAGRECHT", 1.25);
    EXPECT_EQ(field(dm->TAFeuer, "VB_ANSCHLUSSHOEHE")->AsFloat(), 1.25);
    // The row is still in Edit here, so Save has to post it itself before it commits.
    dm->Save();
    // HDBSTATUS was inserted as 2 and is never set in this test; the change to 1 comes from saving
    // an edited appliance.
    EXPECT_EQ(value(s("SELECT HDBSTATUS FROM FEUERSTAETTE WHERE ID = 5001")).toString(), s("1"));
    EXPECT_EQ(value(s("SELECT BRENNERTYP FROM FEUERSTAETTE WHERE ID = 5001")).toString(), s("B"));
    // The fuel kinds tried in the loop came after the fuel text was set, and they must not have
    // disturbed the type code derived from it.
    EXPECT_EQ(value(s("SELECT BRENNSTOFFTYP FROM FEUERSTAETTE WHERE ID = 5001")).toString(), s("FL"));
    EXPECT_EQ(value(s("SELECT VB_ANSCHLUSSHOEHE FROM FEUERSTAETTE WHERE ID = 5001")).toDouble(), 1.25);
}

// The installer is typed as free text but stored as a link to an address book entry, which is
// created when no entry of that name exists.
TEST_F(AnlageModuleTest, InstallerTextCreatesOneAddressBookEntry)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (5101, 'A1', '1')");
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (5102, 'A1', '2')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    ASSERT_TRUE(dm->TAFeuer->Locate(s("ID"), 5101));
    dm->TAFeuer->Edit();
    set(dm->TAFeuer, "INSTALLATEUR", s("Wärme GmbH"));
    dm->TAFeuer->Post();
    // The second appliance gets the same name in small letters before anything is saved, so the
    // entry made for the first one must be found without regard to case and within the unsaved
    // work.
    ASSERT_TRUE(dm->TAFeuer->Locate(s("ID"), 5102));
    dm->TAFeuer->Edit();
    set(dm->TAFeuer, "INSTALLATEUR", s("wärme gmbh"));
    dm->TAFeuer->Post();
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ADRESSBUCH")), 1);
    const QVariant id = value(s("SELECT ID FROM ADRESSBUCH"));
    EXPECT_EQ(value(s("SELECT EINTRAGSTYP FROM ADRESSBUCH")).toString(), s("Installateure"));
    // The person shares its key with the address book entry, and the name keeps the spelling that
    // was entered first.
    EXPECT_EQ(value(s("SELECT NAME1 FROM PERSON WHERE ID = %1").arg(id.toInt())).toString(), s("Wärme GmbH"));
    EXPECT_EQ(committed(s("SELECT INSTALLATIONSFIRMA FROM FEUERSTAETTE WHERE OBJEKT = 'A1' ORDER BY ID")),
              (QVariantList{id, id}));
}

TEST_F(AnlageModuleTest, OldApplianceAsksOnceWhetherItsTasksGo)
{
    // Both answers are run on freshly inserted rows, since the Yes pass deletes the tasks that the
    // No pass needs.
    for (int answerYes : {1, 0}) {
        execute("DELETE FROM AUFGABEN WHERE OBJEKT = 'A1'");
        execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'A1'");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, ALTANLAGE) VALUES (5201, 'A1', '1', 'N')");
        execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, REFERENZID, REFERENZ) VALUES (5202, 'A1', "
                "'Messung', 3, 5201, '1')");
        execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, REFERENZID, REFERENZ) VALUES (5203, 'A1', "
                "'Kehrung', 1, 5201, '1')");
        dm->Transaction()->Commit();
        // The list of message boxes lives in the fixture and would otherwise still hold the
        // question of the first pass.
        boxes.clear();
        answer = answerYes ? mrYes : mrNo;
        open(dm->TAFeuer);
        open(dm->TAFeuerAufgaben);
        dm->TAFeuer->Edit();
        set(dm->TAFeuer, "ALTANLAGE", s("J"));
        dm->Save();
        // One question for the appliance, although two tasks hang on it. The list is compared as a
        // whole, so a second box would fail here.
        EXPECT_EQ(boxes, QStringList{s("Alle Aufgaben für Altanlage löschen?")}) << answerYes;
        EXPECT_EQ(value(s("SELECT ALTANLAGE FROM FEUERSTAETTE WHERE ID = 5201")).toString(), s("J"));
        // The answer decides only about the tasks: with Yes none is left, with No both stay. The
        // mark as an old appliance is stored in either case.
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM AUFGABEN WHERE REFERENZID = 5201")), answerYes ? 0 : 2);
    }
}

TEST_F(AnlageModuleTest, PartyFilterShowsTheFluesAndAppliancesOfTheParty)
{
    execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (6001, 'A1', '1')");
    for (const char* sql : {"INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (6011, 'A1', 'R1')",
                            "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (6012, 'A1', 'R2')",
                            "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (6013, 'A1', 'R3')",
                            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, PARTEIID) VALUES (6021, "
                            "'A1', 'F1', 'R1', 6001)",
                            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG) VALUES (6022, 'A1', 'F2', "
                            "'R2')",
                            "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (6023, 'A1', 'F3')"})
        execute(sql);
    dm->Transaction()->Commit();
    open(dm->TAFang);
    open(dm->TAFeuer);
    // F1 belongs to party 6001 and stands on R1, F2 has no party and stands on R2, F3 has neither.
    // Flues are filtered through their appliances, so R3, which has none, appears only when the
    // filter is lifted.
    struct Case
    {
        const char* kind;
        // The text NULL asks for appliances without a party, whereas a null value removes the
        // filter and shows everything. The name O'Brien has a quote that must not break the filter
        // expression; it matches nothing and gives two empty lists.
        QVariant value;
        QStringList fang;
        QStringList feuer;
        // Only the filter on a real party key presets a party. The other five cases expect null,
        // which also shows that 6001 does not linger into the next filter.
        QVariant preset;
    } cases[] = {
        {"PARTEI", s("NULL"), {s("R2")}, {s("F2"), s("F3")}, QVariant()},
        {"PARTEI", 6001, {s("R1")}, {s("F1")}, 6001},
        {"RAUCHFANG", s("R1"), {s("R1")}, {s("F1")}, QVariant()},
        {"OBJEKT", s("A1"), {s("R2")}, {s("F2"), s("F3")}, QVariant()},
        {"RAUCHFANG", s("O'Brien"), {}, {}, QVariant()},
        {"PARTEI", QVariant(), {s("R1"), s("R2"), s("R3")}, {s("F1"), s("F2"), s("F3")}, QVariant()},
    };
    for (const Case& c : cases) {
        TZPMessage mess;
        mess.Msg = MSG_LEISTUNG_FILTER;
        mess.Value = QVariantList{QString::fromLatin1(c.kind), c.value};
        dm->ZPSoruceMessage(mess);
        const std::string what = std::string(c.kind) + " " + c.value.toString().toStdString();
        EXPECT_EQ(designations(dm->TAFang), c.fang) << what;
        EXPECT_EQ(designations(dm->TAFeuer), c.feuer) << what;
        EXPECT_EQ(dm->PresetPartei(), c.preset) << what;
    }
}

// The last check date and the interval of an appliance are shown from one of its tasks. Option 274
// decides whether that is the measurement, type 3, or the check, type 2.
TEST_F(AnlageModuleTest, MeasurementTaskTypeFollowsOption274)
{
    // The appliance gets its own date and interval, different from those of both tasks, so each
    // expected value tells which source was used.
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, LETZTEPRUEFUNG, PRUEFINTERVALL) VALUES (7001, 'A1', "
            "'1', '2020-01-01', 1)");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, REFERENZID, PERIODE, LETZTEDURCHFUEHRUNG) VALUES (7002, "
            "'A1', 3, 7001, 12, '2024-05-06')");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, REFERENZID, PERIODE) VALUES (7003, 'A1', 2, 7001, 24)");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    EXPECT_EQ(field(dm->TAFeuer, "LETZTEPRUEFUNG")->AsDateTime().date(), QDate(2024, 5, 6));
    EXPECT_EQ(field(dm->TAFeuer, "PRUEFINTERVALL")->AsInteger(), 12);

    dm->OptionChanged(274, s("1"));
    // Both statements have to change together. If only the select did, refreshing a single row
    // would bring back the values of the other task type.
    for (const QString& sql : {dm->TAFeuer->SelectSQL(), dm->TAFeuer->RefreshSQL()}) {
        EXPECT_TRUE(sql.contains(s("EV.Termintyp=2")));
        EXPECT_FALSE(sql.contains(s("EV.Termintyp=3")));
    }
    // The data set was open before the switch and must be open after it, already showing the new
    // values without a call by the test.
    EXPECT_TRUE(dm->TAFeuer->Active());
    // The check task has no done date: the appliance's own date shows.
    EXPECT_EQ(field(dm->TAFeuer, "LETZTEPRUEFUNG")->AsDateTime().date(), QDate(2020, 1, 1));
    EXPECT_EQ(field(dm->TAFeuer, "PRUEFINTERVALL")->AsInteger(), 24);
    const QString select = dm->TAFeuer->SelectSQL();
    dm->OptionChanged(274, s("2"));
    // The value 2 leaves the statement as the value 1 made it; only 0 brings the measurement back.
    EXPECT_EQ(dm->TAFeuer->SelectSQL(), select);
    dm->OptionChanged(274, s("0"));
    EXPECT_TRUE(dm->TAFeuer->SelectSQL().contains(s("EV.Termintyp=3")));
}

// A check date typed at the appliance must not end at the appliance: it marks the measurement task
// as done on that day.
TEST_F(AnlageModuleTest, ChangedCheckDateGoesIntoTheMeasurementTask)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (7101, 'A1', '1')");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, REFERENZID, REFERENZ, PERIODE, BEZEICHNUNG) VALUES (7102, "
            "'A1', 3, 7101, '1', 12, 'Messung')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    open(dm->TAFeuerAufgaben);
    dm->TAFeuer->Edit();
    field(dm->TAFeuer, "LETZTEPRUEFUNG")->SetValue(QDateTime(QDate(2024, 6, 1), QTime()));
    dm->Save();
    // Two places are written, a done record with the date and the last done date of the task
    // itself.
    EXPECT_EQ(value(s("SELECT DATUM FROM TERMINERLEDIGT WHERE AUFGABENID = 7102")).toDate(), QDate(2024, 6, 1));
    EXPECT_EQ(value(s("SELECT LETZTEDURCHFUEHRUNG FROM AUFGABEN WHERE ID = 7102")).toDate(), QDate(2024, 6, 1));
}

// The twelve storey fields ANR1 to ANR12 are not columns of their own; they are packed into the
// one text ANRGESCHOSSE, one letter for each storey.
TEST_F(AnlageModuleTest, StoreysRoundTrip)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7201, 'A1', '1')");
    dm->Transaction()->Commit();
    open(dm->TAFang);
    dm->TAFang->Edit();
    // Storeys 1, 3 and 12 are marked, which covers both ends of the text. The others are set to
    // null below and must still be stored as N, or the later letters would move out of place.
    const QString geschosse = s("JNJNNNNNNNNJ");
    for (int i = 1; i <= 12; ++i)
        dm->TAFang->FieldByName(s("ANR%1").arg(i))->SetValue(geschosse.mid(i - 1, 1) == u"J" ? s("J") : QVariant());
    set(dm->TAFang, "ALT", s("J"));
    dm->Save();
    EXPECT_EQ(value(s("SELECT ANRGESCHOSSE FROM RAUCHFANG WHERE ID = 7201")).toString(), geschosse);
    // ALT is packed as well: set on its own, it is stored as FTYP 4.
    EXPECT_EQ(value(s("SELECT FTYP FROM RAUCHFANG WHERE ID = 7201")).toInt(), 4);
    // Opened again so that the fields are unpacked from the stored row and are not just the values
    // left from editing.
    open(dm->TAFang);
    QString back;
    for (int i = 1; i <= 12; ++i) back += dm->TAFang->FieldByName(s("ANR%1").arg(i))->AsString();
    EXPECT_EQ(back, geschosse);
    EXPECT_EQ(text(dm->TAFang, "ALT"), s("J"));
}

// The value is refused when it is set, not at Post, so the assignment itself throws.
TEST_F(AnlageModuleTest, InsulationClassOutsideOneToFourIsRefused)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7301, 'A1', '1')");
    dm->Transaction()->Commit();
    open(dm->TAFang);
    dm->TAFang->Edit();
    // The nearest values on either side of the allowed range 1 to 4.
    for (int v : {0, 5}) {
        try {
            set(dm->TAFang, "WAERMESCHUTZ", v);
            // Reached only if the assignment went through. The macro records a failure and throws
            // nothing, so the handler below cannot hide it.
            ADD_FAILURE() << v;
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), s("Dämmklasse von 1-4 !!"));
        }
    }
    set(dm->TAFang, "WAERMESCHUTZ", 3);
    set(dm->TAFang, "WAERMESCHUTZ", QVariant());
    // The value 3 and null were both accepted before this point; null matters because the field
    // must be allowed to be emptied again.
    dm->TAFang->Cancel();
}

// A copy keeps the descriptive values, but what identifies or tracks the single appliance starts
// afresh.
TEST_F(AnlageModuleTest, CopyOfAnApplianceSkipsItsNumbersAndReportsTheNewKey)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, TYPBEZEICHNUNG, ANLNR, HDBSTATUS, "
            "HDBERRMESS, KESSELHERSTELLER) VALUES (7401, 'A1', '1', 'G', 'Therme', 'W-9', '3', 'x', 'Vaillo')");
    dm->Transaction()->Commit();
    // A starting value that no answer can have. It separates a message that never came from one
    // that came with null, which is a valid answer at the end of this test.
    QVariant refreshed = s("none");
    TZPMessageSource listener(owner.get(), bus.get());
    listener.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_MANGEL_REFRESH) refreshed = m.Value;
    });
    TZPMessage mess;
    mess.Msg = MSG_ANLAGE_COPY;
    // The request holds the level and the key: 3 stands for an appliance, while 2 is used for a
    // flue in the selection message further down.
    mess.Value = QVariantList{3, 7401};
    dm->ZPSoruceMessage(mess);
    // The fuel kind comes from the copied row, so the question of a new appliance must not appear.
    EXPECT_EQ(questions, 0);
    ASSERT_FALSE(refreshed.isNull());
    ASSERT_NE(refreshed, QVariant(s("none")));
    dm->Save();
    // The place for the column stays open, and each check below fills it with another name.
    const QString row = s("SELECT %1 FROM FEUERSTAETTE WHERE ID = ") + refreshed.toString();
    // The designation is not copied but drawn as for a new appliance: 1 exists, so the copy is 2.
    // ANLNR and HDBERRMESS stay empty, and HDBSTATUS goes from 3 to 0.
    EXPECT_EQ(value(row.arg(s("BEZEICHNUNG"))).toString(), s("2"));
    EXPECT_EQ(value(row.arg(s("TYPBEZEICHNUNG"))).toString(), s("Therme"));
    EXPECT_EQ(value(row.arg(s("KESSELHERSTELLER"))).toString(), s("Vaillo"));
    EXPECT_TRUE(value(row.arg(s("ANLNR"))).isNull());
    EXPECT_EQ(value(row.arg(s("HDBSTATUS"))).toString(), s("0"));
    EXPECT_TRUE(value(row.arg(s("HDBERRMESS"))).isNull());

    // Nothing to copy: the explorer hears Null.
    mess.Value = QVariantList{3, 999999};
    dm->ZPSoruceMessage(mess);
    EXPECT_TRUE(refreshed.isNull());
}

// A post refused by the database must not cost the user the input: the row stays open for
// correction.
TEST_F(AnlageModuleTest, RefusedTaskKeepsItsRowAndSaysWhy)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7501, 'A1', '1')");
    dm->Transaction()->Commit();
    open(dm->TAFang);
    open(dm->TAFangAufgaben);
    dm->TAFangAufgaben->Append();
    set(dm->TAFangAufgaben, "BEZEICHNUNG", s("Sonderkehrung"));
    // The trigger stands in for a database rule and refuses only the name Verboten. Firebird fires
    // triggers in ascending position, so at 9 it comes after those with lower numbers.
    execute("CREATE OR ALTER TRIGGER AUFGABEN_TEST_VERBOTEN FOR AUFGABEN ACTIVE BEFORE INSERT POSITION 9 AS BEGIN IF "
            "(NEW.BEZEICHNUNG = 'Verboten') THEN EXCEPTION FEHLER_DEFAULT_OBJEKT; END");
    set(dm->TAFangAufgaben, "BEZEICHNUNG", s("Verboten"));
    // The failure is told twice, once to the user in a single message box and once to the caller
    // as an exception.
    EXPECT_ANY_THROW(dm->TAFangAufgaben->Post());
    EXPECT_EQ(boxes.size(), 1);
    // Still in Insert, with the refused text in place. A cancelled row would be back in Browse and
    // the correction below would have no row to work on.
    EXPECT_EQ(dm->TAFangAufgaben->State(), data::DataSetState::Insert);
    EXPECT_EQ(text(dm->TAFangAufgaben, "BEZEICHNUNG"), s("Verboten"));
    // Corrected, it is stored.
    set(dm->TAFangAufgaben, "BEZEICHNUNG", s("Sonderkehrung"));
    dm->TAFangAufgaben->Post();
    dm->Save();
    // The type was never set, so the task gets 100, the type of a task without one of its own.
    EXPECT_EQ(value(s("SELECT TERMINTYP FROM AUFGABEN WHERE REFERENZID = 7501")).toInt(), 100);
    EXPECT_EQ(value(s("SELECT REFERENZ FROM AUFGABEN WHERE REFERENZID = 7501")).toString(), s("1"));
}

TEST_F(AnlageModuleTest, TaskMarkedDoneGetsItsDoneRecord)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (7601, 'A1', '1')");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, REFERENZID, REFERENZ, PERIODE, BEZEICHNUNG) VALUES (7602, "
            "'A1', 3, 7601, '1', 12, 'Messung')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    open(dm->TAFeuerAufgaben);
    // Marks the current task of the given data set as done. The date must show there at once,
    // before Save writes the done record.
    dm->SetAufgabeErledigt(dm->TAFeuerAufgaben, s("A"), QString(), 0, 101, QDateTime(QDate(2024, 2, 3), QTime()));
    EXPECT_EQ(field(dm->TAFeuerAufgaben, "DATUMDURCHFUEHRUNG")->AsDateTime().date(), QDate(2024, 2, 3));
    dm->Save();
    EXPECT_EQ(value(s("SELECT MITARBEITER FROM TERMINERLEDIGT WHERE AUFGABENID = 7602")).toString(), s("A"));
    EXPECT_TRUE(value(s("SELECT ZEIT FROM TERMINERLEDIGT WHERE AUFGABENID = 7602")).isNull());

    // A later date more than 30 days on gives a new done record; a nearer one moves it.
    open(dm->TAFeuerAufgaben);
    dm->TAFeuerAufgaben->Edit();
    // From 3 to 20 February are 17 days, so the existing record moves.
    field(dm->TAFeuerAufgaben, "DATUMDURCHFUEHRUNG")->SetValue(QDateTime(QDate(2024, 2, 20), QTime()));
    dm->TAFeuerAufgaben->Post();
    dm->TAFeuerAufgaben->Edit();
    // From 20 February to 20 June are 121 days, well over the limit. The comparison has to start
    // from the date posted just before, not from the one first saved.
    field(dm->TAFeuerAufgaben, "DATUMDURCHFUEHRUNG")->SetValue(QDateTime(QDate(2024, 6, 20), QTime()));
    EXPECT_TRUE(field(dm->TAFeuerAufgaben, "FAELLIGBIS")->IsNull());
    dm->TAFeuerAufgaben->Post();
    dm->Save();
    EXPECT_EQ(committed(s("SELECT DATUM FROM TERMINERLEDIGT WHERE AUFGABENID = 7602 ORDER BY DATUM")).size(), 2);
    // The earliest date tells the two rules apart: 3 February would mean that the first change had
    // added a record and not moved the existing one.
    EXPECT_EQ(value(s("SELECT MIN(DATUM) FROM TERMINERLEDIGT WHERE AUFGABENID = 7602")).toDate(), QDate(2024, 2, 20));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(AnlageModuleTest, PropertyValuesAreWrittenAndReadFromTheProperty)
{
    dm->TAMaster->Edit();
    set(dm->TAMaster, "BAUJAHR", 1965);
    set(dm->TAMaster, "GEOHOEHE", 480);
    set(dm->TAMaster, "FREI3", s("Hanglage"));
    set(dm->TAMaster, "B02", s("J"));
    dm->Save();
    EXPECT_EQ(value(s("SELECT BAUJAHR FROM OBJEKT WHERE NUMMER = 'A1'")).toInt(), 1965);
    // Loading the property again replaces the values in the data set, so the checks below see what
    // the database holds.
    dm->SetObjekt(s("A1"), 2024);
    EXPECT_EQ(field(dm->TAMaster, "BAUJAHR")->AsInteger(), 1965);
    EXPECT_EQ(field(dm->TAMaster, "GEOHOEHE")->AsInteger(), 480);
    EXPECT_EQ(text(dm->TAMaster, "FREI3"), s("Hanglage"));
    EXPECT_EQ(text(dm->TAMaster, "B02"), s("J"));
    EXPECT_EQ(field(dm->TAMaster, "PERSON")->AsInteger(), 1001); // the customer's person
}

// Both refusals come from Post and leave the row in Insert, so one appended row serves for both
// checks.
TEST_F(AnlageModuleTest, RefusedValuesOfAppliancesSayWhichField)
{
    open(dm->TAFeuer);
    // Preset so that Append does not stop for the fuel question, which is not the subject here.
    dm->SetBrennstoffart(s("G"));
    dm->TAFeuer->Append();
    set(dm->TAFeuer, "PARTEIID", 999999);
    try {
        dm->TAFeuer->Post();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), s("Ungültige Wohnungsangabe"));
    }
    set(dm->TAFeuer, "PARTEIID", QVariant());
    set(dm->TAFeuer, "OBJEKT", QVariant());
    try {
        // The party was emptied before the property, so the missing property is the only reason
        // left for a refusal and its message can be checked alone.
        dm->TAFeuer->Post();
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), s("Objektnummer für Kessel nicht angegeben"));
    }
    dm->TAFeuer->Cancel();
}

TEST_F(AnlageModuleTest, MessagesOfTheExplorerAndTheWindows)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7701, 'A1', '1')");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7702, 'A1', '2')");
    // RAUCHFANG holds the designation of the flue, not its key: the text 2 connects this appliance
    // to the flue 7702.
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, TYPBEZEICHNUNG) VALUES (7703, 'A1', '1', "
            "'2', 'Therme')");
    dm->Transaction()->Commit();
    TZPMessage select;
    select.Msg = MSG_ANLAGE_SELECT;
    select.Value = QVariantList{2, 7702};
    dm->ZPSoruceMessage(select);
    // The test opened none of these data sets itself; the selection message has to open them all
    // before it moves to the row.
    for (TZPDataSet* ds : {dm->TAFang, dm->TAFeuer, dm->TAWohnung, dm->TAEmission, dm->TAErledigt})
        EXPECT_TRUE(ds->Active()) << ds->objectName().toStdString();
    EXPECT_EQ(field(dm->TAFang, "ID")->AsInteger(), 7702);
    EXPECT_EQ(field(dm->TAFeuer, "ID")->AsInteger(), 7703); // the first appliance on that flue

    TZPMessage get;
    get.Msg = MSG_GET_ANLAGE_VALUE;
    // The request names a data set and a field in square brackets. The answer comes back in Value
    // of the same message, with Handled set.
    get.Value = s("[TAFeuer.\"TYPBEZEICHNUNG\"]");
    dm->ZPSoruceMessage(get);
    EXPECT_TRUE(get.Handled);
    EXPECT_EQ(get.Value.toString(), s("Therme"));
    TZPMessage other;
    other.Msg = MSG_GET_ANLAGE_VALUE;
    other.Value = s("[TAAnderes.\"X\"]");
    dm->ZPSoruceMessage(other);
    // A name that is not one of the module's data sets is left alone, with Handled still false, so
    // the sender can tell that no answer was given.
    EXPECT_FALSE(other.Handled);

    // Without a stored measurement there is no defect to make.
    dm->HandleMangelRequest(71, QVariant());
    EXPECT_EQ(boxes, QStringList{s("Messung wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht eingetragen.")});
    // The copy tool is not part of this installation.
    boxes.clear();
    TZPMessage copy;
    copy.Msg = MSG_OPEN_COPYTOOL;
    dm->ZPSoruceMessage(copy);
    // No class is registered under the copy tool's name in this test, so the module tells the user
    // and goes on without raising an error.
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

TEST_F(AnlageModuleTest, NewTasksWalkTheTemplateOfTheirKind)
{
    // The fuel kind Ö selects the template from which the new tasks of this appliance are taken.
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, BRENNSTOFFART, PARTEIID) VALUES (7801, 'A1', '1', "
            "'Ö', NULL)");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (7802, 'A1', '1')");
    dm->Transaction()->Commit();
    open(dm->TAFeuer);
    open(dm->TAFeuerAufgaben);
    // The first template task of the oil appliance is the measurement (type 3).
    dm->TAFeuerAufgaben->Append();
    set(dm->TAFeuerAufgaben, "TERMINTYP", 3);
    set(dm->TAFeuerAufgaben, "DATUMDURCHFUEHRUNG", QDateTime(QDate(2024, 4, 1), QTime()));
    dm->TAFeuerAufgaben->Post();
    // Only the type and the done date were entered. The name, the period of 12 and the link to the
    // appliance were filled in by the module.
    EXPECT_EQ(text(dm->TAFeuerAufgaben, "BEZEICHNUNG"), s("Messung"));
    EXPECT_EQ(field(dm->TAFeuerAufgaben, "PERIODE")->AsInteger(), 12);
    EXPECT_EQ(field(dm->TAFeuerAufgaben, "REFERENZID")->AsInteger(), 7801);
    // A flue task takes the flue template's task and the type 100 when it has none.
    open(dm->TAFang);
    open(dm->TAFangAufgaben);
    // Nothing is entered for the flue task, so everything checked after its post comes from the
    // template or the defaults.
    dm->TAFangAufgaben->Append();
    dm->TAFangAufgaben->Post();
    EXPECT_EQ(text(dm->TAFangAufgaben, "BEZEICHNUNG"), s("Kehrung Fang"));
    EXPECT_EQ(field(dm->TAFangAufgaben, "TERMINTYP")->AsInteger(), 100);
    dm->Save();
    EXPECT_EQ(value(s("SELECT BEZEICHNUNG FROM AUFGABEN WHERE REFERENZID = 7801")).toString(), s("Messung"));
    // A done date given to a task that is itself new still leads to a done record, which carries
    // the key of the appliance.
    EXPECT_EQ(value(s("SELECT DATUM FROM TERMINERLEDIGT WHERE REFERENZID = 7801")).toDate(), QDate(2024, 4, 1));
    EXPECT_EQ(value(s("SELECT REFERENZ FROM AUFGABEN WHERE REFERENZID = 7802")).toString(), s("1"));
}

TEST_F(AnlageModuleTest, ModuleIsRegisteredByItsQtClassName)
{
    RegisterApplianceClasses();
    // The owner of the fixture becomes the parent and frees the module, so the test does not
    // delete it.
    TDMModuleVater* module = CreateModuleOfClass(s("TDMAnlage"), owner.get());
    ASSERT_NE(module, nullptr);
    // Qt compares with the class name in the meta-object, so this holds only while the registered
    // name and the real class name agree.
    EXPECT_TRUE(module->inherits("TDMAnlage"));
    // A module made through the registry must come back fully set up, with no further call needed
    // by whoever asked for it.
    EXPECT_TRUE(module->Constructed());
}

} // namespace
