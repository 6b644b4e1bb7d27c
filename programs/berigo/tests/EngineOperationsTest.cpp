// The template operations of the report generator against the schema database: designing with its
// password, deriving, converting, and the expert operations of both engines.
#include "programs/berigo/tests/DesignerTestSupport.h"

#include "components/controls/ZPButton.h"
#include "foundation/data/ConnectionGlobals.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/DataTypes.h"
#include "platform/data/Field.h"
#include "platform/reportkit/ReportTemplate.h"
#include "programs/berigo/BerigoDialogs.h"
#include "programs/berigo/DatenREPAuswahlBerigo.h"
#include "programs/berigo/FormEditReportName.h"
#include "programs/berigo/FormFieldNames.h"
#include "programs/berigo/FormPasswort.h"
#include "programs/berigo/FormReplace.h"
#include "reports/designer/ReportDesigner.h"
#include "shell/core/ApplicationPaths.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace designertest;
using reportkit::ReportTemplate;

namespace {

// Stands for a database Null in the row literals below; a default-constructed QVariant is invalid
// and carries no value.
const QVariant kNoValue;

QString dataFile(const char* name)
{
    // The fixtures are read from the source tree, so the tests find them whatever folder they are
    // started in.
    return ruvexa::BuildSourceDir() + QStringLiteral("/programs/berigo/tests/data/") +
           QString::fromLatin1(name);
}

QByteArray fixture(const char* name)
{
    return readAll(dataFile(name));
}

// Null and an empty blob both come back as an empty array, so callers cannot tell them apart. The
// cast is unchecked, which means field has to name a blob column such as REPORT or HINTERGRUND.
QByteArray blob(data::DataSet* ds, const char* field)
{
    data::Field* f = ds->FieldByName(QString::fromLatin1(field));
    return f->IsNull() ? QByteArray() : static_cast<data::BlobField*>(f)->AsBytes();
}

// Every object of a template as "page/band/name", in order.
QStringList objectPaths(const ReportTemplate& t)
{
    QStringList paths;
    reportkit::ForEachObject(
        t, [&](const reportkit::Page& p, const reportkit::Band* b, const reportkit::ReportObject& o) {
            // An object lying directly on the page has no band, and its path then has an empty
            // middle part, as in "Page1//Fuss".
            paths << p.name + u'/' + (b ? b->name : QString()) + u'/' + o.name;
        });
    return paths;
}

// Returns the first match in template order, or null if no object has the name. The result points
// into t and is valid only as long as t is.
const reportkit::ReportObject* objectNamed(const ReportTemplate& t, const QString& name)
{
    const reportkit::ReportObject* found = nullptr;
    reportkit::ForEachObject(
        t, [&](const reportkit::Page&, const reportkit::Band*, const reportkit::ReportObject& o) {
            // The walk has no early exit, so the check on found is what keeps a later object of
            // the same name from replacing the first.
            if (!found && o.name == name) found = &o;
        });
    return found;
}

// The report generator's catalogue with its dialogs answered by the test.
class OperationsFixture : public DesignerFixture
{
protected:
    // Puts answers of the fixture in place of everything that would wait for a user: dialogs, the
    // file chooser and the designer window. The tests can then call the catalogue's operations
    // straight through and look afterwards at what was asked.
    void SetUp() override
    {
        DesignerFixture::SetUp();
        // Deriving writes the base template into this folder, and the deriving test reads it back
        // from there.
        QDir().mkpath(GetAppPath(apTemp));
        berigo::SetDialogRunner([this](QDialog& d) { return answer(d); });
        // Both kinds of question share one counter, so a test can show that an operation asked for
        // no file at all. An empty answer plays the cancelled choice.
        berigo::SetFileChooser([this](bool save, const QString&, const QString&) {
            ++filesAsked;
            return save ? saveAnswer : openAnswer;
        });
        // The hook works on the designer before it is closed. Without a hook the designer is only
        // counted and closed, which leaves the template as it was loaded.
        TReportDesigner::SetRunner([this](TReportDesigner& d) {
            ++designerOpened;
            if (inDesigner) inDesigner(d);
            d.CloseDesigner();
        });
    }
    // The three runners capture this fixture, so they are taken out before it goes away. The
    // rollback drops what the test posted through the catalogue, and it has to come before the
    // base class tears down because it still needs designer.
    void TearDown() override
    {
        berigo::SetDialogRunner(nullptr);
        berigo::SetFileChooser(nullptr);
        TReportDesigner::SetRunner(nullptr);
        designer->Trans->Rollback();
        DesignerFixture::TearDown();
    }

