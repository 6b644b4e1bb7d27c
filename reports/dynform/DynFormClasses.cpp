/*
 * Turns the dialog controls of a report template into Qt widgets. A control's name, kind and
 * description first give a class name, and a constant table built on first use makes the widget
 * for that name. The description is then split into "Name:=Value" items, each read into a typed
 * value and applied to whichever widget class understands it. The class name also decides which
 * events a control offers. Names and values are mostly compared with exact case.
 */
#include "reports/dynform/DynFormClasses.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPListBox.h"
#include "components/edits/DateEdit.h"
#include "components/edits/PCheck.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/reportkit/ReportTemplate.h"
#include "shell/interfaces/IDynForm.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

namespace {

using TDynCreator = std::function<QWidget*(QWidget*)>;

// Fits classes that can be built from a parent widget alone; controls needing more setup get a
// function of their own, such as dynPanel.
template <class T> TDynCreator dynMake()
{
    return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

// A QFrame draws no border by itself, so the shape and shadow make the panel visible.
QFrame* dynPanel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Raised);
    return f;
}

// The same widget class as the panel; the sunken box is what tells the two apart.
QFrame* dynBevel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The classes registered for creation by name, and the five the form module makes directly.
const QHash<QString, TDynCreator>& dynCreators()
{
    // Built once, on the first call, and constant from then on, so references and iterators into
    // it stay valid. A class must be entered here to be created at all, and entering a name twice
    // would replace the first creator.
    static const QHash<QString, TDynCreator> table = [] {
        QHash<QString, TDynCreator> t;
        // made directly
        t.insert(QStringLiteral("TZPDBLookupEingabeCombo"), dynMake<TZPDBLookupEingabeCombo>());
        t.insert(QStringLiteral("TZPSFLookupEingabeCombo"), dynMake<TZPSFLookupEingabeCombo>());
        t.insert(QStringLiteral("TZPSFComboBox"), dynMake<TZPSFComboBox>());
        t.insert(QStringLiteral("TZPDBCheckListBox"), dynMake<TZPDBCheckListBox>());
        t.insert(QStringLiteral("TZPSFCheckListBox"), dynMake<TZPSFCheckListBox>());
        // registered by name
        t.insert(QStringLiteral("TZPEdit"), dynMake<TZPEdit>());
        t.insert(QStringLiteral("TZPDBEdit"), dynMake<TZPDBEdit>());
        t.insert(QStringLiteral("TZPSFEdit"), dynMake<TZPSFEdit>());
        t.insert(QStringLiteral("TZPDBText"), dynMake<TZPDBText>());
        t.insert(QStringLiteral("TLabel"), dynMake<QLabel>());
        t.insert(QStringLiteral("TButton"), dynMake<QPushButton>());
        t.insert(QStringLiteral("TBitBtn"), dynMake<TZPBitBtn>());
        t.insert(QStringLiteral("TSpeedButton"), dynMake<QToolButton>());
        t.insert(QStringLiteral("TPanel"), [](QWidget* p) -> QWidget* { return dynPanel(p); });
        t.insert(QStringLiteral("TGroupBox"), dynMake<QGroupBox>());
        t.insert(QStringLiteral("TBevel"), [](QWidget* p) -> QWidget* { return dynBevel(p); });
        t.insert(QStringLiteral("TMaskEdit"), dynMake<QLineEdit>());
        // An image is a QLabel just like TLabel, so the Qt class alone does not tell which of the
        // two was asked for.
        t.insert(QStringLiteral("TImage"), dynMake<QLabel>());
        t.insert(QStringLiteral("TListBox"), dynMake<TZPListBox>());
        // Stands for TCheckListBox as well; both are a plain QListWidget.
        t.insert(QStringLiteral("TDBListBox"), dynMake<QListWidget>());
        t.insert(QStringLiteral("TCheckListBox"), dynMake<QListWidget>());
        t.insert(QStringLiteral("TZPDBEingabeCombo"), dynMake<TZPDBEingabeCombo>());
        t.insert(QStringLiteral("TZPSFEingabeCombo"), dynMake<TZPSFEingabeCombo>());
        t.insert(QStringLiteral("TZPComboBox"), dynMake<TZPComboBox>());
        t.insert(QStringLiteral("TZPDBComboBox"), dynMake<TZPDBComboBox>());
        t.insert(QStringLiteral("TZPLookupEdit"), dynMake<TZPLookupEdit>());
        t.insert(QStringLiteral("TZPDBLookupEdit"), dynMake<TZPDBLookupEdit>());
        t.insert(QStringLiteral("TZPSFLookupEdit"), dynMake<TZPSFLookupEdit>());
        t.insert(QStringLiteral("TZPDBLookupCombo"), dynMake<TZPDBLookupCombo>());
        t.insert(QStringLiteral("TZPSFLookupCombo"), dynMake<TZPSFLookupCombo>());
        t.insert(QStringLiteral("TZPRadioButton"), dynMake<TZPRadioButton>());
        t.insert(QStringLiteral("TZPDBRadioButton"), dynMake<TZPDBRadioButton>());
        t.insert(QStringLiteral("TZPSFRadioButton"), dynMake<TZPSFRadioButton>());
        t.insert(QStringLiteral("TZPCheckBox"), dynMake<TZPCheckBox>());
        t.insert(QStringLiteral("TZPDBCheckBox"), dynMake<TZPDBCheckBox>());
        t.insert(QStringLiteral("TZPSFCheckBox"), dynMake<TZPSFCheckBox>());
        t.insert(QStringLiteral("TZPMemo"), dynMake<TZPMemo>());
        t.insert(QStringLiteral("TZPDBMemo"), dynMake<TZPDBMemo>());
        t.insert(QStringLiteral("TZPSFMemo"), dynMake<TZPSFMemo>());
        t.insert(QStringLiteral("TZPDateEdit"), dynMake<TZPDateEdit>());
        t.insert(QStringLiteral("TZPDBDateEdit"), dynMake<TZPDBDateEdit>());
        t.insert(QStringLiteral("TZPSFDateEdit"), dynMake<TZPSFDateEdit>());
        t.insert(QStringLiteral("TZPTimeComboBox"), dynMake<TZPTimeComboBox>());
        t.insert(QStringLiteral("TZPDBTimeComboBox"), dynMake<TZPDBTimeComboBox>());
        t.insert(QStringLiteral("TZPSFTimeComboBox"), dynMake<TZPSFTimeComboBox>());
        // not registered, but made for its own name
        t.insert(QStringLiteral("TZPDBLinkText"), dynMake<TZPDBLinkText>());
        // the check box of the paper forms
        t.insert(QStringLiteral("TPCheck"), dynMake<TPCheck>());
        // the day of a paper form, picked from the days already recorded
        t.insert(QStringLiteral("TZPLookupDatumEdit"), dynMake<TZPLookupDatumEdit>());
        return t;
    }();
    return table;
}

