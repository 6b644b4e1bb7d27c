// The offer module on a schema database: numbering per year, firm and circle, the remembered dialog
// values, the address copy, variants in the sums, ordering an offer with its appointment and order,
// cancelling and deleting, invoicing a variant through a stand-in of the invoice dialog with the real
// invoice procedures behind it, the print-status bits, the calendar's offer and the wizards' lookup.
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "tariffs/documents/DatenAngebot.h"
#include "tariffs/documents/IAngebotFenster.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/ClassRegistry.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/WizardParts.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The dialogs as the test answers them; what the module preset is kept.
class AngebotDialogStandIn : public IAngebotDialog
{
public:
    // The module makes its own dialog through the registered factory, so a test never holds that
    // object; static members let it set the answers beforehand and read the presets afterwards.
    // SetUp resets the answers and the list of kinds, but not the presets, which keep their last
    // value until a dialog is opened again.
    static inline int antwort = mrOk;
    static inline QDate datum;
    static inline QVariant firma;
    static inline int kreis = 5;
    static inline QVariant variante;
    static inline QTime uhrzeit;
    static inline int dauer = 0;
    // Each opening appends its kind, so value(0) is the first dialog of a test and last() the
    // latest; an empty list proves that no dialog was asked for.
    static inline QList<IAngebotDialog::Art> arten;
    static inline QDate datumVorgabe;
    static inline QVariant firmaVorgabe;
    // Starts at -1, which no test uses as a circle, so a preset that was never made cannot pass
    // for a real one.
    static inline int kreisVorgabe = -1;
    static inline QVariant varianteVorgabe;

    void SetListe(data::DataSet*) override {}
    void SetDatum(const QDate& d) override { datumVorgabe = d; }
    void SetFirma(const QVariant& f) override { firmaVorgabe = f; }
    void SetKreis(int k) override { kreisVorgabe = k; }
    void SetVariante(const QVariant& v) override { varianteVorgabe = v; }
    // Returns at once with the prepared button, so that no event loop runs and a test cannot hang
    // on a window.
    int ShowModal() override { return antwort; }
    QDate Datum() const override { return datum; }
    QVariant Firma() const override { return firma; }
    int Kreis() const override { return kreis; }
    QVariant Variante() const override { return variante; }
    QTime Uhrzeit() const override { return uhrzeit; }
    int Dauer() const override { return dauer; }
};

