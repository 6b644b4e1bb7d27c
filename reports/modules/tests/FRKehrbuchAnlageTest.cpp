// The sweep book with appliances on the work list fixture: L1 of 2026 with its party 7501, its appliance
// 7951 ("1") and the flues, defects and measuring-device lines each test adds.
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/EmissionTestSupport.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRObjektPreisKehrbuchAnlage.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Runs through the set from First to Eof, so the cursor is left behind the last row; a test that
// then reads a field or relies on the current row has to call First again. A NULL comes out as an
// empty string.
QStringList anlSpalte(data::DataSet* ds, const char* name)
{
    QStringList werte;
    for (ds->First(); !ds->Eof(); ds->Next())
        werte << ds->FieldByName(QString::fromLatin1(name))->AsString();
    return werte;
}

} // namespace

// Each test adds its rows to the fixture first, then opens the module with offen and reads the
// detail sets through geoeffnet and anlSpalte. Rows added after a set was opened show up only once
// it is closed and opened again.
class FRKehrbuchAnlageTest : public CustomerDatabaseTest
{
public:
    // The base set-up has to run first, because temp->db() is used right after it. The table is
    // created once for the suite, not per test, as a second CREATE TABLE of the same name would
    // fail.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The tests insert defects and flues with fixed keys and compare whole columns, so rows
        // left in these two tables would collide with the keys or lengthen the lists.
        execute("DELETE FROM MANGEL");
        execute("DELETE FROM RAUCHFANG");
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // Set again before every test, so a value one test leaves behind, such as the last 167 of
        // the party order test, does not reach the next.
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        SetOptionDirect(167, 0);
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        // make asks for the module by its class name, so the registration has to precede any
        // offen.
        RegisterReportModules();
    }
    void TearDown() override
    {
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // The lookup goes through the registry by name and the cast gives null for any other module
    // type. Tests never delete the module; they pass in an owner that lives on their stack.
    TDMFRObjektPreisKehrbuchAnlage* make(QObject* owner)
    {
        return dynamic_cast<TDMFRObjektPreisKehrbuchAnlage*>(
            CreateModuleOfClass(s("TDMFRObjektPreisKehrbuchAnlage"), owner));
    }
    // The master rows of L1 for a list type.
    TDMFRObjektPreisKehrbuchAnlage* offen(QObject* owner, int Listentyp = 0, const char* Objekt = "L1")
    {
        TDMFRObjektPreisKehrbuchAnlage* report = make(owner);
        // Parameters are cleared before the list type is set, and both the list type and the
        // object condition are in place before OpenAll, which runs the queries with them.
        report->ClearParams();
        report->SetMasterParam(s("Listentyp"), Listentyp);
        report->FLTMaster->SetEqualCondition(s("O.Objekt"), QString::fromLatin1(Objekt));
        report->OpenAll();
        return report;
    }
    // Opens a closed set but leaves an open one as it is, so it does not read the database again
    // by itself. To see changed rows, close the set before calling this. The cursor ends on the
    // first row.
    static data::DataSet* geoeffnet(TZPDataSet* ds)
    {
        if (!ds->Active()) ds->Open();
        ds->First();
        return ds;
    }
    // A true result means the module knows the function name. The check is an EXPECT because a
    // gtest ASSERT cannot be used in a function that returns a value; after a failure the caller
    // gets whatever val holds.
    QVariant uf(TDMFRObjektPreisKehrbuchAnlage* report, const char* name, QVariantList params)
    {
        QVariant val;
        EXPECT_TRUE(report->ExecuteUserFunction(QString::fromLatin1(name), params, val)) << name;
        return val;
    }
};

