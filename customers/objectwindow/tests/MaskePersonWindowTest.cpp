// The person-bearing master window, headless on a fixture database: the owner block shows the record's
// person, a cancelled address dialog of a new record takes the record away again, the
// e-mail address is red only with a mail permission, Ctrl+click on a phone number or an address starts
// the configured program with the value as one argument, and the two small property dialogs.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPEditComponents.h"
#include "customers/objectwindow/MessageObjekt.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/DatenAdressbuch.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FormMaskePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/shell/Shell.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Takes the place of the system shell: program starts and opened addresses are written down and
// reported as successful, and nothing is run.
class MaskePersonShell : public ShellBackend
{
public:
    // Program and arguments are kept apart as they arrive, so a test can see where one argument
    // ends and the next begins. The working folder is not recorded.
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        starts.push_back({program, arguments});
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        urls << url.toString();
        return true;
    }
    std::vector<std::pair<QString, QStringList>> starts;
    QStringList urls;
};

// Opens the address book module on one known record and binds the window to it. The tests then
// work through the window's labels and its person dialog.
class MaskePersonWindowTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        // The base class comes first because the statements below need its database, and the
        // window classes are registered before the window is created.
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // Clears the tables and the person numbers 9000 to 9899, then writes one person and the
        // address book entry that refers to it. The second phone number and the e-mail address
        // contain quotes, blanks and dashes on purpose: the Ctrl+click tests check what becomes of
        // them.
        for (const char* sql :
             {"DELETE FROM MITARBEITER", "DELETE FROM MESSGERAET", "DELETE FROM PERSONHISTORY", "DELETE FROM ADRESSBUCH",
              "DELETE FROM PERSON WHERE ID >= 9000 AND ID < 9900",
              "INSERT INTO PERSON (ID, VORNAME, NAME1, NAME2, TEL1, TEL2, EMAIL) VALUES "
              "(9001, 'Karl', 'Prüfstelle Wels', 'Abteilung Feuer', '07242 555-1', '0664 12\" --evil; x', 'pruef@wels.at\" -x')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9001, 9001, 'PW1', 'Prüfer', 9001, 2, 'J')"})
            execute(sql);
        module = CreateDataModule<TDMAdressbuch>(nullptr);
        // The record is loaded before the window gets the module, so the labels have a person to
        // show from the start.
        module->TAMaster->Open();
        window = TFOVater::CreateForm<TFOMaskePerson>();
        window->SetDataModule(module);
        window->show();
        // From here on the window's program starts end in the shell member.
        Shell::setBackend(&shell);
        ASSERT_TRUE(programs.isValid());
    }
    void TearDown() override
    {
        // The backend is a member of the fixture and must not stay registered after it. The two
        // settings are emptied because the tests without a setting rely on finding none.
        Shell::setBackend(nullptr);
        SetProgramSetting(QStringLiteral("LINKTELEFON"), QString());
        SetProgramSetting(QStringLiteral("LINKEMAIL"), QString());
        delete window.data();
        CustomerDatabaseTest::TearDown();
    }

    // An executable file that the fake shell starts in place of a real program.
    QString program(const char* name)
    {
        const QString path = programs.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        // The file gets the execute right, so it passes for a program although the fake shell does
        // not run it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Sends the click with the modifier keys held, close to the upper left corner, so it lands on
    // the label whatever the length of its text.
    static void click(QWidget* w, Qt::KeyboardModifiers modifiers)
    {
        QTest::mouseClick(w, Qt::LeftButton, modifiers, QPoint(2, 2));
    }

    // QPointer turns null when the object is destroyed elsewhere, so the delete in TearDown cannot
    // hit a window that has already gone.
    QPointer<TDMAdressbuch> module;
    QPointer<TFOMaskePerson> window;
    MaskePersonShell shell;
    QTemporaryDir programs;
};

