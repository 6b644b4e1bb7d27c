#pragma once

#include "components/DateEdit.h"

#include <QDate>

class TZPStringFieldDataLink;

// The date edits the windows place: the date edit with the program's edit habits. A flat one-pixel
// border and a height of 18 pixels; light red (ColorMandatory) while Mandatory and empty; the Enter
// key of the numeric keypad moves on like Tab (the main Enter key does not); OnChangeDate reports a
// changed day, compared by day number with the day reported last.
class TZPDateEdit : public TExDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDateEdit)

public:
    explicit TZPDateEdit(QWidget* parent = nullptr);
    ~TZPDateEdit() override;

    // The date is today when the window has loaded, and at once when this is switched on.
    bool DefaultToday() const { return m_defaultToday; }
    void SetDefaultToday(bool on);
    // An empty date (FirstDate's Value 0.0) shows in ColorMandatory.
    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    // Stored only; it shows at the next change of the text.
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);

    // FirstDate's Value: 0.0 for a cleared edit; a date in 1900 (which shows as empty) gives its own
    // number. Setting it fires no OnChangeDate.
    double GetDate() const;
    void SetDate(double value);
    // The same as a date; an invalid date for the cleared edit, and setting one clears.
    QDate Date() const { return FirstDate().Date(); }
    void SetDate(const QDate& date);

    ZPNotifyEvent OnChangeDate;

    void Loaded() override;
    int GetMinHeight() const override { return 18; }
    void TextChanged() override;
    void DateChanged() override;

protected:
    bool event(QEvent* e) override;
    void Change() override;
    void DoExit() override;

private:
    void UpdateMandatoryColor();
    void NotifyDateChange();

    ZPMandatoryRule m_rule;
    bool m_defaultToday = true;
    int m_lastDayNumber = 0;
};

// The data-aware date edit of the windows: the same look and habits; mandatory while its text is the
// empty date.
class TZPDBDateEdit : public TExDBDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBDateEdit)

public:
    explicit TZPDBDateEdit(QWidget* parent = nullptr);
    ~TZPDBDateEdit() override;

    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);

    ZPNotifyEvent OnChangeDate;

    int GetMinHeight() const override { return 18; }
    void DateChanged() override;

protected:
    bool event(QEvent* e) override;
    void Change() override;

private:
    bool Empty() const;

    ZPMandatoryRule m_rule;
    int m_lastDayNumber = 0;
};

// The date edit bound to one named value (StringFieldName) of the string-field list in a text field.
class TZPSFDateEdit : public TZPDBDateEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFDateEdit)

public:
    explicit TZPSFDateEdit(QWidget* parent = nullptr);
    ~TZPSFDateEdit() override;

    QString StringFieldName();
    void SetStringFieldName(const QString& name);

    std::unique_ptr<TZPFieldDataLink> CreateDataLink() override;

private:
    TZPStringFieldDataLink& StringFieldLink();
};
