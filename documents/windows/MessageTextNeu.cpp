/*
 * Asks for the name of a new text block and whether it may be used in all fields. The dialog only
 * collects the two values: the caller reads them from the edit and the check box after mrOk and
 * stores the block itself.
 */
#include "documents/windows/MessageTextNeu.h"

#include "foundation/errors/MessageDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TMSTextNeu::TMSTextNeu(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSTextNeu"));
    setWindowTitle(QStringLiteral("Neuen Textbaustein anlegen"));
    auto* form = new QFormLayout;
    EDBezeichnung = new QLineEdit(this);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    // the title column's width
    EDBezeichnung->setMaxLength(40);
    EDBezeichnung->setMinimumWidth(260);
    form->addRow(QStringLiteral("Bezeichnung:"), EDBezeichnung);
    ContentLayout()->addLayout(form);
    CBAlle = new QCheckBox(QStringLiteral("Textbaustein kann für alle Felder verwendet werden"), this);
    CBAlle->setObjectName(QStringLiteral("CBAlle"));
    ContentLayout()->addWidget(CBAlle);
    EDBezeichnung->setFocus();
}

TMSTextNeu::~TMSTextNeu() = default;

// The check sits here because the dialog ends through this method; returning without the inherited
// call keeps it open. Results other than mrOk pass unchecked, so cancelling works with an empty
// name.
void TMSTextNeu::done(int Result)
{
    if (Result == mrOk && EDBezeichnung->text().isEmpty()) {
        MessageDlg(QStringLiteral("Bezeichnung für Textbaustein darf nicht leer sein."), TMsgDlgType::Error,
                   mbOK);
        EDBezeichnung->setFocus();
        return;
    }
    TMSDialog::done(Result);
}
