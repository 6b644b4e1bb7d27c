// The day-list loading module on the work list fixture (L1 with two parties, a service and a task; L2 with
// a service; L3; appointments of 20 April 2026 for employee "A"): the sweep and day lists loaded into the
// memory tables, an object loaded again in place, the state filter, the save walk with a recording
// descendant, the service locks across two connections, and the exchange file set.
#include "components/files/ZPAsciiWriter.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "planning/daywork/DatenBasisLoadObjekte.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString ls(const char* text)
{
    return QString::fromUtf8(text);
}

// The loading module with the writing step recorded (and, on request, refused at one object).
class RecordingLoad : public TDMBasisLoadObjekte
{
public:
    explicit RecordingLoad(QObject* owner = nullptr) : TDMBasisLoadObjekte(owner) {}
    // Called with MAObjekt on the row to be saved. The refusal comes before the recording, so a
    // refused object never appears in written.
    void SaveObjekt() override
    {
        const QString objekt = MAObjekt->FieldByName(ls("OBJEKT"))->AsString();
        if (objekt == failAt) throw ERuVexaError(ls("Testfehler beim Schreiben"));
        written << objekt;
    }
    QStringList written;
    // Object number at which SaveObjekt throws.
    QString failAt;
};

// Gives each test a loading module on its own transaction and a message source that plays the part
// of the program asking for the current object.
class BasisLoadObjekteTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(ls("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    // Transaction of the module that make() created last.
    std::unique_ptr<TZPTransaction> trans;
    std::unique_ptr<QObject> owner;
    RecordingLoad* dm = nullptr;
    TZPMessageSource* antwort = nullptr;
    // Answer to MSG_GET_OBJEKT_NUMMER; while it is empty the message stays unanswered.
    QString objektAntwort;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture) execute(sql);
        // On 20 April employee A has L1 at 08:00 and L2 at 09:30, B has L3 at 10:00: the sweep
        // list finds three objects, A's day list two. Service 7902 of L2 is planned for 20 May,
        // since the "+" separates the months and "++++20+" holds its day in the fifth place.
        for (const char* sql :
             {"INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (7502, 'L1', 'W2', 5003, 2)",
              "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS) VALUES (7004, 'L3', 2026, "
              "'K2', 5003, '000000000000')",
              "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (7004, 'L3', 2026, 0)",
              "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
              "(7902, 'L2', 'K2', 1, 'Kessel', 1, 'FFFFTFFFFFFF')",
              "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, STK) VALUES (7902, "
              "7902, 2026, 'K9', 'FFFFTFFFFFFF', '++++20+', '++++', 1)",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, TEXT) VALUES (7711, "
              "'L1', 2026, 4, '2026-04-20 08:00', 1, 'A', 'Kehrung \"oben\"')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7712, 'L2', "
              "2026, 4, '2026-04-20 09:30', 1, 'A')",
              "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7713, 'L3', "
              "2026, 4, '2026-04-20 10:00', 1, 'B')"})
            execute(sql);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        // The report selection is shared by the whole process. It is cleared here and in TearDown,
        // so that what one test loads does not choose the rows of the next.
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        SetServerStation(true);
        // Has no parent, so TearDown deletes it.
        antwort = new TZPMessageSource(nullptr, bus.get());
        antwort->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_GET_OBJEKT_NUMMER && !objektAntwort.isEmpty()) {
                m.Value = objektAntwort;
                m.Result = 1;
                m.Handled = true;
            }
        });
        // The module comes last, when options, selection and message source are in place.
        owner = std::make_unique<QObject>();
        dm = make(owner.get());
    }
    void TearDown() override
    {
        // Module before transaction: it must not outlive the transaction it works on.
        owner.reset();
        if (trans && trans->Active()) trans->Rollback();
        trans.reset();
        delete antwort;
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // Without a database the module gets a new transaction on the test's connection, which
    // replaces the one held in trans. A test that still needs the old transaction has to create
    // its second module itself.
    RecordingLoad* make(QObject* parent, fb::Database* db = nullptr)
    {
        auto* m = CreateDataModule<RecordingLoad>(parent);
        if (!db) {
            trans = std::make_unique<TZPTransaction>(connection->DB());
            m->SetTransaction(trans.get());
        }
        return m;
    }
    // Loads the complete sweep list. The parameters are cleared before the list type is set, or
    // the clearing would take it away again, and OpenAll runs with the finished parameters. A
    // failed ASSERT leaves only this helper, not the calling test.
    void kehrliste(RecordingLoad* m)
    {
        ASSERT_TRUE(m->PrepareTagesliste(false));
        // As the load wizard does: the working year and the list type.
        m->ClearParams();
        m->SetMasterParam(ls("Listentyp"), 0);
        m->OpenAll();
        m->LoadObjekte(false);
    }
    // Walks the rows that pass the current filter and leaves the table at its end. Callers that go
    // on to look at one object or its services therefore use Locate first.
    static QStringList spalte(data::DataSet* ds, const char* feld)
    {
        QStringList out;
        for (ds->First(); !ds->Eof(); ds->Next()) out << ds->FieldByName(ls(feld))->AsString();
        return out;
    }
};

} // namespace

