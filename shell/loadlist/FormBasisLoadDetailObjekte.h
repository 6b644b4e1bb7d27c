#pragma once

#include "shell/loadlist/FormBasisLoadObjekte.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;

// The loading window with the state filter and the three buttons that record the current object, or
// every selected object of the list, as done, not done or refused.
class TFOBasisLoadDetailObjekte : public TFOBasisLoadObjekte
{
    Q_OBJECT

public:
    explicit TFOBasisLoadDetailObjekte(QWidget* owner = nullptr,
                                       const QString& name = QStringLiteral("FOBasisLoadDetailObjekte"));
    ~TFOBasisLoadDetailObjekte() override;

    QLabel* LblFilter = nullptr;
    QComboBox* CBFilter = nullptr;
    QFrame* PABottom = nullptr;
    TZPBitBtn* BtnVerweigert = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    // Set by CheckEingabe to end a run over several objects.
    bool RunAbbrechen = false;

    // Kind 1 "Erledigt", 2 "Nicht Erledigt", 3 "Verweigert".
    virtual void BtnOKClick(int Kind);
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift) override;
    virtual void CBFilterChange();

    // The state filter's entries of the assignment windows, in their order: the states are named after
    // assigning, and "Nicht eingeteilt" shows the objects without an assignment date.
    static const QStringList& EinteilungFilterEintraege();
    // Puts those entries into CBFilter, "Kein Filter" chosen.
    void SetEinteilungFilter();

protected:
    // Keys the window takes before the control with the focus: true when the key was one.
    virtual bool PreviewKey(int Key, Qt::KeyboardModifiers Shift);
    // Sees the key presses of the whole program and takes those of this window's controls that
    // PreviewKey wants.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
