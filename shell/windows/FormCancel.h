#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "Bearbeitung": stays on top while data is written; its Abbruch button only closes it.
class TFOCancel : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOCancel)

public:
    explicit TFOCancel(QWidget* parent = nullptr);
    ~TFOCancel() override;

    void Button1Click();

    QLabel* Label1() const { return m_label1; }
    QLabel* LblMess() const { return m_lblMess; }
    QProgressBar* ProgressBar() const { return m_progressBar; }
    QPushButton* Button1() const { return m_button1; }

private:
    QLabel* m_label1;
    QLabel* m_lblMess;
    QProgressBar* m_progressBar;
    QPushButton* m_button1;
};
