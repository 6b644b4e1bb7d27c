#pragma once

// The data tables of the main window: its menus, the window each item opens, the report option of
// each report item, the captions that follow report options, the tool-bar buttons and their bits, the
// side panels and the companion programs. Private to TMF.
#include <QString>
#include <functional>
#include <span>

class QWidget;

namespace tmf {

// The tables' texts are UTF-8.
inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The report name a report option holds; empty when the options cannot be read (the report catalogue
// then reports the empty name).
QString ReportNameOfOption(int number);

// One menu of the main menu and its items; an item with an empty name is a separator.
struct MenuItemRow
{
    const char* Name;
    const char* Caption;
    bool Hidden = false;
};
struct MenuRow
{
    const char* Name;
    const char* Caption;
    std::span<const MenuItemRow> Items;
};
std::span<const MenuRow> Menus();

// Item or button → window class; Flags: kNewEveryTime (several windows may be open).
enum WindowFlags
{
    kNone = 0,
    kNewEveryTime = 1,
};
struct WindowRow
{
    const char* Item;
    const char* Class;
    int Flags = kNone;
};
std::span<const WindowRow> WindowRows();

// Report item → option holding the report's name.
struct ReportRow
{
    const char* Item;
    int Option;
};
std::span<const ReportRow> ReportRows();

// Option → item caption: the report name alone, or the fixed text with the name in brackets.
struct CaptionRow
{
    int Option;
    const char* Item;
    const char* EmptyCaption;
    const char* SetCaption; // nullptr: the report name alone; else the text before " (" name ")"
};
std::span<const CaptionRow> CaptionRows();

// Tool-bar buttons in their order on the bar: a picture of the icon theme (Icon, a freedesktop name)
// and the hint; Text names the button in the hint where the button has no hint of its own.
struct ButtonRow
{
    const char* Name;
    const char* Icon;
    const char* Text;
    const char* Hint;
    bool Checkable = false;
};
std::span<const ButtonRow> Buttons();

// Bit of the data window's sets → buttons.
struct BitRow
{
    int Bit;
    const char* Button;
};
std::span<const BitRow> BitRows();

// "&Anzeige" side panels in their menu order; Opens: the item opens a window for the object window
// instead of sending the id to the active data window; Button: the tool button acting as the item.
struct SidePanelRow
{
    const char* Item;
    const char* Caption;
    bool Default;
    int Message;
    bool Opens;
    const char* Button;
};
std::span<const SidePanelRow> SidePanels();
// The order in which ApplySidePanels acts.
std::span<const int> SidePanelOrder();

// Companion programs and outside tools.
enum StartKind
{
    kShell,          // the program from the application folder with the argument
    kShellNoArg,     // the program from the application folder without arguments
    kCompanion,      // StartCompanionProgram with the argument
    kCompanionNoArg, // StartCompanionProgram without argument
    kAskClose,       // asks, then closes the main window and starts the program with the argument
    kWechslor,       // asks: elevated after closing, or a normal start
    kRestore,        // the restore window
};
struct CompanionRow
{
    const char* Item;
    const char* Program;
    StartKind Kind;
    const char* Question = nullptr;
};
std::span<const CompanionRow> Companions();

// The windows that count as data windows for the tool bar.
std::span<const char* const> ToolBarWindowClasses();

// The hooks the subsystems above the shell put in (TMF's static setters).
std::function<QWidget*(const QString&, const QString&)>& ReportRunnerHook();
std::function<void(QWidget*, const QString&)>& ReportPresetsHook();
std::function<void(QWidget*, const QString&)>& DialogReportLoaderHook();
std::function<bool()>& TasksRunningHook();
std::function<void()>& AcceptNoTasksHook();

} // namespace tmf
