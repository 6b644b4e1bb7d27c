#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QXmlStreamAttributes>
#include <functional>
#include <memory>
#include <stdexcept>

// A spreadsheet workbook in memory, read from and written to .xlsx files: sheets in order, each a set
// of cells with a value (text, number, truth value) and, where the cell holds one, its formula with
// the value last computed. It stands in for the spreadsheet program the windows drove by automation.
// Saving an opened workbook rewrites only what changed (the sheets whose cells changed, the list of
// sheets, the shared texts): styles, column widths, merged cells, row heights, drawings, charts,
// pictures, defined names and every other part stay as they were, and each cell keeps its style.
// An old .xls workbook is written back in its own format the same way: only the records of changed
// cells and sheets are new. Formulas are not computed here: once cells changed, the saved workbook
// asks the spreadsheet program to compute them all when it opens the file (an .xlsx file holds no
// computed values of its formulas then; an .xls file keeps the old ones and asks so where it names
// the program version that computed them).
//
// Reading is guarded against hostile files: a file that is neither a zip archive nor an .xls is refused,
// a part that unpacks to more than 64 MB (all parts together 256 MB), sheets beyond 1,048,576 rows or
// 16,384 columns, more than 255 sheets and more than two million cells end the reading with an error.

namespace office {

class WorkbookError : public std::runtime_error
{
public:
    explicit WorkbookError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct Cell
{
    QVariant value;  // null for an empty cell; QString, double or bool
    QString formula; // without the leading "="; empty when the cell holds none
    int style = 0;   // the index of the cell's style in the opened file; kept when the value changes
};

// Writes a file as a whole or not at all: `write` fills a temporary file beside the target (false when
// it failed), which then replaces the target. Raises WorkbookError.
void WriteReplacing(const QString& fileName, const std::function<bool(const QString& tempName)>& write);

// The limits of a sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

struct SheetStore;

class Worksheet
{
public:
    explicit Worksheet(const QString& name) : m_name(name) {}

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // Rows and columns count from 1.
    Cell GetCell(int row, int column) const;
    QVariant Value(int row, int column) const { return GetCell(row, column).value; }
    // A null value with no formula empties the cell.
    void SetValue(int row, int column, const QVariant& value);
    void SetFormula(int row, int column, const QString& formula, const QVariant& cachedValue = {});
    // Empties every cell, also of its style; column widths, row heights and merged cells stay.
    void Clear();
    bool IsEmpty() const { return m_cells.isEmpty(); }
    int CellCount() const { return int(m_cells.size()); }

    // The used range: first and last row and column holding a cell; 0 for an empty sheet.
    int FirstRow() const;
    int LastRow() const;
    int FirstColumn() const;
    int LastColumn() const;

    // Every cell, for writing.
    const QHash<quint64, Cell>& Cells() const { return m_cells; }
    static quint64 Key(int row, int column) { return (quint64(row) << 32) | quint32(column); }

private:
    friend class Workbook;
    friend struct SheetStore;
    void CheckPosition(int row, int column) const;
    void Touch(quint64 key);

    QString m_name;
    QHash<quint64, Cell> m_cells;
    // What the opened file held and the workbook writes back as it was: the cells' styles, the XML
    // of cells not changed since (a formula cell's <f> element only, its computed value may be
    // stale), and the attributes of the rows (heights, styles, hidden).
    QHash<quint64, int> m_styles;
    QHash<quint64, QString> m_keptCells;
    QHash<quint64, QString> m_keptFormulas;
    QMap<int, QXmlStreamAttributes> m_rows;
    QString m_part;                 // the sheet's part in the opened file; empty for a new sheet
    QString m_loadedName;           // its name there
    QXmlStreamAttributes m_element; // its <sheet> element in the workbook part
    // the namespaces that element declares itself (some writers declare the relationship prefix
    // of "r:id" on every sheet instead of on the workbook): its attributes need them written back
    QXmlStreamNamespaceDeclarations m_elementNamespaces;
    bool m_changed = true;
    // For a sheet of an old .xls file: its place there, whether all its cells went, and the cells
    // changed since (their records are replaced, all others stay).
    int m_xlsSheet = -1;
    bool m_xlsCleared = false;
    QSet<quint64> m_xlsTouched;
};

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads an .xlsx file, or the values of an old .xls file; raises WorkbookError (German text) when
    // it cannot be read.
    static std::unique_ptr<Workbook> Load(const QString& fileName);
    // The same from the file's bytes.
    static std::unique_ptr<Workbook> LoadFromData(const QByteArray& data);

    // Read from an old .xls file, which Save writes back in its format.
    bool FromOldFormat() const { return m_oldFormat; }

    int SheetCount() const { return int(m_sheets.size()); }
    Worksheet* Sheet(int index) const;
    // The first sheet of that name (compared without regard to case, as the spreadsheet programs
    // do); nullptr when there is none.
    Worksheet* SheetByName(const QString& name) const;
    // Inserts a new empty sheet at that position (0 first); raises for a name that is not allowed
    // or taken.
    Worksheet* InsertSheet(int index, const QString& name);
    Worksheet* AddSheet(const QString& name) { return InsertSheet(SheetCount(), name); }
    // The spreadsheet programs' "add after the first sheet".
    Worksheet* AddSheetAfterFirst(const QString& name) { return InsertSheet(SheetCount() > 0 ? 1 : 0, name); }

    // Writes the workbook as .xlsx: into a temporary file beside the target, renamed over it at the
    // end, so that a failed save leaves the old file as it was. Raises WorkbookError. A workbook
    // saved unchanged is written with every part as it was read. A workbook read from an .xls file
    // is written as .xls (BIFF8) again, keeping every record of the file but those of changed cells
    // and sheets, unless the name ends in ".xlsx"; formulas are not written into an .xls file, nor
    // cells beyond its 65,536 rows and 256 columns.
    void Save(const QString& fileName) const;

    // Sheet names the spreadsheet programs accept: 1 to 31 characters, none of : \ / ? * [ ].
    static bool ValidSheetName(const QString& name);

    struct Package;

private:
    // Brings the parts up to the sheets in memory.
    void Write(Package& package) const;
    // The opened .xls file with the changes of the sheets in memory.
    QByteArray XlsData() const;

    QList<Worksheet*> m_sheets;
    std::unique_ptr<Package> m_package; // the opened file's parts; null for a new workbook
    bool m_oldFormat = false;
    QByteArray m_xlsFile; // the .xls file as it was read
};

} // namespace office
