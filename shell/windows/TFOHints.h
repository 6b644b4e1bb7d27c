#pragma once

#include "shell/windows/FormVater.h"

class QPlainTextEdit;

// "Hilfe & Tipps": the main window writes every hint the user points at into its memo. Closing only
// hides it.
class TFOHints : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOHints(QWidget* owner = nullptr);

    QPlainTextEdit* Memo() const { return m_memo; }

private:
    QPlainTextEdit* m_memo;
};
