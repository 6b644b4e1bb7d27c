// The object selection wizard: tables of control states against the condition texts it writes, and
// on a real database the selections it opens against independent queries.
#include "shell/wizards/WizzardObjekteAuswahl.h"
#include "shell/wizards/tests/WizardFixture.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageIds.h"
#include "platform/core/BuildPaths.h"
#include "shell/core/OptionsRegistry.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

using namespace wizardtest;

namespace {

// The object lookups: routes (range kind 3), pools (kind 10), employees, price classes.
class ObjektLookup : public TDMWZBasis, public IObjektLookup
{
public:
    // Each query picks constants from RDB$DATABASE, Firebird's system table with exactly one row,
    // so a lookup offers one known entry without any test data. The expected texts further down
    // depend on these constants: 'Stadt' becomes price class '7', 'R3' becomes route '3', and 'HM'
    // is reported as Hans Maier. Changing one here means changing those expectations too.
    explicit ObjektLookup(QObject* owner) : TDMWZBasis(owner)
    {
        lookupSet(this, QStringLiteral("TAMitarbeiter"),
                  QStringLiteral("SELECT 'HM' AS BEZEICHNUNG, 'Hans Maier' AS TITELNAME FROM RDB$DATABASE"));
        lookupSet(this, QStringLiteral("TAPreisklasse"),
                  QStringLiteral("SELECT 7 AS ID, 'Stadt' AS NAME FROM RDB$DATABASE"));
        lookupSet(this, QStringLiteral("TARoute"),
                  QStringLiteral("SELECT 3 AS ID, 'R3' AS KURZBEZEICHNUNG FROM RDB$DATABASE"));
    }
    // Closes the master query before its statement is swapped and leaves the opening to the
    // caller. The IDs return in the conditions: text 'R3' leads to O.Route=3, text 'Pool' to
    // POBJ.PoolID=9. A kind without rows of its own gets an empty statement, so the entry of a
    // kind chosen earlier cannot be found by mistake.
    void PrepareMaster(int Kind) override
    {
        TAMaster->Close();
        if (Kind == 3)
            TAMaster->SetSelectSQL(QStringLiteral(
                "SELECT 3 AS ID, 'R3' AS KURZBEZEICHNUNG, 'Route drei' AS ROUTENNAME FROM RDB$DATABASE"));
        else if (Kind == 10)
            TAMaster->SetSelectSQL(QStringLiteral("SELECT 9 AS ID, 'Pool' AS BEZEICHNUNG FROM RDB$DATABASE"));
        else
            TAMaster->SetSelectSQL(QString());
    }
    void OpenEingabe(int Kind) override { eingabe << Kind; }
    // Ignores the two dates and hands back what the test stored. The month travels through the
    // reference parameter, so both values have to be set before the filter is built. An empty list
    // is a case of its own, which the route date test covers.
    QString GetRoutenImZeitraum(const QDate&, const QDate&, int& Monat) override
    {
        Monat = routenMonat;
        return routen;
    }
    // A count above zero changes the shape of the route condition: with 2, the wizard is expected
    // to look for the route on the object and, through EXISTS, on its service lines as well.
    int TarifRouten() override { return tarifRouten; }

