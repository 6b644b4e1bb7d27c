// The invoice line base module on a real database, through its own statements on the invoice templates:
// the fill-in of a line from a tariff, the free line, the account's VAT, the header's sums and margin,
// running numbers, the tariff filter, gross display, and the header texts carried from one template to
// another. A module with other statements (a header without some texts, lines with an invoice text)
// shows that the rules ask the data sets for their fields.
#include "billing/core/DatenBasisRechnung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/TDMFIBVater.h"
#include "foundation/prices/PriceWrappers.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/INeuArtikelDialog.h"
#include "shell/interfaces/WindowFactory.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Accounts 150 and 164 (20 %) are base rows; 9160 is a 10 % revenue account with a leading zero.
const char* const kBasisZeilen[] = {
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9160, '04020', 'Erlöse 10', "
    "1, 10)",
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (9, 'Sonder')",
    "INSERT INTO RABATTGRUPPE (ID, KURZBEZEICHNUNG, RABATT) VALUES (9201, 'R25', 25)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, FILTERNR, EINHEITHL) VALUES ('T26', 'Kehrung "
    "SBG', 26, 164, 3, 'Stk')",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, FILTERNR) VALUES ('T24', 'Überprüfung OÖ', 24, "
    "164, 7)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, FILTERNR) VALUES ('T150', 'Kehrgebühr', 0, 150, "
    "5)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, RABATTID, EKPREIS, EKNEBENPREIS, EINHEITHL, "
    "EINHEITNL, ARTTXT1, ARTTXT3, TEXT) VALUES ('ART1', 'Rauchrohr', 5, 9160, 9201, 0, 0, 'm', 'Stk', "
    "'Rohr', 'verzinkt', 'Detail Rohr')",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, RABATTID, EKPREIS) VALUES ('ART2', 'Kaminhaube', "
    "5, 164, 9201, 12)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME) VALUES ('TBAD', 'Falscher Typ', 30, 164)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, AKTIVIERT) VALUES ('ALT', 'Alt', 0, 164, 'N')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9401, 'T26', "
    "0, '01.01.2024', 50, 5)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9402, 'T24', "
    "0, '01.01.2024', 60, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9403, 'T150', "
    "0, '01.01.2024', 70, 7)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9404, 'ART1', "
    "0, '01.01.2020', 80, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9405, 'ART1', "
    "0, '01.01.2024', 100, 40)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9406, 'ART1', "
    "9, '01.01.2024', 999, 999)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9407, 'ART2', "
    "0, '01.01.2024', 90, 0)",
    // Hourly work priced from 2024, raised for 2026 and announced for 2099, with a dearer class of 2026.
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, EINHEITHL) VALUES ('STD', 'Arbeitsstunde', 5, "
    "164, 'h')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9411, 'STD', "
    "0, '01.01.2024', 40, 4)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9412, 'STD', "
    "0, '01.01.2026', 42, 5)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9413, 'STD', "
    "9, '01.01.2026', 99, 9)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG, NEBENBETRAG) VALUES (9414, 'STD', "
    "0, '01.02.2099', 45, 6)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, FUSSTEXT, BEITEXT, ERTRAGSGRUPPE, SKONTO) VALUES "
    "(9301, 'Vorlage A', 'Kopf A', 'Fuß A', 'Bei A', 3, 2)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (9302, 'Vorlage B')",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG) VALUES (9303, 'Marge')",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
    "DETAILTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) "
    "VALUES (9311, 9301, 164, 'T150', 'Kehrgebühr', 0, 0, 'Kamin', 33.33, 2.5, 0, 1.5, 10, 2, 3, 1, 20, 1)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, DETAILTEXT, "
    "HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9312, "
    "9301, 9160, 'Montage', 5, 1, 'zweite Zeile', 99.99, 0, 0, 3, 0, 1, 0, 2, 50, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9313, 9301, "
    "164, 'Fahrt', 5, 0, 10, 1.11, 0, 0, 5, 4, 2, 3, 0, 0.5)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9331, 9303, "
    "164, 'Marge', 5, 0, 200, 0, 0, 1, 0, 1, 0, 1, 150, 0)",
};

// The module as the template window would have it; making a document from a template is not its
// business here.
class MusterZeilen : public TDMBasisRechnung
{
public:
    explicit MusterZeilen(QObject* owner = nullptr) : TDMBasisRechnung(owner) {}
    int CreateFromVorlage(const QString&) override { return 0; }
};

// Statements of another document: a header without accompanying text and discount, lines with an
// invoice text.
class MusterZeilenMitText : public MusterZeilen
{
public:
    explicit MusterZeilenMitText(QObject* owner = nullptr) : MusterZeilen(owner)
    {
        // BEITEXT and SKONTO are not selected, so rules that touch them meet a header without
        // these fields.
        const QString kopf = QStringLiteral(
            "SELECT MR.ID, MR.BEZEICHNUNG, MR.TEXT, MR.FUSSTEXT, MR.ERTRAGSGRUPPE FROM MUSTERRECHNUNG MR");
        TAMaster->SetSelectSQL(kopf);
        TAMaster->SetRefreshSQL(kopf + QStringLiteral(" WHERE MR.ID = :ID"));
        // The UPDATE names only selected columns, as each placeholder is filled from a field of
        // the same name; :OLD_ID is the key before the edit.
        TAMaster->SetUpdateSQL(QStringLiteral("UPDATE MUSTERRECHNUNG SET TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, "
                                              "ERTRAGSGRUPPE = :ERTRAGSGRUPPE WHERE ID = :OLD_ID"));
        // Shared start of the two queries below, ending in a blank so that a WHERE can follow. The
        // join adds account number and VAT rate, which MUSTER_PREIS itself does not hold.
        const QString zeilen = QStringLiteral(
            "SELECT MP.ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, DETAILTEXT, "
            "RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, "
            "LFDNR, EKPREIS, EKNEBENPREIS, KN.BEZEICHNUNG AS KontoBezeichnung, KN.NUMMER AS Kontonr, "
            "KN.KONTOART, KN.UST_PROZ FROM MUSTER_PREIS MP LEFT JOIN Kontoname KN ON MP.Kontoname=KN.ID ");
        // :ID is the key of the header row. Sorting by LFDNR and then ID gives lines with equal
        // numbers a fixed order.
        TALeistAbr->SetSelectSQL(zeilen +
                                 QStringLiteral("WHERE Musterrechnung=:ID ORDER BY MP.LFDNR, MP.ID"));
        TALeistAbr->SetRefreshSQL(zeilen + QStringLiteral("WHERE MP.ID = :OLD_ID"));
        TALeistAbr->SetInsertSQL(QStringLiteral(
            "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
            "DETAILTEXT, RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, "
            "EINHEITHL, EINHEITNL, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (:ID, :MUSTERRECHNUNG, :KONTONAME, "
            ":TARIF, :TARIFBEZ, :TARIFTYP, :ISBRUTTO, :DETAILTEXT, :RECHNUNGSTEXT, :HLPREIS, :NLPREIS, "
            ":MINDESTPREIS, :ANZAHL, :ZUSCHLAG, :STK, :GM, :EINHEITHL, :EINHEITNL, :LFDNR, :EKPREIS, "
            ":EKNEBENPREIS)"));
    }
};

