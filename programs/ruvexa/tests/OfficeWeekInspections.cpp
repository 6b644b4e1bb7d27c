// The office week: the fire inspection of a property with its measurement report and defect list, a
// letter to a customer from a shipped template and a serial letter to the properties, through the windows
// of the program.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ConnectionGlobals.h"
#include "inspections/forms/FrameFormularBasis.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/shell/Shell.h"
#include "reports/engine/TFOFR3Preview.h"
#include "shell/wizards/WizzardVater.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

using namespace clerk;

namespace officeweek_inspections {

// Documents open with the desktop's program in the office; here the opening is written down instead, so
// that the walk needs no word processor.
class OpenedDocuments : public ShellBackend
{
public:
    OpenedDocuments() { Shell::setBackend(this); }
    ~OpenedDocuments() override { Shell::setBackend(nullptr); }
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        started << (QStringList{program} + arguments).join(u' ');
        return true;
    }
    bool openUrl(const QUrl& url) override
    {
        started << url.toLocalFile();
        return true;
    }
    QStringList started;
};

// The program's top-level windows of a class that are shown.
int shownWindows(const char* className)
{
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) ++count;
    return count;
}

// Answers a file dialog by typing the file's full name and Return.
void chooseFile(QWidget* modal, const QString& file)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->clear();
    typeInto(name, file);
    press(Qt::Key_Return);
}

// The text of an RTF file as unrtf gives it.
QString rtfText(const QString& file)
{
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
    if (!unrtf.waitForFinished(60000) || unrtf.exitCode() != 0) {
        ADD_FAILURE() << "unrtf failed on " << file.toStdString();
        return {};
    }
    return QString::fromLocal8Bit(unrtf.readAllStandardOutput());
}

// The office imports the defect catalogue it was sent ("Mangelkatalog verwalten", "Importieren"): the
// file, a new catalogue of that name, all records, stored.
void importCatalogue(OfficeWeek& week)
{
    const QString file = OfficeWeek::outputDir() + QStringLiteral("/Maengelkatalog.csv");
    {
        QFile csv(file);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        csv.write("NUMMER;TITEL;INHALT;FRIST;FEUERBESCHAU\r\n"
                  "11;Rauchrohr undicht;Das Rauchrohr ist undicht.;30;J\r\n"
                  "12;Putztuer fehlt;Die Putztuer fehlt.;60;J\r\n");
    }
    QWidget* editor = week.openFromMenu("MENMangel", "TFOMangelkatalog");
    ASSERT_NE(editor, nullptr);
    ModalAnswer import([&](QWidget* wizard) {
        EXPECT_TRUE(wizard->windowTitle().startsWith(QStringLiteral("Import Mängelkatalog")));
        ModalAnswer datei([&](QWidget* modal) { chooseFile(modal, file); });
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("TBLaden")));
        EXPECT_TRUE(datei.Given()) << "no file dialog";
        bringToFront(wizard);
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnNext")));
        typeInto(wizard->findChild<QLineEdit*>(QStringLiteral("EDName")), QStringLiteral("Katalog 2026"));
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnNext")));
        auto* neue = wizard->findChild<QAbstractButton*>(QStringLiteral("CBNeu"));
        ASSERT_NE(neue, nullptr);
        if (!neue->isChecked()) click(neue);
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnImport")));
        auto* speichern = wizard->findChild<QAbstractButton*>(QStringLiteral("TBSave"));
        ASSERT_NE(speichern, nullptr);
        EXPECT_TRUE(speichern->isEnabled()) << week.program.boxes.join(u'|').toStdString();
        click(speichern);
        wizard->close();
    });
    clickButton(editor, "Importieren");
    ASSERT_TRUE(import.Given()) << "no import window";
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM MANGELINHALT I JOIN MANGELKATALOG K ON K.ID = "
                                         "I.KATALOGID WHERE K.BEZEICHNUNG = 'Katalog 2026' AND K.AKTIV = 'J' "
                                         "AND K.INVERWENDUNG = 'J'"))
                  .toInt(),
              2);
    bringToFront(editor);
    closeWindow(editor);
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The shown top-level window of a class that was not there before.
template <class Window> Window* newWindow(const QSet<QWidget*>& before)
{
    Window* found = nullptr;
    // nullptr says it did not come
    (void)QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<Window*>(w);
                candidate && w->isVisible() && !before.contains(w))
                found = candidate;
        return found != nullptr;
    });
    return found;
}

