#pragma once

#include "shell/interfaces/INoteWindow.h"
#include "shell/windows/FormBasis.h"

#include <QPointer>

class QLabel;
class QPushButton;
class TDMNotizBasis;
class TZPDBDateEdit;
class TZPDBMemo;

// The note window of a record: browses the notes the notes module holds, adds one, deletes one. It is
// made once per window with remark buttons and bound to that window's notes module; closing hides it
// and tells the button (or window) that opened it.
class TBEMBasis : public TFOBasis, public INoteWindow
{
    Q_OBJECT

public:
    explicit TBEMBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("BEMBasis"));
    ~TBEMBasis() override;

    QWidget* PATop = nullptr;
    QLabel* LblWarnung = nullptr;
    TZPDBDateEdit* DBDatum = nullptr;
    QLabel* LblCnt = nullptr;
    TZPDBMemo* DBInhalt = nullptr;
    QPushButton* BtnBack = nullptr;
    QPushButton* BtnNext = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnSpeichern = nullptr;

    // INoteWindow
    void ShowNotes(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) override;
    void AddNote(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId) override;

    // The bound notes module, nullptr while another kind of module (or none) is bound.
    TDMNotizBasis* Notiz() const;
    QObject* Caller() const { return m_caller.data(); }

    void DataModuleChanged() override;
    void FormCloseQuery(bool& CanClose) override;
    void FormClose(TCloseAction& Action) override;

    void BtnBackClick();
    void BtnNextClick();
    void BtnSpeichernClick();
    void BtnDeleteClick();

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    // The panel below the date that descendants fill.
    QWidget* Zusatz() const { return m_zusatz; }
    void ShowCounter();

private:
    void Remember(QObject* Caller, const QVariant& MasterId, int Typ, const QVariant& DetailId);

    QPointer<QObject> m_caller;
    QWidget* m_zusatz = nullptr;
};
