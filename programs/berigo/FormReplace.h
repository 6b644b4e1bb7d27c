#pragma once

#include "shell/windows/MessageDialog.h"

class QLineEdit;

// "Texte ersetzten": the old text of a template and the text that takes its place.
class TFOReplace : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOReplace)

public:
    explicit TFOReplace(QWidget* parent = nullptr);
    ~TFOReplace() override;

    QLineEdit* EDOld() const { return m_old; }
    QLineEdit* EDNew() const { return m_new; }

private:
    QLineEdit* m_old;
    QLineEdit* m_new;
};
