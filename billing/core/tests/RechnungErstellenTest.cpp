// Billing one property: the minimum, credits, catch-up, advance invoices, properties without lines, engine
// errors and the part-invoice confirmation, on priced properties of a schema database.
#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenKontenBasis.h"
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/modules/ModuleRegistry.h"

namespace {

// The order of the rows counts: SetUpTestSuite numbers the properties from 7401 on, and the
// part-invoice test names the sweep-book rows of VS by the numbers that follow from it. NULL pairs
// a charge with a credit that add up to 0, GUT is a credit alone, LEER has a line but no sweep in
// its twelve months, and AK has no lines at all.
const FixtureObjekt kErstellObjekte[] = {
    {"M999", "K1", {{"T999", "K1"}}},
    {"M1000", "K1", {{"T10", "K1"}}},
    {"M1200", "K1", {{"T12", "K1"}}},
    {"GUT", "K1", {{"TM5", "K1"}}},
    {"NULL", "K1", {{"T5", "K1"}, {"TM5", "K1"}}},
    {"LEER", "K1", {{"T10", "K1", "FFFFFFFFFFFF"}}},
    {"FEHL", "K1", {{"TOHNE", "K1"}}},
    {"AK", "K1", {}},
    {"VS", "K1", {{"T10", "K1"}, {"T12", "K1"}}},
};

// Confirms the part invoice after taking the row of one sweep-book row out, as the preview lets the user.
class VorschauOhneZeile : public TDMRechnungErstellen
{
public:
    // Sweep-book number of the row to take out. The declined-invoice test leaves it at 0.
    int Entfernen = 0;
    // What the preview answers: 1 lets the part invoice go through, mrCancel declines it.
    int Antwort = 1;
    int ConfirmRechnung() override
    {
        // Works on the engine's own result rows, so a row deleted here is missing when the writer
        // goes on to make the invoice.
        data::DataSet& R = *Preise->TARechnung;
        // With the filter on, the row looked for could be hidden from the loop.
        R.SetFiltered(false);
        for (R.First(); !R.Eof(); R.Next())
            if (R.FieldByName(QStringLiteral("LeistungNr"))->AsInteger() == Entfernen) {
                // Deleting moves the cursor, so the loop ends here instead of stepping on with
                // Next; one row at most is taken out.
                R.Delete();
                break;
            }
        return Antwort;
    }
};

// Bills the properties of kErstellObjekte through a writer held in dm. The return value of a
// billing call does not say whether an invoice was written: it is also true for a property without
// sweeps, after an engine error and after a declined part invoice. The tests therefore count the
// rows as well.
class RechnungErstellenTest : public RechnungErstellenTestBasis
{
public:
    static void SetUpTestSuite()
    {
        // The base suite comes first, because the statements below run on temp; the shared fixture
        // rows then go in before the properties that name their tariffs.
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        // Incremented before use, so M999 gets 7401 and VS, the ninth, 7409. The sweep-book rows
        // append the line's position: 74091 and 74092 for VS.
        int id = 7400;
        for (const FixtureObjekt& o : kErstellObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
    }

    // Bills the whole year without a minimum unless told otherwise. The false near the end makes
    // the writer ignore the billing interval, so a property is not held back for not being due.
    bool rechnung(const char* nummer, Currency minimum = Currency(), int bisMonat = 12)
    {
        return dm->CreateRechnung(objekt(nummer), bisMonat, minimum, tag(2024, 5, 17), tag(2024, 6, 1), false,
                                  5);
    }
    // Counts the property's shares, since it is OBJEKTABRECHNUNG that ties an invoice to a
    // property.
    int anzahlRechnungen(const char* nummer)
    {
        return seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = '%1'")
                           .arg(QString::fromLatin1(nummer)))
            .toInt();
    }
    // The month up to which the property is billed in 2024. The column may be NULL; toInt() turns
    // that into 0, so callers that must tell the two apart ask isNull() first.
    QVariant abrMonat(const char* nummer)
    {
        return seenOne(
            QStringLiteral("SELECT ABRMONAT FROM OBJEKT_JAHR_RECH WHERE OBJEKT = '%1' AND JAHR = 2024")
                .arg(QString::fromLatin1(nummer)));
    }
};

TEST_F(RechnungErstellenTest, IsMadeByItsClassNameWithItsEngineAndBillsAProperty)
{
    // The order billing and the runs above billing make it by this name.
    RegisterBillingCoreClasses();
    // The cast gives null if the registry makes some other class under this name, which the
    // assertion below catches. No owner is passed, so dm alone holds the module.
    dm.reset(qobject_cast<TDMRechnungErstellen*>(
        CreateModuleOfClass(QStringLiteral("TDMRechnungErstellen"), nullptr)));
    ASSERT_TRUE(dm);
    EXPECT_STREQ(dm->metaObject()->className(), "TDMRechnungErstellen");
    ASSERT_TRUE(dm->Preise);
    // The module is made here without erstellen(), so the test hands it the fixture's transaction
    // for both writing and reading.
    dm->SetTransaction(trans);
    dm->SetReadTransaction(trans);
    EXPECT_TRUE(rechnung("M1000"));
    EXPECT_EQ(anzahlRechnungen("M1000"), 1);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT OBJEKT FROM OBJEKTABRECHNUNG WHERE RECHNUNG = %1")
                          .arg(dm->LastRechID.toInt()))
                  .toString(),
              QStringLiteral("M1000"));
}

