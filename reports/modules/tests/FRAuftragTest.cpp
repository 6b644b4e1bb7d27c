// The work orders on the work-list fixture: the order filter of the wizard as the orders it lists, the
// list filter boxes of the billing window, the presets, the billing run with its counters, sums and
// error lines, "Abbruch", "Mit Kehrung" and the line gross amounts.
#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenRechnungErstellen.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenFRAuftrag.h"
#include "reports/modules/ReportModuleClasses.h"
#include "reports/modules/WizardFRAuftragVerrechnen.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/interfaces/WizardParts.h"
#include "tariffs/documents/DatenAuftrag.h"
#include "tariffs/documents/TariffDocumentsClasses.h"

#include "platform/core/BuildPaths.h"
#include "platform/registry/Registry.h"
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// Orders of 2026: 9301 to 9304 done and not billed (9302 with an invoice already, 9303 for a customer
// that does not exist, 9304 paid in cash with an extra line), 9305 cancelled, 9306 billed, 9307 not
// done, 9308 corrected.
const char* const kAuftraege[] = {
    "DELETE FROM AUFTRAG",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9310, '4030', 'E10', 1, 10)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (9311, '4031', 'E0', 1, 0)",
    // the revenue group's key TYPWERT is 3 * 100000 + 1
    "INSERT INTO FIX (ID, TYP, WERT, NAME) VALUES (9301, 3, 1, 'Sonderarbeit')",
    "INSERT INTO MITARBEITER (BEZEICHNUNG, PERSON, AKTIV) VALUES ('A', 5001, 'J')",
    "INSERT INTO MITARBEITER (BEZEICHNUNG, PERSON, AKTIV) VALUES ('B', 5003, 'J')",
};

// These rows are written anew before each test, because the billing run commits changes to STATUS.
// The done records come before the orders, whose ERLEDIGTID points at them and so supplies the
// date and employee the filters test: 9301 leads to 9310, employee B on 1 February. 9307 has no
// ERLEDIGTID at all. TERMINTYP 1 marks the sweep order 9302. 9303 and 9307 leave BISMONAT null.
const char* const kAuftragZeilen[] = {
    "DELETE FROM AUFTRAG",
    "DELETE FROM TERMINERLEDIGT WHERE ID BETWEEN 9310 AND 9319",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP) VALUES (9310, 'L1', 2026, "
    "'2026-02-01 09:00', 'B', 2)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP) VALUES (9311, 'L1', 2026, "
    "'2026-03-10 15:00', 'B', 1)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP) VALUES (9312, 'L2', 2026, "
    "'2026-03-15 08:00', 'A', 2)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER, TERMINTYP) VALUES (9313, 'L2', 2026, "
    "'2026-04-01 08:00', 'A', 3)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9314, 'L1', 2026, "
    "'2026-02-02', 'B')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9315, 'L1', 2026, "
    "'2026-02-03', 'B')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, DATUM, MITARBEITER) VALUES (9316, 'L1', 2026, "
    "'2026-05-01', 'B')",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, BISMONAT, ISBRUTTO, "
    "ERTRAGSGRUPPE) VALUES (9301, 2026, 'L1', 'K1', 0, 2, 2, 9310, 3, 0, 300001)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, BISMONAT, ISBRUTTO, "
    "RECHNUNGID) VALUES (9302, 2026, 'L1', 'K1', 0, 2, 1, 9311, 6, 0, 999999)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO) VALUES "
    "(9303, 2026, 'L2', 'KX', 0, 2, 2, 9312, 0)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, BISMONAT, ISBRUTTO, "
    "BEZAHLT) VALUES (9304, 2026, 'L2', 'K2', 0, 3, 3, 9313, 4, 0, 50)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO) VALUES "
    "(9305, 2026, 'L1', 'K1', 0, 1, 2, 9314, 0)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, ISBRUTTO) VALUES "
    "(9306, 2026, 'L1', 'K1', 0, 5, 2, 9315, 0)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ISBRUTTO) VALUES "
    "(9307, 2026, 'L2', 'K2', 0, 0, 2, 0)",
    "INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, BISMONAT, ISBRUTTO) "
    "VALUES (9308, 2026, 'L1', 'K1', 0, 7, 2, 9316, 12, 0)",
    // 100 at 20 % and 10.005 at 20 %; 40 at 10 %; 0.15 at 10 %; an extra line of 20 at 20 %
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, STK, "
    "GM, LFDNR) VALUES (9321, 9301, 150, 0, 'Reinigung', 100, 0, 1, 0, 1, 0, 1)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, STK, "
    "GM, LFDNR) VALUES (9322, 9301, 150, 0, 'Halber Cent', 10.005, 0, 1, 0, 1, 0, 2)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, STK, "
    "GM, LFDNR) VALUES (9323, 9302, 9310, 0, 'Kontrolle', 40, 0, 1, 0, 1, 0, 1)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, STK, "
    "GM, LFDNR) VALUES (9324, 9303, 9310, 0, 'Klein', 0.15, 0, 1, 0, 1, 0, 1)",
    "INSERT INTO ARBEIT (ID, AUFTRAGID, KONTONAME, TARIFTYP, BEZEICHNUNG, HLPREIS, NLPREIS, ANZAHL, "
    "ZUSCHLAG, STK, "
    "GM, LFDNR, EXTRA) VALUES (9325, 9304, 150, 0, 'Extra', 20, 0, 1, 0, 1, 0, 1, 'J')",
};

