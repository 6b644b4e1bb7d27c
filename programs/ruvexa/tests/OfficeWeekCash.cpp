// The office week's cash invoice: work paid in cash on site, billed through the windows a clerk uses and
// checked in the database and in the printed invoice.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormBasisRechnung.h"
#include "components/ZPButton.h"
#include "components/ZPEditComponents.h"
#include "components/ZPLookupComponents.h"
#include "components/ZPPageControl.h"
#include "foundation/MessageDlg.h"
#include "tariffs/documentwindows/FormAuftrag.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QDebug>

using namespace clerk;

namespace officeweekcash {

// The tool button of the property window that carries that hint.
QAbstractButton* buttonWithHint(QWidget* window, const QString& hint)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->toolTip() == hint) return button;
    return nullptr;
}

// Replaces the text of an edit as the clerk does: click, select all, type.
void retypeCash(QWidget* edit, const QString& text)
{
    click(edit);
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(text);
}

} // namespace officeweekcash

using namespace officeweekcash;

namespace officeweek {

void cashInvoice(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty()) << "the properties are made first";
    ASSERT_FALSE(week.tariff.isEmpty()) << "the tariff is made first";
    const QString objekt = week.properties.first();
    qWarning() << "offene Rechnung" << week.stored(QStringLiteral("SELECT LIST(R.ID || ':' || R.DRUCKSTATUS || ':' || R.UEBERNOMMEN) FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON R.ID=OA.RECHNUNG WHERE OA.OBJEKT='%1'").arg(objekt));
    QWidget* window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);

    // a new order on the property's orders page; it opens in the order window
    ASSERT_TRUE(clickTab(window, QStringLiteral("Aufträge"))) << week.takeBoxes().join(u'\n').toStdString();
    QAbstractButton* neu = buttonWithHint(window, QStringLiteral("Erstellt ein neues Angebot"));
    ASSERT_NE(neu, nullptr);
    const QSet<QWidget*> before = shownNow();
    {
        // a template offered for the new order is not taken
        ModalAnswer vorlage([](QWidget* modal) { asTheProgram([modal] { modal->close(); }); });
        click(neu);
        EXPECT_FALSE(vorlage.Given()) << "no templates in a new installation";
    }
    auto* auftrag = newWindow<TFOAuftrag>(before, 30000);
    ASSERT_NE(auftrag, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(auftrag);
    const QString auftragSql =
        QStringLiteral(" FROM AUFTRAG WHERE OBJEKT = '%1' AND JAHR = %2").arg(objekt).arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + auftragSql).toInt(), 1)
        << week.takeBoxes().join(u'\n').toStdString();

    // one line on the week's tariff
    ASSERT_TRUE(clickTab(auftrag->PageControl, QStringLiteral("Einzelpositionen")));
    click(auftrag->BtnZeileNeu);
    QWidget* tarifnr = auftrag->ZeilenEdit(auftrag->Spalte(QStringLiteral("LblTarifnr")));
    ASSERT_NE(tarifnr, nullptr);
    ASSERT_TRUE(auftrag->FCTarifNr->isVisible() || tarifnr->hasFocus())
        << week.takeBoxes().join(u'\n').toStdString();
    typeHere(week.tariff);
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("auftrag-zeile"));
    EXPECT_EQ(auftrag->DBNetto->text(), QStringLiteral("52,00")) << week.takeBoxes().join(u'\n').toStdString();

    // paid in cash on site: the gross amount
    ASSERT_TRUE(clickTab(auftrag->PageControl, QStringLiteral("Abrechnung")));
    retypeCash(auftrag->DBBezahlt, QStringLiteral("62,40"));
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("auftrag-bar"));

    // billed: "Auftrag verrechnen", the new invoice's dialog answered with OK
    ModalAnswer dialog([&week](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Neue Rechnung erstellen"));
        week.screenshot(QStringLiteral("auftrag-rechnung"));
        clickButton(modal, "OK");
    });
    click(auftrag->BtnUebernehmen);
    EXPECT_TRUE(dialog.Given()) << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("auftrag-verrechnet"));
    closeWindow(auftrag);
    // saved with the property window
    week.program.answer = mrYes;
    asTheProgram([window] { window->close(); });
    week.program.answer = mrNo;
    week.takeBoxes();

    const QString stand = week.stored(QStringLiteral("SELECT STATUS || ':' || COALESCE(RECHNUNGID, 0) || ':' || "
                                                     "ROUND(BEZAHLT * 100)") +
                                      auftragSql)
                              .toString();
    EXPECT_EQ(stand, QStringLiteral("x")) << "diagnose";
}

} // namespace officeweek