TEST_F(RechnungErstellenTest, TheMinimumIsComparedNetUnlessTariffsAreGross)
{
    // With option 77 at "N" the minimum is gross and is taken down to net first: 12.00 / 1.2 =
    // 10.00, which M1000 just reaches, since equality is enough. With "J" the price is compared as
    // it stands, so 10.00 misses 12.00 and M1200 meets it. For NULL, 0.12 / 1.2 = 0.10 is more
    // than its amount of 0.
    const struct
    {
        const char* option77;
        const char* objekt;
        double minimum;
        bool rechnung;
    } faelle[] = {
        {"N", "M999", 12.00, false}, // 9.99 below 12.00 / 1.2
        {"N", "M1000", 12.00, true}, {"J", "M1000", 12.00, false},
        {"J", "M1200", 12.00, true}, {"N", "GUT", 12.00, true}, // a credit under any minimum
        {"N", "NULL", 0.00, true},                              // a minimum of 0 invoices an amount of 0
        {"N", "NULL", 0.12, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.option77) + " " + f.objekt);
        // Set before the writer is made, so that it holds however early the writer reads the
        // option.
        SetOption(77, QString::fromLatin1(f.option77), true);
        erstellen();
        EXPECT_EQ(rechnung(f.objekt, Currency::fromDouble(f.minimum)), f.rechnung);
        EXPECT_EQ(anzahlRechnungen(f.objekt), f.rechnung ? 1 : 0);
        // LastRechID doubles as the sign that something was written: it stays null when the
        // minimum holds the invoice back.
        EXPECT_EQ(dm->LastRechID.isNull(), !f.rechnung);
        // The writer goes before its transaction is rolled back. The rollback keeps the cases
        // apart: without it the "J" case of M1000 would still count the invoice of the "N" case
        // before it.
        dm.reset();
        trans->Rollback();
    }
}

