// The property actions of the object window, headless on a fixture database with the property input
// module: the person of a party, the owner-change dialog, party as property, dropped and new document
// files, the answers to form and text requests of other windows.
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/tests/FakeBefund.h"
#include "customers/objectwindow/ObjektLeistungStammSeite.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"
#include "foundation/data/NamedFields.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormObjekt.h"
#include "customers/objectwindow/MessageObjekt.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenMaster.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/MessageStatus.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// The property's invoice module: writes down what it was asked to do; its invoice list has one row.
class AktionenRechnung : public TDMVaterMaster, public IRechnungObjekt, public IRechnungAktionen
{
public:
    // Static because the window makes the module itself through the registry and the test has no
    // instance at hand when it prepares the log. The entries outlive a test, so each test that
    // reads them clears them first.
    static inline QStringList auftraege;
    // RDB$DATABASE is Firebird's system table with a single row, so a SELECT of constants from it
    // gives exactly one row without any fixture data.
    static inline const QString kListe = QStringLiteral("SELECT 1 AS ID FROM RDB$DATABASE");
    static inline QString liste = kListe;
    // Takes the statement at construction. A test that wants another list has to set liste before
    // open(); TearDown puts kListe back for the next test.
    explicit AktionenRechnung(QObject* owner) : TDMVaterMaster(owner) { TAMaster->SetSelectSQL(liste); }
    void GetNewNummer(QVariant&) override {}
    IPreisEngine* GetPreise() override { return nullptr; }
    bool CreateRechnungEinzeln(data::DataSet*, int) override { return true; }
    bool RechnungenErstellt() const override { return false; }
    QVariant AktuelleRechnungID() override { return {}; }
    QVariantList MahnungIDs() override { return {}; }
    void SetExtraRechnung(bool) override {}
    // Writes customer and person into one line, for example "neu P1-2 73550". The copy flag adds "
    // Kopie", so an unexpected flag changes the line and fails the comparison.
    void CreateRechnungManuell(const QString& Kunde, const QVariant& PID, bool Kopie) override
    {
        auftraege << QStringLiteral("neu %1 %2").arg(Kunde, PID.toString()) +
                         (Kopie ? QStringLiteral(" Kopie") : QString());
    }
    // Null until SaveSchemaTexte has run, which lets the window tell whether there is a template
    // to paste.
    QVariant VorlageID() const override { return m_vorlage; }
    QVariant NeueRechnungID() const override { return {}; }
    void ResetOffen(const QString& Kunde) override { auftraege << QStringLiteral("offen ") + Kunde; }
    void SaveSchemaTexte() override
    {
        m_vorlage = 1;
        auftraege << QStringLiteral("vorlage");
    }
    // Logs the customer it is called for, so the test sees for whom the template was pasted.
    void CreateFromVorlage(const QString& Kunde) override { auftraege << QStringLiteral("kopie ") + Kunde; }

private:
    QVariant m_vorlage;
};

// The property's task module: one task row as the test sets it, the parties to look up, and what it
// was asked to do.
class AktionenAufgaben : public TDMVaterMaster, public IEvidenzenObjekt
{
public:
    static inline QStringList auftraege;
    // The select list of the one task row. ERLEDIGTID 0 describes a task without a done record,
    // any other number refers to that record.
    static inline QString zeile = QStringLiteral("0 AS ERLEDIGTID, 3 AS STATUSID, 73521 AS PARTEIID");
    TZPDataSet* TAAufgaben;
    TZPDataSet* TAPartei;
    // Both data sets are children of the module and are destroyed with it.
    explicit AktionenAufgaben(QObject* owner) : TDMVaterMaster(owner)
    {
        TAAufgaben = new TZPDataSet(this);
        TAAufgaben->setObjectName(QStringLiteral("TAAufgaben"));
        TAPartei = new TZPDataSet(this);
        TAPartei->setObjectName(QStringLiteral("TAPartei"));
        TAPartei->SetSelectSQL(QStringLiteral("SELECT ID, KUNDE, PERSON FROM PARTEI"));
    }
    // The two additional data sets get the same transaction as the module, so LocatePartei sees
    // parties that are changed but not yet saved.
    void ApplyTransaction(TZPTransaction* Transaction) override
    {
        TDMVaterMaster::ApplyTransaction(Transaction);
        TAAufgaben->SetTransaction(Transaction);
        TAPartei->SetTransaction(Transaction);
    }
    void GetNewNummer(QVariant&) override {}
    // Opens the row on first use and builds the statement from zeile at that moment. After a
    // change of zeile the data set has to be closed, or the old row stays.
    data::DataSet* Aufgaben() override
    {
        if (!TAAufgaben->Active()) {
            TAAufgaben->SetSelectSQL(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(zeile));
            TAAufgaben->Open();
        }
        return TAAufgaben;
    }
    // Closing is enough: the next call of Aufgaben() opens the list again. The log entry shows
    // that the window asked for fresh data.
    void ReopenAufgaben() override
    {
        TAAufgaben->Close();
        auftraege << QStringLiteral("neu gelesen");
    }
    void DeleteEvidenz() override { auftraege << QStringLiteral("gelöscht"); }
    // Returns the list standing on the party found, or null if there is none with this ID, so the
    // caller reads the fields of the current row.
    data::DataSet* LocatePartei(const QVariant& ParteiID) override
    {
        if (!TAPartei->Active()) TAPartei->Open();
        return TAPartei->Locate(QStringLiteral("ID"), ParteiID) ? TAPartei : nullptr;
    }
    // The line holds the done record and the new status: "status 5 12" is status 12 for record 5.
    void SetStatus(const QVariant& ErledigtID, int Status) override
    {
        auftraege << QStringLiteral("status %1 %2").arg(ErledigtID.toString()).arg(Status);
    }
    void SetRechnung(const QVariant& ErledigtID, const QVariant& RechnungID) override
    {
        auftraege << QStringLiteral("rechnung %1 %2").arg(ErledigtID.toString(), RechnungID.toString());
    }
};

// An auxiliary window of the object window: notes what it was bound to.
class AktionenHilfsfenster : public QWidget, public IObjektHilfsfenster
{
public:
    // Counts the windows made. It is static and survives a test, so the test sets it to 0 before
    // it counts.
    static inline int gemacht = 0;
    // Qt::Window makes it a window of its own on the screen while the parent still owns and
    // destroys it.
    explicit AktionenHilfsfenster(QWidget* parent) : QWidget(parent, Qt::Window) { ++gemacht; }
    QWidget* Fenster() override { return this; }
    // Keeps the pointers for comparison and owns neither of them.
    void Binden(QObject* Module, data::DataSet* Objekt) override
    {
        modul = Module;
        objekt = Objekt;
    }
    QObject* modul = nullptr;
    data::DataSet* objekt = nullptr;
};