    // Plays the user for each dialog, told apart by its class. The name is noted before anything
    // is decided, so asked also shows dialogs that end up cancelled, and a dialog of another class
    // is answered with Rejected.
    int answer(QDialog& d)
    {
        asked << d.objectName();
        if (auto* p = qobject_cast<TFOPasswort*>(&d)) {
            // Null means cancelled, while an empty but non-null string would be typed in as a
            // password. The default of the field is therefore a cancelled dialog.
            if (password.isNull()) return QDialog::Rejected;
            p->Passwort()->setText(password);
            return QDialog::Accepted;
        }
        if (auto* r = qobject_cast<TFOReplace*>(&d)) {
            // The preset texts are read before they are overwritten; they show what the previous
            // replacement left as the offer.
            offeredPair = {r->EDOld()->text(), r->EDNew()->text()};
            r->EDOld()->setText(replacePair.first);
            r->EDNew()->setText(replacePair.second);
            return QDialog::Accepted;
        }
        if (auto* f = qobject_cast<TFOReportFields*>(&d)) {
            // Names are appended and not reset, so after two rounds of the dialog the list holds
            // both offers one after the other.
            for (int i = 0; i < f->LBFieldNames()->count(); ++i)
                offeredFields << f->LBFieldNames()->item(i)->text();
            f->BtnAlleClick();
            return matchStart ? QDialog::Accepted : QDialog::Rejected;
        }
        if (auto* n = qobject_cast<TFOEditReportName*>(&d)) {
            // Changes the row while the dialog is open, as typing into its name field would. Edit
            // comes first because the field can only be set in an editing state; an empty newName
            // leaves the stored name alone.
            if (!newName.isEmpty()) {
                designer->Reports()->Edit();
                designer->Reports()->FieldByName(QStringLiteral("NAME"))->SetAsString(newName);
            }
            // The real button is clicked and the dialog's own result returned, so its click
            // handling is part of what is tested.
            QTest::mouseClick(nameOk ? n->BitBtn1() : n->BitBtn2(), Qt::LeftButton);
            return d.result();
        }
        return QDialog::Rejected;
    }

    // Inserts a row with fixed key columns and makes it the current one. The operations that take
    // no id, such as MergeReportPages, and the helpers current() and state() then refer to it, so
    // the row added last is the one under test.
    void addRow(int id, const QString& name, int frVersion, const QByteArray& report,
                const QVariant& options = QVariant(), const QVariant& background = QVariant())
    {
        // The values follow the column order of StoredRow: after the version come base key and
        // option key, both Null here, and at the end report, background and dataset definition.
        insertRow(db(), {id, name, 7, 110, QStringLiteral("DATEN"), 0, frVersion, kNoValue, kNoValue,
                         QStringLiteral("J"), QStringLiteral("Beschreibung"), options, report, background,
                         kNoValue});
        stand(id);
    }
    // Parses the stored blob anew on each call, so it shows what the row holds now and not what a
    // designer had in memory.
    ReportTemplate current() { return ReportTemplate::fromXml(blob(designer->Reports(), "REPORT")); }
    data::DataSetState state() { return designer->Reports()->State(); }

    // Object names of the dialogs in the order they came up. Like the counters below it grows
    // until a test clears it.
    QStringList asked;
    QString password;
    QPair<QString, QString> replacePair, offeredPair;
    QStringList offeredFields;
    // Chooses between "Start" and "Abbruch" in the field matching dialog.
    bool matchStart = true;
    // True clicks the OK button of the name dialog, false the one that discards the layout.
    bool nameOk = true;
    QString newName;
    QString openAnswer, saveAnswer;
    int filesAsked = 0;
    int designerOpened = 0;
    // What the user does in the designer; it runs once for each time the designer opens.
    std::function<void(TReportDesigner&)> inDesigner;
};

} // namespace

