#pragma once

#include "foundation/ZPDataSource.h"

#include <QString>
#include <initializer_list>

class QFrame;
class QLabel;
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

// Keeps the captions of a labels row over the columns of a list's panel: the n-th caption label of Row
// (its own labels, in the order they were made) stands over the control named by the n-th name, as wide
// as it, wherever the panel's layout puts it; each control is at least as wide as its caption and keeps
// its place while the panel hides it for a record. A caption without a control keeps its place.
void SpaltenKoepfe(QWidget* Row, QWidget* Panel, std::initializer_list<const char*> Spalten);

} // namespace objektfenster