TEST_F(BasisLoadObjekteTest, TheSweepListFillsTheThreeTablesAndLeavesTheNotCopiedFieldsEmpty)
{
    kehrliste(dm);
    QStringList objekte = spalte(dm->MAObjekt, "OBJEKT");
    // Compared as a sorted set: neither the order of the list nor repeated rows matter here.
    objekte.removeDuplicates();
    std::sort(objekte.begin(), objekte.end());
    EXPECT_EQ(objekte, (QStringList{ls("L1"), ls("L2"), ls("L3")}));
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    EXPECT_EQ(spalte(dm->MALeistung, "KBID"), QStringList{ls("7901")}) << "the services follow the object";
    EXPECT_EQ(dm->MAEvidenz->RecordCount(), 1);
    const data::Field* arbeitsstatus = dm->MAObjekt->FindField(ls("ARBEITSSTATUS"));
    ASSERT_NE(arbeitsstatus, nullptr) << "the table has every column of the list";
    EXPECT_TRUE(arbeitsstatus->IsNull()) << "a field of the not-copied list stays empty";
    // A freshly loaded row starts in state 0 and is not in work.
    EXPECT_EQ(dm->MAObjekt->FieldByName(ls("GEKEHRT"))->AsInteger(), 0);
    EXPECT_FALSE(dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->AsBoolean());
    EXPECT_TRUE(dm->MAObjekt->FieldByName(ls("ISTSERVER"))->AsBoolean());
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L2")));
    EXPECT_EQ(spalte(dm->MALeistung, "KBID"), QStringList{ls("7902")});
    // Moving to L2 changes both detail tables: service 7902 appears and the task of L1 is gone.
    EXPECT_EQ(dm->MAEvidenz->RecordCount(), 0);
    EXPECT_TRUE(dm->LoadComplete());
}

// L3 has an appointment on the same day but belongs to B, so it must be missing.
TEST_F(BasisLoadObjekteTest, TheDayListLoadsTheEmployeesObjectsOfThatDay)
{
    dm->SetMasterParam(ls("Listentyp"), 0);
    dm->LoadTagesliste(ls("A"), QDate(2026, 4, 20));
    QStringList objekte = spalte(dm->MAObjekt, "OBJEKT");
    std::sort(objekte.begin(), objekte.end());
    EXPECT_EQ(objekte, (QStringList{ls("L1"), ls("L2")}));
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L2")));
    // Month and time come from the appointment of 20 April, 09:30, although the service of L2 is
    // planned for May.
    EXPECT_EQ(dm->MAObjekt->FieldByName(ls("MONAT"))->AsInteger(), 4);
    EXPECT_EQ(dm->MAObjekt->FieldByName(ls("DATUM"))->AsDateTime(), QDateTime(QDate(2026, 4, 20), QTime(9, 30)));
    EXPECT_EQ(dm->MAObjekt->FieldByName(ls("KEHRMITARBEITER"))->AsString(), ls("A"));
    // The load also leaves its choice in the shared report selection and the list parameters, not
    // only in the module.
    EXPECT_EQ(ReportSelection().Termintyp, 2);
    EXPECT_EQ(ReportSelection().Monat, 4);
    EXPECT_EQ(ParaKehrliste().Von, QDate(2026, 4, 20));
    EXPECT_EQ(dm->Mitarbeiter, ls("A"));
}

