/*
 * Turns the SELECT statements listed in a workbook into filled sheets of that same workbook.
 * OpenWorkbook activates ZPExcel and lets LoadQueries append the rows of the sheet "SQL" to
 * m_queries; RunQueries then hands each entry to runQuery, which sends it through TAMaster and
 * copies the records cell by cell. All queries of a run share TAMaster and the transaction Trans.
 * Cancel only sets m_cancel, which the loops test between queries and between records.
 */
#include "queries/DatenAbfragengenerator.h"

#include "components/files/ZPExcel.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/SqlVar.h"
#include "platform/office/Workbook.h"
#include "shell/search/FormParameter.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The value of a field as a workbook cell holds it: numbers as numbers, dates as German text.
QVariant cellValueOf(data::Field* field)
{
    const QVariant v = field->AsVariant();
    // A null stays an empty cell; without this test a numeric null would be written as 0.
    if (v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        // The cell takes every number as a double, so whole numbers beyond 2^53 can lose their
        // last digits.
        return v.toDouble();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    default:
        return field->AsString();
    }
}

// Columns count from 1, and 0 stands for a heading that was not found. "\r\n" comes first in the
// pattern so that such a line end splits once and not into an extra empty line. An empty cell
// gives one empty line, not an empty list.
QStringList cellLines(const office::Worksheet& sheet, int row, int column)
{
    if (column <= 0) return {};
    const QString text = sheet.Value(row, column).toString();
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

} // namespace

std::function<bool(TFOParameter& Dialog)> TDMAbfragengenerator::AskParameters = [](TFOParameter& Dialog) {
    return Dialog.ShowModal() == mrOk;
};

TDMAbfragengenerator::TDMAbfragengenerator(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMAbfragengenerator"));
    Trans = new TZPTransaction(this);
    Trans->setObjectName(QStringLiteral("Transaction"));
    ZPExcel = new TZPExcel(this);
    ZPExcel->setObjectName(QStringLiteral("ZPExcel"));
    SetTransaction(Trans);
}

TDMAbfragengenerator::~TDMAbfragengenerator() = default;

void TDMAbfragengenerator::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

