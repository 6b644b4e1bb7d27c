/*
 * Puts the recording window base on a work recording module of its own, adds an info label to the
 * top bar, and makes this window and the load wizard creatable by name. The window creates the
 * module, hands it to the base and deletes it itself.
 */
#include "planning/daywork/FormGeselle.h"

#include "foundation/modules/TDMFIBVater.h"
#include "planning/daywork/DatenGeselle.h"
#include "planning/daywork/WizardVexaGeselle.h"
#include "shell/interfaces/WindowFactory.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

TFOGeselle::TFOGeselle(QWidget* owner, const QString& name) : TFOBasisGeselle(owner, name)
{
    LblInfo = new QLabel(QStringLiteral("Info"), PATop());
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setCursor(Qt::PointingHandCursor);
    // Without a horizontal box layout on the top panel the label remains its child but joins no
    // row.
    if (auto* bar = qobject_cast<QHBoxLayout*>(PATop()->layout())) bar->addWidget(LblInfo);
    m_geselle = ::CreateDataModule<TDMGeselle>(this);
    SetDataModule(m_geselle);
}

TFOGeselle::~TFOGeselle()
{
    // The module goes before the window's bases, which must not reach it any more.
    SetDataModule(nullptr);
    delete m_geselle;
    m_geselle = nullptr;
}

void TFOGeselle::LblInfoClick()
{
    ShowMessageDlg(QStringLiteral("VexaGeselle\r\nVersion 3.8.0"), TMsgDlgType::Information, mbOK);
}

bool TFOGeselle::eventFilter(QObject* watched, QEvent* event)
{
    // A QLabel has no click signal, so the mouse release stands in for it, whichever button it
    // was. Returning true ends the event here.
    if (watched == LblInfo && event->type() == QEvent::MouseButtonRelease) {
        LblInfoClick();
        return true;
    }
    return TFOBasisGeselle::eventFilter(watched, event);
}

void RegisterDayworkWindows()
{
    RegisterWindowClass(QStringLiteral("TFOGeselle"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOGeselle>(owner); });
    RegisterWindowClass(QStringLiteral("TWIZVexaGeselle"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TWIZVexaGeselle>(owner);
    });
}

// Takes back both registrations; the names must match those in RegisterDayworkWindows.
void UnregisterDayworkWindows()
{
    UnregisterWindowClass(QStringLiteral("TFOGeselle"));
    UnregisterWindowClass(QStringLiteral("TWIZVexaGeselle"));
}
