// The invoice procedure module: which value goes into which parameter of the invoicing procedures, what
// it reads back and when it marks its owner modified, on a schema database.
#include "billing/core/tests/RechnungTestDatabase.h"

#include "foundation/data/ZPQuery.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/ArrayLists.h"
#include "shell/core/OptionsRegistry.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// The posting procedures book nothing yet; here they write down how they were called.
constexpr const char* kRecordingProcedures[] = {
    "CREATE TABLE AUFRUF (PROZEDUR VARCHAR(40), I1 INTEGER, I2 INTEGER, T VARCHAR(255), D TIMESTAMP)",
    "CREATE OR ALTER PROCEDURE RECHNUNG_UEBERNEHMEN (RECHID INTEGER) RETURNS (BETRAG DOUBLE PRECISION) AS "
    "BEGIN INSERT INTO AUFRUF (PROZEDUR, I1) VALUES ('Uebernehmen', :RECHID); BETRAG = 123.45; END",
    "CREATE OR ALTER PROCEDURE RECHNUNG_STORNIEREN (RECHID INTEGER, STORNOKONTO INTEGER, DATUM TIMESTAMP, "
    "TEXT VARCHAR(255)) AS BEGIN INSERT INTO AUFRUF (PROZEDUR, I1, I2, T, D) "
    "VALUES ('Stornieren', :RECHID, :STORNOKONTO, :TEXT, :DATUM); END",
    "CREATE OR ALTER PROCEDURE RECHNUNGEN_AUSGLEICHEN (VONID INTEGER, BISID INTEGER) AS "
    "BEGIN INSERT INTO AUFRUF (PROZEDUR, I1, I2) VALUES ('Ausgleichen', :VONID, :BISID); END",
    "CREATE OR ALTER PROCEDURE RECHNUNGEN_FIRMA_AUSGLEICHEN (VONID INTEGER, BISID INTEGER) AS "
    "BEGIN INSERT INTO AUFRUF (PROZEDUR, I1, I2) VALUES ('FirmaAusgleichen', :VONID, :BISID); END",
    "CREATE OR ALTER PROCEDURE RESET_OFFEN (KUNDE VARCHAR(10)) AS "
    "BEGIN INSERT INTO AUFRUF (PROZEDUR, T) VALUES ('ResetOffen', :KUNDE); END",
    "CREATE OR ALTER PROCEDURE BARAUFTRAG_VERBUCHEN (RECHID INTEGER) AS "
    "BEGIN INSERT INTO AUFRUF (PROZEDUR, I1) VALUES ('Barauftrag', :RECHID); END",
};

// The procedures write their calls into AUFRUF inside the test's transaction. The tests read them
// back there, and a rollback empties the table for the next case.
class ExecRechnung : public RechnungTest
{
public:
    // The base has to set up the schema first; the statements then add the table AUFRUF and put
    // the recording versions in place of the procedures of the same name. This holds for the whole
    // suite.
    static void SetUpTestSuite()
    {
        RechnungTest::SetUpTestSuite();
        for (const char* sql : kRecordingProcedures)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    // Option 185, which one test sets, is process-wide and must not reach the next test.
    void TearDown() override
    {
        ClearOptions();
        RechnungTest::TearDown();
    }

    // Gives four values per call in one flat list, with an invalid QVariant where a procedure left
    // the column NULL. The time D is left out and read separately where it matters.
    QVariantList aufrufe() { return seen(QStringLiteral("SELECT PROZEDUR, I1, I2, T FROM AUFRUF")); }
    // Tells whether the module has marked the transaction as changed. The tests' own SQL through
    // run does not set this mark, so a true value comes from the call under test.
    bool modified() const { return trans->UpdatesPending(); }
};

} // namespace

