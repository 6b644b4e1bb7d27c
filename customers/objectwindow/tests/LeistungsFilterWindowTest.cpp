// The service filter window, headless on a fixture property: what it announces on the bus for each
// choice, when it stays silent, and how typing and closing change the choice.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objectwindow/FormLeistungsFilter.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// One message heard on the bus: its number and its value as a list, which is empty if the value
// does not convert to one.
struct TAnsage
{
    int msg;
    QVariantList value;
};

class LeistungsFilterWindowTest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // open() commits the fixture, so rows of an earlier test can still be there. They are
        // removed first, the dependent tables before OBJEKT, KUNDE and PERSON, and the fixed IDs
        // can then be inserted again.
        for (const char* sql : {"DELETE FROM RAUCHFANG WHERE OBJEKT = 'LF1'", "DELETE FROM PARTEI WHERE OBJEKT = 'LF1'",
                                "DELETE FROM OBJEKT WHERE NUMMER = 'LF1'", "DELETE FROM KUNDE WHERE NUMMER IN ('LF1', 'LFK2')",
                                "DELETE FROM PERSON WHERE ID IN (73001, 73002)"})
            execute(sql);
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (73001, 'Huber', 'Anna')");
        execute("INSERT INTO PERSON (ID, NAME1) VALUES (73002, 'Gruber')");
        execute("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, KEHRKUNDE, JAHR, AKTIVIERT) VALUES "
                "(73001, 'LF1', 'LF1', 73001, 'J', 2024, 'J')");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (73001, 'LF1', 73001)");
        execute("INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (73002, 'LFK2', 73002)");
        // Joins the bus before a window exists, so messages sent while it is being built are heard
        // too. Four message numbers are kept and the rest ignored, which lets the tests rely on
        // counts and on the last entry.
        recorder = std::make_unique<TZPMessageSource>(&listener, bus.get());
        recorder->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LEISTUNG_FILTER || m.Msg == MSG_LEISTUNG_FILTER_OFF || m.Msg == MSG_LEISTUNG_FILTER_ASSIGN ||
                m.Msg == MSG_EXTRARECHNUNG)
                heard.push_back({m.Msg, m.Value.toList()});
        });
    }
    void TearDown() override
    {
        // The QPointer is null if the window has already been freed, and deleting null does
        // nothing. The window goes before the recorder and the bus, so it can still send while
        // being destroyed.
        delete window.data();
        recorder.reset();
        CustomerDatabaseTest::TearDown();
    }
    void parteien()
    {
        // Party 73011 comes first by LFDNR and names LFK2 as its customer; 73012 names none. The
        // customer list test depends on this difference. Tests that skip parteien() see a property
        // without parties and chimneys.
        execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR, KUNDE) VALUES (73011, 'LF1', 'Top 1', 73001, 1, 'LFK2')");
        execute("INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, LFDNR) VALUES (73012, 'LF1', 'Top 2', 73002, 2)");
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG) VALUES (73021, 'LF1', 'R1', 'Fang')");
    }
    void open()
    {
        // A fresh snapshot that sees the fixture rows.
        if (connection->Transaction().isActive()) connection->Transaction().commit();
        window = TFOVater::CreateForm<TFOLeistungsFilter>();
        // The transaction is set before the property so that it is in place when the window reads
        // the property's data.
        window->SetTransaction(&connection->Transaction());
        window->SetObjekt(QStringLiteral("LF1"));
        window->show();
    }
    // The last filter announcement, or an empty list when there was none.
    QVariantList letzte() const
    {
        // Searches from the end and passes over other messages: after a filter announcement
        // followed by an off notice, it still returns the filter's value.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->msg == MSG_LEISTUNG_FILTER) return it->value;
        return {};
    }
    int anzahl(int msg) const
    {
        return int(std::count_if(heard.begin(), heard.end(), [msg](const TAnsage& a) { return a.msg == msg; }));
    }

    // Declared before the recorder that refers to it, so it is destroyed after it.
    QObject listener;
    std::unique_ptr<TZPMessageSource> recorder;
    std::vector<TAnsage> heard;
    QPointer<TFOLeistungsFilter> window;
};

