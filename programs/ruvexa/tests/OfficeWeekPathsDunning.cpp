// Dunning beside the week's walk: only what is due is proposed or dunned, a part-paid invoice is dunned
// and later collected by direct debit with what its account shows open, the dunning dialog names the level
// an invoice stands at, and the next level asks again for the fee of the first one; each through the
// windows a clerk uses, checked in the database, the dunning letters' PDFs and the SEPA file.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/printwizards/WizardRechnungBankdatei.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "reports/modules/DatenFRMahnung.h"
#include "reports/modules/WizardFRMahnung.h"
#include "shell/wizards/WizzardRechAuswahl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace clerk;
using officeweekmoney::printed;
using officeweekmoney::retype;

namespace officeweekcash {
TFORechnung* invoiceWindowOn(OfficeWeek& week, const QString& rechnr);
} // namespace officeweekcash

namespace officeweekdunning {

// What the dunning dialog showed when it came up.
struct Question
{
    bool asked = false;
    QString stufe;  // "Derzeitige Mahnstufe:"
    QString offen;  // "Offener Betrag:"
    QString spesen; // "Spesen:"
};

// The dunning proposal of the menu, taken to its list with no days overdue and no days since the last
// dunning asked for, every invoice state admitted.
TWIZFROP* proposal(OfficeWeek& week)
{
    const QSet<QWidget*> before = shownNow();
    QAction* menu = week.program.MainWindow()->MenuItem(QStringLiteral("MENRechMahnung"));
    if (!menu) return nullptr;
    asTheProgram([&] { menu->trigger(); });
    auto* wizard = newWindow<TWIZFROP>(before, 30000);
    if (!wizard) return nullptr;
    bringToFront(wizard);
    QRadioButton* alle = nullptr;
    for (QRadioButton* button : wizard->RGAuswahl->findChildren<QRadioButton*>())
        if (button->text() == u"Alle Rechnungen") alle = button;
    if (!alle) return nullptr;
    click(alle, QPoint(20, alle->height() / 2));
    for (int page = 0; page < 5 && !wizard->EDFaellig->isVisible(); ++page) {
        if (wizard->CBGedruckt->isVisible() && !wizard->CBGedruckt->isChecked()) click(wizard->CBGedruckt);
        clickButton(wizard, "Weiter >");
    }
    if (!wizard->EDFaellig->isVisible()) return nullptr;
    retype(wizard->EDFaellig, QStringLiteral("0"));
    press(Qt::Key_Tab);
    retype(wizard->EDLetzteMahnung, QStringLiteral("0"));
    press(Qt::Key_Tab);
    for (int page = 0; page < 5 && wizard->PM->ActivePage() != wizard->TSListe; ++page)
        clickButton(wizard, "Weiter >");
    return wizard->PM->ActivePage() == wizard->TSListe ? wizard : nullptr;
}

// The invoice IDs the proposal lists.
QList<int> listed(TWIZFROP* wizard)
{
    QList<int> ids;
    auto* modul = dynamic_cast<TDMFRErstelleMahnung*>(wizard->GetDataModule());
    data::DataSet* master = modul ? modul->TAMaster : nullptr;
    if (!master || !master->Active()) return ids;
    for (master->First(); !master->Eof(); master->Next())
        ids << master->FieldByName(QStringLiteral("ID"))->AsInteger();
    master->First();
    return ids;
}

// The texts of the list's cells in the column headed so (every column when empty).
QStringList cells(TWIZFROP* wizard, const QString& header = {})
{
    QStringList texts;
    for (QAbstractItemView* view : wizard->TSListe->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!view->isVisible() || !model) continue;
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            if (!header.isEmpty() && heading.compare(header, Qt::CaseInsensitive) != 0) continue;
            for (int row = 0; row < model->rowCount(); ++row)
                texts << model->data(model->index(row, column)).toString();
        }
    }
    return texts;
}

