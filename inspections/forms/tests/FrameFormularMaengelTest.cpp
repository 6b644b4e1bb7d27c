// The pages and windows of the defect form, the inspection minutes and the regional fire inspection form
// on a schema database (MaengelTestRows.h), driven through their controls as a clerk fills them: the
// check or inspection they record, the checks of the page, the templates and the windows on screen.
#include "inspections/forms/FormFormularFeuerbeschau.h"
#include "inspections/forms/FormFormularNiederschrift.h"

#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"
#include "inspections/forms/DatenCreateFormular.h"
#include "inspections/forms/DatenFormularFeuerbeschau.h"
#include "inspections/forms/DatenFormularNiederschrift.h"
#include "inspections/forms/FrameFormularFeuerbeschau.h"
#include "inspections/forms/FrameFormularNiederschrift.h"
#include "inspections/forms/ZPControlList.h"
#include "inspections/forms/tests/FormularTemplateCheck.h"
#include "inspections/forms/tests/MaengelTestRows.h"
#include "platform/data/Field.h"
#include "platform/firebird/Statement.h"
#include "reports/dynform/TDMDynForm.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fills the defect form, the inspection minutes and the regional form through their boxes and
// reads the result back from the database. A test opens a page first, on its own or inside its
// window; the helpers then work on that page and its module. Values are set directly or typed as
// keys, and leaving a box starts the handling that fills labels or reloads other boxes. Storing
// and reading back share one transaction, so a test sees what the form wrote without a commit. The
// plain pointers to page and module stay valid only as long as the objects that own them.
class FrameMaengel : public PruefberichtDatabaseTest
{
public:
    void SetUp() override
    {
        PruefberichtDatabaseTest::SetUp();
        // The rows need the tables of the base fixture, so they are inserted after its SetUp,
        // through its own execute.
        MaengelTestRows([this](const char* sql) { execute(sql); });
        RegisterDynForms();
    }
    void TearDown() override
    {
        // The page goes before the module it works on, and both go before the connection whose
        // transaction they use. After openWindow the second reset finds nothing, because that
        // window brings its own module.
        window.reset();
        modul.reset();
        PruefberichtDatabaseTest::TearDown();
    }
    // The bare defect form's test page on its module.
    void openMaengel()
    {
        modul.reset(CreateDataModule<TDMFormularMaengel>(nullptr));
        // The page has no parent here; the window pointer owns it and is what the tests show on
        // screen.
        auto* seite = new TFRFormularMaengel(nullptr, QStringLiteral(":/formulare/Maengel.rptx"));
        window.reset(seite);
        bind(modul.get(), seite);
    }
    template <class Fenster> Fenster* openWindow()
    {
        auto* fenster = new Fenster();
        window.reset(fenster);
        // Window classes differ, but their module and page are both handled through the defect
        // form's types. The word "template" is needed because the type of fenster depends on the
        // template parameter.
        bind(qobject_cast<TDMFormularMaengel*>(fenster->FormularModule()),
             fenster->template findChild<TFRFormularMaengel*>());
        return fenster;
    }
    void bind(TDMFormularMaengel* Modul, TFRFormularMaengel* Seite)
    {
        dm = Modul;
        page = Seite;
        // The order matters: the page needs its module, the module needs the transaction before it
        // opens data, and the reload comes last so that the boxes show the opened record.
        page->SetDataModule(dm);
        dm->SetTransaction(&connection->Transaction());
        dm->OpenData(QVariantList{2, QStringLiteral("A1"), QString(), QString()});
        page->Reload();
    }
    QWidget* control(const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); }
    QString text(const char* name) { return TZPControlList::GetControlValue(control(name)).toString(); }
    void type(const char* name, const QVariant& value)
    {
        // Sets the value without focus or key events, so the handling on entering or leaving a box
        // has to be started separately by leave() or enter().
        TZPControlList::SetControlValue(control(name), value);
    }
    // Runs the exit handling directly, which also works while the page is not shown and no box can
    // have the focus.
    void leave(const char* name) { page->ControlList()->ControlExit(control(name)); }
    // A bare time is a date value on 30 December 1899, the zero day of Delphi's TDateTime. The
    // boxes give it back in the same form, so the two can be compared.
    static QVariant time(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }
    // Shows the page's window so that the focus moves between its boxes as the clerk's keys move it.
    void showActive()
    {
        QWidget* w = window.get();
        w->resize(1366, 768);
        w->show();
        w->activateWindow();
        // Keyboard focus exists only in an active window, so the test waits for activation before
        // it moves between boxes.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Gives the box the focus (its enter handling runs), and types into it as keys.
    void enter(const char* name, const QString& keys = QString())
    {
        auto* box = qobject_cast<TZPComboButtonBox*>(control(name));
        ASSERT_NE(box, nullptr) << name;
        // The box is scrolled into view before it gets the focus, as a long form does not fit the
        // screen height.
        page->ScrollBox->ensureWidgetVisible(box);
        // Moving the focus also makes the box that had it before run its exit handling. Several
        // tests enter the next box just for that effect.
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->InnerEdit()->hasFocus()) << name;
        if (!keys.isEmpty()) QTest::keyClicks(box->InnerEdit(), keys);
    }
    // The days the date box of the header offers.
    QStringList offeredDays()
    {
        auto* box = qobject_cast<TZPLookupDatumEdit*>(control("EDDatum"));
        // A control of another kind, or one without a lookup data set, gives an empty list instead
        // of a failure. The loop leaves the data set at its end.
        data::DataSet* ds = box ? box->LookupDataSet() : nullptr;
        QStringList days;
        if (!ds) return days;
        for (ds->First(); !ds->Eof(); ds->Next())
            days << ds->FieldByName(QStringLiteral("ANZDATUM"))->AsString();
        return days;
    }
    // Gives the control's entry in the page's list, with its error text and flag, or null when the
    // name is not there.
    TZPControlProp* prop(const char* name)
    {
        TZPControlList* list = page->ControlList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Prop(i)->Control->objectName() == QLatin1String(name)) return list->Prop(i);
        return nullptr;
    }
    // The header of a form for "A1" on the day, by employee "Z".
    void header(const char* Tag, const char* Partei = "")
    {
        // The four boxes are set without being left, so nothing is reloaded between them. An empty
        // Partei stands for the property itself.
        type("EDObjektNr", QStringLiteral("A1"));
        type("EDPartei", QString::fromLatin1(Partei));
        type("EDDatum", QString::fromLatin1(Tag));
        type("EDMitarbeiter", QStringLiteral("Z"));
    }
    bool store()
    {
        // Cleared first, so that the text printed for a failed store comes from this call alone.
        boxes.clear();
        return page->Store();
    }
    QVariantList seen(const char* sql)
    {
        // Reads in the transaction of the form, where its uncommitted changes are visible. The
        // values of a result come as one flat list, row after row.
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql));
    }

    // Set only by openMaengel(). The module of a complete window is reached through dm and not
    // owned here.
    std::unique_ptr<TDMFormularMaengel> modul;
    std::unique_ptr<QWidget> window;
    TDMFormularMaengel* dm = nullptr;
    TFRFormularMaengel* page = nullptr;
};

