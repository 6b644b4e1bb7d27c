// The order window on a schema database with the real order module, through its widgets: the locks and
// colours of every order state, the red extra lines of a sweep order, unlocking, deleting the last order,
// the firm, the appointment type and the appointment, billing without the sweep-order permission, and the
// window on the smallest screen.
#include "tariffs/documentwindows/FormAuftrag.h"
#include "tariffs/documentwindows/FormSchema.h"
#include "tariffs/documentwindows/MsgTermintyp.h"

#include "billing/core/tests/RechnungErstellenTestDatabase.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/registry/Registry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/DatenBasisSchema.h"
#include "tariffs/documents/IAuftragFenster.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString af(const char* text)
{
    return QString::fromUtf8(text);
}

// Appointment type 50 red (done: blue), 51 without colour; firms 1 and 12; a done record of 2 April and an
// invoice of 120.00 of the property AF1.
const char* const kFensterZeilen[] = {
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (50, 'Wartung rot', 255, 16711680)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, FARBE, FARBEERLEDIGT) VALUES (51, 'Ohne Farbe', NULL, NULL)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9801, 1, 7001)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (9812, 12, 7002)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9850, 'AF1', 2024, "
    "'2024-04-02', 'A')",
    "INSERT INTO RECHNUNG (ID, RENR, DATUM, RECHNUNGSBETRAG, KUNDE, FIRMA) VALUES (9860, 4711, '2024-04-10', "
    "120, 'K1', 1)",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG) VALUES (9870, 'AF1', 2024, "
    "7, "
    "'2024-07-03', 3, 'Messung Juli')",
};

// Most tests use AF1. AF2 belongs to the deletion test, whose order must be the only one of its
// property, and AF3 to the test that commits its order, so that this order does not turn up among
// those of AF1.
const FixtureObjekt kFensterObjekte[] = {
    {"AF1", "K1", {}},
    {"AF2", "K1", {}},
    {"AF3", "K1", {}},
};

// "Neue Rechnung erstellen" as the test answers it.
class RechnungDialogAntwort : public IAuftragRechnungDialog
{
public:
    // The counter is static because the factory makes a new object for each request and the module
    // owns it, so a test has no instance to ask. SetUp sets it back to 0.
    static inline int gezeigt = 0;
    void SetFirmen(data::DataSet*) override {}
    void SetDatum(const QDate&) override {}
    // Firm and circle are handed back as the module proposed them, as if the user had left them
    // alone; the date is fixed at 17 May 2024 whatever was proposed.
    void SetFirma(const QVariant& Firma) override { m_firma = Firma; }
    void SetKreis(int Kreis) override { m_kreis = Kreis; }
    int ShowModal() override
    {
        // Answers at once without an event loop, so a billing test needs no timer to press a
        // button.
        ++gezeigt;
        return mrOk;
    }
    QDate Datum() const override { return QDate(2024, 5, 17); }
    QVariant Firma() const override { return m_firma; }
    int Kreis() const override { return m_kreis; }

private:
    QVariant m_firma;
    int m_kreis = 0;
};

class AuftragFenster : public RechnungErstellenTestBasis
{
public:
    static void SetUpTestSuite()
    {
        RechnungErstellenTestBasis::SetUpTestSuite();
        for (const char* sql : kRechnungFixtureZeilen)
            temp->db().executeImmediate(af(sql));
        // The counter is raised before use, so the three properties are created with 9701, 9702
        // and 9703.
        int id = 9700;
        for (const FixtureObjekt& o : kFensterObjekte)
            FixtureObjektAnlegen(temp->db(), o, ++id);
        for (const char* sql : kFensterZeilen)
            temp->db().executeImmediate(af(sql));
        userRoot = QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    }
    static inline QString userRoot;

    QTemporaryDir registry;
    std::unique_ptr<TMM> mm;
    TDMLoadDefault* vorgaben = nullptr;
    TDMAuftragObjekt* auftrag = nullptr;

