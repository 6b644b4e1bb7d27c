// A second bank account of the firm, from the general data to a bank file booked on it: the account is
// typed into "Allgemeine Daten › Bankkonten" (a wrong IBAN is refused first), gets its booking account,
// becomes the firm's account, and a camt.054 notification addressed to it pays an invoice while the bank
// window stays open the whole time; a returned direct debit in the file is left to the clerk, and a file
// that books nothing keeps its name.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormAusbuchenBank.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "shell/masterdata/FormAllgemein.h"

#include <QAbstractItemView>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

using namespace clerk;

namespace officeweekpathsbank {

const QString kBlz = QStringLiteral("20111");
const QString kKtoNr = QStringLiteral("40012345678");
const QString kIban = QStringLiteral("AT252011140012345678");
// The same with the last digit mistyped: its check digits do not fit.
const QString kIbanFalsch = QStringLiteral("AT252011140012345679");

// The column of a grid by its caption; -1 when there is none.
int spalte(QAbstractItemView* grid, const QString& caption)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == caption) return c;
    return -1;
}

// A cell of the grid's current row typed over, as the clerk does: a click on it, the text, Return.
void zelle(QAbstractItemView* grid, const QString& caption, const QString& text)
{
    const int c = spalte(grid, caption);
    ASSERT_GE(c, 0) << caption.toStdString();
    const QModelIndex cell = grid->model()->index(grid->currentIndex().row(), c);
    click(grid->viewport(), grid->visualRect(cell).center());
    typeHere(text);
    press(Qt::Key_Return);
}

// The bank file read through the file field's dialog and booked with "Alle buchen".
void leseUndBuche(TFOAusbuchenBank* window, const QString& file)
{
    // The window has stood behind the others since the start; the clerk's click on it raises it. The
    // window manager may refuse to activate a window that old on the program's own request, and nothing
    // below needs the focus in it: the clicks go to its controls, the file dialog comes up in front.
    window->raise();
    window->activateWindow();
    click(window->RBRetourdaten, QPoint(20, window->RBRetourdaten->height() / 2));
    ModalAnswer open([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        click(name);
        name->selectAll();
        typeHere(file);
        press(Qt::Key_Return);
    });
    click(window->BtnDatei);
    EXPECT_TRUE(open.Given()) << "no file dialog";
    EXPECT_EQ(window->EDDatei->text(), file);
    click(window->BtnAlleBuchen);
}

// A camt.054 notification to the account of that IBAN, of the given entries.
void schreibeCamt(const QString& file, const QString& iban, const QString& eintraege)
{
    QFile camt(file);
    ASSERT_TRUE(camt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    camt.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.054.001.02\">\n"
                              "<BkToCstmrDbtCdtNtfctn><GrpHdr><MsgId>NTF-2</MsgId><CreDtTm>%1T08:00:00</CreDtTm>"
                              "</GrpHdr>\n<Ntfctn><Id>N-2</Id><CreDtTm>%1T08:00:00</CreDtTm>"
                              "<Acct><Id><IBAN>%2</IBAN></Id></Acct>\n%3</Ntfctn></BkToCstmrDbtCdtNtfctn>"
                              "</Document>\n")
                   .arg(heute, iban, eintraege)
                   .toUtf8());
}

// One entry: a credit, or with a reason code the return of a direct debit.
QString eintrag(const QString& referenz, const QString& betrag, const QString& rueckgabe = QString())
{
    const QString heute = QDate::currentDate().toString(Qt::ISODate);
    const QString rtr = rueckgabe.isEmpty()
                            ? QString()
                            : QStringLiteral("<RtrInf><Rsn><Cd>%1</Cd></Rsn></RtrInf>").arg(rueckgabe);
    return QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%2</Amt><CdtDbtInd>%4</CdtDbtInd><Sts>BOOK</Sts>"
                          "<BookgDt><Dt>%1</Dt></BookgDt><ValDt><Dt>%1</Dt></ValDt>\n<NtryDtls><TxDtls><Refs>"
                          "<EndToEndId>%3</EndToEndId></Refs><AmtDtls><TxAmt><Amt Ccy=\"EUR\">%2</Amt></TxAmt>"
                          "</AmtDtls>%5</TxDtls></NtryDtls></Ntry>\n")
        .arg(heute, betrag, referenz, rueckgabe.isEmpty() ? QStringLiteral("CRDT") : QStringLiteral("DBIT"), rtr);
}

} // namespace officeweekpathsbank

