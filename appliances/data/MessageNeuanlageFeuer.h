#pragma once

#include "shell/windows/MessageDialog.h"

class QCheckBox;

// "Neuanlage Feuerstätte": asks the fuel kind of a new appliance. OK answers the letter of the first
// ticked choice in the order "F", "Ö", "G", "-", "?" (empty when none is ticked); "Abbruch" answers
// Cancel.
class TMSNeuanlageFeuer : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSNeuanlageFeuer)

public:
    explicit TMSNeuanlageFeuer(QWidget* parent = nullptr);
    ~TMSNeuanlageFeuer() override;

    QString Brennstoffart() const;
    // The choices in the order of their letters: "Fest", "Öl", "Gas", "Frei", "?".
    QCheckBox* Choice(int Index) const { return m_choices.value(Index); }

private:
    QList<QCheckBox*> m_choices;
};
