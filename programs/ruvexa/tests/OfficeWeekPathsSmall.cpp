// The smaller money paths beside the week's walk: tariffs made one after the other in one window, the
// pages of the invoice runs, the payment entry's date, work paid on site billed on its own and the journals
// of the menu "FIBU", each through the windows a clerk uses and checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormAusbuchen.h"
#include "billing/wizards/WizardRechnungVorschreibung.h"
#include "billing/wizards/WizzardRechnungsErstellung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "tariffs/documentwindows/FormAuftrag.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace clerk;

namespace {

// The texts of the labels a page shows.
QStringList shownTexts(QWidget* page)
{
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->isVisible()) texts << label->text();
    return texts;
}

// An up-down beside the edit that shows its number: only its arrows are seen, and an arrow (the upper
// one clicked near the upper right corner, the lower one near the lower right corner, whichever can still
// step) steps the edit's number by one.
void arrowsOnly(QSpinBox* upDown, QLineEdit* edit)
{
    SCOPED_TRACE(upDown->objectName().toStdString());
    ASSERT_TRUE(upDown->isVisible());
    QLineEdit* ownField = upDown->findChild<QLineEdit*>();
    ASSERT_NE(ownField, nullptr);
    EXPECT_FALSE(ownField->isVisible()) << "the up-down shows a sliver of its number";
    EXPECT_EQ(edit->text(), QString::number(upDown->value()));
    const int before = upDown->value();
    const bool up = before < upDown->maximum();
    click(upDown, QPoint(upDown->width() - 4, up ? 3 : upDown->height() - 4));
    const int after = up ? before + 1 : before - 1;
    EXPECT_EQ(upDown->value(), after);
    EXPECT_EQ(edit->text(), QString::number(after));
}

} // namespace

namespace officeweek {

// F5, number, name, F2 twice in the same window, then a third time keeping the name the window proposes:
// each tariff's sweep-book and invoice texts are its own name, not the one made before it.
void tariffsOneAfterAnother(OfficeWeek& week)
{
    QWidget* window = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
    ASSERT_NE(window, nullptr);
    const struct
    {
        const char* nummer;
        const char* name; // nullptr: the proposed name is kept
    } tarife[] = {{"KS1", "Kehrung Gewerbe"}, {"KS2", "Abgasmessung"}, {"KS3", nullptr}};
    for (const auto& tarif : tarife) {
        SCOPED_TRACE(tarif.nummer);
        press(Qt::Key_F5);
        typeHere(QString::fromLatin1(tarif.nummer));
        QWidget* name = window->findChild<QWidget*>(QStringLiteral("EDNAME"));
        ASSERT_NE(name, nullptr);
        // the new tariff's texts are empty until it is stored; the name is the last one's, proposed
        for (const char* text : {"EDNAMEKEHRBUCH", "EDNAMERECH"}) {
            auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(text));
            ASSERT_NE(edit, nullptr) << text;
            EXPECT_TRUE(edit->text().isEmpty()) << text << ": " << edit->text().toStdString();
        }
        if (tarif.name) officeweekmoney::retype(name, QString::fromUtf8(tarif.name));
        press(Qt::Key_F2);
        EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    }
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(TRIM(TARIFNR) || ':' || NAME || ':' || NAMEKEHRBUCH || ':' "
                                   "|| NAMERECH, ' | ') FROM (SELECT TARIFNR, NAME, NAMEKEHRBUCH, NAMERECH "
                                   "FROM TARIF WHERE TARIFNR IN ('KS1', 'KS2', 'KS3') ORDER BY TARIFNR)"))
            .toString(),
        QStringLiteral("KS1:Kehrung Gewerbe:Kehrung Gewerbe:Kehrung Gewerbe | "
                       "KS2:Abgasmessung:Abgasmessung:Abgasmessung | "
                       "KS3:Abgasmessung:Abgasmessung:Abgasmessung"));
    closeWindow(window);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

