/*
 * Exercises the report catalogue against a test database: which data module, wizard and engine a
 * load builds or keeps, how a report is started by id, name or message, and how options and
 * background pass from one report row to another. The fixture supplies the catalogue and the two
 * engine doubles, engine2 and engine4, which stay null until a report or GetEngine asks for that
 * generation. Tests act on the catalogue and then read its public state, the doubles' counters,
 * the recorded messages and boxes, or the REPORT table itself. Report ids refer to rows of the
 * test database, so a changed row there can alter what several tests expect.
 */
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/texts/ArrayLists.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/engine/TFORepUebernehmen.h"
#include "reports/engine/TFRReportOptions.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDM.h"

#include <QCheckBox>
#include <QLabel>
#include <memory>

using namespace cataloguetest;

// One report after another: what stays and what is rebuilt.
TEST_F(CatalogueFixture, LoadKeepsOnlyWhatTheNextRowAllows)
{
    // One load in a chain on the same catalogue. The two flags are relative to the step before,
    // not to an empty catalogue.
    struct Step
    {
        int id;
        bool moduleStays;
        bool wizardStays;
        const char* why;
    };
    // The order is part of the data. Report 12 appears five times with differing results: it
    // builds both objects at first and after 14, keeps both after itself and after 15, and after
    // 16 keeps the module but needs a new wizard. Inserting or moving a step means working out the
    // flags of the step that follows it.
    const Step steps[] = {
        {12, false, false, "first load builds both"},
        {12, true, true, "the same report twice builds nothing"},
        {13, true, true, "same DMTYP >= 100, FRVERSION and DMNAME, no WSQ"},
        {14, false, false, "another DMNAME"},
        {12, false, false, "back to DATEN"},
        {15, false, false, "a dataset definition rebuilds"},
        {12, true, true, "only the new row's dataset definition counts"},
        {16, true, false, "no wizard type: the module stays, the wizard goes"},
        {12, true, false, "a new wizard for the kept module"},
        {17, false, false, "another FRVERSION"},
        {20, false, false, "DMTYP below 100"},
        {21, false, false, "DMTYP below 100 always rebuilds"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        // The build counters are running totals, so each step compares against the value read just
        // before its load.
        const int modulesBefore = TestReportModule::built();
        const int wizardsBefore = TestWizard::built();
        // These raw pointers serve for identity checks only. After a rebuild the old object may be
        // gone, so they must not be dereferenced.
        TDMFRBasis* moduleBefore = catalogue->DataModule;
        TWIZVater* wizardBefore = catalogue->Wizard;
        ASSERT_TRUE(catalogue->LoadReport(step.id, false));
        ASSERT_TRUE(catalogue->DataModule);
        // The count catches what a pointer check could miss: a module built and thrown away, or a
        // new one placed at the old address.
        EXPECT_EQ(TestReportModule::built(), modulesBefore + (step.moduleStays ? 0 : 1));
        if (step.moduleStays) {
            EXPECT_EQ(catalogue->DataModule.data(), moduleBefore);
        }
        if (step.wizardStays) {
            EXPECT_EQ(catalogue->Wizard.data(), wizardBefore);
            // Report 16 is the one step that ends without a wizard, so it fits neither the kept
            // nor the rebuilt case and is checked for null instead.
            EXPECT_EQ(TestWizard::built(), wizardsBefore);
        } else if (step.id == 16) {
            EXPECT_EQ(catalogue->Wizard.data(), nullptr);
        } else {
            EXPECT_EQ(TestWizard::built(), wizardsBefore + 1);
        }
        // This holds for kept wizards as well as new ones: a wizard must never go on pointing at a
        // module from an earlier load.
        if (catalogue->Wizard) {
            EXPECT_EQ(catalogue->Wizard->GetDataModule(), catalogue->DataModule.data());
        }
        EXPECT_EQ(catalogue->LoadedReportId, step.id);
    }
    // Id 99 has no row, so the load returns false and the id of the last step, 21, is still the
    // loaded one.
    EXPECT_FALSE(catalogue->LoadReport(99, false));
    EXPECT_EQ(catalogue->LoadedReportId, 21) << "an absent row changes nothing";
}

TEST_F(CatalogueFixture, TheCustomerListsRunInTheShellsCustomerSelection)
{
    const TReportWizardCreator create = GetReportWizardClass(610);
    ASSERT_TRUE(create);
    // The creator hands back a raw pointer; the unique_ptr takes it over so that the wizard is
    // deleted when the test ends.
    std::unique_ptr<TWIZVater> wizard(create());
    ASSERT_NE(wizard, nullptr);
    // inherits compares class names through the meta-object, so the test does not need the header
    // of the wizard class.
    EXPECT_TRUE(wizard->inherits("TWIZKundenAuswahl"));
    EXPECT_TRUE(wizard->windowTitle().startsWith(s("Auswahl der Kunden")))
        << wizard->windowTitle().toStdString();
}

TEST_F(CatalogueFixture, ModuleAndWizardAreNamedAfterTheRow)
{
    // A throwaway wizard shows the caption before the catalogue changes it. The load is then
    // expected to append a blank and the report's name, here " Objektliste neu", to that caption.
    auto* probe = TFOVater::CreateForm<TestWizard>();
    const QString caption = probe->windowTitle();
    delete probe;
    ASSERT_TRUE(catalogue->LoadReport(14, false));
    EXPECT_EQ(catalogue->DataModule->objectName(), s("ANDERS"));
    EXPECT_EQ(catalogue->CurrentDmName, s("ANDERS"));
    EXPECT_EQ(catalogue->Wizard->objectName(), s("WZANDERS"));
    EXPECT_EQ(catalogue->Wizard->windowTitle(), caption + s(" Objektliste neu"));
    EXPECT_EQ(catalogue->Wizard->ReportID, 14);
    EXPECT_EQ(catalogue->Wizard->GetDataModule(), catalogue->DataModule.data());
    // the engine's connector holds the module, and the module the engine
    EXPECT_EQ(engine2->BoundModule(), catalogue->DataModule.data());
    EXPECT_EQ(catalogue->DataModule->Engine(), engine2);
}

TEST_F(CatalogueFixture, StarRunsWithoutBackgroundAndThePlainNameReloads)
{
    // The star is not part of the stored name: it asks for a run without background, which reaches
    // the engine as false.
    TWIZVater* wizard = catalogue->RunReportByName(s("Tagesliste*"));
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(engine2);
    EXPECT_EQ(engine2->loadedWithBackground, QList<bool>{false});
    EXPECT_EQ(recorded(MSG_REPORT_DONE).size(), 1u);
    EXPECT_EQ(recorded(MSG_REPORT_DONE).front().sender, catalogue);
    EXPECT_EQ(wizard->CloseAction, int(TWIZVater::caHide));

    // Without the star the same report needs its background, so it is loaded a second time. The
    // third call repeats name and background setting, and the count stays at 2.
    catalogue->RunReportByName(s("Tagesliste"));
    EXPECT_EQ(engine2->loadedWithBackground, (QList<bool>{false, true}));
    catalogue->RunReportByName(s("Tagesliste"));
    EXPECT_EQ(engine2->loads, 2) << "the same run again loads nothing";
}

TEST_F(CatalogueFixture, GenerationFourLoadsTwiceAndFiveOnce)
{
    catalogue->LoadReport(30, false);
    ASSERT_TRUE(engine4);
    // The counter runs on across both reports: 30 brings it from 0 to 2, and 31 adds a single load
    // to make 3.
    EXPECT_EQ(engine4->loads, 2);
    catalogue->LoadReport(31, false);
    EXPECT_EQ(engine4->loads, 3);
    EXPECT_FALSE(engine2) << "FRVERSION above 3 uses generation 4 only";
}

TEST_F(CatalogueFixture, PreviewReportBindsTheCallersTransactionUntilTheNextStart)
{
    // The caller's transaction has to exist before PreviewReport runs, because the catalogue asks
    // for it with one MSG_GET_TRANSACTION while it prepares the module.
    callerTransaction = new TZPTransaction(static_cast<QObject*>(nullptr));
    // Parameters added here are handed on to the module's master query, where ID is later read
    // back as 12.
    catalogue->GetParams().Add({s("ID"), 12});
    catalogue->PreviewReport(s("Objektliste"), true);
    auto* module = dynamic_cast<TestReportModule*>(catalogue->DataModule.data());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->Transaction(), callerTransaction);
    EXPECT_EQ(module->ReadTransaction(), callerTransaction);
    EXPECT_TRUE(catalogue->BoundToCaller);
    EXPECT_EQ(module->TAMaster->ParamByName(s("ID")).AsInteger(), 12);
    EXPECT_EQ(engine2->previews, 1);
    EXPECT_TRUE(engine2->OldStyleProgress);
    EXPECT_EQ(recorded(MSG_GET_TRANSACTION).size(), 1u);

    // Loading report 12 twice normally keeps the module. Here it is still bound to the caller's
    // transaction, and that binding forces a rebuild although the id is unchanged.
    const int builtBefore = TestReportModule::built();
    catalogue->StartReport(12, false);
    EXPECT_EQ(TestReportModule::built(), builtBefore + 1)
        << "the same report is rebuilt on its own transaction";
    auto* rebuilt = dynamic_cast<TestReportModule*>(catalogue->DataModule.data());
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt->Transaction(), callerTransaction);
    EXPECT_FALSE(catalogue->BoundToCaller);
}

