#include "interfaces/documents/ZPServer.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/system/FileRoutines.h"
#include "platform/office/WordProcessor.h"

#include <QFile>

#include <algorithm>

namespace {

const QString kNotAvailable = QStringLiteral("OLE-Server nicht verfügbar!");
constexpr qint64 kFirstVersionWithRetry = 90000;

// The program's notices arrive from the event loop, which no exception may cross: a failing handler is
// shown to the user.
void Notify(const TWordDocumentEvent& handler, QObject* sender, const QString& document)
{
    if (!handler) return;
    try {
        handler(sender, document);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Warning, mbOK);
    }
}

} // namespace

TZPServer::TZPServer(QObject* owner) : QObject(owner) {}

TZPServer::~TZPServer() = default;

void TZPServer::EnsureConnected()
{
    if (!m_connected) Connect();
}

void TZPServer::Disconnect()
{
    QuitServer();
    m_connected = false;
}

void TZPServer::Open(const QString& FileName, QString& DocName)
{
    m_documentName = FileName;
    OpenDocument(FileName, true, DocName);
}

void TZPServer::OpenAs(const QString& FileName, const QString& SaveAsName, QString& DocName)
{
    m_documentName = FileName;
    OpenDocumentAs(FileName, SaveAsName, DocName, true);
}

void TZPServer::Save()
{
    SaveDocumentAs(GetDocumentName());
}

void TZPServer::Close()
{
    CloseDocument();
}

QString TZPServer::GetDocumentName()
{
    return m_documentName;
}

bool TZPServer::CreateServer()
{
    return false;
}

bool TZPServer::ConnectApplication()
{
    return m_application != nullptr;
}

void TZPServer::Connect()
{
    bool connected = false;
    try {
        connected = CreateServer() && ConnectApplication();
    } catch (const std::exception&) {
        // whatever the program says, the caller learns only that it cannot be reached
    }
    if (!connected) throw ERuVexaError(kNotAvailable);
    m_connected = true;
}

TZPWordServer::TZPWordServer(QObject* owner) : TZPServer(owner) {}

TZPWordServer::~TZPWordServer()
{
    if (m_application) QuitServer();
}

office::WordProcessor* TZPWordServer::WordProcessor() const
{
    return static_cast<office::WordProcessor*>(m_application);
}

bool TZPWordServer::CreateServer()
{
    if (!m_application) m_application = new office::WordProcessor(this);
    return true;
}

bool TZPWordServer::ConnectApplication()
{
    return TZPServer::ConnectApplication() && !office::WordProcessor::FindProgram().isEmpty();
}

void TZPWordServer::Connect()
{
    TZPServer::Connect();
    office::WordProcessor* wp = WordProcessor();
    connect(wp, &office::WordProcessor::saved, this, &TZPWordServer::BeforeSave, Qt::UniqueConnection);
    connect(wp, &office::WordProcessor::ended, this, &TZPWordServer::DocumentEnded, Qt::UniqueConnection);
}

void TZPWordServer::QuitServer()
{
    if (!m_application) return;
    delete m_application; // ends every document's process
    m_application = nullptr;
    m_names.clear();
    m_versionRead = false;
    m_versionText.clear();
    m_connected = false;
}

int TZPWordServer::ActiveDocument() const
{
    if (!m_application) return 0;
    const QList<int> documents = WordProcessor()->Documents();
    return documents.isEmpty() ? 0 : documents.last();
}

QString TZPWordServer::GetDocumentName()
{
    return m_names.value(ActiveDocument());
}

int TZPWordServer::DocumentCount()
{
    if (!m_connected || !m_application) return -1;
    return int(WordProcessor()->Documents().size());
}

void TZPWordServer::CloseDocument()
{
    const int document = ActiveDocument();
    if (!m_connected || document == 0) return;
    const QString name = m_names.value(document);
    // Closing asks the handler first, as the program's before-close does; what it was not told to save
    // is lost.
    if (OnCloseDocument) OnCloseDocument(this, name);
    m_names.remove(document);
    if (m_application) WordProcessor()->Close(document);
}

void TZPWordServer::OpenDocument(const QString& FileName, bool Visible, QString& DocName)
{
    OpenDocumentAs(FileName, QString(), DocName, Visible);
}

