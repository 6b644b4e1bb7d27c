/*
 * Exercises the start-up notices module end to end: a test inserts rows, creates the module and
 * then reads its notice lines, its window, its list and the changed rows. Rows have to be in place
 * before the module is created, because construction already counts, fills the window and hands
 * over the maintenance tasks. The fixture writes through the temporary database's own connection,
 * while the module works on the program's connection. The task runner is replaced by a lambda that
 * records the names, and teardown removes the module before the database it works on.
 */
#include "admin/notices/DatenCheckAll.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPStringContainer.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "shell/app/TCTInit.h"
#include "shell/app/TFOCheckAll.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Decodes as UTF-8 because the expected texts and option names contain umlauts; read as Latin-1,
// each "ü" would become two characters and the comparisons would fail.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The separator line is compared character by character, so its length of 130 has to match what
// the module writes.
const QString kDashes = QString(130, u'-');

// A fresh database per test (the actions change rows), the program's connection, a PDF folder and the
// task runner replaced by a list of what the module hands over.
class CheckAllTest : public ModuleDatabaseTest
{
public:
    // GoogleTest takes the suite hooks from the fixture class itself, so these empty versions keep
    // inherited ones from running; the database is made for each test in SetUp instead.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    // Deleted with its content when the fixture goes, so PDF files of one test cannot be counted
    // in the next.
    QTemporaryDir pdf;
    // One entry per call of the task runner: the size counts the hand-overs, the inner list keeps
    // the task names in order.
    QList<QStringList> handed;
    // Turns null by itself when the module is freed through its window, which lets release()
    // delete it without a second deletion.
    QPointer<TDMCheckAll> module;
    QString user = QStringLiteral("SYSDBA");

    void SetUp() override
    {
        RegisterCheckAllModule();
        // Set before the base SetUp and reset only after the base TearDown, so the database
        // outlives whatever the base class does in between.
        temp = std::make_unique<schema::testing::SchemaTestDatabase>();
        ModuleDatabaseTest::SetUp();
        SetProgramSetting(s("PDFPFAD"), pdf.path() + u'/');
        // State 0 adds no task of a single federal state; the task test further down sets the
        // others itself.
        SetConfiguredLand(0);
        // Not below 3.0.0, so the engine notice stays out unless a test lowers the value. The same
        // text appears as the required version in the line for a failed statement.
        SetOption(75, s("3.7.0"), true);
        // The lambda keeps a pointer to this fixture, so TearDown has to take it out again before
        // the fixture is destroyed.
        SetDatabaseTaskRunner([this](const QStringList& names) { handed << names; });
    }
    void TearDown() override
    {
        // Comes first, while the connection and the database the module works on still exist.
        release();
        SetDatabaseTaskRunner(nullptr);
        SetConfiguredLand(-1);
        SetProgramSetting(s("PDFPFAD"), QVariant());
        ModuleDatabaseTest::TearDown();
        temp.reset();
    }

    // Attaches the program's connection as another database user.
    void reconnectAs(const QString& name)
    {
        // Starts from the temporary database's parameters and changes only the user. The
        // connection is detached before they are set and attached again afterwards; a module has
        // to be created after this call to work as the new user.
        fb::ConnectionParams params = temp->params();
        params.user = name;
        connection->DB().detach();
        connection->DB().setParams(params);
        connection->DB().attach();
    }

    // As the start-up container makes it: by its class name, with everything done in construction.
    TDMCheckAll* create()
    {
        // The cast gives null for an unknown name or another type, which the tests catch with
        // ASSERT_TRUE. The pointer is simply overwritten, so a test that creates a second module
        // has to call release() first.
        module = qobject_cast<TDMCheckAll*>(CreateStartupClass(s("TDMCheckAll"), nullptr));
        return module.data();
    }
    void release()
    {
        // The window goes first because it frees the module when it is destroyed. The posted
        // deletions are then carried out, and the last line deletes a module that had no window or
        // is still there; if it is already gone, the pointer is null and the delete does nothing.
        if (module && module->Window()) delete module->Window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete module.data();
    }

    void exec(const QString& sql) { temp->db().executeImmediate(sql); }
    void exec(const char* sql) { exec(s(sql)); }
    QVariant value(const QString& sql)
    {
        // Gives the first value, or an invalid QVariant when there is no row; the Outlook test
        // uses isValid() to see that a row was deleted.
        const QVariantList column = committed(sql);
        return column.isEmpty() ? QVariant() : column.first();
    }
    QVariant value(const char* sql) { return value(s(sql)); }

