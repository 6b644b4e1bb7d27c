// What the clerk types and the program refuses: the refusal is one German message that names the field
// as the window labels it, nothing is stored, and the program stays whole while the message is open,
// also when it is ended then (a termination signal ends the program through the main window's close).
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/InstalledProgram.h"

#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace clerk;

namespace refusedinput {

class RefusedInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                     << program.boxes.join(u'\n').toStdString();
        // A message box is open until its OK: events are handled meanwhile, as under a real box.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int buttons) {
            program.boxes << text;
            if (whileOpen) {
                auto step = std::move(whileOpen);
                whileOpen = nullptr;
                step();
            }
            QEventLoop open;
            QTimer::singleShot(50, &open, &QEventLoop::quit);
            open.exec();
            if (buttons & (mbYes | mbNo)) return int(mrNo);
            return int(mrOk);
        });
    }

    // The property window with a new property of the occupant "Hofer", stored.
    QWidget* newProperty()
    {
        QAction* action = program.MainWindow()->MenuItem(QStringLiteral("MENObjekt"));
        if (!action) return nullptr;
        action->trigger();
        QWidget* window = program.MainWindow()->FindOpenWindow(QStringLiteral("TFOObjektAngebot"));
        if (!window) return nullptr;
        bringToFront(window);
        ModalAnswer address([](QWidget* modal) {
            auto* dialog = qobject_cast<TEINPersonBezeichnung*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            typeInto(dialog->FRPerson->EDName1, QStringLiteral("Hofer"));
            dialog->FRPerson->BtnSpeichern->click();
        });
        press(Qt::Key_F5);
        EXPECT_TRUE(address.Given()) << "no address dialog";
        bringToFront(window);
        press(Qt::Key_F2);
        return window;
    }

    // The text pasted into the control over what it showed, then F2.
    void pasteAndSave(QWidget* control, const QString& text)
    {
        click(control);
        QGuiApplication::clipboard()->setText(text);
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_V, Qt::ControlModifier);
        press(Qt::Key_F2);
        // the message comes once the focus change under way has ended
        QTest::qWait(0);
        QApplication::processEvents();
    }

    // The text typed key by key over what the control showed, then F2.
    void typeAndSave(QWidget* control, const QString& text)
    {
        click(control);
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(text);
        press(Qt::Key_F2);
        // the message comes once the focus change under way has ended
        QTest::qWait(0);
        QApplication::processEvents();
    }

    // A number typed into a field of the window that refuses it: one message naming the field's label
    // and the range it takes, the text stays for correcting, the stored value is the one before.
    struct NumberCase
    {
        const char* control;
        const char* typed;
        const char* message;
    };
    void refusedNumbers(QWidget* window, std::initializer_list<NumberCase> cases, const QString& storedSql)
    {
        const QVariant before = program.stored(storedSql);
        for (const NumberCase& c : cases) {
            SCOPED_TRACE(c.control);
            auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(c.control));
            ASSERT_NE(edit, nullptr);
            program.boxes.clear();
            typeAndSave(edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(program.boxes, QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(program.stored(storedSql), before);
            // Esc gives the field's value back; the clerk goes on
            click(edit);
            press(Qt::Key_Escape);
            program.boxes.clear();
        }
    }

    InstalledProgram program;
    std::function<void()> whileOpen;
};

TEST_F(RefusedInputTest, ADescriptionLongerThanItsColumnIsRefusedByItsLabel)
{
    QPointer<QWidget> window = newProperty();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    const QString property = program
                                 .stored("SELECT O.NUMMER FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER "
                                         "WHERE P.NAME1 = 'Hofer'")
                                 .toString();
    ASSERT_FALSE(property.isEmpty());
    ASSERT_TRUE(clickTab(window, QStringLiteral("Stamm")));
    auto* bezeichnung = window->findChild<QLineEdit*>(QStringLiteral("DBObjektbezeichnung"));
    ASSERT_NE(bezeichnung, nullptr);

    for (const int length : {256, 10001}) {
        SCOPED_TRACE(length);
        program.boxes.clear();
        pasteAndSave(bezeichnung, QString(length, u'x'));
        EXPECT_EQ(program.boxes, QStringList{QStringLiteral("Der Text für Feld 'Bezeichnung' ist %1 Zeichen "
                                                            "lang, erlaubt sind höchstens 255 Zeichen.")
                                                 .arg(length)});
        // the program goes on afterwards, with the clerk's text in the control for shortening
        QTest::qWait(200);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(bezeichnung->text().size(), length);
        EXPECT_TRUE(
            program
                .stored(
                    QStringLiteral("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE NUMMER = '%1'").arg(property))
                .isNull());
    }
    // shortened, it is stored
    program.boxes.clear();
    pasteAndSave(bezeichnung, QString(255, u'y'));
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    EXPECT_EQ(
        program
            .stored(QStringLiteral("SELECT INTERNEBEZEICHNUNG FROM OBJEKT WHERE NUMMER = '%1'").arg(property))
            .toString(),
        QString(255, u'y'));
}