// Formats are compared as one list, so the position of a flue tells which diameter pair failed: 20
// and 0 give the single form, 20 and 15 give "20 x 15", two zeros give nothing.
TEST_F(FRKehrbuchAnlageTest, FlueFormatsAndApplianceUse)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG, DURCHMESSER1, DURCHMESSER2) VALUES "
            "(7961, 'L1', 'R1', 1, 20, 0)");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG, DURCHMESSER1, DURCHMESSER2) VALUES "
            "(7962, 'L1', 'R2', 2, 20, 15)");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG, DURCHMESSER1, DURCHMESSER2) VALUES "
            "(7963, 'L1', 'R3', 3, 0, 0)");
    // Names no diameter columns at all; the expected format is empty, just as for the pair of
    // zeros.
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (7964, 'L1', 'R4', 4)");
    QObject owner;
    TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner);
    EXPECT_EQ(anlSpalte(geoeffnet(report->TAFang), "Format"),
              (QStringList{QString::fromUtf8("\u00f8 20"), s("20 x 15"), QString(), QString()}));

    // BETRIEB is kept as text so that NULL can be put into the statement unquoted like the
    // numbers. 5 is past the last value with a text and has to give an empty use, as NULL does,
    // whereas 0 gives a dash.
    const struct
    {
        const char* betrieb;
        const char* nutzung;
    } faelle[] = {{"0", "-"}, {"1", "FW"}, {"2", "HP"}, {"3", "GJ"}, {"4", "PW"}, {"5", ""}, {"NULL", ""}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrieb);
        // The byte array made by toUtf8 lives until the whole statement has ended, so the pointer
        // from constData stays valid during execute.
        execute(QString::fromLatin1("UPDATE FEUERSTAETTE SET BETRIEB = %1 WHERE ID = 7951")
                    .arg(QLatin1String(f.betrieb))
                    .toUtf8()
                    .constData());
        // Without this Close the set would still be active from the case before, geoeffnet would
        // not open it again and the old BETRIEB would be compared.
        report->TAFeuer->Close();
        EXPECT_EQ(anlSpalte(geoeffnet(report->TAFeuer), "Nutzung"),
                  QStringList{QString::fromLatin1(f.nutzung)});
    }
}

// The three parties get values that sort differently by column. With option 1 the party with WGSNR
// W0, 7503, comes first; with option 2 the STIEGE and GESCHOSS pairs 1/1, 1/2 and 2/1 give 7501,
// 7502, 7503.
TEST_F(FRKehrbuchAnlageTest, PartyOrderFollowsOption167)
{
    execute(
        "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS, PERSON, LFDNR) VALUES (7502, 'L1', 'W2', "
        "'1', '2', 5002, 2)");
    execute(
        "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, STIEGE, GESCHOSS, PERSON, LFDNR) VALUES (7503, 'L1', 'W0', "
        "'2', '1', 5001, 3)");
    // Gives the fixture's party the lowest STIEGE and GESCHOSS pair, so its place before the two
    // new ones is fixed.
    execute("UPDATE PARTEI SET STIEGE = '1', GESCHOSS = '1' WHERE ID = 7501");
    const struct
    {
        QVariant wert;
        QStringList ids;
    } faelle[] = {
        {0, {s("7501"), s("7502"), s("7503")}},
        {1, {s("7503"), s("7501"), s("7502")}},
        {2, {s("7501"), s("7502"), s("7503")}},
        {3, {s("7501"), s("7503"), s("7502")}}, // Huber, Huber, Maier by name; then the key
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert.toInt());
        // Has to come before offen, so that the module is created and opened with the option of
        // this case. Every pass builds a module of its own.
        SetOptionDirect(167, f.wert);
        QObject owner;
        TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner);
        const QStringList ids = anlSpalte(geoeffnet(report->TAPartei), "ID");
        // Two parties share the name Huber, so for option 3 just the end of the list is compared:
        // 7502 with person 5002, the Maier. The ids in the table are not used for that case.
        if (f.wert.toInt() == 3)
            EXPECT_EQ(ids.last(), s("7502"));
        else
            EXPECT_EQ(ids, f.ids);
    }
}