// A document dated as an offer or an order is: its header has a DATUM.
class DatierteZeilen : public MusterZeilen
{
public:
    explicit DatierteZeilen(QObject* owner = nullptr) : MusterZeilen(owner) {}
    // Takes a date such as 15.06.2025 and offers it as a constant DATUM column of the header; an
    // empty string gives a DATUM that is NULL.
    void SetDatum(const QString& Datum)
    {
        // The statement is changed on a closed data set; the test opens it again through vorlage()
        // and has to do so before it uses the lines.
        TAMaster->Close();
        TAMaster->SetSelectSQL(
            QStringLiteral("SELECT MR.ID, MR.BEZEICHNUNG, CAST(%1 AS DATE) AS DATUM FROM MUSTERRECHNUNG MR")
                .arg(Datum.isEmpty() ? QStringLiteral("NULL") : u'\'' + Datum + u'\''));
    }
};

// "Neuen Artikel anlegen" as the test answers it: it notes what the module handed over and, on OK,
// writes the article into the caller's transaction as the real dialog does.
class NeuArtikelAntwort : public QWidget, public INeuArtikelDialog
{
public:
    // Static, because the window factory makes the dialog inside the module and the test never
    // holds the object. The values survive from call to call and must be set anew by each test.
    static inline fb::Database* db = nullptr;
    static inline int antwort = mrOk;
    static inline QString nummer;
    // Calls in the order the module made them, each with a short mark, so one comparison checks
    // values, order and missing calls at once.
    static inline QStringList gesehen;

    // Has to be called before ShowModal, which writes through this module's transaction.
    void SetCaller(TDMFIBVater* Module) override { m_caller = Module; }
    void SetBezeichnung(const QString& Text) override { gesehen << QStringLiteral("Bez:") + Text; }
    void SetRechnungstext(const QString& Text) override { gesehen << QStringLiteral("RT:") + Text; }
    void SetDetailtext(const QString& Text) override { gesehen << QStringLiteral("Detail:") + Text; }
    void SetVerkaufspreis(double Value) override { gesehen << QStringLiteral("VK:%1").arg(Value); }
    void SetEinkaufspreis(double Value) override { gesehen << QStringLiteral("EK:%1").arg(Value); }
    void SetKonto(const QVariant& KontoID) override
    {
        gesehen << QStringLiteral("Konto:") + KontoID.toString();
    }
    int ShowModal() override
    {
        if (antwort != mrOk) return antwort;
        // The article precedes its price row, which names it by TARIFNR. Both go into the caller's
        // transaction, so the module sees them at once and a rollback removes them.
        fb::testing::seenIn(
            *db, *m_caller->Transaction(),
            QStringLiteral("INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME) VALUES ('%1', "
                           "'Neuer Artikel', 5, 164)")
                .arg(nummer));
        fb::testing::seenIn(
            *db, *m_caller->Transaction(),
            QStringLiteral("INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) "
                           "VALUES (9499, '%1', 0, '01.01.2024', 44)")
                .arg(nummer));
        return antwort;
    }
    QString Artikelnummer() const override { return antwort == mrOk ? nummer : QString(); }

private:
    TDMFIBVater* m_caller = nullptr;
};

class BasisRechnungTest : public ModuleDatabaseTest
{
public:
    // The base rows are inserted once for the whole suite and outside the module's transaction, so
    // the rollback after each test leaves them in place.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The base class must have made the database by now. The list is in order of reference:
        // accounts and discount group before the tariffs, tariffs before their prices, templates
        // before their lines.
        for (const char* sql : kBasisZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    QString brutto = QStringLiteral("N");
    std::unique_ptr<MusterZeilen> dm;

    void SetUp() override
    {
        // The reader is in place before the module is made, since the module takes over option 97
        // at its creation.
        SetOptionTextReader([this](int n) { return n == 97 ? brutto : QString(); });
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<MusterZeilen>());
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TDLGNeuArtikel"));
        // Nothing a test wrote stays for the next one.
        dm->CancelEdits();
        if (dm->Trans->Active()) dm->Trans->Rollback();
        dm.reset();
        ModuleDatabaseTest::TearDown();
        // The reader captures this fixture and must not outlive it.
        SetOptionTextReader(nullptr);
    }

    static data::Field* f(data::DataSet* ds, const char* name)
    {
        return ds->FieldByName(QString::fromLatin1(name));
    }
    data::Field* zeile(const char* name) { return f(dm->TALeistAbr, name); }
    data::Field* kopf(const char* name) { return f(dm->TAMaster, name); }

    // The template open with its lines, and the look-ups the window opens.
    void vorlage(int id, TDMBasisRechnung* modul = nullptr)
    {
        TDMBasisRechnung* m = modul ? modul : dm.get();
        m->OpenAll();
        // The lines follow the header, so moving it is enough to get the lines of this template. A
        // failed ASSERT ends only this helper, not the calling test.
        ASSERT_TRUE(m->TAMaster->Locate(QStringLiteral("ID"), id));
        m->TATarif->Open();
        m->TAKontoName->Open();
    }
    // What the look-up does: it puts the tariff list on the tariff and sets the line's number.
    void waehleTarif(const char* nummer, TDMBasisRechnung* modul = nullptr)
    {
        TDMBasisRechnung* m = modul ? modul : dm.get();
        // The list must already stand on the tariff when TARIF is set, because the assignment is
        // what starts the fill-in.
        ASSERT_TRUE(m->TATarif->Locate(QStringLiteral("TARIFNR"), QString::fromLatin1(nummer))) << nummer;
        m->TALeistAbr->FieldByName(QStringLiteral("TARIF"))->SetValue(QString::fromLatin1(nummer));
    }
    // What the module's transaction sees.
    QVariantList sql(const QString& text) { return fb::testing::seenIn(connection->DB(), *dm->Trans, text); }
    // Reads the stored line past the data set, in the module's transaction, and so proves what a
    // post wrote rather than what the field shows.
    QVariantList gespeichert(const QVariant& id, const char* spalten)
    {
        return sql(QStringLiteral("SELECT %1 FROM MUSTER_PREIS WHERE ID = %2")
                       .arg(QString::fromLatin1(spalten))
                       .arg(id.toInt()));
    }
    // Walks the look-up from start to end, so it shows the effect of the filter and leaves the
    // list on its end; a test that then needs a certain tariff has to locate it again.
    QStringList tarife()
    {
        QStringList nummern;
        for (dm->TATarif->First(); !dm->TATarif->Eof(); dm->TATarif->Next())
            nummern << dm->TATarif->FieldByName(QStringLiteral("TARIFNR"))->AsString();
        return nummern;
    }
};

} // namespace

