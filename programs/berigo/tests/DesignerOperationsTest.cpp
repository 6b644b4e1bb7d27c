/*
 * Runs the designer catalogue's operations on REPORT rows: copying, filtering inactive rows,
 * moving OPTIONS through files and stripping stored defaults. A test that changes data writes its
 * own row with insertRow, makes it current with stand, calls the operation and reads the outcome
 * back from the dataset returned by Reports(). That dataset has a single cursor shared by the
 * operations and the helper that lists names, so the current row matters before each call. Those
 * tests end by rolling back designer->Trans.
 */
#include "programs/berigo/tests/DesignerTestSupport.h"

#include "foundation/data/ConnectionGlobals.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"

#include <QTemporaryDir>

using namespace designertest;

namespace {

// A default-constructed QVariant is null, so insertRow stores the column as Null.
const QVariant kNone;

// Names of the rows the designer shows, in its order.
QStringList shownNames(TDMREPAuswahlDesigner& designer, const QString& prefix)
{
    // The walk moves the designer's own cursor and leaves it at the end, so call stand or LocateId
    // again before an operation that needs a current row. The prefix keeps the other rows of the
    // test catalogue out of the result.
    QStringList names;
    data::DataSet* reports = designer.Reports();
    for (reports->First(); !reports->Eof(); reports->Next()) {
        const QString name = reports->FieldByName(QStringLiteral("NAME"))->AsString();
        if (name.startsWith(prefix)) names << name;
    }
    return names;
}

} // namespace

// Copying twice gives two rows of the same name, keyed by the database, with the template and author.
TEST_F(DesignerFixture, CopyingTwiceGivesTwoKeyedCopies)
{
    // The values follow the member order of StoredRow: type 7, generation 4, and "vorlage" as the
    // thirteenth value, which is the REPORT blob.
    insertRow(db(),
              {1200, QStringLiteral("Kopie-Rechnung"), 7, 110, QStringLiteral("DATEN"), 0, 4, kNone, kNone,
               QStringLiteral("J"), QStringLiteral("Standard"), kNone, QByteArray("vorlage"), kNone, kNone});
    stand(1200);
    designer->CopyReport();
    // Goes back to the original so that both copies have row 1200 as their source, whichever row
    // the first copy left current.
    ASSERT_TRUE(designer->LocateId(1200));
    designer->CopyReport();
    EXPECT_EQ(shownNames(*designer, QStringLiteral("Kopie-")),
              (QStringList{"Kopie-Rechnung", "Kopie-Rechnung Kopie", "Kopie-Rechnung Kopie"}));
    data::DataSet* reports = designer->Reports();
    QList<int> ids;
    for (reports->First(); !reports->Eof(); reports->Next()) {
        if (reports->FieldByName(QStringLiteral("NAME"))->AsString() != QLatin1String("Kopie-Rechnung Kopie"))
            continue;
        ids << reports->FieldByName(QStringLiteral("ID"))->AsInteger();
        EXPECT_EQ(reports->FieldByName(QStringLiteral("ERSTELLTVON"))->AsString(), GetConfiguredUserName());
        EXPECT_EQ(reports->FieldByName(QStringLiteral("BESCHREIBUNG"))->AsString(), "Standard");
        EXPECT_EQ(reports->FieldByName(QStringLiteral("TYP"))->AsInteger(), 7);
        // Compares the raw blob bytes; the unchecked cast relies on REPORT being a BlobField.
        EXPECT_EQ(static_cast<data::BlobField*>(reports->FieldByName(QStringLiteral("REPORT")))->AsBytes(),
                  "vorlage");
    }
    // Must be an ASSERT, because at(0) and at(1) below need two entries.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_NE(ids.at(0), ids.at(1));
    EXPECT_NE(ids.at(0), 1200);
    designer->Trans->Rollback();
}

// Inactive rows appear with the flag and go again without it.
TEST_F(DesignerFixture, InactiveReportsAreShownOnDemand)
{
    designer->ShowInactiveReports(false);
    EXPECT_EQ(shownNames(*designer, QStringLiteral("Inaktiv")), QStringList{});
    // Without this check an empty dataset would also pass the line above.
    EXPECT_FALSE(shownNames(*designer, QStringLiteral("Objektliste")).isEmpty());
    designer->ShowInactiveReports(true);
    EXPECT_EQ(shownNames(*designer, QStringLiteral("Inaktiv")), QStringList{"Inaktiv"});
    EXPECT_FALSE(shownNames(*designer, QStringLiteral("Objektliste")).isEmpty()) << "active rows stay";
}

