#pragma once

#include "foundation/data/ZPDataSource.h"

#include <QString>

class QFrame;
class QWidget;
class TZPBitBtn;
class TZPDBCheckBox;

// The small building blocks the layers of the object window make their panels from.
namespace objektfenster {

// A borderless panel laying its children out in a row.
QFrame* Panel(QWidget* Parent, const char* Name);
// A tool button with a theme glyph, appended to Parent's layout when it has one.
TZPBitBtn* Knopf(QWidget* Parent, const char* Name, const char* Hint, const char* Icon);

// A data-aware control of class C bound to Field of Source; Name may be nullptr for an unnamed one.
template <class C> C* Gebunden(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field)
{
    auto* control = new C(Parent);
    if (Name) control->setObjectName(QString::fromLatin1(Name));
    control->SetDataSource(Source);
    control->SetDataField(QString::fromLatin1(Field));
    return control;
}

// A check box of a "J"/"N" field.
TZPDBCheckBox* JNBox(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field);

} // namespace objektfenster