TEST_F(ExecRechnung, IsMadeByItsClassNameAndWorksInTheTransactionItIsGiven)
{
    EXPECT_EQ(dm->parent(), &owner);
    EXPECT_EQ(dm->metaObject()->className(), QByteArray("TDMExecRechnung"));
    // A second transaction that is not started; it is enough to see which one the queries point
    // to.
    TZPTransaction other(connection->DB(), nullptr);
    dm->SetTransaction(&other);
    const QList<TZPQuery*> queries = dm->findChildren<TZPQuery*>(Qt::FindDirectChildrenOnly);
    QStringList names;
    for (TZPQuery* q : queries) {
        names << q->objectName();
        EXPECT_EQ(q->Transaction(), &other) << q->objectName().toStdString();
    }
    // SPGetID is left out of the list of names, but its transaction was checked in the loop like
    // that of the other queries.
    names.removeAll(QStringLiteral("SPGetID"));
    // Sorted so that the comparison does not depend on the order in which the module creates its
    // queries.
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"SPAbrMonat", "SPAuftragAlsVerrechnet", "SPAusgleichen", "SPBarauftragVerbuchen",
                           "SPDelete", "SPFirmaAusgleichen", "SPObjektAlsAbgerechnet", "SPParameter",
                           "SPRechAdrAktualisieren", "SPRechnungAktualisieren", "SPRechnungErstellen",
                           "SPRechnungStornieren", "SPResetOffen", "SPUebernehmen", "SPZahlungsart"}));
    // other is destroyed at the end of this test, before TearDown, so the module must be given
    // back the fixture's transaction first.
    dm->SetTransaction(trans);
}

// The statements that start the transaction do so; cancelling and deleting need one already running.
TEST_F(ExecRechnung, OnlyCancellingAndDeletingNeedARunningTransaction)
{
    ASSERT_FALSE(trans->Active());
    // No invoice has this number. The update changes no row, yet it starts the transaction, which
    // is all that is tested here.
    exec->SetZahlungsart(999999, 2);
    EXPECT_TRUE(trans->Active());
    // Ends the transaction just started; the two calls below must find none running.
    trans->Rollback();

    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { exec->DeleteRechnung(999999); },
             [&] { exec->ExecRechnungStornieren(999999, QString(), QDateTime::currentDateTime()); }}) {
        // The message is compared and not just the type, so that some other error, such as one
        // about the unknown number, does not pass for the expected refusal.
        try {
            call();
            ADD_FAILURE() << "ohne laufende Transaktion ausgeführt";
        } catch (const std::exception& e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).contains(QStringLiteral("Die Transaktion ist nicht aktiv")))
                << e.what();
        }
        // The refusal must not have started a transaction on the side.
        EXPECT_FALSE(trans->Active());
    }
}