    QList<int> eingabe;
    QString routen;
    int routenMonat = 0;
    int tarifRouten = 0;
};

// Plays the appointment type frame from plain fields, which a test sets and the wizard reads
// through the interface. Both type getters return the same text, since the conditions need just
// one IN list such as "(1,2)". An untouched status is an invalid QVariant, for which no status
// condition is expected; nicht turns the comparison into "<>".
class TermintypFrame : public QWidget, public ITermintypFrame
{
public:
    explicit TermintypFrame(QWidget* parent) : QWidget(parent) {}
    QWidget* FrameWidget() override { return this; }
    int GetTerminFilter() override { return filter; }
    QString GetTermintypenFilter() override { return types; }
    QString GetTermintypenIn() override { return types; }
    QVariant GetStatus() override { return status; }
    bool StatusNicht() override { return nicht; }
    void SetStatusVisible(bool Visible) override { statusVisible = Visible; }
    int filter = 0;
    QString types;
    QVariant status;
    bool nicht = false;
    bool statusVisible = false;
};

class MonateFrame : public QWidget, public IMonateFrame
{
public:
    explicit MonateFrame(QWidget* parent) : QWidget(parent) {}
    QWidget* FrameWidget() override { return this; }
    QString GetMonatsString() override { return mask; }
    // Twelve positions, one for each month from January on. An underscore is LIKE's wildcard for
    // one character, so the untouched mask restricts nothing, and the table of conditions expects
    // no text for it. '__T_________' demands a T in the third position, which is March.
    QString mask = QStringLiteral("____________");
};

class SelektionFrame : public QWidget, public ISelektionFrame
{
public:
    explicit SelektionFrame(QWidget* parent) : QWidget(parent) {}
    QWidget* FrameWidget() override { return this; }
    // The text reaches the master filter unchanged, so a test writes the complete condition
    // including its parentheses.
    QString GetSelectionCondition() const override { return condition; }
    QWidget* EntryWidget() override { return nullptr; }
    QString condition;
};

// The report module with master parameters.
class ObjektReport : public ReportModule, public IReportParams
{
public:
    explicit ObjektReport(const QString& select, QObject* owner = nullptr) : ReportModule(select, owner) {}
    // Keeps the last value for each name. Reading a name that was not set yields a null QVariant,
    // so isNull() in a test holds both for a parameter set to null and for one not set.
    void SetMasterParam(const QString& Name, const QVariant& Value) override { params[Name] = Value; }
    QVariantMap params;
};

struct ObjektParts
{
    ObjektParts()
    {
        ClassRegistry<TLookupModuleCreator>::Register(QStringLiteral("TDMWZObjekt"), [](QObject* owner) {
            return CreateDataModule<ObjektLookup>(owner);
        });
        ClassRegistry<TTermintypFrameCreator>::Register(QStringLiteral("TFRTermintyp"),
                                                        [](QWidget* p) { return new TermintypFrame(p); });
        ClassRegistry<TMonateFrameCreator>::Register(QStringLiteral("TFRMonate"),
                                                     [](QWidget* p) { return new MonateFrame(p); });
        ClassRegistry<TSelektionFrameCreator>::Register(QStringLiteral("TFRSelektion"),
                                                        [](QWidget* p) { return new SelektionFrame(p); });
    }
    ~ObjektParts()
    {
        ClassRegistry<TLookupModuleCreator>::Unregister(QStringLiteral("TDMWZObjekt"));
        ClassRegistry<TTermintypFrameCreator>::Unregister(QStringLiteral("TFRTermintyp"));
        ClassRegistry<TMonateFrameCreator>::Unregister(QStringLiteral("TFRMonate"));
        ClassRegistry<TSelektionFrameCreator>::Unregister(QStringLiteral("TFRSelektion"));
    }
};

// Test-only object tables with the columns the conditions name, and service lines of the schema's
// PLANLEISTUNG and KEHRBUCH.
void fillObjektTables()
{
    // The tables live in a database shared by the whole test run, while SetUp calls this before
    // each test. Without the flag the second test would run CREATE TABLE for a table that exists
    // already. The flag is set before the statements run, so a failure halfway is not repeated by
    // the following tests.
    static bool done = false;
    if (done) return;
    done = true;
    // The rows are picked so that a wrong condition changes the selection: NULLs in the employee,
    // route and type columns, apostrophes, a leading blank in ' Obst', and 'HM' or route 3 in each
    // of the three columns. The service lines differ by year and month: A1 has its T in January
    // 2026, A2 in June, A9 in December, while A3's line belongs to 2025. Services come before the
    // sweep book lines that refer to their IDs.
    static const char* const statements[] = {
        "CREATE TABLE TEST_OBJEKT (ID INTEGER NOT NULL PRIMARY KEY, OBJEKT VARCHAR(10), JAHR SMALLINT, KUNDE "
        "VARCHAR(10), SUCHCODE VARCHAR(40), OBJEKTTYP VARCHAR(20), SAMMELNR VARCHAR(10), MITARBEITER "
        "VARCHAR(12), "
        "MITARBEITER2 VARCHAR(12), MITARBEITER3 VARCHAR(12), KEHRKUNDE VARCHAR(1), ROUTE INTEGER, ROUTE2 "
        "INTEGER, "
        "ROUTE3 INTEGER, MODUS SMALLINT)",
        "CREATE TABLE TEST_OBJEKTJAHR (OBJEKT VARCHAR(10), JAHR SMALLINT, PARTEIID INTEGER, KEHRPLANANKUNDE "
        "VARCHAR(1))",
        "INSERT INTO TEST_OBJEKT VALUES (1, 'A1', 2026, '100', 'O''Brien', 'Haus', '5', 'HM', NULL, NULL, "
        "'J', 3, "
        "NULL, NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (2, 'A2', 2026, '100', 'OBRIEN', 'Haus''s', '5', 'XY', 'HM', NULL, "
        "'N', 1, "
        "3, NULL, 12)",
        "INSERT INTO TEST_OBJEKT VALUES (3, 'A3', 2026, '101', 'Maier', 'Wohnung', '6', 'XY', NULL, 'HM', "
        "NULL, 1, "
        "NULL, 3, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (4, 'A4', 2026, '102', 'Huber', NULL, NULL, 'XY', NULL, NULL, 'N', "
        "2, NULL, "
        "NULL, 1)",
        "INSERT INTO TEST_OBJEKT VALUES (5, 'A5', 2026, '103', NULL, 'Haus', '5', NULL, NULL, NULL, 'J', "
        "NULL, NULL, "
        "NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (6, 'A6', 2026, '104', 'Obrist', 'Halle', '7', 'HM', 'HM', 'HM', "
        "'N', 3, 3, "
        "3, 12)",
        "INSERT INTO TEST_OBJEKT VALUES (7, 'A7', 2026, '100', ' Obst', 'Haus', NULL, 'AB', NULL, NULL, 'J', "
        "4, NULL, "
        "NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (8, 'A8', 2026, '101', 'xO''Brien', 'Hof', '8', 'AB', NULL, NULL, "
        "NULL, 4, "
        "NULL, NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (9, 'A9', 2026, '102', 'Zach', 'Haus', '5', 'AB', NULL, NULL, 'J', "
        "1, NULL, "
        "NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (10, 'A10', 2026, '103', 'Zeller', 'Hof', '5', 'HM', NULL, NULL, "
        "'N', 2, "
        "NULL, NULL, 4)",
        "INSERT INTO TEST_OBJEKT VALUES (11, 'A11', 2026, '104', 'Ober', 'Haus', '9', NULL, NULL, NULL, "
        "NULL, NULL, "
        "NULL, NULL, 6)",
        "INSERT INTO TEST_OBJEKT VALUES (12, 'A12', 2026, '100', 'Brien', 'Villa', '5', 'XY', NULL, NULL, "
        "'J', 1, "
        "NULL, NULL, 6)",
        "INSERT INTO TEST_OBJEKTJAHR VALUES ('A1', 2026, NULL, 'J')",
        "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, TEXT) VALUES (901, 'A1', 'Kamin', 'oben')",
        "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, TEXT) VALUES (902, 'A2', 'Kessel', 'unten')",
        "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, TEXT) VALUES (903, 'A3', 'Kamin', NULL)",
        "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, TEXT) VALUES (904, 'A9', 'Kamin', NULL)",
        "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, GM, KEHRUNG, BRENNSTOFF, ERSCHWERNIS) VALUES "
        "(901, 901, 2026, '10', 5, 'TFFFFFFFFFFF', 'O''', 'A')",
        "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, GM, KEHRUNG, BRENNSTOFF, ERSCHWERNIS) VALUES "
        "(902, 902, 2026, '20', 15, 'FFFFFTFFFFFF', 'G', 'B')",
        "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, GM, KEHRUNG, BRENNSTOFF, ERSCHWERNIS) VALUES "
        "(903, 903, 2025, '10', 5, 'TFFFFFFFFFFF', 'H', 'A')",
        "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, GM, KEHRUNG, BRENNSTOFF, ERSCHWERNIS) VALUES "
        "(904, 904, 2026, '30', 25, 'FFFFFFFFFFFT', 'G', 'A')",
    };
    for (const char* sql : statements)
        wizardDatabase().db().executeImmediate(QString::fromUtf8(sql));
}

const QString& objektSelect()
{
    // The aliases are part of the contract, because the written conditions name O, K, PK, OB and
    // PO. LEFT JOINs keep objects that lack a customer, a person or a year row. The order by ID
    // lets a test compare the result with the independent query as plain lists. Conditions on
    // other aliases, such as AO, OO or R, cannot run against this select and are compared as text.
    static const QString sql = QStringLiteral("SELECT O.ID FROM TEST_OBJEKT O LEFT JOIN KUNDE K ON K.NUMMER "
                                              "= O.KUNDE LEFT JOIN PERSON PK ON PK.ID = "
                                              "K.PERSON LEFT JOIN TEST_OBJEKTJAHR OB ON OB.OBJEKT = O.OBJEKT "
                                              "AND OB.JAHR = O.JAHR LEFT JOIN PERSON PO ON "
                                              "PO.ID = OB.PARTEIID ORDER BY O.ID");
    return sql;
}

class WizardObjekteTest : public WizardFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the tables and options, and a test opens its wizard
        // after all of them. The year 2026 appears in the expected conditions, 2027 in the message
        // about the highest year, and '2.2.4' is a version for which the newer service functions
        // are expected.
        WizardFixture::SetUp();
        fillObjektTables();
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2027);
        SetOptionDirect(75, QStringLiteral("2.2.4"));
    }

    // Builds a wizard with its own report module and attaches a recorder to the message bus. The
    // module has to be set before StartForReport or SetReportParams is called. Repeated calls
    // within a test give independent wizards, but their recorders all write to the same toModule
    // list.
    TWIZObjekteAuswahl* open()
    {
        TWIZObjekteAuswahl* w = TFOVater::CreateForm<TWIZObjekteAuswahl>();
        windows << w;
        auto* report = CreateDataModule<ObjektReport>(objektSelect());
        w->SetDataModule(report);
        // The lambda reads the member whenever the wizard asks, not a copy taken here, so a test
        // selects the older functions by assigning udf. It captures the fixture, so the wizard
        // must not ask after the fixture is gone.
        w->UdfVersion = [this] { return udf; };
        // The module's own end of the bus, which receives what the wizard sends to the module.
        auto* source = new TZPMessageSource(report);
        // The source is owned by the report module and so ends with it. Just the two selection
        // messages are recorded; other traffic on the bus would disturb the exact comparisons of
        // pairs and years.
        source->SetMessageHandler(mm->ZP());
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_OBJEKT_SELECTION || m.Msg == MSG_REPORT_SELECTION)
                toModule.push_back({m.Msg, m.Value, m.Sender});
        });
        return w;
    }
    static ObjektLookup* lookupOf(TWIZObjekteAuswahl* w)
    {
        // The cast succeeds because the fixture registered ObjektLookup as the wizard's lookup
        // module. With any other module it gives nullptr, which the callers dereference without
        // asking.
        return dynamic_cast<ObjektLookup*>(w->LookupModule);
    }

    // The master conditions BuildFilter writes, and the service filter's text.
    QStringList build(TWIZObjekteAuswahl* w)
    {
        // Both clearings let a test build repeatedly on one wizard. Without the first, conditions
        // of the previous build could stand in the returned list; without the second, pairs48
        // would mix the messages of two builds. The sub-filters are not cleared here, so renewing
        // them is left to BuildFilter.
        w->FLTMaster->ClearConditions();
        toModule.clear();
        w->BuildFilter();
        return allConditionTexts(*w->FLTMaster);
    }

    QList<QVariantList> pairs48() const
    {
        QList<QVariantList> result;
        // Each such message carries a pair: the number of a sub-filter and whether it is in use.
        // The tests expect {1, 1} once the service filter is on and {4, 1} once findings are
        // filtered; a 0 reports the absence.
        for (const BusRecord& r : toModule)
            if (r.msg == MSG_OBJEKT_SELECTION) result << r.value.toList();
        return result;
    }

    QList<int> select(TWIZObjekteAuswahl* w)
    {
        // Runs the wizard as a user would: start it for a report, then turn to the list page.
        // Nothing between that page change and reading the IDs builds a filter or opens the
        // module, so the page change has to do both. A message box on the way counts as a failure,
        // and its text is printed.
        w->StartForReport(1);
        w->PM->SetActivePage(w->TSListe);
        EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
        return reportOf(w)->ids();
    }

    // 9 leads to the newer form of the service conditions and 3 to the older one, with the
    // boundary tested at 4. Tests change it before they open a wizard.
    int udf = 9;
    // As a member it registers the parts while the fixture is constructed, before SetUp and thus
    // before any wizard is created.
    ObjektParts objektParts;
    std::vector<BusRecord> toModule;
};

struct ConditionCase
{
    const char* name;
    std::function<void(TWIZObjekteAuswahl&)> set;
    // Compared as a whole list, so the order in which the wizard adds conditions counts, and an
    // unexpected extra condition fails the case.
    QStringList conditions;
};

// The wizard with its tallest page, framed by a window manager's title bar and borders, fits the
// office's smallest screen: a taller frame pushes the title bar or the buttons off the screen.
TEST_F(WizardObjekteTest, TheWizardWithItsTallestPageFitsTheSmallScreenInItsFrame)
{
    TWIZObjekteAuswahl* w = open();
    // Takes the larger of the two sizes in each direction, because a minimum size set explicitly
    // can exceed what the layout asks for, and the reverse. The frame reserve is subtracted from
    // 1366 by 768, since title bar and borders need room on the same screen.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    EXPECT_LE(least.height(), 768 - TFOVater::kFrameReserve.height())
        << least.width() << 'x' << least.height();
    EXPECT_LE(least.width(), 1366 - TFOVater::kFrameReserve.width());
}

