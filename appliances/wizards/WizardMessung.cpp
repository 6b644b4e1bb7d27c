/*
 * Builds the measurement page of the selection wizard, turns its controls into SQL conditions on
 * FLTMaster and exports the report's rows to a file. BuildFilter extends what the base class has
 * set up. The export starts at BtnAscii, goes through FRGridBtnAsciiClick, which asks for a file
 * name, and hands the report's master source to AsciiWriter; the writer calls back for each header
 * and value, and there the renaming and coding take place. The examiner list comes from the module
 * made in CreateLookupModule and reaches the page through SRAdrBuch.
 */
#include "appliances/wizards/WizardMessung.h"

#include "appliances/wizards/DatenWZMessung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMWZBasis.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WizardParts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Option numbers read by the export: the first through GetOptionInt, the two separators through
// GetOptionStr.
constexpr int OPT_RD_BETRIEB_NR = 153;
constexpr int OPT_WINWORD_FELD_TRENNZEICHEN = 118;
constexpr int OPT_WINWORD_SATZ_TRENNZEICHEN = 119;

// Names the control as it is created, because data sources are bound by object name. The parent
// takes ownership, so the members stay plain pointers.
template <class T> T* messungControl(const QString& name, QWidget* parent)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

QCheckBox* messungCheck(const QString& name, const QString& caption, bool ticked, QWidget* parent)
{
    auto* box = new TZPCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(ticked);
    return box;
}

// An empty text stands for no date, which BuildFilter passes on as an open bound; 5 March 2024
// becomes "05.03.2024".
QString messungDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// One row of the header table, searched from the top by ExportColumnName.
struct Rename
{
    // Compared without regard to case, so "UebernahmeVERLUST" also matches a name in capitals.
    const char* column;
    // Read as UTF-8, since headers such as "HEIZFLÄCHEREIN" hold umlauts.
    const char* header;
};

// The names the outside evaluation programs read; the first matching row wins.
const Rename kRenames[] = {
    {"FEUERSTAETTE", "KESSELNR"},
    {"OBJEKT", "KUNDENNR"},
    {"PARTEITITEL", "TITEL"},
    {"PARTEIVORNAME", "VORNAME"},
    {"PARTEINAME1", "NAME1"},
    {"PARTEINAME2", "NAME2"},
    {"PARTEINAME3", "NAME2"},
    {"PARTEISTRASSE", "STRASSE"},
    {"PARTEIHNR", "HNR"},
    {"PARTEIHNRTXT", "HNRZUSATZ"},
    {"PARTEIPLZ", "PLZ"},
    {"PARTEIORT", "ORT"},
    {"HNR", "HNR"},
    {"PRUEFINTERVALL", "INTERVALL"},
    {"W_LAGE", "STANDORT"},
    {"BRENNSTOFF", "BRENNSTOFFTYP"},
    {"BRENNSTOFFTYP", "BRENNSTOFFKENNUNG"},
    {"W_TYPE", "KESSELTYPE"},
    {"V_TYPE", "BRENNERTYPE"},
    {"W_BAUJAHR", "BAUJAHR"},
    {"EM_ABGASTEMP", "AT"},
    {"EM_HEIZRAUMTEMP", "VT"},
    {"EM_H2OTEMP", "WTT"},
    {"EM_CO2", "CO2"},
    {"EM_O2", "O2"},
    {"EM_CO", "CO"},
    {"EM_NOX", "NOX"},
    {"EM_COUNVERD", "COUNVERD"},
    {"EM_NOUNVERD", "NOUNVERD"},
    {"EM_RUSSZAHL", "RUSSZAHL"},
    {"EM_STAUBGEHALT", "STAUB"},
    {"EM_DRUCK", "ZUG"},
    {"UebernahmeVERLUST", "VERLUST"},
    {"O2_BEZUG", "BEZUGO2"},
    {"OelVorhanden", "OELDERIVATE"},
    {"VORNAME", "Bes_VORNAME"},
    {"NAME1", "Bes_NAME1"},
    {"NAME2", "Bes_NAME2"},
    {"NAME3", "Bes_NAME3"},
    {"ANREDE", "Bes_ANREDE"},
    {"TITEL", "Bes_TITEL"},
    {"STRASSE", "Bes_STRASSE"},
    {"HNRTXT", "Bes_HNRZUSATZ"},
    {"PLZ", "Bes_PLZ"},
    {"ORT", "Bes_ORT"},
    {"BELUEFTUNG", "LUFTZUFUHROK"},
    {"SCHIKANE", "VERBOK"},
    {"ENTLUEFTUNG", "VENTILATORVORH"},
    {"EXPLKLAPPE", "ZUGREGLEROK"},
    {"RAUCHGASKLAPPE", "ABGASKLAPPEOK"},
    {"HEIZFLAECHE", "HEIZFLÄCHEREIN"},
    {"ROST", "ROSTOK"},
    {"STROEMUNG", "BRENNSTOFFLAGERUNGOK"},
    {"MANGELVORHANDEN", "SONSTMÄNGEL"},
    {"MANGELFRIST", "MÄNGELFRIST"},
    {"MESSGZWECK", "MESSGFABRIKAT"},
    {"MESSGNAME", "MESSGTYPE"},
    {"MESSGPRUEFSTELLE", "MESSGKALIBRIERSTELLE"},
    {"MESSGDATUM", "MESSGDATUM"},
};

