/*
 * Builds the login dialog completely in its constructor and leaves the rest to the caller, who
 * fills the label and the user list, runs the dialog and reads the fields. The buttons only accept
 * or reject; the input is not checked here.
 */
#include "foundation/data/TFOLogin.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFOLogin::TFOLogin(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_lblDatenbank(new QLabel(this)), m_edUser(new QComboBox(this)), m_edPW(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("FOLogin"));
    setWindowTitle(QStringLiteral("Datenbank Login"));
    setModal(true);

    auto* dbGroup = new QGroupBox(QStringLiteral("Datenbank "), this);
    QFont bold = dbGroup->font();
    bold.setBold(true);
    dbGroup->setFont(bold);
    m_lblDatenbank->setObjectName(QStringLiteral("LblDatenbank"));
    m_lblDatenbank->setWordWrap(true);
    m_lblDatenbank->setFont(font());
    // A wrapping label can shrink to a narrow column; the minimum width leaves room for a long
    // database path.
    m_lblDatenbank->setMinimumWidth(280);
    auto* dbLayout = new QVBoxLayout(dbGroup);
    dbLayout->addWidget(m_lblDatenbank);

    m_edUser->setObjectName(QStringLiteral("EDUser"));
    m_edUser->setEditable(true);
    // Confirming a typed name must not add it to the list, since the login module uses list
    // positions as indexes into its clerks.
    m_edUser->setInsertPolicy(QComboBox::NoInsert);
    // The completer exists only once the box is editable, so setEditable has to come first; before
    // it, completer() returns null.
    m_edUser->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    m_edUser->completer()->setCompletionMode(QCompleter::InlineCompletion);
    m_edPW->setObjectName(QStringLiteral("EDPW"));
    m_edPW->setEchoMode(QLineEdit::Password);

    auto* userGroup = new QGroupBox(this);
    auto* form = new QFormLayout(userGroup);
    form->addRow(QStringLiteral("User:"), m_edUser);
    form->addRow(QStringLiteral("Passwort:"), m_edPW);

    m_ok->setObjectName(QStringLiteral("BtnOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dbGroup);
    layout->addWidget(userGroup);
    layout->addLayout(buttons);
    // The dialog follows its size hint, so it grows with a database name set after construction,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_edUser->setFocus();
}
