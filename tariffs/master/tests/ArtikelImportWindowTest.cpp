// The article import window offscreen on a real database: opening a file assigns its columns by name,
// the page "Artikel" refuses a VAT text that is no number and writes its four "@" lines, a stored
// schema brings them back, and the import runs from the window. A screenshot goes to
// build/screenshots/.
#include "components/controls/ZPValueListEditor.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "tariffs/master/DatenCSVImportArtikel.h"
#include "tariffs/master/FormCSVImportArtikel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Writes a small supplier file into a new temporary directory for each test and shows the import
// window on it. The two suppliers are shared by the suite; what a test imports is rolled back
// through the window's module.
class ArtikelImportWindowTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // Called by hand because this static method hides the base's, and first because temp is
        // used right after.
        ModuleDatabaseTest::SetUpTestSuite();
        temp->db().executeImmediate(
            s("INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (9701, 'Ofenbau Huber', 'Lieferant')"));
        temp->db().executeImmediate(
            s("INSERT INTO ADRESSBUCH (ID, BEZEICHNUNG, EINTRAGSTYP) VALUES (9702, 'Zeller Kamine', 'Lieferant')"));
    }

    QTemporaryDir dir;
    QString datei;
    std::unique_ptr<TFOCSVImportArtikel> window;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        datei = dir.filePath(s("zeller.csv"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Three headers match a field name, one of them only when case is ignored ("Name").
        // "Preis" matches none, so it has to stay unassigned.
        f.write("TARIFNR;Name;EKPREIS;Preis\r\n11;Rohr;12,00;24,00\r\n12;Bogen;6,00;12,00\r\n");
        f.close();
        window.reset(TFOCSVImportArtikel::CreateForm<TFOCSVImportArtikel>());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The rollback needs the module, so it comes before the window is destroyed. Both pointers
        // are checked because TearDown also runs after a SetUp that stopped early.
        if (window && window->Module()) window->Module()->Rollback();
        window.reset();
        ModuleDatabaseTest::TearDown();
    }
    // The column assigned to a field, empty when there is none.
    QString zuordnung(const char* feld) { return window->ValueListEditor()->Values(QString::fromLatin1(feld)); }
    int seite() { return window->PageControl()->currentIndex(); }
};

TEST_F(ArtikelImportWindowTest, OpeningAFileAssignsColumnsByName)
{
    window->OpenFile(datei);
    EXPECT_TRUE(window->PASchema()->isVisible());
    // Also guards the item(i) calls in the loop below.
    ASSERT_EQ(window->LBSpalten()->count(), 4);
    EXPECT_EQ(zuordnung("TARIFNR"), s("TARIFNR"));
    EXPECT_EQ(zuordnung("NAME"), s("Name"));
    EXPECT_EQ(zuordnung("EKPREIS"), s("EKPREIS"));
    // "Preis" is no field's name: the clerk assigns it
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(window->LBSpalten()->item(i)->checkState(), i < 3 ? Qt::Checked : Qt::Unchecked) << i;
    // The lines have the form field=column, so this ending would mean that some field had taken
    // "Preis".
    for (const QString& line : window->ValueListEditor()->Strings())
        EXPECT_FALSE(line.endsWith(s("=Preis"))) << line.toStdString();
    // the field names stand whole
    QTableWidget* editor = window->ValueListEditor();
    // Compares the column's width with the drawn width of each name in the editor's own font, so
    // the check holds for whatever font the machine uses.
    for (int row = 0; row < editor->rowCount(); ++row)
        EXPECT_GE(editor->columnWidth(0),
                  editor->fontMetrics().horizontalAdvance(editor->item(row, 0)->text()))
            << editor->item(row, 0)->text().toStdString();
    // unchecking a column empties its rows
    window->LBSpalten()->item(1)->setCheckState(Qt::Unchecked);
    // Item 1 is the column "Name", so its field loses the assignment.
    EXPECT_EQ(zuordnung("NAME"), QString());
    // dropping a column on a row takes it there
    window->AssignColumn(4, s("Name"));
    // Row 4 of the editor is the field NAME. The assignment works back on the list as well: the
    // column is checked again.
    EXPECT_EQ(zuordnung("NAME"), s("Name"));
    EXPECT_EQ(window->LBSpalten()->item(1)->checkState(), Qt::Checked);
}

