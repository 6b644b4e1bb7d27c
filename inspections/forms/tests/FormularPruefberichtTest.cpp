// The test report's module on a schema database (PruefberichtTestRows.h). Storing writes appliance and
// measurement inside the caller's transaction; loading takes the stored rows, the templates of the
// fuel kind, or the values of a digital-pen page.
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenFormularPruefbericht.h"

#include "components/edits/ZPEditComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/PruefberichtTestRows.h"

#include <QDate>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The bound names of the test page, in tab order.
const char* const kPageFields[][2] = {
    {"Objekt", "Nummer"},        {"Kessel", "LFDNR"},         {"Kessel", "Bezeichnung"},
    {"Kessel", "ANLAGENNUMMER"}, {"Kessel", "BRENNSTOFFART"}, {"Kessel", "W_TYPE"},
    {"Kessel", "W_BAUJAHR"},     {"Emission", "DATUM"},       {"Emission", "EINHEIT"},
    {"Emission", "PRUEFERNR"},   {"Emission", "MESSGERAET1"}, {"Emission", "ANLASS"},
    {"Emission", "EM_CO2"},      {"Emission", "TL_COmg"},     {"Emission", "NOXmg"},
    {"KesselStatus", "X"},       {"EmissionStatus", "X"},     {"Betreiber", "NAME1"},
};

// The fixture builds a page of plain edits and binds them by data set and field name, so a test
// can fill the form without its window. Values go from type() into an edit, from there through
// dm->Store(&list) into the database, and seen() reads them back through the same transaction. In
// the other direction the module fills the edits of the list and text() reads them.
class FormularPruefbericht : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();

        // The base class has to be set up first, because it provides the connection. The module
        // works on that connection's transaction, so a test can look at what was stored before
        // anything is committed.
        dm.reset(CreateDataModule<TDMFormularPruefbericht>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        int tab = 0;
        for (const auto& f : kPageFields) {
            auto* edit = new TZPEdit(&page);
            edit->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(f[0]), QLatin1String(f[1])));
            // The object and the appliance's name come first; the values of the appliance follow.
            edit->setProperty("TabOrder", tab < 4 ? tab + 1 : tab + 20);
            // The index decides the tab order: the first four names get 1 to 4, and the fifth, at
            // index 4, gets 24. The gap keeps the leading boxes well ahead of the rest.
            ++tab;
            // The handler is replaced for every edit and supplies the binding of the edit added
            // next. It captures f by value, so it keeps its own two pointers after the loop moves
            // on, and these point at string literals that stay valid.
            list.OnAddControl = [f](TZPControlProp* prop) {
                prop->DataSetName = QString::fromLatin1(f[0]);
                prop->FieldName = QString::fromLatin1(f[1]);
            };
            list.AddControl(edit);
        }
        // The module is given the list after the loop, when all edits of the page are in it.
        dm->BindControlList(&list);
        // Values of MSG_MANGEL_CHANGED are recorded in the order they arrive, and other messages
        // are dropped. A test can therefore check which news were sent and in what sequence.
        source = std::make_unique<TZPMessageSource>(&window, bus.get());
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_MANGEL_CHANGED) mangelChanged.push_back(m.Value.toInt());
        });
    }
    void TearDown() override
    {
        // The source was built on the bus and the module on the connection's transaction, so both
        // are released before the base class tears down what it owns.
        source.reset();
        dm.reset();
        PruefberichtDatabaseTest::TearDown();
    }

    // Reads the edit and not the database, so it shows a stored value only after the module has
    // loaded it into the page.
    QString text(const char* ds, const char* field)
    {
        return TZPControlList::GetControlValue(list.FindControl(QLatin1String(ds), QLatin1String(field)))
            .toString();
    }
    // Sets the value of the bound edit directly. The two names must be a pair from kPageFields, as
    // there is no edit for another one.
    void type(const char* ds, const char* field, const QString& value)
    {
        TZPControlList::SetControlValue(list.FindControl(QLatin1String(ds), QLatin1String(field)), value);
    }
    // What the form's transaction sees.
    QVariantList seen(const QString& sql)
    {
        // Uncommitted changes are visible here, unlike with committed(). The rows come back as one
        // flat list: two rows of two columns give four values in a row.
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    // Asks the module for one field the way a loading list would, without a control. The done flag
    // is handed out separately, because the module may fill the value and still leave done false,
    // as it does for the customer of an object.
    QVariant pen(const char* ds, const char* field, bool* doneOut = nullptr)
    {
        QVariant value;
        bool done = false, again = false;
        dm->GetFieldValue(nullptr, QString::fromLatin1(ds), QString::fromLatin1(field), value, done, again);
        if (doneOut) *doneOut = done;
        return value;
    }
    // Describes an appliance "N1" that object "A1" does not have yet. Boxes not named here keep
    // what an earlier step typed, so a test that calls this repeatedly has to empty those itself.
    void fillNewAppliance()
    {
        type("Objekt", "Nummer", QStringLiteral("A1"));
        type("Kessel", "LFDNR", QStringLiteral("2"));
        type("Kessel", "Bezeichnung", QStringLiteral("N1"));
        type("Kessel", "BRENNSTOFFART", QStringLiteral("G"));
        type("Kessel", "W_BAUJAHR", QStringLiteral("2010"));
        type("Emission", "DATUM", QStringLiteral("06.03.2024"));
        type("Emission", "EINHEIT", QStringLiteral("0"));
        type("Emission", "ANLASS", QStringLiteral("Neumessung"));
    }

    std::unique_ptr<TDMFormularPruefbericht> dm;
    QWidget page;
    QObject window;
    // Declared after the page, so it is destroyed before the edits it refers to.
    TZPControlList list;
    std::unique_ptr<TZPMessageSource> source;
    std::vector<int> mangelChanged;
};

} // namespace

