#include "reports/engine/TFOFastScriptEditor.h"

#include "foundation/errors/MessageDlg.h"
#include "reports/engine/TDMFastScript.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

TPascalHighlighter::TPascalHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document),
      m_keywords(
          QStringLiteral("\\b(and|array|begin|case|const|div|do|downto|else|end|except|exit|finally|for|"
                         "function|if|in|mod|not|of|or|procedure|program|raise|repeat|shl|shr|then|to|"
                         "try|until|var|while|xor|on|break|continue)\\b"),
          QRegularExpression::CaseInsensitiveOption)
{
    m_keywordFormat.setFontWeight(QFont::Bold);
    m_keywordFormat.setForeground(QColor(0, 0, 128));
    m_stringFormat.setForeground(QColor(0, 0, 255));
    m_numberFormat.setForeground(QColor(0, 128, 0));
    m_commentFormat.setForeground(QColor(0, 128, 128));
    m_commentFormat.setFontItalic(true);
}

void TPascalHighlighter::highlightBlock(const QString& text)
{
    for (auto it = m_keywords.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_keywordFormat);
    }
    static const QRegularExpression numbers(QStringLiteral("\\b\\d+(\\.\\d+)?\\b|\\$[0-9A-Fa-f]+"));
    for (auto it = numbers.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        setFormat(int(m.capturedStart()), int(m.capturedLength()), m_numberFormat);
    }
    // strings and comments, left to right; block states: 1 inside { }, 2 inside (* *)
    int i = 0;
    const int n = int(text.size());
    int state = previousBlockState();
    auto closeComment = [&](int from, const QString& end) {
        const int stop = int(text.indexOf(end, from));
        const int to = stop < 0 ? n : stop + int(end.size());
        setFormat(from, to - from, m_commentFormat);
        return stop < 0 ? -1 : to;
    };
    if (state == 1 || state == 2) {
        const int to = closeComment(0, state == 1 ? QStringLiteral("}") : QStringLiteral("*)"));
        if (to < 0) {
            setCurrentBlockState(state);
            return;
        }
        i = to;
    }
    setCurrentBlockState(0);
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            int j = i + 1;
            while (j < n && text.at(j) != u'\'')
                ++j;
            setFormat(i, std::min(j + 1, n) - i, m_stringFormat);
            i = j + 1;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            setFormat(i, n - i, m_commentFormat);
            return;
        } else if (c == u'{' || (c == u'(' && i + 1 < n && text.at(i + 1) == u'*')) {
            const bool brace = c == u'{';
            const int to = closeComment(i, brace ? QStringLiteral("}") : QStringLiteral("*)"));
            if (to < 0) {
                setCurrentBlockState(brace ? 1 : 2);
                return;
            }
            i = to;
        } else {
            ++i;
        }
    }
}

TFOFastScriptEditor::TFOFastScriptEditor(TDMFastScript* module)
    : QWidget(nullptr), m_module(module), m_memo(new QPlainTextEdit(this)), m_tree(new QTreeWidget(this)),
      m_line(new QSpinBox(this)), m_column(new QSpinBox(this))
{
    setObjectName(QStringLiteral("FOFastScriptEditor"));
    setWindowTitle(QStringLiteral("Ruvexa Skript Editor"));
    m_memo->setObjectName(QStringLiteral("SynMemo"));
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    new TPascalHighlighter(m_memo->document());
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_line->setObjectName(QStringLiteral("EDZeile"));
    m_column->setObjectName(QStringLiteral("EDSpalte"));
    for (QSpinBox* field : {m_line, m_column})
        field->setRange(0, 1000000);

    auto* bar = new QHBoxLayout;
    auto button = [this, bar](const QString& caption, const char* name, auto slot) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Compile"), "BTCompile", [this]() { CompileScript(); });
    button(QStringLiteral("Run"), "BTRun", [this]() { RunScript(); });
    button(QStringLiteral("Laden"), "BTLaden", [this]() { LoadScript(); });
    button(QStringLiteral("Speichern"), "BTSpeichern", [this]() { SaveScript(); });
    bar->addWidget(m_line);
    bar->addWidget(m_column);
    button(QStringLiteral("Goto"), "BTGoto", [this]() { GotoPosition(); });
    bar->addStretch();

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_memo);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter);
    resize(900, 600);
    if (m_module) ShowScriptText(m_module->ScriptText());
}

