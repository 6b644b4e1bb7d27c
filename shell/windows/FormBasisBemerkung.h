#pragma once

#include "shell/windows/FormBasisMain.h"

#include <QPointer>

class INoteWindow;

// Base of the windows whose remark buttons open one shared note window: the remark source (the
// note window, kept while it lives) gets the buttons' edit and new requests. The window opens its own
// data sets on creation and closes them on destruction, reopens them after an undo, and is hidden, not
// freed, when closed.
class TFOBasisBemerkung : public TFOBasisMain
{
    Q_OBJECT

public:
    explicit TFOBasisBemerkung(QWidget* owner = nullptr,
                               const QString& name = QStringLiteral("FOBasisBemerkung"));
    ~TFOBasisBemerkung() override;

    // A window owned by another remark window takes over that window's note window.
    void AfterConstruction() override;

    // Opens every data set owned by the window whose Tag is not 1; closes every one.
    virtual void OpenDataSets();
    virtual void CloseDataSets();

    void CancelChanges() override;
    void FormClose(TCloseAction& Action) override;

    // Keeps the note window (nullptr clears it); a destroyed one is forgotten.
    void SetBemerkungSource(QObject* Source);
    QObject* BemerkungSource() const { return m_source.data(); }

    // The remark buttons' edit and new requests, with the button as Sender. A lock conflict on the note
    // (SQL code -913) is shown with its own text, any other database error with the error handler's;
    // the note module's edits are then cancelled.
    void BemerkungEdit(QObject* Sender, const QVariant& MasterId, int Typ, const QVariant& DetailId);
    void BemerkungNew(QObject* Sender, const QVariant& MasterId, int Typ, const QVariant& DetailId);

    static QString LockedNoteText();

private:
    INoteWindow* NoteWindow() const;
    void RunNoteStep(const std::function<void(INoteWindow&)>& step);

    QPointer<QObject> m_source;
};
