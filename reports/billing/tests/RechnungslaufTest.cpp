// The invoice run object by object with its error log and totals, cancelling it, the extra-invoice run
// from a sample invoice and the catch-up lines, on priced properties of a schema database.
#include "billing/core/DatenRechnungErstellen.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/TZPErrorLog.h"
#include "reports/billing/DatenFRObjektExtrarechnung.h"
#include "reports/billing/tests/RechnungslaufTestSupport.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/ISchemaDlg.h"

#include <QTextStream>
#include <QWidget>

namespace {

// R1 10.00, R2 cannot be priced (its tariff has no price), R3 12.00, R4 refused by the database; E1 to E2
// for extra invoices (E2 on firm 2); N1 to N4 for catch-up lines.
const FixtureObjekt kLaufObjekte[] = {
    {"R1", "K1", {{"T10", "K1"}}},
    {"R2", "K1", {{"TOHNE", "K1"}}},
    {"R3", "K1", {{"T12", "K1"}}},
    {"R4", "K1", {{"TX", "K1"}}},
    {"E1", "K1", {}},
    {"E2", "K2", {}},
    {"N1", "K1", {{"T10", "K1"}}},
    {"N2", "K1", {{"T1001", "K1"}}},
    {"N3", "K1", {{"TM1001", "K1"}}},
    {"N4", "K1", {{"TOHNE", "K1"}}},
};

// T1001 and TM1001 are priced one cent beyond 10.00, as a charge and as a credit, so that the
// catch-up tests can tell a limit that is reached from one that is exceeded. The UPDATE lines for
// E2 give it a firm and a resident of its own, so values taken from the wrong object show up in
// its invoice.
const char* const kLaufZeilen[] = {
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T1001', 'Kehrung neu', 150, 1)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TM1001', 'Gutschrift neu', 150, 1)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7591, 'T1001', 0, "
    "'2024-01-01', 10.01)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7592, 'TM1001', 0, "
    "'2024-01-01', -10.01)",
    "UPDATE OBJEKT_JAHR SET FIRMA = 2 WHERE OBJEKT = 'E2'",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, NAME2) VALUES (7003, 'Eva', 'Egger', 'Hausverwaltung')",
    "UPDATE OBJEKT_JAHR SET BEWOHNER = 7003 WHERE OBJEKT = 'E2'",
    // a sample with two lines and texts with object placeholders
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, FUSSTEXT, BEITEXT, ERTRAGSGRUPPE, SKONTO) VALUES "
    "(7501, 'Kaminkehrung extra', 'Für [ObjektName]', 'Danke', 'Beilage [ObjektName2]', 3, 2)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7502, 7501, 150, 'T10', 'Kehrung', 5, 10, 1, 1, 0, 0, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7503, 7501, 150, 'T5', 'Überprüfung', 5, 5, 1, 2, 0, 0, 2)",
    // a sample whose second line the database refuses
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT) VALUES (7504, 'Abgewiesen', 'Extra')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7505, 7504, 150, 'T10', 'Kehrung', 5, 10, 1, 1, 0, 0, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, ANZAHL, "
    "STK, GM, "
    "ZUSCHLAG, LFDNR) VALUES (7506, 7504, 150, 'TX', 'Abgewiesen', 5, 10, 1, 1, 0, 0, 2)",
    // an unconfirmed billing note of R1, a confirmed one of R3 and a note of another kind of R3
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7511, 'R1', 200005, 'Erst nach "
    "Rücksprache', "
    "'N')",
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7512, 'R3', 200005, 'Erledigt', 'J')",
    "INSERT INTO NOTIZ (ID, OBJEKT, TYP, INHALT, QUITTIERT) VALUES (7513, 'R3', 200002, 'Allgemein', 'N')",
};

