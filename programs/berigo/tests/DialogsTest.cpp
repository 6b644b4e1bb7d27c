/*
 * Checks the generator's small dialogs without a database: their texts and layout, the check marks
 * of the field list, and a preview opened over a running modal dialog. The widgets live on the
 * stack of each test. The first two tests work on the dialogs directly, while the last one runs
 * inside QDialog::exec and uses zero-delay timers to act within the nested event loops.
 */
#include "components/controls/ZPButton.h"
#include "programs/berigo/BerigoDialogs.h"
#include "programs/berigo/FormEditReportName.h"
#include "programs/berigo/FormFieldNames.h"
#include "programs/berigo/FormPasswort.h"
#include "programs/berigo/FormReplace.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QStringList labels(const QWidget& dialog)
{
    // Searches nested children too and skips labels without text. Callers test with contains, so
    // additional labels do not fail them.
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

} // namespace

// Captions, labels and buttons as the clerk sees them, on the small screen without layout faults.
TEST(BerigoDialogs, ShowTheirTextsAndFitTheScreen)
{
    // Declared ahead of the table, which only holds pointers to them, and used again after the
    // loop for the checks that concern a single dialog.
    TFOPasswort passwort;
    TFOReplace replace;
    TFOReportFields fields;
    TFOEditReportName name;
    struct Case
    {
        TMSDialog* dialog;
        const char* caption;
        // An empty list means that no label is checked, not that the dialog has none.
        QStringList labels;
        const char* ok;
        const char* cancel;
    };
    const Case cases[] = {
        {&passwort, "Paßwort-Dialog", {"Paßwort eingeben:"}, "OK", "Abbruch"},
        {&replace, "Texte ersetzten", {"Bisheriger Text:", "ersetzen durch:"}, "OK", "Abbruch"},
        {&fields, "Übereinstimmende Felder", {}, "Start", "Abbruch"},
        {&name, "Name und Beschreibung", {"Name des Reports", "Beschreibung"}, "OK", "Änderungen verwerfen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        c.dialog->show();
        // The layout is measured only once the window is on screen; a timeout here ends the whole
        // test, not just this case.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.dialog));
        EXPECT_EQ(c.dialog->windowTitle(), QString::fromUtf8(c.caption));
        for (const QString& label : c.labels)
            EXPECT_TRUE(labels(*c.dialog).contains(label)) << label.toStdString();
        EXPECT_EQ(c.dialog->BtnOK()->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(c.dialog->BtnCancel()->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(layouttest::LayoutFaults(c.dialog), QStringList{});
    }
    EXPECT_EQ(passwort.Passwort()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fields.BtnOK()->toolTip(), "Felder abgleichen");
    EXPECT_EQ(fields.BtnCancel()->toolTip(), "Keinen Abgleich durchführen");
    EXPECT_EQ(fields.BtnAlle()->toolTip(), "Alle Felder auswählen");
    EXPECT_EQ(fields.BtnKeiner()->toolTip(), "Auswahl aufheben");
    EXPECT_EQ(name.BitBtn1()->toolTip(), "Die durchgeführten Änderungen werden gespeichert");
    EXPECT_EQ(name.BitBtn2()->toolTip(),
              "Die durchgeführten Änderungen werden nicht in die Datenbank gespeichert.");
}

// "Alle auswählen" and "Auswahl aufh." through their buttons; the checked names come back in order.
TEST(BerigoDialogs, FieldListChecksAllAndNone)
{
    TFOReportFields fields;
    for (const char* name : {"Memo1", "Kunde", "Summe"})
        fields.AddName(QString::fromLatin1(name));
    EXPECT_EQ(fields.CheckedNames(), QStringList{});
    // Rows follow the order of AddName, so item 1 is "Kunde".
    fields.LBFieldNames()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(fields.CheckedNames(), QStringList{"Kunde"});
    QTest::mouseClick(fields.BtnAlle(), Qt::LeftButton);
    // "Kunde" was checked first but comes second: the names follow the list, not the order of
    // checking.
    EXPECT_EQ(fields.CheckedNames(), (QStringList{"Memo1", "Kunde", "Summe"}));
    QTest::mouseClick(fields.BtnKeiner(), Qt::LeftButton);
    EXPECT_EQ(fields.CheckedNames(), QStringList{});
}

// The preview shown from the running designer (a modal window) comes in front of it and takes the input
// until it is closed; then it is an ordinary window again.
TEST(BerigoDialogs, APreviewFromTheDesignerComesInFrontUntilClosed)
{
    QDialog designer;
    designer.setWindowTitle(QStringLiteral("Designer"));
    QWidget preview;
    preview.setWindowTitle(QStringLiteral("Vorschau"));
    // Starts as null, so the comparison at the end fails if the inner timer never runs.
    QWidget* modalWhileShown = nullptr;
    bool shownInFront = false;
    // Fires once exec has entered its event loop, so the designer is already modal when the
    // preview is opened.
    QTimer::singleShot(0, &designer, [&] {
        // ShowInFront has to hold control until the preview is closed, because designer.accept
        // follows directly and ends the dialog's loop.
        berigo::ShowInFront(&preview, [&] {
            preview.show();
            // Queued from within the callback so that it runs while ShowInFront waits. It records
            // the state first and then closes the preview, which lets the wait end.
            QTimer::singleShot(0, &preview, [&] {
                modalWhileShown = QApplication::activeModalWidget();
                shownInFront = preview.isVisible();
                preview.close();
            });
        });
        designer.accept();
    });
    designer.exec();
    EXPECT_TRUE(shownInFront);
    // With two modal windows open Qt reports the topmost one, so this shows that the preview and
    // not the designer takes the input.
    EXPECT_EQ(modalWhileShown, &preview);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.windowModality(), Qt::NonModal);
}
