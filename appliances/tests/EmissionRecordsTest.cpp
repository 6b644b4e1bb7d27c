// The measurements of the appliance module against a real database: CO and NOx shown in the unit of the
// row and stored in ppm, the CO edit table, the storage contract of EMISSION_INS1 and the update, the
// tester and device presets, soot averaging and the defaults of a new measurement. The expected values
// of the conversion tables come from emission_units_expected.py beside this file.
#include "appliances/data/DatenAnlage.h"
#include "appliances/emission/EmissionUnits.h"
#include "appliances/emission/TCAEmission.h"
#include "appliances/tests/AnlageModuleFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFields.h"
#include "foundation/data/ZPMemoryData.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "platform/data/Field.h"
#include "platform/data/GermanFormat.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs the measurement dataset TAEmission and its helper table TAMessung against a real database,
// with one appliance, two testers and three devices. A test brings a row in through storedRow or
// Append, changes fields as a form would, and then compares the dataset with what plain SQL finds
// after Post and Commit. CO and NOx are stored in ppm whatever unit the row shows, and the
// expected numbers rest on that. The fixture leaves TAFeuer on appliance 6001, because a new
// measurement takes its object and appliance from there.
class EmissionRecordsTest : public AnlageModuleTest
{
public:
    void SetUp() override
    {
        // The base fixture comes first, because it provides the module and the database that the
        // statements below use.
        AnlageModuleTest::SetUp();
        // Tests count rows and read "the other" measurement without naming its key, so both tables
        // must start empty.
        for (const char* sql : {"DELETE FROM EMISSION", "DELETE FROM MESSGERAET"}) execute(sql);
        // An appliance without fuel: the calculator finds no constants and the tests see the stored values.
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (6001, 'A1', '1', 'Kessel')");
        // Two chains of person, address book entry and device: Prüfmann is 1101, P1 is 1201 with
        // the active device 1301; Messerer is 1102, P2 is 1202 with the active device 1302 and the
        // inactive 1303. The tests for tester and device presets rely on these links and on the
        // AKTIV flags.
        execute("INSERT INTO PERSON (ID, NAME1) VALUES (1101, 'Prüfmann')");
        execute("INSERT INTO PERSON (ID, NAME1) VALUES (1102, 'Messerer')");
        execute("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (1201, 1101, 'P1', 'Prüfer')");
        execute("INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP) VALUES (1202, 1102, 'P2', 'Prüfer')");
        execute("INSERT INTO MESSGERAET (ID, NR, NAME, PRUEFER, AKTIV) VALUES (1301, 1, 'Abgas', 1201, 'J')");
        execute("INSERT INTO MESSGERAET (ID, NR, NAME, PRUEFER, AKTIV) VALUES (1302, 2, 'Ruß', 1202, 'J')");
        execute("INSERT INTO MESSGERAET (ID, NR, NAME, PRUEFER, AKTIV) VALUES (1303, 3, 'Druck', 1202, 'N')");
        dm->Transaction()->Commit();
        open(dm->TAFeuer);
        dm->TAFeuer->Locate(s("ID"), 6001);
    }

