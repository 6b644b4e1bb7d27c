/*
 * Paints a year as twelve two-part month cells and lets the mouse change their codes. A left press
 * copies the current values into pending strings, upward movement replaces the code in them, and
 * the release hands them to PostChanges. Painting and editing reach the values only through
 * virtual getters and setters, so the same code serves the in-memory row and the row bound to a
 * data set. Values are strings with one character a month, addressed by month 1 to 12, and the
 * getters are asked again at each paint. The employee letter takes a separate path through a modal
 * box.
 */
#include "customers/objects/LeistungsZeile.h"

#include "components/controls/ZPFormKennBuchst.h"
#include "foundation/texts/DelimitedFields.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

namespace {

const QString kTwelveBlanks = QString(12, QLatin1Char(' '));

// One function shared by all rows. As a local static it is constructed on first use, so it can be
// set at any time during start-up; while it is empty, InputMitarbeiter falls back to
// showKennBuchst.
TKennBuchstInput& kennBuchstInput()
{
    static TKennBuchstInput input;
    return input;
}

bool showKennBuchst(QWidget* control, const QPoint& screenPos, QString& letter)
{
    TZPKennBuchst box(control);
    box.move(screenPos);
    // On cancel letter keeps what the caller had in it.
    if (box.exec() != QDialog::Accepted) return false;
    letter = box.EDKenn()->text();
    return true;
}

struct DragStep
{
    QChar code;
    const char* hint;
};

// The code that dragging upwards by steps of 10 pixels picks.
DragStep dragStep(int steps)
{
    // Two steps share a code, except at the ends. 45 pixels upwards are 4 steps and pick O; 100
    // pixels or more pick 2. The caller passes only steps above 0.
    if (steps <= 1) return {QLatin1Char('F'), "Keine Leistung, Keine Verrechnung"};
    if (steps <= 3) return {QLatin1Char('T'), "Leistung, Verrechnung"};
    if (steps <= 5) return {QLatin1Char('O'), "Keine Leistung, Objektgebühr verrechnen"};
    if (steps <= 7) return {QLatin1Char('V'), "Keine Leistung, trotzdem verrechnen"};
    if (steps <= 9) return {QLatin1Char('G'), "Gratisleistung"};
    return {QLatin1Char('2'), "2ten Preis verrechnen"};
}

// m is the month, counted from 1. A position outside the string reads as a blank, so short values
// need no check by the caller.
QChar charAt(const QString& s, int m)
{
    return m >= 1 && m <= s.size() ? s.at(m - 1) : QLatin1Char(' ');
}

// Works on its own copy and pads it with blanks up to m; characters beyond m are kept. m must be
// at least 1, because m - 1 is used as an index.
QString withChar(QString s, int m, QChar c)
{
    while (s.size() < m) s += QLatin1Char(' ');
    s[m - 1] = c;
    return s;
}

// Windows-style rectangle from (x1, y1) to (x2, y2), the right and bottom edge excluded.
QRectF corners(int x1, int y1, int x2, int y2)
{
    // The half pixel and the missing 1 place a one-pixel outline inside the excluded edges: (0, 0)
    // to (14, 25) gives a 13 by 24 rectangle whose lines fall on columns 0 and 13 and rows 0 and
    // 24. qMax keeps tiny cells from getting a negative size.
    return QRectF(x1 + 0.5, y1 + 0.5, qMax(0, x2 - x1 - 1), qMax(0, y2 - y1 - 1));
}

} // namespace

// An empty function brings the default letter box back.
void SetKennBuchstInput(TKennBuchstInput input)
{
    kennBuchstInput() = std::move(input);
}