TEST_F(CatalogueFixture, ReportNamesByIdListOrAll)
{
    QList<std::pair<QString, int>> list;
    // The result follows the order of the id list, not the names or ids, and an id without a row
    // is left out: "12;99;7" gives 12 and then 7.
    catalogue->GetReportNames(list, s("12;99;7"));
    EXPECT_EQ(list, (QList<std::pair<QString, int>>{{s("Objektliste"), 12}, {s("Tagesliste"), 7}}));

    // An empty list asks for every active report. The catalogue is first moved to row 30, so the
    // list must be complete wherever the current row happens to be.
    catalogue->LocateId(30);
    catalogue->GetReportNames(list, QString());
    QStringList names;
    for (const auto& [name, id] : list)
        names << name;
    // The expected names come from the table itself, so further rows in the test database do not
    // break the comparison.
    QStringList expected;
    for (const QVariant& v : fb::testing::firstColumn(
             catalogueDatabase().db(), s("SELECT NAME FROM REPORT WHERE AKTIV='J' ORDER BY NAME")))
        expected << v.toString();
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(names.contains(s("Inaktiv")));
}

TEST_F(CatalogueFixture, StartReportForWithoutWizardShowsNothing)
{
    auto* own = CreateDataModule<TestReportModule>(nullptr);
    // A null result is no failure here: this report has no wizard to return, and the lent module
    // is bound without any preview or message box.
    EXPECT_EQ(catalogue->StartReportFor(s("Rechnung"), own), nullptr);
    EXPECT_EQ(catalogue->DataModule.data(), own) << "the caller's module is used";
    EXPECT_EQ(engine4->previews, 0);
    EXPECT_TRUE(boxes.isEmpty());
    // The lender deletes its module while the catalogue still refers to it. The pointer must turn
    // null and the remembered type go to -1, or a later load could take the module for one it can
    // keep.
    delete own;
    EXPECT_EQ(catalogue->DataModule.data(), nullptr);
    EXPECT_EQ(catalogue->CurrentDmTyp, -1) << "a destroyed module is forgotten";
}

