// The work-order module on a schema database: creation with running numbers, the statuses the database
// and the module write, the list's computed fields, copying an order, the appointment messages, and
// billing an order through a stand-in of "Neue Rechnung erstellen" with the real invoice writer behind it.
#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/IAuftragFenster.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include "customers/objects/ObjektLeistungSeams.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/firebird/FbError.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Properties of 2024 (firm 0): AU1 sweeps T10 (10.00 net) in January, AU2 has nothing to bill, AU3 takes
// the extra work of the regular invoice, AU4 sweeps in January (no date yet) and on 12 March.
const FixtureObjekt kAuftragObjekte[] = {
    {"AU1", "K1", {{"T10", "K1"}}},
    {"AU2", "K1", {}},
    {"AU3", "K1", {{"T10", "K1"}}},
    {"AU4", "K1", {{"T10", "K1", "TFTFFFFFFFFF", nullptr, "++1203"}}},
};

// The invoice module of a property as the property module hands it in.
class RechnungObjektStandIn : public TDMRechnungErstellen, public IRechnungObjekt
{
public:
    explicit RechnungObjektStandIn(QObject* owner = nullptr) : TDMRechnungErstellen(owner) {}
    IPreisEngine* GetPreise() override { return nullptr; }
    bool CreateRechnungEinzeln(data::DataSet*, int) override { return false; }
    // The base class has a member of the same name as this override; without the qualifier the
    // name would mean this function itself.
    bool RechnungenErstellt() const override { return TDMRechnung::RechnungenErstellt; }
    // Hands on the ID the real invoice writer stored last, so the order module learns which
    // invoice it has just made.
    QVariant AktuelleRechnungID() override { return LastRechID; }
    QVariantList MahnungIDs() override { return {}; }
    void SetExtraRechnung(bool) override {}
};

// "Neue Rechnung erstellen" as the test answers it.
class DialogStandIn : public IAuftragRechnungDialog
{
public:
    // Static for the same reason as the counter: the module creates the dialog through the factory
    // and destroys it again, so answers and counts must live outside the object.
    static inline int antwort = mrOk;
    static inline QDate datum;
    static inline int gezeigt = 0;
    static inline QVariant firmaVorgabe;

    void SetFirmen(data::DataSet*) override {}
    void SetDatum(const QDate&) override {}
    // Firm and circle are kept as preset and returned unchanged by Firma() and Kreis(), like a
    // user who confirms what is proposed. The date is the exception: the preset is ignored and the
    // test's own date returned.
    void SetFirma(const QVariant& Firma) override { firmaVorgabe = Firma; }
    void SetKreis(int Kreis) override { m_kreis = Kreis; }
    // Counts before answering, so a cancelled dialog counts as shown too.
    int ShowModal() override
    {
        ++gezeigt;
        return antwort;
    }
    QDate Datum() const override { return datum; }
    QVariant Firma() const override { return firmaVorgabe; }
    int Kreis() const override { return m_kreis; }

private:
    int m_kreis = 0;
};

// The order window as far as the module sees it.
class FensterStandIn : public QWidget, public IAuftragFenster
{
public:
    // A counter shared by all instances, because the window is made by the window registry and the
    // test gets no pointer to it.
    static inline int gezeigt = 0;
    void SetAuftragModule(TDMAuftrag*) override {}
    void Zeigen() override { ++gezeigt; }
};

class AuftragTest : public RechnungErstellenTestBasis
{
public:
    // Creates the four properties once for the suite; they are read by every test and changed by
    // none. The running ID gives AU1 to AU4 the values 7601 to 7604.
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
        int id = 7600;
        for (const FixtureObjekt& o : kAuftragObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
    }

    TDMAuftrag* auftrag = nullptr;
    // Must outlive the order module, which is handed this pointer; TearDown therefore deletes the
    // order module first.
    RechnungObjektStandIn* rechnung = nullptr;

    void SetUp() override
    {
        RechnungErstellenTestBasis::SetUp();
        // The orders an earlier test created (and committed) and their numbering start anew.
        for (const char* sql : {"DELETE FROM AUFTRAG", "DELETE FROM AUFTRAGSZAEHLER"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
        SetOption(92, 14, true);
        // The year 2024 is fixed in the join, so the master row always gives the customer of the
        // working year, whatever today's date is.
        objektDS->SetSelectSQL(QStringLiteral(
            "SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE, O.FIRMA FROM OBJEKT O "
            "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = 2024 WHERE O.NUMMER = :NUMMER"));
        RegisterTariffDocumentsClasses();
        DialogStandIn::antwort = mrOk;
        DialogStandIn::datum = QDate(2024, 5, 17);
        DialogStandIn::gezeigt = 0;
        FensterStandIn::gezeigt = 0;
        RegisterAuftragRechnungDialog([](QObject*) -> std::unique_ptr<IAuftragRechnungDialog> {
            return std::make_unique<DialogStandIn>();
        });
        // Made before the order module because it is handed in right after that one exists. Both
        // get the same transaction, so the invoice and the order's new status are written, or
        // undone, together.
        rechnung = CreateDataModule<RechnungObjektStandIn>(&owner);
        rechnung->SetTransaction(trans);
        rechnung->SetReadTransaction(trans);
        auftrag = dynamic_cast<TDMAuftrag*>(CreateModuleOfClass(QStringLiteral("TDMAuftrag"), &owner));
        ASSERT_NE(auftrag, nullptr);
        auftrag->SetTransaction(trans);
        auftrag->SetReadTransaction(trans);
        // The module is known here as TDMAuftrag; the setter belongs to the interface
        // IAuftragModule, hence the cast across to it.
        dynamic_cast<IAuftragModule*>(auftrag)->SetRechnungModule(rechnung);
        auftrag->MSMaster->SetDataSet(objektDS);
    }
    // Window class and dialog factory are global and would otherwise reach the next test. Then
    // edits are dropped, the order module goes, after it the invoice module it points to, and the
    // base with the transaction last.
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFOAuftrag"));
        RegisterAuftragRechnungDialog(nullptr);
        if (auftrag) auftrag->CancelEdits();
        delete auftrag;
        auftrag = nullptr;
        delete rechnung;
        rechnung = nullptr;
        RechnungErstellenTestBasis::TearDown();
    }

    // Runs a statement in the test's transaction (rolled back after the test).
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
    // The property's orders, the order ID current.
    void liste(const char* nummer, const QVariant& id = QVariant())
    {
        // Selects the property first and then closes and reopens the list, so that rows written by
        // sql() just before are really read. Without the reopening a test would check old values.
        objekt(nummer);
        auftrag->TAMaster->Close();
        auftrag->OpenAuftraege();
        if (id.isValid()) ASSERT_TRUE(auftrag->TAMaster->Locate(QStringLiteral("ID"), id));
    }
    // Returns the value from the current list row, calculated fields such as AnzStatus or
    // AbrMonate included, which no table holds.
    QVariant feld(const char* name)
    {
        return auftrag->TAMaster->FieldByName(QString::fromLatin1(name))->Value();
    }
    // An order of 2024 of the property with one line of a net price on account 150 (20 % VAT).
    int neuerAuftrag(const char* nummer, int id, double netto, int status = 2, int termintyp = 0,
                     const QVariant& bezahlt = QVariant(), int bisMonat = 5)
    {
        // The same month goes into VONMONAT and BISMONAT. If no payment is given, BEZAHLT becomes
        // a real SQL null, which the module must tell from a payment of 0; ISBRUTTO 0 makes the
        // line's price net.
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, BEZAHLT, "
                "VONMONAT, BISMONAT, ISBRUTTO, TEXT) VALUES (%1, 2024, '%2', 'K1', 1, %3, %4, %5, %6, %6, "
                "0, 'Kopftext')")
                .arg(id)
                .arg(QString::fromLatin1(nummer))
                .arg(status)
                .arg(termintyp)
                .arg(bezahlt.isValid() ? bezahlt.toString() : QStringLiteral("NULL"))
                .arg(bisMonat));
        // A net price of 0 means an order without any line, for tests that add lines themselves or
        // need none. The line's key is the order's plus one; net 40 comes to 48 with VAT, the
        // amount many billing tests expect.
        if (netto != 0)
            sql(QStringLiteral(
                    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, "
                    "HLPREIS, NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EXTRA) VALUES (%1, %2, 150, "
                    "'T5', 5, 'Zusatzarbeit', %3, 0, 1, 0, 1, 0, 1, 'N')")
                    .arg(id + 1)
                    .arg(id)
                    .arg(netto));
        return id;
    }
};

} // namespace

