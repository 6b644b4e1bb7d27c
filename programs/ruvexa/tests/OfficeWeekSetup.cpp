// The office week: the firm and the customers, set up through their windows as a clerk does it.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "billing/windows/FormSepaMandat.h"
#include "billing/windows/FrameSepa.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DialogOrt.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FormKunde.h"
#include "customers/persons/FramePerson.h"
#include "shell/masterdata/FormAllgemein.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

using namespace clerk;

namespace officeweeksetup {

// The address dialog as the clerk fills it: names, the street (a new one asks for its place in
// "Neue Straße", where the clerk types on), house number and IBAN, then OK.
void fillAddress(OfficeWeek& week, TEINPersonBezeichnung* dialog, const Adresse& a, const QString& shot)
{
    TFRPerson* person = dialog->FRPerson;
    typeInto(person->EDName1, a.name);
    typeInto(person->EDVorname, a.vorname);
    typeInto(person->CBStrasse->InnerEdit(), a.strasse);
    DialogAnswer<TDlgOrt> neueStrasse([&](TDlgOrt* ort) {
        // the keys that follow land in the postcode
        typeHere(a.plz);
        press(Qt::Key_Tab);
        if (ort->CBOrt->Text() != a.ort) typeHere(a.ort);
        week.screenshot(shot + QStringLiteral("-neue-strasse"));
        click(ort->BtnOK);
    });
    press(Qt::Key_Tab);
    bringToFront(dialog);
    typeInto(person->EDHausNr, a.hausnr);
    typeInto(person->EDIban, a.iban);
    if (!a.telefon.isEmpty()) typeInto(person->EDTel1, a.telefon);
    week.screenshot(shot + QStringLiteral("-adresse"));
    click(person->BtnSpeichern);
}

// The address stored for a person, as "street number, postcode place country".
QString storedAddress(OfficeWeek& week, const QString& personOf)
{
    return week
        .stored(
            QStringLiteral("SELECT A.STRASSE || ' ' || P.HNR || ', ' || O.PLZ || ' ' || O.ORT || ' ' || "
                           "O.STAAT FROM PERSON P JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON O.ID = "
                           "A.ORT WHERE P.ID = (%1)")
                .arg(personOf))
        .toString();
}

} // namespace officeweeksetup