TEST_F(WizardObjekteTest, ObjectFilterWritesThePartsConditionTexts)
{
    // Each case changes controls of a fresh wizard and names the complete list of conditions. The
    // first case changes nothing and so fixes that the default state of the controls restricts
    // nothing; the other cases rely on this when they list just their own conditions.
    const ConditionCase cases[] = {
        {"kind 0 and empty filters: nothing but the sub-filters' absence", [](TWIZObjekteAuswahl&) {}, {}},
        {"object number range",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(1);
             // Setting the index from code is not a user's click, so the handler is called by hand
             // to let the wizard adapt to the new range kind before the texts are entered.
             w.RGAuswahlClick();
             w.EDVon->SetText(s("A1"));
             w.EDBis->SetText(s("A3"));
         },
         {s("(O.Objekt>='A1' and O.Objekt<='A3')")}},
        {"customer range one-sided",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(2);
             w.RGAuswahlClick();
             // With the upper field empty the condition keeps just its lower bound. Routes behave
             // differently: there, a lone first text is handled like two equal texts.
             w.EDVon->SetText(s("100"));
         },
         {s("(O.Kunde>='100')")}},
        {"route range with different texts",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(3);
             w.RGAuswahlClick();
             // Two different texts are compared as short names, so no route ID is looked up. R1
             // and R5 need not exist in the lookup, which knows R3 alone.
             w.EDVon->SetText(s("R1"));
             w.EDBis->SetText(s("R5"));
         },
         {s("(R.Kurzbezeichnung>='R1' and R.Kurzbezeichnung<='R5')")}},
        {"equal route texts select by the route's ID",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(3);
             w.RGAuswahlClick();
             // Equal texts mean a single route. Its ID 3 comes from the lookup's master query and
             // is searched in all three route columns, so an object found by a side route counts
             // too.
             w.EDVon->SetText(s("R3"));
             w.EDBis->SetText(s("R3"));
         },
         {s("(O.Route=3 or O.Route2=3 or O.Route3=3)")}},
        {"equal route texts with routes on tariffs",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(3);
             w.RGAuswahlClick();
             // The upper field stays empty here, and the route is still selected by its ID. With
             // routes on tariffs the side route columns are dropped, and the object's services are
             // searched for the route instead.
             lookupOf(&w)->tarifRouten = 2;
             w.EDVon->SetText(s("R3"));
         },
         {s("(O.Route=3) OR (EXISTS (SELECT * FROM VW_Leistung PL WHERE PL.Objekt=O.Objekt AND "
            "PL.Jahr=O.Jahr AND "
            "PL.Route=3))")}},
        {"area, place, municipality",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(7);
             w.RGAuswahlClick();
             // This kind compares for equality and reads the first field, in contrast to the
             // ranges above.
             w.EDVon->SetText(s("Nord"));
         },
         {s("(AO.Gebiet='Nord')")}},
        {"sweep book range",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(4);
             w.RGAuswahlClick();
             w.EDVon->SetText(s("K1"));
             w.EDBis->SetText(s("K9"));
         },
         {s("(O.Kehrbuch>='K1' and O.Kehrbuch<='K9')")}},
        {"street range",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(6);
             w.RGAuswahlClick();
             w.EDVon->SetText(s("Gasse"));
             w.EDBis->SetText(s("Weg"));
         },
         {s("(AO.Strasse>='Gasse' and AO.Strasse<='Weg')")}},
        {"place with apostrophe",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(8);
             w.RGAuswahlClick();
             // The apostrophe must be doubled inside the SQL literal; otherwise the literal would
             // end after "Marein" and the statement would break.
             w.EDVon->SetText(s("St. Marein's"));
         },
         {s("(OO.Ort='St. Marein''s')")}},
        {"municipality",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(9);
             w.RGAuswahlClick();
             w.EDVon->SetText(s("60101"));
         },
         {s("(O.Gemeindenr='60101')")}},
        {"pool",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(10);
             w.RGAuswahlClick();
             // The pool's name is translated to its ID 9 by the lookup, and the object is then
             // searched in the assignment table rather than in a column of its own.
             w.EDVon->SetText(s("Pool"));
         },
         {s("EXISTS (SELECT * FROM PoolObjekt POBJ WHERE POBJ.Objekt=O.Objekt AND POBJ.PoolID=9)")}},
        {"fire inspection year and kind negated",
         [](TWIZObjekteAuswahl& w) {
             w.EDFeuerbeschau->setText(s("2027"));
             w.EDFBArt->setText(s("A"));
             // In SQL, NULL<>'A' is neither true nor false, so a plain "<>" would drop objects
             // without a kind. The added IS NULL branch keeps them among those that do not have
             // kind A.
             w.CBFBArtNicht->setChecked(true);
         },
         {s("(O.FBJAHR='2027')"), s("(O.FBART<>'A' OR O.FBART IS NULL)")}},
        {"fire inspection 'Nicht' without values",
         [](TWIZObjekteAuswahl& w) {
             // Without a value there is nothing to compare, so "Nicht" is taken as "not empty" and
             // asks for any year or kind at all.
             w.CBFBJahrNicht->setChecked(true);
             w.CBFBArtNicht->setChecked(true);
         },
         {s("O.FBJAHR IS NOT NULL"), s("O.FBART IS NOT NULL")}},
        {"both Kehrkunde boxes select only N, flat rate no",
         [](TWIZObjekteAuswahl& w) {
             // This state can be reached by clicking, because the two Kehrkunde boxes do not
             // switch each other off. The N box then decides, and just one condition is written,
             // not two that contradict each other. The flat rate "no" also takes in NULL.
             w.CBKehrkundeJA->setChecked(true);
             w.CBKehrkundeNEIN->setChecked(true);
             w.CBPauschalbetragNein->setChecked(true);
         },
         {s("(O.Kehrkunde='N')"), s("(Pauschalbetrag=0 OR Pauschalbetrag IS NULL)")}},
        {"planned and done months",
         [](TWIZObjekteAuswahl& w) {
             // The frames are cast without a check, which holds because the fixture registered
             // MonateFrame for them. The third position of the first mask asks for a T in March,
             // the first position of the second asks for an F in January; each mask goes into its
             // own procedure.
             static_cast<MonateFrame*>(w.FRKehrmonate)->mask = s("__T_________");
             static_cast<MonateFrame*>(w.FRKehrMonateErledigt)->mask = s("F___________");
         },
         {s("((Select Kehrung FROM Get_Kehrung(O.Objekt, 2026)) LIKE '__T_________')"),
          s("((Select Kehrung FROM Get_KehrungErledigt(O.Objekt, 2026)) LIKE 'F___________')")}},
        {"number of sweeps not equal",
         [](TWIZObjekteAuswahl& w) {
             // The number stands in the condition without quotes. That is why the next case
             // matters: "1 OR 1=1" would otherwise become part of the SQL and select every object.
             // It is refused, leaves no condition behind and produces a message, which is checked
             // after the loop.
             w.EDAnzahlKehrungen->setText(s("2"));
             w.CBAnzahlKehrungen->setChecked(true);
         },
         {s("((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, 2026, NULL)) <> 2)")}},
        {"a number of sweeps that is no number is refused",
         [](TWIZObjekteAuswahl& w) { w.EDAnzahlKehrungen->setText(s("1 OR 1=1")); },
         {}},
        {"appointment month March",
         [](TWIZObjekteAuswahl& w) { w.EDKehrtermin->SetItemIndex(2); },
         {s("(NOT EXISTS (SELECT * FROM Termin KTT WHERE KTT.Objekt=O.Objekt AND KTT.Jahr=2026 AND "
            "KTT.Monat=3))")}},
        {"appointment month Egal with 'Nicht'",
         [](TWIZObjekteAuswahl& w) {
             // Item 12 stands for any month and drops the month comparison. Items before it give
             // index plus one, so item 2 in the case above becomes month 3. The filter normally
             // looks for objects without an appointment, so "Nicht" removes the NOT.
             w.EDKehrtermin->SetItemIndex(12);
             w.CBKehrtermin->setChecked(true);
         },
         {s("(EXISTS (SELECT * FROM Termin KTT WHERE KTT.Objekt=O.Objekt AND KTT.Jahr=2026))")}},
        {"firm negated",
         [](TWIZObjekteAuswahl& w) {
             w.EDFirma->SetText(s("1"));
             w.CBFirma->setChecked(true);
         },
         {s("not (O.Firma='1')")}},
        {"employee in all routes",
         [](TWIZObjekteAuswahl& w) { w.EDMitarbeiter->SetText(s("HM")); },
         {s("(O.Mitarbeiter='HM' or O.Mitarbeiter2='HM' or O.Mitarbeiter3='HM')")}},
        {"employee not in all routes",
         [](TWIZObjekteAuswahl& w) {
             // The negation turns the OR of the three columns into an AND. The two side columns
             // admit NULL, as many objects have no second or third employee. The main column does
             // not, so an object without a main employee is not selected.
             w.EDMitarbeiter->SetText(s("HM"));
             w.CBMitarbeiter->setChecked(true);
         },
         {s("(O.Mitarbeiter<>'HM' and (O.Mitarbeiter2<>'HM' OR O.Mitarbeiter2 IS NULL) and "
            "(O.Mitarbeiter3<>'HM' OR "
            "O.Mitarbeiter3 IS NULL))")}},
        {"employee in side routes, negated",
         [](TWIZObjekteAuswahl& w) {
             w.EDMitarbeiter->SetText(s("HM"));
             // Group item 2 narrows the search to the second employee column, while the untouched
             // group in the cases before covers all three.
             w.EDMitarbeiterGruppe->SetItemIndex(2);
             w.CBMitarbeiter->setChecked(true);
         },
         {s("(O.Mitarbeiter2<>'HM' OR O.Mitarbeiter2 IS NULL)")}},
        {"object type with apostrophe, negated",
         [](TWIZObjekteAuswahl& w) {
             w.EDTyp->SetText(s("Haus's"));
             w.CBObjekttyp->setChecked(true);
         },
         {s("(O.Objekttyp NOT LIKE 'Haus''s' OR O.Objekttyp IS NULL)")}},
        {"billing mode and price class negated",
         [](TWIZObjekteAuswahl& w) {
             // The mode's number is taken from the front of the text, '12' from "12 - Jährlich".
             // The price class is translated through the lookup instead, from 'Stadt' to 7.
             w.EDModus->SetText(s("12 - Jährlich"));
             w.EDPreisklasse->SetText(s("Stadt"));
             w.CBPreisklasse->setChecked(true);
         },
         {s("(O.Modus='12')"), s("not (O.Preisklasse='7')")}},
        {"search code with leading asterisk",
         [](TWIZObjekteAuswahl& w) { w.EDSuchCode->setText(s("*rien")); },
         {s("(O.Suchcode LIKE '%rien')")}},
        {"search code with leading blank and double blank, negated",
         [](TWIZObjekteAuswahl& w) {
             // Blanks act as wildcards: the leading one becomes "%", and the two in the middle
             // become a single "%", which gives '%O%B'. The negated form adds IS NULL so that
             // objects without a search code stay in the selection.
             w.EDSuchCode->setText(s(" O  B"));
             w.CBSuchcode->setChecked(true);
         },
         {s("(O.Suchcode IS NULL OR O.Suchcode NOT LIKE '%O%B')")}},
        {"collective number and payment type",
         [](TWIZObjekteAuswahl& w) {
             w.EDSammelnr->setText(s("5"));
             // The displayed text is translated to its stored number, 'Bar' to 2. The payment type
             // belongs to the customer and is fetched by a subselect, where "Nicht" becomes "<>".
             w.EDZahlungsart->SetText(s("Bar"));
             w.CBZahlungsart->setChecked(true);
         },
         {s("(O.Sammelnr LIKE '5')"), s("((SELECT Zahlungsart FROM Kunde WHERE Kunde.Nummer=O.Kunde)<>2)")}},
        {"invoice form negated",
         [](TWIZObjekteAuswahl& w) {
             w.EDRechFormular->SetText(s("Parteienabrechnung"));
             w.CBFormular->setChecked(true);
         },
         {s("(K.FORMULARART IS NULL OR K.Formularart<>'8')")}},
        {"mark colour negated",
         [](TWIZObjekteAuswahl& w) {
             w.ChosenKennfarbe = 255;
             w.CBFarbeNicht->setChecked(true);
         },
         {s("(Kennfarbe IS NULL OR Kennfarbe<>255)")}},
        {"e-mail boxes",
         [](TWIZObjekteAuswahl& w) {
             // The boxes have three states: checked asks for a permission, unchecked for its
             // absence, and the untouched state writes nothing. Both masks share bit 128 (129 is
             // 128+1, 130 is 128+2), so that bit satisfies either. The second condition reads the
             // customer's or the party's person, depending on the year row; COALESCE turns a
             // missing person into 0 and thus into "no permission".
             w.CBEmail->setCheckState(Qt::Checked);
             w.CBEmailTermin->setCheckState(Qt::Unchecked);
         },
         {s("(bin_and(PK.EmailPermission, 129) > 0)"),
          s("(bin_and(COALESCE(IIF(OB.kehrplanankunde='J', PK.EmailPermission, PO.EmailPermission), 0), 130) "
            "= 0)")}},
        {"keywords",
         [](TWIZObjekteAuswahl& w) {
             static_cast<SelektionFrame*>(w.FRSelektion)->condition = s("(O.Selektion LIKE '%A%')");
         },
         {s("(O.Selektion LIKE '%A%')")}},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZObjekteAuswahl* w = open();
        // The wizard is started before the controls are changed, and BuildFilter is called
        // directly, so no list page is opened. Conditions on columns the test tables do not have
        // can therefore be checked as text.
        w->StartForReport(1);
        c.set(*w);
        EXPECT_EQ(build(w), c.conditions);
        const QList<QVariantList> p = pairs48();
        // The positions read below need enough entries, so a shorter list has to stop the test
        // here. The number 5 comes first and 1, 2 and 4 come last, in this order, each with 0
        // because no case in the table turns a sub-filter on.
        ASSERT_GE(p.size(), 5);
        EXPECT_EQ(p.first(), (QVariantList{5, 0}));
        EXPECT_EQ(p.at(p.size() - 3), (QVariantList{1, 0}));
        EXPECT_EQ(p.at(p.size() - 2), (QVariantList{2, 0}));
        EXPECT_EQ(p.last(), (QVariantList{4, 0}));
        QList<QVariantList> years;
        for (const BusRecord& r : toModule)
            if (r.msg == MSG_REPORT_SELECTION) years << r.value.toList();
        // Exactly one year message is expected per build; a duplicate would fail the comparison
        // just like a missing one.
        EXPECT_EQ(years, QList<QVariantList>{(QVariantList{s("JAHR"), s("2026")})});
    }
    EXPECT_TRUE(filterMessages.contains(
        s("Im Filterausdruck ist an dieser Stelle nur eine Zahl oder ein Parameter erlaubt: 1 OR 1=1")));
}