// Puts three properties into the database and redirects options, folders, shell, clock and
// registry to test values. A test first adds its own rows and modules, then calls open(), changes
// to a page with tab() and reads the outcome with committed() after a save.
class ObjektAktionenWindowTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // Removes what earlier tests left but keeps the '_Vorlage' rows. At the end persons go
        // before their address and the address before its town, so no row is deleted while another
        // still refers to it.
        for (const char* sql :
             {"DELETE FROM KEHRBUCH WHERE KBID BETWEEN 73990 AND 73999",
              "DELETE FROM PLANLEISTUNG WHERE ID BETWEEN 73990 AND 73999", "DELETE FROM RECHNUNG",
              "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM OBJEKT_JAHR WHERE OBJEKT <> '_Vorlage'", "DELETE FROM PARTEI",
              "DELETE FROM KONTAKT", "DELETE FROM DOKUMENT", "DELETE FROM BEFUND",
              "DELETE FROM PERSON WHERE ID >= 73000 AND ID < 74000",
              "DELETE FROM PERSON WHERE ADRESSE = 73901", "DELETE FROM ADRESSE WHERE ID = 73901",
              "DELETE FROM ORT WHERE ID = 73900"})
            execute(sql);
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (73900, '4600', 'Wels')");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (73901, 'Ringstrasse', 73900)");
        // Three kinds of customer number: the same as the property's, one of ten characters that
        // fills the field, and one that differs from the property's. The owner-change test needs
        // the last two.
        property("P1", "P1");
        property("1234567890", "1234567890");
        property("P3", "SAMMEL7");
        // The reader looks into the map when it is called, so a test may change an option later. A
        // number that is not in the map gives an empty text.
        options = {{1, s("2024")}, {107, s("J")}, {105, s("J")}, {115, s("J")}, {71, s("Vorlage.doc")}};
        SetOptionTextReader([this](int number) { return options.value(number); });
        // The year is a global value. It is remembered here and put back in TearDown, so that
        // tests outside this fixture find what they had.
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        // The folder is given with its closing slash, and the document tests expect stored paths
        // relative to it.
        SetDocumentFolderReader([this] { return dokumente.path() + u'/'; });
        SetProgramSetting(s("VORLAGEN"), vorlagen.path() + u'/');
        Shell::setBackend(&shell);
        // The window looks for the sketch program below the application folder.
        ClearApplicationPaths();
        QDir().mkpath(programm.filePath(s("bin")));
        QFile ini(programm.filePath(s("bin/Application.ini")));
        // The file has to exist before SetProgramPath points to its folder, as the paths are read
        // from there.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Settings]\r\nREGISTRYBASE=SOFTWARE\\Ruvexa\r\nINIFILE=Ruvexa.ini\r\n");
        ini.close();
        SetProgramPath(programm.filePath(s("bin/")));
        // Both registry roots are moved into the temporary folder, so the test neither reads nor
        // changes the settings of the account it runs under.
        Registry::setRootFolder(RegistryRoot::LocalMachine, programm.filePath(s("machine")).toStdString());
        Registry::setRootFolder(RegistryRoot::CurrentUser, programm.filePath(s("user")).toStdString());
    }
    void TearDown() override
    {
        // The window goes before the module it is bound to. Both are QPointers, so tests that have
        // already deleted them do no harm here.
        delete window.data();
        delete module.data();
        Shell::setBackend(nullptr);
        // Taken back for all tests, including those that registered nothing, so that a module of
        // one test cannot turn up in the next.
        UnregisterModuleClass(s("TDMRechnungObjekt"));
        AktionenRechnung::liste = AktionenRechnung::kListe;
        UnregisterModuleClass(s("TDMEvidenzenObjekt"));
        UnregisterModuleClass(s("TDMBefund"));
        // An empty factory under the same name replaces the one a test registered.
        for (const char* name : {"TFOObjektPreise", "TFOKehrplanText"})
            RegisterNeighbour<IObjektHilfsfenster>(QString::fromLatin1(name), {});
        ClearApplicationPaths();
        SetProgramPath(QString());
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        // These functions are global while their lambdas belong to a single test, so they are
        // removed before the fixture goes.
        SetInputQueryFunction(nullptr);
        SetProgramSetting(s("VORLAGEN"), QVariant());
        SetDocumentFolderReader({});
        ClearArbeitsdatum();
        SetArchivedUntilYear(archiviertBis);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // A property with its occupant at the fixture address, its customer and its row of 2024.
    void property(const char* nummer, const char* kunde)
    {
        // The key runs on through all tests of one process, so the numbers differ from run to run
        // and tests look them up in ids. It starts at 73001 and takes three numbers per test; it
        // has to stay below 73550, where the tests' own persons begin.
        static int key = 73000;
        const int id = ++key;
        const QString n = QString::fromLatin1(nummer);
        // The column values are pieces of SQL, which is why texts carry their own quotes and
        // numbers do not.
        const TTestObjekt objekt{id,
                                 n,
                                 QString::fromLatin1(kunde),
                                 {{s("NAME1"), s("'Berger'")},
                                  {s("VORNAME"), s("'Eva'")},
                                  {s("ADRESSE"), s("73901")},
                                  {s("HNR"), s("5")},
                                  {s("TEL1"), s("'0664 1'")}},
                                 {},
                                 {}};
        for (const QString& sql : objekt.Statements())
            exec(sql);
        // Remembered under the property number; the tests use this number as the ID of the
        // property and of its person.
        ids[n] = id;
    }
    // The UTF-8 copy lives until the end of the statement, long enough for execute to read it.
    void exec(const QString& sql) { execute(sql.toUtf8().constData()); }

    // Call it after the test's rows are inserted and its modules registered: the window reads the
    // data and asks for its modules from here on. A failed ASSERT leaves this helper but not the
    // test that called it.
    void open(const char* nummer = "P1")
    {
        window = TFOVater::CreateForm<TFOObjekt>();
        module = CreateDataModule<TDMObjektEingabe>(nullptr);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *module, true, options, bus.get(), {1000, 700},
                                        QString::fromLatin1(nummer)));
        // Parties and documents are opened here because the tests search in them without waiting
        // for their page to be shown.
        for (TZPDataSet* ds : {module->TAWohnung, module->TADokument})
            if (!ds->Active()) ds->Open();
    }
    // The invoice list of the invoice module, as the invoices tab opens it.
    void oaListeOeffnen()
    {
        // Null unless the test registered AktionenRechnung before open(), so the check names the
        // missing step instead of crashing later.
        auto* rechnung = dynamic_cast<AktionenRechnung*>(module->RechnungModule());
        ASSERT_TRUE(rechnung);
        if (!rechnung->TAMaster->Active()) rechnung->TAMaster->Open();
    }
    void tab(QWidget* page)
    {
        // The current page decides which customer an action goes to. UpdateControls follows at
        // once, so the buttons suit the new page before the test clicks them.
        window->PageControl()->setCurrentWidget(page);
        window->UpdateControls();
    }
    // Creates missing folders on the way, so "P1/Plan 1.pdf" can be asked for directly, and
    // returns the path for use in the same expression.
    QString datei(const QString& pfad, const QByteArray& inhalt = "x")
    {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return pfad;
    }

    QMap<int, QString> options;
    QMap<QString, int> ids;
    int archiviertBis = 0;
    // The temporary folders remove themselves and their files with the fixture.
    QTemporaryDir dokumente;
    QTemporaryDir vorlagen;
    QTemporaryDir programm;
    QPointer<TFOObjekt> window;
    QPointer<TDMObjektEingabe> module;
    TObjektTestShell shell;
};