TEST_F(BasisRechnungTest, ALineIsFilledFromTheChosenTariff)
{
    struct Fall
    {
        const char* name;
        const char* tarif;
        bool perName;  // the description typed instead of the number chosen
        int nachZeile; // the line after which the new one is inserted; 0 appends to the empty template
        bool brutto;
        int typ;
        int konto;
        const char* kontonr; // shown before the post
        double ust;
        double hl, nl, ek, ekn;
        const char* einheit;
        const char* detail;
    };
    // How the ART1 numbers arise: of its prices the row of 2024 beats that of 2020, class 9 with
    // 999 is passed over, and discount group 9201 takes 25 % off 100 and 40, leaving purchase
    // prices of 75 and 30. ART2 has a purchase price of 12 already and keeps it.
    const Fall faelle[] = {
        {"type 26 becomes 11", "T26", false, 0, false, 11, 164, "4010", 20, 50, 5, 0, 0, "Stk", ""},
        {"type 24 becomes 0 without secondary price", "T24", false, 0, false, 0, 164, "4010", 20, 60, 0, 0, 0,
         "", ""},
        {"account 150 leaves the line on 164", "T150", false, 0, false, 0, 164, "4000", 20, 70, 7, 0, 0, "",
         ""},
        {"account 150 leaves the line on the account it was inserted after", "T150", false, 9312, false, 0,
         9160, "4000", 20, 70, 7, 0, 0, "", ""},
        {"newest price row, discount on a purchase price of 0, own account", "ART1", false, 0, false, 5, 9160,
         "4020", 10, 100, 40, 75, 30, "m", "Detail Rohr"},
        {"the same shown gross", "ART1", false, 0, true, 5, 9160, "4020", 10, 100, 40, 75, 30, "m",
         "Detail Rohr"},
        {"a purchase price keeps the discount away", "ART2", false, 0, false, 5, 164, "4010", 20, 90, 0, 12,
         0, "", ""},
        {"the tariff's name typed as description", "ART1", true, 0, false, 5, 9160, "4020", 10, 100, 40, 75,
         30, "m", "Detail Rohr"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The prices expected are net in either mode, so the gross row differs from the one before
        // it only in ISBRUTTO.
        dm->OptionChanged(97, fall.brutto ? QStringLiteral("J") : QStringLiteral("N"));
        vorlage(fall.nachZeile ? 9301 : 9302);
        if (fall.nachZeile) {
            ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), fall.nachZeile));
            dm->InsertLineAfter();
        } else {
            dm->TALeistAbr->Append();
        }
        if (fall.perName) {
            ASSERT_TRUE(dm->TATarif->Locate(QStringLiteral("TARIFNR"), QString::fromLatin1(fall.tarif)));
            // Only the description is set; that it equals a tariff's name must be enough to choose
            // the tariff and store its number.
            zeile("TARIFBEZ")->SetValue(dm->TATarif->FieldByName(QStringLiteral("NAME"))->Value());
        } else {
            waehleTarif(fall.tarif);
        }
        // Looked at before the post, while the line still shows the tariff's own account. For T150
        // this is number 4000, although the line is stored with account 164 or 9160.
        EXPECT_EQ(zeile("KONTONR")->AsString(), QString::fromLatin1(fall.kontonr));
        EXPECT_DOUBLE_EQ(zeile("UST_PROZ")->AsFloat(), fall.ust);
        dm->TALeistAbr->Post();
        const QVariant id = zeile("ID")->Value();
        // Read by the line's key, as lines posted by earlier cases stay in the template until
        // TearDown.
        const QVariantList row = gespeichert(
            id,
            "TARIF, TARIFTYP, KONTONAME, HLPREIS, NLPREIS, EKPREIS, EKNEBENPREIS, COALESCE(EINHEITHL, ''), "
            "COALESCE(DETAILTEXT, ''), ISBRUTTO, TARIFBEZ");
        ASSERT_EQ(row.size(), 11);
        EXPECT_EQ(row[0].toString(), QString::fromLatin1(fall.tarif));
        EXPECT_EQ(row[1].toInt(), fall.typ);
        EXPECT_EQ(row[2].toInt(), fall.konto);
        EXPECT_NEAR(row[3].toDouble(), fall.hl, 1e-9);
        EXPECT_NEAR(row[4].toDouble(), fall.nl, 1e-9);
        EXPECT_NEAR(row[5].toDouble(), fall.ek, 1e-9);
        EXPECT_NEAR(row[6].toDouble(), fall.ekn, 1e-9);
        EXPECT_EQ(row[7].toString(), QString::fromLatin1(fall.einheit));
        EXPECT_EQ(row[8].toString(), QString::fromLatin1(fall.detail));
        EXPECT_EQ(row[9].toInt(), fall.brutto ? 1 : 0);
        EXPECT_EQ(row[10].toString(), dm->TATarif
                                          ->Lookup(QStringLiteral("TARIFNR"), QString::fromLatin1(fall.tarif),
                                                   QStringLiteral("NAME"))
                                          .toString());
    }
}

TEST_F(BasisRechnungTest, TheInvoiceTextIsFilledOnlyWhereTheLinesHaveOne)
{
    // This module has a transaction of its own, so its work is read through its Trans, and it must
    // be rolled back here; TearDown only deals with dm.
    std::unique_ptr<MusterZeilenMitText> mitText(CreateDataModule<MusterZeilenMitText>());
    vorlage(9302, mitText.get());
    mitText->TALeistAbr->Append();
    waehleTarif("ART1", mitText.get());
    mitText->TALeistAbr->Post();
    // The three text parts are joined by line breaks, and the unset ARTTXT2 still leaves its empty
    // line between Rohr and verzinkt.
    EXPECT_EQ(
        fb::testing::seenIn(connection->DB(), *mitText->Trans,
                            QStringLiteral("SELECT RECHNUNGSTEXT FROM MUSTER_PREIS WHERE ID = %1")
                                .arg(mitText->TALeistAbr->FieldByName(QStringLiteral("ID"))->AsInteger())),
        QVariantList{QStringLiteral("Rohr\r\n\r\nverzinkt")});
    mitText->Trans->Rollback();

    // The module's own lines have no invoice text and are filled all the same.
    vorlage(9302);
    dm->TALeistAbr->Append();
    waehleTarif("ART1");
    dm->TALeistAbr->Post();
    EXPECT_EQ(zeile("TARIFBEZ")->AsString(), QStringLiteral("Rauchrohr"));
}