TEST_F(MaskePersonWindowTest, OwnerBlockShowsThePersonOfTheRecord)
{
    EXPECT_EQ(window->GPPerson()->title(), s("Eigentümer "));
    EXPECT_EQ(window->GPPerson()->toolTip(), s("Doppelklicken um Adressdaten zu ändern"));
    EXPECT_EQ(window->BtnChangePerson()->toolTip(), s("Kundennummer/Kundendaten ändern"));
    EXPECT_EQ(window->LblTel()->text(), s("Tel:"));
    EXPECT_EQ(window->LbEMail()->text(), s("EMail:"));
    EXPECT_EQ(window->SRPerson()->DataSet(), module->TAMaster);
    // The first line joins VORNAME and NAME1, "Karl" and "Prüfstelle Wels"; NAME2 has a line of
    // its own.
    EXPECT_EQ(window->DBLName1()->text(), s("Karl Prüfstelle Wels"));
    EXPECT_EQ(window->DBLName2()->text(), s("Abteilung Feuer"));
    EXPECT_EQ(window->DBLTel1()->text(), s("07242 555-1"));
    EXPECT_EQ(window->DBLEmail()->text(), s("pruef@wels.at\" -x"));
    ASSERT_NE(window->PersonDialog(), nullptr);
    // The dialog and the address book share one person module, so an edit in the dialog concerns
    // the record the window shows.
    EXPECT_EQ(static_cast<QObject*>(window->PersonDialog()->PersonModule()), module->PersonModule());
}

TEST_F(MaskePersonWindowTest, CancelledAddressOfANewRecordDiscardsIt)
{
    const int before = module->TAMaster->RecordCount();
    // NewRecord waits in a modal dialog. The timer is set beforehand and fires in the dialog's
    // event loop; without it the call would not return.
    QTimer::singleShot(0, window, [this] {
        ASSERT_TRUE(window->PersonDialog()->isVisible());
        window->PersonDialog()->close();
    });
    window->NewRecord();
    EXPECT_EQ(module->TAMaster->RecordCount(), before);
    // Besides the count, the display has to return to the earlier record.
    EXPECT_EQ(window->DBLName1()->text(), s("Karl Prüfstelle Wels"));
}

// The new record's number is proposed as "?": OK refuses it with a warning and the dialog stays open,
// so the number is typed first.
TEST_F(MaskePersonWindowTest, AcceptedAddressOfANewRecordKeepsIt)
{
    const int before = module->TAMaster->RecordCount();
    // The flags are set inside the timer and checked after NewRecord, so a dialog that did not
    // open shows up as a failure too.
    bool shown = false;
    bool refusedWithQuestionMark = false;
    bool closedByOk = false;
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        shown = dialog->isVisible();
        // A new record may still get its number here; the double-click test below expects the same
        // field locked.
        EXPECT_TRUE(dialog->FRNummer->EDNummer->isEnabled());
        dialog->FRPerson->EDName1->setFocus();
        // The text is selected first, so the typed name replaces what stands there instead of
        // being added to it.
        dialog->FRPerson->EDName1->selectAll();
        QTest::keyClicks(dialog->FRPerson->EDName1, s("Rauchfangamt"));
        // The first OK has to be refused with exactly one box and the dialog still open. If "?"
        // was not proposed, the flag stays false and the test fails below.
        if (dialog->FRNummer->EDNummer->text().trimmed() == s("?")) {
            dialog->FRPerson->BtnSpeichern->click();
            refusedWithQuestionMark = dialog->isVisible() && boxes == QStringList{TFRNummer::QuestionMarkText()};
        }
        // PW1 belongs to the fixture's record, so the new one takes another number.
        dialog->FRNummer->EDNummer->setText(s("PW2"));
        dialog->FRPerson->BtnSpeichern->click();
        closedByOk = !dialog->isVisible();
        // A refused save leaves the modal dialog open: close it so that the failure shows instead of a hang.
        if (!closedByOk) dialog->close();
    });
    window->NewRecord();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(refusedWithQuestionMark) << boxes.join(s(" | ")).toStdString();
    EXPECT_TRUE(closedByOk) << boxes.join(s(" | ")).toStdString();
    EXPECT_EQ(module->TAMaster->RecordCount(), before + 1);
    // Just a name was typed. The comparison is trimmed because the line is put together from first
    // name and name.
    EXPECT_EQ(window->DBLName1()->text().trimmed(), s("Rauchfangamt"));
}