TEST_F(ObjektAktionenWindowTest, APartyWithoutPersonGetsACopyOfThePropertysPersonAndAQuestionMarkDropsIt)
{
    // The party is written without PERSON, which is the case under test: there is nothing yet for
    // the dialog to edit.
    exec(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (73501, 'P1', 'Top 1', 1)"));
    open();
    tab(window->TSPartei());
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73501));
    ASSERT_TRUE(module->TAWohnung->FieldByName(s("PERSON"))->IsNull());

    bool gezeigt = false;
    // Set before EditPartei, which waits in the modal dialog. The expectations run inside the
    // dialog's loop and gezeigt proves that they ran.
    QTimer::singleShot(0, window, [&] {
        TEINPersonPartei* dialog = window->GetParteiDialog();
        gezeigt = dialog->isVisible();
        EXPECT_TRUE(dialog->RBWohnung->isChecked());
        EXPECT_FALSE(dialog->FRNummer->EDNummer->isEnabled());
        // The dialog is filled from the occupant of the property, as the party has no name of its
        // own.
        EXPECT_EQ(dialog->FRPerson->EDName1->text(), s("Berger"));
        dialog->FRPerson->BtnSpeichern->click();
    });
    window->EditPartei();
    ASSERT_TRUE(gezeigt);
    const QVariant person = module->TAWohnung->FieldByName(s("PERSON"))->Value();
    ASSERT_FALSE(person.isNull());
    // A different ID means that a copy was made. With the same ID a later change of the party's
    // name would rename the property's person as well.
    EXPECT_NE(person.toInt(), ids.value(s("P1")));
    EXPECT_EQ(module->TAWohnung->FieldByName(s("NAME1"))->AsString(), s("Berger"));
    module->Save();
    // Reads the saved rows through the join, so the party's reference and the copied person are
    // checked together. An empty column would turn the whole joined text into null.
    EXPECT_EQ(committed(s("SELECT W.PERSON || '/' || P.NAME1 || '/' || P.VORNAME || '/' || P.TEL1 FROM PARTEI W "
                          "JOIN PERSON P ON P.ID = W.PERSON WHERE W.ID = 73501")),
              QVariantList{person.toString() + s("/Berger/Eva/0664 1")});

    // The person's name emptied to "?": the party loses its person.
    QTimer::singleShot(0, window, [&] {
        TEINPersonPartei* dialog = window->GetParteiDialog();
        TZPDataSet* personen = module->PersonModule()->TAMaster;
        // The fields are set in the person module behind the dialog. The first name is emptied
        // too, so that "?" is all that is left of the name.
        personen->Edit();
        personen->FieldByName(s("NAME1"))->SetAsString(s("?"));
        personen->FieldByName(s("VORNAME"))->SetValue(QVariant());
        dialog->FRPerson->BtnSpeichern->click();
    });
    window->EditPartei();
    EXPECT_TRUE(module->TAWohnung->FieldByName(s("PERSON"))->IsNull());
    module->Save();
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM PARTEI WHERE ID = 73501 AND PERSON IS NULL")), QVariantList{1});
}

TEST_F(ObjektAktionenWindowTest, TheOwnerChangeProposesTheArchiveNumberAndWarnsForACollectiveCustomer)
{
    const struct
    {
        const char* nummer;
        int antwort;
        bool warnung;
        const char* vorschlag; // nullptr: the dialog does not open
    } faelle[] = {{"1234567890", mrOk, false, "123456789#"}, {"P3", mrCancel, true, nullptr}, {"P3", mrOk, true, "SAMMEL7#"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        open(fall.nummer);
        tab(window->TSStamm());
        boxes.clear();
        // Answer for the message boxes of this case; for P3 it decides between going on and
        // stopping at the warning.
        answer = fall.antwort;
        QString gezeigt;
        int laenge = 0;
        QTimer::singleShot(0, window, [&] {
            auto* dialog = qobject_cast<TMSBesitzerwechsel*>(QApplication::activeModalWidget());
            // When another window or none is active, the lambda leaves the empty values standing,
            // which is what the cancelled case expects.
            if (!dialog) return;
            gezeigt = dialog->EDKennung->text();
            laenge = dialog->EDKennung->maxLength();
            dialog->reject();
        });
        window->findChild<QAbstractButton*>(s("BtnChangeKunde"))->click();
        // If the dialog did not open, no modal loop has run the timer yet. It runs here, finds no
        // dialog and leaves gezeigt empty.
        QCoreApplication::processEvents();
        EXPECT_EQ(!boxes.isEmpty(), fall.warnung);
        if (fall.warnung) EXPECT_TRUE(boxes.value(0).startsWith(s("ACHTUNG: Die Kundennummer stimmt nicht")));
        EXPECT_EQ(gezeigt, fall.vorschlag ? s(fall.vorschlag) : QString());
        if (fall.vorschlag) EXPECT_EQ(laenge, 10);
        // The next case opens another property, so window and module are built anew, the window
        // going first as in TearDown.
        delete window.data();
        delete module.data();
    }
}

TEST_F(ObjektAktionenWindowTest, APartyBecomesAPropertyUnderANewNumberAskedInTheDialog)
{
    open();
    tab(window->TSPartei());
    ASSERT_TRUE(module->TAWohnung->IsEmpty());
    window->BtnParteiAlsObjektClick();
    EXPECT_EQ(boxes, QStringList{s("Keine Partei angelegt")});
    // Closed and opened again because the parties inserted below come from outside the window's
    // data.
    delete window.data();
    delete module.data();

    const QString pid = QString::number(ids.value(s("P1")));
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (73541, 'P1', '1', 1, %1)").arg(pid));
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON, KUNDE) VALUES (73542, 'P1', '2', 2, %1, 'P1')").arg(pid));
    open();
    tab(window->TSPartei());
    // The dialog's answer per case: the number typed (nullptr: the proposal stays), and what it showed.
    const struct
    {
        int partei;
        const char* eingabe;
        const char* vorschlag;
        bool aenderbar;
        const char* meldung;
    } faelle[] = {
        {73541, "", "", true, "Es muss eine neue Objektnummer angegeben werden!"},
        {73542, nullptr, "P1", false,
         "Objekt konnte nicht angelegt werden.\r\nIst die Objektnummer oder Kundennumemr schon vorhanden?"},
        {73541, "P9", "", true, "Objekt wurde angelegt!\r\nObjektnummer erst nach Neustart der Objektverwaltung sichtbar!"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.partei);
        // The action may leave the party list closed, so it is opened before the next party is
        // searched.
        if (!module->TAWohnung->Active()) module->TAWohnung->Open();
        ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), fall.partei));
        boxes.clear();
        QString gezeigt;
        bool aenderbar = false;
        QTimer::singleShot(0, window, [&] {
            auto* dialog = qobject_cast<TMSParteiAlsObjekt*>(QApplication::activeModalWidget());
            if (!dialog) return;
            gezeigt = dialog->EDObjekt->text();
            aenderbar = !dialog->EDObjekt->isReadOnly();
            // A null pointer leaves the proposal alone, whereas an empty text clears the field;
            // the two are different cases.
            if (fall.eingabe) dialog->EDObjekt->setText(s(fall.eingabe));
            dialog->BtnOK->click();
        });
        window->BtnParteiAlsObjektClick();
        EXPECT_EQ(gezeigt, s(fall.vorschlag));
        EXPECT_EQ(aenderbar, fall.aenderbar);
        EXPECT_EQ(boxes, QStringList{s(fall.meldung)});
    }
    module->Save();
    // The new property is occupied by the party's person and gets a customer with its own number,
    // P9.
    EXPECT_EQ(committed(s("SELECT BEWOHNER || '/' || KUNDE FROM OBJEKT WHERE NUMMER = 'P9'")), QVariantList{pid + s("/P9")});
    // The converted party has left P1; the one whose number was taken is still there.
    EXPECT_EQ(committed(s("SELECT ID FROM PARTEI WHERE OBJEKT = 'P1'")), QVariantList{73542});
}

