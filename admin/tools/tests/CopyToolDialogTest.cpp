// The copy dialog through its widgets on the real copy tool: the modes, the choice as a list, editing the
// new designations, the action button and its error box, and the notices on the bus.
#include "admin/tools/DialogCopyTool.h"
#include "admin/tools/tests/CopyToolFixture.h"
#include "platform/core/BuildPaths.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Opens the dialog the way the program does, by a message to the appliance module, and listens on
// the bus to what the dialog and the tool send.
class CopyToolDialogTest : public CopyToolTest
{
public:
    TDlgCopyTool* dlg = nullptr;
    // Message numbers in the order they were heard. Tests clear it right before the step they look
    // at.
    QList<int> sent;
    std::unique_ptr<TZPMessageSource> listener;

    void SetUp() override
    {
        CopyToolTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the code
        // below would go on with a tool that may be null.
        if (HasFatalFailure()) return;
        listener = std::make_unique<TZPMessageSource>(nullptr, bus.get());
        listener->SetOnMessage([this](TZPMessage& m) { sent << m.Msg; });
        TZPMessage open;
        open.Msg = MSG_OPEN_COPYTOOL;
        // The message goes straight to the module's handler; only after it can the tool be asked
        // for its dialog.
        dm->ZPSoruceMessage(open);
        dlg = tool->Dialog();
    }
    void TearDown() override
    {
        // The listener is attached to the bus of the base fixture and has to go before that
        // fixture is taken down.
        listener.reset();
        CopyToolTest::TearDown();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < dlg->LVAnlagen->count(); ++i)
            out << dlg->LVAnlagen->item(i)->text();
        return out;
    }
    // Types like a user: the old text is selected so that the keys replace it, and Return finishes
    // the entry, which setText alone would not do.
    void edit(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

// Follows one choice from the empty dialog to the copied rows. The action button must stay off
// until source, chosen appliances and target are all there.
TEST_F(CopyToolDialogTest, ModeTwoCopiesTheChosenFlueUnderANewNumberWithItsFireplace)
{
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(dlg->windowTitle(), s("Anlagedaten in ein anderes Objekt kopieren"));
    const auto* speichern = dlg->findChild<QLabel*>(s("LblSpeichern"));
    ASSERT_NE(speichern, nullptr);
    EXPECT_EQ(speichern->text(), s("Es muss dannach noch gespeichert werden!"));
    EXPECT_TRUE(speichern->isVisible()) << "the copies need the object window's save";
    EXPECT_TRUE(dlg->RBModus[2]->isChecked());
    EXPECT_FALSE(dlg->BtnAction->isEnabled());

    tool->SetQuelle(s("A1"));
    tool->AddFang(2001);
    tool->AddFeuer(2002);
    EXPECT_FALSE(dlg->BtnAction->isEnabled());
    tool->SetZiel(s("B1"), 1110);
    EXPECT_TRUE(dlg->BtnAction->isEnabled());
    EXPECT_EQ(listed(), (QStringList{s("1 Schiedel"), s("F1 Ölkessel an 1")}));
    EXPECT_TRUE(dlg->LblZiel->text().startsWith(s("B1\n")));
    // The place of the party is put together from staircase 2, floor EG and flat 7 of party 1110.
    EXPECT_TRUE(dlg->LblPartei->text().startsWith(s("2/EG/7\n")));

    dlg->LVAnlagen->setCurrentRow(0);
    // setCurrentRow does not emit itemClicked, so the signal is sent by hand to fill the edit
    // fields.
    emit dlg->LVAnlagen->itemClicked(dlg->LVAnlagen->item(0));
    EXPECT_EQ(dlg->EDNeueNr->text(), s("1"));
    EXPECT_FALSE(dlg->EDAnFang->isVisible());
    edit(dlg->EDNeueNr, s("5"));
    emit dlg->LVAnlagen->itemClicked(dlg->LVAnlagen->item(1));
    // Only a fireplace stands on a flue, so this field appears for row 1 and was hidden for row 0.
    EXPECT_TRUE(dlg->EDAnFang->isVisible());
    edit(dlg->EDAnFang, s("5"));
    EXPECT_EQ(listed(), (QStringList{s("1 Schiedel --> 5"), s("F1 Ölkessel an 5")}));
    EXPECT_TRUE(layouttest::LayoutFaults(dlg).isEmpty())
        << layouttest::LayoutFaults(dlg).join(u'\n').toStdString();

    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dlg->grab().save(folder + s("/dialog-copytool.png")));

    // Drops what the preparation sent, so that the refresh message must come from the run.
    sent.clear();
    dlg->BtnAction->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    EXPECT_TRUE(sent.contains(MSG_MANGEL_REFRESH));
    // Read inside the module's transaction, because the copies are not committed. The 5 proves
    // that the fireplace copy points at the renamed flue.
    EXPECT_EQ(seen(s("SELECT RAUCHFANG FROM FEUERSTAETTE WHERE OBJEKT = 'B1' AND BEZEICHNUNG = 'F1'")),
              (QVariantList{s("5")}));
}