    void SetUp() override
    {
        RechnungErstellenTestBasis::SetUp();
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        mm = std::make_unique<TMM>();
        // The reader is a hook that outlives the test, so TearDown clears it before the main
        // module is destroyed.
        SetOptionTextReader(GetOptionStr);
        SetOption(97, af("N"), true);
        SetOption(92, 14, true);
        // Customer and firm reach the order module through this property record. The customer
        // comes from the row of 2024 in OBJEKT_JAHR, and because of the inner join a property
        // without such a row gives no record at all.
        objektDS->SetSelectSQL(QStringLiteral(
            "SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE, O.FIRMA FROM OBJEKT O "
            "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = 2024 WHERE O.NUMMER = :NUMMER"));
        // The type dialog fills its list from the global default data, which therefore has to
        // exist before a test opens the dialog.
        vorgaben = new TDMLoadDefault(connection->DB(), &owner);
        RegisterTariffDocumentWindowsClasses();
        RechnungDialogAntwort::gezeigt = 0;
        RegisterAuftragRechnungDialog([](QObject*) -> std::unique_ptr<IAuftragRechnungDialog> {
            return std::make_unique<RechnungDialogAntwort>();
        });
        auftrag = CreateDataModule<TDMAuftragObjekt>(&owner);
        auftrag->SetTransaction(trans);
        auftrag->SetReadTransaction(trans);
        // The orders follow the property that is current in objektDS, so zeigen() has to select
        // the property before it opens an order.
        auftrag->MSMaster->SetDataSet(objektDS);
    }
    void TearDown() override
    {
        // Pending edits are dropped first, so that deleting the module does not meet a record
        // still in edit.
        if (auftrag) auftrag->CancelEdits();
        // The window goes with its module.
        delete auftrag;
        auftrag = nullptr;
        UnregisterWindowClass(QStringLiteral("TFOAuftrag"));
        UnregisterWindowClass(QStringLiteral("TFOSchema"));
        UnregisterWindowClass(QStringLiteral("TFOSchemaDlg"));
        RegisterAuftragRechnungDialog(nullptr);
        delete vorgaben;
        SetOptionTextReader(nullptr);
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
        RechnungErstellenTestBasis::TearDown();
    }

    // Starts a transaction if none is active, for example after a test has committed. Open data
    // sets are not refreshed, so the tests insert their rows before they call zeigen().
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
    // An order of AF1 (or another property) of 2024, with its done record and invoice or without.
    void neuerAuftrag(int id, int status, bool erledigt, bool rechnung, int termintyp = 50,
                      const char* objekt = "AF1")
    {
        // Done and billed are expressed by links alone: ERLEDIGTID points to the done record 9850
        // and RECHNUNGID to the invoice 9860, which the orders share. The status is passed
        // separately, so a test can also build combinations such as status 6 with an invoice but
        // no done record. The order number equals the ID.
        sql(QStringLiteral(
                "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, AUFTRAGSNR, STATUS, TERMINTYP, "
                "ERLEDIGTID, RECHNUNGID, ISBRUTTO, BISMONAT) VALUES (%1, 2024, '%2', 'K1', 1, '%1', "
                "%3, %4, %5, %6, 0, 5)")
                .arg(id)
                .arg(af(objekt))
                .arg(status)
                .arg(termintyp)
                .arg(erledigt ? QStringLiteral("9850") : QStringLiteral("NULL"))
                .arg(rechnung ? QStringLiteral("9860") : QStringLiteral("NULL")));
    }
    void zeile(int id, int auftragID, const char* extra)
    {
        sql(QStringLiteral(
                "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIF, TARIFTYP, BEZEICHNUNG, HLPREIS, "
                "NLPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EXTRA) VALUES (%1, %2, 150, 'T5', 5, "
                "'Zusatz', 10, 0, 1, 0, 1, 0, 1, '%3')")
                .arg(id)
                .arg(auftragID)
                .arg(af(extra)));
    }
    // The window shown on the order, as the property window's orders tab opens it.
    TFOAuftrag* zeigen(int id, const char* objekt = "AF1")
    {
        // Named with its class because the parameter objekt hides the base method of the same
        // name.
        RechnungErstellenTestBasis::objekt(objekt);
        // Closing the orders makes ShowAuftrag read them afresh; otherwise rows inserted since the
        // last opening would be missing.
        auftrag->TAMaster->Close();
        auftrag->ShowAuftrag(id);
        layouttest::Settle();
        return fenster();
    }
    static TFOAuftrag* fenster()
    {
        // The module creates the window and does not hand it out, so it is searched for among the
        // top-level widgets. Hidden windows are in that list too, which lets the tests find it
        // after it was closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TFOAuftrag*>(w)) return f;
        return nullptr;
    }
    void aufAuftrag(int id)
    {
        // A failed ASSERT ends just this helper; the test goes on with the order that was current
        // before.
        ASSERT_TRUE(auftrag->TAMaster->Locate(QStringLiteral("ID"), id));
        layouttest::Settle();
    }
    QVariant gespeichert(const char* spalte, int id)
    {
        // Asks the table and not the data set, so a value counts only once it has been posted.
        return seenOne(QStringLiteral("SELECT %1 FROM AUFTRAG WHERE ID = %2").arg(af(spalte)).arg(id));
    }
    // Labels draw their text in WindowText. Edits use the Text role, which is why the tests read
    // DBBezahlt and the line edits through their palette directly.
    static QColor schrift(QWidget* w) { return w->palette().color(QPalette::WindowText); }
};