    // A stored measurement of the appliance with the given values, read into TAEmission.
    void storedRow(int id, const QString& columns, const QString& values)
    {
        execute(s("INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM%1) VALUES (%2, 'A1', '1', '2024-03-01'%3)")
                    .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                    .arg(id)
                    .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
        dm->Transaction()->Commit();
        open(dm->TAEmission);
        // A failed ASSERT in a helper leaves just the helper, not the test that called it.
        ASSERT_TRUE(dm->TAEmission->Locate(s("ID"), id));
    }
};

TEST_F(EmissionRecordsTest, UnitOfTheRowConvertsOnlyTheEightGasColumns)
{
    // "typed" is what the user enters in the unit of the row, "stored" the ppm value behind it,
    // and "shown" what the field gives back as text.
    struct Case
    {
        const char* column;
        int einheit;
        double emO2;
        double tlO2;
        double typed;
        double stored;
        double shown;
    } cases[] = {
        // from emission_units_expected.py
        {"EM_CO", 1, 0, 0, 100.0, 80.0, 100.0},
        {"EM_NOX", 1, 0, 0, 205.4, 100.0, 205.4},
        {"EM_CO", 2, 11, 0, 262.5, 100.0, 262.5},
        {"EM_CO", 2, 21, 0, 125.0, 100.0, 125.0},
        {"EM_COUNVERD", 0, 11, 0, 55.0, 55.0, 55.0},
        {"TL_CO", 2, 6, 11, 262.5, 100.0, 262.5},
        {"TL_NOX", 2, 6, 11, 431.34, 100.0, 431.34},
        {"TL_NOUNVERD", 2, 6, 11, 431.34, 100.0, 431.34},
        {"TL_COUNVERD", 1, 6, 11, 50.0, 40.0, 50.0},
        {"EM_NOUNVERD", 2, 0, 0, 205.4, 100.0, 205.4},
        {"EM_O2", 2, 11, 0, 5.5, 5.5, 5.5},
    };
    // One row serves all the cases, so each case sets the unit and both oxygen values itself and
    // inherits nothing from the one before.
    storedRow(7001, {}, {});
    int n = 0;
    // EINHEIT 1 divides by 1.25 for CO and 2.054 for NOx: 100 gives 80. EINHEIT 2 also counts the
    // oxygen, 1.25 * 21/(21 - 11) = 2.625, so 262.5 gives 100. The TL columns take TL_O2, not
    // EM_O2. At O2 21 the divisor would be zero and the plain factor 1.25 remains. EINHEIT 0
    // converts nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " EINHEIT " << c.einheit << " row " << n++);
        dm->TAEmission->Edit();
        set(dm->TAEmission, "EINHEIT", c.einheit);
        set(dm->TAEmission, "EM_O2", c.emO2);
        set(dm->TAEmission, "TL_O2", c.tlO2);
        // Here the oxygen column is itself the one typed into. It is cleared first, so that the
        // 5.5 read back can come from SetText alone.
        if (QByteArray(c.column) == "EM_O2") set(dm->TAEmission, "EM_O2", QVariant());
        // Unit and oxygen must be set before this point, because SetText converts with the values
        // the row holds at that moment.
        data::Field* f = field(dm->TAEmission, c.column);
        // SetText takes the way of a typed text and converts, while AsFloat reads the stored ppm.
        // The number is formatted with FloatToStr because the field parses the same notation.
        f->SetText(data::FloatToStr(c.typed));
        EXPECT_NEAR(f->AsFloat(), c.stored, 1e-9);
        double shown = 0;
        ASSERT_TRUE(data::TryStrToFloat(f->Text(), &shown)) << f->Text().toStdString();
        EXPECT_NEAR(shown, c.shown, 1e-9);
        dm->TAEmission->Post();
        dm->Transaction()->Commit();
        // Read past the dataset with plain SQL, to show that the column itself holds ppm and that
        // the conversion is not just undone on reading.
        EXPECT_NEAR(value(s("SELECT %1 FROM EMISSION WHERE ID = 7001").arg(QString::fromLatin1(c.column))).toDouble(),
                    c.stored, 1e-9);
    }
}

TEST_F(EmissionRecordsTest, UnitSuffixFollowsTheRowAndShowsOnTheCalculatedForms)
{
    storedRow(7002, s("EINHEIT, EM_CO, EM_O2"), s("2, 100, 11"));
    // 100 ppm * 1.25 * 21/(21 - 11) = 262.5.
    EXPECT_EQ(field(dm->TAEmission, "EM_CO")->DisplayText(), s("262,5 mg/kWh"));
    dm->TAEmission->Edit();
    set(dm->TAEmission, "EINHEIT", 1);
    // Changing the unit alone changes number and suffix at once, 100 * 1.25 = 125, although nobody
    // has touched EM_CO.
    EXPECT_EQ(field(dm->TAEmission, "EM_CO")->DisplayText(), s("125 mg/m³"));
    // The calculated limit and undiluted values carry no unit of their own, so their suffix has to
    // follow the row as well.
    EXPECT_EQ(dynamic_cast<TZPCurrencyField*>(field(dm->TAEmission, "NOxGrenz"))->AttachString(), s(" mg/m³"));
    set(dm->TAEmission, "EINHEIT", 0);
    EXPECT_EQ(dynamic_cast<TZPCurrencyField*>(field(dm->TAEmission, "COVerd"))->AttachString(), s(" ppm"));
    EXPECT_EQ(field(dm->TAEmission, "EM_CO")->DisplayText(), s("100 ppm"));
    dm->TAEmission->Cancel();
}