// The lines of a log file; a file that cannot be opened gives an empty list, just as an empty file
// does. Empty parts are skipped, so the line end after the last entry adds nothing: "alt\r\n"
// gives one line. Each byte is read as one Latin-1 character, so an umlaut as in "fällt" compares
// equal only if the log was written in that encoding.
QStringList dateiZeilen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Base of the run tests and, through the two fixtures derived from it, of the extra invoices and
// catch-up lines. Objects and tariffs are laid down once per suite, while SetUp removes what a run
// leaves behind. A test that changes other tables or an installation-wide value has to put it back
// itself.
class Rechnungslauf : public RechnungslaufTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungslaufTestBasis::SetUpTestSuite();
        // The objects come before the rows: the UPDATE statements for E2 need its OBJEKT_JAHR row
        // and would otherwise change nothing without raising an error.
        ObjekteAnlegen(kLaufObjekte, 7600);
        for (const char* sql : kLaufZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        RechnungslaufTestBasis::SetUp();
        // what an earlier test billed goes, so that every test starts on unbilled properties
        for (const char* sql :
             {"DELETE FROM LEISTUNGSABRECHNUNG", "DELETE FROM OBJEKTABRECHNUNG", "DELETE FROM RECHNUNG",
              "UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 0", "UPDATE KEHRBUCH SET ABRSTATUS = 0",
              "DELETE FROM PLANLEISTUNG WHERE ID NOT IN (SELECT PLANLEISTUNG FROM KEHRBUCH)"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // Some tests read the log file or check that there is none, so a file from an earlier run
        // must not be taken for the result of this one.
        QFile::remove(TDMFRObjektAbrechnung::ErrorLogDatei());
    }
    // Counts the links between object and invoice, not the invoices themselves. An invoice row
    // without its OBJEKTABRECHNUNG row therefore counts as not billed.
    int rechnungen(const char* objekt)
    {
        return gesehen(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = '%1'")
                           .arg(QString::fromLatin1(objekt)))
            .value(0)
            .toInt();
    }
    // One fixed set of arguments, so that results differ only by the objects and the state of the
    // database. Of the two dates, 17 May 2024 lies in the month that the closed-month test closes,
    // 1 June after it.
    void lauf(TDMFRObjektAbrechnung& dm, TRechnungslaufSummen& summen)
    {
        dm.CreateRechnungen(12, false, 5, summen, false, Currency(), tag(2024, 6, 1), tag(2024, 5, 17));
    }
};

} // namespace

// Two kinds of failure in one run: R2 already fails in pricing, R4 only when its line is written.
// Neither may leave an invoice, enter the totals or keep R3 from being billed.
TEST_F(Rechnungslauf, AnObjectThatCannotBePricedIsLoggedAndTheRunGoesOn)
{
    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1"), s("R2"), s("R3"), s("R4")});
    ASSERT_TRUE(dm);
    TRechnungslaufSummen summen;
    lauf(*dm, summen);
    EXPECT_EQ(rechnungen("R1"), 1);
    EXPECT_EQ(rechnungen("R2"), 0);
    EXPECT_EQ(rechnungen("R3"), 1);
    EXPECT_EQ(rechnungen("R4"), 0);
    const QStringList log = dm->ErrorLog->Lines();
    ASSERT_EQ(log.size(), 2) << log.join(u'|').toStdString();
    EXPECT_TRUE(log.at(0).startsWith(s("Objekt R2: "))) << log.at(0).toStdString();
    // the database refused the line of R4: the writer's German text, and the run went on
    EXPECT_EQ(log.at(1), s("Objekt R4: Rechnung kann nicht erstellt werden. Zeile abgewiesen"));
    // The file has to hold the same entries in the same order as the log in memory.
    EXPECT_EQ(dateiZeilen(TDMFRObjektAbrechnung::ErrorLogDatei()), log);
    EXPECT_EQ(summen.Erstellt, 2);
    EXPECT_EQ(summen.Korrigiert, 0);
    EXPECT_EQ(summen.Leistungen, 2);
    // R1 10.00 and R3 12.00 make 22.00 net, with 20 % VAT 26.40; the refused objects add nothing.
    EXPECT_EQ(summen.Umsatz, Currency::fromDouble(26.40));
    EXPECT_FALSE(dm->Busy());
}