const QColor kSchwarz(0, 0, 0);
const QColor kGruen(0, 128, 0);
const QColor kRot(255, 0, 0);
const QColor kGrau(128, 128, 128);
const QColor kBlau(0, 0, 255);

} // namespace

// Every status with and without done record and invoice: which tools the lock leaves, and the colours.
TEST_F(AuftragFenster, LocksAndColoursFollowTheOrdersState)
{
    struct Fall
    {
        int status;
        bool erledigt, rechnung;
        bool editierbar;
        QColor betrag, statusText;
    };
    // The expected lock follows two rules: an invoice always locks the order, and a done record
    // locks it unless the status is 7. So 7 with a done record stays open, while 7 with an invoice
    // is locked. The amount is black once there is an invoice; before that it is grey for the
    // states 0, 1 and 4 and red for 2, 3, 7, 8 and 9. The status text is green for 2 and 3 only.
    const Fall faelle[] = {
        {0, false, false, true, kGrau, kSchwarz},   {1, false, false, true, kGrau, kSchwarz},
        {2, true, false, false, kRot, kGruen},      {3, true, false, false, kRot, kGruen},
        {2, true, true, false, kSchwarz, kGruen},   {4, true, false, false, kGrau, kSchwarz},
        {5, true, true, false, kSchwarz, kSchwarz}, {6, false, true, false, kSchwarz, kSchwarz},
        {7, true, false, true, kRot, kSchwarz},     {7, true, true, false, kSchwarz, kSchwarz},
        {8, true, false, false, kRot, kSchwarz},    {9, false, false, true, kRot, kSchwarz},
        {9, true, true, false, kSchwarz, kSchwarz},
    };
    int id = 9000;
    for (const Fall& f : faelle) {
        neuerAuftrag(++id, f.status, f.erledigt, f.rechnung);
        // A line, so that the grid has a row whose controls the lock reaches.
        zeile(id + 10000, id, "N");
    }
    // Opened after all orders have been inserted, because the orders are read when the window is
    // shown.
    TFOAuftrag* w = zeigen(9001);
    ASSERT_NE(w, nullptr);
    // The line tools work on this page only; on another one the checks of the lock would find them
    // disabled for every order.
    w->PageControl->setCurrentWidget(w->TSEinzelpositionen);
    // The second loop counts through the same IDs again, so that each case meets the order created
    // for it.
    id = 9000;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "Status " << f.status << (f.erledigt ? " erledigt" : "")
                                        << (f.rechnung ? " verrechnet" : ""));
        aufAuftrag(++id);
        for (QWidget* t :
             {static_cast<QWidget*>(w->BtnZeileNeu), static_cast<QWidget*>(w->BtnZeileLoeschen),
              static_cast<QWidget*>(w->BtnTarifSuche), static_cast<QWidget*>(w->BtnExplorer),
              static_cast<QWidget*>(w->BtnNeuArtikel), static_cast<QWidget*>(w->BtnBezeichnung),
              static_cast<QWidget*>(w->BtnLoeschen), static_cast<QWidget*>(w->BtnKundennr),
              static_cast<QWidget*>(w->GridLeistAbr), w->ZeilenEdit(w->Spalte(af("LblTarifnr")))})
            EXPECT_EQ(t->isEnabled(), f.editierbar) << t->objectName().toStdString();
        // BtnMahnen is the unlock button in this window and therefore the reverse of the other
        // tools: it is enabled just while the order is locked, including an order locked by its
        // invoice.
        EXPECT_EQ(w->BtnMahnen->isEnabled(), !f.editierbar);
        EXPECT_EQ(w->BtnUebernehmen->isEnabled(), !f.rechnung);
        EXPECT_EQ(w->BtnAusbuchen->isEnabled(), f.rechnung);
        EXPECT_EQ(w->BtnTermin->isEnabled(), !f.erledigt);
        EXPECT_EQ(schrift(w->DBRechnungsbetrag), f.betrag);
        EXPECT_EQ(w->DBBezahlt->palette().color(QPalette::Text), f.betrag);
        EXPECT_EQ(schrift(w->DBStatus), f.statusText);
        // The date turns green with the done record, but returns to black when status 7 has lifted
        // the lock.
        EXPECT_EQ(schrift(w->DBDatum), f.erledigt && f.status != 7 ? kGruen : kSchwarz);
        EXPECT_EQ(schrift(w->DBStrErtragsgruppe), f.rechnung ? kSchwarz : kGrau);
        // The type's colour before the work is done, its colour for done work after.
        EXPECT_FALSE(w->ShapeTermintyp->isHidden());
        // The stored colours have red in the lowest byte and blue in the third: 255 shows as red,
        // and 16711680 = 255 * 65536 as blue.
        EXPECT_EQ(w->ShapeTermintyp->Farbe(), f.erledigt ? kBlau : kRot);
    }
    // On another page the line tools are off, whatever the lock.
    aufAuftrag(9001);
    w->PageControl->setCurrentWidget(w->TSTexte);
    layouttest::Settle();
    EXPECT_FALSE(w->BtnZeileNeu->isEnabled());
    EXPECT_FALSE(w->BtnZeileLoeschen->isEnabled());
}