TEST_F(BasisLoadObjekteTest, AnObjectLoadedAgainKeepsItsPlaceWithNewDataAndItsServicesOnce)
{
    kehrliste(dm);
    const QStringList vorher = spalte(dm->MAObjekt, "OBJEKT");
    // Changed in the database after the list was loaded, so the new name can only show up if the
    // object is really read again.
    execute("UPDATE PERSON SET NAME1 = 'Neuer Name' WHERE ID = 5003");
    objektAntwort = ls("L2");
    dm->LoadAktuellesObjekt();
    EXPECT_EQ(spalte(dm->MAObjekt, "OBJEKT"), vorher) << "one row, at its old place";
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L2")));
    EXPECT_EQ(dm->MAObjekt->FieldByName(ls("NAME1"))->AsString(), ls("Neuer Name"));
    EXPECT_EQ(spalte(dm->MALeistung, "KBID"), QStringList{ls("7902")});
    // With the filter off the table shows the services of all objects: 7901 of L1 and 7902 of L2.
    // A reload that did not remove the old row first would give three.
    dm->MALeistung->SetFiltered(false);
    EXPECT_EQ(dm->MALeistung->RecordCount(), 2) << "no service twice";
    dm->MALeistung->SetFiltered(true);
    // No answer: nothing happens.
    objektAntwort.clear();
    dm->LoadAktuellesObjekt();
    EXPECT_EQ(spalte(dm->MAObjekt, "OBJEKT"), vorher);
}

TEST_F(BasisLoadObjekteTest, TheCurrentObjectIntoAnEmptyListComesWithItsNameAddressAndServices)
{
    // No list was loaded before: no contact selection chooses the persons shown.
    objektAntwort = ls("L2");
    // The module comes straight from SetUp, without PrepareTagesliste or OpenAll, so this one call
    // has to produce the row and its services.
    dm->LoadAktuellesObjekt();
    ASSERT_EQ(spalte(dm->MAObjekt, "OBJEKT"), QStringList{ls("L2")});
    for (const char* feld : {"TITELNAME", "ADRESSE", "NAME1", "KUNDETITELNAME"}) {
        SCOPED_TRACE(feld);
        const data::Field* f = dm->MAObjekt->FindField(ls(feld));
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->AsString().trimmed().isEmpty());
    }
    EXPECT_EQ(spalte(dm->MALeistung, "KBID"), QStringList{ls("7902")});
}

// Filters 0 to 2 pass the state of the same number, 3 passes states 1 and 2 together, 4 passes
// state 3 and 5 passes state 4.
TEST_F(BasisLoadObjekteTest, TheStateFilterPassesTheRowsOfItsTable)
{
    kehrliste(dm);
    // Give the rows the states 0 .. 4 in list order (more rows than states: the rest stay 0).
    int stand = 0;
    QMap<int, int> anzahl;
    for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next()) {
        dm->MAObjekt->Edit();
        // The remainder keeps the states within 0 to 4: the sixth row would get 0 again, the
        // seventh 1.
        dm->MAObjekt->FieldByName(ls("GEKEHRT"))->SetValue(stand % 5);
        dm->MAObjekt->Post();
        anzahl[stand % 5]++;
        ++stand;
    }
    // The expected counts come from the rows just written. A state that no row received counts 0,
    // because QMap creates a missing entry with that value.
    const struct
    {
        int filter;
        int erwartet;
    } faelle[] = {{0, anzahl[0]}, {1, anzahl[1]}, {2, anzahl[2]}, {3, anzahl[1] + anzahl[2]},
                  {4, anzahl[3]}, {5, anzahl[4]}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.filter);
        dm->SetGekehrtFilter(true, f.filter);
        EXPECT_EQ(dm->MAObjekt->RecordCount(), f.erwartet);
    }
    // With false the number does not matter: every row is back and GekehrtFilter is -1.
    dm->SetGekehrtFilter(false, 3);
    EXPECT_EQ(dm->MAObjekt->RecordCount(), stand);
    EXPECT_EQ(dm->GekehrtFilter, -1);
}

