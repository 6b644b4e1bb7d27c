/*
 * Lays out a small fixed-size notice with two text lines, a progress bar and one button; nothing
 * here updates the texts or the progress, so callers do that through the getters.
 */
#include "shell/windows/FormCancel.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFOCancel::TFOCancel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_label1(new QLabel(QStringLiteral("Daten werden geschrieben. Bitte warten..."), this)),
      m_lblMess(new QLabel(this)), m_progressBar(new QProgressBar(this)),
      m_button1(new QPushButton(QStringLiteral("Abbruch"), this))
{
    setObjectName(QStringLiteral("FOCancel"));
    setWindowTitle(QStringLiteral("Bearbeitung"));
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_lblMess->setObjectName(QStringLiteral("LblMess"));
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    // With a range of 1 to 100 the start value 1 is the minimum, so the bar begins empty.
    m_progressBar->setRange(1, 100);
    m_progressBar->setValue(1);
    m_button1->setObjectName(QStringLiteral("Button1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_lblMess);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_button1, 0, Qt::AlignHCenter);
    connect(m_button1, &QPushButton::clicked, this, &TFOCancel::Button1Click);
    setFixedSize(242, 121);
}

TFOCancel::~TFOCancel() = default;

void TFOCancel::Button1Click()
{
    // Delete-on-close is not set here, so closing hides the dialog and the object stays alive.
    close();
}
