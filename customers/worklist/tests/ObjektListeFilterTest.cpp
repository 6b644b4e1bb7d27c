// The filter pages of the work list against the work list fixture: control states become the
// conditions of FLTMaster and the list opens with the expected properties; the pages are driven
// headless through their widgets and a screenshot of each page goes to build/screenshots/.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FrameObjektListeFilter.h"
#include "customers/worklist/ZeitraumKalender.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "shell/core/TMMRuvexa.h"
#include "shell/windows/FormColor.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameSelektion.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QToolBox>
#include <functional>
#include <memory>

namespace {

// What the filter pages need beyond the list fixture: two firms, employees on different routes,
// search codes, inspection years and kinds (one kind is an apostrophe) and a payment kind.
const char* const kFilterFixture[] = {
    "UPDATE OBJEKT_JAHR SET FIRMA = 1, MITARBEITER = 'A', KEHRKUNDE = 'J', WUNSCHTAG = 3, MODUS = 3 WHERE ID "
    "= 7001",
    "UPDATE OBJEKT_JAHR SET FIRMA = 2, MITARBEITER2 = 'A', KEHRKUNDE = 'N', WUNSCHTAG = NULL, MODUS = 12 "
    "WHERE ID = 7002",
    "UPDATE OBJEKT SET SUCHCODE = 'ABC*', FBJAHR = 2024, FBART = '''' WHERE NUMMER = 'L1'",
    "UPDATE OBJEKT SET SUCHCODE = 'ABCX', FBJAHR = 2025, FBART = 'H' WHERE NUMMER = 'L2'",
    "UPDATE KUNDE SET ZAHLUNGSART = '1' WHERE NUMMER = 'K2'",
    "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, LFDNR, BEZEICHNUNG, JAHRESMODUS, KEHRUNGPLAN) VALUES "
    "(7902, 'L2', 'K2', 1, 'Ofen''s Rohr', 2, 'TFFFFFFFFFFF')",
    "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, STK, GM) VALUES (7902, 7902, 2026, "
    "'K9', "
    "'TFFFFFFFFFFF', 1, 30)",
    "UPDATE KEHRBUCH SET AKTIVIERT = 'J'",
    "DELETE FROM MANGEL",
    "INSERT INTO MANGEL (ID, OBJEKT, NUMMER, ERLEDIGTID, STATUS, BEANSTANDUNG, WARNDATUM) VALUES "
    "(7401, 'L1', 'M1', 7801, 2, 'J', '2026-01-01')",
    "INSERT INTO MANGEL (ID, OBJEKT, NUMMER, ERLEDIGTID, STATUS, BEANSTANDUNG, WARNDATUM) VALUES "
    "(7402, 'L2', 'M1', 7801, 7, 'J', '2026-01-01')",
    "INSERT INTO MOBILECHANGES (ID, OBJEKT, DATUM, MSG, QUITTIERT) VALUES (300000005, 'L2', '2026-03-02', "
    "'Neu', 'N')",
    "UPDATE FEUERSTAETTE SET ALTANLAGE = 'N', BRENNSTOFFART = 'G', PRUEFPFLICHT = 'J' WHERE ID = 7951",
    "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, ALTANLAGE, BRENNSTOFFART, PRUEFPFLICHT) VALUES "
    "(7952, 'L2', '1', 'N', 'Ö', 'N')",
    "DELETE FROM EMISSION",
    "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ART, OK) VALUES (7961, 'L1', '1', '2026-02-01', "
    "'Abgas''s Messung', 'J')",
    "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM, ART, OK) VALUES (7962, 'L2', '1', '2026-02-02', "
    "'Normal', 'N')",
    // Appointment types, a pool holding L1, a route of L2, a municipality and a mark colour of L1, an
    // inspector of L1's measurement, a defect group of L1's defect and pick-list values.
    "DELETE FROM TERMINTYPEN",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (1, 'Kehrung', 1)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (3, 'Messung', 2)",
    "INSERT INTO TERMINTYPEN (ID, KATEGORIE, SORTNR) VALUES (4, 'Sonstiges', 3)",
    "DELETE FROM POOL WHERE ID = 7",
    "INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (7, 'Pool A')",
    "INSERT INTO POOLOBJEKT (POOLID, OBJEKT) VALUES (7, 'L1')",
    "DELETE FROM ROUTE WHERE ID = 11",
    "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME) VALUES (11, 'R11', 'Route Elf')",
    "UPDATE OBJEKT_JAHR SET ROUTE2 = 11 WHERE ID = 7002",
    "DELETE FROM GEMEINDE WHERE NR = 70101",
    "INSERT INTO GEMEINDE (NR, GEMEINDE) VALUES (70101, 'Innsbruck')",
    "UPDATE OBJEKT SET GEMEINDENR = 70101, KENNFARBE = 255 WHERE NUMMER = 'L1'",
    "DELETE FROM ADRESSBUCH WHERE ID = 5101",
    "DELETE FROM PERSON WHERE ID = 990",
    "INSERT INTO PERSON (ID, NAME1) VALUES (990, 'Huber')",
    "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, VERWENDUNG, AKTIVIERT) VALUES (5101, 990, 'Prüfer "
    "Huber', 2, 'J')",
    "UPDATE EMISSION SET PRUEFER = 5101 WHERE ID = 7961",
    "DELETE FROM MANGELINHALT",
    "DELETE FROM MANGELKATALOG",
    "DELETE FROM MANGELGRUPPE",
    "INSERT INTO MANGELGRUPPE (ID, BEZ) VALUES (3, 'Abgas''anlage')",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, AKTIV) VALUES (1, 'Katalog', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, GRUPPE) VALUES (9001, 1, 'M1', 'Rohr', 3)",
    "UPDATE MANGEL SET MANGELID = 9001",
    "DELETE FROM EINGABE WHERE ID BETWEEN 9101 AND 9105",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9101, 'Abgasmessung', 46)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9102, 'Kontrolle', 5)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9103, 'Holz', 40)",
    "INSERT INTO EINGABE (ID, WERT, TYP) VALUES (9104, 'Wohnhaus', 18)",
};

using Setter = std::function<void(TFRObjektListeFilter&)>;

// One row of the tables that run() works through. set receives a fresh frame whose automatic
// filtering is off, so it can touch several controls without a load in between; the two expected
// texts are compared after the single load that follows.
struct FilterCase
{
    const char* name;
    Setter set;
    // Plain pointers, here and in rows: a case built from a std::string passes c_str(), so that
    // string has to be declared before the table and stay unchanged until the loop over the cases
    // is done.
    const char* conditions; // the condition texts of FLTMaster joined by " | "
    // An empty text means an open list without rows, which rows() keeps apart from the "-" of a
    // closed one; a filter that is accepted but matches nothing thus cannot pass for a refused
    // one.
    const char* rows;       // the listed properties, "-" for a refused filter
};

} // namespace

// Gives each test two properties, L1 and L2, whose data differ in the filtered columns, a fresh
// data module and global hooks that record messages. Because the two differ, the listed numbers
// show whether a condition was really evaluated, while the text comparison shows how it was
// written. The tables of cases go through run(); tests about signals, the number of loads or
// widget states drive a frame directly.
class ObjektListeFilterTest : public CustomerDatabaseTest
{
public:
    // Creating the table belongs to the suite and not to SetUp, since a second CREATE TABLE of the
    // same name in one database would fail. It has to follow the base call, because it already
    // works on temp.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // The list fixture empties the write log of the module tests.
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    // Owner of the data module: dm below is a bare pointer that is valid from the end of SetUp
    // until owner.reset() in TearDown.
    std::unique_ptr<QObject> owner;
    TDMObjektListe* dm = nullptr;
    // Both message hooks append here, dialogs as well as filter messages, so a test sees one list
    // in the order of arrival.
    QStringList messages;

