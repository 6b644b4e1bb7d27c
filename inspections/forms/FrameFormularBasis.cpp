/*
 * Turns one page template into a form on screen. The constructor reads the template twice, once
 * printed for the background image and once loaded as a form for the input controls.
 * BindDataSources later hands those controls to m_list, whose callbacks lead back into
 * AddControlProp, ValidateControl and ShowErrors. From then on Reload fills the controls, edits
 * reach SetModified through ControlChanged, and Store passes the list to the data module. Controls
 * must therefore be collected before anything is loaded or stored.
 */
#include "inspections/forms/FrameFormularBasis.h"

#include "components/controls/ZPCustomBox.h"
#include "components/edits/DateEdit.h"
#include "components/edits/PCheck.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/ERuVexaError.h"
#include "inspections/forms/DatenFormularBasis.h"
#include "inspections/forms/ZPControlList.h"
#include "platform/data/DataSource.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportTemplate.h"
#include "reports/engines/TDMREPEngine4.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

constexpr int kFormularFieldNameLength = 100;
constexpr int kFormularErrorHeight = 60;
// Pixels per inch of the printed page: a sheet 210 mm wide becomes about 794 pixels at zoom 100.
constexpr double kFormularDpi = 96.0;

// The page templates carry no script of their own to merge: the form module only needs a merger to read
// the template at all.
class TFormularScriptMerger : public QObject, public IReportScriptMerger
{
public:
    using QObject::QObject;
    void ClearScript() override { m_lines.clear(); }
    void LoadBaseReport(reportkit::Report&, const QString&) override {}
    void AddScript(const QStringList& lines) override { m_lines += lines; }
    void GetMergedScript(QStringList& lines) override { lines = m_lines; }

private:
    QStringList m_lines;
};

QToolButton* FormularButton(QWidget* parent, const char* name, const QString& caption, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(caption);
    button->setCheckable(checkable);
    return button;
}

void SetTextColor(QWidget* edit, const QColor& colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

} // namespace

TFRFormularBasis::TFRFormularBasis(QWidget* owner, const QString& PageTemplate, const QString& name)
    : TFRBasis(owner, name), m_list(std::make_unique<TZPControlList>())
{
    // These go through the virtual methods, so a derived page's overrides take part. They must be
    // set before CollectControls adds the first control.
    m_list->OnAddControl = [this](TZPControlProp* prop) { AddControlProp(prop); };
    m_list->OnValidate = [this](TZPControlProp* prop) { ValidateControl(prop); };
    m_list->OnErrors = [this](const QStringList& errors) { ShowErrors(errors); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PAZoom = new QWidget(this);
    PAZoom->setObjectName(QStringLiteral("PAZoom"));
    auto* bar = new QHBoxLayout(PAZoom);
    bar->setContentsMargins(4, 2, 4, 2);
    auto* zoomLabel = new QLabel(QStringLiteral("Zoom:"), PAZoom);
    zoomLabel->setObjectName(QStringLiteral("LBZoom"));
    bar->addWidget(zoomLabel);
    BtnZoomKlein = FormularButton(PAZoom, "BtnZoomKlein", QStringLiteral("Kleine Anzeige"), true);
    BtnZoomMittel = FormularButton(PAZoom, "BtnZoomMittel", QStringLiteral("Normale Größe"), true);
    BtnZoomGross = FormularButton(PAZoom, "BtnZoomGross", QStringLiteral("Große Anzeige"), true);
    auto* zoomGroup = new QButtonGroup(PAZoom);
    for (QToolButton* button : {BtnZoomKlein, BtnZoomMittel, BtnZoomGross}) {
        zoomGroup->addButton(button);
        bar->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, button] { BtnZoomGrossClick(button); });
    }
    // setChecked does not emit clicked, so no zoom runs here while the page has neither image nor
    // size.
    BtnZoomMittel->setChecked(true);
    bar->addSpacing(16);
    BtnEingabe = FormularButton(PAZoom, "BtnEingabe", QStringLiteral("Eingabe aktivieren"), true);
    BtnEingabe->setChecked(true);
    connect(BtnEingabe, &QToolButton::clicked, this, [this] { CBFeldeingabeClick(); });
    bar->addWidget(BtnEingabe);
    BtnStore = FormularButton(PAZoom, "BtnStore", QStringLiteral("Übernehmen"), false);
    BtnStore->setEnabled(false);
    connect(BtnStore, &QToolButton::clicked, this, [this] { BtnStoreClick(); });
    bar->addWidget(BtnStore);
    bar->addStretch(1);
    layout->addWidget(PAZoom);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(false);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("Seite"));
    // Created before its siblings, so the error list and the input controls are stacked above the
    // picture.
    Image = new QLabel(m_page);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setScaledContents(true);
    Image->installEventFilter(this);
    EDError = new QPlainTextEdit(m_page);
    EDError->setObjectName(QStringLiteral("EDError"));
    EDError->setReadOnly(true);
    EDError->setFrameShape(QFrame::NoFrame);
    SetTextColor(EDError, Qt::red);
    CBFocus = new QCheckBox(m_page);
    CBFocus->setObjectName(QStringLiteral("CBFocus"));
    CBFocus->setGeometry(0, 0, 1, 1);
    CBFocus->hide();
    connect(CBFocus, &QCheckBox::clicked, this, [this] { CBFeldeingabeClick(); });
    ScrollBox->setWidget(m_page);
    layout->addWidget(ScrollBox, 1);

    LoadPageTemplate(PageTemplate);
}