// ---- creation

TEST_F(AuftragTest, WithoutACustomerNothingIsCreated)
{
    objekt("AU1");
    // An empty customer number is refused before anything is written: the result is 0, the message
    // appears and the property still has no order.
    EXPECT_EQ(auftrag->CreateAuftrag(QStringLiteral("AU1"), QString(), false, QVariant()), 0);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !")});
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = 'AU1'")).toInt(), 0);
}

TEST_F(AuftragTest, NewOrdersTakeTheNextNumberOfYearAndFirmAndTheirAppointment)
{
    // The appointment supplies month 7 and type 3, which the second order has to take over.
    sql(QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG) VALUES "
                       "(7651, 'AU1', 2024, 7, '2024-07-03', 3, 'Messung')"));
    objekt("AU1");
    const int erster = auftrag->CreateAuftrag(QStringLiteral("AU1"), QStringLiteral("K1"), false, QVariant());
    const int zweiter = auftrag->CreateAuftrag(QStringLiteral("AU1"), QStringLiteral("K2"), false, 7651);
    ASSERT_GT(erster, 0);
    ASSERT_GT(zweiter, erster);
    // The list is open again on the property's orders.
    EXPECT_EQ(auftrag->TAMaster->RecordCount(), 2);
    // Read from left to right, the first row is number 1, customer K1, status 0 and no type,
    // appointment or month, the nulls shown as 0 by COALESCE. The second counts on to 2 and
    // carries type 3, appointment 7651 and month 7. Both are net and of 2024.
    EXPECT_EQ(seen(QStringLiteral(
                  "SELECT AUFTRAGSNR || ' ' || KUNDE || ' ' || STATUS || ' ' || TERMINTYP || ' ' "
                  "|| COALESCE(TERMINID, 0) || ' ' || COALESCE(BISMONAT, 0) || ' ' || ISBRUTTO || ' "
                  "' || JAHR FROM AUFTRAG WHERE OBJEKT = 'AU1' ORDER BY ID")),
              (QVariantList{"1 K1 0 0 0 0 0 2024", "2 K2 0 3 7651 7 0 2024"}));
    // Creating an order does not commit it; the user can still discard it together with other
    // changes.
    EXPECT_TRUE(auftrag->UpdatesPending());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AuftragTest, ShownANewOrderOpensInTheOrderWindow)
{
    objekt("AU1");
    // Without the window the user learns that it is not there; the order is made all the same.
    EXPECT_GT(auftrag->CreateAuftrag(QStringLiteral("AU1"), QStringLiteral("K1"), true, QVariant()), 0);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    // From here on the window class is known; TearDown removes it again.
    RegisterWindowClass(QStringLiteral("TFOAuftrag"),
                        [](QWidget*) -> QWidget* { return new FensterStandIn; });
    const int id = auftrag->CreateAuftrag(QStringLiteral("AU1"), QStringLiteral("K1"), true, QVariant());
    // Shown once for two orders, since the first had no window to open. The new order is the
    // current row, which is what the window would edit.
    EXPECT_EQ(FensterStandIn::gezeigt, 1);
    EXPECT_EQ(feld("ID").toInt(), id);
}

// A property without firm makes no order of firm 0 where there is none: the order gets the firm with the
// lowest number, as its invoice would.
TEST_F(AuftragTest, AnOrderWithoutFirmGetsTheFirmWithTheLowestNumber)
{
    // The keys 1151 and 1152 lie far from the numbers 3 and 4, so the check for 3 also shows that
    // the firm's number was stored and not its key.
    sql(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1151, 3)"));
    sql(QStringLiteral("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (1152, 4)"));
    const int id =
        auftrag->ExecAuftragErstellen(0, QStringLiteral("AU1"), QVariant(), QVariant(), QStringLiteral("K1"));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT FIRMA FROM AUFTRAG WHERE ID = %1").arg(id)).toInt(), 3);
}

// Orders are numbered by a counter row per year and firm. As long as one transaction has raised
// the counter without committing, a second attachment must be refused, otherwise both would
// receive the same number.
TEST_F(AuftragTest, TwoAttachmentsNeverGetOneNumberTwice)
{
    // This order is committed first so that the counter row of firm 7 exists for both attachments.
    // The next one takes number 2 and leaves its transaction open, which locks that row.
    auftrag->ExecAuftragErstellen(7, QStringLiteral("AU1"), QVariant(), QVariant(), QStringLiteral("K1"));
    trans->Commit();
    const int erster =
        auftrag->ExecAuftragErstellen(7, QStringLiteral("AU1"), QVariant(), QVariant(), QStringLiteral("K1"));

    TDMDBConnect andere;
    andere.DB().setParams(temp->params());
    andere.DB().attach();
    // Declared between the attachment and the module on purpose: locals are destroyed in reverse,
    // so the module goes first, then its transaction, then the attachment.
    TZPTransaction andereTrans(andere.DB(), nullptr);
    std::unique_ptr<TDMAuftrag> zweiter(CreateDataModule<TDMAuftrag>());
    zweiter->SetTransaction(&andereTrans);
    zweiter->SetReadTransaction(&andereTrans);
    // The program's connection is the first one: the second user's statement works on its own.
    zweiter->SPAuftragErstellen->SetDatabase(&andere.DB());
    try {
        zweiter->ExecAuftragErstellen(7, QStringLiteral("AU1"), QVariant(), QVariant(), QStringLiteral("K1"));
        FAIL() << "the other attachment's counter row is locked";
    } catch (const EBuchungsException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fehler beim Anlegen des Auftrags."));
    }
    // The refused attempt is rolled back before the first user's commit releases the counter. The
    // repeated call then starts afresh and sees the counter at 2.
    if (andereTrans.Active()) andereTrans.Rollback();
    trans->Commit();
    const int dritter =
        zweiter->ExecAuftragErstellen(7, QStringLiteral("AU1"), QVariant(), QVariant(), QStringLiteral("K1"));
    andereTrans.Commit();
    // The numbers 2 and 3 follow without a gap: the refused attempt has used none up.
    EXPECT_EQ(committed(QStringLiteral(
                            "SELECT AUFTRAGSNR FROM AUFTRAG WHERE FIRMA = 7 AND ID IN (%1, %2) ORDER BY ID")
                            .arg(erster)
                            .arg(dritter)),
              (QVariantList{"2", "3"}));
    // The unique index refuses a number given twice by other means.
    EXPECT_THROW(temp->db().executeImmediate(QStringLiteral(
                     "INSERT INTO AUFTRAG (ID, JAHR, FIRMA, AUFTRAGSNR) VALUES (7699, 2024, 7, '2')")),
                 fb::Error);
}