// The top-level windows shown now (a window hidden now and shown again later counts as new).
QSet<QWidget*> shownNow()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

// The report of that name goes into the form selection: "Reports einstellen", page "Formularauswahl",
// the report picked on the left, the arrow, the window closed (which keeps the choice).
void offerInFormSelection(OfficeWeek& week, const QString& report)
{
    QWidget* reports = week.openFromMenu("MENSetReports", "TFOReports");
    ASSERT_NE(reports, nullptr);
    auto* pages = reports->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    ASSERT_TRUE(clickTab(pages, QStringLiteral("Formularauswahl")));
    QWidget* seite = reports->findChild<QWidget*>(QStringLiteral("TSFormularauswahl"));
    ASSERT_NE(seite, nullptr);
    auto* verfuegbar = seite->findChild<QListWidget*>(QStringLiteral("LBVerfuegbar"));
    ASSERT_NE(verfuegbar, nullptr);
    const QList<QListWidgetItem*> items = verfuegbar->findItems(report, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << report.toStdString() << " among the reports";
    verfuegbar->scrollToItem(items.first());
    click(verfuegbar->viewport(), verfuegbar->visualItemRect(items.first()).center());
    click(seite->findChild<QAbstractButton*>(QStringLiteral("BtnAdd")));
    closeWindow(reports);
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The form selection of the window in front, opened from the main tool bar. It lists the reports chosen
// when it was made, so one still open from earlier is closed first.
QWidget* formSelection(OfficeWeek& week)
{
    if (QWidget* alt = week.program.MainWindow()->FindOpenWindow(QStringLiteral("TFODruck"));
        alt && alt->isVisible())
        closeWindow(alt);
    QToolButton* formulare = week.program.MainWindow()->ToolButton(QStringLiteral("SBPrint"));
    if (!formulare) return nullptr;
    click(formulare);
    QWidget* auswahl = week.program.MainWindow()->FindOpenWindow(QStringLiteral("TFODruck"));
    if (auswahl) bringToFront(auswahl);
    return auswahl;
}

// The preview's pages, once prepared, exported as PDF into the output folder; the preview closed; the
// PDF's text.
QString previewPdf(OfficeWeek& week, TFOFR3Preview* preview, const QString& fileName)
{
    bringToFront(preview);
    // the pages are prepared from the event loop
    (void)QTest::qWaitFor([&] { return !preview->Busy(); }, 60000);
    const QString pdf = OfficeWeek::outputDir() + u'/' + fileName;
    OfficeWeek::exportPdf(preview, pdf);
    week.screenshot(fileName.section(u'.', 0, 0));
    asTheProgram([&] { preview->close(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isVisible(); }));
    if (!QFile::exists(pdf)) {
        ADD_FAILURE() << "no PDF " << pdf.toStdString();
        return {};
    }
    return OfficeWeek::pdfText(pdf);
}

// The report's preview from the form selection, exported as PDF into the output folder; its text.
QString reportPdf(OfficeWeek& week, QWidget* auswahl, const QString& report, const QString& fileName)
{
    auto* reports = auswahl->findChild<QListWidget*>(QStringLiteral("LBReports"));
    if (!reports) {
        ADD_FAILURE() << "no report list";
        return {};
    }
    const QList<QListWidgetItem*> items = reports->findItems(report, Qt::MatchExactly);
    if (items.size() != 1) {
        ADD_FAILURE() << report.toStdString() << " is not offered in the form selection";
        return {};
    }
    click(reports->viewport(), reports->visualItemRect(items.first()).center());
    const QSet<QWidget*> before = shownNow();
    click(auswahl->findChild<QAbstractButton*>(QStringLiteral("SBPreview")));
    TFOFR3Preview* preview = newWindow<TFOFR3Preview>(before);
    if (!preview) {
        ADD_FAILURE() << "no preview: " << week.takeBoxes().join(u'\n').toStdString();
        return {};
    }
    return previewPdf(week, preview, fileName);
}

// A list of the menu "Ausgabelisten" as PDF: the item as the menu triggers it, its selection taken as it
// comes ("Weiter >" until "Voransicht" can be pressed), the preview exported; the PDF's text.
QString listPdf(OfficeWeek& week, const char* item, const QString& fileName)
{
    QAction* action = week.program.MainWindow()->MenuItem(QString::fromLatin1(item));
    if (!action) {
        ADD_FAILURE() << "no menu item " << item;
        return {};
    }
    const QSet<QWidget*> before = shownNow();
    asTheProgram([&] { action->trigger(); });
    auto* auswahl = clerk::newWindow<TWIZVater>(before, 30000);
    if (!auswahl) {
        ADD_FAILURE() << item << " shows no selection: " << week.takeBoxes().join(u'\n').toStdString();
        return {};
    }
    bringToFront(auswahl);
    QAbstractButton* voransicht = nullptr;
    for (QAbstractButton* button : auswahl->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(u'&') == u"Voransicht") voransicht = button;
    for (int page = 0; voransicht && !voransicht->isEnabled() && page < 12 && auswahl->BtnNext &&
                       auswahl->BtnNext->isEnabled();
         ++page)
        click(auswahl->BtnNext);
    if (!voransicht || !voransicht->isEnabled()) {
        week.screenshot(fileName.section(u'.', 0, 0));
        ADD_FAILURE() << item << ": no \"Voransicht\" " << week.takeBoxes().join(u'\n').toStdString();
        asTheProgram([&] { auswahl->close(); });
        return {};
    }
    click(voransicht);
    TFOFR3Preview* preview = clerk::newWindow<TFOFR3Preview>(before, 60000);
    QString text;
    if (preview)
        text = previewPdf(week, preview, fileName);
    else
        ADD_FAILURE() << item << " shows no preview: " << week.takeBoxes().join(u'\n').toStdString();
    if (auswahl->isVisible()) asTheProgram([&] { auswahl->close(); });
    return text;
}

// From the property window's form selection: the paper form "Prüfbericht 2015" comes up filled with the
// property and the measurement of its oil appliance; the measurement report, once the office has put it
// into the form selection, is previewed and exported as PDF and carries the same values.
void testReport(OfficeWeek& week)
{
    const QString property = week.properties[0];
    offerInFormSelection(week, QStringLiteral("Messprotokoll"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    QWidget* auswahl = formSelection(week);
    ASSERT_NE(auswahl, nullptr);

    auto* formulare = auswahl->findChild<QListWidget*>(QStringLiteral("LBFormular"));
    ASSERT_NE(formulare, nullptr);
    const QList<QListWidgetItem*> pruefbericht =
        formulare->findItems(QStringLiteral("Prüfbericht 2015"), Qt::MatchExactly);
    ASSERT_EQ(pruefbericht.size(), 1) << "the test report among the paper forms";
    const QPoint mitte = formulare->visualItemRect(pruefbericht.first()).center();
    click(formulare->viewport(), mitte);
    const QSet<QWidget*> before = shownNow();
    asTheProgram([&] { QTest::mouseDClick(formulare->viewport(), Qt::LeftButton, {}, mitte); });
    QWidget* formular = nullptr;
    // nullptr says it did not come
    (void)QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("TFOBasisFormular") && !before.contains(w)) formular = w;
        return formular != nullptr;
    });
    ASSERT_NE(formular, nullptr) << "no form window: " << week.takeBoxes().join(u'\n').toStdString();
    week.screenshot(QStringLiteral("pruefbericht-formular"));
    auto* seite = formular->findChild<TFRFormularBasis*>();
    ASSERT_NE(seite, nullptr);
    // The form is filled for the property in front.
    TZPControlList* felder = seite->ControlList();
    ASSERT_NE(felder->FindControl(QStringLiteral("Objekt"), QStringLiteral("Nummer")), nullptr);
    EXPECT_EQ(felder->GetValue(QStringLiteral("Objekt"), QStringLiteral("Nummer")).toString().trimmed(),
              property);
    asTheProgram([&] { formular->close(); });
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }

    bringToFront(auswahl);
    const QString text =
        reportPdf(week, auswahl, QStringLiteral("Messprotokoll"), QStringLiteral("Messprotokoll.pdf"));
    // One line: the day, the property, its occupant, the oil appliance by maker and type, the measured
    // flue-gas temperature and O2, the flue-gas loss computed from them, and the open defect with its
    // deadline.
    const QString line =
        QStringLiteral("%1 +%2 +%3 +Heizwerk Salzach Vitoroll 200 +180 +4 +7,57 *J %4")
            .arg(week.printedDaySoFar(), QRegularExpression::escape(property),
                 QRegularExpression::escape(week.occupantOf(property)), week.printedDaySoFar(30));
    EXPECT_TRUE(text.contains(QRegularExpression(line)))
        << line.toStdString() << " in " << text.toStdString();
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    closeWindow(auswahl);
    closeWindow(objekt);
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// "Ausgabelisten" › "Mängelliste": the property with its occupant, under it the defect taken from the
// catalogue with its number, the day it was found and its deadline.
void defectList(OfficeWeek& week)
{
    const QString property = week.properties[0];
    const QString text = listPdf(week, "MENMangelliste", QStringLiteral("Maengelliste.pdf"));
    ASSERT_FALSE(text.isEmpty());
    const QString objekt = QStringLiteral("%1 +%2").arg(
        QRegularExpression::escape(property), QRegularExpression::escape(week.occupantOf(property)));
    EXPECT_TRUE(text.contains(QRegularExpression(objekt)))
        << objekt.toStdString() << " in " << text.toStdString();
    const QString mangel =
        QStringLiteral("11 +Rauchrohr undicht +%1 +%2").arg(week.printedDaySoFar(), week.printedDaySoFar(30));
    EXPECT_TRUE(text.contains(QRegularExpression(mangel)))
        << mangel.toStdString() << " in " << text.toStdString();
    // the number printed is the defect's number in the catalogue
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Nr\\. +Mangel +Festgestellt +Frist"))))
        << text.toStdString();
    // the defect stands under its property
    EXPECT_LT(text.indexOf(QRegularExpression(objekt)), text.indexOf(QRegularExpression(mangel)));
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

} // namespace officeweek_inspections

namespace officeweek {

using namespace officeweek_inspections;

// "Feuerbeschau" opens the special works window alone; F5 asks for the new inspection of the first
// property, which the list then shows with its page "Feuerbeschau"; a defect of the imported catalogue is
// taken onto it by its number. The inspection's paper test report, its measurement report and the defect
// list follow.
void fireInspection(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    importCatalogue(week);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const int before = shownWindows("QWidget");
    QWidget* window = week.openFromMenu("MENFeuerbeschau", "TFORechnungSonderarbeit");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Abrechnung Sonderarbeiten")));
    EXPECT_EQ(shownWindows("TFOFilterSonderarbeit"), 0) << "the filter comes when asked for";
    EXPECT_EQ(shownWindows("TTFODlgSonderrechnung"), 0) << "the billing dialog comes when asked for";
    EXPECT_EQ(shownWindows("QWidget"), before + 1);
    EXPECT_TRUE(week.takeBoxes().isEmpty());

    ModalAnswer neu([&](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("DLGFeuerbeschauObjekt"));
        auto* objekt = modal->findChild<TZPLookupEdit*>(QStringLiteral("EDObjekt"));
        ASSERT_NE(objekt, nullptr);
        auto* edit = objekt->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        typeInto(edit, week.properties[0]);
        clickButton(modal, "Nein");
        click(modal->findChild<QAbstractButton*>(QStringLiteral("BtnSpeichern")));
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(neu.Given()) << "no dialog \"Neue Feuerbeschau\"";
    bringToFront(window);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    ASSERT_TRUE(clickTab(window, QStringLiteral("Feuerbeschau")));
    // One defect from the catalogue: its number typed into the picker, Return.
    click(window->findChild<QAbstractButton*>(QStringLiteral("TBKatalog")));
    QWidget* katalog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TFOFBMangelkatalog")) katalog = w;
    ASSERT_NE(katalog, nullptr) << "no window \"Mängelkatalog\": "
                                << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(katalog);
    auto* nummer = katalog->findChild<QLineEdit*>(QStringLiteral("EDNummer"));
    ASSERT_NE(nummer, nullptr);
    nummer->clear();
    typeInto(nummer, QStringLiteral("11"));
    press(Qt::Key_Return);
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    bringToFront(window);
    week.screenshot(QStringLiteral("feuerbeschau"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN T JOIN TERMINERLEDIGT E ON E.ID = "
                                         "T.ERLEDIGTID WHERE T.OBJEKT = '%1' AND T.TERMINTYP = 4 AND "
                                         "E.TERMINTYP = 4")
                              .arg(week.properties[0]))
                  .toInt(),
              1);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM MANGEL M JOIN MANGELINHALT I ON I.ID = M.MANGELID "
                                   "WHERE M.OBJEKT = '%1' AND I.NUMMER = '11'")
                        .arg(week.properties[0]))
            .toInt(),
        1)
        << "the defect of the inspection";
    closeWindow(window);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TFOFBMangelkatalog")) w->close();
    testReport(week);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    defectList(week);
}