TEST_F(EmissionRecordsTest, EditsOfTheCOTableStoreTheirValueInPpm)
{
    // "form" is the column of TAMessung typed into, "mode" goes into B05, and "expected" is the
    // ppm value that must reach the measurement.
    struct Case
    {
        const char* form;
        const char* mode;
        int einheit;
        double expected;
    } cases[] = {
        // from emission_units_expected.py: EM_O2 6, TL_O2 9, typed 150, no reference oxygen
        {"COppm", "B", 0, 150.0},         {"COmg", "U", 1, 120.0},          {"COBezugMg", "", 0, 85.7143},
        {"COBezugMg", "B", 0, 120.0},     {"COBezugppm", "X", 1, 107.1429}, {"COBezugppm", "U", 1, 150.0},
        {"TL_COppm", "X", 1, 150.0},      {"TL_COmg", "", 0, 120.0},        {"TL_COBezugMg", "X", 1, 68.5714},
        {"TL_COBezugppm", "", 0, 85.7143}, {"TL_COBezugppm", "B", 1, 150.0},
    };
    storedRow(7003, s("EM_O2, TL_O2, EM_CO, TL_CO"), s("6, 9, 40, 30"));
    // The mg forms divide by 1.25: 150 gives 120. With an empty mode or "X" the Bezug forms also
    // multiply by (21 - O2)/21, so COBezugMg gives 120 * 15/21 = 85.7143 and TL_COBezugMg 120 *
    // 12/21 = 68.5714. "B" and "U" leave that step without effect here. EINHEIT varies between the
    // rows to show that it has no say in this table.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " mode '" << c.mode << "' EINHEIT " << c.einheit);
        dm->TAEmission->Edit();
        set(dm->TAEmission, "B05", QString::fromLatin1(c.mode));
        set(dm->TAEmission, "EINHEIT", c.einheit);
        dm->TAEmission->Post();
        // The table is refilled after mode and unit are posted. Refilling sets the same fields a
        // user would type into, yet it must not write back, which the Browse state below proves.
        dm->RefreshCOTable();
        ASSERT_EQ(dm->TAEmission->State(), data::DataSetState::Browse) << "refilling edited the measurement";
        dm->TAMessung->Edit();
        // The mere assignment already makes the other forms of the same load follow; no Post is
        // needed for that.
        dm->TAMessung->FieldByName(QString::fromLatin1(c.form))->SetAsFloat(150);
        const bool tl = QByteArray(c.form).startsWith("TL_");
        // The ppm form of the same load follows before the row is posted; the typed form keeps its value.
        EXPECT_NEAR(dm->TAMessung->FieldByName(s(tl ? "TL_COppm" : "COppm"))->AsFloat(), c.expected, 1e-4);
        EXPECT_EQ(dm->TAMessung->FieldByName(QString::fromLatin1(c.form))->AsFloat(), 150);
        // Posting the helper table carries the ppm value into the measurement and puts that into
        // Edit, but does not post it. The user can still discard it.
        dm->TAMessung->Post();
        EXPECT_EQ(dm->TAEmission->State(), data::DataSetState::Edit);
        EXPECT_NEAR(field(dm->TAEmission, tl ? "TL_CO" : "EM_CO")->AsFloat(), c.expected, 1e-4);
        // The other load keeps its stored value: 40 for EM_CO when a TL form was typed, 30 for
        // TL_CO otherwise.
        EXPECT_NEAR(field(dm->TAEmission, tl ? "EM_CO" : "TL_CO")->AsFloat(), tl ? 40 : 30, 1e-9);
        // Cancel brings back 40 and 30, so that the next case and the check after the loop start
        // from the stored values.
        dm->TAEmission->Cancel();
    }
    dm->RefreshCOTable();
    EXPECT_NEAR(dm->TAMessung->FieldByName(s("COppm"))->AsFloat(), 40, 1e-9);
    EXPECT_NEAR(dm->TAMessung->FieldByName(s("TL_COppm"))->AsFloat(), 30, 1e-9);
    // Without an open measurement the helper table may show no rows left over from the last one.
    dm->TAEmission->Close();
    EXPECT_TRUE(dm->TAMessung->IsEmpty());
}

