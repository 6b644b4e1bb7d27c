// The offers, orders and tours tabs of the object window on their own, headless over the test
// database: the texts of the offer status and print status, the colours of the order list, and the
// pass buttons and spin buttons of the tours tab with a stand-in tour module.
#include "customers/objectwindow/tests/FakeAngebotModule.h"
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/FormObjektAngebotRegeln.h"
#include "customers/objectwindow/FormObjektAngebotSeiten.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/modules/TDMFIBVater.h"
#include "platform/data/Field.h"

#include <QAbstractItemModel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Both functions take the stored code as a string, and each table row checks one code against
// both. A code that has no text comes back unchanged: "7" stays "7" as an offer status although
// the print status has a text for it, and "8" and "13" stay as they are in both. Code "0" is the
// exception on the print side, where it gives an empty text and not "0".
TEST(ObjektAngebotRegeln, CodesBecomeTheirTexts)
{
    const struct
    {
        const char* code;
        const char* status;
        const char* druck;
    } cases[] = {
        {"0", "Undefinierter Angebotsstatus", ""},
        {"1", "1 - Angebot erstellt", "Angebot gedruckt"},
        {"3", "3 - Auftrag erteilt", "Angebot / Auftrag gedruckt"},
        {"6", "6 - Rechnung erstellt", "Auftrag / Lieferschein gedruckt"},
        {"7", "7", "Angebot / Auftrag / Lieferschein gedruckt"},
        {"8", "8", "8"},
        {"", "", ""},
        {"13", "13", "13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AngebotStatusText(s(c.code)), QString::fromUtf8(c.status)) << c.code;
        EXPECT_EQ(AngebotDruckstatusText(s(c.code)), QString::fromUtf8(c.druck)) << c.code;
    }
}

// These rules turn stored or named values into usable ones, so unusable input must end in a
// default and not in an error.
TEST(ObjektAngebotRegeln, StoredListKindAndWidths)
{
    const struct
    {
        // The value may arrive as a number or as text: the string "3" counts as kind 3, while text
        // that is no number, a null value and numbers outside 1 to 3 all fall back to kind 1.
        QVariant stored;
        int kind;
    } kinds[] = {{QVariant(1), 1}, {QVariant(2), 2}, {QVariant(s("3")), 3},
                 {QVariant(7), 1}, {QVariant(0), 1}, {QVariant(s("Fixtermine")), 1},
                 {QVariant(), 1},  {QVariant(-2), 1}};
    for (const auto& k : kinds)
        EXPECT_EQ(FixtermintypAusWert(k.stored), k.kind) << k.stored.toString().toStdString();

    // Each pair is a given width and the width expected back. Both limits are inclusive: 15 and
    // 750 are kept, while 14 and 751 are replaced by the default of 300.
    const int widths[][2] = {{751, 300}, {750, 750}, {15, 15}, {14, 300}, {0, 300}, {420, 420}};
    for (const auto& w : widths)
        EXPECT_EQ(RichEditBreite(w[0]), w[1]) << w[0];

    // The pass number is read from what follows "RBT" in the button name. A missing or non-numeric
    // ending yields 0, which is no pass.
    EXPECT_EQ(KehrgangAusName(s("RBT4")), 4);
    EXPECT_EQ(KehrgangAusName(s("RBT6")), 6);
    EXPECT_EQ(KehrgangAusName(s("RBT")), 0);
    EXPECT_EQ(KehrgangAusName(s("RBTx")), 0);
}

class ObjektAngebotSeitenTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        // The base set-up comes first because the deletes below run through the inherited database
        // access.
        CustomerDatabaseTest::SetUp();
        // The property years are cleared only in the ID range 74000 to 74099, which covers the
        // rows 74001 to 74004 that the tour test inserts, so other yearly rows stay untouched.
        for (const char* sql : {"DELETE FROM ANGEBOT", "DELETE FROM AUFTRAG",
                                "DELETE FROM OBJEKT_JAHR WHERE ID BETWEEN 74000 AND 74099"})
            execute(sql);
    }
    template <class T> T* fake(const QString& sql)
    {
        T* m = CreateDataModule<T>(nullptr, sql);
        m->SetTransaction(&connection->Transaction());
        modules.emplace_back(m);
        return m;
    }
    // Looks a column up by its field name, ignoring case, so the tests don't depend on the column
    // order. The role selects text or colour. An unknown field records a failure and returns an
    // invalid value, and the test carries on.
    QVariant cell(TZPDBGrid* grid, int row, const char* feld, int role)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->ColumnField(c)->FieldName().compare(QLatin1String(feld), Qt::CaseInsensitive) == 0)
                return grid->model()->data(grid->model()->index(row, c), role);
        ADD_FAILURE() << "no column " << feld;
        return {};
    }
    // Owns the modules made by fake(). The pages are local to the test bodies, so they are gone
    // before the data sets they point to are destroyed.
    std::vector<std::unique_ptr<TDMFIBVater>> modules;
};