// "Rechnungen erstellen" and "Vorschreibungen erstellen" up to their billing page and list, without a run:
// the page's text names the box it has, the invoice circle reads as a number with its arrows beside it,
// and an empty list of advance invoices says why.
void invoiceRunPages(OfficeWeek& week)
{
    {
        auto* wizard = qobject_cast<TWIZRechnungErstellen*>(
            week.openFromMenu("MENRechErstellen", "TWIZRechnungErstellen"));
        ASSERT_NE(wizard, nullptr);
        for (int page = 0; page < 4 && wizard->PM->ActivePage() != wizard->TSRech; ++page)
            clickButton(wizard, "Weiter >");
        ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSRech) << week.takeBoxes().join(u'\n').toStdString();
        week.screenshot(QStringLiteral("rechnungslauf-parameter"));
        const QStringList texts = shownTexts(wizard->TSRech);
        EXPECT_FALSE(texts.join(u'\n').contains(QStringLiteral("Abrechnungsmonat einhalten")))
            << texts.join(u'\n').toStdString();
        EXPECT_TRUE(texts.join(u'\n').contains(QStringLiteral("\"Abrechnungsmodus ignorieren\"")))
            << texts.join(u'\n').toStdString();
        EXPECT_TRUE(wizard->CBNachAbrModus->isVisible());
        EXPECT_EQ(wizard->CBNachAbrModus->text(), QStringLiteral("Abrechnungsmodus ignorieren"));
        arrowsOnly(wizard->UDKreis, wizard->EDKreis);
        arrowsOnly(wizard->UpDownBisMon, wizard->EDBisMon);
        closeWindow(wizard);
    }

    auto* wizard = qobject_cast<TWIZRechnungVorschreibung*>(
        week.openFromMenu("MENVorschreibung", "TWIZRechnungVorschreibung"));
    ASSERT_NE(wizard, nullptr);
    for (int page = 0; page < 4 && wizard->PM->ActivePage() != wizard->TSRech; ++page)
        clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSRech) << week.takeBoxes().join(u'\n').toStdString();
    for (QSpinBox* upDown : {wizard->UDKreis, wizard->UDKreis2, wizard->UDKreis3, wizard->UDKreis4})
        EXPECT_FALSE(upDown->findChild<QLineEdit*>()->isVisible()) << upDown->objectName().toStdString();
    // The week's properties are billed by another mode than the quarter's (a new property's mode).
    const QString modi =
        week.stored(QStringLiteral("SELECT LIST(DISTINCT MODUS) FROM OBJEKT_JAHR WHERE JAHR = %1 "
                                   "AND OBJEKT IN ('%2', '%3')")
                        .arg(week.year)
                        .arg(week.properties.value(0), week.properties.value(1)))
            .toString();
    ASSERT_FALSE(modi.split(u',').contains(QStringLiteral("3"))) << modi.toStdString();
    EXPECT_TRUE(wizard->RBQuartal->isChecked());
    EXPECT_TRUE(wizard->CBNurModus->isChecked());
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("vorschreibung-leer"));
    EXPECT_TRUE(wizard->LblNurModus->isVisible()) << "the empty list says nothing";
    EXPECT_TRUE(
        wizard->LblNurModus->text().contains(QStringLiteral("Ausschließlich folgende Rechnungen erstellen")))
        << wizard->LblNurModus->text().toStdString();
    EXPECT_FALSE(wizard->BtnErstellen->isEnabled());
    // the clerk unticks the box: the properties are listed and the list says nothing more
    clickButton(wizard, "< Zurück");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSRech);
    click(wizard->CBNurModus, QPoint(8, wizard->CBNurModus->height() / 2));
    EXPECT_FALSE(wizard->CBNurModus->isChecked());
    clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_FALSE(wizard->LblNurModus->isVisible());
    EXPECT_TRUE(wizard->BtnErstellen->isEnabled()) << "the properties are listed";
    closeWindow(wizard);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

// "Zahlungseingang" proposes the working day before today as the payment date: the bank statement the
// clerk posts from is the day before's, a Monday's the Friday's.
void paymentDateProposed(OfficeWeek& week)
{
    auto* eingang = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
    ASSERT_NE(eingang, nullptr);
    QDate tag = QDate::currentDate().addDays(-1);
    while (tag.dayOfWeek() >= Qt::Saturday)
        tag = tag.addDays(-1);
    // a walk past midnight opened the window on the next day
    EXPECT_TRUE(eingang->EDDatum->date() == tag ||
                eingang->EDDatum->date() == TFOAusbuchen::StartDatum(week.firstDay))
        << eingang->EDDatum->date().toString(Qt::ISODate).toStdString();
    EXPECT_LT(eingang->EDDatum->date(), QDate::currentDate());
    EXPECT_LT(eingang->EDDatum->date().dayOfWeek(), int(Qt::Saturday));
    closeWindow(eingang);
    week.takeBoxes();
}

