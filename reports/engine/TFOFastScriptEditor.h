#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TDMFastScript;

// Keywords, strings, numbers and the three comment forms of the Pascal-syntax scripts.
class TPascalHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit TPascalHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QRegularExpression m_keywords;
    QTextCharFormat m_keywordFormat;
    QTextCharFormat m_stringFormat;
    QTextCharFormat m_numberFormat;
    QTextCharFormat m_commentFormat;
};

// Edits and tests the script of one module: the text with Pascal highlighting, the tree of what the
// script can use, compile, run, load, save and go to a position. Lives as long as its module; closing
// only minimises it.
class TFOFastScriptEditor : public QWidget
{
    Q_OBJECT

public:
    explicit TFOFastScriptEditor(TDMFastScript* module);
    ~TFOFastScriptEditor() override;

    void ShowScriptText(const QString& text);
    bool CompileScript();
    void RunScript();
    void LoadScript();
    void SaveScript();
    void GotoPosition();

    QPlainTextEdit* Memo() const { return m_memo; }
    QTreeWidget* Tree() const { return m_tree; }
    QSpinBox* LineField() const { return m_line; }
    QSpinBox* ColumnField() const { return m_column; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillTree();

    TDMFastScript* m_module;
    QPlainTextEdit* m_memo;
    QTreeWidget* m_tree;
    QSpinBox* m_line;
    QSpinBox* m_column;
};
