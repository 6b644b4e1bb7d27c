// The invoice and customer selection wizards on a real database: each table row sets controls, names
// the condition texts the wizard must write and the WHERE clause of an independent query; the opened
// selection must hold exactly the rows that query selects.
#include "shell/wizards/WizardKundenAuswahl.h"
#include "shell/wizards/WizzardRechAuswahl.h"
#include "shell/wizards/tests/WizardFixture.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageIds.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <functional>

using namespace wizardtest;

namespace {

// One row of the invoice table. The set function works on a freshly opened wizard, and conditions
// holds the expected filter texts in their order, an empty list meaning that nothing may be
// restricted.
struct SelectionCase
{
    const char* name;
    std::function<void(TWIZRechAuswahl&)> set;
    QStringList conditions;
    // Goes directly behind WHERE of a query that joins TEST_RECHNUNG as R and KUNDE as K, so it
    // can use just these two aliases. Only ORDER BY follows it, so an OR needs no brackets around
    // the clause.
    const char* where;
};

// Opens the two wizards in a known state and takes them to the list page, so that a test has to
// set only the controls it is about.
class WizardSelectionTest : public WizardFixture
{
protected:
    // The invoice wizard with nothing restricted: all invoices, printed ones included, the e-mail and
    // e-invoice boxes grey.
    TWIZRechAuswahl* openRechnung()
    {
        auto* w = openWizard<TWIZRechAuswahl>(rechnungSelect());
        w->RGAuswahl->SetItemIndex(0);
        w->RGAuswahlClick();
        // Ticked after the click handler has run, because that handler can change this box itself,
        // as the row for invoices not taken over shows.
        w->CBGedruckt->setChecked(true);
        w->CBDruckRechnung->setChecked(true);
        // The box has three meanings: ticked selects e-mail invoices only, unticked leaves them
        // out, and grey adds no condition.
        w->CBEmail->setCheckState(Qt::PartiallyChecked);
        return w;
    }
    TWIZKundenAuswahl* openKunde() { return openWizard<TWIZKundenAuswahl>(kundeSelect()); }

    // The cast is not checked at run time; it relies on the date frame of the wizard really being
    // a DatumFrame.
    static DatumFrame* datum(TWIZRechAuswahl& w) { return static_cast<DatumFrame*>(w.FRDatumAuswahl); }

