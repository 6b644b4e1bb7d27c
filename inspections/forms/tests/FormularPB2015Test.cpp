// The test reports of 2015, 2016 and the regional one on a schema database (PruefberichtTestRows.h) with
// the measurement completion of appliance "1" on 5.3.2024 and the active defect catalogue: defects
// stored from the page onto the completion, the pen's names, the page's fuel type, reference gas and
// next test year, the page templates and the windows as a clerk sees them.
#include "inspections/forms/FormFormularPB2015.h"

#include "components/edits/ZPEditComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularPB2016.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FrameFormularPB2015.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "inspections/forms/tests/PruefberichtTestRows.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/firebird/Statement.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Run in order after the base rows. The defect tables are emptied first; then the task 1050 is
// created for appliance 1030, and after it the completion 1060, which refers to that task. The
// completion starts with status 104, which is the value the tests compare against: a stored defect
// moves it to 106, and a refused store leaves it at 104.
const char* const kInspektion[] = {
    "DELETE FROM MANGEL",
    "DELETE FROM MANGELINHALT",
    "DELETE FROM MANGELKATALOG",
    "DELETE FROM MANGELGRUPPE",
    // The measurement task of appliance "1" and its completion on the day of measurement 1041.
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG, REFERENZID) VALUES (1050, 'A1', "
    "1020, 3, 'Messung', 1030)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, REFERENZID, TERMINTYP, DATUM, ZEIT, "
    "STATUSID) VALUES (1060, 'A1', 1050, 1020, 1030, 3, '2024-03-05 10:00', 30, 104)",
};

// Fixture shared by the three report windows, with the window class as its parameter. It opens the
// window on the test database, takes the module from the window and finds the page, which is
// reachable as TFRFormularPB2015 in all three. Tests open data through the module, reload the
// page, then type into boxes and leave them as a clerk would, and read the result from the
// controls or the tables. Module, page and queries share one transaction.
template <class Fenster> class PB2015Window : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();
        for (const char* sql : kInspektion)
            execute(sql);
        // These rows have to follow kInspektion, whose DELETE statements would otherwise remove
        // the defect catalogue again.
        for (const char* sql : kMangelTestZeilen)
            execute(sql);
        RegisterDynForms();
        window = std::make_unique<Fenster>();
        dm = window->DMFormular;
        dm->SetTransaction(&connection->Transaction());
        // The type of window depends on the template parameter, so the compiler needs the word
        // template to read findChild as a member template.
        page = window->template findChild<TFRFormularPB2015*>();
    }
    void TearDown() override
    {
        // Destroyed before the base fixture is torn down, because the module still points at the
        // connection's transaction.
        window.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    QWidget* control(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString text(const char* name) { return TZPControlList::GetControlValue(control(name)).toString(); }
    // Puts a value into a control without any of the reactions to leaving it; a test that needs
    // those calls leave() afterwards. Check boxes are set the same way, by the code they stand
    // for, such as "OH" for PCOH.
    void type(const char* name, const QString& value)
    {
        TZPControlList::SetControlValue(control(name), value);
    }
    // Hands the control to the list's exit handling, since setting a value from code moves no
    // focus.
    void leave(const char* name) { page->ControlList()->ControlExit(control(name)); }
    // Reads in the transaction the form writes in, so stored values are visible here without a
    // commit. The values come back as one flat list.
    QVariantList seen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql));
    }
    // The appliance "1" with its measurement of 5.3.2024, as the clerk opens it from the object.
    void openMeasurement(const QDate& Tag = QDate(2024, 3, 5))
    {
        // The order matters: the module finds the records, Reload brings them into the controls,
        // and AfterShow follows on the loaded page.
        dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), 1, Tag});
        page->Reload();
        page->AfterShow();
    }

    std::unique_ptr<Fenster> window;
    // Takes the type of the window's own module, so a test on the 2016 window can reach members of
    // that module without a cast.
    decltype(Fenster::DMFormular) dm = nullptr;
    TFRFormularPB2015* page = nullptr;
};

using FormularPB2015 = PB2015Window<TFOFormularPB2015>;
using FormularPB2016 = PB2015Window<TFOFormularPB2016>;
using FormularPBOOE = PB2015Window<TFOFormularPBOOE>;