// Four defects mark the border of what counts as open: status 0 and status NULL are listed, status
// 7 and a row with a BEHEBUNGSDATUM are not.
TEST_F(FRKehrbuchAnlageTest, OpenDefectsByListType)
{
    // The defect row itself carries no title; 7981 points here with MANGELID 7971, and the test
    // expects this text in its TITEL field.
    execute("INSERT INTO MANGELINHALT (ID, NUMMER, TITEL) VALUES (7971, 'M1', 'Rauchrohr undicht')");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, MANGELID, PARTEIID, STATUS) VALUES (7981, 'L1', "
            "1, 'M1', "
            "7971, 7501, 0)");
    // Has no party as well as no status, which makes it the row that tells list type 1 from list
    // type 2 further down.
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS) VALUES (7982, 'L1', 2, 'M2', NULL)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, STATUS) VALUES (7983, 'L1', 3, 'M3', 7)");
    execute("INSERT INTO MANGEL (ID, OBJEKT, LFDNR, NUMMER, BEHEBUNGSDATUM) VALUES (7984, 'L1', 4, 'M4', "
            "'2026-01-05')");
    {
        QObject owner;
        TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner, 0);
        data::DataSet* ds = geoeffnet(report->TAMangel);
        EXPECT_EQ(anlSpalte(ds, "ID"), (QStringList{s("7981"), s("7982")})) << "open defects only";
        // anlSpalte has left the cursor at the end, and the title belongs to 7981, the first row.
        ds->First();
        EXPECT_EQ(ds->FieldByName(s("TITEL"))->AsString(), s("Rauchrohr undicht"));
        EXPECT_EQ(report->ORDMaster->IndexOfOrderField(s("OB.PARTEINR")), -1);
    }
    for (int listentyp : {1, 2}) {
        SCOPED_TRACE(listentyp);
        QObject owner;
        TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner, listentyp);
        // An index of 0 or more means the condition is present; -1, as checked elsewhere in this
        // test, means it is absent.
        EXPECT_GE(report->FLTMangel->IndexOfCondition(s("ParteiID")), 0);
        // Collects the defects over all master rows, because 7982 belongs to no party and the test
        // leaves open which row brings it.
        QStringList alle;
        for (report->TAMaster->First(); !report->TAMaster->Eof(); report->TAMaster->Next()) {
            const QString partei = report->TAMaster->FieldByName(s("PARTEIID"))->AsString();
            // Closed for every master row, so that the set is opened again with the party of the
            // current one.
            report->TAMangel->Close();
            const QStringList ids = anlSpalte(geoeffnet(report->TAMangel), "ID");
            if (partei == u"7501") EXPECT_EQ(ids, QStringList{s("7981")}) << "the party's own defects";
            alle << ids;
        }
        EXPECT_EQ(alle.contains(s("7982")), listentyp == 2)
            << "defects without a party only for list types 2 to 4";
    }
    // Opened with list type 1 first, for which the loop above has shown the ParteiID condition to
    // be present. Changing to 7 must take it away again, so switching the type on an open module
    // may not leave conditions behind.
    QObject owner;
    TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner, 1);
    report->SetListentyp(7);
    EXPECT_EQ(report->ORDMaster->IndexOfOrderField(s("OB.PARTEINR")), -1);
    EXPECT_EQ(report->FLTMangel->IndexOfCondition(s("ParteiID")), -1);
}

// The data is crossed on purpose: the first flue R1 has appliance 1, while the service line points
// to flue R2 and appliance 2. So filtering by flue, by line or not at all gives three different
// lists.
TEST_F(FRKehrbuchAnlageTest, FilterFeuerstaetteAndFilterFangSwitchWhatTheTemplateSees)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (7961, 'L1', 'R1', 1)");
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, SORTFANG) VALUES (7962, 'L1', 'R2', 2)");
    execute("UPDATE FEUERSTAETTE SET RAUCHFANG = 'R1', SORTFEUER = 1 WHERE ID = 7951");
    execute(
        "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, SORTFEUER) VALUES (7952, 'L1', '2', "
        "'R2', 2)");
    // Moves the fixture's service line to the second flue and appliance; if it stayed with the
    // first ones, the modes "1" and "2" could not be told apart.
    execute("UPDATE PLANLEISTUNG SET FEUERSTAETTE = '2', RAUCHFANG = 'R2' WHERE ID = 7901");
    QObject owner;
    TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner);
    // Mode "1" takes its flue or appliance from the current service line, so this set must be open
    // and on a row before the filters are switched.
    geoeffnet(report->TALeistung);
    EXPECT_EQ(anlSpalte(geoeffnet(report->TAFeuer), "FEUERNR"), (QStringList{s("1"), s("2")}));

    uf(report, "UF_FilterFang", {s("1")});
    EXPECT_EQ(anlSpalte(report->TAFang, "FANGNR"), QStringList{s("R2")}) << "the line's flue";
    // Tried while the line filter is active: if an unknown mode fell back to "0", both flues would
    // appear.
    uf(report, "UF_FilterFang", {s("9")});
    EXPECT_EQ(anlSpalte(report->TAFang, "FANGNR"), QStringList{s("R2")}) << "an unknown mode changes nothing";
    // Lifts the filter, which the next step needs too, as First would otherwise land on R2.
    uf(report, "UF_FilterFang", {s("0")});
    EXPECT_EQ(anlSpalte(report->TAFang, "FANGNR"), (QStringList{s("R1"), s("R2")}));

    // The list before ran to the end. Mode "2" goes by the current flue, so the cursor is put back
    // on R1, whose appliance is 1.
    report->TAFang->First();
    uf(report, "UF_FilterFeuerstaette", {s("2")});
    EXPECT_EQ(anlSpalte(report->TAFeuer, "FEUERNR"), QStringList{s("1")}) << "the appliances of flue R1";
    uf(report, "UF_FilterFeuerstaette", {s("1")});
    EXPECT_EQ(anlSpalte(report->TAFeuer, "FEUERNR"), QStringList{s("2")}) << "the line's appliance";
    uf(report, "UF_FilterFeuerstaette", {s("x")});
    EXPECT_EQ(anlSpalte(report->TAFeuer, "FEUERNR"), QStringList{s("2")});
    uf(report, "UF_FilterFeuerstaette", {s("0")});
    EXPECT_EQ(anlSpalte(report->TAFeuer, "FEUERNR"), (QStringList{s("1"), s("2")}));
}