TEST_F(WizardObjekteTest, AppointmentRangeHeadsAndTails)
{
    // Indexed by the frame's filter value from 0 to 6. The entries differ in the table they read
    // and in an extra condition on ErledigtID or StatusID, while the frame's types and status
    // appear in all of them. The spacing, including double blanks, is part of the comparison.
    const char* const expected[] = {
        "(EXISTS (SELECT * FROM Termin TX WHERE  (TX.Termintyp IN (1,2)) AND (TX.STATUSID<>101) AND  "
        "TX.Objekt=O.Objekt AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM TerminErledigt TX WHERE  (TX.Termintyp IN (1,2)) AND (TX.STATUSID<>101) AND  "
        "TX.Objekt=O.Objekt AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM Termin TX WHERE (TX.ErledigtID IS NULL) AND  (TX.Termintyp IN (1,2)) AND "
        "(TX.STATUSID<>101) AND  TX.Objekt=O.Objekt AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM VW_Termin  TX WHERE (TX.ErledigtID IS NULL OR TX.StatusID=103) AND  "
        "(TX.Termintyp IN "
        "(1,2)) AND (TX.STATUSID<>101) AND  TX.Objekt=O.Objekt AND TX.Datum>='01.03.2026' AND "
        "TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE  (TX.Termintyp IN (1,2)) AND (TX.STATUSID<>101) "
        "AND  "
        "TX.Objekt=O.Objekt AND TX.StatusID=101 AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE  (TX.Termintyp IN (1,2)) AND (TX.STATUSID<>101) "
        "AND  "
        "TX.Objekt=O.Objekt AND TX.StatusID=103 AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE  (TX.Termintyp IN (1,2)) AND (TX.STATUSID<>101) "
        "AND  "
        "TX.Objekt=O.Objekt AND TX.StatusID=102 AND TX.Datum>='01.03.2026' AND TX.Datum<'01.04.2026'))"};
    for (int filter = 0; filter < 7; ++filter) {
        SCOPED_TRACE(filter);
        TWIZObjekteAuswahl* w = open();
        w->StartForReport(1);
        w->RGAuswahl->SetItemIndex(5);
        w->RGAuswahlClick();
        w->EDTerminVon->SetDate(QDate(2026, 3, 1));
        // The last day is entered inclusively, but the condition is written as a half-open range:
        // 31 March becomes TX.Datum<'01.04.2026'. Appointments with a time of day on the 31st are
        // thereby still included. The list parameters keep the entered date, as checked below.
        w->EDTerminBis->SetDate(QDate(2026, 3, 31));
        auto* frame = static_cast<TermintypFrame*>(w->FRTermintypBereich);
        frame->filter = filter;
        frame->types = s("(1,2)");
        frame->status = 101;
        frame->nicht = true;
        EXPECT_EQ(build(w), QStringList{QString::fromLatin1(expected[filter])});
        // The report learns the chosen filter as a number of its own, from 501 for filter 0 up to
        // 507 for filter 6.
        EXPECT_EQ(ReportSelection().Bereich, 501 + filter);
        EXPECT_EQ(ParaKehrliste().Datumsart, TParaKehrliste::daBereich);
        EXPECT_EQ(ParaKehrliste().Bis, QDate(2026, 3, 31));
    }

    // The chosen appointment's employee goes into the prefix instead of the object condition.
    TWIZObjekteAuswahl* w = open();
    // The month lists speak the program's German, whatever the desktop's language.
    EXPECT_EQ(w->EDMonat->Items().value(0), s("Jänner"));
    EXPECT_EQ(w->EDKehrtermin->Items().value(11), s("Dezember"));
    EXPECT_EQ(w->EDMonat->Items().value(12), s("Egal"));
    w->StartForReport(1);
    w->RGAuswahl->SetItemIndex(5);
    w->RGAuswahlClick();
    // Entering the filter page with range kind 5 must already have offered "Ausgewählter Termin"
    // as the employee group, which is read right after. The employee set next depends on this: it
    // is compared with TX.Mitarbeiter instead of the object's columns.
    w->PM->SetActivePage(w->TSFilter);
    EXPECT_EQ(w->EDMitarbeiterGruppe->Text(), s("Ausgewählter Termin"));
    w->EDMitarbeiter->SetText(s("HM"));
    w->EDTerminVon->SetDate(QDate(2026, 3, 1));
    w->EDTerminBis->SetDate(QDate(2026, 3, 1));
    EXPECT_EQ(build(w),
              QStringList{s("(EXISTS (SELECT * FROM Termin TX WHERE (TX.Mitarbeiter='HM') AND  "
                            "TX.Objekt=O.Objekt AND TX.Datum>='01.03.2026' AND TX.Datum<'02.03.2026'))")});

    // By route dates.
    w->RBNachRT->setChecked(true);
    // With route dates there is no appointment in the condition that could carry the employee, so
    // he returns to the object's own column. The route list is inserted as the lookup returned it,
    // parentheses included.
    lookupOf(w)->routen = s("(3,4)");
    lookupOf(w)->routenMonat = 3;
    EXPECT_EQ(build(w), (QStringList{s("(OB.ROUTE IN (3,4))"), s("(O.Mitarbeiter='HM')")}));
    EXPECT_EQ(ReportSelection().Bereich, 50);
    // IN needs at least one value, so an empty list cannot be written as "IN ()". The condition
    // OB.ROUTE=0 takes its place, and the filter is not simply dropped, which would select all
    // routes.
    lookupOf(w)->routen.clear();
    EXPECT_EQ(build(w).first(), s("(OB.ROUTE=0)"));
}