TFRFormularBasis::~TFRFormularBasis()
{
    // The list's handlers point into this page; its controls go with the page's widgets.
    m_list->OnAddControl = nullptr;
    m_list->OnValidate = nullptr;
    m_list->OnErrors = nullptr;
    // The controls go after the list; the one with the focus still reports leaving it.
    m_list->ReleaseControls();
}

// Throws when the file cannot be opened. If the template yields no printed page, the image stays
// null with a size of 0 by 0, which leaves the page no taller than the error list.
void TFRFormularBasis::LoadPageTemplate(const QString& PageTemplate)
{
    QFile file(PageTemplate);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Formularseite %1 fehlt.").arg(PageTemplate));
    const QByteArray bytes = file.readAll();

    // The blank form: the template's printed page at screen resolution is the page's image and size.
    QBuffer printed;
    printed.setData(bytes);
    printed.open(QIODevice::ReadOnly);
    reportkit::ReportTemplate blank = reportkit::ReportTemplate::fromStream(printed);
    // Dialog pages are dropped from this copy only; LoadForm below reads the untouched bytes
    // again.
    std::erase_if(blank.pages,
                  [](const reportkit::Page& p) { return p.kind == reportkit::PageKind::Dialog; });
    reportkit::Report report;
    report.setTemplate(std::move(blank));
    if (report.prepare() && !report.prepared().pages.empty())
        m_formImage = reportkit::RenderPageImage(report.prepared().pages.front(), kFormularDpi);
    m_designSize = m_formImage.size();
    Image->setPixmap(QPixmap::fromImage(m_formImage));
    Image->setGeometry(0, 0, m_designSize.width(), m_designSize.height());
    EDError->setGeometry(0, m_designSize.height(), m_designSize.width(), kFormularErrorHeight);
    m_page->resize(m_designSize.width(), m_designSize.height() + kFormularErrorHeight);

    // The bound controls: one class table makes them for the forms and for the dynamic windows.
    IDynForm* form = CreateDynForm(this);
    if (!form) return;
    form->SetScriptMerger(new TFormularScriptMerger(this));
    QBuffer dialog;
    dialog.setData(bytes);
    dialog.open(QIODevice::ReadOnly);
    form->LoadForm(dialog, this);
    // Finds the controls by name, so it can run only after LoadForm has created them.
    SetTabOrders(bytes);
}

void TFRFormularBasis::SetTabOrders(const QByteArray& PageTemplate)
{
    // The template names each input's tab order; the page's own focus chain follows creation order.
    QXmlStreamReader xml(PageTemplate);
    QString control;
    // readNextStartElement returns false at a closing tag, and the continue then moves on, so
    // elements at every depth are visited. The variable control remembers the latest control
    // element, to which the property elements after it are credited: a TabOrder of 3 becomes a
    // dynamic property of that widget.
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == QLatin1String("control")) {
            control = xml.attributes().value(QLatin1String("name")).toString();
        } else if (xml.name() == QLatin1String("property") &&
                   xml.attributes().value(QLatin1String("name")) == QLatin1String("TabOrder")) {
            if (QWidget* c = m_page->findChild<QWidget*>(control))
                c->setProperty("TabOrder", xml.attributes().value(QLatin1String("value")).toInt());
        }
    }
}

// The name is ignored: controls placed here become siblings of the image, where CollectControls
// looks for them.
QWidget* TFRFormularBasis::GetPageContainer(const QString&)
{
    return m_page;
}