TEST_F(MaskePersonWindowTest, DoubleClickOnTheOwnerBlockEditsThePersonWithTheNumberLocked)
{
    bool shown = false;
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        shown = dialog->isVisible();
        EXPECT_FALSE(dialog->FRNummer->EDNummer->isEnabled());
        dialog->FRPerson->EDName1->setFocus();
        dialog->FRPerson->EDName1->selectAll();
        QTest::keyClicks(dialog->FRPerson->EDName1, s("Pruefstelle Linz"));
        dialog->FRPerson->BtnSpeichern->click();
    });
    // The double-click goes to a label inside the block, not to the block itself, and returns
    // after the timer has saved and closed the dialog.
    QTest::mouseDClick(window->DBLName2(), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The first name was not touched, so "Karl" stays in front of the new name.
    EXPECT_EQ(window->DBLName1()->text(), s("Karl Pruefstelle Linz"));
}

TEST_F(MaskePersonWindowTest, EmailIsRedOnlyWithAMailPermission)
{
    // A small table in memory replaces the person record, because the handler under test needs no
    // more than the address and its permission field.
    data::MemTable table;
    table.FieldDefs().Add(s("EMAIL"), data::FieldType::String, 40);
    table.FieldDefs().Add(s("EMAILPERMISSION"), data::FieldType::Integer);
    table.CreateDataSet();
    TZPDataSource source;
    source.SetDataSet(&table);
    TZPDBText text;
    text.SetDataSource(&source);
    text.SetDataField(s("EMAIL"));
    // A separate label borrows the window's handler, which colours the label it receives as
    // sender.
    text.OnGetText = [this](QObject* sender, QString& t) { window->DBLEmailGetText(sender, t); };
    const struct
    {
        QVariant permission;
        QColor colour;
    } cases[] = {{QVariant(), Qt::black}, {0, Qt::black}, {1, Qt::red}, {4, Qt::red}};
    for (const auto& c : cases) {
        table.AppendRecord({s("a@b.at"), c.permission});
        // The appended row becomes the current one. DataChange makes the label ask for its text
        // again, and the handler sets the colour on that occasion.
        text.DataChange();
        EXPECT_EQ(text.palette().color(QPalette::WindowText), c.colour) << c.permission.toString().toStdString();
    }
}

TEST_F(MaskePersonWindowTest, CtrlClickOnAPhoneStartsTheProgramWithTheNumberAsOneArgument)
{
    const QString dialer = program("dialer");
    // The path is quoted in the setting so that it remains one piece, and #1 marks the place of
    // the number.
    SetProgramSetting(s("LINKTELEFON"), QString(u'"' + dialer + s("\" --call \"#1\"")));
    click(window->DBLTel1(), Qt::NoModifier);
    EXPECT_TRUE(shell.starts.empty());

    click(window->DBLTel1(), Qt::ControlModifier);
    ASSERT_EQ(shell.starts.size(), 1u);
    EXPECT_EQ(shell.starts[0].first, dialer);
    // "07242 555-1" becomes 072425551: the blank and the dash are dropped before the number takes
    // the place of #1.
    EXPECT_EQ(shell.starts[0].second, (QStringList{s("--call"), s("072425551")}));

    // Characters a shell or the splitting would take apart stay inside the one argument.
    click(window->DBLTel2(), Qt::ControlModifier);
    ASSERT_EQ(shell.starts.size(), 2u);
    // Of "0664 12" and the text behind it the digits are left, 066412, and no additional argument
    // appears.
    EXPECT_EQ(shell.starts[1].second, (QStringList{s("--call"), s("066412")}));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(MaskePersonWindowTest, CtrlClickOnAPhoneWithoutSettingExplainsTheSetting)
{
    // TearDown empties LINKTELEFON, so no program from another test is set here. The click then
    // has to explain the entry instead of starting something.
    click(window->DBLTel1(), Qt::ControlModifier);
    EXPECT_TRUE(shell.starts.empty());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(s("Um ein Programm per Mausklick zu öffnen, definieren sie in der Ruvexa.ini "
                                      "folgenden Eintrag unter [Einstellungen]:\n")));
    EXPECT_TRUE(boxes[0].contains(s("\nBeispiel:\n")));
}

