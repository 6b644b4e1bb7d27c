// The window "Erledigte Arbeit eintragen" on a schema database with a day list of ten objects (G01 to
// G10, one sweep in November each, appointments of 28 November 2026 for employee "A") and the real
// recording module: the three buttons on the current row and on selected rows (a locked object among
// them), the exchange file dialogs cancelled, the state filter, the keys, the day step across the year
// end, the missing-day warning, the options window's round trip through the form storage, and
// screenshots of the window and its options.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "planning/daywork/DatenGeselle.h"
#include "planning/daywork/FormGeselle.h"
#include "planning/daywork/FormOptionenGeselle.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include "shell/windows/FrameSelectColor.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString ws(const char* text)
{
    return QString::fromUtf8(text);
}

// The window with a record of the objects its recording was asked for.
class TestGeselle : public TFOGeselle
{
public:
    QStringList Protokoll;
    // The object number is logged before the base method runs, because a successful recording
    // moves the list on and the row would then be the next object. It also means that Protokoll
    // lists attempts, not successes: an object that is locked, or whose warning is cancelled,
    // still appears in it.
    void CheckEingabe(int Kind) override
    {
        Protokoll << GetGeselleModule()->MAObjekt->FieldByName(ws("OBJEKT"))->AsString();
        TFOGeselle::CheckEingabe(Kind);
    }
};

// Fixture for the recording window. SetUp rebuilds the data and the shell registrations, oeffne
// creates the window and normally loads the day list, and the helpers then move through or read
// the module's MAObjekt, the same data set the window works on. Tests therefore share one current
// row with the window, and any helper that moves it changes what the next button click acts on.
class GeselleWindowTest : public ModuleDatabaseTest
{
public:
    QTemporaryDir config;
    // Value found before the test, put back in TearDown so that later tests in the same process
    // see their own environment.
    QByteArray configVorher;
    // Owned by the fixture and deleted in TearDown. It stays null in tests that open no window
    // through oeffne, which makes that delete harmless.
    TestGeselle* window = nullptr;