// Fixture around one TDMAngebot on property AN1 of customer K1. The module, the helper sql() and
// the look-ups work on the same transaction, so rows one of them has written are visible to the
// others before anything is committed.
class AngebotTest : public RechnungErstellenTestBasis
{
public:
    // Runs once for the suite and writes through the database object instead of a test's
    // transaction, so the property, the customer and the firm are there for every test that
    // follows.
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        FixtureObjektAnlegen(temp->db(), {"AN1", "K1", {}}, 8801);
        // The firm of the property is what the first creation dialog must show as its preset; the
        // numbering test expects 1 there.
        temp->db().executeImmediate(QStringLiteral("UPDATE OBJEKT SET FIRMA = 1 WHERE NUMMER = 'AN1'"));
        // The tax number lies in KUNDE and the IBAN, set next, in PERSON; an offer must collect
        // its customer fields from both tables.
        temp->db().executeImmediate(QStringLiteral("UPDATE KUNDE SET UIDNR = 'ATU123' WHERE NUMMER = 'K1'"));
        temp->db().executeImmediate(QStringLiteral("UPDATE PERSON SET IBAN = 'AT001' WHERE ID = 7001"));
    }

    TDMAngebot* angebot = nullptr;

    // The base comes first because the transaction and the property dataset used below are its
    // own. The dialog factory has to be registered before a test creates an offer, and the module
    // must have its master dataset before objekt() selects AN1.
    void SetUp() override
    {
        RechnungErstellenTestBasis::SetUp();
        SetOption(92, 14, true);
        // The master row must carry the customer of the working year 2024 together with resident,
        // collective number and firm. The customer comes from OBJEKT_JAHR, so a property without a
        // 2024 row there would give no master row at all.
        objektDS->SetSelectSQL(QStringLiteral(
            "SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE, O.FIRMA FROM OBJEKT O "
            "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = 2024 WHERE O.NUMMER = :NUMMER"));
        RegisterTariffDocumentsClasses();
        AngebotDialogStandIn::antwort = mrOk;
        AngebotDialogStandIn::datum = QDate(2024, 5, 17);
        AngebotDialogStandIn::firma = 1;
        AngebotDialogStandIn::kreis = 5;
        AngebotDialogStandIn::variante = QVariant();
        AngebotDialogStandIn::uhrzeit = QTime(8, 30);
        AngebotDialogStandIn::dauer = 90;
        AngebotDialogStandIn::arten.clear();
        RegisterAngebotDialog([](IAngebotDialog::Art art, QObject*) -> std::unique_ptr<IAngebotDialog> {
            AngebotDialogStandIn::arten << art;
            return std::make_unique<AngebotDialogStandIn>();
        });
        angebot = modul("TDMAngebot");
        objekt("AN1");
    }
    void TearDown() override
    {
        RegisterAngebotDialog(nullptr);
        if (angebot) angebot->CancelEdits();
        delete angebot;
        angebot = nullptr;
        RechnungErstellenTestBasis::TearDown();
    }

    // Makes the module by its registered name, as the programs do, so the registration is tested
    // along with it: "TDMAngebot" yields a TDMAngebotObjekt and "TDMAngebotKalender" the
    // calendar's class. Reading and writing share one transaction, otherwise the module would not
    // see its own uncommitted rows when it reopens a list.
    TDMAngebot* modul(const char* klasse)
    {
        auto* m = dynamic_cast<TDMAngebot*>(CreateModuleOfClass(QString::fromLatin1(klasse), &owner));
        EXPECT_NE(m, nullptr);
        m->SetTransaction(trans);
        m->SetReadTransaction(trans);
        m->MSMaster->SetDataSet(objektDS);
        return m;
    }
    // Runs a statement in the test's transaction and starts one if a commit has ended the last.
    // The module's datasets do not notice such a change: a test that reads the list afterwards
    // must refresh or reopen it.
    void sql(const QString& text)
    {
        if (!trans->Active()) trans->StartTransaction();
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(trans);
        q.SetSQL(text);
        q.ExecQuery();
        q.Close();
    }
    // Reads the current row as the dataset holds it, which can be older than the table after
    // sql().
    QVariant feld(const char* name)
    {
        return angebot->TAMaster->FieldByName(QString::fromLatin1(name))->Value();
    }
    // A new offer of AN1 through the dialog stand-in, current in the list.
    int neu()
    {
        const int id = angebot->CreateAngebot(QStringLiteral("AN1"), QStringLiteral("K1"), false);
        EXPECT_GT(id, 0);
        EXPECT_TRUE(angebot->TAMaster->Locate(QStringLiteral("ID"), id));
        return id;
    }
    // Lines of net 10 without variant, 20 of variant 1 and 40 of variant 2 (tariff type 5, 20 % VAT).
    void zeilen(int id, const char* tarif2 = "T5")
    {
        // The three prices are chosen so that every combination has its own sum: 10, 30, 50 or 70
        // tells which lines were counted. Only the third tariff can be changed, which lets a test
        // spoil the last line after the others have been written.
        const struct
        {
            int nr;
            double preis;
            const char* variante;
            const char* tarif;
        } z[] = {{1, 10, "NULL", "T5"}, {2, 20, "1", "T5"}, {3, 40, "2", tarif2}};
        // Line keys are the offer's ID times ten plus the line number, so offer 12 gets 121 to 123
        // and lines of different offers do not collide. The variant is put in without quotes, so
        // the text NULL becomes a real SQL null.
        for (const auto& l : z)
            sql(QStringLiteral(
                    "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
                    "ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, "
                    "VARIANTE) VALUES (%1, %2, 150, '%3', 'Zeile %4', 5, 0, %5, 0, 0, 1, 0, 1, 0, %4, "
                    "%6)")
                    .arg(id * 10 + l.nr)
                    .arg(id)
                    .arg(QString::fromLatin1(l.tarif))
                    .arg(l.nr)
                    .arg(l.preis)
                    .arg(QString::fromLatin1(l.variante)));
    }
};

} // namespace

// ---- creation

TEST_F(AngebotTest, WithoutACustomerNothingIsCreated)
{
    EXPECT_EQ(angebot->CreateAngebot(QStringLiteral("AN1"), QString(), false), 0);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !")});
    // The customer is checked before the dialog opens, so the user does not fill in a form that
    // cannot be used.
    EXPECT_TRUE(AngebotDialogStandIn::arten.isEmpty());
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM ANGEBOT")).toInt(), 0);
}