TEST_F(RechnungErstellenTest, CatchUpWithAnAmountOfZeroWritesNothingAndMarksNothing)
{
    erstellen();
    // An amount of 0 gives false here, whereas CreateRechnung invoices the same property when the
    // minimum is 0. The month stays at 0 too, so the property remains open for a later run.
    EXPECT_FALSE(dm->CreateRechnungNachverrechnung(objekt("NULL"), 12, Currency::fromDouble(100),
                                                   tag(2024, 5, 17), tag(2024, 6, 1), true, 5));
    EXPECT_EQ(anzahlRechnungen("NULL"), 0);
    EXPECT_EQ(abrMonat("NULL").toInt(), 0);
    // Catch-up knows no minimum.
    EXPECT_TRUE(dm->CreateRechnungNachverrechnung(objekt("M999"), 12, Currency::fromDouble(100),
                                                  tag(2024, 5, 17), tag(2024, 6, 1), true, 5));
    EXPECT_EQ(anzahlRechnungen("M999"), 1);
}

TEST_F(RechnungErstellenTest, AnAdvanceIsOneNetLineOfItsMonthOnAccount150)
{
    erstellen();
    // The amount passed in is gross. At 20 % the line carries 120 / 1.2 = 100.00 net, and the
    // invoice adds the tax again to reach 120.00.
    EXPECT_TRUE(dm->CreateAkontoRechnung(objekt("AK"), 4, Currency::fromDouble(120), tag(2024, 5, 17),
                                         tag(2024, 6, 1), 1, 5));
    const QVariantList z = seen(QStringLiteral(
        "SELECT HLPREIS, ISBRUTTO, KENNZAHL, ANZAHL, KONTONAME, VONMONAT, BISMONAT, TARIFBEZ, KEHRBUCH "
        "FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'AK'"));
    // The result is one flat list of values, row after row, so nine values for nine columns mean
    // exactly one line.
    ASSERT_EQ(z.size(), 9);
    EXPECT_DOUBLE_EQ(z[0].toDouble(), 100.0);
    EXPECT_EQ(z[1].toInt(), 1);
    EXPECT_EQ(z[2].toInt(), 5);
    EXPECT_DOUBLE_EQ(z[3].toDouble(), 1.0);
    EXPECT_EQ(z[4].toInt(), 150);
    EXPECT_EQ(z[5].toInt(), 4);
    EXPECT_EQ(z[6].toInt(), 4);
    EXPECT_EQ(z[7].toString(), QStringLiteral("Akontozahlung"));
    EXPECT_TRUE(z[8].isNull());
    EXPECT_DOUBLE_EQ(
        seenOne(QStringLiteral("SELECT R.RECHNUNGSBETRAG FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON "
                               "OA.RECHNUNG = R.ID WHERE OA.OBJEKT = 'AK'"))
            .toDouble(),
        120.0);
    // Nothing of the property is marked billed.
    EXPECT_EQ(abrMonat("AK").toInt(), 0);
    // A default revenue account replaces 150.
    dm->DMKonten->SetSollKonto(164);
    // The same writer goes on after the account changed. May instead of April lets the query below
    // tell this line from the first one.
    EXPECT_TRUE(dm->CreateAkontoRechnung(objekt("AK"), 5, Currency::fromDouble(60), tag(2024, 5, 17),
                                         tag(2024, 6, 1), 1, 5));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT KONTONAME FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'AK' AND "
                                     "VONMONAT = 5"))
                  .toInt(),
              164);
}