// One text per defect of completion 1060. "3 301 100001 1030 12" is running number 3, defect 301,
// table 100001, record 1030 (the appliance) and catalogue number 12.
const char* const kMaengel =
    "SELECT LFDNR || ' ' || MANGELID || ' ' || TABELLE || ' ' || DATENSATZ || ' ' || "
    "NUMMER FROM MANGEL WHERE ERLEDIGTID = 1060 ORDER BY LFDNR";

} // namespace

TEST_F(FormularPB2015, AStoreWritesTheMeasurementAndTheThirdDefectOnTheCompletion)
{
    openMeasurement();
    // The defects are stored on completion 1060, so the test makes sense only if the module has
    // found it for the day of the measurement.
    ASSERT_TRUE(dm->InspektionGefunden);
    // Typed with a decimal comma; the table must hold the number 12.5.
    type("EDVerbrauch", QStringLiteral("12,5"));
    type("EDMangelNr3", QStringLiteral("12"));
    // Leaving the number box looks up the catalogue and shows the title of defect 12 beside it.
    leave("EDMangelNr3");
    EXPECT_EQ(text("LBMangelTitel3"), QStringLiteral("Rauchrohr undicht"));
    type("EDFrist", QStringLiteral("30.06.2024"));

    ASSERT_TRUE(page->Store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen("SELECT VERBRAUCH FROM EMISSION WHERE ID = 1041"), QVariantList{12.5});
    // The page's deadline for remedying the defects is the defect's.
    EXPECT_EQ(seen("SELECT WARNDATUM FROM MANGEL WHERE ERLEDIGTID = 1060"),
              QVariantList{QDateTime(QDate(2024, 6, 30), QTime(0, 0))});
    // Only the third group names a defect: one row, running number 3, on the appliance.
    EXPECT_EQ(seen(kMaengel), QVariantList{QStringLiteral("3 301 100001 1030 12")});
    // The completion started with 104, so the store that wrote the defect has also moved its
    // status.
    EXPECT_EQ(seen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 1060"), QVariantList{106});

    // Stored again, the defect of that running number is the one written.
    ASSERT_TRUE(page->Store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen(kMaengel), QVariantList{QStringLiteral("3 301 100001 1030 12")});
    // The list was not cleared between the two stores, so this covers both.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // Loaded again, the page shows the stored defect in its box.
    page->ControlList()->ResetDone();
    page->Reload();
    EXPECT_EQ(text("EDMangelNr3"), QStringLiteral("12"));
    // The defect returns to the box of its running number 3 and does not move up into the first
    // free one.
    EXPECT_EQ(text("EDMangelNr1"), QString());
}

TEST_F(FormularPB2015, AnUnknownNumberOrAMissingInspectionStoresNothing)
{
    // Box to fill, number to type, day of the measurement to open, and the message expected. The
    // first case fails on the catalogue. The second uses a number the catalogue has, so that
    // nothing but the missing completion can stop it.
    const struct
    {
        const char* box;
        const char* nummer;
        QDate tag;
        const char* message;
    } cases[] = {
        {"EDMangelNr1", "999", QDate(2024, 3, 5), "Mängelnummer nicht im Katalog definiert.  LfdNr: 2"},
        // The measurement of 2023 has no completion to record its defect on.
        {"EDMangelNr2", "12", QDate(2023, 3, 1),
         "Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch nicht eingetragen."},
    };
    for (const auto& c : cases) {
        boxes.clear();
        openMeasurement(c.tag);
        // A valid change to the measurement itself. It must not reach the table either, because a
        // store that fails on a defect writes nothing at all.
        type("EDVerbrauch", QStringLiteral("7"));
        type(c.box, QString::fromUtf8(c.nummer));
        EXPECT_FALSE(page->Store()) << c.nummer;
        ASSERT_EQ(boxes.size(), 1) << c.nummer;
        EXPECT_TRUE(boxes.first().endsWith(QString::fromUtf8(c.message))) << boxes.first().toStdString();
        EXPECT_EQ(seen("SELECT COUNT(*) FROM EMISSION WHERE VERBRAUCH IS NOT NULL"), QVariantList{0});
        EXPECT_EQ(seen("SELECT COUNT(*) FROM MANGEL"), QVariantList{0});
        // The completion keeps its initial status, even in the second case, where it belongs to
        // another measurement.
        EXPECT_EQ(seen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 1060"), QVariantList{104});
        // The window is used again for the next case, so the number must not stay behind in its
        // box.
        type(c.box, QString());
    }
}

TEST_F(FormularPB2015, PenPagesMapOntoTheFormsNames)
{
    // Opened with the object alone; appliance and measurement stay open, and the values asked for
    // below come from the pen page.
    dm->OpenData(QVariantList{1, QStringLiteral("A1")});
    // The page holds contradictory ticks, and the table below settles which one counts: with both
    // gases ticked the fuel is "EG" and the consumption 17,5 rather than 3, and with defects
    // ticked both yes and no the measurement is not OK ("N").
    TDigmaPenData pen;
    for (const auto& [feld, wert] :
         std::initializer_list<std::pair<const char*, const char*>>{{"erdgas", "true"},
                                                                    {"fluessiggas", "true"},
                                                                    {"erdgas_verbrauch", "17,5"},
                                                                    {"fluessiggas_verbrauch", "3"},
                                                                    {"maengel_ja", "true"},
                                                                    {"maengel_nein", "true"},
                                                                    {"datum_naechste_pruefung_jahr", "2026"},
                                                                    {"co2_ja", "true"},
                                                                    {"co2_o2_vl", "9,1"},
                                                                    {"russzahl_tl", "x1"},
                                                                    {"explosionsklappe_Nein", "true"},
                                                                    {"mangel1_nummer", " 12 "},
                                                                    {"messgeraet_typ", "7"},
                                                                    {"co_vl", "44"}})
        pen.AddValue(QString::fromLatin1(feld), QString::fromUtf8(wert));
    dm->SetPenData(&pen);
    dm->PenMode = true;
    // Asks the module for one field as the page does while loading. The value goes in as the box
    // shows it and comes back replaced if the pen page has something for the field; done tells
    // whether it was mapped.
    const auto value = [this](const char* ds, const char* field, const QVariant& before, bool* done) {
        QVariant v = before;
        bool again = false;
        *done = false;
        dm->GetFieldValue(nullptr, QString::fromLatin1(ds), QString::fromLatin1(field), v, *done, again);
        return v;
    };
    // A value that no mapping produces. If it comes back, the module has left the box alone.
    const QVariant kept = QStringLiteral("typed");
    // The field asked for, the value expected and whether the module reports it as handled.
    // Handled and empty are different things: "x1" as a soot number gives a null value with done
    // set, while an unmapped field keeps "typed" with done unset. The number " 12 " loses its
    // blanks before its title is looked up.
    const struct
    {
        const char* ds;
        const char* field;
        QVariant expected;
        bool done;
    } cases[] = {
        {"Kessel", "BrennstoffTyp", QStringLiteral("EG"), true},
        {"Emission", "VERBRAUCH", QStringLiteral("17,5"), true},
        {"Kessel", "FAV", QStringLiteral("N"), true},
        {"Emission", "OK", QStringLiteral("N"), true},
        {"Emission", "Frei2", 2026, true},
        {"Emission", "Frei1", QStringLiteral("CO2"), true},
        {"Emission", "EM_CO2", QStringLiteral("9,1"), true},
        // O2 is not the page's gas: its box keeps what it shows.
        {"Emission", "EM_O2", kept, false},
        // No O2 reference ticked: not mapped.
        {"Emission", "O2_BEZUG", kept, false},
        // Unreadable as a number: Null rather than a stopped load.
        {"Emission", "RUSS1", QVariant(), true},
        {"Emission", "EXPLKLAPPE", QStringLiteral("N"), true},
        {"Emission", "EM_COUnverd", QStringLiteral("44"), true},
        {"Mangel", "Nummer1", QStringLiteral("12"), true},
        {"Mangel", "Titel1", QStringLiteral("Rauchrohr undicht"), true},
        {"Mangel", "Titel2", QString(), true},
        {"Emission", "MESSGERAET1", QStringLiteral("Testo 330"), true},
    };
    for (const auto& c : cases) {
        bool done = false;
        EXPECT_EQ(value(c.ds, c.field, kept, &done), c.expected) << c.ds << "." << c.field;
        EXPECT_EQ(done, c.done) << c.ds << "." << c.field;
    }

    // The 2016 module: devices by number, the full-load CO as the pen wrote it.
    std::unique_ptr<TDMFormularPB2016> pb16(CreateDataModule<TDMFormularPB2016>(nullptr));
    pb16->SetTransaction(&connection->Transaction());
    pb16->OpenData(QVariantList{1, QStringLiteral("A1")});
    pb16->SetPenData(&pen);
    pb16->PenMode = true;
    QVariant v;
    bool done = false, again = false;
    pb16->GetFieldValue(nullptr, QStringLiteral("Emission"), QStringLiteral("MESSGERAET1"), v, done, again);
    EXPECT_EQ(v, QVariant(QStringLiteral("7")));
    pb16->GetFieldValue(nullptr, QStringLiteral("Emission"), QStringLiteral("EM_CO"), v, done, again);
    EXPECT_EQ(v, QVariant(QStringLiteral("44")));
    // The two modules answer with different tab orders, so the value must be asked of the module
    // and not assumed by shared code.
    EXPECT_EQ(pb16->GetReloadTabOrder(), 35);
    EXPECT_EQ(dm->GetReloadTabOrder(), 15);
}

TEST_F(FormularPB2016, AStoreFromAPenPageHandsOnTheMeasurementWhichReopensByItsKey)
{
    // The date is spread over three boxes, 5, 3 and 2024, which is the day of measurement 1041.
    TDigmaPenData pen;
    pen.Objekt = QStringLiteral("A1");
    for (const auto& [feld, wert] :
         std::initializer_list<std::pair<const char*, const char*>>{{"objektnr", "A1"},
                                                                    {"anlage_lfdNr", "1"},
                                                                    {"datum_pruefung_tag", "5"},
                                                                    {"datum_pruefung_monat", "3"},
                                                                    {"datum_pruefung_jahr", "2024"},
                                                                    {"messgeraet_typ", "8"},
                                                                    {"staub_vl", "21"},
                                                                    {"pellets", "true"},
                                                                    {"pellets_verbrauch", "4000"}})
        pen.AddValue(QString::fromLatin1(feld), QString::fromUtf8(wert));
    window->SetPenData(&pen, true);
    QList<TDigiRec> stored;
    // Collects what the module reports after a store. The lambda holds a reference to the local
    // list, so it must not be called once the test body has ended.
    dm->OnStored = [&stored](const TDigiRec& rec) { stored << rec; };
    // The last two values are left null, so the call itself names neither a measurement nor a
    // date.
    dm->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), QVariant(), QVariant()});
    page->Reload();
    page->AfterShow();
    EXPECT_EQ(text("EDMessgeraet"), QStringLiteral("8"));
    ASSERT_TRUE(page->Store()) << boxes.join(u'|').toStdString();
    // One store reports one record: the key of the measurement, the object number and the status.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().ID, QVariant(1041));
    EXPECT_EQ(stored.first().Nummer, QStringLiteral("A1"));
    EXPECT_EQ(stored.first().Status, 4);
    // The page shows the device by its number 8, while the table keeps the key 502 of the device.
    // The translation happens between the box and the store.
    EXPECT_EQ(seen("SELECT MESSGERAET1 FROM EMISSION WHERE ID = 1041"), QVariantList{502});
    EXPECT_EQ(seen("SELECT EM_STAUBGEHALT FROM EMISSION WHERE ID = 1041"), QVariantList{21.0});
    // The consumption comes from the pellets field because pellets is the fuel ticked on the page.
    EXPECT_EQ(seen("SELECT VERBRAUCH FROM EMISSION WHERE ID = 1041"), QVariantList{4000.0});

    // The pen row now keeps the measurement's key: opened again without pen mode, the page shows it.
    TDigmaPenData again;
    again.Objekt = QStringLiteral("A1");
    // The key handed over by the store is all that this second pen page has besides the object. It
    // carries no field values, so whatever the boxes show below must come from the database.
    again.TerminID = stored.first().ID;
    dm->SetPenData(&again);
    dm->PenMode = false;
    dm->RequestData();
    EXPECT_TRUE(dm->EmissionFound);
    page->ControlList()->ResetDone();
    page->ControlList()->LoadAll();
    EXPECT_EQ(text("EDStaub"), QStringLiteral("21"));
    // The stored key 502 is translated back into the device number.
    EXPECT_EQ(text("EDMessgeraet"), QStringLiteral("8"));
}