// Three offers show both rules at once: the first and third share year, firm and circle and count
// 1, 2; the second, of firm 2 and circle 7, starts its own count at 1 and does not use up a number
// of the others.
TEST_F(AngebotTest, OffersAreNumberedPerYearFirmAndCircleAndCopyTheCustomer)
{
    const int erstes = neu();
    EXPECT_EQ(AngebotDialogStandIn::arten.value(0), IAngebotDialog::Art::NeuesAngebot);
    // The first dialog offers the property's firm.
    EXPECT_EQ(AngebotDialogStandIn::firmaVorgabe.toInt(), 1);
    // The number is circle times 10000 plus the running number: 5 * 10000 + 1 = 50001. ANNR puts
    // year and firm before it and pads it to six digits, hence 2024/1/050001.
    EXPECT_EQ(feld("ANGEBOTNR").toInt(), 50001);
    EXPECT_EQ(feld("ANNR").toString(), QStringLiteral("2024/1/050001"));
    EXPECT_EQ(feld("JAHR").toInt(), 2024);
    EXPECT_EQ(feld("DATUM").toDate(), QDate(2024, 5, 17));
    EXPECT_EQ(feld("STATUS").toString(), QStringLiteral("1"));
    EXPECT_EQ(feld("DRUCKSTATUS").toString(), QStringLiteral("0"));
    EXPECT_EQ(feld("KUNDENAME1").toString(), QStringLiteral("Huber"));
    EXPECT_EQ(feld("KUNDEVORNAME").toString(), QStringLiteral("Hans"));
    EXPECT_EQ(feld("KUNDEUIDNR").toString(), QStringLiteral("ATU123"));
    EXPECT_EQ(feld("KUNDEIBAN").toString(), QStringLiteral("AT001"));
    EXPECT_EQ(feld("BEWOHNER").toInt(), 7001);

    // The next offer starts with the values chosen for the first.
    AngebotDialogStandIn::datum = QDate(2024, 6, 1);
    // Firm and circle both change, so the presets checked below can come from nothing but this
    // second offer.
    AngebotDialogStandIn::firma = 2;
    AngebotDialogStandIn::kreis = 7;
    neu();
    AngebotDialogStandIn::datum = QDate(2024, 5, 17);
    AngebotDialogStandIn::firma = 1;
    AngebotDialogStandIn::kreis = 5;
    // The answers are back at firm 1 and circle 5 while the presets must still show the second
    // offer's values. This separates what the module remembers from what the dialog returns.
    const int drittes = neu();
    EXPECT_EQ(AngebotDialogStandIn::datumVorgabe, QDate(2024, 6, 1));
    EXPECT_EQ(AngebotDialogStandIn::firmaVorgabe.toInt(), 2);
    EXPECT_EQ(AngebotDialogStandIn::kreisVorgabe, 7);
    // The second number of firm 1 and circle 5; the offer of firm 2 made in between has left this
    // counter alone.
    EXPECT_EQ(feld("ANGEBOTNR").toInt(), 50002);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT ANNR FROM ANGEBOT WHERE FIRMA = 2")).toString(),
              QStringLiteral("2024/2/070001"));
    // Newest first.
    angebot->TAMaster->First();
    EXPECT_EQ(feld("ID").toInt(), drittes);
    EXPECT_GT(drittes, erstes);
}

// Circle 9 is answered together with Cancel, so a module that took over the values before looking
// at the button would be caught by the last check.
TEST_F(AngebotTest, ACancelledDialogCreatesNothingAndRemembersNothing)
{
    AngebotDialogStandIn::antwort = mrCancel;
    AngebotDialogStandIn::kreis = 9;
    EXPECT_EQ(angebot->CreateAngebot(QStringLiteral("AN1"), QStringLiteral("K1"), false), 0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM ANGEBOT")).toInt(), 0);
    // With nothing remembered yet the circle is still the user's default, not the 9 from the
    // cancelled dialog.
    EXPECT_EQ(angebot->LastKreis, GetRechnungskreis(false));
}

// A property without firm makes no offer of firm 0 where there is none: the offer gets the firm with the
// lowest number, the firm's number (not its key) in its number.
TEST_F(AngebotTest, AnOfferWithoutFirmGetsTheFirmWithTheLowestNumber)
{
    // Keys 1151 and 1152 differ clearly from the firm numbers 3 and 4, so an offer that took the
    // key by mistake would show 1151 in FIRMA or in ANNR.
    sql(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1151, 3)"));
    sql(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1152, 4)"));
    // A null firm and firm 0 both count as no firm. Both runs end at firm 3 and share its counter
    // for circle 5: null gets 2024/3/050001 and 0, coming second, gets 2024/3/050002.
    for (const QVariant& firma : {QVariant(), QVariant(0)}) {
        const int id = angebot->ExecAngebotErstellen(firma, QStringLiteral("AN1"), 5, QDate(2024, 5, 17),
                                                     QStringLiteral("K1"));
        EXPECT_EQ(seenOne(QStringLiteral("SELECT FIRMA || ' ' || ANNR FROM ANGEBOT WHERE ID = %1").arg(id))
                      .toString(),
                  QStringLiteral("3 2024/3/05000%1").arg(firma.isNull() ? 1 : 2));
    }
}

// Circle 1001 would give 10010001 by the usual formula. Instead the default circle is used, and
// since it has no offer yet the result ends in 0001.
TEST_F(AngebotTest, ACircleOutsideTheRangeBecomesTheUsersDefaultCircle)
{
    const int id = angebot->ExecAngebotErstellen(1, QStringLiteral("AN1"), 1001, QDate(2024, 5, 17),
                                                 QStringLiteral("K1"));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT ANGEBOTNR FROM ANGEBOT WHERE ID = %1").arg(id)).toInt(),
              GetRechnungskreis(false) * 10000 + 1);
}