    // Properties O1 to O3 with the occupant's name.
    void properties()
    {
        // The other helpers name a property by its number, such as 'O1', and not by its ID. The
        // occupant gives the photo list its TITELNAME "Huber".
        exec("INSERT INTO PERSON (ID, NAME1) VALUES (1101, 'Huber')");
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (%1, 'O%2', 1101)")
                     .arg(2000 + i)
                     .arg(i));
    }
    // The tabId decides the category: 13 is counted as a photo (category 6), 41 as a new defect
    // (category 4). The texts are pasted into the statement, so they must not contain a single
    // quote.
    void photo(int id, const char* objekt, int tabId = 13, const char* msg = "Foto")
    {
        exec(QStringLiteral("INSERT INTO MOBILECHANGES (ID, OBJEKT, TABID, DATUM, MSG, QUITTIERT) "
                            "VALUES (%1, '%2', %3, CURRENT_TIMESTAMP, '%4', 'N')")
                 .arg(id)
                 .arg(s(objekt))
                 .arg(tabId)
                 .arg(s(msg)));
    }
    // Creates an appointment and the Outlook row that points to it. Status "2" ends up in category
    // 11 as a conflict, "5" in category 12 as deleted in Outlook; an appointment of type 1
    // survives the deletion of its Outlook row.
    void outlook(int terminId, int terminTyp, int id, const char* status)
    {
        exec(QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG) "
                            "VALUES (%1, 'O1', CURRENT_TIMESTAMP, %2, 'Kehrung')")
                 .arg(terminId)
                 .arg(terminTyp));
        // UPDSTATUS starts as 'N' so that a test can see the module change it to 'U'.
        exec(QStringLiteral(
                 "INSERT INTO OUTLOOKAPPOINTMENT (ID, TERMINID, DATUM, SUBJECT, SYNCSTATUS, UPDSTATUS) "
                 "VALUES (%1, %2, CURRENT_TIMESTAMP, 'Kehrung', '%3', 'N')")
                 .arg(id)
                 .arg(terminId)
                 .arg(s(status)));
    }
    void pdfFile(const QString& name)
    {
        QDir().mkpath(pdf.filePath(s("ERSTELLT")));
        QFile f(pdf.filePath(s("ERSTELLT/") + name));
        // The file stays empty, as only its name is counted. A failed ASSERT leaves just this
        // helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // One finding of every category.
    void everyCategory()
    {
        properties();
        const int year = QDate::currentDate().year();
        exec("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1001, 1)");
        exec("INSERT INTO KUNDE (ID, NUMMER, ZAHLUNGSART, DRUCKRECHNUNG) VALUES (1201, 'K1', '0', 'J')");
        // unprinted: two single, one collective invoice, one with an invoice kind
        const char* unprinted[] = {"NULL, 'N'", "NULL, 'N'", "NULL, 'J'", "'M', 'N'"};
        int id = 3001;
        // The four rows give three lines: one collective invoice, two single ones and one with
        // kind 'M', which is reported as a dunning. The list of category 0 shows all four.
        for (const char* kind : unprinted) {
            // The marker %1 stands twice, and arg() fills both: 3001 becomes the ID and, as
            // 'R3001', the invoice number.
            exec(QStringLiteral(
                     "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, RENR, RECHNUNGART, SAMMELRECHNUNG, "
                     "DRUCKSTATUS, UEBERNOMMEN) VALUES (%1, %2, 1, 'K1', 'R%1', %3, 0, 'N')")
                     .arg(id)
                     .arg(year)
                     .arg(s(kind)));
            // The ID is raised only here, after its second use, so the invoice and its billing
            // address share the same number.
            exec(QStringLiteral(
                     "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, NAME1, STRASSE, HNR, PLZ, ORT) "
                     "VALUES ('O1', %1, 'Huber', 'Hauptstraße', 3, '9020', 'Klagenfurt')")
                     .arg(id++));
        }
        // printed and taken over, in a dunning letter of the user's firm and one of a firm the user
        // does not see
        exec(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN) "
                            "VALUES (3101, %1, 1, 'K1', 1, 'J')")
                 .arg(year));
        exec(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN) "
                            "VALUES (3102, %1, 5, 'K1', 1, 'J')")
                 .arg(year));
        exec("INSERT INTO MAHNUNG (ID, KUNDE, DATUM, GEDRUCKT) VALUES (4001, 'K1', CAST('TODAY' AS DATE), "
             "'N')");
        exec("INSERT INTO MAHNUNG (ID, KUNDE, DATUM, GEDRUCKT) VALUES (4002, 'K1', CAST('TODAY' AS DATE), "
             "'N')");
        // The letter itself names no firm; the linked invoice does. 4001 leads to firm 1 and is
        // counted, 4002 leads to firm 5 and is not, hence "1 Mahnungen" although two are
        // unprinted.
        exec("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (4001, 3101)");
        exec("INSERT INTO MAHNUNG_RECHNUNG (MAHNUNGID, RECHNUNGID) VALUES (4002, 3102)");
        // printed, not taken over
        exec(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN) "
                            "VALUES (3201, %1, 1, 'K1', 1, 'N')")
                 .arg(year));
        // printed and cancelled before it was taken over: it is never taken over, so nothing waits for it
        exec(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN, STATUS) "
                            "VALUES (3202, %1, 1, 'K1', 1, 'N', '7')")
                 .arg(year));
        // due for collection in three days, without a collection
        exec(QStringLiteral(
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN, ZAHLUNGSART, "
                 "FAELLIG) VALUES (3301, %1, 1, 'K1', 1, 'J', '1', CAST('TODAY' AS DATE) + 3)")
                 .arg(year));
        // cancelled: nothing to collect
        exec(QStringLiteral(
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, DRUCKSTATUS, UEBERNOMMEN, ZAHLUNGSART, "
                 "FAELLIG, STATUS) VALUES (3302, %1, 1, 'K1', 1, 'J', '1', CAST('TODAY' AS DATE) + 3, '7')")
                 .arg(year));
        // The warning date was yesterday, which makes the note due.
        exec("INSERT INTO NOTIZ (ID, OBJEKT, WARNDATUM, QUITTIERT) VALUES (5001, 'O1', CAST('TODAY' AS DATE) "
             "- 1, "
             "'N')");
        photo(5101, "O1", 41, "Mangel");
        // An older defect whose deadline ended yesterday: it feeds the line on expired deadlines,
        // while the entry with tabId 41 above feeds the one on new defects.
        exec("INSERT INTO MANGEL (ID, OBJEKT, ERSTELLDATUM, WARNDATUM, STATUS) "
             "VALUES (5201, 'O2', CAST('TODAY' AS DATE) - 30, CAST('TODAY' AS DATE) - 1, 1)");
        // Three photos on two properties: the expected line says 3, so photos are counted here and
        // not properties.
        photo(5301, "O1");
        photo(5302, "O1");
        photo(5303, "O2");
        // The open year of firm 1 is behind the monthly closing notice, which appears only from
        // March on.
        exec(QStringLiteral("INSERT INTO FIRMA_JAHR (FIRMA, JAHR, ABSCHLUSS) VALUES (1, %1, 0)").arg(year));
        exec("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, AUFTRAGSNR, BEZAHLT, STATUS) VALUES (5401, 2026, 'O1', "
             "'A1', 50, 0)");
        exec(QStringLiteral("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, EDINAME, GEBUCHT) "
                            "VALUES (5501, %1, 1, CAST('TODAY' AS DATE) - 10, 'EZ1', 'N')")
                 .arg(year));
        outlook(6001, 0, 7001, "2");
        outlook(6002, 0, 7002, "5");
        exec("INSERT INTO TARIF (TARIFNR, ID, NAME, LAGERBAR, LAGERMENGE) VALUES ('ART1', 8001, 'Kehrbesen', "
             "'J', 0)");
        // Of these two devices only Tablet1, with IDRANGE 1, is expected in the notice; the one
        // with IDRANGE 0 is left out.
        exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Tablet1', 'J', '6', 1)");
        exec("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Dieses', 'J', '6', 0)");
        // The upper-case ending counts too and the text file does not, so the expected number is
        // 2.
        pdfFile(s("R1.pdf"));
        pdfFile(s("R2.PDF"));
        pdfFile(s("liste.txt"));
    }

    static QStringList head() { return {s("Benachrichtigung"), s("================"), QString()}; }
};