    // The order matters: the base call comes first, kObjektListeFixture brings the rows, and
    // kFilterFixture then changes some of them, for example OBJEKT_JAHR 7001 and 7002. The hooks
    // are set before the data module is created, so whatever it reads or reports while starting
    // already meets the fixed answers.
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture) execute(sql);
        for (const char* sql : kFilterFixture) execute(sql);
        // Option number 1 reads "2026" and other numbers read as empty. The same year goes to
        // SetListParam below, and it is the year in expected texts such as Get_Kehrung(O.Nummer,
        // 2026) and the bounds 01.01.2026 to 31.12.2026.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
        // The program's time stands still at 15 March 2026, 10:00. TZeitraumKalender starts from
        // QDate::currentDate() instead, so the tests that compare a period set its dates
        // themselves.
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        SetDatabaseTaskRunner([](const QStringList&) {});
        // Answers a dialog with mrOk at once and keeps its text; a real dialog would wait for a
        // user and stop the headless run.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
        SetFilterMessageFunction([this](const QString& text) { messages << text; });
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMObjektListe>(owner.get());
        dm->SetListParam(1, 2026);
    }
    void TearDown() override
    {
        // The data module goes first, while the database and the hooks it may use still exist. The
        // hooks are cleared next because two of them capture this fixture, which ends with the
        // test.
        owner.reset();
        SetFilterMessageFunction(nullptr);
        SetMessageDlgFunction(nullptr);
        SetDatabaseTaskRunner(nullptr);
        SetProgramClock(nullptr);
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // Builds a new frame on the same dm: the controls start from their presets, while what the
    // module remembers, such as ListenSection, outlives the frame. The two added entries give the
    // employee boxes something to choose; of "A - Anton" the conditions use the letter A.
    std::unique_ptr<TFRObjektListeFilter> frame()
    {
        auto f = std::make_unique<TFRObjektListeFilter>(dm);
        f->EDMitarbeiter->addItem(s("A - Anton"));
        f->EDTMitarbeiter->addItem(s("A - Anton"));
        return f;
    }
    // Joins the texts in the order in which the filter holds them, so a comparison also pins that
    // order. In the defects case with a pool, for example, the page's own condition comes before
    // that of the object filter panel.
    QString conditions() const
    {
        QStringList texts;
        for (const auto& c : dm->FLTMaster->Conditions().items()) texts << c.text;
        return texts.join(s(" | "));
    }
    QString rows() const
    {
        // Asked first, because a refused filter leaves the list closed and there is no row to
        // walk.
        if (!dm->TAMaster->Active()) return s("-");
        QStringList objekte;
        // Walks the cursor to the end, so a test that cares about the current row has to position
        // it again afterwards. The numbers come in the list's own order, which the expected texts
        // therefore pin as well.
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            objekte << dm->TAMaster->FieldByName(s("OBJEKT"))->AsString();
        return objekte.join(u',');
    }
    // Sets the controls with automatic filtering off, then switches it on, which loads.
    void run(const FilterCase& c)
    {
        // Names the failing case in the report, since the expectations below are shared by the
        // tables.
        SCOPED_TRACE(c.name);
        auto f = frame();
        // With filtering on, the frame could load after a single control change, and a half-set
        // state could leave a message or a list behind that the expectations would take for the
        // result.
        f->SetAutoFilter(false);
        c.set(*f);
        // Drops what arrived while the controls were being set; from here on the list holds the
        // messages of the one load alone.
        messages.clear();
        f->SetAutoFilter(true);
        EXPECT_EQ(conditions(), QString::fromUtf8(c.conditions));
        EXPECT_EQ(rows(), QString::fromUtf8(c.rows));
        // A refusal has to be reported with exactly this text, though other messages may stand
        // beside it; an accepted filter must stay silent. Without the second branch a case could
        // list the right rows and still trouble the user with a message.
        if (QString::fromLatin1(c.rows) == s("-"))
            EXPECT_TRUE(messages.contains(s("Mindestens eine Filtereinstellung ist ungültig!\r\nBitte kontrollieren "
                                            "sie die Einstellungen und löschen sie ggf. den Filter!")));
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
};

// The cases choose no page, so they run on the one a new frame starts with, whose conditions come
// from FilterAllgemein. Tri-state boxes are tried both ticked and unticked, because these give
// opposite conditions, while the grey start state gives none.
TEST_F(ObjektListeFilterTest, GeneralPageControlsBecomeConditions)
{
    // Takes a pointer to the member instead of a box, because no frame exists yet when the table
    // is built; run() supplies the frame later.
    const auto tri = [](QCheckBox* TFRObjektListeFilter::*box, Qt::CheckState state) {
        return [box, state](TFRObjektListeFilter& f) { (f.*box)->setCheckState(state); };
    };
    // Employee and group form one condition together, so both boxes are set. In the data A is the
    // first employee of 7001 and the second employee of 7002, which is why "Hauptroute" gives L1,
    // "Nebenroute" gives L2 and "Alle" gives both.
    const auto mitarbeiter = [](const char* gruppe) {
        return [gruppe](TFRObjektListeFilter& f) {
            f.EDMitarbeiter->setCurrentText(s("A - Anton"));
            f.EDMitarbeiterGruppe->setCurrentText(QString::fromUtf8(gruppe));
        };
    };
    // Wrong input ends in two ways here. The firm box loses a text such as 1' OR 'x and the list
    // opens without that condition, while a billing mode of x' leaves the list closed. Entries are
    // reduced to their key: " 1" becomes '1', "12 - Jährlich" becomes '12', payment entry 1 stands
    // for '0' and entry 2 for '1'.
    const FilterCase cases[] = {
        {"nothing set", [](TFRObjektListeFilter&) {}, "", "L1,L2"},
        {"firm", [](TFRObjektListeFilter& f) { f.EDFirma->setText(s(" 1")); }, "(O.FIRMA='1')", "L1"},
        {"firm not a number is cleared", [](TFRObjektListeFilter& f) { f.EDFirma->setText(s("1' OR 'x")); }, "",
         "L1,L2"},
        {"employee all routes", mitarbeiter("Alle"), "O.Mitarbeiter='A' OR O.Mitarbeiter2='A' OR O.Mitarbeiter3='A'",
         "L1,L2"},
        {"employee main route", mitarbeiter("Hauptroute"), "O.Mitarbeiter='A'", "L1"},
        {"employee second route", mitarbeiter("Nebenroute"), "O.Mitarbeiter2='A'", "L2"},
        {"employee group not in the list", mitarbeiter("Irgendwo"), "", "L1,L2"},
        {"sweep customer ticked", tri(&TFRObjektListeFilter::CBKehrkunde, Qt::Checked), "(O.KEHRKUNDE='J')", "L1"},
        {"sweep customer unticked", tri(&TFRObjektListeFilter::CBKehrkunde, Qt::Unchecked), "not (O.KEHRKUNDE='J')",
         "L2"},
        {"e-mail invoice ticked", tri(&TFRObjektListeFilter::CBEmailRech, Qt::Checked),
         "(EXISTS (Select * FROM Kunde K JOIN Person P ON P.ID=K.Person WHERE K.Nummer=O.Kunde AND "
         "bin_and(P.EMAILPERMISSION,129)>0))",
         "L1"},
        {"e-mail invoice unticked", tri(&TFRObjektListeFilter::CBEmailRech, Qt::Unchecked),
         " NOT (EXISTS (Select * FROM Kunde K JOIN Person P ON P.ID=K.Person WHERE K.Nummer=O.Kunde AND "
         "bin_and(P.EMAILPERMISSION,129)>0))",
         "L2"},
        {"billing mode", [](TFRObjektListeFilter& f) { f.EDModus->setCurrentText(s("12 - Jährlich")); },
         "(O.MODUS='12')", "L2"},
        {"billing mode typed not a number", [](TFRObjektListeFilter& f) { f.EDModus->setCurrentText(s("x'")); }, "",
         "-"},
        {"payment by transfer form", [](TFRObjektListeFilter& f) { f.EDZahlungsart->setCurrentIndex(1); },
         "(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.Zahlungsart='0'))", "L1"},
        {"payment by direct debit", [](TFRObjektListeFilter& f) { f.EDZahlungsart->setCurrentIndex(2); },
         "(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.Zahlungsart='1'))", "L2"},
    };
    for (const FilterCase& c : cases) run(c);
}

// Covers the boxes of the object filter panel. The cases stay on the start page, which adds no
// condition while its controls are untouched, so the expected texts show the panel's part alone.
TEST_F(ObjektListeFilterTest, ObjectPanelControlsBecomeConditions)
{
    // Uses setText, which emits no editingFinished; the value reaches the filter through the load
    // that run() starts at the end.
    const auto text = [](QLineEdit* TFRObjektListeFilter::*edit, const char* value) {
        return [edit, value](TFRObjektListeFilter& f) { (f.*edit)->setText(QString::fromUtf8(value)); };
    };
    // The preferred day box has two special numbers: 0 asks for an empty column and 9 for a filled
    // one, while 3 is compared as a value. The sweeps box turns 4-5 into the two tests >= 4 and <=
    // 5, and a single 4 into = 4. Letters are dropped, so x4-5y gives the same as 4-5, but x-y
    // leaves no digit for either bound and is refused.
    const FilterCase cases[] = {
        {"object range", text(&TFRObjektListeFilter::EDOVon, "L2"), "(O.OBJEKT>='L2')", "L2"},
        {"object with an apostrophe is refused", text(&TFRObjektListeFilter::EDOBis, "L'1"), "", "-"},
        {"no preferred day", text(&TFRObjektListeFilter::EDKehrtag, "0"), "(O.WUNSCHTAG IS NULL )", "L2"},
        {"any preferred day", text(&TFRObjektListeFilter::EDKehrtag, "9"), "not (O.WUNSCHTAG IS NULL )", "L1"},
        {"preferred day", text(&TFRObjektListeFilter::EDKehrtag, "3"), "(O.WUNSCHTAG='3')", "L1"},
        {"preferred day not a number", text(&TFRObjektListeFilter::EDKehrtag, "3 OR 1=1"), "", "-"},
        {"search code two asterisks", text(&TFRObjektListeFilter::EDOSuchcode, "A*C*"), "(O.Suchcode LIKE 'A%C*')",
         "L1"},
        {"search code not matching",
         [](TFRObjektListeFilter& f) {
             // Just the first asterisk becomes %, so A*C* is searched as A%C* with a literal
             // asterisk at the end. L1 has the code ABC* and matches, L2 has ABCX and does not;
             // the negated case therefore lists L2.
             f.EDOSuchcode->setText(s("A*C*"));
             // The negated condition also accepts IS NULL, because NOT LIKE on a Null column is
             // unknown in SQL and would drop the properties without a search code.
             f.CBOSuchcodeNicht->setChecked(true);
         },
         "(O.Suchcode IS NULL OR O.Suchcode NOT LIKE 'A%C*')", "L2"},
        {"search code with an apostrophe", text(&TFRObjektListeFilter::EDOSuchcode, "A'*"),
         "(O.Suchcode LIKE 'A''%')", ""},
        {"sweeps range", text(&TFRObjektListeFilter::EDOAnzahl, "4-5"),
         "(((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) >= 4) AND ((Select Anzahl FROM "
         "Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) <= 5))",
         ""},
        {"sweeps one number", text(&TFRObjektListeFilter::EDOAnzahl, "4"),
         "((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) = 4)", ""},
        {"sweeps letters dropped", text(&TFRObjektListeFilter::EDOAnzahl, "x4-5y"),
         "(((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) >= 4) AND ((Select Anzahl FROM "
         "Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) <= 5))",
         ""},
        {"sweeps one", text(&TFRObjektListeFilter::EDOAnzahl, "1"),
         "((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL)) = 1)", "L2"},
        {"sweeps without digits", text(&TFRObjektListeFilter::EDOAnzahl, "x-y"), "", "-"},
    };
    for (const FilterCase& c : cases) run(c);
}

// Tries the filters that work with a stored key, a colour or keywords, and then two things a table
// of cases cannot show: that the panel's conditions open a list on each of the pages, and that
// changes of pool and colour are signalled.
TEST_F(ObjektListeFilterTest, ObjectPanelLookupsColourAndKeywords)
{
    // findText answers -1 for a missing entry and the box then has no selection, so an entry that
    // was not filled from the database shows up as a missing condition.
    const auto choose = [](QComboBox* TFRObjektListeFilter::*box, const char* text) {
        return [box, text](TFRObjektListeFilter& f) {
            (f.*box)->setCurrentIndex((f.*box)->findText(QString::fromUtf8(text)));
        };
    };
    // Changes the page before the controls, since the page decides which builder adds its
    // conditions at the load.
    const auto onPage = [](int index, Setter then) {
        return [index, then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(index);
            then(f);
        };
    };
    const char* const pool =
        "(EXISTS (SELECT * FROM Poolobjekt PO WHERE PO.Objekt=O.Objekt AND PO.PoolID=7))";
    // A std::string because the text is put together at run time; it has to outlive the table,
    // which keeps its c_str(). The pool is appended last, as the page's subquery comes first in
    // FLTMaster.
    const std::string mangelPool =
        "EXISTS (SELECT * FROM Mangel M  WHERE ((M.Objekt=O.Objekt) AND ((M.ParteiID=OB.ParteiID) OR "
        "(M.ParteiID IS "
        "NULL AND OB.ParteiID IS NULL))) AND M.ErledigtID IS NOT NULL AND M.Behebungsdatum IS NULL AND "
        "M.Beanstandung='J' AND (M.Warndatum < 'now') AND (M.Status<7 OR M.Status IS NULL)) | " +
        std::string(pool);
    // L1 is in pool 7 and has municipality 70101 and colour 255; L2 has route 11 as its second
    // route and no colour. Testing all three route columns is what finds L2, because a test of
    // O.ROUTE alone would miss it.
    const FilterCase cases[] = {
        {"pool", choose(&TFRObjektListeFilter::EDOObjektpool, "Pool A"), pool, "L1"},
        {"pool on the defects page",
         onPage(TFRObjektListeFilter::PageMangel, choose(&TFRObjektListeFilter::EDOObjektpool, "Pool A")),
         mangelPool.c_str(), "L1"},
        {"route on any of the three routes", choose(&TFRObjektListeFilter::EDORoute, "R11 - Route Elf"),
         "O.ROUTE=11 OR O.ROUTE2=11 OR O.ROUTE3=11", "L2"},
        {"municipality", choose(&TFRObjektListeFilter::EDOGemeinde, "70101 - Innsbruck"),
         "(O.GEMEINDENR='70101')", "L1"},
        {"no mark colour", [](TFRObjektListeFilter& f) { f.CBFarbe->setChecked(true); },
         "(O.Kennfarbe IS NULL )", "L2"},
        {"mark colour",
         [](TFRObjektListeFilter& f) {
             // The colour alone filters nothing, as a later case shows; the box switches the
             // condition on. With the box ticked and no colour set, the condition asks for
             // properties without a mark instead.
             f.SetKennfarbe(255);
             f.CBFarbe->setChecked(true);
         },
         "(O.Kennfarbe='255')", "L1"},
        {"mark colour chosen but filtering off", [](TFRObjektListeFilter& f) { f.SetKennfarbe(255); }, "",
         "L1,L2"},
        {"keyword", [](TFRObjektListeFilter& f) { f.FRSelektion->SetSelection(s("AB;")); },
         "(SELEKTION CONTAINING 'AB;')", "L1"},
        {"keyword with an apostrophe",
         [](TFRObjektListeFilter& f) { f.FRSelektion->SetSelection(s("A'B;")); },
         "(SELEKTION CONTAINING 'A''B;')", ""},
    };
    for (const FilterCase& c : cases)
        run(c);

    // The keyword, route and municipality conditions hold on the list of every page.
    for (int page = 0; page < TFRObjektListeFilter::PageDiverses + 1; ++page) {
        // PageDiverses is the last value of the enum, so the loop reaches all page indexes; the
        // trace names the one that failed.
        SCOPED_TRACE(page);
        auto g = frame();
        g->SetAutoFilter(false);
        g->NavPanel->setCurrentIndex(page);
        g->FRSelektion->SetSelection(s("AB;"));
        // Entry 0 is the empty one in front, so 1 is the first route read from the database.
        g->EDORoute->setCurrentIndex(1);
        g->EDOGemeinde->setCurrentIndex(g->EDOGemeinde->findText(s("70101 - Innsbruck")));
        g->EDOObjektpool->setCurrentIndex(g->EDOObjektpool->findText(s("Pool A")));
        g->CBFarbe->setChecked(true);
        messages.clear();
        g->SetAutoFilter(true);
        // Rows are not compared, because the filters exclude each other: the pool holds L1, whose
        // colour is 255, while the ticked colour box without a colour asks for properties without
        // a mark. What counts is that the joined select is accepted and opens.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(dm->TAMaster->Active());
    }

    // The pool of the last load is kept for removing lines from it, and reported when it changes.
    auto f = frame();
    // Automatic filtering is on in a new frame, so from here on a changed choice loads by itself,
    // and the spy records what is reported with it.
    QSignalSpy pools(f.get(), &TFRObjektListeFilter::FilterPoolChanged);
    f->EDOObjektpool->setCurrentIndex(f->EDOObjektpool->findText(s("Pool A")));
    EXPECT_EQ(f->FilterPool(), QVariant(7));
    // Entry 0 is the empty one, so the pool becomes Null again, and this change back has to be
    // reported as a second signal.
    f->EDOObjektpool->setCurrentIndex(0);
    EXPECT_TRUE(f->FilterPool().isNull());
    // An assertion and not an expectation: without a signal, at(0) below would reach outside the
    // spy's list.
    ASSERT_EQ(pools.count(), 2);
    EXPECT_EQ(pools.at(0).at(0), QVariant(7));
    // A new mark colour filters at once and is reported.
    QSignalSpy farben(f.get(), &TFRObjektListeFilter::KennfarbeChanged);
    // Ticked while no colour is set, which asks for properties without a mark. The colour set next
    // has to reload on its own, since no other control changes before the rows are read; going
    // back to Null brings L2 back in the same way.
    f->CBFarbe->setChecked(true);
    f->SetKennfarbe(255);
    EXPECT_EQ(farben.count(), 1);
    EXPECT_EQ(rows(), s("L1"));
    f->SetKennfarbe(QVariant());
    EXPECT_TRUE(f->Kennfarbe().isNull());
    EXPECT_EQ(rows(), s("L2"));
}

// Checks the controls that are frames of their own or are filled from the database: first what
// they add to the select, then what a new frame offers in its lists.
TEST_F(ObjektListeFilterTest, MonthFramesTypeFramesAndPickLists)
{
    // For the sweep texts the state picks the letter that is searched at the month's place, T when
    // ticked and F when unticked. For the sweep appointments of the route page it chooses between
    // EXISTS and NOT EXISTS instead.
    const auto monate = [](TFRMonate* TFRObjektListeFilter::*frame, int page, int monat,
                           Qt::CheckState state) {
        return [frame, page, monat, state](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(page);
            (f.*frame)->Monat(monat)->setCheckState(state);
        };
    };
    const auto onPage = [](int index, Setter then) {
        return [index, then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(index);
            then(f);
        };
    };
    // A sweep text has twelve places, one per month, and _ in LIKE stands for exactly one
    // character. October is the tenth place, hence nine _, the T and two more _; the May case has
    // its F in the fifth place.
    const std::string leistungOktober = "EXISTS (SELECT * FROM VW_Leistung L WHERE ((L.Jahr=:Jahr) AND "
                                        "(L.Objekt=O.Objekt))  AND L.Kehrung LIKE "
                                        "'_________T__' AND L.Aktiviert='J' )";
    // The box holds the group's name, but the condition uses its ID: "Abgas'anlage" is row 3 of
    // MANGELGRUPPE. The apostrophe of the name thus stays out of this condition, and an unknown
    // name such as "Dach", for which there is no ID, is refused instead of being ignored.
    const std::string mangelGruppe =
        "EXISTS (SELECT * FROM Mangel M  LEFT JOIN Mangelinhalt K ON M.MangelID=K.ID WHERE "
        "((M.Objekt=O.Objekt) AND "
        "((M.ParteiID=OB.ParteiID) OR (M.ParteiID IS NULL AND OB.ParteiID IS NULL)))  AND K.Gruppe = 3 AND "
        "M.ErledigtID IS NOT NULL AND M.Behebungsdatum IS NULL AND M.Beanstandung='J' AND (M.Warndatum < "
        "'now') AND "
        "(M.Status<7 OR M.Status IS NULL))";
    const FilterCase cases[] = {
        {"planned sweep in October", monate(&TFRObjektListeFilter::FRKehrmonate, 0, 10, Qt::Checked),
         "((Select Kehrung FROM Get_Kehrung(O.Nummer, 2026)) LIKE '_________T__')", "L1"},
        {"no done sweep in May", monate(&TFRObjektListeFilter::FRKehrmonateErledigt, 0, 5, Qt::Unchecked),
         "((Select Kehrung FROM Get_KehrungErledigt(O.Nummer, 2026)) LIKE '____F_______')", "L2"},
        {"services swept in October",
         monate(&TFRObjektListeFilter::FRLMonate, TFRObjektListeFilter::PageLeistung, 10, Qt::Checked),
         leistungOktober.c_str(), "L1"},
        {"sweep appointments in April",
         monate(&TFRObjektListeFilter::FRKehrtermine, TFRObjektListeFilter::PageRoute, 4, Qt::Checked),
         "EXISTS (SELECT * FROM Termin TX WHERE TX.Objekt=O.Nummer AND TX.Jahr=O.JAHR AND TX.Monat=4)", "L1"},
        {"no sweep appointment in April",
         monate(&TFRObjektListeFilter::FRKehrtermine, TFRObjektListeFilter::PageRoute, 4, Qt::Unchecked),
         "NOT EXISTS (SELECT * FROM Termin TX WHERE TX.Objekt=O.Nummer AND TX.Jahr=O.JAHR AND TX.Monat=4)",
         "L2"},
        {"appointments without sweeps",
         onPage(TFRObjektListeFilter::PageTermin,
                [](TFRObjektListeFilter& f) {
                    // Entry 1 is the first type of the database, the one with ID 1. The condition
                    // names the types that are left, 3 and 4, and not the one that was unticked.
                    f.FRTermintypTag->LBTermintyp->item(1)->setCheckState(Qt::Unchecked);
                }),
         "(O.Termintyp IN (3,4))", ""},
        {"appointments not of a status",
         onPage(TFRObjektListeFilter::PageTermin,
                [](TFRObjektListeFilter& f) {
                    // The condition compares the number of the status and not its caption:
                    // "Erledigt" becomes '101'. The second box then wraps the same condition in
                    // not (...).
                    f.FRTermintypTag->CBStatus->setCurrentIndex(
                        f.FRTermintypTag->CBStatus->findText(s("Erledigt")));
                    f.FRTermintypTag->CBStatusNicht->setChecked(true);
                }),
         "not (O.StatusID='101')", ""},
        {"inspector",
         onPage(TFRObjektListeFilter::PageMessung,
                [](TFRObjektListeFilter& f) {
                    // The shown name just leads to the item data: the condition carries the
                    // address-book ID 5101, which kFilterFixture enters in L1's measurement 7961.
                    // The bounds of the year stay in place beside it.
                    f.EDMPruefer->setCurrentIndex(f.EDMPruefer->findText(s("Prüfer Huber")));
                }),
         "EXISTS (SELECT * FROM Emission EM WHERE (EM.Objekt=O.Objekt)  AND (EM.Pruefer=5101) AND "
         "EM.Datum>='01.01.2026' AND EM.Datum<='31.12.2026' )",
         "L1"},
        {"defect group by its name",
         onPage(TFRObjektListeFilter::PageMangel,
                [](TFRObjektListeFilter& f) { f.EDMGruppe->setText(s("Abgas'anlage")); }),
         mangelGruppe.c_str(), "L1"},
        {"defect group unknown",
         onPage(TFRObjektListeFilter::PageMangel,
                [](TFRObjektListeFilter& f) { f.EDMGruppe->setText(s("Dach")); }),
         "", "-"},
    };
    for (const FilterCase& c : cases)
        run(c);

    auto f = frame();
    // The pick lists come from the database.
    const auto liste = [](QLineEdit* e) {
        // Answers an empty list for a box without a completer, so a missing pick list fails the
        // comparison instead of crashing the test.
        return e->completer() ? qobject_cast<QStringListModel*>(e->completer()->model())->stringList()
                              : QStringList();
    };
    // The four EINGABE rows differ in TYP (46, 5, 40 and 18), and a box has to offer its own value
    // alone; without the restriction to the type the values of the others would appear as well.
    EXPECT_EQ(liste(f->EDMArt), QStringList{s("Abgasmessung")});
    EXPECT_EQ(liste(f->EDMAnlass), QStringList{s("Kontrolle")});
    EXPECT_EQ(liste(f->EDKategorie), QStringList{s("Holz")});
    EXPECT_EQ(liste(f->EDOObjekttyp), QStringList{s("Wohnhaus")});
    EXPECT_EQ(liste(f->EDMKatalog), QStringList{s("M1")});
    EXPECT_EQ(liste(f->EDMGruppe), QStringList{s("Abgas'anlage")});
    // The type frames list the types of the database; the tasks page starts without the sweeps.
    ASSERT_EQ(f->FRTermintypTag->LBTermintyp->count(), 4);
    // Three types but four entries: entry 0 stands in front of them, so the types start at 1 and
    // "Messung", with SORTNR 2, is entry 2. The count is asserted first because item(2) answers
    // null in a shorter list.
    EXPECT_EQ(f->FRTermintypTag->LBTermintyp->item(2)->text(), s("Messung"));
    // findText gives -1 for a missing text, so > 0 demands that the status is offered and that it
    // is not the first entry.
    EXPECT_EQ(f->FRTermintypTag->CBStatus->findText(s("Verweigert")) > 0, true);
    EXPECT_EQ(f->FRTermintypAufgaben->GetTermintypenIn(), s("(3,4)"));
}

// Follows one frame through several stages that build on each other, so the steps cannot be
// reordered freely. Some choices made here end in parameters of the select and not in conditions
// of FLTMaster, which is why they are read from TAMaster.
TEST_F(ObjektListeFilterTest, AppointmentFilterAndSingleTypeBecomeParameters)
{
    auto f = frame();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    // Button 1 of the appointment filter arrives as the value 1 of the parameter ERLEDIGTTYP; it
    // adds no condition text.
    f->FRTermintypTag->RBFilter.at(1)->click();
    EXPECT_EQ(dm->TAMaster->FindParam(s("ERLEDIGTTYP"))->Value().toInt(), 1);
    // "Durchgeführt" offers the open steps; "R" adds its condition.
    f->FRTermintypTag->RBOffenSchritt.at(3)->click();
    EXPECT_EQ(conditions(), s("bin_and(BEARBEITUNGSSTATUS, 16) IS DISTINCT FROM 16"));
    EXPECT_TRUE(dm->TAMaster->Active());

    // The appointment filter chooses open or done appointments of the period (rows coloured by their
    // type, as the window presets on this page, so that no work-state filter hides them).
    dm->TermintypFarbe = true;
    // Start first, then end: 1 to 30 April stays within the limit of 31 days. L1 has an
    // appointment in this month that belongs to the third choice of RBFilter, so it is missing
    // here, appears after at(2) and disappears again when entry 1 of the types is unticked.
    f->EDTVonDatum->setDate(QDate(2099, 4, 1));
    f->EDTBisDatum->setDate(QDate(2099, 4, 30));
    EXPECT_EQ(rows(), s(""));
    f->FRTermintypTag->RBFilter.at(2)->click();
    EXPECT_EQ(rows(), s("L1"));
    f->FRTermintypTag->LBTermintyp->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(rows(), s(""));

    // "Fällig+nicht geplant" allows one type: two ticked types are unticked, a new tick is the only one.
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageAufgaben);
    // The page starts with the types 3 and 4 ticked. This list takes its type from the single
    // parameter TETYP, so the choice of two is cleared and TETYP is Null until one type is ticked.
    f->RBAufgabenPlus->click();
    EXPECT_EQ(f->FRTermintypAufgaben->GetCheckedTermintypen(), QString());
    EXPECT_TRUE(dm->TAMaster->FindParam(s("TETYP"))->Value().isNull());
    f->FRTermintypAufgaben->LBTermintyp->item(2)->setCheckState(Qt::Checked);
    // Ticking entry 3 (ID 4) has to take the tick from entry 2 (ID 3) again; the later choice
    // remains, as "4;" and as the value 4 of TETYP.
    f->FRTermintypAufgaben->LBTermintyp->item(3)->setCheckState(Qt::Checked);
    EXPECT_EQ(f->FRTermintypAufgaben->GetCheckedTermintypen(), s("4;"));
    EXPECT_EQ(dm->ListenSection(), s("FaelligUndNichtGeplant"));
    EXPECT_EQ(dm->TAMaster->FindParam(s("TETYP"))->Value().toInt(), 4);
    // The status box belongs to the done tasks only.
    EXPECT_TRUE(f->FRTermintypAufgaben->PAStatus->isHidden());
    f->RBDurchgefuehrte->click();
    // isHidden is asked instead of isVisible, because this frame is not shown and isVisible would
    // be false for a box that is switched on, too.
    EXPECT_FALSE(f->FRTermintypAufgaben->PAStatus->isHidden());

    // Leaving a date box reloads only a changed date.
    QSignalSpy loaded(f.get(), &TFRObjektListeFilter::Loaded);
    // Setting this date loads nothing yet, unlike the date boxes of the appointments page. The
    // date is compared when the box is left, which emitting editingFinished imitates; the second
    // signal finds the date of the last reload and does nothing.
    f->EDSonderBisDatum->setDate(QDate(2026, 6, 30));
    EXPECT_EQ(loaded.count(), 0);
    emit f->EDSonderBisDatum->editingFinished();
    EXPECT_EQ(loaded.count(), 1);
    emit f->EDSonderBisDatum->editingFinished();
    EXPECT_EQ(loaded.count(), 1);
}