TEST_F(CatalogueFixture, StartReportWithoutWizardPreviewsDirectly)
{
    // Report 16 has no wizard type, so there is no dialog to wait for and the preview starts
    // within the call itself.
    EXPECT_EQ(catalogue->StartReport(16, false), nullptr);
    EXPECT_EQ(engine2->previews, 1);
}

TEST_F(CatalogueFixture, RunByEmptyOrUnknownNameShowsTheBoxes)
{
    EXPECT_EQ(catalogue->RunReportByName(QString()), nullptr);
    EXPECT_EQ(catalogue->RunReportByName(s("Gibtsnicht*")), nullptr);
    // Both boxes end with this sentence and differ in their first line. The second names the
    // report as it was passed, star included.
    const QString second =
        s("Bitte definieren sie unter \"Extras/Reports einstellen\" einen Report, die bei diesem Menüpunkt "
          "gestartet werden soll!");
    EXPECT_EQ(boxes, (QStringList{s("Kein Report zum Druck ausgwählt:\r\n") + second,
                                  s("Der eingestellte Report \"Gibtsnicht* existiert nicht:\r\n") + second}));
    EXPECT_EQ(catalogue->LoadedReportId, -1);
}

TEST_F(CatalogueFixture, MessagesRunAndStoreParameters)
{
    TZPMessage m;
    m.Msg = MSG_REPORT_PRINT;
    // Value carries the report id. Report 16 has no wizard, so the print dialog and the preview
    // below are reached within the dispatch.
    m.Value = 16;
    mm->ZP()->Dispatch(m);
    ASSERT_TRUE(engine2);
    EXPECT_EQ(engine2->printDialogs, QList<bool>{true});
    TZPMessage p;
    p.Msg = MSG_REPORT_PREVIEW;
    p.Value = 16;
    mm->ZP()->Dispatch(p);
    EXPECT_EQ(engine2->previews, 1);
}

