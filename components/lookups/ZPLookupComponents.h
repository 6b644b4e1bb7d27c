#pragma once
// The boxes with a drop-down part: the combo boxes with their own item list, the time combos, and the
// lookup edits that offer the records of a lookup data set in a drop-down grid and may add typed values
// to it. All are button boxes (an inner edit that keeps the focus, and a button with the combo arrow);
// the drop-down window is a frameless top-level window owned by the box, shown without taking the focus
// (the inner edit receives the keys while the list is open) until the user clicks into it.
//
// Completion while typing: a key that types a search character other than the blank (IsSearchChar)
// makes the next change of the text search for it; a hit replaces the text by the found value with the
// completed part selected, a miss paints the text area in ColorOnNew (aqua). The combo boxes search the
// beginning of their items; the lookups search the lookup field, and after Backspace or Delete the
// whole text.
//
// Events are single handlers like those of the other ZP controls. OnEnter runs first when the box gets
// the focus; OnExit runs in the box's base leaving, after a lookup's own leaving steps (insert, MustFind)
// and before a data-aware box writes its field on leaving.
// Errors of the data sets while keys are handled or the box is left are shown through
// ShowZPControlError; a box that cannot be left that way keeps the focus and its text.
#include "components/controls/ZPCustomBox.h"
#include "components/grids/ZPDBGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>

class TZPFieldDataLink;
class TZPStringFieldDataLink;
class TZPCustomListBox;
class QFrame;

// Placement of the drop-down window relative to its box.
enum class TZPGridAlign
{
    galNone,
    galFit,
    galLeft,
    galRight,
    galBottom,
    galTop,
    galRightBottom,
    galLeftBottom,
    galRightTop,
    galLeftTop
};

// The drop-down window's rectangle on the screen. boxOrigin is the screen position of the box's client
// origin, boxSize its size; screen the screen's rectangle; dropDownWidth/-Height the box's settings.
// fitWidth is the box's remembered width for galFit (0: none yet; then the drop-down width is
// remembered). The window starts below the box; galTop and the two top alignments put it above.
QRect PlaceDropDown(const QPoint& boxOrigin, const QSize& boxSize, const QRect& screen, TZPGridAlign align,
                    int dropDownWidth, int dropDownHeight, int& fitWidth);

// The time combo's items for the hours listFrom..listTo: each full hour ("08:00"), followed by the half
// hour ("08:30") while the hour is below rangeTo.
QStringList TimeComboItems(int listFrom, int listTo, int rangeTo);

// The time combo's key filter: Backspace, digits and ":" pass, ",", "-" and "." become ":", every other
// character is swallowed (a null character).
QChar TimeComboKey(QChar key);

// The time combo's text on leaving: "830" becomes "08:30" and "12:" "12:00"; a text of five or more
// characters stays when its first two are an hour up to 23 and its fourth and fifth a minute below 60;
// everything else (four characters or fewer, a wrong hour or minute, no number) becomes empty.
QString NormalizeTime(const QString& text);

// One column of a lookup's drop-down grid.
struct TLookupColumn
{
    QString Field;
    int Width = 0;
    bool IsLookupField = false; // shown in the selected font colour
};

// The columns of `ColumnStrings` ("NUMMER;40", one line per column): blank lines and lines without ";"
// or with an empty field or width add nothing; a width that is no number raises ERuVexaError "Wrong
// Field Definition". The column of the lookup field (compared without case) is marked.
QList<TLookupColumn> ParseColumnStrings(const QStringList& lines, const QString& lookupField);

// A character the searches take: letters and digits (umlauts included), the blank to "&", "(" to
// "/", ":", ";", "?" and "§". A typed blank completes nothing, but the open list's type-ahead takes it.
bool IsSearchChar(QChar c);

// The drop-down grid of the lookup edits: the lookup data set's records in the lookup's columns.
// With DeleteEnabled the Delete key deletes the current lookup record (as Ctrl+Delete does in a grid;
// the question "Datensatz löschen?" only when ConfirmDelete is on); without it Ctrl+Delete is dropped.
class TZPLookupGrid : public TZPXDBGrid
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPLookupGrid)

