#pragma once

#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QTableView>
#include <functional>
#include <memory>

// The standard list grid: one row per record of the data source's data set, one column per visible
// field (titled with its display label), read-only display texts. The grid's current row is the data
// set's current record in both directions: scrolling the data set moves the grid, selecting a row moves
// the data set. The rows follow every change of the data set (open, close, refresh, insert, post,
// delete) through the data source.
//
// Keys: F2 is left to the window (it saves there); every key first goes to OnKeyDown and is then handled
// as usual, so function keys the grid does not use go on to the frame and the window. A double click on
// a row raises OnDblClick.

namespace data {
class DataSource;
class DataSet;
class Field;
} // namespace data

class TZPXDBGridModel;

// One column of a grid with an explicit column list: the field shown, the width in pixels (0: the
// grid's default) and the font colour (invalid: the grid's).
struct TZPGridColumn
{
    QString FieldName;
    int Width = 0;
    QColor FontColor;
    // Empty: the field's display label.
    QString Title;
    bool Visible = true;
    // Printed by the print preview.
    bool Printed = true;
    // The values the cell editor offers instead of free text.
    QStringList PickList;
    // Entries the cell editor's drop-down list shows at once.
    int DropDownRows = 7;
    // The title's hint; empty for none.
    QString Hint;
    // The totals row shows the number of shown rows under this column instead of a sum.
    bool FooterCount = false;
};

// One item of a grid's sort markers: a field and its direction.
struct TZPSortMarker
{
    QString FieldName;
    bool Descending = false;
};

class QMenu;
class QPagedPaintDevice;
class TZPAppStorage;

// The grid colours of the settings are integers with blue in the high byte (blue-green-red); the one
// place they become screen colours.
QColor ZPGridColor(int bgr);

class TZPXDBGrid : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPXDBGrid)