TEST_F(AuftragFenster, ATypeWithoutColourHidesTheShape)
{
    neuerAuftrag(9101, 0, false, false, 51);
    neuerAuftrag(9102, 0, false, false, 50);
    TFOAuftrag* w = zeigen(9101);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->ShapeTermintyp->isHidden());
    // Moving on to a type with a colour proves that the shape comes back and is not hidden for
    // good by the first order.
    aufAuftrag(9102);
    EXPECT_FALSE(w->ShapeTermintyp->isHidden());
}

// An extra line draws red in a sweep order and in the normal colour in any other.
TEST_F(AuftragFenster, ExtraLinesOfASweepOrderAreRed)
{
    // Type 1 makes this a sweep order. The second order has the same extra mark on its line and
    // differs in its type, so the type alone decides the colour.
    neuerAuftrag(9201, 0, false, false, 1);
    zeile(9202, 9201, "J");
    neuerAuftrag(9211, 0, false, false, 50);
    zeile(9212, 9211, "J");
    TFOAuftrag* w = zeigen(9201);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSEinzelpositionen);
    const QColor normal = QApplication::palette().color(QPalette::Text);
    // The first order comes twice. The second pass would show red left over from the sweep order,
    // the third a normal colour that is not turned red again.
    for (const auto& [id, farbe] : {std::pair{9201, kRot}, std::pair{9211, normal}, std::pair{9201, kRot}}) {
        SCOPED_TRACE(id);
        aufAuftrag(id);
        w->GridLeistAbr->RefreshPanels();
        layouttest::Settle();
        for (const char* spalte :
             {"LblLfdNr", "LblKontonr", "LblTarifnr", "LblTarifbez", "LblStk", "LblAnzahl", "LblHLPreis",
              "LblGM", "LblNLPreis", "LblZuschlag", "LblPreis"})
            EXPECT_EQ(w->ZeilenEdit(w->Spalte(af(spalte)))->palette().color(QPalette::Text), farbe) << spalte;
    }
}

