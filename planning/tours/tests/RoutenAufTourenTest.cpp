// The dialog that switches the routes of the loaded objects to tour planning, headless on the planning
// module's work-list source: each route once, the refusal without a selection, and Cancel.
#include "planning/tours/tests/TourFixture.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/MessageRoutenaufTouren.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Route 9108 already has the tour planning type 8; 9101 and 9102 have other types and can be
// switched. All test objects start on 9108, and each test moves the ones it needs.
class RoutenAufTourenTest : public TourFixture<TDMTourenplanung>
{
public:
    void SetUp() override
    {
        TourFixture<TDMTourenplanung>::SetUp();
        // Rows with these IDs must be gone before the inserts below, or the keys could collide.
        run(QStringLiteral("DELETE FROM ROUTE WHERE ID IN (9101, 9102, 9108)"));
        run(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) VALUES "
                           "(9108, 'TP', 'Tourroute', '8')"));
        run(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) VALUES "
                           "(9101, 'R1', 'Nord', '0')"));
        run(QStringLiteral("INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) VALUES "
                           "(9102, 'R2', 'Süd', '3')"));
        run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = 9108 WHERE OBJEKT STARTING WITH 'TT'"));
        // A real message box would wait for a click that never comes in a headless run. This one
        // records the text and answers OK.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            meldungen << text;
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it has to be removed before the object goes away.
        SetMessageDlgFunction(nullptr);
        TourFixture<TDMTourenplanung>::TearDown();
    }
    // A selected entry gets a star at its end, so one comparison covers texts, order and
    // selection.
    QStringList eintraege(const TMSRoutenAufTouren& d)
    {
        QStringList texte;
        for (int i = 0; i < d.LBRouten->count(); ++i)
            texte << d.LBRouten->item(i)->text() + (d.LBRouten->item(i)->isSelected() ? "*" : "");
        return texte;
    }
    QVariantList typen()
    {
        return gesehen(QStringLiteral("SELECT ID || ':' || PLANUNGSTYP FROM ROUTE WHERE ID IN (9101, 9102) "
                                      "ORDER BY ID"));
    }
    // The planning module's source as the tour planning window has it after loading.
    void laden()
    {
        dm->SetLadeauswahl(0);
        dm->LoadListe(1);
    }
    QStringList meldungen;
};

} // namespace

TEST_F(RoutenAufTourenTest, AWorkListAllOnTourRoutesGivesAnEmptyListAndOkIsRefused)
{
    TMSRoutenAufTouren d;
    d.resize(d.sizeHint());
    d.show();
    EXPECT_EQ(layouttest::LayoutFaults(&d), QStringList());
    laden();
    // Fill reads the rows of the loaded work list, so laden() has to run before it.
    d.Fill(dm->TAMaster, dm->SPRoutePlantyp);
    EXPECT_EQ(d.LBRouten->count(), 0);
    d.BtnOK()->click();
    EXPECT_EQ(meldungen, QStringList{QStringLiteral(
                             "Keine Routen ausgewählt.\r\nSie müssen die umzustellenden Routen auswählen!")});
    // The refused OK leaves the dialog open for another choice.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(RoutenAufTourenTest, EachRouteIsListedOnceAndOkSwitchesTheSelectedOnes)
{
    // Five objects on two routes must give two entries. TT6 and TTF stay on 9108, which is not
    // offered because it has type 8 already.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = 9101 WHERE OBJEKT IN ('TT1', 'TT2', 'TT3')"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = 9102 WHERE OBJEKT IN ('TT4', 'TT5')"));
    laden();
    TMSRoutenAufTouren d;
    d.show();
    d.Fill(dm->TAMaster, dm->SPRoutePlantyp);
    // Fill selects every entry, so OK without further clicks would switch all routes listed.
    EXPECT_EQ(eintraege(d), (QStringList{"R1 - Nord*", "R2 - Süd*"}));
    d.LBRouten->item(1)->setSelected(false);
    d.BtnOK()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), int(mrOk));
    // Only the route still selected changes, 9101 from 0 to 8; the deselected 9102 keeps its 3.
    EXPECT_EQ(typen(), (QVariantList{"9101:8", "9102:3"}));
    EXPECT_TRUE(meldungen.isEmpty());
}

TEST_F(RoutenAufTourenTest, CancellingChangesNothing)
{
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = 9101 WHERE OBJEKT = 'TT1'"));
    laden();
    TMSRoutenAufTouren d;
    d.show();
    d.Fill(dm->TAMaster, dm->SPRoutePlantyp);
    // The route is listed and preselected, so its unchanged type below is due to Cancel and not to
    // an empty list.
    ASSERT_EQ(d.LBRouten->count(), 1);
    d.BtnCancel()->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(typen(), (QVariantList{"9101:0", "9102:3"}));
}
