// The invoice header module on a schema database: the status texts and amounts of the invoice lists, the
// line prices with the months the invoice is totalled with, the take-over into the journal and the lines a
// taken-over invoice no longer gets. Its lines read the invoice lines here, as the invoice creation has
// them.
#include "billing/core/DatenExecRechnung.h"
#include "billing/core/DatenRechnungBasis.h"
#include "billing/core/tests/RechnungTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace {

constexpr const char* kKopfZeilen[] = {
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME) VALUES ('TK1', 'Kehrung', 5, 164)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9651, 'TK1', "
    "0, "
    "'01.01.2024', 40, 0)",
};

// The module with the statements of the invoice lines, as the invoice creation gives them.
class RechnungKopfZeilen : public TDMRechnungBasis
{
public:
    explicit RechnungKopfZeilen(QObject* owner = nullptr) : TDMRechnungBasis(owner)
    {
        const QString spalten = QStringLiteral(
            "SELECT LA.ID, LA.RECHNUNG, LA.OBJEKT, LA.KONTONAME, LA.TARIF, LA.TARIFBEZ, LA.TARIFTYP, "
            "LA.ISBRUTTO, "
            "LA.DETAILTEXT, LA.HLPREIS, LA.NLPREIS, LA.MINDESTPREIS, LA.ANZAHL, LA.ZUSCHLAG, LA.STK, LA.GM, "
            "LA.EINHEITHL, LA.EINHEITNL, LA.LFDNR, LA.EKPREIS, LA.EKNEBENPREIS, LA.VONMONAT, LA.BISMONAT, "
            "KN.BEZEICHNUNG AS KontoBezeichnung, KN.NUMMER AS Kontonr, KN.KONTOART, KN.UST_PROZ "
            "FROM LEISTUNGSABRECHNUNG LA LEFT JOIN Kontoname KN ON LA.Kontoname=KN.ID ");
        TALeistAbr->SetSelectSQL(spalten + QStringLiteral("WHERE LA.Rechnung=:ID ORDER BY LA.LFDNR, LA.ID"));
        TALeistAbr->SetRefreshSQL(spalten + QStringLiteral("WHERE LA.ID = :OLD_ID"));
        TALeistAbr->SetInsertSQL(QStringLiteral(
            "INSERT INTO LEISTUNGSABRECHNUNG (ID, RECHNUNG, OBJEKT, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, "
            "ISBRUTTO, DETAILTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, "
            "EINHEITNL, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (:ID, :RECHNUNG, :OBJEKT, :KONTONAME, :TARIF, "
            ":TARIFBEZ, :TARIFTYP, :ISBRUTTO, :DETAILTEXT, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, "
            ":ZUSCHLAG, "
            ":STK, :GM, :EINHEITHL, :EINHEITNL, :LFDNR, :EKPREIS, :EKNEBENPREIS)"));
        TALeistAbr->SetUpdateSQL(QString());
        TALeistAbr->SetDeleteSQL(QStringLiteral("DELETE FROM LEISTUNGSABRECHNUNG WHERE ID = :OLD_ID"));
        TALeistAbr->OnNewRecord = [this](data::DataSet& line) {
            line.FieldByName(QStringLiteral("RECHNUNG"))
                ->SetValue(TAMaster->FieldByName(QStringLiteral("ID"))->Value());
            line.FieldByName(QStringLiteral("OBJEKT"))
                ->SetValue(TAMaster->FieldByName(QStringLiteral("OBJEKT"))->Value());
        };
    }
    int CreateFromVorlage(const QString&) override { return 0; }
};

