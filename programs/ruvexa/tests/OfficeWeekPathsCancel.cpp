// Cancelling invoices that are taken into the accounts, from every place that offers it: the property
// window's invoices page and "Rechnungsverwaltung", after a payment from the payment window, with the
// cancellation wizard telling why it lists none of them. The invoices are the step's own: advance
// invoices of the second property entered through "Kassaeingang verbuchen" with nothing collected, which
// takes them over.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/core/DatenRechnungAlle.h"
#include "billing/windows/DlgRechnungObjekt.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormRechnung.h"
#include "billing/windows/FrameRechNr.h"
#include "billing/wizards/WizardRechStorno.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "shell/windows/MessageStorno.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using namespace clerk;

namespace officeweekcash {
TFORechnung* invoiceWindowOn(OfficeWeek& week, const QString& rechnr);
}
namespace officeweekmoney {
void chooseInvoices(TWIZRechAuswahl* wizard, const char* caption);
}

namespace {

// The invoices of the property of this step, newest last.
QString invoicesOf(OfficeWeek& week, const QString& property)
{
    return QStringLiteral(" FROM RECHNUNG R JOIN OBJEKTABRECHNUNG OA ON OA.RECHNUNG = R.ID WHERE OA.OBJEKT = "
                          "'%1' AND R.JAHR = %2")
        .arg(property)
        .arg(week.year);
}

// A visible button of the window by its name.
QAbstractButton* shownButton(QWidget* window, const char* name)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
        if (button->isVisible()) return button;
    return nullptr;
}

// "Kassaeingang verbuchen" on the invoices page: an advance payment ("Akonto-Zahlung") of what the
// property's services come to, with nothing collected. The invoice is saved with the window.
void advanceInvoiceWithNothingCollected(OfficeWeek& week, QWidget* window)
{
    QAbstractButton* kasse = shownButton(window, "TBBar");
    ASSERT_NE(kasse, nullptr) << "no \"Kassaeingang verbuchen\" on the invoices page";
    EXPECT_EQ(kasse->toolTip(), QStringLiteral("Kassaeingang verbuchen"));
    QString fehler;
    ModalAnswer dialog([&](QWidget* modal) {
        auto* bar = qobject_cast<TDLGBarRechnung*>(modal);
        if (!bar) {
            fehler = QString::fromLatin1(modal->metaObject()->className());
            asTheProgram([modal] { modal->close(); });
            return;
        }
        // the dialog keeps the box as it was left
        if (!bar->CBAkonto->isChecked()) click(bar->CBAkonto, QPoint(8, bar->CBAkonto->height() / 2));
        EXPECT_TRUE(bar->CBAkonto->isChecked());
        EXPECT_NE(bar->EDBetrag->text(), QStringLiteral("0,00")) << "what the services come to";
        officeweekmoney::retype(bar->EDKassiert, QStringLiteral("0,00"));
        press(Qt::Key_Tab);
        week.screenshot(QStringLiteral("storno-kassaeingang"));
        clickButton(bar, "OK");
    });
    click(kasse);
    EXPECT_TRUE(dialog.Given()) << "no cash dialog\n" << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    EXPECT_TRUE(week.takeBoxes().isEmpty());
}

// Clicks the line of the property window's invoice list that shows that invoice number (twice: opens it).
void clickInvoiceLine(QWidget* window, const QString& renr, bool twice = false)
{
    auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("GridAlteRechnung"));
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->index(row, column).data().toString().trimmed() == renr) {
                const QPoint at = grid->visualRect(model->index(row, column)).center();
                click(grid->viewport(), at);
                if (twice)
                    asTheProgram([&] { QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at); });
                return;
            }
    FAIL() << "no line " << renr.toStdString() << " in the invoice list";
}

