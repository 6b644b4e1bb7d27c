#pragma once

#include "components/controls/ZPCustomBox.h"
#include "components/edits/ZPEditComponents.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <QVariant>
#include <memory>

// Check boxes, radio buttons and check list boxes.
//
// The whole family shows its caption in ColorChecked while checked and in ColorUnChecked (grey)
// otherwise, turns the keypad Enter into Tab, and with Mandatory paints its background in
// ColorMandatory while it holds no answer (check boxes: grayed; data-aware radio buttons: the field is
// null; check list boxes: the field's text is empty).
//
// The data-aware members bind like the edits (SetDataSource, SetDataField; the SF forms add
// SetStringFieldName and bind to one named value of a string-field list). Yes/no columns hold "J" and
// "N": check boxes map them through ValueChecked/ValueUnchecked (";"-separated entries, compared
// without regard to case, the first entry is written), radio buttons through AssignedValue.

namespace data {
class DataSource;
class DataSet;
class Field;
} // namespace data
class QPainter;
// TZPEdit comes complete: the edit control is held by a QPointer whose conversion needs the full type.
class TZPFieldDataLink;
class TZPStringFieldDataLink;

// The background a check or radio control paints while its mandatory condition holds; the colour
// before the first switch comes back when it ends.
class ZPBackgroundRule
{
public:
    bool Mandatory() const { return m_mandatory; }
    void SetMandatory(bool on) { m_mandatory = on; }
    QColor ColorMandatory() const { return m_color; }
    void SetColorMandatory(const QColor& color) { m_color = color; }
    void Apply(QWidget& target, bool noAnswer);

private:
    bool m_mandatory = false;
    QColor m_color = ZPColorMandatoryDefault();
    QColor m_normal;
    bool m_normalAutoFill = false;
    bool m_switched = false;
};

// The caption colours of the family.
class ZPCaptionColors
{
public:
    ZPCaptionColors();
    QColor checked;   // the window text colour
    QColor unchecked; // grey
    void Apply(QWidget& target, bool isChecked) const;
};

// The look both check boxes share: caption colour by state, the mandatory background while grayed.
class ZPCheckBoxLook : public QCheckBox
{
public:
    explicit ZPCheckBoxLook(const QString& caption, QWidget* parent);

    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    QColor ColorChecked() const { return m_colors.checked; }
    void SetColorChecked(const QColor& color);
    QColor ColorUnChecked() const { return m_colors.unchecked; }
    void SetColorUnChecked(const QColor& color);

protected:
    // After every change of the check state.
    void StateSet();
    const ZPCaptionColors& CaptionColors() const { return m_colors; }

private:
    ZPBackgroundRule m_rule;
    ZPCaptionColors m_colors;
};

class TZPCheckBox : public ZPCheckBoxLook
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCheckBox)

public:
    explicit TZPCheckBox(QWidget* parent = nullptr);
    explicit TZPCheckBox(const QString& caption, QWidget* parent = nullptr);
    ~TZPCheckBox() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The data-aware check box. A click toggles only when the data set can go into edit (the cycle
// unchecked, checked, grayed when AllowGrayed); Space and Backspace put it into edit, Escape shows the
// field again; leaving the box writes the field (a refused write keeps the focus).
class TZPCustomCheckBox : public ZPCheckBoxLook
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCustomCheckBox)

public:
    explicit TZPCustomCheckBox(QWidget* parent = nullptr);
    ~TZPCustomCheckBox() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    QString ValueChecked() const { return m_valueChecked; }
    void SetValueChecked(const QString& value);
    QString ValueUnchecked() const { return m_valueUnchecked; }
    void SetValueUnchecked(const QString& value);
    bool AllowGrayed() const { return isTristate(); }
    void SetAllowGrayed(bool on) { setTristate(on); }
    Qt::CheckState State() const { return checkState(); }
    TZPFieldDataLink& DataLink() const { return *m_link; }

    // The state a field value shows (the value of the current record or of any other).
    Qt::CheckState FieldState(const QVariant& value, bool isNull) const;
    // Paints the box as it would show a record whose field holds the value: the panel grid paints
    // one copy of a panel's controls for each record.
    void PaintCopy(QPainter& painter, const QRect& rect, const QVariant& value) const;

    // When the data set goes into edit: set the state and write it at once.
    Q_INVOKABLE void Check();
    Q_INVOKABLE void UnCheck();

protected:
    // For the string-field form, which binds through its own link.
    TZPCustomCheckBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);

    // Writes the state into the field.
    virtual void UpdateField();
    void DataChange();
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    void Bind();
    void Exit();

    std::unique_ptr<TZPFieldDataLink> m_link;
    QString m_valueChecked;
    QString m_valueUnchecked;
    bool m_loading = false;
};

class TZPDBCheckBox : public TZPCustomCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBCheckBox)

public:
    explicit TZPDBCheckBox(QWidget* parent = nullptr);
    ~TZPDBCheckBox() override;
};

// Bound to one named value of the string-field list; writes the first entry of ValueChecked or
// ValueUnchecked as text, an empty text when grayed.
class TZPSFCheckBox : public TZPCustomCheckBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFCheckBox)

