// The office week's cash order: work paid in cash on site, entered through the windows a clerk uses and
// checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormBasisRechnung.h"
#include "components/ZPButton.h"
#include "components/ZPEditComponents.h"
#include "components/ZPLookupComponents.h"
#include "components/ZPPageControl.h"
#include "foundation/MessageDlg.h"
#include "tariffs/documentwindows/FormAuftrag.h"

#include <QAbstractButton>
#include <QTest>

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

    // paid in cash on site: the gross amount
    ASSERT_TRUE(clickTab(auftrag->PageControl, QStringLiteral("Abrechnung")));
    retypeCash(auftrag->DBBezahlt, QStringLiteral("62,40"));
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("auftrag-bar"));

    // the order window only hides; the order is saved with the property window
    asTheProgram([auftrag] { auftrag->close(); });
    EXPECT_TRUE(QTest::qWaitFor([auftrag] { return !auftrag->isVisible(); }));
    week.program.answer = mrYes;
    asTheProgram([window] { window->close(); });
    week.program.answer = mrNo;
    week.takeBoxes();

    // the order with its cash payment and its line of 52,00 net on the tariff, not billed yet
    const QString auftragSql =
        QStringLiteral(" FROM AUFTRAG WHERE OBJEKT = '%1' AND JAHR = %2").arg(objekt).arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + auftragSql).toInt(), 1)
        << "the order saved with the property window";
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT STATUS || ':' || ROUND(BEZAHLT * 100) || ':' || KUNDE || ':' || "
                                   "IIF(RECHNUNGID IS NULL, 'offen', 'verrechnet')") +
                    auftragSql)
            .toString()
            .trimmed(),
        QStringLiteral("0:6240:%1:offen").arg(week.customers.value(0)));
    EXPECT_EQ(week.stored(QStringLiteral(
                              "SELECT LIST(TRIM(W.TARIF) || ':' || ROUND(W.HLPREIS * 100) || ':' || "
                              "ROUND(W.ANZAHL)) FROM ARBEIT W JOIN AUFTRAG A ON A.ID = W.AUFTRAGID WHERE "
                              "A.OBJEKT = '%1' AND A.JAHR = %2")
                              .arg(objekt)
                              .arg(week.year))
                  .toString(),
              QStringLiteral("%1:5200:1").arg(week.tariff));
}

} // namespace officeweek
