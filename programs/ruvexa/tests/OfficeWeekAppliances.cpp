// The office week: the appliances of the first property, made from the appliance explorer, a flue-gas
// measurement of its heating appliance with the verdict the appliance window shows, and a periodic task
// of the appliance made and done through the window's date dialogs.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPTreeView.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "planning/appointments/DialogNeueAufgabe.h"
#include "planning/appointments/DialogTerminErledigt.h"
#include "planning/appointments/FormTerminKategorie.h"
#include "planning/employeecalendar/FormMitarbeiterKalender.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/windows/DialogBasis.h"
#include "shell/windows/FormBasis.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace clerk;

namespace officeweekappliances {

// The node of that level whose caption begins with the text.
QTreeWidgetItem* node(QTreeWidget* tree, int level, const QString& caption)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TZPTreeView::NodeLevel(*it) >= 0 && (*it)->text(0).startsWith(caption)) {
            int depth = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++depth;
            if (depth == level) return *it;
        }
    return nullptr;
}

// The captions of the nodes at a depth, to tell a new node from those the earlier steps made.
QStringList captions(QTreeWidget* tree, int level)
{
    QStringList shown;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        if (depth == level) shown << (*it)->text(0);
    }
    return shown;
}

// The node at a depth that was not there before.
QTreeWidgetItem* added(QTreeWidget* tree, int level, const QStringList& before)
{
    for (const QString& caption : captions(tree, level))
        if (!before.contains(caption)) return node(tree, level, caption);
    return nullptr;
}

// A node's number: its caption up to " -".
QString numberOf(QTreeWidgetItem* item)
{
    return item ? item->text(0).section(QStringLiteral(" -"), 0, 0).trimmed() : QString();
}

// The appliance of the week's first property that the appliance step made, by its number.
QString& weekAppliance()
{
    static QString number;
    return number;
}

// A click on the node at that depth whose caption starts so. The node is looked up at the click: the
// explorer rebuilds its tree after the windows it talks to have answered, which frees the old nodes.
void clickNode(QTreeWidget* tree, int level, const QString& caption, bool twice = false)
{
    QApplication::processEvents();
    QTreeWidgetItem* item = node(tree, level, caption);
    ASSERT_NE(item, nullptr) << caption.toStdString();
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    click(tree->viewport(), at);
    if (twice) asTheProgram([&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at); });
}

// A new appliance on the flue selected in the explorer, its fuel kind answered by the caption given; its
// number, empty when none came.
QString newAppliance(QWidget* explorer, QTreeWidget* tree, const char* kind)
{
    const QStringList appliances = captions(tree, 2);
    ModalAnswer fuel([kind](QWidget* modal) {
        clickButton(modal, kind);
        clickButton(modal, "OK");
    });
    click(explorer->findChild<QAbstractButton*>(QStringLiteral("TBFeuer")));
    EXPECT_TRUE(fuel.Given()) << "no fuel question";
    return numberOf(added(tree, 2, appliances));
}

// The appliance window in front, as the explorer's double click opened it.
QWidget* applianceWindow(OfficeWeek& week)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("TFOAnlage")) return w;
    ADD_FAILURE() << "no appliance window: " << week.program.boxes.join(u'\n').toStdString();
    return nullptr;
}

QString currentPage(QWidget* window)
{
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("PageControl"));
    return pages && pages->currentIndex() >= 0 ? pages->tabText(pages->currentIndex()) : QString();
}

// The edit of a measurement field in the measured-values box the region shows.
QString shownEdit(QWidget* window, const char* field)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->objectName().startsWith(QLatin1String("ED")) &&
            w->objectName().endsWith(QString::fromLatin1(field)))
            return w->objectName();
    ADD_FAILURE() << "no edit shown for " << field;
    return {};
}

// The calculated value as the shown measured-values box displays it, and its colour.
QLabel* valueLabel(QWidget* window, const char* value)
{
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && l->property("Wert").toString() == QLatin1String(value)) return l;
    ADD_FAILURE() << "no value shown for " << value;
    return nullptr;
}
QString shownValue(QWidget* window, const char* value)
{
    QLabel* label = valueLabel(window, value);
    return label ? label->text().trimmed() : QString();
}
QColor valueColour(QWidget* window, const char* value)
{
    QLabel* label = valueLabel(window, value);
    return label ? label->palette().color(QPalette::WindowText) : QColor();
}