// What the result window got.
struct Ergebnisse
{
    // Both lists grow by one entry per call of Zeigen, so equal indexes belong together and the
    // size tells how often a result was shown.
    QList<TAuftragVerrechnetErgebnis> ergebnisse;
    QList<QStringList> fehler;
};

// Takes the place of the result window during a run, so that no window opens. What it receives
// goes into the fixture's record and can still be read when this object is gone.
class Anzeige : public IAuftragVerrechnetAnzeige
{
public:
    // The target is borrowed, not owned, and has to outlive this object.
    explicit Anzeige(Ergebnisse* ziel) : m_ziel(ziel) {}
    void Zeigen(const TAuftragVerrechnetErgebnis& Ergebnis, const QStringList& Fehler) override
    {
        m_ziel->ergebnisse << Ergebnis;
        m_ziel->fehler << Fehler;
    }

private:
    Ergebnisse* m_ziel;
};

// Holds the module and the wizard of the current test. Tests of the run itself use make, which
// filters by order number without a wizard; tests of the filter use openWizard and listed, which
// go through the wizard's controls. Reference data is inserted once per suite, the orders before
// each test.
class FRAuftragTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // One statement of the shared fixture is left out by comparing its exact text, so a
        // changed wording there would let it run here.
        for (const char* sql : kObjektListeFixture)
            if (QByteArray(sql) != "DELETE FROM LISTE_LOG")
                temp->db().executeImmediate(QString::fromUtf8(sql));
        // Accounts, revenue group and employees are not touched by the rows of kAuftragZeilen, so
        // inserting them once is enough. A second run would insert the same IDs again.
        for (const char* sql : kAuftraege)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        // The base class goes first, since the statements below are executed through it.
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kAuftragZeilen)
            execute(sql);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(92, 14);
        // Modules, wizard and invoice creation are made by class name or report number, so the
        // classes have to be registered before a test asks for one.
        RegisterBillingCoreClasses();
        RegisterObjectClasses();
        RegisterTariffDocumentsClasses();
        RegisterReportModules();
        // The factory captures the fixture and hands out its record. It is therefore valid only as
        // long as this test object lives, and TearDown replaces it with nullptr.
        RegisterAuftragVerrechnetAnzeige(QStringLiteral("TMSAuftragVerrechnet"),
                                         [this](QWidget*) { return new Anzeige(&anzeige); });
    }
    void TearDown() override
    {
        // The wizard goes before the module it works on. Where the module belongs to the window
        // and is destroyed with it, the QPointer has become null and the second delete does
        // nothing.
        delete wizard.data();
        delete module.data();
        RegisterAuftragVerrechnetAnzeige(QStringLiteral("TMSAuftragVerrechnet"), nullptr);
        // The replaced clock is static and would keep its fixed date for the tests that follow.
        TWIZAuftrag::Heute() = [] { return QDate::currentDate(); };
        UnregisterReportModules();
        ModuleDatabaseTest::TearDown();
    }

    // Opens a module on just the orders given, as a comma separated list that goes unchanged into
    // the IN condition. The condition is added and the filter switched on before OpenAll, so the
    // sets are opened with it.
    TDMFRAuftrag* make(const QString& ids)
    {
        // Deleting the module of an earlier call lets a test call make repeatedly, as the flat
        // amount test does in its loop.
        delete module.data();
        module = dynamic_cast<TDMFRAuftrag*>(CreateModuleOfClass(s("TDMFRAuftrag"), nullptr));
        EXPECT_NE(module, nullptr);
        module->ClearParams();
        module->FLTMaster->AddNamedCondition(s("TEST"), s("(AU.ID IN (") + ids + s("))"));
        module->FLTMaster->SetActive(true);
        module->OpenAll();
        return module.data();
    }
    // Makes the wizard through the report registry, as report 1700, and gives it a new order
    // module. Each call starts with untouched controls, so settings of one case don't reach the
    // next.
    TWIZAuftrag* openWizard()
    {
        delete wizard.data();
        TReportWizardCreator create = GetReportWizardClass(1700);
        EXPECT_TRUE(create);
        wizard = dynamic_cast<TWIZAuftrag*>(create());
        module = dynamic_cast<TDMFRAuftrag*>(CreateModuleOfClass(s("TDMFRAuftrag"), nullptr));
        wizard->SetDataModule(module.data());
        return wizard.data();
    }
    // Walks the whole master set and so leaves it at Eof; a caller that needs a certain order has
    // to position again.
    QList<int> ids(TDMFRAuftrag* m)
    {
        QList<int> list;
        for (m->TAMaster->First(); !m->TAMaster->Eof(); m->TAMaster->Next())
            list << m->TAMaster->FieldByName(s("ID"))->AsInteger();
        // Sorted by number, so that the expected lists don't depend on the module's own order,
        // which goes by employee and date.
        std::sort(list.begin(), list.end());
        return list;
    }
    // Carries the settings of the controls into the module and returns the orders it then lists.
    // It needs the wizard and module of openWizard.
    QList<int> listed()
    {
        // as the list page does it
        wizard->ApplySelection();
        wizard->SetReportParams();
        wizard->OpenSelection();
        return ids(module.data());
    }
    // Asks the database rather than the open data set, so a status is only seen here once the run
    // has written it.
    int status(int id)
    {
        return committed(s("SELECT STATUS FROM AUFTRAG WHERE ID = %1").arg(id)).value(0).toInt();
    }

    // Each test gets a new fixture object from GoogleTest, so this starts empty and its size
    // counts the results of one test only.
    Ergebnisse anzeige;
    QPointer<TDMFRAuftrag> module;
    QPointer<TWIZAuftrag> wizard;
};