// A writer kept open across a change of the VAT rate (the percent of account 150) bills the new rate: the
// gross minimum, the advance line and the engine's default percent follow it.
TEST_F(RechnungErstellenTest, AWriterMadeBeforeAChangeOfTheVatRateBillsTheNewRate)
{
    SetOption(77, QStringLiteral("N"), true);
    erstellen();
    // Guards the starting point: the figures below only prove something if the rate really was 20
    // % when the writer was made.
    ASSERT_DOUBLE_EQ(seenOne(QStringLiteral("SELECT UST_PROZ FROM KONTONAME WHERE ID = 150")).toDouble(),
                     20.0);
    // Comes after erstellen() on purpose; a rate remembered by the writer from its creation would
    // show up in the checks that follow.
    seen(QStringLiteral("UPDATE KONTONAME SET UST_PROZ = 10 WHERE ID = 150"));
    // 9.99 net is below 11.00 gross at 10 % (10.00 net), though above it at 20 % (9.17).
    EXPECT_FALSE(rechnung("M999", Currency::fromDouble(11)));
    EXPECT_EQ(anzahlRechnungen("M999"), 0);
    // 11.00 / 1.1 = 10.00 is met exactly. M1000 would pass at 20 % as well, so it is M999 above
    // that tells the two rates apart.
    EXPECT_TRUE(rechnung("M1000", Currency::fromDouble(11)));
    EXPECT_EQ(anzahlRechnungen("M1000"), 1);
    EXPECT_EQ(dm->Preise->GetStandardUst(0), Currency::fromDouble(10));

    EXPECT_TRUE(dm->CreateAkontoRechnung(objekt("AK"), 4, Currency::fromDouble(110), tag(2024, 5, 17),
                                         tag(2024, 6, 1), 1, 5));
    // 110.00 gross splits into 100.00 net and 10.00 tax. At the former 20 % the net would have
    // been 91.67.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT LA.HLPREIS, OA.BETRAG, OA.UST, R.RECHNUNGSBETRAG FROM RECHNUNG R "
                            "JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID "
                            "JOIN LEISTUNGSABRECHNUNG LA ON LA.RECHNUNG = R.ID WHERE OA.OBJEKT = 'AK'")),
        (QVariantList{100.0, 100.0, 10.0, 110.0}));
}

TEST_F(RechnungErstellenTest, AnAdvanceOfZeroWritesNothing)
{
    erstellen();
    EXPECT_FALSE(
        dm->CreateAkontoRechnung(objekt("AK"), 4, Currency(), tag(2024, 5, 17), tag(2024, 6, 1), 1, 5));
    EXPECT_EQ(anzahlRechnungen("AK"), 0);
}

TEST_F(RechnungErstellenTest, WithoutLinesTheBillingMonthRisesToBisMonatButNeverFalls)
{
    // The month afterwards is the larger of the stored one and bisMonat, with NULL counting as
    // lower than any month: 3 rises to 6, while 8 stays 8.
    const struct
    {
        QVariant gespeichert;
        int bisMonat;
        int danach;
    } faelle[] = {
        {QVariant(), 6, 6},
        {3, 6, 6},
        {6, 6, 6},
        {8, 6, 8},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bisMonat);
        erstellen();
        // A null variant turns into an empty string, which would break the statement, so NULL is
        // spelled out.
        seen(QStringLiteral("UPDATE OBJEKT_JAHR_RECH SET ABRMONAT = %1, NETTO = 5 WHERE OBJEKT = 'LEER'")
                 .arg(f.gespeichert.isNull() ? QStringLiteral("NULL") : f.gespeichert.toString()));
        // Having nothing to bill counts as success: the call returns true and moves the month on,
        // but makes no invoice.
        EXPECT_TRUE(rechnung("LEER", Currency(), f.bisMonat));
        EXPECT_EQ(anzahlRechnungen("LEER"), 0);
        EXPECT_EQ(abrMonat("LEER").toInt(), f.danach);
        dm.reset();
        trans->Rollback();
    }
}

TEST_F(RechnungErstellenTest, AnEngineErrorWritesNothingAndKeepsItsMessages)
{
    erstellen();
    // The call returns true despite the error, so a caller has to look at the engine's ErrorLog,
    // which still holds the messages afterwards.
    EXPECT_TRUE(rechnung("FEHL"));
    EXPECT_EQ(anzahlRechnungen("FEHL"), 0);
    // NULL and 0 both mean that no month is billed.
    EXPECT_TRUE(abrMonat("FEHL").isNull() || abrMonat("FEHL").toInt() == 0);
    EXPECT_GE(dm->Preise->ErrorLog->GetCount(), 1);
    EXPECT_TRUE(dm->LastRechID.isNull());
}