// An options file goes into OPTIONS and out again byte for byte; a cancelled dialog changes nothing.
TEST_F(DesignerFixture, OptionsFileInAndOutByteEqual)
{
    insertRow(db(), {1210, QStringLiteral("Optionen-Datei"), 7, 110, QStringLiteral("DATEN"), 0, 2, kNone,
                     kNone, QStringLiteral("J"), kNone, QStringLiteral("alt"), kNone, kNone, kNone});
    stand(1210);
    QTemporaryDir dir;
    // The bytes cover doubled quotes, a last line without a line end and a single byte 0xDC, which
    // is not valid UTF-8 before "b", so a round trip through UTF-8 would change it. The literal is
    // split after \xDC because the following "b" and "e" are hex digits and would be read as part
    // of the escape.
    const QByteArray bytes("Typ;Name;Text;Wert;Notiz;Format\r\n0;Typ;;7;\"Zitat \"\"x\"\"\";\r\n"
                           "3;Titel;\"\xDC"
                           "berschrift\";\"Rechnung\";\"\";\"\"\r\nohne Zeilenende");
    QFile in(dir.filePath(QStringLiteral("in.dat")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(bytes);
    in.close();

    QString answer;
    QList<bool> asked;
    // Stands in for the file dialog. It captures answer by reference, so assigning answer steers
    // the next call; while it is still empty, the call counts as cancelled.
    TDMREPAuswahlDesigner::SetFileChooser([&](bool save, const QString& filter, const QString&) {
        asked << save;
        EXPECT_TRUE(filter.contains(QStringLiteral("Report-Optionen (*.dat)")));
        return answer;
    });
    designer->LoadOptionsFromFile();
    EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("OPTIONS"))->AsString(), "alt") << "cancelled";
    answer = in.fileName();
    designer->LoadOptionsFromFile();
    // The name ends in .txt although the filter offers *.dat, and the file is read back under
    // exactly this name.
    answer = dir.filePath(QStringLiteral("out.txt"));
    designer->SaveOptionsToFile();
    // The chooser is static and refers to locals of this test, so it has to be removed before they
    // go out of scope.
    TDMREPAuswahlDesigner::SetFileChooser(nullptr);
    EXPECT_EQ(asked, (QList<bool>{false, false, true}));
    // If the file was not written, readAll returns "<missing>" and the comparison fails with that
    // text.
    EXPECT_EQ(readAll(answer), bytes);
    designer->Trans->Rollback();
}

// Removing the defaults keeps options, offsets, printer and the e-mail permission, drops the other
// selection presets, and leaves the change uncommitted in the catalogue's transaction.
TEST_F(DesignerFixture, RemovingDefaultsKeepsOptionsAndEmailPermissionOnly)
{
    // CBJa and EmailPermission both have type 10, yet only the second may survive, so the type
    // number alone cannot decide what is removed.
    const QString stored = QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Mit Logo;\"J\";\"\";\r\n"
                                          "7;X;;\"2\";\"\";\r\n10;CBJa;;\"J\";\"\";\r\n"
                                          "10;EmailPermission;;\"2\";\"\";\r\n");
    insertRow(db(), {1220, QStringLiteral("Ohne Vorgaben"), 7, 110, QStringLiteral("DATEN"), 0, 4, kNone,
                     kNone, QStringLiteral("J"), kNone, stored, kNone, kNone, kNone});
    stand(1220);
    designer->RemoveDefaults();
    const QString options = designer->Reports()->FieldByName(QStringLiteral("OPTIONS"))->AsString();
    EXPECT_TRUE(options.contains(QStringLiteral("1;Logo;Mit Logo;\"J\""))) << options.toStdString();
    EXPECT_TRUE(options.contains(QStringLiteral("7;X;;\"2\""))) << options.toStdString();
    EXPECT_TRUE(options.contains(QStringLiteral("10;EmailPermission;;\"2\""))) << options.toStdString();
    EXPECT_FALSE(options.contains(QStringLiteral("CBJa"))) << options.toStdString();
    // Browse means the change has been posted and the row is not left in edit.
    EXPECT_EQ(designer->Reports()->State(), data::DataSetState::Browse);

    // A second transaction cannot see uncommitted changes of designer->Trans, so it still finds
    // the original text.
    fb::Transaction other(db());
    other.start();
    EXPECT_EQ(
        fb::Statement::selectRow(db(), other, QStringLiteral("SELECT OPTIONS FROM REPORT WHERE ID = 1220"))
            .value(0)
            .toString(),
        stored)
        << "nothing is committed";
    other.commit();
    designer->Trans->Rollback();
}