namespace officeweek {

using namespace officeweekpathsbank;

void secondBankAccount(OfficeWeek& week)
{
    const QString ausgabe = OfficeWeek::outputDir();
    // The bank window is open from the start: the account made meanwhile must reach it.
    auto* bank = qobject_cast<TFOAusbuchenBank*>(week.openFromMenu("MENBank", "TFOAusbuchenBank"));
    ASSERT_NE(bank, nullptr);
    // and so is the payment entry, whose bank choice must offer it as well
    auto* eingang = qobject_cast<TFOAusbuchen*>(week.openFromMenu("MENRechAusbuchen", "TFOAusbuchen"));
    ASSERT_NE(eingang, nullptr);
    auto angeboten = [eingang] {
        QStringList texte;
        for (int i = 0; i < eingang->EDBank->count(); ++i)
            texte << eingang->EDBank->itemText(i);
        return texte;
    };
    const int bankenVorher = int(angeboten().size());

    auto* allgemein = qobject_cast<TFOAllgemein*>(week.openFromMenu("MENAllgemein", "TFOAllgemein"));
    ASSERT_NE(allgemein, nullptr);
    // the bank first, with its BIC and name
    ASSERT_TRUE(clickTab(allgemein->PageControl(), QStringLiteral("Banken")));
    QAbstractItemView* banken = allgemein->Grid(TFOAllgemein::PgBanken);
    clickButton(allgemein, "Einfügen");
    zelle(banken, QStringLiteral("BLZ"), kBlz);
    zelle(banken, QStringLiteral("BIC"), QStringLiteral("GIBAATWW"));
    zelle(banken, QStringLiteral("Bankname"), QStringLiteral("Erste Bank"));
    EXPECT_TRUE(week.takeBoxes().isEmpty());

    // the account: its columns are captioned in German; a wrong IBAN is refused with a word
    ASSERT_TRUE(clickTab(allgemein->PageControl(), QStringLiteral("Bankkonten")));
    QAbstractItemView* konten = allgemein->Grid(TFOAllgemein::PgBankkonten);
    for (const char* roh : {"KTONR", "EMPFAENGER", "EMPFAENGERZEILE1", "AKTIV", "KONTO", "ID"})
        EXPECT_LT(spalte(konten, QString::fromLatin1(roh)), 0) << roh;
    const int vorher = konten->model()->rowCount();
    clickButton(allgemein, "Einfügen");
    zelle(konten, QStringLiteral("BLZ"), kBlz);
    zelle(konten, QStringLiteral("Kontonummer"), kKtoNr);
    zelle(konten, QStringLiteral("IBAN"), kIbanFalsch);
    const QStringList refused = week.takeBoxes();
    ASSERT_EQ(refused.size(), 1) << refused.join(u'|').toStdString();
    EXPECT_TRUE(refused.first().startsWith(QStringLiteral("Die IBAN \"") + kIbanFalsch +
                                           QStringLiteral("\" ist ungültig: Prüfziffern oder Länge")))
        << refused.first().toStdString();
    zelle(konten, QStringLiteral("IBAN"), kIban);
    week.screenshot(QStringLiteral("bankkonto-zweites"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    EXPECT_EQ(konten->model()->rowCount(), vorher + 1);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM BANKKONTO WHERE IBAN = '%1'").arg(kIbanFalsch))
                  .toInt(),
              0);
    // it got a booking account of its own, shown in the account choice below the list
    const QString buchkonto = QStringLiteral("SELECT K.%1 FROM BANKKONTO B JOIN KONTONAME K ON K.ID = B.KONTO "
                                             "WHERE B.IBAN = '%2'");
    EXPECT_EQ(week.stored(buchkonto.arg(QStringLiteral("KONTOART"), kIban)).toInt(), 6);
    const QString nummer = week.stored(buchkonto.arg(QStringLiteral("NUMMER"), kIban)).toString().trimmed();
    ASSERT_FALSE(nummer.isEmpty());
    EXPECT_NE(week.stored(buchkonto.arg(QStringLiteral("ID"), kIban)),
              week.stored(QStringLiteral("SELECT BK.KONTO FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = F.BANK "
                                         "WHERE F.BEZEICHNUNG = %1")
                              .arg(week.firm)))
        << "not the first account's";
    auto* wahl = allgemein->findChild<TZPDBLookupCombo*>(QStringLiteral("EDBankBuchkonto"));
    ASSERT_NE(wahl, nullptr);
    EXPECT_TRUE(wahl->isVisible());
    EXPECT_TRUE(wahl->Text().startsWith(nummer)) << wahl->Text().toStdString();
    closeWindow(allgemein);
    const QStringList jetzt = angeboten();
    EXPECT_EQ(int(jetzt.size()), bankenVorher + 1) << jetzt.join(u'|').toStdString();
    EXPECT_TRUE(std::any_of(jetzt.begin(), jetzt.end(),
                            [](const QString& t) { return t.startsWith(kBlz + QStringLiteral(" - ") + kKtoNr); }))
        << jetzt.join(u'|').toStdString();
    closeWindow(eingang);

    // the firm takes it for its paying-in forms and direct debits
    QWidget* firma = week.openFromMenu("MENFirma", "TFOFirma");
    ASSERT_NE(firma, nullptr);
    auto* konto = firma->findChild<TZPDBLookupCombo*>(QStringLiteral("CBBankkonto"));
    ASSERT_NE(konto, nullptr);
    // the first account's text goes: all of it marked, the new account's bank code typed over it
    click(konto->InnerEdit());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(kBlz);
    EXPECT_TRUE(konto->Text().startsWith(kBlz + QStringLiteral(" - ") + kKtoNr)) << konto->Text().toStdString();
    press(Qt::Key_Tab);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    EXPECT_EQ(week.stored(QStringLiteral("SELECT BK.IBAN FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = F.BANK WHERE "
                                         "F.BEZEICHNUNG = %1")
                              .arg(week.firm))
                  .toString(),
              kIban);
    closeWindow(firma);

    // the bank pays one invoice onto the new account and returns a direct debit of the other
    const QString rechnungen =
        QStringLiteral(" FROM RECHNUNG R WHERE R.JAHR = %1 AND R.FIRMA = %2 AND R.STATUS <> '7'")
            .arg(week.year)
            .arg(week.firm);
    ASSERT_GE(week.stored(QStringLiteral("SELECT COUNT(*)") + rechnungen).toInt(), 2);
    const int bezahlt = week.stored(QStringLiteral("SELECT MIN(R.RECHNR)") + rechnungen).toInt();
    const int rueck = week.stored(QStringLiteral("SELECT MAX(R.RECHNR)") + rechnungen).toInt();
    const QString id = week.stored(QStringLiteral("SELECT R.ID") + rechnungen +
                                   QStringLiteral(" AND R.RECHNR = %1").arg(bezahlt))
                           .toString();
    const QString betrag =
        QString::number(week.stored(QStringLiteral("SELECT R.RECHNUNGSBETRAG") + rechnungen +
                                    QStringLiteral(" AND R.RECHNR = %1").arg(bezahlt))
                            .toDouble(),
                        'f', 2);
    auto referenz = [&](int rechnr) { return QStringLiteral("%1 %2 %3").arg(week.year).arg(week.firm).arg(rechnr); };
    const QString datei = ausgabe + QStringLiteral("/camt054-zweitbank.xml");
    QFile::remove(ausgabe + QStringLiteral("/xcamt054-zweitbank.xml"));
    schreibeCamt(datei, kIban,
                 eintrag(referenz(bezahlt), betrag) + eintrag(referenz(rueck), QStringLiteral("10.00"),
                                                              QStringLiteral("MD06")));
    leseUndBuche(bank, datei);
    week.screenshot(QStringLiteral("bankdatei-zweitbank"));
    const QStringList hinweis = week.takeBoxes();
    ASSERT_EQ(hinweis.size(), 1) << hinweis.join(u'|').toStdString();
    EXPECT_TRUE(hinweis.first().startsWith(QStringLiteral("Die Datei enthält 1 Rücklastschrift.")))
        << hinweis.first().toStdString();
    EXPECT_TRUE(QFile::exists(ausgabe + QStringLiteral("/xcamt054-zweitbank.xml"))) << "booked, so marked";

    // a file that books nothing keeps its name and says why
    const QString nichts = ausgabe + QStringLiteral("/camt054-unbekannt.xml");
    QFile::remove(ausgabe + QStringLiteral("/xcamt054-unbekannt.xml"));
    schreibeCamt(nichts, kIban, eintrag(QStringLiteral("%1 %2 999999").arg(week.year).arg(week.firm), betrag));
    leseUndBuche(bank, nichts);
    const QStringList warum = week.takeBoxes();
    ASSERT_EQ(warum.size(), 1) << warum.join(u'|').toStdString();
    EXPECT_TRUE(warum.first().startsWith(QStringLiteral("Aus der Datei wurde keine Zahlung gebucht.\r\n- Rechnung "
                                                        "nicht gefunden (1 Zeile)")))
        << warum.first().toStdString();
    EXPECT_TRUE(QFile::exists(nichts));
    EXPECT_FALSE(QFile::exists(ausgabe + QStringLiteral("/xcamt054-unbekannt.xml")));

    // saved when the window closes
    week.program.answer = mrYes;
    closeWindow(bank);
    week.program.answer = mrNo;
    week.takeBoxes();
    // the payment is booked on the new account's booking account; the returned debit is not booked
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(ROUND(B.BRUTTO * 100)) FROM BUCHUNG B JOIN BANKKONTO BK "
                                         "ON BK.KONTO = B.SOLLKTO WHERE BK.IBAN = '%1' AND B.BUCHUNGSART = 'zz' "
                                         "AND B.HABENKTO = 159 AND B.RECHNUNG = %2")
                              .arg(kIban, id))
                  .toString(),
              QString::number(qRound(betrag.toDouble() * 100)));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG B JOIN RECHNUNG R ON R.ID = B.RECHNUNG "
                                         "WHERE B.BUCHUNGSART = 'zz' AND R.JAHR = %1 AND R.FIRMA = %2 AND "
                                         "R.RECHNR = %3")
                              .arg(week.year)
                              .arg(week.firm)
                              .arg(rueck))
                  .toInt(),
              0);
}

} // namespace officeweek
