// The measurement listing: its conditions, the measurements it lists on a real database, and the
// control file parsed by python3's csv module.
#include "appliances/wizards/WizardMessung.h"
#include "appliances/tests/ApplianceWizardSupport.h"
#include "appliances/wizards/DatenWZMessung.h"

#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <functional>

using namespace appliancewizardtest;

namespace {

// Checks the measurement listing in three stages: the condition texts built from the controls, the
// ids the listing then holds, and the control file exported from it. An export test goes through
// open(), select(), markColumns() and exportTo() in this order, because the exported columns are
// fields of the report's TAMaster. parsed() reads the file in a separate process, so quoting and
// separators are judged by a parser that shares no code with the writer. The options the export
// depends on are set before each test, and single tests change them later.
class WizardMessungTest : public ApplianceWizardFixture
{
protected:
    void SetUp() override
    {
        // The options follow the base SetUp so that nothing it prepares can overwrite them. 118 is
        // the field separator and 153 the Betriebsnummer; a value other than 0 keeps the export
        // from asking whether to go on without one.
        ApplianceWizardFixture::SetUp();
        SetOptionDirect(153, 4711);
        SetOptionDirect(118, s(";"));
        SetOptionDirect(119, s("(Return)"));
    }
    TWIZMessung* open()
    {
        auto* w = openWizard<TWIZMessung>(messungSelect());
        listenToModule(reportOf(w));
        // The page starts without a start date and with today as end date. Fixed dates keep the
        // expected condition text and the listed ids independent of the day the test runs.
        w->EDVonDatum->SetDate(QDate(2026, 1, 1));
        w->EDBisDatum->SetDate(QDate(2026, 12, 31));
        return w;
    }
    // A message box during the selection counts as a failure, so boxes is still empty when an
    // export follows and then holds just the export's own messages.
    QList<int> select(TWIZMessung* w)
    {
        w->StartForReport(1);
        w->PM->SetActivePage(w->TSListe);
        EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(u'\n'));
        return reportOf(w)->ids();
    }
    // The listing's exported columns: tag 1 and visible; LEER stays visible without the tag.
    static void markColumns(TWIZMessung* w)
    {
        TZPDataSet* master = reportOf(w)->TAMaster;
        // ID loses its tag but not its visibility, while EM_CO2 below keeps its tag and is hidden.
        // Neither turns up in the expected header, so each of the two requirements is tested on
        // its own.
        for (data::Field* f : master->Fields())
            f->SetTag(f->FieldName() == u"LEER" || f->FieldName() == u"ID" ? 0 : 1);
        master->FieldByName(s("EM_CO2"))->SetVisible(false);
    }
    // The rows of the file as python3's csv module reads them.
    static QList<QStringList> parsed(const QString& file)
    {
        QProcess python;
        // newline='' leaves line breaks to the csv module, so a break inside a quoted value would
        // survive in its cell. json.dumps escapes characters outside ASCII, so umlauts reach Qt
        // whatever encoding the console uses.
        const char* script = "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                             "    rows = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
                             "print(json.dumps(rows))\n";
        python.start(s("/usr/bin/python3"), {s("-c"), QString::fromLatin1(script), file});
        // If python fails or runs out of time, the JSON is invalid and the result an empty list;
        // the caller's check of the row count then fails as well.
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QList<QStringList> rows;
        for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << cell.toString();
            rows << cells;
        }
        return rows;
    }
    QString exportTo(TWIZMessung* w, const QString& name)
    {
        const QString file = registryDir.filePath(name);
        // The lambda replaces the save dialog and holds the name by value, since it stays in the
        // page after this function has returned. The path is returned whether or not a file was
        // written, so callers check that themselves.
        w->AskFileName = [file] { return file; };
        w->FRGridBtnAsciiClick();
        return file;
    }
};

// The conditions are compared as a whole list, so their order is part of the expectation.
struct MessungCase
{
    const char* name;
    std::function<void(TWIZMessung&)> set;
    QStringList conditions;
};

