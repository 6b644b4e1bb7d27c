/*
 * Turns the dialog pages of a report template into live Qt widgets inside a host window and lets
 * the template's script react to them. LoadForm drives the work: it reads the template, merges it
 * with a base template if it names one, builds the pages into the containers the host supplies,
 * and then hands the script and the named controls to the script host. While controls are built,
 * their event procedures go into a text list and the widgets that receive their input into a map.
 * At run time the event filter and the Qt signals use these to find the procedure to call. The
 * merger has to be set before LoadForm, since without one no template is read.
 */
#include "reports/dynform/TDMDynForm.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPCustomBox.h"
#include "components/edits/PCheck.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/dynform/DynFormClasses.h"
#include "reports/engine/TDMFastScript.h"
#include "reports/engines/TDMREPEngine4.h"
#include "shell/app/TMF.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/TFODataHint.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <cmath>

namespace {

// A property the template leaves out gives an empty string, so callers cannot tell it from one
// that is present but empty.
QString dynControlProp(const reportkit::DialogControl& c, const char* name)
{
    return c.properties.value(QLatin1String(name));
}

// The default counts only for a missing or empty value. Any other text than "True" in any case or
// "1" is false, so "yes" is false even where the default is true.
bool dynControlFlag(const reportkit::DialogControl& c, const char* name, bool otherwise)
{
    const QString v = dynControlProp(c, name);
    if (v.isEmpty()) return otherwise;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// Looks for a word inside the text, so "taRightJustify" gives right and "taCenter" gives centre.
// Everything else, the empty text included, is left; the vertical position is always the middle.
Qt::Alignment dynAlignment(const QString& text)
{
    const QString t = text.toLower();
    if (t.contains(QLatin1String("right"))) return Qt::AlignRight | Qt::AlignVCenter;
    if (t.contains(QLatin1String("center"))) return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isOneOf(const QString& c, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (c == QLatin1String(n)) return true;
    return false;
}

// A tab sheet is a page of a tab widget: it takes the dialog page's caption.
void captionTabSheet(QWidget* container, const QString& caption)
{
    // Qt keeps the pages of a QTabWidget in an inner QStackedWidget, so the tab widget is the
    // grandparent of a page and not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(container->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs) return;
    const int index = tabs->indexOf(container);
    // An empty caption keeps the title the tab already has.
    if (index >= 0 && !caption.isEmpty()) tabs->setTabText(index, caption);
}

QStringList dynScriptLines(const QString& script)
{
    // Empty lines are kept, so joining with the same character, as LoadForm does after merging,
    // gives the text back unchanged.
    return script.split(QLatin1Char('\n'));
}

} // namespace

TDMDynForm::TDMDynForm(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DMDynForm"));
    frxReport = new TZPFrxReport(this);
    frxReport->setObjectName(QStringLiteral("frxReport"));
    // The component never compiles its own script: the form's script runs in the script host.
    frxReport->SetScriptPrepared(true);
    // The callback reads m_host when it runs, not here, as the host is known only once LoadForm
    // has been given its consumer.
    m_script = TDMFastScript::CreateEmpty(this, [this](IScriptModule& module) {
        if (m_host) m_host->RegisterScriptObjects(module);
    });
}

TDMDynForm::~TDMDynForm() = default;

void TDMDynForm::SetScriptMerger(QObject* Merger)
{
    // An object that is no IReportScriptMerger leaves m_merger null, and LoadForm then skips
    // reading the template and merging the script.
    m_merger = dynamic_cast<IReportScriptMerger*>(Merger);
}

void TDMDynForm::frxReportLoadTemplate(reportkit::Report& Report, const QString& TemplateName)
{
    if (m_merger) m_merger->LoadBaseReport(Report, TemplateName);
}

QList<QWidget*> TDMDynForm::Controls() const
{
    // The pointers are guarded, so controls destroyed since the build drop out here. The list has
    // the order of creation and includes the page containers.
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : m_controls)
        if (w) list << w;
    return list;
}

// The order matters: the template must be complete before pages are built, the host must be set
// before BuildPage asks it for containers, and the controls must exist before the script is given
// their names.
void TDMDynForm::LoadForm(QIODevice& Template, QObject* Consumer)
{
    bool faulty = false;
    if (m_merger) {
        m_merger->ClearScript();
        try {
            reportkit::ReportTemplate tmpl = reportkit::ReportTemplate::fromStream(Template);
            // The base template is loaded into frxReport first, and a copy of it then takes on the
            // changes of the derived one. Clearing the inherited name marks the result as complete
            // in itself.
            if (!tmpl.inherits.isEmpty()) {
                frxReportLoadTemplate(*frxReport, tmpl.inherits);
                reportkit::ReportTemplate merged = frxReport->reportTemplate();
                reportkit::InheritTemplate(merged, tmpl);
                merged.inherits.clear();
                // The merged template carries the derived script alone, so the merger is handed
                // this text below and not the base's script.
                merged.script = tmpl.script;
                frxReport->setTemplate(std::move(merged));
            } else {
                frxReport->setTemplate(std::move(tmpl));
            }
        } catch (const reportkit::TemplateError&) {
            // A template the kit cannot read gives a window without its form, as a template without
            // dialog pages does; the window itself stays usable, and the user is told so below.
            frxReport->setTemplate({});
            // Only noted here: with the empty template the steps below still run, find no pages,
            // and the message comes once at the end.
            faulty = true;
        }
        m_merger->AddScript(dynScriptLines(frxReport->reportTemplate().script));
        QStringList merged;
        m_merger->GetMergedScript(merged);
        // The merged script replaces the template's own, because the script host is fed from the
        // template further down.
        frxReport->reportTemplate().script = merged.join(QLatin1Char('\n'));
    }

    m_hostObject = Consumer;
    // A consumer that is no IDynFormHost gives a null host; BuildPage then finds no container and
    // no controls are made.
    m_host = dynamic_cast<IDynFormHost*>(Consumer);

    for (const reportkit::Page& page : frxReport->reportTemplate().pages) {
        if (page.kind != reportkit::PageKind::Dialog) continue;
        try {
            BuildPage(page);
        } catch (const std::exception&) {
            // The other pages are still built: a window with part of its mask beats none.
            faulty = true;
        }
    }
    // One message covers template and page faults alike. Controls made before a page failed stay
    // in the window and still reach the script.
    if (faulty)
        MessageDlg(QStringLiteral("Fehler in der Maske: Das Fenster funktioniert eventuell nicht richtig!"),
                   TMsgDlgType::Error, mbOK);

    // Lines and objects are both handed over before compiling, so that the script can refer to the
    // controls by name. Controls without a name cannot be addressed and are left out.
    m_script->SetScriptLines(dynScriptLines(frxReport->reportTemplate().script));
    for (QWidget* control : Controls())
        if (!control->objectName().isEmpty()) m_script->AddObject(control->objectName(), control);
    // A script that does not compile leaves the controls without behaviour: the calls return Null.
    m_script->Compile();
    // Runs last, when all controls exist and the script has been compiled, so the procedure can
    // work on the finished form.
    CallFunction(QStringLiteral("AfterCreation"), QVariant());
}

// Every exception ends here and becomes an invalid QVariant, so a caller cannot tell a failed
// procedure from one that returned nothing.
QVariant TDMDynForm::CallFunction(const QString& Name, const QVariant& Params)
{
    try {
        return m_script->CallFunction(Name, Params);
    } catch (...) {
        // The host calls the script for its own events; a failing procedure must not break them.
        return {};
    }
}

void TDMDynForm::BuildPage(const reportkit::Page& Page)
{
    QWidget* container = m_host ? m_host->GetPageContainer(Page.name) : nullptr;
    // A page the host has no place for is skipped silently; it does not count as a fault.
    if (!container) return;
    captionTabSheet(container, Page.caption);
    // The container is listed like a control, so the script can address it too, under the object
    // name it already has.
    m_controls << container;
    for (const reportkit::DialogControl& control : Page.controls)
        CreateControl(control, container);
}

// Works in a fixed order: common properties, events, properties by class, description items, then
// the children of a panel or group box through a recursive call. A control whose class cannot be
// made is dropped together with its children.
void TDMDynForm::CreateControl(const reportkit::DialogControl& Control, QWidget* Container)
{
    const QString className = DynFormClassName(Control);
    QWidget* w = CreateDynFormControl(className, Container);
    if (!w) return;
    m_controls << w;
    const bool zp = className.startsWith(QLatin1String("TZP"));
    // Positions are relative to Container, which is the page or the enclosing panel. Classes
    // starting with "TZP" are made two pixels lower in height: a height of 20.6 rounds to 21 and
    // gives 19.
    const auto bounds = [&] {
        w->setGeometry(int(std::lround(Control.x)), int(std::lround(Control.y)), int(std::lround(Control.width)),
                       int(std::lround(Control.height)) - (zp ? 2 : 0));
    };
    bounds();
    // The name must be set before ConnectEvents, which builds its lookup keys from it.
    w->setObjectName(Control.name);
    const QString hint = dynControlProp(Control, "Hint");
    // Without a ShowHint value, a hint that has text is shown; only a value that reads as false
    // suppresses it.
    if (dynControlFlag(Control, "ShowHint", !hint.isEmpty())) w->setToolTip(hint);
    w->setEnabled(dynControlFlag(Control, "Enabled", true));
    // The explicit call is needed for visible controls as well: Qt does not show a child by itself
    // when it is added to a window that is already on screen.
    w->setVisible(dynControlFlag(Control, "Visible", true));

    const bool hasColour = !isOneOf(className, {"TButton", "TBitBtn", "TSpeedButton", "TBevel", "TImage"});
    const QString colourText = dynControlProp(Control, "Color");
    if (hasColour && !colourText.isEmpty()) {
        // The button face stands for "the parent's colour" on every control that can take it.
        if (colourText != QLatin1String("clBtnFace")) ApplyDynFormColor(w, DynFormColor(colourText));
    }
    if (!isOneOf(className, {"TBevel", "TImage"})) {
        const QString fontText = dynControlProp(Control, "Font");
        if (!fontText.isEmpty()) {
            const reportkit::TextFont tf = reportkit::TextFont::fromText(fontText);
            QFont f = w->font();
            f.setFamily(tf.family);
            // Qt accepts only point sizes above zero, so a font text without a usable size keeps
            // the control's current one.
            if (tf.size > 0) f.setPointSizeF(tf.size);
            f.setBold(tf.bold);
            f.setItalic(tf.italic);
            f.setUnderline(tf.underline);
            f.setStrikeOut(tf.strikeOut);
            w->setFont(f);
        }
        const QColor fontColour = DynFormColor(dynControlProp(Control, "FontColor"));
        if (fontColour.isValid()) {
            QPalette p = w->palette();
            // Widgets draw their text with different palette roles: labels use WindowText, input
            // fields Text and buttons ButtonText. Setting all three saves a distinction by class.
            p.setColor(QPalette::WindowText, fontColour);
            p.setColor(QPalette::Text, fontColour);
            p.setColor(QPalette::ButtonText, fontColour);
            w->setPalette(p);
        }
    }

    ConnectEvents(Control, w, className);

    // by class
    const QString caption = dynControlProp(Control, "Caption");
    const QString text = dynControlProp(Control, "Text");
    // Bound controls get their content from the data, so the branches below do not write the
    // template's text or items' text into bound labels, edits, memos, combo boxes and lookups.
    const bool dataAware = className.startsWith(QLatin1String("TZPDB")) || className.startsWith(QLatin1String("TZPSF"));
    // Used for the checked state of the boxes, which need a definite colour; the palette above is
    // instead left alone when the template gives none.
    const QColor fontColour = [&] {
        const QColor c = DynFormColor(dynControlProp(Control, "FontColor"));
        return c.isValid() ? c : QColor(Qt::black);
    }();
    const QColor grey(0x80, 0x80, 0x80); // 8421504
    // Tests the template's class word and not the class made from it, so that plain and bound
    // labels share this branch.
    if (Control.className.compare(QLatin1String("label"), Qt::CaseInsensitive) == 0) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setAlignment(dynAlignment(dynControlProp(Control, "Alignment")));
            l->setWordWrap(dynControlFlag(Control, "WordWrap", false));
            bounds();
            if (!dataAware) l->setText(caption);
            // A wrapping label keeps the template's size, because its width decides where the
            // lines break.
            if (dynControlFlag(Control, "AutoSize", false) && !l->wordWrap()) l->adjustSize();
        }
    } else if (className == QLatin1String("TImage")) {
        auto* l = static_cast<QLabel*>(w);
        // The picture is stored as Base64 text holding a JPEG. If it cannot be decoded, the label
        // stays without a picture and AutoSize has no effect.
        const QImage image = QImage::fromData(QByteArray::fromBase64(dynControlProp(Control, "Picture").toLatin1()), "JPEG");
        if (!image.isNull()) l->setPixmap(QPixmap::fromImage(image));
        l->setScaledContents(dynControlFlag(Control, "Stretch", false));
        if (dynControlFlag(Control, "Center", false)) l->setAlignment(Qt::AlignCenter);
        if (dynControlFlag(Control, "AutoSize", false) && !image.isNull()) l->resize(image.size());
    } else if (isOneOf(className, {"TZPEdit", "TZPDBEdit", "TZPSFEdit"})) {
        const bool readOnly = dynControlFlag(Control, "ReadOnly", false);
        // A bound edit is only ever switched to read-only here; a missing or false value leaves
        // its own state, and the template's text is not applied.
        if (auto* e = qobject_cast<TZPDBEdit*>(w)) {
            if (readOnly) e->SetReadOnly(true);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setReadOnly(readOnly);
            e->setText(text);
        }
    } else if (className == QLatin1String("TBitBtn")) {
        auto* b = static_cast<QAbstractButton*>(w);
        b->setText(caption);
        QPixmap glyph;
        // No format is named, so Qt detects it from the data; a missing or unreadable glyph leaves
        // the button without an icon.
        if (glyph.loadFromData(QByteArray::fromBase64(dynControlProp(Control, "Glyph").toLatin1()))) b->setIcon(glyph);
    } else if (className == QLatin1String("TButton") || className == QLatin1String("TSpeedButton")) {
        static_cast<QAbstractButton*>(w)->setText(caption);
    } else if (isOneOf(className, {"TZPMemo", "TZPDBMemo", "TZPSFMemo"})) {
        auto* m = static_cast<TZPMemo*>(w);
        const bool readOnly = dynControlFlag(Control, "ReadOnly", false);
        if (auto* dbm = qobject_cast<TZPDBMemo*>(w))
            dbm->SetReadOnly(readOnly);
        else {
            m->setReadOnly(readOnly);
            m->setPlainText(text);
        }
        // The host is looked up at the time of the call, and without one both callbacks do
        // nothing.
        m->OnTextInsert = [this](const QString& category, QString& t, bool& insert) {
            if (m_host) m_host->TextInsert(category, t, insert);
        };
        m->OnStoreText = [this](const QString& category, const QString& t) {
            if (m_host) m_host->StoreText(category, t);
        };
        const QString category = dynControlProp(Control, "Kategorie");
        m->SetKategorie(category.isEmpty() ? QStringLiteral("AnlageNotiz") : category);
    } else if (className == QLatin1String("TZPCheckBox")) {
        auto* c = static_cast<TZPCheckBox*>(w);
        c->setTristate(dynControlFlag(Control, "AllowGrayed", false));
        c->setText(caption);
        const QString state = dynControlProp(Control, "State");
        if (state.contains(QLatin1String("Grayed"), Qt::CaseInsensitive))
            c->setCheckState(Qt::PartiallyChecked);
        else
            c->setChecked(state.contains(QLatin1String("Checked"), Qt::CaseInsensitive) ||
                          dynControlFlag(Control, "Checked", false));
        c->SetColorChecked(fontColour);
        c->SetColorUnChecked(grey);
    } else if (isOneOf(className, {"TZPDBCheckBox", "TZPSFCheckBox"})) {
        auto* c = static_cast<TZPCustomCheckBox*>(w);
        c->SetAllowGrayed(dynControlFlag(Control, "AllowGrayed", false));
        c->setText(caption);
        // Bound boxes always store "J" and "N", whatever the template says; only the TPCheck
        // branch below takes its values from the template.
        c->SetValueChecked(QStringLiteral("J"));
        c->SetValueUnchecked(QStringLiteral("N"));
        c->SetColorChecked(fontColour);
        c->SetColorUnChecked(grey);
    } else if (auto* p = qobject_cast<TPCheck*>(w)) {
        p->SetCaption(caption);
        p->SetAllowGrayed(dynControlFlag(Control, "AllowGrayed", false));
        // A template that leaves a value out keeps the box's own.
        const auto value = [&Control](const char* name, QString& target) {
            // Tests for presence and not for content, so a value the template sets to empty does
            // replace the box's own.
            if (Control.properties.contains(QLatin1String(name))) target = dynControlProp(Control, name);
        };
        value("ValueChecked", p->ValueChecked);
        value("ValueUnchecked", p->ValueUnchecked);
        value("ValueGrayed", p->ValueGrayed);
        p->GroupIndex = dynControlProp(Control, "GroupIndex").toInt();
    } else if (auto* r = qobject_cast<TZPRadioButton*>(w)) {
        r->setText(caption);
        r->SetColorChecked(fontColour);
    } else if (auto* combo = qobject_cast<TZPComboBox*>(w)) {
        // Time boxes keep their own list, and an empty item list in the template does not clear
        // what another box already offers.
        if (!qobject_cast<TZPTimeComboBox*>(w) && !Control.items.isEmpty()) combo->SetItems(Control.items);
        if (!dataAware && !text.isEmpty()) combo->SetText(text);
    } else if (auto* lookup = qobject_cast<TZPLookupEdit*>(w)) {
        if (!dataAware && !text.isEmpty()) lookup->SetText(text);
    } else if (className == QLatin1String("TPanel")) {
        auto* f = static_cast<QFrame*>(w);
        const QString outer = dynControlProp(Control, "BevelOuter");
        if (outer.contains(QLatin1String("None"), Qt::CaseInsensitive)) f->setFrameShape(QFrame::NoFrame);
        if (outer.contains(QLatin1String("Lowered"), Qt::CaseInsensitive)) f->setFrameShadow(QFrame::Sunken);
        // A missing or non-numeric width converts to 0 and so keeps the frame's own line width.
        const int width = dynControlProp(Control, "BevelWidth").toInt();
        if (width > 0) f->setLineWidth(width);
        if (!caption.isEmpty()) {
            // A QFrame draws no text, so a label filling the panel shows the caption. It is made
            // before the panel's children, which therefore lie above it.
            auto* label = new QLabel(caption, f);
            label->setAlignment(dynAlignment(dynControlProp(Control, "Alignment").isEmpty()
                                                 ? QStringLiteral("center")
                                                 : dynControlProp(Control, "Alignment")));
            label->setGeometry(f->rect());
            // Lets the mouse through to the panel, whose own event procedures would otherwise miss
            // clicks on the caption area.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    } else if (className == QLatin1String("TGroupBox")) {
        static_cast<QGroupBox*>(w)->setTitle(caption);
    } else if (isOneOf(className, {"TCheckListBox", "TZPDBCheckListBox", "TZPSFCheckListBox"})) {
        if (auto* list = qobject_cast<TZPDBCheckListBox*>(w)) {
            list->SetAllowGrayed(dynControlFlag(Control, "AllowGrayed", false));
            for (const QString& item : Control.items)
                list->AddItem(item);
        } else {
            auto* plain = static_cast<QListWidget*>(w);
            for (const QString& item : Control.items) {
                auto* it = new QListWidgetItem(item, plain);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // A list item shows its box only once a check state is set; the checkable flag
                // alone is not enough.
                it->setCheckState(Qt::Unchecked);
            }
        }
        // Sorting comes after all items have been added, as it orders only those present at the
        // time of the call.
        if (dynControlFlag(Control, "Sorted", false)) static_cast<QListWidget*>(w)->sortItems();
    } else if (className == QLatin1String("TBevel")) {
        auto* f = static_cast<QFrame*>(w);
        // "bsLeftLine" gives a vertical line and "bsTopLine" a horizontal one; a shape without
        // "line" in its name keeps the frame it was created with.
        const QString shape = dynControlProp(Control, "Shape").toLower();
        if (shape.contains(QLatin1String("line")))
            f->setFrameShape(shape.contains(QLatin1String("left")) || shape.contains(QLatin1String("right"))
                                 ? QFrame::VLine
                                 : QFrame::HLine);
        if (dynControlProp(Control, "Style").contains(QLatin1String("Raised"), Qt::CaseInsensitive))
            f->setFrameShadow(QFrame::Raised);
    } else if (className == QLatin1String("TZPDateEdit")) {
        // A missing date, or one not written like 31.12.2020, leaves the edit's date untouched.
        const QDate date = QDate::fromString(dynControlProp(Control, "Date"), QStringLiteral("dd.MM.yyyy"));
        if (date.isValid()) static_cast<TZPDateEdit*>(w)->SetDate(date);
        static_cast<TZPDateEdit*>(w)->Caption = caption;
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        // This test matches every kind of QListWidget, so it has to stay behind the check list
        // branch, which would otherwise lose its boxes.
        list->addItems(Control.items);
    }

    // Applied after the template's own properties, so an item here overrides them. Items the
    // control does not understand are passed over, as the result is ignored.
    for (const auto& [name, value] : SplitDynFormDescription(dynControlProp(Control, "Description")))
        ApplyDynFormDescriptionItem(w, name, value, m_host);

    // the controls inside a panel are made inside the panel's control
    if (Control.className.compare(QLatin1String("panel"), Qt::CaseInsensitive) == 0 ||
        Control.className.compare(QLatin1String("groupbox"), Qt::CaseInsensitive) == 0)
        for (const reportkit::DialogControl& child : Control.children)
            CreateControl(child, w);
}

