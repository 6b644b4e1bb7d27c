/*
 * Fills the layout and buttons supplied by the base dialog with three labelled input rows. Nothing
 * is checked or stored here, so the caller reads the edits itself once the dialog has been
 * accepted.
 */
#include "programs/pvexa/windows/FormMobileName.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPMaskEdit.h"

#include <QFormLayout>
#include <QLineEdit>

TFOMobileName::TFOMobileName(QWidget* parent)
    : TMSDialog(parent), m_user(new QLineEdit(this)), m_passwort(new QLineEdit(this)),
      m_deviceId(new TZPMaskEdit(this))
{
    setObjectName(QStringLiteral("FOMobileName"));
    setWindowTitle(QStringLiteral("Name eingeben"));
    m_user->setObjectName(QStringLiteral("EDUser"));
    m_passwort->setObjectName(QStringLiteral("EDPasswort"));
    m_deviceId->setObjectName(QStringLiteral("EDDeviceId"));
    // optional characters: a device may be registered before its connection number is known
    m_deviceId->SetEditMask(QStringLiteral(">aaaa aaaa aaaa aaaa;0;_"));
    // Four groups of 4 characters plus 3 separating blanks make 4 * 4 + 3 = 19.
    m_deviceId->setMaxLength(19);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name des mobilen Geräts:"), m_user);
    form->addRow(QStringLiteral("Passwort für Ruvexa:"), m_passwort);
    form->addRow(QStringLiteral("Verbindungsnummer:"), m_deviceId);
    ContentLayout()->addLayout(form);
    BtnOK()->setText(QStringLiteral("OK"));
    BtnCancel()->setText(QStringLiteral("Abbrechen"));
}

TFOMobileName::~TFOMobileName() = default;

QString TFOMobileName::DeviceId() const
{
    // Blanks are removed wherever they stand, so "AB12 CD34" becomes "AB12CD34".
    return m_deviceId->Text().remove(QLatin1Char(' '));
}