// "Sperre aufheben" writes status 7: a done order's lines open, a billed order's stay locked.
TEST_F(AuftragFenster, UnlockingWritesStatusSevenAndOpensTheLinesOfAnUnbilledOrder)
{
    neuerAuftrag(9301, 2, true, false);
    neuerAuftrag(9302, 2, true, true);
    TFOAuftrag* w = zeigen(9301);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSEinzelpositionen);
    for (const auto& [id, offen] : {std::pair{9301, true}, std::pair{9302, false}}) {
        SCOPED_TRACE(id);
        aufAuftrag(id);
        // The order has to be locked to begin with, or the click would prove nothing.
        ASSERT_FALSE(w->BtnZeileNeu->isEnabled());
        QTest::mouseClick(w->BtnMahnen, Qt::LeftButton);
        layouttest::Settle();
        // The status is written for both orders. For the billed one the invoice keeps the lock, so
        // its lines stay closed and the unlock button stays enabled.
        EXPECT_EQ(gespeichert("STATUS", id).toInt(), 7);
        EXPECT_EQ(w->BtnZeileNeu->isEnabled(), offen);
        EXPECT_EQ(w->GridLeistAbr->isEnabled(), offen);
        EXPECT_EQ(w->BtnMahnen->isEnabled(), !offen);
    }
    // Unlocking neither asks nor reports anything.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(AuftragFenster, DeletingTheLastOrderClosesTheWindow)
{
    neuerAuftrag(9401, 0, false, false, 50, "AF2");
    TFOAuftrag* w = zeigen(9401, "AF2");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    // Set before the click, because the question about deleting is answered with it while the
    // click is still running.
    answer = mrYes;
    QTest::mouseClick(w->BtnLoeschen, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(seenOne(af("SELECT COUNT(*) FROM AUFTRAG WHERE ID = 9401")).toInt(), 0);
    EXPECT_FALSE(w->isVisible());
    // Hidden, not freed: the module shows it again.
    EXPECT_EQ(fenster(), w);
}

// The firm list's entries are "number=name": firm 12 is stored as 12, not as its first digit.
TEST_F(AuftragFenster, TheChosenFirmIsStoredWithItsWholeNumber)
{
    neuerAuftrag(9501, 0, false, false);
    TFOAuftrag* w = zeigen(9501);
    ASSERT_NE(w, nullptr);
    const QStringList firmen = w->DBFirma->Items();
    const int zwoelf = firmen.indexOf(af("12=Karl Koch"));
    // The row is looked up by its full text, as the position of firm 12 depends on the other firms
    // in the list.
    ASSERT_GE(zwoelf, 0) << firmen.join(u'|').toStdString();
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    w->DBFirma->setFocus();
    w->DBFirma->DropDown();
    // Marking the row changes nothing yet. CloseUp(true) accepts it, leaving the combo passes the
    // value to the record, and the Post below writes it to the table.
    w->DBFirma->List()->setCurrentRow(zwoelf);
    w->DBFirma->CloseUp(true);
    w->DBAuftragsnr->setFocus();
    layouttest::Settle();
    auftrag->TAMaster->Post();
    EXPECT_EQ(gespeichert("FIRMA", 9501).toInt(), 12);
    EXPECT_EQ(w->DBFirma->Text(), af("12=Karl Koch"));
}

// A double click on the type opens "Termintyp ändern"; OK with a type writes it, Cancel writes nothing.
TEST_F(AuftragFenster, TheTypeDialogWritesTheChosenType)
{
    neuerAuftrag(9601, 0, false, false);
    TFOAuftrag* w = zeigen(9601);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    struct Fall
    {
        bool ok;
        int erwartet;
    };
    // Cancel comes first, while the order still has its original type 50; after OK has stored 51
    // an unwanted write could no longer be told apart.
    for (const Fall& f : {Fall{false, 50}, Fall{true, 51}}) {
        SCOPED_TRACE(f.ok);
        bool gesehen = false;
        // The step has to be waiting before the double click, since mouseDClick returns only after
        // the dialog has closed. For the same reason it may capture the local variables by
        // reference: they are still alive when it runs.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = qobject_cast<TMSTermintyp*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            gesehen = true;
            EXPECT_EQ(dialog->windowTitle(), af("Termintyp ändern"));
            EXPECT_TRUE(layouttest::LayoutFaults(dialog).isEmpty())
                << layouttest::LayoutFaults(dialog).join(u'\n').toStdString();
            const QList<QListWidgetItem*> ohne =
                dialog->LBTermintypen->findItems(af("Ohne Farbe"), Qt::MatchExactly);
            ASSERT_EQ(ohne.size(), 1);
            EXPECT_EQ(ohne[0]->data(Qt::UserRole).toInt(), 51);
            // Nothing is selected at the start, so OK without a choice gives Null and not the
            // first type.
            EXPECT_TRUE(dialog->GetTermintyp().isNull());
            ohne[0]->setSelected(true);
            QTest::mouseClick(f.ok ? dialog->BtnOK : dialog->BtnCancel, Qt::LeftButton);
        });
        QTest::mouseDClick(w->ShapeTermintyp, Qt::LeftButton);
        layouttest::Settle();
        EXPECT_TRUE(gesehen);
        // The test posts nothing itself, so finding 51 in the table shows that the window stored
        // the type as soon as the dialog closed.
        EXPECT_EQ(gespeichert("TERMINTYP", 9601).toInt(), f.erwartet);
    }
    EXPECT_EQ(w->DBTermintyp->text(), af("Ohne Farbe"));
    // The window must not collect a dialog with each double click; both are gone by now.
    EXPECT_TRUE(w->findChildren<TMSTermintyp*>().isEmpty());
}