// Records the script procedures of a control and hooks up its input. Controls with neither a
// procedure nor a data hint get no filter or connection, so their events cost nothing.
void TDMDynForm::ConnectEvents(const reportkit::DialogControl& Control, QWidget* Created, const QString& ClassName)
{
    const TDynEventFamily family = DynFormEventFamily(ClassName);
    if (family.events.isEmpty()) return;
    bool any = false;
    for (const QString& event : family.events) {
        const QString procedure = Control.events.value(event).trimmed();
        if (procedure.isEmpty()) continue;
        // A control "edName" whose OnExit runs "CheckName" gives the line
        // "edName_OnExit=CheckName", the form EventProcedure searches for.
        m_events << Created->objectName() + QLatin1Char('_') + event + QLatin1Char('=') + procedure;
        any = true;
    }
    // The hint is given up as soon as the script handles mouse moves itself; eventFilter reads
    // this choice from m_hintControls.
    const bool hint = family.dataHint && Control.events.value(QStringLiteral("OnMouseMove")).trimmed().isEmpty();
    if (!any && !hint) return;
    m_hintControls.insert(Created, hint);

    // Input does not always arrive at the control itself: a scroll area gets its mouse events on
    // the viewport, and a box has an inner edit. All of them lead back to the one control through
    // m_surfaces.
    QList<QWidget*> surfaces{Created};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Created)) surfaces << area->viewport();
    if (auto* box = qobject_cast<TZPCustomBox*>(Created)) surfaces << box->InnerEdit();
    for (QWidget* s : surfaces) {
        s->installEventFilter(this);
        // Without tracking, Qt reports mouse moves only while a button is held, and the data hint
        // would not appear on plain hovering.
        s->setMouseTracking(true);
        m_surfaces.insert(s, Created);
    }
    const QString name = Created->objectName();
    // Buttons report clicks through their signal, which also covers the keyboard; eventFilter
    // leaves OnClick out for them so that it does not run twice.
    if (auto* button = qobject_cast<QAbstractButton*>(Created))
        connect(button, &QAbstractButton::clicked, this, [this, Created] { RunEvent(Created, QStringLiteral("OnClick")); });
    // Connected even if the template has no OnChange procedure, as RunEvent returns when it finds
    // none.
    const auto changed = [this, Created] { RunEvent(Created, QStringLiteral("OnChange")); };
    if (auto* box = qobject_cast<TZPCustomBox*>(Created))
        connect(box->InnerEdit(), &QLineEdit::textChanged, this, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(Created))
        connect(edit, &QLineEdit::textChanged, this, changed);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(Created))
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
}

