// The object window's tour tab on the tour module itself, as the program registers it: opened headless on
// the office's smallest screen on a property of the tour fixture, it shows the property's passes, tours
// and tour dates, lists the other properties of a tour, and stores what the clerk changes through its
// controls into the working year.
#include "planning/tours/tests/TourTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebot.h"
#include "customers/objectwindow/FormObjektAngebotSeiten.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/modules/ModuleRegistry.h"
#include "planning/tours/DatenTour.h"
#include "planning/tours/TourClasses.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

QString t(const char* text)
{
    return QString::fromUtf8(text);
}

class ObjektFensterTour : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // No placement stored by another run sizes the window.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        RegisterObjectWindowClasses();
        RegisterTourClasses();
        for (const QString& sql : TourTestdaten())
            run(sql);
        // TT9: passes 1 (March, tour 11 at place 4, 08:00) and 2 (September, tour 12), a 30-minute service.
        run(t("DELETE FROM KUNDE WHERE ID = 178009"));
        run(t("DELETE FROM PERSON WHERE ID = 78009"));
        const TTestObjekt objekt{78009,
                                 t("TT9"),
                                 t("KT9"),
                                 {{t("NAME1"), t("'Huber'")}},
                                 {{t("AKTIVIERT"), t("'J'")}},
                                 {{t("JAHRESABSCHLUSS"), t("'N'")},
                                  {t("MITARBEITER"), t("'A'")},
                                  {t("KEHRGANG"), t("'221111'")},
                                  {t("ARBEITSSTATUS"), t("'002000002000'")},
                                  {t("TOURFOLGE"), t("'TT9'")},
                                  {t("TOUR1"), t("11")},
                                  {t("TOUR2"), t("12")},
                                  {t("SORT1"), t("4.048")},
                                  {t("SORT2"), t("2")}}};
        for (const QString& sql : objekt.Statements())
            run(sql);
        run(t("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (98009, 'TT9', 'FFTFFFFFTFFF')"));
        run(t("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
              "VALUES (98009, 98009, 2024, 'TT30', 'FFTFFFFFTFFF')"));
        options = {{1, t("2024")}, {58, t("06:00")}, {59, t("0")}, {67, t("0")}, {84, t("1")}, {287, t("J")}};
        umgebung.emplace(options);
    }
    void TearDown() override
    {
        delete window.data();
        UnregisterModuleClass(t("TDMTour"));
        umgebung.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    QVariantList gespeichert(const QString& sql) { return fb::testing::firstColumn(temp->db(), sql); }

    // The window as the program opens it, on TT9's tour tab: nothing sizes it but the window itself.
    void open()
    {
        SetConnectionCredentials(QString(), t("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjektAngebot>();
        module = window->GetAngebotModule();
        ASSERT_TRUE(module);
        ASSERT_TRUE(ObjektFensterZeigen(*window, *module, false, options, bus.get(), QSize(), t("TT9")));
        window->PageControl()->setCurrentWidget(window->TSTouren());
        window->UpdateControls();
        layouttest::Settle();
        ASSERT_TRUE(seite()->isVisible());
    }
    TObjektTourSeite* seite() const { return window->TourSeite(); }
    QString text(const char* name) const
    {
        auto* edit = window->findChild<TZPDBEdit*>(QString::fromLatin1(name));
        return edit ? edit->text() : t("(fehlt)");
    }
    TZPDBCheckBox* kehrgang(int n) const
    {
        return window->findChild<TZPDBCheckBox*>(QStringLiteral("KG%1").arg(n));
    }
    QAbstractButton* knopf(const char* name) const
    {
        return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    QTemporaryDir registryDir;
    QMap<int, QString> options;
    std::optional<TObjektFensterUmgebung> umgebung;
    QPointer<TFOObjektAngebot> window;
    QPointer<TDMObjektAngebot> module;
};

} // namespace

TEST_F(ObjektFensterTour, TheTabShowsThePropertysToursAndTheOtherPropertiesOfATour)
{
    open();
    ASSERT_TRUE(dynamic_cast<TDMTour*>(window->Touren())) << "the tab runs on the tour module itself";
    EXPECT_TRUE(layouttest::LayoutFaults(window).isEmpty())
        << layouttest::LayoutFaults(window).join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(window, t("objektfenster-touren-modul")));

    EXPECT_EQ(text("DBTour1"), t("11"));
    EXPECT_EQ(text("DBTour2"), t("12"));
    EXPECT_EQ(text("DBTour3"), QString());
    EXPECT_EQ(text("DBDatum1"), t("12.03.2024"));
    EXPECT_EQ(text("DBDatum2"), t("18.09.2024"));
    EXPECT_EQ(text("DBTTourfolge"), t("TT9"));
    const struct
    {
        int kehrgang;
        bool an;
    } faelle[] = {{1, true}, {2, true}, {3, false}, {6, false}};
    for (const auto& f : faelle)
        EXPECT_EQ(kehrgang(f.kehrgang)->isChecked(), f.an) << "KG" << f.kehrgang;

    // Pass 1's tour 11 with the properties on it, in their places.
    seite()->RBT(1)->click();
    QAbstractItemModel* objekte = seite()->GridTourenobjekte()->model();
    ASSERT_EQ(objekte->rowCount(), 4);
    QStringList nummern;
    for (int r = 0; r < objekte->rowCount(); ++r)
        nummern << objekte->index(r, 0).data().toString();
    EXPECT_EQ(nummern, (QStringList{t("TT1"), t("TT2"), t("TT3"), t("TT9")}));
}

TEST_F(ObjektFensterTour, WhatTheClerkChangesOnTheTabIsStoredInTheWorkingYear)
{
    open();
    // The appointments of the passes from the tours' dates, employees and TT9's place time.
    knopf("BtnTermineAktualisieren")->click();
    // Pass 1 steps on to the next tour; pass 2 is switched off.
    seite()->SBTourTop(1)->click();
    EXPECT_EQ(text("DBTour1"), t("12"));
    kehrgang(2)->click();
    EXPECT_FALSE(kehrgang(2)->isChecked());
    window->SaveChanges();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    EXPECT_EQ(gespeichert(t("SELECT TOUR1 || '/' || TOUR2 || '/' || COALESCE(KEHRGANG, '-') || '/' || "
                            "CAST(SORT1 * 10000 AS INTEGER) "
                            "FROM OBJEKT_JAHR WHERE OBJEKT = 'TT9' AND JAHR = 2024")),
              QVariantList{t("12/12/211111/40480")});
    QStringList termine;
    for (const QVariant& v : gespeichert(TourTermineAbfrage()))
        termine << v.toString();
    EXPECT_EQ(termine, (QStringList{t("TT9 3 12.03 08:00 B"), t("TT9 9 18.09 00:00 C")}));
    // The tab shows what was stored.
    EXPECT_EQ(text("DBDatum1"), t("18.09.2024"));
    EXPECT_TRUE(kehrgang(1)->isChecked());
    EXPECT_FALSE(kehrgang(2)->isChecked());
}
