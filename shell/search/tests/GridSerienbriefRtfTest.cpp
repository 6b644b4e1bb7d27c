/*
 * Checks the serial letter frame through its buttons and its RTF control. One test gives the label
 * a font, has two data lines written into a temporary folder and compares the bytes of the file
 * with the expected header and escaped text. The other presses the template button and answers the
 * modal file dialog from a timer, since the click does not return before the dialog is gone.
 */
#include "components/richtext/Ctltortf.h"
#include "shell/search/FrameGridSerienbrief.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// A data line with braces or backslashes must not break the serial letter's RTF data file.
TEST(GridSerienbriefRtf, DataFileIsWrittenByCtrlToRtfWithEscapedLines)
{
    TFRGridSerienbrief frame;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    frame.LblSerienbrief()->setFont(font);
    int written = 0;
    ASSERT_NE(frame.CtrlToRTF(), nullptr);
    frame.CtrlToRTF()->AfterFileWritten = [&](QObject*) { ++written; };

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Steuerdat.rtf"));
    frame.RtfDatendatei({QStringLiteral("\"NAME\";\"ORT\""), QStringLiteral("\"Huber {Sen.}\";\"C:\\Wien\"")},
                        path);
    EXPECT_EQ(written, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl{\\f0\\fnil Arial;}}"));
    // \fs counts half points, so the label's 10 points become \fs20. Each data line follows a
    // \par, and {Sen.} must arrive as \{Sen.\}, because a bare brace would open or close an RTF
    // group.
    EXPECT_TRUE(rtf.contains("\\pard\\plain\\f0\\fs20\\cf0 \\par \"NAME\";\"ORT\" \\par \"Huber "
                             "\\{Sen.\\}\";\"C:\\\\Wien\"\r\n}}"))
        << rtf.toStdString();
}

// "1) Vorlage auswählen" offers Word documents (the shipped RTF template among them) and all files as
// the choices of the file dialog.
TEST(GridSerienbriefRtf, TheTemplateDialogOffersItsChoicesByName)
{
    TFRGridSerienbrief frame;
    QStringList choices;
    QString title;
    QTimer answer;
    answer.setInterval(10);
    // Fires inside the dialog's own event loop. Until a file dialog is the active modal widget it
    // returns and tries again 10 ms later; reject() then lets click() come back.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        choices = dialog->nameFilters();
        title = dialog->windowTitle();
        dialog->reject();
    });
    answer.start();
    frame.BtnVorlage()->click();
    EXPECT_EQ(title, QStringLiteral("Vorlage auswählen"));
    EXPECT_EQ(choices,
              (QStringList{QStringLiteral("Word-Dokumente (*.doc *.docx *.rtf)"),
                           QStringLiteral("Alle Dateien (*.*)")}));
    EXPECT_TRUE(frame.Vorlage().isEmpty()) << "a cancelled dialog chooses nothing";
}
