#pragma once

#include "foundation/errors/ERuVexaError.h"
#include "interfaces/payments/DatenEdifactPrint.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// A document the XML parser cannot read; nothing of it has been entered.
class EXmlDocError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// One element of a read XML document: its name without namespace prefix, its own text and its "Ccy"
// attribute.
struct TXmlNode
{
    QString Name;
    QString Text;
    QString Ccy;
};

// The payment reader for ISO 20022 files as well: the firm's own SEPA files (pain.008 direct debits,
// pain.001 credit transfers), bank statements (camt.053) and notifications (camt.054), also several
// packed in one ".zip". EDIFACT content goes to the reader below; XML rows go through the same
// matching and row building.
class TDMEdifactXML : public TDMEdifactPrint
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMEdifactXML)

public:
    explicit TDMEdifactXML(QObject* owner = nullptr);
    ~TDMEdifactXML() override;

    // The elements of the document last loaded, in document order (an element, its children, then its
    // following siblings).
    std::vector<TXmlNode> XMLDocument;
    bool IsXml = false;
    QString Section;
    QString Context;
    QString SubContext;
    bool TransactionPending = false;
    QString BuchungsDatum; // "dd.mm.yyyy" of the current statement entry

    QString GetReference() const override;
    // Raises EXmlDocError for an XML file the parser cannot read and EZipError for a broken archive.
    bool LoadFromFile(const QString& FileName) override;
    bool LoadFromStream(QIODevice& Stream) override;

    // Only the first line that is not blank counts: "<?" is XML; else "UNB" in its first 99 characters is
    // EDIFACT; else "xml" or "encoding" is XML.
    static bool IsXmlText(const QByteArray& Content);
    // Walks the loaded document; false when a date or number could not be read (rows entered before
    // remain) or the document is no payment message.
    bool ProcessDocument(bool EmptyFirst);
    // The folder the entries of an archive are unpacked to, with a trailing separator.
    static QString ExtractFolder();

protected:
    // Reads the document into XMLDocument; DTDs and entity references are refused, nothing outside the
    // text is ever fetched.
    void LoadXml(const QByteArray& Content);
    void HandleNode(const TXmlNode& Node);

private:
    bool loadArchive(const QString& FileName);
    void setFirmIban(const QString& Iban);
    void askCollectionDate(const QString& Value);
};
