/*
 * Builds the options window from the table SettingsControls and keeps its controls and the
 * program's options in step. A user's change runs through ControlChanged and valueOf into
 * SetOption; a changed option arrives as a message and runs through OptionChanged and showControl
 * into the controls. The flag m_updating keeps the two directions from feeding each other. Current
 * and stored values are compared to mark changed controls yellow and, in FormCloseQuery, to ask
 * about saving. Controls and message source must exist before InitOptions, which sends the first
 * values.
 */
#include "shell/options/FormSettings.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPMaskEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/DBConnectRoutines.h"
#include "foundation/errors/EConvertError.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/TDMDBBasis.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/SmallHelpers.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TDMDBRuvexa.h"
#include "shell/core/TMM.h"
#include "shell/options/TDMStoreOptions.h"
#include "shell/windows/UpDown.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int kOptionJahr = 1;
constexpr int kOptionJahreswechselBis = 104;
constexpr int kOptionMobile = 66;
constexpr int kOptionEuroAbRunden = 242;
constexpr int kOptionAltePlan = 266;
// Upper end of the loops in InitOptions and FormCloseQuery. An option numbered above it would get
// no default at the start and would not be offered for saving at closing.
constexpr int kLastOption = 290;
// Default handed to the registry read, so that a missing interval can be told from a stored 0.
constexpr int kLiveUpdateUnset = 99;
constexpr int kLiveUpdateMax = 100;
const QColor kFrameColour(0xF0, 0xFB, 0xFF); // $FFFBF0 as the class library writes colours (BGR)

// Holds the replacement for the colour dialog in a function-local static, so one chooser serves
// all windows of the process. It starts empty, and PAColPlanMouseDown then uses QColorDialog.
std::function<bool(QWidget*, int&)>& colourChooser()
{
    static std::function<bool(QWidget*, int&)> choose;
    return choose;
}

// Red sits in the lowest byte, the reverse of the usual RGB order: 255 is pure red and 0xFF0000 is
// pure blue. valueFromColour is the exact inverse, and the two must change together or stored
// colours would swap red and blue.
QColor colourFromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int valueFromColour(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Decides what counts as a changed option, for the yellow marking and for the question at closing.
// An invalid value and a null value are the same emptiness, and emptiness differs from a filled
// value. Filled values are compared by their text, so a number and a string with the same text
// count as equal.
bool sameOptionValue(const QVariant& a, const QVariant& b)
{
    const bool emptyA = !a.isValid() || IsOptionNull(a);
    const bool emptyB = !b.isValid() || IsOptionNull(b);
    if (emptyA || emptyB) return emptyA == emptyB;
    return OptionValueText(a) == OptionValueText(b);
}

// Turns a failed lookup of the price mask into 0. No bit is then set, so the box CBObjGebVoll,
// which needs bit 8 or 32, stays hidden and unchecked instead of the window failing to open.
int configuredPriceMask()
{
    try {
        return GetConfiguredPreisMask();
    } catch (const ERuVexaError&) {
        return 0;
    }
}

// The field combos and the separator combos select nothing for an index outside their items.
void setComboIndex(TZPComboBox* box, int index)
{
    if (index >= 0 && index < box->Items().size()) {
        box->SetItemIndex(index);
        return;
    }
    // Reached for -1 as well, which showControl passes when a separator text is not among the
    // items. Row and text are both cleared, so that the box does not go on showing the previous
    // option value.
    box->List()->setCurrentRow(-1);
    box->SetText(QString());
}

// The time fields' «hh:mm»: the literal stays in the value, so the option keeps its colon.
const QString kTimeMask = QStringLiteral("!90:00;1;_");

// The arrow that points at the colour field whose dialog is open.
QPixmap arrowPicture()
{
    // The tip lies at the left edge, halfway down at (0, 6), because PAColPlanMouseDown puts the
    // picture to the right of the colour field. The head is 7 wide and the shaft runs from 3.5 to
    // 8.5.
    const int w = 16, h = 12;
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(0, h / 2.0);
    arrow.lineTo(7, 0);
    arrow.lineTo(7, 3.5);
    arrow.lineTo(w, 3.5);
    arrow.lineTo(w, h - 3.5);
    arrow.lineTo(7, h - 3.5);
    arrow.lineTo(7, h);
    arrow.closeSubpath();
    p.fillPath(arrow, QColor(Qt::black));
    return pm;
}

// The property is the value that valueOf later reads back, and the palette merely displays it.
// Both are set here together so that the colour seen and the colour saved cannot drift apart. The
// frame needs autoFillBackground, set in build, for the Window colour to appear.
void setColourField(QWidget* w, int value)
{
    w->setProperty("ColourValue", value);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colourFromValue(value));
    w->setPalette(p);
}

// Names the kinds that have no text area, so that paintChanged colours their background instead of
// the Base role.
bool isButtonKind(TSettingsKind k)
{
    return k == TSettingsKind::Check || k == TSettingsKind::Radio || k == TSettingsKind::RadioGroup;
}

} // namespace

TFOSettings::TFOSettings(fb::Database& db, QWidget* owner)
    : TFOVater(owner, QStringLiteral("FOSettings")), m_db(db), m_store(new TDMStoreOptions(db, this)),
      m_zpSource(new TZPMessageSource(this))
{
    setWindowTitle(QStringLiteral("Optionen"));
    SetFormStorageActive(true);
    // The order of the following steps matters. InitOptions sets the update interval on a control
    // that build creates, and the option messages it sends fill the controls through the handler
    // connected in between.
    build();

    m_zpSource->setObjectName(QStringLiteral("ZPSource"));
    if (TMM* mm = TMM::instance()) m_zpSource->SetMessageHandler(mm->ZP());
    m_zpSource->SetOnMessage(this, &TFOSettings::ZPSourceMessage);

    InitOptions();
    applyVisibility();
}