    // Returns void because the ASSERT macros require it. A failed one leaves only this helper, and
    // the calling test carries on behind the call.
    void enterList(TWIZAuswahl& w)
    {
        // The report run is started before the list page is entered; the checks on conditions and
        // selected rows come after both steps.
        w.StartForReport(1);
        w.PM->SetActivePage(w.TSListe);
        ASSERT_EQ(w.PM->ActivePage(), w.TSListe);
        // Any message box that was recorded fails the step, and its text becomes the failure
        // message. Refused filter values are collected in filterMessages instead, so they do not
        // fail here.
        ASSERT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
    }
};

// Each row gets its own wizard, changes its controls and enters the list page. The written
// conditions are compared first and the selected IDs second, so a failure shows whether the text
// or its effect is wrong.
TEST_F(WizardSelectionTest, InvoiceConditionsSelectWhatAnIndependentQuerySelects)
{
    const SelectionCase cases[] = {
        {"nothing restricted", [](TWIZRechAuswahl&) {}, {}, "1=1"},
        {"reminders without printed ones also take status 8",
         [](TWIZRechAuswahl& w) {
             // Leaving out printed invoices normally gives DruckStatus=0 alone. For reminders,
             // kind 2, invoices with status 8 stay in even if they are printed.
             w.RGAuswahl->SetItemIndex(2);
             w.RGAuswahlClick();
             w.CBGedruckt->setChecked(false);
         },
         {QStringLiteral("(R.Rechnungart IS NOT NULL)"), QStringLiteral("(R.DruckStatus=0) OR (R.Status=8)")},
         "R.RECHNUNGART IS NOT NULL AND (R.DRUCKSTATUS=0 OR R.STATUS='8')"},
        {"unprinted only",
         [](TWIZRechAuswahl& w) { w.CBGedruckt->setChecked(false); },
         {QStringLiteral("(R.DruckStatus=0)")},
         "R.DRUCKSTATUS=0"},
        {"not taken over ticks the printed ones",
         [](TWIZRechAuswahl& w) {
             // The box is cleared first so that the handler has something to undo: for kind 1 it
             // must tick it again, which is why no DruckStatus condition is expected.
             w.CBGedruckt->setChecked(false);
             w.RGAuswahl->SetItemIndex(1);
             w.RGAuswahlClick();
         },
         {QStringLiteral("(R.Uebernommen='N')")},
         "R.UEBERNOMMEN='N'"},
        {"bank collections without a list are payment type 1",
         [](TWIZRechAuswahl& w) {
             w.CBBankeinzug->click(); // shows the current list, which the user clears
             // With no list number to compare, the condition falls back to the payment type, so
             // the invoices of all collection lists qualify.
             w.EDListeNr->SetText(QString());
         },
         {QStringLiteral("(R.Zahlungsart='1')")},
         "R.ZAHLUNGSART='1'"},
        {"bank collection list of the year",
         [](TWIZRechAuswahl& w) {
             w.CBBankeinzug->click();
             // The text has the form in which a list is shown, number and date. Only the number in
             // front of the dash enters the condition, here 2.
             w.EDListeNr->SetText(QStringLiteral("2 - 01.04.2026"));
         },
         {QStringLiteral("(R.Bankeinzug='2')")},
         "R.BANKEINZUG=2"},
        {"any non-empty search code",
         [](TWIZRechAuswahl& w) { w.EDSuchCode->setText(QStringLiteral("%")); },
         {QStringLiteral("(K.SuchCode LIKE '%' AND K.Suchcode<>'')")},
         "K.SUCHCODE LIKE '%' AND K.SUCHCODE<>''"},
        {"search code with an apostrophe",
         [](TWIZRechAuswahl& w) { w.EDSuchCode->setText(QStringLiteral("O'Neil")); },
         {QStringLiteral("(K.SuchCode LIKE 'O''Neil')")},
         "K.SUCHCODE = 'O''Neil'"},
        {"search code with a star, negated",
         [](TWIZRechAuswahl& w) {
             // The blank at the end is dropped and the star becomes a percent sign, so "MAIER* "
             // turns into MAIER%. Negated, customers without a code must be named explicitly,
             // because NULL NOT LIKE is not true in SQL.
             w.EDSuchCode->setText(QStringLiteral("MAIER* "));
             w.CBSuchcode->setChecked(true);
         },
         {QStringLiteral("(K.SuchCode NOT LIKE 'MAIER%' OR K.Suchcode IS NULL OR K.Suchcode='')")},
         "K.SUCHCODE IS NULL OR K.SUCHCODE NOT STARTING WITH 'MAIER'"},
        {"revenue group",
         [](TWIZRechAuswahl& w) { w.EDErtragsgruppe->SetText(QStringLiteral("Testgruppe Heizung")); },
         {QStringLiteral("(R.ERTRAGSGRUPPE='309001')")},
         "R.ERTRAGSGRUPPE=309001"},
        {"revenue group negated",
         [](TWIZRechAuswahl& w) {
             // The name is translated into its number 309001. The negated form adds IS NULL, since
             // comparing NULL with <> would silently drop invoices that have no revenue group.
             w.EDErtragsgruppe->SetText(QStringLiteral("Testgruppe Heizung"));
             w.CBErtragNicht->setChecked(true);
         },
         {QStringLiteral("(R.ERTRAGSGRUPPE IS NULL OR R.ERTRAGSGRUPPE<>309001)")},
         "R.ERTRAGSGRUPPE IS NULL OR R.ERTRAGSGRUPPE<>309001"},
        {"invoice dates take the whole last day",
         [](TWIZRechAuswahl& w) {
             // Choice 2 filters by invoice date. The upper bound carries a time of day, because a
             // plain 30.06.2026 would mean midnight and lose invoices stamped later that day. The
             // independent query takes everything before 01.07. instead.
             datum(w)->choice->SetItemIndex(2);
             datum(w)->von->SetDate(QDate(2026, 3, 1));
             datum(w)->bis->SetDate(QDate(2026, 6, 30));
         },
         {QStringLiteral("(R.Datum>='01.03.2026' and R.Datum<='30.06.2026 23:45:36')")},
         "R.DATUM >= '01.03.2026' AND R.DATUM < '01.07.2026'"},
        {"due dates",
         [](TWIZRechAuswahl& w) {
             // Choice 3 filters by due date. Both ends belong to the range, and unlike the invoice
             // date the upper one is written without a time.
             datum(w)->choice->SetItemIndex(3);
             datum(w)->von->SetDate(QDate(2026, 2, 1));
             datum(w)->bis->SetDate(QDate(2026, 4, 15));
         },
         {QStringLiteral("(R.Faellig>='01.02.2026' and R.Faellig<='15.04.2026')")},
         "R.FAELLIG BETWEEN '01.02.2026' AND '15.04.2026'"},
        {"current year only",
         [](TWIZRechAuswahl& w) {
             // Choice 1 uses the year field alone, so the two date edits play no part in the
             // condition.
             datum(w)->choice->SetItemIndex(1);
             datum(w)->year->setValue(2025);
         },
         {QStringLiteral("(R.Jahr='2025')")},
         "R.JAHR=2025"},
        {"firm",
         [](TWIZRechAuswahl& w) { w.EDRFirma->SetText(QStringLiteral("2")); },
         {QStringLiteral("(R.Firma='2')")},
         "R.FIRMA=2"},
        {"new e-mail invoices only",
         [](TWIZRechAuswahl& w) { w.CBEmail->setCheckState(Qt::Checked); },
         {QStringLiteral("(bin_and(R.KUNDEEMAILPERMISSION,129)>0 AND R.KUNDEEMAILPERMISSION<16384)")},
         "BIN_AND(R.KUNDEEMAILPERMISSION,129)>0 AND R.KUNDEEMAILPERMISSION<16384"},
        {"e-mail invoices with those already written",
         [](TWIZRechAuswahl& w) {
             // The mask 129 is 128+1, so one of these two bits is enough: 128 passes and 2 does
             // not. Ticking the copy box drops the upper limit, so a value of 16385, which has bit
             // 1 set, is selected here but not in the row for new ones.
             w.CBEmail->setCheckState(Qt::Checked);
             w.CBEmailKopie->setChecked(true);
         },
         {QStringLiteral("(bin_and(R.KUNDEEMAILPERMISSION,129)>0)")},
         "BIN_AND(R.KUNDEEMAILPERMISSION,129)>0"},
        {"no e-mail invoices",
         [](TWIZRechAuswahl& w) { w.CBEmail->setCheckState(Qt::Unchecked); },
         {QStringLiteral("((R.KUNDEEMAILPERMISSION IS NULL) OR (bin_and(R.KundeEmailPermission,129)=0))")},
         "R.KUNDEEMAILPERMISSION IS NULL OR BIN_AND(R.KUNDEEMAILPERMISSION,129)=0"},
        {"payment slip form includes an empty form",
         [](TWIZRechAuswahl& w) { w.EDFormular->SetText(QStringLiteral("Erlagschein")); },
         {QStringLiteral("K.FORMULARART=0 OR K.Formularart IS NULL")},
         "K.FORMULARART=0 OR K.FORMULARART IS NULL"},
        {"collective form",
         [](TWIZRechAuswahl& w) { w.EDFormular->SetText(QStringLiteral("Sammelrech")); },
         {QStringLiteral("(K.FORMULARART='1')")},
         "K.FORMULARART=1"},
        {"extra invoices only",
         [](TWIZRechAuswahl& w) { w.RBExtra->SetItemIndex(1); },
         {QStringLiteral("(Extrarechnung='J')")},
         "R.EXTRARECHNUNG='J'"},
        {"no collective invoices",
         [](TWIZRechAuswahl& w) { w.RBExtra->SetItemIndex(4); },
         {QStringLiteral("(Sammelrechnung='N')")},
         "R.SAMMELRECHNUNG='N'"},
        {"invoices not to print are left out",
         [](TWIZRechAuswahl& w) { w.CBDruckRechnung->setChecked(false); },
         {QStringLiteral("(K.DruckRechnung='J')")},
         "K.DRUCKRECHNUNG='J'"},
        {"e-invoices only",
         [](TWIZRechAuswahl& w) { w.CBErechnung->setCheckState(Qt::Checked); },
         {QStringLiteral("(K.ERECHNUNG='J')")},
         "K.ERECHNUNG='J'"},
        {"name range",
         [](TWIZRechAuswahl& w) {
             // The kind is chosen and its handler run before the edits are filled, because the
             // handler sets up the lookup behind them. Both ends count and are compared as text:
             // Maierhof is in, Maierhofer sorts behind it and is out.
             w.RGAuswahl->SetItemIndex(5);
             w.RGAuswahlClick();
             w.EDVon->SetText(QStringLiteral("Maier"));
             w.EDBis->SetText(QStringLiteral("Maierhof"));
         },
         {QStringLiteral("(R.KundeName1>='Maier' and R.KundeName1<='Maierhof')")},
         "R.KUNDENAME1 BETWEEN 'Maier' AND 'Maierhof'"},
        {"invoice numbers",
         [](TWIZRechAuswahl& w) {
             // Kind 3 reads its range from two number frames instead of the two edits. Year, firm
             // and number each become a range of their own, so 2026/1/1 to 2026/1/5 gives three
             // condition texts in that order.
             w.RGAuswahl->SetItemIndex(3);
             w.RGAuswahlClick();
             auto* von = static_cast<RechNrFrame*>(w.FRRechNrVon);
             auto* bis = static_cast<RechNrFrame*>(w.FRRechNrBis);
             von->jahr->setText(QStringLiteral("2026"));
             von->firma->setText(QStringLiteral("1"));
             von->nummer->setText(QStringLiteral("1"));
             bis->jahr->setText(QStringLiteral("2026"));
             bis->firma->setText(QStringLiteral("1"));
             bis->nummer->setText(QStringLiteral("5"));
         },
         {QStringLiteral("(JAHR>='2026' and JAHR<='2026')"), QStringLiteral("(FIRMA>='1' and FIRMA<='1')"),
          QStringLiteral("(RECHNR>='1' and RECHNR<='5')")},
         "R.JAHR=2026 AND R.FIRMA=1 AND R.RECHNR BETWEEN 1 AND 5"},
    };
    for (const SelectionCase& c : cases) {
        // Adds the row name to every failure reported during this pass, including those from
        // enterList.
        SCOPED_TRACE(c.name);
        // A new wizard for every row keeps the settings of one row from leaking into the next.
        TWIZRechAuswahl* w = openRechnung();
        c.set(*w);
        enterList(*w);
        EXPECT_EQ(allConditionTexts(*w->FLTMaster), c.conditions);
        // The joined customer table is needed for the clauses on K. The IDs are sorted because the
        // lists are compared element by element, not as sets.
        const QList<int> expected = oracle(
            QStringLiteral("SELECT R.ID FROM TEST_RECHNUNG R JOIN KUNDE K ON K.NUMMER = R.KUNDE WHERE ") +
            QString::fromUtf8(c.where) + QStringLiteral(" ORDER BY R.ID"));
        // Guards the row itself: if its clause matched no test invoice, two empty lists would
        // agree and prove nothing.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(reportOf(w)->ids(), expected);
        EXPECT_EQ(w->BtnVoransicht->isEnabled(), !expected.isEmpty());
        delete w;
    }
}

// The first half switches between range kinds and watches which controls and lookup fields follow.
// The second half sets dates and firm, enters the list page and reads back what the reports are
// told.
TEST_F(WizardSelectionTest, InvoiceRangeKindsSetTheLookupAndTheReportValuesFollowTheChoices)
{
    TWIZRechAuswahl* w = openRechnung();
    w->RGAuswahl->SetItemIndex(6);
    w->RGAuswahlClick();
    // The wizard is not shown in this test, so isVisible would be false for every control.
    // isHidden reads the control's own flag and works without a window on screen.
    EXPECT_FALSE(w->GBAuswahl->isHidden());
    EXPECT_TRUE(w->PARAuswahl->isHidden());
    EXPECT_EQ(w->EDVon->LookupField(), QStringLiteral("STRASSE"));
    EXPECT_EQ(w->EDBis->LookupField(), QStringLiteral("STRASSE"));
    EXPECT_EQ(w->LblVon->text(), QStringLiteral("Adresse"));
    EXPECT_EQ(w->LblBis->text(), QStringLiteral("Adresse"));
    // The lookup module must have been told the same kind as the radio group, here 6, so that its
    // list fits the field the edits search in.
    EXPECT_EQ(static_cast<RechnungLookup*>(w->LookupModule)->lastKind, 6);

    w->RGAuswahl->SetItemIndex(3);
    // Kind 3 swaps the text range for the panel with the number frames, which must also be
    // activated and bound to the wizard's own data source.
    w->RGAuswahlClick();
    EXPECT_FALSE(w->PARAuswahl->isHidden());
    EXPECT_TRUE(static_cast<RechNrFrame*>(w->FRRechNrVon)->active);
    EXPECT_EQ(static_cast<RechNrFrame*>(w->FRRechNrVon)->source, w->SRMaster);
    // Going on from the range page takes the year of the first invoice number.
    static_cast<RechNrFrame*>(w->FRRechNrVon)->jahr->setText(QStringLiteral("2024"));
    // The report run has to be started before the Next button is clicked, as the step under test
    // is leaving the range page.
    w->StartForReport(1);
    w->BtnNext->click();
    EXPECT_EQ(datum(*w)->year->value(), 2024);

    // These choices replace the year taken over above; the report values checked below must come
    // from them.
    datum(*w)->choice->SetItemIndex(2);
    datum(*w)->von->SetDate(QDate(2026, 3, 1));
    datum(*w)->bis->SetDate(QDate(2026, 6, 30));
    w->EDRFirma->SetText(QStringLiteral("1"));
    w->RGAuswahl->SetItemIndex(0);
    enterList(*w);
    EXPECT_EQ(ReportSelection().Firma, 1);
    // The type follows the date choice, index 2, and not the range kind, which was set back to 0
    // just before.
    EXPECT_EQ(ReportSelection().Auswahltyp, 2);
    EXPECT_EQ(ReportSelection().VonDatum, QDate(2026, 3, 1));
    EXPECT_EQ(ReportSelection().BisDatum, QDate(2026, 6, 30));
    // No search code: the report modules hear that none is in use.
    const auto told = recorded(MSG_RECH_SELECTION);
    // Stops the test here, because calling back() on an empty list is undefined.
    ASSERT_FALSE(told.empty());
    // Only the latest message counts, since earlier steps of the wizard may have sent some as
    // well.
    EXPECT_EQ(told.back().value.toList(), (QVariantList{QStringLiteral("SUCHCODE"), false}));
    EXPECT_EQ(told.back().sender, nullptr);
}

// Checks the fixed texts first, then the info line for each e-mail setting, and finally the life
// of the collection list from ticking the box to clearing it.
TEST_F(WizardSelectionTest, InvoiceFilterTextsAndInfo)
{
    TWIZRechAuswahl* w = openRechnung();
    EXPECT_EQ(w->LblFilterTitle->text(), QStringLiteral("Rechnungsfilter"));
    EXPECT_TRUE(w->BtnErstellen->isHidden());
    EXPECT_EQ(w->EDFormular->Items().size(), 9);
    struct InfoCase
    {
        Qt::CheckState mail;
        bool copy;
        const char* info;
    } infos[] = {{Qt::Checked, true, "AUSSCHLIESSLICH Emailrechnungen inklusive bereits erstellten"},
                 {Qt::Checked, false, "AUSSCHLIESSLICH neue Emailrechnungen"},
                 {Qt::Unchecked, false, "KEINE Emailrechnungen"},
                 {Qt::PartiallyChecked, false, ""}};
    for (const InfoCase& c : infos) {
        // Cleared in every pass, so that a tick found afterwards can come only from this pass.
        w->CBGedruckt->setChecked(false);
        w->CBEmail->setCheckState(c.mail);
        w->CBEmailKopie->setChecked(c.copy);
        // The handler reads both e-mail boxes, so it is called after they are set.
        w->CBEmailClick();
        EXPECT_EQ(w->LbEmailInfo->text(), QString::fromUtf8(c.info));
        // Asking for e-mail invoices already written must bring the printed ones back in. Only the
        // first row has the copy box ticked, so only there may this box end up ticked.
        EXPECT_EQ(w->CBGedruckt->isChecked(), c.copy);
    }
    // The collection list is read for the year of the date frame and shown while the box is ticked.
    w->CBBankeinzug->click();
    EXPECT_FALSE(w->EDListeNr->isHidden());
    // The data set is found by its object name below the lookup module; a changed name gives a
    // null pointer and ends the test here.
    auto* lists = w->LookupModule->findChild<TZPDataSet*>(QStringLiteral("TABankeinzug"));
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(lists->Active());
    EXPECT_EQ(lists->RecordCount(), 2);
    // The open list belongs to the old year, so changing the year must close it and not leave
    // outdated lists on offer.
    datum(*w)->year->setValue(2025);
    EXPECT_FALSE(lists->Active());
    // The second click clears the box again; the edit disappears and the closed list counts no
    // records.
    w->CBBankeinzug->click();
    EXPECT_TRUE(w->EDListeNr->isHidden());
    EXPECT_EQ(lists->RecordCount(), 0);
}

// Runs the wizard's calculation handler on a small table in memory, so the text can be checked for
// a known number and date without any rows from the database.
TEST_F(WizardSelectionTest, ACollectionListIsShownByItsNumberAndDate)
{
    TWIZRechAuswahl* w = openRechnung();
    TZPMemoryData lists;
    lists.FieldDefs().Add(QStringLiteral("LFDNR"), data::FieldType::Integer);
    lists.FieldDefs().Add(QStringLiteral("DATUM"), data::FieldType::Date);
    lists.AddField<data::StringField>(QStringLiteral("Auswahl"), data::FieldKind::Calculated);
    // Connected before the data set is created, so that the calculated field is filled as soon as
    // the record is there.
    lists.OnCalcFields = [w](data::DataSet& ds) { w->TABankeinzugCalcFields(ds); };
    lists.CreateDataSet();
    // Only the two stored fields get values; Auswahl is calculated from them. Number 3 and the
    // first of April 2026 must give "3 - 01.04.2026", the form the filter later takes the number
    // from.
    lists.AppendRecord({3, QDate(2026, 4, 1)});
    EXPECT_EQ(lists.FieldByName(QStringLiteral("Auswahl"))->AsString(), QStringLiteral("3 - 01.04.2026"));
}

// Works like the invoice table, but selects customers. Here a single value is often written as a
// range with equal ends, and negation puts "not" around the whole condition.
TEST_F(WizardSelectionTest, CustomerConditionsSelectWhatAnIndependentQuerySelects)
{
    struct CustomerCase
    {
        const char* name;
        std::function<void(TWIZKundenAuswahl&)> set;
        QStringList conditions;
        const char* where;
    } cases[] = {
        {"everybody", [](TWIZKundenAuswahl&) {}, {}, "1=1"},
        {"not paying cash",
         [](TWIZKundenAuswahl& w) {
             // Cash stands for payment type 2, so the range runs from 2 to 2. A customer without a
             // payment type is selected by neither side, because negating a comparison with NULL
             // does not make it true.
             w.EDZahlungsart->SetText(QStringLiteral("Bar"));
             w.CBZahlungsart->setChecked(true);
         },
         {QStringLiteral("not (K.Zahlungsart>='2' and K.Zahlungsart<='2')")},
         "K.ZAHLUNGSART<>'2'"},
        {"bank collection",
         [](TWIZKundenAuswahl& w) { w.EDZahlungsart->SetText(QStringLiteral("Bankeinzug")); },
         {QStringLiteral("(K.Zahlungsart>='1' and K.Zahlungsart<='1')")},
         "K.ZAHLUNGSART='1'"},
        {"any non-empty search code",
         [](TWIZKundenAuswahl& w) { w.EDSuchCode->setText(QStringLiteral("*")); },
         {QStringLiteral("(K.SuchCode LIKE '%' AND K.Suchcode<>'')")},
         "K.SUCHCODE<>''"},
        {"search code with an apostrophe",
         [](TWIZKundenAuswahl& w) { w.EDSuchCode->setText(QStringLiteral("O'Neil")); },
         {QStringLiteral("(K.SuchCode LIKE 'O''Neil')")},
         "K.SUCHCODE='O''Neil'"},
        {"collective customers with a negated mode",
         [](TWIZKundenAuswahl& w) {
             // The mode is the number in front of the dash, 12. Negated, the condition drops a
             // customer as soon as one of his objects has that mode, even if the others differ.
             w.EDModus->SetText(QStringLiteral("12 - Jährlich"));
             w.CBModus->setChecked(true);
             // Collective means more than one object: a customer with two qualifies, one with a
             // single object does not.
             w.CBSammelKunden->setChecked(true);
         },
         {QStringLiteral("NOT EXISTS (SELECT * FROM Objekt O WHERE O.Kunde=K.Nummer AND O.Modus=12)"),
          QStringLiteral("((SELECT COUNT(*) FROM Objekt OS WHERE OS.Kunde=K.Nummer)>1)")},
         "K.NUMMER IN (SELECT KUNDE FROM OBJEKT GROUP BY KUNDE HAVING COUNT(*)>1) AND K.NUMMER NOT IN "
         "(SELECT KUNDE FROM OBJEKT WHERE MODUS=12)"},
        {"mode",
         [](TWIZKundenAuswahl& w) { w.EDModus->SetText(QStringLiteral("6 - Halbjährlich")); },
         {QStringLiteral("EXISTS (SELECT * FROM Objekt O WHERE O.Kunde=K.Nummer AND O.Modus=6)")},
         "K.NUMMER IN (SELECT KUNDE FROM OBJEKT WHERE MODUS=6)"},
        {"bank account",
         [](TWIZKundenAuswahl& w) { w.EDBank->SetText(QStringLiteral("AT222")); },
         {QStringLiteral("(K.Bank>='2' and K.Bank<='2')")},
         "K.BANK=2"},
        {"not that bank account",
         [](TWIZKundenAuswahl& w) {
             // The account text is translated into the bank number 2 before it reaches the
             // condition.
             w.EDBank->SetText(QStringLiteral("AT222"));
             w.CBBank->setChecked(true);
         },
         {QStringLiteral("not (K.Bank>='2' and K.Bank<='2')")},
         "K.BANK<>2"},
        {"e-mail invoices",
         [](TWIZKundenAuswahl& w) { w.CBEmailKunde->setCheckState(Qt::Checked); },
         {QStringLiteral("(bin_and(P.EMAILPERMISSION,129)>0)")},
         "BIN_AND(P.EMAILPERMISSION,129)>0"},
        {"no e-mail invoices",
         [](TWIZKundenAuswahl& w) { w.CBEmailKunde->setCheckState(Qt::Unchecked); },
         {QStringLiteral("((P.EMAILPERMISSION IS NULL) OR (bin_and(P.EMAILPERMISSION,129)=0))")},
         "P.EMAILPERMISSION IS NULL OR BIN_AND(P.EMAILPERMISSION,129)=0"},
        {"not the special form",
         [](TWIZKundenAuswahl& w) {
             // The form name stands for number 2, and this negation again wraps the complete
             // comparison.
             w.EDFormular->SetText(QStringLiteral("Spezial"));
             w.CBFormular->setChecked(true);
         },
         {QStringLiteral("not (K.FORMULARART='2')")},
         "K.FORMULARART<>2"},
        {"number range",
         [](TWIZKundenAuswahl& w) {
             // Both ends belong to the range, so customers 101 and 103 are selected along with
             // those between them.
             w.RGAuswahl->SetItemIndex(1);
             w.RGAuswahlClick();
             w.EDVon->SetText(QStringLiteral("101"));
             w.EDBis->SetText(QStringLiteral("103"));
         },
         {QStringLiteral("(K.Nummer>='101' and K.Nummer<='103')")},
         "K.NUMMER BETWEEN '101' AND '103'"},
    };
    for (const CustomerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZKundenAuswahl* w = openKunde();
        c.set(*w);
        enterList(*w);
        EXPECT_EQ(allConditionTexts(*w->FLTMaster), c.conditions);
        // The left join keeps customers that have no person. Their permission is NULL, and the row
        // without e-mail invoices expects them in the result.
        const QList<int> expected =
            oracle(QStringLiteral("SELECT K.ID FROM KUNDE K LEFT JOIN PERSON P ON P.ID = "
                                  "K.PERSON WHERE ") +
                   QString::fromUtf8(c.where) + QStringLiteral(" ORDER BY K.ID"));
        // As with the invoices, a clause that matches nobody would make the comparison below
        // meaningless.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(reportOf(w)->ids(), expected);
        delete w;
    }
}

// The mode goes into the condition without quotes, so text that is no number would change the
// meaning of the SQL. It must be refused with a message and leave no condition behind.
TEST_F(WizardSelectionTest, AModeThatIsNoNumberIsRefusedWithTheFilterMessage)
{
    TWIZKundenAuswahl* w = openKunde();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Auswahl der Kunden")));
    w->EDModus->SetText(QStringLiteral("1) OR (1=1"));
    // The list page is still reached and no message box may appear; the refusal is found in
    // filterMessages alone.
    enterList(*w);
    EXPECT_EQ(filterMessages, QStringList{QStringLiteral(
                                  "Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter "
                                  "erlaubt: 1)")});
    EXPECT_TRUE(allConditionTexts(*w->FLTMaster).isEmpty());
}

// Walks through the wizard by its buttons instead of setting the page, from the range page over
// the filter page to the finished selection.
TEST_F(WizardSelectionTest, CustomerSearchCodeIsAnnouncedAndTheFirmReported)
{
    TWIZKundenAuswahl* w = openKunde();
    w->EDSuchCode->setText(QStringLiteral("MAIER"));
    w->EDFirma->SetText(QStringLiteral("3"));
    w->RGAuswahl->SetItemIndex(1);
    w->RGAuswahlClick();
    EXPECT_FALSE(w->GBAuswahl->isHidden());
    EXPECT_EQ(static_cast<KundeLookup*>(w->LookupModule)->lastKind, 1);
    w->StartForReport(1);
    w->BtnNext->click();
    EXPECT_TRUE(w->LookupModule->TAMaster->Active()); // the filter page opens the lookup lists
    // Back to all customers, so that the search code alone decides; only the customer with ID 1
    // may remain.
    w->RGAuswahl->SetItemIndex(0);
    w->BtnFertig->click();
    EXPECT_EQ(reportOf(w)->ids(), QList<int>{1});
    EXPECT_EQ(ReportSelection().Firma, 3);
    const auto told = recorded(MSG_RECH_SELECTION);
    // Exactly one message is expected for the whole run. Its value is true because a search code
    // is set, the counterpart to the false in the invoice test.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].value.toList(), (QVariantList{QStringLiteral("SUCHCODE"), true}));
}

// A selection wizard made as small as the user can make it still shows the whole text of each page: it
// is never smaller than its pages, nor than its minimum of 330 by 200 pixels.
TEST_F(WizardSelectionTest, TheWizardIsNeverSmallerThanItsPages)
{
    TWIZKundenAuswahl* w = openKunde();
    w->show();
    w->resize(330, 200);
    for (TTabSheet* page : {w->TSBereich, w->TSFilter, w->TSListe}) {
        w->PM->SetActivePage(page);
        // The page change may alter the smallest allowed size, so pending events are handled
        // before the layout is measured.
        QCoreApplication::processEvents();
        // An empty list means that no fault was found; the page name in the failure text tells
        // which of the three pages is too small.
        EXPECT_EQ(layouttest::LayoutFaults(w), QStringList()) << page->objectName().toStdString();
        // The size is compared with "at least", because a page that needs more room may push the
        // wizard beyond the requested 330 by 200.
        EXPECT_GE(w->width(), 330);
        EXPECT_GE(w->height(), 200);
    }
}

} // namespace