// Each case changes one choice against the defaults and names the orders that should remain. The
// defaults leave out 9305 (status 1), 9306 (status 5) and 9307 (status 0) but keep 9308 (status
// 7).
TEST_F(FRAuftragTest, OrderFilterListsTheOrdersOfEachChoice)
{
    const struct Fall
    {
        const char* was;
        // Null for the case that leaves the defaults alone; the loop tests for that before calling
        // it.
        std::function<void(TWIZAuftrag*)> setze;
        QList<int> erwartet;
    } faelle[] = {
        {"defaults", nullptr, {9301, 9302, 9303, 9304, 9308}},
        {"billed too",
         [](TWIZAuftrag* w) { w->CBAVerrechnet->setChecked(true); },
         {9301, 9302, 9303, 9304, 9306, 9308}},
        {"cancelled too",
         [](TWIZAuftrag* w) { w->CBAStorniert->setChecked(true); },
         {9301, 9302, 9303, 9304, 9305, 9308}},
        {"not only done",
         [](TWIZAuftrag* w) { w->CBAErledigt->setChecked(false); },
         {9301, 9302, 9303, 9304, 9307, 9308}},
        {"cash", [](TWIZAuftrag* w) { w->CBABar->setChecked(true); }, {9304}},
        {"extra lines", [](TWIZAuftrag* w) { w->CBAExtra->setChecked(true); }, {9304}},
        {"sweeps", [](TWIZAuftrag* w) { w->CBAArt->SetItemIndex(0); }, {9302}},
        {"special work", [](TWIZAuftrag* w) { w->CBAArt->SetItemIndex(1); }, {9301, 9303, 9304, 9308}},
        {"employee", [](TWIZAuftrag* w) { w->EDAMitarbeiter->SetText(s("A")); }, {9303, 9304}},
        {"not the employee",
         [](TWIZAuftrag* w) {
             // The name alone gives 9303 and 9304. The second box turns the choice round within
             // the default list, which leaves 9301, 9302 and 9308.
             w->EDAMitarbeiter->SetText(s("A"));
             w->CBAMitarbeiterNicht->setChecked(true);
         },
         {9301, 9302, 9308}},
        {"from a date",
         [](TWIZAuftrag* w) {
             // The done record supplies the date: 9302 on 10 March falls out, while 9303 on 15
             // March, 9304 on 1 April and 9308 on 1 May stay.
             w->CBAVonDatum->setChecked(true);
             w->EDAVonDatum->SetDate(QDate(2026, 3, 12));
         },
         {9303, 9304, 9308}},
        {"up to a date, its evening included",
         [](TWIZAuftrag* w) {
             // 9302 was done on 10 March at 15:00. A comparison with midnight of that day would
             // lose it, so the whole last day has to count.
             w->CBABisDatum->setChecked(true);
             w->EDABisDatum->SetDate(QDate(2026, 3, 10));
         },
         {9301, 9302}},
        {"billing month", [](TWIZAuftrag* w) { w->UpDownBisMon->setValue(3); }, {9301, 9303}},
        {"revenue group",
         [](TWIZAuftrag* w) {
             // The name stands for the FIX row of type 3 and value 1, thus the key 300001, which
             // only 9301 carries.
             w->CBAXErtragsgruppe->setChecked(true);
             w->CBAErtragsgruppe->SetText(s("Sonderarbeit"));
         },
         {9301}},
        {"not the revenue group",
         [](TWIZAuftrag* w) {
             // The orders expected here have no revenue group at all. A plain SQL inequality would
             // drop them, since a comparison with null is never true.
             w->CBAXErtragsgruppe->setChecked(true);
             w->CBAErtragsgruppe->SetText(s("Sonderarbeit"));
             w->CBAErtragNicht->setChecked(true);
         },
         {9302, 9303, 9304, 9308}},
    };
    for (const Fall& f : faelle) {
        TWIZAuftrag* w = openWizard();
        // The month preset follows today's quarter, which would make the lists depend on the day
        // of the run. With 12 also 9308 is included; the billing month case sets 3 afterwards and
        // keeps 9301 (month 3) and 9303 (no month).
        w->UpDownBisMon->setValue(12);
        if (f.setze) f.setze(w);
        EXPECT_EQ(listed(), f.erwartet) << f.was;
    }
    // Listing must not raise a message box in any of the cases.
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
}