TEST_F(CheckAllTest, EveryCategoryWritesItsLinesInOrder)
{
    everyCategory();
    ASSERT_TRUE(create());
    EXPECT_FALSE(module->NothingToShow());
    ASSERT_TRUE(module->Window());
    EXPECT_TRUE(module->Window()->isVisible());
    EXPECT_FALSE(module->Window()->isModal());

    // The notice names the month two before the current one. In March that is 3 - 2 = 1; in
    // January and February the result would be -1 or 0, so no line is expected then.
    const bool closingDue = QDate::currentDate().month() > 2;
    // Order and empty lines are part of the expectation: the list is compared as a whole, so a new
    // category has to be inserted at its place in the sequence.
    QStringList expected = head();
    expected << s("Es sind 1 ungedruckte Sammelrechnungen vorhanden.") << QString()
             << s("Es sind 2 ungedruckte Einzelrechnungen vorhanden.") << QString()
             << s("Es sind 1 ungedruckte Mahnungen vorhanden.") << QString() << QString()
             << s("Es sind 1 Mahnungen noch nicht gedruckt.") << QString()
             << s("Es sind 1 Rechnungen noch nicht übernommen.") << QString()
             << s("Es sind 1 fällige Notizen vorhanden.") << QString()
             << s("Es sind 1 neue Mängel vorhanden.") << QString()
             << s("Es ist für 1 Objekte die Mängelfrist abgelaufen.") << QString()
             << s("Es sind 3 neue Fotos oder Befunde vorhanden.") << QString();
    if (closingDue)
        expected << s("Der Monatsabschluss für Monat ") +
                        GetMonthName(QDate::currentDate().month() - 2, true) +
                        s(" sollte durchgeführt werden.")
                 << QString();
    expected
        << s("Es müssen 1 neue Barbelege verbucht werden.") << QString()
        << s("Es wurde für 1 in einigen Tagen fällige Rechnungen noch kein Bankeinzug erstellt.") << QString()
        << s("1 Bankeinzüg(e) wurden noch nicht eingebucht !") << QString()
        << s("1 Konflikte bei der Synchronisation mit Outlook!") << QString()
        << s("1 im Outlook gelöschte Termine. (Bestätigung erforderlich!)") << QString()
        << s("Für folgende 1 Tarifnummern ist der Lagerstand bei Null: ART1") << QString()
        << s("Folgende 1 Geräte haben keine aktuelle Datenbank: Tablet1")
        << s("Hinweis:  Nicht benötigte Geräte können unter \"Stammdaten/Allgemeine Daten\" bei \"Anwender\" "
             "gelöscht werden!")
        << QString() << kDashes << s("  ACHTUNG - DIE DATENBANK IST NICHT MEHR AKTUELL!!!!")
        << s("  Datenbank sollte mit Ruvexa Remote Service frisch auf das Gerät übertragen werden!")
        << QString() << kDashes << QString() << s("2  Dateien wurden noch nicht per Email versandt.")
        << QString();
    EXPECT_EQ(module->NoticeLines(), expected);
    // The memo has to show exactly the kept lines, joined by line breaks.
    EXPECT_EQ(module->Window()->Memo1()->toPlainText(), expected.join(u'\n'));
    // Category 7, the monthly closing, is the one whose result depends on the date of the test
    // run.
    for (int category = 0; category < TDMCheckAll::CategoryCount; ++category)
        EXPECT_EQ(module->HasEntries(category), category != 7 || closingDue) << category;
    // The maintenance tasks go out after the notices, as one list.
    EXPECT_EQ(handed.size(), 1);
}