// "Mahnen" on the proposal's row of that invoice; the clerk takes what the dialog offers.
Question dun(OfficeWeek& week, TWIZFROP* wizard, int rechId)
{
    Question seen;
    auto* modul = dynamic_cast<TDMFRErstelleMahnung*>(wizard->GetDataModule());
    if (!modul || !modul->TAMaster->Locate(QStringLiteral("ID"), rechId)) return seen;
    QTimer antwort;
    antwort.setInterval(10);
    QObject::connect(&antwort, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->objectName() != u"DLGMahnung") return;
        antwort.stop();
        const auto label = [modal](const char* name) {
            auto* l = modal->findChild<QLabel*>(QString::fromLatin1(name));
            return l ? l->text() : QStringLiteral("<fehlt>");
        };
        seen = {true, label("LblMahnstufe"), label("LblRechBetrag"), label("LblSpesen")};
        week.screenshot(QStringLiteral("mahnung-dialog"));
        clickButton(modal, "OK");
    });
    antwort.start();
    click(wizard->BtnMahnen);
    antwort.stop();
    return seen;
}

// The dialog came up and showed what was expected.
void expectAsked(OfficeWeek& week, const Question& seen, const Question& expected)
{
    EXPECT_TRUE(seen.asked) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(seen.stufe, expected.stufe) << "Derzeitige Mahnstufe:";
    EXPECT_EQ(seen.offen, expected.offen) << "Offener Betrag:";
    EXPECT_EQ(seen.spesen, expected.spesen) << "Spesen:";
}

// A SEPA direct-debit file of every open invoice, as "Lastschrift" writes it: its text.
QString directDebit(OfficeWeek& week, const QString& name)
{
    auto* wizard = qobject_cast<TWIZRechnungLastschrift*>(
        week.openFromMenu("MENLastschrift", "TWIZRechnungLastschrift"));
    if (!wizard) return {};
    QRadioButton* alle = nullptr;
    for (QRadioButton* button : wizard->RGAuswahl->findChildren<QRadioButton*>())
        if (button->text() == u"Alle Rechnungen") alle = button;
    if (!alle) return {};
    click(alle, QPoint(20, alle->height() / 2));
    for (int page = 0; page < 5 && wizard->PM->ActivePage() != wizard->TSListe; ++page)
        clickButton(wizard, "Weiter >");
    if (wizard->PM->ActivePage() != wizard->TSListe) return {};
    const QString file = OfficeWeek::outputDir() + u'/' + name;
    QFile::remove(file);
    ModalAnswer saveAs([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            retype(edit, file);
            press(Qt::Key_Return);
        }
    });
    click(wizard->BtnErstellen);
    closeWindow(wizard);
    week.takeBoxes();
    QFile sepa(file);
    return sepa.open(QIODevice::ReadOnly) ? QString::fromUtf8(sepa.readAll()) : QString();
}

// The dunning letters not printed yet, as PDF: their text.
QString letters(OfficeWeek& week, const QString& name)
{
    const QSet<QWidget*> before = shownNow();
    QAction* menu = week.program.MainWindow()->MenuItem(QStringLiteral("MENMahnungDrucken"));
    if (!menu) return {};
    asTheProgram([&] { menu->trigger(); });
    auto* brief = newWindow<TWIZFRMahnungDrucken>(before, 30000);
    if (!brief) return {};
    bringToFront(brief);
    return printed(week, brief, before, name);
}

// The invoice's due date corrected in "Rechnungsverwaltung".
void makeDue(OfficeWeek& week, const QString& rechnr, const QDate& faellig)
{
    TFORechnung* window = officeweekcash::invoiceWindowOn(week, rechnr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Abrechnung")));
    retype(window->DBFaellig, faellig.toString(QStringLiteral("dd.MM.yyyy")));
    press(Qt::Key_Tab);
    week.program.answer = mrYes;
    closeWindow(window);
    week.program.answer = mrNo;
    const QStringList boxes = week.takeBoxes();
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT CAST(FAELLIG AS DATE) FROM RECHNUNG WHERE JAHR = %1 AND FIRMA "
                                   "= %2 AND RECHNR = %3")
                        .arg(week.year)
                        .arg(week.firm)
                        .arg(rechnr))
            .toDate(),
        faellig)
        << boxes.join(u'\n').toStdString();
}

} // namespace officeweekdunning

using namespace officeweekdunning;