TFOFastScriptEditor::~TFOFastScriptEditor() = default;

void TFOFastScriptEditor::ShowScriptText(const QString& text)
{
    if (m_memo->toPlainText() != text) m_memo->setPlainText(text);
}

void TFOFastScriptEditor::FillTree()
{
    m_tree->clear();
    if (!m_module || !m_module->Program()) return;
    const script::Program& program = *m_module->Program();
    auto branch = [this](const QString& caption) {
        auto* item = new QTreeWidgetItem(m_tree, {caption});
        return item;
    };
    QTreeWidgetItem* classes = branch(QStringLiteral("Classes"));
    for (const script::ClassInfo& c : program.classes())
        new QTreeWidgetItem(classes, {c.name + QStringLiteral(" (") + c.ancestor + u')'});
    QTreeWidgetItem* functions = branch(QStringLiteral("Functions"));
    for (const script::RoutineInfo& r : program.hostFunctions())
        new QTreeWidgetItem(functions, {r.declaration});
    for (const script::RoutineInfo& r : program.functions())
        new QTreeWidgetItem(functions, {r.declaration});
    QTreeWidgetItem* types = branch(QStringLiteral("Types"));
    for (const QString& t : program.types())
        new QTreeWidgetItem(types, {t});
    QTreeWidgetItem* variables = branch(QStringLiteral("Variables"));
    for (const script::VariableInfo& v : program.variables())
        new QTreeWidgetItem(variables, {v.name + QStringLiteral(": ") + v.typeName});
}

bool TFOFastScriptEditor::CompileScript()
{
    if (!m_module) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_module->SetScriptText(m_memo->toPlainText());
    const bool ok = m_module->Compile();
    QApplication::restoreOverrideCursor();
    if (ok) {
        FillTree();
        MessageDlg(QStringLiteral("Compilation successful !"), TMsgDlgType::Information, mbOK);
        return true;
    }
    const script::CompileError& error = m_module->LastCompileError();
    // the position text "line:column" of the error, as the number fields take it
    const QString position = QString::number(error.line) + u':' + QString::number(error.column);
    m_line->setValue(position.section(u':', 0, 0).toInt());
    m_column->setValue(position.section(u':', 1, 1).toInt());
    GotoPosition();
    MessageDlg(error.message + QStringLiteral("\r\nUnit: ") + error.unit, TMsgDlgType::Error, mbOK);
    return false;
}

void TFOFastScriptEditor::RunScript()
{
    if (m_module) m_module->Execute();
}

void TFOFastScriptEditor::LoadScript()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Ruvexa-Skript"), QString(),
                                                      QStringLiteral("*.pas"));
    if (file.isEmpty()) return;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) m_memo->setPlainText(TDMFastScript::DecodeScriptBytes(f.readAll()));
}

void TFOFastScriptEditor::SaveScript()
{
    if (m_module && m_module->TableNumber() >= 1) {
        if (IScriptStore* store = ScriptStore())
            store->SetScriptText(m_module->TableNumber(), m_memo->toPlainText());
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Ruvexa-Skript"), QString(),
                       QStringLiteral("Pascalscript (*.pas)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pas"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QSaveFile file(dialog.selectedFiles().constFirst());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(m_memo->toPlainText().toUtf8());
        file.commit();
    }
}

void TFOFastScriptEditor::GotoPosition()
{
    const int line = std::max(1, m_line->value());
    const int column = std::max(1, m_column->value());
    QTextBlock block = m_memo->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) block = m_memo->document()->lastBlock();
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(column - 1, int(block.length()) - 1));
    m_memo->setTextCursor(cursor);
    m_memo->setFocus();
}

void TFOFastScriptEditor::closeEvent(QCloseEvent* event)
{
    event->ignore();
    showMinimized();
}