TEST_F(FormularPB2015, LeavingTheDateProposesTheYearOfTheNextTest)
{
    // The year is the date plus the interval in months. 15.6.2015 plus 24 months is June 2017, and
    // plus 30 months is December 2017, still the same year. In the last case 5.3.2024 plus 12
    // months would give 2025, but the stored 2031 takes precedence.
    const struct
    {
        int intervall;
        const char* frei2; // stored with the measurement of 5.3.2024
        QDate tag;
        const char* expected;
    } cases[] = {
        {24, nullptr, QDate(2015, 6, 15), "2017"},
        {30, nullptr, QDate(2015, 6, 15), "2017"},
        {12, "2031", QDate(2024, 3, 5), "2031"},
    };
    for (const auto& c : cases) {
        // Written in the form's transaction, and read again by the appliance's data sets.
        if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
        // Uses the form's transaction, so the module sees the changed rows without a commit in
        // between.
        const auto update = [this](const QString& sql) {
            fb::Statement st(connection->DB(), connection->Transaction());
            st.prepare(sql);
            st.execute();
        };
        // The interval is the period of the appliance's measurement task.
        update(QStringLiteral("UPDATE AUFGABEN SET PERIODE = %1 WHERE ID = 1050").arg(c.intervall));
        // Cases without a stored year leave FREI2 alone. The one that sets it comes last, so its
        // value cannot reach the others.
        if (c.frei2)
            update(QStringLiteral("UPDATE EMISSION SET FREI2 = '%1' WHERE ID = 1041")
                       .arg(QLatin1String(c.frei2)));
        // Closed so that OpenData has to read the task and the measurement afresh; open data sets
        // would still hold the rows from before the updates.
        dm->Anlage->TAFeuer->Close();
        dm->Anlage->TAEmission->Close();
        dm->OpenData(QVariantList{1, QStringLiteral("A1")});
        page->Reload();
        // The appliance number is entered before the date, because the proposal made on leaving
        // the date needs the appliance and its interval.
        type("EDFeuerNr", QStringLiteral("1"));
        type("EDDatum", c.tag.toString(QStringLiteral("dd.MM.yyyy")));
        leave("EDDatum");
        ASSERT_TRUE(dm->KesselFound);
        EXPECT_EQ(text("EDNaechstesJahr"), QString::fromLatin1(c.expected)) << c.intervall;
    }
}

