// The report templates the program ships: every set is complete and valid, imports into a new database
// and prints what its report promises.
#include "foundation/data/ZPFIBScript.h"
#include "foundation/texts/ReportOptionStream.h"
#include "platform/firebird/Transaction.h"
#include "reports/engine/FormReports.h"
#include "reports/modules/tests/TemplateTestSupport.h"

#include <QSet>

using namespace templatetest;

namespace {

// Firms 1 and 2 paying in to accounts at their banks, firm 3 without an account; employees A, B and Z
// active, C not.
const char* const kRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (801, '8010', 'A', 'Graz')",
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (802, '1010', 'A', 'Wien')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (901, 'Hauptplatz', 801)",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (902, 'Ring', 802)",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (20815, 1, 'STSPAT2GXXX', 'Steiermärkische "
    "Sparkasse')",
    "INSERT INTO BANK (BLZ, ID, SWIFT, BANKNAME) VALUES (12000, 2, 'BKAUATWWXXX', 'UniCredit Bank Austria')",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE, HNR, BLZ, KTONR, TEL1) VALUES (1001, 'Ing.', "
    "'Franz', 'Huber', 901, 5, 20815, '12345678', '0316 123')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, NAME2, ADRESSE, HNR, BLZ, KTONR) VALUES (1002, 'Anna', "
    "'Gruber', "
    "'Rauchfangkehrermeisterin', 902, 7, 12000, '00052110001')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (1003, 'Otto', 'Ohnebank', 902, 9)",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (1201, 20815, '12345678')",
    "INSERT INTO BANKKONTO (ID, BLZ, KTONR) VALUES (1202, 12000, '00052110001')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (1101, 1, 1001, 1201)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK) VALUES (1102, 2, 1002, 1202)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (1103, 3, 1003)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR, TEL1) VALUES (2001, 'Maria', 'Berger', 901, 1, "
    "'0664 111')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (2002, 'Sean', 'O''Brien', 901, 2)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE) VALUES (2003, 'Karl', 'Ausgeschieden', 901)",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1, ADRESSE, HNR) VALUES (2004, 'Mag.', 'Josef', 'Zach', "
    "902, 3)",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2104, 'Z', 2004, 'J')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2101, 'A', 2001, 'J')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2103, 'C', 2003, 'N')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (2102, 'B', 2002, 'J')",
};

// All tests of this fixture work on one database: the rows above are inserted once for the whole
// suite, not per test. A test that changes OPTIONS therefore has to put back what later tests
// read, as the two tests of the assignment script do at their ends or before their checks.
class ShippedTemplatesTest : public TemplateDatabaseTest
{
public:
    // This static function hides the one of the base class, and GoogleTest calls only the one it
    // finds in the fixture. The base version runs for this suite only because it is called here,
    // and it has to come first, before the database file is opened for the rows.
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        // The rows go in over a connection of their own, opened for this purpose only and
        // independent of the data module the tests use.
        fb::ConnectionParams p;
        p.database = DatabaseFile();
        p.user = GetServiceUser();
        fb::Database db(p);
        db.attach();
        // The statements run in array order. Towns come before addresses, addresses before
        // persons, and persons and accounts before the firms that name them, so a new row belongs
        // after the rows it refers to. The literals hold umlauts, hence fromUtf8.
        for (const char* sql : kRows)
            fb::testing::execute(db, QString::fromUtf8(sql));
        db.detach();
    }

    // The assignment script run twice, as "SQL-Skript ausführen" runs it, each run committed.
    void zweimalZuordnen()
    {
        // One run shows that the script assigns what it should, the second that it can be repeated
        // on its own result without adding rows or changing values again. Each run gets a fresh
        // transaction and a fresh script object.
        for (int run = 0; run < 2; ++run) {
            fb::Transaction tr(dm->DB());
            TZPFIBScript script;
            script.SetDatabase(&dm->DB());
            script.SetTransaction(&tr);
            // ASSERT_TRUE can only stand in a function returning void, and on failure it leaves
            // this function alone. The calling test goes on, so callers must ask HasFatalFailure()
            // after the call.
            ASSERT_TRUE(script.ExecuteFile(ruvexa::BuildSourceDir() + s("/database/50-rows/10-reports.sql")));
            // The second run has to start from what the first one stored, just as it would when a
            // user runs the script again.
            tr.commit();
        }
    }

    // The reports of "FIBU Journal 1" to "FIBU Journal 10", in the menu's order.
    QStringList fibuJournale()
    {
        // Ten single queries keep the menu's order. Sorting by NAME would compare text and put
        // REP_FIBU10 before REP_FIBU2.
        QStringList werte;
        for (int i = 1; i <= 10; ++i) {
            const QVariantList wert = Column(s("SELECT WERT FROM OPTIONS WHERE NAME = 'REP_FIBU%1'").arg(i));
            // A missing row becomes a visible marker instead of being left out, so the list always
            // has ten entries and each index keeps its meaning: index 0 is REP_FIBU1, index 9 is
            // REP_FIBU10.
            werte << (wert.isEmpty() ? s("<keine Zeile>") : wert.first().toString());
        }
        return werte;
    }
};