// ---- statuses

TEST_F(AuftragTest, StatusTexts)
{
    struct Fall
    {
        QVariant status, statusID;
        const char* text;
    };
    // The status ID of the finished appointment matters just for status 0, where 103 and 102
    // replace the text with the reason nothing was done. At status 2 the same 103 is ignored. A
    // status without a text, like 10, and a null status give an empty string.
    const Fall faelle[] = {
        {0, {}, "Auftrag erstellt"},
        {0, 103, "Nicht zuhause"},
        {0, 102, "Auftrag verweigert"},
        {2, 103, "Auftrag ausgeführt"},
        {4, {}, "Verrechnung mit nächster Kehrgebühr"},
        {8, {}, "Auftrag NICHT verrechnet"},
        {9, {}, "Auftrag BAR verrechnet"},
        {10, {}, ""},
        {{}, {}, ""},
    };
    // StatusText is static and depends on its two arguments alone, so no order row is needed.
    for (const Fall& f : faelle)
        EXPECT_EQ(TDMAuftrag::StatusText(f.status, f.statusID), QString::fromUtf8(f.text)) << f.text;
}

// The statuses here are written by the database when ERLEDIGTID of the appointment is set; the
// module merely shows them. That keeps orders right whichever program records the work.
TEST_F(AuftragTest, RecordingTheWorkOfAnAppointmentMarksItsOrders)
{
    struct Fall
    {
        int statusVorher;
        const char* bezahlt;
        int statusID;
        int statusNachher;
        const char* text;
    };
    // Work done gives 3 if an amount was paid and 2 if not: 25 leads to 3, while 0 counts as
    // unpaid and turns 3 back to 2. Status IDs 103 and 102 mean no work was done and reset to 0,
    // even from 2. Statuses 4 and 8 concern billing already decided and stay as they are.
    const Fall faelle[] = {
        {0, "NULL", 1, 2, "Auftrag ausgeführt"},
        {0, "25", 1, 3, "Auftrag bar bezahlt"},
        {3, "0", 1, 2, "Auftrag ausgeführt"},
        {0, "25", 103, 0, "Nicht zuhause"},
        {2, "NULL", 102, 0, "Auftrag verweigert"},
        {4, "NULL", 1, 4, "Verrechnung mit nächster Kehrgebühr"},
        {8, "NULL", 1, 8, "Auftrag NICHT verrechnet"},
    };
    int id = 7700;
    for (const Fall& f : faelle) {
        // Each case uses three keys, the appointment, the order and the record of the work: 7710,
        // 7711 and 7712 in the first pass. Steps of ten keep the cases apart.
        id += 10;
        sql(QStringLiteral(
                "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (%1, 'AU1', "
                "2024, 3, '2024-03-04', 3)")
                .arg(id));
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, TERMINID, BEZAHLT) VALUES (%1, "
                "2024, 'AU1', 'K1', %2, %3, %4)")
                .arg(id + 1)
                .arg(f.statusVorher)
                .arg(id)
                .arg(QString::fromLatin1(f.bezahlt)));
        sql(QStringLiteral(
                "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, STATUSID) VALUES (%1, 'AU1', 2024, "
                "'2024-03-04', %2)")
                .arg(id + 2)
                .arg(f.statusID));
        // This update is the event under test; inserting the record of the work alone does not
        // link it to the appointment.
        sql(QStringLiteral("UPDATE TERMIN SET ERLEDIGTID = %1 WHERE ID = %2").arg(id + 2).arg(id));
        liste("AU1", id + 1);
        EXPECT_EQ(feld("STATUS").toInt(), f.statusNachher) << f.text;
        EXPECT_EQ(feld("AnzStatus").toString(), QString::fromUtf8(f.text));
        // Orders with status 0 to 3 are linked to the record of the work as well; beyond that the
        // link stays null, which toInt() turns into 0.
        const bool verknuepft = f.statusVorher <= 3;
        EXPECT_EQ(feld("ERLEDIGTID").toInt(), verknuepft ? id + 2 : 0) << f.text;
    }
}

TEST_F(AuftragTest, StatusChangesOfTheModule)
{
    struct Fall
    {
        int vorher;
        const char* bezahlt;
        void (TDMAuftrag::*schritt)();
        int nachher;
    };
    // Leaving status 8 needs the payment to find the way back: with 12 paid the order returns to
    // 3, without payment to 2. Any other status, 9 included, goes to 8 whether paid or not. Status
    // 5 belongs to an order already on an invoice, so SetStatusMitKehrung leaves it alone, while
    // StornoAuftrag sets even 6 to 1.
    const Fall faelle[] = {
        {8, "12", &TDMAuftrag::ToggleNichtVerrechnet, 3}, {8, "NULL", &TDMAuftrag::ToggleNichtVerrechnet, 2},
        {9, "12", &TDMAuftrag::ToggleNichtVerrechnet, 8}, {2, "NULL", &TDMAuftrag::ToggleNichtVerrechnet, 8},
        {3, "NULL", &TDMAuftrag::SetStatusMitKehrung, 4}, {5, "NULL", &TDMAuftrag::SetStatusMitKehrung, 5},
        {6, "NULL", &TDMAuftrag::StornoAuftrag, 1},
    };
    int id = 7800;
    for (const Fall& f : faelle) {
        ++id;
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, BEZAHLT) VALUES (%1, 2024, 'AU1', "
                "'K1', %2, %3)")
                .arg(id)
                .arg(f.vorher)
                .arg(QString::fromLatin1(f.bezahlt)));
        // The step acts on the current row, so the list is reopened on this order before each
        // call.
        liste("AU1", id);
        (auftrag->*f.schritt)();
        EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = %1").arg(id)).toInt(),
                  f.nachher)
            << id;
    }
}

