// The special works module on a schema database: billing one work or all shown with a two-line template,
// the party billing, a failing template line, "not to be billed", the filter conditions as they run
// against the views, and the keys the message bus asks for.
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "billing/windows/FormFilterSonderarbeit.h"
#include "billing/windows/FormRechnungSonderarbeit.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/controls/ZPPageControl.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TTFODlgSonderrechnung.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameTermintyp.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Object "S1" of customer "K81" (discount 10) with occupant Otto Ober; party 8301 belongs to customer
// "K82", party 8302 has none. Done works: 8401 (type 3, with order 8601, "Reparatur O'Brien"), 8402
// (type 2 for party 8301), 8403 (type 4 for party 8302), 8404 (already billed); 8504 is only planned.
// Template 8701 has two lines, template 8702 a line the database refuses.
const char* const kZeilen[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8001, 'Anna', 'Auer')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8002, 'Otto', 'Ober')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8003, 'Paula', 'Partei')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (8004, 'Peter', 'Ohnekunde')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, RABATT) VALUES (8101, 'K81', 8001, '1', 10)",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, RABATT) VALUES (8102, 'K82', 8003, '1', 5)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT, KEHRKUNDE, JAHR, FIRMA, "
    "OBJEKTTYP, "
    "FBART) VALUES (8201, 'S1', 'K81', 8002, '0', 'J', 'J', 2025, 1, 'Wohnhaus', 'A')",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, KUNDE) VALUES (8301, 'S1', '1', 8003, 'K82')",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (8302, 'S1', '2', 8004)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, ZEIT) "
    "VALUES (8401, 'S1', 2025, 3, '10.03.2025 09:00', 'A', 3, 'Reparatur O''Brien', 30)",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, ERLEDIGTID) "
    "VALUES (8501, 'S1', 2025, 3, '10.03.2025 09:00', 3, 'Reparatur O''Brien', 8401)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, ZEIT, "
    "PARTEIID) VALUES (8402, 'S1', 2025, 3, '12.03.2025 14:00', 'B', 2, 'Überprüfung  Kessel', 20, 8301)",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, ERLEDIGTID, PARTEIID) "
    "VALUES (8502, 'S1', 2025, 3, '12.03.2025 14:00', 2, 'Überprüfung  Kessel', 8402, 8301)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, ZEIT, "
    "PARTEIID) VALUES (8403, 'S1', 2025, 3, '14.03.2025 08:00', 'A', 4, 'Feuerbeschau', 45, 8302)",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, ERLEDIGTID, PARTEIID) "
    "VALUES (8503, 'S1', 2025, 3, '14.03.2025 08:00', 4, 'Feuerbeschau', 8403, 8302)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, "
    "RECHID, "
    "RECHSTAT) VALUES (8404, 'S1', 2025, 2, '02.02.2025 10:00', 'A', 3, 'Alt', 99999, '1')",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG) "
    "VALUES (8504, 'S1', 2025, 4, '20.04.2025 11:00', 2, 'Geplante Überprüfung')",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, AUFTRAGSNR, TERMINID, ERLEDIGTID) "
    "VALUES (8601, 2025, 'S1', 'K81', 1, 'A-1', 8501, 8401)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, FUSSTEXT, BEITEXT, SKONTO) VALUES (8701, "
    "'Sonderarbeit', 'Reparatur', 'Danke', 'Beilage', 2)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8711, 8701, 164, 'Arbeitszeit', 5, 0, 40, 0, 0, "
    "1, 0, 1, 0, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8712, 8701, 164, 'Fahrt', 5, 0, 10, 0, 0, 1, 0, "
    "1, 0, 2)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (8702, 'Kaputt', 'Kaputt')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR) VALUES (8721, 8702, 164, 'Fehlerzeile', 5, 0, 10, 0, 0, "
    "1, 0, 1, 0, 1)",
    "CREATE EXCEPTION E_SONDERTEST 'Zeile abgelehnt'",
    "CREATE TRIGGER T_SONDERTEST FOR LEISTUNGSABRECHNUNG BEFORE INSERT AS BEGIN "
    "IF (NEW.TARIFBEZ = 'Fehlerzeile') THEN EXCEPTION E_SONDERTEST; END",
};