// "Report ändern": the right password opens the designer, a wrong one (letter case counts) says so, a
// cancelled one ends quietly; a template without password opens at once.
TEST_F(OperationsFixture, ChangeReportAsksThePasswordOfAProtectedTemplate)
{
    // The band fixture is the protected one, with the password "Geheim"; the newer fixture has
    // none.
    addRow(1300, QStringLiteral("Geschützt"), 2, fixture("band.frf"));
    addRow(1301, QStringLiteral("Offen"), 4, fixture("gen4.fr3"));
    struct Case
    {
        const char* why;
        int id;
        QString typed; // null: cancelled
        int designed;
        QStringList boxes;
        QStringList asked;
    };
    // The right password comes first, and its layout is written back, so the two cases after it
    // also show that the rewritten template still asks. The last case has a password ready that no
    // dialog takes. The name dialog appears just in the cases where the designer was opened.
    const Case cases[] = {
        {"right password", 1300, QStringLiteral("Geheim"), 1, {}, {"FOPasswort", "FOEditReportName"}},
        {"wrong case", 1300, QStringLiteral("geheim"), 0, {"Falsches Passwort."}, {"FOPasswort"}},
        {"cancelled", 1300, QString(), 0, {}, {"FOPasswort"}},
        {"no password", 1301, QStringLiteral("egal"), 1, {}, {"FOEditReportName"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All cases run in one fixture, so what the previous one collected has to go before the
        // next call.
        asked.clear();
        boxes.clear();
        designerOpened = 0;
        password = c.typed;
        designer->ChangeReport(c.id);
        EXPECT_EQ(designerOpened, c.designed);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(asked, c.asked);
    }
}

// OK writes the designed layout back; "Änderungen verwerfen" keeps the typed name, not the layout.
// Both post into the catalogue's transaction without committing.
TEST_F(OperationsFixture, NameDialogDecidesOnlyAboutTheLayout)
{
    addRow(1310, QStringLiteral("Liste"), 4, fixture("gen4.fr3"));
    inDesigner = [](TReportDesigner& d) {
        // The selection is page, band and object by index, with -1 for none. {0, 0, -1} is the
        // first band of the first page, so the new memo ends up as "Page1/Daten/Memo1".
        d.Select({0, 0, -1});
        d.AddObject(reportkit::ObjectKind::Memo);
    };
    newName = QStringLiteral("Liste neu");
    // Discarding is tried first. Had its memo been stored after all, the second round would add
    // another one and the list of paths below would not match.
    nameOk = false;
    designer->ChangeReport(1310);
    EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("NAME"))->AsString(), "Liste neu");
    // The name was typed in edit state, so Browse shows that the change was posted and not left
    // open.
    EXPECT_EQ(state(), data::DataSetState::Browse);
    EXPECT_EQ(blob(designer->Reports(), "REPORT"), fixture("gen4.fr3")) << "layout discarded";

    newName = QStringLiteral("Liste OK");
    nameOk = true;
    designer->ChangeReport(1310);
    EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("NAME"))->AsString(), "Liste OK");
    EXPECT_EQ(objectPaths(current()), (QStringList{"Page1/Daten/Kunde", "Page1/Daten/Memo1", "Page1//Fuss"}));
    // the designer showed the template's own script and that is what was stored
    EXPECT_EQ(current().script, ReportTemplate::fromXml(fixture("gen4.fr3")).script);

    // A second transaction sees committed data only. It finds the inserted row with its first name
    // "Liste", while both renamings are still held in the catalogue's own transaction.
    fb::Transaction other(db());
    other.start();
    EXPECT_EQ(fb::Statement::selectRow(db(), other, QStringLiteral("SELECT NAME FROM REPORT WHERE ID = 1310"))
                  .value(0)
                  .toString(),
              "Liste")
        << "nothing is committed";
    other.commit();
}

