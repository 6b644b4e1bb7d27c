#pragma once

#include "components/controls/ZPCustomBox.h"

#include <QPlainTextEdit>
#include <memory>

// The multi-line text controls. Besides the mandatory colour and the keypad Enter (which moves on like
// Tab; the main Enter adds a line), a memo carries a text-block category (Kategorie): F11 asks the
// window for a stored text block of that category (OnTextInsert) and inserts it in place of the
// selection, Ctrl+F11 offers the memo's text to be stored as a text block (OnStoreText). Ctrl+D types
// today's date and Ctrl+Z the time of day, each followed by a blank.
//
// The data-aware memos show their field's text and write it back when they are left (and when the
// data set posts); typing puts the data set into edit. Line breaks reach the field as CR LF.

namespace data {
class DataSource;
class Field;
} // namespace data
class TZPFieldDataLink;
class TZPStringFieldDataLink;

// (Kategorie, Text, Insert): set Insert and Text to have a text inserted.
using TTextInsertEvent = std::function<void(const QString& kategorie, QString& text, bool& insert)>;
using TTextStoreEvent = std::function<void(const QString& kategorie, const QString& text)>;

class TZPMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMemo)

public:
    explicit TZPMemo(QWidget* parent = nullptr);
    ~TZPMemo() override;

    QString Text() const { return toPlainText(); }
    void SetText(const QString& text);

    QString Kategorie() const { return m_kategorie; }
    void SetKategorie(const QString& kategorie) { m_kategorie = kategorie; }
    bool Mandatory() const { return m_rule.Mandatory(); }
    void SetMandatory(bool on);
    QColor ColorMandatory() const { return m_rule.ColorMandatory(); }
    void SetColorMandatory(const QColor& color) { m_rule.SetColorMandatory(color); }
    QColor Color() const { return m_rule.NormalColor(*this); }
    void SetColor(const QColor& color);
    void UpdateMandatoryColor();

    // F11: asks OnTextInsert for a text block and inserts it.
    void InsertTextBlock();
    // Replaces the selection by the text and puts the caret at the end of the memo.
    virtual void InsertText(const QString& text);
    // Ctrl+F11: hands a non-empty text to OnStoreText; the memo's text stays as it was.
    void StoreTextBlock();

    TTextInsertEvent OnTextInsert;
    TTextStoreEvent OnStoreText;
    ZPNotifyEvent OnChange;
    ZPNotifyEvent OnExit;
    TKeyExitEvent OnKeyExit;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

    // Leaving the memo (or the exit notification): OnExit, then OnKeyExit after Tab or Shift+Tab.
    virtual void DoExit();
    // After every change of the text: the mandatory rule, then OnChange.
    virtual void Change();
    // The memo's own keys (F11, Ctrl+F11, and Ctrl+D and Ctrl+Z where DateTimeKeys); true when done.
    bool MemoKeys(QKeyEvent* e);
    virtual bool DateTimeKeys() const { return true; }
    bool GuardExitStep(const std::function<void()>& step);

private:
    ZPMandatoryRule m_rule;
    QString m_kategorie;
    bool m_tabPressed = false;
    int m_exitDirection = 0;
};

// The data-aware memo. On a blob field (memo columns) the text is loaded at once with AutoDisplay on;
// with it off the memo shows the field's label in brackets until it is double-clicked or Enter is
// pressed.
class TZPDBMemo : public TZPMemo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBMemo)

public:
    explicit TZPDBMemo(QWidget* parent = nullptr);
    ~TZPDBMemo() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    data::Field* Field() const;
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    bool AutoDisplay() const { return m_autoDisplay; }
    // Turning it on loads the text at once.
    void SetAutoDisplay(bool on);
    // The memo holds the field's text (not the bracketed label).
    bool Loaded() const { return m_loaded; }
    virtual void LoadFromField();
    TZPFieldDataLink& DataLink() const { return *m_link; }

    // Puts the data set into edit first; nothing happens when it cannot edit.
    void InsertText(const QString& text) override;

protected:
    TZPDBMemo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);

    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void DoExit() override;
    void Change() override;
    void DataChange();
    void UpdateData();

private:
    void Bind();
    void EditingChange();
    void ShowText(const QString& text);

    std::unique_ptr<TZPFieldDataLink> m_link;
    bool m_autoDisplay = true;
    bool m_loaded = false;
    bool m_focused = false;
    bool m_loading = false;
};

// The memo bound to one named value (StringFieldName) of the string-field list in a text field; it has
// F11 and Ctrl+F11 but not Ctrl+D and Ctrl+Z.
class TZPSFMemo : public TZPDBMemo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFMemo)

public:
    explicit TZPSFMemo(QWidget* parent = nullptr);
    ~TZPSFMemo() override;

    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);

protected:
    bool DateTimeKeys() const override { return false; }

private:
    TZPStringFieldDataLink* m_sfLink;
};
