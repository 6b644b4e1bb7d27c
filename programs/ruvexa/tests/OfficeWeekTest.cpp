// The office week on a new installation, step by step on one installation: the money work, and the
// field work on the same set-up.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "foundation/data/TDMDBConnect.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "reports/engine/TFOFR3Preview.h"
#include "shell/windows/FormBasis.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

QWidget* OfficeWeek::openFromMenu(const char* item, const char* windowClass)
{
    QAction* action = program.MainWindow()->MenuItem(QString::fromLatin1(item));
    if (!action) {
        ADD_FAILURE() << "no menu item " << item;
        return nullptr;
    }
    clerk::asTheProgram([&] { action->trigger(); });
    QWidget* window = program.MainWindow()->FindOpenWindow(QString::fromLatin1(windowClass));
    if (!window) {
        ADD_FAILURE() << item << " opened no " << windowClass << ": "
                      << program.boxes.join(u'\n').toStdString();
        return nullptr;
    }
    clerk::bringToFront(window);
    return window;
}

QString OfficeWeek::shownProperty(QWidget* window)
{
    auto* basis = qobject_cast<TFOBasis*>(window);
    TWindowModule* module = basis ? basis->GetDataModule() : nullptr;
    data::DataSet* master = module ? module->GetMasterDataSet() : nullptr;
    return master && master->Active() && !master->IsEmpty()
               ? master->FieldByName(QStringLiteral("NUMMER"))->AsString().trimmed()
               : QString();
}

QWidget* OfficeWeek::propertyWindowOn(const QString& number)
{
    QWidget* window = openFromMenu("MENObjekt", "TFOObjektAngebot");
    if (!window) return nullptr;
    QString before;
    while (shownProperty(window) != number && shownProperty(window) != before) {
        before = shownProperty(window);
        clerk::press(Qt::Key_F4);
    }
    EXPECT_EQ(shownProperty(window), number) << "the property window did not reach the property";
    return window;
}

QString OfficeWeek::occupantOf(const QString& property)
{
    return stored(QStringLiteral("SELECT P.NAME1 FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER WHERE "
                                 "O.NUMMER = '%1'")
                      .arg(property))
        .toString();
}

QString OfficeWeek::employeeName()
{
    return stored(QStringLiteral("SELECT U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) FROM MITARBEITER M JOIN PERSON P "
                                 "ON P.ID = M.PERSON WHERE M.BEZEICHNUNG = '%1'")
                      .arg(employee))
        .toString()
        .trimmed();
}

QString OfficeWeek::printedDaySoFar(int daysOn) const
{
    QStringList days;
    for (QDate day = firstDay; day <= QDate::currentDate(); day = day.addDays(1))
        days << QRegularExpression::escape(day.addDays(daysOn).toString(QStringLiteral("dd.MM.yyyy")));
    return QStringLiteral("(?:%1)").arg(days.join(u'|'));
}

QVariant OfficeWeek::stored(const QString& sql)
{
    return InstalledProgram::stored(sql);
}

QString OfficeWeek::outputDir()
{
    const QString dir = ruvexa::BuiltFile("officeweek");
    QDir().mkpath(dir);
    return dir;
}

QString OfficeWeek::screenshot(const QString& name)
{
    const QString file = outputDir() + u'/' + name + QStringLiteral(".png");
    // what was typed last is painted first
    QApplication::processEvents();
    QPixmap shot;
    // Headless there is no screen to grab: the window in front paints itself.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        if (QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                               : QApplication::activeWindow())
            shot = front->grab();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        shot = screen->grabWindow(0);
    }
    EXPECT_TRUE(!shot.isNull() && shot.save(file)) << "no screenshot " << file.toStdString();
    return file;
}

void OfficeWeek::exportPdf(TFOFR3Preview* preview, const QString& pdfFile)
{
    QFile::remove(pdfFile);
    TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString&) { return pdfFile; };
    clerk::asTheProgram([&] { preview->ExportAs(QStringLiteral("PDF")); });
    TFOFR3Preview::SaveFileNameHook() = nullptr;
}

QString OfficeWeek::pdfText(const QString& pdfFile)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdfFile.toStdString();
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QStringList OfficeWeek::takeBoxes()
{
    QStringList shown = program.boxes;
    program.boxes.clear();
    return shown;
}

void OfficeWeekSuite::SetUpTestSuite()
{
    static QTemporaryDir engineFolder;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", engineFolder.path().toLocal8Bit());
    fb::UseLockFolderOfUser();
}