public:
    explicit TZPLookupGrid(QWidget* parent = nullptr);
    ~TZPLookupGrid() override;

    bool DeleteEnabled() const { return m_deleteEnabled; }
    void SetDeleteEnabled(bool on) { m_deleteEnabled = on; }
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool on) { m_confirmDelete = on; }

    // A character typed in the grid (the lookup's type-ahead).
    std::function<void(QChar c)> OnTypeAhead;
    // Enter and Escape in the grid (the box's list keys); Delete is the grid's own.
    std::function<void(int key)> OnListKey;
    std::function<void()> OnCellClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DeleteCurrentRecord();

    bool m_deleteEnabled = true;
    bool m_confirmDelete = false;
};

enum class TComboStyle
{
    csDropDown,
    csSimple,
    csDropDownList
};

using TZPKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
using TZPKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// The common base of the boxes with a drop-down part: the drop-down window, its placement, completion
// and the keyboard.
class TZPComboButtonBox : public TZPButtonBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPComboButtonBox)

public:
    explicit TZPComboButtonBox(QWidget* parent = nullptr);
    ~TZPComboButtonBox() override;

    // 0 until the box is first shown, then the box's width; never narrower than the box.
    int DropDownWidth() const { return m_dropDownWidth; }
    void SetDropDownWidth(int width) { m_dropDownWidth = width; }
    int DropDownHeight() const { return m_dropDownHeight; }
    void SetDropDownHeight(int height);
    int DropDownCount() const { return m_dropDownCount; }
    void SetDropDownCount(int count);
    // Row height of the list (values below 1 count as 1); writing it recomputes DropDownCount.
    virtual int GetItemHeight();
    virtual void SetItemHeight(int height);
    TZPGridAlign DropDownAlign() const { return m_dropDownAlign; }
    void SetDropDownAlign(TZPGridAlign align) { m_dropDownAlign = align; }
    bool DropDownOnArrow() const { return m_dropDownOnArrow; }
    void SetDropDownOnArrow(bool on) { m_dropDownOnArrow = on; }
    data::LocateOptions LocateOptions() const { return m_locateOptions; }
    void SetLocateOptions(data::LocateOptions options);
    int MinSearch() const { return m_minSearch; }
    void SetMinSearch(int length) { m_minSearch = length; }
    // Every style is stored as csDropDown.
    TComboStyle Style() const { return TComboStyle::csDropDown; }
    void SetStyle(TComboStyle) {}
    QColor ColorGrid() const { return m_colorGrid; }
    void SetColorGrid(const QColor& color);
    QColor ColorOnNew() const { return m_colorOnNew; }
    void SetColorOnNew(const QColor& color) { m_colorOnNew = color; }

    bool DroppedDown() const { return m_droppedDown; }
    bool HasFocus() const { return m_hasFocus; }
    // The user typed or picked a text since the box got the focus.
    bool UserChanged() const { return m_userChanged; }
    QString LastCompletion() const { return m_lastCompletion; }
    int FitWidth() const { return m_fitWidth; }
    // The drop-down window (created with the box, hidden until needed).
    QFrame* DropDownWindow() const { return m_dropDownWindow; }

    virtual void CloseUp(bool accept);
    virtual void DropDown();
    virtual bool Locate(const QString& text) = 0;
    virtual void DeleteItem();
    virtual QString GetSelectedText() = 0;

    ZPNotifyEvent OnDropDown;
    ZPNotifyEvent OnCloseUp;
    ZPNotifyEvent OnEnter;
    ZPNotifyEvent OnExit;
    // The box's own key handling; a key set to 0 (a null character) is swallowed.
    TZPKeyEvent OnKeyDown;
    TZPKeyEvent OnKeyUp;
    TZPKeyPressEvent OnKeyPress;