namespace officeweek {

void dunningPaths(OfficeWeek& week)
{
    ASSERT_GE(week.customers.size(), 2) << "the customers are made first";
    const auto rechnung = [&](int kunde) {
        return QStringLiteral(" FROM RECHNUNG WHERE KUNDE = '%1' AND JAHR = %2 AND FIRMA = %3")
            .arg(week.customers.value(kunde))
            .arg(week.year)
            .arg(week.firm);
    };
    const QString faellig = rechnung(0);
    const QString offen = rechnung(1);
    const int faelligId = week.stored(QStringLiteral("SELECT MIN(ID)") + faellig).toInt();
    const int offenId = week.stored(QStringLiteral("SELECT MIN(ID)") + offen).toInt();
    ASSERT_GT(faelligId, 0) << "the run's invoice of the first customer";
    ASSERT_GT(offenId, 0) << "the run's invoice of the second customer";
    const QDate heute = QDate::currentDate();

    // the firm's dunning fees, in its window
    {
        QWidget* firma = week.openFromMenu("MENFirma", "TFOFirma");
        ASSERT_NE(firma, nullptr);
        retype(firma->findChild<QWidget*>(QStringLiteral("EDMAHNGEBUEHR_1")), QStringLiteral("5,00"));
        press(Qt::Key_Tab);
        retype(firma->findChild<QWidget*>(QStringLiteral("EDMAHNGEBUEHR_2")), QStringLiteral("7,50"));
        press(Qt::Key_Tab);
        press(Qt::Key_F2);
        closeWindow(firma);
        week.takeBoxes();
        EXPECT_EQ(week.stored(QStringLiteral("SELECT ROUND(MAHNGEBUEHR_1 * 100) || ':' || "
                                             "ROUND(MAHNGEBUEHR_2 * 100) FROM FIRMA WHERE BEZEICHNUNG = %1")
                                  .arg(week.firm))
                      .toString(),
                  QStringLiteral("500:750"));
    }

    // the first customer's invoice fell due three weeks ago, the second customer's falls due in a
    // fortnight: their due dates corrected in the invoice window
    const QString rechnr = week.stored(QStringLiteral("SELECT RECHNR") + faellig).toString();
    makeDue(week, rechnr, heute.addDays(-21));
    if (::testing::Test::HasFatalFailure()) return;
    const QString spaeter = week.stored(QStringLiteral("SELECT RECHNR") + offen).toString();
    makeDue(week, spaeter, heute.addDays(14));
    if (::testing::Test::HasFatalFailure()) return;
    // "Rechnung mahnen" of the invoice window refuses the one falling due later as well
    {
        TFORechnung* window = officeweekcash::invoiceWindowOn(week, spaeter);
        ASSERT_NE(window, nullptr);
        week.takeBoxes();
        ASSERT_TRUE(window->BtnMahnen->isVisible() && window->BtnMahnen->isEnabled());
        click(window->BtnMahnen);
        const QStringList boxes = week.takeBoxes();
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Rechnung ist noch nicht fällig !")});
        closeWindow(window);
        week.takeBoxes();
    }

    // 10,00 of it came in: entered in "Zahlungseingang", the rest stays open
    {
        auto* window = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
        ASSERT_NE(window, nullptr);
        retype(window->EDJahr, QString::number(week.year));
        press(Qt::Key_Tab);
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(QString::number(week.firm));
        press(Qt::Key_Tab);
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(rechnr);
        press(Qt::Key_Return);
        ASSERT_TRUE(window->PARechnung->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_EQ(window->EDBetrag->text(), QStringLiteral("62,40"));
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(QStringLiteral("10,00"));
        ModalAnswer fehlbetrag([](QWidget* modal) { clickButton(modal, "Nur Zahlungseingang verbuchen"); });
        press(Qt::Key_Return);
        EXPECT_TRUE(fehlbetrag.Given()) << "no question about the rest";
        week.program.answer = mrYes;
        closeWindow(window);
        week.program.answer = mrNo;
        week.takeBoxes();
    }
    const QString konto = QStringLiteral(" FROM RECHNUNGSKONTO WHERE ID = %1").arg(faelligId);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT ROUND(OFFEN * 100)") + konto).toInt(), 5240)
        << "52,40 open after the payment";

    // the proposal lists the invoice that is due and leaves out the one falling due later; the list names
    // the payment type and shows no memo as "(Memo)"
    {
        TWIZFROP* wizard = proposal(week);
        ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
        const QList<int> ids = listed(wizard);
        EXPECT_TRUE(ids.contains(faelligId)) << "the due invoice";
        EXPECT_FALSE(ids.contains(offenId)) << "an invoice not yet due";
        week.screenshot(QStringLiteral("mahnvorschlag-faellig"));
        const QStringList zahlungsart = cells(wizard, QStringLiteral("Zahlungsart"));
        EXPECT_FALSE(zahlungsart.isEmpty()) << "the list shows the payment type";
        for (const QString& text : zahlungsart)
            EXPECT_TRUE(text == u"Bankeinzug" || text == u"Erlagschein" || text == u"Bar" ||
                        text == u"EZ Bezahlt")
                << text.toStdString();
        const QStringList alle = cells(wizard);
        EXPECT_FALSE(alle.contains(QStringLiteral("(Memo)")) || alle.contains(QStringLiteral("(MEMO)")));

        // level 1: the dialog asks for the 52,40 open with the first level's fee
        expectAsked(week, dun(week, wizard, faelligId),
                    {true, QStringLiteral("Rechnung"), QStringLiteral("52,40 €"), QStringLiteral("5,00 €")});
        asTheProgram([&] { wizard->close(); });
        week.takeBoxes();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COALESCE(RECHNUNGART, '-')") + offen).toString(),
              QStringLiteral("-"))
        << "the invoice not yet due stays undunned";
    const QString zeile =
        QStringLiteral(" FROM MAHNUNG_RECHNUNG MR JOIN RECHNUNG R ON R.ID = MR.RECHNUNGID AND R.MAHNUNGID = "
                       "MR.MAHNUNGID WHERE R.ID = %1")
            .arg(faelligId);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT R.RECHNUNGART || ':' || ROUND(MR.SALDO * 100) || ':' || "
                                         "ROUND(MR.MAHNSPESEN * 100)") +
                          zeile)
                  .toString(),
              QStringLiteral("1:5240:500"));
    const QString renr = week.stored(QStringLiteral("SELECT RENR") + faellig).toString();
    {
        const QString text = letters(week, QStringLiteral("Mahnung-Stufe1"));
        ASSERT_FALSE(text.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1. Mahnung"))) << text.toStdString();
        EXPECT_TRUE(text.contains(renr)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("52,40"))) << "the open rest\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("62,40"))) << "not the whole amount\n"
                                                             << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("57,40"))) << "rest and fee\n" << text.toStdString();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM MAHNUNG WHERE GEDRUCKT = 'N'")).toInt(), 0);

    // level 2: the dialog names the level the invoice stands at, and the fee of the first level, unpaid
    // and not booked, is asked for again with the second one's
    {
        TWIZFROP* wizard = proposal(week);
        ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
        ASSERT_TRUE(listed(wizard).contains(faelligId));
        expectAsked(
            week, dun(week, wizard, faelligId),
            {true, QStringLiteral("1. Mahnung"), QStringLiteral("52,40 €"), QStringLiteral("7,50 €")});
        asTheProgram([&] { wizard->close(); });
        week.takeBoxes();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT R.RECHNUNGART || ':' || ROUND(MR.SALDO * 100) || ':' || "
                                         "ROUND(MR.MAHNSPESEN * 100)") +
                          zeile)
                  .toString(),
              QStringLiteral("2:5240:1250"));
    {
        const QString text = letters(week, QStringLiteral("Mahnung-Stufe2"));
        ASSERT_FALSE(text.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2. Mahnung"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("12,50"))) << "both fees\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("64,90"))) << "rest and both fees\n" << text.toStdString();
    }

    // collected by direct debit after the dunning: the open rest of the part-paid invoice, not its whole
    // amount again
    {
        const QString xml = directDebit(week, QStringLiteral("sepa-mahnung.xml"));
        ASSERT_FALSE(xml.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_EQ(xml.count(QStringLiteral("<InstdAmt Ccy=\"EUR\">52.40<")), 1) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QStringLiteral("62.40"))) << xml.toStdString();
        const QString iban =
            week.stored(QStringLiteral("SELECT M.IBAN FROM SEPAMANDAT M JOIN KUNDE K ON K.MANDATID = M.ID "
                                       "WHERE K.NUMMER = '%1'")
                            .arg(week.customers.value(0)))
                .toString();
        ASSERT_FALSE(iban.isEmpty()) << "the first customer's mandate";
        EXPECT_TRUE(xml.contains(QStringLiteral("<IBAN>") + iban)) << "from the first customer's account\n"
                                                                   << xml.toStdString();
    }
}

} // namespace officeweek
