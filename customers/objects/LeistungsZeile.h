#pragma once

#include "platform/data/DataSource.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class QPainter;

namespace data {
class DataSet;
class Field;
} // namespace data

using TOnShowHintEvent = std::function<void(const QString& Mess)>;
using TInputMitarbeiterEvent = std::function<void(QObject* Sender, QString& Mitarbeiter, bool& Accept)>;
using TLeistungsMouseEvent = std::function<void(Qt::MouseButton Button, int X, int Y)>;

// Asks for the employee letter at the screen point; true with the letter when the box closed with OK.
// The default shows the letter box of the component library modally.
using TKennBuchstInput = std::function<bool(QWidget* Control, const QPoint& ScreenPos, QString& Letter)>;
void SetKennBuchstInput(TKennBuchstInput input);

// The twelve months of one service item's year in one row: per month the planned code (lower half),
// the sweep code (upper half), whether the month is billed, whether a sweep date is set and the
// employee letter. A left click toggles a half, dragging upwards picks a code by distance, a right
// click asks for the employee letter. Edits are held in pending strings and written back only on
// release (PostChanges). The plain control keeps its values in memory; TDBLeistungsZeile maps them to
// columns of the current record.
class TLeistungsZeile : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TLeistungsZeile)

public:
    explicit TLeistungsZeile(QWidget* parent = nullptr);
    ~TLeistungsZeile() override;

    // Geometry of a row whose month unit is u (= width div 27): the left edge of month 1..12, and the
    // month under x (0 in the gaps after March, June and September and outside the cells).
    static int MonthLeft(int u, int m);
    static int MonthAt(int u, int x);
    int Unit() const { return width() / 27; }
    // The width is always cut down to a multiple of 27.
    void SetBounds(int left, int top, int w, int h);

    QColor ColorSoll() const { return m_colorSoll; }
    void SetColorSoll(const QColor& c);
    QColor ColorPlan() const { return m_colorPlan; }
    void SetColorPlan(const QColor& c);
    QColor ColorKehr() const { return m_colorKehr; }
    void SetColorKehr(const QColor& c);
    QColor ColorRech() const { return m_colorRech; }
    void SetColorRech(const QColor& c);
    QColor ColorClear() const { return m_colorClear; }
    void SetColorClear(const QColor& c);
    QColor ColorVerweigert() const { return m_colorVerweigert; }
    void SetColorVerweigert(const QColor& c);
    QColor ColorZusatzpreis() const { return m_colorZusatzpreis; }
    void SetColorZusatzpreis(const QColor& c);
    QColor ColorGratis() const { return m_colorGratis; }
    void SetColorGratis(const QColor& c);
    QColor ColorObjektgebuehr() const { return m_colorObjektgebuehr; }
    void SetColorObjektgebuehr(const QColor& c);
    QColor ColorNichtAbgerechnet() const { return m_colorNichtAbgerechnet; }
    void SetColorNichtAbgerechnet(const QColor& c);
    QColor ColorSchonAbgerechnet() const { return m_colorSchonAbgerechnet; }
    void SetColorSchonAbgerechnet(const QColor& c);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& c);
    // The colour of a code in this row.
    QColor CodeColor(QChar code) const;
    // Sets the colour that a colour option (2..9, 256; value 0x00BBGGRR) stands for; other numbers are
    // ignored. True when the option was a colour of the row.
    bool SetColorOption(int Number, quint32 Bgr);
    // Takes every colour of the row from the program's options; an option that is no number keeps the
    // row's own colour.
    void ReadColorOptions();

    bool ShowChar() const { return m_showChar; }
    void SetShowChar(bool on);
    // The control's own editing switch: off stops mouse editing, not the events, and does not grey.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

    std::function<void(QObject* Sender)> OnChange;
    TOnShowHintEvent OnShowHint;
    TInputMitarbeiterEvent OnInputMitarbeiter;
    std::function<void(QObject* Sender)> OnClick;
    TLeistungsMouseEvent OnMouseDown;
    TLeistungsMouseEvent OnMouseMove;
    TLeistungsMouseEvent OnMouseUp;

    virtual void SetPlanText(const QString& Value);
    virtual void SetRechValue(const QVariant& Value);
    virtual void SetKehrText(const QString& Value);
    virtual void SetMitarbeiterText(const QString& Value);
    virtual QString GetMitarbeiterText();
    virtual QString GetPlanText();
    virtual QVariant GetRechValue();
    virtual QString GetKehrText();
    virtual QVariant GetAbrStatusValue();
    virtual QVariant GetAbrExtraValue();
    virtual QString GetKehrtagText();
    virtual void DrawMonth(QPainter& Canvas, int Monat, QChar Plan, QChar Kehr, QChar Mitarbeiter,
                           const QString& Kehrtag, int Rech);
    // Writes sweep, plan and employee letters (in this order), then fires OnChange.
    virtual void PostChanges();

    // The strings held between press and release (for the windows' hints and the tests).
    int EditMonth() const { return m_month; }
    QString PendingPlan() const { return m_pendPlan; }
    QString PendingKehr() const { return m_pendKehr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Draws the row of the given values (the data-aware control draws its sample row through it).
    void PaintRow(QPainter& p, QString plan, QString kehr, QString ma, const QString& kehrtag, int rech);
    // 12 blanks appended to shorter strings.
    static QString Normalized(const QString& s);

private:
    void InputMitarbeiter(const QPoint& pos);
    void Changed() { update(); }

    QColor m_colorSoll, m_colorPlan, m_colorKehr, m_colorRech, m_colorClear, m_colorVerweigert, m_colorZusatzpreis,
        m_colorGratis, m_colorObjektgebuehr, m_colorNichtAbgerechnet, m_colorSchonAbgerechnet, m_color;
    bool m_showChar = false;
    bool m_enabled = true;

    // Values of the plain control.
    QString m_plan, m_kehr, m_mitarbeiter;
    QVariant m_rech = 0;

    // Editing state.
    int m_month = 0;
    bool m_dragging = false;
    bool m_lower = false;
    int m_pressY = 0;
    QChar m_dragCode;
    QString m_pendPlan, m_pendKehr, m_pendMitarbeiter;
    bool m_pressedLeft = false;
};