// The database's own reason reaches the log: invoices dated in a closed month are refused by the database,
// and each object is logged with the text of the refusal, not with the exception's number.
TEST_F(Rechnungslauf, AClosedMonthIsLoggedWithTheDatabasesOwnText)
{
    // With ABSCHLUSS 5 the year 2024 is closed up to May, which covers 17 May. MATCHING changes
    // the row if firm 1 already has one for 2024 and inserts it otherwise.
    temp->db().executeImmediate(s("UPDATE OR INSERT INTO FIRMA_JAHR (FIRMA, JAHR, RECHNR, ABSCHLUSS) "
                                  "VALUES (1, 2024, 0, 5) MATCHING (FIRMA, JAHR)"));
    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1"), s("R3")});
    ASSERT_TRUE(dm);
    TRechnungslaufSummen summen;
    lauf(*dm, summen);
    // Opened again before the checks: SetUp does not touch FIRMA_JAHR, and the tests that follow
    // bill firm 1 in May 2024 as well.
    temp->db().executeImmediate(s("UPDATE FIRMA_JAHR SET ABSCHLUSS = 0 WHERE FIRMA = 1 AND JAHR = 2024"));
    EXPECT_EQ(rechnungen("R1"), 0);
    EXPECT_EQ(rechnungen("R3"), 0);
    EXPECT_EQ(dateiZeilen(TDMFRObjektAbrechnung::ErrorLogDatei()),
              (QStringList{s("Objekt R1: Das Datum fällt in ein abgeschlossenes Monat"),
                           s("Objekt R3: Das Datum fällt in ein abgeschlossenes Monat")}));
    EXPECT_EQ(summen.Erstellt, 0);
}

TEST_F(Rechnungslauf, ARunWithoutObjectsWritesNoLogAndReturnsZeroTotals)
{
    // an older log stays where it is
    QFile alt(TDMFRObjektAbrechnung::ErrorLogDatei());
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt\r\n");
    alt.close();
    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("KEINES")});
    ASSERT_TRUE(dm);
    TRechnungslaufSummen summen;
    // A value left over from before shows that the run resets the totals at its start, even if it
    // then finds no object to bill.
    summen.Erstellt = 7;
    lauf(*dm, summen);
    EXPECT_EQ(summen.Erstellt, 0);
    EXPECT_EQ(summen.Objekte, 0);
    EXPECT_EQ(summen.Umsatz, Currency());
    EXPECT_EQ(dateiZeilen(TDMFRObjektAbrechnung::ErrorLogDatei()), QStringList{s("alt")});
}

TEST_F(Rechnungslauf, SwitchingTheBusyFlagOffDuringTheFirstObjectBillsExactlyThatOne)
{
    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1"), s("R3")});
    ASSERT_TRUE(dm);
    // the price engine asks for today once per computation: the "Abbruch" arrives while R1 is billed
    TDMFRObjektAbrechnung* modul = dm.get();
    // The clock serves as a hook into the middle of the run: the flag drops while R1 is being
    // computed. R1 is still finished and the loop stops before R3. The function holds a plain
    // pointer to the module and is valid only while dm lives.
    SetPreiseUhr([modul] {
        TDMModuleVater::SetBusy(modul, false);
        return QDate(2024, 5, 17);
    });
    TRechnungslaufSummen summen;
    lauf(*dm, summen);
    EXPECT_EQ(rechnungen("R1"), 1);
    EXPECT_EQ(rechnungen("R3"), 0);
    EXPECT_EQ(summen.Erstellt, 1);
    // Stopping is not an error, so nothing is logged, and a run without log entries creates no
    // file.
    EXPECT_FALSE(QFile::exists(TDMFRObjektAbrechnung::ErrorLogDatei()));
}

// With 0 the objects come in the order of OBJEKT, so E2 is first. With 2 it moves to the end; it
// is the one with another customer, firm and resident. The option is set before the module is
// made, and each case gets a new module.
TEST_F(Rechnungslauf, TheMasterSortFollowsOption165)
{
    const struct
    {
        int art;
        QStringList reihe;
    } faelle[] = {{0, {s("E2"), s("R1"), s("R2")}}, {2, {s("R1"), s("R2"), s("E2")}}};
    for (const auto& f : faelle) {
        SetOption(165, f.art, true);
        auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1"), s("R2"), s("E2")});
        ASSERT_TRUE(dm);
        dm->OpenAll();
        QStringList reihe;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            reihe << dm->TAMaster->FieldByName(s("OBJEKT"))->AsString();
        EXPECT_EQ(reihe, f.reihe) << f.art;
    }
}