TEST_F(AuftragTest, LineTariffTypesTheOrderDoesNotPriceAreReplaced)
{
    neuerAuftrag("AU1", 7850, 0);
    liste("AU1", 7850);
    // Each pair is the tariff type entered and the one stored: 16, 24 and 27 become 0, 23 becomes
    // 4 and 25 becomes 6. The pairs 17 and 5 check that other types pass unchanged.
    const int faelle[][2] = {{16, 0}, {24, 0}, {27, 0}, {23, 4}, {25, 6}, {17, 17}, {5, 5}};
    for (const auto& f : faelle) {
        auftrag->TALeistAbr->Append();
        auftrag->TALeistAbr->FieldByName(QStringLiteral("TARIF"))->SetValue(QStringLiteral("T5"));
        auftrag->TALeistAbr->FieldByName(QStringLiteral("TARIFTYP"))->SetValue(f[0]);
        auftrag->TALeistAbr->Post();
        // Looks into the table by the line's own ID, because the dataset alone would not prove
        // that the replaced type was written and not just displayed.
        EXPECT_EQ(seenOne(QStringLiteral("SELECT TARIFTYP FROM ARBEIT WHERE ID = %1")
                              .arg(auftrag->TALeistAbr->FieldByName(QStringLiteral("ID"))->AsInteger()))
                      .toInt(),
                  f[1])
            << f[0];
    }
}

TEST_F(AuftragTest, AnOrderIsCopiedForAnotherCustomerWithEveryLine)
{
    objekt("AU1");
    // Without an order remembered by SaveSchemaTexte there is nothing to copy, so the result is 0
    // and no empty order is made.
    EXPECT_EQ(auftrag->CreateFromVorlage(QStringLiteral("K2")), 0) << "nothing remembered";
    neuerAuftrag("AU1", 7860, 40);
    // Fills columns that neuerAuftrag leaves at null or at their usual value, so that a column
    // forgotten in the copy makes a difference below.
    sql(QStringLiteral("UPDATE ARBEIT SET KBID = 76011, KEHRTAG = '0403', MITARBEITER = 'A', EXTRA = 'J', "
                       "RECHNUNGSTEXT = 'RT', EINHEITHL = 'Stk', EKPREIS = 3 WHERE AUFTRAGID = 7860"));
    liste("AU1", 7860);
    // The qualified name calls the implementation of TDMBasisRechnung directly; it remembers the
    // current order, 7860, as the source of the copy.
    auftrag->TDMBasisRechnung::SaveSchemaTexte();
    const int neu = auftrag->CreateFromVorlage(QStringLiteral("K2"));
    ASSERT_GT(neu, 0);
    ASSERT_NE(neu, 7860);
    // The columns are joined to one text per line. In SQL a single null makes the whole text null,
    // so a column lost in the copy shows up as a null where the source has its text.
    const QString zeilen = QStringLiteral(
        "SELECT KONTONAME || TARIF || TARIFTYP || BEZEICHNUNG || HLPREIS || KBID || KEHRTAG || MITARBEITER "
        "|| "
        "EXTRA || RECHNUNGSTEXT || EINHEITHL || EKPREIS || LFDNR FROM ARBEIT WHERE AUFTRAGID = %1");
    EXPECT_EQ(seen(zeilen.arg(neu)), seen(zeilen.arg(7860)));
    EXPECT_EQ(
        seen(QStringLiteral("SELECT KUNDE || ' ' || CAST(TEXT AS VARCHAR(20)) FROM AUFTRAG WHERE ID = %1")
                 .arg(neu)),
        QVariantList{"K2 Kopftext"});
    // After copying, the list stands on the new order, so the user goes on with the copy and does
    // not change the source by mistake.
    EXPECT_EQ(feld("ID").toInt(), neu);
}

TEST_F(AuftragTest, TyingAnOrderToAnotherAppointmentAsksFirst)
{
    neuerAuftrag("AU1", 7870, 0);
    sql(QStringLiteral("UPDATE AUFTRAG SET TERMINID = 1 WHERE ID = 7870"));
    liste("AU1", 7870);
    // The module is not called directly: it reacts to a program message, sent here as another part
    // of the program would send it, with the appointment's ID as its value.
    const auto zuordnen = [](int termin) { SendProgramMessage(MSG_TERMIN_ZUORDNEN, termin, nullptr); };
    // The order already belongs to appointment 1. Answering No to the question must leave it
    // there.
    answer = mrNo;
    zuordnen(2);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT TERMINID FROM AUFTRAG WHERE ID = 7870")).toInt(), 1);
    EXPECT_EQ(boxes.size(), 1);
    // The order is tied to appointment 1 already, so there is nothing to change and nothing to
    // ask; the number of boxes stays at one.
    zuordnen(1);
    EXPECT_EQ(boxes.size(), 1) << "the same appointment asks nothing";
    answer = mrYes;
    zuordnen(2);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT TERMINID FROM AUFTRAG WHERE ID = 7870")).toInt(), 2);
    // Index 1 is the question from the confirmed change; index 0 is the one answered with No.
    EXPECT_EQ(boxes.value(1),
              QStringLiteral("Auftrag ist bereits einem anderen Termin zugeordnet!\r\nWollen Sie "
                             "wirklich den Termin für den Auftrag ändern?"));
    // With the list closed nothing is tied.
    auftrag->TAMaster->Close();
    zuordnen(3);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT TERMINID FROM AUFTRAG WHERE ID = 7870")).toInt(), 2);
}

TEST_F(AuftragTest, TheListShowsBillingMonthsAndTheColourOfTheWork)
{
    // Flag, invoice ID and expected text: an extra invoice and a partial invoice are shown by
    // name, while a regular one, flag N, shows its months 3 to 5 as "3-5".
    const char* arten[][3] = {
        {"J", "7881", "Extrarechnung"}, {"X", "7882", "Teilrechnung"}, {"N", "7883", "3-5"}};
    for (const auto& a : arten)
        sql(QStringLiteral(
                "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT, EXTRARECHNUNG) VALUES "
                "(%1, 2024, 1, 'K2', 3, 5, '%2')")
                .arg(QString::fromLatin1(a[1]), QString::fromLatin1(a[0])));
    sql(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT) VALUES (7884, 2024, 1, "
        "'K2', 3, 5)"));
    // Sets the flag to null explicitly, whatever the insert left in it, for the case of an invoice
    // without any flag.
    sql(QStringLiteral("UPDATE RECHNUNG SET EXTRARECHNUNG = NULL WHERE ID = 7884"));
    // Each invoice gets one order with a key ten higher, 7881 with 7891 up to 7884 with 7894. The
    // orders name customer K1 and the invoices K2, so the list shows which of the two it takes.
    for (int rechnung : {7881, 7882, 7883, 7884})
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, RECHNUNGID) VALUES (%1, 2024, "
                "'AU1', 'K1', 6, %2)")
                .arg(rechnung + 10)
                .arg(rechnung));
    for (const auto& a : arten) {
        liste("AU1", QString::fromLatin1(a[1]).toInt() + 10);
        EXPECT_EQ(feld("AbrMonate").toString(), QString::fromUtf8(a[2]));
        EXPECT_EQ(feld("KUNDE").toString(), QStringLiteral("K2")) << "the invoice's customer";
    }
    liste("AU1", 7894);
    // A null flag is not treated as N: the months stay empty although the invoice has 3 and 5.
    EXPECT_TRUE(feld("AbrMonate").toString().isEmpty());

    // Two colours per type of appointment, one for open and one for finished work; distinct values
    // make the change between them visible.
    sql(QStringLiteral("UPDATE TERMINTYPEN SET FARBE = 255, FARBEERLEDIGT = 65280 WHERE ID = 3"));
    sql(QStringLiteral("INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, TERMINTYP) VALUES (7895, 'AU1', 2024, "
                       "'2024-04-02', 3)"));
    sql(QStringLiteral(
        "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, TERMINID, TERMINTYP) VALUES (7896, "
        "2024, 'AU1', 'K1', 0, 7895, 3)"));
    liste("AU1", 7896);
    EXPECT_EQ(feld("AnzeigeFarbe").toInt(), 255);
    EXPECT_EQ(feld("AnzeigeDatum").toDate(), QDate(2024, 4, 2));
    EXPECT_EQ(feld("Kehrmonat").toString(), QStringLiteral("Extraarbeit"));
    sql(QStringLiteral("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM) VALUES (7897, 'AU1', 2024, "
                       "'2024-04-05')"));
    // Once the work is recorded, the list changes both values together: the colour from 255 to
    // 65280 and the date from the planned 2 April to 5 April, when the work was done.
    sql(QStringLiteral("UPDATE TERMIN SET ERLEDIGTID = 7897 WHERE ID = 7895"));
    liste("AU1", 7896);
    EXPECT_EQ(feld("AnzeigeFarbe").toInt(), 65280);
    EXPECT_EQ(feld("AnzeigeDatum").toDate(), QDate(2024, 4, 5));
}