// The first offer stays uncommitted, so its transaction keeps the counter row for firm 1 and
// circle 3 locked. The second attachment must then fail with a readable message instead of reading
// the old counter value and giving the same number again.
TEST_F(AngebotTest, TwoAttachmentsCreatingAtOnceNeverGetTheSameNumber)
{
    angebot->ExecAngebotErstellen(1, QStringLiteral("AN1"), 3, QDate(2024, 5, 17), QStringLiteral("K1"));
    // A second attachment to the same database file stands for another user; two transactions of
    // one module would not show this case.
    TDMDBConnect zweite;
    zweite.DB().setParams(temp->params());
    zweite.DB().attach();
    auto* trans2 = new TZPTransaction(zweite.DB(), &owner, RechnungTransactionOptions());
    std::unique_ptr<TDMAngebot> anderes(CreateDataModule<TDMAngebot>());
    anderes->SetTransaction(trans2);
    anderes->SetReadTransaction(trans2);
    try {
        anderes->ExecAngebotErstellen(1, QStringLiteral("AN1"), 3, QDate(2024, 5, 17), QStringLiteral("K1"));
        FAIL() << "the second attachment got a number while the first holds the counter";
    } catch (const EBuchungsException& e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Fehler beim Anlegen des Angebots.\r\nEin anderer Anwender hat (ev. auf "
                           "Netzwerkcomputer) für diesen Rechnungskreis soeben ein Angebot erstellt.\r\n"
                           "Nächste Angebotsnummer konnte nicht ermittelt werden!\r\nAbhilfe: Der andere "
                           "Anwender muss SPEICHERN !"));
    }
    // The order of release matters: first the open transaction is rolled back, then the module
    // that points to it goes, then the transaction itself, and the attachment last when the
    // function ends.
    if (trans2->Active()) trans2->Rollback();
    anderes.reset();
    delete trans2;
}

TEST_F(AngebotTest, ANumberAlreadyGivenIsRefusedWithItsMessage)
{
    // The counter of circle 11 lags behind an offer entered with its number (a counter row, once made, is
    // committed on its own).
    sql(QStringLiteral(
        "UPDATE OR INSERT INTO ANGEBOTSZAEHLER (JAHR, FIRMA, KREIS, LFDNR) VALUES (2024, 1, 11, 0) "
        "MATCHING (JAHR, FIRMA, KREIS)"));
    // Offer number 110001 is 11 * 10000 + 1, exactly what the counter, set back to 0, gives next.
    // The creation below therefore runs into a number that exists.
    sql(QStringLiteral(
        "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT, KUNDE) VALUES (8861, 2024, 1, 110001, "
        "'AN1', 'K1')"));
    try {
        angebot->ExecAngebotErstellen(1, QStringLiteral("AN1"), 11, QDate(2024, 5, 17), QStringLiteral("K1"));
        FAIL() << "a number given twice was accepted";
    } catch (const EBuchungsException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Angebotsnummer schon vorhanden"));
    }
}

// An offer keeps its own copy of the customer's name and address, so changing PERSON alone leaves
// the offer as it was; only RefreshAdresse brings the new name into the current row.
TEST_F(AngebotTest, RefreshAdresseCopiesTheCustomersCurrentAddress)
{
    neu();
    sql(QStringLiteral("UPDATE PERSON SET NAME1 = 'Neumann' WHERE ID = 7001"));
    angebot->RefreshAdresse();
    EXPECT_EQ(feld("KUNDENAME1").toString(), QStringLiteral("Neumann"));
}