bool TDMAbfragengenerator::OpenWorkbook(const QString& FileName, QStringList& Names)
{
    if (!QFileInfo(FileName).isFile()) return true;
    try {
        ZPExcel->SetFileName(FileName);
        if (ZPExcel->Active()) ZPExcel->SetActive(false);
        ZPExcel->SetActive(true);
        if (!ZPExcel->Active()) return false;
        LoadQueries();
        Names.clear();
        // Names is rebuilt from the whole list: after a file with two queries and another with
        // three it holds five names.
        for (const TExcelSQLQuery& q : m_queries) Names << q.Name;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TDMAbfragengenerator::LoadQueries()
{
    office::Workbook* book = ZPExcel->Workbook();
    if (!book) return;
    office::Worksheet* sheet = nullptr;
    for (int i = 0; i < book->SheetCount() && !sheet; ++i)
        if (book->Sheet(i)->Name() == QLatin1String("SQL")) sheet = book->Sheet(i);
    if (!sheet) return;
    int colTabelle = 0;
    int colSQL = 0;
    int colPAS = 0;
    // Headings are matched exactly, including case, so the columns may stand in any order. If a
    // heading occurs twice, the rightmost column counts.
    for (int c = 1; c <= sheet->LastColumn(); ++c) {
        const QString head = sheet->Value(1, c).toString();
        if (head == QLatin1String("Tabelle")) colTabelle = c;
        if (head == QLatin1String("SQL")) colSQL = c;
        if (head == QLatin1String("PAS")) colPAS = c;
    }
    if (colTabelle == 0 || colSQL == 0 || sheet->LastRow() <= 1) return;
    // The automation read the "PAS" column unconditionally: a sheet without it failed with this text.
    if (colPAS == 0) {
        MessageDlg(QStringLiteral("Tabellenblatt für die Abfrage (SQL) nicht gefunden!"), TMsgDlgType::Error, mbOK);
        return;
    }
    for (int row = 2; row <= sheet->LastRow(); ++row) {
        const QString name = sheet->Value(row, colTabelle).toString();
        // The first row without a name ends the list; rows below such a gap are not read.
        if (name.isEmpty()) break;
        m_queries << TExcelSQLQuery{name, cellLines(*sheet, row, colSQL), cellLines(*sheet, row, colPAS)};
    }
}

void TDMAbfragengenerator::runQuery(const TExcelSQLQuery& Query)
{
    // The workbook is not tested here: RunQueries has made sure that it exists before the first
    // call.
    office::Workbook* book = ZPExcel->Workbook();
    office::Worksheet* sheet = book->SheetByName(Query.Name);
    // Clearing a reused sheet keeps rows of an earlier, longer result from remaining below the new
    // ones.
    if (sheet)
        sheet->Clear();
    else
        sheet = book->AddSheetAfterFirst(Query.Name);

    m_currentName = Query.Name;
    TAMaster->Close();
    TAMaster->SetSelectSQL(Query.SQL.join(QLatin1Char('\n')));
    if (!Trans->Active()) Trans->StartTransaction();
    TAMaster->Prepare();
    fb::SqlVarList& params = TAMaster->Params();
    if (params.Count() > 0) {
        TFOParameter dialog;
        QList<QPair<int, QString>> inputs;
        for (int i = 0; i < params.Count(); ++i) {
            // The index is kept with the name because the dialog may take fewer inputs than the
            // statement has parameters.
            const TParameterInput input = ParameterInputOf(params[i].Name());
            if (dialog.AddParam(input.Type, input.Name, QString())) inputs << qMakePair(i, input.Name);
        }
        // Without OK only this query ends: its sheet stays empty and RunQueries goes on with the
        // next one.
        if (!AskParameters || !AskParameters(dialog)) return;
        for (const auto& [index, name] : inputs) params[index].SetAsString(dialog.Value(name));
    }
    TAMaster->Open();
    // Going to the last record first is meant to let RecordCount cover the whole result, which the
    // progress needs as its total.
    TAMaster->Last();
    const int count = TAMaster->RecordCount();
    const int fieldCount = TAMaster->FieldCount();
    for (int c = 0; c < fieldCount; ++c) sheet->SetValue(1, c + 1, TAMaster->Fields()[size_t(c)]->FieldName());
    int row = 1;
    // Row 1 holds the field names, so the first record goes to row 2 and is reported as 1. After a
    // cancel the rows written so far remain.
    for (TAMaster->First(); !TAMaster->Eof() && !m_cancel; TAMaster->Next()) {
        ++row;
        if (OnProgress) OnProgress(Query.Name, row - 1, count);
        // The progress lets the message loop run: the user may have cancelled meanwhile.
        if (m_cancel) break;
        for (int c = 0; c < fieldCount; ++c) sheet->SetValue(row, c + 1, cellValueOf(TAMaster->Fields()[size_t(c)]));
    }
    TAMaster->Close();
}

bool TDMAbfragengenerator::RunQueries()
{
    // A cancel from an earlier run must not stop this one. A cancelled run still saves the
    // workbook and returns true.
    m_cancel = false;
    try {
        if (!ZPExcel->Active()) ZPExcel->SetActive(true);
        if (!ZPExcel->Workbook()) throw office::WorkbookError(QStringLiteral("Keine Arbeitsmappe geöffnet"));
        for (const TExcelSQLQuery& query : m_queries) {
            if (m_cancel) break;
            runQuery(query);
        }
        // The saved workbook makes the spreadsheet program recalculate its formulas when it opens it:
        // the counterpart of refreshing all dependent content before showing.
        ZPExcel->SaveWorkbook();
        ZPExcel->SetVisible(true);
        return true;
    } catch (const std::exception&) {
        // An error inside runQuery can leave the data set open, as its own Close is then skipped.
        TAMaster->Close();
        MessageDlg(QStringLiteral("Fehler beim Ausführen der Abfragen"), TMsgDlgType::Error, mbOK);
        return false;
    }
}
