// The entry points' mode rules against a database: the property-year values come from the service
// statement as the loader reads them.
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "tariffs/engine/tests/PreiseTestHilfen.h"

namespace {

// Checks the computing modes that the price engine's entry points leave behind, and how they react
// when the database refuses a statement. The fixture stores one property-year row, commits it and
// restarts the connection's transaction, so that the next computation reads the new values. One
// test takes a table of property settings through CalcObjektRechnung, CalcObjektRechnungslauf and
// CalcObjekt, in that order and on the same engine. The other swaps in broken service statements
// and expects a failed computation with a single message box.
struct ObjektJahr
{
    const char* aliquot;
    const char* jahresabschluss;
    double pauschalbetrag;
};

class PreiseModeTest : public PreiseDatenbankTest<PreiseModeTest>
{
public:
    static void SetUpTestSuite() { ErzeugeDatenbank({}); }

protected:
    // Property 100 in 2024 with these values and no service items.
    void objektJahr(const ObjektJahr& o)
    {
        // Close the dataset before its transaction ends, so that the next computation opens it
        // again instead of keeping rows already read.
        engine->TALeistung->Close();
        if (connection->Transaction().Active()) connection->Transaction().Commit();
        {
            fb::Transaction tr(connection->DB());
            fb::Statement st(connection->DB(), tr);
            st.prepare(
                QStringLiteral("UPDATE OR INSERT INTO OBJEKT (ID, NUMMER) VALUES (10, '100') MATCHING (ID)"));
            st.execute();
            fb::Statement jahr(connection->DB(), tr);
            // The two flags go in quoted and the amount bare: N, J and 150 give 'N', 'J', 150, 0.
            // The fixed ID 20 makes each later call overwrite the row.
            jahr.prepare(QStringLiteral("UPDATE OR INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ALIQUOT, "
                                        "JAHRESABSCHLUSS, PAUSCHALBETRAG, MODUS) VALUES (20, '100', 2024, "
                                        "'%1', '%2', %3, 0) MATCHING (ID)")
                             .arg(QString::fromLatin1(o.aliquot), QString::fromLatin1(o.jahresabschluss))
                             .arg(o.pauschalbetrag));
            jahr.execute();
            tr.commit();
        }
        connection->Transaction().StartTransaction();
    }
};

TEST_F(PreiseModeTest, InvoicePricingModeFollowsTheProperty)
{
    const struct
    {
        const char* name;
        ObjektJahr objekt;
        bool rechnung;
        int bisMonat;
        bool nurRechnungstag;
        bool rechnungsmodus;
        bool probemodus;
        bool laufRechnungsmodus; // the invoice run
    } cases[] = {
        {"keine Rechnung", {"N", "J", 0}, false, 12, true, false, false, false},
        {"nicht aliquot, Jahresabschluss", {"N", "J", 0}, true, 12, true, true, false, true},
        {"nicht aliquot, Jahresabschluss, bis Juni", {"N", "J", 0}, true, 6, false, true, true, true},
        {"nicht aliquot ohne Jahresabschluss", {"N", "N", 0}, true, 12, false, true, true, true},
        {"aliquot mit Jahresabschluss", {"J", "J", 0}, true, 12, true, true, false, true},
        {"aliquot ohne Jahresabschluss", {"J", "N", 0}, true, 12, true, false, false, false},
        {"Pauschale", {"N", "J", 150}, true, 12, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objektJahr(c.objekt);
        engine->SetBisMonat(c.bisMonat);
        Currency netto, ust, brutto;

        // The mode is input as well as result: a case that ended in trial billing would otherwise
        // carry it into this call.
        engine->Probemodus = false;
        EXPECT_TRUE(engine->CalcObjektRechnung(QStringLiteral("100"), c.nurRechnungstag, netto, ust, brutto,
                                               c.rechnung, QDate(2024, 3, 7)));
        EXPECT_EQ(engine->Rechnungsmodus, c.rechnungsmodus);
        EXPECT_EQ(engine->Probemodus, c.probemodus);
        EXPECT_EQ(engine->DatumModus, c.nurRechnungstag ? 1 : 2);
        // Day before month, two digits each: 7 March becomes 0703.
        EXPECT_EQ(engine->RechnungsTagMonat, QStringLiteral("0703"));

        engine->Probemodus = false;
        EXPECT_TRUE(engine->CalcObjektRechnungslauf(QStringLiteral("100"), c.rechnung, netto, ust, brutto));
        EXPECT_EQ(engine->Rechnungsmodus, c.laufRechnungsmodus);
        EXPECT_EQ(engine->Probemodus, c.laufRechnungsmodus && c.probemodus);
        EXPECT_EQ(engine->DatumModus, 0);

        EXPECT_TRUE(engine->CalcObjekt(QStringLiteral("100"), netto, ust, brutto));
        EXPECT_FALSE(engine->Rechnungsmodus);
        EXPECT_EQ(engine->DatumModus, 0);
    }
}

TEST_F(PreiseModeTest, ServiceStatementTheDatabaseRefusesStopsTheComputation)
{
    QStringList boxes;
    // The handler stands in for the dialog and holds a reference to boxes, so it has to be removed
    // before this function returns.
    SetMessageDlgFunction([&](const QString& text, TMsgDlgType, int) {
        boxes << text;
        return int(mrOk);
    });
    objektJahr({"N", "J", 0});
    const char* const statements[] = {
        // refused while it is prepared
        "SELECT GIBTSNICHT, 1 KBID FROM VW_OBJEKTJAHR O WHERE O.OBJEKT=:NUMMER",
        // refused while it runs
        "SELECT 1 KBID FROM VW_OBJEKTJAHR O WHERE CAST(:NUMMER AS INTEGER) = 1",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        boxes.clear();
        engine->TALeistung->Close();
        engine->TALeistung->SetSelectSQL(QString::fromLatin1(sql));
        Currency netto, ust, brutto;
        // The text is bound to NUMMER. The first statement fails on its unknown column whatever
        // the value; the second prepares, but cannot cast this text to an integer.
        EXPECT_FALSE(engine->CalcObjekt(QStringLiteral("keine Zahl"), netto, ust, brutto));
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Fehler bei der Preisberechnung")});
    }
    SetMessageDlgFunction(nullptr);
}

} // namespace