// ---- variants

TEST_F(AngebotTest, SumsCountTheFavouredVariantAndTheLinesWithout)
{
    const int id = neu();
    zeilen(id);
    // Lines without variant count in each case: no favourite gives 10, variant 1 gives 10 + 20 =
    // 30, variant 2 gives 10 + 40 = 50.
    const struct
    {
        QVariant variante;
        double netto;
    } faelle[] = {{QVariant(), 10}, {1, 30}, {2, 50}};
    // The variant is changed through the dataset and posted; the sums are then read again by
    // Refresh, because they are calculated from the lines and not typed into the row.
    for (const auto& f : faelle) {
        angebot->TAMaster->Edit();
        angebot->TAMaster->FieldByName(QStringLiteral("VARIANTE"))->SetValue(f.variante);
        angebot->TAMaster->Post();
        angebot->TAMaster->Refresh();
        EXPECT_DOUBLE_EQ(feld("NETTO").toDouble(), f.netto) << f.variante.toString().toStdString();
        EXPECT_DOUBLE_EQ(feld("UST").toDouble(), f.netto * 0.2);
    }
}

// ---- ordering

TEST_F(AngebotTest, OrderingMakesTheAppointmentAndTheOrderOfTheFavouredVariantOnce)
{
    const int id = neu();
    zeilen(id);
    // Head text, discount, revenue group and variant are set in the table so that the order can be
    // checked for each of them; the refresh that follows brings them into the list row
    // CreateAuftrag works from.
    sql(QStringLiteral(
            "UPDATE ANGEBOT SET TEXT = 'Kopf', SKONTO = 3, ERTRAGSGRUPPE = 2, VARIANTE = 2 WHERE ID = %1")
            .arg(id));
    angebot->TAMaster->Refresh();
    AngebotDialogStandIn::datum = QDate(2024, 6, 3);
    // For an order the same answer carries the employee and not a firm: the A turns up in
    // MITARBEITER of the appointment, while the order keeps firm 1 from the offer.
    AngebotDialogStandIn::firma = QStringLiteral("A");
    angebot->CreateAuftrag();
    EXPECT_EQ(AngebotDialogStandIn::arten.last(), IAngebotDialog::Art::Auftrag);
    // The order dialog starts with today's date and not with the date of the offer or a remembered
    // one.
    EXPECT_EQ(AngebotDialogStandIn::datumVorgabe, QDate::currentDate());
    const QVariant termin = feld("TERMINID");
    ASSERT_FALSE(termin.isNull());
    // The day and 8:30 come from the dialog, as does the duration 90 in ZEIT; year and month are
    // derived from the date. REFERENZID leads back from the appointment to the offer.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT DATUM || '|' || JAHR || '|' || MONAT || '|' || MITARBEITER || '|' || "
                            "TERMINTYP || '|' || BEZEICHNUNG || '|' || TEXT || '|' || ZEIT || '|' || "
                            "REFERENZID || '|' || HK || '|' || OBJEKT FROM TERMIN WHERE ID = %1")
                 .arg(termin.toInt())),
        QVariantList{QStringLiteral("03-JUN-2024 8:30:00.0000|2024|6|A|6|Auftrag|Kopf|90|%1|N|AN1").arg(id)});
    EXPECT_EQ(
        seen(QStringLiteral("SELECT A.TERMINTYP || '|' || A.STATUS || '|' || A.TEXT || '|' || A.SKONTO || "
                            "'|' || A.ERTRAGSGRUPPE || '|' || A.KUNDE || '|' || A.FIRMA FROM AUFTRAG A WHERE "
                            "A.TERMINID = %1")
                 .arg(termin.toInt())),
        QVariantList{QStringLiteral("6|0|Kopf|3.000000000000000|2|K1|1")});
    // With variant 2 favoured the order receives the line without variant and the 40 of variant 2,
    // in the order of their line numbers; the 20 of variant 1 stays behind.
    EXPECT_EQ(seen(QStringLiteral("SELECT R.HLPREIS FROM ARBEIT R JOIN AUFTRAG A ON A.ID = R.AUFTRAGID WHERE "
                                  "A.TERMINID = %1 ORDER BY R.LFDNR")
                       .arg(termin.toInt())),
              (QVariantList{10.0, 40.0}));

    // TERMINID is filled now, and that makes the second attempt stop with a message. The count
    // below proves that no second appointment was written first.
    angebot->CreateAuftrag();
    EXPECT_EQ(boxes.value(0),
              QStringLiteral("Es wurde bereits ein Auftrag für dieses Angebot erteilt.\r\nSie "
                             "können den Termin unter \"Sonderarbeiten\" ändern."));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE REFERENZID = %1").arg(id)).toInt(),
              1);
}