// MapFilterText puts a join in front of the condition it is given. Filters 1, 4, 5 and 6 join
// through ErledigtID, while 0, 2 and 3 join through TerminID.
TEST_F(FRAuftragTest, AppointmentConditionsJoinTheOrdersAppointmentOrItsDoneRecord)
{
    // the appointment frame of the range page as a stand-in with a chosen filter
    struct Termintyp : ITermintypFrame
    {
        QWidget widget;
        // Set by the loop below; the other answers of this frame stay empty, so only this number
        // can change the join.
        int filter = 0;
        QWidget* FrameWidget() override { return &widget; }
        int GetTerminFilter() override { return filter; }
        QString GetTermintypenFilter() override { return {}; }
        QString GetTermintypenIn() override { return {}; }
        QVariant GetStatus() override { return {}; }
        bool StatusNicht() override { return false; }
        void SetStatusVisible(bool) override {}
    } frame;
    TWIZAuftrag* w = openWizard();
    // The wizard's own frame is kept and put back at the end, because the replacement lives on the
    // stack of this test while the wizard is deleted later, in TearDown.
    ITermintypFrame* eigener = w->FRTermintypBereich;
    w->FRTermintypBereich = &frame;
    for (int f = 0; f <= 6; ++f) {
        frame.filter = f;
        QString result;
        w->MapFilterText(s("(TX.Termintyp IN (2)) AND "), result);
        const bool erledigt = f == 1 || f == 4 || f == 5 || f == 6;
        EXPECT_EQ(result, (erledigt ? s("AU.ErledigtID=TX.ID AND ") : s("AU.TerminID=TX.ID AND ")) +
                              s("(TX.Termintyp IN (2)) AND "))
            << f;
    }
    w->FRTermintypBereich = eigener;
}

// The presets are checked for one day in each quarter, then the two exit handlers are called by
// hand, since SetDate alone doesn't stand for leaving the field.
TEST_F(FRAuftragTest, PresetsFollowTheQuarterAndTheDueDateTheInvoiceDate)
{
    const std::pair<QDate, int> faelle[] = {
        {QDate(2026, 2, 10), 3}, {QDate(2026, 5, 31), 6}, {QDate(2026, 8, 1), 9}, {QDate(2026, 10, 5), 12}};
    for (const auto& [heute, monat] : faelle) {
        // The clock is replaced before the wizard is made, as the presets are read from a wizard
        // nobody has touched. The month is the last of the quarter: 31 May gives 6, 1 August gives
        // 9.
        TWIZAuftrag::Heute() = [d = heute] { return d; };
        TWIZAuftrag* w = openWizard();
        EXPECT_EQ(w->UpDownBisMon->value(), monat) << qPrintable(heute.toString());
        EXPECT_EQ(w->EDBisMon->text(), QString::number(monat));
        EXPECT_EQ(w->EDAVonDatum->Date(), QDate(heute.year(), heute.month(), 1));
        EXPECT_EQ(w->EDABisDatum->Date(), heute);
        EXPECT_EQ(w->EDFaellig1->Date(), heute.addDays(14));
    }
    TWIZAuftrag* w = openWizard();
    w->EDRech1->SetDate(QDate(2026, 6, 30));
    // Leaving the invoice date moves the due date 14 days on, here from 30 June to 14 July.
    w->EDRech1Exit();
    EXPECT_EQ(w->EDFaellig1->Date(), QDate(2026, 7, 14));
    w->EDAVonDatum->SetDate(QDate(2026, 3, 3));
    // The clock still stands at 5 October, so the end date was preset to that day. Leaving the
    // start date sets the end to the same day, although the old end lay later.
    w->EDAVonDatumExit();
    EXPECT_EQ(w->EDABisDatum->Date(), QDate(2026, 3, 3));
}

