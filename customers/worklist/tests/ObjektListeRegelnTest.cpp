#include "customers/worklist/DatenObjektListeRegeln.h"

#include <gtest/gtest.h>

using namespace objektliste;

TEST(ObjektListeRegeln, ColourStateFollowsMonthsOfInterestWorkStateAndSwitches)
{
    const struct
    {
        const char* monate;
        const char* status;
        int abrMonat;
        bool abgerechnet;
        bool abgeschlossen;
        int erwartet;
    } cases[] = {
        // no month of interest, or no state: state 0
        {"FFFFFFFFFFFF", "111111111111", 0, true, true, 0},
        {"TFFFFFFFFFFF", "", 0, false, true, 0},
        // nothing to do stays 0 even with the closed switch
        {"TTTTTTTTTTTT", "000000000000", 0, false, true, 0},
        // everything done: 6 with the closed switch, 5 without
        {"TFFFFFFFFFFF", "555555555555", 0, false, true, 6},
        {"TFFFFFFFFFFF", "555555555555", 0, false, false, 5},
        // a due month of interest wins over any other month
        {"FFTFFFFFFFFF", "553555555555", 0, false, true, 3},
        {"FFTFFFFFFFFF", "531555555555", 0, false, true, 2},
        {"FFTFFFFFFFFF", "552555555555", 0, false, true, 2},
        {"FFTTFFFFFFFF", "554355555555", 0, false, false, 3},
        {"FFTTFFFFFFFF", "553455555555", 0, false, false, 3},
        // work only outside the months of interest: not due
        {"TFFFFFFFFFFF", "010000000000", 0, false, false, 1},
        {"TFFFFFFFFFFF", "050000000000", 0, false, false, 0},
        {"TFFFFFFFFFFF", "050000000000", 0, false, true, 6},
        // an open favour sweep
        {"TFFFFFFFFFFF", "400000000000", 0, false, true, 4},
        // billed up to the last month of interest: 7 only with the billed switch
        {"TTTFFFFFFFFF", "111000000000", 3, true, true, 7},
        {"TTTFFFFFFFFF", "111000000000", 2, true, true, 2},
        {"TTTFFFFFFFFF", "111000000000", 3, false, true, 2},
        {"FFFFFFFFFFFT", "555555555551", 12, true, false, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Farbstatus(QString::fromLatin1(c.monate), QString::fromLatin1(c.status), c.abrMonat, c.abgerechnet,
                             c.abgeschlossen),
                  c.erwartet)
            << c.monate << " " << c.status << " " << c.abrMonat;
}

TEST(ObjektListeRegeln, AppointmentMonthMakesJanuaryUpToItOfInterestWhenNoneChosen)
{
    EXPECT_EQ(InteressanteMonate(KeinMonat, 0), KeinMonat);
    EXPECT_EQ(InteressanteMonate(KeinMonat, 3), s("TTTFFFFFFFFF"));
    EXPECT_EQ(InteressanteMonate(s("FFFFTFFFFFFF"), 3), s("FFFFTFFFFFFF"));
}

TEST(ObjektListeRegeln, MainSweepMonthIsTheHkthMonthWithWork)
{
    EXPECT_EQ(MonatHK(s("005050050000"), 2), QVariant(5));
    EXPECT_EQ(MonatHK(s("005050050000"), 1), QVariant(3));
    EXPECT_EQ(MonatHK(s("005050050000"), 3), QVariant(8));
    EXPECT_TRUE(MonatHK(s("005050050000"), 0).isNull());
    EXPECT_TRUE(MonatHK(s("005050050000"), 4).isNull());
    EXPECT_TRUE(MonatHK(s("00505"), 1).isNull());
}

TEST(ObjektListeRegeln, DarkeningScalesEachColourPartByNineTenths)
{
    EXPECT_EQ(Abgedunkelt(0xFFFFFF), 0xE6E6E6);
    EXPECT_EQ(Abgedunkelt(0x0A1405), (5 /*round(4.5)*/) | (18 << 8) | (9 << 16));
    EXPECT_EQ(Abgedunkelt(0), 0);
}

TEST(ObjektListeRegeln, SelectionKeywordsAreComparedWhole)
{
    const struct
    {
        const char* selektion;
        const char* worte;
        bool hinzu;
        const char* erwartet; // nullptr: Null
    } cases[] = {
        {"", "A", true, "A;"},
        {"A;", "A", true, "A;"},
        {"A;", "B;C", true, "A;B;C;"},
        {"AB;", "B", true, "AB;B;"},
        {"AB;B;", "B", false, "AB;"},
        {"AB;", "B", false, "AB;"},
        {"Alt;Neu;", "ALT", false, "Neu;"},
        {"Alt;", "alt", false, nullptr},
        {"", "X", false, nullptr},
    };
    for (const auto& c : cases) {
        const QVariant v = MergeSelektion(QString::fromLatin1(c.selektion), QString::fromLatin1(c.worte), c.hinzu);
        if (c.erwartet)
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.erwartet)) << c.selektion << " " << c.worte;
        else
            EXPECT_TRUE(v.isNull()) << c.selektion << " " << c.worte;
    }
}

