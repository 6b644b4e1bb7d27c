#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ICheckAllModule;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace data {
class DataSource;
}

// "Benachrichtigung": pages through the start-up notices. The first page (Memo1) lists every finding;
// "Weiter" and "Zurück" step through the categories that have entries, each shown as a list in the
// grid, with the buttons that fit the category. The notice module creates and shows the window; the
// window refers to the module without owning it and frees itself when closed.
class TFOCheckAll : public QWidget
{
    Q_OBJECT

public:
    explicit TFOCheckAll(QWidget* owner = nullptr);
    ~TFOCheckAll() override;

    // Remembers the module (forgotten when the module is destroyed) and binds the grid to its list.
    void SetDataModule(ICheckAllModule* module);
    ICheckAllModule* DataModule() const;

    // Asks the module for the next or previous category and adapts caption, buttons and pages.
    void ShowCategory(bool Forward);
    // The category shown, -1 on the introduction page.
    int CategoryIndex() const { return m_index; }

    QPlainTextEdit* Memo1() const { return m_memo1; }
    QWidget* PAGrid() const { return m_paGrid; }
    QLabel* LblMess() const { return m_lblMess; }
    QTableWidget* Grid() const { return m_grid; }
    data::DataSource* DataSource() const { return m_dataSource; }
    QLabel* Label1() const { return m_label1; }
    QPushButton* BtnPostiro() const { return m_btnPostiro; }
    QPushButton* BtnClose() const { return m_btnClose; }
    QPushButton* BtnNext() const { return m_btnNext; }
    QPushButton* BtnBack() const { return m_btnBack; }
    QPushButton* BtnObjekt() const { return m_btnObjekt; }
    QPushButton* BtnQuittieren() const { return m_btnQuittieren; }
    QPushButton* BtnRuvexa() const { return m_btnRuvexa; }
    QPushButton* BtnOutlook() const { return m_btnOutlook; }

private:
    class GridLink;

    void applyCategory(int index, const QString& caption, bool atEnd);
    // Sends the object or customer of the current row to the open property or customer module
    // (message 9), after opening the property window (message 44) when asked; false when the list has
    // neither key.
    bool locateCurrentRow(bool openObjectWindow);
    void BtnObjektClick();
    void BtnPostiroClick();

    QPointer<QObject> m_moduleObject;
    ICheckAllModule* m_module = nullptr;
    int m_index = -1;

    QPlainTextEdit* m_memo1;
    QWidget* m_paGrid;
    QLabel* m_lblMess;
    QTableWidget* m_grid;
    data::DataSource* m_dataSource;
    std::unique_ptr<GridLink> m_gridLink;
    QLabel* m_label1;
    QPushButton* m_btnPostiro;
    QPushButton* m_btnClose;
    QPushButton* m_btnNext;
    QPushButton* m_btnBack;
    QPushButton* m_btnObjekt;
    QPushButton* m_btnQuittieren;
    QPushButton* m_btnRuvexa;
    QPushButton* m_btnOutlook;
};