protected:
    void ButtonClick(QObject* sender) override;
    void Change(QObject* sender) override;
    void TextEdited(QObject* sender) override;
    // The inner edit's key events; a key set to 0 (a null character) is swallowed.
    virtual void EditKeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void EditKeyPress(QChar& key);
    virtual void EditKeyUp(int& key, Qt::KeyboardModifiers shift);
    // The box gets and loses the focus.
    virtual void DoEnter();
    virtual void DoExit();
    // Keys typed in the open list or grid: Enter accepts, Escape hides, Delete deletes the item.
    virtual void ListKeyDown(int key);
    // A character typed in the open list.
    virtual void ListKeyPress(QChar key) = 0;
    // The window is created: the list takes its colours.
    virtual void DropDownCreated() {}
    // Finishes the input without leaving (a data-aware box writes its field).
    virtual void WriteInput() {}

    void AutoComplete(const QString& text, bool colour);
    // After a change of the text: when the last key typed a search character, the completion runs.
    void CompleteTyped();
    // Places the window, shows it and marks the box dropped down; false when the button is hidden.
    bool ShowDropDown();
    void SetTextAreaColor(const QColor& color);
    void SelectAllText();
    void SetDroppedDown(bool on) { m_droppedDown = on; }
    void SetHasFocus(bool on) { m_hasFocus = on; }
    void SetUserChanged(bool on) { m_userChanged = on; }
    void SetLastCompletion(const QString& text) { m_lastCompletion = text; }
    void SetFitWidth(int width) { m_fitWidth = width; }
    bool Typed() const { return m_typed; }
    void SetTyped(bool on) { m_typed = on; }
    data::LocateOptions CurrentLocateOptions() const { return m_currentLocateOptions; }
    void SetCurrentLocateOptions(data::LocateOptions options) { m_currentLocateOptions = options; }
    QString& TypeAhead() { return m_typeAhead; }
    int StoredItemHeight() const { return m_itemHeight; }
    void StoreItemHeight(int height);
    // Runs a step of a key or focus handler; an error is shown and false returned.
    bool Guarded(const std::function<void()>& step);
    // Runs a step of the leaving; on an error the box keeps the focus and the message is shown.
    bool GuardedExit(const std::function<void()>& step);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool EditKeyEvent(QKeyEvent* e);

    QFrame* m_dropDownWindow = nullptr;
    int m_dropDownWidth = 0;
    int m_dropDownHeight = 250;
    int m_dropDownCount = 19;
    int m_itemHeight = 13;
    TZPGridAlign m_dropDownAlign = TZPGridAlign::galFit;
    bool m_dropDownOnArrow = true;
    data::LocateOptions m_locateOptions = data::loCaseInsensitive | data::loPartialKey;
    data::LocateOptions m_currentLocateOptions = data::loCaseInsensitive | data::loPartialKey;
    int m_minSearch = 0;
    QColor m_colorGrid = QColor(0xF0, 0xFB, 0xFF);
    QColor m_colorOnNew = QColor(0x00, 0xFF, 0xFF);
    bool m_droppedDown = false;
    bool m_hasFocus = false;
    bool m_userChanged = false;
    bool m_typed = false;
    QString m_lastCompletion;
    QString m_typeAhead;
    int m_fitWidth = 0;
};

using TGridKeyDeleteEvent = std::function<void(QObject* sender, int index, const QString& item)>;

// The combo box with its own item list.
class TZPComboBox : public TZPComboButtonBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPComboBox)

public:
    explicit TZPComboBox(QWidget* parent = nullptr);
    ~TZPComboBox() override;

    QStringList Items() const;
    void SetItems(const QStringList& items);
    int GetItemIndex() const;
    void SetItemIndex(int index);
    bool LocateText(const QString& text) { return Locate(text); }
    bool MustFind() const { return m_mustFind; }
    void SetMustFind(bool on) { m_mustFind = on; }
    // Stored only.
    bool Required() const { return m_required; }
    void SetRequired(bool on) { m_required = on; }
    bool DeleteEnable() const { return m_deleteEnable; }
    void SetDeleteEnable(bool on) { m_deleteEnable = on; }
    QColor ColorSelectedFont() const { return m_colorSelectedFont; }
    void SetColorSelectedFont(const QColor& color);
    TZPCustomListBox* List() const { return m_list; }

    void DropDown() override;
    bool Locate(const QString& text) override;
    void DeleteItem() override;
    QString GetSelectedText() override;

    TGridKeyDeleteEvent OnGridKeyDelete;

    int GetItemHeight() override;
    void SetItemHeight(int height) override;

    // Never narrower than its longest item with the button beside it: a chosen item shows whole.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void EditKeyPress(QChar& key) override;
    void DoExit() override;
    void ListKeyPress(QChar key) override;
    void DropDownCreated() override;
    // Applies the row height to the list's items.
    void ApplyItemHeight();

private:
    TZPCustomListBox* m_list = nullptr;
    bool m_mustFind = false;
    bool m_required = false;
    bool m_deleteEnable = false;
    QColor m_colorSelectedFont = QColor(Qt::red);
};

// The combo for times of day: half hours in the working range, full hours outside; typed digits are
// turned into "hh:mm".
class TZPTimeComboBox : public TZPComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPTimeComboBox)