// ExecRechnungErstellen on a customer with an open collective invoice "S7" of March: which parameters
// reach Rechnung_Erstellen, seen by what the procedure makes of them.
TEST_F(ExecRechnung, CreationFillsTheParametersOfRechnungErstellen)
{
    // The collective invoice is joined only if a new number is wanted, the kind is 0 or 3 and no
    // fee month is given. Otherwise a new invoice is made, whose EXTRARECHNUNG is N without a new
    // number, J for kind 1 and X for kind 2.
    struct Case
    {
        const char* name;
        bool newNumber;
        int extra;
        int objGebMonat;
        QTime time;
        bool joins;            // the collective invoice is returned
        const char* stored;    // EXTRARECHNUNG of a new invoice
        QVariant storedObjGeb; // OBJGEBMONAT of a new invoice
    };
    const Case cases[] = {
        {"neue Nummer joins", true, 0, 0, QTime(0, 0), true, "", QVariant()},
        {"Nachverrechnung", false, 0, 0, QTime(0, 0), false, "N", QVariant()},
        {"Extrarechnung", true, 1, 0, QTime(0, 0), false, "J", QVariant()},
        {"Teilrechnung", true, 2, 0, QTime(0, 0), false, "X", QVariant()},
        {"Art 3 ist gewöhnlich", true, 3, 0, QTime(0, 0), true, "", QVariant()},
        {"Gebührenmonat 5", false, 0, 5, QTime(0, 0), false, "N", QVariant(5)},
        {"Datum mit Uhrzeit", false, 0, 0, QTime(14, 35, 10), false, "N", QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own open collective invoice, because the rollback at the end of the
        // loop removes it along with the case's result.
        const int sammel =
            erstellen(QStringLiteral("O1"), QStringLiteral("K1"), 5, true, 2025, 1, QStringLiteral("S7"));
        ASSERT_GT(sammel, 0);
        // A value no invoice can have; if the call failed to set the id, the checks below would
        // show it.
        QVariant id = -7;
        exec->ExecRechnungErstellen(QStringLiteral("O2"), QStringLiteral("K1"), 5003, 2025, 1, 3, 1,
                                    QDateTime(QDate(2025, 3, 12), c.time),
                                    QDateTime(QDate(2025, 3, 26), c.time), c.extra, c.objGebMonat,
                                    QStringLiteral("S7"), 5, c.newNumber, id);
        EXPECT_EQ(id.typeId(), QMetaType::Int);
        // The wish for a new number travels in the ID parameter itself: -1 asks for one, 0 does
        // not. It is read after the call, so the procedure's result has not replaced it.
        EXPECT_EQ(dm->SPRechnungErstellen->ParamByName(QStringLiteral("ID")).AsInteger(),
                  c.newNumber ? -1 : 0);
        // The time of day is cut off before the call. In the last case 14:35:10 goes in and
        // midnight arrives.
        EXPECT_EQ(dm->SPRechnungErstellen->ParamByName(QStringLiteral("Datum")).AsDateTime().time(),
                  QTime(0, 0));
        EXPECT_FALSE(modified()) << "marking is the creating module's step";
        if (c.joins) {
            EXPECT_EQ(id.toInt(), sammel);
            EXPECT_EQ(seen(QStringLiteral("SELECT SAMMELRECHNUNG FROM RECHNUNG WHERE ID = %1").arg(sammel)),
                      QVariantList{"J"});
        } else {
            // Ids grow, so a larger one proves that a separate invoice was made and S7 was not
            // reused.
            ASSERT_GT(id.toInt(), sammel);
            const QVariantList row = seen(
                QStringLiteral(
                    "SELECT EXTRARECHNUNG, OBJGEBMONAT, DATUM, FAELLIG, SAMMELNR FROM RECHNUNG WHERE ID = %1")
                    .arg(id.toInt()));
            ASSERT_EQ(row.size(), 5);
            EXPECT_EQ(row[0].toString(), QString::fromUtf8(c.stored));
            // A fee month of 0 means none and is stored as NULL; 5 is stored as 5.
            EXPECT_EQ(row[1], c.storedObjGeb);
            EXPECT_EQ(row[2].toDateTime(), QDateTime(QDate(2025, 3, 12), QTime(0, 0)));
            EXPECT_EQ(row[3].toDateTime(), QDateTime(QDate(2025, 3, 26), QTime(0, 0)));
            EXPECT_EQ(row[4].toString(), QStringLiteral("S7"));
        }
        // Whether joined or new, the invoice gets a row for O2 with the name and town of the
        // person passed, 5003.
        EXPECT_EQ(
            seen(QStringLiteral("SELECT NAME1 || '/' || ORT FROM OBJEKTABRECHNUNG WHERE RECHNUNG = %1 AND "
                                "OBJEKT = 'O2'")
                     .arg(id.toInt())),
            QVariantList{"Huber/Wien"});
        trans->Rollback();
    }
}

TEST_F(ExecRechnung, AFailedCreationGivesZeroMarksNothingAndLetsTheErrorPass)
{
    // Starts with a value other than 0, so the 0 expected below must come from the failed call.
    QVariant id = 42;
    // The invoice circle 100 is one above the allowed range of 0 to 99, so the procedure raises
    // its exception. The module sets the id to 0 and lets the database error through unchanged.
    const fb::Error error = errorOf([&] {
        exec->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(), 2025, 1, 3, 1,
                                    QDateTime::currentDateTime(), QDateTime::currentDateTime(), 0, 0,
                                    QStringLiteral("0"), 100, true, id);
    });
    EXPECT_EQ(error.sqlCode(), -836);
    EXPECT_EQ(error.exceptionMessage(),
              QStringLiteral("Der Rechnungskreis muss eine Zahl von 0 bis 99 sein."));
    EXPECT_EQ(id, QVariant(0));
    EXPECT_FALSE(modified());
    // Read in the same transaction, so a header written before the failure would be counted here.
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")), QVariantList{0});
}