// "Angaben zum Storno" answered with a reason and OK, after the click on a cancel button.
void cancelWithReason(OfficeWeek& week, QAbstractButton* button, const QString& reason)
{
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QString fehler;
    ModalAnswer dialog([&](QWidget* modal) {
        auto* storno = qobject_cast<TMSStorno*>(modal);
        if (!storno) {
            fehler = QString::fromLatin1(modal->metaObject()->className());
            asTheProgram([modal] { modal->close(); });
            return;
        }
        typeInto(storno->EDGrund(), reason);
        click(storno->BtnOK());
    });
    click(button);
    EXPECT_TRUE(dialog.Given()) << "no \"Angaben zum Storno\"\n" << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    EXPECT_TRUE(week.takeBoxes().isEmpty());
}

// A cancelled taken-over invoice as the database holds it: status 7, nothing left open, the cancelled
// gross with the reason on its account, and its debit booked back on the cancellation account, with the
// VAT back off the VAT account.
void expectCancelled(OfficeWeek& week, int id, const QString& reason)
{
    SCOPED_TRACE(id);
    const QString brutto = week.stored(QStringLiteral("SELECT ROUND(SOLL * 100) FROM RECHNUNGSKONTO WHERE ID = %1")
                                           .arg(id))
                               .toString();
    EXPECT_NE(brutto, QStringLiteral("0"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT R.STATUS || ':' || R.UEBERNOMMEN || ':' || ROUND(RK.SALDO * 100) "
                                         "|| ':' || ROUND(RK.RK_STORNO * 100) || ':' || RK.BERICHTIGUNG FROM "
                                         "RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID WHERE R.ID = %1")
                              .arg(id))
                  .toString(),
              QStringLiteral("7:J:0:%1:%2").arg(brutto, reason));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(K.KONTOART || ':' || B.HABENKTO || ':' || ROUND(B.BRUTTO * "
                                         "100)) FROM BUCHUNG B JOIN KONTONAME K ON K.ID = B.SOLLKTO WHERE "
                                         "B.RECHNUNG = %1 AND B.BUCHUNGSART = 'st' AND B.ISTUST = 'N'")
                              .arg(id))
                  .toString(),
              QStringLiteral("3:159:%1").arg(brutto))
        << "booked on the account of the kind \"Storno, Uneinbringlich\"";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG B JOIN KONTONAME K ON K.ID = B.SOLLKTO "
                                         "WHERE B.RECHNUNG = %1 AND B.BUCHUNGSART = 'st' AND B.ISTUST = 'J' AND "
                                         "K.KONTOART = 11")
                              .arg(id))
                  .toInt(),
              1)
        << "the VAT back";
}

} // namespace

