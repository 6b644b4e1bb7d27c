// The converter's window offscreen: the choices, "Alle konvertieren" over a templates folder and a
// missing conversion file.
#include "programs/maintenance/textora/FormTextora.h"
#include "components/edits/ZPFilenameEdit.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// ASSERT_TRUE needs a void function and leaves only this one, so the calling test continues after
// a failed open. The file is flushed and closed when f goes out of scope.
void WriteFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A tag is hidden text (\v) closed by a semicolon. Tests compare whole files with this result, so
// the engine has to write everything around the tag back byte for byte.
QByteArray OneTag(const QByteArray& tag)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\r\n\\pard Feld {\\v " + tag +
           ";}\\par\r\n}";
}

// Gives each test its own program folder, ini and templates in a temporary directory, and collects
// the text of every message box in boxes.
class TextoraWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QStringList boxes;
    QString ini, app, vorlagen;

    void SetUp() override
    {
        // Without this replacement a modal box would wait for a click that nobody makes. The
        // function captures the fixture, which is why TearDown has to remove it.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return int(mrOk);
        });
        app = dir.filePath(u8("prog/"));
        vorlagen = dir.filePath(u8("Vorlagen/"));
        QDir().mkpath(app);
        QDir().mkpath(vorlagen);
        ini = app + u8("Ruvexa.ini");
        WriteFile(ini, "[Einstellungen]\r\nVORLAGEN=" + vorlagen.toUtf8() + "\r\n");
        // Two names match "*Abnahme*.rtf", the third only "*.rtf", and the text file neither. The
        // tags differ so that one pair for FREI1 changes the first and third template and leaves
        // the second alone.
        WriteFile(vorlagen + u8("Abnahme1.rtf"), OneTag("Befund..FREI1"));
        WriteFile(vorlagen + u8("Abnahme2.rtf"), OneTag("Befund..ART"));
        WriteFile(vorlagen + u8("Kehrbefund.rtf"), OneTag("Befund.#FREI1"));
        WriteFile(vorlagen + u8("Notiz.txt"), "kein Template");
    }
    void TearDown() override { SetMessageDlgFunction(nullptr); }
    static QStringList Items(const QListWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Uses click() because setChecked() would not emit idClicked, and panel and list would stay as
    // they were.
    static void Choose(TFOTextora& w, int choice) { w.RGAuswahlItems->button(choice)->click(); }
};

