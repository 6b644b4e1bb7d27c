/*
 * Lets the user edit a ReportTemplate in a dialog: tree, page view, property table, memo, script
 * and settings tab are views of the one m_template, tied together by the selection m_sel (page,
 * band, object; -1 for none). An edit goes straight into m_template; Select then brings the tree
 * mark, memo text, property table and page view back in step. Methods that add, delete or copy
 * parts change the template first, then set m_sel, then call rebuildTree and at last Select, since
 * the tree stores plain indices. While m_filling is set the widgets are being loaded by code, and
 * their change signals must not write back.
 */
#include "reports/designer/ReportDesigner.h"

#include "foundation/errors/MessageDlg.h"
#include "platform/reportkit/PreparedReport.h"
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace reportkit;

namespace {

// One runner shared by the whole process. Being a function-local static it exists from the first
// call on, whichever of Run and SetRunner comes first.
std::function<void(TReportDesigner&)>& designerRunner()
{
    static std::function<void(TReportDesigner&)> runner;
    return runner;
}

// Numbers as the clerk types them: decimal comma or point.
double toNumber(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// The counterpart of toNumber for the property table: at most two decimals, no trailing zeros,
// decimal comma. 12.5 goes "12.50", "12.5", "12,5".
QString fromNumber(double value)
{
    QString text = QString::number(value, 'f', 2);
    // The test for a point stops the loop once the decimals are gone. 10 goes "10.00", "10.0",
    // "10.", "10" and keeps its own zero.
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

// Accepts "Ja", "J" and "true" in any letter case and "1"; other text, the empty one included,
// counts as no. What yesNo writes for true is thus read back as true.
bool isYes(const QString& text)
{
    const QString t = text.trimmed();
    return t.compare(u"Ja", Qt::CaseInsensitive) == 0 || t.compare(u"J", Qt::CaseInsensitive) == 0 ||
           t == QLatin1String("1") || t.compare(u"true", Qt::CaseInsensitive) == 0;
}

// An invalid colour stands for "no colour" and is shown as an empty cell; colorFrom turns the
// empty cell back into an invalid colour.
QString colorText(const QColor& color)
{
    return color.isValid() ? color.name() : QString();
}

QColor colorFrom(const QString& text)
{
    return text.trimmed().isEmpty() ? QColor() : QColor(text.trimmed());
}

// The choices of a property as the table shows them, in the order of the kit's values.
const QStringList kHAlign{QStringLiteral("links"), QStringLiteral("zentriert"), QStringLiteral("rechts"),
                          QStringLiteral("Blocksatz")};
const QStringList kVAlign{QStringLiteral("oben"), QStringLiteral("mitte"), QStringLiteral("unten")};
const QStringList kShape{QStringLiteral("Rechteck"), QStringLiteral("abgerundet"), QStringLiteral("Ellipse")};

// A choice typed in any letter case; anything else keeps the value.
int choiceFrom(const QStringList& choices, const QString& text, int current)
{
    // The index found is cast straight to the enum by the callers, so a list's order must follow
    // the enum's values. With kVAlign, " Mitte " is trimmed, matches index 1 and gives VAlign(1);
    // "foo" matches nothing and the current value comes back.
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].compare(text.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return current;
}

// value() yields an empty text for an index outside the list, so an enum value without an entry
// shows as an empty cell instead of failing.
QString hAlignText(HAlign a)
{
    return kHAlign.value(int(a));
}
HAlign hAlignFrom(const QString& t, HAlign a)
{
    return HAlign(choiceFrom(kHAlign, t, int(a)));
}
QString vAlignText(VAlign a)
{
    return kVAlign.value(int(a));
}
VAlign vAlignFrom(const QString& t, VAlign a)
{
    return VAlign(choiceFrom(kVAlign, t, int(a)));
}
QString shapeText(ShapeKind k)
{
    return kShape.value(int(k));
}
ShapeKind shapeFrom(const QString& t, ShapeKind k)
{
    return ShapeKind(choiceFrom(kShape, t, int(k)));
}

// Gives the stem from which AddObject has uniqueName build the new object's name. The return after
// the switch serves values that have no case.
const char* kindBase(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Memo:
        return "Memo";
    case ObjectKind::Picture:
        return "Picture";
    case ObjectKind::Line:
        return "Line";
    case ObjectKind::Shape:
        return "Shape";
    case ObjectKind::CheckBox:
        return "CheckBox";
    case ObjectKind::Barcode:
        return "Barcode";
    case ObjectKind::RichText:
        return "Rich";
    }
    return "Object";
}

// An object's copy's name base: its name without the trailing number.
QString nameBase(const QString& name)
{
    QString base = name;
    // "Memo12" becomes "Memo". A name made of digits alone would leave nothing, so it falls back
    // to "Object".
    while (!base.isEmpty() && base.back().isDigit())
        base.chop(1);
    return base.isEmpty() ? QStringLiteral("Object") : base;
}

// Turns a template object into the prepared form that the renderer draws, without running the
// report. The object's x and y are relative to its band or to the page's margins; originX and
// originY are that corner in page millimetres, so p.rect is in page coordinates.
PreparedObject layoutObject(const ReportObject& o, double originX, double originY)
{
    PreparedObject p;
    p.kind = o.kind;
    p.name = o.name;
    p.className = o.effectiveClassName();
    p.rect = QRectF(originX + o.x, originY + o.y, o.width, o.height);
    p.font = o.font;
    p.textColor = o.textColor;
    p.fillColor = o.fillColor;
    p.frameColor = o.frameColor;
    p.frameWidth = o.frameWidth;
    p.hAlign = o.hAlign;
    p.vAlign = o.vAlign;
    p.wordWrap = o.wordWrap;
    p.keepAspect = o.keepAspect;
    p.shape = o.shape;
    p.cornerRadius = o.cornerRadius;
    switch (o.kind) {
    case ObjectKind::Picture:
        p.picture = o.picture;
        break;
    case ObjectKind::CheckBox:
        // The value of a check box is not known at design time either, so a fixed text is drawn in
        // place of o.text.
        p.text = QStringLiteral("1");
        break;
    case ObjectKind::Barcode:
        // the data is known only when the report runs; the layout shows the frame
        p.kind = ObjectKind::Memo;
        // For a bar code the template's own text is shown, in a grey frame that replaces the
        // object's frame colour in the layout alone; the template object stays as it is.
        p.text = o.text;
        p.frameColor = Qt::gray;
        break;
    default:
        p.text = o.text;
        break;
    }
    return p;
}

} // namespace

// --- page view ---------------------------------------------------------------------------------------

namespace reportdesigner {

// The view is created in the designer's initialiser list, when the designer is not yet fully
// built, so the constructor may store the pointer but not use the designer's members.
DesignPageView::DesignPageView(TReportDesigner* designer) : QWidget(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("PageView"));
    // Without tracking, Qt sends move events while a mouse button is held, which is all that
    // dragging needs.
    setMouseTracking(false);
}

// Stacks the bands in template order from the top margin down and returns each one's top edge in
// page millimetres, index for index with page.bands. Margin 10 and heights 20 and 30 give tops 10
// and 30. Painting and ObjectRect both use it, so that hit testing matches what is drawn.
std::vector<double> DesignPageView::BandTops(const Page& page)
{
    std::vector<double> tops;
    double top = page.marginTop;
    for (const Band& band : page.bands) {
        tops.push_back(top);
        top += band.height;
    }
    return tops;
}

QPoint DesignPageView::toWidget(const QPointF& mm) const
{
    return QPoint(int(std::lround(mm.x() * Scale)), int(std::lround(mm.y() * Scale)));
}

QSize DesignPageView::sizeHint() const
{
    // Select resizes the view to this size, as the scroll area does not do it. With no valid page
    // selected an A4 portrait sheet is assumed.
    const ReportTemplate& t = m_designer->m_template;
    const int p = m_designer->m_sel.page;
    if (p < 0 || p >= int(t.pages.size())) return {int(210 * Scale), int(297 * Scale)};
    // The cast cuts off fractions of a pixel; the extra pixel keeps the right and bottom edges
    // inside the widget.
    return {int(t.pages[p].width() * Scale) + 1, int(t.pages[p].height() * Scale) + 1};
}

void DesignPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const ReportTemplate& t = m_designer->m_template;
    const int p = m_designer->m_sel.page;
    // A template without pages leaves just the window background.
    if (p < 0 || p >= int(t.pages.size())) return;
    const Page& page = t.pages[p];
    // The layout is gathered into a PreparedPage so that the kit's own RenderPage draws it. Band
    // objects go in first and loose ones after them; mousePressEvent relies on this order when it
    // looks for the topmost object.
    PreparedPage layout;
    layout.width = page.width();
    layout.height = page.height();
    const std::vector<double> tops = BandTops(page);
    for (size_t b = 0; b < page.bands.size(); ++b)
        for (const ReportObject& o : page.bands[b].objects)
            layout.objects.push_back(layoutObject(o, page.marginLeft, tops[b]));
    for (const ReportObject& o : page.objects)
        layout.objects.push_back(layoutObject(o, page.marginLeft, page.marginTop));
    painter.fillRect(QRectF(0, 0, page.width() * Scale, page.height() * Scale), Qt::white);
    painter.save();
    // the renderer draws in device units of its own resolution; one millimetre becomes Scale pixels
    const double pixelsPerMm = logicalDpiX() / 25.4;
    // RenderPage works at pixelsPerMm, which at 96 dpi is 96 / 25.4 = 3.78. Scaling by Scale /
    // 3.78 cancels that and leaves Scale pixels for a millimetre, whatever the screen's
    // resolution, so that mouse positions can be divided by Scale.
    painter.scale(Scale / pixelsPerMm, Scale / pixelsPerMm);
    RenderPage(painter, layout);
    // The frames below are computed in widget pixels already, so the renderer's scaling has to be
    // undone before they are drawn.
    painter.restore();
    painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
    for (size_t b = 0; b < page.bands.size(); ++b) {
        const QRectF band(page.marginLeft * Scale, tops[b] * Scale,
                          (page.width() - page.marginLeft - page.marginRight) * Scale,
                          page.bands[b].height * Scale);
        // Bands are outlined after the objects, so their dashed frames and name labels stay
        // visible on top of filled objects.
        painter.drawRect(band);
        painter.drawText(band.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignTop,
                         page.bands[b].name + QStringLiteral(" (") + BandKindName(page.bands[b].kind) +
                             QLatin1Char(')'));
    }
    const TReportDesigner::Selection sel = m_designer->m_sel;
    // The selection frame comes last and therefore lies over objects and band lines. It marks
    // objects; a selected band or page gets no frame here.
    if (sel.object >= 0) {
        const QRectF r = m_designer->ObjectRect(sel);
        painter.setPen(QPen(Qt::blue, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(r.x() * Scale, r.y() * Scale, r.width() * Scale, r.height() * Scale));
    }
}

// Selects the topmost object under the mouse, or the page when there is none, and for the left
// button remembers where the drag starts.
void DesignPageView::mousePressEvent(QMouseEvent* event)
{
    const ReportTemplate& t = m_designer->m_template;
    const int p = m_designer->m_sel.page;
    if (p < 0 || p >= int(t.pages.size())) return;
    const QPointF mm = event->position() / Scale;
    const Page& page = t.pages[p];
    // the topmost object first: loose objects are drawn last
    TReportDesigner::Selection hit;
    for (int o = int(page.objects.size()) - 1; o >= 0 && hit.object < 0; --o)
        if (m_designer->ObjectRect({p, -1, o}).contains(mm)) hit = {p, -1, o};
    // Later bands and later objects are painted over earlier ones, so both loops run backwards.
    // The test on hit.object ends them at the first match and skips them if a loose object was
    // already found.
    for (int b = int(page.bands.size()) - 1; b >= 0 && hit.object < 0; --b)
        for (int o = int(page.bands[b].objects.size()) - 1; o >= 0 && hit.object < 0; --o)
            if (m_designer->ObjectRect({p, b, o}).contains(mm)) hit = {p, b, o};
    if (hit.object < 0) {
        m_designer->Select({p, -1, -1});
        return;
    }
    // Select has to come before SelectedObject, which looks the object up through the new m_sel.
    m_designer->Select(hit);
    const ReportObject* object = m_designer->SelectedObject();
    // Other buttons select the object too but do not drag it.
    m_dragging = event->button() == Qt::LeftButton;
    m_pressMm = mm;
    // The start position is kept in the object's own coordinates. Dragging adds a mere difference
    // to it, so neither margins nor the band's top need to be known.
    m_startX = object->x;
    m_startY = object->y;
}

void DesignPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) return;
    ReportObject* object = m_designer->SelectedObject();
    if (!object) return;
    // The distance is measured from the press, not from the previous move, so rounding does not
    // add up over many small moves. Start 12.4 and a move of 3.3 give 15.7, rounded to 16. The
    // object stays in its band wherever it is dropped.
    const QPointF delta = event->position() / Scale - m_pressMm;
    // whole millimetres, so that objects line up as the clerk places them
    object->x = std::round(m_startX + delta.x());
    object->y = std::round(m_startY + delta.y());
    // Just the page view follows during the drag; the property table is refilled once, on release.
    update();
}

void DesignPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) return;
    // The release may come at a position for which no move event was sent, so the final position
    // is applied before the drag ends. m_dragging must still be true for that.
    mouseMoveEvent(event);
    m_dragging = false;
    // Brings the property table up to the new coordinates.
    m_designer->objectMoved();
}

} // namespace reportdesigner

// --- designer ----------------------------------------------------------------------------------------

TReportDesigner::TReportDesigner(ReportTemplate& Template, QWidget* parent)
    : QDialog(parent), m_template(Template), m_tree(new QTreeWidget(this)),
      m_view(new reportdesigner::DesignPageView(this)), m_tabs(new QTabWidget(this)),
      m_properties(new QTableWidget(0, 2, this)), m_memoText(new QPlainTextEdit(this)),
      m_scriptText(new QPlainTextEdit(this)), m_edName(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_edPassword(new QLineEdit(this)),
      m_cbProtected(new QCheckBox(QStringLiteral("Kennwortschutz"), this)),
      m_cbDoublePass(new QComboBox(this)), m_variables(new QTableWidget(0, 3, this))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setWindowTitle(QStringLiteral("Report-Designer"));
    // File and template choice go through replaceable functions. The defaults open Qt's dialogs;
    // an empty result means that the user cancelled, and the callers then do nothing.
    ChooseFile = [this](bool save, const QString& folder) {
        const QString filter = QStringLiteral("Report-Vorlagen (*.frf *.fr3 *.frh);;Alle Dateien (*)");
        return save ? QFileDialog::getSaveFileName(this, QString(), folder, filter)
                    : QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
    ChooseTemplate = [this](const QStringList& entries) {
        bool ok = false;
        const QString entry = QInputDialog::getItem(this, QStringLiteral("Vorlage"),
                                                    QStringLiteral("Vorlage:"), entries, 0, false, &ok);
        return ok ? entry : QString();
    };

    auto* buttons = new QHBoxLayout;
    const auto row = [&](QPushButton* b) { buttons->addWidget(b); };
    row(addButton(QStringLiteral("BtnSeite"), QStringLiteral("Seite"), QStringLiteral("Neue Seite anfügen")));
    row(addButton(QStringLiteral("BtnBand"), QStringLiteral("Band"),
                  QStringLiteral("Neues Band auf der Seite")));
    row(addButton(QStringLiteral("BtnMemo"), QStringLiteral("Text"), QStringLiteral("Neues Textfeld")));
    row(addButton(QStringLiteral("BtnBild"), QStringLiteral("Bild"), QStringLiteral("Neues Bild")));
    row(addButton(QStringLiteral("BtnLinie"), QStringLiteral("Linie"), QStringLiteral("Neue Linie")));
    row(addButton(QStringLiteral("BtnRahmen"), QStringLiteral("Rahmen"), QStringLiteral("Neues Rechteck")));
    row(addButton(QStringLiteral("BtnDuplizieren"), QStringLiteral("Duplizieren"),
                  QStringLiteral("Das gewählte Element verdoppeln")));
    row(addButton(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"),
                  QStringLiteral("Das gewählte Element löschen")));
    buttons->addStretch();
    row(addButton(QStringLiteral("BtnOeffnen"), QStringLiteral("Öffnen…"),
                  QStringLiteral("Vorlage aus Datei laden")));
    row(addButton(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern unter…"),
                  QStringLiteral("Vorlage in eine Datei schreiben")));
    row(addButton(QStringLiteral("BtnVorlage"), QStringLiteral("Aus Vorlage…"),
                  QStringLiteral("Report von einer Vorlage ableiten")));
    row(addButton(QStringLiteral("BtnVorschau"), QStringLiteral("Vorschau"),
                  QStringLiteral("Report anzeigen")));
    row(addButton(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"),
                  QStringLiteral("Designer schließen")));
    // Button looks the widgets up by object name and its result is used unchecked here, so each
    // name has to match one given to addButton above.
    connect(Button(QStringLiteral("BtnSeite")), &QPushButton::clicked, this, &TReportDesigner::AddPage);
    connect(Button(QStringLiteral("BtnBand")), &QPushButton::clicked, this, &TReportDesigner::AddBand);
    connect(Button(QStringLiteral("BtnMemo")), &QPushButton::clicked, this,
            [this] { AddObject(ObjectKind::Memo); });
    connect(Button(QStringLiteral("BtnBild")), &QPushButton::clicked, this,
            [this] { AddObject(ObjectKind::Picture); });
    connect(Button(QStringLiteral("BtnLinie")), &QPushButton::clicked, this,
            [this] { AddObject(ObjectKind::Line); });
    connect(Button(QStringLiteral("BtnRahmen")), &QPushButton::clicked, this,
            [this] { AddObject(ObjectKind::Shape); });
    connect(Button(QStringLiteral("BtnDuplizieren")), &QPushButton::clicked, this,
            &TReportDesigner::DuplicateSelected);
    connect(Button(QStringLiteral("BtnLoeschen")), &QPushButton::clicked, this,
            &TReportDesigner::DeleteSelected);
    connect(Button(QStringLiteral("BtnOeffnen")), &QPushButton::clicked, this, &TReportDesigner::OpenFile);
    connect(Button(QStringLiteral("BtnSpeichern")), &QPushButton::clicked, this,
            &TReportDesigner::SaveFileAs);
    connect(Button(QStringLiteral("BtnVorlage")), &QPushButton::clicked, this,
            &TReportDesigner::LoadFromTemplateList);
    connect(Button(QStringLiteral("BtnVorschau")), &QPushButton::clicked, this,
            &TReportDesigner::ShowPreview);
    connect(Button(QStringLiteral("BtnSchliessen")), &QPushButton::clicked, this,
            &TReportDesigner::CloseDesigner);

    m_tree->setObjectName(QStringLiteral("TreeAufbau"));
    m_tree->setHeaderLabel(QStringLiteral("Aufbau"));
    // rebuildTree and Select move the current item themselves; m_filling keeps that from calling
    // Select again. The item carries page, band and object index in its user data, as rebuildTree
    // stored them.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_filling || !item) return;
        const QList<QVariant> v = item->data(0, Qt::UserRole).toList();
        Select({v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt()});
    });

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PageScroll"));
    // The scroll area becomes the view's parent, which is why the view reaches the designer
    // through its own pointer and not through its parent.
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(false);

    m_properties->setObjectName(QStringLiteral("Properties"));
    m_properties->setHorizontalHeaderLabels({QStringLiteral("Eigenschaft"), QStringLiteral("Wert")});
    m_properties->horizontalHeader()->setStretchLastSection(true);
    m_properties->verticalHeader()->hide();
    // The table also sends cellChanged when code sets an item, so propertyEdited has to check
    // m_filling.
    connect(m_properties, &QTableWidget::cellChanged, this, &TReportDesigner::propertyEdited);

    m_memoText->setObjectName(QStringLiteral("MemoText"));
    connect(m_memoText, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling) return;
        // The text is stored with each keystroke and the page repainted. Select is not called
        // here, because it would set the memo's text anew and lose the cursor position; the
        // property table does not list the text, so it needs no refresh.
        if (ReportObject* o = SelectedObject()) {
            o->text = m_memoText->toPlainText();
            m_view->update();
        }
    });
    m_scriptText->setObjectName(QStringLiteral("ScriptText"));
    m_scriptText->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(m_scriptText, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling) m_template.script = m_scriptText->toPlainText();
    });

    auto* settings = new QWidget(this);
    auto* form = new QFormLayout(settings);
    m_edName->setObjectName(QStringLiteral("EDName"));
    m_description->setObjectName(QStringLiteral("MemoDescription"));
    m_edPassword->setObjectName(QStringLiteral("EDPassword"));
    m_edPassword->setEchoMode(QLineEdit::Password);
    m_cbProtected->setObjectName(QStringLiteral("CBPasswordProtected"));
    m_cbDoublePass->setObjectName(QStringLiteral("CBDoublePass"));
    // The order of these entries is the contract with the index handler below and with
    // loadSettings: 0 is Auto, 1 is On, 2 is Off.
    m_cbDoublePass->addItems({QStringLiteral("Automatisch"), QStringLiteral("Ja"), QStringLiteral("Nein")});
    m_variables->setObjectName(QStringLiteral("Variables"));
    m_variables->setHorizontalHeaderLabels(
        {QStringLiteral("Kategorie"), QStringLiteral("Name"), QStringLiteral("Ausdruck")});
    m_variables->horizontalHeader()->setStretchLastSection(true);
    m_variables->verticalHeader()->hide();
    auto* varButtons = new QHBoxLayout;
    auto* addVar = new QPushButton(QStringLiteral("Variable hinzufügen"), settings);
    addVar->setObjectName(QStringLiteral("BtnVariableNeu"));
    auto* delVar = new QPushButton(QStringLiteral("Variable entfernen"), settings);
    delVar->setObjectName(QStringLiteral("BtnVariableLoeschen"));
    varButtons->addWidget(addVar);
    varButtons->addWidget(delVar);
    form->addRow(QStringLiteral("Name:"), m_edName);
    form->addRow(QStringLiteral("Beschreibung:"), m_description);
    form->addRow(QStringLiteral("Kennwort:"), m_edPassword);
    form->addRow(QString(), m_cbProtected);
    form->addRow(QStringLiteral("Zwei Durchläufe:"), m_cbDoublePass);
    form->addRow(new QLabel(QStringLiteral("Variablen:"), settings));
    form->addRow(m_variables);
    form->addRow(varButtons);
    // textEdited is sent for typing but not for setText, so this handler and the one for the
    // password need no check of m_filling.
    connect(m_edName, &QLineEdit::textEdited, this, [this](const QString& t) { m_template.name = t; });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling) m_template.description = m_description->toPlainText();
    });
    connect(m_edPassword, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The password is stored before the check box is set, because setChecked calls the toggled
        // handler below, and that one reads m_template.password.
        m_template.password = t;
        // a password typed in guards the template, an emptied one no longer does
        m_template.passwordProtected = !t.isEmpty();
        m_cbProtected->setChecked(m_template.passwordProtected);
    });
    connect(m_cbProtected, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling) return;
        // Protection without a password is not possible: ticking the box with an empty password
        // leaves the flag false, and the next line takes the tick away again. That calls this
        // handler once more with false, which changes nothing further.
        m_template.passwordProtected = on && !m_template.password.isEmpty();
        m_cbProtected->setChecked(m_template.passwordProtected);
    });
    connect(m_cbDoublePass, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_filling)
            m_template.doublePass = i == 1 ? DoublePass::On : i == 2 ? DoublePass::Off : DoublePass::Auto;
    });
    connect(m_variables, &QTableWidget::cellChanged, this, &TReportDesigner::variablesEdited);
    connect(addVar, &QPushButton::clicked, this, [this] {
        // Setting the cells would call variablesEdited three times. The new row has no name yet
        // and so does not reach the template until one is typed in.
        m_filling = true;
        const int r = m_variables->rowCount();
        m_variables->insertRow(r);
        for (int c = 0; c < 3; ++c)
            m_variables->setItem(r, c,
                                 new QTableWidgetItem(c == 0 ? QStringLiteral("Allgemein") : QString()));
        m_filling = false;
    });
    connect(delVar, &QPushButton::clicked, this, [this] {
        // No row is current in an empty table or before one is clicked; currentRow is then -1.
        if (m_variables->currentRow() < 0) return;
        m_variables->removeRow(m_variables->currentRow());
        // Removing a row sends no cellChanged, so the template has to be brought up to date by
        // hand.
        variablesEdited();
    });

    m_tabs->setObjectName(QStringLiteral("Tabs"));
    m_tabs->addTab(m_properties, QStringLiteral("Eigenschaften"));
    m_tabs->addTab(m_memoText, QStringLiteral("Text"));
    m_tabs->addTab(m_scriptText, QStringLiteral("Skript"));
    m_tabs->addTab(settings, QStringLiteral("Report"));

    auto* split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(scroll);
    split->addWidget(m_tabs);
    split->setSizes({220, 700, 360});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    resize(1280, 700);

    // Has to stay last: it fills the widgets created above and looks up a button by name.
    templateReplaced();
}