namespace officeweek {

using namespace officeweeksetup;

void firm(OfficeWeek& week)
{
    QWidget* window = week.openFromMenu("MENFirma", "TFOFirma");
    ASSERT_NE(window, nullptr);

    // F5: the owner's address; the new account of the paying-in forms is made when asked.
    week.program.answer = mrYes;
    DialogAnswer<TEINPersonBezeichnung> adresse([&](TEINPersonBezeichnung* dialog) {
        fillAddress(week, dialog,
                    {QStringLiteral("Rauchfangkehrerbetrieb Gruber"), QStringLiteral("Josef"),
                     QStringLiteral("Hauptplatz"), QStringLiteral("12"), QStringLiteral("4600"),
                     QStringLiteral("Wels"), QStringLiteral("AT263200000012345678"),
                     QStringLiteral("07242 12345")},
                    QStringLiteral("firma"));
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(adresse.Given()) << "no address dialog";
    week.program.answer = mrNo;
    EXPECT_EQ(
        week.takeBoxes(),
        QStringList{QStringLiteral("Bankverbindung für Erlagscheine muss erst definiert werden !\r\nSoll das "
                                   "Bankkonto jetzt angelegt werden ?")});
    bringToFront(window);

    typeInto(window->findChild<QWidget*>(QStringLiteral("EDUIDNR")), QStringLiteral("ATU12345678"));
    typeInto(window->findChild<QWidget*>(QStringLiteral("EDCREDITORID")),
             QStringLiteral("AT92ZZZ00000012345"));
    auto* bankkonto = window->findChild<TZPDBLookupCombo*>(QStringLiteral("CBBankkonto"));
    ASSERT_NE(bankkonto, nullptr);
    EXPECT_TRUE(bankkonto->Text().startsWith(QStringLiteral("32000 - 12345678")))
        << bankkonto->Text().toStdString();
    week.screenshot(QStringLiteral("firma"));
    press(Qt::Key_F2);

    week.firm = week.stored(QStringLiteral("SELECT MIN(BEZEICHNUNG) FROM FIRMA")).toInt();
    EXPECT_EQ(week.firm, 1);
    const QString firma = QStringLiteral("SELECT PERSON FROM FIRMA WHERE BEZEICHNUNG = %1").arg(week.firm);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT P.NAME1 || ', ' || P.VORNAME || '|' || F.UIDNR || '|' || "
                                         "F.CREDITORID FROM FIRMA F JOIN PERSON P ON P.ID = F.PERSON WHERE "
                                         "F.BEZEICHNUNG = %1")
                              .arg(week.firm))
                  .toString(),
              QStringLiteral("Rauchfangkehrerbetrieb Gruber, Josef|ATU12345678|AT92ZZZ00000012345"));
    EXPECT_EQ(storedAddress(week, firma), QStringLiteral("Hauptplatz 12, 4600 Wels A"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT BK.BLZ || '|' || BK.KTONR || '|' || BK.IBAN || '|' || K.KONTOART "
                                   "FROM FIRMA F JOIN BANKKONTO BK ON BK.ID = F.BANK JOIN KONTONAME K ON "
                                   "K.ID = BK.KONTO WHERE F.BEZEICHNUNG = %1")
                        .arg(week.firm))
            .toString(),
        QStringLiteral("32000|12345678|AT263200000012345678|6"));
    closeWindow(window);

    // The bank of the account gets its name and BIC in the bank list of the general data.
    auto* allgemein = qobject_cast<TFOAllgemein*>(week.openFromMenu("MENAllgemein", "TFOAllgemein"));
    ASSERT_NE(allgemein, nullptr);
    EXPECT_TRUE(clickTab(allgemein->PageControl(), QStringLiteral("Banken")));
    ASSERT_EQ(allgemein->CurrentPage(), TFOAllgemein::PgBanken);
    QAbstractItemView* banken = allgemein->Grid(TFOAllgemein::PgBanken);
    ASSERT_NE(banken, nullptr);
    ASSERT_EQ(banken->model()->rowCount(), 1);
    int bicSpalte = -1;
    for (int c = 0; c < banken->model()->columnCount(); ++c)
        if (banken->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("BIC")) bicSpalte = c;
    ASSERT_GE(bicSpalte, 0);
    const QModelIndex bic = banken->model()->index(0, bicSpalte);
    click(banken->viewport(), banken->visualRect(bic).center());
    typeHere(QStringLiteral("RLNWATWW"));
    press(Qt::Key_Tab);
    typeHere(QStringLiteral("Raiffeisenlandesbank"));
    press(Qt::Key_Return);
    week.screenshot(QStringLiteral("firma-bank"));
    press(Qt::Key_F2);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT SWIFT || '|' || BANKNAME FROM BANK WHERE BLZ = 32000")).toString(),
        QStringLiteral("RLNWATWW|Raiffeisenlandesbank"));
    closeWindow(allgemein);
}

