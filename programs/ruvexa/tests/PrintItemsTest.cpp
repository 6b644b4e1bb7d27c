// Every print item of the main window's menus on a new installation: the clerk sets up a firm, an
// employee, a tariff, customers and properties with an appliance, a measurement, an appointment, a fire
// inspection, invoices and a payment, all through the windows (the office week's steps), and then opens
// each print item from its menu (the month closing books the invoices before the journals). Each one runs
// the report the new installation assigned to it, without any set-up in "Reports einstellen": its
// selection (when it has one) goes on to the preview with what it offers, the preview shows at least one
// page, and the PDF written from it holds a value of that data.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/ZPButton.h"
#include "platform/firebird/Database.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/app/TMFTables.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/wizards/WizzardVater.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>

using namespace clerk;

namespace printitems {

// The values of the data made through the windows that a report prints and no page holds by chance:
// the names of the occupants, customers, the firm's owner and the employee, the tariff, the invoice
// numbers, an invoice's net amount and the firm's IBAN as the journals print them.
QStringList dataValues(OfficeWeek& week)
{
    QStringList values;
    auto add = [&](const QString& sql) {
        const QString value = week.stored(sql).toString().trimmed();
        if (value.size() >= 3 && !values.contains(value)) values << value;
    };
    for (const QString& property : week.properties)
        add(QStringLiteral("SELECT P.NAME1 FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER WHERE O.NUMMER = "
                           "'%1'")
                .arg(property));
    for (const QString& customer : week.customers)
        add(QStringLiteral(
                "SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE K.NUMMER = '%1'")
                .arg(customer));
    add(QStringLiteral(
            "SELECT P.NAME1 FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE F.BEZEICHNUNG = %1")
            .arg(week.firm));
    add(QStringLiteral("SELECT P.NAME1 FROM MITARBEITER M JOIN PERSON P ON P.ID = M.PERSON WHERE "
                       "M.BEZEICHNUNG = '%1'")
            .arg(week.employee));
    add(QStringLiteral("SELECT TARIFNR FROM TARIF WHERE TARIFNR = '%1'").arg(week.tariff));
    add(QStringLiteral("SELECT MIN(RENR) FROM RECHNUNG WHERE JAHR = %1").arg(week.year));
    // the journals: an invoice's net amount and the firm's bank account
    const QVariant netto =
        week.stored(QStringLiteral("SELECT MIN(NETTOBETRAG) FROM RECHNUNG WHERE JAHR = %1").arg(week.year));
    if (!netto.isNull()) values << QString::number(netto.toDouble(), 'f', 2).replace(u'.', u',');
    QString iban = week.stored(QStringLiteral("SELECT BK.IBAN FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = "
                                              "F.BANK WHERE F.BEZEICHNUNG = %1")
                                   .arg(week.firm))
                       .toString()
                       .remove(u' ');
    for (qsizetype i = 4; i < iban.size(); i += 5)
        iban.insert(i, u' ');
    if (iban.size() >= 3) values << iban;
    return values;
}

struct Printed
{
    QString report;         // the name the item's option holds
    QString boxes;          // the message boxes shown on the way
    bool selection = false; // the report's selection came up
    bool preview = false;
    QString text;  // the PDF's text
    QString error; // what the report engine reported last
};

// The print items that cannot show a preview on this data yet, with the reason: their selection opens
// and stays empty. The week's invoices fall due on the day they are made, and the dunning proposal lists
// none of them, not even with the program's day weeks later; without a proposal no dunning is made.
struct Gap
{
    const char* item;
    const char* reason;
};

const Gap kGaps[] = {
    {"MENRechMahnung", "the dunning proposal lists none of the week's open invoices"},
    {"MENMahnungDrucken", "no dunning: the proposal lists no invoice"},
    {"MENListeMahnungen", "no dunning: the proposal lists no invoice"},
};

const char* gapOf(const char* item)
{
    for (const Gap& g : kGaps)
        if (qstrcmp(g.item, item) == 0) return g.reason;
    return nullptr;
}

// The print item from its menu as the menu triggers it; its selection, when one comes up, goes on with
// "Voransicht"; the preview's pages are written as a PDF whose text comes back.
Printed print(OfficeWeek& week, const tmf::ReportRow& row)
{
    Printed printed;
    printed.report = tmf::ReportNameOfOption(row.Option);
    QAction* action = week.program.MainWindow()->MenuItem(QString::fromLatin1(row.Item));
    if (!action) {
        printed.boxes = QStringLiteral("kein Menüpunkt");
        return printed;
    }
    const QSet<QWidget*> before = shownNow();
    asTheProgram([&] { action->trigger(); });
    // the report's selection or, without one, its preview
    QWidget* first = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((qobject_cast<TFOFR3Preview*>(w) || qobject_cast<TWIZVater*>(w)) && w->isVisible() &&
                    !before.contains(w))
                    first = w;
            return first != nullptr;
        },
        30000);
    auto* preview = qobject_cast<TFOFR3Preview*>(first);
    auto* wizard = qobject_cast<TWIZVater*>(first);
    if (wizard) {
        printed.selection = true;
        bringToFront(wizard);
        // the selection's "Voransicht", else its "Fertigstellen"; the pages are walked with "Weiter" until
        // it can be pressed, as the clerk takes what each page offers
        QAbstractButton* go = nullptr;
        for (QAbstractButton* button : wizard->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->text().remove(u'&') == u"Voransicht") go = button;
        if (!go && wizard->BtnFertig && wizard->BtnFertig->isVisible()) go = wizard->BtnFertig;
        bool monthChosen = false;
        auto adjust = [&] {
            // a journal's period: the month of the bookings chosen in the period's month box
            if (auto* monate = wizard->findChild<QComboBox*>(QStringLiteral("DBMonat"));
                !monthChosen && monate && monate->isVisible()) {
                monthChosen = true;
                const int monat =
                    week.stored(QStringLiteral("SELECT EXTRACT(MONTH FROM MAX(DATUM)) FROM BUCHUNG")).toInt();
                click(monate);
                press(Qt::Key_Escape);
                for (int i = monate->currentIndex(); i < monat; ++i)
                    press(Qt::Key_Down);
            }
        };
        if (go) {
            adjust();
            while (!go->isEnabled() && wizard->BtnNext && wizard->BtnNext->isEnabled()) {
                click(wizard->BtnNext);
                adjust();
            }
            click(go);
        }
        preview = newWindow<TFOFR3Preview>(before, 60000);
    }
    if (preview) {
        printed.preview = true;
        // the export goes through the preview's own menu entry, wherever the window manager put it
        preview->raise();
        // the pages are prepared from the event loop
        (void)QTest::qWaitFor([&] { return !preview->Busy(); }, 60000);
        const QString pdf =
            OfficeWeek::outputDir() + QStringLiteral("/Druckpunkt-%1.pdf").arg(QString::fromLatin1(row.Item));
        QFile::remove(pdf);
        TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString&) { return pdf; };
        asTheProgram([&] { preview->ExportAs(QStringLiteral("PDF")); });
        TFOFR3Preview::SaveFileNameHook() = nullptr;
        if (QFile::exists(pdf)) printed.text = OfficeWeek::pdfText(pdf);
        if (auto* catalogue = dynamic_cast<TDMREPAuswahlRuvexa*>(ReportHandler()))
            if (auto* engine = dynamic_cast<TDMREPEngine4*>(catalogue->Engine))
                printed.error = engine->frxReport->lastError();
        asTheProgram([&] { preview->close(); });
        (void)QTest::qWaitFor([&] { return !preview->isVisible(); });
    }
    if (!preview || printed.text.isEmpty())
        week.screenshot(QStringLiteral("Druckpunkt-%1").arg(QString::fromLatin1(row.Item)));
    if (wizard && wizard->isVisible()) asTheProgram([&] { wizard->close(); });
    QApplication::processEvents();
    printed.boxes = week.takeBoxes().join(u'\n');
    return printed;
}