TEST_F(FormularPruefbericht, StoringANewDesignationInsertsApplianceAndMeasurementThenUpdatesThem)
{
    fillNewAppliance();
    // The number has no box on the page. It travels in the module and has to turn up in the PDFID
    // column of the measurement.
    dm->PenPdfID = 77;
    std::vector<TDigiRec> stored;
    // The callback collects what the module reports, so the size check below also catches a second
    // report for the same store.
    dm->OnStored = [&stored](const TDigiRec& rec) { stored.push_back(rec); };
    ASSERT_TRUE(dm->Store(&list)) << boxes.join(u'|').toStdString();
    // Inserting both rows sends 3 and then 4. The second store further down merely edits them and
    // must send nothing.
    EXPECT_EQ(mangelChanged, (std::vector<int>{3, 4}));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Nummer, QStringLiteral("A1"));
    EXPECT_EQ(stored[0].Status, 4);
    // The reported ID must be the key of the row just written, so it is used to find the
    // measurement again.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT FEUERSTAETTE FROM EMISSION WHERE ID = %1").arg(stored[0].ID.toInt())),
        QVariantList{QStringLiteral("N1")});
    // The running number "2" typed as LFDNR is stored as the party's key 1021, and the year typed
    // as text comes back as a number.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT BRENNSTOFFART, PARTEIID, W_BAUJAHR FROM FEUERSTAETTE WHERE OBJEKT = 'A1' "
                            "AND BEZEICHNUNG = 'N1'")),
        (QVariantList{QStringLiteral("G"), 1021, 2010}));
    // The cast drops the time of day, so the date typed as 06.03.2024 compares equal to midnight
    // of that day whatever time was stored with it.
    EXPECT_EQ(
        seen(QStringLiteral("SELECT FEUERSTAETTE, PDFID, ANLASS, CAST(DATUM AS DATE) FROM EMISSION WHERE "
                            "OBJEKT = 'A1' AND FEUERSTAETTE = 'N1'")),
        (QVariantList{QStringLiteral("N1"), 77, QStringLiteral("Neumessung"),
                      QDateTime(QDate(2024, 3, 6), QTime(0, 0))}));
    // Store leaves the commit to its caller: the transaction is still open, and a reader outside
    // it does not find the appliance.
    EXPECT_TRUE(connection->Transaction().Active());
    EXPECT_TRUE(committed(QStringLiteral("SELECT ID FROM FEUERSTAETTE WHERE BEZEICHNUNG = 'N1'")).isEmpty());

    mangelChanged.clear();
    // Designation and date stay the same, so the second store must find both rows again. The
    // counts of 1 show that nothing was inserted, the MAX values that the edits arrived.
    type("Kessel", "W_BAUJAHR", QStringLiteral("2011"));
    type("Emission", "ANLASS", QStringLiteral("Nachmessung"));
    ASSERT_TRUE(dm->Store(&list)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(mangelChanged.empty());
    EXPECT_EQ(
        seen(QStringLiteral("SELECT COUNT(*), MAX(W_BAUJAHR) FROM FEUERSTAETTE WHERE BEZEICHNUNG = 'N1'")),
        (QVariantList{1, 2011}));
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*), MAX(ANLASS) FROM EMISSION WHERE FEUERSTAETTE = 'N1'")),
              (QVariantList{1, QStringLiteral("Nachmessung")}));
}

