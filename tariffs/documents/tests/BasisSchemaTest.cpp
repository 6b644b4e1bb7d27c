// The invoice-template module on a schema database: the list sums and the line price, the tariff's current
// prices beside each line and the update from them, copying a template into an order-like and an
// invoice-like document through a stand-in of the picker, saving a document as a template, the template
// list by group and name, and the refresh of the open orders of a template.
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/ISchemaDlg.h"
#include "tariffs/documents/TariffDocumentsClasses.h"
#include "tariffs/documents/tests/SchemaTestFixture.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/Currency.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/MessageVater.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString bs(const char* text)
{
    return QString::fromUtf8(text);
}

// The picker as the test answers it: it puts the template list on the chosen template and closes with
// the given answer; it counts how often it was shown and released.
class PickerStandIn : public QWidget, public ISchemaDlg
{
public:
    static inline int antwort = mrOk;
    static inline QVariant waehle;
    static inline int gezeigt = 0;
    static inline int freigegeben = 0;

    ~PickerStandIn() override { ++freigegeben; }
    void SetSchemaModule(TDMBasisSchema* Module) override { m_modul = Module; }
    int ShowModal() override
    {
        ++gezeigt;
        if (waehle.isValid()) m_modul->TAMaster->Locate(QStringLiteral("ID"), waehle);
        return antwort;
    }

private:
    TDMBasisSchema* m_modul = nullptr;
};