TEST_F(ObjektAktionenWindowTest, DroppedFilesBecomeDocumentRowsTitledWithTheirBareNames)
{
    open();
    tab(window->TSBefund());
    // Three places: below the property's folder, directly in the documents folder, and outside of
    // it.
    const QString innen = datei(dokumente.filePath(s("P1/Plan 1.pdf")));
    const QString zweite = datei(dokumente.filePath(s("Brief.doc")));
    QTemporaryDir anderswo;
    const QString aussen = datei(anderswo.filePath(s("Foto.jpg")));
    ASSERT_TRUE(window->GridDokumente()->OnDropFile);
    // The handler is called directly with the list of paths, as a real drag from a file manager
    // cannot be made headless.
    window->GridDokumente()->OnDropFile(window->GridDokumente(), {innen, zweite, aussen});
    module->Save();
    // Paths below the documents folder are stored relative to it, "P1/Plan 1.pdf", and the one
    // outside in full. The titles are bare file names in both cases.
    EXPECT_EQ(committed(s("SELECT TITEL || '|' || PFAD FROM DOKUMENT WHERE OBJEKT = 'P1' ORDER BY TITEL")),
              (QVariantList{s("Brief.doc|Brief.doc"), s("Foto.jpg|") + aussen, s("Plan 1.pdf|P1/Plan 1.pdf")}));
    // The files stay where they are.
    for (const QString& f : {innen, zweite, aussen}) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
}

TEST_F(ObjektAktionenWindowTest, FilesDroppedOnTheFindingsBecomeFindingsAndStayOnDisk)
{
    // The module class has to be known before open(), since the window gets its findings module
    // through the registry.
    RegisterModuleClass(s("TDMBefund"), [](QObject* o) -> TDMModuleVater* { return CreateDataModule<TBefundStandIn>(o); });
    TBefundStandIn::gespeichert.clear();
    // A fixed clock at 10:30 on 15 March 2024 makes the dates comparable, and the hour shows
    // whether the time was cut off: the query expects hour 0.
    SetProgramClock([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 30)); });
    open();
    tab(window->TSBefund());
    QTemporaryDir anderswo;
    const QString erste = datei(anderswo.filePath(s("Befund 1.pdf")));
    const QString zweite = datei(dokumente.filePath(s("P1/Foto.jpg")));
    ASSERT_TRUE(window->GridBefund()->OnDropFile);
    // The file in the middle does not exist. It has to be passed over without stopping the one
    // after it, so two files arrive and not three.
    window->GridBefund()->OnDropFile(window->GridBefund(), {erste, anderswo.filePath(s("fehlt.pdf")), zweite});
    EXPECT_EQ(TBefundStandIn::gespeichert, (QStringList{erste + s(" da"), zweite + s(" da")}));
    module->Save();
    SetProgramClock(nullptr);
    // The finding is dated today without time and marked changed today.
    EXPECT_EQ(committed(s("SELECT NAME || '|' || ART || '|' || EXTRACT(DAY FROM DATUM) || '|' || EXTRACT(HOUR FROM DATUM) "
                          "|| '|' || EXTRACT(DAY FROM LETZTEAENDERUNG) FROM BEFUND WHERE OBJEKT = 'P1' ORDER BY NAME")),
              (QVariantList{s("Befund 1.pdf|DATEI|15|0|15"), s("Foto.jpg|DATEI|15|0|15")}));
    EXPECT_TRUE(QFile::exists(erste));
    EXPECT_TRUE(QFile::exists(zweite));

    // Sketches need the sketch module of the documents subsystem.
    boxes.clear();
    window->GridOLE()->OnDropFile(window->GridOLE(), {erste});
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

TEST_F(ObjektAktionenWindowTest, ANewDocumentIsMadeFromTheTemplateTitledAndOpened)
{
    // The name is the one set as option 71 in SetUp, and the folder is the one of the VORLAGEN
    // setting.
    datei(vorlagen.filePath(s("Vorlage.doc")), "VORLAGE");
    // The file name comes in as the proposed title and is replaced, so the row's title and its
    // file name can be told apart afterwards.
    SetInputQueryFunction([](const QString&, QString& wert) {
        EXPECT_EQ(wert, s("Neu.DOC"));
        wert = s("Angebot");
        return true;
    });
    open();
    tab(window->TSBefund());
    const QString neu = dokumente.filePath(s("Neu.DOC"));
    QTimer::singleShot(0, window, [&] {
        QFileDialog* dialog = window->OpenDialog();
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(dokumente.path()).absolutePath());
        ChooseFileInDialog(dialog, neu);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast to the base
        // class.
        static_cast<QDialog*>(dialog)->accept();
    });
    window->OpenDocument(true);
    QFile f(neu);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The content shows that the new file is a copy of the template and not an empty file.
    EXPECT_EQ(f.readAll(), QByteArray("VORLAGE"));
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_EQ(shell.urls.value(0).toLocalFile(), QFileInfo(neu).absoluteFilePath());
    module->Save();
    EXPECT_EQ(committed(s("SELECT TITEL || '|' || PFAD FROM DOKUMENT WHERE OBJEKT = 'P1'")), QVariantList{s("Angebot|Neu.DOC")});

    // Opening the stored document resolves its path below the documents folder.
    window->OpenDocument(false);
    ASSERT_EQ(shell.urls.size(), 2);
    EXPECT_EQ(shell.urls.value(1).toLocalFile(), QFileInfo(neu).absoluteFilePath());
}