TEST_F(ExecRechnung, TheHeaderCopiesTheCustomerAndTheObjectRowItsPerson)
{
    QVariant id;
    // The customer K1 and the person 5013 are two different people: the header takes Hans Huber
    // from the customer, the object row Eva Berger from the person passed. The empty due date is
    // stored as NULL.
    exec->ExecRechnungErstellen(QStringLiteral("O1"), QStringLiteral("K1"), 5013, 2025, 1, 3, 1,
                                QDateTime(QDate(2025, 3, 12), QTime()), QDateTime(), 0, 0,
                                QStringLiteral("0"), 5, true, id);
    EXPECT_EQ(
        seen(QStringLiteral("SELECT KUNDE, KUNDEANREDE, KUNDEVORNAME, KUNDENAME1, KUNDESTRASSE, KUNDEHNR, "
                            "KUNDEPLZ, KUNDEORT, KUNDESTAAT, KUNDEEMAIL, KUNDEEMAILPERMISSION, KUNDEKTONR, "
                            "ZAHLUNGSART, SKONTO, FAELLIG, STATUS, DRUCKSTATUS, UEBERNOMMEN FROM RECHNUNG "
                            "WHERE ID = %1")
                 .arg(id.toInt())),
        (QVariantList{"K1", "Herr", "Hans", "Huber", "Hauptstraße", 12, "1010", "Wien", "A",
                      "huber@example.at", 1, "12345", "1", 3.0, QVariant(), "1", 0, "N"}));
    EXPECT_EQ(seen(QStringLiteral("SELECT ANREDE, VORNAME, NAME1, STRASSE, HNR, HNRTXT, PLZ, ORT FROM "
                                  "OBJEKTABRECHNUNG WHERE RECHNUNG = %1")
                       .arg(id.toInt())),
              (QVariantList{"Frau", "Eva", "Berger", "Murgasse", 3, "a", "8010", "Graz"}));

    // The customer moved and the object got another occupant: the address refresh copies both again.
    run(QStringLiteral("UPDATE PERSON SET NAME1 = 'Huber-Maier', ADRESSE = 5012, HNR = 7 WHERE ID = 5003"));
    // The refresh takes the occupant from the property's year and not from the person the invoice
    // was created with, so 5013 gives way to 5023.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET BEWOHNER = 5023 WHERE OBJEKT = 'O1' AND JAHR = 2025"));
    exec->ExecRechAdrAktualisieren(id.toInt());
    EXPECT_TRUE(modified());
    EXPECT_EQ(
        seen(QStringLiteral("SELECT KUNDENAME1, KUNDESTRASSE, KUNDEHNR, KUNDEORT FROM RECHNUNG WHERE ID = %1")
                 .arg(id.toInt())),
        (QVariantList{"Huber-Maier", "Murgasse", 7, "Graz"}));
    // Karl Koch has no street. The field becomes NULL, so the old occupant's Murgasse does not
    // stay behind under the new name.
    EXPECT_EQ(seen(QStringLiteral("SELECT VORNAME, NAME1, STRASSE FROM OBJEKTABRECHNUNG WHERE RECHNUNG = %1")
                       .arg(id.toInt())),
              (QVariantList{"Karl", "Koch", QVariant()}));
}

TEST_F(ExecRechnung, InvoiceTextsGetTheDeliveryDateForTheExactPlaceholder)
{
    struct Case
    {
        const char* name;
        const char* text;
        QVariant lieferdatum;
        const char* stored;
    };
    // The placeholder is replaced wherever it occurs, by the date as dd.MM.yyyy or by nothing if
    // there is none. The match is case-sensitive, so the spelling with a small l stays in the
    // text.
    const Case cases[] = {
        {"zweimal", "Geliefert am [Lieferdatum], bestätigt [Lieferdatum].", QDate(2024, 3, 3),
         "Geliefert am 03.03.2024, bestätigt 03.03.2024."},
        {"ohne Datum", "Geliefert am [Lieferdatum], bestätigt [Lieferdatum].", QVariant(),
         "Geliefert am , bestätigt ."},
        {"andere Schreibung", "Geliefert am [lieferdatum].", QDate(2024, 3, 3),
         "Geliefert am [lieferdatum]."},
    };
    // One invoice serves all cases, since each call writes all the fields that are checked.
    const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec->SetRechnungTexte(id, QString::fromUtf8(c.text), 2.5, 3, c.lieferdatum,
                               QStringLiteral("Beilage"), QStringLiteral("Danke"));
        EXPECT_TRUE(modified());
        const QVariantList row = seen(QStringLiteral("SELECT TEXT, SKONTO, ERTRAGSGRUPPE, LIEFERDATUM, "
                                                     "BEITEXT, FUSSTEXT FROM RECHNUNG WHERE ID = %1")
                                          .arg(id));
        ASSERT_EQ(row.size(), 6);
        EXPECT_EQ(row[0].toString(), QString::fromUtf8(c.stored));
        EXPECT_EQ(row[1].toDouble(), 2.5);
        EXPECT_EQ(row[2], QVariant(3));
        // Without a delivery date the column is NULL; both sides then give an invalid QDate, and
        // these compare equal.
        EXPECT_EQ(row[3].toDate(), c.lieferdatum.toDate());
        EXPECT_EQ(row[4].toString(), QStringLiteral("Beilage"));
        EXPECT_EQ(row[5].toString(), QStringLiteral("Danke"));
    }
}

