/*
 * Builds the password prompt: a caption and a line edit in masked echo mode in the dialog's
 * content area. The typed text is not compared with anything here; the caller reads it through
 * Passwort().
 */
#include "programs/berigo/FormPasswort.h"

#include "components/controls/ZPButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFOPasswort::TFOPasswort(QWidget* parent) : TMSDialog(parent), m_passwort(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FOPasswort"));
    setWindowTitle(QStringLiteral("Paßwort-Dialog"));
    m_passwort->setObjectName(QStringLiteral("Passwort"));
    m_passwort->setEchoMode(QLineEdit::Password);
    ContentLayout()->addWidget(new QLabel(QStringLiteral("Paßwort eingeben:"), this));
    ContentLayout()->addWidget(m_passwort);
    BtnOK()->setText(QStringLiteral("OK"));
    BtnCancel()->setText(QStringLiteral("Abbruch"));
}

TFOPasswort::~TFOPasswort() = default;