// Four orders with three outcomes: 9301 and 9304 are billed, 9302 is passed over without an error
// line because of its RECHNUNGID, and 9303 fails on its customer KX. Neither 9302 nor 9303 may
// change its status.
TEST_F(FRAuftragTest, BillingRunCountsBilledRefusedAndFailingOrders)
{
    TDMFRAuftrag* m = make(s("9301,9302,9303,9304"));
    ASSERT_EQ(ids(m), (QList<int>{9301, 9302, 9303, 9304}));
    Currency brutto;
    // The gross amounts are added up before the run, while the orders are still as inserted. All
    // four are in the sum, also the refused and the failing one, as Auftragssumme counts them too.
    for (m->TAMaster->First(); !m->TAMaster->Eof(); m->TAMaster->Next())
        brutto += m->TAMaster->FieldByName(s("AuftragBrutto"))->AsCurrency();
    m->Verrechnen(0, false, QDate(2026, 6, 30), QDate(2026, 7, 14));

    EXPECT_EQ(m->AnzahlVerrechnet, 2) << "9301 and 9304; 9302 has an invoice already";
    EXPECT_EQ(m->AnzahlSonder, 2);
    EXPECT_EQ(m->AnzahlFehler, 1);
    ASSERT_EQ(m->ErrorLog.size(), 1);
    EXPECT_TRUE(m->ErrorLog.at(0).startsWith(s("Objekt L2: "))) << qPrintable(m->ErrorLog.at(0));
    EXPECT_TRUE(m->ErrorLog.at(0).contains(s("KX"))) << qPrintable(m->ErrorLog.at(0));
    EXPECT_EQ(m->Auftragssumme, brutto);
    const Currency rechnungen = Currency::fromDouble(
        committed(s("SELECT SUM(R.RECHNUNGSBETRAG) FROM RECHNUNG R JOIN AUFTRAG A ON A.RECHNUNGID = R.ID "
                    "WHERE A.ID IN (9301, 9304)"))
            .value(0)
            .toDouble());
    // Without this check a missing sum, read as 0, would match an empty Rechnungssumme.
    EXPECT_GT(rechnungen, Currency());
    EXPECT_EQ(m->Rechnungssumme, rechnungen);
    EXPECT_EQ(status(9301), 6) << "committed at the end";
    EXPECT_EQ(status(9302), 2);
    EXPECT_EQ(status(9303), 2);
    ASSERT_EQ(anzeige.ergebnisse.size(), 1);
    EXPECT_EQ(anzeige.ergebnisse.at(0).Auftraege, 2);
    EXPECT_EQ(anzeige.fehler.at(0), m->ErrorLog);
    EXPECT_FALSE(m->Busy());
}

// Shows that a sweep order takes another way through the run than special work: it ends with
// status 4 and no invoice number, instead of status 6.
TEST_F(FRAuftragTest, ASweepOrderIsBilledThroughTheRunsInvoiceCreation)
{
    // A sweep order of L1, done and not billed; L1 has nothing due yet, so the order waits for the next
    // sweep invoice.
    execute("INSERT INTO AUFTRAG (ID, JAHR, OBJEKT, KUNDE, FIRMA, STATUS, TERMINTYP, ERLEDIGTID, BISMONAT, "
            "ISBRUTTO) VALUES (9309, 2026, 'L1', 'K1', 0, 2, 1, 9310, 3, 0)");
    TDMFRAuftrag* m = make(s("9309"));
    TDMRechnungErstellen* rechnung = m->RechnungErstellen();
    ASSERT_TRUE(rechnung) << "made by its class name";
    EXPECT_STREQ(rechnung->metaObject()->className(), "TDMRechnungErstellen");
    EXPECT_EQ(rechnung->objectName(), s("AUFTRAGRECHNUNG"));
    EXPECT_EQ(rechnung->parent(), m);
    // The order module has to work with this very instance, not with a second one of the same
    // class.
    EXPECT_EQ(m->GetAuftrag()->RechnungModule(), rechnung);
    m->Verrechnen(0, false, QDate(2026, 6, 30), QDate(2026, 7, 14));
    EXPECT_EQ(m->AnzahlFehler, 0) << qPrintable(m->ErrorLog.join(u'|'));
    EXPECT_EQ(status(9309), 4);
    // Null is tested in the SQL, since a null read as a number would look like 0.
    EXPECT_EQ(
        committed(s("SELECT COUNT(*) FROM AUFTRAG WHERE ID = 9309 AND RECHNUNGID IS NULL")).value(0).toInt(),
        1);
}

