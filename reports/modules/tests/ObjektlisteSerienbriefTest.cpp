// Serial letters of the work list on the work list fixture: the report module's object data for the
// list row (occupant, customer contact, appointment, contact kinds asked on the bus), and the window's
// letter scripts from the script table with the list's objects and functions, headless through the
// real grid frame.
#include "appliances/tests/EmissionTestSupport.h"
#include "components/controls/ZPButton.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListe.h"
#include "customers/worklist/FrameObjektListeFilter.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/office/WordProcessor.h"
#include "platform/office/ZipParts.h"
#include "platform/office/testing/OfficeFixtures.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "reports/engine/TDMScript.h"
#include "reports/modules/DatenFRObjektliste.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/search/FrameGridSuchListe.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBox>
#include <QUrl>

// Drives the serial letters of the work list without a display: the object data the report module
// adds to a list row, the script chosen by filter page, the mass mail and the data file of a
// letter. The tests create the real window, click its buttons and answer its file dialogs through
// callbacks, then read the result from script calls, files, the clipboard or a recording shell.
// Option reader, clock, task runner, registry root, script store and shell backend are shared by
// the whole process, so whatever a test or SetUp installs has to be taken out again.
class ObjektlisteSerienbriefTest : public CustomerDatabaseTest
{
public:
    // Root of the current-user registry during one test. Each test has its own fixture object, so
    // none sees values that another one stored.
    QTemporaryDir registryDir;
    // Owns the store, while SetScriptStore is handed only the raw pointer. It stays null in the
    // tests that need no script.
    std::unique_ptr<TDMScript> scripts;
    // The report module's emission calculator looks for its script beside the program.
    std::unique_ptr<emissiontest::ConfiguredFolders> folders;

    // Runs once for the suite, after the base has created the database in temp. The table has to
    // exist before the first SetUp runs the fixture statements, and creating it for each test
    // would fail the second time.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // The fixture empties the change log of the work list tests too.
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        folders = std::make_unique<emissiontest::ConfiguredFolders>();
        // The database outlives a single test, so the rows are put back to their starting state
        // for each one.
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // Scripts inserted by an earlier test would otherwise still be found under the same TYP,
        // since the tests reuse 203.
        execute("DELETE FROM SCRIPT");
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Options other than 1 read as null text. A test that needs more of them installs its own
        // reader and then has to answer option 1 as well.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
        // A fixed day and time keep results that depend on today from changing with the date of
        // the run.
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        // Database tasks are swallowed, so none runs beside the test.
        SetDatabaseTaskRunner([](const QStringList&) {});
        // Makes the report modules available by class name; CreateModuleOfClass in the first test
        // relies on it.
        RegisterReportModules();
    }
    // Removes the hooks before the objects behind them go, and calls the base last because its
    // database is still in use until then.
    void TearDown() override
    {
        // The store pointer has to be cleared before scripts is destroyed, or it would dangle
        // between the two calls.
        SetScriptStore(nullptr);
        scripts.reset();
        UnregisterReportModules();
        SetDatabaseTaskRunner(nullptr);
        SetProgramClock(nullptr);
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        folders.reset();
        CustomerDatabaseTest::TearDown();
    }

    // Returns a marker text for a missing field instead of following a null pointer. Several
    // checks expect an empty value, and a misspelt or dropped field must not pass for one.
    QString text(data::DataSet* ds, const char* field) const
    {
        data::Field* f = ds->FindField(QString::fromLatin1(field));
        return f ? f->AsString() : s("<kein Feld>");
    }
};

