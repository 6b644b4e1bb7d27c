#pragma once

#include "customers/objectwindow/ObjektTabSeams.h"
#include "shell/windows/FrameBasis.h"

class QFileDialog;
class QToolButton;
class TDBField;
class TDMOLE;
class TDlgOLE;
class TZPDataSource;
class TZPOleContainer;

// The sketches of the object window beside their list: the current record's file shown in the
// container, opened for editing, copied and pasted as a new record, and new sketches inserted from the
// template file or from a file on disk. Works only with a TDMOLE.
class TFROLE : public TFRBasis, public IObjektOLEFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TFROLE)

public:
    explicit TFROLE(QWidget* owner = nullptr);
    ~TFROLE() override;

    TZPOleContainer* OleContainer = nullptr;
    QToolButton* SPShow = nullptr;
    QToolButton* SPEdit = nullptr;
    QToolButton* SBCopy = nullptr;
    QToolButton* SBPaste = nullptr;
    QToolButton* SPInsert = nullptr;
    TDBField* DBOLEID = nullptr;
    TZPDataSource* SROLE = nullptr;
    QFileDialog* OpenDialog = nullptr;

    void BindDataSources() override;

    void ShowObject();
    void LoadObject();
    void EditObject() override;
    void CopyObject();
    void PasteObject();
    void InsertObject() override;
    void HideObject() override;
    void OleContainerChanged();
    void DBOLEIDFieldChanged();

    // The record whose file the container holds, -1 for none; the copy the last CopyObject made.
    int ShownID() const { return m_shownID; }
    QString CopiedFile() const { return m_copiedFile; }

    // IObjektOLEFrame
    QWidget* FrameWidget() override { return this; }
    void SetModule(TDMModuleVater* OLE) override;
    data::DataSource* FrameSource() override;

    // Source copied into the temporary folder under Name (with Source's extension when Name has no
    // "."), over an existing file; empty when the copy is not there afterwards.
    static QString CopyToTemp(const QString& Source, const QString& Name);

private:
    TDMOLE* ole() const;
    int currentID() const;

    int m_shownID = -1;
    QString m_copiedFile;
};

// Registers "TFROLE" as the sketch frame of the object window.
void RegisterTFROLE();
