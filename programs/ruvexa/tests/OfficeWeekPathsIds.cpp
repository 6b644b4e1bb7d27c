// The money paths beside the week's walk: the account and creditor numbers a clerk types are checked
// where they are typed, and an address follows the street chosen for it.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/FormKunde.h"

#include <QPushButton>

using namespace clerk;

namespace {

QString ibanRefused(const QString& iban)
{
    return QStringLiteral("Die IBAN \"%1\" ist ungültig: Prüfziffern oder Länge stimmen nicht.\n\rBitte "
                          "prüfen Sie die Eingabe im Feld \"IBAN\".")
        .arg(iban);
}

// A new customer in the customer window (F5, the address typed, F2); its number.
QString newCustomer(OfficeWeek& week, QWidget* window, const officeweeksetup::Adresse& adresse)
{
    SCOPED_TRACE(adresse.name.toStdString());
    ModalAnswer dialog([&](QWidget* modal) {
        auto* address = qobject_cast<TEINPersonBezeichnung*>(modal);
        ASSERT_NE(address, nullptr) << modal->metaObject()->className();
        officeweeksetup::fillAddress(week, address, adresse,
                                     QStringLiteral("pruefung-") + adresse.name.toLower());
    });
    press(Qt::Key_F5);
    EXPECT_TRUE(dialog.Given()) << "no address dialog";
    bringToFront(window);
    press(Qt::Key_F2);
    return week
        .stored(
            QStringLiteral("SELECT K.NUMMER FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE P.NAME1 = "
                           "'%1'")
                .arg(adresse.name))
        .toString();
}

} // namespace

