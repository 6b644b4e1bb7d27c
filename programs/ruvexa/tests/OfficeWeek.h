#pragma once

#include <vector>
// An office week on a new installation, walked as a clerk walks it: one installation made by the default
// configuration (as scripts/run makes it), every record made through the windows, each step checked in
// the database and in the documents. The steps run in the order of the week on one shared state; each
// step file holds the steps of one part of the office.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"

#include <QColor>
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>

class QWidget;

class TFOFR3Preview;
class TFOMitarbeiterkalender;

struct OfficeWeek
{
    InstalledProgram program;

    // What the steps made, for the steps after them.
    int year = 0;
    int firm = 0;           // FIRMA.BEZEICHNUNG of the firm set up
    QString employee;       // MITARBEITER.BEZEICHNUNG (the employee's code)
    QString tariff;         // TARIF.TARIFNR usable for services
    QStringList customers;  // KUNDE.NUMMER of the two customers, in the order made
    QStringList properties; // OBJEKT.NUMMER of the two properties, in the order made
    QString route;          // ROUTE the first property's services were moved onto
    int sweepMonth = 0;     // the month the properties' sweep was put in (the month of their step)
    QDate appointmentDay;   // the day the employee calendar showed when the week's appointment was made

    // A walk may run past midnight: a day the program stamped lies between the day the walk began and
    // today. A pattern matching any of these days as the program prints them, that many days on (a
    // deadline).
    QDate firstDay = QDate::currentDate();
    QString printedDaySoFar(int daysOn = 0) const;

    // Opens the window of a menu item through the item's action and brings it to the front.
    QWidget* openFromMenu(const char* item, const char* windowClass);
    // The property window from the menu, paged (F4) to the property of that number.
    QWidget* propertyWindowOn(const QString& number);
    // The number of the property a property window shows.
    static QString shownProperty(QWidget* window);
    // The name of a property's occupant.
    QString occupantOf(const QString& property);
    // The name of the week's employee, as lists print it (title, first name, surname).
    QString employeeName();
    // One value of a query, read through the program's own connection after its commits.
    QVariant stored(const QString& sql);
    // The screen (under a window manager) or the window in front (headless), as build/officeweek/<name>.png.
    QString screenshot(const QString& name);
    // Where the week's files go: build/officeweek (kept after the run).
    static QString outputDir();
    // The text of a PDF file as pdftotext gives it (layout kept).
    static QString pdfText(const QString& pdfFile);
    // The preview's pages written to that PDF file through the preview's own "PDF" entry, as the clerk
    // exports them; an older file of that name is gone first.
    static void exportPdf(TFOFR3Preview* preview, const QString& pdfFile);
    // The message boxes shown since the last call, and forgets them.
    QStringList takeBoxes();
};