// The end of the program (as a termination signal makes it) while the refusal is open closes the
// windows without asking and without storing the refused text.
TEST_F(RefusedInputTest, AnEndWhileTheRefusalIsOpenClosesTheWindowsWithoutStoring)
{
    QPointer<QWidget> window = newProperty();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Stamm")));
    auto* bezeichnung = window->findChild<QLineEdit*>(QStringLiteral("DBObjektbezeichnung"));
    ASSERT_NE(bezeichnung, nullptr);
    program.boxes.clear();
    bool ended = false;
    whileOpen = [&] {
        program.MainWindow()->EndWithoutUser();
        ended = true;
    };
    pasteAndSave(bezeichnung, QString(10001, u'x'));
    QTest::qWait(200);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(program.boxes.isEmpty());
    EXPECT_EQ(
        program.stored("SELECT COUNT(*) FROM OBJEKT WHERE CHAR_LENGTH(INTERNEBEZEICHNUNG) > 255").toInt(), 0);
    if (window) {
        EXPECT_FALSE(window->isVisible());
    }
}

// The customer's numbers: a date, letters and a sign the field does not take are each refused once,
// by the field's label and the range it takes; nothing is stored. What the field takes is stored.
TEST_F(RefusedInputTest, ACustomersNumbersRefuseWhatIsNoNumberOfTheirRangeByTheirLabel)
{
    QWidget* window = program.openFromMenu("MENKunde", "TFOKunde");
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    newPersonRecord(window, QStringLiteral("Berger"));
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    const QString nummer =
        program
            .stored("SELECT K.NUMMER FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE P.NAME1 = 'Berger'")
            .toString();
    ASSERT_FALSE(nummer.isEmpty());
    ASSERT_TRUE(clickTab(window, QStringLiteral("Kundenstamm")));
    refusedNumbers(
        window,
        {{"DBAkonto", "31.02.2026",
          "'31.02.2026' ist kein gültiger Gleitkommawert für Feld 'Saldo aus Vorpr.'. Der erlaubte Bereich ist "
          "-9.999.999,99 bis 9.999.999,99"},
         {"DBAkonto", "31.022.026",
          "31.022.026 ist kein gültiger Wert für Feld 'Saldo aus Vorpr.'. Der erlaubte Bereich ist "
          "-9.999.999,99 bis 9.999.999,99"},
         {"DBSkonto", "abc",
          "'abc' ist kein gültiger Gleitkommawert für Feld 'Skonto'. Der erlaubte Bereich ist 0,00 bis 100,00"},
         {"DBSpesen", "-5",
          "-5 ist kein gültiger Wert für Feld 'Mahnspesen'. Der erlaubte Bereich ist 0,00 bis 9.999,99"}},
        QStringLiteral("SELECT COALESCE(AKONTO, 0) || '/' || COALESCE(SKONTO, 0) || '/' || COALESCE(MAHNSPESEN, 0) "
                       "FROM KUNDE WHERE NUMMER = '%1'")
            .arg(nummer));

    // left with a click into another field instead of F2: said once, and the field keeps the focus
    {
        auto* skonto = window->findChild<QLineEdit*>(QStringLiteral("DBSkonto"));
        auto* spesen = window->findChild<QLineEdit*>(QStringLiteral("DBSpesen"));
        ASSERT_NE(skonto, nullptr);
        ASSERT_NE(spesen, nullptr);
        program.boxes.clear();
        click(skonto);
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(QStringLiteral("1O"));
        click(spesen);
        QTest::qWait(0);
        QApplication::processEvents();
        EXPECT_EQ(program.boxes, QStringList{QStringLiteral("'1O' ist kein gültiger Gleitkommawert für Feld "
                                                            "'Skonto'. Der erlaubte Bereich ist 0,00 bis 100,00")});
        EXPECT_EQ(QApplication::focusWidget(), skonto);
        EXPECT_EQ(skonto->text(), QStringLiteral("1O"));
        press(Qt::Key_Escape);
        program.boxes.clear();
    }

    // within their ranges, with the thousands point and a debt, they are stored
    for (const auto& [control, typed] : {std::pair{"DBAkonto", "-1.234,50"}, std::pair{"DBSkonto", "3"},
                                          std::pair{"DBSpesen", "5,50"}})
        typeAndSave(window->findChild<QLineEdit*>(QString::fromLatin1(control)), QString::fromLatin1(typed));
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    for (const auto& [column, value] :
         {std::pair{"AKONTO", -1234.5}, std::pair{"SKONTO", 3.0}, std::pair{"MAHNSPESEN", 5.5}})
        EXPECT_DOUBLE_EQ(
            program.stored(QStringLiteral("SELECT %1 FROM KUNDE WHERE NUMMER = '%2'").arg(QString::fromLatin1(column), nummer)).toDouble(),
            value)
            << column;
}

