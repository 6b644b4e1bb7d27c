#pragma once

#include "shell/windows/FormStrEdit.h"

class QTableWidget;

// "Parameter": the parameters of a dataset definition, one row each, name and value. Applying writes
// "name=value" lines; an input the data sets cannot take is reported and the lines before come back.
class TFOParams : public TFOStrEdit
{
    Q_OBJECT

public:
    explicit TFOParams(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOParams"));

    void ShowList() override;
    void ReadInput(QStringList& List) override;
    void ShowInputError(const QString& Error) override;

    QTableWidget* Grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
};