TEST_F(FRAuftragTest, AbbruchStopsAfterTheCurrentOrder)
{
    TDMFRAuftrag* m = make(s("9301,9302,9303,9304"));
    // Verrechnen returns only when the run is over, so the stop has to be queued beforehand. It
    // takes effect when the run lets events through, by which time the first order is being
    // handled.
    QTimer::singleShot(0, m, [m] { TDMModuleVater::SetBusy(m, false); });
    m->Verrechnen(0, false, QDate(2026, 6, 30), QDate(2026, 7, 14));
    // the first order by employee and date is 9303 (A, 15 March), which fails
    EXPECT_EQ(m->AnzahlFehler + m->AnzahlVerrechnet, 1);
    EXPECT_EQ(m->AnzahlFehler, 1);
    // The orders after the first keep the status they were inserted with, 2 and 3.
    EXPECT_EQ(status(9301), 2);
    EXPECT_EQ(status(9304), 3);
    EXPECT_EQ(anzeige.ergebnisse.size(), 1) << "the result is shown also after Abbruch";
}

// With the second argument true the run makes no difference between the orders up to status 3:
// 9302 with its invoice number and 9303 with its unknown customer also get status 4, and no error
// is counted. The order sum still takes in all five orders, 9308 included.
TEST_F(FRAuftragTest, MitKehrungSetsStatus4AndCountsNothing)
{
    TDMFRAuftrag* m = make(s("9301,9302,9303,9304,9308"));
    Currency brutto;
    for (m->TAMaster->First(); !m->TAMaster->Eof(); m->TAMaster->Next())
        brutto += m->TAMaster->FieldByName(s("AuftragBrutto"))->AsCurrency();
    m->Verrechnen(0, true, QDate(2026, 6, 30), QDate(2026, 7, 14));
    EXPECT_EQ(m->AnzahlVerrechnet, 0);
    EXPECT_EQ(m->AnzahlFehler, 0);
    EXPECT_EQ(m->Auftragssumme, brutto);
    for (int id : {9301, 9302, 9303, 9304})
        EXPECT_EQ(status(id), 4) << id;
    EXPECT_EQ(status(9308), 7) << "a corrected order is above 3";
}

TEST_F(FRAuftragTest, LineGrossIsRoundedToCentsHalfToEven)
{
    TDMFRAuftrag* m = make(s("9301,9303"));
    m->TAArbeit->Open();
    // Makes the order current first and then looks for its line, so both sets stand on matching
    // rows when the calculated field is read.
    const auto brutto = [m](int auftrag, int zeile) {
        EXPECT_TRUE(m->TAMaster->Locate(s("ID"), auftrag));
        EXPECT_TRUE(m->TAArbeit->Locate(s("ID"), zeile));
        return m->TAArbeit->FieldByName(s("Brutto"))->AsCurrency();
    };
    EXPECT_EQ(brutto(9301, 9322), Currency::parse(s("12,01"))) << "10.005 at 20 % is 12.006";
    EXPECT_EQ(brutto(9301, 9321), Currency::parse(s("120")));
    // 0.15 plus 10 % is 0.165, exactly between two cents. Rounding half up would give 0.17, so
    // this value tells the two rules apart.
    EXPECT_EQ(brutto(9303, 9324), Currency::parse(s("0,16"))) << "0.165 goes to the even cent";
    // the order sums: net without account 140, VAT of every line
    ASSERT_TRUE(m->TAMaster->Locate(s("ID"), 9301));
    // the server function prices each line to the cent
    EXPECT_NEAR(m->TAMaster->FieldByName(s("AUFTRAGNETTO"))->AsFloat(), 110.01, 1e-9);
    // Net and tax are each converted to Currency before they are added, and the expected value
    // does it in the same order. Net is 100 plus 10.005 priced as 10.01, thus 110.01.
    EXPECT_EQ(m->TAMaster->FieldByName(s("AuftragBrutto"))->AsCurrency(),
              Currency::fromDouble(m->TAMaster->FieldByName(s("AUFTRAGNETTO"))->AsFloat()) +
                  Currency::fromDouble(m->TAMaster->FieldByName(s("AUFTRAGUST"))->AsFloat()));
}