// The tariff's times and its repeat: the same refusals in the tariff window.
TEST_F(RefusedInputTest, ATariffsTimesAndRepeatRefuseWhatIsNoNumberOfTheirRangeByTheirLabel)
{
    QWidget* window = program.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    press(Qt::Key_F5);
    typeHere(QStringLiteral("RZ1"));
    QWidget* name = window->findChild<QWidget*>(QStringLiteral("EDNAME"));
    ASSERT_NE(name, nullptr);
    typeAndSave(name, QStringLiteral("Rauchfang Zeit"));
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    ASSERT_EQ(program.stored("SELECT COUNT(*) FROM TARIF WHERE TARIFNR = 'RZ1'").toInt(), 1);
    refusedNumbers(
        window,
        {{"EDSONDERZEIT", "31.02.2026",
          "'31.02.2026' ist kein gültiger Gleitkommawert für Feld 'Sonderzeit'. Der erlaubte Bereich ist "
          "0,00 bis 9.999,00"},
         {"EDHAUPTZEIT", "abc",
          "'abc' ist kein gültiger Gleitkommawert für Feld 'Hauptzeit'. Der erlaubte Bereich ist 0,00 bis "
          "9.999,00"},
         {"EDNEBENZEIT", "-30",
          "-30 ist kein gültiger Wert für Feld 'Nebenzeit'. Der erlaubte Bereich ist 0,00 bis 9.999,00"},
         {"EDJAHRESMODUS", "-3",
          "-3 ist kein gültiger Wert für Feld 'Alle … Jahre'. Der erlaubte Bereich ist 0 bis 30"}},
        QStringLiteral("SELECT COALESCE(HAUPTZEIT, 0) || '/' || COALESCE(NEBENZEIT, 0) || '/' || "
                       "COALESCE(SONDERZEIT, 0) || '/' || COALESCE(JAHRESMODUS, 0) FROM TARIF "
                       "WHERE TARIFNR = 'RZ1'"));
    // within their ranges they are stored
    for (const auto& [control, typed] :
         {std::pair{"EDSONDERZEIT", "12,5"}, std::pair{"EDJAHRESMODUS", "3"}})
        typeAndSave(window->findChild<QLineEdit*>(QString::fromLatin1(control)), QString::fromLatin1(typed));
    EXPECT_TRUE(program.boxes.isEmpty()) << program.boxes.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(program.stored("SELECT SONDERZEIT FROM TARIF WHERE TARIFNR = 'RZ1'").toDouble(), 12.5);
    EXPECT_EQ(program.stored("SELECT JAHRESMODUS FROM TARIF WHERE TARIFNR = 'RZ1'").toInt(), 3);
}

