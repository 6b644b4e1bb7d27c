// Template commands on a database with the whole schema. Scripts: loaded from table SCRIPT by number
// and from the script folder by name, their functions run by execscript, template commands run by the
// script, the two error messages, a script that cancels the run, and OnPost and CleanUp. Filters over a
// property's appliances that drop records only from what the data set holds.
#include "documents/templates/tests/TemplateTestSupport.h"

#include "reports/engine/tests/RtfTestSupport.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/MemTable.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "reports/engine/TDMScript.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace templatetest;

namespace {

// The test fixture stores this script as number 7. Posts is a global of the script, so what OnPost
// appends and CleanUp writes can be read back later through Gepostet. The results 'error' and
// 'CANCEL' are ordinary strings to the script; execscript gives them their meaning.
const char* const kScript =
    "var Posts: String;\n"
    "function Ausgeben(A, B, C, D: Variant): Variant;\n"
    "begin ExecuteFunction('ausgabe', A, B); Result := ''; end;\n"
    "function Fehler(A, B, C, D: Variant): Variant; begin Result := 'error'; end;\n"
    "function Abbruch(A, B, C, D: Variant): Variant; begin Result := 'CANCEL'; end;\n"
    "function Wert(A, B, C, D: Variant): Variant; begin Result := 'aus ' + A; end;\n"
    "function Gepostet(A, B, C, D: Variant): Variant; begin Result := Posts; end;\n"
    "function Quelle(A, B, C, D: Variant): Variant; begin Result := SRFeuer.Name; end;\n"
    "procedure OnPost(N: Integer); begin Posts := Posts + IntToStr(N); end;\n"
    "procedure CleanUp; begin Posts := 'aufgeraeumt'; end;\n"
    "begin end.";

class TemplateScripts : public ModuleDatabaseTest
{
protected:
    // The base class must set up first, because each later step needs temp->db(). Deleting the
    // rows of SCRIPT leaves the two scripts inserted here as the only ones.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        fb::testing::execute(temp->db(), s("DELETE FROM SCRIPT"));
        fb::testing::execute(temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (?, ?, 'J')"),
                             {7, QByteArray(kScript)});
        // Script 8 has no expression after the assignment, so it cannot compile. The error test
        // needs it for the second message.
        fb::testing::execute(temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (?, ?, 'J')"),
                             {8, QByteArray("function Kaputt: Integer; begin Result := ; end;")});
        store = std::make_unique<TDMScript>(temp->db());
        editor = std::make_unique<ScriptedEditor>();
        source = std::make_unique<TSRCRtf>();
    }
    // The objects go in reverse order of creation and before the base class tears down, because
    // the script store was built on its database. The setting SKRIPT is cleared so that no later
    // test looks in a temporary folder that is gone.
    void TearDown() override
    {
        source.reset();
        editor.reset();
        store.reset();
        SetProgramSetting(s("SKRIPT"), QVariant());
        ModuleDatabaseTest::TearDown();
    }

    // Each call writes a new numbered template file but runs it on the same source, so a script
    // loaded by one run is still there for a later call(). The result is compared as plain text
    // without the RTF around it.
    QString runText(const QString& body)
    {
        source->SetVorlage(WriteTemplate(folder, s("Vorlage%1.rtf").arg(++files), body));
        source->Execute();
        return rtftest::UnrtfText(source->GetResult());
    }
    // Runs a script function directly, without a template. It needs a ladescript on the same
    // source first. The list is a named variable because ExecuteTag takes it by non-const
    // reference.
    QVariant call(const QString& function)
    {
        TArgList args{function};
        return source->ExecuteTag(s("execscript"), args, 1);
    }

    QTemporaryDir folder;
    int files = 0;
    std::unique_ptr<TDMScript> store;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<TSRCRtf> source;
};