// From the property window: the form selection lists the shipped template, double-clicking it fills it
// in for the property shown; the letter carries the property's customer with name and number.
void letter(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    QWidget* objekt = week.openFromMenu("MENObjekt", "TFOObjektAngebot");
    ASSERT_NE(objekt, nullptr);
    QToolButton* formulare = week.program.MainWindow()->ToolButton(QStringLiteral("SBPrint"));
    ASSERT_NE(formulare, nullptr);
    click(formulare);
    QWidget* auswahl = week.program.MainWindow()->FindOpenWindow(QStringLiteral("TFODruck"));
    ASSERT_NE(auswahl, nullptr);
    bringToFront(auswahl);
    auto* vorlagen = auswahl->findChild<QListWidget*>(QStringLiteral("LBTemplates"));
    ASSERT_NE(vorlagen, nullptr);
    const QList<QListWidgetItem*> brief =
        vorlagen->findItems(QStringLiteral("Kundenbrief"), Qt::MatchExactly);
    ASSERT_EQ(brief.size(), 1) << "the shipped template in the form selection";
    const QPoint mitte = vorlagen->visualItemRect(brief.first()).center();
    click(vorlagen->viewport(), mitte);
    asTheProgram([&] { QTest::mouseDClick(vorlagen->viewport(), Qt::LeftButton, {}, mitte); });
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    QWidget* befund = week.program.MainWindow()->FindOpenWindow(QStringLiteral("TFOBefund"));
    if (!befund)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("TFOBefund")) befund = w;
    ASSERT_NE(befund, nullptr) << "the filled letter is shown";
    week.screenshot(QStringLiteral("brief"));
    QString text;
    for (QTextEdit* edit : befund->findChildren<QTextEdit*>())
        if (edit->toPlainText().size() > text.size()) text = edit->toPlainText();
    // The letter names the property it was written from and that property's customer.
    static const QRegularExpression objektZeile(QStringLiteral("Objekt: (\\S+),"));
    const QString property = objektZeile.match(text).captured(1);
    ASSERT_FALSE(property.isEmpty()) << text.toStdString();
    const QString kunde =
        week.stored(QStringLiteral("SELECT KUNDE FROM OBJEKT WHERE NUMMER = '%1'").arg(property))
            .toString()
            .trimmed();
    const QString name =
        week.stored(QStringLiteral("SELECT P.NAME1 FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON "
                                   "WHERE K.NUMMER = '%1'")
                        .arg(kunde))
            .toString()
            .trimmed();
    EXPECT_TRUE(week.customers.contains(kunde)) << kunde.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Kundennummer: ") + kunde)) << text.toStdString();
    EXPECT_TRUE(!name.isEmpty() && text.contains(name)) << name.toStdString() << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sehr geehrte Damen und Herren,"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("kunde.."))) << "every field filled in: " << text.toStdString();

    // Saved from the editor, the letter is a finding of the property.
    const int vorher =
        week.stored(QStringLiteral("SELECT COUNT(*) FROM BEFUND WHERE OBJEKT = '%1'").arg(property)).toInt();
    bringToFront(befund);
    ModalAnswer nachfrage([](QWidget* modal) { clickButton(modal, "OK"); });
    press(Qt::Key_S, Qt::ControlModifier);
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    // F2 in the property window stores it.
    bringToFront(objekt);
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM BEFUND WHERE OBJEKT = '%1'").arg(property)).toInt(),
        vorher + 1);
    // The stored document is the filled letter.
    const QByteArray dokument =
        week.stored(QStringLiteral("SELECT FIRST 1 DATA FROM DATEN WHERE OBJEKT = '%1' ORDER BY ID DESC")
                        .arg(property))
            .toByteArray();
    const QString datei = OfficeWeek::outputDir() + QStringLiteral("/Kundenbrief.rtf");
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dokument);
    }
    const QString gespeichert = rtfText(datei);
    EXPECT_TRUE(gespeichert.contains(QStringLiteral("Kundennummer: ") + kunde)) << gespeichert.toStdString();
    EXPECT_TRUE(gespeichert.contains(name)) << gespeichert.toStdString();
}