TEST_F(EmissionRecordsTest, EveryParameterIsStoredAndTheUpdateKeepsTheAppointmentType)
{
    // A task of type 7 for appliance 6001, last done in 2023. Storing a measurement of the same
    // type must move that date on.
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, BEZEICHNUNG, TERMINTYP, PERIODE, REFERENZID, REFERENZ, "
            "LETZTEDURCHFUEHRUNG) VALUES (6101, 'A1', 'Messung', 7, 12, 6001, '1', '2023-01-01')");
    dm->Transaction()->Commit();
    open(dm->TAEmission);
    dm->TAEmission->Append();
    QMap<QString, QVariant> expected;
    // These columns can be seen on a measurement but belong to the appliance, so they are neither
    // set here nor expected in EMISSION.
    const QStringList feuerColumns =
        s("ANLNR HDBBETRIEB NENNLEISTUNG_MAX NENNBELASTUNG_MIN NENNBELASTUNG_MAX W_BAUJAHR V_DUESENGROESSE V_DURCHSATZ "
          "STRAHLUNG FAV BRENNSTOFFART BRENNSTOFFTYP BRENNERTYP CEZEICHEN HERSTELLERNR BRENNSTOFFKOEFFIZIENTEN "
          "BRENNSTOFF AGGREGATSZUSTAND BESCHICKUNGSART WARMWASSER HEIZUNG TYPBEZEICHNUNG GERAETETYP")
            .split(u' ');
    int i = 0;
    for (const data::Field* f : dm->TAEmission->Fields()) {
        if (f->FieldKind() != data::FieldKind::Data) continue;
        const QString name = f->FieldName();
        // Counted before anything is skipped, so the number follows the position of the field and
        // neighbouring columns get different values. A mix-up in the long parameter list would
        // show up as a wrong value.
        ++i;
        QVariant v;
        // Left out are the keys and the unit, which are added to the expected values further down,
        // fields handled separately, and the tester's number and name, since setting those chooses
        // a tester. The last condition drops a second field of the same name, which FieldByName
        // would not reach.
        if (name == u"ID" || name == u"OBJEKT" || name == u"FEUERSTAETTE" || name == u"EINHEIT" ||
            name == u"PRUEFERNR" || name == u"PRUEFERNAME" || name == u"HDBSTATUS" || name == u"HDBDATUM" ||
            name == u"HDBERRMESS" || name == u"FS_ZUG" || name == u"TL_NO" || name == u"VERLUSTMANUELL" ||
            name == u"LASTCHANGEID" ||
            dm->TAEmission->FieldByName(name) != f)
            continue;
        // Must equal the type of the task inserted above, or its date would not move.
        if (name == u"TERMINTYP") v = 7;
        // The tester and the devices must exist: the database refers them to the address book and devices.
        else if (name == u"PRUEFER") v = 1201;
        else if (name.startsWith(u"MESSGERAET")) v = 1300 + name.right(1).toInt();
        else if (name == u"EM_RUSSZAHL" || name.startsWith(u"RUSS")) v = i % 10;
        else if (name == u"DATUM") v = QDateTime(QDate(2024, 5, 6), QTime(0, 0));
        else if (name == u"FRIST") v = QDateTime(QDate(2024, 7, 8), QTime(0, 0));
        else {
            switch (f->DataType()) {
            case data::FieldType::SmallInt:
            case data::FieldType::Integer: v = 100 + i; break;
            case data::FieldType::Float:
            case data::FieldType::Currency: v = i + 0.25; break;
            case data::FieldType::Memo:
            case data::FieldType::Blob: v = s("Text %1").arg(i); break;
            // One-character columns get a letter from A to Z, since "T" with a number would not
            // fit.
            case data::FieldType::String: v = f->Size() == 1 ? QString(QChar(u'A' + i % 26)) : s("T%1").arg(i); break;
            default: continue;
            }
        }
        // ANLNR and the other appliance columns are not the measurement's.
        if (feuerColumns.contains(name)) continue;
        dm->TAEmission->FieldByName(name)->SetValue(v);
        expected.insert(name, v);
    }
    set(dm->TAEmission, "VERLUSTMANUELL", 9.5);
    set(dm->TAEmission, "LASTCHANGEID", 77);
    // The key is there right after Append, before Post, so the row can be found again without a
    // search.
    const int id = field(dm->TAEmission, "ID")->AsInteger();
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    expected.insert(s("OBJEKT"), s("A1"));
    expected.insert(s("FEUERSTAETTE"), s("1"));
    expected.insert(s("EINHEIT"), 0);
    // Every parameter but the key and the two that are always Null.
    ASSERT_EQ(expected.size(), 112);
    // The count checked above fits the 115 arguments of EMISSION_INS1: less the key and the two
    // that stay Null, 112 remain. A new column therefore needs this number adapted.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant got = value(s("SELECT %1 FROM EMISSION WHERE ID = %2").arg(it.key()).arg(id));
        // Compared by kind: floats with a tolerance, dates without their time, and everything else
        // as text, because the database may return another number type than the one set.
        if (it.value().typeId() == QMetaType::Double)
            EXPECT_NEAR(got.toDouble(), it.value().toDouble(), 1e-9) << it.key().toStdString();
        else if (it.value().typeId() == QMetaType::QDateTime)
            EXPECT_EQ(got.toDateTime().date(), it.value().toDateTime().date()) << it.key().toStdString();
        else
            EXPECT_EQ(got.toString(), it.value().toString()) << it.key().toStdString();
    }
    // Both were given a value before Post, so Null here shows that storing drops them and not that
    // they were empty.
    EXPECT_TRUE(value(s("SELECT VERLUSTMANUELL FROM EMISSION WHERE ID = %1").arg(id)).isNull());
    EXPECT_TRUE(value(s("SELECT LASTCHANGEID FROM EMISSION WHERE ID = %1").arg(id)).isNull());
    // The appliance's task of that appointment type is done on the measurement date.
    EXPECT_EQ(value(s("SELECT LETZTEDURCHFUEHRUNG FROM AUFGABEN WHERE ID = 6101")).toDate(), QDate(2024, 5, 6));

    // The status is set behind the dataset's back, so the dataset has to be opened again to see
    // it. The update below must turn the '2' into '1'.
    execute(s("UPDATE EMISSION SET HDBSTATUS = '2' WHERE ID = %1").arg(id).toUtf8().constData());
    dm->Transaction()->Commit();
    open(dm->TAEmission);
    ASSERT_TRUE(dm->TAEmission->Locate(s("ID"), id));
    dm->TAEmission->Edit();
    set(dm->TAEmission, "TERMINTYP", 5);
    set(dm->TAEmission, "ART", s("geändert"));
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    // Of the two fields changed, ART is stored, but the 5 for TERMINTYP is not: the update leaves
    // the 7 from the insert.
    EXPECT_EQ(value(s("SELECT HDBSTATUS FROM EMISSION WHERE ID = %1").arg(id)).toString(), s("1"));
    EXPECT_EQ(value(s("SELECT TERMINTYP FROM EMISSION WHERE ID = %1").arg(id)).toInt(), 7);
    EXPECT_EQ(value(s("SELECT ART FROM EMISSION WHERE ID = %1").arg(id)).toString(), s("geändert"));
}

