/*
 * Drives the report options form through its text format: rows of semicolon-separated fields are
 * loaded into option frames, changed by simulated input, saved and compared again. Presets,
 * published option values, the printer list and the message box hook live outside the form, so the
 * fixture resets them around each test. The tests first load text, then act on the frame, and read
 * either the frame, those shared lists or the recorded boxes.
 */
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "reports/engine/TFRReportOptions.h"
#include "shell/options/FormNeueOption.h"
#include "shell/options/FrameOption.h"
#include "shell/wizards/ReportSelection.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString optionText(const QStringList& lines)
{
    // The column header comes first and each row ends in CR LF; the save test compares against
    // this layout exactly, so a change here changes what saving must produce.
    QString text = s("Typ;Name;Text;Wert;Notiz;Format\r\n");
    for (const QString& l : lines)
        text += l + s("\r\n");
    return text;
}

class ReportOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These lists outlive a test. A preset left over from an earlier one would break the exact
        // list comparisons below.
        ReportPresetList().clear();
        ReportOptionValues().clear();
        // With a fixed list, "Laser" and "Etiketten" can be chosen whatever printers the machine
        // has.
        SetReportPrinterListForTesting({s("Laser"), s("Etiketten")}, s("Laser"));
        // Each box is recorded and answered at once with the current value of answer, so no test
        // waits for a user.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer and must be gone before the fixture is
        // destroyed.
        SetMessageDlgFunction(nullptr);
        // The runner set in NewAndDeleteOption refers to a local variable of that test, so it may
        // not outlive it.
        TFRReportOptions::SetNewOptionDialogRunner(nullptr);
        ReportPresetList().clear();
        ReportOptionValues().clear();
        ResetReportPrinterList();
    }

    QStringList boxes;
    int answer = mrYes;
};

TEST_F(ReportOptions, LoadsRowsIntoFrames)
{
    TFRReportOptions frame;
    frame.LoadOptions(optionText({
                          s("F1;Logo;Mit Logo;\"J\";\"Firmenlogo\";"),
                          s("2;Einzeln;Nur eins;\"0\";\"\";nur"),
                          s("2;Wahl;Auswahl;\"x\";\"\";a,b,c"),
                          s("3;Kopf;Kopfzeile;\"a;b \"\"c\"\"\";\"\";"),
                          s("1;logo;Zweites Logo;\"N\";\"\";"), // the first row of a name wins
                          s("7;x;;\"5\";\"Rechts\";"),
                          s("7;Y;;\"-2\";\"\";"),
                          s("8;DEFAULTDRUCKER;;\"Etiketten\";\"\";"),
                          s("10;CBJa;;\"J\";\"\";"),
                          s("11;RGArt;;\"2\";\"\";"),
                      }),
                      true);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    const QList<TFROption*> frames = frame.OptionFrames();
    // Ten rows give three inputs: Logo, Wahl and Kopf. The one-item choice and the second "logo"
    // drop out, types 7 and 8 fill the position and printer fields, and types 10 and 11 become
    // presets.
    ASSERT_EQ(frames.size(), 3);
    auto* logo = qobject_cast<TFROptionBool*>(frames[0]);
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->objectName(), s("FRLogo"));
    EXPECT_EQ(logo->GetValue(), s("J"));
    EXPECT_EQ(logo->Caption(), s("Mit Logo"));
    EXPECT_FALSE(frame.FindOption(s("Einzeln"))); // a choice of one item makes no input
    auto* wahl = qobject_cast<TFROptionRadioGroup*>(frames[1]);
    ASSERT_TRUE(wahl);
    // The stored value "x" is none of a, b and c, so no button is chosen instead of a wrong one.
    EXPECT_EQ(wahl->EDOption()->ItemIndex(), -1);
    // The group must be at least 65 high (2 * 20 + 25) and no lower than its own size hint, so
    // that its three choices fit.
    EXPECT_GE(wahl->height(), 2 * 20 + 25);
    EXPECT_GE(wahl->height(), wahl->sizeHint().height());
    // Inside quotes a semicolon does not end the field, and a doubled quote stands for one.
    EXPECT_EQ(frames[2]->GetValue(), s("a;b \"c\""));
    EXPECT_EQ(frame.XValue(), 5);
    EXPECT_EQ(frame.EDX()->toolTip(), s("Rechts"));
    EXPECT_EQ(frame.YValue(), -2);
    EXPECT_EQ(frame.PrinterText(), s("Etiketten"));
    EXPECT_EQ(ReportPresets(), (QList<QPair<QString, QString>>{{s("CBJa"), s("J")}, {s("RGArt"), s("2")}}));
    // Filling the inputs from text must not count as a change by the user.
    EXPECT_FALSE(frame.Modified());
    EXPECT_FALSE(frame.PrinterOrPositionChanged());

    // a row that cannot be read is named in one box; the others load
    TFRReportOptions bad;
    bad.LoadOptions(optionText({s("Q;Kaputt;K;\"\";\"\";"), s("3;Gut;G;\"g\";\"\";")}), true);
    EXPECT_EQ(boxes, QStringList{s("Fehler in Optionsstream ! Fehler in Kaputt")});
    EXPECT_TRUE(bad.FindOption(s("Gut")));
}