TEST_F(ObjektAngebotSeitenTest, OfferListShowsStatusAndPrintStatusAsTexts)
{
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS) VALUES (1, 'A-1', 'A1', "
            "'K1', '3', '3')");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS) VALUES (2, 'A-2', 'A1', "
            "'K1', '9', '8')");
    execute("INSERT INTO ANGEBOT (ID, ANNR, OBJEKT, KUNDE, STATUS, DRUCKSTATUS) VALUES (3, 'A-3', 'B2', "
            "'K2', '1', '1')");
    // The condition limits the list to property A1, so offer 3 of B2 must not appear and two rows
    // remain.
    auto* angebot = fake<TFakeAngebot>(TFakeAngebot::ListeSQL(s("OBJEKT = 'A1'")));
    TObjektAngebotSeite seite;
    seite.SRAngebot()->SetDataSet(angebot->AngebotListe());
    // Off until the window's mask switches it on.
    EXPECT_FALSE(seite.SRAngebot()->Active());
    seite.SRAngebot()->SetActive(true);
    TZPDBGrid* grid = seite.GridAngebot();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, "STATUS", Qt::DisplayRole).toString(), s("3 - Auftrag erteilt"));
    EXPECT_EQ(cell(grid, 0, "DRUCKSTATUS", Qt::DisplayRole).toString(), s("Angebot / Auftrag gedruckt"));
    // Offer 2 carries the codes "9" and "8", for which there are no texts, so the grid shows the
    // bare codes.
    EXPECT_EQ(cell(grid, 1, "STATUS", Qt::DisplayRole).toString(), s("9"));
    EXPECT_EQ(cell(grid, 1, "DRUCKSTATUS", Qt::DisplayRole).toString(), s("8"));
    EXPECT_EQ(cell(grid, 1, "ANNR", Qt::DisplayRole).toString(), s("A-2"));
    // The remark button goes with the current offer.
    auto* bemerkung = seite.findChild<TZPBemerkButton*>(s("BemAngebot"));
    ASSERT_TRUE(bemerkung);
    angebot->AngebotListe()->Last();
    EXPECT_EQ(bemerkung->KeyValue().toInt(), 2);
}

// An invalid colour in the table stands for the normal text colour. Amounts are grey for status 1,
// 4, 8 and 9, even with an invoice as in row 5. For status 2, 3 and 5 they are red without an
// invoice, as in row 4, and normal with one, as in row 8. The status text is green for 2 and 3,
// and the date is green once ERLEDIGTID is set, as in row 3.
TEST_F(ObjektAngebotSeitenTest, OrderListColoursAmountsByStatusAndInvoice)
{
    // ID, STATUS, RECHNUNGID, ERLEDIGTID, TERMINTYP
    const struct
    {
        int id;
        int status;
        // Goes into the SQL unquoted, so "NULL" becomes a real null and "77" a number.
        const char* rechnung;
        const char* erledigt;
        int termintyp;
        QColor betrag;
        QColor statusText;
        QColor datum;
    } rows[] = {
        {1, 9, "NULL", "NULL", 0, QColor(0x80, 0x80, 0x80), QColor(), QColor()},
        {2, 5, "NULL", "NULL", 3, QColor(Qt::red), QColor(), QColor()},
        {3, 5, "77", "12", 0, QColor(), QColor(), QColor(0, 0x80, 0)},
        {4, 3, "NULL", "NULL", 0, QColor(Qt::red), QColor(0, 0x80, 0), QColor()},
        {5, 1, "77", "NULL", 0, QColor(0x80, 0x80, 0x80), QColor(), QColor()},
        {6, 4, "NULL", "NULL", 0, QColor(0x80, 0x80, 0x80), QColor(), QColor()},
        {7, 8, "NULL", "NULL", 0, QColor(0x80, 0x80, 0x80), QColor(), QColor()},
        {8, 2, "77", "NULL", 0, QColor(), QColor(0, 0x80, 0), QColor()},
    };
    // The call with two strings fills %3 and %4 together. %1 occurs twice, so row 3 gets ID 3 and
    // the number 'B3'.
    for (const auto& r : rows)
        execute(QStringLiteral(
                    "INSERT INTO AUFTRAG (ID, OBJEKT, STATUS, RECHNUNGID, ERLEDIGTID, TERMINTYP, BEZAHLT, "
                    "BELEGNR) VALUES (%1, 'A1', %2, %3, %4, %5, 10.5, 'B%1')")
                    .arg(r.id)
                    .arg(r.status)
                    .arg(QString::fromLatin1(r.rechnung), QString::fromLatin1(r.erledigt))
                    .arg(r.termintyp)
                    .toUtf8()
                    .constData());
    auto* auftrag = fake<TFakeAuftrag>(TFakeAuftrag::ListeSQL(s("OBJEKT = 'A1'")));
    TObjektAuftragSeite seite;
    seite.SRAuftrag()->SetDataSet(auftrag->AuftragListe());
    seite.SRAuftrag()->SetActive(true);
    TZPDBGrid* grid = seite.GridAuftrag();
    ASSERT_EQ(grid->model()->rowCount(), int(std::size(rows)));
    const QColor normal = seite.palette().color(QPalette::WindowText);
    auto expect = [&](const QColor& c) { return c.isValid() ? c : normal; };
    // Grid row i is compared with table row i, so the list has to deliver the orders in ascending
    // ID, the order of the table.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const auto& r = rows[i];
        for (const char* feld : {"Brutto", "BEZAHLT", "BELEGNR"})
            EXPECT_EQ(cell(grid, i, feld, Qt::ForegroundRole).value<QColor>(), expect(r.betrag))
                << r.id << feld;
        EXPECT_EQ(cell(grid, i, "AnzStatus", Qt::ForegroundRole).value<QColor>(), expect(r.statusText))
            << r.id;
        EXPECT_EQ(cell(grid, i, "AnzeigeDatum", Qt::ForegroundRole).value<QColor>(), expect(r.datum)) << r.id;
        // The appointment type's mark: the type's colour only where the order has one.
        const QVariant mark = cell(grid, i, "StrTermintyp", Qt::BackgroundRole);
        if (r.termintyp)
            EXPECT_EQ(mark.value<QColor>(), QColor(Qt::red)) << r.id;
        else
            EXPECT_FALSE(mark.value<QColor>().isValid()) << r.id;
    }
}