TEST_F(LeistungsFilterWindowTest, EachChoiceAnnouncesItsKindAndValue)
{
    parteien();
    open();
    window->CBEin->setChecked(true);
    const QVariant null;
    // Each case names its radio button by member pointer, so one table can be applied to the
    // window that is open. leer is the state of the box for unassigned items.
    struct Fall
    {
        QRadioButton* TFOLeistungsFilter::*radio;
        bool leer;
        QVariantList erwartet;
    } const faelle[] = {
        {&TFOLeistungsFilter::RBPartei, false, {s("PARTEI"), s("73011")}},
        {&TFOLeistungsFilter::RBPartei, true, {s("PARTEI"), s("NULL")}},
        {&TFOLeistungsFilter::RBKunde, false, {s("KUNDE"), s("LF1")}},
        {&TFOLeistungsFilter::RBKunde, true, {s("KUNDE"), s("NULL")}},
        {&TFOLeistungsFilter::RBObjekt, false, {s("OBJEKT"), null}},
        {&TFOLeistungsFilter::RBRauchfang, false, {s("RAUCHFANG"), s("R1")}},
        {&TFOLeistungsFilter::RBRauchfang, true, {s("RAUCHFANG"), s("NULL")}},
    };
    for (const Fall& f : faelle) {
        // Buttons and boxes signal a change of state, not a repeated setting. Two neighbouring
        // cases use the same button, so each round first goes back to RBSonst with the box
        // unticked, which makes the next choice a real change.
        window->CBEmpty->setChecked(false);
        window->RBSonst->setChecked(true);
        (window->*f.radio)->setChecked(true);
        window->CBEmpty->setChecked(f.leer);
        SCOPED_TRACE(f.erwartet.value(0).toString().toStdString() + (f.leer ? " leer" : ""));
        // Keys arrive as text, so the party is "73011" and not a number. Unassigned is the text
        // "NULL", whereas the property choice carries an invalid QVariant.
        EXPECT_EQ(letzte(), f.erwartet);
        // An off notice is the last message even though a filter has just been announced, so
        // back() alone would not show the filter.
        EXPECT_EQ(heard.back().msg, MSG_LEISTUNG_FILTER_OFF);
    }
    EXPECT_EQ(GetOptionStr(86), s("N"));
}

TEST_F(LeistungsFilterWindowTest, APropertyWithoutPartiesFiltersTheItemsWithoutParty)
{
    open();
    window->RBPartei->setChecked(true);
    // Choosing a kind while the filter is off must stay silent; ticking CBEin announces the choice
    // made before.
    EXPECT_TRUE(heard.empty());
    window->CBEin->setChecked(true);
    // With no party row to take an ID from, the value is the same "NULL" that the box for
    // unassigned items gives.
    EXPECT_EQ(letzte(), (QVariantList{s("PARTEI"), s("NULL")}));
}

TEST_F(LeistungsFilterWindowTest, MovingThroughThePartiesRefiltersOnEveryRow)
{
    parteien();
    open();
    window->RBPartei->setChecked(true);
    window->CBEin->setChecked(true);
    // Moves the data set itself, without the grid, so this checks that the window reacts to the
    // row change.
    window->TAPartei->Next();
    EXPECT_EQ(letzte(), (QVariantList{s("PARTEI"), s("73012")}));
    window->TAPartei->First();
    EXPECT_EQ(letzte(), (QVariantList{s("PARTEI"), s("73011")}));
    // A click into the list unticks "Nicht zugeordnet", which filters on the row again.
    window->CBEmpty->setChecked(true);
    EXPECT_EQ(letzte(), (QVariantList{s("PARTEI"), s("NULL")}));
    // Called directly in place of a mouse click in the grid. The row is still 73011, so that value
    // returns once the box is unticked.
    window->GridCellClick();
    EXPECT_FALSE(window->CBEmpty->isChecked());
    EXPECT_EQ(letzte(), (QVariantList{s("PARTEI"), s("73011")}));
}

