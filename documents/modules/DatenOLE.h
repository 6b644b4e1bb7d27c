#pragma once

#include "documents/modules/DatenBlobBasis.h"

// The sketches, pictures and other embedded files of an object (table OLE), newest first, each with the
// name of its form type. The module keeps the file of the object being shown or inserted; posting a
// record stores that file as the record's content.
class TDMOLE : public TDMBlobBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMOLE)

public:
    explicit TDMOLE(QObject* owner = nullptr);
    ~TDMOLE() override;

    // The file of the current object. ForID is the record the file was fetched for; 0 for the file of a
    // record still to be added.
    QString CurrentFile() const { return m_currentFile; }
    int CurrentFileID() const { return m_currentFileID; }
    void SetCurrentFile(const QString& FileName, int ForID = 0);
    // True when the current file is a PDF.
    bool IsPdf() const;

    // Stores the current file as the record's content and notes its name in DATEINAME.
    void TAMasterBeforePost(data::DataSet& DataSet);

private:
    QString m_currentFile;
    int m_currentFileID = 0;
};

// Registers "TDMOLE" in the module registry.
void RegisterTDMOLE();
