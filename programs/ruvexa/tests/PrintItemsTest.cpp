// Every print item of the main window's menus on a new installation: the clerk sets up a firm, an
// employee, a tariff, customers and properties with an appliance, a measurement, an appointment, a fire
// inspection, invoices and a payment, all through the windows (the office week's steps), and then opens
// each print item from its menu (the month closing books the invoices before the journals). Each one runs
// the report the new installation assigned to it, without any set-up in "Reports einstellen": its
// selection (when it has one) goes on to the preview with what it offers, the preview shows at least one
// page, and the PDF written from it holds a value of that data. The dunning proposal is asked for every
// invoice due today (the invoices fall due the day they are made) and duns them from its list, so that the
// dunning letters and the list of dunnings made print them. An offer of a property prints from the form
// selection beside the property window.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/controls/ZPButton.h"
#include "platform/reportkit/ReportPageView.h"
#include "platform/reportkit/ReportPreview.h"
#include "reports/engine/TDMREPAuswahlRuvexa.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/engines/TDMREPEngine4.h"
#include "reports/modules/WizardFRMahnung.h"
#include "shell/app/TMFTables.h"
#include "shell/interfaces/IReportHandler.h"
#include "shell/wizards/WizzardVater.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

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
    QString report; // the name the item's option holds
    QString boxes;  // the message boxes shown on the way
    bool preview = false;
    QString text;           // the PDF's text
    QString error;          // what the report engine reported last
    QString zoom;           // the zoom box when the preview came up
    bool zoomWhole = false; // the box shows its whole text
    QSize page;             // the first page as the preview shows it
    int ink = 0;            // its pixels that are not white
};

// What the clerk does on an item's selection besides taking what it offers: the walk to the page on which
// "Voransicht" is pressed (none: the pages as they come), and what is done on it once the preview is
// closed.
struct Hands
{
    std::function<void(TWIZVater*)> walk;
    std::function<void(TWIZVater*)> after;
};

// The preview's pages written as a PDF named after the item; the preview closed.
void takePreview(TFOFR3Preview* preview, const QString& name, Printed& printed)
{
    printed.preview = true;
    // the export goes through the preview's own menu entry, wherever the window manager put it
    preview->raise();
    // the pages are prepared from the event loop
    (void)QTest::qWaitFor([&] { return !preview->Busy(); }, 60000);
    // the first page as the clerk sees it: its size on the screen and what is printed on it, not a blank
    // square
    printed.zoom = preview->CBZoom()->currentText();
    printed.zoomWhole = preview->CBZoom()->lineEdit()->width() >=
                        preview->CBZoom()->fontMetrics().horizontalAdvance(printed.zoom);
    QWidget* page = preview->Preview()->pageView();
    printed.page = page->isVisible() ? page->size() : QSize();
    const QImage shown = page->grab().toImage();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 224) ++printed.ink;
    const QString pdf = OfficeWeek::outputDir() + QStringLiteral("/Druckpunkt-%1.pdf").arg(name);
    OfficeWeek::exportPdf(preview, pdf);
    if (QFile::exists(pdf)) printed.text = OfficeWeek::pdfText(pdf);
    if (auto* catalogue = dynamic_cast<TDMREPAuswahlRuvexa*>(ReportHandler()))
        if (auto* engine = dynamic_cast<TDMREPEngine4*>(catalogue->Engine))
            printed.error = engine->frxReport->lastError();
    asTheProgram([&] { preview->close(); });
    (void)QTest::qWaitFor([&] { return !preview->isVisible(); });
}

// The print item from its menu as the menu triggers it; its selection, when one comes up, goes on with
// "Voransicht"; the preview's pages are written as a PDF whose text comes back.
Printed print(OfficeWeek& week, const tmf::ReportRow& row, const Hands& hands = {})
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
        // the week's invoices were printed by the items before and count as printed: an invoice selection
        // lists them only with "Gedruckte Rechnungen" ticked, on its page
        if (auto* gedruckt = wizard->findChild<QCheckBox*>(QStringLiteral("CBGedruckt"));
            !hands.walk && go && gedruckt && gedruckt->text() == u"Gedruckte Rechnungen") {
            for (int page = 0;
                 page < 6 && !gedruckt->isVisible() && wizard->BtnNext && wizard->BtnNext->isEnabled();
                 ++page)
                click(wizard->BtnNext);
            // on its caption: the box may be as wide as the page
            if (gedruckt->isVisible() && !gedruckt->isChecked())
                click(gedruckt, QPoint(10, gedruckt->height() / 2));
        }
        if (hands.walk) {
            hands.walk(wizard);
            go = nullptr;
            for (QAbstractButton* button : wizard->findChildren<QAbstractButton*>())
                if (button->isVisible() && button->text().remove(u'&') == u"Voransicht") go = button;
            if (go) click(go);
        } else if (go) {
            adjust();
            while (!go->isEnabled() && wizard->BtnNext && wizard->BtnNext->isEnabled()) {
                click(wizard->BtnNext);
                adjust();
            }
            click(go);
        }
        preview = newWindow<TFOFR3Preview>(before, 60000);
    }
    if (preview) takePreview(preview, QString::fromLatin1(row.Item), printed);
    if (!preview || printed.text.isEmpty())
        week.screenshot(QStringLiteral("Druckpunkt-%1").arg(QString::fromLatin1(row.Item)));
    if (wizard && wizard->isVisible() && hands.after) hands.after(wizard);
    if (wizard && wizard->isVisible()) asTheProgram([&] { wizard->close(); });
    QApplication::processEvents();
    printed.boxes = week.takeBoxes().join(u'\n');
    return printed;
}