// Kunde by Partner in every case, in memo texts, object scripts and the report script; the pair is
// offered again; an empty old text is refused and nothing is written back.
TEST_F(OperationsFixture, ReplacingTextsIgnoresCase)
{
    addRow(1320, QStringLiteral("Ersetzen Band"), 2, fixture("band.frf"));
    replacePair = {QStringLiteral("Kunde"), QStringLiteral("Partner")};
    designer->ReplaceReportTexts();
    ReportTemplate t = current();
    // The fixture has "Liste der KUNDEN" here. The match KUNDE within the word is replaced by the
    // new text exactly as typed and the rest stays, which gives "PartnerN".
    EXPECT_EQ(objectNamed(t, QStringLiteral("Memo1"))->text, "Liste der PartnerN");
    // Object names are not touched: the memo is still found as "Kunde" although its text and its
    // script now say Partner.
    EXPECT_EQ(objectNamed(t, QStringLiteral("Kunde"))->text, "[RSPartner.\"NAME\"] [opt_Anrede]");
    EXPECT_EQ(objectNamed(t, QStringLiteral("Kunde"))->onBeforePrint, "Partner_pruefen");
    EXPECT_TRUE(t.script.contains(QStringLiteral("Partner.Visible"))) << t.script.toStdString();
    EXPECT_EQ(state(), data::DataSetState::Browse);

    designer->ReplaceReportTexts();
    EXPECT_EQ(offeredPair, (QPair<QString, QString>{"Kunde", "Partner"})) << "the pair is remembered";

    // Taken after the two replacements, so the comparison below shows that the refused third one
    // changed nothing.
    const QByteArray before = blob(designer->Reports(), "REPORT");
    replacePair = {QString(), QStringLiteral("x")};
    EXPECT_THROW(designer->ReplaceReportTexts(), std::exception);
    EXPECT_EQ(blob(designer->Reports(), "REPORT"), before);

    addRow(1321, QStringLiteral("Ersetzen neu"), 4, fixture("gen4.fr3"));
    // The search text is in capitals this time, while the newer template also has the word in
    // other spellings; the texts and the script below must change all the same.
    replacePair = {QStringLiteral("KUNDE"), QStringLiteral("Partner")};
    designer->ReplaceReportTexts();
    t = current();
    EXPECT_EQ(objectNamed(t, QStringLiteral("Kunde"))->text, "Partner [opt_Titel]");
    EXPECT_EQ(objectNamed(t, QStringLiteral("Fuss"))->text, "Partner") << "loose memo on the page";
    EXPECT_TRUE(t.script.contains(QStringLiteral("Partner.Text := 'Partner'"))) << t.script.toStdString();
}

// Options no text uses go after the confirmation; one named only in the script (OPT_Logo) stays. Cancel
// stores nothing.
TEST_F(OperationsFixture, UnusedOptionsAreRemovedAfterConfirmation)
{
    // Four options of type 1. The band template uses Anrede in a memo and Logo in its script; the
    // newer one uses neither, so there all four are unused.
    const QString options =
        QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Mit Logo;\"J\";\"\";\r\n"
                       "1;Anrede;Anrede drucken;\"J\";\"\";\r\n1;Frei;Unbenutzt;\"N\";\"\";\r\n"
                       "1;Alt;Veraltet;\"N\";\"\";\r\n");
    for (int id : {1330, 1331}) {
        const bool band = id == 1330;
        addRow(id, QStringLiteral("Optionen %1").arg(id), band ? 2 : 4,
               fixture(band ? "band.frf" : "gen4.fr3"), options);
        SCOPED_TRACE(band ? "band engine" : "newer engine");
        boxes.clear();
        // The cancelled round comes first, so that the confirmed one still finds all four options
        // in the row.
        boxAnswer = mrCancel;
        designer->RemoveUnusedOptions();
        // The message goes from the last row to the first: Logo, Anrede, Frei, Alt in the field
        // come out as Alt, Frei, Anrede, Logo, with the used ones skipped.
        const QString removed = band ? QStringLiteral("opt_Alt: Veraltet\r\nopt_Frei: Unbenutzt\r\n")
                                     : QStringLiteral("opt_Alt: Veraltet\r\nopt_Frei: Unbenutzt\r\n"
                                                      "opt_Anrede: Anrede drucken\r\nopt_Logo: Mit Logo\r\n");
        EXPECT_EQ(boxes, QStringList{QStringLiteral("Folgende Optionen werden entfernt:\r\n\r\n") + removed});
        EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("OPTIONS"))->AsString(), options)
            << "cancelled";

        boxAnswer = mrOk;
        designer->RemoveUnusedOptions();
        const QString stored = designer->Reports()->FieldByName(QStringLiteral("OPTIONS"))->AsString();
        EXPECT_FALSE(stored.contains(QStringLiteral("Frei"))) << stored.toStdString();
        EXPECT_FALSE(stored.contains(QStringLiteral("Alt;"))) << stored.toStdString();
        // Comparing with band covers both engines in one line: the option has to be there for the
        // band template and gone for the newer one.
        EXPECT_EQ(stored.contains(QStringLiteral("1;Logo;")), band) << stored.toStdString();
        EXPECT_EQ(stored.contains(QStringLiteral("1;Anrede;")), band) << stored.toStdString();
        EXPECT_EQ(state(), data::DataSetState::Browse);
    }
}