// An empty older text means that both forms are the same, because the case uses no function that
// differs between them. The loop then compares with newer in both passes.
struct SubCase
{
    const char* name;
    std::function<void(TWIZObjekteAuswahl&)> set;
    QString newer; // the LEISTUNG_VORHANDEN condition with f_GetAnzahlKehrFarben
    QString older; // with the older functions
};

TEST_F(WizardObjekteTest, ServiceFilterInBothServerFunctionForms)
{
    // Shared start of the EXISTS text. It leaves two parentheses open, which the end of each case
    // closes, so a case must not be shortened by counting its own parentheses alone.
    const QString head =
        s("(EXISTS (SELECT PL.ID FROM Planleistung PL JOIN Kehrbuch K ON K.Planleistung=PL.ID LEFT "
          "JOIN Tarif T ON K.Tarif=T.TarifNr WHERE PL.Objekt=O.Objekt AND ((JAHR='2026'))");
    // In the newer form one function counts the sweeps of the given marks between two months: item
    // 2 gives 3 to 3, while "Egal" or no month gives 1 to 12. The older form needs a different
    // function for each kind of question, which is why the two texts are listed side by side.
    const SubCase cases[] = {
        {"month March, Kehrung im", [](TWIZObjekteAuswahl& w) { w.EDMonat->SetItemIndex(2); },
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'TV2OG', 3, 3)>0))))"),
         head + s(" and ((f_KehrungImMonat(K.Kehrung,3) IN (1,2,4,5,6)))))")},
        {"Egal: any month of the year, no month period",
         [](TWIZObjekteAuswahl& w) { w.EDMonat->SetItemIndex(12); },
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'TV2OG', 1, 12)>0))))"),
         head + s(" and ((f_GetAnzahlKehrungen(K.Kehrung)>0))))")},
        {"no month, Kehrung im", [](TWIZObjekteAuswahl&) {},
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'TV2OG', 1, 12)>0))))"),
         head + s(" and ((f_GetAnzahlKehrungen(K.Kehrung)>0))))")},
        {"Erste Kehrung nach without a month",
         [](TWIZObjekteAuswahl& w) {
             w.CBMonat2->setChecked(true);
             // setChecked does not emit Qt's clicked signal, so the handler is called by hand. It
             // clears the other month boxes; without the call CBMonat1 would stay checked as well.
             w.CBMonat1Click(w.CBMonat2);
         },
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'TV2OG', 1, 12)>0))))"),
         head + s(" and ((f_ErstesSchemaMonat(K.Kehrung)>0))))")},
        {"Letzte Kehrung vor June, only done",
         [](TWIZObjekteAuswahl& w) {
             w.CBMonat3->setChecked(true);
             w.CBMonat1Click(w.CBMonat3);
             // Item 5 is June. In the older form the comparison "<6" is joined by ">0", so that a
             // line without any month in its scheme, for which the function would give 0, does not
             // pass as "before June".
             w.EDMonat->SetItemIndex(5);
         },
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'TV2OG', 1, 6)>0))))"),
         head + s(" and (((f_LetztesSchemaMonat(K.Kehrung)<6) and (f_LetztesSchemaMonat(K.Kehrung)>0)))))")},
        {"only done sweeps in March",
         [](TWIZObjekteAuswahl& w) {
             // Five of the mark boxes are cleared and CBLS alone is set, so 'TV2OG' shrinks to
             // 'S'. The older function reports such a sweep as 3, the value missing from the list
             // of the first case, and a date in that month is required in addition.
             for (QCheckBox* b : {w.CBLT, w.CBLO, w.CBLV, w.CBL2, w.CBLG})
                 b->setChecked(false);
             w.CBLS->setChecked(true);
             w.EDMonat->SetItemIndex(2);
         },
         head + s(" and ((f_GetAnzahlKehrFarben(K.Kehrung, 'S', 3, 3)>0))))"),
         head + s(" and ((f_KehrungImMonat(K.Kehrung,3) IN (3))) and "
                  "((f_KehrdatumImMonat(K.Kehrtag,3)<>''))))")},
        {"no month box, texts, ranges, tariff columns, without services",
         [](TWIZObjekteAuswahl& w) {
             // With the month box off no month condition is written, so the remaining fields can
             // be checked in their fixed order. Lookup texts are translated, R3 to '3', and item 1
             // of the route kind becomes '2'. The last two lines set both service boxes by hand
             // because setChecked does not run their click rule; the result is NOT EXISTS in place
             // of EXISTS.
             w.CBMonat1->setChecked(false);
             w.CBMonat1Click(w.CBMonat1);
             w.EDVonTarif->setText(s("10"));
             w.EDBisTarif->setText(s("20"));
             w.EDKategorie->SetText(s("Kamin"));
             w.EDBrennstoff->setText(s("H'O"));
             w.CBErschwernis->setChecked(true);
             w.EDErschwernis->setText(s("B"));
             w.EDKBBezeichnung->setText(s("Ka%"));
             w.EDListenText->setText(s("o'b"));
             w.EDKehrungDurch->SetText(s("HM"));
             w.EDSonderroute->SetText(s("R3"));
             w.EDRoutenart->SetItemIndex(1);
             w.CBPlantermin->setChecked(true);
             w.CBNurLeistung->setChecked(false);
             w.CBOhneLeistung->setChecked(true);
         },
         s("(NOT EXISTS (SELECT PL.ID FROM Planleistung PL JOIN Kehrbuch K ON K.Planleistung=PL.ID LEFT JOIN "
           "Tarif "
           "T ON K.Tarif=T.TarifNr WHERE PL.Objekt=O.Objekt AND ((JAHR='2026')) and ((K.TARIF>='10' and "
           "K.TARIF<='20')) and ((KATEGORIE='Kamin')) and ((K.Brennstoff LIKE 'H''O')) and ((K.Erschwernis "
           "NOT LIKE "
           "'B')) and ((PL.Bezeichnung LIKE 'Ka%')) and ((PL.Text LIKE 'o''b')) and ((T.Mitarbeiter='HM')) "
           "and "
           "((T.ROUTE='3')) and ((T.ROUTENINDEX='2')) and (((f_KehrdatumImMonat(K.Plantag, "
           "f_ErsteKehrung(K.Kehrung, 1,12))='')))))"),
         QString()},
    };
    for (bool newer : {true, false}) {
        // Set before the wizards of this pass are opened, and read by each of them through the
        // UdfVersion callback.
        udf = newer ? 9 : 3;
        for (const SubCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (newer ? " newer" : " older"));
            TWIZObjekteAuswahl* w = open();
            w->StartForReport(1);
            // Without this box the service filter writes no condition into the master, and the
            // size check below would stop the test at the first case.
            w->CBLeistung->setChecked(true);
            c.set(*w);
            const QStringList conditions = build(w);
            ASSERT_EQ(conditions.size(), 1);
            const QString expected = newer || c.older.isEmpty() ? c.newer : c.older;
            EXPECT_EQ(conditions.first(), expected);
            EXPECT_TRUE(pairs48().contains(QVariantList{1, 1}));
        }
    }
    // Both versions have to be high enough: 9 does not help with '2.2.3', and '3.0.0' does not
    // help with 3. The pair 4 and '2.2.4' is accepted.
    EXPECT_FALSE(TWIZObjekteAuswahl::UseKehrFarben(9, s("2.2.3")));
    EXPECT_TRUE(TWIZObjekteAuswahl::UseKehrFarben(4, s("2.2.4")));
    EXPECT_FALSE(TWIZObjekteAuswahl::UseKehrFarben(3, s("3.0.0")));
}