class RechnungBasis : public RechnungTest
{
public:
    static void SetUpTestSuite()
    {
        RechnungTest::SetUpTestSuite();
        for (const char* sql : kKopfZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<RechnungKopfZeilen> kopf;

    void SetUp() override
    {
        RechnungTest::SetUp();
        kopf.reset(CreateDataModule<RechnungKopfZeilen>());
    }
    void TearDown() override
    {
        kopf->CancelEdits();
        if (kopf->Trans->Active()) kopf->Trans->Rollback();
        kopf.reset();
        RechnungTest::TearDown();
    }

    // In the module's own transaction.
    QVariantList im(const QString& sql)
    {
        if (!kopf->Trans->Active()) kopf->Trans->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *kopf->Trans, sql);
    }
    // The invoices of the property, open with their lines.
    void oeffne(const char* objekt)
    {
        kopf->TAMaster->Close();
        kopf->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QString::fromLatin1(objekt));
        kopf->OpenAll();
    }
    data::Field* f(const char* name) { return kopf->TAMaster->FieldByName(QString::fromLatin1(name)); }
    data::Field* z(const char* name) { return kopf->TALeistAbr->FieldByName(QString::fromLatin1(name)); }
    // A header of the property written directly, with its share.
    void kopfzeile(int id, const QString& spalten, const QString& werte, const char* objekt = "O4")
    {
        im(QStringLiteral("INSERT INTO RECHNUNG (ID, JAHR, FIRMA, KUNDE, %1) VALUES (%2, 2025, 1, 'K2', %3)")
               .arg(spalten)
               .arg(id)
               .arg(werte));
        im(QStringLiteral("INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG) VALUES ('%1', %2)")
               .arg(QString::fromLatin1(objekt))
               .arg(id));
    }
    // A new invoice of O3 through the module's procedures, months as given.
    int rechnung(int von, int bis)
    {
        QVariant id;
        kopf->DMExecRechnung->ExecRechnungErstellen(QStringLiteral("O3"), QStringLiteral("K1"), QVariant(),
                                                    2025, von, bis, 1, QDateTime(QDate(2025, 3, 12), QTime()),
                                                    QDateTime(), 0, 0, QVariant(), 5, true, id);
        return id.toInt();
    }
    void zeile(int RechID, double hlPreis, int tariftyp, double ekPreis = 0, int von = 0, int bis = 0)
    {
        im(QStringLiteral(
               "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KONTONAME, TARIFTYP, ISBRUTTO, "
               "HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, ANZAHL, ZUSCHLAG, EKPREIS, EKNEBENPREIS, "
               "VONMONAT, BISMONAT) VALUES (GEN_ID(G$ID, 1), 'O3', %1, 164, %2, 0, %3, 0, 0, 1, 0, 1, "
               "0, %4, 0, %5, %6)")
               .arg(RechID)
               .arg(tariftyp)
               .arg(hlPreis)
               .arg(ekPreis)
               .arg(von)
               .arg(bis));
    }
};

} // namespace

// The status text of every status, print state and e-mail permission the lists tell apart; "A" (exported)
// and other texts are "any other".
TEST_F(RechnungBasis, StatusTexts)
{
    struct Case
    {
        int id;
        const char* status;
        int druck;
        const char* erlaubnis;
        const char* text;
    };
    const Case cases[] = {
        {9601, "0", 0, "NULL", "Gelöscht"},      {9602, "1", 1, "0", "Erstellt Gedr."},
        {9603, "1", 0, "128", "EMailrechnung"},  {9604, "1", 0, "1", "EMailrechnung"},
        {9605, "1", 0, "16384", "Erstellt"},     {9606, "1", 0, "NULL", "Erstellt"},
        {9607, "3", 0, "1", "Korrigiert"},       {9608, "3", 2, "0", "Korr. Gedr."},
        {9609, "7", 3, "16385", "Storniert"},    {9610, "9", 0, "16385", "Ungedruckt"},
        {9611, "9", 1, "16385", "PDF erstellt"}, {9612, "9", 1, "16384", "PDF+Druck"},
        {9613, "9", 1, "0", "Gedruckt"},         {9614, "A", 0, "0", "Ungedruckt"},
        {9615, "A", 1, "16384", "PDF+Druck"},    {9616, "2", 1, "129", "Gedruckt"},
        {9617, "A", 1, "NULL", "Gedruckt"},
    };
    for (const Case& k : cases)
        kopfzeile(k.id, QStringLiteral("STATUS, DRUCKSTATUS, KUNDEEMAILPERMISSION"),
                  QStringLiteral("'%1', %2, %3")
                      .arg(QString::fromLatin1(k.status))
                      .arg(k.druck)
                      .arg(QString::fromLatin1(k.erlaubnis)));
    oeffne("O4");
    for (const Case& k : cases) {
        ASSERT_TRUE(kopf->TAMaster->Locate(QStringLiteral("ID"), k.id)) << k.id;
        EXPECT_EQ(f("StrStatus")->AsString(), QString::fromUtf8(k.text)) << k.id;
    }
}

