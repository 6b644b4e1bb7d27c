#pragma once

#include "documents/modules/DatenBlobdata.h"

class TDMWordHandler;

// The document store whose documents open in the word processor or the desktop's program: it owns a
// word-processor handler, registers the files the handler reports, keeps a handed-out file that holds
// edits not yet written back, and on every save (MSG_BEFORE_SAVE 1) saves the open documents and writes
// the changed logged files back on its transaction, which that save then commits.
class TDMBlobdataWord : public TDMBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobdataWord)

public:
    explicit TDMBlobdataWord(QObject* owner = nullptr);
    // Frees the handler first, while the notifications it may still send have somewhere to go.
    ~TDMBlobdataWord() override;

    TDMWordHandler* WordHandler() const { return m_handler; }
    // Documents open in the word processor whatever option 117 says.
    void ForceWordProcessor();

    void PrepareClose() override;
    IWordHandler* GetWordServer() override;
    void ShowDocument(int ID, const QVariant& ArchivID, const QString& ControlFile, const QString& FileName,
                      const QString& Objekt, const QVariant& Kind) override;
    void CloseDocument(const QString& FileName) override;
    void SaveDataToFile(data::DataSet& DataSet) override;
    void RegisterFile(int ID, const QString& FileName) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

private:
    int handlerID() const;
    TDMWordHandler* m_handler = nullptr;
};