TReportDesigner::~TReportDesigner() = default;

QPushButton* TReportDesigner::addButton(const QString& Name, const QString& Text, const QString& Hint)
{
    auto* b = new QPushButton(Text, this);
    b->setObjectName(Name);
    b->setToolTip(Hint);
    // In a dialog an auto-default button would be pressed by Enter in one of the line edits, for
    // instance while a name is typed.
    b->setAutoDefault(false);
    // Button searches this list, so a button made without addButton is not found by it.
    m_buttons << b;
    return b;
}

QPushButton* TReportDesigner::Button(const QString& Name) const
{
    for (QPushButton* b : m_buttons)
        if (b->objectName() == Name) return b;
    return nullptr;
}

// Shows the designer modally and returns the dialog's result. If a runner is set, it is called
// with the designer in place of the event loop, and the result is whatever the runner's calls left
// behind.
int TReportDesigner::Run()
{
    // TemplateList can be filled between construction and Run, when the constructor has already
    // set the button's state, so the state is worked out again here.
    Button(QStringLiteral("BtnVorlage"))->setEnabled(!TemplateList.isEmpty());
    if (!designerRunner()) return exec();
    designerRunner()(*this);
    return result();
}

// An empty function removes the runner, and Run goes back to exec.
void TReportDesigner::SetRunner(std::function<void(TReportDesigner&)> Runner)
{
    designerRunner() = std::move(Runner);
}