// A fuel text and its numeric code. FuelCode reads both as Latin-1, which is enough only while the
// entries stay plain ASCII.
struct Code
{
    const char* text;
    const char* code;
};

// Searched before kFuelTextCodes. The same text can have another code there: "HS" gives 102 as a
// fuel type but 204 as a fuel text, so the two tables can't be merged.
const Code kFuelTypeCodes[] = {{"EG", "301"}, {"OH", "201"}, {"SH", "101"}, {"PL", "103"}, {"HS", "102"},
                               {"KK", "105"}, {"HL", "202"}, {"FL", "302"}, {"BG", "303"}, {"EK", "110"}};

// Reached only when the fuel type has no code. The match is exact, including case and the dot in
// "Fl.Gas".
const Code kFuelTextCodes[] = {{"Erdgas", "301"},     {"Fl.Gas", "302"},        {"St.Gas", "302"},
                               {"HEL", "201"},        {"HL", "202"},            {"HM", "203"},
                               {"HS", "204"},         {"Holz", "101"},          {"Hackschnitzel", "102"},
                               {"Pellets", "103"},    {"Koks", "104"},          {"Kohle", "105"},
                               {"Brikett", "106"},    {"Braunkohle", "107"},    {"Steinkohle", "108"},
                               {"Stroh", "109"}};

} // namespace

