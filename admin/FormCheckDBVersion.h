#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class TFRSQLSkript;
class TDMBackupRestore;
namespace fb {
class Database;
class Transaction;
} // namespace fb

// Runs one SQL script file on its own connection as the database owner: refuses while others use the
// database, backs it up first unless told "NoSave", and writes the run's error list and statement log
// into the temp folder.
class TFOCheckDBVersion : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOCheckDBVersion)

public:
    explicit TFOCheckDBVersion(QWidget* owner = nullptr);
    ~TFOCheckDBVersion() override;

    // True when the script ran without a counted error. Every failure is shown in a box.
    bool ExecuteUpdateScript(const QString& DatabaseName, const QString& BackupName, bool SkipInUseCheck,
                             const QString& FileName);

    TFRSQLSkript* FRSkript() const { return m_frame; }
    fb::Database& DB() const { return *m_db; }
    TDMBackupRestore* BackupRestore() const { return m_backup; }

    // The text of the question after a failed backup; the start-up update asks it too.
    static QString BackupFailedQuestion();

protected:
    QWidget* m_content = nullptr; // holds what a subclass puts above the frame

private:
    TFRSQLSkript* m_frame = nullptr;
    std::unique_ptr<fb::Database> m_db;
    std::unique_ptr<fb::Transaction> m_transaction;
    TDMBackupRestore* m_backup = nullptr;
};
