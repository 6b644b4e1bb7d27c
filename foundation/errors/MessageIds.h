#pragma once

#include <QVariant>
#include <QVariantList>
#include <span>

// The message ids of the bus: plain integers that every window and module of every program shares.
// The table below is the one list of them; each entry is
//   X(id, name, payload, answered)
// payload: the kind of the record's Value the sender hands over
//   None     nothing (an unassigned or Null value)
//   Integer  a number (ids, 1/0 switches, modes)
//   Flag     show or hide (Boolean or 1/0; read it with PayloadFlag)
//   Text     a text
//   Array    a variant array (QVariantList) whose elements the meaning names
//   Option   the array [option number, value] (read it with ReadOptionPayload)
//   Any      a value whose type depends on the sender
// answered: a receiver answers in the record (Value, Result, Target or Data) and the sender reads it.
//
// Ids 13, 42, 50, 55 to 57, 71, 72, 74, 78, 110, 111, 113, 114, 116, 124 and 125 are never sent on
// the bus; 42, 124 and 125 are codes of the main window's window opening and 54 to 57 also codes of the
// notices to the task server. In messages 10 and 11 numbers from 1000 on are report run parameters.

// clang-format off
#define RUVEXA_MESSAGE_IDS(X) \
    /* 1: a window changed the set of main tool-bar buttons it shows; broadcast without payload; the main  \
       window re-reads the active window's button bits */                                                  \
    X(1, MSG_TOOLBAR_VISIBLE, None, false)                                                                 \
    /* 2: a window changed which main tool-bar buttons are enabled; broadcast without payload; the main    \
       window re-reads the bits */                                                                         \
    X(2, MSG_TOOLBAR_ENABLED, None, false)                                                                 \
    /* 3: main window refreshes its tool bar from the active window; nothing in the system sends it */     \
    X(3, MSG_TOOLBAR_UPDATE, None, false)                                                                  \
    /* 4: a data window was activated (payload 0, sender the window); the main window makes it the active  \
       window and refreshes the tool bar and the modified state */                                         \
    X(4, MSG_WINDOW_ACTIVATED, Integer, false)                                                             \
    /* 5: the master filter of a master-data module or search list was switched on (payload 1) */          \
    X(5, MSG_FILTER_ACTIVE, Integer, false)                                                                \
    /* 6: the main window asks one window (target) to redo its own refresh step after re-activation        \
       (payload 0) */                                                                                      \
    X(6, MSG_WINDOW_RESTORE, Integer, false)                                                               \
    /* 7: the main window asks one window (target) to reload its data (payload 0) */                       \
    X(7, MSG_WINDOW_REFRESH, Integer, false)                                                               \
    /* 8: a data module became modified (1) or not modified (0); the main window and list windows enable or \
       disable saving */                                                                                   \
    X(8, MSG_MODIFIED, Integer, false)                                                                     \
    /* 9: asks the open property or customer module to move to a record: payload array [key name, value],  \
       key OBJEKT, NUMMER, KUNDE, KUNDENR or RECHNUNG with [year, firm, number] */                         \
    X(9, MSG_LOCATE, Array, false)                                                                         \
    /* 10: a program option was set: payload array [option number, new value]; windows and modules update  \
       captions, colours, formats; numbers from 1000 are report run parameters (PARA_*) that print dialogs, \
       wizards and report modules send and the report catalogue stores */                                  \
    X(10, MSG_OPTION_CHANGED, Option, false)                                                               \
    /* 11: payload [option number, value], sent by a window or module to itself for every option right     \
       after construction so that it applies all options once */                                           \
    X(11, MSG_OPTION_INIT, Option, false)                                                                  \
    /* 12: the options window or the working-year window closed (sender); the main window releases its menu \
       check and speed button */                                                                           \
    X(12, MSG_WINDOW_CLOSED, None, false)                                                                  \
    /* 14: a data module is about to save (1) or undo (0) its changes */                                   \
    X(14, MSG_BEFORE_SAVE, Integer, false)                                                                 \
    /* 15: a data module saved (1) or undid (0) its changes; list and tree windows reload */               \
    X(15, MSG_AFTER_SAVE, Integer, false)                                                                  \
    /* 16: the property input module marks itself for reloading (handled by the property input module;     \
       nothing in the system sends it) */                                                                  \
    X(16, MSG_OBJEKT_RELOAD_FLAG, None, false)                                                             \
    /* 17: a module switched the global busy switch on or off (payload J/N as 1/0); while on, option       \
       changes are not applied; wizards disable their buttons */                                           \
    X(17, MSG_BUSY, Integer, false)                                                                        \
    /* 18: the service-items module of the object window reloaded its service lines; the object window     \
       redraws the schedule rows */                                                                        \
    X(18, MSG_LEISTUNG_LOADED, None, false)                                                                \
    /* 19: payload integer: the property input module stores J when it is greater than 0, else N; nothing  \
       in the system sends it */                                                                           \
    X(19, MSG_OBJEKT_FLAG, Integer, false)                                                                 \
    /* 20: a memo asks the text-block picker for a text block to insert (record with the memo) */          \
    X(20, MSG_TEXTBAUSTEIN_INSERT, Text, true)                                                             \
    /* 21: a memo hands its selected text to the text-block picker to be stored as a text block */         \
    X(21, MSG_TEXTBAUSTEIN_STORE, Array, false)                                                            \
    /* 22: a window asks for the stored text block of [category, title]; the text-block loader answers with \
       result 1 and the text as value, or leaves the message unanswered when there is none */              \
    X(22, MSG_TEXTBAUSTEIN_SHOW, Array, true)                                                              \
    /* 23: a window hands [category, title, text] to the text-block loader, which updates the stored text  \
       of that category and title or inserts it, and commits */                                            \
    X(23, MSG_TEXTBAUSTEIN_CONTEXT, Array, false)                                                          \
    /* 24: F12 was pressed in a data window; the text-block picker reacts */                               \
    X(24, MSG_KEY_F12, None, false)                                                                        \
    /* 25: a selection wizard asks the report catalogue to preview its report (payload report ID) */       \
    X(25, MSG_REPORT_PREVIEW, Integer, false)                                                              \
    /* 26: a selection wizard asks the report catalogue to print its report (payload report ID) */         \
    X(26, MSG_REPORT_PRINT, Integer, false)                                                                \
    /* 27: price and object print modules tell the price-print module to recompute (payload 1) */          \
    X(27, MSG_PREISDRUCK_REFRESH, Integer, false)                                                          \
    /* 28: the report catalogue tells the report data module (sender) that its report run ended (payload 1) */ \
    X(28, MSG_REPORT_DONE, Integer, false)                                                                 \
    /* 29: payload 2 makes the sweep-book appliance report module reload its fireplaces; nothing in the    \
       system sends it */                                                                                  \
    X(29, MSG_KEHRBUCH_ANLAGE, Integer, false)                                                             \
    /* 30: a selection wizard or report module hands its selection (payload array) to the report data      \
       modules (target) */                                                                                 \
    X(30, MSG_REPORT_SELECTION, Array, false)                                                              \
    /* 31: the report options frame of the report generator changed; the report catalogue reloads */       \
    X(31, MSG_REPORT_OPTIONS_CHANGED, None, false)                                                         \
    /* 32: a selection wizard opened its master list (payload 1) */                                        \
    X(32, MSG_SELECTION_OPENED, Integer, false)                                                            \
    /* 33: a report data module asks the open windows for the current key value of OBJEKT, OBJEKTID, KUNDE, \
       SAMMELNR, RECHID, MAHNID, MONAT or ANGEBOTID (payload the key name); the handler returns the value  \
       in the message */                                                                                   \
    X(33, MSG_GET_CURRENT_KEY, Text, true)                                                                 \
    /* 34: the report catalogue asks the object-year module for its transaction (returned in the message   \
       target) */                                                                                          \
    X(34, MSG_GET_TRANSACTION, None, true)                                                                 \
    /* 35: the service filter of the object window sends its filter (payload array, first element the kind, \
       e.g. PARTEI); service, appliance, defect, invoice and inspection modules filter their lists */      \
    X(35, MSG_LEISTUNG_FILTER, Array, false)                                                               \
    /* 36: the service filter assigns the filter to the property input and object-year modules (payload    \
       array) */                                                                                           \
    X(36, MSG_LEISTUNG_FILTER_ASSIGN, Array, false)                                                        \
    /* 37: the service filter was switched off (payload unassigned); the object window shows all lines */  \
    X(37, MSG_LEISTUNG_FILTER_OFF, None, false)                                                            \
    /* 38: property input and offer modules send the header values of the object window (array of 16 or 19 \
       values) to their window */                                                                          \
    X(38, MSG_OBJEKT_HEADER, Array, false)                                                                 \
    /* 39: a window hands the current object number (payload text) to the object pool */                   \
    X(39, MSG_ADD_TO_POOL, Text, false)                                                                    \
    /* 40: a selection wizard asks the report catalogue to show the options of its report (payload report  \
       ID) */                                                                                              \
    X(40, MSG_REPORT_OPTIONS, Integer, false)                                                              \
    /* 41: Ctrl + mouse move over a wizard control (payload the control name) */                           \
    X(41, MSG_CTRL_MOUSE_MOVE, Text, false)                                                                \
    /* 43: the main window tells the active window to show or hide its search panel (payload flag) */      \
    X(43, MSG_SEARCH_PANEL, Flag, false)                                                                   \
    /* 44: open the property (object) window */                                                            \
    X(44, MSG_OPEN_OBJEKT, None, false)                                                                    \
    /* 45: a list or wizard hands its select statement (payload text) to the free SQL window */            \
    X(45, MSG_SHOW_SQL, Text, false)                                                                       \
    /* 46: the tariff-group frame sends the chosen tariff groups (payload text) to the tariff module */    \
    X(46, MSG_TARIFGRUPPE, Text, false)                                                                    \
    /* 47: invoice and customer selection wizards hand their selection (payload array) to the invoice and  \
       customer report modules */                                                                          \
    X(47, MSG_RECH_SELECTION, Array, false)                                                                \
    /* 48: the object selection wizards hand the selected objects (payload array) to the service-assignment \
       module and window */                                                                                \
    X(48, MSG_OBJEKT_SELECTION, Array, false)                                                              \
    /* 49: the blob document store changed the document with this ID (payload ID) */                       \
    X(49, MSG_BLOB_CHANGED, Integer, false)                                                                \
    /* 51: payload 1 next, 2 prior: the property module moves to the next or prior record; nothing in the  \
       system sends it */                                                                                  \
    X(51, MSG_OBJEKT_NAVIGATE, Integer, false)                                                             \
    /* 52: asks the property module for the current object number (returned as payload) */                 \
    X(52, MSG_GET_OBJEKT_NUMMER, None, true)                                                               \
    /* 53: a search window moved to another hit (payload array with the key) */                            \
    X(53, MSG_SEARCH_SCROLL, Array, false)                                                                 \
    /* 54: a module whose commit-notice switch is on committed its transactions (payload 1); the main      \
       window posts the inter-process window message with wParam 54 to the task server window */           \
    X(54, MSG_COMMITTED, Integer, false)                                                                   \
    /* 58: the main window asks the active window to show the address on a web map */                      \
    X(58, MSG_SHOW_MAP, None, false)                                                                       \
    /* 59: the watched document directory reports a new or changed file (payload the full path); the       \
       property input module imports it */                                                                 \
    X(59, MSG_WATCHDIR_FILE, Text, false)                                                                  \
    /* 60: payload 1 shows the tips window of the main window, any other value hides it; the route planning \
       window sends it when it is created */                                                               \
    X(60, MSG_HINTS, Integer, false)                                                                       \
    /* 61: an inspection form asks for its form window (payload the form kind); the main window routes it  \
       to the appliance, appliance explorer, inspection or object window */                                \
    X(61, MSG_FORMULAR_OPEN, Any, false)                                                                   \
    /* 62: object, appliance, appliance explorer and inspection windows hand their context (array of 2 to 4 \
       values) to the inspection-form module */                                                            \
    X(62, MSG_FORMULAR_CONTEXT, Array, false)                                                              \
    /* 63: show or hide the appliance explorer panel of the object window (payload flag); also sent by the \
       RTF source */                                                                                       \
    X(63, MSG_ANLAGENEXPLORER_PANEL, Flag, false)                                                          \
    /* 64: a flue or appliance row was saved (payload its ID) */                                           \
    X(64, MSG_ANLAGE_POSTED, Integer, false)                                                               \
    /* 65: open the appliance explorer window for the sending module */                                    \
    X(65, MSG_OPEN_ANLAGENEXPLORER, None, false)                                                           \
    /* 66: the appliance explorer copied an appliance or was double-clicked (payload mode); the object     \
       window reloads */                                                                                   \
    X(66, MSG_ANLAGE_COPIED, Integer, false)                                                               \
    /* 67: open the appliance window (or the fixed or technical-data variant) for the appliance module */  \
    X(67, MSG_OPEN_ANLAGE, None, false)                                                                    \
    /* 68: the appliance explorer selected a node (payload array with the node data); appliance, copy tool, \
       photo, edit and evidence windows follow */                                                          \
    X(68, MSG_ANLAGE_SELECT, Array, false)                                                                 \
    /* 69: open the defect catalogue window for the sending module */                                      \
    X(69, MSG_OPEN_MANGELKATALOG, None, false)                                                             \
    /* 70: the inspection window was hidden; the defect catalogue closes */                                \
    X(70, MSG_MANGELKATALOG_HIDE, None, false)                                                             \
    /* 73: the appliance explorer window was hidden; the appliance window follows */                       \
    X(73, MSG_ANLAGENEXPLORER_HIDDEN, None, false)                                                         \
    /* 75: open the fire inspection window for the property module */                                      \
    X(75, MSG_OPEN_FEUERBESCHAU, None, false)                                                              \
    /* 76: defects changed (payload kind: 3 inspection form, 5 defect row, or a count); appliance and      \
       defect modules reload */                                                                            \
    X(76, MSG_MANGEL_CHANGED, Integer, false)                                                              \
    /* 77: F12 in the appliance or inspection window; the main window forwards a search-panel request to   \
       the active window */                                                                                \
    X(77, MSG_KEY_F12_ANLAGE, None, false)                                                                 \
    /* 79: asks the selection frame for its current object selection (answer in the message) */            \
    X(79, MSG_GET_SELECTION_SQL, None, true)                                                               \
    /* 80: the appliance explorer asks the appliance module to copy the node (payload array) */            \
    X(80, MSG_ANLAGE_COPY, Array, false)                                                                   \
    /* 81: the appliance window closed; the object window reloads */                                       \
    X(81, MSG_ANLAGE_CLOSED, None, false)                                                                  \
    /* 82: show or hide the history panel of the object window (payload flag) */                           \
    X(82, MSG_VERLAUF_PANEL, Flag, false)                                                                  \
    /* 83: a module sends the caption of its current record (number and name, payload text) to its window */ \
    X(83, MSG_CAPTION, Text, false)                                                                        \
    /* 84: the RTF source refreshed the object data (payload 1); the object window reloads */              \
    X(84, MSG_OBJEKT_REFRESHED, Integer, false)                                                            \
    /* 85: a report module asks for a value given as DATASET.FIELD (payload text); the object-year module  \
       answers and sets Handled */                                                                         \
    X(85, MSG_GET_FIELD_VALUE, Text, true)                                                                 \
    /* 86: the same request answered by the appliance module */                                            \
    X(86, MSG_GET_ANLAGE_VALUE, Text, true)                                                                \
    /* 87: payload [kind, value]: the object-year module moves its service lines to the flue (2) or another \
       key */                                                                                              \
    X(87, MSG_LEISTUNG_LOCATE, Array, false)                                                               \
    /* 88: the appliance module reports a state change (payload unassigned) */                             \
    X(88, MSG_ANLAGE_STATE, None, false)                                                                   \
    /* 89: the object appointments window reloaded (payload 0) */                                          \
    X(89, MSG_TERMINE_RELOADED, Integer, false)                                                            \
    /* 90: appointments were turned into orders or tasks; the order module reloads */                      \
    X(90, MSG_AUFTRAG_CHANGED, None, false)                                                                \
    /* 91: the flue of the offer window changed (payload the new value); the appointments window follows */ \
    X(91, MSG_FANG_CHANGED, Any, false)                                                                    \
    /* 92: the appointments window assigns the appointment (payload its ID) to an order */                 \
    X(92, MSG_TERMIN_ZUORDNEN, Integer, false)                                                             \
    /* 93: show or hide the prices panel of the object window (payload flag) */                            \
    X(93, MSG_PREISE_PANEL, Flag, false)                                                                   \
    /* 94: switch the party filter of the object window (payload flag) */                                  \
    X(94, MSG_PARTEIENFILTER, Flag, false)                                                                 \
    /* 95: the appliance explorer asks the appliance module to export the node to the flue calculation     \
       program (payload array) */                                                                          \
    X(95, MSG_ANLAGE_EXPORT, Array, false)                                                                 \
    /* 96: the appliance module asks the open windows for a value (answer in the message) */               \
    X(96, MSG_ANLAGE_QUERY, Any, true)                                                                     \
    /* 97: a change of a grouped service line was refused and cancelled (payload 0) */                     \
    X(97, MSG_LEISTUNG_CANCELLED, Integer, false)                                                          \
    /* 98: asks the open windows for a text value (answer in the message); RTF and report sources use it */ \
    X(98, MSG_GET_TEXT, Any, true)                                                                         \
    /* 99: the RTF source refreshed (payload 1); the appliance module reloads */                           \
    X(99, MSG_RTF_REFRESHED, Integer, false)                                                               \
    /* 100: hands a text made of "1;", the template, ";" and the data to the message module, which writes  \
       it into the PDF form filler's named pipe */                                                         \
    X(100, MSG_PDF_FORM, Text, false)                                                                      \
    /* 101: the appliance module saved; the property module posts and refreshes its object row */          \
    X(101, MSG_ANLAGE_AFTER_POST, None, false)                                                             \
    /* 102: the selection grid located a record; the object window follows */                              \
    X(102, MSG_LOCATE_DONE, None, false)                                                                   \
    /* 103: sent when MSG_GET_TEXT got no answer; answered by the object window */                         \
    X(103, MSG_GET_TEXT_FALLBACK, Any, true)                                                               \
    /* 104: open the SMS sending window; the main window returns the window in the message */              \
    X(104, MSG_OPEN_SMS, None, true)                                                                       \
    /* 105: the copy tool adds the current item (appliance module reacts) */                               \
    X(105, MSG_COPYTOOL_ADD, None, false)                                                                  \
    /* 106: the copy tool sets the source or target object (appliance module reacts) */                    \
    X(106, MSG_COPYTOOL_TARGET, None, false)                                                               \
    /* 107: the object-year module refreshes its service lines */                                          \
    X(107, MSG_LEISTUNG_REFRESH, None, false)                                                              \
    /* 108: a key (q, r, !, s, ") was pressed in the copy tool (payload the key code) */                   \
    X(108, MSG_COPYTOOL_KEY, Integer, false)                                                               \
    /* 109: open the window of findings and photos assigned to the sending module */                       \
    X(109, MSG_OPEN_FOTOS, None, false)                                                                    \
    /* 112: open the window of infos and notes for the sending module */                                   \
    X(112, MSG_OPEN_INFOS, None, false)                                                                    \
    /* 115: a raw message to the work list module (sent as a prepared record) */                           \
    X(115, MSG_OBJEKTLISTE, Any, false)                                                                    \
    /* 117: defects were added, deleted or copied; windows showing defects reload */                       \
    X(117, MSG_MANGEL_REFRESH, None, false)                                                                \
    /* 118: handled by the appliance module; nothing in the system sends it */                             \
    X(118, MSG_ANLAGE_118, None, false)                                                                    \
    /* 119: the appliance explorer asks for the copy tool */                                               \
    X(119, MSG_OPEN_COPYTOOL, None, false)                                                                 \
    /* 120: show or hide the appointments panel of the object window (payload flag) */                     \
    X(120, MSG_TERMINE_PANEL, Flag, false)                                                                 \
    /* 121: the object window passes the current object (payload array) to the appliance window */         \
    X(121, MSG_OBJEKT_TO_ANLAGE, Array, false)                                                             \
    /* 122: the service filter asks the object-year module to prepare an extra invoice */                  \
    X(122, MSG_EXTRARECHNUNG, None, false)                                                                 \
    /* 123: show or hide the selection panel of the object window (payload flag) */                        \
    X(123, MSG_SELEKTION_PANEL, Flag, false)                                                               \
    /* 126: appointments of the object or offer were updated; the appointments window reloads */           \
    X(126, MSG_TERMINE_UPDATE, None, false)