// Creates the page's controls, then sets up the inherited writer and page order. The starting
// values are the default selection: all three fuels, plausible readings only, no start date and
// today as the end date.
TWIZMessung::TWIZMessung(QWidget* owner, const QString& name) : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Listung Messungen"));
    TSMessung = AddPage(QStringLiteral("TSMessung"));
    auto* page = new QVBoxLayout(TSMessung);
    auto* title = new QLabel(QStringLiteral("Messung"), TSMessung);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    page->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("Selektieren Sie hier, welche Messungen ausgelistet werden sollen."),
                            TSMessung);
    hint->setWordWrap(true);
    page->addWidget(hint);

    auto* body = new QWidget(TSMessung);
    body->setObjectName(QStringLiteral("PAMessung"));
    page->addWidget(body, 1);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    // Controls on the same grid line use row unchanged; the last one on the line raises it.
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Auflistung folgender Feuerungstypen:"), body), row++, 0, 1, 3);
    auto* fuels = new QHBoxLayout;
    CBOel = messungCheck(QStringLiteral("CBOel"), QStringLiteral("Öl"), true, body);
    CBFest = messungCheck(QStringLiteral("CBFest"), QStringLiteral("Fest"), true, body);
    CBGas = messungCheck(QStringLiteral("CBGas"), QStringLiteral("Gas"), true, body);
    for (QCheckBox* box : {CBOel, CBFest, CBGas})
        fuels->addWidget(box);
    fuels->addStretch(1);
    grid->addLayout(fuels, row++, 0, 1, 3);
    CBEigen = messungCheck(QStringLiteral("CBEigen"), QStringLiteral("Nur Eigenprüfungen"), false, body);
    CBPruefbar = messungCheck(QStringLiteral("CBPruefbar"), QStringLiteral("Nur prüfbare Feuerstätten"), false, body);
    CBPruefpflichtig = messungCheck(QStringLiteral("CBPruefpflichtig"),
                                    QStringLiteral("Nur prüfpflichtige Feuerstätten"), false, body);
    for (QCheckBox* box : {CBEigen, CBPruefbar, CBPruefpflichtig})
        grid->addWidget(box, row++, 0, 1, 3);
    CBBaujahr =
        messungCheck(QStringLiteral("CBBaujahr"), QStringLiteral("Feuerstätten zwischen Baujahr"), false, body);
    EDVonBaujahr = messungControl<TZPEdit>(QStringLiteral("EDVonBaujahr"), body);
    EDVonBaujahr->setText(QStringLiteral("1900"));
    EDBisBaujahr = messungControl<TZPEdit>(QStringLiteral("EDBisBaujahr"), body);
    EDBisBaujahr->setText(QStringLiteral("2100"));
    grid->addWidget(CBBaujahr, row, 0);
    grid->addWidget(EDVonBaujahr, row, 1);
    grid->addWidget(EDBisBaujahr, row++, 2);
    EDVonDatum = messungControl<TZPDateEdit>(QStringLiteral("EDVonDatum"), body);
    // The start date is left blank rather than set to today, so BuildFilter gets an empty lower
    // bound until the user enters one.
    EDVonDatum->SetDefaultToday(false);
    EDVonDatum->SetDate(QDate());
    EDBisDatum = messungControl<TZPDateEdit>(QStringLiteral("EDBisDatum"), body);
    EDBisDatum->SetDate(QDate::currentDate());
    grid->addWidget(new QLabel(QStringLiteral("Messungen von Datum:"), body), row, 0);
    grid->addWidget(EDVonDatum, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Messungen bis Datum:"), body), row, 0);
    grid->addWidget(EDBisDatum, row++, 1);
    CBPlausibel = messungCheck(QStringLiteral("CBPlausibel"),
                               QStringLiteral("Nur Messungen mit plausiblen Messwerten"), true, body);
    grid->addWidget(CBPlausibel, row++, 0, 1, 3);

    // The binding by name is exact: the source's name must match the module's "TAAdrbuch".
    SRAdrBuch = messungControl<TZPDataSource>(QStringLiteral("SRAdrbuch"), this);
    EDAnlass = messungControl<TZPLookupEdit>(QStringLiteral("EDAnlass"), body);
    EDAnlass->SetLookupSource(SREingabe);
    EDAnlass->SetLookupField(QStringLiteral("WERT"));
    EDAnlass->setToolTip(QStringLiteral("Anlass der Messung (zB: EEF)"));
    EDPruefer = messungControl<TZPLookupEdit>(QStringLiteral("EDPruefer"), body);
    EDPruefer->SetLookupSource(SRAdrBuch);
    // BuildFilter compares the edit's text with this same field to find the examiner's ID, so the
    // two must name the same column.
    EDPruefer->SetLookupField(QStringLiteral("ANZEIGE"));
    grid->addWidget(new QLabel(QStringLiteral("Anlass"), body), row, 0);
    grid->addWidget(EDAnlass, row++, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Prüfer:"), body), row, 0);
    grid->addWidget(EDPruefer, row++, 1, 1, 2);
    grid->setRowStretch(row, 1);
    auto* footer = new QLabel(QStringLiteral("Es werden nur jene Messungen ausgelistet, die den hier eingestellten "
                                             "Filterkriterien entspricht. "),
                              TSMessung);
    footer->setWordWrap(true);
    page->addWidget(footer);

    BtnAscii = messungControl<TZPBitBtn>(QStringLiteral("BtnAscii"), PABottom);
    BtnAscii->setText(QStringLiteral("Steuerdatei"));
    BtnAscii->setToolTip(QStringLiteral("Steuerdatei erstellen"));
    // Position 0 puts the button ahead of those already in the bottom row.
    BottomLayout()->insertWidget(0, BtnAscii);
    connect(BtnAscii, &QPushButton::clicked, this, [this] { FRGridBtnAsciiClick(); });

    AsciiWriter->SetTextmarker(true);
    AsciiWriter->SetOnlyVisible(true);
    AsciiWriter->SetRemoveLF(true);
    AsciiWriter->SetZusatz(QString());
    AsciiWriter->SetZusatzName(QString());
    // Both callbacks go through virtual methods, so a derived wizard changes headers or values by
    // overriding them, without touching the writer.
    AsciiWriter->OnWriteFieldName = [this](data::Field* f, QString& n, bool& skip) {
        AsciiWriterWriteFieldName(f, n, skip);
    };
    AsciiWriter->OnWriteFieldData = [this](data::Field* f, QString& v, bool& skip) {
        AsciiWriterWriteFieldData(f, v, skip);
    };
    // Only the default: the member is public and may be replaced after construction, and the
    // export calls whatever it holds then.
    AskFileName = [this] { return SaveDialogFileName(); };

    // The list page stays last.
    PageControl->removeTab(PageControl->indexOf(TSListe));
    PageControl->addTab(TSListe, QStringLiteral("TSListe"));
    // Set after the list page has been moved, as taking out and adding tabs can change the current
    // page.
    PageControl->setCurrentWidget(TSBereich);
}

TWIZMessung::~TWIZMessung() = default;

// The wizard's own module type is needed here because it adds TAAdrbuch, which the examiner edit
// and BuildFilter use, to the object lookups.
void TWIZMessung::CreateLookupModule()
{
    LookupModule = ::CreateDataModule<TDMWZMessung>(this);
}

// The base class handles each page first; the entries for the occasion lookup are opened only when
// the measurement page comes up.
void TWIZMessung::PMPageEnter(QWidget* Page)
{
    TWIZObjekteAuswahl::PMPageEnter(Page);
    if (Page != TSMessung) return;
    // The cast gives null when there is no module or it lacks the interface; the page then opens
    // without this step.
    if (auto* lookup = dynamic_cast<IObjektLookup*>(LookupModule)) {
        try {
            lookup->OpenEingabe(5);
        } catch (const std::exception& e) {
            // The error is shown and ends here, so a failed lookup does not stop the page change.
            ShowError(e);
        }
    }
}

// Adds the page's conditions to FLTMaster after the base class has built its own. The SQL aliases
// F, E and OB must exist in the query that this filter belongs to.
void TWIZMessung::BuildFilter()
{
    TWIZObjekteAuswahl::BuildFilter();
    SendObjektSelection(5, 1);
    TZPFilter* f = FLTMaster;

    // An unticked fuel is excluded rather than a ticked one required, so kinds other than the
    // three stay listed while a box is off. With Gas off and CBPruefbar on the result is
    // ((F.BRENNSTOFFART<>'G') AND (F.Pruefbar='J')).
    QStringList parts;
    if (!CBFest->isChecked()) parts << QStringLiteral("(F.BRENNSTOFFART<>'F')");
    if (!CBOel->isChecked()) parts << QStringLiteral("(F.BRENNSTOFFART<>'Ö')");
    if (!CBGas->isChecked()) parts << QStringLiteral("(F.BRENNSTOFFART<>'G')");
    if (CBPruefbar->isChecked()) parts << QStringLiteral("(F.Pruefbar='J')");
    if (CBEigen->isChecked()) parts << QStringLiteral("(F.Eigenpruefung='J')");
    if (CBPruefpflichtig->isChecked()) parts << QStringLiteral("(F.Pruefpflicht='J')");
    if (CBBaujahr->isChecked()) {
        // The years go in as the numbers they parse to, never as typed text.
        const QString von = EDVonBaujahr->text().trimmed(), bis = EDBisBaujahr->text().trimmed();
        if (CheckFilterInteger(von) && CheckFilterInteger(bis))
            parts << QStringLiteral("(F.W_BAUJAHR>=") + QString::number(von.toLongLong()) +
                         QStringLiteral(" AND F.W_BAUJAHR<=") + QString::number(bis.toLongLong()) + u')';
    }
    // With the default boxes the list is empty and no condition is added, which avoids an empty
    // pair of parentheses in the SQL.
    if (!parts.isEmpty()) f->AddCondition(u'(' + parts.join(QStringLiteral(" AND ")) + u')');

    f->SetRangeCondition(QStringLiteral("E.DATUM"), messungDateText(EDVonDatum->Date()),
                         messungDateText(EDBisDatum->Date()));
    // The limits are strict: an exhaust temperature of 10 is left out and 10.5 stays, and CO2 must
    // lie between 0 and 25 without either end. In SQL a row with no value in one of these columns
    // fails the comparison and drops out too.
    if (CBPlausibel->isChecked()) {
        f->AddCondition(QStringLiteral("E.EM_ABGASTEMP > 10"));
        f->AddCondition(QStringLiteral("E.EM_CO2 > 0"));
        f->AddCondition(QStringLiteral("E.EM_CO2 < 25"));
    }
    // An empty edit means no restriction, not a search for an empty occasion.
    if (const QString anlass = EDAnlass->Text(); !anlass.isEmpty())
        f->SetEqualCondition(QStringLiteral("E.ANLASS"), anlass);
    if (const QString pruefer = EDPruefer->Text(); !pruefer.isEmpty()) {
        // The edit holds only the display text, while E.PRUEFER holds an ID. As ANZEIGE is
        // calculated in memory, the rows are walked to find the ID.
        if (TZPDataSet* adr = LookupDataSet(QStringLiteral("TAAdrbuch"))) {
            if (!adr->Active()) adr->Open();
            // Exactly the shown text; the examiner list stays on the found row.
            for (adr->First(); !adr->Eof(); adr->Next()) {
                // When two examiners share the same display text, the first row wins, because the
                // loop ends at the first match.
                if (adr->FieldByName(QStringLiteral("ANZEIGE"))->AsString() != pruefer) continue;
                f->SetEqualCondition(QStringLiteral("E.PRUEFER"), adr->FieldByName(QStringLiteral("ID"))->AsString());
                break;
            }
        }
    }
    // The condition has a name so that choosing list type 0 can take away what an earlier run
    // added.
    switch (RGListentyp->ItemIndex()) {
    case 0:
        f->RemoveCondition(QStringLiteral("LSTTyp"));
        break;
    case 1:
        f->AddNamedCondition(QStringLiteral("LSTTyp"), QStringLiteral("(F.ParteiID=OB.ParteiID)"));
        break;
    default:
        // AND binds tighter than OR, so this reads as equal parties, or both parties empty. The
        // second half is needed because NULL=NULL is not true in SQL.
        f->AddNamedCondition(QStringLiteral("LSTTyp"),
                             QStringLiteral("(F.ParteiID=OB.ParteiID OR OB.ParteiID IS NULL AND F.ParteiID IS NULL)"));
        break;
    }
}

// Makes a single pass and returns at the first match, so a result is not renamed again:
// "BRENNSTOFF" becomes "BRENNSTOFFTYP" and does not go on to "BRENNSTOFFKENNUNG". Names without a
// row pass through unchanged.
QString TWIZMessung::ExportColumnName(const QString& DisplayName)
{
    for (const Rename& r : kRenames)
        if (DisplayName.compare(QString::fromUtf8(r.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(r.header);
    return DisplayName;
}

// The type decides before the text: type "PL" with text "Holz" gives 103, while an unknown or
// empty type with "Holz" gives 101.
QString TWIZMessung::FuelCode(const QString& Brennstofftyp, const QString& Brennstoff)
{
    for (const Code& c : kFuelTypeCodes)
        if (Brennstofftyp == QLatin1String(c.text)) return QString::fromLatin1(c.code);
    for (const Code& c : kFuelTextCodes)
        if (Brennstoff == QLatin1String(c.text)) return QString::fromLatin1(c.code);
    // A fuel found in neither table is written as its plain text, so the column can hold words as
    // well as numbers.
    return Brennstoff;
}

QString TWIZMessung::FuelKindCode(const QString& Brennstoffart)
{
    if (Brennstoffart == u"F") return QStringLiteral("1");
    if (Brennstoffart == u"Ö") return QStringLiteral("2");
    if (Brennstoffart == u"G") return QStringLiteral("3");
    return Brennstoffart;
}

// Columns are exported only when their Tag is 1. The value callback makes the same test, and both
// must agree, or headers and values would no longer line up.
void TWIZMessung::AsciiWriterWriteFieldName(data::Field* Column, QString& Name, bool& Skip)
{
    if (Column->Tag() != 1) {
        Skip = true;
        return;
    }
    // Name comes in as the writer's column name and is replaced in place.
    Name = ExportColumnName(Name);
}

// Codes the two fuel columns and leaves every other value as the writer formatted it.
void TWIZMessung::AsciiWriterWriteFieldData(data::Field* Column, QString& Value, bool& Skip)
{
    if (Column->Tag() != 1) {
        Skip = true;
        return;
    }
    // Goes by the field name, not by the header, since the header of BRENNSTOFF has already been
    // changed to "BRENNSTOFFTYP" in the file.
    const QString name = Column->FieldName().toUpper();
    if (name == u"BRENNSTOFF") {
        // The type is read from the writer's data set, at the row it stands on. If there is no
        // data set or no such field it stays empty, and FuelCode goes by the text alone.
        QString typ;
        if (data::DataSet* ds = AsciiWriter->DataSet())
            if (data::Field* f = ds->FindField(QStringLiteral("BRENNSTOFFTYP"))) typ = f->AsString();
        Value = FuelCode(typ, Value);
    } else if (name == u"BRENNSTOFFART") {
        Value = FuelKindCode(Value);
    }
}

// Runs the save dialog and returns an empty string when it is cancelled, which the export takes as
// the sign to stop.
QString TWIZMessung::SaveDialogFileName()
{
    const QStringList filters = SaveDialog->nameFilters();
    // Set on each call, so the dialog opens in the configured folder even if the user went
    // elsewhere last time.
    SaveDialog->setDirectory(GetProgramSettingStr(QStringLiteral("DATEIEN")));
    // Preselects the second filter; the size test keeps the index valid when the dialog has fewer
    // than two.
    if (filters.size() > 1) SaveDialog->selectNameFilter(filters.at(1));
    if (SaveDialog->exec() != QDialog::Accepted) return QString();
    const QStringList files = SaveDialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

// Checks the business number, asks for the file, then runs the writer. Nothing is written until
// the user has confirmed a missing number and given a file name.
void TWIZMessung::FRGridBtnAsciiClick()
{
    int betriebNr = 0;
    try {
        betriebNr = GetOptionInt(OPT_RD_BETRIEB_NR);
    } catch (const std::exception&) {
        // A text that is no number counts as no business number.
        betriebNr = 0;
    }
    // The number only decides whether the question appears; it is not handed to the writer here. A
    // missing number is no obstacle once the user answers yes.
    if (betriebNr == 0) {
        const QString text = QStringLiteral("Keine Betriebsnummer angegeben !") + QStringLiteral("\n\r") +
                             QStringLiteral("Die Betriebsnummer kann unter \"Extras/Optionen/Programmoptionen/"
                                            "Messung\" eingegeben werden !") +
                             QStringLiteral("\n\r") + QStringLiteral("\n\r") +
                             QStringLiteral("Soll die Datei ohne Betriebsnummer erstellt werden ?");
        if (MessageDlg(text, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
    }
    // An unset function counts as a cancelled dialog instead of raising std::bad_function_call.
    const QString fileName = AskFileName ? AskFileName() : QString();
    if (fileName.isEmpty()) return;
    IReportModule* report = GetReportModule();
    if (!report) return;
    try {
        // Source, file name and separators have to be in place before Execute, which collects the
        // rows; SaveToFile comes after it.
        AsciiWriter->SetDataSource(report->ReportMasterSource());
        AsciiWriter->SetFilename(fileName);
        AsciiWriter->SetTrennFeld(GetOptionStr(OPT_WINWORD_FELD_TRENNZEICHEN));
        AsciiWriter->SetTrennSatz(GetOptionStr(OPT_WINWORD_SATZ_TRENNZEICHEN));
        AsciiWriter->Execute();
        AsciiWriter->SaveToFile();
    } catch (const ERuVexaError& e) {
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        // Leaves before the success message, so the user sees either the error or the
        // confirmation, not both.
        return;
    }
    MessageDlg(QStringLiteral("Die Steuerdatei wurde erstellt"), TMsgDlgType::Information, mbOK);
}
