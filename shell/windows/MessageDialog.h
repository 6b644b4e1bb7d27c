#pragma once

#include "shell/windows/MessageVater.h"

class QHBoxLayout;
class QVBoxLayout;

// The OK/Abbruch question of the message forms; descendants put their inputs above the buttons.
class TMSDialog : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSDialog)

public:
    explicit TMSDialog(QWidget* parent = nullptr);
    ~TMSDialog() override;

    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BtnCancel() const { return m_btnCancel; }

protected:
    // The area above the buttons and the row that holds them.
    QVBoxLayout* ContentLayout() const { return m_content; }
    QHBoxLayout* ButtonRow() const { return m_buttons; }

private:
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnCancel;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
};
