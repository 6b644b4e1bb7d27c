// The template commands that work through the object input module on a database with the whole
// schema: mail-merge addresses and where their data file may come from, finding numbers, the
// appliance explorer's question, the PDF form filler, and the commands that do nothing without their
// module.
#include "documents/templates/tests/TemplateTestSupport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "appliances/data/DatenAnlage.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "documents/modules/DatenBlobBasis.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/modules/TDMModuleVater.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace templatetest;

namespace cmdstandin {

// Modules of the property window the commands reach by class name, with what they were asked to do.
class TDMBasisFeuerbeschau : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit TDMBasisFeuerbeschau(QObject* owner) : TDMModuleVater(owner) {}
    // Q_INVOKABLE enters the method in the meta-object, so it can be called by its name. Each call
    // is logged as "first:second", for example "12:5".
    Q_INVOKABLE void SetTerminStatus(const QVariant& ErledigtID, const QVariant& StatusID)
    {
        calls << ErledigtID.toString() + u':' + StatusID.toString();
    }
    QStringList calls;
};

class Angebot : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit Angebot(QObject* owner) : TDMModuleVater(owner)
    {
        auto* master = new data::MemTable(this);
        master->setObjectName(QStringLiteral("TAMaster"));
        master->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        master->CreateDataSet();
        master->AppendRecord({3});
        // The registered factory creates the module, not the test, so this pointer is the test's
        // way to it. It is valid only as long as the owner of the module lives.
        last = this;
    }
    Q_INVOKABLE void SetDruckstatus(const QVariant& AngebotID, int Bits)
    {
        calls << AngebotID.toString() + u':' + QString::number(Bits);
    }
    QStringList calls;
    static inline Angebot* last = nullptr;
};

class Anlage : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit Anlage(QObject* owner) : TDMModuleVater(owner)
    {
        auto* fang = new data::MemTable(this);
        fang->setObjectName(QStringLiteral("TAFang"));
        fang->FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
        fang->FieldDefs().Add(QStringLiteral("Z01"), data::FieldType::Integer);
        fang->CreateDataSet();
        fang->AppendRecord({1, 1});
        // Here the table is kept, not the module, because the test only reads the field Z01.
        last = fang;
    }
    static inline data::MemTable* last = nullptr;
};

class Befund : public TDMModuleVater
{
    Q_OBJECT
public:
    explicit Befund(QObject* owner) : TDMModuleVater(owner) { last = this; }
    static inline Befund* last = nullptr;
};

} // namespace cmdstandin

namespace {

// Builds a table with one integer column and one record per value; an empty QVariant gives a
// record without a value. The cursor ends on the first record, so code that reads the current
// record gets the first value of the list.
std::unique_ptr<data::MemTable> memTable(const char* column, const QList<QVariant>& values)
{
    auto t = std::make_unique<data::MemTable>();
    t->FieldDefs().Add(QString::fromLatin1(column), data::FieldType::Integer);
    t->CreateDataSet();
    for (const QVariant& v : values)
        t->AppendRecord({v});
    t->First();
    return t;
}

// The template source on the object input module, its occupant, customer and parties from tables of
// the test.
class AdressSource : public TSRCRtf
{
public:
    // The tables belong to the test and must outlive their use here. A null pointer leaves the
    // data source as the base class connected it.
    data::DataSet *master = nullptr, *kunde = nullptr, *wohnung = nullptr;
    // The base class connects first and the tables of the test replace its data sets afterwards.
    // In the other order the base class could overwrite them.
    void ConnectBefundForm() override
    {
        TSRCRtf::ConnectBefundForm();
        if (master) SRMaster->SetDataSet(master);
        if (kunde) SRKunde->SetDataSet(kunde);
        if (wohnung) SRWohnung->SetDataSet(wohnung);
    }
};

// The owner holds the source and the modules that the tests create, so one reset in TearDown
// removes them together.
class TemplateModuleCommands : public ModuleDatabaseTest
{
protected:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Option 1 is the only one with a text. Its "2024" matches the JAHR of the findings that
        // the number test inserts.
        SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
        editor = std::make_unique<ScriptedEditor>();
        owner = std::make_unique<QObject>();
        // A plain pointer, because the owner deletes the source as its child. One test deletes it
        // earlier; a QObject then leaves its parent's list, so it is not deleted twice.
        source = new AdressSource;
        source->setParent(owner.get());
    }
    void TearDown() override
    {
        // The owner goes first, so the source and the modules are destroyed while the editor and
        // the database are still there.
        owner.reset();
        // Tests register these names with their own factories. Left registered, they would give
        // modules to tests that expect none.
        for (const char* name : {"TDMAnlage", "TDMAngebot", "TDMBefund"})
            UnregisterModuleClass(QString::fromLatin1(name));
        editor.reset();
        SetOptionTextReader(nullptr);
        // The last finding number is kept outside the fixture, so it has to be cleared for the
        // next test.
        SetLastFindingNumber(QVariant());
        ModuleDatabaseTest::TearDown();
    }
    QString runText(const QString& body)
    {
        source->SetVorlage(WriteTemplate(folder, s("Vorlage%1.rtf").arg(++files), body));
        source->Execute();
        return rtftest::UnrtfText(source->GetResult());
    }
    // Tests with tables of their own set them on the source before this call. The module becomes a
    // child of the owner and goes with it.
    void connectEingabe() { source->SetSource(CreateDataModule<TDMObjektEingabe>(owner.get())); }

