// The defect form on a schema database (PruefberichtTestRows.h: object "A1" with the parties 1 and 2),
// the active defect catalogue and the employee "Z": the check it records, the defects of its rows and
// sheets, the values of a pen page and the checks of its page.
#include "inspections/forms/DatenFormularFeuerbeschau.h"
#include "inspections/forms/DatenFormularNiederschrift.h"

#include "components/edits/ZPEditComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/MaengelTestRows.h"
#include "platform/firebird/Statement.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The bound names of the form's header and its five defect rows.
QStringList formNames()
{
    QStringList names{"Objekt.Nummer", "Termin.LFDNR", "Termin.AnzDatum", "Termin.DurchgefuehrtVon"};
    // Each row adds four names, so the list has 4 + 5 * 4 + 1 = 25 entries. Every name is "data
    // set.field", which useForm takes apart again.
    for (int i = 1; i <= 5; ++i)
        names << QStringLiteral("Mangel.Nummer%1").arg(i) << QStringLiteral("Mangel.LfdNr%1").arg(i)
              << QStringLiteral("Mangel.WARNDATUM%1").arg(i) << QStringLiteral("Mangel.Titel%1").arg(i);
    names << QStringLiteral("Status.BlattNr");
    return names;
}

// Holds one form module with its control list and widget page; useForm swaps the three together.
// Tests type into the edits by name, store, and read the tables through the same transaction.
class FormularMaengel : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();
        // The extra rows build on those of the base, so the base setup has to run before them.
        MaengelTestRows([this](const char* sql) { execute(sql); });
        useForm<TDMFormularMaengel>();
    }
    // The module of a form with a page of the defect form's names and the extra ones.
    template <class Form> Form* useForm(const QStringList& extra = {})
    {
        // The old module is bound to the old list, so it must go before the list and the page are
        // replaced.
        dm.reset();
        list = std::make_unique<TZPControlList>();
        page = std::make_unique<QWidget>();
        auto* form = CreateDataModule<Form>(nullptr);
        // The fixture owns the module; the typed pointer returned below is valid until the next
        // useForm or TearDown.
        dm.reset(form);
        dm->SetTransaction(&connection->Transaction());
        // Runs inside AddControl and takes the binding from the control's object name:
        // "Mangel.Nummer3" becomes data set "Mangel" and field "Nummer3". The group decides the
        // order of storing, so the header is written before the defects that refer to it.
        list->OnAddControl = [](TZPControlProp* prop) {
            const QStringList parts = prop->Control->objectName().split(u'.');
            prop->DataSetName = parts.value(0);
            prop->FieldName = parts.value(1);
            prop->Group = TDMFormularMaengel::StoreGroup(prop->DataSetName, prop->FieldName);
            // The minutes write the object type after the inspection and its defects.
            if (prop->DataSetName == QLatin1String("Objekttyp")) prop->Group = 7;
        };
        for (const QString& name : formNames() + extra) {
            auto* edit = new TZPEdit(page.get());
            // The name must be set before AddControl, because the handler above reads it. The page
            // is the parent of the edit and deletes it.
            edit->setObjectName(name);
            list->AddControl(edit);
        }
        dm->BindControlList(list.get());
        return form;
    }
    void TearDown() override
    {
        dm.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    void type(const QString& name, const QString& value)
    {
        // findChild gives null for a name that is not on the page, so the name must come from
        // formNames or from the extra names of the latest useForm.
        TZPControlList::SetControlValue(page->findChild<QWidget*>(name), value);
    }
    QString text(const QString& name)
    {
        return TZPControlList::GetControlValue(page->findChild<QWidget*>(name)).toString();
    }
    // The header of a check of "A1" on the day, by employee "Z".
    void header(const QString& Tag, const QString& Partei = QString())
    {
        type(QStringLiteral("Objekt.Nummer"), QStringLiteral("A1"));
        // Without a party this empties the field, which also removes a party typed by an earlier
        // header.
        type(QStringLiteral("Termin.LFDNR"), Partei);
        type(QStringLiteral("Termin.AnzDatum"), Tag);
        type(QStringLiteral("Termin.DurchgefuehrtVon"), QStringLiteral("Z"));
    }
    bool store()
    {
        // Cleared first, so that the messages found afterwards belong to this store.
        boxes.clear();
        return dm->Store(list.get());
    }
    // Reads in the form's own transaction, so uncommitted rows are visible. The rows come back as
    // one flat list of column values.
    QVariantList seen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql));
    }

    // Typed as the defect form, from which the minutes and the regional form derive, so one member
    // can hold any of the three.
    std::unique_ptr<TDMFormularMaengel> dm;
    std::unique_ptr<TZPControlList> list;
    std::unique_ptr<QWidget> page;
};

