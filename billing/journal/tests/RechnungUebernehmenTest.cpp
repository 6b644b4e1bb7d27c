// The take-over wizard on a real database: which invoices each combination of its two boxes lists, marks and
// takes over, the result page, and runs that fail or are stopped leaving every invoice as it was.
#include "billing/journal/BillingJournalClasses.h"
#include "billing/journal/WizardRechnungUebernehmen.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "reports/modules/DatenFRRechnungVarianten.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// Seeds one customer with six invoices, opens the wizard through the window factory as the program
// does, and reads results back as committed rows. The tests drive the wizard's real controls, so
// list, run and result page are checked together.
class RechnungUebernehmen : public KontoFensterFixture
{
public:
    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        // Has to come before oeffnen, which creates the wizard by its class name.
        RegisterBillingJournalClasses();
        exec("INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9002, 'Jörg', 'Kunde')");
        exec("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9001, 'K9', 9002)");
        // one invoice per status: created, the printed and sent states, and a deleted one
        const char* status[] = {"1", "2", "4", "9", "A", "0"};
        // Invoices 8101 to 8106 take their status by position: i = 0 gives 8101 status '1', i = 5
        // gives 8106 status '0'. They start not taken over, unprinted and with sums of zero, which
        // agree with their having no lines.
        for (int i = 0; i < 6; ++i)
            exec(QStringLiteral(
                     "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, STATUS, "
                     "NETTOBETRAG, UST, RECHNUNGSBETRAG, UEBERNOMMEN, DRUCKSTATUS) VALUES (%1, 2025, 1, "
                     "%1, '%1', 'K9', '10.03.2025', '%2', 0, 0, 0, 'N', 0)")
                     .arg(8101 + i)
                     .arg(QString::fromLatin1(status[i]))
                     .toUtf8()
                     .constData());
    }
    void TearDown() override
    {
        // The class names are taken out again before the base is torn down, so that the
        // registration does not outlast the test.
        UnregisterWindowClass(s("TFOMonatsabschluss"));
        UnregisterWindowClass(s("TWIZRechnungUebernehmen"));
        KontoFensterFixture::TearDown();
    }

    // The caller owns the window; both tests put it into a unique_ptr. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value, so callers test for null themselves.
    TWIZRechnungUebernehmen* oeffnen()
    {
        auto* w = qobject_cast<TWIZRechnungUebernehmen*>(
            CreateWindowOfClass(s("TWIZRechnungUebernehmen"), nullptr));
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        return w;
    }
    // Goes by way of the filter page so that the list page is entered anew even when it is already
    // the active one, as before the second run of the failure test.
    static void zurListe(TWIZRechnungUebernehmen* w)
    {
        w->PM->SetActivePage(w->TSFilter);
        w->PM->SetActivePage(w->TSListe);
    }
    // Walks the wizard's own master data set and leaves its cursor at the end. A data set that is
    // not open gives an empty list; the sort makes the comparison independent of the query's
    // order.
    static QList<int> liste(TWIZRechnungUebernehmen* w)
    {
        QList<int> ids;
        TZPDataSet* master = w->Modul()->TAMaster;
        if (!master->Active()) return ids;
        for (master->First(); !master->Eof(); master->Next())
            ids << master->FieldByName(QStringLiteral("ID"))->AsInteger();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Status, print counter and take-over flag of every invoice, as other users see them.
    QVariantList stand()
    {
        // One text per invoice, such as "8101:1:0:N". The fixed order lets two snapshots be
        // compared index by index.
        return committed(s("SELECT ID || ':' || STATUS || ':' || DRUCKSTATUS || ':' || UEBERNOMMEN FROM "
                           "RECHNUNG ORDER BY ID"));
    }
};

} // namespace

