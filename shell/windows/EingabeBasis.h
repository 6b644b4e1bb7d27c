#pragma once

#include "shell/windows/FormVater.h"

// Base of the small input windows: pale blue, Escape closes them, and InputClosed runs when they
// close (they are hidden, not freed).
class TEINBasis : public TFOVater
{
    Q_OBJECT

public:
    explicit TEINBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("EINBasis"));

    // Empty; runs when the window closes.
    virtual void InputClosed();

    virtual void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