TEST_F(BasisRechnungTest, FillingHoldsOnlyForTheTariffJustChosenAndEndsAlsoOnFailure)
{
    vorlage(9302);
    // A tariff of an unknown type is refused, and the next choice fills as ever.
    dm->TALeistAbr->Append();
    // TARIFTYP 30 is outside the known types and the error arises while the field is being set, so
    // the line stays open in insert mode.
    try {
        waehleTarif("TBAD");
        ADD_FAILURE() << "kein Fehler";
    } catch (const ERVFieldError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unbekannter Tariftyp!"));
    }
    // Same open line: the failed choice must not leave the fill-in locked, and T26 arrives with
    // its type turned from 26 into 11.
    waehleTarif("T26");
    EXPECT_EQ(zeile("TARIFTYP")->AsInteger(), 11);
    EXPECT_DOUBLE_EQ(zeile("HLPREIS")->AsFloat(), 50.0);

    // The look-up setting the same tariff again keeps what the user changed on the line.
    zeile("HLPREIS")->SetValue(55.0);
    // T26 is already this line's tariff, so its price of 50 must not overwrite the 55 typed in.
    waehleTarif("T26");
    EXPECT_DOUBLE_EQ(zeile("HLPREIS")->AsFloat(), 55.0);
    dm->TALeistAbr->Post();

    // Chosen by its name first, then by its number: the line stays as the user left it.
    dm->TALeistAbr->Append();
    ASSERT_TRUE(dm->TATarif->Locate(QStringLiteral("TARIFNR"), QStringLiteral("ART2")));
    zeile("TARIFBEZ")->SetValue(QStringLiteral("Kaminhaube"));
    zeile("HLPREIS")->SetValue(91.0);
    // The number now arrives for a tariff the line has already been filled from; a second fill
    // would bring back 90.
    waehleTarif("ART2");
    EXPECT_DOUBLE_EQ(zeile("HLPREIS")->AsFloat(), 91.0);
    dm->TALeistAbr->Post();

    // The same tariff on the next line fills that line.
    dm->AddTarifZeile(QStringLiteral("T26"));
    // Which tariff was filled last is remembered for one line only, so the second T26 line also
    // gets its 50.
    dm->AddTarifZeile(QStringLiteral("T26"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT CAST(HLPREIS AS INTEGER) FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = 9302 "
                           "ORDER BY ID")),
        fb::testing::ints({55, 91, 50, 50}));
}

// A line takes the price valid on the document's day: a price announced for later is not valid yet, a
// dearer price class of the same day is not the standard one; a header without a date is priced today.
TEST_F(BasisRechnungTest, ALineTakesThePriceOfTheDocumentsDay)
{
    std::unique_ptr<DatierteZeilen> datiert(CreateDataModule<DatierteZeilen>());
    struct Fall
    {
        const char* datum; // the header's DATUM; null for a header without one (a template)
        double hl, nl;     // 0: no price valid yet
    };
    // A price counts from its own day on: 1 January 2026 already gives 42. Class 9 has 99 on the
    // same day and is ignored. The last case is priced today and expects 42 for any day from 1
    // January 2026 until before 1 February 2099.
    const Fall faelle[] = {
        {"31.12.2023", 0, 0},  {"15.06.2025", 40, 4}, {"01.01.2026", 42, 5},
        {"18.12.2026", 42, 5}, {"01.02.2099", 45, 6}, {nullptr, 42, 5},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.datum ? fall.datum : "ohne Datum");
        TDMBasisRechnung* m = datiert.get();
        if (fall.datum)
            datiert->SetDatum(QString::fromLatin1(fall.datum));
        else
            m = dm.get();
        vorlage(9302, m);
        m->TALeistAbr->Append();
        waehleTarif("STD", m);
        m->TALeistAbr->Post();
        const QVariantList row = fb::testing::seenIn(
            connection->DB(), *m->Trans,
            QStringLiteral("SELECT HLPREIS, NLPREIS FROM MUSTER_PREIS WHERE ID = %1")
                .arg(m->TALeistAbr->FieldByName(QStringLiteral("ID"))->AsInteger()));
        ASSERT_EQ(row.size(), 2);
        EXPECT_NEAR(row[0].toDouble(), fall.hl, 1e-9);
        EXPECT_NEAR(row[1].toDouble(), fall.nl, 1e-9);
        // The line of this case is dropped with its transaction before the header gets its next
        // date.
        m->CancelEdits();
        if (m->Trans->Active()) m->Trans->Rollback();
    }
}

TEST_F(BasisRechnungTest, ADescriptionThatIsNoTariffNameMakesAFreeLineOnlyWithAutomaticFillIn)
{
    // The number 6 is written before the lines are opened, so the data set loads it. It differs
    // from the line's place in the list, which shows whether the number is kept or counted anew.
    sql(QStringLiteral("UPDATE MUSTER_PREIS SET LFDNR = 6 WHERE ID = 9311"));
    vorlage(9301);
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9311));
    ASSERT_TRUE(dm->TATarif->Locate(QStringLiteral("TARIFNR"), QStringLiteral("T150")));

    // Lines copied in with the fill-in switched off keep what they bring.
    dm->AutoFill = false;
    // The line had quantities, prices and T150; with the fill-in off only the description may
    // change. HLPREIS 33.33 is compared as 3333 to avoid a fraction in the text.
    dm->TALeistAbr->Edit();
    zeile("TARIFBEZ")->SetValue(QStringLiteral("Kehrung mit Zusatz"));
    dm->TALeistAbr->Post();
    EXPECT_EQ(gespeichert(
                  9311, "TARIF || ':' || TARIFTYP || ':' || CAST(HLPREIS * 100 AS INTEGER) || ':' || LFDNR"),
              QVariantList{QStringLiteral("T150:0:3333:6")});

    // With the fill-in on, a description that matches no tariff cuts the line's tie to T150: type
    // 5, account 164, quantity and piece 1, all prices and the surcharge 0, no detail text.
    dm->AutoFill = true;
    dm->TALeistAbr->Edit();
    zeile("TARIFBEZ")->SetValue(QStringLiteral("Sonderleistung"));
    dm->TALeistAbr->Post();
    // The line keeps its place in the list.
    EXPECT_EQ(gespeichert(
                  9311,
                  "COALESCE(TARIF, '-') || ':' || TARIFTYP || ':' || CAST(HLPREIS AS INTEGER) || ':' || "
                  "CAST(NLPREIS AS INTEGER) || ':' || KONTONAME || ':' || CAST(ANZAHL AS INTEGER) || ':' || "
                  "CAST(STK AS INTEGER) || ':' || CAST(GM AS INTEGER) || ':' || CAST(ZUSCHLAG AS INTEGER) || "
                  "':' || CAST(EKPREIS AS INTEGER) || ':' || CAST(EKNEBENPREIS AS INTEGER) || ':' || "
                  "COALESCE(DETAILTEXT, '-') || ':' || LFDNR"),
              QVariantList{QStringLiteral("-:5:0:0:164:1:1:0:0:0:0:-:6")});
}