// Two effects of a load beyond the rows themselves: the cursor goes back to where it was, and the
// months of the work-state colouring are cleared on the appointments page but not on the general
// page.
TEST_F(ObjektListeFilterTest, LoadReturnsToTheRememberedRowAndWorkStateMonthsAreCleared)
{
    auto f = frame();
    f->ListentypGruppe->button(0)->click();
    ASSERT_EQ(rows(), s("L1,L2"));
    // rows() has left the cursor at the end of the list, so it is placed on L2 explicitly, the row
    // that the load has to come back to.
    dm->TAMaster->Last();
    // A checked radio button still emits clicked, so this loads the same list again. A newly
    // opened list starts at its first row, L1; standing on L2 afterwards shows the return to the
    // remembered row.
    f->ListentypGruppe->button(0)->click();
    EXPECT_EQ(dm->TAMaster->FieldByName(s("OBJEKT"))->AsString(), s("L2"));

    TFRMonate arbeitsstatus;
    // Ticking CBA sets all twelve months at once, as the twelve T further down show. This gives
    // the clearing something to undo.
    arbeitsstatus.CBA->setCheckState(Qt::Checked);
    f->FRAbeitsstatus = &arbeitsstatus;
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageAllgemein);
    f->EDFirma->setText(s("1"));
    // This load runs on the general page and has to leave the months alone. The change to the
    // appointments page below then unticks them, and the module's StatusMonate shows the cleared
    // months as well.
    emit f->EDFirma->editingFinished();
    EXPECT_EQ(arbeitsstatus.GetMonatsString(), s("TTTTTTTTTTTT"));
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    EXPECT_EQ(arbeitsstatus.GetMonatsString(), s("FFFFFFFFFFFF"));
    EXPECT_EQ(dm->StatusMonate(), s("FFFFFFFFFFFF"));
}

