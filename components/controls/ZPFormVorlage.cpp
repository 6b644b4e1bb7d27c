#include "components/controls/ZPFormVorlage.h"

#include "components/planmodel/ZPDBSource.h"
#include "platform/core/ObjectTree.h"

#include <QCoreApplication>
#include <QEvent>

TZPForm::TZPForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZPForm"));
    setWindowTitle(QStringLiteral("ZPForm"));
    // The stored font is 11 pixels high; its family is the desktop's, there being no MS Sans Serif.
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    resize(394, 240);
}

TZPForm::~TZPForm()
{
    DisconnectDescendants(this);
}

int ZPLoadedEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void ZPFormLoaded(QWidget* form)
{
    if (!form) return;
    QList<QWidget*> widgets{form};
    widgets += form->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        QEvent loaded{QEvent::Type(ZPLoadedEventType())};
        QCoreApplication::sendEvent(w, &loaded);
    }
    // planner sources activated while the window was being built
    for (TZPDBSource* source : form->findChildren<TZPDBSource*>())
        source->Loaded();
}
