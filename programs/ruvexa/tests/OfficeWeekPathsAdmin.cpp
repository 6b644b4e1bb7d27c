// The administrator's jobs beside the week, on its new installation: a query workbook made in another
// spreadsheet program, run, saved and opened again; a mobile device's request answered by the installed
// synchronisation program once the workstation is entered as its server; the calendar transfer with the
// entries' texts; and an appointment made in the employee calendar with F2 pressed inside its dialog.
#include "programs/ruvexa/tests/ClerkHands.h"
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/controls/ZPCustomBox.h"
#include "components/edits/ZPDateEdit.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "interfaces/outlook/FormSyncOutlook.h"
#include "planning/employeecalendar/FormMitarbeiterKalender.h"
#include "platform/firebird/Database.h"
#include "platform/office/CalendarStore.h"
#include "platform/office/Workbook.h"
#include "queries/FormAbfragengenerator.h"
#include "shell/masterdata/FormAllgemein.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QToolButton>

#include <iostream>

using namespace clerk;

namespace officeweekpathsbank {
// The grid helpers of the bank paths: a column by its caption, a cell typed over.
int spalte(QAbstractItemView* grid, const QString& caption);
void zelle(QAbstractItemView* grid, const QString& caption, const QString& text);
} // namespace officeweekpathsbank

namespace officeweekpathsadmin {

QWidget* shownWindowOf(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

// A Python program run by Debian's interpreter (where python3-openpyxl lies) on the file; its output.
QString python(const char* script, const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The query generator on `file`: "Laden" (the open dialog answered with the file), the names found.
QStringList loadWorkbook(QWidget*& window, const QString& file)
{
    const auto dialog = TFOAbfragengenerator::OpenDialog;
    TFOAbfragengenerator::OpenDialog = [&](const QString&, const QString&, const QString&, const QString&) {
        return file;
    };
    const auto restore = qScopeGuard([&] { TFOAbfragengenerator::OpenDialog = dialog; });
    window = shownWindowOf("TFOAbfragengenerator");
    if (!window) return {};
    bringToFront(window);
    click(window->findChild<QAbstractButton*>(QStringLiteral("TBLaden")));
    QStringList names;
    auto* list = window->findChild<QListWidget*>(QStringLiteral("LBTables"));
    for (int i = 0; list && i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The ids of the shown windows whose title matches the pattern, as xdotool finds them.
QStringList windowsNamed(const QString& pattern)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern});
    search.waitForFinished(10000);
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A device's request `line` left as "<name>.txt" in the exchange folder's "SDF" (`sdf`), and the PVexa
// installed in `prog` started on it unattended, as the device's scheduler starts it. A warning it shows
// is confirmed as the clerk at the screen does (the machine's user list may refuse the device's new
// login while another Firebird instance holds it: PVexa says so and goes on); their number is counted.
void answerRequest(OfficeWeek& week, const QString& prog, const QString& sdf, const QString& name,
                   const QByteArray& line, int& warnings)
{
    {
        QFile request(sdf + name + QStringLiteral(".txt"));
        ASSERT_TRUE(request.open(QIODevice::WriteOnly));
        request.write(line + "\r\n");
    }
    QProcess pvexa;
    pvexa.start(prog + QStringLiteral("/PVexa"),
                {QStringLiteral("Standard"), QStringLiteral("/F:") + name + QStringLiteral(".txt")});
    ASSERT_TRUE(pvexa.waitForStarted());
    for (int waited = 0; waited < 240 && !pvexa.waitForFinished(500); ++waited) {
        for (const QString& box : windowsNamed(QStringLiteral("^Warnung$"))) {
            ++warnings;
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        }
    }
    if (pvexa.state() != QProcess::NotRunning) {
        // what it waits for stays on the screen
        week.screenshot(QStringLiteral("pvexa-") + name);
        QStringList titles;
        for (const QString& id : windowsNamed(QStringLiteral("."))) {
            QProcess title;
            title.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id});
            title.waitForFinished(10000);
            titles << QString::fromUtf8(title.readAllStandardOutput()).trimmed();
        }
        pvexa.kill();
        pvexa.waitForFinished();
        FAIL() << "PVexa did not end; windows: " << titles.join(u'|').toStdString();
    }
    EXPECT_EQ(pvexa.exitCode(), 0) << pvexa.readAllStandardError().toStdString();
}

} // namespace officeweekpathsadmin