TEST_F(RechnungErstellenTest, ARefusedInvoiceDateWritesNothing)
{
    erstellen();
    // The answer the fixture gives to the question about the date. Both dates used here lie
    // outside 2024, the year billed: one after it, the other before it.
    answer = mrNo;
    EXPECT_FALSE(
        dm->CreateRechnung(objekt("M1000"), 12, Currency(), tag(2025, 3, 1), tag(2025, 3, 15), false, 5));
    EXPECT_FALSE(dm->CreateAkontoRechnung(objekt("AK"), 4, Currency::fromDouble(120), tag(2023, 12, 1),
                                          tag(2023, 12, 15), 1, 5));
    EXPECT_EQ(anzahlRechnungen("M1000") + anzahlRechnungen("AK"), 0);
}

TEST_F(RechnungErstellenTest, ALineTakenOutOfThePartInvoiceStaysUnbilledInTheSweepBook)
{
    // Kept as a second pointer because dm has the base type, which lacks Entfernen and Antwort. dm
    // owns the module.
    auto* vorschau = CreateDataModule<VorschauOhneZeile>();
    dm.reset(vorschau);
    dm->SetTransaction(trans);
    dm->SetReadTransaction(trans);
    // Makes the writer call ConfirmRechnung before it writes anything.
    dm->Teilrechnung = true;
    // VS has items 74091 (T10) and 74092 (T12); the preview takes out the second.
    vorschau->Entfernen = 74092;
    EXPECT_TRUE(rechnung("VS"));
    // "X" marks the part invoice, and one of the two lines is left on it.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT R.EXTRARECHNUNG, (SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG LA WHERE "
                            "LA.RECHNUNG = R.ID) FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = "
                            "R.ID WHERE OA.OBJEKT = 'VS'")),
        (QVariantList{QStringLiteral("X"), 1}));
    // ABRSTATUS holds one bit per month, January being 1. The invoiced row gets its January bit,
    // and the row taken out keeps 0, so a later invoice can still bill it.
    EXPECT_EQ(seen(QStringLiteral("SELECT K.KBID, K.ABRSTATUS FROM KEHRBUCH K WHERE K.KBID IN (74091, 74092) "
                                  "ORDER BY K.KBID")),
              (QVariantList{74091, 1, 74092, 0}));
}

TEST_F(RechnungErstellenTest, ADeclinedPartInvoiceWritesNothingAndEndsNormally)
{
    auto* vorschau = CreateDataModule<VorschauOhneZeile>();
    dm.reset(vorschau);
    dm->SetTransaction(trans);
    dm->SetReadTransaction(trans);
    dm->Teilrechnung = true;
    vorschau->Antwort = mrCancel;
    // Declining is a normal end and returns true, unlike a refused invoice date, which returns
    // false.
    EXPECT_TRUE(rechnung("VS"));
    EXPECT_EQ(anzahlRechnungen("VS"), 0);
}

TEST_F(RechnungErstellenTest, TheMinimumPriceOfALineShowsAsAnAmountWhereTheRegionsMaskSaysSo)
{
    erstellen();
    ASSERT_TRUE(rechnung("M1200"));
    dm->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("M1200"));
    dm->TAMaster->Open();
    // Vienna (mask 165) shows a number, Carinthia (mask 72, bit 0x40) an amount.
    for (const auto& [land, betrag] : {std::pair{0, false}, std::pair{8, true}}) {
        // 165 is 128 + 32 + 4 + 1 and lacks 0x40, while 72 is 64 + 8 and has it. The lines are
        // closed and opened again below so that the check sees fields set up under the new region.
        SCOPED_TRACE(land);
        SetConfiguredLand(land);
        dm->TALeistAbr->Close();
        dm->OpenLines();
        ASSERT_FALSE(dm->TALeistAbr->IsEmpty());
        auto* mindest =
            dynamic_cast<data::FloatField*>(dm->TALeistAbr->FieldByName(QStringLiteral("MINDESTPREIS")));
        ASSERT_NE(mindest, nullptr);
        EXPECT_EQ(mindest->ShowsCurrency(), betrag);
    }
}

