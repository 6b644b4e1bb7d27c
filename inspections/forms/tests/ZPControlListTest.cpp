/*
 * Exercises the control list against real widgets: value conversion, load and store passes,
 * zooming and validation. A test builds a ListPage, adds controls through its Add helper, hooks
 * lambdas into the list's events and then checks the widgets or the recorded calls. The expected
 * sequences are exact, so the order of the events and the number of calls are part of what is
 * being tested. Names of data sets and fields are deliberately passed in another case in places,
 * since lookups must ignore it.
 */
#include "inspections/forms/ZPControlList.h"

#include "components/edits/DateEdit.h"
#include "components/edits/PCheck.h"
#include "components/edits/ZPEditComponents.h"

#include <QDate>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The page is declared before the list, so the list is destroyed first, while the controls
// parented to the page still exist.
struct ListPage
{
    QWidget page;
    TZPControlList list;

    template <typename T>
    T* Add(const QString& dataSet, const QString& field, QRect bounds = QRect(10, 10, 100, 20), int group = 0)
    {
        // Parent, geometry and binding are in place by the end of registration, because the zoom
        // test treats the bounds given here as the design bounds.
        auto* control = new T(&page);
        control->setGeometry(bounds);
        list.OnAddControl = [&](TZPControlProp* prop) {
            prop->DataSetName = dataSet;
            prop->FieldName = field;
            prop->Group = group;
        };
        list.AddControl(control);
        // The handler captures this call's arguments by reference, so it must not outlive the
        // call.
        list.OnAddControl = nullptr;
        return control;
    }
};

} // namespace

TEST(ZPControlList, CheckPairOfOneGroupReadsAndWritesOneChoice)
{
    ListPage p;
    TPCheck* ja = p.Add<TPCheck>("Emission", "HEIZFLAECHE");
    TPCheck* nein = p.Add<TPCheck>("Emission", "HEIZFLAECHE");
    ja->GroupIndex = nein->GroupIndex = 10;
    ja->ValueChecked = QStringLiteral("J");
    nein->ValueChecked = QStringLiteral("N");
    ja->ValueUnchecked = nein->ValueUnchecked = QString();

    EXPECT_EQ(TZPControlList::GetControlValue(ja).toString(), QString());
    EXPECT_EQ(TZPControlList::GetControlValue(nein).toString(), QString());

    // "N" does not match the checked value "J" of the first box, so this call leaves it unchecked.
    // The second box has to be set separately.
    p.list.SetValue("emission", "heizflaeche", QStringLiteral("N"), false); // first prop only
    TZPControlList::SetControlValue(nein, QStringLiteral("N"));
    EXPECT_FALSE(ja->isChecked());
    EXPECT_TRUE(nein->isChecked());
    // The unchecked box still reports "N", because reading any member of group 10 returns the
    // choice of the whole group.
    EXPECT_EQ(TZPControlList::GetControlValue(ja).toString(), QStringLiteral("N"));
}

TEST(ZPControlList, DateEditsReadEmptyMaskAndNonDatesAsNull)
{
    ListPage p;
    auto* date = p.Add<TExDateEdit>("Pruefung", "DATUM");
    TZPControlList::SetControlValue(date, QVariant());
    EXPECT_EQ(date->text(), QStringLiteral("  .  ."));
    EXPECT_FALSE(TZPControlList::GetControlValue(date).isValid());
    TZPControlList::SetControlValue(date, QDate(2016, 3, 8));
    EXPECT_EQ(TZPControlList::GetControlValue(date).toDate(), QDate(2016, 3, 8));
    // 31 February has the shape of a date but is not one, so it must read back as null and not as
    // a shifted day.
    TZPControlList::SetControlValue(date, QStringLiteral("31.02.2016"));
    EXPECT_FALSE(TZPControlList::GetControlValue(date).isValid());
}

