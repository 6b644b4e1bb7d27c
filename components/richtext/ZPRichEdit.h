#pragma once

#include "components/controls/ZPCustomBox.h"
#include "components/edits/ZPDBMemo.h"

#include <QFont>
#include <QTextEdit>
#include <memory>

// The rich-text controls. TZPRichEdit is the plain rich edit the document editors use; TZPDBRichEdit
// shows a memo field that holds either plain text or RTF: a value that begins with "{\rtf" is shown
// formatted, any other in plain-text mode. The field is written back in the mode the control is in, so
// a field holds RTF once anything in it was formatted, and plain text again after ConvertToPlainText.

class TZPRichEdit : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPRichEdit)

public:
    explicit TZPRichEdit(QWidget* parent = nullptr);
    ~TZPRichEdit() override;

    // In plain-text mode the control's text is handed on as plain text, otherwise as RTF.
    bool PlainText() const { return m_plainText; }
    void SetPlainText(bool on) { m_plainText = on; }

private:
    bool m_plainText = false;
};

// Loads the text (RTF when it begins as RTF, else plain text) and clears the modified flag; an empty
// text changes nothing.
void SetRichEditText(QTextEdit* edit, const QString& text);
// The content as RTF.
QString GetRichEditText(const QTextEdit* edit);

class TZPDBRichEdit : public TZPRichEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBRichEdit)

public:
    explicit TZPDBRichEdit(QWidget* parent = nullptr);
    ~TZPDBRichEdit() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    TZPFieldDataLink& DataLink() const { return *m_link; }

    QString Kategorie() const { return m_kategorie; }
    void SetKategorie(const QString& kategorie) { m_kategorie = kategorie; }

    // Puts the data set into edit (keeping the cursor) when it neither edits nor inserts, then replaces
    // the selection by the text.
    void InsertAtCursor(const QString& text);
    // Rewrites the field without formatting: the text with a blank appended, in plain-text mode.
    void ConvertToPlainText();
    // Puts the data set into edit when it neither edits nor inserts, keeping the selection; false
    // when it cannot edit.
    bool EditKeepingSelection();
    // Writes the control's text into the field.
    void UpdateField();

    // The control's font as it was when the control was first made ready to show; plain values are
    // shown in it.
    QFont CreatedFont() const;

    TTextInsertEvent OnTextInsert;
    TTextStoreEvent OnStoreText;
    TKeyExitEvent OnKeyExit;
    ZPNotifyEvent OnExit;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void DataChange();
    void EditingChange();
    void DoExit();
    bool OwnKeys(QKeyEvent* e);

    std::unique_ptr<TZPFieldDataLink> m_link;
    QString m_kategorie;
    QFont m_createdFont;
    bool m_fontTaken = false;
    bool m_loading = false;
    bool m_tabPressed = false;
    bool m_backward = false;
};