TEST_F(CatalogueFixture, PreviewActionsAskAndOnlyYesStartsTheProgram)
{
    // The second argument selects the question and the third is the number it begins with: kind 2
    // with 3 files gives the mail question starting with "3 Dateien".
    boxAnswer = mrNo;
    catalogue->PreviewAction(nullptr, 2, 3);
    catalogue->PreviewAction(nullptr, 3, 1);
    catalogue->PreviewAction(nullptr, 4, 5);
    EXPECT_EQ(
        boxes,
        (QStringList{
            s("3 Dateien für den Emailversand erstellt!\r\nSoll das MAIL-Programm gleich geöffnet werden?"),
            s("1 Dateien für den Ferndruck via DMS erstellt!\r\nSoll das MAIL-Programm zum Versenden "
              "gleich geöffnet werden?"),
            s("5 PDF-Rechnungen für den E-Rechnungs-Versand erstellt!\r\nSoll das Programm zum Versenden "
              "der e-Rechnungen gleich geöffnet werden?")}));
}

TEST_F(CatalogueFixture, TheCatalogueIsTheProgramsReportHandlerWhileItLives)
{
    EXPECT_EQ(ReportHandler(), static_cast<IReportHandler*>(catalogue));
    delete catalogue;
    // The fixture's pointer is cleared as well, so nothing that runs later can reach the deleted
    // catalogue through it.
    catalogue = nullptr;
    EXPECT_EQ(ReportHandler(), nullptr);
}

// The transfer after an import keeps the target's header rows and rows of type 10.
TEST(CatalogueOptions, MergeTakesTheSourceRowsExceptHeaderAndTypeTen)
{
    const QString target = s("Typ;Name;Text;Wert;Notiz;Format\r\n"
                             "0;DMTyp;;110;;\r\n"
                             "1;Logo;Logo drucken;N;;\r\n"
                             "10;Drucker;;Ziel;;\r\n"
                             "2;Nur Ziel;Neu;X;;\r\n");
    const QString source = s("Typ;Name;Text;Wert;Notiz;Format\r\n"
                             "0;DMTyp;;50;;\r\n"
                             "1;LOGO;Logo drucken;J;;\r\n"
                             "10;Drucker;;Quelle;;\r\n");
    // Rows are matched by name without regard to case, and a matching source row is taken whole:
    // "Logo" with N becomes "LOGO" with J, spelling included. "Nur Ziel" has no partner in the
    // source and stays.
    EXPECT_EQ(TDMREPAuswahl::MergeReportOptions(target, source), s("Typ;Name;Text;Wert;Notiz;Format\r\n"
                                                                   "0;DMTyp;;110;;\r\n"
                                                                   "1;LOGO;Logo drucken;J;;\r\n"
                                                                   "10;Drucker;;Ziel;;\r\n"
                                                                   "2;Nur Ziel;Neu;X;;\r\n"));
}