// Work on the second property paid on site ("Barinkasso"), billed from the order window while the run's
// invoice of the property is still open: the order gets a cash invoice of its own through "Neue Rechnung
// erstellen"; the run's invoice, which the customer pays otherwise, keeps its one line.
void orderPaidOnSite(OfficeWeek& week)
{
    ASSERT_EQ(week.properties.size(), 2) << "the properties are made first";
    ASSERT_FALSE(week.tariff.isEmpty()) << "the tariff is made first";
    // a property whose invoice of the run is still open: neither printed nor taken into the accounts
    const auto laufRechnungVon = [&week](const QString& objekt) {
        return QStringLiteral(
                   " FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE OA.OBJEKT = "
                   "'%1' AND R.JAHR = %2 AND R.EXTRARECHNUNG = 'N'")
            .arg(objekt)
            .arg(week.year);
    };
    QString objekt;
    for (const QString& nummer : {week.properties.value(1), week.properties.value(0)})
        if (objekt.isEmpty() &&
            week.stored(QStringLiteral("SELECT COUNT(*)") + laufRechnungVon(nummer) +
                        QStringLiteral(" AND R.UEBERNOMMEN = 'N' AND R.DRUCKSTATUS = 0 AND R.STATUS <> '7'"))
                    .toInt() == 1)
            objekt = nummer;
    ASSERT_FALSE(objekt.isEmpty()) << "no property with an open invoice of the run";
    const QString laufRechnung = laufRechnungVon(objekt);
    const QString laufZeilen =
        QStringLiteral("SELECT COUNT(*) FROM LEISTUNGSABRECHNUNG L WHERE L.RECHNUNG = (SELECT R.ID") +
        laufRechnung + QStringLiteral(")");
    const int zeilenVorher = week.stored(laufZeilen).toInt();
    const QString betrag = QStringLiteral("SELECT ROUND(R.RECHNUNGSBETRAG * 100)") + laufRechnung;
    const int betragVorher = week.stored(betrag).toInt();

    QWidget* window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);
    TFOAuftrag* auftrag = nullptr;
    officeweekcash::newOrderOnTariff(week, window, auftrag);
    ASSERT_NE(auftrag, nullptr);
    ASSERT_TRUE(clickTab(auftrag->PageControl, QStringLiteral("Abrechnung")));
    officeweekmoney::retype(auftrag->DBBezahlt, QStringLiteral("62,40"));
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("auftrag-barinkasso"));
    // billed on its own beside the open invoice: the invoice dialog comes up
    officeweekcash::billOnItsOwn(week, auftrag, window, QStringLiteral("auftrag-barinkasso-rechnung"));
    if (::testing::Test::HasFatalFailure()) return;

    const QString rechnung =
        QStringLiteral(
            " FROM RECHNUNG R JOIN AUFTRAG A ON A.RECHNUNGID = R.ID WHERE A.OBJEKT = '%1' AND A.JAHR = %2")
            .arg(objekt)
            .arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + rechnung).toInt(), 1) << "the order's invoice";
    EXPECT_EQ(week.stored(QStringLiteral(
                              "SELECT A.STATUS || ':' || R.EXTRARECHNUNG || ':' || R.ZAHLUNGSART || ':' || "
                              "ROUND(R.RECHNUNGSBETRAG * 100)") +
                          rechnung)
                  .toString(),
              QStringLiteral("6:J:2:6240"))
        << "\"Auftrag direkt verrechnet\", a cash invoice of its own";
    EXPECT_NE(week.stored(QStringLiteral("SELECT R.ID") + rechnung),
              week.stored(QStringLiteral("SELECT R.ID") + laufRechnung));
    EXPECT_EQ(week.stored(laufZeilen).toInt(), zeilenVorher) << "the run's invoice took no line of the order";
    EXPECT_EQ(week.stored(betrag).toInt(), betragVorher);
}

// The menu "FIBU" names each report once, by the name of the report it prints.
void fibuJournals(OfficeWeek& week)
{
    QStringList reports;
    for (int i = 1; i <= 10; ++i) {
        QAction* item = week.program.MainWindow()->MenuItem(QStringLiteral("MENFIBUJournal%1").arg(i));
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->text(),
                  week.stored(QStringLiteral("SELECT WERT FROM OPTIONS WHERE NAME = 'REP_FIBU%1'").arg(i))
                      .toString())
            << i;
        reports << item->text();
    }
    EXPECT_EQ(QSet<QString>(reports.begin(), reports.end()).size(), reports.size())
        << reports.join(u", ").toStdString();
    EXPECT_TRUE(reports.contains(QStringLiteral("Buchungsjournal"))) << reports.join(u", ").toStdString();
}

} // namespace officeweek