TEST_F(ExecRechnung, SweepBookMarksAreOredInListOrder)
{
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, JAHR, ABRSTATUS) VALUES (5101, 2025, 1)"));
    run(QStringLiteral("INSERT INTO KEHRBUCH (KBID, JAHR, ABRSTATUS) VALUES (5102, 2025, 8)"));
    TFieldArrayList none;
    // An empty list is no change, so the transaction must not be marked.
    exec->SetKehrbuchAbrStatus(none);
    EXPECT_FALSE(modified());

    TFieldArrayList pairs;
    // Two pairs for the same row add up: 1 | 2 = 3, then 3 | 4 = 7. A plain assignment would leave
    // 4. The row 5102 is not in the list and keeps its 8.
    pairs.Add({QStringLiteral("5101"), 2});
    pairs.Add({QStringLiteral("5101"), 4});
    exec->SetKehrbuchAbrStatus(pairs);
    EXPECT_TRUE(modified());
    EXPECT_EQ(seen(QStringLiteral("SELECT ABRSTATUS FROM KEHRBUCH WHERE KBID IN (5101, 5102) ORDER BY KBID")),
              (QVariantList{7, 8}));

    // A pair that names no row key refuses the whole list.
    TFieldArrayList bad;
    // The first pair is valid and alone would turn 8 into 9. It stands before the bad one to show
    // that nothing of a refused list remains.
    bad.Add({QStringLiteral("5102"), 1});
    bad.Add({QStringLiteral("Zeile"), 2});
    EXPECT_THROW(exec->SetKehrbuchAbrStatus(bad), ERuVexaError);
    EXPECT_EQ(seen(QStringLiteral("SELECT ABRSTATUS FROM KEHRBUCH WHERE KBID = 5102")), QVariantList{8});
}

