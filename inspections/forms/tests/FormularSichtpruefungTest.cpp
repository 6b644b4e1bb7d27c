// The visual inspection forms on a schema database (MaengelTestRows.h: object "A1" with the parties 1 and 2
// and the oil appliance "1" of party 1, the defect catalogue and the employee "Z"), driven through their
// windows and pages as a clerk fills them: the appliance they find or create, the defects they attach to
// it, the values of a pen page, the fuel pick of the Burgenland page, the templates and the windows.
#include "inspections/forms/FormFormularFstBeschau.h"
#include "inspections/forms/FormFormularSichtpruefung.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "inspections/forms/DatenAnlagePruefbericht.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularFstBeschau.h"
#include "inspections/forms/DigmaPenData.h"
#include "inspections/forms/FrameFormularFstBeschau.h"
#include "inspections/forms/FrameFormularSPKaernten.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "inspections/forms/tests/MaengelTestRows.h"
#include "platform/firebird/Statement.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QDate>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// The fixture drives a real window with its page and module. openWindow has to come first in a
// test, since it sets the page and dm pointers that the helpers use. Input goes through type() and
// leave() into the controls and through store() into the database, where seen() reads it inside
// the still open transaction.
class FormularSichtpruefung : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();
        // The extra rows build on those of the base class, so they are added after its SetUp.
        MaengelTestRows([this](const char* sql) { execute(sql); });
        RegisterDynForms();
        source = std::make_unique<TZPMessageSource>(&sink, bus.get());
        // Keeps the values of MSG_MANGEL_CHANGED alone; the tests count how often a value arrived.
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_MANGEL_CHANGED) mangelChanged.push_back(m.Value.toInt());
        });
    }
    void TearDown() override
    {
        // The source goes first, so nothing is recorded while the window closes. The window in
        // turn goes before the base class takes down the database its module works on.
        source.reset();
        window.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    // Works for both windows, because the page is looked up by its base class, which also finds a
    // derived page. The module needs its transaction before OpenData reads through it, and the
    // page is shown and loaded last, when the module knows its object.
    template <class Fenster> Fenster* openWindow()
    {
        auto* fenster = new Fenster();
        // The fixture owns the window from here on. Any window opened earlier is deleted now, and
        // the old page and dm pointers with it become invalid until the next lines set them.
        window.reset(fenster);
        page = fenster->template findChild<TFRFormularSichtpruefung*>();
        dm = qobject_cast<TDMFormularSichtpruefung*>(fenster->FormularModule());
        dm->SetTransaction(&connection->Transaction());
        dm->OpenData(QVariantList{2, QStringLiteral("A1"), QString(), QString()});
        page->AfterShow();
        page->Reload();
        return fenster;
    }
    // Looks the control up by its object name and gives null for a name the page does not have.
    QWidget* control(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString text(const char* name) { return TZPControlList::GetControlValue(control(name)).toString(); }
    // Only sets the value. What the page does when a clerk moves on to the next box needs leave()
    // or ValidateControl as well.
    void type(const char* name, const QVariant& value)
    {
        TZPControlList::SetControlValue(control(name), value);
    }
    // Plays the clerk leaving the box. For the designation this starts the search for the
    // appliance and refreshes the boxes that depend on it.
    void leave(const char* name) { page->ControlList()->ControlExit(control(name)); }
    // Gives the list's entry for a control, which holds the error text of the last validation, or
    // null if the list has no control of that name.
    TZPControlProp* prop(const char* name)
    {
        TZPControlList* list = page->ControlList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Prop(i)->Control->objectName() == QLatin1String(name)) return list->Prop(i);
        return nullptr;
    }
    // Asks by data set and field instead of by control. This suits a field such as the fuel, which
    // is spread over several boxes on the page.
    QString value(const char* ds, const char* field)
    {
        return page->ControlList()->GetValue(QString::fromLatin1(ds), QString::fromLatin1(field)).toString();
    }
    // The header of an inspection of "A1" on the day by employee "Z", of the appliance.
    void header(const char* Tag, const char* Feuerstaette)
    {
        type("EDObjektNr", QStringLiteral("A1"));
        type("EDDatum", QString::fromLatin1(Tag));
        type("EDMitarbeiter", QStringLiteral("Z"));
        type("EDFeuerNr", QString::fromLatin1(Feuerstaette));
        leave("EDFeuerNr");
    }
    // Messages of earlier steps are dropped first, so boxes afterwards holds what this store
    // reported.
    bool store()
    {
        boxes.clear();
        return page->Store();
    }
    QVariantList seen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql));
    }
    // Returns just the value; whether the module called the field done is not looked at here.
    QVariant pen(const char* ds, const char* field)
    {
        QVariant v;
        bool done = false, again = false;
        dm->GetFieldValue(nullptr, QString::fromLatin1(ds), QString::fromLatin1(field), v, done, again);
        return v;
    }

    std::unique_ptr<QWidget> window;
    // Both pointers refer into the window and are not owned here, so they must not be used after
    // window has been reset.
    TFRFormularSichtpruefung* page = nullptr;
    TDMFormularSichtpruefung* dm = nullptr;
    QObject sink;
    std::unique_ptr<TZPMessageSource> source;
    std::vector<int> mangelChanged;
};

