#pragma once

#include <QColor>
#include <QList>
#include <QString>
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
};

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

    // Sorting in memory instead of a new ORDER BY; on by default.
    bool LocalSorting() const { return m_localSorting; }
    void SetLocalSorting(bool on) { m_localSorting = on; }

    std::function<void(int key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void()> OnDblClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class TZPXDBGridModel;
    // Puts the grid's current row on the data set's current record.
    void SyncFromDataSet();
    void ApplyColumnWidths();

    std::unique_ptr<TZPXDBGridModel> m_model;
    QList<TZPGridColumn> m_columns;
    bool m_localSorting = true;
    bool m_syncing = false;
};