TEST_F(WizardObjekteTest, ServiceFilterOffHoldsOnlyTheYear)
{
    TWIZObjekteAuswahl* w = open();
    w->StartForReport(1);
    EXPECT_TRUE(build(w).isEmpty());
    // The year is put into the filter even while it is off. Active() therefore has to tell whether
    // the filter applies; the presence of a condition does not.
    EXPECT_EQ(allConditionTexts(*w->FLTLeistung), QStringList{s("(JAHR='2026')")});
    EXPECT_FALSE(w->FLTLeistung->Active());

    // Parties: the filter holds the party condition and becomes active, still without a master condition.
    w->RGListentyp->SetItemIndex(2);
    EXPECT_TRUE(build(w).isEmpty());
    // The parameter :ParteiID is filled for each party when the list is produced. For a party ID
    // of 0 the second half applies and picks lines that belong to no party; the task filter
    // receives the same rule under its alias A.
    EXPECT_EQ(
        allConditionTexts(*w->FLTLeistung),
        (QStringList{s("(JAHR='2026')"),
                     s("(PL.ParteiId=:ParteiID OR (PL.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))")}));
    EXPECT_TRUE(w->FLTLeistung->Active());
    EXPECT_EQ(allConditionTexts(*w->FLTSonder),
              QStringList{s("(A.ParteiId=:ParteiID OR (A.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))")});

    // With the service filter on, the party condition reaches the EXISTS with the object year's party.
    w->CBLeistung->setChecked(true);
    // Turning the month off leaves the year and the party as the only conditions. In the EXISTS
    // each :ParteiID is replaced by OB.ParteiID, so the master select must offer the alias OB.
    w->CBMonat1->setChecked(false);
    EXPECT_EQ(build(w),
              QStringList{s("(EXISTS (SELECT PL.ID FROM Planleistung PL JOIN Kehrbuch K ON "
                            "K.Planleistung=PL.ID LEFT JOIN Tarif T ON K.Tarif=T.TarifNr WHERE "
                            "PL.Objekt=O.Objekt AND ((JAHR='2026')) and ((PL.ParteiId=OB.ParteiID OR "
                            "(PL.ParteiID IS NULL AND f_Absolut(OB.ParteiID)=0)))))")});
}

TEST_F(WizardObjekteTest, TaskAndFindingFilters)
{
    TWIZObjekteAuswahl* w = open();
    w->StartForReport(1);
    w->CBSonder->setChecked(true);
    w->CBSonderBisDat->setChecked(true);
    // Just the upper date is entered. The condition still has two bounds: the lower one lies far
    // in the past at 01.01.1800, and the upper one carries a time late in the day, so tasks due
    // during 30 June are included.
    w->EDSonderBisDatum->SetDate(QDate(2026, 6, 30));
    w->EDSPeriode->setText(s("12"));
    w->EDSMitarbeiter->SetText(s("HM"));
    w->EDSBezeichnung->SetText(s("Mess%"));
    EXPECT_EQ(build(w),
              QStringList{
                  s("(EXISTS (SELECT A.ID FROM Aufgaben A WHERE A.Objekt=O.Objekt AND A.Termintyp<>1 AND "
                    "((A.PERIODE='12')) and ((A.MITARBEITER='HM')) and ((A.FAELLIGBIS>='01.01.1800 00:00:00' "
                    "and A.FAELLIGBIS<='30.06.2026 23:58:33')) and ((A.BEZEICHNUNG LIKE 'Mess%')) ))")});
    // The condition uses the code HM, while the report selection holds the name that the lookup
    // has for it.
    EXPECT_EQ(ReportSelection().Mitarbeiter, s("Hans Maier"));

    // Fixed appointments: the date and employee columns are renamed for the appointment table.
    w->RBFixtermine->setChecked(true);
    w->CBOhneSonder->setChecked(true);
    // The handler clears the opposite box, which is checked next. From here on the condition
    // starts with NOT EXISTS. The appointment table gets neither the period nor the exclusion of
    // Termintyp 1, and FAELLIGBIS becomes DATUM.
    w->CBOhneSonderClick(w->CBOhneSonder);
    EXPECT_FALSE(w->CBNurSonder->isChecked());
    EXPECT_EQ(build(w),
              QStringList{s("(NOT EXISTS (SELECT A.ID FROM Termin A WHERE A.Objekt=O.Objekt AND "
                            "((A.MITARBEITER='HM')) and ((A.DATUM>='01.01.1800 00:00:00' and "
                            "A.DATUM<='30.06.2026 23:58:33')) and ((A.BEZEICHNUNG LIKE 'Mess%')) ))")});

    // Done appointments: no task name, the status of the frame.
    w->RBDurchgefuehrte->setChecked(true);
    EXPECT_TRUE(w->EDSBezeichnung->Text().isEmpty());
    // Set on the frame after the radio button has switched the table to TerminErledigt. The name
    // condition is gone because choosing this kind emptied the field.
    static_cast<TermintypFrame*>(w->FRTermintypSonder)->status = 102;
    EXPECT_EQ(build(w),
              QStringList{s("(NOT EXISTS (SELECT A.ID FROM TerminErledigt A WHERE A.Objekt=O.Objekt AND "
                            "((A.MITARBEITER='HM')) and ((A.DATUM>='01.01.1800 00:00:00' and "
                            "A.DATUM<='30.06.2026 23:58:33')) and ((A.StatusID='102')) ))")});

    // Findings: a name with "%" becomes a LIKE, without one an equality.
    TWIZObjekteAuswahl* b = open();
    b->StartForReport(1);
    b->CBBefund->setChecked(true);
    // Switches off the lower date, so that the expected text holds the name and the number alone.
    // Of the number range just the lower field is filled, which gives NR>='3' without an upper
    // bound.
    b->CBBefundVon->setChecked(false);
    b->EDBefundName->SetText(s("O'%"));
    b->CBBefundZwischen->setChecked(true);
    b->EDBefundVonNr->setText(s("3"));
    EXPECT_EQ(build(b), QStringList{s("(EXISTS (SELECT BEF.ID FROM Befund BEF WHERE BEF.Objekt=O.Objekt AND "
                                      "((BEF.NAME LIKE 'O''%')) and ((BEF.NR>='3'))))")});
    b->EDBefundName->SetText(s("Abgas"));
    // A text that is no number drops the number condition, and the name condition remains. The
    // same wizard is built again, so this also shows that the earlier condition on the number does
    // not linger in the filter.
    b->EDBefundVonNr->setText(s("3 OR 1=1"));
    EXPECT_EQ(build(b), QStringList{s("(EXISTS (SELECT BEF.ID FROM Befund BEF WHERE BEF.Objekt=O.Objekt AND "
                                      "((BEF.NAME='Abgas'))))")});
    EXPECT_TRUE(pairs48().contains(QVariantList{4, 1}));
}

TEST_F(WizardObjekteTest, ReportParametersWithAndWithoutAnAnswer)
{
    TWIZObjekteAuswahl* w = open();
    w->RGListentyp->SetItemIndex(3);
    w->CBSortUhrzeit->setChecked(true);
    // Nobody answers the selection request yet, so the defaults apply: one O value of 1 and one K
    // value of 2, with the remaining places null.
    w->SetReportParams();
    auto* report = dynamic_cast<ObjektReport*>(w->GetDataModule());
    EXPECT_EQ(report->params.value(s("Listentyp")).toInt(), 3);
    EXPECT_EQ(report->params.value(s("Jahr")).toInt(), 2026);
    EXPECT_TRUE(report->params.value(s("UhrzeitSort")).toBool());
    EXPECT_EQ(report->params.value(s("OMaxResults")).toInt(), 1);
    EXPECT_EQ(report->params.value(s("O1")).toInt(), 1);
    EXPECT_TRUE(report->params.value(s("O2")).isNull());
    EXPECT_EQ(report->params.value(s("KMaxResults")).toInt(), 1);
    EXPECT_EQ(report->params.value(s("K1")).toInt(), 2);
    EXPECT_TRUE(report->params.value(s("K5")).isNull());

    // A module that answers the selection request.
    auto* answer = new TZPMessageSource(mm.get());
    answer->SetMessageHandler(mm->ZP());
    answer->SetOnMessage([](TZPMessage& m) {
        if (m.Msg != MSG_GET_SELECTION_SQL) return;
        // Twelve values in a fixed order: the first arrives as OMaxResults (5), the last as K5
        // (11). Setting Result to 1 marks the request as answered; without it the sender could not
        // tell this list from no answer.
        m.Value = QVariantList{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        m.Result = 1;
    });
    w->SetReportParams();
    EXPECT_EQ(report->params.value(s("OMaxResults")).toInt(), 5);
    EXPECT_EQ(report->params.value(s("K5")).toInt(), 11);
}

TEST_F(WizardObjekteTest, YearAboveTheLimitIsRefused)
{
    TWIZObjekteAuswahl* w = open();
    EXPECT_EQ(w->EDBearbeitungsJahr->text(), s("2026"));
    w->EDBearbeitungsJahr->setText(s("2030"));
    // Exactly one box: putting the year back to 2027 changes the field again, and that change must
    // not raise a second message. Edit field and spin box have to agree afterwards.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(),
              s("Objekte sind derzeit nur bis zum Jahr 2027 angelegt!\r\nEmpfohlene Vorgangsweise: "
                "\"Extras/Leistungen fürs neue Jahr anlegen\""));
    EXPECT_EQ(w->EDBearbeitungsJahr->text(), s("2027"));
    EXPECT_EQ(w->UDBearbeitungsJahr->value(), 2027);
}

