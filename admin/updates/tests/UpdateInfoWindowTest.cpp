// "Update Information" through its widgets: texts appended in order, the RTF view with its links, and
// what the window looks like.
#include "admin/updates/FormUpdateInformation.h"
#include "admin/updates/tests/UpdateTestInstallation.h"
#include "components/richtext/ZPRichEdit.h"
#include "foundation/errors/MessageDlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

using namespace updtest;

// Covers both text views of one window: AddText collects, LoadRtf replaces, and the view that was
// filled last is the visible one.
TEST(UpdateInfoWindow, TextsAppendInOrderAndTheRtfViewReplacesItsText)
{
    std::unique_ptr<TFOUpdateInfo> w(TFOVater::CreateForm<TFOUpdateInfo>());
    EXPECT_EQ(w->windowTitle(), s("Update Information"));
    QGuiApplication::clipboard()->setText(s("Zwischenablage"));
    w->AddText(s("Eins"));
    // An empty text adds nothing, not even a line break, so "Eins" and "Zwei" stay on neighbouring
    // lines.
    w->AddText(QString());
    w->AddText(s("{\\rtf1\\ansi Zwei}"));
    w->AddText(s("Drei"));
    EXPECT_EQ(w->ZPRichEdit->toPlainText(), s("Eins\nZwei\nDrei"));
    EXPECT_TRUE(w->ZPRichEdit->isVisibleTo(w.get()));
    EXPECT_FALSE(w->MEMessage->isVisibleTo(w.get()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), s("Zwischenablage"));

    w->LoadRtf("{\\rtf1\\ansi Erste Neuigkeit}");
    // The second call must leave no trace of the first; the next expectation compares the whole
    // text.
    w->LoadRtf("{\\rtf1\\ansi Mehr unter www.ruvexa.example.}");
    EXPECT_EQ(w->MEMessage->toPlainText().trimmed(), s("Mehr unter www.ruvexa.example."));
    EXPECT_TRUE(w->MEMessage->isVisibleTo(w.get()));
    EXPECT_FALSE(w->ZPRichEdit->isVisibleTo(w.get()));
    QTextCursor c(w->MEMessage->document());
    // The cursor reads the character before it, here the second "w" of the link.
    c.setPosition(w->MEMessage->toPlainText().indexOf(s("www")) + 2);
    EXPECT_EQ(c.charFormat().anchorHref(), s("http://www.ruvexa.example"));

    w->ClearText();
    EXPECT_TRUE(w->ZPRichEdit->toPlainText().isEmpty());
}

TEST(UpdateInfoWindow, ClosingTheWindowCancels)
{
    std::unique_ptr<TFOUpdateInfo> w(TFOVater::CreateForm<TFOUpdateInfo>());
    w->AddText(s("Text"));
    // Queued before ShowModal, which does not return until the window closes; the timer fires
    // inside the window's own event loop.
    QTimer::singleShot(0, w.get(), [&w] { w->close(); });
    EXPECT_EQ(w->ShowModal(), int(mrCancel));
    QTimer::singleShot(0, w.get(), [&w] { w->BtnOK->click(); });
    // The same window is shown four times. Each expected result differs from the one before, so a
    // result left over from an earlier round would be noticed.
    EXPECT_EQ(w->ShowModal(), int(mrOk));
    QTimer::singleShot(0, w.get(), [&w] { QTest::keyClick(w.get(), Qt::Key_Escape); });
    EXPECT_EQ(w->ShowModal(), int(mrCancel));
    // Return acts like the OK button, and Escape above like closing the window.
    QTimer::singleShot(0, w.get(), [&w] { QTest::keyClick(w.get(), Qt::Key_Return); });
    EXPECT_EQ(w->ShowModal(), int(mrOk));
}

TEST(UpdateInfoWindow, Screenshot)
{
    std::unique_ptr<TFOUpdateInfo> w(TFOVater::CreateForm<TFOUpdateInfo>());
    w->LblMessage->setText(s("Es sind folgende Updates vorhanden:"));
    w->AddText(s(
        "{\\rtf1\\ansi {\\b Version 3.8.0.13}\\par Neue Rechnungsformulare und ein schnellerer Ausdruck der "
        "Kehrlisten.}"));
    w->AddText(s("Version 3.8.0.14: Korrekturen im Mahnwesen."));
    w->resize(640, 480);
    w->show();
    // Lets layout and painting take place before the picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = w->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is saved only if a folder is named; otherwise the test merely proves that the
    // window can be drawn.
    const QString folder = qEnvironmentVariable("RUVEXA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) shot.save(folder + s("/UpdateInformation.png"));
}

} // namespace
