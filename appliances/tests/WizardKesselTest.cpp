// The appliance filter page "Kesseldaten": control states against the condition texts it writes,
// and on a real database which objects stay.
#include "appliances/tests/ApplianceWizardSupport.h"
#include "appliances/wizards/WizardObjekteAuswahlKessel.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"

#include <QCheckBox>
#include <functional>

using namespace appliancewizardtest;

namespace {

// Sets the page's controls in code, then checks either the condition texts in FLTFeuer and
// FLTMaster or the object ids of a finished selection. The tests get their pages from open(),
// switch the appliance part on with kesselOn() where they need it, and end in
// BuildApplianceFilter() or in select(), which runs the report up to its list page. The master
// text repeats the appliance conditions inside an EXISTS over Feuerstaette, so both expectations
// grow from the same fragments. Due dates count from today and are therefore computed at run time.
class WizardKesselTest : public ApplianceWizardFixture
{
protected:
    TWIZObjekteAuswahlKessel* open()
    {
        auto* w = openWizard<TWIZObjekteAuswahlKessel>(kesselObjektSelect());
        listenToModule(reportOf(w));
        return w;
    }
    // Ticks the appliance box as a click does.
    static void kesselOn(TWIZObjekteAuswahlKessel& w)
    {
        w.CBKessel->setChecked(true);
        // setChecked() does not emit clicked(), so the click handler has to be called by hand. It
        // also sets EDBisDatum to today + 61, so a test that wants another end date must set it
        // after this call.
        w.CBKesselClick();
    }
    // The report is started before the list page is activated, and the ids are read last. The box
    // check is an EXPECT because ASSERT needs a function that returns void; its output shows the
    // texts of the boxes that came up.
    QList<int> select(TWIZObjekteAuswahlKessel* w)
    {
        w->StartForReport(1);
        w->PM->SetActivePage(w->TSListe);
        EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
        return reportOf(w)->ids();
    }
};

// 01.01.1800 stands for an open start while CBAbDat is unticked; the open end, with CBBisDat
// unticked, is 01.01.2300.
const QString kDue = s("(EV.Faelligbis>='01.01.1800' and EV.Faelligbis<='%1')");
// The alias EV exists only through this join, so the master text needs it as soon as a due-date
// condition is among its parts and goes without it otherwise.
const QString kJoin = s("LEFT JOIN VWP_ObjektEvidenzen(F.Objekt, 0, 1, 1) EV ON F.ID=EV.ReferenzID");
const QStringList kDefaultTests{s("(F.Pruefpflicht='J')"), s("(F.Pruefbar='J')"), s("(F.Eigenpruefung='J')")};

// One row of the table: set runs on a freshly opened page, and the other members are compared
// after the filter has been built.
struct KesselCase
{
    const char* name;
    std::function<void(TWIZObjekteAuswahlKessel&)> set;
    QStringList feuer; // FLTFeuer's conditions; "%1" stands for today + 61 days
    // An empty text skips the exact comparison. The loop still derives from CBKessel and CBNurObj
    // whether a master condition must be there.
    QString master;    // FEUER_VORHANDEN, empty for none
    // The values of the recorded selection message; in these cases the second is 0 with the
    // appliance box off and 1 with it on.
    QVariantList message;
};

TEST_F(WizardKesselTest, ConditionTextsFollowTheControls)
{
    const QString due = kDue.arg(dayText(61));
    // Fuel kinds are filtered by exclusion: a ticked box adds no text, an unticked one adds a
    // "<>". Initially F, Ö and G are ticked, which leaves the exclusions of '-' and '?'. The lists
    // are compared in order, so the due date has to stay last.
    const QStringList defaults = QStringList{s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"),
                                             s("F.BRENNSTOFFART<>'?'")} +
                                 kDefaultTests + QStringList{due};
    // Conditions a and b become "(a) and (b)". The texts are compared character by character, so
    // the blanks count: with an empty join, three of them stand between "F" and "WHERE".
    const auto exists = [](const QString& join, const QStringList& conditions) {
        QStringList parts;
        for (const QString& c : conditions)
            parts << u'(' + c + u')';
        return s("(EXISTS (SELECT * FROM Feuerstaette F ") + join + s("  WHERE (F.Objekt=O.Objekt) AND ") +
               parts.join(s(" and ")) + s("))");
    };
    // An appliance without a party also matches where f_Absolut of the party gives 0. The master
    // variant replaces the parameter :ParteiID by the column OB.ParteiID, and the mixed spelling
    // of ParteiId belongs to the expected text.
    const QString party2 = s("(F.ParteiId=:ParteiID OR (F.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))");
    const QString party2Master = s("(F.ParteiId=OB.ParteiID OR (F.ParteiID IS NULL AND f_Absolut(OB.ParteiID)=0))");
    const KesselCase cases[] = {
        {"off, list type 0", [](TWIZObjekteAuswahlKessel&) {}, {}, {}, {3, 0}},
        {"off, list type 1", [](TWIZObjekteAuswahlKessel& w) { w.RGListentyp->SetItemIndex(1); },
         {s("(F.ParteiId=:ParteiID)")}, {}, {3, 0}},
        {"off, list type 2", [](TWIZObjekteAuswahlKessel& w) { w.RGListentyp->SetItemIndex(2); }, {party2}, {}, {3, 0}},
        {"on with the initial states", kesselOn, defaults, exists(kJoin, defaults), {3, 1}},
        {"on, list type 1: the party parameter becomes the object year's party",
         [](TWIZObjekteAuswahlKessel& w) {
             w.RGListentyp->SetItemIndex(1);
             kesselOn(w);
         },
         QStringList{s("(F.ParteiId=:ParteiID)")} + defaults,
         exists(kJoin, QStringList{s("(F.ParteiId=OB.ParteiID)")} + defaults), {3, 1}},
        {"on, list type 3",
         [](TWIZObjekteAuswahlKessel& w) {
             w.RGListentyp->SetItemIndex(3);
             kesselOn(w);
         },
         QStringList{party2} + defaults, exists(kJoin, QStringList{party2Master} + defaults), {3, 1}},
        {"each fuel box unticked, \"?\" and \"Frei\" ticked",
         [](TWIZObjekteAuswahlKessel& w) {
             kesselOn(w);
             for (QCheckBox* b : {w.CBFest, w.CBOel, w.CBGas})
                 b->setChecked(false);
             // Ticking these two removes the exclusions of '-' and '?', while the three boxes
             // unticked above add theirs.
             w.CBFrei->setChecked(true);
             w.CBUnbekannt->setChecked(true);
         },
         QStringList{s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'F'"), s("F.BRENNSTOFFART<>'Ö'"),
                     s("F.BRENNSTOFFART<>'G'")} +
             kDefaultTests + QStringList{due},
         {}, {3, 1}},
        {"test boxes off, in operation on, no due dates",
         [](TWIZObjekteAuswahlKessel& w) {
             kesselOn(w);
             // Without both date boxes no condition uses EV, so the expected EXISTS has no join.
             for (QCheckBox* b : {w.CBPruefpflichtig, w.CBPruefbar, w.CBEigen, w.CBBisDat})
                 b->setChecked(false);
             w.CBInBetrieb->setChecked(true);
         },
         {s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"), s("F.BRENNSTOFFART<>'?'"), s("F.BETRIEB>0")},
         exists(QString(), {s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"), s("F.BRENNSTOFFART<>'?'"),
                            s("F.BETRIEB>0")}),
         {3, 1}},
        {"year and kW ranges, due from a date to 1.1.2300",
         [](TWIZObjekteAuswahlKessel& w) {
             // Only the upper kW limit and the start date are typed. The other bounds are the
             // page's own: years 1900 to 2100, kW from 0, due until 01.01.2300.
             kesselOn(w);
             w.CBBaujahr->setChecked(true);
             w.CBkW->setChecked(true);
             w.EDBiskW->setText(s("35"));
             w.CBAbDat->setChecked(true);
             w.EDPruefDatum->SetDate(QDate(2026, 2, 1));
             w.CBBisDat->setChecked(false);
         },
         QStringList{s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"), s("F.BRENNSTOFFART<>'?'")} + kDefaultTests +
             QStringList{s("(F.W_Baujahr>='1900' and F.W_Baujahr<='2100')"),
                         s("(F.NENNLEISTUNG_MAX>='0' and F.NENNLEISTUNG_MAX<='35')"),
                         s("(EV.Faelligbis>='01.02.2026' and EV.Faelligbis<='01.01.2300')")},
         {}, {3, 1}},
        {"texts: a type name with an apostrophe, kind, fuel type, condensing on",
         [](TWIZObjekteAuswahlKessel& w) {
             // Apostrophes are doubled for SQL: O'Neil becomes 'O''Neil%'. The type name is
             // matched by its beginning with LIKE, kind and fuel type by equality.
             kesselOn(w);
             w.CBBisDat->setChecked(false);
             w.EDKesselBez->setText(s("O'Neil"));
             w.EDKesselart->SetText(s("Kombi"));
             w.EDBrennstofftyp->SetText(s("St'Gas"));
             w.CBBrennwert->setCheckState(Qt::Checked);
         },
         QStringList{s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"), s("F.BRENNSTOFFART<>'?'")} + kDefaultTests +
             QStringList{s("(F.TypBezeichnung LIKE 'O''Neil%')"), s("(F.Kesselart='Kombi')"),
                         s("(F.Brennstoff='St''Gas')"), s("(F.Brennwert='J')")},
         {}, {3, 1}},
        {"condensing unticked: negated",
         [](TWIZObjekteAuswahlKessel& w) {
             kesselOn(w);
             w.CBBisDat->setChecked(false);
             // The box has three states: partially checked, its initial state, writes nothing,
             // checked asks for 'J' and unchecked negates that.
             w.CBBrennwert->setCheckState(Qt::Unchecked);
         },
         QStringList{s("(F.ALTANLAGE='N')"), s("F.BRENNSTOFFART<>'-'"), s("F.BRENNSTOFFART<>'?'")} + kDefaultTests +
             QStringList{s("not (F.Brennwert='J')")},
         {}, {3, 1}},
        {"only objects with an appliance off: no master condition",
         [](TWIZObjekteAuswahlKessel& w) {
             kesselOn(w);
             w.CBNurObj->setChecked(false);
         },
         defaults, {}, {3, 1}},
    };
    for (const KesselCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZObjekteAuswahlKessel* w = open();
        c.set(*w);
        // Opening the page and setting the controls may already have left conditions and messages,
        // so both are cleared just before the build. FLTFeuer is not cleared: a condition left
        // over there would fail the exact comparison.
        w->FLTMaster->ClearConditions();
        toModule.clear();
        w->BuildApplianceFilter();
        EXPECT_EQ(conditionTexts(*w->FLTFeuer), c.feuer);
        // The filter has to be active even when its list is empty, as in the first case.
        EXPECT_TRUE(w->FLTFeuer->Active());
        const QString master = conditionText(*w->FLTMaster, s("FEUER_VORHANDEN"));
        if (!c.master.isEmpty()) EXPECT_EQ(master, c.master);
        if (!w->CBKessel->isChecked() || !w->CBNurObj->isChecked()) EXPECT_TRUE(master.isEmpty());
        else EXPECT_TRUE(master.startsWith(s("(EXISTS (SELECT * FROM Feuerstaette F "))) << qPrintable(master);
        // One build sends exactly one such message. The ASSERT also protects first() from an empty
        // list.
        ASSERT_EQ(selections48().size(), 1);
        EXPECT_EQ(selections48().first(), c.message);
    }
}

// Uses click() instead of kesselOn(), so the connection from the box to its handler is tested too.
TEST_F(WizardKesselTest, EveryClickEnablesByTheBoxesAndMovesTheDueDate)
{
    TWIZObjekteAuswahlKessel* w = open();
    EXPECT_FALSE(w->CBKessel->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{w->CBNurObj, w->CBPruefpflichtig, w->CBEigen, w->CBFest,
                                                      w->EDKesselBez, w->CBBrennwert, w->EDBisDatum})
        EXPECT_FALSE(c->isEnabled()) << qPrintable(c->objectName());
    EXPECT_TRUE(w->CBFrei->isEnabled());
    EXPECT_TRUE(w->CBUnbekannt->isEnabled());
    EXPECT_EQ(w->CBBrennwert->checkState(), Qt::PartiallyChecked);

    // A date far from today + 61 is set first; otherwise the check could pass although the click
    // changed nothing.
    w->EDBisDatum->SetDate(QDate(2020, 1, 1));
    w->CBKessel->click();
    EXPECT_EQ(w->EDBisDatum->Date(), QDate::currentDate().addDays(61));
    EXPECT_TRUE(w->EDBisDatum->isEnabled());
    EXPECT_FALSE(w->EDPruefDatum->isEnabled());
    EXPECT_FALSE(w->EDVonBaujahr->isEnabled());
    w->CBBaujahr->click();
    EXPECT_TRUE(w->EDVonBaujahr->isEnabled());
    EXPECT_TRUE(w->EDBisBaujahr->isEnabled());
    EXPECT_FALSE(w->EDVonkW->isEnabled());
    w->CBkW->click();
    EXPECT_TRUE(w->EDBiskW->isEnabled());
    // The year box is still ticked here, yet its edit goes disabled: the range edits need both
    // their own box and the appliance box.
    w->CBKessel->click();
    EXPECT_FALSE(w->EDVonBaujahr->isEnabled());
    EXPECT_FALSE(w->EDBisDatum->isEnabled());
}

TEST_F(WizardKesselTest, AYearThatIsNoNumberIsRefusedAndLeftOut)
{
    TWIZObjekteAuswahlKessel* w = open();
    kesselOn(*w);
    w->CBBaujahr->setChecked(true);
    // The upper year is still valid, but the range is dropped as a whole and one message reports
    // it.
    w->EDVonBaujahr->setText(s("19x0"));
    w->BuildApplianceFilter();
    EXPECT_EQ(filterMessages.size(), 1);
    for (const QString& c : conditionTexts(*w->FLTFeuer))
        EXPECT_FALSE(c.contains(s("W_Baujahr"))) << qPrintable(c);
}

TEST_F(WizardKesselTest, ObjectsThatStayOnTheDatabase)
{
    {
        TWIZObjekteAuswahlKessel* w = open();
        EXPECT_EQ(select(w), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "off removes none";
    }
    {
        TWIZObjekteAuswahlKessel* w = open();
        kesselOn(*w);
        // The due date is what separates this set from the later "due from today on": there object
        // 8 goes, being due before today, and 5 comes in, being due after today + 61.
        EXPECT_EQ(select(w), (QList<int>{1, 7, 8})) << "live, testable, self-tested F, Ö or G due by today + 61";
    }
    {
        TWIZObjekteAuswahlKessel* w = open();
        kesselOn(*w);
        w->EDKesselBez->setText(s("O'Neil"));
        EXPECT_EQ(select(w), (QList<int>{7})) << "an apostrophe in the type name filters";
    }
    {
        TWIZObjekteAuswahlKessel* w = open();
        kesselOn(*w);
        w->CBBisDat->setChecked(false);
        w->CBAbDat->setChecked(true);
        w->EDPruefDatum->SetDate(QDate::currentDate());
        EXPECT_EQ(select(w), (QList<int>{1, 5, 7})) << "due from today on";
    }
    {
        TWIZObjekteAuswahlKessel* w = open();
        kesselOn(*w);
        w->CBBrennwert->setCheckState(Qt::Checked);
        EXPECT_EQ(select(w), (QList<int>{7})) << "condensing: burner type B";
        EXPECT_EQ(conditionTexts(*w->FLTFeuer).last(), s("(F.Brennwert='J')")) << "the appliance lines' view has it";
    }
    {
        TWIZObjekteAuswahlKessel* w = open();
        kesselOn(*w);
        w->CBBrennwert->setCheckState(Qt::Unchecked);
        // Together with the 7 of the ticked state this makes up the default set 1, 7, 8. In SQL a
        // NULL in Brennwert would satisfy neither the condition nor its negation.
        EXPECT_EQ(select(w), (QList<int>{1, 8}));
    }
}

} // namespace
