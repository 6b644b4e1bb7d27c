#include "customers/objectwindow/FormObjektVater.h"

#include "customers/persons/EingabePerson.h"

#include <QLabel>

TFOObjektVater::TFOObjektVater(QWidget* owner, const QString& name) : TFOMaskePerson(owner, name)
{
    // The double click on the first identifier switches its edit mode: the mask window's own handler.
    LbIdent(1)->setText(QStringLiteral("Obj.Nr."));
    LbIdent(2)->setText(QStringLiteral("Name"));
    LbIdent(3)->setText(QStringLiteral("Strasse"));
}