namespace officeweek {

using namespace officeweekpathsadmin;

void queryWorkbook(OfficeWeek& week)
{
    // The office makes its first evaluation in another spreadsheet program (openpyxl writes the
    // relationship prefix on each sheet) and keeps it in the folder "Excel" of the data folder.
    const QString folder = QDir::homePath() + QStringLiteral("/.local/share/Ruvexa/Excel");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Objekte.xlsx");
    python("import sys, openpyxl\n"
           "wb = openpyxl.Workbook()\n"
           "ws = wb.active\n"
           "ws.title = 'SQL'\n"
           "ws.append(['Tabelle', 'SQL', 'PAS'])\n"
           "ws.append(['Objekte', \"SELECT NUMMER FROM OBJEKT WHERE NUMMER <> '_Vorlage' ORDER BY NUMMER\", "
           "''])\n"
           "wb.save(sys.argv[1])\n",
           file);
    ASSERT_TRUE(QFile::exists(file));

    week.program.MainWindow()->MenuItem(QStringLiteral("MENAbfragengenerator"))->trigger();
    QWidget* window = nullptr;
    ASSERT_EQ(loadWorkbook(window, file), QStringList{QStringLiteral("Objekte")});
    auto* start = window->findChild<QAbstractButton*>(QStringLiteral("BtnExecute"));
    ASSERT_TRUE(start && start->isVisible());
    click(start);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    closeWindow(window);

    // the saved workbook opens again in the program, in openpyxl and in xlsx2csv
    week.program.MainWindow()->MenuItem(QStringLiteral("MENAbfragengenerator"))->trigger();
    EXPECT_EQ(loadWorkbook(window, file), QStringList{QStringLiteral("Objekte")});
    EXPECT_TRUE(week.takeBoxes().isEmpty()) << "the saved workbook does not open again";
    week.screenshot(QStringLiteral("abfragengenerator-wieder-geoeffnet"));
    if (window) closeWindow(window);
    const QStringList properties = [&] {
        QStringList sorted = week.properties;
        sorted.sort();
        return sorted;
    }();
    EXPECT_EQ(python("import sys, openpyxl\n"
                     "wb = openpyxl.load_workbook(sys.argv[1])\n"
                     "print(','.join(wb.sheetnames))\n"
                     "print(','.join(str(r[0]) for r in wb['Objekte'].iter_rows(values_only=True)))\n",
                     file),
              QStringLiteral("SQL,Objekte\nNUMMER,") + properties.join(u','));
    QProcess csv;
    csv.start(QStringLiteral("xlsx2csv"), {QStringLiteral("-n"), QStringLiteral("Objekte"), file});
    ASSERT_TRUE(csv.waitForFinished(60000));
    EXPECT_EQ(csv.exitCode(), 0) << csv.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(csv.readAllStandardOutput()).remove(u'\r').trimmed(),
              QStringLiteral("NUMMER\n") + properties.join(u'\n'));
}

