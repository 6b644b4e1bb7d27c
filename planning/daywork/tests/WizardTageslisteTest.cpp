// The day-list wizard offscreen on the wizard test database: only its own page and the list take part,
// the conditions and selection values BuildFilter sets (a table of cases), the master parameters of the
// report module, the list title kept between wizards, and the preset for one employee and day.
#include "shell/wizards/tests/WizardFixture.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/ObjectClasses.h"
#include "foundation/texts/DateArithmetic.h"
#include "planning/daywork/WizardTagesliste.h"
#include "reports/engine/ReportClassRegistry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameTermintyp.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>

using namespace wizardtest;

namespace {

// The report module with master parameters, as the day and work list modules have them.
class TagesReport : public ReportModule, public IReportParams
{
public:
    explicit TagesReport(const QString& select, QObject* owner = nullptr) : ReportModule(select, owner) {}
    // Values are kept under their names and a repeated name overwrites the earlier value, so a
    // test sees what was sent last.
    void SetMasterParam(const QString& Name, const QVariant& Value) override { params[Name] = Value; }
    QVariantMap params;
};

class WizardTagesliste : public WizardFixture
{
protected:
    // The shared set-up runs first, then each test gets its own wizard and report module. The
    // module is handed over here because SetReportParams later writes into it.
    void SetUp() override
    {
        WizardFixture::SetUp();
        // SetUp runs before each test, but a static local is initialised once per process, so the
        // fixed keys 97001 and 97011 are inserted a single time. If an insert throws, the static
        // stays uninitialised and the next test tries again.
        static const bool filled = [] {
            for (const char* sql :
                 {"INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (97001, 'Wagner', 'Walter')",
                  "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (97011, 'W', 97001, 'J')"})
                wizardDatabase().db().executeImmediate(QString::fromUtf8(sql));
            return true;
        }();
        (void)filled;
        RegisterObjectClasses();
        wizard = TFOVater::CreateForm<TWIZTagesliste>();
        windows << wizard;
        report = CreateDataModule<TagesReport>(QStringLiteral("SELECT ID FROM PERSON"));
        wizard->SetDataModule(report);
    }
    QStringList conditions() const { return allConditionTexts(*wizard->FLTMaster); }

