// The field paths beside the week's walk, on a new installation: a defect catalogue built in
// "Mangelkatalog verwalten" (imported, then an entry typed by hand) and one of its defects recorded in a
// fire inspection, seen on the property's page "Mängel" and in the defect list; a letter and a serial
// letter from the shipped templates, read back; a street whose place the clerk corrected in "Neue Straße"
// before OK.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DialogOrt.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ConnectionGlobals.h"
#include "inspections/windows/FormMangelkatalog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace clerk;

// The clerk's ways of the week's inspection and letter steps (OfficeWeekInspections.cpp).
namespace officeweek_inspections {
void chooseFile(QWidget* modal, const QString& file);
QString rtfText(const QString& file);
QString listPdf(OfficeWeek& week, const char* item, const QString& fileName);
} // namespace officeweek_inspections

namespace officeweekpathsdefects {

using officeweek_inspections::chooseFile;

// The catalogue this path builds, and the entry typed by hand into it.
const QString kKatalog = QStringLiteral("Steiermark 2026");
const QString kNummer = QStringLiteral("22");
const QString kTitel = QStringLiteral("Rauchrohr ohne Putzdeckel");
const int kFrist = 14;

void keineMeldung(OfficeWeek& week)
{
    const QStringList boxes = week.takeBoxes();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

// The window of a class shown now, null when none.
QWidget* gezeigt(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

} // namespace officeweekpathsdefects

namespace officeweek {

using namespace officeweekpathsdefects;

// "Mangelkatalog verwalten" on a new installation: a new entry first says how a catalogue is made; the
// office imports its catalogue under a new name and types a second entry by hand, with its period.
void defectCatalogueBuilt(OfficeWeek& week)
{
    ASSERT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM MANGELKATALOG")).toInt(), 0)
        << "a new installation has no catalogue";
    auto* editor = qobject_cast<TFOMangelkatalog*>(week.openFromMenu("MENMangel", "TFOMangelkatalog"));
    ASSERT_NE(editor, nullptr);
    click(editor->TBNeuAnlage);
    {
        const QStringList boxes = week.takeBoxes();
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("\"Importieren\""))) << boxes.first().toStdString();
    }

    const QString file = OfficeWeek::outputDir() + QStringLiteral("/Maengelkatalog-Steiermark.csv");
    {
        QFile csv(file);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
        csv.write("NUMMER;TITEL;INHALT;FRIST;FEUERBESCHAU\r\n"
                  "21;Putztuer undicht;Die Putztuer schliesst nicht dicht.;60;J\r\n");
    }
    ModalAnswer import([&](QWidget* wizard) {
        ModalAnswer datei([&](QWidget* modal) { chooseFile(modal, file); });
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("TBLaden")));
        EXPECT_TRUE(datei.Given()) << "no file dialog";
        bringToFront(wizard);
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnNext")));
        typeInto(wizard->findChild<QLineEdit*>(QStringLiteral("EDName")), kKatalog);
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnNext")));
        auto* neue = wizard->findChild<QAbstractButton*>(QStringLiteral("CBNeu"));
        ASSERT_NE(neue, nullptr);
        if (!neue->isChecked()) click(neue);
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("BtnImport")));
        click(wizard->findChild<QAbstractButton*>(QStringLiteral("TBSave")));
        wizard->close();
    });
    click(editor->BtnImport);
    ASSERT_TRUE(import.Given()) << "no import window";
    keineMeldung(week);
    bringToFront(editor);
    EXPECT_EQ(editor->EDKatalog->Text(), kKatalog);

    // the entry typed by hand
    click(editor->TBNeuAnlage);
    keineMeldung(week);
    typeHere(kNummer);
    typeInto(editor->DBTitel, kTitel);
    typeInto(editor->DBInhalt, QStringLiteral("Das Rauchrohr hat keinen Putzdeckel."));
    typeInto(editor->DBFrist, QString::number(kFrist));
    if (!editor->CBFeuerbeschau->isChecked()) click(editor->CBFeuerbeschau);
    week.screenshot(QStringLiteral("mangelkatalog-eintrag"));
    press(Qt::Key_F2);
    keineMeldung(week);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM MANGELINHALT I JOIN MANGELKATALOG K ON K.ID = "
                                         "I.KATALOGID WHERE K.BEZEICHNUNG = '%1' AND I.NUMMER = '%2' AND "
                                         "I.TITEL = '%3' AND I.FRIST = %4 AND I.AKTIV = 'J'")
                              .arg(kKatalog, kNummer, kTitel)
                              .arg(kFrist))
                  .toInt(),
              1);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM MANGELINHALT WHERE KATALOGID IS NULL")).toInt(), 0);
    closeWindow(editor);
    keineMeldung(week);
}

