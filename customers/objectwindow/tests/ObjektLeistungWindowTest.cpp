// The object window's frame, headless on a fixture database with its object-year module: which data
// sources each tab switches on, what a journeyman never sees, the plan column of the schedule row by
// working year and calendar month, the reactivation of a property chosen in the search, the template
// property's address, the web map address, the shortcuts and a picture of each tab.
#include "customers/objects/tests/FakeNeuerTermin.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/FakePreisEngine.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDragButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPEditComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/EingabeLeistung.h"
#include "customers/objects/FrameLeistung.h"
#include "customers/objects/FrameLeistungTermine.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/objectwindow/DialogBauart.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ISuchfenster.h"
#include "customers/objectwindow/IVerlaufFenster.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/objectwindow/ObjektLeistungTab.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/master/DatenVaterMaster.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/DelimitedFields.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FormSelektion.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QLabel>
#include <QMap>
#include <QSlider>
#include <QUrl>
#include <QUrlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A history window that only collects the texts it is given. It is widget and interface in one
// object, so the window under test can parent and show it through VerlaufWidget while the test
// reads entries in the order they arrived.
class TVerlauf : public QWidget, public IVerlaufFenster
{
public:
    using QWidget::QWidget;
    QWidget* VerlaufWidget() override { return this; }
    void AddObjekt(const QString& Text) override { entries << Text; }
    QStringList entries;
};

// Every test on this fixture gets a freshly cleaned database, a fixed clock and its own option
// values. The tests call open() themselves, so rows and options a window should see at its start
// have to be written before that call; what comes later reaches it through OptionChanged, a
// program message or a repeated read.
class ObjektLeistungWindowTest : public CustomerDatabaseTest
{
public:
    // Builds the state in a fixed order: base fixture, window classes, deletion of leftovers, the
    // address, the three properties, then the process-wide readers. The address has to exist
    // before property() is called, because the occupants point to it by its number 71901.
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        // Children go before the rows they point to: addresses are deleted after the persons that
        // use them and before their place. Finished appointments get LOCKED = 'N' before their
        // deletion. The '_Vorlage' rows stay in the tables of properties, customers and years, and
        // the fixed number ranges catch rows left over from a run that stopped halfway.
        for (const char* sql :
             {"DELETE FROM TERMIN", "UPDATE TERMINERLEDIGT SET LOCKED = 'N'", "DELETE FROM TERMINERLEDIGT",
              "DELETE FROM RECHNUNG", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'", "DELETE FROM KUNDE WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM OBJEKT_JAHR WHERE OBJEKT <> '_Vorlage'", "DELETE FROM PARTEI",
              "DELETE FROM KEHRBUCH WHERE KBID BETWEEN 71990 AND 71999",
              "DELETE FROM PLANLEISTUNG WHERE ID BETWEEN 71990 AND 71999", "DELETE FROM MITARBEITER WHERE ID = 71960",
              "DELETE FROM PERSON WHERE ID >= 70000 AND ID < 80000", "DELETE FROM ADRESSE WHERE ID = 71901",
              "DELETE FROM ORT WHERE ID = 71900"})
            execute(sql);
        // The street holds a space, an ampersand and a plus sign on purpose. The map test depends
        // on these characters, since they are the ones that change the meaning of a web address
        // when they are not encoded.
        execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (71900, '4600', 'Wels') ");
        execute("INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (71901, 'Ring & Gasse+Weg', 71900)");
        property("P1");
        property("P2");
        // P3 is the deactivated one. It serves the reactivation tests and is missing from the list
        // counts, which expect P1 and P2 only.
        property("P3", "N");
        // Start values by option number; a number without an entry reads as an empty text. Option
        // 1 is the working year, 266 the rule for the plan column, 84 and 67 belong to the sorting
        // entries of the popup and 114 to the invoices tab.
        options = {{1, QStringLiteral("2024")}, {84, QStringLiteral("1")}, {67, QStringLiteral("0")},
                   {113, QStringLiteral("J")}, {114, QStringLiteral("J")}, {112, QStringLiteral("J")},
                   {116, QStringLiteral("J")}, {266, QStringLiteral("2")}};
        // The reader looks into the map at each call and not once at the start, so a test can
        // change options[...] while the window is open and the next read sees it.
        SetOptionTextReader([this](int number) { return options.value(number); });
        // The clock is built from heute on each call, always at nine o'clock. A test moves the
        // date by assigning heute; nothing is sent to the window by that, so it has to be made to
        // ask again.
        SetProgramClock([this] { return QDateTime(heute, QTime(9, 0)); });
        // The archive limit is global, so the value found here is kept and put back in TearDown.
        // With 2020 as the limit the fixture's year 2024 lies after the archived years.
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        // From here on web addresses land in shell.urls and no browser or mail program starts.
        // Setting shell.succeed to false lets a test play a failing call.
        Shell::setBackend(&shell);
    }
    // Undoes the process-wide settings of SetUp and of single tests. The option reader and the
    // clock hold a pointer to this fixture object, so they must be taken out before it goes;
    // otherwise the next reader of an option would call into a destroyed object.
    void TearDown() override
    {
        // The window goes first, while options, clock and shell still answer, as its destruction
        // may still use them. Tests that deleted their window already leave a cleared QPointer
        // here, and deleting null does nothing.
        delete window.data();
        Shell::setBackend(nullptr);
        RegisterPreisEngine(QStringLiteral("TDMPreise"), nullptr);
        RegisterNeighbour<IVerlaufFenster>(QStringLiteral("TFOHistory"), {});
        RegisterNeighbour<ISuchfenster>(QStringLiteral("TDlgSuche"), {});
        SetFederalStateReader(nullptr);
        SetPreisMaskSource(nullptr);
        SetProgramClock(nullptr);
        SetArchivedUntilYear(archiviertBis);
        SetConnectionCredentials(QString(), QString());
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // A property with its occupant at the fixture's address, its customer and its row of 2024.
    void property(const char* nummer, const char* aktiviert = "J")
    {
        // The counter is static and goes on over all tests of the process, so no two properties
        // share an ID. The first one gets 71001, which lies inside the range of persons that SetUp
        // deletes.
        static int key = 71000;
        const int id = ++key;
        const QString n = QString::fromLatin1(nummer);
        // The values are pasted into the statements as SQL, so a text brings its own quotes, as in
        // 'Berger P1', while the address number 71901 stands bare.
        const TTestObjekt objekt{
            id,
            n,
            n,
            {{s("NAME1"), QStringLiteral("'Berger %1'").arg(n)},
             {s("ADRESSE"), s("71901")},
             {s("HNR"), s("5")}},
            {{s("AKTIVIERT"), QStringLiteral("'%1'").arg(QString::fromLatin1(aktiviert))}},
            {{s("JAHRESABSCHLUSS"), s("'N'")}, {s("ALIQUOT"), s("'J'")}}};
        for (const QString& sql : objekt.Statements())
            exec(sql);
    }
    void exec(const QString& sql) { execute(sql.toUtf8().constData()); }

    // Opens the window on property P1 for the given role. The role is set before the window is
    // created, so it is known from the first moment. A failing ASSERT here ends only this helper
    // and not the calling test, which then goes on with a window that may not be ready.
    void open(const char* rolle = "ROLLE_MEISTER")
    {
        SetConnectionCredentials(QString(), QString::fromLatin1(rolle));
        window = TFOVater::CreateForm<TFOObjektLeistung>();
        module = CreateDataModule<TDMObjektLeistung>(nullptr);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *module, true, options, bus.get(), {1000, 700}, s("P1")));
    }
    // Switches the page the way the tests need it: after the change of the page UpdateControls is
    // called directly, so the data sources and visible controls are settled before the next line
    // checks them.
    void tab(QWidget* page)
    {
        window->PageControl()->setCurrentWidget(page);
        window->UpdateControls();
    }

    QMap<int, QString> options;
    QDate heute{2024, 3, 15};
    int archiviertBis = 0;
    QPointer<TFOObjektLeistung> window;
    QPointer<TDMObjektLeistung> module;
    TObjektTestShell shell;
};

// Turns a list of bit numbers into the mask the window reports: {0, 3} gives 1 + 8 = 9. The
// numbers have to lie between 0 and 31, since a shift by 32 or more is undefined for this type.
quint32 maskOf(std::initializer_list<int> numbers)
{
    quint32 m = 0;
    for (int n : numbers) m |= quint32(1) << unsigned(n);
    return m;
}

// Walks through the tabs, with the detail option off and on for the services, and compares three
// views of one fact: the mask, the kind of detail and the real state of the sources. A source that
// is on without need costs reads, one that is off leaves empty fields.
TEST_F(ObjektLeistungWindowTest, EachTabSwitchesOnItsSources)
{
    open();
    EXPECT_TRUE(window->windowTitle().startsWith(s("Objektverwaltung")));
    EXPECT_EQ(window->LbIdent(1)->text(), s("Obj.Nr."));
    // One row per tab and value of option 83. For the prices tab the bits 0, 9, 15, 19, 20 and 21
    // add up to the mask 3703297. The detail view of the services adds the bits 13, 18, 24 and 25
    // to those of the plain view.
    const struct
    {
        const char* page;
        const char* detail;
        std::initializer_list<int> on;
        int kind;
    } cases[] = {
        {"TSStamm", "N", {0, 1, 3, 4, 5, 6, 7, 15, 19, 20, 21}, 0},
        {"TSLeistung", "N", {0, 8, 10, 11, 14, 15, 19, 20, 21}, 1},
        {"TSLeistung", "J", {0, 8, 10, 11, 13, 14, 15, 18, 19, 20, 21, 24, 25}, 1},
        {"TSPreis", "N", {0, 9, 15, 19, 20, 21}, 2},
        {"TSRechnung", "J", {0, 15, 17, 19, 20, 21}, 3},
        {"TSInfo", "N", {0, 15, 19, 20, 21}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.detail);
        // The detail option has to arrive before the tab is chosen, because the sources are worked
        // out from both together.
        window->OptionChanged(83, QString::fromLatin1(c.detail));
        tab(window->findChild<QWidget*>(QString::fromLatin1(c.page)));
        const quint32 expected = maskOf(c.on);
        EXPECT_EQ(window->DataSourceMask(), expected);
        EXPECT_EQ(window->DetailKind(), c.kind);
        // The mask may be right while a source was not switched, so bits 0 to 21 are compared with
        // the source itself. Numbers without a source are skipped; bits 24 and 25 are checked
        // through the mask alone.
        for (int bit = 0; bit < 22; ++bit)
            if (TZPDataSource* source = window->Source(bit))
                EXPECT_EQ(source->Active(), bool(expected & (1u << unsigned(bit)))) << source->objectName().toStdString();
        // The reference person does not depend on the tab and has to stay on in every case of the
        // table.
        EXPECT_TRUE(window->SRReferenzperson()->Active());
        EXPECT_EQ(window->TrackBarStufe()->isVisible(), QByteArray(c.page) == "TSLeistung");
        EXPECT_EQ(window->PAAddOn()->isVisible(), QByteArray(c.page) == "TSStamm");
    }
    EXPECT_TRUE(window->SRGemeinde()->Active());
}

// The role must win over the options. Options 113 and 114 are switched on, off and on again,
// because a handler that only looks at the new value would bring the tabs back with the last "J".
TEST_F(ObjektLeistungWindowTest, AJourneymanNeverSeesPricesInvoicesOrTheBalance)
{
    open("ROLLE_GESELLE");
    for (const char* value : {"J", "N", "J"}) {
        window->OptionChanged(113, QString::fromLatin1(value));
        window->OptionChanged(114, QString::fromLatin1(value));
    }
    EXPECT_FALSE(window->PageControl()->isTabVisible(window->PageControl()->indexOf(window->TSPreis())));
    EXPECT_FALSE(window->PageControl()->isTabVisible(window->PageControl()->indexOf(window->TSRechnung())));
    // The services tab has to remain, so that the two checks above cannot pass merely because all
    // tabs are hidden.
    EXPECT_TRUE(window->PageControl()->isTabVisible(window->PageControl()->indexOf(window->TSLeistung())));
    tab(window->TSStamm());
    // The mask is not cut down for the role: bit 15 stays set, yet the balance source is off.
    // Whoever needs to know whether the balance is read has to ask the source and not the mask.
    EXPECT_TRUE(window->DataSourceMask() & (1u << 15));
    EXPECT_FALSE(window->Source(TFOObjektLeistung::bitSaldo)->Active());
    EXPECT_TRUE(window->Source(TFOObjektLeistung::bitKunde)->Active());
    // isHidden asks for the control's own hidden state. isVisible would also be false if only a
    // parent were hidden, and would prove less.
    for (const char* name : {"LblObjPauschale", "DBObjPauschale", "LblObjGeb", "DBObjgeb"})
        EXPECT_TRUE(window->Control(QString::fromLatin1(name))->isHidden()) << name;
}