TEST_F(EmissionRecordsTest, EmptyAppointmentTypeStoresThree)
{
    // The procedure is called directly with 115 arguments, all NULL but the key at index 1 and the
    // object at index 2. The 3 must then come from the database and not from the module.
    QStringList args(115, s("NULL"));
    args[1] = s("8001");
    args[2] = s("'A1'");
    execute(s("EXECUTE PROCEDURE EMISSION_INS1(%1)").arg(args.join(u',')).toUtf8().constData());
    EXPECT_EQ(value(s("SELECT TERMINTYP FROM EMISSION WHERE ID = 8001")).toInt(), 3);

    open(dm->TAEmission);
    // The same through the module. TERMINTYP is set to Null explicitly, so that no default given
    // by Append can hide the case.
    dm->TAEmission->Append();
    set(dm->TAEmission, "TERMINTYP", QVariant());
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    // SetUp emptied the table, so the row that is not 8001 is the one just appended.
    EXPECT_EQ(value(s("SELECT TERMINTYP FROM EMISSION WHERE ID <> 8001")).toInt(), 3);
}

TEST_F(EmissionRecordsTest, NewMeasurementTakesTheLastTesterDevicesAndToday)
{
    // The remembered date is an old one on purpose: tester and devices are taken over, but DATUM
    // must be today. The third device is Null and is not checked.
    loader->SetLastEmission(QDateTime(QDate(2024, 1, 2), QTime(0, 0)), 1202, 1302, 1303, QVariant());
    open(dm->TAEmission);
    dm->TAEmission->Append();
    EXPECT_EQ(field(dm->TAEmission, "PRUEFER")->AsInteger(), 1202);
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET1")->AsInteger(), 1302);
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET2")->AsInteger(), 1303);
    EXPECT_EQ(field(dm->TAEmission, "DATUM")->AsDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(text(dm->TAEmission, "OBJEKT"), s("A1"));
    EXPECT_EQ(text(dm->TAEmission, "FEUERSTAETTE"), s("1"));
    EXPECT_EQ(text(dm->TAEmission, "KESSELDICHT"), s("J"));
    // Soot readings of a new measurement are not averaged.
    set(dm->TAEmission, "RUSS1", 1);
    set(dm->TAEmission, "RUSS2", 2);
    set(dm->TAEmission, "RUSS3", 2);
    // The readings 1, 2, 2 would average to 2 on a stored measurement, as a later test shows; here
    // the result must stay Null.
    EXPECT_TRUE(field(dm->TAEmission, "EM_RUSSZAHL")->IsNull());
    // A tester chosen on a new measurement leaves its devices.
    set(dm->TAEmission, "PRUEFERNR", s("P1"));
    // The number P1 is resolved to the key 1201 and the name. Device 1302 stays, although it
    // belongs to the other tester.
    EXPECT_EQ(field(dm->TAEmission, "PRUEFER")->AsInteger(), 1201);
    EXPECT_EQ(text(dm->TAEmission, "PRUEFERNAME"), s("Prüfmann"));
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET1")->AsInteger(), 1302);
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    // Posting hands the date of this measurement back to the loader, replacing the 2024 date as
    // the preset for the next one.
    EXPECT_EQ(loader->LastEmissionDatum(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM EMISSION WHERE PRUEFER = 1201 AND EM_RUSSZAHL IS NULL")), 1);
}

TEST_F(EmissionRecordsTest, ATesterTypedThatIsNotKnownBecomesOneOfTheAddressBook)
{
    open(dm->TAEmission);
    dm->TAEmission->Append();
    set(dm->TAEmission, "PRUEFERNR", s("P9"));
    EXPECT_EQ(text(dm->TAEmission, "PRUEFERNR"), s("P9")) << "the typed number stays";
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    // One text checks the whole chain: type and use of the new address book entry, a person named
    // after the typed number, and one measurement referring to it. In SQL a Null part makes the
    // whole text Null, so a missing value fails as well.
    EXPECT_EQ(
        value(s("SELECT A.EINTRAGSTYP || '/' || A.VERWENDUNG || '/' || P.NAME1 || '/' || COUNT(E.ID) FROM "
                "ADRESSBUCH A JOIN PERSON P ON P.ID = A.PERSON LEFT JOIN EMISSION E ON E.PRUEFER = A.ID "
                "WHERE A.BEZEICHNUNG = 'P9' GROUP BY A.EINTRAGSTYP, A.VERWENDUNG, P.NAME1"))
            .toString(),
        s("Prüfer/2/P9/1"));
    const int pruefer = value(s("SELECT ID FROM ADRESSBUCH WHERE BEZEICHNUNG = 'P9'")).toInt();
    // the next measurement finds him
    dm->TAEmission->Append();
    set(dm->TAEmission, "PRUEFERNR", s("P9"));
    // The same key as before: the typed number is looked up first, and a second entry for P9 would
    // be a mistake.
    EXPECT_EQ(field(dm->TAEmission, "PRUEFER")->AsInteger(), pruefer);
    dm->TAEmission->Cancel();
}

TEST_F(EmissionRecordsTest, StoredMeasurementTakesTesterDevicesAndAveragesSoot)
{
    // The old devices must exist, because the database checks the references of the measurement.
    // They are inactive and have no tester, so they cannot be taken for a device of P1.
    for (int nr : {7, 8, 9})
        execute(s("INSERT INTO MESSGERAET (ID, NR, NAME, AKTIV) VALUES (%1, %1, 'Alt', 'N')").arg(nr).toUtf8().constData());
    storedRow(7004, s("PRUEFER, MESSGERAET1, MESSGERAET2, MESSGERAET3"), s("1202, 9, 8, 7"));
    dm->TAEmission->Edit();
    set(dm->TAEmission, "PRUEFERNAME", s("Prüfmann"));
    // Name and number work both ways: here the name is typed, and key and number follow. Unlike on
    // a new measurement, the tester's active device is taken over too.
    EXPECT_EQ(field(dm->TAEmission, "PRUEFER")->AsInteger(), 1201);
    EXPECT_EQ(text(dm->TAEmission, "PRUEFERNR"), s("P1"));
    // One active device: only the first changes.
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET1")->AsInteger(), 1301);
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET2")->AsInteger(), 8);
    EXPECT_EQ(field(dm->TAEmission, "MESSGERAET3")->AsInteger(), 7);
    set(dm->TAEmission, "RUSS1", 1);
    // The first reading fills the second when a stored measurement is edited.
    EXPECT_EQ(field(dm->TAEmission, "RUSS2")->AsInteger(), 1);
    set(dm->TAEmission, "RUSS2", 2);
    set(dm->TAEmission, "RUSS3", 2);
    // (1 + 2 + 2) / 3 = 1.67, rounded to 2.
    EXPECT_EQ(field(dm->TAEmission, "EM_RUSSZAHL")->AsInteger(), 2);
    for (const char* name : {"EM_RUSSZAHL", "RUSS1", "RUSS2", "RUSS3"}) {
        // The limit applies at the assignment, not at Post. ADD_FAILURE is reached only if nothing
        // was thrown, and the exception must carry the field's own message.
        try {
            set(dm->TAEmission, name, 11);
            ADD_FAILURE() << name << " took 11";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), field(dm->TAEmission, name)->ConstraintErrorMessage()) << name;
        }
    }
    // The texts are compared letter by letter, so a change of wording or spelling in the module
    // has to be made here too.
    EXPECT_EQ(field(dm->TAEmission, "EM_RUSSZAHL")->ConstraintErrorMessage(), s("Rußzahl muß zwischen 0 und 10 liegen"));
    EXPECT_EQ(field(dm->TAEmission, "EM_ABGASTEMP")->ConstraintErrorMessage(), s("Ungülte Abgastemperatur"));
    EXPECT_EQ(field(dm->TAEmission, "FEUERSTAETTE")->ConstraintErrorMessage(),
              s("Emmissionswerte können nicht ohne Angabe der Feuerstätte angefügt werden"));
    EXPECT_EQ(field(dm->TAEmission, "ZUENDVORGANG")->ConstraintErrorMessage(), s("Ungültige Angabe für \"Zündvorgang OK\""));
    EXPECT_EQ(field(dm->TAEmission, "OELFREIHEIT")->ConstraintErrorMessage(), s("Angabe \"Ölfrei\" ungültig"));
    // Post succeeds after the refused entries, since a refused 11 leaves the earlier value in
    // place: EM_RUSSZAHL is still 2 in the database.
    dm->TAEmission->Post();
    dm->Transaction()->Commit();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM EMISSION WHERE ID = 7004 AND EM_RUSSZAHL = 2 AND PRUEFER = 1201 AND "
                      "MESSGERAET1 = 1301 AND MESSGERAET2 = 8")),
              1);
}