    TWIZTagesliste* wizard = nullptr;
    TagesReport* report = nullptr;
};

TEST_F(WizardTagesliste, OnlyItsOwnPageAndTheListTakePart)
{
    EXPECT_TRUE(wizard->windowTitle().startsWith(s("Tagesliste")));
    QString caption;
    wizard->GetCaptionText(caption);
    EXPECT_EQ(caption, s("Tagesliste"));
    EXPECT_EQ(wizard->PageControl->currentWidget(), wizard->TSTermin);
    for (int i = 0; i < wizard->PageControl->count(); ++i) {
        auto* page = qobject_cast<TTabSheet*>(wizard->PageControl->widget(i));
        ASSERT_NE(page, nullptr);
        // Tag 0 marks the two pages that take part and 1 each other page, so a page added to the
        // wizard later must carry 1 to pass.
        const bool own = page == wizard->TSTermin || page == wizard->TSListe;
        EXPECT_EQ(page->Tag(), own ? 0 : 1) << page->objectName().toStdString();
    }
    // parentWidget is the direct parent: a control placed in a group box on the page would fail
    // here although it is visible there.
    for (QWidget* moved :
         std::initializer_list<QWidget*>{wizard->EDFirma, wizard->Label14, wizard->CBSortUhrzeit})
        EXPECT_EQ(moved->parentWidget(), wizard->TSTermin) << moved->objectName().toStdString();
    EXPECT_EQ(wizard->RGListentyp1->ItemIndex(), 5);
    // Partially checked is the neutral state: the case without criteria below shows that
    // BuildFilter then adds no e-mail condition.
    EXPECT_EQ(wizard->CBTerminEmail->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(wizard->FRZeitraum->DBMonat->currentText(), s("Ein Tag"));
}

TEST_F(WizardTagesliste, BuildFilterSetsOnlyItsOwnConditionsAndTheSelectionValues)
{
    // Each case gives one setting, the exact conditions expected and the employee name expected in
    // the selection. The firm O'Brien must have its apostrophe doubled inside the SQL text, and
    // the types "2;4;" become IN (2,4). The unchecked e-mail state also asks for IS NULL, since
    // bin_and with NULL gives NULL and the comparison with 0 would drop those rows.
    struct Case
    {
        const char* name;
        std::function<void(TWIZTagesliste*)> set;
        QStringList conditions;
        const char* mitarbeiter;
    } cases[] = {
        {"no criteria", [](TWIZTagesliste*) {}, {}, ""},
        {"an employee of the list",
         [](TWIZTagesliste* w) { w->EDGeselle->SetText(s("W")); },
         {TZPFilter::EqualConditionText(s("OB.TerminMitarbeiter"), s("W"), false)},
         "Walter Wagner"},
        {"an employee the list does not know",
         [](TWIZTagesliste* w) { w->EDGeselle->SetText(s("Q")); },
         {TZPFilter::EqualConditionText(s("OB.TerminMitarbeiter"), s("Q"), false)},
         ""},
        {"a firm with an apostrophe",
         [](TWIZTagesliste* w) { w->EDFirma->SetText(s("O'Brien")); },
         {s("(OB.Firma='O''Brien')")},
         ""},
        {"types 2 and 4",
         [](TWIZTagesliste* w) { w->FRTermintypTag->SetCheckedTermintypen(s("2;4;")); },
         {s("(OB.Termintyp IN (2,4))")},
         ""},
        {"e-mail dispatch",
         [](TWIZTagesliste* w) { w->CBTerminEmail->setCheckState(Qt::Checked); },
         {s("(bin_and(PO.Emailpermission, 130)>0)")},
         ""},
        {"no e-mail dispatch",
         [](TWIZTagesliste* w) { w->CBTerminEmail->setCheckState(Qt::Unchecked); },
         {s("(bin_and(PO.Emailpermission, 130)=0 OR PO.EmailPermission IS NULL)")},
         ""},
    };
    // The cases share one wizard, so each starts by putting all the inputs back; otherwise a firm
    // set by one case would show up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With ">1" the first case expects no type condition, so this serves as the neutral choice
        // of types.
        wizard->FRTermintypTag->SetCheckedTermintypen(s(">1"));
        wizard->EDGeselle->SetText(QString());
        wizard->EDFirma->SetText(QString());
        wizard->CBTerminEmail->setCheckState(Qt::PartiallyChecked);
        wizard->FLTMaster->ClearConditions();
        // The marker proves that BuildFilter writes the employee even when there is none: a value
        // left untouched would still read "vorher" where the case expects an empty text.
        ReportSelection().Mitarbeiter = s("vorher");
        c.set(wizard);
        wizard->BuildFilter();
        // The lists are compared whole, so an additional condition or another order fails as well
        // as a missing one.
        EXPECT_EQ(conditions(), c.conditions);
        EXPECT_EQ(ReportSelection().Mitarbeiter, s(c.mitarbeiter));
    }
    // Checked once after the loop, so a filter message from any of the cases fails the test.
    EXPECT_EQ(filterMessages, QStringList{});
}

TEST_F(WizardTagesliste, TheStatusConditionIsNegatedWithNicht)
{
    TFRTermintyp* frame = wizard->FRTermintypTag;
    frame->SetStatusVisible(true);
    // Choosing index 1 needs at least two entries; the assertion ends the test here if the status
    // list was not filled.
    ASSERT_GT(frame->CBStatus->count(), 1);
    frame->CBStatus->setCurrentIndex(1);
    frame->CBStatusNicht->setChecked(true);
    // The expected value is read back from the frame, so the test does not depend on which status
    // stands at index 1.
    const QString status = frame->GetStatus().toString();
    ASSERT_FALSE(status.isEmpty());
    wizard->BuildFilter();
    // The last argument asks for the negated condition; the employee cases above pass false.
    EXPECT_EQ(conditions(), QStringList{TZPFilter::EqualConditionText(s("OB.StatusID"), status, true)});
}

TEST_F(WizardTagesliste, APeriodAcrossNewYearGivesTheMonthAndYearOfTheFromDate)
{
    QList<QVariant> anModul;
    // The receiver has to be in place before BuildFilter sends, and it keeps the values of
    // selection messages alone.
    auto* source = new TZPMessageSource(report);
    source->SetMessageHandler(mm->ZP());
    source->SetOnMessage([&anModul](TZPMessage& m) {
        if (m.Msg == MSG_REPORT_SELECTION) anModul << m.Value;
    });
    // The period runs from 28 December 2025 to 3 January 2026, so month 12 and year 2025 can come
    // from the from-date only; the to-date would give 1 and 2026.
    wizard->FRZeitraum->EDVonDatum->SetDate(QDate(2025, 12, 28));
    wizard->FRZeitraum->EDBisDatum->SetDate(QDate(2026, 1, 3));
    wizard->BuildFilter();
    const TReportSelection& auswahl = ReportSelection();
    EXPECT_EQ(auswahl.Monat, 12);
    EXPECT_EQ(auswahl.Jahr, 2025);
    EXPECT_EQ(auswahl.Termintyp, 1) << "by date range";
    EXPECT_EQ(auswahl.Termin, DateTimeToDayNumber(QDate(2025, 12, 28).startOfDay()));
    EXPECT_EQ(auswahl.TerminBis, DateTimeToDayNumber(QDate(2026, 1, 3).startOfDay()));
    // Exactly one message is expected, and it carries the year as text, while the selection holds
    // it as a number.
    EXPECT_EQ(anModul, (QList<QVariant>{QVariant(QVariantList{s("JAHR"), s("2025")})}))
        << "the report module hears the year of the from-date";
}

TEST_F(WizardTagesliste, TheReportModuleGetsListTypePeriodAndFilter)
{
    // One day given to SetTag sets both ends of the period, as the two date parameters below show.
    wizard->FRZeitraum->SetTag(QDate(2025, 3, 10));
    wizard->RGListentyp1->SetItemIndex(2);
    wizard->FRTermintypTag->SetTerminFilterIndex(3);
    wizard->SetReportParams();
    EXPECT_EQ(report->params.value(s("Listentyp")), QVariant(2));
    EXPECT_EQ(report->params.value(s("VonDatum")).toDate(), QDate(2025, 3, 10));
    // The end is the last millisecond of the day, so an appointment at 18:00 on 10 March still
    // lies inside the period.
    EXPECT_EQ(report->params.value(s("BisDatum")).toDateTime(),
              QDateTime(QDate(2025, 3, 10), QTime(23, 59, 59, 999)));
    EXPECT_EQ(report->params.value(s("ErledigtTyp")), QVariant(3));
}

TEST_F(WizardTagesliste, TheTitleSurvivesTheWizard)
{
    wizard->EDTitel->setText(s("Montag Nord"));
    // Leaving the page is what stores the title; the handler is called directly because no page
    // change takes place here.
    wizard->PMPageLeave(wizard->TSTermin);
    EXPECT_EQ(ReportSelection().Titel, s("Montag Nord"));
    // The second wizard never had the title typed in, so it must have taken it from the stored
    // selection.
    auto* next = TFOVater::CreateForm<TWIZTagesliste>();
    windows << next;
    EXPECT_EQ(next->EDTitel->text(), s("Montag Nord"));
}

TEST_F(WizardTagesliste, PresetSelectionChoosesTheEmployeeAndTheDay)
{
    wizard->PresetSelection(s("W"), QDate(2025, 3, 10));
    EXPECT_EQ(wizard->EDGeselle->Text(), s("W"));
    EXPECT_EQ(wizard->FRZeitraum->GetVonDatum(), QDate(2025, 3, 10));
    EXPECT_EQ(wizard->FRZeitraum->BisTag(), QDate(2025, 3, 10));
    // The preset fills the inputs; BuildFilter then turns the short name W into the full name from
    // the inserted PERSON row.
    wizard->BuildFilter();
    EXPECT_EQ(ReportSelection().Mitarbeiter, s("Walter Wagner"));
}

TEST_F(WizardTagesliste, TheCatalogueMakesItForItsThreeWizardTypes)
{
    RegisterTageslisteWizard();
    for (int typ : {500, 510, 513}) {
        TReportWizardCreator create = GetReportWizardClass(typ);
        // An assertion rather than an expectation, because the creator is called in the next line
        // and must not be empty.
        ASSERT_TRUE(bool(create)) << typ;
        TWIZVater* made = create();
        windows << made;
        EXPECT_NE(qobject_cast<TWIZTagesliste*>(made), nullptr) << typ;
    }
}

TEST_F(WizardTagesliste, ItsPageFitsTheSmallScreen)
{
    // The window is shown and settled first, so that the layout has given the controls their real
    // sizes before they are checked.
    wizard->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(wizard), QStringList{});
    layouttest::SaveScreenshot(wizard, s("Tagesliste"));
}

