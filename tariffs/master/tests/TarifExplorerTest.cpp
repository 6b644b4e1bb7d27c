// The article explorer on a real database and through its real widgets: the tree of every grouping,
// the free search, when the tree is redrawn, the depth toggle, the events with the tariff number and
// the display text with the VAT of the tariff's own revenue account.
#include "components/controls/ZPButton.h"
#include "components/grids/ZPTreeView.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/texts/TNodeData.h"
#include "platform/core/BuildPaths.h"
#include "tariffs/master/DatenTarifExplorer.h"
#include "tariffs/master/FormTarifExplorer.h"
#include "tariffs/master/FrameTarifExplorer.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The three articles overlap on purpose: A1 and A2 share supplier and category, A1 and B1 share
// GRUPPENTEXT 'Teile', FILTERNR 1 and ORGTXT2 'Rohr', and 'Ofen' is common to all three. So each
// grouping gives a different tree, and an 'Ofen' node merged across its parents would show. Only
// A1 sits on the 10 % account 161 and has the article and information texts. Changing a row
// changes the expected trees, search hits and gross prices below.
const char* const kExplorerZeilen[] = {
    // The suite's own tariffs only, without the base tariffs of the price cap.
    "DELETE FROM TARIF WHERE ID IN (50, 51)",
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG) VALUES (9001, 'Alpha')",
    "INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG) VALUES (9002, 'Beta')",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (161, '4011', 'Erlöse 10', 1, 10)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, LIEFERID, KATEGORIE, GRUPPENTEXT, FILTERNR, ORGTXT1, ORGTXT2, "
    "ARTTXT1, ARTTXT2, TEXT, TEXTINTERN) VALUES ('A1', 'Rauchrohr', 161, 9001, 'Zubehör', 'Teile', 1, 'Ofen', "
    "'Rohr', 'Stahl', 'blank', 'Für alle Öfen', 'Lager 3')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, LIEFERID, KATEGORIE, GRUPPENTEXT, FILTERNR, ORGTXT1, ORGTXT2) "
    "VALUES ('A2', 'Kaminhaube', 150, 9001, 'Zubehör', 'Dach', 2, 'Ofen', 'Haube')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, LIEFERID, KATEGORIE, GRUPPENTEXT, FILTERNR, ORGTXT1, ORGTXT2) "
    "VALUES ('B1', 'Kehrbesen', 150, 9002, 'Werkzeug', 'Teile', 1, 'Ofen', 'Rohr')",
    "INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES ('A1', 0, '2020-01-01', 100)",
    "INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES ('A2', 0, '2020-01-01', 50)",
    "INSERT INTO TARIFPREIS (TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES ('B1', 0, '2020-01-01', 20)",
};

// The rows are loaded once for the suite, while the explorer window is new for each test, so a
// search text, grouping or selection does not reach the next test.
class TarifExplorerTest : public ModuleDatabaseTest
{
public:
    // The base set-up has to come first, as it provides the temp database the rows go into. The
    // statements are read as UTF-8 because they contain umlauts such as 'Zubehör' and 'Erlöse'.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kExplorerZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // window owns the form. frame and tree below are borrowed from it and are fetched again in
    // SetUp, so they must not be used after the window is reset.
    std::unique_ptr<TFOTarifExplorer> window;
    TFRTarifExplorer* frame = nullptr;
    TZPTreeView* tree = nullptr;

    // The window is shown and exposed before a test starts, because the explorer does not draw
    // while it is hidden. The tests rely on a tree that is already there, grouped by supplier.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        window.reset(TFOTarifExplorer::CreateForm<TFOTarifExplorer>());
        frame = window->FRTarifExplorer();
        tree = frame->TreeView();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window goes before the base fixture is torn down, so that it does not outlive the
    // database set-up it works on.
    void TearDown() override
    {
        window.reset();
        ModuleDatabaseTest::TearDown();
    }

