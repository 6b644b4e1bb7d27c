// The clerk's Word documents on a new installation: the day list's preview exported through the export
// menu's "Word" entry keeps its page (the texts where they stand, in their fonts, one page per page, read
// back beside the PDF of the same preview), and a serial letter from a Word template of the office
// (.docx, and Word 97-2003's .doc) opens with the written data file attached as its mail-merge source.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "foundation/data/ConnectionGlobals.h"
#include "planning/employeecalendar/FormMitarbeiterKalender.h"
#include "platform/office/DocMailMerge.h"
#include "platform/office/WordProcessor.h"
#include "platform/office/testing/DocFixture.h"
#include "platform/office/testing/OfficeFixtures.h"
#include "platform/shell/Shell.h"
#include "reports/engine/TFOFR3Preview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace clerk;

namespace officeweek_inspections {
void chooseFile(QWidget* modal, const QString& file);
QString rtfText(const QString& file);
} // namespace officeweek_inspections

namespace wordexportwalk {

// Documents open with the desktop's program in the office; here the opening is written down.
class DesktopOpenings : public ShellBackend
{
public:
    DesktopOpenings() { Shell::setBackend(this); }
    ~DesktopOpenings() override { Shell::setBackend(nullptr); }
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        opened << (QStringList{program} + arguments).join(u' ');
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    QStringList opened;
};

// The day list of the employee calendar, printed with the week's appointment, exported through the
// preview's export menu as the clerk picks "Word" there, and as PDF beside it.
void dayListAsWord(OfficeWeek& week)
{
    auto* calendar = qobject_cast<TFOMitarbeiterkalender*>(
        week.openFromMenu("MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"));
    ASSERT_NE(calendar, nullptr);
    calendar->ViewDay->trigger();
    toTheAppointmentDay(calendar, week);
    const QSet<QWidget*> before = shownNow();
    asTheProgram([&] { calendar->TBPrint->trigger(); });
    auto* preview = newWindow<TFOFR3Preview>(before, 60000);
    ASSERT_NE(preview, nullptr) << "no preview: " << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(preview);
    (void)QTest::qWaitFor([&] { return !preview->Busy(); }, 60000);
    const QString pdf = OfficeWeek::outputDir() + QStringLiteral("/Tagesliste-Word.pdf");
    OfficeWeek::exportPdf(preview, pdf);

    const QString rtf = OfficeWeek::outputDir() + QStringLiteral("/Tagesliste.rtf");
    QFile::remove(rtf);
    auto* menu = preview->findChild<QMenu*>(QStringLiteral("PMExport"));
    ASSERT_NE(menu, nullptr);
    QAction* word = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Word")) word = action;
    ASSERT_NE(word, nullptr) << "no \"Word\" in the export menu";
    TFOFR3Preview::SaveFileNameHook() = [&](QWidget*, const QString&, const QString&) { return rtf; };
    asTheProgram([&] { word->trigger(); });
    TFOFR3Preview::SaveFileNameHook() = nullptr;
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    asTheProgram([&] { preview->close(); });
    closeWindow(calendar);
    QFile file(rtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no RTF " << rtf.toStdString();
    const QByteArray document = file.readAll();

    // the day, the property with its occupant and the employee's name, as the PDF prints them
    const QString text = officeweek_inspections::rtfText(rtf);
    const QString pdfText = OfficeWeek::pdfText(pdf);
    const QString property = week.properties.first();
    const QString mitarbeiter = week.employeeName();
    ASSERT_FALSE(mitarbeiter.isEmpty());
    for (const QString& value : {week.appointmentDay.toString(QStringLiteral("dd.MM.yyyy")), property, mitarbeiter}) {
        EXPECT_TRUE(pdfText.contains(value)) << value.toStdString();
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << " in " << text.toStdString();
    }
    // each text a drawing object placed on its page (twips from the page's corner), in its font; as
    // many pages as the PDF has
    EXPECT_GE(document.count("{\\shp{\\*\\shpinst\\shpleft"), 3);
    EXPECT_TRUE(document.contains("\\shpbxpage\\shpbxignore\\shpbypage"));
    EXPECT_TRUE(document.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 "));
    EXPECT_EQ(document.count("\\page\\par") + document.count("\\sect\\sectd") + 1, pdfText.count(u'\f'))
        << "pages of the RTF and of the PDF";
}

// A Word template of the office and what the letter made from it says of its mail merge.
struct WordTemplate
{
    const char* fileName; // in the folder of the serial letters
    QByteArray content;
    // the letter the clerk gets, made from `template_`, names `data` as its source as a main document
    void (*expectNamesData)(const QByteArray& template_, const QByteArray& letter, const QString& data);
};

// "Serienbriefe" with the office's own Word template: chosen in "1) Vorlage auswählen", "3) Brief
// bearbeiten" asks for the letter's copy of it, writes the data file, names it in the letter as its
// mail-merge source and opens the letter.
void serialLetterFrom(OfficeWeek& week, const WordTemplate& word)
{
    DesktopOpenings desktop;
    QWidget* wizard = week.openFromMenu("MENSerienbriefe", "TWIZFRSerienbriefe");
    ASSERT_NE(wizard, nullptr);
    clickButton(wizard, "Fertigstellen");
    const QString letter = QDir::cleanPath(GetProgramSettingStr(QStringLiteral("SERIENBRIEFE"))) + u'/' +
                           QString::fromLatin1(word.fileName);
    ASSERT_TRUE(office::testing::WriteFile(letter, word.content));
    ModalAnswer choose([&](QWidget* modal) { officeweek_inspections::chooseFile(modal, letter); });
    clickButton(wizard, "1) Vorlage auswählen");
    ASSERT_TRUE(choose.Given()) << "no file dialog";
    bringToFront(wizard);

    // The letter goes into a copy of the template, asked for before the data file is written; not filed.
    const QString copy = QFileInfo(letter).dir().filePath(QStringLiteral("Brief-") + QFileInfo(letter).fileName());
    QFile::remove(copy);
    EachModalAnswer answers([&](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal))
            officeweek_inspections::chooseFile(modal, copy);
        else
            clickButton(modal, "Nein");
    });
    clickButton(wizard, "3) Brief bearbeiten");
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    const QString data = GetProgramSettingStr(QStringLiteral("STEUERDATEI"));
    ASSERT_TRUE(QFile::exists(data)) << data.toStdString();
    word.expectNamesData(word.content, office::testing::ReadFile(copy), data);
    EXPECT_EQ(office::testing::ReadFile(letter), word.content) << "the template stays as it was";
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened.first().contains(copy)) << desktop.opened.first().toStdString();
    week.screenshot(QStringLiteral("serienbrief-") + QFileInfo(letter).suffix());
    closeWindow(wizard);
}