TEST_F(WizardMessungTest, ConditionTextsFollowTheControls)
{
    const QString dates = s("(E.DATUM>='01.01.2026' and E.DATUM<='31.12.2026')");
    // The bounds are strict: a flue-gas temperature of 10 or a CO2 of 25 is already implausible,
    // 10.5 and 24.9 are not.
    const QStringList plausible{s("E.EM_ABGASTEMP > 10"), s("E.EM_CO2 > 0"), s("E.EM_CO2 < 25")};
    const MessungCase cases[] = {
        {"initial states", [](TWIZMessung&) {}, QStringList{dates} + plausible},
        {"appliance parts in their order",
         [](TWIZMessung& w) {
             // Fuel, test and year parts end up in one bracketed condition joined by AND, which
             // stands before the dates. The blank in " 1950" is dropped, and 2100 is the untouched
             // upper year.
             for (QCheckBox* b : {w.CBFest, w.CBOel, w.CBGas})
                 b->setChecked(false);
             for (QCheckBox* b : {w.CBPruefbar, w.CBEigen, w.CBPruefpflichtig, w.CBBaujahr})
                 b->setChecked(true);
             w.EDVonBaujahr->setText(s(" 1950"));
             w.CBPlausibel->setChecked(false);
         },
         {s("((F.BRENNSTOFFART<>'F') AND (F.BRENNSTOFFART<>'Ö') AND (F.BRENNSTOFFART<>'G') AND (F.Pruefbar='J') AND "
            "(F.Eigenpruefung='J') AND (F.Pruefpflicht='J') AND (F.W_BAUJAHR>=1950 AND F.W_BAUJAHR<=2100))"),
          dates}},
        {"a year that is no number is left out",
         [](TWIZMessung& w) {
             w.CBBaujahr->setChecked(true);
             // The years stand unquoted in the condition, so text that is no number would become
             // part of the SQL. The whole year range is left out, and with no other appliance part
             // the bracketed condition disappears too.
             w.EDBisBaujahr->setText(s("2100) OR (1=1"));
             w.CBPlausibel->setChecked(false);
         },
         {dates}},
        {"no start date, occasion with an apostrophe, examiner by its shown text, list type 1",
         [](TWIZMessung& w) {
             // A null start date leaves just the upper bound. The examiner is looked up by the
             // complete shown text and enters the condition as his number 8301.
             w.EDVonDatum->SetDate(QDate());
             w.CBPlausibel->setChecked(false);
             w.EDAnlass->SetText(s("E'F"));
             w.EDPruefer->SetText(s("EP - Ing. Eva Prüf"));
             w.RGListentyp->SetItemIndex(1);
         },
         {s("(E.DATUM<='31.12.2026')"), s("(E.ANLASS='E''F')"), s("(E.PRUEFER='8301')"),
          s("(F.ParteiID=OB.ParteiID)")}},
        {"an unknown examiner, list type 2",
         [](TWIZMessung& w) {
             w.CBPlausibel->setChecked(false);
             // "EP" is only the beginning of a shown text. It finds no examiner, and the condition
             // is left out instead of one that matches nothing. In the party text AND binds
             // tighter than OR, so it means equal parties or both NULL.
             w.EDPruefer->SetText(s("EP"));
             w.RGListentyp->SetItemIndex(2);
         },
         {dates, s("(F.ParteiID=OB.ParteiID OR OB.ParteiID IS NULL AND F.ParteiID IS NULL)")}},
    };
    for (const MessungCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWIZMessung* w = open();
        c.set(*w);
        // Clears what opening the page and setting the controls may have left, so the texts
        // compared come from this build.
        w->FLTMaster->ClearConditions();
        toModule.clear();
        w->BuildFilter();
        EXPECT_EQ(conditionTexts(*w->FLTMaster), c.conditions);
        ASSERT_FALSE(selections48().isEmpty());
        EXPECT_EQ(selections48().last(), (QVariantList{5, 1}));
    }
}