void deviceSync(OfficeWeek& week)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // PVexa is a program of its own: headless there is no screen on which the clerk answers it.
        std::cout << "Geräteabgleich: nur unter einem X-Server begangen\n";
        return;
    }
    // The workstation is entered under "Allgemeine Daten › Anwender" as the synchronisation's server.
    const QString station = TDMDBConnect::Global()->GetStationName().left(40);
    auto* allgemein = qobject_cast<TFOAllgemein*>(week.openFromMenu("MENAllgemein", "TFOAllgemein"));
    ASSERT_NE(allgemein, nullptr);
    ASSERT_TRUE(clickTab(allgemein->PageControl(), QStringLiteral("Anwender")));
    QAbstractItemView* anwender = allgemein->Grid(TFOAllgemein::PgAnwender);
    for (const char* roh : {"KASSANUMMER", "VISANUMMER", "ARCHIVPFAD", "OPTIONS"})
        EXPECT_LT(officeweekpathsbank::spalte(anwender, QString::fromLatin1(roh)), 0) << roh;
    clickButton(allgemein, "Einfügen");
    officeweekpathsbank::zelle(anwender, QStringLiteral("Name"), station);
    officeweekpathsbank::zelle(anwender, QStringLiteral("Typ"), QStringLiteral("2"));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT TYP || '/' || IDRANGE || '/' || AKTIV FROM ANWENDER WHERE NAME = "
                                   "'%1'")
                        .arg(station))
            .toString(),
        QStringLiteral("2/0/J"));
    week.screenshot(QStringLiteral("anwender-server"));
    closeWindow(allgemein);

    // A device leaves its request in the exchange folder; the installed PVexa answers it unattended.
    ASSERT_TRUE(week.program.installProgram(QStringLiteral("PVexa")));
    const QString prog = week.program.path(QStringLiteral("prog"));
    // the exchange folder of the installation's ini (PDAPFAD), where the devices leave their requests
    QString exchange = GetProgramSettingStr(QStringLiteral("PDAPFAD"));
    if (!exchange.endsWith(u'/')) exchange += u'/';
    const QString sdf = exchange + QStringLiteral("SDF/");
    QDir().mkpath(sdf);
    // The device's name is this run's own: its database user lands in the machine's user list, from
    // which the walk takes it again at the end.
    const QString device = QStringLiteral("Tablet%1").arg(QCoreApplication::applicationPid());
    int warnings = 0;
    const auto dropUser = qScopeGuard([&] {
        // only a login that was made is taken away
        if (warnings > 0) return;
        try {
            fb::ConnectionParams p;
            p.database = TDMDBConnect::Global()->DB().params().database;
            p.user = QStringLiteral("SYSDBA");
            fb::Database admin(p);
            admin.attach();
            admin.executeImmediate(QStringLiteral("DROP USER ") + device);
            admin.detach();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the device's database user stays: " << e.what();
        }
    });
    ASSERT_NO_FATAL_FAILURE(answerRequest(week, prog, sdf, QStringLiteral("geraet1"),
                                          "DeviceConfig:ABCD000011112222;" + device.toLatin1() + ";a", warnings));
    EXPECT_TRUE(QFile::exists(sdf + QStringLiteral("geraet1.inf")));
    EXPECT_FALSE(QFile::exists(sdf + QStringLiteral("geraet1.err")));
    EXPECT_FALSE(QFile::exists(sdf + QStringLiteral("geraet1.txt")));
    EXPECT_TRUE(QFile::exists(sdf + QStringLiteral("0_") + device + QStringLiteral("_PVexa.db")));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT TRIM(DEVICEID) FROM ANWENDER WHERE NAME = '%1'").arg(device)).toString(),
        QStringLiteral("ABCD000011112222"));

    // a request it cannot carry out is answered as well
    ASSERT_NO_FATAL_FAILURE(answerRequest(week, prog, sdf, QStringLiteral("geraet2"), "DeviceConfig:;Tablet2", warnings));
    EXPECT_TRUE(QFile::exists(sdf + QStringLiteral("geraet2.err")));
    EXPECT_FALSE(QFile::exists(sdf + QStringLiteral("geraet2.inp")));
}