TEST_F(MaskePersonWindowTest, CtrlClickOnAnEmailStartsTheMailProgramOrANewMail)
{
    click(window->DBLEmail(), Qt::ControlModifier);
    ASSERT_EQ(shell.urls.size(), 1);
    // Just the beginning is compared, because the stored address goes on with a quote, a blank and
    // -x.
    EXPECT_TRUE(shell.urls[0].startsWith(s("mailto:pruef@wels.at")));
    EXPECT_TRUE(shell.starts.empty());

    const QString mailer = program("mailer");
    // Here #1 stands in the middle of an argument and is replaced in place. Unlike a phone number,
    // the address keeps all its characters.
    SetProgramSetting(s("LINKEMAIL"), QString(mailer + s(" -compose to=#1")));
    click(window->DBLEmail(), Qt::ControlModifier);
    ASSERT_EQ(shell.starts.size(), 1u);
    EXPECT_EQ(shell.starts[0].first, mailer);
    // The address's quote and blank stay inside the one argument.
    EXPECT_EQ(shell.starts[0].second, (QStringList{s("-compose"), s("to=pruef@wels.at\" -x")}));
    // Still the one address of the first click: with a mail program set, the mailto way is not
    // taken as well.
    EXPECT_EQ(shell.urls.size(), 1);
}

TEST_F(MaskePersonWindowTest, PropertyDialogsCarryTheirTexts)
{
    TMSParteiAlsObjekt partei;
    EXPECT_EQ(partei.windowTitle(), s("Partei als Objekt abspeichern"));
    QStringList texts;
    for (auto* label : partei.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(s("Die Partei wird aus dem Objekt entfernt und als eigenes Objekt angelegt.")));
    EXPECT_TRUE(texts.contains(s("Neue Objektnummer:")));
    // exec waits for the user, so the typing and the click on OK are queued first and run in the
    // dialog's own loop.
    QTimer::singleShot(0, &partei, [&] {
        QTest::keyClicks(partei.EDObjekt, s("4711"));
        partei.BtnOK->click();
    });
    EXPECT_EQ(partei.exec(), int(QDialog::Accepted));
    EXPECT_EQ(partei.EDObjekt->text(), s("4711"));

    TMSBesitzerwechsel wechsel;
    EXPECT_EQ(wechsel.windowTitle(), s("Besitzerwechsel druchführen"));
    EXPECT_EQ(wechsel.BtnOK->text(), s("OK"));
    EXPECT_EQ(wechsel.BtnCancel->text(), s("Abbruch"));
    // The text is compared line by line, including the blanks at the line ends, so a changed line
    // break fails the test too.
    EXPECT_EQ(wechsel.Memo->toPlainText().split(u'\n'),
              (QStringList{s("Die bisher verwendete Kundennummer wird unter der hier "),
                           s("angegebenen Kundennummer archiviert. "),
                           s("Sämtliche Rechnungen werden auf diese Kundennummer "), s("umgeschrieben"),
                           s("Für das Objekt wird ein neuer Kunde (mit der "), s("bisherigen Nummer) angelegt.")}));
    QTimer::singleShot(0, &wechsel, [&] { wechsel.BtnCancel->click(); });
    // Compared with Accepted alone: for the caller it matters that the change of owner was not
    // confirmed.
    EXPECT_NE(wechsel.exec(), int(QDialog::Accepted));
}

} // namespace
