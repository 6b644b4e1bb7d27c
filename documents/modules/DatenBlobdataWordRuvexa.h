#pragma once

#include "documents/modules/DatenBlobdataWord.h"
#include "documents/modules/IWordHandler.h"
#include "shell/interfaces/ISerienbriefBlobdata.h"

// The store of the main program's document owners: option 117 (USEWORD) decides whether documents
// open in the word processor. The report modules make it by class name to file serial letters.
class TDMBlobdataWordRuvexa : public TDMBlobdataWord, public ISerienbriefBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobdataWordRuvexa)

public:
    explicit TDMBlobdataWordRuvexa(QObject* owner = nullptr);

    using TDMBlobdata::FindSerialLetter;
    using TDMBlobdata::StoreSerialLetter;
    QVariant FindSerialLetter(const QString& Name, const QDate& Datum) override;
    // The letter is posted, not committed: the report module files it together with its finding rows
    // and commits both or neither. Overwriting and adding both write the document of that ID.
    void StoreSerialLetter(const QVariant& ID, const QString& Name, const QString& LetterFile,
                           const QString& DataFile, bool Overwrite) override;
    IWordHandler* GetWordServer() override;
};

void RegisterBlobdataWordRuvexa();
