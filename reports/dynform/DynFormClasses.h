#pragma once

#include <QString>
#include <QStringList>

class QColor;
class QWidget;
class IDynFormHost;
namespace reportkit {
struct DialogControl;
}

// The classes of the dynamic forms: which control a dialog control of a template becomes, how it is
// made by name, which of its events run script procedures, and the published properties its
// description may set.
//
// Dialog controls carry the report kit's class words ("edit", "combobox", "label" ...); a word the
// table does not know stands for a class name of its own.

// The class name of the control for a dialog control (prefix "DBLink", "DB" or "SF" of its name).
QString DynFormClassName(const reportkit::DialogControl& control);

// A control of a class made by name, parented to `parent`; nullptr when the name yields no class.
QWidget* CreateDynFormControl(const QString& className, QWidget* parent);
bool IsDynFormClassCreatable(const QString& className);

// The events a created control takes from its dialog control, and whether its mouse moves show the
// data hint while no script procedure handles them. No events for labels, bevels, images and the rest.
struct TDynEventFamily
{
    QStringList events;
    bool dataHint = false;
};
TDynEventFamily DynFormEventFamily(const QString& className);

// The colour of a colour name of the former class library ("clInfoBk", "clRed") or of a stored
// $00BBGGRR number; invalid for "clNone" and "clDefault" (and unknown names: the control's default).
QColor DynFormColor(const QString& nameOrNumber);
// Gives a control a colour (the ZP edits and boxes through their own colour, others by palette); an
// invalid colour leaves it as it is.
void ApplyDynFormColor(QWidget* control, const QColor& colour);

// One item "Name:=Value" of a control's description. Sets a published property of the control (the
// data bindings, texts, switches and colours the forms use, or a Qt property of that name): "True" and
// "False" are switches, a text in apostrophes the text between the first two, "[Name]" the host's data
// source of that name, else a whole number or a colour name. "ValueDelimiter" and "Edit.Readonly" are
// understood although they are no properties. False when the control has no such property.
bool ApplyDynFormDescriptionItem(QWidget* control, const QString& name, const QString& value,
                                 IDynFormHost* host);
// The string field a control of a string-field class ("TZPSF...") is bound to; false for other controls.
bool DynFormStringFieldName(QWidget* control, QString* name);
// Splits a description at ";" into its "Name:=Value" items (items without ":=" are left out).
QList<QPair<QString, QString>> SplitDynFormDescription(const QString& description);