TEST_F(ReportOptions, MergeKeepsOwnOptionsAndTakesOnlyPresetsOfType11)
{
    TFRReportOptions frame;
    frame.LoadOptions(optionText({s("3;Kopf;Eigener Kopf;\"eigen\";\"\";"), s("7;X;;\"1\";\"\";"),
                                  s("8;DEFAULTDRUCKER;;\"Laser\";\"\";")}),
                      true);
    // The second load passes false and merges: what the first load set stays, even where the name
    // differs in case (KOPF against Kopf), and only the unknown option Neu is added.
    frame.LoadOptions(optionText({s("3;KOPF;Basis;\"basis\";\"\";"), s("1;Neu;Neu aus Basis;\"J\";\"\";"),
                                  s("7;X;;\"9\";\"\";"), s("8;DEFAULTDRUCKER;;\"Etiketten\";\"\";"),
                                  s("10;CBJa;;\"J\";\"\";"), s("11;RGArt;;\"1\";\"\";")}),
                      false);
    ASSERT_EQ(frame.OptionFrames().size(), 2);
    EXPECT_EQ(frame.FindOption(s("Kopf"))->GetValue(), s("eigen"));
    EXPECT_EQ(frame.FindOption(s("Neu"))->GetValue(), s("J"));
    EXPECT_EQ(frame.XValue(), 1);
    EXPECT_EQ(frame.PrinterText(), s("Laser"));
    // CBJa, of type 10, is left out of a merge, while RGArt, of type 11, is taken.
    EXPECT_EQ(ReportPresets(), (QList<QPair<QString, QString>>{{s("RGArt"), s("1")}}));
}

TEST_F(ReportOptions, SaveWritesFixedRowsAndQuotesValues)
{
    TFRReportOptions frame;
    frame.LoadOptions(optionText({s("3;Adresse;Adresse;\"Gasse 1; Tür \"\"3\"\"\";\"mit \"\"Hinweis\"\"\";"),
                                  s("10;CBJa;;\"J\";\"\";"), s("10;CBJa;;\"N\";\"\";")}),
                      true);
    frame.SaveOptions();
    // The X, Y and printer rows are written with empty values and fixed notes although the loaded
    // text had none. Of the two CBJa rows the first, "J", remains.
    const QString expected = optionText({
        s("3;Adresse;Adresse;\"Gasse 1; Tür \"\"3\"\"\";\"mit \"\"Hinweis\"\"\";"),
        s("7;X;;\"\";\"Positionsverschiebung des Reports RECHTS !  (Negative Zahlen nach LINKS)\";"),
        s("7;Y;;\"\";\"Positionsverschiebung des Reports UNTEN !  (Negative Zahlen nach OBEN)\";"),
        s("8;DEFAULTDRUCKER;;\"\";\"Verwendeter Drucker\";"),
        s("10;CBJa;;\"J\";\"\";"),
    });
    EXPECT_EQ(frame.OptionText(), expected);

    // the e-mail variant writes, of the presets, only "EmailPermission"
    AppendReportPreset(s("emailpermission"), s("2"));
    // The preset is recognised in lower case and written with the spelling it was stored under.
    frame.SaveEmailPermissionOptions();
    EXPECT_FALSE(frame.OptionText().contains(s("CBJa")));
    EXPECT_TRUE(frame.OptionText().endsWith(s("10;emailpermission;;\"2\";\"\";\r\n")));

    // The e-mail variant has replaced the option text, so a full save is needed before the round
    // trip.
    frame.SaveOptions();
    // what was saved loads into the same values
    TFRReportOptions again;
    again.LoadOptions(frame.OptionText(), true);
    EXPECT_EQ(again.FindOption(s("Adresse"))->GetValue(), s("Gasse 1; Tür \"3\""));
    EXPECT_EQ(again.FindOption(s("Adresse"))->Description(), s("mit \"Hinweis\""));
}

