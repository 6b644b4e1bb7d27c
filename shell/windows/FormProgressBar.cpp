/*
 * Shows a progress bar, a fixed explanation and a cancel button for a longer operation run by the
 * caller. The caller moves the bar through ProgressBar and checks Cancelled between its steps. A
 * loop on the GUI thread has to let events be processed, or the click never arrives.
 */
#include "shell/windows/FormProgressBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFOProgressBar::TFOProgressBar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_progressBar(new QProgressBar(this)),
      m_lblText(
          new QLabel(QStringLiteral("Es werden nun zum Speichern die Logos aus dem Report entfernt. Sie "
                                    "können diesen Vorgang abbrechen, es wird der Ausdruck dann "
                                    "allerdings nicht gespeichert !"),
                     this)),
      m_btnCancel(new QPushButton(QStringLiteral("Abbruch"), this))
{
    setObjectName(QStringLiteral("FOProgressBar"));
    setWindowTitle(QStringLiteral("Fortschritt"));
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_lblText->setObjectName(QStringLiteral("LblText"));
    m_lblText->setWordWrap(true);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_lblText);
    layout->addWidget(m_btnCancel, 0, Qt::AlignHCenter);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFOProgressBar::BtnCancelClick);
    setFixedSize(387, 117);
}

TFOProgressBar::~TFOProgressBar() = default;

void TFOProgressBar::BtnCancelClick()
{
    // Only the flag changes: the dialog stays open and its result is untouched, so stopping and
    // closing are up to the caller.
    Cancelled = true;
}
