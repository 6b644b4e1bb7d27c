/*
 * Turns option texts into editable Qt rows and back again. CreateOptionOfType picks a kind; its
 * constructor builds the controls, then init passes in the name and texts through virtual setters
 * and puts the frame into the owner's layout. User input runs through optionChanged to the
 * OnOptionChange callback, which gets the frame and can ask it for GetValue, while mouse moves
 * over watched controls reach OnDescription through eventFilter. Values and formats are plain
 * strings at this boundary, so the numeric kinds parse German notation on the way in and strip the
 * grouping on the way out.
 */
#include "shell/options/FrameOption.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/errors/ERuVexaError.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/UpDown.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr int kCaptionGap = 20;

// The options are typed by German users: "." groups thousands, blanks are ignored.
QString withoutGrouping(QString text)
{
    // Sign and decimal comma survive, so " 1.234,50" becomes "1234,50". A point cannot serve as a
    // decimal mark here: "2.5" turns into "25".
    return text.remove(QLatin1Char('.')).remove(QLatin1Char(' ')).trimmed();
}

// Installs the layout on the frame, which then owns it. A widget holds a single layout, so a
// constructor calls this once; TFROptionUpDown extends the row its base class made.
QHBoxLayout* frameRow(QWidget* frame)
{
    auto* l = new QHBoxLayout(frame);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(kCaptionGap);
    return l;
}

} // namespace

TFROption::TFROption(QWidget* owner) : QFrame(owner)
{
    resize(443, 50);
    // A child widget fills itself with its palette's Window colour only when auto fill is on.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF0, 0xFB, 0xFF));
    setPalette(p);
    setMouseTracking(true);
}

TFROption::~TFROption() = default;

// Called by CreateOption after construction, because virtual setters called from the base
// constructor would not reach the derived class. SetName comes first since it can throw: on a
// duplicate the frame is deleted before it has touched the owner's layout.
void TFROption::init(const QString& name, const QString& caption, const QString& value, const QString& description,
                     const QString& format)
{
    SetName(name);
    SetCaption(caption);
    SetDescription(description);
    SetValueFormat(format);
    SetValue(value);
    // Stacked from the top of the owner's box.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->addWidget(this);
}

TFROption* TFROption::CreateOptionOfType(int type, QWidget* owner, const QString& name, const QString& caption,
                                         const QString& value, const QString& description, const QString& format)
{
    // The numbers must agree with GetOptionType() of each class, so a new kind needs both. 7 and 8
    // have no kind here and end in the default.
    switch (type) {
    case 1:
        return CreateOption<TFROptionBool>(owner, name, caption, value, description, format);
    case 2:
        return CreateOption<TFROptionRadioGroup>(owner, name, caption, value, description, format);
    case 3:
        return CreateOption<TFROptionEdit>(owner, name, caption, value, description, format);
    case 4:
        return CreateOption<TFROptionMemo>(owner, name, caption, value, description, format);
    case 5:
        return CreateOption<TFROptionUpDown>(owner, name, caption, value, description, format);
    case 6:
        return CreateOption<TFROptionNumeric>(owner, name, caption, value, description, format);
    case 9:
        return CreateOption<TFROptionLongMemo>(owner, name, caption, value, description, format);
    default:
        return nullptr;
    }
}

void TFROption::SetName(const QString& name)
{
    const QString component = QStringLiteral("FR") + name;
    // The frame is already a child of the owner, hence the test against this. Only direct children
    // are compared, ignoring case: "FRDatum" blocks a second option named "datum". Throwing before
    // the assignments leaves the old name in place.
    if (QWidget* owner = parentWidget())
        for (QObject* sibling : owner->children())
            if (sibling != this && sibling->objectName().compare(component, Qt::CaseInsensitive) == 0)
                throw ERuVexaError(QStringLiteral("Eine Komponente mit der Bezeichnung %1 existiert bereits.")
                                       .arg(component));
    setObjectName(component);
    m_optionName = name;
    setToolTip(QStringLiteral("Name: opt_") + name);
}

void TFROption::SetCaption(const QString& caption)
{
    m_caption = caption;
}

void TFROption::SetValue(const QString&) {}
// Kinds without a format, such as the check box and the text line, inherit this and report an
// empty format, so init can pass one without asking for the kind.
void TFROption::SetValueFormat(const QString&) {}

QString TFROption::GetValueFormat() const
{
    return {};
}

void TFROption::mouseMoveEvent(QMouseEvent* event)
{
    // A move that arrives at the frame itself reports an empty text, not m_description. Calling an
    // empty std::function would throw, hence the test.
    if (OnDescription) OnDescription(QString(), event->modifiers());
    QFrame::mouseMoveEvent(event);
}