// ---- billing

TEST_F(AuftragTest, ExtraWorkGoesIntoAnOpenInvoiceOfThePropertyWithoutDialog)
{
    // The invoice is a fitting target: same firm and customer as the order, months 1 to 5
    // including the order's month 5, not cancelled, and print status 0. The row in
    // OBJEKTABRECHNUNG ties it to the property.
    sql(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT, UEBERNOMMEN, DRUCKSTATUS) "
        "VALUES (7901, 2024, 1, 'K1', 1, 5, 'N', 0)"));
    sql(QStringLiteral("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('AU1', 7901)"));
    neuerAuftrag("AU1", 7910, 40);
    liste("AU1", 7910);
    // False here does not mean failure: the order was added to an existing invoice and no new one
    // was made. The status 5 together with the ID 7901 shows that it is billed.
    EXPECT_FALSE(auftrag->CreateRechnung(false));
    EXPECT_EQ(DialogStandIn::gezeigt, 0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS || ' ' || RECHNUNGID FROM AUFTRAG WHERE ID = 7910")),
              QVariant("5 7901"));
    EXPECT_EQ(seen(QStringLiteral("SELECT TARIFBEZ || ' ' || EXTRALEISTUNG || ' ' || BISMONAT FROM "
                                  "LEISTUNGSABRECHNUNG WHERE RECHNUNG = 7901")),
              QVariantList{"Zusatzarbeit J 5"});
    // The total is calculated again after the line was added: 40.00 * 1.2 = 48.00.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = 7901")).toDouble(),
              48.0);
}

// Work paid on site is not added to the property's open invoice, which the customer pays by transfer or
// direct debit: it gets a cash invoice of its own through the invoice dialog.
TEST_F(AuftragTest, WorkPaidOnSiteGetsACashInvoiceOfItsOwnBesideAnOpenInvoice)
{
    sql(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT, UEBERNOMMEN, DRUCKSTATUS) "
        "VALUES (7904, 2024, 1, 'K1', 1, 5, 'N', 0)"));
    sql(QStringLiteral("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('AU1', 7904)"));
    // Status 3 with 48 paid marks work settled on site. Apart from that the order is like the one
    // in the test before, so the payment alone decides between the open invoice and a new one.
    neuerAuftrag("AU1", 7913, 40, 3, 0, 48);
    liste("AU1", 7913);
    EXPECT_TRUE(auftrag->CreateRechnung(false));
    EXPECT_EQ(DialogStandIn::gezeigt, 1);
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = 7904")).toInt(), 0);
    const QVariant rechnung = seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 7913"));
    ASSERT_FALSE(rechnung.isNull());
    EXPECT_NE(rechnung.toInt(), 7904);
    EXPECT_EQ(auftrag->LastRechnungID.toInt(), rechnung.toInt());
    // Status 6 stands for an invoice made from the order itself, in contrast to the 5 of an order
    // that was added to another invoice.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 7913")).toInt(), 6);
    // Way of paying 2 is the cash invoice. The amount is compared in cents, so 48.00 becomes 4800
    // and the digits of the column type do not matter.
    EXPECT_EQ(
        seenOne(QStringLiteral(
                    "SELECT ZAHLUNGSART || ' ' || ROUND(RECHNUNGSBETRAG * 100) FROM RECHNUNG WHERE ID = %1")
                    .arg(rechnung.toInt()))
            .toString(),
        QStringLiteral("2 4800"));
}