public:
    explicit TZPXDBGrid(QWidget* parent = nullptr);
    ~TZPXDBGrid() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    // The bound data set, nullptr when none.
    data::DataSet* DataSet() const;

    // The field shown in a column (0-based), nullptr outside the columns.
    data::Field* ColumnField(int column) const;
    int ColumnCount() const;
    // 0-based column of the current cell; -1 when none.
    int SelectedColumn() const;
    void SetSelectedColumn(int column);

    // The explicit column list: with columns the grid shows these fields in this order (a name the data
    // set does not have shows nothing); without, one column per visible field.
    const QList<TZPGridColumn>& Columns() const { return m_columns; }
    void SetColumns(const QList<TZPGridColumn>& columns);
    void ClearColumns() { SetColumns({}); }

    // Lists of whole tables and views (selection lists, drop-down lists) title a column without a title
    // of its own by the program's German name for it and keep the keys out of sight; off by default,
    // so that query windows show what the query named.
    bool ColumnCaptions() const { return m_columnCaptions; }
    void SetColumnCaptions(bool on);
    // The title the grid shows over the column: its own title, else the field's caption.
    QString ColumnTitle(const TZPGridColumn& column, const data::Field* field) const;

    // Sorting in memory instead of a new ORDER BY; on by default.
    bool LocalSorting() const { return m_localSorting; }
    void SetLocalSorting(bool on) { m_localSorting = on; }

    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void()> OnDblClick;
    // A click on a data cell and a double click on a title, with the 0-based column.
    std::function<void(int column)> OnCellClick;
    std::function<void(int column)> OnTitleDblClick;
    // After every sort request (also a refused one).
    std::function<void()> OnOrderUpdated;
    // May change a cell's colours before it is painted (record positioned on the row).
    std::function<void(int column, QColor& background, QColor& font)> OnPaintColumnCell;
    // May change a cell's font (bold rows and the like), record positioned on the row.
    std::function<void(int column, QFont& font)> OnCellFont;
    // May replace a cell's shown text (record positioned on the row; RecNo counts from 1).
    std::function<void(int column, int RecNo, QString& text)> OnCellText;

    // --- sorting: a title click toggles that column's marker and asks the sort handler of the data
    // set's class to bring the rows into the markers' order.
    const QString& KeyFields() const { return m_keyFields; }
    void SetKeyFields(const QString& fields) { m_keyFields = fields; }
    const QList<TZPSortMarker>& SortMarkers() const { return m_markers; }
    // Field names joined by ",", " DESC" after each descending one.
    QString MarkerOrderText() const;
    // Sets the markers from an order text (qualifiers cut, DESC after a blank) without sorting.
    void SetMarkerOrderText(const QString& order);
    // Toggles the marker of a column (ascending first, then flipping) and sorts.
    void TitleClick(int column);
    // Nested: the outermost level remembers the current record and disables the data set's controls.
    void BeginDataUpdate();
    void EndDataUpdate();

    // --- multi-selection on a list of bookmarks (in selection order)
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on) { m_multiSelect = on; }
    const QList<quint64>& SelectedBookmarks() const { return m_selected; }
    bool RowSelected(int row) const { return m_selectedRows.contains(row); }
    // Selects or unselects the current record.
    void SetCurrentRowSelected(bool selected);
    void SelectAll();
    void ClearSelection();
    void InvertSelection();
    void ResizeSelection(int Before, int After);

    // --- column model: titles, widths, visibility, print flags and order; stored per user under
    // "Ruvexa\" + section.
    const QString& LayoutSection() const { return m_layoutSection; }
    void SetLayoutSection(const QString& section) { m_layoutSection = section; }
    // The explicit columns, or one per field of the data set when none are set.
    QList<TZPGridColumn> EffectiveColumns() const;
    void SaveLayout(TZPAppStorage& storage) const;
    // False when nothing is stored under the section.
    bool LoadLayout(TZPAppStorage& storage);
    // The same settings in an ini file of its own; false when the file holds none for this grid.
    void SaveLayoutFile(const QString& fileName) const;
    bool LoadLayoutFile(const QString& fileName);
    // The dialogs "Sichtbare Spalten" (with moving) and "Druckspalten".
    void ShowColumnsDialog();
    void ShowPrintColumnsDialog();
    // The printed columns of every record, landscape, into a PDF file.
    void PrintToPdf(const QString& fileName);
    // The same pages in a preview window, from which the user prints.
    void ShowPrintPreview();
    // Paints the table of the print columns on the pages of a printer or PDF writer.
    void PaintPrintColumns(QPagedPaintDevice& device);

    // --- filler menu: the popup of the empty area; when a form's menu set here goes, the default
    // "DefaultFillerMenu" comes back.
    QMenu* FillerMenu() const;
    void SetFillerMenu(QMenu* menu);

    // --- totals row: sums of the shown rows of the numeric columns, bold, under the rows; a column
    // marked FooterCount shows the number of shown rows.
    bool ShowTotals() const { return m_showTotals; }
    void SetShowTotals(bool on);
    // Text of a column's sum; empty for a column that is not numeric.
    QString TotalText(int column) const;
    // Another rule for the totals row: the text of each column, computed over the open data set
    // (empty: the sums above).
    using TTotalsRule = std::function<QStringList(TZPXDBGrid& grid)>;
    void SetTotalsRule(TTotalsRule rule);
    void SetStripeColors(const QColor& odd, const QColor& even)
    {
        m_stripeOdd = odd;
        m_stripeEven = even;
        viewport()->update();
    }
    void SetFixedColor(const QColor& color);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // The rows of the selected bookmarks, found again after the selection or the rows changed.
    void UpdateSelectedRows();
    // A column dragged by its title from one shown position to another (0-based): the column list
    // takes the new order; hidden columns keep their places.
    virtual void ColumnMoved(int from, int to);
    QList<quint64>& SelectedList() { return m_selected; }

private:
    friend class TZPXDBGridModel;
    // Puts the grid's current row on the data set's current record.
    void SyncFromDataSet();
    void ApplyColumnWidths();
    void UpdateHeaderMarkers();
    // relayout: the columns may have changed, so the headers are laid out again.
    void UpdateTotals(bool relayout = true);
    void WalkRecords(const std::function<void()>& step);
    void WriteLayout(const std::function<void(const QString&, const QString&)>& write) const;
    void ReadLayout(const std::function<QString(const QString&)>& read);

    std::unique_ptr<TZPXDBGridModel> m_model;
    QList<TZPGridColumn> m_columns;
    bool m_columnCaptions = false;
    bool m_localSorting = true;
    bool m_syncing = false;
    QString m_keyFields;
    QList<TZPSortMarker> m_markers;
    int m_updateLevel = 0;
    quint64 m_updateBookmark = 0;
    bool m_multiSelect = true;
    QList<quint64> m_selected;
    QSet<int> m_selectedRows;
    QString m_layoutSection;
    QMenu* m_defaultFillerMenu = nullptr;
    QMenu* m_fillerMenu = nullptr;
    bool m_destroying = false;
    bool m_showTotals = false;
    QStringList m_totals;
    TTotalsRule m_totalsRule;
    QColor m_stripeOdd, m_stripeEven;