TEST_F(LeistungsFilterWindowTest, TypingUnderTheObjectChoiceSwitchesToText)
{
    open();
    window->CBEin->setChecked(true);
    window->EDText->setText(s("Fang"));
    EXPECT_TRUE(window->RBSonst->isChecked());
    // Switching to RBSonst must not wipe the text that caused the switch, whereas choosing another
    // kind below empties the field.
    EXPECT_EQ(window->EDText->text(), s("Fang"));
    EXPECT_EQ(letzte(), (QVariantList{s("TEXT"), s("Fang")}));
    EXPECT_FALSE(window->Grid->isVisible());
    EXPECT_FALSE(window->CBEmpty->isVisible());
    window->RBKunde->setChecked(true);
    EXPECT_TRUE(window->EDText->text().isEmpty());
    EXPECT_TRUE(window->Grid->isVisible());
}

TEST_F(LeistungsFilterWindowTest, SwitchingOffAnnouncesOffOnlyAfterItWasOn)
{
    open();
    window->CBEin->setChecked(true);
    // Forgets the announcements made on switching on, so the checks below see just the effect of
    // switching off.
    heard.clear();
    window->CBEin->setChecked(false);
    EXPECT_EQ(letzte(), (QVariantList{s("OFF"), QVariant()}));
    EXPECT_EQ(anzahl(MSG_LEISTUNG_FILTER_OFF), 1);

    // Closing unticks the box, which announces the end as well.
    window->CBEin->setChecked(true);
    heard.clear();
    window->close();
    EXPECT_FALSE(window->CBEin->isChecked());
    EXPECT_EQ(letzte(), (QVariantList{s("OFF"), QVariant()}));
}

TEST_F(LeistungsFilterWindowTest, NeverOnSendsOnlyTheOffNotice)
{
    open();
    {
        // Ticks the box without the window hearing of it, so nothing has been announced. The
        // blocker ends with the braces, and the unticking that follows is heard.
        const QSignalBlocker still(window->CBEin);
        window->CBEin->setChecked(true);
    }
    window->CBEin->setChecked(false);
    window->close();
    EXPECT_EQ(anzahl(MSG_LEISTUNG_FILTER), 0);
    // The one notice comes from unticking; closing with the box already off adds none.
    EXPECT_EQ(anzahl(MSG_LEISTUNG_FILTER_OFF), 1);
}

TEST_F(LeistungsFilterWindowTest, AssigningSendsTheChosenValueAndNothingForTheObject)
{
    parteien();
    open();
    // No choice has been made yet, so this click tries the initial one. Neither it nor RBSonst
    // with an empty text may send an assignment.
    window->SBFilterZuweisen->click();
    window->RBSonst->setChecked(true);
    window->SBFilterZuweisen->click();
    EXPECT_EQ(anzahl(MSG_LEISTUNG_FILTER_ASSIGN), 0);
    window->RBRauchfang->setChecked(true);
    window->SBFilterZuweisen->click();
    window->RBPartei->setChecked(true);
    window->SBFilterZuweisen->click();
    // One assignment for the chimney and one for the party. Fatal, so that back() below reads the
    // party's message.
    ASSERT_EQ(anzahl(MSG_LEISTUNG_FILTER_ASSIGN), 2);
    EXPECT_EQ(heard.back().value, (QVariantList{s("PARTEI"), s("73011")}));
    window->BtnExtrarechnung->click();
    EXPECT_EQ(heard.back().msg, MSG_EXTRARECHNUNG);
}

TEST_F(LeistungsFilterWindowTest, TheCustomerListHoldsEveryNumberThePropertyUses)
{
    parteien();
    open();
    window->RBKunde->setChecked(true);
    QStringList nummern;
    for (window->TAKunde->First(); !window->TAKunde->Eof(); window->TAKunde->Next())
        nummern << window->TAKunde->FieldByName(s("KUNDE"))->AsString() + u'/' +
                       window->TAKunde->FieldByName(s("TITELNAME"))->AsString().trimmed();
    // LF1 is the property's own customer, LFK2 comes in through party 73011. Gruber has no first
    // name, and trimming removes any blank left in its place.
    EXPECT_EQ(nummern, (QStringList{s("LF1/Anna Huber"), s("LFK2/Gruber")}));
}

} // namespace