// The lines of the text that hold the word, in page order.
QStringList linesWith(const QString& text, const QString& word)
{
    // The search runs on the raw line, and only the result is simplified. Runs of blanks between
    // columns shrink to one, so tests can compare with fixed text whatever the column spacing. A
    // line that holds the word twice is still returned once.
    QStringList found;
    for (const QString& line : text.split(u'\n'))
        if (line.contains(word)) found << line.simplified();
    return found;
}

} // namespace

TEST(ShippedTemplateFiles, EveryTemplateValidatesAgainstTheReportSchema)
{
    const QString schema = ruvexa::BuildSourceDir() + s("/platform/reportkit/schema/report.rng");
    const QStringList names = ShippedTemplateNames();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = ShippedTemplateFolder() + u'/' + name + s(".frf");
        // ASSERT ends the whole test, so the sets after a missing template are not checked in that
        // run.
        ASSERT_TRUE(QFile::exists(file)) << "a set holds its template";
        QProcess lint;
        // xmllint writes its findings to the error channel. Merged into the output, they are what
        // readAll() returns for the failure message below.
        lint.setProcessChannelMode(QProcess::MergedChannels);
        lint.start(s("xmllint"), {s("--noout"), s("--relaxng"), schema, file});
        // This also fails when xmllint cannot be started, so a machine without the tool reports a
        // failure instead of passing unchecked.
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
    }
}

// The header entries the import reads: a fixed report id from 1000000 (each its own), the module type
// with a version, the module name, the wizard type and the newer engine generation.
TEST(ShippedTemplateFiles, EverySetNamesItsIdModuleTypeWithVersionAndTheNewerEngine)
{
    // The set lives outside the loop because an id has to be unique across all sets, not only
    // within one file.
    QSet<int> ids;
    for (const QString& name : ShippedTemplateNames()) {
        SCOPED_TRACE(name.toStdString());
        QFile dat(ShippedTemplateFolder() + u'/' + name + s(".dat"));
        // The file is opened without text mode, so no line ending is translated and the check for
        // CR LF sees the bytes as they are stored.
        ASSERT_TRUE(dat.open(QIODevice::ReadOnly));
        const QByteArray bytes = dat.readAll();
        EXPECT_TRUE(bytes.startsWith("Typ;Name;Text;Wert;Notiz;Format\r\n"))
            << "the option file's header, CR LF";
        // Only records whose first field is "0" are header entries. They are keyed by the second
        // field, and the whole record is kept because the entries carry their data in different
        // columns.
        QHash<QString, QStringList> header;
        for (const QStringList& fields : TZPReportOptionStream::ReadRecords(QString::fromUtf8(bytes)))
            if (fields.value(0) == u"0") header.insert(fields.value(1), fields);
        bool ok = false;
        // The id stands in the Text column (index 2), while the module type stands in Wert (3) and
        // its version in Notiz (4). A missing entry yields an empty list and then an empty string,
        // so toInt sets ok to false and the check fails without a crash.
        const int id = header.value(s("Typ")).value(2).toInt(&ok);
        EXPECT_TRUE(ok && id >= 1000000) << "fixed id";
        EXPECT_FALSE(ids.contains(id)) << "each set its own id";
        ids.insert(id);
        EXPECT_FALSE(header.value(s("DMTyp")).value(3).isEmpty());
        EXPECT_EQ(header.value(s("DMTyp")).value(4).count(u'.'), 3) << "version a.b.c.d";
        EXPECT_FALSE(header.value(s("DMName")).value(3).isEmpty());
        // Presence is enough here, because zero is a usable wizard type: Firmenliste is imported
        // with it.
        EXPECT_TRUE(header.contains(s("WizardTyp")));
        EXPECT_EQ(header.value(s("FRVersion")).value(3), s("4"));
    }
}