void TReportDesigner::showError(const QString& Text)
{
    MessageDlg(Text, TMsgDlgType::Error);
}

// Needed whenever m_template was replaced as a whole. The old selection's indices mean nothing in
// the new template, so the first page is selected, or nothing if there are no pages. The final
// Select also renews m_shown, whose accessors still point into the old contents until then.
void TReportDesigner::templateReplaced()
{
    loadSettings();
    m_sel = {};
    if (!m_template.pages.empty()) m_sel.page = 0;
    Button(QStringLiteral("BtnVorlage"))->setEnabled(!TemplateList.isEmpty());
    rebuildTree();
    Select(m_sel);
}

void TReportDesigner::loadSettings()
{
    // Loading the widgets sends their change signals; without the flag, half-loaded values would
    // be written back into the template.
    m_filling = true;
    m_edName->setText(m_template.name);
    m_description->setPlainText(m_template.description);
    m_edPassword->setText(m_template.password);
    // The tick is shown only with a password present, the same rule as in the toggled handler. The
    // template's own flag is not touched by loading.
    m_cbProtected->setChecked(m_template.passwordProtected && !m_template.password.isEmpty());
    m_cbDoublePass->setCurrentIndex(m_template.doublePass == DoublePass::On    ? 1
                                    : m_template.doublePass == DoublePass::Off ? 2
                                                                               : 0);
    m_scriptText->setPlainText(m_template.script);
    m_variables->setRowCount(0);
    for (const VariableCategory& c : m_template.variableCategories)
        for (const Variable& v : c.variables) {
            // One row for each variable, with its category's name repeated; variablesEdited groups
            // the rows again by that text.
            const int r = m_variables->rowCount();
            m_variables->insertRow(r);
            m_variables->setItem(r, 0, new QTableWidgetItem(c.name));
            m_variables->setItem(r, 1, new QTableWidgetItem(v.name));
            m_variables->setItem(r, 2, new QTableWidgetItem(v.expression));
        }
    m_filling = false;
}

