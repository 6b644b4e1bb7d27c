#pragma once

#include "shell/windows/FormVater.h"

#include <functional>

class QLabel;
class QPushButton;
class TZPTimer;

// "Benachrichtigung": names the file that arrived in the watched folder, so that the user switches to
// the object it belongs to and confirms with OK. The owner creates it once and shows it again for each
// new file (ShowFile; the newest name replaces the one before). OK hands the file's full name to the
// store callback; while another program still writes the file (it exists and is held, see
// IsFileLocked) the window asks the user to wait and its timer watches the file until it is free.
// Main thread only.
class TFONotifyWatchDir : public TFOVater
{
    Q_OBJECT

public:
    // File name (full) → stored.
    using TStoreCallback = std::function<bool(const QString& FileName)>;

    explicit TFONotifyWatchDir(QWidget* owner = nullptr);
    ~TFONotifyWatchDir() override;

    // The watched folder; kept with a trailing separator.
    QString WatchDir() const { return m_watchDir; }
    void SetWatchDir(const QString& Folder);
    TStoreCallback StoreCallback;

    // Sets the file name (relative to the watched folder) and shows the window.
    void ShowFile(const QString& FileName);

    void FormShow();
    void BtnSpeichernClick();
    void ZPTimerTimer();
    void BtnEscClick();

    QLabel* LblFilename = nullptr;
    QLabel* LblMessage = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnEsc = nullptr;
    TZPTimer* ZPTimer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FullName() const;
    QString m_watchDir;
};