TEST_F(FRKehrbuchAnlageTest, LetzteMessungIsNullWithoutARealInspectionDate)
{
    // the measurement task of the fixture, done on 1 February, belongs to appliance 7951; L2's appliance
    // has a task without any completion
    execute("UPDATE AUFGABEN SET REFERENZID = 7951 WHERE ID = 7601");
    // L2 gets an appliance and a task that refers to it, but no completion: the existence of a
    // measurement task alone must not yield a date.
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (7952, 'L2', '1')");
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, PERIODE, BEZEICHNUNG, REFERENZID) VALUES (7602, "
            "'L2', 3, "
            "12, 'Messung', 7952)");
    // An invalid QDate marks the objects for which a null result is expected.
    const struct
    {
        const char* objekt;
        QDate datum;
    } faelle[] = {{"L1", QDate(2026, 2, 1)}, {"L2", QDate()}, {"L3", QDate()}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.objekt);
        QObject owner;
        TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner, 0, f.objekt);
        const QVariant datum = uf(report, "UF_LetzteMessung", {});
        EXPECT_EQ(datum.isNull(), !f.datum.isValid());
        // Just the day is compared; a time of day in the result would not matter.
        if (f.datum.isValid()) EXPECT_EQ(datum.toDateTime().date(), f.datum);
    }
}

// Follows the export through its commands: WRITE with nothing collected, then clear, two
// appliances and Write. The mixed spelling shows that the command words are taken without regard
// to case.
TEST_F(FRKehrbuchAnlageTest, ZIVExportWritesOneBlockPerApplianceAndAWriteAloneNothing)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath(s("EMDat.txt"));
    // Names the file the later WRITE has to produce. It lies in the temporary folder, which is
    // removed when dir goes out of scope.
    SetProgramSetting(s("ZIVEXPORT"), datei);
    QObject owner;
    TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner);

    uf(report, "UF_ExportZIV", {s("WRITE"), QString(), QString()});
    EXPECT_EQ(report->ZIVLines(), nullptr) << "a WRITE first is no appliance called WRITE";
    EXPECT_FALSE(QFile::exists(datei));

    uf(report, "UF_ExportZIV", {s("clear"), QString(), QString()});
    // The parameters are appliance number, fuel and name. The name is left empty here, so the
    // block has to fall back to Huber, while the next call brings its own.
    uf(report, "UF_ExportZIV", {s("1"), s("HEL"), QString()});
    uf(report, "UF_ExportZIV", {s("2"), s("Erdgas"), s("Kessel Keller")});
    uf(report, "UF_ExportZIV", {s("Write"), QString(), QString()});
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = f.readAll().split('\n');
    // Splitting at the line feed gives one piece more than there are lines: 2 x 7 = 14 lines and
    // the empty rest after the last CRLF make 15. The file is opened without text mode, so the
    // carriage returns stay in the pieces.
    ASSERT_EQ(zeilen.size(), 15) << "two blocks of seven lines, each ending in CRLF";
    EXPECT_EQ(zeilen.at(0), QByteArray("5300001 L1\r"));
    EXPECT_EQ(zeilen.at(1), QByteArray("5300002 1\r"));
    EXPECT_EQ(zeilen.at(2), QByteArray("5300010 Huber\r")) << "the occupant without a name of its own";
    // The second block starts at index 7, so its third line is 9 and its seventh is 13.
    EXPECT_EQ(zeilen.at(9), QByteArray("5300010 Kessel Keller\r"));
    EXPECT_EQ(zeilen.at(13), QByteArray("5351130 Erdgas\r"));
    EXPECT_EQ(report->ZIVLines()->size(), 14) << "the lines stay after WRITE";
    // CLEAR empties the list but keeps it, unlike the state before the first clear, when ZIVLines
    // gave a null pointer.
    uf(report, "UF_ExportZIV", {s("CLEAR"), QString(), QString()});
    EXPECT_TRUE(report->ZIVLines()->isEmpty());
}