// Tests the module without its window. SetUp makes the module by its class name under a fixed
// clock and fixed options. A test then puts one record under the template list and one under the
// work list, calls the module, and reads the result back in the module's own, uncommitted
// transaction. TearDown rolls that transaction back, which keeps the suite's rows fit for the next
// test.
class RechnungSonderarbeit : public ModuleDatabaseTest
{
public:
    // The rows are inserted once for the whole suite, not per test. A test that commits a change
    // to them would alter the starting point of those after it.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // Owns the module. dm is only a plain pointer into it and is dead once owner is reset.
    std::unique_ptr<QObject> owner;
    TDMRechnungSonderarbeit* dm = nullptr;
    // Read by the option reader through this, so the reader must not outlive the fixture.
    QMap<int, QString> options;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Both registrations have to precede CreateModuleOfClass, which looks the module up by its
        // name.
        RegisterBillingWindowsClasses();
        RegisterTariffDocumentsClasses();
        options = {{1, s("2025")}, {92, s("14")}, {162, s("N")}};
        // A number missing from the map yields an empty text.
        SetOptionTextReader([this](int number) { return options.value(number); });
        // Cleared before the three are set, so that no option from an earlier test remains.
        ClearOptions();
        SetOption(1, 2025, true);
        SetOption(92, 14, true);
        SetOption(162, s("N"), true);
        // Today is 20.03.2025 for every test here. The fallback to the last seven days, from
        // 13.03., is counted from this date.
        SetProgramClock([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        owner = std::make_unique<QObject>();
        // The cast gives null if the name is unknown or belongs to another class, and the
        // assertion stops SetUp before dm is used.
        dm = dynamic_cast<TDMRechnungSonderarbeit*>(
            CreateModuleOfClass(s("TDMRechnungSonderarbeit"), owner.get()));
        ASSERT_NE(dm, nullptr);
        dm->OpenDataSets();
    }
    void TearDown() override
    {
        // SetUp may have stopped before the module was made, hence the test for null. The rollback
        // has to come before owner deletes the module with its transaction.
        if (dm && dm->Transaction()->Active()) dm->Transaction()->Rollback();
        owner.reset();
        SetProgramClock(nullptr);
        ClearOptions();
        // The reader captured this fixture and would call into a destroyed object if it stayed.
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    // Reads inside the module's transaction and starts it if needed, so it sees what the module
    // has written but not committed. committed, used below, is the counterpart for what has been
    // saved.
    QVariantList seen(const QString& sql)
    {
        if (!dm->Transaction()->Active()) dm->Transaction()->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), sql);
    }
    QVariant seenOne(const QString& sql) { return seen(sql).value(0); }
    // Makes one done work the current record, which is the one the billing calls act on. A failed
    // assertion leaves only this helper, but the test is marked as failed.
    void arbeit(int erledigtID) { ASSERT_TRUE(dm->TATermine->Locate(s("ERLEDIGTID"), erledigtID)); }
    // The billing calls take no template argument: they use the current record of this list, so
    // vorlage has to run before them.
    void vorlage(int id)
    {
        data::DataSet* muster = dm->GetSchemaMaster();
        ASSERT_NE(muster, nullptr);
        if (!muster->Active()) muster->Open();
        ASSERT_TRUE(muster->Locate(s("ID"), id));
    }
    // Collects the ids in the order of the list, so comparisons also check the sorting. It leaves
    // the list at its end; a test has to locate a work again before billing.
    QVariantList erledigtIDs()
    {
        QVariantList ids;
        for (dm->TATermine->First(); !dm->TATermine->Eof(); dm->TATermine->Next())
            ids << NamedValue(dm->TATermine, "ERLEDIGTID");
        return ids;
    }
    // The same walk with the appointment's own ID, for planned works, which have no ERLEDIGTID
    // yet.
    QVariantList ids()
    {
        QVariantList list;
        for (dm->TATermine->First(); !dm->TATermine->Eof(); dm->TATermine->Next())
            list << NamedValue(dm->TATermine, "ID");
        return list;
    }
    // Leaves out 99999, the invoice number that the already billed work 8404 carries.
    int rechnungen() { return seenOne(s("SELECT COUNT(*) FROM RECHNUNG WHERE ID <> 99999")).toInt(); }
};

} // namespace