TEST_F(ObjektAktionenWindowTest, ADeletedDocumentsFileGoesOnlyWithTheSaveAndOnlyWhenAsked)
{
    const QString brief = datei(dokumente.filePath(s("brief.doc")));
    const QString plan = datei(dokumente.filePath(s("plan.pdf")));
    exec(s("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (73601, 'P1', 'brief.doc', 'Brief', "
           "'2024-02-01')"));
    exec(s("INSERT INTO DOKUMENT (ID, OBJEKT, PFAD, TITEL, ERFASSUNG) VALUES (73602, 'P1', 'plan.pdf', 'Plan', "
           "'2024-02-02')"));
    // Counts the saved rows and not those in the window, so a deletion that waits for the save
    // does not show here.
    auto zeilen = [this] { return committed(s("SELECT TITEL FROM DOKUMENT WHERE OBJEKT = 'P1' ORDER BY TITEL")).size(); };
    open();
    tab(window->TSBefund());
    // DeleteLine deletes from the list chosen here, so the documents have to be selected first.
    window->SetDetailKind(TFOObjekt::dkDokument);
    // The answer holds for the question about the file: Yes asks for its removal, No keeps it.
    auto loeschen = [&](const char* titel, int antwort) {
        if (!module->TADokument->Active()) module->TADokument->Open();
        ASSERT_TRUE(module->TADokument->Locate(s("TITEL"), s(titel)));
        answer = antwort;
        window->DeleteLine();
    };

    // Yes, then undo: row and file stay.
    loeschen("Brief", mrYes);
    EXPECT_TRUE(boxes.contains(s("Soll die verknüpfte Datei auch aus dem Verzeichnis gelöscht werden?")));
    EXPECT_EQ(module->TADokument->RecordCount(), 1);
    // The answer applies to later boxes as well, so it is set back to OK before the undo.
    answer = mrOk;
    // The undo has to drop the planned removal of the file along with the deletion of the row, or
    // a later save would remove a file whose row is still there.
    module->Undo();
    EXPECT_TRUE(QFile::exists(brief));
    EXPECT_EQ(zeilen(), 2);

    // Yes removes the row at once and the file with the save; No keeps the file.
    loeschen("Brief", mrYes);
    loeschen("Plan", mrNo);
    EXPECT_TRUE(module->TADokument->IsEmpty());
    // Both rows are gone from the window, but nothing is saved yet: the file is on disk and the
    // database still counts two rows.
    EXPECT_TRUE(QFile::exists(brief));
    EXPECT_EQ(zeilen(), 2);
    module->Save();
    EXPECT_EQ(zeilen(), 0);
    EXPECT_FALSE(QFile::exists(brief));
    EXPECT_TRUE(QFile::exists(plan));
}

TEST_F(ObjektAktionenWindowTest, ExtraInvoicesAndOpenAmountsGoToTheCustomerOfTheActiveTab)
{
    // Registered before open(), so that the window's invoice module is the one that keeps the log.
    RegisterModuleClass(s("TDMRechnungObjekt"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<AktionenRechnung>(o); });
    AktionenRechnung::auftraege.clear();
    exec(s("INSERT INTO PERSON (ID, NAME1) VALUES (73550, 'Huber')"));
    // Party and contact share one person but have different customers, P1-2 and K9, so the log
    // shows which customer number was taken.
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE, PERSON) VALUES (73521, 'P1', 'Top 2', 2, 'P1-2', 73550)"));
    exec(s("INSERT INTO KONTAKT (ID, OBJEKT, PERSONID, KUNDE, AKTIV) VALUES (73531, 'P1', 73550, 'K9', 'J')"));
    open();
    ASSERT_NE(module->RechnungModule(), nullptr);
    oaListeOeffnen();
    const QString pid = QString::number(ids.value(s("P1")));
    QObject* rechNeu = window->findChild<QObject*>(s("TBParteirechnung"));
    ASSERT_TRUE(rechNeu);

    tab(window->TSRechnung());
    // On the invoices page the order goes to the property's customer P1 with the property's
    // person.
    window->TBRechNeuClick(window->findChild<QObject*>(s("TBSonderObjekt")));
    tab(window->TSPartei());
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73521));
    window->TBRechNeuClick(rechNeu);
    // Billing a party also brings the invoices page to the front, so the test has to change the
    // page again for the contact.
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSRechnung());
    tab(window->TSKontakt());
    if (!module->TAKontakt->Active()) module->TAKontakt->Open();
    ASSERT_FALSE(module->TAKontakt->IsEmpty());
    window->TBRechNeuClick(rechNeu);
    EXPECT_EQ(AktionenRechnung::auftraege,
              (QStringList{s("neu P1 ") + pid, s("neu P1-2 73550"), s("neu K9 73550")}));

    // Open amounts of the party's customer; the invoice template of the invoices tab pasted for the
    // party's customer.
    AktionenRechnung::auftraege.clear();
    tab(window->TSPartei());
    if (!module->TAWohnung->Active()) module->TAWohnung->Open();
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73521));
    // Nothing has been copied yet, so this paste must leave no trace. The log compared at the end
    // starts with the open amounts.
    window->PasteRecord();
    oaListeOeffnen();
    window->TBOffenAusgleichenClick();
    EXPECT_EQ(boxes.value(boxes.size() - 1), s("Offene Beträge wurden zurückgesetzt"));
    tab(window->TSRechnung());
    // Copying on the invoices page stores the template and logs "vorlage". After that the same
    // paste on the parties page has something to insert and logs "kopie P1-2".
    window->CopyRecord();
    tab(window->TSPartei());
    // The party list may be closed after the change of page and stands on its first row when
    // opened, so the party is located again.
    if (!module->TAWohnung->Active()) module->TAWohnung->Open();
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73521));
    window->PasteRecord();
    EXPECT_EQ(AktionenRechnung::auftraege, (QStringList{s("offen P1-2"), s("vorlage"), s("kopie P1-2")}));
}