TLeistungsZeile::TLeistungsZeile(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DBSchema"));
    const QPalette pal = palette();
    m_color = pal.color(QPalette::Window);
    m_colorSoll = QColor(0x00, 0x80, 0x00);
    m_colorPlan = QColor(0x00, 0xFF, 0x00);
    m_colorKehr = QColor(0x00, 0xFF, 0x00);
    m_colorRech = pal.color(QPalette::Button);
    m_colorClear = QColor(0xFF, 0xFF, 0xFF);
    m_colorVerweigert = QColor(0xFF, 0x00, 0x00);
    m_colorZusatzpreis = QColor(0xFF, 0xFF, 0x00);
    m_colorGratis = pal.color(QPalette::Window);
    m_colorObjektgebuehr = QColor(0x00, 0xFF, 0xFF);
    m_colorNichtAbgerechnet = QColor(0xFF, 0xFF, 0x00);
    m_colorSchonAbgerechnet = QColor(0x00, 0x00, 0xFF);
    QFont f(QStringLiteral("MS Serif"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    setFont(f);
    // A blank is not F, so until values are set DrawMonth outlines both halves of each month and
    // fills them with m_colorClear.
    m_plan = m_kehr = m_mitarbeiter = kTwelveBlanks;
    // the mouse-move event fires also without a pressed button, as in the other controls
    setMouseTracking(true);
    // 210 is cut to 189, which makes the unit 7 and a month 14 pixels wide.
    SetBounds(0, 0, 210, 25);
}

TLeistungsZeile::~TLeistungsZeile() = default;

// A month takes two units and each completed quarter adds a gap of one, so the row needs 12 * 2 +
// 3 = 27 units. With u = 7, month 4 starts at 3 * 14 + 7 = 49 and month 12 ends at 189.
int TLeistungsZeile::MonthLeft(int u, int m)
{
    return (m - 1) * 2 * u + ((m - 1) / 3) * u;
}

// Reverses MonthLeft quarter by quarter: the gaps to the left are subtracted, then the rest is
// divided by the month width. With u = 7, x = 50 gives (50 - 7) / 14 + 1 = 4. The lower
// comparisons are strict, so x = 49, the first pixel of month 4, still returns 0.
int TLeistungsZeile::MonthAt(int u, int x)
{
    // A row narrower than 27 pixels has unit 0 and no month to hit.
    if (u <= 0 || x < 0) return 0;
    const int w = 2 * u;
    int m = 0;
    if (x < 6 * u)
        m = x / w + 1;
    else if (x > 6 * u + u && x < 12 * u + u)
        m = (x - u) / w + 1;
    else if (x > 12 * u + 2 * u && x < 18 * u + 2 * u)
        m = (x - 2 * u) / w + 1;
    else if (x > 18 * u + 3 * u && x < 24 * u + 3 * u)
        m = (x - 3 * u) / w + 1;
    return m > 12 ? 0 : m;
}

void TLeistungsZeile::SetBounds(int left, int top, int w, int h)
{
    setGeometry(left, top, (w / 27) * 27, h);
}

void TLeistungsZeile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Covers sizes that do not come through SetBounds, such as those from a layout. The cut width
    // is itself a multiple of 27, so the nested resize is not followed by another.
    const int cut = (width() / 27) * 27;
    if (cut != width()) resize(cut, height());
}

// Generates setters that store the colour and schedule a repaint. Each name used below needs its
// declaration in the class.
#define RV_COLOR_SETTER(Name, member)                                                                                  \
    void TLeistungsZeile::Set##Name(const QColor& c)                                                                   \
    {                                                                                                                  \
        member = c;                                                                                                    \
        update();                                                                                                      \
    }
RV_COLOR_SETTER(ColorSoll, m_colorSoll)
RV_COLOR_SETTER(ColorPlan, m_colorPlan)
RV_COLOR_SETTER(ColorKehr, m_colorKehr)
RV_COLOR_SETTER(ColorRech, m_colorRech)
RV_COLOR_SETTER(ColorClear, m_colorClear)
RV_COLOR_SETTER(ColorVerweigert, m_colorVerweigert)
RV_COLOR_SETTER(ColorZusatzpreis, m_colorZusatzpreis)
RV_COLOR_SETTER(ColorGratis, m_colorGratis)
RV_COLOR_SETTER(ColorObjektgebuehr, m_colorObjektgebuehr)
RV_COLOR_SETTER(ColorNichtAbgerechnet, m_colorNichtAbgerechnet)
RV_COLOR_SETTER(ColorSchonAbgerechnet, m_colorSchonAbgerechnet)
RV_COLOR_SETTER(Color, m_color)
#undef RV_COLOR_SETTER

void TLeistungsZeile::ReadColorOptions()
{
    // The numbers must match the cases of SetColorOption. m_colorClear, m_colorSchonAbgerechnet
    // and m_color have no option and keep their values. The try stands inside the loop so that one
    // unreadable option does not stop the rest.
    for (int option : {2, 3, 4, 5, 6, 7, 8, 9, 256}) {
        try {
            SetColorOption(option, quint32(GetOptionInt(option)));
        } catch (const std::exception&) {
            // an option that is no number keeps the colour
        }
    }
}

bool TLeistungsZeile::SetColorOption(int Number, quint32 Bgr)
{
    // Red is the lowest byte: 0x0000FFFF gives red 255, green 255, blue 0, which is yellow. The
    // top byte is ignored.
    const QColor c(int(Bgr & 0xFF), int((Bgr >> 8) & 0xFF), int((Bgr >> 16) & 0xFF));
    switch (Number) {
    case 2: SetColorPlan(c); return true;
    case 3: SetColorSoll(c); return true;
    case 4: SetColorKehr(c); return true;
    case 5: SetColorObjektgebuehr(c); return true;
    case 6: SetColorVerweigert(c); return true;
    case 7: SetColorGratis(c); return true;
    case 8: SetColorZusatzpreis(c); return true;
    case 9: SetColorRech(c); return true;
    case 256: SetColorNichtAbgerechnet(c); return true;
    default: return false;
    }
}

void TLeistungsZeile::SetShowChar(bool on)
{
    m_showChar = on;
    update();
}

// T yields the colour for the sweep half; DrawMonth uses m_colorPlan for a T in the plan half
// instead. F, blank and unknown codes all end in m_colorClear.
QColor TLeistungsZeile::CodeColor(QChar code) const
{
    switch (code.unicode()) {
    case 'T': return m_colorSoll;
    case '2': return m_colorZusatzpreis;
    case 'O': return m_colorObjektgebuehr;
    case 'V': return m_colorVerweigert;
    case 'S': return m_colorKehr;
    case 'G': return m_colorGratis;
    default: return m_colorClear;
    }
}

QString TLeistungsZeile::Normalized(const QString& s)
{
    // Nothing is cut afterwards: a text of 2 characters becomes 14 long. Callers may rely on at
    // least 12 characters, not on exactly 12.
    return s.size() < 12 ? s + kTwelveBlanks : s;
}

// These setters only store. The mouse paths call update() themselves after writing; other callers
// have to do so to see the new value.
void TLeistungsZeile::SetPlanText(const QString& Value) { m_plan = Value; }
void TLeistungsZeile::SetRechValue(const QVariant& Value) { m_rech = Value; }
void TLeistungsZeile::SetKehrText(const QString& Value) { m_kehr = Value; }
void TLeistungsZeile::SetMitarbeiterText(const QString& Value) { m_mitarbeiter = Value; }
QString TLeistungsZeile::GetMitarbeiterText() { return Normalized(m_mitarbeiter); }
QString TLeistungsZeile::GetPlanText() { return Normalized(m_plan); }
QVariant TLeistungsZeile::GetRechValue() { return m_rech; }
QString TLeistungsZeile::GetKehrText() { return Normalized(m_kehr); }
// The plain row has no such values. The invalid variants turn into 0 in DrawMonth, so no month bit
// is set.
QVariant TLeistungsZeile::GetAbrStatusValue() { return {}; }
QVariant TLeistungsZeile::GetAbrExtraValue() { return {}; }
QString TLeistungsZeile::GetKehrtagText() { return {}; }

// Paints in layers that build on each other: background and frame, plan box below, sweep box
// above, date bar over the sweep box, letter last. Rech is the last month treated as billed.
void TLeistungsZeile::DrawMonth(QPainter& Canvas, int Monat, QChar Plan, QChar Kehr, QChar Mitarbeiter,
                                const QString& Kehrtag, int Rech)
{
    const int u = Unit();
    const int x = MonthLeft(u, Monat);
    const int w = 2 * u;
    const int H = height();
    const int half = H / 2;
    // January is bit 0, so March tests the value 4.
    const int bit = 1 << (Monat - 1);
    const QPen black(Qt::black, 1);

    // Null masks count as 0.
    QColor background;
    // With Rech = 6, month 8 looks only at bit 128 of the AbrExtra mask. Month 3 gets m_colorRech
    // if its sweep code is F or bit 4 of the AbrStatus mask is set, otherwise
    // m_colorNichtAbgerechnet.
    if (Monat > Rech)
        background = (GetAbrExtraValue().toInt() & bit) ? m_colorSchonAbgerechnet : m_colorClear;
    else
        background = (Kehr == QLatin1Char('F') || (GetAbrStatusValue().toInt() & bit)) ? m_colorRech
                                                                                       : m_colorNichtAbgerechnet;
    Canvas.setRenderHint(QPainter::Antialiasing, false);
    Canvas.fillRect(QRect(x, 0, w, H), background);
    Canvas.setPen(black);
    Canvas.setBrush(Qt::NoBrush);
    Canvas.drawRect(corners(x, 0, x + w, H));

    if (Plan != QLatin1Char('F')) {
        Canvas.setBrush(Plan == QLatin1Char('T') ? m_colorPlan : CodeColor(Plan));
        Canvas.drawRoundedRect(corners(x + 2, half + 2, x + w - 2, H - 2), 1, 1);
    }
    if (Kehr != QLatin1Char('F')) {
        // Only the codes 2, G, O and V look at the sweep date. Without one the box gets a grey
        // outline; with one a bar in the sweep colour is drawn at its lower edge. A T looks the
        // same either way.
        const bool datesMatter = QStringLiteral("2GOV").contains(Kehr);
        const bool dated = datesMatter && !Kehrtag.isEmpty() && !GetField(Kehrtag, QLatin1Char('+'), Monat).isEmpty();
        if (datesMatter && !dated) Canvas.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        Canvas.setBrush(CodeColor(Kehr));
        Canvas.drawRoundedRect(corners(x + 2, 2, x + w - 2, half), 1, 1);
        if (dated) {
            Canvas.setPen(QPen(m_colorKehr, 1));
            Canvas.setBrush(m_colorKehr);
            Canvas.drawRoundedRect(corners(x + 3, half - 4, x + w - 3, half - 1), 1, 1);
        }
    }
    // The sweep branch may have left a grey or coloured pen, and the letter has to be black.
    Canvas.setPen(black);
    if (m_showChar && Kehr != QLatin1Char('F') && Mitarbeiter != QLatin1Char(' ')) {
        Canvas.setFont(font());
        const int fontHeight = QFontMetrics(font()).height();
        // the text's top at half - font height - 2, as the original places it
        Canvas.drawText(QRect(x + 5, half - fontHeight - 2, w, fontHeight), Qt::AlignLeft | Qt::AlignTop,
                        QString(Mitarbeiter));
    }
    Canvas.setBrush(Qt::NoBrush);
}

void TLeistungsZeile::PaintRow(QPainter& p, QString plan, QString kehr, QString ma, const QString& kehrtag, int rech)
{
    ma += kTwelveBlanks;
    // If plan or sweep is shorter than 12, the whole row is drawn as F without letters or dates,
    // rather than reading past the end. The letters are padded above and need no such test.
    const bool whole = plan.size() >= 12 && kehr.size() >= 12;
    for (int m = 1; m <= 12; ++m) {
        QChar pc = whole ? plan.at(m - 1) : QLatin1Char('F');
        QChar kc = whole ? kehr.at(m - 1) : QLatin1Char('F');
        QChar mc = whole ? ma.at(m - 1) : QLatin1Char(' ');
        if (m == m_month && m_dragging) {
            // the month under edit shows what the release will write
            pc = charAt(m_pendPlan, m);
            kc = charAt(m_pendKehr, m);
            // Once dragging has picked a code the letter is hidden; the pending letter itself
            // stays unchanged and is written on release.
            mc = m_dragCode.isNull() ? charAt(m_pendMitarbeiter, m) : QLatin1Char(' ');
        }
        DrawMonth(p, m, pc, kc, mc, whole ? kehrtag : QString(), rech);
    }
}

void TLeistungsZeile::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_color);
    // A missing billing month converts to 0, so all twelve months count as not yet billed.
    PaintRow(p, GetPlanText(), GetKehrText(), GetMitarbeiterText(), GetKehrtagText(), GetRechValue().toInt());
}