void typeField(QWidget* window, const QString& name, const QString& text)
{
    auto* edit = window->findChild<QWidget*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    ASSERT_TRUE(edit->isVisible()) << name.toStdString() << " is not shown";
    // A pick list is typed into through its edit.
    if (!qobject_cast<QLineEdit*>(edit))
        if (auto* inner = edit->findChild<QLineEdit*>()) edit = inner;
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    typeInto(edit, text);
    press(Qt::Key_Tab);
}

// The window painted as it stands, for the screenshot of the screen.
void showNow(QWidget* window)
{
    QApplication::processEvents();
    window->repaint();
    QApplication::processEvents();
}

// Closes a window that stays for the next opening, and waits until it is hidden.
void hideWindow(QWidget* window)
{
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> guard(window);
    window->close();
    if (!QTest::qWaitFor([&guard] { return guard.isNull() || !guard->isVisible(); }))
        ADD_FAILURE() << window->objectName().toStdString() << " stayed";
}

// "Emission.ini", the fuel constants the emission calculation reads from the ini folder: the
// installation brings it (the configuration step puts the shipped file there), with heating oil "HEL".
void shippedFuelConstants()
{
    QFile ini(QDir(GetAppPath(apIni)).filePath(QStringLiteral("Emission.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << "the installation brings no Emission.ini";
    EXPECT_TRUE(ini.readAll().contains("Name=HEL\r\n"));
}

// The cell of a grid in the column of that title on the row that shows the text in another column.
QModelIndex cellBeside(QAbstractItemView* grid, const QString& rowText, const QString& columnTitle)
{
    QAbstractItemModel* model = grid->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == columnTitle) column = c;
    for (int r = 0; column >= 0 && r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString().trimmed() == rowText) return model->index(r, column);
    return {};
}

void clickCell(QAbstractItemView* grid, const QModelIndex& cell)
{
    ASSERT_TRUE(cell.isValid());
    grid->scrollTo(cell);
    click(grid->viewport(), grid->visualRect(cell).center());
}

// Today typed into a dialog's date edit as the clerk types it, the dialog shown, OK: the day typed.
QDate typeTodayAndOk(OfficeWeek& week, TDLGBasis* dialog, TZPDateEdit* edit, const QString& shot)
{
    const QDate today = QDate::currentDate();
    officeweekmoney::retype(edit, today.toString(QStringLiteral("dd.MM.yyyy")));
    week.screenshot(shot);
    click(dialog->BtnSpeichern());
    return today;
}

// Back in the window once its dialog has closed, the clerk stores with F2; neither asks anything.
void storeWithF2(OfficeWeek& week, QWidget* window)
{
    bringToFront(window);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

} // namespace officeweekappliances

namespace officeweek {

using namespace officeweekappliances;

void appliances(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty());
    shippedFuelConstants();
    const QString property = week.properties.first();

    // The property window on the property; the explorer from the menu beside it.
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    QWidget* explorer = week.openFromMenu("MENAnlagenexplorer", "TFOAnlagenExplorer");
    ASSERT_NE(explorer, nullptr);
    auto* tree = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(node(tree, 0, property), nullptr) << "the explorer shows the property";

    // The property has the flue and appliance it got when it was set up; a flue pipe joins them.
    const QStringList flues = captions(tree, 1);
    click(explorer->findChild<QAbstractButton*>(QStringLiteral("TBVerbStk")));
    QTreeWidgetItem* flue = added(tree, 1, flues);
    ASSERT_NE(flue, nullptr) << "no new flue";
    const QString flueNumber = numberOf(flue);
    clickNode(tree, 1, flueNumber + QStringLiteral(" -"));
    weekAppliance() = newAppliance(explorer, tree, "Öl");
    ASSERT_FALSE(weekAppliance().isEmpty()) << "no new appliance";
    const QString applianceNode = weekAppliance() + QStringLiteral(" -");

    // A flue made by mistake is deleted with the Delete key, after the question.
    const QStringList beforeMistake = captions(tree, 1);
    click(explorer->findChild<QAbstractButton*>(QStringLiteral("TBFang")));
    QTreeWidgetItem* mistake = added(tree, 1, beforeMistake);
    ASSERT_NE(mistake, nullptr) << "no further flue";
    const QString mistakeNumber = numberOf(mistake);
    bringToFront(explorer);
    clickNode(tree, 1, mistakeNumber + QStringLiteral(" -"));
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    press(Qt::Key_Delete);
    EXPECT_EQ(week.takeBoxes(),
              QStringList{QStringLiteral("Wollen Sie den Fang Nr %1 löschen?").arg(mistakeNumber)});
    EXPECT_EQ(node(tree, 1, mistakeNumber + QStringLiteral(" -")), nullptr);
    ASSERT_NE(node(tree, 2, applianceNode), nullptr);

    // A double click opens the appliance window on the appliance: the clerk fills its boiler data.
    clickNode(tree, 2, applianceNode, true);
    QWidget* window = applianceWindow(week);
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    EXPECT_EQ(currentPage(window), QStringLiteral("Feuerstätte"));
    typeField(window, QStringLiteral("CBBrennstoff"), QStringLiteral("HEL"));
    typeField(window, QStringLiteral("EDW_TYPE"), QStringLiteral("Vitoroll 200"));
    typeField(window, QStringLiteral("EDKESSELHERSTELLER"), QStringLiteral("Heizwerk Salzach"));
    typeField(window, QStringLiteral("EDW_BAUJAHR"), QStringLiteral("2015"));
    typeField(window, QStringLiteral("EDNENNLEISTUNG_MAX"), QStringLiteral("24"));
    showNow(window);
    week.screenshot(QStringLiteral("appliance-window"));

    // The clerk closes the appliance window and the explorer, then the property window, whose question
    // whether to store the changes is answered with yes.
    hideWindow(window);
    hideWindow(explorer);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    week.program.answer = mrYes;
    closeWindow(objekt);
    week.program.answer = mrNo;
    EXPECT_EQ(week.takeBoxes(),
              QStringList{QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?")});

    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = '%1'").arg(property))
                  .toInt(),
              2)
        << "the flue of the set-up and the flue pipe";
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT FTYP FROM RAUCHFANG WHERE OBJEKT = '%1' AND BEZEICHNUNG = '%2'")
                        .arg(property, flueNumber))
            .toInt(),
        1)
        << "a flue pipe";
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT RAUCHFANG || ':' || BRENNSTOFFART || ':' || W_TYPE || ':' || "
                                   "KESSELHERSTELLER || ':' || W_BAUJAHR || ':' || BRENNSTOFF || ':' || "
                                   "CAST(NENNLEISTUNG_MAX AS INTEGER) FROM "
                                   "FEUERSTAETTE WHERE OBJEKT = '%1' AND BEZEICHNUNG = '%2'")
                        .arg(property, weekAppliance()))
            .toString(),
        flueNumber + QStringLiteral(":Ö:Vitoroll 200:Heizwerk Salzach:2015:HEL:24"));
}

