/*
 * Turns Qt's state and click signals into exclusive groups and callbacks.
 */
#include "components/edits/PCheck.h"

#include <QFocusEvent>

TPCheck::TPCheck(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this](int state) {
        if (state != Qt::Checked || GroupIndex <= 0 || !parentWidget()) return;
        // Unchecking a sibling runs its own handler, which returns at once for any state but
        // Checked, so the boxes do not set each other off.
        for (TPCheck* sibling : parentWidget()->findChildren<TPCheck*>(Qt::FindDirectChildrenOnly))
            if (sibling != this && sibling->GroupIndex == GroupIndex) sibling->setCheckState(Qt::Unchecked);
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick) OnClick(this);
    });
}

TPCheck::~TPCheck() = default;

void TPCheck::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    if (OnExit) OnExit(this);
}
