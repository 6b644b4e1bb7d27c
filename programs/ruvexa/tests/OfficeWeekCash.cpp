// The office week's cash order: work paid in cash on site, entered through the windows a clerk uses and
// checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/printwizards/WizardRechnungsListe.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormBasisRechnung.h"
#include "billing/windows/FormRechnung.h"
#include "billing/windows/FrameRechNr.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "tariffs/documentwindows/FormAuftrag.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// "Rechnungsverwaltung" on the invoice of that number of the week's firm and year.
TFORechnung* invoiceWindowOn(OfficeWeek& week, const QString& rechnr)
{
    auto* window = qobject_cast<TFORechnung*>(week.openFromMenu("MENRechnung", "TFORechnung"));
    if (!window) return nullptr;
    officeweekmoney::retype(window->FRRechNr->EDJahr, QString::number(week.year));
    press(Qt::Key_Tab);
    officeweekmoney::retype(window->FRRechNr->EDFirma, QString::number(week.firm));
    press(Qt::Key_Tab);
    officeweekmoney::retype(window->FRRechNr->EDRechNr, rechnr);
    press(Qt::Key_Tab);
    return window;
}

// Picks the choice of a radio group by its caption, on the caption as the clerk clicks it.
void choose(QWidget* group, const char* caption)
{
    QRadioButton* choice = nullptr;
    for (QRadioButton* button : group->findChildren<QRadioButton*>())
        if (button->text() == QString::fromUtf8(caption)) choice = button;
    ASSERT_NE(choice, nullptr) << caption;
    click(choice, QPoint(10, choice->height() / 2));
    EXPECT_TRUE(choice->isChecked()) << caption;
}

// A new order on the property window's orders page, which opens in the order window, with one line on the
// week's tariff; a template offered for it is not taken. Null when it did not come.
void newOrderOnTariff(OfficeWeek& week, QWidget* propertyWindow, TFOAuftrag*& auftrag)
{
    auftrag = nullptr;
    ASSERT_TRUE(clickTab(propertyWindow, QStringLiteral("Aufträge")))
        << week.takeBoxes().join(u'\n').toStdString();
    QAbstractButton* neu = buttonWithHint(propertyWindow, QStringLiteral("Erstellt ein neues Angebot"));
    ASSERT_NE(neu, nullptr);
    const QSet<QWidget*> before = shownNow();
    {
        ModalAnswer vorlage([](QWidget* modal) { asTheProgram([modal] { modal->close(); }); });
        click(neu);
        EXPECT_FALSE(vorlage.Given()) << "no templates in a new installation";
    }
    auto* window = newWindow<TFOAuftrag>(before, 30000);
    ASSERT_NE(window, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(window);
    ASSERT_TRUE(clickTab(window->PageControl, QStringLiteral("Einzelpositionen")));
    click(window->BtnZeileNeu);
    QWidget* tarifnr = window->ZeilenEdit(window->Spalte(QStringLiteral("LblTarifnr")));
    ASSERT_NE(tarifnr, nullptr);
    ASSERT_TRUE(window->FCTarifNr->isVisible() || tarifnr->hasFocus())
        << week.takeBoxes().join(u'\n').toStdString();
    typeHere(week.tariff);
    press(Qt::Key_Tab);
    auftrag = window;
}

// "Auftrag verrechnen" in the order window, answered in "Neue Rechnung erstellen" with OK (the dialog taken
// as a screenshot under the name given); the order window hides, the property window closes saving.
void billOnItsOwn(OfficeWeek& week, TFOAuftrag* auftrag, QWidget* propertyWindow, const QString& screenshot)
{
    {
        QString titel;
        ModalAnswer neueRechnung([&](QWidget* modal) {
            titel = modal->windowTitle();
            week.screenshot(screenshot);
            clickButton(modal, "OK");
        });
        click(auftrag->BtnUebernehmen);
        ASSERT_TRUE(neueRechnung.Given()) << "no invoice dialog\n"
                                          << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_EQ(titel, QStringLiteral("Neue Rechnung erstellen"));
    }
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    // the order window only hides; the order is saved with the property window
    asTheProgram([auftrag] { auftrag->close(); });
    EXPECT_TRUE(QTest::qWaitFor([auftrag] { return !auftrag->isVisible(); }));
    week.program.answer = mrYes;
    asTheProgram([propertyWindow] { propertyWindow->close(); });
    week.program.answer = mrNo;
    week.takeBoxes();
}

} // namespace officeweekcash

using namespace officeweekcash;