// The table compares inspection year and kind. The part after it checks which section the other
// two pages choose, read from the module after the load, because there the page or the period
// picks a different select and not just another condition.
TEST_F(ObjektListeFilterTest, InspectionDiverseAndAppointmentPagesChooseTheirLists)
{
    const auto page = [](int index, Setter then) {
        return [index, then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(index);
            then(f);
        };
    };
    const FilterCase cases[] = {
        {"inspection year",
         page(TFRObjektListeFilter::PageFeuerbeschau,
              [](TFRObjektListeFilter& f) {
                  // The box switches the condition on and the text gives its value, so a case sets
                  // both. L1 has the year 2024 and L2 has 2025, so the plain case lists L1 and the
                  // negated one L2.
                  f.CBFBAnzJahr->setChecked(true);
                  f.EDFBJahr->setText(s("2024"));
              }),
         "O.FBJAHR='2024'", "L1"},
        {"inspection year not",
         page(TFRObjektListeFilter::PageFeuerbeschau,
              [](TFRObjektListeFilter& f) {
                  f.CBFBAnzJahr->setChecked(true);
                  // The negated form needs its own IS NULL branch: in SQL a comparison with <> is
                  // unknown for a Null column, so properties without a year would drop out of a
                  // list that asks for "not 2024".
                  f.CBJahrNicht->setChecked(true);
                  f.EDFBJahr->setText(s("2024"));
              }),
         "O.FBJAHR IS NULL OR O.FBJahr<>'2024'", "L2"},
        {"inspection kind with an apostrophe",
         page(TFRObjektListeFilter::PageFeuerbeschau,
              [](TFRObjektListeFilter& f) {
                  f.CBFBArt->setChecked(true);
                  // An apostrophe as the whole value is a hard test of the quoting: doubled and
                  // put between quotes it becomes '''' in the select, and L1 has exactly this
                  // kind.
                  f.EDFBArt->setText(s("'"));
              }),
         "O.FBArt=''''", "L1"},
        {"inspection year typed wrong",
         page(TFRObjektListeFilter::PageFeuerbeschau,
              [](TFRObjektListeFilter& f) {
                  f.CBFBAnzJahr->setChecked(true);
                  // A letter inside the year refuses the filter. Dropping it would search for 204
                  // and show an empty list without telling the user why.
                  f.EDFBJahr->setText(s("20x4"));
              }),
         "", "-"},
    };
    for (const FilterCase& c : cases) run(c);

    auto f = frame();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageDiverses);
    EXPECT_EQ(dm->ListenSection(), s("Diverses"));
    // The row number becomes part of the section name, so the order of the entries in LBDiverses
    // has to match the numbering of the sections.
    f->LBDiverses->setCurrentRow(4);
    EXPECT_EQ(dm->ListenSection(), s("Diverses_4"));
    EXPECT_TRUE(dm->TAMaster->Active());

    // A period that starts in another year reads the old appointments.
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    f->EDTVonDatum->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(dm->ListenSection(), s("Termine"));
    EXPECT_EQ(dm->TAMaster->FindParam(s("VONDAT"))->Value().toDate(), QDate(2026, 3, 1));
    // The end moves along: 20 December plus 30 days is 19 January, which makes 31 days with both
    // ends counted. As the end still lies in 2026, it is the start alone that chooses
    // "AlteTermine".
    f->EDTVonDatum->setDate(QDate(2025, 12, 20));
    EXPECT_EQ(dm->ListenSection(), s("AlteTermine"));
    EXPECT_EQ(f->EDTBisDatum->date(), QDate(2026, 1, 19));
    EXPECT_TRUE(dm->TAMaster->Active());
    f->EDTMitarbeiter->setCurrentText(s("A - Anton"));
    // The old appointments keep the employee in the year objects' column.
    EXPECT_EQ(conditions(), s("(O.TerminMitarbeiter='A')"));
    EXPECT_TRUE(dm->TAMaster->Active());
}