protected:
    bool m_editable = false;
private:
    QWidget* m_totalsBar = nullptr;
    // Widths the user gave the columns of a grid without an explicit column list, by field name.
    QHash<QString, int> m_userWidths;
    bool m_rebuilding = false;
    QMenu* CreateDefaultFillerMenu();
    void SectionResized(int column, int width);
};

// The cell editor of the editable grid: free text, the column's pick list, or for a lookup field the
// result values of its lookup data set in a drop-down list; Enter finishes the cell and goes on to the
// next as Tab does.
class TZPDBInplaceEdit : public QComboBox
{
    Q_OBJECT

public:
    explicit TZPDBInplaceEdit(QWidget* parent = nullptr);

    // Offers the values of a pick list; the typed text is not free then.
    void SetPickList(const QStringList& items, int dropDownRows);
    // Offers the records of the lookup field's lookup data set by their result values, the record of
    // the current key values chosen. Without an open lookup data set the list stays empty.
    void SetLookupField(data::Field* field, int dropDownRows);
    data::Field* LookupField() const { return m_lookupField; }
    // The lookup key values of the chosen entry (one per key field); empty when none is chosen.
    QVariantList ChosenKey() const;
    // Writes the chosen key into the lookup field's key fields, putting the record into edit state;
    // false (nothing written) when a key field cannot be modified or the record cannot be edited.
    bool WriteLookupKey();

private:
    data::Field* m_lookupField = nullptr;
};

// The editable grid of the master-data tables: export to a delimited file, range selection with Shift,
// the record numbers of the selection and the context menu of print, export, selection and layout.
class TZPDBGrid : public TZPXDBGrid
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBGrid)

public:
    enum class TExportDelimiter
    {
        Pipe,
        Comma,
        Quote,
        Semicolon
    };
    using TGetFilenameEvent = std::function<void(int Typ, QString& Filename)>;

    explicit TZPDBGrid(QWidget* parent = nullptr);

    QString ExportFileName;
    bool ExportWithLiteral = true;
    TExportDelimiter ExportDelimiter = TExportDelimiter::Semicolon;
    TGetFilenameEvent OnGetFilename;
    // A double click on a data cell, with that cell's column, once.
    std::function<void(int column)> OnCellDblClick;
    // After the user moved a column by its title.
    std::function<void()> OnCustomize;
    // The information box after an export; a message box when unset.
    static std::function<void(const QString& text)>& InformationBox();

    // Empty name: ExportFileName, else "DataExport.Dat" in the program's folder.
    void ExportToFile(const QString& FileName = {});
    // Header of display names, then one line per record; text-like values quoted when
    // ExportWithLiteral is on, and any item holding the separator, a quote or a line break quoted in
    // every case; a quote inside doubled. Windows-1252, CR LF, through a temporary file.
    void WriteExportFile(const QString& FileName, const QString& Separator);
    // " 1, 3, 4 " style: a blank, the record number, a blank and a comma per selected record in data
    // set order, the last comma removed; empty without a selection.
    QString GetSelectedRecNos();
    // The entries of the context menu (object names PRINT, EXPORT, SELECTALL, UNSELECTALL, CUSTOMIZE,
    // SAVELAYOUT, LOADLAYOUT).
    QMenu* ContextMenu() const { return m_contextMenu; }
    // Storage of the layout entries of the context menu; none: the entries do nothing.
    void SetLayoutStorage(TZPAppStorage* storage) { m_layoutStorage = storage; }
    // Cells are edited in place (on by default); F2 stays with the window.
    bool Editable() const { return m_editable; }
    void SetEditable(bool on);
    QStringList PickList(int column) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void ColumnMoved(int from, int to) override;

private:
    QMenu* m_contextMenu = nullptr;
    TZPAppStorage* m_layoutStorage = nullptr;
};