// The data-aware row: the plan is the field of its link (DataField); the other values are the named
// columns of the link's data set, read at each access. An unbound column reads as its default and is
// never written; nothing is written when the data set cannot be put into edit state.
class TDBLeistungsZeile : public TLeistungsZeile
{
    Q_OBJECT
    Q_DISABLE_COPY(TDBLeistungsZeile)
    Q_PROPERTY(QObject* DataSource READ DataSourceObject WRITE SetDataSourceObject)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)

public:
    explicit TDBLeistungsZeile(QWidget* parent = nullptr);
    ~TDBLeistungsZeile() override;

    data::DataSource* DataSource() const { return m_link.DataSource(); }
    void SetDataSource(data::DataSource* source);
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString& name) { m_link.SetFieldName(name); }
    data::FieldDataLink& DataLink() { return m_link; }

    QString DataFieldKehr, DataFieldRech, DataFieldMitarbeiter, DataFieldKehrtag, DataFieldAbrStatus, DataFieldAbrExtra;
    std::function<void(data::DataSet& DataSet)> OnRecordChange;

    void SetPlanText(const QString& Value) override;
    void SetRechValue(const QVariant& Value) override;
    void SetKehrText(const QString& Value) override;
    void SetMitarbeiterText(const QString& Value) override;
    QString GetMitarbeiterText() override;
    QString GetPlanText() override;
    QVariant GetRechValue() override;
    QString GetKehrText() override;
    QVariant GetAbrStatusValue() override;
    QVariant GetAbrExtraValue() override;
    QString GetKehrtagText() override;

private:
    data::Field* Column(const QString& name) const;
    // Edit state of the link's data set, entered when possible.
    bool Editable();
    void SetColumn(const QString& name, const QVariant& value);
    QObject* DataSourceObject() const { return m_link.DataSource(); }
    void SetDataSourceObject(QObject* source);
    void DataChange();

    data::FieldDataLink m_link;
};
