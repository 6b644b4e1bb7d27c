#pragma once

#include "shell/windows/FormVater.h"

#include <QSet>
#include <QVariant>
#include <functional>
#include <span>

class QColorDialog;
class QLabel;
class QLineEdit;
class TDMStoreOptions;
class TUpDown;
class TZPBitBtn;
class TZPPageControl;
class TZPMessageSource;
struct TZPMessage;

namespace fb {
class Database;
}

// How a control of the options window shows its option and what it writes.
enum class TSettingsKind : unsigned char
{
    Check,      // check box
    Edit,       // text edit
    Number,     // integer edit with up-down
    Time,       // «hh:mm» mask edit
    RadioGroup, // group of exclusive buttons, value = item index
    Radio,      // single radio button, value = Extra as text
    Combo,      // field combo box, value = item index
    Separator,  // separator combo box, value = item text
    Colour      // colour field
};

enum class TSettingsRule : unsigned char
{
    YesNo,      // "J" checked, "N" not
    NoYes,      // "N" checked, "J" not
    Integer,    // the text (or item index) as integer
    IndexText,  // the item index as decimal text
    Text,       // the text as it stands
    Colour,     // the colour value as decimal text
    MobileBit,  // adds Extra to the bit mask of the mobile options
    RadioValue, // Extra as text while checked
    Amount      // the text as amount
};

struct TSettingsControl
{
    const char* Page;
    const char* SubPage; // empty: the page has no sub-pages
    const char* Group;   // empty: directly on the (sub-)page
    const char* Name;
    const char* Caption;
    int Option;
    TSettingsKind Kind;
    TSettingsRule Rule;
    int Extra;         // mobile bit or radio value
    const char* Items; // radio group / combo items, separated by "|"
};

// Every control of the options window with its option; the window is built and mapped from it.
std::span<const TSettingsControl> SettingsControls();
const TSettingsControl* FindSettingsControl(const QString& name);
// The items of a radio group or combo box (the separator boxes included).
QStringList SettingsItems(const TSettingsControl& c);

// "Optionen": each control stands for one numbered option; a change applies it at once, changed
// options are painted yellow until they are saved, and closing offers to save them. Created once,
// hidden, at start-up, where it completes the options with their defaults and marks them loaded.
class TFOSettings : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOSettings(fb::Database& db, QWidget* owner = nullptr);
    ~TFOSettings() override;

    QWidget* Control(const QString& name) const;
    QLabel* LblOptNr() const { return m_lblOptNr; }
    TZPBitBtn* BtnDefault() const { return m_btnDefault; }
    TZPBitBtn* BtnSchliessen() const { return m_btnSchliessen; }
    TZPPageControl* PageControlBasis() const { return m_pages; }
    // The arrow beside the colour field whose dialog is open, and that dialog.
    QLabel* IMPfeil() const { return m_imPfeil; }
    QColorDialog* ColorDialog() const { return m_colorDialog; }
    TUpDown* UpDownOf(const QString& name) const;
    QLineEdit* EDLiveUpdate() const { return m_edLiveUpdate; }
    TUpDown* UDLiveUpdate() const { return m_udLiveUpdate; }
    QLabel* LblZession() const { return m_lblZession; }
    TZPMessageSource* ZPSource() const { return m_zpSource; }
    const QSet<int>& DecidedOptions() const { return m_decided; }

    // Applies a control's change (or, colour only, just its colour).
    void ControlChanged(QWidget* control, bool colourOnly);
    // Whether closing may go on; asks to save the changed options.
    bool FormCloseQuery();
    void BtnDefaultClick();
    // The colour field's click: arrow, colour dialog, then ControlChanged.
    void PAColPlanMouseDown(QWidget* shape);

    // The colour dialog of the colour fields; returns false when cancelled (set by tests).
    static void SetColourChooser(std::function<bool(QWidget* parent, int& colour)> choose);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void InitOptions();
    void applyVisibility();
    void ZPSourceMessage(TZPMessage& Mess);
    void OptionChanged(int number, const QVariant& value);
    void showControl(const TSettingsControl& c, QWidget* w, const QVariant& payloadValue);
    void FormClose();
    bool valueOf(const TSettingsControl& c, QWidget* w, QVariant& value);
    void paintChanged(const TSettingsControl& c, QWidget* w);
    void connectChange(QWidget* w);

    fb::Database& m_db;
    TDMStoreOptions* m_store;
    QSet<int> m_decided;
    bool m_updating = false;
    bool m_loaded = false;
    TZPPageControl* m_pages = nullptr;
    QLabel* m_lblOptNr = nullptr;
    TZPBitBtn* m_btnDefault = nullptr;
    TZPBitBtn* m_btnSchliessen = nullptr;
    QLineEdit* m_edLiveUpdate = nullptr;
    TUpDown* m_udLiveUpdate = nullptr;
    QLabel* m_lblZession = nullptr;
    QLabel* m_imPfeil = nullptr;
    QColorDialog* m_colorDialog = nullptr;
    TZPMessageSource* m_zpSource = nullptr;
};
