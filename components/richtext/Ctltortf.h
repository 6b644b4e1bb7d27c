#pragma once

#include "components/controls/ZPDBComponent.h"
#include "foundation/errors/ERuVexaError.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>

// Writes lines of text as a small RTF document in the font, size, style, colour and alignment of a
// given font: the RTF data file of serial letters. The document has a fixed table of the sixteen
// standard colours; a font colour outside it writes no colour code, so the text takes the default.

class ECtrlToRTFError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

class TCtrlToRTF : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TCtrlToRTF)

public:
    explicit TCtrlToRTF(QObject* parent = nullptr);
    ~TCtrlToRTF() override;

    // Entries written verbatim into the font table, e.g. "{\f0\fswiss Arial;}"; empty unless the
    // owner adds some.
    QStringList FontTable;

    // Starts a document anew: header, font table and colour table.
    void BeginDocument();
    // One paragraph in the font's format; every line follows " \par ", so the paragraph begins with an
    // empty line. The lines are escaped (backslashes, braces, characters beyond Windows-1252).
    void AddParagraph(const QStringList& Lines, const QFont& Font, const QColor& FontColor,
                      Qt::Alignment Alignment = Qt::AlignLeft);
    // Ends the document with CR LF and "}}", writes it through a temporary file (an existing file stays
    // as it was when the write fails; ECtrlToRTFError) and raises AfterFileWritten.
    void SaveToFile(const QString& FileName);

    // The document written so far.
    const QByteArray& Document() const { return m_stream; }

    TZPNotifyEvent AfterFileWritten;

private:
    QByteArray m_stream;
};