void TLeistungsZeile::mousePressEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    if (OnMouseDown) OnMouseDown(event->button(), x, y);
    // Tested after the callback, so listeners hear of presses even while editing is off.
    if (!m_enabled) return;
    if (event->button() == Qt::LeftButton) {
        // A null code means that no code has been picked by dragging yet.
        m_dragCode = QChar();
        m_month = MonthAt(Unit(), x);
        if (m_month == 0) return;
        m_pressY = y;
        const QString kehr = GetKehrText();
        const QString plan = GetPlanText();
        const QString ma = GetMitarbeiterText();
        QChar k = charAt(kehr, m_month);
        QChar p = charAt(plan, m_month);
        const QChar e = charAt(ma, m_month);
        m_dragging = true;
        // The upper half turns F into T and any other code into F. The lower half turns T into F
        // and anything else into T. Planning a month after the billed ones also sets its sweep:
        // with Rech = 6, planning month 8 sets both codes, planning month 3 only the plan.
        // Removing a plan leaves the sweep code alone.
        if (y < height() / 2) {
            m_lower = false;
            k = k == QLatin1Char('F') ? QLatin1Char('T') : QLatin1Char('F');
        } else {
            m_lower = true;
            p = p == QLatin1Char('T') ? QLatin1Char('F') : QLatin1Char('T');
            if (p == QLatin1Char('T') && m_month > GetRechValue().toInt()) k = QLatin1Char('T');
        }
        // Only the pending copies change here; the stored values stay as they are until release.
        m_pendPlan = withChar(plan, m_month, p);
        m_pendKehr = withChar(kehr, m_month, k);
        m_pendMitarbeiter = withChar(ma, m_month, e);
        update();
    } else if (event->button() == Qt::RightButton) {
        InputMitarbeiter(event->position().toPoint());
    }
}