QString TDMDynForm::EventProcedure(const QString& ControlName, const QString& EventName) const
{
    // The closing "=" keeps a name from matching a longer one: "edName_OnKey=" does not find
    // "edName_OnKeyDown=". The first matching line wins, and the comparison is case-sensitive.
    const QString key = ControlName + QLatin1Char('_') + EventName + QLatin1Char('=');
    for (const QString& line : m_events)
        if (line.startsWith(key)) return line.mid(key.size());
    return {};
}

void TDMDynForm::RunEvent(QObject* Sender, const QString& EventName)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    const QString name = control ? control->objectName() : QString();
    const QString procedure = EventProcedure(name, EventName);
    if (procedure.isEmpty()) return;
    // The procedure gets the control's name as its single argument, not the control itself.
    CallFunction(procedure, QVariant(QVariantList{name}));
}

void TDMDynForm::ShowDataHint(QWidget* Control, Qt::KeyboardModifiers Modifiers)
{
    // The shared data hint of the window bases, filled from the control's data link.
    auto* basis = qobject_cast<TFOBasis*>(Control->window());
    // The hint belongs to windows based on TFOBasis; in any other window nothing is shown.
    if (!basis) return;
    basis->StrgMouseMove(Control, Modifiers);
    TFODataHint* hint = TFODataHint::instance();
    // StrgMouseMove decides whether a hint appears, so the labels are changed only if it is
    // visible now and belongs to this control.
    if (!hint || !hint->isVisible() || basis->LastHintControl() != Control) return;
    // A form names no report alias; a string-field control shows its string field instead.
    QString stringField;
    const bool sf = DynFormStringFieldName(Control, &stringField);
    hint->LbAlias()->setText(sf ? QStringLiteral("Stringfeld:") : QStringLiteral("Alias:"));
    hint->LblReportAlias()->setText(sf ? stringField : QString());
    hint->LblReportAlias()->adjustSize();
}