// R3 has a confirmed billing note and an unconfirmed note of another kind. Each of them fails just
// one of the two conditions, so if either filter were lost, an entry for R3 would appear.
TEST_F(Rechnungslauf, TheNotesPageListsTheUnconfirmedBillingNotes)
{
    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1"), s("R3")});
    ASSERT_TRUE(dm);
    dm->TANotizen->ParamByName(s("JAHR")).SetValue(2024);
    dm->TANotizen->Open();
    QStringList notizen;
    for (dm->TANotizen->First(); !dm->TANotizen->Eof(); dm->TANotizen->Next())
        notizen << dm->TANotizen->FieldByName(s("OBJEKT"))->AsString() + u' ' +
                       dm->TANotizen->FieldByName(s("INHALT"))->AsString();
    EXPECT_EQ(notizen, QStringList{s("R1 Erst nach Rücksprache")});
}

// --- extra invoices

namespace {

class Extrarechnung : public Rechnungslauf
{
public:
    // Joins the fields of an object's invoices into one text per invoice, ending with the number
    // of its lines. Comparing with a list of one entry therefore also checks that there is exactly
    // one invoice. In SQL a single NULL makes the whole joined text NULL, hence the COALESCE
    // around the payment type, the field that may be empty here.
    QVariantList rechnung(const char* objekt)
    {
        return gesehen(
            QStringLiteral(
                "SELECT R.FIRMA || '|' || CAST(R.TEXT AS VARCHAR(80)) || '|' || CAST(R.FUSSTEXT AS "
                "VARCHAR(80)) || '|' || CAST(R.BEITEXT AS VARCHAR(80)) || '|' || R.ERTRAGSGRUPPE || '|' "
                "|| CAST(R.SKONTO AS INTEGER) || '|' || COALESCE(R.ZAHLUNGSART, 'null') || '|' || "
                "(SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG LA WHERE LA.RECHNUNG = R.ID) "
                "FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE OA.OBJEKT = '%1'")
                .arg(QString::fromLatin1(objekt)));
    }
};

} // namespace

TEST_F(Extrarechnung, EachObjectGetsTheSampleWithItsOwnFirmAndFilledTexts)
{
    bool erster = true;
    for (const char* option162 : {"N", "J"}) {
        SCOPED_TRACE(option162);
        if (!erster) {
            // The second pass needs unbilled objects and fresh options, so the fixture is taken
            // down and set up by hand. The first pass skips this because the framework has already
            // called SetUp, and it also calls the last TearDown.
            TearDown();
            SetUp();
        }
        erster = false;
        SetOption(162, QString::fromLatin1(option162), true);
        // Every customer gets payment type 1, so the invoice shows whether it was taken over: with
        // option 162 at "J" it carries 1, with "N" it carries 0.
        temp->db().executeImmediate(QStringLiteral("UPDATE KUNDE SET ZAHLUNGSART = '1'"));
        auto dm = modul<TDMFRObjektExtrarechnung>("TDMFRObjektExtrarechnung", {s("E1"), s("E2")});
        ASSERT_TRUE(dm);
        QList<int> gemeldet;
        dm->OnRechnungErstellt = [&gemeldet](int id) { gemeldet << id; };
        dm->MusterID = 7501;
        // The first Null leaves each object its own firm, 1 for E1 and 2 for E2; the second leaves
        // out the delivery date. The due date stands before the invoice date in this call, and
        // swapping them would still compile.
        dm->SetRunParams(QVariant(), QVariant(), s("Extra"), tag(2024, 6, 15), tag(2024, 5, 31));
        const int letzte = dm->CreateRechnungen();
        EXPECT_TRUE(dm->ErrorLog->Lines().isEmpty()) << dm->ErrorLog->Lines().join(u'|').toStdString();
        EXPECT_EQ(dm->Anzahl, 2);
        ASSERT_EQ(gemeldet.size(), 2);
        EXPECT_EQ(letzte, gemeldet.last());
        const QString zahlung = option162[0] == 'N' ? s("0") : s("1");
        // E1 has no second name, so its placeholder becomes empty and the blank after "Beilage"
        // remains. The last figure is the two lines copied from the sample.
        EXPECT_EQ(rechnung("E1"),
                  QVariantList{s("1|Für Hans Huber|Danke|Beilage |3|2|") + zahlung + s("|2")});
        EXPECT_EQ(rechnung("E2"),
                  QVariantList{s("2|Für Eva Egger|Danke|Beilage Hausverwaltung|3|2|") + zahlung + s("|2")});
        // 10.00 + 2 x 5.00 at 20 % per invoice
        EXPECT_EQ(dm->Summe, Currency::fromDouble(48.00));
    }
}

