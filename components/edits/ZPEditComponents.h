#pragma once

#include "components/controls/ZPCustomBox.h"
#include "components/edits/EditMaskEngine.h"

#include <QVariant>
#include <memory>

// The single-line edits the windows place on their forms. All follow the rules of TZPCustomEdit
// (mandatory colour, keypad Enter as Tab, exit direction, first click selects all). Numbers are shown
// and read in German formats (decimal comma, thousands point, euro sign).
//
// The data-aware edits follow one field of a data source (SetDataSource, SetDataField): they show the
// field's display text, and its edit text while they have the focus; typing puts the data set into
// edit (when the data source allows automatic edit); leaving writes the typed text into the field,
// and so does every post of the data set; Escape drops the typed text. They are read-only while the
// data set does not edit and pass F1 to F12 on to the window.

namespace data {
class DataSource;
class Field;
} // namespace data
class TZPFieldDataLink;
class TZPStringFieldDataLink;

class TZPEdit : public TZPCustomEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPEdit)

public:
    explicit TZPEdit(QWidget* parent = nullptr);
    ~TZPEdit() override;
};

// Numbers and amounts with a fixed number of decimals (Scale). Typing is filtered as it happens: a
// sign typed anywhere moves to the front, a comma typed first becomes "0,", a character that is no
// part of a number is removed again, and so is a digit that would make the value times 10^Scale
// exceed the 32-bit range. Leaving shows the value in the display mode.
class TZPFloatEdit : public TZPEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFloatEdit)

public:
    explicit TZPFloatEdit(QWidget* parent = nullptr);
    ~TZPFloatEdit() override;

    TDisplayMode DisplayMode() const { return m_displayMode; }
    void SetDisplayMode(TDisplayMode mode);
    int Scale() const { return m_scale; }
    // 0 to 8; another value shows "Scale between 0 and 8" and keeps the old scale.
    void SetScale(int scale);
    bool ShowSign() const { return m_showSign; }
    void SetShowSign(bool on) { m_showSign = on; }
    bool EnterAsTab() const { return m_enterAsTab; }
    void SetEnterAsTab(bool on) { m_enterAsTab = on; }
    // The unit behind the number in dmUserDefined (" m", " min", "°").
    QString AttachString() const { return m_attachString; }
    void SetAttachString(const QString& text) { m_attachString = text; }

    double Value() const { return m_value; }
    virtual void SetValue(double value);
    void SetIntValue(int value) { SetValue(value); }
    // Value x 10^Scale rounded, 0 when it does not fit in 32 bits.
    int GetValueScaled() const;
    // Null while the text is empty.
    QVariant GetValueVariant() const;
    // The text is empty or only a sign; Value is then not meaningful.
    bool Empty() const { return m_empty; }
    // 0 plain input, 1 a sign was typed, 2 a rejected character was typed, 3 reformat pending.
    int InputState() const { return m_inputState; }
    // A key was typed since the last write-back.
    bool KeyTyped() const { return m_keyTyped; }
    void SetKeyTyped(bool on) { m_keyTyped = on; }

    void Reformat();
    // The text of a value in the display mode (empty while Empty).
    QString FormatValue(double value);

    // After leaving by Tab (back false) or Shift+Tab (back true), once the text is reformatted.
    TKeyExitEvent OnOK;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool KeyDown(QKeyEvent* e) override;
    void Change() override;
    void DoExit() override;
    // Enter or Tab was pressed in the control (before the focus moves).
    virtual void EnterOrTabPressed() {}
    void SetEmpty(bool on) { m_empty = on; }
    void SetPlainValue(double value) { m_value = value; }

private:
    QString NumberText(const QString& text) const;

    TDisplayMode m_displayMode = TDisplayMode::dmNumber;
    int m_scale = 2;
    bool m_showSign = false;
    bool m_enterAsTab = true;
    QString m_attachString;
    double m_value = 0;
    bool m_empty = false;
    int m_inputState = 0;
    bool m_keyTyped = false;
};

// A plain edit that accepts only an amount: digits, comma and backspace; a sign typed anywhere
// changes the sign of the amount.
class TZPCurrencyEdit : public TZPEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPCurrencyEdit)

public:
    explicit TZPCurrencyEdit(QWidget* parent = nullptr);
    ~TZPCurrencyEdit() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The data-aware edit.
class TZPDBEdit : public TZPCustomEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBEdit)

public:
    explicit TZPDBEdit(QWidget* parent = nullptr);
    ~TZPDBEdit() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    // The link's read-only switch: the control never puts the data set into edit.
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    // The bound field's value while the data set is open and a field is named, else null.
    QVariant GetFieldValue() const;
    TZPFieldDataLink& DataLink() const { return *m_link; }

protected:
    // For the string-field variant, which binds through its own link.
    TZPDBEdit(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);

    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void DoExit() override;
    void Change() override;
    // The data-aware part of a key press: Escape, invalid characters, putting the data set into
    // edit; true when the key is swallowed.
    bool DataKeyPress(QKeyEvent* e);
    virtual void DataChange();
    virtual void UpdateData();

private:
    void Bind();
    void EditingChange();

    std::unique_ptr<TZPFieldDataLink> m_link;
    bool m_focused = false;
    bool m_loading = false;
};

// A data-aware edit for amounts: a sign typed anywhere changes the sign of the amount.
class TZPDBCurrencyEdit : public TZPDBEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBCurrencyEdit)

public:
    explicit TZPDBCurrencyEdit(QWidget* parent = nullptr);
    ~TZPDBCurrencyEdit() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The data-aware float edit: the field holds the value times 10^Scale as an integer (Scale 2: cents).
// Typed input is written when Enter or Tab is pressed, when the control is left and when the data
// set posts; an empty text writes null (0 when the field is required).
class TZPDBFloatEdit : public TZPFloatEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBFloatEdit)

public:
    explicit TZPDBFloatEdit(QWidget* parent = nullptr);
    ~TZPDBFloatEdit() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    TZPFieldDataLink& DataLink() const { return *m_link; }

    // Hands typed input to the field now.
    void WriteBack();

protected:
    void EnterOrTabPressed() override;
    void DoExit() override;
    void Change() override;

private:
    void DataChange();

    std::unique_ptr<TZPFieldDataLink> m_link;
    bool m_loading = false;
};

// The edit bound to one named value (StringFieldName) of the string-field list in a text field.
class TZPSFEdit : public TZPDBEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFEdit)

public:
    explicit TZPSFEdit(QWidget* parent = nullptr);
    ~TZPSFEdit() override;

    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);
    // The field's edit mask, through which the value is shown, typed and written.
    const EditMaskEngine& MaskEngine() const { return m_mask; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void DataChange() override;
    void UpdateData() override;
    void Change() override;

private:
    TZPStringFieldDataLink* m_sfLink;
    EditMaskEngine m_mask;
    bool m_maskLoading = false;
};
