#pragma once

#include "shell/windows/MessageDialog.h"

class TZPDateEdit;
class TZPMemo;

// "Angaben zum Storno": the date and the reason of a cancellation; the caller reads both after OK.
class TMSStorno : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSStorno)

public:
    explicit TMSStorno(QWidget* parent = nullptr);
    ~TMSStorno() override;

    // The reason holds at most this many characters.
    static constexpr int GrundMaxLength = 255;

    TZPDateEdit* EDDatum() const { return m_edDatum; }
    TZPMemo* EDGrund() const { return m_edGrund; }

private:
    TZPDateEdit* m_edDatum;
    TZPMemo* m_edGrund;
};
