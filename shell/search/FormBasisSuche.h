#pragma once

#include "shell/windows/FormVater.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

class QLabel;
class QLineEdit;
class QFrame;
class TZPBitBtn;
class TZPDataSource;
class TZPXDBGrid;
class TZPFilter;
class TZPOrder;
namespace data {
class DataSet;
class Field;
} // namespace data
namespace fb {
class FibDataSet;
}

// The mechanics of the small modal search forms: fields, a result grid, OK and Abbruch. Typing fewer
// than 4 characters closes the result and clears the search; the fourth (trimmed, not beginning with
// "%") searches on the server; later characters only locate within the fetched rows. After OK the caller
// reads Result (unassigned when the result was closed).
class TFOBasisSuche : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOBasisSuche(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOBasisSuche"));
    ~TFOBasisSuche() override;

    void AfterConstruction() override;

    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
    QFrame* PAEdits = nullptr;
    QLineEdit* EDNr = nullptr;
    QLabel* LblNr = nullptr;
    QLabel* LblMess = nullptr;
    TZPBitBtn* BtnClear = nullptr;
    TZPBitBtn* BtnSuchen = nullptr;
    TZPXDBGrid* Grid = nullptr;
    TZPDataSource* SRMaster = nullptr;

    QVariant Result;
    int ModalResult = 0;

    // Binds SRMaster; a data set without an after-scroll event shows the info field after each scroll.
    virtual void SetDataSet(data::DataSet* DataSet);
    virtual void ClearSearch() {}
    // SetSearchParams, SetSearchOrder, then the result opens.
    virtual void ExecuteSearch();
    virtual void SetSearchParams() {}
    virtual void SetSearchOrder() {}
    // The values of the filled fields, and their field names each followed by ";".
    virtual void GetLocateValues(QStringList&, QString&) {}
    virtual void SetSearchConditions() {}

    void SetResultField(const QString& FieldName);
    void SetInfoField(const QString& FieldName);
    data::Field* ResultField() const;
    data::Field* InfoField() const;
    data::DataSet* DataSet() const;

    // The typing rule; "Suchen" runs it with the button as sender after closing the result.
    void Search(QObject* Sender);
    void BtnSuchenClick();
    // Empties every text field, closes the result, clears the search and refocuses the first control.
    void BtnClearClick();
    // The result field's value when the result is open, else nothing; closes with OK.
    void BtnOKClick();
    void BtnCancelClick();
    void ShowInfo();
    // Shows the form modally and returns its modal result (1 OK, 2 Abbruch).
    int ShowModal();

    // Relabels EDNr. The field panel is laid out anew: a form not shown yet would keep the width of the
    // label's first text and clip a longer one.
    void SetNumberCaption(const QString& Caption);

    // Adds a text field whose changes run the typing rule.
    QLineEdit* AddSearchEdit(const QString& Name, const QString& Caption);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // "Felder löschen" gives the focus back to the control focused now; descendants whose construction
    // moves the focus call it again at its end.
    void RememberFirstFocus();

private:
    QString m_resultField;
    QString m_infoField;
    QPointer<QWidget> m_firstFocus;
};

// A search form over a Firebird data set, rewritten by the filter FLTFilter and the order FLTOrder
// (both active, the order asked of the server), with LIKE conditions on typed text.
class TFOBasisFIBSuche : public TFOBasisSuche
{
    Q_OBJECT

public:
    explicit TFOBasisFIBSuche(QWidget* owner = nullptr,
                              const QString& name = QStringLiteral("FOBasisFIBSuche"));

    TZPFilter* FLTFilter = nullptr;
    TZPOrder* FLTOrder = nullptr;

    void SetDataSet(data::DataSet* DataSet) override;
    void ClearSearch() override;
    void SetSearchConditions() override;

    // "(UPPER(field) LIKE 'PATTERN')", the pattern's apostrophes doubled, and the field as ascending order.
    void AddLikeCondition(const QString& Field, const QString& Text);
    void AddLikeConditionOrderBy(const QString& Field, const QString& Text, const QString& OrderBy);
    // "meier" MEIER%, " meier" %MEIER%, "hans mei" HANS%MEI%; empty for blank text.
    static QString MakeLikePattern(const QString& Text);
    // The pattern as a parameter value, Null when empty.
    static QVariant GetLikeParam(const QString& Text);
};

// "Suche Buchhaltungskonto": bookkeeping accounts by number and name; the result is the account's ID.
class TFOBasisKONTOSuche : public TFOBasisFIBSuche
{
    Q_OBJECT

public:
    explicit TFOBasisKONTOSuche(QWidget* owner = nullptr);
    ~TFOBasisKONTOSuche() override;

    void AfterConstruction() override;

    QLineEdit* EDName1 = nullptr;
    class QCheckBox* CBNurAktive = nullptr;
    fb::FibDataSet* TAMaster = nullptr;

    void SetSearchConditions() override;
    void GetLocateValues(QStringList& Values, QString& Fields) override;
    void AddKontoCondition(const QString& Field, const QString& Text);
};
