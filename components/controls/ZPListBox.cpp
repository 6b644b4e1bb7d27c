/*
 * Reports selection changes to OnSelectionChange when the user makes them, and stays quiet when
 * code makes them through SetItemIndex. The mouse and key handlers wrap the base handlers in
 * UserInput, which raises m_userInput; the itemSelectionChanged connection fires while that
 * counter is above 0. The selection commands and the right click open no such span and fire the
 * event themselves.
 */
#include "components/controls/ZPListBox.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Marks the span of a user action: selection changes inside it are the user's.
class UserInput
{
public:
    // A counter, not a flag, so that the end of a nested input event does not close the outer
    // span.
    explicit UserInput(int& depth) : m_depth(depth) { ++m_depth; }
    ~UserInput() { --m_depth; }
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

private:
    int& m_depth;
};

} // namespace

TZPListBox::TZPListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_userInput > 0) FireSelectionChange();
    });
}

TZPListBox::~TZPListBox() = default;

bool TZPListBox::MultiSelect() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection ||
           selectionMode() == QAbstractItemView::MultiSelection;
}

void TZPListBox::SetMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int TZPListBox::ItemIndex() const
{
    const QListWidgetItem* item = currentItem();
    // The current item counts only when it is also selected; in a multi-select list the two can
    // differ.
    return item && item->isSelected() ? row(item) : -1;
}

void TZPListBox::SetItemIndex(int index)
{
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    if (MultiSelect())
        selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::NoUpdate);
    else
        setCurrentRow(index);
}

void TZPListBox::FireSelectionChange()
{
    if (OnSelectionChange) OnSelectionChange(this);
}

void TZPListBox::SelectAll()
{
    if (MultiSelect())
        for (int i = 0; i < count(); ++i)
            item(i)->setSelected(true);
    FireSelectionChange();
}

void TZPListBox::InvertSelection()
{
    if (MultiSelect())
        for (int i = 0; i < count(); ++i)
            item(i)->setSelected(!item(i)->isSelected());
    FireSelectionChange();
}

void TZPListBox::ClearSelection()
{
    if (MultiSelect())
        clearSelection();
    else
        SetItemIndex(-1);
    FireSelectionChange();
}

void TZPListBox::SortItems()
{
    // The items are rebuilt from their texts alone, so the selection and other item data do not
    // carry over.
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << item(i)->text();
    QCollator collator{QLocale(QLocale::German, QLocale::Austria)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(texts.begin(), texts.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    clear();
    addItems(texts);
}

void TZPListBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton) {
        UserInput input(m_userInput);
        QListWidget::mousePressEvent(e);
        return;
    }
    // A right click changes the selection only when asked to.
    e->accept();
    if (!m_selectOnRightClick) return;
    QListWidgetItem* hit = itemAt(e->position().toPoint());
    if (!hit) {
        SetItemIndex(-1);
        return;
    }
    SetItemIndex(row(hit));
    // Needed in a multi-select list, where SetItemIndex selects nothing: with items 1 and 3
    // selected, a right click on 5 leaves 1, 3 and 5 selected.
    hit->setSelected(true);
    FireSelectionChange();
}

void TZPListBox::mouseMoveEvent(QMouseEvent* e)
{
    UserInput input(m_userInput);
    QListWidget::mouseMoveEvent(e);
}

void TZPListBox::mouseReleaseEvent(QMouseEvent* e)
{
    UserInput input(m_userInput);
    QListWidget::mouseReleaseEvent(e);
}

void TZPListBox::keyPressEvent(QKeyEvent* e)
{
    UserInput input(m_userInput);
    QListWidget::keyPressEvent(e);
}