TEST_F(ObjektlisteSerienbriefTest, ObjectDataFollowsTheListRowWithItsAppointmentAndTheContactKinds)
{
    QObject owner;
    TDMModuleVater* made = CreateModuleOfClass(s("TDMFRObjektliste"), &owner);
    auto* report = dynamic_cast<TDMFRObjektliste*>(made);
    ASSERT_NE(report, nullptr) << "made by class name as the work list module does";

    // A list as the work list hands it in: an appointment row of L1 and the party of L1 without one.
    TZPDataSet liste(&owner);
    // List and object data share the module's database and read transaction, so a single commit
    // further down is enough for both to see changed rows.
    liste.SetDatabase(report->TAMaster->Database());
    liste.SetTransaction(report->ReadTrans);
    // Has to come before the list is opened, because the employee reaches the object data through
    // the joined column TERMINMITARBEITER.
    execute("UPDATE TERMIN SET MITARBEITER = 'B' WHERE ID = 7701");
    // Two rows come out. The first joins appointment 7701 and has no party; the second is party
    // 7501 with TID 0, for which the left join leaves the appointment columns null. Descending TID
    // puts 7701 before 0, and the checks rely on that order.
    liste.SetSelectSQL(
        s("SELECT X.OBJEKT, X.JAHR, X.PARTEIID, 0 AS LISTENTYP, T.DATUM AS TERMIN, T.VONZEIT, T.BISZEIT, "
          "T.TERMINTYP, T.MITARBEITER AS TERMINMITARBEITER FROM (SELECT 'L1' AS OBJEKT, 2026 AS JAHR, "
          "CAST(NULL AS INTEGER) AS PARTEIID, 7701 AS TID FROM RDB$DATABASE UNION ALL "
          "SELECT 'L1', 2026, 7501, 0 FROM RDB$DATABASE) X LEFT JOIN TERMIN T ON T.ID = X.TID ORDER BY X.TID "
          "DESC"));
    report->SetListe(&liste);
    liste.Open();
    // As the work list shows its appointments: with their time of day.
    dynamic_cast<TZPDateField&>(*liste.FieldByName(s("TERMIN"))).SetWithTime(true);
    // The data set can be fetched while it is still closed, and opening the list does not open it.
    // Only OpenObjektDataSet does.
    data::DataSet* objekt = report->ObjektDataSet();
    EXPECT_FALSE(objekt->Active()) << "nothing reads the object data before it is asked for";
    report->OpenObjektDataSet();

    ASSERT_EQ(text(objekt, "OBJEKT"), s("L1"));
    EXPECT_EQ(text(objekt, "TITELNAME"), s("Huber")) << "the occupant";
    EXPECT_EQ(text(objekt, "KUNDENAME1"), s("Huber")) << "the customer contact is the customer";
    EXPECT_EQ(text(objekt, "StrDatum"), s("10.04.2099"));
    EXPECT_EQ(text(objekt, "StrZeit"), s("10:00"));
    EXPECT_EQ(objekt->FieldByName(s("Stunde"))->AsInteger(), 10);
    EXPECT_EQ(objekt->FieldByName(s("Termintyp"))->AsInteger(), 1);
    // Times are whole numbers of hours times 100 plus minutes: 1000 is the 10:00 of StrZeit,
    // Stunde is its hour 10, and 1100 is the end at 11:00.
    EXPECT_EQ(objekt->FieldByName(s("TerminVonZeit"))->AsInteger(), 1000);
    EXPECT_EQ(objekt->FieldByName(s("TerminBisZeit"))->AsInteger(), 1100);
    EXPECT_EQ(text(objekt, "TerminMitarbeiter"), s("B"));
    EXPECT_EQ(text(objekt, "KUNDELAND"), QString()) << "Austria is not named";

    // Moving the list is all it takes; the object data is not reopened by hand.
    liste.Next();
    EXPECT_EQ(objekt->FieldByName(s("PARTEIID"))->AsInteger(), 7501) << "the master follows the list row";
    EXPECT_EQ(text(objekt, "TITELNAME"), s("Maier")) << "the party's own person";
    EXPECT_EQ(text(objekt, "KUNDENAME1"), s("Huber"));
    EXPECT_EQ(text(objekt, "StrDatum"), QString());
    // Without an appointment the hour is 0, which would also fit midnight. Only the null Termin
    // tells the two apart.
    EXPECT_EQ(objekt->FieldByName(s("Stunde"))->AsInteger(), 0);
    EXPECT_TRUE(objekt->FieldByName(s("Termin"))->IsNull());

    // An open contact selection answers with its kinds: the customer's person first as occupant.
    QObject kontakte;
    // Belongs to kontakte, so the source is gone from the bus when the test ends.
    auto* source = new TZPMessageSource(&kontakte, bus.get());
    source->SetOnMessage([](TZPMessage& m) {
        // Other messages travel over the same bus and have to pass unanswered.
        if (m.Msg != MSG_GET_SELECTION_SQL) return;
        m.Value = QVariantList{1, 2, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0};
        m.Result = 1;
    });
    execute("UPDATE ORT SET STAAT = 'D' WHERE ID = 801");
    // Ends the read transaction, so that the reopened list reads in a new one which includes the
    // change to ORT.
    report->ReadTrans->Commit();
    // Each opening asks again; a reopened list brings the object data back.
    liste.Close();
    liste.Open();
    // The last row is the party again. It named Maier before; with the contact kinds from the bus
    // it names Huber, and the changed country now gives a name where Austria gave none.
    liste.Last();
    EXPECT_EQ(text(objekt, "TITELNAME"), s("Huber"));
    EXPECT_EQ(text(objekt, "KUNDELAND"), s("Deutschland"));
}