// Uses the frame alone, without the fixture and so without its wizard and report module.
TEST(FrameZeitraum, AMonthSetsItsDaysAndOneDayFollowsTheFromDate)
{
    TFRZeitraum frame;
    frame.EDVonDatum->SetDate(QDate(2024, 7, 15));
    // The month takes its year from the from-date: 15 July 2024 with index 2 gives 1 to 29
    // February 2024.
    frame.DBMonat->setCurrentIndex(2); // Februar of a leap year
    EXPECT_EQ(frame.GetVonDatum(), QDate(2024, 2, 1));
    EXPECT_EQ(frame.BisTag(), QDate(2024, 2, 29));
    // Index 13 stands for the whole year of the from-date, here 1 January to 31 December 2024.
    frame.DBMonat->setCurrentIndex(13);
    EXPECT_EQ(frame.GetVonDatum(), QDate(2024, 1, 1));
    EXPECT_EQ(frame.BisTag(), QDate(2024, 12, 31));
    frame.EDVonDatum->SetDate(QDate(2024, 5, 5));
    // With a period chosen, the handler leaves the to-date alone; with index 0 further down, the
    // same call moves it to 5 May.
    frame.EDVonDatumChange();
    EXPECT_EQ(frame.BisTag(), QDate(2024, 12, 31)) << "a chosen period stays";
    frame.DBMonat->setCurrentIndex(0);
    frame.EDVonDatumChange();
    EXPECT_EQ(frame.BisTag(), QDate(2024, 5, 5));
}

} // namespace