TEST_F(TextoraWindow, TheChoicesSetPanelAndMask)
{
    TFOTextora w(ini, app);
    ASSERT_TRUE(w.IniFound());
    EXPECT_EQ(w.TemplatesFolder(), vorlagen);
    EXPECT_EQ(w.EDConfig->FileName(), app + u8("RTFConvertOÖ.inf"));
    EXPECT_EQ(Items(w.FLVorlagen), (QStringList{u8("Abnahme1.rtf"), u8("Abnahme2.rtf")}));
    // isHidden() tells whether the panel itself was hidden. isVisible() would be false here in any
    // case, as the window is not shown yet.
    EXPECT_TRUE(w.PAKonfig->isHidden());
    Choose(w, 1);
    EXPECT_TRUE(w.PAKonfig->isHidden());
    EXPECT_EQ(Items(w.FLVorlagen),
              (QStringList{u8("Abnahme1.rtf"), u8("Abnahme2.rtf"), u8("Kehrbefund.rtf")}));
    Choose(w, 2);
    EXPECT_FALSE(w.PAKonfig->isHidden());
    EXPECT_EQ(Items(w.FLVorlagen).size(), 3);
    Choose(w, 0);
    EXPECT_TRUE(w.PAKonfig->isHidden());
    EXPECT_EQ(Items(w.FLVorlagen).size(), 2);

    w.resize(760, 560);
    w.show();
    // The window with its frame has to fit a screen of 1366 by 768.
    ASSERT_LE(w.frameGeometry().width(), 1366);
    ASSERT_LE(w.frameGeometry().height(), 768);
    const QString shots = ruvexa::BuiltFile("programs/maintenance/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(w.grab().save(shots + u8("/FOTextora.png")));
}

// The pair is written with "..", yet it also renames the ".#" form in Kehrbefund.rtf. Choice 2 is
// needed twice over: it lists all three templates and keeps the click from replacing the chosen
// file.
TEST_F(TextoraWindow, AllTemplatesAreConvertedWithTheChosenFile)
{
    WriteFile(dir.filePath(u8("eigene.inf")), "Version(2)\r\nBefund..FREI1=Befund..FELD1\r\n");
    TFOTextora w(ini, app);
    Choose(w, 2);
    w.EDConfig->SetFileName(dir.filePath(u8("eigene.inf")));
    w.BtnConvAlle->click();
    EXPECT_EQ(w.MEResult->toPlainText(), u8("Abnahme1.rtf abgeschlossen\nAbnahme2.rtf nicht erforderlich\n"
                                            "Kehrbefund.rtf abgeschlossen"));
    EXPECT_EQ(boxes, QStringList{u8("Konvertierung beendet. Sie können das Programm nun schließen!")});
    QFile converted(vorlagen + u8("Kehrbefund.rtf"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    EXPECT_EQ(converted.readAll(), OneTag("Befund.#FELD1"));
    // One copy for each of the two changed templates, none for Abnahme2.rtf.
    EXPECT_EQ(QDir(vorlagen + u8("Alt")).entryList(QDir::Files).size(), 2);

    // The same templates again: nothing left to rename.
    w.BtnConvAlle->click();
    // The result list is cleared at each click, so only the second run's three lines remain. No
    // template changes, so no second backup is needed.
    EXPECT_EQ(w.MEResult->toPlainText(),
              u8("Abnahme1.rtf nicht erforderlich\nAbnahme2.rtf nicht erforderlich\n"
                 "Kehrbefund.rtf nicht erforderlich"));
}

// The window opens with choice 0, whose file is absent from the program folder. ConvertFile
// creates "Alt" even for a template it leaves unchanged, so the missing folder shows that no
// conversion was started.
TEST_F(TextoraWindow, AMissingConversionFileStopsTheClick)
{
    TFOTextora w(ini, app);
    const QByteArray before = OneTag("Befund..FREI1");
    w.BtnConv->click();
    const QString expected = u8("Fehler beim Lesen der Datei \"") + app + u8("RTFConvertOÖ2024.inf\"");
    EXPECT_EQ(w.MEResult->toPlainText(), expected);
    EXPECT_EQ(boxes, QStringList{expected});
    QFile untouched(vorlagen + u8("Abnahme1.rtf"));
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), before);
    EXPECT_FALSE(QDir(vorlagen + u8("Alt")).exists());
}

// Without the predefined conversion file the window says so when it opens, before a choice is made;
// with the file the result list starts empty.
TEST_F(TextoraWindow, AMissingPredefinedFileIsSaidWhenTheWindowOpens)
{
    {
        // The hint is decided in the constructor, so a second window is needed to see the effect
        // of the file written afterwards.
        TFOTextora w(ini, app);
        EXPECT_EQ(
            w.MEResult->toPlainText(),
            u8("Die Konvertierungsdatei \"") + app +
                u8("RTFConvertOÖ2024.inf\" ist nicht vorhanden: \"Oberösterreich Abnahmebefund 2024\" und "
                   "\"Oberösterreich 2024\" können nicht konvertiert werden. Eine eigene Datei wird mit "
                   "\"Konvertierungsdatei auswählen\" gewählt."));
        EXPECT_TRUE(boxes.isEmpty());
    }
    WriteFile(app + u8("RTFConvertOÖ2024.inf"), "Version(3)\r\nBefund..FREI1=Befund..FELD1\r\n");
    TFOTextora w(ini, app);
    EXPECT_EQ(w.MEResult->toPlainText(), QString());
    // The single button converts just the preselected first row, hence one result line although
    // two templates are listed.
    w.BtnConv->click();
    EXPECT_EQ(w.MEResult->toPlainText(), u8("Abnahme1.rtf abgeschlossen"));
}

// The box appears during construction, so it is already recorded when the constructor returns.
TEST_F(TextoraWindow, AMissingProgramIniIsReported)
{
    TFOTextora w(dir.filePath(u8("fehlt.ini")), app);
    EXPECT_FALSE(w.IniFound());
    EXPECT_EQ(boxes,
              QStringList{u8("Fehler beim Lesen der Datei \"") + dir.filePath(u8("fehlt.ini")) + u8("\"")});
}

} // namespace