// Walks through the letter panel in the order a user would: open it, choose a template, let the
// script act on the row, write the data file, copy the template. The later steps need the script
// and the template chosen earlier.
TEST_F(ObjektlisteSerienbriefTest, ChoosingATemplateLoadsThePagesScriptWithTheListsObjectsAndFunctions)
{
    // Each script returns its own number from Nummer, which is how the test can tell which one was
    // loaded.
    for (int nummer : {201, 202})
        fb::testing::execute(
            temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (?, ?, 'J')"),
            {nummer, QStringLiteral("function Nummer: Integer; begin Result := %1; end; begin end.")
                         .arg(nummer)
                         .toUtf8()});
    // Script 203 also reaches outside itself: Quelle reads the list and the object data, Status
    // calls the window's function, and the two GetAdditional functions feed the data file. Adding
    // 5 in Status shows that the call came back into the script.
    fb::testing::execute(
        temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (203, ?, 'J')"),
        {QByteArray(
            "function Nummer: Integer; begin Result := 203; end;\n"
            "function Quelle: String; begin Result := SRObjektliste.DataSet.FieldByName('OBJEKT').AsString + "
            "':' + ObjSRMaster.DataSet.FieldByName('TITELNAME').AsString; end;\n"
            "function Status(Id, S: Integer): Integer; begin Result := UpdateTerminStatus(Id, S) + 5; end;\n"
            "function GetAdditionalFieldNames: String; begin Result := ';Zusatz'; end;\n"
            "function GetAdditionalFieldValues: String; begin\n"
            "  if SRObjektliste.DataSet.FieldByName('OBJEKT').AsString = 'L2' then Result := 'Skip'\n"
            "  else Result := ';+' + SRObjektliste.DataSet.FieldByName('OBJEKT').AsString; end;\n"
            "begin end.")});
    scripts = std::make_unique<TDMScript>(temp->db());
    SetScriptStore(scripts.get());
    QTemporaryDir folder;
    const QString vorlage = folder.filePath(s("Vorlage.doc"));
    {
        QFile f(vorlage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Brief");
    }

    // The guarded pointer turns null if the window is deleted earlier, which makes the delete at
    // the end harmless.
    QPointer<TFOObjektListe> window = TFOVater::CreateForm<TFOObjektListe>();
    window->ZPSource()->SetMessageHandler(bus.get());
    window->RestorePlacement();
    TFRGridSuchListe* grid = window->FRGrid;
    QString antwort = vorlage;
    // Holds antwort by reference, so changing the variable later changes what the dialog answers.
    grid->OpenDialog = [&antwort](const QString&, const QString&, const QString&, const QString&) {
        return antwort;
    };

    // The letter panel opens with the report module bound.
    grid->BtnSerienbrief()->click();
    EXPECT_TRUE(grid->PASerienbrief()->isVisibleTo(grid));

    // Script number expected for each filter page. The services page and the general page share
    // 203, and the general page comes last so that 203 is the script left loaded.
    const struct
    {
        int page;
        int nummer;
    } seiten[] = {{TFRObjektListeFilter::PageMangel, 201},
                  {TFRObjektListeFilter::PageTermin, 202},
                  {TFRObjektListeFilter::PageLeistung, 203},
                  {TFRObjektListeFilter::PageAllgemein, 203}};
    for (const auto& seite : seiten) {
        window->FRFilter->NavPanel->setCurrentIndex(seite.page);
        grid->BtnVorlage()->click();
        ASSERT_NE(grid->Script(), nullptr) << seite.nummer;
        EXPECT_EQ(grid->Script()->CallFunction(s("Nummer"), QVariant()).toInt(), seite.nummer);
    }
    EXPECT_TRUE(grid->LblSerienbrief()->text().endsWith(vorlage));
    // The page now calls for script 201 while 203 is still loaded. Had the cancelled dialog loaded
    // anything, Nummer would return 201.
    antwort.clear();
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageMangel);
    grid->BtnVorlage()->click();
    EXPECT_EQ(grid->Script()->CallFunction(s("Nummer"), QVariant()).toInt(), 203)
        << "a cancelled choice loads nothing";
    window->FRFilter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageAllgemein);
    window->ApplyOnChange(nullptr);

    // The script sees the list, the report module's object data of the row and the status function.
    data::DataSet* list = window->DM->TAMaster;
    ASSERT_TRUE(list->Locate(s("OBJEKT"), s("L2")));
    ASSERT_NE(window->SRObjekt->DataSet(), nullptr);
    EXPECT_TRUE(window->SRObjekt->DataSet()->Active());
    // One half comes from the list row and the other from the object data, so the text is right
    // only if both stand on L2.
    EXPECT_EQ(grid->Script()->CallFunction(s("Quelle"), QVariant()), QVariant(s("L2:Egger")));
    // The script adds 5 to the result of UpdateTerminStatus, so 5 means that the function itself
    // returned 0.
    EXPECT_EQ(grid->Script()->CallFunction(s("Status"), QVariantList{7801, 104}).toInt(), 5);
    {
        TZPQuery q;
        q.SetDatabase(window->DM->TAMaster->Database());
        // The new status is not committed yet, so it can be read only inside the window's own
        // transaction.
        q.SetTransaction(window->DM->Transaction);
        q.SetSQL(s("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 7801"));
        q.ExecQuery();
        EXPECT_EQ(q.Fields(0).Value().toInt(), 104) << "pending in the window's transaction until it saves";
        q.Close();
    }
    EXPECT_TRUE(window->DM->UpdatesPending());

    // The data file: the script adds a column and skips L2.
    TZPAsciiWriter* writer = grid->AsciiWriter();
    writer->SetTrennFeld(s(";"));
    writer->Execute();
    // Header and L1 make two lines. For L2 the script returns 'Skip' in place of a value, which
    // drops the whole row.
    ASSERT_EQ(writer->Lines().size(), 2) << writer->Lines().join(u'|').toStdString();
    EXPECT_TRUE(writer->Lines().at(0).endsWith(s(";Zusatz")));
    EXPECT_TRUE(writer->Lines().at(1).contains(s("L1")));
    EXPECT_TRUE(writer->Lines().at(1).endsWith(s(";+L1")));

    // "2) Datei kopieren" makes the copy the target.
    const QString ziel = folder.filePath(s("Brief.doc"));
    grid->SaveDialog = [&ziel](const QString&, const QString&, const QString&, const QString&) {
        return ziel;
    };
    // The template chosen before the cancelled dialog is still the source of the copy.
    grid->BtnKopieren()->click();
    EXPECT_EQ(grid->Ziel(), ziel);
    QFile kopie(ziel);
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), QByteArray("Brief"));

    // The inspectors' source is active only on the measurements page.
    for (int page : {TFRObjektListeFilter::PageMessung, TFRObjektListeFilter::PageAllgemein}) {
        window->FRFilter->NavPanel->setCurrentIndex(page);
        EXPECT_EQ(window->SRPruefer->Enabled(), page == TFRObjektListeFilter::PageMessung) << page;
    }
    // Deleted while the script store, the bus and the local variables held by the dialog callbacks
    // still exist.
    delete window.data();
}