// Rebuilds the template's variable list from the whole table instead of changing one entry. Rows
// with the same category text are joined even if others lie between them: (A, x), (B, y), (A, z)
// become A with x and z, and B with y. The table itself is not reordered.
void TReportDesigner::variablesEdited()
{
    if (m_filling) return;
    std::vector<VariableCategory> categories;
    for (int r = 0; r < m_variables->rowCount(); ++r) {
        const auto cell = [&](int c) {
            // A cell that never got an item returns null and counts as empty.
            return m_variables->item(r, c) ? m_variables->item(r, c)->text() : QString();
        };
        // A row without a name is still being typed; it stays in the table but is left out of the
        // template.
        if (cell(1).trimmed().isEmpty()) continue;
        auto it = std::find_if(categories.begin(), categories.end(),
                               [&](const VariableCategory& c) { return c.name == cell(0); });
        if (it == categories.end()) {
            categories.push_back({cell(0), {}});
            // push_back may move the vector's storage and so invalidates the iterator; the new
            // category is the last element.
            it = categories.end() - 1;
        }
        it->variables.push_back({cell(1).trimmed(), cell(2)});
    }
    m_template.variableCategories = std::move(categories);
}

// Builds the tree anew from the template. The items hold indices, which shift when something is
// inserted or deleted, so patching single items would leave others wrong. m_sel must already hold
// the new selection, because the matching item is made current.
void TReportDesigner::rebuildTree()
{
    m_filling = true;
    m_tree->clear();
    QTreeWidgetItem* current = nullptr;
    const auto item = [&](QTreeWidgetItem* parent, const QString& text, const Selection& s) {
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        it->setText(0, text);
        it->setData(0, Qt::UserRole, QList<QVariant>{s.page, s.band, s.object});
        if (s == m_sel) current = it;
        return it;
    };
    for (int p = 0; p < int(m_template.pages.size()); ++p) {
        const Page& page = m_template.pages[p];
        QTreeWidgetItem* pageItem = item(nullptr, page.name, {p, -1, -1});
        for (int b = 0; b < int(page.bands.size()); ++b) {
            QTreeWidgetItem* bandItem = item(pageItem, page.bands[b].name, {p, b, -1});
            for (int o = 0; o < int(page.bands[b].objects.size()); ++o)
                item(bandItem, page.bands[b].objects[o].name, {p, b, o});
        }
        for (int o = 0; o < int(page.objects.size()); ++o)
            item(pageItem, page.objects[o].name, {p, -1, o});
    }
    m_tree->expandAll();
    if (current) m_tree->setCurrentItem(current);
    // The flag is a plain bool, not a counter. The methods that fill widgets each clear it at
    // their end, so none of them may be called while another is still filling.
    m_filling = false;
}