TEST_F(Extrarechnung, ALineTheDatabaseRefusesIsLoggedAndTheLineCopyingEndsForEveryObject)
{
    auto dm = modul<TDMFRObjektExtrarechnung>("TDMFRObjektExtrarechnung", {s("E1"), s("E2")});
    ASSERT_TRUE(dm);
    // The first line of this sample is accepted and the second refused, so each invoice fails when
    // it is already half written. Its transaction has to take back the invoice and the first line
    // together.
    dm->MusterID = 7504;
    EXPECT_EQ(dm->CreateRechnungen(), -1);
    const QStringList log = dm->ErrorLog->Lines();
    ASSERT_EQ(log.size(), 2) << log.join(u'|').toStdString();
    EXPECT_TRUE(log.at(0).startsWith(s("Objekt E1: "))) << log.at(0).toStdString();
    EXPECT_TRUE(log.at(1).startsWith(s("Objekt E2: "))) << log.at(1).toStdString();
    // no invoice is kept with only the lines before the refused one
    EXPECT_EQ(rechnungen("E1"), 0);
    EXPECT_EQ(rechnungen("E2"), 0);
    // the writer fills and sums its lines again as before the run
    EXPECT_TRUE(dm->RechnungErstellen()->AutoFill);
    EXPECT_FALSE(dm->RechnungErstellen()->SuppressTotalsRefresh);
    EXPECT_FALSE(dm->Busy());
}

TEST_F(Extrarechnung, TheRunStartsTodayWithTheDueDateOfOption92AndThePickerChoosesTheSample)
{
    SetOption(92, 14, true);
    auto dm = modul<TDMFRObjektExtrarechnung>("TDMFRObjektExtrarechnung", {s("E1")});
    ASSERT_TRUE(dm);
    // SetRunParams has not been called, so these are the values the module starts with. That is
    // why option 92 is set before the module is created: 14 days are added to today.
    EXPECT_EQ(dm->Rechnungsdatum.date(), QDate::currentDate());
    EXPECT_EQ(dm->Faelligkeit.date(), QDate::currentDate().addDays(14));
    EXPECT_EQ(dm->Monat, QDate::currentDate().month());

    // The picker is registered under its class name, so a replacement that answers at once can
    // take its place. The registration outlives the test and is removed at its end.
    RegisterWindowClass(s("TFOSchemaDlg"), [](QWidget*) -> QWidget* { return new SchemaWahl; });
    const struct
    {
        int antwort;
        QVariant id;
        const char* name;
        double betrag;
    } faelle[] = {{mrOk, 7501, "Kaminkehrung extra", 24.00}, {mrCancel, QVariant(), "", 0}};
    // Both cases use the same module: after OK it holds 7501, so the cancelled picker must really
    // clear the ID. Name and amount start with other values for the same reason; on cancel they
    // must come back empty and zero.
    for (const auto& f : faelle) {
        SchemaWahl::Antwort = f.antwort;
        QString name = s("alt");
        Currency betrag = Currency::fromDouble(1);
        dm->SelectMusterrechnung(name, betrag);
        EXPECT_EQ(dm->MusterID, f.id) << f.antwort;
        EXPECT_EQ(name, s(f.name));
        // 10.00 + 2 x 5.00 net at 20 %
        EXPECT_EQ(betrag, Currency::fromDouble(f.betrag));
    }
    UnregisterWindowClass(s("TFOSchemaDlg"));
}

TEST_F(Extrarechnung, AMissingSampleIsSaidAndNothingIsCreated)
{
    auto dm = modul<TDMFRObjektExtrarechnung>("TDMFRObjektExtrarechnung", {s("E1")});
    ASSERT_TRUE(dm);
    // No sample chosen and an ID that no sample has must end alike: one message, -1 and no
    // invoice. The messages are cleared each time so that the second case does not see the first
    // one's.
    for (const QVariant& id : {QVariant(), QVariant(9999)}) {
        boxes.clear();
        dm->MusterID = id;
        EXPECT_EQ(dm->CreateRechnungen(), -1);
        EXPECT_EQ(boxes, QStringList{s("Musterrechnung nicht gefunden!")});
        EXPECT_EQ(rechnungen("E1"), 0);
    }
}