public:
    explicit TZPTimeComboBox(QWidget* parent = nullptr);
    ~TZPTimeComboBox() override;

    int RangeFrom() const { return m_rangeFrom; }
    void SetRangeFrom(int hour);
    int RangeTo() const { return m_rangeTo; }
    void SetRangeTo(int hour);

    // 00:00 for an empty or wrong text.
    QTime GetTime() const;
    void SetTime(const QTime& time);
    int GetTimeHHMM() const;
    // Raises EConvertError for a number that is no time of day.
    void SetTimeHHMM(int hhmm);

    void DropDown() override;
    void CloseUp(bool accept) override;

protected:
    void EditKeyPress(QChar& key) override;
    void Change(QObject* sender) override;
    void DoExit() override;
    void BuildItems();

private:
    int m_rangeFrom = 6;
    int m_rangeTo = 20;
    int m_listFrom = 0;
    int m_listTo = 23;
    bool m_inRules = false;
};

// The binding of a data-aware box to its field: the link, the write-back and the text shown.
class ZPBoxDataBinding
{
public:
    ZPBoxDataBinding(TZPComboButtonBox& box, std::unique_ptr<TZPFieldDataLink> link);
    ~ZPBoxDataBinding();
    ZPBoxDataBinding(const ZPBoxDataBinding&) = delete;
    ZPBoxDataBinding& operator=(const ZPBoxDataBinding&) = delete;

    TZPFieldDataLink& Link() const { return *m_link; }
    // The box's text of the field's value, and the write of a text.
    std::function<QString()> ReadText;
    std::function<void(const QString& text)> WriteText;

    // The record changed: the text := the field's text (empty without a field).
    void DataChange();
    // The record asks for the text: written when the link can edit.
    void UpdateData();
    // A key was pressed: the data set goes into edit.
    void KeyPressed();
    void MarkModified();
    // Writes a modified text into the record (not while the field is being read or written).
    void UpdateRecord();
    bool Loading() const { return m_loading; }

private:
    TZPComboButtonBox& m_box;
    std::unique_ptr<TZPFieldDataLink> m_link;
    bool m_loading = false;
    bool m_updating = false;
};

using TChangeValueEvent = std::function<void(QObject* sender, QVariant& value)>;

// The data-aware combo box: the field holds the text, the item index (IndexAsValue) or the part of the
// item before ValueDelimiter.
class TZPDBComboBox : public TZPComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBComboBox)

public:
    explicit TZPDBComboBox(QWidget* parent = nullptr);
    ~TZPDBComboBox() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    bool IndexAsValue() const { return m_indexAsValue; }
    void SetIndexAsValue(bool on) { m_indexAsValue = on; }
    QString ValueDelimiter() const { return m_valueDelimiter; }
    void SetValueDelimiter(const QString& delimiter) { m_valueDelimiter = delimiter; }
    TZPFieldDataLink& DataLink() const { return m_binding.Link(); }

    virtual QVariant GetFieldValue();
    virtual void SetFieldValue(const QVariant& value);
    void CloseUp(bool accept) override;

    TChangeValueEvent OnGetValue;
    TChangeValueEvent OnSetValue;

protected:
    TZPDBComboBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void EditKeyPress(QChar& key) override;
    void Change(QObject* sender) override;
    void DoExit() override;
    void WriteInput() override;
    ZPBoxDataBinding& Binding() { return m_binding; }

private:
    mutable ZPBoxDataBinding m_binding;
    bool m_indexAsValue = false;
    QString m_valueDelimiter;
};

class TZPSFComboBox : public TZPDBComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFComboBox)

public:
    explicit TZPSFComboBox(QWidget* parent = nullptr);
    ~TZPSFComboBox() override;
    QString StringFieldName() const;
    // Reads the value again at once.
    void SetStringFieldName(const QString& name);
};

enum class TTimeStoreFormat
{
    tfAsDate,
    tfAsShortInt
};

// The data-aware time combo: the field holds a date-time (tfAsDate; only the time of day changes) or
// hours × 100 + minutes (tfAsShortInt, Null for an empty text).
class TZPDBTimeComboBox : public TZPTimeComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBTimeComboBox)