// The appointment button shows the combo of the free appointments; the choice goes into TERMINID and
// leaving hides the combo again.
TEST_F(AuftragFenster, TheAppointmentComboWritesTheAppointmentAndHidesAgain)
{
    neuerAuftrag(9701, 0, false, false);
    TFOAuftrag* w = zeigen(9701);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    ASSERT_TRUE(w->DBTermin->isHidden());
    // Hidden and disabled are separate states: the button shows the combo, while enabled depends
    // on the order not yet having an appointment.
    ASSERT_TRUE(w->DBTermin->isEnabled());
    QTest::mouseClick(w->BtnTermin, Qt::LeftButton);
    layouttest::Settle();
    ASSERT_FALSE(w->DBTermin->isHidden());
    w->DBTermin->DropDown();
    // Moving the lookup's data set to appointment 9870 takes the place of picking its row;
    // CloseUp(true) then accepts the current row.
    ASSERT_TRUE(auftrag->TATermine->Locate(QStringLiteral("ID"), 9870));
    w->DBTermin->CloseUp(true);
    w->DBAuftragsnr->setFocus();
    layouttest::Settle();
    EXPECT_TRUE(w->DBTermin->isHidden());
    auftrag->TAMaster->Post();
    EXPECT_EQ(gespeichert("TERMINID", 9701).toInt(), 9870);
    // Tied to an appointment, the order's combo is off.
    w->DBField1FieldChanged();
    EXPECT_FALSE(w->DBTermin->isEnabled());
}

