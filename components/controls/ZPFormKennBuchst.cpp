/*
 * Builds a frameless dialog that stays on top and accepts itself on the first text change of its
 * one-character edit. The letter remains in the edit, where the caller reads it afterwards.
 */
#include "components/controls/ZPFormKennBuchst.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

TZPKennBuchst::TZPKennBuchst(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ZPKennBuchst"));
    setWindowTitle(QStringLiteral("Kennbuchstabe"));
    setFixedSize(104, 27);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setGeometry(0, 0, 104, 27);

    m_label = new QLabel(QStringLiteral("Mitarbeiter: "), m_panel);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(6, 3, 72, 21);

    m_edit = new QLineEdit(m_panel);
    m_edit->setObjectName(QStringLiteral("EDKenn"));
    m_edit->setMaxLength(1);
    m_edit->setGeometry(78, 3, 21, 21);
    // textChanged also fires for changes made by code, so presetting the edit would accept the
    // dialog as well.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { EDKennChange(); });
    m_edit->setFocus();
}

TZPKennBuchst::~TZPKennBuchst() = default;

void TZPKennBuchst::EDKennChange()
{
    accept();
}