// The appointments page chooses its period in the month calendar (a day, Shift stretches it to a
// period of at most 31 days) or, after "Von-Bis-Datum eingeben", in two date boxes; the mobile changes
// page's calendar shows the same period.
TEST_F(ObjektListeFilterTest, TheAppointmentPeriodIsChosenInTheCalendarOrInTheDateBoxes)
{
    auto f = frame();
    f->resize(900, 760);
    // Shown for real, because isVisible is false in a window that is not shown, and the mouse and
    // key events further down need visible controls.
    f->show();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    // Reads the period from the parameters of the select, so a control that showed new dates
    // without a reload would be noticed.
    const auto periode = [&] {
        return std::pair(dm->TAMaster->FindParam(s("VONDAT"))->Value().toDate(),
                         dm->TAMaster->FindParam(s("BISDAT"))->Value().toDate());
    };
    // Day before month, as in the date texts of the expectations: tage(2, 3, 9, 3) is 2 to 9 March
    // 2026.
    const auto tage = [](int vonTag, int vonMonat, int bisTag, int bisMonat) {
        return std::pair(QDate(2026, vonMonat, vonTag), QDate(2026, bisMonat, bisTag));
    };
    EXPECT_TRUE(f->EDTZeitraum->isVisible());
    EXPECT_FALSE(f->EDTVonDatum->isVisible());
    EXPECT_EQ(f->BtnVonBisDatum->text(), s("Von-Bis-Datum eingeben"));

    // the date boxes take the place of the calendar
    QTest::mouseClick(f->BtnVonBisDatum, Qt::LeftButton);
    EXPECT_FALSE(f->EDTZeitraum->isVisible());
    ASSERT_TRUE(f->EDTVonDatum->isVisible());
    // The end is set first, to a day months ahead. Once the start is 1 March, the period is cut to
    // its first 31 days and ends on 31 March.
    f->EDTBisDatum->setDate(QDate(2026, 12, 31));
    f->EDTVonDatum->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(periode(), tage(1, 3, 31, 3));
    // The same button leads back, and the calendar has taken over the start that was entered in
    // the date box.
    QTest::mouseClick(f->BtnVonBisDatum, Qt::LeftButton);
    ASSERT_TRUE(f->EDTZeitraum->isVisible());
    EXPECT_EQ(f->EDTZeitraum->selectedDate(), QDate(2026, 3, 1));

    // a day, then a period stretched from it with Shift, in the calendar
    auto* tabelle = f->EDTZeitraum->findChild<QTableView*>(s("qt_calendar_calendarview"));
    // The table is a child that Qt creates inside QCalendarWidget and is found by Qt's own object
    // name. The assertion ends the test before a null pointer would be used.
    ASSERT_NE(tabelle, nullptr);
    tabelle->setFocus();
    // The selection stands on 1 March, so one step to the right is 2 March, and without Shift this
    // gives a period of a single day.
    QTest::keyClick(tabelle, Qt::Key_Right);
    EXPECT_EQ(periode(), tage(2, 3, 2, 3));
    const QModelIndex tag = tabelle->currentIndex();
    // A row of the table is a week, so the cell below 2 March is 9 March.
    const QModelIndex wocheDanach = tag.sibling(tag.row() + 1, tag.column());
    QTest::mouseClick(tabelle->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      tabelle->visualRect(wocheDanach).center());
    EXPECT_EQ(periode(), tage(2, 3, 9, 3));
    // The date boxes are hidden and the other calendar lies on another page, yet both have to
    // follow, as they all stand for one period.
    EXPECT_EQ(std::pair(f->EDTVonDatum->date(), f->EDTBisDatum->date()), tage(2, 3, 9, 3));
    EXPECT_EQ(std::pair(f->EDMZeitraum->Von(), f->EDMZeitraum->Bis()), tage(2, 3, 9, 3));
    EXPECT_TRUE(dm->TAMaster->Active());
    // a month further with Shift keeps the first 31 days
    QTest::keyClick(tabelle, Qt::Key_PageDown, Qt::ShiftModifier);
    // The start 2 March has stayed fixed. From the 2nd on, March has 30 days, so the 31st day of
    // the period is 1 April, and what lies behind it is cut off.
    EXPECT_EQ(periode(), tage(2, 3, 1, 4));
    // a day without Shift starts anew
    QTest::mouseClick(tabelle->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tabelle->visualRect(tabelle->currentIndex()).center());
    // The click goes to the current cell, so the selection need not change; the calendar's clicked
    // signal is what starts the new period. Start and end being equal shows that the old one was
    // given up.
    EXPECT_EQ(periode().first, periode().second);
    f->hide();
}