TEST(ObjektListeRegeln, SweepMonthsMoveByMode)
{
    const struct
    {
        int modus;
        const char* text;
        const char* kehrung;
        const char* plan;
        const char* neuKehrung;
        const char* neuPlan;
    } cases[] = {
        // mode 1: January to March, May to September, October dropped
        {1, "FFTFFFFFTFFF", "TFFFSFFFFTFF", "TFFFTFFFFTFF", "FFTFFFFFSFFF", "FFTFFFFFTFFF"},
        // mode 2: the October sweep keeps its month
        {2, "FFTFFFFFTFFF", "TFFFSFFFFTFF", "TFFFTFFFFTFF", "FFTFFFFFSTFF", "FFTFFFFFTTFF"},
        // mode 0: the second planned sweep (October) goes from both texts
        {0, "2", "FFTFFFFFFTFF", "FFTFFFFFFTFF", "FFTFFFFFFFFF", "FFTFFFFFFFFF"},
        {0, "1,3", "TFTFTFFFFFFF", "TFTFTFFFFFFF", "FFTFFFFFFFFF", "FFTFFFFFFFFF"},
        // a chosen month without a planned sweep stays empty
        {1, "TTTFFFFFFFFF", "FFFFFFTFFFFF", "FFFFFFTFFFFF", "TFFFFFFFFFFF", "TFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        QString kehrung = QString::fromLatin1(c.kehrung);
        QString plan = QString::fromLatin1(c.plan);
        Kehrmonate(c.modus, QString::fromLatin1(c.text), kehrung, plan);
        EXPECT_EQ(kehrung, QString::fromLatin1(c.neuKehrung)) << c.modus << " " << c.text;
        EXPECT_EQ(plan, QString::fromLatin1(c.neuPlan)) << c.modus << " " << c.text;
    }
}

TEST(ObjektListeRegeln, SweepMonthChoicesFallBackToFirstAndDefaultToJanuaryAndDecember)
{
    const KehrMonate leer = KehrMonateVon(KeinMonat);
    EXPECT_EQ(leer.Erste, 1);
    EXPECT_EQ(leer.Dritte, 1);
    EXPECT_EQ(leer.Letzte, 12);
    const KehrMonate april = KehrMonateVon(s("FFFTFFFFFFFF"));
    EXPECT_EQ(april.Zweite, 4);
    EXPECT_EQ(april.Dritte, 4);
    EXPECT_EQ(april.Letzte, 4);
    const KehrMonate drei = KehrMonateVon(s("FTFFTFFFTFFT"));
    EXPECT_EQ(drei.Erste, 2);
    EXPECT_EQ(drei.Zweite, 5);
    EXPECT_EQ(drei.Dritte, 9);
    EXPECT_EQ(drei.Letzte, 12);
}
