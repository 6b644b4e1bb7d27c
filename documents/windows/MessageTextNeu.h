#pragma once

#include "shell/windows/MessageDialog.h"

class QCheckBox;
class QLineEdit;

// "Neuen Textbaustein anlegen": the name of a new text block and whether every field may offer it.
class TMSTextNeu : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTextNeu)

public:
    explicit TMSTextNeu(QWidget* parent = nullptr);
    ~TMSTextNeu() override;

    QLineEdit* EDBezeichnung = nullptr;
    QCheckBox* CBAlle = nullptr;

    // OK with an empty name keeps the dialog open with an error box.
    void done(int Result) override;
};