TEST_F(ReportOptions, NewAndDeleteOption)
{
    TFOReportOptionen window;
    TFRReportOptionsBerigo* frame = window.FRReportOptions();
    frame->LoadOptions(optionText({s("1;Logo;Mit Logo;\"J\";\"\";")}), true);
    window.show();
    // The window must be on screen because the deletion below depends on keyboard focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString newName = s("Fusszeile");
    // The runner takes the place of the dialog: it fills in the fields and returns the dialog's
    // own close check as the result. It reads newName by reference, so a later assignment changes
    // the next entry.
    TFRReportOptions::SetNewOptionDialogRunner([&](TFONeueOption& dialog) {
        dialog.EDName()->setText(newName);
        dialog.EDText()->setText(s("Fußzeile"));
        dialog.EDBeschreibung()->setText(s("Text unter dem Brief"));
        dialog.RGTyp()->SetItemIndex(2); // "Kurzer Text"
        dialog.RGTypClick();
        return dialog.FormCloseQuery();
    });
    frame->BtnNeu()->click();
    ASSERT_EQ(frame->OptionFrames().size(), 2);
    TFROption* added = frame->FindOption(s("Fusszeile"));
    ASSERT_TRUE(added);
    // Item index 2 in the type group yields option type 3.
    EXPECT_EQ(added->GetOptionType(), 3);
    EXPECT_EQ(added->Caption(), s("Fußzeile"));
    EXPECT_TRUE(frame->Modified());
    newName = s("LOGO"); // a name that exists adds nothing and says nothing
    frame->BtnNeu()->click();
    EXPECT_EQ(frame->OptionFrames().size(), 2);
    EXPECT_TRUE(boxes.isEmpty());

    // delete: the box asks, No keeps the option, Yes removes it
    frame->FindOption(s("Logo"))->findChild<QWidget*>(s("EDOption"))->setFocus();
    // The selected option follows the focus, so pending events are processed before the selection
    // is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(frame->SelectedOption(), frame->FindOption(s("Logo")));
    answer = mrNo;
    frame->BtnLoeschen()->click();
    EXPECT_EQ(boxes.value(0), s("Soll die markierte Option \"Logo\" wirklich gelöscht werden ?"));
    EXPECT_TRUE(frame->FindOption(s("Logo")));
    answer = mrYes;
    frame->BtnLoeschen()->click();
    EXPECT_FALSE(frame->FindOption(s("Logo")));
    EXPECT_EQ(frame->OptionFrames().size(), 1);

    // leaving the window publishes the values and stores the changed options
    frame->CBDrucker()->setCurrentText(s("Etiketten"));
    // Drops the two deletion questions, so that the count below covers only what leaving the
    // window shows.
    boxes.clear();
    // Called directly instead of moving the focus to another window. The answer is still Yes here,
    // so the changed printer ends up in the option text.
    window.FormDeactivate();
    // A new option starts with an empty value, and the deleted Logo is no longer published.
    EXPECT_EQ(ReportOptionValues(), (QList<QPair<QString, QString>>{{s("Fusszeile"), s("")}}));
    EXPECT_FALSE(frame->Modified());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(s("Änderung des Druckers, bzw. der Druckposition")));
    EXPECT_TRUE(frame->OptionText().contains(s("8;DEFAULTDRUCKER;;\"Etiketten\"")));
}

TEST_F(ReportOptions, Screenshot)
{
    TFOReportOptionen window;
    // One window with several option types, saved as a picture to look at; only the title and the
    // writing of the file are checked.
    window.FRReportOptions()->LoadOptions(
        optionText({s("F1;Logo;Mit Logo;\"J\";\"Druckt das Firmenlogo\";"),
                    s("2;Anrede;Anrede;\"1\";\"\";Sehr geehrte Damen und Herren,Liebe Kunden,Hallo"),
                    s("3;Kopf;Kopfzeile;\"Rauchfangkehrermeister\";\"\";"), s("5;Kopien;Kopien;\"2\";\"\";1,9"),
                    s("6;Rabatt;Rabatt %;\"2,5\";\"\";2"), s("7;X;;\"3\";\"Rechts\";"),
                    s("8;DEFAULTDRUCKER;;\"Laser\";\"\";")}),
        true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), s("Individuelle Druckoptionen"));
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(window.grab().save(folder + s("/report-optionen.png")));
}

} // namespace