// 120.00 with arrears of 30.00, interest 2.50 and fees 5.00; fees and interest booked 4.00 and 1.50.
TEST_F(RechnungBasis, TheAmountsOfTheInvoiceLists)
{
    kopfzeile(9621,
              QStringLiteral("RECHNUNGSBETRAG, NETTOBETRAG, UST, RUECKSTAND, VERZUGSZINSEN, MAHNSPESEN"),
              QStringLiteral("120, 100, 20, 30, 2.5, 5"));
    im(QStringLiteral(
        "INSERT INTO RECHNUNGSKONTO (ID, RK_MAHNSPESEN, RK_VERZUGSZINSEN) VALUES (9621, 4, 1.5)"));
    oeffne("O4");
    ASSERT_TRUE(kopf->TAMaster->Locate(QStringLiteral("ID"), 9621));
    struct Case
    {
        const char* feld;
        double betrag;
    };
    const Case cases[] = {{"Brutto", 120},       {"Endbetrag", 150}, {"Spesen", 7.5},
                          {"Mahnbetrag", 127.5}, {"Offen", 157.5},   {"SpesenHaben", 5.5}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(f(k.feld)->AsFloat(), k.betrag) << k.feld;
}

// A yearly price of 120.00 (type 3): a line without months of its own on an invoice of months 4 to 6 is
// priced with three months; a yearly fee of months 1 to 3 on an invoice of March alone with its own three
// months, as the invoice totals it.
TEST_F(RechnungBasis, ALineIsPricedWithTheMonthsTheInvoiceBills)
{
    struct Case
    {
        const char* name;
        int kopfVon, kopfBis, zeileVon, zeileBis;
        double preis, ekSumme;
    };
    const Case cases[] = {
        {"Monate des Kopfes", 4, 6, 0, 0, 30, 15},
        {"eigene Monate", 3, 3, 1, 3, 30, 15},
        {"ein Monat", 3, 3, 0, 0, 10, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int id = rechnung(k.kopfVon, k.kopfBis);
        zeile(id, 120, 3, 60, k.zeileVon, k.zeileBis);
        kopf->RefreshRechnung(id, QStringLiteral("O3"));
        oeffne("O3");
        ASSERT_TRUE(kopf->TAMaster->Locate(QStringLiteral("ID"), id));
        ASSERT_EQ(kopf->TALeistAbr->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(z("Preis")->AsFloat(), k.preis);
        EXPECT_DOUBLE_EQ(z("EKSumme")->AsFloat(), k.ekSumme);
        // the line shows what the invoice bills
        EXPECT_DOUBLE_EQ(f("NETTO")->AsFloat(), k.preis);
        kopf->TAMaster->Close();
        kopf->Trans->Rollback();
    }
}

// The take-over posts pending edits first, books the current invoice, reads its row again and returns the
// gross; an invoice with a debit booking and an empty header give 0 and book nothing.
TEST_F(RechnungBasis, TakeOverRechnung)
{
    oeffne("O2");
    EXPECT_TRUE(kopf->TakeOverRechnung().isZero());

    const int id = rechnung(1, 3);
    zeile(id, 100, 5);
    kopf->RefreshRechnung(id, QStringLiteral("O3"));
    oeffne("O3");
    ASSERT_TRUE(kopf->TAMaster->Locate(QStringLiteral("ID"), id));
    EXPECT_DOUBLE_EQ(f("SOLL")->AsFloat(), 0.0);
    kopf->TAMaster->Edit();
    f("TEXT")->SetValue(QStringLiteral("Kehrung März"));

    EXPECT_EQ(kopf->TakeOverRechnung(), Currency::fromInt(120));
    EXPECT_EQ(im(QStringLiteral("SELECT TEXT, UEBERNOMMEN FROM RECHNUNG WHERE ID = %1").arg(id)),
              (QVariantList{"Kehrung März", "J"}));
    EXPECT_DOUBLE_EQ(f("SOLL")->AsFloat(), 120.0);
    EXPECT_DOUBLE_EQ(f("SALDO")->AsFloat(), 120.0);
    EXPECT_EQ(f("UEBERNOMMEN")->AsString(), QStringLiteral("J"));

    const QVariant buchungen = im(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).value(0);
    EXPECT_TRUE(kopf->TakeOverRechnung().isZero());
    EXPECT_EQ(im(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")).value(0), buchungen);
}

// A tariff line is added while nothing is debited on the invoice, and not once it is taken over.
TEST_F(RechnungBasis, ATakenOverInvoiceGetsNoTariffLine)
{
    const int id = rechnung(1, 3);
    zeile(id, 100, 5);
    kopf->RefreshRechnung(id, QStringLiteral("O3"));
    oeffne("O3");
    ASSERT_TRUE(kopf->TAMaster->Locate(QStringLiteral("ID"), id));
    kopf->AddTarifZeile(QStringLiteral("TK1"));
    EXPECT_EQ(kopf->TALeistAbr->RecordCount(), 2);
    kopf->RefreshRechnung(id, QStringLiteral("O3"));
    kopf->TAMaster->Refresh();

    ASSERT_EQ(kopf->TakeOverRechnung(), Currency::fromInt(168));
    kopf->AddTarifZeile(QStringLiteral("TK1"));
    EXPECT_EQ(kopf->TALeistAbr->RecordCount(), 2);
    EXPECT_EQ(im(QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG WHERE RECHNUNG = %1").arg(id))
                  .value(0)
                  .toInt(),
              2);
}

// The invoicing procedures belong to the module and work in its transaction, also in one it is given.
TEST_F(RechnungBasis, TheProceduresWorkInTheModulesTransaction)
{
    EXPECT_EQ(kopf->DMExecRechnung->parent(), kopf.get());
    EXPECT_EQ(kopf->DMExecRechnung->Transaction(), kopf->Transaction());
    TZPTransaction other(connection->DB(), nullptr);
    kopf->SetTransaction(&other);
    EXPECT_EQ(kopf->DMExecRechnung->Transaction(), &other);
    EXPECT_EQ(kopf->DMExecRechnung->SPUebernehmen->Transaction(), &other);
    kopf->SetTransaction(kopf->Trans);
}
