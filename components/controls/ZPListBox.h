#pragma once

#include "components/controls/ZPCustomBox.h"

#include <QListWidget>

// The list box of the report, template and route lists: a selection-change event for changes the user
// makes (and for the selection commands), and selection by right click.
class TZPListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPListBox)

public:
    explicit TZPListBox(QWidget* parent = nullptr);
    ~TZPListBox() override;

    // Several items can be selected (extended selection with Ctrl and Shift).
    bool MultiSelect() const;
    void SetMultiSelect(bool on);
    bool SelectOnRightClick() const { return m_selectOnRightClick; }
    void SetSelectOnRightClick(bool on) { m_selectOnRightClick = on; }
    // The selected index of a single-select list, -1 when none.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Each fires OnSelectionChange, also when nothing changed.
    void SelectAll();
    void InvertSelection();
    void ClearSelection();
    // Sorts the items without regard to case.
    void SortItems();

    ZPNotifyEvent OnSelectionChange;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FireSelectionChange();
    int m_userInput = 0;
    bool m_selectOnRightClick = false;
};