// The steps, in the order of the week.
namespace officeweek {
void firm(OfficeWeek& week);           // firm with address, bank account and creditor id
void employee(OfficeWeek& week);       // an employee
void tariff(OfficeWeek& week);         // a tariff usable for services, with a price
void customers(OfficeWeek& week);      // two customers with IBAN, BIC and a SEPA mandate
void properties(OfficeWeek& week);     // two properties, each with flue, appliance and sweep service
void invoiceRun(OfficeWeek& week);     // "Rechnungen erstellen"
void printInvoices(OfficeWeek& week);  // the invoices as PDF
void cashInvoice(OfficeWeek& week);    // a cash invoice
void cancelInvoice(OfficeWeek& week);  // one invoice cancelled
void bankPayment(OfficeWeek& week);    // a bank payment booked from the keyboard
void dunning(OfficeWeek& week);        // dunning proposal and a dunning letter as PDF
void sepaFile(OfficeWeek& week);       // a SEPA direct-debit file, valid against the schema
void bankReturnFile(OfficeWeek& week); // a bank return file read back
void monthClosing(OfficeWeek& week);   // "Monatsabschluß"
void bookingExport(OfficeWeek& week);  // the booking export for an outside accountant

// The field side of the week, on the firm, employee, customers and properties of the steps above.
void appliances(OfficeWeek& week);    // a flue and a heating appliance stored from the appliance explorer
void measurement(OfficeWeek& week);   // a measurement entered and its emission verdict shown
void applianceTask(OfficeWeek& week); // a task of the appliance made and done through its date dialogs
void routes(OfficeWeek& week);        // services onto a route, route dates to appointments
void tours(OfficeWeek& week);         // a tour planned in "Tourenplanung" for the properties of the year
void calendarAppointment(OfficeWeek& week); // an appointment by double click in the employee calendar
void dayList(OfficeWeek& week);             // the day list printed with that appointment
void workDone(OfficeWeek& week);            // "Erledigte Arbeit eintragen", seen in the sweep book
void fireInspection(OfficeWeek& week);      // a fire inspection with one defect, its form and a test report
void letter(OfficeWeek& week);              // a letter from a shipped RTF template for a customer
void serialLetter(OfficeWeek& week);        // a serial letter to two properties from a shipped template
void reportGenerator(OfficeWeek& week);     // the report generator from the main program, a report's preview

// The money paths beside the week's walk, each in a file OfficeWeekPaths*.cpp of its own.
void secondBankAccount(OfficeWeek& week); // a second bank account of the firm, a bank file booked on it
void dunningPaths(OfficeWeek& week);      // only what is due dunned, a part-paid invoice, the fee carried on
void propertyNumbers(OfficeWeek& week);   // more than twenty properties numbered by the window's proposal
void firmNumbers(OfficeWeek& week);       // a second firm (key not its number): invoice, offer, order
void tariffsOneAfterAnother(OfficeWeek& week); // three tariffs in one window, each with its own texts
void invoiceRunPages(OfficeWeek& week);        // the billing pages of the invoice and advance-invoice runs
void paymentDateProposed(OfficeWeek& week);    // "Zahlungseingang" on the working day before
void orderPaidOnSite(OfficeWeek& week); // work paid on site beside an open invoice: a cash invoice of its own
void fibuJournals(OfficeWeek& week);    // the menu "FIBU" names each journal once
void vatTenPercent(OfficeWeek& week);   // a tariff of 10 % on an invoice, printed with its tax per rate
void checkedNumbers(OfficeWeek& week);  // IBANs and the creditor id refused where typed, an address's street
void cancelTakenOver(OfficeWeek& week); // taken-over invoices cancelled from each place that offers it

// The field paths of defects, letters and streets beside the week's walk (OfficeWeekPathsDefects.cpp).
void defectCatalogueBuilt(OfficeWeek& week); // a catalogue imported under a new name, an entry typed by hand
void defectRecorded(OfficeWeek& week);       // its entry in an inspection, on the property and the defect list
void lettersChecked(OfficeWeek& week);       // the customer letter's window and its postcode beside the town
void serialLetterFromTheShippedTemplate(OfficeWeek& week); // the shipped template, a copy, its fields' columns
void streetAfterCorrections(OfficeWeek& week); // "Neue Straße" corrected before OK stores what it shows
// The offer path beside the walk (OfficeWeekPathsOffers.cpp): hours and an article offered at the price
// of the day, ordered, printed as offer, order confirmation and delivery note, and invoiced.
void offerToInvoice(OfficeWeek& week);
// The delivery note from the orders page (OfficeWeekPathsLateOffers.cpp): an offer ordered from its window,
// printed with the orders page shown as the offer of the current order.
void deliveryNoteFromTheOrdersPage(OfficeWeek& week);
} // namespace officeweek

// The field paths beside the walk (OfficeWeekPathsField.cpp) and the helpers of other step files they take.
namespace officeweek {
void fieldMeasurements(OfficeWeek& week); // oil with CO 480 ppm and natural gas on the shipped constants, printed
void fieldRoutes(OfficeWeek& week);       // a route of planning type 1: its dates typed, set in the property window
void fieldCount(OfficeWeek& week);        // a count changed in "Erledigte Arbeit eintragen", stored and billed
void fieldAutopilot(OfficeWeek& week);    // the tour autopilot on the work list, no route switched first
} // namespace officeweek
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
namespace officeweekappliances {
QTreeWidgetItem* node(QTreeWidget* tree, int level, const QString& caption);
QStringList captions(QTreeWidget* tree, int level);
QTreeWidgetItem* added(QTreeWidget* tree, int level, const QStringList& before);
QString numberOf(QTreeWidgetItem* item);
QString& weekAppliance();
void clickNode(QTreeWidget* tree, int level, const QString& caption, bool twice);
QWidget* applianceWindow(OfficeWeek& week);
QString newAppliance(QWidget* explorer, QTreeWidget* tree, const char* kind);
QString shownEdit(QWidget* window, const char* field);
QString shownValue(QWidget* window, const char* value);
QColor valueColour(QWidget* window, const char* value);
void typeField(QWidget* window, const QString& name, const QString& text);
void showNow(QWidget* window);
void hideWindow(QWidget* window);
} // namespace officeweekappliances
namespace officeweek_inspections {
void offerInFormSelection(OfficeWeek& week, const QString& report);
QWidget* formSelection(OfficeWeek& week);
QString reportPdf(OfficeWeek& week, QWidget* auswahl, const QString& report, const QString& fileName);
} // namespace officeweek_inspections
namespace officeweekplanning {
void chooseIn(QComboBox* box, const QString& text);
} // namespace officeweekplanning
namespace officeweekmoney {
void runInvoices(OfficeWeek& week, const QString& invoices);
} // namespace officeweekmoney