TEST_F(RechnungErstellenTest, ALineAddedOrDeletedInTheInvoiceHasItsTotalsRecomputed)
{
    erstellen();
    ASSERT_TRUE(rechnung("M1200"));
    const int id = dm->LastRechID.toInt();
    // Reads the total from the table rather than from the open header, so it shows what was really
    // stored.
    const auto betrag = [this, id] {
        return seenOne(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = %1").arg(id))
            .toDouble();
    };
    // 12.00 net plus 20 %.
    ASSERT_DOUBLE_EQ(betrag(), 14.40);
    dm->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("M1200"));
    dm->TAMaster->Open();
    dm->OpenLines();
    ASSERT_EQ(dm->TALeistAbr->RecordCount(), 1);
    data::DataSet& L = *dm->TALeistAbr;
    L.Append();
    // A new line belongs to the invoice and the property of the header, with a key of its own.
    EXPECT_EQ(L.FieldByName(QStringLiteral("RECHNUNG"))->AsInteger(), id);
    EXPECT_EQ(L.FieldByName(QStringLiteral("OBJEKT"))->AsString(), QStringLiteral("M1200"));
    EXPECT_EQ(L.FieldByName(QStringLiteral("TARIFTYP"))->AsInteger(), 0);
    EXPECT_GT(L.FieldByName(QStringLiteral("ID"))->AsInteger(), 0);
    // Only a text and a price are set; the defaults of the new line have to make it count once and
    // at 20 %.
    L.FieldByName(QStringLiteral("TARIFBEZ"))->SetAsString(QStringLiteral("Zusatzarbeit"));
    L.FieldByName(QStringLiteral("HLPREIS"))->SetAsFloat(10);
    L.Post();
    // (12.00 + 10.00) x 1.2 = 26.40. Posting alone brings the total up to date, without a separate
    // call.
    EXPECT_DOUBLE_EQ(betrag(), 26.40);
    // The cursor still stands on the line just posted, so this removes that one and not the billed
    // tariff line.
    L.Delete();
    EXPECT_DOUBLE_EQ(betrag(), 14.40);
}

TEST_F(RechnungErstellenTest, ATakenOverInvoiceIsNotDeleted)
{
    erstellen();
    ASSERT_TRUE(rechnung("M1200"));
    const int id = dm->LastRechID.toInt();
    dm->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("M1200"));
    dm->TAMaster->Open();
    ASSERT_FALSE(dm->TAMaster->IsEmpty());
    // Written past the open header, which shows the new value only after the Refresh below.
    seen(QStringLiteral("UPDATE RECHNUNG SET UEBERNOMMEN = 'J' WHERE ID = %1").arg(id));
    dm->TAMaster->Refresh();
    // Yes is prepared so that a question, if one came, would not stop the deletion; only the check
    // for a taken-over invoice can.
    answer = mrYes;
    boxes.clear();
    try {
        dm->DeleteRechnung();
        FAIL() << "keine Ausnahme";
    } catch (const ERVRechError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Rechnung ist bereits übernommen und kann nicht mehr verändert werden"));
    }
    // The exception comes before the user is asked anything.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(anzahlRechnungen("M1200"), 1);
    // Not taken over: asked, and No keeps it.
    seen(QStringLiteral("UPDATE RECHNUNG SET UEBERNOMMEN = 'N' WHERE ID = %1").arg(id));
    dm->TAMaster->Refresh();
    answer = mrNo;
    dm->DeleteRechnung();
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Wollen Sie diese Rechnung löschen ?")}));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE ID = %1").arg(id)).toInt(), 1);
}

} // namespace