namespace {

// The parts of a zip archive by name, without the archive's time stamps.
QList<QPair<QString, QByteArray>> zipParts(const QByteArray& archive)
{
    QList<QPair<QString, QByteArray>> parts;
    const auto zip = office::ZipParts::Open(archive, 1 << 24, 1 << 26);
    // An archive that cannot be opened gives an empty list. Two such archives would compare equal,
    // so a caller has to check for an empty result first.
    if (!zip) return parts;
    // Parts keep the order of the archive, so comparing two lists compares the order of the parts
    // too.
    for (const QString& name : zip->Names()) {
        QByteArray content;
        zip->Read(name, content);
        parts.append({name, content});
    }
    return parts;
}

// Stands in for the desktop: it records what would be opened, starts nothing and reports success.
class SerienbriefShell : public ShellBackend
{
public:
    bool openUrl(const QUrl& url) override
    {
        // Local files are noted as plain paths so that a test can look for a file name; other
        // addresses, such as mail links, are kept whole.
        opened << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        opened << (QStringList{program} + arguments).join(u' ');
        return true;
    }
    // Both ways of opening end up here, so a test can count openings without knowing which one the
    // window used.
    QStringList opened;
};

} // namespace

// Runs the mail button three times: cancelled, confirmed with one valid address, and confirmed
// with none.
TEST_F(ObjektlisteSerienbriefTest, MassMailGoesToTheValidAddressesOfTheListAndSelectsTheirRows)
{
    SerienbriefShell shell;
    // The backend is held by pointer to a local object, so it has to be reset before the test
    // returns.
    Shell::setBackend(&shell);
    QPointer<TFOObjektListe> window = TFOVater::CreateForm<TFOObjektListe>();
    window->ZPSource()->SetMessageHandler(bus.get());
    window->RestorePlacement();
    TFRGridSuchListe* grid = window->FRGrid;
    data::DataSet* list = window->DM->TAMaster;
    ASSERT_TRUE(list->Active());

    // Decides how the next message box is answered, so it has to be set before the click.
    answer = mrCancel;
    grid->BtnOutlook()->click();
    EXPECT_TRUE(shell.opened.isEmpty()) << "cancelled before anything";
    EXPECT_TRUE(grid->GridMaster()->SelectedBookmarks().isEmpty());

    answer = mrOk;
    boxes.clear();
    grid->BtnOutlook()->click();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.at(0).contains(s("huber@example.at"))) << shell.opened.at(0).toStdString();
    EXPECT_FALSE(shell.opened.at(0).contains(s("egger")));
    // Each address is followed by a semicolon, including the last one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("huber@example.at;"));
    QStringList markiert;
    for (const data::Bookmark& b : grid->GridMaster()->SelectedBookmarks()) {
        // Reading the marked rows moves the list's own cursor, which is why L1 is located again
        // afterwards.
        list->GotoBookmark(b);
        markiert << list->FieldByName(s("OBJEKT"))->AsString();
    }
    EXPECT_EQ(markiert, QStringList{s("L1")}) << "L2 has no valid address and stays unselected";

    // A list without any valid address says so.
    ASSERT_TRUE(list->Locate(s("OBJEKT"), s("L1")));
    // Huber's was the only valid address, so with this one broken the list has none left. The list
    // has to be refreshed before the click to pick up the change.
    execute("UPDATE PERSON SET EMAIL = 'kaputt' WHERE ID = 5001");
    window->ApplyOnChange(nullptr);
    boxes.clear();
    grid->BtnOutlook()->click();
    // The recorder was not cleared, so the 1 is still the mail from the confirmed run.
    EXPECT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(boxes.contains(s("In der Liste waren keine Emailadressen!")))
        << boxes.join(u'|').toStdString();
    delete window.data();
    Shell::setBackend(nullptr);
}