TEST_F(FormularPB2015, FuelTypeMovesTheConsumptionAndSetsTheFuelKind)
{
    openMeasurement();
    // Leaving the appliance's box shows its stored fuel type.
    leave("EDFeuerNr");
    EXPECT_EQ(text("LBBrennstoffart"), QStringLiteral("Ö"));
    // The page has one real consumption box, which is moved onto the place of the current fuel.
    // For the stored fuel that is the place of EDVerbrauchHL.
    EXPECT_EQ(control("EDVerbrauch")->geometry(), control("EDVerbrauchHL")->geometry());
    // Box, the code it stands for, and the kind of fuel that follows from it; "SO" has no kind of
    // its own and gives "?".
    const struct
    {
        const char* box;
        const char* code;
        const char* art;
    } cases[] = {{"PCOH", "OH", "Ö"}, {"PCSO", "SO", "?"}, {"PCPL", "PL", "F"}, {"PCFL", "FL", "G"}};
    for (const auto& c : cases) {
        type(c.box, QString::fromLatin1(c.code));
        leave(c.box);
        EXPECT_EQ(dm->Brennstoffart, QString::fromUtf8(c.art)) << c.code;
        EXPECT_EQ(text("LBBrennstoffart"), QString::fromUtf8(c.art)) << c.code;
        // The page of 2015 has no box of its own for other fuels: there the consumption stays where it was.
        if (QWidget* platz = control(QByteArray("EDVerbrauch").append(c.code).constData())) {
            EXPECT_EQ(control("EDVerbrauch")->geometry(), platz->geometry()) << c.code;
        }
    }
    // FL was the last choice, so the box has to rest on that place now.
    EXPECT_EQ(control("EDVerbrauch")->geometry(), control("EDVerbrauchFL")->geometry());

    // The reference gas decides which gas is measured and computed.
    type("CheckO2", QStringLiteral("O2"));
    leave("CheckO2");
    // isHidden asks for the control's own flag. The window is never shown in this test, so
    // isVisible would be false for all its controls and prove nothing.
    EXPECT_TRUE(control("EDCO2")->isHidden());
    EXPECT_FALSE(control("EDO22")->isHidden());
    EXPECT_FALSE(page->CO2Basis);
    type("CheckCO2", QStringLiteral("CO2"));
    leave("CheckCO2");
    EXPECT_FALSE(control("EDCO2")->isHidden());
    EXPECT_TRUE(control("EDO21")->isHidden());
    EXPECT_TRUE(page->CO2Basis);

    // A choice of the calculation's gas without a reference gas of the page.
    TZPEdit dummy;
    TZPControlProp gas;
    // The description holds a plain pointer, so dummy is declared first and outlives it.
    gas.Control = &dummy;
    gas.DataSetName = QStringLiteral("Dummy");
    gas.FieldName = QStringLiteral("CO2O2");
    dummy.setText(QStringLiteral("O2"));
    page->ValidateControl(&gas);
    // This choice switches the first pair of boxes, EDCO1 and EDO21, while the reference gas above
    // was checked on EDCO2 and EDO22.
    EXPECT_FALSE(page->CO2Basis);
    EXPECT_TRUE(control("EDCO1")->isHidden());
    EXPECT_FALSE(control("EDO21")->isHidden());
    dummy.setText(QStringLiteral("CO2"));
    page->ValidateControl(&gas);
    EXPECT_TRUE(page->CO2Basis);
    EXPECT_FALSE(control("EDCO1")->isHidden());
    EXPECT_TRUE(control("EDO22")->isHidden());

    // A defect number the catalogue lacks is marked while typing.
    type("EDMangelNr2", QStringLiteral("3"));
    leave("EDMangelNr2");
    EXPECT_TRUE(
        page->ControlList()->Errors().contains(QStringLiteral("Mangel ist nicht im Katalog definiert")));
}

