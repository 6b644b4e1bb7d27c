/*
 * Shows a small fixed-size window with a page label and a cancel button while a report is
 * prepared. The caller fills the label through LblSeite; a click runs the caller's OnAbort and
 * then leaves mrCancel as the dialog's result.
 */
#include "shell/windows/FormProgress.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/windows/MessageVater.h"

#include <QLabel>
#include <QVBoxLayout>

// CustomizeWindowHint drops the default title bar buttons, so the title stands without a close
// box.
TFOProgress::TFOProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_lblSeite(new QLabel(QStringLiteral("Seite "), this)), m_btn(new TZPBitBtn(this))
{
    setObjectName(QStringLiteral("FOProgress"));
    setWindowTitle(QStringLiteral("Report wird vorbereitet"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MessageFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
    m_lblSeite->setObjectName(QStringLiteral("LblSeite"));
    m_lblSeite->setAlignment(Qt::AlignCenter);
    m_btn->setObjectName(QStringLiteral("ZPBitBtn1"));
    m_btn->setText(QStringLiteral("Abbruch"));
    m_btn->SetColor(MessageFormColor());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSeite);
    layout->addWidget(m_btn, 0, Qt::AlignHCenter);
    connect(m_btn, &QAbstractButton::clicked, this, &TFOProgress::ZPBitBtn1Click);
    setFixedSize(190, 86);
}

TFOProgress::~TFOProgress() = default;

void TFOProgress::ZPBitBtn1Click()
{
    // The callback is optional and runs before the result is set, so a handler that reads result()
    // still sees the former value.
    if (OnAbort) OnAbort(this);
    // A modal window closes with the result; a window shown beside the report run keeps showing
    // and the report code reads the result.
    if (isModal() && isVisible())
        done(mrCancel);
    else
        setResult(mrCancel);
}