// The billing-mode flag the writer gives the engine is the caller's: a yearly billed property (billing
// interval 12) billed up to June is not due while the interval is respected, and is invoiced when the
// caller ignores it, whatever option 86 left in the engine; not due marks nothing billed.
TEST_F(RechnungErstellenTest, TheBillingIntervalHoldsAPropertyBackOnlyWhereTheCallerRespectsIt)
{
    SetOption(86, QStringLiteral("J"), true);
    for (const bool respektieren : {true, false}) {
        SCOPED_TRACE(respektieren);
        erstellen();
        seen(QStringLiteral("UPDATE OBJEKT_JAHR SET MODUS = 12 WHERE OBJEKT = 'M1000' AND JAHR = 2024"));
        // True in both passes: a property that is not due is no failure, so only the counts below
        // tell the two apart.
        EXPECT_TRUE(dm->CreateRechnung(objekt("M1000"), 6, Currency(), tag(2024, 5, 17), tag(2024, 6, 1),
                                       respektieren, 5));
        EXPECT_EQ(anzahlRechnungen("M1000"), respektieren ? 0 : 1);
        EXPECT_EQ(abrMonat("M1000").toInt(), respektieren ? 0 : 6);
        dm.reset();
        trans->Rollback();
    }
}

// Pro-rata mode makes the engine price a property as billed pro rata (a tariff that allows it gives a
// pro-rata line, type + 100); an invoice switches it off, so only a property billed pro rata gets such
// lines.
TEST_F(RechnungErstellenTest, AnInvoiceSwitchesTheEnginesProRataModeOff)
{
    erstellen();
    seen(QStringLiteral("UPDATE TARIF SET ALIQUOT = 'J' WHERE TARIFNR = 'T10'"));
    Currency netto, ust, brutto;
    // Set directly on the engine, as an earlier calculation could have left it when the invoice is
    // made.
    dm->Preise->Aliquotmodus = true;
    ASSERT_TRUE(dm->Preise->CalcObjekt(QStringLiteral("M1000"), netto, ust, brutto));
    data::DataSet& R = *dm->Preise->TARechnung;
    R.SetFiltered(false);
    R.First();
    // The plain type of T10 is 0, so pro rata gives 0 + 100.
    EXPECT_EQ(R.FieldByName(QStringLiteral("TarifTyp"))->AsInteger(), 100);
    EXPECT_TRUE(R.FieldByName(QStringLiteral("Aliquot"))->AsBoolean());

    EXPECT_TRUE(rechnung("M1000"));
    EXPECT_FALSE(dm->Preise->Aliquotmodus);
    // Back to the plain type 0, although the tariff itself still allows pro rata.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT LA.TARIFTYP FROM LEISTUNGSABRECHNUNG LA JOIN OBJEKTABRECHNUNG OA ON "
                            "OA.RECHNUNG = LA.RECHNUNG WHERE OA.OBJEKT = 'M1000'")),
        (QVariantList{0}));

    // The property billed pro rata keeps its pro-rata line on the invoice.
    trans->Rollback();
    erstellen();
    // The rollback undid this change as well, so it is made again for the new writer.
    seen(QStringLiteral("UPDATE TARIF SET ALIQUOT = 'J' WHERE TARIFNR = 'T10'"));
    // Now the property asks for pro rata itself, so the line keeps type 100 even though the
    // invoice switches the engine's mode off.
    seen(QStringLiteral("UPDATE OBJEKT_JAHR SET ALIQUOT = 'J' WHERE OBJEKT = 'M1000' AND JAHR = 2024"));
    EXPECT_TRUE(rechnung("M1000"));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT LA.TARIFTYP FROM LEISTUNGSABRECHNUNG LA JOIN OBJEKTABRECHNUNG OA ON "
                            "OA.RECHNUNG = LA.RECHNUNG WHERE OA.OBJEKT = 'M1000'")),
        (QVariantList{100}));
}