TEST_F(ArtikelImportWindowTest, TheArticleListTitlesItsColumnsAsTheArticleWindowDoes)
{
    // The titles are read from the grid's model, so columns outside the visible area count too.
    QAbstractItemModel* liste = window->Grid()->model();
    QStringList titles;
    for (int c = 0; c < liste->columnCount(); ++c)
        titles << liste->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.mid(0, 5), (QStringList{s("Tarifnr."), s("Rechnungstext für Sonderpreis"),
                                             s("Einheit Haupt"), s("Einheit Neben"), s("Bezeichnung")}));
    for (const char* title : {"Einkaufspreis", "Lagerort", "Artikelkategorie 1", "Artikelbezeichnung 3",
                              "Rabattgruppe", "Hauptbetrag", "Extratarif", "Interner Text"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
    // A title equal to its own upper-case form would be a bare field name such as KATEGORIE, or
    // empty.
    for (const QString& title : titles)
        EXPECT_NE(title, title.toUpper()) << title.toStdString();
}

TEST_F(ArtikelImportWindowTest, NoAssignedFieldKeepsTheFirstPage)
{
    window->OpenFile(datei);
    QStringList leer;
    // Keeps each field name and cuts the column behind "=", which gives the editor all its rows
    // with nothing assigned.
    for (const QString& line : window->ValueListEditor()->Strings()) leer << line.section(u'=', 0, 0) + u'=';
    window->ValueListEditor()->SetStrings(leer);
    window->BtnNext()->click();
    EXPECT_EQ(seite(), 0);
    EXPECT_EQ(boxes, (QStringList{s("Feldnamen müssen vorher zugeordnet werden! ")}));
}

TEST_F(ArtikelImportWindowTest, TheArticlePageChecksTheVatAndWritesItsLines)
{
    window->OpenFile(datei);
    window->BtnNext()->click();
    ASSERT_EQ(window->PageControl()->currentWidget(), window->TSArtikel());
    // The current row of the address list is the chosen supplier; it ends up in the
    // "@LIEFERANT=9702" line.
    ASSERT_TRUE(window->Module()->TAAdrBuch->Locate(s("ID"), 9702));
    window->EDGueltig()->setText(s("01.03.2025"));
    window->CBUst()->setCurrentText(s("zwanzig"));
    window->BtnNext()->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSArtikel());
    // The refused text keeps the page, and the date entered beside it stays for the second try.
    EXPECT_EQ(boxes, (QStringList{s("Die enthaltene Mehrwertsteuer muss eine Zahl sein!")}));

    window->CBUst()->setCurrentText(s("20"));
    window->BtnNext()->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TSImport());
    const QStringList& mapping = window->Module()->Mapping();
    // "AAA#9" is never entered in this test, so it is the number format the window offers by
    // itself.
    for (const char* line : {"@UST=20", "@GUELTIG=01.03.2025", "@TARIFNR=AAA#9", "@LIEFERANT=9702"})
        EXPECT_TRUE(mapping.contains(QString::fromLatin1(line))) << line;
    EXPECT_EQ(window->Module()->UstProzent, 20.0);
    EXPECT_EQ(window->Module()->Gueltig, QDate(2025, 3, 1));

    window->BtnImport()->click();
    // 12,00 with 20 percent VAT gives 10, and column value 11 becomes AAA000000011. Reading in the
    // module's transaction shows the row before any commit.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *window->Module()->Transaction(),
                                  s("SELECT EKPREIS FROM TARIF WHERE TARIFNR = 'AAA000000011' AND LIEFERID = 9702")),
              (QVariantList{10.0}));

    // the stored schema brings the options back when a file of that name is opened
    window->CBUst()->setCurrentText(s("0"));
    window->EDGueltig()->setText(QString());
    // Together with the two changes above this moves the window away from the stored values, so
    // that the checks below can only pass if the schema sets them again.
    ASSERT_TRUE(window->Module()->TAAdrBuch->Locate(s("ID"), 9701));
    window->OpenFile(datei);
    EXPECT_EQ(window->CBUst()->currentText(), s("20"));
    EXPECT_EQ(window->EDGueltig()->text(), s("01.03.2025"));
    // Loading the schema also moves the address list back to the supplier.
    EXPECT_EQ(window->Module()->TAAdrBuch->FieldByName(s("ID"))->AsInteger(), 9702);
    EXPECT_EQ(zuordnung("NAME"), s("Name"));
}

TEST_F(ArtikelImportWindowTest, Screenshot)
{
    window->OpenFile(datei);
    window->resize(720, 480);
    // Lets the resize and its layout take effect before the window is grabbed.
    QApplication::processEvents();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath creates missing parent folders and also succeeds when the folder exists, so repeated
    // runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/article-import.png")));
}

} // namespace