void serialLetterFromADocx(OfficeWeek& week)
{
    serialLetterFrom(week, {"Rundschreiben.docx", office::testing::DocxLetter("<w:zoom w:percent=\"100\"/>"),
                            [](const QByteArray& template_, const QByteArray& letter, const QString& data) {
                                EXPECT_EQ(letter, office::WithMailMergeSource(template_, data, nullptr))
                                    << "the letter does not name " << data.toStdString();
                            }});
}

// Word 97-2003's format: the letter's table of strings names the data file, its document properties
// make it a main document of the mail merge.
void serialLetterFromADoc(OfficeWeek& week)
{
    serialLetterFrom(week, {"Rundschreiben.doc", office::testing::DocLetter({}),
                            [](const QByteArray& template_, const QByteArray& letter, const QString& data) {
                                QString error;
                                const auto before = office::MailMergeOfDoc(template_, &error);
                                ASSERT_TRUE(before) << error.toStdString();
                                EXPECT_FALSE(before->mainDocument);
                                const auto after = office::MailMergeOfDoc(letter, &error);
                                ASSERT_TRUE(after) << error.toStdString();
                                EXPECT_TRUE(after->mainDocument);
                                EXPECT_EQ(after->dataSource, data);
                            }});
}

class WordExportWalk : public OfficeWeekSuite
{
};

TEST_F(WordExportWalk, TheDayListGoesToWordAsItsPagesAndASerialLetterGetsItsData)
{
    walkWeek(week, throughTheCalendarThen({
                       {"Tagesliste als Word", dayListAsWord},
                       {"Serienbrief aus einer Word-Vorlage", serialLetterFromADocx},
                       {"Serienbrief aus einer Word-97-2003-Vorlage", serialLetterFromADoc},
                   }));
}

} // namespace wordexportwalk
