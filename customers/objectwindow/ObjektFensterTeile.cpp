/*
 * Builds the row panels, glyph tool buttons and J/N check boxes of the object window, where a
 * control made on a parent with a layout may also be placed there.
 */
#include "customers/objectwindow/ObjektFensterTeile.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "shell/windows/FormBasis.h"

#include <QFrame>
#include <QHBoxLayout>

namespace objektfenster {

QFrame* Panel(QWidget* Parent, const char* Name)
{
    auto* panel = new QFrame(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    return panel;
}

TZPBitBtn* Knopf(QWidget* Parent, const char* Name, const char* Hint, const char* Icon)
{
    TZPBitBtn* button = ThemeGlyphButton(Name, Hint, Icon, Parent);
    // Without a layout the parent merely owns the button, and the caller has to place it.
    if (Parent->layout()) Parent->layout()->addWidget(button);
    return button;
}

TZPDBCheckBox* JNBox(QWidget* Parent, const char* Name, TZPDataSource* Source, const char* Field)
{
    auto* box = new TZPDBCheckBox(Parent);
    box->SetValueChecked(QStringLiteral("J"));
    box->SetValueUnchecked(QStringLiteral("N"));
    // stammJN passes nullptr here and names the box afterwards.
    if (Name) box->setObjectName(QString::fromLatin1(Name));
    box->SetDataSource(Source);
    box->SetDataField(QString::fromLatin1(Field));
    return box;
}

} // namespace objektfenster