TEST_F(EmissionRecordsTest, ChangedPlantNumberOnAMeasurementWritesTheAppliance)
{
    storedRow(7005, {}, {});
    int posted = 0;
    QVariant postedID;
    // ANLNR and HDBBETRIEB are columns of the appliance. Typed on a measurement, they must reach
    // FEUERSTAETTE once the module is saved.
    dm->TAEmission->Edit();
    set(dm->TAEmission, "ANLNR", s("A-77"));
    set(dm->TAEmission, "HDBBETRIEB", s("042"));
    dm->TAEmission->Post();
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE ID = 6001 AND ANLNR = 'A-77' AND HDBBETRIEB = '042'")), 1);
    // Opened again, so that the combined number is built from the stored appliance: HDBBETRIEB, a
    // hyphen, then ANLNR. The leading zero of "042" shows that it is kept as text.
    open(dm->TAEmission);
    ASSERT_TRUE(dm->TAEmission->Locate(s("ID"), 7005));
    EXPECT_EQ(text(dm->TAEmission, "HdbAnlNr"), s("042-A-77"));

    // Created after the save, so the messages of the edit above are not counted and the single one
    // expected comes from Delete.
    TZPMessageSource listener(owner.get(), bus.get());
    listener.SetOnMessage([&](TZPMessage& m) {
        // Other messages on the bus are ignored. The lambda holds references to posted and
        // postedID, which are declared before the listener and so outlive it.
        if (m.Msg != MSG_ANLAGE_POSTED) return;
        ++posted;
        postedID = m.Value;
    });
    dm->TAEmission->Delete();
    EXPECT_EQ(posted, 1);
    // The message still carries the key of the row, although the row itself has been deleted.
    EXPECT_EQ(postedID.toInt(), 7005);
}