// The clerk's ways of the set-up steps (OfficeWeekSetup.cpp), also taken by the money paths.
namespace officeweeksetup {
struct Adresse
{
    QString name;
    QString vorname;
    QString strasse;
    QString hausnr;
    QString plz;
    QString ort;
    QString iban;
    QString telefon;
};
// The address dialog as the clerk fills it: names, the street (a new one asks for its place in "Neue
// Straße"), house number, IBAN and phone, then OK; screenshots named after `shot`.
void fillAddress(OfficeWeek& week, TEINPersonBezeichnung* dialog, const Adresse& a, const QString& shot);
// The address stored for the person the query gives, as "street number, postcode place country".
QString storedAddress(OfficeWeek& week, const QString& personOf);
} // namespace officeweeksetup

// A test on the week's installation: the program started on a new database and the working year read.
// The engine's lock folder is set once for the run, before its first database step, since the engine
// keeps it from its first start on and the programs the week starts share the database.
class OfficeWeekSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    OfficeWeek week;
};

struct OfficeWeekStep
{
    const char* name;
    void (*walk)(OfficeWeek&);
};

// Walks the steps in order, each to leave no message box; a step's fatal failure ends the walk, since
// the later ones stand on it.
void walkWeek(OfficeWeek& week, const std::vector<OfficeWeekStep>& steps);

// The week from the firm's master data to an appointment in the employee calendar, on which the field
// work builds, followed by the given steps.
std::vector<OfficeWeekStep> throughTheCalendarThen(std::initializer_list<OfficeWeekStep> then);

// The week from the firm's master data to the invoice run, on which the money work builds, followed by the
// given steps.
std::vector<OfficeWeekStep> throughTheInvoiceRunThen(std::initializer_list<OfficeWeekStep> then);

// The employee calendar opens on today; after a midnight the clerk steps back to the day of the week's
// appointment.
void toTheAppointmentDay(TFOMitarbeiterkalender* calendar, const OfficeWeek& week);

// The clerk's ways of the money steps (OfficeWeekMoney.cpp), also taken by the cash invoice: retyping an
// edit, and a print selection taken on to the PDF of its preview (empty when none came).
namespace officeweekmoney {
void retype(QWidget* edit, const QString& text);
QString printed(OfficeWeek& week, QWidget* selection, const QSet<QWidget*>& before, const QString& name);
} // namespace officeweekmoney

class TFOAuftrag;
class TFORechnung;

// The clerk's ways of the cash order (OfficeWeekCash.cpp), also taken by the money paths beside the walk.
namespace officeweekcash {
// A new order from the property window's orders page, in the order window, with one line on the week's
// tariff; null when it did not come.
void newOrderOnTariff(OfficeWeek& week, QWidget* propertyWindow, TFOAuftrag*& auftrag);
// "Auftrag verrechnen" answered in "Neue Rechnung erstellen" with OK, the order and property windows closed.
void billOnItsOwn(OfficeWeek& week, TFOAuftrag* auftrag, QWidget* propertyWindow, const QString& screenshot);
// "Rechnungsverwaltung" on the invoice of that number of the week's firm and year.
TFORechnung* invoiceWindowOn(OfficeWeek& week, const QString& rechnr);
} // namespace officeweekcash

// The administrator's jobs beside the week (OfficeWeekPathsAdmin.cpp), and the planning helpers they take.
class TZPDayPlanner;
class QPoint;
class QTime;
namespace officeweek {
void queryWorkbook(OfficeWeek& week);     // a query workbook of another program run, saved and opened again
void deviceSync(OfficeWeek& week);        // the workstation as server, a device's request answered by PVexa
void calendarExport(OfficeWeek& week);    // the calendar transfer, its entries with their texts
void appointmentWithF2(OfficeWeek& week); // an appointment made with F2 pressed inside its dialog
} // namespace officeweek
namespace officeweekplanning {
QPoint cellAt(TZPDayPlanner* planner, const QString& employeeName, const QDate& day, const QTime& time);
void doubleClick(QWidget* widget, const QPoint& at);
} // namespace officeweekplanning
