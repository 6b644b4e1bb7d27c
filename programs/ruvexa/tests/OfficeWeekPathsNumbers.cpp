// The money paths beside the week's walk: the numbers. Properties numbered by the window's proposal well
// beyond twenty, and a second firm, whose key is not its number, billed from the property window with an
// invoice, an offer ("Neues Angebot") and an order, each numbered in the firm's number.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/wizards/WizzardRechnungsErstellung.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace clerk;

// The way of the week's property step (OfficeWeekProperties.cpp): a person record with an address in a
// known street.
namespace officeweekproperties {
void newPersonRecord(QWidget* window, const QString& name, const QString& street, const QString& number);
} // namespace officeweekproperties

namespace officeweeknumbers {

constexpr int kProposed = 24;

QString probeName(int i)
{
    return QStringLiteral("Nummernprobe %1").arg(i, 2, 10, QLatin1Char('0'));
}

// The property whose occupant is that probe.
QString probeProperty(OfficeWeek& week, int i)
{
    return week
        .stored(
            QStringLiteral("SELECT O.NUMMER FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER WHERE P.NAME1 = "
                           "'%1'")
                .arg(probeName(i)))
        .toString();
}

// Answers every window that comes up modally while a button of the property window is pressed: "Neues
// Angebot" is taken with its firm as preset (the firm shown is remembered), the windows of the offer or
// order that follow are closed (their question to save answered with yes). The names of the windows, in
// order.
QStringList pressAnswering(OfficeWeek& week, QAbstractButton* button, QString& firmShown)
{
    EachModalAnswer answer([&](QWidget* modal) {
        if (modal->objectName() == u"DlgAngebot") {
            if (auto* firma = modal->findChild<TZPLookupEdit*>(QStringLiteral("CBFirma")))
                firmShown = firma->Text();
            clickButton(modal, "OK");
        } else {
            week.program.answer = mrYes;
            asTheProgram([&] { modal->close(); });
        }
    });
    const QSet<QWidget*> before = shownNow();
    click(button);
    (void)QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000);
    answer.Stop();
    QStringList asked = answer.Asked();
    // the order's window comes up beside the property window
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && w->inherits("TFOAuftrag")) {
            asked << w->objectName();
            week.program.answer = mrYes;
            asTheProgram([&] { w->close(); });
        }
    week.program.answer = mrNo;
    return asked;
}

// On the property window's page "Angebot" or "Aufträge" the new-item button, with the windows that follow
// answered; then F2. The firm the offer dialog showed, empty for an order.
QString newOfferOrOrder(OfficeWeek& week, QWidget* objekt, const char* page)
{
    EXPECT_TRUE(clickTab(objekt, QString::fromUtf8(page))) << page;
    QAbstractButton* neu = objekt->findChild<QAbstractButton*>(QStringLiteral("BtnAngebotNeu"));
    EXPECT_TRUE(neu && neu->isVisible()) << page;
    if (!neu) return {};
    QString firmShown;
    const QStringList asked = pressAnswering(week, neu, firmShown);
    EXPECT_FALSE(asked.isEmpty()) << page << ": nothing came up";
    bringToFront(objekt);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    return firmShown;
}

} // namespace officeweeknumbers

namespace officeweek {

using namespace officeweeknumbers;

void propertyNumbers(OfficeWeek& week)
{
    // a property for each probe, F5 in the property window taking the number it proposes
    QWidget* objekt = week.openFromMenu("MENObjekt", "TFOObjektAngebot");
    ASSERT_NE(objekt, nullptr);
    QStringList numbers;
    for (int i = 1; i <= kProposed; ++i) {
        newPersonRecord(objekt, probeName(i));
        EXPECT_TRUE(week.program.boxes.isEmpty()) << i << ": " << week.takeBoxes().join(u'\n').toStdString();
        const QString nummer = probeProperty(week, i);
        ASSERT_FALSE(nummer.isEmpty()) << probeName(i).toStdString() << " is stored";
        numbers << nummer;
    }
    week.screenshot(QStringLiteral("nummern-objekte"));
    closeWindow(objekt);

    // each a number of its own, none with "?", each the number of its own customer, whose person is the
    // occupant's
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), kProposed)
        << numbers.join(u' ').toStdString();
    for (const QString& nummer : numbers) {
        EXPECT_FALSE(nummer.contains(u'?')) << nummer.toStdString();
        EXPECT_LE(nummer.size(), 10) << nummer.toStdString();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM OBJEKT WHERE NUMMER CONTAINING '?'")).toInt(),
              0);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM KUNDE WHERE NUMMER CONTAINING '?'")).toInt(),
              0);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER JOIN "
                                   "KUNDE K ON K.NUMMER = O.KUNDE AND K.NUMMER = O.NUMMER AND K.PERSON = "
                                   "P.ID WHERE P.NAME1 STARTING WITH 'Nummernprobe'"))
            .toInt(),
        kProposed);
}