// The pages of a file are appended; a clashing name gets a fresh one, a new one stays; a cancelled
// choice changes nothing.
TEST_F(OperationsFixture, MergingAppendsPagesAndRenamesClashes)
{
    addRow(1340, QStringLiteral("Merge"), 2, fixture("band.frf"));
    // An empty file name is the cancelled choice, and the blob must then be the same byte for
    // byte.
    openAnswer.clear();
    designer->MergeReportPages();
    EXPECT_EQ(blob(designer->Reports(), "REPORT"), fixture("band.frf"));
    openAnswer = dataFile("merge.frf");
    designer->MergeReportPages();
    const ReportTemplate t = current();
    // The file brings a Kunde and an Anhang. Kunde is already taken on Page1, so the new one
    // becomes Kunde1, while Anhang is free and keeps its name.
    EXPECT_EQ(objectPaths(t), (QStringList{"Page1/Titel1/Memo1", "Page1/Band1/Kunde", "Page1/Band1/Linie1",
                                           "Page2/Band2/Kunde1", "Page2/Band2/Anhang"}));
    // Renaming concerns the object name alone; the field reference in the text still reads KUNDE,
    // and the band below keeps its dataset.
    EXPECT_EQ(objectNamed(t, QStringLiteral("Kunde1"))->text, "[RSAnhang.\"KUNDE\"]");
    EXPECT_EQ(t.pages[1].bands[0].dataSet, "RSAnhang");
    EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("FRVERSION"))->AsInteger(), 2);
}

// Only names both templates have are offered; "Start" takes memo and script of the checked ones,
// "Abbruch" nothing.
TEST_F(OperationsFixture, MatchingFieldsTakesMemoAndScript)
{
    addRow(1350, QStringLiteral("Abgleich"), 2, fixture("band.frf"));
    openAnswer = dataFile("merge.frf");
    // The cancelled round runs first and is checked against the untouched fixture. The offer is
    // looked at here too, before the second round appends to the list.
    matchStart = false;
    designer->MatchReportFields();
    // The row has Memo1, Kunde and Linie1, the file Kunde and Anhang, so Kunde is the only name in
    // both.
    EXPECT_EQ(offeredFields, QStringList{"Kunde"});
    EXPECT_EQ(blob(designer->Reports(), "REPORT"), fixture("band.frf"));
    matchStart = true;
    designer->MatchReportFields();
    const reportkit::ReportObject* kunde = objectNamed(current(), QStringLiteral("Kunde"));
    EXPECT_EQ(kunde->text, "[RSAnhang.\"KUNDE\"]");
    EXPECT_EQ(kunde->onBeforePrint, "anhang_pruefen");
    EXPECT_EQ(kunde->x, 0) << "only memo and script";
}

// The contents file line by line, CR LF.
TEST_F(OperationsFixture, ContentsExportListsEveryObject)
{
    addRow(1360, QStringLiteral("Inhalt"), 2, fixture("band.frf"));
    QTemporaryDir dir;
    saveAnswer = dir.filePath(QStringLiteral("inhalt.txt"));
    designer->ExportReportContents();
    const QByteArray rule(54, '-');
    // Each object starts with an empty line and a rule of 54 dashes, then name, kind and page. The
    // memo and script blocks follow only where there is something to show: Memo1 has no script,
    // Kunde has both, and Linie1 ends after its heading.
    const QByteArray expected =
        "\r\n" + rule + "\r\nMemo1: Memo   // Page1\r\n<Memo\r\nListe der KUNDEN\r\nMemo>\r\n" + "\r\n" +
        rule +
        "\r\nKunde: Memo   // Page1\r\n<Memo\r\n[RSKunde.\"NAME\"] [opt_Anrede]\r\nMemo>\r\n"
        "<Script\r\nkunde_pruefen\r\nScript>\r\n" +
        "\r\n" + rule + "\r\nLinie1: Line   // Page1\r\n";
    const QByteArray written = readAll(saveAnswer);
    // Compared as lists of lines, so a failure points to the line that differs. The CR stays at
    // the end of each piece and is compared with it.
    EXPECT_EQ(written.split('\n'), expected.split('\n'));
}

// Merge, matching and the contents export leave a newer template alone and ask for no file.
TEST_F(OperationsFixture, NewerTemplatesStayUnchangedByBandOperations)
{
    addRow(1370, QStringLiteral("Neu"), 4, fixture("gen4.fr3"));
    QTemporaryDir dir;
    // Valid answers are ready for both choosers, so an operation that went ahead would really read
    // or write a file. The count of zero shows that the version is checked before the user is
    // asked.
    openAnswer = dataFile("merge.frf");
    saveAnswer = dir.filePath(QStringLiteral("inhalt.txt"));
    designer->MergeReportPages();
    designer->MatchReportFields();
    designer->ExportReportContents();
    EXPECT_EQ(blob(designer->Reports(), "REPORT"), fixture("gen4.fr3"));
    EXPECT_EQ(filesAsked, 0);
    EXPECT_FALSE(QFile::exists(saveAnswer));
    EXPECT_EQ(asked, QStringList{});
}