// Gives the key and one joined text of fuel, fuel type, maker and type. Joining with a null gives
// null in SQL, so a missing maker is replaced by "-" to keep the rest readable.
const char* const kNeuerKessel = "SELECT ID, BRENNSTOFFART || '/' || BRENNSTOFFTYP || '/' || "
                                 "COALESCE(KESSELHERSTELLER, '-') || '/' || W_TYPE "
                                 "FROM FEUERSTAETTE WHERE OBJEKT = 'A1' AND BEZEICHNUNG = 'N1'";
// Joins the finished inspection to its task to get the period, for example "2 Sichtprüfung 36".
const char* const kSichtInspektion =
    "SELECT T.TERMINTYP || ' ' || T.BEZEICHNUNG || ' ' || A.PERIODE FROM TERMINERLEDIGT T "
    "JOIN AUFGABEN A ON A.ID = T.AUFGABENID";

} // namespace

TEST_F(FormularSichtpruefung, ANewDesignationCreatesTheApplianceTheDefectsPointTo)
{
    openWindow<TFOFormularSichtpruefung>();
    // Leaving the designation box inside header() already searches for "N1", so the label says
    // "Neu" before anything is stored.
    header("10.04.2024", "N1");
    EXPECT_EQ(text("LBNeu"), QStringLiteral("Neu"));
    type("PCPellets", QStringLiteral("P"));
    type("EDType", QStringLiteral("VAILLANT Modell 24"));
    type("EDBaujahr", QStringLiteral("2012"));
    type("EDAnzahlFeuer", QStringLiteral("2"));
    type("PCMittel", QStringLiteral("M"));
    type("EDMangelNr1", QStringLiteral("12"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    const QVariantList kessel = seen(kNeuerKessel);
    // Two values mean exactly one row of key and text; a second appliance of that designation
    // would give four.
    ASSERT_EQ(kessel.size(), 2);
    // Pellets are kept as a solid fuel of the type "PL"; the maker is split off the type.
    EXPECT_EQ(kessel.value(1), QStringLiteral("F/PL/VAILLANT/Modell 24"));
    // The number of fireplaces has no column of its own here. It is kept in a text field as label,
    // tab, value and line end.
    EXPECT_EQ(seen("SELECT STRINGFELD FROM FEUERSTAETTE WHERE BEZEICHNUNG = 'N1'").value(0).toString(),
              QStringLiteral("Anzahl Feuerstätten:\t2\r\n"));
    // The defect must point at the new appliance, so its DATENSATZ is compared with the key read
    // above and not with a fixed number.
    EXPECT_EQ(seen("SELECT TABELLE, DATENSATZ, NUMMER FROM MANGEL"),
              (QVariantList{100012, kessel.value(0), QStringLiteral("12")}));
    EXPECT_EQ(seen(kSichtInspektion), QVariantList{QStringLiteral("2 Sichtprüfung 36")});
    // The risk class ticked on the page is a property of the object, so it ends up in OBJEKT and
    // not in the inspection.
    EXPECT_EQ(seen("SELECT OBJEKTART FROM OBJEKT WHERE NUMMER = 'A1'"), QVariantList{QStringLiteral("M")});
    // Other windows learn of the new appliance; the inspection's own news come from its module.
    EXPECT_EQ(std::count(mangelChanged.begin(), mangelChanged.end(), 3), 1);

    // Shown again, the appliance is found and its fuel reads as pellets.
    for (const char* box : {"PCPellets", "EDType", "LBNeu"})
        type(box, QVariant());
    page->ResetDone();
    page->AfterShow();
    page->Reload();
    EXPECT_TRUE(dm->KesselFound);
    EXPECT_EQ(text("LBNeu"), QString());
    // The stored pair "F" and "PL" is joined back into the single letter "P" that the page uses.
    EXPECT_EQ(value("Kessel", "Brennstoffart"), QStringLiteral("P"));
    EXPECT_EQ(text("EDType"), QStringLiteral("Modell 24"));
    EXPECT_EQ(text("EDAnzahlFeuer"), QStringLiteral("2"));

    // Stored again: the same appliance, edited, and no news of a new one.
    mangelChanged.clear();
    // No maker is recognised in this text, so it stays whole as the type. The maker "VAILLANT"
    // from the first store has to go, which the "-" in the joined text shows.
    type("EDType", QStringLiteral("Eigenbau 3000"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen(kNeuerKessel).value(1), QStringLiteral("F/PL/-/Eigenbau 3000"));
    // The two are the appliance "1" of the test data and "N1", so the second store added none.
    EXPECT_EQ(seen("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'A1'"), QVariantList{2});
    EXPECT_EQ(std::count(mangelChanged.begin(), mangelChanged.end(), 3), 0);
}

TEST_F(FormularSichtpruefung, TheFoundApplianceIsShownAndAnOtherOneClearsItsBoxes)
{
    openWindow<TFOFormularSichtpruefung>();
    header("10.04.2024", "1");
    EXPECT_TRUE(dm->KesselFound);
    EXPECT_EQ(text("LBNeu"), QString());
    EXPECT_EQ(text("EDType"), QStringLiteral("Altkessel"));
    EXPECT_EQ(text("EDBaujahr"), QStringLiteral("2005"));
    // The stored fuel of the appliance reaches the page unchanged; the joining into "P" applies to
    // pellets.
    EXPECT_EQ(value("Kessel", "Brennstoffart"), QStringLiteral("Ö"));
    EXPECT_EQ(value("KesselStatus", "MessungVorh"), QStringLiteral("N"));
    // A designation the property has no appliance of: the boxes after it start empty.
    type("EDFeuerNr", QStringLiteral("N2"));
    // Typing alone does not search. Leaving the box does, and because "N2" is not found the type
    // and year of appliance "1" must disappear, or they would be stored with the new one.
    leave("EDFeuerNr");
    EXPECT_FALSE(dm->KesselFound);
    EXPECT_EQ(text("LBNeu"), QStringLiteral("Neu"));
    EXPECT_EQ(text("EDType"), QString());
    EXPECT_EQ(text("EDBaujahr"), QString());
}

TEST_F(FormularSichtpruefung, ThePageMarksWhatCannotBeRightAndAnApplianceIsRequired)
{
    openWindow<TFOFormularSichtpruefung>();
    header("10.04.2024", "");
    // Values that fail come first and correct ones for some of the same boxes follow, so the table
    // also proves that an error text is cleared again. Years must lie within 1940 to 2100, which
    // rules out 1850 and 2200, and the output accepts a decimal comma.
    const struct
    {
        const char* box;
        const char* value;
        const char* error;
    } cases[] = {
        {"EDFeuerNr", "", "Keine Feuerstätte angegeben!"},
        {"EDBaujahr", "1850", "Ungültiges Baujahr (1940 bis 2100)"},
        {"EDLeistung", "viel", "Ungültige Zahl bei Nennleistung"},
        {"EDLetzteFB", "2200", "Ungültiges Jahr (1940 bis 2100)"},
        {"EDLetzteSP", "x", "Ungültiges Jahr (1940 bis 2100)"},
        {"EDFeuerNr", "N1", ""},
        {"EDBaujahr", "1990", ""},
        {"EDLeistung", "12,5", ""},
        {"EDLetzteSP", "2021", ""},
    };
    for (const auto& c : cases) {
        type(c.box, QString::fromLatin1(c.value));
        // Validation writes its result into the entry of the control, and an empty text means the
        // value is accepted.
        page->ValidateControl(prop(c.box));
        EXPECT_EQ(prop(c.box)->ErrorText, QString::fromUtf8(c.error)) << c.box << " " << c.value;
    }
    // Without a designation nothing is stored: an appliance cannot be filed without one.
    type("EDFeuerNr", QString());
    EXPECT_FALSE(store());
    ASSERT_EQ(boxes.size(), 1);
    // Only the end of the message is compared, so the words in front of it may differ.
    EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("Keine Feuerstätte angegeben!")))
        << boxes.first().toStdString();
    // The refused store left neither an appliance nor an inspection behind: the single row is the
    // appliance of the test data.
    EXPECT_EQ(seen("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'A1'"), QVariantList{1});
    EXPECT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{0});
}

