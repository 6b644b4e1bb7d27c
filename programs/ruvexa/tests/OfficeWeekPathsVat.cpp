// The money paths beside the week's walk: VAT at 10 %. A revenue account of 10 % made in "Allgemeine
// Daten", a tariff of the reduced rate on it made in the tariff window, a line of it put on an invoice of
// the run in "Rechnungsverwaltung" (paid by transfer there), the invoices printed from "Rechnungen
// drucken" as PDF: each states the tax per rate, the slip goes to the firm's account and name, the direct
// debit has no slip, both count as printed; taken over, the reduced tax is booked on the VAT account of
// 10 %.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/printwizards/WizardRechnungsListe.h"
#include "billing/windows/FormRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/masterdata/FormAllgemein.h"

#include <QAction>
#include <QRegularExpression>
#include <QTest>

using namespace clerk;

namespace officeweekvat {

// Text typed where the focus is, key by key; an umlaut is a key of its own with its text, as a German
// keyboard sends it.
void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text)
        asTheProgram([&] {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, target, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, key, QString(c), Qt::NoModifier);
        });
}

// The text of a combo box replaced as the clerk types it, then left with Tab.
void typeChoice(TZPCustomBox* box, const QString& text)
{
    click(box->InnerEdit());
    press(Qt::Key_A, Qt::ControlModifier);
    typeText(box->InnerEdit(), text);
    press(Qt::Key_Tab);
}

} // namespace officeweekvat