// The counterpart to the journeyman test: the same tabs, source and fields are there for the
// master, and option 114 alone takes the invoices tab away. Without it, a window that hid them
// from everybody would pass.
TEST_F(ObjektLeistungWindowTest, TheMasterSeesPricesInvoicesAndTheBalance)
{
    open();
    EXPECT_TRUE(window->PageControl()->isTabVisible(window->PageControl()->indexOf(window->TSPreis())));
    window->OptionChanged(114, s("N"));
    EXPECT_FALSE(window->PageControl()->isTabVisible(window->PageControl()->indexOf(window->TSRechnung())));
    tab(window->TSStamm());
    EXPECT_TRUE(window->Source(TFOObjektLeistung::bitSaldo)->Active());
    EXPECT_FALSE(window->Control(s("DBObjPauschale"))->isHidden());
}

// The texts are looked up through the QLabel itself, with an ASSERT on the pointer first, so a
// renamed label ends the test with its name in the message and not with a crash.
TEST_F(ObjektLeistungWindowTest, FlatAmountBalanceAndMonthPriceCarryTheirTexts)
{
    open();
    const struct
    {
        const char* label;
        const char* text;
    } labels[] = {{"LblObjPauschale", "Bruttopauschale"},
                  {"LblAkonto", "Guthaben: positiv / Restschuld: negativ"},
                  {"LblMonPreis", "Auf Monatszahl klicken um Preis zu zeigen"}};
    for (const auto& l : labels) {
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(l.label));
        ASSERT_NE(label, nullptr) << l.label;
        EXPECT_EQ(label->text(), QString::fromUtf8(l.text)) << l.label;
    }
    EXPECT_EQ(window->Control(s("DBObjPauschale"))->toolTip(), s("JAHRESBETRAG !!!"));
}

TEST_F(ObjektLeistungWindowTest, PlanColumnByWorkingYearOptionAndMonth)
{
    // The rule behind the rows, seen from today's year 2024: option "1" lets the previous year
    // keep KEHRUNGPLAN until 31 March and changes on 1 April; "0" keeps it for the previous year
    // throughout, but not for 2022; "2" gives KEHRUNGPLAN even for 2020; "3" gives it to 2025 and
    // no longer to 2024 itself.
    const struct
    {
        int jahr;
        const char* option;
        QDate heute;
        const char* column;
    } cases[] = {
        {2023, "1", {2024, 3, 31}, "KEHRUNGPLAN"},       {2023, "1", {2024, 4, 1}, "JAHRESPLANKEHRUNG"},
        {2022, "1", {2024, 2, 1}, "JAHRESPLANKEHRUNG"},  {2024, "1", {2024, 6, 1}, "KEHRUNGPLAN"},
        {2020, "2", {2024, 6, 1}, "KEHRUNGPLAN"},        {2024, "2", {2024, 6, 1}, "KEHRUNGPLAN"},
        {2023, "0", {2024, 6, 1}, "KEHRUNGPLAN"},        {2022, "0", {2024, 6, 1}, "JAHRESPLANKEHRUNG"},
        {2024, "3", {2024, 6, 1}, "JAHRESPLANKEHRUNG"},  {2025, "3", {2024, 6, 1}, "KEHRUNGPLAN"},
    };
    // PlanColumn is static and gets the date as an argument, so no window is opened and the
    // fixture's clock plays no part.
    for (const auto& c : cases)
        EXPECT_EQ(TFOObjektLeistung::PlanColumn(c.jahr, QString::fromLatin1(c.option), c.heute), s(c.column))
            << c.jahr << " " << c.option << " " << c.heute.toString().toStdString();
}

// The same rule as in the table of PlanColumn, now through the open window: column and colour of
// the schedule row must change together when the year or the date crosses the border.
TEST_F(ObjektLeistungWindowTest, TheScheduleRowFollowsTheWorkingYearAndTheClock)
{
    open();
    // The colour number carries red in its lowest byte, so 0x0000FF is red and not blue, as the
    // check of ColorPlan shows.
    window->OptionChanged(2, 0x0000FF);
    window->OptionChanged(266, s("1"));
    // 2023 is the previous year and the clock stands at 15 March, so under option "1" the row
    // still shows KEHRUNGPLAN in the colour of option 2.
    window->OptionChanged(1, s("2023"));
    EXPECT_EQ(window->DBSchema()->DataField(), s("KEHRUNGPLAN"));
    EXPECT_EQ(window->DBSchema()->ColorPlan(), QColor(Qt::red));
    // The new date alone tells the window nothing. Sending option 1 again with the unchanged year
    // makes it work out the column anew; 2 April lies past the border, so the yearly plan appears
    // in dark green instead of the option's red.
    heute = QDate(2024, 4, 2);
    window->OptionChanged(1, s("2023"));
    EXPECT_EQ(window->DBSchema()->DataField(), s("JAHRESPLANKEHRUNG"));
    EXPECT_EQ(window->DBSchema()->ColorPlan(), QColor(0x00, 0x80, 0x00));
    window->OptionChanged(209, s("1"));
    EXPECT_EQ(window->DBSchema()->DataFieldMitarbeiter, s("KEHRINFO"));
}

// Options reach the window one at a time through OptionChanged. The test sends some and reads the
// effect straight from the control, without a change of tab or record in between.
TEST_F(ObjektLeistungWindowTest, OptionsSetHintsMarksAndMenuTicks)
{
    open();
    window->OptionChanged(10, s("2"));
    window->OptionChanged(11, s("5"));
    // The value "12" leaves the third panel text without a hint; the expected result is an empty
    // text and not the hint of an earlier choice.
    window->OptionChanged(12, s("12"));
    EXPECT_EQ(window->Control(s("DBAnzTxt1"))->toolTip(), s("Abrechnungsmodus"));
    EXPECT_EQ(window->Control(s("DBAnzTxt2"))->toolTip(), s("Aliquot  J/N  Jahresabschluss J/N"));
    EXPECT_EQ(window->Control(s("DBAnzTxt3"))->toolTip(), QString());
    window->OptionChanged(77, s("J"));
    // Option 97 colours the mark behind the gross label: red while it is off, white once it is on.
    // Both directions are checked, since the colour has to come back as well.
    window->OptionChanged(97, s("N"));
    EXPECT_EQ(window->Label(s("LblTarifBrutto"))->text(), s("Brutto"));
    EXPECT_EQ(window->Label(s("LblBruttoPausch"))->palette().color(QPalette::Window), QColor(Qt::red));
    window->OptionChanged(97, s("J"));
    EXPECT_EQ(window->Label(s("LblBruttoPausch"))->palette().color(QPalette::Window), QColor(Qt::white));
    window->OptionChanged(84, s("5"));
    EXPECT_TRUE(window->Action(s("SORTWh"))->isChecked());
    window->OptionChanged(288, s("3"));
    EXPECT_TRUE(window->Action(s("ANZTuerNr"))->isChecked());
    window->OptionChanged(35, s("1"));
    EXPECT_EQ(window->Label(s("LblKLText"))->text(), s("RechText"));
    EXPECT_EQ(window->Label(s("LblKLText"))->toolTip(), s("Zusätzlicher /Alternativer Rechnungstext"));
    window->OptionChanged(53, s("N"));
    EXPECT_FALSE(window->Control(s("DBAkonto"))->isEnabled());
}

// The search hands over a deactivated property with "#DEAKTIVIERT#" before its number.
// ObjektGewaehlt has to strip the prefix, ask, write the flag and then move the list to the
// property, which only now belongs to it.
TEST_F(ObjektLeistungWindowTest, ChoosingADeactivatedPropertyReactivatesItAfterOk)
{
    open();
    // The reply has to be set before the call, because the question is asked and answered inside
    // ObjektGewaehlt.
    answer = mrOk;
    window->ObjektGewaehlt(s("NUMMER"), s("#DEAKTIVIERT#P3"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], s("Das Objekt ist deaktiviert. Soll es wieder aktiviert werden?"));
    EXPECT_TRUE(boxes[1].startsWith(s("Das Objekt wurde wieder aktiviert.\r\n")));
    // Flag and year are joined into one text, so 'J' and 2024 become "J2024" and a single
    // comparison covers both columns.
    EXPECT_EQ(committed(s("SELECT AKTIVIERT || JAHR FROM OBJEKT WHERE NUMMER = 'P3'")).value(0).toString(), s("J2024"));
    EXPECT_EQ(module->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("P3"));
}

// After a cancel there is one box, not two, and the flag stays 'N' in the database. The later
// choice of P2 shows that the refused property leaves the list usable.
TEST_F(ObjektLeistungWindowTest, CancellingTheReactivationChangesNothing)
{
    open();
    answer = mrCancel;
    window->ObjektGewaehlt(s("NUMMER"), s("#DEAKTIVIERT#P3"));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(committed(s("SELECT AKTIVIERT FROM OBJEKT WHERE NUMMER = 'P3'")).value(0).toString(), s("N"));
    window->ObjektGewaehlt(s("NUMMER"), s("P2"));
    EXPECT_EQ(module->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("P2"));
}

// Covers both answers of IsNotVorlage. For a common property it is true and silent; for the
// template it is false and also shows the message, so a caller need not show one of its own.
TEST_F(ObjektLeistungWindowTest, TheTemplatePropertyRefusesAddressChanges)
{
    open();
    EXPECT_TRUE(window->IsNotVorlage());
    EXPECT_TRUE(boxes.isEmpty());
    // The current property is turned into the template only in the edit buffer. Cancel at the end
    // drops the changed number, so P1 is never stored as '_Vorlage'.
    module->TAObjekt->Edit();
    module->TAObjekt->FieldByName(s("NUMMER"))->SetAsString(s("_Vorlage"));
    EXPECT_FALSE(window->IsNotVorlage());
    EXPECT_EQ(boxes, QStringList{s("Adresse der Vorlage kann nicht geändert werden.")});
    module->TAObjekt->Cancel();
}

// Checks the address once as plain text building and once through the message that the open window
// answers. Both have to give the same search text, because P1 lives at the very street and house
// number used in the first part.
TEST_F(ObjektLeistungWindowTest, TheMapGetsStreetAndPlaceEncoded)
{
    const QUrl url(TFOObjektLeistung::MapUrl(s("Ring & Gasse+Weg 5"), s("Wels")));
    EXPECT_EQ(url.host(), s("www.openstreetmap.org"));
    // A bare ampersand would end the parameter q and a bare plus sign can be read as a space. They
    // must therefore appear as %26 and %2B; the space becomes %20 and the comma between street and
    // place %2C.
    EXPECT_EQ(url.query(QUrl::FullyEncoded), s("q=Ring%20%26%20Gasse%2BWeg%205%2CWels"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(s("q"), QUrl::FullyDecoded), s("Ring & Gasse+Weg 5,Wels"));

    open();
    SendProgramMessage(MSG_SHOW_MAP, QVariant(), nullptr);
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_EQ(QUrlQuery(shell.urls[0]).queryItemValue(s("q"), QUrl::FullyDecoded), s("Ring & Gasse+Weg 5,Wels"));
    EXPECT_TRUE(boxes.isEmpty());
    // With the shell refusing the address, ShowMap has to tell the user. The box list was empty
    // until here, so exactly one message stems from this call.
    shell.succeed = false;
    window->ShowMap();
    EXPECT_EQ(boxes, QStringList{s("Adresse kann nicht angezeigt werden !")});
}

// Keys go straight into FormKeyDown, so the test does not depend on which control has the focus.
// The price label is empty until F9 asks the engine, and changes of the working year empty it
// again.
TEST_F(ObjektLeistungWindowTest, ShortcutsOfTheLayerAndTheF9PriceRefresh)
{
    // The engine is registered under its name before the window opens; TearDown takes the entry
    // out again, so the next test starts without prices.
    RegisterPreisEngine(s("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TFakePreisEngine(owner); });
    open();
    tab(window->TSLeistung());
    window->FormKeyDown(Qt::Key_F12, Qt::NoModifier);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], s("Diese Funktion ist in dieser Version noch nicht verfügbar."));
    EXPECT_TRUE(window->Label(s("LblBruttoPreis"))->text().isEmpty());
    window->FormKeyDown(Qt::Key_F11, Qt::NoModifier);
    window->FormKeyDown(Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(window->Label(s("LblBruttoPreis"))->text(), s("120,00 €"));
    // Option 1 clears the shown prices.
    window->OptionChanged(1, s("2024"));
    EXPECT_TRUE(window->Label(s("LblBruttoPreis"))->text().isEmpty());
    // The message carries the step as its value, and the track bar has to follow to 2.
    SendProgramMessage(MSG_LEISTUNG_CANCELLED, 2, nullptr);
    EXPECT_EQ(window->TrackBarStufe()->value(), 2);
}

// The history is fed from two sides: showing it enters the current property as number and search
// name, and a caption message adds its text while the window is open.
TEST_F(ObjektLeistungWindowTest, TheHistoryGetsTheVisitedProperties)
{
    auto* verlauf = new TVerlauf;
    // The history gets its parent from the factory's argument, so Qt destroys it together with
    // that parent and the test must not delete it.
    RegisterNeighbour<IVerlaufFenster>(s("TFOHistory"), [verlauf](QWidget* parent) -> IVerlaufFenster* {
        verlauf->setParent(parent, Qt::Window);
        return verlauf;
    });
    open();
    window->ShowHistory();
    EXPECT_TRUE(verlauf->isVisible());
    tab(window->TSLeistung());
    SendProgramMessage(MSG_CAPTION, s("Objekt P1"), nullptr);
    EXPECT_EQ(verlauf->entries, (QStringList{s("P1 ") + module->TAMaster->FieldByName(s("SUCHNAME"))->AsString(),
                                             s("Objekt P1")}));
}

// Writes one picture per tab for the eye. The test itself checks only that each file could be
// saved; it compares no pixels.
TEST_F(ObjektLeistungWindowTest, ScreenshotsOfTheTabs)
{
    execute("DELETE FROM TARIF WHERE TARIFNR = 'KS1'");
    // The schedule has one letter per month. 'TFFTFFTFFTFF' has its T at places 1, 4, 7 and 10, so
    // the sweeps fall in January, April, July and October.
    execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KS1', 'Kehrung Fang', 'TFFTFFTFFTFF', 1)");
    // Item and sweep book row share the number 71990, which lies in the range SetUp clears, so the
    // test needs no cleaning up of its own.
    execute("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS) VALUES "
            "(71990, 'P1', 'P1', 1, 'Fang Küche', 1)");
    execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, STK) VALUES "
            "(71990, 71990, 2024, 'KS1', 'TFFTFFTFFTFF', '', 1)");
    open();
    const QString dir = ruvexa::BuiltFile("screenshots");
    QDir().mkpath(dir);
    for (QWidget* page : {window->TSStamm(), window->TSLeistung(), window->TSPreis(), window->TSRechnung(), window->TSInfo()}) {
        tab(page);
        // The page's object name goes into the file name, which keeps the five pictures apart and
        // lets a later run replace them.
        const QString file = dir + s("/objektverwaltung-") + page->objectName() + s(".png");
        ASSERT_TRUE(window->grab().save(file));
    }
}

} // namespace