namespace officeweek {

void cashInvoice(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty()) << "the properties are made first";
    ASSERT_FALSE(week.tariff.isEmpty()) << "the tariff is made first";
    const QString objekt = week.properties.first();
    const QString rechnungen =
        QStringLiteral(" FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID "
                       "WHERE OA.OBJEKT = '%1' AND R.JAHR = %2")
            .arg(objekt)
            .arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + rechnungen).toInt(), 1) << "the run's invoice";

    // The run's invoice of the property went out as PDF from the preview, which marks it exported and
    // counts it printed once; the clerk takes it into the accounts ("Rechnung ins Soll übernehmen"), so that
    // later work of the property is not added to it but billed on an invoice of its own.
    {
        const QString rechnr = week.stored(QStringLiteral("SELECT R.RECHNR") + rechnungen).toString();
        TFORechnung* verwaltung = invoiceWindowOn(week, rechnr);
        ASSERT_NE(verwaltung, nullptr);
        ASSERT_TRUE(verwaltung->BtnUebernehmen->isVisible() && verwaltung->BtnUebernehmen->isEnabled())
            << week.takeBoxes().join(u'\n').toStdString();
        click(verwaltung->BtnUebernehmen);
        week.program.answer = mrYes;
        closeWindow(verwaltung);
        week.program.answer = mrNo;
        const QStringList boxes = week.takeBoxes();
        ASSERT_EQ(
            week.stored(QStringLiteral("SELECT R.UEBERNOMMEN || ':' || R.DRUCKSTATUS || ':' || R.STATUS") +
                        rechnungen)
                .toString(),
            QStringLiteral("J:1:A"))
            << "taken over, exported as the print step left it\n"
            << boxes.join(u'\n').toStdString();
    }

    QWidget* window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);

    // a new order on the property's orders page with one line on the week's tariff
    TFOAuftrag* auftrag = nullptr;
    officeweekcash::newOrderOnTariff(week, window, auftrag);
    ASSERT_NE(auftrag, nullptr);
    week.screenshot(QStringLiteral("auftrag-zeile"));

    // paid in cash on site: the gross amount
    ASSERT_TRUE(clickTab(auftrag->PageControl, QStringLiteral("Abrechnung")));
    officeweekmoney::retype(auftrag->DBBezahlt, QStringLiteral("62,40"));
    press(Qt::Key_Tab);
    week.screenshot(QStringLiteral("auftrag-bar"));

    // billed on its own: the property's invoice is printed, so the invoice dialog comes up; paid on site, it
    // is a cash invoice ("Bar"), not one to collect from the customer's account
    billOnItsOwn(week, auftrag, window, QStringLiteral("auftrag-rechnung"));
    if (::testing::Test::HasFatalFailure()) return;

    // the order with its cash payment and its line of 52,00 net on the tariff, billed directly with an
    // invoice of its own: 52,00 net, 20 % VAT, 62,40 gross, just what was paid, so no cash difference line
    const QString auftragSql =
        QStringLiteral(" FROM AUFTRAG WHERE OBJEKT = '%1' AND JAHR = %2").arg(objekt).arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + auftragSql).toInt(), 1)
        << "the order saved with the property window";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT STATUS || ':' || ROUND(BEZAHLT * 100) || ':' || KUNDE") +
                          auftragSql)
                  .toString()
                  .trimmed(),
              QStringLiteral("6:6240:%1").arg(week.customers.value(0)))
        << "\"Auftrag direkt verrechnet\"";
    EXPECT_EQ(week.stored(QStringLiteral(
                              "SELECT LIST(TRIM(W.TARIF) || ':' || ROUND(W.HLPREIS * 100) || ':' || "
                              "ROUND(W.ANZAHL)) FROM ARBEIT W JOIN AUFTRAG A ON A.ID = W.AUFTRAGID WHERE "
                              "A.OBJEKT = '%1' AND A.JAHR = %2")
                              .arg(objekt)
                              .arg(week.year))
                  .toString(),
              QStringLiteral("%1:5200:1").arg(week.tariff));
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG R JOIN AUFTRAG A ON A.RECHNUNGID = R.ID WHERE A.OBJEKT = '%1' AND "
                       "A.JAHR = %2")
            .arg(objekt)
            .arg(week.year);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + rechnung).toInt(), 1) << "the order's invoice";
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT R.KUNDE || ':' || R.FIRMA || ':' || R.EXTRARECHNUNG || ':' || "
                                   "ROUND(R.NETTOBETRAG * 100) || ':' || ROUND(R.UST * 100) || ':' || "
                                   "ROUND(R.RECHNUNGSBETRAG * 100) || ':' || "
                                   "IIF(R.DATUM = CAST('TODAY' AS DATE), 'heute', R.DATUM) || ':' || "
                                   "R.ZAHLUNGSART") +
                    rechnung)
            .toString(),
        QStringLiteral("%1:%2:J:5200:1040:6240:heute:2").arg(week.customers.value(0)).arg(week.firm));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(TRIM(L.TARIF) || ':' || ROUND(L.HLPREIS * 100), ' ') FROM "
                                   "LEISTUNGSABRECHNUNG L WHERE L.RECHNUNG = (SELECT R.ID") +
                    rechnung + QStringLiteral(")"))
            .toString(),
        QStringLiteral("%1:5200").arg(week.tariff));
    EXPECT_NE(week.stored(QStringLiteral("SELECT R.RENR") + rechnung),
              week.stored(QStringLiteral("SELECT R.RENR") + rechnungen +
                          QStringLiteral(" AND R.EXTRARECHNUNG = 'N'")))
        << "not added to the run's invoice";

    // the 62,40 paid on site go in as a payment into the cash box ("Kassa") on the order's invoice
    const QString rechnr = week.stored(QStringLiteral("SELECT R.RECHNR") + rechnung).toString();
    auto* eingang = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
    ASSERT_NE(eingang, nullptr);
    click(eingang->RBKassa, QPoint(10, eingang->RBKassa->height() / 2));
    ASSERT_TRUE(eingang->RBKassa->isChecked());
    officeweekmoney::retype(eingang->EDJahr, QString::number(week.year));
    press(Qt::Key_Tab);
    ASSERT_TRUE(eingang->EDFirma->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QString::number(week.firm));
    press(Qt::Key_Tab);
    ASSERT_TRUE(eingang->EDRechNr->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(rechnr);
    press(Qt::Key_Return);
    ASSERT_TRUE(eingang->PARechnung->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
    // the window offers what the customer owes in all; the clerk enters what was paid for this invoice
    ASSERT_TRUE(eingang->EDBetrag->hasFocus());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("62,40"));
    press(Qt::Key_Return);
    EXPECT_TRUE(eingang->PARechnung->isHidden()) << week.takeBoxes().join(u'\n').toStdString();
    week.program.answer = mrYes;
    closeWindow(eingang);
    week.program.answer = mrNo;
    week.takeBoxes();

    // taken into the accounts and paid up by one payment from the cash box: nothing left to collect or dun
    const QString konto =
        QStringLiteral(" FROM RECHNUNGSKONTO RK WHERE RK.ID = (SELECT R.ID") + rechnung + QStringLiteral(")");
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT ROUND(RK.SOLL * 100) || ':' || ROUND(RK.HABEN * 100) || ':' || "
                                   "ROUND(RK.OFFEN * 100)") +
                    konto)
            .toString(),
        QStringLiteral("6240:6240:0"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(B.SOLLKTO || ':' || ROUND(B.BRUTTO * 100)) FROM BUCHUNG B "
                                   "WHERE B.BUCHUNGSART = 'zz' AND B.HABENKTO = 159 AND B.RECHNUNG = "
                                   "(SELECT R.ID") +
                    rechnung + QStringLiteral(")"))
            .toString(),
        QStringLiteral("153:6240"));

    // "Rechnungen drucken" for the extra invoices of all invoices, taken over or not: the order's alone
    const QSet<QWidget*> vorDruck = shownNow();
    QAction* drucken = week.program.MainWindow()->MenuItem(QStringLiteral("MENDruckRechnung"));
    ASSERT_NE(drucken, nullptr);
    asTheProgram([&] { drucken->trigger(); });
    auto* auswahl = newWindow<TWIZRechnungsListe>(vorDruck, 30000);
    ASSERT_NE(auswahl, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(auswahl);
    choose(auswahl->RGAuswahl, "Alle Rechnungen");
    for (int page = 0; page < 4 && !auswahl->RBExtra->isVisible(); ++page)
        clickButton(auswahl, "Weiter >");
    ASSERT_TRUE(auswahl->RBExtra->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
    choose(auswahl->RBExtra, "Nur Extrarechnungen");
    const QString text = officeweekmoney::printed(week, auswahl, vorDruck, QStringLiteral("Barrechnung"));
    week.takeBoxes();
    ASSERT_FALSE(text.isEmpty()) << "no invoice printed";
    EXPECT_EQ(text.count(u'\f'), 1) << "the order's invoice alone\n" << text.toStdString();
    const auto name = [&](const QString& sql) { return week.stored(sql).toString().trimmed(); };
    const QStringList erwartet{
        name(QStringLiteral("SELECT P.NAME1 FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE "
                            "F.BEZEICHNUNG = %1")
                 .arg(week.firm)),
        name(QStringLiteral(
                 "SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE K.NUMMER = '%1'")
                 .arg(week.customers.value(0))),
        QStringLiteral("Rechnung Nr. ") + name(QStringLiteral("SELECT R.RENR") + rechnung),
        name(QStringLiteral("SELECT W.BEZEICHNUNG FROM ARBEIT W JOIN AUFTRAG A ON A.ID = W.AUFTRAGID WHERE "
                            "A.OBJEKT = '%1' AND A.JAHR = %2")
                 .arg(objekt)
                 .arg(week.year)),
        QStringLiteral("52,00"),
        QStringLiteral("10,40"),
        QStringLiteral("62,40"),
        // a cash invoice: due as the form says for invoices not collected from the account
        QStringLiteral("Fällig bis"),
    };
    for (const QString& wert : erwartet) {
        EXPECT_FALSE(wert.isEmpty());
        EXPECT_TRUE(text.contains(wert)) << wert.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("abgebucht"))) << "not collected\n" << text.toStdString();
}

} // namespace officeweek