TEST_F(ObjektlisteSerienbriefTest, EditingTheLetterWritesTheDataFileWithTheScriptAndOpensTheTarget)
{
    // The value holds an umlaut and braces on purpose: the umlaut depends on the encoding and the
    // braces have a meaning in RTF. 'SKIP' in capitals drops the row just as 'Skip' does, and the
    // texts bring no separator of their own.
    fb::testing::execute(
        temp->db(), s("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (203, ?, 'J')"),
        {QByteArray("function GetAdditionalFieldNames: String; begin Result := 'Zusatz'; end;\n"
                    "function GetAdditionalFieldValues: String; begin\n"
                    "  if SRObjektliste.DataSet.FieldByName('OBJEKT').AsString = 'L2' then Result := 'SKIP'\n"
                    "  else Result := 'Ä{' + ObjSRMaster.DataSet.FieldByName('TITELNAME').AsString + '}'; end;\n"
                    "begin end.")});
    scripts = std::make_unique<TDMScript>(temp->db());
    SetScriptStore(scripts.get());
    SerienbriefShell shell;
    Shell::setBackend(&shell);
    QTemporaryDir folder;
    QString brief = folder.filePath(s("Brief.doc"));
    // An empty template is enough here, since only its existence and its name matter.
    QFile(brief).open(QIODevice::WriteOnly);
    // Replaces the reader from SetUp, so the year has to be answered again. In the CSV case the
    // two placeholders come out as a real tab and a real line end.
    SetOptionTextReader([](int number) {
        return number == 1     ? s("2026")
               : number == 118 ? s("(TAB)")
               : number == 119 ? s("(Return)")
                               : QString();
    });

    QPointer<TFOObjektListe> window = TFOVater::CreateForm<TFOObjektListe>();
    window->ZPSource()->SetMessageHandler(bus.get());
    window->RestorePlacement();
    TFRGridSuchListe* grid = window->FRGrid;
    grid->OpenDialog = [&brief](const QString&, const QString&, const QString&, const QString&) {
        return brief;
    };
    // the letter is written into a copy of the template, named when "3) Brief bearbeiten" asks for it
    const auto kopieVon = [&folder](const QString& vorlage) {
        return folder.filePath(s("Kopie-") + QFileInfo(vorlage).fileName());
    };
    grid->SaveDialog = [&](const QString&, const QString&, const QString&, const QString&) {
        return kopieVon(brief);
    };
    grid->BtnVorlage()->click();

    // The same value in both formats: the umlaut is the byte C4 in the CSV and \'c4 in the RTF,
    // where the braces are escaped as well.
    const struct
    {
        const char* datei;
        QByteArray l1;                                            // what the line of L1 ends in
        QByteArray kopf;                                          // what the header line ends in
    } faelle[] = {{"Steuerdat.csv", "\t\xC4{Huber}", "\tZusatz"}, // Windows-1252
                  {"Steuerdat.rtf", "\\'c4\\{Huber\\}", "\\tab Zusatz"}};
    for (const auto& fall : faelle) {
        const QString datei = folder.filePath(QString::fromLatin1(fall.datei));
        // The extension of this path decides the format. The RTF path of the last round stays set
        // and is the data source of the .docx letter.
        SetProgramSetting(s("STEUERDATEI"), datei);
        shell.opened.clear();
        grid->BtnBearbeiten()->click();
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fall.datei;
        const QByteArray bytes = f.readAll();
        // the RTF data file holds its lines in one paragraph, each after " \par "
        const bool rtf = QString::fromLatin1(fall.datei).endsWith(u"rtf");
        // For RTF the closing braces are cut off and the paragraph marks turned into line ends, so
        // both formats can be checked as lines.
        const QList<QByteArray> zeilen =
            rtf ? QByteArray(bytes.left(bytes.lastIndexOf("\r\n}}"))).replace(" \\par ", "\n").split('\n')
                : bytes.split('\n');
        QList<QByteArray> inhalt;
        // Drops blank lines, the RTF opening and a lone brace. The header line and L1 have to
        // remain.
        for (const QByteArray& z : zeilen)
            if (!z.trimmed().isEmpty() && !z.startsWith("{\\rtf") && z.trimmed() != "}")
                inhalt << z.trimmed();
        ASSERT_EQ(inhalt.size(), 2) << fall.datei << " " << zeilen.join('|').toStdString() << " (L2 skipped)";
        EXPECT_TRUE(inhalt.at(0).endsWith(fall.kopf)) << inhalt.at(0).toStdString();
        EXPECT_TRUE(inhalt.at(1).contains("L1")) << inhalt.at(1).toStdString();
        EXPECT_TRUE(inhalt.at(1).endsWith(fall.l1)) << inhalt.at(1).toStdString();
        ASSERT_EQ(shell.opened.size(), 1) << fall.datei;
        EXPECT_TRUE(shell.opened.at(0).contains(kopieVon(brief))) << shell.opened.at(0).toStdString();
    }
    // a .docx letter opened by the desktop's program names the data file as its mail-merge source
    const QByteArray letter = office::testing::DocxLetter("<w:zoom w:percent=\"100\"/>");
    brief = folder.filePath(s("Brief.docx"));
    ASSERT_TRUE(office::testing::WriteFile(brief, letter));
    grid->BtnVorlage()->click();
    shell.opened.clear();
    grid->BtnBearbeiten()->click();
    const QString datei = folder.filePath(s("Steuerdat.rtf"));
    // Compared by their parts: a zip archive stamps each part with the time it was written.
    const auto written = zipParts(office::testing::ReadFile(kopieVon(brief)));
    EXPECT_FALSE(written.isEmpty()) << "the copy is a .docx";
    // The expected archive is built with the program's own function, so this proves that the
    // button applied it to the template with the right data file, not what the function writes.
    EXPECT_EQ(written, zipParts(office::WithMailMergeSource(letter, datei, nullptr)));
    EXPECT_EQ(office::testing::ReadFile(brief), letter) << "the template stays as it was";
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.at(0).contains(kopieVon(brief))) << shell.opened.at(0).toStdString();
    // Takes the data file path out again, as it points into a folder that is deleted with this
    // test.
    SetProgramSetting(s("STEUERDATEI"), QVariant());
    delete window.data();
    Shell::setBackend(nullptr);
}
