#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "Fortschritt": the progress of removing the logos from a report before it is stored; Abbruch
// sets Cancelled, which the caller polls.
class TFOProgressBar : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOProgressBar)

public:
    explicit TFOProgressBar(QWidget* parent = nullptr);
    ~TFOProgressBar() override;

    bool Cancelled = false;

    void BtnCancelClick();

    QProgressBar* ProgressBar() const { return m_progressBar; }
    QLabel* LblText() const { return m_lblText; }
    QPushButton* BtnCancel() const { return m_btnCancel; }

private:
    QProgressBar* m_progressBar;
    QLabel* m_lblText;
    QPushButton* m_btnCancel;
};
