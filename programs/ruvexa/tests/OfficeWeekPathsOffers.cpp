// The money paths beside the week's walk: an offer of hourly work and an article for the week's first
// property, ordered and invoiced from its window, its offer, order confirmation and delivery note printed
// from the form selection and the invoice from "Rechnungen drucken". The hours are priced at the price of
// the offer's day though a dearer one is already announced, every printout shows the quantities typed, and
// offer and invoice are numbered in the firm's number.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/printwizards/WizardRechnungsListe.h"
#include "billing/windows/FormBasisRechnung.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "tariffs/documentwindows/FormAngebot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace clerk;

// The ways of the week's form selection (OfficeWeekInspections.cpp).
namespace officeweek_inspections {
QWidget* formSelection(OfficeWeek& week);
QString reportPdf(OfficeWeek& week, QWidget* auswahl, const QString& report, const QString& fileName);
} // namespace officeweek_inspections

namespace officeweekoffers {

const QString kStunde = QStringLiteral("ST1");
const QString kArtikel = QStringLiteral("AR1");

// A new tariff in "Tarifverwaltung" (F5, number, name) with its first price (F6 on "Preise", the amount),
// stored with F2.
void newTariff(OfficeWeek& week, QWidget* window, const QString& nummer, const QString& name,
               const QString& betrag)
{
    SCOPED_TRACE(nummer.toStdString());
    press(Qt::Key_F5);
    typeHere(nummer);
    officeweekmoney::retype(window->findChild<QWidget*>(QStringLiteral("EDNAME")), name);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Preise")));
    press(Qt::Key_F6);
    typeHere(betrag);
    press(Qt::Key_Return);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

// A second price of the tariff shown, valid from that day: F6, the day typed into the date cell of the
// new row, the amount into its first price cell, F2.
void laterPrice(OfficeWeek& week, QWidget* window, const QDate& ab, const QString& betrag)
{
    auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("GridPreise"));
    ASSERT_NE(grid, nullptr);
    press(Qt::Key_F6);
    const QModelIndex zeile = grid->currentIndex();
    ASSERT_TRUE(zeile.isValid());
    click(grid->viewport(), grid->visualRect(zeile.siblingAtColumn(0)).center());
    auto* datum = window->findChild<QWidget*>(QStringLiteral("EDPreisDatum"));
    ASSERT_TRUE(datum && datum->isVisible()) << "no date editor over the cell";
    officeweekmoney::retype(datum, ab.toString(QStringLiteral("dd.MM.yyyy")));
    press(Qt::Key_Tab);
    click(grid->viewport(), grid->visualRect(zeile.siblingAtColumn(4)).center());
    typeHere(betrag);
    press(Qt::Key_Return);
    week.screenshot(QStringLiteral("angebot-tarifpreise"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

// A new line in the offer window on that tariff, with that quantity in "Stk".
void line(TFOBasisRechnung* window, const QString& tarif, const QString& stueck)
{
    SCOPED_TRACE(tarif.toStdString());
    click(window->BtnZeileNeu);
    QWidget* tarifnr = window->ZeilenEdit(window->Spalte(QStringLiteral("LblTarifnr")));
    ASSERT_NE(tarifnr, nullptr);
    typeHere(tarif);
    press(Qt::Key_Tab);
    QWidget* stk = window->ZeilenEdit(window->Spalte(QStringLiteral("LblStk")));
    ASSERT_NE(stk, nullptr);
    click(stk);
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(stueck);
    press(Qt::Key_Tab);
}

// The lines of a printout that hold that text, blanks simplified.
QStringList linesWith(const QString& text, const QString& word)
{
    QStringList found;
    for (const QString& l : text.split(u'\n'))
        if (l.contains(word)) found << l.simplified();
    return found;
}

} // namespace officeweekoffers

namespace officeweek {

using namespace officeweekoffers;

void offerToInvoice(OfficeWeek& week)
{
    ASSERT_GT(week.firm, 0) << "the week's firm is set up first";
    ASSERT_FALSE(week.properties.isEmpty()) << "the week's properties are made first";
    const QString objekt = week.properties.first();

    // hourly work at 60,00 from the year's start and 66,00 announced from the next year; an article at
    // 12,50
    {
        QWidget* tarife = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(tarife, nullptr);
        newTariff(week, tarife, kStunde, QStringLiteral("Arbeitsstunde"), QStringLiteral("60"));
        laterPrice(week, tarife, QDate(week.year + 1, 1, 1), QStringLiteral("66"));
        newTariff(week, tarife, kArtikel, QStringLiteral("Rauchrohr verzinkt"), QStringLiteral("12,5"));
        closeWindow(tarife);
        week.takeBoxes();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(ROUND(HAUPTBETRAG * 100) || '@' || EXTRACT(YEAR FROM "
                                         "DATUM), ' ') FROM (SELECT HAUPTBETRAG, DATUM FROM TARIFPREIS WHERE "
                                         "TARIF = '%1' ORDER BY DATUM)")
                              .arg(kStunde))
                  .toString(),
              QStringLiteral("6000@%1 6600@%2").arg(week.year).arg(week.year + 1));

    // "Neues Angebot" on the property's offers page: the firm preset is the week's firm by its number,
    // and the number shown is of that firm; in the offer window 2,5 hours and 4 pieces of the article,
    // ordered from there with the first employee
    QWidget* fenster = week.propertyWindowOn(objekt);
    ASSERT_NE(fenster, nullptr);
    ASSERT_TRUE(clickTab(fenster, QStringLiteral("Angebot")));
    QString firmaGezeigt, nummerGezeigt, netto, brutto;
    {
        EachModalAnswer answer([&](QWidget* modal) {
            const QString name = modal->objectName();
            if (name == u"DlgAngebot") {
                if (auto* firma = modal->findChild<TZPLookupEdit*>(QStringLiteral("CBFirma")))
                    firmaGezeigt = firma->Text();
                if (auto* nummer = modal->findChild<QLabel*>(QStringLiteral("LblRechnungsnummer")))
                    nummerGezeigt = nummer->text();
                clickButton(modal, "OK");
            } else if (auto* angebot = qobject_cast<TFOAngebotDlg*>(modal)) {
                EXPECT_TRUE(clickTab(angebot->PageControl, QStringLiteral("Einzelpositionen")));
                line(angebot, kStunde, QStringLiteral("2,5"));
                line(angebot, kArtikel, QStringLiteral("4"));
                press(Qt::Key_F2);
                netto = angebot->DBNetto->text();
                brutto = angebot->DBBrutto->text();
                week.screenshot(QStringLiteral("angebot-zeilen"));
                // a modal window of its own: the answer in progress is not asked again meanwhile
                ModalAnswer terminisieren([&](QWidget* dialog) {
                    EXPECT_EQ(dialog->objectName(), QStringLiteral("DLGAuftrag"));
                    week.screenshot(QStringLiteral("angebot-auftrag"));
                    clickButton(dialog, "OK");
                });
                click(angebot->BtnUebernehmen);
                EXPECT_TRUE(terminisieren.Given()) << week.takeBoxes().join(u'\n').toStdString();
                week.program.answer = mrYes;
                asTheProgram([&] { angebot->close(); });
                week.program.answer = mrNo;
            } else {
                ADD_FAILURE() << "unexpected " << name.toStdString();
                asTheProgram([&] { modal->close(); });
            }
        });
        click(fenster->findChild<QAbstractButton*>(QStringLiteral("BtnAngebotNeu")));
        (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000);
        answer.Stop();
        EXPECT_EQ(answer.Asked(), (QStringList{QStringLiteral("DlgAngebot"), QStringLiteral("FOAngebotDlg")}));
    }
    EXPECT_EQ(firmaGezeigt, QString::number(week.firm));
    EXPECT_TRUE(nummerGezeigt.startsWith(QStringLiteral("%1/%2/").arg(week.year).arg(week.firm)))
        << nummerGezeigt.toStdString();
    bringToFront(fenster);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();

    // 2,5 hours at the price of today, 60,00, make 150,00; 4 pieces at 12,50 make 50,00; the window's
    // footer shows the offer's sums
    const QString angebot = QStringLiteral(" FROM ANGEBOT A WHERE A.OBJEKT = '%1'").arg(objekt);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + angebot).toInt(), 1);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(TRIM(Z.TARIF) || ':' || ROUND(Z.STK * 10) || ':' || "
                                         "ROUND(Z.HLPREIS * 100), ' ') FROM ANGEBOTSZEILE Z JOIN ANGEBOT A ON "
                                         "A.ID = Z.ANGEBOTID WHERE A.OBJEKT = '%1'")
                              .arg(objekt))
                  .toString(),
              QStringLiteral("%1:25:6000 %2:40:1250").arg(kStunde, kArtikel));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.FIRMA || ' ' || LEFT(A.ANNR, %1)")
                              .arg(QStringLiteral("%1/%2/").arg(week.year).arg(week.firm).size()) +
                          angebot)
                  .toString(),
              QStringLiteral("%1 %2/%1/").arg(week.firm).arg(week.year));
    EXPECT_TRUE(netto.contains(QStringLiteral("200,00"))) << netto.toStdString();
    EXPECT_TRUE(brutto.contains(QStringLiteral("240,00"))) << brutto.toStdString();
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = '%1'").arg(objekt)).toInt(),
              1)
        << "the offer's order";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.STATUS") + angebot).toString(), QStringLiteral("3"))
        << "\"3 - Auftrag erteilt\"";

    // offer, order confirmation and delivery note from the form selection: each with the quantities typed
    {
        bringToFront(fenster);
        ASSERT_TRUE(clickTab(fenster, QStringLiteral("Angebot")));
        QWidget* auswahl = officeweek_inspections::formSelection(week);
        ASSERT_NE(auswahl, nullptr);
        const struct
        {
            const char* report;
            bool preise;
        } formulare[] = {{"Angebot", true}, {"Auftrag", true}, {"Lieferschein", false}};
        for (const auto& f : formulare) {
            SCOPED_TRACE(f.report);
            const QString text = officeweek_inspections::reportPdf(
                week, auswahl, QString::fromUtf8(f.report),
                QStringLiteral("Angebotsweg-%1.pdf").arg(QString::fromUtf8(f.report)));
            ASSERT_FALSE(text.isEmpty());
            const QStringList stunden = linesWith(text, QStringLiteral("Arbeitsstunde"));
            const QStringList rohr = linesWith(text, QStringLiteral("Rauchrohr verzinkt"));
            ASSERT_EQ(stunden.size(), 1) << text.toStdString();
            ASSERT_EQ(rohr.size(), 1) << text.toStdString();
            EXPECT_TRUE(stunden[0].endsWith(f.preise ? QStringLiteral("2,5 60,00 150,00") : QStringLiteral("2,5")))
                << stunden[0].toStdString();
            EXPECT_TRUE(rohr[0].endsWith(f.preise ? QStringLiteral("4 12,50 50,00") : QStringLiteral("4")))
                << rohr[0].toStdString();
            bringToFront(auswahl);
        }
        closeWindow(auswahl);
        week.takeBoxes();
    }

    // "Auftrag verrechnen" on the offers page: the invoice dialog presets the firm by its number; the
    // invoice is numbered in it and carries the offer's lines
    bringToFront(fenster);
    ASSERT_TRUE(clickTab(fenster, QStringLiteral("Angebot")));
    {
        QString firma;
        ModalAnswer rechnung([&](QWidget* modal) {
            if (auto* f = modal->findChild<TZPLookupEdit*>(QStringLiteral("CBFirma"))) firma = f->Text();
            week.screenshot(QStringLiteral("angebot-rechnung"));
            clickButton(modal, "OK");
        });
        click(fenster->findChild<QAbstractButton*>(QStringLiteral("BtnARechnung")));
        ASSERT_TRUE(rechnung.Given()) << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_EQ(firma, QString::number(week.firm));
    }
    bringToFront(fenster);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    closeWindow(fenster);
    week.takeBoxes();

    const QString rechnung = QStringLiteral(" FROM RECHNUNG R JOIN ANGEBOT A ON A.RECHID = R.ID WHERE "
                                            "A.OBJEKT = '%1'")
                                 .arg(objekt);
    const QString renr = week.stored(QStringLiteral("SELECT R.RENR") + rechnung).toString().trimmed();
    ASSERT_FALSE(renr.isEmpty()) << "the offer's invoice";
    EXPECT_TRUE(renr.startsWith(QStringLiteral("%1/%2/").arg(week.year).arg(week.firm))) << renr.toStdString();
    EXPECT_EQ(week.stored(QStringLiteral("SELECT R.FIRMA || ':' || ROUND(R.NETTOBETRAG * 100) || ':' || "
                                         "ROUND(R.RECHNUNGSBETRAG * 100)") +
                          rechnung)
                  .toString(),
              QStringLiteral("%1:20000:24000").arg(week.firm));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.STATUS") + angebot).toString(), QStringLiteral("6"))
        << "\"6 - Rechnung erstellt\"";
    // one invoice number once
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM RECHNUNG WHERE RENR = '%1'").arg(renr)).toInt(), 1);

    // the invoice printed with the quantities
    const QSet<QWidget*> before = clerk::shownNow();
    QAction* drucken = week.program.MainWindow()->MenuItem(QStringLiteral("MENDruckRechnung"));
    ASSERT_NE(drucken, nullptr);
    asTheProgram([&] { drucken->trigger(); });
    auto* wizard = clerk::newWindow<TWIZRechnungsListe>(before, 30000);
    ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(wizard);
    const QString text = officeweekmoney::printed(week, wizard, before, QStringLiteral("Angebotsweg-Rechnung"));
    week.takeBoxes();
    QString seite;
    for (const QString& s : text.split(u'\f'))
        if (s.contains(QStringLiteral("Rechnung Nr. ") + renr)) seite = s;
    ASSERT_FALSE(seite.isEmpty()) << text.toStdString();
    EXPECT_TRUE(linesWith(seite, QStringLiteral("Arbeitsstunde")).value(0).contains(QStringLiteral("2,5")))
        << seite.toStdString();
    EXPECT_TRUE(linesWith(seite, QStringLiteral("Arbeitsstunde")).value(0).contains(QStringLiteral("150,00")))
        << seite.toStdString();
    EXPECT_TRUE(linesWith(seite, QStringLiteral("Rauchrohr verzinkt")).value(0).contains(QStringLiteral("50,00")))
        << seite.toStdString();
    EXPECT_TRUE(seite.contains(QStringLiteral("240,00"))) << seite.toStdString();
}

} // namespace officeweek
