#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the serial letters use of the word processor: the letter opened with its data file attached as
// mail-merge source, and the template's custom properties (its "Script").
class ISerienbriefWord
{
public:
    virtual ~ISerienbriefWord() = default;
    virtual void OpenLetter(const QString& FileName, bool SaveOnClose) = 0;
    virtual void AttachDataSource(const QString& FileName) = 0;
    // Values stays empty on any error.
    virtual void ReadDocumentProperties(const QString& FileName, const QStringList& Names,
                                        QStringList& Values) = 0;
};

// What the report modules use of the document store for serial letters. The store lives above the
// report modules: they make it by class name ("TDMBlobdataWordRuvexa", ModuleRegistry) and reach it
// through this interface; while it is not registered there is no filing and no word processor.
class ISerienbriefBlobdata
{
public:
    virtual ~ISerienbriefBlobdata() = default;
    // The ID of the serial letter of that name stored on that day; Null when there is none.
    virtual QVariant FindSerialLetter(const QString& Name, const QDate& Datum) = 0;
    // Stores the letter under ID (owner "SB"): a new document, or over the existing one of that ID when
    // Overwrite.
    virtual void StoreSerialLetter(const QVariant& ID, const QString& Name, const QString& LetterFile,
                                   const QString& DataFile, bool Overwrite) = 0;
    // The word processor; nullptr when the store opens documents with the desktop's program.
    virtual ISerienbriefWord* GetWordServer() = 0;
};

// What the serial-letter grid uses of the report module whose records it lists.
class ISerienbriefModule
{
public:
    virtual ~ISerienbriefModule() = default;
    virtual ISerienbriefBlobdata* GetBlobdata() = 0;
    // Files the letter with the objects; false when cancelled or when the rows could not be written.
    virtual bool StoreSerienbrief(const QString& Name, const QString& LetterFile, const QStringList& Objekte,
                                  const QString& DataFile) = 0;
};