TEST_F(BasisRechnungTest, VatAndNumberFollowTheAccountOfTheLine)
{
    vorlage(9301);
    // The account list stands on another account than the ones the lines get.
    ASSERT_TRUE(dm->TAKontoName->Locate(QStringLiteral("ID"), 150));
    dm->TALeistAbr->Append();
    EXPECT_EQ(zeile("KONTONAME")->AsInteger(), 164);
    EXPECT_EQ(zeile("KONTONR")->AsString(), QStringLiteral("4010"));
    EXPECT_DOUBLE_EQ(zeile("UST_PROZ")->AsFloat(), 20.0);

    struct Fall
    {
        int konto;
        const char* nummer;
        double ust;
    };
    // The change goes to 9160 first, since 164 is already set and would prove nothing. The
    // account's number keeps its leading zero here, while the fill-in from a tariff shows 4020.
    for (const Fall& fall : {Fall{9160, "04020", 10}, Fall{164, "4010", 20}}) {
        SCOPED_TRACE(fall.konto);
        zeile("KONTONAME")->SetValue(fall.konto);
        EXPECT_EQ(zeile("KONTONR")->AsString(), QString::fromLatin1(fall.nummer));
        EXPECT_DOUBLE_EQ(zeile("UST_PROZ")->AsFloat(), fall.ust);
    }
    dm->TALeistAbr->Cancel();
}

TEST_F(BasisRechnungTest, HeaderSumsAreThoseOfTheDatabaseAndLinePricesThoseOfTheProgram)
{
    vorlage(9301);
    // The expected sums use the database function on each line. Type 5 and minimum price 0 are
    // passed for every line, VAT is taken by the rate of the line's account, and purchase prices
    // are summed without surcharge.
    const QVariantList summen = sql(QStringLiteral(
        "SELECT SUM(f_GetNewPreis(5, P.ISBRUTTO, 1, P.HLPREIS, P.NLPREIS, 0, P.STK, P.GM, P.ANZAHL, "
        "P.ZUSCHLAG)), SUM(f_GetNewPreis(5, P.ISBRUTTO, 1, P.HLPREIS, P.NLPREIS, 0, P.STK, P.GM, P.ANZAHL, "
        "P.ZUSCHLAG) * K.UST_PROZ / 100), SUM(f_GetNewPreis(5, P.ISBRUTTO, 1, P.EKPREIS, P.EKNEBENPREIS, 0, "
        "P.STK, P.GM, P.ANZAHL, 0)) FROM MUSTER_PREIS P JOIN KONTONAME K ON K.ID = P.KONTONAME WHERE "
        "P.MUSTERRECHNUNG = 9301"));
    ASSERT_EQ(summen.size(), 3);
    EXPECT_DOUBLE_EQ(kopf("NETTO")->AsFloat(), summen[0].toDouble());
    EXPECT_DOUBLE_EQ(kopf("UST")->AsFloat(), summen[1].toDouble());
    EXPECT_DOUBLE_EQ(kopf("EKSUMME")->AsFloat(), summen[2].toDouble());
    // Guards the equalities above, which a sum of 0 on both sides would also satisfy.
    EXPECT_NE(summen[0].toDouble(), 0.0);
    EXPECT_NEAR(kopf("Brutto")->AsFloat(), summen[0].toDouble() + summen[1].toDouble(), 1e-4);

    for (dm->TALeistAbr->First(); !dm->TALeistAbr->Eof(); dm->TALeistAbr->Next()) {
        SCOPED_TRACE(zeile("ID")->AsInteger());
        // Line prices, unlike the header's sums, go by the line's own type and minimum price. The
        // database function gives the value the program's calculation must meet.
        const QVariantList preise =
            gespeichert(zeile("ID")->Value(),
                        "f_GetNewPreis(TARIFTYP, ISBRUTTO, 1, HLPREIS, NLPREIS, MINDESTPREIS, STK, GM, "
                        "ANZAHL, ZUSCHLAG), f_GetNewPreis(5, ISBRUTTO, 1, EKPREIS, EKNEBENPREIS, 0, STK, GM, "
                        "ANZAHL, 0)");
        ASSERT_EQ(preise.size(), 2);
        EXPECT_DOUBLE_EQ(zeile("Preis")->AsFloat(), preise[0].toDouble());
        EXPECT_DOUBLE_EQ(zeile("EKSumme")->AsFloat(), preise[1].toDouble());
    }
}

TEST_F(BasisRechnungTest, GrossAmountAndContributionMarginOfTheHeader)
{
    struct Fall
    {
        int vorlage;
        double netto, brutto, beitrag, prozent;
    };
    // An empty template must give 0 % and not fail on a division by net 0. Template 9303 sells at
    // 200 what costs 150: margin 50, which is 25 % of 200, and gross 240 with 20 % VAT.
    for (const Fall& fall : {Fall{9302, 0, 0, 0, 0}, Fall{9303, 200, 240, 50, 25.0}}) {
        SCOPED_TRACE(fall.vorlage);
        vorlage(fall.vorlage);
        EXPECT_DOUBLE_EQ(kopf("NETTO")->AsFloat(), fall.netto);
        EXPECT_DOUBLE_EQ(kopf("Brutto")->AsFloat(), fall.brutto);
        EXPECT_DOUBLE_EQ(kopf("DBBeitrag")->AsFloat(), fall.beitrag);
        EXPECT_DOUBLE_EQ(kopf("DBProz")->AsFloat(), fall.prozent);
    }
    // The header still stands on 9303 from the last case. Its percentage shows without decimals,
    // and its unset discount shows as an empty text.
    EXPECT_EQ(kopf("DBProz")->DisplayText(), QStringLiteral("25"));
    EXPECT_EQ(kopf("SKONTO")->DisplayText(), QString());
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 9301));
    EXPECT_EQ(kopf("SKONTO")->DisplayText(), QStringLiteral("2 %"));
}