// A price entered in the gross display makes the order gross: its line goes into the invoice with the
// gross flag, so 12.99 gross stays 12.99 and does not come out as 10.83 net plus 2.17 VAT.
TEST_F(AuftragTest, ALineEnteredGrossGoesIntoTheInvoiceAsGross)
{
    sql(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT, UEBERNOMMEN, DRUCKSTATUS) "
        "VALUES (7903, 2024, 1, 'K1', 1, 5, 'N', 0)"));
    sql(QStringLiteral("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('AU1', 7903)"));
    neuerAuftrag("AU1", 7912, 0);
    // The gross display has to be on before the price is entered, because it decides how the 12.99
    // is understood when the line is posted.
    auftrag->OptionChanged(97, QStringLiteral("J"));
    liste("AU1", 7912);
    data::DataSet* zeilen = auftrag->TALeistAbr;
    if (!zeilen->Active()) zeilen->Open();
    zeilen->Append();
    zeilen->FieldByName(QStringLiteral("TARIFBEZ"))->SetAsString(QStringLiteral("Reparatur"));
    zeilen->FieldByName(QStringLiteral("KONTONAME"))->SetAsInteger(150);
    // Entered as a user would type it in the gross display. Treated as net and converted, it would
    // be rounded to 10.83, and with 2.17 VAT the invoice would come to 13.00, one cent too much.
    zeilen->FieldByName(QStringLiteral("HLPREIS"))->SetAsFloat(12.99);
    zeilen->Post();
    // Posting the line has switched the whole order to gross; the flag belongs to the order, not
    // to the single line.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT ISBRUTTO FROM AUFTRAG WHERE ID = 7912")).toInt(), 1);
    liste("AU1", 7912);
    EXPECT_FALSE(auftrag->CreateRechnung(false));
    EXPECT_EQ(seen(QStringLiteral("SELECT ISBRUTTO FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = 7903")),
              QVariantList{1});
    // The total equals the price entered, with no detour over a rounded net amount.
    EXPECT_DOUBLE_EQ(
        seenOne(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = 7903")).toDouble(), 12.99);
}

TEST_F(AuftragTest, ACancelledInvoiceOfThePropertyTakesNoExtraWork)
{
    // The same invoice as in the tests above except for status 7, cancelled. That alone must keep
    // the extra work out of it.
    sql(QStringLiteral(
        "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, VONMONAT, BISMONAT, UEBERNOMMEN, DRUCKSTATUS, STATUS) "
        "VALUES (7902, 2024, 1, 'K1', 1, 5, 'N', 0, '7')"));
    sql(QStringLiteral("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('AU1', 7902)"));
    neuerAuftrag("AU1", 7911, 40);
    liste("AU1", 7911);
    auftrag->CreateRechnung(false);
    // the order goes the ordinary way (the invoice dialog), not into the cancelled invoice
    EXPECT_EQ(DialogStandIn::gezeigt, 1);
    EXPECT_EQ(
        seenOne(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = 7902")).toInt(), 0);
    EXPECT_NE(seenOne(QStringLiteral("SELECT RECHNUNGID FROM AUFTRAG WHERE ID = 7911")), QVariant(7902));
}

TEST_F(AuftragTest, ACashPaymentThatDiffersAddsALineSoTheInvoiceMatchesIt)
{
    struct Fall
    {
        const char* bezahlt;
        const char* zeile;
        double gesamt;
    };
    // The order comes to 48.00. Paying 50.00 adds a line of 2.00 named Barverrechnung, paying
    // 46.00 one of minus 2.00 named Barnachlass. The half cent of 48.005 is no difference, and a
    // payment of 0.01 adds no line either, although 47.99 is missing.
    const Fall faelle[] = {
        {"0.01", nullptr, 48.0},
        {"48.005", nullptr, 48.0},
        {"50.00", "Barverrechnung", 50.0},
        {"46.00", "Barnachlass", 46.0},
    };
    int id = 7920;
    for (const Fall& f : faelle) {
        id += 10;
        // Removes the invoice of the case before, so that each case starts with a property without
        // an invoice.
        sql(QStringLiteral(
            "DELETE FROM RECHNUNG WHERE ID IN (SELECT RECHNUNG FROM OBJEKTABRECHNUNG WHERE OBJEKT = "
            "'AU2')"));
        neuerAuftrag("AU2", id, 40, 3, 0, QString::fromLatin1(f.bezahlt));
        liste("AU2", id);
        ASSERT_TRUE(auftrag->CreateRechnung(false)) << f.bezahlt;
        const int rechnung = auftrag->LastRechnungID.toInt();
        ASSERT_GT(rechnung, 0);
        // Both names begin with Bar, so one query finds either line; for the first two cases the
        // result has to be empty.
        EXPECT_EQ(
            seen(QStringLiteral("SELECT TARIFBEZ FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1 AND TARIFBEZ "
                                "STARTING WITH 'Bar'")
                     .arg(rechnung)),
            f.zeile ? QVariantList{QString::fromLatin1(f.zeile)} : QVariantList{})
            << f.bezahlt;
        EXPECT_DOUBLE_EQ(
            seenOne(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = %1").arg(rechnung))
                .toDouble(),
            f.gesamt)
            << f.bezahlt;
        EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = %1").arg(id)).toInt(), 6);
    }
}

// Work paid in cash on site is billed with a cash invoice: a customer who pays by direct debit does not
// have it collected a second time; work not paid on site keeps the customer's way of paying.
TEST_F(AuftragTest, AnInvoiceOfWorkPaidOnSiteIsACashInvoice)
{
    sql(QStringLiteral("UPDATE KUNDE SET ZAHLUNGSART = '1' WHERE NUMMER = 'K1'"));
    struct Fall
    {
        int id;
        const char* bezahlt;
        const char* zahlungsart;
    };
    // Both orders have status 3 and differ in the amount paid alone, so it is the payment and not
    // the status that turns the invoice into a cash invoice, 2, or leaves the customer's way of
    // paying, 1.
    const Fall faelle[] = {{7940, "48", "2"}, {7945, nullptr, "1"}};
    for (const Fall& f : faelle) {
        sql(QStringLiteral(
            "DELETE FROM RECHNUNG WHERE ID IN (SELECT RECHNUNG FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'AU2')"));
        neuerAuftrag("AU2", f.id, 40, 3, 0,
                     f.bezahlt ? QVariant(QString::fromLatin1(f.bezahlt)) : QVariant());
        liste("AU2", f.id);
        ASSERT_TRUE(auftrag->CreateRechnung(false)) << f.id;
        EXPECT_EQ(
            seenOne(QStringLiteral(
                        "SELECT ZAHLUNGSART || ':' || ROUND(RECHNUNGSBETRAG) FROM RECHNUNG WHERE ID = %1")
                        .arg(auftrag->LastRechnungID.toInt()))
                .toString(),
            QStringLiteral("%1:48").arg(QString::fromLatin1(f.zahlungsart)))
            << f.id;
    }
    sql(QStringLiteral("UPDATE KUNDE SET ZAHLUNGSART = '0' WHERE NUMMER = 'K1'"));
}

TEST_F(AuftragTest, WithoutCashInvoicesACashOrderIsSettledWithoutInvoice)
{
    // With this option at J no invoice is written for cash, so a paid order has to be closed by
    // its status alone.
    SetOption(271, QStringLiteral("J"), true);
    neuerAuftrag("AU2", 7960, 40, 3, 0, 48);
    liste("AU2", 7960);
    // An arbitrary earlier ID: it must still be there afterwards, since no new invoice has been
    // made that could replace it.
    auftrag->LastRechnungID = 4711;
    EXPECT_TRUE(auftrag->CreateRechnung(false));
    EXPECT_EQ(auftrag->LastRechnungID.toInt(), 4711);
    // Status 9 is shown as "Auftrag BAR verrechnet". CreateRechnung answers true although there is
    // no invoice, because the order is settled.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 7960")).toInt(), 9);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'AU2'")).toInt(),
              0);
}

TEST_F(AuftragTest, BilledOrOrdersBeyondTheStatusAreRefused)
{
    struct Fall
    {
        int status;
        const char* rechnung;
        int jahr;
        const char* meldung;
    };
    // Three separate reasons to refuse: an invoice is already linked; the status is past billing
    // even without an invoice; or the order belongs to 2023 while the working year is 2024. The
    // last order would otherwise be ready for billing with its status 2.
    const Fall faelle[] = {
        {6, "7971", 2024, "Auftrag wurde bereits verrechnet!"},
        {4, "NULL", 2024, "Auftragsstatus wurde bereits auf \"Verrechnet\" gestellt!"},
        {2, "NULL", 2023,
         "Für die Abrechnung muss das Bearbeitungsjahr eingestellt werden, in dem der Auftrag erledigt "
         "wurde."},
    };
    sql(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE) VALUES (7971, 2024, 1, 'K1')"));
    int id = 7972;
    for (const Fall& f : faelle) {
        ++id;
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, STATUS, RECHNUNGID) VALUES (%1, %2, 'AU2', "
                "'K1', %3, %4)")
                .arg(id)
                .arg(f.jahr)
                .arg(f.status)
                .arg(QString::fromLatin1(f.rechnung)));
        liste("AU2", id);
        // Cleared in every pass, so the comparison below covers exactly one message of this case.
        boxes.clear();
        EXPECT_FALSE(auftrag->CreateRechnung(false));
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(f.meldung)});
        EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = %1").arg(id)).toInt(),
                  f.status);
    }
    // All three are refused before the invoice dialog opens.
    EXPECT_EQ(DialogStandIn::gezeigt, 0);
}

