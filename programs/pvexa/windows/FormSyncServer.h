#pragma once

#include "shell/windows/MessageDialog.h"

class QListWidget;

// "Server auswählen": the user whose computer synchronises the devices; OK needs a choice.
class TFOSyncServer : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOSyncServer)

public:
    explicit TFOSyncServer(QWidget* parent = nullptr);
    ~TFOSyncServer() override;

    QListWidget* LBAnwender() const { return m_anwender; }
    void SetNames(const QStringList& Names, const QString& Preselected);
    QString Chosen() const;

    void done(int r) override;

private:
    QListWidget* m_anwender;
};