TEST_F(Extrarechnung, AnAppointmentInvoiceBillsItsObjectAndLeavesTheCommitToTheCaller)
{
    auto dm = modul<TDMFRTerminRechnung>("TDMFRTerminRechnung", {s("E1"), s("E2")});
    ASSERT_TRUE(dm);
    // The module lists both objects, but the master parameter narrows it to E2. The run then goes
    // over that one object, so E1 stays unbilled and the count is 1.
    dm->SetMasterParam(s("OBJEKT"), s("E2"));
    dm->SetMusterrechnung(7501);
    EXPECT_GT(dm->CreateRechnungen(), 0);
    EXPECT_EQ(dm->Anzahl, 1);
    EXPECT_EQ(rechnungen("E1"), 0);
    EXPECT_EQ(rechnungen("E2"), 1);
}

// --- catch-up lines

namespace {

class Nachverrechnung : public Rechnungslauf
{
public:
    void SetUp() override
    {
        Rechnungslauf::SetUp();
        // Catch-up lines are those whose plan row has LFDNR 99. The base SetUp has already run, so
        // their plan rows stay until the next SetUp removes plan rows without a KEHRBUCH row.
        // Until then zeilen() does not show them, because it starts from KEHRBUCH.
        temp->db().executeImmediate(QStringLiteral(
            "DELETE FROM KEHRBUCH WHERE PLANLEISTUNG IN (SELECT ID FROM PLANLEISTUNG WHERE LFDNR = 99)"));
        SetOption(77, QStringLiteral("N"), true);
    }
    // Amounts are read as whole cents, 10.01 as 1001, so that the comparison does not depend on
    // how the database prints a fraction. Sorting by object keeps the expected list stable.
    QVariantList zeilen()
    {
        return gesehen(
            s("SELECT P.OBJEKT || '|' || K.TARIF || '|' || P.BEZEICHNUNG || '|' || "
              "CAST(K.PAUSCHALE * 100 AS INTEGER) || '|' || K.KEHRUNG FROM KEHRBUCH K "
              "JOIN PLANLEISTUNG P ON P.ID = K.PLANLEISTUNG WHERE P.LFDNR = 99 ORDER BY P.OBJEKT"));
    }
};

} // namespace

// N1 lies exactly on the limit and gets no line, so the limit itself is not enough. N3 lies beyond
// it by its size but is a credit, and it gets a line only when credits are asked for. N4 has no
// price and gets none in either case.
TEST_F(Nachverrechnung, OnlyAmountsBeyondTheNetLimitAndCreditsOnlyWhenAsked)
{
    // N1 10.00, N2 10.01, N3 -10.01 net for the year, N4 cannot be priced; the gross limit 12.00 is 10.00 net
    const struct
    {
        bool guthaben;
        QVariantList zeilen;
        int anzahl;
        double betrag;
    } faelle[] = {
        {false, {s("N2|T5|Nachverrechnung|1001|TFFFFFFFFFFF")}, 1, 10.01},
        {true,
         {s("N2|T5|Nachverrechnung|1001|TFFFFFFFFFFF"), s("N3|T5|Nachverrechnung|-1001|TFFFFFFFFFFF")},
         2,
         0.00},
    };
    bool erster = true;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.guthaben);
        if (!erster) {
            TearDown();
            SetUp();
        }
        erster = false;
        auto dm = modul<TDMFRObjektNachverrechnung>("TDMFRObjektNachverrechnung",
                                                    {s("N1"), s("N2"), s("N3"), s("N4")});
        ASSERT_TRUE(dm);
        // Amount and count are added to, not replaced, so they start at 1 and 5. Without credits
        // they end at 11.01 and 6; with credits 10.01 and -10.01 cancel out, which leaves 1.00 and
        // 7.
        Currency betrag = Currency::fromDouble(1);
        int anzahl = 5;
        dm->CreateNachverrechnung(s("T5"), s("Nachverrechnung"), betrag, anzahl, f.guthaben,
                                  Currency::fromDouble(12.00));
        EXPECT_EQ(zeilen(), f.zeilen);
        EXPECT_EQ(anzahl, 5 + f.anzahl);
        EXPECT_EQ(betrag, Currency::fromDouble(1 + f.betrag));
    }
}