// Joins type, name, period, status and employee into one text per check, as in "2 Überprüfung 60
// 104 Z". A Null in one column would make the whole text Null, so a match also proves that the
// columns are filled.
const char* const kChecks =
    "SELECT T.TERMINTYP || ' ' || T.BEZEICHNUNG || ' ' || A.PERIODE || ' ' || T.STATUSID "
    "|| ' ' || T.MITARBEITER FROM TERMINERLEDIGT T JOIN AUFGABEN A ON A.ID = T.AUFGABENID "
    "WHERE T.OBJEKT = 'A1' ORDER BY T.ID";
// Reads as running number, catalogue number, catalogue id, table and record: "1 12 301 100001
// 1003" is defect 1 with number 12, attached to record 1003.
const char* const kDefects = "SELECT LFDNR || ' ' || NUMMER || ' ' || MANGELID || ' ' || TABELLE || ' ' || "
                             "DATENSATZ FROM MANGEL ORDER BY LFDNR";

} // namespace

TEST_F(FormularMaengel, AFormForADayWithoutInspectionRecordsACheckAndItsDefects)
{
    header(QStringLiteral("10.04.2024"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // A header without defects is enough to record the check, here with status 104.
    EXPECT_EQ(seen(kChecks), QVariantList{QStringLiteral("2 Überprüfung 60 104 Z")});
    EXPECT_EQ(seen("SELECT COUNT(*) FROM MANGEL"), QVariantList{0});

    // The same day again, now with defects in rows 1 and 3: the check is updated, not recorded twice.
    type(QStringLiteral("Mangel.Nummer1"), QStringLiteral("12"));
    type(QStringLiteral("Mangel.Nummer3"), QStringLiteral("2"));
    // Row 3 gets its running number typed in while row 1 has none typed; they must be stored as 3
    // and 1.
    type(QStringLiteral("Mangel.LfdNr3"), QStringLiteral("3"));
    type(QStringLiteral("Mangel.WARNDATUM3"), QStringLiteral("30.06.2024"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // The list still has one entry, so the check was updated in place; its status moved from 104
    // to 106 now that defects exist.
    EXPECT_EQ(seen(kChecks), QVariantList{QStringLiteral("2 Überprüfung 60 106 Z")});
    const QVariantList defects{QStringLiteral("1 12 301 100001 1003"), QStringLiteral("3 2 303 100001 1003")};
    EXPECT_EQ(seen(kDefects), defects);
    EXPECT_EQ(seen("SELECT WARNDATUM FROM MANGEL WHERE LFDNR = 3"),
              QVariantList{QDateTime(QDate(2024, 6, 30), QTime(0, 0))});

    // Stored a third time, the defects of those running numbers are the ones written.
    type(QStringLiteral("Mangel.Nummer1"), QStringLiteral("120"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen(kChecks).size(), 1);
    // Number 120 belongs to catalogue entry 302, so defect 1 changes both its number and its
    // entry. There are still two rows, which shows that the existing defect was rewritten.
    EXPECT_EQ(seen(kDefects),
              (QVariantList{QStringLiteral("1 120 302 100001 1003"), QStringLiteral("3 2 303 100001 1003")}));

    // Loaded again, the rows show the stored defects.
    dm->SelectRecord(QVariantList{QStringLiteral("A1"), QString(), QStringLiteral("10.04.2024")});
    EXPECT_TRUE(dm->IsTerminVorhanden());
    // Empties the form first, so that whatever the loading brings back must come from the
    // database.
    for (const QString& name : formNames())
        type(name, QString());
    list->ResetDone();
    list->LoadAll();
    EXPECT_EQ(text(QStringLiteral("Mangel.Nummer1")), QStringLiteral("120"));
    EXPECT_EQ(text(QStringLiteral("Mangel.LfdNr3")), QStringLiteral("3"));
    // Defect 3 returns to row 3 and does not move up into the gap; row 2 stays empty.
    EXPECT_EQ(text(QStringLiteral("Mangel.Nummer2")), QString());
}

// Party 2 has the id 1021, and both the check and its defect must refer to that record, not to
// 1003 as they do without a party. Row 2 is stored under running number 2 although none was typed.
TEST_F(FormularMaengel, APartyMakesTheCheckTheParties)
{
    header(QStringLiteral("11.04.2024"), QStringLiteral("2"));
    type(QStringLiteral("Mangel.Nummer2"), QStringLiteral("12"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen("SELECT PARTEIID || ' ' || REFERENZID FROM TERMINERLEDIGT"),
              QVariantList{QStringLiteral("1021 1021")});
    EXPECT_EQ(seen(kDefects), QVariantList{QStringLiteral("2 12 301 100001 1021")});
}

TEST_F(FormularMaengel, TheSecondSheetContinuesTheRunningNumbers)
{
    header(QStringLiteral("10.04.2024"));
    ASSERT_TRUE(store());
    dm->ChangePage(true);
    EXPECT_EQ(dm->GetBlatt(), 2);
    type(QStringLiteral("Mangel.Nummer1"), QStringLiteral("12"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // Sheet 2 starts after the five rows of sheet 1, so its first row is (2 - 1) * 5 + 1 = 6.
    EXPECT_EQ(seen(kDefects), QVariantList{QStringLiteral("6 12 301 100001 1003")});
    dm->ChangePage(false);
    // The second step back has nowhere to go: the sheet number stops at 1.
    dm->ChangePage(false);
    EXPECT_EQ(dm->GetBlatt(), 1);
    // The row comes first and the sheet second: row 3 of sheet 2 is 5 + 3 = 8.
    EXPECT_EQ(TDMFormularMaengel::RowLfdNr(3, 2), 8);
}

// One case has a valid day with a number outside the catalogue, the other a day that does not
// exist with no number at all. Both run on the same form, so header and number are typed anew each
// time.
TEST_F(FormularMaengel, AnUnknownNumberOrDateStopsTheStoreAndKeepsTheDatabase)
{
    const struct
    {
        const char* tag;
        const char* nummer;
        const char* message;
    } cases[] = {
        {"10.04.2024", "999", "Mängelnummer nicht im Katalog definiert.  LfdNr: 3"},
        {"31.02.2024", "", "Datum der Beschau/Überprüfung ungültig!"},
    };
    for (const auto& c : cases) {
        header(QString::fromUtf8(c.tag));
        type(QStringLiteral("Mangel.Nummer2"), QString::fromUtf8(c.nummer));
        EXPECT_FALSE(store()) << c.message;
        // A fatal check, because first() below needs an entry in the list.
        ASSERT_EQ(boxes.size(), 1) << c.message;
        // Compares the end of the text because the message box puts a general line about the
        // failed store in front of the reason.
        EXPECT_TRUE(boxes.first().endsWith(QString::fromUtf8(c.message))) << boxes.first().toStdString();
        // Neither check, task nor defect may remain, so a failure at the defects also has to undo
        // whatever was written for the header.
        EXPECT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{0});
        EXPECT_EQ(seen("SELECT COUNT(*) FROM AUFGABEN"), QVariantList{0});
        EXPECT_EQ(seen("SELECT COUNT(*) FROM MANGEL"), QVariantList{0});
    }
}

TEST_F(FormularMaengel, OpeningFindsTheInspectionOfTheDay)
{
    execute("INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE) VALUES (1050, 'A1', 2, "
            "'Überprüfung', 60)");
    // The completion carries a time of day, 10:00, yet must be found by the bare date 05.03.2024.
    // Its own id is 1060, while 1050 is the id of its task.
    execute("INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, TERMINTYP, DATUM, ZEIT, STATUSID) VALUES "
            "(1060, 'A1', 1050, 2, '2024-03-05 10:00', 30, 104)");
    // The first parameter is the kind of context. Kinds 2 and 3 look up the day given in the
    // fourth place; kind 4 carries an id in the third place, which is matched against the task:
    // 1050 finds the inspection.
    const struct
    {
        QVariantList params;
        bool found;
    } cases[] = {
        {{2, QStringLiteral("A1"), QString(), QStringLiteral("05.03.2024")}, true},
        {{2, QStringLiteral("A1"), QString(), QStringLiteral("06.03.2024")}, false},
        // A text that is no date selects no day.
        {{2, QStringLiteral("A1"), QString(), QStringLiteral("kein Datum")}, false},
        {{3, QStringLiteral("A1"), QString(), QStringLiteral("05.03.2024"), 0}, true},
        {{4, QStringLiteral("A1"), 1050}, true},
        {{4, QStringLiteral("A1"), 999}, false},
    };
    for (const auto& c : cases) {
        dm->OpenData(c.params);
        // The lists of kind 4 have no fourth entry; value(3) then gives an empty QVariant, so the
        // failure text is empty instead of an access out of range.
        EXPECT_EQ(dm->IsTerminVorhanden(), c.found) << c.params.value(3).toString().toStdString();
        EXPECT_EQ(dm->GetBlatt(), 1);
    }
    // The last case of the loop found nothing, so the inspection is opened again before its fields
    // are read.
    dm->OpenData(QVariantList{2, QStringLiteral("A1"), QString(), QStringLiteral("05.03.2024")});
    QVariant value;
    bool done = false, again = false;
    dm->GetFieldValue(nullptr, QStringLiteral("TerminStatus"), QStringLiteral("Neu"), value, done, again);
    // With an existing inspection open, the field "Neu" reads as empty.
    EXPECT_EQ(value.toString(), QString());
    dm->GetFieldValue(nullptr, QStringLiteral("Betreiber"), QStringLiteral("TITELNAME"), value, done, again);
    EXPECT_EQ(value.toString(), QStringLiteral("Anna Huber"));
}

TEST_F(FormularMaengel, PenPagesMapOntoTheFormsNames)
{
    // Opens the object without an inspection id, so the values below have to come from the pen
    // page.
    dm->OpenData(QVariantList{4, QStringLiteral("A1"), QVariant()});
    TDigmaPenData pen;
    // Mixes usable and unusable entries: a day 0, a 31 February, a number outside the catalogue
    // and an "x" as the current sheet.
    for (const auto& [feld, wert] :
         std::initializer_list<std::pair<const char*, const char*>>{{"objektnr", "A1"},
                                                                    {"parteinr", "1"},
                                                                    {"verhandlungsleiter", "Z"},
                                                                    {"beschau_day", "0"},
                                                                    {"beschau_month", "4"},
                                                                    {"beschau_year", "2024"},
                                                                    {"mangelnr1", "12"},
                                                                    {"mangelnr2", "999"},
                                                                    {"fristnr1", "1"},
                                                                    {"frist1_day", "30"},
                                                                    {"frist1_month", "6"},
                                                                    {"frist1_year", "2024"},
                                                                    {"frist2_day", "31"},
                                                                    {"frist2_month", "2"},
                                                                    {"frist2_year", "2024"},
                                                                    {"seite_aktuell", "x"},
                                                                    {"seite_maximal", "3"}})
        pen.AddValue(QString::fromLatin1(feld), QString::fromUtf8(wert));
    dm->SetPenData(&pen);
    dm->PenMode = true;
    // Maps the form's names onto those of the page: "LfdNr1" comes from fristnr1, and "WARNDATUM1"
    // is put together from the three frist1 parts. The unreadable current sheet gives 1, while the
    // sheet count is taken over as 3.
    const struct
    {
        const char* ds;
        const char* field;
        QVariant expected;
    } cases[] = {
        {"Objekt", "Nummer", QStringLiteral("A1")},
        {"Termin", "LfdNr", QStringLiteral("1")},
        {"Termin", "DurchgefuehrtVon", QStringLiteral("Z")},
        // Day 0 leaves the date empty.
        {"Termin", "AnzDatum", QVariant()},
        {"Mangel", "Nummer1", QStringLiteral("12")},
        {"Mangel", "Nummer2", QStringLiteral("999")},
        {"Mangel", "LfdNr1", QStringLiteral("1")},
        {"Mangel", "WARNDATUM1", QDate(2024, 6, 30)},
        // 31 February is no date.
        {"Mangel", "WARNDATUM2", QVariant()},
        {"Status", "BlattNr", 1},
        {"Status", "BlattAnzahl", 3},
    };
    for (const auto& c : cases) {
        // Preset with a text that no case expects, so a field left untouched fails. For the dates
        // this proves that the value is really set to Null.
        QVariant value = QStringLiteral("vorher");
        bool done = false, again = false;
        dm->GetFieldValue(nullptr, QString::fromLatin1(c.ds), QString::fromLatin1(c.field), value, done,
                          again);
        EXPECT_TRUE(done) << c.field;
        EXPECT_EQ(value, c.expected) << c.field;
    }
    // The title labels of the rows say what the number is.
    EXPECT_EQ(text(QStringLiteral("Mangel.Titel1")), QStringLiteral("Rauchrohr undicht"));
    // Number 999 was passed through unchanged in the table above; the row's title is what tells
    // the user that the catalogue does not know it.
    EXPECT_EQ(text(QStringLiteral("Mangel.Titel2")), QStringLiteral("Mängelnummer nicht vorhanden !!!"));
    // Starts as false, so the test also fails if the list has no control for Titel2.
    bool titel2Invalid = false;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Prop(i)->FieldName == QLatin1String("Titel2")) titel2Invalid = list->Prop(i)->Error;
    EXPECT_TRUE(titel2Invalid);
    // The pen page is local to this test, while the module lives on until TearDown; it must not
    // keep the pointer.
    dm->SetPenData(nullptr);
}

TEST_F(FormularMaengel, ThePagesChecksKnowTheCatalogueAndTheEmployees)
{
    EXPECT_TRUE(dm->IsValidMitarbeiter(QStringLiteral("Z")));
    // An empty employee is refused, but an empty defect number passes, since a row may be left
    // unused.
    EXPECT_FALSE(dm->IsValidMitarbeiter(QString()));
    EXPECT_FALSE(dm->IsValidMitarbeiter(QStringLiteral("Q")));
    EXPECT_TRUE(dm->IsValidMangelNr(QString()));
    EXPECT_TRUE(dm->IsValidMangelNr(QStringLiteral("120")));
    // Inactive entries and those of other catalogues are not offered.
    EXPECT_FALSE(dm->IsValidMangelNr(QStringLiteral("3")));
    EXPECT_EQ(dm->GetMangelTitel(QStringLiteral("12")), QStringLiteral("Rauchrohr undicht"));
    // An unknown number gives an empty title, not an error; the warning text shown in a row is
    // added elsewhere.
    EXPECT_EQ(dm->GetMangelTitel(QStringLiteral("999")), QString());
    // The date belongs to group 0, the sheet number to group 1 and the third defect row to group
    // 4. The 7 that useForm gives the object type lies behind these.
    EXPECT_EQ(TDMFormularMaengel::StoreGroup(QStringLiteral("Termin"), QStringLiteral("AnzDatum")), 0);
    EXPECT_EQ(TDMFormularMaengel::StoreGroup(QStringLiteral("Mangel"), QStringLiteral("Nummer3")), 4);
    EXPECT_EQ(TDMFormularMaengel::StoreGroup(QStringLiteral("Status"), QStringLiteral("BlattNr")), 1);
}

namespace {

// Extra controls for the forms with a start, an end and free texts; useForm appends them to the
// common names.
const QStringList kBeschauNamen{"Termin.Start", "Termin.Ende", "Termin.TEXT", "Termin.UText"};
// Two columns, so one inspection gives two list entries. In "4 Feuerbeschau 120 75" the type is 4,
// the period 120, and the 75 is the minutes from 08:00 to 09:15.
const char* const kBeschau =
    "SELECT T.TERMINTYP || ' ' || T.BEZEICHNUNG || ' ' || A.PERIODE || ' ' || T.ZEIT, "
    "T.DATUM FROM TERMINERLEDIGT T JOIN AUFGABEN A ON A.ID = T.AUFGABENID";
// Stored from 08:00 to 09:15 on 10.4.2024: the completion keeps the end and the minutes.
const QVariantList kBeschauGespeichert{QStringLiteral("4 Feuerbeschau 120 75"),
                                       QDateTime(QDate(2024, 4, 10), QTime(9, 15))};

} // namespace

TEST_F(FormularMaengel, TheMinutesStoreTheInspectionsTimesAndComeBackWithThem)
{
    auto* form = useForm<TDMFormularNiederschrift>(kBeschauNamen);
    header(QStringLiteral("10.04.2024"));
    type(QStringLiteral("Termin.Start"), QStringLiteral("08:00"));
    type(QStringLiteral("Termin.Ende"), QStringLiteral("09:15"));
    type(QStringLiteral("Termin.UText"), QStringLiteral("Dachboden versperrt"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen(kBeschau), kBeschauGespeichert);
    EXPECT_EQ(seen("SELECT UTEXT FROM TERMINERLEDIGT"), QVariantList{QStringLiteral("Dachboden versperrt")});

    // Stored again on the edit path, the times stay those typed.
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // The comparison covers the whole list, so a second completion recorded by mistake would add
    // two entries and fail here.
    EXPECT_EQ(seen(kBeschau), kBeschauGespeichert);

    // Reads the inspection back from the database. With the end at 09:15 and 75 minutes on record,
    // the start must come out as 08:00 on the same day.
    form->SelectRecord(QVariantList{QStringLiteral("A1"), QString(), QStringLiteral("10.04.2024")});
    for (const char* name : {"Start", "Ende"}) {
        QVariant value;
        bool done = false, again = false;
        form->GetFieldValue(nullptr, QStringLiteral("Termin"), QString::fromLatin1(name), value, done, again);
        // The first letter picks the expected time: 08:00 for "Start", 09:15 for "Ende".
        EXPECT_EQ(value.toDateTime(),
                  QDateTime(QDate(2024, 4, 10), QTime(name[0] == 'S' ? 8 : 9, name[0] == 'S' ? 0 : 15)))
            << name;
    }
}

TEST_F(FormularMaengel, AnEndBeforeTheStartIsRefusedOnBothForms)
{
    // Round 0 tests the minutes and round 1 the regional form; useForm builds a fresh module and
    // page for each on the same database.
    for (int i = 0; i < 2; ++i) {
        if (i == 0)
            useForm<TDMFormularNiederschrift>(kBeschauNamen);
        else
            useForm<TDMFormularFeuerbeschau>(kBeschauNamen);
        header(QStringLiteral("10.04.2024"));
        type(QStringLiteral("Termin.Start"), QStringLiteral("09:00"));
        type(QStringLiteral("Termin.Ende"), QStringLiteral("08:00"));
        EXPECT_FALSE(store()) << i;
        ASSERT_EQ(boxes.size(), 1) << i;
        EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("Ende der Beschau liegt vor dem Anfang!")))
            << boxes.first().toStdString();
        // The refusal must come without a trace in the database, so the second form also starts
        // with no completion.
        EXPECT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{0});
    }
}

// The first case names party 2 and expects the type in its record 1021; the second has no party
// and expects it in the object's own row. The days differ, so the second store does not meet the
// inspection of the first.
TEST_F(FormularMaengel, TheObjectTypeOfTheMinutesGoesToThePartyWhenThereIsOne)
{
    const QStringList names = kBeschauNamen + QStringList{"Objekt.Objekttypkennung", "Objekttyp.Objekttyp"};
    const struct
    {
        const char* partei;
        const char* tag;
        const char* kennung;
        const char* where;
    } cases[] = {
        {"2", "10.04.2024", "G", "SELECT OBJEKTTYP FROM PARTEI WHERE ID = 1021"},
        {"", "11.04.2024", "W", "SELECT OBJEKTTYP FROM OBJEKT WHERE NUMMER = 'A1'"},
    };
    for (const auto& c : cases) {
        auto* form = useForm<TDMFormularNiederschrift>(names);
        // Opened with the party but without a day; the day is typed with the header afterwards.
        form->OpenData(QVariantList{2, QStringLiteral("A1"), QString::fromLatin1(c.partei), QString()});
        header(QString::fromLatin1(c.tag), QString::fromLatin1(c.partei));
        type(QStringLiteral("Objekt.Objekttypkennung"), QString::fromLatin1(c.kennung));
        ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
        // The typed code is a single letter, whereas the column holds the full text: "G" is stored
        // as "Gewerbe". ObjektTypText supplies the expected text.
        EXPECT_EQ(seen(c.where), QVariantList{form->ObjektTypText(QString::fromLatin1(c.kennung))})
            << c.kennung;
        EXPECT_EQ(form->ObjektTyp(), form->ObjektTypText(QString::fromLatin1(c.kennung)));
    }
    // The property kept its type while the party took its own.
    EXPECT_EQ(seen("SELECT OBJEKTTYP FROM PARTEI WHERE ID = 1021"), QVariantList{QStringLiteral("Gewerbe")});
}

// Type "H" with class "C" is stored on the object, and the new task gets the period 36. The second
// half reads the same choice from a pen page, where the period is set while the ObjektArt field is
// being read.
TEST_F(FormularMaengel, TheRiskClassSetsThePeriodOfTheRegionalForm)
{
    auto* form =
        useForm<TDMFormularFeuerbeschau>(kBeschauNamen + QStringList{"Objekt.ObjektArt", "Objekt.FBART"});
    form->OpenData(QVariantList{2, QStringLiteral("A1"), QString(), QString()});
    header(QStringLiteral("10.04.2024"));
    type(QStringLiteral("Objekt.ObjektArt"), QStringLiteral("H"));
    type(QStringLiteral("Objekt.FBART"), QStringLiteral("C"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen("SELECT OBJEKTART || FBART FROM OBJEKT WHERE NUMMER = 'A1'"),
              QVariantList{QStringLiteral("HC")});
    EXPECT_EQ(seen("SELECT A.PERIODE FROM AUFGABEN A"), QVariantList{36});

    // A pen page without a ticked box reads "?" and keeps the form's period.
    auto* pen = useForm<TDMFormularFeuerbeschau>();
    // Hides the fixture's widget page within this test. It must be detached from the module before
    // it goes out of scope.
    TDigmaPenData page;
    page.AddValue(QStringLiteral("risikoklasse_mittel"), QStringLiteral("false"));
    page.AddValue(QStringLiteral("objekttyp"), QStringLiteral("B"));
    // Not a readable time, and the page has no end time at all; both fields must answer with 30
    // December 1899, 00:00, the zero point of Delphi dates.
    page.AddValue(QStringLiteral("beschau_beginn_time"), QStringLiteral("halb acht"));
    pen->SetPenData(&page);
    pen->PenMode = true;
    const struct
    {
        const char* ds;
        const char* field;
        QVariant expected;
    } cases[] = {
        {"Objekt", "ObjektArt", QStringLiteral("?")},
        {"Objekt", "FBART", QStringLiteral("B")},
        {"Termin", "Start", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {"Termin", "Ende", QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    };
    for (const auto& c : cases) {
        // Left invalid on purpose, so each field has to supply its own value along with the done
        // flag.
        QVariant value;
        bool done = false, again = false;
        pen->GetFieldValue(nullptr, QString::fromLatin1(c.ds), QString::fromLatin1(c.field), value, done,
                           again);
        EXPECT_TRUE(done) << c.field;
        EXPECT_EQ(value, c.expected) << c.field;
    }
    // The loop has already read ObjektArt as "?", so 180 shows that an unknown type does not touch
    // the period.
    EXPECT_EQ(pen->FormularRec.Periode, 180);
    // Added to a page the module already holds. The next read finds it without another SetPenData,
    // so the module looks at the page itself and not at a copy.
    page.AddValue(QStringLiteral("risikoklasse_hoch"), QStringLiteral("true"));
    QVariant value;
    bool done = false, again = false;
    pen->GetFieldValue(nullptr, QStringLiteral("Objekt"), QStringLiteral("ObjektArt"), value, done, again);
    EXPECT_EQ(value, QVariant(QStringLiteral("H")));
    // The ticked box gives "H" and with it 36, the same period the typed form stored above.
    EXPECT_EQ(pen->FormularRec.Periode, 36);
    pen->SetPenData(nullptr);
}