// These pages look for matching rows in other tables, so a property is listed when its subquery
// finds one. The long expected texts are put together from shared beginnings, so that a case shows
// the part it is about.
TEST_F(ObjektListeFilterTest, ServicesDefectsAndMobilePagesTestTheirSubqueries)
{
    const auto page = [](int index, Setter then) {
        return [index, then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(index);
            then(f);
        };
    };
    const auto leistung = [page](Setter then) { return page(TFRObjektListeFilter::PageLeistung, then); };
    const auto mangel = [page](Setter then) { return page(TFRObjektListeFilter::PageMangel, then); };
    // The mobile cases have their own wrapper because the page needs a period and a user before
    // the setting under test makes sense.
    const auto mobil = [page](Setter then) {
        return page(TFRObjektListeFilter::PageMobileVexa, [then](TFRObjektListeFilter& f) {
            // The period is entered in the date boxes of the appointments page and holds for this
            // page as well. The upper bound in the select is the day after the end, compared with
            // <: 5 March becomes < '06.03.2026', so changes at any time of the 5th are included.
            f.EDTVonDatum->setDate(QDate(2026, 3, 1));
            f.EDTBisDatum->setDate(QDate(2026, 3, 5));
            // Name and range are added together as the last of their lists, so the case that picks
            // the last entry gets range 3. It stands for IDs between 300000000 and 400000000,
            // where L2's change 300000005 lies.
            f.EDUser->addItem(s("MOBIL3"));
            f.UserRanges << 3;
            then(f);
        });
    };
    // Common start of the services subqueries. Here :Jahr stays a parameter in the text, while the
    // month conditions of the general page contain the year 2026 itself.
    const char* const s0 = "EXISTS (SELECT * FROM VW_Leistung L WHERE ((L.Jahr=:Jahr) AND (L.Objekt=O.Objekt)) ";
    const QString mangelWo = s("EXISTS (SELECT * FROM Mangel M  WHERE ((M.Objekt=O.Objekt) AND ((M.ParteiID=OB.ParteiID) "
                               "OR (M.ParteiID IS NULL AND OB.ParteiID IS NULL))) AND M.ErledigtID IS NOT NULL AND "
                               "M.Behebungsdatum IS NULL AND M.Beanstandung='J' AND (M.Warndatum < 'now')");
    // Without a ticked status box the page leaves out status 7: L1's defect has status 2 and
    // stays, L2's has 7 and drops out. A ticked box replaces this test by an IN list of the chosen
    // numbers, as in the next text.
    const std::string mangelStatus7 = (mangelWo + s(" AND (M.Status<7 OR M.Status IS NULL))")).toStdString();
    const std::string mangelStatus2 = (mangelWo + s(" AND (M.Status IN (2)))")).toStdString();
    const std::string mangelKatalog =
        (mangelWo + s(" AND (M.Status<7 OR M.Status IS NULL) AND M.Nummer='x''y')")).toStdString();
    const std::string leer = std::string(s0) + " AND L.Aktiviert='J' )";
    const std::string name = std::string(s0) + " AND L.Bezeichnung LIKE 'Ofen''s%' AND L.Aktiviert='J' )";
    // The box negates the subquery as a whole, so the question turns from "has such a service"
    // into "has none": L2 has the service "Ofen's Rohr", hence L1 is listed.
    const std::string ohne = "NOT " + name;
    const std::string tarif = std::string(s0) + " AND L.Tarif>='K9' AND L.Aktiviert='J' )";
    const std::string anzahl = std::string(s0) + " AND f_GetAnzahlKehrungen(L.Kehrung)=1 AND L.Aktiviert='J' )";
    const auto route = [page](Setter then) { return page(TFRObjektListeFilter::PageRoute, then); };
    // Route planning uses the same beginning but closes the subquery without the test on
    // Aktiviert, so the text of the services page cannot be reused here.
    const std::string routeAnzahl = std::string(s0) + " AND f_GetAnzahlKehrungen(L.Kehrung)=1)";
    // L2 owns the service 7902 with tariff K9 and the sweep text TFFFFFFFFFFF, a single sweep in
    // January. That is why the name, the tariff and the count of 1 all find L2.
    const FilterCase cases[] = {
        {"route planning firm", route([](TFRObjektListeFilter& f) { f.EDRFirma->setText(s("2")); }), "(O.FIRMA='2')",
         "L2"},
        {"route planning services with one sweep", route([](TFRObjektListeFilter& f) { f.EDLAnzahl1->setText(s("1")); }),
         routeAnzahl.c_str(), "L2"},
        {"services none", leistung([](TFRObjektListeFilter&) {}), leer.c_str(), "L1,L2"},
        {"services name with an apostrophe",
         leistung([](TFRObjektListeFilter& f) { f.EDLBezeichnung->setText(s("Ofen's")); }), name.c_str(), "L2"},
        {"objects without that service",
         leistung([](TFRObjektListeFilter& f) {
             f.EDLBezeichnung->setText(s("Ofen's"));
             f.CBLOhne->setChecked(true);
         }),
         ohne.c_str(), "L1"},
        {"services tariff from", leistung([](TFRObjektListeFilter& f) { f.EDVonTarif->setText(s("K9")); }),
         tarif.c_str(), "L2"},
        {"services one sweep", leistung([](TFRObjektListeFilter& f) { f.EDLAnzahl->setText(s("1")); }),
         anzahl.c_str(), "L2"},
        {"services GM not a number", leistung([](TFRObjektListeFilter& f) { f.EDLVonGM->setText(s("1' OR '1")); }),
         "", "-"},
        {"defects without a status box", mangel([](TFRObjektListeFilter&) {}), mangelStatus7.c_str(), "L1"},
        {"defects of one status", mangel([](TFRObjektListeFilter& f) { f.CBMStatus.at(2)->setChecked(true); }),
         mangelStatus2.c_str(), "L1"},
        {"defect number with an apostrophe", mangel([](TFRObjektListeFilter& f) { f.EDMKatalog->setText(s("x'y")); }),
         mangelKatalog.c_str(), ""},
        {"mobile changes not acknowledged", mobil([](TFRObjektListeFilter&) {}),
         "EXISTS (SELECT * FROM MobileChanges MC WHERE MC.Objekt=O.NUMMER AND MC.Datum>='01.03.2026' AND "
         "MC.Datum<'06.03.2026' AND MC.Quittiert='N')",
         "L1,L2"},
        {"mobile changes of a user with range 3",
         mobil([](TFRObjektListeFilter& f) { f.EDUser->setCurrentIndex(f.EDUser->count() - 1); }),
         "EXISTS (SELECT * FROM MobileChanges MC WHERE MC.Objekt=O.NUMMER AND MC.Datum>='01.03.2026' AND "
         "MC.Datum<'06.03.2026' AND MC.ID>300000000 AND MC.ID<400000000 AND MC.Quittiert='N')",
         "L2"},
        {"change log", mobil([](TFRObjektListeFilter& f) { f.RBMAlle->setChecked(true); }),
         "EXISTS (SELECT * FROM LOG_ACTIVITIES LA WHERE LA.Objekt=O.NUMMER AND LA.Change_Time>='01.03.2026' AND "
         "LA.Change_Time<'06.03.2026')",
         ""},
    };
    for (const FilterCase& c : cases) run(c);
}