// Replaces the text of a control as the clerk does: click, select all, type.
void typeOver(QWidget* edit, const QString& text)
{
    click(edit);
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(text);
}

// The dunning proposal of every open invoice that is due, printed or not: "Alle Rechnungen", printed
// invoices ticked, no days overdue asked for, walked to its list.
void proposeEveryDueInvoice(OfficeWeek& week, TWIZVater* selection)
{
    auto* wizard = qobject_cast<TWIZFROP*>(selection);
    ASSERT_NE(wizard, nullptr) << selection->metaObject()->className();
    bringToFront(wizard);
    QRadioButton* alle = nullptr;
    for (QRadioButton* button : wizard->RGAuswahl->findChildren<QRadioButton*>())
        if (button->text() == u"Alle Rechnungen") alle = button;
    ASSERT_NE(alle, nullptr);
    // on its caption: the button is as wide as the box
    click(alle, QPoint(20, alle->height() / 2));
    ASSERT_TRUE(alle->isChecked());
    for (int page = 0; page < 8 && wizard->PM->ActivePage() != wizard->TSListe; ++page) {
        if (wizard->CBGedruckt->isVisible() && !wizard->CBGedruckt->isChecked())
            click(wizard->CBGedruckt, QPoint(10, wizard->CBGedruckt->height() / 2));
        if (wizard->EDFaellig->isVisible() && wizard->EDFaellig->value() != 0) {
            typeOver(wizard->EDFaellig, QStringLiteral("0"));
            press(Qt::Key_Tab);
            EXPECT_EQ(wizard->EDFaellig->value(), 0);
        }
        clickButton(wizard, "Weiter >");
    }
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
}

// "Alle mahnen" on the proposal's list; the clerk takes the date and fees each dunning offers.
void dunEveryProposedInvoice(OfficeWeek& week, TWIZVater* selection)
{
    auto* wizard = qobject_cast<TWIZFROP*>(selection);
    ASSERT_NE(wizard, nullptr);
    bringToFront(wizard);
    ASSERT_TRUE(wizard->BtnAlleMahnen->isVisible());
    int asked = 0;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != u"DLGMahnung") return;
        ++asked;
        clickButton(modal, "OK");
    });
    answer.start();
    click(wizard->BtnAlleMahnen);
    answer.stop();
    EXPECT_GE(asked, 1) << "no dunning asked for " << week.takeBoxes().join(u'\n').toStdString();
}

// The invoices the proposal dunned, each as its number, its customer's number and name, what is open
// of it (as the reports print money) and its dunning level.
struct Dunned
{
    QString renr, kunde, name, offen, stufe;
};

QList<Dunned> dunnedInvoices(OfficeWeek& week)
{
    const QString rows =
        week.stored(QStringLiteral("SELECT LIST(R.RENR || '|' || K.NUMMER || '|' || P.NAME1 || '|' || "
                                   "RK.OFFEN || '|' || R.RECHNUNGART, ';') FROM "
                                   "RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID JOIN KUNDE K ON "
                                   "K.NUMMER = R.KUNDE JOIN PERSON P ON P.ID = K.PERSON WHERE R.JAHR = %1 "
                                   "AND R.RECHNUNGART IN ('1', '2', '3', 'I')")
                        .arg(week.year))
            .toString();
    QList<Dunned> dunned;
    for (const QString& row : rows.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = row.split(u'|');
        if (f.size() == 5)
            dunned << Dunned{f[0].trimmed(), f[1].trimmed(), f[2].trimmed(),
                             QString::number(f[3].toDouble(), 'f', 2).replace(u'.', u','), f[4].trimmed()};
    }
    return dunned;
}