// The pointer leads into the template's vector and is good until pages are added or removed. The
// same goes for selectedBand and SelectedObject with their vectors.
Page* TReportDesigner::selectedPage()
{
    return m_sel.page >= 0 && m_sel.page < int(m_template.pages.size()) ? &m_template.pages[m_sel.page]
                                                                        : nullptr;
}

Band* TReportDesigner::selectedBand()
{
    Page* page = selectedPage();
    return page && m_sel.band >= 0 && m_sel.band < int(page->bands.size()) ? &page->bands[m_sel.band]
                                                                           : nullptr;
}

ReportObject* TReportDesigner::SelectedObject()
{
    Page* page = selectedPage();
    if (!page || m_sel.object < 0) return nullptr;
    // The band index is not checked here: m_sel.band must be -1, for an object lying on the page
    // itself, or a valid band of that page.
    std::vector<ReportObject>& list = m_sel.band >= 0 ? page->bands[m_sel.band].objects : page->objects;
    return m_sel.object < int(list.size()) ? &list[m_sel.object] : nullptr;
}

// The object's rectangle in page millimetres, the coordinates in which the page view tests for
// hits and draws the selection. Left margin 10, band top 30 and an object at x 5, y 2 give the
// corner (15, 32). Band and object index have to be valid; only the page index and a negative
// object index are caught.
QRectF TReportDesigner::ObjectRect(const Selection& Sel) const
{
    if (Sel.page < 0 || Sel.page >= int(m_template.pages.size()) || Sel.object < 0) return {};
    const Page& page = m_template.pages[Sel.page];
    double top = page.marginTop;
    const ReportObject* o = nullptr;
    if (Sel.band >= 0) {
        top = reportdesigner::DesignPageView::BandTops(page)[Sel.band];
        o = &page.bands[Sel.band].objects[Sel.object];
    } else {
        o = &page.objects[Sel.object];
    }
    return QRectF(page.marginLeft + o->x, top + o->y, o->width, o->height);
}

// The point where all views are brought in line with a selection. It looks for the item in the
// existing tree, so after a change of structure or names rebuildTree has to run first. Calling it
// with the unchanged m_sel is the usual way to refresh after an edit.
void TReportDesigner::Select(const Selection& Sel)
{
    m_sel = Sel;
    // A page index that does not exist resets the whole selection, so band and object cannot refer
    // to a missing page.
    if (!selectedPage()) m_sel = {};
    m_filling = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QList<QVariant> v = (*it)->data(0, Qt::UserRole).toList();
        if (Selection{v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt()} == m_sel)
            m_tree->setCurrentItem(*it);
    }
    const ReportObject* o = SelectedObject();
    m_memoText->setPlainText(o ? o->text : QString());
    // Just the kinds that carry text can be edited in the memo; for the others, and with no object
    // selected, it is locked.
    m_memoText->setEnabled(o && (o->kind == ObjectKind::Memo || o->kind == ObjectKind::RichText ||
                                 o->kind == ObjectKind::Barcode || o->kind == ObjectKind::CheckBox));
    // Cleared before fillProperties, which sets and clears the flag itself.
    m_filling = false;
    fillProperties();
    // Pages can differ in size, and the scroll area leaves the view's size alone.
    m_view->resize(m_view->sizeHint());
    m_view->update();
}

void TReportDesigner::objectMoved()
{
    fillProperties();
}