// The update interval belongs to no option, so FormCloseQuery does not deal with it and it is
// written here. The up-down still exists at this point, because child widgets are destroyed in the
// base destructor, after this body.
TFOSettings::~TFOSettings()
{
    try {
        Registry reg(RegistryRoot::CurrentUser);
        if (reg.OpenKey((QStringLiteral("\\") + GetUserRegistryBase()).toStdString(), true))
            reg.WriteInteger("LiveUpdate", m_udLiveUpdate->Position());
    } catch (const RegistryError&) {
        // The interval is a convenience; the program ends either way.
    }
}

// A chooser gets the current colour by reference, has to store the new one there and returns
// whether the choice was confirmed. Passing an empty function brings QColorDialog back.
void TFOSettings::SetColourChooser(std::function<bool(QWidget*, int&)> choose)
{
    colourChooser() = std::move(choose);
}

// Searches the whole widget tree by object name, nested pages and groups included, and gives null
// when nothing matches. The names set in build are therefore the link between the table and the
// live controls.
QWidget* TFOSettings::Control(const QString& name) const
{
    return findChild<QWidget*>(name);
}

// Drops the first two letters of the edit's name and puts UD in front, so "EDJahr" leads to
// "UDJahr". The Number case in build forms the name in the same way.
TUpDown* TFOSettings::UpDownOf(const QString& name) const
{
    return findChild<TUpDown*>(QStringLiteral("UD") + name.mid(2));
}

// ---- layout ----