namespace {

// The box has three states: both kinds of customer, sweep customers only, and the others only. P1
// is of the first kind and P2 is made one of the second, so each state has something to show and
// something to leave out.
TEST_F(ObjektLeistungWindowTest, TheKKBoxFiltersSweepCustomersInThreeStates)
{
    execute("UPDATE OBJEKT SET KEHRKUNDE = 'N' WHERE NUMMER = 'P2'");
    open();
    const int alle = module->TAMaster->RecordCount();
    EXPECT_EQ(window->CBKK()->checkState(), Qt::PartiallyChecked);
    const struct
    {
        Qt::CheckState state;
        bool hasP1, hasP2;
    } cases[] = {{Qt::Checked, true, false}, {Qt::Unchecked, false, true}, {Qt::PartiallyChecked, true, true}};
    for (const auto& c : cases) {
        window->CBKK()->click();
        ASSERT_EQ(window->CBKK()->checkState(), c.state);
        EXPECT_EQ(module->TAMaster->Locate(s("NUMMER"), s("P1")), c.hasP1) << int(c.state);
        EXPECT_EQ(module->TAMaster->Locate(s("NUMMER"), s("P2")), c.hasP2) << int(c.state);
    }
    // Back in the middle state the list must have its full count again, so no filter is left
    // behind.
    EXPECT_EQ(module->TAMaster->RecordCount(), alle);
}

// A list of more properties than one read brings: the window opens on the rows its screen needs, and
// the quick search, the count, the sweep-customer box and the list order still take in every property.
TEST_F(ObjektLeistungWindowTest, AListLongerThanOneReadIsSearchedCountedFilteredAndSortedWhole)
{
    // Q001 to Q700, their customers numbered backwards (K1999 to K1300), every hundredth no sweep customer
    execute("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE N VARCHAR(10); DECLARE K VARCHAR(10); DECLARE J "
            "INTEGER; BEGIN "
            "WHILE (I <= 700) DO BEGIN "
            "  N = 'Q' || LPAD(CAST(I AS VARCHAR(3)), 3, '0'); J = 2000 - I; K = 'K' || J; "
            "  INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (75000 + :I, 'Lang ' || :N, 71901, 5); "
            "  INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR) "
            "    VALUES (75000 + :I, :N, :K, 75000 + :I, IIF(MOD(:I, 100) = 0, 'N', 'J'), 2024); "
            "  INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (175000 + :I, :K, 75000 + :I); "
            "  INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, BEWOHNER) VALUES (275000 + :I, :N, 2024, "
            ":K, 75000 + :I); "
            "  I = I + 1; "
            "END END");
    options[164] = s("0"); // by number: P1, P2, Q001, ...
    open();
    TZPDataSet* liste = module->TAMaster;
    // The test makes sense only if the list is still incomplete at this point. Had the first read
    // brought all rows, the searches below would prove nothing about rows not fetched yet.
    EXPECT_FALSE(liste->AllFetched());
    window->activateWindow();
    // Typed keys need a focused edit, and focus is given only in an active window, so the test
    // waits here instead of losing its first letters.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Types a text into one of the quick search fields and returns the number of the property the
    // list then stands on. The field is emptied first, so the keys form a new search text and are
    // not added to the previous one.
    auto tippe = [this](int feld, const QString& text) {
        TZPLookupEdit* edit = window->DBIdent(feld);
        edit->SetText(QString());
        edit->setFocus();
        QTest::keyClicks(edit->InnerEdit(), text);
        return NamedText(module->TAMaster, "NUMMER");
    };
    EXPECT_EQ(tippe(1, s("Q699")), s("Q699"));
    // Field 2 searches by name. The stored name is 'Lang Q642', so the small letters also show
    // that the search ignores case.
    EXPECT_EQ(tippe(2, s("lang q642")), s("Q642"));

    // P1, P2 and the 700 (P3 is deactivated); seven of them are no sweep customers
    const struct
    {
        Qt::CheckState state;
        int count;
        bool hasQ500, hasQ501;
    } cases[] = {{Qt::Checked, 695, false, true},
                 {Qt::Unchecked, 7, true, false},
                 {Qt::PartiallyChecked, 702, true, true}};
    // The counts follow from 702 listed properties: 702 - 7 = 695 sweep customers and 7 others.
    // Q500 is one of the seven, as 500 divides by 100, and Q501 is not, so the two appear in
    // opposite states.
    for (const auto& c : cases) {
        window->CBKK()->click();
        ASSERT_EQ(window->CBKK()->checkState(), c.state);
        EXPECT_EQ(liste->RecordCount(), c.count) << int(c.state);
        EXPECT_EQ(tippe(1, s("Q500")) == s("Q500"), c.hasQ500) << int(c.state);
        EXPECT_EQ(liste->Locate(s("NUMMER"), s("Q501")), c.hasQ501) << int(c.state);
    }

    // ordered by customer: Q700 (K1300) comes first, P1 and P2 last
    module->OptionChanged(164, s("2"));
    // The new order makes the list start over with a partial read, so the rows found below again
    // lie partly beyond what has been fetched.
    EXPECT_FALSE(liste->AllFetched());
    liste->First();
    EXPECT_EQ(NamedText(liste, "NUMMER"), s("Q700"));
    // Customer numbers count down as 2000 - I, so Q001 has K1999 and closes the K group. The next
    // row must be P1, whose customer number P1 sorts behind all numbers that begin with K.
    EXPECT_EQ(tippe(1, s("Q001")), s("Q001"));
    liste->Next();
    EXPECT_EQ(NamedText(liste, "NUMMER"), s("P1"));
    EXPECT_EQ(liste->RecordCount(), 702);
    liste->Last();
    EXPECT_EQ(NamedText(liste, "NUMMER"), s("P2"));
}

// A property can be in the list without a row for the working year. The panel with the button then
// comes up, and after the click it must vanish while the list still stands on the same property,
// though it had to be read anew.
TEST_F(ObjektLeistungWindowTest, APropertyWithoutItsYearOffersToCreateIt)
{
    property("P4");
    // property() writes the year's row along with the rest, so it is taken away again here, before
    // the window reads the list.
    execute("DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'P4'");
    open();
    EXPECT_FALSE(window->PASize()->isVisible());
    ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("P4")));
    EXPECT_TRUE(window->PASize()->isVisible());
    EXPECT_EQ(window->BtnObjektAnlegen()->text(), s("Objekt jetzt anlegen"));
    window->BtnObjektAnlegen()->click();
    EXPECT_EQ(module->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("P4"));
    EXPECT_FALSE(window->PASize()->isVisible());
}

// P1 is its own customer and stays black; P2 is given P1's customer and has to turn red. The
// colour must follow the move from one record to the other, so it is read again after Locate.
TEST_F(ObjektLeistungWindowTest, TheInvoiceRecipientNumberIsRedWhenTheCustomerDiffers)
{
    execute("UPDATE OBJEKT SET KUNDE = 'P1' WHERE NUMMER = 'P2'");
    open();
    auto colour = [this] { return window->Label(s("DBLKunde"))->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(), QColor(Qt::black));
    ASSERT_TRUE(module->TAMaster->Locate(s("NUMMER"), s("P2")));
    EXPECT_EQ(colour(), QColor(Qt::red));
}

} // namespace

namespace {

// Two commands on the current property: one hands its number to the pool by a message, the other
// asks before it deletes. A "no" has to leave the list as long as it was.
TEST_F(ObjektLeistungWindowTest, ThePoolGetsThePropertyNumberAndDeletingAsksFirst)
{
    open();
    QObject listener;
    // The receiver joins the same bus as the window and keeps only the pool message, because other
    // messages travel there too and would spoil the comparison.
    TZPMessageSource pool(&listener, bus.get());
    QStringList numbers;
    pool.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_ADD_TO_POOL) numbers << m.Value.toString();
    });
    window->ShowObjekt();
    EXPECT_EQ(numbers, QStringList{s("P1")});

    answer = mrNo;
    const int count = module->TAMaster->RecordCount();
    window->DeleteRecord();
    EXPECT_EQ(boxes, QStringList{s("Wollen Sie das Objekt wirklich löschen ?")});
    EXPECT_EQ(module->TAMaster->RecordCount(), count);
}