TEST_F(RechnungSonderarbeit, BillsTheDoneWorkWithTheTemplateAndMarksWorkAndOrder)
{
    vorlage(8701);
    arbeit(8401);
    // The name shown is the occupant's. The customer who pays, K81, is Anna Auer.
    EXPECT_EQ(NamedText(dm->TATermine, "Name"), s("Otto Ober"));
    EXPECT_EQ(NamedText(dm->TATermine, "StrDatum"), s("10.03.2025"));
    // Asks the view itself for the hour first, then the module's field, so a lost time of day can
    // be traced to the one or the other.
    EXPECT_EQ(
        seenOne(s("SELECT EXTRACT(HOUR FROM DATUMDURCHFUEHRUNG) FROM VW_TERMIN WHERE ID = 8501")).toInt(), 9);
    EXPECT_EQ(NamedValue(dm->TATermine, "DATUMDURCHFUEHRUNG").toDateTime(),
              QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    // The end is calculated: start 09:00 plus the ZEIT of 30 minutes gives 09:30.
    EXPECT_EQ(NamedValue(dm->TATermine, "EndeDurchfuehrung").toDateTime(),
              QDateTime(QDate(2025, 3, 10), QTime(9, 30)));
    // A positive result is the new invoice's ID. 0 means nothing was billed and -1 that the party
    // has no customer; both are tested further down.
    const int id = dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20));
    ASSERT_GT(id, 0) << boxes.join(s("|")).toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
    // In SQL a null part makes the whole joined text null, so this one comparison proves that both
    // the invoice number and the state 1 were written.
    EXPECT_EQ(seen(s("SELECT RECHID || '/' || RECHSTAT FROM TERMINERLEDIGT WHERE ID = 8401")),
              QVariantList{QVariant(QString::number(id) + s("/1"))});
    // The order is tied to the work by its ERLEDIGTID 8401 and has to receive the same invoice.
    EXPECT_EQ(seenOne(s("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 8601")).toInt(), id);
    const QString kopf =
        s("SELECT KUNDE || '|' || EXTRARECHNUNG || '|' || VONMONAT || '|' || BISMONAT || '|' || "
          "TEXT || '|' || FUSSTEXT || '|' || BEITEXT || '|' || CAST(SKONTO AS INTEGER) || '|' || "
          "ZAHLUNGSART FROM RECHNUNG WHERE ID = %1")
            .arg(id);
    // K81 is the object's customer, J marks the extra invoice and 3|3 is March as first and last
    // month. The three texts and the 2 come from template 8701. The last value is 0 although the
    // customer's own ZAHLUNGSART is '1'.
    EXPECT_EQ(seenOne(kopf).toString(), s("K81|J|3|3|Reparatur|Danke|Beilage|2|0"));
    // Due 14 days after the invoice date: 20.03. plus 14 is 03.04.
    EXPECT_EQ(seenOne(s("SELECT FAELLIG FROM RECHNUNG WHERE ID = %1").arg(id)).toDate(), QDate(2025, 4, 3));
    // The delivery date is the day the work was done, 10.03., and not the invoice date.
    EXPECT_EQ(seenOne(s("SELECT LIEFERDATUM FROM RECHNUNG WHERE ID = %1").arg(id)).toDate(),
              QDate(2025, 3, 10));
    // Sorted by ID, which is the order of creation, the lines have to keep the template's order:
    // LFDNR 1, then 2.
    EXPECT_EQ(seen(s("SELECT TARIFBEZ FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1 ORDER BY ID").arg(id)),
              (QVariantList{s("Arbeitszeit"), s("Fahrt")}));
    // The list shows the invoice, and the invoice header follows the current work.
    arbeit(8401);
    EXPECT_EQ(NamedValue(dm->TATermine, "RECHID").toInt(), id);
    // The header list is a detail of the work list: locating the work is enough to bring up its
    // invoice.
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), id);
    // The keys are answered from the current records: the invoice, its object and its customer.
    // There is no reminder, so MAHNID gives an empty text.
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("RECHID"), nullptr).toString(), QString::number(id));
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("OBJEKT"), nullptr).toString(), s("S1"));
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("KUNDE"), nullptr).toString(), s("K81"));
    EXPECT_EQ(SendProgramMessage(MSG_GET_CURRENT_KEY, s("MAHNID"), nullptr).toString(), QString());
    // Billed once is billed: a second call makes nothing and says nothing.
    EXPECT_EQ(dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20)), 0);
    EXPECT_TRUE(boxes.isEmpty());
    // Nothing is committed before the window saves.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 8401 AND RECHID IS NOT NULL")),
              QVariantList{0});
}

TEST_F(RechnungSonderarbeit, PartyBillingTakesThePartysCustomerAndRefusesAPartyWithoutOne)
{
    vorlage(8701);
    arbeit(8402);
    // Work 8402 was done for party 8301, which has customer K82. With the party flag that customer
    // replaces K81 of the object.
    const int id = dm->CreateRechnungSonderarbeitID(1, true, QDate(2025, 3, 20));
    ASSERT_GT(id, 0) << boxes.join(s("|")).toStdString();
    EXPECT_EQ(seenOne(s("SELECT KUNDE FROM RECHNUNG WHERE ID = %1").arg(id)).toString(), s("K82"));

    // Counted after the first billing, so only an invoice made for 8403 could change the number.
    const int vorher = rechnungen();
    arbeit(8403);
    // Party 8302 has no customer. This refusal has its own value, -1, apart from the 0 of the
    // other cases.
    EXPECT_EQ(dm->CreateRechnungSonderarbeitID(1, true, QDate(2025, 3, 20)), -1);
    EXPECT_EQ(boxes, QStringList{s("Die Partei hat keine Kundennummer zugeordnet !")});
    EXPECT_EQ(rechnungen(), vorher);
    // The refused work must stay open, because the same work is billed to the object's customer
    // just below.
    EXPECT_TRUE(seenOne(s("SELECT RECHID FROM TERMINERLEDIGT WHERE ID = 8403")).isNull());
    // Without the party flag the object's customer pays.
    boxes.clear();
    arbeit(8403);
    const int objektRechnung = dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20));
    ASSERT_GT(objektRechnung, 0);
    EXPECT_EQ(seenOne(s("SELECT KUNDE FROM RECHNUNG WHERE ID = %1").arg(objektRechnung)).toString(),
              s("K81"));
}

