#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Empties the log tables of a main database before its reorganisation: the stored update packages, the
// program runs and the activity log rows older than 20 days. Each statement is committed by itself.
class TDMClearLog : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMClearLog)

public:
    explicit TDMClearLog(QObject* owner = nullptr);
    ~TDMClearLog() override;

    // Only a main database ("Ruvexa.fdb" after the first character, in any case) is cleared; database
    // errors propagate.
    void ClearLog(const QString& database);
    static bool IsMainDatabase(const QString& database);

    // The statements by section, in the order they run.
    const QList<QPair<QString, QString>>& SQLStrings() const { return m_sql; }

private:
    QList<QPair<QString, QString>> m_sql;
};