namespace officeweek {

void checkedNumbers(OfficeWeek& week)
{
    auto* window = qobject_cast<TFOKunde*>(week.openFromMenu("MENKunde", "TFOKunde"));
    ASSERT_NE(window, nullptr);

    // A street in another place, made with a customer who lives there, and a customer in Wels.
    const QString steirer =
        newCustomer(week, window,
                    {QStringLiteral("Steirer"), QStringLiteral("Anna"), QStringLiteral("Herrengasse"),
                     QStringLiteral("7"), QStringLiteral("8010"), QStringLiteral("Graz"),
                     QStringLiteral("AT483200000012345864"), QString()});
    ASSERT_FALSE(steirer.isEmpty()) << "the customer in Graz is stored";
    const QString lechner = newCustomer(
        week, window,
        {QStringLiteral("Lechner"), QStringLiteral("Franz"), QStringLiteral("Ringstraße"),
         QStringLiteral("9"), QStringLiteral("4600"), QStringLiteral("Wels"), QString(), QString()});
    ASSERT_FALSE(lechner.isEmpty()) << "the customer in Wels is stored";
    const QString person = QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = '%1'").arg(lechner);
    EXPECT_EQ(officeweeksetup::storedAddress(week, person), QStringLiteral("Ringstraße 9, 4600 Wels A"));
    EXPECT_EQ(officeweeksetup::storedAddress(
                  week, QStringLiteral("SELECT PERSON FROM KUNDE WHERE NUMMER = '%1'").arg(steirer)),
              QStringLiteral("Herrengasse 7, 8010 Graz A"));
    const QString storedIban =
        QStringLiteral("SELECT COALESCE(IBAN, '-') FROM PERSON WHERE ID = (%1)").arg(person);

    // The stored customer's address dialog ("..."): a wrong IBAN is refused and the dialog stays. The
    // window stands on the customer it stored last (its number in NUMMER, read as a property's is).
    ASSERT_EQ(OfficeWeek::shownProperty(window), lechner);
    QStringList refused;
    bool closedByOk = false;
    ModalAnswer address([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEINPersonBezeichnung*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        TFRPerson* frame = dialog->FRPerson;
        for (const QString& iban : {QStringLiteral("AT621904300234573201"),     // a check digit wrong
                                    QStringLiteral("AT9614000000012345678")}) { // a digit too many
            SCOPED_TRACE(iban.toStdString());
            officeweekmoney::retype(frame->EDIban, iban);
            click(frame->BtnSpeichern);
            refused << week.takeBoxes();
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays for the correction";
            EXPECT_EQ(week.stored(storedIban).toString(), QStringLiteral("-"));
        }
        // The known street of the other place: postcode and place follow it.
        officeweekmoney::retype(frame->CBStrasse->InnerEdit(), QStringLiteral("Herrengasse"));
        press(Qt::Key_Tab);
        EXPECT_EQ(frame->CBPlz->Text(), QStringLiteral("8010"));
        EXPECT_EQ(frame->CBOrt->Text(), QStringLiteral("Graz"));
        officeweekmoney::retype(frame->EDIban, QStringLiteral("AT61 1904 3002 3457 3201"));
        week.screenshot(QStringLiteral("pruefung-adresse"));
        click(frame->BtnSpeichern);
        closedByOk = !dialog->isVisible();
    });
    click(window->findChild<QPushButton*>(QStringLiteral("BtnChangePerson")));
    ASSERT_TRUE(address.Given()) << "no address dialog";
    EXPECT_EQ(refused, (QStringList{ibanRefused(QStringLiteral("AT621904300234573201")),
                                    ibanRefused(QStringLiteral("AT9614000000012345678"))}));
    EXPECT_TRUE(closedByOk);
    bringToFront(window);
    press(Qt::Key_F2);
    EXPECT_EQ(week.stored(storedIban).toString(), QStringLiteral("AT61 1904 3002 3457 3201"));
    EXPECT_EQ(officeweeksetup::storedAddress(week, person), QStringLiteral("Herrengasse 9, 8010 Graz A"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM ADRESSE WHERE STRASSE = 'Herrengasse'")).toInt(), 1)
        << "the customer moved into the known street";
    closeWindow(window);

    // The firm's creditor id: a wrong one is refused on saving, a right one stored.
    QWidget* firma = week.openFromMenu("MENFirma", "TFOFirma");
    ASSERT_NE(firma, nullptr);
    QWidget* creditorId = firma->findChild<QWidget*>(QStringLiteral("EDCREDITORID"));
    ASSERT_NE(creditorId, nullptr);
    const QString storedId =
        QStringLiteral("SELECT CREDITORID FROM FIRMA WHERE BEZEICHNUNG = %1").arg(week.firm);
    const QString before = week.stored(storedId).toString();
    for (const QString& id : {QStringLiteral("AT93ZZZ00000012345"),   // a check digit wrong
                              QStringLiteral("AT68ZZZ0000001234")}) { // a digit short
        SCOPED_TRACE(id.toStdString());
        officeweekmoney::retype(creditorId, id);
        press(Qt::Key_F2);
        EXPECT_EQ(
            week.takeBoxes(),
            QStringList{QStringLiteral("Die Creditor-ID \"%1\" ist ungültig\n\rEine Creditor-ID besteht "
                                       "aus dem Ländercode, zwei Prüfziffern, der dreistelligen "
                                       "Geschäftsbereichskennung und der nationalen Kennung ohne "
                                       "Leerzeichen, etwa AT88ZZZ00000000001.\n\rBitte prüfen Sie die "
                                       "Eingabe im Feld \"Creditor-ID\".")
                            .arg(id)});
        EXPECT_EQ(week.stored(storedId).toString(), before);
    }
    for (const QString& id : {QStringLiteral("AT61ZZZ01234567890"), before}) {
        SCOPED_TRACE(id.toStdString());
        officeweekmoney::retype(creditorId, id);
        press(Qt::Key_F2);
        EXPECT_TRUE(week.takeBoxes().isEmpty());
        EXPECT_EQ(week.stored(storedId).toString(), id);
    }
    closeWindow(firma);
}

} // namespace officeweek