// The double click changes to the master tab and opens the person dialog, which blocks until it is
// closed. The template property must stop the dialog from opening.
TEST_F(ObjektLeistungWindowTest, DoubleClickOnTheInformationPanelOpensTheAddressOnTheMasterTab)
{
    open();
    tab(window->TSLeistung());
    bool shown = false;
    // The timer has to be started before the double click, since that call returns only when the
    // dialog is closed. It fires inside the dialog's event loop, looks at the dialog and closes
    // it; without the close the test would wait for ever.
    QTimer::singleShot(0, window, [&] {
        TEINPersonBezeichnung* dialog = window->PersonDialog();
        shown = dialog->isVisible();
        // The number belongs to the property and is shown but locked in this dialog.
        EXPECT_FALSE(dialog->FRNummer->EDNummer->isEnabled());
        EXPECT_EQ(dialog->FRNummer->EDNummer->text(), s("P1"));
        dialog->close();
    });
    QTest::mouseDClick(window->GPInformation(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(shown);
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSStamm());

    // The template property keeps its address.
    module->TAObjekt->Edit();
    module->TAObjekt->FieldByName(s("NUMMER"))->SetAsString(s("_Vorlage"));
    shown = false;
    // Should the dialog open after all, the test closes it rather than hang.
    QTimer::singleShot(0, window, [&] {
        if (!window->PersonDialog()->isVisible()) return;
        shown = true;
        window->PersonDialog()->close();
    });
    QTest::mouseDClick(window->GPInformation(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // No dialog loop ran this time, so the waiting timer still has to fire. Doing it here makes
    // the check of shown meaningful and lets the timer run while the local variable it writes to
    // exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes, QStringList{s("Adresse der Vorlage kann nicht geändert werden.")});
    module->TAObjekt->Cancel();
}

} // namespace

namespace {

// A search window without a search: it keeps the callback the object window gives it, and the test
// calls this callback with field and value as if the user had picked a row.
class TSucheStandIn : public QWidget, public ISuchfenster
{
public:
    using QWidget::QWidget;
    void SetOnSelect(std::function<void(const QString&, const QString&)> OnSelect) override { select = std::move(OnSelect); }
    void SetKeepOpen(bool) override {}
    std::function<void(const QString&, const QString&)> select;
};

// Region and price mask decide the captions, hints and extra controls when the window is set up,
// so each case opens a window of its own.
TEST_F(ObjektLeistungWindowTest, RegionCodeAndPriceMaskLabelTheWindow)
{
    const struct
    {
        // Read a row as region, mask and then the expected texts. Mask 0x20 gives the "%Grundg."
        // caption in region 0; regions 2, 6 and 8 show the building number; in 4 and 7 the field
        // is hidden. Only region 8 has the BtnDeckel button, and only 7 has the "G/kW" label.
        int land;
        int mask;
        const char* gebCaption; // nullptr: hidden
        bool deckel;
        const char* objGeb;
        const char* gm;
    } cases[] = {
        {0, 0x20, "%Grundg.", false, "Objektgeb.", "G/M"}, {2, 0, "GebäudeNr", false, "Objektgeb.", "G/M"},
        {6, 0, "GebäudeNr", false, "Objektgeb.", "G/M"},   {8, 0, "GebäudeNr", true, "Objektgeb.", "G/M"},
        {4, 0, nullptr, false, "Objektgeb.", "G/M"},      {7, 0, nullptr, false, "Zuletzt verrechnet", "G/kW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.land);
        SetFederalStateReader([&c] { return c.land; });
        SetPreisMaskSource([&c] { return c.mask; });
        open();
        QLabel* geb = window->Label(s("LblGebZuschlag"));
        EXPECT_EQ(!geb->isHidden(), c.gebCaption != nullptr);
        // A hidden label has no expected text, so its caption is compared only where the row names
        // one.
        if (c.gebCaption) EXPECT_EQ(geb->text(), QString::fromUtf8(c.gebCaption));
        if (c.land == 2)
            EXPECT_EQ(window->Control(s("DBGebZuschlag"))->toolTip(),
                      s("Für jede unterschiedliche Nummer wird eine eigene Objektgebühr verrechnet."));
        EXPECT_EQ(!window->Control(s("BtnDeckel"))->isHidden(), c.deckel);
        EXPECT_EQ(window->Label(s("LblObjGeb"))->text(), QString::fromUtf8(c.objGeb));
        EXPECT_EQ(window->Label(s("LblGM"))->text(), QString::fromUtf8(c.gm));
        // The window of this case goes before the next open() puts a new one into the pointer. The
        // QPointer clears itself, so TearDown copes with it after the last case too.
        delete window.data();
    }
    // Region 1 before 2002 has no month amounts.
    SetFederalStateReader([] { return 1; });
    // The year has to be in the map before the window opens, since it is read together with the
    // region while the labels are set up.
    options[1] = s("2001");
    open();
    EXPECT_TRUE(window->Label(s("LblMonPreis"))->isHidden());
}

// With option 57 on, the window does not need the whole list: the search comes up instead, and the
// chosen property is the only record that is loaded.
TEST_F(ObjektLeistungWindowTest, FastLoadingShowsTheSearchAndLoadsOnlyTheChosenProperty)
{
    auto* suche = new TSucheStandIn;
    RegisterNeighbour<ISuchfenster>(s("TDlgSuche"), [suche](QWidget* parent) -> ISuchfenster* {
        suche->setParent(parent, Qt::Window);
        return suche;
    });
    options[57] = s("1");
    open();
    ASSERT_EQ(window->Suchfenster(), suche);
    // The closed list is the state the test wants to start from. Changing the tab must then bring
    // up the search rather than open the full list.
    module->TAMaster->Close();
    tab(window->TSLeistung());
    EXPECT_TRUE(suche->isVisible());
    // Without a stored callback the next line would call an empty std::function, which throws, so
    // the test stops here first.
    ASSERT_TRUE(suche->select);
    suche->select(s("NUMMER"), s("P2"));
    ASSERT_TRUE(module->TAMaster->Active());
    EXPECT_EQ(module->TAMaster->RecordCount(), 1);
    EXPECT_EQ(module->TAMaster->FieldByName(s("NUMMER"))->AsString(), s("P2"));
}

} // namespace

namespace {

// What the test tells the add-on programs and what it hears back. It lives in the test and not in
// the programs object, because that object belongs to the window and ends with it.
struct TAddOnAufruf
{
    bool aladinDa = false;
    QStringList setups;
};

// Takes the place of both calculation programs. It notes which button each one is offered, in the
// order of the calls, and keeps only a reference to the record, which therefore has to outlive the
// window.
class TAddOnStandIn : public IFlueCalculationPrograms
{
public:
    explicit TAddOnStandIn(TAddOnAufruf& a) : aufruf(a) {}
    // The return value says whether the first program is there. The window uses it to decide which
    // button the second program gets.
    bool SetupAladinButton(QAbstractButton* Button) override
    {
        aufruf.setups << s("aladin:") + Button->objectName();
        return aufruf.aladinDa;
    }
    bool SetupEuroKAMButton(QAbstractButton* Button) override
    {
        aufruf.setups << s("eurokam:") + Button->objectName();
        return true;
    }
    void CallAladin(QAbstractButton*) override {}
    void CallEuroKAM(QAbstractButton*) override {}
    TAddOnAufruf& aufruf;
};

// The second program moves up when the first is missing: with the first present the setups name
// BtnAddOn1 and then BtnAddOn2, without it BtnAddOn1 is offered twice.
TEST_F(ObjektLeistungWindowTest, AddOnButtonsGetTheFlueCalculationPrograms)
{
    for (const bool aladin : {true, false}) {
        TAddOnAufruf aufruf;
        aufruf.aladinDa = aladin;
        RegisterFlueCalculationPrograms(
            [&aufruf](IAddOnWindow&) -> std::unique_ptr<IFlueCalculationPrograms> {
                return std::make_unique<TAddOnStandIn>(aufruf);
            });
        open();
        EXPECT_EQ(aufruf.setups, aladin ? (QStringList{s("aladin:BtnAddOn1"), s("eurokam:BtnAddOn2")})
                                        : (QStringList{s("aladin:BtnAddOn1"), s("eurokam:BtnAddOn1")}));
        // The third button carries its own number as a property, independent of which programs
        // were found.
        EXPECT_EQ(window->BtnAddOn(3)->property("Tag").toInt(), 3);
        // The window has to go before the loop body ends, because its programs object refers to
        // the local record of this pass.
        delete window.data();
    }
    // The registered factory refers to a record that no longer exists after the loop, so the entry
    // is emptied before another window can ask for it.
    RegisterFlueCalculationPrograms({});
}

// The map is keyed by the class number as text. One known class is looked up first, then the whole
// table is compared row by row, with both columns read in the same order of ID.
TEST_F(ObjektLeistungWindowTest, ThePriceClassMapNamesEveryClass)
{
    execute("DELETE FROM PREISKLASSE WHERE ID = 71");
    execute("INSERT INTO PREISKLASSE (ID, NAME) VALUES (71, 'Sonderklasse')");
    open();
    EXPECT_EQ(window->PreisklassenNamen().value(s("71")), s("Sonderklasse"));
    const QVariantList ids = committed(s("SELECT ID FROM PREISKLASSE ORDER BY ID"));
    const QVariantList names = committed(s("SELECT NAME FROM PREISKLASSE ORDER BY ID"));
    // The equal size rules out surplus entries; the loop below then rules out missing or wrong
    // names.
    ASSERT_EQ(window->PreisklassenNamen().size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(window->PreisklassenNamen().value(ids[i].toString()), names[i].toString());
}

} // namespace

namespace {

// Notes each data set handed over as a single recipient. It keeps the pointer and not the person's
// data, which is enough to tell which data set the window passed on.
class TSmsStandIn : public ISmsWindow
{
public:
    void AddRecipients(data::DataSet*) override {}
    void AddRecipient(data::DataSet* DataSet) override { recipients << DataSet; }
    void ShowWindow() override {}
    QList<data::DataSet*> recipients;
};

// SendSms is called twice: first with no SMS window registered, where it must do nothing and show
// no box, then with one, which has to receive the reference person exactly once.
TEST_F(ObjektLeistungWindowTest, AnOpenSmsWindowGetsTheReferencePerson)
{
    open();
    window->SendSms();
    TSmsStandIn sms;
    RegisterShellPart<ISmsWindow>(s("TFOSms"), [&sms](QWidget*) -> ISmsWindow* { return &sms; });
    window->SendSms();
    // The window object is a local variable of this test, so its registration has to end before
    // the function does.
    RegisterShellPart<ISmsWindow>(s("TFOSms"), {});
    EXPECT_EQ(sms.recipients, QList<data::DataSet*>{module->TAReferenzperson});
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace

namespace {

// The message with the value true opens the selection window. Its property source must hang on the
// module's own table, so that it follows the list, and a second GetSelektion has to return the
// same window instead of building another.
TEST_F(ObjektLeistungWindowTest, TheSelectionWindowShowsThePropertysKeywords)
{
    open();
    SendProgramMessage(MSG_SELEKTION_PANEL, true, nullptr);
    TFOSelektion* selektion = window->GetSelektion();
    EXPECT_TRUE(selektion->isVisible());
    EXPECT_EQ(selektion->SRObjekt()->DataSet(), module->TAObjekt);
    EXPECT_EQ(selektion->SREingabe()->DataSet(), window->SREingabe()->DataSet());
    EXPECT_EQ(window->GetSelektion(), selektion);
}

} // namespace

// ------------------------------------------------------------------------------------------ services tab

namespace {

// A price engine whose results the test sets; it counts the computations.
struct TPreisVorgabe
{
    // First and last month of the billing period, a whole year by default. A first month after the
    // last one, such as 13 and 12, stands for a period with nothing to bill.
    int von = 1;
    int bis = 12;
    double brutto = 0;
    double pauschale = 0;
    // The lines the engine puts into its error log at each computation; an empty list means a
    // computation without complaints.
    QStringList log;
    int rechnungen = 0;
    // The last partial billing: only the work date's services, catch-up billing; and its date.
    std::pair<bool, bool> teil{false, false};
    QDate teilDatum;
};
// The registry creates the engine when the window asks for it, so a test has no pointer to it.
// Both sides meet in this one global, which the fixture resets before each test.
TPreisVorgabe gPreisVorgabe;

// Returns what gPreisVorgabe says and notes how it was asked. Values are read at each call, so a
// test can change them between two summaries without a new engine.
class TVorgabePreis : public TFakePreisEngine
{
public:
    // The result table is a child of the engine and ends with it. Its two rows differ in PROBE,
    // empty and "P", because the prices tab has to paint the trial row differently from the normal
    // one.
    explicit TVorgabePreis(QObject* owner) : TFakePreisEngine(owner), m_log(this)
    {
        // The result rows of the prices tab, the second one a trial row.
        auto* zeilen = new TZPMemTab(this);
        zeilen->setObjectName(s("TARechnung"));
        zeilen->FieldDefs().Add(s("TarifBez"), data::FieldType::String, 40);
        zeilen->FieldDefs().Add(s("Gesamt"), data::FieldType::Float);
        zeilen->FieldDefs().Add(s("PROBE"), data::FieldType::String, 1);
        zeilen->CreateDataSet();
        for (const auto& [bez, probe] : {std::pair{"Kehrung Fang", ""}, std::pair{"Probe Fang", "P"}}) {
            zeilen->Append();
            zeilen->FieldByName(s("TarifBez"))->SetAsString(QString::fromUtf8(bez));
            zeilen->FieldByName(s("Gesamt"))->SetValue(40.0);
            zeilen->FieldByName(s("PROBE"))->SetAsString(QString::fromLatin1(probe));
            zeilen->Post();
        }
    }
    // Keeps the two flags and the date of the last call, so a test can tell which partial billing
    // was asked for. The amounts are fixed at 50 + 10 = 60 and apart from the gross of the full
    // computation.
    bool CalcObjektRechnung(const QString&, bool NurRechnungstag, Currency& Netto, Currency& Ust, Currency& Brutto,
                            bool Rechnung, const QDate& Datum) override
    {
        gPreisVorgabe.teil = {NurRechnungstag, Rechnung};
        gPreisVorgabe.teilDatum = Datum;
        Netto = Currency::fromDouble(50);
        Ust = Currency::fromDouble(10);
        Brutto = Currency::fromDouble(60);
        return true;
    }
    int GetBisMonat() const override { return gPreisVorgabe.bis; }
    int GetAbrVonMonat(bool) const override { return gPreisVorgabe.von; }
    // Each month gets an amount of its own, so a mixed-up month shows: March gives 10.5 * 3 =
    // 31.50.
    Currency GetMonatsBetrag(int Monat) const override { return Currency::fromDouble(10.5 * Monat); }
    Currency GetPauschalAnteil() const override { return Currency::fromDouble(gPreisVorgabe.pauschale); }
    // The interface wants a changeable log from a const method, hence the cast. The engine object
    // itself is never const here, so writing through the pointer is allowed.
    TZPErrorLog* GetErrorLog() const override { return const_cast<TZPErrorLog*>(&m_log); }
    // The log is emptied before the given lines go in, so lines do not pile up over several
    // summaries. For a gross of 480 the net is 480 / 1.2 = 400 and the tax 80; taking the tax as
    // the difference keeps net and tax adding up to the gross even where the division is rounded.
    bool CalcObjekt(const QString&, Currency& Netto, Currency& Ust, Currency& Brutto) override
    {
        ++gPreisVorgabe.rechnungen;
        m_log.Clear();
        for (const QString& line : gPreisVorgabe.log) m_log.Add(line);
        Brutto = Currency::fromDouble(gPreisVorgabe.brutto);
        Netto = Currency::fromDouble(gPreisVorgabe.brutto / 1.2);
        Ust = Brutto - Netto;
        return true;
    }

private:
    TZPErrorLog m_log;
};

// Adds two services to P1, 71990 "Fang Küche" and 71991 "Fang Bad", both with an empty schedule.
// Having a second item lets a test show that a change hits only the item meant.
class ObjektLeistungTabTest : public ObjektLeistungWindowTest
{
public:
    void SetUp() override
    {
        ObjektLeistungWindowTest::SetUp();
        // The global keeps its values from one test to the next, so it is set back before a new
        // window can ask the engine.
        gPreisVorgabe = {};
        execute("DELETE FROM TARIF WHERE TARIFNR = 'KS1'");
        execute("INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS) VALUES ('KS1', 'Kehrung Fang', 'TFFTFFTFFTFF', 1)");
        item(71990, 1, "Fang Küche");
        item(71991, 2, "Fang Bad");
    }
    // Writes a service and its row of 2024 in the sweep book. Both get the same number, so a KBID
    // in a test names the service as well. Twelve times F means no sweep in any month, and the
    // running number sets the order in the list.
    void item(int id, int lfdnr, const char* bezeichnung)
    {
        exec(QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) "
                            "VALUES (%1, 'P1', 'P1', %2, '%3', 1, 'FFFFFFFFFFFF')")
                 .arg(id)
                 .arg(lfdnr)
                 .arg(QString::fromUtf8(bezeichnung)));
        exec(QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, PLANTAG, STK) VALUES "
                            "(%1, %1, 2024, 'KS1', 'FFFFFFFFFFFF', '', 1)")
                 .arg(id));
    }
    // Opens the services tab with the first item current. The open table and the two rows are
    // checked here, so a broken start is reported at its source and not as a wrong field later.
    void openLeistung(const char* rolle = "ROLLE_MEISTER")
    {
        open(rolle);
        tab(window->TSLeistung());
        ASSERT_TRUE(module->TALeistung->Active());
        ASSERT_EQ(module->TALeistung->RecordCount(), 2);
        module->TALeistung->First();
    }
    // Reads from the record the list stands on at that moment, edited but not yet stored values
    // included. Move the list first if another item is meant.
    QString feld(const char* name) const { return module->TALeistung->FieldByName(QString::fromLatin1(name))->AsString(); }
    QString label(const char* name) const { return window->Label(QString::fromLatin1(name))->text(); }
};

// Each key has to change the plan and the sweeps alike. The row of an item is twelve letters, one
// for each month.
TEST_F(ObjektLeistungTabTest, KeysOfTheScheduleRowToggleMonthsInPlanAndSweep)
{
    openLeistung();
    // The rows build on one another: each starts from the strings the row before left behind, so
    // their order matters. Key 3 pressed twice switches March on and off; 0, Ü and + stand for
    // October, November and December; A fills the even months, Q clears all, W fills all, and 1
    // then takes January out.
    const struct
    {
        int key;
        const char* plan;
        const char* kehr;
    } cases[] = {
        {Qt::Key_3, "FFTFFFFFFFFF", "FFTFFFFFFFFF"},
        {Qt::Key_3, "FFFFFFFFFFFF", "FFFFFFFFFFFF"},
        {Qt::Key_0, "FFFFFFFFFTFF", "FFFFFFFFFTFF"},
        {Qt::Key_Udiaeresis, "FFFFFFFFFTTF", "FFFFFFFFFTTF"},
        {Qt::Key_Plus, "FFFFFFFFFTTT", "FFFFFFFFFTTT"},
        {Qt::Key_A, "FTFTFTFTFTFT", "FTFTFTFTFTFT"},
        {Qt::Key_Q, "FFFFFFFFFFFF", "FFFFFFFFFFFF"},
        {Qt::Key_W, "TTTTTTTTTTTT", "TTTTTTTTTTTT"},
        {Qt::Key_1, "FTTTTTTTTTTT", "FTTTTTTTTTTT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QTest::keyClick(window->KESchema(), Qt::Key(c.key));
        EXPECT_EQ(feld("KEHRUNGPLAN"), QString::fromLatin1(c.plan));
        EXPECT_EQ(feld("KEHRUNG"), QString::fromLatin1(c.kehr));
    }
    // A month with an object-fee code is switched off in both strings.
    module->TALeistung->FieldByName(s("KEHRUNGPLAN"))->SetAsString(s("FFFFOFFFFFFF"));
    module->TALeistung->FieldByName(s("KEHRUNG"))->SetAsString(s("FFFFOFFFFFFF"));
    // The O stands in the fifth place, so key 5 meets it. The result is F and not T, although the
    // month held no plain sweep before.
    QTest::keyClick(window->KESchema(), Qt::Key_5);
    EXPECT_EQ(feld("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    EXPECT_EQ(feld("KEHRUNG"), s("FFFFFFFFFFFF"));
    // The rotating keys move the schedule and back.
    module->TALeistung->FieldByName(s("KEHRUNG"))->SetAsString(s("TFFFFFFFFFFF"));
    QTest::keyClick(window->KESchema(), Qt::Key_Minus);
    // Only the fact of a change is checked here, not the direction. The next key has to undo it
    // exactly, so no letter may be lost at the ends of the string.
    EXPECT_NE(feld("KEHRUNG"), s("TFFFFFFFFFFF"));
    QTest::keyClick(window->KESchema(), Qt::Key_Period);
    EXPECT_EQ(feld("KEHRUNG"), s("TFFFFFFFFFFF"));
    // The second item was never touched.
    module->TALeistung->Next();
    EXPECT_EQ(feld("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
}

// Two tool buttons with two different measures of time: the confirmation goes by the work date, 15
// March, and the yellow marks by the billing month, June.
TEST_F(ObjektLeistungTabTest, SweepConfirmationMarksTheWorkMonthAndYellowMarksFollowTheBillingMonth)
{
    // The kitchen has sweeps in January and March, the bathroom one in November. So each button
    // has an item it must change and one it must leave alone.
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TFTFFFFFFFFF', ABRSTATUS = 0 WHERE KBID = 71990");
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFFFFFFFFFTF', ABRSTATUS = 0 WHERE KBID = 71991");
    execute("DELETE FROM OBJEKT_JAHR_RECH WHERE OBJEKT = 'P1'");
    execute("INSERT INTO OBJEKT_JAHR_RECH (ID, OBJEKT, JAHR, ABRMONAT) VALUES (71980, 'P1', 2024, 6)");
    // The work date has to be set before the tab opens, because the buttons act on it. It is
    // global, so the test clears it at the end.
    SetArbeitsdatum(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    openLeistung();
    // Moves the list to the item and reads one of its fields. EXPECT is used because ASSERT cannot
    // stand in a lambda that returns a value.
    auto zeile = [this](int kbid, const char* name) {
        EXPECT_TRUE(module->TALeistung->Locate(s("KBID"), kbid));
        return feld(name);
    };
    auto* erledigt = qobject_cast<QAbstractButton*>(window->Control(s("TBErledigt")));
    auto* gelb = qobject_cast<QAbstractButton*>(window->Control(s("SBGelb")));
    ASSERT_TRUE(erledigt && gelb);
    EXPECT_TRUE(erledigt->isVisibleTo(window));
    EXPECT_TRUE(gelb->isVisibleTo(window));

    // The work date's month of every item with a sweep due there is confirmed; the other item has none
    // in March (nor in the months beside it) and stays.
    erledigt->click();
    // Only the third letter becomes S. January's T stays although it lies before the work date, so
    // the button confirms the month of the work date and not everything that is overdue.
    EXPECT_EQ(zeile(71990, "KEHRUNG"), s("TFSFFFFFFFFF"));
    EXPECT_EQ(zeile(71991, "KEHRUNG"), s("FFFFFFFFFFTF"));

    // The billed marks are recomputed up to the billing month June: the kitchen's early sweeps are
    // billed, the bathroom's November sweep is not.
    gelb->click();
    EXPECT_NE(zeile(71990, "ABRSTATUS").toInt(), 0);
    EXPECT_EQ(zeile(71991, "ABRSTATUS").toInt(), 0);
    ClearArbeitsdatum();
}

// The popup entry changes only the option; its tick follows from the option's message. The test
// sends this message itself, in the place of the main window.
TEST_F(ObjektLeistungTabTest, TheInvoicePopupSwitchesTheTwoLineOption)
{
    // The value found here is put back at the end, so the forced "N" does not reach the tests that
    // follow.
    const QString vorher = GetOptionStr(90);
    SetOption(90, s("N"), true);
    openLeistung();
    QAction* zweizeilig = window->Action(s("PopRechnung"));
    ASSERT_TRUE(zweizeilig);
    EXPECT_EQ(zweizeilig->text(), s("Zweizeilige Anzeige"));
    // The entry switches the option; the option message ticks the entry, as the main window sends it.
    for (const char* soll : {"J", "N"}) {
        zweizeilig->trigger();
        EXPECT_EQ(GetOptionStr(90), s(soll));
        window->OptionChanged(90, GetOptionStr(90));
        EXPECT_EQ(zweizeilig->isChecked(), soll == QByteArray("J"));
    }
    SetOption(90, vorher, true);
}

// Windows gives punctuation keys codes that depend on the keyboard layout. On a German one 0xBA is
// the Ü, which the schedule row needs for November. Digits and capital letters have the code of
// their character, and a code that is no key of the row, such as 0x70, gives 0.
TEST_F(ObjektLeistungTabTest, VirtualKeysOfAGermanKeyboardMapToTheRowsKeys)
{
    const std::pair<int, int> cases[] = {{0xBA, Qt::Key_Udiaeresis}, {0xBB, Qt::Key_Plus}, {0xBD, Qt::Key_Minus},
                                         {0xBE, Qt::Key_Period},     {'0', Qt::Key_0},      {'A', Qt::Key_A},
                                         {0x70, 0}};
    for (const auto& [vk, key] : cases) EXPECT_EQ(SchemaKeyFromVirtualKey(vk), key) << vk;
}

// A click on a panel that is not current has to do two things in one go: move the list to that
// item and toggle the month under the mouse there, without touching the item that was current.
TEST_F(ObjektLeistungTabTest, AClickOnAnotherPanelEditsThatItemsMonth)
{
    openLeistung();
    TLeistungCtrlGrid* grid = window->GridLeistung();
    TDBLeistungsZeile* row = window->DBSchema();
    ASSERT_EQ(grid->PanelIndex(), 0);
    // The row widget sits in the current panel, the first one. Its place inside that panel is
    // measured here, so that adding one panel height gives the same spot in the panel below.
    const QPoint oben = row->mapTo(grid->Panel(), QPoint(0, 0));
    const int u = row->Unit();
    // April of the second panel, lower (plan) half.
    const QPoint p(oben.x() + TLeistungsZeile::MonthLeft(u, 4) + u, grid->PanelHeight() + oben.y() + row->height() - 4);
    QTest::mousePress(grid, Qt::LeftButton, {}, p);
    // The edit lasts only from the press to the release of the button, which is why the state is
    // asked between the two.
    EXPECT_TRUE(window->GridEdit());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, p);
    EXPECT_FALSE(window->GridEdit());
    // List and panel have to agree now: panel 1 is the second item, the bathroom, and April is the
    // fourth letter of both strings.
    EXPECT_EQ(grid->PanelIndex(), 1);
    EXPECT_EQ(feld("BEZEICHNUNG"), s("Fang Bad"));
    EXPECT_EQ(feld("KEHRUNGPLAN"), s("FFFTFFFFFFFF"));
    EXPECT_EQ(feld("KEHRUNG"), s("FFFTFFFFFFFF"));
    module->TALeistung->First();
    EXPECT_EQ(feld("KEHRUNGPLAN"), s("FFFFFFFFFFFF"));
    // A press beside the row starts no edit.
    QTest::mousePress(grid, Qt::LeftButton, {}, QPoint(2, grid->PanelHeight() + 2));
    EXPECT_FALSE(window->GridEdit());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, QPoint(2, grid->PanelHeight() + 2));
}

// Covers the check first by direct calls and then through a click on the row, since the row has to
// honour a refusal by not writing the letter.
TEST_F(ObjektLeistungTabTest, EmployeeLettersAreCheckedAgainstTheActiveEmployees)
{
    execute("INSERT INTO PERSON (ID, NAME1) VALUES (71950, 'Kehrer')");
    execute("INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (71960, 'K', 71950, 'J')");
    openLeistung();
    const struct
    {
        const char* kehrinfo;
        const char* letter;
        bool accept;
        // With option 209 at "0" the letter must belong to an active employee: k becomes K and is
        // taken, Z is refused, and a blank is allowed, which lets the user empty a month. With "1"
        // the field holds something else, so Z passes unchecked.
        const char* result;
    } cases[] = {
        {"0", " ", true, " "}, {"0", "k", true, "K"}, {"0", "Z", false, "Z"}, {"1", "Z", true, "Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kehrinfo) + c.letter);
        // The handler reads the option when it is called, so changing the map is enough here. The
        // row itself keeps its own setting and is told through OptionChanged further down.
        options[209] = QString::fromLatin1(c.kehrinfo);
        QString letter = QString::fromLatin1(c.letter);
        bool accept = true;
        window->DBSchemaInputMitarbeiter(letter, accept);
        EXPECT_EQ(accept, c.accept);
        EXPECT_EQ(letter, QString::fromLatin1(c.result));
    }
    // Through the row: an unknown letter leaves the item unchanged.
    options[209] = s("0");
    window->OptionChanged(209, s("0"));
    const QString vorher = feld("MITARBEITER");
    // Replaces the small input window for the letter by a function that answers at once; the
    // return value true means that the user confirmed. It is a global hook and is taken out again
    // right after the click.
    SetKennBuchstInput([](QWidget*, const QPoint&, QString& typed) {
        typed = s("Z");
        return true;
    });
    TDBLeistungsZeile* row = window->DBSchema();
    // The right button opens the letter input. The point lies two pixels into February and near
    // the top edge of the row.
    QTest::mousePress(row, Qt::RightButton, {}, QPoint(TLeistungsZeile::MonthLeft(row->Unit(), 2) + 2, 5));
    SetKennBuchstInput(nullptr);
    EXPECT_EQ(feld("MITARBEITER"), vorher);
}

// Each entry stands for one value of one option, and several entries share an option number, so
// the value is what tells them apart: 84 and 67 sort, 35 and 288 choose what is displayed.
TEST_F(ObjektLeistungTabTest, PopupEntriesWriteTheirOptions)
{
    openLeistung();
    const struct
    {
        const char* action;
        int option;
        const char* value;
    } cases[] = {
        {"SORTWh", 84, "5"},     {"SORTTarifNr", 84, "4"}, {"SORTSortierNr", 84, "6"}, {"SORTKeine2", 67, "0"},
        {"SORTTarifNr2", 67, "3"}, {"ANZRechText", 35, "1"}, {"ANZKlText", 35, "0"},      {"ANZWg", 288, "4"},
        {"ANZFangNr", 288, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        window->Action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(GetOptionStr(c.option), QString::fromLatin1(c.value));
    }
    QAction* detail = window->Action(s("PopDetail"));
    // The detail entry toggles, so the expected value depends on its tick before the click and is
    // not fixed.
    const bool vorher = detail->isChecked();
    detail->trigger();
    EXPECT_EQ(GetOptionStr(83), vorher ? s("N") : s("J"));
}

// The two items swap their running numbers and the list stays on the item that moved. Up turns the
// bathroom's 2 into 1 and down brings it back, so the user can press a button several times for
// the same item.
TEST_F(ObjektLeistungTabTest, UpAndDownExchangeTheRunningNumbers)
{
    openLeistung();
    module->TALeistung->Last();
    ASSERT_EQ(feld("BEZEICHNUNG"), s("Fang Bad"));
    static_cast<QAbstractButton*>(window->Control(s("SBRauf")))->click();
    EXPECT_EQ(feld("BEZEICHNUNG"), s("Fang Bad"));
    EXPECT_EQ(feld("LFDNR"), s("1"));
    static_cast<QAbstractButton*>(window->Control(s("SBRunter")))->click();
    EXPECT_EQ(feld("BEZEICHNUNG"), s("Fang Bad"));
    EXPECT_EQ(feld("LFDNR"), s("2"));
}

// Plays one summary after another in a single window. Each one has to clear what the last has
// left, so texts, visibility and the place of the labels are checked as well as the amounts.
TEST_F(ObjektLeistungTabTest, PriceSummaryOfTheEngine)
{
    RegisterPreisEngine(s("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TVorgabePreis(owner); });
    // Mode 3 bills in parts of three months: a gross of 480 for the year gives 480 / 12 * 3 = 120
    // for "Für 3 Monate:".
    execute("UPDATE OBJEKT SET MODUS = 3 WHERE NUMMER = 'P1'");
    openLeistung();

    gPreisVorgabe.brutto = 480;
    window->ShowPreisUebersicht();
    EXPECT_EQ(label("LblTxtAnteilig"), s("Für 3 Monate:"));
    EXPECT_TRUE(label("LblAnteilig").startsWith(s("120,00"))) << label("LblAnteilig").toStdString();
    EXPECT_TRUE(label("LblBruttoPreis").startsWith(s("480,00")));
    EXPECT_EQ(label("LblZeitraum"), s("1 - 12 / 2024"));
    EXPECT_EQ(label("LblAbrechnung"), QString());
    EXPECT_EQ(label("LblPauschProz"), QString());
    // Without a flat amount the label is empty and sits at the left edge; later it moves right to
    // make room for the text before it.
    EXPECT_EQ(label("LblPauschale"), QString());
    EXPECT_EQ(window->Label(s("LblPauschale"))->pos(), QPoint(12, 35));

    gPreisVorgabe = {};
    gPreisVorgabe.brutto = 100;
    // The flat share of 110 against a computed gross of 100 is ten per cent more, which gives "(
    // 10,0%)".
    gPreisVorgabe.pauschale = 110;
    gPreisVorgabe.von = 4;
    window->ShowPreisUebersicht();
    EXPECT_EQ(label("LblPauschProz"), s("( 10,0%)"));
    EXPECT_EQ(label("LblPauschaleText"), s("Aliquote Pauschale: "));
    EXPECT_TRUE(label("LblPauschale").startsWith(s("110,00")));
    EXPECT_EQ(window->Label(s("LblPauschale"))->pos(), QPoint(135, 35));
    EXPECT_EQ(label("LblTxtAnteilig"), QString());
    EXPECT_EQ(label("LblZeitraum"), s("4 - 12 / 2024"));

    // Of the two log lines the last one is shown. It takes the place of the flat amount, so the
    // text before it is hidden and the label moves to the left.
    gPreisVorgabe.log = {s("Tarif KS1 fehlt"), s("Kein Preis für Tarif KS1")};
    window->ShowPreisUebersicht();
    EXPECT_TRUE(window->Label(s("LblPauschaleText"))->isHidden());
    EXPECT_EQ(label("LblPauschale"), s("Kein Preis für Tarif KS1"));
    EXPECT_EQ(window->Label(s("LblPauschale"))->pos(), QPoint(12, 20));

    gPreisVorgabe = {};
    // The period would run from month 13 to 12 and is empty, so the window says that nothing is
    // due.
    gPreisVorgabe.von = 13;
    window->ShowPreisUebersicht();
    EXPECT_EQ(label("LblAbrechnung"), s("Keine Abrechnung fällig"));

    // A month label shows that month's amount and turns bold until the next summary.
    window->LMonClick(3);
    EXPECT_TRUE(label("LblMonPreis").startsWith(s("März: 31,50"))) << label("LblMonPreis").toStdString();
    EXPECT_TRUE(window->Label(s("LMon3"))->font().bold());
    window->ShowPreisUebersicht();
    EXPECT_FALSE(window->Label(s("LMon3"))->font().bold());
    EXPECT_EQ(label("LblMonPreis"), QString());
}

// It is not enough that the labels stay empty. The count of computations must be 0 too, so for a
// journeyman the engine is not even asked, neither by the summary nor by a click on a month.
TEST_F(ObjektLeistungTabTest, AJourneymanGetsNoPriceSummary)
{
    RegisterPreisEngine(s("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TVorgabePreis(owner); });
    openLeistung("ROLLE_GESELLE");
    gPreisVorgabe.brutto = 480;
    window->ShowPreisUebersicht();
    window->LMonClick(2);
    EXPECT_EQ(gPreisVorgabe.rechnungen, 0);
    EXPECT_EQ(label("LblBruttoPreis"), QString());
    EXPECT_EQ(label("LblMonPreis"), QString());
}

// The number is padded to five places with one decimal, so texts of different size line up: 10
// gets a blank in front, 100 and -20 fill the width. 12.34 is shown as 12,3.
TEST_F(ObjektLeistungTabTest, FlatPercentageIsFormattedWithADecimalComma)
{
    const std::pair<double, const char*> cases[] = {{10.0, "( 10,0%)"}, {12.34, "( 12,3%)"}, {100.0, "(100,0%)"},
                                                    {-20.0, "(-20,0%)"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(TFOObjektLeistung::PauschProzText(value), QString::fromLatin1(text));
}

// An invalid QVariant means that the object-fee month is not to be touched, which is the answer
// whenever the box is hidden. With the box shown, a tick gives 12, an unticked box turns a 12 into
// 0, and any other month, such as 5, stays as it was.
TEST_F(ObjektLeistungTabTest, BillingMonthDialogPassesTheObjectFeeMonthByItsBox)
{
    const struct
    {
        bool sichtbar;
        int alt;
        bool angehakt;
        QVariant nach;
    } cases[] = {
        {false, 5, true, QVariant()}, {false, 12, false, QVariant()}, {true, 5, true, 12}, {true, 12, false, 0},
        {true, 12, true, 12},         {true, 5, false, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alt) + (c.sichtbar ? " sichtbar" : " versteckt") + (c.angehakt ? " an" : " aus"));
        EXPECT_EQ(TMSAbrMonat::ObjGebMonatNach(c.sichtbar, c.alt, c.angehakt), c.nach);
        TMSAbrMonat dlg;
        dlg.Prepare(3, c.alt, c.sichtbar);
        // The box starts ticked exactly when the old month is 12, so pressing OK without a change
        // keeps that month.
        EXPECT_EQ(dlg.CBObGeb()->isChecked(), c.alt == 12);
        dlg.CBObGeb()->setChecked(c.angehakt);
        EXPECT_EQ(dlg.ObjGebMonat(), c.nach);
    }
}

// The box needs two things at once: a region with mask 0x08 or 0x20 and option 95 at "J". The four
// rows cover each condition missing once and both masks.
TEST_F(ObjektLeistungTabTest, TheBillingMonthDialogOffersTheFeeBoxByRegionAndOption)
{
    openLeistung();
    const struct
    {
        int maske;
        const char* option95;
        bool box;
    } cases[] = {{0, "J", false}, {0x08, "J", true}, {0x20, "J", true}, {0x08, "N", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maske);
        // The mask is copied into the lambda, so the registered function does not depend on the
        // loop's variables.
        SetPreisMaskSource([m = c.maske] { return m; });
        options[95] = QString::fromLatin1(c.option95);
        bool gezeigt = false;
        bool box = false;
        // Set before the click, because the dialog holds the program in its own event loop. The
        // timer finds it as the active modal widget, notes the state of the box and rejects it,
        // which ends the loop without a change of the month.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TMSAbrMonat*>(QApplication::activeModalWidget());
            if (!dlg) return;
            gezeigt = true;
            box = !dlg->CBObGeb()->isHidden();
            EXPECT_EQ(dlg->windowTitle(), s("Abrechnungsmonat zurücksetzen"));
            dlg->reject();
        });
        window->TBAbrMonatClick();
        // Says that the dialog did appear. Without this check the cases that expect no box would
        // pass even if nothing had been shown.
        EXPECT_TRUE(gezeigt);
        EXPECT_EQ(box, c.box);
    }
}

// The red text needs both conditions: the item is marked EXTRA and the property has a flat amount.
// The first item lacks the mark, and in the second half the flat amount is gone, so both show the
// normal colour.
TEST_F(ObjektLeistungTabTest, PanelFieldsAreColouredByTheItemsState)
{
    execute("UPDATE PLANLEISTUNG SET EXTRA = 'J' WHERE ID = 71991");
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = 250 WHERE OBJEKT = 'P1'");
    openLeistung();
    window->PaintLeistungPanel();
    EXPECT_EQ(window->Control(s("DBTarNr"))->palette().color(QPalette::Text), window->palette().color(QPalette::WindowText));
    module->TALeistung->Next();
    window->PaintLeistungPanel();
    EXPECT_EQ(window->Control(s("DBTarBez"))->palette().color(QPalette::Text), QColor(Qt::red));
    execute("UPDATE OBJEKT_JAHR SET PAUSCHALBETRAG = NULL WHERE OBJEKT = 'P1'");
    // The amount was changed in the database behind the open table, so it is closed and opened
    // again to fetch the new value. Last then returns to the marked item, as the list starts from
    // its first row.
    module->TALeistung->Close();
    module->TALeistung->Open();
    module->TALeistung->Last();
    window->PaintLeistungPanel();
    EXPECT_EQ(window->Control(s("DBTarBez"))->palette().color(QPalette::Text), window->palette().color(QPalette::WindowText));
    EXPECT_TRUE(window->Control(s("DBExtra"))->isHidden());
}

} // namespace

namespace {

// A cent either way counts as settled: 0.01 and -0.01 keep the normal colour, 0.02 is red and
// -0.02 green. The limits keep rounding remains from colouring the balance. The method is static,
// so the test needs neither window nor database.
TEST(ObjektLeistungSaldoTest, TheBalanceIsRedAboveAndGreenBelowACent)
{
    const QColor normal(Qt::black);
    const std::pair<double, QColor> cases[] = {{0.02, Qt::red}, {0.01, normal}, {0.0, normal},
                                               {-0.01, normal}, {-0.02, Qt::green}, {1500.0, Qt::red}};
    for (const auto& [saldo, farbe] : cases) EXPECT_EQ(TFOObjektLeistung::SaldoFarbe(saldo, normal), farbe) << saldo;
}

} // namespace

namespace {

// F11 offers only the entries of type 80 from a table that other parts filter as well. The choice
// goes into the item, and the filter text and its state have to be the same afterwards as before.
TEST_F(ObjektLeistungTabTest, F11ChoosesTheTypeTextFromThePickListOfType80)
{
    execute("DELETE FROM EINGABE WHERE ID BETWEEN 71970 AND 71971");
    // One entry of type 80 and one of type 18: a count of one row in the dialog shows that the
    // list was cut to the right type.
    execute("INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (71970, 'Edelstahlrohr', 80, 'ES')");
    execute("INSERT INTO EINGABE (ID, WERT, TYP, KENNUNG) VALUES (71971, 'Zweifamilienhaus', 18, 'ZF')");
    openLeistung();
    // A filter text is set but not switched on. This tells a proper restore from one that brings
    // back the text and leaves the filter active.
    module->TAEingabe->SetFilter(s("TYP=18"));
    int zeilen = -1;
    // Runs inside the dialog's event loop, finds the visible dialog among the top-level windows
    // and saves its first row. If no dialog is found, zeilen stays at -1 and the check below
    // reports it.
    QTimer::singleShot(0, [&] {
        TDLGBauart* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TDLGBauart*>(w); d && d->isVisible()) dlg = d;
        if (!dlg) return;
        zeilen = dlg->SREingabe->DataSet()->RecordCount();
        dlg->SREingabe->DataSet()->First();
        dlg->BtnSpeichern()->click();
    });
    window->FormKeyDown(Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(zeilen, 1);
    // The entry's value becomes the item's name and its short code the item's text.
    EXPECT_EQ(feld("BEZEICHNUNG"), s("Edelstahlrohr"));
    EXPECT_EQ(feld("TEXT"), s("ES"));
    EXPECT_EQ(module->TAEingabe->Filter(), s("TYP=18"));
    EXPECT_FALSE(module->TAEingabe->Filtered());
    execute("DELETE FROM EINGABE WHERE ID BETWEEN 71970 AND 71971");
}

// ------------------------------------------------------------------------------------------ work date

class TArbeitsdatumStandIn : public IArbeitsdatumDialog
{
public:
    static inline int aufrufe = 0;
    static inline QDateTime gezeigt;
    static inline QDateTime antwort;
    void SetDatumZeit(const QDateTime& Datum) override { gezeigt = Datum; }
    void SetMitarbeiter(const QString&) override {}
    void Execute() override { ++aufrufe; }
    QDateTime GetDatumZeit() const override { return antwort; }
    QString Mitarbeiter() const override { return s("M"); }
};

// Without a registered dialog the double click tells the user that the function is not available.
// With one, date, time and employee must reach both the labels and the global values used
// elsewhere.
TEST_F(ObjektLeistungTabTest, TheWorkDateDialogSetsDateTimeAndEmployee)
{
    openLeistung();
    SetArbeitsdatum(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    QTest::mouseDClick(window->Label(s("TxtArbeitsdatum")), Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Diese Funktion ist in dieser Version noch nicht verfügbar.")});

    RegisterNeighbour<IArbeitsdatumDialog>(s("TDLGArbeitsdatum"),
                                           [](QWidget*) -> IArbeitsdatumDialog* { return new TArbeitsdatumStandIn; });
    TArbeitsdatumStandIn::aufrufe = 0;
    TArbeitsdatumStandIn::antwort = QDateTime(QDate(2024, 5, 7), QTime(10, 30));
    // The three labels are equal ways into the same dialog, so the counter below has to reach 3.
    for (const char* name : {"TxtArbeitsdatum", "LblArbeitsdatum", "LblMitarbDefault"}) {
        SCOPED_TRACE(name);
        QTest::mouseDClick(window->Label(QString::fromLatin1(name)), Qt::LeftButton);
        EXPECT_EQ(label("LblArbeitsdatum"), s("07.05.2024"));
        EXPECT_EQ(label("LblMitarbDefault"), s("M"));
    }
    EXPECT_EQ(TArbeitsdatumStandIn::aufrufe, 3);
    // The dialog is opened with the current work date. By the last opening this is the date an
    // earlier one had set, so 7 May is expected and not the 15 March from the start.
    EXPECT_EQ(TArbeitsdatumStandIn::gezeigt, QDateTime(QDate(2024, 5, 7), QTime(10, 30)));
    EXPECT_EQ(GetArbeitsdatum(), QDateTime(QDate(2024, 5, 7), QTime(10, 30)));
    EXPECT_EQ(GetStandardMitarbeiter(), s("M"));
    RegisterNeighbour<IArbeitsdatumDialog>(s("TDLGArbeitsdatum"), {});
    ClearArbeitsdatum();
}

// A plain click does nothing here; Ctrl prices everything except the work date's services and Ctrl
// with Shift only those. The label clicked decides on the catch-up billing: TxtArbeitsdatum asks
// for it, LblArbeitsdatum does not.
TEST_F(ObjektLeistungTabTest, CtrlClickOnTheWorkDatePricesAPartialBilling)
{
    RegisterPreisEngine(s("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TVorgabePreis(owner); });
    openLeistung();
    SetArbeitsdatum(QDateTime(QDate(2024, 5, 7), QTime(10, 0)));
    // The date was set after the window had opened, so the labels are brought up to date by hand.
    window->ShowArbeitsdatum();
    const struct
    {
        const char* label;
        Qt::KeyboardModifiers tasten;
        const char* abrechnung;
        const char* pauschaleText;
        bool nurDatum, nachverrechnen;
    } faelle[] = {
        {"TxtArbeitsdatum", Qt::ControlModifier, "Alles ausser 07.05.2024", "Nachverrechnen", false, true},
        {"TxtArbeitsdatum", Qt::ControlModifier | Qt::ShiftModifier, "Nur 07.05.2024", "Nachverrechnen", true, true},
        {"LblArbeitsdatum", Qt::ControlModifier, "Alles ausser 07.05.2024", "", false, false},
        {"LblArbeitsdatum", Qt::ControlModifier | Qt::ShiftModifier, "Nur 07.05.2024", "", true, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.label) + " " + f.abrechnung);
        // The record is filled with the opposite of what is expected, so the comparison can
        // succeed only if the engine was called in this pass.
        gPreisVorgabe.teil = {!f.nurDatum, !f.nachverrechnen};
        // A percentage from an earlier summary would be wrong beside a partial amount. It is
        // planted here to show that the click clears it.
        window->Label(s("LblPauschProz"))->setText(s("( 10,0%)"));
        QTest::mouseClick(window->Label(QString::fromLatin1(f.label)), Qt::LeftButton, f.tasten);
        EXPECT_EQ(gPreisVorgabe.teil, std::make_pair(f.nurDatum, f.nachverrechnen));
        EXPECT_EQ(gPreisVorgabe.teilDatum, QDate(2024, 5, 7));
        EXPECT_EQ(label("LblAbrechnung"), QString::fromLatin1(f.abrechnung));
        EXPECT_EQ(label("LblPauschaleText"), QString::fromLatin1(f.pauschaleText));
        EXPECT_TRUE(label("LblBruttoPreis").startsWith(s("60,00")));
        EXPECT_EQ(label("LblPauschProz"), QString());
    }
    // A plain click prices nothing.
    window->Label(s("LblAbrechnung"))->clear();
    // The label was emptied just before, so any pricing caused by this click would show up in it.
    QTest::mouseClick(window->Label(s("LblArbeitsdatum")), Qt::LeftButton);
    EXPECT_EQ(label("LblAbrechnung"), QString());
    ClearArbeitsdatum();
}

// ------------------------------------------------------------------------------------------ month popup

class TArbeitEintragenStandIn : public IArbeitEintragenDialog
{
public:
    void SetDatumZeit(const QDateTime&) override {}
    void SetMitarbeiter(const QString&) override {}
    void SetMinuten(int, bool) override {}
    void SetStatusSichtbar(bool) override {}
    bool Execute() override { return true; }
    QDateTime GetDatumZeit() const override { return QDateTime(QDate(2024, 5, 7), QTime(10, 0)); }
    bool UhrzeitGewaehlt() const override { return false; }
    QString Mitarbeiter() const override { return s("M"); }
};

// Two entries of the month popup, both for the month under the mouse: one changes the appointment
// of May, the other enters work into the items with a sweep in May.
TEST_F(ObjektLeistungTabTest, TheMonthPopupSetsASweepDateAndEntersTheWorkDone)
{
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFFFTFFFFFFF' WHERE KBID = 71990");
    execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, HK) "
            "VALUES (71980, 'P1', 2024, 5, '2024-05-20', 'M', 1, 'N')");
    RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"), [](QWidget*) -> INeuerTerminDialog* { return new TFakeNeuerTermin; });
    RegisterNeighbour<IArbeitEintragenDialog>(s("TDLGTerminEintragen"),
                                              [](QWidget*) -> IArbeitEintragenDialog* { return new TArbeitEintragenStandIn; });
    // What the appointment dialog will answer. These members are static, so they can be set before
    // the window creates the dialog.
    TFakeNeuerTermin::datum = QDateTime(QDate(2024, 5, 20), QTime(8, 0));
    TFakeNeuerTermin::text = s("Nachkehrung");
    openLeistung();
    auto* menu = window->findChild<QMenu*>(s("PopupMonate"));
    ASSERT_NE(menu, nullptr);
    // The right button on a month label opens the popup and also tells it which month is meant, so
    // the label has to be pressed before each entry is triggered.
    QTest::mousePress(window->Label(s("LMon5")), Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    window->Action(s("MENKehrtermin"))->trigger();
    menu->hide();
    ASSERT_TRUE(module->TATermine->Locate(s("ID"), 71980));
    EXPECT_EQ(module->TATermine->FieldByName(s("TEXT"))->AsString(), s("Nachkehrung"));
    // Times of day are stored as hour times 100 plus minutes: eight o'clock is 800.
    EXPECT_EQ(module->TATermine->FieldByName(s("VONZEIT"))->AsInteger(), 800);

    QTest::mousePress(window->Label(s("LMon5")), Qt::RightButton);
    window->Action(s("MENKehrungEintragen"))->trigger();
    menu->hide();
    EXPECT_EQ(label("LblArbeitsdatum"), s("07.05.2024"));
    EXPECT_EQ(label("LblMitarbDefault"), s("M"));
    module->TALeistung->First();
    // KEHRTAG holds one field per month, parted by plus signs, so May is index 4. The entry is day
    // and month without a dot: 7 May is "0705".
    EXPECT_EQ(feld("KEHRTAG").split(u'+').value(4), s("0705"));
    module->TALeistung->Next();
    EXPECT_EQ(feld("KEHRTAG").split(u'+').value(4), QString()) << "no sweep planned in May";
    RegisterNeighbour<INeuerTerminDialog>(s("TMSTermin"), {});
    RegisterNeighbour<IArbeitEintragenDialog>(s("TDLGTerminEintragen"), {});
    ClearArbeitsdatum();
}

// ------------------------------------------------------------------------------------------ prices tab

TEST_F(ObjektLeistungTabTest, ThePricesTabShowsTheEngineRowsTrialRowsGrey)
{
    RegisterPreisEngine(s("TDMPreise"), [](QObject* owner) -> IPreisEngine* { return new TVorgabePreis(owner); });
    gPreisVorgabe.brutto = 120;
    openLeistung();
    tab(window->TSPreis());
    TZPDBGrid* grid = window->GridPreis();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // The place of the column is looked up by its field name, so the test does not depend on the
    // order in which the grid shows its columns.
    int gesamt = -1;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->ColumnField(i)->FieldName() == QLatin1String("Gesamt")) gesamt = i;
    ASSERT_GE(gesamt, 0);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0), Qt::DisplayRole).toString(), s("Kehrung Fang"));
    // A normal row gives no colour of its own, an invalid QVariant, and so keeps the grid's text
    // colour. Only the trial row names its grey.
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0), Qt::ForegroundRole), QVariant());
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0), Qt::ForegroundRole), QVariant(QColor(0x80, 0x80, 0x80)));

    // A double click on the title "Gesamt" switches the gross tariff option, on "Brutto" of the services
    // labels the gross unit prices.
    const QString vorher77 = GetOptionStr(77), vorher97 = GetOptionStr(97);
    // Both options start at "N", so the first double click has to give "J" whatever was stored
    // before. The old values are put back at the end.
    SetOption(77, s("N"), true);
    SetOption(97, s("N"), true);
    QHeaderView* kopf = grid->horizontalHeader();
    // The title is hit through the header's viewport, three pixels inside the section, because a
    // click on its very edge would mean the width of the column.
    QTest::mouseDClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(gesamt) + 3, 3));
    EXPECT_EQ(GetOptionStr(77), s("J"));
    QTest::mouseDClick(kopf->viewport(), Qt::LeftButton, {}, QPoint(kopf->sectionViewportPosition(gesamt) + 3, 3));
    EXPECT_EQ(GetOptionStr(77), s("N"));
    tab(window->TSLeistung());
    QTest::mouseDClick(window->Label(s("LblBrutto")), Qt::LeftButton);
    EXPECT_EQ(GetOptionStr(97), s("J"));
    SetOption(77, vorher77, true);
    SetOption(97, vorher97, true);
}

// ------------------------------------------------------------------------------------------ detail window

TEST_F(ObjektLeistungTabTest, TheServiceDetailWindowOpensFromTheButtonAndTheRunningNumber)
{
    openLeistung();
    // The detail window is not built until it is first asked for, so the pointer is null here.
    EXPECT_EQ(window->LeistungDetail(), nullptr);
    QTest::mouseDClick(window->Control(s("DBLfdNr")), Qt::LeftButton);
    auto* detail = qobject_cast<TEINLeistung*>(window->LeistungDetail());
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->FRLeistung->SRLeistung->DataSet(), module->TALeistung);
    EXPECT_TRUE(detail->FRLeistung->SRLeistung->Active());
    detail->BtnOK->click();
    EXPECT_FALSE(detail->isVisible());
    // The tool button shows the same window again.
    window->findChild<QAbstractButton*>(s("TBLeistungDetail"))->click();
    // The same pointer shows that closing only hides the window and that it is used again,
    // together with its link to the item table.
    EXPECT_EQ(window->LeistungDetail(), detail);
    EXPECT_TRUE(detail->isVisible());
    detail->close();
}

// Follows a typed day from the field of a month in the detail window into the item's list of
// planned days. Only months with a sweep take input, here January and February.
TEST_F(ObjektLeistungTabTest, TheDetailWindowsMonthGridWritesATypedDayIntoThePlannedDaysOfTheRow)
{
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'TTFFFFFFFFFF', PLANTAG = '0501+' WHERE KBID = 71990");
    openLeistung();
    // The row was changed by SQL outside the table, so it is read again to be sure the schedule
    // and the planned day are there.
    module->TALeistung->Refresh();
    QTest::mouseDClick(window->Control(s("DBLfdNr")), Qt::LeftButton);
    auto* detail = qobject_cast<TEINLeistung*>(window->LeistungDetail());
    ASSERT_NE(detail, nullptr);
    TFRLeistungTermine* termine = detail->FRLeistung->FRLeistungTermine;
    EXPECT_EQ(termine->SRLeistung->DataSet(), module->TALeistung);
    // The months of the row's schedule take input, the others not.
    EXPECT_TRUE(termine->DBPlan(2)->isEnabled());
    EXPECT_TRUE(termine->DBKehr(2)->isEnabled());
    EXPECT_TRUE(termine->DBVers(2)->isEnabled());
    EXPECT_FALSE(termine->DBPlan(3)->isEnabled());
    EXPECT_EQ(termine->DBPlan(1)->Text(), s("0501"));
    detail->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(detail));
    // 29 February is a day in every year of the row; 30 February in none.
    const struct
    {
        const char* keys;
        const char* feld;
    } cases[] = {{"2902", "2902"}, {"3002", "2902"}};
    // The second pass starts from the result of the first: 30 February is no date, so February has
    // to keep the "2902" entered before.
    for (const auto& c : cases) {
        termine->DBPlan(2)->setFocus(Qt::TabFocusReason);
        // The field already holds a text in the second pass. Selecting it makes the keys replace
        // it rather than add to it.
        termine->DBPlan(2)->selectAll();
        QTest::keyClicks(termine->DBPlan(2), QString::fromLatin1(c.keys));
        // The value is taken over when the field is left, so the focus goes to another field of
        // the grid before the item is read.
        termine->DBKehr(1)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(GetField(feld("PLANTAG"), u'+', 2), QString::fromLatin1(c.feld)) << c.keys;
    }
    // Writing February must not shift the other months in the list; January's "0501" stays in the
    // first field.
    EXPECT_EQ(GetField(feld("PLANTAG"), u'+', 1), s("0501"));
    EXPECT_EQ(layouttest::LayoutFaults(detail), QStringList());
    detail->close();
}