TEST_F(RechnungSonderarbeit, AFailingTemplateLineLeavesNoInvoiceAndTheWorkOpen)
{
    // The single line of this template is the one the trigger T_SONDERTEST rejects, so the failure
    // comes from the database in the middle of the billing.
    vorlage(8702);
    const int vorher = rechnungen();
    arbeit(8401);
    EXPECT_EQ(dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20)), 0);
    // Only the last message is compared, as the database error may be reported before it. With no
    // message at all, value(-1) gives an empty text and the check fails without a crash.
    EXPECT_EQ(boxes.value(boxes.size() - 1), s("Rechnung konnte nicht erstellt werden !"));
    // An invoice header without its line must not remain. Work and order, checked next, must not
    // point to an invoice that no longer exists.
    EXPECT_EQ(rechnungen(), vorher);
    EXPECT_TRUE(seenOne(s("SELECT RECHID FROM TERMINERLEDIGT WHERE ID = 8401")).isNull());
    EXPECT_TRUE(seenOne(s("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 8601")).isNull());
    EXPECT_EQ(seenOne(s("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE TARIFBEZ = 'Fehlerzeile'")).toInt(),
              0);
    // The line automatics are back on, and the work can be billed with a sound template.
    EXPECT_TRUE(dm->AutoFill);
    boxes.clear();
    vorlage(8701);
    arbeit(8401);
    // The same transaction goes on being used after the failure, so the undoing must have left it
    // in working order.
    EXPECT_GT(dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20)), 0);
}

TEST_F(RechnungSonderarbeit, PlannedWorkIsRefusedAndNotToBeBilledIsStored)
{
    TSonderarbeitFilter geplant;
    // Plantyp 0 asks for appointments, done or not. The filter's default lists done works only,
    // where 8504 could not be found.
    geplant.Plantyp = 0;
    dm->ApplyFilter(geplant);
    // Located by ID, since work not yet done has no ERLEDIGTID for arbeit to look for.
    ASSERT_TRUE(dm->TATermine->Locate(s("ID"), 8504));
    vorlage(8701);
    EXPECT_EQ(dm->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20)), 0);
    EXPECT_EQ(boxes,
              QStringList{s("Arbeit wurde noch nicht durchgeführt und kann noch nicht abgerechnet werden.")});
    // With no date of completion the text falls back to the planned date.
    EXPECT_EQ(NamedText(dm->TATermine, "StrDatum"), s("20.04.2025"));

    dm->ApplyFilter(TSonderarbeitFilter());
    arbeit(8402);
    dm->SetNichtVerrechnen();
    // '0' stands for not to be billed, while a billed work gets '1'. Work that is still open has
    // no state at all.
    EXPECT_EQ(seenOne(s("SELECT RECHSTAT FROM TERMINERLEDIGT WHERE ID = 8402")).toString(), s("0"));
    // The mark is written but not committed, so the module has to report unsaved changes.
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(RechnungSonderarbeit, BillingAllShownSkipsTheBilledAndThoseRefused)
{
    vorlage(8701);
    const int vorher = rechnungen();
    // 8401, 8402, 8403 open; 8404 already billed. With the party flag 8403 is refused.
    EXPECT_EQ(dm->CreateRechnungAlle(1, true, QDate(2025, 3, 20)), 2);
    // 8401 has no party and is billed to the object's customer in spite of the flag, and 8402 goes
    // to K82. 8403 is refused without stopping the run, and 8404 is passed over.
    EXPECT_EQ(rechnungen(), vorher + 2);
    EXPECT_EQ(seenOne(s("SELECT RECHID FROM TERMINERLEDIGT WHERE ID = 8404")).toInt(), 99999);
    // Of all done works only the refused one remains without an invoice.
    EXPECT_EQ(seen(s("SELECT ID FROM TERMINERLEDIGT WHERE RECHID IS NULL ORDER BY ID")), QVariantList{8403});
}