TEST_F(CheckAllTest, NothingFoundReleasesTheWindowAndStillQueuesTheTasks)
{
    ASSERT_TRUE(create());
    EXPECT_TRUE(module->NothingToShow());
    EXPECT_TRUE(module->property("NothingToShow").toBool());
    EXPECT_EQ(module->Window(), nullptr);
    // The heading is written before it is known whether anything follows, and the lines stay
    // readable after the window is released.
    EXPECT_EQ(module->NoticeLines(), head());
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(handed.first().first(), s("RefreshIndizes"));
}

TEST_F(CheckAllTest, AnOldEngineIsNoticedButShowsNoWindowByItself)
{
    // Has to be set before create(), because the notices are written during construction.
    SetOption(75, s("2.9.9"), true);
    // An empty "ERSTELLT" folder has no entries either.
    QDir().mkpath(pdf.filePath(s("ERSTELLT")));
    ASSERT_TRUE(create());
    // The engine notice belongs to no category, so it does not keep the window open; its lines can
    // be read only through NoticeLines().
    EXPECT_TRUE(module->NothingToShow());
    EXPECT_EQ(module->Window(), nullptr);
    const QStringList expected{
        s("Benachrichtigung"),
        s("================"),
        kDashes,
        s("  Ein erforderliches Datenbankupdate ist nicht möglich."),
        s("  Die FIREBIRD-Umstellung sollte daher demnächst durchgeführt werden !"),
        s("  Informationen dazu unter "),
        s("  https://www.ruvexa.at/files/Inhalte/Demo-Downloads/Umstellung_Firebird.pdf"),
        QString(),
        s("  Sie können jedoch bis dahin ohne Einschränkungen normal weiterarbeiten !"),
        kDashes,
        QString(),
        QString()};
    EXPECT_EQ(module->NoticeLines(), expected);
}