// A plain, case-sensitive search for a substring. It does not split the description into items, so
// the word is also found inside a value.
bool hasWord(const QString& text, const char* word)
{
    return text.contains(QLatin1String(word));
}

// A property that is missing gives an empty string, the same as one that is empty.
QString dynProp(const reportkit::DialogControl& c, const char* name)
{
    return c.properties.value(QLatin1String(name));
}

} // namespace

// Derives the class from the prefix of the control's name, which tells how it is bound to data,
// and from its kind. An edit named "DBOrt" gives "TZP" + "DB" + "Edit", thus TZPDBEdit; one named
// "Ort" gives TZPEdit. The result need not be creatable; IsDynFormClassCreatable tells.
QString DynFormClassName(const reportkit::DialogControl& control)
{
    const QString& name = control.name;
    QString prefix;
    // DBLink has to be tested before DB, because each name starting with DBLink also starts with
    // DB.
    if (name.startsWith(QLatin1String("DBLink")))
        prefix = QStringLiteral("DBLink");
    else if (name.startsWith(QLatin1String("DB")))
        prefix = QStringLiteral("DB");
    else if (name.startsWith(QLatin1String("SF")))
        prefix = QStringLiteral("SF");
    // The kind is compared in lower case, while the prefixes of the name must match exactly.
    const QString kind = control.className.toLower();
    const QString zp = QStringLiteral("TZP") + prefix;
    if (kind == QLatin1String("label")) {
        if (prefix == QLatin1String("DBLink")) return QStringLiteral("TZPDBLinkText");
        if (prefix == QLatin1String("DB")) return QStringLiteral("TZPDBText");
        // A label with the prefix SF ends here too and becomes a plain TLabel.
        return QStringLiteral("TLabel");
    }
    if (kind == QLatin1String("button")) return QStringLiteral("TButton");
    if (kind == QLatin1String("bitbtn")) return QStringLiteral("TBitBtn");
    if (kind == QLatin1String("speedbutton")) return QStringLiteral("TSpeedButton");
    // The name decides again: a panel whose name starts with GB is made as a group box with a
    // title.
    if (kind == QLatin1String("panel"))
        return name.startsWith(QLatin1String("GB")) ? QStringLiteral("TGroupBox") : QStringLiteral("TPanel");
    if (kind == QLatin1String("bevel")) return QStringLiteral("TBevel");
    if (kind == QLatin1String("groupbox")) return QStringLiteral("TGroupBox");
    if (kind == QLatin1String("maskedit")) return QStringLiteral("TMaskEdit");
    if (kind == QLatin1String("image")) return QStringLiteral("TImage");
    // List boxes carry no ZP in their name: without a prefix the result is TListBox, with DB it is
    // TDBListBox.
    if (kind == QLatin1String("listbox")) return QStringLiteral("T") + prefix + QStringLiteral("ListBox");
    if (kind == QLatin1String("checklistbox"))
        return prefix.isEmpty() ? QStringLiteral("TCheckListBox") : zp + QStringLiteral("CheckListBox");
    if (kind == QLatin1String("edit")) return zp + QStringLiteral("Edit");
    // The description decides between four kinds of combo box, and the order matters. EingabeID or
    // EingabeKennung wins even if the control has fixed items; then fixed items give a ComboBox;
    // then a KeyField gives a LookupEingabeCombo. Without a BinaryFilter the rest become a
    // LookupEdit, including controls with an empty description.
    if (kind == QLatin1String("combobox")) {
        const QString description = dynProp(control, "Description");
        if (hasWord(description, "EingabeID") || hasWord(description, "EingabeKennung"))
            return zp + QStringLiteral("EingabeCombo");
        if (!control.items.isEmpty()) return zp + QStringLiteral("ComboBox");
        if (hasWord(description, "KeyField:=")) return zp + QStringLiteral("LookupEingabeCombo");
        if (!hasWord(description, "BinaryFilter")) return zp + QStringLiteral("LookupEdit");
        return zp + QStringLiteral("EingabeCombo");
    }
    if (kind == QLatin1String("radiobutton")) return zp + QStringLiteral("RadioButton");
    if (kind == QLatin1String("checkbox")) return zp + QStringLiteral("CheckBox");
    if (kind == QLatin1String("memo")) return zp + QStringLiteral("Memo");
    // Kind "time", in upper or lower case, gives the time box; a missing or different Kind gives
    // the date edit.
    if (kind == QLatin1String("dateedit"))
        return zp + (dynProp(control, "Kind").compare(QLatin1String("time"), Qt::CaseInsensitive) == 0
                         ? QStringLiteral("TimeComboBox")
                         : QStringLiteral("DateEdit"));
    // An unknown kind is returned as written, so a template can name a class of the table
    // directly, for example TPCheck.
    return control.className;
}