// Two runs over the same rows: the first fails at L2 and must change no flags, the second writes
// what is still in work.
TEST_F(BasisLoadObjekteTest, SavingWritesTheRowsInWorkOnceAndAFailureLeavesThemInWork)
{
    kehrliste(dm);
    // Puts one object into the given state. A failed Locate ends only this lambda, not the test.
    const auto setze = [this](const char* objekt, int gekehrt, bool inArbeit, bool amServer) {
        ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls(objekt)));
        dm->MAObjekt->Edit();
        dm->MAObjekt->FieldByName(ls("GEKEHRT"))->SetValue(gekehrt);
        dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->SetValue(inArbeit);
        dm->MAObjekt->FieldByName(ls("EINTRAGAMSERVER"))->SetValue(amServer);
        dm->MAObjekt->Post();
    };
    setze("L1", 2, true, false);
    setze("L2", 3, true, false);
    setze("L3", 1, true, false);
    // L1 may already have been through SaveObjekt when L2 throws. The rollback takes its data back
    // too, so its flags must still say "in work" and "not at the server".
    dm->failAt = ls("L2");
    EXPECT_THROW(dm->SaveObjekte(), std::exception);
    EXPECT_FALSE(trans->Active()) << "the transaction went back";
    for (const char* o : {"L1", "L2"}) {
        ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls(o)));
        EXPECT_TRUE(dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->AsBoolean()) << o;
        EXPECT_FALSE(dm->MAObjekt->FieldByName(ls("EINTRAGAMSERVER"))->AsBoolean()) << o;
    }
    // The failed run may have recorded L1, so the list is emptied before the second run is
    // counted.
    dm->written.clear();
    dm->failAt.clear();
    dm->SaveObjekte();
    QStringList geschrieben = dm->written;
    geschrieben.sort();
    EXPECT_EQ(geschrieben, (QStringList{ls("L1"), ls("L2")})) << "state 1 is not written, every other once";
    // Only the successful run takes the row out of work and marks it as entered at the server.
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    EXPECT_FALSE(dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->AsBoolean());
    EXPECT_TRUE(dm->MAObjekt->FieldByName(ls("EINTRAGAMSERVER"))->AsBoolean());
    EXPECT_FALSE(dm->SaveMode);
    dm->written.clear();
    // L1 and L2 are no longer in work and L3 is still in state 1, so nothing is left to write.
    dm->SaveObjekte();
    EXPECT_TRUE(dm->written.isEmpty()) << "written rows are not written again";
}