TEST_F(FormularSichtpruefung, PenPagesMapOntoTheFormsNames)
{
    openWindow<TFOFormularSichtpruefung>();
    // Needed for the expected value of the unreadable month: day 5, month "?" and year 2024 give
    // the fifth of the current month in 2024. A blank day is different and gives no date at all.
    const QDate heute = QDate::currentDate();
    const struct
    {
        std::initializer_list<std::pair<const char*, const char*>> felder;
        const char* ds;
        const char* field;
        QVariant expected;
    } cases[] = {
        // The first ticked box of a group decides.
        {{{"risikoklasse_mittel", "true"}, {"risikoklasse_hoch", "true"}},
         "Objekt",
         "ObjektArt",
         QStringLiteral("M")},
        {{}, "Objekt", "ObjektArt", QStringLiteral("?")},
        {{{"art_brennstoff_pellets", "true"}}, "Kessel", "Brennstoffart", QStringLiteral("P")},
        {{}, "Kessel", "W_Bauart", QVariant()},
        {{{"techn_doku_nein", "true"}}, "Kessel", "B11", QStringLiteral("N")},
        {{{"letzte_beschau_jahr", "2019"}}, "Kessel", "#Letzte Feuerbeschau", QStringLiteral("2019")},
        {{{"abgasmessung_ja", "true"}}, "KesselStatus", "MessungVorh", QStringLiteral("J")},
        {{{"feuerstaettennr", "7"}}, "Kessel", "Bezeichnung", QStringLiteral("7")},
        // Dates: trimmed integers, day 0 or a part that is no number gives no date.
        {{{"abgasmessung_tag", " 5 "}, {"abgasmessung_monat", "3"}, {"abgasmessung_jahr", "2024"}},
         "Kessel",
         "LetztePruefung",
         QDate(2024, 3, 5)},
        {{{"abgasmessung_tag", "0"}, {"abgasmessung_monat", "3"}, {"abgasmessung_jahr", "2024"}},
         "Kessel",
         "LetztePruefung",
         QVariant()},
        {{{"inspektion_tag", "5"}, {"inspektion_monat", "x"}, {"inspektion_jahr", "2024"}},
         "Kessel",
         "Frei16",
         QVariant()},
        // The day of the inspection takes today's part for one it cannot read; a day that does not exist
        // stays empty instead of becoming today.
        {{{"datum_tag", "5"}, {"datum_monat", "?"}, {"datum_jahr", "2024"}},
         "Termin",
         "AnzDatum",
         QDate(2024, heute.month(), 5)},
        {{{"datum_tag", "31"}, {"datum_monat", "2"}, {"datum_jahr", "2024"}},
         "Termin",
         "AnzDatum",
         QVariant()},
        {{{"datum_tag", ""}, {"datum_monat", "2"}, {"datum_jahr", "2024"}}, "Termin", "AnzDatum", QVariant()},
    };
    for (const auto& c : cases) {
        // Every case gets a page of its own, so no ticked box carries over into the next one.
        TDigmaPenData page_;
        for (const auto& [name, wert] : c.felder)
            page_.AddValue(QString::fromLatin1(name), QString::fromLatin1(wert));
        dm->PenMode = true;
        dm->SetPenData(&page_);
        const QVariant v = pen(c.ds, c.field);
        // A null value that still has a type would not equal an empty QVariant, so both kinds of
        // "no value" are made the same before comparing.
        EXPECT_EQ(v.isNull() ? QVariant() : v, c.expected) << c.ds << "." << c.field;
    }
    // The last page went out of scope with the loop, so the module must not keep its address.
    dm->SetPenData(nullptr);
    dm->PenMode = false;
}

