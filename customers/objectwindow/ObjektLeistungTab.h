#pragma once

#include "components/grids/ZPDBCtrlGrid.h"

#include <QDialog>
#include <QLabel>
#include <QVariant>
#include <functional>

class QCheckBox;
class QSpinBox;

// The services grid of the object window: after the grid's own handling (which moves to the panel
// under the mouse) its mouse events go to the window, which passes them on to the schedule row.
class TLeistungCtrlGrid : public TZPDBCtrlGrid
{
    Q_OBJECT

public:
    using TZPDBCtrlGrid::TZPDBCtrlGrid;
    std::function<void(Qt::MouseButton Button, const QPoint& Pos)> OnGridMouseDown, OnGridMouseUp;
    std::function<void(const QPoint& Pos)> OnGridMouseMove;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Takes the keys of the schedule row: a small focusable component on the schedule panel.
class TSchemaKeyEvents : public QWidget
{
    Q_OBJECT

public:
    explicit TSchemaKeyEvents(QWidget* parent = nullptr);
    // True when the key was taken.
    std::function<bool(int Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A label that reports presses and double clicks with the button and the shift state.
class TKlickLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;
    std::function<void(Qt::MouseButton Button, Qt::KeyboardModifiers Shift)> OnPress;
    std::function<void()> OnDoubleClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// "Abrechnungsmonat zurücksetzen": the new billing month of all service items of the property and,
// where the region bills a full object fee, whether that fee is already billed.
class TMSAbrMonat : public QDialog
{
    Q_OBJECT

public:
    explicit TMSAbrMonat(QWidget* parent = nullptr);

    // Starting values: the current item's billing month and object-fee month, and whether the fee box
    // is offered at all.
    void Prepare(int AbrMonat, int ObjGebMonat, bool ObjGebSichtbar);
    int Monat() const;
    // The object-fee month to store after OK; invalid (store nothing) while the box is hidden.
    QVariant ObjGebMonat() const;
    // The rule behind ObjGebMonat: 12 for a newly ticked box, 0 for a newly unticked one, else the old value.
    static QVariant ObjGebMonatNach(bool Sichtbar, int Alt, bool Angehakt);

    QSpinBox* EDMonat() const { return m_monat; }
    QCheckBox* CBObGeb() const { return m_obGeb; }

private:
    QSpinBox* m_monat;
    QCheckBox* m_obGeb;
    int m_altObjGeb = 0;
};

// The key of the schedule row for a Windows virtual-key code of a German keyboard (0xBA "Ü",
// 0xBB "+", 0xBD "-", 0xBE "."; digits and letters as they are); 0 for others.
int SchemaKeyFromVirtualKey(int VirtualKey);
