#pragma once

#include "shell/interfaces/ShellParts.h"
#include "shell/windows/FormStrEdit.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// "Filter setzen": up to eight rows of field, comparison and value that a list window turns into the
// conditions of its filter, one condition a line. The dialog never fills its backup list, so a failed
// apply and "Alle Filter löschen" leave the list window without conditions.
class TFOFilter : public TFOStrEdit, public IFilterDialog
{
    Q_OBJECT

public:
    static constexpr int RowCount = 8;

    explicit TFOFilter(QWidget* owner = nullptr);

    // The operator box items in their order; a shown condition selects its operator by position.
    static const QStringList& OperatorItems();

    QComboBox* EDFeld(int Row) const { return m_feld[Row - 1]; }
    QComboBox* EDOp(int Row) const { return m_op[Row - 1]; }
    QLineEdit* EDWert(int Row) const { return m_wert[Row - 1]; }

    void ShowList() override;
    void ReadInput(QStringList& List) override { WriteList(List); }
    void ShowInputError(const QString& Error) override { ShowError(Error); }
    void WriteList(QStringList& List);
    void ShowError(const QString& Error);
    // The line of one row; empty for no condition. An operator that is neither an item nor an SQL
    // comparison the items stand for is refused with an error.
    QString BuildCondition(const QString& Field, const QString& Operator, const QString& Value);
    // Unlocks operator and value of the box's row and the next row's field box.
    void EDFeld1Change(QComboBox* Box);

    // Field name -> select-list expression; an empty answer skips the row.
    std::function<void(const QString& FieldName, QString& Expression)> OnGetFieldExpression;

    // IFilterDialog
    QWidget* DialogWidget() override { return this; }
    void SetList(QStringList* List) override { TFOStrEdit::SetList(List); }
    void SetFieldNames(const QStringList& Names) override;
    void SetApplyHook(std::function<void()> Hook) override { OnExecute = std::move(Hook); }
    void SetFieldNameHook(std::function<QString(const QString&)> Hook) override;
    void SetListChangeHook(std::function<void()> Hook) override { OnListChange = std::move(Hook); }

    // One line taken apart as the dialog shows it: false when the line holds no bracketed text.
    struct ShownRow
    {
        QString field;
        int operatorIndex = -1;
        QString value;
    };
    static bool ParseCondition(const QString& Line, ShownRow& Row);

private:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QComboBox* m_feld[RowCount] = {};
    QComboBox* m_op[RowCount] = {};
    QLineEdit* m_wert[RowCount] = {};
};

// Registers the dialog as "TFOFilter" for the list windows.
void RegisterFilterDialog();