// Describes the selected part as rows of label, getter and setter. m_sel decides: the object if
// there is one, else the band, else the page, else an empty list. The accessors refer to the
// fields inside the template, so the list must be fetched again once its pages, bands or objects
// are added, removed or replaced.
QList<TReportDesigner::Property> TReportDesigner::propertiesOf(const Selection&)
{
    QList<Property> list;
    // Each helper returns a getter and a setter for one field. v is itself a reference, so the
    // captures lead to the template's field and stay good after the helper has returned.
    const auto num = [](double& v) {
        return std::make_pair([&v] { return fromNumber(v); }, [&v](const QString& t) { v = toNumber(t); });
    };
    const auto text = [](QString& v) {
        return std::make_pair([&v] { return v; }, [&v](const QString& t) { v = t; });
    };
    const auto flag = [](bool& v) {
        return std::make_pair([&v] { return yesNo(v); }, [&v](const QString& t) { v = isYes(t); });
    };
    const auto color = [](QColor& v) {
        return std::make_pair([&v] { return colorText(v); }, [&v](const QString& t) { v = colorFrom(t); });
    };
    const auto add = [&](const QString& label, auto pair) { list.append({label, pair.first, pair.second}); };
    if (ReportObject* o = SelectedObject()) {
        add(QStringLiteral("Name"), text(o->name));
        // The empty setter marks the row as read-only; fillProperties and propertyEdited both test
        // for it.
        list.append({QStringLiteral("Klasse"), [o] { return o->effectiveClassName(); }, {}});
        add(QStringLiteral("Links"), num(o->x));
        add(QStringLiteral("Oben"), num(o->y));
        add(QStringLiteral("Breite"), num(o->width));
        add(QStringLiteral("Höhe"), num(o->height));
        list.append({QStringLiteral("Schrift"), [o] { return o->font.toText(); },
                     [o](const QString& t) { o->font = TextFont::fromText(t); }});
        add(QStringLiteral("Textfarbe"), color(o->textColor));
        add(QStringLiteral("Füllfarbe"), color(o->fillColor));
        add(QStringLiteral("Rahmenfarbe"), color(o->frameColor));
        add(QStringLiteral("Rahmenbreite"), num(o->frameWidth));
        add(QStringLiteral("Anzeigeformat"), text(o->displayFormat));
        list.append({QStringLiteral("Ausrichtung"), [o] { return hAlignText(o->hAlign); },
                     [o](const QString& t) { o->hAlign = hAlignFrom(t, o->hAlign); }});
        list.append({QStringLiteral("Vertikal"), [o] { return vAlignText(o->vAlign); },
                     [o](const QString& t) { o->vAlign = vAlignFrom(t, o->vAlign); }});
        add(QStringLiteral("Zeilenumbruch"), flag(o->wordWrap));
        add(QStringLiteral("Dehnen"), flag(o->stretch));
        add(QStringLiteral("Sichtbar"), flag(o->visible));
        add(QStringLiteral("Tag"), text(o->tag));
        add(QStringLiteral("Beschreibung"), text(o->description));
        add(QStringLiteral("Vor dem Druck"), text(o->onBeforePrint));
        if (o->kind == ObjectKind::Picture) add(QStringLiteral("Bildfeld"), text(o->pictureField));
        if (o->kind == ObjectKind::Barcode) add(QStringLiteral("Barcode-Art"), text(o->barcodeType));
        if (o->kind == ObjectKind::Shape) {
            list.append({QStringLiteral("Form"), [o] { return shapeText(o->shape); },
                         [o](const QString& t) { o->shape = shapeFrom(t, o->shape); }});
            add(QStringLiteral("Eckenradius"), num(o->cornerRadius));
        }
    } else if (Band* b = selectedBand()) {
        add(QStringLiteral("Name"), text(b->name));
        list.append({QStringLiteral("Art"), [b] { return BandKindName(b->kind); },
                     [b](const QString& t) {
                         BandKind kind;
                         // A name that is no band kind leaves the kind as it was; the refresh
                         // after the edit then shows the old name again.
                         if (BandKindFromName(t.trimmed(), &kind)) b->kind = kind;
                     }});
        add(QStringLiteral("Höhe"), num(b->height));
        add(QStringLiteral("Datenset"), text(b->dataSet));
        add(QStringLiteral("Master"), text(b->master));
        add(QStringLiteral("Bedingung"), text(b->condition));
        add(QStringLiteral("Gehört zu"), text(b->parent));
        add(QStringLiteral("Druckbedingung"), text(b->printIf));
        add(QStringLiteral("Neue Seite"), flag(b->startNewPage));
        add(QStringLiteral("Vor dem Druck"), text(b->onBeforePrint));
        add(QStringLiteral("Gliederung"), text(b->outlineText));
        add(QStringLiteral("Oben drucken"), flag(b->printOnTop));
        add(QStringLiteral("Beschreibung"), text(b->description));
    } else if (Page* p = selectedPage()) {
        add(QStringLiteral("Name"), text(p->name));
        add(QStringLiteral("Papier"), text(p->paper));
        add(QStringLiteral("Papierbreite"), num(p->paperWidth));
        add(QStringLiteral("Papierhöhe"), num(p->paperHeight));
        list.append({QStringLiteral("Querformat"),
                     [p] { return yesNo(p->orientation == Orientation::Landscape); },
                     [p](const QString& t) {
                         // The table offers yes or no, so anything isYes does not accept means
                         // portrait.
                         p->orientation = isYes(t) ? Orientation::Landscape : Orientation::Portrait;
                     }});
        add(QStringLiteral("Rand links"), num(p->marginLeft));
        add(QStringLiteral("Rand oben"), num(p->marginTop));
        add(QStringLiteral("Rand rechts"), num(p->marginRight));
        add(QStringLiteral("Rand unten"), num(p->marginBottom));
        add(QStringLiteral("Schacht"), text(p->bin));
    }
    return list;
}

void TReportDesigner::fillProperties()
{
    m_filling = true;
    // Row r of the table belongs to m_shown[r]; propertyEdited relies on that, so the list and the
    // rows are always renewed together.
    m_shown = propertiesOf(m_sel);
    m_properties->setRowCount(int(m_shown.size()));
    for (int r = 0; r < m_shown.size(); ++r) {
        auto* label = new QTableWidgetItem(m_shown[r].label);
        label->setFlags(label->flags() & ~Qt::ItemIsEditable);
        // The table owns its items and deletes the one replaced here, so no pointer to a cell may
        // be kept across a refill.
        m_properties->setItem(r, 0, label);
        auto* value = new QTableWidgetItem(m_shown[r].get());
        if (!m_shown[r].set) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
        m_properties->setItem(r, 1, value);
    }
    m_filling = false;
}

// Writes an edited value through its row's setter and shows the result. Labels, read-only rows and
// changes made while filling are ignored.
void TReportDesigner::propertyEdited(int row, int column)
{
    if (m_filling || column != 1 || row < 0 || row >= m_shown.size() || !m_shown[row].set) return;
    m_shown[row].set(m_properties->item(row, 1)->text());
    // Objects, bands and pages all use the label "Name", and the name is all the tree shows of
    // them, so other edits do not need a new tree.
    if (m_shown[row].label == QLatin1String("Name")) rebuildTree();
    // The refresh shows what was really stored: "12.50" comes back as "12,5", and an unknown
    // alignment as the one kept.
    Select(m_sel);
}

void TReportDesigner::AddPage()
{
    Page page;
    page.name = m_template.uniqueName(QStringLiteral("Page"));
    m_template.pages.push_back(std::move(page));
    // Set before rebuildTree, so that the new page's item becomes the current one.
    m_sel = {int(m_template.pages.size()) - 1, -1, -1};
    rebuildTree();
    Select(m_sel);
}

void TReportDesigner::AddBand()
{
    if (!selectedPage()) AddPage();
    // Fetched after AddPage, since adding a page may move the pages in memory.
    Page* page = selectedPage();
    Band band;
    band.name = m_template.uniqueName(QStringLiteral("Band"));
    band.height = 20;
    // A new band goes to the end of the list and so appears below the existing ones.
    page->bands.push_back(std::move(band));
    m_sel = {m_sel.page, int(page->bands.size()) - 1, -1};
    rebuildTree();
    Select(m_sel);
}