TEST_F(ExecRechnung, AnObjectIsMarkedBilledOnlyUpToAHigherMonth)
{
    struct Case
    {
        int monat;
        QVariantList stored; // ABRMONAT, NETTO
    };
    // The row starts at month 6 with 12.50 net. Months 4 and 6 change nothing; month 8 is higher,
    // so it is stored and NETTO goes back to 0.
    const Case cases[] = {{4, {6, 12.5}}, {6, {6, 12.5}}, {8, {8, 0.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monat);
        run(QStringLiteral(
            "UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = 6, NETTO = 12.5 WHERE OBJEKT = 'O3' AND JAHR = 2025"));
        exec->SetObjektAbgerechnet(QStringLiteral("O3"), c.monat, 2025);
        // The call marks the transaction even for months 4 and 6, where the row keeps its values.
        EXPECT_TRUE(modified());
        EXPECT_EQ(seen(QStringLiteral(
                      "SELECT ABRMONAT, NETTO FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = 2025")),
                  c.stored);
        // The property's other year must stay untouched, which a condition on the property alone
        // would not ensure.
        EXPECT_EQ(
            seen(QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = 2024")),
            QVariantList{QVariant()});
        trans->Rollback();
    }
    // Month 13 is refused with an error, and the transaction stays unmarked.
    EXPECT_THROW(exec->SetObjektAbgerechnet(QStringLiteral("O3"), 13, 2025), ERuVexaError);
    EXPECT_FALSE(modified());
}

TEST_F(ExecRechnung, AYearNeverBilledIsMarkedBilledUpToTheMonth)
{
    // In SQL a comparison with NULL is not true, so a plain "ABRMONAT < 4" would skip a year that
    // was never billed. The NULL has to count as lower than any month.
    run(QStringLiteral(
        "UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = NULL, NETTO = 12.5 WHERE OBJEKT = 'O3' AND JAHR = 2025"));
    exec->SetObjektAbgerechnet(QStringLiteral("O3"), 4, 2025);
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT ABRMONAT, NETTO FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'O3' AND JAHR = 2025")),
              (QVariantList{4, 0.0}));
}

TEST_F(ExecRechnung, OffsettingAsksBeforeInvoicesOfTwoFirms)
{
    // The box text is compared character by character, including the line break in the order \n\r.
    const QString frage =
        QStringLiteral("Die beiden Rechnungen sind unterschiedlichen Firmen zugeordnet.\n\rEin "
                       "Ausgleich wird durch Umbuchungen auf das Konto 9900 durchgeführt !");
    struct Case
    {
        const char* name;
        int vonID, bisID, vonFirma, bisFirma;
        int answer;
        QStringList boxes;
        QVariantList calls;
    };
    // An invoice against itself does nothing, even with two different firms and OK as the answer.
    // Two firms bring up the question, and only OK leads to FirmaAusgleichen. Within one firm
    // nothing is asked, which the prepared mrCancel shows: it has no effect.
    const Case cases[] = {
        {"mit sich selbst", 11, 11, 1, 2, mrOk, {}, {}},
        {"zwei Firmen, Abbrechen", 11, 12, 1, 2, mrCancel, {frage}, {}},
        {"zwei Firmen, OK", 11, 12, 1, 2, mrOk, {frage}, {"FirmaAusgleichen", 11, 12, QVariant()}},
        {"eine Firma", 11, 12, 1, 1, mrCancel, {}, {"Ausgleichen", 11, 12, QVariant()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture collects the box texts and gives the prepared answer, so both are set anew
        // for each case.
        boxes.clear();
        answer = c.answer;
        exec->ExecRechnungenAusgleichen(c.vonID, c.bisID, c.vonFirma, c.bisFirma);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(aufrufe(), c.calls);
        EXPECT_EQ(modified(), !c.calls.isEmpty());
        // The rollback also empties AUFRUF, so the next case sees just its own call.
        if (trans->Active()) trans->Rollback();
    }
}

TEST_F(ExecRechnung, CancellingBooksOnTheCancellationAccountOnlyWhenTheOptionSaysSo)
{
    const QDateTime when(QDate(2025, 4, 2), QTime(9, 15, 30));
    for (const char* option : {"J", "N"}) {
        SCOPED_TRACE(option);
        // The option reaches the procedure as STORNOKONTO: J passes 0, N passes -1.
        SetOption(185, QString::fromLatin1(option), true);
        // Cancelling does not start a transaction itself, unlike the other calls, so the test has
        // to do it.
        trans->StartTransaction();
        exec->ExecRechnungStornieren(4711, QStringLiteral("falscher Monat"), when);
        EXPECT_TRUE(modified());
        EXPECT_EQ(aufrufe(),
                  (QVariantList{"Stornieren", 4711, QByteArray(option) == "J" ? 0 : -1, "falscher Monat"}));
        // The cancellation keeps its time of day, 09:15:30, whereas creating an invoice cuts it
        // off.
        EXPECT_EQ(seenOne(QStringLiteral("SELECT D FROM AUFRUF")).toDateTime(), when);
        trans->Rollback();
    }
}

TEST_F(ExecRechnung, PostingCallsPassTheirKeysAndReportTheirResults)
{
    // The recording procedure returns the fixed 123.45, so the result must have been read from its
    // output parameter BETRAG.
    EXPECT_EQ(exec->ExecRechnungUebernehmen(4711), 123.45);
    EXPECT_TRUE(modified());
    exec->ExecResetOffen(QStringLiteral("K2"));
    exec->ExecBarauftragVerbuchen(4712);
    // Three calls give twelve values. Each procedure fills just its own key, a number in I1 or the
    // customer in T, and the rest stays NULL; a key in the wrong column would show.
    EXPECT_EQ(aufrufe(), (QVariantList{"Uebernehmen", 4711, QVariant(), QVariant(), "ResetOffen", QVariant(),
                                       QVariant(), "K2", "Barauftrag", 4712, QVariant(), QVariant()}));
}

TEST_F(ExecRechnung, PaymentTypeAndDeletion)
{
    const int id = erstellen(QStringLiteral("O3"), QStringLiteral("K1"));
    exec->SetZahlungsart(id, 2);
    EXPECT_TRUE(modified());
    EXPECT_EQ(seen(QStringLiteral("SELECT ZAHLUNGSART FROM RECHNUNG WHERE ID = %1").arg(id)),
              QVariantList{"2"});
    // 4 is outside the accepted payment types. The error comes before anything is written, so the
    // 2 from the first call remains.
    EXPECT_THROW(exec->SetZahlungsart(id, 4), ERuVexaError);
    EXPECT_EQ(seen(QStringLiteral("SELECT ZAHLUNGSART FROM RECHNUNG WHERE ID = %1").arg(id)),
              QVariantList{"2"});

    // The transaction is already running from the calls above, as deleting requires. The object
    // rows go together with the invoice, so none is left pointing to a missing header.
    exec->DeleteRechnung(id);
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE ID = %1").arg(id)), QVariantList{0});
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE RECHNUNG = %1").arg(id)),
              QVariantList{0});
}
