// The cancellation wizard on a real database: which invoices it lists, what cancelling only and
// cancelling and deleting leave behind (status, numbers given out again), "Abbruch" in the middle of a
// run, and a refused row that takes the whole run back.
#include "billing/core/tests/RechnungTestDatabase.h"
#include "billing/windows/tests/KontoFensterFixture.h"
#include "billing/wizards/BillingWizardClasses.h"
#include "billing/wizards/WizardRechStorno.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRRechnungVarianten.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

class RechStorno : public KontoFensterFixture
{
public:
    void SetUp() override
    {
        KontoFensterFixture::SetUp();
        RegisterBillingCoreClasses();
        RegisterBillingWizardClasses();
        for (const char* sql : RechnungTest::kBaseRows)
            exec(sql);
        // four invoices of circle 5 (50001 to 50004), the second already taken over
        for (const char* objekt : {"O1", "O2", "O3", "O4"})
            ids << erstellen(s(objekt));
        exec(QStringLiteral("UPDATE RECHNUNG SET UEBERNOMMEN = 'J' WHERE ID = %1")
                 .arg(ids[1])
                 .toUtf8()
                 .constData());
    }
    void TearDown() override
    {
        UnregisterWindowClass(s("TWIZRechStorno"));
        KontoFensterFixture::TearDown();
    }

    QList<int> ids;

    // A committed invoice of circle 5 for the object and its customer; its key.
    int erstellen(const QString& objekt)
    {
        QObject owner;
        auto* trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        IExecRechnung* rechnung = CreateExecRechnung(&owner);
        EXPECT_NE(rechnung, nullptr);
        if (!rechnung) return 0;
        qobject_cast<TDMExecRechnung*>(rechnung->ExecModule())->SetTransaction(trans);
        trans->StartTransaction();
        const QString kunde = objekt == s("O4") ? s("K2") : s("K1");
        QVariant id;
        rechnung->ExecRechnungErstellen(
            objekt, kunde, QVariant(), 2025, 1, 3, 1, QDateTime(QDate(2025, 3, 12), QTime(0, 0)),
            QDateTime(QDate(2025, 3, 26), QTime(0, 0)), 0, 0, QVariant(), 5, true, id);
        trans->Commit();
        return id.toInt();
    }

    TWIZRechStorno* oeffnen()
    {
        auto* w = qobject_cast<TWIZRechStorno*>(CreateWindowOfClass(s("TWIZRechStorno"), nullptr));
        EXPECT_NE(w, nullptr);
        if (w) w->show();
        return w;
    }
    static void zurListe(TWIZRechStorno* w)
    {
        w->PM->SetActivePage(w->TSFilter);
        w->PM->NextPage();
        EXPECT_EQ(w->PM->ActivePage(), w->TSStorno);
        w->PM->NextPage();
        EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    }
    static QList<int> liste(TWIZRechStorno* w)
    {
        QList<int> list;
        TZPDataSet* master = w->Modul()->TAMaster;
        if (!master->Active()) return list;
        for (master->First(); !master->Eof(); master->Next())
            list << master->FieldByName(QStringLiteral("ID"))->AsInteger();
        std::sort(list.begin(), list.end());
        return list;
    }
    // Key, number and status of every invoice, as other users see them.
    QVariantList stand()
    {
        return committed(s("SELECT ID || ':' || RECHNR || ':' || STATUS FROM RECHNUNG ORDER BY ID"));
    }
    QString zeile(int id, int nr, const char* status)
    {
        return QStringLiteral("%1:%2:%3").arg(id).arg(nr).arg(s(status));
    }
};

} // namespace