TEST_F(WizardMessungTest, InitialStates)
{
    // Not opened through open(), which would overwrite both dates checked here.
    auto* w = openWizard<TWIZMessung>(messungSelect());
    EXPECT_TRUE(w->EDVonDatum->Date().isNull()) << "no start date";
    EXPECT_EQ(w->EDBisDatum->Date(), QDate::currentDate());
    for (QCheckBox* b : {w->CBOel, w->CBFest, w->CBGas, w->CBPlausibel})
        EXPECT_TRUE(b->isChecked()) << qPrintable(b->objectName());
    for (QCheckBox* b : {w->CBEigen, w->CBPruefbar, w->CBPruefpflichtig, w->CBBaujahr})
        EXPECT_FALSE(b->isChecked()) << qPrintable(b->objectName());
    EXPECT_NE(dynamic_cast<TDMWZMessung*>(w->LookupModule), nullptr);
    EXPECT_EQ(w->SRAdrBuch->DataSet(), dynamic_cast<TDMWZMessung*>(w->LookupModule)->TAAdrbuch);
}

TEST_F(WizardMessungTest, ExaminersShowDesignationAndName)
{
    TDMWZMessung* lookup = CreateDataModule<TDMWZMessung>();
    // Takes over the raw pointer, so the module is also deleted when the ASSERT below leaves the
    // test early.
    std::unique_ptr<TDMWZMessung> owner(lookup);
    lookup->TAAdrbuch->Open();
    ASSERT_FALSE(lookup->TAAdrbuch->Eof());
    // The same text selects examiner 8301 in the condition cases; a change of the display format
    // has to be made in both places.
    EXPECT_EQ(lookup->TAAdrbuch->FieldByName(s("ANZEIGE"))->AsString(), s("EP - Ing. Eva Prüf"));
}

TEST_F(WizardMessungTest, ListedMeasurementsOnTheDatabase)
{
    EXPECT_EQ(select(open()), (QList<int>{8401, 8402, 8403})) << "in range and plausible (10.5 and 24.9 are)";
    {
        TWIZMessung* w = open();
        w->CBPlausibel->setChecked(false);
        // 8405 and 8406 come in as soon as the box is off, so it was the plausibility conditions
        // alone that kept them out.
        EXPECT_EQ(select(w), (QList<int>{8401, 8402, 8403, 8405, 8406}));
    }
    {
        TWIZMessung* w = open();
        w->CBFest->setChecked(false);
        EXPECT_EQ(select(w), (QList<int>{8402, 8403})) << "unticking Fest leaves out kind F";
    }
    {
        TWIZMessung* w = open();
        for (QCheckBox* b : {w->CBFest, w->CBOel, w->CBGas})
            b->setChecked(false);
        // The boxes only exclude F, Ö and G, so a measurement of another kind would still be
        // listed; the empty result also says that the test data has none in range and plausible.
        EXPECT_TRUE(select(w).isEmpty());
    }
}