    // One line a node, indented by depth, with the node data's level.
    QStringList baum() const
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const TNodeData* data = TNodeData::FromNode(*it);
            // Depth and Level are two different numbers. The nodes at depth 1 to 3 carry Level 0
            // to 2, but an article at depth 4 carries Level 4, which gives "    A2 - Kaminhaube:
            // 50,00 [4]". The root has no node data and is printed without brackets.
            lines << QString(TZPTreeView::NodeLevel(*it), QLatin1Char(' ')) + (*it)->text(0) +
                         (data ? QStringLiteral(" [%1]").arg(data->Level) : QString());
        }
        return lines;
    }
    QStringList artikel() const
    {
        // Level 4 marks the articles. Their numbers come in tree order, not sorted: grouped by
        // supplier, A2 stands before A1 because 'Haube' precedes 'Rohr' below Alpha.
        QStringList nummern;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (const TNodeData* data = TNodeData::FromNode(*it); data && data->Level == 4) nummern << data->Number;
        return nummern;
    }
    QTreeWidgetItem* knoten(const QString& text) const
    {
        // The whole text must match, price included, and the first hit in the tree is taken. A
        // text such as "Ofen" that stands under several parents is therefore no good as a key.
        // Without a hit the result is null.
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(TarifExplorerTest, EveryGroupingDrawsItsLevelsAndSuppliersKeepTheirOwnCategories)
{
    struct Fall
    {
        const char* gruppierung;
        QStringList erwartet;
    };
    const QList<Fall> faelle = {
        {"Hersteller",
         {s("Hersteller"), s(" Alpha [0]"), s("  Ofen [1]"), s("   Haube [2]"), s("    A2 - Kaminhaube:  50,00 [4]"),
          s("   Rohr [2]"), s("    A1 - Rauchrohr:  100,00 [4]"), s(" Beta [0]"), s("  Ofen [1]"), s("   Rohr [2]"),
          s("    B1 - Kehrbesen:  20,00 [4]")}},
        {"Kategorie",
         {s("KATEGORIE"), s(" Werkzeug [0]"), s("  Ofen [1]"), s("   Rohr [2]"), s("    B1 - Kehrbesen:  20,00 [4]"),
          s(" Zubehör [0]"), s("  Ofen [1]"), s("   Haube [2]"), s("    A2 - Kaminhaube:  50,00 [4]"), s("   Rohr [2]"),
          s("    A1 - Rauchrohr:  100,00 [4]")}},
        {"Gruppe",
         {s("GRUPPENTEXT"), s(" Dach [0]"), s("  Ofen [1]"), s("   Haube [2]"), s("    A2 - Kaminhaube:  50,00 [4]"),
          s(" Teile [0]"), s("  Ofen [1]"), s("   Rohr [2]"), s("    A1 - Rauchrohr:  100,00 [4]"),
          s("    B1 - Kehrbesen:  20,00 [4]")}},
        {"Filter",
         {s("FILTERNR"), s(" 1 [0]"), s("  Ofen [1]"), s("   Rohr [2]"), s("    A1 - Rauchrohr:  100,00 [4]"),
          s("    B1 - Kehrbesen:  20,00 [4]"), s(" 2 [0]"), s("  Ofen [1]"), s("   Haube [2]"),
          s("    A2 - Kaminhaube:  50,00 [4]")}},
    };
    // Start from another grouping, so that every case is a change of the selection.
    frame->CBGruppierung->setCurrentText(s("Filter"));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.gruppierung);
        frame->CBGruppierung->setCurrentText(QString::fromUtf8(fall.gruppierung));
        EXPECT_EQ(baum(), fall.erwartet);
    }
}

TEST_F(TarifExplorerTest, TwoWordsSplitByTwoBlanksMustComeInThatOrderAndQuotesStayText)
{
    struct Fall
    {
        const char* suche;
        QStringList erwartet;
    };
    // The words are found in any case but only in the given order: "rauch  STAHL" hits A1 by its
    // name 'Rauchrohr' followed by 'Stahl', and the reverse finds nothing. The entry with the
    // quote must find nothing as well, since as part of the condition it would let every article
    // through. An empty text brings back all three.
    const QList<Fall> faelle = {
        {"rauch  STAHL", {s("A1")}},
        {"stahl  rauch", {}},
        {"OFEN  rohr", {s("A1"), s("B1")}},
        {"x') OR (1=1", {}},
        {"", {s("A2"), s("A1"), s("B1")}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.suche);
        frame->EDSuche->setText(QString::fromUtf8(fall.suche));
        // The button draws for any text. The empty one in the last case is too short to redraw by
        // itself.
        frame->BtnF9->click();
        EXPECT_EQ(artikel(), fall.erwartet);
    }
    // The pattern is trimmed and lower-cased, and the two blanks become a percent sign, so that
    // any text may stand between the words.
    EXPECT_EQ(TDMTarifExplorer::SuchMuster(s(" Ofen  Rohr ")), s("%ofen%rohr%"));
}

TEST_F(TarifExplorerTest, ShortSearchTextsWaitForF9)
{
    ASSERT_EQ(artikel(), (QStringList{s("A2"), s("A1"), s("B1")}));
    frame->EDSuche->setText(s("k"));
    frame->EDSuche->setText(s("ke"));
    EXPECT_EQ(artikel(), (QStringList{s("A2"), s("A1"), s("B1")}));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Qt gives a widget the keyboard focus only in the active window, which is why the test waits
    // for the activation first.
    frame->EDSuche->setFocus();
    QTest::keyClick(frame->EDSuche, Qt::Key_F9);
    // The pending text "ke" is applied now and occurs only in 'Kehrbesen', so B1 is left.
    EXPECT_EQ(artikel(), QStringList{s("B1")});
    // The third character redraws at once.
    frame->EDSuche->setText(s("kam"));
    EXPECT_EQ(artikel(), QStringList{s("A2")});
}