// What the dunning items print of each invoice dunned: the proposal its number, customer and open
// amount; the dunning letters and the list of dunnings made also its level.
void expectDunnings(const char* item, const QList<Dunned>& dunned, const QString& text)
{
    const bool letter = qstrcmp(item, "MENRechMahnung") != 0;
    for (const Dunned& d : dunned) {
        QStringList expected{d.renr, d.kunde, d.name, d.offen};
        if (letter) expected << d.stufe + QStringLiteral(". Mahnung");
        for (const QString& value : expected)
            EXPECT_TRUE(text.contains(value)) << item << ": " << value.toStdString() << "\n"
                                              << text.toStdString();
    }
}

class PrintItemsTest : public OfficeWeekSuite
{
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
    QList<Dunned> dunned;
    // the day lists open at the width of the page
    const QStringList dayLists{QStringLiteral("Tagesliste"), QStringLiteral("Tagesliste Zeit"),
                               QStringLiteral("Tagesarbeitsblatt")};
    const QSet<QByteArray> dunningItems{"MENRechMahnung", "MENMahnungDrucken", "MENListeMahnungen"};
    // a dunning letter written out is marked printed; a second item on the same letters then finds none
    // left to print, unless the clerk asks for copies
    bool lettersOut = false;
    for (const tmf::ReportRow& row : tmf::ReportRows()) {
        SCOPED_TRACE(row.Item);
        if (!booked && journals.contains(row.Option)) {
            booked = true;
            officeweek::monthClosing(week);
            ASSERT_FALSE(HasFatalFailure()) << "the month closing";
            week.takeBoxes();
        }
        // the dunning proposal asks for invoices due today: the week's invoices fall due the day they are
        // made; from its list every proposed invoice is dunned, for the dunning items after it
        const bool proposal = qstrcmp(row.Item, "MENRechMahnung") == 0;
        const Hands hands = proposal ? Hands{[&](TWIZVater* w) { proposeEveryDueInvoice(week, w); },
                                             [&](TWIZVater* w) { dunEveryProposedInvoice(week, w); }}
                                     : Hands{};
        const Printed printed = print(week, row, hands);
        if (proposal) {
            dunned = dunnedInvoices(week);
            EXPECT_FALSE(dunned.isEmpty()) << "no invoice dunned";
        }
        const std::string what = std::string(row.Item) + " (" + printed.report.toStdString() + ")";
        if (printed.report == u"Mahnung" && lettersOut) {
            EXPECT_FALSE(printed.preview) << what << ": the letters were printed before";
            continue;
        }
        if (printed.report == u"Mahnung" && printed.preview) {
            lettersOut = true;
            EXPECT_EQ(
                week.stored(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG WHERE GEDRUCKT <> 'J'")).toInt(), 0)
                << what << ": the letters written out are marked printed";
        }
        EXPECT_FALSE(printed.report.isEmpty()) << what << ": no report assigned";
        EXPECT_FALSE(printed.boxes.contains(QStringLiteral("Kein Report zum Druck"))) << what;
        EXPECT_FALSE(printed.boxes.contains(QStringLiteral("existiert nicht"))) << what;
        EXPECT_TRUE(printed.boxes.isEmpty()) << what << ": " << printed.boxes.toStdString();
        EXPECT_TRUE(printed.preview) << what << ": no preview";
        if (!printed.preview) continue;
        EXPECT_GE(printed.text.count(u'\f'), 1) << what << ": no page " << printed.error.toStdString();
        // the page shows at the size of the paper at 100 %, the day list at the width of the window, each
        // with its print on it
        EXPECT_EQ(printed.zoom,
                  dayLists.contains(printed.report) ? QStringLiteral("Ganze Breite") : QStringLiteral("100"))
            << what;
        EXPECT_TRUE(printed.zoomWhole) << what << ": the zoom box cuts " << printed.zoom.toStdString();
        EXPECT_GT(printed.page.width(), 500) << what;
        EXPECT_GT(printed.page.height(), 500) << what;
        EXPECT_GT(printed.ink, 500) << what << ": a blank page";
        bool holdsData = false;
        for (const QString& value : values)
            holdsData = holdsData || printed.text.contains(value);
        EXPECT_TRUE(holdsData) << what << " holds none of " << values.join(u", ").toStdString() << ":\n"
                               << printed.text.toStdString();
        if (dunningItems.contains(QByteArray(row.Item))) expectDunnings(row.Item, dunned, printed.text);
    }
}

// The offer of a property, made from the property window's "Angebot" page, printed from the form
// selection beside it: its number, the customer, the property's service and its amounts.
TEST_F(PrintItemsTest, AnOfferPrintsFromTheFormSelectionOfItsProperty)
{
    for (auto* step : {officeweek::firm, officeweek::employee, officeweek::tariff, officeweek::customers,
                       officeweek::properties}) {
        step(week);
        ASSERT_FALSE(HasFatalFailure());
        week.takeBoxes();
    }
    const QString objekt = week.properties.value(0);
    QWidget* window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Angebot")));

    // "Neues Angebot" asks for the date, firm and circle, then the offer's window shows the new offer: the
    // clerk chooses the week's firm in the first and adds a line in the second
    EachModalAnswer answer([&](QWidget* modal) {
        if (modal->objectName() == u"DlgAngebot") {
            // the date and circle it offers, the week's firm chosen by its number
            if (QWidget* firma = modal->findChild<QWidget*>(QStringLiteral("CBFirma"))) {
                click(firma);
                typeHere(QString::number(week.firm));
                press(Qt::Key_Tab);
            }
            week.screenshot(QStringLiteral("angebot-neu"));
            clickButton(modal, "OK");
        } else {
            // one line (F6 appends it): the week's tariff typed into its tariff number
            press(Qt::Key_F6);
            QWidget* tarif = modal->findChild<QWidget*>(QStringLiteral("DBTarifnr"));
            if (tarif && tarif->isVisible()) {
                click(tarif);
                typeHere(week.tariff);
                press(Qt::Key_Return);
                press(Qt::Key_Tab);
            }
            week.screenshot(QStringLiteral("angebot"));
            week.program.answer = mrYes;
            asTheProgram([&] { modal->close(); });
        }
    });
    QAbstractButton* neu = window->findChild<QAbstractButton*>(QStringLiteral("BtnAngebotNeu"));
    ASSERT_NE(neu, nullptr);
    ASSERT_TRUE(neu->isVisible());
    click(neu);
    (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000);
    answer.Stop();
    week.program.answer = mrNo;
    EXPECT_EQ(answer.Asked(), (QStringList{QStringLiteral("DlgAngebot"), QStringLiteral("FOAngebotDlg")}));
    // the offer is the property's: saved with it
    bringToFront(window);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    const QString angebot =
        QStringLiteral(" FROM ANGEBOT A JOIN KUNDE K ON K.NUMMER = A.KUNDE JOIN PERSON P ON "
                       "P.ID = K.PERSON WHERE A.OBJEKT = '%1'")
            .arg(objekt);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + angebot).toInt(), 1) << "the offer stored";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.FIRMA") + angebot).toInt(), week.firm);