TEST_F(ObjektAktionenWindowTest, TheOneExtraInvoiceButtonIsRoutedByTheActiveTab)
{
    RegisterModuleClass(s("TDMRechnungObjekt"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<AktionenRechnung>(o); });
    AktionenRechnung::auftraege.clear();
    exec(s("INSERT INTO PERSON (ID, NAME1) VALUES (73551, 'Gruber')"));
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE, PERSON) VALUES (73522, 'P1', 'Top 3', 3, "
           "'P1-3', 73551)"));
    open();
    oaListeOeffnen();
    // The same button serves several pages. A second one under this name would let findChild pick
    // either of them.
    ASSERT_EQ(window->findChildren<QAbstractButton*>(s("TBRechNeu")).size(), 1);
    ASSERT_EQ(window->findChildren<QAbstractButton*>(s("TBParteirechnung")).size(), 1);
    auto* neu = window->findChild<QAbstractButton*>(s("TBRechNeu"));

    // On the invoices tab the click bills the property's customer without the copy flag of the
    // invoice layer's own action.
    tab(window->TSRechnung());
    // isVisibleTo asks whether the button would show if the window did, so the result does not
    // depend on the window being on the screen.
    EXPECT_TRUE(neu->isVisibleTo(window));
    EXPECT_EQ(neu->toolTip(), s("Extrarechnung für Objektkunden erstellen"));
    neu->click();
    // On the parties tab the same button bills the current party and opens the invoices.
    tab(window->TSPartei());
    if (!module->TAWohnung->Active()) module->TAWohnung->Open();
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73522));
    EXPECT_TRUE(neu->isVisibleTo(window));
    EXPECT_EQ(neu->toolTip(), s("Extrarechnung für Partei erstellen"));
    neu->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSRechnung());
    // Neither line ends in " Kopie". The property's order carries its person's number, the party's
    // order the person 73551.
    EXPECT_EQ(AktionenRechnung::auftraege,
              (QStringList{s("neu P1 ") + QString::number(ids.value(s("P1"))), s("neu P1-3 73551")}));
    tab(window->TSStamm());
    EXPECT_FALSE(neu->isVisibleTo(window));
}

TEST_F(ObjektAktionenWindowTest, ServiceLabelsAndInvoiceTitlesSortTheirListsOrSayTheyCannot)
{
    RegisterModuleClass(s("TDMRechnungObjekt"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<AktionenRechnung>(o); });
    // Three invoices out of order, R-2, R-3, R-1, with a text block as a third column. The
    // statement has to be set before open() creates the module.
    AktionenRechnung::liste = s(
        "SELECT 1 AS ID, CAST('R-2' AS VARCHAR(10)) AS RENR, CAST('b' AS BLOB SUB_TYPE TEXT) AS BERICHTIGUNG "
        "FROM RDB$DATABASE UNION ALL SELECT 2, 'R-3', 'c' FROM RDB$DATABASE UNION ALL "
        "SELECT 3, 'R-1', 'a' FROM RDB$DATABASE");
    // The sweep records refer to the tariff by its number, so they are removed first.
    execute("DELETE FROM KEHRBUCH WHERE TARIF = 'KS7'");
    execute("DELETE FROM TARIF WHERE TARIFNR = 'KS7'");
    execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KS7', 'Kehrung', "
            "'TFFTFFTFFTFF', 1)");
    // The running numbers put "Fang Küche" first while the alphabet puts "Abzug Bad" first, so
    // sorting by name visibly turns the list round.
    for (const auto& [id, lfdnr, name] :
         {std::tuple{73990, 1, "Fang Küche"}, std::tuple{73991, 2, "Abzug Bad"}}) {
        exec(QStringLiteral(
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS) VALUES "
                 "(%1, 'P1', 'P1', %2, '%3', 1)")
                 .arg(id)
                 .arg(lfdnr)
                 .arg(QString::fromUtf8(name)));
        exec(QStringLiteral(
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, STK) VALUES "
                 "(%1, %1, 2024, 'KS7', 'TFFTFFTFFTFF', '', 1)")
                 .arg(id));
    }
    open();
    // Walks through the data set in its present order and joins one field, so two calls compare
    // the order before and after a click. It leaves the data set at its end.
    auto reihe = [](data::DataSet* ds, const char* feld) {
        QStringList werte;
        for (ds->First(); !ds->Eof(); ds->Next())
            werte << NamedText(ds, feld);
        return werte.join(u',');
    };

    // Services: by the field the label names; a label naming a field the list lacks says so.
    tab(window->TSLeistung());
    data::DataSet* leistungen = window->Source(TFOObjektLeistung::bitLeistung)->DataSet();
    ASSERT_TRUE(leistungen && leistungen->Active());
    ASSERT_EQ(reihe(leistungen, "BEZEICHNUNG"), s("Fang Küche,Abzug Bad"));
    // Looks for the label by its text and returns null if there is none.
    auto label = [this](const char* caption) {
        for (QLabel* l : window->findChild<QWidget*>(s("PALabels"))->findChildren<QLabel*>())
            if (l->text() == s(caption)) return l;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_TRUE(label("Bezeichnung"));
    boxes.clear();
    QTest::mouseClick(label("Bezeichnung"), Qt::LeftButton);
    EXPECT_EQ(reihe(leistungen, "BEZEICHNUNG"), s("Abzug Bad,Fang Küche"));
    EXPECT_TRUE(boxes.isEmpty());
    // HelpKeyword holds the name of the field a label sorts by. A name that the list does not have
    // leads to the message, and the order stays.
    label("Stk")->setProperty("HelpKeyword", s("GIBTESNICHT"));
    QTest::mouseClick(label("Stk"), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Sortierung nach diesem Feld leider nicht möglich!")});
    EXPECT_EQ(reihe(leistungen, "BEZEICHNUNG"), s("Abzug Bad,Fang Küche"));

    // Invoices: a click on a column title sorts the invoice list by that column's field.
    tab(window->TSRechnung());
    oaListeOeffnen();
    data::DataSet* rechnungen = window->Source(TFOObjektLeistung::bitRechnung)->DataSet();
    ASSERT_TRUE(rechnungen && rechnungen->Active());
    ASSERT_EQ(reihe(rechnungen, "RENR"), s("R-2,R-3,R-1"));
    TZPDBGrid* grid = window->StammSeite()->GridAlteRechnung;
    auto titelKlick = [grid](const char* feld) {
        // Stays -1 if the grid has no such column; the assertion then stops the helper before a
        // click at a meaningless place.
        int spalte = -1;
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnField(c) && grid->ColumnField(c)->FieldName() == s(feld)) spalte = c;
        ASSERT_GE(spalte, 0) << feld;
        QHeaderView* titel = grid->horizontalHeader();
        // A header is a scroll area, so the click has to go to its viewport. The point is the
        // middle of the section, away from the edges that change the column width.
        QTest::mouseClick(titel->viewport(), Qt::LeftButton, {},
                          QPoint(titel->sectionViewportPosition(spalte) + titel->sectionSize(spalte) / 2,
                                 titel->height() / 2));
    };
    boxes.clear();
    titelKlick("RENR");
    EXPECT_EQ(reihe(rechnungen, "RENR"), s("R-1,R-2,R-3"));
    EXPECT_TRUE(boxes.isEmpty());
    // A text block cannot be sorted by: the list stays and the window says so.
    titelKlick("BERICHTIGUNG");
    EXPECT_EQ(boxes, QStringList{s("Sortierung nach diesem Feld leider nicht möglich!")});
    EXPECT_EQ(reihe(rechnungen, "RENR"), s("R-1,R-2,R-3"));
}

