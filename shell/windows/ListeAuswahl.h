#pragma once

#include "shell/windows/ListeBasis.h"

#include <exception>

class QEventLoop;
class TZPBitBtn;
class TZPDataSource;

namespace data {
class DataSource;
}

// The modal pick list "Auswahl des gewünschten Datensatzes": the user picks a row of another window's
// list and its source field is written into the target field of the record behind WriteSource.
class TLIAuswahl : public TLIBasis
{
    Q_OBJECT

public:
    explicit TLIAuswahl(QWidget* owner = nullptr);
    ~TLIAuswahl() override;

    // "Übernehmen": only when both data sets are set, the source field of the list's current row goes
    // into the target field; the target record is put into edit unless it is already being edited or
    // inserted, and posted.
    void BtnOKClick();

    // Shows the window modally until it is closed and returns its modal result (mrOk after
    // "Übernehmen", mrCancel after "Abbruch" or a plain close). What "Übernehmen" raised is raised here,
    // after the window was closed.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }

    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BitBtn1() const { return m_bitBtn1; }
    TZPDataSource* WriteSource() const { return m_writeSource; }
    QString SourceField() const { return m_sourceField; }
    void SetSourceField(const QString& Name) { m_sourceField = Name; }
    QString TargetField() const { return m_targetField; }
    void SetTargetField(const QString& Name) { m_targetField = Name; }

protected:
    // Unlike the other lists the pick list is not freed by its close: the one who showed it releases
    // it once the modal run is over.
    void closeEvent(QCloseEvent* event) override;

private:
    void ButtonClicked(int Result);

    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_bitBtn1;
    TZPDataSource* m_writeSource;
    QString m_sourceField;
    QString m_targetField;
    int m_modalResult = 0;
    std::exception_ptr m_error;
    QEventLoop* m_loop = nullptr;
};

// The pick list over the data set of ListSource with the caption; true when it was closed with
// "Übernehmen". The window is released in every case; an error of the post reaches the caller.
bool ShowAuswahl(const QString& Caption, data::DataSource* WriteSource, data::DataSource* ListSource,
                 const QString& SourceField, const QString& TargetField);