TEST_F(RechStorno, ListsInvoicesNotTakenOverAndCancelsAndDeletesThemByDefault)
{
    std::unique_ptr<TWIZRechStorno> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    EXPECT_EQ(w->windowTitle(), s("Stornieren von Rechnungen"));
    EXPECT_EQ(w->CBEmail->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(w->RBLoeschen->isChecked());
    EXPECT_FALSE(w->RBStornieren->isChecked());
    EXPECT_EQ(w->BtnErstellen->text(), s("Alle Stornieren"));
    zurListe(w.get());
    EXPECT_TRUE(faultsAndScreenshot(w.get(), s("RechStorno")).isEmpty());
    EXPECT_TRUE(w->BtnVoransicht->isHidden());
    EXPECT_TRUE(w->BtnDruck->isHidden());
    EXPECT_EQ(liste(w.get()), (QList<int>{ids[0], ids[2], ids[3]}));
    EXPECT_FALSE(w->LblUebernommen->isVisible());

    w->BtnErstellen->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(w->PM->ActivePage(), w->TSErgebnis);
    EXPECT_EQ(w->LblErgebnis->text(), s("Die Rechnungen wurden storniert."));
    EXPECT_FALSE(w->BtnErstellen->isEnabled());
    EXPECT_EQ(stand(), QVariantList{zeile(ids[1], 50002, "1")});
    // the deleted numbers above the highest one kept are given out again
    const int neu = erstellen(s("O1"));
    EXPECT_EQ(committed(QStringLiteral("SELECT RECHNR FROM RECHNUNG WHERE ID = %1").arg(neu)),
              QVariantList{50003});
}

TEST_F(RechStorno, CancelOnlyKeepsTheInvoicesWithStatusSeven)
{
    std::unique_ptr<TWIZRechStorno> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    w->PM->SetActivePage(w->TSFilter);
    w->PM->NextPage();
    w->RBStornieren->setChecked(true);
    EXPECT_TRUE(faultsAndScreenshot(w.get(), s("RechStornoAuswahl")).isEmpty());
    w->PM->NextPage();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    w->BtnErstellen->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSErgebnis);
    EXPECT_EQ(stand(), (QVariantList{zeile(ids[0], 50001, "7"), zeile(ids[1], 50002, "1"),
                                     zeile(ids[2], 50003, "7"), zeile(ids[3], 50004, "7")}));
}

TEST_F(RechStorno, ARefusedRowTakesTheWholeRunBack)
{
    const QVariantList vorher = stand();
    // the database refuses to delete the last listed invoice
    exec("CREATE EXCEPTION E_TEST_STORNO 'nicht loeschbar'");
    exec(
        QStringLiteral("CREATE TRIGGER TEST_STORNO FOR RECHNUNG BEFORE DELETE AS BEGIN IF (OLD.ID = %1) THEN "
                       "EXCEPTION E_TEST_STORNO; END")
            .arg(ids[3])
            .toUtf8()
            .constData());
    std::unique_ptr<TWIZRechStorno> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    zurListe(w.get());
    w->BtnErstellen->click();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first(), s("Fehler beim Rechnung stornieren"));
    EXPECT_EQ(stand(), vorher);
    EXPECT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(w->BtnErstellen->isEnabled());
}

// "Abbruch" during the run leaves every invoice of the list as it was, also the ones done before it: a
// half-cancelled list could not be told from the untouched rest afterwards.
TEST_F(RechStorno, AbbruchCancelsNoneOfTheList)
{
    const QVariantList vorher = stand();
    std::unique_ptr<TWIZRechStorno> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    zurListe(w.get());
    TZPDataSet* master = w->Modul()->TAMaster;
    master->First();
    // the second scroll is the step after the first row
    int zeilen = 0;
    master->AfterScroll = [&](data::DataSet&) {
        if (++zeilen == 2) w->BtnAbbruch->click();
    };
    w->BtnErstellen->click();
    master->AfterScroll = nullptr;
    EXPECT_GE(zeilen, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(stand(), vorher);
    EXPECT_NE(w->PM->ActivePage(), w->TSErgebnis);
}

TEST_F(RechStorno, AnEmptyListGoesStraightToTheResult)
{
    exec("UPDATE RECHNUNG SET UEBERNOMMEN = 'J'");
    std::unique_ptr<TWIZRechStorno> w(oeffnen());
    ASSERT_TRUE(w && w->Modul());
    zurListe(w.get());
    EXPECT_TRUE(liste(w.get()).isEmpty());
    // the empty list says why and where a taken-over invoice is cancelled
    EXPECT_TRUE(w->LblUebernommen->isVisible());
    EXPECT_TRUE(w->LblUebernommen->text().startsWith(
        s("Es werden nur Rechnungen angeführt, die noch nicht in die Buchhaltung übernommen wurden")));
    EXPECT_TRUE(w->LblUebernommen->text().contains(s("\"Rechnungslegung › Rechnungsübersicht\"")));
    EXPECT_TRUE(faultsAndScreenshot(w.get(), s("RechStornoLeer")).isEmpty());
    w->BtnErstellen->click();
    EXPECT_EQ(w->PM->ActivePage(), w->TSErgebnis);
    EXPECT_EQ(stand().size(), 4);
}