// Gives three values for a recorded check: type, name, period and status in one text, then the
// duration in minutes, then the date. Comparing the whole list also proves that there is exactly
// one row.
const char* const kTermine =
    "SELECT T.TERMINTYP || ' ' || T.BEZEICHNUNG || ' ' || A.PERIODE || ' ' || T.STATUSID, "
    "T.ZEIT, T.DATUM FROM TERMINERLEDIGT T JOIN AUFGABEN A ON A.ID = T.AUFGABENID";

} // namespace

TEST_F(FrameMaengel, TheDefectPageRecordsTheCheckWithItsDefectsOnBothSheets)
{
    openMaengel();
    header("10.04.2024");
    type("EDMangelNr1", QStringLiteral("12"));
    // Leaving the number box looks up defect 12 in the catalogue and puts its title into the label
    // beside it.
    leave("EDMangelNr1");
    EXPECT_EQ(text("LBTitel1"), QStringLiteral("Rauchrohr undicht"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // No times were typed, so the duration is 0 and the date stands at midnight.
    EXPECT_EQ(seen(kTermine), (QVariantList{QStringLiteral("2 Überprüfung 60 106"), 0,
                                            QDateTime(QDate(2024, 4, 10), QTime(0, 0))}));
    // The second sheet: its first row without running number is defect 6.
    static_cast<QAbstractButton*>(control("BtnNext"))->click();
    EXPECT_EQ(dm->GetBlatt(), 2);
    EXPECT_EQ(text("EDMangelNr1"), QString());
    type("EDMangelNr1", QStringLiteral("2"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen("SELECT LFDNR || ' ' || NUMMER FROM MANGEL ORDER BY LFDNR"),
              (QVariantList{QStringLiteral("1 12"), QStringLiteral("6 2")}));
    // The second sheet belongs to the check already recorded, so storing it must not add another
    // one.
    EXPECT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{1});
}

TEST_F(FrameMaengel, ThePageMarksWhatCannotBeRight)
{
    openMaengel();
    header("10.04.2024");
    // The running number is checked against the sheet number: on sheet 1 number 5 fits and 7 does
    // not.
    type("EDBlattNr", QStringLiteral("1"));
    // The cases run in order on one page, and the boxes keep their values. The last three correct
    // what earlier cases left wrong and so show that a message is cleared again.
    const struct
    {
        const char* box;
        const char* value;
        const char* other;
        const char* otherValue;
        const char* error;
    } cases[] = {
        {"EDObjektNr", "XX", nullptr, nullptr, "Objektnummer nicht vorhanden"},
        {"EDMitarbeiter", "", nullptr, nullptr, "Kein gültiger Mitarbeiter"},
        {"EDMitarbeiter", "Q", nullptr, nullptr, "Kein gültiger Mitarbeiter"},
        {"EDMangelNr3", "999", nullptr, nullptr, "Mangel ist nicht im Katalog definiert"},
        {"EDNr2", "", "EDMangelNr2", "12", "Keine fortlaufende Mängelnummer angegeben!"},
        {"EDNr1", "7", "EDMangelNr1", "12", "Fortlaufende Mängelnummer passt nicht zur Seitennummer!"},
        // Valid ones clear their message.
        {"EDNr1", "5", "EDMangelNr1", "12", ""},
        {"EDMitarbeiter", "Z", nullptr, nullptr, ""},
        {"EDObjektNr", "A1", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // The defect number is set first, because a missing or wrong running number counts as an
        // error here beside a defect.
        if (c.other) type(c.other, QString::fromLatin1(c.otherValue));
        type(c.box, QString::fromLatin1(c.value));
        page->ValidateControl(prop(c.box));
        EXPECT_EQ(prop(c.box)->ErrorText, QString::fromUtf8(c.error)) << c.box << " " << c.value;
        // The flag must agree with the text: an empty message means no error.
        EXPECT_EQ(prop(c.box)->Error, *c.error != 0) << c.box;
    }
    // An unknown number stops the store and leaves the database as it was.
    type("EDMangelNr3", QStringLiteral("999"));
    EXPECT_FALSE(store());
    EXPECT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{0});
    EXPECT_EQ(seen("SELECT COUNT(*) FROM MANGEL"), QVariantList{0});
}

TEST_F(FrameMaengel, TheDateBoxOffersTheDaysOfThePartysInspections)
{
    openMaengel();
    // Two inspections of "A1": one of party 2 and one of the property itself.
    header("10.04.2024", "2");
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    header("11.04.2024");
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    ASSERT_EQ(seen("SELECT COUNT(*) FROM TERMINERLEDIGT"), QVariantList{2});

    showActive();
    ASSERT_NE(qobject_cast<TZPLookupDatumEdit*>(control("EDDatum")), nullptr);
    // The day is emptied so that the one found later comes from the typed digits and not from the
    // header.
    type("EDDatum", QString());
    enter("EDPartei");
    type("EDPartei", QStringLiteral("2"));
    // Entering the date box narrows its list to the party's inspections.
    enter("EDDatum");
    EXPECT_EQ(offeredDays(), QStringList{QStringLiteral("10.04.2024")});
    // Eight digits are read as a day and found among them.
    QTest::keyClicks(static_cast<TZPComboButtonBox*>(control("EDDatum"))->InnerEdit(),
                     QStringLiteral("10042024"));
    EXPECT_EQ(text("EDDatum"), QStringLiteral("10.04.2024"));
    // Emptied before the date box is left, so that "Z" can only come from the inspection that was
    // found.
    type("EDMitarbeiter", QString());
    enter("EDMitarbeiter");
    // Leaving it selected that inspection: the boxes after it show its employee.
    EXPECT_EQ(text("EDMitarbeiter"), QStringLiteral("Z"));
    // The label is empty for a stored inspection and shows "Neu" for a new one.
    EXPECT_EQ(text("LBNeu"), QString());

    // A day shown from a date value keeps the short German form the box searches for.
    type("EDDatum", QDate(2024, 4, 11));
    EXPECT_EQ(text("EDDatum"), QStringLiteral("11.04.2024"));
}

TEST_F(FrameMaengel, LeavingAHeaderBoxReloadsOnlyTheBoxesAfterIt)
{
    openMaengel();
    header("10.04.2024");
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    const struct
    {
        const char* box;
        int tab;
    } orders[] = {{"EDObjektNr", 1}, {"EDPartei", 2}, {"EDDatum", 3}, {"EDMitarbeiter", 4}};
    // This order decides which boxes come after another one, and so which are reloaded when it is
    // left.
    for (const auto& o : orders)
        EXPECT_EQ(control(o.box)->property("TabOrder"), QVariant(o.tab)) << o.box;

    showActive();
    // A form of party 2 on a day without inspection: party and day typed stay, the rest shows the new record.
    enter("EDPartei");
    type("EDPartei", QStringLiteral("2"));
    enter("EDDatum");
    type("EDDatum", QStringLiteral("12.04.2024"));
    // Employee and defect are typed while the date box still has the focus. Entering the employee
    // box leaves the date box, and both values give way to the empty new record.
    type("EDMitarbeiter", QStringLiteral("Q"));
    type("EDMangelNr1", QStringLiteral("12"));
    enter("EDMitarbeiter");
    EXPECT_EQ(text("EDObjektNr"), QStringLiteral("A1"));
    EXPECT_EQ(text("EDPartei"), QStringLiteral("2"));
    EXPECT_EQ(text("EDDatum"), QStringLiteral("12.04.2024"));
    EXPECT_EQ(text("EDMitarbeiter"), QString());
    EXPECT_EQ(text("EDMangelNr1"), QString());
    EXPECT_EQ(text("LBNeu"), QStringLiteral("Neu"));

    // Back on the stored day: leaving the party box reloads the day after it too.
    type("EDPartei", QString());
    // The day is set without entering its box. The focus then goes from party straight to
    // employee, so it is the exit of the party box that brings back the stored inspection.
    type("EDDatum", QStringLiteral("10.04.2024"));
    enter("EDPartei");
    enter("EDMitarbeiter");
    EXPECT_EQ(text("EDMitarbeiter"), QStringLiteral("Z"));
    EXPECT_EQ(text("LBNeu"), QString());
}

TEST_F(FrameMaengel, TheTimeBoxesOfferHalfHoursOfTheWorkingDay)
{
    openWindow<TFOFormularNiederschrift>();
    header("10.04.2024");
    showActive();
    for (const char* name : {"EDBeginn", "EDEnde"}) {
        auto* box = qobject_cast<TZPTimeComboBox*>(control(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->RangeFrom(), 6) << name;
        EXPECT_EQ(box->RangeTo(), 20) << name;
    }
    // The loop above has already checked the type of this box, so a static cast is enough.
    auto* beginn = static_cast<TZPTimeComboBox*>(control("EDBeginn"));
    enter("EDBeginn");
    beginn->BoxButton()->click();
    ASSERT_TRUE(beginn->DroppedDown());
    const QStringList items = beginn->Items();
    EXPECT_EQ(items.first(), QStringLiteral("06:00"));
    EXPECT_EQ(items.last(), QStringLiteral("20:00"));
    // From 6 to 20 o'clock are 14 hours, which makes 28 half-hour steps and 29 entries with both
    // ends.
    EXPECT_EQ(items.size(), 29);
    // Six half-hour steps down from the top of the list.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(beginn->InnerEdit(), Qt::Key_Down);
    QTest::keyClick(beginn->InnerEdit(), Qt::Key_Return);
    EXPECT_EQ(beginn->Text(), QStringLiteral("08:30"));
    // Three digits are read as hour and minutes, so "945" becomes 09:45 once the box is left for
    // the next one.
    enter("EDEnde", QStringLiteral("945"));
    enter("EDObjekttyp");
    EXPECT_EQ(static_cast<TZPTimeComboBox*>(control("EDEnde"))->Text(), QStringLiteral("09:45"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // From 08:30 to 09:45 are 75 minutes. The date of the record carries the end time, not the
    // start.
    EXPECT_EQ(seen(kTermine), (QVariantList{QStringLiteral("4 Feuerbeschau 120 104"), 75,
                                            QDateTime(QDate(2024, 4, 10), QTime(9, 45))}));
}

TEST_F(FrameMaengel, TheMinutesPageStoresTimesAndTheObjectTypeOfTheParty)
{
    openWindow<TFOFormularNiederschrift>();
    header("10.04.2024", "2");
    type("EDBeginn", time(8, 0));
    type("EDEnde", time(9, 15));
    type("EDObjekttyp", QStringLiteral("G"));
    // Leaving the box turns the code "G" into its name in the label. The name, not the code, is
    // what the party's row holds after the store.
    leave("EDObjekttyp");
    EXPECT_EQ(text("LblObjekttyp"), QStringLiteral("Gewerbe"));
    type("ZPMemo1", QStringLiteral("Dachboden versperrt"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(seen(kTermine), (QVariantList{QStringLiteral("4 Feuerbeschau 120 104"), 75,
                                            QDateTime(QDate(2024, 4, 10), QTime(9, 15))}));
    EXPECT_EQ(seen("SELECT OBJEKTTYP FROM PARTEI WHERE ID = 1021"), QVariantList{QStringLiteral("Gewerbe")});
    // The header names party 2, so the type goes to the party and the property keeps none.
    // COALESCE turns the null into "-", so that it can be compared as text.
    EXPECT_EQ(seen("SELECT COALESCE(OBJEKTTYP, '-') FROM OBJEKT WHERE NUMMER = 'A1'"),
              QVariantList{QStringLiteral("-")});

    // The reopened form shows the times typed.
    for (const char* box : {"EDBeginn", "EDEnde"})
        type(box, QVariant());
    // The marks of finished values are reset before the reload, because a value marked done is not
    // asked for again.
    page->ResetDone();
    page->AfterShow();
    page->Reload();
    EXPECT_EQ(TZPControlList::GetControlValue(control("EDBeginn")), time(8, 0));
    EXPECT_EQ(TZPControlList::GetControlValue(control("EDEnde")), time(9, 15));

    // An end before the start is marked on the page and refused by the store.
    type("EDBeginn", time(9, 0));
    type("EDEnde", time(8, 0));
    page->ValidateControl(prop("EDEnde"));
    EXPECT_EQ(prop("EDEnde")->ErrorText, QStringLiteral("Ende der Beschau liegt vor dem Anfang!"));
    EXPECT_FALSE(store());
    // The 75 minutes of the first store are still there, so the refused one changed nothing.
    EXPECT_EQ(seen("SELECT ZEIT FROM TERMINERLEDIGT"), QVariantList{75});
}

TEST_F(FrameMaengel, TheRegionalPageStoresTheRiskClassAndItsPeriod)
{
    openWindow<TFOFormularFeuerbeschau>();
    header("10.04.2024");
    type("EDBeginn", time(8, 0));
    type("EDEnde", time(8, 30));
    // The risk class and the kind of building are single letters on the page. Both are kept at the
    // property, since the header names no party, and are read back joined as "HB".
    type("PCHoch", QStringLiteral("H"));
    type("EDVerrArt", QStringLiteral("B"));
    ASSERT_TRUE(store()) << boxes.join(u'|').toStdString();
    // The same type of inspection gets period 36 here, where the minutes page recorded 120. The
    // duration runs from 08:00 to 08:30.
    EXPECT_EQ(seen(kTermine), (QVariantList{QStringLiteral("4 Feuerbeschau 36 104"), 30,
                                            QDateTime(QDate(2024, 4, 10), QTime(8, 30))}));
    EXPECT_EQ(seen("SELECT OBJEKTART || FBART FROM OBJEKT WHERE NUMMER = 'A1'"),
              QVariantList{QStringLiteral("HB")});
}

TEST_F(FrameMaengel, TheWindowsOpenByTheirFormNamesAndFitTheScreen)
{
    RegisterInspectionFormsClasses();
    const struct
    {
        const char* form;
        const char* klasse;
        const char* caption;
        const char* screenshot;
    } cases[] = {{"Niederschrift", "TFOFormularNiederschrift", "Formular Niederschrift", "Niederschrift"},
                 {"Feuerbeschau", "TFOFormularFeuerbeschau", "Feuerbeschau Kärnten", "FeuerbeschauKaernten"}};
    for (const auto& c : cases) {
        // The form's name leads to a class name, and the factory makes the window from it. Both
        // steps are checked, so a name without a registered class shows up here.
        EXPECT_EQ(TDMCreateFormular::GetFormularClass(QString::fromUtf8(c.form)),
                  QString::fromLatin1(c.klasse));
        // This destroys the window of the previous case, so page and dm must be set again before a
        // helper uses them.
        window.reset(CreateWindowOfClass(QString::fromLatin1(c.klasse), nullptr));
        auto* form = qobject_cast<TFOBasisFormular*>(window.get());
        ASSERT_NE(form, nullptr) << c.klasse;
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        auto* seite = form->findChild<TFRFormularMaengel*>();
        ASSERT_NE(seite, nullptr);
        page = seite;
        dm = qobject_cast<TDMFormularMaengel*>(form->FormularModule());
        ASSERT_NE(dm, nullptr);
        // The window comes from the factory and does not pass through bind(), so its module gets
        // the transaction here, before anything is loaded.
        dm->SetTransaction(&connection->Transaction());
        seite->AfterShow();
        seite->Reload();
        // The boxes are filled so that the pictures show a form in use. Nothing is stored in this
        // test.
        header("10.04.2024");
        type("EDMangelNr1", QStringLiteral("12"));
        leave("EDMangelNr1");
        type("EDNr1", QStringLiteral("1"));
        type("EDBeginn", time(8, 0));
        type("EDEnde", time(9, 15));
        leave("EDMitarbeiter");
        SaveHeadAndFootScreenshots(form, seite, QString::fromLatin1(c.screenshot));
    }
}

TEST(FormularMaengelTemplate, ValidAndTheirBlankFormsReadBackFromPdf)
{
    // A failed ASSERT in the helper ends that call alone, so the templates after it are still
    // checked.
    ExpectValidPageTemplate(QStringLiteral(":/formulare/Niederschrift.rptx"),
                            {QStringLiteral("Niederschrift"), QStringLiteral("Objekttyp")});
    ExpectValidPageTemplate(QStringLiteral(":/formulare/FeuerbeschauKaernten.rptx"),
                            {QStringLiteral("Feuerbeschau Kärnten"), QStringLiteral("Risikoklasse")});
    ExpectValidPageTemplate(QStringLiteral(":/formulare/Maengel.rptx"), {QStringLiteral("Mängelliste")});
}