TEST_F(AuftragTest, TheInvoiceBearsTheChosenDateDueAfterThePaymentTerm)
{
    neuerAuftrag("AU2", 7980, 40);
    liste("AU2", 7980);
    // The date of the answer, not the preset, must reach the invoice. With 14 days to pay, 3 June
    // leads to the due date 17 June.
    DialogStandIn::datum = QDate(2024, 6, 3);
    ASSERT_TRUE(auftrag->CreateRechnung(false));
    // A date of the working year passes without a question, whatever day it is today.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG WHERE ID = %1").arg(auftrag->LastRechnungID.toInt());
    EXPECT_EQ(seenOne(QStringLiteral("SELECT DATUM") + rechnung).toDate(), QDate(2024, 6, 3));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT FAELLIG") + rechnung).toDate(), QDate(2024, 6, 17));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT EXTRARECHNUNG || ' ' || FIRMA") + rechnung), QVariant("J 1"));
    // After Cancel the order keeps status 2 and can be billed later; nothing may have been written
    // before the dialog was confirmed.
    DialogStandIn::antwort = mrCancel;
    neuerAuftrag("AU1", 7985, 40);
    liste("AU1", 7985);
    EXPECT_FALSE(auftrag->CreateRechnung(false));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 7985")).toInt(), 2);
}

TEST_F(AuftragTest, TheDateChosenInTheDialogIsChecked)
{
    neuerAuftrag("AU2", 7990, 40);
    liste("AU2", 7990);
    // A date outside the working year: the invoice module asks, and No bills nothing.
    DialogStandIn::datum = QDate(2025, 4, 1);
    answer = mrNo;
    EXPECT_FALSE(auftrag->CreateRechnung(false));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'AU2'")).toInt(),
              0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 7990")).toInt(), 2);
}

TEST_F(AuftragTest, DirectBillingWithoutInvoiceModuleChecksTheDateByTheWorkingYear)
{
    // Without the invoice module there is nobody to ask, so the order module has to judge the date
    // by its own rule.
    dynamic_cast<IAuftragModule*>(auftrag)->SetRechnungModule(nullptr);
    struct Fall
    {
        QDate datum;
        bool verrechnet;
    };
    // The cases lie at the edges of the rule for 2024: 28 February of the next year still passes
    // and 1 March does not, while the last day of the year before is too early.
    const Fall faelle[] = {{QDate(2024, 12, 30), true},
                           {QDate(2025, 2, 28), true},
                           {QDate(2025, 3, 1), false},
                           {QDate(2023, 12, 31), false}};
    int id = 8000;
    for (const Fall& f : faelle) {
        id += 10;
        neuerAuftrag("AU2", id, 40);
        liste("AU2", id);
        // Midnight of the day, since the limits concern whole days; the due date is simply 14 days
        // later.
        const QDateTime tag(f.datum, QTime(0, 0));
        EXPECT_EQ(auftrag->CreateRechnungDirekt(5, tag, tag.addDays(14)), f.verrechnet)
            << f.datum.toString().toStdString();
        EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = %1").arg(id)).toInt(),
                  f.verrechnet ? 6 : 2);
    }
    // A refused date is reported by the return value alone, no box appears.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AuftragTest, SweepOrders)
{
    // Unpaid: the regular invoice up to the order's month bills the property's sweep and the order with it.
    sql(QStringLiteral(
        "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, VONMONAT, BISMONAT) "
        "VALUES (8101, 2024, 'AU1', 'K1', 1, 2, 1, 1, 1)"));
    // This order has no lines of its own: what is billed is the January sweep of AU1, and the
    // order is closed along with it.
    liste("AU1", 8101);
    ASSERT_TRUE(auftrag->CreateRechnung(true));
    const int regulaer = auftrag->LastRechnungID.toInt();
    ASSERT_GT(regulaer, 0);
    // Status 5, as for every order that goes along on an invoice not made from its own lines; the
    // flag N below confirms a regular invoice.
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS || ' ' || RECHNUNGID FROM AUFTRAG WHERE ID = 8101")),
              QVariant(QStringLiteral("5 %1").arg(regulaer)));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT EXTRARECHNUNG FROM RECHNUNG WHERE ID = %1").arg(regulaer)),
              QVariant("N"));

    // Nothing left to bill: the order waits for the next sweep invoice.
    sql(QStringLiteral(
        "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, VONMONAT, BISMONAT) "
        "VALUES (8102, 2024, 'AU2', 'K1', 1, 2, 1, 1, 1)"));
    liste("AU2", 8102);
    // AU2 has no sweep to bill, so no invoice comes about and LastRechnungID is null. The call
    // still succeeds, because the order has been put to status 4 for the next sweep invoice.
    ASSERT_TRUE(auftrag->CreateRechnung(true));
    EXPECT_TRUE(auftrag->LastRechnungID.isNull());
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 8102")).toInt(), 4);

    // Paid in cash: billed from the order on the day the work was done; a sweep still open before that
    // day makes it extra work.
    struct Fall
    {
        const char* objekt;
        int id;
        int termintyp;
    };
    // AU2 has no sweep before 12 March, so its order stays type 1. AU4 still has its January sweep
    // open, so the work done in March cannot stand for it and the type becomes 1001.
    const Fall faelle[] = {{"AU2", 8110, 1}, {"AU4", 8120, 1001}};
    for (const Fall& f : faelle) {
        sql(QStringLiteral("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM) VALUES (%1, '%2', 2024, "
                           "'2024-03-12')")
                .arg(f.id + 5)
                .arg(QString::fromLatin1(f.objekt)));
        // Status 3, type 1, 48 paid, month 3: a sweep paid on site, with a line of net 40 that
        // matches the payment, so no balancing line is needed.
        neuerAuftrag(f.objekt, f.id, 40, 3, 1, 48, 3);
        sql(QStringLiteral("UPDATE AUFTRAG SET ERLEDIGTID = %1 WHERE ID = %2").arg(f.id + 5).arg(f.id));
        liste(f.objekt, f.id);
        // The call passes 17 May, yet the invoice is dated 12 March, the day in TERMINERLEDIGT:
        // money taken on site belongs to the day it was taken.
        ASSERT_TRUE(auftrag->CreateRechnungDirekt(5, tag(2024, 5, 17), tag(2024, 6, 1))) << f.id;
        const QString verrechnet =
            QStringLiteral(" FROM AUFTRAG A JOIN RECHNUNG R ON R.ID = A.RECHNUNGID WHERE A.ID = %1")
                .arg(f.id);
        EXPECT_EQ(seenOne(QStringLiteral("SELECT A.STATUS || ' ' || A.TERMINTYP") + verrechnet),
                  QVariant(QStringLiteral("6 %1").arg(f.termintyp)));
        EXPECT_EQ(seenOne(QStringLiteral("SELECT R.DATUM") + verrechnet).toDate(), QDate(2024, 3, 12));
    }
}