void measurement(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty());
    const QString property = week.properties.first();

    // This time the explorer first, from the menu: it shows no property until the property window
    // opens, and then that window's property.
    QWidget* explorer = week.openFromMenu("MENAnlagenexplorer", "TFOAnlagenExplorer");
    ASSERT_NE(explorer, nullptr);
    auto* tree = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    bringToFront(explorer);
    // the explorer reads the property a moment after the window moved to it
    ASSERT_TRUE(QTest::qWaitFor([&] { return node(tree, 0, property) != nullptr; }))
        << "the explorer follows the property window";

    // On the appliance in the explorer "Neuen Messdatensatz anlegen"; a double click on the new
    // measurement opens it in the appliance window.
    QTreeWidgetItem* appliance = node(tree, 2, weekAppliance() + QStringLiteral(" -"));
    ASSERT_NE(appliance, nullptr) << "the appliance of the step before";
    clickNode(tree, 2, weekAppliance() + QStringLiteral(" -"));
    auto* newMeasurement = explorer->findChild<QAbstractButton*>(QStringLiteral("TBEmission"));
    ASSERT_NE(newMeasurement, nullptr);
    EXPECT_EQ(newMeasurement->toolTip(), QStringLiteral("Neuen Messdatensatz anlegen"));
    const QStringList before = captions(tree, 3);
    click(newMeasurement);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    // the new measurement's node is named by its day
    QTreeWidgetItem* measured = added(tree, 3, before);
    ASSERT_NE(measured, nullptr) << "no measurement node";
    const QString caption = measured->text(0);
    EXPECT_TRUE(caption.contains(QRegularExpression(QStringLiteral("^") + week.printedDaySoFar())))
        << caption.toStdString();
    clickNode(tree, 3, caption, true);
    QWidget* window = applianceWindow(week);
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    EXPECT_EQ(currentPage(window), QStringLiteral("Messung"));

    // The values of the flue-gas analyser, typed into the measurement.
    const struct
    {
        const char* field;
        const char* value;
    } typed[] = {{"EM_HEIZRAUMTEMP", "20"}, {"EM_ABGASTEMP", "180"}, {"EM_O2", "4"},
                 {"EM_CO2", "12"},          {"EM_CO", "40"},         {"EM_RUSSZAHL", "1"}};
    for (const auto& t : typed)
        typeField(window, shownEdit(window, t.field), QString::fromLatin1(t.value));
    press(Qt::Key_F2);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
    showNow(window);
    week.screenshot(QStringLiteral("measurement-verdict"));
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT CAST(EM_HEIZRAUMTEMP AS INTEGER) || ':' || CAST(EM_ABGASTEMP AS "
                                   "INTEGER) || ':' || CAST(EM_O2 AS INTEGER) || ':' || CAST(EM_CO2 AS "
                                   "INTEGER) || ':' || CAST(EM_CO AS INTEGER) || ':' || EM_RUSSZAHL FROM "
                                   "EMISSION WHERE OBJEKT = '%1' AND FEUERSTAETTE = '%2'")
                        .arg(property, weekAppliance()))
            .toString(),
        QStringLiteral("20:180:4:12:40:1"));

    // The verdict: from the heating oil's constants the flue-gas loss (Siegert, with CO2 from the
    // measured O2) and the efficiency, the loss below the appliance's limit and so in the normal colour.
    EXPECT_EQ(shownValue(window, "hA"), QStringLiteral("7,57"));
    EXPECT_EQ(shownValue(window, "Wirkungsgrad"), QStringLiteral("92,43"));
    EXPECT_EQ(valueColour(window, "hA"), QApplication::palette().color(QPalette::WindowText));

    hideWindow(window);
    hideWindow(explorer);
    closeWindow(objekt);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