TEST_F(ObjektAktionenWindowTest, SpecialWorkNeedsADoneRecordForItsStatusAndAPartyCustomerForItsInvoice)
{
    RegisterModuleClass(s("TDMRechnungObjekt"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<AktionenRechnung>(o); });
    RegisterModuleClass(s("TDMEvidenzenObjekt"),
                        [](QObject* o) -> TDMModuleVater* { return CreateDataModule<AktionenAufgaben>(o); });
    AktionenRechnung::auftraege.clear();
    AktionenAufgaben::auftraege.clear();
    // A task without a done record, assigned to party 73521, which has a person but no customer
    // number. Both actions below have to be refused for these reasons.
    AktionenAufgaben::zeile = s("0 AS ERLEDIGTID, 3 AS STATUSID, 73521 AS PARTEIID");
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (73521, 'P1', 'Top 2', 2, %1)")
             .arg(ids.value(s("P1"))));
    open();
    tab(window->TSEvidenzen());
    QObject* parteirechnung = window->findChild<QObject*>(s("TBParteirechnung"));
    ASSERT_TRUE(parteirechnung);

    boxes.clear();
    window->BtnEStatusClick();
    window->TBRechNeuClick(parteirechnung);
    // One box for the status and one for the invoice, and no order has reached the invoice module.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0), s("Aufgabe/Termin noch nicht durchgeführt!"));
    EXPECT_TRUE(boxes.at(1).startsWith(s("Für diese Partei ist keine Kundennummer definiert!")));
    EXPECT_TRUE(AktionenRechnung::auftraege.isEmpty());

    // A done task: the chosen status goes to its done record; billed to the object the invoice is
    // linked to the done record's list.
    AktionenAufgaben::zeile = s("5 AS ERLEDIGTID, 3 AS STATUSID, CAST(NULL AS INTEGER) AS PARTEIID");
    // The task row is read when the data set is opened, so without closing it the old zeile would
    // still apply.
    dynamic_cast<AktionenAufgaben*>(module->GetEvidenzen())->TAAufgaben->Close();
    int gezeigt = -1;
    QTimer::singleShot(0, window, [&] {
        auto* dialog = qobject_cast<TMSStatus*>(QApplication::activeModalWidget());
        if (!dialog) return;
        gezeigt = dialog->GetStatus();
        dialog->RB(2)->setChecked(true);
        dialog->BtnOK()->click();
    });
    window->BtnEStatusClick();
    // The row's STATUSID is 3 and the dialog reports 13; the choice RB(2) reaches the module as
    // 12.
    EXPECT_EQ(gezeigt, 13);
    window->TBRechNeuClick(parteirechnung);
    // The list is read again twice, after the status was set and after the invoice was made.
    EXPECT_EQ(AktionenAufgaben::auftraege, (QStringList{s("status 5 12"), s("neu gelesen"), s("neu gelesen")}));
    EXPECT_EQ(AktionenRechnung::auftraege, (QStringList{s("neu P1 ") + QString::number(ids.value(s("P1")))}));
}

TEST_F(ObjektAktionenWindowTest, AContactGetsACopiedPersonAndTheFireInspectionOpensForTheInputModule)
{
    // The contact has customer K9 but no PERSONID, like the party without a person in the first
    // test.
    exec(s("INSERT INTO KONTAKT (ID, OBJEKT, KUNDE, AKTIV) VALUES (73532, 'P1', 'K9', 'J')"));
    open();
    tab(window->TSKontakt());
    if (!module->TAKontakt->Active()) module->TAKontakt->Open();
    ASSERT_TRUE(module->TAKontakt->Locate(s("ID"), 73532));
    bool gezeigt = false;
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        gezeigt = dialog->isVisible();
        EXPECT_EQ(dialog->FRNummer->LblNummer->text(), s("KUNDE"));
        EXPECT_EQ(dialog->FRNummer->EDNummer->text(), s("K9"));
        // The number belongs to the customer and is shown for information, so it cannot be changed
        // here.
        EXPECT_FALSE(dialog->FRNummer->EDNummer->isEnabled());
        EXPECT_EQ(dialog->FRPerson->EDName1->text(), s("Berger"));
        dialog->FRPerson->BtnSpeichern->click();
    });
    window->EditKontakt();
    ASSERT_TRUE(gezeigt);
    module->Save();
    // The condition leaves out the property's own person. A contact that merely pointed to it
    // would give no row, so the result proves a copy.
    EXPECT_EQ(committed(s("SELECT P.NAME1 || '/' || P.VORNAME FROM KONTAKT K JOIN PERSON P ON P.ID = K.PERSONID WHERE "
                          "K.ID = 73532 AND K.PERSONID <> ") +
                            QString::number(ids.value(s("P1")))),
              QVariantList{s("Berger/Eva")});

    QObject* daten = nullptr;
    QObject hauptfenster;
    // A second participant on the same message bus plays the main window, which receives the
    // request to open the fire inspection.
    TZPMessageSource quelle(&hauptfenster, bus.get());
    quelle.SetOnMessage([&](TZPMessage& m) {
        // The message carries the module as a bare pointer; comparing it shows that the inspection
        // will work on this window's data.
        if (m.Msg == MSG_OPEN_FEUERBESCHAU) daten = static_cast<QObject*>(m.Data);
    });
    window->findChild<QAbstractButton*>(s("BtnFeuerbeschau"))->click();
    EXPECT_EQ(daten, module.data());

    // The flue calculation programs come with the appliance subsystem.
    boxes.clear();
    window->CallEuroKAM(nullptr);
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