void TLeistungsZeile::mouseMoveEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    if (OnMouseMove) OnMouseMove(Qt::NoButton, x, y);
    if (!m_dragging || m_month == 0) return;
    // Delphi's div: moving down gives 0 or less and changes nothing
    const int steps = (m_pressY - y) / 10;
    // Fewer than 10 pixels upwards keep the toggled code of the press. A code picked earlier in
    // the drag also stays when the pointer returns to its start.
    if (steps <= 0) return;
    const DragStep step = dragStep(steps);
    m_dragCode = step.code;
    if (OnShowHint) OnShowHint(QString::fromUtf8(step.hint));
    // A drag begun in the lower half sets plan and sweep to the same code; one begun in the upper
    // half sets only the sweep.
    if (m_lower) m_pendPlan = withChar(m_pendPlan, m_month, step.code);
    m_pendKehr = withChar(m_pendKehr, m_month, step.code);
    update();
}

void TLeistungsZeile::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    if (m_enabled && event->button() == Qt::LeftButton) {
        const bool wasDragging = m_dragging;
        // The editing state is cleared before writing, so a repaint triggered by PostChanges or
        // OnChange shows the stored values instead of the pending ones.
        m_dragging = false;
        if (wasDragging && m_month != 0) {
            m_month = 0;
            PostChanges();
        }
        update();
    }
    if (OnMouseUp) OnMouseUp(event->button(), x, y);
    // Comes after the values are written and OnChange has fired, and also while editing is off.
    // Releasing outside the control is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

