// The shipped templates of the day lists, the work list, the sweep calendar and the measurement list,
// printed from a new database: T-100 (Gruber, Salurner Straße 7) with an appointment of employee A on
// 2 March 2026 at 9:00 and a measurement of 4 May 2026 (163 °C flue gas, 5.5 % O2, 6.5 % loss).
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "reports/modules/tests/TemplateTestSupport.h"
#include "reports/planning/PlanningReportClasses.h"
#include "reports/planning/WizardTageslisteDatum.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QTest>

using namespace templatetest;

namespace {

// Inserted from top to bottom, so a row comes after those it refers to: town 841, then address
// 941, then person 3041, who is customer and resident of T-100. New rows have to keep that order.
const char* const kTagRows[] = {
    "INSERT INTO ORT (ID, PLZ, STAAT, ORT) VALUES (841, '6020', 'A', 'Innsbruck')",
    "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (941, 'Salurner Straße', 841)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, HNR) VALUES (3041, 'Karl', 'Gruber', 941, 7)",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (3042, 'Anna', 'Berger')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (3142, 'A', 3042, 'J')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (3141, 'KT-1', 3041)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (3341, 'T-100', 'KT-1', 3041, 'J')",
    "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, PREISKLASSE, ARBEITSSTATUS, HK, "
    "MITARBEITER) "
    "VALUES (3441, 'T-100', 2026, 'KT-1', 3041, 0, '000000000000', 0, 'A')",
    "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (3441, 'T-100', 2026, 0)",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER, VONZEIT, BISZEIT) VALUES "
    "(3741, 'T-100', 2026, 3, '2026-03-02 09:00', 1, 'A', 900, 1000)",
    "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, KESSELHERSTELLER, W_TYPE) VALUES (3941, 'T-100', "
    "'1', "
    "'Vaillant', 'ecoTEC')",
    "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, VERLUST, EM_ABGASTEMP, EM_O2) VALUES (3961, "
    "'T-100', '1', '2026-05-04', 6.5, 163, 5.5)",
};

// Prints templates from rows inserted once per suite; options and registrations are renewed for
// each test. The day lists go through the wizard, the other templates are printed directly.
class PlanningTemplatesTest : public TemplateDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        TemplateDatabaseTest::SetUpTestSuite();
        ExecuteInSuite(kTagRows);
    }
    void SetUp() override
    {
        TemplateDatabaseTest::SetUp();
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        RegisterPlanningReportClasses();
        RegisterTageslisteWizard();
    }
    void TearDown() override
    {
        // The base class cleans up first, while the report classes and the wizard are still
        // registered.
        TemplateDatabaseTest::TearDown();
        UnregisterPlanningReportClasses();
        // There is no separate unregister call for the wizard here; registering an empty creator
        // under its name replaces the one from SetUp.
        RegisterReportWizardClass(QStringLiteral("TWIZTagesliste"), {});
    }

    // The day-list selection as a clerk fills it: employee, one day, "Weiter" to the list, "Voransicht".
    QString TagDurchDenAssistenten(const QString& Name, const QString& Mitarbeiter)
    {
        // Each call starts with a new catalogue, so a wizard from the previous template is not
        // used again.
        catalogue.reset(CreateDataModule<TDMREPAuswahlRuvexa>(nullptr));
        auto* wizard = dynamic_cast<TWIZTagesliste*>(catalogue->RunReportByName(Name));
        if (!wizard) {
            // ADD_FAILURE with a return, because the ASSERT macros can only be used in functions
            // returning void. The empty text makes the caller's own checks fail as well.
            ADD_FAILURE() << "kein Tageslisten-Assistent für " << Name.toStdString();
            return {};
        }
        wizard->resize(1366, 768);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        wizard->EDGeselle->SetText(Mitarbeiter);
        wizard->FRZeitraum->EDVonDatum->SetDate(QDate(2026, 3, 2));
        // The same date as the start: the end day is included, so this selects exactly 2 March.
        wizard->FRZeitraum->EDBisDatum->SetDate(QDate(2026, 3, 2));
        // Stops at the list page or after four clicks, so a wizard that refuses to leave a page
        // cannot keep the test running forever.
        for (int i = 0; i < 4 && wizard->PM->ActivePage() != wizard->TSListe; ++i)
            wizard->BtnNext->click();
        // Without an enabled preview button there is nothing to print. The collected message boxes
        // go into the failure text, as they may tell why the wizard stopped.
        if (wizard->PM->ActivePage() != wizard->TSListe || !wizard->BtnVoransicht->isEnabled()) {
            ADD_FAILURE() << "keine Liste im Assistenten: " << boxes.join(u'|').toStdString();
            return {};
        }
        wizard->BtnVoransicht->click();
        return PreparedToText(Name);
    }
};

TEST_F(PlanningTemplatesTest, DayListsPrintTheChosenDayWithItsAppointments)
{
    for (const char* name : {"Tagesliste", "Tagesliste Zeit"}) {
        SCOPED_TRACE(name);
        // The template has to be in the database before the catalogue can run it by name.
        ASSERT_TRUE(ImportTemplate(QString::fromUtf8(name)));
        const QString text = TagDurchDenAssistenten(QString::fromUtf8(name), QStringLiteral("A"));
        EXPECT_TRUE(text.contains(QStringLiteral("02.03.2026"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("T-100"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gruber"))) << text.toStdString();
    }
}

TEST_F(PlanningTemplatesTest, WorkListPrintsTheAppointmentsOfThePeriod)
{
    ASSERT_TRUE(ImportTemplate(QStringLiteral("Arbeitsliste")));
    // Uses the same wizard as the day lists, but without an employee, so the appointments of all
    // employees in the period are taken.
    const QString text = TagDurchDenAssistenten(QStringLiteral("Arbeitsliste"), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("02.03.2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("T-100"))) << text.toStdString();
}

TEST_F(PlanningTemplatesTest, WorkingDaySheetCalendarAndMeasurementsPrintTheirDays)
{
    struct Fall
    {
        const char* name;
        // Texts as printed, not as stored: 5.5 appears as "5,5" and the date in German form. The
        // calendar covers the whole year, so the holiday of 26 October is expected although the
        // appointment is in March.
        QStringList texte;
    } faelle[] = {
        // the appointment's time under "Termin", the day headed by the employee's name
        {"Tagesarbeitsblatt", {"02.03.2026", "09:00", "T-100", "Gruber", "Anna Berger"}},
        {"Kehrkalender", {"Montag, 02.03.2026", "T-100", "Nationalfeiertag"}},
        // the measured flue-gas temperature and O2 beside the loss computed from them, and the columns
        // of the limits and the verdict (empty for an appliance without a fuel)
        {"Messprotokoll",
         {"04.05.2026", "T-100", "Vaillant ecoTEC", "163", "5,5", "6,5", "Grenze CO", "Grenze Verl.", "Urteil"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(ImportTemplate(QString::fromUtf8(f.name)));
        // Drops the catalogue of the previous round, so each template is printed from a fresh
        // start.
        catalogue.reset();
        const QString text = PrintToText(QString::fromUtf8(f.name), nullptr, true);
        // EXPECT lets the loop go on, so one run reports all missing texts. The printed text is
        // cut to 3000 characters in the message, since the calendar of a whole year is long.
        for (const QString& teil : f.texte)
            EXPECT_TRUE(text.contains(teil)) << teil.toStdString() << "\n" << text.left(3000).toStdString();
    }
}

} // namespace
