#pragma once

#include "programs/rvliveupdate/IInstallWindow.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QFrame;
class QTimer;
class TDMInstallUpdates;

// The update installer's window: download, waiting categories, installation and its states per row.
class TFOLiveUpdate : public QWidget, public IInstallWindow
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOLiveUpdate)

public:
    explicit TFOLiveUpdate(QWidget* owner = nullptr);
    ~TFOLiveUpdate() override;

    void SetStepState(int Step, bool Working, bool Ok) override;
    void ShowPending(int Nr, bool Enabled) override;
    void ShowProgress(int Nr, const QString& FileName, int Percent, const QString& Text) override;
    // Moves what older versions left in folders below the application folder to the configured ones.
    void MoveFolders();

    // The engine the install button starts (set by the container once it exists).
    TDMInstallUpdates* Installer = nullptr;

    QLabel* Image1 = nullptr;
    QLabel* LblVersion = nullptr;
    QLabel* LblCheckUpdates = nullptr;
    QLabel* LblDownload = nullptr;
    QLabel* LblBtn = nullptr;
    QPushButton* BtnInstall = nullptr;
    QLabel* LblStart = nullptr;
    QLabel* LblInstallUpdates = nullptr;
    QLabel* LblUpd[11] = {};
    QLabel* LblOK[11] = {};
    QProgressBar* Gauge = nullptr;
    QPlainTextEdit* EDMemo = nullptr;
    QLabel* LbLFertig = nullptr;
    QFrame* PANoUpdates = nullptr;
    QPushButton* BtnClose = nullptr;

signals:
    // The download phase has ended and the waiting categories are shown.
    void Listed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtnInstallClick();
    void BtnCloseClick();
    void setRow(int row, bool Ok, const QString& text);
    QLabel* rowLabel(int Nr) const;

    QString m_lastText;
    QTimer* m_blink = nullptr;
};