TEST_F(ObjektAngebotSeitenTest, PassButtonListsTheOtherPropertiesOfThatTour)
{
    // A1 rides tour 7 in its fourth pass, tour 2 in its first; B2 and C3 share tour 7 of the fourth
    // pass, D4 only tour 2 of the first.
    const char* rows[] = {
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, TOUR1, TOUR4) VALUES (74001, 'A1', 2024, 2, 7)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, TOUR1, TOUR4) VALUES (74002, 'B2', 2024, 5, 7)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, TOUR1, TOUR4) VALUES (74003, 'C3', 2024, NULL, 7)",
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, TOUR1, TOUR4) VALUES (74004, 'D4', 2024, 2, 1)",
    };
    for (const char* sql : rows)
        execute(sql);
    auto* tour = fake<TFakeTour>(TFakeTour::ObjektSQL(s("OBJEKT = 'A1'")));
    TObjektTourSeite seite;
    seite.SRObjektTour()->SetDataSet(tour->ObjektTour());
    seite.SRTourObjekte()->SetDataSet(tour->TourObjekte());
    seite.SRObjektTour()->SetActive(true);

    // Without a tour module the buttons do nothing.
    seite.RBT(4)->click();
    EXPECT_FALSE(seite.SRTourObjekte()->Active());

    // The page calls this function when it needs the module, so it can be set after the sources
    // have been switched on.
    seite.TourModule = [tour]() -> ITourAktionen* { return tour; };
    seite.RBT(4)->click();
    EXPECT_TRUE(seite.SRTourObjekte()->Active());
    TZPDBGrid* liste = seite.GridTourenobjekte();
    // Tour 7 of the fourth pass has A1, B2 and C3; the shown property A1 is left out of its own
    // list.
    ASSERT_EQ(liste->model()->rowCount(), 2);
    EXPECT_EQ(liste->model()->data(liste->model()->index(0, 0)).toString(), s("B2"));
    EXPECT_EQ(liste->model()->data(liste->model()->index(1, 0)).toString(), s("C3"));

    // The first pass of A1 is tour 2, which only D4 shares: B2 has tour 5 there and C3 none.
    seite.RBT(1)->click();
    ASSERT_EQ(liste->model()->rowCount(), 1);
    EXPECT_EQ(liste->model()->data(liste->model()->index(0, 0)).toString(), s("D4"));

    // The spin buttons step the tour field their edit shows.
    seite.SBTourTop(2)->click();
    seite.SBTourBottom(6)->click();
    // The whole list is compared, which also proves that the click made before TourModule was set
    // never reached the module. The top button steps up ("auf"), the bottom one down ("ab"), and
    // the field name carries the number of the pass.
    EXPECT_EQ(tour->calls,
              (QStringList{s("LocateTour 4"), s("LocateTour 1"), s("StepTour TAObjektTour TOUR2 auf"),
                           s("StepTour TAObjektTour TOUR6 ab")}));
    EXPECT_EQ(seite.DBTour(4)->text(), s("7"));
}

} // namespace