// A fixed rate of 20 % would turn 11.00 gross into about 9.17 net, and N1 with its 10.00 would
// wrongly get a line too.
TEST_F(Nachverrechnung, TheGrossLimitIsTakenAtTheInstallationsVatRate)
{
    // at 10 % the gross limit 11.00 is 10.00 net: N2 (10.01) lies beyond it, N1 (10.00) does not
    SetInstallationUstProz(10);
    auto dm = modul<TDMFRObjektNachverrechnung>("TDMFRObjektNachverrechnung", {s("N1"), s("N2")});
    ASSERT_TRUE(dm);
    Currency betrag;
    int anzahl = 0;
    dm->CreateNachverrechnung(s("T5"), s("Nachverrechnung"), betrag, anzahl, false,
                              Currency::fromDouble(11.00));
    // The rate applies to the whole installation and the other tests reckon with 20 %, so it is
    // put back before the checks.
    SetInstallationUstProz(20);
    EXPECT_EQ(zeilen(), QVariantList{s("N2|T5|Nachverrechnung|1001|TFFFFFFFFFFF")});
    EXPECT_EQ(anzahl, 1);
}

TEST_F(Rechnungslauf, TheFlatAmountIsShownGrossAtTheInstallationsVatRate)
{
    temp->db().executeImmediate(
        QStringLiteral("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 100 WHERE OBJEKT = 'R1'"));
    const struct
    {
        double ust;
        double brutto;
    } faelle[] = {{20, 120.00}, {10, 110.00}};
    for (const auto& f : faelle) {
        SetInstallationUstProz(f.ust);
        auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("R1")});
        ASSERT_TRUE(dm);
        dm->OpenAll();
        EXPECT_DOUBLE_EQ(dm->TAMaster->FieldByName(s("PAUSCHALBETRAG"))->AsFloat(), f.brutto) << f.ust;
    }
    // Rate and flat amount are both put back, since SetUp resets neither and R1 is billed by its
    // tariff in other tests.
    SetInstallationUstProz(20);
    temp->db().executeImmediate(
        QStringLiteral("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = NULL WHERE OBJEKT = 'R1'"));
}

// The procedure returns the number of new lines and the amount. The first call gives 1 and 2, the
// second 0 and 3: no new line, and the full new amount rather than the difference of 1. The block
// checks this inside the database and raises an exception on a mismatch, which makes the statement
// fail.
TEST_F(Nachverrechnung, TheProcedureUpdatesAnUnbilledLineAndTheNextInvoiceBillsIt)
{
    // a new line, then the same tariff and text again: the line takes the new amount
    temp->db().executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER; DECLARE B DOUBLE PRECISION; BEGIN "
        "EXECUTE PROCEDURE INSERT_NACHVERRECHNUNG('N1', 'K1', 'T5', 'Nachverrechnung', 2024, 2) "
        "RETURNING_VALUES :N, :B; IF (N <> 1 OR B <> 2) THEN EXCEPTION TEST_ZEILE_ABGEWIESEN; END"));
    EXPECT_EQ(zeilen(), QVariantList{s("N1|T5|Nachverrechnung|200|TFFFFFFFFFFF")});
    temp->db().executeImmediate(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE N INTEGER; DECLARE B DOUBLE PRECISION; BEGIN "
        "EXECUTE PROCEDURE INSERT_NACHVERRECHNUNG('N1', 'K1', 'T5', 'Nachverrechnung', 2024, 3) "
        "RETURNING_VALUES :N, :B; IF (N <> 0 OR B <> 3) THEN EXCEPTION TEST_ZEILE_ABGEWIESEN; END"));
    EXPECT_EQ(zeilen(), QVariantList{s("N1|T5|Nachverrechnung|300|TFFFFFFFFFFF")});

    auto dm = modul<TDMFRObjektAbrechnung>("TDMFRObjektAbrechnung", {s("N1")});
    ASSERT_TRUE(dm);
    TRechnungslaufSummen summen;
    lauf(*dm, summen);
    EXPECT_TRUE(dm->ErrorLog->Lines().isEmpty()) << dm->ErrorLog->Lines().join(u'|').toStdString();
    // 10.00 + 3.00 net at 20 %
    EXPECT_EQ(summen.Umsatz, Currency::fromDouble(15.60));
    EXPECT_EQ(summen.Leistungen, 2);
}
