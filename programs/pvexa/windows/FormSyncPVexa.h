#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDMSyncPVexa;

// "MobileVexa Synchronisation": the devices on the left, the log on the right. Started with more than
// the configuration name it works unattended on every activation: it answers one request file
// ("/F:" + name) or synchronises the listed devices (";"-separated), and closes itself on success.
class TFOSyncPVexa : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOSyncPVexa)

public:
    explicit TFOSyncPVexa(QWidget* parent = nullptr);
    ~TFOSyncPVexa() override;

    TDMSyncPVexa* Sync() const { return m_sync; }
    // The program's arguments without the program itself: configuration name, devices or "/F:" + file,
    // year.
    QStringList Arguments;

    void FillDeviceList();
    void Start();
    void NewDevice();
    void DeleteDevice();
    void EvaluateCommandLine();
    // The window closed itself after an unattended run: it closes again whenever it is shown.
    bool ClosedItself() const { return m_closedItself; }

    QSpinBox* UDJahr() const { return m_jahr; }
    QListWidget* LBMobile() const { return m_mobile; }
    QPlainTextEdit* MEStatus() const { return m_status; }
    QPushButton* BtnStart() const { return m_start; }
    QPushButton* BtnCancel() const { return m_cancel; }
    QPushButton* BtnDelete() const { return m_delete; }
    QLabel* LbInfo() const { return m_info; }

signals:
    // The window was closed: the program's message loop ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void appendLog(const QString& line);
    void refresh();
    bool chooseServer(const QStringList& names, const QString& preselected, QString& chosen);
    void setRunning(bool running);
    void closeItself();

    TDMSyncPVexa* m_sync;
    QPushButton* m_neu;
    QPushButton* m_delete;
    QSpinBox* m_jahr;
    QCheckBox* m_schrittweise;
    QPushButton* m_start;
    QPushButton* m_cancel;
    QRadioButton* m_sqlCe;
    QRadioButton* m_sqlLite;
    QLabel* m_version;
    QLabel* m_info;
    QListWidget* m_mobile;
    QPlainTextEdit* m_status;
    bool m_closedItself = false;
    bool m_evaluating = false;
    bool m_showEvaluationPending = false;
    bool m_shownOnce = false;
};