    void SetUp() override
    {
        // The configuration folder is redirected before the base class and any window start, so
        // stored window options neither come from the user's settings nor carry over from another
        // test.
        configVorher = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ModuleDatabaseTest::SetUp();
        // Dependent rows go before the rows they name: KEHRBUCH before PLANLEISTUNG, OBJEKT before
        // KUNDE, MITARBEITER before PERSON. Persons with an ID below 1000 and the object
        // "_Vorlage" are kept. The inserts follow the opposite order, persons first. Tariff V1,
        // marked EXTRA, is the one the options test chooses later.
        for (const char* sql :
             {"DELETE FROM TERMIN",
              "UPDATE TERMINERLEDIGT SET LOCKED = 'N'",
              "DELETE FROM TERMINERLEDIGT",
              "DELETE FROM AUFGABEN",
              "DELETE FROM KEHRBUCH",
              "DELETE FROM PLANLEISTUNG",
              "DELETE FROM PARTEI",
              "DELETE FROM OBJEKT_JAHR_RECH",
              "DELETE FROM OBJEKT_JAHR",
              "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM KUNDE",
              "DELETE FROM MITARBEITER",
              "DELETE FROM PERSON WHERE ID >= 1000",
              "DELETE FROM TARIF",
              "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (5100, 'Gruber', 'Franz')",
              "INSERT INTO PERSON (ID, NAME1) VALUES (5101, 'Huber')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9911, 'A', 5100, 'J')",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9912, 'B', 5101, 'J')",
              "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (6101, 'K1', 5101)",
              "INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, AKTIVIERT) VALUES ('K1', 'Fang', "
              "'TFFFFFFFFFFF', 1, 'J')",
              "INSERT INTO TARIF (TARIFNR, NAME, EXTRA, AKTIVIERT) VALUES ('V1', 'Kehrversuch', 'J', 'J')"})
            execute(sql);
        // Each pass builds one complete object. For i = 3 the number is G03, the IDs are 6103,
        // 7103, 7903 and 7703, and the appointment is at 9:00. The hours run from 7:00 for G01 to
        // 16:00 for G10, so order by time and order by number agree. The T in eleventh place of
        // the plan and the 2811 in PLANTAG both put the sweep on 28 November.
        for (int i = 1; i <= 10; ++i) {
            const QString nr = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
            const QString id = QString::number(i);
            // The placeholders are filled with replace rather than arg, because not each statement
            // has all three: the KEHRBUCH row uses only %1, twice, and arg would warn about the
            // missing ones. The ID part is padded to two digits, so object 10 gets 6110 and object
            // 1 gets 6101.
            for (const QString& sql :
                 {QStringLiteral(
                      "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, AKTIVIERT) VALUES (61%1, '%2', "
                      "'K1', 5101, 'J')"),
                  QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER, ARBEITSSTATUS, "
                                 "MITARBEITER) VALUES (71%1, '%2', 2026, 'K1', 5101, '000000000000', 'A')"),
                  QStringLiteral(
                      "INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (71%1, '%2', "
                      "2026, 0)"),
                  QStringLiteral(
                      "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, "
                      "KEHRUNGPLAN) VALUES (79%1, '%2', 'K1', 1, 'Fang', 1, 'FFFFFFFFFFTF')"),
                  QStringLiteral(
                      "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, KEHRTAG, "
                      "STK) VALUES (79%1, 79%1, 2026, 'K1', 'FFFFFFFFFFTF', '++++++++++2811+', '', 1)"),
                  QStringLiteral(
                      "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) "
                      "VALUES (77%1, '%2', 2026, 11, '2026-11-28 %3:00', 1, 'A')")})
                execute(QString(sql)
                            .replace(QStringLiteral("%1"), id.rightJustified(2, u'0'))
                            .replace(QStringLiteral("%2"), nr)
                            .replace(QStringLiteral("%3"), QString::number(6 + i))
                            .toUtf8()
                            .constData());
        }
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        SetOptionDirect(210, 0);
        // The report selection is shared state outside the fixture. It is emptied first, so that
        // only the year 2026 is set in it, and emptied again in TearDown.
        ClearReportSelection();
        ReportSelection().Jahr = 2026;
        // The window is built with an employee frame and an object grid, so both are registered
        // before a test can call oeffne.
        RegisterMitarbeiterFrame();
        RegisterLoadObjekteGrid();
    }
    void TearDown() override
    {
        // The window goes first, while the database and the registered parts it was built on still
        // exist.
        delete window;
        // An empty entry replaces the registration made in SetUp.
        RegisterShellPart<IMitarbeiterFrame>(ws("TFRMitarbeiter"), {});
        UnregisterLoadObjekteGrid();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
        // An empty saved value is treated as "was not set" and the variable is removed, since
        // putting back an empty text would leave it defined.
        if (configVorher.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configVorher);
    }

    // A new window, shown, with the day list of employee A on 28 November loaded.
    void oeffne(bool laden = true)
    {
        window = TFOVater::CreateForm<TestGeselle>();
        window->resize(layouttest::kSmallScreen - TFOVater::kFrameReserve);
        window->show();
        layouttest::Settle();
        // Without loading, the window has its module but no day list. That is enough for tests of
        // options and of the day step.
        if (!laden) return;
        // List type, employee and date must be in place before the load is triggered, as they
        // select what is loaded.
        dm()->SetMasterParam(ws("Listentyp"), 0);
        window->FRMitarbeiter()->SetMitarbeiter(ws("A"));
        window->EDDatum()->SetDate(QDate(2026, 11, 28));
        window->TBDatLadenClick();
        layouttest::Settle();
    }
    TDMGeselle* dm() const { return window->GetGeselleModule(); }
    data::DataSet* objekte() const { return dm()->MAObjekt; }
    TZPXDBGrid* grid() const { return window->FRGrid()->GridMaster(); }
    QString objekt() const { return objekte()->FieldByName(ws("OBJEKT"))->AsString(); }
    // The assertion ends only this helper, not the calling test. After a failed search the test
    // goes on with whatever row is current, so later failures may only be a consequence.
    void gehe(const QString& nr) { ASSERT_TRUE(objekte()->Locate(ws("OBJEKT"), nr)) << nr.toStdString(); }
    // Reads the recording state of one object and returns to the row that was current, so checks
    // can stand between clicks without changing their target. In these tests 0 is unrecorded, 2
    // follows BtnOK, 3 BtnCancel and 4 BtnVerweigert. If the object is not found, the failure is
    // reported and the value comes from another row.
    int gekehrt(const QString& nr)
    {
        const auto position = objekte()->GetBookmark();
        EXPECT_TRUE(objekte()->Locate(ws("OBJEKT"), nr));
        const int wert = objekte()->FieldByName(ws("GEKEHRT"))->AsInteger();
        objekte()->GotoBookmark(position);
        return wert;
    }
    // Adds rows to the grid's selection in the order given and leaves the last one current. Tests
    // that check the position afterwards therefore call gehe next.
    void waehle(std::initializer_list<const char*> nummern)
    {
        for (const char* nr : nummern) {
            gehe(ws(nr));
            grid()->SetCurrentRowSelected(true);
        }
    }
    // Collects the object numbers the data set currently lets through, in its order, so an active
    // filter shows in the result. The walk ends behind the last row and does not restore the
    // position.
    QStringList sichtbar()
    {
        QStringList out;
        objekte()->First();
        while (!objekte()->Eof()) {
            out << objekt();
            objekte()->Next();
        }
        return out;
    }
};

