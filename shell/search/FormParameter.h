#pragma once

#include "shell/windows/DialogBasis.h"

class QEventLoop;
class QScrollArea;
class TFROption;

// How a statement's parameter is asked for: a name beginning "JN" is a yes/no input (preset "J") and
// one beginning "ZL" a number input, each named by the rest of the name (its characters 3 to 22);
// any other name is a text input under the full name. The statistics catalogue and the query
// generator both ask their parameters this way.
struct TParameterInput
{
    int Type = 3; // option type: 1 yes/no, 3 text, 6 number
    QString Name;
};
TParameterInput ParameterInputOf(const QString& ParamName);

// "Parameter": asks the values of a query's parameters, one option frame "FR" + name each, stacked
// in a scroll box. The caller adds the inputs, shows the dialog modally and on OK reads each input
// by its name.
class TFOParameter : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TFOParameter(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOParameter"));

    // Type 1 a yes/no input preset "J" (Default ignored), 3 a text and 6 a number input with Default;
    // other types add nothing. A name in use already is refused with "Name des Parameters bereits
    // vergeben!" and gets no input. Returns the new input, else nullptr.
    TFROption* AddParam(int Type, const QString& Name, const QString& Default);
    // The input of the name, nullptr when it has none.
    TFROption* Input(const QString& Name) const;
    // The input's text; a null string when the name has no input.
    QString Value(const QString& Name) const;

    // Shows the dialog and waits until it is closed; mrOk or mrCancel.
    int ShowModal();

    QScrollArea* SB() const { return m_sb; }
    QWidget* SBContents() const { return m_contents; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QScrollArea* m_sb;
    QWidget* m_contents;
    QEventLoop* m_loop = nullptr;
};
