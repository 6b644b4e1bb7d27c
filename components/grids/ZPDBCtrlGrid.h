#pragma once

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

// The panel grid: one panel per record, RowCount panels under one another. The panel of the current
// record is the live panel (TDBCtrlPanel, the grid's first child widget) holding the data-aware
// controls; the other panels are pictures of it taken while the data set stood on their records.

namespace data {
class DataSource;
class DataSet;
} // namespace data

class TDBCtrlGridLink;

class TDBCtrlPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TDBCtrlPanel(QWidget* grid) : QWidget(grid) {}
};

class TDBCtrlGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int PanelHeight READ PanelHeight WRITE SetPanelHeight)
    Q_PROPERTY(int PanelIndex READ PanelIndex WRITE SetPanelIndex)
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)

public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);
    ~TDBCtrlGrid() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    data::DataSet* DataSet() const;
    // The live panel: the template controls are its children.
    TDBCtrlPanel* Panel() const { return m_panel; }

    int PanelHeight() const { return m_panelHeight; }
    void SetPanelHeight(int height);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    // Row of the current record among the shown panels; setting it moves to that panel's record.
    int PanelIndex() const { return m_panelIndex; }
    void SetPanelIndex(int index);
    bool AllowInsert = true;
    bool AllowDelete = true;
    // Takes the pictures of the other panels again.
    void RefreshPanels();
    // The picture of a shown row (null for the live panel and rows without record).
    QPixmap PanelCopy(int row) const { return row >= 0 && row < m_copies.size() ? m_copies[row] : QPixmap(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // After every panel's picture is taken, the data set standing on its record.
    virtual void PaintPanel(int row);
    void Layout();

private:
    friend class TDBCtrlGridLink;
    std::unique_ptr<TDBCtrlGridLink> m_link;
    TDBCtrlPanel* m_panel;
    int m_panelHeight = 72;
    int m_rowCount = 3;
    int m_panelIndex = 0;
    int m_top = 0;
    bool m_walking = false;
    QList<QPixmap> m_copies;
};

class TZPDeleteButton;

class TZPDBCtrlGrid : public TDBCtrlGrid
{
    Q_OBJECT

public:
    explicit TZPDBCtrlGrid(QWidget* parent = nullptr);

    std::function<void(QObject* Sender)> WantInsert, WantDelete, WantEdit;
    std::function<void(data::DataSet* DataSet)> OnPaintCurrent;
    std::function<void(QObject* Sender, const QStringList& FileList)> OnDropFile;
    bool AcceptDraggedFiles() const { return m_acceptDraggedFiles; }
    void SetAcceptDraggedFiles(bool on);
    // Shows its active look on the live panel only.
    TZPDeleteButton* DeleteButton() const { return m_deleteButton; }
    void SetDeleteButton(TZPDeleteButton* button);
    bool ClickOutsideRecords() const { return m_clickOutside; }

protected:
    void PaintPanel(int row) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_acceptDraggedFiles = false;
    bool m_clickOutside = false;
    TZPDeleteButton* m_deleteButton = nullptr;
};

// Keeps the captions of a labels row over the columns of a panel grid: the n-th caption label of Row
// (Row's own labels, in the order they were made) stands over the panel's control named by the n-th
// name, as wide as it, wherever the panel's layout puts it. Each such control is at least as wide as its
// caption and keeps its place while it is hidden for a record (the pictures of the other records keep
// their columns). Row takes the captions' height; a caption without a control stays where it is.
void ZPColumnCaptions(QWidget* Row, QWidget* Panel, const QStringList& Columns);

// RowCount := (parent height - Offset) div panel height, resp. div RowHeight; nothing without a parent
// or with a height of 0 or less.
void FitCtrlGridRows(TDBCtrlGrid* Grid, int Offset);
void FitCtrlGridRowsHeight(TDBCtrlGrid* Grid, int Offset, int RowHeight);