TEST_F(BasisRechnungTest, PostingGivesRunningNumbersAndRenumberingCountsFromOne)
{
    vorlage(9302);
    dm->LfdNr = 7;
    struct Fall
    {
        QVariant gesetzt;
        int gespeichert;
    };
    // 0 is stored as 1, an empty number takes the next after the counter, 7 + 1 = 8, and a number
    // already given, 4, stays.
    for (const Fall& fall : {Fall{0, 1}, Fall{QVariant(), 8}, Fall{4, 4}}) {
        SCOPED_TRACE(fall.gesetzt.toString().toStdString());
        dm->TALeistAbr->Append();
        zeile("TARIFBEZ")->SetValue(QStringLiteral("Zeile"));
        zeile("LFDNR")->SetValue(fall.gesetzt);
        dm->TALeistAbr->Post();
        EXPECT_EQ(gespeichert(zeile("ID")->Value(), "LFDNR"), fb::testing::ints({fall.gespeichert}));
        EXPECT_EQ(gespeichert(zeile("ID")->Value(), "TARIFTYP"), fb::testing::ints({5}));
    }

    sql(QStringLiteral("UPDATE MUSTER_PREIS SET LFDNR = 7 WHERE ID = 9311"));
    // Two lines share number 3, so the order between them must come from their IDs: 9312 becomes
    // 1, 9313 becomes 2, and 9311 with 7 becomes 3.
    sql(QStringLiteral("UPDATE MUSTER_PREIS SET LFDNR = 3 WHERE ID IN (9312, 9313)"));
    vorlage(9301);
    // The numbers were changed behind the data set's back; reopening reads the lines in their new
    // order, which RenumberLines then follows.
    dm->TALeistAbr->Close();
    dm->TALeistAbr->Open();
    dm->RenumberLines();
    // Whatever display lock the renumbering takes must be released again, or bound grids would
    // stand still.
    EXPECT_FALSE(dm->TALeistAbr->ControlsDisabled());
    EXPECT_EQ(
        sql(QStringLiteral("SELECT ID || ':' || LFDNR FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = 9301 ORDER BY "
                           "LFDNR")),
        (QVariantList{QStringLiteral("9312:1"), QStringLiteral("9313:2"), QStringLiteral("9311:3")}));
}

TEST_F(BasisRechnungTest, ANewLineAfterTheLastTakesTheNextNumber)
{
    vorlage(9301);
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9313));
    dm->InsertLineAfter();
    // InsertLineAfter only opens the line; it is still up to the user to post it.
    EXPECT_EQ(dm->TALeistAbr->State(), data::DataSetState::Insert);
    EXPECT_EQ(zeile("LFDNR")->AsInteger(), 4);
    EXPECT_EQ(zeile("KONTONAME")->AsInteger(), 164);
    EXPECT_EQ(zeile("TARIFTYP")->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(zeile("ANZAHL")->AsFloat(), 1.0);
    EXPECT_DOUBLE_EQ(zeile("STK")->AsFloat(), 1.0);
}

TEST_F(BasisRechnungTest, AddTarifZeileLooksUpPastTheFilterAndRestoresIt)
{
    vorlage(9302);
    // FILTERNR 3 belongs to T26 alone, while ART1 has no filter number and would not be found
    // under this filter.
    dm->SetTarifFilter(QStringLiteral("3"));
    EXPECT_EQ(tarife(), QStringList{QStringLiteral("T26")});

    dm->AddTarifZeile(QStringLiteral("ART1"));
    // AddTarifZeile posts the line itself, so its caller finds the lines in browse mode.
    EXPECT_EQ(dm->TALeistAbr->State(), data::DataSetState::Browse);
    EXPECT_EQ(sql(QStringLiteral("SELECT TARIF || ':' || CAST(HLPREIS AS INTEGER) FROM MUSTER_PREIS WHERE "
                                 "MUSTERRECHNUNG = 9302")),
              QVariantList{QStringLiteral("ART1:100")});
    EXPECT_EQ(dm->TarifFilter(), QStringLiteral("3"));
    EXPECT_EQ(tarife(), QStringList{QStringLiteral("T26")});

    // A line that cannot be filled reaches the caller, and the filter is set again all the same.
    EXPECT_THROW(dm->AddTarifZeile(QStringLiteral("TBAD")), ERVFieldError);
    EXPECT_EQ(dm->TarifFilter(), QStringLiteral("3"));
    EXPECT_EQ(tarife(), QStringList{QStringLiteral("T26")});
    // The line that could not be filled is dropped here, so the next adds start without an open
    // edit.
    dm->TALeistAbr->Cancel();

    // An unknown tariff adds nothing; an inactive one is none of the look-up's.
    for (const char* unbekannt : {"XX", "ALT"}) {
        SCOPED_TRACE(unbekannt);
        dm->AddTarifZeile(QString::fromLatin1(unbekannt));
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = 9302")),
                  fb::testing::ints({1}));
        EXPECT_EQ(dm->TALeistAbr->State(), data::DataSetState::Browse);
        EXPECT_EQ(dm->TarifFilter(), QStringLiteral("3"));
        EXPECT_EQ(tarife(), QStringList{QStringLiteral("T26")});
    }
}

TEST_F(BasisRechnungTest, OnlyWholeNumbersOfAFilterListReachTheLookUp)
{
    dm->TATarif->Open();
    // The list is split at the commas: x' is no whole number and drops out, 3 and 7 stay and
    // select T26 and T24.
    dm->SetTarifFilter(QStringLiteral("3,x',7"));
    EXPECT_EQ(dm->TarifFilter(), QStringLiteral("3,7"));
    EXPECT_EQ(tarife(), (QStringList{QStringLiteral("T24"), QStringLiteral("T26")}));
    // Here no part is a whole number, so an empty filter results, which means no restriction. ALT
    // is still absent below because it is not active.
    dm->SetTarifFilter(QStringLiteral("') OR (1=1"));
    EXPECT_EQ(dm->TarifFilter(), QString());
    // Every tariff, the two base tariffs of the price cap among them.
    EXPECT_EQ(tarife(), (QStringList{QStringLiteral("ART1"), QStringLiteral("ART2"), QStringLiteral("KDeckel"),
                                     QStringLiteral("KDeckelManuell"), QStringLiteral("STD"), QStringLiteral("T150"),
                                     QStringLiteral("T24"), QStringLiteral("T26"), QStringLiteral("TBAD")}));
}