// Deriving: refused below generation 4; the base in the temp folder, the new row keyed base + 100 with
// the base key, designed from the offered base template; a taken key leaves the row in insert state.
TEST_F(OperationsFixture, DerivingKeysTheNewRowFromTheBase)
{
    // A version 2 row gets the message and nothing else; the designer must stay closed.
    addRow(1380, QStringLiteral("Alt"), 2, fixture("band.frf"));
    designer->DeriveReport();
    EXPECT_EQ(boxes, QStringList{"Ableitung ist erst ab Report-Version 4 möglich !"});
    EXPECT_EQ(designerOpened, 0);

    addRow(1381, QStringLiteral("Basis"), 4, fixture("gen4.fr3"));
    QStringList offered;
    inDesigner = [&](TReportDesigner& d) {
        offered = d.TemplateList;
        // Deriving starts from an empty report, and the content comes in only when the base is
        // picked from the template list. The hook does this as the user would, taking the first
        // and only entry.
        EXPECT_TRUE(d.Template().pages.empty()) << "the report is cleared";
        d.ChooseTemplate = [](const QStringList& entries) { return entries.value(0); };
        d.LoadFromTemplateList();
    };
    designer->DeriveReport();
    EXPECT_EQ(offered, QStringList{"1381"});
    // The base is written under its key, which is also the entry offered in the list and the value
    // of inherits further down.
    EXPECT_EQ(readAll(GetAppPath(apTemp) + QStringLiteral("1381.fr3")), fixture("gen4.fr3"));
    data::DataSet* rows = designer->Reports();
    // 1381 + 100 = 1481. The catalogue now stands on the new row, so the fields below and
    // current() belong to it and not to the base.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ID"))->AsInteger(), 1481);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("NAME"))->AsString(), "Ableitung von Basis");
    EXPECT_EQ(rows->FieldByName(QStringLiteral("BASEID"))->AsInteger(), 1381);
    EXPECT_EQ(rows->FieldByName(QStringLiteral("ERSTELLTVON"))->AsString(), GetConfiguredUserName());
    EXPECT_EQ(current().inherits, "1381");
    // The derived template shows the same objects as its base, since the hook loaded them from
    // there.
    EXPECT_EQ(objectPaths(current()), (QStringList{"Page1/Daten/Kunde", "Page1//Fuss"}));

    addRow(1382, QStringLiteral("Basis belegt"), 4, fixture("gen4.fr3"));
    // Occupies 1382 + 100 = 1482 in advance, the key the next derivation will want.
    insertRow(db(), {1482, QStringLiteral("Belegt"), 7, 110, QStringLiteral("DATEN"), 0, 4, kNoValue,
                     kNoValue, QStringLiteral("J"), kNoValue, kNoValue, kNoValue, kNoValue, kNoValue});
    // Back to the base row, since DeriveReport starts from the current one.
    stand(1382);
    designerOpened = 0;
    EXPECT_THROW(designer->DeriveReport(), std::exception);
    EXPECT_EQ(state(), data::DataSetState::Insert);
    EXPECT_EQ(designerOpened, 0);
    // Leaves the insert state that the failed post kept open, before TearDown rolls the
    // transaction back.
    designer->Reports()->Cancel();
}