void TFOSettings::build()
{
    auto* root = new QVBoxLayout(this);
    m_pages = new TZPPageControl(this);
    m_pages->setObjectName(QStringLiteral("PageControlBasis"));
    root->addWidget(m_pages, 1);

    // These maps live for the length of build and remember what exists already, so that a table
    // row joins an existing page, group or button group instead of creating a second one.
    QMap<QString, TZPPageControl*> subPageControls;
    QMap<QString, QFormLayout*> forms;   // by page + sub-page
    QMap<QString, QGroupBox*> groups;    // by page + sub-page + group
    QMap<QString, QButtonGroup*> radios; // single radio buttons by option

    // Finds the form for a row's page and sub-page, creating it on first use. Tabs therefore
    // appear in the order in which the table first names them. A page without a sub-page gets its
    // form directly; otherwise a nested page control is put in between.
    auto formOf = [&](const TSettingsControl& c) -> QFormLayout* {
        const QString page = QString::fromUtf8(c.Page);
        const QString sub = QString::fromUtf8(c.SubPage);
        const QString key = page + QLatin1Char('/') + sub;
        if (QFormLayout* f = forms.value(key)) return f;
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* form = new QFormLayout(content);
        scroll->setWidget(content);
        if (sub.isEmpty()) {
            m_pages->addTab(scroll, page);
        } else {
            TZPPageControl* subPages = subPageControls.value(page);
            if (!subPages) {
                subPages = new TZPPageControl;
                subPageControls.insert(page, subPages);
                m_pages->addTab(subPages, page);
            }
            subPages->addTab(scroll, sub);
        }
        forms.insert(key, form);
        return form;
    };

    for (const TSettingsControl& c : SettingsControls()) {
        QFormLayout* form = formOf(c);
        const QString groupName = QString::fromUtf8(c.Group);
        if (!groupName.isEmpty()) {
            const QString key = QString::fromUtf8(c.Page) + QString::fromUtf8(c.SubPage) + groupName;
            QGroupBox* box = groups.value(key);
            if (!box) {
                box = new QGroupBox(groupName);
                box->setLayout(new QFormLayout);
                form->addRow(box);
                groups.insert(key, box);
            }
            // In the mark group the cast gives null once the grid has replaced the form layout.
            // That branch works with the box and leaves through continue, so form is not used
            // there.
            form = qobject_cast<QFormLayout*>(box->layout());
        }
        const QString name0 = QString::fromLatin1(c.Name);
        // The trailing space is part of the name and has to match the table, or the marks would
        // fall back to ordinary form rows.
        if (groupName == QLatin1String("Kehrkennzeichen ")) {
            // One row per mark: label, colour, letter of the day list, mobile column.
            QGroupBox* box = groups.value(QString::fromUtf8(c.Page) + QString::fromUtf8(c.SubPage) + groupName);
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            if (!grid) {
                // A widget takes no second layout while it has one, so the form layout made above
                // has to go before the grid can be installed.
                delete box->layout();
                grid = new QGridLayout(box);
                grid->addWidget(new QLabel(QStringLiteral("Tagesliste")), 0, 2);
                auto* mobile = new QLabel(QStringLiteral("Mobile"));
                mobile->setToolTip(
                    QStringLiteral("Bei Aktivierung kann diese Kehrkennung mit MobileVexa verwendet werden"));
                grid->addWidget(mobile, 0, 3);
            }
            // Continues in the last row unless a caption opens a new one. With just the header,
            // rowCount is 1 and row is 0; the first captioned control goes to row 1, and those
            // without caption join it there. The captioned control of a mark must therefore come
            // first in the table.
            int row = grid->rowCount() - 1;
            if (*c.Caption) grid->addWidget(new QLabel(QString::fromUtf8(c.Caption)), ++row, 0);
            QWidget* w = nullptr;
            int column = 3;
            if (c.Kind == TSettingsKind::Colour) {
                auto* shape = new QFrame;
                shape->setFrameShape(QFrame::Box);
                shape->setAutoFillBackground(true);
                shape->setFixedSize(60, 18);
                shape->installEventFilter(this);
                w = shape;
                column = 1;
            } else if (c.Kind == TSettingsKind::Check) {
                w = new TZPCheckBox;
            } else {
                auto* edit = new QLineEdit;
                edit->setMaxLength(1);
                edit->setFixedWidth(40);
                edit->setToolTip(QStringLiteral(
                    "Dieses Zeichen wird als Kehrkennzeichen auf der Tagesliste und in das Kehrbuch gedruckt"));
                w = edit;
                column = name0 == QLatin1String("KKZX") ? 3 : 2;
            }
            w->setObjectName(name0);
            grid->addWidget(w, row, column);
            connectChange(w);
            continue;
        }
        const QString name = QString::fromLatin1(c.Name);
        const QString caption = QString::fromUtf8(c.Caption);
        QWidget* w = nullptr;
        bool captionInside = false;
        switch (c.Kind) {
        case TSettingsKind::Check:
            w = new TZPCheckBox(caption);
            captionInside = true;
            break;
        case TSettingsKind::Radio: {
            auto* b = new QRadioButton(caption);
            // A reference into the map, so the group created on the next line is stored for the
            // option's other buttons. Grouping by option makes exactly these buttons exclude one
            // another, and the id is the value the option takes.
            QButtonGroup*& g = radios[QString::number(c.Option)];
            if (!g) g = new QButtonGroup(this);
            g->addButton(b, c.Extra);
            w = b;
            captionInside = true;
            break;
        }
        case TSettingsKind::RadioGroup: {
            auto* box = new TZPRadioBox;
            box->setTitle(caption);
            box->SetItems(SettingsItems(c));
            w = box;
            captionInside = true;
            break;
        }
        case TSettingsKind::Combo:
        case TSettingsKind::Separator: {
            auto* box = new TZPComboBox;
            box->SetItems(SettingsItems(c));
            w = box;
            break;
        }
        case TSettingsKind::Colour: {
            auto* shape = new QFrame;
            shape->setFrameShape(QFrame::Box);
            shape->setAutoFillBackground(true);
            shape->setFixedSize(60, 18);
            shape->installEventFilter(this);
            w = shape;
            break;
        }
        case TSettingsKind::Time: {
            auto* edit = new TZPMaskEdit;
            edit->SetEditMask(kTimeMask);
            w = edit;
            break;
        }
        case TSettingsKind::Edit:
            w = new QLineEdit;
            break;
        case TSettingsKind::Number: {
            auto* holder = new QWidget;
            auto* l = new QHBoxLayout(holder);
            l->setContentsMargins(0, 0, 0, 0);
            auto* edit = new QLineEdit(holder);
            // The edit gets the option's name and not the holder, because Control, valueOf and
            // showControl expect a QLineEdit under it.
            edit->setObjectName(name);
            auto* ud = new TUpDown(holder);
            ud->setObjectName(QStringLiteral("UD") + name.mid(2));
            // The year starts with a ceiling of 2100. OptionChanged narrows it once the option
            // with the last prepared year arrives.
            ud->SetRange(0, c.Option == kOptionJahr ? 2100 : 32767);
            ud->SetAssociate(edit);
            l->addWidget(edit);
            l->addWidget(ud);
            l->addStretch();
            if (caption.isEmpty()) form->addRow(holder);
            else form->addRow(caption, holder);
            connectChange(edit);
            // Row, name and change handler are done already, and w is still null, so the common
            // tail below must be skipped.
            continue;
        }
        }
        // The object name is how ControlChanged finds the table row again, so it has to be set
        // before the first change can be handled.
        w->setObjectName(name);
        if (captionInside || caption.isEmpty()) form->addRow(w);
        else form->addRow(caption, w);
        // The label exists just when the row was added with a caption; showEvent tests for null
        // before it uses it.
        if (c.Option == 137) m_lblZession = qobject_cast<QLabel*>(form->labelForField(w));
        connectChange(w);
    }

    // Controls that belong to no option.
    if (QFormLayout* sonstiges = forms.value(QStringLiteral("Programmoptionen   /Sonstiges"))) {
        auto* holder = new QWidget;
        auto* l = new QHBoxLayout(holder);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(QStringLiteral("Im Internet alle")));
        m_edLiveUpdate = new QLineEdit(holder);
        m_edLiveUpdate->setObjectName(QStringLiteral("EDLiveUpdate"));
        m_edLiveUpdate->setToolTip(QStringLiteral(
            "Sucht im Internet alle x Tage nach Updates.  (0=Empfohlen, sucht automatisch bei Start)"));
        m_udLiveUpdate = new TUpDown(holder);
        m_udLiveUpdate->setObjectName(QStringLiteral("UDLiveUpdate"));
        m_udLiveUpdate->SetRange(0, kLiveUpdateMax);
        m_udLiveUpdate->SetAssociate(m_edLiveUpdate);
        l->addWidget(m_edLiveUpdate);
        l->addWidget(m_udLiveUpdate);
        l->addWidget(new QLabel(QStringLiteral("Tage nach Updates suchen")));
        l->addStretch();
        sonstiges->addRow(holder);
    }
    if (TZPPageControl* prog = subPageControls.value(QStringLiteral("Programmoptionen   "))) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        auto* info = new QLabel(QStringLiteral(
            "Die Zugangsdaten der Heizungsdatenbank werden jetzt in den Firmenstammdaten eingegeben."));
        info->setWordWrap(true);
        l->addWidget(info);
        l->addStretch();
        prog->addTab(page, QStringLiteral("Zugangsdaten"));
    }
    if (QFormLayout* farben = forms.value(QStringLiteral("Anzeige    /Farben")))
        farben->insertRow(0, new QLabel(QStringLiteral(
                                 "Klicken Sie auf die gewünschte Farbe um die Einstellung zu ändern.")));
    // Has to run after the loop, because it replaces the general tooltip that the grid branch gave
    // to this letter field.
    if (QWidget* kkzx = findChild<QWidget*>(QStringLiteral("KKZX")))
        kkzx->setToolTip(QStringLiteral("Kennbuchstabe für HEUTE fällige Kehrung"));
    for (const char* mob : {"CBMobO", "CBMobV", "CBMobG", "CBMob2", "CBMobA", "CBMobB", "CBMobC"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(mob)))
            w->setToolTip(QStringLiteral("Bei Aktivierung kann diese Kehrkennung mit MobileVexa verwendet werden"));
    for (const char* ed : {"EDAnlFang", "EDAnlFeuer"})
        if (QWidget* w = findChild<QWidget*>(QLatin1String(ed)))
            w->setToolTip(QStringLiteral("%1 Feldnamen in eckiger Klammer  (zB:  [Bezeichnung] - [Typbezeichnung]")
                              .arg(QLatin1String(ed) == QLatin1String("EDAnlFang") ? QStringLiteral("Rauchfang:")
                                                                                   : QStringLiteral("Feuerstätte:")));

    // A child of the window without a layout, so that it can be moved freely beside the colour
    // field being edited.
    m_imPfeil = new QLabel(this);
    m_imPfeil->setObjectName(QStringLiteral("IMPfeil"));
    m_imPfeil->setPixmap(arrowPicture());
    m_imPfeil->setFixedSize(m_imPfeil->pixmap().size());
    m_imPfeil->hide();
    m_colorDialog = new QColorDialog(this);
    m_colorDialog->setObjectName(QStringLiteral("ColorDialog"));
    // The same dialog on every desktop, and one that a test can drive.
    m_colorDialog->setOption(QColorDialog::DontUseNativeDialog);

    auto* bottom = new QHBoxLayout;
    m_lblOptNr = new QLabel(QStringLiteral("OptNr: "), this);
    m_lblOptNr->setObjectName(QStringLiteral("LblOptNr"));
    m_btnDefault = new TZPBitBtn(this);
    m_btnDefault->setText(QStringLiteral("Default"));
    m_btnDefault->setObjectName(QStringLiteral("BtnDefault"));
    m_btnDefault->setToolTip(QStringLiteral("Standardwerte neu aus Datenbank laden"));
    m_btnSchliessen = new TZPBitBtn(this);
    m_btnSchliessen->setText(QStringLiteral("Schließen"));
    m_btnSchliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    m_btnSchliessen->SetDefault(true);
    bottom->addWidget(m_lblOptNr);
    bottom->addStretch();
    bottom->addWidget(m_btnDefault);
    bottom->addWidget(m_btnSchliessen);
    root->addLayout(bottom);
    connect(m_btnDefault, &QPushButton::clicked, this, [this] { BtnDefaultClick(); });
    // Goes through close so that the button takes the same path as the window frame: closeEvent,
    // the question about changes, then FormClose.
    connect(m_btnSchliessen, &QPushButton::clicked, this, [this] { close(); });
    resize(640, 560);
}