// A fire inspection of the second property ("Feuerbeschau", F5): the typed entry taken from the picker
// by its number; its deadline is the entry's period from the inspection's day. The property's page
// "Mängel" shows it, and the defect list prints it under that property and leaves out the first
// property, which has no open defect.
void defectRecorded(OfficeWeek& week)
{
    const QString property = week.properties.value(1);
    ASSERT_FALSE(property.isEmpty());
    QWidget* window = week.openFromMenu("MENFeuerbeschau", "TFORechnungSonderarbeit");
    ASSERT_NE(window, nullptr);
    ModalAnswer neu([&](QWidget* modal) {
        auto* objekt = modal->findChild<TZPLookupEdit*>(QStringLiteral("EDObjekt"));
        ASSERT_NE(objekt, nullptr);
        typeInto(objekt->InnerEdit(), property);
        clickButton(modal, "Nein");
        click(modal->findChild<QAbstractButton*>(QStringLiteral("BtnSpeichern")));
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(neu.Given()) << "no dialog \"Neue Feuerbeschau\"";
    bringToFront(window);
    keineMeldung(week);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Feuerbeschau")));
    click(window->findChild<QAbstractButton*>(QStringLiteral("TBKatalog")));
    QWidget* katalog = gezeigt("TFOFBMangelkatalog");
    ASSERT_NE(katalog, nullptr) << week.takeBoxes().join(u'\n').toStdString();
    bringToFront(katalog);
    auto* nummer = katalog->findChild<QLineEdit*>(QStringLiteral("EDNummer"));
    ASSERT_NE(nummer, nullptr);
    nummer->clear();
    typeInto(nummer, kNummer);
    press(Qt::Key_Return);
    keineMeldung(week);
    bringToFront(window);
    week.screenshot(QStringLiteral("feuerbeschau-mangel"));
    press(Qt::Key_F2);
    keineMeldung(week);
    const auto tag = [&](const char* spalte) {
        return week
            .stored(QStringLiteral("SELECT M.%1 FROM MANGEL M JOIN MANGELINHALT I ON I.ID = M.MANGELID WHERE "
                                   "M.OBJEKT = '%2' AND I.NUMMER = '%3' AND M.ERLEDIGTID IS NOT NULL")
                        .arg(QString::fromLatin1(spalte), property, kNummer))
            .toDateTime()
            .date();
    };
    const QDate erstellt = tag("ERSTELLDATUM");
    ASSERT_TRUE(erstellt.isValid()) << "the defect of the inspection";
    EXPECT_EQ(erstellt.daysTo(tag("WARNDATUM")), kFrist) << "its deadline, the entry's period on";
    closeWindow(window);
    if (QWidget* w = gezeigt("TFOFBMangelkatalog")) asTheProgram([w] { w->close(); });

    // the property's page "Mängel"
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    ASSERT_TRUE(clickTab(objekt, QStringLiteral("Mängel")));
    auto* text = objekt->findChild<TZPDBMemo*>(QStringLiteral("DBMangeltext"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Das Rauchrohr hat keinen Putzdeckel."));
    auto* fristFeld = objekt->findChild<QLabel*>(QStringLiteral("DBMFrist"));
    ASSERT_NE(fristFeld, nullptr);
    EXPECT_TRUE(fristFeld->text().contains(QRegularExpression(week.printedDaySoFar(kFrist))))
        << fristFeld->text().toStdString();
    week.screenshot(QStringLiteral("objekt-maengel"));
    closeWindow(objekt);
    keineMeldung(week);

    // the defect list
    const QString pdf =
        officeweek_inspections::listPdf(week, "MENMangelliste", QStringLiteral("Maengelliste-Feld.pdf"));
    ASSERT_FALSE(pdf.isEmpty());
    const QString zeile = QStringLiteral("%1 +%2 +%3 +%4")
                              .arg(kNummer, QRegularExpression::escape(kTitel), week.printedDaySoFar(),
                                   week.printedDaySoFar(kFrist));
    EXPECT_TRUE(pdf.contains(QRegularExpression(zeile))) << zeile.toStdString() << " in " << pdf.toStdString();
    const QString objektZeile = QStringLiteral("%1 +%2").arg(QRegularExpression::escape(property),
                                                             QRegularExpression::escape(week.occupantOf(property)));
    EXPECT_LT(pdf.indexOf(QRegularExpression(objektZeile)), pdf.indexOf(QRegularExpression(zeile)));
    EXPECT_GE(pdf.indexOf(QRegularExpression(objektZeile)), 0) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QRegularExpression(
        QStringLiteral("(^|\\n)\\s*%1 +%2")
            .arg(QRegularExpression::escape(week.properties[0]),
                 QRegularExpression::escape(week.occupantOf(week.properties[0]))))))
        << "a property without an open defect: " << pdf.toStdString();
    keineMeldung(week);
}

// The customer letter from the property window's form selection: its window says what it is, and the
// postcode and town of the customer stand apart as the template writes them.
void lettersChecked(OfficeWeek& week)
{
    const QString property = week.properties.value(1);
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    QToolButton* formulare = week.program.MainWindow()->ToolButton(QStringLiteral("SBPrint"));
    ASSERT_NE(formulare, nullptr);
    click(formulare);
    QWidget* auswahl = week.program.MainWindow()->FindOpenWindow(QStringLiteral("TFODruck"));
    ASSERT_NE(auswahl, nullptr);
    bringToFront(auswahl);
    auto* vorlagen = auswahl->findChild<QListWidget*>(QStringLiteral("LBTemplates"));
    ASSERT_NE(vorlagen, nullptr);
    const QList<QListWidgetItem*> brief = vorlagen->findItems(QStringLiteral("Kundenbrief"), Qt::MatchExactly);
    ASSERT_EQ(brief.size(), 1);
    const QPoint mitte = vorlagen->visualItemRect(brief.first()).center();
    click(vorlagen->viewport(), mitte);
    asTheProgram([&] { QTest::mouseDClick(vorlagen->viewport(), Qt::LeftButton, {}, mitte); });
    keineMeldung(week);
    QWidget* befund = gezeigt("TFOBefund");
    ASSERT_NE(befund, nullptr) << "the filled letter is shown";
    EXPECT_TRUE(befund->windowTitle().contains(QStringLiteral("Ruvexa-Texteditor - ")))
        << befund->windowTitle().toStdString();
    QString text;
    for (QTextEdit* edit : befund->findChildren<QTextEdit*>())
        if (edit->toPlainText().size() > text.size()) text = edit->toPlainText();
    const QString kunde =
        week.stored(QStringLiteral("SELECT KUNDE FROM OBJEKT WHERE NUMMER = '%1'").arg(property)).toString().trimmed();
    const QString ort = week.stored(QStringLiteral("SELECT O.PLZ || ' ' || O.ORT FROM KUNDE K JOIN PERSON P ON P.ID "
                                                   "= K.PERSON JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON "
                                                   "O.ID = A.ORT WHERE K.NUMMER = '%1'")
                                        .arg(kunde))
                            .toString();
    ASSERT_FALSE(ort.isEmpty());
    EXPECT_TRUE(text.contains(ort)) << ort.toStdString() << " in " << text.toStdString();
    week.screenshot(QStringLiteral("brief-feld"));
    // saved from the editor and stored with the property, as the office keeps its letters
    bringToFront(befund);
    ModalAnswer nachfrage([](QWidget* modal) { clickButton(modal, "OK"); });
    press(Qt::Key_S, Qt::ControlModifier);
    keineMeldung(week);
    bringToFront(objekt);
    press(Qt::Key_F2);
    keineMeldung(week);
    // the letter stays open in its editor, as the clerk leaves it
    closeWindow(auswahl);
    closeWindow(objekt);
    keineMeldung(week);
}

// "Serienbriefe" with the shipped template: the choice shows it, the letter goes into a copy named by
// the clerk (the template stays as shipped), and every field of the template is a column of the data file.
void serialLetterFromTheShippedTemplate(OfficeWeek& week)
{
    QWidget* wizard = week.openFromMenu("MENSerienbriefe", "TWIZFRSerienbriefe");
    ASSERT_NE(wizard, nullptr);
    clickButton(wizard, "Fertigstellen");
    const QString folder = QDir::cleanPath(GetProgramSettingStr(QStringLiteral("SERIENBRIEFE")));
    const QString vorlage = folder + QStringLiteral("/Serienbrief.rtf");
    QByteArray ausgeliefert;
    {
        QFile f(vorlage);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << vorlage.toStdString();
        ausgeliefert = f.readAll();
    }
    ModalAnswer waehlen([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // the template is among the files the first choice shows
        QStringList muster = dialog->nameFilters().value(0).section(u'(', 1).section(u')', 0, 0).split(u' ');
        EXPECT_TRUE(QDir(folder).entryList(muster, QDir::Files).contains(QStringLiteral("Serienbrief.rtf")))
            << dialog->nameFilters().join(u'|').toStdString();
        chooseFile(modal, vorlage);
    });
    clickButton(wizard, "1) Vorlage auswählen");
    ASSERT_TRUE(waehlen.Given()) << "no file dialog";
    bringToFront(wizard);
    auto* ziel = wizard->findChild<QLabel*>(QStringLiteral("LblZiel"));
    ASSERT_NE(ziel, nullptr);
    EXPECT_EQ(ziel->text(), QStringLiteral("Zieldatei:")) << "the template is no letter";

    const QString brief = folder + QStringLiteral("/Hausbewohner.rtf");
    QFile::remove(brief);
    EachModalAnswer antworten([&](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal))
            chooseFile(modal, brief);
        else
            clickButton(modal, "Nein");
    });
    clickButton(wizard, "3) Brief bearbeiten");
    keineMeldung(week);
    EXPECT_EQ(ziel->text(), QStringLiteral("Zieldatei: ") + brief);
    EXPECT_TRUE(QFile::exists(brief));
    {
        QFile f(vorlage);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), ausgeliefert) << "the shipped template stays as it was";
    }
    const QString daten = officeweek_inspections::rtfText(GetProgramSettingStr(QStringLiteral("STEUERDATEI")));
    // the header names the columns, the records hold values
    const QString kopf = daten.section(QStringLiteral("-----------------"), 1);
    static const QRegularExpression feld(QStringLiteral("MERGEFIELD (\\S+)"));
    int felder = 0;
    for (auto m = feld.globalMatch(QString::fromLatin1(ausgeliefert)); m.hasNext(); ++felder) {
        const QString name = m.next().captured(1);
        EXPECT_TRUE(kopf.contains(u'"' + name + u'"')) << name.toStdString() << " in " << kopf.left(2000).toStdString();
    }
    EXPECT_GE(felder, 4);
    closeWindow(wizard);
    keineMeldung(week);
}

