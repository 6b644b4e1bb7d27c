#pragma once

#include "shell/windows/FormBasis.h"

class QFrame;
class TZPBitBtn;

// Base of the OK/Abbruch dialogs: the descendants' content in PAOben, the two buttons in PAButton.
// A closed dialog is hidden, not freed; its creator reads the close result and frees it.
class TDLGBasis : public TFOBasis
{
    Q_OBJECT

public:
    explicit TDLGBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("DLGBasis"));

    // The OK button takes the focus, so that the focused editor writes its input, and the dialog
    // closes with OK.
    virtual void BtnSpeichernClick();
    virtual void FormKeyPress(QChar Key);
    void FormClose(TCloseAction& Action) override;

    QFrame* PAButton() const { return m_paButton; }
    QFrame* PAOben() const { return m_paOben; }
    TZPBitBtn* BtnSpeichern() const { return m_btnSpeichern; }
    TZPBitBtn* BtnEsc() const { return m_btnEsc; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFrame* m_paButton;
    QFrame* m_paOben;
    TZPBitBtn* m_btnSpeichern;
    TZPBitBtn* m_btnEsc;
};