// Converting writes template and background into the reports folder, empties the row as a newer
// template and opens its designer; rows of generation 3 or 4 are left alone without a word.
TEST_F(OperationsFixture, ConvertingWritesFilesAndEmptiesTheRow)
{
    // The conversion belongs to the berigo catalogue, so the fixture's module is exchanged for
    // that class. designer is set to the new one, and addRow, current() and TearDown work on it
    // from here on.
    delete designer;
    auto* berigoCatalogue = CreateDataModule<TDMREPAuswahlBerigo>(nullptr);
    designer = berigoCatalogue;
    QDir().mkpath(GetAppPath(apReports));
    const QByteArray background(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report xmlns=\"urn:reportkit:1\">"
        "<page name=\"Logo\"><memo name=\"Firma\" w=\"50\" h=\"5\">Firma</memo></page></report>");
    addRow(1390, QStringLiteral("Umstellen"), 2, fixture("band.frf"), kNoValue, background);
    addRow(1391, QStringLiteral("Schon neu"), 4, fixture("gen4.fr3"));
    // Holds a band template but carries version 3, so the version column and not the content
    // decides that it is left alone.
    addRow(1392, QStringLiteral("Drei"), 3, fixture("band.frf"));
    for (int id : {1391, 1392}) {
        berigoCatalogue->ConvertToFR4(id);
        EXPECT_EQ(boxes, QStringList{}) << id;
        EXPECT_EQ(designerOpened, 0) << id;
    }
    int generationDesigned = 0;
    QStringList openedFrom;
    inDesigner = [&](TReportDesigner& d) {
        // The value is derived from the content: 4 means the designer got a template without
        // pages, 0 that the old ones were still in it.
        generationDesigned = d.Template().pages.empty() ? 4 : 0;
        // the clerk opens the written file, which then becomes the newer template
        openedFrom << d.Folder;
        d.OpenFile();
    };
    // The file the conversion is about to write; the hook's OpenFile picks it up after the row has
    // been emptied.
    openAnswer = GetAppPath(apReports) + QStringLiteral("Umstellen.frf");
    password = QStringLiteral("egal");
    berigoCatalogue->ConvertToFR4(1390);
    const QString file = GetAppPath(apReports) + QStringLiteral("Umstellen.frf");
    EXPECT_EQ(objectPaths(ReportTemplate::fromFile(file)),
              objectPaths(ReportTemplate::fromXml(fixture("band.frf"))));
    // The background goes into a file of its own, with the same base name and the extension .frh.
    EXPECT_EQ(objectPaths(ReportTemplate::fromFile(GetAppPath(apReports) + QStringLiteral("Umstellen.frh"))),
              QStringList{"Logo//Firma"});
    // The field checks below read the current row, so the converted one is looked up again first.
    ASSERT_TRUE(designer->LocateId(1390));
    EXPECT_EQ(designer->Reports()->FieldByName(QStringLiteral("FRVERSION"))->AsInteger(), 4);
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Der Report wurde als Datei ") + file +
                          QStringLiteral(" abgespeichert und muß nun im Designer neu geladen werden.")});
    EXPECT_EQ(designerOpened, 1);
    EXPECT_EQ(generationDesigned, 4) << "the newer designer on the emptied template";
    EXPECT_TRUE(designer->Reports()->FieldByName(QStringLiteral("HINTERGRUND"))->IsNull());
    EXPECT_EQ(openedFrom, QStringList{GetAppPath(apReports)});
    // After the detour over the file the row holds the same objects as before the conversion, now
    // under version 4.
    EXPECT_EQ(objectPaths(current()), objectPaths(ReportTemplate::fromXml(fixture("band.frf"))));
}

// The template fixtures follow the report kit's schema.
TEST(BerigoFixtures, FollowTheSchema)
{
    const QString schema = ruvexa::BuildSourceDir() + QStringLiteral("/platform/reportkit/schema/report.rng");
    for (const char* name : {"band.frf", "merge.frf", "gen4.fr3"}) {
        QProcess lint;
        // Needs xmllint on the search path. If it cannot be started, waitForFinished returns false
        // and the test stops there; otherwise a non-zero exit code means the file breaks the
        // schema, and the error output says where.
        lint.start(QStringLiteral("xmllint"),
                   {QStringLiteral("--noout"), QStringLiteral("--relaxng"), schema, dataFile(name)});
        ASSERT_TRUE(lint.waitForFinished(60000)) << name;
        EXPECT_EQ(lint.exitCode(), 0) << name << lint.readAllStandardError().toStdString();
    }
}

// Copied settings go over to another report: background and options.
TEST_F(OperationsFixture, CopiedSettingsArePastedIntoAnotherReport)
{
    const QByteArray background(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report xmlns=\"urn:reportkit:1\">"
        "<page name=\"Logo\"><memo name=\"Firma\" w=\"50\" h=\"5\">Firma</memo></page></report>");
    // The source has Logo set to "N" and a background; the target has "J" and none. Both
    // differences have to be gone after pasting.
    addRow(1395, QStringLiteral("Quelle"), 2, fixture("band.frf"),
           QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Mit Logo;\"N\";\"\";\r\n"), background);
    addRow(1396, QStringLiteral("Ziel"), 2, fixture("band.frf"),
           QStringLiteral("Typ;Name;Text;Wert;Notiz;Format\r\n1;Logo;Mit Logo;\"J\";\"\";\r\n"));
    // The source is named by its id, as the catalogue stands on the target added last.
    EXPECT_TRUE(designer->CopySettings(1395));
    designer->PasteSettings(1396, true, true);
    ASSERT_TRUE(designer->LocateId(1396));
    EXPECT_TRUE(designer->Reports()
                    ->FieldByName(QStringLiteral("OPTIONS"))
                    ->AsString()
                    .contains(QStringLiteral("1;Logo;Mit Logo;\"N\"")));
    EXPECT_EQ(objectPaths(ReportTemplate::fromXml(blob(designer->Reports(), "HINTERGRUND"))),
              QStringList{"Logo//Firma"});
}

