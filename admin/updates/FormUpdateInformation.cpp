/*
 * Shows package texts in a modal window and returns the user's answer. Two views share the same
 * place: AddText collects several texts in ZPRichEdit, while LoadRtf shows a single package with
 * clickable addresses in MEMessage, and each call hides the other view. ShowModal runs an event
 * loop of its own, which finish or closeEvent ends after storing the result. The window can be
 * shown repeatedly, so callers clear the collected texts with ClearText, and ShowModal resets the
 * answer each time.
 */
#include "admin/updates/FormUpdateInformation.h"

#include "components/richtext/ZPRichEdit.h"
#include "components/rtf/RtfDocument.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/ShellRoutines.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

namespace {

} // namespace

QString UpdatePackageText(const QByteArray& data)
{
    // Latin-1 maps each byte to one character, so the first 32 bytes can be tested for RTF before
    // the encoding is known.
    if (IsRtfText(QString::fromLatin1(data.left(32)))) return RtfTextFromBytes(data);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder runs when its result is turned into the string, so hasError has an answer only
    // after this line. An "ü" in Windows-1252 is the single byte FC, which UTF-8 never contains,
    // and so leads to the second decoder.
    const QString text = utf8(data);
    if (!utf8.hasError()) return text;
    QStringDecoder cp1252("windows-1252");
    // Not every Qt build offers this decoder. Latin-1 then differs only in the bytes 80 to 9F,
    // such as the euro sign at 80.
    return cp1252.isValid() ? QString(cp1252(data)) : QString::fromLatin1(data);
}

namespace {

// Marks the web and mail addresses of the document as links, as a link-aware rich edit shows them.
void markLinks(QTextDocument& document)
{
    // The last character may not be punctuation or a closing bracket, so the full stop of a
    // sentence stays outside the link. Mail addresses are found only with "mailto:" before them.
    static const QRegularExpression address(
        QStringLiteral(R"((?:https?://|ftp://|mailto:|www\.)[^\s<>"']+[^\s<>"'.,;:!?)\]])"),
        QRegularExpression::CaseInsensitiveOption);
    // The plain text has one character for each position of the document, so match offsets serve
    // as cursor positions. They stay valid through the loop because only formats change, not the
    // text.
    const QString text = document.toPlainText();
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString target = m.captured();
        // The target needs a scheme to be opened as a web address; the shown text stays as it was.
        if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            target.prepend(QStringLiteral("http://"));
        QTextCursor cursor(&document);
        cursor.setPosition(m.capturedStart());
        cursor.setPosition(m.capturedEnd(), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(target);
        format.setForeground(Qt::blue);
        format.setFontUnderline(true);
        // Merging keeps the font and size the text already has.
        cursor.mergeCharFormat(format);
    }
}

} // namespace

