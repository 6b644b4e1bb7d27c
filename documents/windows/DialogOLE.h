#pragma once

#include "shell/windows/MessageDialog.h"

class QLineEdit;
class QRadioButton;

// "OLE Objekt einfügen": the name of a new sketch and whether it starts from the template or from a file.
class TDlgOLE : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TDlgOLE)

public:
    explicit TDlgOLE(QWidget* parent = nullptr);
    ~TDlgOLE() override;

    QLineEdit* EDName = nullptr;
    QRadioButton* RBNeu = nullptr;
    QRadioButton* RBVorh = nullptr;

    // OK with an empty name keeps the dialog open with "Kein Name angegeben !".
    void done(int Result) override;
};