void applianceTask(OfficeWeek& week)
{
    ASSERT_FALSE(week.properties.isEmpty());
    const QString property = week.properties.first();
    const QString measuring = QStringLiteral("Messung und Prüfbericht");

    // A new installation offers no appointment type for appliances: the clerk ticks "Für Feuerst." on
    // the measurement's type in the categories of the employee calendar.
    auto* calendar = qobject_cast<TFOMitarbeiterkalender*>(
        week.openFromMenu("MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"));
    ASSERT_NE(calendar, nullptr);
    ModalAnswer categories([&](QWidget* modal) {
        auto* window = qobject_cast<TFOTerminKategorie*>(modal);
        ASSERT_NE(window, nullptr) << modal->metaObject()->className();
        const QModelIndex forAppliances = cellBeside(window->Grid, measuring, QStringLiteral("Für Feuerst."));
        ASSERT_TRUE(forAppliances.isValid()) << "no row of " << measuring.toStdString();
        clickCell(window->Grid, forAppliances);
        EXPECT_EQ(forAppliances.data().toString(), QStringLiteral("Ja"));
        week.screenshot(QStringLiteral("appliance-task-types"));
        clickButton(modal, "Speichern");
    });
    asTheProgram([&] { calendar->TerminKat->trigger(); });
    ASSERT_TRUE(categories.Given()) << "no categories window";
    bringToFront(calendar);
    closeWindow(calendar);
    const QString measuringType =
        week.stored(QStringLiteral("SELECT ID FROM TERMINTYPEN WHERE KATEGORIE = '%1' AND "
                                   "BIN_AND(OPTIONS, 2) = 2")
                        .arg(measuring))
            .toString();
    ASSERT_FALSE(measuringType.isEmpty()) << "the type is not meant for appliances";

    // The appliance window on the week's appliance, from the explorer beside the property window.
    QWidget* explorer = week.openFromMenu("MENAnlagenexplorer", "TFOAnlagenExplorer");
    ASSERT_NE(explorer, nullptr);
    auto* tree = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    bringToFront(explorer);
    const QString applianceNode = weekAppliance() + QStringLiteral(" -");
    ASSERT_TRUE(QTest::qWaitFor([&] { return node(tree, 2, applianceNode) != nullptr; }))
        << "the explorer shows the week's appliance";
    clickNode(tree, 2, applianceNode, true);
    QWidget* window = applianceWindow(week);
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    ASSERT_TRUE(clickTab(window, QStringLiteral("Feuerstätte"))) << currentPage(window).toStdString();
    auto* tasks = window->findChild<QWidget*>(QStringLiteral("FRAufgaben"));
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(tasks->isVisible()) << "the tasks are not shown";

    const QString text = QStringLiteral("Abgasmessung Kessel");
    const QString task = QStringLiteral("FROM AUFGABEN A JOIN FEUERSTAETTE F ON F.ID = A.REFERENZID WHERE "
                                        "A.OBJEKT = '%1' AND F.BEZEICHNUNG = '%2' AND A.BEZEICHNUNG = '%3'")
                             .arg(property, weekAppliance(), text);
    const auto taskCount = [&] { return week.stored(QStringLiteral("SELECT COUNT(*) ") + task).toInt(); };

    // "Neue Aufgabe anlegen": the task is due next on a day that does not exist, then on today.
    QDate due;
    bool refusedKeptOpen = false;
    ModalAnswer newTask([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDLGNeueAufgabe*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        EXPECT_TRUE(dialog->windowTitle().startsWith(QStringLiteral("Neue Aufgabe anlegen")))
            << dialog->windowTitle().toStdString();
        ASSERT_NE(dialog->Kategorien->checkedButton(), nullptr) << "no type offered";
        EXPECT_EQ(dialog->Kategorien->checkedButton()->text().remove(u'&'), measuring);
        click(dialog->RBNaechste, QPoint(8, dialog->RBNaechste->height() / 2));
        officeweekmoney::retype(dialog->EDPeriode, QStringLiteral("12"));
        officeweekmoney::retype(dialog->EDText, text);
        const QString noDay = QStringLiteral("31.02.%1").arg(QDate::currentDate().year());
        EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
        officeweekmoney::retype(dialog->EDDatum, noDay);
        click(dialog->BtnSpeichern());
        refusedKeptOpen = dialog->isVisible();
        EXPECT_EQ(
            week.takeBoxes(),
            QStringList(
                2,
                QStringLiteral("Den %1 gibt es nicht. Bitte geben Sie in Feld 'am' ein gültiges Datum ein.")
                    .arg(noDay)))
            << "the edit names the day as its year is typed and as it is left for OK";
        EXPECT_EQ(taskCount(), 0) << "a refused day stored a task";
        week.screenshot(QStringLiteral("appliance-task-refused-day"));
        due = typeTodayAndOk(week, dialog, dialog->EDDatum, QStringLiteral("appliance-task-new"));
    });
    click(tasks->findChild<QToolButton*>(QStringLiteral("BtnAdd")));
    ASSERT_TRUE(newTask.Given()) << "no dialog \"Neue Aufgabe anlegen\"";
    EXPECT_TRUE(refusedKeptOpen) << "OK on a refused day closed the dialog";
    storeWithF2(week, window);
    ASSERT_EQ(taskCount(), 1) << "the task is stored once";
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.FAELLIGBIS ") + task).toDate(), due);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT A.TERMINTYP ") + task).toString(), measuringType);

    // "Arbeit eintragen" on the task's row: done today.
    auto* grid = tasks->findChild<TZPDBGrid*>(QStringLiteral("Grid"));
    ASSERT_NE(grid, nullptr);
    const QModelIndex row = cellBeside(grid, text, QStringLiteral("Bezeichnung"));
    ASSERT_TRUE(row.isValid()) << "the new task is not listed";
    clickCell(grid, row);
    QDate done;
    ModalAnswer doneWork([&](QWidget* modal) {
        auto* dialog = qobject_cast<TDLGTerminEintragen*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        done = typeTodayAndOk(week, dialog, dialog->EDDatum, QStringLiteral("appliance-task-done"));
    });
    click(tasks->findChild<QToolButton*>(QStringLiteral("BtnEintragen")));
    ASSERT_TRUE(doneWork.Given()) << "no dialog \"Arbeit eintragen\"";
    storeWithF2(week, window);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT CAST(E.DATUM AS DATE) FROM TERMINERLEDIGT E WHERE "
                                         "E.AUFGABENID = (SELECT A.ID ") +
                          task + QStringLiteral(")"))
                  .toDate(),
              done);

    hideWindow(window);
    hideWindow(explorer);
    closeWindow(objekt);
    EXPECT_TRUE(week.program.boxes.isEmpty()) << week.takeBoxes().join(u'\n').toStdString();
}

} // namespace officeweek