TEST_F(FormularPruefbericht, StoringTheExistingApplianceEditsTheMeasurementOfThePageDay)
{
    fillNewAppliance();
    // Turns the values of a new appliance into those of the existing one: no running number,
    // designation "1" and its oil fuel instead of gas.
    type("Kessel", "LFDNR", QString());
    type("Kessel", "Bezeichnung", QStringLiteral("1"));
    type("Kessel", "BRENNSTOFFART", QStringLiteral("Ö"));
    type("Emission", "DATUM", QStringLiteral("01.03.2023"));
    type("Emission", "ANLASS", QStringLiteral("Korrektur"));
    ASSERT_TRUE(dm->Store(&list)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(mangelChanged.empty());
    // The object has two measurements, and the date on the page picks 1040. The other one, 1041,
    // keeps its text, which shows that the edit did not reach beyond the chosen day. The four
    // values are two rows of ID and ANLASS.
    EXPECT_EQ(seen(QStringLiteral("SELECT ID, ANLASS FROM EMISSION WHERE OBJEKT = 'A1' ORDER BY ID")),
              (QVariantList{1040, QStringLiteral("Korrektur"), 1041, QStringLiteral("Jahresmessung")}));
}

TEST_F(FormularPruefbericht, MilligramsOnThePageStoreAsTheMeasurementsUnit)
{
    // With EINHEIT 0 the milligrams are converted on storing, with EINHEIT 1 they are kept. For
    // TL_CO 125 becomes 100, a divisor of 1.25; for EM_NOX 205,4 becomes 100, a divisor of 2.054.
    // The typed text uses a decimal comma.
    const struct
    {
        const char* field;
        const char* typed;
        int einheit;
        const char* column;
        double stored;
    } cases[] = {
        {"TL_COmg", "125", 0, "TL_CO", 100},
        {"TL_COmg", "125", 1, "TL_CO", 125},
        {"NOXmg", "205,4", 0, "EM_NOX", 100},
        {"NOXmg", "205,4", 1, "EM_NOX", 205.4},
    };
    for (const auto& c : cases) {
        // The first round inserts "N1", and the later rounds edit the same row, because the
        // transaction stays open between them.
        fillNewAppliance();
        type("Emission", "EINHEIT", QString::number(c.einheit));
        // Both boxes are emptied before one is typed. Otherwise the third round would still carry
        // the 125 of the second one, and the check for an empty partner column would fail.
        type("Emission", "TL_COmg", QString());
        type("Emission", "NOXmg", QString());
        type("Emission", c.field, QLatin1String(c.typed));
        ASSERT_TRUE(dm->Store(&list)) << boxes.join(u'|').toStdString();
        // The column under test is selected first and then both columns in a fixed order. Index 0
        // is therefore the expected value, and the partner is index 2 for TL_CO and index 1 for
        // EM_NOX.
        const QVariantList row =
            seen(QStringLiteral("SELECT %1, TL_CO, EM_NOX FROM EMISSION WHERE FEUERSTAETTE = 'N1'")
                     .arg(QLatin1String(c.column)));
        ASSERT_EQ(row.size(), 3);
        EXPECT_NEAR(row[0].toDouble(), c.stored, 0.001) << c.field << " " << c.einheit;
        // The empty one of the pair stays empty.
        EXPECT_TRUE(row[QLatin1String(c.column) == QLatin1String("TL_CO") ? 2 : 1].isNull()) << c.field;
    }
}

TEST_F(FormularPruefbericht, DeviceAndInspectorAreStoredByTheirNames)
{
    fillNewAppliance();
    type("Emission", "MESSGERAET1", QStringLiteral("Testo 330"));
    type("Emission", "PRUEFERNR", QStringLiteral("PR1"));
    ASSERT_TRUE(dm->Store(&list)) << boxes.join(u'|').toStdString();
    // The page holds names, the table holds keys: "Testo 330" is stored as 501, and "PR1" from the
    // box PRUEFERNR goes into the column PRUEFER as 601.
    EXPECT_EQ(seen(QStringLiteral("SELECT MESSGERAET1, PRUEFER FROM EMISSION WHERE FEUERSTAETTE = 'N1'")),
              (QVariantList{501, 601}));
    // A successful store also leaves both keys in the module's fields for the last inspector and
    // the last device.
    EXPECT_EQ(dm->LastPruefer.toInt(), 601);
    EXPECT_EQ(dm->LastMessgeraet.toInt(), 501);

    // An unknown device leaves the measurement's device as it was.
    type("Emission", "MESSGERAET1", QStringLiteral("Unbekannt"));
    // An unknown name is no error, so the store as a whole still succeeds.
    ASSERT_TRUE(dm->Store(&list));
    EXPECT_EQ(seen(QStringLiteral("SELECT MESSGERAET1 FROM EMISSION WHERE FEUERSTAETTE = 'N1'")),
              QVariantList{501});
}

TEST_F(FormularPruefbericht, AnUnknownObjectRollsTheStoreBack)
{
    fillNewAppliance();
    type("Objekt", "Nummer", QStringLiteral("XX"));
    // A failed store reports through its return value and one message box, and no exception
    // reaches the caller.
    EXPECT_FALSE(dm->Store(&list));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Fehler beim Speichern:\r\nObjektnummer existiert nicht!")});
    // Rows of the object "_Vorlage" are templates and are left out. What remains is the one
    // appliance and the two measurements of the test data, so neither half of the failed store was
    // kept.
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT <> '_Vorlage'")),
              QVariantList{1});
    EXPECT_EQ(seen(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT <> '_Vorlage'")),
              QVariantList{2});
    EXPECT_TRUE(mangelChanged.empty());
}

TEST_F(FormularPruefbericht, ANewOilApplianceTakesTheTemplatesOfItsFuelKind)
{
    // The list holds the kind, the object, the designation, the party and the day. Party and day
    // are empty here, and "A1" has no appliance "N9", so the module has nothing to load and
    // reports it as not found.
    dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("N9"), QVariant(), QVariant()});
    EXPECT_FALSE(dm->KesselFound);
    type("Kessel", "Bezeichnung", QStringLiteral("N9"));
    // Choosing the fuel fills the boxes at once, without a LoadAll. The template supplies type,
    // unit, occasion, inspector and device, but must not replace the designation already typed.
    dm->ChangeBrennstoffart(QStringLiteral("Ö"));
    EXPECT_EQ(text("Kessel", "W_TYPE"), QStringLiteral("Vorlagekessel"));
    EXPECT_EQ(text("Kessel", "Bezeichnung"), QStringLiteral("N9"));
    EXPECT_EQ(text("Emission", "EINHEIT"), QStringLiteral("1"));
    EXPECT_EQ(text("Emission", "ANLASS"), QStringLiteral("Vorlageanlass"));
    EXPECT_EQ(text("Emission", "PRUEFERNR"), QStringLiteral("PR2"));
    EXPECT_EQ(text("Emission", "MESSGERAET1"), QStringLiteral("Wöhler A"));
    EXPECT_EQ(text("KesselStatus", "X"), QStringLiteral("Neu"));
    EXPECT_EQ(text("EmissionStatus", "X"), QStringLiteral("Neu"));
}