TEST_F(CheckAllTest, SteppingWithOnlyPhotosGoesToTheirListAndBack)
{
    properties();
    photo(5301, "O1");
    ASSERT_TRUE(create());
    ASSERT_FALSE(module->NothingToShow());

    // Deliberately out of range: the call has to deliver 6 whatever the variable held before.
    int index = -5;
    QString caption;
    bool atEnd = false;
    module->MoveCategory(true, index, caption, atEnd);
    EXPECT_EQ(index, 6);
    // No later category has entries, so the end is reported with the first step already.
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(caption, s("Liste neuer Fotos"));
    ASSERT_TRUE(module->ListDataSet()->Active());
    EXPECT_EQ(module->ListDataSet()->FieldByName(s("OBJEKT"))->AsString(), s("O1"));
    EXPECT_EQ(module->ListDataSet()->FieldByName(s("TITELNAME"))->AsString(), s("Huber"));

    // Nothing lies before category 6, so stepping back leads to -1, the page without a list, and
    // the data set is closed.
    module->MoveCategory(false, index, caption, atEnd);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(caption, TDMCheckAll::MailSenderCaption());
    EXPECT_FALSE(module->ListDataSet()->Active());

    // Forward past the last category with entries: past 16, no list.
    module->MoveCategory(true, index, caption, atEnd);
    // The first step only returns to 6. The second finds nothing behind it and stops at 17, one
    // past the last category index 16.
    module->MoveCategory(true, index, caption, atEnd);
    EXPECT_EQ(index, 17);
    EXPECT_TRUE(atEnd);
    EXPECT_FALSE(module->ListDataSet()->Active());
}

TEST_F(CheckAllTest, AcknowledgingAPhotoTakesEveryPhotoOfItsObjectAndKeepsOrderAndRow)
{
    properties();
    photo(5301, "O1", 13, "Foto 1");
    photo(5302, "O1", 13, "Foto 2");
    photo(5303, "O2");
    photo(5304, "O3");
    photo(5305, "O2", 41, "Mangel");
    ASSERT_TRUE(create());
    int index;
    QString caption;
    bool atEnd;
    module->MoveCategory(true, index, caption, atEnd); // 4
    // The defect of O2 gives category 4 an entry as well, so it takes two steps to reach the
    // photos.
    module->MoveCategory(true, index, caption, atEnd); // 6
    ASSERT_EQ(index, 6);
    TZPDataSet* list = module->ListDataSet();
    // Descending order gives O3, O2, O1, O1, so row 2 is the photo of O2. The sorting is the
    // user's choice and has to survive the reload that follows the acknowledgement.
    list->DoSort({s("OBJEKT")}, {false});
    list->GotoRecordNo(2);
    ASSERT_EQ(list->FieldByName(s("OBJEKT"))->AsString(), s("O2"));

    module->Quittieren(module->Window()->Grid());

    EXPECT_EQ(
        value("SELECT COUNT(*) FROM MOBILECHANGES WHERE OBJEKT='O2' AND TABID=13 AND QUITTIERT='N'").toInt(),
        0);
    // The defect of the same object stays, and so do the photos of the others.
    EXPECT_EQ(value("SELECT QUITTIERT FROM MOBILECHANGES WHERE ID=5305").toString(), s("N"));
    // The photos 5301 and 5302 of O1 and 5304 of O3 remain open.
    EXPECT_EQ(value("SELECT COUNT(*) FROM MOBILECHANGES WHERE TABID=13 AND QUITTIERT='N'").toInt(), 3);
    // The row number is kept, not the record: row 2 now shows a photo of O1.
    EXPECT_EQ(list->RecNo(), 2);
    QStringList order;
    for (list->First(); !list->Eof(); list->Next())
        order << list->FieldByName(s("OBJEKT"))->AsString();
    EXPECT_EQ(order, (QStringList{s("O3"), s("O1"), s("O1")}));

    // A row number past the shorter list ends on its last row.
    list->GotoRecordNo(3);
    module->Quittieren(nullptr);
    EXPECT_EQ(list->RecordCount(), 1);
    EXPECT_EQ(list->RecNo(), 1);
    EXPECT_EQ(list->FieldByName(s("OBJEKT"))->AsString(), s("O3"));
}

