#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class TZPAppStorage;
class TZPFormStorage;

// Root of all windows of the program. It keeps the window's placement per user (key
// "Ruvexa\FormStorage\" + the window's object name, in the user's branch), remembers the last scale
// factor and knows when its construction is over.
//
// Construction ends with AfterConstruction, which the creator calls once the most derived constructor
// has run (CreateForm does both); descendants extend it and call the inherited one first.
class TFOVater : public QWidget
{
    Q_OBJECT

public:
    explicit TFOVater(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOVater"));
    ~TFOVater() override;

    template <class T, class... A> static T* CreateForm(A&&... args)
    {
        T* form = new T(std::forward<A>(args)...);
        form->AfterConstruction();
        return form;
    }

    virtual void AfterConstruction();
    bool Constructed() const { return m_constructed; }

    // Empty; the main window calls it with 116 after it put an existing module under a new window.
    virtual void DoWindowEvent(int Code);

    // The named object owned by the window, else the first found in the owned panels and frames
    // (searched recursively); nullptr when nowhere.
    QObject* FindComponentDeep(const QString& Name) const;

    void ScaleForm(int M, int D);
    double ScaleFactor() const { return m_scaleFactor; }

    // Placement storage: off on the root window, switched on by descendants.
    bool FormStorageActive() const { return m_storageActive; }
    void SetFormStorageActive(bool on) { m_storageActive = on; }
    // The window's storage (its stored properties are set by the descendants), under the message
    // module's app storage.
    TZPFormStorage* FormStorage() const { return m_formStorage; }
    // "Ruvexa\FormStorage\<name>" (the name with which the storage was set up).
    QString FormStoragePath() const;
    // Stores nothing before the placement was restored once (the first show restores it).
    void SavePlacement();
    // False when nothing was stored under the window's name.
    bool RestorePlacement();
    // The size of a window shown for the first time without a stored placement or a size of its own:
    // what its content asks for, within the screen's free area less the room its frame will take.
    QSize DefaultSize() const;
    static constexpr QSize kFrameReserve{16, 40};
    // The window this one serves (the data window whose record it works on): shown for the first time
    // without a stored placement, the window goes beside it (PlaceBeside).
    void SetAnchorWindow(QWidget* Anchor) { m_anchor = Anchor; }
    QWidget* AnchorWindow() const { return m_anchor; }

    // Text blocks. The stored text of [Category, Title] from the text-block loader on the bus; empty
    // when none answers.
    QString LoadStoredText(const QString& Category, const QString& Title);
    // Hands [Category, Title, Text] to the text-block loader, which stores it.
    void StoreText(const QString& Category, const QString& Title, const QString& Text);
    // The handlers of the memos with a text-block category (F11 and Ctrl+F11 in the memo): the picker
    // on the bus answers with the text to insert, or takes a text to store.
    void OnMemoTextInsert(const QString& Kategorie, QString& Text, bool& Insert);
    void OnMemoTextStore(const QString& Kategorie, const QString& Text);
    // Gives every memo of the window that has a category and no text-block handlers of its own the
    // two handlers above; runs at the end of the construction, and again for memos added later.
    void AttachMemoTextHandlers();

    // The window lost the activation: an active data-aware memo, rich edit or box writes its pending
    // input to its field, as when it is left.
    virtual void FormDeactivate();

    // Shown for the first time, the window first has its layouts measure its content afresh.
    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A window restored minimised comes back in its normal state.
    virtual void FormStorageAfterRestorePlacement();

private:
    TZPAppStorage* formStorage() const;
    // The room the window manager's frame takes around the window.
    QSize frameReserve() const;

    TZPFormStorage* m_formStorage = nullptr;
    QPointer<QWidget> m_anchor;
    double m_scaleFactor = 1.0;
    bool m_constructed = false;
    bool m_storageActive = false;
    bool m_restored = false;
};
