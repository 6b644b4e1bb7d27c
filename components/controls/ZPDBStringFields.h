#pragma once

#include "platform/data/DataSource.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QIODevice;
class QWidget;

// A string-field list: named values kept one per line in a text column (STRINGFELD), each line
// name + ":\t" + value. A value with line breaks continues on the following lines; a continuation
// line is any line without ":\t". Names are trimmed and compared without regard to case; the first
// line with a name wins. Values are written in the German formats and read back typed: a text of
// only 0-9 . , - + is a date when it holds exactly two points and a number otherwise (decimal comma);
// when that conversion fails, and for every other text, the value is the text.
class TStringFields
{
public:
    using ChangeEvent =
        std::function<void(TStringFields& sender, const QString& fieldName, const QVariant& value)>;

    TStringFields() = default;
    virtual ~TStringFields() = default;
    TStringFields(const TStringFields&) = default;
    TStringFields& operator=(const TStringFields&) = default;

    void Clear();
    // The typed value, null when no entry has the name.
    QVariant GetValue(const QString& name) const;
    // The raw text after ":\t", empty when no entry has the name.
    QString GetValueText(const QString& name) const;
    // Replaces the entry's line in place or appends one; an equal value (same type and value) changes
    // nothing. An empty name raises ERuVexaError "Kein Feldname angegeben !".
    void SetValue(const QString& name, const QVariant& value);

    // All lines, each followed by CR LF.
    QString GetText() const;
    void SetText(const QString& text);
    // Streams carry the text in UTF-8.
    virtual void LoadFromStream(QIODevice& stream);
    virtual void SaveToStream(QIODevice& stream) const;

    // One element per entry; a value with line breaks holds them as CR LF.
    const QStringList& Lines() const { return m_lines; }
    bool Loaded() const { return m_loaded; }
    // Entries appended since the last Clear.
    int Count() const { return m_count; }

    // Fired (sender, name, new value) when a value is set to something new.
    ChangeEvent OnChange;

    // The typed reading of a value text, and the text a value is written as.
    static QVariant ParseValue(const QString& text);
    static QString ValueText(const QVariant& value);

private:
    int Find(const QString& name) const;
    void JoinContinuationLines();

    QStringList m_lines;
    bool m_loaded = false;
    int m_count = 0;
};

// The link of every data-aware ZP control: value access as a variant on top of the platform's field
// link, and the text a control shows and writes.
class TZPFieldDataLink : public data::FieldDataLink
{
public:
    // The field's value while the link is active, else null.
    virtual QVariant GetValue();
    // Writes the field's value while the link is active.
    virtual void SetValue(const QVariant& value);

    // Text of the value (empty for null); integer and date-time (0 and an invalid date-time for null
    // or a value that does not convert).
    QString AsString();
    int AsInteger();
    QDateTime AsDateTime();
    void SetAsString(const QString& text) { SetValue(text); }
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }

    // What an edit bound to the link shows: the field's edit text while the control has the focus
    // and the link can write, its display text otherwise.
    virtual QString ControlText(bool focused);
    // Writes a typed text as the field's text.
    virtual void SetControlText(const QString& text);
    // A character a key may put into the text; every one does (the field judges the whole text).
    virtual bool IsValidChar(QChar c) const;

    // The control the link serves: its caption in the window names the field in the data layer's
    // messages (the first control to find the field labels it; the one that writes it relabels it).
    QWidget* Control() const { return m_control; }
    void SetControl(QWidget* control) { m_control = control; }

protected:
    void FieldChanged() override;
    // Lets the field take its name from the control's caption; Always also over another control's.
    void LabelField(bool Always);

private:
    QWidget* m_control = nullptr;
};

// The caption a window shows for a control: the label whose buddy it is, the label of the form row
// that holds it (also inside a row's nested layout), or a check box's own text; without the
// accelerator mark and the closing colon. Empty when the window gives the control no caption.
QString ControlCaption(const QWidget* control);

// The link of the SF controls: binds a control to one named value of the string-field list held in
// the field. Each link keeps its own copy of the list, loaded from the field at every read.
class TZPStringFieldDataLink : public TZPFieldDataLink
{
public:
    const QString& StringFieldName() const { return m_stringFieldName; }
    void SetStringFieldName(const QString& name) { m_stringFieldName = name; }
    TStringFields& StringFields() { return m_list; }

    QVariant GetValue() override;
    void SetValue(const QVariant& value) override;
    QString ControlText(bool focused) override;
    void SetControlText(const QString& text) override;
    bool IsValidChar(QChar) const override { return true; }

private:
    TStringFields m_list;
    QString m_stringFieldName;
};

// A non-visual link to one field of a data source; subclasses say what a data change and an update
// request do. Removing the data source clears the link.
class TZPDBFieldLink : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBFieldLink)

public:
    using NotifyEvent = std::function<void(TZPDBFieldLink& sender)>;

    explicit TZPDBFieldLink(QObject* parent = nullptr);
    ~TZPDBFieldLink() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;

    // The field's value while the link is active, else null.
    QVariant GetFieldValue() const;
    // Sets the field's text to the text of the value while the link is active.
    void SetFieldValue(const QVariant& value);
    // Hands a pending change into the record now.
    void Write();

    NotifyEvent OnUpdateData;
    NotifyEvent OnDataChange;

protected:
    // The record asks for the pending change.
    virtual void UpdateData();
    // The record or the field changed, or the link became active or inactive.
    virtual void DataChange() = 0;
    data::FieldDataLink& Link();

private:
    class FieldLink;
    std::unique_ptr<FieldLink> m_link;
};

// A string-field list kept in a text field (STRINGFELD) with typed access by name. Writes go to the
// list at once and mark the link modified; the text column itself is written when the record is
// updated, at the latest when the data set posts (Write forces it).
class TZPDBStringFields : public TZPDBFieldLink
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBStringFields)

public:
    using FieldChangeEvent =
        std::function<void(TZPDBStringFields& sender, const QString& fieldName, const QVariant& value)>;

    explicit TZPDBStringFields(QObject* parent = nullptr);
    ~TZPDBStringFields() override;

    using TZPDBFieldLink::SetFieldValue;
    QVariant FieldValue(const QString& name) const;
    void SetFieldValue(const QString& name, const QVariant& value);
    QString FieldAsString(const QString& name) const;
    void SetFieldAsString(const QString& name, const QString& value);
    // 0 for null; a text that is no number raises EConvertError.
    int FieldAsInteger(const QString& name) const;
    void SetFieldAsInteger(const QString& name, int value);
    double FieldAsFloat(const QString& name) const;
    void SetFieldAsFloat(const QString& name, double value);
    // An invalid date-time for null; a text that is no date raises EConvertError.
    QDateTime FieldAsDateTime(const QString& name) const;
    void SetFieldAsDateTime(const QString& name, const QDateTime& value);
    // True for the raw text "J" or "Ja" in any case; written as "Ja" and "Nein".
    bool FieldAsBoolean(const QString& name) const;
    void SetFieldAsBoolean(const QString& name, bool value);

    const TStringFields& StringFields() const { return m_list; }

    FieldChangeEvent OnFieldChange;

protected:
    void UpdateData() override;
    void DataChange() override;

private:
    void WriteValue(const QString& name, const QVariant& value);

    TStringFields m_list;
};