void TReportDesigner::AddObject(ObjectKind Kind)
{
    if (!selectedPage()) AddPage();
    ReportObject object;
    object.kind = Kind;
    object.name = m_template.uniqueName(QString::fromLatin1(kindBase(Kind)));
    // A line is 50 mm wide with height 0, that is, horizontal; the other kinds start as a box of
    // 40 by 6 mm.
    object.width = Kind == ObjectKind::Line ? 50 : 40;
    object.height = Kind == ObjectKind::Line ? 0 : 6;
    if (Kind == ObjectKind::Shape || Kind == ObjectKind::Line) object.frameColor = Qt::black;
    // into the band that is selected or holds the selection; without one onto the page itself
    std::vector<ReportObject>& list = selectedBand() ? selectedBand()->objects : selectedPage()->objects;
    // list refers into the page or band chosen above, so nothing may be added to pages or bands
    // between choosing it and this line.
    list.push_back(std::move(object));
    m_sel = {m_sel.page, selectedBand() ? m_sel.band : -1, int(list.size()) - 1};
    rebuildTree();
    Select(m_sel);
}

// Deletes the innermost selected part together with what it contains and moves the selection one
// level up: from an object to its band or page, from a band to its page. Clearing the index before
// the refresh matters, because it would otherwise point at the next element or past the end.
void TReportDesigner::DeleteSelected()
{
    Page* page = selectedPage();
    if (!page) return;
    if (m_sel.object >= 0) {
        std::vector<ReportObject>& list = m_sel.band >= 0 ? page->bands[m_sel.band].objects : page->objects;
        list.erase(list.begin() + m_sel.object);
        m_sel.object = -1;
    } else if (m_sel.band >= 0) {
        page->bands.erase(page->bands.begin() + m_sel.band);
        m_sel.band = -1;
    } else {
        m_template.pages.erase(m_template.pages.begin() + m_sel.page);
        // After a page the first remaining one is selected; -1 says that the template has no pages
        // left.
        m_sel = {m_template.pages.empty() ? -1 : 0, -1, -1};
    }
    rebuildTree();
    Select(m_sel);
}

void TReportDesigner::DuplicateSelected()
{
    Page* page = selectedPage();
    if (!page) return;
    if (ReportObject* o = SelectedObject()) {
        // A copy by value, because push_back may move the list's storage and o would then no
        // longer be valid.
        ReportObject copy = *o;
        copy.name = m_template.uniqueName(nameBase(o->name));
        // The copy is placed right below the original: y 10 and height 6 give 16. A horizontal
        // line has height 0 and would be covered exactly, so it moves by 5 mm.
        copy.y += o->height > 0 ? o->height : 5;
        std::vector<ReportObject>& list = m_sel.band >= 0 ? page->bands[m_sel.band].objects : page->objects;
        list.push_back(std::move(copy));
        m_sel.object = int(list.size()) - 1;
    } else if (Band* b = selectedBand()) {
        Band copy = *b;
        page->bands.push_back(std::move(copy));
        // The band is renamed inside the template, where uniqueName can take its new names into
        // account. b must not be used from here on, since push_back may have moved the bands.
        Band& added = page->bands.back();
        // one after the other, so that each new name sees the ones before it
        added.name = m_template.uniqueName(nameBase(added.name));
        for (ReportObject& o : added.objects) {
            const QString fresh = m_template.uniqueName(nameBase(o.name));
            o.name = fresh;
        }
        m_sel.band = int(page->bands.size()) - 1;
    } else {
        Page copy = *page;
        copy.name = m_template.uniqueName(nameBase(page->name));
        // From here on page may point to storage that was given up; the work goes on with added.
        m_template.pages.push_back(copy);
        Page& added = m_template.pages.back();
        // the copy's bands and objects get names of their own, one after the other
        const auto rename = [this](QString& name) {
            const QString fresh = m_template.uniqueName(nameBase(name));
            name = fresh;
        };
        for (Band& b : added.bands) {
            rename(b.name);
            for (ReportObject& o : b.objects)
                rename(o.name);
        }
        for (ReportObject& o : added.objects)
            rename(o.name);
        m_sel = {int(m_template.pages.size()) - 1, -1, -1};
    }
    rebuildTree();
    Select(m_sel);
}

void TReportDesigner::OpenFile()
{
    const QString file = ChooseFile ? ChooseFile(false, Folder) : QString();
    if (file.isEmpty()) return;
    try {
        // fromFile throws before anything is assigned, so a file that cannot be read leaves the
        // current template and the views as they were.
        m_template = ReportTemplate::fromFile(file);
    } catch (const TemplateError& e) {
        showError(e.message());
        return;
    }
    templateReplaced();
}

void TReportDesigner::SaveFileAs()
{
    const QString file = ChooseFile ? ChooseFile(true, Folder) : QString();
    if (file.isEmpty()) return;
    QString error;
    if (!m_template.saveToFile(file, &error))
        showError(QStringLiteral("Die Vorlage konnte nicht gespeichert werden: ") + error);
}

// Works only if both a list of entries and a loader were supplied. The loader writes into
// m_template itself; its true result says that the views have to be reloaded.
void TReportDesigner::LoadFromTemplateList()
{
    if (TemplateList.isEmpty() || !LoadTemplate) return;
    const QString entry = ChooseTemplate ? ChooseTemplate(TemplateList) : QString();
    if (entry.isEmpty()) return;
    if (LoadTemplate(entry, m_template)) templateReplaced();
}

void TReportDesigner::ShowPreview()
{
    // A Preview function that was supplied takes over completely; the built-in window below is the
    // fallback.
    if (Preview) {
        Preview(m_template);
        return;
    }
    // Declared before the window, so it is destroyed after it: the preview widget holds a pointer
    // to the report, and the window deletes that widget.
    Report report;
    report.setTemplate(m_template);
    // If the report cannot be prepared, no window is opened.
    if (!report.prepare()) return;
    QDialog window(this);
    window.setWindowTitle(QStringLiteral("Vorschau"));
    auto* preview = new ReportPreview(&window);
    preview->setReport(&report);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(preview);
    window.resize(1000, 680);
    window.exec();
}

void TReportDesigner::CloseDesigner()
{
    // validateNames runs on the template before the dialog ends, so that whoever continues after
    // Run gets the template with this step done.
    m_template.validateNames(false);
    accept();
}

void TReportDesigner::closeEvent(QCloseEvent* event)
{
    // Closing the window by its frame does not pass through CloseDesigner, so the step on the
    // names is repeated here.
    m_template.validateNames(false);
    setResult(QDialog::Accepted);
    QDialog::closeEvent(event);
}
