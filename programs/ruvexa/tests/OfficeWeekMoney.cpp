// The office week's money: the invoice run, printing, cash, cancelling, payments, dunning, direct debits,
// the bank's return file, the month closing and the export for the accountant, each through the windows
// a clerk uses and checked in the database and in the files the program writes.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/journal/FormMonatsabschluss.h"
#include "billing/journal/WizardJournal.h"
#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "billing/printwizards/WizardRechnungsListe.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormAusbuchenBank.h"
#include "billing/wizards/WizardRechStorno.h"
#include "billing/wizards/WizzardRechnungsErstellung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "reports/engine/TFOFR3Preview.h"
#include "reports/modules/DatenFRRechnungVarianten.h"
#include "reports/modules/WizardFRMahnung.h"
#include "shell/wizards/FrameZeitraum.h"
#include "shell/wizards/WizzardRechAuswahl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using namespace clerk;

namespace officeweekmoney {

// The number of rows a query counts.
int count(OfficeWeek& week, const QString& sql)
{
    return week.stored(sql).toInt();
}

// The invoices of the week's firm and year, as the run made them.
QString invoices(OfficeWeek& week)
{
    return QStringLiteral(" FROM RECHNUNG WHERE JAHR = %1 AND FIRMA = %2").arg(week.year).arg(week.firm);
}

// Replaces the text of an edit as the clerk does: click, select all, type.
void retype(QWidget* edit, const QString& text)
{
    click(edit);
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(text);
}

// "Rechnungen erstellen" for every property of the year up to December, and the count of invoices it shows.
void runInvoices(OfficeWeek& week, const QString& invoices)
{
    auto* wizard =
        qobject_cast<TWIZRechnungErstellen*>(week.openFromMenu("MENRechErstellen", "TWIZRechnungErstellen"));
    ASSERT_NE(wizard, nullptr);
    // every property of the year, up to December whatever their billing mode
    for (int page = 0; page < 4 && wizard->PM->ActivePage() != wizard->TSRech; ++page)
        clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSRech) << week.takeBoxes().join(u'\n').toStdString();
    retype(wizard->EDBisMon, QStringLiteral("12"));
    EXPECT_TRUE(wizard->CBNachAbrModus->isChecked());
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    click(wizard->BtnErstellen);
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->PM->ActivePage() == wizard->TSResult; }))
        << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(wizard->LblAnzahlRech->text(), invoices);
    EXPECT_EQ(wizard->LblFehler->text(), QStringLiteral("0"));
    closeWindow(wizard);
}

// Picks which invoices a wizard lists, by the caption of its choice.
void chooseInvoices(TWIZRechAuswahl* wizard, const char* caption)
{
    QRadioButton* choice = nullptr;
    for (QRadioButton* button : wizard->RGAuswahl->findChildren<QRadioButton*>())
        if (button->text() == QString::fromUtf8(caption)) choice = button;
    ASSERT_NE(choice, nullptr) << caption;
    // on its caption: the button is as wide as the box
    click(choice, QPoint(20, choice->height() / 2));
    ASSERT_TRUE(choice->isChecked()) << caption;
}

// A print selection taken on page by page until its "Voransicht" can be pressed, the preview's pages
// written as a PDF under the name given, both windows closed: the PDF's text, empty when none came.
QString printed(OfficeWeek& week, QWidget* selection, const QSet<QWidget*>& before, const QString& name)
{
    QAbstractButton* voransicht = nullptr;
    for (int page = 0; page < 6 && !voransicht; ++page) {
        for (QAbstractButton* button : selection->findChildren<QAbstractButton*>())
            if (button->isVisible() && button->isEnabled() && button->text().remove(u'&') == u"Voransicht")
                voransicht = button;
        if (!voransicht) clickButton(selection, "Weiter >");
    }
    if (!voransicht) return {};
    click(voransicht);
    auto* preview = newWindow<TFOFR3Preview>(before, 60000);
    if (!preview) return {};
    (void)QTest::qWaitFor([&] { return !preview->Busy(); }, 60000);
    week.screenshot(name);
    const QString pdf = OfficeWeek::outputDir() + u'/' + name + QStringLiteral(".pdf");
    OfficeWeek::exportPdf(preview, pdf);
    asTheProgram([&] { preview->close(); });
    asTheProgram([&] { selection->close(); });
    return QFile::exists(pdf) ? OfficeWeek::pdfText(pdf) : QString();
}

} // namespace officeweekmoney