data::DataSource* TFRFormularBasis::GetDataSource(const QString& Name)
{
    return findChild<data::DataSource*>(Name);
}

void TFRFormularBasis::RegisterScriptObjects(IScriptModule&) {}
void TFRFormularBasis::TextInsert(const QString&, QString&, bool&) {}
void TFRFormularBasis::StoreText(const QString&, const QString&) {}

void TFRFormularBasis::BindDataSources()
{
    TFRBasis::BindDataSources();
    // Guarded so that repeated binding does not add each control again and connect its signals
    // twice. Collecting waits for this call because a virtual call from the constructor would miss
    // a derived page's AddControlProp.
    if (!m_collected) CollectControls();
}

void TFRFormularBasis::CollectControls()
{
    m_collected = true;
    // Takes direct children of the page only, not widgets nested inside a control. CBFocus and
    // EDError go in too, the image does not.
    for (QObject* child : m_page->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control && control != Image) m_list->AddControl(control);
    }
    if (auto* module = qobject_cast<TDMFormularBasis*>(DataModule())) module->BindControlList(m_list.get());
}

// Reads the binding from the design text, blanks the control and hooks its change signal. Clearing
// comes before connecting, so emptying a control does not count as a change by the user. The first
// matching cast wins, and a label is neither cleared nor connected.
void TFRFormularBasis::AddControlProp(TZPControlProp* Prop)
{
    QWidget* control = Prop->Control;
    const auto changed = [this, control] { ControlChanged(control); };
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
    } else if (auto* date = qobject_cast<TExCustomDateEdit*>(control)) {
        text = date->Caption;
        date->clear();
        connect(date, &QLineEdit::textChanged, this, changed);
    } else if (auto* check = qobject_cast<TPCheck*>(control)) {
        text = check->Caption();
        // The printed form says what the box means; its caption only carried the name.
        check->SetCaption(QString());
        check->setCheckState(Qt::Unchecked);
        check->OnClick = [this](QObject* sender) { ControlChanged(sender); };
    } else if (auto* edit = qobject_cast<TZPCustomEdit*>(control)) {
        text = edit->text();
        edit->clear();
        connect(edit, &QLineEdit::textChanged, this, changed);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        text = memo->toPlainText().trimmed();
        // The page's own error list is a memo too, but showing errors changes no input.
        if (memo != EDError) {
            memo->clear();
            connect(memo, &QPlainTextEdit::textChanged, this, changed);
        }
    } else if (auto* box = qobject_cast<TZPComboButtonBox*>(control)) {
        text = box->Text();
        box->SetText(QString());
        connect(box->InnerEdit(), &QLineEdit::textChanged, this, changed);
    }
    // Splits at the first dot: "Kessel.Brennstofftyp" gives data set Kessel and field
    // Brennstofftyp, and "A.B.C" would give A and B.C. Text with no dot leaves the control
    // unbound.
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return;
    Prop->DataSetName = text.left(point);
    Prop->FieldName = text.mid(point + 1).left(kFormularFieldNameLength);
}

void TFRFormularBasis::ControlChanged(QObject*)
{
    SetModified(true);
}

void TFRFormularBasis::ValidateControl(TZPControlProp*) {}
void TFRFormularBasis::AfterShow() {}

// Filling the controls can fire the change signals connected in AddControlProp, so the modified
// flag is cleared afterwards, not before. In pen view the values are validated instead and the
// flag is not reset.
void TFRFormularBasis::Reload()
{
    m_list->LoadAll();
    if (m_penView)
        m_list->ValidateAll();
    else
        SetModified(false);
}

// Scales from the design size, not the current one, so repeated zooming does not pile up. A design
// of 800 by 1100 at 80 percent gives an image of 640 by 880 and a page 940 high, error list
// included.
void TFRFormularBasis::SetZoom(int Percent)
{
    const int width = m_designSize.width() * Percent / 100;
    const int height = m_designSize.height() * Percent / 100;
    Image->setGeometry(0, 0, width, height);
    // EDError is in the list as well, so its geometry is set after this call.
    m_list->Zoom(Percent);
    // The error list is no input: it stays below the form at its own height.
    EDError->setGeometry(0, height, width, kFormularErrorHeight);
    m_page->resize(width, height + kFormularErrorHeight);
}

// False when no form module is attached or it reports failure; the flag is then left alone and the
// button stays enabled for another try.
bool TFRFormularBasis::Store()
{
    auto* module = qobject_cast<TDMFormularBasis*>(DataModule());
    if (!module) return false;
    const bool stored = module->Store(m_list.get());
    if (stored) SetModified(false);
    return stored;
}