TEST_F(FormularPruefbericht, KindOneContextShowsTheAppliancesMeasurementOfTheDay)
{
    // The object window sends the running number, the appliance windows the party's key.
    for (const QVariant& partei : {QVariant(1), QVariant(1020)}) {
        // The fourth value may be the running number 1 or the key 1020. Both must end as the
        // filter 1020, since the checks below are the same for either.
        dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), partei, QDate(2024, 3, 5)});
        EXPECT_TRUE(dm->KesselFound);
        EXPECT_TRUE(dm->EmissionFound);
        EXPECT_EQ(dm->Anlage->ParteiFilter.toInt(), 1020);
        list.ResetDone();
        list.LoadAll();
        EXPECT_EQ(text("Emission", "ANLASS"), QStringLiteral("Jahresmessung"));
        EXPECT_EQ(text("Kessel", "W_TYPE"), QStringLiteral("Altkessel"));
        EXPECT_EQ(text("KesselStatus", "X"), QString());
        EXPECT_EQ(text("EmissionStatus", "X"), QString());
        // The appliance belongs to the party: the party is its operator.
        EXPECT_EQ(text("Betreiber", "NAME1"), QStringLiteral("Mayr"));
    }
    // On 1 January 2024 the appliance exists but has no measurement, so the two found flags differ
    // and the status of the measurement alone turns to "Neu".
    dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), QVariant(), QDate(2024, 1, 1)});
    EXPECT_TRUE(dm->KesselFound);
    EXPECT_FALSE(dm->EmissionFound);
    list.LoadAll();
    EXPECT_EQ(text("EmissionStatus", "X"), QStringLiteral("Neu"));
}