TEST_F(AuftragTest, AnUnpaidSweepOrderUnderAMasterWithoutPropertyRowIsLeftAsItIs)
{
    // As under the calendar: the orders follow an appointment, whose row names no property.
    sql(QStringLiteral("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM) VALUES (8305, 'AU1', 2024, "
                       "'2024-03-12')"));
    sql(QStringLiteral("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, VONMONAT, "
                       "BISMONAT, TERMINID) "
                       "VALUES (8301, 2024, 'AU1', 'K1', 1, 2, 1, 1, 1, 8305)"));
    // A master that knows the appointment's ID and property but has no customer or firm column,
    // unlike the property row of the other tests.
    TZPDataSet termine;
    termine.SetDatabase(&connection->DB());
    termine.SetTransaction(trans);
    termine.SetSelectSQL(QStringLiteral("SELECT ID, OBJEKT FROM TERMINERLEDIGT WHERE ID = 8305"));
    termine.Open();
    auftrag->MSMaster->SetDataSet(&termine);
    // Switches the list from the property to the appointment; it has to happen before the list is
    // opened, and the order is found because its TERMINID equals the master's ID 8305.
    auftrag->SelectByTerminID();
    auftrag->OpenAuftraege();
    ASSERT_TRUE(auftrag->TAMaster->Locate(QStringLiteral("ID"), 8301));
    // The regular invoice needs a property row, which this master does not have. The call ends
    // without error or message, and the order keeps status 2 so that it can be billed from the
    // property later.
    EXPECT_TRUE(auftrag->CreateRechnungDirekt(5, tag(2024, 5, 17), tag(2024, 6, 1)));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS FROM AUFTRAG WHERE ID = 8301")).toInt(), 2);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'AU1'")).toInt(),
              0);
    // The dataset is a local variable while the module lives until TearDown, so the link is cut
    // before the dataset disappears.
    auftrag->MSMaster->SetDataSet(nullptr);
}

TEST_F(AuftragTest, ExtraWorkLeftForTheNextSweepInvoiceIsBilledWithItsLines)
{
    // Status 4 marks extra work that waits for the next sweep invoice; its one line is 5.00 net.
    neuerAuftrag("AU3", 8201, 5, 4);
    erstellen();
    // The regular invoice is made by the invoice module without the order module taking part, so
    // collecting waiting orders is the invoice writer's task. The order then moves from 4 to 5.
    ASSERT_TRUE(
        dm->CreateRechnung(objekt("AU3"), 12, Currency(), tag(2024, 5, 17), tag(2024, 6, 1), false, 5));
    const int rechnung = dm->LastRechID.toInt();
    ASSERT_GT(rechnung, 0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT STATUS || ' ' || RECHNUNGID FROM AUFTRAG WHERE ID = 8201")),
              QVariant(QStringLiteral("5 %1").arg(rechnung)));
    // The sweep's own line is filtered out by EXTRALEISTUNG, so exactly the order's line remains.
    EXPECT_EQ(seen(QStringLiteral("SELECT TARIFBEZ FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1 AND "
                                  "EXTRALEISTUNG = 'J'")
                       .arg(rechnung)),
              QVariantList{"Zusatzarbeit"});
    // 10.00 for the sweep and 5.00 for the extra work, at 20 %.
    EXPECT_DOUBLE_EQ(
        seenOne(QStringLiteral("SELECT RECHNUNGSBETRAG FROM RECHNUNG WHERE ID = %1").arg(rechnung))
            .toDouble(),
        18.0);
}

TEST_F(AuftragTest, AFailedBillingLeavesNoHalfInvoiceAndTheOrderAsItWas)
{
    // The fixture's database refuses every invoice line of tariff TX, after the header was written.
    neuerAuftrag("AU2", 8301, 40, 3, 0, 50);
    sql(QStringLiteral("UPDATE ARBEIT SET TARIF = 'TX' WHERE AUFTRAGID = 8301"));
    liste("AU2", 8301);
    EXPECT_ANY_THROW(auftrag->CreateRechnung(false));
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM OBJEKTABRECHNUNG WHERE OBJEKT = 'AU2'")).toInt(),
              0);
    EXPECT_EQ(seenOne(QStringLiteral("SELECT COUNT(*) FROM ARBEIT WHERE AUFTRAGID = 8301")).toInt(), 1)
        << "no cash line stays";
    EXPECT_EQ(seenOne(QStringLiteral(
                  "SELECT STATUS || ' ' || COALESCE(RECHNUNGID, 0) FROM AUFTRAG WHERE ID = 8301")),
              QVariant("3 0"));
    // The list row shows the old status as well; the table alone being right would leave the user
    // with a wrong display.
    EXPECT_EQ(feld("STATUS").toInt(), 3);
}

TEST_F(AuftragTest, ATemplateFillsAnOrderInTheDatabase)
{
    // The template carries the head data, the row in MUSTER_PREIS its single line with price 5 and
    // quantity 2.
    sql(QStringLiteral(
        "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, ERTRAGSGRUPPE, SKONTO) VALUES (8401, "
        "'Kamin', 'Mustertext', 3, 2)"));
    sql(QStringLiteral(
        "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, HLPREIS, "
        "ANZAHL, STK, GM, ZUSCHLAG, LFDNR) VALUES (8402, 8401, 150, 'T5', 'Überprüfung', 5, 5, 1, 2, "
        "0, 0, 1)"));
    neuerAuftrag("AU1", 8403, 0);
    // Calls the database procedure directly with order and template, without the module, so a
    // mistake found here lies in the database.
    sql(QStringLiteral("EXECUTE PROCEDURE Auftrag_Aus_Musterrechnung(8403, 8401)"));
    // Text, revenue group 3 and discount 2 are copied to the order, which also remembers the
    // template's ID.
    EXPECT_EQ(seenOne(QStringLiteral(
                  "SELECT CAST(TEXT AS VARCHAR(20)) || ' ' || ERTRAGSGRUPPE || ' ' || "
                  "CAST(SKONTO AS INTEGER) || ' ' || MUSTERRECHNUNGID FROM AUFTRAG WHERE ID = 8403")),
              QVariant("Mustertext 3 2 8401"));
    // The line's text moves from TARIFBEZ of the template to BEZEICHNUNG of the order, as the two
    // tables name this column differently; price 5 and quantity 2 stay the same.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT BEZEICHNUNG || ' ' || TARIF || ' ' || CAST(HLPREIS AS INTEGER) || ' ' || "
                            "CAST(STK AS INTEGER) FROM ARBEIT WHERE AUFTRAGID = 8403")),
        QVariantList{QStringLiteral("Überprüfung T5 5 2")});
}