TEST_F(CheckAllTest, AcknowledgingACollectionBooksOnlyThatOne)
{
    const int year = QDate::currentDate().year();
    // Gives the IDs 5501 and 5502 with the running numbers 1 and 2, both ten days old and not
    // booked.
    for (int nr = 1; nr <= 2; ++nr)
        exec(QStringLiteral("INSERT INTO BANKEINZUG (ID, JAHR, LFDNR, DATUM, EDINAME, GEBUCHT) "
                            "VALUES (%1, %2, %3, CAST('TODAY' AS DATE) - 10, 'EZ%3', 'N')")
                 .arg(5500 + nr)
                 .arg(year)
                 .arg(nr));
    ASSERT_TRUE(create());
    int index;
    QString caption;
    bool atEnd;
    module->MoveCategory(true, index, caption, atEnd);
    ASSERT_EQ(index, 10);
    EXPECT_EQ(caption, s("Liste nicht gebuchter Bankeinzüge"));
    // The list has just been opened and stands on its first row, so number 1 is booked and number
    // 2 remains.
    module->Quittieren(module->Window()->Grid());
    EXPECT_EQ(value("SELECT GEBUCHT FROM BANKEINZUG WHERE LFDNR=1").toString(), s("J"));
    EXPECT_EQ(value("SELECT GEBUCHT FROM BANKEINZUG WHERE LFDNR=2").toString(), s("N"));
    ASSERT_EQ(module->ListDataSet()->RecordCount(), 1);
    EXPECT_EQ(module->ListDataSet()->FieldByName(s("LFDNR"))->AsInteger(), 2);
}

TEST_F(CheckAllTest, OutlookConflictsAreSettledAsTheUserChose)
{
    // Keeping the own version sets status 3 in both categories. Otherwise a conflict ("2") gets
    // status 4, while for "5" the Outlook row is deleted together with its appointment, unless
    // that is of type 1, as in the last case.
    const struct
    {
        const char* status;
        int terminTyp;
        bool keepOwn;
        const char* newStatus; // nullptr: the Outlook row is deleted
        bool terminStays;
    } cases[] = {
        {"2", 0, true, "3", true},       {"2", 0, false, "4", true},     {"5", 0, true, "3", true},
        {"5", 0, false, nullptr, false}, {"5", 1, false, nullptr, true},
    };
    properties();
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        // Each round has its own IDs, because appointments that stay are not removed between the
        // rounds.
        const int terminId = 6000 + n, id = 7000 + n;
        outlook(terminId, c.terminTyp, id, c.status);
        ASSERT_TRUE(create());
        int index;
        QString caption;
        bool atEnd;
        module->MoveCategory(true, index, caption, atEnd);
        ASSERT_EQ(index, QString::fromLatin1(c.status) == u"2" ? 11 : 12) << n;
        module->ResolveOutlookConflict(c.keepOwn);
        const QVariant status =
            value(QStringLiteral("SELECT SYNCSTATUS FROM OUTLOOKAPPOINTMENT WHERE ID=%1").arg(id));
        if (c.newStatus) {
            EXPECT_EQ(status.toString(), s(c.newStatus)) << n;
            EXPECT_EQ(value(QStringLiteral("SELECT UPDSTATUS FROM OUTLOOKAPPOINTMENT WHERE ID=%1").arg(id))
                          .toString(),
                      s("U"))
                << n;
        } else {
            // An invalid value means that the query found no row, so the Outlook row is gone.
            EXPECT_FALSE(status.isValid()) << n;
        }
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE ID=%1").arg(terminId)).toInt(),
                  c.terminStays ? 1 : 0)
            << n;
        // The list is read again: the settled row has left it.
        EXPECT_TRUE(module->ListDataSet()->IsEmpty()) << n;
        // The module has to go before the next create() overwrites the pointer. Removing the
        // Outlook row afterwards makes sure that the next module finds only the row of its own
        // round.
        release();
        exec(QStringLiteral("DELETE FROM OUTLOOKAPPOINTMENT WHERE ID=%1").arg(id));
    }
}