TEST_F(CopyToolDialogTest, AFailedRunShowsTheErrorBoxWithTheReason)
{
    execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (2100, 'B1', 'F1')");
    // Ends the module's open transaction, so that the run works in a new one begun after F1 was
    // stored at B1.
    dm->Transaction()->Rollback();
    chooseFlueAndFireplace();
    dlg->BtnAction->click();
    EXPECT_EQ(boxes, (QStringList{s("Kopiervorgang war nicht erfolgreich.\r\nFehlermeldung:\r\n"
                                    "Feuerstätte F1 existiert im Objekt B1 bereits.")}));
    // Only the fireplace clashes, yet the flue chosen with it must not remain at B1 either.
    EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = 'B1'")), 0);
}

// Modes 0 and 1 take a whole object and offer the source button; modes 2 and 3 take chosen
// appliances and show the choice instead.
TEST_F(CopyToolDialogTest, ModesButtonsAndMessages)
{
    struct Case
    {
        int mode;
        bool auswahl;
        const char* action;
    } cases[] = {
        {0, false, "Kopieren"}, {1, false, "Kopieren"}, {2, true, "Kopieren"}, {3, true, "Verschieben"}};
    for (const Case& c : cases) {
        dlg->RBModus[c.mode]->click();
        EXPECT_EQ(dlg->PNAuswahl->isVisible(), c.auswahl) << c.mode;
        EXPECT_EQ(dlg->BtnQuelle->isVisible(), !c.auswahl) << c.mode;
        EXPECT_EQ(dlg->BtnAction->text(), s(c.action));
        EXPECT_FALSE(dlg->MemoInfo->toPlainText().isEmpty());
    }
    // Level 2 is a flue and level 3 a fireplace; only these two can be added to the choice.
    for (const auto& [ebene, enabled] : {std::pair{1, false}, {2, true}, {3, true}, {4, false}}) {
        SendProgramMessage(MSG_ANLAGE_SELECT, QVariantList{ebene, 1}, nullptr);
        EXPECT_EQ(dlg->BtnAdd->isEnabled(), enabled) << ebene;
    }
    sent.clear();
    dlg->RBModus[0]->click();
    // Both buttons send the same request, and only the flag QuelleAngefordert remembers whether
    // the answer is meant as source or target. The target button must therefore clear it.
    dlg->BtnQuelle->click();
    EXPECT_TRUE(tool->QuelleAngefordert);
    dlg->BtnZiel->click();
    EXPECT_FALSE(tool->QuelleAngefordert);
    QTest::keyClick(dlg, Qt::Key_F3);
    // The comparison covers the whole list, so changing the mode may not send anything itself.
    EXPECT_EQ(sent, (QList<int>{MSG_COPYTOOL_TARGET, MSG_COPYTOOL_TARGET, MSG_COPYTOOL_KEY}));
    // The appliance module answers 106 with its object: with the source requested it becomes the source.
    tool->QuelleAngefordert = true;
    tool->SetZiel(s("B1"), QVariant());
    EXPECT_EQ(tool->Quelle().Nummer, s("B1"));
    dlg->close();
    EXPECT_TRUE(tool->Quelle().Nummer.isEmpty());
}

} // namespace