// Compares two ways to the same numbers: the module's calculated fields, and those of a separate
// calculator fed with the same stored values. No expected figures are written down, so a change of
// the formulas in the calculator does not break the test.
TEST_F(FRKehrbuchAnlageTest, TheEmissionFieldsOfAMeasurementAreThoseOfTheCalculatorAlone)
{
    emissiontest::ConfiguredFolders folders;
    folders.writeEmissionIni(emissiontest::EmissionIniBytes());
    execute("UPDATE FEUERSTAETTE SET BRENNSTOFF = 'Erdgas', BRENNSTOFFART = 'G', BRENNERTYP = 'G', "
            "NENNLEISTUNG_MAX = 24, W_BAUJAHR = 2005, V_DURCHSATZ = 2.5, BESCHICKUNGSART = 'A', WARMWASSER = "
            "'J', "
            "HEIZUNG = 'J' WHERE ID = 7951");
    execute(
        "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, EINHEIT, STRAHLUNG_JN, B04, EM_O2, "
        "EM_HEIZRAUMTEMP, EM_ABGASTEMP, EM_H2OTEMP, EM_CO, EM_NOX) VALUES (7991, 'L1', '1', '2026-02-01', 0, "
        "'J', 'O', 4, 20, 140, 70, 50, 40)");
    QObject owner;
    TDMFRObjektPreisKehrbuchAnlage* report = offen(&owner);
    // The appliance set is opened and placed on its first row before the measurements, which refer
    // to appliance 1.
    geoeffnet(report->TAFeuer);
    data::DataSet* messung = geoeffnet(report->TAMessung);
    ASSERT_FALSE(messung->Eof());

    // the same row in a table of its own, worked out by a calculator of its own
    TCAEmission allein;
    // The lambda below holds these by reference, so they are declared ahead of the table and
    // outlive it.
    TKesselWerte w;
    TMessWerte voll, teil;
    TKParam k;
    auto tabelle = emissiontest::MeasurementTable();
    // Set before the row is appended, so that the handler is there when the calculated fields are
    // worked out.
    tabelle->OnCalcFields = [&](data::DataSet& ds) { allein.CalcFields(ds, w, voll, teil, k); };
    QVariantMap werte;
    // Takes over the stored fields both tables know. Calculated ones are skipped, as copying the
    // module's results would leave the second calculator nothing to prove.
    for (const data::Field* f : tabelle->Fields())
        if (!f->Calculated())
            if (const data::Field* quelle = messung->FindField(f->FieldName()))
                werte.insert(f->FieldName(), quelle->Value());
    emissiontest::AppendRow(*tabelle, werte);
    for (const char* feld : {"O2", "CO2", "COmg", "NOxmg", "COBezug", "Lambda", "CalcVerlust"}) {
        SCOPED_TRACE(feld);
        const data::Field* modul = messung->FieldByName(QString::fromLatin1(feld));
        const data::Field* einzeln = tabelle->FieldByName(QString::fromLatin1(feld));
        // Two null fields would both read as empty strings and pass as equal, so the value has to
        // be present before the texts are compared.
        ASSERT_FALSE(einzeln->IsNull()) << "the fuel has its constants";
        EXPECT_EQ(modul->AsString(), einzeln->AsString());
    }
}