TEST_F(RechnungUebernehmen, EachCombinationOfTheBoxesListsMarksAndTakesOver)
{
    // The deleted 8106 is expected in no list, and the merely created 8101 only without the
    // printed-only box. The first row ticks the marking box while it is hidden, which must have no
    // effect: markiert is false there.
    const struct
    {
        bool nurGedruckt, markieren;
        QList<int> gelistet;
        bool markiert;
    } faelle[] = {
        {true, true, {8102, 8103, 8104, 8105}, false},
        {true, false, {8102, 8103, 8104, 8105}, false},
        {false, true, {8101, 8102, 8103, 8104, 8105}, true},
        {false, false, {8101, 8102, 8103, 8104, 8105}, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(QStringLiteral("nur gedruckt %1, markieren %2")
                         .arg(f.nurGedruckt)
                         .arg(f.markieren)
                         .toStdString());
        // The round before has taken invoices over and may have printed 8101, so flags, print
        // counters and that invoice's status go back to the start. Without this the later rounds
        // would find nothing to list.
        exec("UPDATE RECHNUNG SET UEBERNOMMEN = 'N', DRUCKSTATUS = 0");
        exec("UPDATE RECHNUNG SET STATUS = '1' WHERE ID = 8101");
        // A new wizard for each round, so that the default ticks checked below are those of a
        // freshly opened window.
        std::unique_ptr<TWIZRechnungUebernehmen> w(oeffnen());
        ASSERT_TRUE(w && w->Modul());
        EXPECT_TRUE(w->CBGedruckt->isChecked());
        EXPECT_TRUE(w->CBNurGedruckt->isChecked());
        w->CBNurGedruckt->setChecked(f.nurGedruckt);
        // isHidden asks for the box's own flag; isVisible would also depend on whether its page is
        // showing.
        EXPECT_EQ(w->CBMarkieren->isHidden(), f.nurGedruckt);
        w->CBMarkieren->setChecked(f.markieren);
        zurListe(w.get());
        ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
        EXPECT_EQ(liste(w.get()), f.gelistet);
        EXPECT_TRUE(w->BtnErstellen->isEnabled());
        EXPECT_EQ(w->BtnErstellen->text(), s("Übernehmen"));
        // Taken after listing and just before the click, so that any difference comes from the run
        // alone.
        const QVariantList vorher = stand();

        w->BtnErstellen->click();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_EQ(w->PM->ActivePage(), w->TSErgebnis);
        EXPECT_EQ(w->LblErgebnis->text(), s("Die Rechnungen wurden ins Journal übernommen."));
        EXPECT_FALSE(w->BtnErstellen->isEnabled());
        // paging back passes the list by
        w->PM->PriorPage();
        EXPECT_EQ(w->PM->ActivePage(), w->TSFilter);

        const QVariantList nachher = stand();
        for (int i = 0; i < nachher.size(); ++i) {
            const QStringList v = vorher[i].toString().split(u':'), n = nachher[i].toString().split(u':');
            const int id = n[0].toInt();
            const bool gelistet = f.gelistet.contains(id);
            // Part 3 is the take-over flag: listed invoices must turn to "J", the others, such as
            // 8106, must stay "N".
            EXPECT_EQ(n[3], gelistet ? s("J") : s("N")) << id;
            // marking prints the created invoice; without it every invoice keeps its print state
            const bool geaendert = n[2] != v[2] || n[1] != v[1];
            // In the marking round just 8101 is required to change; the print state of the other
            // invoices is not tested there.
            if (!f.markiert) {
                EXPECT_FALSE(geaendert) << nachher[i].toString().toStdString();
            } else if (id == 8101) {
                EXPECT_TRUE(geaendert) << nachher[i].toString().toStdString();
            }
        }
    }
}

// One wizard goes through both runs, first refused by the data, then stopped by the button. Both
// are measured against the same snapshot.
TEST_F(RechnungUebernehmen, AFailingOrStoppedRunLeavesEveryInvoiceAsItWas)
{
    // sums of a header that no lines give: its take-over is refused
    exec("UPDATE RECHNUNG SET NETTOBETRAG = 10, UST = 2, RECHNUNGSBETRAG = 12 WHERE ID = 8105");
    // The snapshot holds no sums, so correcting those of 8105 further down does not disturb the
    // second comparison.
    const QVariantList vorher = stand();
    std::unique_ptr<TWIZRechnungUebernehmen> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    // Without the printed-only box five invoices are listed, the refused 8105 among them.
    w->CBNurGedruckt->setChecked(false);
    zurListe(w.get());
    ASSERT_EQ(liste(w.get()).size(), 5);
    w->BtnErstellen->click();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first(), s("Fehler beim Übernehmen der Erstellten Rechnung"));
    // Compares committed rows: the failure of one invoice must also undo those taken over before
    // it in the same run.
    EXPECT_EQ(stand(), vorher);
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(w->BtnErstellen->isEnabled());

    // "Abbruch" after the second invoice
    exec("UPDATE RECHNUNG SET NETTOBETRAG = 0, UST = 0, RECHNUNGSBETRAG = 0 WHERE ID = 8105");
    boxes.clear();
    zurListe(w.get());
    TZPDataSet* master = w->Modul()->TAMaster;
    int zeilen = 0;
    // Presses the button from inside the run, when the cursor has moved for the second time.
    // Testing for equality makes it a single click, however many rows follow.
    master->AfterScroll = [&](data::DataSet&) {
        if (++zeilen == 2) w->BtnAbbruch->click();
    };
    w->BtnErstellen->click();
    // The handler refers to local variables, so it is removed before they go out of scope.
    master->AfterScroll = nullptr;
    // Shows that the run really got as far as the click; otherwise unchanged invoices would prove
    // nothing.
    EXPECT_GE(zeilen, 2);
    EXPECT_EQ(stand(), vorher);
    EXPECT_NE(w->PM->ActivePage(), w->TSErgebnis);
}
