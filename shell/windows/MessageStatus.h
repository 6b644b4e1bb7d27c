#pragma once

#include "shell/windows/MessageVater.h"

#include <array>

class TZPRadioButton;

// "Bearbeitungsstatus": the processing status of a defect, one radio button per status.
class TMSStatus : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSStatus)

public:
    explicit TMSStatus(QWidget* parent = nullptr);
    ~TMSStatus() override;

    // 10 to 16 for the first checked button RB0 to RB6; 0 when none is checked.
    int GetStatus() const;
    // Checks the button of the status: 0 to 6 and 10 to 16 their buttons, any other value (101
    // included) "Aufgenommen".
    void SetStatus(int Status);

    TZPRadioButton* RB(int index) const { return m_rb.at(std::size_t(index)); }
    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BtnCancel() const { return m_btnCancel; }

private:
    std::array<TZPRadioButton*, 7> m_rb{};
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnCancel;
};
