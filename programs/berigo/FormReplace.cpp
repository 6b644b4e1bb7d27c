/*
 * Asks for a text and its replacement in two line edits, each under its own caption. Nothing is
 * searched or replaced here, and neither field is checked for being empty; the caller reads both
 * through EDOld() and EDNew() and does the work.
 */
#include "programs/berigo/FormReplace.h"

#include "components/controls/ZPButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFOReplace::TFOReplace(QWidget* parent)
    : TMSDialog(parent), m_old(new QLineEdit(this)), m_new(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FOReplace"));
    setWindowTitle(QStringLiteral("Texte ersetzten"));
    m_old->setObjectName(QStringLiteral("EDOld"));
    m_new->setObjectName(QStringLiteral("EDNew"));
    ContentLayout()->addWidget(new QLabel(QStringLiteral("Bisheriger Text:"), this));
    ContentLayout()->addWidget(m_old);
    ContentLayout()->addWidget(new QLabel(QStringLiteral("ersetzen durch:"), this));
    ContentLayout()->addWidget(m_new);
    BtnOK()->setText(QStringLiteral("OK"));
    BtnCancel()->setText(QStringLiteral("Abbruch"));
}

TFOReplace::~TFOReplace() = default;
