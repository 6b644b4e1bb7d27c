// Captions and icons of the explorer's nodes, per level, from the row alone.
#include "appliances/tests/ExplorerFixture.h"

#include <QDate>

namespace {

using Row = TDMAnlagenexplorer::Row;

// Builds a Row in memory, so the caption and icon tests read nothing from the database. Objekt and
// Datum are the same for each row; the captions of special works below take their "05.03.2024"
// from this date.
Row row(int ebene, int typ, const char* nr, const char* bez, std::array<const char*, 5> feld = {"", "", "", "", ""},
        const char* parteiInfo = "")
{
    Row r;
    r.Ebene = ebene;
    r.Typ = typ;
    r.Objekt = s("A1");
    r.Nr = QString::fromUtf8(nr);
    r.Bezeichnung = QString::fromUtf8(bez);
    for (int i = 0; i < 5; ++i) r.Feld[i] = QString::fromUtf8(feld[i]);
    r.ParteiInfo = QString::fromUtf8(parteiInfo);
    r.Datum = QDate(2024, 3, 5);
    return r;
}

TEST(ExplorerCaptions, FlueByTemplateOfOption285)
{
    const Row r = row(2, 0, "1", "Hauptfang", {"Schiedel", "UNI", "LAS", "Keller", "3"});
    // The filled template replaces the Bezeichnung while Nr stays in front: "[NR]: [FANGTYPE]"
    // becomes "1: UNI" and the caption "1 - 1: UNI". Column names match in upper or lower case. A
    // column that does not exist yields nothing, and an empty result falls back to the
    // Bezeichnung.
    const struct
    {
        const char* vorlage;
        const char* expected;
    } cases[] = {
        {"", "1 - Hauptfang"},
        {"[FABRIKAT] [FANGTYPE]", "1 - Schiedel UNI"},
        {"[fabrikat]/[Fangsystem]/[BEZ1]/[GRUPPE]", "1 - Schiedel/LAS/Keller/3"},
        {"[KEINESPALTE]", "1 - Hauptfang"},
        {"[NR]: [FANGTYPE]", "1 - 1: UNI"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDMAnlagenexplorer::Anzeige(r, 0, 0, QString::fromUtf8(c.vorlage), QString()),
                  QString::fromUtf8(c.expected))
            << c.vorlage;
}

TEST(ExplorerCaptions, ApplianceByModeOfOption268AndTemplateOfOption286)
{
    const Row r = row(3, 4, "2", "Therme", {"AN-7", "Vaillant", "VC 20", "Bad", "Top 2"});
    // Without a number in Feld[0] the parentheses show ParteiInfo instead.
    const Row ohneNummer = row(3, 4, "2", "Therme", {"", "Vaillant", "VC 20", "Bad", "Top 2"}, "Top 3 Berger");
    // The mode picks the middle text: 0 the Bezeichnung, 1 Feld[1] and Feld[2], 2 Feld[4]. Mode 3
    // yields nothing, which leaves two blanks after the dash, and 10 acts like 0. Unlike the
    // flue's template, this one is appended to that text: mode 0 with "[W_LAGE]" gives "Therme"
    // plus "Bad". A template that comes out empty adds no blank.
    const struct
    {
        const Row* r;
        int modus;
        const char* vorlage;
        const char* expected;
    } cases[] = {
        {&r, 0, "", "2 - Therme (AN-7)"},
        {&r, 1, "", "2 - Vaillant VC 20 (AN-7)"},
        {&r, 2, "", "2 - Top 2 (AN-7)"},
        {&r, 3, "", "2 -  (AN-7)"},
        {&r, 10, "", "2 - Therme (AN-7)"},
        {&r, 0, "[W_LAGE]", "2 - Therme Bad (AN-7)"},
        {&r, 0, "[LAGE]/[TYPE]/[ANLNR]", "2 - Therme Bad/VC 20/AN-7 (AN-7)"},
        {&r, 1, "[KESSELHERSTELLER]", "2 - Vaillant VC 20 Vaillant (AN-7)"},
        {&ohneNummer, 0, "", "2 - Therme (Top 3 Berger)"},
        {&ohneNummer, 0, "[ANLAGENNUMMER]", "2 - Therme (Top 3 Berger)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDMAnlagenexplorer::Anzeige(*c.r, c.modus, 0, QString(), QString::fromUtf8(c.vorlage)),
                  QString::fromUtf8(c.expected))
            << c.modus << " " << c.vorlage;
}

TEST(ExplorerCaptions, OtherLevels)
{
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(row(0, 0, "A1", "Huber Anna"), 0, 0, {}, {}), s("A1 - Huber Anna"));
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(row(1, 0, "Top 1", "Top 1 Huber"), 0, 0, {}, {}), s("Top 1 Huber"));
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(row(4, 1, "1", "05.03.2024"), 0, 0, {}, {}), s("05.03.2024"));
    // The third argument of Anzeige chooses the defect's text: 0 takes the Bezeichnung, 1 takes
    // Feld[0] without its outer blanks.
    const Row mangel = row(5, 2, "3", "Titel", {"  Der ganze Text  ", "", "", "", ""});
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(mangel, 0, 0, {}, {}), s("3: Titel"));
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(mangel, 0, 1, {}, {}), s("3: Der ganze Text"));
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(row(6, 7, "", "Reinigung", {"Sonderarbeit", "", "", "", ""}), 0, 0, {}, {}),
              s("05.03.2024 Reinigung"));
    EXPECT_EQ(TDMAnlagenexplorer::Anzeige(row(6, 7, "", "", {"Sonderarbeit", "", "", "", ""}), 0, 0, {}, {}),
              s("05.03.2024 Sonderarbeit"));
}