TEST_F(FormularSichtpruefung, AnInvalidPenDateLeavesTheDateBoxEmpty)
{
    auto* fenster = openWindow<TFOFormularSichtpruefung>();
    // The box is filled on purpose. Were it empty from the start, the check at the end could not
    // tell a cleared date from one that was left alone.
    type("EDDatum", QStringLiteral("01.01.2024"));
    TDigmaPenData pen_;
    for (const auto& [name, wert] :
         std::initializer_list<std::pair<const char*, const char*>>{{"objektnr", "A1"},
                                                                    {"datum_tag", "31"},
                                                                    {"datum_monat", "2"},
                                                                    {"datum_jahr", "2024"},
                                                                    {"feuerstaettennr", "1"}})
        pen_.AddValue(QString::fromLatin1(name), QString::fromLatin1(wert));
    // The second argument switches the page to its pen view, which the next line confirms.
    static_cast<TFOBasisFormular*>(fenster)->SetPenData(&pen_, true);
    EXPECT_TRUE(page->PenView());
    page->ResetDone();
    page->AfterShow();
    EXPECT_EQ(text("EDObjektNr"), QStringLiteral("A1"));
    EXPECT_EQ(text("EDFeuerNr"), QStringLiteral("1"));
    // 31 February 2024 is no date. The old entry must not stay and today must not take its place,
    // as either would look like a date read from the page.
    EXPECT_EQ(text("EDDatum"), QString());
    // The pen data is a local of this test and the window outlives it, so the window is detached
    // before the test ends.
    static_cast<TFOBasisFormular*>(fenster)->SetPenData(nullptr, false);
}