TEST_F(WizardObjekteTest, CheckBoxRules)
{
    TWIZObjekteAuswahl* w = open();
    // click() is used because it runs the handlers, unlike setChecked. The two pairs follow
    // different rules: Kehrkarte yes and no exclude each other, while both Kehrkunde boxes may
    // stay checked.
    w->CBKehrkarteJa->click();
    w->CBKehrkarteNein->click();
    EXPECT_FALSE(w->CBKehrkarteJa->isChecked());
    w->CBKehrkundeJA->click();
    w->CBKehrkundeNEIN->click();
    EXPECT_TRUE(w->CBKehrkundeJA->isChecked());
    w->CBMonat3->setChecked(true);
    w->CBMonat1Click(w->CBMonat3);
    EXPECT_FALSE(w->CBMonat1->isChecked());
    // The window is not shown in this test, so isVisible() would be false for every control.
    // isHidden() asks whether the panel itself was hidden.
    EXPECT_TRUE(w->PAFarben->isHidden());
    EXPECT_FALSE(w->PALeistung->isEnabled());
    w->CBLeistung->click();
    EXPECT_TRUE(w->PALeistung->isEnabled());
    w->CBOhneLeistung->click();
    EXPECT_FALSE(w->CBNurLeistung->isChecked());
}

// On the database: each case's selection holds exactly what an independent query selects.
struct RunCase
{
    const char* name;
    std::function<void(TWIZObjekteAuswahl&)> set;
    // Plain SQL over TEST_OBJEKT without the alias O, written by hand so that it shares no code
    // with the wizard's conditions. It is placed after WHERE as it stands.
    const char* where;
};

TEST_F(WizardObjekteTest, SelectionsSelectWhatIndependentQueriesSelect)
{
    // Examples from the rows: "*Brien" finds objects 1, 8 and 12, but not 2, whose code is
    // 'OBRIEN' in capitals. " Obst" turns into '%Obst' and finds object 7. The refused number of
    // sweeps must leave all twelve objects selected.
    const RunCase cases[] = {
        {"all", [](TWIZObjekteAuswahl&) {}, "1=1"},
        {"search code O'Brien", [](TWIZObjekteAuswahl& w) { w.EDSuchCode->setText(s("O'Brien")); },
         "SUCHCODE = 'O''Brien'"},
        {"search code *Brien", [](TWIZObjekteAuswahl& w) { w.EDSuchCode->setText(s("*Brien")); },
         "SUCHCODE LIKE '%Brien'"},
        {"search code with a leading blank", [](TWIZObjekteAuswahl& w) { w.EDSuchCode->setText(s(" Obst")); },
         "SUCHCODE LIKE '%Obst'"},
        {"object type with apostrophe", [](TWIZObjekteAuswahl& w) { w.EDTyp->SetText(s("Haus's")); },
         "OBJEKTTYP = 'Haus''s'"},
        {"number of sweeps refused",
         [](TWIZObjekteAuswahl& w) { w.EDAnzahlKehrungen->setText(s("1 OR 1=1")); }, "1=1"},
        {"both Kehrkunde boxes",
         [](TWIZObjekteAuswahl& w) {
             w.CBKehrkundeJA->setChecked(true);
             w.CBKehrkundeNEIN->setChecked(true);
         },
         "KEHRKUNDE = 'N'"},
        {"equal route texts",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(3);
             w.RGAuswahlClick();
             // Route 3 stands in a different column for objects 1, 2 and 3, and in all three for
             // object 6, so these four are expected. A condition on the main route alone would
             // lose 2 and 3.
             w.EDVon->SetText(s("R3"));
         },
         "3 IN (ROUTE, ROUTE2, ROUTE3)"},
        {"employee in the side routes not",
         [](TWIZObjekteAuswahl& w) {
             w.EDMitarbeiter->SetText(s("HM"));
             w.EDMitarbeiterGruppe->SetItemIndex(0);
             // Gives objects 4, 7, 8, 9 and 12. Objects 5 and 11 have no main employee and stay
             // out, and the oracle's plain MITARBEITER <> 'HM' leaves them out as well.
             w.CBMitarbeiter->setChecked(true);
         },
         "MITARBEITER <> 'HM' AND COALESCE(MITARBEITER2, '') <> 'HM' AND COALESCE(MITARBEITER3, '') <> 'HM'"},
        {"collective number not 5",
         [](TWIZObjekteAuswahl& w) {
             w.EDSammelnr->setText(s("5"));
             // Objects 4 and 7 have no collective number and must appear among those that do not
             // have number 5; a bare "<>" would lose them.
             w.CBSammelnr->setChecked(true);
         },
         "SAMMELNR IS NULL OR SAMMELNR <> '5'"},
        {"payment type Bankeinzug", [](TWIZObjekteAuswahl& w) { w.EDZahlungsart->SetText(s("Bankeinzug")); },
         "KUNDE IN (SELECT NUMMER FROM KUNDE WHERE ZAHLUNGSART = '1')"},
        {"e-mail invoices", [](TWIZObjekteAuswahl& w) { w.CBEmail->setCheckState(Qt::Checked); },
         "KUNDE IN (SELECT K.NUMMER FROM KUNDE K JOIN PERSON P ON P.ID = K.PERSON WHERE "
         "BIN_AND(P.EMAILPERMISSION, 129) > 0)"},
        {"services of the year",
         [](TWIZObjekteAuswahl& w) {
             w.CBLeistung->setChecked(true);
             w.CBMonat1->setChecked(false);
         },
         "OBJEKT IN (SELECT PL.OBJEKT FROM PLANLEISTUNG PL JOIN KEHRBUCH KB ON KB.PLANLEISTUNG = PL.ID WHERE "
         "KB.JAHR = "
         "2026)"},
        {"services swept in January, newer form",
         [](TWIZObjekteAuswahl& w) {
             w.CBLeistung->setChecked(true);
             // A1 and A3 both have their T in January, but A3's line is of 2025. The case
             // therefore fails if the year is not applied together with the month.
             w.EDMonat->SetItemIndex(0);
         },
         "OBJEKT = 'A1'"},
        {"services with fuel O'",
         [](TWIZObjekteAuswahl& w) {
             w.CBLeistung->setChecked(true);
             w.CBMonat1->setChecked(false);
             w.EDBrennstoff->setText(s("O'"));
         },
         "OBJEKT = 'A1'"},
        {"without services of tariff 10 to 20",
         [](TWIZObjekteAuswahl& w) {
             w.CBLeistung->setChecked(true);
             w.CBMonat1->setChecked(false);
             // Of the lines of 2026, A1 has tariff 10 and A2 has 20, so both bounds are inclusive.
             // A9 has 30, and A3's tariff 10 belongs to 2025, so both count as objects without
             // such a service.
             w.EDVonTarif->setText(s("10"));
             w.EDBisTarif->setText(s("20"));
             w.CBNurLeistung->setChecked(false);
             w.CBOhneLeistung->setChecked(true);
         },
         "OBJEKT NOT IN ('A1', 'A2')"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZObjekteAuswahl* w = open();
        c.set(*w);
        const QList<int> expected =
            oracle(s("SELECT ID FROM TEST_OBJEKT WHERE ") + QString::fromUtf8(c.where) + s(" ORDER BY ID"));
        EXPECT_EQ(select(w), expected);
        // Boxes were already reported inside select; clearing them keeps one failing case from
        // failing those after it.
        boxes.clear();
    }
}

