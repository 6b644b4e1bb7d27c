#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

// A spreadsheet workbook in memory, read from and written to .xlsx files: sheets in order, each a set
// of cells with a value (text, number, truth value) and, where the cell holds one, its formula with
// the value last computed. It stands in for the spreadsheet program the windows drove by automation:
// cells, sheets and saving are kept; formatting, charts, pictures and everything else of an opened
// file are not (a saved workbook holds values and formulas only). Formulas are not computed.
//
// Reading is guarded against hostile files: an .xls (or any file that is no zip archive) is refused,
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
};

// The limits of a sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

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
    // Empties every cell.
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
    void CheckPosition(int row, int column) const;

    QString m_name;
    QHash<quint64, Cell> m_cells;
};

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads an .xlsx file; raises WorkbookError (German text) when it cannot be read.
    static std::unique_ptr<Workbook> Load(const QString& fileName);
    // The same from the file's bytes.
    static std::unique_ptr<Workbook> LoadFromData(const QByteArray& data);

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
    // end, so that a failed save leaves the old file as it was. Raises WorkbookError.
    void Save(const QString& fileName) const;

    // Sheet names the spreadsheet programs accept: 1 to 31 characters, none of : \ / ? * [ ].
    static bool ValidSheetName(const QString& name);

private:
    QList<Worksheet*> m_sheets;
};

} // namespace office