TEST_F(CheckAllTest, AFailingResolutionChangesNothing)
{
    properties();
    outlook(6001, 0, 7001, "5");
    ASSERT_TRUE(create());
    int index;
    QString caption;
    bool atEnd;
    module->MoveCategory(true, index, caption, atEnd);
    // Another user holds the appointment: the deletion waits for nobody and fails.
    auto other = temp->attachAnother();
    // The uncommitted update on a second connection keeps the appointment locked. Statement and
    // transaction are declared after that connection, so they are destroyed before it.
    fb::Transaction holder(*other);
    holder.start();
    fb::Statement hold(*other, holder);
    hold.prepare(s("UPDATE TERMIN SET BEZEICHNUNG='x' WHERE ID=6001"));
    hold.execute();
    EXPECT_THROW(module->ResolveOutlookConflict(false), ERuVexaError);
    holder.rollback();
    // Both rows have to be there: deleting the appointment failed, and the Outlook row must not
    // disappear without it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM OUTLOOKAPPOINTMENT WHERE ID=7001").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TERMIN WHERE ID=6001").toInt(), 1);
}

TEST_F(CheckAllTest, TheMaintenanceTasksFollowTheFederalStateAndTheRecordedSteps)
{
    ASSERT_TRUE(create());
    const QStringList fixed{
        s("RefreshIndizes"),         s("RefreshTerminstatus"),     s("CHECK_GUTHABEN"),
        s("Refresh_Leistungsroute"), s("Reset_Mahnstufe"),         s("Korr_Rauchfangzuordnung"),
        s("KORR_FalscheRoute"),      s("Refresh_Terminzuordnung"), s("Rewrite_Blobs")};
    // A step is left out once its option records it: DBKORREKTUR=1 leaves only DBKorrektur_2, and
    // 2 leaves neither. Empty or non-numeric values count as 0, so both steps are queued. For
    // state 8, a value of 1 leaves just the second step.
    const struct
    {
        int land;
        const char* options; // rows "NAME=WERT;..."; the database has KORRFELD_OOE = 2
        const char* added;   // after the fixed nine
    } cases[] = {
        {0, "", "DBKorrektur_1;DBKorrektur_2"},
        {0, "DBKORREKTUR=1", "DBKorrektur_2"},
        {0, "DBKORREKTUR=2", ""},
        {0, "DBKORREKTUR=x", "DBKorrektur_1;DBKorrektur_2"},
        {0, "DBKORREKTUR=", "DBKorrektur_1;DBKorrektur_2"},
        {8, "DBKORREKTUR=2", "KORR_Bauart;KORRFELD_KÄRNTEN"},
        {8, "DBKORREKTUR=2;KORRFELD_KÄRNTEN=1", "KORRFELD_KÄRNTEN2"},
        {8, "DBKORREKTUR=2;KORRFELD_KÄRNTEN=2", ""},
        {7, "DBKORREKTUR=2", "KORRFELD_STMK"},
        {7, "DBKORREKTUR=2;KORRFELD_STMK=1", ""},
        {2, "DBKORREKTUR=2", ""},
        {2, "DBKORREKTUR=2;KORRFELD_OOE=0", "KORRFELD_OOE"},
        {6, "DBKORREKTUR=2", "KORRFELD_BGLD"},
        {4, "DBKORREKTUR=2", ""},
    };
    for (const auto& c : cases) {
        // Returns to the starting state for each case: the recorded steps are removed, and the
        // KORRFELD_OOE row, which the database already has, is set back to 2.
        exec("DELETE FROM OPTIONS WHERE NAME IN ('DBKORREKTUR', 'KORRFELD_KÄRNTEN', 'KORRFELD_STMK', "
             "'KORRFELD_BGLD')");
        exec("UPDATE OPTIONS SET WERT='2' WHERE NAME='KORRFELD_OOE'");
        for (const QString& row : s(c.options).split(u';', Qt::SkipEmptyParts)) {
            // Empty parts are kept here, so "DBKORREKTUR=" still gives two parts and pair[1] is an
            // empty text.
            const QStringList pair = row.split(u'=');
            // An update where the name exists, as for KORRFELD_OOE, and an insert otherwise.
            exec(QStringLiteral(
                     "UPDATE OR INSERT INTO OPTIONS (NAME, WERT) VALUES ('%1', '%2') MATCHING (NAME)")
                     .arg(pair[0], pair[1]));
        }
        SetConfiguredLand(c.land);
        // Construction has already handed over one list and each case adds another; without
        // clearing, the size would not be 1.
        handed.clear();
        module->QueueMaintenanceTasks();
        ASSERT_EQ(handed.size(), 1) << c.options;
        // Skipping empty parts matters for cases that add nothing: an empty text would otherwise
        // become one task with an empty name.
        EXPECT_EQ(handed.first(), fixed + s(c.added).split(u';', Qt::SkipEmptyParts))
            << c.land << " " << c.options;
    }
}

