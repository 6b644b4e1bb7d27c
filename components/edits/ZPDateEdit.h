#pragma once

#include "components/edits/DateEdit.h"

#include <QDate>

class TZPStringFieldDataLink;

// What both date edits of the windows add to the date edit: the mandatory colour and the report of a
// changed day, compared by day number with the day reported last.
class ZPDateEditHabits
{
public:
    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    // Stored only; it shows at the next change of the text.
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    virtual void UpdateMandatoryColor() = 0;

    ZPNotifyEvent OnChangeDate;

protected:
    ZPDateEditHabits() = default;
    virtual ~ZPDateEditHabits() = default;
    ZPDateEditHabits(const ZPDateEditHabits&) = delete;
    ZPDateEditHabits& operator=(const ZPDateEditHabits&) = delete;
    // Fires OnChangeDate when the day differs from the one reported last, and remembers it.
    void ReportDay(QObject* sender, int dayNumber);

    ZPMandatoryRule m_rule;

private:
    int m_lastDayNumber = 0;
};

// The date edits the windows place: the date edit with the program's edit habits. A flat one-pixel
// border and a height of 18 pixels; light red (ColorMandatory) while Mandatory and empty; the Enter
// key of the numeric keypad moves on like Tab (the main Enter key does not); OnChangeDate reports a
// changed day, compared by day number with the day reported last.
class TZPDateEdit : public TExDateEdit, public ZPDateEditHabits
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDateEdit)

public:
    explicit TZPDateEdit(QWidget* parent = nullptr);
    ~TZPDateEdit() override;

    // The date is today when the window has loaded, and at once when this is switched on.
    bool DefaultToday() const { return m_defaultToday; }
    void SetDefaultToday(bool on);
    // Mandatory: an empty date (FirstDate's Value 0.0) shows in ColorMandatory.
    void UpdateMandatoryColor() override;
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);

    // FirstDate's Value: 0.0 for a cleared edit; a date in 1900 (which shows as empty) gives its own
    // number. Setting it fires no OnChangeDate.
    double GetDate() const;
    void SetDate(double value);
    // The same as a date; an invalid date for the cleared edit, and setting one clears.
    QDate Date() const { return FirstDate().Date(); }
    void SetDate(const QDate& date);

    void Loaded() override;
    int GetMinHeight() const override { return 18; }
    void TextChanged() override;
    void DateChanged() override;

protected:
    bool event(QEvent* e) override;
    void Change() override;
    void DoExit() override;

private:
    bool m_defaultToday = true;
};

// The data-aware date edit of the windows: the same look and habits; mandatory while its text is the
// empty date.
class TZPDBDateEdit : public TExDBDateEdit, public ZPDateEditHabits
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBDateEdit)

public:
    explicit TZPDBDateEdit(QWidget* parent = nullptr);
    ~TZPDBDateEdit() override;

    // Mandatory: the text is the empty date.
    void UpdateMandatoryColor() override;
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);

    int GetMinHeight() const override { return 18; }
    void DateChanged() override;

protected:
    bool event(QEvent* e) override;
    void Change() override;

private:
    bool Empty() const;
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