// "Auftrag verrechnen" bills without the sweep-order permission: a sweep order already set to be billed
// with the next sweep fee is refused, an other done order is billed through the dialog.
TEST_F(AuftragFenster, BillingRunsWithoutTheSweepOrderPermission)
{
    // A sweep order (type 1) with status 4 against an ordinary one with status 2. Neither has a
    // done record or an invoice, so the billing button is enabled for both and the difference
    // shows only after the click.
    neuerAuftrag(9801, 4, false, false, 1);
    neuerAuftrag(9811, 2, false, false, 50);
    zeile(9812, 9811, "N");
    TFOAuftrag* w = zeigen(9801);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->BtnUebernehmen, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(boxes, QStringList{af("Auftragsstatus wurde bereits auf \"Verrechnet\" gestellt!")});
    // The refusal comes before the dialog: it was never asked for, and the status is unchanged.
    EXPECT_EQ(RechnungDialogAntwort::gezeigt, 0);
    EXPECT_EQ(gespeichert("STATUS", 9801).toInt(), 4);

    // Emptied so that the output of a failure below names just the messages of the second billing.
    boxes.clear();
    aufAuftrag(9811);
    QTest::mouseClick(w->BtnUebernehmen, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(RechnungDialogAntwort::gezeigt, 1);
    EXPECT_FALSE(gespeichert("RECHNUNGID", 9811).isNull()) << boxes.join(u'|').toStdString();
    // With RECHNUNGID set the order counts as billed, and the button goes off without the window
    // being opened again.
    EXPECT_FALSE(w->BtnUebernehmen->isEnabled());
}

// A customer number that does not exist is refused and the order keeps its customer.
TEST_F(AuftragFenster, AnUnknownCustomerIsNotStored)
{
    neuerAuftrag(9901, 0, false, false);
    TFOAuftrag* w = zeigen(9901);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    ASSERT_FALSE(w->DBKundennr->isEnabled());
    QTest::mouseClick(w->BtnKundennr, Qt::LeftButton);
    layouttest::Settle();
    ASSERT_TRUE(w->DBKundennr->isEnabled());
    // Selects the present number so that the typed one replaces it; otherwise XX9 would be added
    // to K1.
    w->DBKundennr->selectAll();
    QTest::keyClicks(w->DBKundennr, af("XX9"));
    // Leaving the field starts the check of the number and locks the field again.
    w->DBAuftragsnr->setFocus();
    layouttest::Settle();
    EXPECT_FALSE(w->DBKundennr->isEnabled());
    EXPECT_EQ(boxes, QStringList{af("Die Kundennummer \"XX9\" ist nicht vorhanden!")});
    // Posts whatever is pending, so that a refused number still held in the record would reach the
    // table and fail the next check.
    auftrag->PostEdits();
    EXPECT_EQ(gespeichert("KUNDE", 9901).toString(), af("K1"));
}

// The data page of a done, unbilled order, and the other pages, on the smallest screen.
TEST_F(AuftragFenster, TheDataPageFitsTheSmallScreen)
{
    neuerAuftrag(9951, 2, true, false);
    TFOAuftrag* w = zeigen(9951);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), af("FOSchema"));
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    for (QWidget* page : {w->TSAbrechnung, w->TSTexte, w->TSEinzelpositionen}) {
        w->PageControl->setCurrentWidget(page);
        layouttest::Settle();
        const QStringList fehler = layouttest::LayoutFaults(w);
        EXPECT_TRUE(fehler.isEmpty())
            << page->objectName().toStdString() << ": " << fehler.join(u'\n').toStdString();
    }
    // The loop ended on the lines page; the screenshot is meant to show the data page.
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, af("Auftrag-erledigt")));
}

// Closing hides the window and closes the appointment lookup; the module shows the same window again.
TEST_F(AuftragFenster, ClosingHidesTheWindowAndClosesTheAppointments)
{
    neuerAuftrag(9961, 0, false, false);
    TFOAuftrag* w = zeigen(9961);
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSAbrechnung);
    layouttest::Settle();
    QTest::mouseClick(w->BtnTermin, Qt::LeftButton);
    layouttest::Settle();
    // The button has opened the appointments. Without this check the closed state below could just
    // mean that they were never open.
    ASSERT_TRUE(auftrag->TATermine->Active());
    w->close();
    layouttest::Settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(auftrag->TATermine->Active());
    EXPECT_FALSE(w->SRTermine->Active());
    // The property's source, which the appointments follow, stays as the property window has it.
    EXPECT_TRUE(auftrag->MSMaster->Enabled());
    auftrag->ShowAuftrag(9961);
    layouttest::Settle();
    // The same window has to come back, which shows that closing hid it and did not destroy it.
    EXPECT_EQ(fenster(), w);
    EXPECT_TRUE(w->isVisible());
}