// All three values come from the pending strings, so notifications caused by the first write
// cannot alter the next ones. OnChange fires even when a setter of the data-aware row declined to
// write.
void TLeistungsZeile::PostChanges()
{
    SetKehrText(m_pendKehr);
    SetPlanText(m_pendPlan);
    SetMitarbeiterText(m_pendMitarbeiter);
    if (OnChange) OnChange(this);
}

void TLeistungsZeile::InputMitarbeiter(const QPoint& pos)
{
    m_month = MonthAt(Unit(), pos.x());
    if (m_month == 0) return;
    const int month = m_month;
    // Reset before the modal box opens, because its event loop can repaint the row. It also drops
    // a left drag in progress: the later release finds month 0 and posts nothing.
    m_month = 0;
    // the box's place: the control's own position (Left + 50, Top) taken as a client point
    const QPoint screen = mapToGlobal(QPoint(geometry().left() + 50, geometry().top()));
    QString letter;
    // The control may be destroyed while the box is open; self is tested before any member is
    // touched again.
    QPointer<TLeistungsZeile> self(this);
    const bool ok = kennBuchstInput() ? kennBuchstInput()(this, screen, letter) : showKennBuchst(this, screen, letter);
    if (!self || !ok) return;
    bool accept = true;
    // The handler can change the letter through the reference or refuse it through accept.
    if (OnInputMitarbeiter) OnInputMitarbeiter(this, letter, accept);
    if (accept) {
        // An empty answer clears the month's letter, and of a longer one only the first character
        // counts. This path does not go through PostChanges, so OnChange stays silent.
        const QChar c = letter.isEmpty() ? QLatin1Char(' ') : letter.at(0);
        SetMitarbeiterText(withChar(GetMitarbeiterText(), month, c));
    }
    update();
}

// ---- data-aware ---------------------------------------------------------------------------------------------

TDBLeistungsZeile::TDBLeistungsZeile(QWidget* parent) : TLeistungsZeile(parent) {}

TDBLeistungsZeile::~TDBLeistungsZeile()
{
    m_link.SetDataSource(nullptr);
}

