/*
 * Reads a separator-delimited file through one stream and builds an edited copy in a second one
 * held in memory. The ways of opening meet in openLoaded, which puts the input on its first record
 * and starts the output with the header. As the caller steps through the records, m_lastWritten
 * keeps the number of the last record copied, and the copy leaves memory only when it is saved.
 */
#include "interfaces/CSVHandler.h"

#include "foundation/errors/ERuVexaError.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

TCSVHandler::TCSVHandler(QObject* owner) : QObject(owner)
{
    m_input.OnHeaderRead = [this](TZPCSVFileStream&) {
        // The callback must run first, because m_configFile is read only after it returns.
        if (OnLoadConfigFile)
            OnLoadConfigFile();
        m_input.LoadConfig(m_configFile);
    };
}

TCSVHandler::~TCSVHandler() = default;

void TCSVHandler::openLoaded()
{
    try {
        // Without this reset WriteRecord would take the first records of a new file for already
        // written.
        m_lastWritten = -1;
        m_input.First();
        m_output.Clear();
        m_output.WriteLine(m_input.HeaderText() + QStringLiteral("  {") + m_input.HeaderComment() +
                           QLatin1Char('}'));
    } catch (...) {
        Clear();
        throw;
    }
}

void TCSVHandler::Open()
{
    try {
        m_input.LoadFromFile(m_filename);
    } catch (...) {
        Clear();
        throw;
    }
    openLoaded();
}

void TCSVHandler::OpenStream(QIODevice& stream)
{
    OpenBytes(stream.readAll());
}

void TCSVHandler::OpenBytes(const QByteArray& bytes)
{
    m_input.SetData(bytes);
    openLoaded();
}

QString TCSVHandler::GetFieldValue(const QString& name) const
{
    QString value = m_input.GetFieldValue(name);
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1).isSpace())
        --n;
    value.truncate(n);
    if (OnGetField)
        OnGetField(name, value);
    return value;
}

void TCSVHandler::CopyRecord()
{
    WriteRecord(m_input.RecordText());
}

void TCSVHandler::WriteRecord(const QString& text)
{
    const int recNo = m_input.GetRecNo();
    // After record 5 was written, going back to record 3 writes nothing. CopyRecord after
    // WriteRecord on the same record therefore keeps the replacement text.
    if (recNo <= m_lastWritten)
        return;
    m_output.WriteLine(text);
    m_lastWritten = recNo;
}

void TCSVHandler::SaveOutput()
{
    QSaveFile file(m_outputFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_output.Data()) != m_output.Data().size() ||
        !file.commit())
        throw ERuVexaError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2")
                               .arg(QFileInfo(m_outputFile).fileName(), file.errorString()));
}

void TCSVHandler::SaveOutputToStream(QIODevice& stream) const
{
    stream.write(m_output.Data());
}

void TCSVHandler::Clear()
{
    m_input.Clear();
    m_output.Clear();
    m_lastWritten = -1;
}
