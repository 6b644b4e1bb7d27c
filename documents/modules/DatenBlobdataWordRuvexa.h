#pragma once

#include "documents/modules/DatenBlobdataWord.h"

// The store of the main program's document owners: option 117 (USEWORD) decides whether documents
// open in the word processor.
class TDMBlobdataWordRuvexa : public TDMBlobdataWord
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobdataWordRuvexa)

public:
    explicit TDMBlobdataWordRuvexa(QObject* owner = nullptr);
};