TEST_F(EmissionRecordsTest, CopyOfAMeasurementKeepsItsValuesUnderANewKey)
{
    storedRow(7006, s("EINHEIT, EM_CO, EM_O2, PRUEFER, ART, RUSS1"), s("1, 80, 7, 1201, 'Wiederholung', 3"));
    const QVariant copy = dm->CopyNode(4, 7006);
    // The result is the key of the copy. A Null one ends the test, because the query below would
    // look for the wrong row.
    ASSERT_FALSE(copy.isNull());
    EXPECT_NE(copy.toInt(), 7006);
    dm->Transaction()->Commit();
    // EM_CO must be 80 again. The row shows it as 80 * 1.25 = 100 mg/m³, so a copy made through
    // the displayed or typed value would risk converting it a second time.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM EMISSION WHERE ID = %1 AND EINHEIT = 1 AND EM_CO = 80 AND EM_O2 = 7 AND "
                      "PRUEFER = 1201 AND ART = 'Wiederholung' AND RUSS1 = 3 AND FEUERSTAETTE = '1'")
                    .arg(copy.toInt())),
              1);
}

} // namespace

// A measurement stored for an appliance whose fuel has no constants says which fuel lacks them, and why
// "Emission.ini" gave none (here the test's configuration has none); the measurement is stored all the same.
TEST_F(EmissionRecordsTest, StoringAMeasurementOfAFuelWithoutConstantsNamesTheFuel)
{
    // Gives the appliance of the fixture a fuel, which it otherwise lacks; the message checked
    // below has to name it.
    execute("UPDATE FEUERSTAETTE SET BRENNSTOFF = 'Pellets', BRENNSTOFFART = 'F' WHERE ID = 6001");
    dm->Transaction()->Commit();
    open(dm->TAEmission);
    // Message boxes are collected in this list. Clearing it here makes the comparison below cover
    // just those from Append and Post.
    boxes.clear();
    dm->TAEmission->Append();
    set(dm->TAEmission, "DATUM", QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    set(dm->TAEmission, "EM_CO", 480);
    dm->TAEmission->Post();
    // These conditions come before the comparison, because its expected text ends with LastError:
    // an empty error would let a message without the reason pass.
    ASSERT_NE(dm->Emission(), nullptr);
    ASSERT_FALSE(dm->Emission()->Loaded());
    ASSERT_FALSE(dm->Emission()->LastError().isEmpty());
    // Comparing the whole list also demands that there is exactly one box.
    EXPECT_EQ(boxes, QStringList{s("Für den Brennstoff \"Pellets\" gibt es keine Emissionskonstanten: die Messung "
                                   "hat keine Grenzwerte und keine Beurteilung.\n") +
                                 dm->Emission()->LastError()});
    // The box is a notice and does not stop storing, so the row must be found after the save.
    dm->Save();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM EMISSION WHERE FEUERSTAETTE = '1' AND EM_CO = 480")), 1);
}