// Ties a control's own change signal to ControlChanged, with one branch for each supported class.
// Colour frames match none of them; their change is reported by PAColPlanMouseDown.
void TFOSettings::connectChange(QWidget* w)
{
    auto changed = [this, w] { ControlChanged(w, false); };
    if (auto* cb = qobject_cast<TZPCheckBox*>(w)) connect(cb, &QCheckBox::toggled, this, changed);
    else if (auto* rb = qobject_cast<QRadioButton*>(w))
        connect(rb, &QRadioButton::toggled, this, [this, w](bool on) {
            if (on) ControlChanged(w, false);
        });
    else if (auto* ed = qobject_cast<QLineEdit*>(w)) connect(ed, &QLineEdit::textChanged, this, changed);
    else if (auto* box = qobject_cast<TZPComboBox*>(w)) box->OnChange = [changed](QObject*) { changed(); };
    else if (auto* group = qobject_cast<TZPRadioBox*>(w)) group->OnClick = [changed](QObject*) { changed(); };
}

void TFOSettings::applyVisibility()
{
    const int land = GetConfiguredLand();
    const int mask = configuredPriceMask();
    // Visibility depends on two settings read when the window is constructed; a name without a
    // control is skipped.
    auto show = [this](const char* name, bool on) {
        if (QWidget* w = Control(QLatin1String(name))) w->setHidden(!on);
    };
    // Needs at least one of the bits 8 and 32: a mask of 32 passes the test, a mask of 4 does not.
    // showControl applies the same condition to the check mark, so the two have to stay alike.
    show("CBObjGebVoll", (mask & (8 | 32)) != 0 && land != 4);
    show("CBBearbeitungsgeb", land == 4);
    show("CBPlankehrungTirol", land == 4);
    show("CBEinzelZuschlag", land == 6);
    show("CBEuroAbRunden", land == 6);
    show("CB30Prozent", land == 7);
    show("CBKehrpreisVorjahr", land == 8);
}

// ---- start ----

