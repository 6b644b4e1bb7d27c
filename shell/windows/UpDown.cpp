/*
 * Steps a whole number with two arrow buttons or the arrow keys of an associated edit. Both ways
 * lead through Step, which takes its start from the edit's text, and then through SetPosition,
 * which clamps the result and writes it back.
 */
#include "shell/windows/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::SetRange(int min, int max)
{
    m_min = min;
    // A reversed range collapses to its lower bound: SetRange(5, 2) gives 5 to 5. The clamp below
    // needs min not above max.
    m_max = std::max(min, max);
    m_position = std::clamp(m_position, m_min, m_max);
}

void TUpDown::SetPosition(int position)
{
    m_position = std::clamp(position, m_min, m_max);
    if (m_associate) {
        const QString text = QString::number(m_position);
        // Equal text is not set again, which would move the cursor.
        if (m_associate->text() != text) m_associate->setText(text);
    }
}

void TUpDown::SetAssociate(QLineEdit* edit)
{
    if (m_associate) m_associate->removeEventFilter(this);
    m_associate = edit;
    if (m_associate) m_associate->installEventFilter(this);
}

void TUpDown::Step(int delta)
{
    int from = m_position;
    if (m_associate) {
        bool ok = false;
        const int shown = m_associate->text().trimmed().toInt(&ok);
        // With the range 0 to 99, a typed "250" starts at 99, so a step down gives 98.
        if (ok) from = std::clamp(shown, m_min, m_max);
    }
    SetPosition(from + delta);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_associate && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