TEST_F(CheckAllTest, OptionNumbersAreZeroWhenTheyCannotBeRead)
{
    // Blanks around the number are ignored, whereas '7a' in the next row gives 0 and not 7.
    exec("INSERT INTO OPTIONS (NAME, WERT) VALUES ('ZAHL', ' 7 ')");
    exec("INSERT INTO OPTIONS (NAME, WERT) VALUES ('TEXT', '7a')");
    ASSERT_TRUE(create());
    EXPECT_EQ(module->GetOptionNumber(s("ZAHL")), 7);
    EXPECT_EQ(module->GetOptionNumber(s("TEXT")), 0);
    EXPECT_EQ(module->GetOptionNumber(s("FEHLT")), 0);
    // A statement the database refuses (here: an unknown table) counts as a step not yet recorded.
    module->SPGetOpt->SetSQL(s("SELECT Wert FROM KEINE_OPTIONS WHERE Name=:Name"));
    EXPECT_EQ(module->GetOptionNumber(s("ZAHL")), 0);
}

TEST_F(CheckAllTest, AStatementWithoutRightsLeavesNoLineAndAFailingOneLeavesItsLine)
{
    properties();
    photo(5301, "O1");
    // GAST may read the photo table only, so the statement on MAHNUNG is refused for lack of
    // rights.
    exec("GRANT SELECT ON MOBILECHANGES TO GAST");
    reconnectAs(s("GAST"));
    // Made directly instead of through create(), because the statements have to be exchanged after
    // the constructor and before AfterConstruction() runs them.
    auto* made = new TDMCheckAll;
    module = made;
    // A section consists of its name in brackets, the statement and a closing ";". The first one
    // lacks rights and leaves no line, the second names an unknown table and leaves the error
    // line, and the photos are still counted after both.
    made->StrList->SetStrings(
        QStringList{s("[RECHNUNGEN]"), s("SELECT COUNT(*) FROM MAHNUNG"), s(";"), s("[MAHNUNGEN]"),
                    s("SELECT COUNT(*) FROM KEINE_TABELLE"), s(";"), s("[FOTO]"),
                    s("SELECT Count(*) FROM MOBILECHANGES MC WHERE MC.Quittiert='N' AND "
                      "MC.TabID=13"),
                    s(";")});
    made->AfterConstruction();
    QStringList expected = head();
    expected << s("Datenbankabfrage nicht erfolgreich! - Erforderliche DB-Version: 3.7.0")
             << s("Es sind 1 neue Fotos oder Befunde vorhanden.") << QString();
    EXPECT_EQ(made->NoticeLines(), expected);
    EXPECT_FALSE(made->NothingToShow());
}

TEST_F(CheckAllTest, TheWindowFitsTheScreenOnItsFirstPageAndOnAList)
{
    everyCategory();
    ASSERT_TRUE(create());
    TFOCheckAll* window = module->Window();
    ASSERT_TRUE(window);
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("benachrichtigung")));

    window->ShowCategory(true);
    // The first step from the notice page leads to category 0, since every category before the
    // monthly closing has entries.
    ASSERT_EQ(window->CategoryIndex(), 0);
    layouttest::Settle();
    EXPECT_EQ(window->LblMess()->text(), s("Liste ungedruckter Rechnungen"));
    EXPECT_EQ(window->Grid()->rowCount(), 4);
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("benachrichtigung-liste")));

    // Closing the window frees the module.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The second pass catches a deletion that is requested only while the first is carried out, as
    // can happen when the window goes and frees the module.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(module.isNull());
}

} // namespace