// Runs the step on the modal name dialog once it shows.
void beimNamen(std::function<void(TMSEdit*)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<TMSEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// An order as its window reads it: the header with the occupant's name, the lines of ARBEIT under the
// names of the invoice base (the order in MASTERID, the text in TARIFBEZ, no minimum price, no second
// unit). The header row is 9701.
const QString kAuftragKopf = QStringLiteral(
    "SELECT A.ID, A.TEXT, A.FUSSTEXT, A.BEITEXT, A.SKONTO, A.ERTRAGSGRUPPE, A.MUSTERRECHNUNGID, "
    "CAST('Maria Muster' AS VARCHAR(40)) AS TITELNAME FROM AUFTRAG A WHERE A.ID = 9701");
const QString kAuftragKopfUpdate = QStringLiteral(
    "UPDATE AUFTRAG SET TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, SKONTO = :SKONTO, "
    "ERTRAGSGRUPPE = :ERTRAGSGRUPPE, MUSTERRECHNUNGID = :MUSTERRECHNUNGID WHERE ID = :OLD_ID");
const QString kArbeitSpalten = QStringLiteral(
    "SELECT A.ID, A.AUFTRAGID AS MASTERID, A.KONTONAME, A.TARIF, A.TARIFTYP, A.BEZEICHNUNG AS TARIFBEZ, "
    "A.DETAILTEXT, A.RECHNUNGSTEXT, A.HLPREIS, A.NLPREIS, CAST(0 AS DOUBLE PRECISION) AS MINDESTPREIS, "
    "A.ANZAHL, A.ZUSCHLAG, A.STK, A.GM, A.EINHEITHL, CAST(NULL AS VARCHAR(10)) AS EINHEITNL, A.LFDNR, "
    "A.EKPREIS, A.EKNEBENPREIS, KN.UST_PROZ FROM ARBEIT A LEFT JOIN KONTONAME KN ON A.KONTONAME = KN.ID ");
const QString kArbeitInsert = QStringLiteral(
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, DETAILTEXT, RECHNUNGSTEXT, "
    "HLPREIS, NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (:ID, "
    ":MASTERID, :KONTONAME, :TARIF, :TARIFTYP, :TARIFBEZ, :DETAILTEXT, :RECHNUNGSTEXT, :HLPREIS, :NLPREIS, "
    ":ANZAHL, :ZUSCHLAG, :STK, :GM, :EINHEITHL, :LFDNR, :EKPREIS, :EKNEBENPREIS)");

// A work-order module as the order issue will give one: the order 9701 with its lines.
class AuftragStandIn : public TDMBasisRechnung
{
public:
    explicit AuftragStandIn(QObject* owner = nullptr) : TDMBasisRechnung(owner)
    {
        TAMaster->SetSelectSQL(kAuftragKopf);
        TAMaster->SetRefreshSQL(QString());
        TALeistAbr->SetSelectSQL(kArbeitSpalten + QStringLiteral("WHERE A.AUFTRAGID = :ID ORDER BY A.LFDNR"));
        TALeistAbr->SetRefreshSQL(QString());
    }
    int CreateFromVorlage(const QString&) override { return 0; }
};

class BasisSchemaTest : public SchemaDatabaseTest
{
public:
    std::unique_ptr<TDMSchema> dm;

    void SetUp() override
    {
        SetOptionTextReader([](int n) { return n == 97 ? QStringLiteral("N") : QString(); });
        SchemaDatabaseTest::SetUp();
        PickerStandIn::antwort = mrOk;
        PickerStandIn::waehle = 9601;
        PickerStandIn::gezeigt = 0;
        PickerStandIn::freigegeben = 0;
        RegisterWindowClass(QStringLiteral("TFOSchemaDlg"),
                            [](QWidget*) -> QWidget* { return new PickerStandIn; });
        RegisterTariffDocumentsClasses();
        dm.reset(dynamic_cast<TDMSchema*>(CreateModuleOfClass(QStringLiteral("TDMSchema"), nullptr)));
        ASSERT_NE(dm, nullptr);
    }
    void TearDown() override
    {
        UnregisterWindowClass(QStringLiteral("TFOSchemaDlg"));
        // Nothing a test wrote stays for the next one.
        dm->CancelEdits();
        if (dm->Trans->Active()) dm->Trans->Rollback();
        dm.reset();
        SchemaDatabaseTest::TearDown();
        SetOptionTextReader(nullptr);
    }

    // What the module's transaction sees.
    QVariantList sql(const QString& text) { return fb::testing::seenIn(connection->DB(), *dm->Trans, text); }
    QVariant eins(const QString& text) { return sql(text).value(0); }
    static Currency betrag(const QVariant& v) { return Currency::fromDouble(v.toDouble()); }
    Currency feld(data::DataSet* ds, const char* name) { return ds->FieldByName(bs(name))->AsCurrency(); }
    void vorlage(int id)
    {
        dm->OpenAll();
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), id));
    }
    void zeile(int id) { ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), id)); }
    void daten(TZPDataSet& ds, const QString& select)
    {
        ds.SetDatabase(&connection->DB());
        ds.SetTransaction(dm->Trans);
        ds.SetSelectSQL(select);
    }
};

} // namespace

// The list sums every line as tariff type 5 without minimum, as a plain SQL sum does; the line's own price
// uses its own type and minimum.
TEST_F(BasisSchemaTest, ListSumsUseType5AndTheLinePriceItsOwnType)
{
    for (int id : {9601, 9602}) {
        vorlage(id);
        const QString summe = QStringLiteral(
            "SELECT SUM(f_GetNewPreis(5, IsBrutto, 1, HLPreis, NLPreis, 0, STK, GM, Anzahl, Zuschlag)) "
            "FROM MUSTER_PREIS WHERE MUSTERRECHNUNG = %1");
        EXPECT_EQ(feld(dm->TAMaster, "NETTO"), betrag(eins(summe.arg(id)))) << id;
    }
    vorlage(9601);
    zeile(9611);
    const Currency anteil = betrag(eins(QStringLiteral(
        "SELECT f_GetNewPreis(5, IsBrutto, 1, HLPreis, NLPreis, 0, STK, GM, Anzahl, Zuschlag) FROM "
        "MUSTER_PREIS WHERE ID = 9611")));
    const Currency eigen = betrag(eins(QStringLiteral(
        "SELECT f_GetNewPreis(TarifTyp, IsBrutto, 1, HLPreis, NLPreis, MindestPreis, STK, GM, Anzahl, "
        "Zuschlag) FROM MUSTER_PREIS WHERE ID = 9611")));
    EXPECT_NE(feld(dm->TALeistAbr, "Preis"), anteil);
    EXPECT_EQ(feld(dm->TALeistAbr, "Preis").raw() / 100, eigen.raw() / 100);
    // A line being typed has no price yet.
    dm->TALeistAbr->Append();
    EXPECT_TRUE(dm->TALeistAbr->FieldByName(bs("Preis"))->IsNull());
    EXPECT_EQ(dm->TALeistAbr->FieldByName(bs("MASTERID"))->AsInteger(), 9601);
    EXPECT_EQ(dm->TALeistAbr->FieldByName(bs("TARIFTYP"))->AsInteger(), 5);
    dm->TALeistAbr->Cancel();
}

