#pragma once

#include "shell/windows/FormStrEdit.h"

class QPlainTextEdit;

// "SQL-Query bearbeiten": the SELECT of a dataset definition's list window in one memo. A statement
// the server refuses is reported and the one before comes back.
class TFOSQL : public TFOStrEdit
{
    Q_OBJECT

public:
    explicit TFOSQL(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOSQL"));

    void ShowList() override;
    void ReadInput(QStringList& List) override;
    void ShowInputError(const QString& Error) override;

    QPlainTextEdit* EDSQL() const { return m_edSQL; }

private:
    QPlainTextEdit* m_edSQL;
};