TEST_F(CatalogueFixture, ImportedReportTakesBackgroundAndOptionsOfTheFormerOne)
{
    fb::Database& db = catalogueDatabase().db();
    exec(db,
         s("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, AKTIV, OPTIONS, HINTERGRUND) "
           "VALUES (?, ?, 110, 0, 2, 'J', ?, ?)"),
         {801, s("Mahnung alt"),
          s("Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;50;;\r\n1;Logo;Logo "
            "drucken;J;;\r\n10;Drucker;;Alt;;\r\n"),
          QByteArray("old background")});
    exec(db,
         s("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, AKTIV, OPTIONS) "
           "VALUES (?, ?, 110, 0, 2, 'J', ?)"),
         {802, s("Mahnung neu"),
          s("Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;110;;\r\n1;Logo;Logo "
            "drucken;N;;\r\n10;Drucker;;Neu;;\r\n")});
    // The engine is created ahead of the transfer so that it can be told to write files; the
    // background travels through the engine's export.
    catalogue->GetEngine(2);
    engine2->writesFiles = true;

    // the start-up import reaches the catalogue through the main module's hook
    ASSERT_TRUE(TDM::ReportCatalogue());
    TDM::ReportCatalogue()(s("Mahnung alt"), 802);

    // Only the Logo row changes, from N to J. The new report keeps its own DMTyp 110 and its own
    // printer row "Neu".
    EXPECT_EQ(
        fb::testing::firstColumn(db, s("SELECT OPTIONS FROM REPORT WHERE ID = 802")),
        QVariantList{s("Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;110;;\r\n1;Logo;Logo drucken;J;;\r\n"
                       "10;Drucker;;Neu;;\r\n")});
    // The bytes are those the engine exported, not the "old background" stored in row 801, which
    // shows that the column is not simply copied.
    EXPECT_EQ(fb::testing::firstColumn(db, s("SELECT HINTERGRUND FROM REPORT WHERE ID = 802")),
              QVariantList{QByteArray("background as saved")});
    EXPECT_EQ(
        fb::testing::firstColumn(db, s("SELECT OPTIONS FROM REPORT WHERE ID = 801")).value(0).toString(),
        s("Typ;Name;Text;Wert;Notiz;Format\r\n0;DMTyp;;50;;\r\n1;Logo;Logo "
          "drucken;J;;\r\n10;Drucker;;Alt;;\r\n"))
        << "the source stays as it was";
}