namespace officeweek {

void cancelTakenOver(OfficeWeek& week)
{
    ASSERT_GE(week.properties.size(), 2) << "the properties are made first";
    const QString objekt = week.properties.at(1);

    // Three advance invoices of the second property, entered through "Kassaeingang verbuchen" with
    // nothing collected: each is taken into the accounts and open. The first click on the button is the
    // first of the window.
    QWidget* window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Rechnungen"))) << week.takeBoxes().join(u'\n').toStdString();
    const int vorher =
        week.stored(QStringLiteral("SELECT COALESCE(MAX(R.ID), 0)") + invoicesOf(week, objekt)).toInt();
    for (int i = 0; i < 3; ++i) {
        advanceInvoiceWithNothingCollected(week, window);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
    week.program.answer = mrYes;
    asTheProgram([window] { window->close(); });
    week.program.answer = mrNo;
    week.takeBoxes();
    QList<int> ids;
    for (const QString& id : week.stored(QStringLiteral("SELECT LIST(ID, ' ') FROM (SELECT R.ID") +
                                         invoicesOf(week, objekt) +
                                         QStringLiteral(" AND R.ID > %1 ORDER BY R.ID)").arg(vorher))
                                 .toString()
                                 .split(u' ', Qt::SkipEmptyParts))
        ids << id.toInt();
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids.size(), 3) << "one invoice for each";
    const auto renr = [&](int id) {
        return week.stored(QStringLiteral("SELECT RENR FROM RECHNUNG WHERE ID = %1").arg(id)).toString();
    };
    const auto rechnr = [&](int id) {
        return week.stored(QStringLiteral("SELECT RECHNR FROM RECHNUNG WHERE ID = %1").arg(id)).toString();
    };
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(week.stored(QStringLiteral("SELECT R.UEBERNOMMEN || ':' || R.STATUS || ':' || "
                                             "IIF(RK.SOLL > 0 AND RK.HABEN = 0, 'offen', RK.SOLL || '/' || "
                                             "RK.HABEN) FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON RK.ID = R.ID "
                                             "WHERE R.ID = %1")
                                  .arg(id))
                      .toString(),
                  QStringLiteral("J:1:offen"));
        EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE RECHNUNG = %1 AND BUCHUNGSART "
                                             "= 'zz'")
                                  .arg(id))
                      .toInt(),
                  0)
            << "nothing collected";
    }

    // 10,00 of the first one come in on the firm's bank account, booked in the payment window
    {
        auto* zahlung = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
        ASSERT_NE(zahlung, nullptr);
        officeweekmoney::retype(zahlung->EDJahr, QString::number(week.year));
        press(Qt::Key_Tab);
        ASSERT_TRUE(zahlung->EDFirma->hasFocus());
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(QString::number(week.firm));
        press(Qt::Key_Tab);
        ASSERT_TRUE(zahlung->EDRechNr->hasFocus());
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(rechnr(ids[0]));
        press(Qt::Key_Return);
        ASSERT_TRUE(zahlung->PARechnung->isVisible()) << week.takeBoxes().join(u'\n').toStdString();
        ASSERT_TRUE(zahlung->EDBetrag->hasFocus());
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(QStringLiteral("10,00"));
        ModalAnswer fehlbetrag([](QWidget* modal) {
            EXPECT_EQ(modal->objectName(), QStringLiteral("FODlgBuchungFehlbetrag"));
            clickButton(modal, "Nur Zahlungseingang verbuchen");
        });
        press(Qt::Key_Return);
        EXPECT_TRUE(fehlbetrag.Given()) << "no question about the rest";
        EXPECT_TRUE(zahlung->PARechnung->isHidden()) << week.takeBoxes().join(u'\n').toStdString();
        week.program.answer = mrYes;
        closeWindow(zahlung);
        week.program.answer = mrNo;
        week.takeBoxes();
        EXPECT_EQ(week.stored(QStringLiteral("SELECT ROUND(HABEN * 100) FROM RECHNUNGSKONTO WHERE ID = %1")
                                  .arg(ids[0]))
                      .toInt(),
                  1000);
    }

    // "Rechnungen stornieren" over the numbers of the three lists none of them, and says why and where
    // they are cancelled
    auto* wizard = qobject_cast<TWIZRechStorno*>(week.openFromMenu("MENRechStorno", "TWIZRechStorno"));
    ASSERT_NE(wizard, nullptr);
    officeweekmoney::chooseInvoices(wizard, "Auswahl nach Rechnungsnummer");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto* von = dynamic_cast<TFRRechNrAuswahl*>(wizard->FRRechNrVon);
    auto* bis = dynamic_cast<TFRRechNrAuswahl*>(wizard->FRRechNrBis);
    ASSERT_TRUE(von && bis);
    for (const auto& [frame, id] : {std::pair{von, ids.first()}, std::pair{bis, ids.last()}}) {
        officeweekmoney::retype(frame->EDJahr, QString::number(week.year));
        press(Qt::Key_Tab);
        officeweekmoney::retype(frame->EDFirma, QString::number(week.firm));
        press(Qt::Key_Tab);
        officeweekmoney::retype(frame->EDRechNr, rechnr(id));
        press(Qt::Key_Tab);
    }
    for (int page = 0; page < 4 && wizard->PM->ActivePage() != wizard->TSListe; ++page)
        clickButton(wizard, "Weiter >");
    ASSERT_EQ(wizard->PM->ActivePage(), wizard->TSListe) << week.takeBoxes().join(u'\n').toStdString();
    EXPECT_EQ(wizard->Modul()->TAMaster->RecordCount(), 0) << "all three are taken over";
    EXPECT_TRUE(wizard->LblUebernommen->isVisible());
    EXPECT_TRUE(wizard->LblUebernommen->text().contains(QStringLiteral("Rechnung stornieren")))
        << wizard->LblUebernommen->text().toStdString();
    week.screenshot(QStringLiteral("storno-assistent"));
    closeWindow(wizard);
    week.takeBoxes();

    // There: "Rechnungsverwaltung" on the third one, "Rechnung stornieren"
    {
        TFORechnung* verwaltung = officeweekcash::invoiceWindowOn(week, rechnr(ids[2]));
        ASSERT_NE(verwaltung, nullptr);
        ASSERT_EQ(verwaltung->RechnungAlle()->TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger(), ids[2])
            << week.takeBoxes().join(u'\n').toStdString();
        cancelWithReason(week, verwaltung->BtnStorno, QStringLiteral("Rechnungsverwaltung"));
        week.screenshot(QStringLiteral("storno-rechnungsverwaltung"));
        week.program.answer = mrYes;
        closeWindow(verwaltung);
        week.program.answer = mrNo;
        week.takeBoxes();
    }
    expectCancelled(week, ids[2], QStringLiteral("Rechnungsverwaltung"));

    // And the property window's invoices page: the paid one is refused with what to do instead, the
    // second one is cancelled through "Angaben zum Storno".
    window = week.propertyWindowOn(objekt);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Rechnungen"))) << week.takeBoxes().join(u'\n').toStdString();
    QAbstractButton* stornieren = shownButton(window, "TBRechStornieren");
    ASSERT_NE(stornieren, nullptr) << "no \"Rechnung stornieren\" on the invoices page";
    EXPECT_EQ(stornieren->toolTip(), QStringLiteral("Rechnung stornieren"));
    clickInvoiceLine(window, renr(ids[0]));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    {
        ModalAnswer keinDialog([](QWidget* modal) { asTheProgram([modal] { modal->close(); }); });
        click(stornieren);
        EXPECT_FALSE(keinDialog.Given()) << "a paid invoice is not asked about";
    }
    EXPECT_EQ(week.takeBoxes(),
              QStringList{QStringLiteral("Rechnungen mit Habenbuchung können NICHT mehr storniert werden.\n"
                                         "Abhilfe: Führen Sie eine manuelle Buchung durch.")});
    // the clerk looks at the second one in its window first
    {
        QString titel;
        ModalAnswer rechnung([&](QWidget* modal) {
            titel = modal->windowTitle();
            press(Qt::Key_Escape);
        });
        clickInvoiceLine(window, renr(ids[1]), true);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_TRUE(rechnung.Given()) << "the invoice's window\n" << week.takeBoxes().join(u'\n').toStdString();
        EXPECT_TRUE(titel.startsWith(QStringLiteral("Rechnung"))) << titel.toStdString();
        bringToFront(window);
    }
    // back on the list, the line chosen again
    clickInvoiceLine(window, renr(ids[1]));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    cancelWithReason(week, stornieren, QStringLiteral("Objektfenster"));
    week.screenshot(QStringLiteral("storno-objektfenster"));
    // "Kassaeingang verbuchen" once more, now that the invoice's window is made: the list is read again
    // under it
    const int vorKasse =
        week.stored(QStringLiteral("SELECT COALESCE(MAX(R.ID), 0)") + invoicesOf(week, objekt)).toInt();
    advanceInvoiceWithNothingCollected(week, window);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    week.program.answer = mrYes;
    asTheProgram([window] { window->close(); });
    week.program.answer = mrNo;
    week.takeBoxes();
    expectCancelled(week, ids[1], QStringLiteral("Objektfenster"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*)") + invoicesOf(week, objekt) +
                          QStringLiteral(" AND R.ID > %1 AND R.UEBERNOMMEN = 'J'").arg(vorKasse))
                  .toInt(),
              1)
        << "the fourth advance invoice";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT STATUS FROM RECHNUNG WHERE ID = %1").arg(ids[0])).toString(),
              QStringLiteral("1"))
        << "the paid one stands";

    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(STATUS, '') FROM (SELECT STATUS FROM RECHNUNG WHERE ID "
                                         "IN (%1, %2, %3) ORDER BY ID)")
                              .arg(ids[0])
                              .arg(ids[1])
                              .arg(ids[2]))
                  .toString(),
              QStringLiteral("177"));
}

} // namespace officeweek