TEST_F(FormularPruefbericht, KindFourWithoutPenModeShowsTheStoredMeasurement)
{
    TDigmaPenData page;
    page.Objekt = QStringLiteral("A1");
    // The page names a stored measurement by its key and also carries a ticked box that
    // contradicts it. This way the text shown tells which of the two sources was used.
    page.TerminID = 1040;
    page.AddValue(QStringLiteral("anlass_anordnung"), QStringLiteral("true"));
    dm->SetPenData(&page);
    dm->PenMode = false;
    // No OpenData comes before this call: object and measurement are taken from the pen data.
    dm->RequestData();
    EXPECT_TRUE(dm->EmissionFound);
    EXPECT_TRUE(dm->KesselFound);
    list.LoadAll();
    EXPECT_EQ(text("Emission", "ANLASS"), QStringLiteral("Erstmessung"));

    // The mode counts at the time of loading, so the same pen data gives the ticked occasion once
    // the page is loaded again.
    dm->PenMode = true;
    list.ResetDone();
    list.LoadAll();
    EXPECT_EQ(text("Emission", "ANLASS"), QStringLiteral("behördliche Anordnung"));
}

TEST_F(FormularPruefbericht, PenPagesMapOntoTheFormsNames)
{
    dm->OpenData(QVariantList{1, QStringLiteral("A1")});
    TDigmaPenData page;
    dm->SetPenData(&page);
    dm->PenMode = true;
    // Where several boxes of a group are ticked, the module's order decides and not the order of
    // ticking: "typ_fest" is added before "typ_oel", yet oil wins. OELFREIHEIT is turned round, so
    // "oelderivate_ja" gives "N". Fuel and burner fall back to "?", other groups to an empty text.
    // Field names work in either case.
    const struct
    {
        QStringList ticked;
        const char* ds;
        const char* field;
        QVariant expected;
    } cases[] = {
        {{"typ_gas", "typ_fest"}, "Kessel", "Brennstoffart", QStringLiteral("G")},
        {{"typ_fest", "typ_oel"}, "Kessel", "BRENNSTOFFART", QStringLiteral("Ö")},
        {{}, "Kessel", "Brennstoffart", QStringLiteral("?")},
        {{"fabrikat_atmo"}, "Kessel", "Brennertyp", QStringLiteral("A")},
        {{}, "Kessel", "Brennertyp", QStringLiteral("?")},
        {{"oelderivate_ja"}, "Emission", "OELFREIHEIT", QStringLiteral("N")},
        {{"oelderivate_Nein"}, "Emission", "OELFREIHEIT", QStringLiteral("J")},
        {{}, "Emission", "OELFREIHEIT", QString()},
        {{"anlass_wieder_messung"}, "Emission", "ANLASS", QStringLiteral("Wiederholungsmessung")},
        {{}, "Emission", "ANLASS", QString()},
        {{"fav_gewerblich"}, "Emission", "ART", QStringLiteral("FAV")},
        {{"kessel_dicht_ja", "kessel_dicht_Nein"}, "Emission", "KESSELDICHT", QStringLiteral("J")},
        {{"sicherheit_Nein"}, "Emission", "SICHERHEITOK", QStringLiteral("N")},
        {{}, "Emission", "ZUSATZEINR", QString()},
        {{"russ_hart"}, "Emission", "RUSSBELAG", QStringLiteral("H")},
    };
    for (const auto& c : cases) {
        // The module reads the page through the pointer it was given, so changing the values here
        // is enough and SetPenData need not be called again.
        page.Values.Clear();
        for (const QString& box : c.ticked)
            page.AddValue(box, QStringLiteral("true"));
        // A similar name is ticked in every round. It must not count as "typ_gas", or the rounds
        // without a gas box would give "G" instead of "Ö" or "?".
        page.AddValue(QStringLiteral("typ_gas_alt"), QStringLiteral("true"));
        bool done = false;
        EXPECT_EQ(pen(c.ds, c.field, &done), c.expected)
            << c.field << " " << c.ticked.join(u',').toStdString();
        EXPECT_TRUE(done) << c.field;
    }
    page.Values.Clear();
    page.AddValue(QStringLiteral("typ_gas"), QStringLiteral("true"));
    // Called for its side effect: reading the fuel from the pen page also sets the module's own
    // Brennstoffart, which the next line checks.
    pen("Kessel", "BRENNSTOFFART");
    EXPECT_EQ(dm->Brennstoffart, QStringLiteral("G"));

    // Written values, absent ones, and what the pen does not know loads from the database.
    page.Values.Clear();
    page.AddValue(QStringLiteral("co_3p_tl"), QStringLiteral("125"));
    page.AddValue(QStringLiteral("messgeraet_typ"), QStringLiteral(" 7 "));
    page.AddValue(QStringLiteral("pruefnr"), QStringLiteral("PR2"));
    EXPECT_EQ(pen("Emission", "TL_COmg"), QVariant(QStringLiteral("125")));
    EXPECT_FALSE(pen("Emission", "COmg").isValid());
    // The page gives the device as the number 7 with blanks around it. The module trims it and
    // returns the name, since that is what the box shows.
    EXPECT_EQ(pen("Emission", "MESSGERAET1"), QVariant(QStringLiteral("Testo 330")));
    EXPECT_EQ(pen("Emission", "PRUEFERNR"), QVariant(QStringLiteral("PR2")));
    // Starts as true, so the check for false below cannot pass on the initial value.
    bool done = true;
    EXPECT_EQ(pen("Objekt", "KUNDE", &done), QVariant(QStringLiteral("K1")));
    EXPECT_FALSE(done);
}