// Both boxes have three states: partially checked sets no limit, checked shows only such orders,
// unchecked hides them. Billed goes by the status here, as 9302 with its invoice number counts as
// not billed, while 9306 and 9308 with status 5 and 7 count as billed.
TEST_F(FRAuftragTest, ListFilterBoxesOfTheBillingWindow)
{
    auto* w = TFOVater::CreateForm<TWIZAuftragVerrechnen>();
    // Handing the window to the fixture lets TearDown delete it, also after a failed assertion.
    wizard = w;
    module = w->AuftragModul();
    ASSERT_NE(module, nullptr) << "the window brings its own order module";
    EXPECT_EQ(w->windowTitle(), s("Aufträge verrechnen"));
    EXPECT_FALSE(w->CBSortUhrzeit->isChecked());
    EXPECT_TRUE(w->CBAbrechnenJa->isChecked());
    EXPECT_EQ(w->EDFaelligkeit->Date(), w->EDBuchDatum->Date().addDays(14));
    // The base list is set directly in the module, past the controls of the range page, so only
    // the two list boxes decide what is left of the six orders.
    module->ClearParams();
    module->FLTMaster->AddNamedCondition(s("TEST"), s("(AU.ID IN (9301,9302,9303,9304,9306,9308))"));
    module->FLTMaster->SetActive(true);
    module->OpenAll();
    const struct
    {
        Qt::CheckState bar;
        Qt::CheckState verrechnet;
        const char* barText;
        const char* verrechnetText;
        QList<int> erwartet;
    } faelle[] = {
        {Qt::PartiallyChecked,
         Qt::PartiallyChecked,
         "Bar bezahlte Aufträge",
         "Bereits verrechnete",
         {9301, 9302, 9303, 9304, 9306, 9308}},
        {Qt::Checked, Qt::PartiallyChecked, "Nur Barzahlungen", "Bereits verrechnete", {9304}},
        {Qt::Unchecked,
         Qt::PartiallyChecked,
         "Keine Barzahlungen",
         "Bereits verrechnete",
         {9301, 9302, 9303, 9306, 9308}},
        {Qt::PartiallyChecked, Qt::Checked, "Bar bezahlte Aufträge", "Nur bereits verrechnete", {9306, 9308}},
        {Qt::PartiallyChecked,
         Qt::Unchecked,
         "Bar bezahlte Aufträge",
         "Nur nicht verrechnete",
         {9301, 9302, 9303, 9304}},
    };
    // The window stays the same for all cases, so a condition left over from the case before would
    // show up as missing orders.
    for (const auto& f : faelle) {
        w->CBAFBar->setCheckState(f.bar);
        w->CBAFVerrechnet->setCheckState(f.verrechnet);
        // Setting a check state from code sends no clicked signal, so the handler is called by
        // hand. One call covers the captions and conditions of both boxes.
        w->CBAFBarClick();
        EXPECT_EQ(w->CBAFBar->text(), s(f.barText));
        EXPECT_EQ(w->CBAFVerrechnet->text(), s(f.verrechnetText));
        EXPECT_EQ(ids(module.data()), f.erwartet) << f.barText << " / " << f.verrechnetText;
    }
}

// Saves a picture of the filter page and one of the list page, and checks on the way which
// controls the list page shows.
TEST_F(FRAuftragTest, BillingWindowAsScreenshot)
{
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // the order window the list page shows is a window of its own, not built here
    RegisterWindowClass(s("TFOAuftrag"), nullptr);
    auto* w = TFOVater::CreateForm<TWIZAuftragVerrechnen>();
    wizard = w;
    module = w->AuftragModul();
    w->resize(1366, 768);
    // The window is really shown, as isVisible is false for children of a window that is not.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->StartForReport(1);
    w->PM->SetActivePage(w->TSAuftraege);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->grab().save(folder + s("/auftraege-verrechnen-filter.png")));
    // Set before the page change, because it is the change to the list page that fills the list.
    // 9306 still stays out, as it belongs to L1.
    w->CBAVerrechnet->setChecked(true);
    w->PM->SetActivePage(w->TSListe);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(w->BtnAnzeigen->isVisible());
    EXPECT_TRUE(w->CBAFVerrechnet->isVisible());
    EXPECT_FALSE(w->BtnErstellen->isVisible());
    EXPECT_TRUE(w->PAAuftragVerrechnen->isVisible());
    ASSERT_TRUE(w->grab().save(folder + s("/auftraege-verrechnen.png")));
    // only properties to be billed: L1 is not
    EXPECT_EQ(ids(module.data()), (QList<int>{9303, 9304}));
    // the list page shows the current order in the order window, which is not built here
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});
}