// Returns null for a name that is not in the table, which callers must expect. The widget belongs
// to `parent`; without one it belongs to the caller.
QWidget* CreateDynFormControl(const QString& className, QWidget* parent)
{
    const auto it = dynCreators().constFind(className);
    if (it == dynCreators().constEnd()) return nullptr;
    QWidget* w = it.value()(parent);
    // Keeps the requested name with the widget, since several names share one Qt class and
    // metaObject() could not tell them apart.
    w->setProperty("_dynClass", className);
    return w;
}

// Asks the same table as CreateDynFormControl, so the two cannot disagree.
bool IsDynFormClassCreatable(const QString& className)
{
    return dynCreators().contains(className);
}

// Returns the events a class offers, its own first and then focus, keys and mouse where they
// apply, together with a flag set per class. Classes not named below, such as TLabel or TBevel,
// get an empty family.
TDynEventFamily DynFormEventFamily(const QString& c)
{
    const QStringList keys = {QStringLiteral("OnKeyDown"), QStringLiteral("OnKeyPress"), QStringLiteral("OnKeyUp")};
    const QStringList mouse = {QStringLiteral("OnMouseDown"), QStringLiteral("OnMouseMove"),
                               QStringLiteral("OnMouseUp")};
    const QStringList enterExit = {QStringLiteral("OnEnter"), QStringLiteral("OnExit")};
    const QString click = QStringLiteral("OnClick");
    const QString dbl = QStringLiteral("OnDblClick");
    const QString change = QStringLiteral("OnChange");
    // Compares the whole class name with exact case; a derived class is not recognised and has to
    // be listed itself.
    auto in = [&c](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (c == QLatin1String(n)) return true;
        return false;
    };
    // Nine events: the click, two for the focus, three for keys and three for the mouse. There is
    // no double click.
    if (in({"TButton", "TBitBtn"})) return {QStringList{click} + enterExit + keys + mouse, false};
    // Texts take no focus, so the focus and key events are left out and five remain.
    if (in({"TZPDBText", "TZPDBLinkText"})) return {QStringList{click, dbl} + mouse, true};
    // The longest set, with 11 events; the date edits at the end use it too.
    const QStringList editEvents = QStringList{change, click, dbl} + enterExit + keys + mouse;
    if (in({"TZPEdit", "TZPMemo"})) return {editEvents, false};
    if (in({"TZPDBEdit", "TZPSFEdit", "TZPDBMemo", "TZPSFMemo"})) return {editEvents, true};
    const QStringList checkEvents = QStringList{click} + enterExit + keys + mouse;
    if (in({"TZPCheckBox"})) return {checkEvents, false};
    if (in({"TZPDBCheckBox", "TZPSFCheckBox"})) return {checkEvents, true};
    if (in({"TPCheck"})) return {checkEvents, false};
    if (in({"TZPRadioButton", "TZPDBRadioButton", "TZPSFRadioButton"}))
        return {QStringList{click, dbl} + enterExit + keys + mouse, true};
    // As for the edits but without the double click, which leaves ten.
    const QStringList comboEvents = QStringList{change, click} + enterExit + keys + mouse;
    if (in({"TZPComboBox", "TZPDBComboBox", "TZPSFComboBox", "TZPTimeComboBox", "TZPDBTimeComboBox",
            "TZPSFTimeComboBox"}))
        return {comboEvents, true};
    if (in({"TZPDBLookupEdit", "TZPSFLookupEdit", "TZPDBEingabeCombo", "TZPSFEingabeCombo", "TZPDBLookupCombo",
            "TZPSFLookupCombo", "TZPDBLookupEingabeCombo", "TZPSFLookupEingabeCombo"}))
        return {comboEvents, true};
    // The same events as the lookups bound to data, but with the flag off, hence a line of its
    // own.
    if (in({"TZPLookupEdit", "TZPLookupDatumEdit"})) return {comboEvents, false};
    // Containers get focus and mouse events but no key events.
    if (in({"TPanel", "TGroupBox"})) return {QStringList{click, dbl} + enterExit + mouse, false};
    if (in({"TCheckListBox", "TZPDBCheckListBox", "TZPSFCheckListBox"}))
        return {QStringList{click, dbl} + enterExit + keys + mouse, false};
    if (in({"TZPDateEdit", "TZPDBDateEdit", "TZPSFDateEdit"})) return {editEvents, true};
    return {};
}

