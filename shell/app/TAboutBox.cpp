/*
 * Shows versions, database and federal state in a dialog whose value labels stay empty until it is
 * about to appear. Both setVisible() and showEvent() fill them through UpdateLabels(). Mouse
 * presses on the product label travel through an event filter to Label8MouseDown(), which decides
 * about the maintenance mode. The box built last is reachable through instance().
 */
#include "shell/app/TAboutBox.h"

#include "shell/core/ApplicationPaths.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/prices/PriceWrappers.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/SmallHelpers.h"
#include "shell/core/OptionsRegistry.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TAboutBox* g_about = nullptr;

constexpr int kOptionDBVersion = 75;

// The parent owns the label, so nothing here deletes it; the object name lets findChild() reach
// it.
QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner), m_version(namedLabel("Version", {}, this)),
      m_udfVersion(namedLabel("UDFVersion", {}, this)), m_lblDBVersion(namedLabel("LblDBVersion", {}, this)),
      m_lblDB(namedLabel("LblDB", {}, this)), m_lblLand(namedLabel("LblLand", {}, this)),
      m_label8(namedLabel("Label8", QStringLiteral("RuVexa"), this)),
      m_okButton(new QPushButton(QStringLiteral("Schließen"), this))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));

    auto* picture = namedLabel("ProgramIcon", {}, this);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) picture->setPixmap(icon.pixmap(64, 64));

    QFont big = m_label8->font();
    big.setBold(true);
    // Doubles the inherited size: a 9 point font becomes 18 points.
    big.setPointSizeF(big.pointSizeF() * 2);
    m_label8->setFont(big);
    // QLabel has no signal for a mouse press, so the dialog watches the label's events itself.
    m_label8->installEventFilter(this);

    auto* versions = new QHBoxLayout;
    versions->addWidget(m_version);
    versions->addWidget(m_udfVersion);
    versions->addStretch();

    auto* details = new QVBoxLayout;
    details->addWidget(m_label8);
    details->addLayout(versions);
    details->addWidget(m_lblDBVersion);
    details->addWidget(m_lblDB);
    details->addWidget(m_lblLand);
    details->addSpacing(8);
    details->addWidget(
        namedLabel("LblProdukt", QStringLiteral("Büroprogramm für Rauchfangkehrerbetriebe"), this));
    details->addWidget(namedLabel("LblRechte", QStringLiteral("Alle Rechte vorbehalten."), this));

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(details, 1);

    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    g_about = this;
}

TAboutBox::~TAboutBox()
{
    // Another box built later may have replaced the pointer, which must then stay.
    if (g_about == this) g_about = nullptr;
}

TAboutBox* TAboutBox::instance()
{
    return g_about;
}

QString TAboutBox::LandName(int Code)
{
    return FederalStateName(Code);
}

void TAboutBox::UpdateLabels()
{
    // The slash separates the two labels of the row: "Version 3.8.0 /" is followed by
    // "Serverfunktionen: " and the number.
    m_version->setText(QStringLiteral("Version ") + GetProgramVersion() + QStringLiteral(" /"));
    // The bare number beside "Version 3.8.0 /" read as part of the program's version.
    m_udfVersion->setText(QStringLiteral("Serverfunktionen: ") + QString::number(GetUdfVersion()));
    m_lblDBVersion->setText(QStringLiteral("DB-Version: ") + GetOptionStr(kOptionDBVersion));
    const TDMDBConnect* connection = TDMDBConnect::Global();
    // Without a connection module the label is emptied, so no name from an earlier show remains.
    m_lblDB->setText(connection ? connection->DatabaseName() : QString());
    m_lblLand->setText(LandName(ReadFederalState()));
}

void TAboutBox::setVisible(bool visible)
{
    // Only the change from hidden to visible fills the labels here; hiding the box or showing an
    // open one again does not.
    if (visible && !isVisible()) UpdateLabels();
    QDialog::setVisible(visible);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Usually repeats what setVisible() has just done, but also covers show events that arrive
    // without it, as when a minimised window is restored.
    UpdateLabels();
    QDialog::showEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // The press is only observed: the event goes on to the base class whether or not it switched
    // anything.
    if (watched == m_label8 && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Label8MouseDown(mouse->button(), mouse->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::Label8MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Further modifiers do not matter: Shift, Ctrl and Alt with the left button pass, Ctrl alone
    // does not.
    if (button != Qt::LeftButton || !modifiers.testFlag(Qt::ShiftModifier) ||
        !modifiers.testFlag(Qt::ControlModifier))
        return;
    // Role names compare as the server compares them, without regard to case.
    if (GetRoleName().compare(QLatin1String("ROLLE_MEISTER"), Qt::CaseInsensitive) != 0) return;
    // UpdateLabels() does not touch this label, so the text stays when the same box is shown
    // again.
    m_label8->setText(QStringLiteral("Wartung ein"));
    SetMaintenanceMode(true);
}