// Test-only stand-ins of what the schema does not hold yet: the sweep procedures (their real bodies come
// with the sweep-book tables); each is made only while missing.
void fillAppointmentTables()
{
    // The rows below carry fixed IDs in the shared database, so they may be inserted just once per
    // run.
    static bool done = false;
    if (done) return;
    done = true;
    fb::Database& db = wizardDatabase().db();
    auto missing = [&db](const char* name) {
        const QString n = QString::fromLatin1(name);
        // Counts tables and procedures of that name together; zero means it is missing. Firebird
        // stores unquoted names in capitals, so the names passed in have to be in capitals as
        // well.
        return fb::testing::firstColumn(
                   db,
                   s("SELECT (SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1') + (SELECT "
                     "COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = '%1') FROM RDB$DATABASE")
                       .arg(n))
                   .value(0)
                   .toInt() == 0;
    };
    // Both procedures end with SUSPEND, which hands out the row when they are used in SELECT ...
    // FROM. GET_KEHRUNG starts with twelve F, so an object without a line in the year still gives
    // a full mask. The third parameter of GET_ANZAHLKEHRUNGEN is not used inside but has to exist,
    // because the wizard passes NULL in that place.
    const std::pair<const char*, const char*> objects[] = {
        {"GET_KEHRUNG",
         "CREATE PROCEDURE GET_KEHRUNG (OBJEKT VARCHAR(10), JAHR INTEGER) RETURNS (KEHRUNG VARCHAR(12)) AS "
         "BEGIN "
         "KEHRUNG = 'FFFFFFFFFFFF'; SELECT FIRST 1 K.KEHRUNG FROM PLANLEISTUNG PL JOIN KEHRBUCH K ON "
         "K.PLANLEISTUNG = PL.ID WHERE PL.OBJEKT = :OBJEKT AND K.JAHR = :JAHR INTO :KEHRUNG; SUSPEND; END"},
        {"GET_ANZAHLKEHRUNGEN",
         "CREATE PROCEDURE GET_ANZAHLKEHRUNGEN (OBJEKT VARCHAR(10), JAHR INTEGER, X INTEGER) RETURNS (ANZAHL "
         "INTEGER) AS BEGIN SELECT COUNT(*) FROM PLANLEISTUNG PL JOIN KEHRBUCH K ON K.PLANLEISTUNG = PL.ID "
         "WHERE "
         "PL.OBJEKT = :OBJEKT AND K.JAHR = :JAHR INTO :ANZAHL; SUSPEND; END"},
    };
    for (const auto& [name, ddl] : objects)
        if (missing(name)) db.executeImmediate(QString::fromUtf8(ddl));
    // Each table holds rows that must be rejected next to those that must be found: a finished
    // appointment (ERLEDIGTID 7), one from 2025, a task due after June, and a task of Termintyp 1
    // which otherwise fits the name and the date.
    static const char* const rows[] = {
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, STATUSID, MITARBEITER, ERLEDIGTID) "
        "VALUES (1, 'A1', 2026, 3, '10.03.2026', 1, NULL, 'H', NULL)",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, STATUSID, MITARBEITER, ERLEDIGTID) "
        "VALUES (2, 'A2', 2026, 5, '12.05.2026', 1, NULL, 'X', 7)",
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, STATUSID, MITARBEITER, ERLEDIGTID) "
        "VALUES (3, 'A4', 2025, 3, '10.03.2025', 1, NULL, 'X', NULL)",
        "INSERT INTO BEFUND (ID, OBJEKT, DATUM, ART, NAME, NR) VALUES (1, 'A4', '01.02.2026', 'Abgas', 'Abgasmessung', 3)",
        "INSERT INTO BEFUND (ID, OBJEKT, DATUM, ART, NAME, NR) VALUES (2, 'A6', '01.03.2026', 'Abgas', 'O''Neil-Test', 5)",
        "INSERT INTO POOLOBJEKT (OBJEKT, POOLID) VALUES ('A3', 9)",
        "INSERT INTO POOLOBJEKT (OBJEKT, POOLID) VALUES ('A5', 9)",
        "INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, BEZEICHNUNG, TERMINTYP, FAELLIGBIS) VALUES (901, "
        "'A3', "
        "'H', 'Messung', 2, '15.05.2026')",
        "INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, BEZEICHNUNG, TERMINTYP, FAELLIGBIS) VALUES (902, "
        "'A5', "
        "'K', 'Reinigung', 2, '01.08.2026')",
        "INSERT INTO AUFGABEN (ID, OBJEKT, MITARBEITER, BEZEICHNUNG, TERMINTYP, FAELLIGBIS) VALUES (903, "
        "'A7', "
        "'H', 'Messung', 1, '01.01.2026')",
    };
    for (const char* sql : rows)
        db.executeImmediate(QString::fromUtf8(sql));
}

TEST_F(WizardObjekteTest, AppointmentTaskFindingAndSweepSelectionsRunOnTheDatabase)
{
    // Has to run before the first selection, since the conditions read its rows and call its
    // procedures. The service lines those procedures count come from SetUp.
    fillAppointmentTables();
    const RunCase cases[] = {
        {"pool",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(10);
             w.RGAuswahlClick();
             w.EDVon->SetText(s("Pool"));
         },
         "OBJEKT IN ('A3', 'A5')"},
        {"without appointment in March", [](TWIZObjekteAuswahl& w) { w.EDKehrtermin->SetItemIndex(2); },
         "OBJEKT <> 'A1'"},
        {"without any appointment of the year",
         [](TWIZObjekteAuswahl& w) { w.EDKehrtermin->SetItemIndex(12); }, "OBJEKT NOT IN ('A1', 'A2')"},
        {"planned appointments in March",
         [](TWIZObjekteAuswahl& w) {
             w.RGAuswahl->SetItemIndex(5);
             w.RGAuswahlClick();
             w.EDTerminVon->SetDate(QDate(2026, 3, 1));
             // A2's appointment lies on 12 May, the last day of this range, so the dates let it
             // through. It is left out because filter 2 demands an empty ErledigtID, and A1
             // remains.
             w.EDTerminBis->SetDate(QDate(2026, 5, 12));
             static_cast<TermintypFrame*>(w.FRTermintypBereich)->filter = 2;
         },
         "OBJEKT = 'A1'"},
        {"one sweep line in the year", [](TWIZObjekteAuswahl& w) { w.EDAnzahlKehrungen->setText(s("1")); },
         "OBJEKT IN ('A1', 'A2', 'A9')"},
        {"planned in January",
         [](TWIZObjekteAuswahl& w) { static_cast<MonateFrame*>(w.FRKehrmonate)->mask = s("T___________"); },
         "OBJEKT = 'A1'"},
        {"tasks due up to June named Mess%",
         [](TWIZObjekteAuswahl& w) {
             // Both A3 and A7 have a task named 'Messung' that is due before 30 June. A7's has
             // Termintyp 1, which the task condition excludes.
             w.CBSonder->setChecked(true);
             w.EDSonderBisDatum->SetDate(QDate(2026, 6, 30));
             w.EDSBezeichnung->SetText(s("Mess%"));
         },
         "OBJEKT = 'A3'"},
        {"findings named O'%",
         [](TWIZObjekteAuswahl& w) {
             w.CBBefund->setChecked(true);
             // Takes the lower date out of play, so that the name alone decides. 'O''Neil-Test'
             // matches through the percent sign, with the apostrophe doubled in the condition.
             w.CBBefundVon->setChecked(false);
             w.EDBefundName->SetText(s("O'%"));
         },
         "OBJEKT = 'A6'"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZObjekteAuswahl* w = open();
        c.set(*w);
        const QList<int> expected =
            oracle(s("SELECT ID FROM TEST_OBJEKT WHERE ") + QString::fromUtf8(c.where) + s(" ORDER BY ID"));
        EXPECT_EQ(select(w), expected);
        boxes.clear();
    }
}

TEST_F(WizardObjekteTest, OlderServerFunctionsRunOnTheDatabase)
{
    // Assigned before the wizards are opened, so both use the older function names. Text
    // comparison cannot show whether the server knows these functions; running the queries does.
    udf = 3;
    TWIZObjekteAuswahl* w = open();
    w->CBLeistung->setChecked(true);
    w->EDMonat->SetItemIndex(5);
    EXPECT_EQ(select(w), oracle(s("SELECT ID FROM TEST_OBJEKT WHERE OBJEKT = 'A2'")));
    TWIZObjekteAuswahl* v = open();
    v->CBLeistung->setChecked(true);
    v->CBMonat2->setChecked(true);
    v->CBMonat1Click(v->CBMonat2);
    // Item 0 is January, and the first sweep has to come after it. A1's first sweep is in January
    // itself and drops out, while June (A2) and December (A9) remain.
    v->EDMonat->SetItemIndex(0);
    EXPECT_EQ(select(v), oracle(s("SELECT ID FROM TEST_OBJEKT WHERE OBJEKT IN ('A2', 'A9') ORDER BY ID")));
}

TEST_F(WizardObjekteTest, FilterPagesScreenshots)
{
    TWIZObjekteAuswahl* w = open();
    w->resize(900, 680);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->StartForReport(1);
    w->RGAuswahl->SetItemIndex(5);
    w->RGAuswahlClick();
    // Real clicks run the handlers that enable the panels, so the pictures show the pages in their
    // usable state.
    w->CBLeistung->click();
    w->CBSonder->click();
    w->CBBefund->click();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::pair<QWidget*, const char*> shots[] = {{w->TSBereich, "wizard-objekte-bereich.png"},
                                                      {w->TSFilter, "wizard-objekte-filter.png"},
                                                      {w->TSDetail, "wizard-objekte-leistung.png"},
                                                      {w->TSEvidenz, "wizard-objekte-aufgaben.png"},
                                                      {w->TSBefunde, "wizard-objekte-befunde.png"}};
    QList<QImage> images;
    for (const auto& [page, file] : shots) {
        w->PM->SetActivePage(page);
        // Lets pending layout and paint events run after the page change, so that grab() does not
        // catch a half-arranged page.
        QCoreApplication::processEvents();
        ASSERT_EQ(w->PM->ActivePage(), page) << file;
        const QPixmap shot = w->grab();
        ASSERT_TRUE(shot.save(folder + u'/' + QString::fromLatin1(file))) << file;
        images << shot.toImage();
    }
    // Compares neighbouring pictures: if a page change had no visible effect, two in a row would
    // be equal.
    for (int i = 1; i < images.size(); ++i)
        EXPECT_NE(images[i - 1], images[i]);
    // By now the findings page is active, so isVisible() would be false for anything on the range
    // page. isVisibleTo asks whether the panel would show if its page did.
    EXPECT_TRUE(w->PATerminart->isVisibleTo(w->TSBereich));
}

} // namespace