public:
    explicit TZPDBTimeComboBox(QWidget* parent = nullptr);
    ~TZPDBTimeComboBox() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    TTimeStoreFormat StoreFormat() const { return m_storeFormat; }
    void SetStoreFormat(TTimeStoreFormat format) { m_storeFormat = format; }
    TZPFieldDataLink& DataLink() const { return m_binding.Link(); }

    virtual QVariant GetFieldValue();
    virtual void SetFieldValue(const QVariant& value);
    void CloseUp(bool accept) override;

protected:
    TZPDBTimeComboBox(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void EditKeyPress(QChar& key) override;
    void Change(QObject* sender) override;
    void DoExit() override;
    void WriteInput() override;
    ZPBoxDataBinding& Binding() { return m_binding; }

private:
    mutable ZPBoxDataBinding m_binding;
    TTimeStoreFormat m_storeFormat = TTimeStoreFormat::tfAsDate;
};

class TZPSFTimeComboBox : public TZPDBTimeComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFTimeComboBox)

public:
    explicit TZPSFTimeComboBox(QWidget* parent = nullptr);
    ~TZPSFTimeComboBox() override;
    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);
};

// Options of the lookup's drop-down grid.
enum TZPGridOption
{
    dgIndicator = 0x1,
    dgTitles = 0x2,
    dgConfirmDelete = 0x4
};

using TSourceChangeEvent = std::function<void(QObject* sender, const QVariant& value)>;

// The lookup edit: offers the values of LookupField of the lookup data set in a drop-down grid; the
// window reads Text.
class TZPLookupEdit : public TZPComboButtonBox
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPLookupEdit)

public:
    explicit TZPLookupEdit(QWidget* parent = nullptr);
    ~TZPLookupEdit() override;

    data::DataSource* LookupSource() const { return m_lookupSource; }
    // Binds the lookup field link and the grid (and, in the lookup combos, the key link).
    virtual void SetLookupSource(data::DataSource* source);
    data::DataSet* LookupDataSet() const;
    QString LookupField() const { return m_lookupField; }
    void SetLookupField(const QString& name);
    QStringList ColumnStrings() const { return m_columnStrings; }
    void SetColumnStrings(const QStringList& lines) { m_columnStrings = lines; }
    // Design-time command: fills ColumnStrings from the lookup data set's fields.
    void SetColumnsRebuild(bool on);
    int GridOptions() const { return m_gridOptions; }
    void SetGridOptions(int options);
    bool DeleteEnable() const;
    void SetDeleteEnable(bool on);
    QColor ColorOnEdit() const { return m_colorOnEdit; }
    void SetColorOnEdit(const QColor& color) { m_colorOnEdit = color; }
    QColor ColorSelectedFont() const { return m_colorSelectedFont; }
    void SetColorSelectedFont(const QColor& color) { m_colorSelectedFont = color; }
    bool TrackLookup() const { return m_trackLookup; }
    void SetTrackLookup(bool on) { m_trackLookup = on; }
    bool MustFind() const { return m_mustFind; }
    void SetMustFind(bool on) { m_mustFind = on; }
    bool Required() const { return m_required; }
    void SetRequired(bool on) { m_required = on; }
    bool AutoInsert() const { return m_autoInsert; }
    void SetAutoInsert(bool on) { m_autoInsert = on; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString& filter) { m_filter = filter; }
    bool EditMode() const { return m_editMode; }
    void SetEditMode(bool on);
    TZPLookupGrid* Grid() const { return m_grid; }

    // Clears the grid's columns and builds them again; raises "Wrong Field Definition".
    void RebuildColumns();
    virtual bool LocateText(const QString& text);
    virtual void RefreshText();
    virtual void InsertLookupRecord();
    virtual void EditLookupRecord();

    void DropDown() override;
    bool Locate(const QString& text) override;
    QString GetSelectedText() override;

    data::DataSet::NotifyEvent AfterInsert;
    TSourceChangeEvent OnSourceChange;
    ZPNotifyEvent OnValueChanged;

protected:
    virtual void LookupDataChange();
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void EditKeyPress(QChar& key) override;
    void Change(QObject* sender) override;
    void TextEdited(QObject* sender) override;
    void DoEnter() override;
    void DoExit() override;
    void ListKeyPress(QChar key) override;
    void DropDownCreated() override;
    // The leaving steps of the lookup edit (without the base leaving); false when the box keeps the
    // focus after an error.
    bool LookupExit();
    void BuildColumns();
    void FitDropDown();
    data::FieldDataLink& LookupLink() { return m_lookupLink; }
    const data::FieldDataLink& LookupLink() const { return m_lookupLink; }
    // Puts the record into insert or edit, sets the lookup field, AfterInsert, posts; a failure cancels
    // the lookup record and is raised again.
    void WriteLookupRecord(bool insert, const std::function<void(data::DataSet&)>& tag);