// Runs the script before the widget handles the event itself, and then passes the event on, so a
// procedure adds to the normal behaviour and cannot suppress it.
bool TDMDynForm::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* control = m_surfaces.value(watched);
    if (!control) return QObject::eventFilter(watched, event);
    const bool button = qobject_cast<QAbstractButton*>(control) != nullptr;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        RunEvent(control, QStringLiteral("OnMouseDown"));
        break;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        RunEvent(control, QStringLiteral("OnMouseUp"));
        auto* w = qobject_cast<QWidget*>(watched);
        // A click is a left button released inside the surface. On one 100 pixels wide, a release
        // at x = 120 runs OnMouseUp but not OnClick.
        if (!button && e->button() == Qt::LeftButton && w && w->rect().contains(e->position().toPoint()))
            RunEvent(control, QStringLiteral("OnClick"));
        break;
    }
    case QEvent::MouseButtonDblClick:
        RunEvent(control, QStringLiteral("OnDblClick"));
        break;
    case QEvent::MouseMove:
        // The move either shows the hint or goes to the script, never both.
        if (m_hintControls.value(control)) {
            ShowDataHint(control, QGuiApplication::queryKeyboardModifiers());
        } else {
            RunEvent(control, QStringLiteral("OnMouseMove"));
        }
        break;
    case QEvent::FocusIn:
        RunEvent(control, QStringLiteral("OnEnter"));
        break;
    case QEvent::FocusOut:
        RunEvent(control, QStringLiteral("OnExit"));
        break;
    case QEvent::KeyPress: {
        RunEvent(control, QStringLiteral("OnKeyDown"));
        // Only keys that produce text count as a key press: "a" runs both procedures, while an
        // arrow key runs OnKeyDown alone.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty()) RunEvent(control, QStringLiteral("OnKeyPress"));
        break;
    }
    case QEvent::KeyRelease:
        RunEvent(control, QStringLiteral("OnKeyUp"));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Makes the dynamic forms available to the rest of the program through two hooks; it has to run
// before the first form is requested.
void RegisterDynForms()
{
    RegisterDynFormClass([](QObject* owner) -> IDynForm* { return new TDMDynForm(owner); });
    TMF::SetDialogReportLoader([](QWidget* window, const QString& report) {
        auto* host = dynamic_cast<IDynFormHost*>(window);
        // A window that is no form host, or a missing report handler, makes the request do
        // nothing.
        if (host && ReportHandler()) ReportHandler()->LoadReportTo(report, host);
    });
}
