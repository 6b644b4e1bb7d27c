// The printed list "EDIFACT-Retourdaten" over the visible rows, and the debit date dialogs.
#include "components/edits/ZPDateEdit.h"
#include "interfaces/payments/DatenEdifactXML.h"
#include "interfaces/payments/tests/PaymentTestSupport.h"
#include "platform/core/BuildPaths.h"
#include "platform/reportkit/Report.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace paymenttest;

namespace {

// A stand-in whose preview writes the prepared list as PDF instead of showing it.
class PdfPrint : public TDMEdifactXML
{
public:
    // Must be set before ShowReport(), as the export takes its target from here.
    QString PdfFile;
    bool Shown = false;

protected:
    // Shown is set before the export, so it tells only that the preview was reached. The ASSERT
    // leaves just this method; the caller goes on, and the failure stays recorded.
    void ShowPreview() override
    {
        Shown = true;
        ASSERT_TRUE(frReport->exportPdf(PdfFile));
    }
};

// With "-layout" the cells of a printed row stay on one text line, which the search by line relies
// on; the last "-" sends the text to standard output. If the tool cannot be started or takes over
// 60 seconds, the text is empty and the checks for expected words fail.
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(EdifactPrint, TheListShowsTheVisibleRowsWithTheirTextLinesAndTheSummary)
{
    QTemporaryDir dir;
    WorkingYear2024 year;
    PdfPrint module;
    module.PdfFile = dir.filePath(QStringLiteral("liste.pdf"));
    ASSERT_TRUE(module.LoadFromFile(Fixture(QStringLiteral("camt053.xml"))));
    module.ShowReport();
    ASSERT_TRUE(module.Shown);
    const QString text = pdfText(module.PdfFile);
    EXPECT_TRUE(text.contains(QStringLiteral("EDIFACT-Retourdaten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Datei:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" vom 07.03.2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1")));
    for (const char* head : {"RechNr", "Datum", "Betrag", "Zahlschein", "Gebucht", "Kunde", "Fehlertext"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(head))) << head;
    const QStringList lines = text.split(u'\n');
    // Returns the first line containing the word, or an empty text. simplified() turns each run of
    // blanks into one, so the expected texts do not depend on column widths.
    auto lineWith = [&lines](const QString& word) {
        for (const QString& line : lines)
            if (line.contains(word)) return line.simplified();
        return QString();
    };
    // Transfers are hidden: three of the five rows.
    const QString first = lineWith(QStringLiteral("2024/1/123"));
    // In the order of the headings: Datum, Betrag, Zahlschein, then "Nein" for Gebucht and the
    // customer.
    EXPECT_TRUE(first.contains(QStringLiteral("01.03.2024 120,00 0,00 Nein Maria Berger 202401000123")))
        << first.toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("2024/1/456")).contains(QStringLiteral("180,00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Strom Maerz")));
    // The text line only under the row that has a text.
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnung 2024/01/000456")));
    EXPECT_EQ(text.count(QStringLiteral("Rechnung 2024/01/000456")), 1);
    // 120,00 + 180,00 + 60,00 over three rows. The 60,00 appears again below as the sum without a
    // valid invoice or customer number.
    EXPECT_TRUE(lineWith(QStringLiteral("Buchungen")).contains(QStringLiteral("360,00 3 Buchungen")))
        << lineWith(QStringLiteral("Buchungen")).toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("Ungültige Rechnungsnr/Kundennr")).contains(QStringLiteral("60,00")));
}

TEST(EdifactPrint, TheTemplateIsValid)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("EDIFACT-Retourdaten.rptx"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray xml = TDMEdifactPrint::ReportTemplateXml();
    ASSERT_FALSE(xml.isEmpty());
    out.write(xml);
    // Closing flushes the buffered bytes; xmllint runs as a process of its own and must find the
    // whole file.
    out.close();
    QProcess lint;
    // xmllint reports errors on the error channel; merged, they are part of readAll() and show up
    // in the failure message.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--relaxng"),
                ruvexa::BuildSourceDir() + QStringLiteral("/platform/reportkit/schema/report.rng"), file});
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
}

namespace {

// Answers the next modal dialog: sets its date edit and accepts or rejects it.
void answerNextDialog(const QDate& date, bool accept, QString* caption, QString* question,
                      QStringList* faults = nullptr)
{
    // Has to be called before the dialog opens, since the modal call blocks the test: the timer
    // fires in the dialog's own event loop. The capture copies the pointers only, so the caller's
    // variables must live until the dialog has closed.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (faults) {
            layouttest::Settle();
            *faults = layouttest::LayoutFaults(dialog);
        }
        *caption = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>()) *question = label->text();
        // The date is set even when the dialog is then rejected, so a cancelled dialog has an
        // entered date too.
        if (auto* edit = dialog->findChild<QDateEdit*>()) edit->setDate(date);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace

TEST(DebitDateDialog, WithoutTheProgramsFormAPlainDialogAsks)
{
    // With no form registered under this name, ShowDebitDateDialog falls back to its own dialog.
    UnregisterWindowClass(QStringLiteral("TMSDatum"));
    QString caption, question;
    QDate date(2024, 1, 20);
    // Filled beforehand, so that an empty list afterwards proves the layout check really ran.
    QStringList faults{QStringLiteral("nicht geprüft")};
    answerNextDialog(QDate(2024, 1, 25), true, &caption, &question, &faults);
    EXPECT_TRUE(ShowDebitDateDialog(date));
    EXPECT_EQ(faults, QStringList());
    EXPECT_EQ(date, QDate(2024, 1, 25));
    EXPECT_EQ(caption, "Abbuchungsdatum eingeben");
    EXPECT_EQ(question, "Bitte überprüfen Sie das Datum der Bankeingänge:");
    answerNextDialog(QDate(2024, 1, 26), false, &caption, &question);
    EXPECT_FALSE(ShowDebitDateDialog(date));
}

TEST(DebitDateDialog, TheRegisteredFormIsShownWithTheProposedDate)
{
    // A stand-in for the program's form: a dialog with the date edit "EDDatum".
    RegisterWindowClass(QStringLiteral("TMSDatum"), [](QWidget* owner) -> QWidget* {
        auto* dialog = new QDialog(owner);
        dialog->setWindowTitle(QStringLiteral("Programmform"));
        auto* edit = new TZPDateEdit(dialog);
        edit->setObjectName(QStringLiteral("EDDatum"));
        return dialog;
    });
    QDate shown;
    QString caption;
    auto answer = [&](bool accept) {
        // accept is captured by value because the timer fires after this lambda has returned and
        // its parameter is gone. caption and shown live in the test itself and can be captured by
        // reference.
        QTimer::singleShot(0, [&, accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            auto* edit = dialog->findChild<TZPDateEdit*>(QStringLiteral("EDDatum"));
            ASSERT_NE(edit, nullptr);
            // Read before SetDate() overwrites it: this is the date the caller proposed, 20
            // January, while the 25th is what comes back.
            shown = edit->Date();
            edit->SetDate(QDate(2024, 1, 25));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
    };
    QDate date(2024, 1, 20);
    answer(true);
    EXPECT_TRUE(ShowDebitDateDialog(date));
    EXPECT_EQ(caption, "Programmform");
    EXPECT_EQ(shown, QDate(2024, 1, 20));
    EXPECT_EQ(date, QDate(2024, 1, 25));
    answer(false);
    EXPECT_FALSE(ShowDebitDateDialog(date));
    // The registration is not tied to this test's scope and would stay in place for later ones.
    UnregisterWindowClass(QStringLiteral("TMSDatum"));
}