public:
    explicit TZPSFCheckBox(QWidget* parent = nullptr);
    ~TZPSFCheckBox() override;

    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);

protected:
    void UpdateField() override;

private:
    TZPStringFieldDataLink* m_sfLink;
};

// A radio button whose caption is grey while unchecked; a double click on a checked button unchecks
// it (EnableUncheck) and runs ClearValue.
class TZPRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPRadioButton)

public:
    explicit TZPRadioButton(QWidget* parent = nullptr);
    explicit TZPRadioButton(const QString& caption, QWidget* parent = nullptr);
    ~TZPRadioButton() override;

    QColor ColorChecked() const { return m_colors.checked; }
    void SetColorChecked(const QColor& color);
    QColor ColorUnChecked() const { return m_colors.unchecked; }
    void SetColorUnChecked(const QColor& color);
    bool EnableUncheck() const { return m_enableUncheck; }
    void SetEnableUncheck(bool on) { m_enableUncheck = on; }

protected:
    virtual void ClearValue() {}
    // Sets the state without the group's exclusivity (a checked button may become unchecked).
    void SetCheckedState(bool on);
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    virtual void StateSet();

private:
    ZPCaptionColors m_colors;
    bool m_enableUncheck = true;
};

// The data-aware radio button: checked exactly when the field's value as text equals AssignedValue
// (case-sensitive; null reads as empty). Buttons on one column are not exclusive among themselves:
// the field decides. A press or Space writes AssignedValue, a double click on a checked button writes
// null.
class TZPDBRadioButton : public TZPRadioButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBRadioButton)

public:
    explicit TZPDBRadioButton(QWidget* parent = nullptr);
    ~TZPDBRadioButton() override;

    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    void SetColorMandatory(const QColor& color);
    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    QString AssignedValue() const { return m_assignedValue; }
    void SetAssignedValue(const QString& value);
    TZPFieldDataLink& DataLink() const { return *m_link; }

    // Writes AssignedValue; the field's data change then checks the button.
    Q_INVOKABLE void Check();

protected:
    TZPDBRadioButton(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);

    void ClearValue() override;
    // Puts the data set into edit and, when that succeeds, writes the value.
    virtual void SetFieldValue(const QVariant& value);
    virtual void DataChange();
    void StateSet() override;
    void nextCheckState() override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Bind();
    void Select();

    std::unique_ptr<TZPFieldDataLink> m_link;
    ZPBackgroundRule m_rule;
    QString m_assignedValue;
};

class TZPSFRadioButton : public TZPDBRadioButton
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFRadioButton)

public:
    explicit TZPSFRadioButton(QWidget* parent = nullptr);
    ~TZPSFRadioButton() override;

    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);

protected:
    void DataChange() override;

private:
    TZPStringFieldDataLink* m_sfLink;
};

using ZPMouseMoveEvent = std::function<void(QObject* sender, Qt::KeyboardModifiers modifiers, int x, int y)>;

// A group of exclusive radio buttons, one per item.
class TZPRadioBox : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPRadioBox)

public:
    explicit TZPRadioBox(QWidget* parent = nullptr);
    ~TZPRadioBox() override;

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    // -1 when none is checked.
    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

    ZPMouseMoveEvent OnMouseMove;
    ZPNotifyEvent OnClick;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QStringList m_items;
    QList<QRadioButton*> m_buttons;
};

// A check list box that keeps the keys of its checked items in one text field, each followed by ";"
// (an EditControl's free text follows the last item's key). The key of item i is Keys[i] when Keys
// has that many lines, else the item's text. An item is checked when its key is one of the
// ";"-ended entries of the text: whole keys, so that key "1" is not checked by the text "11;".
class TZPDBCheckListBox : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBCheckListBox)

public:
    explicit TZPDBCheckListBox(QWidget* parent = nullptr);
    ~TZPDBCheckListBox() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    QStringList Keys() const { return m_keys; }
    void SetKeys(const QStringList& keys);
    TZPEdit* EditControl() const;
    void SetEditControl(TZPEdit* edit);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool on) { m_allowGrayed = on; }
    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    TZPFieldDataLink& DataLink() const { return *m_link; }

    // Adds a checkable item.
    QListWidgetItem* AddItem(const QString& text);
    QString Key(int index) const;
    Qt::CheckState State(int index) const;

    // Shows the field (checks the items, fills the edit control).
    virtual void ShowField();
    // Writes the checked keys (and the edit's text) into the field.
    virtual void UpdateData();

protected:
    TZPDBCheckListBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Bind();
    void ItemChanged(QListWidgetItem* item);
    void EditChanged();
    void ApplyMandatory();

    std::unique_ptr<TZPFieldDataLink> m_link;
    ZPMandatoryRule m_rule;
    QStringList m_keys;
    QPointer<TZPEdit> m_edit;
    QMetaObject::Connection m_editConnection;
    bool m_allowGrayed = false;
    bool m_busy = false; // showing the field or writing it
};

class TZPSFCheckListBox : public TZPDBCheckListBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFCheckListBox)

public:
    explicit TZPSFCheckListBox(QWidget* parent = nullptr);
    ~TZPSFCheckListBox() override;

    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);

private:
    TZPStringFieldDataLink* m_sfLink;
};