namespace officeweek {

void vatTenPercent(OfficeWeek& week)
{
    ASSERT_EQ(week.customers.size(), 2) << "the week's customers";
    ASSERT_GT(week.firm, 0);

    // A new installation has the accounts of 10 %; the clerk makes a revenue account of his own for wood
    // stoves in "Allgemeine Daten": with "Ust" and 10 % its tax account is the one of 10 %.
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(X, ' ') FROM (SELECT K.NUMMER || ':' || K.KONTOART || "
                                   "':' || COALESCE(U.NUMMER, '-') AS X FROM KONTONAME K LEFT JOIN "
                                   "KONTONAME U ON U.ID = K.USTKONTO WHERE K.UST_PROZ = 10 ORDER BY 1)"))
            .toString(),
        QStringLiteral("3510:11:- 4015:1:3510"));
    {
        auto* allgemein = qobject_cast<TFOAllgemein*>(week.openFromMenu("MENAllgemein", "TFOAllgemein"));
        ASSERT_NE(allgemein, nullptr);
        ASSERT_TRUE(clickTab(allgemein->PageControl(), QStringLiteral("Buchhaltungskonten")));
        QString steuerkonto;
        ModalAnswer neu([&](QWidget* modal) {
            typeInto(modal->findChild<QWidget*>(QStringLiteral("EDNummer")), QStringLiteral("4016"));
            click(modal->findChild<QWidget*>(QStringLiteral("EDBezeichnung")));
            officeweekvat::typeText(QApplication::focusWidget(), QStringLiteral("Erlöse Holzfeuerung"));
            auto* art = modal->findChild<TZPComboBox*>(QStringLiteral("CBKontoart"));
            auto* prozent = modal->findChild<TZPComboBox*>(QStringLiteral("CBUstProz"));
            auto* ust = modal->findChild<TZPLookupEdit*>(QStringLiteral("EDUstKonto"));
            ASSERT_TRUE(art && prozent && ust);
            officeweekvat::typeChoice(art, QStringLiteral("Erlöskonto"));
            clickButton(modal, "Ust");
            officeweekvat::typeChoice(prozent, QStringLiteral("10"));
            steuerkonto = ust->Text();
            week.screenshot(QStringLiteral("ust10-konto"));
            clickButton(modal, "OK");
        });
        clickButton(allgemein, "Einfügen");
        ASSERT_TRUE(neu.Given()) << "no account dialog";
        EXPECT_EQ(steuerkonto, QStringLiteral("3510 Umsatzsteuer 10%"));
        bringToFront(allgemein);
        press(Qt::Key_F2);
        closeWindow(allgemein);
        week.takeBoxes();
    }
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT K.BEZEICHNUNG || ':' || K.KONTOART || ':' || CAST(K.UST_PROZ AS "
                                   "INTEGER) || ':' || U.NUMMER FROM KONTONAME K JOIN KONTONAME U ON U.ID "
                                   "= K.USTKONTO WHERE K.NUMMER = '4016'"))
            .toString(),
        QStringLiteral("Erlöse Holzfeuerung:1:10:3510"));

    // The tariff of 10 % on that revenue account.
    {
        QWidget* window = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(window, nullptr);
        press(Qt::Key_F5);
        typeHere(QStringLiteral("KW10"));
        typeInto(window->findChild<QWidget*>(QStringLiteral("EDNAME")), QStringLiteral("Kehrung Holzofen"));
        auto* konto = window->findChild<TZPDBLookupCombo*>(QStringLiteral("EDKONTONAME"));
        ASSERT_NE(konto, nullptr);
        officeweekvat::typeChoice(konto, QStringLiteral("Erlöse Holzfeuerung"));
        EXPECT_EQ(konto->Text(), QStringLiteral("Erlöse Holzfeuerung"));
        week.screenshot(QStringLiteral("ust10-tarif"));
        EXPECT_TRUE(clickTab(window, QStringLiteral("Preise")));
        press(Qt::Key_F6);
        typeHere(QStringLiteral("40"));
        press(Qt::Key_Return);
        press(Qt::Key_F2);
        EXPECT_TRUE(week.takeBoxes().isEmpty());
        closeWindow(window);
        week.takeBoxes();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT K.NUMMER || ':' || CAST(K.UST_PROZ AS INTEGER) || ':' || "
                                         "U.NUMMER FROM TARIF T JOIN KONTONAME K ON K.ID = T.KONTONAME JOIN "
                                         "KONTONAME U ON U.ID = K.USTKONTO WHERE T.TARIFNR = 'KW10'"))
                  .toString(),
              QStringLiteral("4016:10:3510"));
    EXPECT_EQ(
        week.stored("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = 'KW10' AND HAUPTBETRAG = 40").toInt(), 1);

    // The second customer's invoice of the run gets a line of it and is paid by transfer.
    const QString moser = week.customers.value(1);
    // The run's invoice is the customer's first: work paid on site may have got one of its own since.
    const QString rechnung =
        QStringLiteral(" FROM RECHNUNG R WHERE R.ID = (SELECT MIN(ID) FROM RECHNUNG WHERE KUNDE = '%1' AND "
                       "JAHR = %2 AND FIRMA = %3)")
            .arg(moser)
            .arg(week.year)
            .arg(week.firm);
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + rechnung).toInt(), 1) << "the run's invoice";
    const QString rechnr = week.stored(QStringLiteral("SELECT R.RECHNR") + rechnung).toString();
    const int rechID = week.stored(QStringLiteral("SELECT R.ID") + rechnung).toInt();
    {
        TFORechnung* window = officeweekcash::invoiceWindowOn(week, rechnr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(clickTab(window->PageControl, QStringLiteral("Einzelpositionen")))
            << week.takeBoxes().join(u'\n').toStdString();
        ASSERT_TRUE(window->BtnZeileNeu->isEnabled()) << "the invoice is open to changes";
        click(window->BtnZeileNeu);
        QWidget* tarifnr = window->ZeilenEdit(window->Spalte(QStringLiteral("LblTarifnr")));
        ASSERT_NE(tarifnr, nullptr);
        ASSERT_TRUE(window->FCTarifNr->isVisible() || tarifnr->hasFocus())
            << week.takeBoxes().join(u'\n').toStdString();
        typeHere(QStringLiteral("KW10"));
        press(Qt::Key_Tab);
        week.screenshot(QStringLiteral("ust10-zeile"));
        ASSERT_TRUE(clickTab(window->PageControl, QStringLiteral("Abrechnung")));
        EXPECT_EQ(window->DBZahlungsart->Text(), QStringLiteral("Bankeinzug"));
        officeweekvat::typeChoice(window->DBZahlungsart, QStringLiteral("Erlagschein"));
        press(Qt::Key_F2);
        week.screenshot(QStringLiteral("ust10-rechnung"));
        week.program.answer = mrYes;
        closeWindow(window);
        week.program.answer = mrNo;
        week.takeBoxes();
    }
    // 52,00 at 20 % and 40,00 at 10 %: 92,00 net, 10,40 + 4,00 VAT
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT R.ZAHLUNGSART || ':' || ROUND(R.NETTOBETRAG * 100) || ':' || "
                                   "ROUND(R.UST * 100) || ':' || ROUND(R.RECHNUNGSBETRAG * 100)") +
                    rechnung)
            .toString(),
        QStringLiteral("0:9200:1440:10640"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(K.NUMMER || ':' || CAST(K.UST_PROZ AS INTEGER) || ':' || "
                                   "ROUND(L.HLPREIS * 100)) FROM LEISTUNGSABRECHNUNG L JOIN KONTONAME K ON "
                                   "K.ID = L.KONTONAME WHERE L.RECHNUNG = %1 AND L.TARIF = 'KW10'")
                        .arg(rechID))
            .toString(),
        QStringLiteral("4016:10:4000"));

    // "Rechnungen drucken": the run's two invoices as PDF
    const QSet<QWidget*> before = clerk::shownNow();
    QAction* drucken = week.program.MainWindow()->MenuItem(QStringLiteral("MENDruckRechnung"));
    ASSERT_NE(drucken, nullptr);
    asTheProgram([&] { drucken->trigger(); });
    auto* wizard = clerk::newWindow<TWIZRechnungsListe>(before, 30000);
    ASSERT_NE(wizard, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(wizard);
    const QString text = officeweekmoney::printed(week, wizard, before, QStringLiteral("Rechnungen-Ust10"));
    week.takeBoxes();
    ASSERT_FALSE(text.isEmpty()) << "no invoice printed";
    const QString renr = week.stored(QStringLiteral("SELECT R.RENR") + rechnung).toString();
    QString seite;
    QString andere;
    for (const QString& s : text.split(u'\f'))
        if (s.contains(QStringLiteral("Rechnung Nr. ") + renr))
            seite = s.simplified();
        else if (s.contains(QStringLiteral("Rechnung Nr. ")))
            andere = s.simplified();
    ASSERT_FALSE(seite.isEmpty()) << text.toStdString();
    ASSERT_FALSE(andere.isEmpty()) << "the first customer's invoice\n" << text.toStdString();
    const QString firma =
        week.stored(
                QStringLiteral("SELECT U_STR2NAME(P.TITEL, P.VORNAME, P.NAME1) FROM FIRMA F JOIN PERSON P ON "
                               "P.ID = F.PERSON WHERE F.BEZEICHNUNG = %1")
                    .arg(week.firm))
            .toString()
            .trimmed();
    const QString iban =
        week.stored(QStringLiteral("SELECT BK.IBAN FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = "
                                   "F.BANK WHERE F.BEZEICHNUNG = %1")
                        .arg(week.firm))
            .toString();
    ASSERT_FALSE(firma.isEmpty());
    ASSERT_FALSE(iban.isEmpty());
    for (const QString& zeile :
         {QStringLiteral("Nettobetrag 92,00 €"), QStringLiteral("Umsatzsteuer 10 % von 40,00 € 4,00 €"),
          QStringLiteral("Umsatzsteuer 20 % von 52,00 € 10,40 €"), QStringLiteral("Rechnungsbetrag 106,40 €"),
          QStringLiteral("Zahlungsanweisung"), QStringLiteral("Empfänger: ") + firma})
        EXPECT_TRUE(seite.contains(zeile)) << zeile.toStdString() << "\n" << seite.toStdString();
    EXPECT_TRUE(QString(seite).remove(u' ').contains(QStringLiteral("IBAN:") + iban)) << seite.toStdString();
    // the first customer pays by direct debit: his invoice says so and has no slip
    EXPECT_TRUE(andere.contains(QStringLiteral("Umsatzsteuer 20 % von 52,00 € 10,40 €")))
        << andere.toStdString();
    EXPECT_TRUE(andere.contains(QStringLiteral("abgebucht"))) << andere.toStdString();
    for (const char* fehlt : {"Zahlungsanweisung", "Empfänger", "10 % von"})
        EXPECT_FALSE(andere.contains(QString::fromUtf8(fehlt))) << fehlt << "\n" << andere.toStdString();
    // both went out once as PDF: exported, and counted printed, so neither is announced as unprinted
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(STATUS || ':' || DRUCKSTATUS, ' ') FROM RECHNUNG WHERE "
                                         "JAHR = %1 AND FIRMA = %2")
                              .arg(week.year)
                              .arg(week.firm))
                  .toString(),
              QStringLiteral("A:1 A:1"));

    // Taken over into the accounts, the tax of each rate is booked on the VAT account of its rate.
    {
        TFORechnung* window = officeweekcash::invoiceWindowOn(week, rechnr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->BtnUebernehmen->isVisible() && window->BtnUebernehmen->isEnabled())
            << week.takeBoxes().join(u'\n').toStdString();
        click(window->BtnUebernehmen);
        week.program.answer = mrYes;
        closeWindow(window);
        week.program.answer = mrNo;
        week.takeBoxes();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT UEBERNOMMEN") + rechnung).toString(), QStringLiteral("J"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT LIST(X, ' ') FROM (SELECT K.NUMMER || ':' || ROUND(SUM(B.BRUTTO) "
                                   "* 100) AS X FROM BUCHUNG B JOIN KONTONAME K ON K.ID = B.HABENKTO WHERE "
                                   "B.RECHNUNG = %1 AND B.ISTUST = 'J' GROUP BY K.NUMMER ORDER BY 1)")
                        .arg(rechID))
            .toString(),
        QStringLiteral("3500:1040 3510:400"));
}

} // namespace officeweek