private:
    QPointer<data::DataSource> m_lookupSource;
    QString m_lookupField;
    data::FieldDataLink m_lookupLink;
    TZPLookupGrid* m_grid = nullptr;
    QStringList m_columnStrings;
    int m_gridOptions = 0;
    QColor m_colorOnEdit;
    QColor m_colorSelectedFont = QColor(Qt::red);
    bool m_trackLookup = false;
    bool m_mustFind = false;
    bool m_required = false;
    bool m_autoInsert = false;
    QString m_filter;
    bool m_editMode = false;
    bool m_editedInEditMode = false;
    bool m_columnsBuilt = false;
};

// The lookup over dates: a typed date of eight digits (ddmmyyyy) is searched in its short German form.
class TZPLookupDatumEdit : public TZPLookupEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPLookupDatumEdit)

public:
    explicit TZPLookupDatumEdit(QWidget* parent = nullptr);
    ~TZPLookupDatumEdit() override;

    bool Locate(const QString& text) override;
};

// The data-aware lookup edit: the field holds the text.
class TZPDBLookupEdit : public TZPLookupEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBLookupEdit)

public:
    explicit TZPDBLookupEdit(QWidget* parent = nullptr);
    ~TZPDBLookupEdit() override;

    data::DataSource* DataSource() const;
    void SetDataSource(data::DataSource* source);
    QString DataField() const;
    void SetDataField(const QString& name);
    TZPFieldDataLink& DataLink() const { return m_binding.Link(); }

    virtual QVariant GetFieldValue();
    virtual void SetFieldValue(const QVariant& value);
    void CloseUp(bool accept) override;
    void RefreshText() override;

protected:
    TZPDBLookupEdit(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void EditKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void EditKeyPress(QChar& key) override;
    void Change(QObject* sender) override;
    void DoExit() override;
    // The DB lookup's leaving without the input filters; false when the box keeps the focus.
    bool DBLookupExit();
    void WriteInput() override;
    ZPBoxDataBinding& Binding() { return m_binding; }
    // Reads the text from the field again.
    void ReadField() { m_binding.DataChange(); }

private:
    mutable ZPBoxDataBinding m_binding;
};

class TZPSFLookupEdit : public TZPDBLookupEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFLookupEdit)

public:
    explicit TZPSFLookupEdit(QWidget* parent = nullptr);
    ~TZPSFLookupEdit() override;
    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);
};

// The input filter of the input combos: installs the box's record filter on the lookup data set and
// restores the data set's own filter event and flag afterwards.
class ZPInputFilter
{
public:
    ZPInputFilter() = default;
    ZPInputFilter(const ZPInputFilter&) = delete;
    ZPInputFilter& operator=(const ZPInputFilter&) = delete;

    void Begin(data::DataSet* ds, data::DataSet::FilterRecordEvent accept);
    void End();
    bool Installed() const { return !m_dataSet.isNull(); }

private:
    QPointer<data::DataSet> m_dataSet;
    data::DataSet::FilterRecordEvent m_savedEvent;
    bool m_savedFiltered = false;
};

// The input combo: the field holds the text; the lookup data set (a value list such as EINGABE) is
// restricted to the records whose EingabeKennFeld holds EingabeKennung (or all bits of BinaryFilter),
// and a new value typed is added to that list.
class TZPDBEingabeCombo : public TZPDBLookupEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBEingabeCombo)

public:
    explicit TZPDBEingabeCombo(QWidget* parent = nullptr);
    ~TZPDBEingabeCombo() override;

    QString EingabeKennFeld() const { return m_kennFeld; }
    void SetEingabeKennFeld(const QString& name) { m_kennFeld = name; }
    QString EingabeKennung() const { return m_kennung; }
    void SetEingabeKennung(const QString& value);
    int EingabeId() const;
    void SetEingabeId(int id);
    int BinaryFilter() const { return m_binaryFilter; }
    void SetBinaryFilter(int bits);
    bool EingabeFilter() const { return m_eingabeFilter; }
    void SetEingabeFilter(bool on);
    bool FilterActive() const { return m_filterActive; }

    void InsertLookupRecord() override;
    void DropDown() override;

    void SetLookupSource(data::DataSource* source) override;