    QTemporaryDir folder;
    int files = 0;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<QObject> owner;
    AdressSource* source = nullptr;
};

// Person 1 comes in as occupant, 2 as customer and 3 as party. The stream must hold the data
// file's heading line and then one line per address, in the order the command names them.
TEST_F(TemplateModuleCommands, AdresseAppendsOneLinePerAddressToTheDataFileOfTheTemplatesFolder)
{
    execute("INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (1, '4020', 'A', 'Linz')");
    execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (1, 'Hauptstraße', 1)");
    execute("INSERT INTO PERSON (ID, ANREDE, TITEL, NAME1, NAME2, ADRESSE, HNR, TEL1, EMAIL, KTONR) VALUES "
            "(1, 'Herr', 'Ing.', 'Meier', 'Hans', 1, 5, '0732 1', 'm@x.at', '123')");
    execute("INSERT INTO PERSON (ID, ANREDE, NAME1) VALUES (2, 'Frau', 'Kunde')");
    execute("INSERT INTO PERSON (ID, NAME1) VALUES (3, 'Partei')");
    auto master = memTable("BEWOHNER", {1});
    auto kunde = memTable("PERSON", {2});
    // The party table has three records, but person 0 and the empty value must give no line.
    auto wohnung = memTable("PERSON", {3, 0, QVariant()});
    source->master = master.get();
    source->kunde = kunde.get();
    source->wohnung = wohnung.get();
    connectEingabe();
    QFile data(folder.filePath(s("daten.txt")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    // The heading ends with a line break, so the first address starts on a line of its own.
    data.write("\"Anrede\"\t\"Titel\"\r\n");
    data.close();

    const QString field = s("{\\field{\\*\\fldinst { DATA \"%1\" }}{\\fldrslt x}}").arg(data.fileName());
    runText(field + s("{\\v adresse('objekt, kunde, partei');}"));
    const QList<QByteArray> lines = editor->stream.split('\n');
    // Splitting gives five parts: the heading, three addresses and the empty rest after the last
    // line break.
    ASSERT_EQ(lines.size(), 5) << editor->stream.toStdString();
    EXPECT_EQ(lines.at(0), QByteArray("\"Anrede\"\t\"Titel\"\r"));
    // A line has 16 quoted values with a tab between them. Street and house number share one
    // value, "Hauptstraße 5", and missing values stay as empty quotes.
    EXPECT_EQ(
        QString::fromUtf8(lines.at(1)),
        s("\"Herr\"\t\"Ing.\"\t\"Meier\"\t\"Hans\"\t\"\"\t\"Hauptstraße 5\"\t\"A\"\t\"4020\"\t\"Linz\"\t"
          "\"0732 1\"\t\"\"\t\"\"\t\"m@x.at\"\t\"\"\t\"123\"\t\"\"\r"));
    // Person 2 has no address record, yet the line still has 15 tabs, so the columns keep their
    // places under the headings.
    EXPECT_EQ(lines.at(2).count('\t'), 15);
    EXPECT_TRUE(lines.at(2).startsWith("\"Frau\"\t\"\"\t\"Kunde\""));
    EXPECT_TRUE(lines.at(3).startsWith("\"\"\t\"\"\t\"Partei\""));
    EXPECT_EQ(lines.at(4), QByteArray());

    // a data file named with the folder of the machine that wrote the template is found by its name in
    // the template's folder
    editor->stream.clear();
    // The upper-case KUNDE selects the same address as the lower-case kunde above. The backslashes
    // of the path are doubled in the template because RTF escapes them.
    runText(s("{\\field{\\*\\fldinst { DATA \"C:\\\\Vorlagen\\\\daten.txt\" }}{\\fldrslt x}}"
              "{\\v adresse('KUNDE');}"));
    EXPECT_TRUE(editor->stream.startsWith("\"Anrede\"\t\"Titel\"\r\n\"Frau\""))
        << editor->stream.toStdString();

    // a data file of another folder is not read: the stream starts empty
    QTemporaryDir elsewhere;
    QFile secret(elsewhere.filePath(s("geheim.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("geheim\r\n");
    secret.close();
    // The old content must go as well: the stream has to begin with the address and not with
    // "alt".
    editor->stream = "alt";
    runText(s("{\\field{\\*\\fldinst { DATA \"%1\" }}{\\fldrslt x}}{\\v adresse('KUNDE');}")
                .arg(secret.fileName()));
    EXPECT_FALSE(editor->stream.contains("geheim"));
    EXPECT_TRUE(editor->stream.startsWith("\"Frau\"")) << editor->stream.toStdString();

    // without a data file name, or without any address, nothing is prepared
    editor->stream.clear();
    // The runs above created the stream, and the editor remembers that. Only after this reset does
    // the flag show whether one of the next two runs creates it again.
    editor->hasStream = false;
    runText(s("{\\v adresse('KUNDE');}"));
    runText(field + s("{\\v adresse('NIEMAND');}"));
    EXPECT_FALSE(editor->hasStream);
}

struct DataNameCase
{
    // An RTF fragment and the data file name expected from it, empty where the fragment has no
    // DATA instruction.
    const char* document;
    const char* name;
};

TEST_F(TemplateModuleCommands, TheDataFileNameComesFromTheFirstDataFieldInstruction)
{
    // The fourth name contains a line break and a tab character, and both are dropped to give
    // "c.txt". In the fifth, DATA is only the name of a merge field and not the instruction, so
    // there is no file name.
    const DataNameCase cases[] = {
        // of each doubled backslash one is kept
        {"{\\field{\\*\\fldinst { DATA \"C:\\\\Daten\\\\a.txt\" }}}", "C:\\Daten\\a.txt"},
        {"{\\field{\\*\\fldinst { DATA \"C:\\\\\\\\Daten\" }}}", "C:\\\\Daten"},
        {"{\\field{\\*\\fldinst { MERGEFIELD Name }}}{\\field{\\*\\fldinst { DATA \"b.txt\" }}}", "b.txt"},
        {"{\\field{\\*\\fldinst { DATA \"c\r\n.t\txt\" }}}", "c.txt"},
        {"{\\field{\\*\\fldinst { MERGEFIELD DATA }}}", ""},
        {"kein Feld", ""},
    };
    for (const DataNameCase& c : cases)
        EXPECT_EQ(TSRCRtf::MailMergeDataName(QString::fromUtf8(c.document)), QString::fromUtf8(c.name))
            << c.document;
    // Only the folder of this path matters for the checks below; the template itself is never
    // written.
    source->SetVorlage(folder.filePath(s("v.rtf")));
    const QString here = QDir(folder.path()).filePath(s("d.txt"));
    EXPECT_EQ(source->MailMergeDataFile(s("d.txt")), here);
    EXPECT_EQ(source->MailMergeDataFile(here), here);
    // whatever folder the name gives, the file is looked for in the template's own folder
    EXPECT_EQ(source->MailMergeDataFile(folder.path() + s("/../x/d.txt")), here);
    EXPECT_EQ(source->MailMergeDataFile(s("C:\\Daten\\d.txt")), here);
    EXPECT_EQ(source->MailMergeDataFile(s("/etc/passwd")), QDir(folder.path()).filePath(s("passwd")));
    // A path that ends in a separator, or is only "..", has no file name part, so the result is
    // empty and not the folder.
    EXPECT_EQ(source->MailMergeDataFile(s("C:\\Daten\\")), QString());
    EXPECT_EQ(source->MailMergeDataFile(s("..")), QString());
}

// The highest number of kind Befund is 4, so the next is 5. With 'alle' the 9 of the other kind
// counts too, which gives 10.
TEST_F(TemplateModuleCommands, NeueNummerDrawsTheNextFindingNumberOfTheKind)
{
    execute("INSERT INTO BEFUND (ID, JAHR, ART, NR) VALUES (1, 2024, 'Befund', 4)");
    execute("INSERT INTO BEFUND (ID, JAHR, ART, NR) VALUES (2, 2024, 'Anderes', 9)");
    // without the object input module nothing is drawn
    EXPECT_EQ(runText(s("[{\\v speichern('Befund');}{\\v neuenummer('JAHR');}]")), s("[]"));
    connectEingabe();
    EXPECT_EQ(runText(s("[{\\v speichern('Befund');}{\\v neuenummers('jahr');}]")), s("[5]"));
    EXPECT_EQ(LastFindingNumber().toInt(), 5);
    EXPECT_EQ(runText(s("[{\\v speichern('Befund');}{\\v neuenummer('JAHR', 'alle');}]")), s("[10]"));
    // every run starts without a number
    runText(s("x"));
    EXPECT_TRUE(LastFindingNumber().isNull());
}

// The question is recorded with kind 4, and its answer "Ja" leaves no text in the document.
// StartPDF stores the form name and cancels the run, so the eingabe after it is never asked
// although an answer is ready.
TEST_F(TemplateModuleCommands, CheckAnlageAsksWhetherToGoOnAndStartPdfStopsTheRun)
{
    editor->answers = {{IBefundEditor::ResultNext, s("Ja")}};
    EXPECT_EQ(runText(s("[{\\v checkanlage;}]")), s("[]"));
    ASSERT_EQ(editor->asked.size(), 1);
    EXPECT_EQ(editor->asked.first().Name, s("Bitte legen Sie jetzt die neuen Fänge und Kessel an. Weiter?"));
    EXPECT_EQ(editor->asked.first().Kind, 4);

    editor->asked.clear();
    editor->answers = {{IBefundEditor::ResultNext, s("a")}};
    runText(s("[{\\v StartPDF('Formular.pdf');}{\\v eingabe('danach');}]"));
    EXPECT_EQ(source->PdfForm, s("Formular.pdf"));
    EXPECT_TRUE(source->Cancelled);
    EXPECT_TRUE(editor->asked.isEmpty());
}

// The object input module is connected, but this test registers none of the modules that the
// commands need. They must pass without text or message, while einheitändern still returns its
// second argument, 2.
TEST_F(TemplateModuleCommands, CommandsWithoutTheirModuleDoNothing)
{
    connectEingabe();
    EXPECT_EQ(runText(s("[{\\v updterminstat(1, 2);}{\\v druckeangebot(1);}{\\v neuemessung('1;01.02.2024');}"
                        "{\\v registerdspost;}{\\v ausgabe(einheitändern('Leckrate', 2));}]")),
              s("[2]"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(TemplateModuleCommands, CommandsReachTheModulesOfThePropertyWindow)
{
    RegisterModuleClass(s("TDMAnlage"),
                        [](QObject* o) -> TDMModuleVater* { return new cmdstandin::Anlage(o); });
    RegisterModuleClass(s("TDMBefund"),
                        [](QObject* o) -> TDMModuleVater* { return new cmdstandin::Befund(o); });
    RegisterModuleClass(s("TDMAngebot"),
                        [](QObject* o) -> TDMModuleVater* { return new cmdstandin::Angebot(o); });
    auto* angebot = CreateDataModule<TDMObjektAngebot>(owner.get());
    source->SetSource(angebot);
    // This module does not come from a registered factory: the test creates it on the same owner
    // and gives it the transaction of the offer module.
    auto* feuerbeschau = new cmdstandin::TDMBasisFeuerbeschau(owner.get());
    feuerbeschau->SetTransaction(angebot->Transaction());

    // the leak-rate unit: only "Leckrate" with 1 to 3 sets Z01 of the flue; the value is P2 each time
    EXPECT_EQ(
        runText(
            s("[{\\v ausgabe(einheitändern('Leckrate', 3));}|{\\v ausgabe(einheitändern('Leckrate', 4));}|"
              "{\\v ausgabe(einheitändern('Druck', 2));}]")),
        s("[3|4|2]"));
    ASSERT_TRUE(cmdstandin::Anlage::last);
    // Z01 was 1 at the start. The value 3 shows that the first command wrote and that neither the
    // 4 nor the 'Druck' command changed it afterwards.
    EXPECT_EQ(cmdstandin::Anlage::last->FieldByName(s("Z01"))->AsInteger(), 3);

    // With one argument druckeangebot takes it as the bits and the offer from TAMaster, which
    // gives "3:2". With two, the first is the offer, which gives "7:4".
    runText(s("{\\v updterminstat(12, 5);}{\\v druckeangebot(2);}{\\v druckeangebot(7, 4);}"));
    EXPECT_EQ(feuerbeschau->calls, QStringList{s("12:5")});
    ASSERT_TRUE(cmdstandin::Angebot::last);
    EXPECT_EQ(cmdstandin::Angebot::last->calls, (QStringList{s("3:2"), s("7:4")}));

    // speichern hands the finding kind and the proposed name to the findings module
    runText(s("{\\v speichern('Kehrbefund', '', 'Befund vom Tag');}"));
    ASSERT_TRUE(cmdstandin::Befund::last);
    EXPECT_EQ(cmdstandin::Befund::last->property("BefundArt").toString(), s("Kehrbefund"));
}

// Property EIGEN leads through GEMEINDENR 1 to the municipality Graz. The first command writes 1
// before Graz although its argument names gemeinde first, each on its own line.
TEST_F(TemplateModuleCommands, GemeindeEinfuegenInsertsTheMunicipalityOfTheProperty)
{
    execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (800, '8010', 'Graz')");
    execute("INSERT INTO PERSON (ID, NAME1) VALUES (900, 'Magistrat Graz')");
    execute("INSERT INTO GEMEINDE (NR, GEMEINDE, PERSON) VALUES (1, 'Graz', 900)");
    // the occupant's address takes part in the municipality's query
    execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (850, 'Weg', 800)");
    execute("INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (910, 'Bewohner', 850)");
    execute("INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, GEMEINDENR) VALUES (920, 'EIGEN', 910, 1)");
    data::MemTable master;
    // The master record has nothing but the number of the property, so the municipality has to be
    // found through it.
    master.FieldDefs().Add(s("NUMMER"), data::FieldType::String, 10);
    master.CreateDataSet();
    master.AppendRecord({s("EIGEN")});
    source->master = &master;
    connectEingabe();
    EXPECT_EQ(runText(s("[{\\v gemeindeeinfügen('gemeinde;GEMNR');}|{\\v gemeindeeinfügens('GEMNR');}]")),
              s("[1\nGraz|1]"));
    // The table is a local of this test while the source lives until TearDown, so the pointer must
    // not stay behind.
    source->master = nullptr;
}

TEST_F(TemplateModuleCommands, RegisterDsPostHooksTheApplianceModuleUntilFinish)
{
    RegisterModuleClass(s("TDMAnlage"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TDMAnlage>(o); });
    auto* eingabe = CreateDataModule<TDMObjektEingabe>(owner.get());
    source->SetSource(eingabe);
    // A QPointer becomes null when its object is destroyed. The check after the source is deleted
    // can therefore tell that the module is still alive before its hook is read.
    QPointer<TDMAnlage> anlage = qobject_cast<TDMAnlage*>(eingabe->GetAnlage());
    ASSERT_TRUE(anlage);
    runText(s("{\\v registerdspost;}"));
    EXPECT_TRUE(bool(anlage->TemplateBeforePost));
    source->Finish();
    EXPECT_FALSE(bool(anlage->TemplateBeforePost));
    // a source that goes takes its hook with it
    runText(s("{\\v registerdspost;}"));
    // Deleting the source also takes it out of the owner's children, so TearDown does not delete
    // it again.
    delete source;
    source = nullptr;
    ASSERT_TRUE(anlage);
    EXPECT_FALSE(bool(anlage->TemplateBeforePost));
}

} // namespace

#include "TemplateModuleCommandsTest.moc"