class PrintItemsTest : public ::testing::Test
{
protected:
    // The program shares its database with the programs it starts: the engine's lock folder is set once
    // for the run, before its first database step (the office week's suite may have set it already).
    static void SetUpTestSuite()
    {
        static QTemporaryDir engineFolder;
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", engineFolder.path().toLocal8Bit());
        fb::UseLockFolderOfUser();
    }

    void SetUp() override
    {
        ASSERT_TRUE(week.program.Start())
            << week.program.ConfigError().toStdString() << week.program.boxes.join(u'\n').toStdString();
        week.takeBoxes();
        week.year = week.stored(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = 'JAHR'")).toInt();
        ASSERT_GT(week.year, 2000) << "the working year";
    }

    OfficeWeek week;
};

TEST_F(PrintItemsTest, EveryPrintItemOfTheMenusPrintsOnANewInstallation)
{
    const struct
    {
        const char* name;
        void (*make)(OfficeWeek&);
    } steps[] = {
        {"Firmenstamm", officeweek::firm},
        {"Mitarbeiter", officeweek::employee},
        {"Tarif", officeweek::tariff},
        {"Kunden", officeweek::customers},
        {"Objekte", officeweek::properties},
        {"Anlagen", officeweek::appliances},
        {"Messung", officeweek::measurement},
        {"Mitarbeiterkalender", officeweek::calendarAppointment},
        {"Feuerbeschau", officeweek::fireInspection},
        {"Rechnungslauf", officeweek::invoiceRun},
        {"Zahlung", officeweek::bankPayment},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.make(week);
        ASSERT_FALSE(HasFatalFailure()) << "the data stops at " << step.name;
        week.takeBoxes();
    }
    const QStringList values = dataValues(week);
    ASSERT_FALSE(values.isEmpty());

    // The journals list bookings: the month closing books the invoices once they are printed, as the
    // office does, before the first journal of the menus.
    const QSet<int> journals{146, 147, 148, 236, 238, 239, 156, 157, 158, 159, 160, 161, 16, 17, 18, 19};
    bool booked = false;
    for (const tmf::ReportRow& row : tmf::ReportRows()) {
        SCOPED_TRACE(row.Item);
        if (!booked && journals.contains(row.Option)) {
            booked = true;
            officeweek::monthClosing(week);
            ASSERT_FALSE(HasFatalFailure()) << "the month closing";
            week.takeBoxes();
        }
        const Printed printed = print(week, row);
        const std::string what = std::string(row.Item) + " (" + printed.report.toStdString() + ")";
        EXPECT_FALSE(printed.report.isEmpty()) << what << ": no report assigned";
        EXPECT_FALSE(printed.boxes.contains(QStringLiteral("Kein Report zum Druck"))) << what;
        EXPECT_FALSE(printed.boxes.contains(QStringLiteral("existiert nicht"))) << what;
        EXPECT_TRUE(printed.boxes.isEmpty()) << what << ": " << printed.boxes.toStdString();
        if (const char* gap = gapOf(row.Item); gap && !printed.preview) {
            EXPECT_TRUE(printed.selection) << what << ": no selection";
            std::cout << what << ": no preview, " << gap << "\n";
            continue;
        }
        EXPECT_TRUE(printed.preview) << what << ": no preview";
        if (!printed.preview) continue;
        EXPECT_GE(printed.text.count(u'\f'), 1) << what << ": no page " << printed.error.toStdString();
        bool holdsData = false;
        for (const QString& value : values)
            holdsData = holdsData || printed.text.contains(value);
        EXPECT_TRUE(holdsData) << what << " holds none of " << values.join(u", ").toStdString() << ":\n"
                               << printed.text.toStdString();
    }
}

} // namespace printitems