using namespace officeweekmoney;

namespace officeweek {

void invoiceRun(OfficeWeek& week)
{
    ASSERT_GT(week.firm, 0) << "the firm is set up first";
    ASSERT_EQ(week.properties.size(), 2) << "two properties with a sweep service";
    runInvoices(week, QStringLiteral("2"));
    if (::testing::Test::HasFatalFailure()) return;

    // two invoices of 62,40 EUR each (52,00 net and 20 % VAT), numbered in the firm set up
    EXPECT_EQ(count(week, QStringLiteral("SELECT COUNT(*)") + invoices(week)), 2);
    EXPECT_EQ(count(week, QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE FIRMA <> %1").arg(week.firm)),
              0);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(ROUND(RECHNUNGSBETRAG * 100) || '/' || ROUND(NETTOBETRAG * "
                                   "100) || '/' || ROUND(UST * 100), ' ')") +
                    invoices(week))
            .toString(),
        QStringLiteral("6240/5200/1040 6240/5200/1040"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT MIN(RENR)") + invoices(week)).toString(),
              QStringLiteral("%1/%2/000001").arg(week.year).arg(week.firm));
}

void printInvoices(OfficeWeek& week)
{
    // "Rechnungen drucken": the invoices of the run, as PDF, each with the firm's header, its customer,
    // its line, net, VAT and gross amounts and the payment slip with the firm's account
    const QSet<QWidget*> before = shownNow();
    QAction* drucken = week.program.MainWindow()->MenuItem(QStringLiteral("MENDruckRechnung"));
    ASSERT_NE(drucken, nullptr);
    asTheProgram([&] { drucken->trigger(); });
    auto* wizard = newWindow<TWIZRechnungsListe>(before, 30000);
    ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(wizard);
    const QString text = printed(week, wizard, before, QStringLiteral("Rechnungen"));
    week.takeBoxes();
    ASSERT_FALSE(text.isEmpty()) << "no invoice printed";
    // written as a file, so exported ("A"), with the arrears the page showed (none in a new installation);
    // one printout for both
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(STATUS || ':' || ROUND(RUECKSTAND * 100), ' ')") +
                          invoices(week))
                  .toString(),
              QStringLiteral("A:0 A:0"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(DISTINCT REPORTID) || ':' || COUNT(*) FROM REPORTS_PRINTED"))
            .toString(),
        QStringLiteral("1:2"));
    EXPECT_EQ(text.count(u'\f'), 2) << "one page per invoice\n" << text.toStdString();
    const auto name = [&](const QString& sql) { return week.stored(sql).toString().trimmed(); };
    const QStringList erwartet{
        name(QStringLiteral("SELECT P.NAME1 FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE "
                            "F.BEZEICHNUNG = %1")
                 .arg(week.firm)),
        name(QStringLiteral(
                 "SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE K.NUMMER = '%1'")
                 .arg(week.customers.value(0))),
        name(QStringLiteral(
                 "SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE K.NUMMER = '%1'")
                 .arg(week.customers.value(1))),
        name(QStringLiteral("SELECT MIN(RENR)") + invoices(week)),
        QStringLiteral("52,00"),
        QStringLiteral("10,40"),
        QStringLiteral("62,40"),
    };
    for (const QString& wert : erwartet) {
        EXPECT_FALSE(wert.isEmpty());
        EXPECT_TRUE(text.contains(wert)) << wert.toStdString() << "\n" << text.toStdString();
    }
    // both customers pay by direct debit: the invoices say when it is collected and carry no payment slip
    EXPECT_EQ(text.count(QStringLiteral("abgebucht")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Zahlungsanweisung"))) << text.toStdString();
    // written out once, each counts as printed
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(DRUCKSTATUS, ' ')") + invoices(week)).toString(),
              QStringLiteral("1 1"));
}
void cancelInvoice(OfficeWeek& week)
{
    // the second customer's invoice is cancelled; the first one's stays for the payment and the collection
    const QString kunde = week.customers.value(1);
    ASSERT_FALSE(kunde.isEmpty()) << "the second customer";
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG WHERE KUNDE = '%1' AND JAHR = %2").arg(kunde).arg(week.year);
    ASSERT_EQ(count(week, QStringLiteral("SELECT COUNT(*)") + rechnung), 1);
    const QString rechnr = week.stored(QStringLiteral("SELECT RECHNR") + rechnung).toString();
    auto* wizard = qobject_cast<TWIZRechStorno*>(week.openFromMenu("MENRechStorno", "TWIZRechStorno"));
    ASSERT_NE(wizard, nullptr);
    chooseInvoices(wizard, "Auswahl nach Kundennummer");
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(wizard->EDVon->isVisible());
    retype(wizard->EDVon, kunde);
    press(Qt::Key_Tab);
    retype(wizard->EDBis, kunde);
    press(Qt::Key_Tab);
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSFilter) << week.takeBoxes().join(u'\n').toStdString();
    // the customers entered in the customer window have "Rechn. drucken": the invoices to print are theirs
    EXPECT_FALSE(wizard->CBDruckRechnung->isChecked());
    // the invoice went out as PDF: it counts as printed, and printed invoices are listed only when asked for
    EXPECT_FALSE(wizard->CBGedruckt->isChecked());
    // on its caption: the box is as wide as the page
    click(wizard->CBGedruckt, QPoint(10, wizard->CBGedruckt->height() / 2));
    EXPECT_TRUE(wizard->CBGedruckt->isChecked());
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSStorno) << week.takeBoxes().join(u'\n').toStdString();
    // cancelled only: the invoice keeps its number, set to nothing
    click(wizard->RBStornieren, QPoint(20, wizard->RBStornieren->height() / 2));
    EXPECT_TRUE(wizard->RBStornieren->isChecked());
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(wizard->Modul()->TAMaster->RecordCount(), 1) << "the second customer's invoice alone";
    click(wizard->BtnErstellen);
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->PM->ActivePage() == wizard->TSErgebnis; }))
        << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(wizard->LblErgebnis->text(), QStringLiteral("Die Rechnungen wurden storniert."));
    closeWindow(wizard);

    EXPECT_EQ(week.stored(QStringLiteral("SELECT STATUS || ':' || ROUND(RECHNUNGSBETRAG * 100)") + rechnung)
                  .toString(),
              QStringLiteral("7:0"));
    // the first customer's run invoice stands as it was: exported
    EXPECT_EQ(week.stored(QStringLiteral("SELECT STATUS || ':' || ROUND(RECHNUNGSBETRAG * 100) FROM RECHNUNG "
                                         "WHERE KUNDE = '%1' AND JAHR = %2 AND EXTRARECHNUNG = 'N'")
                              .arg(week.customers.value(0))
                              .arg(week.year))
                  .toString(),
              QStringLiteral("A:6240"));

    // billed again, the property's invoice keeps its number and gets its amount anew
    runInvoices(week, QStringLiteral("1"));
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT RECHNR || ':' || STATUS || ':' || ROUND(RECHNUNGSBETRAG * 100)") +
                    rechnung)
            .toString(),
        rechnr + QStringLiteral(":1:6240"));
}
void bankPayment(OfficeWeek& week)
{
    // 10,00 of the first customer's 62,40 come in on the firm's bank account
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG WHERE KUNDE = '%1' AND JAHR = %2 AND EXTRARECHNUNG = 'N'")
            .arg(week.customers.value(0))
            .arg(week.year);
    const QString rechnr = week.stored(QStringLiteral("SELECT RECHNR") + rechnung).toString();
    ASSERT_FALSE(rechnr.isEmpty()) << "the first customer's invoice";
    // printed, exported or neither, as the week's steps before left it; a payment does not change it
    const QString druckstand = week.stored(QStringLiteral("SELECT STATUS") + rechnung).toString();
    auto* window = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EDFirma->text(), QString::number(week.firm));
    EXPECT_FALSE(window->EDBank->currentText().isEmpty()) << "the firm's bank account";
    retype(window->EDJahr, QString::number(week.year));
    press(Qt::Key_Tab);
    ASSERT_TRUE(window->EDFirma->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QString::number(week.firm));
    press(Qt::Key_Tab);
    ASSERT_TRUE(window->EDRechNr->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(rechnr);
    press(Qt::Key_Return);
    ASSERT_TRUE(window->PARechnung->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(window->EDBetrag->text(), QStringLiteral("62,40"));
    ASSERT_TRUE(window->EDBetrag->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("10,00"));
    // less than the invoice: the payment alone is booked, the rest stays open
    ModalAnswer fehlbetrag([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("FODlgBuchungFehlbetrag"));
        clickButton(modal, "Nur Zahlungseingang verbuchen");
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(fehlbetrag.Given()) << "no question about the rest";
    EXPECT_TRUE(window->PARechnung->isHidden()) << week.takeBoxes().join(u'\n').toStdString();
    // saved when the window closes
    week.program.answer = mrYes;
    closeWindow(window);
    week.program.answer = mrNo;
    week.takeBoxes();

    // the invoice's account holds the payment: 52,40 still open, paid in today; its status stays the print
    // state
    const QString konto =
        QStringLiteral(" FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID WHERE R.KUNDE = "
                       "'%1' AND R.JAHR = %2 AND R.EXTRARECHNUNG = 'N'")
            .arg(week.customers.value(0))
            .arg(week.year);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT R.STATUS || ':' || ROUND(RK.OFFEN * 100)") + konto).toString(),
        druckstand + QStringLiteral(":5240"));
    // the bank's statement of the working day before
    const QDate eingang = week.stored(QStringLiteral("SELECT RK.EINGANG") + konto).toDate();
    EXPECT_TRUE(eingang < QDate::currentDate() && eingang >= QDate::currentDate().addDays(-3))
        << eingang.toString().toStdString();
    EXPECT_EQ(
        count(week, QStringLiteral(
                        "SELECT COUNT(*) FROM BUCHUNG B JOIN BANKKONTO BK ON BK.KONTO = B.SOLLKTO "
                        "WHERE B.BUCHUNGSART = 'zz' AND B.HABENKTO = 159 AND ROUND(B.BRUTTO * 100) = 1000")),
        1)
        << "booked from the bank account";
}
void dunning(OfficeWeek& week)
{
    // the first customer's invoice is still partly open: the clerk duns every open invoice that is due,
    // printed or not and taken over into the accounts or not
    const QString rechnung = QStringLiteral(" FROM RECHNUNG WHERE KUNDE = '%1' AND JAHR = %2")
                                 .arg(week.customers.value(0))
                                 .arg(week.year);
    ASSERT_FALSE(week.stored(QStringLiteral("SELECT RECHNR") + rechnung).isNull()) << "the first invoice";
    QSet<QWidget*> before = shownNow();
    QAction* vorschlag = week.program.MainWindow()->MenuItem(QStringLiteral("MENRechMahnung"));
    ASSERT_NE(vorschlag, nullptr);
    asTheProgram([&] { vorschlag->trigger(); });
    auto* wizard = newWindow<TWIZFROP>(before, 30000);
    ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(wizard);
    chooseInvoices(wizard, "Alle Rechnungen");
    if (::testing::Test::HasFatalFailure()) return;
    for (int page = 0; page < 5 && !wizard->EDFaellig->isVisible(); ++page) {
        // printed invoices are dunned too
        if (wizard->CBGedruckt->isVisible() && !wizard->CBGedruckt->isChecked())
            click(wizard->CBGedruckt, QPoint(10, wizard->CBGedruckt->height() / 2));
        clickButton(wizard, "Weiter >");
    }
    ASSERT_TRUE(wizard->EDFaellig->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_TRUE(wizard->CBGedruckt->isChecked()) << "printed invoices are dunned too";
    // due today: no days overdue asked for
    retype(wizard->EDFaellig, QStringLiteral("0"));
    press(Qt::Key_Tab);
    EXPECT_EQ(wizard->EDFaellig->value(), 0);
    for (int page = 0; page < 5 && wizard->PM->ActivePage() != wizard->TSListe; ++page)
        clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("mahnvorschlag"));
    ASSERT_TRUE(wizard->BtnAlleMahnen->isVisible());
    {
        // "Mahnung erstellen" asks for each dunning's date and fees: the clerk takes what it offers
        int erstellt = 0;
        QTimer antwort;
        antwort.setInterval(10);
        QObject::connect(&antwort, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->objectName() != u"DLGMahnung") return;
            if (erstellt++ == 0) week.screenshot(QStringLiteral("mahnung-erstellen"));
            clickButton(modal, "OK");
        });
        antwort.start();
        click(wizard->BtnAlleMahnen);
        antwort.stop();
        EXPECT_GE(erstellt, 1) << "no dunning asked for";
    }
    week.takeBoxes();
    asTheProgram([&] { wizard->close(); });
    week.takeBoxes();
    EXPECT_EQ(week.stored(QStringLiteral("SELECT RECHNUNGART") + rechnung).toString(), QStringLiteral("1"));

    // the dunning letter of the first level, as PDF
    before = shownNow();
    QAction* drucken = week.program.MainWindow()->MenuItem(QStringLiteral("MENMahnungDrucken"));
    ASSERT_NE(drucken, nullptr);
    asTheProgram([&] { drucken->trigger(); });
    auto* brief = newWindow<TWIZFRMahnungDrucken>(before, 30000);
    ASSERT_NE(brief, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(brief);
    const QString text = printed(week, brief, before, QStringLiteral("Mahnung"));
    ASSERT_FALSE(text.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mahnung"))) << text.toStdString();
    EXPECT_TRUE(text.contains(week.stored(QStringLiteral("SELECT RENR") + rechnung).toString()))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("52,40"))) << "the open rest\n" << text.toStdString();
}
void sepaFile(OfficeWeek& week)
{
    // the open rest of the first customer's invoice, collected from the account of the mandate
    const QString offen =
        QStringLiteral(" FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID WHERE R.JAHR = %1 "
                       "AND R.FIRMA = %2 AND R.STATUS <> '7' AND RK.OFFEN > 0")
            .arg(week.year)
            .arg(week.firm);
    ASSERT_GT(count(week, QStringLiteral("SELECT COUNT(*)") + offen), 0) << "an open invoice";
    auto* wizard = qobject_cast<TWIZRechnungLastschrift*>(
        week.openFromMenu("MENLastschrift", "TWIZRechnungLastschrift"));
    ASSERT_NE(wizard, nullptr);
    // the first customer's invoice was taken over into the accounts with its part payment: the clerk
    // lists all open invoices, not only those not taken over
    chooseInvoices(wizard, "Alle Rechnungen");
    if (::testing::Test::HasFatalFailure()) return;
    for (int page = 0; page < 5 && wizard->PM->ActivePage() != wizard->TSListe; ++page)
        clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    const QString file = OfficeWeek::outputDir() + QStringLiteral("/sepa-lastschrift.xml");
    QFile::remove(file);
    ModalAnswer saveAs([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        retype(name, file);
        press(Qt::Key_Return);
    });
    click(wizard->BtnErstellen);
    EXPECT_TRUE(saveAs.Given()) << "no file dialog";
    ASSERT_TRUE(QFile::exists(file)) << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("sepa"));
    closeWindow(wizard);
    week.takeBoxes();

    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"),
                   QStringLiteral("/work/shared/oracles/iso20022/pain.008.001.02.xsd"), file});
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    const QString urteil = QString::fromUtf8(xmllint.readAll());
    EXPECT_EQ(xmllint.exitCode(), 0) << urteil.toStdString();
    EXPECT_TRUE(urteil.contains(QStringLiteral("validates"))) << urteil.toStdString();
    QFile validation(OfficeWeek::outputDir() + QStringLiteral("/sepa-validierung.txt"));
    if (validation.open(QIODevice::WriteOnly)) validation.write(urteil.toUtf8());

    QFile sepa(file);
    ASSERT_TRUE(sepa.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(sepa.readAll());
    // the creditor: the firm's creditor id and the account it collects to
    EXPECT_TRUE(xml.contains(
        week.stored(QStringLiteral("SELECT CREDITORID FROM FIRMA WHERE BEZEICHNUNG = %1").arg(week.firm))
            .toString()))
        << xml.toStdString();
    EXPECT_TRUE(
        xml.contains(QStringLiteral("<IBAN>") +
                     week.stored(QStringLiteral("SELECT BK.IBAN FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = "
                                                "F.BANK WHERE F.BEZEICHNUNG = %1")
                                     .arg(week.firm))
                         .toString()))
        << xml.toStdString();
    // every invoice of the run with what is open of it and the mandate's date and account: the first
    // customer's rest after his part payment, the second customer's whole invoice
    const QString lauf =
        QStringLiteral(" FROM RECHNUNG R JOIN SEPAMANDAT M ON M.ID = R.MANDATID WHERE R.JAHR = %1 "
                       "AND R.BANKEINZUG IS NOT NULL")
            .arg(week.year);
    EXPECT_EQ(count(week, QStringLiteral("SELECT COUNT(*)") + lauf), 2) << "both customers' invoices";
    EXPECT_EQ(xml.count(QStringLiteral("<DrctDbtTxInf>")), 2);
    // the first customer's invoice was dunned: its fees are collected with it
    const auto betrag = [&](int kunde, int offen) {
        const int spesen =
            week.stored(QStringLiteral(
                            "SELECT ROUND((COALESCE(MAHNSPESEN, 0) + COALESCE(VERZUGSZINSEN, 0)) * 100) "
                            "FROM RECHNUNG WHERE KUNDE = '%1' AND JAHR = %2")
                            .arg(week.customers.value(kunde))
                            .arg(week.year))
                .toInt();
        const int cent = offen + spesen;
        return QStringLiteral("%1.%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0'));
    };
    const QStringList betraege{betrag(0, 5240), betrag(1, 6240)};
    for (int kunde = 0; kunde < 2; ++kunde) {
        const QString mandat =
            week.stored(QStringLiteral("SELECT '<IBAN>' || M.IBAN || '|<DtOfSgntr>' || EXTRACT(YEAR FROM "
                                       "M.DATUMUNTERSCHRIFT)") +
                        lauf + QStringLiteral(" AND R.KUNDE = '%1'").arg(week.customers.value(kunde)))
                .toString();
        ASSERT_FALSE(mandat.isEmpty()) << "customer " << kunde << " collected";
        const QStringList teile = mandat.split(u'|')
                                  << QStringLiteral("<InstdAmt Ccy=\"EUR\">") + betraege[kunde];
        for (const QString& teil : teile)
            EXPECT_TRUE(xml.contains(teil)) << teil.toStdString() << "\n" << xml.toStdString();
    }
}
void bankReturnFile(OfficeWeek& week)
{
    // the bank credits each collection of the direct debit file: the amount it asked for, under the
    // reference it gave, on the firm's account
    const QString konto =
        QStringLiteral(" FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID WHERE R.JAHR = %1 AND "
                       "R.BANKEINZUG IS NOT NULL")
            .arg(week.year);
    ASSERT_EQ(count(week, QStringLiteral("SELECT COUNT(*)") + konto), 2) << "the invoices collected";
    QFile sepa(OfficeWeek::outputDir() + QStringLiteral("/sepa-lastschrift.xml"));
    ASSERT_TRUE(sepa.open(QIODevice::ReadOnly)) << "the collection file";
    const QString pain = QString::fromUtf8(sepa.readAll());
    const QString iban =
        week.stored(QStringLiteral("SELECT BK.IBAN FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = "
                                   "F.BANK WHERE F.BEZEICHNUNG = %1")
                        .arg(week.firm))
            .toString();
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    QString eintraege;
    QStringList betraege;
    auto posten = QRegularExpression(QStringLiteral("<DrctDbtTxInf>.*?<EndToEndId>([^<]*)</EndToEndId>.*?"
                                                    "<InstdAmt Ccy=\"EUR\">([^<]*)</InstdAmt>"),
                                     QRegularExpression::DotMatchesEverythingOption)
                      .globalMatch(pain);
    while (posten.hasNext()) {
        const QRegularExpressionMatch m = posten.next();
        betraege << m.captured(2);
        eintraege += QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%2</Amt>"
                                    "<CdtDbtInd>CRDT</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>%1</Dt></BookgDt>"
                                    "<ValDt><Dt>%1</Dt></ValDt>\n<NtryDtls><TxDtls><Refs><EndToEndId>%3"
                                    "</EndToEndId></Refs><AmtDtls><TxAmt><Amt Ccy=\"EUR\">%2</Amt></TxAmt>"
                                    "</AmtDtls></TxDtls></NtryDtls></Ntry>\n")
                         .arg(heute, m.captured(2), m.captured(1));
    }
    ASSERT_EQ(betraege.size(), 2) << pain.toStdString();
    // in cents, smallest first, as the database lists them
    QStringList cents;
    for (const QString& b : betraege)
        cents << QString::number(qRound(b.toDouble() * 100));
    std::sort(cents.begin(), cents.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(C, ' ') FROM (SELECT ROUND(RK.OFFEN * 100) AS C") +
                          konto + QStringLiteral(" ORDER BY 1) X"))
                  .toString(),
              cents.join(u' '))
        << "what is open is what was collected";
    const QString file = OfficeWeek::outputDir() + QStringLiteral("/camt054-gutschrift.xml");
    QFile::remove(OfficeWeek::outputDir() + QStringLiteral("/xcamt054-gutschrift.xml"));
    {
        QFile camt(file);
        ASSERT_TRUE(camt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        camt.write(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.02\">\n"
                           "<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>NTF-1</MsgId><CreDtTm>%1T08:00:00</CreDtTm>"
                           "</GrpHdr>\n<Ntfctn><Id>N-1</Id><CreDtTm>%1T08:00:00</CreDtTm>"
                           "<Acct><Id><IBAN>%2</IBAN></Id></Acct>\n%3</Ntfctn></BkToCstmrDbtCdtNtfctn>"
                           "</Document>\n")
                .arg(heute, iban, eintraege)
                .toUtf8());
    }

    auto* window = qobject_cast<TFOAusbuchenBank*>(week.openFromMenu("MENBank", "TFOAusbuchenBank"));
    ASSERT_NE(window, nullptr);
    click(window->RBRetourdaten, QPoint(20, window->RBRetourdaten->height() / 2));
    ModalAnswer open([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        retype(name, file);
        press(Qt::Key_Return);
    });
    click(window->BtnDatei);
    EXPECT_TRUE(open.Given()) << "no file dialog";
    EXPECT_EQ(window->EDDatei->text(), file);
    ASSERT_TRUE(week.takeBoxes().isEmpty()) << "read without complaint";
    click(window->BtnAlleBuchen);
    week.screenshot(QStringLiteral("ruecklaeufer"));
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    // saved when the window closes
    week.program.answer = mrYes;
    closeWindow(window);
    week.program.answer = mrNo;
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.size() == 1 && boxes.first().contains(QStringLiteral("Jetzt speichern")))
        << boxes.join(u'|').toStdString();

    // both invoices are paid up, each by a booking of what was collected from the bank account on the day
    // of the credit; the file is marked as read
    EXPECT_EQ(week.stored(QStringLiteral("SELECT MAX(ABS(RK.OFFEN))") + konto).toDouble(), 0.0);
    EXPECT_EQ(
        week.stored(QStringLiteral(
                        "SELECT LIST(ROUND(B.BRUTTO * 100), ' ') FROM (SELECT B.BRUTTO FROM BUCHUNG B "
                        "JOIN BANKKONTO BK ON BK.KONTO = B.SOLLKTO JOIN RECHNUNG R ON R.ID = B.RECHNUNG "
                        "WHERE B.BUCHUNGSART = 'zz' AND B.HABENKTO = 159 AND R.BANKEINZUG IS NOT NULL "
                        "AND B.DATUM >= CAST('TODAY' AS DATE) ORDER BY 1) B"))
            .toString(),
        cents.join(u' '));
    EXPECT_TRUE(QFile::exists(OfficeWeek::outputDir() + QStringLiteral("/xcamt054-gutschrift.xml")));
}