void TFOSettings::InitOptions()
{
    if (!OptionsBusy()) {
        // Names of the rows already stored: only a missing row is written, so that a start never
        // replaces what the table holds (a per-user value read from the registry above all).
        QSet<QString> stored;
        try {
            fb::Statement names(m_db, m_store->Transaction());
            names.prepare(QStringLiteral("SELECT NAME FROM OPTIONS"));
            names.execute();
            while (names.fetch())
                stored.insert(names.value(0).toString().toUpper());
        } catch (const std::exception&) {
            // Without the list every missing row is inserted below; present rows stay as they are.
        }
        const int land = GetConfiguredLand();
        for (int n = 1; n <= kLastOption; ++n) {
            const QVariant raw = GetOptionRaw(n);
            // An option holding null counts as missing too, unless it is one of those whose
            // default applies to an unassigned value alone.
            const bool missing =
                !raw.isValid() || (IsOptionNull(raw) && !OptionDefaultOnlyWhenUnassigned(n));
            bool completed = false;
            if (missing) {
                const QVariant def = OptionDefault(n, land, GetOptionRaw(84));
                if (def.isValid()) {
                    // Current and stored value are set to the same default. Setting just the
                    // current one would make the option look changed and bring up the question at
                    // closing.
                    SetOptionDirect(n, def);
                    SetStoredOptionValue(n, def);
                    completed = true;
                }
            }
            const QVariant value = GetOptionRaw(n);
            const QString name = GetOptionName(n);
            const bool rowMissing = !name.isEmpty() && !stored.contains(name.toUpper());
            // A filled-in default is written even for a user option. A merely absent row is
            // written for the other options alone, as explained above for values read from the
            // registry.
            if (completed || (rowMissing && !IsUserOption(n))) {
                try {
                    m_store->WriteOption(name, value);
                } catch (const std::exception&) {
                    // The option keeps working from memory; the row follows at a later start.
                }
            }
            // Sent for unchanged options too, because this message is what brings the value into
            // the controls for the first time.
            if (TMM* mm = TMM::instance()) mm->Send(MSG_OPTION_CHANGED, MakeOptionPayload(n, value), this);
        }
    }

    try {
        Registry reg(RegistryRoot::CurrentUser);
        const std::string key = (QStringLiteral("\\") + GetUserRegistryBase()).toStdString();
        const long long interval =
            Registry::readInteger(RegistryRoot::CurrentUser, key, "LiveUpdate", kLiveUpdateUnset);
        // First start for this user: the interval is stored as 0 and the up-down is left at its
        // initial position.
        if (interval == kLiveUpdateUnset) {
            if (!reg.OpenKey(key, true)) throw RegistryError("key");
            reg.WriteInteger("LiveUpdate", 0);
            reg.WriteString("LastUpdateCheck", "1.1.2006");
        } else {
            // Limited before the narrowing to int, so a stored 5000 becomes 100 and a larger
            // number cannot wrap around.
            m_udLiveUpdate->SetPosition(int(std::min<long long>(interval, kLiveUpdateMax)));
        }
    } catch (const RegistryError&) {
        MessageDlg(QStringLiteral("Registry für LiveUpdate konnte nicht geschrieben werden."),
                   TMsgDlgType::Warning, mbOK);
    }

    try {
        const QString running = GetProgramVersion();
        // A station that never ran a version has none: it counts as lower, not as an unreadable mark.
        const QString marked = ReadUserOption(QStringLiteral("CURRENT_VERSION"), true).trimmed();
        // The mark is raised but not lowered: starting an older program leaves the higher version
        // in place. An unreadable version raises an exception and leaves the mark untouched.
        if (marked.isEmpty() || VersionToInt4(marked) < VersionToInt4(running))
            WriteUserOption(QStringLiteral("CURRENT_VERSION"), running);
    } catch (const std::exception&) {
        // The mark only tells a later version what ran before.
    }

    try {
        m_store->Commit();
    } catch (const std::exception&) {
        // Rows not committed are written again at the next start.
    }
    // Until here ControlChanged returned at once, so filling the controls could not write options
    // back.
    m_loaded = true;
    SetOptionsLoaded(true);
}

// ---- control → option ----

bool TFOSettings::valueOf(const TSettingsControl& c, QWidget* w, QVariant& value)
{
    // Translates a control's state into the option value by the row's rule. False means that there
    // is nothing to store yet and the option keeps its value; a text that is no number throws
    // instead, and ControlChanged shows the message.
    const bool checked = [w] {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked();
        return false;
    }();
    auto text = [w]() -> QString {
        if (auto* e = qobject_cast<TZPMaskEdit*>(w)) return e->Text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* b = qobject_cast<TZPComboBox*>(w)) return b->Text();
        return {};
    };
    auto index = [w]() -> int {
        if (auto* b = qobject_cast<TZPComboBox*>(w)) return b->GetItemIndex();
        if (auto* g = qobject_cast<TZPRadioBox*>(w)) return g->ItemIndex();
        return -1;
    };
    switch (c.Rule) {
    case TSettingsRule::YesNo:
        // This option is "J" just with land 6; a check mark under another land is stored as "N".
        if (c.Option == kOptionEuroAbRunden)
            value = QString::fromLatin1(checked && GetConfiguredLand() == 6 ? "J" : "N");
        else
            value = QString::fromLatin1(checked ? "J" : "N");
        return true;
    case TSettingsRule::NoYes:
        // The inverted rule: a checked box stores "N". showControl reverses it in the same way
        // when reading.
        value = QString::fromLatin1(checked ? "N" : "J");
        return true;
    case TSettingsRule::Integer: {
        // Lists store the position of the selected item, counted from 0, and not its text.
        if (c.Kind == TSettingsKind::RadioGroup || c.Kind == TSettingsKind::Combo) {
            value = index();
            return true;
        }
        // An emptied field is a number still being typed, not a wrong one.
        if (text().trimmed().isEmpty()) return false;
        bool ok = false;
        const int number = text().trimmed().toInt(&ok);
        if (!ok) throw EConvertError::invalidInteger(text());
        value = number;
        return true;
    }
    case TSettingsRule::IndexText:
        // The same position as above, but kept as text: the third item gives "2".
        value = QString::number(index());
        return true;
    case TSettingsRule::Text:
    case TSettingsRule::Amount:
        value = text();
        return true;
    case TSettingsRule::Colour:
        // Stored as a decimal number in text form, so pure red becomes "255".
        value = QString::number(w->property("ColourValue").toInt());
        return true;
    case TSettingsRule::MobileBit: {
        // All boxes with this rule share one number, so it is summed anew from all of them and not
        // just from the box clicked. If the checked ones carry 1 and 4, the option becomes 5, and
        // showControl finds them again with a bit test. The Extra values therefore have to be
        // distinct single bits.
        int sum = 0;
        for (const TSettingsControl& m : SettingsControls())
            if (m.Rule == TSettingsRule::MobileBit)
                if (auto* b = qobject_cast<TZPCheckBox*>(Control(QLatin1String(m.Name))); b && b->isChecked())
                    sum += m.Extra;
        value = sum;
        return true;
    }
    case TSettingsRule::RadioValue:
        // Looks for the checked button among those of the same option, whichever of them was
        // passed in. With none checked the option stays as it is.
        for (const TSettingsControl& r : SettingsControls())
            if (r.Option == c.Option && r.Rule == TSettingsRule::RadioValue)
                if (auto* b = qobject_cast<QRadioButton*>(Control(QLatin1String(r.Name))); b && b->isChecked()) {
                    value = QString::number(r.Extra);
                    return true;
                }
        return false;
    }
    return false;
}

