#pragma once

#include "shell/interfaces/ISerienbriefBlobdata.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// What a document store offers its owner of the program that edits its documents: the word processor
// when it is used, else the desktop's program for the file. Every file handed out is written down in
// the file-change log, so that its edits come back into the store when the owner saves.
// Serial letters reach the word processor through the narrower interface they declare.
class IWordHandler : public ISerienbriefWord
{
public:
    virtual ~IWordHandler() = default;

    // Makes the file current and opens it; a file opened outside the word processor is logged as a
    // serial letter (number = the current ID, kind "SB", form type 100).
    void OpenLetter(const QString& FileName, bool SaveOnClose) override = 0;
    // The file as mail-merge data source of the active word-processor document.
    void AttachDataSource(const QString& FileName) override = 0;
    // As OpenLetter, logged under ID, archive id, object number and form type (Kind, left out when Null);
    // an ".rtf" opened in the word processor continues as the ".doc" of the same name. Nothing for an
    // empty name.
    virtual void OpenDocument(const QVariant& ID, const QVariant& ArchivID, bool SaveOnClose,
                              const QString& FileName, const QString& Objekt, const QVariant& Kind) = 0;
    virtual void CloseDocument(const QString& FileName) = 0;
    // The named custom properties of a word-processor document; Values stays empty on any error.
    void ReadDocumentProperties(const QString& FileName, const QStringList& Names,
                                QStringList& Values) override = 0;
    // The word processor's version as a number text ("7,4"); "0" without one.
    virtual QString GetServerVersionText() = 0;
};