TEST_F(BasisLoadObjekteTest, ASecondModuleCannotLockServicesTheFirstHolds)
{
    kehrliste(dm);
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    // The lock belongs to trans and lasts until that transaction ends.
    ASSERT_TRUE(dm->LockLeistungen());

    // The order of these declarations matters: the owner is destroyed first and takes the module
    // with it, then the transaction goes, then its connection.
    auto andereDb = temp->attachAnother();
    TZPTransaction andere(*andereDb);
    QObject zweiterBesitzer;
    // Created without make(), which would replace trans and with it the transaction that holds the
    // first module's lock.
    auto* zweiter = CreateDataModule<RecordingLoad>(&zweiterBesitzer);
    zweiter->SetTransaction(&andere);
    // The lock has its own database setting; it must also point to the second connection, so that
    // the two modules really compete.
    zweiter->TALockLeistung->SetDatabase(andereDb.get());
    kehrliste(zweiter);
    ASSERT_TRUE(zweiter->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_FALSE(zweiter->LockLeistungen());
    EXPECT_LT(uhr.elapsed(), 5000) << "no waiting for the other's lock";
    // Ends the first module's transaction and so releases its lock.
    trans->Commit();
    // The second attempt has to begin in a new transaction, not in the one that met the conflict.
    if (andere.Active()) andere.Rollback();
    EXPECT_TRUE(zweiter->LockLeistungen());
    andere.Rollback();
}

// Writes the list to the three files, checks them with outside programs and reads them into a
// second module for a comparison field by field.
TEST_F(BasisLoadObjekteTest, TheExchangeSetComesBackEqualAndReadsAsPlainCsv)
{
    kehrliste(dm);
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    dm->MAObjekt->Edit();
    dm->MAObjekt->FieldByName(ls("GEKEHRT"))->SetValue(2);
    dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->SetValue(true);
    // Cycle number 2 is the largest in the list; the module that reads the set has to continue
    // with 3.
    dm->MAObjekt->FieldByName(ls("EINTRAGNR"))->SetValue(2);
    dm->MAObjekt->Post();
    QTemporaryDir dir;
    // A dotted folder keeps the set inside it.
    const QString ordner = dir.path() + ls("/tag.2026");
    QDir().mkpath(ordner);
    dm->SaveExtern(ordner + ls("/liste.vx1"));
    for (const char* ext : {"vx1", "vx2", "vx3"})
        EXPECT_TRUE(QFile::exists(ordner + ls("/liste.") + QString::fromLatin1(ext))) << ext;
    EXPECT_EQ(dm->ListenNr, 1);

    // Plain CSV in Windows-1252: every line has as many fields as the header.
    for (const char* ext : {"vx1", "vx2", "vx3"}) {
        const QString datei = ordner + ls("/liste.") + QString::fromLatin1(ext);
        QProcess py;
        // The script ends with an error, and so a non-zero exit code, as soon as one row differs
        // in length from the header. newline='' leaves the line ends to the csv reader.
        py.start(ls("python3"),
                 {ls("-c"), ls("import csv,sys\nrows=list(csv.reader(open(sys.argv[1],encoding='cp1252',newline=''),"
                               "delimiter=';'))\nassert all(len(r)==len(rows[0]) for r in rows), [len(r) for r in rows]\n"
                               "print(len(rows))"),
                  datei});
        ASSERT_TRUE(py.waitForFinished(30000));
        EXPECT_EQ(py.exitCode(), 0) << ext << py.readAllStandardError().toStdString();
        QProcess iconv;
        // iconv reports failure through its exit code when the file holds bytes it cannot convert.
        iconv.start(ls("iconv"), {ls("-f"), ls("CP1252"), ls("-t"), ls("UTF-8"), datei});
        ASSERT_TRUE(iconv.waitForFinished(30000));
        EXPECT_EQ(iconv.exitCode(), 0) << ext;
    }

    QObject zweiterBesitzer;
    auto* zweiter = make(&zweiterBesitzer);
    zweiter->LoadExtern(ordner + ls("/liste.vx1"));
    EXPECT_EQ(zweiter->ListenNr, 3) << "one above the largest cycle found";
    EXPECT_TRUE(zweiter->ExternGeladen);
    for (auto [a, b] : {std::pair{dm->MAObjekt, zweiter->MAObjekt}, std::pair{dm->MALeistung, zweiter->MALeistung},
                        std::pair{dm->MAEvidenz, zweiter->MAEvidenz}}) {
        SCOPED_TRACE(a->objectName().toStdString());
        // Without the filters all services and tasks are compared, not only those of the current
        // object.
        a->SetFiltered(false);
        b->SetFiltered(false);
        ASSERT_EQ(a->RecordCount(), b->RecordCount());
        // Both tables are walked in step, so the set must also keep the order of the rows. The
        // ASSERT on the counts above makes sure that b does not run out before a.
        for (a->First(), b->First(); !a->Eof(); a->Next(), b->Next())
            for (data::Field* f : a->Fields()) {
                // Looked up by name, so the position of the column does not matter.
                const data::Field* g = b->FindField(f->FieldName());
                ASSERT_NE(g, nullptr) << f->FieldName().toStdString();
                if (f->DataType() == data::FieldType::String || f->DataType() == data::FieldType::Memo) {
                    // Texts come back cleaned: no line breaks, a lone quote a blank.
                    EXPECT_EQ(TZPAsciiWriter::CleanValue(f->AsString()).replace(u'\n', u' ').replace(u'\r', u' ').replace(u'"', u'\'').trimmed(),
                              g->AsString().trimmed())
                        << f->FieldName().toStdString();
                } else {
                    // Checked separately, so that an empty number, date or flag does not come back
                    // as 0 or false.
                    EXPECT_EQ(f->IsNull(), g->IsNull()) << f->FieldName().toStdString();
                    if (!f->IsNull()) EXPECT_EQ(f->Value(), g->Value()) << f->FieldName().toStdString();
                }
            }
    }
}

// The three columns after the text stay the same in every case and show the formats: a decimal
// comma, "Wahr" for true, and a date without its time at midnight. Header and data lines both end
// with an extra empty field and a semicolon.
TEST_F(BasisLoadObjekteTest, ValuesAreCleanedForTheExchangeFiles)
{
    TZPMemoryData tabelle;
    tabelle.FieldDefs().Add(ls("TEXT"), data::FieldType::String, 100);
    tabelle.FieldDefs().Add(ls("ZAHL"), data::FieldType::Float);
    tabelle.FieldDefs().Add(ls("JA"), data::FieldType::Boolean);
    tabelle.FieldDefs().Add(ls("TAG"), data::FieldType::DateTime);
    tabelle.CreateDataSet();
    const struct
    {
        const char* name;
        QVariant text;
        const char* zeile;
    } faelle[] = {
        {"two lines become one", ls("erste\r\nzweite"), "\"erste zweite\";1,5;Wahr;\"01.02.2026\";\"\";"},
        {"one double quote a blank", ls("ein \" Zeichen  "), "\"ein   Zeichen\";1,5;Wahr;\"01.02.2026\";\"\";"},
        {"two double quotes two single ones", ls("\"zwei\""), "\"'zwei'\";1,5;Wahr;\"01.02.2026\";\"\";"},
        {"RTF is left out", ls("{\\rtf1 text}"), "\"\";1,5;Wahr;\"01.02.2026\";\"\";"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // One record per case, so the writer gives exactly two lines: header and data.
        tabelle.EmptyTable();
        tabelle.AppendRecord({f.text, 1.5, true, QDateTime(QDate(2026, 2, 1), QTime(0, 0))});
        TZPDataSource quelle;
        quelle.SetDataSet(&tabelle);
        dm->ZPAsciiWriter->SetDataSource(&quelle);
        dm->ZPAsciiWriter->Execute();
        ASSERT_EQ(dm->ZPAsciiWriter->Lines().size(), 2);
        EXPECT_EQ(dm->ZPAsciiWriter->Lines().at(0), ls("\"TEXT\";\"ZAHL\";\"JA\";\"TAG\";\"\";"));
        EXPECT_EQ(dm->ZPAsciiWriter->Lines().at(1), ls(f.zeile));
    }
    // Only an extension of the file name is cut off. The dot in the folder "tag.2026" stays, and a
    // name without an extension comes back unchanged.
    EXPECT_EQ(TDMBasisLoadObjekte::ExternBasis(ls("/daten/tag.2026/liste.vx1")), ls("/daten/tag.2026/liste"));
    EXPECT_EQ(TDMBasisLoadObjekte::ExternBasis(ls("/daten/liste")), ls("/daten/liste"));
}

TEST_F(BasisLoadObjekteTest, ABrokenFileOfTheSetLoadsNothing)
{
    kehrliste(dm);
    QTemporaryDir dir;
    dm->SaveExtern(dir.path() + ls("/liste.vx1"));
    // The first service's KBID becomes "xyz", which cannot be a number.
    QFile f(dir.path() + ls("/liste.vx2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray inhalt = f.readAll();
    f.close();
    // The text goes in right behind the line break of the header, so "xyz" stands in the first
    // column of the first service and its other values move one place to the right.
    const int zeilenende = inhalt.indexOf("\r\n");
    inhalt.insert(zeilenende + 2, QByteArray("xyz;"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();

    QObject zweiterBesitzer;
    auto* zweiter = make(&zweiterBesitzer);
    // The second module already holds a list, so there is something that a failed load could
    // damage.
    kehrliste(zweiter);
    const int vorher = zweiter->MAObjekt->RecordCount();
    // Caught by hand and not with EXPECT_THROW, because the message has to name the file that
    // failed.
    try {
        zweiter->LoadExtern(dir.path() + ls("/liste.vx1"));
        ADD_FAILURE() << "a broken file loads";
    } catch (const ERuVexaError& e) {
        EXPECT_TRUE(e.message().contains(ls("liste.vx2"))) << e.message().toStdString();
    }
    EXPECT_EQ(zweiter->MAObjekt->RecordCount(), vorher) << "the list stays as it was";
    EXPECT_FALSE(zweiter->ExternGeladen);
    // A missing file names itself too.
    QFile::remove(dir.path() + ls("/liste.vx3"));
    EXPECT_THROW(zweiter->LoadExtern(dir.path() + ls("/liste.vx1")), ERuVexaError);
}

// Cancel has to stop every way out of a changed list: CheckSaved and PrepareTagesliste return
// false, and Undo keeps the changes.
TEST_F(BasisLoadObjekteTest, UnsavedChangesAreAskedForAndCancelChangesNothing)
{
    kehrliste(dm);
    const int zeilen = dm->MAObjekt->RecordCount();
    dm->SetModified(true);
    answer = mrCancel;
    EXPECT_FALSE(dm->CheckSaved());
    EXPECT_EQ(boxes, QStringList{ls("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
    EXPECT_FALSE(dm->PrepareTagesliste(true)) << "a cancelled question keeps the list";
    EXPECT_EQ(dm->MAObjekt->RecordCount(), zeilen);
    // Emptied so that the next comparison sees only the box that Undo shows.
    boxes.clear();
    dm->Undo();
    EXPECT_EQ(boxes, QStringList{ls("ACHTUNG: Änderungen werden NICHT gespeichert !")});
    EXPECT_TRUE(dm->UpdatesPending()) << "Cancel on the warning keeps the changes";
    answer = mrNo;
    boxes.clear();
    // No: the changes are undone (the warning is answered by the same box stand-in) and the list reloads.
    answer = mrOk;
    // With OK the warning is accepted: nothing is pending any more, and CheckSaved lets the caller
    // go on.
    dm->Undo();
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_TRUE(dm->CheckSaved());
}

TEST_F(BasisLoadObjekteTest, ContactParametersComeFromTheSelectionAnswerOrTheDefaults)
{
    // Captured by reference: while it is empty the source gives no answer and the defaults apply;
    // filling it further down switches the answer on.
    QVariantList antwortWerte;
    TZPMessageSource auswahl(nullptr, bus.get());
    auswahl.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_GET_SELECTION_SQL && !antwortWerte.isEmpty()) {
            m.Value = antwortWerte;
            m.Result = 1;
        }
    });
    // Prepared first, as the parameters are then read from TAMaster.
    ASSERT_TRUE(dm->PrepareTagesliste(false));
    const auto param = [this](const char* name) { return dm->TAMaster->ParamByName(ls(name)).Value(); };
    dm->SetKontaktParams();
    // The defaults allow one result for each group. The O group asks for 1 only, the K group for 2
    // and then 1; the places after that are Null.
    EXPECT_EQ(param("OMAXRESULTS").toInt(), 1);
    EXPECT_EQ(param("O1").toInt(), 1);
    EXPECT_TRUE(param("O2").isNull());
    EXPECT_EQ(param("KMAXRESULTS").toInt(), 1);
    EXPECT_EQ(param("K1").toInt(), 2);
    EXPECT_EQ(param("K2").toInt(), 1);
    EXPECT_TRUE(param("K3").isNull());
    // Twelve values in two groups of six: the first is OMAXRESULTS (3), the sixth O5 (8) and the
    // last K5 (13).
    antwortWerte = {3, 4, 5, 6, 7, 8, 2, 9, 10, 11, 12, 13};
    dm->SetKontaktParams();
    EXPECT_EQ(param("OMAXRESULTS").toInt(), 3);
    EXPECT_EQ(param("O5").toInt(), 8);
    EXPECT_EQ(param("K5").toInt(), 13);
}

// KZChange sets a month flag back to true when KEHRTAG has a day for that month; KZValidate passes
// the flag on to the service only if its month is the object's MONAT.
TEST_F(BasisLoadObjekteTest, AMonthWithASweepDayStaysOnAndTheWorkMonthMarksTheService)
{
    kehrliste(dm);
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L1")));
    dm->MAObjekt->Edit();
    dm->MAObjekt->FieldByName(ls("MONAT"))->SetValue(5);
    dm->MAObjekt->Post();
    // The descendant's month flags on a service of L1 with a sweep day in April only.
    dm->MALeistung->SetFiltered(false);
    // The table is closed and loses its old definitions and fields before it gets a small layout
    // with just the columns this test needs.
    dm->MALeistung->Close();
    dm->MALeistung->FieldDefs().Clear();
    while (!dm->MALeistung->Fields().empty()) dm->MALeistung->RemoveField(dm->MALeistung->Fields().back());
    dm->MALeistung->FieldDefs().Add(ls("OBJEKT"), data::FieldType::String, 10);
    dm->MALeistung->FieldDefs().Add(ls("KEHRTAG"), data::FieldType::String, 40);
    for (const char* name : {"KZ4", "KZ5", "OK", "KEHRUNGDURCHFUEHREN"})
        dm->MALeistung->FieldDefs().Add(QString::fromLatin1(name), data::FieldType::Boolean);
    dm->MALeistung->Open();
    // "+++12+" has its day in the fourth place: 12 April, and nothing for May. KZ4 starts as true,
    // the other flags as false.
    dm->MALeistung->AppendRecord({ls("L1"), ls("+++12+"), true, false, false, false});
    dm->MALeistung->SetFiltered(true);
    // The row carries L1, the current object, so it passes the filter that was switched on again.
    ASSERT_EQ(dm->MALeistung->RecordCount(), 1);
    dm->MALeistung->Edit();
    data::Field* april = dm->MALeistung->FieldByName(ls("KZ4"));
    // Switched off against the sweep day; KZChange has to turn it on again.
    april->SetValue(false);
    dm->KZChange(*april);
    EXPECT_TRUE(april->AsBoolean()) << "April has a sweep day";
    data::Field* mai = dm->MALeistung->FieldByName(ls("KZ5"));
    // May is the work month set above, so the flag reaches both OK and KEHRUNGDURCHFUEHREN.
    mai->SetValue(true);
    dm->KZValidate(*mai);
    EXPECT_TRUE(dm->MALeistung->FieldByName(ls("OK"))->AsBoolean());
    EXPECT_TRUE(dm->MALeistung->FieldByName(ls("KEHRUNGDURCHFUEHREN"))->AsBoolean());
    mai->SetValue(false);
    dm->KZChange(*mai);
    EXPECT_FALSE(mai->AsBoolean()) << "May has no sweep day";
    dm->KZValidate(*mai);
    EXPECT_FALSE(dm->MALeistung->FieldByName(ls("KEHRUNGDURCHFUEHREN"))->AsBoolean());
    // Another month than the work month leaves the service alone.
    dm->MALeistung->FieldByName(ls("OK"))->SetValue(false);
    april->SetValue(true);
    dm->KZValidate(*april);
    EXPECT_FALSE(dm->MALeistung->FieldByName(ls("OK"))->AsBoolean());
    // Drops the edits, so the row is not left in edit mode.
    dm->MALeistung->Cancel();
}

TEST_F(BasisLoadObjekteTest, ALongLoadShowsItsProgressAndStopsWhenCancelled)
{
    QList<int> positionen;
    dm->OnLoadProgress = [&](int position, int) {
        positionen << position;
        // Goes on at position 0 and cancels at 1. The question comes before the object of that
        // position is loaded, so exactly one object is in the list.
        return position < 1;
    };
    kehrliste(dm);
    EXPECT_FALSE(dm->LoadComplete());
    EXPECT_EQ(positionen, (QList<int>{0, 1}));
    EXPECT_EQ(dm->MAObjekt->RecordCount(), 1) << "the objects loaded so far stay";
}

// Only L2 carries EINTRAGAMCLIENT, so only L2 may be in work afterwards, and the list counts as
// changed.
TEST_F(BasisLoadObjekteTest, TheOfficeMarksWhatTheOtherInstallationWroteAsInWork)
{
    kehrliste(dm);
    ASSERT_TRUE(dm->MAObjekt->Locate(ls("OBJEKT"), ls("L2")));
    dm->MAObjekt->Edit();
    dm->MAObjekt->FieldByName(ls("EINTRAGAMCLIENT"))->SetValue(true);
    dm->MAObjekt->Post();
    dm->MarkClientEintraege();
    EXPECT_TRUE(dm->UpdatesPending());
    // All rows are collected, to show that the others were left alone.
    QStringList inArbeit;
    for (dm->MAObjekt->First(); !dm->MAObjekt->Eof(); dm->MAObjekt->Next())
        if (dm->MAObjekt->FieldByName(ls("INBEARBEITUNG"))->AsBoolean())
            inArbeit << dm->MAObjekt->FieldByName(ls("OBJEKT"))->AsString();
    EXPECT_EQ(inArbeit, QStringList{ls("L2")});
}