TEST_F(FormularPB2016, TheFullLoadOnlyShowsOxygenOfFullLoad)
{
    openMeasurement();
    type("CheckO2", QStringLiteral("O2"));
    leave("CheckO2");
    // Choosing O2 opens the full-load box EDO22 alone; the part-load box EDO21 stays hidden.
    EXPECT_TRUE(control("EDO21")->isHidden());
    EXPECT_FALSE(control("EDO22")->isHidden());
    type("PCSO", QStringLiteral("SO"));
    leave("PCSO");
    // This page does have a place for other fuels, so here the consumption moves for "SO" as well.
    EXPECT_EQ(control("EDVerbrauch")->geometry(), control("EDVerbrauchSO")->geometry());
}

TEST_F(FormularPBOOE, TheRegionalPageMeasuresFullLoadAndStoresFuelAndGrate)
{
    openMeasurement();
    // The part-load boxes are hidden as soon as the measurement is loaded, before a reference gas
    // has been chosen.
    for (const char* teillast : {"EDKesselTemp1", "EDAbgastemp1", "EDCO1", "EDO21", "EDRuss1"})
        EXPECT_TRUE(control(teillast)->isHidden()) << teillast;
    type("CheckO2", QStringLiteral("O2"));
    leave("CheckO2");
    // Choosing O2 must not bring the part-load box back.
    EXPECT_TRUE(control("EDO21")->isHidden());
    EXPECT_FALSE(control("EDO22")->isHidden());
    EXPECT_TRUE(control("EDCO2")->isHidden());
    // The calculation keeps its gas on the regional page.
    EXPECT_TRUE(page->CO2Basis);
    type("PCBrennstoffOkJa", QStringLiteral("J"));
    type("PCRostNein", QStringLiteral("N"));
    ASSERT_TRUE(page->Store()) << boxes.join(u'|').toStdString();
    // The three fields are joined into one text: "J" for the fuel, "N" for the grate and "O2" for
    // the reference gas. If one of them had stayed NULL, the whole result would be NULL.
    EXPECT_EQ(seen("SELECT BRENNSTOFFOK || ROST || FREI1 FROM EMISSION WHERE ID = 1041"),
              QVariantList{QStringLiteral("JNO2")});
}