void monthClosing(OfficeWeek& week)
{
    // the month of the week's invoices
    const int monat =
        week.stored(QStringLiteral("SELECT EXTRACT(MONTH FROM MAX(DATUM))") + invoices(week)).toInt();
    ASSERT_GT(monat, 0) << "the invoices of the week";
    auto* window =
        qobject_cast<TFOMonatsabschluss*>(week.openFromMenu("MENMonatsabschluss", "TFOMonatsabschluss"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EDFirma->Text(), QStringLiteral("99")) << "without clients: all firms";
    EXPECT_EQ(window->EDJahr->value(), week.year);
    click(window->GRMonat->viewport(),
          window->GRMonat->visualRect(window->GRMonat->model()->index(monat - 1, 1)).center());
    EXPECT_EQ(window->SRMonat->DataSet()->FieldByName(QStringLiteral("NR"))->AsInteger(), monat);
    const int offen = count(week, QStringLiteral("SELECT COUNT(*)") + invoices(week) +
                                      QStringLiteral(" AND UEBERNOMMEN = 'N' AND STATUS <> '7'"));
    EXPECT_EQ(window->GROffen->model()->rowCount(), offen) << "the invoices not taken over yet";
    clickButton(window, "Durchführen");
    EXPECT_TRUE(window->PNLAbgeschlossen->isVisible());
    clickButton(window, "Speichern");
    closeWindow(window);

    EXPECT_EQ(count(week, QStringLiteral("SELECT ABSCHLUSS FROM FIRMA_JAHR WHERE FIRMA = %1 AND JAHR = %2")
                              .arg(week.firm)
                              .arg(week.year)),
              monat);
    EXPECT_EQ(count(week, QStringLiteral("SELECT COUNT(*)") + invoices(week) +
                              QStringLiteral(" AND UEBERNOMMEN = 'N' AND STATUS <> '7'")),
              0);
    // each invoice booked on the customers' account 159 against revenue
    EXPECT_EQ(
        count(week, QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BUCHUNGSART = 're' AND SOLLKTO = 159 "
                                   "AND FIRMA = %1")
                        .arg(week.firm)),
        count(week,
              QStringLiteral("SELECT COUNT(*)") + invoices(week) + QStringLiteral(" AND UEBERNOMMEN = 'J'")));
}