TEST_F(BasisRechnungTest, GrossDisplayShowsAndTakesGrossAndStoresNet)
{
    vorlage(9302);
    dm->TALeistAbr->Append();
    zeile("TARIFBEZ")->SetValue(QStringLiteral("Brutto"));
    // Entered with the option off, so 100 is net. The account 164 adds 20 % when shown gross.
    zeile("HLPREIS")->SetValue(100.0);
    dm->TALeistAbr->Post();
    const QVariant id = zeile("ID")->Value();

    // A living module learns of the change through this call and converts what it shows: 100 * 1.2
    // = 120.
    dm->OptionChanged(97, QStringLiteral("J"));
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), id));
    EXPECT_NEAR(zeile("HLPREIS")->AsFloat(), 120.0, 1e-9);
    EXPECT_EQ(zeile("HLPREIS")->DisplayText(), QStringLiteral("120,00 €"));

    dm->TALeistAbr->Edit();
    // SetText takes the way of typed input. 120 gross is stored as 120 / 1.2 = 100 net, with
    // ISBRUTTO 1 noting the mode it was entered in.
    zeile("HLPREIS")->SetText(QStringLiteral("120,00"));
    dm->TALeistAbr->Post();
    const QVariantList row = gespeichert(id, "HLPREIS, ISBRUTTO");
    ASSERT_EQ(row.size(), 2);
    EXPECT_NEAR(row[0].toDouble(), 100.0, 1e-9);
    EXPECT_EQ(row[1].toInt(), 1);

    dm->OptionChanged(97, QStringLiteral("N"));
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), id));
    EXPECT_NEAR(zeile("HLPREIS")->AsFloat(), 100.0, 1e-9);

    // A module made while the option is on shows gross from the start.
    brutto = QStringLiteral("J");
    std::unique_ptr<MusterZeilen> neu(CreateDataModule<MusterZeilen>());
    // The line is not committed, so the second module sees it only through the transaction of the
    // first.
    neu->SetTransaction(dm->Trans);
    vorlage(9302, neu.get());
    ASSERT_TRUE(neu->TALeistAbr->Locate(QStringLiteral("ID"), id));
    EXPECT_NEAR(neu->TALeistAbr->FieldByName(QStringLiteral("HLPREIS"))->AsFloat(), 120.0, 1e-9);
}

TEST_F(BasisRechnungTest, BadInputGetsTheFieldsMessageAndLeavesTheLineUnposted)
{
    vorlage(9301);
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9312));
    struct Fall
    {
        const char* feld;
        QVariant wert;
        const char* meldung;
    };
    // 31 and -1 lie beyond the two ends of the permitted types. For ANZAHL, STK and GM the limit
    // is 0 itself, which the messages allow.
    const Fall faelle[] = {
        {"ANZAHL", -1, "Anzahl muss >= 0 sein!"},  {"STK", -0.5, "Stück muss >= 0 sein!"},
        {"GM", -2, "GM muss >= 0 sein!"},          {"UST_PROZ", -10, "Ust muss >= 0 sein !"},
        {"TARIFTYP", 31, "Unbekannter Tariftyp!"}, {"TARIFTYP", -1, "Unbekannter Tariftyp!"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.feld);
        dm->TALeistAbr->Edit();
        // Kept to prove that a refused value leaves the field as it was, without waiting for the
        // cancel.
        const QVariant vorher = zeile(fall.feld)->Value();
        try {
            zeile(fall.feld)->SetValue(fall.wert);
            ADD_FAILURE() << "angenommen";
        } catch (const ERVFieldError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(fall.meldung));
        }
        EXPECT_EQ(zeile(fall.feld)->Value(), vorher);
        dm->TALeistAbr->Cancel();
    }
    // A text that is no number is refused with the column's title, as the line grid shows it.
    for (const auto& [feld, titel] : {std::pair{"ANZAHL", "'Anz'"}, std::pair{"STK", "'Stk'"},
                                      std::pair{"HLPREIS", "'Betrag'"}}) {
        SCOPED_TRACE(feld);
        dm->TALeistAbr->Edit();
        // The conversion of a text may raise another type of error than the range checks, so the
        // general exception is caught and the text of the message compared.
        try {
            zeile(feld)->SetText(QStringLiteral("drei"));
            ADD_FAILURE() << "angenommen";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("'drei' ist kein gültiger")))
                << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromUtf8(titel))) << e.what();
        }
        dm->TALeistAbr->Cancel();
    }
    EXPECT_EQ(gespeichert(9312, "CAST(ANZAHL AS INTEGER) || ':' || CAST(STK AS INTEGER) || ':' || TARIFTYP"),
              QVariantList{QStringLiteral("3:1:5")});
}

TEST_F(BasisRechnungTest, ClearingTheDetailTextReadsTheLinesAgainAndKeepsTheLine)
{
    vorlage(9301);
    // A change made past the data set serves as a probe: the old text shows as long as the lines
    // have not been read again.
    sql(QStringLiteral("UPDATE MUSTER_PREIS SET TARIFBEZ = 'geändert' WHERE ID = 9311"));
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9312));
    dm->TALeistAbr->Edit();
    zeile("HLPREIS")->SetValue(98.0);
    dm->TALeistAbr->Post();
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9311));
    // An ordinary post doesn't reload the list, so 9311 still shows its old text.
    EXPECT_EQ(zeile("TARIFBEZ")->AsString(), QStringLiteral("Kehrgebühr"));

    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9312));
    dm->TALeistAbr->Edit();
    // Emptying DETAILTEXT is the one edit here that makes the post read all lines anew.
    zeile("DETAILTEXT")->Clear();
    dm->TALeistAbr->Post();
    // Reading again would normally start at the first line, 9311; the module has to return to the
    // edited one.
    EXPECT_EQ(zeile("ID")->AsInteger(), 9312);
    EXPECT_TRUE(zeile("DETAILTEXT")->IsNull());
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9311));
    EXPECT_EQ(zeile("TARIFBEZ")->AsString(), QStringLiteral("geändert"));
}