TEST(ZPControlList, AgainGivesExactlyOneMorePassOverPropsNotDone)
{
    ListPage p;
    auto* a = p.Add<TZPEdit>("Objekt", "A");
    auto* b = p.Add<TZPEdit>("Objekt", "B");
    int afterLoad = 0;
    std::vector<QString> calls;
    p.list.OnAfterLoad = [&](TZPControlList*) { ++afterLoad; };
    p.list.OnGetValue = [&](QWidget*, const QString&, const QString& field, QVariant& value, bool& done,
                            bool& again) {
        calls.push_back(field);
        // The number is the count of calls so far, so the text shows which pass wrote it: A keeps
        // "A1" from the first, B ends with "B3" from the second.
        value = field + QString::number(calls.size());
        // Every call asks for another pass, yet only one follows, which proves that a handler
        // cannot keep the load running forever.
        again = true;
        done = field == QStringLiteral("A");
    };
    p.list.LoadAll();
    EXPECT_EQ(calls, (std::vector<QString>{"A", "B", "B"}));
    EXPECT_EQ(a->text(), QStringLiteral("A1"));
    EXPECT_EQ(b->text(), QStringLiteral("B3"));
    EXPECT_EQ(afterLoad, 1);

    calls.clear();
    p.list.LoadAll(); // A stays protected until ResetDone
    EXPECT_EQ(calls, (std::vector<QString>{"B", "B"}));
    p.list.ResetDone();
    calls.clear();
    p.list.LoadDataSet("OBJEKT");
    EXPECT_EQ(calls.front(), QStringLiteral("A"));
}

TEST(ZPControlList, StoreWalksGroupsInOrderWithBeginAndEnd)
{
    ListPage p;
    // Group 2 is added before group 0, so the expected order can only come from the group numbers.
    // Within a group the order of adding remains.
    p.Add<TZPEdit>("Mangel", "M2", QRect(0, 0, 10, 10), 2);
    p.Add<TZPEdit>("Objekt", "O1", QRect(0, 0, 10, 10), 0);
    auto* empty = p.Add<TZPEdit>("Mangel", "M2b", QRect(0, 0, 10, 10), 2);
    ASSERT_EQ(p.list.MaxGroup(), 2);
    std::vector<QString> events;
    p.list.OnBeginGroup = [&](TZPControlProp* prop) { events.push_back("begin " + prop->FieldName); };
    p.list.OnEndGroup = [&](int group) { events.push_back("end " + QString::number(group)); };
    p.list.OnSetValue = [&](QWidget*, const QString&, const QString& field, QVariant& value, bool&, bool&) {
        events.push_back(field + "=" + value.toString());
    };
    empty->setText(QString());
    p.list.StoreAll();
    // Group 1 has no controls: it gets no begin event, as there is no first prop to pass, but its
    // end event is still sent.
    EXPECT_EQ(events, (std::vector<QString>{"begin O1", "O1=", "end 0", "end 1", "begin M2",
                                            "M2=", "M2b=", "end 2"}));
}

TEST(ZPControlList, ZoomAlwaysFromDesignBounds)
{
    ListPage p;
    auto* edit = p.Add<TZPEdit>("Objekt", "Nummer", QRect(33, 17, 101, 23));
    auto* hidden = new TZPEdit(&p.page);
    hidden->hide(); // hidden at design time
    p.list.AddControl(hidden);
    // isVisible is true only when the parents are shown as well, so the page must be shown before
    // the checks below.
    p.page.show();
    p.list.Zoom(80);
    p.list.Zoom(120);
    const QRect twice = edit->geometry();
    p.list.Zoom(120);
    EXPECT_EQ(twice, edit->geometry());
    // At 120 percent 33, 17, 101 and 23 become 39.6, 20.4, 121.2 and 27.6, and the fractions are
    // cut off. Scaling from the 80 percent result would give other numbers.
    EXPECT_EQ(edit->geometry(), QRect(39, 20, 121, 27));
    EXPECT_TRUE(edit->isVisible());
    p.list.SetInputVisible(false);
    p.list.SetInputVisible(true);
    EXPECT_FALSE(hidden->isVisible());
}

TEST(ZPControlList, LeavingWithUnchangedErrorTextKeepsTheList)
{
    ListPage p;
    auto* edit = p.Add<TZPEdit>("Objekt", "FBJahr");
    int rebuilt = 0;
    p.list.OnErrors = [&](const QStringList&) { ++rebuilt; };
    p.list.OnValidate = [&](TZPControlProp* prop) {
        const bool bad = prop->Value.toString() == QStringLiteral("x");
        prop->ErrorText = bad ? QStringLiteral("Ungültiges Jahr") : QString();
        prop->SetError(bad);
    };
    edit->setText("x");
    // The error text changes from empty to a message, so the list is rebuilt once. The second exit
    // yields the same text and must not rebuild it, while the third clears the text and does.
    p.list.ControlExit(edit);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(p.list.Errors(), QStringList{QStringLiteral("Ungültiges Jahr")});
    p.list.ControlExit(edit);
    EXPECT_EQ(rebuilt, 1);
    edit->setText("1990");
    p.list.ControlExit(edit);
    EXPECT_EQ(rebuilt, 2);
    EXPECT_TRUE(p.list.Errors().isEmpty());
}