// A panel text can show any of several values chosen by option. For the price class the stored
// number 72 would mean little to the user, so the name has to appear, while the neighbouring panel
// text goes on showing its own value.
TEST_F(ObjektLeistungWindowTest, APanelTextOfThePriceClassShowsItsName)
{
    execute("DELETE FROM PREISKLASSE WHERE ID = 72");
    execute("INSERT INTO PREISKLASSE (ID, NAME) VALUES (72, 'Bergklasse')");
    execute("UPDATE OBJEKT SET PREISKLASSE = 72 WHERE NUMMER = 'P1'");
    // Options 10 and 11 choose what the first two panel texts show. They are set before the window
    // opens, so it starts with these choices.
    options.insert(10, s("6"));
    options.insert(11, s("7"));
    open();
    auto* ortsklasse = qobject_cast<QLabel*>(window->Control(s("DBAnzTxt1")));
    auto* firma = qobject_cast<QLabel*>(window->Control(s("DBAnzTxt2")));
    ASSERT_TRUE(ortsklasse && firma);
    EXPECT_EQ(ortsklasse->toolTip(), s("Ortsklasse"));
    EXPECT_EQ(ortsklasse->text(), s("Bergklasse"));
    // Another panel text keeps its value.
    EXPECT_EQ(firma->toolTip(), s("Firma"));
    EXPECT_NE(firma->text(), s("Bergklasse"));
    execute("UPDATE OBJEKT SET PREISKLASSE = NULL WHERE NUMMER = 'P1'");
}