TEST_F(FormularPB2015, TheWindowsOpenByTheirFormNamesAndFitTheScreen)
{
    RegisterInspectionFormsClasses();
    // The name on the pen form and the caption of the window can differ: "Pruefbericht 2.0" opens
    // the window captioned "Prüfbericht 2016".
    const struct
    {
        const char* form;
        const char* klasse;
        const char* caption;
        const char* screenshot;
    } cases[] = {{"Prüfbericht 2015", "TFOFormularPB2015", "Prüfbericht 2015", "Pruefbericht2015"},
                 {"Pruefbericht 2.0", "TFOFormularPB2016", "Prüfbericht 2016", "Pruefbericht2016"},
                 {"Prüfbericht OÖ", "TFOFormularPBOOE", "Prüfbericht OÖ", "PruefberichtOOE"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TDMCreateFormular::GetFormularClass(QString::fromUtf8(c.form)),
                  QString::fromLatin1(c.klasse));
        std::unique_ptr<QWidget> made(CreateWindowOfClass(QString::fromLatin1(c.klasse), nullptr));
        auto* form = qobject_cast<TFOBasisFormular*>(made.get());
        ASSERT_NE(form, nullptr) << c.klasse;
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        auto* seite = form->findChild<TFRFormularPB2015*>();
        ASSERT_NE(seite, nullptr);
        // Page and window must work on the same module, otherwise the data opened below would not
        // reach the controls.
        EXPECT_EQ(seite->DataModule(), form->FormularModule());
        // The cast also accepts classes derived from the 2015 module, so one loop can open all
        // three windows.
        auto* modul = qobject_cast<TDMFormularPB2015*>(form->FormularModule());
        ASSERT_NE(modul, nullptr);
        modul->SetTransaction(&connection->Transaction());
        modul->OpenData(QVariantList{1, QStringLiteral("A1"), QStringLiteral("1"), 1, QDate(2024, 3, 5)});
        seite->Reload();
        seite->AfterShow();
        form->resize(1366, 768);
        form->show();
        // Scrolls to the first defect box. The vertical margin of 300 also brings the lines around
        // it into the picture.
        seite->ScrollBox->ensureWidgetVisible(seite->findChild<QWidget*>(QStringLiteral("EDMangelNr1")), 50,
                                              300);
        layouttest::Settle();
        EXPECT_TRUE(layouttest::SaveScreenshot(form, QString::fromLatin1(c.screenshot)));
        // The head of the page: object, fuel types and appliance.
        seite->ScrollBox->ensureWidgetVisible(seite->findChild<QWidget*>(QStringLiteral("EDObjektNr")), 50,
                                              50);
        // Scrolling changes the layout again, so it has to settle before the second picture as
        // well.
        layouttest::Settle();
        EXPECT_TRUE(
            layouttest::SaveScreenshot(form, QString::fromLatin1(c.screenshot) + QStringLiteral("-Kopf")));
    }
    // The temporary unique_ptr lives until the end of the whole expression, so window and module
    // still exist when MessgeraetByNumber is called.
    EXPECT_EQ(qobject_cast<TDMFormularPB2016*>(
                  std::unique_ptr<TFOFormularPB2016>(new TFOFormularPB2016())->FormularModule())
                  ->MessgeraetByNumber(),
              true);
}

// Checks the three page templates from the resources without a database. The expected words differ
// per template, with its own title among them, so that two mixed-up templates would be noticed.
TEST(FormularPB2015Template, ValidAndTheirBlankFormsReadBackFromPdf)
{
    ExpectValidPageTemplate(
        QStringLiteral(":/formulare/Pruefbericht2015.rptx"),
        {QStringLiteral("Prüfbericht 2015"), QStringLiteral("Stückholz"), QStringLiteral("Bezugsgas")});
    ExpectValidPageTemplate(QStringLiteral(":/formulare/Pruefbericht2016.rptx"),
                            {QStringLiteral("Prüfbericht 2016"), QStringLiteral("Staubgehalt")});
    ExpectValidPageTemplate(QStringLiteral(":/formulare/PruefberichtOOE.rptx"),
                            {QStringLiteral("Prüfbericht OÖ"), QStringLiteral("Rost in Ordnung")});
}