protected:
    TZPDBEingabeCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void DoEnter() override;
    void DoExit() override;
    void BeginInputFilter();
    void EndInputFilter();
    bool AcceptRecord(data::DataSet& ds) const;

private:
    QString m_kennFeld = QStringLiteral("TYP");
    QString m_kennung;
    int m_binaryFilter = 0;
    bool m_eingabeFilter = false;
    bool m_filterActive = false;
    ZPInputFilter m_inputFilter;
};

class TZPSFEingabeCombo : public TZPDBEingabeCombo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFEingabeCombo)

public:
    explicit TZPSFEingabeCombo(QWidget* parent = nullptr);
    ~TZPSFEingabeCombo() override;
    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);
};

// The lookup combo: the field holds the KeyField value of the chosen lookup record; the box shows its
// LookupField text.
class TZPDBLookupCombo : public TZPDBLookupEdit
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBLookupCombo)

public:
    explicit TZPDBLookupCombo(QWidget* parent = nullptr);
    ~TZPDBLookupCombo() override;

    QString KeyField() const { return m_keyField; }
    void SetKeyField(const QString& name);
    bool LookupInsteadLocate() const { return m_lookupInsteadLocate; }
    void SetLookupInsteadLocate(bool on) { m_lookupInsteadLocate = on; }
    bool FilterActive() const { return m_filterActive; }

    QVariant GetFieldValue() override;
    void SetFieldValue(const QVariant& value) override;
    void InsertLookupRecord() override;

    void SetLookupSource(data::DataSource* source) override;

protected:
    TZPDBLookupCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void LookupDataChange() override;
    void DoEnter() override;
    virtual void BeginInputFilter() {}
    virtual void EndInputFilter() {}
    void SetFilterActive(bool on) { m_filterActive = on; }
    // The link fields needed for the value rules; nullptr when one is missing or inactive.
    bool ValueLinksReady() const;

private:
    QString m_keyField;
    bool m_lookupInsteadLocate = false;
    bool m_filterActive = false;
    data::FieldDataLink m_keyLink;
};

class TZPSFLookupCombo : public TZPDBLookupCombo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFLookupCombo)

public:
    explicit TZPSFLookupCombo(QWidget* parent = nullptr);
    ~TZPSFLookupCombo() override;
    QString StringFieldName() const;
    // Stored only; the value is read at the next change of the record.
    void SetStringFieldName(const QString& name);
};

// The lookup combo over a value list: only records of the list are offered ("AKTIVIERT=J" form:
// records whose field holds that text; else the field's number equals EingabeId, or holds all bits of
// BinaryFilter), and an inserted record is tagged with the list.
class TZPDBLookupEingabeCombo : public TZPDBLookupCombo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPDBLookupEingabeCombo)

public:
    explicit TZPDBLookupEingabeCombo(QWidget* parent = nullptr);
    ~TZPDBLookupEingabeCombo() override;

    QString EingabeKennFeld() const { return m_kennFeld; }
    void SetEingabeKennFeld(const QString& name) { m_kennFeld = name; }
    int EingabeId() const { return m_eingabeId; }
    void SetEingabeId(int id);
    int BinaryFilter() const { return m_binaryFilter; }
    void SetBinaryFilter(int bits);
    bool EingabeFilter() const { return m_eingabeFilter; }
    void SetEingabeFilter(bool on);

    void InsertLookupRecord() override;

    void SetLookupSource(data::DataSource* source) override;

protected:
    TZPDBLookupEingabeCombo(std::unique_ptr<TZPFieldDataLink> link, QWidget* parent);
    void DoEnter() override;
    void DoExit() override;
    void BeginInputFilter() override;
    void EndInputFilter() override;
    bool AcceptRecord(data::DataSet& ds) const;

private:
    QString m_kennFeld = QStringLiteral("TYP");
    int m_eingabeId = 0;
    int m_binaryFilter = 0;
    bool m_eingabeFilter = false;
    ZPInputFilter m_inputFilter;
};

class TZPSFLookupEingabeCombo : public TZPDBLookupEingabeCombo
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPSFLookupEingabeCombo)

public:
    explicit TZPSFLookupEingabeCombo(QWidget* parent = nullptr);
    ~TZPSFLookupEingabeCombo() override;
    QString StringFieldName() const;
    void SetStringFieldName(const QString& name);
};