void bookingExport(OfficeWeek& week)
{
    auto* wizard = qobject_cast<TWIZJournalExport*>(week.openFromMenu("MENFIBUExport", "TWIZJournalExport"));
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->EDMandant->Text(), QStringLiteral("99"));
    EXPECT_EQ(wizard->CBFormat->Text(), QStringLiteral("BMD"));
    // the bookings of the month the invoices were closed in: that month chosen in the period's month box
    const int monat =
        week.stored(QStringLiteral("SELECT EXTRACT(MONTH FROM MAX(DATUM))") + invoices(week)).toInt();
    QComboBox* monate = wizard->FRZeitraum->DBMonat;
    click(monate);
    press(Qt::Key_Escape);
    for (int i = monate->currentIndex(); i < monat; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(wizard->FRZeitraum->GetVonDatum().month(), monat);
    clickButton(wizard, "Weiter >");
    ASSERT_TRUE(wizard->BtnExport->isEnabled()) << week.takeBoxes().join(u'\n').toStdString();
    const QString file = OfficeWeek::outputDir() + QStringLiteral("/buchungen.var");
    QFile::remove(file);
    ModalAnswer saveAs([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        retype(name, file);
        press(Qt::Key_Return);
    });
    click(wizard->BtnExport);
    EXPECT_TRUE(saveAs.Given()) << "no file dialog";
    EXPECT_EQ(week.takeBoxes(), QStringList{QStringLiteral("Die Exportdateien wurde erstellt!")});
    closeWindow(wizard);

    QFile export_(file);
    ASSERT_TRUE(export_.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromLatin1(export_.readAll());
    const QString renr = week.stored(QStringLiteral("SELECT MIN(RENR)") + invoices(week)).toString();
    EXPECT_TRUE(text.contains(renr)) << text.toStdString();
    // each invoice as revenue, net and VAT in the accountant's sign: the run's two and the cash invoice
    EXPECT_EQ(text.count(QStringLiteral(";-52,00;-10,40;Rechnung ")), 3) << text.toStdString();
    EXPECT_TRUE(QFile::exists(OfficeWeek::outputDir() + QStringLiteral("/buchungen_Kontorahmen.var")));
}

} // namespace officeweek