TEST_F(FormularPruefbericht, PenDatesAreTrimmedPartsAndDayZeroIsNoDate)
{
    TDigmaPenData page;
    dm->SetPenData(&page);
    dm->PenMode = true;
    // Day zero decides before the other parts are looked at, so even month 13 gives no date and no
    // error. An entirely blank date is treated the same way.
    const struct
    {
        const char* tag;
        const char* monat;
        const char* jahr;
        QVariant expected;
    } cases[] = {
        {" 5", "3 ", "2024", QDate(2024, 3, 5)},
        {"0", "3", "2024", QVariant()},
        {"", "", "", QVariant()},
        {"0", "13", "2024", QVariant()},
    };
    for (const auto& c : cases) {
        page.Values.Clear();
        page.AddValue(QStringLiteral("datum_pruefung_tag"), QLatin1String(c.tag));
        page.AddValue(QStringLiteral("datum_pruefung_monat"), QLatin1String(c.monat));
        page.AddValue(QStringLiteral("datum_pruefung_jahr"), QLatin1String(c.jahr));
        EXPECT_EQ(pen("Emission", "DATUM"), c.expected) << c.tag << "." << c.monat << "." << c.jahr;
    }
    // A month or a year that forms no date stops the load, naming the page field.
    const struct
    {
        const char* monat;
        const char* jahr;
        const char* field;
    } wrong[] = {{"13", "2024", "datum_maengelb_monat"},
                 {"2", "0", "datum_maengelb_jahr"},
                 {"2", "-7", "datum_maengelb_jahr"},
                 {"Mai", "2024", "datum_maengelb_monat"}};
    for (const auto& w : wrong) {
        page.Values.Clear();
        page.AddValue(QStringLiteral("datum_maengelb_tag"), QStringLiteral("5"));
        page.AddValue(QStringLiteral("datum_maengelb_monat"), QLatin1String(w.monat));
        page.AddValue(QStringLiteral("datum_maengelb_jahr"), QLatin1String(w.jahr));
        // A load that does not throw is recorded as a failure and the loop goes on, so one run
        // reports all the wrong dates that slipped through.
        try {
            pen("Emission", "FRIST");
            ADD_FAILURE() << w.monat << "." << w.jahr << " forms no date";
        } catch (const ERuVexaError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(w.field))) << e.message().toStdString();
        }
    }
}