// Values are stored by one window and read back by a second, newly made one, so they can only have
// come through the registry.
TEST_F(FRAuftragTest, BillingWindowKeepsItsFormValues)
{
    QTemporaryDir registry;
    // The registry is moved to an empty folder before the first window exists. Nothing stored
    // earlier can then upset the check of the defaults, and the user's own settings stay
    // untouched.
    Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
    {
        QPointer<TWIZAuftragVerrechnen> w = TFOVater::CreateForm<TWIZAuftragVerrechnen>();
        w->RestorePlacement();
        EXPECT_EQ(w->CBAFBar->checkState(), Qt::PartiallyChecked) << "defaults before anything was stored";
        EXPECT_TRUE(w->CBAErledigt->isChecked());
        // The values for CBAFBar and CBAErledigt differ from the defaults checked just above;
        // otherwise a restore that does nothing would pass.
        w->UDKreis->setValue(3);
        w->CBAFBar->setCheckState(Qt::Unchecked);
        w->CBAFVerrechnet->setCheckState(Qt::Checked);
        w->CBAArt->SetItemIndex(0);
        w->CBABar->setChecked(true);
        w->CBAErledigt->setChecked(false);
        w->CBAErtragNicht->setChecked(true);
        w->CBAErtragsgruppe->SetText(s("Sonderarbeit"));
        w->SavePlacement();
        delete w.data();
    }
    QPointer<TWIZAuftragVerrechnen> w = TFOVater::CreateForm<TWIZAuftragVerrechnen>();
    wizard = w.data();
    w->RestorePlacement();
    EXPECT_EQ(w->UDKreis->value(), 3);
    EXPECT_EQ(w->EDKreis->text(), s("3"));
    EXPECT_EQ(w->CBAFBar->checkState(), Qt::Unchecked);
    EXPECT_EQ(w->CBAFVerrechnet->checkState(), Qt::Checked);
    EXPECT_EQ(w->CBAArt->GetItemIndex(), 0);
    EXPECT_TRUE(w->CBABar->isChecked());
    EXPECT_FALSE(w->CBAErledigt->isChecked());
    EXPECT_TRUE(w->CBAErtragNicht->isChecked());
    EXPECT_EQ(w->CBAErtragsgruppe->Text(), s("Sonderarbeit"));
    // The window is deleted while the registry still points at the temporary folder, which itself
    // disappears at the end of the test.
    delete wizard.data();
    Registry::setRootFolder(RegistryRoot::CurrentUser, "");
}

TEST_F(FRAuftragTest, ErstellenAsksBeforeBillingTheListedOrders)
{
    TWIZAuftrag* w = openWizard();
    // Month 12 lets 9304 with its month 4 through whatever the current quarter is; the cash box
    // below then leaves it as the only order.
    w->UpDownBisMon->setValue(12);
    w->EDRech1->SetDate(QDate(2026, 6, 30));
    w->EDRech1Exit();
    w->CBABar->setChecked(true);
    ASSERT_EQ(listed(), QList<int>{9304});
    // The reply to the message box has to be set before the click, as the click returns only after
    // the question was answered.
    answer = mrCancel;
    w->BtnErstellenClick();
    EXPECT_EQ(boxes, QStringList{s("Alle angezeigten Aufträge verrechnen?")});
    EXPECT_EQ(status(9304), 3) << "Cancel bills nothing";
    EXPECT_TRUE(anzeige.ergebnisse.isEmpty());
    answer = mrOk;
    w->BtnErstellenClick();
    ASSERT_EQ(anzeige.ergebnisse.size(), 1);
    EXPECT_EQ(anzeige.ergebnisse.at(0).Auftraege, 1);
    EXPECT_EQ(status(9304), 6);
    // The date comes from the wizard's due date field, which EDRech1Exit moved to 14 days after 30
    // June.
    EXPECT_EQ(
        committed(
            s("SELECT R.FAELLIG FROM RECHNUNG R JOIN AUFTRAG A ON A.RECHNUNGID = R.ID WHERE A.ID = 9304"))
            .value(0)
            .toDate(),
        QDate(2026, 7, 14));
}

TEST_F(FRAuftragTest, FlatAmountIsGrossAtTheInstallationsRate)
{
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 100 WHERE OBJEKT = 'L2' AND JAHR = 2026");
    for (double ust : {20.0, 13.0}) {
        // The rate is set before the module is made and opened, so that its amounts are read with
        // it: 100 becomes 120 at 20 % and 113 at 13 %.
        SetInstallationUstProz(ust);
        TDMFRAuftrag* m = make(s("9303"));
        ASSERT_EQ(ids(m), QList<int>{9303});
        // ids has walked the set to Eof, so this read relies on the set staying on its last and
        // only row.
        EXPECT_NEAR(m->TAMaster->FieldByName(s("PAUSCHALBETRAG"))->AsFloat(), 100 * (1 + ust / 100), 1e-9)
            << ust;
    }
    // Neither the rate nor OBJEKT_JAHR is reset by the rows SetUp writes, so the test puts both
    // back for those that follow.
    SetInstallationUstProz(20);
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = NULL WHERE OBJEKT = 'L2' AND JAHR = 2026");
}

} // namespace
