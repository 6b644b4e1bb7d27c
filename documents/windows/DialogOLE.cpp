/*
 * Asks for the name of a sketch and for its origin, a new drawing or an existing one. The dialog
 * stores nothing itself: the caller reads the edit and the radio buttons after it has closed.
 */
#include "documents/windows/DialogOLE.h"

#include "foundation/errors/MessageDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgOLE::TDlgOLE(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("DlgOLE"));
    setWindowTitle(QStringLiteral("OLE Objekt einfügen"));
    auto* form = new QFormLayout;
    EDName = new QLineEdit(this);
    EDName->setObjectName(QStringLiteral("EDName"));
    // the NAME column's width
    EDName->setMaxLength(255);
    EDName->setMinimumWidth(280);
    form->addRow(QStringLiteral("Name"), EDName);
    ContentLayout()->addLayout(form);
    RBNeu = new QRadioButton(QStringLiteral("Neues Bild / Neue Skizze erstellen"), this);
    RBNeu->setObjectName(QStringLiteral("RBNeu"));
    // Both radio buttons have the same parent, so Qt makes them exclusive; with one preset, there
    // is a choice from the start.
    RBNeu->setChecked(true);
    RBVorh = new QRadioButton(QStringLiteral("Vorhandene Skizze einfügen"), this);
    RBVorh->setObjectName(QStringLiteral("RBVorh"));
    ContentLayout()->addWidget(RBNeu);
    ContentLayout()->addWidget(RBVorh);
    EDName->setFocus();
}

TDlgOLE::~TDlgOLE() = default;

void TDlgOLE::done(int Result)
{
    // Only OK is checked, so cancelling works with an empty name. Returning without the base call
    // keeps the dialog open.
    if (Result == mrOk && EDName->text().isEmpty()) {
        MessageDlg(QStringLiteral("Kein Name angegeben !"), TMsgDlgType::Error, mbOK);
        EDName->setFocus();
        return;
    }
    TMSDialog::done(Result);
}