TEST_F(ObjektAktionenWindowTest, AuxiliaryWindowsAreMadeOnceBoundAndShownWithoutWaiting)
{
    // The factories are registered under the names by which the object window asks for its
    // auxiliary windows.
    for (const char* name : {"TFOObjektPreise", "TFOKehrplanText"})
        RegisterNeighbour<IObjektHilfsfenster>(QString::fromLatin1(name),
                                               [](QWidget* parent) { return new AktionenHilfsfenster(parent); });
    AktionenHilfsfenster::gemacht = 0;
    open();
    // The same message is sent twice. The counter below has to stay at 1, so the second one brings
    // back the window already made.
    SendProgramMessage(MSG_PREISE_PANEL, 1, nullptr);
    SendProgramMessage(MSG_PREISE_PANEL, 1, nullptr);
    auto* preise = dynamic_cast<AktionenHilfsfenster*>(window->GetPreiseWindow());
    ASSERT_TRUE(preise);
    EXPECT_EQ(AktionenHilfsfenster::gemacht, 1);
    EXPECT_TRUE(preise->isVisible());
    EXPECT_EQ(preise->windowTitle(), s("Preise"));
    // With the object window as parent, the auxiliary window is destroyed together with it.
    EXPECT_EQ(preise->parent(), window.data());

    window->findChild<QAbstractButton*>(s("BtnKPTextVorh"))->click();
    auto* texte = dynamic_cast<AktionenHilfsfenster*>(window->GetKehrplanTextWindow());
    ASSERT_TRUE(texte);
    EXPECT_TRUE(texte->isVisible());
    EXPECT_EQ(texte->windowTitle(), s("Kehrplantexte"));
    // The text window has to be bound to the property's data set, so that it shows the texts of
    // the property that is open.
    EXPECT_EQ(texte->objekt, module->TAObjekt);

    // The appointments window is not built here: the user is told so, nothing is shown.
    boxes.clear();
    SendProgramMessage(MSG_TERMINE_PANEL, 1, nullptr);
    EXPECT_FALSE(window->IsTermineWindowVisible());
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

TEST_F(ObjektAktionenWindowTest, ThePartyButtonResetsOnlyThePartysInvoiceAddress)
{
    const QString bewohner = QString::number(ids.value(s("P3")));
    // The customer P3-1 has an invoice address of its own, person 73560, which differs from the
    // party's person. Only then does a reset change anything.
    exec(s("INSERT INTO PERSON (ID, NAME1) VALUES (73560, 'Rechnung')"));
    exec(s("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (73561, 'P3-1', 73560)"));
    exec(s("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, KUNDE, PERSON) VALUES (73562, 'P3', '1', 1, 'P3-1', %1)").arg(bewohner));
    open("P3");
    tab(window->TSStamm());
    // Pressed on the master page first, where no party is current. The last check shows that this
    // left the property's customer SAMMEL7 alone.
    window->findChild<QAbstractButton*>(s("SBParteiRechnungZuruecksetzen"))->click();
    tab(window->TSPartei());
    if (!module->TAWohnung->Active()) module->TAWohnung->Open();
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73562));
    window->findChild<QAbstractButton*>(s("SBParteiRechnungZuruecksetzen"))->click();
    module->Save();
    // The party's customer now points to the party's person, which in this fixture is the person
    // of P3.
    EXPECT_EQ(committed(s("SELECT PERSON FROM KUNDE WHERE NUMMER = 'P3-1'")), QVariantList{ids.value(s("P3"))});
    // The property keeps its collective customer.
    EXPECT_EQ(committed(s("SELECT KUNDE FROM OBJEKT WHERE NUMMER = 'P3'")), QVariantList{s("SAMMEL7")});
}

TEST_F(ObjektAktionenWindowTest, FormRequestsAreAnsweredToTheRequesterOnlyAndTextRequestsPerTab)
{
    exec(QStringLiteral("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR) VALUES (73511, 'P1', 'Top 3', 3)"));
    open();
    tab(window->TSPartei());
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73511));
    // Two listeners on one bus: the first asks, the second must hear nothing, or an answer would
    // fill the forms of a window that did not ask.
    QObject requester;
    TZPMessageSource quelle(&requester, bus.get());
    QObject andere;
    TZPMessageSource daneben(&andere, bus.get());
    QList<QVariant> antworten;
    int fremd = 0;
    quelle.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_FORMULAR_CONTEXT) antworten << m.Value;
    });
    daneben.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_FORMULAR_CONTEXT) ++fremd;
    });
    // Five kinds are asked and four answers come back. Kind 4 gets none, so the answer at index 3
    // belongs to kind 5.
    for (int art : {1, 2, 3, 4, 5}) window->ProvideRecordData(art, &requester);
    ASSERT_EQ(antworten.size(), 4);
    EXPECT_EQ(fremd, 0);
    // Kind 1 gives the party by its ID, 73511. Kinds 2 and 3 give its running number as the text
    // "3", not the flat name "Top 3".
    EXPECT_EQ(antworten.at(0).toList(), (QVariantList{1, s("P1"), QVariant(), 73511, QVariant()}));
    EXPECT_EQ(antworten.at(1).toList(), (QVariantList{2, s("P1"), s("3"), QString()}));
    EXPECT_EQ(antworten.at(2).toList(), (QVariantList{3, s("P1"), s("3"), QString(), QString()}));
    EXPECT_EQ(antworten.at(3).toList(), (QVariantList{5, s("P1"), QVariant()}));

    // Off the parties tab the party number is empty and the party ID Null.
    tab(window->TSStamm());
    // The earlier answers are dropped so that the indexes below count from the new requests.
    antworten.clear();
    window->ProvideRecordData(2, &requester);
    window->ProvideRecordData(1, &requester);
    ASSERT_EQ(antworten.size(), 2);
    EXPECT_EQ(antworten.at(0).toList(), (QVariantList{2, s("P1"), QString(), QString()}));
    EXPECT_TRUE(antworten.at(1).toList().value(3).isNull());

    // The text request: the current row of the active tab last.
    if (!module->TAWohnung->Active()) module->TAWohnung->Open();
    ASSERT_TRUE(module->TAWohnung->Locate(s("ID"), 73511));
    const QString objektID = QString::number(ids.value(s("P1")));
    const struct
    {
        QWidget* page;
        QString letztes;
    } faelle[] = {{window->TSPartei(), s("73511")}, {window->TSStamm(), objektID}, {window->TSRechnung(), QString()}};
    // The seventh value is the located party on all three pages, and the last one follows the
    // page: the party's ID, the property's ID, or nothing for the empty invoice list.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.page->objectName().toStdString());
        tab(fall.page);
        // A change of page may close the party list or move its row, so the party is located again
        // after tab() and before the text is asked for.
        if (!module->TAWohnung->Active()) module->TAWohnung->Open();
        module->TAWohnung->Locate(s("ID"), 73511);
        if (fall.page == window->TSStamm() && !module->TAObjekt->Active()) module->TAObjekt->Open();
        EXPECT_EQ(window->GetTextFallback(), s("P1;;;;;;73511;") + fall.letztes);
    }
}

} // namespace