void TDBLeistungsZeile::SetDataSource(data::DataSource* source)
{
    // Without this the former source would go on triggering repaints and OnRecordChange, and
    // setting the same source twice would connect it twice.
    if (auto* old = m_link.DataSource()) disconnect(old, nullptr, this, nullptr);
    m_link.SetDataSource(source);
    if (source) {
        connect(source, &data::DataSource::dataChanged, this, [this](data::Field*) { DataChange(); });
        connect(source, &data::DataSource::stateChanged, this, [this] { update(); });
        // a data source that goes leaves the control unbound
        connect(source, &QObject::destroyed, this, [this] { m_link.SetDataSource(nullptr); });
    }
    update();
}

void TDBLeistungsZeile::SetDataSourceObject(QObject* source)
{
    // An object of another type casts to null and unbinds the row.
    SetDataSource(qobject_cast<data::DataSource*>(source));
}

// The changed field is not passed on, so OnRecordChange also fires for a change to a single field,
// not just for a move to another record. It runs before the repaint is requested.
void TDBLeistungsZeile::DataChange()
{
    if (OnRecordChange && m_link.DataSet()) OnRecordChange(*m_link.DataSet());
    update();
}

// Null stands for an unnamed column, an inactive link and an unknown field alike; the getters
// answer it with their defaults and SetColumn writes nothing.
data::Field* TDBLeistungsZeile::Column(const QString& name) const
{
    if (name.isEmpty() || !m_link.Active()) return nullptr;
    data::DataSet* ds = m_link.DataSet();
    return ds ? ds->FindField(name) : nullptr;
}

// Not a plain query: it puts a browsing data set into edit state. The state is read again after
// Edit() because the call alone does not prove that editing began.
bool TDBLeistungsZeile::Editable()
{
    data::DataSet* ds = m_link.DataSet();
    if (!ds || !m_link.Active()) return false;
    if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) return true;
    if (!ds->CanModify()) return false;
    ds->Edit();
    return ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
}

void TDBLeistungsZeile::SetColumn(const QString& name, const QVariant& value)
{
    // Column is tested first so that an unbound name does not switch the data set to editing for
    // nothing.
    if (!Column(name) || !Editable()) return;
    m_link.DataSet()->SetFieldValues(name, value);
}

void TDBLeistungsZeile::SetPlanText(const QString& Value)
{
    if (!m_link.Field() || !Editable()) return;
    m_link.Field()->SetAsString(Value);
}

void TDBLeistungsZeile::SetRechValue(const QVariant& Value) { SetColumn(DataFieldRech, Value); }
void TDBLeistungsZeile::SetKehrText(const QString& Value) { SetColumn(DataFieldKehr, Value); }
void TDBLeistungsZeile::SetMitarbeiterText(const QString& Value) { SetColumn(DataFieldMitarbeiter, Value); }

QString TDBLeistungsZeile::GetPlanText()
{
    // Twelve F draw no boxes, so an unbound row shows empty cells.
    if (!m_link.Field() || !m_link.Active()) return QStringLiteral("FFFFFFFFFFFF");
    return Normalized(m_link.Field()->DisplayText());
}

QString TDBLeistungsZeile::GetKehrText()
{
    data::Field* f = Column(DataFieldKehr);
    return f ? Normalized(f->AsString()) : QStringLiteral("FFFFFFFFFFFF");
}

QString TDBLeistungsZeile::GetMitarbeiterText()
{
    data::Field* f = Column(DataFieldMitarbeiter);
    return f ? Normalized(f->AsString()) : kTwelveBlanks;
}

QString TDBLeistungsZeile::GetKehrtagText()
{
    data::Field* f = Column(DataFieldKehrtag);
    // Not padded like the others: this is a list separated by plus signs, not one character a
    // month.
    return f ? f->AsString() : QString();
}

QVariant TDBLeistungsZeile::GetRechValue()
{
    data::Field* f = Column(DataFieldRech);
    // Null becomes 0, meaning no month is billed.
    return f && !f->IsNull() ? f->Value() : QVariant(0);
}

QVariant TDBLeistungsZeile::GetAbrStatusValue()
{
    data::Field* f = Column(DataFieldAbrStatus);
    return f ? f->Value() : QVariant();
}

QVariant TDBLeistungsZeile::GetAbrExtraValue()
{
    data::Field* f = Column(DataFieldAbrExtra);
    return f ? f->Value() : QVariant();
}