TFOUpdateInfo::TFOUpdateInfo(QWidget* owner) : TFOVater(owner, QStringLiteral("FOUpdateInfo"))
{
    setObjectName(QStringLiteral("FOUpdateInfo"));
    setWindowTitle(QStringLiteral("Update Information"));
    // Makes it a window of its own even with an owner; a plain child widget would be drawn inside
    // its parent.
    setWindowFlag(Qt::Window);
    SetFormStorageActive(true);

    auto* main = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    LblMessage = new QLabel(top);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage->setWordWrap(true);
    QFont bold = LblMessage->font();
    bold.setBold(true);
    LblMessage->setFont(bold);
    topLayout->addWidget(LblMessage);
    main->addWidget(top);

    ZPRichEdit = new TZPRichEdit(this);
    ZPRichEdit->setObjectName(QStringLiteral("ZPRichEdit"));
    ZPRichEdit->setReadOnly(true);
    main->addWidget(ZPRichEdit, 1);
    MEMessage = new QTextBrowser(this);
    MEMessage->setObjectName(QStringLiteral("MEMessage"));
    // The browser must not follow links itself, or the target would replace the text. It still
    // reports the click, which goes to MEMessageURLClick.
    MEMessage->setOpenLinks(false);
    MEMessage->setOpenExternalLinks(false);
    MEMessage->hide();
    main->addWidget(MEMessage, 1);

    auto* bottom = new QHBoxLayout;
    CBInfo = new QCheckBox(QStringLiteral("Über diese Updates nicht mehr informieren"), this);
    CBInfo->setObjectName(QStringLiteral("CBInfo"));
    bottom->addWidget(CBInfo);
    bottom->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("Updates jetzt installieren"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnEsc = new QPushButton(QStringLiteral("Nicht installieren"), this);
    BtnEsc->setObjectName(QStringLiteral("BtnEsc"));
    bottom->addWidget(BtnOK);
    bottom->addWidget(BtnEsc);
    main->addLayout(bottom);

    connect(BtnOK, &QPushButton::clicked, this, [this] { finish(mrOk); });
    connect(BtnEsc, &QPushButton::clicked, this, [this] { finish(mrCancel); });
    connect(MEMessage, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { MEMessageURLClick(url); });
    resize(640, 480);
}

TFOUpdateInfo::~TFOUpdateInfo() = default;

void TFOUpdateInfo::ClearText()
{
    // Empties only the collected texts; LoadRtf clears its own view.
    ZPRichEdit->clear();
}

void TFOUpdateInfo::AddText(const QString& Text)
{
    if (!Text.isEmpty()) {
        // The new text is read into a document of its own and appended as a fragment, so that each
        // keeps its formatting and nothing passes through the user's clipboard.
        QTextEdit reader;
        SetRichEditText(&reader, Text);
        QTextDocument* shown = ZPRichEdit->document();
        QTextCursor cursor(shown);
        cursor.movePosition(QTextCursor::End);
        // The first text gets no new paragraph, which would leave an empty line on top.
        if (!shown->isEmpty()) cursor.insertBlock();
        cursor.insertFragment(QTextDocumentFragment(reader.document()));
        // Back to the top, so that reading begins with the first text and not with the one just
        // added.
        ZPRichEdit->moveCursor(QTextCursor::Start);
    }
    ZPRichEdit->show();
    MEMessage->hide();
}

void TFOUpdateInfo::LoadRtf(const QByteArray& Blob)
{
    MEMessage->clear();
    const QString text = UpdatePackageText(Blob);
    if (IsRtfText(text))
        ReadRtfDocument(text, *MEMessage->document());
    else
        MEMessage->setPlainText(text);
    // Links are marked last, since filling the document would discard formats set earlier.
    markLinks(*MEMessage->document());
    MEMessage->moveCursor(QTextCursor::Start);
    MEMessage->show();
    ZPRichEdit->hide();
}

void TFOUpdateInfo::MEMessageURLClick(const QUrl& Url)
{
    ShellOpenFile(Url.toString(), QStringList());
}

int TFOUpdateInfo::ShowModal()
{
    // 0 means no answer yet; without the reset, closing the window would return the answer of the
    // previous showing.
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    show();
    raise();
    // If the window is already hidden again at this point, nothing would be left to quit the loop
    // and it would run forever.
    if (isVisible()) loop.exec();
    // The loop is a local object, so the pointer must not outlive it: a later finish or closeEvent
    // would call into a destroyed loop.
    m_loop = nullptr;
    if (m_modalResult == 0) m_modalResult = mrCancel;
    return m_modalResult;
}

void TFOUpdateInfo::finish(int result)
{
    m_modalResult = result;
    // The placement is stored while the window is still shown.
    SavePlacement();
    hide();
    if (m_loop) m_loop->quit();
}

void TFOUpdateInfo::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BtnOK->click();
        return;
    case Qt::Key_Escape:
        // With the cancel button hidden, Escape is swallowed: the window stays open and the base
        // class does not see the key.
        if (BtnEsc->isVisible()) BtnEsc->click();
        return;
    default:
        TFOVater::keyPressEvent(event);
    }
}

void TFOUpdateInfo::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    event->accept();
    // Closing by the window frame counts as cancel, but an answer already given is kept.
    if (m_modalResult == 0) m_modalResult = mrCancel;
    if (m_loop) m_loop->quit();
}
