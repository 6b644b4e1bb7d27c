#pragma once

class QWidget;

// The tab order of a window's controls: a control's place in its parent's focus chain, or its
// "TabOrder" property where a window sets one. A composite control (one that takes the focus itself,
// like a box with its inner edit and button) counts as one control; a container that takes no focus
// is searched inside.

// The control's tab order among its siblings.
int TabOrderOf(const QWidget* control);
// Among the container's child controls, the one with the lowest tab order that is a container of its
// own (then the search goes on inside it) or takes the focus by Tab; the container itself when there
// is none.
QWidget* FindFirstTabControl(QWidget* container);
// Gives the focus to the sheet's first control when that can take it.
void FocusFirstControl(QWidget* sheet);
// Among the control's siblings that take the focus by Tab, the one with the lowest tab order above the
// control's (only tab orders below 1000 count); nullptr when there is none.
QWidget* GetNextTabControl(const QWidget* control);
// Among the control's siblings that take the focus by Tab, the one with the highest tab order below
// the control's; nullptr when there is none.
QWidget* GetPriorTabControl(const QWidget* control);