// The out parameter starts at 77 so that a null afterwards shows it was really cleared; a caller
// could otherwise go on to link the offer to an appointment that does not exist. The database
// error itself must reach the caller.
TEST_F(AngebotTest, AFailedAppointmentInsertLeavesNoKeyAndPassesTheError)
{
    neu();
    QVariant termin = 77;
    // An employee code longer than the column holds.
    EXPECT_THROW(
        angebot->CreateTermin(QStringLiteral("ZU LANG"), 30, termin, QDateTime(QDate(2024, 6, 3), QTime())),
        std::exception);
    EXPECT_TRUE(termin.isNull());
}

// The order hangs on the appointment and not directly on the offer, so both ways of cancelling
// find it through TERMINID. Its status goes from 0 to 1; the order row itself is kept.
TEST_F(AngebotTest, CancellingAndDeletingCancelTheOrderOfTheAppointment)
{
    const int id = neu();
    zeilen(id);
    angebot->CreateAuftrag();
    const int termin = feld("TERMINID").toInt();
    const QString status = QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE TERMINID = %1").arg(termin);
    EXPECT_EQ(seenOne(status).toInt(), 0);
    angebot->StornoAuftrag();
    EXPECT_EQ(seenOne(status).toInt(), 1);

    // The status is put back to 0 so that the 1 after the deletion comes from Delete and not from
    // the cancellation before it.
    sql(QStringLiteral("UPDATE AUFTRAG SET STATUS = 0 WHERE TERMINID = %1").arg(termin));
    angebot->TAMaster->Delete();
    EXPECT_EQ(seenOne(status).toInt(), 1);
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT COUNT(*) FROM ANGEBOTSZEILE WHERE ANGEBOTID = %1").arg(id)).toInt(),
        0);

    // Without an appointment the offer just goes.
    neu();
    angebot->TAMaster->Delete();
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM ANGEBOT")).toInt(), 0);
}

// ---- invoicing

TEST_F(AngebotTest, InvoicingTakesTheChosenVariantAndTheLinesWithout)
{
    // The customer's way of paying is 1. With option 162 at N the extra invoice does not take it
    // over and gets 0; with J it keeps 1.
    const struct
    {
        bool bankeinzugExtra;
        const char* zahlungsart;
    } faelle[] = {{false, "0"}, {true, "1"}};
    sql(QStringLiteral("UPDATE KUNDE SET ZAHLUNGSART = '1' WHERE NUMMER = 'K1'"));
    for (const auto& f : faelle) {
        SetOption(162, f.bankeinzugExtra ? QStringLiteral("J") : QStringLiteral("N"), true);
        const int id = neu();
        zeilen(id);
        // The appointment's date, 2 April, must appear as LIEFERDATUM of the invoice, although the
        // invoice itself is dated 10 July.
        sql(QStringLiteral(
                "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP) VALUES (%1, 'AN1', '2024-04-02', 6)")
                .arg(id + 5));
        sql(QStringLiteral(
                "UPDATE ANGEBOT SET TEXT = 'Kopf', FUSSTEXT = 'Fuss', BEITEXT = 'Bei', SKONTO = 2, "
                "ERTRAGSGRUPPE = 3, VARIANTE = 1, TERMINID = %2 WHERE ID = %1")
                .arg(id)
                .arg(id + 5));
        angebot->TAMaster->Refresh();
        AngebotDialogStandIn::variante = QStringLiteral("2");
        AngebotDialogStandIn::datum = QDate(2024, 7, 10);
        ASSERT_TRUE(angebot->CreateRechnung());
        EXPECT_EQ(AngebotDialogStandIn::varianteVorgabe.toInt(), 1);
        const int rech = feld("RECHID").toInt();
        ASSERT_GT(rech, 0);
        EXPECT_EQ(
            seen(QStringLiteral("SELECT HLPREIS || '|' || VONMONAT || '|' || BISMONAT || '|' || "
                                "EXTRALEISTUNG || '|' || OBJEKT FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1 "
                                "ORDER BY LFDNR")
                     .arg(rech)),
            (QVariantList{QStringLiteral("10.00000000000000|7|7|J|AN1"),
                          QStringLiteral("40.00000000000000|7|7|J|AN1")}));
        // From 10 July follow month 7 for both ends of the period and the due date 24 July, 14
        // days later. The amounts are 10 + 40 = 50 net and 50 * 1.2 = 60 with VAT.
        EXPECT_EQ(seen(QStringLiteral(
                           "SELECT EXTRARECHNUNG || '|' || ZAHLUNGSART || '|' || VONMONAT || '|' || "
                           "BISMONAT || '|' || SAMMELNR || '|' || TEXT || '|' || FUSSTEXT || '|' || "
                           "BEITEXT || '|' || SKONTO || '|' || ERTRAGSGRUPPE || '|' || LIEFERDATUM || "
                           "'|' || FAELLIG || '|' || NETTOBETRAG || '|' || RECHNUNGSBETRAG FROM RECHNUNG "
                           "WHERE ID = %1")
                           .arg(rech)),
                  QVariantList{
                      QStringLiteral("J|%1|7|7|0|Kopf|Fuss|Bei|2.000000000000000|3|02-APR-2024|24-JUL-2024|"
                                     "50.00000000000000|60.00000000000000")
                          .arg(QString::fromLatin1(f.zahlungsart))});
        EXPECT_EQ(seenOne(QStringLiteral("SELECT RECHID FROM TERMIN WHERE ID = %1").arg(id + 5)).toInt(),
                  rech);

        // RECHID of the offer is set by now, so a second invoice is refused. The boxes are emptied
        // afterwards, because the next pass again expects its message at index 0.
        EXPECT_FALSE(angebot->CreateRechnung());
        EXPECT_EQ(boxes.value(0), QStringLiteral("Auftrag wurde bereits verrechnet!"));
        boxes.clear();
    }
}