void OfficeWeekSuite::SetUp()
{
    ASSERT_TRUE(week.program.Start())
        << week.program.ConfigError().toStdString() << week.program.boxes.join(u'\n').toStdString();
    week.takeBoxes();
    week.year = week.stored(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHR'")).toInt();
    ASSERT_GT(week.year, 2000) << "the working year";
}

void walkWeek(OfficeWeek& week, const std::vector<OfficeWeekStep>& steps)
{
    for (const OfficeWeekStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.walk(week);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "the week stops at " << step.name;
        EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
        week.takeBoxes();
    }
}

std::vector<OfficeWeekStep> throughTheCalendarThen(std::initializer_list<OfficeWeekStep> then)
{
    std::vector<OfficeWeekStep> steps{
        {"Firmenstamm", officeweek::firm},
        {"Mitarbeiter", officeweek::employee},
        {"Tarif", officeweek::tariff},
        {"Kunden", officeweek::customers},
        {"Objekte", officeweek::properties},
        {"Anlagen", officeweek::appliances},
        {"Messung", officeweek::measurement},
        {"Anlagenaufgabe", officeweek::applianceTask},
        {"Routen", officeweek::routes},
        {"Touren", officeweek::tours},
        {"Mitarbeiterkalender", officeweek::calendarAppointment},
    };
    steps.insert(steps.end(), then);
    return steps;
}

std::vector<OfficeWeekStep> throughTheInvoiceRunThen(std::initializer_list<OfficeWeekStep> then)
{
    std::vector<OfficeWeekStep> steps{
        {"Firmenstamm", officeweek::firm},   {"Mitarbeiter", officeweek::employee},
        {"Tarif", officeweek::tariff},       {"Kunden", officeweek::customers},
        {"Objekte", officeweek::properties}, {"Rechnungslauf", officeweek::invoiceRun},
    };
    steps.insert(steps.end(), then);
    return steps;
}

namespace {

class OfficeWeekTest : public OfficeWeekSuite
{
};

TEST_F(OfficeWeekTest, MoneyWorkOfAWeek)
{
    walkWeek(week, throughTheInvoiceRunThen({
                       {"Rechnungsdruck", officeweek::printInvoices},
                       {"Barrechnung", officeweek::cashInvoice},
                       {"Storno", officeweek::cancelInvoice},
                       {"Zahlung", officeweek::bankPayment},
                       {"SEPA", officeweek::sepaFile},
                       {"Mahnung", officeweek::dunning},
                       {"Rückläufer", officeweek::bankReturnFile},
                       {"Monatsabschluss", officeweek::monthClosing},
                       {"Buchungsexport", officeweek::bookingExport},
                   }));
}

// The money work again through the windows and with the data beside the week's own walk: each step
// takes another way to the same job, on the installation the week's first steps made.
TEST_F(OfficeWeekTest, MoneyPathsBesideTheWalk)
{
    walkWeek(week, throughTheInvoiceRunThen({
                       {"Tarife nacheinander", officeweek::tariffsOneAfterAnother},
                       {"Seiten der Rechnungsläufe", officeweek::invoiceRunPages},
                       {"Datum des Zahlungseingangs", officeweek::paymentDateProposed},
                       {"Auftrag bar bezahlt", officeweek::orderPaidOnSite},
                       {"FIBU-Journale", officeweek::fibuJournals},
                       {"Zweites Bankkonto", officeweek::secondBankAccount},
                       {"Mahnwege", officeweek::dunningPaths},
                       {"Objektnummern", officeweek::propertyNumbers},
                       {"Firmennummern", officeweek::firmNumbers},
                       {"Geprüfte Nummern", officeweek::checkedNumbers},
                       {"Angebot bis zur Rechnung", officeweek::offerToInvoice},
                       {"Lieferschein von der Auftragsseite", officeweek::deliveryNoteFromTheOrdersPage},
                   }));
}

// A line at 10 % on an invoice of the run, still open to changes, printed with its tax per rate.
TEST_F(OfficeWeekTest, TenPercentBesideTheWalk)
{
    walkWeek(week, throughTheInvoiceRunThen({
                       {"Umsatzsteuer 10 %", officeweek::vatTenPercent},
                   }));
}

// Invoices of its own, taken over and paid in part, cancelled from each place that offers it.
TEST_F(OfficeWeekTest, CancellingBesideTheWalk)
{
    walkWeek(week, throughTheInvoiceRunThen({
                       {"Storno übernommener Rechnungen", officeweek::cancelTakenOver},
                   }));
}

TEST_F(OfficeWeekTest, FieldWorkOfAWeek)
{
    walkWeek(week, throughTheCalendarThen({
                       {"Tagesliste", officeweek::dayList},
                       {"Erledigte Arbeit", officeweek::workDone},
                       {"Feuerbeschau", officeweek::fireInspection},
                       {"Brief", officeweek::letter},
                       {"Serienbrief", officeweek::serialLetter},
                       {"Reportgenerator", officeweek::reportGenerator},
                   }));
}

// The field work again through the windows and with the data beside the week's own walk: other
// fuels, route dates and routes typed where a clerk meets them, counts changed, defects, letters.
TEST_F(OfficeWeekTest, FieldPathsBesideTheWalk)
{
    walkWeek(week, throughTheCalendarThen({
                       {"Tagesliste", officeweek::dayList},
                       {"Messungen zweier Brennstoffe", officeweek::fieldMeasurements},
                       {"Route vom Typ 1 im Objektfenster", officeweek::fieldRoutes},
                       {"Stückzahl eingetragen und verrechnet", officeweek::fieldCount},
                       {"Tourenautopilot", officeweek::fieldAutopilot},
                       {"Mängelkatalog aufgebaut", officeweek::defectCatalogueBuilt},
                       {"Mangel mit Frist in der Feuerbeschau", officeweek::defectRecorded},
                       {"Kundenbrief geprüft", officeweek::lettersChecked},
                       {"Serienbrief aus der ausgelieferten Vorlage", officeweek::serialLetterFromTheShippedTemplate},
                       {"Neue Straße nach Korrektur", officeweek::streetAfterCorrections},
                   }));
}

// The administrator's jobs on the installation of the week's first days.
TEST_F(OfficeWeekTest, AdministrationBesideTheWalk)
{
    walkWeek(week, throughTheCalendarThen({
                       {"Tagesliste", officeweek::dayList},
                       {"Abfragengenerator", officeweek::queryWorkbook},
                       {"Geräteabgleich", officeweek::deviceSync},
                       {"Outlook-Übertragung", officeweek::calendarExport},
                       {"Termin mit F2", officeweek::appointmentWithF2},
                   }));
}

} // namespace
