#pragma once
// The bound controls of a paper-form page. A control is not bound to a data set: its design text names
// "DataSet.Field", and the list asks the form's module for each value when loading and hands each
// value to it when storing.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QObject;
class TZPControlList;

using TZPControlEvent = std::function<void(QObject* Sender)>;

class TZPControlProp
{
public:
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int FontHeight = 0; // pixels; ZP boxes only
    QWidget* Control = nullptr;
    QString DataSetName;
    QString FieldName;
    bool Done = false;
    int Group = 0;
    bool Visible = true;
    TZPControlEvent OldOnExit;
    bool Error = false;
    QString ErrorText;
    QVariant Value;

    void SetError(bool Error);
};

class TZPControlList
{
public:
    using TValueEvent =
        std::function<void(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                           QVariant& Value, bool& Done, bool& Again)>;

    TZPControlList();
    ~TZPControlList();
    TZPControlList(const TZPControlList&) = delete;
    TZPControlList& operator=(const TZPControlList&) = delete;

    bool InputVisible() const { return m_inputVisible; }
    int MaxGroup() const { return m_maxGroup; }
    const QStringList& Errors() const { return m_errors; }
    int Count() const { return int(m_props.size()); }
    TZPControlProp* Prop(int Index) const { return m_props.at(size_t(Index)).get(); }

    std::function<void(TZPControlProp* Prop)> OnAddControl;
    TValueEvent OnGetValue;
    TValueEvent OnSetValue;
    std::function<void(TZPControlList* List)> OnAfterLoad;
    std::function<void(TZPControlProp* Prop)> OnBeginGroup;
    std::function<void(int Group)> OnEndGroup;
    std::function<void(TZPControlProp* Prop)> OnValidate;
    std::function<void(const QStringList& Errors)> OnErrors;

    void AddControl(QWidget* Control);
    void LoadAll();
    void LoadDataSet(const QString& DataSetName);
    void ReloadAfter(int TabOrder);
    void ClearDataSetAfter(const QString& DataSetName, int TabOrder);
    void ResetDone();
    // Takes the list's exit handlers off its controls, which must still exist: a control that loses the
    // focus while its page is being destroyed must not call into the list or the page.
    void ReleaseControls();
    void StoreAll();
    QVariant GetValue(const QString& DataSetName, const QString& FieldName);
    void SetValue(const QString& DataSetName, const QString& FieldName, const QVariant& Value, bool MarkDone);
    QWidget* FindControl(const QString& DataSetName, const QString& FieldName) const;
    void SetInputVisible(bool Visible);
    void Zoom(int Percent);
    void ControlExit(QObject* Sender);
    void ValidateAll();
    void CollectErrors();

    // How a control of the page shows a value; the first kind that matches decides.
    static QVariant GetControlValue(QWidget* Control);
    static void SetControlValue(QWidget* Control, const QVariant& Value);

private:
    void Load(const std::function<bool(const TZPControlProp&)>& Take);
    TZPControlProp* FindProp(const QString& DataSetName, const QString& FieldName) const;

    std::vector<std::unique_ptr<TZPControlProp>> m_props;
    bool m_inputVisible = true;
    int m_maxGroup = 0;
    QStringList m_errors;
};
