#pragma once

#include <QFrame>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class TUpDown;
class TZPCheckBox;
class TZPEdit;
class TZPFloatEdit;
class TZPMemo;
class TZPRadioBox;

// One option of a report as a small frame: the report options panel stacks them, hands each its
// name, caption, value, description and format and reads them back. The frames know nothing of
// files or reports.
class TFROption : public QFrame
{
    Q_OBJECT

public:
    using TDescriptionEvent = std::function<void(const QString& description, Qt::KeyboardModifiers shift)>;
    using TOptionChangeEvent = std::function<void(TFROption* frame)>;

    explicit TFROption(QWidget* owner = nullptr);
    ~TFROption() override;

    // The type number the option files use: 1 check, 2 choice, 3 text, 4 lines, 5 whole number with
    // range, 6 number with decimals, 9 long text.
    virtual int GetOptionType() const = 0;
    virtual void SetCaption(const QString& caption);
    virtual void SetValue(const QString& value);
    virtual void SetValueFormat(const QString& format);
    virtual QString GetValueFormat() const;
    virtual QString GetValue() const = 0;

    // Creates the frame of the kind on the owner; the format goes before the value, so that a number
    // knows its decimals and range before it takes the value. Raises ERuVexaError when the owner holds
    // a frame of the name already.
    template <class T>
    static T* CreateOption(QWidget* owner, const QString& name, const QString& caption, const QString& value,
                           const QString& description, const QString& format)
    {
        auto* frame = new T(owner);
        try {
            frame->init(name, caption, value, description, format);
        } catch (...) {
            delete frame;
            throw;
        }
        return frame;
    }
    // The kind by its type number; nullptr for an unknown type.
    static TFROption* CreateOptionOfType(int type, QWidget* owner, const QString& name, const QString& caption,
                                         const QString& value, const QString& description, const QString& format);

    void SetName(const QString& name);
    void SetDescription(const QString& description) { m_description = description; }
    QString OptionName() const { return m_optionName; }
    QString Caption() const { return m_caption; }
    QString Description() const { return m_description; }

    TDescriptionEvent OnDescription;
    TOptionChangeEvent OnOptionChange;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Label and value controls raise the description when the mouse moves over them.
    void watchMouse(QWidget* control);
    void optionChanged();

private:
    void init(const QString& name, const QString& caption, const QString& value, const QString& description,
              const QString& format);

    QString m_optionName;
    QString m_caption;
    QString m_description;
};

class TFROptionBool : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionBool(QWidget* owner = nullptr);
    int GetOptionType() const override { return 1; }
    void SetCaption(const QString& caption) override;
    void SetValue(const QString& value) override;
    QString GetValue() const override;
    TZPCheckBox* EDOption() const { return m_edOption; }

private:
    TZPCheckBox* m_edOption;
};

class TFROptionRadioGroup : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionRadioGroup(QWidget* owner = nullptr);
    int GetOptionType() const override { return 2; }
    void SetCaption(const QString& caption) override;
    QString GetValueFormat() const override;
    QString GetValue() const override;
    TZPRadioBox* EDOption() const { return m_edOption; }

private:
    TZPRadioBox* m_edOption;
};

class TFROptionEdit : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionEdit(QWidget* owner = nullptr);
    int GetOptionType() const override { return 3; }
    void SetCaption(const QString& caption) override;
    void SetValue(const QString& value) override;
    QString GetValue() const override;
    QLabel* LblOption() const { return m_lblOption; }
    TZPEdit* EDOption() const { return m_edOption; }

private:
    QLabel* m_lblOption;
    TZPEdit* m_edOption;
};

class TFROptionMemo : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionMemo(QWidget* owner = nullptr);
    int GetOptionType() const override { return 4; }
    void SetCaption(const QString& caption) override;
    void SetValue(const QString& value) override;
    QString GetValue() const override;
    TZPMemo* EDOption() const { return m_edOption; }

private:
    QLabel* m_lblMemo;
    TZPMemo* m_edOption;
};

class TFROptionNumeric : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionNumeric(QWidget* owner = nullptr);
    int GetOptionType() const override { return 6; }
    void SetCaption(const QString& caption) override;
    void SetValue(const QString& value) override;
    void SetValueFormat(const QString& format) override;
    QString GetValueFormat() const override;
    QString GetValue() const override;
    QLabel* LblOption() const { return m_lblOption; }
    TZPFloatEdit* EDOption() const { return m_edOption; }

protected:
    QLabel* m_lblOption;
    TZPFloatEdit* m_edOption;
};

class TFROptionUpDown : public TFROptionNumeric
{
    Q_OBJECT
public:
    explicit TFROptionUpDown(QWidget* owner = nullptr);
    int GetOptionType() const override { return 5; }
    void SetValue(const QString& value) override;
    void SetValueFormat(const QString& format) override;
    QString GetValueFormat() const override;
    TUpDown* UpDown() const { return m_upDown; }

private:
    TUpDown* m_upDown;
};

class TFROptionLongMemo : public TFROption
{
    Q_OBJECT
public:
    explicit TFROptionLongMemo(QWidget* owner = nullptr);
    int GetOptionType() const override { return 9; }
    void SetCaption(const QString& caption) override;
    void SetValue(const QString& value) override { m_text = value; }
    QString GetValue() const override { return m_text; }
    QPushButton* BtnOpen() const { return m_btnOpen; }
    // Opens the internal rich-text editor with the kept text and takes its text back.
    void BtnOpenClick();

private:
    QLabel* m_lblMemo;
    QPushButton* m_btnOpen;
    QString m_text;
};