bool TFROption::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && OnDescription)
        OnDescription(m_description, static_cast<QMouseEvent*>(event)->modifiers());
    // The move is only observed; the base class result lets the control handle it as usual.
    return QFrame::eventFilter(watched, event);
}

void TFROption::watchMouse(QWidget* control)
{
    // Without tracking, Qt sends move events only while a mouse button is held down.
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void TFROption::optionChanged()
{
    if (OnOptionChange) OnOptionChange(this);
}

// ---- kinds ----

TFROptionBool::TFROptionBool(QWidget* owner) : TFROption(owner), m_edOption(new TZPCheckBox(this))
{
    m_edOption->setObjectName(QStringLiteral("EDOption"));
    frameRow(this)->addWidget(m_edOption);
    watchMouse(m_edOption);
    // setChecked does not emit clicked, so filling the box through SetValue reports no change.
    connect(m_edOption, &QAbstractButton::clicked, this, [this] { optionChanged(); });
}

void TFROptionBool::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_edOption->setText(caption);
}

void TFROptionBool::SetValue(const QString& value)
{
    // Only the exact text "J" checks the box; "j", "1" or an empty text clear it and read back as
    // "N".
    m_edOption->setChecked(value == QLatin1String("J"));
}

QString TFROptionBool::GetValue() const
{
    return m_edOption->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
}

TFROptionRadioGroup::TFROptionRadioGroup(QWidget* owner) : TFROption(owner), m_edOption(new TZPRadioBox(this))
{
    m_edOption->setObjectName(QStringLiteral("EDOption"));
    frameRow(this)->addWidget(m_edOption);
    watchMouse(m_edOption);
    m_edOption->OnClick = [this](QObject*) { optionChanged(); };
}

void TFROptionRadioGroup::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_edOption->setTitle(caption);
}

QString TFROptionRadioGroup::GetValueFormat() const
{
    QStringList items = m_edOption->Items();
    // Empty entries are dropped before joining: "A", "" and "B" give "A,B".
    items.removeAll(QString());
    return items.join(QLatin1Char(','));
}

QString TFROptionRadioGroup::GetValue() const
{
    return QString::number(m_edOption->ItemIndex());
}

TFROptionEdit::TFROptionEdit(QWidget* owner)
    : TFROption(owner), m_lblOption(new QLabel(this)), m_edOption(new TZPEdit(this))
{
    m_lblOption->setObjectName(QStringLiteral("LblOption"));
    m_edOption->setObjectName(QStringLiteral("EDOption"));
    auto* l = frameRow(this);
    l->addWidget(m_lblOption);
    l->addWidget(m_edOption, 1);
    watchMouse(m_lblOption);
    watchMouse(m_edOption);
    // textEdited, unlike textChanged, is not emitted by setText, so SetValue does not count as a
    // change by the user.
    connect(m_edOption, &QLineEdit::textEdited, this, [this] { optionChanged(); });
}

void TFROptionEdit::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_lblOption->setText(caption);
}

void TFROptionEdit::SetValue(const QString& value)
{
    m_edOption->setText(value);
}

QString TFROptionEdit::GetValue() const
{
    return m_edOption->text();
}

TFROptionMemo::TFROptionMemo(QWidget* owner)
    : TFROption(owner), m_lblMemo(new QLabel(this)), m_edOption(new TZPMemo(this))
{
    m_lblMemo->setObjectName(QStringLiteral("LblMemo"));
    m_edOption->setObjectName(QStringLiteral("EDOption"));
    auto* l = frameRow(this);
    l->addWidget(m_lblMemo);
    l->addWidget(m_edOption, 1);
    watchMouse(m_lblMemo);
    watchMouse(m_edOption);
    connect(m_edOption, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so the focus test keeps out texts set while the
        // user is elsewhere.
        if (m_edOption->hasFocus()) optionChanged();
    });
}

void TFROptionMemo::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_lblMemo->setText(caption);
}

void TFROptionMemo::SetValue(const QString& value)
{
    m_edOption->setPlainText(value);
}

QString TFROptionMemo::GetValue() const
{
    return m_edOption->toPlainText();
}

TFROptionNumeric::TFROptionNumeric(QWidget* owner)
    : TFROption(owner), m_lblOption(new QLabel(this)), m_edOption(new TZPFloatEdit(this))
{
    m_lblOption->setObjectName(QStringLiteral("LblOption"));
    m_edOption->setObjectName(QStringLiteral("EDOption"));
    m_edOption->SetScale(2);
    auto* l = frameRow(this);
    l->addWidget(m_lblOption);
    l->addWidget(m_edOption, 1);
    watchMouse(m_lblOption);
    watchMouse(m_edOption);
    connect(m_edOption, &QLineEdit::textEdited, this, [this] { optionChanged(); });
}