void TZPWordServer::OpenDocumentAs(const QString& FileName, const QString& SaveAsName, QString& DocName,
                                   bool Visible)
{
    if (!m_application) return;
    m_ownSave = false;
    QString fileName = FileName;
    // The first "." of the file's own name: a dot in a folder name ("/home/a.huber/...") starts no extension.
    const QString folder = fileName.left(fileName.size() - GetFileNamePart(fileName).size());
    const QString extension = GetFileExt(GetFileNamePart(fileName));
    QString saveAsName = SaveAsName.isEmpty() ? fileName : SaveAsName;
    const auto readable = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly);
    };
    const auto cannotOpen = [](const QString& name) {
        return ERuVexaError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(name));
    };
    if (!readable(fileName)) {
        // A .docx the program cannot read is looked for as the .doc it was saved as before.
        if (GetServerVersion().raw() < kFirstVersionWithRetry ||
            extension.compare(QLatin1String(".docx"), Qt::CaseInsensitive) != 0)
            throw cannotOpen(fileName);
        fileName = folder + StripFileExt(GetFileNamePart(fileName)) + QStringLiteral(".doc");
        saveAsName = fileName;
        if (!readable(fileName)) throw cannotOpen(fileName);
    }
    // Saved under the new name before it is shown, so that the program shows the file that is reported.
    QString shown = fileName;
    if (m_saveAsDoc && saveAsName != fileName) {
        QString error;
        if (!office::WordProcessor::SaveAs(fileName, saveAsName, &error)) throw ERuVexaError(error);
        shown = saveAsName;
    }
    QString error;
    const int document = WordProcessor()->Open(shown, Visible, &error);
    if (document == 0) throw ERuVexaError(error);
    m_names.insert(document, shown);
    DocName = shown;
}

void TZPWordServer::SaveDocumentAs(const QString& FileName)
{
    const int document = ActiveDocument();
    if (document == 0) return;
    const QString current = GetDocumentName();
    if (FileName == current) return; // under its own name the user saves in the program
    m_ownSave = true;
    QString error;
    const bool written = office::WordProcessor::SaveAs(WordProcessor()->FileName(document), FileName, &error);
    m_ownSave = false;
    if (!written) throw ERuVexaError(error);
}

Currency TZPWordServer::ServerVersionFromText(const QString& Text)
{
    QString number;
    for (const QChar c : Text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            number += QLatin1Char(',');
        else if (c.isDigit())
            number += c;
    }
    Currency version;
    return Currency::tryParse(number, &version) ? version : Currency();
}

Currency TZPWordServer::GetServerVersion()
{
    if (!CreateServer()) return Currency();
    if (!m_versionRead) {
        m_versionText = office::WordProcessor::VersionText();
        m_versionRead = !m_versionText.isEmpty();
    }
    return ServerVersionFromText(m_versionText);
}

void TZPWordServer::SetMailMergeSource(const QString& FileName)
{
    const int document = ActiveDocument();
    if (!m_connected || document == 0) return;
    // The program cannot be told of a data source: the letter's file names it (a .docx, .rtf or Word 97-2003
    // .doc), and a program that read the file before shows it again.
    office::WordProcessor* wp = WordProcessor();
    const QString letter = wp->FileName(document);
    bool written = false;
    QString error;
    if (!office::AttachMailMergeSource(letter, FileName, &written, &error)) throw ERuVexaError(error);
    if (!written) return;
    const QString name = m_names.take(document);
    wp->Close(document);
    const int reopened = wp->Open(letter, true, &error);
    if (reopened == 0) throw ERuVexaError(error);
    m_names.insert(reopened, name);
}

void TZPWordServer::ReadCustomProperties(const QString& FileName, const QStringList& Names,
                                         QStringList& Values)
{
    Values.clear();
    const QList<office::CustomProperty> properties = office::CustomPropertiesOfFile(FileName);
    if (properties.isEmpty()) return;
    QStringList found;
    for (const QString& name : Names) {
        const auto it =
            std::find_if(properties.cbegin(), properties.cend(), [&](const office::CustomProperty& p) {
                return p.name.compare(name, Qt::CaseInsensitive) == 0;
            });
        if (it == properties.cend()) return; // as the program raises for a missing property: no values
        found << it->value;
    }
    Values = found;
}

void TZPWordServer::SaveAllDocuments()
{
    // The user saves in the program; what reached the disk and was not yet reported is reported now,
    // and a failing handler is shown as a warning (Notify).
    if (m_application) WordProcessor()->CheckAll();
}

void TZPWordServer::BeforeSave(int Document)
{
    if (m_ownSave) return;
    Notify(OnBeforeSave, this, m_names.value(Document));
}

void TZPWordServer::DocumentEnded(int Document)
{
    const QString name = m_names.take(Document);
    Notify(OnCloseDocument, this, name);
    if (m_application && WordProcessor()->Documents().isEmpty()) m_connected = false; // the program quit
}