// Ausgeben passes 'J' and 'jn' on to the template command ausgabe, which writes "Ja"; its own
// result is empty and adds nothing. Wert returns "aus x", which the outer ausgabe writes.
TEST_F(TemplateScripts, ScriptFunctionsRunTemplateCommandsAndGiveValues)
{
    EXPECT_EQ(runText(s("[{\\v ladescript(7);}{\\v execscript('Ausgeben', 'J', 'jn');}|"
                        "{\\v ausgabe(execscript('Wert', 'x'));}]")),
              s("[Ja|aus x]"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // every data source of the template source is known to the script under its name
    EXPECT_EQ(call(s("Quelle")).toString(), s("SRFeuer"));
}

TEST_F(TemplateScripts, ByNameTheScriptComesFromTheScriptFolder)
{
    QTemporaryDir scripts;
    QFile file(scripts.filePath(s("Vorlagen.pas")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("function Wert(A, B, C, D: Variant): Variant; begin Result := 'Datei ' + A; end; begin end.");
    // Closing flushes the buffered text to disk, so the template run below reads a complete
    // script. The template names the script without the extension .pas.
    file.close();
    SetProgramSetting(s("SKRIPT"), scripts.path());
    EXPECT_EQ(runText(s("[{\\v ladescript('Vorlagen');}{\\v ausgabe(execscript('Wert', '1'));}]")),
              s("[Datei 1]"));
    // without a loaded script execscript gives nothing
    auto other = std::make_unique<TSRCRtf>();
    TArgList args{s("Wert")};
    EXPECT_FALSE(other->ExecuteTag(s("execscript"), args, 1).isValid());
}

// A result of 'error' shows a message but the run goes on, so the x after it is still written.
// 'CANCEL' ends the run without a message.
TEST_F(TemplateScripts, ErrorsAreReportedAndCancelStopsTheRun)
{
    EXPECT_EQ(runText(s("[{\\v ladescript(7);}{\\v execscript('Fehler');}x]")), s("[x]"));
    EXPECT_EQ(boxes, QStringList{s("ACHTUNG:\r\nFehler beim Ausführen der Funktion Fehler")});
    boxes.clear();
    // An answer is ready, so an input question that was reached would be recorded and answered.
    // The empty list of questions therefore shows that the run ended before eingabe.
    editor->answers = {{IBefundEditor::ResultNext, s("a")}};
    runText(s("[{\\v ladescript(7);}{\\v execscript('Abbruch');}{\\v eingabe('danach');}]"));
    EXPECT_TRUE(source->Cancelled);
    EXPECT_TRUE(editor->asked.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    // The comparison is with the whole list of messages: loading and calling the broken script
    // together give exactly one.
    EXPECT_EQ(runText(s("[{\\v ladescript(8);}{\\v execscript('Kaputt');}]")), s("[]"));
    EXPECT_EQ(boxes, QStringList{s("ACHTUNG:\r\nFehler beim Compilieren des Scripts")});
}

TEST_F(TemplateScripts, OnPostNamesTheDataSetAndFinishCleansUp)
{
    TSRCRtf& src = *source;
    // The position in this array is the number OnPost must receive, from 0 for SRObjekt to 6 for
    // SRFeuerAufgabe. Reordering the array changes the expected text.
    TZPDataSource* sources[] = {src.SRObjekt, src.SRFang,        src.SRFeuer,       src.SREmission,
                                src.SRMangel, src.SRFangAufgabe, src.SRFeuerAufgabe};
    std::vector<std::unique_ptr<data::MemTable>> tables;
    for (TZPDataSource* s : sources) {
        tables.push_back(std::make_unique<data::MemTable>());
        s->SetDataSet(tables.back().get());
    }
    data::MemTable other;
    TArgList args{7};
    source->ExecuteTag(s("ladescript"), args, 1);
    // Posting from 6 down to 0 makes Posts "6543210", so a wrong number for one data set shows at
    // its place. The table that belongs to no source must add no digit.
    for (int i = 6; i >= 0; --i)
        source->DataSetPosted(*tables[size_t(i)]);
    source->DataSetPosted(other);
    EXPECT_EQ(call(s("Gepostet")).toString(), s("6543210"));
    source->Finish();
    EXPECT_EQ(call(s("Gepostet")).toString(), s("aufgeraeumt"));
    // The tables are locals and go at the end of the test, while the source lives until TearDown,
    // so they are detached first.
    for (TZPDataSource* s : sources)
        s->SetDataSet(nullptr);
}

// The select holds 1, 2 and 3. The filter on Gas leaves 1 and 3, the search for 2 then finds
// nothing and the field still gives 1, and filteroff brings back 123.
TEST_F(TemplateScripts, FilterDropsHeldRecordsUntilFilterOff)
{
    fb::testing::execute(temp->db(), s("DELETE FROM FEUERSTAETTE"));
    // The columns are name, type and property; the insert below takes them in another order.
    // Appliance 4 is also Gas but belongs to O2, so it would show up if a command looked beyond
    // the records of the data set.
    const char* rows[][3] = {{"1", "Gas", "O1"}, {"2", "Öl", "O1"}, {"3", "Gas", "O1"}, {"4", "Gas", "O2"}};
    for (const auto& r : rows)
        fb::testing::execute(
            temp->db(), s("INSERT INTO FEUERSTAETTE (OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (?, ?, ?)"),
            {QString::fromUtf8(r[2]), QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    // Declared before the data set so that it is destroyed after it.
    fb::Transaction tr(temp->db());
    fb::FibDataSet feuer;
    feuer.SetDatabase(&temp->db());
    feuer.SetTransaction(&tr);
    feuer.SetSelectSQL(s("SELECT BEZEICHNUNG, TYPBEZEICHNUNG FROM FEUERSTAETTE WHERE OBJEKT = 'O1' "
                         "ORDER BY BEZEICHNUNG"));
    feuer.Open();
    source->SRFeuer->SetDataSet(&feuer);
    const QString loop = s("{\\v loop('feuerstätte');}{\\v feuerstätte.BEZEICHNUNG;}{\\v endloop;}");
    EXPECT_EQ(runText(s("[%1|{\\v filter('feuerstätte.TYPBEZEICHNUNG', 'Gas');}%1|"
                        "{\\v suchen('feuerstätte.BEZEICHNUNG', '2');}{\\v feuerstätte.BEZEICHNUNG;}|"
                        "{\\v filteroff('feuerstätte');}%1]")
                          .arg(loop)),
              s("[123|13|1|123]"));
    // the database keeps every appliance
    feuer.Close();
    feuer.Open();
    EXPECT_EQ(feuer.RecordCount(), 3);
    // Both commands lack a parameter. Each writes its message into the document, and the one for
    // filteroff also names FILTER, hence two matches.
    EXPECT_EQ(runText(s("[{\\v filter('feuerstätte.TYPBEZEICHNUNG');}{\\v filteroff();}]"))
                  .count(s("Zu wenig Parameter im Befehl FILTER")),
              2);
    // The data set is a local that goes before the source does, so the source must let go of it
    // here.
    source->SRFeuer->SetDataSet(nullptr);
}

} // namespace