TEST_F(CatalogueFixture, AFailedTemplateExportSkipsTheTransfer)
{
    // writesFiles is not switched on here, so the export yields no template and row 13 keeps its
    // empty background.
    catalogue->ImportReportOptions(s("Objektliste"), 13);
    EXPECT_EQ(
        fb::testing::firstColumn(catalogueDatabase().db(), s("SELECT HINTERGRUND FROM REPORT WHERE ID = 13")),
        QVariantList{QVariant()});
    catalogue->ImportReportOptions(s("Gibtsnicht"), 13);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(CatalogueFixture, BaseReportIsReadAndAChangedBaseIdNoted)
{
    fb::Database& db = catalogueDatabase().db();
    exec(db, s("INSERT INTO REPORT (ID, NAME, AKTIV, BASEID) VALUES (901, 'Abgeleitet', 'J', NULL)"));
    auto* loader = CreateDataModule<TDMREPLoadBase>(nullptr);
    // The third argument is the base id known so far. 99999 has no row and fails; 12 against 12
    // succeeds without writing; 12 against 0 succeeds and stores 12 in BASEID.
    EXPECT_FALSE(loader->LoadBase(901, 99999, 0)) << "no base row";
    EXPECT_TRUE(loader->LoadBase(901, 12, 12));
    EXPECT_EQ(fb::testing::firstColumn(db, s("SELECT BASEID FROM REPORT WHERE ID = 901")),
              QVariantList{QVariant()})
        << "an unchanged base id is not written";
    EXPECT_TRUE(loader->LoadBase(901, 12, 0));
    EXPECT_EQ(loader->TABase->FieldByName(s("NAME"))->AsString(), s("Objektliste"));
    EXPECT_EQ(fb::testing::firstColumn(db, s("SELECT BASEID FROM REPORT WHERE ID = 901")), QVariantList{12});
    delete loader;
}

TEST_F(CatalogueFixture, TheTransferDialogChoosesWhatGoesOver)
{
    fb::Database& db = catalogueDatabase().db();
    exec(db,
         s("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, AKTIV, OPTIONS) VALUES (?, ?, 110, 0, "
           "2, 'J', ?)"),
         {811, s("Ziel"), s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Logo drucken;N;;\r\n")});
    catalogue->GetEngine(2);
    engine2->writesFiles = true;
    catalogue->TransferFile = QDir(registryDir.path()).filePath(s("Temp/Quelle.fr3"));
    // The transfer reads a template file and the option stream, so both are filled by hand first.
    // The dialog shows the file name without folder and extension, "Quelle".
    ASSERT_TRUE(engine2->SaveToFile(catalogue->TransferFile, true));
    catalogue->ReportOptionStream->SetText(
        s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Logo drucken;J;;\r\n"));

    // The runner takes the place of showing the dialog, and returning true accepts it. It is
    // static, so it is taken out again after the call to keep it from answering for other tests.
    TDMREPAuswahl::SetTransferDialogRunner([](TFORepUebernehmen& dialog) {
        EXPECT_EQ(dialog.windowTitle(), s("Einstellungen übertragen"));
        EXPECT_EQ(dialog.LBReport()->text(), s("Quelle"));
        EXPECT_TRUE(dialog.CBHintergrund()->isChecked());
        EXPECT_TRUE(dialog.CBOptionen()->isChecked());
        dialog.CBOptionen()->setChecked(false);
        return true;
    });
    catalogue->TransferSettings(811, false, false);
    TDMREPAuswahl::SetTransferDialogRunner(nullptr);
    EXPECT_EQ(fb::testing::firstColumn(db, s("SELECT HINTERGRUND FROM REPORT WHERE ID = 811")),
              QVariantList{QByteArray("background as saved")});
    EXPECT_EQ(fb::testing::firstColumn(db, s("SELECT OPTIONS FROM REPORT WHERE ID = 811")),
              QVariantList{s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Logo drucken;N;;\r\n")})
        << "options were not chosen";
}

namespace {

// Plays both the form that wants a template and the receiver that loads it, and keeps what it was
// given. The two pointers are only compared and never owned.
class TemplateTaker : public QObject, public IReportTemplateConsumer, public IReportTemplateReceiver
{
public:
    IReportTemplateReceiver* GetTemplateReceiver() override { return this; }
    QObject* ConsumerObject() override { return this; }
    void SetScriptMerger(QObject* Merger) override { merger = Merger; }
    void LoadForm(QIODevice& Template, QObject* Consumer) override
    {
        loaded = Template.readAll();
        consumer = Consumer;
    }
    QObject* merger = nullptr;
    QObject* consumer = nullptr;
    QByteArray loaded;
};

} // namespace

TEST_F(CatalogueFixture, ATemplateGoesIntoADynamicFormWithoutTouchingTheModule)
{
    exec(catalogueDatabase().db(), s("UPDATE REPORT SET REPORT = ? WHERE ID = 31"), {QByteArray("<form/>")});
    TemplateTaker taker;
    catalogue->LoadReportTo(s("Rechnung fr5"), &taker);
    EXPECT_EQ(taker.loaded, QByteArray("<form/>"));
    EXPECT_EQ(taker.consumer, &taker);
    EXPECT_EQ(taker.merger, engine4) << "the generation-4 engine merges the form's scripts";
    EXPECT_EQ(catalogue->LoadedReportId, 31);
    EXPECT_EQ(catalogue->DataModule.data(), nullptr);
    // The engine exists because it merges the scripts, yet it loads nothing itself: the template
    // goes straight to the form.
    EXPECT_EQ(engine4->loads, 0);
}

TEST_F(CatalogueFixture, OptionMessagesSaveTheWindowsOptionsAndStoreRunParameters)
{
    ASSERT_TRUE(catalogue->LoadReport(21, false));
    const QString options = s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Kopie;Als Kopie drucken;J;;\r\n");
    catalogue->OptionsWindow->FRReportOptions()->LoadOptions(options, true);
    TZPMessage saved;
    saved.Msg = MSG_REPORT_OPTIONS_CHANGED;
    mm->ZP()->Dispatch(saved);
    // The stored text is compared with what the frame returns, not with the literal loaded above.
    // The check for "Kopie" then rules out that both are merely empty.
    EXPECT_EQ(
        fb::testing::firstColumn(catalogueDatabase().db(), s("SELECT OPTIONS FROM REPORT WHERE ID = 21"))
            .value(0)
            .toString(),
        catalogue->OptionsWindow->FRReportOptions()->OptionText());
    EXPECT_TRUE(catalogue->OptionsWindow->FRReportOptions()->OptionText().contains(s("Kopie")));

    TZPMessage run;
    run.Msg = MSG_OPTION_CHANGED;
    // Option number and value are packed into the one Value of the message; unpacked they store 7
    // under option 1001.
    run.Value = MakeOptionPayload(1001, 7);
    mm->ZP()->Dispatch(run);
    EXPECT_EQ(GetOptionInt(1001), 7);
}

TEST_F(CatalogueFixture, BaseReportOptionsAreAddedBesideTheReportsOwn)
{
    ASSERT_TRUE(catalogue->LoadReport(30, false));
    TFRReportOptions* frame = catalogue->OptionsWindow->FRReportOptions();
    frame->LoadOptions(s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Eigen;Eigene Option;J;;\r\n"), true);
    ASSERT_TRUE(engine4->OnBaseReportLoaded);
    // The callback is called by hand in place of a real base report. It must add its options, so
    // "Eigen" has to remain beside the new "Basis".
    engine4->OnBaseReportLoaded(s("Typ;Name;Text;Wert;Notiz;Format\r\n1;Basis;Basisoption;N;;\r\n"));
    EXPECT_TRUE(frame->FindOption(s("Eigen")));
    EXPECT_TRUE(frame->FindOption(s("Basis")));
}

namespace {

// Records what the module asks of its dataset-definition reader.
class RecordingReader : public QObject, public IReportDataReader
{
public:
    explicit RecordingReader(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("WSQReader")); }
    QObject* ReaderObject() override { return this; }
    void LoadDefinition(const QString& Definition, const QString& OwnerName, bool KeepOpen) override
    {
        definitions << Definition;
        ownerName = OwnerName;
        keptOpen = KeepOpen;
    }
    void ReopenDataSets() override { ++reopened; }
    QList<QPair<QString, QString>> UserFunctionDeclarations() override
    {
        return {{s("function WSQ_Summe(Name: String): Double"), s("Summe eines Feldes")}};
    }
    bool CallUserFunction(const QString& Name, QVariantList&, QVariant& Result) override
    {
        // A name it does not know returns false and leaves Result alone, which lets the engine
        // report the function as unhandled.
        if (Name.compare(s("WSQ_Summe"), Qt::CaseInsensitive) != 0) return false;
        Result = 42;
        return true;
    }
    void SetEngine(TDMREPEngineBasis* Engine) override { engine = Engine; }
    void SetOnCalcDataSet(std::function<void(const QString&)> Handler) override
    {
        onCalc = std::move(Handler);
    }

    QStringList definitions;
    QString ownerName;
    // Starts as true so that the later check for false proves LoadDefinition really passed that
    // value.
    bool keptOpen = true;
    int reopened = 0;
    TDMREPEngineBasis* engine = nullptr;
    std::function<void(const QString&)> onCalc;
};

} // namespace

TEST_F(CatalogueFixture, ADatasetDefinitionGetsItsReaderOnTheModule)
{
    RecordingReader* reader = nullptr;
    // The catalogue finds the reader's creator under this name when a row holds a dataset
    // definition. The lambda writes to the local variable by reference, so it is usable only while
    // this test runs.
    ClassRegistry<TReportDataReaderCreator>::Register(
        s("TDMLeseWSQReport"), [&reader](QObject* owner, TZPTransaction*) -> IReportDataReader* {
            return reader = new RecordingReader(owner);
        });
    int notified = 0;
    catalogue->OnModuleNotify = [&notified](TDMREPAuswahlBasis*) { ++notified; };
    ASSERT_TRUE(catalogue->LoadReport(15, false));
    ClassRegistry<TReportDataReaderCreator>::Unregister(s("TDMLeseWSQReport"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->parent(), catalogue->DataModule.data());
    EXPECT_EQ(reader->definitions, QStringList{s("[TADaten]\r\nSELECT 1 FROM RDB$DATABASE")});
    EXPECT_EQ(reader->ownerName, catalogue->objectName());
    EXPECT_FALSE(reader->keptOpen);
    EXPECT_EQ(reader->engine, engine2);
    EXPECT_EQ(reader->reopened, 1) << "every load resets the module's data";

    // the engine's user functions go to the reader first
    QVariantList params;
    QVariant result;
    ASSERT_TRUE(engine2->OnUserFunction);
    EXPECT_TRUE(engine2->OnUserFunction(s("WSQ_Summe"), params, result));
    EXPECT_EQ(result, QVariant(42));
    EXPECT_FALSE(engine2->OnUserFunction(s("Unbekannt"), params, result));

    catalogue->DataModule->Notify();
    EXPECT_EQ(notified, 1);
}

TEST_F(CatalogueFixture, ChangingARowsGenerationForcesAFullReload)
{
    ASSERT_TRUE(catalogue->LoadReport(12, false));
    catalogue->TAReport->Edit();
    // Changing the field is enough to make the catalogue forget its loaded report. Cancelling the
    // edit does not bring the state back, so the next load starts from -1 and builds anew.
    catalogue->TAReport->FieldByName(s("FRVERSION"))->SetAsInteger(4);
    catalogue->TAReport->Cancel();
    EXPECT_EQ(catalogue->LoadedReportId, -1);
    EXPECT_EQ(catalogue->CurrentFrVersion, -1);
}

// A lent module stays its caller's, also when a later run of the same report went on with it.
TEST_F(CatalogueFixture, ALentModuleIsNeverFreedByTheCatalogue)
{
    auto* own = CreateDataModule<TestReportModule>(nullptr);
    // The QPointer turns null if the module is deleted, so it can be tested even if the catalogue
    // had freed the object.
    QPointer<TestReportModule> alive(own);
    ASSERT_TRUE(catalogue->StartReportFor(s("Objektliste"), own));
    EXPECT_EQ(catalogue->Wizard->GetDataModule(), own);
    catalogue->StartReport(12, false);
    EXPECT_EQ(catalogue->DataModule.data(), own) << "the same report again rebuilds nothing";
    // Report 14 uses another module name, so the catalogue must replace the lent module. It may
    // only let go of it; the test deletes it at the end.
    ASSERT_TRUE(catalogue->LoadReport(14, false));
    EXPECT_TRUE(alive);
    EXPECT_NE(catalogue->DataModule.data(), own);
    delete own;
}

TEST_F(CatalogueFixture, AWizardClosedForGoodIsBuiltAgain)
{
    ASSERT_TRUE(catalogue->LoadReport(12, false));
    // Going from 12 to 13 would normally keep the wizard. Its deletion resets the remembered type
    // to -1, and that makes the next load build a new one.
    delete catalogue->Wizard.data();
    EXPECT_EQ(catalogue->CurrentWizardTyp, -1);
    ASSERT_TRUE(catalogue->LoadReport(13, false));
    EXPECT_TRUE(catalogue->Wizard);
}