TEST(ExplorerIcons, EveryKindBranchOfLevels2To6)
{
    // Kind 9 (8 + 1) shows the icon of 1 and kind 12 (8 + 4) that of 4, so bit 8 counts only when
    // neither is set. Open defects fit 16 plus the state, or 23 plus the state with "J": state 2
    // gives 18 or 25. The signature's six has two exceptions here: type 112 goes from 13 to 21,
    // and type 0 shows 32 though signed.
    const struct
    {
        int ebene, typ;
        const char* feld3;
        const char* feld4;
        int icon;
    } cases[] = {
        {0, 0, "", "", 0},     {1, 0, "", "", 14},    {4, 1, "", "", 3},     {4, 0, "", "", 3},
        // flues by their kind bits
        {2, 0, "", "", 1},     {2, 1, "", "", 12},    {2, 4, "", "", 42},    {2, 5, "", "", 43},
        {2, 8, "", "", 44},    {2, 9, "", "", 12},    {2, 12, "", "", 42},
        // appliances by fuel class
        {3, 0, "", "", 7},     {3, 1, "", "", 5},     {3, 2, "", "", 5},     {3, 3, "", "", 2},
        {3, 4, "", "", 9},     {3, 5, "", "", 8},     {3, -1, "", "", 5},    {3, 6, "", "", 5},
        // defects: resolved, second group, states with and without danger to life
        {5, 100, "", "", 10},  {5, 150, "", "J", 10}, {5, 10, "", "", 6},    {5, 99, "", "J", 6},
        {5, 0, "", "", 16},    {5, 2, "", "", 18},    {5, 9, "", "", 25},    {5, 2, "", "J", 25},
        {5, 6, "", "J", 29},   {5, 7, "", "J", 0},    {5, -1, "", "J", 11},  {5, -1, "", "", 0},
        // checks and special works, signed ones raised by six
        {6, 2, "", "", 30},    {6, 2, "J", "", 36},   {6, 4, "", "", 31},    {6, 4, "J", "", 37},
        {6, 7, "", "", 32},    {6, 0, "J", "", 32},   {6, 100, "", "", 33},  {6, 100, "J", "", 39},
        {6, 105, "", "", 34},  {6, 110, "J", "", 40}, {6, 111, "", "", 35},  {6, 112, "", "", 13},
        {6, 112, "J", "", 21},
    };
    for (const auto& c : cases) {
        Row r = row(c.ebene, c.typ, "1", "x");
        // The table's feld3 and feld4 count from one, so they land in Feld[2] (signed) and Feld[3]
        // (danger to life).
        r.Feld[2] = QString::fromLatin1(c.feld3);
        r.Feld[3] = QString::fromLatin1(c.feld4);
        EXPECT_EQ(TDMAnlagenexplorer::ImageIndex(r), c.icon) << c.ebene << "/" << c.typ << "/" << c.feld3 << c.feld4;
    }
}

TEST_F(ExplorerTest, CaptionModesFollowTheirOptions)
{
    options[285] = s("[FABRIKAT]");
    execute("UPDATE RAUCHFANG SET FABRIKAT = 'Schiedel' WHERE ID = 3001");
    dm->OptionChanged(268, s("2"));
    // Text that is no number must read as mode 0.
    dm->OptionChanged(275, s("x"));
    EXPECT_EQ(dm->Kesselanzeige(), 2);
    EXPECT_EQ(dm->Mangelanzeige(), 0);
    // Closed first so that the build reads the changed flue instead of the rows already open.
    dm->TAMaster->Close();
    dm->BuildTree(QVariant());
    EXPECT_EQ(node(kFang1, 2)->text(0), s("1 - Schiedel"));
}

} // namespace