TEST_F(RechnungSonderarbeit, TheFilterConditionsRunAgainstBothViews)
{
    struct Fall
    {
        const char* name;
        // Changes a fresh default filter, so each case shows the effect of its own conditions
        // alone.
        std::function<void(TSonderarbeitFilter&)> setze;
        QVariantList erledigt;
    };
    // The expected ids stand in list order, newest first: 8403 of 14.03., 8402 of 12.03., 8401 of
    // 10.03. and 8404 of 02.02. The apostrophe has to survive being put into the SQL text, and a
    // leading blank finds the word at the end: " Brien" matches Reparatur O'Brien.
    const QList<Fall> faelle = {
        {"default: done only", [](TSonderarbeitFilter&) {}, {8403, 8402, 8401, 8404}},
        {"employee", [](TSonderarbeitFilter& f) { f.Mitarbeiter = s("B"); }, {8402}},
        {"apostrophe", [](TSonderarbeitFilter& f) { f.Bezeichnung = s("Reparatur O'Brien"); }, {8401}},
        {"leading blank", [](TSonderarbeitFilter& f) { f.Bezeichnung = s(" Brien"); }, {8401}},
        {"double blank", [](TSonderarbeitFilter& f) { f.Bezeichnung = s("Überprüfung  Kessel"); }, {8402}},
        {"to-day included",
         [](TSonderarbeitFilter& f) {
             f.VonAktiv = f.BisAktiv = true;
             f.Von = QDate(2025, 3, 12);
             // The last day counts in full. 8403 took place on 14.03. at 08:00 and would be
             // missing if the limit were midnight at the start of that day.
             f.Bis = QDate(2025, 3, 14);
         },
         {8403, 8402}},
        {"types", [](TSonderarbeitFilter& f) { f.TermintypenIn = s("(2,4)"); }, {8403, 8402}},
        {"billed", [](TSonderarbeitFilter& f) { f.Verrechnet = Qt::Checked; }, {8404}},
        {"not billed", [](TSonderarbeitFilter& f) { f.Verrechnet = Qt::Unchecked; }, {8403, 8402, 8401}},
        {"with order", [](TSonderarbeitFilter& f) { f.MitAuftrag = Qt::Checked; }, {8401}},
        {"year",
         [](TSonderarbeitFilter& f) {
             f.NurJahr = true;
             f.Jahr = 2024;
         },
         {}},
        {"object type and kind",
         [](TSonderarbeitFilter& f) {
             // Every work hangs on object S1, which has this type and kind. The employee is added
             // to narrow the result, dropping 8402 of employee B.
             f.Objekttyp = s("Wohnhaus");
             f.FBArt = s("A");
             f.Mitarbeiter = s("A");
         },
         {8403, 8401, 8404}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TSonderarbeitFilter f;
        fall.setze(f);
        dm->ApplyFilter(f);
        EXPECT_TRUE(dm->TATermine->Active());
        EXPECT_EQ(erledigtIDs(), fall.erledigt);
    }
    // A condition the database rejected would have left a message.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();

    // Planned appointments come from the appointment view, dated by their plan date.
    TSonderarbeitFilter geplant;
    geplant.Plantyp = 0;
    geplant.VonAktiv = geplant.BisAktiv = true;
    // First and last day are the same, and the appointment at 11:00 still has to be found.
    geplant.Von = geplant.Bis = QDate(2025, 4, 20);
    dm->ApplyFilter(geplant);
    // The planning state decides which view is read. Both directions are checked, because the same
    // data set has its SQL replaced each time.
    EXPECT_TRUE(dm->TATermine->SelectSQL().contains(s("VW_TERMIN T")));
    EXPECT_EQ(ids(), QVariantList{8504});
    dm->ApplyFilter(TSonderarbeitFilter());
    EXPECT_TRUE(dm->TATermine->SelectSQL().contains(s("VW_TERMINERL T")));
}

TEST_F(RechnungSonderarbeit, PatternOfTheDescription)
{
    // A leading blank becomes the wildcard, so the word may stand anywhere before the end of the
    // text.
    EXPECT_EQ(TDMRechnungSonderarbeit::BezeichnungMuster(s(" Kessel")), s("%Kessel"));
    // Only the first double blank is replaced: "A  B  C" becomes "A%B  C" and the second one stays
    // as typed.
    EXPECT_EQ(TDMRechnungSonderarbeit::BezeichnungMuster(s("A  B  C")), s("A%B  C"));
    // Two leading blanks become one wildcard together, with no blank left behind it.
    EXPECT_EQ(TDMRechnungSonderarbeit::BezeichnungMuster(s("  X")), s("%X"));
    // An empty input stays empty and does not turn into a wildcard.
    EXPECT_EQ(TDMRechnungSonderarbeit::BezeichnungMuster(QString()), QString());
}

TEST_F(RechnungSonderarbeit, ObjectTypesComeFromTheInputs)
{
    execute("INSERT INTO EINGABE (ID, TYP, WERT) VALUES (8801, 18, 'Wohnhaus')");
    // The entry already in the list has to vanish: the call replaces the contents and does not
    // append.
    QStringList liste{s("alt")};
    dm->GetObjekttypen(liste);
    EXPECT_TRUE(liste.contains(s("Wohnhaus")));
    EXPECT_FALSE(liste.contains(s("alt")));
    // Removed explicitly, since TearDown only rolls back the module's transaction.
    execute("DELETE FROM EINGABE WHERE ID = 8801");
}

TEST_F(RechnungSonderarbeit, TheFilterWindowAppliesItsControlsAndFallsBackToTheLastWeek)
{
    // The window keeps its values in the registry. A temporary folder stands in for the user's, so
    // earlier settings do not influence the test and are not overwritten by it.
    QTemporaryDir registry;
    const QString userRoot =
        QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
    {
        std::unique_ptr<TFOFilterSonderarbeit> fenster(TFOVater::CreateForm<TFOFilterSonderarbeit>());
        // The window only hands over a filter. It reaches the module's list through this callback
        // alone.
        fenster->OnApply = [this](const TSonderarbeitFilter& f) { dm->ApplyFilter(f); };
        QStringList typen;
        dm->GetObjekttypen(typen);
        fenster->SetObjekttypen(typen);
        // Nothing stored yet is a sound default: done work, billed or not.
        fenster->SetDefaults();
        fenster->show();
        // Mouse clicks are simulated below and need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster.get()));
        EXPECT_EQ(fenster->windowTitle(), s("Filterassistent für Sonderarbeiten"));
        EXPECT_EQ(fenster->FRTermintyp->GetTerminFilterIndex(), 1);
        // The middle state of the box means no condition: billed and unbilled works both show.
        EXPECT_EQ(fenster->CBVerrechnet->checkState(), Qt::PartiallyChecked);
        // Types 2 and 4 are ticked by default, type 3 is not.
        QTest::mouseClick(fenster->BTOk, Qt::LeftButton);
        // 8402 is of type 2 and 8403 of type 4. 8401 and 8404 are of type 3 and drop out.
        EXPECT_EQ(erledigtIDs(), (QVariantList{8403, 8402}));
        fenster->EDBezeichnung->setText(s(" Kessel"));
        QTest::mouseClick(fenster->BTOk, Qt::LeftButton);
        // The description is added to the type condition. Of the two works left, only the boiler
        // check ends in Kessel.
        EXPECT_EQ(erledigtIDs(), QVariantList{8402});

        // Both dates ticked untick the year; the to-day counts whole.
        fenster->EDBezeichnung->clear();
        // Ticked beforehand, so that it can be seen to go out when both dates are clicked.
        fenster->CBJahr->setChecked(true);
        QTest::mouseClick(fenster->CBVon, Qt::LeftButton);
        QTest::mouseClick(fenster->CBBis, Qt::LeftButton);
        EXPECT_FALSE(fenster->CBJahr->isChecked());
        EXPECT_TRUE(fenster->DTBis->isEnabled());
        // One day as both limits: 8402 took place at 14:00 on it and must be included.
        fenster->DTVon->setDate(QDate(2025, 3, 12));
        fenster->DTBis->setDate(QDate(2025, 3, 12));
        QTest::mouseClick(fenster->BTOk, Qt::LeftButton);
        EXPECT_EQ(erledigtIDs(), QVariantList{8402});

        // After a new inspection the appointments of fire inspections and checks show, planned or not.
        fenster->ResetNeu();
        fenster->BTOkClick();
        // These are appointment ids, as the list now comes from the appointments: 8504 is still
        // planned, 8503 and 8502 are done. 8501 is of type 3 and stays out.
        EXPECT_EQ(ids(), (QVariantList{8504, 8503, 8502}));
        layouttest::Settle();
        const QString dir = ruvexa::BuiltFile("screenshots");
        QDir().mkpath(dir);
        fenster->grab().save(dir + s("/FOFilterSonderarbeit.png"));
        const QStringList faults = layouttest::LayoutFaults(fenster.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        // The window with its frame has to fit a screen 768 pixels high.
        EXPECT_LE(fenster->frameGeometry().height(), 768);

        // A stored value that cannot be read gives done work of the last seven days.
        fenster->FormStorage()->SetStoredValue(s("Plantyp"), s("kaputt"));
        // Set to the other choice first, so the 1 expected below can only come from the fallback.
        fenster->FRTermintyp->SetTerminFilterIndex(0);
        // False tells the caller that the stored values were not usable and the fallback was set.
        EXPECT_FALSE(fenster->RestoreWerte());
        EXPECT_EQ(fenster->FRTermintyp->GetTerminFilterIndex(), 1);
        // Seven days before the fixed date: 20.03. minus 7 is 13.03.
        EXPECT_EQ(fenster->DTVon->date(), QDate(2025, 3, 13));
        EXPECT_EQ(fenster->DTBis->date(), QDate(2025, 3, 20));
    }
    Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
}

TEST_F(RechnungSonderarbeit, TheBillingWindowColoursItsRowsAndEnablesItsPages)
{
    // The billing state outweighs whether the work is done: "0" has its own colour, and any other
    // text, even "X" on work not done, counts as billed. Only with an empty state does erledigt
    // decide between the last two colours.
    const struct
    {
        const char* stand;
        bool erledigt;
        int farbe;
    } faelle[] = {{"0", true, 8454016},
                  {"1", true, 65280},
                  {"X", false, 65280},
                  {"", true, 65535},
                  {"", false, 16777215}};
    for (const auto& f : faelle)
        EXPECT_EQ(TFORechnungSonderarbeit::ZeilenFarbe(s(f.stand), f.erledigt), f.farbe) << f.stand;

    QTemporaryDir registry;
    const QString userRoot =
        QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
    // Made before the window and reset only after it has gone, so it exists for the window's whole
    // life.
    auto mm = std::make_unique<TMM>();
    {
        std::unique_ptr<QWidget> neu(CreateWindowOfClass(s("TFORechnungSonderarbeit"), nullptr));
        auto* fenster = dynamic_cast<TFORechnungSonderarbeit*>(neu.get());
        ASSERT_NE(fenster, nullptr);
        // The window brings its own module. From here on filters and billing have to go through
        // modul, since dm of the fixture has a work list of its own.
        TDMRechnungSonderarbeit* modul = fenster->Sonderarbeit();
        // The filter's defaults hold without its window; the window and the billing dialog come when
        // asked for.
        ASSERT_NE(fenster->FilterFenster(), nullptr);
        // Not made in advance: it appears only after the click on TBRechnung below.
        EXPECT_EQ(fenster->RechnungDialog(), nullptr);
        EXPECT_TRUE(fenster->windowTitle().startsWith(s("Abrechnung Sonderarbeiten")))
            << fenster->windowTitle().toStdString();

        // An empty list: no invoice, so the line tools stay shut, from the buttons and from the keys.
        TSonderarbeitFilter keine;
        // No appointment lies in 1999, so the list is empty whatever the suite's rows are.
        keine.Plantyp = 0;
        keine.NurJahr = true;
        keine.Jahr = 1999;
        modul->ApplyFilter(keine);
        // Called by hand, because the tools have to be judged for the filter just applied.
        fenster->SeitenFreigeben();
        ASSERT_TRUE(modul->TATermine->IsEmpty());
        // The frame comes on top of this size, so its reserve is taken off to stay within 1366 by
        // 768.
        fenster->resize(1366 - TFOVater::kFrameReserve.width(), 768 - TFOVater::kFrameReserve.height());
        fenster->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
        EXPECT_FALSE(fenster->FilterFenster()->isVisible());
        // The casts give the list one common type, as the buttons are not all of the same class.
        for (QWidget* knopf :
             {static_cast<QWidget*>(fenster->BtnZeileNeu), static_cast<QWidget*>(fenster->BtnZeileLoeschen),
              static_cast<QWidget*>(fenster->BtnSchemaHinzu), static_cast<QWidget*>(fenster->BtnUebernehmen),
              static_cast<QWidget*>(fenster->BtnTarifSuche)}) {
            SCOPED_TRACE(knopf->objectName().toStdString());
            EXPECT_FALSE(knopf->isEnabled());
        }
        boxes.clear();
        // The keys do not pass through the locked buttons, so they need a lock of their own. An
        // attempt to edit without an invoice would show up as a message.
        for (Qt::Key taste : {Qt::Key_F6, Qt::Key_F8})
            QTest::keyClick(fenster, taste);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(s("|")).toStdString();
        QTest::mouseClick(fenster->findChild<QWidget*>(s("TBRechnung")), Qt::LeftButton);
        ASSERT_NE(fenster->RechnungDialog(), nullptr);
        EXPECT_TRUE(fenster->RechnungDialog()->isVisible());
        QTest::mouseClick(fenster->findChild<QWidget*>(s("TBFilter")), Qt::LeftButton);
        EXPECT_TRUE(fenster->FilterFenster()->isVisible());
        // Every appointment of the list, planned or done: one row of each colour.
        TSonderarbeitFilter alle;
        alle.Plantyp = 0;
        modul->ApplyFilter(alle);
        ASSERT_TRUE(modul->TATermine->Locate(s("ID"), 8502));
        // Gives 8502 the state '0', so its row takes the colour of work not to be billed.
        modul->SetNichtVerrechnen();
        ASSERT_TRUE(modul->TATermine->Locate(s("ID"), 8503));
        // State '1' is written straight into the record without making an invoice, as only the
        // row's colour is wanted.
        modul->TATermine->Edit();
        SetNamed(modul->TATermine, "RECHSTAT", s("1"));
        modul->TATermine->Post();
        fenster->resize(1366 - TFOVater::kFrameReserve.width(), 768 - TFOVater::kFrameReserve.height());
        fenster->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
        layouttest::Settle();

        QMap<int, int> farben;
        for (modul->TATermine->First(); !modul->TATermine->Eof(); modul->TATermine->Next()) {
            QColor hinten, schrift;
            // The grid's paint handler is called directly. It colours by the current record of the
            // list, so the loop moves the list and not the grid.
            fenster->GridAuswahl->OnPaintColumnCell(0, hinten, schrift);
            farben[NamedValue(modul->TATermine, "ID").toInt()] = hinten.rgb();
        }
        // 8501 is done but has no state, 8502 was marked '0' and 8503 '1', and 8504 is only
        // planned: the four colours of the table above, converted for the screen.
        EXPECT_EQ(farben.value(8501), ZPGridColor(65535).rgb());
        EXPECT_EQ(farben.value(8502), ZPGridColor(8454016).rgb());
        EXPECT_EQ(farben.value(8503), ZPGridColor(65280).rgb());
        EXPECT_EQ(farben.value(8504), ZPGridColor(16777215).rgb());

        // The invoice pages follow the invoice of the row; the inspection page waits for its classes.
        TZPPageControl* seiten = fenster->PageControl;
        // Planned work has no invoice, so the invoice page must be closed on it.
        ASSERT_TRUE(modul->TATermine->Locate(s("ID"), 8504));
        fenster->SeitenFreigeben();
        EXPECT_FALSE(seiten->isTabEnabled(seiten->indexOf(fenster->TSAbrechnung)));
        EXPECT_FALSE(seiten->isTabEnabled(seiten->indexOf(fenster->TSFeuerbeschau)));
        // One row of each colour, the planned one current.
        layouttest::Settle();
        const QString dir = ruvexa::BuiltFile("screenshots");
        QDir().mkpath(dir);
        fenster->grab().save(dir + s("/FORechnungSonderarbeit.png"));
        EXPECT_LE(fenster->frameGeometry().width(), 1366);
        EXPECT_LE(fenster->frameGeometry().height(), 768);
        vorlage(8701);
        // vorlage placed the template list reached through dm. The billing runs through modul, so
        // its list is placed on 8701 as well.
        data::DataSet* muster = modul->GetSchemaMaster();
        ASSERT_TRUE(muster->Locate(s("ID"), 8701));
        // Located by ID, because the list still shows appointments. It is the appointment of the
        // done work 8401.
        ASSERT_TRUE(modul->TATermine->Locate(s("ID"), 8501));
        ASSERT_GT(modul->CreateRechnungSonderarbeitID(1, false, QDate(2025, 3, 20)), 0)
            << boxes.join(s("|")).toStdString();
        // The current record now has an invoice, so the invoice pages open, the reminder page
        // included although no reminder exists.
        fenster->SeitenFreigeben();
        EXPECT_TRUE(seiten->isTabEnabled(seiten->indexOf(fenster->TSAbrechnung)));
        EXPECT_TRUE(seiten->isTabEnabled(seiten->indexOf(fenster->TSMahnungen)));
        EXPECT_EQ(fenster->PageControl->tabText(seiten->indexOf(fenster->TSFeuerbeschau)), s("Feuerbeschau"));

        // F5 stays closed while the inspection classes are missing.
        boxes.clear();
        QTest::keyClick(fenster, Qt::Key_F5);
        EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
        // Closing with unsaved billing asks; Cancel keeps the window and the work.
        boxes.clear();
        // With Cancel the close is refused as a whole: the window stays visible and the unsaved
        // billing is kept.
        answer = mrCancel;
        fenster->close();
        EXPECT_EQ(boxes, QStringList{s("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});
        EXPECT_TRUE(fenster->isVisible());
        // No lets the window close and drops the changes without saving.
        answer = mrNo;
        // Becomes null by itself when the window is deleted, so it can be asked safely after the
        // window is gone.
        QPointer<QWidget> offen(fenster);
        fenster->close();
        // The module can still be asked here because the window's deletion is only posted. It
        // takes place when the deferred deletes are sent below.
        EXPECT_FALSE(modul->UpdatesPending());
        // Closed, the window goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(offen.isNull());
        // The window has deleted itself, so neu must give up its pointer or it would be deleted a
        // second time. If the window were still there, neu would delete it.
        if (offen.isNull()) neu.release();
    }
    mm.reset();
    // Restored only after the window is gone, so anything it stores while closing goes to the
    // temporary folder.
    Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
}