// The address panel reacts only with Ctrl held, so that a simple click on a number or mail address
// starts nothing by accident. Plain clicks are tried first and must leave boxes and addresses
// empty.
TEST_F(ObjektLeistungWindowTest, CtrlClicksOnTheAddressPanelCallAndMail)
{
    // The person is found by the name property() gave it, since its number depends on how many
    // properties were made before.
    execute("UPDATE PERSON SET TEL1 = '07242 1234', EMAIL = 'berger@example.at' WHERE NAME1 = 'Berger P1'");
    open();
    auto* tel = window->Control(s("DBAnzTel1"));
    auto* mail = window->Control(s("DBAnzEmail"));
    ASSERT_TRUE(tel && mail);
    QTest::mouseClick(tel, Qt::LeftButton);
    QTest::mouseClick(mail, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(shell.urls.isEmpty());
    // Without a configured phone program the user learns how to set one up; mail goes to the mail program.
    QTest::mouseClick(tel, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(boxes, QStringList{TFOMaskePerson::LinkTelefonHelpText()});
    QTest::mouseClick(mail, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_EQ(shell.urls.first().scheme(), s("mailto"));
    EXPECT_TRUE(shell.urls.first().toString().contains(s("berger@example.at")));
}

// ------------------------------------------------------------------------------------------ lookup boxes

TEST_F(ObjektLeistungTabTest, LookupBoxesFloatOverTheEnteredFieldAndHideWhenLeft)
{
    openLeistung();
    window->activateWindow();
    // The boxes appear when a field gets the focus, and a window that is not active hands out
    // none.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* tarNr = window->Control(s("DBTarNr"));
    QWidget* tarBez = window->Control(s("DBTarBez"));
    auto* fcTarNr = window->findChild<TZPDBLookupCombo*>(s("FCTarNr"));
    auto* fcTarbez = window->findChild<TZPDBLookupCombo*>(s("FCTarbez"));
    ASSERT_TRUE(tarNr && tarBez && fcTarNr && fcTarbez);
    EXPECT_TRUE(fcTarNr->isHidden());
    tarNr->setFocus();
    EXPECT_TRUE(fcTarNr->isVisible());
    // The box has to lie exactly over the field. Both have different parents, so the corners are
    // compared in screen coordinates.
    EXPECT_EQ(fcTarNr->mapToGlobal(QPoint(0, 0)), tarNr->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(fcTarNr->DataField(), s("TARIF"));
    // Dropping the tariff list down puts the item into edit state.
    EXPECT_EQ(module->TALeistung->State(), data::DataSetState::Browse);
    // Opening the list already puts the item into edit state, so a choice can be written at once.
    // Closing without a choice does not undo this, which is why the test cancels the edit itself.
    fcTarNr->DropDown();
    EXPECT_EQ(module->TALeistung->State(), data::DataSetState::Edit);
    fcTarNr->CloseUp(false);
    module->TALeistung->Cancel();
    // Leaving the box hides it; the name box stays away while the item has its tariff.
    tarBez->setFocus();
    EXPECT_TRUE(fcTarNr->isHidden());
    EXPECT_TRUE(fcTarbez->isHidden());
    // The focus has to leave the name field first; setting it again on a field that already has it
    // would cause no new entry event.
    window->Control(s("DBHL"))->setFocus();
    module->TALeistung->Edit();
    // With the tariff cleared the name box may appear, since there is no tariff yet that fixes the
    // name.
    module->TALeistung->FieldByName(s("TARIF"))->Clear();
    tarBez->setFocus();
    EXPECT_TRUE(fcTarbez->isVisible());
    module->TALeistung->Cancel();
}

// ------------------------------------------------------------------------------------------ item remark

// The notes of the property, as the documents subsystem's module gives them.
class TLeistungNotizen : public TDMVaterMaster
{
public:
    // Reads the notes of one property through the parameter NUMMER. DATENSATZ is among the columns
    // because it tells to which item a note belongs.
    explicit TLeistungNotizen(QObject* owner) : TDMVaterMaster(owner)
    {
        TAMaster->SetSelectSQL(s("SELECT ID, OBJEKT, DATENSATZ, INHALT FROM NOTIZ WHERE OBJEKT = :NUMMER ORDER BY ID"));
    }
    void GetNewNummer(QVariant&) override {}
};

// The button shows whether the current item has a note. The note is tied to the plan row 71991, so
// the first item must show none although it belongs to the same property.
TEST_F(ObjektLeistungTabTest, TheRemarkButtonOfAnItemShowsItsPlanRowsNote)
{
    execute("DELETE FROM NOTIZ WHERE ID = 71970");
    execute("INSERT INTO NOTIZ (ID, OBJEKT, DATENSATZ, INHALT, QUITTIERT) VALUES (71970, 'P1', 71991, 'Leiter', 'N')");
    RegisterModuleClass(s("TDMNotiz"), [](QObject* owner) -> TDMModuleVater* { return CreateDataModule<TLeistungNotizen>(owner); });
    openLeistung();
    // The module class is needed only while the window opens. Taking it out at once keeps later
    // windows from finding it, even if a check below ends this test early.
    UnregisterModuleClass(s("TDMNotiz"));
    auto* bem = window->findChild<TZPBemerkButton*>(s("BemLeistung"));
    ASSERT_NE(bem, nullptr);
    window->SRNotiz()->SetActive(true);
    const struct
    {
        int planleistung;
        bool notiz;
    } faelle[] = {{71990, false}, {71991, true}};
    for (const auto& f : faelle) {
        ASSERT_TRUE(module->TALeistung->Locate(s("PLANLEISTUNG"), f.planleistung));
        // The button is told to look again after each move of the list, so key and mark are
        // compared for the item just chosen.
        bem->UpdateState();
        EXPECT_EQ(bem->KeyValue().toInt(), f.planleistung);
        EXPECT_EQ(bem->Remark(), f.notiz) << f.planleistung;
    }
    execute("DELETE FROM NOTIZ WHERE ID = 71970");
}

} // namespace

// The clerk types a tariff's number into an item's tariff box: the box takes the keys (its edit was off
// while the item panel had no record yet) and the item gets the tariff.
TEST_F(ObjektLeistungTabTest, ATariffNumberTypedIntoAnItemGivesTheItemThatTariff)
{
    execute("DELETE FROM TARIF WHERE TARIFNR = 'KS2'");
    // The new tariff is marked as active and as meant for services, so that the box can offer it.
    execute(
        "INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, FUERLEISTUNG, AKTIVIERT) VALUES ('KS2', "
        "'Kehrung Zwei', 'TFFTFFTFFTFF', 1, 'J', 'J')");
    openLeistung();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* fcTarNr = window->findChild<TZPDBLookupCombo*>(s("FCTarNr"));
    ASSERT_NE(fcTarNr, nullptr);
    window->Control(s("DBTarNr"))->setFocus();
    ASSERT_TRUE(fcTarNr->isVisible());
    // Entering the plain field hands the focus on to the edit inside the floating box. The keys go
    // to whatever has the focus, so this is checked before any are sent.
    ASSERT_EQ(QApplication::focusWidget(), fcTarNr->InnerEdit());
    EXPECT_TRUE(fcTarNr->InnerEdit()->isEnabled());
    // The box shows the item's present tariff KS1. It is selected, so that typing replaces it
    // instead of making "KS1KS2".
    qobject_cast<QLineEdit*>(fcTarNr->InnerEdit())->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), s("KS2"));
    EXPECT_EQ(fcTarNr->Text(), s("KS2"));
    // Leaving the box with Tab is what takes the typed number over into the item; until then only
    // the box holds it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(feld("TARIF"), s("KS2"));
    // The edit is dropped before the tariff is deleted, so the stored item keeps KS1 and never
    // points to KS2.
    module->TALeistung->Cancel();
    execute("DELETE FROM TARIF WHERE TARIFNR = 'KS2'");
}
