#pragma once

#include "components/controls/ZPDBComponent.h"

#include <QPointer>
#include <QToolButton>
#include <QVariant>
#include <functional>

// The speed buttons of the library: the base with a help context and a state refresh, the remark
// button that belongs to one record and shows itself only while a remark exists for it, the button
// that is dragged onto a record to attach a new remark, and the small delete button of the panel grid.

namespace data {
class DataSet;
class DataSource;
} // namespace data

class TZPButton : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPButton)
    Q_PROPERTY(int HelpContext MEMBER m_helpContext)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TZPButton(QWidget* parent = nullptr);
    ~TZPButton() override;

    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    // Shows the glyph of the program's bitmap resources by that name.
    void SetGlyphResource(const QString& name);

    // Brings what the button shows up to date; the base repaints.
    virtual void UpdateState();

private:
    int m_helpContext = 0;
    int m_tag = 0;
};

// NewValue: the master key, null when given; the handler may change it.
using TGetMasterEvent = std::function<void(QVariant& NewValue)>;
using TEditEvent =
    std::function<void(TZPButton* Sender, const QVariant& MasterId, const QVariant& DetailId, int Typ)>;
using TZPDataSetNotifyEvent = std::function<void(data::DataSet* dataSet)>;

// The remark button of a record: DataSource/DataField give the record's key, BemerkungSource and
// BemerkungKey the remark data set and its column that holds the key. Delay milliseconds after the
// key changed it looks the remark up again (scrolling through records costs one lookup); only while
// a remark exists is it painted and does a click open it (OnEdit). Tag 1 marks the defect button.
class TZPBemerkButton : public TZPButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPBemerkButton)

public:
    explicit TZPBemerkButton(QWidget* parent = nullptr);
    ~TZPBemerkButton() override;

    data::DataSource* DataSource() const { return m_key.DataSource(); }
    void SetDataSource(data::DataSource* source);
    QString DataField() const { return m_key.DataField(); }
    void SetDataField(const QString& name) { m_key.SetDataField(name); }
    data::DataSource* BemerkungSource() const { return m_remarkSource; }
    void SetBemerkungSource(data::DataSource* source);
    QString BemerkungKey() const { return m_remarkKey; }
    void SetBemerkungKey(const QString& name) { m_remarkKey = name; }
    int VerknuepfungsTyp() const { return m_linkType; }
    void SetVerknuepfungsTyp(int typ) { m_linkType = typ; }
    int Delay() const { return m_delay; }
    void SetDelay(int milliseconds);

    // The result of the last check.
    bool Remark() const { return m_hasRemark; }
    // The record's key: the key field's value, null without a data set.
    QVariant KeyValue() const;

    // Checks at once and repaints (the remark window calls it when it closes).
    void UpdateState() override;
    // True only with both data sets, the button enabled and the remark data set open in browse
    // state: then BeforeLookup runs and the remark row of the key is searched.
    virtual bool HasRemark();
    // A null key shows the error; otherwise OnNew with master key, key and link type.
    Q_INVOKABLE virtual void NewRemark();

    TGetMasterEvent OnGetMaster;
    TEditEvent OnEdit;
    TEditEvent OnNew;
    TZPDataSetNotifyEvent BeforeLookup;

protected:
    virtual void FieldChanged();
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QVariant MasterKey();
    void DelayedCheck();

    TZPDBComponent m_key;
    QPointer<data::DataSource> m_remarkSource;
    QString m_remarkKey;
    int m_linkType = 0;
    int m_delay = 300;
    bool m_hasRemark = false;
    TZPTimer m_timer;
};

// Dragged onto a record to attach a remark; the drop target sees the button itself as the source.
class TZPDragButton : public TZPButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDragButton)

public:
    explicit TZPDragButton(QWidget* parent = nullptr);
    ~TZPDragButton() override;

    // Runs the drag (the platform's drag loop); returns the action the target took.
    virtual Qt::DropAction StartDrag();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The small button the panel grid repeats on each panel: its active glyph on the current panel.
class TZPDeleteButton : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDeleteButton)

public:
    explicit TZPDeleteButton(QWidget* parent = nullptr);
    ~TZPDeleteButton() override;

    bool Active() const { return m_active; }
    void SetActive(bool active);

private:
    bool m_active = true;
};