// The IBAN is in none of the inserted rows; it has to be worked out from bank code and account
// number. For firm 1, the code 20815 and the account 12345678, filled up to eleven digits, give
// 20815 00012345678, which follows the country code and the check digits in AT022081500012345678.
TEST_F(ShippedTemplatesTest, FirmenlisteListsEveryFirmWithTheBankAndIbanOfItsAccount)
{
    ASSERT_TRUE(ImportTemplate(s("Firmenliste")));
    // Joining the columns in SQL checks them in one comparison. A NULL in one of them would make
    // the whole expression NULL and fail, and the list of one value also proves that the import
    // left exactly one row of this name.
    EXPECT_EQ(
        Column(s("SELECT ID || '/' || DMTYP || '/' || WIZARDTYP || '/' || FRVERSION || '/' || AKTIV FROM "
                 "REPORT WHERE NAME = 'Firmenliste'")),
        QVariantList{s("1000000/30/0/4/J")});
    const QString text = PrintToText(s("Firmenliste"));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(s("Firmenliste")));
    const QStringList first = linesWith(text, s("Ing. Franz Huber"));
    // The count is asserted because the next lines index the list.
    ASSERT_EQ(first.size(), 1) << text.toStdString();
    EXPECT_TRUE(first[0].contains(s("Hauptplatz 5"))) << first[0].toStdString();
    EXPECT_TRUE(first[0].contains(s("Steiermärkische Sparkasse"))) << first[0].toStdString();
    // a firm without an account is listed with its address and no bank data
    EXPECT_EQ(linesWith(text, s("IBAN:")),
              (QStringList{s("IBAN: AT022081500012345678"), s("IBAN: AT501200000052110001"), s("IBAN:")}));
    // The BIC label is printed for all three firms, so the firm without an account keeps its
    // labels and only their values are empty.
    EXPECT_EQ(linesWith(text, s("BIC:")).size(), 3);
    EXPECT_TRUE(text.contains(s("8010 Graz")));
    EXPECT_TRUE(text.contains(s("Rauchfangkehrermeisterin")));
    const QStringList without = linesWith(text, s("Otto Ohnebank"));
    ASSERT_EQ(without.size(), 1) << text.toStdString();
    EXPECT_TRUE(without[0].contains(s("Ring 9"))) << without[0].toStdString();
    EXPECT_TRUE(text.contains(s("Seite 1 von 1")));
    // Whatever has gathered in boxes during import and print fails the test and is shown as the
    // message.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The employees were inserted in the order Z, A, C, B, so a list printed in insertion order would
