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

} // namespace refusedinput