void TFRFormularBasis::SetModified(bool Value)
{
    m_modified = Value;
    BtnStore->setEnabled(Value);
}

void TFRFormularBasis::LoadDataSet(const QString& Name)
{
    m_list->LoadDataSet(Name);
}

void TFRFormularBasis::ClearDataSetAfter(const QString& Name, int TabOrder)
{
    m_list->ClearDataSetAfter(Name, TabOrder);
}

void TFRFormularBasis::ReloadAfter(int TabOrder)
{
    m_list->ReloadAfter(TabOrder);
}

void TFRFormularBasis::ResetDone()
{
    m_list->ResetDone();
}

void TFRFormularBasis::SetInputVisible(bool Visible)
{
    m_list->SetInputVisible(Visible);
}

// One way: nothing in this class leaves pen view again. Hiding the bar takes the input and store
// buttons away along with the zoom.
void TFRFormularBasis::EnterPenView()
{
    m_penView = true;
    PAZoom->hide();
}

// A stream that holds no readable image leaves the current picture in place. The label stretches
// the new picture to its own size.
void TFRFormularBasis::ShowHandwriting(QIODevice& Stream)
{
    QImage handwriting;
    if (handwriting.load(&Stream, nullptr)) Image->setPixmap(QPixmap::fromImage(handwriting));
    Image->update();
}

void TFRFormularBasis::ShowFormImage()
{
    Image->setPixmap(QPixmap::fromImage(m_formImage));
    Image->update();
}

void TFRFormularBasis::ShowErrors(const QStringList& List)
{
    EDError->setPlainText(List.join(u'\n'));
}

// Empty text and widgets of another type pass. "abc" is cleared and refused; 1939 is refused but
// stays in red, and 1940 sets the colour back to normal.
bool TFRFormularBasis::CheckYear(QWidget* Edit)
{
    auto* edit = qobject_cast<TZPCustomEdit*>(Edit);
    if (!edit || edit->text().isEmpty()) return true;
    bool ok = false;
    const int year = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        edit->clear();
        return false;
    }
    // An implausible year stays for the user to correct, marked.
    const bool plausible = year >= 1940 && year <= 2100;
    SetTextColor(edit, plausible ? QPalette().color(QPalette::WindowText) : QColor(Qt::red));
    return plausible;
}

// A number beyond the range of int, such as 3000000000, fails the conversion and is cleared just
// like letters.
bool TFRFormularBasis::CheckInteger(QWidget* Edit)
{
    auto* edit = qobject_cast<QLineEdit*>(Edit);
    if (!edit || edit->text().isEmpty()) return true;
    bool ok = false;
    edit->text().trimmed().toInt(&ok);
    if (!ok) edit->clear();
    return ok;
}

// Converts by Austrian rules with a decimal comma, so "2,5" is accepted; text that does not
// convert is cleared.
bool TFRFormularBasis::CheckFloat(QWidget* Edit)
{
    auto* edit = qobject_cast<QLineEdit*>(Edit);
    if (!edit || edit->text().isEmpty()) return true;
    bool ok = false;
    QLocale(QLocale::German, QLocale::Austria).toDouble(edit->text().trimmed(), &ok);
    if (!ok) edit->clear();
    return ok;
}

void TFRFormularBasis::CBFeldeingabeClick()
{
    SetInputVisible(BtnEingabe->isChecked());
}

void TFRFormularBasis::BtnStoreClick()
{
    Store();
}

void TFRFormularBasis::BtnZoomGrossClick(QObject* Sender)
{
    SetZoom(Sender == BtnZoomKlein ? 80 : Sender == BtnZoomGross ? 120 : 100);
}

// One single step per call whatever the size of Delta; negative values move the view down.
void TFRFormularBasis::FrameMouseWheel(int Delta)
{
    ScrollBox->verticalScrollBar()->triggerAction(Delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                            : QAbstractSlider::SliderSingleStepSub);
}

// Moves the focus out of the input that had it, so that input is left. The box is shown first
// because a hidden widget cannot hold the focus.
void TFRFormularBasis::ImageClick()
{
    CBFocus->show();
    CBFocus->setFocus();
}

bool TFRFormularBasis::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Image && Event->type() == QEvent::MouseButtonRelease) ImageClick();
    return TFRBasis::eventFilter(Watched, Event);
}