TEST_F(BasisSchemaTest, CheckTarifFindsOnlyACurrentClass0Price)
{
    struct Fall
    {
        const char* tarif;
        bool gefunden;
    };
    for (const Fall& f : {Fall{"", false}, Fall{"MS1", true}, Fall{"MS2", false}, Fall{"NIX", false}})
        EXPECT_EQ(dm->CheckTarif(bs(f.tarif)), f.gefunden) << f.tarif;
}

// The tariff's prices beside each line: those of the newest class-0 row dated today or earlier, else the
// line's own; the update takes them where they differ by a cent or more and leaves minimum and type.
TEST_F(BasisSchemaTest, PricesFollowTheTariffFromACentOn)
{
    vorlage(9601);
    zeile(9611);
    struct Tarifwert
    {
        const char* feld;
        double wert;
    };
    for (const Tarifwert& t :
         {Tarifwert{"TarifHLPreis", 50}, Tarifwert{"TarifNLPreis", 5}, Tarifwert{"TarifMindestPreis", 30},
          Tarifwert{"TarifEKPreis", 10}, Tarifwert{"TarifEKNebenPreis", 2}})
        EXPECT_EQ(feld(dm->TALeistAbr, t.feld), Currency::fromDouble(t.wert)) << t.feld;
    EXPECT_EQ(dm->TALeistAbr->FieldByName(bs("TarifTariftyp"))->AsInteger(), 2);
    zeile(9612);
    EXPECT_EQ(feld(dm->TALeistAbr, "TarifHLPreis"), Currency::fromInt(20));
    EXPECT_EQ(feld(dm->TALeistAbr, "TarifEKPreis"), Currency::fromInt(5));

    dm->UpdatePreiseLautTarif();
    vorlage(9602);
    dm->UpdatePreiseLautTarif();

    const QString spalten = QStringLiteral(
        "SELECT ID || ':' || CAST(HLPREIS * 1000 AS INTEGER) || ':' || CAST(NLPREIS * 1000 AS INTEGER) || "
        "':' "
        "|| CAST(EKPREIS * 1000 AS INTEGER) || ':' || CAST(EKNEBENPREIS * 1000 AS INTEGER) || ':' || "
        "CAST(MINDESTPREIS AS INTEGER) || ':' || TARIFTYP FROM MUSTER_PREIS WHERE ID IN (9611, 9612, 9621) "
        "ORDER BY ID");
    // 0.009 below stays, 0.01 below and 0.5 above follow; the line without tariff and the tariff without
    // a current class-0 price (only a future one and one of class 1) stay.
    EXPECT_EQ(sql(spalten), (QVariantList{bs("9611:49991:5000:10000:2000:80:0"),
                                          bs("9612:20000:0:5000:0:0:5"), bs("9621:12000:0:3000:0:0:5")}));
    for (const char* name : {"HLPREIS", "NLPREIS", "EKPREIS", "EKNEBENPREIS"})
        EXPECT_TRUE(dynamic_cast<data::FloatField*>(dm->TALeistAbr->FieldByName(bs(name)))->ShowsCurrency())
            << name;
    EXPECT_TRUE(dm->UpdatesPending());
}