// A new customer on a new street: "Neue Straße" gets the keys the clerk typed on (the house number and
// phone land in postcode and place), the clerk corrects both before OK; the address has the corrected
// place and no place of the typing errors is left to be proposed again.
void streetAfterCorrections(OfficeWeek& week)
{
    QWidget* window = week.openFromMenu("MENKunde", "TFOKunde");
    ASSERT_NE(window, nullptr);
    bool gefragt = false;
    DialogAnswer<TEINPersonBezeichnung> adresse([&](TEINPersonBezeichnung* dialog) {
        TFRPerson* person = dialog->FRPerson;
        typeInto(person->EDName1, QStringLiteral("Fuchs"));
        typeInto(person->EDVorname, QStringLiteral("Anna"));
        typeInto(person->CBStrasse->InnerEdit(), QStringLiteral("Annenstraße"));
        DialogAnswer<TDlgOrt> neueStrasse([&](TDlgOrt* ort) {
            gefragt = true;
            typeHere(QStringLiteral("278020"));
            press(Qt::Key_Tab);
            typeHere(QStringLiteral("Graz0316 712345office@fuchs.at"));
            press(Qt::Key_Tab);
            week.screenshot(QStringLiteral("neue-strasse-vertippt"));
            // corrected
            click(ort->CBPlz->InnerEdit());
            press(Qt::Key_A, Qt::ControlModifier);
            typeHere(QStringLiteral("8020"));
            press(Qt::Key_Tab);
            press(Qt::Key_A, Qt::ControlModifier);
            typeHere(QStringLiteral("Graz"));
            week.screenshot(QStringLiteral("neue-strasse-korrigiert"));
            click(ort->BtnOK);
        });
        press(Qt::Key_Tab);
        bringToFront(dialog);
        typeInto(person->EDHausNr, QStringLiteral("7"));
        click(person->BtnSpeichern);
    });
    press(Qt::Key_F5);
    ASSERT_TRUE(adresse.Given()) << "no address dialog";
    EXPECT_TRUE(gefragt) << "no \"Neue Straße\"";
    bringToFront(window);
    press(Qt::Key_F2);
    keineMeldung(week);
    EXPECT_EQ(officeweeksetup::storedAddress(
                  week, QStringLiteral("SELECT K.PERSON FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
                                       "P.NAME1 = 'Fuchs'")),
              QStringLiteral("Annenstraße 7, 8020 Graz A"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM ORT WHERE PLZ = '278020' OR ORT STARTING WITH "
                                         "'Graz0' OR ORT = '?'"))
                  .toInt(),
              0);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM ORT WHERE PLZ = '8020' AND ORT = 'Graz'")).toInt(), 1);
    closeWindow(window);
    keineMeldung(week);
}

} // namespace officeweek