TEST_F(BasisRechnungTest, HeaderTextsAreCarriedFromOneTemplateToAnother)
{
    vorlage(9301);
    // The texts are kept in the module's Vorlage members, so they outlast the move of the header
    // to another template.
    dm->SaveSchemaTexte();
    EXPECT_EQ(dm->VorlageID.toInt(), 9301);
    dm->ApplySchemaTexte(9302);
    // Empty texts appear as a dash and empty numbers as 0, so one string compares five columns; %1
    // is filled with a different template each time.
    const QString spalten = QStringLiteral("SELECT COALESCE(TEXT, '-') || ':' || COALESCE(BEITEXT, '-') || "
                                           "':' || COALESCE(FUSSTEXT, '-') || ':' || COALESCE(ERTRAGSGRUPPE, "
                                           "0) || ':' || CAST(COALESCE(SKONTO, 0) AS INTEGER) FROM "
                                           "MUSTERRECHNUNG WHERE ID = %1");
    EXPECT_EQ(sql(spalten.arg(9302)), QVariantList{QStringLiteral("Kopf A:Bei A:Fuß A:3:2")});
    // ApplySchemaTexte moves the header to its target and posts there, leaving it in browse mode.
    EXPECT_EQ(kopf("ID")->AsInteger(), 9302);
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);

    // An unknown key changes nothing.
    dm->ApplySchemaTexte(999999);
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(sql(spalten.arg(9303)), QVariantList{QStringLiteral("-:-:-:0:0")});

    // A header without accompanying text and discount remembers them empty and writes only what it has.
    std::unique_ptr<MusterZeilenMitText> anderer(CreateDataModule<MusterZeilenMitText>());
    vorlage(9301, anderer.get());
    anderer->SaveSchemaTexte();
    EXPECT_EQ(anderer->VorlageText, QStringLiteral("Kopf A"));
    EXPECT_EQ(anderer->VorlageBeitext, QString());
    EXPECT_TRUE(anderer->VorlageSkonto.isNull());
    anderer->ApplySchemaTexte(9303);
    // BEITEXT is still empty and the discount reads 0, although 9301 has both: this header doesn't
    // carry them.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *anderer->Trans, spalten.arg(9303)),
              QVariantList{QStringLiteral("Kopf A:-:Fuß A:3:0")});
    anderer->Trans->Rollback();
}

TEST_F(BasisRechnungTest, ANewArticleFromTheLineIsChosenForIt)
{
    vorlage(9301);
    ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), 9312));

    // Without the dialog the user learns so and nothing changes.
    dm->NewArticleFromLine();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(dm->TALeistAbr->State(), data::DataSetState::Browse);

    // The test dialog needs the database and the number before it is shown, and gesehen is emptied
    // because it is shared by all dialogs of the class.
    NeuArtikelAntwort::db = &connection->DB();
    NeuArtikelAntwort::nummer = QStringLiteral("NEU1");
    NeuArtikelAntwort::gesehen.clear();
    RegisterWindowClass(QStringLiteral("TDLGNeuArtikel"),
                        [](QWidget*) -> QWidget* { return new NeuArtikelAntwort; });
    NeuArtikelAntwort::antwort = mrCancel;
    dm->NewArticleFromLine();
    // No RT entry: these lines have no invoice text. The price is 99.99 as stored, and the account
    // is the line's, 9160.
    EXPECT_EQ(
        NeuArtikelAntwort::gesehen,
        (QStringList{QStringLiteral("Bez:Montage"), QStringLiteral("Detail:zweite Zeile"),
                     QStringLiteral("VK:99.99"), QStringLiteral("EK:50"), QStringLiteral("Konto:9160")}));
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(gespeichert(9312, "COALESCE(TARIF, '-')"), QVariantList{QStringLiteral("-")});

    // The new article is written in the module's transaction; the line takes it and is filled from it.
    dm->SetTarifFilter(QStringLiteral("3"));
    NeuArtikelAntwort::antwort = mrOk;
    // NEU1 has no filter number, so the module has to look past filter 3 to find it, as
    // AddTarifZeile does, and put the filter back afterwards.
    dm->NewArticleFromLine();
    EXPECT_TRUE(dm->UpdatesPending());
    EXPECT_EQ(dm->TALeistAbr->State(), data::DataSetState::Browse);
    // Description, price and account all come from the new article: Montage, 99.99 and 9160 are
    // replaced by Neuer Artikel, 44 and 164.
    EXPECT_EQ(
        gespeichert(9312, "TARIF || ':' || TARIFBEZ || ':' || CAST(HLPREIS AS INTEGER) || ':' || KONTONAME"),
        QVariantList{QStringLiteral("NEU1:Neuer Artikel:44:164")});
    EXPECT_EQ(dm->TarifFilter(), QStringLiteral("3"));
}

// A revenue group typed into the look-up is stored as a fixed value of kind 3 under the next free number
// of the kind (the database makes the key invoices keep from kind and number), committed by itself, so it
// stays when the document is undone; a number given is kept.
TEST_F(BasisRechnungTest, ANewRevenueGroupTakesTheNextNumberOfItsKindAndIsCommitted)
{
    // Number 7 is the highest of kind 3, so the next two groups get 8 and 9.
    execute("INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (9601, 3, 7, 7, 'Kehrung')");
    dm->TAEingabe->Open();
    // Without a second argument WERT stays unset, which is the sign for the module to give the
    // next number.
    const auto neu = [this](const char* name, const QVariant& wert = {}) {
        dm->TAEingabe->Insert();
        f(dm->TAEingabe, "NAME")->SetAsString(QString::fromUtf8(name));
        if (wert.isValid()) f(dm->TAEingabe, "WERT")->SetValue(wert);
        dm->TAEingabe->Post();
    };
    neu("Wartung");
    neu("Überprüfung");
    neu("Messung", 20);
    // This undoes the document's work only; the groups must have been committed by then in a way
    // that doesn't depend on this transaction.
    if (dm->Trans->Active()) dm->Trans->Rollback();
    // The key follows from kind and number: 3 * 100000 + 8 = 300008.
    EXPECT_EQ(
        committed(QStringLiteral("SELECT WERT || '/' || TYPWERT || ' ' || NAME FROM FIX WHERE TYP = 3 AND "
                                 "ID <> 9601 ORDER BY WERT")),
        (QVariantList{"8/300008 Wartung", "9/300009 Überprüfung", "20/300020 Messung"}));
    // The database makes the key, so the module must read the row back after the post for the
    // field to show it.
    EXPECT_EQ(f(dm->TAEingabe, "TYPWERT")->AsInteger(), 300020);
    EXPECT_FALSE(f(dm->TAEingabe, "ID")->IsNull());
    // TearDown rolls back one transaction and can't remove committed rows, so they are deleted
    // here, 9601 included.
    execute("DELETE FROM FIX WHERE TYP = 3");
}