TEST_F(BasisSchemaTest, TwoAmountsDifferFromACentOn)
{
    struct Fall
    {
        double zeile, tarif;
        bool weichtAb;
    };
    for (const Fall& f : {Fall{49.991, 50, false}, Fall{4.99, 5, true}, Fall{5.01, 5, true},
                          Fall{5, 5, false}, Fall{10.009, 10, false}, Fall{0, 0.01, true}})
        EXPECT_EQ(TDMBasisSchema::PreisWeichtAb(Currency::fromDouble(f.zeile), Currency::fromDouble(f.tarif)),
                  f.weichtAb)
            << f.zeile << " / " << f.tarif;
}

// Into an order: the texts are replaced with the occupant filled in, discount, group and the template
// link copied; every line comes with the surcharge given and gets its order from its own insert handler.
TEST_F(BasisSchemaTest, ATemplateGoesIntoAnOrderWithTheGivenSurcharge)
{
    sql(bs(
        "INSERT INTO AUFTRAG (ID, OBJEKT, TEXT, FUSSTEXT, SKONTO) VALUES (9701, 'MSO1', 'alt', 'alt', 1)"));
    TZPDataSet kopf, zeilen;
    daten(kopf, kAuftragKopf);
    kopf.SetUpdateSQL(kAuftragKopfUpdate);
    daten(zeilen, kArbeitSpalten + QStringLiteral("WHERE A.AUFTRAGID = 9701 ORDER BY A.LFDNR"));
    zeilen.SetInsertSQL(kArbeitInsert);
    zeilen.KeyFromGenerator();
    zeilen.AfterInsert = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("MASTERID"))->SetValue(9701);
    };

    dm->ApplySchema(&kopf, &zeilen, Currency::fromInt(5), QString(), 9701);

    EXPECT_EQ(PickerStandIn::gezeigt, 1);
    EXPECT_EQ(PickerStandIn::freigegeben, 1);
    EXPECT_EQ(
        sql(bs("SELECT TEXT || '|' || FUSSTEXT || '|' || BEITEXT || '|' || CAST(SKONTO AS INTEGER) || '|' "
               "|| ERTRAGSGRUPPE || '|' || MUSTERRECHNUNGID FROM AUFTRAG WHERE ID = 9701")),
        QVariantList{bs("Kopf für Maria Muster|Fuß|Bei|3|2|9601")});
    EXPECT_EQ(sql(bs("SELECT TARIF || ':' || BEZEICHNUNG || ':' || TARIFTYP || ':' || CAST(HLPREIS * 1000 AS "
                     "INTEGER) || ':' || CAST(NLPREIS * 1000 AS INTEGER) || ':' || CAST(ZUSCHLAG AS INTEGER) "
                     "|| ':' || CAST(EKNEBENPREIS * 1000 AS INTEGER) || ':' || RECHNUNGSTEXT || ':' || LFDNR "
                     "|| ':' || EINHEITHL FROM ARBEIT WHERE AUFTRAGID = 9701 AND TARIF IS NOT NULL")),
              QVariantList{bs("MS1:Kehrung:0:49991:4990:5:2500:Rechnungstext:1:Stk")});
    EXPECT_EQ(
        sql(bs("SELECT BEZEICHNUNG || ':' || CAST(ZUSCHLAG AS INTEGER) FROM ARBEIT WHERE AUFTRAGID = 9701 "
               "AND TARIF IS NULL")),
        QVariantList{bs("Anfahrt:5")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Into an invoice: the lines carry the property and the invoice, no sweep-book row and no minimum, the
// VAT as a whole number, and each keeps its own surcharge with a surcharge of 0. A header without the
// occupant's fields keeps the placeholder; one without a template link gets none.
TEST_F(BasisSchemaTest, ATemplateGoesIntoAnInvoiceWithTheLinesOwnSurcharges)
{
    sql(bs("INSERT INTO OBJEKT (ID, NUMMER, AKTIVIERT) VALUES (GEN_ID(G$ID, 1), 'MSO1', 'J')"));
    sql(bs("INSERT INTO RECHNUNG (ID, TEXT, BEITEXT, ERTRAGSGRUPPE) VALUES (9702, 'alt', 'alt', 7)"));
    TZPDataSet kopf, zeilen;
    daten(kopf,
          bs("SELECT ID, TEXT, FUSSTEXT, BEITEXT, SKONTO, ERTRAGSGRUPPE FROM RECHNUNG WHERE ID = 9702"));
    kopf.SetUpdateSQL(
        bs("UPDATE RECHNUNG SET TEXT = :TEXT, FUSSTEXT = :FUSSTEXT, BEITEXT = :BEITEXT, SKONTO = "
           ":SKONTO, ERTRAGSGRUPPE = :ERTRAGSGRUPPE WHERE ID = :OLD_ID"));
    daten(zeilen,
          bs("SELECT L.ID, L.OBJEKT, L.RECHNUNG, L.KEHRBUCH, L.KONTONAME, L.TARIF, L.TARIFBEZ, "
             "L.TARIFTYP, L.ISBRUTTO, L.HLPREIS, L.NLPREIS, L.MINDESTPREIS, L.ANZAHL, L.ZUSCHLAG, L.STK, "
             "L.GM, L.EINHEITHL, L.EINHEITNL, L.RECHNUNGSTEXT, L.DETAILTEXT, L.LFDNR, L.EKPREIS, "
             "L.EKNEBENPREIS, KN.UST_PROZ FROM LEISTUNGSABRECHNUNG L LEFT JOIN KONTONAME KN ON "
             "L.KONTONAME = KN.ID WHERE L.RECHNUNG = 9702 ORDER BY L.LFDNR"));
    zeilen.SetInsertSQL(
        bs("INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, KEHRBUCH, KONTONAME, TARIF, TARIFBEZ, "
           "TARIFTYP, "
           "ISBRUTTO, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, EINHEITNL, "
           "RECHNUNGSTEXT, DETAILTEXT, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (:ID, :OBJEKT, :RECHNUNG, "
           ":KEHRBUCH, "
           ":KONTONAME, :TARIF, :TARIFBEZ, :TARIFTYP, :ISBRUTTO, :HLPREIS, :NLPREIS, :MINDESTPREIS, :ANZAHL, "
           ":ZUSCHLAG, :STK, :GM, :EINHEITHL, :EINHEITNL, :RECHNUNGSTEXT, :DETAILTEXT, :LFDNR, :EKPREIS, "
           ":EKNEBENPREIS)"));
    zeilen.KeyFromGenerator();
    // A default of the document that the copy must not keep.
    zeilen.AfterInsert = [](data::DataSet& ds) {
        ds.FieldByName(QStringLiteral("KEHRBUCH"))->SetValue(4711);
    };

    dm->ApplySchema(&kopf, &zeilen, Currency(), bs("MSO1"), 9702);

    EXPECT_EQ(
        sql(bs("SELECT TEXT || '|' || FUSSTEXT || '|' || BEITEXT || '|' || CAST(SKONTO AS INTEGER) || '|' "
               "|| ERTRAGSGRUPPE FROM RECHNUNG WHERE ID = 9702")),
        QVariantList{bs("Kopf für [ObjektName]|Fuß|Bei|3|2")});
    EXPECT_EQ(
        sql(bs("SELECT OBJEKT || ':' || RECHNUNG || ':' || COALESCE(KEHRBUCH, -1) || ':' || "
               "CAST(ZUSCHLAG AS INTEGER) || ':' || CAST(MINDESTPREIS AS INTEGER) || ':' || "
               "CAST(HLPREIS * 1000 AS INTEGER) || ':' || COALESCE(TARIF, '-') FROM LEISTUNGSABRECHNUNG "
               "WHERE RECHNUNG = 9702 ORDER BY LFDNR")),
        (QVariantList{bs("MSO1:9702:-1:10:0:49991:MS1"), bs("MSO1:9702:-1:0:0:20000:-")}));
    ASSERT_TRUE(zeilen.Locate(QStringLiteral("LFDNR"), 1));
    EXPECT_EQ(zeilen.FieldByName(bs("UST_PROZ"))->AsFloat(), 20.0);
}

TEST_F(BasisSchemaTest, ACancelledPickerChangesNothingAndNoTemplateShowsNoPicker)
{
    sql(bs("INSERT INTO AUFTRAG (ID, OBJEKT, TEXT) VALUES (9701, 'MSO1', 'alt')"));
    TZPDataSet kopf, zeilen;
    daten(kopf, kAuftragKopf);
    kopf.SetUpdateSQL(kAuftragKopfUpdate);
    daten(zeilen, kArbeitSpalten + QStringLiteral("WHERE A.AUFTRAGID = 9701"));
    zeilen.SetInsertSQL(kArbeitInsert);
    const QString stand =
        bs("SELECT TEXT || ':' || COALESCE(MUSTERRECHNUNGID, 0) || ':' || (SELECT COUNT(*) FROM "
           "ARBEIT WHERE AUFTRAGID = 9701) FROM AUFTRAG WHERE ID = 9701");

    PickerStandIn::antwort = mrCancel;
    dm->ApplySchema(&kopf, &zeilen, Currency::fromInt(5), QString(), 9701);
    EXPECT_EQ(PickerStandIn::gezeigt, 1);
    EXPECT_EQ(PickerStandIn::freigegeben, 1);
    EXPECT_EQ(sql(stand), QVariantList{bs("alt:0:0")});

    // Without any template there is nothing to pick.
    sql(bs("DELETE FROM MUSTERRECHNUNG"));
    dm->TAMaster->Close();
    PickerStandIn::antwort = mrOk;
    dm->ApplySchema(&kopf, &zeilen, Currency::fromInt(5), QString(), 9701);
    EXPECT_EQ(PickerStandIn::gezeigt, 1);
    EXPECT_EQ(sql(stand), QVariantList{bs("alt:0:0")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(BasisSchemaTest, WithoutThePickerWindowCopyingIsNotAvailable)
{
    UnregisterWindowClass(QStringLiteral("TFOSchemaDlg"));
    sql(bs("INSERT INTO AUFTRAG (ID, OBJEKT, TEXT) VALUES (9701, 'MSO1', 'alt')"));
    TZPDataSet kopf, zeilen;
    daten(kopf, kAuftragKopf);
    daten(zeilen, kArbeitSpalten + QStringLiteral("WHERE A.AUFTRAGID = 9701"));
    dm->ApplySchema(&kopf, &zeilen, Currency(), QString(), 9701);
    EXPECT_EQ(boxes, QStringList{bs("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
    EXPECT_EQ(sql(bs("SELECT TEXT FROM AUFTRAG WHERE ID = 9701")), QVariantList{bs("alt")});
}

// A document saved as a template: the name asked, texts and group taken, the discount not; the lines
// without invoice text and minimum, with their stored net prices.
TEST_F(BasisSchemaTest, ADocumentBecomesATemplateOnlyWithAName)
{
    std::unique_ptr<AuftragStandIn> auftrag(CreateDataModule<AuftragStandIn>());
    fb::testing::seenIn(connection->DB(), *auftrag->Trans,
                        bs("INSERT INTO AUFTRAG (ID, OBJEKT, TEXT, FUSSTEXT, BEITEXT, SKONTO, ERTRAGSGRUPPE) "
                           "VALUES (9701, 'MSO1', 'Auftragskopf', 'Auftragsfuß', 'Beiblatt', 4, 3)"));
    fb::testing::seenIn(
        connection->DB(), *auftrag->Trans,
        bs("INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, "
           "RECHNUNGSTEXT, HLPREIS, NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS) VALUES "
           "(9801, 9701, 164, 'MS1', 4, 'Kehrung', 'nur hier', 33.3333, 1, 2, 15, 1, 0, 1, 7)"));
    auftrag->OpenAll();
    const QString anzahl = bs("SELECT COUNT(*) FROM MUSTERRECHNUNG");
    const int vorher = eins(anzahl).toInt();

    struct Fall
    {
        const char* name;
        bool ok;
    };
    for (const Fall& f : {Fall{"", true}, Fall{"Neu", false}}) {
        beimNamen([f](TMSEdit* d) {
            d->EDKennung()->setText(bs(f.name));
            if (f.ok)
                d->BtnOK()->click();
            else
                d->reject();
        });
        dm->SaveAsSchema(auftrag.get());
        EXPECT_EQ(eins(anzahl).toInt(), vorher) << f.name;
        EXPECT_NE(dm->TAMaster->State(), data::DataSetState::Insert);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    beimNamen([](TMSEdit* d) {
        d->EDKennung()->setText(bs("Aus Auftrag"));
        d->BtnOK()->click();
    });
    dm->SaveAsSchema(auftrag.get());
    EXPECT_EQ(boxes, QStringList{bs("Musterrechnung \"Aus Auftrag\" wurde ordnungsgemäß angelegt!")});
    EXPECT_EQ(
        sql(bs(
            "SELECT TEXT || '|' || FUSSTEXT || '|' || BEITEXT || '|' || ERTRAGSGRUPPE || '|' || "
            "COALESCE(CAST(SKONTO AS INTEGER), -1) FROM MUSTERRECHNUNG WHERE BEZEICHNUNG = 'Aus Auftrag'")),
        QVariantList{bs("Auftragskopf|Auftragsfuß|Beiblatt|3|-1")});
    EXPECT_EQ(
        sql(bs("SELECT P.TARIF || ':' || P.TARIFBEZ || ':' || P.TARIFTYP || ':' || CAST(P.HLPREIS * 10000 AS "
               "INTEGER) || ':' || CAST(P.ZUSCHLAG AS INTEGER) || ':' || CAST(P.MINDESTPREIS AS INTEGER) || "
               "':' || COALESCE(P.RECHNUNGSTEXT, '-') || ':' || P.ISBRUTTO || ':' || CAST(P.EKPREIS AS "
               "INTEGER) FROM MUSTER_PREIS P JOIN MUSTERRECHNUNG M ON P.MUSTERRECHNUNG = M.ID WHERE "
               "M.BEZEICHNUNG = 'Aus Auftrag'")),
        QVariantList{bs("MS1:Kehrung:4:333333:15:0:-:0:7")});
    EXPECT_TRUE(dm->UpdatesPending());
    auftrag->CancelEdits();
    if (auftrag->Trans->Active()) auftrag->Trans->Rollback();
}

TEST_F(BasisSchemaTest, TheTemplateListGoesByGroupAndCaseSensitiveNamePart)
{
    struct Fall
    {
        int gruppe;
        const char* filter;
        QStringList namen;
    };
    const Fall faelle[] = {
        {0, "", {bs("Kamin"), bs("Wartung"), bs("kamin klein")}},
        {2, "", {bs("Kamin"), bs("kamin klein")}},
        {0, "amin", {bs("Kamin"), bs("kamin klein")}},
        {0, "Kamin", {bs("Kamin")}},
        {3, "Kamin", {}},
    };
    for (const Fall& f : faelle) {
        TSchemaListe liste{TSchemaEintrag{bs("alt"), 1}};
        dm->GetSchemaListe(liste, f.gruppe, bs(f.filter));
        QStringList namen;
        for (const TSchemaEintrag& e : liste) {
            namen << e.Name;
            EXPECT_EQ(eins(QStringLiteral("SELECT BEZEICHNUNG FROM MUSTERRECHNUNG WHERE ID = %1").arg(e.ID)),
                      QVariant(e.Name));
        }
        EXPECT_EQ(namen, f.namen) << f.gruppe << " " << f.filter;
        EXPECT_FALSE(dm->TAMaster->ControlsDisabled());
    }
}

// Only the lines of the template's tariffs in orders linked to it that are neither done, billed nor
// cancelled take the template's prices.
TEST_F(BasisSchemaTest, TheTemplateRefreshesOnlyItsOpenOrders)
{
    struct Auftrag
    {
        int id, muster;
        const char* spalten;
    };
    for (const Auftrag& a : {Auftrag{9711, 9601, "STATUS = 0"}, Auftrag{9712, 9601, "ERLEDIGTID = 5"},
                             Auftrag{9713, 9601, "RECHNUNGID = 6"}, Auftrag{9714, 9601, "STATUS = 1"},
                             Auftrag{9715, 9602, "STATUS = 0"}, Auftrag{9716, 0, "STATUS = 0"}}) {
        sql(QStringLiteral("INSERT INTO AUFTRAG (ID, OBJEKT, MUSTERRECHNUNGID) VALUES (%1, 'MSO1', %2)")
                .arg(a.id)
                .arg(a.muster ? QString::number(a.muster) : QStringLiteral("NULL")));
        sql(QStringLiteral("UPDATE AUFTRAG SET %1 WHERE ID = %2").arg(bs(a.spalten)).arg(a.id));
        for (const char* tarif : {"MS1", "XX"})
            sql(QStringLiteral(
                    "INSERT INTO ARBEIT (ID, AUFTRAGID, TARIF, HLPREIS, NLPREIS, EKPREIS, EKNEBENPREIS) "
                    "VALUES (GEN_ID(G$ID, 1), %1, '%2', 1, 1, 1, 1)")
                    .arg(a.id)
                    .arg(bs(tarif)));
    }
    vorlage(9601);
    dm->RefreshAuftraege();
    EXPECT_EQ(sql(bs("SELECT AUFTRAGID || ':' || TARIF || ':' || CAST(HLPREIS * 1000 AS INTEGER) || ':' || "
                     "CAST(NLPREIS * 1000 AS INTEGER) || ':' || CAST(EKPREIS AS INTEGER) || ':' || "
                     "CAST(EKNEBENPREIS * 10 AS INTEGER) FROM ARBEIT WHERE HLPREIS <> 1 ORDER BY 1")),
              QVariantList{bs("9711:MS1:49991:4990:10:25")});
    EXPECT_EQ(eins(bs("SELECT COUNT(*) FROM ARBEIT WHERE HLPREIS = 1")).toInt(), 11);
    EXPECT_TRUE(dm->UpdatesPending());
}

// The window's module works in one transaction of its own: what it changes, the read side sees.
TEST_F(BasisSchemaTest, TheWindowModuleReadsAndWritesInItsOwnTransaction)
{
    std::unique_ptr<TDMSchemaDlg> dlg(CreateDataModule<TDMSchemaDlg>());
    EXPECT_EQ(dlg->Transaction(), dlg->TransactionDlg);
    EXPECT_EQ(dlg->ReadTransaction(), dlg->TransactionDlg);
    EXPECT_EQ(dlg->TAMaster->Transaction(), dlg->TransactionDlg);
    EXPECT_EQ(dlg->TAKontoName->Transaction(), dlg->TransactionDlg);
    EXPECT_EQ(dlg->SPCheckTarif->Transaction(), dlg->TransactionDlg);
    EXPECT_EQ(dlg->SPRefreshAuftrag->Transaction(), dlg->TransactionDlg);
    EXPECT_TRUE(dlg->HasSchema());
}