// A new customer's address without a name is not taken: the dialog says which field is empty and stays
// open on it; with the name the customer is stored, and no customer without a name ever is.
TEST_F(RefusedInputTest, ANewCustomerWithoutANameIsRefusedByTheFieldsLabel)
{
    QWidget* window = program.openFromMenu("MENKunde", "TFOKunde");
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    QStringList refused;
    bool stillOpen = false;
    ModalAnswer address([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEINPersonBezeichnung*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        program.boxes.clear();
        click(dialog->FRPerson->BtnSpeichern);
        refused = program.boxes;
        stillOpen = dialog->isVisible();
        EXPECT_EQ(QApplication::focusWidget(), dialog->FRPerson->EDName1);
        typeInto(dialog->FRPerson->EDName1, QStringLiteral("Gruber"));
        click(dialog->FRPerson->BtnSpeichern);
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(address.Given()) << "no address dialog";
    EXPECT_EQ(refused, QStringList{QStringLiteral("Feld 'Name' muss einen Wert haben")});
    EXPECT_TRUE(stillOpen);
    bringToFront(window);
    press(Qt::Key_F2);
    EXPECT_EQ(program.stored("SELECT COUNT(*) FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE P.NAME1 = "
                             "'Gruber'")
                  .toInt(),
              1);
    EXPECT_EQ(program.stored("SELECT COUNT(*) FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
                             "COALESCE(TRIM(P.NAME1), '') = ''")
                  .toInt(),
              0);
}

// An appointment's date that does not exist, or a typed 00.00.0000, is refused by the field's label;
// the date stays as typed for correcting, the editor stays open, and no appointment is stored.
TEST_F(RefusedInputTest, AnAppointmentsDayThatDoesNotExistIsRefusedAndStaysAsTyped)
{
    QPointer<QWidget> window = newProperty();
    ASSERT_NE(window, nullptr);
    const QString property = program
                                 .stored("SELECT O.NUMMER FROM OBJEKT O JOIN PERSON P ON P.ID = O.BEWOHNER "
                                         "WHERE P.NAME1 = 'Hofer'")
                                 .toString();
    ASSERT_FALSE(property.isEmpty());
    QAction* termine = program.MainWindow()->MenuItem(QStringLiteral("MITermine"));
    ASSERT_NE(termine, nullptr);
    if (termine->isChecked()) termine->trigger();
    termine->trigger();
    QWidget* liste = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("TFOObjektTermine") && w->isVisible()) liste = w;
            return liste != nullptr;
        },
        5000);
    ASSERT_NE(liste, nullptr) << program.boxes.join(u'\n').toStdString();
    bringToFront(liste);
    auto* neu = liste->findChild<QAbstractButton*>(QStringLiteral("TBNeu"));
    ASSERT_NE(neu, nullptr);
    const int before =
        program.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = '%1'").arg(property)).toInt();

    struct Seen
    {
        QStringList boxes;
        QString text;
        bool open = false;
    };
    QList<Seen> seen;
    ModalAnswer editor([&](QWidget* modal) {
        auto* datum = modal->findChild<QLineEdit*>(QStringLiteral("EDDatum"));
        auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("BtnOK"));
        ASSERT_NE(datum, nullptr);
        ASSERT_NE(ok, nullptr);
        for (const char* typed : {"31022026", "00000000"}) {
            program.boxes.clear();
            click(datum);
            press(Qt::Key_Home);
            typeHere(QString::fromLatin1(typed));
            click(ok);
            seen << Seen{program.boxes, datum->text(), modal->isVisible()};
        }
        clickButton(modal, "Abbruch");
    });
    click(neu);
    ASSERT_TRUE(editor.Given()) << "no appointment editor";
    const auto refusal = [](const char* day) {
        return QStringLiteral("Den %1 gibt es nicht. Bitte geben Sie in Feld 'Datum' ein gültiges Datum ein.")
            .arg(QString::fromLatin1(day));
    };
    ASSERT_EQ(seen.size(), 2);
    const char* const days[] = {"31.02.2026", "00.00.0000"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(days[i]);
        // named as its year is typed and as the edit is left for OK; OK says nothing more
        EXPECT_EQ(seen[i].boxes, (QStringList{refusal(days[i]), refusal(days[i])}));
        EXPECT_EQ(seen[i].text, QString::fromLatin1(days[i]));
        EXPECT_TRUE(seen[i].open);
    }
    EXPECT_EQ(program.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = '%1'").arg(property)).toInt(),
              before);
}

} // namespace refusedinput