// Covers the two pages that look at appliances: fireplaces as FT and measurements as EM. L1's
// fireplace burns G and has to be inspected, L2's burns Ö and does not; L1's measurement is in
// order, L2's is not.
TEST_F(ObjektListeFilterTest, FireplaceAndMeasurementPagesTestTheAppliances)
{
    // The settings come on top of the page's presets. Ticking the interval box alone, for example,
    // yields EV.Periode=12, so the 12 is already in its text box, and it brings in the join with
    // Aufgaben.
    const auto kessel = [](Setter then) {
        return [then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(TFRObjektListeFilter::PageKessel);
            then(f);
        };
    };
    const auto messung = [](Setter then) {
        return [then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(TFRObjektListeFilter::PageMessung);
            then(f);
        };
    };
    // A new frame already restricts: old fireplaces are left out and measurements are limited to
    // the year 2026. Ticked fuel boxes add nothing, while unticking the gas box excludes G and
    // leaves L2 with its Ö. For measurements the fuel is read from the fireplace, so this case
    // joins Feuerstaette, which the other measurement cases do without.
    const FilterCase cases[] = {
        {"fireplaces preset leaves old ones out", kessel([](TFRObjektListeFilter&) {}),
         "EXISTS (SELECT * FROM Feuerstaette FT WHERE (FT.Objekt=O.Objekt)  AND (FT.Altanlage='N'))", "L1,L2"},
        {"fireplaces without gas", kessel([](TFRObjektListeFilter& f) { f.CBKBrennstoff.at(2)->setChecked(false); }),
         "EXISTS (SELECT * FROM Feuerstaette FT WHERE (FT.Objekt=O.Objekt)  AND (FT.Altanlage='N') AND "
         "(FT.BRENNSTOFFART<>'G'))",
         "L2"},
        {"fireplaces to be inspected",
         kessel([](TFRObjektListeFilter& f) { f.CBKPruefpflichtig->setCheckState(Qt::Checked); }),
         "EXISTS (SELECT * FROM Feuerstaette FT WHERE (FT.Objekt=O.Objekt)  AND (FT.Pruefpflicht='J') AND "
         "(FT.Altanlage='N'))",
         "L1"},
        {"fireplaces with a measurement interval",
         kessel([](TFRObjektListeFilter& f) { f.CBKIntervall->setChecked(true); }),
         "EXISTS (SELECT * FROM Feuerstaette FT LEFT JOIN Aufgaben EV ON EV.termintyp=3 AND EV.Objekt=FT.Objekt AND "
         "FT.ID=EV.ReferenzID WHERE (FT.Objekt=O.Objekt)  AND (FT.Altanlage='N') AND EV.Periode=12)",
         ""},
        {"fireplaces year of make not a number",
         kessel([](TFRObjektListeFilter& f) {
             f.CBKBaujahr->setChecked(true);
             // As with the inspection year, a letter inside the number refuses the filter instead
             // of being dropped.
             f.EDKBaujahrVon->setText(s("19x0"));
         }),
         "", "-"},
        {"measurements of the year", messung([](TFRObjektListeFilter&) {}),
         "EXISTS (SELECT * FROM Emission EM WHERE (EM.Objekt=O.Objekt)  AND EM.Datum>='01.01.2026' AND "
         "EM.Datum<='31.12.2026' )",
         "L1,L2"},
        {"measurement kind with an apostrophe",
         messung([](TFRObjektListeFilter& f) { f.EDMArt->setText(s("Abgas's Messung")); }),
         "EXISTS (SELECT * FROM Emission EM WHERE (EM.Objekt=O.Objekt)  AND (EM.Art='Abgas''s Messung') AND "
         "EM.Datum>='01.01.2026' AND EM.Datum<='31.12.2026' )",
         "L1"},
        {"measurements with defects", messung([](TFRObjektListeFilter& f) { f.CBMMaengel->setCheckState(Qt::Checked); }),
         "EXISTS (SELECT * FROM Emission EM WHERE (EM.Objekt=O.Objekt)  AND (EM.OK='N') AND EM.Datum>='01.01.2026' AND "
         "EM.Datum<='31.12.2026' )",
         "L2"},
        {"measurements without gas join the fireplace",
         messung([](TFRObjektListeFilter& f) { f.CBMBrennstoff.at(2)->setChecked(false); }),
         "EXISTS (SELECT * FROM Emission EM JOIN Feuerstaette FT ON FT.Objekt=EM.Objekt AND "
         "FT.Bezeichnung=EM.Feuerstaette WHERE (EM.Objekt=O.Objekt)  AND EM.Datum>='01.01.2026' AND "
         "EM.Datum<='31.12.2026'  AND (FT.BRENNSTOFFART<>'G'))",
         "L2"},
    };
    for (const FilterCase& c : cases) run(c);

    // A click on the coloured shape beside a transfer state chooses it.
    auto f = frame();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageKessel);
    auto* shape =
        f->NavPanel->widget(TFRObjektListeFilter::PageKessel)->findChild<TColorShape*>(s("ShapeHdb6"));
    // The shape was searched below the fireplaces page and not in the whole frame, because the
    // measurements page has a group of transfer states as well.
    ASSERT_NE(shape, nullptr);
    emit shape->clicked();
    // The number of the button and the stored value differ: button 6, the failed transfer, asks
    // for HDBStatus=2.
    EXPECT_EQ(f->RGKHdb->checkedId(), 6);
    EXPECT_TRUE(conditions().contains(s("AND (FT.HDBStatus=2)")));
}