// fail here. The test then turns the printed page into a picture and reads the QR code back, which
// checks the code as a scanner would see it.
TEST_F(ShippedTemplatesTest, MitarbeiterlisteShowsTheLetterheadTheActiveEmployeesAndThePaymentQr)
{
    ASSERT_TRUE(ImportTemplate(s("Mitarbeiterliste")));
    EXPECT_EQ(
        Column(
            s("SELECT ID || '/' || DMTYP || '/' || FRVERSION FROM REPORT WHERE NAME = 'Mitarbeiterliste'")),
        QVariantList{s("1000001/50/4")});
    // PrintToText fills this with the printed PDF, which is needed again below for the picture of
    // the page.
    QString pdf;
    const QString text = PrintToText(s("Mitarbeiterliste"), &pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(s("Ing. Franz Huber"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Hauptplatz 5, 8010 Graz")));
    EXPECT_TRUE(text.contains(s("IBAN: AT022081500012345678")));
    // the employees in the order of their codes, by the names the module gives them; C is not active
    const QStringList rows = text.split(u'\n');
    // Lines are collected by name, and the inactive employee's name is searched for as well. If he
    // were printed, the list would hold four lines and the size check would fail.
    QStringList employees;
    for (const QString& line : rows) {
        const QString simple = line.simplified();
        for (const char* name : {"Maria Berger", "Sean O'Brien", "Mag. Josef Zach", "Ausgeschieden"})
            if (simple.contains(s(name))) employees << simple;
    }
    ASSERT_EQ(employees.size(), 3) << text.toStdString();
    // The line has to begin with the employee's code, so this checks the order and the pairing of
    // code and name at once.
    EXPECT_TRUE(employees[0].startsWith(s("A Maria Berger"))) << employees[0].toStdString();
    EXPECT_TRUE(employees[1].startsWith(s("B Sean O'Brien"))) << employees[1].toStdString();
    EXPECT_TRUE(employees[2].startsWith(s("Z Mag. Josef Zach"))) << employees[2].toStdString();
    EXPECT_TRUE(employees[0].contains(s("0664 111")));

    // The QR picture on the page decodes to the payment text of the firm's account.
    const QByteArray expected =
        "BCD\r\n002\r\n2\r\nSCT\r\nSTSPAT2GXXX\r\nIng. Franz Huber\r\nAT022081500012345678\r\n"
        "EUR10.00\r\n\r\nMitarbeiterliste\r\n\r\nBeitrag Betriebsausflug";
    int code = -1;
    const QString page = installation.filePath(s("seite"));
    // With -singlefile the tool writes one page to exactly seite.png, without a page number in the
    // name, which is why the next call can append ".png" to the same path. At 200 dpi the code is
    // rendered large enough to be read.
    RunTool(s("pdftoppm"), {s("-r"), s("200"), s("-png"), s("-singlefile"), pdf, page}, &code);
    ASSERT_EQ(code, 0);
    // The raw option drops the symbology prefix, and the binary option keeps the bytes as encoded,
    // so the CR LF pairs of the payment text can be compared exactly.
    const QByteArray decoded = RunTool(
        s("zbarimg"), {s("--raw"), s("-q"), s("-Sqrcode.enable"), s("-Sbinary"), page + s(".png")}, &code);
    ASSERT_EQ(code, 0);
    // The start must match byte for byte. What follows may only be white space, since the tool can
    // end its output with a line break of its own.
    EXPECT_EQ(decoded.left(expected.size()), expected);
    EXPECT_EQ(decoded.mid(expected.size()).trimmed(), QByteArray()) << "nothing after the text";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

namespace {

// Every set the program ships, from the three template folders the installation copies.
QStringList AllShippedSets()
{
    // The set's name is the file name without its last four characters, so Firmenliste.dat gives
    // Firmenliste. A folder that does not exist simply adds no names; the minimum count in the
    // test below catches that.
    QStringList names;
    for (const char* folder :
         {"/reports/modules/templates", "/reports/billing/templates", "/reports/journal/templates"})
        for (const QString& file : QDir(ruvexa::BuildSourceDir() + QString::fromLatin1(folder))
                                       .entryList({s("*.dat")}, QDir::Files))
            names << file.chopped(4);
    return names;
}

// The report names of "Reports einstellen" (the appliance window's masks and the letter templates are
// chosen per installation).
QList<TReportFunktion> ReportPrintFunctions()
{
    QList<TReportFunktion> functions;
    // An entry is left out if it is plain text or if its page is "Eingabemasken"; either is
    // enough.
    for (const TReportFunktion& f : ReportFunktionen())
        if (!f.PlainText && QString::fromUtf8(f.Page) != u"Eingabemasken") functions << f;
    return functions;
}

} // namespace

// The assignment script is not run here. The test reads the options as the new database came with
// them, so it depends on the other tests of the suite restoring what they change.
TEST_F(ShippedTemplatesTest, ANewDatabaseAssignsAShippedReportToEveryPrintFunction)
{
    const QStringList shipped = AllShippedSets();
    // This is a lower limit, so adding a set does not break the test, while a wrong or empty
    // folder does.
    ASSERT_GE(shipped.size(), 37);
    for (const TReportFunktion& f : ReportPrintFunctions()) {
        SCOPED_TRACE(f.OptionName);
        const QVariantList wert =
            Column(s("SELECT WERT FROM OPTIONS WHERE NAME = '%1'").arg(QString::fromLatin1(f.OptionName)));
        // One check covers both a missing option and a doubled one, and it protects the first()
        // below.
        ASSERT_EQ(wert.size(), 1) << "one row";
        EXPECT_TRUE(shipped.contains(wert.first().toString()))
            << "\"" << wert.first().toString().toStdString() << "\" is no shipped report";
    }
    const QStringList fibu = fibuJournale();
    // A set drops repeated names: if one journal stood in two of the ten places, the set would
    // hold nine and the list ten. Two missing rows would fail as well, because they share the same
    // marker.
    EXPECT_EQ(QSet<QString>(fibu.begin(), fibu.end()).size(), fibu.size())
        << "the menu \"FIBU\" lists each report once: " << fibu.join(u", ").toStdString();
    for (const char* journal :
         {"FIBU-EA-Rechnung", "FIBU-Tagessalden", "Buchungsjournal", "Saldenliste", "Buchungssummen"})
        EXPECT_TRUE(fibu.contains(QString::fromUtf8(journal))) << journal;
}

// A database whose menu "FIBU" still lists the journals twice as they were once shipped gets the new
// assignment from the script; one where a journal was changed by hand keeps every one of them.
TEST_F(ShippedTemplatesTest, TheAssignmentScriptListsTheFibuJournalsOnceWhereTheyWereLeftAsShipped)
{
    // The expected assignment is taken from the database itself, and the same list serves at the
    // end to restore it.
    const QStringList neu = fibuJournale();
    const QStringList alt{s("FIBU-EA-Rechnung"), s("FIBU-Tagessalden"), s("Buchungsjournal"),
                          s("Saldenliste"),      s("FIBU-EA-Rechnung"), s("FIBU-Tagessalden"),
                          s("Buchungsjournal"),  s("Saldenliste"),      s("FIBU-EA-Rechnung"),
                          s("FIBU-Tagessalden")};
    QStringList vonHand = alt;
    // Index 8 is REP_FIBU9. One changed entry out of ten is enough to count as changed by hand,
    // and then the script must leave even the repeated journals alone.
    vonHand[8] = s("Kundenliste");
    // These are updates only, so the ten rows must already exist. The index starts at 0 and the
    // option numbers at 1, hence i + 1.
    const auto setze = [this](const QStringList& werte) {
        for (int i = 0; i < werte.size(); ++i)
            Execute(s("UPDATE OPTIONS SET WERT = '%1' WHERE NAME = 'REP_FIBU%2'").arg(werte[i]).arg(i + 1));
    };
    // Each pair holds the state before and the state expected after. The old list must become the
    // new one; the list changed by hand must come out as it went in. Setting all ten values at the
    // start of each pass keeps the first case from reaching into the second.
    for (const auto& [vorher, nachher] : {std::pair{alt, neu}, std::pair{vonHand, vonHand}}) {
        setze(vorher);
        zweimalZuordnen();
        if (HasFatalFailure()) return;
        EXPECT_EQ(fibuJournale(), nachher);
    }
    // The rest of the suite shares this database and expects the shipped journals.
    setze(neu);
}

// The form selection of the windows offers the offer, the order confirmation and the delivery note by the
// fixed keys of their shipped sets.
TEST_F(ShippedTemplatesTest, ANewDatabaseOffersTheOfferPrintoutsInTheFormSelection)
{
    // The ids are read from the option files, so the test needs no change if a set's id does.
    // Their order follows the loop: offer, order confirmation, delivery note.
    QStringList ids;
    for (const QString& name : {s("Angebot"), s("Auftrag"), s("Lieferschein")}) {
        QFile dat(ShippedTemplateFolder() + u'/' + name + s(".dat"));
        ASSERT_TRUE(dat.open(QIODevice::ReadOnly)) << name.toStdString();
        for (const QStringList& fields : TZPReportOptionStream::ReadRecords(QString::fromUtf8(dat.readAll())))
            if (fields.value(0) == u"0" && fields.value(1) == u"Typ") ids << fields.value(2);
    }
    // The option ends with a separator too: three ids a, b and c are stored as "a;b;c;".
    EXPECT_EQ(Column(s("SELECT WERT FROM OPTIONS WHERE NAME = 'REP_FORMULARAUSWAHL'")),
              QVariantList{ids.join(u';') + u';'});
}

// Four starting states are covered: an empty value, NULL, a report chosen by the user and no row
// at all. Only the chosen one may survive the script.
TEST_F(ShippedTemplatesTest, TheAssignmentScriptFillsEmptyPrintFunctionsAndKeepsAssignedOnes)
{
    Execute(s("UPDATE OPTIONS SET WERT = '' WHERE NAME = 'REP_KEHRBUCH'"));
    Execute(s("UPDATE OPTIONS SET WERT = NULL WHERE NAME = 'REP_BEMERKUNG'"));
    Execute(s("UPDATE OPTIONS SET WERT = 'Meine Rechnung*' WHERE NAME = 'REP_RECHNUNG'"));
    Execute(s("DELETE FROM OPTIONS WHERE NAME = 'REP_TARIFLISTE'"));
    zweimalZuordnen();
    // A failed ASSERT in the helper has left only the helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    // Without COALESCE a NULL value would swallow the option's name as well, and the failure would
    // not show which one was left unfilled. Sorting by name gives the order of the expected list.
    const QVariantList rows =
        Column(s("SELECT NAME || '=' || COALESCE(WERT, '<null>') FROM OPTIONS WHERE NAME IN ('REP_KEHRBUCH', "
                 "'REP_BEMERKUNG', 'REP_RECHNUNG', 'REP_TARIFLISTE') ORDER BY NAME"));
    // The rows have already been read, so the shipped assignment can go back before the checks are
    // made.
    Execute(s("UPDATE OPTIONS SET WERT = 'Rechnung' WHERE NAME = 'REP_RECHNUNG'"));
    EXPECT_EQ(rows, (QVariantList{s("REP_BEMERKUNG=Bemerkungsliste"), s("REP_KEHRBUCH=Kehrbuch"),
                                  s("REP_RECHNUNG=Meine Rechnung*"), s("REP_TARIFLISTE=Tarifliste")}))
        << "filled where empty or missing, a report the user chose stays";
    // The rows are counted per name and only the largest count is kept. If that is 1, no REP_
    // option exists twice, which covers more than the four options changed above.
    EXPECT_EQ(Column(s("SELECT COUNT(*) FROM OPTIONS WHERE NAME STARTING WITH 'REP_' GROUP BY NAME "
                       "ORDER BY 1 DESC ROWS 1")),
              QVariantList{1})
        << "no option twice";
}