// Takes over a change of a control: adjusts dependent boxes, writes the option and repaints. With
// colourOnly, or while m_updating is set, just the repainting remains. A null control, or one that
// the table does not know, changes nothing.
void TFOSettings::ControlChanged(QWidget* control, bool colourOnly)
{
    if (!m_loaded || !control) return;
    const TSettingsControl* c = FindSettingsControl(control->objectName());
    // A control that is set from its option only repaints.
    if (m_updating) colourOnly = true;
    // Remembered because the method can be entered again through signals it causes itself; the
    // inner call must hand back the flag as it found it.
    const bool wasUpdating = m_updating;
    // While this is set, ZPSourceMessage drops option messages, so the control being typed in is
    // not overwritten by its own change.
    m_updating = true;
    try {
        if (c && !colourOnly) {
            const QString name = control->objectName();
            if (c->Option == kOptionJahr) {
                auto* edit = qobject_cast<QLineEdit*>(control);
                // An emptied year field is a number still being typed, so the option keeps the
                // last year.
                if (edit->text().trimmed().isEmpty()) {
                    m_updating = wasUpdating;
                    return;
                }
                bool ok = false;
                int year = edit->text().trimmed().toInt(&ok);
                if (!ok) throw EConvertError::invalidInteger(edit->text());
                // A database without a year change on record (option empty) sets no limit.
                const QString prepared = GetOptionStr(kOptionJahreswechselBis).trimmed();
                // Cuts the year to the last prepared one: with "2024" on record, 2025 becomes
                // 2024. Numbers up to 1900 are left alone. The corrected text is set before
                // valueOf reads the field, so the limited year is what gets stored.
                if (year > 1900 && !prepared.isEmpty() && year > prepared.toInt()) {
                    year = prepared.toInt();
                    edit->setText(QString::number(year));
                }
            } else if (name == QLatin1String("CBZeit")) {
                // The two boxes depend on each other: switching CBZeit off takes CBUhrzeit off,
                // and switching CBUhrzeit on brings CBZeit on. Since the cascades run in opposite
                // directions, the nested call does not start another one.
                if (!qobject_cast<TZPCheckBox*>(control)->isChecked())
                    if (auto* b = qobject_cast<TZPCheckBox*>(Control(QStringLiteral("CBUhrzeit")))) {
                        b->setChecked(false);
                        // The toggle signal just sent could only repaint, because the flag was
                        // set. It is lifted for one direct call, so that the dependent box also
                        // writes its option.
                        m_updating = false;
                        ControlChanged(b, false);
                        m_updating = true;
                    }
            } else if (name == QLatin1String("CBUhrzeit")) {
                if (qobject_cast<TZPCheckBox*>(control)->isChecked())
                    if (auto* b = qobject_cast<TZPCheckBox*>(Control(QStringLiteral("CBZeit")))) {
                        b->setChecked(true);
                        m_updating = false;
                        ControlChanged(b, false);
                        m_updating = true;
                    }
            } else if (name == QLatin1String("CBCalcVerweigerung")) {
                const bool on = qobject_cast<TZPCheckBox*>(control)->isChecked();
                if (auto* b = qobject_cast<TZPCheckBox*>(Control(QStringLiteral("CBCalcVerwObj")))) {
                    // The dependent box is locked while this one is on, and a check mark in it is
                    // removed with its option. Switching this one off unlocks the box but does not
                    // restore the mark.
                    b->setEnabled(!on);
                    if (on && b->isChecked()) {
                        b->setChecked(false);
                        m_updating = false;
                        ControlChanged(b, false);
                        m_updating = true;
                    }
                }
            }
            QVariant value;
            if (valueOf(*c, control, value)) {
                m_lblOptNr->setText(QStringLiteral("OptNr: ") + QString::number(c->Option));
                SetOption(c->Option, value, true);
                // The user has changed the option again, so an earlier decision at closing no
                // longer covers it and the question may come up once more.
                m_decided.remove(c->Option);
            }
        }
        if (c) paintChanged(*c, control);
    } catch (const EConvertError& e) {
        m_updating = wasUpdating;
        MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
        return;
    }
    m_updating = wasUpdating;
}

// Yellow means that the current value differs from the stored one. With "J" stored, switching to
// "N" turns the control yellow, and switching back restores the normal colour.
void TFOSettings::paintChanged(const TSettingsControl& c, QWidget* w)
{
    const bool changed = !sameOptionValue(GetOptionRaw(c.Option), GetStoredOptionValue(c.Option));
    const QColor textArea = changed ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base);
    // The program's own edits keep their colour through every later text change.
    if (auto* box = qobject_cast<TZPComboBox*>(w)) {
        box->SetColor(textArea);
        return;
    }
    if (auto* edit = qobject_cast<TZPCustomEdit*>(w)) {
        edit->SetColor(textArea);
        return;
    }
    QPalette p = w->palette();
    if (isButtonKind(c.Kind)) {
        // These controls do not fill their background by default, so the Window colour would not
        // appear without this.
        w->setAutoFillBackground(true);
        p.setColor(QPalette::Window, changed ? QColor(Qt::yellow) : kFrameColour);
    } else if (c.Kind == TSettingsKind::Colour) {
        // A colour field already shows its value as background, and a marking would cover exactly
        // that.
        return;
    } else {
        p.setColor(QPalette::Base, textArea);
    }
    w->setPalette(p);
}