// Tariff TX sits on the line of variant 2, the last one billed, so invoice header and first line
// are already written when the database refuses. All of it has to be undone, and the offer must
// stay free for another attempt.
TEST_F(AngebotTest, AFailingLineLeavesNoInvoice)
{
    const int id = neu();
    zeilen(id, "TX");
    AngebotDialogStandIn::variante = QStringLiteral("2");
    const QVariant vorher = seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG"));
    try {
        angebot->CreateRechnung();
        FAIL() << "a refused line made an invoice";
    } catch (const EBuchungsException& e) {
        // The clerk reads why the database refused the line.
        EXPECT_EQ(e.message(), QStringLiteral("Rechnung kann nicht erstellt werden. Zeile abgewiesen"));
    }
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG")), vorher);
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE OBJEKT = 'AN1'")).toInt(), 0);
    EXPECT_TRUE(seenOne(QStringLiteral("SELECT RECHID FROM ANGEBOT WHERE ID = %1").arg(id)).isNull());
}

// ---- print status and display

TEST_F(AngebotTest, PrintBitsAreOnlyAdded)
{
    // The new status is the old one combined bit by bit: 1 | 4 = 5 and 2 | 5 = 7. The pair 1 and 1
    // rules out plain addition, which would give 2 after printing the same thing twice.
    const struct
    {
        int erst, dann;
        const char* ergebnis;
    } faelle[] = {{1, 4, "5"}, {1, 1, "1"}, {2, 5, "7"}};
    for (const auto& f : faelle) {
        const int id = neu();
        angebot->SetDruckstatus(id, f.erst);
        angebot->SetDruckstatus(id, f.dann);
        EXPECT_EQ(seenOne(QStringLiteral("SELECT DRUCKSTATUS FROM ANGEBOT WHERE ID = %1").arg(id)).toString(),
                  QString::fromLatin1(f.ergebnis));
    }
}

// The stored price does not change with the option, just the field's display value: the first line
// has 10.00 net, and with 20 % VAT it shows 12.00 while the option is J.
TEST_F(AngebotTest, OptionBruttoRechShowsTheLineAmountGrossOrNet)
{
    const int id = neu();
    zeilen(id);
    angebot->OpenZeilen();
    auto* summe = dynamic_cast<TZPCurrencyField*>(angebot->TALeistAbr->FieldByName(QStringLiteral("SUMME")));
    ASSERT_NE(summe, nullptr);
    angebot->OptionChanged(97, QStringLiteral("J"));
    EXPECT_TRUE(summe->Brutto());
    EXPECT_DOUBLE_EQ(summe->AsFloat(), 12.0);
    angebot->OptionChanged(97, QStringLiteral("N"));
    EXPECT_FALSE(summe->Brutto());
    EXPECT_DOUBLE_EQ(summe->AsFloat(), 10.0);
}