void TFROptionNumeric::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_lblOption->setText(caption);
}

void TFROptionNumeric::SetValue(const QString& value)
{
    bool ok = false;
    const double number = withoutGrouping(value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    m_edOption->SetValue(ok ? number : 0);
    // Empty or unreadable input shows a bare "0", whatever the scale.
    if (!ok) m_edOption->setText(QStringLiteral("0"));
}

void TFROptionNumeric::SetValueFormat(const QString& format)
{
    const QString f = format.trimmed();
    bool ok = false;
    const int places = f.toInt(&ok);
    // Empty means no decimals, "3" means three; "9", "-1" or "abc" fall back to two.
    if (f.isEmpty()) m_edOption->SetScale(0);
    else m_edOption->SetScale(ok && places >= 0 && places <= 8 ? places : 2);
}

QString TFROptionNumeric::GetValueFormat() const
{
    return QString::number(m_edOption->Scale());
}

QString TFROptionNumeric::GetValue() const
{
    // The decimal comma stays, so the result can go straight back into SetValue.
    return withoutGrouping(m_edOption->text());
}

TFROptionUpDown::TFROptionUpDown(QWidget* owner) : TFROptionNumeric(owner), m_upDown(new TUpDown(this))
{
    m_upDown->setObjectName(QStringLiteral("UpDown"));
    // Replaces the two decimals set by the base constructor. SetValueFormat below does not call
    // the base version, so the scale stays 0 whatever the format says.
    m_edOption->SetScale(0);
    m_upDown->SetRange(0, 9999);
    m_upDown->SetAssociate(m_edOption);
    layout()->addWidget(m_upDown);
    // The base class listens to textEdited, which stands for typing; clicks on the arrows need
    // their own connections.
    connect(m_upDown->UpButton(), &QAbstractButton::clicked, this, [this] { optionChanged(); });
    connect(m_upDown->DownButton(), &QAbstractButton::clicked, this, [this] { optionChanged(); });
}

void TFROptionUpDown::SetValue(const QString& value)
{
    bool ok = false;
    const int position = withoutGrouping(value).toInt(&ok);
    m_upDown->SetPosition(ok ? position : 0);
    // The position is read back, so the text shows what the control holds rather than what was
    // passed in. "1.500" asks for 1500; "12,5" is no whole number and asks for 0.
    m_edOption->setText(QString::number(m_upDown->Position()));
}

void TFROptionUpDown::SetValueFormat(const QString& format)
{
    // Expects "min,max", so "1.000,5.000" gives 1000 to 5000. A wrong count of parts or one
    // unreadable bound discards both and restores 0 to 9999, so no earlier range lingers.
    const QStringList parts = format.split(QLatin1Char(','));
    int bounds[2] = {0, 9999};
    bool ok = parts.size() == 2;
    for (int i = 0; ok && i < 2; ++i)
        bounds[i] = withoutGrouping(parts[i]).toInt(&ok);
    if (ok) m_upDown->SetRange(bounds[0], bounds[1]);
    else m_upDown->SetRange(0, 9999);
}

QString TFROptionUpDown::GetValueFormat() const
{
    return QString::number(m_upDown->Min()) + QLatin1Char(',') + QString::number(m_upDown->Max());
}

TFROptionLongMemo::TFROptionLongMemo(QWidget* owner)
    : TFROption(owner), m_lblMemo(new QLabel(this)), m_btnOpen(new QPushButton(QStringLiteral("Anzeigen"), this))
{
    m_lblMemo->setObjectName(QStringLiteral("LblMemo"));
    m_btnOpen->setObjectName(QStringLiteral("BtnOpen"));
    auto* l = frameRow(this);
    l->addWidget(m_lblMemo);
    l->addWidget(m_btnOpen);
    l->addStretch();
    watchMouse(m_lblMemo);
    watchMouse(m_btnOpen);
    connect(m_btnOpen, &QPushButton::clicked, this, [this] { BtnOpenClick(); });
}

void TFROptionLongMemo::SetCaption(const QString& caption)
{
    TFROption::SetCaption(caption);
    m_lblMemo->setText(caption);
}

void TFROptionLongMemo::BtnOpenClick()
{
    QWidget* window = CreateWindowOfClass(QStringLiteral("TRTFInternalEdit"), this);
    if (!window) return;
    QWidget* editor = window->findChild<QWidget*>(QStringLiteral("Editor"));
    // The editor is reached by object name and property, so this code needs no header of its
    // class.
    if (editor) editor->setProperty("plainText", m_text);
    if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->exec();
    // Must come before the delete, as the editor is a child of the window. The change is reported
    // even if the text is the same.
    if (editor) m_text = editor->property("plainText").toString();
    delete window;
    optionChanged();
}