TEST_F(WizardMessungTest, ControlFileAsOutsideProgramsReadIt)
{
    TWIZMessung* w = open();
    ASSERT_EQ(select(w), (QList<int>{8401, 8402, 8403}));
    markColumns(w);
    const QString file = exportTo(w, s("Steuer.csv"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(boxes, QStringList{s("Die Steuerdatei wurde erstellt")});

    const QList<QStringList> rows = parsed(file);
    // The header and one row for each of the three measurements; an unquoted line break in a value
    // would add rows.
    ASSERT_EQ(rows.size(), 4) << "no line break inside a row";
    // 13 names, the LEER column and the rest after the last separator make 15 cells. NAME2 and HNR
    // occur twice because different fields may share an export name.
    EXPECT_EQ(rows[0], (QStringList{s("KUNDENNR"), s("KESSELNR"), s("BRENNSTOFFTYP"), s("BRENNSTOFFKENNUNG"),
                                    s("BRENNSTOFFART"), s("STANDORT"), s("ANLASS"), s("AT"), s("DATUM"), s("NAME2"),
                                    s("NAME2"), s("HNR"), s("HNR"), QString(), QString()}))
        << "the quoted empty extra column, then the empty rest after the last separator";
    // Cells are addressed by position, since the repeated names rule out a lookup by header.
    const int fuel = 2, kind = 4, lage = 5, anlass = 6;
    EXPECT_EQ(rows[1][fuel], s("102")) << "fuel type HS";
    EXPECT_EQ(rows[2][fuel], s("204")) << "text HS under another type";
    EXPECT_EQ(rows[3][fuel], s("Heizöl"));
    EXPECT_EQ(rows[1][kind], s("1"));
    EXPECT_EQ(rows[2][kind], s("3"));
    EXPECT_EQ(rows[3][kind], s("2"));
    EXPECT_EQ(rows[1][lage], s("Keller links"));
    EXPECT_EQ(rows[1][anlass], s("Der 'Test' Anlass"));
    for (const QStringList& row : rows) {
        ASSERT_EQ(row.size(), 15);
        EXPECT_EQ(row[13], QString()) << "the empty extra column";
    }
    // The extra column is quoted and every value ends with the separator.
    QFile raw(file);
    // The parser strips the quotes, so an empty quoted cell and an empty unquoted one look alike
    // in rows. Only the raw header line shows the difference.
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readLine().trimmed().endsWith("\"HNR\";\"\";"));
}

TEST_F(WizardMessungTest, NoFileWithoutSeparatorOrWithoutYes)
{
    TWIZMessung* w = open();
    select(w);
    markColumns(w);
    // Changed after the page was opened and the listing filled: the export has to read the
    // separator when the button is clicked.
    SetOptionDirect(118, QString());
    const QString noSeparator = exportTo(w, s("a.csv"));
    EXPECT_FALSE(QFile::exists(noSeparator));
    EXPECT_EQ(boxes, QStringList{s("Kein Feld-Trennzeichen angegeben")});

    SetOptionDirect(118, s(";"));
    // With the separator back, 0 counts as no Betriebsnummer and brings up the question, which is
    // answered with No here.
    SetOptionDirect(153, 0);
    QString asked;
    SetMessageDlgFunction([&asked](const QString& text, TMsgDlgType, int buttons) {
        asked = text;
        EXPECT_EQ(buttons, mbYes | mbNo);
        return int(mrNo);
    });
    bool fileAsked = false;
    w->AskFileName = [&fileAsked] {
        fileAsked = true;
        return QString();
    };
    w->FRGridBtnAsciiClick();
    EXPECT_FALSE(fileAsked) << "No ends before the save dialog";
    EXPECT_EQ(asked, s("Keine Betriebsnummer angegeben !\n\rDie Betriebsnummer kann unter "
                       "\"Extras/Optionen/Programmoptionen/Messung\" eingegeben werden !\n\r\n\r"
                       "Soll die Datei ohne Betriebsnummer erstellt werden ?"));

    // Yes lets the export go on without the number. This also replaces the function above that
    // refers to a local variable of this test.
    SetMessageDlgFunction([](const QString&, TMsgDlgType, int) { return int(mrYes); });
    const QString withYes = exportTo(w, s("b.csv"));
    EXPECT_TRUE(QFile::exists(withYes));
}

TEST_F(WizardMessungTest, ColumnNamesAndFuelCodes)
{
    // Names without a mapping come back unchanged, such as MESSGDATUM.
    const std::pair<const char*, const char*> names[] = {
        {"feuerstaette", "KESSELNR"}, {"PARTEINAME3", "NAME2"}, {"HNR", "HNR"},     {"EM_DRUCK", "ZUG"},
        {"Heizflaeche", "HEIZFLÄCHEREIN"}, {"MESSGDATUM", "MESSGDATUM"}, {"GEMEINDENR", "GEMEINDENR"}};
    for (const auto& [from, to] : names)
        EXPECT_EQ(TWIZMessung::ExportColumnName(s(from)), s(to)) << from;
    // A known fuel type decides, whatever the text says: EG with "Holz" gives 301. The unknown
    // "eg" falls back to the text and gives 101, and if neither is known the text itself is
    // returned.
    EXPECT_EQ(TWIZMessung::FuelCode(s("EG"), s("Holz")), s("301"));
    EXPECT_EQ(TWIZMessung::FuelCode(s("eg"), s("Holz")), s("101")) << "codes compare exactly";
    EXPECT_EQ(TWIZMessung::FuelCode(QString(), s("St.Gas")), s("302"));
    EXPECT_EQ(TWIZMessung::FuelCode(QString(), s("pellets")), s("pellets"));
    EXPECT_EQ(TWIZMessung::FuelKindCode(s("?")), s("?"));
}

} // namespace