    // "Angebot" chosen in the form selection beside the property window, and its preview
    QWidget* druck = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TFODruck")) druck = w;
    ASSERT_NE(druck, nullptr) << "the form selection opens with the property window";
    bringToFront(druck);
    auto* reports = druck->findChild<QListWidget*>(QStringLiteral("LBReports"));
    ASSERT_NE(reports, nullptr);
    const QList<QListWidgetItem*> found = reports->findItems(QStringLiteral("Angebot"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << "the offer form is offered";
    click(reports->viewport(), reports->visualItemRect(found.first()).center());
    ASSERT_TRUE(found.first()->isSelected());
    const QSet<QWidget*> before = shownNow();
    click(druck->findChild<QAbstractButton*>(QStringLiteral("SBPreview")));
    auto* preview = newWindow<TFOFR3Preview>(before, 60000);
    ASSERT_NE(preview, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    Printed printed;
    takePreview(preview, QStringLiteral("Angebot"), printed);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    ASSERT_FALSE(printed.text.isEmpty()) << printed.error.toStdString();
    EXPECT_EQ(printed.zoom, QStringLiteral("100"));
    EXPECT_GT(printed.page.width(), 500);
    EXPECT_GT(printed.ink, 500) << "a blank page";

    // the firm as sender, the offer's number and year, its customer, the line of the week's tariff and the
    // amounts: 52,00 net, 10,40 VAT, 62,40 in all
    const QStringList expected{
        week.stored(QStringLiteral("SELECT P.NAME1 FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE "
                                   "F.BEZEICHNUNG = %1")
                        .arg(week.firm))
            .toString()
            .trimmed(),
        QStringLiteral("Angebot Nr. ") +
            week.stored(QStringLiteral("SELECT A.ANGEBOTNR || '/' || A.JAHR") + angebot).toString(),
        week.stored(QStringLiteral("SELECT P.NAME1") + angebot).toString().trimmed(),
        week.stored(QStringLiteral("SELECT NAME FROM TARIF WHERE TARIFNR = '%1'").arg(week.tariff))
            .toString()
            .trimmed(),
        QStringLiteral("52,00"),
        QStringLiteral("10,40"),
        QStringLiteral("62,40"),
    };
    for (const QString& value : expected) {
        EXPECT_FALSE(value.trimmed().isEmpty());
        EXPECT_TRUE(printed.text.contains(value)) << value.toStdString() << "\n"
                                                  << printed.text.toStdString();
    }
}

} // namespace printitems