// ---- option → control ----

void TFOSettings::ZPSourceMessage(TZPMessage& Mess)
{
    // Messages that arrive while this window is itself changing an option or a control are
    // skipped.
    if (Mess.Msg != MSG_OPTION_CHANGED || m_updating) return;
    TOptionPayload option;
    if (!ReadOptionPayload(Mess.Value, option)) return;
    OptionChanged(option.Number, option.Value);
}

// Brings an option's new value into the controls that belong to it. The flag turns the change
// signals set off by this into plain repaints, so the value is not written back as a user's input.
void TFOSettings::OptionChanged(int number, const QVariant& value)
{
    m_updating = true;
    // This option holds the last year prepared and belongs to the range of the year field. A text
    // that is no number leaves the range as it was, while the tooltip follows in either case.
    if (number == kOptionJahreswechselBis) {
        if (TUpDown* ud = UpDownOf(QStringLiteral("EDJahr"))) {
            bool ok = false;
            const int year = GetOptionStr(number).trimmed().toInt(&ok);
            if (ok) ud->SetRange(ud->Min(), year);
            ud->setToolTip(QStringLiteral("Leistungen sind angelegt bis zum Jahr ") + GetOptionStr(number));
        }
    }
    for (const TSettingsControl& c : SettingsControls()) {
        // The search goes on after a match, because radio buttons and mobile boxes share one
        // option among several controls.
        if (c.Option != number) continue;
        QWidget* w = Control(QLatin1String(c.Name));
        if (!w) continue;
        try {
            showControl(c, w, value);
        } catch (const std::exception&) {
            // A value the control cannot show leaves it as it was.
        }
        // Called even when the control already showed the value, since no signal is sent then and
        // the marking may still have to change.
        paintChanged(c, w);
    }
    m_updating = false;
}

void TFOSettings::showControl(const TSettingsControl& c, QWidget* w, const QVariant& payloadValue)
{
    // The year is taken from the message, the other options from their current value.
    const QString text = c.Option == kOptionJahr ? OptionValueText(payloadValue) : GetOptionStr(c.Option);
    const QString name = QString::fromLatin1(c.Name);
    switch (c.Kind) {
    case TSettingsKind::Check: {
        auto* b = qobject_cast<TZPCheckBox*>(w);
        bool on = false;
        if (c.Rule == TSettingsRule::MobileBit) on = (GetOptionInt(kOptionMobile) & c.Extra) != 0;
        else if (c.Rule == TSettingsRule::NoYes) on = text == QLatin1String("N");
        else on = text == QLatin1String("J");
        static const char* const whileVisible[] = {"CBPauschaleDetail", "CBPlankehrungTirol", "CBEinzelZuschlag",
                                                   "CB30Prozent", "CBEuroAbRunden"};
        // These boxes show no check mark while they are hidden, whatever the option holds.
        for (const char* v : whileVisible)
            if (name == QLatin1String(v)) on = on && !w->isHidden();
        if (name == QLatin1String("CBObjGebVoll"))
            on = on && GetConfiguredLand() != 4 && (configuredPriceMask() & (8 | 32)) != 0;
        if (name == QLatin1String("CBBearbeitungsgeb")) on = on && GetConfiguredLand() == 4;
        b->setChecked(on);
        if (name == QLatin1String("CBCalcVerweigerung"))
            if (QWidget* obj = Control(QStringLiteral("CBCalcVerwObj"))) obj->setEnabled(!on);
        break;
    }
    case TSettingsKind::Radio: {
        auto* b = qobject_cast<QRadioButton*>(w);
        bool on = text == QString::number(c.Extra);
        // The button for 0 also catches an empty or unknown text: with "7" or nothing stored it is
        // selected, with "1", "2" or "3" it is not.
        if (c.Option == kOptionAltePlan && c.Extra == 0)
            on = text != QLatin1String("1") && text != QLatin1String("2") && text != QLatin1String("3");
        if (on) {
            b->setChecked(true);
        } else if (b->isChecked() && b->group()) {
            // An exclusive group refuses to uncheck its selected button, so exclusivity is lifted
            // for that one step. Otherwise an option without a matching button would still show
            // the old choice.
            b->group()->setExclusive(false);
            b->setChecked(false);
            b->group()->setExclusive(true);
        }
        break;
    }
    case TSettingsKind::RadioGroup:
        qobject_cast<TZPRadioBox*>(w)->SetItemIndex(GetOptionInt(c.Option));
        break;
    case TSettingsKind::Combo:
        setComboIndex(qobject_cast<TZPComboBox*>(w), GetOptionInt(c.Option));
        break;
    case TSettingsKind::Separator: {
        auto* box = qobject_cast<TZPComboBox*>(w);
        // Separators are stored as their text and not as a position. An unknown text gives -1,
        // which clears the box.
        setComboIndex(box, box->Items().indexOf(text));
        break;
    }
    case TSettingsKind::Colour:
        setColourField(w, GetOptionInt(c.Option));
        break;
    case TSettingsKind::Time:
        qobject_cast<TZPMaskEdit*>(w)->SetText(text);
        break;
    case TSettingsKind::Edit:
        if (c.Rule == TSettingsRule::Amount) {
            bool ok = false;
            QString t = text.trimmed();
            // The conversion serves as a test alone. "12,50" is read as 12.50 and passes, and the
            // field shows it with the original comma; a text that is no number is shown as "0".
            const double amount = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            qobject_cast<QLineEdit*>(w)->setText(ok ? t : QStringLiteral("0"));
            Q_UNUSED(amount);
        } else {
            qobject_cast<QLineEdit*>(w)->setText(text);
        }
        break;
    case TSettingsKind::Number: {
        auto* edit = qobject_cast<QLineEdit*>(w);
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        if (!ok) {
            // A text that is no number, an empty option included, is shown as it stands and the
            // up-down keeps its position.
            edit->setText(text);
            break;
        }
        if (TUpDown* ud = UpDownOf(name)) ud->SetPosition(number);
        // The edit shows the option also where the up-down's range ends before it.
        if (edit->text() != QString::number(number)) edit->setText(QString::number(number));
        break;
    }
    }
}