// The background in the designer until it has one page, then stored with OK; "Änderungen verwerfen"
// keeps the stored background.
TEST_F(OperationsFixture, BackgroundIsDesignedUntilValid)
{
    const QByteArray twoPages("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report xmlns=\"urn:reportkit:1\">"
                              "<page name=\"Logo\"><memo name=\"Firma\" w=\"50\" h=\"5\">Firma</memo></page>"
                              "<page name=\"Zuviel\"/></report>");
    addRow(1410, QStringLiteral("Logo"), 2, fixture("band.frf"), kNoValue, twoPages);
    // Discarding runs first and leaves both pages stored, so the OK round starts from the same
    // background.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        boxes.clear();
        int round = 0;
        inDesigner = [&](TReportDesigner& d) {
            // the first round leaves both pages, the second removes the extra one
            if (++round == 2) {
                // Page index 1 is the second page, "Zuviel"; no band or object is selected, so the
                // deletion takes the whole page.
                d.Select({1, -1, -1});
                d.DeleteSelected();
            }
        };
        nameOk = ok;
        designer->EditBackground();
        // One message and two rounds: the two-page result of the first was refused and the
        // designer opened again.
        EXPECT_EQ(round, 2);
        EXPECT_EQ(boxes, QStringList{"Hintergrundreports darf nur eine Seite enthalten!"});
        const ReportTemplate stored = ReportTemplate::fromXml(blob(designer->Reports(), "HINTERGRUND"));
        // Discarding keeps the two stored pages although the designer ended with one; OK stores
        // the one.
        EXPECT_EQ(stored.pages.size(), ok ? 1u : 2u);
        EXPECT_EQ(blob(designer->Reports(), "REPORT"), fixture("band.frf"));
    }
}

// An inheriting template is designed with its own script; in "Debug Modus" with the scripts of its base
// merged in, as it prints.
TEST_F(OperationsFixture, DesignShowsTheOwnScriptUnlessDebugging)
{
    const QByteArray base("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report xmlns=\"urn:reportkit:1\">"
                          "<script>procedure Basis;\nbegin\nend;\n\nbegin\nend.</script>"
                          "<page name=\"Page1\"/></report>");
    // The child has a script but no pages of its own and names its base by key.
    const QByteArray child("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report xmlns=\"urn:reportkit:1\" "
                           "inherits=\"1420\"><script>procedure Kind;\nbegin\nend;\n\nbegin\nend.</script>"
                           "</report>");
    addRow(1420, QStringLiteral("Basis"), 4, base);
    // Inserted directly because addRow leaves the base key Null, and this row has to point to
    // 1420.
    insertRow(db(), {1421, QStringLiteral("Kind"), 7, 110, QStringLiteral("DATEN"), 0, 4, 1420, kNoValue,
                     QStringLiteral("J"), kNoValue, kNoValue, child, kNoValue, kNoValue});
    stand(1421);
    QString shown;
    inDesigner = [&](TReportDesigner& d) { shown = d.Template().script; };
    // The first two rounds only look at the script; discarding keeps the merged one from being
    // stored.
    nameOk = false;
    designer->ChangeReport(1421);
    EXPECT_EQ(shown, ReportTemplate::fromXml(child).script);
    // The switch is shared by the whole program, so it is set for this one call and taken back
    // before anything else runs.
    TDMREPEngineBasis::ScriptDebugMode() = true;
    designer->ChangeReport(1421);
    TDMREPEngineBasis::ScriptDebugMode() = false;
    EXPECT_TRUE(shown.contains(QStringLiteral("procedure Basis"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("procedure Kind"))) << shown.toStdString();
    // written back, the template still inherits from its base
    nameOk = true;
    designer->ChangeReport(1421);
    EXPECT_EQ(current().inherits, "1420");
    // Only the child's own script is in the row, so the base procedures have not been copied into
    // it.
    EXPECT_EQ(current().script, ReportTemplate::fromXml(child).script);
}