void customers(OfficeWeek& week)
{
    auto* window = qobject_cast<TFOKunde*>(week.openFromMenu("MENKunde", "TFOKunde"));
    ASSERT_NE(window, nullptr);

    const struct
    {
        Adresse adresse;
        const char* bic;
    } kunden[] = {
        {{QStringLiteral("Huber"), QStringLiteral("Maria"), QStringLiteral("Ringstraße"), QStringLiteral("5"),
          QStringLiteral("4600"), QStringLiteral("Wels"), QStringLiteral("AT171200051234567801"), QString()},
         "BKAUATWW"},
        {{QStringLiteral("Moser"), QStringLiteral("Karl"), QStringLiteral("Hauptplatz"), QStringLiteral("3"),
          QStringLiteral("4600"), QStringLiteral("Wels"), QStringLiteral("AT281400000001234567"), QString()},
         "BAWAATWW"},
    };
    const QDate unterschrift(week.year, 1, 15);
    for (const auto& k : kunden) {
        SCOPED_TRACE(k.adresse.name.toStdString());
        const QString shot = QStringLiteral("kunde-") + k.adresse.name.toLower();
        DialogAnswer<TEINPersonBezeichnung> adresse(
            [&](TEINPersonBezeichnung* dialog) { fillAddress(week, dialog, k.adresse, shot); });
        press(Qt::Key_F5);
        ASSERT_TRUE(adresse.Given()) << "no address dialog";
        bringToFront(window);
        press(Qt::Key_F2);
        const QString nummer =
            week.stored(QStringLiteral("SELECT K.NUMMER FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
                                       "P.NAME1 = '%1'")
                            .arg(k.adresse.name))
                .toString();
        ASSERT_FALSE(nummer.isEmpty()) << "the customer is stored";
        EXPECT_EQ(
            storedAddress(week, QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = '%1'").arg(nummer)),
            k.adresse.strasse + u' ' + k.adresse.hausnr + QStringLiteral(", 4600 Wels A"));

        // The SEPA mandate: a double click on the IBAN panel; the dialog offers the IBAN of the address.
        DialogAnswer<TDLGSepaMandat> mandat([&](TDLGSepaMandat* dialog) {
            EXPECT_EQ(dialog->EDKunde->text(), nummer) << "the mandate reference";
            EXPECT_EQ(dialog->FRSepa->GetIban(), k.adresse.iban);
            typeInto(dialog->FRSepa->EDBic, QString::fromLatin1(k.bic));
            click(dialog->EDDatum);
            dialog->EDDatum->setSelectedSection(QDateTimeEdit::DaySection);
            typeHere(unterschrift.toString(QStringLiteral("ddMMyyyy")));
            week.screenshot(shot + QStringLiteral("-mandat"));
            clickButton(dialog, "OK");
        });
        ASSERT_NE(window->DBIban, nullptr);
        asTheProgram([&] { QTest::mouseDClick(window->DBIban, Qt::LeftButton); });
        ASSERT_TRUE(mandat.Given()) << "no mandate dialog";
        bringToFront(window);
        EXPECT_EQ(window->DBIban->text().remove(u' '), k.adresse.iban);
        EXPECT_FALSE(layouttest::LabelIsCut(window->DBIban)) << "the whole IBAN is read";
        EXPECT_FALSE(layouttest::LabelIsCut(window->DBBic)) << "the whole BIC is read";
        EXPECT_EQ(window->DBZahlungsart->Text(), QStringLiteral("Bankeinzug"));
        // A returned debit is dunned in this office: the clerk's choice stays.
        clickButton(window, "Mahnen");
        press(Qt::Key_F2);
        week.screenshot(shot);

        EXPECT_EQ(
            week.stored(QStringLiteral("SELECT K.ZAHLUNGSART || K.MAHNTYP || '|' || SM.IBAN || '|' || SM.BIC "
                                       "|| '|' || SM.AKTIV FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = "
                                       "K.MANDATID WHERE K.NUMMER = '%1'")
                            .arg(nummer))
                .toString(),
            QStringLiteral("10|%1|%2|J").arg(k.adresse.iban, QString::fromLatin1(k.bic)));
        EXPECT_EQ(week.stored(QStringLiteral(
                                  "SELECT SM.DATUMUNTERSCHRIFT FROM KUNDE K JOIN SEPAMANDAT SM ON SM.ID = "
                                  "K.MANDATID WHERE K.NUMMER = '%1'")
                                  .arg(nummer))
                      .toDate(),
                  unterschrift);
        week.customers << nummer;
    }
    // The customers' banks are known from their mandates.
    EXPECT_EQ(
        week.stored("SELECT LIST(BLZ || ':' || SWIFT, ' ') FROM (SELECT BLZ, SWIFT FROM BANK WHERE BLZ IN "
                    "(12000, 14000) ORDER BY BLZ)")
            .toString(),
        QStringLiteral("12000:BKAUATWW 14000:BAWAATWW"));
    closeWindow(window);
}

} // namespace officeweek