// clang-format on

enum TMessageId : int
{
#define RUVEXA_MESSAGE_ENUM(id, name, payload, answered) name = id,
    RUVEXA_MESSAGE_IDS(RUVEXA_MESSAGE_ENUM)
#undef RUVEXA_MESSAGE_ENUM
};

enum class TMessagePayload : unsigned char
{
    None,
    Integer,
    Flag,
    Text,
    Array,
    Option,
    Any
};

struct TMessageInfo
{
    int Id;
    const char* Name;
    TMessagePayload Payload;
    bool Answered;
};

// The whole table in id order (109 entries).
std::span<const TMessageInfo> MessageTable();
// The entry of an id; nullptr for a number that is no bus message.
const TMessageInfo* FindMessageInfo(int id);
// "MSG_OPTION_CHANGED" and so on; empty for a number that is no bus message.
const char* MessageName(int id);

// Payload access.

// [option number, value] of messages 10 (MSG_OPTION_CHANGED) and 11 (MSG_OPTION_INIT).
struct TOptionPayload
{
    int Number = 0;
    QVariant Value;
};
QVariant MakeOptionPayload(int number, const QVariant& value);
// False when the value is not a two-element array with a number first.
bool ReadOptionPayload(const QVariant& payload, TOptionPayload& out);

// The elements of an array payload without copying them; nullptr when the value is no array.
inline const QVariantList* PayloadArray(const QVariant& payload)
{
    return payload.metaType() == QMetaType::fromType<QVariantList>()
               ? static_cast<const QVariantList*>(payload.constData())
               : nullptr;
}

// A show/hide switch: a true Boolean, a number other than 0 or the text "J".
bool PayloadFlag(const QVariant& payload);