// ---- the calendar and the wizards

TEST_F(AngebotTest, TheCalendarsOfferIsFoundByItsAppointment)
{
    // A second module beside the fixture's own, which goes on creating the offers. The unique_ptr
    // owns it; k is merely the same object seen as the calendar class.
    std::unique_ptr<TDMAngebot> kalender(modul("TDMAngebotKalender"));
    auto* k = dynamic_cast<TDMAngebotKalender*>(kalender.get());
    ASSERT_NE(k, nullptr);
    QVariantList gemeldet;
    k->OnAfterCreateRechnung = [&gemeldet](const QVariant& id) { gemeldet << id; };
    sql(QStringLiteral(
        "INSERT INTO TERMIN (ID, OBJEKT, DATUM, TERMINTYP) VALUES (8870, 'AN1', '2024-04-02', 6)"));
    k->TAMaster->ParamByName(QStringLiteral("TerminID")).SetValue(8870);
    k->TAMaster->Open();
    // No offer belongs to appointment 8870 yet, so the list is empty; invoicing answers false and
    // must not call OnAfterCreateRechnung.
    EXPECT_FALSE(k->CreateRechnung());

    const int id = neu();
    zeilen(id);
    // Lines of another tariff type are summed as type 5 here.
    sql(QStringLiteral("UPDATE ANGEBOTSZEILE SET TARIFTYP = 0 WHERE ANGEBOTID = %1").arg(id));
    sql(QStringLiteral("UPDATE ANGEBOT SET TERMINID = 8870, VARIANTE = 1 WHERE ID = %1").arg(id));
    // The offer was made and linked behind this module's back, so its list has to be reopened to
    // find it by the unchanged parameter.
    k->TAMaster->Close();
    k->TAMaster->Open();
    // Variant 1 gives 10 + 20 = 30 even though the lines now have tariff type 0.
    EXPECT_DOUBLE_EQ(k->TAMaster->FieldByName(QStringLiteral("NETTO"))->AsFloat(), 30.0);
    ASSERT_TRUE(k->CreateRechnung());
    // Exactly one report, with the ID of the new invoice; the failed attempt above left no entry
    // in the list.
    EXPECT_EQ(gemeldet, QVariantList{k->TAMaster->FieldByName(QStringLiteral("RECHID"))->Value()});
    k->CancelEdits();
}

TEST_F(AngebotTest, TheWizardLookupOpensKindsTwoToFive)
{
    sql(QStringLiteral(
        "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, OBJEKT, KUNDENAME1, KUNDESTRASSE, KUNDEORT) "
        "VALUES (8890, 2024, 1, 10001, 'AN1', 'Huber', 'Gasse', 'Wien')"));
    // The lookup module is not given the fixture's transaction, so the offer has to be committed
    // before it can be read there.
    trans->Commit();
    const TLookupModuleCreator create =
        ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZAngebot"));
    ASSERT_TRUE(create);
    std::unique_ptr<TDMWZBasis> wz(create(nullptr));
    // The order of the cases counts. Kind 1 sets its statement but leaves the dataset closed; the
    // unknown kind 9 leaves it closed too and keeps the statement of kind 5, which ran just
    // before.
    const struct
    {
        int art;
        bool offen;
        const char* sqlBeginn;
    } faelle[] = {{1, false, "SELECT Jahr, Firma, AngebotNr"},
                  {2, true, "SELECT Objekt FROM ANGEBOT"},
                  {3, true, "SELECT KundeName1"},
                  {4, true, "SELECT DISTINCT KundeStrasse"},
                  {5, true, "Select DISTINCT KundeOrt"},
                  {9, false, "Select DISTINCT KundeOrt"}};
    for (const auto& f : faelle) {
        wz->PrepareMaster(f.art);
        EXPECT_EQ(wz->TAMaster->Active(), f.offen) << f.art;
        EXPECT_TRUE(wz->TAMaster->SelectSQL().startsWith(QString::fromLatin1(f.sqlBeginn))) << f.art;
        if (f.offen) EXPECT_EQ(wz->TAMaster->RecordCount(), 1) << f.art;
    }
    wz.reset();
    // The committed row outlives the transaction, and other tests expect an empty ANGEBOT table,
    // so it is deleted and the deletion committed as well.
    sql(QStringLiteral("DELETE FROM ANGEBOT WHERE ID = 8890"));
    trans->Commit();
}