// Accepts a decimal number or a colour name. The low byte is red, then green, then blue: 255 is
// pure red, 65535 (0x00FFFF) is yellow and 16711680 (0xFF0000) is blue. An invalid QColor means
// that there is no colour to set.
QColor DynFormColor(const QString& nameOrNumber)
{
    bool number = false;
    const qint64 n = nameOrNumber.trimmed().toLongLong(&number);
    // The cast keeps the low 32 bits, so the signed and the unsigned spelling meet: -16777211 and
    // 4278190085 both become 0xFF000005, which is clWindow.
    const quint32 value = number ? quint32(n) : ColorNameToColor(nameOrNumber.trimmed());
    // Both values give an invalid colour, which ApplyDynFormColor takes as "leave the control as
    // it is".
    if (value == 0x1FFFFFFFu || value == 0x20000000u) return {};
    // A high byte of FF marks a system colour, whose index is in the low byte. This has to be
    // handled before the channels are read, or the index would be taken for a shade of red.
    if ((value & 0xFF000000u) == 0xFF000000u) {
        // The system colours as a standard desktop shows them.
        switch (value & 0xFF) {
        case 0x05: // clWindow
        case 0x0E: // clHighlightText
        case 0x14: // clBtnHighlight
            return QColor(255, 255, 255);
        case 0x08: // clWindowText
        case 0x07: // clMenuText
        case 0x12: // clBtnText
        case 0x17: // clInfoText
        case 0x09: // clCaptionText
            return QColor(0, 0, 0);
        case 0x18: // clInfoBk
            return QColor(255, 255, 225);
        case 0x0D: // clHighlight
            return QColor(0, 120, 215);
        case 0x10: // clBtnShadow
            return QColor(160, 160, 160);
        case 0x11: // clGrayText
            return QColor(109, 109, 109);
        default: // clBtnFace and the other frame and caption colours
            return QColor(240, 240, 240);
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// "DataField:='ORT'; Enabled:=False;" gives the pairs DataField, 'ORT' and Enabled, False, in that
// order. Names are trimmed and values kept as written, quotes included, since the quotes later
// decide the type.
QList<QPair<QString, QString>> SplitDynFormDescription(const QString& description)
{
    QList<QPair<QString, QString>> items;
    for (const QString& part : description.split(QLatin1Char(';'))) {
        const qsizetype at = part.indexOf(QLatin1String(":="));
        // Pieces without ":=" are dropped, among them the empty one after a closing semicolon.
        if (at < 0) continue;
        // Splits at the first ":="; a further one stays part of the value.
        items.append({part.left(at).trimmed(), part.mid(at + 2)});
    }
    return items;
}

// ---------------------------------------------------------------- published properties

namespace {

// A value of a description item, read by the rules of the forms.
struct DynValue
{
    // The kind follows from how the value is written, not from the property it is meant for.
    enum Kind
    {
        Bool,
        Text,
        Source,
        Number,
        Colour
    } kind = Text;
    // Just the member that belongs to `kind` is filled. The others keep these defaults, and
    // dynBool and the integer properties rely on `number` being 0 for texts and colours.
    bool b = false;
    QString text;
    qint64 number = 0;
    QColor colour;
};

// The tests run from the most specific form to the loosest: True or False, a quoted text, a name
// in brackets, an integer, and last a colour name. Lower-case "true" is therefore not a Bool.
DynValue readDynValue(const QString& raw)
{
    const QString v = raw.trimmed();
    DynValue r;
    if (v == QLatin1String("True") || v == QLatin1String("False")) {
        r.kind = DynValue::Bool;
        r.b = v == QLatin1String("True");
        return r;
    }
    if (v.startsWith(QLatin1Char('\''))) {
        r.kind = DynValue::Text;
        const qsizetype end = v.indexOf(QLatin1Char('\''), 1);
        // The text ends at the second quote and whatever follows is ignored: for 'Ort' the quote
        // is at 4, so three characters from 1 are taken. Without a closing quote the whole rest
        // counts.
        r.text = end < 0 ? v.mid(1) : v.mid(1, end - 1);
        return r;
    }
    if (v.startsWith(QLatin1Char('[')) && v.endsWith(QLatin1Char(']'))) {
        r.kind = DynValue::Source;
        r.text = v.mid(1, v.size() - 2).trimmed();
        return r;
    }
    bool ok = false;
    // Leaves `number` at 0 when the text is not an integer.
    r.number = v.toLongLong(&ok);
    if (ok) {
        r.kind = DynValue::Number;
        return r;
    }
    // Whatever is left counts as a colour name and `text` stays empty, so a text property needs
    // its quotes: an unquoted word reaches it as an empty string.
    r.kind = DynValue::Colour;
    r.colour = DynFormColor(v);
    return r;
}

// Lets a text property take an unquoted number or truth value: 5 becomes "5". A colour gives an
// empty string.
QString dynText(const DynValue& v)
{
    switch (v.kind) {
    case DynValue::Bool:
        return v.b ? QStringLiteral("True") : QStringLiteral("False");
    case DynValue::Number:
        return QString::number(v.number);
    default:
        return v.text;
    }
}

// A number other than 0 counts as true. A quoted 'True' is a text with `number` 0 and therefore
// false.
bool dynBool(const DynValue& v)
{
    return v.kind == DynValue::Bool ? v.b : v.number != 0;
}

// Calls `fn` with the control as the first of the classes it is; false when it is none of them.
template <class... T, class F> bool asOneOf(QWidget* w, F&& fn)
{
    // The classes are tried in the order they are listed, and derived classes match through their
    // base. `fn` is compiled for each class in the list, so each must have the method it calls. A
    // null widget matches none and gives false.
    bool done = false;
    (
        [&] {
            // Leaves the step for this one class, not asOneOf itself; this is how later classes
            // are skipped after a match.
            if (done) return;
            if (auto* c = qobject_cast<T*>(w)) {
                fn(c);
                done = true;
            }
        }(),
        ...);
    return done;
}

// Passes a null source on to the control as well. False means that the control is of none of these
// classes.
bool setDataSource(QWidget* w, data::DataSource* ds)
{
    return asOneOf<TDBText, TZPDBEdit, TZPDBMemo, TZPCustomCheckBox, TZPDBRadioButton, TZPDBCheckListBox,
                   TZPDBComboBox, TZPDBTimeComboBox, TZPDBLookupEdit, TExDBDateEdit>(
        w, [ds](auto* c) { c->SetDataSource(ds); });
}

// The same classes as in setDataSource, since a field is of use only together with its source; a
// class added to one list belongs in the other.
bool setDataField(QWidget* w, const QString& name)
{
    return asOneOf<TDBText, TZPDBEdit, TZPDBMemo, TZPCustomCheckBox, TZPDBRadioButton, TZPDBCheckListBox,
                   TZPDBComboBox, TZPDBTimeComboBox, TZPDBLookupEdit, TExDBDateEdit>(
        w, [&name](auto* c) { c->SetDataField(name); });
}

// DynFormStringFieldName reads the name back from the same twelve classes, so the two lists have
// to change together.
bool setStringFieldName(QWidget* w, const QString& name)
{
    return asOneOf<TZPSFEdit, TZPSFMemo, TZPSFCheckBox, TZPSFRadioButton, TZPSFCheckListBox, TZPSFComboBox,
                   TZPSFTimeComboBox, TZPSFLookupEingabeCombo, TZPSFLookupCombo, TZPSFEingabeCombo,
                   TZPSFLookupEdit, TZPSFDateEdit>(w, [&name](auto* c) { c->SetStringFieldName(name); });
}

bool setReadOnly(QWidget* w, bool on)
{
    // Classes with a SetReadOnly of their own come first. Qt's setReadOnly is reached only when
    // none of them matched, so a control is never switched both ways.
    return asOneOf<TZPDBEdit, TZPDBMemo, TZPCustomCheckBox, TExDBDateEdit>(w,
                                                                           [on](auto* c) { c->SetReadOnly(on); }) ||
           asOneOf<QLineEdit, QPlainTextEdit>(w, [on](auto* c) { c->setReadOnly(on); });
}

} // namespace

// Leaves *name untouched and returns false for a control without a string field; `name` must not
// be null.
bool DynFormStringFieldName(QWidget* w, QString* name)
{
    return asOneOf<TZPSFEdit, TZPSFMemo, TZPSFCheckBox, TZPSFRadioButton, TZPSFCheckListBox, TZPSFComboBox,
                   TZPSFTimeComboBox, TZPSFLookupEingabeCombo, TZPSFLookupCombo, TZPSFEingabeCombo, TZPSFLookupEdit,
                   TZPSFDateEdit>(w, [name](auto* c) { *name = c->StringFieldName(); });
}

void ApplyDynFormColor(QWidget* w, const QColor& colour)
{
    if (!colour.isValid()) return;
    // The edits and boxes of the component library have a colour setter of their own; setting the
    // palette is for the remaining widgets.
    if (auto* e = qobject_cast<TZPCustomEdit*>(w)) return e->SetColor(colour);
    if (auto* b = qobject_cast<TZPCustomBox*>(w)) return b->SetColor(colour);
    // Input fields paint with Base, labels and frames with Window and buttons with Button, so all
    // three are set. Without autoFillBackground a label would not paint its background at all.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Applies one pair from SplitDynFormDescription. True means that the item was understood, even if
// it had no effect on this control; false means that the name is unknown or does not fit the
// control. Special names come first, then bracketed sources, then the named properties, and last
// the widget's own Qt properties.
bool ApplyDynFormDescriptionItem(QWidget* w, const QString& name, const QString& raw, IDynFormHost* host)
{
    if (!w || name.isEmpty()) return false;
    const DynValue v = readDynValue(raw);
    // not properties, but understood
    if (name == QLatin1String("ValueDelimiter")) {
        if (auto* c = qobject_cast<TZPDBComboBox*>(w)) c->SetValueDelimiter(dynText(v));
        return true;
    }
    if (name == QLatin1String("Edit.Readonly")) {
        // Compares the raw text, so nothing but the word True locks the inner edit; a 1, which
        // ReadOnly accepts, does not.
        if (auto* c = qobject_cast<TZPLookupEdit*>(w)) c->InnerEdit()->setReadOnly(raw.trimmed() == QLatin1String("True"));
        return true;
    }
    // Bracketed names are resolved by the host. Without a host the source is null, and the control
    // is still given it. Under a name other than LookupSource or DataSource a bracketed value is
    // refused here and does not reach the properties below.
    if (v.kind == DynValue::Source) {
        data::DataSource* ds = host ? host->GetDataSource(v.text) : nullptr;
        if (name == QLatin1String("LookupSource")) {
            if (auto* c = qobject_cast<TZPLookupEdit*>(w)) {
                c->SetLookupSource(ds);
                return true;
            }
            return false;
        }
        if (name == QLatin1String("DataSource")) return setDataSource(w, ds);
        return false;
    }
    const QString text = dynText(v);
    if (name == QLatin1String("DataField")) return setDataField(w, text);
    if (name == QLatin1String("StringFieldName")) return setStringFieldName(w, text);
    if (name == QLatin1String("LookupField"))
        return asOneOf<TZPLookupEdit>(w, [&text](auto* c) { c->SetLookupField(text); });
    if (name == QLatin1String("KeyField"))
        return asOneOf<TZPDBLookupCombo>(w, [&text](auto* c) { c->SetKeyField(text); });
    if (name == QLatin1String("EingabeKennung"))
        return asOneOf<TZPDBEingabeCombo>(w, [&text](auto* c) { c->SetEingabeKennung(text); });
    // Both spellings occur as names. The value must be an unquoted integer: '12' in quotes is a
    // text, and its number is 0.
    if (name == QLatin1String("EingabeID") || name == QLatin1String("EingabeId"))
        return asOneOf<TZPDBEingabeCombo, TZPDBLookupEingabeCombo>(w, [&v](auto* c) { c->SetEingabeId(int(v.number)); });
    if (name == QLatin1String("BinaryFilter"))
        return asOneOf<TZPDBEingabeCombo, TZPDBLookupEingabeCombo>(
            w, [&v](auto* c) { c->SetBinaryFilter(int(v.number)); });
    if (name == QLatin1String("Kategorie"))
        return asOneOf<TZPMemo>(w, [&text](auto* c) { c->SetKategorie(text); });
    if (name == QLatin1String("ReadOnly")) return setReadOnly(w, dynBool(v));
    if (name == QLatin1String("Enabled")) {
        w->setEnabled(dynBool(v));
        return true;
    }
    if (name == QLatin1String("Visible")) {
        w->setVisible(dynBool(v));
        return true;
    }
    if (name == QLatin1String("Hint")) {
        w->setToolTip(text);
        return true;
    }
    if (name == QLatin1String("Color")) {
        // A number is translated from its decimal text, while a colour name was already translated
        // by readDynValue. A quoted value has no valid colour and changes nothing, yet the item
        // counts as understood.
        ApplyDynFormColor(w, v.kind == DynValue::Number ? DynFormColor(text) : v.colour);
        return true;
    }
    if (name == QLatin1String("Caption") || name == QLatin1String("Text")) {
        // The setter differs by class, so the groups are tried in turn: setText, SetText,
        // setPlainText and setTitle. Caption and Text mean the same here.
        if (asOneOf<QLabel, QAbstractButton, QLineEdit>(w, [&text](auto* c) { c->setText(text); })) return true;
        if (asOneOf<TZPCustomBox>(w, [&text](auto* c) { c->SetText(text); })) return true;
        if (asOneOf<QPlainTextEdit>(w, [&text](auto* c) { c->setPlainText(text); })) return true;
        if (asOneOf<QGroupBox>(w, [&text](auto* c) { c->setTitle(text); })) return true;
        return false;
    }
    // Any other Qt property published under that name.
    const int index = w->metaObject()->indexOfProperty(name.toLatin1().constData());
    // The name must be spelled exactly as Qt has it: "wordWrap:=True" works on a label, "WordWrap"
    // is not found.
    if (index < 0) return false;
    const QMetaProperty p = w->metaObject()->property(index);
    // Properties that can just be read, such as a widget's width, are refused.
    if (!p.isWritable()) return false;
    // Qt converts the value to the property's type, and write() returns false when it cannot.
    switch (v.kind) {
    case DynValue::Bool:
        return p.write(w, v.b);
    case DynValue::Number:
        return p.write(w, v.number);
    case DynValue::Colour:
        return p.write(w, v.colour);
    default:
        return p.write(w, v.text);
    }
}