void firmNumbers(OfficeWeek& week)
{
    ASSERT_GT(week.firm, 0) << "the week's firm is set up first";
    ASSERT_FALSE(week.tariff.isEmpty()) << "the week's tariff is made first";
    const QString nummer = probeProperty(week, kProposed);
    ASSERT_FALSE(nummer.isEmpty()) << "the proposed numbers are walked first";

    // a property without a firm: its offer and order go to the firm with the lowest number, the week's
    ASSERT_EQ(week.stored(QStringLiteral("SELECT MIN(BEZEICHNUNG) FROM FIRMA")).toInt(), week.firm);
    {
        QWidget* objekt = week.propertyWindowOn(nummer);
        ASSERT_NE(objekt, nullptr);
        EXPECT_EQ(newOfferOrOrder(week, objekt, "Angebot"), QString::number(week.firm));
        newOfferOrOrder(week, objekt, "Aufträge");
        closeWindow(objekt);
    }
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(FIRMA || ' ' || LEFT(ANNR, %2)) FROM ANGEBOT WHERE OBJEKT = "
                                   "'%1'")
                        .arg(nummer)
                        .arg(QStringLiteral("%1/%2/").arg(week.year).arg(week.firm).size()))
            .toString(),
        QStringLiteral("%1 %2/%1/").arg(week.firm).arg(week.year));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(FIRMA) FROM AUFTRAG WHERE OBJEKT = '%1'").arg(nummer))
                  .toString(),
              QString::number(week.firm));

    // a second firm in "Firmenverwaltung": F5 proposes the number after the week's firm, and its key is
    // another
    QWidget* firmen = week.openFromMenu("MENFirma", "TFOFirma");
    ASSERT_NE(firmen, nullptr);
    officeweekproperties::newPersonRecord(firmen, QStringLiteral("Kehrbetrieb Zweigstelle"),
                                          QStringLiteral("Hauptplatz"), QStringLiteral("14"));
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("nummern-firma"));
    closeWindow(firmen);
    const QString zweite = QStringLiteral("FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE P.NAME1 = "
                                          "'Kehrbetrieb Zweigstelle'");
    const int firma = week.stored(QStringLiteral("SELECT F.BEZEICHNUNG ") + zweite).toInt();
    ASSERT_EQ(firma, week.firm + 1) << "the second firm stored";
    ASSERT_NE(week.stored(QStringLiteral("SELECT F.ID ") + zweite).toInt(), firma) << "its key is its number";

    // the property billed by the second firm: chosen on the master page by its number, a sweep service,
    // then on "Rechnungen" F6 and the invoice dialog up to December
    QWidget* objekt = week.propertyWindowOn(nummer);
    ASSERT_NE(objekt, nullptr);
    ASSERT_TRUE(clickTab(objekt, QStringLiteral("Stamm")));
    auto* firmaFeld = objekt->findChild<TZPDBLookupCombo*>(QStringLiteral("DBFirma"));
    ASSERT_NE(firmaFeld, nullptr);
    officeweekmoney::retype(firmaFeld, QString::number(firma));
    press(Qt::Key_Tab);
    EXPECT_EQ(firmaFeld->Text(), QString::number(firma));
    // the week's tariff typed into the new service row's tariff number, swept in December
    ASSERT_TRUE(clickTab(objekt, QStringLiteral("Leistungen")));
    press(Qt::Key_F6);
    click(objekt->findChild<QWidget*>(QStringLiteral("DBTarNr")));
    typeHere(week.tariff);
    press(Qt::Key_Return);
    click(objekt->findChild<QWidget*>(QStringLiteral("DBSchema")));
    press(Qt::Key_Plus);
    week.screenshot(QStringLiteral("nummern-leistung"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(week.stored(QStringLiteral("SELECT FIRMA FROM OBJEKT WHERE NUMMER = '%1'").arg(nummer)).toInt(),
              firma)
        << "the property keeps the firm's number";

    // the invoice run's property selection finds the property under the firm's number, and its list shows
    // that number as the property's firm
    {
        auto* wizard = qobject_cast<TWIZRechnungErstellen*>(
            week.openFromMenu("MENRechErstellen", "TWIZRechnungErstellen"));
        ASSERT_NE(wizard, nullptr);
        for (int page = 0; page < 6 && wizard->PM->ActivePage() != wizard->TSFilter; ++page)
            clickButton(wizard, "Weiter >");
        ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSFilter) << week.takeBoxes().join(u'\n').toStdString();
        officeweekmoney::retype(wizard->EDFirma, QString::number(firma));
        press(Qt::Key_Tab);
        for (int page = 0; page < 6 && wizard->PM->ActivePage() != wizard->TSListe; ++page) {
            if (wizard->PM->ActivePage() == wizard->TSRech)
                officeweekmoney::retype(wizard->EDBisMon, QStringLiteral("12"));
            clickButton(wizard, "Weiter >");
        }
        ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
        week.screenshot(QStringLiteral("nummern-rechnungslauf"));
        auto* liste = wizard->FRGrid ? wizard->FRGrid->findChild<QAbstractItemView*>() : nullptr;
        ASSERT_NE(liste, nullptr);
        QAbstractItemModel* zeilen = liste->model();
        EXPECT_EQ(zeilen->rowCount(), 1) << "the second firm's property alone";
        QStringList gezeigt;
        for (int c = 0; c < zeilen->columnCount(); ++c)
            gezeigt << zeilen->headerData(c, Qt::Horizontal).toString() + u'=' +
                           zeilen->index(0, c).data().toString().trimmed();
        EXPECT_TRUE(gezeigt.contains(QStringLiteral("Objekt=") + nummer)) << gezeigt.join(u' ').toStdString();
        EXPECT_TRUE(gezeigt.contains(QStringLiteral("Firma=%1").arg(firma)))
            << gezeigt.join(u' ').toStdString();
        closeWindow(wizard);
        bringToFront(objekt);
    }

    ASSERT_TRUE(clickTab(objekt, QStringLiteral("Rechnungen")));
    ModalAnswer erstellen([&](QWidget* modal) {
        EXPECT_TRUE(modal->windowTitle().startsWith(QStringLiteral("Rechnungserstellung")))
            << modal->windowTitle().toStdString();
        if (auto* monat = modal->findChild<QLineEdit*>(QStringLiteral("EDMonat")))
            officeweekmoney::retype(monat, QStringLiteral("12"));
        week.screenshot(QStringLiteral("nummern-rechnung"));
        clickButton(modal, "OK");
    });
    press(Qt::Key_F6);
    EXPECT_TRUE(erstellen.Given()) << "no invoice dialog";
    bringToFront(objekt);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE "
                       "OA.OBJEKT = '%1' AND R.JAHR = %2")
            .arg(nummer)
            .arg(week.year);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(R.FIRMA || ' ' || R.RENR)") + rechnung).toString(),
              QStringLiteral("%1 %2/%1/000001").arg(firma).arg(week.year));

    // "Neues Angebot" presets the property's new firm at once, and the order takes it too
    EXPECT_EQ(newOfferOrOrder(week, objekt, "Angebot"), QString::number(firma));
    newOfferOrOrder(week, objekt, "Aufträge");
    closeWindow(objekt);
    EXPECT_EQ(week.stored(QStringLiteral(
                              "SELECT LIST(LEFT(ANNR, %3)) FROM ANGEBOT WHERE OBJEKT = '%1' AND FIRMA = %2")
                              .arg(nummer)
                              .arg(firma)
                              .arg(QStringLiteral("%1/%2/").arg(week.year).arg(firma).size()))
                  .toString(),
              QStringLiteral("%1/%2/").arg(week.year).arg(firma));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG WHERE OBJEKT = '%1' AND FIRMA = %2")
                              .arg(nummer)
                              .arg(firma))
                  .toInt(),
              1);
    // no header of the week carries a firm's key
    EXPECT_EQ(week.stored(QStringLiteral(
                              "SELECT (SELECT COUNT(*) FROM RECHNUNG R WHERE NOT EXISTS (SELECT 1 FROM "
                              "FIRMA F WHERE F.BEZEICHNUNG = R.FIRMA)) + (SELECT COUNT(*) FROM ANGEBOT A "
                              "WHERE NOT EXISTS (SELECT 1 FROM FIRMA F WHERE F.BEZEICHNUNG = A.FIRMA)) + "
                              "(SELECT COUNT(*) FROM AUFTRAG A WHERE NOT EXISTS (SELECT 1 FROM FIRMA F "
                              "WHERE F.BEZEICHNUNG = A.FIRMA)) FROM RDB$DATABASE"))
                  .toInt(),
              0);
}

} // namespace officeweek
