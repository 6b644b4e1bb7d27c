#pragma once

#include "admin/FormCheckDBVersion.h"

class QLabel;
class TZPFilenameEdit;
class TZPBitBtn;

// "SQL-Skript ausführen": runs any script file on the main database through the update window's own
// connection, without a backup and without the in-use check. Opened only for the master role.
class TFOSQLSkript : public TFOCheckDBVersion
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOSQLSkript)

public:
    explicit TFOSQLSkript(QWidget* owner = nullptr);
    ~TFOSQLSkript() override;

    void BtnExecuteClick();
    void BtnCancelClick();

    TZPFilenameEdit* EDSQLSkript() const { return m_edit; }
    TZPBitBtn* BtnExecute() const { return m_execute; }
    TZPBitBtn* BtnCancel() const { return m_cancel; }

    // The window for the main window's menu; nullptr, after the refusal box, for every role but master.
    static QWidget* CreateForCurrentUser(QWidget* owner);

private:
    QLabel* m_label = nullptr;
    TZPFilenameEdit* m_edit = nullptr;
    TZPBitBtn* m_execute = nullptr;
    TZPBitBtn* m_cancel = nullptr;
};

// Registers the update window's script window with the window factory, the database update at start
// with the start-up factory, the background task runner and the year change module.
void RegisterAdminClasses();