// In list order, because comparing string lists also compares the sequence.
const QStringList kAlle = {ws("G01"), ws("G02"), ws("G03"), ws("G04"), ws("G05"),
                           ws("G06"), ws("G07"), ws("G08"), ws("G09"), ws("G10")};

// The test fills only EDDatum. Both day fields must get their value from the load, and they show
// day and month without the year.
TEST_F(GeselleWindowTest, TheDayListLoadsTenObjectsAndTheDayOfTheWorkIsTheListDay)
{
    oeffne();
    EXPECT_EQ(window->windowTitle(), ws("Erledigte Arbeit eintragen"));
    EXPECT_EQ(sichtbar(), kAlle);
    EXPECT_EQ(window->EDErledigt->text(), ws("28.11"));
    EXPECT_EQ(window->EDPlan->text(), ws("28.11")) << "an empty follow-up day takes the list day";
}

TEST_F(GeselleWindowTest, TheThreeButtonsRecordTheCurrentObjectAndTheListMovesOn)
{
    oeffne();
    window->EDMitarbeiter->SetText(ws("A"));
    // With no row selected, each button acts on the current row. Starting at G01, the three clicks
    // must therefore hit G01, G02 and G03 without any navigation by the test.
    objekte()->First();
    window->BtnOK->click();
    EXPECT_EQ(objekt(), ws("G02")) << "the recording moved the list on";
    window->BtnCancel->click();
    EXPECT_EQ(objekt(), ws("G03"));
    window->BtnVerweigert->click();
    EXPECT_EQ(objekt(), ws("G04"));
    EXPECT_EQ(window->Protokoll, (QStringList{ws("G01"), ws("G02"), ws("G03")}));
    EXPECT_EQ(gekehrt(ws("G01")), 2);
    EXPECT_EQ(gekehrt(ws("G02")), 3);
    EXPECT_EQ(gekehrt(ws("G03")), 4);
    EXPECT_EQ(gekehrt(ws("G04")), 0);
    // The load filled in the day of the work, so no missing-day warning may appear.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(GeselleWindowTest, ThreeSelectedRowsOfTenAreRecordedInListOrderAndThePositionComesBack)
{
    oeffne();
    // Selected out of order on purpose: the log must read G02, G05, G08, which shows that the run
    // follows the list and not the order of selection.
    waehle({"G08", "G02", "G05"});
    // G07 is not selected. It must stay at 0, which proves that a selection takes precedence over
    // the current row, and it must be current again after the run.
    gehe(ws("G07"));
    window->BtnOK->click();
    EXPECT_EQ(window->Protokoll, (QStringList{ws("G02"), ws("G05"), ws("G08")}));
    EXPECT_EQ(objekt(), ws("G07"));
    for (const QString& nr : kAlle)
        EXPECT_EQ(gekehrt(nr), nr == ws("G02") || nr == ws("G05") || nr == ws("G08") ? 2 : 0)
            << nr.toStdString();
}

TEST_F(GeselleWindowTest, ALockedObjectAmongTheSelectedEndsNotInAnEndlessWalk)
{
    oeffne();
    // The lock has to come from a second connection with its own transaction, since a transaction
    // does not conflict with its own changes.
    auto andereDb = temp->attachAnother();
    TZPTransaction andere(*andereDb);
    andere.StartTransaction();
    TZPQuery sperre;
    sperre.SetDatabase(andereDb.get());
    sperre.SetTransaction(&andere);
    // Row 7905 belongs to G05. The update changes no value, but while it is uncommitted it keeps
    // the other connection from writing that row.
    sperre.SetSQL(ws("UPDATE KEHRBUCH SET KBID = KBID WHERE KBID = 7905"));
    sperre.ExecQuery();
    sperre.Close();
    waehle({"G02", "G05", "G08"});
    gehe(ws("G01"));
    window->BtnOK->click();
    // The lock must last through the whole click and is released only afterwards, before the
    // results are read.
    andere.Rollback();
    EXPECT_EQ(window->Protokoll, (QStringList{ws("G02"), ws("G05"), ws("G08")})) << "the locked object once";
    // One message for one locked object: the run reports G05, leaves it at 0 and still goes on to
    // G08.
    EXPECT_EQ(boxes,
              QStringList{ws("Objekt ist gerade in einem anderen Fenster in Bearbeitung\r\nAbhilfe: Im "
                             "anderen Fenster SPEICHERN")});
    EXPECT_EQ(gekehrt(ws("G02")), 2);
    EXPECT_EQ(gekehrt(ws("G05")), 0);
    EXPECT_EQ(gekehrt(ws("G08")), 2);
    EXPECT_EQ(objekt(), ws("G01"));
}

TEST_F(GeselleWindowTest, CancellingTheMissingDayWarningEndsTheRunAndOkIsAskedOncePerWindow)
{
    oeffne();
    // An empty day of the work is what brings up the warning.
    window->EDErledigt->clear();
    waehle({"G02", "G05"});
    answer = mrCancel;
    window->BtnOK->click();
    EXPECT_EQ(boxes, QStringList{TFOBasisGeselle::kKeinKehrtag});
    // G02 is logged because logging precedes the warning. G05 is missing because the run stopped
    // there.
    EXPECT_EQ(window->Protokoll, QStringList{ws("G02")}) << "cancel ends the run";
    EXPECT_EQ(gekehrt(ws("G02")), 0);
    // A cancelled warning does not count as shown, so the next recording without a day asks again.
    EXPECT_FALSE(window->WarnungGezeigt);

    answer = mrOk;
    boxes.clear();
    // Without this the buttons would still act on G02 and G05 instead of the current row.
    grid()->ClearSelection();
    gehe(ws("G03"));
    window->BtnCancel->click();
    gehe(ws("G04"));
    window->BtnCancel->click();
    EXPECT_EQ(boxes, QStringList{TFOBasisGeselle::kKeinKehrtag}) << "asked once in this window";
    EXPECT_TRUE(window->WarnungGezeigt);
}

TEST_F(GeselleWindowTest, CancelledFileDialogsWriteAndReadNoFile)
{
    oeffne();
    QTemporaryDir dir;
    QStringList gefragt;
    // The window asks for file names through these replaceable functions, so no real dialog opens.
    // Returning no name stands for cancelling.
    window->SaveDialog = [&](const QString&, const QString& Ext, const QString& Filter,
                             const QString& Vorschlag) {
        gefragt << Ext << Filter << Vorschlag;
        return QString();
    };
    window->OpenDialog = [&](const QString&, const QString&, const QString&, const QString&) {
        return QString();
    };
    window->BtnSaveExtern->click();
    window->BtnExternLaden->click();
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_FALSE(dm()->ExternGeladen);
    EXPECT_EQ(sichtbar(), kAlle) << "the list stays";
    // One call adds three entries, so a size of 3 also proves that the save dialog was asked
    // exactly once. It must hold before the entries are read by index.
    ASSERT_EQ(gefragt.size(), 3);
    EXPECT_EQ(gefragt.at(0), ws(".vx1"));
    EXPECT_EQ(gefragt.at(1), ws("Liste für VexaGeselle|*.vx1|Alle Dateien (*.*)|*.*"));
    // The proposal: the employee's full name, "_" and the list day month first.
    ASSERT_TRUE(dm()->TAMitarbeiter->Locate(ws("BEZEICHNUNG"), ws("A")));
    const QString titel = dm()->TAMitarbeiter->FieldByName(ws("TITELNAME"))->AsString();
    EXPECT_TRUE(titel.contains(ws("Gruber"))) << titel.toStdString();
    EXPECT_EQ(gefragt.at(2), titel + ws("_11_28"));

    // Chosen, the same dialog writes the set.
    const QString datei = dir.filePath(ws("liste.vx1"));
    window->SaveDialog = [&](const QString&, const QString&, const QString&, const QString&) {
        return datei;
    };
    window->BtnSaveExtern->click();
    EXPECT_TRUE(QFileInfo::exists(datei));
}

TEST_F(GeselleWindowTest, TheFilterComboShowsTheObjectsOfTheChosenState)
{
    oeffne();
    waehle({"G02", "G05"});
    window->BtnOK->click();
    // The selection is dropped so that the refusal reaches G09 alone and G02 and G05 keep state 2.
    grid()->ClearSelection();
    gehe(ws("G09"));
    window->BtnVerweigert->click();
    // Pairs a combo index with the objects expected under it. After two recordings and one
    // refusal, index 1 shows the seven unrecorded objects, 3 the two done and 6 the refused one.
    // Index 5 matches none here and covers the empty list.
    const struct
    {
        int Index;
        QStringList Objekte;
    } faelle[] = {
        {0, kAlle},
        {1, {ws("G01"), ws("G03"), ws("G04"), ws("G06"), ws("G07"), ws("G08"), ws("G10")}},
        {3, {ws("G02"), ws("G05")}},
        {6, {ws("G09")}},
        {5, {}},
    };
    for (const auto& fall : faelle) {
        window->CBFilter->setCurrentIndex(fall.Index);
        EXPECT_EQ(sichtbar(), fall.Objekte) << window->CBFilter->currentText().toStdString();
    }
    // Coming from index 5 this is a real change of the combo, so it checks that a filter that
    // emptied the list can be lifted again.
    window->CBFilter->setCurrentIndex(0);
    EXPECT_EQ(sichtbar().size(), 10);
}

TEST_F(GeselleWindowTest, TheKeysRecordStepTheDayAndTheQuarterHourBothWays)
{
    oeffne();
    objekte()->First();
    window->EDTime->SetTime(QTime(9, 0));
    QWidget* ziel = window->EDMitarbeiter;
    ziel->setFocus();
    // Page down moves the time forward and page up back: 9:00 becomes 9:15, then two steps back
    // give 8:45. For the day it is the arrow up that moves forward: 28.11 becomes 29.11, then two
    // steps down give 27.11.
    QTest::keyClick(ziel, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(window->EDTime->GetTime(), QTime(9, 15));
    EXPECT_EQ(objekte()->FieldByName(ws("Uhrzeit"))->AsDateTime().time(), QTime(9, 15)) << "the row takes it";
    QTest::keyClick(ziel, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(ziel, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(window->EDTime->GetTime(), QTime(8, 45));
    QTest::keyClick(ziel, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(window->EDErledigt->text(), ws("29.11"));
    QTest::keyClick(ziel, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(ziel, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window->EDErledigt->text(), ws("27.11"));
    EXPECT_EQ(objekt(), ws("G01")) << "the step keys do not move the list";
    QTest::keyClick(ziel, Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(window->EDErledigt->hasFocus());
    // The keypad's plus records done, its minus not done.
    QTest::keyClick(window->EDErledigt, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(gekehrt(ws("G01")), 2);
    // The plus key recorded G01 and moved the list on, so the minus key applies to G02.
    QTest::keyClick(window->EDErledigt, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(gekehrt(ws("G02")), 3);
    EXPECT_EQ(window->EDErledigt->text(), ws("27.11")) << "the keypad keys typed nothing";
}

TEST_F(GeselleWindowTest, TheDayStepCrossesTheYearEndAndATextThatIsNoDateDoesNothing)
{
    oeffne(false);
    // The text has no year, so the step reads it as 31 December of the working year 2026. One day
    // on is 1 January 2027: the field shows only 01.01, while EDFilterDatum receives the full
    // date.
    window->EDErledigt->setText(ws("3112"));
    window->StepTag(true);
    EXPECT_EQ(window->EDErledigt->text(), ws("01.01"));
    EXPECT_EQ(window->EDFilterDatum->Date(), QDate(2027, 1, 1));
    // The day always lies in the working year: back from 1 January is the year before.
    window->StepTag(false);
    EXPECT_EQ(window->EDErledigt->text(), ws("31.12"));
    EXPECT_EQ(window->EDFilterDatum->Date(), QDate(2025, 12, 31));
    // 31 February does not exist. The step must leave both the text and the filter date of the
    // previous step as they are.
    window->EDErledigt->setText(ws("3102"));
    window->StepTag(true);
    EXPECT_EQ(window->EDErledigt->text(), ws("31.02"));
    EXPECT_EQ(window->EDFilterDatum->Date(), QDate(2025, 12, 31));
}

TEST_F(GeselleWindowTest, OptionsChosenComeBackInANewWindowAndSwitchTheModule)
{
    oeffne(false);
    EXPECT_EQ(window->KennungVerweigert(), ws("V"));
    // The follow-up day is hidden until follow-up appointments are switched on. The second window
    // below shows it.
    EXPECT_FALSE(window->EDPlan->isVisibleTo(window));
    QStringList gefragt;
    // Stands in for showing the options dialog and works on its controls directly. It captures
    // local variables by reference and stays attached to the window, so it must not run after the
    // test has returned.
    window->ShowOptionen = [&](TFOOptionenGeselle& d) {
        EXPECT_EQ(d.windowTitle(), ws("VexaGeselle - Optionen"));
        EXPECT_EQ(d.FRColorVerweigert->Selected(), ws("V"));
        // Set before the extra box is ticked further down, because ticking it asks for the tariff
        // at once.
        d.TarifDialog = [&](TFOOptionenGeselle&) {
            gefragt << ws("Tarif");
            return ws("V1");
        };
        d.CBLeistungen->setChecked(true);
        d.CBSonderarbeiten->setChecked(true);
        d.CBNachkehrtermin->setChecked(true);
        d.CBLockMonat->setChecked(true);
        d.FRColorNichtErledigt->SetSelect(ws("S"));
        d.CBExtraNichtErledigt->setChecked(true);
        EXPECT_EQ(d.CBExtraNichtErledigt->text(), ws("Kehrversuch eintragen (V1)"));
        // The choices take effect although the dialog ends with reject, as the checks after
        // SBOptionenClick show.
        d.reject();
    };
    window->SBOptionenClick();
    EXPECT_EQ(gefragt, QStringList{ws("Tarif")});
    // Ticking the first two boxes hides an area and also stops the module from recording it, so
    // window and module are checked together.
    EXPECT_TRUE(window->GridLeistung->isHidden());
    EXPECT_TRUE(window->PAWorkEvidenz->isHidden());
    EXPECT_FALSE(dm()->LeistungenEintragen);
    EXPECT_FALSE(dm()->EvidenzenEintragen);
    EXPECT_TRUE(dm()->NachkehrtermineEintragen);
    EXPECT_EQ(dm()->TarifNichtErledigt.TarifNr, ws("V1"));
    EXPECT_EQ(window->LblNKTarif->text(), ws("V1"));
    // The month lock covers the KZ columns and leaves OK editable. KZ11 stands for them here, KZ3
    // and KZ1 in later checks.
    EXPECT_TRUE(dm()->MALeistung->FieldByName(ws("KZ11"))->ReadOnly());
    EXPECT_FALSE(dm()->MALeistung->FieldByName(ws("OK"))->ReadOnly()) << "OK stays open";

    // A new window reads them from the form storage.
    window->close();
    delete window;
    // Both the deletion and this reset come before oeffne, which overwrites the pointer without
    // freeing an earlier window.
    window = nullptr;
    oeffne(false);
    EXPECT_TRUE(window->StoredFlag(ws("LeistungenVerbergen")));
    EXPECT_EQ(window->KennungNichtErledigt(), ws("S"));
    EXPECT_EQ(window->StoredText(ws("TarifNichtErledigt")), ws("V1"));
    EXPECT_TRUE(window->GridLeistung->isHidden());
    EXPECT_TRUE(window->EDPlan->isVisibleTo(window));
    EXPECT_TRUE(dm()->MALeistung->FieldByName(ws("KZ3"))->ReadOnly());
    EXPECT_EQ(dm()->TarifNichtErledigt.TarifNr, ws("V1"));

    // Reopened with its stored tariff, the options ask for none; unticking clears it.
    gefragt.clear();
    window->ShowOptionen = [&](TFOOptionenGeselle& d) {
        d.TarifDialog = [&](TFOOptionenGeselle&) {
            gefragt << ws("Tarif");
            return ws("V1");
        };
        // The box is already ticked from the stored tariff. Restoring that tick must not ask for a
        // tariff, which the empty gefragt confirms after the call.
        EXPECT_TRUE(d.CBExtraNichtErledigt->isChecked());
        EXPECT_EQ(d.CBExtraNichtErledigt->text(), ws("Kehrversuch eintragen (V1)"));
        d.CBExtraNichtErledigt->setChecked(false);
        d.CBLeistungen->setChecked(false);
        d.CBLockMonat->setChecked(false);
    };
    window->SBOptionenClick();
    EXPECT_TRUE(gefragt.isEmpty());
    EXPECT_EQ(window->StoredText(ws("TarifNichtErledigt")), QString());
    EXPECT_FALSE(window->GridLeistung->isHidden());
    EXPECT_TRUE(dm()->LeistungenEintragen);
    EXPECT_FALSE(dm()->MALeistung->FieldByName(ws("KZ3"))->ReadOnly());
}

TEST_F(GeselleWindowTest, AStoredFlagThatCannotBeReadCountsAsOff)
{
    oeffne(false);
    // The text is neither a yes nor a no. ApplyOptions then carries the stored options to the
    // module, where the month columns must stay editable.
    window->SetStored(ws("MonatskehrungenSperren"), ws("vielleicht"));
    window->ApplyOptions();
    EXPECT_FALSE(window->StoredFlag(ws("MonatskehrungenSperren")));
    EXPECT_FALSE(dm()->MALeistung->FieldByName(ws("KZ1"))->ReadOnly());
}

// Month and day are padded to two digits: 3 April gives _04_03. The function is static and needs
// no window.
TEST_F(GeselleWindowTest, TheProposedExchangeNameIsMonthFirst)
{
    EXPECT_EQ(TFOBasisLoadObjekte::ExternName(ws("Franz Gruber"), QDate(2026, 11, 28)),
              ws("Franz Gruber_11_28"));
    EXPECT_EQ(TFOBasisLoadObjekte::ExternName(ws("Franz Gruber"), QDate(2026, 4, 3)),
              ws("Franz Gruber_04_03"));
}

TEST_F(GeselleWindowTest, RowColoursFollowTheRecordingState)
{
    EXPECT_EQ(TFRGridLoadObjekte::GekehrtFarbe(3), QColor(Qt::red));
    EXPECT_EQ(TFRGridLoadObjekte::GekehrtFarbe(4), QColor(0x80, 0, 0));
    EXPECT_EQ(TFRGridLoadObjekte::GekehrtFarbe(5), QColor(Qt::blue));
    // An unrecorded row has no colour of its own, which an invalid QColor expresses.
    EXPECT_FALSE(TFRGridLoadObjekte::GekehrtFarbe(0).isValid());
    oeffne();
    gehe(ws("G01"));
    window->BtnCancel->click();
    // Recording moved the list to G02, and the paint handler takes its state from the current row,
    // so the test has to go back to G01. State 3 must give red text.
    gehe(ws("G01"));
    QColor hinten, schrift;
    window->FRGridGridMasterPaintColumnCell(0, hinten, schrift);
    EXPECT_EQ(schrift, QColor(Qt::red));
}

TEST_F(GeselleWindowTest, TheWindowAndItsOptionsFitTheSmallScreen)
{
    oeffne();
    window->EDMitarbeiter->SetText(ws("A"));
    objekte()->First();
    // One row is recorded first, so the screenshot also shows a recorded object.
    window->BtnOK->click();
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window, ws("FOGeselle")));
    // Compared with an empty list rather than by size, so a failure prints the faults found.
    EXPECT_EQ(layouttest::LayoutFaults(window), QStringList());
    window->ShowOptionen = [](TFOOptionenGeselle& d) {
        d.show();
        layouttest::Settle();
        EXPECT_TRUE(layouttest::SaveScreenshot(&d, ws("FOOptionenGeselle")));
        EXPECT_EQ(layouttest::LayoutFaults(&d), QStringList());
        d.close();
    };
    window->SBOptionenClick();
}

// Checks the route by class name instead of through the fixture's oeffne. The window gets no
// parent, so the test deletes it itself, and the fixture's own pointer stays null.
TEST_F(GeselleWindowTest, TheMainWindowOpensTheRecordingWindowAndItsLoadWizardByName)
{
    RegisterDayworkWindows();
    QWidget* fenster = CreateWindowOfClass(ws("TFOGeselle"), nullptr);
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->inherits("TFOGeselle"));
    auto* geselle = static_cast<TFOGeselle*>(fenster);
    EXPECT_NE(geselle->GetGeselleModule(), nullptr);
    TFOBasis* wizard = geselle->GetLoadWizard();
    ASSERT_NE(wizard, nullptr);
    // Checked by class name, which needs no declaration of the wizard class in this test.
    EXPECT_TRUE(wizard->inherits("TWIZVexaGeselle"));
    EXPECT_EQ(wizard->windowTitle(), ws("Arbeitsliste laden"));
    delete fenster;
    UnregisterDayworkWindows();
}

} // namespace
