// The delivery note printed from the property window's orders page: an offer of its own for the week's
// second property, ordered from the offer window; with the orders page shown, the form selection prints the
// offer the current order was made from, with the quantity typed, not an empty page.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormBasisRechnung.h"
#include "tariffs/documentwindows/FormAngebot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

using namespace clerk;

// The clerk's ways of the offer path (OfficeWeekPathsOffers.cpp).
namespace officeweekoffers {
void newTariff(OfficeWeek& week, QWidget* window, const QString& nummer, const QString& name,
               const QString& betrag);
void line(TFOBasisRechnung* window, const QString& tarif, const QString& stueck);
QStringList linesWith(const QString& text, const QString& word);
} // namespace officeweekoffers

namespace officeweek {

void deliveryNoteFromTheOrdersPage(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty()) << "the week's properties are made first";
    const QString objekt = week.properties.size() > 1 ? week.properties.at(1) : week.properties.first();
    const QString tarif = QStringLiteral("LS1");
    const QString name = QStringLiteral("Kaminaufsatz montiert");
    {
        QWidget* tarife = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(tarife, nullptr);
        officeweekoffers::newTariff(week, tarife, tarif, name, QStringLiteral("7,5"));
        closeWindow(tarife);
        week.takeBoxes();
    }

    // the offer with three pieces, ordered from its window; then a newer one of five pieces, not ordered,
    // which the offers page then shows first
    QWidget* fenster = week.propertyWindowOn(objekt);
    ASSERT_NE(fenster, nullptr);
    ASSERT_TRUE(clickTab(fenster, QStringLiteral("Angebot")));
    const auto angebot = [&](const QString& stueck, bool bestellen) {
        EachModalAnswer answer([&](QWidget* modal) {
            if (modal->objectName() == u"DlgAngebot") {
                clickButton(modal, "OK");
            } else if (auto* dialog = qobject_cast<TFOAngebotDlg*>(modal)) {
                EXPECT_TRUE(clickTab(dialog->PageControl, QStringLiteral("Einzelpositionen")));
                officeweekoffers::line(dialog, tarif, stueck);
                press(Qt::Key_F2);
                if (bestellen) {
                    ModalAnswer auftrag([&](QWidget* termin) { clickButton(termin, "OK"); });
                    click(dialog->BtnUebernehmen);
                    EXPECT_TRUE(auftrag.Given()) << week.takeBoxes().join(u'\n').toStdString();
                }
                week.program.answer = mrYes;
                asTheProgram([&] { dialog->close(); });
                week.program.answer = mrNo;
            } else {
                ADD_FAILURE() << "unexpected " << modal->objectName().toStdString();
                asTheProgram([&] { modal->close(); });
            }
        });
        click(fenster->findChild<QAbstractButton*>(QStringLiteral("BtnAngebotNeu")));
        (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000);
        answer.Stop();
        bringToFront(fenster);
        press(Qt::Key_F2);
        EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    };
    angebot(QStringLiteral("3"), true);
    angebot(QStringLiteral("5"), false);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(ROUND(Z.STK), ' ') FROM (SELECT Z.STK FROM ANGEBOTSZEILE Z "
                                         "JOIN ANGEBOT A ON A.ID = Z.ANGEBOTID WHERE A.OBJEKT = '%1' AND "
                                         "Z.TARIF = '%2' ORDER BY A.ID) Z")
                              .arg(objekt, tarif))
                  .toString(),
              QStringLiteral("3 5"));
    const QString nummer = week.stored(QStringLiteral("SELECT LIST(TRIM(U.AUFTRAGSNR)) FROM AUFTRAG U JOIN "
                                                      "ANGEBOT A ON A.TERMINID = U.TERMINID WHERE U.OBJEKT = "
                                                      "'%1' AND A.OBJEKT = '%1'")
                                           .arg(objekt))
                               .toString();
    ASSERT_FALSE(nummer.isEmpty() || nummer.contains(u',')) << "one order made from the offer: " << nummer.toStdString();

    // the orders page shown and the order clicked among the property's other orders: the delivery note is
    // the offer's, with its three pieces
    bringToFront(fenster);
    ASSERT_TRUE(clickTab(fenster, QStringLiteral("Aufträge")));
    auto* grid = fenster->findChild<QAbstractItemView*>(QStringLiteral("GridAuftrag"));
    ASSERT_NE(grid, nullptr);
    int spalte = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == u"Auftragsnr.") spalte = c;
    ASSERT_GE(spalte, 0) << "the column \"Auftragsnr.\"";
    QModelIndex zeile;
    for (int r = 0; r < grid->model()->rowCount() && !zeile.isValid(); ++r)
        if (grid->model()->index(r, spalte).data().toString().trimmed() == nummer)
            zeile = grid->model()->index(r, spalte);
    ASSERT_TRUE(zeile.isValid()) << "the order " << nummer.toStdString() << " in the list";
    grid->scrollTo(zeile);
    click(grid->viewport(), grid->visualRect(zeile).center());
    QWidget* auswahl = officeweek_inspections::formSelection(week);
    ASSERT_NE(auswahl, nullptr);
    const QString text = officeweek_inspections::reportPdf(week, auswahl, QStringLiteral("Lieferschein"),
                                                           QStringLiteral("Auftragsseite-Lieferschein.pdf"));
    const QStringList zeilen = officeweekoffers::linesWith(text, name);
    ASSERT_EQ(zeilen.size(), 1) << text.toStdString();
    EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral(" 3"))) << zeilen[0].toStdString();
    closeWindow(auswahl);
    week.takeBoxes();
    closeWindow(fenster);
    week.takeBoxes();
}

} // namespace officeweek