// The radio buttons of this page choose between different lists, and with the list changes the
// column that the street of the object filter panel is compared with. The cases therefore repeat
// one street in different lists.
TEST_F(ObjektListeFilterTest, TasksPageChoosesItsListAndTheStreetColumn)
{
    const auto aufgaben = [](Setter then) {
        return [then](TFRObjektListeFilter& f) {
            f.NavPanel->setCurrentIndex(TFRObjektListeFilter::PageAufgaben);
            then(f);
        };
    };
    // The preset range of due dates reaches to the end of 2026, and the types are 3 and 4 because
    // the page starts with type 1 unticked. A designation is inserted between these and the test
    // on the next appointment, which stays last.
    const FilterCase cases[] = {
        {"due tasks preset", aufgaben([](TFRObjektListeFilter&) {}),
         "(A.FAELLIGBIS>='01.01.1800 00:00:00' and A.FAELLIGBIS<='31.12.2026 23:58:33') | (A.Termintyp IN "
         "(3,4)) | "
         "(A.NaechsterTermin IS NULL OR A.NaechsterTermin<'now')",
         "L1"},
        {"due tasks of a designation with an apostrophe",
         aufgaben([](TFRObjektListeFilter& f) { f.EDSBezeichnung->setText(s("Mess'ung")); }),
         "(A.FAELLIGBIS>='01.01.1800 00:00:00' and A.FAELLIGBIS<='31.12.2026 23:58:33') | (A.Termintyp IN "
         "(3,4)) | "
         "(A.BEZEICHNUNG='Mess''ung') | "
         "(A.NaechsterTermin IS NULL OR A.NaechsterTermin<'now')",
         ""},
        {"objects without such a task", aufgaben([](TFRObjektListeFilter& f) {
             // With this box the date range and the types move into a single NOT EXISTS, since the
             // list no longer shows tasks but properties without one. The street stays a condition
             // of its own on the property.
             f.CBOhneSonder->setChecked(true);
             f.EDOStrasse->setCurrentIndex(f.EDOStrasse->findText(s("Anichstraße - Innsbruck")));
         }),
         "NOT EXISTS (SELECT A.ID FROM AUFGABEN A WHERE A.Objekt=O.Objekt AND A.Termintyp<>1 AND "
         "(A.FAELLIGBIS>='01.01.1800 00:00:00' AND A.FAELLIGBIS<'31.12.2026 23:58:33') AND (A.Termintyp IN "
         "(3,4))) | "
         "(O.AID='802')",
         "L2"},
        {"due and not planned, objects: street of the object", aufgaben([](TFRObjektListeFilter& f) {
             f.RBAufgabenPlus->setChecked(true);
             // The caption serves to find the entry; the condition uses the address key 802 from
             // its item data. In a list of properties alone it is compared with O.AID.
             f.EDOStrasse->setCurrentIndex(f.EDOStrasse->findText(s("Anichstraße - Innsbruck")));
         }),
         "(TX.Datum IS NULL) | (O.AID='802')", "L2"},
        {"due and not planned, objects and parties: street of the party",
         aufgaben([](TFRObjektListeFilter& f) {
             f.RBAufgabenPlus->setChecked(true);
             // List type 2 shows parties too, so the street is tested on the party's address AO.ID
             // and no longer on O.AID. This is why L1 appears here beside L2.
             f.ListentypGruppe->button(2)->setChecked(true);
             f.EDOStrasse->setCurrentIndex(f.EDOStrasse->findText(s("Anichstraße - Innsbruck")));
         }),
         "(TX.Datum IS NULL) | (AO.ID='802')", "L1,L2"},
        {"period not a number", aufgaben([](TFRObjektListeFilter& f) { f.EDSPeriode->setText(s("12'")); }),
         "", "-"},
    };
    for (const FilterCase& c : cases) run(c);
    // The module outlives the frames of the cases, so this is the section of the last one. Its
    // refused period closed the list but did not change which list was chosen.
    EXPECT_EQ(dm->ListenSection(), s("Aufgaben"));

    // Choosing "Durchgeführte" switches the from date on and shows the defect box.
    auto f = frame();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageAufgaben);
    // A click instead of setChecked, so that the page reacts as it does to a user: it ticks the
    // from date, changes its caption and shows the defect box.
    f->RBDurchgefuehrte->click();
    EXPECT_TRUE(f->CBSonderAbDat->isChecked());
    EXPECT_FALSE(f->CBAMangel->isHidden());
    EXPECT_EQ(f->CBSonderAbDat->text(), s("Von Datum:"));
    EXPECT_EQ(dm->ListenSection(), s("AufgabenErledigt"));
    f->CBAMangel->setCheckState(Qt::Checked);
    EXPECT_EQ(f->CBAMangel->text(), s("Nur Überprüfungen mit Mängel"));
    // Looks for this part alone, because other conditions of the page may stand beside it.
    EXPECT_TRUE(conditions().contains(s("(EXISTS (SELECT * FROM Mangel M WHERE M.ErledigtID=A.ID))")));
    EXPECT_TRUE(dm->TAMaster->Active());
}

// Two controls change while filtering is off, and neither may load. The collected state then has
// to take effect in full when filtering is switched on again.
TEST_F(ObjektListeFilterTest, AutomaticFilteringOffLoadsNothingUntilSwitchedOn)
{
    auto f = frame();
    QSignalSpy loaded(f.get(), &TFRObjektListeFilter::Loaded);
    f->SetAutoFilter(false);
    f->CBKehrkunde->setCheckState(Qt::Checked);
    f->ListentypGruppe->button(2)->click();
    EXPECT_EQ(loaded.count(), 0);
    // The module is new in each test, so a list that is closed here has not been opened by
    // building the frame or by the two changes.
    EXPECT_FALSE(dm->TAMaster->Active());
    f->SetAutoFilter(true);
    // One load for both changes: list type 2 chose the section "MitParteien" and the box gave the
    // condition.
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(dm->ListenSection(), s("MitParteien"));
    EXPECT_EQ(conditions(), s("(O.KEHRKUNDE='J')"));
    EXPECT_EQ(dm->ListenTyp, 2);
    EXPECT_TRUE(dm->TAMaster->Active());
}

TEST_F(ObjektListeFilterTest, InspectionYearLoadsFromItsFourthDigit)
{
    auto f = frame();
    f->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageFeuerbeschau);
    // Connected after the page change, because that change loads by itself and would be counted.
    QSignalSpy loaded(f.get(), &TFRObjektListeFilter::Loaded);
    // Typed key by key, because setText would skip the states 2, 20 and 202, at which neither the
    // box nor the list may react.
    QTest::keyClicks(f->EDFBJahr, s("202"));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(f->CBFBAnzJahr->isChecked());
    // The fourth digit completes the year and ticks the box as well; although two controls change,
    // a single load has to follow.
    QTest::keyClicks(f->EDFBJahr, s("4"));
    EXPECT_TRUE(f->CBFBAnzJahr->isChecked());
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(conditions(), s("O.FBJAHR='2024'"));
    EXPECT_EQ(rows(), s("L1"));
}

TEST_F(ObjektListeFilterTest, TheListTypeLaysItsButtonsOutInColumnsAndKeepsTheChosenType)
{
    auto f = frame();
    // Chosen before the buttons are rearranged, so that the last expectation can show that the
    // choice survives.
    f->ListentypGruppe->button(4)->click();
    f->SetListentypSpalten(3);
    auto* grid = qobject_cast<QGridLayout*>(f->RGListentyp->layout());
    ASSERT_NE(grid, nullptr);
    // Top to bottom first: "Nur Objekte", "Nur Parteien" in the first column, and so on.
    const QList<QAbstractButton*> buttons = f->ListentypGruppe->buttons();
    ASSERT_EQ(buttons.size(), 6);
    for (int i = 0; i < buttons.size(); ++i) {
        // The values start at -1 because getItemPosition leaves them untouched for an index that
        // the layout does not have; a button missing from the grid then fails the comparison.
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(buttons.at(i)), &row, &column, &rows, &columns);
        // Six buttons in three columns make two rows, filled downwards, so button i sits in row i
        // % 2 and column i / 2. Button 3, for example, is the second one of the second column.
        EXPECT_EQ(row, i % 2) << buttons.at(i)->text().toStdString();
        EXPECT_EQ(column, i / 2) << buttons.at(i)->text().toStdString();
    }
    EXPECT_EQ(f->Listentyp(), 4);
}

// Compares no pixels: it passes when the folder can be created and the picture of each page can be
// written, and it leaves the pictures for a person to look at.
TEST_F(ObjektListeFilterTest, ScreenshotOfEveryPage)
{
    auto f = frame();
    f->resize(900, 760);
    f->show();
    const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Counts the pages of the panel instead of using the enum, so a page added later gets its
    // picture without a change here.
    for (int i = 0; i < f->NavPanel->count(); ++i) {
        f->NavPanel->setCurrentIndex(i);
        // The object name of the page goes into the file name, so two pages with the same name
        // would overwrite each other's picture.
        const QString name = f->NavPanel->widget(i)->objectName().toLower();
        EXPECT_TRUE(f->grab().save(folder + s("/objektliste-filter-") + name + s(".png")));
    }
    f->hide();
}

// In maintenance mode a load sends its select text as a message for display. The test puts its own
// listener in the place of the window that would show it.
TEST_F(ObjektListeFilterTest, ServiceModeSendsTheSelectToTheSqlWindow)
{
    TMMRuvexa mm;
    // Has mm as its parent and is deleted with it, so no delete is needed. As mm is declared
    // before the frame, it also lives longer than the frame.
    auto* listener = new TZPMessageSource(&mm);
    listener->SetMessageHandler(mm.ZP());
    QStringList shown;
    listener->SetOnMessage([&](TZPMessage& m) {
        // Other messages may pass the same listener, so just the texts of MSG_SHOW_SQL are
        // collected.
        if (m.Msg == MSG_SHOW_SQL) shown << m.Value.toString();
    });
    auto f = frame();
    // setText starts no load, so the mode can still be switched on before editingFinished does.
    f->EDFirma->setText(s("2"));
    SetMaintenanceMode(true);
    emit f->EDFirma->editingFinished();
    // The mode is a global switch. It is reset before the assertion, because a failing ASSERT
    // leaves the test at once and would keep it on for the tests that follow.
    SetMaintenanceMode(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).contains(s("(O.FIRMA='2')"))) << shown.at(0).toStdString();
    // With the mode off again, the same signal adds no further text.
    emit f->EDFirma->editingFinished();
    EXPECT_EQ(shown.size(), 1);
}
