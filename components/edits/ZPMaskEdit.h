#pragma once

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPDBComponent.h"
#include "components/edits/EditMaskEngine.h"
#include "foundation/errors/ERuVexaError.h"

#include <QPointer>

// The masked edit and the index edits that edit the parts of one delimited text column.
//
// TZPMaskEdit shows its text through an EditMask (see EditMaskEngine): it holds the edit text (every
// position of the mask) and hands out the value as Text. Leaving it validates the text: a text that
// misses a required character raises EDBEditError "Ungültiger Eingabewert"; OnValidate may then turn
// a text the mask accepts into an invalid one. A disabled edit shows ColorOnDisabled.
//
// TZPMaskSource holds the whole text of a column delimited by FieldDelimiter and hands part n to the
// first TZPDBIndexEdit registered with FieldIndex n; leaving an index edit while the data set edits
// puts its part back into the whole text. Escape in an index edit hands every part out again.

// A text the mask (or the validation event) refuses.
class EDBEditError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// The text, the edit's FieldIndex and the verdict so far (may be turned to false).
using TValidateEvent = std::function<void(QObject* sender, const QString& value, int fieldIndex, bool& ok)>;
// The text of an index edit before it is written back; may be changed.
using TMaskUpdateEvent = std::function<void(QObject* sender, QString& text)>;

namespace zpmask {
// The masked typing of a line edit that shows the edit text of the mask: typed characters, Backspace,
// Delete, cut, paste and undo. True when the key was handled (swallowed); refused characters beep.
bool HandleKey(QLineEdit& edit, const EditMaskEngine& mask, QKeyEvent* e);
} // namespace zpmask

class TZPMaskEdit : public TZPCustomEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMaskEdit)

public:
    explicit TZPMaskEdit(QWidget* parent = nullptr);
    ~TZPMaskEdit() override;

    QString EditMask() const { return m_mask.Mask(); }
    // Keeps the value: the text is shown anew through the new mask.
    void SetEditMask(const QString& mask);
    const EditMaskEngine& MaskEngine() const { return m_mask; }
    // The value (without blanks, with or without literals as the mask says).
    QString Text() const;
    void SetText(const QString& value);
    // What the edit shows.
    QString EditText() const { return text(); }
    int FieldIndex() const { return m_fieldIndex; }
    virtual void SetFieldIndex(int index);
    QColor ColorOnDisabled() const { return m_colorOnDisabled; }
    void SetColorOnDisabled(const QColor& color);
    bool IsMasked() const { return m_mask.IsMasked(); }

    // The mask's check, then OnValidate; raises EDBEditError "Ungültiger Eingabewert".
    virtual void Validate();
    // Shows the value of the last SetText again (the masked edit's undo).
    virtual void Reset();

    TValidateEvent OnValidate;

protected:
    // The user changed the text since it was last set.
    bool TextModified() const { return m_modified; }
    void SetTextModified(bool on) { m_modified = on; }
    bool KeyDown(QKeyEvent* e) override;
    void DoExit() override;
    void Change() override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    EditMaskEngine m_mask;
    int m_fieldIndex = 0;
    QColor m_colorOnDisabled;
    QColor m_normalColor;
    QString m_shownValue; // the value the edit showed last when it was set
    bool m_modified = false;
    bool m_loading = false;
};

class TZPDBIndexEdit;

// Hands the parts of one delimited text column to a row of index edits.
class TZPMaskSource : public TZPDBComponent
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMaskSource)

public:
    explicit TZPMaskSource(QObject* parent = nullptr);
    ~TZPMaskSource() override;

    QChar FieldDelimiter() const { return m_delimiter; }
    void SetFieldDelimiter(QChar c) { m_delimiter = c; }
    // The largest FieldIndex of the registered edits.
    int PartCount() const { return m_partCount; }
    const QString& WholeText() const { return m_whole; }
    QList<TZPDBIndexEdit*> Edits() const;

    // Hands every part out again.
    void Reset();
    // Puts a part into the whole text and that into the field (while the data set edits).
    void WritePart(int index, const QString& text);

protected:
    void LinkDataChange() override;
    void LinkUpdateData() override;

private:
    friend class TZPDBIndexEdit;
    void Register(TZPDBIndexEdit* edit);
    void Unregister(TZPDBIndexEdit* edit);
    void UpdateCount();
    void ShowParts();

    QChar m_delimiter = u'+';
    QString m_whole;
    QList<QPointer<TZPDBIndexEdit>> m_edits;
    int m_partCount = 0;
    QStringList m_handedOut; // index n - 1 holds the text last handed out for part n
    bool m_reset = false;
    bool m_dirty = false;
};

class TZPDBIndexEdit : public TZPMaskEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBIndexEdit)

public:
    explicit TZPDBIndexEdit(QWidget* parent = nullptr);
    ~TZPDBIndexEdit() override;

    TZPMaskSource* MaskSource() const { return m_source; }
    // Leaves the old source, clears the text, registers with the new one.
    void SetMaskSource(TZPMaskSource* source);
    void SetFieldIndex(int index) override;
    void Reset() override;

    TMaskUpdateEvent BeforeUpdate;

protected:
    bool KeyDown(QKeyEvent* e) override;
    void DoExit() override;

private:
    friend class TZPMaskSource;
    QPointer<TZPMaskSource> m_source;
};