// "Serienbriefe": the wizard lists the properties, the shipped template is chosen in "1) Vorlage
// auswählen", "3) Brief bearbeiten" writes the data file with one line per property and opens the letter.
void serialLetter(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    OpenedDocuments opened;
    QWidget* wizard = week.openFromMenu("MENSerienbriefe", "TWIZFRSerienbriefe");
    ASSERT_NE(wizard, nullptr);
    // All properties of the working year, on to the list.
    clickButton(wizard, "Fertigstellen");
    const QString folder = QDir::cleanPath(GetProgramSettingStr(QStringLiteral("SERIENBRIEFE")));
    const QString vorlage = folder + QStringLiteral("/Serienbrief.rtf");
    ASSERT_TRUE(QFile::exists(vorlage)) << "the shipped template in " << folder.toStdString();
    ModalAnswer waehlen([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("Word-Dokumente (*.doc *.docx *.rtf)"),
                                                      QStringLiteral("Alle Dateien (*.*)")}));
        week.screenshot(QStringLiteral("serienbrief-vorlage"));
        chooseFile(modal, vorlage);
    });
    clickButton(wizard, "1) Vorlage auswählen");
    ASSERT_TRUE(waehlen.Given()) << "no file dialog";
    bringToFront(wizard);
    auto* label = wizard->findChild<QLabel*>(QStringLiteral("LblSerienbrief"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Ausgewählte Vorlage: ") + vorlage);
    week.screenshot(QStringLiteral("serienbrief"));

    // the letter's own copy of the template, then not filed
    const QString brief = folder + QStringLiteral("/Rundschreiben.rtf");
    QFile::remove(brief);
    EachModalAnswer ablegen([&](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal))
            chooseFile(modal, brief);
        else
            clickButton(modal, "Nein");
    });
    clickButton(wizard, "3) Brief bearbeiten");
    {
        const QStringList boxes = week.takeBoxes();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    }
    const QString daten = GetProgramSettingStr(QStringLiteral("STEUERDATEI"));
    ASSERT_TRUE(QFile::exists(daten)) << daten.toStdString();
    const QString text = rtfText(daten);
    // A header of the list's columns, then the properties' records.
    const QStringList zeilen = text.section(QStringLiteral("-----------------"), 1).trimmed().split(u'\n');
    ASSERT_FALSE(zeilen.isEmpty());
    EXPECT_TRUE(zeilen.first().startsWith(QStringLiteral("\"OBJEKT\""))) << text.toStdString();
    // every property of the list is in the data (its number stands in more than one column)
    for (const QString& property : week.properties)
        EXPECT_FALSE(zeilen.filter(QStringLiteral("\"%1\"").arg(property)).isEmpty())
            << property.toStdString() << " in " << text.toStdString();
    EXPECT_EQ(opened.started.size(), 1) << opened.started.join(u'\n').toStdString();
    closeWindow(wizard);
}

} // namespace officeweek