// ---- closing ----

bool TFOSettings::FormCloseQuery()
{
    // Collects the options whose current value differs from the stored one and asks one question
    // for all of them. The answer decides whether they are saved, reset or left open; the result
    // tells closeEvent whether the window may close.
    QList<int> collected;
    for (int n = 1; n <= kLastOption; ++n)
        if (!m_decided.contains(n) && !sameOptionValue(GetOptionRaw(n), GetStoredOptionValue(n))) {
            collected << n;
            // Marked before the question is put, so a further call in the meantime would not
            // collect the same options again. Saved options keep the mark until ControlChanged
            // removes it.
            m_decided.insert(n);
        }
    bool mayClose = true;
    if (!collected.isEmpty()) {
        const int answer = MessageDlg(
            QStringLiteral("Es wurden Optionen geändert.\r\nSollen die Änderungen gespeichert werden?"),
            TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes) {
            for (int n : collected) {
                const QVariant value = GetOptionRaw(n);
                // The stored value is updated in memory before the row is written, so the option
                // no longer counts as changed.
                SetStoredOptionValue(n, value);
                int walk = n;
                QString walkName;
                QVariant walkValue;
                GetNextOption(walk, walkName, walkValue);
                // Caught for each option separately, so that a failed row is reported and the
                // remaining ones are still written.
                try {
                    m_store->WriteOption(GetOptionName(n), value);
                } catch (const std::exception& e) {
                    MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
                }
            }
        } else if (answer == mrNo) {
            for (int n : collected) {
                m_decided.remove(n);
                // Answering no puts the stored value back, so the rejected change does not stay in
                // effect for the running program.
                SetOption(n, GetStoredOptionValue(n), false);
            }
        } else {
            // After a cancel the window stays open with its changes, and the next attempt to close
            // asks again.
            for (int n : collected)
                m_decided.remove(n);
            mayClose = false;
        }
    }
    try {
        // Runs after each of the answers and also when nothing was changed.
        m_store->Commit();
    } catch (const std::exception&) {
        // Nothing written is lost from memory; the rows are offered again at the next close.
    }
    return mayClose;
}

void TFOSettings::FormClose()
{
    // Closing hides the window and tells the others about it.
    hide();
    if (TMM* mm = TMM::instance()) mm->Send(MSG_WINDOW_CLOSED, 0, this);
}

// The question comes before the base handler, because an ignored event has to leave the window and
// its state untouched. FormClose follows once closing is settled.
void TFOSettings::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TFOVater::closeEvent(event);
    FormClose();
}

void TFOSettings::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    // Repaints without writing, since current or stored values may have changed while the window
    // was hidden. A table row without a control passes null, which ControlChanged ignores.
    for (const TSettingsControl& c : SettingsControls())
        ControlChanged(Control(QLatin1String(c.Name)), true);
    // Asked at each showing and not in applyVisibility, so a changed mode takes effect the next
    // time the window opens.
    const bool maintenance = MaintenanceMode();
    if (m_lblZession) m_lblZession->setVisible(maintenance);
    if (QWidget* w = Control(QStringLiteral("EDZession"))) w->setVisible(maintenance);
}

void TFOSettings::BtnDefaultClick()
{
    if (MessageDlg(QStringLiteral("Die Defaulteinstellungen werden neu aus der Datenbank übernommen!\r\nACHTUNG: "
                                  "Die individuellen Einstellungen werden dabei zurückgesetzt"),
                   TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    // The cast gives null when the global connection is missing or of another type, and the button
    // then does nothing.
    if (auto* connection = dynamic_cast<TDMDBBasis*>(TDMDBConnect::Global()))
        ReloadDatabaseOptions(*connection, false);
}

// ---- colour fields ----

bool TFOSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Frames have no click signal, so build installs this filter on the colour fields. A press
    // with whichever mouse button opens the colour choice and is consumed; other events go on to
    // the base class.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* w = qobject_cast<QWidget*>(watched); w && FindSettingsControl(w->objectName())) {
            PAColPlanMouseDown(w);
            return true;
        }
    return TFOVater::eventFilter(watched, event);
}

void TFOSettings::PAColPlanMouseDown(QWidget* shape)
{
    // Converted to window coordinates because the arrow is a child of the window and not of the
    // field's page. For a field 60 wide the point lies at x 64 within the field, which leaves a
    // gap of 4.
    const QPoint at = shape->mapTo(this, QPoint(shape->width() + 4, 2));
    m_imPfeil->move(at);
    m_imPfeil->raise();
    m_imPfeil->show();
    int colour = shape->property("ColourValue").toInt();
    bool confirmed = false;
    // An installed chooser replaces the dialog completely and works on the stored number. The
    // dialog works with QColor, so its value is converted both ways.
    if (colourChooser()) {
        confirmed = colourChooser()(this, colour);
    } else {
        m_colorDialog->setCurrentColor(colourFromValue(colour));
        confirmed = m_colorDialog->exec() == QDialog::Accepted;
        if (confirmed) colour = valueFromColour(m_colorDialog->selectedColor());
    }
    // Must come before ControlChanged, which reads the colour from the property set here. After a
    // cancel the property still holds the former value.
    if (confirmed) setColourField(shape, colour);
    m_imPfeil->hide();
    ControlChanged(shape, false);
}