// "Neues Preisschema anlegen" stores the order with its lines as a template; "Preisschema zu Auftrag
// hinzufügen" copies the template chosen in the picker into another order.
TEST_F(AuftragFenster, TheTemplateButtonsSaveAndCopyTemplates)
{
    neuerAuftrag(9971, 0, false, false);
    zeile(19971, 9971, "N");
    // This order has no line, so a line found in it at the end can only come from the template.
    neuerAuftrag(9972, 0, false, false);
    TFOAuftrag* w = zeigen(9971);
    ASSERT_NE(w, nullptr);
    // Answers the question for the template's name. The click on BtnNeu returns only after this
    // dialog has closed, so the step is set up beforehand.
    QTimer::singleShot(0, qApp, [] {
        auto* d = qobject_cast<TMSEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->EDKennung()->setText(af("Aus Auftrag"));
        d->BtnOK()->click();
    });
    QTest::mouseClick(w->BtnNeu, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_EQ(boxes, QStringList{af("Musterrechnung \"Aus Auftrag\" wurde ordnungsgemäß angelegt!")});
    EXPECT_EQ(
        seenOne(af("SELECT COUNT(*) FROM MUSTER_PREIS P JOIN MUSTERRECHNUNG M ON M.ID = P.MUSTERRECHNUNG "
                   "WHERE M.BEZEICHNUNG = 'Aus Auftrag' AND P.TARIFBEZ = 'Zusatz'"))
            .toInt(),
        1);

    aufAuftrag(9972);
    bool gewaehlt = false;
    QTimer::singleShot(0, qApp, [&gewaehlt] {
        auto* d = qobject_cast<TFOSchemaDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Moving the picker's own module to the template is the choice; the button then takes the
        // current template.
        ASSERT_TRUE(d->GetSchemaModule()->TAMaster->Locate(QStringLiteral("BEZEICHNUNG"), af("Aus Auftrag")));
        gewaehlt = true;
        d->BtnSchemaVerwenden->click();
    });
    QTest::mouseClick(w->BtnBezeichnung, Qt::LeftButton);
    layouttest::Settle();
    EXPECT_TRUE(gewaehlt);
    // The list holds exactly one name, so the template's line was copied once and nothing else
    // came with it.
    EXPECT_EQ(seen(af("SELECT BEZEICHNUNG FROM ARBEIT WHERE AUFTRAGID = 9972")), QVariantList{af("Zusatz")});
}

// A write the database refuses (another user holds the order) shows its message; the order stays as
// stored, and locked.
TEST_F(AuftragFenster, ARefusedUnlockShowsTheErrorAndKeepsTheOrder)
{
    neuerAuftrag(9991, 2, true, false, 50, "AF3");
    // The second connection can see the order only after a commit. Before that its UPDATE would
    // match no row and would hold nothing.
    trans->Commit();
    // A connection of its own with the same parameters plays the other user. Its update is left
    // uncommitted, and that is what keeps the row blocked while the window tries to write.
    TDMDBConnect andere;
    andere.DB().setParams(temp->params());
    andere.DB().attach();
    TZPTransaction andereTrans(andere.DB(), nullptr);
    andereTrans.StartTransaction();
    TZPQuery halten;
    halten.SetDatabase(&andere.DB());
    halten.SetTransaction(&andereTrans);
    halten.SetSQL(af("UPDATE AUFTRAG SET BELEGNR = 'X' WHERE ID = 9991"));
    halten.ExecQuery();

    TFOAuftrag* w = zeigen(9991, "AF3");
    ASSERT_NE(w, nullptr);
    w->PageControl->setCurrentWidget(w->TSEinzelpositionen);
    layouttest::Settle();
    ASSERT_TRUE(w->BtnMahnen->isEnabled());
    QTest::mouseClick(w->BtnMahnen, Qt::LeftButton);
    layouttest::Settle();
    // Released before the checks, so that the X does not get stored and the row is free again for
    // whatever follows.
    andereTrans.Rollback();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(af("Der aktuelle Datensatz ist gerade in Bearbeitung.")))
        << boxes[0].toStdString();
    // The failed write must not leave the record in edit state, where the unsaved status 7 would
    // still be pending. Back in Browse it shows the stored 2, and since the order is still locked,
    // unlocking can be tried again.
    EXPECT_EQ(auftrag->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(auftrag->TAMaster->FieldByName(QStringLiteral("STATUS"))->AsInteger(), 2);
    EXPECT_EQ(gespeichert("STATUS", 9991).toInt(), 2);
    EXPECT_FALSE(w->BtnZeileNeu->isEnabled());
    EXPECT_TRUE(w->BtnMahnen->isEnabled());
}