void calendarExport(OfficeWeek& week)
{
    // the office's calendar program shares its calendar folder "Büro\Kalender" with the program
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/ruvexa/Outlook");
    const QString calendarFolder = root + QStringLiteral("/Büro/Kalender");
    QDir().mkpath(calendarFolder);
    {
        QFile name(calendarFolder + QStringLiteral("/displayname"));
        ASSERT_TRUE(name.open(QIODevice::WriteOnly));
        name.write("Kalender");
    }
    auto* w = qobject_cast<TFOSyncOutlook*>(week.openFromMenu("MENOutlook", "TFOSyncOutlook"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->LBAbgleich->isVisible());
    click(w->SBAddBeziehung);
    w->EDKalenderNames->SetText(QStringLiteral("Büro\\Kalender"));
    typeInto(w->EDMitarbeiter->InnerEdit(), week.employee);
    press(Qt::Key_Tab);
    w->EDVonDatum->SetDate(week.appointmentDay.addDays(-1));
    w->EDBisDatum->SetDate(week.appointmentDay.addDays(1));
    week.screenshot(QStringLiteral("outlook-uebertragung"));
    click(w->BtnSync);
    EXPECT_EQ(week.takeBoxes(), QStringList{QStringLiteral("Outlook-Termine wurden geschrieben")});
    closeWindow(w);

    // the week's appointment went out with its subject, place and the property's occupant
    QStringList subjects;
    bool found = false;
    QDirIterator it(calendarFolder, {QStringLiteral("*.ics")}, QDir::Files);
    while (it.hasNext()) {
        const auto item = office::CalendarItem::Load(it.next());
        ASSERT_TRUE(item);
        subjects << item->Subject;
        EXPECT_FALSE(item->Subject.isEmpty()) << it.filePath().toStdString();
        if (item->Subject.endsWith(QStringLiteral(": Kehrung")) &&
            item->Start.date() == week.appointmentDay) {
            found = true;
            EXPECT_TRUE(item->Subject.contains(week.occupantOf(week.properties.first()).section(u' ', -1)))
                << item->Subject.toStdString();
            EXPECT_FALSE(item->Location.trimmed().isEmpty());
        }
    }
    EXPECT_TRUE(found) << subjects.join(u'|').toStdString();
}

void appointmentWithF2(OfficeWeek& week)
{
    const QString employeeName =
        week.stored(QStringLiteral("SELECT u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) FROM MITARBEITER M JOIN "
                                   "PERSON P ON P.ID = M.PERSON WHERE M.BEZEICHNUNG = '%1'")
                        .arg(week.employee))
            .toString();
    auto* calendar = qobject_cast<TFOMitarbeiterkalender*>(
        week.openFromMenu("MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"));
    ASSERT_NE(calendar, nullptr);
    calendar->ViewDay->trigger();
    toTheAppointmentDay(calendar, week);
    const QPoint twelve =
        officeweekplanning::cellAt(calendar->DayPlanner, employeeName, week.appointmentDay, QTime(12, 0));
    ASSERT_FALSE(twelve.isNull());
    ModalAnswer editor([&](QWidget* modal) {
        auto* objekt = modal->findChild<QComboBox*>(QStringLiteral("EDObjekt"));
        auto* bezeichnung = modal->findChild<QComboBox*>(QStringLiteral("EDBezeichnung"));
        ASSERT_TRUE(objekt && bezeichnung);
        typeInto(objekt, week.properties.last());
        press(Qt::Key_Tab);
        typeInto(bezeichnung, QStringLiteral("Messung mit F2"));
        // the windows' save key, pressed out of habit inside the dialog
        press(Qt::Key_F2);
        clickButton(modal, "OK");
    });
    officeweekplanning::doubleClick(calendar->DayPlanner, twelve);
    ASSERT_TRUE(editor.Given());
    EXPECT_TRUE(week.takeBoxes().isEmpty());
    bringToFront(calendar);
    asTheProgram([&] { calendar->FileSave->trigger(); });
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE BEZEICHNUNG = 'Messung mit F2' AND "
                                   "OBJEKT = '%1' AND DATUM = '%2 12:00:00'")
                        .arg(week.properties.last(), week.appointmentDay.toString(Qt::ISODate)))
            .toInt(),
        1);
    closeWindow(calendar);
}

} // namespace officeweek