TEST_F(TarifExplorerTest, TheDepthToggleStepsThroughFourLevelsAndBack)
{
    tree->SetSelected(nullptr);
    // Only nodes with children are counted, because a leaf may carry the expanded flag without
    // having anything to open. Fully open, the supplier tree has 8: the root, two suppliers, two
    // 'Ofen' nodes and three nodes below them.
    auto aufgeklappt = [this] {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() > 0 && (*it)->isExpanded()) ++n;
        return n;
    };
    ASSERT_EQ(aufgeklappt(), 8); // drawn fully expanded
    // root; + two suppliers; + their two categories; + the three sub-categories; nothing deeper to open
    const QList<std::pair<int, int>> schritte = {{1, 3}, {2, 5}, {3, 8}, {4, 8}, {0, 1}, {1, 3}};
    // A click after step 4 starts again at 0, where only the root is open, so the count falls from
    // 8 to 1 before the next round begins with 3.
    for (const auto& [tiefe, offen] : schritte) {
        frame->BtnAufZu->click();
        EXPECT_EQ(frame->Tiefe(), tiefe);
        EXPECT_EQ(aufgeklappt(), offen) << tiefe;
    }
}

TEST_F(TarifExplorerTest, SelectingAndDoubleClickingReportTheTariffNumber)
{
    QStringList gewaehlt, genommen;
    window->OnKeySelected = [&](const QVariant& key) { gewaehlt << key.toString(); };
    window->OnKeyChosen = [&](const QVariant& key) { genommen << key.toString(); };

    QTreeWidgetItem* a1 = knoten(s("A1 - Rauchrohr:  100,00"));
    ASSERT_NE(a1, nullptr);
    tree->SetSelected(a1);
    EXPECT_EQ(frame->METext->toPlainText(), s("Für alle Öfen"));
    EXPECT_EQ(frame->MEIntern->toPlainText(), s("Lager 3"));
    // ARTTXT1 'Stahl' and ARTTXT2 'blank' are joined without a separator.
    EXPECT_EQ(frame->MEArtikel->toPlainText(), s("Stahlblank"));
    // A supplier node carries the number of the article that started it.
    tree->SetSelected(knoten(s("Alpha")));
    EXPECT_EQ(frame->METext->toPlainText(), QString());
    tree->SetSelected(tree->topLevelItem(0));
    // Three selections gave two reports. Alpha reported A2, the first article below it, although
    // its text boxes stay empty, and the root reported nothing.
    EXPECT_EQ(gewaehlt, (QStringList{s("A1"), s("A2")}));

    // The node is scrolled into view first, as its rectangle is in viewport coordinates and a
    // click outside the viewport would miss it.
    auto doppelklick = [this](QTreeWidgetItem* node) {
        tree->scrollToItem(node);
        const QPoint mitte = tree->visualItemRect(node).center();
        // The view takes a double click only on the node the first click pressed.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, mitte);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, mitte);
    };
    doppelklick(knoten(s("B1 - Kehrbesen:  20,00")));
    doppelklick(tree->topLevelItem(0)); // the root stands for no article
    EXPECT_EQ(genommen, QStringList{s("B1")});
    // A tree widget folds a node on a double click by default; here the root must stay open.
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
}

TEST_F(TarifExplorerTest, GrossDisplayUsesTheVatOfTheTariffsAccount)
{
    // The message alone has to switch the display; nothing in the test asks for a redraw.
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(97, s("J")), nullptr);
    EXPECT_TRUE(window->DMTarifExplorer()->Brutto());
    // 10 % on the revenue account of A1, 20 % on the others; the option redraws by itself.
    EXPECT_NE(knoten(s("A1 - Rauchrohr:  110,00")), nullptr);
    // 50 plus 20 % is 60, and 20 plus 20 % is 24. With one common rate for all articles, either
    // these two or the 110 of A1 would be wrong.
    EXPECT_NE(knoten(s("A2 - Kaminhaube:  60,00")), nullptr);
    EXPECT_NE(knoten(s("B1 - Kehrbesen:  24,00")), nullptr);
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(97, s("N")), nullptr);
    EXPECT_NE(knoten(s("A1 - Rauchrohr:  100,00")), nullptr);
}

TEST_F(TarifExplorerTest, HidingTheWindowStopsDrawingAndASaveRedraws)
{
    window->hide();
    frame->BtnF9->click();
    // The F9 button was pressed while the window was hidden, and the tree must still count as
    // inactive.
    EXPECT_FALSE(window->DMTarifExplorer()->TreeActive());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tree->SetSelected(knoten(s("B1 - Kehrbesen:  20,00")));
    SendProgramMessage(MSG_AFTER_SAVE, 1, nullptr);
    // The node is compared by its text and not by its pointer, since a redraw may build new node
    // objects. What has to survive is the selection of the same article.
    ASSERT_NE(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Selected()->text(0), s("B1 - Kehrbesen:  20,00"));
}

TEST_F(TarifExplorerTest, Screenshot)
{
    window->resize(380, 520);
    tree->SetSelected(knoten(s("A1 - Rauchrohr:  100,00")));
    // The resize and the selection have to be processed before the window is grabbed.
    QApplication::processEvents();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/tariff-explorer.png")));
}

} // namespace