TEST_F(FormularSichtpruefung, TheBurgenlandPageAsksForOtherFuelsAndStoresThePeriodOfTheRiskClass)
{
    openWindow<TFOFormularFstBeschau>();
    // The lookup in openWindow returns the base class. The cast holds because the window opened
    // here is the one for the Burgenland page.
    auto* fst = static_cast<TFRFormularFstBeschau*>(page);
    header("10.04.2024", "N1");
    // "SO" comes twice with "PL" between, so the box for other fuels has to appear, vanish and
    // appear again. The last round leaves it visible for the fuel typed after the loop.
    const struct
    {
        const char* box;
        const char* typ;
        const char* art;
        bool pick;
    } cases[] = {{"PCSO", "SO", "?", true}, {"PCPL", "PL", "F", false}, {"PCSO", "SO", "?", true}};
    for (const auto& c : cases) {
        // The five boxes are alternatives for one field, so the one ticked in the round before is
        // taken back before the next is set.
        for (const char* b : {"PCPL", "PCSH", "PCHS", "PCKK", "PCSO"})
            type(b, QVariant());
        type(c.box, QString::fromLatin1(c.typ));
        // Validating the box is what sets the fuel letter in the label and shows or hides the
        // pick.
        page->ValidateControl(prop(c.box));
        EXPECT_EQ(text("LBBrennstoffart"), QString::fromUtf8(c.art)) << c.typ;
        // The window is not on screen in this test, so isVisible would be false in any case.
        // isVisibleTo asks whether the box would be seen if the page were.
        EXPECT_EQ(control("EDBrennstoff")->isVisibleTo(fst), c.pick) << c.typ;
    }
    // The short form "HL" is typed, and the full name "Heizöl leicht" is what the appliance must
    // hold after storing, next to the type "SO".
    type("EDBrennstoff", QStringLiteral("HL"));
    type("PCHoch", QStringLiteral("H"));
    // Yes and no are separate boxes of one field, and the ticked one supplies the text: the no box
    // of B14 stores "Fehlt", the yes box of B08 "Vorhanden".
    type("PCB14Nein", QStringLiteral("Fehlt"));
    type("PCB08Ja", QStringLiteral("Vorhanden"));
    type("ZPMemo1", QStringLiteral("Dachboden versperrt"));
    type("EDMangelNr1", QStringLiteral("12"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // With the high risk class ticked the period is 60, and the inspection has its own type and
    // name on this page.
    EXPECT_EQ(seen(kSichtInspektion), QVariantList{QStringLiteral("4 Feuerstättenbeschau 60")});
    // The remark is stored behind a label and a tab and closed with a line end. Loading has to
    // strip these again, which the check after the reload covers.
    EXPECT_EQ(seen("SELECT UTEXT FROM TERMINERLEDIGT"),
              QVariantList{QStringLiteral("Test:\tDachboden versperrt\r\n")});
    // Loaded again, the remark comes back from where it was stored.
    type("ZPMemo1", QString());
    page->ResetDone();
    page->Reload();
    EXPECT_EQ(text("ZPMemo1"), QStringLiteral("Dachboden versperrt"));
    EXPECT_EQ(
        seen("SELECT BRENNSTOFF || '/' || BRENNSTOFFTYP || '/' || B14 || '/' || B08 FROM FEUERSTAETTE WHERE "
             "BEZEICHNUNG = 'N1'"),
        QVariantList{QStringLiteral("Heizöl leicht/SO/Fehlt/Vorhanden")});
    EXPECT_EQ(seen("SELECT TABELLE FROM MANGEL"), QVariantList{100012});
}

TEST_F(FormularSichtpruefung, TheWindowsOpenByTheirFormNamesAndFitTheScreen)
{
    // The windows are created from their class names below, so the classes have to be registered
    // first.
    RegisterInspectionFormsClasses();
    const struct
    {
        const char* form;
        const char* klasse;
        const char* caption;
        const char* screenshot;
    } cases[] = {{"Sichtpruefung", "TFOFormularSichtpruefung", "Formular Sichtprüfung Kärnten",
                  "SichtpruefungKaernten"},
                 {"Bgld. Feuerstättenbeschau", "TFOFormularFstBeschau", "Feuerstättenbeschau Burgenland",
                  "FstBeschauBurgenland"}};
    for (const auto& c : cases) {
        // The form's name leads to a class name, and the next step creates the window from that
        // same name, so both links of the chain are tested.
        EXPECT_EQ(TDMCreateFormular::GetFormularClass(QString::fromUtf8(c.form)),
                  QString::fromLatin1(c.klasse));
        window.reset(CreateWindowOfClass(QString::fromLatin1(c.klasse), nullptr));
        auto* form = qobject_cast<TFOBasisFormular*>(window.get());
        // Ends the test here if the name produced no window or one of another kind, because the
        // lines below use the pointer.
        ASSERT_NE(form, nullptr) << c.klasse;
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        // Sets the fixture's page and dm as openWindow does, so that header(), type() and leave()
        // work on this window. OpenData is left out; the object comes from the header typed below.
        page = form->findChild<TFRFormularSichtpruefung*>();
        ASSERT_NE(page, nullptr);
        dm = qobject_cast<TDMFormularSichtpruefung*>(form->FormularModule());
        ASSERT_NE(dm, nullptr);
        dm->SetTransaction(&connection->Transaction());
        page->AfterShow();
        page->Reload();
        header("10.04.2024", "1");
        type("EDMangelNr1", QStringLiteral("12"));
        // Leaving the box lets the page react to the defect number before the pictures are taken.
        leave("EDMangelNr1");
        SaveHeadAndFootScreenshots(form, page, QString::fromLatin1(c.screenshot));
    }
}

// Uses no fixture, because the templates are resources of the program and need neither a database
// nor a window. The texts listed are those expected on the form, with umlauts among them.
TEST(FormularSichtpruefungTemplate, ValidAndTheirBlankFormsReadBackFromPdf)
{
    ExpectValidPageTemplate(QStringLiteral(":/formulare/SichtpruefungKaernten.rptx"),
                            {QStringLiteral("Sichtprüfung Kärnten"), QStringLiteral("17. Verantwortlicher"),
                             QStringLiteral("Mängel")});
    ExpectValidPageTemplate(
        QStringLiteral(":/formulare/FstBeschauBurgenland.rptx"),
        {QStringLiteral("Feuerstättenbeschau Burgenland"), QStringLiteral("Abnahmebefund")});
}
